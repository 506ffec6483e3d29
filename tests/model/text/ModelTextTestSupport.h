#pragma once
// Small stand-ins for model values (styles, enumeration values, inline objects, a style set) and a builder of
// attributed strings from pieces, for the tests of the text vocabulary.

#include <initializer_list>
#include <utility>
#include <vector>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace model_test {

// Collects what was added to it, in order.
class TestStyleSet : public LWStyleSetBase {
 public:
  std::vector<const pf::Object*> added;
};

// A value with a content and a stored identifier; deep equality compares the content, and the identifier unless
// asked to ignore it. Adding related styles records the value and hands the set on to its related values.
class TestValue : public pf::Object, public LWDeepComparing, public LWRelatedStylesAdding {
 public:
  explicit TestValue(pf::String content, pf::String identifier = "", std::vector<pf::Ref<TestValue>> related = {})
      : content_(std::move(content)), identifier_(std::move(identifier)), related_(std::move(related)) {}

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override {
    auto* o = dynamic_cast<const TestValue*>(other);
    return o && o->content_ == content_ && (ignoreStyleIDs || o->identifier_ == identifier_);
  }
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override {
    static_cast<TestStyleSet*>(styleSet)->added.push_back(this);
    for (const auto& r : related_) r->addRelatedStylesToStyleSet(styleSet);
  }
  pf::String description() const override { return content_; }

 private:
  pf::String content_, identifier_;
  std::vector<pf::Ref<TestValue>> related_;
};

inline pf::Ref<TestValue> value(const char* content, const char* identifier = "") {
  return pf::make<TestValue>(content, identifier);
}

// One shared instance per integer, as enumeration values are.
class TestEnum : public pf::Object, public LWEnumerationValue {
 public:
  static constexpr bool pfSharedInstance = true;
  static TestEnum* withValue(int32_t v) {
    static std::vector<pf::Ref<TestEnum>> instances;
    for (auto& i : instances)
      if (i->value_ == v) return i.get();
    instances.push_back(pf::Ref<TestEnum>::adopt(new TestEnum(v)));
    return instances.back().get();
  }
  int32_t value() const override { return value_; }

 private:
  explicit TestEnum(int32_t v) : value_(v) {}
  int32_t value_;
};

using Attrs = std::initializer_list<pf::Dictionary::Entry>;

inline pf::Ref<pf::Dictionary> dict(Attrs entries) { return pf::make<pf::Dictionary>(entries); }

// An attributed string made of pieces of text, each with its attributes.
inline pf::Ref<pf::MutableAttributedString> text(std::initializer_list<std::pair<const char16_t*, Attrs>> pieces) {
  auto result = pf::make<pf::MutableAttributedString>();
  for (const auto& [chars, attrs] : pieces)
    result->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(chars), dict(attrs)));
  return result;
}

inline void initializeCharacterDatabase() { LWUDB_Initialize(); }

}  // namespace model_test

#pragma once
// A section style's line numbering: either a set of line-numbering attributes, or none, which means the section's
// lines are not numbered. Immutable.
//
// In an archive: one child element "attributes" holding the attributes, or nothing without them.

#include "model/values/LWLineNumberingAttributes.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Collections.h"

class LWLineNumbering final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  explicit LWLineNumbering(pf::Ref<LWLineNumberingAttributes> attributes) : attributes_(std::move(attributes)) {}
  static pf::Ref<LWLineNumbering> noLineNumbering() { return pf::make<LWLineNumbering>(nullptr); }
  static pf::Ref<LWLineNumbering> lineNumberingWithAttributes(pf::Ref<LWLineNumberingAttributes> attributes) {
    return pf::make<LWLineNumbering>(std::move(attributes));
  }

  // Null when the lines are not numbered.
  LWLineNumberingAttributes* attributes() const { return attributes_.get(); }
  pf::Ref<LWLineNumbering> lineNumberingBySettingAttributes(pf::Ref<LWLineNumberingAttributes> attributes) const {
    return lineNumberingWithAttributes(std::move(attributes));
  }

  // The same attributes, or deeply equal ones; two values without attributes are equal.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  bool isEqual(const pf::Object* other) const override { return isDeeplyEqual(other, false); }
  size_t hash() const override { return attributes_ ? attributes_->hash() : 0; }

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::Ref<LWLineNumberingAttributes> attributes_;
};

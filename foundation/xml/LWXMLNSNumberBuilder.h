#pragma once
// Reads a number from an element's "value" attribute: "yes" and "no" (any case, surrounding white space allowed)
// are booleans, a value with a decimal point is a float, anything else a 32-bit integer of its leading digits.

#include <cstddef>

#include "foundation/xml/LWXMLTagAttributesRetainer.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLNSNumberBuilder : public LWXMLTagAttributesRetainer {
 public:
  // The shared instance.
  static pf::Ref<LWXMLNSNumberBuilder> builder();
  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
  // The number a "value" text stands for (null string: 0).
  static pf::Ref<pf::Number> numberWithValue(const pf::String& value);
  // How many value strings the builder remembers with their numbers (a few at the most).
  size_t rememberedCount() const;

 private:
  // The numbers of the last value strings read, by the string object's address; the string is kept, so that its
  // address cannot stand for another text.
  struct Recent {
    pf::Ref<pf::StringObject> value;
    pf::Ref<pf::Number> number;
  };
  static constexpr size_t kRecentSlots = 16;
  Recent recent_[kRecentSlots];
  // The number of the element being read (null: none, which reads as 0).
  pf::Ref<pf::Number> number_;
  // The number of an element's attributes, null when they hold no "value" string.
  pf::Ref<pf::Number> numberOfAttributes(const pf::Dictionary& attributes);
  // The "value" attribute of the parser's dictionary.
  pf::Object* valueAttribute(const pf::Dictionary& attributes);
  // The name of the last "value" attribute found (kept, so that its address stands for no other text).
  pf::String valueName_ = pf::literal<"value">();
};

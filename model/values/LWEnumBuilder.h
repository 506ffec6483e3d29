#pragma once
// Reads an enumeration value: takes the element's attribute "value", finds the class's instance for it (row 0 for
// an unknown or missing value) and skips whatever the element holds.

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWEnum;

class LWEnumBuilder final : public LWXMLObjectBuilding, public LWEXMParserDelegate {
 public:
  // The class's lookup by XML value.
  using InstanceWithXMLValue = LWEnum* (*)(const pf::String& xmlValue);

  explicit LWEnumBuilder(InstanceWithXMLValue theClass) : theClass_(theClass) {}

  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  // The instance found at the element's start; the builder forgets it.
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;

  // Any content of the element is skipped; the events of the base delegate already answer "go on".

 private:
  InstanceWithXMLValue theClass_;
  LWEnum* result_ = nullptr;  // a shared instance, never freed
};

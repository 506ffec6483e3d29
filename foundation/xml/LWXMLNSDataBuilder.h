#pragma once
// Reads an element's character data as hexadecimal pairs (either case) into bytes. A piece of text of odd length
// or holding anything but hexadecimal digits fails the parse.

#include <vector>

#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLNSDataBuilder : public LWXMLObjectBuilding, public LWEXMParserDelegate {
 public:
  void attachToParser(LWXMLParser& parser, pf::Dictionary* attributes) override;
  // The bytes, or null when the element had no character data.
  pf::Ref<pf::Object> makeObject(LWXMLParserContext* context) override;
  bool parserDidStartElement(LWXMLParser& parser, const pf::String& name, pf::Dictionary* attributes) override;
  bool parserFoundCharacters(LWXMLParser& parser, const pf::String& characters) override;

 private:
  std::vector<uint8_t> bytes_;
  bool hasText_ = false;
};

/*
 * Decodes hexadecimal text into bytes as the parser delivers it. Attaching resets the state, each
 * piece of text appends its bytes, and makeObject moves them into a data object and resets again.
 * A false answer from the text callback reports malformed input.
 */
#include "foundation/xml/LWXMLNSDataBuilder.h"

#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
}  // namespace

void LWXMLNSDataBuilder::attachToParser(LWXMLParser& parser, pf::Dictionary*) {
  bytes_.clear();
  hasText_ = false;
  parser.setDelegate(this);
}

bool LWXMLNSDataBuilder::parserDidStartElement(LWXMLParser& parser, const pf::String&, pf::Dictionary*) {
  parser.delegateFoundUnknownTag();
  return true;
}

bool LWXMLNSDataBuilder::parserFoundCharacters(LWXMLParser&, const pf::String& characters) {
  uint32_t n = characters.length();
  if (n % 2) return false;
  const char16_t* s = characters.data();
  for (uint32_t i = 0; i < n; i += 2) {
    int hi = hexValue(s[i]), lo = hexValue(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // The first digit is the high half: "4F" gives 4 << 4 | 15, which is 79.
    bytes_.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  hasText_ = true;
  return true;
}

pf::Ref<pf::Object> LWXMLNSDataBuilder::makeObject(LWXMLParserContext*) {
  // The flag, not the byte count, decides between data and null.
  pf::Ref<pf::Object> data = hasText_ ? pf::make<pf::Data>(std::move(bytes_)) : nullptr;
  bytes_ = std::vector<uint8_t>();
  hasText_ = false;
  return data;
}

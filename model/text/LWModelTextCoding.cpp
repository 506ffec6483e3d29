/*
 * Sends each coding of a text owned by a model object through one replaceable table of functions,
 * current. It starts at a built-in coding that keeps only characters: plainEncode writes them as
 * hexadecimal bytes, plainBuilder declares the child that holds them, and plainDecode reads that
 * child back. The table is looked up on every call, so the builder and the decode of one element
 * belong to the same coding only if no other is installed between them.
 */
#include "model/text/LWModelTextCoding.h"

#include <vector>

#include "foundation/xml/LWXMLNSDataBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// Counts UTF-16 units, not bytes: 16,777,216 units, or twice as many bytes. Only decoding applies
// it.
constexpr uint32_t kMaximumTextUnits = 1u << 24;

// The low byte goes first whatever the host's byte order, so U+F501 is written as 01 F5. An empty
// text still writes its "characters" child, with no bytes.
void plainEncode(LWXMLEncoder& coder, const pf::AttributedString& text, int32_t) {
  const uint32_t length = text.length();
  std::vector<char16_t> units(length);
  if (length) text.getCharacters(units.data(), pf::Range{0, length});
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(length) * 2);
  for (char16_t u : units) {
    bytes.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<uint8_t>(u >> 8));
  }
  coder.encodeHexBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), "characters");
}

pf::Ref<LWXMLObjectBuilding> plainBuilder(int32_t, LWModelTextContainer container) {
  return pf::make<LWXMLObjectBuilder>(container, LWXMLBuilderTable{{"characters", pf::make<LWXMLNSDataBuilder>()}});
}

// A missing child, or one that is not data, gives an empty text instead of a failure.
pf::Ref<pf::MutableAttributedString> plainDecode(LWXMLDecoder& coder, int32_t flags) {
  std::u16string units;
  if (auto* data = dynamic_cast<pf::Data*>(coder.decodeObjectForKey("characters"))) {
    // An odd trailing byte is dropped; an oversized text is cut.
    const size_t count = std::min<size_t>(data->length() / 2, kMaximumTextUnits);
    units.resize(count);
    for (size_t i = 0; i < count; ++i)
      units[i] = static_cast<char16_t>(data->bytes()[2 * i] | (data->bytes()[2 * i + 1] << 8));
  }
  // Only bit 4 asks for the end mark, so flags 6 add it and flags 2 do not. This runs after the
  // cut, so a shortened text is closed too, and a text that already ends with U+0003 gets no
  // second one.
  if ((flags & 4) && (units.empty() || units.back() != kLWEndOfTextCharacter)) units.push_back(kLWEndOfTextCharacter);
  return pf::make<pf::MutableAttributedString>(pf::String::fromUTF16(units.data(), units.size()));
}

void plainEncodeDisplayText(LWXMLEncoder& coder, const pf::AttributedString& text, std::string_view tag) {
  coder.encodeString(text.string(), tag);
}

pf::Ref<LWXMLObjectBuilding> plainDisplayTextBuilder() { return LWXMLNSStringBuilder::builder(); }

const LWModelTextCoding kPlainCoding{plainEncode, plainBuilder, plainDecode, plainEncodeDisplayText,
                                     plainDisplayTextBuilder};
// Never null, since the setter puts the built-in table in place of null. The pointer owns nothing,
// so an installed table must outlive its use here.
const LWModelTextCoding* current = &kPlainCoding;

}  // namespace

const LWModelTextCoding& LWCurrentModelTextCoding() { return *current; }
void LWSetModelTextCoding(const LWModelTextCoding* coding) { current = coding ? coding : &kPlainCoding; }
bool LWModelTextCodingInstalled() { return current != &kPlainCoding; }

void LWEncodeModelText(LWXMLEncoder& coder, const pf::AttributedString& text, int32_t flags) {
  current->encode(coder, text, flags);
}
pf::Ref<LWXMLObjectBuilding> LWModelTextBuilder(int32_t flags, LWModelTextContainer container) {
  return current->builder(flags, container);
}
pf::Ref<pf::MutableAttributedString> LWDecodeModelText(LWXMLDecoder& coder, int32_t flags) {
  return current->decode(coder, flags);
}
void LWEncodeModelDisplayText(LWXMLEncoder& coder, const pf::AttributedString& text, std::string_view tag) {
  current->encodeDisplayText(coder, text, tag);
}
pf::Ref<LWXMLObjectBuilding> LWModelDisplayTextBuilder() { return current->displayTextBuilder(); }

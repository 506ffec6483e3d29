/*
 * Turns an attributed string into one block of archive data and back. Writing makes the string the
 * root object of an archive, which encodes itself as one text element; reading has the rich-text
 * decoder take that element and hands its string to initWithLWXMLCoder, which makes a new wrapper.
 * The writer adds a closing U+0003 to a copy and the reader removes one, so the two must change
 * together.
 */
#include "model/storage/LWTavrenXMLAttributedStringWrapper.h"

#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLStringDecoder.h"
#include "model/storage/LWTavrenXMLStringEncoder.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

namespace {

constexpr const char* kTextTag = "text";

}  // namespace

LWTavrenXMLAttributedStringWrapper::LWTavrenXMLAttributedStringWrapper(pf::Ref<pf::AttributedString> string,
                                                                       bool doPagesAndSections,
                                                                       bool doParagraphsAndLists)
    : string_(std::move(string)), doPagesAndSections_(doPagesAndSections), doParagraphsAndLists_(doParagraphsAndLists) {}

pf::Ref<pf::Data> LWTavrenXMLAttributedStringWrapper::dataWithString(const pf::AttributedString& string,
                                                                    bool doPagesAndSections,
                                                                    bool doParagraphsAndLists) {
  // The wrapper's counted reference needs a non-const pointer. The string itself is not changed
  // through it, since encoding works on a mutable copy.
  auto wrapper = pf::make<LWTavrenXMLAttributedStringWrapper>(
      pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(&string)), doPagesAndSections,
      doParagraphsAndLists);
  return LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(wrapper.get());
}

pf::Ref<pf::AttributedString> LWTavrenXMLAttributedStringWrapper::stringWithData(
    const pf::Data& data, LWXMLUnarchiverEnvironment* environment) {
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData<LWTavrenXMLUnarchiver>(
      data, xmlBuilder(), environment);
  // The answer is null when no wrapper comes out, while an archived empty text gives a wrapper
  // with an empty string, so a caller can tell the two cases apart.
  auto* wrapper = pf::cast<LWTavrenXMLAttributedStringWrapper>(root.get());
  return wrapper ? pf::Ref<pf::AttributedString>(wrapper->attributedString()) : nullptr;
}

void LWTavrenXMLAttributedStringWrapper::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // The end-of-text character closes the last paragraph; it takes the attributes of the character before it. An
  // empty text has none to give it and is written as nothing.
  auto closed = pf::make<pf::MutableAttributedString>(*string_);
  // The range is empty and lies at the end, so this inserts and replaces nothing: a text of length
  // 3 becomes four characters with U+0003 at index 3.
  if (closed->length()) closed->replaceCharacters(pf::Range{closed->length(), 0}, pf::String(u"\u0003"));
  coder.startChild(kTextTag);
  coder.addAttributeBoolValue("do-pages-and-sections", doPagesAndSections_);
  // The attribute name is part of the stored format exactly as spelled here, so changing it
  // changes the data that readers meet.
  coder.addAttributeBoolValue("do-paragrahs-and-lists", doParagraphsAndLists_);
  int flags = (doPagesAndSections_ ? LWTavrenXMLStringEncoder::DoPagesAndSections : 0) |
              (doParagraphsAndLists_ ? LWTavrenXMLStringEncoder::DoParagraphsAndLists : 0);
  LWTavrenXMLStringEncoder::encodeString(*closed, coder, flags);
  coder.endChild();
}

pf::Ref<LWXMLObjectBuilding> LWTavrenXMLAttributedStringWrapper::xmlBuilder() {
  // The decoder takes the two structure flags from the element's attributes.
  LWXMLBuilderTable builders;
  // Filed under the same tag that encodeWithLWXMLCoder writes and initWithLWXMLCoder asks for; the
  // three have to agree, or the text would be read as missing.
  builders.emplace(kTextTag, LWTavrenXMLStringDecoder::decoderWithFlags(LWTavrenXMLStringDecoder::DoPagesAndSections |
                                                                         LWTavrenXMLStringDecoder::DoParagraphsAndLists |
                                                                         LWTavrenXMLStringDecoder::TerminateWithEOT));
  return LWXMLObjectBuilder::forClass<LWTavrenXMLAttributedStringWrapper>(std::move(builders));
}

pf::Ref<pf::Object> LWTavrenXMLAttributedStringWrapper::initWithLWXMLCoder(LWXMLDecoder& coder,
                                                                           const pf::Dictionary*) {
  auto* decoded = pf::cast<pf::AttributedString>(coder.decodeObjectForKey(kTextTag));
  // A missing text element gives an empty text and not a failure. The copy is mutable because the
  // closing character is cut from it next.
  auto text = decoded ? pf::make<pf::MutableAttributedString>(*decoded) : pf::make<pf::MutableAttributedString>();
  // The length is tested first because an empty text has no last index. A text of only U+0003
  // becomes empty here, which leaves both flags below false.
  if (text->length() && text->characterAtIndex(text->length() - 1) == 0x0003)
    text->deleteCharacters(pf::Range{text->length() - 1, 1});
  // An empty text has no first character to tell its structure by: it carries none.
  bool pages = false, paragraphs = false;
  if (text->length()) {
    // The flags come from the styles found on the first character, not from the element's own flag
    // attributes, so they describe what the decoded text really carries.
    pf::Ref<pf::Dictionary> first = text->attributesAtIndex(0);
    pages = first && first->objectForKey(kPageStyleKey);
    paragraphs = first && first->objectForKey(kParagraphStyleKey);
  }
  return pf::make<LWTavrenXMLAttributedStringWrapper>(std::move(text), pages, paragraphs);
}

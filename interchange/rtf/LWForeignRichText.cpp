/*
 * Turns RTF into a flat list of runs with simple attributes, and turns such a list into a document
 * string. The parser fills a document builder, whose text is then cut along its attribute ranges.
 * The way back joins the characters of all runs, builds one attribute dictionary per run and
 * appends everything in one step. Between the two, a line feed stands for a paragraph end: the
 * first function writes it and the second turns it back into a return.
 */
#include "interchange/rtf/LWForeignRichText.h"

#include "foundation/xml/LWXMLColor.h"
#include "interchange/rtf/LWRTFIDocumentBuilder.h"
#include "interchange/rtf/LWRTFParser.h"
#include "layout/fonts/LWFont.h"
#include "layout/fonts/LWFontManager.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineType.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWSupersubType.h"
#include "platform/foundation/Exception.h"

namespace {

// Used for trimming the two ends of a converted string. Other spaces, such as the no-break space,
// are not in the set and stay.
bool isStripped(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x2028; }

}  // namespace

std::vector<LWForeignRun> LWForeignRunsFromRTF(std::string_view rtf) {
  std::vector<LWForeignRun> runs;
  auto builder = pf::make<LWRTFIDocumentBuilder>(nullptr);
  // Rich text handed over by another program never asks the person about its fonts.
  builder->setBlockFontMatchingPanel(true);
  // A parser exception ends in an empty list, as no run has been added yet; whatever the builder
  // had received by then is given up.
  try {
    LWRTFParser(rtf, builder.get(), nullptr).parseRTF();
  } catch (const pf::Exception&) {
    return runs;
  }
  // The text belongs to the builder, which therefore has to live until the loop is done.
  const pf::AttributedString& text = *builder->text();
  const pf::String s = text.string();
  LWFontManager& fonts = LWFontManager::fontManager();
  uint32_t i = 0;
  while (i < text.length()) {
    pf::Range r;
    pf::Ref<pf::Dictionary> a = text.attributesAtIndex(i, &r);
    LWForeignRun run;
    std::u16string chars;
    // End-of-text, section and page-style breaks mean nothing outside a document and are left out;
    // returns become line feeds.
    for (uint32_t k = r.location; k < r.location + r.length; ++k)
      if (s[k] != kLWEndOfTextCharacter && s[k] != kLWSectionBreakCharacter && s[k] != kLWPageStyleBreakCharacter)
        chars.push_back(s[k] == kLWReturnCharacter ? u'\n' : s[k]);
    run.text = pf::String(std::move(chars));
    // When the font manager does not find the font, the PostScript name stays empty, but the
    // traits are still read from the face name. "Bold Oblique" gives both traits, value 3, and
    // "Semibold" counts as bold because it contains the word.
    if (auto* font = a->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey)) {
      if (pf::Ref<LWFont> f = fonts.getFontWithFamily(font->family(), font->face())) run.postscriptName = f->postscriptName();
      const std::string face = font->face().lowercase().utf8();
      if (face.find("italic") != std::string::npos || face.find("oblique") != std::string::npos)
        run.traits |= LWForeignRun::kItalicTrait;
      if (face.find("bold") != std::string::npos) run.traits |= LWForeignRun::kBoldTrait;
    }
    if (auto* size = a->objectForKeyOfClass<pf::Number>(kCharacterMainSizeKey)) run.pointSize = size->floatValue();
    // Line types 1 and 17 count as underlined; every other value leaves the run without underline.
    if (auto* line = a->objectForKeyOfClass<LWLineType>(kCharacterLineTypeKey)) run.underlineStyle = line->value() == 1 || line->value() == 17;
    if (auto* color = a->objectForKeyOfClass<LWXMLColor>(kCharacterColorKey)) run.foregroundColor = pf::Ref<LWXMLColor>(color);
    // The flag keeps an explicit offset of 0 apart from no offset at all.
    if (auto* shift = a->objectForKeyOfClass<LWFloat>(kCharacterBaselineShiftKey)) {
      run.hasBaselineOffset = true;
      run.baselineOffset = shift->floatValue();
    }
    if (auto* position = a->objectForKeyOfClass<LWSupersubType>(kCharacterSupersubKey))
      run.superscript = position->value() == 1 ? 1 : position->value() == 2 ? -1 : 0;
    // A run made up entirely of left-out characters is empty by now and is not handed on.
    if (!run.text.isEmpty()) runs.push_back(std::move(run));
    i = r.location + r.length;
  }
  return runs;
}

pf::Ref<pf::MutableAttributedString> LWAttributedStringByConvertingToTavren(const std::vector<LWForeignRun>& runs,
                                                                             const pf::Array* mappings,
                                                                             LWParagraphStyle* paragraphStyle,
                                                                             LWCharacterStyle* characterStyle,
                                                                             LWParagraphDirection* direction) {
  LWFontManager& fonts = LWFontManager::fontManager();
  std::u16string chars;
  std::vector<pf::MutableAttributedString::AttributeRun> attributeRuns;
  for (const LWForeignRun& run : runs) {
    const bool bold = run.traits & LWForeignRun::kBoldTrait, italic = run.traits & LWForeignRun::kItalicTrait;
    // Must match the order of the mappings: bold with underline is 1 + 4, so entry 5.
    const uint32_t index = (bold ? 1 : 0) + (italic ? 2 : 0) + (run.underlineStyle ? 4 : 0);
    auto a = pf::make<pf::MutableDictionary>();
    auto* mapping = mappings && index < mappings->count() ? dynamic_cast<pf::Dictionary*>(mappings->objectAtIndex(index))
                                                          : nullptr;
    // With a mapped style the run's own font, size, colour and shifts are ignored. A missing
    // array, a short one or an entry without a style leads to the overrides below.
    if (auto* style = mapping ? mapping->objectForKeyOfClass<LWCharacterStyle>("characterStyle") : nullptr) {
      a->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
      if (pf::Object* variation = mapping->objectForKey("characterStyleVariation"))
        a->setObject(pf::Ref<pf::Object>(variation), kCharacterStyleVariationKey);
    } else {
      if (characterStyle) a->setObject(pf::Ref<pf::Object>(characterStyle), kCharacterStyleKey);
      pf::String family, face;
      if (!run.postscriptName.isEmpty()) fonts.getFontFamily(&family, &face, run.postscriptName);
      // Family and face are replaced together, so a family that was found is never paired with a
      // face from the fallback.
      if (family.isEmpty() || face.isEmpty()) family = "Lucida Grande", face = "Regular";
      if (pf::Ref<LWCharacterFont> font = LWCharacterFont::characterFontWithFamily(family, face, true))
        a->setObject(font, kCharacterMainFontKey);
      // Sizes below 1, including 0, are taken as unset and become 12.
      a->setObject(pf::Number::withFloat(run.pointSize < 1.0f ? 12.0f : run.pointSize), kCharacterMainSizeKey);
      if (run.foregroundColor) a->setObject(run.foregroundColor, kCharacterColorKey);
      // Set for runs without underline too, as value 0, unlike colour and baseline shift, which
      // are set only when the run has them.
      a->setObject(pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(run.underlineStyle ? 1 : 0)), kCharacterLineTypeKey);
      if (run.hasBaselineOffset) a->setObject(LWFloat::floatWithNumber(run.baselineOffset), kCharacterBaselineShiftKey);
      if (run.superscript)
        a->setObject(pf::Ref<pf::Object>(LWSupersubType::supersubWithValue(run.superscript > 0 ? 1 : 2)),
                     kCharacterSupersubKey);
      // The style is shown the finished dictionary and names the overrides it finds redundant, so
      // this has to come after all of them are set. Paragraph style and direction are added later
      // and take no part.
      if (characterStyle)
        if (pf::Ref<pf::Array> redundant = characterStyle->collectRedundentOverrideKeys(a.get()))
          for (pf::Object* key : *redundant) a->removeObjectForKey(pf::stringValue(key));
    }
    if (paragraphStyle) a->setObject(pf::Ref<pf::Object>(paragraphStyle), kParagraphStyleKey);
    if (direction) a->setObject(pf::Ref<pf::Object>(direction), kParagraphDirectionKey);
    const pf::String& t = run.text;
    // An empty run adds neither characters nor an attribute run.
    if (!t.length()) continue;
    for (uint32_t k = 0; k < t.length(); ++k) chars.push_back(t[k] == u'\n' ? kLWReturnCharacter : t[k]);
    // Line feeds are replaced one for one, so the run's length still equals the number of units
    // just added, and the lengths add up to the size of chars.
    attributeRuns.push_back({t.length(), pf::cast<pf::Dictionary>(a->copy())});
  }
  auto result = pf::make<pf::MutableAttributedString>();
  result->appendRuns(chars, attributeRuns);
  // Trimming works on the joined string, so white space that crosses run borders is caught. For "
  // ab" with a line feed after it, end goes from 5 to 4 and one unit is deleted, then start
  // reaches 2 and "ab" remains. A string of nothing but white space is emptied by the first
  // deletion, and the second loop stops at once.
  uint32_t end = result->length();
  while (end > 0 && isStripped(result->characterAtIndex(end - 1))) --end;
  if (end < result->length()) result->deleteCharacters(pf::Range{end, result->length() - end});
  uint32_t start = 0;
  while (start < result->length() && isStripped(result->characterAtIndex(start))) ++start;
  if (start) result->deleteCharacters(pf::Range{0, start});
  return result;
}

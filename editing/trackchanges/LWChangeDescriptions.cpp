/*
 * Produces the text that describes one tracked change, in two independent ways. For changed
 * content, a range is read run by run, plain text is copied, embedded objects are replaced by
 * localised placeholders, and the result is adjusted so that breaks and blank text stay visible.
 * For changed attributes, those now in force at an offset are compared with the ones kept in the
 * change record, and the ones that differ go to the describing function of their kind. Both give
 * an empty string when the position lies past the end of the text.
 */
#include "editing/trackchanges/LWChangeDescriptions.h"

#include <string>

#include "editing/attributes/LWSADeepAttributeApplication.h"
#include "editing/trackchanges/LWAttributeDescription.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Localization.h"

namespace {

pf::String placeholder(const char* text) { return pf::localizedString(text, pf::String(), pf::String(text)); }

// Keys are held by address, so the static table can be set up without reading key strings that may
// not be constructed yet.
struct ObjectRow {
  const pf::String* key;
  const char* text;
  // The end of the object's run at position (null: the object is one character).
  pf::Range (*run)(const pf::AttributedString&, uint32_t);
};

// Covers the consecutive U+F400 characters from p on, but at least one character, so the caller
// advances: two of them at 10 give {10, 2}, none gives {10, 1}.
pf::Range tableRun(const pf::AttributedString& t, uint32_t p) {
  uint32_t e = p;
  while (e < t.length() && t.characterAtIndex(e) == 0xF400) ++e;
  return pf::Range{p, (e > p ? e : p + 1) - p};
}

// The order matters: the first key found on a character names it, so one that carries both a
// citation and a hyperlink shows as "<citation>".
const ObjectRow kObjectRows[] = {
    {&kInlineTableKey, "<table>", &tableRun},
    {&kInlineNoteKey, "<note>", nullptr},
    {&kInlineExternalCitationKey, "<citation>", &getCitationRangeAtOffset},
    {&kHyperlinkKey, "<hyperlink>", &getHyperlinkRangeAtOffset},
    {&kInlineAutotitleKey, "<autotitle>", &getAutotitleRangeAtOffset},
    {&kInlineReferenceKey, "<reference>", &getReferenceRangeAtOffset},
    {&kInlineDateKey, "<date>", nullptr},
    {&kInlineBookmarkKey, "<bookmark>", nullptr},
};

}  // namespace

pf::String substringOfChangeDescriptionWithRange(const pf::AttributedString& text, pf::Range range) {
  if (range.location >= text.length() || range.length == 0) return pf::String("");
  // At most 2048 characters bound the scan: location 100 with length 5000 gives a limit of 2148.
  uint32_t limit = range.length < 2048 ? range.max() : range.location + 2048;
  if (limit > text.length()) limit = text.length();
  std::u16string result;
  // pending is the start of plain text not yet copied, p the scan position. Plain runs move only
  // p, so neighbouring runs are copied in one go.
  uint32_t pending = range.location, p = range.location;
  auto appendPlain = [&](uint32_t end) {
    // Does nothing when end is not past pending, as when the last object reaches beyond the range.
    if (end > pending) result += text.attributedSubstring(pf::Range{pending, end - pending})->string().view();
  };
  while (p < limit) {
    pf::Range run;
    auto attributes = text.attributesAtIndex(p, &run);
    const ObjectRow* object = nullptr;
    for (const ObjectRow& row : kObjectRows)
      if (attributes->objectForKey(*row.key)) {
        object = &row;
        break;
      }
    if (!object) {
      p = run.max();
      continue;
    }
    // Starting from p + 1 guarantees progress. Only the end of the object's run is used, so a
    // change that begins inside a hyperlink still gives one whole placeholder.
    uint32_t next = p + 1;
    if (object->run) {
      pf::Range r = object->run(text, p);
      if (r.max() > next) next = r.max();
    }
    appendPlain(p);
    result += placeholder(object->text).view();
    pending = next;
    p = next;
  }
  // The last run is taken whole past the scan limit, but never past the range: text outside the change is not part
  // of its description.
  if (p > range.max()) p = range.max();
  if (p > text.length()) p = text.length();
  appendPlain(p);
  if (result.empty()) return pf::String("");
  // A break that is the whole change is named; within longer text it becomes a pilcrow below.
  if (result.size() == 1 && result[0] != 0x0003 && LWUDBCharacterIsParagraphBreak(result[0])) {
    switch (result[0]) {
      case 0x000C: return placeholder("<Page Break>");
      case 0xF501: return placeholder("<Page Style Break>");
      case 0xF502: return placeholder("<Section Break>");
      case 0xF503: return placeholder("<Column Break>");
      default: return placeholder("<Paragraph Break>");
    }
  }
  bool allWhite = true;
  for (char16_t& c : result) {
    if (c != 0x0003 && LWUDBCharacterIsParagraphBreak(c)) c = 0x00B6;
    // Tests the character after replacement, so two paragraph breaks give two pilcrows and not the
    // hidden characters placeholder.
    if (!LWUDBIsWhitespace(c)) allWhite = false;
  }
  if (allWhite) return placeholder("<hidden characters>");
  return pf::String(std::move(result));
}

namespace {

// Walks the current attributes only, so one that the change removed is not reported. Without an
// original dictionary, every current attribute counts as changed.
pf::Ref<pf::MutableDictionary> changedAttributes(const pf::Dictionary& current, const pf::Dictionary* original) {
  auto collected = pf::make<pf::MutableDictionary>();
  for (const auto& [key, value] : current.entries()) {
    pf::Object* before = original ? original->objectForKey(key) : nullptr;
    if (before && before->isEqual(value.get())) continue;
    collected->setObject(value, key);
  }
  return collected;
}

// A font change that keeps the family names the face alone.
void narrowFont(pf::MutableDictionary& collected, const pf::Dictionary& original, const pf::String& key, bool main) {
  auto* now = collected.objectForKeyOfClass<LWCharacterFont>(key);
  if (!now) return;
  LWCharacterFont* before = original.objectForKeyOfClass<LWCharacterFont>(key);
  // With no font stored under the key before, the comparison uses the font the original attributes
  // resolve to, so setting that same font explicitly is not reported.
  if (!before) before = LWResolveRunFont(original, main);
  if (!now->isEqual(before) || !before) {
    // Going from Regular to Bold within a family stores a font with a null family and the face
    // Bold. If that font cannot be made, the full one stays.
    if (before && before->family() == now->family()) {
      auto faceOnly = LWCharacterFont::characterFontWithFamily(pf::String(), now->face());
      if (faceOnly) collected.setObject(faceOnly, key);
    }
  } else {
    collected.removeObjectForKey(key);
  }
}

}  // namespace

pf::String descriptionForAttributesChange(const pf::AttributedString& text, const LWAttributesChange& record,
                                          uint32_t offset) {
  if (offset >= text.length()) return pf::String("");
  // Only the attributes at this one offset are compared, so the offset should lie within the
  // changed text.
  auto attributes = text.attributesAtIndex(offset);
  const pf::Dictionary* original = record.originalAttributes();
  auto empty = pf::make<pf::Dictionary>();
  const pf::Dictionary& o = original ? *original : *empty;
  const pf::String separator(", "), terminator("");
  if (dynamic_cast<const LWCharacterAttributesChange*>(&record)) {
    auto collected = changedAttributes(*dictionaryByExtractingCharacterAttributes(*attributes), original);
    narrowFont(*collected, o, kCharacterMainFontKey, true);
    narrowFont(*collected, o, kCharacterSecondaryFontKey, false);
    pf::Object* main = collected->objectForKey(kCharacterMainFontKey);
    pf::Object* secondary = collected->objectForKey(kCharacterSecondaryFontKey);
    // Compared after narrowing, so a font set for both roles is named once.
    if (main && secondary && secondary->isEqual(main)) collected->removeObjectForKey(kCharacterSecondaryFontKey);
    if (collected->isEmpty()) return pf::String("");
    return describeCharacterAttributes(*collected, separator, terminator);
  }
  if (dynamic_cast<const LWParagraphAttributesChange*>(&record)) {
    auto current = dictionaryByExtractingParagraphAttributes(*attributes)->mutableCopy();
    // The level is added separately so that a change of it is compared too and reaches the "List
    // Level" row.
    if (pf::Object* level = attributes->objectForKey(kListLevelKey))
      current->setObject(pf::Ref<pf::Object>(level), kListLevelKey);
    auto collected = changedAttributes(*current, original);
    return collected->isEmpty() ? pf::String("") : describeParagraphAttributes(*collected, separator, terminator);
  }
  if (dynamic_cast<const LWListAttributesChange*>(&record)) {
    auto collected = changedAttributes(*dictionaryByExtractingListAttributes(*attributes, false), original);
    return collected->isEmpty() ? pf::String("") : describeListAttributes(*collected, separator, terminator);
  }
  if (dynamic_cast<const LWSectionAttributesChange*>(&record)) {
    auto collected = changedAttributes(*dictionaryByExtractingSectionAttributes(*attributes, false), original);
    return collected->isEmpty() ? pf::String("") : describeSectionAttributes(*collected, separator, terminator);
  }
  // A record of none of the types above is described as a page change, so a new record class needs
  // its own branch before this point.
  auto collected = changedAttributes(*dictionaryByExtractingPageAttributes(*attributes, false), original);
  return collected->isEmpty() ? pf::String("") : describePageAttributes(*collected, separator, terminator);
}

/*
 * Works on document text through UTF-16 offsets: it finds paragraph bounds by scanning for breaks,
 * builds reduced copies of attributed strings, and locates or visits inline objects. The note and
 * page-count searches look for a placeholder character first, then read the attribute at that
 * offset, and go one level down into table cells. Copies are edited between beginEditing and
 * endEditing. Note lookups start from a location hint, which the document-part variant writes back
 * after each search.
 */
#include "model/text/LWLayoutStringAdditions.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/values/LWEnum.h"
#include "platform/foundation/Log.h"

namespace {

bool isBreak(char16_t c) { return LWUDBCharacterIsParagraphBreak(c); }

// Where a scan forwards stops: the length, or one less when the final U+0003 is left out.
uint32_t scanLimit(const pf::String& text, bool includeEOT) {
  // An empty text keeps the limit 0, since length - 1 would wrap around in unsigned arithmetic.
  const uint32_t length = text.length();
  return !includeEOT && length > 0 ? length - 1 : length;
}

// Just past the first break at or after from, else limit.
uint32_t paragraphEndFrom(std::u16string_view units, uint32_t from, uint32_t limit) {
  // A from at or past limit skips the loop, so the answer can be smaller than from; the callers
  // compare it with the start for that reason.
  for (uint32_t i = from; i < limit; ++i)
    if (isBreak(units[i])) return i + 1;
  return limit;
}

// The value is cast to T, and another type gives null. holder keeps the reference, so the raw
// pointer may be used only until holder is assigned again or goes out of scope.
template <class T>
T* objectAt(const pf::AttributedString& text, const pf::String& key, uint32_t offset,
            pf::Ref<pf::Object>& holder) {
  holder = text.attributeAtIndex(key, offset);
  return dynamic_cast<T*>(holder.get());
}


}  // namespace

uint32_t getParagraphStart(const pf::String& text, uint32_t offset) {
  const std::u16string_view units = text.view();
  // An offset past the end is clamped to the length. If x is the break in "abxcd", offset 4 walks
  // back to i = 3 and answers 3, while offset 2, on the break itself, answers 0.
  for (uint32_t i = std::min<uint32_t>(offset, text.length()); i > 0; --i)
    if (isBreak(units[i - 1])) return i;
  return 0;
}

pf::Range getParagraphRangeAtOffset(const pf::String& text, uint32_t offset, bool includeEOT) {
  const uint32_t end = paragraphEndFrom(text.view(), offset, scanLimit(text, includeEOT));
  const uint32_t start = getParagraphStart(text, offset);
  // Reached when offset is the length, includeEOT is false and the last character is a break: end
  // stops at length - 1 while start is length.
  if (end < start) {
    pf::log("getParagraphRangeAtOffset: produced bad range");
    return {offset, 0};
  }
  return {start, end - start};
}

pf::Range extendRangeToParagraphBounderies(const pf::String& text, pf::Range range, bool includeEOT) {
  const std::u16string_view units = text.view();
  const uint32_t rangeEnd = range.location + range.length;
  uint32_t end;
  // A non-empty range that ends with a break already closes its paragraph, and scanning on from
  // rangeEnd would take in the next one as well.
  if (range.length != 0 && rangeEnd <= units.size() && isBreak(units[rangeEnd - 1]))
    end = rangeEnd;
  else
    end = paragraphEndFrom(units, rangeEnd, scanLimit(text, includeEOT));
  const uint32_t start = getParagraphStart(text, range.location);
  if (end < start) {
    pf::log("extendRangeToParagraphBounderies: produced bad range");
    return {range.location, 0};
  }
  return {start, end - start};
}

pf::Ref<pf::AttributedString> attributedStringByStrippingLineBreaks(const pf::Ref<pf::AttributedString>& text) {
  if (!text || text->length() == 0) return text;
  const pf::String string = text->string();
  const std::u16string_view units = string.view();
  if (units.find(kLWLineBreakCharacter) == std::u16string_view::npos) return text;
  pf::Ref<pf::MutableAttributedString> copy = text->mutableCopy();
  copy->beginEditing();
  // Backwards, so that the offsets still to come are not moved by a deletion.
  for (uint32_t i = static_cast<uint32_t>(units.size()); i > 0; --i)
    if (units[i - 1] == kLWLineBreakCharacter) copy->deleteCharacters({i - 1, 1});
  copy->endEditing();
  return copy;
}

pf::Ref<pf::AttributedString> attributedStringByStrippingAllAttributesExceptVariationsAndMergingWithAttributes(
    const pf::AttributedString& text, const pf::Dictionary* attributes, bool overrideVariationsIfNotBase) {
  const auto* variation = attributes ? attributes->objectForKeyOfClass<LWEnum>(kCharacterStyleVariationKey) : nullptr;
  // A variation of value 0 does not take this path; it falls through to the merge, which ignores
  // it.
  if (overrideVariationsIfNotBase && variation && variation->value() != 0)
    return pf::make<pf::AttributedString>(text.string(), pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(attributes)));
  pf::Ref<pf::MutableAttributedString> copy = text.mutableCopy();
  const pf::Range all{0, copy->length()};
  copy->beginEditing();
  // Stripping comes before the merge, or it would take the added attributes away again. The loop
  // then skips the variation key, so the variations kept here are not overwritten.
  stripAllAttributesExceptVariationsInRange(*copy, all);
  if (attributes && all.length > 0)
    for (const auto& [key, value] : *attributes)
      if (key != kCharacterStyleVariationKey) copy->addAttribute(key, value, all);
  copy->endEditing();
  return copy;
}

void clearCachesInAttributes(const pf::AttributedString& text) {
  const uint32_t length = text.length();
  for (uint32_t o = 0; o < length;) {
    pf::Range run{o, 0};
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndexLongestEffectiveRange(o, &run, {0, length});
    if (auto* table = attributes->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      table->clearRenderingCache();
      for (const auto& cell : table->cells()) cell->clearCache();
    }
    // Goes to the end of the run, but by at least one character, so that an empty run cannot stall
    // the loop.
    o = std::max(run.location + run.length, o + 1);
  }
}

LWTextLocation findNoteTextLocation(const pf::AttributedString& root, const LWNote* note, LWTextLocation hint) {
  // The hint counts only while it is valid for root and still leads to this very note, compared by
  // pointer.
  if (!LWTextLocationNotFound(hint) && validTextLocation(root, hint) && noteAtTextLocation(root, hint).get() == note)
    return hint;
  const pf::String string = root.string();
  const std::u16string_view units = string.view();
  pf::Ref<pf::Object> holder;
  // The body is searched to its end before any table, so a reference in the body wins over one in
  // an earlier table. A null note matches nothing here.
  for (size_t i = units.find(kLWNoteCharacter); i != std::u16string_view::npos; i = units.find(kLWNoteCharacter, i + 1))
    if (note && objectAt<LWNote>(root, kInlineNoteKey, static_cast<uint32_t>(i), holder) == note)
      return LWTextLocationMakePlain(static_cast<uint32_t>(i));
  for (size_t i = units.find(kLWTableCharacter); i != std::u16string_view::npos;
       i = units.find(kLWTableCharacter, i + 1)) {
    auto* table = objectAt<LWTable>(root, kInlineTableKey, static_cast<uint32_t>(i), holder);
    if (!table || !note) continue;
    const auto& cells = table->cells();
    // A table location combines the table character's offset in root, the cell's index and the
    // offset inside the cell. A note at offset 5 of the third cell of a table at 40 gives 40, 2,
    // 5.
    for (uint32_t c = 0; c < cells.size(); ++c) {
      const pf::AttributedString& contents = *cells[c]->contents();
      const pf::String cellString = contents.string();
      const std::u16string_view cellUnits = cellString.view();
      pf::Ref<pf::Object> cellHolder;
      for (size_t k = cellUnits.find(kLWNoteCharacter); k != std::u16string_view::npos;
           k = cellUnits.find(kLWNoteCharacter, k + 1))
        if (objectAt<LWNote>(contents, kInlineNoteKey, static_cast<uint32_t>(k), cellHolder) == note)
          return LWTextLocationMakeTable(static_cast<uint32_t>(i), c, static_cast<uint32_t>(k));
    }
  }
  pf::log("findNoteTextLocation:locationHint: note not found");
  return LWTextLocationMakeNotFound();
}

LWTextLocation findNoteTextLocationWithDocumentPart(const pf::AttributedString& root, LWDocumentPart& part) {
  const LWTextLocation found = findNoteTextLocation(root, part.note(), part.noteTextLocationHint());
  // After a failed search the stored hint is the not-found location, so the next call skips the
  // hint test and scans the text again.
  part.setNoteTextLocationHint(found);
  return found;
}

bool containesTotalNumberOfPagesCharacter(const pf::AttributedString& text) {
  const pf::String string = text.string();
  const std::u16string_view units = string.view();
  static constexpr char16_t kWanted[] = {kLWTotalPageCountCharacter, kLWTableCharacter};
  const std::u16string_view wanted(kWanted, 2);
  pf::Ref<pf::Object> holder;
  // One scan stops at either character, in text order. A table character inside a cell is not
  // followed further.
  for (size_t i = units.find_first_of(wanted); i != std::u16string_view::npos; i = units.find_first_of(wanted, i + 1)) {
    if (units[i] == kLWTotalPageCountCharacter) return true;
    if (auto* table = objectAt<LWTable>(text, kInlineTableKey, static_cast<uint32_t>(i), holder))
      for (const auto& cell : table->cells())
        if (cell->contents()->string().view().find(kLWTotalPageCountCharacter) != std::u16string_view::npos)
          return true;
  }
  return false;
}


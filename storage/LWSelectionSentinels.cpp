/*
 * Puts selection marks into a text, finds them again and takes them out. insertSelectionSentinels
 * and removeSelectionSentinels share resolve, which turns a location and part into the one text
 * whose offsets count, so both sides of a save look at the same place. Reading goes through
 * scanAndRemoveSentinels, which scans the main text first and then, on request, the notes, and
 * hands the rebuilt range to removeSelectionSentinels. The offsets in a range are those of the
 * text without marks, so the arithmetic in these functions must stay in step. The two stripping
 * functions at the end work without a range and accept marks in any order or number.
 */
#include "storage/LWSelectionSentinels.h"

#include "model/storage/LWTavrenXMLInlineElements.h"

#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWNoteEditing.h"
#include "model/notes/LWNote.h"
#include "model/tables/LWTable.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"

namespace {

// Relies on the three marks being consecutive code units, anchor lowest and insertion point
// highest; a mark added outside that span would be missed here. Surrogate units lie below the
// span, so half of a surrogate pair is never taken for a mark.
bool isSentinel(char16_t c) { return c >= kLWSelectionAnchorSentinel && c <= kLWSelectionInsertionPointSentinel; }

// The text the range's innermost offsets count in: the main text, a note's text, or a cell of a table of either.
pf::MutableAttributedString* targetText(pf::MutableAttributedString& mainText, LWTextLocation location,
                                        const LWDocumentPart* part) {
  // The steps are cumulative: the part first picks the main text or the note's text, then a table
  // location narrows that to a cell. Null means that a note, its text or the cell is absent, which
  // resolve reports as a failure.
  pf::MutableAttributedString* target = &mainText;
  if (part && !part->isMainColumn()) {
    if (!part->note()) return nullptr;
    target = part->note()->text();
  }
  if (target && LWTextLocationInTable(location)) {
    pf::Ref<LWTableCell> cell = tableCellAtTextLocation(*target, location);
    target = cell ? cell->mutableContents() : nullptr;
  }
  return target;
}

// Where the marks of a range go, after the checks every caller makes.
bool resolve(pf::MutableAttributedString& mainText, LWTextLocationRange range, const LWDocumentPart* part,
             pf::MutableAttributedString** target, pf::Range* inner) {
  // A null part passes and stands for the main text. The outputs count only when the answer is
  // true; inner is not written on failure.
  if (part && part->type() != LWDocumentPart::kDPMainColumn && part->type() != LWDocumentPart::kDPNote) {
    pf::log("removeAddSentinelsBottleneckWithTextLocationRange: bad document part");
    return false;
  }
  if (LWTextLocationInlineType(range.location) != kLWInlineLocationNone) {
    pf::log("removeAddSentinelsBottleneckWithTextLocationRange: bad text location");
    return false;
  }
  *target = targetText(mainText, range.location, part);
  if (!*target) {
    pf::log("removeAddSentinelsBottleneckWithTextLocationRange: no text at the location");
    return false;
  }
  *inner = LWTextLocationRangeGetRange(range);
  return true;
}

}  // namespace

const pf::CharacterSet& selectionSentinelsCharacterSet() {
  static const pf::Ref<pf::CharacterSet> set = pf::make<pf::CharacterSet>(std::initializer_list<char32_t>{
      kLWSelectionAnchorSentinel, kLWSelectionEndSentinel, kLWSelectionInsertionPointSentinel});
  return *set;
}

bool insertSentinel(pf::MutableAttributedString& text, char16_t sentinel, uint32_t index) {
  const uint32_t length = text.length();
  if (index > length) {
    pf::log("insertSentinel: index %u past the end %u", index, length);
    return false;
  }
  // In an empty text there is no character to take attributes from, so the mark gets an empty
  // dictionary.
  pf::Ref<pf::Dictionary> attributes;
  if (length) attributes = text.attributesAtIndex(index < length ? index : length - 1);
  if (!attributes) attributes = pf::make<pf::Dictionary>();
  const char16_t units[1] = {sentinel};
  text.insertAttributedString(pf::AttributedString(pf::String(std::u16string_view(units, 1)), attributes), index);
  return true;
}

bool insertSelectionSentinels(pf::MutableAttributedString& mainText, LWTextLocationRange range,
                              const LWDocumentPart* part) {
  pf::MutableAttributedString* target = nullptr;
  pf::Range inner;
  if (!resolve(mainText, range, part, &target, &inner)) return false;
  const uint32_t length = target->length();
  // The end mark goes before the end-of-text character, never after it.
  const uint32_t limit = length && target->characterAtIndex(length - 1) == 0x0003 ? length - 1 : length;
  // Comparing the length with what remains after the start avoids a sum that could wrap around.
  // With ten characters, the last being the end-of-text character, limit is 9: the range 5+4
  // passes and 5+5 is refused.
  if (inner.location > limit || inner.length > limit - inner.location) {
    pf::log("insertSelectionSentinels: range %u+%u outside its text of %u", inner.location, inner.length, length);
    return false;
  }
  // A mark between two characters of one element's run (a citation, a hyperlink) would cut it in two, and the
  // archive would hold the element twice.
  auto splitsRun = [&](uint32_t at) {
    // A mark at the very start or end of the text has a neighbour on one side at most, so it
    // cannot divide a run. The test also keeps the look at the preceding character within the
    // text.
    if (at == 0 || at >= length) return false;
    const char16_t c = target->characterAtIndex(at);
    const LWTavrenXMLInlineRow* row = inlineElementRowForCharacter(c);
    if (!row || row->extent != LWTavrenXMLInlineExtent::SameObjectRun || target->characterAtIndex(at - 1) != c)
      return false;
    // Identity of the attribute object decides: two equal characters side by side that belong to
    // different objects are two elements, and a mark may stand between them.
    pf::Object* object = target->borrowedAttributeAtIndex(*row->key, at);
    return object && object == target->borrowedAttributeAtIndex(*row->key, at - 1);
  };
  // Both ends are tested before anything is inserted, so a refusal leaves the text untouched. A
  // caret has one position to test.
  if (splitsRun(inner.location) || (inner.length > 0 && splitsRun(inner.location + inner.length))) {
    pf::log("insertSelectionSentinels: range %u+%u cuts an element's run", inner.location, inner.length);
    return false;
  }
  if (inner.length > 0) {
    // The anchor goes in first and shifts the rest by one, hence the extra 1 for the end mark. For
    // the range 3+4 the anchor lands at 3, the selected characters move to 4 through 7, and the
    // end mark lands at 8.
    insertSentinel(*target, kLWSelectionAnchorSentinel, inner.location);
    insertSentinel(*target, kLWSelectionEndSentinel, inner.location + inner.length + 1);
  } else {
    insertSentinel(*target, kLWSelectionInsertionPointSentinel, inner.location);
  }
  return true;
}

bool removeSelectionSentinels(pf::MutableAttributedString& mainText, LWTextLocationRange range,
                              const LWDocumentPart* part) {
  pf::MutableAttributedString* target = nullptr;
  pf::Range inner;
  if (!resolve(mainText, range, part, &target, &inner)) return false;
  const uint32_t length = target->length();
  const uint32_t o = inner.location, n = inner.length;
  // With the anchor still in place the end mark stands at o + n + 1.
  const bool marks =
      n == 0 ? o < length && target->characterAtIndex(o) == kLWSelectionInsertionPointSentinel
             : o < length && n < length - o - 1 && target->characterAtIndex(o) == kLWSelectionAnchorSentinel &&
                   target->characterAtIndex(o + n + 1) == kLWSelectionEndSentinel;
  if (!marks) {
    pf::log("removeSelectionSentinels: no selection marks at %u+%u", o, n);
    return false;
  }
  // Deleting the anchor moves the end mark down by one, from o + n + 1 to o + n. For the range 3+4
  // the deletions are at 3 and then at 7.
  target->deleteCharacters(pf::Range{o, 1});
  if (n > 0) target->deleteCharacters(pf::Range{o + n, 1});
  return true;
}

namespace {

// None lets scanAndRemoveSentinels go on to the notes, while Broken stops the search at once.
enum class ScanResult { Found, None, Broken };

// The scan of one text (its tables included).
ScanResult scanText(pf::MutableAttributedString& text, LWTextLocationRange* range) {
  const pf::CharacterSet& set = selectionSentinelsCharacterSet();
  LWTextLocation anchor = LWTextLocationMakeNotFound(), caret = LWTextLocationMakeNotFound(),
                 end = LWTextLocationMakeNotFound();
  LWTextLocation current = LWTextLocationMakePlain(0);
  const uint32_t length = text.length();
  bool found = false;
  // A caret mark ends the scan immediately; an anchor is remembered and the scan continues behind
  // it for the end mark. An anchor with no end mark after it leaves found false and counts as
  // None. With the anchor at 3 and the end at 8 the length is 8 - 3 - 1 = 4, the anchor itself
  // being discounted.
  while (LWTextLocationRootOffset(current) < length) {
    LWTextLocation at = searchForNextCharacterFromSet(text, set, current, false);
    if (LWTextLocationNotFound(at)) break;
    const char16_t c = characterAtTextLocation(text, at);
    if (c == kLWSelectionInsertionPointSentinel) {
      caret = at;
      found = true;
      break;
    }
    if (c == kLWSelectionEndSentinel) {
      if (LWTextLocationNotFound(anchor)) {
        pf::log("scanAndRemoveSentinelsToTextLocationRange: found end without anchor");
        return ScanResult::Broken;
      }
      if (!LWTextLocationsFit(anchor, at)) {
        pf::log("scanAndRemoveSentinelsToTextLocationRange: anchore and end don't fit");
        return ScanResult::Broken;
      }
      end = at;
      found = true;
      break;
    }
    if (c == kLWSelectionAnchorSentinel) anchor = at;
    current = LWTextLocationStepCharacters(at, 1);
  }
  if (!found) return ScanResult::None;
  if (!LWTextLocationNotFound(caret)) {
    *range = LWTextLocationRangeMake(caret, 0);
  } else {
    *range = LWTextLocationRangeMake(
        anchor, LWTextLocationGetFineOffset(end) - LWTextLocationGetFineOffset(anchor) - 1);
  }
  // The text passed in is already the one that was scanned, so a null part is right even when it
  // belongs to a note; a table location still leads to its cell.
  return removeSelectionSentinels(text, *range, nullptr) ? ScanResult::Found : ScanResult::Broken;
}

}  // namespace

bool scanAndRemoveSentinels(pf::MutableAttributedString& text, LWTextLocationRange* range,
                            pf::Ref<LWDocumentPart>* part, bool digInNotes) {
  *range = LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0);
  if (part) *part = LWDocumentPart::mainColumnPart();
  ScanResult result = scanText(text, range);
  if (result == ScanResult::Found) return true;
  if (result == ScanResult::Broken || !digInNotes) return false;
  // Reached only when the main text gave None, so a selection in the main text takes precedence
  // over marks in a note.
  auto notes = LWNewNoteEnumerator::noteEmumeratorWithString(pf::Ref<pf::AttributedString>(&text));
  while (LWNote* note = notes->nextNote()) {
    if (!note->text()) continue;
    LWTextLocationRange inNote;
    result = scanText(*note->text(), &inNote);
    if (result == ScanResult::Found) {
      *range = inNote;
      if (part) *part = LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note));
      return true;
    }
    if (result == ScanResult::Broken) return false;
  }
  *range = LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0);
  return false;
}

namespace {

uint32_t removeAllFromText(pf::MutableAttributedString& text) {
  const pf::CharacterSet& set = selectionSentinelsCharacterSet();
  uint32_t removed = 0;
  LWTextLocation current = LWTextLocationMakePlain(0);
  // The length is asked anew on each pass because deletions in the main text shorten it.
  while (LWTextLocationRootOffset(current) < text.length()) {
    LWTextLocation at = searchForNextCharacterFromSet(text, set, current, false);
    if (LWTextLocationNotFound(at)) break;
    pf::MutableAttributedString* holder = &text;
    if (LWTextLocationInTable(at)) {
      pf::Ref<LWTableCell> cell = tableCellAtTextLocation(text, at);
      holder = cell ? cell->mutableContents() : nullptr;
    }
    const uint32_t offset = LWTextLocationGetFineOffset(at);
    // Stopping when the located character is not a mark in its holder keeps the loop from finding
    // the same place forever, since progress depends on a deletion.
    if (!holder || offset >= holder->length() || !isSentinel(holder->characterAtIndex(offset))) break;
    holder->deleteCharacters(pf::Range{offset, 1});
    ++removed;
    // The next character now stands where the mark stood.
    current = at;
  }
  return removed;
}

}  // namespace

uint32_t removeAllSelectionSentinels(pf::MutableAttributedString& text, bool digInNotes) {
  uint32_t removed = removeAllFromText(text);
  if (digInNotes) {
    auto notes = LWNewNoteEnumerator::noteEmumeratorWithString(pf::Ref<pf::AttributedString>(&text));
    while (LWNote* note = notes->nextNote())
      if (note->text()) removed += removeAllFromText(*note->text());
  }
  return removed;
}

pf::String stringByRemovingSelectionSentinels(const pf::String& string) {
  std::u16string_view view = string.view();
  // Finding the first mark before copying lets a string without marks go back as it is. Otherwise
  // the clean beginning is copied in one piece and the remainder unit by unit.
  size_t i = 0;
  while (i < view.size() && !isSentinel(view[i])) ++i;
  if (i == view.size()) return string;
  std::u16string kept(view.substr(0, i));
  for (; i < view.size(); ++i)
    if (!isSentinel(view[i])) kept.push_back(view[i]);
  return pf::String(kept);
}

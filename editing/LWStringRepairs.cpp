// LWString: the repairs that run after an edit (ranging attributes, tracked-change merging, the end-of-text
// character), the shallow attribute primitive, and the small direct operations (cookies, whole-text replacement
// without undo, note changes).

#include <algorithm>
#include <optional>
#include <string_view>

#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWString.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"

namespace {

bool isSectionBreak(char16_t c) { return c == 0x0003 || c == 0xF501 || c == 0xF502; }
bool isPageStyleBreak(char16_t c) { return c == 0x0003 || c == 0xF501; }

// Whether the character at the offset is the note's reference, or a table one of whose cells holds it.
bool referencesNote(const pf::AttributedString& text, uint32_t offset, char16_t c, const pf::Object& note) {
  // The note is matched by object identity, not by isEqual, so two notes with equal contents are
  // still told apart.
  if (c == kLWNoteCharacter) return text.borrowedAttributeAtIndex(kInlineNoteKey, offset) == &note;
  if (c != kLWTableCharacter) return false;
  auto* table = pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, offset));
  if (!table) return false;
  for (const pf::Ref<LWTableCell>& cell : table->cells()) {
    const pf::AttributedString* contents = cell ? cell->contents() : nullptr;
    if (!contents) continue;
    // The string is kept in a local because units is only a view into it and must not outlive it.
    const pf::String string = contents->string();
    const std::u16string_view units = string.view();
    for (size_t k = units.find(kLWNoteCharacter); k != std::u16string_view::npos; k = units.find(kLWNoteCharacter, k + 1))
      if (contents->borrowedAttributeAtIndex(kInlineNoteKey, uint32_t(k)) == &note) return true;
  }
  return false;
}

// The offset of the note's reference in the text (or of the table holding it): the hint when it is that, else the
// first found, read a stretch at a time.
std::optional<uint32_t> noteReferenceOffset(const pf::AttributedString& text, const pf::Object& note, uint32_t hint) {
  // The hint is tested first because the same note usually changes many times in a row while it is
  // edited. A stale hint does no harm: it is bounds-checked and must still lead to this very note,
  // or the scan from offset 0 takes over.
  const uint32_t length = text.length();
  if (hint < length && referencesNote(text, hint, text.characterAtIndex(hint), note)) return hint;
  constexpr uint32_t kStretch = 4096;
  char16_t units[kStretch];
  for (uint32_t at = 0; at < length; at += kStretch) {
    // The last stretch is cut to what remains: a text of 10000 units is read as 4096, 4096 and
    // 1808. Attributes are looked up only where a unit is a note or table character, which keeps
    // the scan cheap.
    const uint32_t n = std::min(kStretch, length - at);
    text.getCharacters(units, pf::Range{at, n});
    for (uint32_t k = 0; k < n; k++)
      if ((units[k] == kLWNoteCharacter || units[k] == kLWTableCharacter) && referencesNote(text, at + k, units[k], note))
        return at + k;
  }
  return std::nullopt;
}

// The string is allocated once and never freed, so references to it stay valid even while static
// objects are being destroyed at exit.
const pf::String& eotString() {
  static const pf::String* s = new pf::String(u"\u0003");
  return *s;
}

}  // namespace

void LWString::setString(const pf::AttributedString& s) { text_->setAttributedString(s); }

// Keeps the last character, which is the end-of-text character, and deletes what stands before it.
// The test for two or more also keeps length() - 1 from wrapping on an empty text.
void LWString::clearString() {
  if (length() >= 2) text_->deleteCharacters(pf::Range{0, length() - 1});
}

// A note's contents live outside the main text, so no character changes here; the damage is put on
// the one character that refers to the note. When no reference is found, an empty range at 0 is
// reported instead. The offset found is remembered as the hint for the next call.
void LWString::noteChanged(pf::Object* note) {
  statisticsValid_ = false;
  const Modification modification(*this);
  // The layout sets the note again where its reference stands (a change elsewhere would keep that page as it was).
  const std::optional<uint32_t> reference =
      note && text_ ? noteReferenceOffset(*text_, *note, noteReferenceHint_) : std::nullopt;
  if (reference) noteReferenceHint_ = *reference;
  demage_->changeInRange(reference ? pf::Range{*reference, 1} : pf::Range{0, 0});
}

// The dictionary is made on the first cookie, so cookieForKey has to answer null while there is
// none.
void LWString::setCookie(const pf::String& key, pf::Ref<pf::Object> cookie) {
  if (!cookies_) cookies_ = pf::make<pf::MutableDictionary>();
  cookies_->setObject(std::move(cookie), key);
}

pf::Object* LWString::cookieForKey(const pf::String& key) const {
  return cookies_ ? cookies_->objectForKey(key) : nullptr;
}

// Builds the new attributes from two dictionaries: eot, what the end-of-text character has now,
// and prev, what the character before it has. Each group of attributes is removed from the side
// that must not supply it, then prev is laid over eot. With a single character there is nothing to
// follow, so work is done only when sectionTagFlag asks for the tag to go.
void LWString::synchronizeEOT(bool sectionTagFlag, bool forceDemage) {
  const uint32_t n = length();
  if (n == 0 || (!sectionTagFlag && n < 2)) return;
  pf::Ref<pf::Dictionary> current = text_->attributesAtIndex(n - 1);
  pf::Ref<pf::MutableDictionary> eot = current->mutableCopy();
  pf::Ref<pf::MutableDictionary> prev;
  char16_t c = 0;
  if (n < 2) {
    // With no character before it, the end-of-text character serves as its own model, less the
    // section tag, so the merge below cannot bring the tag back.
    prev = eot->mutableCopy();
    prev->removeObjectForKey(kSectionTagKey);
  } else {
    c = characterAtIndex(n - 2);
    prev = text_->attributesAtIndex(n - 2)->mutableCopy();
  }
  // Inline attributes tie an object such as a note or table to its own character; copied along,
  // they would make the end-of-text character claim the same object.
  removeInlineAttributes(*prev);
  if (!isParagraphBreak(c)) {
    // The end-of-text character belongs to the last paragraph.
    removeParagraphAttributes(*eot);
    // Taking these groups out of eot, and not just overwriting them, also drops keys that prev
    // lacks.
    removeListAttributes(*eot);
    removeSectionAttributes(*eot);
    removePageAttributes(*eot);
  } else {
    // It stands alone in an empty last paragraph and keeps its own paragraph.
    removeParagraphAttributes(*prev);
    // When both sides have a list level, the empty paragraph keeps its own level and takes the
    // other list attributes from prev. With level 2 before and level 0 on the end-of-text
    // character, the result is level 0 in the list of the paragraph before. If either side has no
    // level, the end-of-text character keeps its list attributes untouched.
    if (prev->containsKey(kListLevelKey) && eot->containsKey(kListLevelKey)) {
      prev->removeObjectForKey(kListLevelKey);
      removeAllListAttributesExceptLevel(*eot);
    } else {
      removeListAttributes(*prev);
    }
    // After a section break the end-of-text character opens a section of its own and keeps its
    // section attributes, but not a tag equal to the one before, since that would repeat the
    // previous section's. After 0xF502 the page range goes on, so page attributes still come from
    // prev; after 0x0003 or 0xF501 it keeps its own.
    if (isSectionBreak(c)) {
      if (!sectionTagFlag) {
        pf::Object* a = eot->objectForKey(kSectionTagKey);
        pf::Object* b = prev->objectForKey(kSectionTagKey);
        if (a && b && a->isEqual(b)) eot->removeObjectForKey(kSectionTagKey);
      }
      removeSectionAttributes(*prev);
      if (isPageStyleBreak(c)) removePageAttributes(*prev);
      else removePageAttributes(*eot);
    } else {
      // A plain paragraph break ends neither section nor page range, so both groups come from
      // prev.
      removeSectionAttributes(*eot);
      removePageAttributes(*eot);
    }
  }
  // Character attributes come from prev in every case, so typing at the end goes on in the same
  // look.
  removeCharacterAttributes(*eot);
  if (sectionTagFlag) eot->removeObjectForKey(kSectionTagKey);
  // Entries of prev win over those left in eot, which is why every group eot should keep had to be
  // removed from prev first.
  eot->addEntriesFromDictionary(*prev);
  // Typing leaves the end-of-text character as it was most of the time: nothing to replace then.
  if (!forceDemage && eot->isEqual(current.get())) return;
  replaceEOTString(*pf::make<pf::AttributedString>(eotString(), pf::Ref<pf::Dictionary>(eot)), forceDemage);
}

// Replaces the whole set of character attributes, so a key missing from characterAttributes is
// dropped and not kept; paragraph, list, section and page attributes stay. In a text of two or
// more characters the result lasts only until the next synchronizeEOT, which takes the character
// attributes from the character before.
void LWString::applyCharacterAttributesOnEOT(const pf::Dictionary& characterAttributes) {
  if (length() == 0) return;
  pf::Ref<pf::MutableDictionary> eot = text_->attributesAtIndex(length() - 1)->mutableCopy();
  removeCharacterAttributes(*eot);
  eot->addEntriesFromDictionary(characterAttributes);
  const Modification modification(*this);
  replaceEOTString(*pf::make<pf::AttributedString>(eotString(), pf::Ref<pf::Dictionary>(eot)), true);
}

// A null value and a pf::Null both mean removal. A range reaching past the end is ignored as a
// whole, not clipped, while one ending on the end-of-text character is shortened by one: in a text
// of 10 ending so, {7, 3} becomes {7, 2} and {9, 1} does nothing.
void LWString::applyAttributeShallow(const pf::String& key, const pf::Ref<pf::Object>& value, pf::Range range) {
  if (range.length == 0 || range.max() > length()) return;
  // The end-of-text character keeps the attributes its synchronisation gives it.
  if (range.max() == length() && characterAtIndex(range.max() - 1) == kEOT && --range.length == 0) return;
  // Undone and damaged as the range's characters taken out and put back with the attribute changed, but only the
  // attribute runs are touched: the cost follows the runs in the range, not its length.
  pf::Ref<pf::Object> v = value && !dynamic_cast<const pf::Null*>(value.get()) ? value : nullptr;
  const Modification modification(*this);
  // The old runs are detached before the single new span is attached over the same range, so no
  // earlier value survives beside the new one.
  detachAttributeInRange(key, range);
  attachAttributeSpans(key, range, {AttributeSpan{range, std::move(v)}});
}

// Compares the characters on either side of the join at p and, for each kind of unit that no break
// ends there, carries the attributes before p forward to the unit's end. Changes are gathered in
// one copy of the text from p and written back once, so a join that needs no repair edits nothing.
void LWString::patchRangingAttributesStartingFrom(uint32_t p) {
  const uint32_t n = length();
  // There must be a character before p, and p must stand before the last character: with n = 10, p
  // may be 1 to 8. The sum is widened so that the largest offset cannot wrap to 0.
  if (p == 0 || uint64_t(p) + 1 >= n) return;
  const char16_t c = characterAtIndex(p - 1);
  pf::Ref<pf::Dictionary> a = text_->attributesAtIndex(p - 1);
  pf::Ref<pf::Dictionary> b = text_->attributesAtIndex(p);
  // One dictionary on both sides differs in nothing; only a break before p can still ask for a repair.
  if (a.get() == b.get() && c != 0xF501 && c != 0xF502) return;

  pf::Ref<pf::MutableAttributedString> copy;
  uint32_t m = 0;
  // The end of the unit that starts before p, never taking the end-of-text character.
  auto unitEnd = [n](uint32_t e) { return e >= n ? n - 1 : e; };
  // The first repair that needs the copy fixes its length m, and later ones are clipped to it.
  // Units are therefore handled from the widest to the narrowest: with p = 10 and a page range
  // ending at 50, m is 40, and a paragraph ending at 30 then touches the first 20.
  auto ensureCopy = [&](uint32_t end) -> uint32_t {
    if (!copy) {
      m = end > p ? end - p : 0;
      copy = text_->attributedSubstring(pf::Range{p, m})->mutableCopy();
    }
    uint32_t len = end > p ? end - p : 0;
    return len < m ? len : m;
  };

  // Page range.
  if (c == 0xF501) {
    // Floating elements are compared by identity: the same object on both sides of a page break
    // means the new page range merely inherited it, while a different object is its own and stays.
    pf::Object* fa = a->objectForKey(kFloatingElementsKey);
    if (fa && b->objectForKey(kFloatingElementsKey) == fa) {
      uint32_t len = ensureCopy(unitEnd(findPageRangeEnd(*text_, p)));
      if (len) copy->removeAttribute(kFloatingElementsKey, pf::Range{0, len});
    }
  } else {
    pf::Ref<pf::Dictionary> pa = dictionaryByExtractingPageRangingAttributes(*a);
    if (!pa->isEqual(dictionaryByExtractingPageRangingAttributes(*b).get())) {
      uint32_t len = ensureCopy(unitEnd(findPageRangeEnd(*text_, p)));
      if (len) matchPageRangingAttributesWithDict(*copy, pa, pf::Range{0, len});
    }
  }
  // Section.
  if (isSectionBreak(c)) {
    // Tags are compared by value, unlike the floating elements, so an equal tag in a separate
    // object also counts as a repeat.
    pf::Object* tb = b->objectForKey(kSectionTagKey);
    pf::Object* ta = a->objectForKey(kSectionTagKey);
    if (tb && ta && tb->isEqual(ta)) {
      uint32_t len = ensureCopy(unitEnd(findSectionEnd(*text_, p)));
      if (len) copy->removeAttribute(kSectionTagKey, pf::Range{0, len});
    }
  } else {
    pf::Ref<pf::Dictionary> sa = dictionaryByExtractingSectionRangingAttributes(*a);
    if (!sa->isEqual(dictionaryByExtractingSectionRangingAttributes(*b).get())) {
      uint32_t len = ensureCopy(unitEnd(findSectionEnd(*text_, p)));
      if (len) matchSectionRangingAttributesWithDict(*copy, sa, pf::Range{0, len});
    }
  }
  // Paragraph.
  if (!isParagraphBreak(c)) {
    pf::Ref<pf::Dictionary> ra = dictionaryByExtractingParagraphRangingAttributes(*a);
    if (!ra->isEqual(dictionaryByExtractingParagraphRangingAttributes(*b).get())) {
      uint32_t len = ensureCopy(unitEnd(findParagraphEnd(*text_, p)));
      if (len) matchParagraphRangingAttributesWithDict(*copy, ra, pf::Range{0, len});
    }
  }
  if (!copy || m == 0) return;
  const Modification modification(*this);
  // Exactly m characters go out and come back, so offsets after the repaired stretch do not move.
  removeCharactersInRange(pf::Range{p, m}, false, false);
  insertAttributedCharacters(*copy, p, false, false);
  demageRange(pf::Range{p, m});
}

namespace {

// Answers null past the end of the text, so callers may probe a neighbour without checking first.
// The pointer is borrowed from the text; a caller that goes on to edit must hold a Ref.
LWCharacterInsertionDeletion* recordAt(const pf::AttributedString& text, const pf::String& key, uint32_t index) {
  if (index >= text.length()) return nullptr;
  return dynamic_cast<LWCharacterInsertionDeletion*>(text.borrowedAttributeAtIndex(key, index));
}

// Two records without an author count as the same author; one with and one without do not.
bool sameAuthor(const LWCharacterInsertionDeletion* a, const LWCharacterInsertionDeletion* b) {
  const pf::Object* x = a->author();
  const pf::Object* y = b->author();
  return x == y || (x && y && x->isEqual(y));
}

// The contents of a hidden record with `next` laid over the character after them (when there is one).
pf::Ref<pf::MutableAttributedString> contentsOf(const LWCharacterInsertionDeletion* r) {
  return r->contents() ? r->contents()->mutableCopy() : pf::make<pf::MutableAttributedString>();
}

// Only the one character at the seam is given the attributes; fixRangingAttributesInRange, run
// afterwards, spreads them over the rest of its unit. Nothing happens when no text follows the
// seam.
void addNextRangingAttributes(pf::MutableAttributedString& text, uint32_t at, const pf::Dictionary* next) {
  if (next && at < text.length())
    text.addAttributes(pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(next)), pf::Range{at, 1});
}

}  // namespace

// Looks at the records at both ends of the range and at the characters just outside it. Visible
// runs are merged by giving them one shared record, which leaves the range as it was; hidden ones
// are merged by joining their contents into a single packed character, which shortens the text and
// moves the range.
pf::Range LWString::patchCharacterInsertionDeletionAroundRange(pf::Range r, const pf::String& key) {
  if (key != kCharacterDeletionKey && key != kCharacterInsertionKey) return r;
  const bool deletion = key == kCharacterDeletionKey;
  const uint32_t a = r.location, n = r.length;
  pf::Ref<LWCharacterInsertionDeletion> first(recordAt(*text_, key, a));
  pf::Ref<LWCharacterInsertionDeletion> last(n > 0 ? recordAt(*text_, key, a + n - 1) : nullptr);
  pf::Ref<LWCharacterInsertionDeletion> before, after;
  if (first && a > 0) {
    LWCharacterInsertionDeletion* x = recordAt(*text_, key, a - 1);
    // An equal record needs no merging and another author's must stay separate. For deletions, a
    // replace record on either side also prevents the merge.
    if (x && !x->isEqual(first.get()) && sameAuthor(x, first.get()) &&
        !(deletion && (first->isReplace() || x->isReplace())))
      before = pf::Ref<LWCharacterInsertionDeletion>(x);
  }
  // The neighbour after the range must not be the end-of-text character: with length 10 and a
  // range ending at 9, there is no neighbour to merge.
  if (last && uint64_t(a) + n + 1 < length()) {
    LWCharacterInsertionDeletion* x = recordAt(*text_, key, a + n);
    if (x && !x->isEqual(last.get()) && sameAuthor(x, last.get()) &&
        !(deletion && (last->isReplace() || x->isReplace())))
      after = pf::Ref<LWCharacterInsertionDeletion>(x);
  }
  if (!before && !after) return r;

  const LWCharacterInsertionDeletion* merging = before ? before.get() : after.get();
  if (!merging->isHidden()) {
    const Modification modification(*this);
    if (before) {
      // Next to a replace record the range takes the neighbour's record; otherwise the neighbour's
      // run takes the range's. Only insertions get here with a replace record, as deletions were
      // turned away above.
      if (before->isReplace()) {
        applyAttributeShallow(key, before, r);
      } else {
        pf::Range run;
        // The search is limited to the text before a, so the run ends at a: with a = 10 and a run
        // starting at 6, {6, 4} takes the record.
        text_->attributeAtIndexLongestEffectiveRange(key, a - 1, &run, pf::Range{0, a});
        applyAttributeShallow(key, first, pf::Range{run.location, a - run.location});
      }
    }
    if (after) {
      pf::Range run;
      uint32_t from = a + n;
      text_->attributeAtIndexLongestEffectiveRange(key, from, &run, pf::Range{from, length() - from});
      applyAttributeShallow(key, last, pf::Range{from, run.max() - from});
    }
    return r;
  }

  // Hidden (packed) deletions: merge the packed characters into one.
  auto packed = [&](uint32_t at, const pf::AttributedString& contents, const pf::Dictionary* next) {
    // The attributes are read from the character at the given offset, so the replacement has to be
    // built before that character is removed.
    pf::Ref<pf::MutableDictionary> d = text_->attributesAtIndex(at)->mutableCopy();
    d->setObject(first->copyBySettingContents(&contents, next), key);
    return pf::make<pf::AttributedString>(pf::String(u"\uF40E"), pf::Ref<pf::Dictionary>(d));
  };
  const Modification modification(*this);
  pf::Range result = r;
  if (before && after && first.get() == last.get()) {
    pf::Ref<pf::MutableAttributedString> m = contentsOf(before.get());
    // The lengths taken between the appends mark the seams: contents of 3, 2 and 4 characters give
    // seams at 3 and 5. The stored attributes can be laid there only once the following contents
    // are in place, and before the ranging attributes are fixed.
    uint32_t afterBefore = m->length();
    pf::Ref<pf::MutableAttributedString> mid = contentsOf(first.get());
    m->appendAttributedString(*mid);
    uint32_t afterFirst = m->length();
    m->appendAttributedString(*contentsOf(after.get()));
    addNextRangingAttributes(*m, afterBefore, before->nextRangingAttributes());
    addNextRangingAttributes(*m, afterFirst, first->nextRangingAttributes());
    fixRangingAttributesInRange(*m, pf::Range{0, m->length()}, hasPageAndSection_);
    // The contents of after now come last, so its next ranging attributes are the ones the merged
    // record must carry.
    pf::Ref<pf::AttributedString> ch = packed(a - 1, *m, after->nextRangingAttributes());
    removeCharactersInRange(pf::Range{a - 1, n + 2}, true, false);
    insertAttributedCharacters(*ch, a - 1, true, false);
    result = pf::Range{a - 1, 1};
  } else {
    uint32_t start = a;
    if (before) {
      pf::Ref<pf::MutableAttributedString> m = contentsOf(before.get());
      uint32_t afterBefore = m->length();
      m->appendAttributedString(*contentsOf(first.get()));
      addNextRangingAttributes(*m, afterBefore, before->nextRangingAttributes());
      fixRangingAttributesInRange(*m, pf::Range{0, m->length()}, hasPageAndSection_);
      pf::Ref<pf::AttributedString> ch = packed(a - 1, *m, first->nextRangingAttributes());
      removeCharactersInRange(pf::Range{a - 1, 2}, true, false);
      insertAttributedCharacters(*ch, a - 1, true, false);
      // Two characters became one, so the range now starts one earlier and the offsets below count
      // from start.
      start = a - 1;
    }
    if (after) {
      // The record at the end of the range may be the one just merged above.
      pf::Ref<LWCharacterInsertionDeletion> tail(recordAt(*text_, key, start + n - 1));
      if (!tail) tail = last;
      pf::Ref<pf::MutableAttributedString> m = contentsOf(tail.get());
      uint32_t afterLast = m->length();
      m->appendAttributedString(*contentsOf(after.get()));
      addNextRangingAttributes(*m, afterLast, tail->nextRangingAttributes());
      fixRangingAttributesInRange(*m, pf::Range{0, m->length()}, hasPageAndSection_);
      // With a = 5 and n = 3, merging the character at 4 with the one at 5 makes start 4; the
      // range's last character is then at 6 and the neighbour at 7. The result is {4, 3}, the same
      // length as before.
      uint32_t p = start + n - 1;
      pf::Ref<pf::AttributedString> ch = packed(p, *m, after->nextRangingAttributes());
      removeCharactersInRange(pf::Range{p, 2}, true, false);
      insertAttributedCharacters(*ch, p, true, false);
    }
    result = pf::Range{start, n};
  }
  return result;
}

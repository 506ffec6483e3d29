#include "editing/LWStringRepairs.h"

#include "editing/LWString.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/trackchanges/LWHiddenChanges.h"
#include "model/trackchanges/LWTrackChangesRecords.h"

namespace {

using Extractor = pf::Ref<pf::Dictionary> (*)(const pf::Dictionary&);
using Matcher = void (*)(pf::MutableAttributedString&, const pf::Ref<pf::Dictionary>&, pf::Range);
using Ender = uint32_t (*)(const pf::AttributedString&, uint32_t);

uint32_t paragraphEnd(const pf::AttributedString& t, uint32_t o) { return findParagraphEnd(t, o); }

void uniformUnits(pf::MutableAttributedString& text, pf::Range range, Ender ender, Extractor extract, Matcher match) {
  const uint32_t end = range.max();
  uint32_t start = range.location;
  while (start < end) {
    uint32_t unitEnd = ender(text, start);
    if (unitEnd <= start) unitEnd = start + 1;
    const uint32_t stop = unitEnd < end ? unitEnd : end;
    pf::Range run;
    auto first = text.attributesAtIndex(start, &run);
    if (run.max() < stop) match(text, extract(*first), pf::Range{start, stop - start});
    start = unitEnd;
  }
}

}  // namespace

void fixRangingAttributesInRange(pf::MutableAttributedString& text, pf::Range range, bool doPagesAndSections) {
  if (range.max() > text.length()) range.length = text.length() - range.location;
  if (doPagesAndSections) {
    uniformUnits(text, range, &findPageRangeEnd, &dictionaryByExtractingPageRangingAttributes,
                 &matchPageRangingAttributesWithDict);
    uniformUnits(text, range, &findSectionEnd, &dictionaryByExtractingSectionRangingAttributes,
                 &matchSectionRangingAttributesWithDict);
  }
  uniformUnits(text, range, &paragraphEnd, &dictionaryByExtractingParagraphRangingAttributes,
               &matchParagraphRangingAttributesWithDict);
}

void matchRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Dictionary& attributes) {
  if (text.length() == 0) return;
  const pf::Range all{0, text.length()};
  matchParagraphRangingAttributesWithDict(text, dictionaryByExtractingParagraphRangingAttributes(attributes), all);
  matchSectionRangingAttributesWithDict(text, dictionaryByExtractingSectionRangingAttributes(attributes), all);
  matchPageRangingAttributesWithDict(text, dictionaryByExtractingPageRangingAttributes(attributes), all);
}

void LWStringPatchRangingAttributesStartingFrom(LWString& string, uint32_t p) {
  pf::MutableAttributedString& text = *string.skankyGetMutableAttributedString();
  const uint32_t n = text.length();
  if (p == 0 || p + 1 >= n) return;
  const char16_t c = text.characterAtIndex(p - 1);
  auto a = text.attributesAtIndex(p - 1);
  auto b = text.attributesAtIndex(p);
  pf::Ref<pf::MutableAttributedString> copy;
  uint32_t m = 0;
  auto unitEnd = [&](uint32_t e) { return e >= n ? n - 1 : e; };
  auto ensureCopy = [&](uint32_t end) {
    if (!copy) {
      m = end - p;
      copy = text.attributedSubstring(pf::Range{p, m})->mutableCopy();
    }
  };
  auto inCopy = [&](uint32_t end) {
    uint32_t len = end - p;
    return pf::Range{0, len < m ? len : m};
  };
  if (c == kLWPageStyleBreakCharacter) {
    pf::Object* fa = a->objectForKey(kFloatingElementsKey);
    if (fa && fa == b->objectForKey(kFloatingElementsKey)) {
      uint32_t e = unitEnd(findPageRangeEnd(text, p));
      ensureCopy(e);
      copy->removeAttribute(kFloatingElementsKey, inCopy(e));
    }
  } else {
    auto pa = dictionaryByExtractingPageRangingAttributes(*a);
    if (!pa->isEqual(dictionaryByExtractingPageRangingAttributes(*b).get())) {
      uint32_t e = unitEnd(findPageRangeEnd(text, p));
      ensureCopy(e);
      matchPageRangingAttributesWithDict(*copy, pa, inCopy(e));
    }
  }
  if (LWUDB_IsSectionBreak(c)) {
    pf::Object* tag = b->objectForKey(kSectionTagKey);
    if (tag && tag->isEqual(a->objectForKey(kSectionTagKey))) {
      uint32_t e = unitEnd(findSectionEnd(text, p));
      ensureCopy(e);
      copy->removeAttribute(kSectionTagKey, inCopy(e));
    }
  } else {
    auto sa = dictionaryByExtractingSectionRangingAttributes(*a);
    if (!sa->isEqual(dictionaryByExtractingSectionRangingAttributes(*b).get())) {
      uint32_t e = unitEnd(findSectionEnd(text, p));
      ensureCopy(e);
      matchSectionRangingAttributesWithDict(*copy, sa, inCopy(e));
    }
  }
  if (!LWUDBCharacterIsParagraphBreak(c)) {
    auto ra = dictionaryByExtractingParagraphRangingAttributes(*a);
    if (!ra->isEqual(dictionaryByExtractingParagraphRangingAttributes(*b).get())) {
      uint32_t e = unitEnd(findParagraphEnd(text, p));
      ensureCopy(e);
      matchParagraphRangingAttributesWithDict(*copy, ra, inCopy(e));
    }
  }
  if (!copy || m == 0) return;
  string.startModification();
  string.removeCharactersInRange(pf::Range{p, m}, false, false);
  string.insertAttributedCharacters(*copy, p, false, false);
  string.demageRange(pf::Range{p, m});
  string.endModification();
}

namespace {

LWCharacterInsertionDeletion* recordAt(const pf::AttributedString& text, const pf::String& key, uint32_t offset) {
  if (offset >= text.length()) return nullptr;
  return text.attributesAtIndex(offset)->objectForKeyOfClass<LWCharacterInsertionDeletion>(key);
}

bool sameAuthor(const LWCharacterInsertionDeletion* a, const LWCharacterInsertionDeletion* b) {
  return a->author() && b->author() && a->author()->isEqual(b->author());
}

// The merged contents of two packed records: a's contents, then b's, with a's following ranging attributes on the
// character right after a's contents.
pf::Ref<pf::MutableAttributedString> mergedContents(const pf::AttributedString* a, const pf::Dictionary* aNext,
                                                    const pf::AttributedString* b, bool pagesAndSections) {
  auto m = pf::make<pf::MutableAttributedString>();
  if (a) m->appendAttributedString(*a);
  const uint32_t split = m->length();
  if (b) m->appendAttributedString(*b);
  if (aNext && split < m->length())
    m->addAttributes(pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(aNext)), pf::Range{split, 1});
  if (m->length()) fixRangingAttributesInRange(*m, pf::Range{0, m->length()}, pagesAndSections);
  return m;
}

pf::Ref<pf::AttributedString> packedCharacter(const pf::Dictionary& attributes, const pf::String& key,
                                              pf::Ref<LWCharacterInsertionDeletion> record) {
  auto d = attributes.mutableCopy();
  d->setObject(record, key);
  return pf::make<pf::AttributedString>(pf::String::withCharacter(kLWPackedChangeCharacter), d);
}

}  // namespace

pf::Range LWStringPatchCharacterInsertionDeletionAroundRange(LWString& string, pf::Range r, const pf::String& key) {
  if (key != kCharacterDeletionKey && key != kCharacterInsertionKey) return r;
  const bool deletion = key == kCharacterDeletionKey;
  pf::MutableAttributedString& text = *string.skankyGetMutableAttributedString();
  uint32_t a = r.location;
  const uint32_t n = r.length;
  pf::Ref<LWCharacterInsertionDeletion> first(recordAt(text, key, a));
  pf::Ref<LWCharacterInsertionDeletion> last(n ? recordAt(text, key, a + n - 1) : nullptr);
  pf::Ref<LWCharacterInsertionDeletion> before, after;
  if (first && a > 0) {
    before = pf::Ref<LWCharacterInsertionDeletion>(recordAt(text, key, a - 1));
    if (before && (before->isEqual(first.get()) || !sameAuthor(before.get(), first.get()) ||
                   (deletion && (first->isReplace() || before->isReplace()))))
      before = nullptr;
  }
  if (last && a + n + 1 < text.length()) {
    after = pf::Ref<LWCharacterInsertionDeletion>(recordAt(text, key, a + n));
    if (after && (after->isEqual(last.get()) || !sameAuthor(after.get(), last.get()) ||
                  (deletion && (last->isReplace() || after->isReplace()))))
      after = nullptr;
  }
  if (!before && !after) return r;
  const bool hidden = (before ? before : after)->isHidden();
  if (!hidden) {
    if (before) {
      if (before->isReplace()) {
        LWStringApplyAttributeShallow(string, key, before, r);
        if (last.get() == first.get()) last = before;
        first = before;
      } else {
        pf::Range run;
        text.attributeAtIndexLongestEffectiveRange(key, a - 1, &run, pf::Range{0, a});
        LWStringApplyAttributeShallow(string, key, first, run);
      }
    }
    if (after) {
      pf::Range run;
      text.attributeAtIndexLongestEffectiveRange(key, a + n, &run, pf::Range{a + n, text.length() - a - n});
      LWStringApplyAttributeShallow(string, key, last, run);
    }
    return r;
  }
  if (!first->isHidden()) return r;
  const bool pagesAndSections = string.hasPageAndSection();
  if (before && after && first.get() == last.get()) {
    auto m = mergedContents(before->contents(), before->nextRangingAttributes(), first->contents(), pagesAndSections);
    auto all = mergedContents(m.get(), first->nextRangingAttributes(), after->contents(), pagesAndSections);
    auto packed = packedCharacter(*text.attributesAtIndex(a - 1), key,
                                  first->copyBySettingContents(all.get(), after->nextRangingAttributes()));
    string.removeCharactersInRange(pf::Range{a - 1, n + 2}, true, false);
    string.insertAttributedCharacters(*packed, a - 1, true, false);
    return pf::Range{a - 1, 1};
  }
  if (before) {
    auto m = mergedContents(before->contents(), before->nextRangingAttributes(), first->contents(), pagesAndSections);
    auto merged = first->copyBySettingContents(m.get(), first->nextRangingAttributes());
    auto packed = packedCharacter(*text.attributesAtIndex(a - 1), key, merged);
    string.removeCharactersInRange(pf::Range{a - 1, 2}, true, false);
    string.insertAttributedCharacters(*packed, a - 1, true, false);
    a -= 1;
    if (n == 1) last = merged;
    first = merged;
  }
  if (after) {
    auto m = mergedContents(last->contents(), last->nextRangingAttributes(), after->contents(), pagesAndSections);
    const uint32_t p = a + n - 1;
    auto packed = packedCharacter(*text.attributesAtIndex(p), key,
                                  first->copyBySettingContents(m.get(), after->nextRangingAttributes()));
    string.removeCharactersInRange(pf::Range{p, 2}, true, false);
    string.insertAttributedCharacters(*packed, p, true, false);
  }
  return pf::Range{a, n};
}

void LWStringApplyAttributeShallow(LWString& string, const pf::String& key, const pf::Ref<pf::Object>& value,
                                   pf::Range range) {
  if (range.length == 0) return;
  auto copy = string.skankyGetMutableAttributedString()->attributedSubstring(range)->mutableCopy();
  const pf::Range all{0, copy->length()};
  if (value) copy->addAttribute(key, value, all);
  else copy->removeAttribute(key, all);
  string.startModification();
  string.removeCharactersInRange(range, true, false);
  string.insertAttributedCharacters(*copy, range.location, true, false);
  string.endModification();
}

void LWStringSynchronizeEOT(LWString& string, bool f, bool forceDemage) {
  pf::MutableAttributedString& text = *string.skankyGetMutableAttributedString();
  const uint32_t n = text.length();
  if ((!f && n < 2) || n == 0) return;
  auto old = text.attributesAtIndex(n - 1);
  auto eot = old->mutableCopy();
  pf::Ref<pf::MutableDictionary> prev;
  char16_t c = 0;
  if (n < 2) {
    prev = eot->mutableCopy();
    prev->removeObjectForKey(kSectionTagKey);
  } else {
    c = text.characterAtIndex(n - 2);
    prev = text.attributesAtIndex(n - 2)->mutableCopy();
  }
  removeInlineAttributes(*prev);
  if (n >= 2 && !LWUDBCharacterIsParagraphBreak(c)) {
    removeParagraphAttributes(*eot);
    removeListAttributes(*eot);
    eot->removeObjectForKey(kListLevelKey);
    removeSectionAttributes(*eot);
    removePageAttributes(*eot);
  } else {
    removeParagraphAttributes(*prev);
    if (prev->objectForKey(kListLevelKey) && eot->objectForKey(kListLevelKey)) {
      prev->removeObjectForKey(kListLevelKey);
      removeAllListAttributesExceptLevel(*eot);
    } else {
      removeListAttributes(*prev);
      prev->removeObjectForKey(kListLevelKey);
    }
    if (n < 2 || LWUDB_IsSectionBreak(c)) {
      pf::Object* tag = eot->objectForKey(kSectionTagKey);
      if (!f && tag && tag->isEqual(prev->objectForKey(kSectionTagKey))) eot->removeObjectForKey(kSectionTagKey);
      removeSectionAttributes(*prev);
      if (n < 2 || LWUDB_IsPageStyleBreak(c)) removePageAttributes(*prev);
      else removePageAttributes(*eot);
    } else {
      removeSectionAttributes(*eot);
      removePageAttributes(*eot);
    }
  }
  if (f) eot->removeObjectForKey(kSectionTagKey);
  eot->addEntriesFromDictionary(*prev);
  if (!forceDemage && eot->isEqual(old.get())) return;
  auto s = pf::make<pf::AttributedString>(pf::String(u"\u0003"), eot);
  string.replaceEOTString(*s, true);
}

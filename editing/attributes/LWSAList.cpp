/*
 * Reads and edits the list attributes of an attributed string, where a character counts as part of
 * a list when it carries kListLevelKey. The queries combine the list style, the override and the
 * start number found at one offset. Level steps go paragraph by paragraph, while the four setters
 * share one bottleneck that goes from list to list. Both loops read the attributes at the start of
 * a piece, ask a track-changes function, and write only when it returns true. Neither loop inserts
 * or deletes characters itself, so the piece bounds it computed still fit when it writes.
 */
#include "editing/attributes/LWSAList.h"

#include "editing/trackchanges/LWSATrackChanges.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWEnum.h"
#include "model/values/LWFloat.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Values.h"

// A null value fails each dynamic_cast and so gives the fallback, which lets callers pass a
// looked-up attribute without testing it first.
double LWAttributeNumericValue(const pf::Object* value, double fallback) {
  if (auto* n = dynamic_cast<const pf::Number*>(value)) return n->doubleValue();
  if (auto* f = dynamic_cast<const LWFloat*>(value)) return f->floatValue();
  if (auto* e = dynamic_cast<const LWEnum*>(value)) return e->value();
  return fallback;
}

namespace {

// The length test has to come first: an offset at or past the end counts as outside any list and
// is not looked up.
bool inList(const pf::AttributedString& text, uint32_t offset) {
  return offset < text.length() && text.attributeAtIndex(kListLevelKey, offset);
}

pf::Range paragraphBounds(const pf::AttributedString& text, pf::Range range) {
  uint32_t start = range.location;
  while (start > 0 && !LWUDBCharacterIsParagraphBreak(text.characterAtIndex(start - 1))) --start;
  // max() is one past the range, so the search for the paragraph end begins at the last covered
  // character. A range {4, 6} searches from 9, not 10, and does not pull in a paragraph that
  // starts at 10. An empty range uses its own location.
  uint32_t last = range.length ? range.max() - 1 : range.location;
  uint32_t end = findParagraphEnd(text, last);
  // The end-of-text character is not part of the last paragraph's range.
  if (end == text.length() && end > start && text.characterAtIndex(end - 1) == 0x0003) --end;
  // Keeps the unsigned length from wrapping should the end lie before the start.
  if (end < start) end = start;
  return pf::Range{start, end - start};
}

}  // namespace

// Each edge is handled alone: inside a list it grows outward to the list's end, outside it shrinks
// inward to the nearest list. With a list at 10 to 30, range {5, 10} moves its start from 5 to 10
// and its end from 15 to 30. An empty range inside a list grows both ways. With no list to be
// found the result is {NotFound, 0}.
pf::Range extendRangeToListBounds(const pf::AttributedString& text, pf::Range range) {
  const uint32_t n = text.length();
  uint32_t start = range.location;
  const uint32_t e = range.max();
  if (inList(text, start)) {
    while (start > 0 && inList(text, start - 1)) {
      pf::Range run;
      // The lookup also reports the run of equal level values, so the walk jumps run by run; a
      // list with several levels takes several steps.
      text.attributeAtIndex(kListLevelKey, start - 1, &run);
      start = run.location;
    }
  } else {
    while (start < e && !inList(text, start)) {
      pf::Range run;
      text.attributeAtIndex(kListLevelKey, start, &run);
      start = run.max();
    }
  }
  uint32_t end = e;
  if (inList(text, e)) {
    while (end < n && inList(text, end)) {
      pf::Range run;
      text.attributeAtIndex(kListLevelKey, end, &run);
      end = run.max();
    }
  } else {
    while (end > range.location && end > 0 && !inList(text, end - 1)) {
      pf::Range run;
      text.attributeAtIndex(kListLevelKey, end - 1, &run);
      // A run outside lists can begin before the range, so the step back stops at range.location,
      // which also ends the loop.
      end = run.location > range.location ? run.location : range.location;
    }
  }
  // Without a list the edges cross: for {5, 5} the start moves to 10 or beyond while the end falls
  // back to 5.
  if (start >= end) return pf::Range{pf::NotFound, 0};
  return paragraphBounds(text, pf::Range{start, end - start});
}

pf::Ref<LWListLevelAttributes> listLevelAttributesAt(const pf::AttributedString& text, uint32_t offset, bool* isRTL,
                                                     int32_t* startAtIndex) {
  // Both outputs are filled before the level is checked, so a caller gets a start number of 1 and
  // the paragraph's direction even when the result is null.
  if (startAtIndex) *startAtIndex = 1;
  auto attributes = text.attributesAtIndex(offset);
  if (isRTL) {
    auto* direction = attributes->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey);
    *isRTL = direction && direction->isRTL();
  }
  auto* level = attributes->objectForKeyOfClass<LWListLevel>(kListLevelKey);
  if (!level) return nullptr;
  const int32_t n = level->value();
  // Start numbers are stored under a separate key for each level, so only the one of the level
  // found here counts. A value that holds no number reads as 1.
  if (pf::Object* start = attributes->objectForKey(LWListStartAtKey(n)); start && startAtIndex)
    *startAtIndex = int32_t(LWAttributeNumericValue(start, 1));
  auto* style = attributes->objectForKeyOfClass<LWListStyle>(kListStyleKey);
  // The override is tried before the test for a missing style, so a level with an override
  // resolves even when the style passed along is null.
  if (auto* override = attributes->objectForKeyOfClass<LWListLevelAttributesOverride>(LWListLevelOverrideKey(n)))
    return override->resolveListLevelAttributesWithStyle(style, n);
  if (!style) return nullptr;
  return pf::Ref<LWListLevelAttributes>(style->listLevelAttributesForLevel(n));
}

LWListLevel* listLevelAt(const pf::AttributedString& text, uint32_t offset) {
  return pf::cast<LWListLevel>(text.borrowedAttributeAtIndex(kListLevelKey, offset));
}

// Gives nine entries, level 1 at index 0 through level 9 at index 8, each taken from the override
// if there is one and else from the style. Null without a list style; a list level at the offset
// is not required.
pf::Ref<pf::Array> resolvedListAttributesAt(const pf::AttributedString& text, uint32_t offset) {
  auto attributes = text.attributesAtIndex(offset);
  auto* style = attributes->objectForKeyOfClass<LWListStyle>(kListStyleKey);
  if (!style) return nullptr;
  auto result = pf::make<pf::MutableArray>();
  for (int32_t i = 1; i <= 9; ++i) {
    if (auto* o = attributes->objectForKeyOfClass<LWListLevelAttributesOverride>(LWListLevelOverrideKey(i)))
      result->addObject(o->resolveListLevelAttributesWithStyle(style, i));
    else
      result->addObject(pf::Ref<pf::Object>(style->listLevelAttributesForLevel(i)));
  }
  return result;
}

// Looks at the character before the range, then at the one after it, and takes the first that has
// both a level and a style. Failing both, the result holds the style set's default list style or
// is empty, but is never null.
pf::Ref<pf::Dictionary> listAttributesAroundRange(const pf::AttributedString& text, pf::Range range,
                                                  const LWStyleSet* styleSet) {
  auto listed = [&](uint32_t at) -> pf::Ref<pf::Dictionary> {
    auto a = text.attributesAtIndex(at);
    if (a->objectForKey(kListLevelKey) && a->objectForKey(kListStyleKey))
      return dictionaryByExtractingListAttributes(*a, false);
    return nullptr;
  };
  if (range.location > 0)
    if (auto d = listed(range.location - 1)) return d;
  // The text's last character is not used as a neighbour: in a text of 20, position 18 is looked
  // up and 19 is not. Testing for an empty text first keeps length() - 1 from wrapping.
  if (text.length() > 0 && range.max() < text.length() - 1)
    if (auto d = listed(range.max())) return d;
  auto result = pf::make<pf::MutableDictionary>();
  if (styleSet)
    if (LWStyle* style = styleSet->defaultStyle(LWStyleKind::list, true))
      result->setObject(pf::Ref<pf::Object>(style), kListStyleKey);
  return result;
}

// Only the sign of step counts, so 3 moves a paragraph one level just as 1 does. The first piece
// begins at range.location itself, so the range should start at a paragraph start; the last piece
// runs on to its paragraph's end. The body runs before the test, so an empty range still changes
// one paragraph.
void changeListLevelInRange(pf::MutableAttributedString& text, pf::Range range, int32_t step,
                            const pf::Dictionary* defaultListAttributes, LWChangeAuthor* author, double timeStamp) {
  uint32_t p = range.location;
  const uint32_t end = range.max();
  do {
    if (p >= text.length()) break;
    uint32_t pe = findParagraphEnd(text, p);
    if (pe <= p) pe = p + 1;
    const pf::Range paragraph{p, pe - p};
    auto attributes = text.attributesAtIndex(p);
    auto* s = attributes->objectForKeyOfClass<LWListLevel>(kListLevelKey);
    LWListLevel* h = nullptr;
    // A plain paragraph enters at the lowest level on a step up and stays as it is on a step down.
    // A null h for a listed paragraph takes it out of the list.
    if (step > 0) h = s ? s->incrementListLevel() : LWListLevel::lowestLevel();
    else if (step < 0) h = s ? s->decrementListLevel() : nullptr;
    // Levels are compared as pointers; when the step yields the same object, nothing is written
    // and no change is tracked.
    if (h != s && doParagraphTrackChangesInRange(text, paragraph, *attributes, author, timeStamp)) {
      if (!h) {
        for (const pf::String& key : allListAttributeKeys(true)) text.removeAttribute(key, paragraph);
      } else {
        // A paragraph new to lists copies its neighbour's list attributes, the preceding one
        // first, then the following one, then the defaults. Because earlier paragraphs are already
        // written, the second of two plain paragraphs takes over the style the first has just
        // received.
        if (!s) {
          pf::Ref<pf::Dictionary> take;
          if (p > 0 && text.attributeAtIndex(kListStyleKey, p - 1))
            take = dictionaryByExtractingListAttributes(*text.attributesAtIndex(p - 1), false);
          else if (pe < text.length() && text.attributeAtIndex(kListStyleKey, pe))
            take = dictionaryByExtractingListAttributes(*text.attributesAtIndex(pe), false);
          else if (defaultListAttributes)
            take = pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(defaultListAttributes));
          if (take && take->count()) text.addAttributes(take, paragraph);
        }
        // Written after the copied attributes so that h wins over any level among them.
        text.addAttribute(kListLevelKey, pf::Ref<pf::Object>(h), paragraph);
      }
    }
    p = pe;
  } while (p < end);
}

namespace {

// The operation decides what the two untyped operands mean: a is the override, value, dictionary
// or style, and b is the boxed key, used by the first two only.
enum ListOperation { kSetOverride, kSetAttribute, kReplaceAttributes, kSetStyle };

// A piece reaches to the end of its list even if the range stops earlier, but begins at p: in a
// list at 10 to 30, range {12, 3} changes 12 to 30. To change a whole list, pass a range that
// starts at its beginning.
void listAttributesBottleneck(pf::MutableAttributedString& text, ListOperation operation, const pf::Ref<pf::Object>& a,
                              const pf::Ref<pf::Object>& b, pf::Range range, LWChangeAuthor* author, double timeStamp) {
  uint32_t p = range.location;
  const uint32_t end = range.max();
  do {
    if (p >= text.length()) break;
    bool isList = false;
    uint32_t segmentEnd = findListEndOrStart(text, p, &isList);
    if (segmentEnd <= p) segmentEnd = p + 1;
    // A stretch outside lists is only made a list by a new list style, and then only as far as the range reaches.
    if (!isList && operation == kSetStyle && segmentEnd > end) segmentEnd = findParagraphEnd(text, end ? end - 1 : 0);
    const pf::Range segment{p, segmentEnd - p};
    if (isList || operation == kSetStyle) {
      auto attributes = text.attributesAtIndex(p);
      if (doListTrackChangesInRange(text, segment, *attributes, author, timeStamp)) {
        switch (operation) {
          case kSetOverride: {
            auto* given = pf::cast<LWListLevelAttributesOverride>(a.get());
            auto* key = pf::cast<pf::StringObject>(b.get());
            if (!key) break;
            pf::Ref<pf::Object> value = a;
            // The override at the start of the piece stands for the whole piece: the given one is
            // added to it and the result overwrites that key throughout.
            if (auto* present = attributes->objectForKeyOfClass<LWListLevelAttributesOverride>(key->value()); present && given)
              if (auto added = present->listLevelAttributeOverrideByAddingOverride(given)) value = added;
            text.addAttribute(key->value(), value, segment);
            break;
          }
          case kSetAttribute:
            if (auto* key = pf::cast<pf::StringObject>(b.get())) text.addAttribute(key->value(), a, segment);
            break;
          case kReplaceAttributes:
            // The list level is not removed, so the paragraphs remain a list even when the new
            // attributes bring no level.
            text.removeAttribute(kListStyleKey, segment);
            for (const pf::String& key : allListLevelOverrideKeys()) text.removeAttribute(key, segment);
            if (auto* d = pf::cast<pf::Dictionary>(a.get())) text.addAttributes(pf::Ref<pf::Dictionary>(d), segment);
            break;
          case kSetStyle:
            // Level overrides go with the old style, so the new style shows unaltered at each
            // level.
            for (const pf::String& key : allListLevelOverrideKeys()) text.removeAttribute(key, segment);
            text.addAttribute(kListStyleKey, a, segment);
            // Text becomes a list only through its level; with the style alone inList would still
            // report false.
            if (!isList) text.addAttribute(kListLevelKey, pf::Ref<pf::Object>(LWListLevel::lowestLevel()), segment);
            break;
        }
      }
    }
    p = segmentEnd;
  } while (p < end);
}

}  // namespace

void setListOverride(pf::MutableAttributedString& text, LWListLevelAttributesOverride* override,
                     const pf::String& overrideKey, pf::Range range, LWChangeAuthor* author, double timeStamp) {
  listAttributesBottleneck(text, kSetOverride, pf::Ref<pf::Object>(override), pf::box(overrideKey), range, author,
                           timeStamp);
}

void setListAttribute(pf::MutableAttributedString& text, const pf::Ref<pf::Object>& value, const pf::String& key,
                      pf::Range range, LWChangeAuthor* author, double timeStamp) {
  listAttributesBottleneck(text, kSetAttribute, value, pf::box(key), range, author, timeStamp);
}

void replaceListAttributes(pf::MutableAttributedString& text, const pf::Dictionary& attributes, pf::Range range,
                           LWChangeAuthor* author, double timeStamp) {
  // The caller's dictionary is wrapped, not copied; const is cast away only to fit the operand
  // type, and the bottleneck just reads it.
  listAttributesBottleneck(text, kReplaceAttributes, pf::Ref<pf::Object>(const_cast<pf::Dictionary*>(&attributes)),
                           nullptr, range, author, timeStamp);
}

void setListStyle(pf::MutableAttributedString& text, LWListStyle* style, pf::Range range, LWChangeAuthor* author,
                  double timeStamp) {
  listAttributesBottleneck(text, kSetStyle, pf::Ref<pf::Object>(style), nullptr, range, author, timeStamp);
}

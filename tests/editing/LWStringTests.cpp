/*
 * Checks how edits to a text fold into one damage record, and how the editable string built on
 * that fold tells its clients, undoes and redoes. The fold's tests record edits in the offsets of
 * the text as it stood after the earlier ones and expect a record in the offsets of the old text.
 * The string's tests run an edit, read the record from a recording client, then compare the text
 * itself. The randomized tests hold the fold against a simpler model, with fixed seeds so that a
 * failing trial can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editing/LWString.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

using pf::Range;

pf::Ref<pf::MutableAttributedString> textOf(const char16_t* s) {
  return pf::make<pf::MutableAttributedString>(pf::String(s));
}

pf::Ref<pf::AttributedString> styled(const char16_t* s, const char* key, const char* value) {
  auto d = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {pf::String(key), pf::make<pf::StringObject>(pf::String(value))}});
  return pf::make<pf::AttributedString>(pf::String(s), d);
}

// Keeps every record it hears, and can change the list of clients from inside the callback, while
// the string is still telling the others.
class RecordingClient : public LWStringClient {
 public:
  void lwStringClientStringChanged(LWString* s, const LWDemageRecord& d) override {
    records.push_back(d);
    if (unregisterSelf) s->unregisterClient(this);
    if (unregisterOther) s->unregisterClient(unregisterOther);
  }
  std::vector<LWDemageRecord> records;
  bool unregisterSelf = false;
  LWStringClient* unregisterOther = nullptr;
};

LWDemageRecord withParts(LWDemageRecord r, std::vector<LWDemagePart> parts) {
  r.parts = std::move(parts);
  return r;
}

TEST(TextDemage, FoldTable) {
  // `s` and `e` are offsets in the text as the earlier elements of the row left it, and `d` is the
  // change in length. After {10, 20, 2} the old offset 20 has become 22, so {22, 25, 0} starts
  // right where the first edit ended and the two fold to 10..23.
  struct Element {
    uint32_t s, e;
    int32_t d;
  };
  struct Case {
    const char* name;
    std::vector<Element> elements;
    LWDemageRecord expected;
  };
  // In the row with three stretches, {40, 50, -1} lies past an edit that added 2 and goes back to
  // 38..48; {30, 33, 4} lies before that one and is moved by the first edit alone, to 28..31.
  // Stretches come out in text order, not in the order of the edits.
  const Case cases[] = {
      {"insert then remove in the same paragraph", {{10, 30, 3}, {10, 33, -2}}, {10, 30, 1, false}},
      {"change after an insertion moves back", {{12, 12, 5}, {40, 45, 0}},
       withParts({12, 40, 5, false}, {{12, 12, 5}, {35, 40, 0}})},
      {"change inside inserted text widens", {{10, 20, 5}, {12, 14, 0}}, {10, 20, 5, false}},
      {"change before an earlier edit", {{50, 60, -4}, {5, 8, 2}},
       withParts({5, 60, -2, false}, {{5, 8, 2}, {50, 60, -4}})},
      {"an edit touching the end of an earlier one merges with it", {{10, 20, 2}, {22, 25, 0}}, {10, 23, 2, false}},
      {"an edit between two earlier ones keeps three stretches", {{10, 20, 2}, {40, 50, -1}, {30, 33, 4}},
       withParts({10, 48, 5, false}, {{10, 20, 2}, {28, 31, 4}, {38, 48, -1}})},
      {"an edit across two earlier ones joins them", {{10, 20, 2}, {40, 50, -1}, {15, 45, 0}},
       withParts({10, 48, 1, false}, {{10, 48, 1}})},
      {"nothing recorded", {}, {0, 0, 0, false}},
  };
  for (const Case& c : cases) {
    auto d = pf::make<LWTextDemage>();
    for (const Element& e : c.elements) d->insertInRange(Range{e.s, e.e - e.s}, e.d);
    LWDemageRecord expected = c.expected;
    // One stretch is told as the record alone.
    if (expected.parts.size() == 1) expected.parts.clear();
    EXPECT_EQ(d->getDemage(), expected) << c.name;
  }
}

// The separate stretches miss no change: replaying the elements over the old text's characters (each element's
// range becoming new characters), every old character outside the stretches is still where the stretches before
// it moved it; the stretches are in order, apart, span the fold and add up to its delta.
TEST(TextDemage, StretchesLeaveOnlyUnchangedTextBetweenThem) {
  uint32_t seed = 777;
  // A linear congruential generator has short periods in its low bits, so the result is taken from
  // bit 8 up. `n` must not be 0.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int trial = 0; trial < 3000; ++trial) {
    auto d = pf::make<LWTextDemage>();
    const uint32_t oldLength = 200;
    std::vector<int32_t> text(oldLength);
    // An old character is stored as its old index and a new one as -1, so a survivor can be
    // recognized wherever it has moved.
    for (uint32_t i = 0; i < oldLength; ++i) text[i] = int32_t(i);
    // Mostly edits in text order, as a pass over the text makes them, some out of order.
    uint32_t from = 0;
    for (uint32_t k = 0, count = 1 + next(12); k < count && text.size() > 1; ++k) {
      const uint32_t length = uint32_t(text.size());
      const uint32_t s = next(4) ? std::min(length - 1, from + next(20)) : next(length);
      uint32_t e = std::min(length, s + next(8));
      // A removal takes at most the `e - s` characters of the range, so the replacement's length
      // never falls below zero: for a range of 3, the delta is -3 at the lowest.
      int32_t delta = next(3) == 0 ? 0 : next(2) ? int32_t(1 + next(5)) : -int32_t(next(e - s + 1));
      d->insertInRange(Range{s, e - s}, delta);
      text.erase(text.begin() + s, text.begin() + e);
      text.insert(text.begin() + s, size_t(int32_t(e - s) + delta), -1);
      from = uint32_t(int32_t(e) + delta);
    }
    const LWDemageRecord r = d->getDemage();
    std::vector<LWDemagePart> parts = r.parts;
    // An empty list means one stretch, described by the record's own fields; adding it here lets
    // the checks below treat both forms alike.
    if (parts.empty()) parts.push_back({r.start, r.end, r.delta});
    ASSERT_EQ(parts.front().start, r.start) << "trial " << trial;
    ASSERT_EQ(parts.back().end, r.end) << "trial " << trial;
    int64_t total = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      ASSERT_LE(parts[i].start, parts[i].end) << "trial " << trial;
      if (i) {
        // Strictly less, because stretches that touch must already have been joined.
        ASSERT_LT(parts[i - 1].end, parts[i].start) << "trial " << trial;
      }
      total += parts[i].delta;
    }
    ASSERT_EQ(total, r.delta) << "trial " << trial;
    // `shift` sums the deltas of the stretches that end at or before `i`. An insertion already
    // counts for the character at its own offset: after {12, 12, 5}, old character 12 is looked
    // for at 17.
    int64_t shift = 0;
    size_t p = 0;
    for (uint32_t i = 0; i < oldLength; ++i) {
      while (p < parts.size() && parts[p].end <= i) shift += parts[p++].delta;
      if (p < parts.size() && parts[p].start <= i && i < parts[p].end) continue;
      ASSERT_LT(int64_t(i) + shift, int64_t(text.size())) << "trial " << trial << " at " << i;
      ASSERT_EQ(text[size_t(int64_t(i) + shift)], int32_t(i)) << "trial " << trial << " at " << i;
    }
  }
}

// The fold walks the elements once; it must agree with translating every element back through each earlier one.
TEST(TextDemage, LinearFoldAgreesWithElementByElementTranslation) {
  // Takes each element back through the earlier ones, newest first. An offset inside the text an
  // earlier element produced widens to that element's old start or end; one at or past the end of
  // that text loses the delta. With {10, 20, 5} before {12, 14, 0}, the produced text ends at 25,
  // so 12 becomes 10 and 14 becomes 20. `els` must not be empty.
  auto reference = [](const std::vector<LWTextDemageElement>& els) {
    uint32_t S = els[0].start, E = els[0].end;
    int64_t D = els[0].delta;
    for (size_t k = 1; k < els.size(); ++k) {
      uint32_t s = els[k].start, e = els[k].end;
      for (size_t i = k; i-- > 0;) {
        uint32_t a = els[i].start;
        int64_t produced = int64_t(els[i].end) + els[i].delta;
        if (a < s) s = int64_t(s) < produced ? a : uint32_t(int64_t(s) - els[i].delta);
        if (a < e) e = int64_t(e) < produced ? els[i].end : uint32_t(int64_t(e) - els[i].delta);
      }
      S = std::min(S, s);
      E = std::max(E, e);
      D += els[k].delta;
    }
    return LWDemageRecord{S, E, int32_t(D), false};
  };
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int trial = 0; trial < 5000; ++trial) {
    auto d = pf::make<LWTextDemage>();
    std::vector<LWTextDemageElement> els;
    uint32_t length = 50;
    for (uint32_t k = 0, count = 1 + next(6); k < count && length > 1; ++k) {
      uint32_t s = next(length), e = std::min(length, s + next(11));
      int32_t delta = next(3) == 0 ? 0 : next(2) ? int32_t(1 + next(5)) : -int32_t(next(e - s + 1));
      els.push_back({s, e, delta});
      d->insertInRange(Range{s, e - s}, delta);
      // Only the length is tracked, since no characters are compared; the loop stops before
      // `next(length)` could divide by zero.
      length = uint32_t(int32_t(length) + delta);
    }
    LWDemageRecord folded = d->getDemage();
    // The reference knows just the outer span and the summed delta, so the stretches are dropped
    // before comparing.
    folded.parts.clear();
    ASSERT_EQ(folded, reference(els)) << "trial " << trial;
  }
}

// The record's last flag stays true while cosmetic changes name the very same range. A different
// cosmetic range, or an ordinary change, turns it false, and the ranges are then kept as separate
// stretches.
TEST(TextDemage, CosmeticRanges) {
  auto d = pf::make<LWTextDemage>();
  d->cosmeticChangeInRange(Range{4, 3});
  d->cosmeticChangeInRange(Range{4, 3});
  EXPECT_EQ(d->getDemage(), (LWDemageRecord{4, 7, 0, true}));
  d->cosmeticChangeInRange(Range{10, 2});
  EXPECT_EQ(d->getDemage(), withParts({4, 12, 0, false}, {{4, 7, 0}, {10, 12, 0}}));
  d->clear();
  EXPECT_TRUE(d->isClear());
  d->cosmeticChangeInRange(Range{4, 3});
  d->changeInRange(Range{20, 1});
  EXPECT_EQ(d->getDemage(), withParts({4, 21, 0, false}, {{4, 7, 0}, {20, 21, 0}}));
  d->clear();
  d->addDemage({3, 9, 0, false});
  EXPECT_EQ(d->getDemage(), (LWDemageRecord{3, 9, 0, false}));
}

// Each row edits "ab\rcdef\rgh" + EOT and checks the record the client hears, then that undo and redo restore the
// text and its attributes exactly.
TEST(LWString, DemageCasesWithUndoAndRedo) {
  // The breaks are at 2 and 7, so the paragraphs are 0..3, 3..8 and 8..11, the last including the
  // end-of-text at 10. Records use these old offsets, grown to whole paragraphs: two characters
  // inserted at 4 give {3, 8, 2}, while a complete paragraph inserted at 3 touches nothing old and
  // gives {3, 3, 4}.
  struct Case {
    const char* name;
    void (*edit)(LWString*);
    std::u16string after;
    LWDemageRecord expected;
  };
  const Case cases[] = {
      {"insert inside a paragraph damages it",
       [](LWString* s) { s->insertAttributedCharacters(*styled(u"XY", "k", "v"), 4, true, false); },
       u"ab\rcXYdef\rgh\u0003", {3, 8, 2, false}},
      {"insert of a paragraph after a break damages nothing old",
       [](LWString* s) { s->insertAttributedCharacters(*styled(u"new\r", "k", "v"), 3, true, false); },
       u"ab\rnew\rcdef\rgh\u0003", {3, 3, 4, false}},
      {"remove inside a paragraph",
       [](LWString* s) { s->removeCharactersInRange(Range{4, 2}, true, false); }, u"ab\rcf\rgh\u0003",
       {3, 8, -2, false}},
      {"remove a break joining paragraphs damages the next character too",
       [](LWString* s) { s->removeCharactersInRange(Range{7, 1}, true, true); }, u"ab\rcdefgh\u0003",
       {3, 9, -1, false}},
      {"remove a break without extension",
       [](LWString* s) { s->removeCharactersInRange(Range{7, 1}, true, false); }, u"ab\rcdefgh\u0003",
       {3, 8, -1, false}},
      {"removal reaching the end-of-text stops before it",
       [](LWString* s) { s->removeCharactersInRange(Range{8, 10}, true, false); }, u"ab\rcdef\r\u0003",
       {8, 11, -2, false}},
      {"replace the whole text",
       [](LWString* s) { s->setStringWithUndo(*styled(u"z\u0003", "k", "w")); }, u"z\u0003", {0, 11, -9, false}},
      {"setting a text that differs in one stretch damages only the paragraphs of that stretch",
       [](LWString* s) {
         // The change is made on a copy, so the string still holds the old text to compare with.
         // The replacement carries `base` like its neighbours, leaving only the characters to
         // differ.
         auto changed = s->skankyGetMutableAttributedString()->mutableCopy();
         changed->replaceCharacters(Range{4, 2}, *styled(u"XYZ", "k", "base"));
         EXPECT_TRUE(s->setStringWithUndoOfWhatDiffers(*changed));
       },
       u"ab\rcXYZf\rgh\u0003", {3, 8, 1, false}},
      {"setting a text whose only difference is an attribute damages that character's paragraph",
       [](LWString* s) {
         auto changed = s->skankyGetMutableAttributedString()->mutableCopy();
         changed->addAttribute(pf::String("k"), pf::make<pf::StringObject>(pf::String("v")), Range{9, 1});
         EXPECT_TRUE(s->setStringWithUndoOfWhatDiffers(*changed));
       },
       u"ab\rcdef\rgh\u0003", {8, 11, 0, false}},
      {"setting a text that differs in two paragraphs apart damages those two alone",
       [](LWString* s) {
         auto changed = s->skankyGetMutableAttributedString()->mutableCopy();
         // One character for one keeps offset 9 valid for the next replacement.
         changed->replaceCharacters(Range{0, 1}, *styled(u"A", "k", "w"));
         changed->replaceCharacters(Range{9, 1}, *styled(u"HH", "k", "w"));
         EXPECT_TRUE(s->setStringWithUndoOfWhatDiffers(*changed));
       },
       u"Ab\rcdef\rgHH\u0003", withParts({0, 11, 1, false}, {{0, 3, 0}, {8, 11, 1}})},
      {"setting a text that differs where a break was joins the next paragraph",
       [](LWString* s) {
         auto changed = s->skankyGetMutableAttributedString()->mutableCopy();
         changed->deleteCharacters(Range{7, 1});
         EXPECT_TRUE(s->setStringWithUndoOfWhatDiffers(*changed));
       },
       u"ab\rcdefgh\u0003", {3, 9, -1, false}},
      {"nested brackets fold into one record",
       [](LWString* s) {
         // Each step counts in the text left by the one before: once `12` is in at 0, the `g` has
         // moved from 8 to 10, and 6 lies between `c` and `d`. The deltas 2, -1 and 1 add up to 2,
         // and the three damaged paragraphs touch, so no separate stretches remain.
         s->startModification();
         s->insertAttributedCharacters(*styled(u"12", "k", "v"), 0, true, false);
         s->startModification();
         s->removeCharactersInRange(Range{10, 1}, true, false);  // the 'g'
         s->endModification();
         s->insertAttributedCharacters(*styled(u"Q", "k", "v"), 6, true, false);
         s->endModification();
       },
       u"12ab\rcQdef\rh\u0003", {0, 11, 2, false}},
  };
  for (const Case& c : cases) {
    auto text = textOf(u"ab\rcdef\rgh\u0003");
    // Covers the whole second paragraph, so undo has attributes to restore as well as characters.
    text->addAttribute(pf::String("k"), pf::make<pf::StringObject>(pf::String("base")), Range{3, 5});
    auto before = text->mutableCopy();
    auto um = pf::make<LWUndoManager>(nullptr, false);
    auto s = pf::make<LWString>(text, um.get(), true, false);
    RecordingClient client;
    s->registerClient(&client);
    c.edit(s.get());
    EXPECT_EQ(text->string().u16(), c.after) << c.name;
    ASSERT_EQ(client.records.size(), 1u) << c.name;
    EXPECT_EQ(client.records[0], c.expected) << c.name;
    auto after = text->mutableCopy();
    um->closeAllOpenGroups();
    um->undo();
    EXPECT_TRUE(text->isEqualToAttributedString(*before)) << c.name << " undo";
    EXPECT_GE(client.records.size(), 2u) << c.name << " undo tells the clients";
    um->redo();
    EXPECT_TRUE(text->isEqualToAttributedString(*after)) << c.name << " redo";
    // `client` is declared after `s` and is destroyed first, so the string has to let go of the
    // pointer here.
    s->unregisterClient(&client);
  }
  // The same text again changes nothing and leaves nothing to undo.
  auto text = textOf(u"ab\rcd\u0003");
  auto um = pf::make<LWUndoManager>(nullptr, false);
  auto s = pf::make<LWString>(text, um.get(), true, false);
  RecordingClient client;
  s->registerClient(&client);
  EXPECT_FALSE(s->setStringWithUndoOfWhatDiffers(*text->mutableCopy()));
  EXPECT_TRUE(client.records.empty());
  s->unregisterClient(&client);
}

TEST(LWString, ClientsHearOncePerOutermostBracketAndMayUnregister) {
  auto s = pf::make<LWString>(textOf(u"abc\u0003"), nullptr, false, false);
  RecordingClient a, b, c;
  a.unregisterSelf = true;
  a.unregisterOther = &b;  // b is told after a and must be skipped
  s->registerClient(&a);
  s->registerClient(&b);
  s->registerClient(&c);
  s->startModification();
  for (int i = 0; i < 10; ++i) s->insertAttributedCharacters(*styled(u"x", "k", "v"), 1, true, false);
  EXPECT_TRUE(c.records.empty());
  s->endModification();
  EXPECT_EQ(a.records.size(), 1u);
  EXPECT_TRUE(b.records.empty());
  // `c` is registered last, so this shows that two clients leaving during the telling do not cut
  // off the one behind them.
  EXPECT_EQ(c.records.size(), 1u);
  s->removeCharactersInRange(Range{0, 1}, true, false);  // outside a bracket: told at once
  EXPECT_EQ(a.records.size(), 1u);
  EXPECT_EQ(c.records.size(), 2u);
  EXPECT_FALSE(s->demage().isClear());  // stays readable until the next outermost start
}

// Detaching takes off only an end-of-text that wrapping put on: `plain` comes back as the same
// object with three characters, while a text that already ended with one keeps its four.
TEST(LWString, WrappingAddsAndDetachingRemovesTheEndOfText) {
  auto plain = textOf(u"abc");
  auto s = LWString::wrapping(plain, false);
  EXPECT_EQ(s->length(), 4u);
  EXPECT_EQ(s->characterAtIndex(3), LWString::kEOT);
  auto back = s->detachMutableAttributedString();
  EXPECT_EQ(back.get(), plain.get());
  EXPECT_EQ(back->string().u16(), u"abc");
  auto withEot = textOf(u"abc\u0003");
  auto t = LWString::wrapping(withEot, false);
  EXPECT_EQ(t->detachMutableAttributedString()->length(), 4u);
}

}  // namespace

TEST(LWString, ParagraphRangesOverLongParagraphs) {
  // Paragraphs around and across the scans' block size, checked at every offset against a walk character by
  // character; also the range extended to whole paragraphs, from every offset over a few lengths.
  std::u16string s;
  // Each length includes the break, so 1 gives a lone break. Odd lengths end in a carriage return
  // and even ones in U+F502, so the scans meet both kinds.
  for (uint32_t length : {1u, 127u, 128u, 129u, 300u, 256u}) {
    s.append(length - 1, u'a');
    s += length % 2 ? u'\r' : u'\uF502';
  }
  // The last paragraph has no break, so the forward scan must stop at the end of the string.
  s.append(200, u'z');
  s += u'\u0003';
  auto string = pf::make<LWString>(pf::make<pf::MutableAttributedString>(pf::String(s)), nullptr, false, false);
  const uint32_t n = uint32_t(s.size());
  // A break belongs to the paragraph it ends. At `offset == n` the walk goes back to the start of
  // the last paragraph.
  auto walk = [&](uint32_t offset) {
    uint32_t start = offset, end = offset;
    while (start > 0 && !LWString::isParagraphBreak(s[start - 1])) --start;
    while (end < n && !LWString::isParagraphBreak(s[end])) ++end;
    return Range{start, (end < n ? end + 1 : end) - start};
  };
  for (uint32_t offset = 0; offset <= n; ++offset) {
    EXPECT_EQ(string->paragraphRangeAtOffset(offset), walk(offset)) << offset;
    for (uint32_t length : {0u, 1u, 130u}) {
      if (offset + length > n) continue;
      // The range's last character decides the final paragraph, not the offset after it: {0, 1}
      // covers just the lone first break and stays {0, 1}. An empty range has no last character
      // and uses its own offset.
      Range a = walk(offset), b = walk(length ? offset + length - 1 : offset);
      EXPECT_EQ(string->extendRangeToParagraphs(Range{offset, length}), (Range{a.location, b.max() - a.location}))
          << offset << "+" << length;
    }
  }
}

#include <gtest/gtest.h>

#include <string>

#include "editing/LWAttributedStringBoundaries.h"
#include "foundation/geometry/LWGridGeometry.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

using namespace LWAttributedStringBoundaries;

namespace {

pf::Ref<pf::MutableAttributedString> text(const std::u16string& units) {
  LWUDB_Initialize();
  return pf::make<pf::MutableAttributedString>(pf::String::fromUTF16(units.data(), units.size()));
}

pf::Ref<LWTable> piece(uint32_t identification) {
  auto grid = LWTableGrid::gridWithTotalWidth(100, 1, false);
  return pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{}, *grid, 0.f, 0.f, identification);
}

}  // namespace

TEST(AttributedStringBoundaries, TableRunsByIdentification) {
  // Two tables side by side: pieces 1, 1 and 2, 2, 2.
  auto t = text(u"a\uF400\uF400\uF400\uF400\uF400b\u0003");
  for (uint32_t i = 1; i <= 5; ++i) t->addAttribute(kInlineTableKey, piece(i <= 2 ? 7 : 8), pf::Range{i, 1});
  EXPECT_EQ(getTableRangeAtOffset(*t, 2), (pf::Range{1, 2}));
  EXPECT_EQ(getTableRangeAtOffset(*t, 3), (pf::Range{3, 3}));
  // Units: a table run is one; the unit before an offset after a table is the whole table.
  EXPECT_EQ(getQuantizedRangeForOffset(*t, 3, true), (pf::Range{3, 3}));
  EXPECT_EQ(getQuantizedRangeForOffset(*t, 6, false), (pf::Range{3, 3}));
  EXPECT_EQ(quantizeRange(*t, pf::Range{2, 2}), (pf::Range{1, 5}));
  EXPECT_EQ(quantizeRange(*t, pf::Range{4, 0}), (pf::Range{3, 3}));  // an empty range inside a unit grows
  EXPECT_EQ(quantizeRange(*t, pf::Range{3, 0}), (pf::Range{3, 0}));  // on a boundary it stays empty
}

TEST(AttributedStringBoundaries, CaretEdgesInsideUnits) {
  // A 200-character autotitle run: an edge 50 in goes to its start (leading), one in the middle to its end.
  std::u16string units = u"x";
  units.append(200, u'\uF6FD');
  units += u"y\u0003";
  auto t = text(units);
  auto title = pf::make<pf::AttributedString>(pf::String("Title"));
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *title, pf::String(""), 0u, 200u);
  t->addAttribute(kInlineAutotitleKey, autotitle, pf::Range{1, 200});
  struct Case {
    LWCharacterEdge in, out;
  } cases[] = {
      {{51, true}, {1, true}},
      {{101, false}, {201, false}},  // a tie goes to the end
      {{1, true}, {1, true}},        // on the boundary: unchanged
  };
  for (const Case& c : cases) {
    LWCharacterEdge got = quantizeCharacterEdge(*t, c.in, false);
    EXPECT_EQ(got.fOffset, c.out.fOffset) << c.in.fOffset;
    EXPECT_EQ(got.fLeadingEdge, c.out.fLeadingEdge) << c.in.fOffset;
  }
  EXPECT_EQ(quantizeCharacterOffsetToRange(*t, 60), (pf::Range{1, 200}));
  EXPECT_EQ(quantizeCharacterOffsetToRange(*t, 1), (pf::Range{1, 0}));
  EXPECT_EQ(getWordRangeAtOffset(*t, 30, true), (pf::Range{1, 200}));  // a word takes the inline run whole

  // Between the halves of a surrogate pair: past it when leading, before it when trailing.
  auto s = text(u"a\U0001F600b\r\u0003");
  EXPECT_EQ(quantizeCharacterEdge(*s, {2, true}, false).fOffset, 3u);
  EXPECT_EQ(quantizeCharacterEdge(*s, {2, false}, false).fOffset, 1u);
  EXPECT_EQ(quantizeCharacterOffsetToRange(*s, 2), (pf::Range{1, 2}));
  // The caret stays before a paragraph end when asked; the end of the text is the edge before U+0003.
  LWCharacterEdge afterBreak = quantizeCharacterEdge(*s, {5, false}, true);
  EXPECT_EQ(afterBreak.fOffset, 4u);
  EXPECT_TRUE(quantizeCharacterEdge(*s, {6, false}, false).fLeadingEdge);
}

TEST(AttributedStringBoundaries, KeyRunsAuthorRunsAndSectionTags) {
  auto t = text(u"abcdefgh\u0003");
  t->addAttribute(kMarkerKey, pf::box(pf::String("m")), pf::Range{2, 2});
  t->addAttribute(kMarkerKey, pf::box(pf::String("n")), pf::Range{4, 2});  // another value continues the run
  EXPECT_EQ(quantizeRangeToBounderiesOfKey(*t, pf::Range{3, 1}, kMarkerKey), (pf::Range{2, 4}));
  EXPECT_EQ(quantizeRangeToBounderiesOfKey(*t, pf::Range{4, 0}, kMarkerKey), (pf::Range{2, 4}));
  EXPECT_EQ(quantizeRangeToBounderiesOfKey(*t, pf::Range{0, 1}, kMarkerKey), (pf::Range{0, 1}));

  auto ann = pf::make<LWChangeAuthor>(pf::String("Ann"), 1, 1u, true);
  auto bob = pf::make<LWChangeAuthor>(pf::String("Bob"), 2, 2u, true);
  auto insertion = [](pf::Ref<LWChangeAuthor> a) {
    return pf::make<LWCharacterInsertionDeletion>(kLWInsertion, false, std::move(a), 0.0);
  };
  t->addAttribute(kCharacterInsertionKey, insertion(ann), pf::Range{0, 3});
  t->addAttribute(kCharacterInsertionKey, insertion(ann), pf::Range{3, 2});
  t->addAttribute(kCharacterInsertionKey, insertion(bob), pf::Range{5, 2});
  EXPECT_EQ(externCharacterInsertionDeletion(*t, pf::Range{3, 1}, kCharacterInsertionKey, true, true), (pf::Range{0, 5}));
  EXPECT_EQ(externCharacterInsertionDeletion(*t, pf::Range{3, 1}, kCharacterInsertionKey, false, true), (pf::Range{3, 2}));
  pf::LogCapture capture;
  EXPECT_EQ(externCharacterInsertionDeletion(*t, pf::Range{7, 1}, kCharacterInsertionKey, true, true), (pf::Range{7, 1}));
  EXPECT_TRUE(capture.contains(u"extendChangeRange:key:extendBack:extendForward: no change found in original range"));

  // Two sections tagged alike: the first is found, the second loses its tag.
  auto sections = text(u"one\uF502two\uF502three\u0003");
  auto tag = pf::box(pf::String("bibliography"));
  sections->addAttribute(kSectionTagKey, tag, pf::Range{0, 4});
  sections->addAttribute(kSectionTagKey, pf::box(pf::String("bibliography")), pf::Range{8, 6});
  EXPECT_EQ(rangeOfSectionWithTag(*sections, tag.get()), (pf::Range{0, 4}));
  EXPECT_EQ(verifySectionTagUniqueness(*sections, tag.get()), (pf::Range{0, 4}));
  EXPECT_EQ(sections->attributeAtIndex(kSectionTagKey, 9).get(), nullptr);
  EXPECT_NE(sections->attributeAtIndex(kSectionTagKey, 1).get(), nullptr);
  EXPECT_EQ(rangeOfSectionWithTag(*sections, pf::box(pf::String("none")).get()).location, 0x7fffffffu);
}

// The outline of autotitles and bookmarks: merge order, disclosure kept across rebuilds, unchanged maps not
// rebuilt, disclosure states of the wrong count ignored, and the index translations.

#include <gtest/gtest.h>

#include "features/outline/LWOutlineMap.h"
#include "layout/render/LWBookmarkRendering.h"

namespace {

struct Fixture {
  pf::Ref<LWAutotitleMap> autotitles = pf::make<LWAutotitleMap>();
  LWBookmarksMap bookmarks;
  std::vector<pf::Ref<LWBookmarkRendering>> renderings;
  std::vector<pf::Ref<LWAutotitle>> titles;

  // The scheme has to be in place before the first autotitle is numbered, so it is set here and
  // not left to the tests.
  Fixture() { autotitles->setScheme(LWAutotitleSetup::setupWithStyleSet(nullptr).get()); }
  // Autotitles must be numbered in text order, as a layout run meets them.
  void autotitle(uint32_t offset, int32_t level, int32_t index, uint32_t identification) {
    auto title = pf::make<LWAutotitle>(LWAutotitleStreamSpec{level, index}, pf::AttributedString(pf::String("T")),
                                       pf::String(""), identification, 4);
    // The fixture holds its own reference, so the title lives as long as the maps that are built
    // from it.
    titles.push_back(title);
    // Called for its side effect: numbering the title also enters it in the map at this offset.
    // The returned string is not needed.
    autotitles->getStringForAutotitle(title.get(), nullptr, offset, nullptr, nullptr, nullptr, 0);
  }
  void bookmark(uint32_t offset, const char* target) {
    auto rendering = pf::make<LWBookmarkRendering>(pf::String(target), LWFontMetrics{});
    renderings.push_back(rendering);
    bookmarks.addBookmark(rendering.get(), LWTextLocationMakePlain(offset), false, LWTextLocationMakePlain(0));
  }
};

TEST(LWOutlineMap, MergesInTextOrderAndKeepsDisclosure) {
  Fixture f;
  f.autotitle(10, 0, 0, 101);
  f.autotitle(50, 1, 0, 102);
  f.autotitle(90, 0, 0, 103);
  f.bookmark(10, "same-place");
  f.bookmark(60, "middle");
  ASSERT_EQ(f.autotitles->elementsCount(), 3u);

  LWOutlineMap outline;
  ASSERT_TRUE(outline.updateWithMaps(*f.autotitles, f.bookmarks, false));
  std::vector<std::pair<bool, uint32_t>> order;
  for (const LWOutlineElement& e : outline.elements()) order.emplace_back(e.isAutotitle, e.mapIndex);
  // By offset: 10 autotitle, 10 bookmark, 50 autotitle, 60 bookmark, 90 autotitle. At the shared
  // offset 10 the autotitle comes first. The second number counts within each element's own map.
  EXPECT_EQ(order, (std::vector<std::pair<bool, uint32_t>>{{true, 0}, {false, 0}, {true, 1}, {false, 1}, {true, 2}}));
  EXPECT_EQ(outline.elements()[1].level, 0);
  // A bookmark carries stream level -2, which no autotitle of this fixture has, while its outline
  // level is 0.
  EXPECT_EQ(outline.elements()[1].autotitleStream.level, -2);
  EXPECT_EQ(outline.elements()[2].level, 1);

  // Nothing changed: no rebuild. A collapsed heading stays collapsed through a forced rebuild.
  EXPECT_FALSE(outline.updateWithMaps(*f.autotitles, f.bookmarks, false));
  outline.setDisclosed(2, false);
  EXPECT_TRUE(outline.updateWithMaps(*f.autotitles, f.bookmarks, true));
  EXPECT_FALSE(outline.elements()[2].disclosed);
  EXPECT_TRUE(outline.elements()[0].disclosed);

  // Disclosure states: applied when one per element, ignored otherwise.
  pf::Ref<pf::Array> states = outline.disclosureStates();
  // One flag against five elements. Had it been applied in part, element 0 would now be closed.
  auto wrong = pf::make<pf::MutableArray>(std::vector<pf::Ref<pf::Object>>{pf::Ref<pf::Object>(LWBool::no())});
  outline.setDisclosureStates(*wrong);
  EXPECT_TRUE(outline.elements()[0].disclosed);
  // A copy of the outline's own states has the right count of five, so after replacing the values
  // it is accepted.
  pf::Ref<pf::MutableArray> allClosed = states->mutableCopy();
  for (uint32_t i = 0; i < allClosed->count(); ++i) allClosed->replaceObjectAtIndex(i, pf::Ref<pf::Object>(LWBool::no()));
  outline.setDisclosureStates(*allClosed);
  EXPECT_FALSE(outline.elements()[0].disclosed);

  // Index translations.
  EXPECT_EQ(outline.autotitleMapIndexWithOutlineMapIndex(2), 1u);
  EXPECT_EQ(outline.autotitleMapIndexWithOutlineMapIndex(1), 0u);  // a bookmark: logged
  // An index past the end gives the number of autotitles, 3, one beyond the last valid index. The
  // outline direction does the same below: 7 gives 5.
  EXPECT_EQ(outline.autotitleMapIndexWithOutlineMapIndex(9), 3u);
  EXPECT_EQ(outline.bookmarkMapIndexWithOutlineMapIndex(3), 1u);
  EXPECT_EQ(outline.outlineMapIndexWithAutotitleMapIndex(2), 4u);
  EXPECT_EQ(outline.outlineMapIndexWithAutotitleMapIndex(7), 5u);
  // Outline elements 2, 3 and 4 are autotitle 1, a bookmark and autotitle 2. The bookmark drops
  // out, leaving location 1 and length 2.
  EXPECT_EQ(outline.autotitleMapRangeWithOutlineMapRange(pf::Range{2, 3}).location, 1u);
  EXPECT_EQ(outline.autotitleMapRangeWithOutlineMapRange(pf::Range{2, 3}).length, 2u);
  EXPECT_EQ(outline.autotitleMapRangeWithOutlineMapRange(pf::Range{0, 2}).length, 1u);
  EXPECT_EQ(outline.autotitleMapRangeWithOutlineMapRange(pf::Range{1, 1}).length, 0u);  // bad range
  // Autotitles 0 and 1 sit at outline indexes 0 and 2. The range runs on to just before the next
  // autotitle at index 4, so it takes in the bookmark at 3 and has length 4.
  pf::Range back = outline.outlineMapRangeWithAutotitleRange(pf::Range{0, 2});
  EXPECT_EQ(back.location, 0u);
  EXPECT_EQ(back.length, 4u);

  LWOutlineMap empty;
  LWBookmarksMap none;
  auto noTitles = pf::make<LWAutotitleMap>();
  // Two empty maps match an outline that has never been filled, so even the first call reports no
  // change.
  EXPECT_FALSE(empty.updateWithMaps(*noTitles, none, false));
  EXPECT_EQ(empty.outlineMapIndexWithAutotitleMapIndex(0), 0u);
}

}  // namespace

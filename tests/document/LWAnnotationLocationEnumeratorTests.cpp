// The walk over the annotation locations of a document's pages: forwards and backwards around the end, with and
// without the first location, over empty pages, and ending from every start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/LWAnnotationLocationEnumerator.h"

namespace {

// Pages holding the given numbers of locations; each location's description is "page.index". Counts the fetches.
struct Pages {
  std::vector<int> counts;
  int fetches = 0;
  LWAnnotationLocationEnumerator::PageLocations source() {
    return [this](uint32_t page) {
      ++fetches;
      std::vector<pf::Ref<LWAnnotationLocation>> locations;
      for (int i = 0; page < counts.size() && i < counts[page]; ++i)
        locations.push_back(pf::make<LWAnnotationLocation>(
            0, nullptr, nullptr, 0.0, pf::String::fromUTF8(std::to_string(page) + "." + std::to_string(i)), false));
      return locations;
    };
  }
  std::vector<std::string> walk(uint32_t page, uint32_t index, bool forward, bool supplyFirst) {
    LWAnnotationLocationEnumerator walker(uint32_t(counts.size()), source(), page, index, forward, supplyFirst);
    std::vector<std::string> seen;
    while (pf::Ref<LWAnnotationLocation> location = walker.nextAnnotation()) {
      seen.push_back(location->changeDescription().utf8());
      if (seen.size() > 100) break;
    }
    return seen;
  }
};

using Walk = std::vector<std::string>;

TEST(AnnotationLocationEnumerator, WalksAroundTheDocumentAndEndsWhereItStarted) {
  Pages pages{{2, 0, 3}};
  // From the last page's first location, without it: its others, the first page's, past the empty middle page.
  EXPECT_EQ(pages.walk(2, 0, true, false), (Walk{"2.1", "2.2", "0.0", "0.1"}));
  // With it: that location first.
  EXPECT_EQ(pages.walk(2, 0, true, true), (Walk{"2.0", "2.1", "2.2", "0.0", "0.1"}));
  // Backwards from the first page's second location.
  EXPECT_EQ(pages.walk(0, 1, false, false), (Walk{"0.0", "2.2", "2.1", "2.0"}));
  EXPECT_EQ(pages.walk(0, 1, false, true), (Walk{"0.1", "0.0", "2.2", "2.1", "2.0"}));
  // A page's locations are fetched once while the walk is on it.
  pages.fetches = 0;
  pages.walk(2, 0, true, true);
  EXPECT_LE(pages.fetches, 5);
}

TEST(AnnotationLocationEnumerator, ADocumentWithoutAnnotationsGivesNothing) {
  for (const std::vector<int>& counts : {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{0, 0, 0}})
    for (bool forward : {true, false})
      for (bool supply : {true, false}) {
        Pages pages{counts};
        EXPECT_TRUE(pages.walk(0, 0, forward, supply).empty()) << counts.size() << forward << supply;
      }
}

// Every start, also past a page's last location and on pages that do not exist, in both directions: the walk ends
// and gives no location twice.
TEST(AnnotationLocationEnumerator, TheWalkEndsFromAnyStart) {
  Pages pages{{2, 0, 3, 1}};
  for (uint32_t page = 0; page < 6; ++page)
    for (uint32_t index = 0; index < 5; ++index)
      for (bool forward : {true, false})
        for (bool supply : {true, false}) {
          const Walk seen = pages.walk(page, index, forward, supply);
          EXPECT_LE(seen.size(), 6u) << page << "." << index << forward << supply;
          Walk sorted = seen;
          std::sort(sorted.begin(), sorted.end());
          EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
              << page << "." << index << forward << supply;
        }
  // Backwards with the first location from after the last one of its page: that page's last comes first.
  EXPECT_EQ(pages.walk(2, 3, false, true), (Walk{"2.2", "2.1", "2.0", "0.1", "0.0", "3.0"}));
}

}  // namespace

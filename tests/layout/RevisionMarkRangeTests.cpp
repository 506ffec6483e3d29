// Revision-mark ranges: equality by range and strength, never with another class, and a hash that agrees.

#include <gtest/gtest.h>

#include <set>

#include "layout/strikes/LWRevisionMarkRange.h"
#include "platform/foundation/Object.h"

namespace {

// Compares one reference range with copies that each change a single thing, the strength, the
// length or the class, so a wrong answer points at that one difference, and then counts distinct
// hashes over a grid of ranges.
TEST(RevisionMarkRange, EqualityAndHash) {
  auto range = [](uint32_t offset, uint32_t length) {
    return LWTextLocationRangeMake(LWTextLocationMakePlain(offset), length);
  };
  auto a = pf::make<LWRevisionMarkRange>(range(10, 5), true);
  auto same = pf::make<LWRevisionMarkRange>(range(10, 5), true);
  auto weak = pf::make<LWRevisionMarkRange>(range(10, 5), false);
  auto longer = pf::make<LWRevisionMarkRange>(range(10, 6), true);
  EXPECT_TRUE(a->isEqual(same.get()));
  EXPECT_EQ(a->hash(), same->hash());
  EXPECT_FALSE(a->isEqual(weak.get()));
  EXPECT_FALSE(a->isEqual(longer.get()));
  EXPECT_FALSE(a->isEqual(pf::make<pf::Object>().get()));
  EXPECT_FALSE(a->isEqual(nullptr));
  // Hashes spread over neighbouring ranges.
  std::set<size_t> hashes;
  // 50 offsets by 4 lengths by 2 strengths make 400 ranges; the set merges equal hashes, so a
  // single collision fails the count.
  for (uint32_t offset = 0; offset < 50; offset++)
    for (uint32_t length = 0; length < 4; length++)
      for (bool strong : {false, true}) hashes.insert(pf::make<LWRevisionMarkRange>(range(offset, length), strong)->hash());
  EXPECT_EQ(hashes.size(), 400u);
}

}  // namespace

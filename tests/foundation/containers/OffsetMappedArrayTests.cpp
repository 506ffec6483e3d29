/*
 * Checks an array that ties objects to text offsets and keeps them in step when the text is
 * edited. Each entry covers the text from its own offset to the next entry's, and the last one
 * runs to the end offset, so that end has to be set before an edit is applied. Entries are boxed
 * strings spelling their original offset, which shows which entry survived even after its offset
 * has moved.
 */
#include <gtest/gtest.h>

#include "foundation/containers/LWOffsetMappedArray.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

pf::Ref<pf::Object> tag(const char* s) { return pf::box(s); }

// Entries named by their offsets, for readable expectations.
LWOffsetMappedArray arrayWith(std::initializer_list<uint32_t> offsets, uint32_t end) {
  LWOffsetMappedArray a;
  // The box is a temporary that dies at the end of this statement, so the array must hold its own
  // reference.
  for (uint32_t o : offsets) a.setObject(pf::box(std::to_string(o).c_str()).get(), o);
  a.setEndOffset(end);
  return a;
}

std::vector<std::pair<std::string, uint32_t>> contents(const LWOffsetMappedArray& a) {
  std::vector<std::pair<std::string, uint32_t>> out;
  for (uint32_t i = 0; i < a.count(); ++i) out.emplace_back(pf::stringValue(a.objectAtIndex(i)).utf8(), a.offsetAtIndex(i));
  return out;
}

}  // namespace

TEST(LWOffsetMappedArray, FollowsTextChanges) {
  using Contents = std::vector<std::pair<std::string, uint32_t>>;
  // The replaced range is in offsets before the edit, and delta is the new length minus the old.
  // An entry goes when the edit reaches its start from before, or begins at its start and covers
  // its whole span. Later entries and the end move by delta: replacing {5, 7} with nothing removes
  // 10, moves 20 to 13 and the end from 30 to 23.
  struct Case {
    const char* what;
    pf::Range replaced;
    int32_t delta;
    Contents expected;
    uint32_t end;
  } cases[] = {
      {"shortening inside the entry at 10 keeps it", {10, 5}, -5, {{"0", 0}, {"10", 10}, {"20", 15}}, 25},
      {"a change covering two entry starts removes them", {10, 15}, -15, {{"0", 0}}, 15},
      {"an insertion at an entry's start stays with it", {10, 0}, 3, {{"0", 0}, {"10", 10}, {"20", 23}}, 33},
      {"an insertion inside a span shifts the later entries", {12, 0}, 4, {{"0", 0}, {"10", 10}, {"20", 24}}, 34},
      {"replacing an entry's whole span removes it", {10, 10}, 0, {{"0", 0}, {"20", 20}}, 30},
      {"a change over an entry's start from before removes it", {5, 7}, -7, {{"0", 0}, {"20", 13}}, 23},
      {"the last entry survives a change inside its span", {20, 5}, 2, {{"0", 0}, {"10", 10}, {"20", 20}}, 32},
      {"the last entry is removed when the change reaches the end", {20, 10}, -10, {{"0", 0}, {"10", 10}}, 20},
      {"a change after every entry moves only the end", {25, 2}, 6, {{"0", 0}, {"10", 10}, {"20", 20}}, 36},
  };
  for (const auto& c : cases) {
    // Built afresh for each case, since the edit changes the array in place.
    auto a = arrayWith({0, 10, 20}, 30);
    a.demageRange(c.replaced, c.delta);
    EXPECT_EQ(contents(a), c.expected) << c.what;
    EXPECT_EQ(a.endOffset(), c.end) << c.what;
  }
}

TEST(LWOffsetMappedArray, LookupsByOffset) {
  auto a = arrayWith({5, 10, 20}, 30);
  a.setObject(tag("10b").get(), 10);  // after the entry of equal offset
  EXPECT_EQ(pf::stringValue(a.objectAtIndex(2)), "10b");
  // This lookup needs an entry starting exactly at the offset; 11 lies inside a span and finds
  // nothing.
  EXPECT_TRUE(a.objectAtOffset(10));
  EXPECT_FALSE(a.objectAtOffset(11));

  struct Case {
    uint32_t offset;
    const char* expected;  // null for no entry
  } cases[] = {{0, nullptr}, {4, nullptr}, {5, "5"}, {9, "5"}, {19, "10b"}, {20, "20"}, {1000, "20"}};
  // The answer is the last entry starting at or before the offset. So 19 gives "10b", the later of
  // the two entries at 10, and 1000 still gives "20" although the end is 30.
  for (const auto& c : cases) {
    pf::Object* o = a.objectContainingOffset(c.offset);
    if (!c.expected) {
      EXPECT_EQ(o, nullptr) << c.offset;
    } else {
      EXPECT_EQ(pf::stringValue(o), c.expected) << c.offset;
    }
  }
  std::vector<std::string> walked;
  for (pf::Object* o : a) walked.push_back(pf::stringValue(o).utf8());
  EXPECT_EQ(walked, (std::vector<std::string>{"5", "10", "10b", "20"}));
  EXPECT_EQ(LWOffsetMappedArray().objectContainingOffset(0), nullptr);
  EXPECT_EQ(arrayWith({3}, 4).description(), "Offset: 3 Object:3\n");
}

TEST(LWOffsetMappedArray, MisuseRaises) {
  auto a = arrayWith({0}, 1);
  // Answers an empty string when nothing is raised, so a missing exception fails the comparison.
  auto reason = [](auto&& f) {
    try {
      f();
    } catch (const pf::Exception& e) {
      return e.reason().utf8();
    }
    return std::string();
  };
  EXPECT_EQ(reason([&] { a.setObject(nullptr, 0); }), "LWOffsetMappedArray: null pointer");
  EXPECT_EQ(reason([&] { a.insertObject(tag("x").get(), 0, 2); }), "LWOffsetMappedArray: index 2 out of bounds 1");
  EXPECT_EQ(reason([&] { a.offsetAtIndex(1); }), "LWOffsetMappedArray: index 1 out of bounds 1");
  EXPECT_EQ(reason([&] { a.removeObjectAtIndex(1); }), "LWOffsetMappedArray: removeObjectAtIndex: no object");
  EXPECT_EQ(reason([&] { a.removeObjectsInRange(pf::Range{0, 2}); }),
            "LWOffsetMappedArray: removeObjectsInRange: no object");
  // The range {0, 2} overlapped the one entry but was refused as a whole, so that entry is still
  // there.
  EXPECT_EQ(a.count(), 1u);
}

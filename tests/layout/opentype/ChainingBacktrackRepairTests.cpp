// Turning round the backtrack arrays of chaining rules (fonts that store them in reading order): done on a copy that
// is checked again, so a crafted table whose arrays overlap its own counts and offsets is refused, never rewritten.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "layout/fonts/LWOTCommon.h"
#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/opentype/LWOTEngine.h"

namespace {

// A GSUB table of one chaining lookup (format 1) whose one rule set holds the given rules, each at the given word
// offset inside the rules area (rules may overlap).
std::vector<uint8_t> chainingTable(const std::vector<uint16_t>& rulesArea, const std::vector<uint16_t>& ruleStarts) {
  std::vector<uint16_t> w = {1, 0, 0, 0, 10,   // header: version 1.0, no scripts or features, lookup list at 10
                             1, 4,             // lookup list at 10: one lookup, at 14
                             6, 0, 1, 8,       // lookup at 14: chaining, flag 0, one subtable at 22
                             1, 8, 1, 14,      // subtable at 22: format 1, coverage at 30, one rule set at 36
                             1, 1, 1};         // coverage at 30: glyph 1
  const uint16_t setHead = uint16_t(2 + 2 * ruleStarts.size());
  w.push_back(uint16_t(ruleStarts.size()));  // rule set at 36
  for (uint16_t start : ruleStarts) w.push_back(uint16_t(setHead + 2 * start));
  w.insert(w.end(), rulesArea.begin(), rulesArea.end());
  std::vector<uint8_t> bytes;
  for (uint16_t v : w) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
  }
  return bytes;
}

std::vector<uint16_t> words(const LWOTLayoutTable& t) { return std::vector<uint16_t>(t.at(0), t.at(0) + t.size() / 2); }

}  // namespace

TEST(ChainingBacktrackRepair, TurnsRoundOnACheckedCopyAndRefusesOverlappingArrays) {
  struct Row {
    const char* name;
    std::vector<uint16_t> rules;
    std::vector<uint16_t> starts;
    std::vector<uint16_t> expectedRules;  // empty: the repaired copy is refused
  } rows[] = {
      // backtrack 7 8, input glyph 1, no lookahead, no records
      {"one rule", {2, 7, 8, 1, 0, 0}, {0}, {2, 8, 7, 1, 0, 0}},
      // The second rule starts inside the first one's backtrack array: turned round, its record count becomes
      // 0x7FFF and its records would be read far past the table.
      {"overlapping rules", {5, 0x7FFF, 0, 1, 0, 0, 1, 0, 0}, {0, 2}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<uint8_t> bytes = chainingTable(r.rules, r.starts);
    auto table = LWOTLayoutTable::load(bytes.data(), uint32_t(bytes.size()), LWOTLayoutTable::GSUB);
    ASSERT_TRUE(table);
    const std::vector<uint16_t> before = words(*table);
    auto fixed = LWGSUB_FixChainingBacktracks(*table);
    EXPECT_EQ(words(*table), before);  // the checked table is never written
    if (r.expectedRules.empty()) {
      EXPECT_FALSE(fixed);
    } else {
      ASSERT_TRUE(fixed);
      std::vector<uint16_t> got = words(*fixed);
      const size_t rulesAt = got.size() - r.rules.size();
      EXPECT_EQ(std::vector<uint16_t>(got.begin() + rulesAt, got.end()), r.expectedRules);
    }
    // The table kept is shaped without reading past it.
    const LWOTLayoutTable& kept = fixed ? *fixed : *table;
    GGGlyphBuffer* buffer = GG_Alloc();
    for (uint16_t g : {0, 7, 8, 1, 1}) {
      GGGlyph glyph{};
      glyph.fGlyphGID = g;
      glyph.fGlyphCharacterCount = 1;
      GG_AppendGlyph(buffer, glyph);
    }
    LWGSUB sub{&kept, nullptr};
    LWGSUB_ApplyLookup(sub, 0, buffer, 0, buffer->count, 0, buffer->count);
    EXPECT_EQ(buffer->count, 5u);
    GG_Dispose(buffer);
  }
}

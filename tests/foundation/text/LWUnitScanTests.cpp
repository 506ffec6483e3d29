#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/text/LWUnitScan.h"

namespace {

// Units on either side of every bound the scans compare with, and the ends of the range (signed comparisons would
// get the units from U+8000 up wrong).
const char16_t kEdges[] = {0x0000, 0x0041, 0x005A, 0x0061, 0x007A, 0x007F, 0x0080, 0x058F, 0x0590, 0x05D0,
                           0x08FF, 0x0900, 0x7FFF, 0x8000, 0xF3FF, 0xF400, 0xF600, 0xFFFE, 0xFFFF};

// Every unit of kEdges at every place of texts of every length around the eight-unit steps, in a filler of one
// unit that never stops the scan: each scan finds what a unit-by-unit loop finds, from each start.
TEST(LWUnitScan, FindsWhatAUnitByUnitLoopFinds) {
  struct Stop {
    LWUnitScanStop stop;
    char16_t filler;
  };
  const Stop stops[] = {{{u'z', u'Z', true}, u'a'},
                        {{u'z', u'Z', true}, 0x05D0},
                        {{u'e', u'e', false}, 0xFFFF},
                        {{0xF600, 0xF600, false}, 0x0041},
                        {{0x8000, 0x8000, true}, 0x0600}};
  for (uint32_t length = 0; length <= 26; ++length) {
    for (uint32_t at = 0; at < length; ++at) {
      for (char16_t unit : kEdges) {
        for (const Stop& s : stops) {
          std::vector<char16_t> text(length, s.filler);
          text[at] = unit;
          for (uint32_t from = 0; from <= length; from += 3) {
            uint32_t expected = length;
            for (uint32_t i = from; i < length; ++i)
              if (s.stop.stops(text[i])) {
                expected = i;
                break;
              }
            ASSERT_EQ(LWScanUnitsForStop(text.data(), from, length, s.stop), expected)
                << "length " << length << " at " << at << " unit " << std::hex << unsigned(unit);
          }
        }
        for (char16_t bound : {char16_t(0), char16_t(0x80), char16_t(0xF400), char16_t(0xFFFF)}) {
          std::vector<char16_t> text(length, bound ? char16_t(bound - 1) : char16_t(0));
          text[at] = unit;
          uint32_t forward = length, backward = UINT32_MAX;
          for (uint32_t i = 0; i < length; ++i)
            if (text[i] >= bound) {
              if (forward == length) forward = i;
              backward = i;
            }
          ASSERT_EQ(LWScanUnitsAtOrAbove(text.data(), 0, length, bound), forward) << length << " " << at;
          ASSERT_EQ(LWScanUnitsAtOrAboveBackward(text.data(), 0, length, bound), backward) << length << " " << at;
        }
      }
    }
  }
}

}  // namespace

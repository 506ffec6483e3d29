#include "layout/linebreak/LWLineBreakMachine.h"

#include <algorithm>
#include <cstring>

#include "layout/glyphs/GGGlyphBuffer.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

namespace {

// Next state for [state][class]. States: 0 start, 1 after a letter, 2 a digit, 3 spaces, 4 spaces after an opening
// bracket, 5 an opening bracket, 6 a closing bracket, 7 a hyphen, 8 a dash, 9 a slash after a letter, 10 a slash
// after a digit, 11 an ideograph, 12 a kana, 13 a non-starter, 14 ideographic punctuation, 15 a no-break character.
constexpr uint32_t kTransitions[LWLineBreakStateCount][LWLineBreakClassCount] = {
    {1, 3, 2, 5, 6, 1, 7, 8, 1, 11, 12, 13, 1, 15},
    {1, 3, 2, 5, 6, 1, 7, 8, 9, 16, 16, 13, 1, 15},
    {1, 3, 2, 5, 6, 1, 7, 8, 10, 16, 16, 13, 1, 15},
    {16, 3, 16, 16, 6, 1, 16, 8, 16, 16, 16, 16, 16, 15},
    {1, 4, 2, 5, 6, 1, 7, 8, 16, 11, 12, 13, 1, 15},
    {1, 4, 2, 5, 6, 1, 7, 8, 9, 11, 12, 13, 1, 15},
    {1, 3, 2, 5, 6, 1, 7, 8, 9, 16, 16, 13, 1, 15},
    {16, 3, 2, 16, 6, 1, 16, 16, 16, 16, 16, 16, 16, 15},
    {16, 3, 16, 16, 6, 16, 16, 8, 16, 16, 16, 16, 16, 15},
    {16, 3, 16, 16, 6, 16, 16, 16, 16, 16, 16, 16, 16, 15},
    {16, 3, 2, 16, 6, 16, 7, 16, 10, 16, 16, 16, 16, 15},
    {16, 3, 16, 16, 6, 11, 8, 8, 9, 16, 16, 13, 14, 15},
    {16, 3, 16, 5, 6, 11, 8, 8, 9, 16, 16, 13, 14, 15},
    {11, 3, 2, 5, 6, 11, 8, 8, 9, 16, 16, 13, 14, 15},
    {16, 3, 16, 16, 6, 1, 8, 8, 9, 16, 16, 13, 14, 15},
    {1, 3, 2, 5, 6, 1, 7, 8, 1, 11, 12, 13, 1, 15},
    {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
};

uint32_t gTable[LWLineBreakStateCount][LWLineBreakClassCount];
bool gTableReady = false;

}  // namespace

void InitLineBreakTable() {
  std::memcpy(gTable, kTransitions, sizeof(gTable));
  gTableReady = true;
}

uint32_t LineBreakeStateStep(uint32_t state, uint32_t lineBreakClass) {
  // Unknown classes read as ordinary characters, unknown states as the start state.
  if (lineBreakClass >= LWLineBreakClassCount) lineBreakClass = 0;
  if (state >= LWLineBreakStateCount) state = 0;
  return gTableReady ? gTable[state][lineBreakClass] : kTransitions[state][lineBreakClass];
}

uint32_t GG_MarkLineBreaksAndHideInvisibles(GGGlyphBuffer* glyphs, uint32_t from, uint32_t to) {
  to = std::min(to, glyphs->count);
  uint32_t state = 0;
  for (uint32_t i = from; i < to; i++) {
    GGGlyph& g = glyphs->glyphs[i];
    uint32_t lineBreakClass = static_cast<uint32_t>(LWUDBGetCharacterLineBreakClass(g.fGlyphUnicode));
    state = LineBreakeStateStep(state, lineBreakClass);
    if (state == LWLineBreakAllowed) {
      g.fGlyphCanBreakLineBefore = 1;
      state = LineBreakeStateStep(0, lineBreakClass);
    } else {
      g.fGlyphCanBreakLineBefore = 0;
    }
    if (g.fGlyphUnicode == 0x200C || g.fGlyphUnicode == 0x200D) g.fGlyphGID = GGGIDHiddenJoiner;
  }
  return state;
}

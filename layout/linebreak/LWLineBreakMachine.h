#pragma once
// Line-break opportunities: a state machine over the line-break classes of the character database, run glyph by
// glyph in logical order. State 16 means a line may break before the glyph just read.

#include <cstdint>

struct GGGlyphBuffer;

inline constexpr uint32_t LWLineBreakStateCount = 17;
inline constexpr uint32_t LWLineBreakClassCount = 14;
inline constexpr uint32_t LWLineBreakAllowed = 16;

// Prepares the state table; called once at start-up before any layout.
void InitLineBreakTable();
uint32_t LineBreakeStateStep(uint32_t state, uint32_t lineBreakClass);
// Sets fGlyphCanBreakLineBefore of the glyphs in [from, to) and hides zero-width joiners and non-joiners. Answers
// the last state.
uint32_t GG_MarkLineBreaksAndHideInvisibles(GGGlyphBuffer* glyphs, uint32_t from, uint32_t to);

#pragma once
// Visual order of the runs (or glyphs) of a line from their embedding levels, in one pass with a stack of run starts.

#include <cstdint>

// order[k] receives the logical index of the element shown k-th from the left. Levels are 0 to 255.
void ReorderElements(const int16_t* levels, uint32_t* order, uint32_t count);
// Reverses count entries from start.
void Flip(uint32_t* array, uint32_t start, uint32_t count);

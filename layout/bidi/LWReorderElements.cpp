/*
 * Turns embedding levels into display order by reversing nested runs in place, deeper levels
 * before the shallower ones that contain them.
 */
#include "layout/bidi/LWReorderElements.h"

#include <utility>

void Flip(uint32_t* array, uint32_t start, uint32_t count) {
  if (count < 2) return;
  uint32_t* lo = array + start;
  uint32_t* hi = lo + count - 1;
  while (lo < hi) std::swap(*lo++, *hi--);
}

void ReorderElements(const int16_t* levels, uint32_t* order, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) order[i] = i;
  if (count < 2) return;
  uint32_t runStart[256];
  int32_t current = 0;
  runStart[0] = 0;
  for (uint32_t i = 0; i < count; i++) {
    // Levels outside 0..255 are clamped so the run-start table is never overrun.
    int32_t v = levels[i] < 0 ? 0 : levels[i] > 255 ? 255 : levels[i];
    if (v > current) {
      // A jump over several levels opens them all here. Levels 1, 2, 2 give starts 0 and 1; the
      // final flips turn 0 1 2 into 0 2 1, then 1 2 0.
      for (int32_t l = current + 1; l <= v; l++) runStart[l] = i;
      current = v;
    } else {
      while (current > v) {
        Flip(order, runStart[current], i - runStart[current]);
        current--;
      }
    }
  }
  for (; current >= 1; current--) Flip(order, runStart[current], count - runStart[current]);
}

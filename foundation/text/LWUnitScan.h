#pragma once
// Scans over UTF-16 units for the first one that may be of interest, eight units at a time (SSE2) while eight are
// left. Callers test the unit found exactly; these scans only pass over units that can never be.

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// What a unit must be to stop a scan: equal to one of two units, or (when `nonAsciiOutsideRTLBlocks`) above U+007F
// and outside the Hebrew, Arabic and Syriac blocks U+0590–U+08FF.
struct LWUnitScanStop {
  char16_t first;
  char16_t second;
  bool nonAsciiOutsideRTLBlocks;

  bool stops(char16_t u) const {
    return u == first || u == second || (nonAsciiOutsideRTLBlocks && u >= 0x80 && !(u >= 0x0590 && u <= 0x08FF));
  }
};

// The first index in [from, end) whose unit stops the scan, or end.
inline uint32_t LWScanUnitsForStop(const char16_t* units, uint32_t from, uint32_t end, const LWUnitScanStop& stop) {
  uint32_t i = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi16(static_cast<short>(stop.first));
  const __m128i second = _mm_set1_epi16(static_cast<short>(stop.second));
  const __m128i zero = _mm_setzero_si128();
  const __m128i asciiTop = _mm_set1_epi16(0x7F);
  const __m128i blockStart = _mm_set1_epi16(0x0590);
  const __m128i blockSpan = _mm_set1_epi16(0x08FF - 0x0590);
  const __m128i high = stop.nonAsciiOutsideRTLBlocks ? _mm_set1_epi16(-1) : zero;
  while (end - i >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, first), _mm_cmpeq_epi16(v, second));
    // Saturating subtraction answers zero exactly where the unit is at most the bound (unsigned).
    const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, asciiTop), zero);
    const __m128i inBlocks = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, blockStart), blockSpan), zero);
    hit = _mm_or_si128(hit, _mm_andnot_si128(_mm_or_si128(ascii, inBlocks), high));
    if (const uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(hit)))
      return i + static_cast<uint32_t>(std::countr_zero(bits)) / 2;
    i += 8;
  }
#endif
  for (; i < end; ++i)
    if (stop.stops(units[i])) return i;
  return end;
}

#if defined(__SSE2__)
// Two bits per unit of the eight at p, set where the unit is at least the bound whose predecessor is below.
inline uint32_t LWUnitBitsAtOrAbove(const char16_t* p, __m128i below) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Saturating subtraction answers zero exactly where the unit is below the bound.
  const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, below), _mm_setzero_si128());
  return static_cast<uint32_t>(_mm_movemask_epi8(low)) ^ 0xFFFFu;
}
#endif

// The first index in [from, end) whose unit is at least bound, or end.
inline uint32_t LWScanUnitsAtOrAbove(const char16_t* units, uint32_t from, uint32_t end, char16_t bound) {
  uint32_t i = from;
#if defined(__SSE2__)
  if (bound > 0) {
    const __m128i below = _mm_set1_epi16(static_cast<short>(bound - 1));
    for (; end - i >= 8; i += 8)
      if (const uint32_t bits = LWUnitBitsAtOrAbove(units + i, below))
        return i + static_cast<uint32_t>(std::countr_zero(bits)) / 2;
  }
#endif
  for (; i < end; ++i)
    if (units[i] >= bound) return i;
  return end;
}

// The last index in [from, end) whose unit is at least bound, or UINT32_MAX when none is.
inline uint32_t LWScanUnitsAtOrAboveBackward(const char16_t* units, uint32_t from, uint32_t end, char16_t bound) {
  uint32_t i = end;
#if defined(__SSE2__)
  if (bound > 0) {
    const __m128i below = _mm_set1_epi16(static_cast<short>(bound - 1));
    for (; i - from >= 8; i -= 8)
      if (const uint32_t bits = LWUnitBitsAtOrAbove(units + i - 8, below))
        return i - 8 + static_cast<uint32_t>(31 - std::countl_zero(bits)) / 2;
  }
#endif
  while (i > from)
    if (units[--i] >= bound) return i;
  return UINT32_MAX;
}

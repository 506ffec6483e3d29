#pragma once
// The bracket of one style editing session (a style editor, the style sets window): the palettes and style
// managers are blocked from the first bracket's start to the last one's end, so a style editor opened from the
// style sets window leaves them blocked when it closes. The application's editing delegate does the blocking.

#include <cstdint>

class LWManagersAndPalettesBlock {
 public:
  LWManagersAndPalettesBlock();
  ~LWManagersAndPalettesBlock();
  LWManagersAndPalettesBlock(const LWManagersAndPalettesBlock&) = delete;
  LWManagersAndPalettesBlock& operator=(const LWManagersAndPalettesBlock&) = delete;

  // How many brackets are open.
  static int32_t depth();
};

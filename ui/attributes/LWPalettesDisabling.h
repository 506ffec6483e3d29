#pragma once
// While a modal panel of the attribute controls runs (a size or a stroke weight asked for), every palette is
// disabled. Palettes join the list themselves when they are made; a panel holds an LWPalettesDisabled for its run.

#include <functional>

class LWPalettesEnabling {
 public:
  // A palette's switch; the token removes it again.
  using Switch = std::function<void(bool enabled)>;
  static int addPalette(Switch palette);
  static void removePalette(int token);
  static void setPalettesEnabled(bool enabled);
  // Nested disabling counts: the palettes come back when the outermost panel ends.
  static int disabledDepth();
};

class LWPalettesDisabled {
 public:
  LWPalettesDisabled();
  ~LWPalettesDisabled();
  LWPalettesDisabled(const LWPalettesDisabled&) = delete;
  LWPalettesDisabled& operator=(const LWPalettesDisabled&) = delete;
};

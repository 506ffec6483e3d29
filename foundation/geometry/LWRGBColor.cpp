#include "foundation/geometry/LWRGBColor.h"

float ExtractOriginalComponantWithAlpha(float component, float alpha) {
  // Fully transparent paint leaves no trace of its colour.
  if (!(alpha > 0)) return 0;
  float original = (component - 1 + alpha) / alpha;
  return original < 0 ? 0 : original;
}

LWRGBColor LWRGBColorExtractOriginalRGBWithAlpha(LWRGBColor color, float alpha) {
  return LWRGBColor{ExtractOriginalComponantWithAlpha(color.Red, alpha),
                    ExtractOriginalComponantWithAlpha(color.Green, alpha),
                    ExtractOriginalComponantWithAlpha(color.Blue, alpha)};
}

#pragma once
// RGB colour records with 32-bit float components from 0 to 1.

#include <cstdint>

#include "platform/foundation/String.h"

namespace pf {
class GraphicsContext;
}

struct LWRGBColor {
  float Red;
  float Green;
  float Blue;
};

struct LWRGBAColor {
  float Red;
  float Green;
  float Blue;
  float Alpha;
};

inline LWRGBColor LWRGBColorMake(float red, float green, float blue) { return LWRGBColor{red, green, blue}; }
inline LWRGBAColor LWRGBAColorMake(float red, float green, float blue, float alpha) {
  return LWRGBAColor{red, green, blue, alpha};
}
// Components from 0 to 255.
inline LWRGBColor LWRGBColorMakeInteger(int32_t red, int32_t green, int32_t blue) {
  return LWRGBColor{red / 255.0f, green / 255.0f, blue / 255.0f};
}
inline bool LWGRBColorEqual(LWRGBColor a, LWRGBColor b) {
  return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

// Sets the context's fill colour to the record at the opacity, and its stroke colour to the record, opaque.
void LWRGBColorSetFillColor(pf::GraphicsContext* context, LWRGBColor color, float alpha);
void LWRGBColorSetStrokeColor(pf::GraphicsContext* context, LWRGBColor color);

// The component before it was blended over white at opacity alpha: (c - 1 + alpha) / alpha, not below 0.
float ExtractOriginalComponantWithAlpha(float component, float alpha);
LWRGBColor LWRGBColorExtractOriginalRGBWithAlpha(LWRGBColor color, float alpha);

// A readable, localised name of the colour: "black", "white", "grey 50%", "red", "green", "blue", or the three
// components in percent.
pf::String LWRGBColorStringDescription(LWRGBColor color);

/*
 * Recovers a colour from its blend over white, names colours for display, and hands them to a
 * graphics context. The names come from exact comparisons of the components, tried from greys to
 * pure primaries, with percentages as the last resort.
 */
#include "foundation/geometry/LWRGBColor.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsContext.h"

float ExtractOriginalComponantWithAlpha(float component, float alpha) {
  // Fully transparent paint leaves no trace of its colour.
  if (!(alpha > 0)) return 0;
  // Solves blended = original * alpha + (1 - alpha) for the original: 0.75 at alpha 0.5 gives 0.5.
  float original = (component - 1 + alpha) / alpha;
  // A component darker than the opacity allows comes out negative: 0.25 at alpha 0.5 gives -0.5,
  // answered as 0.
  return original < 0 ? 0 : original;
}

LWRGBColor LWRGBColorExtractOriginalRGBWithAlpha(LWRGBColor color, float alpha) {
  return LWRGBColor{ExtractOriginalComponantWithAlpha(color.Red, alpha),
                    ExtractOriginalComponantWithAlpha(color.Green, alpha),
                    ExtractOriginalComponantWithAlpha(color.Blue, alpha)};
}

pf::String LWRGBColorStringDescription(LWRGBColor c) {
  auto local = [](const char* text) { return pf::localizedString(text); };
  // Equal components make a grey, so 0.5 three times reads "grey 50%".
  if (c.Red == c.Green && c.Green == c.Blue) {
    if (c.Red == 0) return local("black");
    if (c.Red == 1) return local("white");
    return pf::String::format(local("grey %.0f%%"), c.Red * 100.0);
  }
  if (c.Red == 1 && c.Green == 0 && c.Blue == 0) return local("red");
  if (c.Red == 0 && c.Green == 1 && c.Blue == 0) return local("green");
  if (c.Red == 0 && c.Green == 0 && c.Blue == 1) return local("blue");
  return pf::String::format(local("red: %.0f%%, green: %.0f%%, blue: %.0f%%"), c.Red * 100.0, c.Green * 100.0,
                            c.Blue * 100.0);
}

void LWRGBColorSetFillColor(pf::GraphicsContext* context, LWRGBColor color, float alpha) {
  if (context) context->setFillColor(color.Red, color.Green, color.Blue, alpha);
}

void LWRGBColorSetStrokeColor(pf::GraphicsContext* context, LWRGBColor color) {
  if (context) context->setStrokeColor(color.Red, color.Green, color.Blue, 1);
}

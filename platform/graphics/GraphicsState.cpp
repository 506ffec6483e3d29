/*
 * Builds ready-made tile patterns, fill patterns and two-colour gradients as plain values.
 * Unusable tile sizes and a null image give an empty value instead of an error.
 */
#include "platform/graphics/GraphicsState.h"

#include <cmath>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/Image.h"

namespace pf {

TilePattern TilePattern::hatch(float step) {
  TilePattern pattern;
  // The step is cut to a whole number of at most 64, so 3.7 gives a 3 by 3 cell with three marks;
  // NaN and infinity count as 0 and give no tile.
  int count = std::isfinite(step) ? static_cast<int>(std::min(step, 64.0f)) : 0;
  if (count < 1) return pattern;
  pattern.cell = Size{static_cast<float>(count), static_cast<float>(count)};
  for (int i = 0; i < count; ++i) pattern.marks.push_back(Rect(i, i, 1, 1));
  return pattern;
}

TilePattern TilePattern::checkerboard(float side) {
  TilePattern pattern;
  // Testing !(side > 0) also catches NaN, which side <= 0 would let through.
  if (!(side > 0) || !std::isfinite(side)) return pattern;
  pattern.cell = Size{2 * side, 2 * side};
  pattern.marks = {Rect(0, 0, side, side), Rect(side, side, side, side)};
  return pattern;
}

Pattern Pattern::withTiles(TilePattern tiles, Point phase) {
  Pattern pattern;
  pattern.kind = Kind::Tiles;
  pattern.tiles = std::move(tiles);
  pattern.phase = phase;
  return pattern;
}

Pattern Pattern::withImage(const Ref<Image>& image, Point phase) {
  Pattern pattern;
  if (!image) return pattern;
  pattern.kind = Kind::Image;
  pattern.image = image;
  pattern.phase = phase;
  return pattern;
}

LinearGradient LinearGradient::between(Point start, Point end, RGBAComponents startColor, RGBAComponents endColor) {
  LinearGradient gradient;
  gradient.start = start;
  gradient.end = end;
  gradient.stops = {GradientStop{0, startColor}, GradientStop{1, endColor}};
  return gradient;
}

}  // namespace pf

#pragma once
// The values a graphics context keeps in its state (colours, patterns, line style, alpha, transform, clip) and the
// records its drawing operations take (gradients, patterns). Shared by the context and its backends.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Path.h"

namespace pf {

class Image;

struct RGBAComponents {
  float red = 0, green = 0, blue = 0, alpha = 1;
  bool operator==(const RGBAComponents&) const = default;
};

enum class LineCap : uint8_t { Butt, Round, Square };
enum class LineJoin : uint8_t { Miter, Round, Bevel };
enum class FillRule : uint8_t { Winding, EvenOdd };
// How fills and strokes combine with what lies under them: painted over it, or its colour inverted where white
// paints (a caret that shows on any background).
enum class BlendMode : uint8_t { Normal, Difference };
enum class PathDrawingMode : uint8_t { Fill, EvenOddFill, Stroke, FillStroke, EvenOddFillStroke };
// How glyph runs are painted: filled in the fill colour, their outlines stroked with the line style in the stroke
// colour, or both (fill first).
enum class TextDrawingMode : uint8_t { Fill, Stroke, FillStroke };

// An uncoloured tile: marks (rectangles in the cell) painted in the colour the pattern is set with, repeated every
// cell width and height.
struct TilePattern {
  Size cell;
  std::vector<Rect> marks;
  bool operator==(const TilePattern&) const = default;

  // Diagonal hatching: a cell of step by step points with one-point squares down its diagonal.
  static TilePattern hatch(float step = 3);
  // Two squares of the side on the diagonal of a cell twice as wide.
  static TilePattern checkerboard(float side = 8);
};

// What fills or strokes instead of a plain colour: tiles in a colour, or an image repeated at its own size. The
// pattern's origin is the phase, in the user space in which it is painted.
struct Pattern {
  enum class Kind : uint8_t { None, Tiles, Image };
  Kind kind = Kind::None;
  TilePattern tiles;
  Ref<Image> image;
  Point phase;

  static Pattern withTiles(TilePattern tiles, Point phase = Point{});
  static Pattern withImage(const Ref<Image>& image, Point phase = Point{});
  bool operator==(const Pattern& other) const {
    return kind == other.kind && tiles == other.tiles && image.get() == other.image.get() && phase == other.phase;
  }
};

struct GradientStop {
  float location = 0;  // 0 at the start point, 1 at the end point
  RGBAComponents color;
  bool operator==(const GradientStop&) const = default;
};

// An axial gradient between two points of user space. Past its ends it draws nothing, unless extended there with
// the colour of the end.
struct LinearGradient {
  Point start, end;
  std::vector<GradientStop> stops;
  bool extendStart = false, extendEnd = false;
  bool operator==(const LinearGradient&) const = default;

  // From one colour at start to another at end.
  static LinearGradient between(Point start, Point end, RGBAComponents startColor, RGBAComponents endColor);
};

// One level of the state stack.
struct GraphicsState {
  RGBAComponents fill;
  RGBAComponents stroke;
  float lineWidth = 1;
  // A pattern that paints fills or strokes in place of the colours above (tiles take their colour from them).
  Pattern fillPattern, strokePattern;
  LineCap lineCap = LineCap::Butt;
  LineJoin lineJoin = LineJoin::Miter;
  float miterLimit = 10;
  std::vector<float> dash;  // lengths, on and off in turn; empty for a solid line
  float dashPhase = 0;
  float alpha = 1;  // applied to everything drawn
  BlendMode blendMode = BlendMode::Normal;
  bool antialias = true;  // edges of fills and strokes smoothed
  TextDrawingMode textMode = TextDrawingMode::Fill;
  AffineTransform transform;  // user space to the context's base space
  // The clip's bounds in base space; hasClip is false while nothing clips.
  bool hasClip = false;
  Rect clipBounds;
};

}  // namespace pf

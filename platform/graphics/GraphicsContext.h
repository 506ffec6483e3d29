#pragma once
// The 2D graphics context: the state stack (colours and patterns, line style, dash, alpha, transform, clip), paths,
// fills and strokes, clipping, transparency layers, axial gradients, images, and PDF destinations and links. User
// space is Cairo's: the origin at the top left and y growing downward; callers that draw in the other orientation
// set their own transform. The context keeps the state and the current path and hands finished operations to its
// backend: Cairo (image contexts, PDF pages, views) or a recorder (tests).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsBackend.h"
#include "platform/graphics/GraphicsState.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace pf {

class Image;
class GraphicsRecorder;
class FontFile;

class GraphicsContext final : public Object {
 public:
  // A context drawing into a new, transparent ARGB32 image of the pixel size; null when the size is not positive
  // or too large.
  static Ref<GraphicsContext> imageContext(int32_t width, int32_t height);
  // A context that draws nothing and records every operation (recorder()).
  static Ref<GraphicsContext> recordingContext();
  // A context drawing through an existing Cairo context, which it references for its life.
  explicit GraphicsContext(cairo_t* cairo);
  // A context drawing through the backend.
  explicit GraphicsContext(std::unique_ptr<GraphicsBackend> backend);
  ~GraphicsContext() override;
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  // Saves and restores the whole state: colours, patterns, line style, alpha, transform and clip. A restore without
  // a save does nothing; so does one that would leave an open transparency layer.
  void saveGState();
  void restoreGState();

  // Colours replace the pattern of their kind.
  void setFillColor(float red, float green, float blue, float alpha);
  void setStrokeColor(float red, float green, float blue, float alpha);
  RGBAComponents fillColor() const { return states_.back().fill; }
  RGBAComponents strokeColor() const { return states_.back().stroke; }
  // Fills or strokes with a pattern from now on: tiles take the colour given, images their own. A pattern of kind
  // None goes back to the plain colour.
  void setFillPattern(const Pattern& pattern, const RGBAComponents& color = RGBAComponents{});
  void setStrokePattern(const Pattern& pattern, const RGBAComponents& color = RGBAComponents{});
  void setLineWidth(float width);
  float lineWidth() const { return states_.back().lineWidth; }

  void translate(float dx, float dy);
  void scale(float sx, float sy);

  void fillRect(const Rect& rect);
  void strokeRect(const Rect& rect);

  // Draws the part source of the image (in the image's points; an empty source means the whole image) into
  // destination, source over, at the opacity. The picture stands upright whichever way user space runs: where a
  // transform makes y grow upward, its top is at the destination's greatest y and the source is measured from its
  // bottom edge (as glyph runs stay upright). Bitmaps draw their pixels, PDF images their first page; EPS and PICT
  // images, and bitmaps that cannot be decoded, draw a placeholder frame.
  void drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha);

  // ---- Line style, alpha, transforms --------------------------------------------------------------------------

  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setMiterLimit(float limit);
  // On and off lengths in turn, starting phase points into the pattern. No lengths, a negative or non-finite one,
  // or lengths that are all zero give a solid line.
  void setLineDash(float phase, const std::vector<float>& lengths);
  // The opacity of everything drawn from now on, clamped to 0...1.
  void setAlpha(float alpha);
  float alpha() const { return states_.back().alpha; }
  // Fills and strokes from now on; both are part of the saved state.
  void setBlendMode(BlendMode mode) { states_.back().blendMode = mode; }
  void setShouldAntialias(bool antialias) { states_.back().antialias = antialias; }
  void rotate(float radians);
  // Applies transform to user space (it acts before the current transform).
  void concatCTM(const AffineTransform& transform);
  const AffineTransform& ctm() const { return states_.back().transform; }
  const GraphicsState& state() const { return states_.back(); }

  // ---- Paths --------------------------------------------------------------------------------------------------
  // The current path is not part of the state; points are taken through the transform as they are added. Filling,
  // stroking and clipping use it up.

  void beginPath();
  void moveTo(Point p);
  void lineTo(Point p);
  void curveTo(Point control1, Point control2, Point end);
  void quadCurveTo(Point control, Point end);
  void closePath();
  void addRect(const Rect& rect);
  void addRoundedRect(const Rect& rect, float radiusX, float radiusY);
  void addEllipseInRect(const Rect& rect);
  // Angles in radians from the x axis toward the y axis; see Path::addArc.
  void addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise);
  void addArcToPoint(Point p1, Point p2, float radius);
  void addPath(const Path& path);
  bool isPathEmpty() const { return path_.isEmpty(); }
  // The current path in base space.
  const Path& currentPath() const { return path_; }

  void fillPath(FillRule rule = FillRule::Winding);
  void strokePath();
  // Fill and stroke (fill first) of the same path.
  void drawPath(PathDrawingMode mode);
  void fillRects(const std::vector<Rect>& rects);
  void fillRects(const Rect* rects, size_t count);
  void fillEllipseInRect(const Rect& rect);
  void strokeEllipseInRect(const Rect& rect);
  // Strokes separate segments: points 0-1, 2-3 and so on.
  void strokeLineSegments(const std::vector<Point>& points);

  // ---- Clipping -----------------------------------------------------------------------------------------------

  void clip(FillRule rule = FillRule::Winding);
  void clipToRect(const Rect& rect);
  void clipToRects(const std::vector<Rect>& rects);
  // The clip's bounds in user space; with no clip, an infinite rectangle.
  Rect clipBoundingBox() const;

  // ---- Transparency layers, gradients -------------------------------------------------------------------------

  // Everything drawn until the layer ends is composited as one picture, with the alpha (and clip) that is in force
  // now; inside the layer the alpha starts at 1. The state is saved with the layer and restored when it ends.
  void beginTransparencyLayer();
  void endTransparencyLayer();
  // Fills the clip with an axial gradient (points in user space).
  void drawLinearGradient(const LinearGradient& gradient);

  // ---- PDF destinations and links -----------------------------------------------------------------------------
  // In user space. Contexts without a PDF page ignore them; the recording context records them.

  // A named destination at the point (the top left of the view it opens). Empty names are refused.
  void addDestinationAtPoint(const String& name, Point point);
  // A link over the rectangle to the named destination.
  void setDestinationForRect(const String& name, const Rect& rect);
  // A link over the rectangle to a web or mail address. Only well-formed http, https and mailto URLs become links;
  // others are logged and refused (false).
  bool setURLForRect(const String& url, const Rect& rect);

  // ---- Glyph runs -------------------------------------------------------------------------------------------

  // How glyph runs are painted (part of the state): filled, stroked with the line style, or both.
  void setTextDrawingMode(TextDrawingMode mode);
  TextDrawingMode textDrawingMode() const { return states_.back().textMode; }
  // Draws glyphs of the font at size (points per em) at positions in user space, in the text mode, colours and
  // alpha of the state. The glyphs stand upright whichever way the current transform turns y: where user space grows
  // upward, the font is flipped to match. Glyph IDs are the font's own. text is what the glyphs show and clusters
  // map it to them (see TextCluster; backward for right-to-left runs whose glyphs stand in visual order), so that a
  // PDF page keeps the text extractable; clusters that do not cover the text and the glyphs exactly, or that split a
  // character, are replaced by one cluster of the whole run.
  void drawGlyphRun(const FontFile& font, float size, const uint16_t* glyphs, const Point* positions, size_t count,
                    const String& text = String(), const std::vector<TextCluster>& clusters = {},
                    bool backward = false);
  // A glyph run without text.
  void showGlyphs(const FontFile& font, float size, const uint16_t* glyphs, const Point* positions, size_t count) {
    drawGlyphRun(font, size, glyphs, positions, count);
  }

  // ---- Surfaces -----------------------------------------------------------------------------------------------

  // The Cairo context drawn into, with all drawing so far painted into it; null for the recording context.
  cairo_t* cairo() const {
    backend_->flush();
    return cairo_;
  }
  // The image the context draws into, for image contexts; null otherwise.
  cairo_surface_t* imageSurface() const { return imageSurface_; }
  // The colour of one pixel of an image context, not premultiplied, components 0 to 255 (for tests and previews).
  bool pixelAt(int32_t x, int32_t y, uint8_t rgba[4]) const;
  // The recorder of a recording context; null otherwise.
  GraphicsRecorder* recorder() const { return recorder_; }
  GraphicsBackend* backend() const { return backend_.get(); }

 private:
  using State = GraphicsState;
  void transformChanged();
  void fillCurrentPath(FillRule rule);
  void strokeCurrentPath();
  void clipCurrentPath(FillRule rule);

  std::unique_ptr<GraphicsBackend> backend_;
  cairo_t* cairo_;
  cairo_surface_t* imageSurface_;
  GraphicsRecorder* recorder_;
  std::vector<State> states_;
  Path path_;
  // For each open transparency layer: the depth of the state stack below it and the alpha it is composited with.
  struct Layer {
    size_t depth;
    float alpha;
  };
  std::vector<Layer> layers_;
};

}  // namespace pf

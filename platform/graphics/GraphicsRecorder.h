#pragma once
// The recording backend: every drawing operation of its context, in order, with the geometry in base space and the
// state it was drawn in, so that tests can check what is drawn, where, in what order and colour without pixels.

#include <vector>

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsBackend.h"

namespace pf {

enum class DrawingKind : uint8_t {
  Fill,               // path, fillRule, color (the fill colour), pattern
  Stroke,             // path, color (the stroke colour), pattern, line style
  Clip,               // path, fillRule; clipBounds is the clip after it
  Image,              // rect (destination in base space), source, imageSize, alpha (the image's times the context's)
  LinearGradient,     // gradient (user space) with transform
  BeginLayer,         // alpha: the alpha the layer is composited with
  EndLayer,
  Destination,        // name, point
  DestinationLink,    // name, rect
  URLLink,            // name (the URL), rect
  GlyphRun,           // name (the font's PostScript name), fontSize, glyphs, positions (base space), color (fill),
                      // strokeColor, textMode, line style, text, clusters, backward
};

struct DrawingRecord {
  DrawingKind kind = DrawingKind::Fill;
  Path path;
  FillRule fillRule = FillRule::Winding;
  RGBAComponents color;
  Pattern pattern;
  float lineWidth = 1;
  LineCap lineCap = LineCap::Butt;
  LineJoin lineJoin = LineJoin::Miter;
  std::vector<float> dash;
  float dashPhase = 0;
  float alpha = 1;
  BlendMode blendMode = BlendMode::Normal;
  bool antialias = true;
  AffineTransform transform;
  bool hasClip = false;
  Rect clipBounds;
  Rect rect;
  Rect source;
  Size imageSize;
  LinearGradient gradient;
  String name;
  Point point;
  float fontSize = 0;
  std::vector<uint16_t> glyphs;
  std::vector<Point> positions;
  RGBAComponents strokeColor;
  TextDrawingMode textMode = TextDrawingMode::Fill;
  String text;
  std::vector<TextCluster> clusters;
  bool backward = false;

  // The path's bounds for fills, strokes and clips, else rect.
  Rect bounds() const;
};

class GraphicsRecorder final : public GraphicsBackend {
 public:
  const std::vector<DrawingRecord>& records() const { return records_; }
  void clear() { records_.clear(); }

  void saveGState() override {}
  void restoreGState() override {}
  void transformChanged(const GraphicsState&) override {}
  void fillPath(const Path& path, FillRule rule, const GraphicsState& state) override;
  void strokePath(const Path& path, const GraphicsState& state) override;
  void clipToPath(const Path& path, FillRule rule, const GraphicsState& state) override;
  void drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha,
                 const GraphicsState& state) override;
  void drawLinearGradient(const LinearGradient& gradient, const GraphicsState& state) override;
  void beginTransparencyLayer(const GraphicsState& state) override;
  void endTransparencyLayer(float alpha) override;
  void addDestination(const String& name, Point point) override;
  void linkToDestination(const Rect& rect, const String& name) override;
  void linkToURL(const Rect& rect, const String& url) override;

  void drawGlyphRun(const GlyphRun& run, const GraphicsState& state) override;

 private:
  DrawingRecord& add(DrawingKind kind, const GraphicsState* state);
  std::vector<DrawingRecord> records_;
};

}  // namespace pf

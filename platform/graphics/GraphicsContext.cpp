/*
 * Keeps a stack of graphics states and one current path, vets what callers pass in, and hands
 * finished operations to a backend together with the top state. Points are mapped through the top
 * state's transform as they join the path, so the path lies in base space and later transform
 * changes leave it where it is. Colours, line style and alpha just change the top state; saves,
 * restores, transform changes, clips and layers are passed on to the backend as well, so both
 * sides must stay in step. Each open transparency layer notes the stack depth below it, which
 * keeps restores from unwinding past the layer.
 */
#include "platform/graphics/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <unicode/utf16.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/CairoBackend.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PDFDocument.h"

namespace pf {

namespace {
// The largest side of an image context, as Cairo allows.
constexpr int32_t kMaxSide = 32767;

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const Rect& r) { return finite(r.origin) && std::isfinite(r.width()) && std::isfinite(r.height()); }
}  // namespace

Ref<GraphicsContext> GraphicsContext::imageContext(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports a failed allocation through the status of the surface it returns, not through a
  // null pointer, and that surface still has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  auto context = make<GraphicsContext>(std::make_unique<CairoBackend>(cr, surface));
  // Drops the creating references. The backend keeps the Cairo context alive, and cairo_create()
  // made that context hold the surface.
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return context;
}

Ref<GraphicsContext> GraphicsContext::recordingContext() {
  return make<GraphicsContext>(std::make_unique<GraphicsRecorder>());
}

GraphicsContext::GraphicsContext(cairo_t* cairo) : GraphicsContext(std::make_unique<CairoBackend>(cairo, nullptr)) {}

// backend_ is declared first in the class, so it is ready when the pointers below are read from
// it. They are borrowed from the backend and last as long as it does. The stack starts with one
// state, which no restore or layer end removes, so states_.back() can be used everywhere.
GraphicsContext::GraphicsContext(std::unique_ptr<GraphicsBackend> backend)
    : backend_(std::move(backend)),
      cairo_(backend_->cairo()),
      imageSurface_(nullptr),
      recorder_(dynamic_cast<GraphicsRecorder*>(backend_.get())),
      states_(1) {
  if (auto* cairoBackend = dynamic_cast<CairoBackend*>(backend_.get())) imageSurface_ = cairoBackend->imageSurface();
}

GraphicsContext::~GraphicsContext() = default;

// The copy becomes the new top and the old state waits beneath it. push_back() copes with an
// argument from the vector itself, even when it has to reallocate.
void GraphicsContext::saveGState() {
  backend_->saveGState();
  states_.push_back(states_.back());
}

void GraphicsContext::restoreGState() {
  // With a layer begun at depth 1 the stack holds 2 states and the floor is 2: a restore now
  // returns early, while after one more save (3 states) a single restore goes through.
  size_t floor = layers_.empty() ? 1 : layers_.back().depth + 1;
  if (states_.size() <= floor) return;
  // transformChanged() is not called here, so a backend that holds a transform or clip of its own
  // has to bring it back in restoreGState().
  backend_->restoreGState();
  states_.pop_back();
}

void GraphicsContext::setFillColor(float red, float green, float blue, float alpha) {
  states_.back().fill = RGBAComponents{red, green, blue, alpha};
  states_.back().fillPattern = Pattern();
}

void GraphicsContext::setStrokeColor(float red, float green, float blue, float alpha) {
  states_.back().stroke = RGBAComponents{red, green, blue, alpha};
  states_.back().strokePattern = Pattern();
}

// The colour is replaced even when the caller leaves it out: fillColor() then gives the default
// components, not the colour set before.
void GraphicsContext::setFillPattern(const Pattern& pattern, const RGBAComponents& color) {
  states_.back().fill = color;
  states_.back().fillPattern = pattern;
}

void GraphicsContext::setStrokePattern(const Pattern& pattern, const RGBAComponents& color) {
  states_.back().stroke = color;
  states_.back().strokePattern = pattern;
}

// A NaN or infinite width keeps the old one. A negative width becomes 0, which strokeCurrentPath()
// takes as nothing to draw.
void GraphicsContext::setLineWidth(float width) {
  if (!std::isfinite(width)) return;
  states_.back().lineWidth = std::max(0.0f, width);
}

void GraphicsContext::translate(float dx, float dy) { concatCTM(AffineTransform::translation(dx, dy)); }

void GraphicsContext::scale(float sx, float sy) {
  // Negative factors pass and mirror the space. NaN passes too, as it is unequal to 0, but
  // concatCTM() then refuses it for its determinant.
  if (sx != 0 && sy != 0) concatCTM(AffineTransform::scaling(sx, sy));
}

void GraphicsContext::fillRect(const Rect& rect) {
  // The caller's unfinished path is set aside and put back afterwards, so filling a rectangle does
  // not disturb it. The clear() gives the moved-from path a known empty state before the rectangle
  // is added.
  Path saved = std::move(path_);
  path_.clear();
  addRect(rect);
  fillCurrentPath(FillRule::Winding);
  path_ = std::move(saved);
}

void GraphicsContext::strokeRect(const Rect& rect) {
  Path saved = std::move(path_);
  path_.clear();
  addRect(rect);
  strokeCurrentPath();
  path_ = std::move(saved);
}

void GraphicsContext::drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha) {
  // The two opacities multiply: 0.5 for the image under a state alpha of 0.5 gives 0.25. The
  // backend gets this product as an argument next to a state that still carries its own alpha, so
  // it must not apply that alpha again. Unlike a path, the destination is passed on in user space.
  float opacity = alpha * states_.back().alpha;
  // Written as a negated comparison so that a NaN opacity is turned away too.
  if (destination.isEmpty() || !(opacity > 0) || !finite(destination)) return;
  backend_->drawImage(image, destination, source, std::min(opacity, 1.0f), states_.back());
}

// ---- Line style, alpha, transforms ----------------------------------------------------------------------------

void GraphicsContext::setLineCap(LineCap cap) { states_.back().lineCap = cap; }

void GraphicsContext::setLineJoin(LineJoin join) { states_.back().lineJoin = join; }

void GraphicsContext::setMiterLimit(float limit) {
  // The ratio of mitre length to line width is at least 1 at any join, so lower limits are raised
  // to 1.
  if (std::isfinite(limit)) states_.back().miterLimit = std::max(1.0f, limit);
}

void GraphicsContext::setLineDash(float phase, const std::vector<float>& lengths) {
  State& state = states_.back();
  bool usable = std::isfinite(phase) && !lengths.empty();
  bool anyPositive = false;
  for (float length : lengths) {
    // The negated comparison catches NaN as well as negative lengths.
    if (!(length >= 0) || !std::isfinite(length)) usable = false;
    if (length > 0) anyPositive = true;
  }
  // cairo_set_dash() puts its context into an error state for a negative length or lengths that
  // are all zero, so such a list becomes a solid line here. {4, 0} is kept, as one length is
  // positive; {0, 0} and {4, -1} clear the dash.
  if (usable && anyPositive) {
    state.dash = lengths;
    state.dashPhase = phase;
  } else {
    state.dash.clear();
    state.dashPhase = 0;
  }
}

void GraphicsContext::setAlpha(float alpha) {
  // NaN has to be stopped first, because std::clamp() would return it unchanged. Infinities do
  // clamp, to 0 or 1.
  if (std::isnan(alpha)) return;
  states_.back().alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void GraphicsContext::rotate(float radians) {
  if (std::isfinite(radians)) concatCTM(AffineTransform::rotation(radians));
}

// The new transform acts on a point first and the current one after it: with a scale of 2 in
// force, translate(10, 0) moves the origin by 20 in base space. A refused transform leaves the
// current one as it was.
void GraphicsContext::concatCTM(const AffineTransform& transform) {
  AffineTransform next = transform.then(states_.back().transform);
  // A transform that folds space flat (or holds no numbers) would leave nothing visible and nothing invertible.
  if (!std::isfinite(next.determinant()) || !next.isInvertible() || !std::isfinite(next.tx) ||
      !std::isfinite(next.ty))
    return;
  // Storing none but invertible results is what lets addArcToPoint() and clipBoundingBox() invert
  // the transform without a test of their own.
  states_.back().transform = next;
  transformChanged();
}

void GraphicsContext::transformChanged() { backend_->transformChanged(states_.back()); }

// ---- Paths ----------------------------------------------------------------------------------------------------

void GraphicsContext::beginPath() { path_.clear(); }

// Mapping happens at once, so each point keeps the transform of its own moment: from an identity
// transform, moveTo(1, 1), scale(2, 2), lineTo(1, 1) gives a line from (1, 1) to (2, 2). Points
// that are not finite are dropped without a word.
void GraphicsContext::moveTo(Point p) {
  if (finite(p)) path_.moveTo(ctm().apply(p));
}

void GraphicsContext::lineTo(Point p) {
  if (finite(p)) path_.lineTo(ctm().apply(p));
}

// An affine map of a Bézier curve is the curve of the mapped control points, so mapping them one
// by one is exact. A single non-finite point drops the whole segment.
void GraphicsContext::curveTo(Point control1, Point control2, Point end) {
  if (finite(control1) && finite(control2) && finite(end))
    path_.curveTo(ctm().apply(control1), ctm().apply(control2), ctm().apply(end));
}

void GraphicsContext::quadCurveTo(Point control, Point end) {
  if (finite(control) && finite(end)) path_.quadCurveTo(ctm().apply(control), ctm().apply(end));
}

void GraphicsContext::closePath() { path_.closeSubpath(); }

// The rectangle is built in user space and its corners are mapped, so under a rotation it joins
// the path as a turned quadrilateral.
void GraphicsContext::addRect(const Rect& rect) {
  if (!finite(rect)) return;
  Path local;
  local.addRect(rect);
  path_.addPath(local.transformed(ctm()));
}

void GraphicsContext::addRoundedRect(const Rect& rect, float radiusX, float radiusY) {
  if (!finite(rect)) return;
  Path local;
  local.addRoundedRect(rect, radiusX, radiusY);
  path_.addPath(local.transformed(ctm()));
}

void GraphicsContext::addEllipseInRect(const Rect& rect) {
  if (!finite(rect)) return;
  Path local;
  local.addEllipseInRect(rect);
  path_.addPath(local.transformed(ctm()));
}

void GraphicsContext::addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise) {
  if (!finite(center)) return;
  // The arc is made in user space and mapped whole, so that a scaled space draws an ellipse; the join to the
  // current point happens in base space.
  Path local;
  local.addArc(center, radius, startAngle, endAngle, clockwise);
  // front() below needs at least one element.
  if (local.isEmpty()) return;
  Path mapped = local.transformed(ctm());
  if (path_.hasCurrentPoint()) {
    // The arc's opening element becomes a line from the current point, so that the arc continues
    // the subpath instead of starting another. With an identity transform, current point (0, 0),
    // centre (10, 0), radius 5 and start angle 0, a line to (15, 0) comes before the curves.
    path_.lineTo(mapped.elements().front().points[0]);
    for (size_t i = 1; i < mapped.elements().size(); ++i) {
      const PathElement& e = mapped.elements()[i];
      if (e.kind == PathElementKind::CurveTo) path_.curveTo(e.points[0], e.points[1], e.points[2]);
    }
  } else {
    path_.addPath(mapped);
  }
}

void GraphicsContext::addArcToPoint(Point p1, Point p2, float radius) {
  if (!finite(p1) || !finite(p2)) return;
  const AffineTransform& t = ctm();
  // Tangent arcs are built in user space from the current point taken back there.
  AffineTransform inverse = t.inverted();
  Path local;
  if (path_.hasCurrentPoint()) local.moveTo(inverse.apply(path_.currentPoint()));
  local.addArcToPoint(p1, p2, radius);
  Path mapped = local.transformed(t);
  // Element 0 is then the move that gave the local path its starting point; copying it would break
  // the subpath in two. The start index is settled before the loop adds anything to path_.
  for (size_t i = path_.hasCurrentPoint() ? 1 : 0; i < mapped.elements().size(); ++i) {
    const PathElement& e = mapped.elements()[i];
    switch (e.kind) {
      case PathElementKind::MoveTo: path_.moveTo(e.points[0]); break;
      case PathElementKind::LineTo: path_.lineTo(e.points[0]); break;
      case PathElementKind::CurveTo: path_.curveTo(e.points[0], e.points[1], e.points[2]); break;
      case PathElementKind::Close: path_.closeSubpath(); break;
    }
  }
}

// The path is read as user space. currentPath() is already in base space, so adding it back under
// a transform other than the identity maps it a second time.
void GraphicsContext::addPath(const Path& path) { path_.addPath(path.transformed(ctm())); }

// Leaves the path in place so that drawPath() can stroke it after filling; the public callers
// clear or restore it. At alpha 0 the backend hears nothing, so a recorder gets no record either.
void GraphicsContext::fillCurrentPath(FillRule rule) {
  if (!path_.isEmpty() && states_.back().alpha > 0) backend_->fillPath(path_, rule, states_.back());
}

// A line width of 0 draws nothing here; it does not mean a hairline.
void GraphicsContext::strokeCurrentPath() {
  if (!path_.isEmpty() && states_.back().alpha > 0 && states_.back().lineWidth > 0)
    backend_->strokePath(path_, states_.back());
}

void GraphicsContext::fillPath(FillRule rule) {
  fillCurrentPath(rule);
  path_.clear();
}

void GraphicsContext::strokePath() {
  strokeCurrentPath();
  path_.clear();
}

void GraphicsContext::drawPath(PathDrawingMode mode) {
  switch (mode) {
    case PathDrawingMode::Fill: fillCurrentPath(FillRule::Winding); break;
    case PathDrawingMode::EvenOddFill: fillCurrentPath(FillRule::EvenOdd); break;
    case PathDrawingMode::Stroke: strokeCurrentPath(); break;
    // Fill and stroke reach the backend as two operations, so with an alpha below 1 the fill shows
    // through the inner half of the stroke.
    case PathDrawingMode::FillStroke:
      fillCurrentPath(FillRule::Winding);
      strokeCurrentPath();
      break;
    case PathDrawingMode::EvenOddFillStroke:
      fillCurrentPath(FillRule::EvenOdd);
      strokeCurrentPath();
      break;
  }
  path_.clear();
}

void GraphicsContext::fillRects(const std::vector<Rect>& rects) { fillRects(rects.data(), rects.size()); }

// Discards any path under construction, unlike fillRect(), which puts it back.
void GraphicsContext::fillEllipseInRect(const Rect& rect) {
  beginPath();
  addEllipseInRect(rect);
  fillPath();
}

void GraphicsContext::strokeEllipseInRect(const Rect& rect) {
  beginPath();
  addEllipseInRect(rect);
  strokePath();
}

void GraphicsContext::strokeLineSegments(const std::vector<Point>& points) {
  beginPath();
  // Five points give segments 0-1 and 2-3, and the last point is ignored. Testing i + 1 rather
  // than size() - 1 keeps an empty list from wrapping around.
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    moveTo(points[i]);
    lineTo(points[i + 1]);
  }
  strokePath();
}

// ---- Clipping -------------------------------------------------------------------------------------------------

void GraphicsContext::clipCurrentPath(FillRule rule) {
  State& state = states_.back();
  Rect bounds = path_.boundingBox();
  if (path_.isEmpty()) bounds = Rect();
  // Clips can only narrow: bounds of x 0 to 100 followed by 50 to 150 leave 50 to 100. This is the
  // box around the clip in base space, while the exact shape is left to the backend. The state is
  // updated before the backend call, so the state handed over already counts this clip.
  state.clipBounds = state.hasClip ? state.clipBounds.intersection(bounds) : bounds;
  state.hasClip = true;
  // An empty path clips everything away; Cairo is given an empty rectangle for it.
  Path clipPath = path_;
  if (clipPath.isEmpty()) clipPath.addRect(Rect());
  backend_->clipToPath(clipPath, rule, state);
  path_.clear();
}

void GraphicsContext::clip(FillRule rule) { clipCurrentPath(rule); }

void GraphicsContext::clipToRect(const Rect& rect) { clipToRects({rect}); }

// The rectangles form one path and clip to their union; the even-odd rule would cut holes where
// two overlap. An empty list clips everything away. The current path is lost.
void GraphicsContext::clipToRects(const std::vector<Rect>& rects) {
  beginPath();
  for (const Rect& rect : rects) addRect(rect);
  clipCurrentPath(FillRule::Winding);
}

Rect GraphicsContext::clipBoundingBox() const {
  const State& state = states_.back();
  if (!state.hasClip) {
    // A quarter of the float range keeps the far edge finite: -big plus a width of 2 * big is big
    // again.
    constexpr float big = std::numeric_limits<float>::max() / 4;
    return Rect(-big, -big, 2 * big, 2 * big);
  }
  if (state.clipBounds.isEmpty()) return Rect();
  // The bounds are kept in base space, so the answer follows the current transform although the
  // clip itself stays put.
  return state.transform.inverted().applyToRect(state.clipBounds);
}

// ---- Transparency layers, gradients ---------------------------------------------------------------------------

void GraphicsContext::beginTransparencyLayer() {
  float alpha = states_.back().alpha;
  // The backend sees the state with the outer alpha, before the copy for the layer's inside is
  // pushed.
  backend_->beginTransparencyLayer(states_.back());
  layers_.push_back(Layer{states_.size(), alpha});
  // This push has no backend saveGState() to match; the backend's own begin and end of the layer
  // stand for it. The inner alpha is 1 because the outer one is applied to the finished layer, and
  // would otherwise count twice.
  states_.push_back(states_.back());
  states_.back().alpha = 1;
}

void GraphicsContext::endTransparencyLayer() {
  if (layers_.empty()) return;
  // Copied, because the entry is popped before its alpha is used. With depth 1 and two saves left
  // open the stack holds 4 states: the loop restores two of them, and the pop after it removes the
  // layer's own, leaving 1.
  Layer layer = layers_.back();
  // Saves left open inside the layer close with it.
  while (states_.size() > layer.depth + 1) {
    backend_->restoreGState();
    states_.pop_back();
  }
  states_.pop_back();
  layers_.pop_back();
  backend_->endTransparencyLayer(layer.alpha);
}

void GraphicsContext::drawLinearGradient(const LinearGradient& gradient) {
  // The points are checked but not mapped; they go to the backend in user space along with the
  // state.
  if (!finite(gradient.start) || !finite(gradient.end) || gradient.stops.empty()) return;
  if (!(states_.back().alpha > 0)) return;
  backend_->drawLinearGradient(gradient, states_.back());
}

// ---- PDF destinations and links -------------------------------------------------------------------------------

void GraphicsContext::addDestinationAtPoint(const String& name, Point point) {
  if (name.isNull() || name.length() == 0) {
    log("PDF destination without a name refused");
    return;
  }
  // Mapped here, since the backend call takes no state. A point that is not finite is dropped
  // without a log line.
  if (finite(point)) backend_->addDestination(name, ctm().apply(point));
}

void GraphicsContext::setDestinationForRect(const String& name, const Rect& rect) {
  if (name.isNull() || name.length() == 0) {
    log("PDF link without a destination name refused");
    return;
  }
  // Whether a destination of this name has been added is not checked here.
  if (finite(rect)) backend_->linkToDestination(ctm().applyToRect(rect), name);
}

bool GraphicsContext::setURLForRect(const String& url, const Rect& rect) {
  std::string ascii;
  // The check also produces the ASCII form, and that form, not the caller's string, goes into the
  // link.
  if (!PDFDocument::linkableURL(url, &ascii)) {
    log("PDF link refused, not a web or mail address: %@", url);
    return false;
  }
  if (!finite(rect)) return false;
  backend_->linkToURL(ctm().applyToRect(rect), String::fromUTF8(ascii));
  // True means that the link was handed to the backend; a context without a PDF page still ignores
  // it.
  return true;
}

// ---- Surfaces -------------------------------------------------------------------------------------------------

bool GraphicsContext::pixelAt(int32_t x, int32_t y, uint8_t rgba[4]) const {
  if (!imageSurface_) return false;
  // Cairo requires a flush before its pixel memory is read directly.
  cairo_surface_flush(imageSurface_);
  int32_t width = cairo_image_surface_get_width(imageSurface_);
  int32_t height = cairo_image_surface_get_height(imageSurface_);
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // Rows are stepped by the stride, which can be larger than 4 * width.
  const unsigned char* row = cairo_image_surface_get_data(imageSurface_) + y * cairo_image_surface_get_stride(imageSurface_);
  uint32_t pixel;
  // ARGB32 pixels are 32-bit values in the machine's byte order, so copying into an integer and
  // shifting gives the right components on either kind of machine.
  std::copy(row + 4 * x, row + 4 * x + 4, reinterpret_cast<unsigned char*>(&pixel));
  uint8_t a = pixel >> 24;
  // Undoes the premultiplication with rounding: c = 64 at a = 128 gives (16320 + 64) / 128 = 128.
  // Alpha 0 gives 0 rather than a division by zero, and the cap holds a component larger than its
  // alpha to 255.
  auto unpremultiply = [a](uint32_t c) { return static_cast<uint8_t>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
  rgba[0] = unpremultiply((pixel >> 16) & 0xFF);
  rgba[1] = unpremultiply((pixel >> 8) & 0xFF);
  rgba[2] = unpremultiply(pixel & 0xFF);
  rgba[3] = a;
  return true;
}

void GraphicsContext::setTextDrawingMode(TextDrawingMode mode) { states_.back().textMode = mode; }

namespace {

// Whether the clusters cover the text and the glyphs exactly, each takes something, and none ends inside a character.
bool clustersFit(const String& text, const std::vector<TextCluster>& clusters, size_t glyphCount) {
  // Summed in 64 bits so that large counts cannot wrap round and seem to fit.
  uint64_t characters = 0, glyphs = 0;
  uint32_t length = text.length();
  for (const TextCluster& cluster : clusters) {
    if (cluster.characters == 0 && cluster.glyphs == 0) return false;
    characters += cluster.characters;
    glyphs += cluster.glyphs;
    if (characters > length || glyphs > glyphCount) return false;
    uint32_t end = static_cast<uint32_t>(characters);
    // For a surrogate pair followed by a letter, clusters of 2 and 1 units fit, while 1 and 2 fail
    // because the first ends between the halves. end is 0 after a leading cluster without
    // characters, and text[end - 1] must not be read then.
    if (end > 0 && end < length && U16_IS_LEAD(text[end - 1]) && U16_IS_TRAIL(text[end])) return false;
  }
  return characters == length && glyphs == glyphCount;
}

}  // namespace

void GraphicsContext::drawGlyphRun(const FontFile& font, float size, const uint16_t* glyphs, const Point* positions,
                                   size_t count, const String& text, const std::vector<TextCluster>& clusters,
                                   bool backward) {
  if (count == 0 || !(size > 0) || !std::isfinite(size) || !(states_.back().alpha > 0)) return;
  // Cairo's glyph calls take the count as an int.
  if (count > static_cast<size_t>(std::numeric_limits<int>::max())) return;
  // One bad position refuses the whole run, so glyphs and clusters are never drawn in part.
  for (size_t i = 0; i < count; ++i)
    if (!finite(positions[i])) return;
  GlyphRun run;
  // The run borrows the font, glyphs and positions from the caller for the length of the call; a
  // backend that wants them later has to copy them.
  run.font = &font;
  run.size = size;
  run.glyphs = glyphs;
  run.positions = positions;
  run.count = count;
  // Without text, clusters and backward are ignored and the run keeps its defaults. Where clusters
  // do not fit, 5 characters shown by 4 glyphs become the single cluster {5, 4}.
  if (!text.isEmpty()) {
    run.text = text;
    run.backward = backward;
    if (clustersFit(text, clusters, count))
      run.clusters = clusters;
    else
      run.clusters = {TextCluster{text.length(), static_cast<uint32_t>(count)}};
  }
  backend_->drawGlyphRun(run, states_.back());
}

// All rectangles go into one path and one fill, so places where they overlap are painted once,
// which shows when the alpha is below 1. The caller's path is kept, as in fillRect().
void GraphicsContext::fillRects(const Rect* rects, size_t count) {
  Path saved = std::move(path_);
  path_.clear();
  for (size_t i = 0; i < count; ++i) addRect(rects[i]);
  fillCurrentPath(FillRule::Winding);
  path_ = std::move(saved);
}

}  // namespace pf

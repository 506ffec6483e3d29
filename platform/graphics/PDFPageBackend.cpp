/*
 * Turns drawing calls into PDF operator text, gathered in a stack of contents whose bottom entry
 * is the page and whose upper entries are open transparency layers. Painting calls mostly run the
 * same course: stop if nothing may be drawn, set the paint, the opacity and the line style, then
 * write geometry and a painting operator. The setters compare with the current level's memory and
 * write what differs, so operators written past them must mark that memory unknown or stay inside
 * a saved level. A draft takes the same route but gives up where the document would have to
 * change. Calling finish closes whatever is open and ends drawing.
 */
#include "platform/graphics/PDFPageBackend.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cmath>
#include <utility>

#include "platform/foundation/String.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/PDFDocument.h"
#include "platform/graphics/PDFEmbeddedFont.h"
#include "platform/graphics/PDFSyntax.h"

namespace pf {

namespace {

// Decimals of coordinates (points) and of the linear parts of matrices.
constexpr int kPlaces = 3;
// Linear factors multiply coordinates, so they need finer rounding: an error of 0.000005 in a
// factor moves a point 1000 units out by 0.005.
constexpr int kMatrixPlaces = 5;

// Drops the translation, so that a run's text matrix can take its position from the run's first
// glyph instead.
AffineTransform linearPart(const AffineTransform& t) { return AffineTransform{t.a, t.b, t.c, t.d, 0, 0}; }

// Spacing combining marks do not count here, only the non-spacing and enclosing categories.
bool isMark(UChar32 c) {
  const int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
}

// The unsafe macro checks nothing and would encode a lone surrogate as ill-formed UTF-8, so such a
// value becomes U+FFFD first.
void appendCodePoint(std::string& utf8, UChar32 c) {
  if (U_IS_SURROGATE(c)) c = 0xFFFD;
  char bytes[U8_MAX_LENGTH];
  int32_t n = 0;
  U8_APPEND_UNSAFE(bytes, n, c);
  utf8.append(bytes, size_t(n));
}

}  // namespace

// The base matrix moves the box's corner to zero and flips y: with a 600 by 800 box at (10, 20),
// the point (10, 20) becomes (0, 800) and (10, 820) becomes (0, 0).
PDFPageBackend::PDFPageBackend(PDFDocument* document, size_t page, const Rect& mediaBox, uint32_t resources)
    : document_(document),
      page_(page),
      origin_(mediaBox.origin),
      width_(mediaBox.width()),
      height_(mediaBox.height()),
      base_{1, 0, 0, -1, -double(mediaBox.minX()), double(mediaBox.height()) + double(mediaBox.minY())},
      resourcesObject_(resources) {}

PDFPageBackend::~PDFPageBackend() = default;

// Each turn of the loop removes at least one layer, so it ends even if a draft gives up while a
// layer is being closed: the next turn then drops the rest at once.
PDFPageBackend::Finished PDFPageBackend::finish() {
  // Layers and levels left open close with the page.
  while (contents_.size() > 1) {
    // A draft given up keeps nothing of its layers.
    if (!drawing()) contents_.resize(1);
    else endTransparencyLayer(1);
  }
  // The first level belongs to the content itself and has no q, so the number of Q operators owed
  // is one less than the number of levels.
  for (size_t n = contents_.back().levels.size(); n > 1; --n) ops() += "Q\n";
  finished_.content = std::move(contents_.back().ops);
  // With no document, drawing() is false, so operations called later return early and cannot touch
  // the content that has been moved out.
  document_ = nullptr;
  return std::move(finished_);
}

// Recording the same name again overwrites its entry with the object given, so callers may call
// this at each use without checking for an earlier one.
void PDFPageBackend::use(const char* kind, const std::pair<std::string, uint32_t>& resource) {
  finished_.resources[kind][resource.first] = resource.second;
}

void PDFPageBackend::appendPoint(Point p) {
  pdf::appendNumber(ops(), p.x, kPlaces);
  pdf::appendNumber(ops(), p.y, kPlaces);
}

// The translation is a position and gets the precision of coordinates; the other four values get
// the finer one.
void PDFPageBackend::appendMatrix(const AffineTransform& t) {
  std::string& out = ops();
  for (double v : {t.a, t.b, t.c, t.d}) pdf::appendNumber(out, v, kMatrixPlaces);
  pdf::appendNumber(out, t.tx, kPlaces);
  pdf::appendNumber(out, t.ty, kPlaces);
}

// The path's points are in base space. Without a matrix they go to PDF space; strokePath passes
// one that leads to user space, for use under a cm operator.
void PDFPageBackend::appendPath(const Path& path, const AffineTransform* baseToOut) {
  const AffineTransform& t = baseToOut ? *baseToOut : base_;
  std::string& out = ops();
  const std::vector<PathElement>& elements = path.elements();
  for (size_t i = 0; i < elements.size(); ++i) {
    const PathElement& e = elements[i];
    // A rectangle whose sides lie along the axes (the usual fill) as one operator.
    if (e.kind == PathElementKind::MoveTo && i + 4 < elements.size() &&
        elements[i + 1].kind == PathElementKind::LineTo && elements[i + 2].kind == PathElementKind::LineTo &&
        elements[i + 3].kind == PathElementKind::LineTo && elements[i + 4].kind == PathElementKind::Close) {
      // The test runs on transformed points, so a quarter turn can still give a rectangle, while a
      // slanted one fails both tests and is written segment by segment. Corners must match
      // exactly.
      const Point p0 = t.apply(e.points[0]), p1 = t.apply(elements[i + 1].points[0]),
                  p2 = t.apply(elements[i + 2].points[0]), p3 = t.apply(elements[i + 3].points[0]);
      const bool across = p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x;
      const bool down = p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y;
      if (across || down) {
        // The opposite corner gives the signed size: from (0, 800) to (10, 795) the operands are 0
        // 800 10 -5, and the re operator accepts a negative height.
        appendPoint(p0);
        pdf::appendNumber(out, p2.x - p0.x, kPlaces);
        pdf::appendNumber(out, p2.y - p0.y, kPlaces);
        out += " re";
        // Four here and one from the loop skip all five elements, the Close included, since re
        // closes its own subpath.
        i += 4;
        continue;
      }
    }
    switch (e.kind) {
      case PathElementKind::MoveTo:
        appendPoint(t.apply(e.points[0]));
        out += " m";
        break;
      case PathElementKind::LineTo:
        appendPoint(t.apply(e.points[0]));
        out += " l";
        break;
      case PathElementKind::CurveTo:
        for (int k = 0; k < 3; ++k) appendPoint(t.apply(e.points[k]));
        out += " c";
        break;
      case PathElementKind::Close: out += " h"; break;
    }
  }
}

// Sets both opacities and the blend mode together, as one named graphics state carries all three.
// A caller that paints with only one opacity passes the remembered value for the other, which
// avoids needless changes.
void PDFPageBackend::setAlpha(float fillAlpha, float strokeAlpha, BlendMode blend) {
  Level& l = level();
  // Rounding comes before the comparison and the lookup, so 0.50004 and 0.5 count as the same
  // opacity and ask for the same graphics state.
  fillAlpha = std::round(fillAlpha * 1000) / 1000;
  strokeAlpha = std::round(strokeAlpha * 1000) / 1000;
  if (l.alphaKnown && l.fillAlpha == fillAlpha && l.strokeAlpha == strokeAlpha && l.blend == blend) return;
  // The early return above cannot hide a blend mode from this flag: each content begins at Normal,
  // and a level takes another mode only further down, after the flag is set.
  if (blend != BlendMode::Normal) contents_.back().blends = true;
  const auto resource =
      draft_ ? document_->draftGraphicsStateFor(fillAlpha, strokeAlpha, blend) : document_->graphicsStateFor(fillAlpha, strokeAlpha, blend);
  // No operator is written here, so the level's memory stays as it was. Giving up does not unwind
  // the caller: it runs on to its end, and later operations stop at drawing().
  if (resource.first.empty()) {
    if (draft_) giveUp();
    return;
  }
  use("ExtGState", resource);
  pdf::appendName(ops(), resource.first);
  ops() += " gs\n";
  l.alphaKnown = true;
  l.fillAlpha = fillAlpha, l.strokeAlpha = strokeAlpha, l.blend = blend;
}

// Must run before the path is written, because PDF allows no colour operators between building a
// path and painting it. The opacity is only returned; the caller hands it to setAlpha.
float PDFPageBackend::setPaint(bool stroke, const RGBAComponents& color, const Pattern& pattern,
                               const GraphicsState& state) {
  Level& l = level();
  std::string& out = ops();
  std::pair<std::string, uint32_t> resource;
  float alpha = color.alpha * state.alpha;
  const AffineTransform cellToPDF = AffineTransform::translation(pattern.phase.x, pattern.phase.y).then(userToPDF(state));
  // A draft gives up on either kind of pattern before the lookups below, which go to the document
  // itself.
  if (draft_ && pattern.kind != Pattern::Kind::None) {
    giveUp();
    return 0;
  }
  if (pattern.kind == Pattern::Kind::Tiles && pattern.tiles.cell.width > 0 && pattern.tiles.cell.height > 0) {
    resource = document_->tilePatternFor(pattern.tiles, cellToPDF);
  } else if (pattern.kind == Pattern::Kind::Image && pattern.image) {
    resource = document_->imagePatternFor(*pattern.image, cellToPDF);
    // An image brings its own colours, so the opacity of the plain colour does not count. Tiles
    // are painted in that colour and keep the product, such as 0.5 × 0.5 = 0.25.
    alpha = state.alpha;
  }
  // Written as a negation so that a NaN opacity also paints nothing.
  if (!(alpha > 0)) return 0;
  std::string& current = stroke ? l.strokePattern : l.fillPattern;
  if (!resource.first.empty()) {
    use("Pattern", resource);
    const bool tiles = pattern.kind == Pattern::Kind::Tiles;
    // Tiles take their colour as operands beside the pattern's name, so the same pattern in
    // another colour has to be set again. For an image pattern the name alone decides.
    if (current != resource.first || (tiles && !(stroke ? l.strokeKnown && l.stroke == color : l.fillKnown && l.fill == color))) {
      if (tiles) {
        finished_.patternSpace = true;
        out += stroke ? "/PatternRGB CS" : "/PatternRGB cs";
        for (float v : {color.red, color.green, color.blue}) pdf::appendNumber(out, v, kPlaces);
      } else {
        out += stroke ? "/Pattern CS" : "/Pattern cs";
      }
      pdf::appendName(out, resource.first);
      out += stroke ? " SCN\n" : " scn\n";
      // The name marks a pattern as current, and the colour counts as known only after tiles.
      // Either way a plain colour that follows is written anew, since the content is still in a
      // pattern colour space.
      current = resource.first;
      (stroke ? l.strokeKnown : l.fillKnown) = tiles;
      (stroke ? l.stroke : l.fill) = color;
    }
    return alpha;
  }
  bool& known = stroke ? l.strokeKnown : l.fillKnown;
  RGBAComponents& set = stroke ? l.stroke : l.fill;
  // Opacity is left out of the comparison because it travels through setAlpha. The pattern name
  // must be empty: equal components left by tiles do not mean that a plain colour is set.
  const bool same = known && current.empty() && set.red == color.red && set.green == color.green &&
                    set.blue == color.blue;
  if (!same) {
    // Equal components need just one operand, so a mid grey is written as 0.5 g instead of 0.5 0.5
    // 0.5 rg.
    if (color.red == color.green && color.green == color.blue) {
      pdf::appendNumber(out, color.red, kPlaces);
      out += stroke ? " G\n" : " g\n";
    } else {
      for (float v : {color.red, color.green, color.blue}) pdf::appendNumber(out, v, kPlaces);
      out += stroke ? " RG\n" : " rg\n";
    }
    known = true;
    set = color;
    current.clear();
  }
  return alpha;
}

// The scale is for callers whose outlines are already in PDF space: a width of 2 at scale 1.5 is
// written as 3, and the dash lengths and phase grow alike. Callers working under a cm operator, or
// with an unscaled transform, pass 1.
void PDFPageBackend::setLineStyle(const GraphicsState& state, float scale) {
  Level& l = level();
  std::string& out = ops();
  const float width = state.lineWidth * scale;
  std::vector<float> dash;
  for (float length : state.dash) dash.push_back(length * scale);
  const float phase = state.dashPhase * scale;
  if (!l.lineKnown || l.lineWidth != width) {
    pdf::appendNumber(out, width, kPlaces);
    out += " w";
  }
  if (!l.lineKnown || l.cap != state.lineCap) {
    pdf::appendInteger(out, state.lineCap == LineCap::Round ? 1 : state.lineCap == LineCap::Square ? 2 : 0);
    out += " J";
  }
  if (!l.lineKnown || l.join != state.lineJoin) {
    pdf::appendInteger(out, state.lineJoin == LineJoin::Round ? 1 : state.lineJoin == LineJoin::Bevel ? 2 : 0);
    out += " j";
  }
  // The miter limit is a ratio of lengths, so the scale does not apply to it.
  if (!l.lineKnown || l.miter != state.miterLimit) {
    pdf::appendNumber(out, state.miterLimit, kPlaces);
    out += " M";
  }
  // Array and phase are operands of one operator, so a change in either writes both. An empty
  // array means a solid line.
  if (!l.lineKnown || l.dash != dash || l.dashPhase != phase) {
    out += " [";
    for (float length : dash) pdf::appendNumber(out, length, kPlaces);
    out += "]";
    pdf::appendNumber(out, phase, kPlaces);
    out += " d";
  }
  out += '\n';
  l.lineKnown = true;
  l.lineWidth = width, l.cap = state.lineCap, l.join = state.lineJoin, l.miter = state.miterLimit;
  l.dash = std::move(dash), l.dashPhase = phase;
}

// The new level starts as a copy, just as q keeps the current state in force. Pushing may move the
// levels, so a Level reference taken earlier must not be used afterwards; a reference to the
// operator text stays valid.
void PDFPageBackend::saveGState() {
  if (!drawing()) return;
  ops() += "q\n";
  contents_.back().levels.push_back(level());
}

// A restore without a matching save is ignored, so the content gets no surplus Q. Layers have
// levels of their own, so a restore inside one cannot close a save made outside it.
void PDFPageBackend::restoreGState() {
  if (!drawing() || contents_.back().levels.size() <= 1) return;
  ops() += "Q\n";
  contents_.back().levels.pop_back();
}

void PDFPageBackend::fillPath(const Path& path, FillRule rule, const GraphicsState& state) {
  if (!drawing() || path.isEmpty()) return;
  const float alpha = setPaint(false, state.fill, state.fillPattern, state);
  if (!(alpha > 0)) return;
  // The fill changes only its own opacity; the stroke's is passed on as remembered, or as 1 when
  // it is unknown.
  setAlpha(alpha, level().alphaKnown ? level().strokeAlpha : 1, state.blendMode);
  appendPath(path);
  ops() += rule == FillRule::EvenOdd ? " f*\n" : " f\n";
}

void PDFPageBackend::strokePath(const Path& path, const GraphicsState& state) {
  if (!drawing() || path.isEmpty()) return;
  const float alpha = setPaint(true, state.stroke, state.strokePattern, state);
  if (!(alpha > 0)) return;
  setAlpha(level().alphaKnown ? level().fillAlpha : 1, alpha, state.blendMode);
  const AffineTransform& t = state.transform;
  // A mirrored or merely shifted user space leaves pen and dash lengths unchanged, so such paths
  // can be written directly in PDF space.
  const bool unscaled = t.b == 0 && t.c == 0 && std::fabs(std::fabs(t.a) - 1) < 1e-9 && std::fabs(std::fabs(t.d) - 1) < 1e-9;
  if (unscaled) {
    setLineStyle(state, 1);
    appendPath(path);
    ops() += " S\n";
    return;
  }
  // The pen and the dash are measured in user space: the path goes there, under the user space's matrix.
  saveGState();
  // The copied line style was measured outside the matrix about to be written; under it the same
  // numbers mean other lengths, so everything is set again.
  level().lineKnown = false;
  appendMatrix(userToPDF(state));
  ops() += " cm\n";
  setLineStyle(state, 1);
  // Undoes the user transform that the cm operator applies again: at a scale of 2 the base point
  // (20, 10) is written as (10, 5), and the matrix takes it back to (20, 10) before the flip.
  const AffineTransform baseToUser = t.inverted();
  appendPath(path, &baseToUser);
  ops() += " S\n";
  restoreGState();
}

// The n operator ends the path without painting it. The clip lasts until the enclosing level is
// restored, and the level's memory does not track it.
void PDFPageBackend::clipToPath(const Path& path, FillRule rule, const GraphicsState&) {
  if (!drawing()) return;
  appendPath(path);
  ops() += rule == FillRule::EvenOdd ? " W* n\n" : " W n\n";
}

// Draws a grey box with both diagonals in user space, inside a level of its own so that its matrix
// and colours end with it.
void PDFPageBackend::drawPlaceholder(const Rect& destination, float alpha, const AffineTransform& toPDF) {
  saveGState();
  level().lineKnown = false;
  appendMatrix(toPDF);
  ops() += " cm\n";
  setAlpha(alpha, alpha, BlendMode::Normal);
  std::string& out = ops();
  // These operators bypass setPaint and setLineStyle, so the memory of this level is marked
  // unknown. The final restore brings back the outer level, whose memory still holds.
  out += "0.9 g 0.5 G 1 w 0 J 0 j\n";
  level().fillKnown = level().strokeKnown = false;
  auto corner = [&](float x, float y) {
    pdf::appendNumber(out, x, kPlaces);
    pdf::appendNumber(out, y, kPlaces);
  };
  corner(destination.minX(), destination.minY());
  pdf::appendNumber(out, destination.width(), kPlaces);
  pdf::appendNumber(out, destination.height(), kPlaces);
  out += " re B\n";
  corner(destination.minX(), destination.minY());
  out += " m";
  corner(destination.maxX(), destination.maxY());
  out += " l";
  corner(destination.maxX(), destination.minY());
  out += " m";
  corner(destination.minX(), destination.maxY());
  out += " l S\n";
  restoreGState();
}

void PDFPageBackend::drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha,
                               const GraphicsState& state) {
  if (!drawing() || destination.isEmpty() || !(alpha > 0)) return;
  // A picture is read (and may be made) in its page's turn.
  if (draft_) return giveUp();
  const Size size = image.size();
  if (!(size.width > 0 && size.height > 0)) return;
  const AffineTransform toPDF = userToPDF(state);
  if (image.isPlaceholder()) return drawPlaceholder(destination, alpha, toPDF);
  std::pair<std::string, uint32_t> resource;
  // The resource's unit square (a form's box) to the picture's points, y downward from its top.
  AffineTransform toPicture;
  if (image.isVector()) {
    resource = document_->formFor(image);
    // A form is already measured in the picture's points, so only y is turned round: the form's y
    // equal to the height becomes 0, the picture's top.
    toPicture = AffineTransform{1, 0, 0, -1, 0, size.height};
  } else {
    resource = document_->imageFor(image);
    // An image fills a unit square with its top row at y = 1. For a picture of 200 by 100, (0, 1)
    // goes to (0, 0) and (1, 0) goes to (200, 100).
    toPicture = AffineTransform{size.width, 0, 0, -double(size.height), 0, size.height};
  }
  if (resource.first.empty()) return drawPlaceholder(destination, alpha, toPDF);
  use("XObject", resource);
  // A picture stands upright whichever way user space runs. Where y grows upward (a flipping transform), its top
  // row goes to the destination's top edge, its greatest y, and the source is measured from its bottom edge.
  Rect part = source.isEmpty() ? Rect(Point{0, 0}, size) : source;
  AffineTransform mirror;
  if (state.transform.determinant() < 0) {
    // Reflects about the destination's middle: with edges at 10 and 60, y becomes 70 − y, so the
    // edges trade places and the picture stays within them.
    mirror = AffineTransform{1, 0, 0, -1, 0, double(destination.minY()) + double(destination.maxY())};
    // Converts the bottom-based source to the top-based picture: in a height of 100, a source from
    // 0 to 30 becomes one that begins at 70.
    part.origin.y = size.height - part.maxY();
  }
  // Moves the source's corner to zero, scales it to the destination's size and then moves it into
  // place. With a source 100 wide at x 50 and a destination 200 wide at x 10, picture x 100 goes
  // through 50 and 100 to 110.
  const AffineTransform pictureToUser =
      AffineTransform::translation(-part.minX(), -part.minY())
          .then(AffineTransform::scaling(double(destination.width()) / part.width(),
                                         double(destination.height()) / part.height()))
          .then(AffineTransform::translation(destination.minX(), destination.minY()))
          .then(mirror);
  saveGState();
  // Clipped to the destination.
  const Point corners[4] = {toPDF.apply(destination.origin), toPDF.apply(Point{destination.maxX(), destination.minY()}),
                            toPDF.apply(Point{destination.maxX(), destination.maxY()}),
                            toPDF.apply(Point{destination.minX(), destination.maxY()})};
  // The Do operator paints the whole picture even when only a part is wanted, so the clip hides
  // the rest. Its corners are in PDF space and must come before the cm operator.
  for (int i = 0; i < 4; ++i) {
    appendPoint(corners[i]);
    ops() += i ? " l" : " m";
  }
  ops() += " h W n\n";
  setAlpha(alpha, alpha, BlendMode::Normal);
  appendMatrix(toPicture.then(pictureToUser).then(toPDF));
  ops() += " cm";
  pdf::appendName(ops(), resource.first);
  ops() += " Do\n";
  restoreGState();
}

// The sh operator paints the whole current clip, so the extent of the gradient comes from the clip
// set before this call. Start and end points that coincide give no direction, and nothing is
// drawn.
void PDFPageBackend::drawLinearGradient(const LinearGradient& gradient, const GraphicsState& state) {
  if (!drawing()) return;
  if (draft_) return giveUp();
  const double length = std::hypot(gradient.end.x - gradient.start.x, gradient.end.y - gradient.start.y);
  if (!(length > 0) || gradient.stops.empty() || !(state.alpha > 0)) return;
  const AffineTransform toPDF = userToPDF(state);
  const Point start = toPDF.apply(gradient.start), end = toPDF.apply(gradient.end);
  bool alphas = false;
  // One opacity shared by all stops can be set as a constant; stops that differ need a soft mask
  // that varies along the gradient.
  for (const GradientStop& stop : gradient.stops) alphas |= stop.color.alpha != gradient.stops.front().color.alpha;
  const auto shading = document_->shadingFor(gradient, start, end, false);
  use("Shading", shading);
  saveGState();
  if (alphas) {
    const auto mask = document_->softMaskFor(gradient, start, end, Size{width_, height_});
    use("ExtGState", mask);
    pdf::appendName(ops(), mask.first);
    ops() += " gs\n";
    // The mask's graphics state was written without setAlpha, so the remembered opacity no longer
    // describes the content. The closing restore ends both the mask and this doubt.
    level().alphaKnown = false;
    if (state.alpha < 1) {
      // The mask's graphics state leaves the opacity at 1.
      const auto opacity = document_->graphicsStateFor(state.alpha, state.alpha, BlendMode::Normal);
      use("ExtGState", opacity);
      pdf::appendName(ops(), opacity.first);
      ops() += " gs\n";
    }
  } else {
    const float alpha = gradient.stops.front().color.alpha * state.alpha;
    // The level is already saved here, so it has to be restored before leaving or the q would stay
    // unmatched.
    if (!(alpha > 0)) {
      restoreGState();
      return;
    }
    setAlpha(alpha, alpha, BlendMode::Normal);
  }
  pdf::appendName(ops(), shading.first);
  ops() += " sh\n";
  restoreGState();
}

// From here ops() and level() refer to the new content. Its first level knows only full opacity
// and the normal blend mode, so the layer writes each other state it uses and can later stand
// anywhere.
void PDFPageBackend::beginTransparencyLayer(const GraphicsState&) {
  if (!drawing()) return;
  contents_.emplace_back();
}

void PDFPageBackend::endTransparencyLayer(float alpha) {
  if (!drawing() || contents_.size() < 2) return;
  std::string content = std::move(contents_.back().ops);
  // Levels left open in the layer are closed within its own text, so its q and Q balance wherever
  // the text is placed.
  for (size_t n = contents_.back().levels.size(); n > 1; --n) content += "Q\n";
  // Read before the pop, which destroys the content. An inner layer that blends becomes a group
  // and does not set this flag on the layer around it.
  const bool blends = contents_.back().blends;
  contents_.pop_back();
  if (alpha >= 1 && !blends) {
    // In a level of its own, from full opacity as a group's content begins; it sets every other state it uses.
    saveGState();
    // The layer's text assumes full opacity without stating it, so a surrounding opacity of 0.5
    // would otherwise leak into its first painting.
    setAlpha(1, 1, BlendMode::Normal);
    ops() += content;
    restoreGState();
    return;
  }
  if (draft_) return giveUp();
  const auto group = document_->groupFor(std::move(content), resourcesObject_, Size{width_, height_});
  use("XObject", group);
  saveGState();
  if (alpha < 1) setAlpha(alpha, alpha, BlendMode::Normal);
  pdf::appendName(ops(), group.first);
  ops() += " Do\n";
  restoreGState();
}

// Page space keeps y downward, so only the box's origin is subtracted and the flipping matrix is
// not used: with the origin at (10, 20), (15, 50) becomes (5, 30).
void PDFPageBackend::addDestination(const String& name, Point point) {
  addPageDestination(name, Point{point.x - origin_.x, point.y - origin_.y});
}

void PDFPageBackend::linkToDestination(const Rect& rect, const String& name) {
  addPageLink(Rect(rect.minX() - origin_.x, rect.minY() - origin_.y, rect.width(), rect.height()), name, String());
}

void PDFPageBackend::linkToURL(const Rect& rect, const String& url) {
  addPageLink(Rect(rect.minX() - origin_.x, rect.minY() - origin_.y, rect.width(), rect.height()), String(), url);
}

void PDFPageBackend::addPageDestination(const String& name, Point point) {
  if (!drawing()) return;
  if (draft_)
    draft_->destinations.push_back({name, point});
  else
    document_->addDestinationOn(page_, name, point);
}

// The two public link calls fill one of the strings and leave the other empty, which tells the
// kinds of link apart.
void PDFPageBackend::addPageLink(const Rect& rect, const String& destination, const String& url) {
  if (!drawing()) return;
  if (draft_)
    draft_->links.push_back({rect, destination, url});
  else
    document_->addLinkOn(page_, rect, destination, url);
}

PDFEmbeddedFont* PDFPageBackend::fontFor(const FontFile& file) {
  if (!draft_) return &document_->fontFor(file);
  // A draft shows only composite fonts the document has made.
  PDFEmbeddedFont* font = document_->draftFontFor(file);
  if (!font || font->kind() != PDFEmbeddedFont::Kind::Composite) {
    giveUp();
    return nullptr;
  }
  return font;
}

// In a draft the code is computed from the glyph, without calling use() on the font, and the glyph
// is noted instead. The part is then 0, as fontFor lets only composite fonts through to a draft.
PDFPageBackend::Code PDFPageBackend::show(PDFEmbeddedFont& font, uint16_t glyph) {
  if (!draft_) {
    const PDFEmbeddedFont::Code code = font.use(glyph);
    return Code{code.part, code.code};
  }
  draft_->shown.push_back({&font, glyph});
  return Code{0, font.compositeCode(glyph)};
}

bool PDFPageBackend::readsAs(PDFEmbeddedFont& font, uint16_t glyph, const std::string& utf8) {
  if (!draft_) return font.readsAs(glyph, utf8);
  // A glyph's first text, once the document has it, stays: the answer is final.
  bool reads = false;
  if (document_->draftReadsAs(font, glyph, utf8, &reads)) return reads;
  // Else the answer holds unless a page before this one, written later, shows the glyph first for other text.
  auto [entry, added] = draft_->texts[&font].try_emplace(glyph, utf8);
  // The first text asked of a glyph is taken as its own: if glyph 12 is first asked for "a" the
  // answer is yes, and a later question for "b" gets no. The answer is kept with the question
  // because the operators written depend on it.
  reads = added || entry->second == utf8;
  draft_->textsAsked.push_back({&font, glyph, utf8, reads});
  return reads;
}

std::vector<PDFPageBackend::TextPiece> PDFPageBackend::clustersInGlyphOrder(const GlyphRun& run) {
  std::vector<TextPiece> pieces;
  const uint32_t length = run.text.length();
  pieces.reserve(run.clusters.size());
  if (!run.backward) {
    uint32_t at = 0;
    for (const TextCluster& cluster : run.clusters) {
      TextPiece& piece = pieces.emplace_back();
      piece.glyphs = cluster.glyphs;
      // Clamped to the text, so clusters that claim more characters than there are give short or
      // empty pieces.
      const uint32_t end = std::min(length, at + cluster.characters);
      while (at < end) {
        UChar32 c = run.text[at++];
        // A pair is joined even across a cluster's end; the next cluster then starts after it, as
        // the position has already moved on.
        if (U16_IS_LEAD(c) && at < length && U16_IS_TRAIL(run.text[at])) c = U16_GET_SUPPLEMENTARY(c, run.text[at++]);
        appendCodePoint(piece.utf8, c);
      }
    }
  } else {
    // Whether the characters so far, in visual order, leave a reader inside a right-to-left stretch.
    bool inStretch = false;
    uint32_t end = length;
    for (size_t k = run.clusters.size(); k-- > 0;) {
      const TextCluster& cluster = run.clusters[k];
      TextPiece& piece = pieces.emplace_back();
      piece.glyphs = cluster.glyphs;
      // Guards the unsigned subtraction: a cluster that claims more characters than remain starts
      // at 0 instead of wrapping round.
      const uint32_t start = end >= cluster.characters ? end - cluster.characters : 0;
      // Walks each cluster from its last character: the text abc in clusters of two and one gives
      // the pieces "c" and "ba". A surrogate pair is read as one code point, not reversed into two
      // halves.
      while (end > start) {
        UChar32 c = run.text[--end];
        if (U16_IS_TRAIL(c) && end > start && U16_IS_LEAD(run.text[end - 1]))
          c = U16_GET_SUPPLEMENTARY(run.text[--end], c);
        switch (u_charDirection(c)) {
          case U_RIGHT_TO_LEFT:
          case U_RIGHT_TO_LEFT_ARABIC: inStretch = true; break;
          case U_LEFT_TO_RIGHT:
          case U_EUROPEAN_NUMBER:
          case U_ARABIC_NUMBER:
          case U_EUROPEAN_NUMBER_SEPARATOR:
          case U_EUROPEAN_NUMBER_TERMINATOR:
          case U_COMMON_NUMBER_SEPARATOR: inStretch = false; break;
          // Spaces and other neutral characters leave the stretch as it is; only a mark met
          // outside one changes it.
          default:
            if (isMark(c) && !inStretch) {
              appendCodePoint(piece.utf8, 0x200F);
              inStretch = true;
            }
        }
        appendCodePoint(piece.utf8, c);
      }
    }
  }
  // Text of no glyphs goes with the glyphs after it.
  for (size_t i = 0; i < pieces.size();) {
    if (pieces[i].glyphs > 0 || pieces.size() == 1) {
      ++i;
      continue;
    }
    // Putting the text in front keeps the order of the pieces. The index stays put after the
    // erase, so a chain with 0, 0 and 2 glyphs folds into its last piece. A last piece has one
    // before it, as a lone piece was passed over above.
    if (i + 1 < pieces.size())
      pieces[i + 1].utf8.insert(0, pieces[i].utf8);
    else
      pieces[i - 1].utf8 += pieces[i].utf8;
    pieces.erase(pieces.begin() + std::ptrdiff_t(i));
  }
  return pieces;
}

// For faces that cannot be shown as text: the outlines of all the glyphs are gathered into one
// path and painted at once.
void PDFPageBackend::drawOutlinedRun(PDFEmbeddedFont& font, const GlyphRun& run, const GraphicsState& state,
                                     const AffineTransform& textToPDF) {
  const bool stroke = state.textMode == TextDrawingMode::Stroke;
  const float alpha = stroke ? setPaint(true, state.stroke, state.strokePattern, state)
                             : setPaint(false, state.fill, state.fillPattern, state);
  if (!(alpha > 0)) return;
  setAlpha(alpha, alpha, state.blendMode);
  // The outlines are in PDF space, so the pen is scaled by the transform's mean factor: scales of
  // 2 and 8 have determinant 16 and give 4.
  if (stroke) setLineStyle(state, float(std::sqrt(std::fabs(state.transform.determinant()))));
  const AffineTransform toPDF = userToPDF(state);
  std::string path;
  for (size_t i = 0; i < run.count; ++i) {
    const Point at = toPDF.apply(run.positions[i]);
    const AffineTransform glyphToPDF =
        AffineTransform::scaling(run.size, run.size).then(textToPDF).then(AffineTransform::translation(at.x, at.y));
    font.appendOutline(run.glyphs[i], glyphToPDF, path);
  }
  // A run of blank glyphs leaves no path, and then no painting operator is written.
  if (path.empty()) return;
  ops() += path;
  ops() += stroke ? " S\n" : " f\n";
}

void PDFPageBackend::drawGlyphRun(const GlyphRun& run, const GraphicsState& state) {
  if (!drawing() || !run.font || run.count == 0 || !(run.size > 0)) return;
  bool fill = state.textMode != TextDrawingMode::Stroke;
  bool stroke = state.textMode != TextDrawingMode::Fill && state.lineWidth > 0;
  if (!fill && !stroke) return;
  const AffineTransform toPDF = userToPDF(state);
  // Text space: glyph space (y upward) at the run's size, upright in user space whichever way y runs there.
  const AffineTransform textToPDF =
      AffineTransform::scaling(1, state.transform.determinant() < 0 ? 1 : -1).then(linearPart(toPDF));
  // Glyph positions are later taken back into text space through the inverse, which a collapsed
  // transform does not have.
  if (!textToPDF.isInvertible()) return;
  PDFEmbeddedFont* found = fontFor(*run.font);
  if (!found) return;
  PDFEmbeddedFont& font = *found;
  if (font.kind() == PDFEmbeddedFont::Kind::Outlines) return drawOutlinedRun(font, run, state, textToPDF);

  float fillAlpha = 1, strokeAlpha = 1;
  // A paint that comes to nothing drops only its own half, so a run asked to be filled and stroked
  // can still show the other.
  if (fill && !((fillAlpha = setPaint(false, state.fill, state.fillPattern, state)) > 0)) fill = false;
  if (stroke && !((strokeAlpha = setPaint(true, state.stroke, state.strokePattern, state)) > 0)) stroke = false;
  if (!fill && !stroke) return;
  setAlpha(fill ? fillAlpha : level().alphaKnown ? level().fillAlpha : 1,
           stroke ? strokeAlpha : level().alphaKnown ? level().strokeAlpha : 1, state.blendMode);
  // Both references hold to the end of the function, because nothing below saves a level or opens
  // a layer.
  Level& l = level();
  std::string& out = ops();
  const int mode = fill && stroke ? 2 : stroke ? 1 : 0;
  if (stroke) setLineStyle(state, float(std::sqrt(std::fabs(state.transform.determinant()))));
  if (l.textMode != mode) {
    pdf::appendInteger(out, mode);
    out += " Tr\n";
    l.textMode = mode;
  }

  std::vector<TextPiece> pieces;
  // Without text there is nothing to attach, so all the glyphs form one piece that never becomes a
  // span.
  if (run.text.isEmpty())
    pieces.push_back(TextPiece{std::string(), uint32_t(run.count)});
  else
    pieces = clustersInGlyphOrder(run);

  const Point origin = toPDF.apply(run.positions[0]);
  const AffineTransform toText = textToPDF.inverted();
  const double size = run.size;
  // Matches no real part, so the first glyph selects its font before any code is written.
  uint32_t part = UINT32_MAX;
  auto setFont = [&](uint32_t newPart) {
    const std::string name = font.resourceName(newPart);
    use("Font", {name, font.object(newPart)});
    // The font outlives the text object as part of the graphics state, so a later run in the same
    // level with the same font and size needs no Tf.
    if (l.font != name || l.fontSize != run.size) {
      pdf::appendName(out, name);
      pdf::appendNumber(out, size, kPlaces);
      out += " Tf\n";
      l.font = name;
      l.fontSize = run.size;
    }
    part = newPart;
  };

  out += "BT\n";
  {
    AffineTransform tm = textToPDF;
    tm.tx = origin.x, tm.ty = origin.y;
    appendMatrix(tm);
    out += " Tm\n";
  }
  bool inArray = false, inCodes = false;
  auto openArray = [&] {
    if (!inArray) out += '[', inArray = true;
  };
  auto closeArray = [&] {
    if (inArray) out += "]TJ\n", inArray = false;
    inCodes = false;
  };
  static const char hex[] = "0123456789abcdef";
  // The line start is where Td measures from; the pen is where a viewer would put the next glyph.
  // Both are in text space, from the run's first glyph.
  double lineX = 0, lineY = 0, penX = 0;
  size_t g = 0;
  for (const TextPiece& piece : pieces) {
    const size_t end = std::min(run.count, g + piece.glyphs);
    // Only a piece of exactly one glyph is asked about its text, since a draft records each
    // question. Several glyphs, or none, with text need the span.
    const bool span = !piece.utf8.empty() && !(end - g == 1 && readsAs(font, run.glyphs[g], piece.utf8));
    if (span) {
      // Marked content operators cannot stand inside a TJ array, so the array is closed before the
      // span begins and again before it ends.
      closeArray();
      out += "/Span<</ActualText";
      // The bytes FE FF in front mark the string as big-endian UTF-16.
      pdf::appendHexString(out, "\xFE\xFF" + pdf::utf16BE(piece.utf8));
      out += ">>BDC\n";
    }
    for (; g < end; ++g) {
      const Code code = show(font, run.glyphs[g]);
      if (code.part != part) {
        closeArray();
        setFont(code.part);
      }
      const Point at = toPDF.apply(run.positions[g]);
      // The glyph's place in text space, from the run's first glyph.
      const double dx = at.x - origin.x, dy = at.y - origin.y;
      const double x = toText.a * dx + toText.c * dy, y = toText.b * dx + toText.d * dy;
      // Half of the last decimal written: a smaller departure from the baseline would round away.
      if (std::fabs(y - lineY) > 0.0005) {
        closeArray();
        // Td counts from the line's start and not from the pen: from a line at (10, 0), a glyph at
        // (25, −12) gives 15 −12 Td.
        pdf::appendNumber(out, x - lineX, kPlaces);
        pdf::appendNumber(out, y - lineY, kPlaces);
        out += " Td\n";
        lineX = penX = x;
        lineY = y;
      }
      // TJ numbers are thousandths of the font size and are subtracted from the position; this
      // keeps tenths of them. At size 10, with the pen at 5 and the glyph at 5.2, the result is
      // −200, written as −20.
      const long long adjustment = std::llround((penX - x) * 10000.0 / size);
      if (adjustment != 0) {
        openArray();
        pdf::appendNumber(out, double(adjustment) / 10, 1);
        // The pen follows the rounded number that was written, not the exact place, so rounding
        // errors are corrected at the next glyph and do not add up.
        penX -= double(adjustment) / 10 * size / 1000;
        inCodes = false;
      }
      openArray();
      // Reopens the hex string by removing its closing bracket, so neighbouring codes share one
      // string: <0012> followed by 0034 becomes <00120034>.
      if (inCodes)
        out.pop_back();
      else
        out += '<';
      if (font.codeBytes() == 2) {
        out += hex[code.code >> 12];
        out += hex[(code.code >> 8) & 15];
      }
      out += hex[(code.code >> 4) & 15];
      out += hex[code.code & 15];
      out += '>';
      inCodes = true;
      // Widths are thousandths of the size: 500 at size 12 moves the pen by 6, and the next glyph
      // is adjusted only if it stands elsewhere.
      penX += double(font.width(run.glyphs[g])) * size / 1000;
    }
    if (span) {
      closeArray();
      out += "EMC\n";
    }
  }
  closeArray();
  out += "ET\n";
}

}  // namespace pf

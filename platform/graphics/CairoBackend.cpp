/*
 * Turns drawing calls into Cairo calls and, when a PDF document is attached, gathers neighbouring
 * runs of plain filled text so that they go out as one piece. Paths, images and gradients paint at
 * once, while a gathered run waits in gathered_ until flush shows it. Waiting text keeps its own
 * matrix and colour, so a new transform need not flush it. Code that paints, clips or opens or
 * closes a layer flushes first, or the text would land in the wrong order, layer or clip.
 * setSource tells its caller whether the alpha still has to be applied.
 */
#include "platform/graphics/CairoBackend.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <poppler.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PDFDocument.h"

namespace pf {

namespace {

// Cairo's yx is this struct's b and its xy is c, so the two middle fields must be taken in this
// order; swapped, every rotation would turn the other way.
AffineTransform fromCairo(const cairo_matrix_t& m) { return AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

// cairo_matrix_init takes xx, yx, xy, yy, x0, y0, which is the order a, b, c, d, tx, ty, so
// toCairo and fromCairo undo each other.
cairo_matrix_t toCairo(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

cairo_line_cap_t cairoCap(LineCap cap) {
  switch (cap) {
    case LineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square: return CAIRO_LINE_CAP_SQUARE;
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

cairo_line_join_t cairoJoin(LineJoin join) {
  switch (join) {
    case LineJoin::Round: return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    default: return CAIRO_LINE_JOIN_MITER;
  }
}

cairo_fill_rule_t cairoRule(FillRule rule) {
  return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// The fill keeps its path so that the same rectangle can be outlined. The line width is 1 in the
// context's user space, so the frame and the cross grow with its scale.
void drawPlaceholder(cairo_t* cr, const Rect& destination, float alpha) {
  cairo_save(cr);
  cairo_rectangle(cr, destination.minX(), destination.minY(), destination.width(), destination.height());
  cairo_set_source_rgba(cr, 0.9, 0.9, 0.9, alpha);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, alpha);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, destination.minX(), destination.minY());
  cairo_line_to(cr, destination.maxX(), destination.maxY());
  cairo_move_to(cr, destination.maxX(), destination.minY());
  cairo_line_to(cr, destination.minX(), destination.maxY());
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A source pattern that repeats a recorded cell; answers null when the cell is empty.
cairo_pattern_t* repeatingPattern(cairo_surface_t* cell, Point phase) {
  // The pattern holds its own reference to the cell, so the caller's reference is given up here
  // and the caller must not use the surface again.
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
  cairo_surface_destroy(cell);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // A pattern's matrix leads from user space to pattern space, so the phase goes in negated. With
  // a phase of 3 and a cell 8 wide, user x 3 reads cell x 0, and so does user x 11.
  cairo_matrix_init_translate(&m, -phase.x, -phase.y);
  cairo_pattern_set_matrix(pattern, &m);
  return pattern;
}

// The blend mode and edge smoothing of one fill or stroke (inside the caller's save and restore).
void applyCompositing(cairo_t* cr, const GraphicsState& state) {
  // Only the departures from the context's current settings are written, and they are left set, so
  // without a surrounding save they would leak into later drawing.
  if (state.blendMode == BlendMode::Difference) cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  if (!state.antialias) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

void applyLineStyle(cairo_t* cr, const GraphicsState& state) {
  cairo_set_line_width(cr, state.lineWidth);
  cairo_set_line_cap(cr, cairoCap(state.lineCap));
  cairo_set_line_join(cr, cairoJoin(state.lineJoin));
  cairo_set_miter_limit(cr, state.miterLimit);
  // Cairo takes dashes as doubles, hence the copy. An empty list gives a count of 0, which turns
  // dashing off and so also clears a pattern set earlier.
  std::vector<double> dash(state.dash.begin(), state.dash.end());
  cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), state.dashPhase);
}

// The run's text in UTF-8 and its clusters counted in bytes, as Cairo takes them, both in the order the glyphs stand.
// The context has checked that the clusters cover the text and the glyphs and end between characters; unpaired
// surrogates become U+FFFD. A backward run's glyphs stand in visual order, so its characters are given in that order
// too, reversed one by one (the last cluster first, each cluster's characters from its last): text extraction reads
// right-to-left glyphs drawn in visual order back into logical order, ligatures and marks included.
void utf8Clusters(const GlyphRun& run, std::string& utf8, std::vector<cairo_text_cluster_t>& clusters) {
  const uint32_t length = run.text.length();
  auto append = [&](UChar32 c) {
    if (U_IS_SURROGATE(c)) c = 0xFFFD;
    char bytes[U8_MAX_LENGTH];
    int32_t n = 0;
    // This macro does not check the buffer's bounds; U8_MAX_LENGTH bytes hold any code point, and
    // those joined from UTF-16 never pass U+10FFFF.
    U8_APPEND_UNSAFE(bytes, n, c);
    utf8.append(bytes, static_cast<size_t>(n));
  };
  clusters.reserve(clusters.size() + run.clusters.size());
  if (!run.backward) {
    uint32_t at = 0;
    for (const TextCluster& cluster : run.clusters) {
      // Both outputs are appended to, since gathering passes buffers that already hold earlier
      // runs. A cluster's byte count is therefore the growth from here, not the whole size.
      size_t before = utf8.size();
      uint32_t end = at + cluster.characters;
      while (at < end) {
        UChar32 c = run.text[at++];
        // A surrogate pair takes two units of the text but is one character, so both units are
        // consumed before it is appended.
        if (U16_IS_LEAD(c) && at < length && U16_IS_TRAIL(run.text[at])) c = U16_GET_SUPPLEMENTARY(c, run.text[at++]);
        append(c);
      }
      clusters.push_back(cairo_text_cluster_t{static_cast<int>(utf8.size() - before), static_cast<int>(cluster.glyphs)});
    }
    return;
  }
  // For a text ABC with clusters of 1 and 2 characters, the second cluster is read first, from
  // unit 2 down to unit 1, then the first: the output is CBA with byte counts 2 and 1.
  uint32_t end = length;
  for (size_t k = run.clusters.size(); k-- > 0;) {
    const TextCluster& cluster = run.clusters[k];
    size_t before = utf8.size();
    uint32_t start = end - cluster.characters;
    while (end > start) {
      UChar32 c = run.text[--end];
      // Reading backward meets the trail unit first. The lead must lie in the same cluster, or the
      // step back would pass start and shift the clusters still to come.
      if (U16_IS_TRAIL(c) && end > start && U16_IS_LEAD(run.text[end - 1])) c = U16_GET_SUPPLEMENTARY(run.text[--end], c);
      append(c);
    }
    clusters.push_back(cairo_text_cluster_t{static_cast<int>(utf8.size() - before), static_cast<int>(cluster.glyphs)});
  }
}

// Tells a document written in parts which glyphs a run shows, each with the text it alone shows.
void noteGlyphs(PDFDocument* pdf, cairo_font_face_t* face, const cairo_glyph_t* glyphs, size_t count,
                const std::string& utf8, const std::vector<cairo_text_cluster_t>& clusters) {
  if (!pdf || !pdf->notesGlyphs()) return;
  // Without text there are no clusters to walk, so each glyph is noted with an empty text.
  if (utf8.empty()) {
    for (size_t i = 0; i < count; ++i) pdf->noteGlyph(face, uint32_t(glyphs[i].index), {});
    return;
  }
  size_t glyph = 0, byte = 0;
  for (const cairo_text_cluster_t& cluster : clusters) {
    // A cluster's text belongs to a glyph only if the glyph is alone in it. Where two glyphs share
    // a cluster neither shows the text by itself, so both are noted with an empty one.
    std::string_view text = cluster.num_glyphs == 1 ? std::string_view(utf8).substr(byte, size_t(cluster.num_bytes))
                                                    : std::string_view();
    for (int k = 0; k < cluster.num_glyphs && glyph < count; ++k, ++glyph)
      pdf->noteGlyph(face, uint32_t(glyphs[glyph].index), text);
    byte += size_t(cluster.num_bytes);
  }
}

}  // namespace

// The text waiting for flush: one font face, size, colour and linear matrix, with the glyphs,
// bytes and clusters of all joined runs end to end. The buffers mean something only while active
// is set; the blank table outlasts flushes, as it describes fonts and not the text.
struct CairoBackend::GatheredText {
  bool active = false;
  const FontFile* font = nullptr;
  cairo_font_face_t* face = nullptr;
  float size = 0;
  cairo_matrix_t matrix{};  // user space of the first run to device space
  RGBAComponents color;     // alpha included
  bool backward = false, hasText = false;
  std::vector<cairo_glyph_t> glyphs;
  // Where each run's glyphs, text bytes and clusters begin.
  struct Segment {
    // Offsets into the three shared buffers. A run ends where the next segment begins, and the
    // last one at the buffers' ends, which is how flush cuts them apart again.
    size_t glyphs = 0, utf8 = 0, clusters = 0;
  };
  std::vector<Segment> segments;
  std::string utf8;
  std::vector<cairo_text_cluster_t> clusters;
  // Whether a glyph of a font draws nothing, as far as asked.
  std::map<std::pair<const FontFile*, uint16_t>, bool> blank;
};

CairoBackend::CairoBackend(cairo_t* cairo, cairo_surface_t* imageSurface, const AffineTransform& base,
                           PDFDocument* pdf)
    : cairo_(cairo_reference(cairo)),
      imageSurface_(imageSurface ? cairo_surface_reference(imageSurface) : nullptr),
      pdf_(pdf),
      gathered_(std::make_unique<GatheredText>()) {
  // The matrix the context arrives with becomes part of base_, applied after base. Later matrices
  // are set outright and not multiplied on, so the caller's placement would be lost if it were not
  // taken in here.
  cairo_matrix_t initial;
  cairo_get_matrix(cairo_, &initial);
  base_ = base.then(fromCairo(initial));
  setMatrix(AffineTransform());
  // Cairo starts with a line width of 2; code that draws through the context directly gets 1
  // instead.
  cairo_set_line_width(cairo_, 1);
}

CairoBackend::~CairoBackend() {
  // Waiting text must be shown while the context is still referenced; after cairo_destroy there
  // would be nothing to show it on.
  flush();
  cairo_destroy(cairo_);
  if (imageSurface_) cairo_surface_destroy(imageSurface_);
}

void CairoBackend::setMatrix(const AffineTransform& transform) {
  // The inversion serves only as a test and overwrites m on success, which is why the matrix is
  // computed a second time below.
  cairo_matrix_t m = toCairo(transform.then(base_));
  // A singular matrix would put the Cairo context in an error state for good; such a transform draws nothing
  // visible anyway, so the previous matrix stays.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return;
  m = toCairo(transform.then(base_));
  cairo_set_matrix(cairo_, &m);
}

void CairoBackend::appendPath(const Path& path) {
  // Despite its name this replaces the current path. Cairo converts points to device space as they
  // are added, so the matrix in force here places the path, and callers may change the matrix
  // afterwards without moving it.
  cairo_new_path(cairo_);
  for (const PathElement& e : path.elements()) {
    const Point* p = e.points;
    switch (e.kind) {
      case PathElementKind::MoveTo: cairo_move_to(cairo_, p[0].x, p[0].y); break;
      case PathElementKind::LineTo: cairo_line_to(cairo_, p[0].x, p[0].y); break;
      case PathElementKind::CurveTo: cairo_curve_to(cairo_, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
      case PathElementKind::Close: cairo_close_path(cairo_); break;
    }
  }
}

bool CairoBackend::setSource(const RGBAComponents& color, const Pattern& pattern, float alpha) {
  // A tile cell or an image without a positive size cannot repeat, so such a pattern falls through
  // to the plain colour at the end.
  if (pattern.kind == Pattern::Kind::Tiles && pattern.tiles.cell.width > 0 && pattern.tiles.cell.height > 0) {
    // The extents bound the recording and so set the repeat distance; gaps between the marks and
    // the cell's edges are kept.
    cairo_rectangle_t extents{0, 0, pattern.tiles.cell.width, pattern.tiles.cell.height};
    cairo_surface_t* cell = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(cell);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    // All marks go into one path and are filled once, so where two overlap a translucent colour is
    // not laid on twice.
    for (const Rect& mark : pattern.tiles.marks) cairo_rectangle(cr, mark.minX(), mark.minY(), mark.width(), mark.height());
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_pattern_t* source = repeatingPattern(cell, pattern.phase);
    cairo_set_source(cairo_, source);
    cairo_pattern_destroy(source);
    return false;
  }
  if (pattern.kind == Pattern::Kind::Image && pattern.image) {
    Size size = pattern.image->size();
    if (size.width > 0 && size.height > 0) {
      cairo_rectangle_t extents{0, 0, size.width, size.height};
      cairo_surface_t* cell = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
      cairo_t* cr = cairo_create(cell);
      // The cell is recorded at full alpha, with an empty source rectangle standing for the whole
      // image; the caller applies the alpha when it paints.
      drawImageInto(cr, *pattern.image, Rect(Point{0, 0}, size), Rect(), 1);
      cairo_destroy(cr);
      cairo_pattern_t* source = repeatingPattern(cell, pattern.phase);
      cairo_set_source(cairo_, source);
      cairo_pattern_destroy(source);
      return false;
    }
  }
  // The colour's own alpha and the state's are multiplied, so 0.5 and 0.5 paint at 0.25. The
  // answer true tells the caller not to apply the alpha again.
  cairo_set_source_rgba(cairo_, color.red, color.green, color.blue, color.alpha * alpha);
  return true;
}

template <typename Paint>
void CairoBackend::paintWith(const RGBAComponents& color, const Pattern& pattern, float alpha, Paint paint) {
  // Runs paint once in either case. With a pattern it draws into a group at full strength, and the
  // alpha is applied to the finished group.
  if (setSource(color, pattern, alpha)) {
    paint();
  } else {
    cairo_push_group(cairo_);  // the group starts with the pattern as its source
    paint();
    cairo_pop_group_to_source(cairo_);
    cairo_paint_with_alpha(cairo_, alpha);
  }
}

void CairoBackend::saveGState() {
  cairo_save(cairo_);
  // One entry for each saved level, false until clipToPath narrows the clip there. The list has to
  // move in step with Cairo's own stack of saved states.
  clippedLevels_.push_back(false);
}

void CairoBackend::restoreGState() {
  if (!clippedLevels_.empty()) {
    // Only a level that clipped needs the flush: its waiting text belongs under that clip, which
    // the restore below removes. Otherwise the text can wait on and join runs drawn after the
    // restore.
    if (clippedLevels_.back()) flush();
    clippedLevels_.pop_back();
  }
  cairo_restore(cairo_);
}

void CairoBackend::transformChanged(const GraphicsState& state) { setMatrix(state.transform); }

void CairoBackend::fillPath(const Path& path, FillRule rule, const GraphicsState& state) {
  flush();
  cairo_save(cairo_);
  // The path's points are already in base space, so they are added with only the base matrix set;
  // under state.transform they would be transformed twice.
  setMatrix(AffineTransform());
  appendPath(path);
  setMatrix(state.transform);  // patterns lie in user space
  cairo_set_fill_rule(cairo_, cairoRule(rule));
  applyCompositing(cairo_, state);
  if (setSource(state.fill, state.fillPattern, state.alpha)) {
    cairo_fill(cairo_);
  } else {
    // cairo_fill takes no alpha, so for a pattern the path becomes a clip and the source is
    // painted through it. The restore takes the clip away again.
    cairo_clip(cairo_);
    cairo_paint_with_alpha(cairo_, state.alpha);
  }
  cairo_restore(cairo_);
}

void CairoBackend::strokePath(const Path& path, const GraphicsState& state) {
  flush();
  cairo_save(cairo_);
  // As in fillPath, the points go in under the base matrix. Cairo shapes the pen from the matrix
  // in force when it strokes, so a transform that scales x by 2 widens vertical lines but not
  // horizontal ones.
  setMatrix(AffineTransform());
  appendPath(path);
  setMatrix(state.transform);  // the pen and the dash are measured in user space
  applyLineStyle(cairo_, state);
  applyCompositing(cairo_, state);
  if (setSource(state.stroke, state.strokePattern, state.alpha)) {
    cairo_stroke(cairo_);
  } else {
    cairo_push_group(cairo_);  // the group starts with the pattern as its source
    cairo_stroke(cairo_);
    cairo_pop_group_to_source(cairo_);
    cairo_paint_with_alpha(cairo_, state.alpha);
  }
  cairo_restore(cairo_);
}

void CairoBackend::clipToPath(const Path& path, FillRule rule, const GraphicsState& state) {
  // Text drawn before the clip must not be cut by it, so it is shown first.
  flush();
  // Marks the innermost saved level, so that restoreGState flushes before undoing this clip. With
  // no level saved there is no restore to prepare for.
  if (!clippedLevels_.empty()) clippedLevels_.back() = true;
  setMatrix(AffineTransform());
  appendPath(path);
  cairo_set_fill_rule(cairo_, cairoRule(rule));
  cairo_clip(cairo_);
  // There is no save and restore around this method, as the restore would drop the new clip; the
  // fill rule and the matrix are put back by hand instead.
  cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_WINDING);
  setMatrix(state.transform);
}

void CairoBackend::drawImageInto(cairo_t* cr, const Image& image, const Rect& destination, const Rect& source,
                                 float alpha) {
  if (destination.isEmpty() || alpha <= 0) return;
  Size imageSize = image.size();
  // Written as a negated test so that a NaN size is turned away too; zero sizes would lead to
  // divisions by zero in the scales below.
  if (!(imageSize.width > 0 && imageSize.height > 0)) return;
  Rect part = source.isEmpty() ? Rect(Point{0, 0}, imageSize) : source;
  if (image.isPlaceholder()) {
    drawPlaceholder(cr, destination, alpha);
    return;
  }
  cairo_surface_t* pixels = nullptr;
  if (!image.isVector()) {
    pixels = image.surface();
    if (!pixels) {
      drawPlaceholder(cr, destination, alpha);
      return;
    }
  }
  cairo_save(cr);
  // A picture stands upright whichever way user space runs. Where y grows upward (a flipping transform), its top
  // row goes to the destination's top edge, its greatest y, and the source is measured from its bottom edge, as
  // the user space runs: the destination is mirrored onto itself and the source with it.
  cairo_matrix_t user;
  cairo_get_matrix(cr, &user);
  // A negative determinant means the user space is mirrored. With a destination from y 10 to 30
  // the two calls map y to 40 - y, swapping its edges; in an image 100 high, a part from y 20 to
  // 50 then begins at 100 - 50 = 50.
  if (user.xx * user.yy - user.xy * user.yx < 0) {
    cairo_translate(cr, 0, double(destination.minY()) + double(destination.maxY()));
    cairo_scale(cr, 1, -1);
    part.origin.y = imageSize.height - part.maxY();
  }
  // The whole image is painted below, so without this clip the areas around the chosen part would
  // show outside the destination.
  cairo_rectangle(cr, destination.minX(), destination.minY(), destination.width(), destination.height());
  cairo_clip(cr);
  // Map the part of the image, in its points, onto the destination.
  cairo_translate(cr, destination.minX(), destination.minY());
  // The last call acts on the image's coordinates first: the part's corner moves to the origin, is
  // scaled, then moved to the destination. A part 50 wide shown 200 wide is scaled by 4.
  cairo_scale(cr, destination.width() / part.width(), destination.height() / part.height());
  cairo_translate(cr, -part.minX(), -part.minY());
  if (pixels) {
    // Pixels to points, for images stored at other resolutions than 72 dots per inch.
    cairo_scale(cr, imageSize.width / image.pixelsWide(), imageSize.height / image.pixelsHigh());
    cairo_set_source_surface(cr, pixels, 0, 0);
    // Edge pixels extend outward, so a picture scaled into pixels keeps its colour up to its border. A PDF (or a
    // recording of one) keeps the picture's own pixels, once for all its uses, and its reader scales them.
    if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE)
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // The filter belongs to the source pattern, not to the context, so it can be set only after
    // the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
  } else if (image.pdfPage()) {
    // The page is rendered into a group so that the alpha fades it as a whole; applied mark by
    // mark, overlapping parts would show through each other.
    cairo_push_group(cr);
    poppler_page_render(image.pdfPage(), cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

void CairoBackend::drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha,
                             const GraphicsState&) {
  // drawImageInto is static and knows nothing of waiting text, so the flush has to happen here.
  flush();
  drawImageInto(cairo_, image, destination, source, alpha);
}

void CairoBackend::drawLinearGradient(const LinearGradient& gradient, const GraphicsState& state) {
  flush();
  double dx = gradient.end.x - gradient.start.x, dy = gradient.end.y - gradient.start.y;
  double length = std::hypot(dx, dy);
  // An axis without length has no direction and would divide by zero below. Then, as with no stops
  // or no alpha, nothing is drawn.
  if (!(length > 0) || gradient.stops.empty() || !(state.alpha > 0)) return;
  cairo_save(cairo_);
  cairo_pattern_t* pattern =
      cairo_pattern_create_linear(gradient.start.x, gradient.start.y, gradient.end.x, gradient.end.y);
  for (const GradientStop& stop : gradient.stops)
    cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.red, stop.color.green, stop.color.blue,
                                      stop.color.alpha * state.alpha);
  bool extend = gradient.extendStart || gradient.extendEnd;
  // Without extension Cairo leaves everything beyond both ends bare; with it, the end colours run
  // on without limit.
  cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  if (gradient.extendStart != gradient.extendEnd) {
    // Cairo extends both ends or neither: clip away the side that must stay bare, a band across the axis that
    // begins at the end not extended and reaches far past the other.
    constexpr double kFar = 1e5;
    // (ux, uy) is the unit vector along the axis and (nx, ny) the one across it, so from and to
    // are distances along the axis.
    double ux = dx / length, uy = dy / length, nx = -uy, ny = ux;
    // For an axis 100 long that extends only at its start, the band runs from -100000 to 100;
    // extending only at its end, from 0 to 100100.
    double from = gradient.extendStart ? -kFar : 0, to = gradient.extendStart ? length : length + kFar;
    double sx = gradient.start.x, sy = gradient.start.y;
    cairo_move_to(cairo_, sx + ux * from + nx * kFar, sy + uy * from + ny * kFar);
    cairo_line_to(cairo_, sx + ux * to + nx * kFar, sy + uy * to + ny * kFar);
    cairo_line_to(cairo_, sx + ux * to - nx * kFar, sy + uy * to - ny * kFar);
    cairo_line_to(cairo_, sx + ux * from - nx * kFar, sy + uy * from - ny * kFar);
    cairo_close_path(cairo_);
    cairo_clip(cairo_);
  }
  cairo_set_source(cairo_, pattern);
  // Paints all of the current clip, which bounds the gradient along with any band set above.
  cairo_paint(cairo_);
  cairo_pattern_destroy(pattern);
  cairo_restore(cairo_);
}

void CairoBackend::beginTransparencyLayer(const GraphicsState&) {
  // Text waiting from before the layer must reach the surface below it, or it would take on the
  // layer's alpha.
  flush();
  cairo_push_group(cairo_);
}

void CairoBackend::endTransparencyLayer(float alpha) {
  // Text gathered inside the layer has to be in the group before the group is popped; later it
  // would be painted over the layer at full strength.
  flush();
  cairo_pop_group_to_source(cairo_);
  cairo_paint_with_alpha(cairo_, alpha);
}

void CairoBackend::addDestination(const String& name, Point point) {
  // Only base_ is applied, so points and rectangles for destinations and links are expected in
  // base space, with the graphics state's transform already in them. Without a document these
  // calls do nothing.
  if (pdf_) pdf_->addDestination(name, base_.apply(point));
}

void CairoBackend::linkToDestination(const Rect& rect, const String& name) {
  if (pdf_) pdf_->addLink(base_.applyToRect(rect), name, String());
}

void CairoBackend::linkToURL(const Rect& rect, const String& url) {
  if (pdf_) pdf_->addLink(base_.applyToRect(rect), String(), url);
}

void CairoBackend::drawGlyphRun(const GlyphRun& run, const GraphicsState& state) {
  // Without a document each run is painted directly. A run that cannot be gathered comes after the
  // flush, so that it lies above the text drawn before it.
  if (pdf_ && gatherGlyphRun(run, state)) return;
  flush();
  paintGlyphRun(run, state);
}

bool CairoBackend::blankGlyph(const FontFile& font, uint32_t glyph) {
  // Glyph 0 is the missing glyph, and blankSpaceIn uses 0 to say no, so it never counts as blank.
  // The table's key holds 16 bits, so larger numbers are turned away before they could be cut
  // short.
  if (glyph == 0 || glyph > 0xFFFF) return false;
  auto key = std::make_pair(&font, static_cast<uint16_t>(glyph));
  auto found = gathered_->blank.find(key);
  if (found != gathered_->blank.end()) return found->second;
  // An outline without contours draws nothing. Loading it unscaled works in font units, so no size
  // has to be set on the face; a failed load or another glyph format counts as not blank.
  FT_Face face = font.ftFace();
  bool blank = face && glyph < uint32_t(face->num_glyphs) &&
               FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
               face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours == 0;
  gathered_->blank.emplace(key, blank);
  return blank;
}

uint16_t CairoBackend::blankSpaceIn(const GlyphRun& run, const FontFile& font) {
  // The test pairs character i with glyph i, which needs exactly as many glyphs as characters.
  if (run.text.isEmpty() || run.text.length() != run.count) return 0;
  for (uint32_t i = 0; i < run.text.length(); ++i)
    if (run.text[i] != u' ' || !blankGlyph(*run.font, run.glyphs[i])) return 0;
  // The other font's space may have another width, but that does no harm: each glyph is placed by
  // its own position and not by an advance.
  uint32_t space = font.charIndex(u' ');
  return blankGlyph(font, space) ? static_cast<uint16_t>(space) : 0;
}

bool CairoBackend::gatherGlyphRun(const GlyphRun& run, const GraphicsState& state) {
  // Stroked text and pattern fills need steps that flush does not take, so they are left to
  // paintGlyphRun.
  if (state.textMode != TextDrawingMode::Fill || state.fillPattern.kind != Pattern::Kind::None) return false;
  cairo_font_face_t* face = run.font->cairoFontFace();
  if (!face || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) return false;
  cairo_matrix_t m = toCairo(state.transform.then(base_));
  double determinant = m.xx * m.yy - m.xy * m.yx;
  // The determinant is divided by below. A NaN would pass the comparison with zero, so it is
  // caught by the check for a finite value.
  if (!(determinant != 0) || !std::isfinite(determinant)) return false;
  RGBAComponents color = state.fill;
  color.alpha *= state.alpha;
  bool hasText = !run.text.isEmpty();
  GatheredText& g = *gathered_;
  double dx = 0, dy = 0;  // the run's user space in the gathered run's
  // Blank spaces between words of another font (a Latin space between Hebrew words) join as that font's own blank
  // space: they show nothing either way, and the text keeps its spaces where they stand.
  uint16_t space = 0;
  if (g.active && g.face != face && g.hasText && hasText && g.size == run.size) space = blankSpaceIn(run, *g.font);
  if (g.active) {
    // The linear parts of the matrices must be equal, but the translations may differ, as they can
    // be moved into the glyph positions. A UTF-16 unit gives at most 3 bytes of UTF-8, so the size
    // test covers the text before it is converted and keeps the counts within an int.
    bool joins = (g.face == face || space) && g.size == run.size && g.color == color &&
                 (g.backward == run.backward || space) &&
                 g.hasText == hasText && g.matrix.xx == m.xx && g.matrix.yx == m.yx && g.matrix.xy == m.xy &&
                 g.matrix.yy == m.yy && g.glyphs.size() + run.count <= size_t(std::numeric_limits<int>::max() / 2) &&
                 g.utf8.size() + 3 * size_t(run.text.length()) <= size_t(std::numeric_limits<int>::max() / 2);
    if (!joins) {
      flush();
    } else {
      // The device offset between the two runs is taken back through the inverse of the linear
      // part. At a scale of 2, a run that begins 30 device units further right gets dx = 2 * 30 /
      // 4 = 15.
      double tx = m.x0 - g.matrix.x0, ty = m.y0 - g.matrix.y0;
      dx = (m.yy * tx - m.xy * ty) / determinant;
      dy = (m.xx * ty - m.yx * tx) / determinant;
    }
  }
  // Also reached right after the flush above, which cleared active, so a run that could not join
  // starts the next gathering.
  if (!g.active) {
    g.active = true;
    g.font = run.font;
    g.face = face;
    g.size = run.size;
    g.matrix = m;
    g.color = color;
    g.backward = run.backward;
    g.hasText = hasText;
  }
  // The offsets must be noted before this run is added, since they mark its beginning.
  g.segments.push_back({g.glyphs.size(), g.utf8.size(), g.clusters.size()});
  for (size_t i = 0; i < run.count; ++i)
    g.glyphs.push_back(cairo_glyph_t{space ? space : run.glyphs[i], run.positions[i].x + dx, run.positions[i].y + dy});
  if (hasText) utf8Clusters(run, g.utf8, g.clusters);
  return true;
}

void CairoBackend::flush() {
  GatheredText& g = *gathered_;
  if (!g.active) return;
  g.active = false;
  if (g.backward && g.segments.size() > 1) {
    // Each run stands in visual order, and runs were drawn in logical order: the last run stands first.
    std::vector<cairo_glyph_t> glyphs;
    std::string utf8;
    std::vector<cairo_text_cluster_t> clusters;
    glyphs.reserve(g.glyphs.size());
    utf8.reserve(g.utf8.size());
    clusters.reserve(g.clusters.size());
    // Walking from the last run, end is where the current one stops. With runs beginning at glyphs
    // 0, 3 and 5 of 7, the copies are 5 to 6, 3 to 4, then 0 to 2; bytes and clusters move in the
    // same steps and stay matched.
    GatheredText::Segment end{g.glyphs.size(), g.utf8.size(), g.clusters.size()};
    for (size_t k = g.segments.size(); k-- > 0;) {
      const GatheredText::Segment& s = g.segments[k];
      glyphs.insert(glyphs.end(), g.glyphs.begin() + std::ptrdiff_t(s.glyphs), g.glyphs.begin() + std::ptrdiff_t(end.glyphs));
      utf8.append(g.utf8, s.utf8, end.utf8 - s.utf8);
      clusters.insert(clusters.end(), g.clusters.begin() + std::ptrdiff_t(s.clusters),
                      g.clusters.begin() + std::ptrdiff_t(end.clusters));
      end = s;
    }
    g.glyphs.swap(glyphs);
    g.utf8.swap(utf8);
    g.clusters.swap(clusters);
  }
  cairo_save(cairo_);
  // The stored matrix already includes base_, so it is set directly and not through setMatrix, and
  // the restore below brings back the current one.
  cairo_set_matrix(cairo_, &g.matrix);
  cairo_matrix_t fontMatrix;
  double determinant = g.matrix.xx * g.matrix.yy - g.matrix.xy * g.matrix.yx;
  // Glyph outlines would stand upside down in a mirrored user space, so there the font's y scale
  // is negated.
  cairo_matrix_init_scale(&fontMatrix, g.size, determinant < 0 ? -g.size : g.size);
  cairo_set_font_face(cairo_, g.face);
  cairo_set_font_matrix(cairo_, &fontMatrix);
  cairo_set_source_rgba(cairo_, g.color.red, g.color.green, g.color.blue, g.color.alpha);
  int count = static_cast<int>(g.glyphs.size());
  // Noted after any reordering, because noteGlyphs walks the glyphs and clusters side by side.
  noteGlyphs(pdf_, g.face, g.glyphs.data(), g.glyphs.size(), g.utf8, g.clusters);
  if (!g.hasText) {
    cairo_show_glyphs(cairo_, g.glyphs.data(), count);
  } else {
    // The flags are 0 even for backward text: utf8Clusters has already put the bytes and clusters
    // in the order of the glyphs, so Cairo need not map them in reverse.
    cairo_show_text_glyphs(cairo_, g.utf8.data(), static_cast<int>(g.utf8.size()), g.glyphs.data(), count,
                           g.clusters.data(), static_cast<int>(g.clusters.size()), cairo_text_cluster_flags_t(0));
  }
  cairo_restore(cairo_);
  g.glyphs.clear();
  g.segments.clear();
  g.utf8.clear();
  g.clusters.clear();
}

void CairoBackend::paintGlyphRun(const GlyphRun& run, const GraphicsState& state) {
  cairo_font_face_t* face = run.font->cairoFontFace();
  if (!face || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) return;
  bool fill = state.textMode != TextDrawingMode::Stroke;
  // Text that is both filled and stroked passes both tests and gets its stroke on top; a line
  // width of zero drops the stroke.
  bool stroke = state.textMode != TextDrawingMode::Fill && state.lineWidth > 0;
  if (!fill && !stroke) return;

  cairo_save(cairo_);
  setMatrix(state.transform);
  cairo_matrix_t user;
  // Read back from the context and not computed, as setMatrix keeps the former matrix when the
  // transform is singular, and the sign below must fit the matrix really in force.
  cairo_get_matrix(cairo_, &user);
  double determinant = user.xx * user.yy - user.xy * user.yx;
  cairo_matrix_t fontMatrix;
  cairo_matrix_init_scale(&fontMatrix, run.size, determinant < 0 ? -run.size : run.size);
  cairo_set_font_face(cairo_, face);
  cairo_set_font_matrix(cairo_, &fontMatrix);
  std::vector<cairo_glyph_t> glyphs(run.count);
  for (size_t i = 0; i < run.count; ++i)
    glyphs[i] = cairo_glyph_t{run.glyphs[i], run.positions[i].x, run.positions[i].y};
  int count = static_cast<int>(run.count);
  std::string utf8;
  std::vector<cairo_text_cluster_t> clusters;
  if (!run.text.isEmpty()) utf8Clusters(run, utf8, clusters);
  // Once for the run, ahead of the painting, so a run that is filled and stroked is not noted
  // twice.
  noteGlyphs(pdf_, face, glyphs.data(), glyphs.size(), utf8, clusters);

  if (fill) {
    if (run.text.isEmpty()) {
      paintWith(state.fill, state.fillPattern, state.alpha, [&] { cairo_show_glyphs(cairo_, glyphs.data(), count); });
    } else {
      paintWith(state.fill, state.fillPattern, state.alpha, [&] {
        cairo_show_text_glyphs(cairo_, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(), count,
                               clusters.data(), static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
      });
    }
  }
  if (stroke) {
    // cairo_glyph_path adds to the current path, so leftovers from earlier drawing must go or they
    // would be stroked too.
    cairo_new_path(cairo_);
    cairo_glyph_path(cairo_, glyphs.data(), count);
    applyLineStyle(cairo_, state);
    paintWith(state.stroke, state.strokePattern, state.alpha, [&] { cairo_stroke(cairo_); });
  }
  cairo_restore(cairo_);
}

}  // namespace pf

/*
 * Turns each drawing call into a DrawingRecord appended to records_, in call order, without
 * painting anything. add() copies the common part of the state and the calling method fills in
 * what its kind needs, so later state changes do not reach earlier records. Paths, destinations
 * and links arrive in base space; image rectangles and glyph positions are mapped here so that
 * they can be compared with them.
 */
#include "platform/graphics/GraphicsRecorder.h"

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/Image.h"

namespace pf {

// A stroke gives the box of its path, without the line width. Glyph runs and layers set no rect,
// so they give the record's default one.
Rect DrawingRecord::bounds() const {
  switch (kind) {
    case DrawingKind::Fill:
    case DrawingKind::Stroke:
    case DrawingKind::Clip: return path.boundingBox();
    default: return rect;
  }
}

// Callers complete the record through the returned reference at once, before another add() can
// grow records_. A null state, as for layer ends, destinations and links, leaves the state fields
// at their defaults.
DrawingRecord& GraphicsRecorder::add(DrawingKind kind, const GraphicsState* state) {
  DrawingRecord& record = records_.emplace_back();
  record.kind = kind;
  if (state) {
    record.alpha = state->alpha;
    record.transform = state->transform;
    record.hasClip = state->hasClip;
    record.clipBounds = state->clipBounds;
    record.lineWidth = state->lineWidth;
    record.blendMode = state->blendMode;
    record.antialias = state->antialias;
  }
  return record;
}

void GraphicsRecorder::fillPath(const Path& path, FillRule rule, const GraphicsState& state) {
  DrawingRecord& record = add(DrawingKind::Fill, &state);
  record.path = path;
  record.fillRule = rule;
  // Colour and pattern are both kept, since a tile pattern takes its colour from here.
  record.color = state.fill;
  record.pattern = state.fillPattern;
}

void GraphicsRecorder::strokePath(const Path& path, const GraphicsState& state) {
  DrawingRecord& record = add(DrawingKind::Stroke, &state);
  record.path = path;
  record.color = state.stroke;
  record.pattern = state.strokePattern;
  record.lineCap = state.lineCap;
  record.lineJoin = state.lineJoin;
  record.dash = state.dash;
  record.dashPhase = state.dashPhase;
}

void GraphicsRecorder::clipToPath(const Path& path, FillRule rule, const GraphicsState& state) {
  // The context updates its state before it clips, so the recorded clipBounds already include this
  // path.
  DrawingRecord& record = add(DrawingKind::Clip, &state);
  record.path = path;
  record.fillRule = rule;
}

void GraphicsRecorder::drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha,
                                 const GraphicsState& state) {
  DrawingRecord& record = add(DrawingKind::Image, &state);
  record.rect = state.transform.applyToRect(destination);
  record.source = source;
  record.imageSize = image.size();
  // Replaces the state's alpha that add() stored with the combined opacity: 0.5 for the image
  // under a state of 0.5 is recorded as 0.25. It has to come after add().
  record.alpha = alpha;
}

void GraphicsRecorder::drawLinearGradient(const LinearGradient& gradient, const GraphicsState& state) {
  DrawingRecord& record = add(DrawingKind::LinearGradient, &state);
  // The gradient's points stay in user space; the recorded transform maps them. The rect is the
  // clip's box in base space, meaningful when hasClip is set.
  record.gradient = gradient;
  record.rect = state.clipBounds;
}

void GraphicsRecorder::beginTransparencyLayer(const GraphicsState& state) { add(DrawingKind::BeginLayer, &state); }

void GraphicsRecorder::endTransparencyLayer(float alpha) { add(DrawingKind::EndLayer, nullptr).alpha = alpha; }

void GraphicsRecorder::addDestination(const String& name, Point point) {
  DrawingRecord& record = add(DrawingKind::Destination, nullptr);
  record.name = name;
  record.point = point;
  // A rectangle of no size, so that bounds() still tells where the destination lies.
  record.rect = Rect(point, Size{});
}

void GraphicsRecorder::linkToDestination(const Rect& rect, const String& name) {
  DrawingRecord& record = add(DrawingKind::DestinationLink, nullptr);
  record.name = name;
  record.rect = rect;
}

void GraphicsRecorder::linkToURL(const Rect& rect, const String& url) {
  DrawingRecord& record = add(DrawingKind::URLLink, nullptr);
  // The address shares the name field with destination names; the kind tells them apart.
  record.name = url;
  record.rect = rect;
}

void GraphicsRecorder::drawGlyphRun(const GlyphRun& run, const GraphicsState& state) {
  DrawingRecord& record = add(DrawingKind::GlyphRun, &state);
  record.name = run.font->postscriptName();
  record.fontSize = run.size;
  // Glyphs and positions are copied because the run merely borrows the caller's arrays. Positions
  // are mapped but fontSize is not: at a scale of 2, size 12 stays 12 while a position of (5, 0)
  // becomes (10, 0).
  record.glyphs.assign(run.glyphs, run.glyphs + run.count);
  record.positions.reserve(run.count);
  for (size_t i = 0; i < run.count; ++i) record.positions.push_back(state.transform.apply(run.positions[i]));
  record.color = state.fill;
  record.pattern = state.fillPattern;
  // Both colours are recorded, as the text mode may fill, stroke or do both.
  record.strokeColor = state.stroke;
  record.textMode = state.textMode;
  record.lineCap = state.lineCap;
  record.lineJoin = state.lineJoin;
  record.dash = state.dash;
  record.dashPhase = state.dashPhase;
  record.text = run.text;
  record.clusters = run.clusters;
  record.backward = run.backward;
}

}  // namespace pf

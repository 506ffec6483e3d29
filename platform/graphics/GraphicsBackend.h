#pragma once
// Where a graphics context's drawing goes: Cairo (images, PDF pages, views) or a recorder (tests). The context keeps
// the state and the current path and hands each backend finished operations: geometry already in the context's base
// space (its device space), with the state to draw them in.

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsState.h"

typedef struct _cairo cairo_t;

namespace pf {

class FontFile;

// Characters of a run's text (UTF-16 units) and the glyphs drawn for them; a run's clusters follow each other through
// the text, and through the glyphs forward, or backward from the last glyph when the run is backward.
struct TextCluster {
  uint32_t characters = 0;
  uint32_t glyphs = 0;
  bool operator==(const TextCluster&) const = default;
};

// Positioned glyphs of one font at one size, positions in user space, with the text they show where it is known.
// The context hands backends only runs whose clusters cover the text and the glyphs exactly; a run with text and no
// clusters is handed on as one cluster.
struct GlyphRun {
  const FontFile* font = nullptr;
  float size = 0;  // points per em
  const uint16_t* glyphs = nullptr;
  const Point* positions = nullptr;
  size_t count = 0;
  String text;
  std::vector<TextCluster> clusters;
  bool backward = false;  // right-to-left runs whose glyphs stand in visual order
};

class GraphicsBackend {
 public:
  virtual ~GraphicsBackend() = default;

  virtual void saveGState() = 0;
  virtual void restoreGState() = 0;
  // The transform from user space to base space changed (translate, scale, rotate, concatenate).
  virtual void transformChanged(const GraphicsState& state) = 0;

  virtual void fillPath(const Path& path, FillRule rule, const GraphicsState& state) = 0;
  virtual void strokePath(const Path& path, const GraphicsState& state) = 0;
  // Narrows the clip of the current level to the path; it lasts until the level is restored.
  virtual void clipToPath(const Path& path, FillRule rule, const GraphicsState& state) = 0;
  // destination and source as the context's drawImage takes them (destination in user space); alpha already
  // includes the context's.
  virtual void drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha,
                         const GraphicsState& state) = 0;
  // Fills the clip with the gradient (given in user space).
  virtual void drawLinearGradient(const LinearGradient& gradient, const GraphicsState& state) = 0;
  // A layer collects the drawing until it ends, then is composited at alpha through the clip of its start.
  virtual void beginTransparencyLayer(const GraphicsState& state) = 0;
  virtual void endTransparencyLayer(float alpha) = 0;

  // PDF destinations and links, in base space; ignored where there is no PDF page.
  virtual void addDestination(const String& name, Point point) = 0;
  virtual void linkToDestination(const Rect& rect, const String& name) = 0;
  virtual void linkToURL(const Rect& rect, const String& url) = 0;

  // Paints the run in the state's text mode, colours, alpha and transform. A backend may hold runs back to paint
  // several as one; it paints them, in order, before anything drawn after them and at flush().
  virtual void drawGlyphRun(const GlyphRun& run, const GraphicsState& state) = 0;
  // Paints whatever drawing the backend holds back, before its target is used directly.
  virtual void flush() {}

  // The Cairo context drawn into; null for backends without one.
  virtual cairo_t* cairo() const { return nullptr; }
};

}  // namespace pf

#pragma once
// The Cairo backend: draws into a Cairo context (an image, a PDF page, a view). The Cairo context's matrix always
// equals the graphics context's transform after the base transform, so code drawing through cairo() directly lands
// where the graphics context would.
//
// On a PDF page, glyph runs filled in one plain colour with one font and size, whose transforms differ only by a
// translation, are gathered and shown as one run: each Cairo drawing operation costs the PDF surface a pass of
// bookkeeping (source, clip, font, and the page's region of supported drawing, which grows with every operation), so
// a page of word-sized runs costs far more than a page of line- or page-sized ones. What the page shows, and its
// text, stay the same. The gathered run is painted before any other drawing, before a clip changes or a level with
// a clip of its own is restored, and when the page ends.

#include <memory>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsBackend.h"

typedef struct _cairo_surface cairo_surface_t;

namespace pf {

class PDFDocument;

class CairoBackend final : public GraphicsBackend {
 public:
  // Draws through cairo (referenced for the backend's life). Base space is the Cairo context's user space as it
  // stands, moved by base; a PDF page passes its document, which takes the page's destinations and links.
  CairoBackend(cairo_t* cairo, cairo_surface_t* imageSurface, const AffineTransform& base = AffineTransform(),
               PDFDocument* pdf = nullptr);
  ~CairoBackend() override;
  CairoBackend(const CairoBackend&) = delete;
  CairoBackend& operator=(const CairoBackend&) = delete;

  cairo_surface_t* imageSurface() const { return imageSurface_; }
  // Paints what is gathered and stops handing destinations and links to the PDF document (its page has ended).
  void detachPDF() {
    flush();
    pdf_ = nullptr;
  }

  void saveGState() override;
  void restoreGState() override;
  void transformChanged(const GraphicsState& state) override;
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
  void flush() override;

  cairo_t* cairo() const override { return cairo_; }

  // Draws an image as drawImage does, into any Cairo context in its current user space.
  static void drawImageInto(cairo_t* cairo, const Image& image, const Rect& destination, const Rect& source,
                            float alpha);

 private:
  void setMatrix(const AffineTransform& transform);
  void appendPath(const Path& path);
  // Sets the source for a colour, or for a pattern in that colour; answers whether the source carries the alpha
  // itself (plain colours), so that other sources are painted with it.
  bool setSource(const RGBAComponents& color, const Pattern& pattern, float alpha);
  // Sets the source and runs paint with it; a source that does not carry the alpha is painted through a group.
  template <typename Paint>
  void paintWith(const RGBAComponents& color, const Pattern& pattern, float alpha, Paint paint);

  // Paints the run now, in the state's transform.
  void paintGlyphRun(const GlyphRun& run, const GraphicsState& state);
  // Whether the glyph of the font draws nothing (an outline without contours).
  bool blankGlyph(const FontFile& font, uint32_t glyph);
  // The font's blank space glyph when the run shows only spaces, in blank glyphs; 0 otherwise.
  uint16_t blankSpaceIn(const GlyphRun& run, const FontFile& font);
  // Whether the run joined the gathered one (or began it).
  bool gatherGlyphRun(const GlyphRun& run, const GraphicsState& state);

  // Glyph runs gathered to be shown as one (defined with the drawing).
  struct GatheredText;

  cairo_t* cairo_;
  cairo_surface_t* imageSurface_;
  AffineTransform base_;
  PDFDocument* pdf_;
  std::unique_ptr<GatheredText> gathered_;
  // For each saved level: whether a clip was set in it (restoring it widens the clip).
  std::vector<bool> clippedLevels_;
};

}  // namespace pf

#pragma once
// The Cairo backend: draws into a Cairo context (an image, a view). The Cairo context's matrix always equals the
// graphics context's transform after the base transform, so code drawing through cairo() directly lands where the
// graphics context would. PDF pages have a backend of their own (PDFPageBackend).

#include <memory>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsBackend.h"

typedef struct _cairo_surface cairo_surface_t;

namespace pf {

class CairoBackend final : public GraphicsBackend {
 public:
  // Draws through cairo (referenced for the backend's life). Base space is the Cairo context's user space as it
  // stands, moved by base.
  CairoBackend(cairo_t* cairo, cairo_surface_t* imageSurface, const AffineTransform& base = AffineTransform());
  ~CairoBackend() override;
  CairoBackend(const CairoBackend&) = delete;
  CairoBackend& operator=(const CairoBackend&) = delete;

  cairo_surface_t* imageSurface() const { return imageSurface_; }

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

  cairo_t* cairo_;
  cairo_surface_t* imageSurface_;
  AffineTransform base_;
};

}  // namespace pf

#pragma once
// The 2D graphics context: the state stack with fill and stroke colours and line width, rectangles, and images,
// drawn through Cairo. User space is Cairo's: the origin at the top left and y growing downward; callers that draw
// in the other orientation set their own transform.

#include <cstdint>
#include <vector>

#include "platform/foundation/Foundation.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace pf {

class Image;
class FontFile;

struct RGBAComponents {
  float red = 0, green = 0, blue = 0, alpha = 1;
  bool operator==(const RGBAComponents&) const = default;
};

class GraphicsContext final : public Object {
 public:
  // A context drawing into a new, transparent ARGB32 image of the pixel size; null when the size is not positive
  // or too large.
  static Ref<GraphicsContext> imageContext(int32_t width, int32_t height);
  // A context drawing through an existing Cairo context, which it references for its life.
  explicit GraphicsContext(cairo_t* cairo);
  ~GraphicsContext() override;
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  // Saves and restores the whole state: colours, line width, transform and clip. A restore without a save does
  // nothing.
  void saveGState();
  void restoreGState();

  void setFillColor(float red, float green, float blue, float alpha);
  void setStrokeColor(float red, float green, float blue, float alpha);
  RGBAComponents fillColor() const { return states_.back().fill; }
  RGBAComponents strokeColor() const { return states_.back().stroke; }
  void setLineWidth(float width);
  float lineWidth() const { return states_.back().lineWidth; }

  void translate(float dx, float dy);
  void scale(float sx, float sy);

  void fillRect(const Rect& rect);
  void strokeRect(const Rect& rect);

  // Draws the part source of the image (in the image's points; an empty source means the whole image) into
  // destination, source over, at the opacity. Bitmaps draw their pixels, PDF images their first page; EPS and PICT
  // images, and bitmaps that cannot be decoded, draw a placeholder frame.
  void drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha);

  // Fills glyphs of the font at size (points per em) at positions in user space, in the fill colour. The glyphs
  // stand upright whichever way the current transform turns y: where user space grows upward, the font is flipped
  // to match. Glyph IDs are the font's own.
  void showGlyphs(const FontFile& font, float size, const uint16_t* glyphs, const Point* positions, size_t count);
  // Fills rectangles in the fill colour.
  void fillRects(const Rect* rects, size_t count);

  cairo_t* cairo() const { return cairo_; }
  // The image the context draws into, for image contexts; null otherwise.
  cairo_surface_t* imageSurface() const { return imageSurface_; }
  // The colour of one pixel of an image context, not premultiplied, components 0 to 255 (for tests and previews).
  bool pixelAt(int32_t x, int32_t y, uint8_t rgba[4]) const;

 private:
  GraphicsContext(cairo_t* cairo, cairo_surface_t* imageSurface);
  struct State {
    RGBAComponents fill;
    RGBAComponents stroke;
    float lineWidth = 1;
  };
  void drawPlaceholder(const Rect& destination, float alpha);

  cairo_t* cairo_;
  cairo_surface_t* imageSurface_;
  std::vector<State> states_;
};

}  // namespace pf

#include "platform/graphics/GraphicsContext.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>

#include "platform/graphics/FontFile.h"
#include "platform/graphics/Image.h"

namespace pf {

namespace {
// The largest side of an image context, as Cairo allows.
constexpr int32_t kMaxSide = 32767;
}  // namespace

Ref<GraphicsContext> GraphicsContext::imageContext(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  auto context = Ref<GraphicsContext>::adopt(new GraphicsContext(cr, surface));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return context;
}

GraphicsContext::GraphicsContext(cairo_t* cairo) : GraphicsContext(cairo, nullptr) {}

GraphicsContext::GraphicsContext(cairo_t* cairo, cairo_surface_t* imageSurface)
    : cairo_(cairo_reference(cairo)),
      imageSurface_(imageSurface ? cairo_surface_reference(imageSurface) : nullptr),
      states_(1) {
  cairo_set_line_width(cairo_, 1);
}

GraphicsContext::~GraphicsContext() {
  cairo_destroy(cairo_);
  if (imageSurface_) cairo_surface_destroy(imageSurface_);
}

void GraphicsContext::saveGState() {
  cairo_save(cairo_);
  states_.push_back(states_.back());
}

void GraphicsContext::restoreGState() {
  if (states_.size() <= 1) return;
  cairo_restore(cairo_);
  states_.pop_back();
}

void GraphicsContext::setFillColor(float red, float green, float blue, float alpha) {
  states_.back().fill = RGBAComponents{red, green, blue, alpha};
}

void GraphicsContext::setStrokeColor(float red, float green, float blue, float alpha) {
  states_.back().stroke = RGBAComponents{red, green, blue, alpha};
}

void GraphicsContext::setLineWidth(float width) {
  states_.back().lineWidth = width;
  cairo_set_line_width(cairo_, width);
}

void GraphicsContext::translate(float dx, float dy) { cairo_translate(cairo_, dx, dy); }

void GraphicsContext::scale(float sx, float sy) {
  if (sx != 0 && sy != 0) cairo_scale(cairo_, sx, sy);
}

void GraphicsContext::fillRect(const Rect& rect) {
  const RGBAComponents& c = states_.back().fill;
  cairo_set_source_rgba(cairo_, c.red, c.green, c.blue, c.alpha);
  cairo_rectangle(cairo_, rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_fill(cairo_);
}

void GraphicsContext::strokeRect(const Rect& rect) {
  const RGBAComponents& c = states_.back().stroke;
  cairo_set_source_rgba(cairo_, c.red, c.green, c.blue, c.alpha);
  cairo_rectangle(cairo_, rect.minX(), rect.minY(), rect.width(), rect.height());
  cairo_stroke(cairo_);
}

void GraphicsContext::drawPlaceholder(const Rect& destination, float alpha) {
  cairo_save(cairo_);
  cairo_rectangle(cairo_, destination.minX(), destination.minY(), destination.width(), destination.height());
  cairo_set_source_rgba(cairo_, 0.9, 0.9, 0.9, alpha);
  cairo_fill_preserve(cairo_);
  cairo_set_source_rgba(cairo_, 0.5, 0.5, 0.5, alpha);
  cairo_set_line_width(cairo_, 1);
  cairo_stroke(cairo_);
  cairo_move_to(cairo_, destination.minX(), destination.minY());
  cairo_line_to(cairo_, destination.maxX(), destination.maxY());
  cairo_move_to(cairo_, destination.maxX(), destination.minY());
  cairo_line_to(cairo_, destination.minX(), destination.maxY());
  cairo_stroke(cairo_);
  cairo_restore(cairo_);
}

void GraphicsContext::drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha) {
  if (destination.isEmpty() || alpha <= 0) return;
  Size imageSize = image.size();
  if (!(imageSize.width > 0 && imageSize.height > 0)) return;
  Rect part = source.isEmpty() ? Rect(Point{0, 0}, imageSize) : source;
  if (image.isPlaceholder()) {
    drawPlaceholder(destination, alpha);
    return;
  }
  cairo_surface_t* pixels = nullptr;
  if (!image.isVector()) {
    pixels = image.surface();
    if (!pixels) {
      drawPlaceholder(destination, alpha);
      return;
    }
  }
  cairo_save(cairo_);
  cairo_rectangle(cairo_, destination.minX(), destination.minY(), destination.width(), destination.height());
  cairo_clip(cairo_);
  // Map the part of the image, in its points, onto the destination.
  cairo_translate(cairo_, destination.minX(), destination.minY());
  cairo_scale(cairo_, destination.width() / part.width(), destination.height() / part.height());
  cairo_translate(cairo_, -part.minX(), -part.minY());
  if (pixels) {
    // Pixels to points, for images stored at other resolutions than 72 dots per inch.
    cairo_scale(cairo_, imageSize.width / image.pixelsWide(), imageSize.height / image.pixelsHigh());
    cairo_set_source_surface(cairo_, pixels, 0, 0);
    // Edge pixels extend outward, so a scaled image keeps its colour up to its border.
    cairo_pattern_set_extend(cairo_get_source(cairo_), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cairo_, alpha);
  } else if (image.pdfPage()) {
    cairo_push_group(cairo_);
    poppler_page_render(image.pdfPage(), cairo_);
    cairo_pop_group_to_source(cairo_);
    cairo_paint_with_alpha(cairo_, alpha);
  }
  cairo_restore(cairo_);
}

bool GraphicsContext::pixelAt(int32_t x, int32_t y, uint8_t rgba[4]) const {
  if (!imageSurface_) return false;
  cairo_surface_flush(imageSurface_);
  int32_t width = cairo_image_surface_get_width(imageSurface_);
  int32_t height = cairo_image_surface_get_height(imageSurface_);
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const unsigned char* row = cairo_image_surface_get_data(imageSurface_) + y * cairo_image_surface_get_stride(imageSurface_);
  uint32_t pixel;
  std::copy(row + 4 * x, row + 4 * x + 4, reinterpret_cast<unsigned char*>(&pixel));
  uint8_t a = pixel >> 24;
  auto unpremultiply = [a](uint32_t c) { return static_cast<uint8_t>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
  rgba[0] = unpremultiply((pixel >> 16) & 0xFF);
  rgba[1] = unpremultiply((pixel >> 8) & 0xFF);
  rgba[2] = unpremultiply(pixel & 0xFF);
  rgba[3] = a;
  return true;
}

void GraphicsContext::showGlyphs(const FontFile& font, float size, const uint16_t* glyphs, const Point* positions,
                                 size_t count) {
  if (count == 0 || !(size > 0)) return;
  cairo_font_face_t* face = font.cairoFontFace();
  if (!face || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) return;
  cairo_matrix_t user;
  cairo_get_matrix(cairo_, &user);
  double determinant = user.xx * user.yy - user.xy * user.yx;
  cairo_matrix_t fontMatrix;
  cairo_matrix_init_scale(&fontMatrix, size, determinant < 0 ? -size : size);
  cairo_set_font_face(cairo_, face);
  cairo_set_font_matrix(cairo_, &fontMatrix);
  std::vector<cairo_glyph_t> run(count);
  for (size_t i = 0; i < count; ++i) run[i] = cairo_glyph_t{glyphs[i], positions[i].x, positions[i].y};
  const RGBAComponents& c = states_.back().fill;
  cairo_set_source_rgba(cairo_, c.red, c.green, c.blue, c.alpha);
  cairo_show_glyphs(cairo_, run.data(), static_cast<int>(count));
}

void GraphicsContext::fillRects(const Rect* rects, size_t count) {
  if (count == 0) return;
  const RGBAComponents& c = states_.back().fill;
  cairo_set_source_rgba(cairo_, c.red, c.green, c.blue, c.alpha);
  for (size_t i = 0; i < count; ++i) cairo_rectangle(cairo_, rects[i].minX(), rects[i].minY(), rects[i].width(), rects[i].height());
  cairo_fill(cairo_);
}

}  // namespace pf

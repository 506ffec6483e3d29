/*
 * Draws the interface's pictures in code and moves them between graphics contexts and QImage.
 * LWDrawPicture is the common base: it runs a drawing function in an off-screen context, turned
 * y-up on request, for both the named images and the widget. Named images come from the kImages
 * table, either drawn straight into a context or rendered and cached as a QImage;
 * LWImageFromQImage goes the other way with a cache of its own. The caches are function statics
 * without a lock, so these calls belong on one thread. The widget renders anew for each paint
 * event and keeps its last picture.
 */
#include "ui/attributes/LWGraphicsWidget.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/foundation/Values.h"
#include "platform/ui/PageImageCache.h"

QImage LWDrawPicture(pf::Size size, double scale, const std::function<void(pf::GraphicsContext&)>& draw, bool yUp) {
  pf::Ref<pf::PageImage> picture = pf::PageImage::draw(
      size, scale,
      [&](pf::GraphicsContext& context) {
        // Moves the origin to the bottom edge and then mirrors y, in that order: at a height of
        // 20, a drawing's y of 5 lands 15 below the top.
        if (yUp) {
          context.translate(0, size.height);
          context.scale(1, -1);
        }
        draw(context);
      },
      false);
  if (!picture) return QImage();
  QImage image = picture->image();
  // Tells Qt that the pixels are denser than points, so that a 24 by 20 picture at scale 2 still
  // takes up 24 by 20 points.
  image.setDevicePixelRatio(scale);
  return image;
}

// ---- Named images -------------------------------------------------------------------------------------------------

namespace {

using ImageDrawing = void (*)(pf::GraphicsContext&, const pf::Rect&);

// The size is the natural one, used for rendering to a QImage. The drawing function must go by the
// rectangle it is given, as LWDrawInterfaceImage may pass one of another size.
struct NamedImage {
  const char* name;
  pf::Size size;
  ImageDrawing draw;
};

void grey(pf::GraphicsContext& c, float g, float a = 1) { c.setFillColor(g, g, g, a); }

// A small downward triangle (toolbar items with a menu).
void drawPopupTriangle(pf::GraphicsContext& c, const pf::Rect& r) {
  grey(c, 0.15f);
  c.beginPath();
  // With y growing upwards the wide side is on top and the point at the bottom.
  c.moveTo({r.origin.x, r.origin.y + r.size.height});
  c.lineTo({r.origin.x + r.size.width, r.origin.y + r.size.height});
  c.lineTo({r.origin.x + r.size.width / 2, r.origin.y});
  c.closePath();
  c.fillPath();
}

// An upward triangle under the selected tab of the bottom tab view.
void drawSelectionTriangle(pf::GraphicsContext& c, const pf::Rect& r) {
  grey(c, 0.55f);
  c.beginPath();
  c.moveTo({r.origin.x, r.origin.y});
  c.lineTo({r.origin.x + r.size.width, r.origin.y});
  c.lineTo({r.origin.x + r.size.width / 2, r.origin.y + r.size.height});
  c.closePath();
  c.fillPath();
}

// The cursor of a tab moved on the ruler: a tab marker between two arrows.
void drawTabCursor(pf::GraphicsContext& c, const pf::Rect& r) {
  // The shapes are laid out on a grid of 16 units scaled by the width alone, so the rectangle
  // should be square.
  const float x = r.origin.x, y = r.origin.y, s = r.size.width / 16;
  auto poly = [&](std::initializer_list<pf::Point> points) {
    c.beginPath();
    bool first = true;
    for (pf::Point p : points) {
      const pf::Point q{x + p.x * s, y + p.y * s};
      if (first)
        c.moveTo(q);
      else
        c.lineTo(q);
      first = false;
    }
    c.closePath();
  };
  c.setFillColor(1, 1, 1, 1);
  // The white shape goes down first and is a unit wider than the black bar on each side (6 to 10
  // against 7 to 9), which leaves the bar a light rim on a dark background.
  poly({{6, 2}, {10, 2}, {10, 9}, {15, 9}, {15, 11}, {10, 11}, {10, 14}, {6, 14}, {6, 11}, {1, 11}, {1, 9}, {6, 9}});
  c.fillPath();
  c.setFillColor(0, 0, 0, 1);
  poly({{7, 3}, {9, 3}, {9, 13}, {7, 13}});
  c.fillPath();
  poly({{1, 10}, {4, 8}, {4, 12}});
  c.fillPath();
  poly({{15, 10}, {12, 8}, {12, 12}});
  c.fillPath();
}

// The frame of the character attributes well: a bevelled rounded box, with a blue ring when focused.
void drawWellFrame(pf::GraphicsContext& c, const pf::Rect& r, float line, float ringRed, float ringGreen, float ringBlue,
                   float ringAlpha) {
  c.setStrokeColor(line, line, line, 1);
  c.setLineWidth(1);
  c.beginPath();
  // Inset by half a point so that the one-point line covers whole points instead of straddling the
  // edge.
  c.addRoundedRect(pf::Rect(r.origin.x + 0.5f, r.origin.y + 0.5f, r.size.width - 1, r.size.height - 1), 4, 4);
  c.strokePath();
  // An alpha of 0 means no ring. At an inset of 1.5 and a width of 2.5 the ring spans 0.25 to 2.75
  // points from the edge, partly over the frame line, so it has to be stroked after it.
  if (ringAlpha > 0) {
    c.setStrokeColor(ringRed, ringGreen, ringBlue, ringAlpha);
    c.setLineWidth(2.5f);
    c.beginPath();
    c.addRoundedRect(pf::Rect(r.origin.x + 1.5f, r.origin.y + 1.5f, r.size.width - 3, r.size.height - 3), 3, 3);
    c.strokePath();
  }
}

void drawWellNormal(pf::GraphicsContext& c, const pf::Rect& r) { drawWellFrame(c, r, 0.55f, 0, 0, 0, 0); }
void drawWellFocused(pf::GraphicsContext& c, const pf::Rect& r) { drawWellFrame(c, r, 0.35f, 0.2f, 0.45f, 0.95f, 0.9f); }
void drawWellDisabled(pf::GraphicsContext& c, const pf::Rect& r) { drawWellFrame(c, r, 0.75f, 0, 0, 0, 0); }

// The page palette's tab icons: one page (first, odd or even, the even one with its fold on the right) or two
// facing pages (all pages); the highlighted variant is darker.
void drawPageIcon(pf::GraphicsContext& c, const pf::Rect& page, float ink, bool marked, bool markOnLeft) {
  c.setFillColor(1, 1, 1, 1);
  c.fillRect(page);
  c.setStrokeColor(ink, ink, ink, 1);
  c.setLineWidth(1);
  c.strokeRect(pf::Rect(page.origin.x + 0.5f, page.origin.y + 0.5f, page.size.width - 1, page.size.height - 1));
  // Lines of text.
  for (float y = page.origin.y + 4; y < page.origin.y + page.size.height - 4; y += 3)
    c.fillRect(pf::Rect(page.origin.x + 3, y, page.size.width - 6, 1));
  if (!marked) return;
  grey(c, ink);
  // The mark is a square of 3 points kept one point clear of the page's upper left or upper right
  // corner.
  const float x = markOnLeft ? page.origin.x + 1 : page.origin.x + page.size.width - 4;
  c.fillRect(pf::Rect(x, page.origin.y + page.size.height - 4, 3, 3));
}
template <int kind, bool highlighted>
void drawPagePaletteTab(pf::GraphicsContext& c, const pf::Rect& r) {
  // Kind and highlighting are template arguments so that each variant is a plain function that
  // fits the table's ImageDrawing pointer.
  const float ink = highlighted ? 0.1f : 0.45f;
  // The page keeps its fixed size and is only centred: in a 24 by 20 rectangle a single page sits
  // at (6, 2), and a spread fills the width with pages at 0 and 12.
  const float w = 12, h = 16, y = r.origin.y + (r.size.height - h) / 2;
  if (kind == 3) {  // all pages: a spread
    drawPageIcon(c, pf::Rect(r.origin.x + r.size.width / 2 - w, y, w, h), ink, false, false);
    drawPageIcon(c, pf::Rect(r.origin.x + r.size.width / 2, y, w, h), ink, false, false);
    return;
  }
  const float x = r.origin.x + (r.size.width - w) / 2;
  // Kind 2 has its mark on the left, kinds 0 and 1 on the right.
  drawPageIcon(c, pf::Rect(x, y, w, h), ink, true, kind == 2);
  if (kind == 0) {  // the first page: a bar over the text
    grey(c, ink);
    c.fillRect(pf::Rect(x + 3, y + h - 4, w - 6, 2));
  }
}

// The list's marks: a check mark (on) and a minus (mixed).
void drawListCheckmark(pf::GraphicsContext& c, const pf::Rect& r) {
  c.setStrokeColor(0.1f, 0.1f, 0.1f, 1);
  c.setLineWidth(1.5f);
  c.beginPath();
  // The low point of the stroke lies at two fifths of the width: in 7 by 7 the line goes from
  // (0.5, 3.5) to (2.8, 1) and up to (6.5, 6.5). The path stays open, as closing it would add a
  // third side.
  c.moveTo({r.origin.x + 0.5f, r.origin.y + r.size.height * 0.5f});
  c.lineTo({r.origin.x + r.size.width * 0.4f, r.origin.y + 1});
  c.lineTo({r.origin.x + r.size.width - 0.5f, r.origin.y + r.size.height - 0.5f});
  c.strokePath();
}
void drawListMinus(pf::GraphicsContext& c, const pf::Rect& r) {
  grey(c, 0.1f);
  // Centred on the height: in 7 by 7 the bar runs from 2.75 to 4.25.
  c.fillRect(pf::Rect(r.origin.x + 1, r.origin.y + r.size.height / 2 - 0.75f, r.size.width - 2, 1.5f));
}

// The placements of a page background image: a page with a picture at one of nine places, tiled, or filling it.
// The drawing's y axis goes up: row 0 is the top.
template <int placement>
void drawBackgroundPlacement(pf::GraphicsContext& c, const pf::Rect& r) {
  const pf::Rect page(r.origin.x + 4, r.origin.y + 1, r.size.width - 8, r.size.height - 2);
  c.setFillColor(1, 1, 1, 1);
  c.fillRect(page);
  c.setStrokeColor(0.4f, 0.4f, 0.4f, 1);
  c.setLineWidth(1);
  c.strokeRect(pf::Rect(page.origin.x + 0.5f, page.origin.y + 0.5f, page.size.width - 1, page.size.height - 1));
  c.setFillColor(0.25f, 0.45f, 0.75f, 1);
  // In a 24 by 20 rectangle the page is 16 by 18, which makes each of the nine cells 4 wide and
  // about 4.67 high.
  const float inset = 2, w = (page.size.width - 2 * inset) / 3, h = (page.size.height - 2 * inset) / 3;
  auto cell = [&](int column, int row) {
    // Rows count from the top while y grows upwards, hence 2 - row. Half a point is taken off each
    // side, so neighbouring tiles stay one point apart.
    c.fillRect(pf::Rect(page.origin.x + inset + column * w + 0.5f, page.origin.y + inset + (2 - row) * h + 0.5f,
                        w - 1, h - 1));
  };
  if (placement < 9) {
    // Placements 0 to 8 run row by row: 5 is column 2, row 1, the right-hand cell of the middle
    // row.
    cell(placement % 3, placement / 3);
  } else if (placement == 9) {
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) cell(column, row);
  } else {
    // One rectangle without gaps, which sets filling the page apart from tiling it.
    c.fillRect(pf::Rect(page.origin.x + inset, page.origin.y + inset, page.size.width - 2 * inset,
                        page.size.height - 2 * inset));
  }
}

// The names are the keys callers look up, compared exactly. The template arguments must stay in
// step with them, since nothing else ties a name to its placement or page kind.
const NamedImage kImages[] = {
    {"table_view_checkmark", {7, 7}, drawListCheckmark},
    {"table_view_minus", {7, 7}, drawListMinus},
    {"pbip_top_left", {24, 20}, drawBackgroundPlacement<0>},
    {"pbip_top_center", {24, 20}, drawBackgroundPlacement<1>},
    {"pbip_top_right", {24, 20}, drawBackgroundPlacement<2>},
    {"pbip_center_left", {24, 20}, drawBackgroundPlacement<3>},
    {"pbip_center_center", {24, 20}, drawBackgroundPlacement<4>},
    {"pbip_center_right", {24, 20}, drawBackgroundPlacement<5>},
    {"pbip_bottom_left", {24, 20}, drawBackgroundPlacement<6>},
    {"pbip_bottom_center", {24, 20}, drawBackgroundPlacement<7>},
    {"pbip_bottom_right", {24, 20}, drawBackgroundPlacement<8>},
    {"pbip_tile", {24, 20}, drawBackgroundPlacement<9>},
    {"pbip_fit", {24, 20}, drawBackgroundPlacement<10>},
    {"page_palette_first_page_n", {24, 20}, drawPagePaletteTab<0, false>},
    {"page_palette_first_page_h", {24, 20}, drawPagePaletteTab<0, true>},
    {"page_palette_odd_page_n", {24, 20}, drawPagePaletteTab<1, false>},
    {"page_palette_odd_page_h", {24, 20}, drawPagePaletteTab<1, true>},
    {"page_palette_even_page_n", {24, 20}, drawPagePaletteTab<2, false>},
    {"page_palette_even_page_h", {24, 20}, drawPagePaletteTab<2, true>},
    {"page_palette_all_pages_n", {24, 20}, drawPagePaletteTab<3, false>},
    {"page_palette_all_pages_h", {24, 20}, drawPagePaletteTab<3, true>},
    {"toolbar_popup_triangle", {7, 5}, drawPopupTriangle},
    {"bottom_control_tab_view_selection_triangle", {13, 7}, drawSelectionTriangle},
    {"tab_cursor_move", {16, 16}, drawTabCursor},
    {"characterAttributesWell_normal", {68, 32}, drawWellNormal},
    {"characterAttributesWell_focused", {68, 32}, drawWellFocused},
    {"characterAttributesWell_disabled", {68, 32}, drawWellDisabled},
};

// The answer points into the static table, so it stays valid and nobody frees it. Null for a null
// or unknown name.
const NamedImage* findImage(const char* name) {
  if (!name) return nullptr;
  for (const NamedImage& image : kImages)
    if (std::strcmp(image.name, name) == 0) return &image;
  return nullptr;
}

}  // namespace

pf::Size LWInterfaceImageSize(const char* name) {
  const NamedImage* image = findImage(name);
  // An unknown name has no extent, matching the null image and the skipped drawing the other
  // functions give for it.
  return image ? image->size : pf::Size{0, 0};
}

void LWDrawInterfaceImage(pf::GraphicsContext& context, const char* name, const pf::Rect& rect, float alpha) {
  const NamedImage* image = findImage(name);
  if (!image) return;
  context.saveGState();
  context.setAlpha(alpha);
  // The layer is composited as a whole with the alpha set just before; without it, overlapping
  // parts such as the cursor's bar and rim would show through each other at partial opacity.
  context.beginTransparencyLayer();
  // Nothing is turned over here: the drawings expect y to grow upwards, so the context must
  // already be y-up.
  image->draw(context, rect);
  context.endTransparencyLayer();
  context.restoreGState();
}

QImage LWInterfaceImage(const char* name, double scale) {
  const NamedImage* image = findImage(name);
  if (!image) return QImage();
  // Drawn once per name and scale.
  static std::map<std::pair<std::string, double>, QImage> cache;
  // The scale is part of the key because the pixels differ: screens of ratio 1 and 2 each get
  // their own rendering. Entries are never dropped, as the names are limited to the table.
  auto key = std::make_pair(std::string(name), scale);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  QImage drawn = LWDrawPicture(
      image->size, scale,
      [&](pf::GraphicsContext& context) { image->draw(context, pf::Rect({0, 0}, image->size)); }, true);
  cache.emplace(key, drawn);
  // Copies of a QImage share their pixels until one is changed, so handing it out by value costs
  // little and leaves the cached one intact.
  return drawn;
}

pf::Ref<pf::Image> LWImageFromQImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  static std::map<qint64, pf::Ref<pf::Image>> cache;
  // The key stands for the image's contents: copies share it and a modified image gets a new one,
  // so an entry cannot go stale.
  auto it = cache.find(image.cacheKey());
  if (it != cache.end()) return it->second;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // PNG is lossless and keeps transparency, so the detour through bytes does not alter the
  // picture.
  image.save(&buffer, "PNG");
  pf::Ref<pf::Image> converted =
      pf::Image::withData(pf::Data::withBytes(bytes.constData(), size_t(bytes.size())), pf::String("png"));
  // Bounded: interface images are few; a flood of new ones starts the cache afresh.
  if (cache.size() > 256) cache.clear();
  // The local reference keeps the new image alive whatever happened to the cache; images handed
  // out earlier likewise live on with their holders.
  cache.emplace(image.cacheKey(), converted);
  return converted;
}

void LWDrawImageUpright(pf::GraphicsContext& context, const QImage& image, const pf::Rect& rect, float alpha) {
  pf::Ref<pf::Image> converted = LWImageFromQImage(image);
  if (!converted) return;
  const pf::Size size = converted->size();
  const pf::Rect source{0, 0, size.width, size.height};
  // The image's rows run down: in a y-up space it is turned over first.
  if (context.ctm().d < 0) {
    context.saveGState();
    // For a rectangle from y 10 to 30 the origin moves to 30 and y then runs down, so the image's
    // first row lands on the upper edge. The saved state keeps the flip from reaching later
    // drawing.
    context.translate(rect.origin.x, rect.origin.y + rect.size.height);
    context.scale(1, -1);
    context.drawImage(*converted, {0, 0, rect.size.width, rect.size.height}, source, alpha);
    context.restoreGState();
  } else {
    context.drawImage(*converted, rect, source, alpha);
  }
}

// ---- The widget ---------------------------------------------------------------------------------------------------

QImage LWGraphicsWidget::renderPicture(double scale) {
  // A widget without area has nothing to render; the stored picture is cleared as well, so no
  // earlier one lingers.
  if (width() <= 0 || height() <= 0) return picture_ = QImage();
  picture_ = LWDrawPicture(pf::Size{float(width()), float(height())}, scale,
                           [this](pf::GraphicsContext& context) { drawInContext(context); }, true);
  return picture_;
}

void LWGraphicsWidget::paintEvent(QPaintEvent*) {
  // Rendered at the current device ratio for each paint, so a move to a denser screen stays sharp
  // and a change of state needs no more than update().
  const QImage picture = renderPicture(devicePixelRatioF());
  if (picture.isNull()) return;
  QPainter painter(this);
  // The picture's own pixel ratio makes it cover the widget exactly, without a target size.
  painter.drawImage(QPointF(0, 0), picture);
}

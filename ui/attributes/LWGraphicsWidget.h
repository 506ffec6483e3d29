#pragma once
// The attribute controls draw with the program's own graphics (pf::GraphicsContext over Cairo, the same drawing
// as the pages): a widget draws into a picture of its size at the screen's scale, in points with y growing
// upwards and the origin at the bottom left, and Qt shows the picture. The named images of the controls
// (triangles, cursors, frames) are drawn the same way, once, by name.

#include <QImage>
#include <QWidget>

#include <functional>

#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

// A picture of size points at scale pixels per point; the draw function gets y up when yUp is set (else y down).
QImage LWDrawPicture(pf::Size size, double scale, const std::function<void(pf::GraphicsContext&)>& draw, bool yUp);

// The named images of the controls ("toolbar_popup_triangle", "table_view_checkmark", "table_view_minus",
// "tab_cursor_move",
// "bottom_control_tab_view_selection_triangle", "characterAttributesWell_normal", "characterAttributesWell_focused",
// "characterAttributesWell_disabled"): their size in points ((0, 0) for other names), drawn scaled into a rectangle
// of a y-up context at an opacity, and as a Qt image.
pf::Size LWInterfaceImageSize(const char* name);
void LWDrawInterfaceImage(pf::GraphicsContext& context, const char* name, const pf::Rect& rect, float alpha);
QImage LWInterfaceImage(const char* name, double scale = 1.0);

// A Qt image as an image of the program's graphics (kept per image), and drawn upright into a rectangle of a
// context whichever way its y axis runs.
pf::Ref<pf::Image> LWImageFromQImage(const QImage& image);
void LWDrawImageUpright(pf::GraphicsContext& context, const QImage& image, const pf::Rect& rect, float alpha);

class LWGraphicsWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LWGraphicsWidget(QWidget* parent = nullptr) : QWidget(parent) {}
  // The widget's bounds in its own y-up space.
  pf::Rect bounds() const { return pf::Rect(0, 0, float(width()), float(height())); }
  // A point of a mouse event in the y-up space.
  pf::Point pointFromQt(const QPointF& position) const {
    return pf::Point{float(position.x()), float(height() - position.y())};
  }
  // The last picture drawn (for tests that probe it).
  const QImage& lastPicture() const { return picture_; }
  // Draws the widget's picture now, as a paint would.
  QImage renderPicture(double scale = 1.0);
  // The drawing into any y-up context (a recording one in tests).
  void drawInto(pf::GraphicsContext& context) { drawInContext(context); }

 protected:
  // The picture, in the widget's y-up space.
  virtual void drawInContext(pf::GraphicsContext& context) = 0;
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

#pragma once
// The page widget in a window: draws the miniature, feeds it the mouse and the keys, shows the resize cursors over
// the handles, and runs what the widget asks of its window (the image file panel, the colour panel linked to this
// page's well, the background image's opacity and positioning, the header and footer text editor).

#include <QColorDialog>
#include <QPointer>

#include <functional>
#include <optional>

#include "ui/attributes/LWGraphicsWidget.h"
#include "ui/styles/LWPageWidget.h"

class QKeyEvent;

// A key as the page widget's elements take it (arrows, Delete, Return, Enter, a typed character); none for others.
std::optional<LWPageWidgetKey> LWPageWidgetKeyOf(const QKeyEvent& event);

class LWPageWidgetView final : public LWGraphicsWidget, public LWPageWidgetHost {
  Q_OBJECT
 public:
  explicit LWPageWidgetView(QWidget* parent = nullptr);
  ~LWPageWidgetView() override;
  LWPageWidget& pageWidget() { return *widget_; }

  // The header and footer text editor the owner provides (the page style editor); without one a click on a
  // header or footer area opens nothing.
  using HooterEditor = std::function<bool(bool isHeader, pf::Ref<pf::AttributedString>& text, float& height,
                                          bool& autoHeight)>;
  void setHooterEditor(HooterEditor editor) { hooterEditor_ = std::move(editor); }
  // The colour panel while it is linked to this page (null otherwise).
  QColorDialog* colorPanel() const { return colorPanel_; }

  // ---- LWPageWidgetHost ----
  void setNeedsDisplay() override { update(); }
  pf::Ref<LWPageBackgroundImage> chooseBackgroundImage() override;
  void showColorPanel(LWXMLColor* color) override;
  void showImageInspector(const pf::Rect& imageRect) override;
  void reportUnreadableValue(const pf::String& typed) override;
  // The last such report, as shown.
  QString lastReport() const { return lastReport_; }
  bool editHooter(bool isHeader, pf::Ref<pf::AttributedString>& text, float& height, bool& autoHeight) override;

  QSize sizeHint() const override { return QSize(420, 420); }

 protected:
  void drawInContext(pf::GraphicsContext& context) override { widget_->drawInContext(context); }
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  LWPageWidgetMouse mouseFrom(QMouseEvent* event, int clickCount) const;
  void updateCursor(pf::Point point);

  pf::Ref<LWPageWidget> widget_;
  QPointer<QColorDialog> colorPanel_;
  HooterEditor hooterEditor_;
  bool pressed_ = false;
  QString lastReport_;
};

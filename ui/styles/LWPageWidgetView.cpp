/*
 * Passes Qt mouse and key events on to the page widget and runs the panels that the widget asks
 * its window to open. Events are turned into LWPageWidgetMouse and LWPageWidgetKey values first;
 * in the other direction the widget calls this view through the host interface, which the
 * constructor connects and the destructor cuts. The pressed_ flag decides whether a move is a drag
 * or plain hovering. What the user picks in the colour panel or the image inspector goes into the
 * widget at once, with no confirming step.
 */
#include "ui/styles/LWPageWidgetView.h"

#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolTip>

#include "foundation/xml/LWXMLColor.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "model/values/LWPageBackgroundImage.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWPagePalette.h"

LWPageWidgetView::LWPageWidgetView(QWidget* parent)
    : LWGraphicsWidget(parent), widget_(pf::make<LWPageWidget>(pf::Size{420, 420})) {
  widget_->setHost(this);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking Qt sends moves only while a button is held, and the resize cursors would not
  // appear on hovering.
  setMouseTracking(true);
  setAccessibleName(localized("Page"));
}

LWPageWidgetView::~LWPageWidgetView() {
  // The widget is held by reference and may outlive this view, so its way back to the host is cut
  // first.
  widget_->setHost(nullptr);
  if (colorPanel_) colorPanel_->deleteLater();
}

void LWPageWidgetView::resizeEvent(QResizeEvent* event) {
  LWGraphicsWidget::resizeEvent(event);
  widget_->setBounds(pf::Size{float(width()), float(height())});
}

LWPageWidgetMouse LWPageWidgetView::mouseFrom(QMouseEvent* event, int clickCount) const {
  LWPageWidgetMouse m;
  m.point = pointFromQt(event->position());
  m.clickCount = clickCount;
  m.shift = event->modifiers() & Qt::ShiftModifier;
  return m;
}

void LWPageWidgetView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  pressed_ = true;
  widget_->mouseDown(mouseFrom(event, 1));
}

// Qt sends press, release, double click, release. The widget therefore sees a mouseDown with count
// 1 and then one with count 2, and pressed_ has to be set again here for the second release to get
// through.
void LWPageWidgetView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  widget_->mouseDown(mouseFrom(event, 2));
}

void LWPageWidgetView::mouseMoveEvent(QMouseEvent* event) {
  const pf::Point point = pointFromQt(event->position());
  if (pressed_) {
    widget_->mouseDragged(mouseFrom(event, 1));
    return;
  }
  widget_->mouseMoved(point);
  updateCursor(point);
}

void LWPageWidgetView::mouseReleaseEvent(QMouseEvent* event) {
  // A release counts only after a press taken here, which keeps mouseDown and mouseUp paired.
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  widget_->mouseUp(mouseFrom(event, 1));
}

void LWPageWidgetView::updateCursor(pf::Point point) {
  // The first rectangle that holds the point wins. Type 3 gets the horizontal cursor, and other
  // types get the vertical one.
  for (const LWPageWidgetCursorRect& r : widget_->cursorRects()) {
    if (!r.rect.containsPoint(point)) continue;
    setCursor(r.type == 3 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    return;
  }
  unsetCursor();
}

std::optional<LWPageWidgetKey> LWPageWidgetKeyOf(const QKeyEvent& event) {
  LWPageWidgetKey key;
  switch (event.key()) {
    case Qt::Key_Up: key.arrow = LWPageWidgetKey::up; break;
    case Qt::Key_Down: key.arrow = LWPageWidgetKey::down; break;
    case Qt::Key_Left: key.arrow = LWPageWidgetKey::left; break;
    case Qt::Key_Right: key.arrow = LWPageWidgetKey::right; break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: key.character = 127; break;
    case Qt::Key_Return: key.character = 13; break;
    case Qt::Key_Enter: key.character = 3; break;
    default: {
      const QString text = event.text();
      // Keys without text, such as Shift alone, give no key.
      if (text.isEmpty()) return std::nullopt;
      // Going through UCS-4 keeps a character outside the 16-bit range in one piece; of a longer
      // text the first character is taken.
      key.character = text.toUcs4().value(0);
    }
  }
  return key;
}

void LWPageWidgetView::keyPressEvent(QKeyEvent* event) {
  const std::optional<LWPageWidgetKey> key = LWPageWidgetKeyOf(*event);
  if (!key || !widget_->keyDown(*key)) LWGraphicsWidget::keyPressEvent(event);
}

pf::Ref<LWPageBackgroundImage> LWPageWidgetView::chooseBackgroundImage() {
  return LWBackgroundImageFromFile(LWChooseBackgroundImageFile(window()),
                                   LWBackgroundImagePositioning::backgroundImagePositioningWithValue(4), 1.0f);
}

void LWPageWidgetView::showColorPanel(LWXMLColor* color) {
  if (!colorPanel_) {
    colorPanel_ = new QColorDialog(this);
    colorPanel_->setOption(QColorDialog::DontUseNativeDialog);
    colorPanel_->setOption(QColorDialog::NoButtons);
    colorPanel_->setWindowTitle(localized("Page Colour"));
    connect(colorPanel_, &QColorDialog::currentColorChanged, this, [this](const QColor& chosen) {
      const pf::Ref<LWXMLColor> value = LWColorWell::fromQColor(chosen);
      widget_->changeColor(value.get());
    });
  }
  {
    // Without the blocker, loading the well's colour would emit currentColorChanged and write it
    // straight back into the page.
    const QSignalBlocker quiet(colorPanel_);
    colorPanel_->setCurrentColor(color ? LWColorWell::toQColor(color) : QColor(Qt::white));
  }
  colorPanel_->show();
  colorPanel_->raise();
}

void LWPageWidgetView::showImageInspector(const pf::Rect&) {
  LWSpreadPartAttributes* part = widget_->attributes();
  if (!part || !part->backgroundImage()) return;
  QDialog inspector(window());
  inspector.setWindowTitle(localized("Background Image"));
  auto* form = new QFormLayout(&inspector);
  auto* opacity = new QSpinBox(&inspector);
  opacity->setRange(0, 100);
  opacity->setSuffix(" %");
  opacity->setAccessibleName(localized("Opacity:"));
  auto* positioning = new LWBackgroundImagePositioningPopup(&inspector);
  form->addRow(localized("Opacity:"), opacity);
  form->addRow(localized("Positioning:"), positioning);
  // The image is fetched again for each change. Deriving from the first one would lose the opacity
  // set a moment ago when the positioning is changed next.
  auto current = [this]() -> LWPageBackgroundImage* {
    LWSpreadPartAttributes* shown = widget_->attributes();
    return shown ? shown->backgroundImage() : nullptr;
  };
  // Alpha 0.35 shows as 35. Both controls are loaded before they are connected, so opening the
  // inspector changes nothing.
  opacity->setValue(int(std::lround(part->backgroundImage()->alpha() * 100)));
  positioning->setBackgroundImagePositioning(part->backgroundImage()->positioning()
                                                 ? part->backgroundImage()->positioning()
                                                 : LWBackgroundImagePositioning::backgroundImagePositioningWithValue(4));
  connect(opacity, &QSpinBox::valueChanged, &inspector, [this, current](int value) {
    if (LWPageBackgroundImage* image = current()) widget_->setBackgroundImage(image->imageBySettingAlpha(value / 100.0f).get());
  });
  connect(positioning, &LWValuePopup::chosen, &inspector, [this, current, positioning] {
    LWBackgroundImagePositioning* p = positioning->backgroundImagePositioning();
    if (LWPageBackgroundImage* image = current(); image && p)
      widget_->setBackgroundImage(image->imageBySettingPositioning(p).get());
  });
  inspector.exec();
}

void LWPageWidgetView::reportUnreadableValue(const pf::String& typed) {
  lastReport_ = localized("“%1” is not a length: the value is unchanged.").arg(toQString(typed));
  QToolTip::showText(mapToGlobal(QPoint(width() / 2, height() / 2)), lastReport_, this);
}

bool LWPageWidgetView::editHooter(bool isHeader, pf::Ref<pf::AttributedString>& text, float& height, bool& autoHeight) {
  // Without an editor the answer is false, and text, height and autoHeight stay as they were.
  return hooterEditor_ && hooterEditor_(isHeader, text, height, autoHeight);
}

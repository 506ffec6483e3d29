/*
 * Draws and operates the controls around a hooter being edited: a draggable border, reject and
 * accept buttons, and two popup buttons. setIsHeader() stores the rectangle from which the other
 * geometry is derived, so it has to run before drawing or mouse handling. Geometry is in view
 * points with y up, and only painting and popup placement convert it to pixels. A press chooses
 * what is tracked, drags update it and the release ends it; heights go to the owner, while accept
 * or reject is returned to the caller.
 */
#include "views/LWHooterEditingOverlay.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

#include "platform/ui/LWQtStrings.h"

namespace {

// A point or rectangle of the view (points, y up) in the painter's pixels (y down).
QPointF toPixels(pf::Point p, float viewHeight, double s) { return {p.x * s, (viewHeight - p.y) * s}; }
// With y flipped, the upper edge comes from maxY: in a view 100 high at scale 2, a rectangle from
// y 10 to 30 starts at pixel 140 and is 40 high.
QRectF toPixels(const pf::Rect& r, float viewHeight, double s) {
  return {r.minX() * s, (viewHeight - r.maxY()) * s, r.width() * s, r.height() * s};
}

// All four edges count as inside, so a point on a shared edge lies in both rectangles and the
// order of the tests decides.
bool contains(const pf::Rect& r, pf::Point p) {
  return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

QToolButton* makePopup(QWidget* view, const QString& title) {
  auto* button = new QToolButton(view);
  button->setText(title);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setAutoRaise(true);
  QFont font = button->font();
  // A 12-point font becomes 9 and a 7-point one stops at 6. A font sized in pixels reports -1
  // points and also gets 6.
  font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.75));
  button->setFont(font);
  // setMenu() does not take ownership, so the button is made the menu's parent and the two are
  // deleted together.
  button->setMenu(new QMenu(button));
  // Stays hidden until setIsHeader() gives it a place.
  button->hide();
  return button;
}

}  // namespace

LWHooterEditingOverlay::LWHooterEditingOverlay(QWidget* view, LWHooterEditingOverlayOwner* owner)
    : view_(view), owner_(owner) {
  elementPopup_ = makePopup(view_, localized("Insert element"));
  struct Item {
    const char* title;
    const char* action;
    const char16_t* represented;
  };
  // Static because the aboutToShow handler reads the table long after the constructor has
  // returned. The first two entries share an action and differ in the character they pass along.
  static const Item items[] = {
      {"Page number", "tavrenInsertSpacialCharacter:", u"\uF800"},
      {"Total number of pages", "tavrenInsertSpacialCharacter:", u"\uF6FF"},
      {"Table...", "tavrenInsertTable:", u""},
      {"Date...", "tavrenInsertDate:", u""},
  };
  QMenu* menu = elementPopup_->menu();
  for (const Item& item : items) {
    QAction* action = menu->addAction(localized(item.title));
    QObject::connect(action, &QAction::triggered, view_, [this, item] {
      owner_->performHooterInsertAction(item.action, pf::String(item.represented));
    });
  }
  // Asks the owner on each opening, so the enabled states are current. Actions are matched to the
  // table by index, so the menu has to keep the table's order.
  QObject::connect(menu, &QMenu::aboutToShow, view_, [this, menu] {
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size() && size_t(i) < std::size(items); ++i)
      actions[i]->setEnabled(owner_->canPerformHooterInsertAction(items[i].action));
  });
  mentionPopup_ = makePopup(view_, localized("Insert Mention"));
  mentionMenu_ = mentionPopup_->menu();
  QObject::connect(mentionMenu_, &QMenu::aboutToShow, view_, [this] { fillMentionMenu(); });
}

LWHooterEditingOverlay::~LWHooterEditingOverlay() {
  // The popups are children of the view, but their menu handlers capture this, so they must not
  // outlive the overlay.
  delete elementPopup_;
  delete mentionPopup_;
}

void LWHooterEditingOverlay::fillMentionMenu() {
  // The menu is rebuilt on each opening to follow the owner's current flows. Clearing also deletes
  // the old actions, and their connections go with them.
  mentionMenu_->clear();
  const bool enabled = owner_->canPerformHooterInsertAction("insertAutomaticNumber:");
  for (const auto& [name, flatIndex] : owner_->structureFlows()) {
    QAction* action = mentionMenu_->addAction(QString::fromStdString(name.utf8()));
    action->setEnabled(enabled);
    const pf::String index = pf::String::format("%d", int(flatIndex));
    QObject::connect(action, &QAction::triggered, view_,
                     [this, index] { owner_->performHooterInsertAction("insertAutomaticNumber:", index); });
  }
}

bool LWHooterEditingOverlay::setIsHeader(bool isHeader, pf::Rect hooterRect, float viewHeight, double scale) {
  // An unchanged placement returns false, so the caller can tell that nothing moved. placed_ lets
  // the first call through even if its values equal the initial ones.
  if (placed_ && isHeader == isHeader_ && hooterRect == hooterRect_ && viewHeight == viewHeight_ && scale == scale_)
    return false;
  placed_ = true;
  isHeader_ = isHeader;
  hooterRect_ = hooterRect;
  viewHeight_ = viewHeight;
  scale_ = scale;
  // The origin is the lower left corner, as y points up. toAlignedRect() rounds outwards, so the
  // button covers the whole scaled rectangle. The fields are set beforehand because both origin
  // methods read them.
  const auto place = [&](QToolButton* button, pf::Point origin) {
    const pf::Rect r{origin.x, origin.y, kPopupWidth, kPopupHeight};
    button->setGeometry(toPixels(r, viewHeight, scale).toAlignedRect());
    button->show();
  };
  place(elementPopup_, elementPopupOrigin());
  place(mentionPopup_, mentionPopupOrigin());
  return true;
}

// --- Geometry.

pf::Rect LWHooterEditingOverlay::controlAreaFrame() const {
  const pf::Rect& h = hooterRect_;
  // The area lies below a header and above the hooter otherwise, with a gap of 2 points: a header
  // whose minY is 700 gets an area ending at 698.
  const float y = isHeader_ ? h.minY() - kControlHeight - 2 : h.maxY() + 2;
  return {h.minX(), y, kControlWidth, kControlHeight};
}

pf::Rect LWHooterEditingOverlay::rejectButtonRect() const {
  const pf::Rect a = controlAreaFrame();
  return {a.minX() + 4, a.minY() + a.height() * 0.5f - 6, kButtonSide, kButtonSide};
}

pf::Rect LWHooterEditingOverlay::acceptButtonRect() const {
  // Derived from the reject button, so moving that one moves both.
  const pf::Rect r = rejectButtonRect();
  return {r.minX() + r.width() + 4, r.minY(), r.width(), r.height()};
}

pf::Point LWHooterEditingOverlay::borderLineStart() const {
  // Half a point outside the edge, so a one-point stroke covers the strip next to the hooter
  // without entering it. heightForReferencePoint() takes this half point out again.
  return isHeader_ ? pf::Point{hooterRect_.minX(), hooterRect_.minY() - 0.5f}
                   : pf::Point{hooterRect_.minX(), hooterRect_.maxY() + 0.5f};
}

pf::Rect LWHooterEditingOverlay::borderHandleFrame() const {
  const pf::Point start = borderLineStart();
  // The line itself is too thin to grab, so the handle extends 3 points to each side of it.
  return {start.x, start.y - 3, hooterRect_.width(), 6};
}

pf::Point LWHooterEditingOverlay::elementPopupOrigin() const {
  const pf::Rect a = controlAreaFrame();
  return {a.minX() + 39, a.minY() + a.height() * 0.5f - kPopupHeight * 0.5f};
}

pf::Point LWHooterEditingOverlay::mentionPopupOrigin() const {
  const pf::Point element = elementPopupOrigin();
  return {element.x + kPopupWidth + 4, element.y};
}

float LWHooterEditingOverlay::heightForReferencePoint(pf::Point p, bool maySnap, float fitting,
                                                      bool* autoHeight) const {
  // The inverse of borderLineStart(): a header from 720 to 780 has its line at 719.5, which gives
  // 780 - 720 = 60.
  const float raw = isHeader_ ? hooterRect_.maxY() - (p.y + 0.5f) : (p.y - 0.5f) - hooterRect_.minY();
  float height = std::round(raw);
  bool automatic = false;
  // With a fitting height of 58, a drag to 60 snaps to 58 and counts as automatic, while 62 is 4
  // away and stays. The fitting height is taken unrounded.
  if (maySnap && std::abs(height - fitting) <= 3) {
    height = fitting;
    automatic = true;
  }
  if (autoHeight) *autoHeight = automatic;
  // Dragging the border past the opposite edge gives 0, not a negative height.
  return std::max(height, 0.0f);
}

// --- Mouse.

bool LWHooterEditingOverlay::hitTest(pf::Point p) const {
  // The popups are left out because they are widgets and receive their own mouse events.
  return contains(borderHandleFrame(), p) || contains(acceptButtonRect(), p) || contains(rejectButtonRect(), p);
}

void LWHooterEditingOverlay::sendBorderChange(pf::Point referencePoint, bool maySnap) {
  bool automatic = false;
  const float height = heightForReferencePoint(referencePoint, maySnap, owner_->fittingHooterHeight(), &automatic);
  owner_->setHooterOverrideHeight(height, automatic);
}

void LWHooterEditingOverlay::mousePressed(pf::Point p, int clickCount) {
  tracking_ = Tracking::None;
  if (contains(borderHandleFrame(), p)) {
    // A double click returns to the fitting height and ends the change here. Tracking stays None,
    // so the release that follows does not report the end again.
    if (clickCount == 2) {
      owner_->setHooterOverrideHeight(owner_->fittingHooterHeight(), true);
      owner_->hooterHeightChangesEnded();
      return;
    }
    const pf::Point reference = borderLineStart();
    // Keeps the distance from pointer to line so the border does not jump: with the line at 719.5
    // and a press at 721, the offset is -1.5, and dragging to 731 puts the line at 729.5.
    grab_ = {reference.x - p.x, reference.y - p.y};
    tracking_ = Tracking::Border;
  } else if (contains(acceptButtonRect(), p)) {
    tracking_ = Tracking::Accept;
    acceptPressed_ = true;
  } else if (contains(rejectButtonRect(), p)) {
    tracking_ = Tracking::Reject;
    rejectPressed_ = true;
  }
  if (tracking_ == Tracking::Accept || tracking_ == Tracking::Reject) view_->update();
}

void LWHooterEditingOverlay::mouseDragged(pf::Point p, bool shift) {
  switch (tracking_) {
    // Holding Shift turns off snapping to the fitting height.
    case Tracking::Border: sendBorderChange({p.x + grab_.x, p.y + grab_.y}, !shift); break;
    case Tracking::Accept:
      // The button is released when the pointer leaves it and pressed again when it returns; only
      // such a change repaints.
      if (acceptPressed_ != contains(acceptButtonRect(), p)) {
        acceptPressed_ = !acceptPressed_;
        view_->update();
      }
      break;
    case Tracking::Reject:
      if (rejectPressed_ != contains(rejectButtonRect(), p)) {
        rejectPressed_ = !rejectPressed_;
        view_->update();
      }
      break;
    case Tracking::None: break;
  }
}

LWHooterEditingOverlay::Action LWHooterEditingOverlay::mouseReleased(pf::Point p) {
  // Brings the pressed state up to the release point, so letting go outside a button cancels it.
  mouseDragged(p, false);
  const Tracking ended = tracking_;
  tracking_ = Tracking::None;
  const bool accept = ended == Tracking::Accept && acceptPressed_;
  const bool reject = ended == Tracking::Reject && rejectPressed_;
  // update() only schedules the repaint, so the flags cleared on the next line are what it paints.
  if (acceptPressed_ || rejectPressed_) view_->update();
  acceptPressed_ = rejectPressed_ = false;
  if (ended == Tracking::Border) owner_->hooterHeightChangesEnded();
  return accept ? Action::Accept : reject ? Action::Reject : Action::None;
}

// --- Drawing.

void LWHooterEditingOverlay::draw(QPainter& painter, float viewHeight, double s) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const pf::Rect a = controlAreaFrame();
  // For a header, near comes out at the hooter's minY - 1, which is where the one-point border
  // stroke ends, so the tab joins the border without a gap.
  const float r = a.minX() + a.width() + 0.5f, radius = 3;
  // The tab: open on the side along the border, its outer long side and right side outlined.
  const float near = isHeader_ ? a.minY() + a.height() + 1 : a.minY() - 1;    // along the border
  const float far = isHeader_ ? a.minY() - 0.5f : a.minY() + a.height() + 0.5f;  // away from it
  // The rounded corner ends 3 points back from the far edge, towards the border, and that
  // direction flips with the side.
  const float toward = isHeader_ ? radius : -radius;
  auto at = [&](float x, float y) { return toPixels(pf::Point{x, y}, viewHeight, s); };
  QPainterPath fill;
  fill.moveTo(at(a.minX(), near));
  fill.lineTo(at(a.minX(), far));
  fill.lineTo(at(r - radius, far));
  fill.quadTo(at(r, far), at(r, far + toward));
  fill.lineTo(at(r, near));
  fill.closeSubpath();
  painter.fillPath(fill, Qt::white);
  QPainterPath line;
  line.moveTo(at(a.minX(), far));
  line.lineTo(at(r - radius, far));
  line.quadTo(at(r, far), at(r, far + toward));
  line.lineTo(at(r, near));
  painter.setPen(QPen(QColor::fromRgbF(0.5, 0.5, 0.5, 1), std::max(1.0, s)));
  painter.drawPath(line);

  // The border: dashed, black at half strength.
  const pf::Point start = borderLineStart();
  QPen dashed(QColor::fromRgbF(0, 0, 0, 0.5), std::max(1.0, s));
  dashed.setStyle(Qt::DashLine);
  painter.setPen(dashed);
  painter.drawLine(at(start.x, start.y), at(start.x + hooterRect_.width(), start.y));

  // The text is taller than its area: the overflow mark at the corner of the border.
  if (owner_->fittingHooterHeight() > hooterRect_.height()) {
    // The box is 10 points wide around this centre, so it spans maxX - 9.5 to maxX + 0.5.
    const pf::Point c{hooterRect_.maxX() - 5.5f + 1, hooterRect_.minY() - 0.5f};
    painter.setPen(QPen(QColor::fromRgbF(0.498, 0.37, 0.38, 0.56), std::max(1.0, s)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(toPixels(pf::Rect{c.x - 5, c.y - 5, 10, 10}, viewHeight, s));
    painter.drawLine(at(c.x - 3.5f, c.y), at(c.x + 3.5f, c.y));
    painter.drawLine(at(c.x, c.y - 3.5f), at(c.x, c.y + 3.5f));
  }

  // The buttons: a blue disc (darker while pressed) with a white cross (reject) or tick (accept).
  const auto button = [&](const pf::Rect& rect, bool pressed, bool tick) {
    const QRectF disc = toPixels(rect, viewHeight, s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.282, 0.482, 0.882, 1));
    painter.drawEllipse(disc);
    if (pressed) {
      painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.5));
      painter.drawEllipse(disc);
    }
    // An inset of 28% on each side leaves the middle 44% of the disc for the mark.
    const QRectF mark = disc.adjusted(disc.width() * 0.28, disc.height() * 0.28, -disc.width() * 0.28,
                                      -disc.height() * 0.28);
    painter.setPen(QPen(Qt::white, std::max(1.0, 1.6 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (tick) {
      QPainterPath path;
      path.moveTo(mark.left(), mark.center().y());
      path.lineTo(mark.left() + mark.width() * 0.4, mark.bottom());
      path.lineTo(mark.right(), mark.top());
      // The disc's brush is still set and would fill the open tick path.
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(path);
    } else {
      painter.drawLine(mark.topLeft(), mark.bottomRight());
      painter.drawLine(mark.topRight(), mark.bottomLeft());
    }
  };
  button(rejectButtonRect(), rejectPressed_, false);
  button(acceptButtonRect(), acceptPressed_, true);
  painter.restore();
}

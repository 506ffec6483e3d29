/*
 * Carries the drag of one table line from press to release: a tracker holds the working grid, an
 * overlay widget draws its lines and a ruler marks the line's x. An accepted move goes to the
 * tracker first, then the overlay and the ruler are refreshed from its new state. Just one of the
 * two trackers is filled, and the other methods choose their path by which one it is. Ending the
 * drag takes effect once, whether asked for directly or by the destructor.
 */
#include "ui/attributes/LWTableLineDrag.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/attributes/LWTrackingRuler.h"

namespace {

// The grid of the table line being dragged: every column and row line, blue at half strength, 2 points wide. The
// lines are straight across or down, so each is drawn as a filled band, only where the paint's area needs it; a
// drag frame paints again only the bands of the lines that moved.
class LWTableGuidesView final : public QWidget {
 public:
  // Mouse events pass through to the view below. The object name is how a later drag finds this
  // widget and uses it again.
  explicit LWTableGuidesView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName("LWTableGuides");
  }
  // The guides in the view's points, at its scale.
  void setGuides(const LWTableGuides& guides, double scale) {
    // The margin leaves room for the bands, which reach 1 point past the outermost lines.
    constexpr float kMargin = 2;
    const pf::Rect area = guides.area;
    const pf::Point origin{area.origin.x - kMargin, area.origin.y - kMargin};
    const QRect geometry = QRectF(origin.x * scale, origin.y * scale, (area.size.width + 2 * kMargin) * scale,
                                  (area.size.height + 2 * kMargin) * scale)
                               .toAlignedRect();
    // Old and new bands can be compared one by one only while origin, scale and count agree. A
    // hidden view fails the test too, so it is laid out and repainted whole before it is shown
    // again.
    const bool samePlace = isVisible() && scale == scale_ && origin.x == origin_.x && origin.y == origin_.y &&
                           geometry == this->geometry() && guides.lines.size() == bands_.size();
    std::vector<QRect> bands;
    bands.reserve(guides.lines.size());
    for (const auto& [a, b] : guides.lines) bands.push_back(bandOf(a, b, origin, scale));
    if (!samePlace) {
      origin_ = origin;
      scale_ = scale;
      bands_ = std::move(bands);
      setGeometry(geometry);
      update();
      return;
    }
    QRegion changed;
    // The rectangle around both bands is repainted, which clears the line from its old place as
    // well as drawing it in the new one.
    for (size_t i = 0; i < bands.size(); ++i)
      if (bands[i] != bands_[i]) changed += bands[i] | bands_[i];
    bands_ = std::move(bands);
    if (!changed.isEmpty()) update(changed);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QColor blue(0, 0, 255, 128);
    // Qt clips painting to the dirty region, so filling a whole band does not lay a second
    // half-strength coat on the part that was not cleared.
    const QRegion& dirty = event->region();
    for (const QRect& band : bands_)
      if (dirty.intersects(band)) painter.fillRect(band, blue);
  }

 private:
  // The band of one line (y down, in this view's pixels), its width 2 points across the line.
  static QRect bandOf(pf::Point a, pf::Point b, pf::Point origin, double scale) {
    const double half = scale;
    const double x0 = (std::min(a.x, b.x) - origin.x) * scale, x1 = (std::max(a.x, b.x) - origin.x) * scale;
    const double y0 = (std::min(a.y, b.y) - origin.y) * scale, y1 = (std::max(a.y, b.y) - origin.y) * scale;
    return QRectF(QPointF(x0 - half, y0 - half), QPointF(x1 + half, y1 + half)).toAlignedRect();
  }

  std::vector<QRect> bands_;
  pf::Point origin_;
  double scale_ = 1;
};

}  // namespace

LWTableLineDrag::LWTableLineDrag(QWidget* view, double scale, LWTrackingRuler* rulerBorrowed,
                                 pf::Ref<LWTableGrid> grid, pf::Point gridOrigin, bool row, int32_t index,
                                 float maxTableWidth, pf::Point press)
    : view_(view), rulerBorrowed_(rulerBorrowed), scale_(scale), press_(press), active_(true) {
  if (index == 0)
    leading_.emplace(std::move(grid), gridOrigin, maxTableWidth, press);
  else
    grid_.emplace(std::move(grid), gridOrigin, row, index, maxTableWidth, press);
  if (view_) {
    // Only direct children are searched, so the guides of a nested view are not taken by mistake.
    guidesView_ = view_->findChild<QWidget*>("LWTableGuides", Qt::FindDirectChildrenOnly);
    if (!guidesView_) guidesView_ = new LWTableGuidesView(view_);
    showGuides();
    guidesView_->raise();
    guidesView_->show();
  }
  if (rulerBorrowed_) {
    // This guarded pointer turns null if the ruler's widget is deleted. Later calls test it before
    // they touch the borrowed ruler.
    rulerWidget_ = rulerBorrowed_->trackingRulerWidget();
    if (const std::optional<float> x = rulerPosition(); x && rulerWidget_)
      rulerBorrowed_->trackingRulerStartTracking(view_, *x);
  }
}

LWTableLineDrag::LWTableLineDrag(LWTableLineDrag&& other) noexcept
    : view_(other.view_), guidesView_(other.guidesView_), rulerBorrowed_(other.rulerBorrowed_),
      rulerWidget_(other.rulerWidget_), scale_(other.scale_), grid_(std::move(other.grid_)),
      leading_(std::move(other.leading_)), press_(other.press_), moved_(other.moved_), active_(other.active_) {
  // The moved-from object is still destroyed. Being inactive, its finish() does nothing, so the
  // guides stay up and the ruler keeps tracking for the new owner.
  other.active_ = false;
}

LWTableGuides LWTableLineDrag::guides() const {
  if (leading_) return LWTableGuidesOfGrid(leading_->grid(), leading_->gridOrigin());
  return LWTableGuidesOfGrid(grid_->grid(), grid_->gridOrigin());
}

// The empty result is what keeps a row drag away from the ruler at start, update and finish. A
// column line at 72 points and scale 1.5 gives 108.
std::optional<float> LWTableLineDrag::rulerPosition() const {
  if (leading_) return float(leading_->linePosition() * scale_);
  if (grid_ && !grid_->trackingRow()) return float(grid_->linePosition() * scale_);
  return std::nullopt;
}

void LWTableLineDrag::showGuides() {
  // The cast relies on the name looked up in the constructor belonging to LWTableGuidesView alone.
  if (guidesView_) static_cast<LWTableGuidesView*>(guidesView_.data())->setGuides(guides(), scale_);
}

void LWTableLineDrag::drag(pf::Point point) {
  if (!active_) return;
  // From a press at x 100, 102 is ignored and 103 starts the drag. After that moved_ stays set, so
  // the line can also be brought back close to the press.
  if (!moved_ && std::abs(point.x - press_.x) <= 2 && std::abs(point.y - press_.y) <= 2) return;
  moved_ = true;
  if (leading_)
    leading_->drag(point);
  else
    grid_->drag(point);
  showGuides();
  if (const std::optional<float> x = rulerPosition(); x && rulerWidget_)
    rulerBorrowed_->trackingRulerUpdatePosition(*x);
}

void LWTableLineDrag::finish() {
  if (!active_) return;
  // Set first, so that a second call returns at once. The trackers are kept, as the grid is read
  // after the drag ends.
  active_ = false;
  if (guidesView_) guidesView_->hide();
  if (rulerWidget_ && rulerPosition()) rulerBorrowed_->trackingRulerFinishTracking();
}

#pragma once
// The tab well: a small view showing one marker of each tab kind side by side (combo, strong, regular, centre,
// reverse, decimal). A click makes the kind the ruler's default (what a click on the ruler adds), a drag (or a
// press held half a second) carries the kind onto the ruler, and a double click asks the ruler to fill the
// paragraph with evenly spaced tabs of that kind. The selected slot is never stored: the well reads the default kind
// from its delegate on every redraw and redraws when the ruler says the default changed.

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cstdint>

#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWGraphicsWidget.h"

class LWTabType;

// A margin ruler, seen from the well.
class LWTabWellDelegate {
 public:
  virtual ~LWTabWellDelegate() = default;
  // Runs the populate-ruler dialog for the kind (an LWTabType value) and fills the paragraph.
  virtual void populateRulerWithTabOfType(int32_t typeValue) = 0;
  virtual LWTabType* defaultTabType() const = 0;
  // Posts "LWMarginRulerViewDefaultTabChanged" with the delegate as its object.
  virtual void setDefaultTabType(LWTabType* type) = 0;
};

class LWTabWell final : public LWGraphicsWidget {
  Q_OBJECT
 public:
  // The MIME type of a dragged kind; the payload is the slot's drag string.
  static constexpr const char* kTabPasteboardType = "LWTabPasteboardType";

  explicit LWTabWell(QWidget* parent = nullptr);
  ~LWTabWell() override;

  // Borrowed: it outlives the well or is cleared first.
  void setDelegate(LWTabWellDelegate* borrowedDelegate);
  LWTabWellDelegate* delegate() const { return borrowedDelegate_; }
  void setWellEnabled(bool enabled);
  bool isWellEnabled() const { return enabled_; }
  void setIsRTL(bool rtl);
  bool isRTL() const { return isRTL_; }

  // ---- Geometry (y up) ----
  pf::Rect activeBounds() const;
  // The marker point of slot 1 to 6; (0, 0) for any other slot.
  pf::Point getTabPosition(int32_t slot) const;
  // Slot 1 to 6's rectangle; slot 1's for any other.
  pf::Rect tabRectForType(int32_t slot) const;
  // The slot whose marker is nearest along x (the left one on a tie); 0 outside the active bounds.
  int32_t hitTestTabWell(pf::Point point) const;
  // The tab kind of a slot; regular (2) for any other slot.
  static int32_t tabTypeForTabWellTabType(int32_t slot);
  // The drag string of a slot (null for no slot), and the kind a drag string stands for (-1 for none).
  static const char* dragStringForSlot(int32_t slot);
  static int32_t tabTypeForDragString(const QString& dragString);
  // The drag image of a slot (null for no slot).
  QImage getTabImage(int32_t slot) const;

  QSize sizeHint() const override { return QSize(68, 21); }

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void startDrag();

  LWTabWellDelegate* borrowedDelegate_ = nullptr;
  bool enabled_ = true;
  bool isRTL_ = false;
  int32_t pressedSlot_ = 0;
  pf::Point pressPoint_{};
  QTimer holdTimer_;
  pf::NotificationCenter::Token observer_ = 0;
};

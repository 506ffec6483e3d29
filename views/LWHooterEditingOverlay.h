#pragma once
// What a page shows over the header or footer being edited in place: a dashed border along the edge that faces the
// body text, dragged to set the height (a double click fits it to the text); a small white tab beside that edge
// with a reject and an accept button and two pull-down menus ("Insert element", "Insert Mention"); and an overflow
// mark when the text is taller than its area. The overlay is not a widget: its page view draws it, asks it for hits
// and hands it the mouse; the pull-downs are the page view's child widgets. Geometry is in the page view's points,
// y up.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class QMenu;
class QPainter;
class QToolButton;
class QWidget;

class LWHooterEditingOverlayOwner {
 public:
  virtual ~LWHooterEditingOverlayOwner() = default;
  // The height (points, at least 0) of the header or footer being edited, and whether it follows its text.
  virtual void setHooterOverrideHeight(float height, bool autoHeight) = 0;
  // The heights sent since the press are one change (one undo step).
  virtual void hooterHeightChangesEnded() = 0;
  // The height its text needs, in whole points.
  virtual float fittingHooterHeight() = 0;
  // Ends the editing keeping the edit; ends it switching that header or footer off for its page type.
  virtual void acceptHooter() = 0;
  virtual void rejectHooter() = 0;
  // The numbering's structure flows for the mention menu: each name with the flow's flat index in the setup.
  virtual std::vector<std::pair<pf::String, int32_t>> structureFlows() = 0;
  // An item of the insert menus: its action and represented text.
  virtual void performHooterInsertAction(const char* action, const pf::String& text) = 0;
  // Whether an insert menu's action can be performed now.
  virtual bool canPerformHooterInsertAction(const char* action) = 0;
};

class LWHooterEditingOverlay {
 public:
  // The tab's size, its buttons' side and the pull-downs' size, in points.
  static constexpr float kControlWidth = 287, kControlHeight = 21, kButtonSide = 13;
  static constexpr float kPopupWidth = 120, kPopupHeight = 16;

  // view: the page view that shows it (the pull-downs become its children); owner: the page view.
  LWHooterEditingOverlay(QWidget* view, LWHooterEditingOverlayOwner* owner);
  ~LWHooterEditingOverlay();
  LWHooterEditingOverlay(const LWHooterEditingOverlay&) = delete;
  LWHooterEditingOverlay& operator=(const LWHooterEditingOverlay&) = delete;

  // Places the overlay on the header or footer area; viewHeight and scale turn its points into the view's pixels
  // (for the pull-downs). False when it stood there already (nothing to draw again).
  bool setIsHeader(bool isHeader, pf::Rect hooterRect, float viewHeight, double scale);
  bool isHeader() const { return isHeader_; }
  pf::Rect hooterRect() const { return hooterRect_; }

  // --- Geometry.
  pf::Rect controlAreaFrame() const;
  pf::Rect rejectButtonRect() const;
  pf::Rect acceptButtonRect() const;
  // The border line's start (its length is the area's width) and the band around it that takes the mouse.
  pf::Point borderLineStart() const;
  pf::Rect borderHandleFrame() const;
  // Where the pull-downs stand (their lower-left corners).
  pf::Point elementPopupOrigin() const;
  pf::Point mentionPopupOrigin() const;
  // The height a drag of the border to the reference point asks for, rounded to a whole point; with maySnap a height
  // within 3 points of the fitting one becomes exactly that, with automatic height.
  float heightForReferencePoint(pf::Point point, bool maySnap, float fitting, bool* autoHeight) const;

  // --- Mouse, in the view's points. hitTest: the border's band or a button.
  bool hitTest(pf::Point point) const;
  enum class Action { None, Accept, Reject };
  void mousePressed(pf::Point point, int clickCount);
  void mouseDragged(pf::Point point, bool shift);
  // What the release asks for; the caller performs it (the overlay may go with it).
  Action mouseReleased(pf::Point point);
  bool acceptButtonPressed() const { return acceptPressed_; }
  bool rejectButtonPressed() const { return rejectPressed_; }

  // Drawn over the page; toPixels maps the view's points to the painter's.
  void draw(QPainter& painter, float viewHeight, double scale);

  QToolButton* elementPopup() const { return elementPopup_; }
  QToolButton* mentionPopup() const { return mentionPopup_; }

 private:
  enum class Tracking { None, Border, Accept, Reject };
  void sendBorderChange(pf::Point referencePoint, bool maySnap);
  void fillMentionMenu();

  QWidget* view_;
  LWHooterEditingOverlayOwner* owner_;
  bool isHeader_ = true;
  pf::Rect hooterRect_{};
  bool placed_ = false;
  float viewHeight_ = 0;
  double scale_ = 0;
  bool acceptPressed_ = false;
  bool rejectPressed_ = false;
  Tracking tracking_ = Tracking::None;
  pf::Point grab_{};  // from the press to the border's reference point
  QToolButton* elementPopup_ = nullptr;
  QToolButton* mentionPopup_ = nullptr;
  QMenu* mentionMenu_ = nullptr;
};

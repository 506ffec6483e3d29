#pragma once
// The paragraph ruler over the text: a scale in the user's measure unit aligned with the paragraph area of the text
// at the current zoom (its zero at the paragraph's start edge: the right edge for right-to-left paragraphs), and on
// it the start and end margins, the first-line indent, the list symbol position and the tab stops of the paragraph
// at the selection. Values are unscaled points from the paragraph's start edge (the end margin from its end edge).
//
// Dragging a marker or a tab writes the moved value at every step (one undo step for the whole drag), a click in
// free space adds a tab of the default type (snapped to the unit's grid unless Shift is held), a tab dragged off
// the ruler goes (with Alt all of them), a click on a marker opens a popup to type its value, a tab held still for
// half a second offers its kinds. A guide line follows the dragged marker across the text.
//
// The ruler knows nothing of documents: its controller hands it the paragraph and list editors of the text being
// edited; owners call adjust() whenever the selection, the paragraph, the zoom or the scroll position change. It
// lines itself up with the editor's text box as the view showing that box places it: a page view of a document, or
// a style editor's sample (any widget of the program's own drawing).

#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "model/values/LWMutableTabGroup.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/PageImageCache.h"
#include "ui/attributes/LWGraphicsWidget.h"
#include "ui/attributes/LWParagraphRuler.h"
#include "ui/attributes/LWPopulateRulerDialog.h"
#include "ui/attributes/LWTabWell.h"
#include "ui/attributes/LWTrackingRuler.h"
#include "views/LWRulerValuePopup.h"

class LWFont;
class LWListAttributesUIClient;
class LWParagraphAttributesUIClient;
class LWTabType;

class LWMarginRulerView final : public LWGraphicsWidget,
                                public LWTabWellDelegate,
                                public LWParagraphRuler,
                                public LWTrackingRuler {
  Q_OBJECT
 public:
  enum Part : int32_t { kStartMargin = 0, kEndMargin = 1, kIndent = 2, kTab = 3, kListSymbol = 4, kNothing = 5 };
  static constexpr float kRulerLine = 16, kNumberRow = 6, kComboConnection = 23, kHeight = 30;

  explicit LWMarginRulerView(LWParagraphUIOwner* controller, QWidget* parent = nullptr);
  ~LWMarginRulerView() override;

  // ---- The paragraph shown ----
  void adjust() override;
  QWidget* rulerWidget() override { return this; }
  void setLeftRight(float left, float right);
  // Fits the values into the paragraph width (a start and end margin wider than it share it in proportion).
  void setStartMargin(float startMargin, float endMargin, float indent, float symbolPosition);
  void setScaleFactor(float scale);
  void setIsRTL(bool rtl);
  void setSelectedTab(uint32_t identification);
  void setRulerEnabled(bool enabled) override;
  void setTabs(const LWTabGroup* tabs);
  float left() const { return left_; }
  float right() const { return right_; }
  float startMargin() const { return startMargin_; }
  float endMargin() const { return endMargin_; }
  float indent() const { return indent_; }
  float listSymbolPosition() const { return listSymbolPosition_; }
  float scaleFactor() const { return scaleFactor_; }
  bool isRTL() const { return isRTL_; }
  bool isActive() const { return isActive_; }
  bool inList() const { return inList_; }
  bool rulerEnabled() const { return enabled_; }
  uint32_t selectedTab() const { return selectedTab_; }
  const LWMutableTabGroup& tabs() const { return *tabs_; }
  // ---- LWTabWellDelegate ----
  LWTabType* defaultTabType() const override { return defaultTabType_; }
  void setDefaultTabType(LWTabType* type) override;
  // Asks (in the populate dialog) how to fill the paragraph with evenly spaced tabs of the kind, and fills it.
  void populateRulerWithTabOfType(int32_t typeValue) override;
  // The window's tab well: it follows the paragraph's direction and whether the ruler can act.
  void setTabWell(LWTabWell* well) override;
  LWTabWell* tabWell() const { return tabWell_; }
  // A kind dragged from a tab well dropped at x (the ruler's y-up space): a tab of that kind there, snapped unless
  // Shift is held, written as one change; false (nothing added) where no tab can go.
  bool dropTabOfType(int32_t typeValue, float x, Qt::KeyboardModifiers modifiers);

  // ---- Geometry ----
  float unscaleLocation(float x, bool reversed) const;
  float scaleValue(float value, bool reversed) const;
  void getLocationOfStartMargin(float* start, float* end, float* indent, float* symbol) const;
  float valueForPart(int32_t part, uint32_t tabID) const;
  float locationForPart(int32_t part, uint32_t tabID) const;
  // Points in the ruler's y-up space.
  int32_t hitTestRulerElement(pf::Point point, pf::Point* delta, uint32_t* tabID) const;
  int32_t hitTestTabs(pf::Point point, pf::Point* delta, uint32_t* tabID) const;
  void getUnscaledRangeForPart(int32_t part, uint32_t tabID, float* minimum, float* maximum) const;
  bool isGoodValueForNewTab(float value, float* minimum, float* maximum) const;
  // 9 points for points and inches, 1 mm for centimetres.
  static float snapUnit();
  static float snapped(float value) { return std::round(value / snapUnit()) * snapUnit(); }

  // ---- Changes, written at once to the paragraph ----
  void setUnscaledValue(float value, int32_t part, uint32_t tabID);
  uint32_t addTabAtValue(float value, int32_t typeValue);
  uint32_t addDefaultTabAtValue(float value);
  // A tab of the kind (a combo pair 6 points apart for the two combo kinds), selected.
  uint32_t addTabOfTypeAtValue(int32_t typeValue, float value);
  uint32_t setTabType(LWTabType* type, uint32_t tabID);
  void removeTab(uint32_t tabID);
  void removeAllTabs();
  // The populate dialog while it asks how to fill the paragraph with evenly spaced tabs.
  LWPopulateRulerDialog* populateDialog() const { return populateDialog_; }
  void populateWithAnswers(const LWPopulateRulerDialog& dialog);

  // ---- A table line dragged in another view: a blue band marks it ----
  QWidget* trackingRulerWidget() override { return this; }
  void trackingRulerStartTracking(QWidget* view, float x) override;
  void trackingRulerUpdatePosition(float x) override;
  void trackingRulerFinishTracking() override;
  // Where the band stands (the ruler's x), while a line is dragged.
  std::optional<float> externalTrackingX() const;

  // ---- While a marker moves ----
  bool isTracking() const { return tracking_.active; }
  LWTrackingGuideView* trackingGuide() const { return guide_; }
  LWRulerValuePopup* valuePopup() const { return valuePopup_.get(); }
  void showValuePopupForPart(int32_t part, uint32_t tabID);
  void killValuePopup();
  // The kinds of tabs, for the type menu (made anew each time, owned by the caller).
  QMenu* tabTypeSelectionMenu(QWidget* parent);
  // The menu a held tab shows (null when none is up).
  QMenu* shownTypeMenu() const { return typeMenu_; }
  QSize sizeHint() const override { return QSize(400, int(kHeight)); }

  // ---- The picture ----
  // The ruler's picture at the widget's size and the scale: kept between paints, drawn again in place (into the same
  // buffer) only after something shown changed; a new buffer only for a new size or scale.
  const QImage& cachedPicture(double scale);
  // Something shown changed: the next paint draws the picture again.
  void setNeedsDisplay();
  // How often the picture was drawn (for tests and benchmarks).
  uint64_t pictureDrawCount() const { return pictureDraws_; }

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void adjustToEditor();
  void drawScale(pf::GraphicsContext& context, int32_t unit, float xOffset, float yOffset, bool numbers);
  void drawTabs(pf::GraphicsContext& context);
  void writeMargins(int32_t part, float value);
  void writeTabs();
  void startTracking(int32_t part, uint32_t tabID, pf::Point point, pf::Point delta);
  void trackTo(pf::Point point, Qt::KeyboardModifiers modifiers);
  void finishTracking(Qt::KeyboardModifiers modifiers);
  void startTrackingGuide(float x);
  void moveTrackingGuideTo(float x);
  void stopTrackingGuide();
  void startTrackingIndicator(int32_t part, uint32_t tabID);
  void updateTrackingIndicator();
  void showTypeMenu();
  bool tabHiddenInList(const LWTab& tab) const { return inList_ && tab.position() < listMarginLimit_; }

  LWParagraphUIOwner* controller_;
  LWTabType* defaultTabType_;
  float left_ = 0, right_ = 0;
  float startMargin_ = 0, endMargin_ = 0, indent_ = 0, listSymbolPosition_ = 0;
  float paragraphStartMargin_ = 0, paragraphIndent_ = 0;
  bool inList_ = false, isRTL_ = false, isActive_ = false, enabled_ = true;
  float listMarginLimit_ = 0;
  pf::Ref<LWMutableTabGroup> tabs_;
  uint32_t selectedTab_ = 0;
  float scaleFactor_ = 1;
  pf::Ref<LWFont> numberFont_;
  pf::NotificationCenter::Token measureObserver_{};

  // A press waiting to become a drag, a click or a hold.
  struct Pending {
    bool active = false;
    int32_t part = kNothing;
    uint32_t tabID = 0;
    pf::Point point{};
    pf::Point delta{};
    bool newTab = false;
  } pending_;
  struct Tracking {
    bool active = false;
    int32_t part = kNothing;
    uint32_t tabID = 0;
    pf::Point delta{};
    float minimum = 0, maximum = 0;
    bool hanging = false;
    pf::Point position{};
    bool changesStarted = false;
  } tracking_;
  QTimer holdTimer_;
  QPointer<QMenu> typeMenu_;
  QPointer<LWPopulateRulerDialog> populateDialog_;
  QPointer<LWTrackingGuideView> guide_;
  QRect guideRect_;
  QPointer<QWidget> externalTrackingView_;
  float externalTrackingPosition_ = 0;
  std::unique_ptr<LWRulerValuePopup> valuePopup_;
  int32_t valuePopupPart_ = kNothing;
  uint32_t valuePopupTabID_ = 0;
  QPointer<LWTabWell> tabWell_;
  pf::Ref<pf::PageImage> picture_;
  QSize pictureSize_;
  double pictureScale_ = 0;
  bool pictureStale_ = true;
  uint64_t pictureDraws_ = 0;
};

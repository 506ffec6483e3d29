/*
 * Draws the ruler of the current paragraph and turns clicks, drags and typed values into changes
 * of margins, indent, tabs and list positions. adjust() copies scale, edges and values from the
 * editor; drawing and hit testing work on that copy. An edit goes the other way: a position
 * becomes an unscaled value, is clamped to the part's range, updates the copy and is written to
 * the editor. A press fills pending_, and a move of more than 2 points turns it into tracking_.
 * Painting shows a kept picture, so visible changes must go through setNeedsDisplay().
 */
#include "views/LWMarginRulerView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMenu>
#include <QPainter>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "editors/text/LWListAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "layout/fonts/LWFontManager.h"
#include "layout/render/LWStrikeBox.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWGeometry.h"
#include "ui/attributes/LWPopulateRulerDialog.h"
#include "ui/attributes/LWTabDrawer.h"
#include "views/LWPageView.h"
#include "views/LWRulerValuePopup.h"

namespace {

// The scale is a divisor in unscaleLocation() and in the width calculations, so a zoom of 0 must
// not reach them.
constexpr float kMinimumScale = 0.01f;

int32_t measureUnitValue() {
  LWMeasureUnit* unit = LWMeasureUnit::defaultMeasureUnit();
  return unit ? unit->value() : 0;
}

// The ruler's x of a point of a strike box (box coordinates, y up), through the view that shows it: a page view of
// a document, or a widget of the program's own drawing (a style editor's sample) at its own scale.
std::optional<float> rulerXOfBoxPoint(const LWStrikeBox& box, pf::Point point, const QWidget& ruler) {
  // The view that shows the box decides how its coordinates reach the screen. Both ways go through
  // global coordinates, because the ruler is not assumed to share a parent with that view. Without
  // a known kind of view there is no answer, and the caller keeps its old edges.
  LWRenderView* shown = box.getViewTranslation(point);
  if (auto* page = dynamic_cast<LWPageView*>(shown)) {
    QWidget* documentView = page->parentWidget();
    if (!documentView) return std::nullopt;
    const pf::Point inDocument = page->localPointToDocumentView(point);
    const QPointF global = documentView->mapToGlobal(QPointF(inDocument.x, inDocument.y));
    return float(ruler.mapFromGlobal(global).x());
  }
  if (auto* drawn = dynamic_cast<LWGraphicsWidget*>(shown)) {
    // Box y grows upwards and widget y downwards, hence the height minus y.
    const QPointF global = drawn->mapToGlobal(QPointF(point.x, drawn->height() - point.y));
    return float(ruler.mapFromGlobal(global).x());
  }
  return std::nullopt;
}

}  // namespace

LWMarginRulerView::LWMarginRulerView(LWParagraphUIOwner* controller, QWidget* parent)
    : LWGraphicsWidget(parent),
      controller_(controller),
      defaultTabType_(LWTabType::regularTab()),
      tabs_(LWMutableTabGroup::emptyGroup()) {
  setObjectName("LWMarginRulerView");
  setAccessibleName(localized("Ruler"));
  setFixedHeight(int(kHeight));
  // Move events arrive only while a button is down, which is what mouseMoveEvent() relies on.
  setMouseTracking(false);
  // Tab kinds dragged from the tab well.
  setAcceptDrops(true);
  numberFont_ = LWFontManager::fontManager().getFontWithPostscriptName("DejaVuSansMono");
  if (!numberFont_) numberFont_ = LWFontManager::fontManager().getDefaultFont();
  // The callback captures this, so the destructor has to remove the observer by the token kept
  // here.
  measureObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("lwmeasureUnitsChanged"), nullptr, [this](const pf::Notification&) { setNeedsDisplay(); });
  // Started when a tab is pressed; if neither a drag nor a release stops it within half a second,
  // the menu of tab kinds opens.
  holdTimer_.setSingleShot(true);
  holdTimer_.setInterval(500);
  connect(&holdTimer_, &QTimer::timeout, this, [this] { showTypeMenu(); });
  left_ = 0;
  right_ = float(width());
}

LWMarginRulerView::~LWMarginRulerView() {
  // The well may outlive the ruler (it belongs to the toolbar).
  if (tabWell_) tabWell_->setDelegate(nullptr);
  // The guide is a child of another widget, so destroying the ruler would not remove it.
  stopTrackingGuide();
  pf::NotificationCenter::defaultCenter().removeObserverToken(measureObserver_);
}

// ---- The paragraph shown ------------------------------------------------------------------------------------------

void LWMarginRulerView::adjust() {
  // adjustToEditor() assigns these two without a redraw, so they are compared before and after.
  // The well is updated last because it depends on the new isActive_.
  const bool wasActive = isActive_, wasInList = inList_;
  adjustToEditor();
  // The setters redraw what they change; these two are plain fields.
  if (isActive_ != wasActive || inList_ != wasInList) setNeedsDisplay();
  if (tabWell_) tabWell_->setWellEnabled(isActive_ && enabled_);
}

void LWMarginRulerView::adjustToEditor() {
  LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr;
  pf::Ref<LWEffectiveParagraphAttributes> a;
  if (!editor) {
    isActive_ = false;
    inList_ = false;
    listMarginLimit_ = 0;
    setScaleFactor(1);
    setLeftRight(0, float(width()));
  } else {
    isActive_ = true;
    // Scale and edges come before the margins: setStartMargin() fits its values into the width
    // that these two define.
    setScaleFactor(editor->getViewZoomPercent() / 100);
    const LWStrikeBox* container = editor->getParagraphContainer();
    // Without a container the edges cannot be found, so the margins and tabs shown before stay in
    // place.
    if (!container) {
      setNeedsDisplay();
      return;
    }
    const std::optional<float> l = rulerXOfBoxPoint(*container, {0, 0}, *this);
    const std::optional<float> r = rulerXOfBoxPoint(*container, {container->getBounds().width, 0}, *this);
    // The box's two sides may arrive in either order, so the smaller x becomes the left edge.
    if (l && r) setLeftRight(std::min(*l, *r), std::max(*l, *r));
    a = editor->getCurrentParagraphAttributes();
  }
  if (!a) {
    inList_ = false;
    listMarginLimit_ = 0;
    setStartMargin(0, 0, 0, 0);
    setIsRTL(false);
    selectedTab_ = 0;
    setNeedsDisplay();
    return;
  }
  if (a->currListLevelAttributes && controller_->getListAttributesEditor()) {
    inList_ = true;
    // In a list the markers show the positions resulting from the list level. The paragraph's own
    // start and indent are kept beside them, because the limits for tabs use those as well.
    setStartMargin(a->realStartMargin, a->eendMargin, a->realIndent, a->symbolPosition);
    listMarginLimit_ = a->listMarginLimit;
    paragraphStartMargin_ = a->sstartMargin;
    paragraphIndent_ = a->iindent;
  } else {
    inList_ = false;
    listMarginLimit_ = 0;
    setStartMargin(a->sstartMargin, a->eendMargin, a->iindent, 0);
  }
  setIsRTL(a->direction == 1);
  setTabs(a->tabs());
  setSelectedTab(editor->getSelectedTab());
}

void LWMarginRulerView::setLeftRight(float left, float right) {
  if (left == left_ && right == right_) return;
  left_ = left;
  right_ = right;
  setNeedsDisplay();
}

void LWMarginRulerView::setStartMargin(float s, float e, float i, float p) {
  // The paragraph's width in unscaled units, the same units as the margins. The fitted values are
  // for showing; writeMargins() reads the paragraph's own values again, so fitting does not change
  // the text.
  const float w = (right_ - left_) / scaleFactor_;
  if (w > 0 && (s + e > w || e + i > w)) {
    // Margins wider than the paragraph share its width in proportion; with no margins to share there is nothing to
    // divide, and the indent alone is brought inside.
    if (s + e > 0) {
      // With a width of 400 and margins of 300 and 500, the start becomes 300 / 800 * 400 = 150
      // and the end gets the remaining 250. An indent of 200 would then need 450, so it falls back
      // to the start, 150.
      s = s / (s + e) * w;
      e = w - s;
    }
    if (e + i > w) i = s + e > 0 ? s : std::max(0.0f, w - e);
  }
  if (s == startMargin_ && e == endMargin_ && i == indent_ && p == listSymbolPosition_) return;
  startMargin_ = s;
  endMargin_ = e;
  indent_ = i;
  listSymbolPosition_ = p;
  setNeedsDisplay();
}

void LWMarginRulerView::setScaleFactor(float scale) {
  scale = std::max(scale, kMinimumScale);
  if (scale == scaleFactor_) return;
  scaleFactor_ = scale;
  setNeedsDisplay();
}

void LWMarginRulerView::setIsRTL(bool rtl) {
  if (rtl == isRTL_) return;
  isRTL_ = rtl;
  if (tabWell_) tabWell_->setIsRTL(rtl);
  setNeedsDisplay();
}

void LWMarginRulerView::setSelectedTab(uint32_t identification) {
  if (identification == selectedTab_) return;
  selectedTab_ = identification;
  setNeedsDisplay();
}

void LWMarginRulerView::setRulerEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (tabWell_) tabWell_->setWellEnabled(isActive_ && enabled_);
  setNeedsDisplay();
}

void LWMarginRulerView::setTabs(const LWTabGroup* tabs) {
  // Holds the empty group until the function ends, since shown is just a reference to it.
  const pf::Ref<LWTabGroup> empty = tabs ? nullptr : LWTabGroup::emptyGroup();
  const LWTabGroup& shown = tabs ? *tabs : *empty;
  if (tabs_->isEqualToTabGroup(&shown)) return;
  tabs_->setTabGroup(shown);
  setNeedsDisplay();
}

void LWMarginRulerView::setDefaultTabType(LWTabType* type) {
  // A null type is ignored, so a default kind once set is not lost.
  if (!type) return;
  defaultTabType_ = type;
  // Whatever shows the default kind (the tab well) follows it.
  pf::NotificationCenter::defaultCenter().postNotification(pf::String("LWMarginRulerViewDefaultTabChanged"));
}

// ---- Geometry -----------------------------------------------------------------------------------------------------

float LWMarginRulerView::unscaleLocation(float x, bool reversed) const {
  return reversed == isRTL_ ? (x - left_) / scaleFactor_ : (right_ - x) / scaleFactor_;
}

// The inverse of unscaleLocation(): with edges 50 and 450 and scale 2, the value 50 gives x 150.
// Both functions must be given the same reversed flag for a round trip.
float LWMarginRulerView::scaleValue(float value, bool reversed) const {
  return reversed == isRTL_ ? left_ + value * scaleFactor_ : right_ - value * scaleFactor_;
}

void LWMarginRulerView::getLocationOfStartMargin(float* start, float* end, float* indent, float* symbol) const {
  const float s = scaleFactor_;
  if (!isRTL_) {
    *start = left_ + startMargin_ * s;
    *end = right_ - endMargin_ * s;
    *indent = left_ + indent_ * s;
    *symbol = left_ + listSymbolPosition_ * s;
  } else {
    *start = right_ - startMargin_ * s;
    *end = left_ + endMargin_ * s;
    *indent = right_ - indent_ * s;
    *symbol = right_ - listSymbolPosition_ * s;
  }
}

// Gives values in unscaled units, with 0 for an unknown part or a tab that no longer exists.
// locationForPart() is its counterpart in ruler coordinates.
float LWMarginRulerView::valueForPart(int32_t part, uint32_t tabID) const {
  switch (part) {
    case kStartMargin: return startMargin_;
    case kEndMargin: return endMargin_;
    case kIndent: return indent_;
    case kTab: {
      const LWTab* tab = tabs_->tabWithIdentification(tabID);
      return tab ? tab->position() : 0;
    }
    case kListSymbol: return listSymbolPosition_;
    default: return 0;
  }
}

float LWMarginRulerView::locationForPart(int32_t part, uint32_t tabID) const {
  float start = 0, end = 0, indent = 0, symbol = 0;
  getLocationOfStartMargin(&start, &end, &indent, &symbol);
  switch (part) {
    case kStartMargin: return start;
    case kEndMargin: return end;
    case kIndent: return indent;
    case kTab: return scaleValue(valueForPart(kTab, tabID), false);
    case kListSymbol: return symbol;
    default: return 0;
  }
}

int32_t LWMarginRulerView::hitTestTabs(pf::Point p, pf::Point* delta, uint32_t* tabID) const {
  const float y0 = kRulerLine;
  // Tabs are hit from the ruler line up to 20 points above it.
  if (p.y < y0 || p.y > y0 + 20) return kNothing;
  int32_t hit = kNothing;
  for (const pf::Ref<pf::Object>& object : *tabs_->array()) {
    const auto* tab = static_cast<const LWTab*>(object.get());
    if (tabHiddenInList(*tab)) continue;
    const float x = scaleValue(tab->position(), false);
    if (x < left_ || x >= right_) continue;
    // A tab catches 4 points, open on the left and closed on the right. The loop does not stop at
    // a hit, so the last of several overlapping tabs in the array wins.
    if (p.x > x - 2 && p.x <= x + 2) {
      hit = kTab;
      if (tabID) *tabID = tab->identification();
      if (delta) *delta = {x - std::round(p.x), y0 - p.y};
    }
  }
  return hit;
}

int32_t LWMarginRulerView::hitTestRulerElement(pf::Point p, pf::Point* delta, uint32_t* tabID) const {
  const float y0 = kRulerLine;
  float start = 0, end = 0, indent = 0, symbol = 0;
  getLocationOfStartMargin(&start, &end, &indent, &symbol);
  int32_t part = kNothing;
  float at = 0;
  auto near = [&](float x, float within) { return std::abs(p.x - x) <= within; };
  // The order of these tests settles overlaps: the end margin is found before the start margin,
  // and the list symbol only where neither margin is hit. The indent has a band of its own, from 5
  // to 15 above the line, so it can be grabbed even when it stands at the same x as the start
  // margin.
  if (p.y >= y0 - 6 && p.y <= y0 + 4 && near(end, 4))
    part = kEndMargin, at = end;
  else if (p.y >= y0 - 6 && p.y <= y0 + 4 && near(start, 4))
    part = kStartMargin, at = start;
  else if (p.y >= y0 + 5 && p.y <= y0 + 15 && near(indent, 4))
    part = kIndent, at = indent;
  else if (inList_ && p.y >= y0 - 3 && p.y <= y0 + 4 && near(symbol, 2))
    part = kListSymbol, at = symbol;
  pf::Point tabDelta{};
  uint32_t tab = 0;
  const bool tabHit = hitTestTabs(p, &tabDelta, &tab) == kTab;
  // A marker at 0 lies under any tab there: the tab wins.
  const bool markerYields =
      (part == kStartMargin && startMargin_ <= 0) || (part == kIndent && indent_ <= 0) || part == kNothing;
  if (tabHit && markerYields) {
    if (delta) *delta = tabDelta;
    if (tabID) *tabID = tab;
    return kTab;
  }
  // The distance from the pointer to the marker. Dragging adds it to the pointer, so a marker does
  // not jump on the first move: one at 103.4 pressed at 101 gives 2.4, and 101 + 2.4 is 103.4
  // again.
  if (part != kNothing && delta) *delta = {at - std::round(p.x), y0 - p.y};
  return part;
}

// Gives the range in which a part may move, in unscaled units. The maximum can come out below the
// minimum when space is short, so callers pass std::max(minimum, maximum) to std::clamp, which
// requires ordered bounds.
void LWMarginRulerView::getUnscaledRangeForPart(int32_t part, uint32_t tabID, float* minimum, float* maximum) const {
  const float w = (right_ - left_) / scaleFactor_;
  switch (part) {
    // The end margin may grow until it meets the larger of start and indent. With a width of 400,
    // a start of 30 and an indent of 50 the range is 0 to 350.
    case kEndMargin:
      *minimum = 0;
      *maximum = w - std::max(startMargin_, indent_);
      break;
    case kTab: {
      float start = 0, end = 0;
      tabs_->getTabMovementRange(tabID, &start, &end);
      // An end of -1 means that the tab group sets no upper limit, so the paragraph's width does.
      if (end == -1) end = w - 0.01f;
      // The gap of 0.01 keeps a tab strictly beyond both markers. With start 36, indent 0, width
      // 400 and no other limits, the range is 36.01 to 399.99.
      start = std::max({start, startMargin_ + 0.01f, indent_ + 0.01f});
      if (inList_) start = std::max({start, paragraphStartMargin_ + 0.01f, paragraphIndent_ + 0.01f, listMarginLimit_});
      *minimum = start;
      *maximum = std::min(end, w);
      break;
    }
    case kStartMargin:
    case kIndent:
    case kListSymbol:
      // Outside a list the first tab is the barrier: with a tab at 72 the markers can go from 0 to
      // 71.99. In a list the range starts at listMarginLimit_, and the tabs do not limit it.
      if (inList_) {
        *minimum = listMarginLimit_;
        *maximum = w - endMargin_;
      } else if (tabs_->count() > 0) {
        *minimum = 0;
        *maximum = tabs_->tabAtIndex(0)->position() - 0.01f;
      } else {
        *minimum = 0;
        *maximum = w - endMargin_;
      }
      break;
    default:
      pf::log("getUnscaledRangeForPart: unknown part type: %d", part);
      *minimum = 0;
      *maximum = w;
      break;
  }
}

// Tells whether a click or drop at v may create a tab. The range is filled in only on success. A v
// equal to the start margin passes, but the minimum is 0.01 more, so the caller has to clamp: 36
// becomes 36.01.
bool LWMarginRulerView::isGoodValueForNewTab(float v, float* minimum, float* maximum) const {
  const float w = (right_ - left_) / scaleFactor_;
  if (inList_ && v < listMarginLimit_) return false;
  // In a list the paragraph's own values count here, not the list positions that the markers show.
  const float start = inList_ ? paragraphStartMargin_ : startMargin_;
  const float indent = inList_ ? paragraphIndent_ : indent_;
  if (v < indent || v < start || v >= w) return false;
  float startLimit = 0, endLimit = 0;
  if (!tabs_->canPlaceNewTabAtPosition(v, &startLimit, &endLimit)) return false;
  *minimum = std::max({startLimit, start + 0.01f, indent + 0.01f});
  *maximum = endLimit == -1 ? w : endLimit;
  return true;
}

// The step a dragged value snaps to, matched to the ticks of drawScale(): 9 is an eighth of the 72
// used for units 0 and 2, and 2.8346457 is a tenth of the 28.346457 used for unit 1.
float LWMarginRulerView::snapUnit() {
  switch (measureUnitValue()) {
    case 0:
    case 2: return 9;
    case 1: return 2.8346457f;
    default: return 1;
  }
}

// ---- Changes --------------------------------------------------------------------------------------------------------

void LWMarginRulerView::writeMargins(int32_t part, float value) {
  LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr;
  if (!editor) return;
  // Only the moved value changes: the others are the paragraph's own, not the values fitted for showing.
  pf::Ref<LWEffectiveParagraphAttributes> a = editor->getCurrentParagraphAttributes();
  float start = a ? a->sstartMargin : startMargin_, end = a ? a->eendMargin : endMargin_,
        indent = a ? a->iindent : indent_;
  if (part == kStartMargin) start = value;
  if (part == kEndMargin) end = value;
  if (part == kIndent) indent = value;
  // The three values form one attribute, so all of them are written even though one moved.
  editor->setCurrentParagraphAttribute(kPOK_Margins, LWParagraphMargins::marginsWithStart(start, end, indent));
}

void LWMarginRulerView::writeTabs() {
  if (LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr)
    editor->setCurrentParagraphAttribute(kPOK_Tabs, tabs_->immutableTabGroup());
  setNeedsDisplay();
}

// The common end of drags, typed values and the placing of a combo's halves. It clamps v, changes
// the ruler's own copy and then writes to the list level or to the paragraph.
void LWMarginRulerView::setUnscaledValue(float v, int32_t part, uint32_t tabID) {
  if (part > kListSymbol || part < 0) {
    pf::log("setUnscaledValue:forPart:tabID:tabID unknown part %d", part);
    return;
  }
  float minimum = 0, maximum = 0;
  getUnscaledRangeForPart(part, tabID, &minimum, &maximum);
  // Clamping does not help with NaN, whose comparisons are all false, so such a value is dropped
  // before it can reach the text.
  if (!std::isfinite(v)) return;
  v = std::clamp(v, minimum, std::max(minimum, maximum));
  LWListAttributesUIClient* list = controller_ ? controller_->getListAttributesEditor() : nullptr;
  // The end margin and tabs belong to the paragraph even in a list, so they take the other branch.
  if (inList_ && list && (part == kStartMargin || part == kIndent || part == kListSymbol)) {
    v = std::max(v, listMarginLimit_);
    LWListLevelAttributesOverride* empty = LWListLevelAttributesOverride::emptyOverride();
    pf::Ref<LWListLevelAttributesOverride> change;
    // List positions are stored relative to listMarginLimit_: with a limit of 36, a marker moved
    // to 54 is written as 18. The override starts empty and holds just the moved property.
    if (part == kStartMargin) {
      setStartMargin(v, endMargin_, indent_, listSymbolPosition_);
      change = empty->listLevelAttributesOverrideByAddingMarginPosition(v - listMarginLimit_);
    } else if (part == kIndent) {
      setStartMargin(startMargin_, endMargin_, v, listSymbolPosition_);
      change = empty->listLevelAttributesOverrideByAddingIndentPosition(v - listMarginLimit_);
    } else {
      setStartMargin(startMargin_, endMargin_, indent_, v);
      change = empty->listLevelAttributesOverrideByAddingSymbolPosition(v - listMarginLimit_);
    }
    list->setCurrentListLevelOverride(change.get());
    return;
  }
  switch (part) {
    case kStartMargin:
      setStartMargin(v, endMargin_, indent_, listSymbolPosition_);
      writeMargins(part, v);
      break;
    case kIndent:
      setStartMargin(startMargin_, endMargin_, v, listSymbolPosition_);
      writeMargins(part, v);
      break;
    case kEndMargin:
      setStartMargin(startMargin_, v, indent_, listSymbolPosition_);
      writeMargins(part, v);
      break;
    case kTab:
      tabs_->setTabPosition(tabID, v);
      writeTabs();
      break;
    default:
      break;
  }
}

// Adds a tab and writes the whole group to the paragraph at once. The result identifies the new
// tab; 0 stands for none, as it does in selectedTab_, and comes back for an unknown type.
uint32_t LWMarginRulerView::addTabAtValue(float value, int32_t typeValue) {
  LWTabType* type = LWTabType::tabTypeWithValue(typeValue);
  if (!type) return 0;
  const LWTab tab(type, value, typeValue == 6 ? LWTab::defaultAlignmentCharacter() : u'.',
                  LWTabLeaderType::tabLeaderTypeWithValue(0), 0);
  const uint32_t identification = tabs_->addTab(tab);
  writeTabs();
  return identification;
}

uint32_t LWMarginRulerView::addDefaultTabAtValue(float v) {
  return addTabOfTypeAtValue(defaultTabType_ ? defaultTabType_->value() : 2, v);
}

uint32_t LWMarginRulerView::addTabOfTypeAtValue(int32_t type, float v) {
  uint32_t answer = 0;
  if (type > 1) {
    answer = addTabAtValue(v, type);
  } else {
    // Kinds 0 and 1 are the two halves of a combo and are created together. Both start at v and
    // are then moved 3 to either side: v 100 gives 97 and 103 where the range allows it. The first
    // half's identification stands for the pair.
    const uint32_t m = addTabAtValue(v, 0);
    const uint32_t n = addTabAtValue(v, 1);
    float minimum = 0, maximum = 0;
    getUnscaledRangeForPart(kTab, m, &minimum, &maximum);
    setUnscaledValue(std::max(minimum, v - 3), kTab, m);
    setUnscaledValue(std::min(maximum, v + 3), kTab, n);
    answer = m;
  }
  if (LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr)
    editor->setSelectedTab(answer);
  selectedTab_ = answer;
  setNeedsDisplay();
  return answer;
}

// ---- Tabs from the tab well -----------------------------------------------------------------------------------------

namespace {

// The changes of one drop go to the paragraph as one change, however the drop ends.
class ContinuousChanges {
 public:
  // The editor is borrowed and must outlive this object. A null editor makes both ends do nothing.
  explicit ContinuousChanges(LWParagraphAttributesUIClient* borrowedEditor) : editor_(borrowedEditor) {
    if (editor_) editor_->startContinuesChanges();
  }
  ~ContinuousChanges() {
    if (editor_) editor_->finishContinuesChanges();
  }
  // A copy would call finishContinuesChanges() a second time for one start.
  ContinuousChanges(const ContinuousChanges&) = delete;
  ContinuousChanges& operator=(const ContinuousChanges&) = delete;

 private:
  LWParagraphAttributesUIClient* editor_;
};

// Gives -1 when the drag carries no tab; the drag handlers take 0 and above as a tab kind.
int32_t draggedTabType(const QMimeData* data) {
  if (!data || !data->hasFormat(LWTabWell::kTabPasteboardType)) return -1;
  return LWTabWell::tabTypeForDragString(QString::fromLatin1(data->data(LWTabWell::kTabPasteboardType)));
}

}  // namespace

void LWMarginRulerView::setTabWell(LWTabWell* well) {
  tabWell_ = well;
  if (!well) return;
  // The well receives the current direction and state here, because setIsRTL() passes on just
  // later changes.
  well->setDelegate(this);
  well->setIsRTL(isRTL_);
  well->setWellEnabled(isActive_ && enabled_);
}

bool LWMarginRulerView::dropTabOfType(int32_t typeValue, float x, Qt::KeyboardModifiers modifiers) {
  // Kind 1 is refused because it is the second half of a combo; dropping kind 0 creates both
  // halves.
  if (!isActive_ || !enabled_ || !LWTabType::tabTypeWithValue(typeValue) || typeValue == 1) return false;
  const float v = unscaleLocation(x, false);
  float minimum = 0, maximum = 0;
  if (!isGoodValueForNewTab(v, &minimum, &maximum)) return false;
  // Shift places the tab exactly where it was dropped. The clamp follows the snapping, since
  // snapping can carry the value out of the range.
  float at = modifiers & Qt::ShiftModifier ? v : snapped(v);
  at = std::clamp(at, minimum, std::max(minimum, maximum));
  // Adding a combo writes the tabs several times. This object groups the writes and closes the
  // group after the return value has been computed.
  const ContinuousChanges oneChange(controller_ ? controller_->getParagraphAttributesEditor() : nullptr);
  return addTabOfTypeAtValue(typeValue, at) != 0;
}

void LWMarginRulerView::dragEnterEvent(QDragEnterEvent* event) {
  if (isActive_ && enabled_ && draggedTabType(event->mimeData()) >= 0) event->acceptProposedAction();
}

// Checks the kind but not the position, so a drag may look acceptable over a spot that
// dropTabOfType() then refuses.
void LWMarginRulerView::dragMoveEvent(QDragMoveEvent* event) {
  if (isActive_ && enabled_ && draggedTabType(event->mimeData()) >= 0) event->acceptProposedAction();
  else event->ignore();
}

void LWMarginRulerView::dropEvent(QDropEvent* event) {
  const int32_t type = draggedTabType(event->mimeData());
  if (type >= 0 && dropTabOfType(type, pointFromQt(event->position()).x, event->modifiers()))
    event->acceptProposedAction();
  else
    event->ignore();
}

// Replaces a tab by one of another kind at the same place and returns the new identification. It
// returns 0 and changes nothing when the tab is gone, has that kind already, or both kinds are
// halves of a combo.
uint32_t LWMarginRulerView::setTabType(LWTabType* type, uint32_t tabID) {
  const LWTab* old = tabs_->tabWithIdentification(tabID);
  if (!type || !old || old->type() == type) return 0;
  if (!old->type()->isSingularTab() && !type->isSingularTab()) return 0;
  // Copied before the removal, after which old must not be used any more.
  const float position = old->position();
  const char16_t alignment = old->alignmentCharacter();
  LWTabLeaderType* leader = old->leaderType();
  const bool wasCombo = !old->type()->isSingularTab();
  if (wasCombo)
    if (const LWTab* partner = tabs_->getMatchingTabWithID(tabID)) tabs_->removeTabWithID(partner->identification());
  tabs_->removeTabWithID(tabID);
  uint32_t answer = 0;
  if (type->isSingularTab()) {
    answer = tabs_->addTab(LWTab(type, position, alignment, leader, 0));
  } else {
    // A single tab at 100 becomes a pair at 98 and 102, and the first half's identification is the
    // answer.
    answer = tabs_->addTab(LWTab(LWTabType::marginTab(), position - 2, alignment, leader, 0));
    tabs_->addTab(LWTab(LWTabType::indentTab(), position + 2, alignment, leader, 0));
  }
  writeTabs();
  return answer;
}

// Removing one half of a combo takes the other half with it, so no half is left alone. An unknown
// identification does nothing.
void LWMarginRulerView::removeTab(uint32_t tabID) {
  const LWTab* tab = tabs_->tabWithIdentification(tabID);
  if (!tab) return;
  if (!tab->isSingular())
    if (const LWTab* partner = tabs_->getMatchingTabWithID(tabID)) tabs_->removeTabWithID(partner->identification());
  tabs_->removeTabWithID(tabID);
  writeTabs();
}

void LWMarginRulerView::removeAllTabs() {
  LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr;
  // The selection is cleared first, so it does not point at a tab that is about to vanish.
  if (editor) editor->setSelectedTab(0);
  selectedTab_ = 0;
  tabs_->removeAllTabs();
  if (editor) editor->setCurrentParagraphAttribute(kPOK_Tabs, LWTabGroup::emptyGroup());
  setNeedsDisplay();
}

void LWMarginRulerView::populateRulerWithTabOfType(int32_t typeValue) {
  // An earlier dialog is dropped, so there is one at a time. The answers are used when the dialog
  // is accepted, not when this method returns.
  delete populateDialog_.data();
  populateDialog_ = new LWPopulateRulerDialog(window());
  populateDialog_->setAttribute(Qt::WA_DeleteOnClose);
  LWPopulateRulerDialog* dialog = populateDialog_;
  connect(dialog, &QDialog::accepted, this, [this, dialog] { populateWithAnswers(*dialog); });
  dialog->runDialogWithTabType(typeValue, isRTL_);
}

void LWMarginRulerView::populateWithAnswers(const LWPopulateRulerDialog& dialog) {
  LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr;
  if (!editor) return;
  editor->setSelectedTab(0);
  selectedTab_ = 0;
  pf::Ref<LWEffectiveParagraphAttributes> a = editor->getCurrentParagraphAttributes();
  LWTabType* type = dialog.tabType();
  if (!a || !type) return;
  const int32_t t = type->value();
  // Tabs at or before the larger of indent and start margin are left out, in line with the range
  // for moving a tab.
  const float limit = std::max(a->iindent, a->sstartMargin);
  const LWStrikeBox* container = editor->getParagraphContainer();
  // Tabs continue to one and a half times the paragraph's width. With a width of 400, first
  // position and step 36 and a limit of 36, they lie at 72, 108 and so on up to 576, which makes
  // 15.
  const float end = 1.5f * (container ? container->getBounds().width : (right_ - left_) / scaleFactor_);
  if (dialog.shouldRemoveTabs()) {
    tabs_->removeAllTabsOfType(t);
    // Kind 1 goes along with kind 0; otherwise second halves would stay without partners.
    if (t == 0) tabs_->removeAllTabsOfType(1);
  }
  LWTabLeaderType* leader = dialog.tabLeaderType();
  const float step = dialog.distanceBetweenTabs();
  // A step that does not move adds one tab at most, and a tiny one no more than a ruler can show.
  constexpr int kMostTabs = 500;
  int added = 0;
  // The counter counts steps, including those skipped because they lie before the limit.
  for (float v = dialog.firstTabPosition(); v < end && added < kMostTabs; v += step, ++added) {
    if (v > limit) {
      tabs_->addTab(LWTab(type, v, t == 6 ? LWTab::defaultAlignmentCharacter() : u'.', leader, 0));
      if (t == 0) tabs_->addTab(LWTab(LWTabType::indentTab(), v + dialog.indentTabIndent(), u'.', leader, 0));
    }
    if (!(step > 0)) break;
  }
  // Runs once all tabs are in and before the single write, so the paragraph receives the finished
  // group.
  tabs_->enforceComboTabsExclusiveness();
  writeTabs();
}

// ---- Drawing --------------------------------------------------------------------------------------------------------

namespace {

// One run of evenly spaced ticks: their length, the distance of the first one, the spacing, and
// how they are numbered. Runs without numbers give just the first three values and leave the rest
// at 0.
struct Pass {
  float tick, first, step;
  int32_t skip = 0, numberStep = 0, numberEvery = 0;
};

}  // namespace

// Picks the runs of ticks by unit and scale, with finer divisions as the scale grows. The offsets
// let drawInContext() draw the same scale twice, slightly shifted.
void LWMarginRulerView::drawScale(pf::GraphicsContext& c, int32_t unit, float xOffset, float yOffset, bool numbers) {
  const float s = scaleFactor_;
  std::vector<Pass> passes;
  if (unit == 1) {
    const float u = 28.346457f * s;
    if (s < 0.25f)
      passes = {{9, 0, u, 0, 1, 4}};
    else if (s < 0.5f)
      passes = {{9, 0, u, 0, 1, 2}, {4, u / 2, u}};
    else if (s <= 1.5f)
      passes = {{9, 0, u, 0, 1, 1}, {4, u / 2, u}};
    else
      passes = {{9, 0, u, 0, 1, 1}, {5, u / 2, u}, {3, u / 10, u / 10, 4}};
  } else if (unit == 2) {
    // Each run fills the middles that the runs before it left free. At scale 1, u is 72: long
    // ticks start at 0, halves at 36, quarters at 18 and 54, eighths at 9, 27, 45 and 63.
    const float u = 72 * s;
    if (double(s) <= 0.2)
      passes = {{9, 0, u, 0, 1, 1}, {4, u / 2, u}};
    else if (s <= 0.25f)
      passes = {{9, 0, u, 0, 1, 1}, {4, u / 2, u}, {3, u / 4, u / 2}};
    else if (s < 1.5f)
      passes = {{9, 0, u, 0, 1, 1}, {4, u / 2, u}, {3, u / 4, u / 2}, {2, u / 8, u / 4}};
    else if (s <= 2)
      passes = {{9, 0, u, 0, 1, 1}, {5, u / 2, u}, {4, u / 4, u / 2}, {3, u / 8, u / 4}, {2, u / 16, u / 8}};
    else
      passes = {{9, 0, u, 0, 1, 1}, {6, u / 2, u},     {5, u / 4, u / 2},
                {4, u / 8, u / 4}, {3, u / 16, u / 8}, {2, u / 32, u / 16}};
  } else if (unit == 0) {
    // The same base spacing as for unit 2, but the numbers advance by 72 per long tick instead of
    // by 1.
    const float u = 72 * s;
    if (double(s) <= 0.2)
      passes = {{9, 0, u, 0, 72, 4}, {4, u / 2, u}};
    else if (s <= 0.25f)
      passes = {{9, 0, u, 0, 72, 2}, {4, u / 2, u}, {3, u / 4, u / 2}};
    else if (s < 1.5f)
      passes = {{9, 0, u, 0, 72, 1}, {4, u / 2, u}, {3, u / 4, u / 2}, {2, u / 8, u / 4}};
    else
      passes = {{9, 0, u, 0, 72, 1}, {6, u / 2, u}, {5, u / 4, u / 2}, {4, u / 8, u / 4}, {3, u / 24, u / 24, 2}};
  } else {
    // An unknown unit draws nothing, not even the base line.
    return;
  }
  const float base = yOffset + kRulerLine;
  const float limit = bounds().size.width + 10;
  for (const Pass& p : passes)
    LWDrawRulerTicks(c, xOffset + left_, xOffset + right_, p.tick, p.first, p.step, p.skip,
                     numbers ? p.numberStep : 0, p.numberEvery, isRTL_, numberFont_.get(), 8, base,
                     yOffset + kNumberRow, -10, limit);
  c.beginPath();
  // The half point puts the line of width 1 on the middle of a pixel row, so it stays sharp at
  // scale 1.
  c.moveTo({-10, base + 0.5f});
  c.lineTo({limit, base + 0.5f});
  c.strokePath();
}

void LWMarginRulerView::drawTabs(pf::GraphicsContext& c) {
  const float s = scaleFactor_;
  const float w = (right_ - left_) / s;
  bool havePartner = false;
  float partnerX = 0;
  for (const pf::Ref<pf::Object>& object : *tabs_->array()) {
    const auto* tab = static_cast<const LWTab*>(object.get());
    if (tabHiddenInList(*tab)) continue;
    const float v = tab->position();
    const float x = isRTL_ ? right_ - v * s : left_ + v * s;
    const bool tracked = tracking_.active && tracking_.part == kTab && tracking_.tabID == tab->identification();
    const bool selected = tracked || tab->identification() == selectedTab_;
    const int32_t kind = tab->type()->value();
    // Pairs are found by order alone: the first half met is remembered and the next one closes the
    // pair. This relies on the halves of a combo following each other in the array.
    if (kind == 0 || kind == 1) {
      // The two halves of a combo pair are joined by a line.
      if (havePartner) {
        // The line is drawn only when both halves lie between the paragraph's edges.
        if (partnerX >= left_ && partnerX < right_ && x >= left_ && x < right_) {
          c.setFillColor(0.267f, 0.267f, 0.267f, 1);
          c.fillRect(pf::Rect(std::min(x, partnerX), kComboConnection, std::abs(x - partnerX), 1));
        }
        havePartner = false;
      } else {
        havePartner = true;
        partnerX = x;
      }
    }
    // A tab pulled off the ruler is left out here, as drawInContext() draws it at the pointer. The
    // combo line above is drawn before this check.
    if ((selected && tracking_.hanging) || x < left_ || x >= right_) continue;
    LWTabDrawer::drawTabAtPosition(c, kind, x, kRulerLine, selected, isRTL_, v >= w - endMargin_);
  }
}

// Paints from back to front: background, edge line, scale, tabs and the line tracked from
// elsewhere, all but the first two inside a clip. The margin markers come after the clip is
// lifted, so they can cover the edge line.
void LWMarginRulerView::drawInContext(pf::GraphicsContext& c) {
  const float a = enabled_ ? 1.0f : 0.5f;
  const pf::Rect b = bounds();
  c.saveGState();
  c.setLineWidth(1);
  c.saveGState();
  c.setFillColor(0.9254f, 0.9254f, 0.9254f, a);
  c.fillRect(b);
  c.setFillColor(0.5f, 0.5f, 0.5f, 1);
  c.fillRect(pf::Rect(b.origin.x, b.origin.y, b.size.width, 1));
  // Leaves out the lowest point of the ruler, where the edge line was just drawn.
  c.clipToRect(pf::Rect(b.origin.x, b.origin.y + 1, b.size.width, b.size.height - 1));
  const int32_t unit = measureUnitValue();
  // An engraved look: a white pass one point off, then the grey one with numbers.
  c.setStrokeColor(1, 1, 1, a);
  c.setFillColor(1, 1, 1, a);
  drawScale(c, unit, 1, -1, false);
  c.setStrokeColor(0.6117f, 0.6117f, 0.6117f, 1);
  c.setFillColor(0, 0, 0, a);
  drawScale(c, unit, 0, 0, true);
  if (isActive_) drawTabs(c);
  if (tracking_.active && tracking_.part == kTab && tracking_.hanging)
    if (const LWTab* tab = tabs_->tabWithIdentification(tracking_.tabID))
      LWTabDrawer::drawTabAtPosition(c, tab->type()->value(), tracking_.position.x, tracking_.position.y, true,
                                     isRTL_, false);
  // The blue line of a drag in another view, 2 points wide and centred on its position.
  if (const std::optional<float> x = externalTrackingX()) {
    c.setFillColor(0, 0, 1, 0.5f);
    c.fillRect(pf::Rect(*x - 1, 0, 2, b.size.height));
  }
  c.restoreGState();
  if (isActive_) {
    float start = 0, end = 0, indent = 0, symbol = 0;
    getLocationOfStartMargin(&start, &end, &indent, &symbol);
    // Markers up to 10 points outside are still drawn, since part of their shape can reach into
    // the ruler.
    auto shown = [&](float x) { return x > -10 && x < b.size.width + 10; };
    auto tracked = [&](int32_t part) { return tracking_.active && tracking_.part == part; };
    if (shown(start)) LWTabDrawer::drawMarginAtPosition(c, start, kRulerLine - 6, tracked(kStartMargin));
    if (shown(end)) LWTabDrawer::drawMarginAtPosition(c, end, kRulerLine - 6, tracked(kEndMargin));
    if (shown(indent)) LWTabDrawer::drawIndentAtPosition(c, indent, kRulerLine + 4, tracked(kIndent));
    if (inList_ && shown(symbol))
      LWTabDrawer::drawListSymbolPosition(c, symbol, kRulerLine - 6, tracked(kListSymbol));
  }
  c.restoreGState();
}

// ---- The kept picture -----------------------------------------------------------------------------------------------

void LWMarginRulerView::setNeedsDisplay() {
  pictureStale_ = true;
  update();
}

const QImage& LWMarginRulerView::cachedPicture(double scale) {
  static const QImage none;
  if (width() <= 0 || height() <= 0) return none;
  const pf::Size size{float(width()), float(height())};
  // Drawn with y up, as every graphics widget.
  auto draw = [this, size](pf::GraphicsContext& context) {
    context.translate(0, size.height);
    context.scale(1, -1);
    drawInContext(context);
  };
  // A new size or scale needs a new picture. When just the contents are stale, the existing one is
  // drawn over; otherwise it is reused as it is.
  if (!picture_ || pictureSize_ != this->size() || pictureScale_ != scale) {
    picture_ = pf::PageImage::draw(size, scale, draw, false);
    pictureSize_ = this->size();
    pictureScale_ = scale;
    ++pictureDraws_;
  } else if (pictureStale_) {
    picture_->redrawRect(pf::Rect(0, 0, size.width, size.height), draw);
    ++pictureDraws_;
  }
  pictureStale_ = false;
  return picture_ ? picture_->image() : none;
}

void LWMarginRulerView::paintEvent(QPaintEvent*) {
  const QImage& picture = cachedPicture(devicePixelRatioF());
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QRectF(0, 0, width(), height()), picture);
}

// ---- The mouse ------------------------------------------------------------------------------------------------------

void LWMarginRulerView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    LWGraphicsWidget::mousePressEvent(event);
    return;
  }
  if (!isActive_ || !enabled_) {
    pf::beep();
    return;
  }
  killValuePopup();
  // controller_ is not tested here: isActive_ is set only when the controller gave an editor.
  LWParagraphAttributesUIClient* editor = controller_->getParagraphAttributesEditor();
  const pf::Point p = pointFromQt(event->position());
  pf::Point delta{};
  uint32_t tabID = 0;
  const int32_t part = hitTestRulerElement(p, &delta, &tabID);
  pending_ = Pending{true, part, tabID, p, delta, false};
  if (part == kTab) {
    if (editor) editor->setSelectedTab(tabID);
    selectedTab_ = tabID;
    holdTimer_.start();
  } else if (part == kNothing) {
    if (editor) editor->setSelectedTab(0);
    selectedTab_ = 0;
    float minimum = 0, maximum = 0;
    const float v = unscaleLocation(p.x, false);
    // The same band, from 20 below to 10 above the line, in which trackTo() keeps a dragged tab on
    // the ruler.
    if (p.y >= kRulerLine - 20 && p.y <= kRulerLine + 10 && isGoodValueForNewTab(v, &minimum, &maximum)) {
      float at = event->modifiers() & Qt::ShiftModifier ? v : snapped(v);
      at = std::clamp(at, minimum, std::max(minimum, maximum));
      const uint32_t created = addDefaultTabAtValue(at);
      // The new tab is pending at once, so the same press can go on to drag it. The last field
      // marks it as just created, which lets showTypeMenu() take it away again.
      pending_ = Pending{true, kTab, created, p, {scaleValue(at, false) - std::round(p.x), kRulerLine - p.y}, true};
      holdTimer_.start();
    } else {
      // Nothing was hit and no tab was made, so neither a move nor the release has anything to do.
      pending_.active = false;
    }
  } else {
    if (editor) editor->setSelectedTab(0);
    selectedTab_ = 0;
  }
  setNeedsDisplay();
}

void LWMarginRulerView::mouseMoveEvent(QMouseEvent* event) {
  const pf::Point q = pointFromQt(event->position());
  if (tracking_.active) {
    trackTo(q, event->modifiers());
    return;
  }
  if (!pending_.active) return;
  if (std::abs(q.x - pending_.point.x) > 2 || std::abs(q.y - pending_.point.y) > 2) {
    // Otherwise the menu of kinds could open in the middle of the drag.
    holdTimer_.stop();
    // Starts from the press, not from the current point, because delta was measured there.
    // trackTo() then catches up with the pointer.
    startTracking(pending_.part, pending_.tabID, pending_.point, pending_.delta);
    pending_.active = false;
    trackTo(q, event->modifiers());
  }
}

void LWMarginRulerView::mouseReleaseEvent(QMouseEvent* event) {
  holdTimer_.stop();
  if (tracking_.active) {
    finishTracking(event->modifiers());
    return;
  }
  if (!pending_.active) return;
  pending_.active = false;
  // A press and release without a drag opens the popup for typing a value. If the menu of kinds
  // opened meanwhile, pending_ was cleared and this is not reached.
  if (pending_.part != kNothing) showValuePopupForPart(pending_.part, pending_.tabID);
}

void LWMarginRulerView::startTracking(int32_t part, uint32_t tabID, pf::Point p, pf::Point delta) {
  tracking_ = Tracking{};
  tracking_.active = true;
  tracking_.part = part;
  tracking_.tabID = tabID;
  tracking_.delta = delta;
  // The range is taken once, for the whole drag; setUnscaledValue() applies the current range
  // again on each step.
  getUnscaledRangeForPart(part, tabID, &tracking_.minimum, &tracking_.maximum);
  startTrackingGuide(p.x + delta.x);
  startTrackingIndicator(part, tabID);
  setNeedsDisplay();
}

void LWMarginRulerView::trackTo(pf::Point q, Qt::KeyboardModifiers modifiers) {
  const float x = q.x + tracking_.delta.x, y = q.y + tracking_.delta.y;
  // Margins, indent and list symbol follow the pointer at any height. A tab does so only inside
  // the band, as pulling it out of there means removing it.
  if (tracking_.part != kTab || (y >= kRulerLine - 20 && y <= kRulerLine + 10)) {
    LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr;
    // The group of changes opens with the first real move, and changesStarted makes
    // finishTracking() close it exactly once. A tab pulled straight off the ruler opens none.
    if (!tracking_.changesStarted && editor) {
      editor->startContinuesChanges();
      tracking_.changesStarted = true;
    }
    tracking_.hanging = false;
    // The end margin is measured from the opposite edge, so the flag is set both here and for the
    // guide. With edges 0 and 400 and scale 1, left to right, x 350 is a margin of 50, and 50
    // leads back to 350.
    float v = unscaleLocation(x, tracking_.part == kEndMargin);
    if (!(modifiers & Qt::ShiftModifier)) v = snapped(v);
    v = std::clamp(v, tracking_.minimum, std::max(tracking_.minimum, tracking_.maximum));
    moveTrackingGuideTo(scaleValue(v, tracking_.part == kEndMargin));
    setUnscaledValue(v, tracking_.part, tracking_.tabID);
    updateTrackingIndicator();
  } else {
    // The tab is not removed yet: moving back into the band puts it on the ruler again.
    tracking_.hanging = true;
    if (guide_) guide_->setGuideHidden(true);
    tracking_.position = {x, y};
  }
  setNeedsDisplay();
}

void LWMarginRulerView::finishTracking(Qt::KeyboardModifiers modifiers) {
  stopTrackingGuide();
  killValuePopup();
  // The state is copied and cleared before any tab is removed, so later drawing no longer treats
  // the tab as dragged.
  const Tracking finished = tracking_;
  tracking_ = Tracking{};
  // Letting go of a tab off the ruler removes it, or all tabs with Alt held. This happens before
  // finishContinuesChanges(), so moves and removal form one change.
  if (finished.part == kTab && finished.hanging) {
    if (modifiers & Qt::AltModifier) {
      removeAllTabs();
    } else {
      removeTab(finished.tabID);
      if (LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr)
        editor->setSelectedTab(0);
      selectedTab_ = 0;
    }
  }
  setNeedsDisplay();
  // The whole drag is one change of the paragraph.
  if (finished.changesStarted)
    if (LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr)
      editor->finishContinuesChanges();
}

// ---- A table line dragged elsewhere ------------------------------------------------------------------------------

void LWMarginRulerView::trackingRulerStartTracking(QWidget* view, float x) {
  externalTrackingView_ = view;
  externalTrackingPosition_ = x;
  setNeedsDisplay();
}

void LWMarginRulerView::trackingRulerUpdatePosition(float x) {
  externalTrackingPosition_ = x;
  setNeedsDisplay();
}

void LWMarginRulerView::trackingRulerFinishTracking() {
  externalTrackingView_ = nullptr;
  setNeedsDisplay();
}

std::optional<float> LWMarginRulerView::externalTrackingX() const {
  if (!externalTrackingView_) return std::nullopt;
  return float(mapFromGlobal(externalTrackingView_->mapToGlobal(QPointF(externalTrackingPosition_, 0))).x());
}

// ---- The guide ------------------------------------------------------------------------------------------------------

void LWMarginRulerView::startTrackingGuide(float x) {
  // One guide at a time; without a controller or an overlay target the drag works without one.
  if (guide_ || !controller_) return;
  QRect rect;
  QWidget* target = controller_->getRulerOverlayTarget(&rect);
  if (!target) return;
  guideRect_ = rect;
  guide_ = new LWTrackingGuideView(target);
  guide_->setGeometry(rect);
  guide_->show();
  guide_->raise();
  moveTrackingGuideTo(x);
}

void LWMarginRulerView::moveTrackingGuideTo(float x) {
  if (!guide_ || !guide_->parentWidget()) return;
  const QPointF inTarget = guide_->parentWidget()->mapFromGlobal(mapToGlobal(QPointF(x, 0)));
  // The guide covers guideRect_ within the target, so its own x starts at that rectangle's left
  // side. A point at 250 in the target with the rectangle at 40 gives 210.
  guide_->setGuidePosition(float(inTarget.x()) - float(guideRect_.x()));
  guide_->setGuideHidden(false);
}

void LWMarginRulerView::stopTrackingGuide() {
  delete guide_.data();
  guide_ = nullptr;
}

// ---- The value popup ------------------------------------------------------------------------------------------------

void LWMarginRulerView::startTrackingIndicator(int32_t part, uint32_t tabID) {
  // The popup is replaced before part and tab are set, so updateTrackingIndicator() reads the
  // values of the current drag.
  killValuePopup();
  valuePopup_ = std::make_unique<LWRulerValuePopup>(this);
  valuePopupPart_ = part;
  valuePopupTabID_ = tabID;
  valuePopup_->setValue(valueForPart(part, tabID));
  valuePopup_->setPopupPosition(QPoint(int(locationForPart(part, tabID)), 4));
  valuePopup_->show();
}

void LWMarginRulerView::updateTrackingIndicator() {
  if (!valuePopup_) return;
  // Read back from the ruler, so the popup shows the clamped value and not the raw pointer
  // position.
  valuePopup_->setValue(valueForPart(valuePopupPart_, valuePopupTabID_));
  valuePopup_->setPopupPosition(QPoint(int(locationForPart(valuePopupPart_, valuePopupTabID_)), 4));
}

void LWMarginRulerView::showValuePopupForPart(int32_t part, uint32_t tabID) {
  killValuePopup();
  valuePopup_ = std::make_unique<LWRulerValuePopup>(this);
  valuePopupPart_ = part;
  valuePopupTabID_ = tabID;
  // This makes the difference from the popup of a drag, which just displays the value.
  valuePopup_->setInputEnabled(true);
  valuePopup_->setValue(valueForPart(part, tabID));
  valuePopup_->setPopupPosition(QPoint(int(locationForPart(part, tabID)), 4));
  // The typed value is clamped into the part's range; the popup goes either way. Closing waits for the loop: the
  // popup's own key handler is still running.
  valuePopup_->action = [this](LWRulerValuePopup& popup) {
    setUnscaledValue(popup.value(), valuePopupPart_, valuePopupTabID_);
    QTimer::singleShot(0, this, [this] { killValuePopup(); });
  };
  valuePopup_->escape = [this](LWRulerValuePopup&) { QTimer::singleShot(0, this, [this] { killValuePopup(); }); };
  valuePopup_->show();
}

void LWMarginRulerView::killValuePopup() {
  if (!valuePopup_) return;
  valuePopup_->close();
  valuePopup_.reset();
}

// ---- Menus ----------------------------------------------------------------------------------------------------------

QMenu* LWMarginRulerView::tabTypeSelectionMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("tabTypeSelectionMenu");
  for (int32_t value : {0, 3, 2, 5, 4, 6}) {
    LWTabType* type = LWTabType::tabTypeWithValue(value);
    QAction* item = menu->addAction(toQString(type->stringDescription()));
    item->setData(value);
  }
  return menu;
}

void LWMarginRulerView::showTypeMenu() {
  if (!pending_.active || pending_.part != kTab) return;
  const Pending held = pending_;
  // Cleared so that the mouse release that follows does not open the value popup as well. The
  // handlers below work with the copy.
  pending_.active = false;
  const LWTab* tab = tabs_->tabWithIdentification(held.tabID);
  if (!tab) return;
  QMenu* menu = tabTypeSelectionMenu(this);
  typeMenu_ = menu;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // A combo-indent tab shows the combo item.
  const int32_t current = tab->type()->value() == 1 ? 0 : tab->type()->value();
  for (QAction* item : menu->actions())
    if (item->data().toInt() == current) menu->setActiveAction(item);
  // Shared by the two handlers, which run after this method has returned.
  auto chosen = std::make_shared<bool>(false);
  connect(menu, &QMenu::triggered, this, [this, held, chosen](QAction* item) {
    *chosen = true;
    LWTabType* type = LWTabType::tabTypeWithValue(item->data().toInt());
    // Choosing the kind the tab already has gives 0: the tab stays and the default kind is not
    // touched.
    const uint32_t changed = setTabType(type, held.tabID);
    // A new tab's kind becomes the default for the next click.
    if (held.newTab && changed) setDefaultTabType(type);
    if (changed) {
      if (LWParagraphAttributesUIClient* editor = controller_ ? controller_->getParagraphAttributesEditor() : nullptr)
        editor->setSelectedTab(changed);
      selectedTab_ = changed;
    }
    setNeedsDisplay();
  });
  // Dismissing the menu of a tab the click just made takes the tab away again.
  connect(menu, &QMenu::aboutToHide, this, [this, held, chosen] {
    // Qt hides a menu before it reports the chosen item, so the check waits for the event loop.
    // Checked at once, chosen would still be false and a new tab would be lost despite a choice.
    QTimer::singleShot(0, this, [this, held, chosen] {
      if (held.newTab && !*chosen) removeTab(held.tabID);
    });
  });
  // Ruler points have y up and widget points y down, so y is flipped before the mapping.
  const QPoint at = mapToGlobal(QPoint(int(held.point.x), int(height() - held.point.y)));
  menu->popup(at);
}

void LWMarginRulerView::contextMenuEvent(QContextMenuEvent* event) {
  if (!enabled_) return;
  // exec() returns after the menu has closed, so a menu on the stack lives long enough for its
  // actions.
  QMenu menu(this);
  QAction* remove = menu.addAction(localized("Remove All Tab Stops"));
  remove->setEnabled(isActive_ && tabs_->count() > 0);
  connect(remove, &QAction::triggered, this, [this] { removeAllTabs(); });
  QAction* populate = menu.addAction(localized("Add Tab Stops..."));
  populate->setEnabled(isActive_);
  connect(populate, &QAction::triggered, this, [this] { populateRulerWithTabOfType(2); });
  menu.exec(event->globalPos());
}

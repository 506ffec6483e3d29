/*
 * Lays out, draws and routes input for one page miniature built from nine elements. Geometry
 * arrives through setBounds and setPageSize, values through setSpreadPartAttributes, and each
 * returns early when nothing differs. Edits made on the elements are not stored here: they go to
 * the owner, under keys converted to this page's type or as a whole set of margins, and show once
 * the owner hands the new values back. Without an owner, edits are dropped.
 */
#include "ui/styles/LWPageWidget.h"

#include <algorithm>
#include <cmath>

#include "foundation/xml/LWXMLColor.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageBackgroundImage.h"
#include "platform/foundation/Localization.h"

namespace {

constexpr pf::RGBAComponents rgb255(float r, float g, float b) { return {r / 255, g / 255, b / 255, 1}; }

bool flag(const LWBool* b) { return b && b->boolValue(); }
// A height the part does not set reads as 0.
float number(const LWFloat* f) { return f ? f->floatValue() : 0; }

}  // namespace

LWPageWidget::LWPageWidget(pf::Size bounds) : bounds_(bounds) {
  pageBackground_ = std::make_unique<LWPageWidgetBackground>(*this);
  contentFrame_ = std::make_unique<LWPageWidgetContentFrame>(*this);
  colorWell_ = std::make_unique<LWPageWidgetColorWell>(*this);
  leftMarginMeasure_ = std::make_unique<LWPageWidgetMeasure>(true, true, rgb255(0, 0, 0), *this);
  rightMarginMeasure_ = std::make_unique<LWPageWidgetMeasure>(true, false, rgb255(0, 0, 0), *this);
  topBottomMarginMeasure_ = std::make_unique<LWPageWidgetMeasure>(false, true, rgb255(101, 97, 148), *this);
  effectiveHeightMeasure_ = std::make_unique<LWPageWidgetMeasure>(false, true, rgb255(98, 149, 115), *this);
  leftMarginMeasure_->setType(0);
  rightMarginMeasure_->setType(0);
  topBottomMarginMeasure_->setType(5);
  effectiveHeightMeasure_->setType(5);
  header_ = std::make_unique<LWPageWidgetHooter>(true, *this);
  footer_ = std::make_unique<LWPageWidgetHooter>(false, *this);
  // The order is the drawing order, so later elements paint over earlier ones, and it is also the
  // order in which keys are offered. The pointers are borrowed; the unique_ptr members own the
  // elements.
  allElements_ = {pageBackground_.get(),     colorWell_.get(),          contentFrame_.get(),
                  header_.get(),             footer_.get(),             leftMarginMeasure_.get(),
                  rightMarginMeasure_.get(), topBottomMarginMeasure_.get(), effectiveHeightMeasure_.get()};
  positionElements();
}

LWPageWidget::~LWPageWidget() = default;

void LWPageWidget::setBounds(pf::Size bounds) {
  if (bounds == bounds_) return;
  bounds_ = bounds;
  positionElements();
  adjustElements();
}

// pageSize_ keeps the paper as given and only the answer is turned: 595 by 842 becomes 842 by 595
// in landscape.
pf::Size LWPageWidget::shownPageSize() const {
  return landscapeOrientation_ ? pf::Size{pageSize_.height, pageSize_.width} : pageSize_;
}

void LWPageWidget::setPageSize(pf::Size pageSize, bool landscape, bool innerSideOnLeft, bool reduceInnerSide) {
  if (pageSize == pageSize_ && landscape == landscapeOrientation_ && innerSideOnLeft == innerSideOnLeft_ &&
      reduceInnerSide == reduceInnerSide_)
    return;
  pageSize_ = pageSize;
  landscapeOrientation_ = landscape;
  innerSideOnLeft_ = innerSideOnLeft;
  reduceInnerSide_ = reduceInnerSide;
  positionElements();
  adjustElements();
}

// The owner may send the same values after any edit, so equal parts and margins cause no work. A
// part changed in place passes the pointer test and is not shown anew: a change needs a different
// object.
void LWPageWidget::setSpreadPartAttributes(LWSpreadPartAttributes* attributes, const LWPageMargins& margins) {
  const bool sameAttributes = attributes == attributes_.get() ||
                              (attributes && attributes_ && attributes_->isEqual(attributes));
  if (sameAttributes && LWPageMarginsEqual(margins, margins_)) return;
  attributes_ = pf::Ref<LWSpreadPartAttributes>(attributes);
  margins_ = margins;
  adjustElements();
}

// Fits the page into the bounds and places all elements around it. With bounds of 300 by 300, a
// 595 by 842 page and no narrowed side, 168 by 246 remain; the width limits the scale to about
// 0.282, so the page is drawn 168 by 238 at x 66, y 22.
void LWPageWidget::positionElements() {
  const pf::Size shown = shownPageSize();
  const float W = shown.width, H = shown.height;
  // This is the gap left of the page. Normally both sides get 66, together 132. With a narrowed
  // inner side the total is 76: 10 on the inner side and 66 on the outer, so the left gap is 10
  // only when the inner side is the left one.
  const float innerSpace = (innerSideOnLeft_ && reduceInnerSide_) ? 10 : 66;
  const float reservedWidth = reduceInnerSide_ ? 76 : 132;
  const float availW = bounds_.width - reservedWidth, availH = bounds_.height - 54;
  // A page side of 0 gives scale 0 instead of a division by zero, and bounds smaller than the
  // reserved space are held at 0 instead of turning negative.
  const float scale = std::max(0.0f, std::min(W > 0 ? availW / W : 0, H > 0 ? availH / H : 0));
  const float pw = std::round(W * scale), ph = std::round(H * scale);
  const float x = std::round(availW * 0.5f + innerSpace - pw * 0.5f);
  const float y = std::round(availH * 0.5f + 18 - ph * 0.5f);
  const pf::Rect page(x, y, pw, ph);
  pageBackground_->setPageRectInView(page, shown);
  contentFrame_->setPageRectInView(page, shown, innerSideOnLeft_);
  header_->setPageRectInView(page, shown, innerSideOnLeft_);
  footer_->setPageRectInView(page, shown, innerSideOnLeft_);
  const pf::Size s = colorWell_->frame().size;
  // The well keeps its own size and sits 3 in from the page's inner edge, so it changes sides with
  // innerSideOnLeft_.
  colorWell_->setFrame(pf::Rect(innerSideOnLeft_ ? x + 3 : x + pw - s.width - 3, y + 3, s.width, s.height));
  leftMarginMeasure_->setFrame(pf::Rect(x, y + ph + 8, pw, 12), W);
  rightMarginMeasure_->setFrame(pf::Rect(x, y + ph + 8, pw, 12), W);
  // The two measures along the height stand on the outer side, where the gap is always 66. They
  // cover 11 to 20 and 38 to 47 away from the page edge, in mirror image for the two sides.
  const pf::Rect t = innerSideOnLeft_ ? pf::Rect(x + pw + 11, y, 9, ph) : pf::Rect(x - 20, y, 9, ph);
  topBottomMarginMeasure_->setFrame(t, H);
  effectiveHeightMeasure_->setFrame(innerSideOnLeft_ ? pf::Rect(t.maxX() + 18, y, 9, ph) : pf::Rect(t.minX() - 27, y, 9, ph), H);
  setNeedsDisplay();
}

// Pushes the stored values into the elements. Without a part there is no background, header or
// footer, but the margins still show.
void LWPageWidget::adjustElements() {
  LWSpreadPartAttributes* part = attributes_.get();
  pageBackground_->setBackgroundColor(part ? part->backgroundColor() : nullptr, part ? part->backgroundImage() : nullptr);
  contentFrame_->setMargins(margins_);
  colorWell_->setColor(part ? part->backgroundColor() : nullptr);
  const LWPageMargins& m = margins_;
  // Margins are stored as inner and outer, while these measures are left and right. With inner 72,
  // outer 36 and the inner side on the right, the left measure gets 36 and the right one 72.
  leftMarginMeasure_->setFirstMeasure(innerSideOnLeft_ ? m.innerOrLeft : m.outerOrRight, 0, 0);
  rightMarginMeasure_->setFirstMeasure(innerSideOnLeft_ ? m.outerOrRight : m.innerOrLeft, 0, 0);
  topBottomMarginMeasure_->setFirstMeasure(m.bottom, m.top, 0);
  const bool hasHeader = part && flag(part->hasHeader());
  const bool hasFooter = part && flag(part->hasFooter());
  effectiveHeightMeasure_->setStartMargin(m.bottom, m.top);
  // The type follows what the page has: 5 for header and footer, 3 for the header alone, 2 for the
  // footer alone, 4 for neither.
  effectiveHeightMeasure_->setType(hasHeader && hasFooter ? 5 : hasHeader ? 3 : hasFooter ? 2 : 4);
  const float H = shownPageSize().height;
  // The footer comes first and the header second, matching bottom before top above;
  // setFirstMeasureValue relies on the same order when the values come back.
  effectiveHeightMeasure_->setFirstMeasure(hasFooter ? number(part->footerHeight()) : 0,
                                           hasHeader ? number(part->headerHeight()) : 0,
                                           LWMaxHooterHeight(H - (m.top + m.bottom)));
  header_->setHooterOn(hasHeader, part ? part->headerText() : nullptr, part ? number(part->headerHeight()) : 0,
                       part && flag(part->autoHeaderHeight()), m);
  footer_->setHooterOn(hasFooter, part ? part->footerText() : nullptr, part ? number(part->footerHeight()) : 0,
                       part && flag(part->autoFooterHeight()), m);
  setNeedsDisplay();
}

void LWPageWidget::setNeedsDisplay() {
  if (host_) host_->setNeedsDisplay();
}

void LWPageWidget::reportUnreadableValue(const pf::String& typed) {
  if (host_) host_->reportUnreadableValue(typed);
}

void LWPageWidget::drawInContext(pf::GraphicsContext& context) {
  context.saveGState();
  for (LWPageWidgetElement* e : allElements_) e->drawInContext(context);
  context.restoreGState();
}

// Elements overlap, so the smallest positive hit value wins and a tie goes to the earlier element.
// Values of 0, 40, 12 and 12 pick the third.
LWPageWidgetElement* LWPageWidget::elementForClick(pf::Point point) {
  LWPageWidgetElement* winner = nullptr;
  float best = 0;
  for (LWPageWidgetElement* e : allElements_) {
    const float a = e->hitTest(point);
    if (a <= 0) continue;
    if (!winner || a < best) {
      winner = e;
      best = a;
    }
  }
  return winner;
}

// The element hit keeps the drag until mouseUp, even when the pointer leaves it. A click that hits
// nothing clears the selection here and, through the owner, on the other miniatures.
void LWPageWidget::mouseDown(const LWPageWidgetMouse& event) {
  tracking_ = elementForClick(event.point);
  if (tracking_) {
    tracking_->mouseDown(event);
    return;
  }
  resetSelection();
  if (owner_) owner_->deselectAllButMe(this);
}

void LWPageWidget::mouseDragged(const LWPageWidgetMouse& event) {
  if (tracking_) tracking_->mouseDragged(event);
}

void LWPageWidget::mouseUp(const LWPageWidgetMouse& event) {
  LWPageWidgetElement* element = tracking_;
  // Cleared before the element handles the release, so a handler that leads back into this widget
  // finds no drag in progress.
  tracking_ = nullptr;
  if (element) element->mouseUp(event);
}

void LWPageWidget::mouseMoved(pf::Point point) {
  for (LWPageWidgetElement* e : allElements_) e->mouseMoved(point);
}

// The first element that takes the key ends the search; false tells the caller that none did.
bool LWPageWidget::keyDown(const LWPageWidgetKey& key) {
  for (LWPageWidgetElement* e : allElements_)
    if (e->keyDown(key)) return true;
  return false;
}

std::vector<LWPageWidgetCursorRect> LWPageWidget::cursorRects() {
  std::vector<LWPageWidgetCursorRect> rects;
  for (LWPageWidgetElement* e : allElements_) e->addCursorRects(rects);
  return rects;
}

// Stays within this miniature and does not call the owner, so an owner can use it on the others
// without starting a loop.
void LWPageWidget::resetSelection() {
  for (LWPageWidgetElement* e : allElements_) e->resetSelection();
  setNeedsDisplay();
}

// Leaves the selection to one element across all miniatures: the others here are reset directly,
// those elsewhere through the owner.
void LWPageWidget::deselectAllButMe(LWPageWidgetElement* element) {
  for (LWPageWidgetElement* e : allElements_)
    if (e != element) e->resetSelection();
  setNeedsDisplay();
  if (owner_) owner_->deselectAllButMe(this);
}

void LWPageWidget::setMargins(const LWPageMargins& margins) {
  if (owner_) owner_->setMargins(margins);
}

// Callers name the attribute by its odd-page key, and the conversion picks the key for this
// miniature's page type. A type outside 0 to 2 has no key, so nothing is sent.
void LWPageWidget::sendAttribute(const char* oddKey, pf::Ref<pf::Object> value) {
  if (!owner_ || pageType_ < 0 || pageType_ > 2) return;
  owner_->setPageAttribute(stringByConvertingSpreadPartAttributeToPageType(pf::String(oddKey), pageType_), value);
}

void LWPageWidget::setBackgroundImage(LWPageBackgroundImage* image) {
  sendAttribute("oddBackgroundImage", pf::Ref<pf::Object>(image));
}

void LWPageWidget::changeColor(LWXMLColor* color) {
  // The colour panel serves one well at a time: a colour chosen while this page's well is not the linked one
  // belongs to another page.
  if (!color || !colorWell_->selected()) return;
  sendAttribute("oddBackgroundColor", pf::Ref<pf::Object>(color));
}

// Sends only the visibility; the text and height are left as they are.
void LWPageWidget::turnOffHooter(LWPageWidgetHooter* hooter) {
  sendAttribute(hooter->isHeader() ? "oddHeaderVisibleOverride" : "oddFooterVisibleOverride",
                pf::Ref<pf::Object>(LWBool::no()));
}

void LWPageWidget::setHooterHeight(float height, bool autoHeight, LWPageWidgetHooter* hooter) {
  const bool header = hooter->isHeader();
  sendAttribute(header ? "oddHeaderHeightOverride" : "oddFooterHeightOverride", LWFloat::floatWithNumber(height));
  sendAttribute(header ? "oddAutoHeaderHeightOverride" : "oddAutoFooterHeightOverride",
                pf::Ref<pf::Object>(LWBool::boolWithValue(autoHeight)));
}

void LWPageWidget::setHooterText(pf::AttributedString* text, float height, bool autoHeight, LWPageWidgetHooter* hooter) {
  // The same steps serve header and footer; only the keys differ.
  const bool header = hooter->isHeader();
  // Read before sending: the owner sends the changed part back while the keys arrive.
  const bool wasShown = attributes_ && flag(header ? attributes_->hasHeader() : attributes_->hasFooter());
  // Null text is sent as an empty string, because a null value would not replace the text the
  // style already has.
  sendAttribute(header ? "oddHeaderTextOverride" : "oddFooterTextOverride",
                pf::Ref<pf::Object>(text ? text : pf::make<pf::AttributedString>().get()));
  setHooterHeight(height, autoHeight, hooter);
  // Sent last, so the text and height are already in place when a hidden header or footer appears.
  if (!wasShown)
    sendAttribute(header ? "oddHeaderVisibleOverride" : "oddFooterVisibleOverride", pf::Ref<pf::Object>(LWBool::yes()));
}

// Turns the values of a dragged or typed measure back into attributes. The side measures use first
// alone; the other two carry the bottom or footer value in first and the top or header value in
// second.
void LWPageWidget::setFirstMeasureValue(float first, float second, LWPageWidgetMeasure* measure) {
  // A copy, so margins_ still differs from the new values when the owner sends them back and the
  // refresh is not skipped.
  LWPageMargins m = margins_;
  if (measure == leftMarginMeasure_.get()) {
    (innerSideOnLeft_ ? m.innerOrLeft : m.outerOrRight) = first;
  } else if (measure == rightMarginMeasure_.get()) {
    (innerSideOnLeft_ ? m.outerOrRight : m.innerOrLeft) = first;
  } else if (measure == topBottomMarginMeasure_.get()) {
    m.bottom = first;
    m.top = second;
  } else if (measure == effectiveHeightMeasure_.get()) {
    LWSpreadPartAttributes* part = attributes_.get();
    // Both old heights are read before anything is sent, since the owner may replace attributes_
    // during the first send.
    const float footer = part ? number(part->footerHeight()) : 0;
    const float header = part ? number(part->headerHeight()) : 0;
    // Only a height that differs is sent, and it ends automatic height for that part alone. From
    // footer 20 and header 30, the values 25 and 30 set the footer to 25 and leave the header's
    // automatic height as it was.
    if (first != footer) {
      sendAttribute("oddFooterHeightOverride", LWFloat::floatWithNumber(first));
      sendAttribute("oddAutoFooterHeightOverride", pf::Ref<pf::Object>(LWBool::no()));
    }
    if (second != header) {
      sendAttribute("oddHeaderHeightOverride", LWFloat::floatWithNumber(second));
      sendAttribute("oddAutoHeaderHeightOverride", pf::Ref<pf::Object>(LWBool::no()));
    }
    return;
  } else {
    return;
  }
  if (owner_) owner_->setMargins(m);
}

// Type 1 serves both the miniature for all pages and the odd page of a spread, and only the owner
// can tell which this is. Without an owner it reads as odd.
pf::String LWPageWidget::pageTypeString() {
  switch (pageType_) {
    case 2: return pf::localizedString("Even", pf::String(), pf::String(""));
    case 1:
      return pf::localizedString(owner_ && owner_->pageWidgetIsForAllPages(this) ? "All" : "Odd", pf::String(),
                                 pf::String(""));
    case 0: return pf::localizedString("First", pf::String(), pf::String(""));
    default: return pf::String("");
  }
}

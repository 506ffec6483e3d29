/*
 * Draws a miniature page and its measures, and turns presses, drags and keys on them into new
 * margins, heights and images. The elements keep the last values set from outside, place their
 * lines, buttons and bars from these, and hit-test and draw that same geometry. An edit is worked
 * out in page points and sent to the owner without being stored, so the picture follows when the
 * owner calls the setters again. Presses leave a small tracking state that the drags and the
 * release read. The page rectangle and size have to be set before the margins, since margins are
 * limited against the page size held at that moment.
 */
#include <algorithm>
#include <cmath>

#include "layout/document/LWFrameTextLayout.h"
#include "layout/layout/LWNewPageModel.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWSystemFontString.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWPageBackgroundImage.h"
#include "foundation/xml/LWXMLColor.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Values.h"
#include "ui/styles/LWPageWidget.h"

namespace {

constexpr pf::RGBAComponents rgb255(float r, float g, float b) { return {r / 255, g / 255, b / 255, 1}; }
constexpr pf::RGBAComponents kFrameColor = rgb255(101, 97, 148);
constexpr pf::RGBAComponents kSelectionBlue = rgb255(56, 117, 215);

void setFill(pf::GraphicsContext& c, pf::RGBAComponents color) {
  c.setFillColor(color.red, color.green, color.blue, color.alpha);
}
void setStroke(pf::GraphicsContext& c, pf::RGBAComponents color) {
  c.setStrokeColor(color.red, color.green, color.blue, color.alpha);
}

// Rounded outwards to whole points.
pf::Rect integral(const pf::Rect& r) {
  // The two edges are rounded, not the origin and the size, so the result covers the whole input:
  // x 10.6 with width 5 runs to 15.6 and becomes 10 to 16, a width of 6.
  const float x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
  return pf::Rect(x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0);
}

// Serves as the answer of the hit tests: a border handle of 11 by 5 answers 55 and the image well
// of 96 by 64 answers 6144, so the handle wins where the two overlap.
float area(const pf::Rect& r) { return r.width() * r.height(); }

void strokeLine(pf::GraphicsContext& c, pf::Point a, pf::Point b) {
  c.beginPath();
  c.moveTo(a);
  c.lineTo(b);
  c.strokePath();
}

void drawLabel(pf::GraphicsContext& c, const pf::String& text, const pf::Rect& rect, float size,
               pf::RGBAComponents color) {
  LWTextStyle style;
  style.size = size;
  style.color = color;
  style.alignment = LWLineAlignCenter;
  LWDrawStringInRect(c, text, rect, style);
}

// Points of the view per point of the page; 1 where either has no extent (a view too small to show the page), so
// that nothing is divided by it.
pf::Size scaleOf(const pf::Rect& pageRect, pf::Size pageSize) {
  // A page 595 wide shown 238 wide gives 0.4. The two directions are scaled separately, as the
  // sides of the shown rectangle need not have the exact proportions of the page.
  return {pageSize.width > 0 && pageRect.width() > 0 ? pageRect.width() / pageSize.width : 1,
          pageSize.height > 0 && pageRect.height() > 0 ? pageRect.height() / pageSize.height : 1};
}

}  // namespace

// ---- Border lines ---------------------------------------------------------------------------------------------------

void LWPageWidgetBorder::setStart(float x, float y, float length, float prefixLength, float suffixLength) {
  // The start is the left end of a horizontal line and the lower end of a vertical one. The prefix
  // runs on beyond the start and the suffix beyond the far end; neither moves the handle.
  start_ = {x, y};
  length_ = length;
  prefixLength_ = prefixLength;
  suffixLength_ = suffixLength;
}

// The box is centred on the middle of the line, 11 along it and 5 across. A horizontal line from
// (10, 50) with length 100 has its handle at (54.5, 47.5), centred on (60, 50).
pf::Rect LWPageWidgetBorder::handleFrame() const {
  if (isHorizontal_) return pf::Rect(start_.x + length_ / 2 - 5.5f, start_.y - 2.5f, 11, 5);
  return pf::Rect(start_.x - 2.5f, start_.y + length_ / 2 - 5.5f, 5, 11);
}

// The centre of the handle lies on the line itself, so a drag that moves this point gives the new
// place of the line directly.
pf::Point LWPageWidgetBorder::referencePoint() const {
  const pf::Rect h = handleFrame();
  return {h.midX(), h.midY()};
}

void LWPageWidgetBorder::drawInContext(pf::GraphicsContext& c) const {
  const pf::Rect h = handleFrame();
  const pf::Point s = start_;
  const pf::Point e = isHorizontal_ ? pf::Point{s.x + length_, s.y} : pf::Point{s.x, s.y + length_};
  c.saveGState();
  c.setLineWidth(1);
  // A disabled line is a plain grey dashed line without handle, extensions or selection. The state
  // is restored before the early return to keep the save and restore calls paired.
  if (!enabled_) {
    c.setLineDash(0, {2, 1});
    setStroke(c, rgb255(197, 197, 197));
    strokeLine(c, s, e);
    c.restoreGState();
    return;
  }
  // The extensions get their own saved state, so that their dashes and pale colour do not carry
  // over to the line itself.
  if (prefixLength_ > 0 || suffixLength_ > 0) {
    c.saveGState();
    c.setLineDash(0, {2, 1});
    setStroke(c, rgb255(255, 190, 188));
    if (prefixLength_ > 0)
      strokeLine(c, isHorizontal_ ? pf::Point{s.x - prefixLength_, s.y} : pf::Point{s.x, s.y - prefixLength_}, s);
    if (suffixLength_ > 0)
      strokeLine(c, e, isHorizontal_ ? pf::Point{e.x + suffixLength_, e.y} : pf::Point{e.x, e.y + suffixLength_});
    c.restoreGState();
  }
  // Drawn before the line, so that the wide blue stroke shows as a rim on both sides of it.
  if (selected_) {
    c.saveGState();
    c.setLineWidth(3);
    c.setLineCap(pf::LineCap::Square);
    setStroke(c, kSelectionBlue);
    strokeLine(c, s, e);
    c.restoreGState();
  }
  if (isDashed_) c.setLineDash(0, {2, 1});
  setStroke(c, color_);
  // The line is drawn in two pieces that stop at the handle box, which leaves a gap for the grip
  // marks.
  if (isHorizontal_) {
    strokeLine(c, s, {h.minX(), s.y});
    strokeLine(c, {h.maxX(), s.y}, e);
  } else {
    strokeLine(c, s, {s.x, h.minY()});
    strokeLine(c, {s.x, h.maxY()}, e);
  }
  if (selected_) {
    setFill(c, kSelectionBlue);
    c.fillEllipseInRect(pf::Rect(h.midX() - 6.5f, h.midY() - 6.5f, 13, 13));
  }
  // Two thin grip marks, 7 long, inside the 11 by 5 box. They turn white on a selected border,
  // because they then stand on the blue disc.
  setFill(c, selected_ ? pf::RGBAComponents{1, 1, 1, 1} : pf::RGBAComponents{0, 0, 0, 1});
  if (isHorizontal_) {
    c.fillRect(pf::Rect(h.minX() + 2, h.minY() + 1, 7, 1));
    c.fillRect(pf::Rect(h.minX() + 2, h.minY() + 3, 7, 1));
  } else {
    c.fillRect(pf::Rect(h.minX() + 1, h.minY() + 2, 1, 7));
    c.fillRect(pf::Rect(h.minX() + 3, h.minY() + 2, 1, 7));
  }
  c.restoreGState();
}

// ---- The text area frame --------------------------------------------------------------------------------------------

LWPageWidgetContentFrame::LWPageWidgetContentFrame(LWPageWidget& ownerRef) : owner_(ownerRef) {
  borders_[top] = std::make_unique<LWPageWidgetBorder>(true);
  borders_[bottom] = std::make_unique<LWPageWidgetBorder>(true);
  borders_[left] = std::make_unique<LWPageWidgetBorder>(false);
  borders_[right] = std::make_unique<LWPageWidgetBorder>(false);
  for (auto& b : borders_) b->setColor(kFrameColor);
}

pf::Size LWPageWidgetContentFrame::scale() const { return scaleOf(pageRectInView_, pageSize_); }

// The margins already held are placed on the new page but not limited again; setMargins has to
// follow if the page size changed.
void LWPageWidgetContentFrame::setPageRectInView(const pf::Rect& rect, pf::Size pageSize, bool innerSideOnLeft) {
  pageRectInView_ = rect;
  pageSize_ = pageSize;
  innerSideOnLeft_ = innerSideOnLeft;
  positionBorders();
}

void LWPageWidgetContentFrame::setMargins(const LWPageMargins& margins) {
  margins_ = LWNewPageModel::limitPageMargins(margins, pageSize_);
  positionBorders();
}

// Turns the margins into the rounded text area in the view and lays the four lines along its inner
// edges. The extensions reach the page edge on the outer side and at the top.
void LWPageWidgetContentFrame::positionBorders() {
  const pf::Size s = scale();
  const LWPageMargins& m = margins_;
  const float leftMargin = innerSideOnLeft_ ? m.innerOrLeft : m.outerOrRight;
  const pf::Rect p = pageRectInView_;
  const pf::Rect t = integral(pf::Rect(leftMargin * s.width + p.minX(), m.bottom * s.height + p.minY(),
                                       (pageSize_.width - (m.innerOrLeft + m.outerOrRight)) * s.width,
                                       (pageSize_.height - (m.top + m.bottom)) * s.height));
  const float X = t.minX(), Y = t.minY(), W = t.width(), H = t.height();
  // With the inner side on the left the outer margin is at the right, so the horizontal lines run
  // on to the right; otherwise they run on to the left.
  const float hPrefix = innerSideOnLeft_ ? 0 : X - p.minX();
  const float hSuffix = innerSideOnLeft_ ? p.maxX() - (X + W) : 0;
  const float up = p.maxY() - (Y + H);
  // The area is rounded to whole points and the lines are moved half a point inwards, so a line
  // one point wide fills whole points instead of straddling two. sendValueChangeOfBorder takes
  // this half point off again.
  borders_[top]->setStart(X + 0.5f, Y + H - 0.5f, W - 1, hPrefix, hSuffix);
  borders_[bottom]->setStart(X + 0.5f, Y + 0.5f, W - 1, hPrefix, hSuffix);
  // Both vertical lines run on up to the top of the page, but only the one on the outer side also
  // runs on down to the bottom.
  borders_[left]->setStart(X + 0.5f, Y + 0.5f, H - 1, innerSideOnLeft_ ? 0 : Y - p.minY(), up);
  borders_[right]->setStart(X + W - 0.5f, Y + 0.5f, H - 1, innerSideOnLeft_ ? Y - p.minY() : 0, up);
}

// Tests top, bottom, left and right in that order, so the earlier border wins where handles
// overlap on a very small text area.
LWPageWidgetBorder* LWPageWidgetContentFrame::getHitBorder(pf::Point point) {
  for (auto& b : borders_)
    if (b->hitTest(point)) return b.get();
  return nullptr;
}

// At most one border stays selected; a null border clears them all. A redraw is asked for only
// when some selection really changed.
void LWPageWidgetContentFrame::selectBorder(LWPageWidgetBorder* border) {
  bool changed = false;
  for (auto& b : borders_) {
    const bool on = b.get() == border;
    changed |= b->selected() != on;
    b->setSelected(on);
  }
  if (changed) owner_.setNeedsDisplay();
}

LWPageWidgetBorder* LWPageWidgetContentFrame::selectedBorder() {
  for (auto& b : borders_)
    if (b->selected()) return b.get();
  return nullptr;
}

// Reads the margin from the handle's centre, relative to the page rectangle. With a page 842 high
// at scale 0.5, a top handle at 385.5 gives 386 after the half point, 772 in page points and so a
// top margin of 70.
void LWPageWidgetContentFrame::sendValueChangeOfBorder(LWPageWidgetBorder* border, pf::Point p) {
  const pf::Size s = scale();
  pf::Point d{p.x - pageRectInView_.minX(), p.y - pageRectInView_.minY()};
  LWPageMargins m = margins_;
  // Dragged margins are whole points and not below zero, even when the pointer leaves the page.
  auto clamp = [](float v) { return std::max(0.0f, std::round(v)); };
  if (border == borders_[top].get()) {
    d.y += 0.5f;
    m.top = clamp(pageSize_.height - d.y / s.height);
  } else if (border == borders_[bottom].get()) {
    d.y -= 0.5f;
    m.bottom = clamp(d.y / s.height);
  } else if (border == borders_[left].get()) {
    d.x -= 0.5f;
    (innerSideOnLeft_ ? m.innerOrLeft : m.outerOrRight) = clamp(d.x / s.width);
  } else if (border == borders_[right].get()) {
    d.x += 0.5f;
    (innerSideOnLeft_ ? m.outerOrRight : m.innerOrLeft) = clamp(pageSize_.width - d.x / s.width);
  } else {
    // A border that is not one of the four, null included, sends nothing.
    return;
  }
  owner_.setMargins(LWNewPageModel::limitPageMargins(m, pageSize_));
}

// The selected border comes last, so that its blue stroke and disc are not crossed by the lines
// that meet it.
void LWPageWidgetContentFrame::drawInContext(pf::GraphicsContext& c) {
  c.saveGState();
  for (auto& b : borders_)
    if (!b->selected()) b->drawInContext(c);
  if (LWPageWidgetBorder* b = selectedBorder()) b->drawInContext(c);
  c.restoreGState();
}

float LWPageWidgetContentFrame::hitTest(pf::Point point) {
  LWPageWidgetBorder* b = getHitBorder(point);
  return b ? area(b->handleFrame()) : 0;
}

// A press beside the handles also clears dragged_, so later drag events do nothing.
void LWPageWidgetContentFrame::mouseDown(const LWPageWidgetMouse& event) {
  LWPageWidgetBorder* b = getHitBorder(event.point);
  dragged_ = b;
  if (!b) return;
  selectBorder(b);
  owner_.deselectAllButMe(this);
  // The distance from the pointer to the handle's centre is kept for the whole drag. Without it
  // the line would jump by up to a few points at the first movement.
  const pf::Point r = b->referencePoint();
  dragOffset_ = {r.x - event.point.x, r.y - event.point.y};
}

void LWPageWidgetContentFrame::mouseDragged(const LWPageWidgetMouse& event) {
  if (!dragged_) return;
  sendValueChangeOfBorder(dragged_, {event.point.x + dragOffset_.x, event.point.y + dragOffset_.y});
}

// The arrow moves the line in its own direction, so the margin may grow or shrink: up makes the
// bottom margin larger but the top margin smaller.
bool LWPageWidgetContentFrame::keyDown(const LWPageWidgetKey& key) {
  LWPageWidgetBorder* b = selectedBorder();
  if (!b) return false;
  LWPageMargins m = margins_;
  // These refer to fields of the local copy m, so a step on the left or right margin lands in the
  // inner or outer one as the page side requires, while margins_ keeps its old values.
  float& leftMargin = innerSideOnLeft_ ? m.innerOrLeft : m.outerOrRight;
  float& rightMargin = innerSideOnLeft_ ? m.outerOrRight : m.innerOrLeft;
  auto step = [](float& v, int count) { v = LWMeasureUnit::incrementPointValue(v, count, true); };
  using A = LWPageWidgetKey;
  if (b == borders_[top].get() && key.arrow == A::up) step(m.top, -1);
  else if (b == borders_[top].get() && key.arrow == A::down) step(m.top, +1);
  else if (b == borders_[bottom].get() && key.arrow == A::up) step(m.bottom, +1);
  else if (b == borders_[bottom].get() && key.arrow == A::down) step(m.bottom, -1);
  else if (b == borders_[left].get() && key.arrow == A::left) step(leftMargin, -1);
  else if (b == borders_[left].get() && key.arrow == A::right) step(leftMargin, +1);
  else if (b == borders_[right].get() && key.arrow == A::left) step(rightMargin, +1);
  else if (b == borders_[right].get() && key.arrow == A::right) step(rightMargin, -1);
  // Nothing changed means that the key does not fit the border, such as left on the top line. The
  // key is then left to others.
  if (LWPageMarginsEqual(m, margins_)) return false;
  // A step below zero is refused with a beep and not cut off at zero as in a drag, yet the key
  // still counts as taken.
  if (m.top >= 0 && m.innerOrLeft >= 0 && m.bottom >= 0 && m.outerOrRight >= 0)
    owner_.setMargins(m);
  else
    pf::beep();
  return true;
}

void LWPageWidgetContentFrame::addCursorRects(std::vector<LWPageWidgetCursorRect>& rects) {
  rects.push_back({borders_[top]->handleFrame(), 4});
  rects.push_back({borders_[bottom]->handleFrame(), 4});
  rects.push_back({borders_[left]->handleFrame(), 3});
  rects.push_back({borders_[right]->handleFrame(), 3});
}

// ---- Measure bars ---------------------------------------------------------------------------------------------------

LWMeasureBar::LWMeasureBar(bool isT, bool horizontal, pf::RGBAComponents patternColor, LWPageWidgetMeasure& ownerRef)
    : owner_(ownerRef),
      isT_(isT),
      horizontal_(horizontal),
      patternColor_(patternColor),
      formatter_(pf::make<LWMeasureUnitFormatter>(0, false, false, 2, false)) {}

// Range and value are empty afterwards, so the caller has to run the measure's positioning again
// before the bar is drawn.
void LWMeasureBar::reset(bool isT) {
  isT_ = isT;
  range_ = {};
  value_ = 0;
  selected_ = false;
  clearTyping();
}

// New geometry drops typed text here and in setRange. An owner that sends measures back while the
// person is typing therefore discards the unfinished entry.
void LWMeasureBar::setFrame(const pf::Rect& frame, float scale) {
  frame_ = frame;
  scale_ = scale;
  clearTyping();
}

// The range says where the bar is drawn and the value is what it shows. They can differ: the range
// may be cut to the effective limit while the value stays whole.
void LWMeasureBar::setRange(pf::Point range, float value) {
  range_ = range;
  value_ = value;
  clearTyping();
}

// Selecting the bar that is already selected keeps its typed text, while a real change of
// selection discards whatever was not flushed before.
void LWMeasureBar::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  clearTyping();
}

// Unfinished typing replaces the value in the display. When the formatter gives a null string, the
// bare number is written instead.
pf::String LWMeasureBar::valueString() const {
  if (!typed_.isEmpty()) return typed_;
  const pf::Ref<pf::Number> number = pf::Number::withFloat(value_);
  pf::String s = formatter_->stringForObjectValue(number.get());
  return s.isNull() ? pf::String::format("%g", double(value_)) : s;
}

// The range runs along the measure's direction and is scaled from page points; the other side is
// the frame's full extent. At scale 0.5 a range of (50, 30) starts 25 from the frame's edge and is
// 15 long.
pf::Rect LWMeasureBar::barRect() const {
  pf::Rect r = horizontal_ ? pf::Rect(frame_.minX() + scale_ * range_.x, frame_.minY(), range_.y * scale_, frame_.height())
                           : pf::Rect(frame_.minX(), frame_.minY() + scale_ * range_.x, frame_.width(), range_.y * scale_);
  // Only a bar with some extent is rounded outwards, so an empty or negative range does not grow
  // into a visible one.
  if (r.width() > 0 && r.height() > 0) r = integral(r);
  return r;
}

// Measured from the text now shown, so the box widens while a longer value is typed. It is the
// click target of the bar and may be larger than a short bar.
pf::Rect LWMeasureBar::valueRect() const {
  LWTextStyle style;
  style.size = 9;
  const pf::Size size = LWSizeWithSystemFont(valueString(), style);
  const float w = std::ceil(size.width), h = std::ceil(size.height);
  const pf::Rect b = barRect();
  return pf::Rect(std::floor(b.midX() - w / 2), std::floor(b.midY() - h / 2), w, h);
}

// Ends the typing: a readable length is sent to the measure, anything else is reported. Without
// typed text this does nothing, so it may be called freely before other actions.
void LWMeasureBar::flushTyping() {
  if (typed_.isEmpty()) return;
  pf::Ref<pf::Object> object;
  pf::String error;
  const pf::String typed = typed_;
  // Cleared before anything is sent, because the owner can set new values during the call; the
  // copy keeps the text for the conversion and the report.
  clearTyping();
  auto* number = formatter_->getObjectValue(&object, typed, &error) ? dynamic_cast<pf::Number*>(object.get()) : nullptr;
  if (!number || !std::isfinite(number->floatValue()) || number->floatValue() < 0) {
    // Text that is no length changes nothing: the value stays and the person is told.
    owner_.reportUnreadableValue(typed);
    owner_.refreshRendering();
    return;
  }
  owner_.sendValueChangeOfBar(this, number->floatValue());
  owner_.refreshRendering();
}

// Answers true when the key was used. A selected bar beeps at a key it cannot use and answers
// false; a bar that is not selected passes it on silently.
bool LWMeasureBar::keyDown(const LWPageWidgetKey& key) {
  if (!selected_) return false;
  using A = LWPageWidgetKey;
  if (key.arrow != A::none) {
    // The typed value goes out first, so that the step below starts from the value_ the bar holds
    // after any answer of the owner.
    flushTyping();
    int count = 0;
    if (!horizontal_ && key.arrow == A::up) count = 1;
    if (!horizontal_ && key.arrow == A::down) count = -1;
    if (horizontal_ && key.arrow == A::right) count = 1;
    if (horizontal_ && key.arrow == A::left) count = -1;
    // The middle bar of type 5 shares its change between the two outer bars, so two steps here
    // move each of them by about one.
    if (isComplement_) count *= 2;
    if (count != 0) {
      // Held at zero: a step down from 0 gives 0 again, sends nothing and still counts as a used
      // key.
      const float next = std::max(0.0f, LWMeasureUnit::incrementPointValue(value_, count, !isComplement_));
      if (next != value_) owner_.sendValueChangeOfBar(this, next);
      return true;
    }
  } else {
    const char32_t ch = key.character;
    // The characters are only collected here; whether they form a length is decided when the
    // typing is flushed, so an entry such as two commas is accepted for now.
    if ((ch >= '0' && ch <= '9') || ch == ',' || ch == '.') {
      typed_ = typed_ + pf::String::withCodePoint(ch);
      owner_.refreshRendering();
      return true;
    }
    // Delete takes off the last character. With nothing typed it falls through to the beep, as
    // Enter and Return do.
    if (ch == 127 && !typed_.isEmpty()) {
      typed_ = typed_.length() > 1 ? typed_.substringToIndex(typed_.length() - 1) : pf::String();
      owner_.refreshRendering();
      return true;
    }
    if ((ch == 3 || ch == 13) && !typed_.isEmpty()) {
      flushTyping();
      return true;
    }
  }
  pf::beep();
  return false;
}

void LWMeasureBar::drawInContext(pf::GraphicsContext& c) const {
  const pf::Rect B = barRect(), V = valueRect();
  c.saveGState();
  if (isT_) {
    c.setFillColor(1, 0, 0, 1);
    // The end ticks need one point on each side of the value, so a value 20 wide needs a bar of
    // 22. At exactly 22 only the ticks fit; a wider bar also gets the line pieces between tick and
    // value.
    if (horizontal_ && B.width() >= V.width() + 2) {
      c.fillRect(pf::Rect(B.minX(), B.minY(), 1, 9));
      if (B.width() > V.width() + 2) {
        c.fillRect(pf::Rect(B.minX() + 1, B.minY() + 4, V.minX() - (B.minX() + 1), 1));
        c.fillRect(pf::Rect(V.maxX(), B.minY() + 4, B.maxX() - 1 - V.maxX(), 1));
      }
      c.fillRect(pf::Rect(B.maxX() - 1, B.minY(), 1, 9));
    } else if (!horizontal_ && B.height() >= V.height() + 2) {
      c.fillRect(pf::Rect(B.minX(), B.minY(), 9, 1));
      if (B.height() > V.height() + 2) {
        c.fillRect(pf::Rect(B.minX() + 4, B.minY() + 1, 1, V.minY() - (B.minY() + 1)));
        c.fillRect(pf::Rect(B.minX() + 4, V.maxY(), 1, B.maxY() - 1 - V.maxY()));
      }
      c.fillRect(pf::Rect(B.minX(), B.maxY() - 1, 9, 1));
    }
  } else if (horizontal_ ? V.width() + 2 <= B.width() : V.height() + 2 <= B.height()) {
    // The strip is filled on both sides of the value and left open under it, so that the digits
    // stay readable.
    c.saveGState();
    c.setFillPattern(pf::Pattern::withTiles(pf::TilePattern::hatch(3)), patternColor_);
    if (horizontal_) {
      c.fillRect(pf::Rect(B.minX(), B.minY(), V.minX() - B.minX(), 9));
      c.fillRect(pf::Rect(V.maxX(), B.minY(), B.maxX() - V.maxX(), 9));
    } else {
      c.fillRect(pf::Rect(B.minX(), B.minY(), 9, V.minY() - B.minY()));
      c.fillRect(pf::Rect(B.minX(), V.maxY(), 9, B.maxY() - V.maxY()));
    }
    c.restoreGState();
  }
  pf::RGBAComponents text{0, 0, 0, 1};
  if (selected_) {
    c.setFillColor(0, 0, 0, 1);
    c.fillRect(V);
    text = {1, 1, 1, 1};
  }
  // The value is drawn even when the bar is too short for its ticks or hatching.
  drawLabel(c, valueString(), V, 9, text);
  c.restoreGState();
}

// ---- Measures -------------------------------------------------------------------------------------------------------

LWPageWidgetMeasure::LWPageWidgetMeasure(bool horizontal, bool alignToStart, pf::RGBAComponents patternColor,
                                         LWPageWidgetMeasureOwner& ownerRef)
    : owner_(ownerRef), horizontal_(horizontal), alignToStart_(alignToStart), patternColor_(patternColor) {
  // The bars keep a reference to this measure and call it back, so they are made once and live as
  // long as it does.
  startBar_ = std::make_unique<LWMeasureBar>(true, horizontal, patternColor, *this);
  middleBar_ = std::make_unique<LWMeasureBar>(false, horizontal, patternColor, *this);
  endBar_ = std::make_unique<LWMeasureBar>(true, horizontal, patternColor, *this);
  // Needed here, because setType returns at once for the type 0 that a new measure already has.
  configureBars();
}

// Answers 1 when the page or the frame has no length, so the drag code can divide by it.
float LWPageWidgetMeasure::scale() const {
  const float length = horizontal_ ? frame_.width() : frame_.height();
  if (pageLength_ <= 0 || length <= 0) return 1;
  return length / pageLength_;
}

// The early return matters during a drag: configuring the bars ends the drag, and an owner may set
// the same type again with each new value.
void LWPageWidgetMeasure::setType(int32_t type) {
  if (type == type_) return;
  type_ = type;
  configureBars();
}

void LWPageWidgetMeasure::configureBars() {
  dragged_ = nullptr;
  // The start bar is set up afresh in place (a bar may be the one whose change led here).
  startBar_->reset(type_ != 1);
  middleBar_->setIsComplement(type_ == 5);
  // Frames first, then ranges: adjustBars gives the start bar back the range and value that the
  // reset dropped.
  positionBars();
  adjustBars();
}

void LWPageWidgetMeasure::setFrame(const pf::Rect& frame, float pageLength) {
  frame_ = frame;
  pageLength_ = pageLength;
  positionBars();
  adjustBars();
}

// The limit cuts only the drawn lengths; zero or less means no limit.
void LWPageWidgetMeasure::setFirstMeasure(float first, float second, float effectiveLimit) {
  firstMeasure_ = first;
  secondMeasure_ = second;
  effectiveLimit_ = effectiveLimit;
  adjustBars();
}

void LWPageWidgetMeasure::setStartMargin(float start, float end) {
  startMargin_ = start;
  endMargin_ = end;
  adjustBars();
}

void LWPageWidgetMeasure::positionBars() {
  for (LWMeasureBar* b : {startBar_.get(), middleBar_.get(), endBar_.get()}) b->setFrame(frame_, scale());
}

// Lays the bars end to end. On a page of 842 with margins 50 and 60 and measures 30 and 20, the
// start is (50, 30), the middle (80, 682) and the end (762, 20), each as location and length.
void LWPageWidgetMeasure::adjustBars() {
  float f = firstMeasure_, s = secondMeasure_;
  if (effectiveLimit_ > 0) {
    f = std::min(f, effectiveLimit_);
    s = std::min(s, effectiveLimit_);
  }
  pf::Point start, middle, end;
  if (alignToStart_) {
    start = {startMargin_, f};
    middle = {f + startMargin_, pageLength_ - (f + s + startMargin_ + endMargin_)};
    end = {pageLength_ - (endMargin_ + s), s};
  } else {
    // Measured from the far end, only the start bar gets a place; the middle and end ranges stay
    // empty.
    start = {pageLength_ - (endMargin_ + f), f};
  }
  // The outer bars show the full measures even where the limit shortens them, while the middle
  // shows exactly the length left over.
  startBar_->setRange(start, firstMeasure_);
  middleBar_->setRange(middle, middle.y);
  endBar_->setRange(end, secondMeasure_);
}

// Drawing, hit tests and keys go through this list, so a bar outside it takes no input even if it
// is still marked selected. An unknown type shows nothing.
std::vector<LWMeasureBar*> LWPageWidgetMeasure::visibleBars() {
  switch (type_) {
    case 0: case 1: return {startBar_.get()};
    case 2: return {startBar_.get(), middleBar_.get()};
    case 3: return {middleBar_.get(), endBar_.get()};
    case 4: return {middleBar_.get()};
    case 5: return {startBar_.get(), middleBar_.get(), endBar_.get()};
    default: return {};
  }
}

// Only the written value can be grabbed, not the ticks or the hatching.
LWMeasureBar* LWPageWidgetMeasure::getHitBar(pf::Point point) {
  for (LWMeasureBar* b : visibleBars())
    if (b->valueRect().containsPoint(point)) return b;
  return nullptr;
}

void LWPageWidgetMeasure::selectBar(LWMeasureBar* bar) {
  for (LWMeasureBar* b : {startBar_.get(), middleBar_.get(), endBar_.get()}) b->setSelected(b == bar);
}

void LWPageWidgetMeasure::resetSelection() { selectBar(nullptr); }

void LWPageWidgetMeasure::refreshRendering() { owner_.setNeedsDisplay(); }

void LWPageWidgetMeasure::reportUnreadableValue(const pf::String& typed) {
  pf::beep();
  owner_.reportUnreadableValue(typed);
}

// Type 4 only displays a length, so drags and keys on it end here.
void LWPageWidgetMeasure::sendValueChangeOfBar(LWMeasureBar* bar, float v) {
  if (type_ == 4) return;
  v = std::max(v, 0.0f);
  if (bar == startBar_.get()) {
    // The other measure is passed on with its full value and not its limited range, so an edit of
    // one bar does not shorten the other.
    owner_.setFirstMeasureValue(v, endBar_->value(), this);
    return;
  }
  if (bar == endBar_.get()) {
    owner_.setFirstMeasureValue(startBar_->value(), v, this);
    return;
  }
  if (bar != middleBar_.get()) return;
  // The lengths are kept as they are (a margin typed in centimetres is no whole number of points).
  const double a = double(pageLength_) - (startMargin_ + endMargin_);
  // The middle is worked out from the lengths as drawn, after the limit, since these are what
  // surrounds it on the page.
  const double S = startBar_->range().y, E = endBar_->range().y;
  double first = S, second = E;
  if (type_ == 5) {
    // The middle cannot exceed the free length a. With a = 700, S = 50, E = 30 and v = 640 the sum
    // is 20 too large, so d is -20 and the outer bars become 40 and 20.
    const double m = std::min(a, double(v));
    const double d = a - (S + E + m);
    first = std::max(0.0, S + d / 2);
    second = std::max(0.0, E + (a - (first + E + m)));
    // Takes up what the end bar could not give. With a = 700, S = 50, E = 5 and v = 665, the first
    // pass gives 40 and the end is held at 0 instead of -5, so the start drops to 35 and the sum
    // is 700 again.
    first = first + (a - (first + second + m));
  } else if (type_ == 3) {
    second = std::max(0.0, a - v);
  } else if (type_ == 2) {
    first = std::max(0.0, a - v);
  }
  owner_.setFirstMeasureValue(float(first), float(second), this);
}

void LWPageWidgetMeasure::drawInContext(pf::GraphicsContext& c) {
  for (LWMeasureBar* b : visibleBars()) b->drawInContext(c);
}

float LWPageWidgetMeasure::hitTest(pf::Point point) {
  LWMeasureBar* b = getHitBar(point);
  return b ? area(b->valueRect()) : 0;
}

// A press outside the values clears dragged_ and leaves the selection alone.
void LWPageWidgetMeasure::mouseDown(const LWPageWidgetMouse& event) {
  dragged_ = getHitBar(event.point);
  if (!dragged_) return;
  selectBar(dragged_);
  owner_.deselectAllButMe(this);
  refreshRendering();
  // The drag works from the value and height at the press, not from the last event, so rounding
  // does not add up and moving back restores the first value. At scale 0.5, 10 points up add 20.
  dragValue_ = dragged_->value();
  dragY_ = event.point.y;
}

void LWPageWidgetMeasure::mouseDragged(const LWPageWidgetMouse& event) {
  if (!dragged_) return;
  // The vertical movement drives every measure: up makes the value larger.
  sendValueChangeOfBar(dragged_, dragValue_ + (event.point.y - dragY_) / scale());
}

// At most one bar is selected, and the others answer false without a beep, so the order of asking
// does not matter.
bool LWPageWidgetMeasure::keyDown(const LWPageWidgetKey& key) {
  for (LWMeasureBar* b : visibleBars())
    if (b->keyDown(key)) return true;
  return false;
}

// ---- Element buttons ------------------------------------------------------------------------------------------------

void LWElementButton::drawInContext(pf::GraphicsContext& c) const {
  c.saveGState();
  const pf::Rect f = frame_;
  // Close and reject look the same. Pressed comes before mouse-over, so a held button stays dark
  // under the pointer.
  if (look_ == reject || look_ == close) {
    if (pressed_) setFill(c, rgb255(101, 13, 14));
    else if (mouseOver_) setFill(c, rgb255(145, 14, 20));
    else setFill(c, rgb255(194, 3, 24));
    c.fillEllipseInRect(f);
    // A white cross.
    c.setStrokeColor(1, 1, 1, 1);
    c.setLineWidth(1.5f);
    const pf::Rect x = f.insetBy(f.width() * 0.3f, f.height() * 0.3f);
    strokeLine(c, {x.minX(), x.minY()}, {x.maxX(), x.maxY()});
    strokeLine(c, {x.minX(), x.maxY()}, {x.maxX(), x.minY()});
  } else {
    if (pressed_) setFill(c, rgb255(30, 60, 140));
    else if (mouseOver_) setFill(c, rgb255(50, 90, 190));
    else setFill(c, rgb255(70, 120, 220));
    c.fillEllipseInRect(f);
    c.setFillColor(1, 1, 1, 1);
    // The letter i: a stem from 22 to 60 percent of the height and a dot at 68 percent, which is
    // above the stem because y grows upwards.
    c.fillRect(pf::Rect(f.midX() - 0.75f, f.minY() + f.height() * 0.22f, 1.5f, f.height() * 0.38f));
    c.fillRect(pf::Rect(f.midX() - 0.75f, f.minY() + f.height() * 0.68f, 1.5f, 1.5f));
  }
  c.restoreGState();
}

// ---- Background -----------------------------------------------------------------------------------------------------

LWPageWidgetBackground::LWPageWidgetBackground(LWPageWidget& ownerRef)
    : owner_(ownerRef), backgroundColor_(LWXMLColor::colorWithCalibratedWhite(1, 1)) {}

LWPageWidgetBackground::~LWPageWidgetBackground() = default;

// A null reference and the null image object both count as no image; the close button sends the
// latter.
bool LWPageWidgetBackground::hasImage() const {
  return backgroundImage_ && backgroundImage_.get() != LWPageBackgroundImage::nullImage();
}

void LWPageWidgetBackground::setPageRectInView(const pf::Rect& rect, pf::Size pageSize) {
  if (rect == pageRectInView_ && pageSize == pageSize_) return;
  pageRectInView_ = rect;
  pageSize_ = pageSize;
  positionButtons();
}

// Passing null for either is possible: the page is then drawn white, or the image well appears in
// place of the image.
void LWPageWidgetBackground::setBackgroundColor(LWXMLColor* color, LWPageBackgroundImage* image) {
  backgroundColor_ = pf::Ref<LWXMLColor>(color);
  backgroundImage_ = pf::Ref<LWPageBackgroundImage>(image);
  // The selection must not outlive its image, or the next image would appear selected at once.
  if (!hasImage()) imageSelected_ = false;
  positionButtons();
}

pf::Rect LWPageWidgetBackground::imageWellRect() const {
  const float w = 96, h = 64;
  return pf::Rect(std::round(pageRectInView_.midX() - w / 2), std::round(pageRectInView_.midY() - h / 2), w, h);
}

// The image is placed in page points by the page renderer's own rule, then scaled, moved and cut
// to the page, so the outline matches the part of the image that shows.
pf::Rect LWPageWidgetBackground::getBackgroundImageRect() const {
  if (!hasImage()) return pf::Rect();
  const pf::Size s = scaleOf(pageRectInView_, pageSize_);
  const pf::Rect r = LWRenderedPage::getBackgroundImageRect(*backgroundImage_, pf::Rect(0, 0, pageSize_.width, pageSize_.height));
  return pf::Rect(r.minX() * s.width + pageRectInView_.minX(), r.minY() * s.height + pageRectInView_.minY(),
                  r.width() * s.width, r.height() * s.height)
      .intersection(pageRectInView_);
}

// The buttons exist exactly while there is an image, so their pointers can become null on any call
// that changes the image.
void LWPageWidgetBackground::positionButtons() {
  if (!hasImage()) {
    closeButton_.reset();
    inspectorButton_.reset();
    return;
  }
  if (!closeButton_) {
    closeButton_ = std::make_unique<LWElementButton>(LWElementButton::close, pf::Rect(0, 0, 15, 15));
    inspectorButton_ = std::make_unique<LWElementButton>(LWElementButton::inspector, pf::Rect(0, 0, 15, 15));
  }
  const pf::Rect r = getBackgroundImageRect();
  const pf::Size cs = closeButton_->frame().size, is = inspectorButton_->frame().size;
  // The close button is centred on the upper left corner of the visible image and the inspector
  // button on the lower right one, so three quarters of each lie outside it.
  closeButton_->setFrame(pf::Rect(r.minX() - cs.width / 2, r.maxY() - cs.height / 2, cs.width, cs.height));
  inspectorButton_->setFrame(pf::Rect(r.maxX() - is.width / 2, r.minY() - is.height / 2, is.width, is.height));
}

void LWPageWidgetBackground::setDropIndicator(bool on) {
  if (on == dropIndicator_) return;
  dropIndicator_ = on;
  owner_.setNeedsDisplay();
}

void LWPageWidgetBackground::drawInContext(pf::GraphicsContext& c) {
  c.saveGState();
  const pf::Rect p = pageRectInView_;
  // The colour is converted first because the three components are read as red, green and blue.
  // Its opacity is ignored and the page is filled solid.
  pf::Ref<LWXMLColor> rgb = backgroundColor_ ? backgroundColor_->colorUsingColorSpace(LWXMLColor::ColorSpace::CalibratedRGB)
                                             : pf::Ref<LWXMLColor>();
  if (rgb) c.setFillColor(rgb->component(0), rgb->component(1), rgb->component(2), 1);
  else c.setFillColor(1, 1, 1, 1);
  c.fillRect(p);
  c.setStrokeColor(0, 0, 0, 1);
  c.setLineWidth(1);
  c.strokeRect(p.insetBy(-0.5f, -0.5f));
  if (hasImage()) {
    const pf::Size s = scaleOf(p, pageSize_);
    c.saveGState();
    c.clipToRect(p);
    // The renderer draws in page points, so the context is moved and scaled to the miniature; the
    // clip is set before that, in view points.
    c.translate(p.minX(), p.minY());
    c.scale(s.width, s.height);
    LWRenderedPage::drawBackgroundImage(*backgroundImage_, pf::Rect(0, 0, pageSize_.width, pageSize_.height), c);
    c.restoreGState();
    if (imageSelected_) {
      const pf::Rect r = getBackgroundImageRect();
      c.setStrokeColor(0, 0.4f, 1, 1);
      c.setLineWidth(2);
      c.beginPath();
      c.addRoundedRect(r, 2, 2);
      c.strokePath();
      if (closeButton_) closeButton_->drawInContext(c);
      if (inspectorButton_) inspectorButton_->drawInContext(c);
    }
  } else {
    const pf::Rect well = imageWellRect();
    pf::String label;
    float shade = 0.55f;
    // A drop outranks a press, and a press outranks a pointer resting over the well. Without any
    // of them there is no text and the well is fainter.
    if (dropIndicator_) {
      label = pf::localizedString("Release to add a background image");
      shade = 0.35f;
    } else if (pressed_) {
      label = pf::localizedString("Click to add a background image");
      shade = 0.3f;
    } else if (mouseOver_) {
      label = pf::localizedString("Click to add a background image");
      shade = 0.45f;
    }
    c.setFillColor(shade, shade, shade + 0.05f, label.isEmpty() ? 0.25f : 0.8f);
    c.beginPath();
    c.addRoundedRect(well, 6, 6);
    c.fillPath();
    // A small picture sign: a frame with a hill.
    c.setStrokeColor(1, 1, 1, 0.9f);
    c.setLineWidth(1.5f);
    const pf::Rect sign(well.midX() - 12, well.maxY() - 26, 24, 16);
    c.strokeRect(sign);
    strokeLine(c, {sign.minX() + 3, sign.minY() + 3}, {sign.midX(), sign.maxY() - 5});
    strokeLine(c, {sign.midX(), sign.maxY() - 5}, {sign.maxX() - 3, sign.minY() + 3});
    if (!label.isEmpty()) drawLabel(c, label, pf::Rect(well.minX(), well.minY(), well.width(), 29), 10, {1, 1, 1, 1});
  }
  if (dropIndicator_) {
    c.setFillColor(0, 0, 0.5f, 0.1f);
    c.fillRect(p);
  }
  c.restoreGState();
}

// The buttons are tested before the image, because they overlap its corners and their 225 has to
// win over the image's larger area.
float LWPageWidgetBackground::hitTest(pf::Point point) {
  if (hasImage()) {
    for (const pf::Rect& r : {closeButton_ ? closeButton_->frame() : pf::Rect(),
                              inspectorButton_ ? inspectorButton_->frame() : pf::Rect(), getBackgroundImageRect()})
      if (r.containsPoint(point)) return area(r);
    return 0;
  }
  const pf::Rect well = imageWellRect();
  return well.containsPoint(point) ? area(well) : 0;
}

void LWPageWidgetBackground::mouseDown(const LWPageWidgetMouse& event) {
  tracking_ = Track::none;
  if (!hasImage()) {
    tracking_ = Track::well;
    pressed_ = true;
    owner_.deselectAllButMe(this);
    owner_.setNeedsDisplay();
    return;
  }
  // The first press on an image only selects it. The buttons are drawn while it is selected and
  // react from the next press on.
  if (!imageSelected_) {
    imageSelected_ = getBackgroundImageRect().containsPoint(event.point);
    owner_.deselectAllButMe(this);
    owner_.setNeedsDisplay();
    return;
  }
  if (closeButton_ && closeButton_->frame().containsPoint(event.point)) {
    tracking_ = Track::close;
    closeButton_->setPressed(true);
  } else if (inspectorButton_ && inspectorButton_->frame().containsPoint(event.point)) {
    tracking_ = Track::inspector;
    inspectorButton_->setPressed(true);
  }
  owner_.setNeedsDisplay();
}

// The pressed look follows the pointer in and out of the target. Since tracking_ stays as the
// press set it, sliding onto another button does not press that one.
void LWPageWidgetBackground::mouseDragged(const LWPageWidgetMouse& event) {
  if (tracking_ == Track::well) pressed_ = imageWellRect().containsPoint(event.point);
  else if (tracking_ == Track::close && closeButton_) closeButton_->setPressed(closeButton_->frame().containsPoint(event.point));
  else if (tracking_ == Track::inspector && inspectorButton_)
    inspectorButton_->setPressed(inspectorButton_->frame().containsPoint(event.point));
  owner_.setNeedsDisplay();
}

void LWPageWidgetBackground::mouseUp(const LWPageWidgetMouse& event) {
  // Settles the pressed state for the point of release, and has to run while tracking_ still names
  // the target. Releasing outside the target cancels the action.
  mouseDragged(event);
  const Track track = tracking_;
  tracking_ = Track::none;
  if (track == Track::well) {
    const bool wasPressed = pressed_;
    // The pressed look is removed before the host is asked for a file, so it does not stay on the
    // page while the chooser is open.
    pressed_ = false;
    owner_.setNeedsDisplay();
    if (!wasPressed || !owner_.host()) return;
    if (pf::Ref<LWPageBackgroundImage> image = owner_.host()->chooseBackgroundImage())
      owner_.setBackgroundImage(image.get());
  } else if (track == Track::close && closeButton_) {
    // The button is read and released first: setting the null image can come back through
    // setBackgroundColor, which destroys the button.
    const bool go = closeButton_->pressed();
    closeButton_->setPressed(false);
    if (go) owner_.setBackgroundImage(LWPageBackgroundImage::nullImage());
  } else if (track == Track::inspector && inspectorButton_) {
    const bool go = inspectorButton_->pressed();
    inspectorButton_->setPressed(false);
    if (go && owner_.host()) owner_.host()->showImageInspector(getBackgroundImageRect());
  }
}

// Without an image the well follows the pointer, with one the two buttons do. Redraws are limited
// to real changes, as this runs for each pointer movement.
void LWPageWidgetBackground::mouseMoved(pf::Point point) {
  bool changed = false;
  if (!hasImage()) {
    const bool over = imageWellRect().containsPoint(point);
    changed = over != mouseOver_;
    mouseOver_ = over;
  } else {
    for (LWElementButton* b : {closeButton_.get(), inspectorButton_.get()}) {
      if (!b) continue;
      const bool over = b->frame().containsPoint(point);
      changed |= over != b->mouseOver();
      b->setMouseOver(over);
    }
  }
  if (changed) owner_.setNeedsDisplay();
}

// ---- Colour well ----------------------------------------------------------------------------------------------------

void LWPageWidgetColorWell::setColor(LWXMLColor* color) { color_ = pf::Ref<LWXMLColor>(color); }

void LWPageWidgetColorWell::drawInContext(pf::GraphicsContext& c) {
  c.saveGState();
  const pf::Rect f = frame_;
  // A small palette sign on a disc: darker while pressed, ringed while linked to the colour panel.
  c.setFillColor(hilighted_ ? 0.35f : 0.55f, hilighted_ ? 0.35f : 0.55f, hilighted_ ? 0.4f : 0.6f, 0.9f);
  c.fillEllipseInRect(f);
  // Three dots, each a quarter of the width, with half a dot of space before them: on a well of 16
  // they start at 2, 6 and 10.
  const float d = f.width() / 4;
  const pf::RGBAComponents dots[3] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.75f, 0.3f, 1}, {0.25f, 0.45f, 0.95f, 1}};
  for (int i = 0; i < 3; ++i) {
    setFill(c, dots[i]);
    c.fillEllipseInRect(pf::Rect(f.minX() + d * 0.5f + i * d, f.midY() - d / 2, d, d));
  }
  if (selected_) {
    setStroke(c, kSelectionBlue);
    c.setLineWidth(2);
    c.strokeEllipseInRect(f.insetBy(-1, -1));
  }
  c.restoreGState();
}

float LWPageWidgetColorWell::hitTest(pf::Point point) { return frame_.containsPoint(point) ? area(frame_) : 0; }

void LWPageWidgetColorWell::mouseDown(const LWPageWidgetMouse&) {
  owner_.deselectAllButMe(this);
  hilighted_ = true;
  dragged_ = false;
  owner_.setNeedsDisplay();
}

void LWPageWidgetColorWell::mouseDragged(const LWPageWidgetMouse& event) {
  dragged_ = true;
  hilighted_ = frame_.containsPoint(event.point);
  owner_.setNeedsDisplay();
}

void LWPageWidgetColorWell::mouseUp(const LWPageWidgetMouse& event) {
  // A plain click counts as inside without looking at the point. After a drag the release decides,
  // and outside the well it also ends the link to the colour panel.
  const bool inside = dragged_ ? frame_.containsPoint(event.point) : true;
  hilighted_ = false;
  // Set before the panel is shown, because a colour from the panel is taken only while the well is
  // linked.
  selected_ = inside;
  owner_.setNeedsDisplay();
  if (selected_ && owner_.host()) owner_.host()->showColorPanel(color_.get());
}

// ---- Header and footer ----------------------------------------------------------------------------------------------

LWPageWidgetHooter::LWPageWidgetHooter(bool isHeader, LWPageWidget& ownerRef) : owner_(ownerRef), isHeader_(isHeader) {
  border_.setColor(kFrameColor);
}

pf::Size LWPageWidgetHooter::scale() const { return scaleOf(pageRectInView_, pageSize_); }

float LWPageWidgetHooter::leftMargin() const { return innerSideOnLeft_ ? margins_.innerOrLeft : margins_.outerOrRight; }

// The text is laid out again at the next need, since its line width comes from the page size.
void LWPageWidgetHooter::setPageRectInView(const pf::Rect& rect, pf::Size pageSize, bool innerSideOnLeft) {
  pageRectInView_ = rect;
  pageSize_ = pageSize;
  innerSideOnLeft_ = innerSideOnLeft;
  laidOut_ = false;
  positionElements();
}

// Limits the margins against the page size held now, so setPageRectInView has to come first when
// the page changes.
void LWPageWidgetHooter::setHooterOn(bool on, pf::AttributedString* text, float height, bool autoHeight,
                                     const LWPageMargins& margins) {
  hooterOn_ = on;
  text_ = pf::Ref<pf::AttributedString>(text);
  hooterHeight_ = height;
  autoHeight_ = autoHeight;
  margins_ = LWNewPageModel::limitPageMargins(margins, pageSize_);
  laidOut_ = false;
  positionElements();
}

// The area hangs from the top margin for a header and stands on the bottom margin for a footer.
// With margins of 70 on a page of 842, a header of 40 spans 732 to 772 in page points, provided
// the maximum allows it.
pf::Rect LWPageWidgetHooter::effectiveHooterRect() const {
  const pf::Size s = scale();
  const float textWidth = pageSize_.width - (margins_.innerOrLeft + margins_.outerOrRight);
  const float bodyHeight = pageSize_.height - (margins_.top + margins_.bottom);
  // A header or footer that is off is shown 30 view points high at any scale: the division here is
  // undone by the multiplication with the scale below, unless the maximum is smaller.
  float h = hooterOn_ ? hooterHeight_ : 30 / s.height;
  h = std::min(h, LWMaxHooterHeight(bodyHeight));
  const float bottomEdge = isHeader_ ? margins_.bottom + bodyHeight - h : margins_.bottom;
  pf::Rect r(leftMargin() * s.width + pageRectInView_.minX(), bottomEdge * s.height + pageRectInView_.minY(),
             textWidth * s.width, h * s.height);
  if (r.height() > 0) r = integral(r);
  return r;
}

// The line that can be moved is the lower edge of a header and the upper edge of a footer; the
// opposite edge stays on the margin. The close button sits 3 points above the area's upper left
// corner.
void LWPageWidgetHooter::positionElements() {
  const pf::Rect r = effectiveHooterRect();
  const pf::Size cs = closeButton_.frame().size;
  closeButton_.setFrame(pf::Rect(r.minX() + 3, r.maxY() + 3, cs.width, cs.height));
  border_.setStart(r.minX(), isHeader_ ? r.minY() + 0.5f : r.maxY() - 0.5f, r.width(), 0, 0);
  border_.setEnabled(hooterOn_);
}

// Laid out at the true page width in page points and scaled only when drawn, so lines break where
// they do on the page.
void LWPageWidgetHooter::layOutText() {
  if (laidOut_) return;
  // Marked first, so that missing text or a width of zero is not tried again at each redraw; the
  // strike then stays null.
  laidOut_ = true;
  strike_ = nullptr;
  frameHeight_ = 0;
  const float textWidth = pageSize_.width - (margins_.innerOrLeft + margins_.outerOrRight);
  if (!text_ || text_->length() == 0 || textWidth <= 0) return;
  LWFrameTextLayout laid = LWLayOutTextInFrame(*text_, textWidth, nullptr, nullptr, nullptr, nullptr);
  strike_ = laid.strike;
  frameHeight_ = laid.frameHeight;
}

// Lays the text out if needed and rounds up, so the last line is not cut by a fraction of a point.
float LWPageWidgetHooter::fittingHooterHeight() {
  layOutText();
  return strike_ ? std::ceil(frameHeight_) : 0;
}

void LWPageWidgetHooter::drawInContext(pf::GraphicsContext& c) {
  const pf::Rect r = effectiveHooterRect();
  c.saveGState();
  if (pressed_) {
    c.setFillColor(0, 0, 0, 0.2f);
    c.fillRect(r);
  }
  if (hooterOn_) {
    layOutText();
    if (strike_) {
      const pf::Size s = scale();
      c.saveGState();
      // Text taller than the area is cut: a header loses its lower part, a footer its upper part,
      // because its box stands on the bottom margin.
      c.clipToRect(r);
      c.translate(pageRectInView_.minX(), pageRectInView_.minY());
      c.scale(s.width, s.height);
      // The text's top on the top margin (header) or its box on the bottom margin (footer).
      const float y = isHeader_ ? pageSize_.height - margins_.top : margins_.bottom + frameHeight_;
      c.translate(leftMargin(), y - strike_->advance().height);
      LWDrawingOptions options;
      // Reaches a page height below and above the page, so the strike's own choice of what to draw
      // does not depend on the shifted origin; the clip set above limits what shows.
      const pf::Rect dirty(0, -pageSize_.height, pageSize_.width, 3 * pageSize_.height);
      strike_->drawStrikeBackground(c, dirty, options);
      strike_->drawStrike(c, dirty, options);
      c.restoreGState();
    }
    closeButton_.drawInContext(c);
  } else {
    const pf::String label = pf::localizedString(isHeader_ ? "Click to create header" : "Click to create footer");
    LWTextStyle style;
    style.size = 10;
    const float h = LWHeightInWidth(label, r.width(), style);
    drawLabel(c, label, pf::Rect(r.minX(), r.minY() + r.height() / 2 - h / 2, r.width(), h), 10, rgb255(163, 160, 195));
  }
  border_.drawInContext(c);
  if (mouseOver_) {
    c.setFillColor(0, 0, 0, 0.05f);
    c.fillRect(r);
  }
  c.restoreGState();
}

// The order is the same as in mouseDown, so the target whose area won the click is also the one
// that takes the press.
float LWPageWidgetHooter::hitTest(pf::Point point) {
  const pf::Rect r = effectiveHooterRect();
  if (hooterOn_) {
    for (const pf::Rect& t : {closeButton_.frame(), border_.handleFrame(), r})
      if (t.containsPoint(point)) return area(t);
    return 0;
  }
  return r.containsPoint(point) ? area(r) : 0;
}

void LWPageWidgetHooter::mouseDown(const LWPageWidgetMouse& event) {
  tracking_ = Track::none;
  if (hooterOn_ && closeButton_.frame().containsPoint(event.point)) {
    tracking_ = Track::close;
    closeButton_.setPressed(true);
    owner_.setNeedsDisplay();
    return;
  }
  // The border's hit test ignores whether it is enabled, so hooterOn_ has to be checked here.
  if (hooterOn_ && border_.hitTest(event.point)) {
    border_.setSelected(true);
    owner_.setNeedsDisplay();
    owner_.deselectAllButMe(this);
    // A double click on the line fits the height to the text and turns automatic height on. No
    // tracking is set, so a movement before the release does not change the height again.
    if (event.clickCount == 2) {
      owner_.setHooterHeight(fittingHooterHeight(), true, this);
      return;
    }
    tracking_ = Track::line;
    const pf::Point ref = border_.referencePoint();
    dragOffset_ = {ref.x - event.point.x, ref.y - event.point.y};
    return;
  }
  if (!effectiveHooterRect().containsPoint(event.point)) return;
  tracking_ = Track::area;
  pressed_ = true;
  owner_.deselectAllButMe(this);
  owner_.setNeedsDisplay();
}

// Dragging the line sends a height with each movement, and Shift switches the snapping off. The
// other targets only update their pressed look.
void LWPageWidgetHooter::mouseDragged(const LWPageWidgetMouse& event) {
  switch (tracking_) {
    case Track::close: closeButton_.setPressed(closeButton_.frame().containsPoint(event.point)); break;
    case Track::line:
      sendValueChangeOfBorder({event.point.x + dragOffset_.x, event.point.y + dragOffset_.y}, !event.shift);
      return;
    case Track::area: pressed_ = effectiveHooterRect().containsPoint(event.point); break;
    case Track::none: return;
  }
  owner_.setNeedsDisplay();
}

void LWPageWidgetHooter::mouseUp(const LWPageWidgetMouse& event) {
  const Track track = tracking_;
  // The line is left out on purpose of the final update: a simple click on it would otherwise send
  // a height and could change the automatic setting.
  if (track == Track::close || track == Track::area) mouseDragged(event);
  tracking_ = Track::none;
  if (track == Track::close) {
    const bool go = closeButton_.pressed();
    closeButton_.setPressed(false);
    owner_.setNeedsDisplay();
    if (go) owner_.turnOffHooter(this);
  } else if (track == Track::area) {
    const bool go = pressed_;
    pressed_ = false;
    owner_.setNeedsDisplay();
    if (!go || !owner_.host()) return;
    // The editor works on local variables, so a cancelled edit sends nothing and leaves the height
    // and the flag held here as they were.
    pf::Ref<pf::AttributedString> text = text_;
    float height = hooterHeight_;
    bool autoHeight = autoHeight_;
    if (owner_.host()->editHooter(isHeader_, text, height, autoHeight))
      owner_.setHooterText(text.get(), height, autoHeight, this);
  }
}

// The area lights up only while the header or footer is off, the close button only while it is on.
void LWPageWidgetHooter::mouseMoved(pf::Point point) {
  const bool over = !hooterOn_ && effectiveHooterRect().containsPoint(point);
  const bool overClose = hooterOn_ && closeButton_.frame().containsPoint(point);
  if (over == mouseOver_ && overClose == closeButton_.mouseOver()) return;
  mouseOver_ = over;
  closeButton_.setMouseOver(overClose);
  owner_.setNeedsDisplay();
}

// Measures the new height from the edge that stays on the margin to the dragged line, in view
// points, after taking off the half point added in positionElements.
void LWPageWidgetHooter::sendValueChangeOfBorder(pf::Point p, bool maySnap) {
  const pf::Rect r = effectiveHooterRect();
  const pf::Size s = scale();
  float newHeight;
  if (isHeader_) newHeight = r.maxY() - (p.y - 0.5f);
  else newHeight = (p.y + 0.5f) - r.minY();
  float height;
  bool autoHeight;
  const float fitting = fittingHooterHeight();
  // Compared in view points, so the snap reaches 3 points on screen at any scale. With a scale of
  // 0.5 and a fitting height of 40, a drag to 22 snaps to 40 and turns automatic height on, while
  // 24 gives 48 and turns it off.
  if (maySnap && std::fabs(fitting * s.height - newHeight) <= 3) {
    height = fitting;
    autoHeight = true;
  } else {
    height = std::max(0.0f, newHeight / s.height);
    autoHeight = false;
  }
  owner_.setHooterHeight(std::round(height), autoHeight, this);
}

// The arrows move the line, so up makes a footer higher and a header lower. Other keys are left to
// others.
bool LWPageWidgetHooter::keyDown(const LWPageWidgetKey& key) {
  if (!border_.selected()) return false;
  using A = LWPageWidgetKey;
  int count = 0;
  if (key.arrow == A::up) count = isHeader_ ? -1 : 1;
  else if (key.arrow == A::down) count = isHeader_ ? 1 : -1;
  else return false;
  const float next = LWMeasureUnit::incrementPointValue(hooterHeight_, count, true);
  if (next == hooterHeight_) return true;
  // A step below zero is refused with a beep but still counts as taken, so no other element acts
  // on the key.
  if (next < 0) {
    pf::beep();
    return true;
  }
  // A height set by key is the person's own, so automatic height is turned off even if the value
  // happens to fit the text.
  owner_.setHooterHeight(next, false, this);
  return true;
}

void LWPageWidgetHooter::addCursorRects(std::vector<LWPageWidgetCursorRect>& rects) {
  rects.push_back({border_.handleFrame(), 4});
}

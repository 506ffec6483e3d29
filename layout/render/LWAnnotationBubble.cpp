/*
 * Sizes, draws and hit-tests a single bubble, and draws the line that ties it to its change.
 * Coordinates run upwards, so the name and the buttons lie near the frame's top at large y. The
 * bubble page sets the frame's position; the button rects are local to the bubble and need the
 * frame's origin added or taken off when they meet outside coordinates. Highlight and selection
 * change how the bubble looks, not its size.
 */
#include "layout/render/LWAnnotationBubble.h"

#include <cmath>
#include <ctime>

#include "layout/render/LWSystemFontString.h"
#include "layout/strikes/LWMarkerDrawing.h"

namespace {
constexpr float kBubbleWidth = 168;

pf::RGBAComponents rgb(const double c[3], float alpha = 1) {
  return {float(c[0] / 255), float(c[1] / 255), float(c[2] / 255), alpha};
}

// A change without an author takes the components for colour value 0.
const LWAuthorColorComponents& colorsOf(const LWAnnotationLocation& location) {
  return LWAuthorColorComponentsForValue(location.changeAuthor() ? location.changeAuthor()->color() : 0);
}

bool inside(const pf::Rect& r, pf::Point p) {
  return p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y && p.y < r.origin.y + r.size.height;
}
}  // namespace

LWAnnotationBubble::LWAnnotationBubble(pf::Ref<LWAnnotationLocation> location) : location_(std::move(location)) {
  frame_ = calculateFrame();
}

// 158 is the width 168 less the text inset of 5 on each side used in drawInContext. Drawing gives
// the description the frame's height less 27, so 38 leaves 11 points for one line and 49 leaves
// 22; text beyond that is clipped.
pf::Rect LWAnnotationBubble::calculateFrame() const {
  LWTextStyle style;
  style.size = 9;
  style.bold = true;
  float h = LWHeightInWidth(location_->changeDescription(), 158, style);
  return {0, 0, kBubbleWidth, h > 11 ? 49.0f : 38.0f};
}

// The buttons lie inside the bubble, so they are tried before the plain answer 1. In a 168 by 38
// frame reject spans x 152 to 165 and accept x 135 to 148, both y 22 to 35.
int32_t LWAnnotationBubble::hitTestPoint(pf::Point p) const {
  if (!inside(frame_, p)) return 0;
  pf::Point local{p.x - frame_.origin.x, p.y - frame_.origin.y};
  if (inside(rejectButtonRect(), local)) return 2;
  if (inside(acceptButtonRect(), local)) return 3;
  return 1;
}

pf::Rect LWAnnotationBubble::rectForElementType(int32_t type) const {
  auto moved = [&](pf::Rect r) {
    return pf::Rect{r.origin.x + frame_.origin.x, r.origin.y + frame_.origin.y, r.size.width, r.size.height};
  };
  switch (type) {
    case 1: return frame_;
    case 2: return moved(rejectButtonRect());
    case 3: return moved(acceptButtonRect());
    default: return {0, 0, 0, 0};
  }
}

// Answers the rect to redraw, even when the flag already had this value; types without a highlight
// give an empty rect.
pf::Rect LWAnnotationBubble::setHilight(bool hilight, int32_t type) {
  if (type == 2) rejectHilight_ = hilight;
  else if (type == 3) acceptHilight_ = hilight;
  else return {0, 0, 0, 0};
  return rectForElementType(type);
}

// The frame counts too, so a bubble that only moved is unequal. Highlight and selection are left
// out; the pane requests redraws for those itself.
bool LWAnnotationBubble::isEqual(const pf::Object* other) const {
  auto* o = dynamic_cast<const LWAnnotationBubble*>(other);
  return o && location_->isEqualToAnnotaionLocation(*o->location_) && frame_.origin.x == o->frame_.origin.x &&
         frame_.origin.y == o->frame_.origin.y && frame_.size.width == o->frame_.size.width &&
         frame_.size.height == o->frame_.size.height;
}

pf::String LWAnnotationBubble::formattedTimeStamp(double seconds) {
  // Seconds since 1 January 2001 GMT.
  std::time_t t = std::time_t(std::llround(seconds)) + 978307200;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buffer[64];
  // %e pads a one-digit day with a space, as in " 5 Mar", which the trimming takes off.
  size_t n = std::strftime(buffer, sizeof buffer, "%e %b %Y, %H:%M", &tm);
  return pf::String::fromUTF8(std::string_view(buffer, n)).byTrimmingWhitespace();
}

void LWAnnotationBubble::drawInContext(pf::GraphicsContext& context, bool onScreen) const {
  const LWAuthorColorComponents& colors = colorsOf(*location_);
  float w = frame_.size.width, h = frame_.size.height;
  // The lowest point of the frame stays empty, which keeps a gap of 1 between bubbles stacked edge
  // to edge.
  pf::Rect body{0, 1, w, h - 1};
  context.saveGState();
  context.translate(frame_.origin.x, frame_.origin.y);
  if (onScreen) {
    LWDrawAlphaGradientInRect(context, body, rgb(colors.bubbleStart), rgb(colors.bubbleEnd));
    if (selected_) {
      context.setFillColor(0, 0, 0, 0.2f);
      context.fillRect(body);
    }
    // The buttons: a circle in the author's colour, darker while pressed, with a cross (reject) or a tick (accept).
    for (int type : {2, 3}) {
      pf::Rect r = type == 2 ? rejectButtonRect() : acceptButtonRect();
      bool pressed = hilightForElementType(type);
      pf::RGBAComponents c = rgb(colors.canonical);
      float k = pressed ? 0.7f : 1.0f;
      context.setFillColor(c.red * k, c.green * k, c.blue * k, 1);
      context.fillEllipseInRect(r);
      context.setStrokeColor(1, 1, 1, 1);
      context.setLineWidth(1.5f);
      context.beginPath();
      float cx = r.origin.x + r.size.width / 2, cy = r.origin.y + r.size.height / 2;
      if (type == 2) {
        context.moveTo({cx - 3, cy - 3});
        context.lineTo({cx + 3, cy + 3});
        context.moveTo({cx - 3, cy + 3});
        context.lineTo({cx + 3, cy - 3});
      } else {
        context.moveTo({cx - 3.5f, cy});
        context.lineTo({cx - 1, cy - 3});
        context.lineTo({cx + 3.5f, cy + 3});
      }
      context.strokePath();
    }
  }
  LWTextStyle regular;
  regular.size = 9;
  pf::String name = location_->changeAuthor() ? location_->changeAuthor()->name() : pf::String();
  LWDrawStringAtPoint(context, name, {5, h - 11}, regular, false, true);
  LWDrawStringAtPoint(context, formattedTimeStamp(location_->timeStamp()), {5, h - 22}, regular, false, true);
  LWTextStyle bold = regular;
  bold.bold = true;
  // The inner save and restore confine the clip to the description; otherwise it would also cut
  // the frame line drawn below.
  context.saveGState();
  pf::Rect text{5, 3, w - 10, h - 27};
  context.clipToRect(text);
  LWDrawStringInRect(context, location_->changeDescription(), text, bold);
  context.restoreGState();
  pf::RGBAComponents frame = rgb(colors.frame);
  context.setStrokeColor(frame.red, frame.green, frame.blue, 1);
  context.setLineWidth(1);
  context.strokeRect({body.origin.x + 0.5f, body.origin.y + 0.5f, body.size.width - 1, body.size.height - 1});
  context.restoreGState();
}

// The line starts 10.5 under the bubble's top, bends halfway between the bubble's right edge and
// the page's left margin, runs level to the change and ends in a tick upwards. For a bubble at its
// preferred place the first stretch is level too: with height 38 and the change at 400, layout
// gives y 372, so the start is 372 + 38 - 10.5 = 399.5, the same as 400 - 0.5.
void LWAnnotationBubble::drawConnectionsInContext(pf::GraphicsContext& context, pf::Point o, float m) const {
  pf::Point a = location_->locationInPage();
  float ry = std::round(a.y) - 0.5f, tick = location_->descentHeight();
  pf::RGBAComponents line = rgb(colorsOf(*location_).canonical);
  context.saveGState();
  context.setStrokeColor(line.red, line.green, line.blue, 1);
  context.setLineWidth(selected_ ? 1.0f : 0.5f);
  context.beginPath();
  float right = frame_.origin.x + frame_.size.width;
  context.moveTo({right, frame_.origin.y + frame_.size.height - 10.5f});
  context.lineTo({(m + o.x + right) / 2, ry + o.y});
  context.lineTo({a.x + o.x, ry + o.y});
  context.lineTo({a.x + o.x, ry + o.y + tick});
  context.strokePath();
  context.restoreGState();
}

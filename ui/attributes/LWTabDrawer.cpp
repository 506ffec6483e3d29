#include "ui/attributes/LWTabDrawer.h"

#include <initializer_list>

#include "platform/graphics/GraphicsContext.h"

namespace LWTabDrawer {

namespace {

void ink(pf::GraphicsContext& c, bool selected, bool offLimit) {
  const float g = selected ? 0.05f : 0.3f;
  c.setFillColor(g, g, g, offLimit ? 0.35f : 1.0f);
  c.setStrokeColor(g, g, g, offLimit ? 0.35f : 1.0f);
}

void polygon(pf::GraphicsContext& c, std::initializer_list<pf::Point> points) {
  c.beginPath();
  bool first = true;
  for (pf::Point p : points) {
    if (first)
      c.moveTo(p);
    else
      c.lineTo(p);
    first = false;
  }
  c.closePath();
  c.fillPath();
}

}  // namespace

void drawMarginAtPosition(pf::GraphicsContext& c, float x, float y, bool selected) {
  // A triangle pointing up at the ruler line from below.
  ink(c, selected, false);
  polygon(c, {{x - 4.5f, y}, {x + 4.5f, y}, {x, y + 6}});
}

void drawIndentAtPosition(pf::GraphicsContext& c, float x, float y, bool selected) {
  // A triangle pointing down at the ruler line from above.
  ink(c, selected, false);
  polygon(c, {{x - 4.5f, y + 7}, {x + 4.5f, y + 7}, {x, y + 1}});
}

void drawListSymbolPosition(pf::GraphicsContext& c, float x, float y, bool selected) {
  ink(c, selected, false);
  polygon(c, {{x - 2, y + 6}, {x + 2, y + 6}, {x + 2, y + 2}, {x, y}, {x - 2, y + 2}});
}

void drawTabAtPosition(pf::GraphicsContext& c, int kind, float x, float y, bool selected, bool rtl, bool offLimit) {
  ink(c, selected, offLimit);
  const float stem = 1.5f, h = 7;
  switch (kind) {
    case 0:  // combo-margin: a bracket opening towards the paragraph's end
    case 1: {  // combo-indent: the same, raised
      const float base = kind == 1 ? y + 3 : y;
      c.fillRect(pf::Rect(x - stem / 2, base, stem, h - (kind == 1 ? 3 : 0)));
      c.fillRect(pf::Rect(x - stem / 2, base, 4, stem));
      break;
    }
    case 2:    // regular: an L facing the text's direction
    case 4: {  // reverse: the mirror image
      const bool towardsRight = (kind == 2) != rtl;
      c.fillRect(pf::Rect(x - stem / 2, y, stem, h));
      c.fillRect(pf::Rect(towardsRight ? x - stem / 2 : x - 5 + stem / 2, y, 5, stem));
      break;
    }
    case 3:  // strong: a thick L
      c.fillRect(pf::Rect(x - 1.5f, y, 3, h));
      c.fillRect(pf::Rect(rtl ? x - 5 : x - 1.5f, y, 6.5f, 3));
      break;
    case 5:  // center: an inverted T
    case 6:  // decimal: the same with a point beside the stem
      c.fillRect(pf::Rect(x - stem / 2, y, stem, h));
      c.fillRect(pf::Rect(x - 4, y, 8, stem));
      if (kind == 6) c.fillRect(pf::Rect(x + 1.5f, y + 3, 2, 2));
      break;
    default:
      break;
  }
}

}  // namespace LWTabDrawer

/*
 * Works out sizes and positions for tabs, heaps and windows, with no state kept between calls. The
 * fixed tab measurements give the natural tab size, which sets a heap's width. The strip height
 * and tab count then give the height that slots and hit tests must share, or clicks would land on
 * the wrong tab. The window functions move frames within a screen, and the text functions write
 * rectangles out and read them back.
 */
#include "ui/palettes/framework/LWTPaletteGeometry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

LWTPaletteMetrics LWTPaletteGetMetrics() { return LWTPaletteMetrics{}; }

LWTPaletteTabMeasurements LWTPaletteTabMeasurementsFor(int mode, int size) {
  LWTPaletteTabMeasurements m;
  if (mode == kTabIconOnly && (size == kTabSmall || size == kTabNormal)) {
    const int icon = size == kTabSmall ? 24 : 32;
    // Values follow the struct's field order, so reordering the fields changes their meaning. An
    // unknown mode or size keeps the defaults, whose natural height is 0.
    m = {9, icon, 9, 4, 5, icon, 0, 0, 0, 5, 4};
  } else if (mode == kTabTextOnly && (size == kTabSmall || size == kTabNormal)) {
    m = {5, 73, 5, 4, 5, 0, 0, 13, 10, 7, 4};
  } else if (mode == kTabIconAndText && (size == kTabSmall || size == kTabNormal)) {
    m = {5, 73, 5, 4, 5, size == kTabSmall ? 24 : 32, 1, 13, 10, 7, 4};
  }
  return m;
}

pf::Size LWTPaletteTabSize(int mode, int size) {
  const LWTPaletteTabMeasurements m = LWTPaletteTabMeasurementsFor(mode, size);
  return {float(m.leftInset + m.contentWidth + m.rightInset), float(m.naturalHeight())};
}

LWTPaletteTabMeasurements LWTPaletteShrinkTabMeasurements(LWTPaletteTabMeasurements m, float height) {
  if (!(height < float(m.naturalHeight())) || m.naturalHeight() <= 16) return m;
  // Each pass takes one point or returns, so the loop ends. From 58 down to 50, the bottom inset
  // goes 7 to 5, the top 5 to 4, the bottom to 4, then the icon 32 to 28.
  for (;;) {
    if (m.bottomInset > m.topInset)
      m.bottomInset--;
    else if (m.topInset >= 5)
      m.topInset--;
    else if (m.iconHeight >= 14)
      m.iconHeight--;
    else if (m.iconTextGap > 0)
      m.iconTextGap--;
    else if (m.textHeight >= 12) {
      m.textHeight--;
      m.fontSize = 9;
    } else if (m.topInset > 2)
      m.topInset--;
    else if (m.iconHeight > 0)
      m.iconHeight--;
    else
      return m;  // nothing left to take
    if (float(m.naturalHeight()) <= height || m.naturalHeight() <= 16) return m;
  }
}

pf::Size LWTPaletteHeapSize(int mode, int size) {
  const LWTPaletteMetrics metrics = LWTPaletteGetMetrics();
  return {LWTPaletteTabSize(mode, size).width + metrics.heapBodyWidth,
          metrics.titleBarHeight + metrics.surfaceOriginY + metrics.heapBodyHeight};
}

float LWTPaletteTabStripHeight() {
  const LWTPaletteMetrics m = LWTPaletteGetMetrics();
  return m.surfaceOriginY + m.heapBodyHeight - m.tabStripTopInset - m.tabStripBottomInset;
}

pf::Size LWTPaletteEffectiveTabSize(int mode, int size, float stripHeight, unsigned count) {
  pf::Size tab = LWTPaletteTabSize(mode, size);
  // Seven 58-point tabs need 406 of 354 points, so each becomes floor(354 / 7) = 50. Rounding down
  // keeps them inside the strip.
  if (count > 0 && stripHeight < float(count) * tab.height) tab.height = std::floor(stripHeight / float(count));
  return tab;
}

pf::Rect LWTPaletteTabRect(float stripWidth, float stripHeight, float tabHeight, int index) {
  return {0, stripHeight - float(index + 1) * tabHeight, stripWidth, tabHeight};
}

int LWTPaletteTabHitTest(float stripHeight, float tabHeight, pf::Point point, int count) {
  if (count <= 0) return -1;
  // Slot 0 is at the top while y grows upwards, hence the subtraction: y 300 in a 354 strip with
  // 50-point tabs gives index 1.
  int index = tabHeight > 0 ? int(std::floor((stripHeight - point.y) / tabHeight)) : 0;
  if (index < 0) index = 0;
  if (index > count - 1) index = count - 1;
  return index;
}

pf::Rect LWTPaletteTitleTabRect(const pf::Rect& bar, float stripWidth, float bulgeWidth, int index, int count) {
  const float c = count >= 2 ? bulgeWidth - 1 : 0;
  const float a = bar.width() - (stripWidth - 1) - c;
  if (count <= 1) return {bar.minX(), bar.minY(), a, bar.height()};
  const float step = std::floor(a / float(count));
  // Tabs overlap their right neighbour by one point, and the last takes the rounding remainder: a
  // = 227 for three tabs gives step 75 and widths 76, 76 and 77.
  const float width = index == count - 1 ? a - float(count - 1) * step : step + 1;
  return {bar.minX() + c + float(index) * step, bar.minY(), width, bar.height()};
}

pf::Rect LWTPaletteLimitWindowFrame(const pf::Rect& frame, const pf::Rect& v, float t) {
  pf::Rect r = frame;
  if (r.maxY() > v.maxY()) r.origin.y = v.maxY() - r.height();
  if (v.minY() > r.maxY() - t) r.origin.y = v.minY() + t - r.height();
  if (r.minX() < v.minX()) r.origin.x = v.minX();
  // Tested last, so a frame wider than the screen keeps its right edge visible rather than its
  // left.
  if (r.maxX() > v.maxX()) r.origin.x = v.maxX() - r.width();
  return r;
}

pf::Rect LWTPaletteFudgedVisibleFrame(const std::vector<LWTPaletteScreen>& screens, size_t index) {
  if (index >= screens.size()) return {};
  pf::Rect v = screens[index].visibleFrame;
  if (index == 0) v = pf::Rect(v.minX() + 1, v.minY() + 1, v.width() - 2, v.height() - 1);
  return v;
}

size_t LWTPaletteFindMouseScreen(const std::vector<LWTPaletteScreen>& screens, pf::Point p) {
  for (size_t i = 0; i < screens.size(); ++i) {
    const pf::Rect f = screens[i].frame.insetBy(-0.5f, -0.5f);
    if (p.x >= f.minX() && p.x <= f.maxX() && p.y >= f.minY() && p.y <= f.maxY()) return i;
  }
  // Also the result for an empty list, so 0 need not be a valid index.
  return 0;
}

namespace {

std::string number(float v) {
  char buffer[64];
  // The size limit keeps the cast to long long in range; fractions keep six significant digits.
  if (v == std::floor(v) && std::fabs(v) < 1e9f)
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v));
  else
    std::snprintf(buffer, sizeof buffer, "%g", double(v));
  return buffer;
}

}  // namespace

std::string LWTPaletteStringFromRect(const pf::Rect& r) {
  return "{{" + number(r.minX()) + ", " + number(r.minY()) + "}, {" + number(r.width()) + ", " + number(r.height()) +
         "}}";
}

std::optional<pf::Rect> LWTPaletteRectFromString(const std::string& text) {
  if (text.size() > 200) return std::nullopt;
  float values[4];
  int found = 0;
  const char* p = text.c_str();
  // Braces and commas are only skipped, so "1 2 3 4" also reads, and text after the fourth number
  // is not examined.
  while (*p && found < 4) {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
      char* end = nullptr;
      const double v = std::strtod(p, &end);
      if (end == p) return std::nullopt;
      if (!std::isfinite(v) || std::fabs(v) > 1e7) return std::nullopt;
      values[found++] = float(v);
      p = end;
    } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
      ++p;
    } else {
      return std::nullopt;
    }
  }
  if (found != 4) return std::nullopt;
  return pf::Rect(values[0], values[1], values[2], values[3]);
}

std::string LWTPaletteScreenConfigurationKey(const std::vector<LWTPaletteScreen>& screens) {
  std::string key;
  for (size_t i = 0; i < screens.size(); ++i) {
    if (i) key += ";";
    // Visible frames stay out, so a change in them alone keeps the key.
    key += LWTPaletteStringFromRect(screens[i].frame);
  }
  return key;
}

#pragma once
// The measurements of the palette system and the arithmetic on them: heap metrics, tab measurements and their
// shrinking, the tab strip's slots and hit test, the heap's title tabs, keeping a frame on a screen, screen
// arrangement keys and the rectangle string form of stored layouts. All in points, y growing upwards (screen
// coordinates with the origin at the bottom left of the primary screen).

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Range.h"

struct LWTPaletteMetrics {
  float heapBodyWidth = 235;
  float heapBodyHeight = 358;
  float titleBarHeight = 16;
  float surfaceOriginX = 2;
  float surfaceOriginY = 2;
  float tabStripBottomInset = 6;
  float tabStripTopInset = 0;
};
LWTPaletteMetrics LWTPaletteGetMetrics();

// Tab display modes and sizes, shared by every heap.
enum LWTPaletteTabDisplayMode : int { kTabIconOnly = 0, kTabTextOnly = 1, kTabIconAndText = 2 };
enum LWTPaletteTabDisplaySize : int { kTabSmall = 0, kTabNormal = 1 };

struct LWTPaletteTabMeasurements {
  int leftInset = 0, contentWidth = 0, rightInset = 0, lockIconRightInset = 4, topInset = 0, iconHeight = 0,
      iconTextGap = 0, textHeight = 0, fontSize = 0, bottomInset = 0, lockIconTopInset = 4;
  int naturalHeight() const { return topInset + iconHeight + iconTextGap + textHeight + bottomInset; }
  bool operator==(const LWTPaletteTabMeasurements&) const = default;
};
LWTPaletteTabMeasurements LWTPaletteTabMeasurementsFor(int displayMode, int displaySize);
pf::Size LWTPaletteTabSize(int displayMode, int displaySize);
// The measurements shrunk one point at a time until they fit a tab of the height (or reach 16 points).
LWTPaletteTabMeasurements LWTPaletteShrinkTabMeasurements(LWTPaletteTabMeasurements m, float height);

// Every heap's size for a tab display mode and size: the tab width beside the body, 376 points high.
pf::Size LWTPaletteHeapSize(int displayMode, int displaySize);
// The tab strip's height in a heap.
float LWTPaletteTabStripHeight();
// The tab size for that many tabs in a strip of the height: lower tabs when they do not fit.
pf::Size LWTPaletteEffectiveTabSize(int displayMode, int displaySize, float stripHeight, unsigned count);
// Slot i of a strip (strip coordinates), with tabs of the height.
pf::Rect LWTPaletteTabRect(float stripWidth, float stripHeight, float tabHeight, int index);
// The tab under a point of the strip: clamped to the tabs, -1 for an empty strip.
int LWTPaletteTabHitTest(float stripHeight, float tabHeight, pf::Point point, int count);

// The title tab i of n across a heap's title bar, c the bulge width - 1 (n >= 2), overlapping the tab strip by 1.
pf::Rect LWTPaletteTitleTabRect(const pf::Rect& titleBar, float stripWidth, float bulgeWidth, int index, int count);

// The rectangle moved (never resized) so that its top stays in the visible frame and at least the title bar's
// height of it shows above the bottom.
pf::Rect LWTPaletteLimitWindowFrame(const pf::Rect& frame, const pf::Rect& fudgedVisibleFrame, float titleBarHeight);

// One screen as the palette system sees it; the first of a list is the primary one (with the menu bar).
struct LWTPaletteScreen {
  pf::Rect frame;
  pf::Rect visibleFrame;
};
// The visible frame, on the primary screen moved in by a point at the left, right and bottom.
pf::Rect LWTPaletteFudgedVisibleFrame(const std::vector<LWTPaletteScreen>& screens, size_t index);
// The screen whose frame, grown by half a point, holds the point; the first screen when none does.
size_t LWTPaletteFindMouseScreen(const std::vector<LWTPaletteScreen>& screens, pf::Point point);

// "{{x, y}, {w, h}}"; read back leniently: nothing for a string that is not of that form or has a non-finite part.
std::string LWTPaletteStringFromRect(const pf::Rect& rect);
std::optional<pf::Rect> LWTPaletteRectFromString(const std::string& text);
// The arrangement key: every screen's whole frame in list order, joined by ";".
std::string LWTPaletteScreenConfigurationKey(const std::vector<LWTPaletteScreen>& screens);

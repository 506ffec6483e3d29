#pragma once
// The paragraph formatting that rich text from other applications carries (the platform's paragraph style), and its
// conversion into paragraph overrides: alignment by writing direction, margins from the indents and the frame
// width, tab stops and an exact line height. The RTF reader and the pasteboard fill the record.

#include <cstdint>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWParagraphStyle;

struct LWPlatformParagraphStyle {
  enum Alignment : int32_t { kLeft = 0, kRight = 1, kCenter = 2, kJustified = 3, kNatural = 4 };
  enum TabType : int32_t { kLeftTab = 0, kRightTab = 1, kCenterTab = 2, kDecimalTab = 3 };
  struct Tab {
    float location = 0;
    int32_t type = kLeftTab;
  };

  int32_t alignment = kNatural;
  bool rightToLeft = false;  // the base writing direction
  float headIndent = 0;
  float firstLineHeadIndent = 0;
  // Positive: from the leading edge; zero or negative: from the trailing edge.
  float tailIndent = 0;
  std::vector<Tab> tabStops;
  float minimumLineHeight = 0;
  float maximumLineHeight = 0;
};

// The overrides "paragraphAlignmentOverride", "paragraphMarginsOverride", "paragraphTabsOverride" (only when there
// are tab stops) and "paragraphLineSpacingOverride" for a frame frameWidth wide. An unknown alignment logs "Unknown
// alignment value" and converts as start.
pf::Ref<pf::Dictionary> LWParagraphOverridesFromPlatformParagraphStyle(const LWPlatformParagraphStyle& style,
                                                                       float frameWidth);
// Applies them to a paragraph style; answers whether rendering changed.
bool LWApplyPlatformParagraphStyle(LWParagraphStyle& style, const LWPlatformParagraphStyle& platform, float frameWidth);
// A style named "paragraph style" with a fresh identifier, aligned to the start, with the platform style applied.
pf::Ref<LWParagraphStyle> LWParagraphStyleWithPlatformParagraphStyle(const LWPlatformParagraphStyle& platform,
                                                                     float frameWidth);

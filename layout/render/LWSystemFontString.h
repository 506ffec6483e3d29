#pragma once
// Small texts set and drawn with the program's own line setting and glyph drawing: interface strings in the system
// font (labels, bubbles, line numbers) and, through the same path, any text in a given font. Characters the font
// lacks are drawn in the fallback font the font database picks for them; each change of font starts a new run.
#include <vector>

#include "layout/linesetting/LWLineStrike.h"
#include "platform/foundation/String.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/GraphicsContext.h"

struct LWTextStyle {
  float size = 12;
  bool bold = false;
  pf::RGBAComponents color{0, 0, 0, 1};
  bool rtl = false;
  uint8_t alignment = LWLineAlignStart;
};

// The font behind the system font name, regular or bold; kept for the process. Null when the machine has none.
const pf::FontFile* LWSystemFont(bool bold);
// A font by PostScript name, opened once and kept for the process (strikes point at their fonts); null when
// unknown.
const pf::FontFile* LWSharedFont(const pf::String& postscriptName);

// The text set into lines of the width (0 or less: one line for each paragraph) in the font; paragraphs end at
// U+2029 and LF. Every line is laid out and has its height.
std::vector<pf::Ref<LWLineStrike>> LWSetTextLines(const pf::String& text, const pf::FontFile& font, float width,
                                                  const LWTextStyle& style);

// The system-font forms.
pf::Ref<LWLineStrike> LWSystemFontLine(const pf::String& text, const LWTextStyle& style);
pf::Size LWSizeWithSystemFont(const pf::String& text, const LWTextStyle& style);
float LWHeightInWidth(const pf::String& text, float width, const LWTextStyle& style);
// One line at a point (y up): its left end there, or its right end with extendLeft; the point is the baseline or
// the bottom of the line box.
void LWDrawStringAtPoint(pf::GraphicsContext& context, const pf::String& text, pf::Point point,
                         const LWTextStyle& style, bool extendLeft, bool pointIsBaseline);
// The text set into the rect's width and hung from its top edge; not clipped.
void LWDrawStringInRect(pf::GraphicsContext& context, const pf::String& text, const pf::Rect& rect,
                        const LWTextStyle& style);

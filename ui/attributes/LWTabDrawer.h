#pragma once
// The markers of the paragraph ruler and the tab well, drawn into a y-up context: the margin triangles under the
// ruler line, the first-line indent over it, the list symbol position, and one marker per tab kind standing on the
// ruler line (regular and reverse mirrored for right-to-left paragraphs). A selected marker is drawn dark, a tab
// beyond the end margin faded.

namespace pf {
class GraphicsContext;
}

namespace LWTabDrawer {

void drawMarginAtPosition(pf::GraphicsContext& context, float x, float rulerLine, bool selected);
void drawIndentAtPosition(pf::GraphicsContext& context, float x, float rulerLine, bool selected);
void drawListSymbolPosition(pf::GraphicsContext& context, float x, float rulerLine, bool selected);
// kind: the tab type's value (0 combo-margin, 1 combo-indent, 2 regular, 3 strong, 4 reverse, 5 center,
// 6 decimal); other values draw nothing.
void drawTabAtPosition(pf::GraphicsContext& context, int kind, float x, float rulerLine, bool selected, bool rtl,
                       bool offLimit);

}  // namespace LWTabDrawer

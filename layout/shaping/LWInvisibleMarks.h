#pragma once
// The marks drawn for invisible characters when the view shows them: small figures of filled rectangles in points,
// the same in every font. Each takes the glyph's pen position, its advance, the size and the direction; y grows in
// the direction the context's user space grows upward (the caller's transform), and the rectangles are filled in
// the current fill colour.

namespace pf {
class GraphicsContext;
}

void drawHiddenSpace(pf::GraphicsContext& context, float x, float y, float advance, float size, bool rightToLeft);
void drawHiddenTab(pf::GraphicsContext& context, float x, float y, float advance, float size, bool rightToLeft);
void drawHiddenReturn(pf::GraphicsContext& context, float x, float y, float advance, float size, bool rightToLeft);
void drawHiddenLineBreak(pf::GraphicsContext& context, float x, float y, float advance, float size, bool rightToLeft);
void drawHiddenPageBreak(pf::GraphicsContext& context, float x, float y, float advance, float size, bool rightToLeft);
void drawHiddenPageStyleBreak(pf::GraphicsContext& context, float x, float y, float advance, float size,
                              bool rightToLeft);
void drawHiddenSectionBreak(pf::GraphicsContext& context, float x, float y, float advance, float size,
                            bool rightToLeft);
void drawHiddenColumnBreak(pf::GraphicsContext& context, float x, float y, float advance, float size,
                           bool rightToLeft);
void drawHiddenSoftHyphen(pf::GraphicsContext& context, float x, float y, float advance, float size);

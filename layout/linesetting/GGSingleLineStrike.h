#pragma once
// A complete one-line strike made from a shaped glyph buffer, for text drawn outside the page layout: string and
// note-symbol glyphers, list symbols, strings in the interface. One glyph-run strike per style run, the runs placed
// in visual order on one baseline.

#include "layout/linesetting/LWLineStrike.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

struct GGGlyphBuffer;

// text (may be null): the string the buffer was made from, its units at the glyphs' offsets counted from the
// buffer's first glyph; each run then carries its part of it for text extraction.
pf::Ref<LWLineStrike> GG_BuildSingleLineStrike(const GGGlyphBuffer* glyphs, const pf::String& text = nullptr);

#pragma once
// Checks of the view settings a document file carries before they reach the window and the editors: a stored
// selection is brought inside the text it names, and a stored window frame inside the screen.

#include <QRect>

#include <cstdint>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/String.h"

// The selection kept within a text of textLength characters: a location inside a table or an inline element
// that cannot be checked here becomes a caret at its root offset; the root offset and the length are cut to the
// text.
LWTextLocationRange LWClampedSelectionRange(const LWTextLocationRange& range, uint32_t textLength);

// A window frame in the platform's frame-string form ("x y w h sx sy sw sh": the window's frame and its screen's,
// origins at the bottom left, whole points), read as a top-left frame and fitted inside the available area: no
// larger than it, no smaller than the minimum size, wholly inside. False for a string that is not of that form
// or holds a size that is not positive.
bool LWWindowFrameFromString(const pf::String& string, const QRect& available, QSize minimumSize, QRect* frame);
// The frame in the same form (the screen's frame from its available area).
pf::String LWWindowFrameString(const QRect& frame, const QRect& screen);

#pragma once
// What layout adds to a note stream: the divider drawn above the stream's notes in a column of a width (the space
// above and below the separator, and the separator's rule placed at the start, the end or the middle of the
// column by its coverage), kept in the stream until the width or the stream changes.
#include "layout/strikes/LWContainerStrike.h"
#include "platform/foundation/Object.h"

class LWNoteStream;

pf::Ref<LWDivider> LWNoteStreamGenerateDividerForFrameWidth(LWNoteStream& stream, float frameWidth);

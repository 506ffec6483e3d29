#pragma once
// A text laid out apart from any document, in one frame of a width: the previews of the autotitle, style and
// reference dialogs and the header and footer fields. Each paragraph is set by the document's own line setting
// (styles, shaping, bidi, breaking), the lines are stacked by the single-frame engine, and the result is one strike
// whose top left is the frame's.

#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/strikes/LWStrike.h"
#include "platform/foundation/AttributedString.h"

class LWAutotitleSetup;
class LWGlyphGenerationResolver;
class LWStyleSet;

struct LWFrameTextLayout {
  pf::Ref<LWStrike> strike;  // null for an empty text
  float frameHeight = 0;
};

// variables answers the text's document variables and dates (may be null); pageInfo its page numbers (may be null);
// the setup and style set are those the text's autotitles and styles belong to (either may be null).
LWFrameTextLayout LWLayOutTextInFrame(const pf::AttributedString& text, float width,
                                      LWGlyphGenerationResolver* variables, LWPageInfoProvider* pageInfo,
                                      LWAutotitleSetup* setup, LWStyleSet* styleSet);

// The same text as lines an editable field shows in its own strike box: each line placed for its runs, top to
// bottom, with the images the text wraps around as the frame placed them (flipped frames from the frame's top).
struct LWFrameTextLines {
  std::vector<pf::Ref<LWLayoutLine>> lines;
  LWWrapableInlineList wrappedImages;
  float frameHeight = 0;
};
LWFrameTextLines LWLayOutTextLinesInFrame(const pf::AttributedString& text, float width,
                                          LWGlyphGenerationResolver* variables, LWPageInfoProvider* pageInfo,
                                          LWAutotitleSetup* setup, LWStyleSet* styleSet);

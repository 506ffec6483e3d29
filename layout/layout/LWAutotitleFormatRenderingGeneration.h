#pragma once
// Turns an autotitle format, applied to one autotitle's rendering info, into the text layout sets in the line, and
// predicts how many characters that text takes in the text model (numbers and page numbers become one inline
// string character each, so the model length never changes with their digits).
#include <cstdint>
#include "layout/layout/LWAutotitleRenderingInfo.h"
#include "layout/layout/LWLayoutProtocols.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Range.h"

struct LWAutotitleRenderFlags {
  bool variationsOnly = false;      // the title keeps only its style variations, merged into the surroundings
  bool formatForXRef = false;       // when merging, the title's non-base variation wins
  bool allowInlineStrings = false;  // computed texts become inline string characters
  bool allowLineBreaks = true;      // otherwise line breaks are taken out of the title
  bool formatForIgnored = false;    // numbers and page numbers show "#"
};

// One element of a format (type 1 free text … 8 document variable).
pf::Ref<pf::AttributedString> LWAutotitleElementAttributedString(
    int32_t type, const pf::String& text, int32_t specifier, const pf::Dictionary* elementAttributes,
    const LWAutotitleRenderingInfo* info, const pf::Dictionary* surroundingCharacterAttributes,
    const LWAutotitleSetup* setup, const LWAutotitleRenderFlags& flags, LWPageInfoProvider* pageModel,
    LWTextVariableProvider* variables);
// The inline string character (U+F700) that shows the text.
pf::Ref<pf::AttributedString> LWAutotitleInlineStringElement(const pf::String& text,
                                                             const pf::Dictionary* elementAttributes,
                                                             const pf::Dictionary* surroundingCharacterAttributes);
uint32_t LWAutotitlePredictStringLength(int32_t type, uint32_t textLength, uint32_t titleLength);
uint32_t LWAutotitleFormatPredictedStringLength(const LWAutotitleFormat& format, uint32_t titleLength);
// The characters an autotitle's run takes in the text model: the format's prediction plus 1, at least 4.
uint32_t LWAutotitleCalculateStringModelLength(const pf::AttributedString* title, const LWAutotitleFormat* format);

// The whole format. terminator 0 adds none; titleRange (when given) receives where the title landed, or
// {0xFFFFFFFF, 0}.
pf::Ref<pf::AttributedString> LWAutotitleFormatAttributedString(
    const LWAutotitleFormat& format, const LWAutotitleRenderingInfo* info, const LWAutotitleSetup* setup,
    const pf::Dictionary* surroundingAttributes, const LWAutotitleRenderFlags& flags, LWPageInfoProvider* pageModel,
    LWTextVariableProvider* variables, char16_t terminator, pf::Range* titleRange);

// The format as the format editor shows it: each element other than free text is one U+F701 character holding the
// element under "custom-inline", free text is its text, in the element's character attributes or else the
// character style given; the text ends in U+0003; the format's paragraph attributes (or the paragraph style given)
// and the direction cover it all.
pf::Ref<pf::AttributedString> LWAutotitleFormatToEditorString(const LWAutotitleFormat& format,
                                                              pf::Object* characterStyle, pf::Object* paragraphStyle,
                                                              pf::Object* paragraphDirection);
// The format back from editor text; attributes that are only the surrounding styles (the same objects) are left out.
pf::Ref<LWAutotitleFormat> LWAutotitleFormatFromEditorString(const pf::AttributedString& text,
                                                             pf::Object* characterStyle, pf::Object* paragraphStyle);

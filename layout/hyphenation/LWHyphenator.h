#pragma once
// LWHyphenator: what the line setter asks when a line overflows: where the word(s) at the break may be hyphenated.
// Zone and limit are carried for the line provider, which decides whether to try hyphenation at all.

#include <cstdint>

#include "layout/hyphenation/LWHyphenationResult.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWInlineAccessString;

class LWHyphenator : public pf::Object {
 public:
  virtual float hyphenationZone() const = 0;
  virtual uint16_t hyphenationLimit() const = 0;
  // string is the story's text, or the paragraph's inline access string when the paragraph has inline segments;
  // offsets are model offsets. mustTry: not even one word fitted the line. A new result, or null.
  virtual pf::Ref<LWHyphenationResult> newHyphenationWithLineBreakOffset(uint32_t lineBreakOffset,
                                                                         const pf::String& string,
                                                                         GGGlyphBuffer* paragraphGlyphs,
                                                                         uint32_t paragraphOffset, bool mustTry) = 0;
  virtual pf::Ref<LWHyphenationResult> newHyphenationWithLineBreakOffset(uint32_t lineBreakOffset,
                                                                         LWInlineAccessString* string,
                                                                         GGGlyphBuffer* paragraphGlyphs,
                                                                         uint32_t paragraphOffset, bool mustTry) = 0;
  virtual int32_t minimumWordLength() const = 0;
  virtual int32_t minimumBeforeHyphen() const = 0;
  virtual int32_t minimumAfterHyphen() const = 0;
};

// The word-scan machine that cuts text into words for hyphenation: states 0 start, 1 between words, 2 Hebrew word,
// 3 Greek word, 4 Cyrillic word, 5 word of other letters, 6 end of word; classes are word-break roles.
uint32_t HyphenationWordScanStateStep(uint32_t state, uint32_t wordClass);

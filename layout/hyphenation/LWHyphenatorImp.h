/*
 * Answers hyphenation requests from one dictionary under limits fixed at construction. Both public
 * overloads pass their text to the private template, so the two kinds of string get the same word
 * cutting and filtering. There are no setters: a changed setting needs a new object.
 */
#pragma once
// LWHyphenatorImp: a hyphenator over one dictionary with the minimums, zone and limit of a paragraph style.

#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "layout/hyphenation/LWHyphenator.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWHyphenatorImp final : public LWHyphenator {
 public:
  // Values are stored as given, without clamping; hyphenate deals with minimums below 1.
  LWHyphenatorImp(pf::Ref<LWHyphenationDictionary> dictionary, int32_t minWordLength, int32_t minBeforeHyphen,
                  int32_t minAfterHyphen, int32_t minBeforeHyphenParEnd, int32_t minAfterHyphenParEnd, float zone,
                  uint8_t limit);

  float hyphenationZone() const override { return zone_; }
  uint16_t hyphenationLimit() const override { return limit_; }
  pf::Ref<LWHyphenationResult> newHyphenationWithLineBreakOffset(uint32_t lineBreakOffset, const pf::String& string,
                                                                 GGGlyphBuffer* paragraphGlyphs,
                                                                 uint32_t paragraphOffset, bool mustTry) override;
  pf::Ref<LWHyphenationResult> newHyphenationWithLineBreakOffset(uint32_t lineBreakOffset,
                                                                 LWInlineAccessString* string,
                                                                 GGGlyphBuffer* paragraphGlyphs,
                                                                 uint32_t paragraphOffset, bool mustTry) override;
  int32_t minimumWordLength() const override { return minWordLength_; }
  int32_t minimumBeforeHyphen() const override { return minBeforeHyphen_; }
  int32_t minimumAfterHyphen() const override { return minAfterHyphen_; }
  LWHyphenationDictionary* dictionary() const { return dictionary_.get(); }

 private:
  // Defined in the .cpp and instantiated there for its two adapters. A new Text type needs
  // length(), at() and units(), and its call must be in that file too.
  template <class Text>
  pf::Ref<LWHyphenationResult> hyphenate(uint32_t lineBreakOffset, Text& text, GGGlyphBuffer* paragraphGlyphs,
                                         uint32_t paragraphOffset, bool mustTry);

  // Shared ownership keeps the dictionary alive with the hyphenator; when null, hyphenate returns
  // null. Hyphenators may share a dictionary, and then a lookup through one also ends the life of
  // the points array another obtained.
  pf::Ref<LWHyphenationDictionary> dictionary_;
  int32_t minWordLength_, minBeforeHyphen_, minAfterHyphen_, minBeforeHyphenParEnd_, minAfterHyphenParEnd_;
  float zone_;
  uint8_t limit_;
};

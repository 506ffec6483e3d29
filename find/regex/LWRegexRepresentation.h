#pragma once
// The attributed representation of a pattern tree that the structured pattern field lays out and edits: literal
// text as characters, every other element as one or more element glyphs (U+F701 carrying, under "custom-inline", the
// description of the glyph to draw), the name of a group shown as its name and the content of a range or set marked
// under "LWBackgroundDrawingKey" (1 and 2) for the lines drawn over and under them. Its offsets are those of the
// field's selection; LWRegexEditing maps them to positions (LWRegexStringRepresentationLength agrees with it).

#include <cstdint>

#include "platform/foundation/AttributedString.h"

class LWRegex;

inline constexpr char16_t kLWRegexGlyphCharacter = 0xF701;
extern const pf::String kLWRegexCustomInlineKey;      // "custom-inline"
extern const pf::String kLWRegexBackgroundDrawingKey;  // "LWBackgroundDrawingKey"

// What one element glyph shows.
class LWRegexInlineGlyph final : public pf::Object {
 public:
  enum Type : int32_t {
    kOr, kGroupStart, kGroupEnd, kNamedGroupStart, kNamedGroupEnd, kAnyCharacter, kDigit, kWhitespace, kLetter,
    kAlphanumeric, kRangeStart, kRangeEnd, kSetStart, kSetEnd, kWordBoundary, kNegatedWordBoundary,
    kParagraphBoundary, kNegatedParagraphBoundary, kTextStart, kTextEnd, kBackreference, kFoundExpression,
    kRangeSeparator, kSetSeparator, kSpecialCharacter, kAnything, kCitation, kHyperlink, kAutotitle, kBookmark,
    kReference,
  };
  LWRegexInlineGlyph(int32_t type, uint32_t minRepeats, uint32_t maxRepeats, bool greedy, bool negated,
                     int32_t capturingIndex, uint32_t indexExtra)
      : type_(type), minRepeats_(minRepeats), maxRepeats_(maxRepeats), greedy_(greedy), negated_(negated),
        capturingIndex_(capturingIndex), indexExtra_(indexExtra) {}
  // One glyph character carrying the description.
  static pf::Ref<pf::AttributedString> attributedStringWithRegInlineOfType(int32_t type, uint32_t minRepeats,
                                                                          uint32_t maxRepeats, bool greedy,
                                                                          bool negated, int32_t capturingIndex,
                                                                          uint32_t indexExtra);

  int32_t type() const { return type_; }
  uint32_t minRepeats() const { return minRepeats_; }
  uint32_t maxRepeats() const { return maxRepeats_; }
  bool greedy() const { return greedy_; }
  bool negated() const { return negated_; }
  int32_t capturingIndex() const { return capturingIndex_; }
  uint32_t indexExtra() const { return indexExtra_; }
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;

 private:
  int32_t type_;
  uint32_t minRepeats_, maxRepeats_;
  bool greedy_, negated_;
  int32_t capturingIndex_;
  uint32_t indexExtra_;
};

// The name of the picture an element glyph draws (an image of the application's resources, images/NAME.png): by the
// glyph's type, a special character's by its code; pictures with a direction have a second one for right-to-left
// lines (the mirror of the first). Anything unknown draws the set separator.
const char* LWRegexGlyphPictureName(const LWRegexInlineGlyph& glyph, bool rightToLeft);

// The representation of an element; the caller starts the counter of capturing groups at 0 and sends the root with
// externalGroup true.
pf::Ref<pf::MutableAttributedString> LWRegexTavrenStringRepresentation(const LWRegex& element, bool externalGroup,
                                                                       int32_t* capturingGroupIndex);

#pragma once
// LWInlineAccessString: a read-only string that shows a paragraph's text with chosen ranges replaced by other text,
// character for character, without copying the text. Inline segments (hyperlinks, autotitles, cross-references)
// stand in the text as one object character, but code that reads the paragraph by offset while working on their
// glyphs (hyphenation) must see the segment's own characters. It answers the reading operations of pf::String.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWInlineAccessString final : public pf::Object {
 public:
  explicit LWInlineAccessString(const pf::String& mainString);

  // Replaces the characters of range by those of string: cut to the range's length, padded with 0 units when
  // shorter. Ranges are added in increasing order without overlaps, as glyph generation walks the paragraph.
  void addInlineWithRange(pf::Range range, const pf::String& string);
  void clear();
  bool hasInlines() const { return !ranges_.empty(); }

  // The main string's length: replacements never change it.
  uint32_t length() const { return mainStringLength_; }
  // Raises "NSRangeException" past the end.
  char16_t characterAtIndex(uint32_t index);
  // Copies the units of range into destination; raises "NSRangeException" when range passes the end.
  void getCharacters(char16_t* destination, pf::Range range);
  // Fills the window of characters starting at index.
  void ensureBufferAt(uint32_t index);

  // The whole text as it reads through the replacements.
  pf::String stringValue();
  pf::String description() const override;

 private:
  struct Replacement {
    pf::Range range;
    pf::String string;
    uint32_t length;
  };
  static constexpr uint32_t kBufferUnits = 64;

  pf::String mainString_;
  uint32_t mainStringLength_;
  std::vector<Replacement> ranges_;
  uint32_t bufferOffset_ = 0;
  uint32_t bufferSize_ = 0;
  char16_t buffer_[kBufferUnits] = {};
};

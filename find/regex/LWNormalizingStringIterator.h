#pragma once
// Reads a stretch of UTF-16 text as code points in which, on request, case differences (full case folding) and
// diacritics (combining marks, and the marks of precomposed letters) have disappeared. One unit is one character
// (a surrogate pair counts as one) together with the marks that follow it when marks are stripped; a match may only
// end where a unit ends. Also answers the position tests some pattern elements need.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace pf {
class AttributedString;
}

class LWNormalizingStringIterator final : public pf::Object {
 public:
  // The attributed string, when given, holds the same text; only the bookmark and inline tests read it and it is
  // borrowed for the iterator's life.
  LWNormalizingStringIterator(const pf::String& string, const pf::AttributedString* attributedStringBorrowed,
                              pf::Range range, bool foldCase, bool stripMarks);

  void startIteratingAtOffset(uint32_t offset) {
    characterOffset_ = offset;
    bufferLogicalSize_ = 0;
    positionInBuffer_ = 0;
  }
  // The code units of the whole string.
  const char16_t* units() const { return units_; }
  uint32_t length() const { return length_; }
  // The next normalised code point, or 0 when the range is exhausted.
  uint32_t nextUnilong();
  // Where the units read so far end; *complete tells whether every code point of the last unit was handed out.
  uint32_t finishIterating(bool* complete);
  // The first normalised code point of the unit at offset (0 at the end of the range) and the unit's length.
  uint32_t quickIterationAtOffset(uint32_t offset, uint32_t* charactersConsumed);
  // The raw character at offset (a surrogate pair combined) and its length.
  uint32_t quickCharacterAtOffset(uint32_t offset, uint32_t* charactersConsumed) const;
  // The raw character that ends at offset and its length; 0 at offset 0 (the length is left alone).
  uint32_t quickCharacterBeforeOffset(uint32_t offset, uint32_t* charactersConsumed) const;

  bool offsetIsOnWordBoundary(uint32_t offset) const;
  bool offsetIsOnParagraphBoundary(uint32_t offset) const;
  bool offsetIsOnTextEnd(uint32_t offset) const;
  uint32_t matchBookmarkAtOffset(uint32_t offset) const;
  uint32_t matchVariableLengthInlineOfType(int32_t type, uint32_t offset) const;

  // A character-database string reference (a code point, or a pool index with the high bit set) as a 0-terminated
  // code-point string; a single code point is answered from a scratch buffer valid until the next call.
  const uint32_t* getUnilongStringForStringRef(uint32_t ref);

  bool foldCase() const { return foldCase_; }
  bool stripMarks() const { return stripMarks_; }
  const pf::String& string() const { return string_; }
  pf::Range range() const { return range_; }

 private:
  void loadUnit(uint32_t c);
  // The code point at offset, a surrogate pair combined inside the range; *next is where the next one begins.
  uint32_t readCodePoint(uint32_t offset, uint32_t* next) const {
    uint32_t c = units_[offset];
    if (c >= 0xD800 && c <= 0xDBFF && offset + 1 < rangeEnd_ && units_[offset + 1] >= 0xDC00 &&
        units_[offset + 1] <= 0xDFFF) {
      *next = offset + 2;
      return 0x10000 + ((c - 0xD800) << 10) + (units_[offset + 1] - 0xDC00);
    }
    *next = offset + 1;
    return c;
  }
  // The buffer holding the normalised unit: kept inside the iterator up to a size that only rare characters pass.
  uint32_t* bufferData() { return buffer_.empty() ? inlineBuffer_ : buffer_.data(); }
  void bufferAssign(const uint32_t* codes, uint32_t count);

  pf::String string_;
  const pf::AttributedString* attributedStringBorrowed_;
  const char16_t* units_;
  uint32_t length_;
  pf::Range range_;
  uint32_t rangeEnd_;
  bool foldCase_;
  bool stripMarks_;
  uint32_t characterOffset_ = 0;
  static constexpr uint32_t kInlineBuffer = 24;
  uint32_t inlineBuffer_[kInlineBuffer];
  std::vector<uint32_t> buffer_;  // used instead of the inline buffer when a unit expands past it
  uint32_t bufferLogicalSize_ = 0;
  uint32_t positionInBuffer_ = 0;
  uint32_t tempBuffer_[2] = {0, 0};
};

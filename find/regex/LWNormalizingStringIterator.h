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

  pf::String string_;
  const pf::AttributedString* attributedStringBorrowed_;
  const char16_t* units_;
  uint32_t length_;
  pf::Range range_;
  uint32_t rangeEnd_;
  bool foldCase_;
  bool stripMarks_;
  uint32_t characterOffset_ = 0;
  std::vector<uint32_t> buffer_;
  uint32_t bufferLogicalSize_ = 0;
  uint32_t positionInBuffer_ = 0;
  std::vector<uint32_t> scratch_;
  uint32_t tempBuffer_[2] = {0, 0};
};

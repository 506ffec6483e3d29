#pragma once
// Plain text as it is exported: UTF-16 units, each with a flag saying whether it was written as part of
// right-to-left text, turned into file bytes by encoding number at the end. The flags matter only for the Mac
// right-to-left encodings, whose bytes for neutral characters differ by direction. The opposite road, file bytes
// to a string, is stringWithFileData.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWPlainTextBuffer final : public pf::Object {
 public:
  LWPlainTextBuffer();

  void addUnicode(char16_t unit, bool isRTL) {
    charBuffer_.push_back(unit);
    dirBuffer_.push_back(isRTL ? 1 : 0);
  }
  void addString(const pf::String& string, bool isRTL, pf::Range range);
  void addString(const pf::String& string, bool isRTL) { addString(string, isRTL, pf::Range{0, string.length()}); }

  uint32_t logicalLength() const { return static_cast<uint32_t>(charBuffer_.size()); }
  const std::vector<char16_t>& characters() const { return charBuffer_; }
  const std::vector<uint8_t>& directions() const { return dirBuffer_; }

  // The characters as a string (flags dropped).
  pf::String getString() const;
  // The characters as file bytes: encoding 0 is UTF-16 in the processor's byte order after a byte-order mark; Mac
  // Hebrew and Mac Arabic resolve each paragraph's bidi levels (right-to-left paragraphs where the first
  // character's flag is set) so that neutral characters at right-to-left levels take their right-to-left bytes;
  // every other encoding goes through the byte converters. noMappingBehaviour: 1 drop, 2 "?", 3 "*" or the bullet,
  // 4 a space, others drop.
  pf::Ref<pf::Data> getDataForEncoding(int32_t encoding, int32_t noMappingBehaviour) const;

  // File bytes to a string. A file of more than two bytes starting with a byte-order mark is UTF-16 whatever the
  // encoding asked for (big-endian when the mark says so); in the byte encodings line ends become carriage returns
  // and Mac Hebrew and Arabic text whose numbers are stored in visual order (macNumbersLookVisual) is brought into
  // logical order.
  static pf::String stringWithFileData(const pf::Data& data, int32_t encoding);
  // Whether the right-to-left digits of Mac Hebrew or Arabic bytes are stored in visual order, by the file: a
  // number grouped by thousands reads backwards (its first group of three, a shorter one last), or a Hebrew
  // percent sign stands before its number, more often than the other way round. A file that shows neither, such
  // as every file written in logical order, is taken as it stands.
  static bool macNumbersLookVisual(const uint8_t* bytes, uint32_t length, bool hebrew);

 private:
  std::vector<char16_t> charBuffer_;
  std::vector<uint8_t> dirBuffer_;
};

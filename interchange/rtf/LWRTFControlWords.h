#pragma once
// The control words the RTF reader acts on, as rows {word, kind, value, extra}, looked up by binary search over
// an index sorted once on first use; and the length units the writer and the reader share.

#include <cstdint>

// What a control word does, by kind.
enum LWRTFWordKind : int8_t {
  kRTFDocument = 0,       // rtf, ansicpg, mac, cocoartf, revisions, deflang
  kRTFDestination = 1,    // value: the destination code
  kRTFSpecial = 2,        // value: the UTF-16 unit pushed
  kRTFTable = 3,
  kRTFCharacter = 4,
  kRTFRevision = 5,
  kRTFColor = 6,
  kRTFParagraph = 7,
  kRTFPage = 8,
  kRTFSection = 9,
  kRTFBorder = 10,
  kRTFFacingPages = 11,
  kRTFPicture = 12,
  kRTFNoteNumbering = 13,
};

struct LWRTFControlWord {
  const char* word;
  LWRTFWordKind kind;
  int16_t value;
  int16_t extra;
};

// The row of a word, or null for a word the reader ignores.
const LWRTFControlWord* LWRTFLookupControlWord(const char* word);
// Every row, in the table's own order.
const LWRTFControlWord* LWRTFControlWordRows(uint32_t* count);

// Twips (1/20 point) as RTF writes lengths.
inline float LWTwipsToPoints(int64_t twips) { return static_cast<float>(twips) * 72.0f / 1440.0f; }
inline int64_t LWPointsToTwips(double points) { return static_cast<int64_t>(points * 20.0); }

// Underline words: the line type, stroke type and relative stroke weight (0: unchanged) each one sets.
struct LWRTFUnderlineRow {
  int16_t extra;
  int16_t lineType;
  int16_t strokeType;
  int16_t weight;
};
const LWRTFUnderlineRow* LWRTFUnderlineRowWithExtra(int32_t extra);

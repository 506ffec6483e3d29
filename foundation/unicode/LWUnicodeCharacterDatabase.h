// The character database: every property the text engine asks about a code point (script, bidirectional class,
// line-break class, joining class, word-break role, justification type, case folding, decomposition, uppercase form
// and flags), answered by three array indexings into a table built once at start-up.
//
// Call LWUDB_Initialize before any lookup (further calls do nothing). Until then every lookup answers the default
// record, never faults. After the build the table is read-only, so lookups need no lock.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------------------------
// Value sets
// ---------------------------------------------------------------------------------------------------------------

// Field 0: script.
inline constexpr int32_t LWUDBScriptCommon = 0;
inline constexpr int32_t LWUDBScriptHebrew = 1;
inline constexpr int32_t LWUDBScriptLatin = 2;
inline constexpr int32_t LWUDBScriptGreek = 3;
inline constexpr int32_t LWUDBScriptCyrillic = 4;
inline constexpr int32_t LWUDBScriptArabic = 5;
inline constexpr int32_t LWUDBScriptEastAsian = 6;
inline constexpr int32_t LWUDBScriptSyriac = 7;
inline constexpr int32_t LWUDBScriptThaana = 8;
inline constexpr int32_t LWUDBScriptEthiopic = 9;
inline constexpr int32_t LWUDBScriptGeorgian = 10;

// Field 1: bidirectional class.
inline constexpr int32_t LWUDBDirectionL = 0;             // left-to-right (the default)
inline constexpr int32_t LWUDBDirectionLRE = 1;
inline constexpr int32_t LWUDBDirectionLRO = 2;
inline constexpr int32_t LWUDBDirectionRightToLeft = 3;   // Syriac and Thaana letters, the right-to-left mark
inline constexpr int32_t LWUDBDirectionAL = 4;            // Arabic letters
inline constexpr int32_t LWUDBDirectionRLE = 5;
inline constexpr int32_t LWUDBDirectionRLO = 6;
inline constexpr int32_t LWUDBDirectionPDF = 7;
inline constexpr int32_t LWUDBDirectionEN = 8;            // European number
inline constexpr int32_t LWUDBDirectionES = 9;            // European number separator
inline constexpr int32_t LWUDBDirectionET = 10;           // European number terminator
inline constexpr int32_t LWUDBDirectionAN = 11;           // Arabic number
inline constexpr int32_t LWUDBDirectionCS = 12;           // common number separator
inline constexpr int32_t LWUDBDirectionNSM = 13;          // non-spacing mark
inline constexpr int32_t LWUDBDirectionBN = 14;           // boundary neutral
inline constexpr int32_t LWUDBDirectionUnused15 = 15;     // never stored
inline constexpr int32_t LWUDBDirectionUnused16 = 16;     // never stored
inline constexpr int32_t LWUDBDirectionWS = 17;           // whitespace
inline constexpr int32_t LWUDBDirectionON = 18;           // other neutral
inline constexpr int32_t LWUDBDirectionR = 19;            // Hebrew
inline constexpr int32_t LWUDBDirectionHyphenMinus = 20;  // U+002D
inline constexpr int32_t LWUDBDirectionOpenBracket = 21;  // ( < [ {
inline constexpr int32_t LWUDBDirectionCloseBracket = 22; // ) > ] }

// Field 2: line-break class.
inline constexpr int32_t LWUDBLineBreakOrdinary = 0;
inline constexpr int32_t LWUDBLineBreakSpace = 1;
inline constexpr int32_t LWUDBLineBreakNumeric = 2;
inline constexpr int32_t LWUDBLineBreakOpenPunctuation = 3;
inline constexpr int32_t LWUDBLineBreakClosePunctuation = 4;
inline constexpr int32_t LWUDBLineBreakExclamation = 5;   // exclamation and question marks
inline constexpr int32_t LWUDBLineBreakHyphen = 6;
inline constexpr int32_t LWUDBLineBreakDash = 7;
inline constexpr int32_t LWUDBLineBreakSolidus = 8;
inline constexpr int32_t LWUDBLineBreakIdeograph = 9;
inline constexpr int32_t LWUDBLineBreakKana = 10;         // kana that may start a line
inline constexpr int32_t LWUDBLineBreakNonStarter = 11;
inline constexpr int32_t LWUDBLineBreakInfixSeparator = 12;
inline constexpr int32_t LWUDBLineBreakNoBreak = 13;

// Field 3: Arabic joining class.
inline constexpr int32_t LWUDBJoiningRight = 0;
inline constexpr int32_t LWUDBJoiningLeft = 1;            // never stored
inline constexpr int32_t LWUDBJoiningDual = 2;
inline constexpr int32_t LWUDBJoiningCausing = 3;         // tatweel, zero-width joiner
inline constexpr int32_t LWUDBJoiningNone = 4;            // the default
inline constexpr int32_t LWUDBJoiningTransparent = 5;     // combining marks, soft hyphen

// Field 4: word-break role.
inline constexpr int32_t LWUDBWordBreakControl = 0;
inline constexpr int32_t LWUDBWordBreakKana = 1;
inline constexpr int32_t LWUDBWordBreakDigit = 2;
inline constexpr int32_t LWUDBWordBreakSpace = 3;
inline constexpr int32_t LWUDBWordBreakPunctuation = 4;
inline constexpr int32_t LWUDBWordBreakSoftHyphen = 5;
inline constexpr int32_t LWUDBWordBreakOpenBracket = 6;
inline constexpr int32_t LWUDBWordBreakCloseBracket = 7;
inline constexpr int32_t LWUDBWordBreakHebrewLetter = 8;
inline constexpr int32_t LWUDBWordBreakApostrophe = 9;
inline constexpr int32_t LWUDBWordBreakQuotationMark = 10;
inline constexpr int32_t LWUDBWordBreakOtherQuote = 11;
inline constexpr int32_t LWUDBWordBreakGreekLetter = 12;
inline constexpr int32_t LWUDBWordBreakCyrillicLetter = 13;
inline constexpr int32_t LWUDBWordBreakArabicIndicDigit = 14;
inline constexpr int32_t LWUDBWordBreakLetter = 15;       // the default
inline constexpr int32_t LWUDBWordBreakAmpersand = 16;
inline constexpr int32_t LWUDBWordBreakIdeograph = 17;
inline constexpr int32_t LWUDBWordBreakCombiningMark = 18;
inline constexpr int32_t LWUDBWordBreakPrivateCharacter = 19; // U+F6FA, U+F6FD, U+F6FE, U+F702
inline constexpr int32_t LWUDBWordBreakObjectReplacement = 20;

// Field 5: justification type.
inline constexpr int32_t LWUDBJustificationNone = 0;
inline constexpr int32_t LWUDBJustificationStretchableSpace = 1;
inline constexpr int32_t LWUDBJustificationInterCharacter = 2;
inline constexpr int32_t LWUDBJustificationKashida = 3;
inline constexpr int32_t LWUDBJustificationDashOrEllipsis = 4; // U+2014, U+2026

// Fields 6 to 8 (case folding, decomposition, uppercase): 0 means the character itself, a positive value is one code
// point, and a value with this bit set carries in its low 31 bits an index into the string pool.
inline constexpr uint32_t LWUDBPoolIndexFlag = 0x80000000u;

// Field 9: flags.
inline constexpr int32_t LWUDBFlagParagraphBreak = 1 << 0;
inline constexpr int32_t LWUDBFlagSmartPasteSpaceAfter = 1 << 1;
inline constexpr int32_t LWUDBFlagSmartPasteSpaceBefore = 1 << 2;
inline constexpr int32_t LWUDBFlagSqueezeAtLineEnd = 1 << 3;
inline constexpr int32_t LWUDBFlagOpenQuoteAfter = 1 << 4;
inline constexpr int32_t LWUDBFlagDigit = 1 << 5;
inline constexpr int32_t LWUDBFlagWhitespace = 1 << 6;
inline constexpr int32_t LWUDBFlagLetter = 1 << 7;

// ---------------------------------------------------------------------------------------------------------------
// Records and tables
// ---------------------------------------------------------------------------------------------------------------

// One record, shared by every code point with equal properties.
struct LWUDBCharacterRecord {
  int32_t script;
  int32_t direction;
  int32_t lineBreakClass;
  int32_t joiningClass;
  int32_t wordBreakRole;
  int32_t justificationType;
  int32_t caseFolding;
  int32_t decomposition;
  int32_t uppercase;
  int32_t flags;
};

// The record of every code point without an entry.
extern const LWUDBCharacterRecord LWUDBDefaultRecord;

// Generated tables: ranges of code points {first, end (exclusive), record index} in code point order, the records,
// and the string pool (runs of code points, each ended by 0).
extern const uint32_t LWUDBRangeTable[][3];
extern const uint32_t LWUDBRangeCount;
extern const LWUDBCharacterRecord LWUDBRecordTable[];
extern const uint32_t LWUDBRecordCount;
extern const uint32_t LWUDBStringPool[];
extern const uint32_t LWUDBStringPoolCount;

// Canonical combining classes other than 0, {code point, class} in code point order; canonical compositions of
// pairs, {first, second, composite} in pair order (the full composition exclusions left out).
extern const uint32_t LWUDBCombiningClassTable[][2];
extern const uint32_t LWUDBCombiningClassCount;
extern const uint32_t LWUDBCompositionTable[][3];
extern const uint32_t LWUDBCompositionCount;

// The lookup table: first level indexed by bits 16-23, second level by bits 8-15, leaves of record pointers by
// bits 0-7. Never holds an empty pointer.
using LWUDBLeaf = const LWUDBCharacterRecord*;
extern LWUDBLeaf** LWUDB_FirstLevel[256];

// ---------------------------------------------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------------------------------------------

// Builds the lookup table from the generated tables; only the first call builds. The library calls it when the
// program is loaded, so callers need not.
void LWUDB_Initialize();
// Points the entry of one code point at a record, allocating zeroed arrays on the way.
void LWUDB_AddCharacter(uint32_t character, const LWUDBCharacterRecord* record);
// Points every empty slot at the shared all-default arrays and every empty leaf entry at the default record.
void LWUDB_FillBlanks();
// Allocates zeroed memory for the table and adds its size to the byte count.
void* LWUDB_Malloc(size_t size);
// Bytes allocated for the lookup table so far.
size_t LWUDB_AllocatedByteCount();

// ---------------------------------------------------------------------------------------------------------------
// Lookups: three dependent loads and one field read. Only bits 0-23 of the code point are used.
// ---------------------------------------------------------------------------------------------------------------

inline const LWUDBCharacterRecord* LWUDBGetCharacterRecord(uint32_t c)
{
  return LWUDB_FirstLevel[(c >> 16) & 0xFF][(c >> 8) & 0xFF][c & 0xFF];
}

inline int32_t LWUDBGetCharacterScript(uint32_t c) { return LWUDBGetCharacterRecord(c)->script; }
inline int32_t LWUDBGetCharacaterDirection(uint32_t c) { return LWUDBGetCharacterRecord(c)->direction; }
inline int32_t LWUDBGetCharacterLineBreakClass(uint32_t c) { return LWUDBGetCharacterRecord(c)->lineBreakClass; }
inline int32_t LWUDBGetArabicJoiningClass(uint32_t c) { return LWUDBGetCharacterRecord(c)->joiningClass; }
inline int32_t LWUDBGetCharacterWordBreakRole(uint32_t c) { return LWUDBGetCharacterRecord(c)->wordBreakRole; }
// The role a character plays inside words: the word-break role, except that the Hebrew geresh and gershayim join a
// Hebrew word like the apostrophe and the quotation mark that stand in for them ("צה״ל" is one word).
inline int32_t LWUDBGetCharacterWordRole(uint32_t c) {
  if (c == 0x05F3) return LWUDBWordBreakApostrophe;
  if (c == 0x05F4) return LWUDBWordBreakQuotationMark;
  return LWUDBGetCharacterWordBreakRole(c);
}
inline int32_t LWUDBGetJustificationType(uint32_t c) { return LWUDBGetCharacterRecord(c)->justificationType; }

// 0 (itself), a code point, or LWUDBPoolIndexFlag | pool index.
inline uint32_t LWUDBGetCaseFolding(uint32_t c) { return static_cast<uint32_t>(LWUDBGetCharacterRecord(c)->caseFolding); }
inline uint32_t LWUDBGetCanonicalDecomposition(uint32_t c)
{
  return static_cast<uint32_t>(LWUDBGetCharacterRecord(c)->decomposition);
}
inline uint32_t LWUDBGetUppercase(uint32_t c) { return static_cast<uint32_t>(LWUDBGetCharacterRecord(c)->uppercase); }

inline bool LWUDBIsPoolIndex(uint32_t value) { return (value & LWUDBPoolIndexFlag) != 0; }

inline bool LWUDBCharacterHasFlag(uint32_t c, int32_t flag) { return (LWUDBGetCharacterRecord(c)->flags & flag) != 0; }
inline bool LWUDBCharacterIsParagraphBreak(uint32_t c) { return LWUDBCharacterHasFlag(c, LWUDBFlagParagraphBreak); }
inline bool LWUDBSmartPasteShouldAddSpaceAfterCharacter(uint32_t c)
{
  return LWUDBCharacterHasFlag(c, LWUDBFlagSmartPasteSpaceAfter);
}
inline bool LWUDBSmartPasteShouldAddSpaceBeforeCharacter(uint32_t c)
{
  return LWUDBCharacterHasFlag(c, LWUDBFlagSmartPasteSpaceBefore);
}
inline bool LWUDBCanSqueezeAtLineEnd(uint32_t c) { return LWUDBCharacterHasFlag(c, LWUDBFlagSqueezeAtLineEnd); }
inline bool LWUDBShouldOpenQuoteAfter(uint32_t c) { return LWUDBCharacterHasFlag(c, LWUDBFlagOpenQuoteAfter); }
inline bool LWUDBIsDigit(uint32_t c) { return LWUDBCharacterHasFlag(c, LWUDBFlagDigit); }
inline bool LWUDBIsWhitespace(uint32_t c) { return LWUDBCharacterHasFlag(c, LWUDBFlagWhitespace); }
inline bool LWUDBIsLetter(uint32_t c) { return LWUDBCharacterHasFlag(c, LWUDBFlagLetter); }
inline bool LWUDBIsAlphanumeric(uint32_t c) { return LWUDBCharacterHasFlag(c, LWUDBFlagLetter | LWUDBFlagDigit); }
inline bool LWUDB_ISNonSpacingMark(uint32_t c) { return LWUDBGetArabicJoiningClass(c) == LWUDBJoiningTransparent; }

// The canonical combining class of a character (0 for starters), found by binary search: ask it of marks.
uint32_t LWUDBGetCombiningClass(uint32_t c);
// The primary composite of a starter and the character after it, or 0 when the pair does not compose.
uint32_t LWUDBGetComposition(uint32_t first, uint32_t second);

// The pool string (code points ended by 0) at a pool index; the flag bit may be left on. An index outside the pool
// answers an empty string.
const uint32_t* LWUDBCharacterPoolGetStringAtOffset(uint32_t poolIndex);

// Section breaks: U+0003, U+F501, U+F502. Page-style breaks: U+0003, U+F501.
inline bool LWUDB_IsSectionBreak(uint32_t c) { return c == 0x0003 || c == 0xF501 || c == 0xF502; }
inline bool LWUDB_IsPageStyleBreak(uint32_t c) { return c == 0x0003 || c == 0xF501; }

// The script of a character in running text: a character with a script sets the carried script and answers it; a
// transparent character (a combining mark) answers the carried script; any other answers 0. A null carried script
// is treated as 0.
inline int32_t LWUDBResolveCharacterScript(uint32_t c, int32_t* carriedScript)
{
  const LWUDBCharacterRecord* record = LWUDBGetCharacterRecord(c);
  if (record->script != LWUDBScriptCommon) {
    if (carriedScript)
      *carriedScript = record->script;
    return record->script;
  }
  if (record->joiningClass == LWUDBJoiningTransparent)
    return carriedScript ? *carriedScript : LWUDBScriptCommon;
  return LWUDBScriptCommon;
}

// What word and character statistics need of one character: whether it is transparent, whether it ends a paragraph,
// and whether it separates digits inside a number (bidi class CS or ES). Answers the word-break role. Null outputs
// are skipped.
inline int32_t LWUDBGetStuffForStats(uint32_t c, bool* isTransparent, bool* isParagraphBreak, bool* isNumberSeparator)
{
  const LWUDBCharacterRecord* record = LWUDBGetCharacterRecord(c);
  if (isTransparent)
    *isTransparent = record->joiningClass == LWUDBJoiningTransparent;
  if (isParagraphBreak)
    *isParagraphBreak = (record->flags & LWUDBFlagParagraphBreak) != 0;
  if (isNumberSeparator)
    *isNumberSeparator = record->direction == LWUDBDirectionCS || record->direction == LWUDBDirectionES;
  return record->wordBreakRole;
}

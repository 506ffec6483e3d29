// The character database: the documented examples, the shape of the lookup table, and a sweep over every assigned
// code point against the Unicode Character Database files and ICU.

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

namespace {

// The sweep reads the reference data files from this directory and stops with a message when
// UnicodeData.txt is not there.
const char* const kUCD = "/usr/share/unicode";

// Fixture whose suite-wide setup builds the lookup table once, before the first test runs. The
// tests read through that table, so a new test of the database belongs on this fixture and not in
// a plain TEST.
class CharacterDatabase : public testing::Test {
 protected:
  static void SetUpTestSuite() { LWUDB_Initialize(); }
};

// Copies a pool string up to its terminating zero, which is not part of the result. A mapping can
// therefore not contain U+0000. The value may be passed just as a lookup returned it, with the
// pool flag still set.
std::vector<uint32_t> poolString(uint32_t value) {
  std::vector<uint32_t> units;
  for (const uint32_t* p = LWUDBCharacterPoolGetStringAtOffset(value); *p; ++p) units.push_back(*p);
  return units;
}

// A mapping field as the code points it stands for (the character itself for 0).
std::vector<uint32_t> mappingOf(uint32_t c, uint32_t value) {
  // A field has three forms: 0 for no mapping, a flagged index into the string pool for several
  // code points, or the single code point itself. The lookup for U+0041 in the uppercase field
  // gives 0 and so becomes {0x41}, which lets the sweep compare plain lists.
  if (value == 0) return {c};
  if (LWUDBIsPoolIndex(value)) return poolString(value);
  return {value};
}

// Compares by content and not by address, so a character may have a record of its own as long as
// the values match the default. A field added to the record has to be added here too, or a
// difference in it goes unnoticed.
bool sameRecord(const LWUDBCharacterRecord* a, const LWUDBCharacterRecord* b) {
  return a->script == b->script && a->direction == b->direction && a->lineBreakClass == b->lineBreakClass &&
         a->joiningClass == b->joiningClass && a->wordBreakRole == b->wordBreakRole &&
         a->justificationType == b->justificationType && a->caseFolding == b->caseFolding &&
         a->decomposition == b->decomposition && a->uppercase == b->uppercase && a->flags == b->flags;
}

TEST_F(CharacterDatabase, DocumentedExamples) {
  EXPECT_EQ(LWUDBGetCaseFolding(0x41), 0x61u);
  // This has to be fatal: the next line treats the value as a pool index, which would make no
  // sense for a single code point.
  ASSERT_TRUE(LWUDBIsPoolIndex(LWUDBGetCaseFolding(0xDF)));
  EXPECT_EQ(poolString(LWUDBGetCaseFolding(0xDF)), (std::vector<uint32_t>{'s', 's'}));
  // Capital sharp s folds to sharp s, whose folding is ss: a folded all-capital word keeps its length.
  EXPECT_EQ(LWUDBGetCaseFolding(0x1E9E), 0xDFu);

  EXPECT_EQ(LWUDBGetCanonicalDecomposition(0x212B), 0xC5u);
  ASSERT_TRUE(LWUDBIsPoolIndex(LWUDBGetCanonicalDecomposition(0xC0)));
  EXPECT_EQ(poolString(LWUDBGetCanonicalDecomposition(0xC0)), (std::vector<uint32_t>{'A', 0x300}));
  // Compatibility mappings come through the same lookup as canonical ones, with no mark to tell
  // them apart: the no-break space gives a space, and the ligature U+FB00 gives two letters f.
  EXPECT_EQ(LWUDBGetCanonicalDecomposition(0xA0), 0x20u);
  EXPECT_EQ(poolString(LWUDBGetCanonicalDecomposition(0xFB00)), (std::vector<uint32_t>{'f', 'f'}));

  EXPECT_EQ(LWUDBGetUppercase(0x61), 0x41u);
  // Zero means that the character is its own uppercase, not that the lookup failed.
  EXPECT_EQ(LWUDBGetUppercase(0x41), 0u);
  EXPECT_EQ(poolString(LWUDBGetUppercase(0xDF)), (std::vector<uint32_t>{'S', 'S'}));

  EXPECT_EQ(LWUDBGetCharacterScript(0x5D0), LWUDBScriptHebrew);
  EXPECT_EQ(LWUDBGetCharacaterDirection(0x5D0), LWUDBDirectionR);
  EXPECT_EQ(LWUDBGetCharacterScript(0x627), LWUDBScriptArabic);
  EXPECT_EQ(LWUDBGetCharacaterDirection(0x627), LWUDBDirectionAL);
  EXPECT_EQ(LWUDBGetArabicJoiningClass(0x627), LWUDBJoiningRight);
  EXPECT_EQ(LWUDBGetArabicJoiningClass(0x628), LWUDBJoiningDual);
  EXPECT_EQ(LWUDBGetCharacaterDirection(0x660), LWUDBDirectionAN);

  // A private-use character, an emoji, the last code point and an unassigned one, none of which
  // has properties of its own here.
  for (uint32_t c : {0xE000u, 0x1F600u, 0x10FFFFu, 0x50000u})
    EXPECT_TRUE(sameRecord(LWUDBGetCharacterRecord(c), &LWUDBDefaultRecord)) << std::hex << c;

  // The calls below depend on their order, because carried passes the last real script from one to
  // the next. Hebrew is stored by the first call, taken over by the combining mark U+0300, and
  // left in place by the space, which itself resolves to Common. With no place to carry a script,
  // the mark resolves to Common.
  int32_t carried = 0;
  EXPECT_EQ(LWUDBResolveCharacterScript(0x5D0, &carried), LWUDBScriptHebrew);
  EXPECT_EQ(LWUDBResolveCharacterScript(0x300, &carried), LWUDBScriptHebrew);
  EXPECT_EQ(LWUDBResolveCharacterScript(' ', &carried), LWUDBScriptCommon);
  EXPECT_EQ(carried, LWUDBScriptHebrew);
  EXPECT_EQ(LWUDBResolveCharacterScript(0x300, nullptr), LWUDBScriptCommon);

  // The whole ASCII range is checked against a rule written out here, so a wrong flag on
  // punctuation shows up as well as one on letters and digits.
  for (uint32_t c = 0; c < 128; ++c) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    EXPECT_EQ(LWUDBIsAlphanumeric(c), alnum) << c;
  }
}

TEST_F(CharacterDatabase, ValueSetsOfTheSystemCharacters) {
  struct Case {
    // The columns are independent of each other, so none can be derived from another. U+0003 ends
    // a paragraph without being whitespace, U+000D is both and U+000A neither, while the tab is a
    // space for line breaking but a control for word breaking.
    uint32_t c;
    int32_t direction, lineBreak, wordBreak, justification;
    bool paragraphBreak, whitespace;
  };
  const Case cases[] = {
      {0x0003, LWUDBDirectionON, LWUDBLineBreakOrdinary, LWUDBWordBreakControl, LWUDBJustificationStretchableSpace, true, false},
      {0x000A, LWUDBDirectionON, LWUDBLineBreakOrdinary, LWUDBWordBreakControl, LWUDBJustificationNone, false, false},
      {0x000D, LWUDBDirectionON, LWUDBLineBreakOrdinary, LWUDBWordBreakControl, LWUDBJustificationStretchableSpace, true, true},
      {0x0009, LWUDBDirectionON, LWUDBLineBreakSpace, LWUDBWordBreakControl, LWUDBJustificationNone, false, true},
      {0x0020, LWUDBDirectionWS, LWUDBLineBreakSpace, LWUDBWordBreakSpace, LWUDBJustificationStretchableSpace, false, true},
      {0x00A0, LWUDBDirectionWS, LWUDBLineBreakNoBreak, LWUDBWordBreakSpace, LWUDBJustificationStretchableSpace, false, true},
      {0x002D, LWUDBDirectionHyphenMinus, LWUDBLineBreakHyphen, LWUDBWordBreakPunctuation, LWUDBJustificationNone, false, false},
      {0x0028, LWUDBDirectionOpenBracket, LWUDBLineBreakOpenPunctuation, LWUDBWordBreakOpenBracket, LWUDBJustificationNone, false, false},
      {0x007D, LWUDBDirectionCloseBracket, LWUDBLineBreakClosePunctuation, LWUDBWordBreakCloseBracket, LWUDBJustificationNone, false, false},
      {0x0027, LWUDBDirectionON, LWUDBLineBreakOrdinary, LWUDBWordBreakApostrophe, LWUDBJustificationNone, false, false},
      {0x0026, LWUDBDirectionON, LWUDBLineBreakOrdinary, LWUDBWordBreakAmpersand, LWUDBJustificationNone, false, false},
      {0x00BD, LWUDBDirectionEN, LWUDBLineBreakNumeric, LWUDBWordBreakDigit, LWUDBJustificationNone, false, false},
      {0x00D7, LWUDBDirectionES, LWUDBLineBreakOrdinary, LWUDBWordBreakPunctuation, LWUDBJustificationNone, false, false},
      {0x200F, LWUDBDirectionRightToLeft, LWUDBLineBreakOrdinary, LWUDBWordBreakControl, LWUDBJustificationNone, false, false},
      {0x2014, LWUDBDirectionON, LWUDBLineBreakDash, LWUDBWordBreakPunctuation, LWUDBJustificationDashOrEllipsis, false, false},
      {0x2026, LWUDBDirectionON, LWUDBLineBreakInfixSeparator, LWUDBWordBreakPunctuation, LWUDBJustificationDashOrEllipsis, false, false},
      {0x0640, LWUDBDirectionAL, LWUDBLineBreakOrdinary, LWUDBWordBreakLetter, LWUDBJustificationKashida, false, false},
      {0x06F5, LWUDBDirectionEN, LWUDBLineBreakNumeric, LWUDBWordBreakArabicIndicDigit, LWUDBJustificationKashida, false, false},
      {0x3042, LWUDBDirectionL, LWUDBLineBreakKana, LWUDBWordBreakKana, LWUDBJustificationInterCharacter, false, false},
      {0x3041, LWUDBDirectionL, LWUDBLineBreakNonStarter, LWUDBWordBreakKana, LWUDBJustificationInterCharacter, false, false},
      {0x4E00, LWUDBDirectionL, LWUDBLineBreakIdeograph, LWUDBWordBreakIdeograph, LWUDBJustificationInterCharacter, false, false},
      {0xF500, LWUDBDirectionON, LWUDBLineBreakSpace, LWUDBWordBreakSpace, LWUDBJustificationStretchableSpace, false, true},
      {0xF501, LWUDBDirectionON, LWUDBLineBreakOrdinary, LWUDBWordBreakControl, LWUDBJustificationStretchableSpace, true, true},
      {0xF6FD, LWUDBDirectionON, LWUDBLineBreakOrdinary, LWUDBWordBreakPrivateCharacter, LWUDBJustificationNone, false, false},
      {0xFFFC, LWUDBDirectionON, LWUDBLineBreakOrdinary, LWUDBWordBreakObjectReplacement, LWUDBJustificationNone, false, false},
  };
  for (const Case& k : cases) {
    // Names the code point in the message of any of the six checks below, which would otherwise
    // show just two numbers.
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << k.c);
    EXPECT_EQ(LWUDBGetCharacaterDirection(k.c), k.direction);
    EXPECT_EQ(LWUDBGetCharacterLineBreakClass(k.c), k.lineBreak);
    EXPECT_EQ(LWUDBGetCharacterWordBreakRole(k.c), k.wordBreak);
    EXPECT_EQ(LWUDBGetJustificationType(k.c), k.justification);
    EXPECT_EQ(LWUDBCharacterIsParagraphBreak(k.c), k.paragraphBreak);
    EXPECT_EQ(LWUDBIsWhitespace(k.c), k.whitespace);
  }

  // Smart paste: no space goes after an opening bracket or before a closing one and a full stop.
  EXPECT_FALSE(LWUDBSmartPasteShouldAddSpaceAfterCharacter('('));
  // Each side is asked separately: an opening bracket takes a space before it but none after, and
  // a closing bracket the other way round.
  EXPECT_TRUE(LWUDBSmartPasteShouldAddSpaceBeforeCharacter('('));
  EXPECT_FALSE(LWUDBSmartPasteShouldAddSpaceBeforeCharacter(')'));
  EXPECT_TRUE(LWUDBSmartPasteShouldAddSpaceAfterCharacter(')'));
  EXPECT_FALSE(LWUDBSmartPasteShouldAddSpaceBeforeCharacter('.'));
  // A quote opens after a space or an opening bracket; after a letter it does not.
  EXPECT_TRUE(LWUDBShouldOpenQuoteAfter(' '));
  EXPECT_TRUE(LWUDBShouldOpenQuoteAfter('('));
  EXPECT_FALSE(LWUDBShouldOpenQuoteAfter('a'));
  EXPECT_TRUE(LWUDBCanSqueezeAtLineEnd(' '));
  EXPECT_TRUE(LWUDBIsDigit(0x0663));
  EXPECT_TRUE(LWUDB_ISNonSpacingMark(0x05B4));
  // The soft hyphen counts as non-spacing here although it is no combining mark, while the
  // left-to-right mark, also a format character, does not.
  EXPECT_TRUE(LWUDB_ISNonSpacingMark(0x00AD));
  EXPECT_FALSE(LWUDB_ISNonSpacingMark(0x200E));

  // Section break and page style break are separate: U+F502 is the first only, and U+F501 is the
  // second.
  EXPECT_TRUE(LWUDB_IsSectionBreak(0xF502));
  EXPECT_FALSE(LWUDB_IsPageStyleBreak(0xF502));
  EXPECT_TRUE(LWUDB_IsPageStyleBreak(0xF501));

  // The three flags are reused across the calls, so the later checks also show that a flag is
  // cleared when it does not apply: separator is true after the comma and false again after
  // U+0301. Null may be passed for a result that is not wanted.
  bool transparent = false, paragraph = false, separator = false;
  EXPECT_EQ(LWUDBGetStuffForStats(',', &transparent, &paragraph, &separator), LWUDBWordBreakPunctuation);
  EXPECT_TRUE(separator);
  EXPECT_EQ(LWUDBGetStuffForStats(0x0301, &transparent, &paragraph, &separator), LWUDBWordBreakCombiningMark);
  EXPECT_TRUE(transparent);
  EXPECT_FALSE(separator);
  EXPECT_EQ(LWUDBGetStuffForStats(0x0D, nullptr, &paragraph, nullptr), LWUDBWordBreakControl);
  EXPECT_TRUE(paragraph);
}

// Finds the record a code point should have from the generated range table.
const LWUDBCharacterRecord* expectedRecord(uint32_t c) {
  // Rows hold a first code point, an exclusive end and a record index, in ascending order.
  // Searching the rows directly gives an answer that does not depend on the three-level table it
  // is compared with.
  const auto* table = LWUDBRangeTable;
  const auto* end = table + LWUDBRangeCount;
  // Finds the first row that starts after c, so the row before it is the only one that can hold c.
  // If that is already the first row, c lies before the whole table.
  const auto* row = std::upper_bound(table, end, c, [](uint32_t v, const uint32_t(&r)[3]) { return v < r[0]; });
  if (row == table) return &LWUDBDefaultRecord;
  --row;
  // The candidate may end before c, since rows can leave gaps; code points in a gap have the
  // default record.
  return c < (*row)[1] ? &LWUDBRecordTable[(*row)[2]] : &LWUDBDefaultRecord;
}

// The line-break classes of the line-break machine, range by range; every other code point is class 0.
struct LineBreakRow {
  uint32_t first, last;
  int32_t lineBreakClass;
};
// Rows are grouped by class and not sorted by code point, which is fine because the test spreads
// them over an array. Classes 10 and 11 interleave in the kana: U+3040 and U+3042 are 10 while
// U+3041 and U+3043 are 11, so a row widened by one character collides with its neighbour.
const LineBreakRow kLineBreakRows[] = {
    {0x0009, 0x0009, 1}, {0x0020, 0x0020, 1}, {0x2002, 0x2003, 1}, {0x2009, 0x200B, 1}, {0x3000, 0x3000, 1},
    {0xF500, 0xF500, 1},
    {0x0030, 0x0039, 2}, {0x00BC, 0x00BE, 2}, {0x0660, 0x066C, 2}, {0x06F0, 0x06F9, 2},
    {0x0028, 0x0028, 3}, {0x003C, 0x003C, 3}, {0x005B, 0x005B, 3}, {0x007B, 0x007B, 3}, {0x2985, 0x2985, 3},
    {0x2997, 0x2997, 3}, {0x3008, 0x3008, 3}, {0x300A, 0x300A, 3}, {0x300C, 0x300C, 3}, {0x300E, 0x300E, 3},
    {0x3010, 0x3010, 3}, {0x3014, 0x3014, 3}, {0x3016, 0x3016, 3}, {0x3018, 0x3018, 3}, {0x301A, 0x301A, 3},
    {0xFE35, 0xFE35, 3}, {0xFE37, 0xFE37, 3}, {0xFE39, 0xFE39, 3}, {0xFE3B, 0xFE3B, 3}, {0xFE3D, 0xFE3D, 3},
    {0xFE3F, 0xFE3F, 3}, {0xFE41, 0xFE41, 3}, {0xFE43, 0xFE43, 3}, {0xFF08, 0xFF08, 3}, {0xFF3B, 0xFF3B, 3},
    {0xFF5B, 0xFF5B, 3}, {0xFF5F, 0xFF5F, 3}, {0xFF62, 0xFF62, 3},
    {0x0029, 0x0029, 4}, {0x003E, 0x003E, 4}, {0x005D, 0x005D, 4}, {0x007D, 0x007D, 4}, {0x2986, 0x2986, 4},
    {0x2998, 0x2998, 4}, {0x3009, 0x3009, 4}, {0x300B, 0x300B, 4}, {0x300D, 0x300D, 4}, {0x300F, 0x300F, 4},
    {0x3011, 0x3011, 4}, {0x3015, 0x3015, 4}, {0x3017, 0x3017, 4}, {0x3019, 0x3019, 4}, {0x301B, 0x301B, 4},
    {0xFE36, 0xFE36, 4}, {0xFE38, 0xFE38, 4}, {0xFE3A, 0xFE3A, 4}, {0xFE3C, 0xFE3C, 4}, {0xFE3E, 0xFE3E, 4},
    {0xFE40, 0xFE40, 4}, {0xFE42, 0xFE42, 4}, {0xFE44, 0xFE44, 4}, {0xFF09, 0xFF09, 4}, {0xFF3D, 0xFF3D, 4},
    {0xFF5D, 0xFF5D, 4}, {0xFF60, 0xFF60, 4}, {0xFF63, 0xFF63, 4},
    {0x0021, 0x0021, 5}, {0x003F, 0x003F, 5}, {0x2047, 0x2049, 5}, {0xFF01, 0xFF01, 5}, {0xFF1F, 0xFF1F, 5},
    {0x002D, 0x002D, 6}, {0xFF0D, 0xFF0D, 6},
    {0x2012, 0x2015, 7}, {0xFE31, 0xFE32, 7},
    {0x002F, 0x002F, 8}, {0xFF0F, 0xFF0F, 8}, {0xFF3C, 0xFF3C, 8},
    {0x3400, 0x9FFF, 9}, {0xF900, 0xFAFF, 9},
    {0x3040, 0x3040, 10}, {0x3042, 0x3042, 10}, {0x3044, 0x3044, 10}, {0x3046, 0x3046, 10}, {0x3048, 0x3048, 10},
    {0x304A, 0x3062, 10}, {0x3064, 0x3082, 10}, {0x3084, 0x3084, 10}, {0x3086, 0x3086, 10}, {0x3088, 0x308D, 10},
    {0x308F, 0x3094, 10}, {0x3097, 0x3098, 10}, {0x309F, 0x309F, 10}, {0x30A2, 0x30A2, 10}, {0x30A4, 0x30A4, 10},
    {0x30A6, 0x30A6, 10}, {0x30A8, 0x30A8, 10}, {0x30AA, 0x30C2, 10}, {0x30C4, 0x30E2, 10}, {0x30E4, 0x30E4, 10},
    {0x30E6, 0x30E6, 10}, {0x30E8, 0x30ED, 10}, {0x30EF, 0x30F4, 10}, {0x30F7, 0x30FA, 10}, {0x30FF, 0x30FF, 10},
    {0x203C, 0x203C, 11}, {0x301C, 0x301C, 11}, {0x3033, 0x3035, 11}, {0x303B, 0x303C, 11}, {0x3041, 0x3041, 11},
    {0x3043, 0x3043, 11}, {0x3045, 0x3045, 11}, {0x3047, 0x3047, 11}, {0x3049, 0x3049, 11}, {0x3063, 0x3063, 11},
    {0x3083, 0x3083, 11}, {0x3085, 0x3085, 11}, {0x3087, 0x3087, 11}, {0x308E, 0x308E, 11}, {0x3095, 0x3096, 11},
    {0x3099, 0x309E, 11}, {0x30A0, 0x30A1, 11}, {0x30A3, 0x30A3, 11}, {0x30A5, 0x30A5, 11}, {0x30A7, 0x30A7, 11},
    {0x30A9, 0x30A9, 11}, {0x30C3, 0x30C3, 11}, {0x30E3, 0x30E3, 11}, {0x30E5, 0x30E5, 11}, {0x30E7, 0x30E7, 11},
    {0x30EE, 0x30EE, 11}, {0x30F5, 0x30F6, 11}, {0x30FB, 0x30FE, 11}, {0xFE54, 0xFE55, 11}, {0xFF67, 0xFF70, 11},
    {0xFF9E, 0xFF9F, 11},
    {0x002C, 0x002C, 12}, {0x002E, 0x002E, 12}, {0x003A, 0x003B, 12}, {0x00B5, 0x00B5, 12}, {0x00BA, 0x00BA, 12},
    {0x2026, 0x2026, 12}, {0x22EF, 0x22EF, 12}, {0x3001, 0x3003, 12}, {0x3005, 0x3005, 12}, {0xF600, 0xF600, 12},
    {0xFE45, 0xFE46, 12}, {0xFF0C, 0xFF0C, 12}, {0xFF0E, 0xFF0E, 12}, {0xFF1A, 0xFF1B, 12}, {0xFF61, 0xFF61, 12},
    {0xFF64, 0xFF65, 12},
    {0x00A0, 0x00A0, 13}, {0x202F, 0x202F, 13}, {0xFEFF, 0xFEFF, 13},
};

TEST_F(CharacterDatabase, LineBreakClassesAreExactlyTheTable) {
  // One entry for each of the 0x110000 code points, preset to class 0, so characters that no row
  // names are tested as well.
  std::vector<int32_t> expected(0x110000, 0);
  for (const LineBreakRow& row : kLineBreakRows)
    for (uint32_t c = row.first; c <= row.last; ++c) {
      // An entry that is no longer 0 was set by an earlier row. This works because no row lists
      // class 0; such a row would leave no trace here.
      ASSERT_EQ(expected[c], 0) << "U+" << std::hex << c << " listed twice";
      expected[c] = row.lineBreakClass;
    }
  int failures = 0;
  for (uint32_t c = 0; c < 0x110000; ++c) {
    if (LWUDBGetCharacterLineBreakClass(c) == expected[c]) continue;
    // Only the first 40 differences are printed, but counting goes on, so the final check shows
    // the full extent of a mistake in a large range.
    if (++failures <= 40)
      ADD_FAILURE() << "U+" << std::hex << c << ": " << std::dec << LWUDBGetCharacterLineBreakClass(c) << ", table "
                    << expected[c];
  }
  EXPECT_EQ(failures, 0);
}

// The word-break roles as the role table lists them; a code point no row names has role 15 (letters).
struct WordBreakRow {
  uint32_t first, last;
  int32_t role;
};
// A character missing from this list is expected to be a letter, role 15, unless the block rule in
// the test gives it a punctuation role. New rows must not overlap old ones.
const WordBreakRow kWordBreakRows[] = {
    {0x0000, 0x001F, 0}, {0x2028, 0x2028, 0}, {0x200E, 0x200F, 0}, {0x202A, 0x202E, 0}, {0xF40E, 0xF410, 0},
    {0xF41A, 0xF41B, 0}, {0xF501, 0xF503, 0}, {0xF600, 0xF600, 0}, {0xF6FB, 0xF6FC, 0}, {0xF6FF, 0xF701, 0},
    {0xF7EC, 0xF800, 0},
    {0x3040, 0x30FF, 1}, {0xFF67, 0xFF70, 1}, {0xFF9E, 0xFF9F, 1}, {0x203C, 0x203C, 1}, {0x301C, 0x301C, 1},
    {0x3033, 0x3035, 1}, {0x303B, 0x303C, 1}, {0xFE54, 0xFE55, 1}, {0x10300, 0x1032F, 1}, {0xF400, 0xF400, 1},
    {0x0030, 0x0039, 2}, {0x00BC, 0x00BE, 2},
    {0x0020, 0x0020, 3}, {0x00A0, 0x00A0, 3}, {0x2002, 0x2003, 3}, {0x2009, 0x200D, 3}, {0x202F, 0x202F, 3},
    {0x3000, 0x3000, 3}, {0xFEFF, 0xFEFF, 3}, {0xF500, 0xF500, 3},
    {0x0021, 0x0021, 4}, {0x0023, 0x0025, 4}, {0x002A, 0x002F, 4}, {0x003A, 0x003F, 4}, {0x005C, 0x005C, 4},
    {0x005E, 0x0060, 4}, {0x007C, 0x007C, 4}, {0x00A1, 0x00AA, 4}, {0x00AC, 0x00AC, 4}, {0x00AE, 0x00B4, 4},
    {0x00B6, 0x00B9, 4}, {0x00BF, 0x00BF, 4}, {0x00D7, 0x00D7, 4}, {0x05BE, 0x05BE, 4}, {0x2010, 0x2017, 4},
    {0x201D, 0x2027, 4}, {0x2029, 0x2029, 4}, {0x2030, 0x2038, 4}, {0x203B, 0x203B, 4}, {0x203D, 0x204D, 4},
    {0x20AA, 0x20AA, 4}, {0x20AC, 0x20AC, 4}, {0x2122, 0x2122, 4}, {0x2126, 0x2126, 4}, {0x2213, 0x2213, 4},
    {0x2260, 0x2260, 4}, {0x22EF, 0x22EF, 4},
    {0x00AD, 0x00AD, 5}, {0xF41C, 0xF41D, 5},
    {0x0028, 0x0028, 6}, {0x0040, 0x0040, 6}, {0x005B, 0x005B, 6}, {0x007B, 0x007B, 6}, {0x007E, 0x007E, 6},
    {0xFF20, 0xFF20, 6},
    {0x0029, 0x0029, 7}, {0x005D, 0x005D, 7}, {0x007D, 0x007D, 7},
    {0x0590, 0x05BD, 8}, {0x05BF, 0x05FF, 8}, {0xFB18, 0xFB4F, 8},
    {0x0027, 0x0027, 9}, {0x2019, 0x2019, 9}, {0xFF07, 0xFF07, 9},
    {0x0022, 0x0022, 10}, {0xFF02, 0xFF02, 10},
    {0x00AB, 0x00AB, 11}, {0x00BB, 0x00BB, 11}, {0x2018, 0x2018, 11}, {0x201A, 0x201C, 11}, {0x2039, 0x203A, 11},
    {0x0370, 0x03FF, 12}, {0x1F00, 0x1FFF, 12},
    {0x0400, 0x04FF, 13},
    {0x0660, 0x0669, 14}, {0x06F0, 0x06F9, 14},
    {0x0026, 0x0026, 16},
    {0x3400, 0x9FFF, 17}, {0xF900, 0xFAFF, 17},
    {0x0300, 0x036F, 18},
    {0xF6FA, 0xF6FA, 19}, {0xF6FD, 0xF6FE, 19}, {0xF702, 0xF702, 19},
    {0xFFFC, 0xFFFC, 20},
};

TEST_F(CharacterDatabase, WordBreakRolesAreExactlyTheTable) {
  // Filled with -1, since 0 is a listed role and could not mark an entry as unset.
  std::vector<int32_t> expected(0x110000, -1);
  for (const WordBreakRow& row : kWordBreakRows)
    for (uint32_t c = row.first; c <= row.last; ++c) {
      ASSERT_EQ(expected[c], -1) << "U+" << std::hex << c << " listed twice";
      expected[c] = row.role;
    }
  // The brackets and punctuation of the CJK, vertical-form and full-width blocks that no row names: the opening
  // brackets have role 7, the closing brackets and the other punctuation role 4.
  for (auto [first, last] : {std::pair{0x3000u, 0x303Fu}, {0xFE10u, 0xFE1Fu}, {0xFE30u, 0xFE4Fu}, {0xFF00u, 0xFFEFu}})
    for (uint32_t c = first; c <= last; ++c) {
      // Listed rows take precedence: the full-width U+FF20 keeps role 6 from its row and is not
      // classed again by its general category.
      if (expected[c] != -1) continue;
      const int8_t type = u_charType(static_cast<UChar32>(c));
      // Opening punctuation has to be tested first, because the mask below covers it too and would
      // give it role 4. U+3008 gets 7 and U+3009 gets 4. Symbols such as U+FF0B match neither
      // test, stay at -1 and count as letters.
      if (type == U_START_PUNCTUATION) expected[c] = 7;
      else if (U_GET_GC_MASK(c) & U_GC_P_MASK) expected[c] = 4;
    }
  int failures = 0;
  for (uint32_t c = 0; c < 0x110000; ++c) {
    // Entries still unset after the rows and the block rule become role 15 at this point.
    const int32_t want = expected[c] == -1 ? 15 : expected[c];
    if (LWUDBGetCharacterWordBreakRole(c) == want) continue;
    if (++failures <= 40)
      ADD_FAILURE() << "U+" << std::hex << c << ": " << std::dec << LWUDBGetCharacterWordBreakRole(c) << ", table "
                    << want;
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(CharacterDatabase, TableMatchesTheRangesAndHasNoEmptySlot) {
  // Starts at 1 because each step looks at a row together with the one before it. The lookup by
  // binary search in expectedRecord relies on this order.
  for (uint32_t row = 1; row < LWUDBRangeCount; ++row) {
    ASSERT_LT(LWUDBRangeTable[row - 1][0], LWUDBRangeTable[row - 1][1]);
    // Equality is allowed: the end is exclusive, so a row may begin just where the one before it
    // ends.
    ASSERT_LE(LWUDBRangeTable[row - 1][1], LWUDBRangeTable[row][0]) << "rows overlap or are out of order";
    ASSERT_LT(LWUDBRangeTable[row][2], LWUDBRecordCount);
  }
  // With a zero in the last entry, reading a string from any offset inside the pool ends within
  // the pool.
  ASSERT_EQ(LWUDBStringPool[LWUDBStringPoolCount - 1], 0u) << "the last pool string is not ended";

  // Three levels of 256 entries cover 24 bits: U+1F600 is reached through 0x01, 0xF6 and 0x00.
  // Every slot must hold a record, including those above U+10FFFF, because values up to 0xFFFFFF
  // can be looked up.
  for (int i = 0; i < 256; ++i) {
    ASSERT_NE(LWUDB_FirstLevel[i], nullptr);
    for (int j = 0; j < 256; ++j) {
      ASSERT_NE(LWUDB_FirstLevel[i][j], nullptr);
      for (int k = 0; k < 256; ++k) ASSERT_NE(LWUDB_FirstLevel[i][j][k], nullptr);
    }
  }
  // Planes without characters share one second-level array.
  EXPECT_EQ(LWUDB_FirstLevel[0x40], LWUDB_FirstLevel[0xFF]);

  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    // Records are compared by address, which is stricter than comparing their fields. FAIL leaves
    // the test at the first wrong code point, so a shifted table does not print a million
    // messages.
    if (LWUDBGetCharacterRecord(c) != expectedRecord(c)) FAIL() << "wrong record for U+" << std::hex << c;
  }
  // Only the low 24 bits of a value are used.
  EXPECT_EQ(LWUDBGetCharacterScript(0x010005D0), LWUDBScriptHebrew);
  // With the high byte dropped this is 0xFFFFFF, which lies above the last code point and so has
  // the default record.
  EXPECT_EQ(LWUDBGetCharacterRecord(0xFFFFFFFF), &LWUDBDefaultRecord);
}

TEST_F(CharacterDatabase, BuildsOnlyOnceAndReadsThePoolSafely) {
  // The byte count stands in for the table itself: if a second initialisation built anything
  // again, the count would grow.
  size_t bytes = LWUDB_AllocatedByteCount();
  EXPECT_GT(bytes, 0u);
  LWUDB_Initialize();
  EXPECT_EQ(LWUDB_AllocatedByteCount(), bytes);

  // An index outside the pool reads as an empty string, so a caller's loop ends at once. The first
  // value is the largest index the flag leaves room for; the second, without the flag, is the
  // first index past the end.
  EXPECT_EQ(*LWUDBCharacterPoolGetStringAtOffset(LWUDBPoolIndexFlag | 0x7FFFFFFF), 0u);
  EXPECT_EQ(*LWUDBCharacterPoolGetStringAtOffset(LWUDBStringPoolCount), 0u);
}

// ---------------------------------------------------------------------------------------------------------------
// The sweep
// ---------------------------------------------------------------------------------------------------------------

std::vector<std::string> fieldsOf(const std::string& line) {
  // Splits one line of a data file at the semicolons, drops what follows a number sign and trims
  // blanks. A blank line or one with only a comment gives fewer fields than any reader asks for,
  // so the callers skip it by its size.
  std::vector<std::string> fields;
  std::string data = line.substr(0, line.find('#'));
  std::stringstream in(data);
  std::string field;
  // getline reports no field after a final semicolon, so a;b; would give two fields. The last one
  // is put back below, because UnicodeData.txt lines often end in an empty field and would
  // otherwise have 14 fields and be skipped.
  while (std::getline(in, field, ';')) {
    size_t a = field.find_first_not_of(" \t"), b = field.find_last_not_of(" \t");
    // A field of blanks only has no first character to cut from and becomes an empty string.
    fields.push_back(a == std::string::npos ? "" : field.substr(a, b - a + 1));
  }
  if (!data.empty() && data.back() == ';') fields.push_back("");
  return fields;
}

std::vector<uint32_t> codePoints(const std::string& text) {
  std::vector<uint32_t> result;
  std::stringstream in(text);
  std::string word;
  // Words in angle brackets are tags and not code points, so <noBreak> 0020 gives just {0x20}.
  // This matches the database, which keeps no tag either.
  while (in >> word)
    if (word[0] != '<') result.push_back(std::stoul(word, nullptr, 16));
  return result;
}

// Reference values for one character. An empty mapping means that the files list none, which the
// sweep reads as the character itself, and the joining type stays U unless a row of the joining
// file sets another.
struct UCDCharacter {
  std::string category;
  std::vector<uint32_t> decomposition, upper, folding;
  std::string joining = "U";
  std::string bidi;
};

// The assigned characters with the fields the files give directly.
std::map<uint32_t, UCDCharacter> readUCD() {
  std::map<uint32_t, UCDCharacter> chars;
  std::ifstream data(std::string(kUCD) + "/UnicodeData.txt");
  std::string line;
  uint32_t rangeFirst = 0;
  while (std::getline(data, line)) {
    auto f = fieldsOf(line);
    // A full line has 15 fields; shorter ones carry no character.
    if (f.size() < 15) continue;
    uint32_t c = std::stoul(f[0], nullptr, 16);
    // Large blocks are given as two lines, one for the first and one for the last character. The
    // first line is only remembered, and the second fills the whole block.
    if (f[1].find(", First>") != std::string::npos) {
      rangeFirst = c;
      continue;
    }
    if (f[1].find(", Last>") != std::string::npos) {
      // Characters in such a block get a category but no mappings, so the sweep expects them to
      // map to themselves.
      for (uint32_t r = rangeFirst; r <= c; ++r) chars[r].category = f[2];
      continue;
    }
    UCDCharacter& u = chars[c];
    u.category = f[2];
    u.decomposition = codePoints(f[5]);
    // This field holds a one-character uppercase at most. Longer ones, such as SS for U+00DF, come
    // from SpecialCasing.txt below.
    if (!f[12].empty()) u.upper = {static_cast<uint32_t>(std::stoul(f[12], nullptr, 16))};
  }
  std::ifstream special(std::string(kUCD) + "/SpecialCasing.txt");
  while (std::getline(special, line)) {
    auto f = fieldsOf(line);
    // The fifth field names a condition such as a language or a position in the word. The database
    // holds one uppercase for each character, so only lines without a condition apply.
    if (f.size() < 5 || !f[4].empty()) continue;  // conditional mappings
    chars[std::stoul(f[0], nullptr, 16)].upper = codePoints(f[3]);
  }
  std::ifstream folding(std::string(kUCD) + "/CaseFolding.txt");
  std::map<uint32_t, uint32_t> simple;
  while (std::getline(folding, line)) {
    auto f = fieldsOf(line);
    if (f.size() < 3) continue;
    uint32_t c = std::stoul(f[0], nullptr, 16);
    // A full folding, marked F, always wins, and a common one, marked C, is taken only while
    // nothing is set. Lines with other marks do not change the folding here.
    if (f[1] == "F" || (f[1] == "C" && chars[c].folding.empty())) chars[c].folding = codePoints(f[2]);
    // Kept apart until the whole file is read, because the step below compares two characters'
    // foldings. U+1E9E folds in full to ss and simply to U+00DF, which itself folds to ss, so its
    // expected folding becomes {0xDF}.
    if (f[1] == "S") simple[c] = std::stoul(f[2], nullptr, 16);
  }
  // A full folding to a string that the simple folding's one character also folds to is that character instead.
  for (auto [c, to] : simple)
    if (chars[c].folding.size() > 1 && chars[to].folding == chars[c].folding) chars[c].folding = {to};
  // The member pointer lets one reader serve both range files; they differ only in the field they
  // fill.
  auto readRanges = [&](const char* file, std::string UCDCharacter::*field) {
    std::ifstream in(std::string(kUCD) + file);
    while (std::getline(in, line)) {
      auto f = fieldsOf(line);
      if (f.size() < 2) continue;
      size_t dots = f[0].find("..");
      // Without dots the position is npos and substr takes the whole field, so a single code point
      // goes the same way as a range such as 0600..0605.
      uint32_t first = std::stoul(f[0].substr(0, dots), nullptr, 16);
      uint32_t last = dots == std::string::npos ? first : std::stoul(f[0].substr(dots + 2), nullptr, 16);
      for (uint32_t c = first; c <= last; ++c) {
        // find is used and not the index operator, which would add characters that UnicodeData.txt
        // does not list and so widen the sweep.
        auto it = chars.find(c);
        if (it != chars.end()) it->second.*field = f[1];
      }
    }
  };
  readRanges("/extracted/DerivedJoiningType.txt", &UCDCharacter::joining);
  readRanges("/extracted/DerivedBidiClass.txt", &UCDCharacter::bidi);
  return chars;
}

std::vector<uint32_t> icuString(const UChar* units, int32_t length) {
  std::vector<uint32_t> result;
  // The loop has no increment of its own because U16_NEXT moves i on, by two units for a surrogate
  // pair: D83D DE00 comes out as the single code point 0x1F600.
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(units, i, length, c);
    result.push_back(static_cast<uint32_t>(c));
  }
  return result;
}

template <typename Convert>
std::vector<uint32_t> icuMapping(uint32_t c, Convert convert) {
  // Two units hold any code point in UTF-16, and U16_APPEND_UNSAFE advances length to 1 or 2.
  UChar source[2], target[32];
  int32_t length = 0;
  U16_APPEND_UNSAFE(source, length, c);
  UErrorCode status = U_ZERO_ERROR;
  int32_t produced = convert(target, 32, source, length, &status);
  // A failed conversion, including a result that does not fit the target, gives an empty list.
  // That differs from a mapping of one or more code points, so the sweep reports it.
  return U_SUCCESS(status) ? icuString(target, produced) : std::vector<uint32_t>{};
}

bool inRange(uint32_t c, uint32_t first, uint32_t last) { return c >= first && c <= last; }

// The bidi class the database gives where it deliberately departs from the UCD class; -1 where the UCD class maps
// straight onto the database's value set.
int32_t deliberateDirection(uint32_t c, UCharDirection ucd, int8_t category) {
  // The order of these rules matters, as the first match wins. NUL is itself a control character
  // and would become neutral if the next rule came first.
  if (c == 0) return LWUDBDirectionWS;                                    // NUL counts as whitespace
  if (category == U_CONTROL_CHAR) return LWUDBDirectionON;                // tab, line ends and controls are neutral
  if (c == 0x200F) return LWUDBDirectionRightToLeft;                      // the right-to-left mark
  if (inRange(c, 0x590, 0x5FF) || inRange(c, 0xFB18, 0xFB4F)) return LWUDBDirectionR;  // Hebrew ranges, marks too
  if (inRange(c, 0x600, 0x6FF) || inRange(c, 0xFB50, 0xFDFF) || inRange(c, 0xFE70, 0xFEFE)) {
    // The digits, the two separators and the percent sign at 0x66A have to be picked out before
    // the fallback, which makes everything else in these blocks an Arabic letter.
    if (inRange(c, 0x660, 0x669) || c == 0x66B || c == 0x66C) return LWUDBDirectionAN;
    if (inRange(c, 0x6F0, 0x6F9)) return LWUDBDirectionEN;
    if (c == 0x66A) return LWUDBDirectionET;
    return LWUDBDirectionAL;  // the Arabic blocks, marks and number signs included
  }
  // Only letters are meant: marks in these blocks have another UCD class, do not match, and go on
  // to the plain mapping.
  if ((inRange(c, 0x700, 0x74F) || inRange(c, 0x780, 0x7BF)) && ucd == U_RIGHT_TO_LEFT_ARABIC)
    return LWUDBDirectionRightToLeft;  // Syriac and Thaana letters
  if (inRange(c, 0xBC, 0xBE)) return LWUDBDirectionEN;                               // vulgar fractions
  if (c == 0x3D || c == 0xD7 || c == 0x2260) return LWUDBDirectionES;               // =, ×, ≠
  if (c == 0xAC || inRange(c, 0xB2, 0xB3) || c == 0x2126 || c == 0x212B) return LWUDBDirectionET;
  if (c == 0xA0 || c == 0x200B || c == 0x202F || c == 0xFEFF) return LWUDBDirectionWS;
  // Has to stand before the rule for 0x21 to 0x7E. The hyphen-minus is a number separator in the
  // UCD, and that rule would turn it into a neutral.
  if (c == 0x2D) return LWUDBDirectionHyphenMinus;
  if (c == 0x28 || c == 0x3C || c == 0x5B || c == 0x7B) return LWUDBDirectionOpenBracket;
  if (c == 0x29 || c == 0x3E || c == 0x5D || c == 0x7D) return LWUDBDirectionCloseBracket;
  // Percent and plus keep the class the UCD gives them, while the other terminators and separators
  // in ASCII become neutral.
  if (inRange(c, 0x21, 0x7E) && (ucd == U_EUROPEAN_NUMBER_TERMINATOR || ucd == U_EUROPEAN_NUMBER_SEPARATOR))
    return c == 0x25 ? LWUDBDirectionET : c == 0x2B ? LWUDBDirectionES : LWUDBDirectionON;  // # and $
  if ((inRange(c, 0x2010, 0x2027) || inRange(c, 0x2030, 0x205E)) &&
      (ucd == U_EUROPEAN_NUMBER_TERMINATOR || ucd == U_COMMON_NUMBER_SEPARATOR || ucd == U_EUROPEAN_NUMBER_SEPARATOR))
    return LWUDBDirectionON;  // general punctuation
  // Private-use characters are left-to-right by default in the UCD, so without this rule the sweep
  // would expect that for them.
  if (inRange(c, 0xF300, 0xF302) || inRange(c, 0xF500, 0xF503) || c == 0xF400 || c == 0xF600 ||
      inRange(c, 0xF6FA, 0xF6FF) || c == 0xF701 || c == 0xF702 || inRange(c, 0xF7EC, 0xF800) || c == 0xF41C || c == 0xF41D)
    return LWUDBDirectionON;  // the system's own object characters
  if (ucd == U_BLOCK_SEPARATOR || ucd == U_SEGMENT_SEPARATOR || ucd == U_FIRST_STRONG_ISOLATE ||
      ucd == U_LEFT_TO_RIGHT_ISOLATE || ucd == U_RIGHT_TO_LEFT_ISOLATE || ucd == U_POP_DIRECTIONAL_ISOLATE)
    return LWUDBDirectionON;  // classes the value set has no number for
  return -1;
}

int32_t directionFromUCD(UCharDirection d) {
  switch (d) {
    case U_LEFT_TO_RIGHT: return LWUDBDirectionL;
    // The plain right-to-left class does not become LWUDBDirectionR. The database keeps that value
    // for the Hebrew ranges, which deliberateDirection handles before this function is asked.
    case U_RIGHT_TO_LEFT: return LWUDBDirectionRightToLeft;
    case U_EUROPEAN_NUMBER: return LWUDBDirectionEN;
    case U_EUROPEAN_NUMBER_SEPARATOR: return LWUDBDirectionES;
    case U_EUROPEAN_NUMBER_TERMINATOR: return LWUDBDirectionET;
    case U_ARABIC_NUMBER: return LWUDBDirectionAN;
    case U_COMMON_NUMBER_SEPARATOR: return LWUDBDirectionCS;
    case U_WHITE_SPACE_NEUTRAL: return LWUDBDirectionWS;
    case U_OTHER_NEUTRAL: return LWUDBDirectionON;
    case U_LEFT_TO_RIGHT_EMBEDDING: return LWUDBDirectionLRE;
    case U_LEFT_TO_RIGHT_OVERRIDE: return LWUDBDirectionLRO;
    case U_RIGHT_TO_LEFT_ARABIC: return LWUDBDirectionAL;
    case U_RIGHT_TO_LEFT_EMBEDDING: return LWUDBDirectionRLE;
    case U_RIGHT_TO_LEFT_OVERRIDE: return LWUDBDirectionRLO;
    case U_POP_DIRECTIONAL_FORMAT: return LWUDBDirectionPDF;
    case U_DIR_NON_SPACING_MARK: return LWUDBDirectionNSM;
    case U_BOUNDARY_NEUTRAL: return LWUDBDirectionBN;
    // No direction in the database is expected to be -1, so a class missing from this list shows
    // up in the sweep as a difference.
    default: return -1;
  }
}

int32_t joiningFromUCD(const std::string& type) {
  if (type == "R") return LWUDBJoiningRight;
  if (type == "D") return LWUDBJoiningDual;
  if (type == "C") return LWUDBJoiningCausing;
  if (type == "T") return LWUDBJoiningTransparent;
  return LWUDBJoiningNone;  // U, and L, which the value set does not use
}

// The same reduction as joiningFromUCD, made from ICU's numbers, so that the two references can be
// compared with the database separately. Left-joining falls under none here too.
int32_t joiningFromICU(int32_t type) {
  switch (type) {
    case U_JT_RIGHT_JOINING: return LWUDBJoiningRight;
    case U_JT_DUAL_JOINING: return LWUDBJoiningDual;
    case U_JT_JOIN_CAUSING: return LWUDBJoiningCausing;
    case U_JT_TRANSPARENT: return LWUDBJoiningTransparent;
    default: return LWUDBJoiningNone;
  }
}

TEST_F(CharacterDatabase, EveryAssignedCharacterAgreesWithTheUCDAndICU) {
  // Fatal, since a stream on a missing file just reads nothing and the sweep would run over an
  // empty map.
  ASSERT_TRUE(std::filesystem::exists(std::string(kUCD) + "/UnicodeData.txt")) << "unicode-data must be installed";
  std::map<uint32_t, UCDCharacter> ucd = readUCD();
  UErrorCode status = U_ZERO_ERROR;
  // The compatibility normaliser is needed because the decomposition field of the file mixes
  // canonical and compatibility mappings, and the database returns both.
  const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
  ASSERT_TRUE(U_SUCCESS(status));

  int failures = 0;
  // Counts every difference but prints only the first 40, as a wrong table can differ at thousands
  // of characters.
  auto report = [&](uint32_t c, const char* field) {
    if (++failures <= 40) ADD_FAILURE() << field << " differs at U+" << std::hex << c;
  };
  size_t swept = 0;
  for (const auto& [c, u] : ucd) {
    // Surrogates are listed in the file but are not characters, and a lone one cannot be turned
    // into valid UTF-16 for ICU.
    if (u.category == "Cs") continue;
    ++swept;
    // The files and ICU are the same Unicode version.
    ASSERT_NE(u_charType(c), U_UNASSIGNED) << std::hex << c;

    std::vector<uint32_t> folding = mappingOf(c, LWUDBGetCaseFolding(c));
    // The character itself stands for a missing mapping, just as mappingOf does for a 0, so both
    // sides have the same form.
    std::vector<uint32_t> fileFolding = u.folding.empty() ? std::vector<uint32_t>{c} : u.folding;
    auto icuFolding = [](uint32_t x) {
      return icuMapping(x, [](UChar* d, int32_t n, const UChar* s, int32_t l, UErrorCode* e) {
        return u_strFoldCase(d, n, s, l, U_FOLD_CASE_DEFAULT, e);
      });
    };
    // One character folds to one that folds on as the reference folds the first.
    const bool equivalent = folding == icuFolding(c) ||
                            (folding.size() == 1 && folding[0] != c && icuFolding(folding[0]) == icuFolding(c));
    // The folding must match the file exactly but may differ from ICU by one step. For U+1E9E the
    // database gives U+00DF and ICU gives ss; since ICU folds U+00DF to ss as well, the two agree
    // in the end.
    if (folding != fileFolding || !equivalent)
      report(c, "case folding");

    std::vector<uint32_t> upper = mappingOf(c, LWUDBGetUppercase(c));
    std::vector<uint32_t> fileUpper = u.upper.empty() ? std::vector<uint32_t>{c} : u.upper;
    if (upper != fileUpper || upper != icuMapping(c, [](UChar* d, int32_t n, const UChar* s, int32_t l, UErrorCode* e) {
          return u_strToUpper(d, n, s, l, "", e);
        }))
      report(c, "uppercase");

    std::vector<uint32_t> decomposition = mappingOf(c, LWUDBGetCanonicalDecomposition(c));
    std::vector<uint32_t> fileDecomposition = u.decomposition.empty() ? std::vector<uint32_t>{c} : u.decomposition;
    UChar raw[32];
    UErrorCode rawStatus = U_ZERO_ERROR;
    // The raw decomposition is a single step, as in the file. U+01D5 gives U+00DC and U+0304,
    // where a full decomposition would also split U+00DC. A negative length means that the
    // character has none.
    int32_t rawLength = unorm2_getRawDecomposition(nfkd, c, raw, 32, &rawStatus);
    std::vector<uint32_t> icuDecomposition = rawLength < 0 ? std::vector<uint32_t>{c} : icuString(raw, rawLength);
    // Hangul syllables decompose by rule, not by a stored mapping, and the database keeps no mapping for them.
    if (inRange(c, 0xAC00, 0xD7A3)) icuDecomposition = {c};
    if (decomposition != fileDecomposition || decomposition != icuDecomposition) report(c, "decomposition");
    // Checked before the exemption below, so it holds for every swept character, as do the
    // mappings above.
    if (LWUDBGetCombiningClass(c) != u_getCombiningClass(c)) report(c, "combining class");

    // Supplementary-plane symbols without any property the engine acts on keep the default record.
    bool covered = c < 0x10000 || LWUDBGetCharacterRecord(c) != &LWUDBDefaultRecord;
    // From here on only joining and direction are left. They are skipped for a supplementary
    // character with the default record, but a BMP character is held to the references even when
    // its record is the default one.
    if (!covered) continue;

    int32_t joining = LWUDBGetArabicJoiningClass(c);
    int32_t expectedJoining = joiningFromUCD(u.joining);
    // Format controls other than the soft hyphen do not attach to a base character.
    if (u.category == "Cf" && c != 0xAD && expectedJoining == LWUDBJoiningTransparent) expectedJoining = LWUDBJoiningNone;
    int32_t icuJoining = joiningFromICU(u_getIntPropertyValue(c, UCHAR_JOINING_TYPE));
    // The same exception has to be applied to both references. U+200E is transparent in the file
    // and in ICU, and both values must become none before they are compared with the database.
    if (u.category == "Cf" && c != 0xAD && icuJoining == LWUDBJoiningTransparent) icuJoining = LWUDBJoiningNone;
    if (joining != expectedJoining || joining != icuJoining) report(c, "joining class");

    UCharDirection d = u_charDirection(c);
    // Turns the short name from the file, such as AL, into ICU's number. A difference here points
    // at the two references and not at the database.
    if (u_getPropertyValueEnum(UCHAR_BIDI_CLASS, u.bidi.c_str()) != d) report(c, "bidi class of the file and ICU");
    int32_t expectedDirection = deliberateDirection(c, d, u_charType(c));
    // The deliberate departures are asked first; -1 means that there is none and the UCD class
    // decides.
    if (expectedDirection < 0) expectedDirection = directionFromUCD(d);
    if (LWUDBGetCharacaterDirection(c) != expectedDirection) report(c, "bidi class");
  }
  // Guards against a sweep that passes because it read too little: a truncated file would produce
  // few characters and no failures.
  EXPECT_GT(swept, 140000u);
  EXPECT_EQ(failures, 0);

  // Every pair that composes composes to what the reference composes it to, and nothing else does.
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  ASSERT_TRUE(U_SUCCESS(status));
  uint32_t compositions = 0;
  for (uint32_t i = 0; i < LWUDBCompositionCount; ++i) {
    // A row holds the first character, the second and their composite.
    const uint32_t* row = LWUDBCompositionTable[i];
    EXPECT_EQ(LWUDBGetComposition(row[0], row[1]), row[2]);
    if (UChar32(row[2]) == unorm2_composePair(nfc, UChar32(row[0]), UChar32(row[1]))) compositions++;
  }
  // Equality with the row count means that ICU composes every row's pair to the same character.
  // The lower bound below keeps an empty table from passing.
  EXPECT_EQ(compositions, LWUDBCompositionCount);
  EXPECT_GT(compositions, 900u);
  EXPECT_EQ(LWUDBGetComposition(0x0627, 0x0653), 0x0622u);  // alef with madda above
  EXPECT_EQ(LWUDBGetComposition(0x05E9, 0x05C1), 0u);      // Hebrew presentation forms are excluded
  // The pair is ordered, base character before mark: the same two characters the other way round
  // compose to nothing, which the lookup reports as 0.
  EXPECT_EQ(LWUDBGetComposition(0x0653, 0x0627), 0u);
  EXPECT_EQ(LWUDBGetCombiningClass(0x0651), 33u);  // shadda
  EXPECT_EQ(LWUDBGetCombiningClass('a'), 0u);
}

}  // namespace

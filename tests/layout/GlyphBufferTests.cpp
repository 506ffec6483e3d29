/*
 * Exercises the glyph buffer functions and the makers of single glyph records. Most tests build a
 * buffer from text with one glyph per character, change it through a GG_ function, then read back
 * its glyphs, character counts or offsets. The rule behind many of them is that splitting and
 * merging glyphs must not change the number of characters the buffer stands for. Further tests
 * cover state kept beside the glyphs: the pool of arrays, the run table, the pen position and the
 * cache for character-to-glyph lookups.
 */
#include <gtest/gtest.h>

#include "GlyphTestSupport.h"
#include "layout/glyphs/LWBlankGlypher.h"
#include "layout/glyphs/LWGGRecordMakers.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using namespace glyph_test;

namespace {

// Reads a buffer back in the notation of setCounts, so that whole vectors can be compared. The
// notation holds for counts below 100: a glyph covering 103 characters would look like one of a
// partial group of 3.
std::vector<uint32_t> counts(const GGGlyphBuffer* b) {
  std::vector<uint32_t> v;
  for (uint32_t i = 0; i < b->count; i++)
    v.push_back(b->glyphs[i].fGlyphIsPartial ? 100 + b->glyphs[i].fGlyphCharacterCount
                                             : b->glyphs[i].fGlyphCharacterCount);
  return v;
}

// Glyph counts written as: n covers n characters, 100 + s is a partial glyph of a group of s.
void setCounts(GGGlyphBuffer* b, const std::vector<uint32_t>& v) {
  // v must not be longer than the buffer. The fields are written directly, past the GG_ functions
  // and their lookup cache, so call this before the first character-to-glyph lookup.
  for (uint32_t i = 0; i < v.size(); i++) {
    b->glyphs[i].fGlyphIsPartial = v[i] >= 100;
    b->glyphs[i].fGlyphCharacterCount = v[i] >= 100 ? v[i] - 100 : v[i];
  }
}

}  // namespace

TEST(GlyphBuffer, EmptyBufferAndPoolReuse) {
  BufferHolder b(GG_Alloc());
  EXPECT_EQ(GG_CharacterCount(b), 0u);
  EXPECT_EQ(GG_CharacterToGlyphOffset(b, 0), 0u);
  EXPECT_EQ(b->capacity, 1024u);

  GGGlyph* array = b->glyphs;
  uint32_t pooled = GGBC_PooledCount();
  GGGlyphBuffer* other = GG_Alloc();
  // Kept in a variable because other must not be read once it is disposed.
  GGGlyph* otherArray = other->glyphs;
  GG_Dispose(other);
  EXPECT_EQ(GGBC_PooledCount(), pooled + 1);
  GGGlyphBuffer* again = GG_Alloc();
  EXPECT_EQ(again->glyphs, otherArray);  // the most recently returned array comes back first
  EXPECT_NE(again->glyphs, array);
  GG_Dispose(again);
  // Disposing null is allowed and does nothing.
  GG_Dispose(nullptr);
}

TEST(GlyphBuffer, GrowsInSteps) {
  FakeGlypher font;
  BufferHolder b(bufferFor(std::u32string(1024, U'a'), &font));
  EXPECT_EQ(b->capacity, 1024u);
  GG_AppendGlyph(b, b->glyphs[0]);  // the record lives inside the array that moves
  // Capacity grows to multiples of 256: 1025 glyphs need 1280 slots, and the 1625 reached below
  // need 1792.
  EXPECT_EQ(b->capacity, 1280u);
  GG_InsertGlyphSlots(b, 3, 600);
  EXPECT_EQ(b->count, 1625u);
  EXPECT_EQ(b->capacity, 1792u);
  // The glyph that was at index 3 moved up by the 600 new slots and kept its character offset.
  EXPECT_EQ(b->glyphs[603].fGlyphOffset, 3u);
  EXPECT_EQ(b->glyphs[1624].fGlyphUnicode, U'a');
}

TEST(GlyphBuffer, OneToManyMakesAndGrowsPartialGroups) {
  FakeGlypher font;
  BufferHolder b(bufferFor(U"xay", &font));
  // The result is the change in glyph count. The three partial glyphs together stand for the
  // single character 'a', so the buffer still has 3 characters, and character 2 is now found at
  // glyph 4.
  EXPECT_EQ(GG_OneToMany(b, 1, 3), 2);
  EXPECT_EQ(counts(b), (std::vector<uint32_t>{1, 103, 103, 103, 1}));
  EXPECT_EQ(GG_CharacterCount(b), 3u);
  for (uint32_t i = 1; i <= 3; i++) EXPECT_EQ(GG_FindComponantStart(b, i), 1u);
  EXPECT_EQ(GG_CharacterToGlyphOffset(b, 2), 4u);

  // A glyph of a group splits again: the whole group grows.
  EXPECT_EQ(GG_OneToMany(b, 2, 2), 1);
  EXPECT_EQ(counts(b), (std::vector<uint32_t>{1, 104, 104, 104, 104, 1}));
  EXPECT_EQ(GG_CharacterCount(b), 3u);

  pf::LogCapture log;
  EXPECT_EQ(GG_OneToMany(b, 0, 1), 0);
  EXPECT_TRUE(log.contains("GG_OneToMany ilegal count"));
}

TEST(GlyphBuffer, OneToManyOfAGlyphCoveringSeveralCharacters) {
  // The characters are shared out among the new glyphs. With enough of them the first glyph takes
  // the surplus: 3 into 2 gives 2 and 1. With too few, the last character is spread over a partial
  // group: 2 into 3 gives 1 and then a group of two.
  struct Case {
    uint32_t characters;
    uint16_t n;
    std::vector<uint32_t> expected;
  } cases[] = {
      {3, 2, {2, 1}},
      {3, 3, {1, 1, 1}},
      {2, 3, {1, 102, 102}},
      {2, 4, {1, 103, 103, 103}},
      {0, 2, {0, 0}},
  };
  FakeGlypher font;
  for (const Case& c : cases) {
    BufferHolder b(bufferFor(U"a", &font));
    setCounts(b, {c.characters});
    GG_OneToMany(b, 0, c.n);
    EXPECT_EQ(counts(b), c.expected) << c.characters << " characters into " << c.n;
    EXPECT_EQ(GG_CharacterCount(b), c.characters);
  }
}

TEST(GlyphBuffer, FindComponantStartInAdjacentGroups) {
  FakeGlypher font;
  BufferHolder b(bufferFor(U"abcdefg", &font));
  // Nothing in the records marks where one group ends and an equal one begins, so the start
  // follows from the group size. The partial glyphs begin at 1 in steps of 3: glyph 3 belongs to
  // the group at 1, and glyph 4 opens the next.
  setCounts(b, {1, 103, 103, 103, 103, 103, 103});
  EXPECT_EQ(GG_FindComponantStart(b, 4), 4u);  // the second group starts at 4
  EXPECT_EQ(GG_FindComponantStart(b, 3), 1u);
  EXPECT_EQ(GG_FindComponantStart(b, 0), 0u);
  EXPECT_EQ(GG_CharacterCount(b), 3u);
}

TEST(GlyphBuffer, ManyToOne) {
  // A group that loses glyphs to the merge keeps its character in those that remain. In the
  // leading-group row, glyphs 1 to 4 merge: glyph 0 is left alone with its character and becomes a
  // full glyph, and the merged one covers the other two.
  struct Case {
    const char* what;
    std::vector<uint32_t> before;
    uint32_t i;
    uint16_t n;
    std::vector<uint32_t> after;
  } cases[] = {
      {"three single glyphs", {1, 1, 1, 1}, 1, 3, {1, 3}},
      {"inside one group", {1, 104, 104, 104, 104}, 2, 2, {1, 103, 103, 103}},
      {"group shrinks to one glyph", {102, 102, 1}, 0, 2, {1, 1}},
      {"cuts into a leading group", {103, 103, 103, 1, 1}, 1, 4, {1, 2}},
      {"cuts into a trailing group", {1, 1, 103, 103, 103}, 0, 3, {2, 102, 102}},
      {"cuts into two groups of two characters", {102, 102, 103, 103, 103}, 1, 2, {1, 103, 103, 103}},
      {"cuts into two groups around a character", {102, 102, 1, 102, 102}, 1, 3, {1, 1, 1}},
  };
  FakeGlypher font;
  for (const Case& c : cases) {
    BufferHolder b(bufferFor(std::u32string(c.before.size(), U'a'), &font));
    setCounts(b, c.before);
    uint32_t characters = GG_CharacterCount(b);
    // The merged glyph takes its form from the last glyph merged, so only that one is set
    // beforehand.
    b->glyphs[c.i + c.n - 1].fGlyphContextualFormType = GGFormFinal;
    EXPECT_EQ(GG_ManyToOne(b, c.i, c.n), -(c.n - 1)) << c.what;
    EXPECT_EQ(counts(b), c.after) << c.what;
    EXPECT_EQ(GG_CharacterCount(b), characters) << c.what;
    EXPECT_EQ(b->glyphs[c.i].fGlyphContextualFormType, GGFormFinal) << c.what;
  }
}

TEST(GlyphBuffer, LigateAcrossMarks) {
  FakeGlypher font;
  BufferHolder b(bufferFor(U"f\u0301i", &font));  // f, mark, i
  EXPECT_EQ(GG_Ligate(b, 0, 2), -1);
  ASSERT_EQ(b->count, 2u);
  // The first glyph now stands for f and i; the mark keeps its place after it.
  EXPECT_EQ(b->glyphs[0].fGlyphCharacterCount, 2u);
  EXPECT_EQ(b->glyphs[1].fGlyphUnicode, 0x0301u);
  // The mark still counts one character, so adding up counts in glyph order no longer follows text
  // order: the mark is character 1 but comes after a glyph that counts 2.
  EXPECT_EQ(GG_CharacterCount(b), 3u);
}

TEST(GlyphBuffer, CharacterToGlyphOffset) {
  FakeGlypher font;
  BufferHolder b(bufferFor(U"abcdef", &font));
  setCounts(b, {1, 2, 1, 102, 102, 1});  // a, a ligature of two, one, a character in two glyphs, one
  // Character 2 is the second half of the ligature and has no glyph of its own, hence 0xFFFFFFFF.
  // Character 4 gives the first glyph of its pair, 3. Offset 6 is the end of the text and gives
  // the glyph count.
  const uint32_t expected[] = {0, 1, 0xFFFFFFFF, 2, 3, 5, 6};
  for (uint32_t c = 0; c <= 6; c++) EXPECT_EQ(GG_CharacterToGlyphOffsetIgnoringLigatures(b, c), expected[c]) << c;
  // Sequential and backward lookups through the cache.
  EXPECT_EQ(GG_CharacterToGlyphOffset(b, 4), 3u);
  EXPECT_EQ(GG_CharacterToGlyphOffset(b, 5), 5u);
  EXPECT_EQ(GG_CharacterToGlyphOffset(b, 1), 1u);
  pf::LogCapture log;
  // Unlike the IgnoringLigatures variant, this lookup answers for a character inside a ligature
  // with the next glyph, and logs it.
  EXPECT_EQ(GG_CharacterToGlyphOffset(b, 2), 2u);
  EXPECT_TRUE(log.contains("GG_CharacterToGlyphOffset: character to glyph misalignment"));
  // The ligature adds 2, the single glyph 1 and the split character 1.
  EXPECT_EQ(GG_CountCharactersInRange(b, 1, 4), 4u);
}

TEST(GlyphBuffer, PushingRunsOfOtherDirectionsEmitsMarkers) {
  LWUDB_Initialize();
  FakeGlypher font;
  BufferHolder b(GG_Alloc());
  GG_ResetForCharacterPushing(b, 0);
  GRARunAttributes run;
  GRA_FillDefaultAttributes(&run, LWFontMetrics{});
  // Direction 1 opens its run with U+202A and direction 2 with U+202B, each closed by U+202C when
  // the run changes. Direction 0 gets no markers, so 'd' stands alone.
  run.direction = 1;
  uint32_t ltr = GG_StartNewRun(b, run);
  run.direction = 2;
  uint32_t rtl = GG_StartNewRun(b, run);
  run.direction = 0;
  // All three runs are in the table before the first push. That is why the marker opening the
  // second run, at index 4, still carries the index of this last one.
  uint32_t plain = GG_StartNewRun(b, run);
  GG_PushCharacter(b, recordFor('a', 0, &font, ltr), nullptr);
  GG_PushCharacter(b, recordFor('b', 1, &font, ltr), nullptr);
  GG_PushCharacter(b, recordFor('c', 2, &font, rtl), nullptr);
  GG_PushCharacter(b, recordFor('d', 3, &font, plain), nullptr);
  EXPECT_EQ(unicodes(b), (std::u32string{0x202A, 'a', 'b', 0x202C, 0x202B, 'c', 0x202C, 'd'}));
  const GGGlyph& marker = b->glyphs[4];
  EXPECT_TRUE(marker.fGlyphIsMarker);
  EXPECT_EQ(marker.fGlyphGID, GGGIDMarker);
  EXPECT_EQ(marker.fGlyphOffset, 0xFFFFFFFFu);
  EXPECT_EQ(marker.fGlyphDirection, 5);  // RLE
  EXPECT_EQ(marker.fGlyphGlypher, nullptr);
  EXPECT_EQ(marker.fGlyphRunIndex, plain);  // markers use the last run

  // Offsets move with the paragraph; markers keep their "no offset" value.
  GG_ChangeOffsetsRelativeTo(b, 2);
  EXPECT_EQ(b->glyphs[5].fGlyphOffset, 0u);
  EXPECT_EQ(b->glyphs[4].fGlyphOffset, 0xFFFFFFFFu);
}

TEST(GlyphBuffer, MisuseIsLoggedOrRaised) {
  FakeGlypher font;
  BufferHolder b(bufferFor(U"ab", &font));
  {
    pf::LogCapture log;
    // A length above the count is refused, and the buffer stays as it was.
    GG_ShortenToLength(b, 5);
    EXPECT_TRUE(log.contains("GG_ShortenToLength: Bad length"));
    EXPECT_EQ(b->count, 2u);
  }
  GG_InflateLastGlyph(b, 2);
  EXPECT_EQ(GG_CharacterCount(b), 4u);
  GG_ShortenToLength(b, 1);
  GG_OneToMany(b, 0, 2);  // the last glyph is now one of a partial group
  // A plain catch is used because both the name and the reason of the exception are checked. FAIL
  // is reached only if nothing was thrown.
  try {
    GG_InflateLastGlyph(b, 1);
    FAIL();
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.name(), pf::String(pf::InternalInconsistencyException));
    EXPECT_EQ(e.reason(), pf::String("GG_InflateLastGlyph tried to inflate a partial"));
  }
  GG_RemoveAllGlyphs(b);
  EXPECT_THROW(GG_InflateLastGlyph(b, 1), pf::Exception);
}

TEST(GlyphBuffer, PackingRenumbersRunsAndKeepsGlyphersAlive) {
  auto font = pf::make<FakeGlypher>();
  auto other = pf::make<FakeGlypher>();
  BufferHolder b(bufferFor(U"abcd", font.get()));
  auto dict = pf::make<pf::Dictionary>();
  // A copy of the record, so the dictionary is set only on the runs added below and not on run 0.
  GRARunAttributes run = b->runTable->records[0];
  run.inlineDictionary = dict.get();
  for (int r = 1; r < 6; r++) {
    run.baselineShift = float(r);
    GG_StartNewRun(b, run);
  }
  // Runs are renumbered in the order the packed glyphs first use them. Glyphs 1 to 3 use runs 5, 2
  // and 5, so 5 becomes 0, 2 becomes 1, and the unused runs are dropped.
  b->glyphs[1].fGlyphRunIndex = 5;
  b->glyphs[2].fGlyphRunIndex = 2;
  b->glyphs[3].fGlyphRunIndex = 5;
  b->glyphs[2].fGlyphGlypher = other.get();

  BufferHolder kept(GG_PackRangeWithAttributes(b, 1, 4, false));
  BufferHolder dropped(GG_PackRangeWithAttributes(b, 1, 4, true));
  ASSERT_EQ(kept->count, 3u);
  EXPECT_TRUE(kept->privateArray);
  ASSERT_EQ(kept->runTable->count, 2u);
  EXPECT_EQ(kept->runTable->records[0].baselineShift, 5.0f);
  EXPECT_EQ(kept->runTable->records[1].baselineShift, 2.0f);
  EXPECT_EQ(kept->glyphs[0].fGlyphRunIndex, 0u);
  EXPECT_EQ(kept->glyphs[1].fGlyphRunIndex, 1u);
  EXPECT_EQ(kept->glyphs[2].fGlyphRunIndex, 0u);
  EXPECT_EQ(kept->runTable->records[0].inlineDictionary, dict.get());
  EXPECT_EQ(dropped->runTable->records[0].inlineDictionary, nullptr);
  ASSERT_NE(kept->retainedObjects, nullptr);
  EXPECT_EQ(kept->retainedObjects->size(), 2u);

  // The packed buffer outlives the source and keeps its glyphers and dictionaries.
  pf::Object* fontObject = font.get();
  uint32_t before = fontObject->retainCount();
  GG_Dispose(b.b);
  b.b = GG_Alloc();
  font = nullptr;
  // The one reference lost is the one held by font. Disposing the source buffer released none, so
  // an unpacked buffer does not keep its glyphers alive and the caller must.
  EXPECT_EQ(fontObject->retainCount(), before - 1);
  EXPECT_EQ(kept->glyphs[0].fGlyphGlypher->getGlyphID('b'), 'b');
}

TEST(GlyphBuffer, LigatureAndStrikeGroupingAcrossRuns) {
  FakeGlypher font;
  BufferHolder b(bufferFor(U"abc", &font));
  GRARunAttributes run = b->runTable->records[0];
  run.caseType = 1;
  b->glyphs[1].fGlyphRunIndex = GG_StartNewRun(b, run);  // differs only in case
  // Starts again from run 0, so the case change above is not carried into the colour run.
  run = b->runTable->records[0];
  run.fillColor.Red = 1;
  b->glyphs[2].fGlyphRunIndex = GG_StartNewRun(b, run);  // another colour
  EXPECT_FALSE(GG_CanLigateGlyph(b, 0));
  EXPECT_FALSE(GG_CanLigateGlyph(b, 1));
  // A change of case prevents a ligature but does not break a strike, while a colour change does
  // both. Glyph 0 always starts a strike, as nothing precedes it.
  EXPECT_FALSE(GG_ShouldBreakStyleBeforeGlyph(b, 1));
  EXPECT_TRUE(GG_ShouldBreakStyleBeforeGlyph(b, 2));
  EXPECT_TRUE(GG_ShouldBreakStyleBeforeGlyph(b, 0));
  b->glyphs[2].fGlyphRunIndex = 0;
  b->glyphs[1].fGlyphRunIndex = 0;
  EXPECT_TRUE(GG_CanLigateGlyph(b, 1));
  // The glyphs share run 0 again, so the level alone now prevents the ligature and breaks the
  // style.
  b->glyphs[1].fGlyphDirLevel = 1;
  EXPECT_FALSE(GG_CanLigateGlyph(b, 1));
  EXPECT_TRUE(GG_ShouldBreakStyleBeforeGlyph(b, 1));
}

TEST(GlyphBuffer, PositioningMovesFollowingGlyphs) {
  FakeGlypher font;
  for (bool rtl : {false, true}) {
    BufferHolder b(bufferFor(U"abcd", &font));
    for (uint32_t i = 0; i < 4; i++) b->glyphs[i].fGlyphX.fInt = int32_t(100 * i);
    GG_SetPositionAsRTL(b, rtl);
    GG_SetNextPos(b, 400, 0, 0, 4);
    const uint8_t kern[] = {0xFF, 0xF6};  // x advance -10
    GG_AdjustPositionAndAdvance(b, 1, 4, kern);
    const uint8_t placement[] = {0x00, 0x05, 0x00, 0x07};  // x and y placement
    GG_AdjustPositionAndAdvance(b, 2, 3, placement);
    GG_AdjustToPosition(b, 4);
    // Left to right, the advance of -10 pulls glyphs 2 and 3 and the pen back and leaves glyph 1
    // at 100. Right to left the shift is +10 and glyph 1 moves too. The placement of 5 and 7
    // affects glyph 2 alone: 200 - 10 + 5 is 195, or 215 right to left.
    int32_t shift = rtl ? 10 : -10;
    EXPECT_EQ(b->glyphs[0].fGlyphX.fInt, 0);
    EXPECT_EQ(b->glyphs[1].fGlyphX.fInt, rtl ? 110 : 100);
    EXPECT_EQ(b->glyphs[2].fGlyphX.fInt, 205 + shift);
    EXPECT_EQ(b->glyphs[2].fGlyphY.fInt, 7);
    EXPECT_EQ(b->glyphs[3].fGlyphX.fInt, 300 + shift);
    EXPECT_EQ(b->penX, 400 + shift);

    // Glyph 3 is placed so that its anchor meets that of glyph 0, whatever its position before: x
    // is 0 + 50 - 10 and y is 60 - 20, both 40.
    GG_AlignAnchorPoints(b, 0, 3, GGAnchorPoint{1, 50, 60}, GGAnchorPoint{1, 10, 20});
    EXPECT_EQ(b->glyphs[3].fGlyphX.fInt, 40);
    EXPECT_EQ(b->glyphs[3].fGlyphY.fInt, 40);
  }
}

TEST(GlyphBuffer, AdvanceSkipsMarksInsideClusters) {
  FakeGlypher font;
  BufferHolder b(bufferFor(U"abc", &font));
  for (uint32_t i = 0; i < 3; i++) b->glyphs[i].fGlyphX.fFloat = 2.5f;
  b->glyphs[1].fOffsetInsideCluster = 1;
  // Glyph 1 sits inside a cluster, so its 2.5 is left out of the sum.
  EXPECT_FLOAT_EQ(GG_CalcAdvance(b), 5.0f);
  EXPECT_FLOAT_EQ(GG_CalcAdvanceInRange(b, 1, 2), 2.5f);
}

TEST(GlyphRecordMakers, SqueezeMarksLineEndCharacters) {
  // Squeezing returns the old width, sets it to zero and swaps the glyph ID by character. 42
  // stands for an ordinary ID; the last row has no replacement and keeps it.
  const struct {
    uint32_t character;
    uint16_t gid;
  } cases[] = {{0x0003, 0xFFFD}, {0x000C, 0xFFEB}, {0x000D, 0xFFEC}, {0x2028, 0xFFED}, {0xF501, 0xFFE9},
               {0xF502, 0xFFE8}, {0xF503, 0xFFE7}, {' ', 0xFFFB},    {0xF40F, 42}};
  for (auto c : cases) {
    GGGlyph g{};
    g.fGlyphUnicode = c.character;
    g.fGlyphGID = 42;
    g.fGlyphX.fFloat = 3.0f;
    EXPECT_EQ(LWGGSqweeze(&g), 3.0f);
    EXPECT_EQ(g.fGlyphX.fFloat, 0.0f);
    EXPECT_EQ(g.fGlyphGID, c.gid) << std::hex << c.character;
  }
  GGGlyph g{};
  // The same record goes through all the calls: first an active tab, then a line break, which ends
  // its being a tab.
  LWGGSetTabWidth(&g, 20, 1, 0xFFF0);
  EXPECT_TRUE(LWGGIsActiveTab(&g));
  LWGGStreachLineBreak(&g, 5);
  LWGGStreachGlyph(&g, 6);
  EXPECT_EQ(g.fGlyphGID, GGGIDLineBreak);  // a stretched line break stays a line break
  EXPECT_FALSE(LWGGIsActiveTab(&g));

  GGGlyph spacer = LWGGMakeSpacer(7.5f, 12, 3);
  GGGlyph slop = LWGGMakeSlop(2.0f, 12, 3);
  EXPECT_EQ(spacer.fGlyphGID, GGGIDSpacer);
  EXPECT_EQ(spacer.fGlyphUnicode, 0xF410u);
  EXPECT_EQ(slop.fGlyphGID, GGGIDSlop);
  EXPECT_EQ(spacer.fGlyphGlypher, LWBlankGlypher::sharedBlankGlypher());
  // A spacer covers no characters, so adding one leaves the character count of a buffer unchanged.
  EXPECT_EQ(spacer.fGlyphCharacterCount, 0u);
  EXPECT_EQ(spacer.fGlyphDirLevel, 3);
  EXPECT_EQ(spacer.fGlyphX.fFloat, 7.5f);
  EXPECT_EQ(spacer.fGlyphContextualFormType, GGFormIsolated);
}

TEST(GlyphBuffer, EveryMutatorKeepsTheCharacterToGlyphCacheValid) {
  struct Mutator {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*apply)(GGGlyphBuffer*, LWGlypher*);
  };
  const Mutator mutators[] = {
      {"remove", [](GGGlyphBuffer* b, LWGlypher*) { GG_RemoveGlyphs(b, 1, 2); }},
      {"shorten", [](GGGlyphBuffer* b, LWGlypher*) { GG_ShortenToLength(b, 7); }},
      {"remove all", [](GGGlyphBuffer* b, LWGlypher*) { GG_RemoveAllGlyphs(b); }},
      {"insert slots", [](GGGlyphBuffer* b, LWGlypher*) { GG_InsertGlyphSlots(b, 2, 2); }},
      {"insert", [](GGGlyphBuffer* b, LWGlypher* f) { GG_InsertGlyph(b, recordFor('x', 0, f), 0); }},
      {"append", [](GGGlyphBuffer* b, LWGlypher* f) { GG_AppendGlyph(b, recordFor('x', 8, f)); }},
      {"inflate", [](GGGlyphBuffer* b, LWGlypher*) { GG_InflateLastGlyph(b, 2); }},
      {"one to many", [](GGGlyphBuffer* b, LWGlypher*) { GG_OneToMany(b, 1, 3); }},
      {"one to many in a group", [](GGGlyphBuffer* b, LWGlypher*) {
         GG_OneToMany(b, 1, 2);
         GG_OneToMany(b, 1, 2);
       }},
      {"many to one", [](GGGlyphBuffer* b, LWGlypher*) { GG_ManyToOne(b, 1, 3); }},
      {"ligate", [](GGGlyphBuffer* b, LWGlypher*) { GG_Ligate(b, 1, 3); }},
  };
  // Made as an object: the packed copies retain their glyphers.
  auto font = pf::make<FakeGlypher>();
  for (const Mutator& m : mutators) {
    // The cache is warmed at every character offset before the mutation.
    for (uint32_t warm = 0; warm <= 10; ++warm) {
      SCOPED_TRACE(testing::Message() << m.name << ", cache warmed at " << warm);
      BufferHolder b(bufferFor(U"abcdefgh", font.get()));
      // The 8 glyphs now cover 10 characters, which is why warming runs from 0 to 10, the end
      // included. Offsets 2 and 3 fall inside the ligature and are logged, so the log is captured.
      b->glyphs[1].fGlyphCharacterCount = 3;  // a ligature, so glyph and character offsets differ
      pf::LogCapture log;
      GG_CharacterToGlyphOffset(b, warm);
      m.apply(b, font.get());
      // A copy starts with an empty cache and so walks from the start.
      BufferHolder fresh(GG_PackWithAttributes(b));
      const uint32_t characters = GG_CharacterCount(fresh);
      // The mutated buffer is first asked from the end backwards, starting from whatever the
      // mutation left in its cache. Testing c before decreasing it lets the unsigned counter reach
      // 0 and stop, even for an empty buffer.
      for (uint32_t c = characters + 1; c-- > 0;) {
        EXPECT_EQ(GG_CharacterToGlyphOffsetIgnoringLigatures(b, c), GG_CharacterToGlyphOffsetIgnoringLigatures(fresh, c))
            << "character " << c;
      }
      for (uint32_t c = 0; c <= characters; ++c) {
        // Both cache fields describe one position and are reset together. The copy thus answers
        // each lookup from the start, while the mutated buffer goes on from its previous one.
        fresh->cacheGlyphIndex = fresh->cacheCharacterOffset = 0;
        EXPECT_EQ(GG_CharacterToGlyphOffset(b, c), GG_CharacterToGlyphOffset(fresh, c)) << "character " << c;
      }
    }
  }
}

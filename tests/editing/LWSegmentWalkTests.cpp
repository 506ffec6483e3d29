/*
 * Walks texts segment by segment in both directions and checks that the pieces come in reading
 * order: root text, the cells of a table, then the text after it. Texts are built by append and
 * appendObject and read by walk, which moves each returned location by the segment's length and
 * feeds it to the next call. A table or note takes one unit in the root text, whatever it holds,
 * and the expected offsets rest on that. Later tests run the searches for notes and characters
 * over such texts, short and long.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/LWEditAttributedStringAdditions.h"
#include "foundation/geometry/LWGridGeometry.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/CharacterSet.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

namespace {

// The comma operator runs the initialisation and yields true, so the character database is set up
// before a test body needs it.
const bool kDatabaseReady = (LWUDB_Initialize(), true);

pf::Ref<LWTableCell> cell(int32_t x, int32_t y, const char16_t* text) {
  return pf::make<LWTableCell>(LWGridRectMake(x, y, 1, 1), pf::AttributedString(pf::String(text)),
                               LWCellVerticalAlignment::top(), 2.0f, LWBackgroundColor::clearColor(), nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr);
}

pf::Ref<LWTable> table(std::vector<pf::Ref<LWTableCell>> cells) {
  return pf::make<LWTable>(std::move(cells), *LWTableGrid::gridWithTotalWidth(300, 3, false), 0.0f, 0.0f, 7u);
}

void append(pf::MutableAttributedString& text, const char16_t* s) {
  text.appendAttributedString(pf::AttributedString(pf::String(s)));
}

void appendObject(pf::MutableAttributedString& text, char16_t c, const pf::String& key, pf::Ref<pf::Object> object) {
  auto d = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{key, std::move(object)}});
  const char16_t unit[1] = {c};
  text.appendAttributedString(pf::AttributedString(pf::String(std::u16string_view(unit, 1)), d));
}

std::u16string segmentText(const pf::AttributedString& s, pf::Range r) {
  std::u16string out(r.length, u'\0');
  s.getCharacters(out.data(), r);
  return out;
}

// loc goes in as the place to start and comes back resolved, so the step is taken from the
// written-back value and not from the one passed in. r counts units of the returned string, which
// may be a cell's text and not the root. A null segment ends the walk.
std::vector<std::u16string> walk(const pf::AttributedString& root, LWTextLocation start, bool backwards,
                                 bool digInCitations = false) {
  std::vector<std::u16string> out;
  LWTextLocation loc = start;
  pf::Range r;
  while (const pf::AttributedString* s =
             nextSegmentWithTextLocation(root, &loc, &r, backwards, digInCitations, false, false, nullptr)) {
    out.push_back(segmentText(*s, r));
    loc = LWTextLocationStepCharacters(loc, backwards ? -int32_t(r.length) : int32_t(r.length));
    // Stops a walk that never reaches the end: it then returns 51 segments, one more than the
    // random test accepts.
    if (out.size() > 50) break;
  }
  return out;
}

// "ab", a table of three cells (the middle one empty, the last holding a table character), "cd" and U+0003.
pf::Ref<pf::MutableAttributedString> textWithTable() {
  // Root offsets: "ab" at 0 and 1, the table character at 2, "cd" at 3 and 4, U+0003 at 5, so the
  // length is 6.
  auto text = pf::make<pf::MutableAttributedString>();
  append(*text, u"ab");
  appendObject(*text, 0xF400, kInlineTableKey,
               table({cell(0, 0, u"x\u0003"), cell(1, 0, u""), cell(2, 0, u"y\uF400z\u0003")}));
  append(*text, u"cd\u0003");
  return text;
}

TEST(SegmentWalk, OrderTextTableTextBothDirections) {
  auto text = textWithTable();
  std::vector<std::u16string> forwards = walk(*text, LWTextLocationMakePlain(0), false);
  // The empty cell yields no segment, and the table character inside the last cell has no table
  // attached, so it stays in its segment like a letter.
  std::vector<std::u16string> expected = {u"ab", u"x\u0003", u"y\uF400z\u0003", u"cd\u0003"};
  EXPECT_EQ(forwards, expected);

  std::vector<std::u16string> backwards = walk(*text, LWTextLocationMakePlain(text->length()), true);
  std::vector<std::u16string> reversed(expected.rbegin(), expected.rend());
  EXPECT_EQ(backwards, reversed);
}

TEST(SegmentWalk, EndMarkersAreResolvedAndWrittenBack) {
  auto text = textWithTable();
  // Backwards from the end of the table: one past the table character, every coordinate at its end.
  LWTextLocation loc = LWTextLocationMakeTable(3, kLWSegmentEndMarker, kLWSegmentEndMarker);
  pf::Range r;
  const pf::AttributedString* s = nextSegmentWithTextLocation(*text, &loc, &r, true, false, false, false, nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(segmentText(*s, r), u"y\uF400z\u0003");
  // Backward coordinates are one past what they name: cell index 3 stands for the third cell,
  // index 2, and offset 4 is the length of its text.
  EXPECT_EQ(loc.locationInTable.cellIndex, 3u);
  EXPECT_EQ(loc.locationInTable.offsetInsideCell, 4u);
  // Cell index 2 names the empty second cell in the same way, so the walk goes on to the first
  // cell and then to "ab".
  std::vector<std::u16string> rest = walk(*text, LWTextLocationMakeTable(3, 2, kLWSegmentEndMarker), true);
  EXPECT_EQ(rest, (std::vector<std::u16string>{u"x\u0003", u"ab"}));
}

TEST(SegmentWalk, CitationsAreEnteredOnlyWhenAskedAndEmptyRenderingsSkipped) {
  auto full = pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String(u"{A}")),
                                           pf::make<pf::AttributedString>(pf::String(u"")), "", false, false, true,
                                           false, 0);
  auto text = pf::make<pf::MutableAttributedString>();
  append(*text, u"p");
  text->appendAttributedString(*full->modelString(nullptr));
  append(*text, u"q\u0003");
  std::u16string rendered = segmentText(*full->renderedString(), pf::Range{0, full->renderedString()->length()});
  ASSERT_GE(rendered.size(), 2u);

  auto plain = walk(*text, LWTextLocationMakePlain(0), false);
  ASSERT_EQ(plain.size(), 1u);  // the citation run is no digging place
  // Digging splits the text at the citation: its run in the root text gives way to the rendered
  // string, a segment of its own between "p" and the rest.
  auto dug = walk(*text, LWTextLocationMakePlain(0), false, true);
  EXPECT_EQ(dug, (std::vector<std::u16string>{u"p", rendered, u"q\u0003"}));
  auto dugBack = walk(*text, LWTextLocationMakePlain(text->length()), true, true);
  EXPECT_EQ(dugBack, (std::vector<std::u16string>{u"q\u0003", rendered, u"p"}));
}

TEST(SegmentWalk, LoneSurrogatesAndHostileLocationsEnd) {
  // Two units, the second a surrogate without its partner. Location 99 lies past the length and
  // still reads backwards as one segment, while offset 40 going forwards yields none. From the
  // table location at offset 0 the walk moves to offset 1, which leaves the lone surrogate.
  auto text = pf::make<pf::MutableAttributedString>(pf::String(std::u16string(u"a\xD800")));
  EXPECT_EQ(walk(*text, LWTextLocationMakePlain(0), false).size(), 1u);
  EXPECT_EQ(walk(*text, LWTextLocationMakePlain(99), true).size(), 1u);
  // A table location where no table stands steps on in the root text.
  EXPECT_EQ(walk(*text, LWTextLocationMakeTable(0, 5, 5), false), (std::vector<std::u16string>{u"\xD800"}));
  EXPECT_TRUE(walk(*text, LWTextLocationMakeTable(40, 0, 0), false).empty());
}

// Texts mixing letters, lone surrogates, tables, table characters without a table and citation characters without a
// citation: both directions end, and yield the same segments in reverse order.
TEST(SegmentWalk, RandomTextsWalkTheSameBothWays) {
  uint32_t seed = 12345;
  // The fixed seed gives the same texts on each run. The product wraps at 32 bits, as unsigned
  // arithmetic allows, and the upper 16 bits are used because the low ones repeat after short
  // periods. The first call yields 54236, and 54236 % 12 makes 8 pieces.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 200; ++round) {
    auto text = pf::make<pf::MutableAttributedString>();
    int pieces = int(next() % 12);
    for (int i = 0; i < pieces; ++i) {
      switch (next() % 6) {
        case 0: append(*text, u"ab"); break;
        case 1: text->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, char16_t(0xD800))))); break;
        case 2: appendObject(*text, 0xF400, kInlineTableKey, table({cell(0, 0, u"x\u0003"), cell(1, 0, u"")})); break;
        case 3: append(*text, u"\uF400"); break;
        case 4: append(*text, u"\uF6FE\uF6FE"); break;
        default: append(*text, u"\uF702"); break;
      }
    }
    for (bool dig : {false, true}) {
      auto forwards = walk(*text, LWTextLocationMakePlain(0), false, dig);
      auto backwards = walk(*text, LWTextLocationMakePlain(text->length()), true, dig);
      ASSERT_LE(forwards.size(), 50u);
      // Segments are compared one by one, so the breaks must fall in the same places; it is not
      // enough that the joined text agrees.
      EXPECT_EQ(forwards, std::vector<std::u16string>(backwards.rbegin(), backwards.rend())) << "round " << round;
    }
  }
}

TEST(SegmentSearch, NotesByStreamAndCharactersInsideCells) {
  auto styleSet = LWStyleSet::styleSetWithName("s");
  auto s1 = LWNoteStream::streamWithName("one", *styleSet);
  auto s2 = LWNoteStream::streamWithName("two", *styleSet);
  auto text = pf::make<pf::MutableAttributedString>();
  // Root offsets: "a" 0, the note of stream "one" 1, the table 2, the note of stream "two" 3,
  // U+0003 4, so 5 is the end.
  append(*text, u"a");
  appendObject(*text, 0xF600, kInlineNoteKey, pf::make<LWNote>(pf::AttributedString(pf::String(u"n\u0003")), s1));
  appendObject(*text, 0xF400, kInlineTableKey, table({cell(0, 0, u"k\u0003"), cell(1, 0, u"m\u0003")}));
  appendObject(*text, 0xF600, kInlineNoteKey, pf::make<LWNote>(pf::AttributedString(pf::String(u"o\u0003")), s2));
  append(*text, u"\u0003");

  LWTextLocation any = searchForNextNoteStartingAt(*text, LWTextLocationMakePlain(0), nullptr, false);
  EXPECT_TRUE(LWTextLocationsEqual(any, LWTextLocationMakePlain(1)));
  LWTextLocation two = searchForNextNoteStartingAt(*text, LWTextLocationMakePlain(0), s2.get(), false);
  EXPECT_TRUE(LWTextLocationsEqual(two, LWTextLocationMakePlain(3)));
  LWTextLocation backOne = searchForNextNoteStartingAt(*text, LWTextLocationMakePlain(5), s1.get(), true);
  EXPECT_TRUE(LWTextLocationsEqual(backOne, LWTextLocationMakePlain(1)));
  EXPECT_TRUE(LWTextLocationNotFound(searchForNextNoteStartingAt(*text, LWTextLocationMakePlain(2), s1.get(), false)));

  pf::CharacterSet m{U'm'};
  // The letter stands in the second cell: root offset 2, cell index 1, offset 0 inside the cell.
  LWTextLocation inCell = searchForNextCharacterFromSet(*text, m, LWTextLocationMakePlain(0), false);
  EXPECT_TRUE(LWTextLocationsEqual(inCell, LWTextLocationMakeTable(2, 1, 0)));
  // Backwards the table coordinates take the backward form.
  LWTextLocation inCellBack = searchForNextCharacterFromSet(*text, m, LWTextLocationMakePlain(5), true);
  // Root offset and cell index are one past, 3 and 2, while the offset inside the cell is still
  // that of the letter, 0.
  EXPECT_TRUE(LWTextLocationsEqual(inCellBack, LWTextLocationMakeTable(3, 2, 0)));
  EXPECT_EQ(characterAtTextLocation(*text, inCell), u'm');
  // A set's search passes over the units below its least member only: a set reaching into the private-use area
  // still finds its lower members, and the empty set finds nothing.
  pf::CharacterSet spread{0xF302, U'm'};
  EXPECT_TRUE(LWTextLocationsEqual(searchForNextCharacterFromSet(*text, spread, LWTextLocationMakePlain(0), false),
                                   inCell));
  EXPECT_TRUE(LWTextLocationsEqual(searchForNextCharacterFromSet(*text, spread, LWTextLocationMakePlain(5), true),
                                   inCellBack));
  EXPECT_TRUE(LWTextLocationNotFound(
      searchForNextCharacterFromSet(*text, pf::CharacterSet{}, LWTextLocationMakePlain(0), false)));
}

}  // namespace

// Searches read plain text in growing windows: notes and characters far apart (across window edges, before and
// after a table) are found the same both ways, and bounded segments cover the text as whole ones do.
TEST(SegmentSearch, LongTextsAreSearchedInWindowsWithTheSameResults) {
  auto styleSet = LWStyleSet::styleSetWithName("s");
  auto stream = LWNoteStream::streamWithName("one", *styleSet);
  auto text = pf::make<pf::MutableAttributedString>();
  std::vector<uint32_t> notes;
  // The gaps sit just below, at and just above 256, then well beyond it. Each note takes one unit
  // after its gap, so the notes stand at 0, 256, 513, 771, 1772 and 6773.
  for (uint32_t gap : {0u, 255u, 256u, 257u, 1000u, 5000u}) {
    append(*text, std::u16string(gap, u'a').c_str());
    notes.push_back(text->length());
    appendObject(*text, 0xF600, kInlineNoteKey, pf::make<LWNote>(pf::AttributedString(pf::String(u"n\u0003")), stream));
  }
  append(*text, std::u16string(700, u'b').c_str());
  appendObject(*text, 0xF400, kInlineTableKey, table({cell(0, 0, u"k\u0003"), cell(1, 0, u"m\u0003")}));
  append(*text, std::u16string(3000, u'c').c_str());
  append(*text, u"\u0003");

  std::vector<uint32_t> forwards, backwards;
  for (LWTextLocation at = LWTextLocationMakePlain(0);;) {
    at = searchForNextNoteStartingAt(*text, at, nullptr, false);
    if (LWTextLocationNotFound(at)) break;
    forwards.push_back(at.rootOffset);
    // A forward search includes its start, so without the extra unit it would find the same note
    // for ever.
    at = LWTextLocationMakePlain(at.rootOffset + 1);
  }
  for (LWTextLocation at = LWTextLocationMakePlain(text->length());;) {
    at = searchForNextNoteStartingAt(*text, at, nullptr, true);
    if (LWTextLocationNotFound(at)) break;
    backwards.insert(backwards.begin(), at.rootOffset);
    // A backward search looks only at what lies before its start, so the note's own offset is
    // enough; after the note at 0 there is nothing left to find and the loop ends.
    at = LWTextLocationMakePlain(at.rootOffset);
  }
  EXPECT_EQ(forwards, notes);
  EXPECT_EQ(backwards, notes);
  pf::CharacterSet m{U'm'};
  // 700 letters follow the last note at 6773, which puts the table character at 6773 + 701 = 7474.
  EXPECT_TRUE(LWTextLocationsEqual(searchForNextCharacterFromSet(*text, m, LWTextLocationMakePlain(0), false),
                                   LWTextLocationMakeTable(notes.back() + 701, 1, 0)));

  for (bool back : {false, true}) {
    // Joins a whole walk, taken in segments of at most maxLength units, into one string. Backwards
    // each piece goes in front, so both directions yield reading order. The breaks depend on
    // maxLength, the joined text must not.
    auto joined = [&](uint32_t maxLength) {
      std::u16string all;
      LWTextLocation loc = LWTextLocationMakePlain(back ? text->length() : 0);
      pf::Range r;
      while (const pf::AttributedString* s =
                 nextSegmentWithTextLocation(*text, &loc, &r, back, false, false, false, nullptr, maxLength)) {
        all = back ? segmentText(*s, r) + all : all + segmentText(*s, r);
        loc = LWTextLocationStepCharacters(loc, back ? -int32_t(r.length) : int32_t(r.length));
      }
      return all;
    };
    EXPECT_EQ(joined(7), joined(UINT32_MAX)) << back;
  }
}

/*
 * Runs searches and replacements over attributed strings built by hand, in which text also sits
 * inside table cells, citations, hyperlinks, autotitles and notes. Helpers build such a string,
 * then repeat a search from the place where the last match ended and turn the results into short
 * strings that can be compared with a list. The same patterns are run forwards and backwards, and
 * the two lists must mirror each other. Replacement tests then change the string and check the
 * text, the objects attached to it and the marks left by tracked changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find/actions/LWFindAction.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/replace/LWReplaceInAttributedString.h"
#include "find/search/LWSearchAttributedString.h"
#include "foundation/geometry/LWGridGeometry.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/tables/LWTable.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWMarkerType.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Values.h"

namespace {

// gtest makes a new fixture for each test, so the startup call runs again every time and has to
// bear being repeated within one process.
struct Search : ::testing::Test {
  void SetUp() override { LWTavrenLayoutStartup(); }
};

// Puts the cell in column x of row 0, one column wide and one row high. The text has to bring its
// own closing U+0003, which the callers here add.
pf::Ref<LWTableCell> cell(int32_t x, const char16_t* text) {
  return pf::make<LWTableCell>(LWGridRectMake(x, 0, 1, 1), pf::AttributedString(pf::String(text)),
                               LWCellVerticalAlignment::top(), 2.0f, LWBackgroundColor::clearColor(), nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr);
}

// Without attributes the text is appended plain. The const is cast away because the Ref takes a
// non-const dictionary. Callers pass the pointer of a temporary dictionary, which lives until the
// end of the full call expression.
void append(pf::MutableAttributedString& text, const char16_t* s, const pf::Dictionary* attributes = nullptr) {
  text.appendAttributedString(pf::AttributedString(pf::String(s), pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(attributes))));
}

pf::Ref<pf::Dictionary> dictionary(const pf::String& key, pf::Ref<pf::Object> value) {
  return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{key, std::move(value)}});
}

// "fox " in plain text, a table whose cells hold "a fox" and "" , a citation rendered "{fox}", a hyperlink showing
// "fox site", then "red fox" and the end-of-text character.
pf::Ref<pf::MutableAttributedString> mixedText() {
  // Offsets that the tests rely on: "fox " fills 0 to 3, the table's character is at 4, and the
  // citation starts at 5. Changing the first piece shifts the hard-coded 4 in the tests below.
  auto text = pf::make<pf::MutableAttributedString>();
  append(*text, u"fox ");
  auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(0, u"a fox\u0003"), cell(1, u"\u0003")},
                                 *LWTableGrid::gridWithTotalWidth(300, 2, false), 0.0f, 0.0f, 7u);
  // The table takes up one character of the text, 0xF400, and hangs on it as an attribute. The 0
  // ends the array so that it can be passed as a string.
  const char16_t tableChar[] = {0xF400, 0};
  append(*text, tableChar, dictionary(kInlineTableKey, table).get());
  auto citation = pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String(u"{fox}")),
                                               pf::make<pf::AttributedString>(pf::String(u"")), "", false, false,
                                               true, false, 0);
  text->appendAttributedString(*citation->modelString(nullptr));
  auto link = pf::make<LWHyperlink>(pf::make<pf::AttributedString>(pf::String(u"fox site")).get(),
                                    "https://example.org", true, 1);
  text->appendAttributedString(*link->modelString(nullptr));
  append(*text, u"red fox\u0003");
  return text;
}

// The searches take a group as their pattern, so even a single literal is wrapped in one.
pf::Ref<LWRegexGroup> literal(const char16_t* s) {
  return LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString(pf::String(s))});
}

// Every match of the pattern, in order, as "where:start" with where p (plain), t (table cell), c (citation) or
// h (hyperlink).
std::vector<std::string> everyMatch(const pf::AttributedString& text, const LWRegexGroup* regex, uint16_t where,
                                    bool backwards, const pf::Dictionary* searched = nullptr) {
  // Starts at the top or at the very end and searches again from each match. The offsets reported
  // are relative to the segment that holds the match: "fox" in the cell "a fox" gives "t:2", and
  // in "{fox}" it gives "c:1".
  std::vector<std::string> out;
  LWTextLocation at = LWTextLocationMakePlain(backwards ? text.length() : 0);
  // The limit ends the loop if a search keeps returning the same place. The lists expected here
  // are far shorter than 50.
  for (int guard = 0; guard < 50; ++guard) {
    // The location goes in as the starting point and comes out as the place of the match, so a
    // copy is passed and the old position stays in `at`.
    LWTextLocation found = at;
    auto match = LWSearchForRegex(text, regex, searched, 0, &found, backwards, where, nullptr);
    if (match.empty()) break;
    char kind = LWTextLocationInTable(found) ? 't'
                : LWTextLocationInlineType(found) == kLWInlineLocationCitation ? 'c'
                : LWTextLocationInlineType(found) == kLWInlineLocationHyperlink ? 'h'
                                                                                 : 'p';
    out.push_back(std::string(1, kind) + ":" + std::to_string(match[0].location));
    // Forwards, the next search must start behind the match or it would find the same one again.
    // Backwards, the start of the match is already the right limit: what begins there is not found
    // a second time.
    at = backwards ? found : LWTextLocationStepCharacters(found, static_cast<int32_t>(match[0].length));
  }
  return out;
}

TEST_F(Search, TheMatchLocationChoosesTheSegmentsInBothDirections) {
  auto text = mixedText();
  auto fox = literal(u"fox");
  struct Row {
    uint16_t where;
    std::vector<std::string> forwards;
  };
  // The matches are listed in document order. "p:END" stands for the last fox, whose offset
  // depends on how long the model strings of the citation and the hyperlink are.
  const Row rows[] = {
      {LWMatchLocationDocumentText, {"p:0", "t:2", "p:END"}},
      {LWMatchLocationCitations, {"c:1"}},
      {LWMatchLocationHyperlinks, {"h:0"}},
      {LWMatchLocationDocumentText | LWMatchLocationCitations | LWMatchLocationHyperlinks,
       {"p:0", "t:2", "c:1", "h:0", "p:END"}},
      // Autotitles alone never find plain text.
      {LWMatchLocationAutotitles, {}},
  };
  // The last fox stands after the citation's and the hyperlink's runs.
  const std::string last = "p:" + std::to_string(text->string().rangeOfString("red fox").location + 4);
  // The row is copied, not referenced, because the placeholder is replaced in it and `rows` is
  // const.
  for (Row row : rows) {
    for (std::string& m : row.forwards)
      if (m == "p:END") m = last;
    std::vector<std::string> forwards = everyMatch(*text, fox.get(), row.where, false);
    EXPECT_EQ(forwards, row.forwards) << row.where;
    std::vector<std::string> backwards = everyMatch(*text, fox.get(), row.where, true);
    // A backward search has to give the same matches in exactly the reverse order, with nothing
    // lost or doubled at the borders between segments.
    EXPECT_EQ(backwards, std::vector<std::string>(row.forwards.rbegin(), row.forwards.rend())) << row.where;
  }
  // The plain-string search finds cells too, and answers the not-found location at the end.
  LWTextLocation second = LWSearchForString(*text, "fox", LWTextLocationMakePlain(1), false);
  // Starting at 1 passes over the fox at 0, so the next one is in the first cell, at offset 2 of
  // "a fox".
  EXPECT_TRUE(LWTextLocationInTable(second));
  EXPECT_EQ(LWTextLocationGetFineOffset(second), 2u);
  EXPECT_TRUE(LWTextLocationNotFound(LWSearchForString(*text, "wolf", LWTextLocationMakePlain(0), false)));
  // A backward search looks strictly before its start: from 4 it misses the table at 4 and answers
  // 0x7FFFFFFF for not found, while from 5 it finds it.
  EXPECT_EQ(LWSearchForTable(text->string(), 0, false), 4u);
  EXPECT_EQ(LWSearchForTable(text->string(), 4, true), 0x7FFFFFFFu);
  EXPECT_EQ(LWSearchForTable(text->string(), 5, true), 4u);
}

TEST_F(Search, FormattingOfTheMatchIsCheckedWithItsDefaults) {
  auto marked = dictionary(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(2)));
  // The pieces are 9, 7 and 12 characters long, which puts the three foxes at 4, 13 and 24 and
  // makes the marked run 9 to 15.
  auto text = pf::make<pf::MutableAttributedString>();
  append(*text, u"one fox, ");
  append(*text, u"two fox", marked.get());
  append(*text, u", three fox\u0003");
  auto fox = literal(u"fox");
  auto all = LWMatchLocationDocumentText;
  // Marker 2 is only on the second fox; marker 0 is what unmarked text reads; NSNull asks for nothing.
  auto wantMarked = dictionary(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(2)));
  auto wantUnmarked = dictionary(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(0)));
  auto wantAnything = dictionary(kMarkerKey, pf::Ref<pf::Object>(pf::Null::shared()));
  // The pattern matches three times, but the wanted formatting lets through just the match at 9 +
  // 4 = 13, in both directions.
  EXPECT_EQ(everyMatch(*text, fox.get(), all, false, wantMarked.get()), (std::vector<std::string>{"p:13"}));
  EXPECT_EQ(everyMatch(*text, fox.get(), all, true, wantMarked.get()), (std::vector<std::string>{"p:13"}));
  EXPECT_EQ(everyMatch(*text, fox.get(), all, false, wantUnmarked.get()),
            (std::vector<std::string>{"p:4", "p:24"}));
  EXPECT_EQ(everyMatch(*text, fox.get(), all, false, wantAnything.get()).size(), 3u);
  // A pattern of formatting alone finds the marked run; the unmarked run at the end stops before U+0003.
  auto anything = LWRegexGroup::groupWithElements({LWRegexAnything::anything()}, "", false, true, false, 1, 1, true);
  // The search by formatting alone depends on the pattern being recognised as "anything", so this
  // is settled first.
  ASSERT_TRUE(anything->isAnything());
  auto match = LWSearchForRegexInRange(*text, anything.get(), 0, wantMarked.get(), pf::Range{0, text->length()}, false);
  ASSERT_FALSE(match.empty());
  // The match is the whole marked run: it begins at 9 and ends before the unmarked text at 16.
  EXPECT_EQ(match[0], (pf::Range{9, 7}));
  match = LWSearchForRegexInRange(*text, anything.get(), 0, wantUnmarked.get(), pf::Range{16, text->length() - 16},
                                  false);
  ASSERT_FALSE(match.empty());
  // The text is 28 long, so the match has 28 - 17 = 11 characters, 16 to 26, and the U+0003 at 27
  // stays outside it.
  EXPECT_EQ(match[0], (pf::Range{16, text->length() - 17}));
}

TEST_F(Search, InlineImagesOutsideInlineTexts) {
  // The image characters U+FFFC are at 1 and 3. A forward search from 2 gives 3, a backward one
  // from 3 does not count its own start and gives 1, and from 4 onwards there is none left.
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"a\uFFFCb\uFFFCc\u0003"));
  LWTextLocation first = LWSearchForNextInlineImage(*text, LWTextLocationMakePlain(0), false);
  EXPECT_EQ(LWTextLocationGetFineOffset(first), 1u);
  LWTextLocation next = LWSearchForNextInlineImage(*text, LWTextLocationMakePlain(2), false);
  EXPECT_EQ(LWTextLocationGetFineOffset(next), 3u);
  LWTextLocation back = LWSearchForNextInlineImage(*text, LWTextLocationMakePlain(3), true);
  EXPECT_EQ(LWTextLocationGetFineOffset(back), 1u);
  EXPECT_TRUE(LWTextLocationNotFound(LWSearchForNextInlineImage(*text, LWTextLocationMakePlain(4), false)));
}

}  // namespace

// ---- Replacing where the match lies ----

namespace {

// Replaces every match of `find` by `replace` over the segments `where` asks for.
uint32_t replaceEverywhere(pf::MutableAttributedString& text, const LWRegexGroup* find, const LWRegexGroup* replace,
                           uint16_t where, const pf::Dictionary* replaceAttributes = nullptr,
                           LWChangeAuthor* author = nullptr, std::vector<pf::String>* targets = nullptr) {
  // Returns the number of replacements. The callback is called for changed autotitles and collects
  // their target IDs when the caller passes a list; with a null list the IDs are dropped.
  return LWReplaceAllInAttributedString(
      text, find, nullptr, 0, where, replace, replaceAttributes, true, nullptr,
      [&](const LWAutotitle& autotitle) {
        if (targets) targets->push_back(autotitle.xRefTargetID());
      },
      author, 0, false);
}

}  // namespace

TEST_F(Search, ReplacingInCellsCitationsAndHyperlinksKeepsTheirObjects) {
  auto text = mixedText();
  auto* tableBefore = pf::cast<LWTable>(text->borrowedAttributeAtIndex(kInlineTableKey, 4));
  // This reference keeps the old table alive after the text has let go of it. Without it the
  // comparisons below could read a freed object, or see a new table at the old address.
  pf::Ref<LWTable> originalTable(tableBefore);
  const uint32_t every = LWMatchLocationDocumentText | LWMatchLocationCitations | LWMatchLocationHyperlinks;
  // The five are the first fox, the one in the cell, those in the citation and the hyperlink, and
  // the last one in "red fox".
  EXPECT_EQ(replaceEverywhere(*text, literal(u"fox").get(), literal(u"wolves").get(), every), 5u);
  // The table was copied, the copy set on its character, the original left as it was.
  auto* table = pf::cast<LWTable>(text->borrowedAttributeAtIndex(kInlineTableKey, 4 + 3));
  // The table has moved from 4 to 7, because "wolves" in front of it is three characters longer
  // than "fox".
  ASSERT_TRUE(table);
  EXPECT_NE(table, originalTable.get());
  // The U+0003 at the end of the cell must survive the replacement, and the old table must still
  // read "a fox", since other holders of it may not see the change.
  EXPECT_EQ(table->cells()[0]->contents()->string(), "a wolves\u0003");
  EXPECT_EQ(originalTable->cells()[0]->contents()->string(), "a fox\u0003");
  // The citation and the hyperlink are still there, with their new texts; the link keeps its address.
  EXPECT_EQ(everyMatch(*text, literal(u"wolves").get(), every, false).size(), 5u);
  EXPECT_TRUE(everyMatch(*text, literal(u"fox").get(), every, false).empty());
  // The search moves this location into the hyperlink, and the lookup below needs it there to find
  // the link object.
  LWTextLocation inLink = LWTextLocationMakePlain(0);
  ASSERT_FALSE(LWSearchForRegex(*text, literal(u"wolves site").get(), nullptr, 0, &inLink, false,
                                LWMatchLocationHyperlinks, nullptr)
                   .empty());
  pf::Ref<LWHyperlink> link = hyperlinkAtTextLocation(*text, inLink);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->urlString(), "https://example.org");
  EXPECT_EQ(link->displayText()->string(), "wolves site");
}

TEST_F(Search, AutotitleTitlesGetNewModelLengthsAndReportTargets) {
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, pf::AttributedString(pf::String("Intro")),
                                         "target-1", 0, 6);
  // "see " puts the autotitle at offset 4, and " end" with U+0003 adds 5 characters behind it.
  // Both numbers return in the length check at the end.
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"see "));
  text->appendAttributedString(*autotitle->modelString(nullptr));
  append(*text, u" end\u0003");
  std::vector<pf::String> targets;
  // Autotitles are searched only when their format shows the title: no setup, so nothing is found there.
  EXPECT_EQ(replaceEverywhere(*text, literal(u"Intro").get(), literal(u"Introduction").get(),
                              LWMatchLocationAutotitles, nullptr, nullptr, &targets),
            0u);
  // Replaced in place from a location inside the title.
  LWReplaceState state;
  // Entry 0 is the whole match, and the other nine are set to not found. The range counts from the
  // start of the title, not of the text, so {0, 5} covers "Intro".
  std::vector<pf::Range> match(10, pf::Range{pf::NotFound, 0});
  match[0] = pf::Range{0, 5};
  int32_t change = LWReplaceCharactersInLocation(
      *text, LWTextLocationMakeAutotitle(4, 0), match, literal(u"Introduction").get(), nullptr, state, true, nullptr,
      [&](const LWAutotitle& a) { targets.push_back(a.xRefTargetID()); }, nullptr, 0, false);
  // "Introduction" has 12 characters and "Intro" has 5, so the change is 12 - 5 = 7.
  EXPECT_EQ(change, 7);
  // The list is shared with the search above, so exactly one entry also shows that the first call,
  // which replaced nothing, reported nothing.
  EXPECT_EQ(targets, std::vector<pf::String>{"target-1"});
  pf::Ref<LWAutotitle> changed = autotitleAtTextLocation(*text, LWTextLocationMakeAutotitle(4, 0));
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->attributedTitle()->string(), "Introduction");
  // The autotitle stores its own model length. If it were not worked out again for the new title,
  // it would disagree with the number of characters the autotitle takes up in the text.
  EXPECT_EQ(changed->modelStringLength(), LWCalculateAutotitleModelLength(changed->attributedTitle(), nullptr));
  // Text in front, autotitle and text behind must add up. A stale length or leftover characters of
  // the old title would break the sum.
  EXPECT_EQ(text->length(), 4 + changed->modelStringLength() + 5);
}

TEST_F(Search, TrackedReplacementKeepsTheDeletedTextMarked) {
  // Passing an author is what turns tracking on here; the other tests pass null and the found text
  // is simply replaced.
  auto author = pf::make<LWChangeAuthor>("Ann", 1, 7, true);
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"a red fox\u0003"));
  EXPECT_EQ(replaceEverywhere(*text, literal(u"red").get(), literal(u"grey").get(), LWMatchLocationDocumentText,
                              nullptr, author.get()),
            1u);
  // "red" stays, marked deleted, and "grey" follows it, marked inserted.
  EXPECT_EQ(text->string(), "a redgrey fox\u0003");
  // "red" stays at 2 to 4 and "grey" takes 5 to 8, so offsets 2 and 5 are the first characters of
  // the deleted and the inserted part. Offset 0 lies outside the replacement and must carry no
  // insertion mark.
  EXPECT_TRUE(text->borrowedAttributeAtIndex(kCharacterDeletionKey, 2));
  EXPECT_TRUE(text->borrowedAttributeAtIndex(kCharacterInsertionKey, 5));
  EXPECT_FALSE(text->borrowedAttributeAtIndex(kCharacterInsertionKey, 0));
}

TEST_F(Search, ReplaceFormattingMarkersOnAndOff) {
  auto marked = dictionary(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(2)));
  auto text = pf::make<pf::MutableAttributedString>();
  // The finished text is "one fox two fox", with the foxes at 4 and 12 and "two" at 8. Just the
  // fox at 4 starts out marked.
  append(*text, u"one ");
  append(*text, u"fox", marked.get());
  append(*text, u" two fox\u0003");
  // The replacement is the found text itself, so the characters stay the same and any difference
  // afterwards comes from the attributes.
  auto found = LWRegexGroup::groupWithElements({LWRegexFoundExpression::foundExpression()});
  // Marker 0 removes the highlighting of the found text; marker 3 puts a new one on.
  auto none = dictionary(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(0)));
  // The count is 2, not 1: the fox that had no marker is replaced as well.
  EXPECT_EQ(replaceEverywhere(*text, literal(u"fox").get(), found.get(), LWMatchLocationDocumentText, none.get()), 2u);
  EXPECT_EQ(text->string(), "one fox two fox\u0003");
  // Marker 0 must leave no marker attribute behind, not one that holds the value 0.
  EXPECT_FALSE(text->borrowedAttributeAtIndex(kMarkerKey, 4));
  auto three = dictionary(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(3)));
  EXPECT_EQ(replaceEverywhere(*text, literal(u"two").get(), found.get(), LWMatchLocationDocumentText, three.get()),
            1u);
  // The new marker covers the replaced word at 8 and does not spread to the fox at 12.
  EXPECT_EQ(text->borrowedAttributeAtIndex(kMarkerKey, 8), LWMarkerType::markerTypeWithValue(3));
  EXPECT_FALSE(text->borrowedAttributeAtIndex(kMarkerKey, 12));
}

// ---- Marked text ----

namespace {

pf::Ref<pf::Dictionary> marker(int32_t value) {
  return dictionary(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(value)));
}

// "aa" + "bb" marked 1 + "cc" marked 2 + " " + a note ("x" + "yy" marked 3 + "z") + " ee " + "ff" marked 1 + end.
struct MarkedText {
  // Offsets in the main text: "bb" at 2, "cc" at 4, the note's character at 7 and "ff" at 12.
  // Inside the note "yy" is at 1, counted from the note's own start.
  pf::Ref<pf::MutableAttributedString> text = pf::make<pf::MutableAttributedString>();
  pf::Ref<LWNote> note;
  MarkedText() {
    append(*text, u"aa");
    append(*text, u"bb", marker(1).get());
    append(*text, u"cc", marker(2).get());
    append(*text, u" ");
    auto noteText = pf::make<pf::MutableAttributedString>();
    append(*noteText, u"x");
    append(*noteText, u"yy", marker(3).get());
    append(*noteText, u"z\u0003");
    // The note's text is complete, with its U+0003, before the note is made from it. As with the
    // table, the note is one character of the main text with the object as its attribute.
    note = pf::make<LWNote>(*noteText, nullptr);
    const char16_t noteChar[] = {0xF600, 0};
    append(*text, noteChar, dictionary(kInlineNoteKey, note).get());
    append(*text, u" ee ");
    append(*text, u"ff", marker(1).get());
    append(*text, u" end\u0003");
  }
};

// Every run found from the top (or the end), as "m:start+length" for the main text and "n:start+length" in the note.
std::vector<std::string> everyMarkedRun(const MarkedText& m, bool backwards) {
  // Each run found becomes the starting point of the next search, beginning in the main column at
  // the top or at the end.
  std::vector<std::string> out;
  LWTextLocationRange at = LWTextLocationRangeMake(LWTextLocationMakePlain(backwards ? m.text->length() : 0), 0);
  pf::Ref<LWDocumentPart> part = LWDocumentPart::mainColumnPart();
  // Four runs are expected, so a limit of 12 leaves room for wrong extra results to show in the
  // list and still ends a search that does not move on.
  for (int guard = 0; guard < 12; ++guard) {
    pf::Ref<LWDocumentPart> found;
    LWTextLocationRange run = LWFindNextMarkedText(*m.text, at, part.get(), &found, backwards, nullptr);
    // A null part means that nothing more was found, and the range must then say not found too.
    // The two answers may not contradict each other.
    if (!found) {
      EXPECT_TRUE(LWTextLocationNotFound(run.location));
      break;
    }
    out.push_back(std::string(found->type() == LWDocumentPart::kDPNote ? "n:" : "m:") +
                  std::to_string(LWTextLocationGetFineOffset(run.location)) + "+" + std::to_string(run.length));
    // Range and part have to move on together: offset 1 in the note and offset 1 in the main text
    // are different places.
    at = run;
    part = found;
  }
  return out;
}

}  // namespace

TEST_F(Search, MarkedRunsOneMarkerAtATimeThroughTheNotes) {
  MarkedText m;
  // "bb" and "cc" touch but have different markers, so they are two runs of 2 and not one of 4.
  // The note's run comes between "cc" and "ff", where its character stands in the main text.
  EXPECT_EQ(everyMarkedRun(m, false), (std::vector<std::string>{"m:2+2", "m:4+2", "n:1+2", "m:12+2"}));
  EXPECT_EQ(everyMarkedRun(m, true), (std::vector<std::string>{"m:12+2", "n:1+2", "m:4+2", "m:2+2"}));
  // From a header the search starts at the top.
  pf::Ref<LWDocumentPart> found;
  auto header = LWDocumentPart::documentPartWithHeader(0, 1, 0);
  // Offset 3 belongs to the header. Taken as a place in the main text, it would lead past "bb" to
  // the run at 4; the answer 2 shows that it is ignored.
  LWTextLocationRange run = LWFindNextMarkedText(*m.text, LWTextLocationRangeMake(LWTextLocationMakePlain(3), 1),
                                                 header.get(), &found, false, nullptr);
  EXPECT_EQ(LWTextLocationGetFineOffset(run.location), 2u);
  // No marked text: the not-found range and no part.
  auto plain = pf::make<pf::MutableAttributedString>(pf::String(u"nothing marked\u0003"));
  // `found` is used again from the search above, so this also checks that a search without a
  // result resets it.
  run = LWFindNextMarkedText(*plain, LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                             LWDocumentPart::mainColumnPart().get(), &found, false, nullptr);
  EXPECT_FALSE(found);
  EXPECT_TRUE(LWTextLocationNotFound(run.location));
}

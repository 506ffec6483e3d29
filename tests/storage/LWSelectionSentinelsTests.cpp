/*
 * Marks a selection with special characters inside the text itself, then finds it again from the
 * marks alone and takes them out. 0xF300 stands at the start of a range, 0xF301 at its end and
 * 0xF302 at a caret; a selection in a table cell or a note is marked in that cell's or note's own
 * text. The tests compare the characters with a copy taken beforehand, since a mark left behind
 * would become part of the document. Broken marks, unsuitable places and marks that would split a
 * citation are covered as well.
 */
#include <gtest/gtest.h>

#include "editing/LWEditAttributedStringAdditions.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/tables/LWTable.h"
#include "platform/foundation/Log.h"
#include "storage/LWSelectionSentinels.h"
#include "storage/StorageTestSupport.h"

using namespace storage_test;

namespace {

// Copies the characters, so the result still shows the old state after the text is edited.
std::u16string chars(const pf::AttributedString& t) { return std::u16string(t.string().view()); }

LWNote* noteAt(const pf::AttributedString& text, uint32_t offset) {
  return pf::cast<LWNote>(text.attributeAtIndex(kInlineNoteKey, offset).get());
}
// The character offset 0 merely completes the location; the cell index picks the cell.
pf::Ref<LWTableCell> cellAt(const pf::AttributedString& text, uint32_t tableOffset, uint32_t cell) {
  return tableCellAtTextLocation(text, LWTextLocationMakeTable(tableOffset, cell, 0));
}

}  // namespace

TEST(LWSelectionSentinels, InsertThenScanRestoresEverySelectionAndTheText) {
  richtext_test::RichTextSetup setup;
  DocumentFixture f;
  auto text = f.text();
  const std::u16string original = chars(*text);
  // Offset of the last character, and the furthest a selection may reach.
  const uint32_t end = text->length() - 1;
  struct Row {
    const char* name;
    LWTextLocationRange range;
    bool inNote;
    char16_t at;     // the mark expected at `where` of the text that holds it
    uint32_t where;
  };
  // Offsets in `where` count the marks already put in. The range from 3 to `end` has its end mark
  // at `end + 1`, because the start mark at 3 pushes it along by one. For the cell and the note,
  // `where` counts within their own text.
  const Row rows[] = {
      {"caret", LWTextLocationRangeMake(LWTextLocationMakePlain(5), 0), false, 0xF302, 5},
      {"range", LWTextLocationRangeMake(LWTextLocationMakePlain(10), 3), false, 0xF300, 10},
      {"up to the end", LWTextLocationRangeMake(LWTextLocationMakePlain(3), end - 3), false, 0xF301, end + 1},
      {"cell", LWTextLocationRangeMake(LWTextLocationMakeTable(f.tableOffset, 1, 2), 4), false, 0xF300, 2},
      {"note", LWTextLocationRangeMake(LWTextLocationMakePlain(4), 3), true, 0xF300, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LWNote* note = noteAt(*text, f.noteOffset);
    pf::Ref<LWDocumentPart> part = row.inNote ? LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note))
                                              : LWDocumentPart::mainColumnPart();
    ASSERT_TRUE(insertSelectionSentinels(*text, row.range, part.get()));
    const pf::AttributedString* holder = text.get();
    if (row.inNote) holder = note->text();
    if (LWTextLocationInTable(row.range.location)) holder = cellAt(*text, f.tableOffset, 1)->contents();
    EXPECT_EQ(holder->characterAtIndex(row.where), row.at);
    // A mark carries the attributes of the character it stands before.
    EXPECT_TRUE(holder->attributesAtIndex(row.where)->isEqual(holder->attributesAtIndex(row.where + 1).get()));

    LWTextLocationRange found;
    pf::Ref<LWDocumentPart> foundPart;
    // The scan is told neither range nor part, so both answers must come from the marks.
    ASSERT_TRUE(scanAndRemoveSentinels(*text, &found, &foundPart, true));
    EXPECT_TRUE(LWTextLocationRangesEqual(found, row.range)) << LWTextLocationDescription(found.location).utf8();
    EXPECT_EQ(foundPart->type(), row.inNote ? LWDocumentPart::kDPNote : LWDocumentPart::kDPMainColumn);
    if (row.inNote) {
      EXPECT_EQ(foundPart->note(), note);
    }
    EXPECT_EQ(chars(*text), original);
    // The comparison above sees the outer text alone; a count of 0 also rules out a mark left in a
    // cell.
    EXPECT_EQ(removeAllSelectionSentinels(*text, true), 0u);
  }
}

TEST(LWSelectionSentinels, BrokenMarksAreRefusedAndNeverStayInTheText) {
  richtext_test::RichTextSetup setup;
  DocumentFixture f;
  // In place before the first call, so that the messages checked further down are caught.
  pf::LogCapture log;
  auto text = f.text();
  const std::u16string original = chars(*text);
  // An end without an anchor, in the text and in a cell.
  insertSentinel(*cellAt(*text, f.tableOffset, 0)->mutableContents(), 0xF301, 1);
  insertSentinel(*text, 0xF301, 4);
  LWTextLocationRange range;
  EXPECT_FALSE(scanAndRemoveSentinels(*text, &range, nullptr, true));
  EXPECT_TRUE(log.contains("found end without anchor"));
  // The failed scan left both marks where they were: one in the cell and one in the text make 2.
  EXPECT_EQ(removeAllSelectionSentinels(*text, true), 2u);
  EXPECT_EQ(chars(*text), original);

  // Two anchors before one end: the later one counts; the earlier one is left for the clean-up.
  insertSentinel(*text, 0xF300, 2);
  ASSERT_TRUE(insertSelectionSentinels(*text, LWTextLocationRangeMake(LWTextLocationMakePlain(7), 2), nullptr));
  ASSERT_TRUE(scanAndRemoveSentinels(*text, &range, nullptr, false));
  // The stray mark at 2 is still in the text and counts as a character, so 7 goes in and 7 comes
  // out.
  EXPECT_TRUE(LWTextLocationRangesEqual(range, LWTextLocationRangeMake(LWTextLocationMakePlain(7), 2)));
  EXPECT_EQ(removeAllSelectionSentinels(*text, true), 1u);
  EXPECT_EQ(chars(*text), original);

  // Removal deletes only marks: a range that names ordinary characters deletes nothing.
  EXPECT_FALSE(removeSelectionSentinels(*text, LWTextLocationRangeMake(LWTextLocationMakePlain(3), 2), nullptr));
  // A caret, with length 0, is held to the same check as a range.
  EXPECT_FALSE(removeSelectionSentinels(*text, LWTextLocationRangeMake(LWTextLocationMakePlain(3), 0), nullptr));
  EXPECT_EQ(chars(*text), original);

  // Parts other than the main column and notes, inline locations and ranges past the end change nothing.
  EXPECT_FALSE(insertSelectionSentinels(*text, LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                        LWDocumentPart::documentPartWithHeader(0, 0, 0).get()));
  EXPECT_FALSE(insertSelectionSentinels(*text, LWTextLocationRangeMake(LWTextLocationMakeAutotitle(0, 1), 0), nullptr));
  // Starting at the last character with length 1, this range ends at `length()`, one further than
  // the "up to the end" row, which is accepted.
  EXPECT_FALSE(insertSelectionSentinels(*text, LWTextLocationRangeMake(LWTextLocationMakePlain(text->length() - 1), 1),
                                        nullptr));
  EXPECT_EQ(chars(*text), original);
  EXPECT_TRUE(log.contains("bad document part"));
  EXPECT_TRUE(log.contains("bad text location"));

  // Marks never cut a citation's run (saved, it would be written twice); around the whole run they go in.
  auto citation = pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String("Smith 2000")),
                                               pf::make<pf::AttributedString>(), pf::String(""), false, false, false,
                                               false, 0);
  pf::Ref<pf::AttributedString> run = citation->modelString(text->attributesAtIndex(2).get());
  // The run starts at 2, so it must be longer than one character for offset 3 to fall inside it.
  ASSERT_GT(run->length(), 2u);
  text->insertAttributedString(*run, 2);
  const std::u16string cited = chars(*text);
  // Three ways to cut the run: a caret inside it, a range whose end falls inside, and a range that
  // starts inside and ends one character after it.
  for (LWTextLocationRange inside : {LWTextLocationRangeMake(LWTextLocationMakePlain(3), 0),
                                     LWTextLocationRangeMake(LWTextLocationMakePlain(0), 3),
                                     LWTextLocationRangeMake(LWTextLocationMakePlain(3), run->length())})
    EXPECT_FALSE(insertSelectionSentinels(*text, inside, nullptr));
  EXPECT_EQ(chars(*text), cited);
  EXPECT_TRUE(log.contains("cuts an element's run"));
  const LWTextLocationRange whole = LWTextLocationRangeMake(LWTextLocationMakePlain(2), run->length());
  ASSERT_TRUE(insertSelectionSentinels(*text, whole, nullptr));
  // Removal takes the same range that was given to the insertion, in offsets that leave the marks
  // out of account.
  ASSERT_TRUE(removeSelectionSentinels(*text, whole, nullptr));
  EXPECT_EQ(chars(*text), cited);
  text->deleteCharacters(pf::Range{2, run->length()});
  EXPECT_EQ(chars(*text), original);

  // A text without marks finds nothing and answers a caret at 0 in the main column.
  pf::Ref<LWDocumentPart> part;
  // `range` still holds 7 from the earlier scan, so the 0 checked below shows that a scan without
  // a find writes its answers too.
  EXPECT_FALSE(scanAndRemoveSentinels(*text, &range, &part, true));
  EXPECT_TRUE(part->isMainColumn());
  EXPECT_EQ(LWTextLocationRootOffset(range.location), 0u);
}

TEST(LWSelectionSentinels, TextFromOutsideLosesItsMarks) {
  // One mark of each kind, one of them at the very end, where no character follows.
  EXPECT_EQ(stringByRemovingSelectionSentinels(pf::String(u"a\uF300b\uF301c\uF302")), pf::String(u"abc"));
  pf::String clean(u"plain");
  EXPECT_EQ(stringByRemovingSelectionSentinels(clean), clean);
  EXPECT_EQ(stringByRemovingSelectionSentinels(pf::String(u"")), pf::String(u""));
}

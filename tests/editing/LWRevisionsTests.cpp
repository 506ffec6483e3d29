/*
 * Checks tracked changes in rich text: hiding them for a display mode, accepting or rejecting them
 * all at once or one at a time, and describing, listing and marking them. Texts are built from run
 * lists in which the change records sit as attributes on the characters they cover, and results
 * are compared by exact characters, attributes and offsets. The display-mode and accept-all calls
 * return a result and leave their input alone, while the one-revision calls go through an LWString
 * and edit the text it was made with. A LengthClient passed to such a call collects the length
 * changes it reports, in order. Expected offsets follow from the run lists, so changing the text
 * of a run shifts the numbers checked after it.
 */
#include <gtest/gtest.h>

#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "editing/trackchanges/LWAnnotations.h"
#include "editing/trackchanges/LWAttributeDescription.h"
#include "editing/trackchanges/LWChangeDescriptions.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/values/LWListLevel.h"
#include "platform/foundation/Log.h"
#include "tests/editing/EditingTestSupport.h"

using namespace edtest;
using pf::Range;

namespace {

// Keeps every notification in arrival order, so a test can check what was reported, where and in
// which sequence. The list grows across calls: a test that reuses one client has to clear it first
// or read only the last entry.
struct LengthClient : LWElementLengthChangeNotificationClient {
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) override {
    // The pair holds the range itself, so an entry stays readable after the notification's
    // LWDocumentTextRange is gone.
    heard.push_back({changed.range(), delta});
  }
  std::vector<std::pair<LWTextLocationRange, int32_t>> heard;
};

// With `replace` set, a deletion and the insertion right after it are the two halves of one
// replacement, which the annotation test expects to see reported as a single entry. One returned
// record may sit on several runs at once.
pf::Ref<LWCharacterInsertionDeletion> record(int32_t type, const pf::Ref<LWChangeAuthor>& who, bool replace = false) {
  return pf::make<LWCharacterInsertionDeletion>(type, replace, who, 100.0);
}

// The result tests false when the character carries no record, which is how the tests prove that a
// record is gone. The index counts in the text as it stands at the time of the call, after any
// edits.
LWCharacterInsertionDeletion* insertionAt(const pf::AttributedString& t, uint32_t i) {
  return at<LWCharacterInsertionDeletion>(t, kCharacterInsertionKey, i);
}
LWCharacterInsertionDeletion* deletionAt(const pf::AttributedString& t, uint32_t i) {
  return at<LWCharacterInsertionDeletion>(t, kCharacterDeletionKey, i);
}

}  // namespace

TEST(DisplayModes, PackAndUnpackWithClientDeltas) {
  auto ann = author("Ann", 1);
  auto ins = record(kLWInsertion, ann), del = record(kLWDeletion, ann);
  auto text = runs({{u"ab", {}}, {u"NEW", {{kCharacterInsertionKey, ins}}}, {u"cd", {}}, {u"OLD!", {{kCharacterDeletionKey, del}}},
                    {u"e\u0003", {}}});
  // Show Changes hides nothing: the same object back.
  auto same = attributedStringByAdjustingToTrackChangesDisplayMode(*text, 1, nullptr, LWTextLocationMakePlain(0), 7,
                                                                   nullptr, nullptr, false, false);
  // Compares addresses, not contents. A call with nothing to do returns its input, so a caller
  // can't take the result for a fresh copy and edit it freely.
  EXPECT_EQ(same.get(), text.get());

  LengthClient client;
  auto original = attributedStringByAdjustingToTrackChangesDisplayMode(*text, 0, &client, LWTextLocationMakePlain(0), 7,
                                                                       nullptr, nullptr, false, false);
  EXPECT_EQ(chars(*original), u"ab\uF40EcdOLD!e\u0003");
  EXPECT_EQ(chars(*text), u"abNEWcdOLD!e\u0003") << "the text itself is never modified";
  // ASSERT leaves the test when the count is wrong, so the indexing below can't run past the end
  // of the vector.
  ASSERT_EQ(client.heard.size(), 1u);
  EXPECT_EQ(client.heard[0].first.location.rootOffset, 2u);
  EXPECT_EQ(client.heard[0].first.length, 3u);
  // Three characters became one placeholder, 1 - 3 = -2. The range reported with it is the run as
  // it was before packing: offset 2, length 3.
  EXPECT_EQ(client.heard[0].second, -2);

  // Original to Final: the insertion comes back, the deletion is packed.
  client.heard.clear();
  auto final = attributedStringByAdjustingToTrackChangesDisplayMode(*original, 2, &client, LWTextLocationMakePlain(0),
                                                                    7, nullptr, nullptr, false, false);
  EXPECT_EQ(chars(*final), u"abNEWcd\uF40Ee\u0003");
  ASSERT_EQ(client.heard.size(), 2u);
  // One placeholder grows back into three characters, 3 - 1 = +2.
  EXPECT_EQ(client.heard[0].second, 2);
  // Offsets are reported as they stand once the earlier changes of the same call are applied. OLD!
  // is at 5 in the packed input, and the +2 just heard moves it to 7; packing its four characters
  // then gives 1 - 4 = -3.
  EXPECT_EQ(client.heard[1].first.location.rootOffset, 7u);
  EXPECT_EQ(client.heard[1].second, -3);
  // Final with Markup hides the same kinds as Final.
  auto markup = attributedStringByAdjustingToTrackChangesDisplayMode(*final, 3, &client, LWTextLocationMakePlain(0), 7,
                                                                     nullptr, nullptr, false, false);
  EXPECT_EQ(markup.get(), final.get());
  // Back to Show Changes gives the text again.
  auto shown = attributedStringByAdjustingToTrackChangesDisplayMode(*final, 1, nullptr, LWTextLocationMakePlain(0), 7,
                                                                    nullptr, nullptr, false, false);
  // Compares characters rather than addresses, because unpacking had to build a new string.
  EXPECT_EQ(chars(*shown), chars(*text));
}

TEST(DisplayModes, NestedTextsAreCopiedNotChanged) {
  auto ann = author("Ann", 1);
  auto ins = record(kLWInsertion, ann);
  auto changedCell = runs({{u"x", {}}, {u"yy", {{kCharacterInsertionKey, ins}}}, {u"\u0003", {}}});
  auto plainCell = plain(u"p\u0003");
  // The changed cell stands between two plain ones, so its cell index is 1, the number the client
  // has to report.
  auto t = table({plainCell, changedCell, plain(u"q\u0003")});
  auto n = note(*runs({{u"zz", {{kCharacterInsertionKey, ins}}}, {u"\u0003", {}}}));
  auto header = runs({{u"hh", {{kCharacterInsertionKey, ins}}}, {u"\u0003", {}}});
  // Each nested text hangs on one character: the table at 0 and the note at 1, with a at 2 and the
  // closing character at 3. After the call the lookups use the same offsets, since nothing in the
  // outer text itself is packed.
  auto text = runs({{u"\uF400", {{kInlineTableKey, t}}},
                    {u"\uF600", {{kInlineNoteKey, n}}},
                    {u"a\u0003", {}}});
  text->addAttribute(kOddHeaderTextOverride, header, Range{0, text->length()});  // uniform over the page range
  LengthClient client;
  // With the last argument true the header text is filtered too, as the lookup at offset 2 shows.
  auto result = attributedStringByAdjustingToTrackChangesDisplayMode(*text, 0, &client, LWTextLocationMakePlain(0), 7,
                                                                     nullptr, nullptr, false, true);
  auto* newTable = at<LWTable>(*result, kInlineTableKey, 0);
  // The input still refers to the old table, so packing inside that object would change the input
  // as well. The result has to carry a table of its own, and the same holds for the note.
  ASSERT_NE(newTable, t.get());
  EXPECT_EQ(chars(*newTable->cells()[1]->contents()), u"x\uF40E\u0003");
  EXPECT_EQ(chars(*t->cells()[1]->contents()), u"xyy\u0003") << "the old table is not touched";
  auto* newNote = at<LWNote>(*result, kInlineNoteKey, 1);
  ASSERT_NE(newNote, n.get());
  EXPECT_EQ(chars(*newNote->text()), u"\uF40E\u0003");
  EXPECT_EQ(chars(*at<pf::AttributedString>(*result, kOddHeaderTextOverride, 2)), u"\uF40E\u0003");
  ASSERT_EQ(client.heard.size(), 2u) << "the cell and the note are heard; the header is not";
  // A change in a cell is reported with a table location: the place of the table in the outer text
  // plus the cell it happened in.
  EXPECT_TRUE(client.heard[0].first.location.inTable);
  EXPECT_EQ(client.heard[0].first.location.locationInTable.cellIndex, 1u);
}

TEST(AcceptRejectAll, EveryKindOfRecord) {
  auto ann = author("Ann", 1), bob = author("Bob", 2);
  auto ins = record(kLWInsertion, ann), del = record(kLWDeletion, bob);
  // An attribute change record holds the attributes from before the change. Here the originals say
  // size 10 while the run itself carries 20, so accepting keeps 20 and rejecting goes back to 10.
  auto charChange = LWCharacterAttributesChange::withOriginalFullAttributes(ann, 1, *dict({{kCharacterMainSizeKey, num(10)}}));
  // BOTH was inserted by one author and then deleted by another. Accepting everything carries out
  // its deletion and rejecting everything undoes its insertion, so neither result contains it.
  auto text = runs({{u"a", {}},
                    {u"INS", {{kCharacterInsertionKey, ins}}},
                    {u"BOTH", {{kCharacterInsertionKey, ins}, {kCharacterDeletionKey, del}}},
                    {u"b", {}},
                    {u"DEL", {{kCharacterDeletionKey, del}}},
                    {u"big", {{kCharacterMainSizeKey, num(20)}, {kCharacterAttributesChangeKey, charChange}}},
                    {u"\u0003", {}}});
  EXPECT_TRUE(containsTrackedChanges(*text, false));
  LengthClient client;
  auto base = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(), LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0));
  auto accepted = attributedStringByAcceptingOrRejectingAllRevisions(*text, true, 7, base.get(), &client, nullptr, nullptr, false, false);
  // Accepting keeps INS and drops BOTH and DEL: a, INS, b, big. The word big then starts at offset
  // 1 + 3 + 1 = 5, where the size is read below.
  EXPECT_EQ(chars(*accepted), u"aINSbbig\u0003");
  EXPECT_FALSE(containsTrackedChanges(*accepted, false));
  EXPECT_TRUE(accepted->attributeAtIndex(kCharacterMainSizeKey, 5)->isEqual(num(20).get()));
  auto rejected = attributedStringByAcceptingOrRejectingAllRevisions(*text, false, 7, base.get(), nullptr, nullptr, nullptr, false, false);
  // Rejecting drops INS and BOTH and keeps DEL: a, b, DEL, big. The word big starts at 1 + 1 + 3 =
  // 5 again, so both results can be probed at the same index.
  EXPECT_EQ(chars(*rejected), u"abDELbig\u0003") << "inserted-then-deleted text goes either way";
  EXPECT_FALSE(containsTrackedChanges(*rejected, false));
  EXPECT_TRUE(rejected->attributeAtIndex(kCharacterMainSizeKey, 5)->isEqual(num(10).get()));
  // No records, no nested texts: the same object.
  auto clean = plain(u"abc\u0003");
  // The base range and the client are both null here, which the call accepts when no reports are
  // wanted.
  EXPECT_EQ(attributedStringByAcceptingOrRejectingAllRevisions(*clean, true, 7, nullptr, nullptr, nullptr, nullptr, false, false).get(),
            clean.get());
  EXPECT_FALSE(containsTrackedChanges(*clean, true));
}

TEST(AcceptRejectAll, HiddenRecordsCellsNotesAndHeaders) {
  auto ann = author("Ann", 1);
  auto hiddenInsertion = record(kLWInsertion, ann)->copyBySettingContents(plain(u"xyz").get(), nullptr);
  auto hiddenDeletion = record(kLWDeletion, ann)->copyBySettingContents(plain(u"sixsix").get(), nullptr);
  auto cleanCell = plain(u"p\u0003");
  auto t = table({cleanCell, runs({{u"c", {}}, {u"\uF40E", {{kCharacterDeletionKey, hiddenDeletion}}}, {u"\u0003", {}}})});
  auto untouched = table({plain(u"q\u0003")});
  auto n = note(*runs({{u"\uF40E", {{kCharacterInsertionKey, hiddenInsertion}}}, {u"n\u0003", {}}}));
  auto text = runs({{u"\uF40E", {{kCharacterInsertionKey, hiddenInsertion}}},
                    {u"\uF400", {{kInlineTableKey, t}}},
                    {u"\uF600", {{kInlineNoteKey, n}}},
                    {u"\uF400", {{kInlineTableKey, untouched}}},
                    {u"\u0003", {}}});
  LengthClient client;
  auto base = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(), LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0));
  auto rejected = attributedStringByAcceptingOrRejectingAllRevisions(*text, false, 7, base.get(), &client, nullptr, nullptr, false, false);
  // The rejected insertion takes its placeholder away and "xyz" with it, so every later character
  // moves down by one: the first table to 0, the note to 1 and the second table to 2.
  EXPECT_EQ(chars(*rejected), u"\uF400\uF600\uF400\u0003");
  auto* cellTable = at<LWTable>(*rejected, kInlineTableKey, 0);
  // Rejecting a hidden deletion brings its text back: the placeholder gives way to the six
  // characters stored in the record.
  EXPECT_EQ(chars(*cellTable->cells()[1]->contents()), u"csixsix\u0003");
  EXPECT_EQ(cellTable->cells()[0]->contents()->string(), cleanCell->string());
  EXPECT_EQ(chars(*t->cells()[1]->contents()), u"c\uF40E\u0003") << "the table before is untouched";
  EXPECT_EQ(at<LWTable>(*rejected, kInlineTableKey, 2), untouched.get()) << "a table without changes stays itself";
  EXPECT_EQ(chars(*at<LWNote>(*rejected, kInlineNoteKey, 1)->text()), u"n\u0003");
  // Reports come in text order: the placeholder removed from the main text (-1), the one in the
  // cell replaced by six characters (6 - 1 = +5), and the one removed from the note (-1).
  ASSERT_EQ(client.heard.size(), 3u);
  EXPECT_EQ(client.heard[0].second, -1);
  EXPECT_EQ(client.heard[1].second, 5);
  EXPECT_EQ(client.heard[2].second, -1);

  auto header = runs({{u"h", {{kCharacterInsertionKey, record(kLWInsertion, ann)}}}, {u"\u0003", {}}});
  auto withHeader = runs({{u"a\u0003", {{kOddHeaderTextOverride, header}}}});
  // The second argument decides whether header texts are searched. The only change here sits in
  // the header, so the answer flips with the flag.
  EXPECT_TRUE(containsTrackedChanges(*withHeader, true));
  EXPECT_FALSE(containsTrackedChanges(*withHeader, false));
}

TEST(AcceptRejectAll, ParagraphChangeRestoresListMembership) {
  auto ann = author("Ann", 1);
  // The paragraph was made a list item: rejecting takes it out again, level included.
  auto before = dict({{kPOK_Alignment, num(0)}});
  // These originals hold an alignment and no list keys, so a key that is missing here means the
  // paragraph did not have it.
  auto change = LWParagraphAttributesChange::withOriginalFullAttributes(ann, 1, *before);
  auto text = runs({{u"item\r", {{kListLevelKey, pf::Ref<pf::Object>(LWListLevel::lowestLevel())},
                                 {kListStyleKey, str("L")}, {kPOK_Alignment, num(2)}, {kParagraphAttributesChangeKey, change}}},
                    {u"\u0003", {}}});
  auto rejected = attributedStringByAcceptingOrRejectingAllRevisions(*text, false, 7, nullptr, nullptr, nullptr, nullptr, false, false);
  // Rejecting has to remove keys that the originals lack, not just write back those they have.
  // Merging the originals over the current attributes would leave the paragraph in the list.
  EXPECT_FALSE(rejected->attributeAtIndex(kListLevelKey, 0));
  EXPECT_FALSE(rejected->attributeAtIndex(kListStyleKey, 0));
  EXPECT_TRUE(rejected->attributeAtIndex(kPOK_Alignment, 0)->isEqual(num(0).get()));
  EXPECT_FALSE(rejected->attributeAtIndex(kParagraphAttributesChangeKey, 0));
}

// One revision at a time, through the string, in the main text, a table cell and a note: tables and notes are
// replaced by copies, and one undo puts the originals back.
TEST(AcceptRejectOne, InTextCellAndNote) {
  auto ann = author("Ann", 1);
  auto um = pf::make<LWUndoManager>(nullptr, false);
  auto ins = record(kLWInsertion, ann);
  auto t = table({runs({{u"ab", {}}, {u"CELL", {{kCharacterInsertionKey, ins}}}, {u"\u0003", {}}})});
  auto n = note(*runs({{u"x", {}}, {u"gone", {{kCharacterDeletionKey, record(kLWDeletion, ann)}}}, {u"\u0003", {}}}));
  auto del = record(kLWDeletion, ann, true), rep = record(kLWInsertion, ann, true);
  // Offsets: Q at 0, old from 1, new from 4, the table at 7 and the note at 8. The replacement
  // covers both words, so its range starts at 1 and is 3 + 3 = 6 long.
  auto text = runs({{u"Q", {}}, {u"old", {{kCharacterDeletionKey, del}}}, {u"new", {{kCharacterInsertionKey, rep}}},
                    {u"\uF400", {{kInlineTableKey, t}}}, {u"\uF600", {{kInlineNoteKey, n}}}, {u"\u0003", {}}});
  auto string = pf::make<LWString>(text, um.get(), true, false);
  LengthClient client;

  // A replacement accepted: the deleted half goes, the inserted half stays; the client hears the sum.
  auto replacement = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                                   LWTextLocationRangeMake(LWTextLocationMakePlain(1), 6));
  // The number after the range is the kind of revision. These tests use 0 for an insertion, 1 for
  // a deletion, 2 for a replacement, 4 for a paragraph change and 6 for a section change; the flag
  // after it is true to accept.
  LWStringAcceptOrRejectRevision(*string, *replacement, 2, true, &client, nullptr);
  // Closing the open groups ends this undo step. Without it the next revision could join the same
  // group, and the single undo calls at the end would no longer take back one revision each.
  um->closeAllOpenGroups();
  EXPECT_EQ(chars(*text), u"Qnew\uF400\uF600\u0003");
  EXPECT_FALSE(insertionAt(*text, 1));
  ASSERT_EQ(client.heard.size(), 1u);
  // One report covers both halves: old goes (-3) and new stays (0). From here on the table is at 4
  // and the note at 5.
  EXPECT_EQ(client.heard[0].second, -3);

  // An insertion in a table cell rejected.
  auto cell = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                            LWTextLocationRangeMake(LWTextLocationMakeTable(4, 0, 2), 4));
  // The location above names the table at offset 4, cell 0 and offset 2 inside the cell, which is
  // where CELL begins after ab.
  LWStringAcceptOrRejectRevision(*string, *cell, 0, false, &client, nullptr);
  um->closeAllOpenGroups();
  auto* copy = at<LWTable>(*text, kInlineTableKey, 4);
  ASSERT_NE(copy, t.get());
  EXPECT_EQ(chars(*copy->cells()[0]->contents()), u"ab\u0003");
  EXPECT_EQ(chars(*t->cells()[0]->contents()), u"abCELL\u0003");
  // The client still holds the report from the replacement, so only the newest entry is read.
  EXPECT_EQ(client.heard.back().second, -4);

  // A deletion in a note rejected: its text stays, the record goes.
  auto notePart = LWDocumentPart::documentPartWithNote(n);
  auto inNote = pf::make<LWDocumentTextRange>(notePart, LWTextLocationRangeMake(LWTextLocationMakePlain(1), 4));
  // The range lies in the note's own part, so its offset 1 counts inside the note, where "gone"
  // follows the x. The part was made from the original note, which the string exchanges for a copy
  // during the call.
  LWStringAcceptOrRejectRevision(*string, *inNote, 1, false, &client, nullptr);
  auto* noteCopy = at<LWNote>(*text, kInlineNoteKey, 5);
  ASSERT_NE(noteCopy, n.get());
  EXPECT_FALSE(deletionAt(*noteCopy->text(), 2));
  EXPECT_TRUE(deletionAt(*n->text(), 2)) << "the note before is untouched";

  // Undo, step by step, puts the very objects back.
  um->undo();
  // Identity matters here: undo has to restore the original note object, not a note with equal
  // text. The steps come back newest first: note, table, main text.
  EXPECT_EQ(at<LWNote>(*text, kInlineNoteKey, 5), n.get());
  um->undo();
  EXPECT_EQ(at<LWTable>(*text, kInlineTableKey, 4), t.get());
  EXPECT_EQ(chars(*t->cells()[0]->contents()), u"abCELL\u0003");
  um->undo();
  EXPECT_EQ(chars(*text), u"Qoldnew\uF400\uF600\u0003");
}

TEST(AcceptRejectOne, HiddenDeletionOfTwoParagraphsRejected) {
  auto ann = author("Ann", 1);
  auto um = pf::make<LWUndoManager>(nullptr, false);
  const pf::String& align = kPOK_Alignment;
  auto text = runs({{u"one\r", {{align, num(1)}}}, {u"two\r", {{align, num(2)}}}, {u"three\u0003", {{align, num(3)}}}});
  auto string = pf::make<LWString>(text, um.get(), true, false);
  // The removal is tracked, so the eight characters of the first two paragraphs are packed into
  // one placeholder. That placeholder now sits at the start of the third paragraph, whose
  // alignment is a different one.
  LWStringRemoveCharactersInRange(*string, Range{0, 8}, ann.get(), true, false);
  EXPECT_EQ(chars(*text), u"\uF40Ethree\u0003");
  const int32_t delta = LWStringFlatAcceptOrRejectAtRange(*string, Range{0, 1}, false, false);
  // Eight characters replace one placeholder: 8 - 1 = 7.
  EXPECT_EQ(delta, 7);
  EXPECT_EQ(chars(*text), u"one\rtwo\rthree\u0003");
  EXPECT_FALSE(deletionAt(*text, 0));
  // Each restored paragraph needs the alignment it had before it was packed, not that of the
  // paragraph which held the placeholder. The three start at 0, 4 and 8, and the probes at 0, 4
  // and 9 fall one in each.
  EXPECT_TRUE(text->attributeAtIndex(align, 0)->isEqual(num(1).get()));
  EXPECT_TRUE(text->attributeAtIndex(align, 4)->isEqual(num(2).get()));
  EXPECT_TRUE(text->attributeAtIndex(align, 9)->isEqual(num(3).get())) << "the following paragraph's own attributes";
}

TEST(Descriptions, ExactStrings) {
  const pf::String sep(", "), term("");
  struct Row {
    const char* name;
    // All the describing functions take the attributes, the text between two entries and the text
    // after the last one, so one loop can run every row.
    pf::String (*describe)(const pf::Dictionary&, const pf::String&, const pf::String&);
    pf::Ref<pf::Dictionary> attributes;
    pf::String separator;
    const char16_t* expected;
  };
  // The order of entries comes from the describing function, not from the dictionary: the first
  // row lists the size before the marker and expects the marker first. Some keys are left out of
  // the description altogether, such as the list level, a lone section tag and the header height
  // in the page row.
  const Row rows[] = {
      {"style first, then the size with one decimal", &describeCharacterAttributes,
       dict({{kCharacterMainSizeKey, num(12)}, {kMarkerKey, str("M")}}), sep, u"Marker: M, Font size: 12.0 pt"},
      {"tabs alone: the label without a colon", &describeParagraphAttributes, dict({{kPOK_Tabs, str("t")}}), sep,
       u"Tabs"},
      {"a start number as a whole number; the level is not described", &describeListAttributes,
       dict({{LWListStartAtKey(3), num(4)}, {kListLevelKey, pf::Ref<pf::Object>(LWListLevel::lowestLevel())}}), sep,
       u"Level 3 start at: 4"},
      {"a section tag alone is never described", &describeSectionAttributes, dict({{kSectionTagKey, str("bib")}}), sep,
       u""},
      {"a page number is a number, not points", &describePageAttributes,
       dict({{kPageNumberingRestartOriginKey, num(5)}, {kOddHeaderHeightOverride, num(3)}}), sep, u"Start at: 5"},
      {"no separator joins with nothing", &describeSectionAttributes,
       dict({{kColumnCountOverride, num(2)}, {kColumnGutterWidthOverride, num(6)}}), pf::String(),
       u"Columns: 2Gutter width: 6.0 pt"},
      {"a key without a label is Unknown", &describePageAttributes, dict({{kOddAutoHeaderHeightOverride, str("x")}}), sep,
       u"Unknown: x"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(std::u16string(r.describe(*r.attributes, r.separator, term).view()), r.expected) << r.name;
  // The closing text is added once, after the last entry, and only when there is an entry. Empty
  // attributes give an empty string rather than a lone semicolon.
  EXPECT_EQ(std::u16string(describeCharacterAttributes(*dict({{kMarkerKey, str("M")}}), sep, ";").view()), u"Marker: M;");
  EXPECT_EQ(std::u16string(describeCharacterAttributes(*dict({}), sep, ";").view()), u"");

  // Formats are checked against their values before use.
  EXPECT_TRUE(LWFormatFitsOneNumber("%.1f pt", false));
  // The flag has to match the kind of number the directive takes: the same floating-point format
  // that fits with false is refused with true.
  EXPECT_FALSE(LWFormatFitsOneNumber("%.1f pt", true));
  // An object directive given a number would make the formatter treat the number as a pointer, so
  // it is refused.
  EXPECT_FALSE(LWFormatFitsOneNumber("%@ pt", false));
  EXPECT_FALSE(LWFormatFitsOneNumber("%.1f %.1f", false));
  // A doubled percent sign prints one and takes no argument, so this format still has a single
  // directive.
  EXPECT_TRUE(LWFormatFitsOneNumber("%.1f%%", false));
  EXPECT_EQ(std::u16string(LWFillLocalizedFrame("Replaced: %@ | %@", {"a", "b"}).view()), u"Replaced: a | b");
}

TEST(Descriptions, ChangedText) {
  auto t = table({plain(u"c\u0003")});
  struct Row {
    const char* name;
    pf::Ref<pf::MutableAttributedString> text;
    Range range;
    const char16_t* expected;
  };
  // A break is spelled out only when it is the whole range. Among other text a paragraph break
  // becomes a pilcrow, so "ab\rcd\r" keeps its length of six. A range of nothing but blanks gets a
  // placeholder wording, while an empty range stays empty.
  const Row rows[] = {
      {"a table then two words", runs({{u"\uF400", {{kInlineTableKey, t}}}, {u"two words\u0003", {}}}), Range{0, 10},
       u"<table>two words"},
      {"a lone paragraph break", plain(u"a\rb\u0003"), Range{1, 1}, u"<Paragraph Break>"},
      {"a lone section break", plain(u"a\uF502b\u0003"), Range{1, 1}, u"<Section Break>"},
      {"two paragraphs: pilcrows", plain(u"ab\rcd\r\u0003"), Range{0, 6}, u"ab\u00B6cd\u00B6"},
      {"blanks", plain(u"a \t b\u0003"), Range{1, 3}, u"<hidden characters>"},
      {"empty", plain(u"a\u0003"), Range{0, 0}, u""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(std::u16string(substringOfChangeDescriptionWithRange(*r.text, r.range).view()), r.expected) << r.name;
  // A run longer than the scan limit is rendered whole.
  auto longRun = plain(std::u16string(5000, u'x') + u"\u0003");
  EXPECT_EQ(substringOfChangeDescriptionWithRange(*longRun, Range{0, 5000}).length(), 5000u);

  // An attribute change is described by what differs from its originals; unchanged gives the empty text.
  auto ann = author("Ann", 1);
  auto change = LWCharacterAttributesChange::withOriginalFullAttributes(ann, 1, *dict({{kCharacterMainSizeKey, num(10)}}));
  auto changed = runs({{u"ab", {{kCharacterMainSizeKey, num(14)}, {kCharacterAttributesChangeKey, change}}}, {u"\u0003", {}}});
  // The current attributes at offset 0 are compared with the originals in the record: 14 against
  // 10 differs, so the new value is described. In the next text both are 10 and nothing is left to
  // say.
  EXPECT_EQ(std::u16string(descriptionForAttributesChange(*changed, *change, 0).view()), u"Font size: 14.0 pt");
  auto same = runs({{u"ab", {{kCharacterMainSizeKey, num(10)}, {kCharacterAttributesChangeKey, change}}}, {u"\u0003", {}}});
  EXPECT_EQ(std::u16string(descriptionForAttributesChange(*same, *change, 0).view()), u"");
}

TEST(Annotations, KindsRangesAndVisibility) {
  auto ann = author("Ann", 1), bob = author("Bob", 2), hidden = author("Hid", 3);
  // Changes by this author are to be left out of the list, although their records stay in the
  // text.
  hidden->setMarkupVisible(false);
  auto del = record(kLWDeletion, ann, true), rep = record(kLWInsertion, ann, true);
  auto packed = record(kLWDeletion, bob)->copyBySettingContents(plain(u"ten chars!").get(), nullptr);
  auto change = LWCharacterAttributesChange::withOriginalFullAttributes(bob, 1, *dict({}));
  auto cellChange = record(kLWInsertion, bob);
  auto t = table({runs({{u"in", {{kCharacterInsertionKey, cellChange}}}, {u"\u0003", {}}})});
  // Offsets: a at 0, old from 1, new from 4, the packed deletion at 7, big from 8, hid from 11 and
  // the table at 14. The two replacement halves must touch for them to be joined.
  auto text = runs({{u"a", {}},
                    {u"old", {{kCharacterDeletionKey, del}}},
                    {u"new", {{kCharacterInsertionKey, rep}}},
                    {u"\uF40E", {{kCharacterDeletionKey, packed}}},
                    {u"big", {{kCharacterMainSizeKey, num(20)}, {kCharacterAttributesChangeKey, change}}},
                    {u"hid", {{kCharacterInsertionKey, record(kLWInsertion, hidden)}}},
                    {u"\uF400", {{kInlineTableKey, t}}},
                    {u"\u0003", {}}});
  auto list = collectAnnotationLocationsInRange(*text, Range{0, text->length()}, nullptr);
  ASSERT_TRUE(list);
  // Seven runs or cells carry a record or a table, yet four entries result: old and new merge into
  // one, hid is skipped for its author, and the table counts through the insertion in its cell.
  ASSERT_EQ(list->count(), 4u);
  auto* replacement = pf::cast<LWChangeAnnotation>(list->objectAtIndex(0));
  EXPECT_EQ(replacement->type(), kLWRevisionReplacement);
  EXPECT_EQ(replacement->documentTextRange()->range().length, 6u);
  EXPECT_EQ(std::u16string(replacement->changeDescription().view()), u"Replaced: old | new");
  auto* hiddenDeletion = pf::cast<LWChangeAnnotation>(list->objectAtIndex(1));
  EXPECT_EQ(hiddenDeletion->type(), kLWRevisionDeletion);
  EXPECT_TRUE(hiddenDeletion->isHidden());
  // The placeholder shows none of the deleted text, so the range is empty. The description still
  // quotes the text, which is taken from the record.
  EXPECT_EQ(hiddenDeletion->documentTextRange()->range().length, 0u);
  EXPECT_EQ(std::u16string(hiddenDeletion->changeDescription().view()), u"Delete: ten chars!");
  auto* character = pf::cast<LWChangeAnnotation>(list->objectAtIndex(2));
  EXPECT_EQ(character->type(), kLWRevisionCharacterAttributes);
  // The originals are an empty dictionary, so the whole size attribute counts as a difference and
  // appears in the description.
  EXPECT_EQ(std::u16string(character->changeDescription().view()), u"Character: Font size: 20.0 pt");
  auto* inCell = pf::cast<LWChangeAnnotation>(list->objectAtIndex(3));
  EXPECT_TRUE(inCell->documentTextRange()->range().location.inTable);
  EXPECT_EQ(std::u16string(inCell->changeDescription().view()), u"Insert: in");
  // A range inside a run whose record starts earlier reports nothing for it.
  EXPECT_FALSE(collectAnnotationLocationsInRange(*text, Range{2, 1}, nullptr));
}

TEST(RevisionMarks, StrongWeakAndTables) {
  auto ann = author("Ann", 1);
  auto ins = record(kLWInsertion, ann), del = record(kLWDeletion, ann);
  auto change = LWCharacterAttributesChange::withOriginalFullAttributes(ann, 1, *dict({}));
  auto t = table({runs({{u"x", {{kCharacterInsertionKey, ins}}}, {u"\u0003", {}}}),
                  runs({{u"y", {{kCharacterAttributesChangeKey, change}}}, {u"\u0003", {}}})});
  // Offsets: INS from 1, DE from 4, ch from 6, b at 8 and the table at 9.
  auto text = runs({{u"a", {}},
                    {u"INS", {{kCharacterInsertionKey, ins}}},
                    {u"DE", {{kCharacterDeletionKey, del}}},
                    {u"ch", {{kCharacterAttributesChangeKey, change}}},
                    {u"b", {}},
                    {u"\uF400", {{kInlineTableKey, t}}},
                    {u"\u0003", {}}});
  auto marks = collectRevisionMarkRangesInRange(*text, Range{0, text->length()});
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(LWTextLocationRangeGetRange(marks[0].range).location, 1u);
  // Two strong runs that touch are joined: 3 + 2 = 5. The weak run touches them too, but joining
  // it would lose the difference in strength.
  EXPECT_EQ(marks[0].range.length, 5u) << "an insertion and a deletion side by side are one strong mark";
  EXPECT_TRUE(marks[0].strong);
  EXPECT_FALSE(marks[1].strong) << "an attribute change beside it stays a weak mark of its own";
  EXPECT_EQ(LWTextLocationRangeGetRange(marks[2].range).location, 9u);
  // The table fills one character of the outer text, so its mark is one long however many cells
  // changed. One cell has an insertion and the other only an attribute change, and the stronger of
  // the two decides.
  EXPECT_EQ(marks[2].range.length, 1u);
  EXPECT_TRUE(marks[2].strong) << "changes in two cells: one mark over the table, strong when either is";
  EXPECT_TRUE(collectRevisionMarkRangesInRange(*plain(u"abc\u0003"), Range{0, 4}).empty());
}

#include "model/objects/LWHyperlink.h"

TEST(DisplayModes, HyperlinkTextsAreFilteredAndRebuilt) {
  auto ann = author("Ann", 1);
  auto display = runs({{u"li", {}}, {u"NEW", {{kCharacterInsertionKey, record(kLWInsertion, ann)}}}, {u"nk", {}}});
  auto link = pf::make<LWHyperlink>(display.get(), "https://example.org", true, 4);
  // The hyperlink's model string goes in after a, so its run starts at offset 1, the offset used
  // by the lookups and reports below.
  auto text = plain(u"a");
  text->appendAttributedString(*link->modelString(dict({}).get()));
  text->appendAttributedString(*plain(u"b\u0003"));
  const uint32_t before = text->length();
  EXPECT_TRUE(containsTrackedChanges(*text, false));
  LengthClient client;
  auto result = attributedStringByAdjustingToTrackChangesDisplayMode(*text, 0, &client, LWTextLocationMakePlain(0), 7,
                                                                     nullptr, nullptr, false, false);
  auto* rebuilt = at<LWHyperlink>(*result, kHyperlinkKey, 1);
  ASSERT_TRUE(rebuilt);
  EXPECT_NE(rebuilt, link.get());
  EXPECT_EQ(chars(*rebuilt->displayText()), u"li\uF40Enk");
  // The outer run is as long as the display text requires. Packing NEW into one character shortens
  // that text by two, so the outer string must lose two characters as well or its offsets would no
  // longer match the hyperlink.
  EXPECT_EQ(result->length(), before - 2) << "the hyperlink's run follows its shorter text";
  ASSERT_EQ(client.heard.size(), 1u);
  // The location names the hyperlink as the kind of inline text and gives the start of its run as
  // the root offset.
  EXPECT_EQ(client.heard[0].first.location.inlineLocationType, kLWInlineLocationHyperlink);
  EXPECT_EQ(client.heard[0].first.location.rootOffset, 1u);
  auto accepted = attributedStringByAcceptingOrRejectingAllRevisions(*text, false, 7, nullptr, nullptr, nullptr, nullptr, false, false);
  // The call passes false, so this is a rejection: NEW goes, and li and nk close up to "link".
  EXPECT_EQ(chars(*at<LWHyperlink>(*accepted, kHyperlinkKey, 1)->displayText()), u"link");
  EXPECT_FALSE(containsTrackedChanges(*accepted, false));
}

TEST(RevisionMarks, ChangesInsideAnInlineTextMarkItsWholeRun) {
  auto ann = author("Ann", 1);
  auto display = runs({{u"li", {}}, {u"NEW", {{kCharacterInsertionKey, record(kLWInsertion, ann)}}}, {u"nk", {}}});
  auto link = pf::make<LWHyperlink>(display.get(), "https://example.org", true, 4);
  auto text = plain(u"a");
  auto model = link->modelString(dict({}).get());
  text->appendAttributedString(*model);
  text->appendAttributedString(*plain(u"b\u0003"));
  auto marks = collectRevisionMarkRangesInRange(*text, Range{0, text->length()});
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_TRUE(marks[0].strong);
  EXPECT_EQ(LWTextLocationRangeGetRange(marks[0].range).location, 1u);
  // Only NEW changed, but the mark covers the hyperlink's complete run in the outer text. The
  // annotation below differs on this point: its location goes inside the hyperlink.
  EXPECT_EQ(marks[0].range.length, model->length());
  auto annotations = collectAnnotationLocationsInRange(*text, Range{0, text->length()}, nullptr);
  ASSERT_TRUE(annotations);
  ASSERT_EQ(annotations->count(), 1u);
  auto* inner = pf::cast<LWChangeAnnotation>(annotations->objectAtIndex(0));
  EXPECT_EQ(inner->documentTextRange()->range().location.inlineLocationType, kLWInlineLocationHyperlink);
  EXPECT_EQ(std::u16string(inner->changeDescription().view()), u"Insert: NEW");
}

#include <cstdlib>
#include <fstream>

#include "platform/foundation/Localization.h"
#include "support/TestEnvironment.h"

// A translation is used when its directives fit the arguments; one that does not fit falls back to the built-in
// text rather than reading an argument it was not given.
TEST(Descriptions, TranslatedFormatsAreCheckedBeforeUse) {
  tavren_test::TempDir dir;
  std::filesystem::create_directories(dir / "strings");
  {
    // The stream lives in a block of its own, so it is closed and its contents written out before
    // the first lookup reads the file.
    std::ofstream strings(dir / "strings" / "Localizable.strings");
    // Two of these translations ask for something other than what is passed, a number for a string
    // and a string for a number, and one has a single directive where two arguments come. The
    // others fit, and "Stroke weight" has no translation at all.
    strings << "\"Insert: %@\" = \"Einfuegen: %d\";\n"
               "\"Delete: %@\" = \"Loeschen: %@\";\n"
               "\"Replaced: %@ | %@\" = \"Ersetzt: %@\";\n"
               "\"%.1f pt\" = \"%@ Pt\";\n"
               "\"%.2f pt\" = \"%.2f Pkt\";\n"
               "\"Font size\" = \"Schriftgroesse\";\n";
  }
  const char* previous = getenv("TAVREN_RESOURCES");
  // Copies the value before the variable is changed, because the pointer from getenv may no longer
  // be valid after setenv.
  const std::string saved = previous ? previous : "";
  setenv("TAVREN_RESOURCES", dir.path().c_str(), 1);
  // Translations are cached, so without this reset strings looked up by earlier tests could hide
  // the new file.
  pf::resetLocalizationCache();
  pf::LogCapture capture;
  // EXPECT is used from here to the restoring code because ASSERT would return at once on failure
  // and leave the changed environment to the tests that follow.
  EXPECT_EQ(std::u16string(LWFillLocalizedFrame("Insert: %@", {"x"}).view()), u"Insert: x");
  EXPECT_EQ(std::u16string(LWFillLocalizedFrame("Delete: %@", {"x"}).view()), u"Loeschen: x");
  EXPECT_EQ(std::u16string(LWFillLocalizedFrame("Replaced: %@ | %@", {"a", "b"}).view()), u"Replaced: a | b");
  const std::vector<LWAttributeDescriptionRow> rows{{kCharacterMainSizeKey, "Font size", "%.1f pt"},
                                                    {kCharacterStrokeWeightKey, "Stroke weight", "%.2f pt"}};
  auto attributes = dict({{kCharacterMainSizeKey, num(12)}, {kCharacterStrokeWeightKey, num(1.5)}});
  // The label and the format of a row are looked up separately. The size gets its translated label
  // but keeps "%.1f pt", since the translated format wants a string; the stroke weight keeps its
  // label and gets the translated unit.
  EXPECT_EQ(std::u16string(describeAttributesFromList(*attributes, rows, ", ", pf::String()).view()),
            u"Schriftgroesse: 12.0 pt, Stroke weight: 1.50 Pkt");
  // A variable that was not set before has to be removed, since an empty value is not the same as
  // none.
  if (previous) setenv("TAVREN_RESOURCES", saved.c_str(), 1);
  else unsetenv("TAVREN_RESOURCES");
  // Drops the translations read from the temporary folder, so later tests in this process don't
  // see them.
  pf::resetLocalizationCache();
}

#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"

TEST(DisplayModes, AutotitleTitlesOnlyWhenDiggingIntoThem) {
  auto ann = author("Ann", 1);
  auto title = runs({{u"Intro", {}}, {u"NEW", {{kCharacterInsertionKey, record(kLWInsertion, ann)}}}});
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *title, pf::String("at-1"), 0, 4);
  auto text = plain(u"a");
  // The autotitle's run starts at offset 1, after a, and both results are probed there.
  text->appendAttributedString(*autotitle->modelString(dict({}).get()));
  text->appendAttributedString(*plain(u"b\u0003"));
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  EXPECT_TRUE(containsTrackedChanges(*text, false));
  auto untouched = attributedStringByAdjustingToTrackChangesDisplayMode(*text, 0, nullptr, LWTextLocationMakePlain(0), 7,
                                                                        nullptr, setup.get(), false, false);
  // The change is in the title and the text is known to contain it, yet with the autotitle flag
  // false the call has nothing to rebuild and hands back its input.
  EXPECT_EQ(untouched.get(), text.get()) << "autotitles are filtered only when asked";
  auto filtered = attributedStringByAdjustingToTrackChangesDisplayMode(*text, 0, nullptr, LWTextLocationMakePlain(0), 7,
                                                                       nullptr, setup.get(), true, false);
  ASSERT_NE(filtered.get(), text.get());
  auto* rebuilt = at<LWAutotitle>(*filtered, kInlineAutotitleKey, 1);
  ASSERT_NE(rebuilt, autotitle.get());
  EXPECT_EQ(chars(*rebuilt->attributedTitle()), u"Intro\uF40E");
  // The run and the object must agree in length, because the characters after the autotitle are
  // found by stepping over its run. Packing the title without resizing the run would shift
  // everything behind it.
  EXPECT_EQ(getAutotitleRangeAtOffset(*filtered, 1).length, rebuilt->modelStringLength())
      << "the run is as long as the new autotitle's model length";
  auto rejected = attributedStringByAcceptingOrRejectingAllRevisions(*text, false, 7, nullptr, nullptr, nullptr,
                                                                     setup.get(), true, false);
  EXPECT_EQ(chars(*at<LWAutotitle>(*rejected, kInlineAutotitleKey, 1)->attributedTitle()), u"Intro");
  EXPECT_FALSE(containsTrackedChanges(*rejected, false));
}

// Attribute revisions one at a time: a paragraph change that took a paragraph out of a list gets list attributes
// that fit around it back; a section change accepted keeps the attributes, rejected restores the originals.
TEST(AcceptRejectOne, ParagraphAndSectionChanges) {
  auto ann = author("Ann", 1);
  auto um = pf::make<LWUndoManager>(nullptr, false);
  pf::Ref<pf::Object> level(LWListLevel::lowestLevel());
  auto listed = dict({{kListLevelKey, level}, {kListStyleKey, str("L")}, {kPOK_Alignment, num(0)}});
  auto change = LWParagraphAttributesChange::withOriginalFullAttributes(ann, 1, *listed);
  // The paragraph to restore starts at 4 and is four characters long with its break. It follows a
  // paragraph that is still in list L, which gives it a list to rejoin.
  auto text = runs({{u"one\r", {{kListLevelKey, level}, {kListStyleKey, str("L")}}},
                    {u"two\r", {{kPOK_Alignment, num(3)}, {kParagraphAttributesChangeKey, change}}},
                    {u"\u0003", {}}});
  auto string = pf::make<LWString>(text, um.get(), true, false);
  auto revision = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                                LWTextLocationRangeMake(LWTextLocationMakePlain(4), 4));
  LWStringAcceptOrRejectRevision(*string, *revision, 4, false, nullptr, nullptr);
  EXPECT_TRUE(text->attributeAtIndex(kListLevelKey, 4));
  EXPECT_TRUE(text->attributeAtIndex(kListStyleKey, 4)->isEqual(str("L").get())) << "the list around it";
  EXPECT_TRUE(text->attributeAtIndex(kPOK_Alignment, 4)->isEqual(num(0).get()));
  // Restoring the originals has to take the record away too, or the paragraph would still be
  // reported as changed.
  EXPECT_FALSE(text->attributeAtIndex(kParagraphAttributesChangeKey, 4));

  for (bool accept : {true, false}) {
    // Built anew for each pass, since settling the revision edits the text in place. The section
    // break at 2 ends the first section, so index 0 probes the first section and index 3 the
    // second.
    auto sectionText = runs({{u"ab\uF502", {{kSectionStyleKey, str("S")}}}, {u"cd\u0003", {{kSectionStyleKey, str("T")}}}});
    auto s = pf::make<LWString>(sectionText, um.get(), true, false);
    LWStringApplySectionAttribute(*s, kColumnCountOverride, num(2), Range{0, 5}, ann.get());
    // The attribute is applied across both sections in one call, and the second section needs a
    // record of its own. Without it, rejecting could not tell that this section had style T.
    ASSERT_TRUE(sectionText->attributeAtIndex(kSectionAttributesChangeKey, 3));
    auto range = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                               LWTextLocationRangeMake(LWTextLocationMakePlain(0), 5));
    LWStringAcceptOrRejectRevision(*s, *range, 6, accept, nullptr, nullptr);
    EXPECT_FALSE(sectionText->attributeAtIndex(kSectionAttributesChangeKey, 0)) << accept;
    EXPECT_FALSE(sectionText->attributeAtIndex(kSectionAttributesChangeKey, 3)) << accept;
    // The column count was absent before the change, so it survives accepting and is removed by
    // rejecting; the expected value is therefore the flag itself.
    EXPECT_EQ(sectionText->attributeAtIndex(kColumnCountOverride, 3).get() != nullptr, accept);
    // Rejecting gives each section its own attributes back, not the first section's.
    if (!accept) {
      EXPECT_TRUE(sectionText->attributeAtIndex(kSectionStyleKey, 0)->isEqual(str("S").get()));
      EXPECT_TRUE(sectionText->attributeAtIndex(kSectionStyleKey, 3)->isEqual(str("T").get()));
    }
  }
}

/*
 * Checks text operations around tables, notes, citations, quotes and note streams, mostly on short
 * strings built by hand. The helpers put an object into a text as one private-use character whose
 * attribute holds the object, and the tests look for that character or for what the object's text
 * became. U+0003 closes cell, note and document texts, so expected strings end with it or show
 * that it was dropped. The tests share no objects apart from the character database set up at
 * start-up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/LWCellSpec.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWNoteEditing.h"
#include "editing/LWStreamChangeSession.h"
#include "editing/LWStringAdditions.h"
#include "editing/LWTypographerQuotesOptions.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Values.h"

namespace {

// The comma expression runs LWUDB_Initialize while this file's globals are set up, before gtest
// starts the tests; the bool only gives the call a place to run.
const bool kDatabaseReady = (LWUDB_Initialize(), true);

pf::Ref<LWTableCell> cell(int32_t x, int32_t y, const char16_t* text) {
  return pf::make<LWTableCell>(LWGridRectMake(x, y, 1, 1), pf::AttributedString(pf::String(text)),
                               LWCellVerticalAlignment::top(), 2.0f, LWBackgroundColor::clearColor(), nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr);
}

pf::Ref<LWTable> table(std::vector<pf::Ref<LWTableCell>> cells) {
  return pf::make<LWTable>(std::move(cells), *LWTableGrid::gridWithTotalWidth(300, 2, false), 0.0f, 0.0f, 3u);
}

// The object takes exactly one offset in the text, and the tests count offsets on that basis. The
// local array has no closing null, so the string_view needs its explicit length.
void appendObject(pf::MutableAttributedString& text, char16_t c, const pf::String& key, pf::Ref<pf::Object> object) {
  auto d = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{key, std::move(object)}});
  const char16_t unit[1] = {c};
  text.appendAttributedString(pf::AttributedString(pf::String(std::u16string_view(unit, 1)), d));
}

std::u16string chars(const pf::AttributedString& t) { return std::u16string(t.string().view()); }

TEST(TableRows, GroupJoinAndBreak) {
  std::vector<pf::Ref<LWTableCell>> cells = {cell(0, 0, u"a\tb\u0003"), cell(1, 0, u"c\rd\u0003"), cell(0, 1, u"e\u0003")};
  auto rows = rowArrayFromCellArray(cells);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].size(), 2u);
  EXPECT_EQ(rows[1].size(), 1u);
  auto joined = tavrenAttributedStringWithRowArray(rowStringsArrayFromCellArray(cells));
  // Tab and \r separate cells and rows in the joined text, so the same characters inside a cell
  // must give way: the tab becomes a space and the \r becomes U+2028. The closing U+0003 of each
  // cell is dropped.
  EXPECT_EQ(chars(*joined), u"a b\tc\u2028d\re\r");

  // The last row needs no final \r, so "z" still counts, and each piece gets a U+0003 to be a cell
  // text again. An empty string gives no rows, not one empty row.
  auto text = pf::make<pf::AttributedString>(pf::String(u"x\ty\rz"));
  auto broken = breakTavrenStringIntoRowArray(*text);
  ASSERT_EQ(broken.size(), 2u);
  ASSERT_EQ(broken[0].size(), 2u);
  EXPECT_EQ(chars(*broken[0][0]), u"x\u0003");
  EXPECT_EQ(chars(*broken[0][1]), u"y\u0003");
  ASSERT_EQ(broken[1].size(), 1u);
  EXPECT_EQ(chars(*broken[1][0]), u"z\u0003");
  EXPECT_TRUE(breakTavrenStringIntoRowArray(*pf::make<pf::AttributedString>()).empty());
}

TEST(Flatten, TablesNotesAndCitationsByMask) {
  auto styleSet = LWStyleSet::styleSetWithName("s");
  auto stream = LWNoteStream::streamWithName("N", *styleSet);
  // A note whose text holds a table.
  auto noteText = pf::make<pf::MutableAttributedString>(pf::String(u"n"));
  appendObject(*noteText, 0xF400, kInlineTableKey, table({cell(0, 0, u"k\u0003")}));
  noteText->appendAttributedString(pf::AttributedString(pf::String(u"\u0003")));
  auto citation = pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String(u"{T}")),
                                               pf::make<pf::AttributedString>(pf::String(u"[F]")), "", true, false,
                                               true, false, 0);
  // Flattening changes the text in place, so each mask starts from a newly built one.
  auto make = [&] {
    auto text = pf::make<pf::MutableAttributedString>(pf::String(u"a"));
    appendObject(*text, 0xF600, kInlineNoteKey, pf::make<LWNote>(*noteText, stream));
    text->appendAttributedString(*citation->modelString(nullptr));
    text->appendAttributedString(pf::AttributedString(pf::String(u"b\u0003")));
    return text;
  };
  auto both = make();
  // Bits 1 and 2 together flatten tables and notes. The note brings a table of its own, so the
  // search for U+F400 also catches one left over from the note's text.
  flattenDiggingPlaces(*both, 1 | 2);
  EXPECT_EQ(both->string().view().find(u'\uF400'), std::u16string_view::npos);
  EXPECT_EQ(both->string().view().find(u'\uF600'), std::u16string_view::npos);
  EXPECT_NE(both->string().view().find(u'\uF6FE'), std::u16string_view::npos);  // citations stay

  auto tablesOnly = make();
  flattenDiggingPlaces(*tablesOnly, 1);
  EXPECT_NE(tablesOnly->string().view().find(u'\uF600'), std::u16string_view::npos);

  auto citations = make();
  flattenDiggingPlaces(*citations, 8);
  EXPECT_NE(citations->string().view().find(u"[F]"), std::u16string_view::npos);  // final text when rendered final
}

TEST(StringAdditions, TrimStripPrefixAndNewlines) {
  // Starts at -1 so that a first call which never writes the number shows up.
  int32_t n = -1;
  EXPECT_EQ(stringByTrimmingOptionalUniqunessNumberingWithPrefix("Fig copy 12", " copy ", &n), pf::String("Fig"));
  EXPECT_EQ(n, 12);
  // Nothing is trimmed when the digits do not run to the end, when no digits follow, or when the
  // prefix is missing. The number is still written, as 0, so the 12 from before does not linger.
  for (const char* same : {"Fig copy 2a", "Fig copy ", "Fig"}) {
    EXPECT_EQ(stringByTrimmingOptionalUniqunessNumberingWithPrefix(same, " copy ", &n), pf::String(same));
    EXPECT_EQ(n, 0);
  }
  EXPECT_EQ(stringByTrimmingOptionalUniqunessNumberingWithPrefix("a copy 1 copy 3", " copy ", &n),
            pf::String("a copy 1"));
  EXPECT_EQ(stringByStrippingForAutotitleTitle(pf::String(u"a\t\uF6FD\uF6FDb\uFFFC\r")), pf::String(u"a\tb"));
  EXPECT_TRUE(hasPrefixCaseInsensitive("Hello", "hEL"));
  EXPECT_FALSE(hasPrefixCaseInsensitive("He", "hello"));
  // Step by step: \r\n gives one \r, the next \n a second, U+2029 with its following \n again just
  // one, U+200E vanishes, and the last \n becomes \r.
  EXPECT_EQ(stringByConvertingNewlinesAndStrippingGarbage(pf::String(u"a\r\n\nb\u2029\nc\u200Ed\ne")),
            pf::String(u"a\r\rb\rcd\re"));
  EXPECT_EQ(stringByConvertingNewlinesAndStrippingGarbage(pf::String(u"")), pf::String(u""));
  // Selection marks of a saved document never come in with pasted plain text.
  EXPECT_EQ(stringByConvertingNewlinesAndStrippingGarbage(pf::String(u"a\uF300b\uF301c\uF302")), pf::String(u"abc"));
}

TEST(CellSpec, MovesComparesAndResolves) {
  auto spec = LWCellSpec::cellSpecWithTableOffset(10, LWGridRectMake(1, 0, 2, 1));
  EXPECT_TRUE(spec->cellSpecByAdditingTableOffset(5)->cellSpecBySubtractingTableOffset(5)->isEqual(spec.get()));
  EXPECT_FALSE(spec->isEqual(pf::box(10).get()));
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"ab"));
  appendObject(*text, 0xF400, kInlineTableKey, table({cell(0, 0, u"k\u0003"), cell(1, 0, u"m\u0003")}));
  // A rectangle wider than the cell now at its origin still names that cell.
  LWTableCellLocation found = tableCellLocationForCellSpec(*text, LWCellSpec::cellSpecWithTableOffset(2, LWGridRectMake(1, 0, 3, 2)).get());
  EXPECT_EQ(found.tableOffset, 2u);
  EXPECT_EQ(found.cellIndex, 1u);
  // Offset 10 lies beyond this three-character text, so no cell is found and the index is
  // 0x7FFFFFFF.
  EXPECT_EQ(tableCellLocationForCellSpec(*text, spec.get()).cellIndex, 0x7FFFFFFFu);
}

TEST(TypographerQuotes, OpeningClosingAndDefaults) {
  LWTypographerQuotesOptions curly(pf::String(u"\u2018"), pf::String(u"\u2019"), pf::String(u"\u201C"),
                                   pf::String(u"\u201D"));
  // This variable goes both ways: the mark U+F41F goes in, the curly quote is returned, and the
  // straight quote (34) is left behind, so it must be set again before each conversion. The second
  // argument is the preceding character, 0 when there is none.
  char16_t c = 0xF41F;
  EXPECT_EQ(curly.convertCharacter(&c, 0), pf::String(u"\u201C"));
  EXPECT_EQ(c, 34);
  c = 0xF41E;
  EXPECT_EQ(curly.convertCharacter(&c, u'n'), pf::String(u"\u2019"));  // inside a word: closing
  EXPECT_EQ(c, 39);
  c = 0xF41F;
  EXPECT_EQ(curly.convertCharacter(&c, u' '), pf::String(u"\u201C"));
  c = u'x';
  // Any character other than a quote mark gives a null string and stays as it was, so a caller can
  // tell that nothing was converted.
  EXPECT_TRUE(curly.convertCharacter(&c, u' ').isNull());
  EXPECT_EQ(c, u'x');
  LWTypographerQuotesOptions plain;
  c = 0xF41F;
  EXPECT_EQ(plain.convertCharacter(&c, 0), pf::String(u"\""));
  auto back = LWTypographerQuotesOptions::optionsWithKeyedRepresentation(curly.keyedRepresentation().get());
  EXPECT_TRUE(back->isEqual(&curly));
  EXPECT_FALSE(curly.isEqual(pf::box("x").get()));
}

TEST(StreamChangeSession, MovesDeletesAndAppliesNames) {
  auto styleSet = LWStyleSet::styleSetWithName("s");
  std::vector<pf::Ref<LWNoteStream>> streams;
  for (const char* name : {"A", "B", "C", "D"}) streams.push_back(LWNoteStream::streamWithName(name, *styleSet));
  auto container = pf::make<LWNoteStreamContainer>(streams, LWFloat::floatWithNumber(100), LWBool::no(), LWBool::no(),
                                                   nullptr, nullptr);
  auto session = pf::make<LWStreamChangeSession>(container, styleSet);
  // The target index counts before the stream is taken out: moving A to 3 puts it in front of D,
  // giving B, C, A, D and the new index 2. Moving 3 to 0 then gives D, B, C, A.
  EXPECT_EQ(session->moveStreamFrom(0, 3), 2u);
  EXPECT_EQ(session->originalStreamAtIndex(2), streams[0].get());
  EXPECT_EQ(session->moveStreamFrom(3, 0), 0u);
  EXPECT_EQ(session->indexOfStream(streams[1].get()), 0x7fffffffu);  // originals are not edited streams

  auto added = LWNoteStream::streamWithName("E", *styleSet);
  // E goes in at the end and is deleted again, then D at index 0 goes. Only D counts as deleted,
  // since E was never in the container, and B, C and A remain.
  session->addStream(added);
  session->deleteStream(session->streamAtIndex(session->countStreams() - 1));
  session->deleteStream(session->streamAtIndex(0));
  auto deleted = session->getActualDeletedStreams();
  ASSERT_EQ(deleted.size(), 1u);  // the added-then-deleted stream is left out
  EXPECT_EQ(session->getUndeletedStreams().size(), 3u);
}

TEST(NoteEditing, EnumerationOrderAndTextUndo) {
  auto styleSet = LWStyleSet::styleSetWithName("s");
  auto stream = LWNoteStream::streamWithName("N", *styleSet);
  auto note = [&](const char16_t* s) { return pf::make<LWNote>(pf::AttributedString(pf::String(s)), stream); };
  auto n1 = note(u"1\u0003"), n2 = note(u"2\u0003"), n3 = note(u"3\u0003"), n4 = note(u"4\u0003");
  // This note sits inside a table cell, so an enumeration has to enter the table at its place:
  // after n1 and n2, before n4.
  auto inCell = pf::make<pf::MutableAttributedString>(pf::String(u"c"));
  appendObject(*inCell, 0xF600, kInlineNoteKey, n3);
  inCell->appendAttributedString(pf::AttributedString(pf::String(u"\u0003")));
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"a"));
  appendObject(*text, 0xF600, kInlineNoteKey, n1);
  appendObject(*text, 0xF600, kInlineNoteKey, n2);
  auto tableCell = pf::make<LWTableCell>(LWGridRectMake(0, 0, 1, 1), *inCell, LWCellVerticalAlignment::top(), 2.0f,
                                         LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr);
  appendObject(*text, 0xF400, kInlineTableKey, table({tableCell}));
  appendObject(*text, 0xF600, kInlineNoteKey, n4);
  text->appendAttributedString(pf::AttributedString(pf::String(u"\u0003")));

  std::vector<LWNote*> forwards, backwards;
  auto e = LWNewNoteEnumerator::noteEmumeratorWithString(text);
  while (LWNote* n = e->nextNote()) forwards.push_back(n);
  // The loop has already received the first null; asking again must give null too, not start over.
  EXPECT_EQ(e->nextNote(), nullptr);
  auto b = LWNewNoteEnumerator::backwardsNoteEmumeratorWithString(text);
  while (LWNote* n = b->nextNote()) backwards.push_back(n);
  EXPECT_EQ(forwards, (std::vector<LWNote*>{n1.get(), n2.get(), n3.get(), n4.get()}));
  EXPECT_EQ(backwards, (std::vector<LWNote*>{n4.get(), n3.get(), n2.get(), n1.get()}));
  auto none = LWNewNoteEnumerator::noteEmumeratorWithString(pf::make<pf::AttributedString>(pf::String(u"x\u0003")));
  EXPECT_EQ(none->nextNote(), nullptr);
  EXPECT_EQ(none->nextNote(), nullptr);

  // Replacing a note's text is undoable through the stream's undo manager.
  auto undo = pf::make<LWUndoManager>(nullptr, false);
  // The container receives both the stream and the undo manager, which is what links them for the
  // text change below, although it is not used by name again.
  auto container = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream},
                                                   LWFloat::floatWithNumber(100), LWBool::no(), LWBool::no(), nullptr,
                                                   undo.get());
  setTextWithUndo(*n1, pf::AttributedString(pf::String(u"new\u0003")));
  EXPECT_EQ(chars(*n1->text()), u"new\u0003");
  undo->undo();
  EXPECT_EQ(chars(*n1->text()), u"1\u0003");
  // The note's string edits the note's own text.
  LWString* s = lwStringWrapper(*n1);
  EXPECT_EQ(s->skankyGetMutableAttributedString(), n1->text());
  EXPECT_EQ(lwStringWrapper(*n1), s);
}

TEST(DocumentStrings, PlainStringsEmptyTextsAndAppendedEOT) {
  auto styleSet = LWStyleSet::styleSetWithName("s");
  auto empty = emptyTavrenAttributedStringWithStyleSet(*styleSet, nullptr, nullptr, false);
  EXPECT_EQ(chars(*empty), u"\u0003");
  // The \n is kept here, unlike in stringByConvertingNewlinesAndStrippingGarbage, which turns it
  // into \r; the closing U+0003 is added.
  auto lines = tavrenAttributedStringWithPlainString(pf::String(u"a\nb"), *styleSet, nullptr, nullptr, false);
  EXPECT_EQ(chars(*lines), u"a\nb\u0003");
  auto marked = pf::make<pf::MutableAttributedString>(pf::String(u"xy"), pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kCharacterMainSizeKey, pf::box(3)}}));
  appendEOT(*marked);
  // Index 2 is the appended mark. It takes over the attributes of the "y" before it, so the size
  // stays the same up to the end of the text.
  EXPECT_TRUE(marked->attributesAtIndex(2)->isEqual(marked->attributesAtIndex(1).get()));
}

}  // namespace

/*
 * Checks how text locations are resolved to notes, tables, cells and inline elements, and how the
 * layout helpers find paragraphs, strip line breaks, locate moved notes, clear caches and resize
 * autotitle runs. A shared document text holds one element of each kind, and each test that uses
 * it builds its own copy, because several of them insert, delete or replace parts of it. Offsets
 * into that text are kept beside it and are not updated by edits, so tests that shift the text add
 * the shift themselves. Captured log lines are part of the expected results: some failures are
 * reported there and answered with null or an empty range, others raise.
 */
#include <gtest/gtest.h>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/tables/LWTable.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// Builds a new dictionary on each call, with the character style "body" as its single entry. Tests
// look for that value to see whether attributes came through.
pf::Ref<pf::Dictionary> plainAttributes() {
  return pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, pf::box(pf::String("body"))}});
}

// The plain attributes plus one entry. The copy is changed while mutable and then copied again, so
// callers get an immutable dictionary; a key already present would be replaced.
pf::Ref<pf::Dictionary> withEntry(const pf::String& key, pf::Ref<pf::Object> value) {
  auto d = plainAttributes()->mutableCopy();
  d->setObject(std::move(value), key);
  return pf::cast<pf::Dictionary>(d->copy());
}

// Adds the characters as one piece with a single dictionary, so an inline object ends up on
// exactly the characters passed in the same call.
void append(pf::MutableAttributedString& text, const std::u16string& characters, pf::Ref<pf::Dictionary> attributes) {
  text.appendAttributedString(*pf::make<pf::AttributedString>(pf::String(std::u16string_view(characters)), attributes));
}

// Places a one-by-one cell in row 0, so the column alone tells the cells of the test table apart.
pf::Ref<LWTableCell> cellWith(const pf::AttributedString& contents, int32_t column) {
  return pf::make<LWTableCell>(LWGridRectMake(column, 0, 1, 1), contents, LWCellVerticalAlignment::middle(), 1.0f,
                               LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// "a", a table of two cells (the first holding a note, the second the total-page-count character), a note, an
// autotitle run, a citation run, a hyperlink run, U+0003.
struct Fixture {
  pf::Ref<LWNote> rootNote = pf::make<LWNote>(pf::AttributedString(pf::String(u"root note\u0003")), nullptr);
  pf::Ref<LWNote> cellNote = pf::make<LWNote>(pf::AttributedString(pf::String(u"cell note\u0003")), nullptr);
  pf::Ref<LWTable> table;
  // The last argument gives the run in the text 4 placeholder characters, fewer than "Intro" needs
  // with its extra character. The autotitle length test relies on this mismatch.
  pf::Ref<LWAutotitle> autotitle = pf::make<LWAutotitle>(
      LWAutotitleStreamSpec{0, 0}, pf::AttributedString(pf::String("Intro"), plainAttributes()), pf::String(""), 0, 4);
  pf::Ref<LWExternalCitation> citation = pf::make<LWExternalCitation>(
      pf::make<pf::AttributedString>(pf::String("{Smith}"), plainAttributes()), pf::make<pf::AttributedString>(),
      pf::String(""), false, false, false, false, 0);
  pf::Ref<LWHyperlink> link;
  pf::Ref<pf::MutableAttributedString> root = pf::make<pf::MutableAttributedString>();
  // The first three offsets follow from the order of appending in the constructor: "a" at 0, then
  // one character each for the table and the note. The other two depend on the lengths of the runs
  // before them and are measured while the text is built.
  uint32_t tableAt = 1, noteAt = 2, autotitleAt = 3, citationAt = 0, linkAt = 0;

  Fixture() {
    // First cell: "x" 0, note 1, "y" 2, U+0003 3. Second cell: "c" 0, page-count character 1,
    // U+0003 2. Tests address these offsets directly, so a change here moves their expected
    // values.
    auto first = pf::make<pf::MutableAttributedString>();
    append(*first, u"x", plainAttributes());
    append(*first, u"\uF600", withEntry(kInlineNoteKey, cellNote));
    append(*first, u"y\u0003", plainAttributes());
    auto second = pf::make<pf::MutableAttributedString>();
    append(*second, u"c\uF6FF\u0003", plainAttributes());
    table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cellWith(*first, 0), cellWith(*second, 1)},
                              LWTableGrid({40, 40}, {12}, 0, false), 1.0f, 1.0f, 9);
    auto display = pf::make<pf::AttributedString>(pf::String("site"), plainAttributes());
    link = pf::make<LWHyperlink>(display.get(), pf::String("https://example.org/"), true, 0);

    append(*root, u"a", plainAttributes());
    append(*root, u"\uF400", withEntry(kInlineTableKey, table));
    append(*root, u"\uF600", withEntry(kInlineNoteKey, rootNote));
    root->appendAttributedString(*autotitle->modelString(plainAttributes().get()));
    // Has to be read before the citation is appended, since the length at this moment is the
    // offset its first character will get. The same goes for the hyperlink below.
    citationAt = root->length();
    root->appendAttributedString(*citation->modelString(plainAttributes().get()));
    linkAt = root->length();
    root->appendAttributedString(*link->modelString(plainAttributes().get()));
    append(*root, u"\u0003", plainAttributes());
  }
  // The offset counts inside the cell; the table itself is found through its offset in the root
  // text.
  LWTextLocation cellLocation(uint32_t cell, uint32_t offset) const { return LWTextLocationMakeTable(tableAt, cell, offset); }
  // Two offsets are involved: the first points at a character of the inline run in the root text,
  // the second into the string the element shows.
  LWTextLocation inlineAt(uint32_t offset, int32_t type, uint32_t inside) const {
    return LWTextLocationMakeByMakingInline(LWTextLocationMakePlain(offset), type, inside);
  }
};

// Initialises the character database once before the first test of this suite, not before each
// test.
struct LWLayoutStringAdditionsParagraphs : ::testing::Test {
  static void SetUpTestSuite() { LWUDB_Initialize(); }
};

// Goes from plain text through a cell to the three inline kinds. Comparing pointers instead of
// contents shows that the resolved strings are the stored objects themselves and not copies.
TEST(LWTextLocationQueries, EveryKindOfLocationResolvesInATextWithATableANoteAndInlineElements) {
  Fixture f;
  const pf::AttributedString& root = *f.root;
  // Plain, at the note.
  const LWTextLocation note = LWTextLocationMakePlain(f.noteAt);
  EXPECT_TRUE(validTextLocation(root, note));
  EXPECT_EQ(noteAtTextLocation(root, note), f.rootNote);
  EXPECT_EQ(characterAtTextLocation(root, note), u'\uF600');
  EXPECT_EQ(attributedStringAtTextLocation(root, note).get(), f.root.get());
  EXPECT_EQ(attributedStringEnclosingTextLocation(root, note).get(), f.root.get());

  // In the first cell, at its note.
  const LWTextLocation inCell = f.cellLocation(0, 1);
  EXPECT_TRUE(validTextLocation(root, inCell));
  EXPECT_EQ(tableAtTextLocation(root, inCell), f.table);
  EXPECT_EQ(tableCellAtTextLocation(root, inCell), f.table->cells()[0]);
  EXPECT_EQ(noteAtTextLocation(root, inCell), f.cellNote);
  EXPECT_EQ(characterAtTextLocation(root, inCell), u'\uF600');
  EXPECT_EQ(attributedStringAtTextLocation(root, inCell).get(), f.table->cells()[0]->contents());
  EXPECT_EQ(stringAtTextLocation(root, f.cellLocation(1, 0)), pf::String(u"c\uF6FF\u0003"));
  // The range starts at offset 2 of the cell and takes 2 characters, so it is cut from the cell
  // contents and not from the root text.
  EXPECT_EQ(attributedSubstringFromTextLocationRange(root, LWTextLocationRangeMake(f.cellLocation(0, 2), 2))->string(),
            pf::String(u"y\u0003"));

  // Inside the autotitle's title, the citation's and the hyperlink's rendered strings.
  const LWTextLocation title = f.inlineAt(f.autotitleAt, kLWInlineLocationAutotitle, 2);
  EXPECT_TRUE(validTextLocation(root, title));
  EXPECT_EQ(autotitleAtTextLocation(root, title), f.autotitle);
  EXPECT_EQ(stringAtTextLocation(root, title), pf::String("Intro"));
  // The string at this location is "Intro", yet the character is the placeholder U+F6FD from the
  // root text and not the "t" at offset 2 of the title.
  EXPECT_EQ(characterAtTextLocation(root, title), u'\uF6FD');
  EXPECT_EQ(attributesAtTextLocation(root, title, true)->stringForKey(kCharacterStyleKey), pf::String("body"));
  // Without the third argument the attributes are those of the run in the root text, which carries
  // the autotitle itself.
  EXPECT_NE(attributesAtTextLocation(root, title)->objectForKey(kInlineAutotitleKey), nullptr);

  const LWTextLocation cited = f.inlineAt(f.citationAt, kLWInlineLocationCitation, 0);
  EXPECT_EQ(citationAtTextLocation(root, cited), f.citation);
  // The rendered string, terminator included.
  EXPECT_EQ(attributedStringAtTextLocation(root, cited).get(), f.citation->renderedString());
  // "{Smith}" has 7 characters and the terminator makes 8, so offset 7 is the last valid one and 8
  // is refused.
  EXPECT_EQ(stringAtTextLocation(root, cited).length(), 8u);
  EXPECT_TRUE(validTextLocation(root, f.inlineAt(f.citationAt, kLWInlineLocationCitation, 7)));
  EXPECT_FALSE(validTextLocation(root, f.inlineAt(f.citationAt, kLWInlineLocationCitation, 8)));

  // Points at the second character of the hyperlink run; any character of the run has to lead to
  // the same link, not just the first.
  const LWTextLocation linked = f.inlineAt(f.linkAt + 1, kLWInlineLocationHyperlink, 3);
  EXPECT_EQ(hyperlinkAtTextLocation(root, linked), f.link);
  EXPECT_EQ(stringAtTextLocation(root, linked), f.link->renderedString()->string());
}

// Three ways of refusing are covered: the validity check answers false, the typed lookups answer
// null and log, and the operations that must deliver a result raise an exception.
TEST(LWTextLocationQueries, InvalidAndMisdirectedLocationsAreRefusedWithoutRaising) {
  Fixture f;
  const pf::AttributedString& root = *f.root;
  // Has to exist before the lookups below, because their messages are checked afterwards.
  pf::LogCapture log;
  const struct {
    const char* what;
    LWTextLocation location;
  } invalid[] = {
      {"not found", LWTextLocationMakeNotFound()},
      {"past the end", LWTextLocationMakePlain(root.length())},
      {"cell index past the cells", f.cellLocation(2, 0)},
      {"offset past the cell", f.cellLocation(1, 3)},
      {"table location without a table", LWTextLocationMakeTable(0, 0, 0)},
      {"inline element", LWTextLocationMakeInlineElement(f.noteAt)},
      {"wrappable inline", LWTextLocationMakeWrappableInline(f.noteAt)},
      {"autotitle location on plain text", f.inlineAt(0, kLWInlineLocationAutotitle, 0)},
      {"offset past the title", f.inlineAt(f.autotitleAt, kLWInlineLocationAutotitle, 5)},
  };
  for (const auto& row : invalid) EXPECT_FALSE(validTextLocation(root, row.location)) << row.what;

  const LWTextLocation plain = LWTextLocationMakePlain(0);
  EXPECT_EQ(tableAtTextLocation(root, plain), nullptr);
  EXPECT_EQ(tableCellAtTextLocation(root, plain), nullptr);
  EXPECT_EQ(autotitleAtTextLocation(root, plain), nullptr);
  EXPECT_EQ(citationAtTextLocation(root, plain), nullptr);
  // The location is a proper inline one but names a citation. Being inline is not enough; the type
  // has to match the element asked for.
  EXPECT_EQ(hyperlinkAtTextLocation(root, f.inlineAt(f.citationAt, kLWInlineLocationCitation, 0)), nullptr);
  EXPECT_EQ(attributedStringAtTextLocation(root, LWTextLocationMakeInlineElement(0)), nullptr);
  // A string is returned by value, so the failure shows as a null string and not as a null
  // pointer.
  EXPECT_TRUE(stringAtTextLocation(root, LWTextLocationMakeWrappableInline(0)).isNull());
  for (const char* line : {"tableAtTextLocation: not a table location", "tableCellAtTextLocation: bad location type",
                           "autotitleAtTextLocation: bad location type", "citationAtTextLocation: bad location type",
                           "hyperlinkAtTextLocation: bad location type", "attributedStringAtTextLocation return nil!",
                           "stringAtTextLocation return nil!"})
    EXPECT_TRUE(log.contains(line)) << line;

  // A table location whose root offset holds no table is an inconsistency for the resolving operations.
  const LWTextLocation noTable = LWTextLocationMakeTable(0, 0, 0);
  // Returns the reason of the exception, or "no exception" if the call completes, so a missing
  // exception shows up as a readable mismatch. The exception name is checked on the way.
  auto reasonOf = [](auto&& call) {
    try {
      call();
    } catch (const pf::Exception& e) {
      EXPECT_EQ(e.name(), pf::String(pf::InternalInconsistencyException));
      return e.reason();
    }
    return pf::String("no exception");
  };
  // The character lookup reports the same reason as the attribute lookup, under the attribute
  // lookup's name, so the expected text differs from the function called.
  EXPECT_EQ(reasonOf([&] { characterAtTextLocation(root, noTable); }),
            pf::String("attributesAtTextLocation:bad text location"));
  EXPECT_EQ(reasonOf([&] { attributesAtTextLocation(root, noTable); }),
            pf::String("attributesAtTextLocation:bad text location"));
  EXPECT_EQ(reasonOf([&] { attributedStringEnclosingTextLocation(root, noTable); }),
            pf::String("attributedStringEnclosingTextLocation:bad text location"));
  // This function is given the table directly and raises for a plain location, where
  // tableCellAtTextLocation answers null and logs.
  EXPECT_EQ(reasonOf([&] { cellAtTextLocation(*f.table, plain); }), pf::String("cellAtTextLocation: not a table location"));
  EXPECT_EQ(reasonOf([&] { cellAtTextLocation(*f.table, f.cellLocation(5, 0)); }),
            pf::String("cellAtTextLocation: cell index out of range"));
}

// Paragraphs in this text: "ab\r" from 0 to 2, "cd\r" from 3 to 5, and a last one at 6 that holds
// nothing but U+0003.
TEST_F(LWLayoutStringAdditionsParagraphs, BoundsOfOffsetsAndRanges) {
  const pf::String text(u"ab\rcd\r\u0003");
  const struct {
    uint32_t offset;
    bool includeEOT;
    pf::Range expected;
  } ranges[] = {{4, false, {3, 3}}, {0, false, {0, 3}}, {6, false, {6, 0}}, {6, true, {6, 1}}, {3, true, {3, 3}}};
  for (const auto& row : ranges) {
    const pf::Range r = getParagraphRangeAtOffset(text, row.offset, row.includeEOT);
    EXPECT_EQ(r.location, row.expected.location) << row.offset << " " << row.includeEOT;
    EXPECT_EQ(r.length, row.expected.length) << row.offset << " " << row.includeEOT;
  }
  EXPECT_EQ(getParagraphStart(text, 3), 3u);  // right after a break
  EXPECT_EQ(getParagraphStart(text, 2), 0u);  // the character at the offset is not looked at
  EXPECT_EQ(getParagraphStart(pf::String(""), 0), 0u);

  const struct {
    pf::Range range;
    pf::Range expected;
  } grown[] = {{{1, 0}, {0, 3}}, {{0, 3}, {0, 3}}, {{1, 3}, {0, 6}}, {{4, 0}, {3, 3}}};
  // An empty range grows to the paragraph around it. {0, 3} already ends right after the return
  // and must not pull in the next paragraph, whereas {1, 3} reaches index 3, the first character
  // of the second, and so grows to {0, 6}.
  for (const auto& row : grown) {
    const pf::Range r = extendRangeToParagraphBounderies(text, row.range, false);
    EXPECT_EQ(r.location, row.expected.location) << row.range.location << "," << row.range.length;
    EXPECT_EQ(r.length, row.expected.length) << row.range.location << "," << row.range.length;
  }
  // An offset past the text gives a bad range: logged, the empty range at the offset.
  pf::LogCapture log;
  // Offset 9 lies beyond the 3 characters. The caller gets its own offset back with length 0, so
  // the location cannot be used as an index without a check.
  const pf::Range bad = getParagraphRangeAtOffset(pf::String(u"ab\u0003"), 9, false);
  EXPECT_EQ(bad.location, 9u);
  EXPECT_EQ(bad.length, 0u);
  EXPECT_TRUE(log.contains("getParagraphRangeAtOffset: produced bad range"));
}

// The variation covers "a", a line break and "b"; the rest has none. After stripping, "a" and "b"
// at 0 and 1 still have it and "c" at 2 does not, which the merge checks below build on.
TEST(LWLayoutStringAdditions, LineBreaksAreStrippedAndShortTextsRestyled) {
  auto variation = pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(1));
  auto text = pf::make<pf::MutableAttributedString>();
  append(*text, u"a\u2028b", withEntry(kCharacterStyleVariationKey, variation));
  append(*text, u"\u2028c\u2028", plainAttributes());
  pf::Ref<pf::AttributedString> stripped = attributedStringByStrippingLineBreaks(text);
  EXPECT_EQ(stripped->string(), pf::String("abc"));
  EXPECT_EQ(stripped->attributeAtIndex(kCharacterStyleVariationKey, 1), variation);
  // The input stays as it was even though it is a mutable text; the stripped one is a new object.
  EXPECT_EQ(text->string(), pf::String(u"a\u2028b\u2028c\u2028"));
  pf::Ref<pf::AttributedString> without = pf::make<pf::AttributedString>(pf::String("abc"));
  // With nothing to strip the same object comes back, so callers must not take the result for a
  // private copy.
  EXPECT_EQ(attributedStringByStrippingLineBreaks(without).get(), without.get());

  // Merging keeps only the variations and adds every other given entry.
  auto given = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kCharacterStyleKey, pf::box(pf::String("caption"))},
      {kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(0))}});
  auto merged = attributedStringByStrippingAllAttributesExceptVariationsAndMergingWithAttributes(*stripped, given.get(), true);
  EXPECT_EQ(merged->attributeAtIndex(kCharacterStyleVariationKey, 0), variation);
  EXPECT_EQ(merged->attributeAtIndex(kCharacterStyleVariationKey, 2), nullptr);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(merged->attributesAtIndex(i)->stringForKey(kCharacterStyleKey), pf::String("caption"));
  // A variation other than base overrides: exactly the given attributes everywhere.
  auto overriding = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleVariationKey, pf::Ref<pf::Object>(variation)}});
  auto replaced =
      attributedStringByStrippingAllAttributesExceptVariationsAndMergingWithAttributes(*stripped, overriding.get(), true);
  EXPECT_EQ(replaced->string(), pf::String("abc"));
  // Filled in by the call with the extent of the attribute run. A length of 3 shows that the
  // former two runs have become one.
  pf::Range run{0, 0};
  EXPECT_TRUE(replaced->attributesAtIndex(0, &run)->isEqual(overriding.get()));
  EXPECT_EQ(run.length, 3u);
}

// The hint is a remembered location that can be out of date after edits. The steps share one text
// and one part, so their order matters.
TEST(LWLayoutStringAdditions, NotesAreFoundThroughStaleHintsAndInCells) {
  Fixture f;
  pf::LogCapture log;
  // A good hint is answered as it is; a stale one (the note moved) is searched for and refreshed in the part.
  EXPECT_TRUE(LWTextLocationsEqual(findNoteTextLocation(*f.root, f.rootNote.get(), LWTextLocationMakePlain(f.noteAt)),
                                   LWTextLocationMakePlain(f.noteAt)));
  auto part = LWDocumentPart::documentPartWithNote(f.rootNote, LWTextLocationMakePlain(f.noteAt));
  // Inserting two characters in front moves the note from 2 to 4, while the part still remembers
  // 2.
  f.root->insertAttributedString(*pf::make<pf::AttributedString>(pf::String("zz"), plainAttributes()), 0);
  // Looking up through the part also writes the new location back, so the next lookup can start
  // from a good hint.
  const LWTextLocation moved = findNoteTextLocationWithDocumentPart(*f.root, *part);
  EXPECT_TRUE(LWTextLocationsEqual(moved, LWTextLocationMakePlain(f.noteAt + 2)));
  EXPECT_TRUE(LWTextLocationsEqual(part->noteTextLocationHint(), moved));
  // A note in a cell: the table's offset, the cell index, the offset in the cell.
  EXPECT_TRUE(LWTextLocationsEqual(findNoteTextLocation(*f.root, f.cellNote.get(), LWTextLocationMakeNotFound()),
                                   LWTextLocationMakeTable(f.tableAt + 2, 0, 1)));
  // Neither the stale hint nor the missing one counts as a failure; a message is due only when the
  // note is really gone.
  EXPECT_TRUE(log.lines().empty());
  // A note no longer in the text: not found, logged, and stored as the hint.
  f.root->deleteCharacters({f.noteAt + 2, 1});
  EXPECT_TRUE(LWTextLocationNotFound(findNoteTextLocationWithDocumentPart(*f.root, *part)));
  EXPECT_TRUE(LWTextLocationNotFound(part->noteTextLocationHint()));
  EXPECT_TRUE(log.contains("findNoteTextLocation:locationHint: note not found"));
}

// The root text has no page-count character of its own, so a positive answer has to come from the
// second cell.
TEST(LWLayoutStringAdditions, TotalPageCountAndTableCachesLookIntoCells) {
  Fixture f;
  EXPECT_TRUE(containesTotalNumberOfPagesCharacter(*f.root));  // only in a cell
  auto plain = pf::make<pf::AttributedString>(pf::String("abc"));
  EXPECT_FALSE(containesTotalNumberOfPagesCharacter(*plain));
  EXPECT_TRUE(containesTotalNumberOfPagesCharacter(*pf::make<pf::AttributedString>(pf::String(u"a\uF6FF"))));
  // Replacing the cell contents removes the one occurrence, and the next answer must follow at
  // once, without a remembered result.
  f.table->cells()[1]->setContents(pf::AttributedString(pf::String(u"c\u0003"), plainAttributes()));
  EXPECT_FALSE(containesTotalNumberOfPagesCharacter(*f.root));

  // Caches are set on the table and on a cell, because clearing has to reach both levels from the
  // root text alone. A cleared width reads -1, not 0.
  f.table->renderingCache = pf::box(pf::String("rendering"));
  f.table->widthForCache = 100;
  f.table->cells()[0]->setRenderingCache(pf::box(pf::String("cell")), 40, 1, pf::String("1"), pf::String("2"));
  clearCachesInAttributes(*f.root);
  EXPECT_EQ(f.table->renderingCache, nullptr);
  EXPECT_EQ(f.table->widthForCache, -1);
  EXPECT_EQ(f.table->cells()[0]->renderingCache(), nullptr);
  // An empty text has no attributes to go through and must be accepted.
  clearCachesInAttributes(*pf::make<pf::AttributedString>());
}

// An autotitle occupies as many placeholder characters as its rendered title needs. When the two
// differ, the run is resized and whatever follows it moves.
TEST(LWLayoutStringAdditions, AutotitleRunsFollowTheLengthTheirTitlesNeed) {
  Fixture f;
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  // The flow shows the title alone: "Intro" needs 5 + 1 characters, two more than the run has.
  setup->autotitleFlowForSpec({0, 0})->setFormat(
      LWAutotitleFlow::kRegular,
      pf::make<LWAutotitleFormat>(
          std::vector<pf::Ref<LWAutotitleFormatElement>>{LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kTitle)},
          nullptr));
  // "Second one" has 10 characters and needs 11 with the extra one, which is the length given
  // here. This run is already right and must come through untouched.
  auto second = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, pf::AttributedString(pf::String("Second one")),
                                      pf::String(""), 0, 11);
  f.root->appendAttributedString(*second->modelString(plainAttributes().get()));
  // A stray autotitle character without an autotitle is passed over.
  append(*f.root, u"\uF6FD", plainAttributes());
  // Measured after both additions, so the later expectations count from the complete text.
  const uint32_t length = f.root->length();
  pf::LogCapture log;
  EXPECT_TRUE(adjustAutotitleModelLengths(*f.root, setup.get()));
  EXPECT_TRUE(log.contains("adjustAutotitleModelLengths: Autotitle character without attribute"));
  EXPECT_EQ(f.root->length(), length + 2);
  const pf::Range first = getAutotitleRangeAtOffset(*f.root, f.autotitleAt);
  EXPECT_EQ(first.length, 6u);
  // Looked up again from the text, because the run may now carry another autotitle object than the
  // one in the fixture. Its identification must still be the same.
  auto* adjusted = dynamic_cast<LWAutotitle*>(f.root->borrowedAttributeAtIndex(kInlineAutotitleKey, f.autotitleAt));
  ASSERT_NE(adjusted, nullptr);
  EXPECT_EQ(adjusted->modelStringLength(), 6u);
  EXPECT_EQ(adjusted->identification(), f.autotitle->identification());
  // Everything after moved by two: the citation and the second autotitle, whose run was already right.
  EXPECT_EQ(f.root->borrowedAttributeAtIndex(kInlineExternalCitationKey, f.citationAt + 2), f.citation.get());
  // From the end backwards there is 1 stray character and then the 11 of the second run, so 12
  // before the new length is where that run starts.
  const pf::Range later = getAutotitleRangeAtOffset(*f.root, length + 2 - 12);
  EXPECT_EQ(later.length, 11u);
  EXPECT_EQ(f.root->borrowedAttributeAtIndex(kInlineAutotitleKey, later.location), second.get());
  // A second pass finds the lengths in order and reports no change.
  EXPECT_FALSE(adjustAutotitleModelLengths(*f.root, setup.get()));

  // Layout may install its own computation.
  LWSetAutotitleModelLengthCalculator([](const pf::AttributedString*, const LWAutotitleFormat*) -> uint32_t { return 9; });
  EXPECT_TRUE(adjustAutotitleModelLengths(*f.root, setup.get()));
  // The installed function is not tied to this text or setup, so it is taken out again before
  // other tests can run with it.
  LWSetAutotitleModelLengthCalculator(nullptr);
  EXPECT_EQ(getAutotitleRangeAtOffset(*f.root, f.autotitleAt).length, 9u);
  // Counted from the original length: 2 from the first pass, then 3 more as the first run goes
  // from 6 to 9, and 2 fewer as the second goes from 11 to 9.
  EXPECT_EQ(f.root->length(), length + 2 + 3 - 2);
}

}  // namespace

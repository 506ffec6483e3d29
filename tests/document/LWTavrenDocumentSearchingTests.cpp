// The document's find and replace commands over a small document with a note, a table and a running head.
#include <gtest/gtest.h>

#include <string>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWString.h"
#include "find/actions/LWFindAction.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/render/LWXRefMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/references/LWReference.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWMarkerType.h"
#include "platform/foundation/ManualRunLoop.h"
#include "storage/StorageTestSupport.h"
#include "support/TestEnvironment.h"

namespace {

using Elements = std::vector<pf::Ref<LWRegex>>;
pf::Ref<LWRegexGroup> root(Elements e) {
  return LWRegexGroup::groupWithElements(std::move(e), "", false, true, false, 1, 1, true);
}
pf::Ref<LWRegexGroup> word(const char* s) { return root({LWRegexLiteral::literalWithString(s)}); }

// A literal that counts how often the matcher tries it.
class CountingLiteral final : public LWRegex {
 public:
  CountingLiteral(const char* s, uint32_t* tries) : inner_(LWRegexLiteral::literalWithString(s)), tries_(tries) {}
  pf::Ref<LWRegexMatch> matchInString(LWNormalizingStringIterator* iterator, uint32_t offset, pf::Range limits,
                                      LWBackreferenceContext* context, uint16_t options,
                                      LWRegexMatch* lastMatch) const override {
    ++*tries_;
    return inner_->matchInString(iterator, offset, limits, context, options, lastMatch);
  }
  bool isEmpty() const override { return false; }
  bool isAnything(bool) const override { return false; }
  pf::String plainTextRepresentation(bool externalGroup) const override {
    return inner_->plainTextRepresentation(externalGroup);
  }

 private:
  pf::Ref<LWRegexLiteral> inner_;
  uint32_t* tries_;
};

constexpr uint16_t kEverywhere =
    LWMatchLocationDocumentText | LWMatchLocationNotes | LWMatchLocationHeadersAndFooters;

struct Searching : ::testing::Test {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  storage_test::DocumentFixture fixture;

  // The fixture's document ("Hello world, a selection here." ... a table ... "A note" + note "The note's own text" +
  // " and the end"), the odd pages' header "own head", opened as a document from its file.
  pf::Ref<LWTavrenDocument> open(const std::u16string& header = u"own head", uint32_t extraParagraphs = 0) {
    LWTavrenLayoutStartup();
    fixture.page->setOddAttributes(fixture.page->oddAttributes()
                                       ->spreadPartWithFields({{LWSpreadPartAttributes::kHasHeader, LWBool::yes()},
                                                               {LWSpreadPartAttributes::kHeaderText,
                                                                fixture.nested(header)}})
                                       .get());
    auto storage = pf::make<LWTavrenDocumentStorage>(fixture.model(extraParagraphs));
    pf::Ref<pf::Error> error;
    const auto path = dir / "in.tavren";
    EXPECT_TRUE(storage->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
    auto document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    EXPECT_TRUE(document);
    document->ensureLaidOut();
    return document;
  }
  static std::u16string mainText(LWTavrenDocument& document) {
    return std::u16string(document.textModel()->text()->string().view());
  }
  static LWNote* noteOf(LWTavrenDocument& document, uint32_t offset) {
    return pf::cast<LWNote>(document.textModel()->text()->borrowedAttributeAtIndex(kInlineNoteKey, offset));
  }
  static std::string headerText(LWTavrenDocument& document) {
    auto* spreadPart = LWGetEffectiveAttributesHooks().spreadPart;
    pf::Ref<LWSpreadPartAttributes> odd = spreadPart(document.textModel()->text()->attributesAtIndex(0).get(), 1);
    return odd && odd->headerText() ? odd->headerText()->string().utf8() : "";
  }
  // Where the editor is: part type and range.
  static std::pair<int32_t, LWTextLocationRange> where(LWTavrenDocument& document) {
    LWTextLocationRange range{};
    pf::Ref<LWDocumentPart> part = document.getCurrentEditorDocumentPart(&range);
    return {part ? part->type() : 0, range};
  }
};

TEST_F(Searching, FindNextGoesThroughTheMainTextTheNoteAndTheHeaderThenWrapsAround) {
  auto document = open();
  document->typeStringAtSelection("own ");
  document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                    *LWDocumentPart::mainColumnPart(), 0);
  auto own = word("own");
  std::vector<int32_t> forwards;
  for (int i = 0; i < 4; ++i)
    forwards.push_back(document->findNextOccurrenceOfRegex(own.get(), nullptr, 0, kEverywhere, false)
                           ? where(*document).first
                           : 0);
  // The header is found on its page; after the last match the search fails once, and repeated unchanged it starts
  // again at the top.
  EXPECT_EQ(forwards, (std::vector<int32_t>{LWDocumentPart::kDPMainColumn, LWDocumentPart::kDPNote,
                                            LWDocumentPart::kDPHeader, 0}));
  EXPECT_TRUE(document->findNextOccurrenceOfRegex(own.get(), nullptr, 0, kEverywhere, false));
  EXPECT_EQ(where(*document).first, LWDocumentPart::kDPMainColumn);
  EXPECT_EQ(where(*document).second.location.rootOffset, 0u);
  EXPECT_EQ(where(*document).second.length, 3u);

  // Backwards from the main text nothing else is visited: a miss, then the wrap starts at the last footer and comes
  // back through the header and the note.
  EXPECT_FALSE(document->findNextOccurrenceOfRegex(own.get(), nullptr, 0, kEverywhere, true));
  EXPECT_TRUE(document->findNextOccurrenceOfRegex(own.get(), nullptr, 0, kEverywhere, true));
  EXPECT_EQ(where(*document).first, LWDocumentPart::kDPHeader);
  EXPECT_TRUE(document->findNextOccurrenceOfRegex(own.get(), nullptr, 0, kEverywhere, true));
  EXPECT_EQ(where(*document).first, LWDocumentPart::kDPNote);

  // With the from-the-top option a changed search starts at the top even from the note.
  auto hello = word("hello");
  EXPECT_TRUE(document->findNextOccurrenceOfRegex(hello.get(), nullptr, LWRegexIgnoreCase | LWRegexFromTop,
                                                  kEverywhere, false));
  EXPECT_EQ(where(*document).first, LWDocumentPart::kDPMainColumn);
  EXPECT_EQ(where(*document).second.location.rootOffset, 4u);
  // A pattern of zero-width elements alone is never selected.
  EXPECT_FALSE(document->findNextOccurrenceOfRegex(root({LWRegexWordBoundary::wordBoundary()}).get(), nullptr, 0,
                                                   kEverywhere, false));
}

TEST_F(Searching, FindNextSelectsMatchesInsideTableCellsOneAfterTheOther) {
  auto document = open();
  document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                    *LWDocumentPart::mainColumnPart(), 0);
  // "cell" stands only in the table's two cells ("first cell", "second cell").
  auto cell = word("cell");
  ASSERT_TRUE(document->findNextOccurrenceOfRegex(cell.get(), nullptr, 0, kEverywhere, false));
  const auto [firstPart, first] = where(*document);
  EXPECT_EQ(firstPart, LWDocumentPart::kDPMainColumn);
  ASSERT_TRUE(first.location.inTable);
  EXPECT_EQ(first.location.locationInTable.cellIndex, 0u);
  EXPECT_EQ(first.location.locationInTable.offsetInsideCell, 6u);
  EXPECT_EQ(first.length, 4u);
  EXPECT_EQ(document->currentEventResponderEditor(), document->multipartEditor()->tableCellEditor());
  // The next one is in the second cell, then the search wraps back to the first.
  ASSERT_TRUE(document->findNextOccurrenceOfRegex(cell.get(), nullptr, 0, kEverywhere, false));
  EXPECT_EQ(where(*document).second.location.locationInTable.cellIndex, 1u);
  EXPECT_EQ(where(*document).second.location.locationInTable.offsetInsideCell, 7u);
  EXPECT_FALSE(document->findNextOccurrenceOfRegex(cell.get(), nullptr, 0, kEverywhere, false));
  ASSERT_TRUE(document->findNextOccurrenceOfRegex(cell.get(), nullptr, 0, kEverywhere, false));
  EXPECT_TRUE(LWTextLocationRangesEqual(where(*document).second, first));
  // Backwards from there: the second cell again (after the wrap's miss).
  EXPECT_FALSE(document->findNextOccurrenceOfRegex(cell.get(), nullptr, 0, kEverywhere, true));
  ASSERT_TRUE(document->findNextOccurrenceOfRegex(cell.get(), nullptr, 0, kEverywhere, true));
  EXPECT_EQ(where(*document).second.location.locationInTable.cellIndex, 1u);
  // Replacing the selected match changes that cell's text, and the cell's editor reads the new text.
  ASSERT_TRUE(document->replaceWithRegex(word("box").get(), nullptr));
  EXPECT_NE(mainText(*document).find(u'\uF400'), std::u16string::npos);
  LWTextEditor* cellEditor = document->currentEventResponderEditor();
  ASSERT_EQ(cellEditor, document->multipartEditor()->tableCellEditor());
  EXPECT_EQ(cellEditor->getSelectionAsString(), pf::String(u"box"));
}

TEST_F(Searching, SearchInTheSelectionStaysInsideTheRangeSelectedFirstAcrossReplacements) {
  auto document = open();
  // "word word word.\r" then two more words after it.
  document->typeStringAtSelection("word a word b word.\rword, word.\r");
  const uint16_t inSelection = LWMatchLocationDocumentText | LWMatchLocationSelection;
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 19),
                                                *LWDocumentPart::mainColumnPart(), 0));
  auto w = word("word");
  auto longer = word("words");
  std::vector<uint32_t> starts;
  for (int i = 0; i < 5; ++i) {
    const bool found = document->findNextOccurrenceOfRegex(w.get(), nullptr, 0, inSelection, false);
    starts.push_back(found ? where(*document).second.location.rootOffset : 999);
    // A longer replacement after each find keeps the search inside the first paragraph.
    if (found && i < 3) {
      EXPECT_TRUE(document->replaceWithRegex(longer.get(), nullptr));
    }
  }
  // The three occurrences inside (each moved on by the longer replacements before it), a miss, then the wrap to
  // the first one again.
  EXPECT_EQ(starts, (std::vector<uint32_t>{0, 8, 16, 999, 0}));
  EXPECT_EQ(mainText(*document).substr(0, 23), u"words a words b words.\r");
  // Replace all inside a selection that ends in the middle of a word leaves a match that starts after it.
  // "word, word.": the selection "word, " holds the start of the first only.
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(23), 6),
                                                *LWDocumentPart::mainColumnPart(), 0));
  EXPECT_EQ(document->replaceAllRegex(w.get(), nullptr, 0, inSelection, word("x").get(), nullptr, nullptr, false),
            1u);
  EXPECT_EQ(mainText(*document).substr(23, 9), u"x, word.\r");
  // The selection follows the change: it still ends where it ended in the text after it.
  EXPECT_EQ(where(*document).second.length, 3u);
}

TEST_F(Searching, ReplaceOnlyReplacesTheSelectedMatch) {
  auto document = open();
  auto own = word("own");
  EXPECT_FALSE(document->replaceWithRegex(word("x").get(), nullptr));  // nothing found yet
  ASSERT_TRUE(document->findNextOccurrenceOfRegex(own.get(), nullptr, 0, kEverywhere, false));
  ASSERT_EQ(where(*document).first, LWDocumentPart::kDPNote);
  // The person moved the selection: nothing is replaced.
  LWTextLocationRange range = where(*document).second;
  document->selectTextLocationRange(LWTextLocationRangeMake(range.location, 0),
                                    *document->getCurrentEditorDocumentPart(&range), 0);
  EXPECT_FALSE(document->replaceWithRegex(word("x").get(), nullptr));
  ASSERT_TRUE(document->findNextOccurrenceOfRegex(own.get(), nullptr, LWRegexFromTop, kEverywhere, false));
  EXPECT_TRUE(document->replaceWithRegex(word("very own").get(), nullptr));
  EXPECT_EQ(noteOf(*document, fixture.noteOffset)->text()->string().utf8().substr(0, 24), "The note's very own text");
}

TEST_F(Searching, ReplaceAllIsOneUndoStepOverMainTextCellsNotesAndHeaders) {
  auto document = open(u"own head", 20);
  const std::u16string before = mainText(*document);
  const std::string headerBefore = headerText(*document);
  LWNote* noteBefore = noteOf(*document, uint32_t(before.find(u'\uF600')));
  ASSERT_TRUE(noteBefore);
  // "o" stands in the main text, the table's cells, the note and the header; replaced by "oo" it ends.
  auto o = word("o");
  const uint32_t count = document->replaceAllRegex(o.get(), nullptr, 0, kEverywhere, word("oo").get(), nullptr,
                                                   nullptr, false);
  const std::u16string after = mainText(*document);
  EXPECT_GT(count, 40u);
  EXPECT_NE(after.find(u"Helloo woorld"), std::u16string::npos);
  EXPECT_EQ(headerText(*document).substr(0, 9), "oown head");
  LWNote* noteAfter = noteOf(*document, uint32_t(after.find(u'\uF600')));
  ASSERT_TRUE(noteAfter);
  EXPECT_EQ(noteAfter->text()->string().utf8().substr(0, 21), "The noote's oown text");
  // The original note was not touched: undo sets it back.
  EXPECT_EQ(noteBefore->text()->string().utf8().substr(0, 19), "The note's own text");
  // The selection is at the last replacement.
  EXPECT_EQ(where(*document).first, LWDocumentPart::kDPMainColumn);

  ASSERT_TRUE(document->canUndo());
  document->undo();
  EXPECT_EQ(mainText(*document), before);
  EXPECT_EQ(headerText(*document), headerBefore);
  EXPECT_EQ(noteOf(*document, uint32_t(before.find(u'\uF600'))), noteBefore);
  EXPECT_FALSE(document->canUndo());
  // Nothing found: nothing changes and no undo step.
  EXPECT_EQ(document->replaceAllRegex(word("zzz").get(), nullptr, 0, kEverywhere, word("y").get(), nullptr, nullptr,
                                      false),
            0u);
  EXPECT_FALSE(document->canUndo());
  // Notes only: the main text keeps its words, the note changes, and undo still brings it back.
  EXPECT_EQ(document->replaceAllRegex(word("own").get(), nullptr, 0, LWMatchLocationNotes, word("x").get(), nullptr,
                                      nullptr, false),
            1u);
  EXPECT_EQ(mainText(*document).find(u"Hello world"), before.find(u"Hello world"));
  document->undo();
  EXPECT_EQ(noteOf(*document, uint32_t(before.find(u'\uF600'))), noteBefore);
}

TEST_F(Searching, ReplaceAllSearchesEachTextOnce) {
  auto document = open(u"own head", 20);
  document->typeStringAtSelection("own ");
  // A pattern that is never found is tried once at every place; one that is found is tried at no more places,
  // since the places inside its matches are passed over.
  uint32_t missTries = 0, hitTries = 0;
  EXPECT_EQ(document->replaceAllRegex(root({pf::make<CountingLiteral>("owz", &missTries)}).get(), nullptr, 0,
                                      kEverywhere, word("x").get(), nullptr, nullptr, false),
            0u);
  const std::u16string before = mainText(*document);
  const std::string headerBefore = headerText(*document);
  const uint32_t count = document->replaceAllRegex(root({pf::make<CountingLiteral>("own", &hitTries)}).get(), nullptr,
                                                   0, kEverywhere, word("x").get(), nullptr, nullptr, false);
  EXPECT_EQ(count, 3u);
  EXPECT_GT(missTries, 0u);
  EXPECT_LE(hitTries, missTries);
  // The matches found before copying are the ones replaced, in the main text, the note and the header.
  EXPECT_EQ(headerText(*document).substr(0, 6), "x head");
  EXPECT_EQ(noteOf(*document, uint32_t(mainText(*document).find(u'\uF600')))->text()->string().utf8().substr(0, 17),
            "The note's x text");
  document->undo();
  EXPECT_EQ(mainText(*document), before);
  EXPECT_EQ(headerText(*document), headerBefore);
}

// A heading retitled by replace all: the reference that shows its title takes the new title's length, in the same
// undo step, and shows the new title once saved and read again.
TEST_F(Searching, ReplaceAllResizesTheReferencesToARetitledHeading) {
  LWTavrenLayoutStartup();
  auto setup = LWAutotitleSetup::setupWithStyleSet(fixture.set.get());
  LWAutotitleFlow* flow = setup->autotitleFlowForSpec({0, 0});
  ASSERT_TRUE(flow && flow->regularFormat());
  auto b = fixture.base();
  auto title = pf::make<pf::AttributedString>(pf::String(u"Lakes"), fixture.paragraph());
  auto heading = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *title, pf::String(u"h-lakes"), 0,
                                       LWCalculateAutotitleModelLength(title.get(), flow->regularFormat()));
  using E = LWReferenceFormatElement;
  auto titleFormat = [] {
    return pf::make<LWReferenceFormat>(std::vector<pf::Ref<E>>{E::elementOfType(E::kAutotitleTitle)}, pf::String());
  };
  auto format = titleFormat();
  auto predicted = [&](const LWAutotitle& target) {
    return LWReferenceRendering::modelStringLength(*format, LWXRefKimboaInfo::kimboaInfoWithAutotitle(target).get(),
                                                   setup.get());
  };
  auto text = pf::make<pf::MutableAttributedString>();
  text->appendAttributedString(*heading->modelString(b.get()));
  text->appendAttributedString(pf::AttributedString(pf::String(u"\rSee "), b));
  const uint32_t referenceOffset = text->length();
  text->appendAttributedString(
      *pf::make<LWReference>(pf::String(u"h-lakes"), format, pf::String(u"xr-1"), predicted(*heading))
           ->modelString(b.get()));
  text->appendAttributedString(pf::AttributedString(pf::String(u" for the lakes.\u0003"), b));
  auto model = LWEditableTextModel::modelWithStyleSet(text.get(), fixture.notes, setup, fixture.set,
                                                      LWBibliographySetup::setupWithStyleSet(*fixture.set), 6);
  pf::Ref<pf::Error> error;
  const auto path = dir / "heading.tavren";
  ASSERT_TRUE(pf::make<LWTavrenDocumentStorage>(model)->writeToPath(
      path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  auto document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
  ASSERT_TRUE(document);
  document->ensureLaidOut();

  auto referenceRun = [](LWTavrenDocument& d, uint32_t offset) {
    pf::Range run{};
    const pf::AttributedString& main = *d.textModel()->text();
    if (!pf::cast<LWReference>(main.attributeAtIndex(kInlineReferenceKey, offset, &run).get())) return 0u;
    return run.length;
  };
  // What the reference shows from the target's record of the last layout.
  auto shown = [&](LWTavrenDocument& d) {
    LWXRefMap* map = d.xrefMap();
    return map ? LWReferenceRendering::renderedText(*titleFormat(), map->targetInfo(pf::String(u"h-lakes")), nullptr,
                                                    d.textModel()->autotitleSetup())
                     .utf8()
               : std::string();
  };
  const uint32_t before = referenceRun(*document, referenceOffset);
  ASSERT_EQ(before, predicted(*heading));
  EXPECT_EQ(shown(*document), "Lakes");

  // "Lakes" in the heading's title and "lakes" in the text, ignoring case.
  EXPECT_EQ(document->replaceAllRegex(word("lakes").get(), nullptr, LWRegexIgnoreCase,
                                      kEverywhere | LWMatchLocationAutotitles, word("Mountain lakes").get(), nullptr,
                                      nullptr, false),
            2u);
  auto* retitled =
      pf::cast<LWAutotitle>(document->textModel()->text()->borrowedAttributeAtIndex(kInlineAutotitleKey, 0));
  ASSERT_TRUE(retitled);
  EXPECT_EQ(retitled->attributedTitle()->string().utf8(), "Mountain lakes");
  // The heading's run changed length too, so the reference moved with it.
  pf::Range headingRun{};
  document->textModel()->text()->attributeAtIndex(kInlineAutotitleKey, 0, &headingRun);
  const uint32_t movedTo = headingRun.length + 5;
  EXPECT_EQ(referenceRun(*document, movedTo), predicted(*retitled));
  EXPECT_GT(predicted(*retitled), before);
  document->ensureLaidOut();
  EXPECT_EQ(shown(*document), "Mountain lakes");

  // One undo step sets the title and the reference's length back; redone, the document is saved.
  document->undo();
  EXPECT_EQ(referenceRun(*document, referenceOffset), before);
  EXPECT_FALSE(document->canUndo());
  document->redo();
  EXPECT_EQ(referenceRun(*document, movedTo), predicted(*retitled));

  const auto saved = dir / "saved.tavren";
  ASSERT_TRUE(document->saveDocumentAs(saved, &error));
  auto reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
  ASSERT_TRUE(reopened);
  reopened->ensureLaidOut();
  EXPECT_EQ(referenceRun(*reopened, movedTo), predicted(*retitled));
  EXPECT_EQ(shown(*reopened), "Mountain lakes");
}

TEST_F(Searching, ALongSearchAnswersThePersonAndStopsWhereItsWorkEnds) {
  auto document = open();
  document->typeStringAtSelection(pf::String(std::u16string(3000, u'a')));
  // (a|a)*\d over thousands of "a"s: every "a" matched two ways, the work doubling with each.
  auto aOrA = LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("a"), LWRegexOr::regexor(),
                                               LWRegexLiteral::literalWithString("a")},
                                              "", false, true, false, 0, 0, true);
  auto doubling = root({aOrA, pf::make<LWRegexDigit>()});
  auto toTheStart = [&] {
    document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                      *LWDocumentPart::mainColumnPart(), 0);
  };
  toTheStart();
  int slices = 0;
  document->setSearchSliceHook([&] { return ++slices < 3; });
  EXPECT_FALSE(document->findNextOccurrenceOfRegex(doubling.get(), nullptr, 0, kEverywhere, false));
  EXPECT_TRUE(document->lastSearchWasCut());
  EXPECT_TRUE(document->lastSearchWasStopped());
  EXPECT_EQ(slices, 3);
  // Left to itself it ends at its work limit, as stopped where it was, on the first page.
  document->setSearchSliceHook(nullptr);
  document->setSearchWorkLimit(uint64_t(1) << 22);
  toTheStart();
  EXPECT_FALSE(document->findNextOccurrenceOfRegex(doubling.get(), nullptr, 0, kEverywhere, false));
  EXPECT_TRUE(document->lastSearchWasCut());
  EXPECT_FALSE(document->lastSearchWasStopped());
  EXPECT_EQ(document->lastSearchCutPage(), 1u);
  // A search that needs much work goes on to its match, the hook asked all along: a lazy repetition over the run of
  // "a"s before a digit.
  document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(3000), 0),
                                    *LWDocumentPart::mainColumnPart(), 0);
  document->typeStringAtSelection("1");
  slices = 0;
  document->setSearchSliceHook([&] { return ++slices < 1000; });
  document->setSearchSliceSteps(500);
  auto lazy = root({pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'a'}, false, 1, 0, false),
                    pf::make<LWRegexDigit>()});
  EXPECT_TRUE(document->findNextOccurrenceOfRegex(lazy.get(), nullptr, LWRegexFromTop, kEverywhere, false));
  EXPECT_FALSE(document->lastSearchWasCut());
  EXPECT_GT(slices, 1);
  EXPECT_EQ(where(*document).second.location.rootOffset, mainText(*document).find(u"aaa"));
  EXPECT_EQ(where(*document).second.length, 3001u);
}

// Replace all over long paragraphs: every match replaced in one undo step, or, where the work limit runs out,
// nothing replaced and the place told.
// A replace all whose matches lie in the last paragraph lays out again only from the page that holds them; the
// pages come out as a fresh layout makes them, and one undo puts the text back.
TEST_F(Searching, ReplaceAllLaysOutAgainOnlyFromTheChangedParagraph) {
  auto document = open(u"own head", 400);
  document->ensureLaidOut();
  const uint32_t pages = document->pageCount();
  ASSERT_GT(pages, 4u);
  const std::u16string before = mainText(*document);
  ASSERT_EQ(before.find(u"end"), before.rfind(u"end"));
  EXPECT_EQ(document->replaceAllRegex(word("end").get(), nullptr, 0, LWMatchLocationDocumentText,
                                      word("close").get(), nullptr, nullptr, false),
            1u);
  document->ensureLaidOut();
  const LWTextModelLayout& layout = *document->lastLayout();
  EXPECT_GE(layout.pagesKeptBefore + 2, pages);
  auto starts = [](const std::vector<pf::Ref<LWPlannedPage>>& planned) {
    std::vector<uint32_t> s;
    for (const auto& page : planned) s.push_back(page->logicalOffset());
    return s;
  };
  EXPECT_EQ(starts(layout.pages),
            starts(LWLayOutTextModel(pf::Ref<LWTextModel>(document->textModel()), document->paperSize())->pages));
  EXPECT_NE(mainText(*document).find(u"the close"), std::u16string::npos);
  document->undo();
  EXPECT_EQ(mainText(*document), before);
}

TEST_F(Searching, ReplaceAllReplacesEveryMatchOrNothingAndSaysWhereItStopped) {
  const std::u16string filler = [] {
    std::u16string s;
    while (s.size() < 600) s += u"word ";
    return s;
  }();
  auto any = [](uint32_t min, uint32_t max, bool greedy) { return pf::make<LWRegexAnyCharacter>(min, max, greedy); };
  auto lit = [](const char* s) { return LWRegexLiteral::literalWithString(s); };
  auto aOrA = LWRegexGroup::groupWithElements({lit("a"), LWRegexOr::regexor(), lit("a")}, "", false, true, false, 0, 0,
                                              true);
  struct Row {
    const char* name;
    pf::Ref<LWRegexGroup> find;
    std::u16string typed;
    uint32_t replaced;  // 0: the search stops
  } rows[] = {
      {".+?tion", root({any(1, 0, false), lit("tion")}), filler + u"a tion\r" + filler + u"\rstation\r", 3},
      {".*x.*y", root({any(0, 0, true), lit("x"), any(0, 0, true), lit("y")}), u"x" + filler + u"y\r" + filler + u"\r",
       1},
      {"(a|a)*\\d", root({aOrA, pf::make<LWRegexDigit>()}), std::u16string(40, u'a') + u"\r", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto document = open();
    document->typeStringAtSelection(pf::String(row.typed));
    document->ensureLaidOut();
    document->lwUndoManager()->closeAllOpenGroups();
    const std::u16string before = mainText(*document);
    document->setSearchWorkLimit(2000000);
    const uint32_t count = document->replaceAllRegex(row.find.get(), nullptr, 0, LWMatchLocationDocumentText,
                                                     word("#").get(), nullptr, nullptr, false);
    EXPECT_EQ(count, row.replaced);
    EXPECT_EQ(document->lastSearchWasCut(), row.replaced == 0);
    if (row.replaced == 0) {
      EXPECT_EQ(mainText(*document), before);
      EXPECT_FALSE(document->lastSearchWasStopped());
      document->ensureLaidOut();
      EXPECT_EQ(document->lastSearchCutPage(), 1u);
      continue;
    }
    // One "#" for every match, put back as one undo step.
    const std::u16string after = mainText(*document);
    EXPECT_EQ(std::count(after.begin(), after.end(), u'#'), int(row.replaced));
    document->undo();
    EXPECT_EQ(mainText(*document), before);
  }
}

TEST_F(Searching, MarkedTextOfATypeIsFoundWrappingAroundOnce) {
  auto document = open();
  pf::MutableAttributedString& text = *document->textModel()->textWrapper()->skankyGetMutableAttributedString();
  text.addAttribute(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(2)), pf::Range{0, 5});
  text.addAttribute(kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(3)), pf::Range{6, 5});
  pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(8), 0), *main, 0));
  // "Hello" (marker 2) lies before the caret: found after the wrap; any marker finds "world" from there.
  EXPECT_TRUE(document->findMarkedTextOfType(LWMarkerType::markerTypeWithValue(2), false));
  EXPECT_EQ(where(*document).second.location.rootOffset, 0u);
  EXPECT_EQ(where(*document).second.length, 5u);
  EXPECT_TRUE(document->findMarkedTextOfType(nullptr, false));
  EXPECT_EQ(where(*document).second.location.rootOffset, 6u);
  EXPECT_TRUE(document->findMarkedTextOfType(nullptr, true));
  EXPECT_EQ(where(*document).second.location.rootOffset, 0u);
  EXPECT_FALSE(document->findMarkedTextOfType(LWMarkerType::markerTypeWithValue(5), false));
}

}  // namespace

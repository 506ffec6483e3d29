// Page setup, the document setup sheet's results (one undo step), the statistics the palette shows, and the Format
// menu's table and section made from the selection, its paragraph direction and its saving of overrides into the
// paragraph style.
#include <algorithm>

#include <gtest/gtest.h>

#include "document/LWTavrenDocument.h"
#include "editing/LWTextStatistics.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/ManualRunLoop.h"
#include "support/TestEnvironment.h"

namespace {

struct Setup : ::testing::Test {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  pf::Ref<LWTavrenDocument> document = pf::make<LWTavrenDocument>();

  void SetUp() override {
    std::u16string text;
    for (int i = 0; i < 30; i++) text += u"One two three four five six seven eight nine ten eleven twelve.\r";
    document->typeStringAtSelection(pf::String(text + u"Last words"));
    document->lwUndoManager()->reset();
    document->ensureLaidOut();
  }
};

}  // namespace

TEST_F(Setup, SavingTheSetupSheetIsOneUndoStepForSetupInfoAndMarkerNames) {
  pf::Ref<LWTavrenDocumentSetup> oldSetup(document->documentSetup());
  pf::Ref<LWTavrenDocumentInfo> oldInfo(document->documentInfo());
  pf::Ref<pf::Array> oldNames(document->markerNames());
  auto setup = pf::make<LWTavrenDocumentSetup>(LWParagraphDirection::rightToLeft(), true, LWXMLColor::blackColor());
  auto info = pf::make<LWTavrenDocumentInfo>();
  info->setKeywords(pf::String(u"review, draft"));
  info->setVariable(pf::String(u"Dana"), 2);
  auto names = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::box(pf::String(u"Urgent"))});
  const uint32_t runs = document->layoutRunCount();

  ASSERT_TRUE(document->applyDocumentSetupSheet(setup, info, names));
  EXPECT_EQ(document->documentSetup(), setup.get());
  EXPECT_TRUE(document->rtlBinding());
  EXPECT_EQ(document->documentInfo()->keywords(), pf::String(u"review, draft"));
  EXPECT_EQ(document->markerNames()->count(), 1u);
  // The print info lost its margins and is in portrait; the text was laid out once, on the new binding.
  EXPECT_EQ(document->printInfo()->margins(), (LWXMLPrintInfo::Margins{0, 0, 0, 0}));
  EXPECT_EQ(document->layoutRunCount(), runs + 1);

  document->undo();
  EXPECT_EQ(document->documentSetup(), oldSetup.get());
  EXPECT_EQ(document->documentInfo(), oldInfo.get());
  EXPECT_EQ(document->markerNames()->count(), oldNames->count());
  EXPECT_FALSE(document->rtlBinding());
  EXPECT_FALSE(document->canUndo());

  // Editing disabled: nothing changes.
  document->setEditingEnabled(false);
  EXPECT_FALSE(document->applyDocumentSetupSheet(setup, info, names));
  EXPECT_EQ(document->documentSetup(), oldSetup.get());
}

TEST_F(Setup, APageSetupLaysTheTextOutOnTheNewPaperInPortraitAndUndoesInOneStep) {
  const pf::Size before = document->pageSize(0);
  const uint32_t pages = document->pageCount();
  pf::Ref<LWXMLPrintInfo> a5 = pf::make<LWXMLPrintInfo>()->printInfoBySettingPage(
      {420, 595}, LWXMLPrintInfo::Margins{18, 18, 18, 18}, LWXMLPrintInfo::LandscapeOrientation);
  document->setPrintInfoWithUndo(a5);
  EXPECT_EQ(document->printInfo()->orientation(), LWXMLPrintInfo::PortraitOrientation);
  EXPECT_EQ(document->pageSize(0), (pf::Size{420, 595}));
  EXPECT_GT(document->pageCount(), pages);
  document->undo();
  EXPECT_EQ(document->pageSize(0), before);
  EXPECT_EQ(document->pageCount(), pages);
}

TEST_F(Setup, StatisticsCountTheDocumentTheSelectionAndTheLinesOfThePages) {
  LWTextStatistics record;
  document->collectDocumentStatistics(record, 0);
  EXPECT_EQ(record.documentWordCount, 30u * 12 + 2);
  EXPECT_EQ(record.documentParagraphCount, 31u);
  EXPECT_EQ(record.documentLineCount, document->countLines());
  EXPECT_GE(record.documentLineCount, 31u);
  EXPECT_EQ(record.selectionWordCount, 0u);
  // The first paragraph selected.
  document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 63),
                                    *LWDocumentPart::mainColumnPart(), 0);
  document->collectDocumentStatistics(record, 0);
  EXPECT_EQ(record.selectionWordCount, 12u);
  // An edit is counted at once.
  document->typeStringAtSelection(pf::String(u"Replaced"));
  document->collectDocumentStatistics(record, 0);
  EXPECT_EQ(record.documentWordCount, 29u * 12 + 3);
}

// After an edit only the stretches of text it touched are counted again, and the counts equal a whole count: typing,
// a new paragraph, a deletion across many paragraphs, Hebrew words, undo and redo.
TEST(Statistics, AnEditIsCountedWhereItChangedAndAddsUpToAWholeCount) {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  pf::Ref<LWTavrenDocument> document = pf::make<LWTavrenDocument>();
  std::u16string text;
  for (int i = 0; i < 800; ++i) text += u"Words of paragraph " + std::u16string(1, char16_t(u'a' + i % 26)) + u", twelve of them in all here.\r";
  document->typeStringAtSelection(pf::String(text));
  document->lwUndoManager()->reset();
  auto select = [&](uint32_t from, uint32_t length) {
    document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(from), length),
                                      *LWDocumentPart::mainColumnPart(), 0);
  };
  auto check = [&](const char* step, bool small) {
    LWTextStatistics kept, whole;
    document->collectDocumentStatistics(kept, 0);
    const pf::AttributedString& chars = *document->textModel()->text();
    LWStatistics::collectGeneralStatistics(whole, chars, pf::Range{0, chars.length()},
                                           document->textModel()->autotitleSetup(), 0);
    EXPECT_EQ(kept.documentWordCount, whole.documentWordCount) << step;
    EXPECT_EQ(kept.documentCharacterCount, whole.documentCharacterCount) << step;
    EXPECT_EQ(kept.documentParagraphCount, whole.documentParagraphCount) << step;
    if (small) {
      EXPECT_LE(document->statisticsRecountedLength(), 3 * LWTextStatisticsCache::kStretchLength) << step;
    }
  };
  check("first count", false);
  EXPECT_EQ(document->statisticsRecountedLength(), document->textModel()->text()->length());
  select(20000, 0);
  document->typeStringAtSelection(pf::String(u"x"));
  check("a letter typed", true);
  document->typeStringAtSelection(pf::String(u" \u05E9\u05DC\u05D5\u05DD\r"));
  check("a Hebrew word and a new paragraph", true);
  // The carriage return that ends a stretch goes: the words on both sides join.
  const std::u16string_view chars = document->textModel()->text()->string().view();
  const size_t firstReturn = chars.find(u'\r', LWTextStatisticsCache::kStretchLength);
  ASSERT_NE(firstReturn, std::u16string_view::npos);
  select(uint32_t(firstReturn), 1);
  document->typeStringAtSelection(pf::String(u""));
  check("a stretch's carriage return deleted", true);
  select(1000, 30000);
  document->typeStringAtSelection(pf::String(u"y"));
  check("a deletion across stretches", true);
  document->lwUndoManager()->closeAllOpenGroups();
  document->undo();
  check("undone", false);
  document->redo();
  check("redone", false);
  LWTextStatistics record;
  document->collectDocumentStatistics(record, 0);
  EXPECT_EQ(document->statisticsRecountedLength(), 0u);  // nothing changed: a lookup
}

TEST(FormatCommands, TheSelectionBecomesATableOrASectionOfItsOwnInOneUndoStepAndNothingWithoutOne) {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  auto document = pf::make<LWTavrenDocument>();
  document->typeStringAtSelection(pf::String(u"Intro line\rname\tage\rDana\t41\rOutro line"));
  document->lwUndoManager()->reset();
  const std::u16string before(document->textModel()->text()->string().view());
  auto select = [&](uint32_t location, uint32_t length) {
    document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(location), length),
                                      *LWDocumentPart::mainColumnPart(), 0);
  };
  auto text = [&] { return std::u16string(document->textModel()->text()->string().view()); };
  auto count = [&](bool (*is)(char16_t)) {
    const std::u16string t = text();
    return std::count_if(t.begin(), t.end(), is);
  };
  auto isTable = [](char16_t c) { return c == 0xF400; };
  auto isSectionBreak = [](char16_t c) { return LWUDB_IsSectionBreak(c); };
  const uint32_t rows = uint32_t(before.find(u"name")), rowsLength = uint32_t(before.find(u"Outro")) - rows;

  // With a caret alone, or with editing off, neither command may run, and sent anyway it changes nothing.
  select(rows, 0);
  for (const char* action : {"tavrenTextToTable:", "tavrenMakeSectionFromSelection:"}) {
    EXPECT_FALSE(document->validateDocumentCommand(action)) << action;
    EXPECT_TRUE(document->performDocumentCommand(action, nullptr));
  }
  select(rows, rowsLength);
  document->setEditingEnabled(false);
  for (const char* action : {"tavrenTextToTable:", "tavrenMakeSectionFromSelection:"})
    EXPECT_FALSE(document->validateDocumentCommand(action)) << action;
  document->setEditingEnabled(true);
  EXPECT_EQ(text(), before);

  // The two tabbed paragraphs become a table of two rows (a character each) in place of their text; one undo brings
  // the text back.
  const auto breaksBefore = count(isSectionBreak);
  ASSERT_TRUE(document->validateDocumentCommand("tavrenTextToTable:"));
  ASSERT_TRUE(document->performDocumentCommand("tavrenTextToTable:", nullptr));
  EXPECT_EQ(count(isTable), 2);
  EXPECT_EQ(text().find(u"Dana"), std::u16string::npos);
  const uint32_t secondRow = uint32_t(text().rfind(char16_t(0xF400)));
  auto* row = document->textModel()->text()->attributesAtIndex(secondRow)->objectForKeyOfClass<LWTable>(kInlineTableKey);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->cells().size(), 2u);
  EXPECT_EQ(std::u16string(row->cells()[0]->contents()->string().view()).substr(0, 4), u"Dana");
  document->undo();
  EXPECT_EQ(text(), before);

  // The same paragraphs as a section of their own: a break before and after them, one undo step.
  select(rows, rowsLength);
  ASSERT_TRUE(document->validateDocumentCommand("tavrenMakeSectionFromSelection:"));
  ASSERT_TRUE(document->performDocumentCommand("tavrenMakeSectionFromSelection:", nullptr));
  EXPECT_EQ(count(isSectionBreak), breaksBefore + 2);
  EXPECT_NE(text().find(u"Dana"), std::u16string::npos);
  document->undo();
  EXPECT_EQ(text(), before);
}

TEST(FormatCommands, DirectionListLevelAndSavedStyleChangesActOnTheSelectedParagraphsInOneUndoStep) {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  auto document = pf::make<LWTavrenDocument>();
  document->typeStringAtSelection(pf::String(u"First words\rSecond words\rThird words"));
  document->lwUndoManager()->reset();
  auto select = [&](uint32_t location, uint32_t length) {
    document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(location), length),
                                      *LWDocumentPart::mainColumnPart(), 0);
  };
  auto isRTL = [&](uint32_t offset) {
    pf::Ref<pf::Dictionary> attributes = document->textModel()->text()->attributesAtIndex(offset);
    auto* direction = dynamic_cast<LWParagraphDirection*>(attributes->objectForKey(kParagraphDirectionKey));
    return direction && direction->isRTL();
  };

  // The first two paragraphs right to left, one undo step; the third stays.
  select(2, 14);
  ASSERT_TRUE(document->validateDocumentCommand("tavrenSetDirectionRTL:"));
  ASSERT_TRUE(document->performDocumentCommand("tavrenSetDirectionRTL:", nullptr));
  EXPECT_TRUE(isRTL(0) && isRTL(14));
  EXPECT_FALSE(isRTL(26));
  document->undo();
  EXPECT_FALSE(isRTL(0) || isRTL(14));
  document->redo();
  ASSERT_TRUE(document->performDocumentCommand("tavrenSetDirectionLTR:", nullptr));
  EXPECT_FALSE(isRTL(0) || isRTL(14));

  // Without overrides there is nothing to save; a centred first paragraph saves its centring into the style, which
  // the third paragraph then shows too.
  auto* editor = dynamic_cast<LWParagraphEditor*>(document->multipartEditor()->paragraphEditor());
  ASSERT_TRUE(editor);
  auto alignmentAt = [&](uint32_t offset) {
    select(offset, 0);
    pf::Ref<LWEffectiveParagraphAttributes> attributes = editor->getCurrentParagraphAttributes();
    return attributes ? attributes->alignment : -1;
  };
  EXPECT_NE(alignmentAt(26), 1);
  select(0, 0);
  EXPECT_FALSE(document->validateDocumentCommand("saveParagraphStyleChanges:"));
  editor->setCurrentParagraphAttribute(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(1)));
  ASSERT_TRUE(document->validateDocumentCommand("saveParagraphStyleChanges:"));
  ASSERT_TRUE(document->performDocumentCommand("saveParagraphStyleChanges:", nullptr));
  EXPECT_EQ(alignmentAt(26), 1);
  EXPECT_FALSE(document->validateDocumentCommand("saveParagraphStyleChanges:"));

  // The first two paragraphs raised into a list, one level deeper, back, and out of it again; each one undo step.
  auto levelAt = [&](uint32_t offset) {
    auto* level =
        document->textModel()->text()->attributesAtIndex(offset)->objectForKeyOfClass<LWListLevel>(kListLevelKey);
    return level ? level->value() : 0;
  };
  // A moment passes between the commands, as between a person's clicks (the open undo step closes).
  auto command = [&](const char* action) {
    document->lwUndoManager()->closeAllOpenGroups();
    return document->performDocumentCommand(action, nullptr);
  };
  select(2, 14);
  ASSERT_TRUE(document->validateDocumentCommand("tavrenListIncrementLevel:"));
  ASSERT_TRUE(command("tavrenListIncrementLevel:"));
  EXPECT_EQ(levelAt(0), 1);
  EXPECT_EQ(levelAt(14), 1);
  EXPECT_EQ(levelAt(26), 0);
  ASSERT_TRUE(command("tavrenListIncrementLevel:"));
  EXPECT_EQ(levelAt(0), 2);
  ASSERT_TRUE(command("tavrenListDecrementLevel:"));
  EXPECT_EQ(levelAt(14), 1);
  document->lwUndoManager()->closeAllOpenGroups();
  document->undo();
  EXPECT_EQ(levelAt(14), 2);
  select(2, 14);
  ASSERT_TRUE(command("tavrenListResetLevel:"));
  EXPECT_EQ(levelAt(0), 0);
  EXPECT_EQ(levelAt(14), 0);

  // Editing off: no command may run.
  document->setEditingEnabled(false);
  for (const char* action : {"tavrenSetDirectionRTL:", "tavrenSetDirectionLTR:", "saveParagraphStyleChanges:",
                             "tavrenListIncrementLevel:", "tavrenListDecrementLevel:", "tavrenListResetLevel:"})
    EXPECT_FALSE(document->validateDocumentCommand(action)) << action;
}

// Paragraph formatting through the product: in a document's window Format > Paragraph… shows the paragraph palette
// with the main text's paragraph editor as its client; two paragraphs are centred from it, the second indented 2 cm
// and given 12 points before. The palette follows the caret, the document saves and reopens with the attributes, the
// previewer's PDF places the words so (pdftotext -bbox), undo takes every step back and redo brings it again. The
// window's paragraph toolbar switches a paragraph to right to left, and goes off while editing is. Format > List…
// shows the list palette over the main text's list editor: three paragraphs made a numbered list starting at 4 with
// round braces are numbered so in the previewer's PDF, save and reopen as a list, and undo takes each step back.
// Format > Section… shows the section palette: a section set to two columns lays out in two in the PDF; line numbering
// switched on from its popup numbers the lines before the text in the PDF, and saves and reopens. A kind chosen in the
// toolbar's tab well is what a click on the ruler adds; the tab saves and reopens.
#include <QProcess>
#include <QtTest>
#include <filesystem>

#include "AppTestSupport.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editors/text/LWListEditorImp.h"
#include "editors/text/LWParagraphEditorImp.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineNumbering.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWPageBackgroundImage.h"
#include "platform/ui/LWQtStrings.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWParagraphMargins.h"
#include "platform/foundation/UserDefaults.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "ui/attributes/LWListPalette.h"
#include "ui/attributes/LWPagePalette.h"
#include "ui/palettes/LWTPaletteSystem.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/attributes/LWSectionPalette.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWTextControls.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWMarginRulerView.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabType.h"
#include "ui/attributes/LWTabWell.h"
#include "views/LWTextDocumentView.h"

namespace fs = std::filesystem;

namespace {

std::string run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return std::string();
  return process.readAllStandardOutput().toStdString();
}

// The pause between a person's steps: the idle beat closes the open undo group.
void beat() { LWIdleBeatManager::sharedManager()->idleBeat(); }

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The box of a word in pdftotext's -bbox output; all zero when it is not there.
Box boxOf(const std::string& boxes, const std::string& word) {
  Box b;
  const size_t at = boxes.find(">" + word + "<");
  if (at == std::string::npos) return b;
  const size_t start = boxes.rfind("<word", at);
  std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &b.x0, &b.y0, &b.x1,
              &b.y1);
  return b;
}

// The pixels of the picture that are clearly, fully blue.
int bluePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++count;
    }
  return count;
}

void type(LWNumberField* field, const QString& text) {
  field->setFocus();
  field->setText(text);
  QVERIFY(field->commitText());
  emit field->committed();
}

}  // namespace

class ParagraphFormattingTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::ApplicationFixture> app;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    app = std::make_unique<apptest::ApplicationFixture>(false);
  }
  void cleanup() {
    app.reset();
  }

  void paragraphsCentredIndentedAndSpaced() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWDocumentWindow* window = shown.window;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "First words");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Second words");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Third words");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(37));
    beat();

    // Format > Paragraph… shows the palette; its client is the main text's paragraph editor.
    QAction* item = app->menus.itemForAction("showParagraphPalette:");
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QTRY_VERIFY(LWTPaletteSystem::shared().manager().isPaletteShown(LWTPaletteSystem::shared().palette("paragraph")));
    LWParagraphPalette& palette = LWParagraphPalette::sharedPalette();
    auto* paragraphs = dynamic_cast<LWParagraphEditorImp*>(editor->attributesEditorForKey(LWParagraphAttributesEditorKey));
    QVERIFY(paragraphs);
    QTRY_VERIFY(palette.frontClient() == paragraphs);
    // The paragraph style's justification.
    QVERIFY(palette.align_justify->isChecked() && palette.align_justify->isEnabled());

    auto attributesAt = [&](uint32_t offset) { return tavren->textModel()->text()->attributesAtIndex(offset); };
    auto alignmentAt = [&](uint32_t offset) {
      auto* a = dynamic_cast<LWParagraphAlignment*>(attributesAt(offset)->objectForKey(kPOK_Alignment));
      return a ? a->value() : -1;
    };
    // The first two paragraphs centred.
    editor->setSelectedRange({2, 14});
    palette.align_center->click();
    beat();
    QCOMPARE(alignmentAt(0), 1);
    QCOMPARE(alignmentAt(13), 1);
    QCOMPARE(alignmentAt(26), -1);
    QVERIFY(palette.align_center->isChecked());
    // The second indented 2 cm and spaced 12 points before.
    editor->setSelectedRange({15, 0});
    type(palette.margin_indent, "2 cm");
    beat();
    type(palette.space_aboveNumber, "12 pt");
    beat();
    auto* margins = dynamic_cast<LWParagraphMargins*>(attributesAt(13)->objectForKey(kPOK_Margins));
    QVERIFY(margins);
    QCOMPARE(margins->indent(), 2 / 2.54f * 72);
    QVERIFY(!attributesAt(0)->containsKey(kPOK_Margins));
    QCOMPARE(pf::cast<LWFloat>(attributesAt(13)->objectForKey(kPOK_SpaceBefore))->number(), 12.0f);
    // The palette follows the caret.
    editor->setSelectedRange({30, 0});
    QTRY_VERIFY(palette.align_justify->isChecked());
    QCOMPARE(palette.space_aboveNumber->floatValue(), 0.0f);
    editor->setSelectedRange({15, 0});
    QTRY_VERIFY(palette.align_center->isChecked());
    QCOMPARE(palette.space_aboveNumber->floatValue(), 12.0f);

    // Undo takes the steps back one by one (the palette follows); redo brings them again.
    tavren->undo();
    QVERIFY(!attributesAt(13)->containsKey(kPOK_SpaceBefore));
    QCOMPARE(palette.space_aboveNumber->floatValue(), 0.0f);
    tavren->undo();
    QVERIFY(!attributesAt(13)->containsKey(kPOK_Margins));
    QCOMPARE(palette.margin_indent->floatValue(), 0.0f);
    tavren->undo();
    QCOMPARE(alignmentAt(13), -1);
    QCOMPARE(alignmentAt(0), -1);
    QTRY_VERIFY(palette.align_justify->isChecked());
    for (int step = 0; step < 3; ++step) tavren->redo();
    QCOMPARE(alignmentAt(0), 1);
    QCOMPARE(pf::cast<LWFloat>(attributesAt(13)->objectForKey(kPOK_SpaceBefore))->number(), 12.0f);

    // The window's paragraph toolbar switches the third paragraph to right to left; undo switches it back.
    LWParagraphToolbarController* toolbar = LWTavrenDocumentWindowController::controllerOfWindow(window)->paragraphToolbar();
    QVERIFY(toolbar && toolbar->toolbar()->isVisible());
    editor->setSelectedRange({30, 0});
    QTRY_VERIFY(toolbar->alignJustify->isChecked());
    toolbar->direction->click();
    beat();
    QCOMPARE(attributesAt(30)->objectForKey(kParagraphDirectionKey), LWParagraphDirection::rightToLeft());
    QCOMPARE(attributesAt(13)->objectForKey(kParagraphDirectionKey), LWParagraphDirection::leftToRight());
    QTRY_COMPARE(toolbar->direction->property("image").toString(), QString("doc_toolbar_direction_rtl_n"));
    tavren->undo();
    QCOMPARE(attributesAt(30)->objectForKey(kParagraphDirectionKey), LWParagraphDirection::leftToRight());
    QTRY_COMPARE(toolbar->direction->property("image").toString(), QString("doc_toolbar_direction_ltr_n"));
    // Editing switched off: the buttons go off at the next status adjust.
    tavren->setEditingEnabled(false);
    editor->setSelectedRange({31, 0});
    QTRY_VERIFY(!toolbar->alignCenter->isEnabled());
    tavren->setEditingEnabled(true);
    editor->setSelectedRange({30, 0});
    QTRY_VERIFY(toolbar->alignCenter->isEnabled());

    // Saved and opened again.
    const fs::path file = app->account.root() / "Paragraphs.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    pf::Ref<pf::Dictionary> second = reopened->textModel()->text()->attributesAtIndex(13);
    QCOMPARE(pf::cast<LWParagraphAlignment>(second->objectForKey(kPOK_Alignment))->value(), 1);
    QCOMPARE(pf::cast<LWParagraphMargins>(second->objectForKey(kPOK_Margins))->indent(), 2 / 2.54f * 72);
    QCOMPARE(pf::cast<LWFloat>(second->objectForKey(kPOK_SpaceBefore))->number(), 12.0f);

    // The previewer's PDF: the first line centred on the column, the second 1 cm (half its indent) right of that, and
    // 12 points before the second (less the space the style already leaves after each paragraph).
    const fs::path pdf = app->account.root() / "Paragraphs.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    QVERIFY(fs::exists(pdf));
    const std::string boxes = run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    const Box first = boxOf(boxes, "First"), second1 = boxOf(boxes, "Second"), third = boxOf(boxes, "Third");
    std::vector<Box> words;
    for (size_t at = boxes.find(">words<"); at != std::string::npos; at = boxes.find(">words<", at + 1)) {
      const size_t start = boxes.rfind("<word", at);
      Box b;
      std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &b.x0, &b.y0,
                  &b.x1, &b.y1);
      words.push_back(b);
    }
    QVERIFY2(first.x1 > 0 && second1.x1 > 0 && third.x1 > 0 && words.size() == 3, boxes.c_str());
    const double firstMiddle = (first.x0 + words[0].x1) / 2, secondMiddle = (second1.x0 + words[1].x1) / 2;
    // The third line (justified, a last line) starts at the column's left edge.
    QVERIFY2(first.x0 > third.x0 + 40, boxes.c_str());
    QVERIFY2(std::abs(secondMiddle - firstMiddle - 2 / 2.54 * 72 / 2) < 1.5, boxes.c_str());
    // The space between two paragraphs is the larger of the first's space after and the second's space before.
    auto* normal = dynamic_cast<LWParagraphStyle*>(second->objectForKey(kParagraphStyleKey));
    QVERIFY(normal);
    const double after = normal->spaceAfter() ? normal->spaceAfter()->number() : 0;
    const double gapAbove = second1.y0 - first.y0, gapBelow = third.y0 - second1.y0;
    QVERIFY2(std::abs(gapAbove - gapBelow - (std::max(after, 12.0) - after)) < 0.5, boxes.c_str());

  }

  void aNumberedListOfThreeParagraphs() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    // "Alpha" 0-5, "Beta" 6-10, "Gamma" 11-16, "Plain" 17-21.
    for (const char* words : {"Alpha", "Beta", "Gamma"}) {
      QTest::keyClicks(view, words);
      QTest::keyClick(view, Qt::Key_Return);
    }
    QTest::keyClicks(view, "Plain");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(23));
    beat();

    QAction* item = app->menus.itemForAction("showListPalette:");
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QTRY_VERIFY(LWTPaletteSystem::shared().manager().isPaletteShown(LWTPaletteSystem::shared().palette("list")));
    LWListPalette& palette = LWListPalette::sharedPalette();
    LWListAttributesUIClient* lists = LWListAttributesClientOf(tavren->multipartEditor()->currentListEditor());
    QVERIFY(lists);
    QTRY_VERIFY(palette.frontClient() == lists);
    // Outside a list only the level buttons work.
    QVERIFY(palette.levelRight->isEnabled() && !palette.startAt->isEnabled());

    auto attributesAt = [&](uint32_t offset) { return tavren->textModel()->text()->attributesAtIndex(offset); };
    auto levelAt = [&](uint32_t offset) {
      auto* level = dynamic_cast<LWListLevel*>(attributesAt(offset)->objectForKey(kListLevelKey));
      return level ? level->value() : 0;
    };
    // The three paragraphs one level in: a numbered list.
    editor->setSelectedRange({2, 11});
    palette.levelRight->click();
    beat();
    for (uint32_t offset : {0u, 6u, 11u}) QCOMPARE(levelAt(offset), 1);
    QCOMPARE(levelAt(18), 0);
    QTRY_VERIFY(palette.startAt->isEnabled());
    // Starting at 4, with round braces.
    editor->setSelectedRange({7, 0});
    type(palette.startAt, "4");
    beat();
    QCOMPARE(palette.startAt->floatValue(), 4.0f);
    const int braces =
        palette.symbolFormat->indexOfObject(LWListSymbolFormatType::listSymbolFormatTypeWithValue(4));
    palette.symbolFormat->setCurrentIndex(braces);
    emit palette.symbolFormat->activated(braces);
    beat();
    QCOMPARE(palette.symbolFormat->listSymbolFormatType(), LWListSymbolFormatType::listSymbolFormatTypeWithValue(4));

    // Saved and opened again: still a list of three from 4.
    const fs::path file = app->account.root() / "List.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    for (uint32_t offset : {0u, 6u, 11u}) {
      pf::Ref<pf::Dictionary> a = reopened->textModel()->text()->attributesAtIndex(offset);
      QVERIFY(pf::cast<LWListLevel>(a->objectForKey(kListLevelKey)));
      QCOMPARE(pf::cast<pf::Number>(a->objectForKey(LWListStartAtKey(1)))->intValue(), 4);
    }
    QVERIFY(!reopened->textModel()->text()->attributesAtIndex(18)->objectForKey(kListLevelKey));

    // Drawn so: the previewer's PDF numbers the items (4) (5) (6) left of their words, the plain paragraph none.
    const fs::path pdf = app->account.root() / "List.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    QVERIFY(fs::exists(pdf));
    const std::string text = run("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    const std::string boxes = run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    for (const char* line : {"(4)", "(5)", "(6)"}) QVERIFY2(text.find(line) != std::string::npos, text.c_str());
    QVERIFY2(text.find("(7)") == std::string::npos, text.c_str());
    const Box four = boxOf(boxes, "(4)"), alpha = boxOf(boxes, "Alpha"), plain = boxOf(boxes, "Plain");
    QVERIFY2(four.x1 > 0 && four.x1 < alpha.x0 && alpha.x0 > plain.x0 + 10, boxes.c_str());
    QVERIFY2(std::abs(four.y1 - alpha.y1) < 2, boxes.c_str());

    // Undo takes the braces, the start number and the list back, one step each.
    tavren->undo();
    QCOMPARE(palette.symbolFormat->listSymbolFormatType(), LWListSymbolFormatType::listSymbolFormatTypeWithValue(1));
    tavren->undo();
    QVERIFY(!attributesAt(6)->objectForKey(LWListStartAtKey(1)));
    QCOMPARE(levelAt(6), 1);
    tavren->undo();
    for (uint32_t offset : {0u, 6u, 11u}) QCOMPARE(levelAt(offset), 0);
    QTRY_VERIFY(!palette.startAt->isEnabled());
  }

  void aSectionInTwoColumns() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    const char* const words[] = {"One", "Two", "Three", "Four", "Five", "Six"};
    for (const char* word : words) {
      QTest::keyClicks(view, word);
      if (word != words[5]) QTest::keyClick(view, Qt::Key_Return);
    }
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(28));
    beat();

    QAction* item = app->menus.itemForAction("showSectionPalette:");
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QTRY_VERIFY(LWTPaletteSystem::shared().manager().isPaletteShown(LWTPaletteSystem::shared().palette("section")));
    LWSectionPalette& palette = LWSectionPalette::sharedPalette();
    QTRY_VERIFY(palette.frontClient() != nullptr);
    QCOMPARE(palette.columnCountField->floatValue(), 1.0f);
    type(palette.columnCountField, "2");
    beat();
    QTRY_COMPARE(palette.columnCountField->floatValue(), 2.0f);
    QVERIFY(palette.columnOrder->isEnabled());

    const fs::path file = app->account.root() / "Columns.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(pf::cast<pf::Number>(reopened->textModel()->text()->attributesAtIndex(0)->objectForKey(kColumnCountOverride))
                 ->intValue(),
             2);
    // Balanced in two: "Four" starts the second column, level with "One", right of the page's middle.
    const fs::path pdf = app->account.root() / "Columns.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    const std::string boxes = run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    const Box one = boxOf(boxes, "One"), three = boxOf(boxes, "Three"), four = boxOf(boxes, "Four");
    QVERIFY2(one.x1 > 0 && four.x1 > 0, boxes.c_str());
    QVERIFY2(four.x0 > one.x0 + 150 && std::abs(four.y0 - one.y0) < 1 && three.x0 < four.x0, boxes.c_str());

    tavren->undo();
    QTRY_COMPARE(palette.columnCountField->floatValue(), 1.0f);
    QVERIFY(!palette.columnOrder->isEnabled());
  }

  void lineNumbersFromTheSectionPalette() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Alpha");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Beta");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Gamma");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(17));
    beat();

    app->menus.itemForAction("showSectionPalette:")->trigger();
    LWSectionPalette& palette = LWSectionPalette::sharedPalette();
    QTRY_VERIFY(palette.frontClient() != nullptr);
    QVERIFY(palette.lineNumberingPopup->isEnabled());
    QCOMPARE(palette.lineNumberingPopup->currentIndex(), 0);
    // Continuous numbering: the last restart mode.
    const int continuous = palette.lineNumberingPopup->itemCount() - 3;
    palette.lineNumberingPopup->setCurrentIndex(continuous);
    emit palette.lineNumberingPopup->activated(continuous);
    beat();
    QTRY_VERIFY(palette.lineNumberingPopup->enumValue() != nullptr);

    const fs::path file = app->account.root() / "Numbered.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    auto* numbering = pf::cast<LWLineNumbering>(
        reopened->textModel()->text()->attributesAtIndex(0)->objectForKey(kLineNumberingKey));
    QVERIFY(numbering && numbering->attributes());
    // The numbers stand before their lines, level with them.
    const fs::path pdf = app->account.root() / "Numbered.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    const std::string boxes = run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    const Box alpha = boxOf(boxes, "Alpha"), gamma = boxOf(boxes, "Gamma"), one = boxOf(boxes, "1"),
              three = boxOf(boxes, "3");
    QVERIFY2(alpha.x1 > 0 && one.x1 > 0 && three.x1 > 0, boxes.c_str());
    QVERIFY2(one.x1 < alpha.x0 && std::abs((one.y1 - alpha.y1)) < 3, boxes.c_str());
    QVERIFY2(three.x1 < gamma.x0 && std::abs((three.y1 - gamma.y1)) < 3, boxes.c_str());

    tavren->undo();
    QTRY_COMPARE(palette.lineNumberingPopup->currentIndex(), 0);
  }

  void pageMarginsFromThePagePalette() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Margins");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(8));
    beat();

    QAction* item = app->menus.itemForAction("showPagePalette:");
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QTRY_VERIFY(LWTPaletteSystem::shared().manager().isPaletteShown(LWTPaletteSystem::shared().palette("page")));
    LWPagePalette& palette = LWPagePalette::sharedPalette();
    QTRY_VERIFY(palette.frontClient() != nullptr);
    QVERIFY(palette.page_marginsAndOrientation->isEnabled());
    palette.page_marginsAndOrientation->click();
    LWMarginsAndOrientationPanel* panel = palette.marginsAndOrientationPanel();
    QTRY_VERIFY(panel && panel->panel()->isVisible());
    const float top = panel->topMarginField->floatValue();
    // Left margin 3 inches, top 4 inches: the text moves there.
    type(panel->innerMarginField, "216");
    beat();
    type(panel->topMarginField, "288");
    beat();
    auto margins = [&](LWTavrenDocument* d) {
      const LWEffectivePageAttributes page(d->textModel()->text()->attributesAtIndex(0).get());
      return pf::Ref<LWPageMarginsAndOrientation>(page.marginsAndOrientation());
    };
    QCOMPARE(margins(tavren)->innerMargin(), 216.0f);
    QCOMPARE(margins(tavren)->topMargin(), 288.0f);

    const fs::path file = app->account.root() / "Margins.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(margins(reopened.get())->innerMargin(), 216.0f);
    QCOMPARE(margins(reopened.get())->topMargin(), 288.0f);
    const fs::path pdf = app->account.root() / "Margins.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    const std::string boxes = run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    const Box word = boxOf(boxes, "Margins");
    QVERIFY2(std::abs(word.x0 - 216) < 2 && word.y0 >= 288 && word.y0 < 288 + 20, boxes.c_str());

    // Each change is one undo step; the panel follows.
    tavren->undo();
    QTRY_COMPARE(panel->topMarginField->floatValue(), top);
    QCOMPARE(margins(tavren)->innerMargin(), 216.0f);
    panel->panel()->hide();
  }

  void aPageBackgroundImageFromThePagePalette() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Sky");
    QTRY_COMPARE(tavren->multipartEditor()->mainFlowEditor()->textLength(), uint32_t(4));
    beat();
    QCOMPARE(bluePixels(view->grab().toImage()), 0);

    app->menus.itemForAction("showPagePalette:")->trigger();
    LWPagePalette& palette = LWPagePalette::sharedPalette();
    QTRY_VERIFY(palette.frontClient() != nullptr);
    LWSpreadPartAttributesUIController* form = palette.oddAttributesUIController.get();
    QVERIFY(form->imageCheckbox->isEnabled() && !form->imageCheckbox->isChecked());
    // A blue picture, centred on every page.
    const QString picture = QString::fromStdString((app->account.root() / "Blue.png").string());
    QImage blue(300, 200, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    QVERIFY(blue.save(picture));
    form->chooseImageFile = [picture] { return picture; };
    form->imageCheckbox->click();
    beat();
    auto image = [](LWTavrenDocument* d) {
      const LWEffectivePageAttributes page(d->textModel()->text()->attributesAtIndex(0).get());
      LWPageBackgroundImage* shown = page.oddAttributes() ? page.oddAttributes()->backgroundImage() : nullptr;
      return pf::Ref<LWPageBackgroundImage>(shown == LWPageBackgroundImage::nullImage() ? nullptr : shown);
    };
    QVERIFY(image(tavren));
    QTRY_VERIFY(form->imageCheckbox->isChecked());
    QCOMPARE(form->imageNameCaption->text(), QString("Blue"));
    QTRY_VERIFY(bluePixels(view->grab().toImage()) > 500);
    // Half opaque: the page shows it lighter.
    form->imageAlphaField->setValue(50);
    beat();
    QCOMPARE(image(tavren)->alpha(), 0.5f);
    QTRY_COMPARE(bluePixels(view->grab().toImage()), 0);

    const fs::path file = app->account.root() / "Background.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened && image(reopened.get()));
    QCOMPARE(toQString(image(reopened.get())->imageName()), QString("Blue"));
    QCOMPARE(image(reopened.get())->alpha(), 0.5f);
    QVERIFY(image(reopened.get())->imageData());
    // The previewer's PDF holds the picture.
    const fs::path pdf = app->account.root() / "Background.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    const std::string images = run("pdfimages", {"-list", QString::fromStdString(pdf.string())});
    QVERIFY2(images.find(" 300 ") != std::string::npos && images.find(" 200 ") != std::string::npos, images.c_str());

    // Each change is one undo step; the page and the form follow.
    tavren->undo();
    QTRY_VERIFY(bluePixels(view->grab().toImage()) > 500);
    tavren->undo();
    QTRY_COMPARE(bluePixels(view->grab().toImage()), 0);
    QTRY_VERIFY(!form->imageCheckbox->isChecked());
    QVERIFY(!image(tavren));
  }

  void aKindChosenInTheToolbarsTabWell() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWDocumentWindow* window = shown.window;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Tabbed");
    QTRY_COMPARE(tavren->multipartEditor()->mainFlowEditor()->textLength(), uint32_t(7));
    beat();
    LWMarginRulerView* ruler = LWTavrenDocumentWindowController::controllerOfWindow(window)->marginRuler();
    QTRY_VERIFY(ruler && ruler->isActive());
    auto* well = window->findChild<LWTabWell*>();
    QVERIFY(well && well->isVisible() && well->isWellEnabled());
    QCOMPARE(well->delegate(), static_cast<LWTabWellDelegate*>(ruler));
    // The centre kind, then a click on the ruler 100 points into the paragraph.
    const pf::Point centre = well->getTabPosition(4);
    QTest::mouseClick(well, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(std::lround(centre.x)), well->height() - int(centre.y) - 1));
    QCOMPARE(ruler->defaultTabType(), LWTabType::tabTypeWithValue(5));
    const float x = ruler->isRTL() ? ruler->right() - 100 * ruler->scaleFactor()
                                   : ruler->left() + 100 * ruler->scaleFactor();
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(x), ruler->height() - int(LWMarginRulerView::kRulerLine + 5)));
    beat();
    ruler->killValuePopup();
    const fs::path file = app->account.root() / "Tabs.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    pf::Ref<LWEffectiveParagraphAttributes> a =
        pf::make<LWEffectiveParagraphAttributes>(reopened->textModel()->text()->attributesAtIndex(0).get());
    QVERIFY(a->tabs() && a->tabs()->count() == 1);
    QCOMPARE(a->tabs()->tabAtIndex(0)->type(), LWTabType::tabTypeWithValue(5));
    QVERIFY(std::abs(a->tabs()->tabAtIndex(0)->position() - 99) < 5);
  }

  void theFirstLineIndentDraggedOnTheRuler() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    LWTavrenDocument* tavren = shown.tavren;
    LWDocumentWindow* window = shown.window;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Indented by the ruler");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(22));
    beat();
    LWMarginRulerView* ruler = LWTavrenDocumentWindowController::controllerOfWindow(window)->marginRuler();
    QVERIFY(ruler && ruler->isVisible());
    // The ruler spans the paragraph on the page: as wide as the page less its side margins, at the zoom.
    QTRY_VERIFY(ruler->isActive() && ruler->right() - ruler->left() > 100);
    auto indentAt = [&] {
      return LWEffectiveParagraphAttributes(tavren->textModel()->text()->attributesAtIndex(0).get()).iindent;
    };
    const float before = indentAt();
    const float x = ruler->locationForPart(LWMarginRulerView::kIndent, 0);
    const int y = ruler->height() - int(LWMarginRulerView::kRulerLine + 8);
    // Three moves of one drag: 36 points to the paragraph's end at 100 %.
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(int(x), y));
    const float step = 12 * ruler->scaleFactor();
    for (int i = 1; i <= 3; ++i) {
      QMouseEvent move(QEvent::MouseMove, QPointF(x + i * step, y), ruler->mapToGlobal(QPointF(x + i * step, y)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(ruler, &move);
      beat();
    }
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(int(x + 3 * step), y));
    beat();
    QCOMPARE(indentAt(), before + 36);
    QTRY_COMPARE(ruler->indent(), before + 36);
    const fs::path file = app->account.root() / "Ruler.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(LWEffectiveParagraphAttributes(reopened->textModel()->text()->attributesAtIndex(0).get()).iindent,
             before + 36);
    // The drag was one step: one undo takes all three moves back.
    tavren->undo();
    QCOMPARE(indentAt(), before);
    QTRY_COMPARE(ruler->indent(), before);
  }
};

QTEST_MAIN(ParagraphFormattingTest)
#include "ParagraphFormattingTest.moc"

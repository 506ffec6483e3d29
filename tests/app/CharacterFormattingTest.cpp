// Character formatting through the product: in a document's window a word is selected, made bold with Control-B,
// 18 points from the palette's size popup, red from its colour well and underlined with Control-U; the page shows
// red, the palette follows the selection, the document saves and reopens with the attributes, the previewer's PDF
// sets the word in a bold face 18 points high, and the RTF export writes \b, \fs36, \cf and \ul. Copy Special's
// character attributes then carry the look to another word; undo takes steps back and the palette follows.
#include <QMenuBar>
#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppTestSupport.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditableTextModel.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/xml/LWXMLColor.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWLineType.h"
#include "ui/palettes/LWTPaletteSystem.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWFontPopups.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTextDocumentView.h"

namespace fs = std::filesystem;

namespace {

std::string run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return std::string();
  return process.readAllStandardOutput().toStdString();
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pause between a person's steps: the idle beat closes the open undo group.
void beat() { LWIdleBeatManager::sharedManager()->idleBeat(); }

// The pixels of the picture that are clearly red.
int redPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++count;
    }
  return count;
}

}  // namespace

class CharacterFormattingTest : public QObject {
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

  void aWordMadeBoldLargeRedAndUnderlined() {
    const apptest::ApplicationFixture::Shown shown = app->openUntitledWindow();
    QVERIFY(shown);
    pf::Ref<LWAppDocument> document = shown.document;
    LWTavrenDocument* tavren = shown.tavren;
    LWTextDocumentView* view = shown.view;
    QTest::keyClicks(view, "Plain bold words here");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(22));
    beat();
    // The main text's character editor is the palette's front client.
    LWCharacterPalette& palette = LWCharacterPalette::sharedPalette();
    auto* characters = dynamic_cast<LWCharacterEditorImp*>(editor->attributesEditorForKey(LWCharacterAttributesEditorKey));
    QVERIFY(characters);
    QTRY_VERIFY(palette.frontClient() == characters);
    QCOMPARE(redPixels(view->grab().toImage()), 0);

    // "bold" selected; Control-B by its keycap, 18 points and red from the palette, Control-U.
    editor->setSelectedRange({6, 4});
    LWTPaletteSystem::shared().reveal("character");
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    beat();
    auto attributesAt = [&](uint32_t offset) { return tavren->textModel()->text()->attributesAtIndex(offset); };
    LWCharacterFont* font = resolveMainFont(*attributesAt(7));
    QVERIFY(font && (font->fontTraits() & 2));
    QVERIFY(!(resolveMainFont(*attributesAt(2))->fontTraits() & 2));
    palette.main_size->setCurrentIndex(palette.main_size->findText("18"));
    emit palette.main_size->activated(palette.main_size->currentIndex());
    beat();
    auto* well = palette.palette_surface()->findChild<LWColorWell*>("fillColorWell");
    QVERIFY(well && well->isEnabled());
    well->chooseColor(QColor(255, 0, 0));
    beat();
    QTest::keyClick(view, Qt::Key_U, Qt::ControlModifier);
    beat();
    QCOMPARE(attributesAt(7)->objectForKey(kCharacterLineTypeKey), LWLineType::lineTypeWithValue(1));
    // The palette shows the selection as it is now.
    QCOMPARE(palette.main_size->currentText(), QString("18"));
    QCOMPARE(palette.appear_line->currentText(), QString("Underline"));
    QCOMPARE(palette.main_face->currentText(), QString("Bold"));
    // The page draws the word red.
    QTRY_VERIFY(redPixels(view->grab().toImage()) > 40);
    // Undo takes the underline back (the palette follows), redo brings it again.
    tavren->undo();
    QVERIFY(!attributesAt(7)->containsKey(kCharacterLineTypeKey));
    QCOMPARE(palette.appear_line->currentText(), QString("None"));
    tavren->redo();
    QCOMPARE(attributesAt(7)->objectForKey(kCharacterLineTypeKey), LWLineType::lineTypeWithValue(1));

    // Saved and opened again.
    const fs::path file = app->account.root() / "Formatted.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    pf::Ref<pf::Dictionary> word = reopened->textModel()->text()->attributesAtIndex(7);
    QVERIFY(resolveMainFont(*word)->fontTraits() & 2);
    QCOMPARE(pf::cast<pf::Number>(word->objectForKey(kCharacterMainSizeKey))->floatValue(), 18.0f);
    QCOMPARE(LWColorWell::toQColor(pf::cast<LWXMLColor>(word->objectForKey(kCharacterColorKey))), QColor(255, 0, 0));
    QCOMPARE(word->objectForKey(kCharacterLineTypeKey), LWLineType::lineTypeWithValue(1));
    QVERIFY(!reopened->textModel()->text()->attributesAtIndex(2)->containsKey(kCharacterMainSizeKey));

    // The previewer's PDF: a bold face, the word 18 points high beside 12-point words.
    const fs::path pdf = app->account.root() / "Formatted.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    QVERIFY(fs::exists(pdf));
    const std::string fonts = run("pdffonts", {QString::fromStdString(pdf.string())});
    QVERIFY2(fonts.find("Bold") != std::string::npos, fonts.c_str());
    const std::string boxes = run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    auto heightOf = [&](const std::string& text) {
      const size_t at = boxes.find(">" + text + "<");
      if (at == std::string::npos) return 0.0;
      const size_t start = boxes.rfind("<word", at);
      double x0, y0, x1, y1;
      if (std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0, &x1,
                      &y1) != 4)
        return 0.0;
      return y1 - y0;
    };
    const double boldHeight = heightOf("bold"), plainHeight = heightOf("Plain");
    QVERIFY2(boldHeight > 0 && plainHeight > 0, boxes.c_str());
    QVERIFY2(std::abs(boldHeight / plainHeight - 1.5) < 0.1, boxes.c_str());

    // The RTF export.
    const fs::path rtf = app->account.root() / "Formatted.rtf";
    run(TAVREN_CONVERT_PATH, {"--to", "rtf", QString::fromStdString(file.string()), QString::fromStdString(rtf.string())});
    const std::string written = readFile(rtf);
    QVERIFY2(!written.empty(), "no RTF written");
    for (const char* word : {"\\b", "\\fs36", "\\cf", "\\ul"})
      QVERIFY2(written.find(word) != std::string::npos, word);

    // Copy Special > Character attributes, then Paste Special onto "here": the word takes the look.
    QVERIFY(tavren->validateDocumentCommand("tavrenCopyCharacterAttributes:"));
    document->performAction("tavrenCopyCharacterAttributes:");
    editor->setSelectedRange({17, 4});
    QVERIFY(tavren->validateDocumentCommand("tavrenPasteCharacterAttributes:"));
    document->performAction("tavrenPasteCharacterAttributes:");
    QCOMPARE(pf::cast<pf::Number>(attributesAt(18)->objectForKey(kCharacterMainSizeKey))->floatValue(), 18.0f);

    // The paste is one undo step.
    beat();
    tavren->undo();
    QVERIFY(!attributesAt(18)->containsKey(kCharacterMainSizeKey));
    QVERIFY(attributesAt(7)->containsKey(kCharacterMainSizeKey));
  }
};

QTEST_MAIN(CharacterFormattingTest)
#include "CharacterFormattingTest.moc"

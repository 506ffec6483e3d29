// A paragraph style changed through the product: Format › Paragraph Style… opens the style at the caret, 18 points
// typed as the space before reach every paragraph of that style in one undo step, the saved file reopens with the
// space, and the previewer's PDF shows the second paragraph 18 points further down.
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "AppTestSupport.h"
#include "app/LWHyphenationManager.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFloat.h"
#include "ui/attributes/LWParagraphAttributesUIController.h"
#include "ui/styles/LWParagraphStyleEditor.h"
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

void beat() { LWIdleBeatManager::sharedManager()->idleBeat(); }

// The top of a word in pdftotext's -bbox output (y from the top of the page); -1 when it is missing.
double wordTop(const std::string& boxes, const std::string& word) {
  const size_t at = boxes.find(">" + word + "<");
  if (at == std::string::npos) return -1;
  double box[4];
  const size_t start = boxes.rfind("<word", at);
  return std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box[0],
                     &box[1], &box[2], &box[3]) == 4 ? box[1] : -1;
}

// The distance from the first paragraph's line to the second's in the previewer's PDF of the saved file.
double paragraphDistance(const fs::path& file, const fs::path& pdf) {
  run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
  const std::string boxes = run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
  const double first = wordTop(boxes, "Alpha"), second = wordTop(boxes, "Beta");
  return first < 0 || second < 0 ? -1 : second - first;
}

float spaceBefore(const LWParagraphStyle* style) { return style->spaceBefore() ? style->spaceBefore()->floatValue() : 0; }
float spaceAfter(const LWParagraphStyle* style) { return style->spaceAfter() ? style->spaceAfter()->floatValue() : 0; }

}  // namespace

class ParagraphStyleEditingTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::ApplicationFixture> app;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    app = std::make_unique<apptest::ApplicationFixture>(true);
  }
  void cleanup() {
    app.reset();
  }

  void theSpaceBeforeReachesEveryParagraphOfTheStyle() {
    pf::Ref<LWAppDocument> document = controller->openUntitledDocumentAndDisplay(true);
    QVERIFY(document);
    LWTavrenDocument* tavren = document->tavrenDocument();
    auto* window = qobject_cast<LWDocumentWindow*>(document->window());
    QVERIFY(tavren && window);
    window->resize(900, 700);
    LWTextDocumentView* view = window->documentView();
    view->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::keyClicks(view, "Alpha words");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Beta words");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(23));
    beat();
    auto* style = dynamic_cast<LWParagraphStyle*>(tavren->styleAtSelection(LWStyleKind::paragraph));
    QVERIFY(style);
    // Both paragraphs have the style.
    const pf::AttributedString* text = tavren->textModel()->text();
    QCOMPARE(text->borrowedAttributeAtIndex(kParagraphStyleKey, 0), static_cast<pf::Object*>(style));
    QCOMPARE(text->borrowedAttributeAtIndex(kParagraphStyleKey, 13), static_cast<pf::Object*>(style));
    const float before = spaceBefore(style);
    const fs::path plainFile = app->account.root() / "Plain.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(plainFile, &error));
    const double plainDistance = paragraphDistance(plainFile, app->account.root() / "Plain.pdf");
    QVERIFY(plainDistance > 0);

    QVERIFY(app->menus.itemForAction("tavrenEditParagraphStyle:"));
    QVERIFY(document->validateAction("tavrenEditParagraphStyle:", nullptr).value_or(false));
    bool edited = false;
    QTimer::singleShot(0, this, [&] {
      auto* styleEditor = qobject_cast<LWParagraphStyleEditor*>(QApplication::activeModalWidget());
      if (!styleEditor) return;
      QCOMPARE(styleEditor->originalStyle(), static_cast<LWStyle*>(style));
      // The hyphenation popup offers the installed dictionaries.
      QStringList installed, offered;
      for (const auto& d : LWHyphenationManager::sharedManager()->hyphenatationDictionaries())
        if (!installed.contains(QString::fromStdString(d->name().utf8())))
          installed << QString::fromStdString(d->name().utf8());
      for (int i = 0; i < styleEditor->hyphenDictionary->count(); ++i)
        offered << styleEditor->hyphenDictionary->itemText(i);
      QVERIFY(!installed.isEmpty());
      for (const QString& name : installed) QVERIFY(offered.contains(name));
      LWNumberField* above = styleEditor->attributeWidgets().space_aboveNumber;
      above->setFocus();
      above->selectAll();
      QTest::keyClicks(above, QString::number(before + 18));
      QTest::keyClick(above, Qt::Key_Return);
      QCOMPARE(spaceBefore(styleEditor->editedParagraphStyle()), before + 18);
      QCOMPARE(spaceBefore(style), before);
      QVERIFY(styleEditor->saveButton->isEnabled());
      styleEditor->saveButton->click();
      edited = true;
    });
    document->performAction("tavrenEditParagraphStyle:");
    QVERIFY(edited);
    beat();
    QCOMPARE(spaceBefore(style), before + 18);

    // One undo step takes it back; redo brings it again.
    QVERIFY(tavren->canUndo());
    tavren->undo();
    beat();
    QCOMPARE(spaceBefore(style), before);
    tavren->redo();
    beat();
    QCOMPARE(spaceBefore(style), before + 18);

    // Saved, opened again, and laid out by the previewer: the second paragraph is lower by the space added.
    const fs::path file = app->account.root() / "Spaced.tavren";
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    auto* back = dynamic_cast<LWParagraphStyle*>(
        reopened->textModel()->text()->attributesAtIndex(13)->objectForKey(kParagraphStyleKey));
    QVERIFY(back);
    QCOMPARE(spaceBefore(back), before + 18);
    const double spacedDistance = paragraphDistance(file, app->account.root() / "Spaced.pdf");
    // Between two paragraphs lies the larger of the first's space after and the second's space before.
    const double after = spaceAfter(back);
    const double added = std::max<double>(after, before + 18) - std::max<double>(after, before);
    QVERIFY2(std::abs(spacedDistance - plainDistance - added) < 1,
             qPrintable(QString("%1 then %2").arg(plainDistance).arg(spacedDistance)));
  }
};

QTEST_MAIN(ParagraphStyleEditingTest)
#include "ParagraphStyleEditingTest.moc"

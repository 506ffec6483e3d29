// A page style changed through the product: on Letter paper, Format › Page Style… turns the page to landscape,
// takes 3 cm margins typed into the page miniature's measures and a header written in the header editor (a date, a
// table whose column line is dragged under the ruler's mark); the pages change in one undo step, the saved file
// reopens with the style and the dragged widths, and the previewer's PDF has landscape Letter pages with the text and
// the header inside the margins.
#include <QProcess>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <filesystem>

#include "AppTestSupport.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWViewContainedStrikeBox.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/tables/LWTable.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWBool.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "ui/attributes/LWHooterView.h"
#include "ui/styles/LWHooterTextEditorDialog.h"
#include "ui/styles/LWPageStyleEditor.h"
#include "ui/styles/LWPageWidgetView.h"
#include "views/LWDocumentWindow.h"
#include "views/LWInsertDateSheet.h"
#include "views/LWMarginRulerView.h"
#include "views/LWTextDocumentView.h"

namespace fs = std::filesystem;

namespace {

constexpr float kThreeCentimetres = 3 * 28.346457f;

std::string run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return std::string();
  return process.readAllStandardOutput().toStdString();
}

void beat() { LWIdleBeatManager::sharedManager()->idleBeat(); }

// The box of the first word of the text in pdftotext's -bbox output (y from the top of the page).
bool wordBox(const std::string& boxes, const std::string& word, double box[4]) {
  const size_t at = boxes.find(">" + word + "<");
  if (at == std::string::npos) return false;
  const size_t start = boxes.rfind("<word", at);
  return std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box[0],
                     &box[1], &box[2], &box[3]) == 4;
}

pf::Point centre(const pf::Rect& r) { return {r.midX(), r.midY()}; }

void typeInto(LWPageWidget& widget, LWMeasureBar& bar, const char* text) {
  widget.mouseDown({centre(bar.valueRect()), 1, false});
  widget.mouseUp({centre(bar.valueRect()), 1, false});
  for (const char* c = text; *c; ++c) widget.keyDown({LWPageWidgetKey::none, char32_t(*c)});
  widget.keyDown({LWPageWidgetKey::none, 13});
}

}  // namespace

class PageStyleEditingTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::ApplicationFixture> app;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    app = std::make_unique<apptest::ApplicationFixture>(true);
  }
  void cleanup() {
    LWMeasureUnit::measureUnitWithValue(0)->makeDefault();
    app.reset();
  }

  void landscapeLetterWithThreeCentimetreMarginsAndAHeader() {
    pf::Ref<LWAppDocument> document = controller->openUntitledDocumentAndDisplay(true);
    QVERIFY(document);
    LWTavrenDocument* tavren = document->tavrenDocument();
    auto* window = qobject_cast<LWDocumentWindow*>(document->window());
    QVERIFY(tavren && window);
    window->resize(900, 700);
    LWTextDocumentView* view = window->documentView();
    view->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::keyClicks(view, "Opening words of the body");
    LWTextEditor* editor = tavren->multipartEditor()->mainFlowEditor();
    QTRY_COMPARE(editor->textLength(), uint32_t(26));
    beat();
    tavren->setPrintInfoWithUndo(tavren->printInfo()->printInfoBySettingPage(LWXMLPrintInfo::LetterPaperSize,
                                                                            LWXMLPrintInfo::DefaultMargins, 0));
    beat();
    LWPageStyle* style = tavren->pageStyleAtSelection();
    QVERIFY(style);
    QVERIFY(!style->marginsAndOrientation()->landscapeOrientation());
    QVERIFY(app->menus.itemForAction("tavrenEditPageStyle:"));
    LWMeasureUnit::measureUnitWithValue(1)->makeDefault();

    bool edited = false, headerWritten = false;
    std::vector<float> tableColumns;
    QTimer::singleShot(0, this, [&] {
      auto* pageEditor = qobject_cast<LWPageStyleEditor*>(QApplication::activeModalWidget());
      if (!pageEditor) return;
      QCOMPARE(pageEditor->allPageWidget->pageWidget().shownPageSize(), (pf::Size{612, 792}));
      pageEditor->orientationLandscape->click();
      LWPageWidget& page = pageEditor->allPageWidget->pageWidget();
      QCOMPARE(page.shownPageSize(), (pf::Size{792, 612}));
      typeInto(page, page.leftMarginMeasure().startBar(), "3");
      typeInto(page, page.rightMarginMeasure().startBar(), "3");
      typeInto(page, page.topBottomMarginMeasure().startBar(), "3");
      typeInto(page, page.topBottomMarginMeasure().endBar(), "3");
      const LWPageMargins m = page.margins();
      QCOMPARE(m.top, kThreeCentimetres);
      QCOMPARE(m.bottom, kThreeCentimetres);
      QCOMPARE(m.innerOrLeft, kThreeCentimetres);
      QCOMPARE(m.outerOrRight, kThreeCentimetres);
      // A click on the header's placeholder opens the header editor (with the window's paragraph ruler over
      // its field); "Date..." asks in the window's date sheet and puts the document's creation date after the
      // running head; saving switches the header on.
      QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<LWHooterTextEditorDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // A failed check closes the dialog, so the test fails instead of waiting on it.
        const auto closeOnFailure = qScopeGuard([&] {
          if (!headerWritten) dialog->reject();
        });
        QVERIFY(dialog->ruler() && dialog->tabWell());
        dialog->editorView()->activate();
        LWHooterView* field = dialog->editorView()->field();
        QTest::keyClicks(field, "Running head ");
        QMenu* elements = dialog->insertElementPopup()->menu();
        emit elements->aboutToShow();
        QAction* date = elements->actions().value(3);
        QVERIFY(date && date->isEnabled());
        date->trigger();
        LWInsertDateSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = dialog->findChild<LWInsertDateSheet*>()) && sheet->isVisible());
        sheet->kindList()->setCurrentRow(0);
        sheet->findChild<QPushButton*>("insertDate:")->click();
        QTRY_VERIFY(dialog->hooterText()->string().view().find(kLWDateCharacter) != std::u16string_view::npos);
        // A table of two columns on a line of its own; the line between them dragged 40 points to the right while
        // the window's paragraph ruler over the field marks it.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(field->insertTableWithRowCount(1, 2, false));
        const uint32_t tableAt = uint32_t(field->getText()->string().view().find(kLWTableCharacter));
        pf::Point gridOrigin{};
        const LWRenderedTable* shown = field->strikeBox()->renderedTableAtOffset(tableAt, &gridOrigin);
        QVERIFY(shown && shown->grid());
        tableColumns = shown->grid()->columns();
        QCOMPARE(tableColumns.size(), size_t(2));
        const pf::Point box = field->strikeBox()->box().origin;
        const float lineX = box.x + gridOrigin.x + shown->grid()->pointFromGridPoint(LWGridPointMake(1, 0)).x;
        const QPoint line(int(std::lround(lineX)),
                          int(field->height() - (box.y + gridOrigin.y + shown->grid()->pixelSize().height / 2)));
        auto* ruler = dynamic_cast<LWMarginRulerView*>(dialog->ruler());
        QVERIFY(ruler);
        QTest::mousePress(field, Qt::LeftButton, {}, line);
        QVERIFY(field->isDraggingTableLine());
        for (int dx = 10; dx <= 40; dx += 10) {
          const QPointF to(line + QPoint(dx, 0));
          QMouseEvent move(QEvent::MouseMove, to, field->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                           Qt::NoModifier);
          QApplication::sendEvent(field, &move);
        }
        const int marked = ruler->mapFromGlobal(field->mapToGlobal(QPoint(int(std::lround(lineX)) + 40, 0))).x();
        QVERIFY(ruler->externalTrackingX() && std::abs(*ruler->externalTrackingX() - marked) <= 1);
        QTest::mouseRelease(field, Qt::LeftButton, {}, line + QPoint(40, 0));
        QVERIFY(!ruler->externalTrackingX());
        dialog->saveButton()->click();
        headerWritten = true;
      });
      const pf::Point header = centre(page.header().effectiveHooterRect());
      page.mouseDown({header, 1, false});
      page.mouseUp({header, 1, false});
      QVERIFY(page.header().hooterOn());
      QVERIFY(pageEditor->saveButton->isEnabled());
      pageEditor->saveButton->click();
      edited = true;
    });
    document->performAction("tavrenEditPageStyle:");
    QVERIFY(edited && headerWritten);
    beat();
    QVERIFY(style->marginsAndOrientation()->landscapeOrientation());
    QCOMPARE(style->marginsAndOrientation()->topMargin(), kThreeCentimetres);
    QVERIFY(style->oddAttributes()->hasHeader()->boolValue());

    // One undo step takes it all back; redo brings it again.
    QVERIFY(tavren->canUndo());
    tavren->undo();
    beat();
    QVERIFY(!style->marginsAndOrientation()->landscapeOrientation());
    QVERIFY(!style->oddAttributes()->hasHeader()->boolValue());
    tavren->redo();
    beat();
    QVERIFY(style->marginsAndOrientation()->landscapeOrientation());

    // Saved and opened again.
    const fs::path file = app->account.root() / "Landscape.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(tavren->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    LWPageStyle* back = dynamic_cast<LWPageStyle*>(
        reopened->textModel()->text()->attributesAtIndex(0)->objectForKey(kPageStyleKey));
    QVERIFY(back);
    QVERIFY(back->marginsAndOrientation()->landscapeOrientation());
    QCOMPARE(back->marginsAndOrientation()->innerMargin(), kThreeCentimetres);
    QVERIFY(back->oddAttributes()->hasHeader()->boolValue());
    // The header's date is a date element (it shows the document's creation date wherever it is printed).
    const pf::AttributedString* headerText = back->oddAttributes()->headerText();
    QVERIFY(headerText);
    bool hasDate = false;
    for (uint32_t i = 0; i < headerText->length(); ++i)
      hasDate = hasDate || headerText->borrowedAttributeAtIndex(kInlineDateKey, i);
    QVERIFY(hasDate);
    // The header's table keeps the dragged widths: the first column 40 points wider, the second as much narrower.
    const LWTable* headerTable = nullptr;
    for (uint32_t i = 0; i < headerText->length() && !headerTable; ++i)
      headerTable = pf::cast<LWTable>(headerText->borrowedAttributeAtIndex(kInlineTableKey, i));
    QVERIFY(headerTable && headerTable->grid());
    QCOMPARE(headerTable->grid()->columns().size(), size_t(2));
    QVERIFY(std::abs(headerTable->grid()->columns()[0] - (tableColumns[0] + 40)) < 0.5f);
    QVERIFY(std::abs(headerTable->grid()->columns()[1] - (tableColumns[1] - 40)) < 0.5f);

    // The previewer's pages: landscape Letter, the body and the header 3 cm in from the edges.
    const fs::path pdf = app->account.root() / "Landscape.pdf";
    run(TAVREN_PREVIEWER_PATH, {"--pdf", QString::fromStdString(file.string()), QString::fromStdString(pdf.string())});
    QVERIFY(fs::exists(pdf));
    const std::string info = run("pdfinfo", {QString::fromStdString(pdf.string())});
    QVERIFY2(info.find("792 x 612 pts") != std::string::npos, info.c_str());
    const std::string boxes = run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    double body[4], head[4];
    QVERIFY2(wordBox(boxes, "Opening", body) && wordBox(boxes, "Running", head), boxes.c_str());
    QVERIFY2(std::abs(body[0] - kThreeCentimetres) < 2 && std::abs(head[0] - kThreeCentimetres) < 2, boxes.c_str());
    // The header hangs from the top margin; the body starts below it.
    QVERIFY2(head[1] >= kThreeCentimetres - 1 && head[1] < kThreeCentimetres + 20, boxes.c_str());
    QVERIFY2(body[1] > head[3], boxes.c_str());
    // After the running head, on its line, the creation date: a word with a digit.
    bool dated = false;
    for (size_t at = boxes.find("<word"); at != std::string::npos; at = boxes.find("<word", at + 1)) {
      double w[4];
      if (std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w[0], &w[1],
                      &w[2], &w[3]) != 4 || std::abs(w[1] - head[1]) > 3 || w[0] <= head[2])
        continue;
      const size_t open = boxes.find('>', at), close = boxes.find('<', open);
      const std::string word = boxes.substr(open + 1, close - open - 1);
      dated = dated || word.find_first_of("0123456789") != std::string::npos;
    }
    QVERIFY2(dated, boxes.c_str());
  }
};

QTEST_MAIN(PageStyleEditingTest)
#include "PageStyleEditingTest.moc"

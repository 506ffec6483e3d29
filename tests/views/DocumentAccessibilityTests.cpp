// The document window as assistive technology reads it, offscreen through Qt's accessible interfaces: the document
// view's text as a person reads it (a note's reference as its number, a table by its cells), its lines as the layout
// set them, its characters' rectangles and the offsets under points, its states and attributes, the moving end of
// the selection as the caret, the notes as children; every text query at the text's end answered at once, in the
// view and in the fields of the desktop; the bottom bar's controls named by what they show.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <filesystem>

#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWNoteStyle.h"
#include "platform/ui/AccessibleText.h"
#include "ui/attributes/LWAccessibleTextReading.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"
#include "views/LWZoomManager.h"

namespace {

constexpr const char16_t* kLong =
    u"The committee met on Tuesday and agreed on the schedule for the coming year, after a long discussion of the "
    u"budget, the staff and the rooms that the new courses will need from the autumn on.";

std::filesystem::path writeDocument(const std::filesystem::path& folder) {
  preview_test::Document document;
  document.addParagraph(kLong);
  document.addFootnote(u"The first note.");
  document.addText(u" More words");
  document.addFootnote(u"The second note.");
  document.addText(u" end.");
  document.addTable(2);
  document.addParagraph(preview_test::kHebrewParagraph, true);
  // A note style gives the stream its symbols.
  auto character = LWCharacterStyle::styleWithCharacterStyleName("Note");
  auto paragraph = LWParagraphStyle::styleWithParagraphStyleName("Note text");
  auto style = LWNoteStyle::styleWithNoteStyleName("Notes", character.get(), paragraph.get());
  for (LWStyle* s : std::initializer_list<LWStyle*>{character.get(), paragraph.get(), style.get()})
    document.set->addStyle(s);
  document.footnotes->setAttribute(pf::Ref<pf::Object>(style), kNoteStyleKey);
  const std::filesystem::path path = folder / "reading.tavren";
  return document.writePackage(path) ? path : std::filesystem::path();
}

using window_test::textOf;

const QAccessible::TextBoundaryType kBoundaries[] = {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                                     QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                                     QAccessible::LineBoundary, QAccessible::NoBoundary};

// Every query at the end of the text answers (a loop that never ends fails by the test's time limit) with a span
// inside the text.
void checkEndQueries(QAccessibleTextInterface* text) {
  const int length = text->characterCount();
  for (QAccessible::TextBoundaryType boundary : kBoundaries) {
    int start = -2, end = -2;
    text->textAtOffset(length, boundary, &start, &end);
    QVERIFY2(start <= end && end <= length, qPrintable(QString("at, boundary %1").arg(boundary)));
    text->textBeforeOffset(length, boundary, &start, &end);
    QVERIFY(end <= length);
    const QString after = text->textAfterOffset(length, boundary, &start, &end);
    QVERIFY(after.isEmpty());
  }
}

}  // namespace

class DocumentAccessibilityTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;

  QAccessibleTextInterface* text() { return QAccessible::queryAccessibleInterface(view_)->textInterface(); }
  QString read() { return text()->text(0, text()->characterCount()); }

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    const std::filesystem::path path = writeDocument(folder_.path().toStdString());
    QVERIFY(!path.empty());
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    window_->resize(700, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    QTRY_VERIFY(!view_->pageViews().empty());
  }
  void cleanupTestCase() {
    delete window_;
    document_ = nullptr;
  }

  // Note references read as their numbers, the table as its cells row by row, the paragraph ends as line feeds;
  // no character of the text's own private use is left; offsets map both ways around them.
  void theTextReadsAsAPersonSeesIt() {
    const QString reading = read();
    QVERIFY2(reading.contains("the autumn on.1 More words2 end.\n"), qPrintable(reading));
    QVERIFY(reading.contains("r0c0\tr0c1\tr0c2\nr1c0\tr1c1\tr1c2\n"));
    for (QChar c : reading) QVERIFY2(c.unicode() < 0xE000 || c.unicode() > 0xF8FF, qPrintable(QString::number(c.unicode(), 16)));
    const std::u16string model = textOf(*document_);
    const uint32_t secondNote = uint32_t(model.find(u'\uF600', model.find(u'\uF600') + 1));
    const LWAccessibleTextReading& accessible = view_->accessibleText();
    const int at = accessible.accessibleOffset(secondNote);
    QCOMPARE(reading.mid(at, 1), QString("2"));
    QCOMPARE(accessible.textOffset(at), secondNote);
    // After the table the offsets are shifted by what the cells read as.
    const uint32_t hebrew = uint32_t(model.find(preview_test::kHebrewParagraph));
    QCOMPARE(accessible.textOffset(accessible.accessibleOffset(hebrew)), hebrew);
    QCOMPARE(reading.mid(accessible.accessibleOffset(hebrew), 3),
             QString::fromStdU16String(std::u16string(preview_test::kHebrewParagraph).substr(0, 3)));
    // The notes are the view's children, named by their numbers, holding their texts.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view_);
    QCOMPARE(iface->childCount(), 2);
    QCOMPARE(iface->child(1)->text(QAccessible::Name), QString("Note 2"));
    QCOMPARE(iface->child(1)->role(), QAccessible::Note);
    QCOMPARE(iface->child(1)->textInterface()->text(0, -1), QString("The first note.").replace("first", "second"));
    QCOMPARE(iface->indexOfChild(iface->child(1)), 1);
  }

  // Lines are the layout's: the long paragraph's lines one after the other, each shorter than the paragraph.
  void linesAreTheLaidOutLines() {
    const QString reading = read();
    const int paragraphEnd = int(reading.indexOf('\n'));
    int offset = 0, lines = 0;
    while (offset < paragraphEnd) {
      int start = -1, end = -1;
      text()->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
      QCOMPARE(start, offset);
      QVERIFY(end > start && end <= paragraphEnd + 1);
      const std::optional<pf::Range> line = view_->laidOutLineAt(view_->accessibleText().textOffset(offset));
      QVERIFY(line.has_value());
      QCOMPARE(view_->accessibleText().accessibleOffset(line->location + line->length), end);
      offset = end;
      ++lines;
    }
    QVERIFY2(lines >= 3, qPrintable(QString::number(lines)));
    int start = -1, end = -1;
    const QString next = text()->textAfterOffset(0, QAccessible::LineBoundary, &start, &end);
    QVERIFY(start > 0 && !next.isEmpty());
  }

  // A character's rectangle lies on the screen where the page draws it, and the point inside it answers its offset.
  void charactersHaveTheirRectanglesAndPoints() {
    const std::u16string model = textOf(*document_);
    for (const char16_t* word : {u"committee", u"budget", u"rooms"}) {
      const uint32_t offset = uint32_t(model.find(word)) + 2;
      const int at = view_->accessibleText().accessibleOffset(offset);
      const QRect rect = text()->characterRect(at);
      QVERIFY(rect.width() > 0 && rect.height() > 4);
      QCOMPARE(text()->offsetAtPoint(rect.center()), at);
      const QPoint local = view_->mapFromGlobal(rect.center());
      QVERIFY((local - window_test::pointInsideCharacter(*view_, offset)).manhattanLength() < 12);
    }
    QCOMPARE(text()->offsetAtPoint(view_->mapToGlobal(QPoint(-50, -50))), -1);
  }

  void statesAndAttributes() {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view_);
    QVERIFY(iface->state().editable && iface->state().multiLine && iface->state().focusable);
    int start = -1, end = -1;
    const QString attributes = text()->attributes(3, &start, &end);
    QVERIFY2(attributes.contains("font-size:") && attributes.contains("font-family:"), qPrintable(attributes));
    QVERIFY(start <= 3 && end > 3);
    document_->setEditingEnabled(false);
    QVERIFY(iface->state().readOnly && !iface->state().editable);
    document_->setEditingEnabled(true);
  }

  // The caret a reader is told of is the selection's moving end: after Shift+Right, past the selected character.
  void theCaretIsTheMovingEnd() {
    LWTextEditor& editor = *document_->mainTextEditor();
    editor.setSelectedRange({4, 0});
    QTest::keyClick(view_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view_, Qt::Key_Right, Qt::ShiftModifier);
    QTRY_COMPARE(editor.selectedRange().length, 2u);
    QCOMPARE(text()->cursorPosition(), 6);
    int start = -1, end = -1;
    text()->selection(0, &start, &end);
    QCOMPARE(start, 4);
    QCOMPARE(end, 6);
    QTest::keyClick(view_, Qt::Key_Left, Qt::ShiftModifier);
    QTRY_COMPARE(text()->cursorPosition(), 5);
  }

  // Word, sentence, paragraph and line at, before and after the end of the text (and of a one-line field and a
  // spin box) answer at once.
  void queriesAtTheEndAnswerAtOnce() {
    checkEndQueries(text());
    QLineEdit field("abc def");
    QSpinBox box;
    box.setValue(12);
    for (QWidget* widget : {static_cast<QWidget*>(&field), static_cast<QWidget*>(&box)}) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(iface && iface->textInterface());
      checkEndQueries(iface->textInterface());
    }
    int start = -1, end = -1;
    QCOMPARE(QAccessible::queryAccessibleInterface(&field)->textInterface()->textAtOffset(
                 7, QAccessible::WordBoundary, &start, &end),
             QString("def"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&box)->valueInterface()->currentValue().toInt(), 12);
  }

  void theBoundariesOfATextAsATableOfCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("query");
    QTest::addColumn<QString>("expected");
    const int at = int(pf::AccessibleTextQuery::At), before = int(pf::AccessibleTextQuery::Before),
              after = int(pf::AccessibleTextQuery::After);
    QTest::newRow("word inside") << "one two three" << 5 << int(QAccessible::WordBoundary) << at << "two";
    QTest::newRow("space between words") << "one two" << 3 << int(QAccessible::WordBoundary) << at << " ";
    QTest::newRow("word at the end") << "one two" << 7 << int(QAccessible::WordBoundary) << at << "two";
    QTest::newRow("word before") << "one two" << 4 << int(QAccessible::WordBoundary) << before << " ";
    QTest::newRow("word after, none at the end") << "one two" << 5 << int(QAccessible::WordBoundary) << after << "";
    QTest::newRow("pointed Hebrew word is one word")
        << QString::fromStdU16String(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD x") << 2
        << int(QAccessible::WordBoundary) << at << QString::fromStdU16String(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD");
    QTest::newRow("sentence at the end") << "One. Two." << 9 << int(QAccessible::SentenceBoundary) << at << "Two.";
    QTest::newRow("sentence stays in its paragraph") << "One\nTwo" << 1 << int(QAccessible::SentenceBoundary) << at
                                                     << "One\n";
    QTest::newRow("paragraph with its end") << "One\nTwo" << 0 << int(QAccessible::ParagraphBoundary) << at << "One\n";
    QTest::newRow("line after") << "One\nTwo" << 0 << int(QAccessible::LineBoundary) << after << "Two";
    QTest::newRow("character at the end") << "ab" << 2 << int(QAccessible::CharBoundary) << at << "";
    QTest::newRow("surrogate pair") << QString::fromStdU16String(u"a\U0001D11Eb") << 1
                                    << int(QAccessible::CharBoundary) << at
                                    << QString::fromStdU16String(u"\U0001D11E");
    QTest::newRow("empty text") << "" << 0 << int(QAccessible::WordBoundary) << at << "";
    QTest::newRow("caret offset") << "one two" << -2 << int(QAccessible::WordBoundary) << at << "one";
  }
  void theBoundariesOfATextAsATableOfCases() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(int, query);
    QFETCH(QString, expected);
    int start = -1, end = -1;
    QCOMPARE(pf::accessibleTextAround(text, offset, 1, QAccessible::TextBoundaryType(boundary),
                                      pf::AccessibleTextQuery(query), &start, &end),
             expected);
    if (!expected.isEmpty()) QCOMPARE(text.mid(start, end - start), expected);
  }

  // The page status (a label) and the zoom button are named by what they show; the image buttons by their tool tip,
  // and pressing one acts as a click.
  void theBottomBarIsNamedByWhatItShows() {
    auto* status = window_->findChild<LWDocumentBottomBarButton*>("pageStatusButton");
    QVERIFY(status);
    QTRY_VERIFY(status->text().contains("1"));
    QCOMPARE(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name), status->text());
    QCOMPARE(QAccessible::queryAccessibleInterface(status)->role(), QAccessible::StaticText);
    auto* zoom = window_->findChild<LWDocumentZoomButton*>();
    QVERIFY(zoom);
    QAccessibleInterface* zoomAccessible = QAccessible::queryAccessibleInterface(zoom);
    QCOMPARE(zoomAccessible->text(QAccessible::Name), QString("100%"));
    QCOMPARE(zoomAccessible->text(QAccessible::Description), QString("Zoom"));
    QCOMPARE(zoomAccessible->role(), QAccessible::Button);
    auto* outline = window_->findChild<LWDocumentBottomBarButton*>("outlineButton");
    QVERIFY(outline);
    QAccessibleInterface* outlineAccessible = QAccessible::queryAccessibleInterface(outline);
    QCOMPARE(outlineAccessible->role(), QAccessible::Button);
    QCOMPARE(outlineAccessible->text(QAccessible::Name), QString("Show/Hide Outline"));
    const bool shown = window_->splitView()->auxVisible();
    outlineAccessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(window_->splitView()->auxVisible(), !shown);
    outlineAccessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(window_->splitView()->auxVisible(), shown);
  }
};

QTEST_MAIN(DocumentAccessibilityTests)
#include "DocumentAccessibilityTests.moc"

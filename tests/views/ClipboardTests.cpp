// The clipboard and drag and drop in a document window, offscreen: the Edit menu's commands copy the selection to
// the window system's clipboard in every form and paste each form back, foreign and damaged clipboard data is taken
// or refused without harm, and drops of text, files and images and drags of the selection land at the character
// edge under the pointer.
#include <QBuffer>
#include <QClipboard>
#include <QDrag>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "editing/LWEditableTextModel.h"
#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "foundation/runtime/LWUndoManager.h"
#include "layout/render/LWNoteFrame.h"
#include "model/parts/LWDocumentTextRange.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedPage.h"
#include "platform/ui/LWMimeDataPasteboard.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

constexpr const char16_t* kFirst = u"The committee met on Tuesday and agreed on the schedule.";
constexpr const char16_t* kSecond = u"Second line of plain words.";

std::filesystem::path writeDocument(const std::filesystem::path& folder) {
  preview_test::Document document;
  document.addParagraph(kFirst);
  document.addFootnote(u"A short note.");
  document.addParagraph(kSecond);
  const std::filesystem::path path = folder / "clipboard.tavren";
  return document.writePackage(path) ? path : std::filesystem::path();
}

QByteArray pngBytes() {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

QMimeData* mimeWith(const QString& format, const QByteArray& bytes) {
  auto* mime = new QMimeData;
  mime->setData(format, bytes);
  return mime;
}

// A plain-text editor's owner: only its undo manager.
struct PlainOwner final : LWTextEditorOwner {
  LWUndoManager* undo = nullptr;
  LWUndoManager* undoManagerForTextEditor(LWTextEditor*) override { return undo; }
};

}  // namespace

class ClipboardTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;

  LWTextEditor& editor() { return *document_->mainTextEditor(); }
  std::u16string text() { return document_->textModel()->textWrapper()->skankyGetMutableAttributedString()->string().u16(); }
  uint32_t offsetOf(const char16_t* s) { return uint32_t(text().find(s)); }
  // Points in this view's widget pixels: the caret position at an offset of the main text.
  QPointF pointAtOffset(uint32_t offset) {
    for (LWPageView* page : view_->pageViews()) {
      const std::vector<pf::Rect> rects = view_->selectionRectsOnPage(*page, {offset, 0}, true);
      if (!rects.empty()) {
        const double s = view_->zoomScale();
        return QPointF((rects.front().minX() + 0.5) * s, rects.front().midY() * s);
      }
    }
    return {};
  }
  pf::Point pointInView(QPointF widget) {
    return {float(widget.x() / view_->zoomScale()), float(widget.y() / view_->zoomScale())};
  }
  // Sends a drag of the data over the view to the point and drops it there; whether the drop was taken.
  bool dragAndDrop(QMimeData* mime, QPointF at, Qt::DropAction action = Qt::CopyAction) {
    QDragEnterEvent enter(at.toPoint(), action, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at.toPoint(), action, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_, &move);
    if (!move.isAccepted()) return false;
    // While the drag is over the text a black bar shows where it lands, on whole points.
    if (!view_->dropSpotPage()) return false;
    const pf::Rect bar = *view_->dropSpotPage()->dropIndicatorRect();
    if (bar.minY() != std::trunc(bar.minY()) || bar.height() != std::trunc(bar.height())) return false;
    QDropEvent drop(at, action, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_, &drop);
    return drop.isAccepted() && !view_->dropSpotPage();
  }
  // A paste, and the idle beat after it that ends its undo step.
  void paste() {
    QVERIFY(document_->performTextCommand("paste:"));
    document_->lwUndoManager()->idleBeat();
  }
  void select(const char16_t* s, uint32_t length) {
    document_->mainTextEditor()->setSelectedRange({offsetOf(s), length});
    view_->updateSelectionDrawing(false);
  }
  bool alertShown() {
    auto* box = window_->findChild<QMessageBox*>("LWEditorAlert");
    if (!box) return false;
    box->close();
    return true;
  }

 private slots:
  void initTestCase() {
    LWClipboardPasteboard::install();
    QVERIFY(folder_.isValid());
  }
  void init() {
    const std::filesystem::path path = writeDocument(folder_.path().toStdString());
    QVERIFY(!path.empty());
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    window_->resize(900, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    QTRY_VERIFY(!view_->pageViews().empty());
    document_->ensureLaidOut();
    QGuiApplication::clipboard()->clear();
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  // Copy puts the own form, RTF and plain text on the clipboard under their MIME names; each form alone, as another
  // program would hold it, pastes the same words back.
  void aCopiedWordPastesBackFromEveryFormOfTheClipboard_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("as copied") << QString();
    QTest::newRow("own rich text") << "application/x-tavren-attributed-string";
    QTest::newRow("RTF") << "text/rtf";
    QTest::newRow("plain text") << "text/plain";
  }
  void aCopiedWordPastesBackFromEveryFormOfTheClipboard() {
    QFETCH(QString, form);
    select(u"committee", 9);
    QVERIFY(document_->validateTextCommand("copy:"));
    QVERIFY(document_->performTextCommand("copy:"));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    for (const char* name : {"application/x-tavren-attributed-string", "text/rtf", "text/plain"})
      QVERIFY2(copied->hasFormat(name), name);
    QVERIFY(copied->data("text/rtf").startsWith("{\\rtf"));
    QCOMPARE(copied->text(), QString("committee"));
    if (!form.isEmpty()) {
      // Only that form, as foreign data.
      const QByteArray bytes = form == "text/plain" ? copied->text().toUtf8() : copied->data(form);
      QGuiApplication::clipboard()->setMimeData(mimeWith(form, bytes));
    }
    const uint32_t at = offsetOf(kSecond);
    editor().setSelectedRange({at, 0});
    QVERIFY(!document_->validateTextCommand("copy:"));
    paste();
    QCOMPARE(text().substr(at, 15), std::u16string(u"committeeSecond"));
    // Pasted twice, twice; one undo takes the last paste away.
    paste();
    QCOMPARE(text().substr(at, 24), std::u16string(u"committeecommitteeSecond"));
    document_->undo();
    QCOMPARE(text().substr(at, 15), std::u16string(u"committeeSecond"));
  }

  // Cut takes the selection into the clipboard; Paste Special's plain text takes only the string of a clipboard
  // that holds every form.
  void cutAndPastePlainText() {
    select(u"committee ", 10);
    QVERIFY(document_->performTextCommand("cut:"));
    QVERIFY(text().find(u"The met") != std::u16string::npos);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("committee "));
    editor().setSelectedRange({offsetOf(kSecond), 0});
    QVERIFY(document_->validateTextCommand("tavrenPastePlainText:"));
    QVERIFY(document_->performTextCommand("tavrenPastePlainText:"));
    QVERIFY(text().find(u"committee Second") != std::u16string::npos);
  }

  // Images on the clipboard become inline images; bytes that are no image are refused with a message and change
  // nothing; damaged or empty forms of every kind never harm the text.
  void clipboardImagesAndDamagedData_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("growth");  // characters the paste adds; -1: refused with a message
    QTest::newRow("PNG") << "image/png" << pngBytes() << 1;
    QTest::newRow("PNG bytes that are no image") << "image/png" << QByteArray("not a picture") << -1;
    QTest::newRow("empty PNG") << "image/png" << QByteArray() << -1;
    QTest::newRow("empty own form") << "application/x-tavren-attributed-string" << QByteArray() << 0;
    QTest::newRow("odd-length own form") << "application/x-tavren-attributed-string" << QByteArray("PK\x03", 3) << 0;
    QTest::newRow("empty RTF") << "text/rtf" << QByteArray() << 0;
    QTest::newRow("cut-off RTF") << "text/rtf" << QByteArray("{\\rtf1\\ansi {\\b half") << 0;
    QTest::newRow("empty image data") << "application/x-tavren-image-data" << QByteArray() << 0;
    QTest::newRow("one-byte inline image") << "application/x-tavren-inline-image" << QByteArray("<", 1) << 0;
    QTest::newRow("file URI with a NUL") << "text/uri-list" << QByteArray("file:///tmp/a%00.png\r\n") << -1;
  }
  void clipboardImagesAndDamagedData() {
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(int, growth);
    QGuiApplication::clipboard()->setMimeData(mimeWith(format, bytes));
    const std::u16string before = text();
    const uint32_t at = offsetOf(kSecond);
    editor().setSelectedRange({at, 0});
    document_->performTextCommand("paste:");
    const std::u16string after = text();
    if (growth < 0) {
      QCOMPARE(after, before);
      QVERIFY(alertShown());
    } else if (growth > 0) {
      QCOMPARE(after.size(), before.size() + size_t(growth));
      QVERIFY(!alertShown());
    } else {
      // Whatever was made of it, the text around stays whole.
      QVERIFY(after.find(kFirst) != std::u16string::npos && after.find(kSecond) != std::u16string::npos);
    }
  }

  // A plain-text editor takes the clipboard's lines as one line.
  void aPlainEditorFlattensTheClipboardsBreaks() {
    auto mime = new QMimeData;
    mime->setText("one\ntwo\r\nthree");
    QGuiApplication::clipboard()->setMimeData(mime);
    auto undo = pf::make<LWUndoManager>(nullptr, false);
    auto content = pf::make<pf::MutableAttributedString>();
    content->appendAttributedString(pf::AttributedString(pf::String(u"\u0003")));
    auto string = pf::make<LWString>(content, undo.get(), true, false);
    auto model = pf::make<LWDocumentStringModel>(string, nullptr);
    PlainOwner owner;
    owner.undo = undo.get();
    auto plain = pf::make<LWTextEditor>(&owner);
    plain->setStringModelProvider(model.get(), false, false, false, false, false, false);
    plain->startWorking();
    plain->paste();
    QCOMPARE(string->skankyGetMutableAttributedString()->string().u16(), std::u16string(u"one two three\u0003"));
    plain->stopWorking();
  }

  // Text and a PNG file dropped from outside land at the edge under the pointer and are selected; an image file
  // that cannot be read is refused with a message.
  void dropsFromOutside() {
    auto* words = new QMimeData;
    words->setText("dropped ");
    const uint32_t at = offsetOf(u"committee");
    QVERIFY(dragAndDrop(words, pointAtOffset(at)));
    QVERIFY(text().find(u"The dropped committee") != std::u16string::npos);
    QCOMPARE(editor().selectedRange().location, at);
    QCOMPARE(editor().selectedRange().length, 8u);
    delete words;

    const std::filesystem::path png = std::filesystem::path(folder_.path().toStdString()) / "red dot.png";
    {
      std::ofstream out(png, std::ios::binary);
      const QByteArray bytes = pngBytes();
      out.write(bytes.constData(), bytes.size());
    }
    auto* file = new QMimeData;
    file->setUrls({QUrl::fromLocalFile(QString::fromStdString(png.string()))});
    const size_t before = text().size();
    QVERIFY(dragAndDrop(file, pointAtOffset(offsetOf(kSecond))));
    QCOMPARE(text().size(), before + 1);
    QVERIFY(!alertShown());
    delete file;

    const std::filesystem::path broken = std::filesystem::path(folder_.path().toStdString()) / "broken.png";
    std::ofstream(broken) << "no picture here";
    auto* bad = new QMimeData;
    bad->setUrls({QUrl::fromLocalFile(QString::fromStdString(broken.string()))});
    // (The dropped image was selected and is being edited: editing goes back to the main text.)
    QVERIFY(document_->currentEventResponderEditor() != &editor());
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
    const std::u16string unchanged = text();
    QVERIFY(!dragAndDrop(bad, pointAtOffset(offsetOf(kSecond))));
    QCOMPARE(text(), unchanged);
    QVERIFY(alertShown());
    delete bad;
  }

  // The selection dragged to another line moves there (or is copied), one undo step; a drag into the note is
  // refused and the text stays where it was.
  void draggingTheSelection_data() {
    QTest::addColumn<bool>("move");
    QTest::newRow("move") << true;
    QTest::newRow("copy") << false;
  }
  void draggingTheSelection() {
    QFETCH(bool, move);
    const std::u16string before = text();
    select(u"committee ", 10);
    QVERIFY(view_->performDrop(pointInView(pointAtOffset(offsetOf(u"line"))), nullptr, true, move));
    const std::u16string after = text();
    QVERIFY(after.find(u"Second committee line") != std::u16string::npos);
    QCOMPARE(after.find(u"The committee") != std::u16string::npos, !move);
    document_->lwUndoManager()->idleBeat();
    document_->undo();
    QCOMPARE(text(), before);
  }
  void aDragMoveIntoTheNoteLeavesTheText() {
    LWPageView* page = nullptr;
    LWStrikeBox* frame = nullptr;
    for (LWPageView* view : view_->pageViews())
      for (uint32_t c = 0; view->pageRendering() && c < view->pageRendering()->columnCount(); ++c)
        for (const pf::Ref<LWNoteFrame>& f : view->pageRendering()->columnAtIndex(c)->footnoteFrames())
          if (!f->lines().empty()) page = view, frame = f.get();
    QVERIFY(frame);
    std::vector<pf::Rect> rects;
    view_->appendSelectionRectsInFrame(*page, *frame, {2, 0}, true, rects);
    QVERIFY(!rects.empty());
    const std::u16string before = text();
    select(u"committee ", 10);
    QVERIFY(!view_->performDrop({rects.front().minX() + 0.5f, rects.front().midY()}, nullptr, true, true));
    QCOMPARE(text(), before);
  }

  // A drag shows its drop spot on a page that a relayout then takes away: the view forgets the page with the
  // others, and the drag leaving the view touches no page that is gone.
  void aDragOverAPageThatALayoutRemovesForgetsThatPage() {
    const uint32_t end = uint32_t(text().size()) - 1;
    document_->mainTextEditor()->setSelectedRange({end, 0});
    document_->typeStringAtSelection(pf::String(std::u16string(120, u'\r') + u"Last words here"));
    document_->ensureLaidOut();
    QTRY_VERIFY(view_->pageViews().size() >= 2);
    LWPageView* last = view_->pageViews().back();
    const QPointF at = pointAtOffset(offsetOf(u"Last words"));
    QVERIFY(!at.isNull());
    QMimeData mime;
    mime.setText("dropped");
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_, &move);
    QCOMPARE(view_->dropSpotPage(), last);
    // The added paragraphs go again, and their page with them.
    document_->lwUndoManager()->idleBeat();
    document_->undo();
    document_->ensureLaidOut();
    QTRY_COMPARE(view_->pageViews().size(), size_t(1));
    QCOMPARE(view_->dropSpotPage(), nullptr);
    QDragLeaveEvent leave;
    QApplication::sendEvent(view_, &leave);
    QCOMPARE(view_->dropSpotPage(), nullptr);
  }

  // A press inside the selection that does not become a drag is a click there.
  void aPressInTheSelectionWithoutADragPlacesTheCaret() {
    select(u"committee", 9);
    const uint32_t at = offsetOf(u"committee") + 4;
    const QPoint point = pointAtOffset(at).toPoint();
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(editor().selectedRange().length, 9u);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(editor().selectedRange().length, 0u);
    QVERIFY(std::abs(int(editor().selectedRange().location) - int(at)) <= 1);
  }

  // A drag of the selection shows the selected text (dark ink, no highlight) as large as the selection at this
  // zoom, held where it was pressed; a drop nowhere leaves the text as it was.
  void theDraggedSelectionShowsItsText() {
    const std::u16string before = text();
    select(u"committee", 9);
    const QPointF start = pointAtOffset(offsetOf(u"committee"));
    const QPointF end = pointAtOffset(offsetOf(u"committee") + 9);
    QVERIFY(!start.isNull() && !end.isNull());
    const QPoint press((start + end).toPoint() / 2);
    QImage picture;
    QPoint hotSpot;
    int runs = 0;
    view_->setDragRunner([&](QDrag& drag, Qt::DropActions, Qt::DropAction) {
      ++runs;
      picture = drag.pixmap().toImage();
      hotSpot = drag.hotSpot();
      return Qt::IgnoreAction;
    });
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, press);
    QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(30, 0)), view_->mapToGlobal(QPointF(press + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_, &move);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, press + QPoint(30, 0));
    view_->setDragRunner(nullptr);
    QCOMPARE(runs, 1);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.save(qEnvironmentVariable("TAVREN_BINARY_DIR", QDir::tempPath()) + "/selection-drag.png"));
    const double width = std::abs(end.x() - start.x());
    QVERIFY2(std::abs(picture.width() - width) <= 3, qPrintable(QString("%1 %2").arg(picture.width()).arg(width)));
    QVERIFY(QRect(QPoint(0, 0), picture.size()).contains(hotSpot));
    int ink = 0, tinted = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c.alpha() < 64) continue;
        if (std::abs(c.red() - c.blue()) > 40) ++tinted;
        else if (c.valueF() < 0.5) ++ink;
      }
    QVERIFY2(ink > 20 && tinted == 0, qPrintable(QString("ink %1 tinted %2").arg(ink).arg(tinted)));
    QCOMPARE(text(), before);
  }
};

QTEST_MAIN(ClipboardTests)
#include "ClipboardTests.moc"

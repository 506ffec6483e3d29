// Editing notes, headers and footers in the window, offscreen: a click in a footnote frame of the sample document
// puts the caret there and keys type into the note; a click in a header enters it, the page shows the typing, a click
// in the main text writes the edit back into the page attributes, and undo returns the caret to the part where the
// change was made.
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

#include <filesystem>

#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWWrappableInlineElementRendering.h"
#include "ui/attributes/LWTextControls.h"
#include "model/values/LWBool.h"
#include "layout/document/LWTextModelLayout.h"
#include "model/notes/LWNote.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

std::u16string noteText(const LWNote& note) { return std::u16string(note.text()->string().view()); }

int32_t currentPartType(LWTavrenDocument& document) { return document.getCurrentEditorDocumentPart(nullptr)->type(); }

}  // namespace

class PartEditingTests : public QObject {
  Q_OBJECT

  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;
  QTemporaryDir dir_;

  void settle() { QTRY_COMPARE(view_->queuedKeyCount(), size_t(0)); }
  // What the event loop does after each event: the idle beat, which closes the undo group the event opened.
  void endOfEvent() {
    settle();
    LWIdleBeatManager::sharedManager()->idleBeat();
  }
  // The widget point of the caret at an offset of a frame's text, with the frame's page scrolled into view.
  QPoint pointInFrame(LWPageView& page, LWStrikeBox& frame, uint32_t offset) {
    std::vector<pf::Rect> rects;
    view_->appendSelectionRectsInFrame(page, frame, {offset, 0}, false, rects);
    if (rects.empty()) return {};
    const double s = view_->zoomScale();
    return QPoint(int(std::lround(rects.back().midX() * s)), int(std::lround(rects.back().midY() * s)));
  }
  // The first laid-out note frame of the document, with its page and the model note it shows.
  bool firstNoteFrame(LWPageView*& page, LWStrikeBox*& frame, LWNote*& note) {
    for (LWPageView* view : view_->pageViews()) {
      LWRenderedPage* rendering = view->pageRendering();
      for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c)
        for (const pf::Ref<LWNoteFrame>& f : rendering->columnAtIndex(c)->footnoteFrames())
          if (auto* shown = dynamic_cast<const LWTextModelNote*>(f->note()); shown && !f->lines().empty()) {
            page = view;
            frame = f.get();
            note = shown->modelNote();
            return true;
          }
    }
    return false;
  }

 private slots:
  void init() {
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(
        std::filesystem::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren", pf::String(),
        &error);
    QVERIFY(document_);
    // The first page gets a header of its own.
    LWString& main = *document_->textModel()->textWrapper();
    const pf::Range all{0, 1};
    main.startModification();
    LWStringApplyPageAttribute(main, kDifferentFirstPageOverride, pf::Ref<pf::Object>(LWBool::yes()), all, nullptr);
    LWStringApplyPageAttribute(main, kFirstPageHeaderVisibleOverride, pf::Ref<pf::Object>(LWBool::yes()), all, nullptr);
    LWStringApplyPageAttribute(main, kFirstPageHeaderTextOverride,
                               pf::make<pf::AttributedString>(pf::String(u"Running head\u0003"),
                                                              main.skankyGetMutableAttributedString()->attributesAtIndex(0)),
                               all, nullptr);
    main.endModification();
    document_->lwUndoManager()->reset();
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    window_->resize(900, 1200);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    QTRY_VERIFY(!view_->pageViews().empty());
    document_->ensureLaidOut();
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  void aClickInAFootnoteTypesIntoTheNoteAndUndoReturnsTheCaretToIt() {
    LWPageView* page = nullptr;
    LWStrikeBox* frame = nullptr;
    LWNote* note = nullptr;
    QVERIFY(firstNoteFrame(page, frame, note));
    const std::u16string before = noteText(*note);
    const std::u16string mainBefore(document_->textModel()->text()->string().view());
    const QPoint point = pointInFrame(*page, *frame, 1);
    QVERIFY(!point.isNull());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPNote));
    QCOMPARE(document_->currentEventResponderEditor(), document_->multipartEditor()->noteEditor());
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().location, 1u);
    QTest::keyClicks(view_, "Qz");
    settle();
    QCOMPARE(noteText(*note), before.substr(0, 1) + u"Qz" + before.substr(1));
    QCOMPARE(std::u16string(document_->textModel()->text()->string().view()), mainBefore);
    // The caret is drawn in the note frame, after the typed letters; Down moves it on through the note's lines
    // (the note's frames are its editor's containers).
    QVERIFY(view_->caretRect().has_value());
    QTest::keyClick(view_, Qt::Key_Down);
    settle();
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPNote));
    QVERIFY(document_->currentEventResponderEditor()->selectedRange().location > 3u);
    const std::optional<pf::Rect> below = view_->caretRect();
    QVERIFY(below.has_value());
    QTest::keyClick(view_, Qt::Key_Up);
    settle();
    // Up goes to the edge of the line above nearest to the caret's x (no goal column is kept from one press to the
    // next): the same column, one line higher.
    const std::optional<pf::Rect> above = view_->caretRect();
    QVERIFY(above.has_value());
    QVERIFY2(std::abs(above->minX() - below->minX()) < 8, qPrintable(QString("%1 %2").arg(above->minX()).arg(below->minX())));
    QVERIFY(above->minY() < below->minY());

    // A click in the main text leaves the note; undo brings the caret back into it.
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, QPoint(int(view_->width() / 2), 150));
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPMainColumn));
    document_->undo();
    QCOMPARE(noteText(*note), before);
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPNote));
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().location, 1u);
  }

  // The widget point of the caret at an offset of a table cell's text on the page that shows it.
  QPoint pointInCell(LWTableCellLocation cell, uint32_t offset) {
    for (LWPageView* page : view_->pageViews()) {
      LWRenderedPage* rendering = page->pageRendering();
      for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c) {
        std::vector<pf::Rect> rects;
        if (LWStrikeBox* frame = rendering->columnAtIndex(c)->mainFrame())
          view_->appendSelectionRectsInCell(*page, *frame, cell, {offset, 0}, false, rects);
        if (rects.empty()) continue;
        const double s = view_->zoomScale();
        return QPoint(int(std::lround(rects.back().midX() * s)), int(std::lround(rects.back().midY() * s)));
      }
    }
    return {};
  }
  std::u16string cellText(LWTableCellLocation cell) {
    auto* piece = pf::cast<LWTable>(document_->textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey,
                                                                                             cell.tableOffset));
    return piece ? std::u16string(piece->cells()[cell.cellIndex]->contents()->string().view()) : u"none";
  }
  bool editingCell(LWTableCellLocation cell) {
    LWMultipartEditor* multipart = document_->multipartEditor();
    return document_->currentEventResponderEditor() == multipart->tableCellEditor() && multipart->currentTableCell() &&
           LWTableCellLocationsEqual(multipart->currentTableCell()->cellLocation(), cell);
  }

  // A new table takes the caret into its first cell; a click into another cell of it on the page puts the caret
  // there, keys type into that cell and Tab goes on to the next one; undo returns the caret to each cell in turn.
  void aClickIntoATableCellTypesThereAndUndoReturnsToTheCell() {
    const std::u16string text(document_->textModel()->text()->string().view());
    // At the start of a left-to-right paragraph clear of the wrapped image.
    const uint32_t at = uint32_t(text.find(u"\rEvery chapter")) + 1;
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    const uint32_t table = document_->insertTable(2, 2, false);
    QCOMPARE(table, at);
    QVERIFY(editingCell(LWTableCellLocationMake(table, 0)));
    endOfEvent();
    document_->ensureLaidOut();

    const QPoint point = pointInCell(LWTableCellLocationMake(table, 1), 0);
    QVERIFY(!point.isNull());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(editingCell(LWTableCellLocationMake(table, 1)));
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange(), (pf::Range{0, 0}));
    QVERIFY(view_->caretRect().has_value());
    QTest::keyClicks(view_, "Qz");
    endOfEvent();
    QCOMPARE(cellText(LWTableCellLocationMake(table, 1)), std::u16string(u"Qz\u0003"));
    // The caret is drawn in the cell, after the typed letters.
    document_->ensureLaidOut();
    QTRY_VERIFY(view_->caretRect().has_value());
    QVERIFY2(view_->caretRect()->midX() * view_->zoomScale() > point.x() + 4,
             qPrintable(QString("%1 %2 %3").arg(view_->caretRect()->midX() * view_->zoomScale()).arg(point.x())
                            .arg(document_->currentEventResponderEditor()->selectedRange().location)));
    QVERIFY(std::abs(view_->caretRect()->midY() * view_->zoomScale() - point.y()) < 4);

    // A press before the typed letters and a drag past them selects them in the cell.
    const QPoint end = pointInCell(LWTableCellLocationMake(table, 1), 2);
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, point);
    QMouseEvent move(QEvent::MouseMove, QPointF(end) + QPointF(3, 0), view_->mapToGlobal(QPointF(end) + QPointF(3, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_, &move);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, end + QPoint(3, 0));
    QVERIFY(editingCell(LWTableCellLocationMake(table, 1)));
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange(), (pf::Range{0, 2}));
    QTest::keyClick(view_, Qt::Key_End);
    settle();
    QVERIFY(editingCell(LWTableCellLocationMake(table + 1, 0)));
    QTest::keyClick(view_, Qt::Key_Home);
    settle();
    QVERIFY(editingCell(LWTableCellLocationMake(table, 1)));
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange(), (pf::Range{0, 2}));
    QTest::keyClick(view_, Qt::Key_Right);
    settle();
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange(), (pf::Range{2, 0}));

    QTest::keyClick(view_, Qt::Key_Tab);
    QTest::keyClicks(view_, "W");
    endOfEvent();
    QVERIFY(editingCell(LWTableCellLocationMake(table + 1, 0)));
    QCOMPARE(cellText(LWTableCellLocationMake(table + 1, 0)), std::u16string(u"W\u0003"));

    document_->undo();
    QCOMPARE(cellText(LWTableCellLocationMake(table + 1, 0)), std::u16string(u"\u0003"));
    QVERIFY(editingCell(LWTableCellLocationMake(table + 1, 0)));
    document_->undo();
    QCOMPARE(cellText(LWTableCellLocationMake(table, 1)), std::u16string(u"\u0003"));
    QVERIFY(editingCell(LWTableCellLocationMake(table, 1)));
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange(), (pf::Range{0, 0}));
    QVERIFY(view_->caretRect().has_value());
    QVERIFY(std::abs(view_->caretRect()->midX() * view_->zoomScale() - point.x()) < 4);
  }

  // Insert › Table with the caret in a footnote puts a table into the note's text: the note's frame draws its rows,
  // keys type into its first cell and the letters show in the frame; a click into the other cell of the row puts the
  // caret there; save and reopen keep the cells' text.
  void aTableInAFootnoteIsDrawnInItsFrameAndItsCellsTakeTyping() {
    LWPageView* page = nullptr;
    LWStrikeBox* frame = nullptr;
    LWNote* note = nullptr;
    QVERIFY(firstNoteFrame(page, frame, note));
    const std::u16string mainBefore(document_->textModel()->text()->string().view());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInFrame(*page, *frame, 1));
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPNote));
    QVERIFY(document_->canInsertTable());
    const uint32_t table = document_->insertTable(1, 2, false);
    QVERIFY(table != pf::NotFound);
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPNote));
    QVERIFY(editingCell(LWTableCellLocationMake(table, 0)));
    endOfEvent();
    QTest::keyClicks(view_, "Qz");
    endOfEvent();
    const auto noteCell = [&](LWNote& in, uint32_t index) {
      auto* t = pf::cast<LWTable>(in.text()->borrowedAttributeAtIndex(kInlineTableKey, table));
      return t && index < t->cells().size() ? std::u16string(t->cells()[index]->contents()->string().view())
                                            : std::u16string(u"none");
    };
    QCOMPARE(noteCell(*note, 0), std::u16string(u"Qz\u0003"));
    QCOMPARE(std::u16string(document_->textModel()->text()->string().view()), mainBefore);
    document_->ensureLaidOut();

    // The frame holds the table's band; the typed letters take room in its first cell, and are drawn there.
    QVERIFY(firstNoteFrame(page, frame, note));
    const auto cellRects = [&](uint32_t index, pf::Range range) {
      std::vector<pf::Rect> rects;
      view_->appendSelectionRectsInCell(*page, *frame, LWTableCellLocationMake(table, index), range, false, rects);
      return rects;
    };
    const std::vector<pf::Rect> typed = cellRects(0, {0, 2});
    QVERIFY2(!typed.empty(), "the note's frame shows no cell of the table");
    QVERIFY2(typed.back().width() > 6, qPrintable(QString::number(typed.back().width())));
    QVERIFY(view_->caretRect().has_value());
    const double s = view_->zoomScale();
    const QImage shot = view_->grab().toImage();
    const double r = shot.devicePixelRatio();
    int dark = 0;
    for (double x = typed.back().minX(); x < typed.back().maxX(); x += 0.5)
      for (double y = typed.back().minY(); y < typed.back().maxY(); y += 0.5)
        dark += shot.pixelColor(int(x * s * r), int(y * s * r)).lightness() < 128;
    QVERIFY2(dark > 10, "the typed letters are not drawn in the cell");

    const std::vector<pf::Rect> second = cellRects(1, {0, 0});
    QVERIFY(!second.empty());
    QVERIFY(second.back().minX() > typed.back().maxX());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(std::lround(second.back().midX() * s)), int(std::lround(second.back().midY() * s))));
    QVERIFY(editingCell(LWTableCellLocationMake(table, 1)));
    QTest::keyClicks(view_, "W");
    endOfEvent();
    QCOMPARE(noteCell(*note, 1), std::u16string(u"W\u0003"));

    pf::Ref<pf::Error> error;
    const std::filesystem::path file = std::filesystem::path(dir_.path().toStdString()) / "note-table.tavren";
    QVERIFY(document_->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    LWNote* saved = nullptr;
    for (uint32_t at = 0; at < reopened->textModel()->text()->length() && !saved; ++at)
      saved = dynamic_cast<LWNote*>(reopened->textModel()->text()->borrowedAttributeAtIndex(kInlineNoteKey, at));
    QVERIFY(saved);
    QCOMPARE(noteCell(*saved, 0), std::u16string(u"Qz\u0003"));
    QCOMPARE(noteCell(*saved, 1), std::u16string(u"W\u0003"));
  }

  // A right-click in a table cell, a note or a header opens the menu of that part with editing moved there (no
  // object around it selected, Cut and Copy offered only for a selection); after Escape a typed letter goes into the
  // clicked part and the rest of the text stays as it was (the sample's table is still there).
  void aRightClickInACellANoteOrAHeaderEditsThereAndSelectsNoObject_data() {
    QTest::addColumn<int32_t>("where");  // 0 a table cell, 1 a footnote, 2 the first page's header
    QTest::newRow("table cell") << 0;
    QTest::newRow("footnote") << 1;
    QTest::newRow("header") << 2;
  }
  void aRightClickInACellANoteOrAHeaderEditsThereAndSelectsNoObject() {
    QFETCH(int32_t, where);
    const std::u16string mainBefore(document_->textModel()->text()->string().view());
    const uint32_t table = uint32_t(mainBefore.find(u'\uF400'));
    QVERIFY(table != uint32_t(std::u16string::npos));
    const LWTableCellLocation cell = LWTableCellLocationMake(table, 1);
    const std::u16string cellBefore = cellText(cell);
    LWNote* note = nullptr;
    std::u16string noteBefore;
    QPoint point;
    int32_t pageIndex = -1;
    uint32_t headerBefore = 0;
    if (where == 0) {
      point = pointInCell(cell, 1);
    } else if (where == 1) {
      LWPageView* page = nullptr;
      LWStrikeBox* frame = nullptr;
      QVERIFY(firstNoteFrame(page, frame, note));
      noteBefore = noteText(*note);
      point = pointInFrame(*page, *frame, 1);
    } else {
      LWPageView* page = nullptr;
      LWStrikeBox* frame = nullptr;
      QVERIFY(hooterFrame(LWRenderDocumentPart::Header, 0, page, frame, pageIndex));
      point = pointInFrame(*page, *frame, frame->logicalOffset() + 1);
      headerBefore = shownHeaderLength(pageIndex);
    }
    QVERIFY(!point.isNull());
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, view_->mapToGlobal(point));
    QApplication::sendEvent(view_, &event);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const int32_t expected[] = {LWDocumentPart::kDPMainColumn, LWDocumentPart::kDPNote, LWDocumentPart::kDPHeader};
    QCOMPARE(currentPartType(*document_), expected[where]);
    LWTextEditor* editor = document_->currentEventResponderEditor();
    QVERIFY(editor);
    if (where == 0) QVERIFY(editingCell(cell));
    if (where == 1) QCOMPARE(editor, document_->multipartEditor()->noteEditor());
    if (where == 2) QCOMPARE(editor, document_->multipartEditor()->hooterEditor());
    // Cut and Copy are offered exactly when something is selected (and drawn so).
    const bool selected = editor->selectedRange().length > 0;
    for (const char* title : {"Cut", "Copy"}) {
      QAction* item = nullptr;
      for (QAction* a : menu->actions())
        if (a->text() == title) item = a;
      QVERIFY2(item, title);
      QCOMPARE(item->isEnabled(), selected);
    }
    QCOMPARE(view_->caretRect().has_value(), !selected);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTest::keyClicks(view_, "X");
    endOfEvent();
    const std::u16string mainAfter(document_->textModel()->text()->string().view());
    QCOMPARE(mainAfter.size(), mainBefore.size());
    QCOMPARE(mainAfter[table], u'\uF400');
    if (where == 0) {
      QVERIFY(cellText(cell).find(u'X') != std::u16string::npos);
      QVERIFY(cellText(cell).size() >= cellBefore.size());
    } else if (where == 1) {
      QVERIFY(noteText(*note).find(u'X') != std::u16string::npos);
      QCOMPARE(mainAfter, mainBefore);
    } else {
      QCOMPARE(shownHeaderLength(pageIndex), headerBefore + (selected ? 0 : 1));
      QCOMPARE(mainAfter, mainBefore);
    }
  }

  void closingTheWindowLeavesTheNoteBeingEdited() {
    LWPageView* page = nullptr;
    LWStrikeBox* frame = nullptr;
    LWNote* note = nullptr;
    QVERIFY(firstNoteFrame(page, frame, note));
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInFrame(*page, *frame, 1));
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPNote));
    delete window_;
    window_ = nullptr;
    // No editor keeps the closed view's containers: the main text is current, and typing goes on safely.
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPMainColumn));
    document_->typeStringAtSelection(pf::String(u"x"));
  }

  // The first page frame of a header (or footer) that shows text, from page index `from` on.
  bool hooterFrame(LWRenderDocumentPart::Kind kind, int32_t from, LWPageView*& page, LWStrikeBox*& frame,
                   int32_t& pageIndex) {
    for (int32_t i = from; size_t(i) < view_->pageViews().size(); ++i)
      for (const auto& [p, f] : view_->framesOfPart(kind, i, nullptr))
        if (!f->lines().empty()) {
          page = p;
          frame = f;
          pageIndex = i;
          return true;
        }
    return false;
  }
  // The characters the page's header frame shows.
  uint32_t shownHeaderLength(int32_t pageIndex) {
    LWRenderedPage* rendering = view_->pageViews()[size_t(pageIndex)]->pageRendering();
    return rendering && rendering->headerFrame() ? rendering->headerFrame()->logicalLength() : 0;
  }

  // A picture a footnote's text wraps around (80 x 60, red over blue, the text on its left) is drawn in the note's
  // frame at the column's right edge, upright, the note's lines stopping short of it; typing before it in the note
  // moves the text but keeps the picture drawn, and the saved document shows it again when reopened.
  void anImageANoteWrapsAroundIsDrawnInItsFrame() {
    pf::Ref<pf::Error> error;
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(
        std::filesystem::path(qgetenv("TAVREN_SOURCE_DIR").toStdString()) / "tests" / "fixtures" / "pages" /
            "wrappable-image-in-note",
        pf::String(), &error);
    QVERIFY(document);
    const auto open = [](LWTavrenDocument& shown) {
      std::unique_ptr<LWDocumentWindow> window(
          LWTavrenDocumentWindowController::makeWindowForDocument(pf::Ref<LWTavrenDocument>(&shown)));
      window->resize(900, 1200);
      window->show();
      return window;
    };
    // The first page's footnote frame, or null.
    const auto noteFrame = [](LWDocumentWindow& window, LWPageView*& page) -> LWNoteFrame* {
      LWTextDocumentView* view = window.documentView();
      if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor([&] { return !view->pageViews().empty(); }))
        return nullptr;
      page = view->pageViews()[0];
      LWRenderedPage* rendered = page->pageRendering();
      if (!rendered || rendered->columnCount() == 0) return nullptr;
      const LWRenderedColumn::NoteFrames& notes = rendered->columnAtIndex(0)->footnoteFrames();
      return notes.size() == 1 ? notes.front().get() : nullptr;
    };
    // What is wrong with the picture as the window shows it (empty: nothing).
    const auto probe = [&](LWDocumentWindow& window, const char* when) {
      LWPageView* page = nullptr;
      LWNoteFrame* frame = noteFrame(window, page);
      if (!frame) return std::string(when) + ": no footnote frame";
      if (frame->wrappableInlines().size() != 1) return std::string(when) + ": no image in the note";
      const pf::Rect image = frame->wrappableInlines().front()->frame();
      if (image.size != pf::Size{80, 60} || std::abs(image.maxX() - frame->box().width()) > 1)
        return std::string(when) + ": image at " + LWDescribeRect(image).utf8();
      for (const pf::Rect& r : frame->getSelectionRectsForRange(
               {frame->boxLogicalOffset(), frame->lines().front()->logicalLength()}, true, true))
        if (r.maxX() > image.minX() + 0.5f) return std::string(when) + ": text on the image " + LWDescribeRect(r).utf8();
      const QImage shot = page->grab().toImage();
      shot.save(qEnvironmentVariable("TAVREN_BINARY_DIR", QDir::tempPath()) + "/note-wrapped-image-" + when + ".png");
      const auto colour = [&](float x, float y) {
        pf::Point p{x, y};
        frame->getViewTranslation(p);
        const double s = page->scale() * shot.devicePixelRatio();
        return shot.pixelColor(int(std::lround(p.x * s)), int(std::lround((page->frame().size.height - p.y) * s)));
      };
      // y grows upwards: the picture's top half is red, its bottom half blue; beside its room the page is white.
      const QColor top = colour(image.midX(), image.maxY() - 12), bottom = colour(image.midX(), image.minY() + 12);
      const QColor beside = colour(image.minX() - 3, image.midY());
      if (!(top.red() > 180 && top.blue() < 90) || !(bottom.blue() > 180 && bottom.red() < 90) || beside != Qt::white)
        return std::string(when) + ": top " + top.name().toStdString() + ", bottom " + bottom.name().toStdString() +
               ", beside " + beside.name().toStdString();
      return std::string();
    };
    {
      std::unique_ptr<LWDocumentWindow> window = open(*document);
      std::string failure = probe(*window, "opened");
      QVERIFY2(failure.empty(), failure.c_str());
      // Typed at the note's first word, before the picture's character: the lines move, the picture stays drawn.
      LWPageView* page = nullptr;
      LWNoteFrame* frame = noteFrame(*window, page);
      QVERIFY(frame);
      LWTextDocumentView* view = window->documentView();
      std::vector<pf::Rect> rects;
      view->appendSelectionRectsInFrame(*page, *frame, {frame->prefixCharacterCount() + 1, 0}, false, rects);
      QVERIFY(!rects.empty());
      const double s = view->zoomScale();
      QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                        QPoint(int(std::lround(rects.back().midX() * s)), int(std::lround(rects.back().midY() * s))));
      QCOMPARE(currentPartType(*document), int32_t(LWDocumentPart::kDPNote));
      QTest::keyClicks(view, "Zq ");
      QTRY_COMPARE(view->queuedKeyCount(), size_t(0));
      LWNote* note = nullptr;
      for (uint32_t at = 0; at < document->textModel()->text()->length() && !note; ++at)
        note = dynamic_cast<LWNote*>(document->textModel()->text()->borrowedAttributeAtIndex(kInlineNoteKey, at));
      QVERIFY(note);
      const std::u16string typed = noteText(*note);
      QVERIFY2(typed.find(u"Zq ") < typed.find(kLWInlineImageCharacter), qPrintable(QString::fromStdU16String(typed)));
      QTRY_VERIFY(probe(*window, "typed").empty());
    }
    const std::filesystem::path saved = std::filesystem::path(dir_.path().toStdString()) / "note-image.tavren";
    QVERIFY(document->saveDocumentAs(saved, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    QVERIFY(reopened);
    std::unique_ptr<LWDocumentWindow> again = open(*reopened);
    const std::string failure = probe(*again, "reopened");
    QVERIFY2(failure.empty(), failure.c_str());
  }

  // A click enters a header; the page shows the typing at once; a click in the main text writes the copy back under
  // the key of the page kind that shows it; undo returns the caret to the header.
  void aClickInAHeaderEntersItAndTheEditShowsAndIsWrittenBackUnderItsPageKind_data() {
    QTest::addColumn<int32_t>("fromPage");
    QTest::addColumn<QString>("key");
    // The first page's own header (different first page on); a later right-hand page's, the odd pages' one.
    QTest::newRow("first page") << 0 << "firstPageHeaderTextOverride";
    QTest::newRow("later right-hand page") << 2 << "oddHeaderTextOverride";
  }
  void aClickInAHeaderEntersItAndTheEditShowsAndIsWrittenBackUnderItsPageKind() {
    QFETCH(int32_t, fromPage);
    QFETCH(QString, key);
    LWPageView* page = nullptr;
    LWStrikeBox* frame = nullptr;
    int32_t pageIndex = -1;
    if (fromPage > 0) {
      // Every later page shows the odd pages' header (odd and even pages alike).
      LWString& main = *document_->textModel()->textWrapper();
      const pf::Range all{0, 1};
      main.startModification();
      LWStringApplyPageAttribute(main, kDifferentOddAndEvenPagesOverride, pf::Ref<pf::Object>(LWBool::no()), all,
                                 nullptr);
      LWStringApplyPageAttribute(main, kOddHeaderVisibleOverride, pf::Ref<pf::Object>(LWBool::yes()), all, nullptr);
      LWStringApplyPageAttribute(
          main, kOddHeaderTextOverride,
          pf::make<pf::AttributedString>(pf::String(u"Odd head\u0003"),
                                         main.skankyGetMutableAttributedString()->attributesAtIndex(0)),
          all, nullptr);
      main.endModification();
      document_->lwUndoManager()->reset();
      document_->ensureLaidOut();
    }
    QVERIFY2(hooterFrame(LWRenderDocumentPart::Header, fromPage, page, frame, pageIndex), "a header with text");
    const uint32_t shownBefore = shownHeaderLength(pageIndex);
    const QPoint point = pointInFrame(*page, *frame, frame->logicalOffset() + 1);
    QVERIFY(!point.isNull());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPHeader));
    QCOMPARE(document_->currentEventResponderEditor(), document_->multipartEditor()->hooterEditor());
    QCOMPARE(document_->getCurrentEditorDocumentPart(nullptr)->pageIndex(), pageIndex);
    QVERIFY(view_->caretRect().has_value());
    QTest::keyClick(view_, Qt::Key_Home);
    QTest::keyClicks(view_, "Hd");
    endOfEvent();
    // The page draws the copy being edited.
    QCOMPARE(shownHeaderLength(pageIndex), shownBefore + 2);
    const pf::String pageKey = pf::String::fromUTF8(key.toStdString());
    const pf::AttributedString& main = *document_->textModel()->text();
    QVERIFY(!main.attributeAtIndex(pageKey, 0) ||
            std::u16string(pf::cast<pf::AttributedString>(main.attributeAtIndex(pageKey, 0).get())->string().view())
                    .rfind(u"Hd", 0) != 0);

    // A click in the main text leaves the header and writes the copy back.
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, QPoint(int(view_->width() / 2), 300));
    endOfEvent();
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPMainColumn));
    auto* written = pf::cast<pf::AttributedString>(document_->textModel()->text()->attributeAtIndex(pageKey, 0).get());
    QVERIFY(written);
    QVERIFY(std::u16string(written->string().view()).rfind(u"Hd", 0) == 0);
    QCOMPARE(shownHeaderLength(pageIndex), shownBefore + 2);

    // One undo takes the typing and its write-back: the caret is back in the header where the typing began, the
    // page attributes and the page as they were.
    document_->undo();
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPHeader));
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().location, 0u);
    QCOMPARE(document_->currentEventResponderEditor()->textLength(), shownBefore);
    auto* restored = pf::cast<pf::AttributedString>(document_->textModel()->text()->attributeAtIndex(pageKey, 0).get());
    QVERIFY(!restored || std::u16string(restored->string().view()).rfind(u"Hd", 0) != 0);
    QCOMPARE(shownHeaderLength(pageIndex), shownBefore);
  }

  // Typing in the header, then in a footnote, each its own event; two undos take both away (the header's typing and
  // its write-back as one step), a redo brings the header typing back: the page shows it and saving, while the
  // caret is still in the header, keeps it.
  void aHeaderTypingRedoneAfterItsWriteBackWasUndoneIsShownAndSaved() {
    LWPageView* page = nullptr;
    LWStrikeBox* frame = nullptr;
    int32_t pageIndex = -1;
    const std::filesystem::path file = std::filesystem::path(dir_.path().toStdString()) / "redone.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocumentAs(file, &error));
    QVERIFY(hooterFrame(LWRenderDocumentPart::Header, 0, page, frame, pageIndex));
    const uint32_t shownBefore = shownHeaderLength(pageIndex);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInFrame(*page, *frame, frame->logicalOffset() + 1));
    endOfEvent();
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPHeader));
    const pf::Ref<LWDocumentPart> header = document_->getCurrentEditorDocumentPart(nullptr);
    QTest::keyClick(view_, Qt::Key_Home);
    endOfEvent();
    QTest::keyClicks(view_, "Hd");
    endOfEvent();
    QCOMPARE(shownHeaderLength(pageIndex), shownBefore + 2);

    LWPageView* notePage = nullptr;
    LWStrikeBox* noteFrame = nullptr;
    LWNote* note = nullptr;
    QVERIFY(firstNoteFrame(notePage, noteFrame, note));
    const std::u16string noteBefore = noteText(*note);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInFrame(*notePage, *noteFrame, 1));
    endOfEvent();
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPNote));
    QTest::keyClicks(view_, "Qz");
    endOfEvent();

    document_->undo();
    endOfEvent();
    QCOMPARE(noteText(*note), noteBefore);
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPNote));
    document_->undo();
    endOfEvent();
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPHeader));
    QCOMPARE(document_->currentEventResponderEditor()->textLength(), shownBefore);
    QCOMPARE(shownHeaderLength(pageIndex), shownBefore);
    // An autosave here keeps the history; the redone typing makes the document edited again.
    document_->performAutosave();

    document_->redo();
    endOfEvent();
    QCOMPARE(currentPartType(*document_), int32_t(LWDocumentPart::kDPHeader));
    QCOMPARE(document_->currentEventResponderEditor()->textLength(), shownBefore + 2);
    QCOMPARE(shownHeaderLength(pageIndex), shownBefore + 2);

    QVERIFY(document_->isDocumentEdited());
    QVERIFY(document_->saveDocument(&error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    const std::u16string saved(
        resolveHooterStringForHooterDocumentPart(*reopened->textModel()->text(), *header, nullptr, nullptr)
            ->string()
            .view());
    QVERIFY2(saved.rfind(u"Hd", 0) == 0, qPrintable(QString::fromStdU16String(saved)));
  }
};

QTEST_MAIN(PartEditingTests)
#include "PartEditingTests.moc"

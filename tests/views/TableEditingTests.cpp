// Tables in the window, offscreen: the table palette's border picture and its controls following the editor it
// serves, a press in a cell dragged into other cells selecting a range of them (drawn veiled), and a drag of a
// column line or a row line changing the table once, at the release (guides drawn meanwhile); the character and
// paragraph palettes acting on every cell of a selected range (drawn, saved, one undo step each).
#include <QScreen>
#include <QtTest>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWString.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "editors/multipart/LWTableCellEditor.h"
#include "editors/tables/LWTableAttributeEditors.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWStrikeBox.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWParagraphAlignment.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWFontPopups.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "model/objects/LWHyperlink.h"
#include "views/LWHyperlinkOpener.h"
#include "views/LWMarginRulerView.h"
#include "views/LWPageView.h"
#include "views/LWTablePalette.h"
#include "editors/tables/LWTableTrackers.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

// The application side the palettes are found through.
class PaletteDelegate final : public LWEditGlobalDelegate {
 public:
  LWTablePalette* palette = nullptr;
  std::filesystem::path learnedWordListFilePath() override { return {}; }
  pf::Object* attributesUI(UI ui) override {
    if (ui == UI::characterAttributes) return &LWCharacterPalette::sharedPalette();
    if (ui == UI::paragraphAttributes) return &LWParagraphPalette::sharedPalette();
    return ui == UI::table ? palette : nullptr;
  }
};

using Edge = LWTableEdgeSelector;

// The picture's lines as two masks: shown, and shown and chosen.
std::pair<int, int> masks(const LWTableEdgeSelector& selector) {
  int shown = 0, chosen = 0;
  for (int i = 0; i < Edge::kEdgeCount; ++i) {
    shown |= selector.edge(i).visible ? 1 << i : 0;
    chosen |= selector.edge(i).visible && selector.edge(i).selected ? 1 << i : 0;
  }
  return {shown, chosen};
}
constexpr int bit(int edge) { return 1 << edge; }
constexpr int kOuter = bit(Edge::kTop) | bit(Edge::kBottom) | bit(Edge::kLeft) | bit(Edge::kRight);
constexpr int kDiagonals = bit(Edge::kDiagonalLTR) | bit(Edge::kDiagonalRTL);

}  // namespace

class TableEditingTests : public QObject {
  Q_OBJECT

  PaletteDelegate delegate_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;
  uint32_t table_ = 0;  // the table's first row

  void settle() { QTRY_COMPARE(view_->queuedKeyCount(), size_t(0)); }
  // What the event loop does after each event: the idle beat, which closes the undo group the event opened.
  void endOfEvent() {
    settle();
    LWIdleBeatManager::sharedManager()->idleBeat();
    document_->ensureLaidOut();
  }
  LWMultipartEditor& multipart() { return *document_->multipartEditor(); }
  LWTable* row(uint32_t index) {
    return pf::cast<LWTable>(document_->textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey, table_ + index));
  }
  // The widget point (pixels) of the caret at an offset of a cell's text; the null point where no page shows it.
  QPoint pointInCell(uint32_t rowIndex, uint32_t cell, uint32_t offset = 0) {
    for (LWPageView* page : view_->pageViews()) {
      LWRenderedPage* rendering = page->pageRendering();
      for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c) {
        std::vector<pf::Rect> rects;
        if (LWStrikeBox* frame = rendering->columnAtIndex(c)->mainFrame())
          view_->appendSelectionRectsInCell(*page, *frame, LWTableCellLocationMake(table_ + rowIndex, cell),
                                            {offset, 0}, false, rects);
        if (rects.empty()) continue;
        const double s = view_->zoomScale();
        return QPoint(int(std::lround(rects.back().midX() * s)), int(std::lround(rects.back().midY() * s)));
      }
    }
    return {};
  }
  // The first widget point from one point towards another where the view finds a table line of the kind.
  QPoint tableLineBetween(QPoint from, QPoint to, int32_t kind) {
    const double s = view_->zoomScale();
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 0; i <= steps; ++i) {
      const QPoint p = from + (to - from) * i / std::max(steps, 1);
      LWTextLocationEdge edge{};
      LWTableHitTestResult hit;
      if (view_->deepHitTest(pf::Point{float(p.x() / s), float(p.y() / s)}, &edge, nullptr, &hit, true) &&
          hit.kind == kind)
        return p;
    }
    return {};
  }
  void moveWithButton(QPoint to) {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view_->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view_, &move);
  }
  // The grey of a widget point of the document view as its page draws it.
  int greyAt(QPoint point) {
    for (LWPageView* page : view_->pageViews()) {
      const QPoint local = page->mapFrom(view_, point);
      if (!page->rect().contains(local)) continue;
      return qGray(page->grab().toImage().pixel(local));
    }
    return -1;
  }
  size_t selectedCellCount() {
    std::vector<pf::Ref<LWCellSpec>> cells;
    return document_->tableRangeSelection(nullptr, &cells) ? cells.size() : 0;
  }
  // The laid-out column widths of the table's first row.
  std::vector<float> renderedColumns() {
    for (LWPageView* page : view_->pageViews())
      if (LWRenderedPage* rendering = page->pageRendering())
        for (uint32_t c = 0; c < rendering->columnCount(); ++c)
          if (LWStrikeBox* frame = rendering->columnAtIndex(c)->mainFrame())
            if (const LWRenderedTable* shown = frame->renderedTableAtOffset(table_, nullptr))
              return shown->grid() ? shown->grid()->columns() : std::vector<float>{};
    return {};
  }
  // The laid-out height of a row of the table (its piece's first row).
  float renderedRowHeight(uint32_t rowIndex) {
    for (LWPageView* page : view_->pageViews())
      if (LWRenderedPage* rendering = page->pageRendering())
        for (uint32_t c = 0; c < rendering->columnCount(); ++c)
          if (LWStrikeBox* frame = rendering->columnAtIndex(c)->mainFrame())
            if (const LWRenderedTable* shown = frame->renderedTableAtOffset(table_ + rowIndex, nullptr))
              return shown->grid() ? shown->grid()->rows()[0] : 0;
    return 0;
  }
  QWidget* guides() { return view_->findChild<QWidget*>("LWTableGuides"); }
  // The dark pixels of the page around a widget point: a band a line high, from the point to the right.
  int inkRightOf(QPoint point) {
    for (LWPageView* page : view_->pageViews()) {
      const QPoint local = page->mapFrom(view_, point);
      if (!page->rect().contains(local)) continue;
      const QImage image = page->grab().toImage();
      int ink = 0;
      for (int y = local.y() - 6; y <= local.y() + 6; ++y)
        for (int x = local.x(); x < local.x() + 60; ++x)
          if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 110) ++ink;
      return ink;
    }
    return -1;
  }
  // Whether the text of a cell of a table row is bold at its start.
  static bool cellIsBold(const LWTable& table, size_t cell) {
    const pf::AttributedString* contents = table.cells()[cell]->contents();
    LWCharacterFont* font = contents && contents->length() ? resolveMainFont(*contents->attributesAtIndex(0)) : nullptr;
    return font && (font->fontTraits() & 2);
  }
  static int32_t cellAlignment(const LWTable& table, size_t cell) {
    const pf::AttributedString* contents = table.cells()[cell]->contents();
    auto* alignment = contents && contents->length()
                          ? dynamic_cast<LWParagraphAlignment*>(contents->attributesAtIndex(0)->objectForKey(kPOK_Alignment))
                          : nullptr;
    return alignment ? alignment->value() : -1;
  }

 private slots:
  void init() {
    delegate_.palette = new LWTablePalette(nullptr);
    LWEditGlobalDelegateManager::setDelegate(&delegate_);
    delegate_.palette->setActionBracket([this](const std::function<void()>& change) {
      document_->performTablePaletteChange(change);
    });
    document_ = pf::make<LWTavrenDocument>();
    LWString* string = document_->textModel()->textWrapper();
    string->insertAttributedCharacters(
        *pf::make<pf::AttributedString>(pf::String(u"Before the table.\rAfter the table.\r"),
                                        string->skankyGetMutableAttributedString()->attributesAtIndex(0)),
        0, true, false);
    document_->lwUndoManager()->reset();
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    window_->resize(900, 1000);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    QTRY_VERIFY(!view_->pageViews().empty());
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(18), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    table_ = document_->insertTable(3, 3, false);
    QCOMPARE(table_, 18u);
    endOfEvent();
  }
  void cleanup() {
    LWSetHyperlinkOpener({});
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
    delete delegate_.palette;
    delegate_.palette = nullptr;
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }

  // The border picture shows the lines the selection has: one cell its four edges and, unchosen, the diagonals; a
  // block of cells its inner lines too. A click flips the lines it meets (both, where two cross); with Alt the lines
  // it meets become the only chosen ones; hidden lines are never met.
  void theBorderPictureShowsAndChoosesTheSelectionsLines() {
    LWTableEdgeSelector selector;
    selector.resize(72, 72);
    struct Case {
      bool horizontal, vertical;
      int shown, chosen;
    };
    const Case cases[] = {
        {false, false, kOuter | kDiagonals, kOuter},
        {true, false, kOuter | bit(Edge::kHorizontal), kOuter | bit(Edge::kHorizontal)},
        {false, true, kOuter | bit(Edge::kVertical), kOuter | bit(Edge::kVertical)},
        {true, true, kOuter | bit(Edge::kHorizontal) | bit(Edge::kVertical),
         kOuter | bit(Edge::kHorizontal) | bit(Edge::kVertical)},
    };
    for (const Case& c : cases) {
      selector.hideAll();
      QCOMPARE(masks(selector), std::make_pair(0, 0));
      QVERIFY(!selector.hasSelectedBorders());
      selector.setVisbleHorizontal(c.horizontal, c.vertical);
      QCOMPARE(masks(selector), std::make_pair(c.shown, c.chosen));
    }
    // Inner lines crossing at the middle: a click there flips both, and again gives them back.
    const QPointF middle(36, 36);
    QVERIFY(selector.clickAt(middle, false));
    QCOMPARE(masks(selector).second, kOuter);
    const LWBorderSet outer = selector.selectedBorders();
    QVERIFY(outer.top && outer.bottom && outer.left && outer.right && !outer.horizontal && !outer.vertical);
    QVERIFY(selector.clickAt(middle, false));
    QCOMPARE(masks(selector).second, kOuter | bit(Edge::kHorizontal) | bit(Edge::kVertical));
    // Alt on the top edge: that line alone; Alt off every line changes nothing.
    QVERIFY(selector.clickAt(QPointF(20, 6), true));
    QCOMPARE(masks(selector).second, bit(Edge::kTop));
    QVERIFY(!selector.clickAt(QPointF(20, 20), true));
    // The diagonals are hidden while inner lines show: a click on one's place meets nothing.
    QVERIFY(!selector.clickAt(QPointF(20, 52), false));
    // One cell: a click on a diagonal chooses it.
    selector.setVisbleHorizontal(false, false);
    QVERIFY(selector.clickAt(QPointF(20, 52), false));
    QCOMPARE(masks(selector).second, kOuter | bit(Edge::kDiagonalLTR));
    QVERIFY(selector.selectedBorders().diagonalLTR && !selector.selectedBorders().diagonalRTL);
  }

  // A column line dragged keeps both neighbours at least 4 points wide and its span shared between them; the far
  // edge grows the table no wider than its container; a row is at least 2 points high; the leading space is never
  // negative nor pushes the table past the container. Right to left, the table keeps its right edge.
  void theGridTrackersKeepTheTableWithinItsBounds() {
    auto grid = [](bool rtl) { return pf::make<LWTableGrid>(std::vector<float>{100, 100, 100}, std::vector<float>{20, 20}, 0, rtl); };
    const pf::Point origin{50, 100};
    struct Case {
      bool rtl;
      int32_t index;
      float dx;
      std::vector<float> columns;
    };
    const Case cases[] = {
        {false, 1, 30, {130, 70, 100}},  {false, 1, 500, {196, 4, 100}}, {false, 1, -500, {4, 196, 100}},
        {false, 3, 500, {100, 100, 200}}, {false, 3, -500, {100, 100, 4}}, {true, 1, -30, {130, 70, 100}},
        {true, 1, 30, {70, 130, 100}},
    };
    for (const Case& c : cases) {
      pf::Ref<LWTableGrid> g = grid(c.rtl);
      LWTableGridTracker tracker(g, origin, false, c.index, 400, pf::Point{0, 110});
      // The line's place: the grid's own x of the line, in view points.
      tracker.drag(pf::Point{c.dx, 110});
      QCOMPARE(tracker.grid().columns(), c.columns);
      if (c.rtl) QCOMPARE(tracker.gridOrigin().x + tracker.grid().pixelSize().width, origin.x + 300);
    }
    LWTableGridTracker rowTracker(grid(false), origin, true, 1, 400, pf::Point{60, 120});
    rowTracker.drag(pf::Point{60, 135});
    QCOMPARE(rowTracker.result(), 35.0f);
    rowTracker.drag(pf::Point{60, -500});
    QCOMPARE(rowTracker.result(), 2.0f);

    LWTableLeadingSpaceTracker leading(grid(false), origin, 400, pf::Point{50, 110});
    leading.drag(pf::Point{70, 110});
    QCOMPARE(leading.grid().leadingSpace(), 20.0f);
    leading.drag(pf::Point{-100, 110});
    QCOMPARE(leading.grid().leadingSpace(), 0.0f);
    leading.drag(pf::Point{1000, 110});
    QCOMPARE(leading.grid().leadingSpace(), 100.0f);
    LWTableLeadingSpaceTracker rtlLeading(grid(true), origin, 400, pf::Point{350, 110});
    rtlLeading.drag(pf::Point{330, 110});
    QCOMPARE(rtlLeading.grid().leadingSpace(), 20.0f);
    QCOMPARE(rtlLeading.gridOrigin().x + rtlLeading.grid().pixelSize().width, origin.x + 300);
  }

  // The palette serves the cell editor while a cell is edited and the table editor while a range is: its border
  // picture, its buttons and its popups follow the selection; its changes are one undo step; when the caret leaves
  // the table everything greys, and while a modal panel is up only delete and make-equal follow the editor.
  void thePaletteFollowsTheEditorItServes() {
    LWTablePalette& palette = *delegate_.palette;
    QTRY_COMPARE(palette.frontClient(), static_cast<LWTableUIClient*>(multipart().tableCellEditor()));
    QCOMPARE(masks(*palette.edgeSelector()), std::make_pair(kOuter | kDiagonals, kOuter));
    QVERIFY(palette.edgeSelector()->isEnabled());
    QVERIFY(!palette.button("merge")->isEnabled());
    QVERIFY(palette.button("addRow")->isEnabled());

    // Select the row from the palette: the table editor takes over with the row's three cells.
    QTest::mouseClick(palette.button("selectRow"), Qt::LeftButton);
    endOfEvent();
    QVERIFY(multipart().isEditingTableRange());
    QCOMPARE(palette.frontClient(), static_cast<LWTableUIClient*>(multipart().tableEditor()));
    QCOMPARE(selectedCellCount(), size_t(3));
    QCOMPARE(masks(*palette.edgeSelector()), std::make_pair(kOuter | bit(Edge::kVertical), kOuter | bit(Edge::kVertical)));
    QVERIFY(palette.button("merge")->isEnabled());

    // A border type for every chosen line of the three cells; "none" greys thickness and colour.
    const int none = palette.borderTypePopup()->findData(0);
    int drawn = -1;
    for (int i = 0; i < palette.borderTypePopup()->count(); ++i)
      if (palette.borderTypePopup()->itemData(i).toInt() != 0) drawn = i;
    QVERIFY(none >= 0 && drawn >= 0);
    palette.borderTypePopup()->activated(drawn);
    endOfEvent();
    QCOMPARE(row(0)->cells()[1]->line(LWTableCell::kTop)->type(), palette.borderTypePopup()->itemData(drawn).toInt());
    QVERIFY(palette.borderThicknessPopup()->isEnabled());
    palette.borderThicknessPopup()->activated(palette.borderThicknessPopup()->findData(3.0));
    endOfEvent();
    QCOMPARE(row(0)->cells()[2]->line(LWTableCell::kTrailing)->width(), 3.0f);
    QCOMPARE(row(0)->cells()[0]->line(LWTableCell::kBottom)->width(), 3.0f);
    palette.borderTypePopup()->activated(none);
    endOfEvent();
    QVERIFY(!palette.borderThicknessPopup()->isEnabled());
    QVERIFY(!palette.borderColorWell()->isEnabled());
    document_->undo();
    endOfEvent();
    QCOMPARE(row(0)->cells()[1]->line(LWTableCell::kTop)->type(), palette.borderTypePopup()->itemData(drawn).toInt());
    QVERIFY(palette.borderThicknessPopup()->isEnabled());

    // A modal panel: only delete and make-equal follow the editor.
    palette.setPaletteEnabled(false);
    QVERIFY(!palette.edgeSelector()->isEnabled());
    QVERIFY(!palette.button("merge")->isEnabled());
    QVERIFY(!palette.button("selectAll")->isEnabled());
    QCOMPARE(palette.button("delete")->isEnabled(), multipart().tableEditor()->canDeleteCells());
    QCOMPARE(palette.button("equalize")->isEnabled(), multipart().tableEditor()->canEqualizeCells());
    QVERIFY(palette.button("equalize")->isEnabled());
    palette.setPaletteEnabled(true);

    // Merge from the palette, undone in one step.
    QTest::mouseClick(palette.button("merge"), Qt::LeftButton);
    endOfEvent();
    QCOMPARE(row(0)->cells().size(), size_t(1));
    document_->undo();
    endOfEvent();
    QCOMPARE(row(0)->cells().size(), size_t(3));

    // A click in the main text: the table editor resigns and the palette greys.
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(2), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    endOfEvent();
    QCOMPARE(palette.frontClient(), nullptr);
    QVERIFY(!palette.edgeSelector()->isEnabled());
    QCOMPARE(masks(*palette.edgeSelector()), std::make_pair(0, 0));
    for (const char* name : {"selectRow", "merge", "delete", "addRow", "equalize"})
      QVERIFY2(!palette.button(name)->isEnabled(), name);
  }

  // Two cells of a row selected: the character palette makes both bold and the paragraph palette centres both, each
  // one undo step; the third cell keeps its look; the page draws the bolder words; the document saves and reopens
  // with them. Back in the main text the palettes serve its editors again.
  void thePalettesActOnEverySelectedCell() {
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInCell(0, 0));
    endOfEvent();
    QTest::keyClicks(view_, "alpha");
    QTest::keyClick(view_, Qt::Key_Tab);
    QTest::keyClicks(view_, "beta");
    QTest::keyClick(view_, Qt::Key_Tab);
    QTest::keyClicks(view_, "gamma");
    endOfEvent();
    QCOMPARE(row(0)->cells()[2]->contents()->length(), 6u);
    const QPoint first = pointInCell(0, 0), second = pointInCell(0, 1), third = pointInCell(0, 2);
    QVERIFY(!first.isNull() && !second.isNull() && !third.isNull());

    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, first);
    moveWithButton(first + QPoint(4, 0));
    moveWithButton(second);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, second);
    endOfEvent();
    QVERIFY(multipart().isEditingTableRange());
    QCOMPARE(selectedCellCount(), size_t(2));
    // The palettes' surfaces made and read anew, as the palette system does when it shows them.
    LWCharacterPalette& characters = LWCharacterPalette::sharedPalette();
    LWParagraphPalette& paragraphs = LWParagraphPalette::sharedPalette();
    characters.palette_surface();
    paragraphs.palette_surface();
    characters.adjust();
    paragraphs.adjustForClient(paragraphs.frontClient());
    QVERIFY(characters.main_face && paragraphs.palette_surface());
    LWAttributesEditor* tableCharacters = multipart().tableEditor()->attributesEditorForKey(LWCharacterAttributesEditorKey);
    LWAttributesEditor* tableParagraphs = multipart().tableEditor()->attributesEditorForKey(LWParagraphAttributesEditorKey);
    QVERIFY(tableCharacters && tableParagraphs);
    QCOMPARE(characters.frontClient(),
             static_cast<LWCharacterAttributesUIClient*>(static_cast<LWTableCharacterEditor*>(tableCharacters)));
    QCOMPARE(paragraphs.frontClient(),
             static_cast<LWParagraphAttributesUIClient*>(static_cast<LWTableParagraphEditor*>(tableParagraphs)));

    // Bold from the palette: both selected cells, one write-back, one undo step.
    const int plainInk = inkRightOf(second);
    QVERIFY(plainInk > 0);
    characters.toggleBold();
    endOfEvent();
    QVERIFY(cellIsBold(*row(0), 0));
    QVERIFY(cellIsBold(*row(0), 1));
    QVERIFY(!cellIsBold(*row(0), 2));
    QTRY_VERIFY(inkRightOf(second) > plainInk + 10);
    // The palette shows the range's look now.
    QCOMPARE(characters.main_face->currentText(), QString("Bold"));
    document_->undo();
    endOfEvent();
    QVERIFY(!cellIsBold(*row(0), 0));
    QVERIFY(!cellIsBold(*row(0), 1));
    document_->redo();
    endOfEvent();
    QVERIFY(cellIsBold(*row(0), 0) && cellIsBold(*row(0), 1));

    // The window's paragraph buttons serve the range too.
    auto* toolbarCenter = window_->findChild<QToolButton*>("doc_toolbar_align_center");
    QVERIFY(toolbarCenter);
    QTRY_VERIFY(toolbarCenter->isEnabled());

    // Centred from the paragraph palette.
    auto* center = paragraphs.palette_surface()->findChild<QToolButton*>("align_center");
    QVERIFY(center);
    QTRY_VERIFY(center->isEnabled());
    center->click();
    endOfEvent();
    QCOMPARE(cellAlignment(*row(0), 0), 1);
    QCOMPARE(cellAlignment(*row(0), 1), 1);
    QVERIFY(cellAlignment(*row(0), 2) != 1);
    document_->undo();
    endOfEvent();
    QVERIFY(cellAlignment(*row(0), 0) != 1);
    QVERIFY(cellIsBold(*row(0), 0));
    document_->redo();
    endOfEvent();

    // Saved and opened again.
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "cells.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocumentAs(file, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
    QVERIFY(reopened);
    auto* saved = pf::cast<LWTable>(reopened->textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey, table_));
    QVERIFY(saved);
    QVERIFY(cellIsBold(*saved, 0) && cellIsBold(*saved, 1) && !cellIsBold(*saved, 2));
    QVERIFY(cellAlignment(*saved, 0) == 1 && cellAlignment(*saved, 1) == 1 && cellAlignment(*saved, 2) != 1);

    // The main text takes the palettes back.
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(2), 0),
                                               *LWDocumentPart::mainColumnPart(), 0));
    endOfEvent();
    QVERIFY(characters.frontClient() !=
            static_cast<LWCharacterAttributesUIClient*>(static_cast<LWTableCharacterEditor*>(tableCharacters)));
    QVERIFY(paragraphs.frontClient() !=
            static_cast<LWParagraphAttributesUIClient*>(static_cast<LWTableParagraphEditor*>(tableParagraphs)));
  }

  // A press in a cell selects text there while the pointer stays in it; into another cell of the table the
  // selection becomes the block of cells between them, veiled on the page; back in the pressed cell it is text
  // again. After the release the range stays, the Table menu acts on it, and a click gives the cell its caret.
  void aDragAcrossCellsSelectsABlockOfCellsAndVeilsIt() {
    const QPoint first = pointInCell(0, 0), last = pointInCell(1, 1);
    QVERIFY(!first.isNull() && !last.isNull());
    const QPoint inLast = last + QPoint(20, 0);
    const int plain = greyAt(inLast);
    QVERIFY(plain > 200);
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, first);
    moveWithButton(first + QPoint(4, 0));
    QCOMPARE(document_->currentEventResponderEditor(), static_cast<LWTextEditor*>(multipart().tableCellEditor()));
    moveWithButton(last);
    QVERIFY(multipart().isEditingTableRange());
    QCOMPARE(selectedCellCount(), size_t(4));
    QTRY_VERIFY(greyAt(inLast) < plain - 30);
    moveWithButton(first + QPoint(2, 0));
    QVERIFY(!multipart().isEditingTableRange());
    QCOMPARE(document_->currentEventResponderEditor(), static_cast<LWTextEditor*>(multipart().tableCellEditor()));
    QTRY_COMPARE(greyAt(inLast), plain);
    moveWithButton(last);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, last);
    endOfEvent();
    QVERIFY(multipart().isEditingTableRange());
    QCOMPARE(selectedCellCount(), size_t(4));
    QTRY_VERIFY(greyAt(inLast) < plain - 30);

    QVERIFY(document_->validateDocumentCommand("tavrenMergeCells:"));
    QVERIFY(document_->performDocumentCommand("tavrenMergeCells:"));
    endOfEvent();
    // One cell over both rows, which now make one band: its own and the third column's two.
    QCOMPARE(row(0)->grid()->rows().size(), size_t(2));
    QCOMPARE(row(0)->cells().size(), size_t(3));
    QCOMPARE(row(0)->cells()[0]->gridRect().size.width, 2);
    QCOMPARE(row(0)->cells()[0]->gridRect().size.height, 2);
    document_->undo();
    endOfEvent();
    QCOMPARE(row(0)->grid()->rows().size(), size_t(1));
    QCOMPARE(row(0)->cells()[0]->gridRect().size.width, 1);

    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInCell(2, 2));
    endOfEvent();
    QVERIFY(!multipart().isEditingTableRange());
    QVERIFY(multipart().currentTableCell());
    QCOMPARE(multipart().currentTableCell()->cellLocation().tableOffset, table_ + 2);
    QTRY_COMPARE(greyAt(inLast), plain);
  }

  // A column line pressed and dragged draws the grid's guides and changes nothing until the release; then both
  // neighbouring columns change together in every row, one undo step. A row's bottom line sets that row's height.
  void draggingATableLineWritesTheTableOnceAtTheRelease() {
    // The window's ruler marks the dragged line as it moves (shown before the line is found: it moves the view).
    window_->setNormalWindowViewOptions(window_->normalWindowViewOptions() | LWDocumentWindow::kShowRuler);
    LWMarginRulerView* ruler = LWTavrenDocumentWindowController::controllerOfWindow(window_)->marginRuler();
    QTRY_VERIFY(ruler->isVisible());
    endOfEvent();
    const std::vector<float> model = row(0)->grid()->columns(), before = renderedColumns();
    QCOMPARE(before.size(), size_t(3));
    const QPoint line = tableLineBetween(pointInCell(1, 0), pointInCell(1, 1), LWTableHitTestResult::VerticalBorder);
    QVERIFY(!line.isNull());
    const double s = view_->zoomScale();
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, line);
    QVERIFY(guides() && guides()->isVisible());
    auto rulerX = [&](QPoint at) { return ruler->mapFromGlobal(view_->mapToGlobal(at)).x(); };
    // (the line itself: the press found it from a few pixels away)
    QVERIFY(ruler->externalTrackingX() && std::abs(*ruler->externalTrackingX() - rulerX(line)) <= 4);
    for (int dx = 5; dx <= 40; dx += 5) moveWithButton(line + QPoint(int(dx * s), 0));
    QCOMPARE(row(0)->grid()->columns(), model);
    QVERIFY(ruler->externalTrackingX() &&
            std::abs(*ruler->externalTrackingX() - rulerX(line + QPoint(int(40 * s), 0))) <= 4);
    // On the screen (the window's own pixels, painted frame by frame) the dragged line's guide is where the pointer
    // is, and no longer where the press was.
    auto guideNear = [&](const QImage& shot, QPoint at) {
      const QPoint p = view_->mapTo(view_->window(), at);
      for (int dx = -3; dx <= 3; ++dx) {
        const QColor c = shot.pixelColor(p + QPoint(dx, 0));
        if (c.blue() > 200 && c.red() < 170 && c.green() < 170) return true;
      }
      return false;
    };
    auto screen = [&] { return view_->screen()->grabWindow(view_->window()->winId()).toImage(); };
    QTRY_VERIFY(guideNear(screen(), line + QPoint(int(40 * s), 0)));
    QVERIFY(!guideNear(screen(), line));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, line + QPoint(int(40 * s), 0));
    endOfEvent();
    QVERIFY(!guides() || !guides()->isVisible());
    QVERIFY(!ruler->externalTrackingX());
    const std::vector<float> after = row(0)->grid()->columns();
    QCOMPARE(after.size(), size_t(3));
    // The widths as the page showed them, the two beside the line changed by the drag.
    QVERIFY2(std::abs(after[0] - before[0] - 40) < 2, qPrintable(QString("%1 -> %2").arg(before[0]).arg(after[0])));
    QCOMPARE(after[0] + after[1], before[0] + before[1]);
    QCOMPARE(after[2], before[2]);
    QCOMPARE(row(2)->grid()->columns(), after);
    QCOMPARE(renderedColumns(), after);
    document_->undo();
    endOfEvent();
    QCOMPARE(row(0)->grid()->columns(), model);

    const float height = renderedRowHeight(0), nextHeight = row(1)->grid()->rows()[0];
    QVERIFY(height > 4);
    const QPoint rowLine =
        tableLineBetween(pointInCell(0, 1), pointInCell(1, 1), LWTableHitTestResult::HorizontalBorder);
    QVERIFY(!rowLine.isNull());
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, rowLine);
    moveWithButton(rowLine + QPoint(0, int(10 * s)));
    moveWithButton(rowLine + QPoint(0, int(20 * s)));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, rowLine + QPoint(0, int(20 * s)));
    endOfEvent();
    QVERIFY2(std::abs(row(0)->grid()->rows()[0] - height - 20) < 2, qPrintable(QString::number(row(0)->grid()->rows()[0])));
    QVERIFY(std::abs(renderedRowHeight(0) - height - 20) < 2);
    QCOMPARE(row(1)->grid()->rows()[0], nextHeight);
    document_->undo();
    endOfEvent();
    QCOMPARE(renderedRowHeight(0), height);

    // A press on a line and a release without moving is a click into the cell.
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, line);
    endOfEvent();
    QCOMPARE(row(0)->grid()->columns(), model);
    QVERIFY(multipart().currentTableCell());
  }

  // A hyperlink in a cell as a person meets it: the first click selects it whole (to be opened), the second enters
  // its text with all of it selected and drawn in the cell, keys typed replace it (one undo step brings it back),
  // and the cell's right-click menu offers Edit Hyperlink… and performs Remove Hyperlink.
  void aHyperlinkInACellIsEnteredTypedIntoAndRemovedThroughTheWindow() {
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInCell(0, 0));
    endOfEvent();
    QTest::keyClicks(view_, "Go www.example.org");
    endOfEvent();
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(table_, 0, 3), 15),
                                               *LWDocumentPart::mainColumnPart(), 0));
    QVERIFY(document_->insertHyperlink(*document_->proposedHyperlinkForSelection()));
    endOfEvent();
    auto link = [this]() -> LWHyperlink* {
      const pf::AttributedString& cell = *row(0)->cells()[0]->contents();
      for (uint32_t i = 0; i < cell.length(); i++)
        if (auto* found = dynamic_cast<LWHyperlink*>(cell.borrowedAttributeAtIndex(kHyperlinkKey, i))) return found;
      return nullptr;
    };
    auto shown = [&]() { return link() ? QString::fromStdString(link()->displayText()->string().utf8()) : QString(); };
    QCOMPARE(shown(), QString("www.example.org"));
    QStringList opened;
    LWSetHyperlinkOpener([&](const QString&, const QStringList& arguments) {
      opened << arguments;
      return true;
    });
    const QPoint onLink = pointInCell(0, 0, 8);
    QVERIFY(!onLink.isNull());
    const int later = QApplication::doubleClickInterval() + 20;
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, onLink, later);
    QVERIFY(view_->hyperlinkFollowPending());
    QVERIFY(document_->selectedHyperlink());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, onLink, later);
    QVERIFY(!view_->hyperlinkFollowPending());
    QCOMPARE(multipart().currentEditorKind(), LWMultipartEditor::SubEditor::kHyperlink);
    LWRenderDocumentPart::Kind kind{};
    int32_t page = 0;
    const LWNote* note = nullptr;
    LWTableCellLocation cell{};
    pf::Range drawn{};
    bool leading = false;
    QVERIFY(LWTavrenDocumentWindowController::controllerOfWindow(window_)->tableCellSelection(kind, page, note, cell,
                                                                                             drawn, leading));
    QCOMPARE(cell.tableOffset, table_);
    QCOMPARE(drawn, (pf::Range{3, 15}));
    QTest::keyClicks(view_, "our site");
    endOfEvent();
    QCOMPARE(shown(), QString("our site"));
    document_->undo();
    endOfEvent();
    QCOMPARE(shown(), QString("www.example.org"));
    QVERIFY(opened.isEmpty());

    std::unique_ptr<QMenu> menu(view_->menuForPoint(
        pf::Point{float(onLink.x() / view_->zoomScale()), float(onLink.y() / view_->zoomScale())}));
    QVERIFY(menu);
    QAction* edit = nullptr;
    QAction* remove = nullptr;
    for (QAction* item : menu->actions()) {
      if (item->text() == QString::fromUtf8("Edit Hyperlink\u2026") || item->text() == "Edit Hyperlink...") edit = item;
      if (item->text() == "Remove Hyperlink") remove = item;
    }
    QVERIFY(edit && edit->isEnabled());
    QVERIFY(remove && remove->isEnabled());
    remove->trigger();
    endOfEvent();
    QVERIFY(!link());
    QVERIFY(QString::fromStdString(row(0)->cells()[0]->contents()->string().utf8()).startsWith("Go www.example.org"));
  }
};

QTEST_MAIN(TableEditingTests)
#include "TableEditingTests.moc"

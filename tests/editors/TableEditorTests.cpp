// The table editor of a range of cells and the cell editor's table commands, in a document: ranges from clicks,
// drags, Shift and the palette's selections; every command one write-back, one undo step, and the same after the
// text is saved and read again; attributes across cells; the clipboard; sorting; movement; right-to-left tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editing/LWAttributedStringBoundaries.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editors/tables/LWTableStringAdapter.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "features/sorting/LWSortingOptions.h"
#include "model/storage/LWTavrenXMLAttributedStringWrapper.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWFloat.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Pasteboard.h"
#include "editors/tables/LWTableCellArrayArchive.h"
#include "model/text/LWDeepEquality.h"
#include "MultipartTestDocument.h"
#include "TableTestSupport.h"

namespace {

using editors_test::TestDocument;
using table_test::picture;
using SubEditor = LWMultipartEditor::SubEditor;

struct ChangeCounter : LWStringClient {
  int changes = 0;
  void lwStringClientStringChanged(LWString*, const LWDemageRecord&) override { ++changes; }
};

// The table palette: counts what its clients tell it.
struct Palette : LWTableUI, pf::Object {
  LWTableUIClient* front = nullptr;
  int adjusts = 0;
  void registerFrontClient(LWTableUIClient* client) override { front = client; }
  void resignFrontClient(LWTableUIClient* client) override {
    if (front == client) front = nullptr;
  }
  void adjustForClient(LWTableUIClient* client) override {
    if (client == front) ++adjusts;
  }
};
struct PaletteDelegate : LWEditGlobalDelegate {
  Palette palette;
  PaletteDelegate() { LWEditGlobalDelegateManager::setDelegate(this); }
  ~PaletteDelegate() override { LWEditGlobalDelegateManager::setDelegate(nullptr); }
  std::filesystem::path learnedWordListFilePath() override { return "/nonexistent/learned"; }
  pf::Object* attributesUI(UI kind) override { return kind == UI::table ? &palette : nullptr; }
};

// A document "Body text\r" with a table of rows x columns at 10, its cells "a", "b", ... row by row.
struct TableDocument {
  static constexpr uint32_t kTable = 10;
  TestDocument d;
  ChangeCounter writes;

  TableDocument(int32_t rows, int32_t columns, bool rtl = false) {
    // Every character in a character style too, as a document's text is (its rich-text form needs one).
    pf::MutableAttributedString* body = d.model->textWrapper()->skankyGetMutableAttributedString();
    pf::Ref<LWCharacterStyle> character = LWCharacterStyle::styleWithCharacterStyleName("Body");
    body->addAttribute(kCharacterStyleKey, character, pf::Range{0, body->length()});
    auto* paragraph = dynamic_cast<LWParagraphStyle*>(body->borrowedAttributeAtIndex(kParagraphStyleKey, 0));
    // New text (a pasted string) takes the style set's default styles.
    LWStyleSet& set = *d.model->styleSet();
    set.addStyle(character.get());
    set.setDefaultStyle(LWStyleKind::character, character.get());
    set.addStyle(paragraph);
    set.setDefaultStyle(LWStyleKind::paragraph, paragraph);
    body->addAttribute(kPageStyleKey, LWPageStyle::styleWithPageStyleName("Plain", paragraph, character.get()),
                       pf::Range{0, body->length()});
    body->addAttribute(kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0)),
                       pf::Range{0, body->length()});
    // No header or footer texts (they carry no styles of their own here).
    body->removeAttribute(kFirstPageHeaderTextOverride, pf::Range{0, body->length()});
    body->removeAttribute(kOddFooterTextOverride, pf::Range{0, body->length()});
    std::vector<std::vector<pf::Ref<pf::AttributedString>>> texts{size_t(rows)};
    char16_t letter = u'a';
    for (auto& row : texts)
      for (int32_t c = 0; c < columns; ++c)
        row.push_back(pf::make<pf::AttributedString>(pf::String(std::u16string{letter++, u'\u0003'}), body->attributesAtIndex(0)));
    d.editor->mainFlowEditor()->setSelectedRange(pf::Range{kTable, 0});
    EXPECT_EQ(d.editor->mainFlowEditor()->insertTableAtSelection(rows, columns, rtl, &texts), kTable);
    d.closeGroups();
    d.model->textWrapper()->registerClient(&writes);
  }
  ~TableDocument() { d.model->textWrapper()->unregisterClient(&writes); }

  LWMultipartEditor& e() { return *d.editor; }
  LWTableEditorImp& te() { return *d.editor->tableEditor(); }
  // The absolute spec of the cell at a grid point of a table of one piece per row.
  pf::Ref<LWCellSpec> at(int32_t x, int32_t y) const {
    return LWCellSpec::cellSpecWithTableOffset(kTable + uint32_t(y), LWGridRectMake(x, 0, 1, 1));
  }
  // The table editor with the range from one cell to another.
  LWTableEditorImp& select(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    EXPECT_TRUE(e().switchToTableWithACellAtOffset(kTable, LWDocumentPart::mainColumnPart()));
    te().userClickedCell(*at(x0, y0));
    te().userDraggedToCell(*at(x1, y1));
    d.closeGroups();
    writes.changes = 0;
    return te();
  }
  std::string table() {
    auto adapter = pf::make<LWTableStringAdapter>(pf::Ref<LWString>(d.model->textWrapper()), kTable, nullptr);
    return adapter->tableRange().length ? picture(*adapter->tableRepresentation()) : std::string("none");
  }
  pf::Range tableRange() const { return LWAttributedStringBoundaries::getTableRangeAtOffset(*d.model->text(), kTable); }
  // The selected cells' pictures: "x,y" of each cell's origin in the table, joined by spaces.
  std::string selected() {
    std::string out;
    LWEditableTable* t = te().tableRepresentation(false);
    for (LWTableCell* c : t ? t->getSelectionCellsForStart(te().anchore(), te().end()) : std::vector<LWTableCell*>{}) {
      if (!out.empty()) out += " ";
      const LWGridRect r = c->gridRect();
      out += std::to_string(r.origin.x) + "," + std::to_string(r.origin.y);
    }
    return out;
  }
};

// The main text written in the document's rich-text form and read back.
pf::Ref<pf::AttributedString> savedAndReopened(TestDocument& d) {
  pf::Ref<pf::Data> data = LWTavrenXMLAttributedStringWrapper::dataWithString(*d.model->text(), true, true);
  return LWTavrenXMLAttributedStringWrapper::stringWithData(*data, d.model->styleEnvironment());
}

// The same tables at the same places: pieces, grids, identifications, and every cell's place, text and look (the
// colours as drawn or not, the lines by type and width).
bool sameTables(const pf::AttributedString& a, const pf::AttributedString& b) {
  for (uint32_t i = 0; i < a.length() && i < b.length(); ++i) {
    auto* p = pf::cast<LWTable>(a.borrowedAttributeAtIndex(kInlineTableKey, i));
    auto* q = pf::cast<LWTable>(b.borrowedAttributeAtIndex(kInlineTableKey, i));
    if (!p != !q) return false;
    if (!p) continue;
    if (p->identification() != q->identification() || !p->grid()->isEqualToTableGrid(q->grid()) ||
        p->cells().size() != q->cells().size())
      return false;
    for (size_t c = 0; c < p->cells().size(); ++c) {
      const LWTableCell &x = *p->cells()[c], &y = *q->cells()[c];
      if (!LWGridRectsEqual(x.gridRect(), y.gridRect()) || x.contents()->string() != y.contents()->string() ||
          x.cellPadding() != y.cellPadding() || x.verticalAlignment() != y.verticalAlignment() ||
          (x.backgroundColor() && x.backgroundColor()->isDrawn()) != (y.backgroundColor() && y.backgroundColor()->isDrawn()))
        return false;
      for (int l = 0; l < LWTableCell::kLineCount; ++l)
        if (x.line(LWTableCell::Line(l))->type() != y.line(LWTableCell::Line(l))->type() ||
            x.line(LWTableCell::Line(l))->width() != y.line(LWTableCell::Line(l))->width())
          return false;
    }
  }
  return true;
}

// ---- The range ----------------------------------------------------------------------------------------------------

TEST(TableEditor, RangesFromClicksDragsAndTheCellEditor) {
  PaletteDelegate delegate;
  TableDocument t(5, 4);
  LWTableEditorImp& te = t.select(1, 2, 1, 2);
  EXPECT_EQ(t.e().currentEditorKind(), SubEditor::kTable);
  EXPECT_EQ(t.e().currentEventResponderEditor(), nullptr);
  // One clicked cell: anchor and end are one spec; no inner lines.
  EXPECT_EQ(te.anchore(), te.end());
  bool v = true, h = true;
  te.hasEdgesVertical(&v, &h);
  EXPECT_FALSE(v || h);
  // From that cell to the table's far corner: columns 1 to 3 of rows 2 to 4.
  te.selectAllCellsStaringFrom(*t.at(1, 2));
  EXPECT_EQ(t.selected(), "1,2 2,2 3,2 1,3 2,3 3,3 1,4 2,4 3,4");
  EXPECT_EQ(te.selectionAsAbsoluteSpecs().size(), 9u);
  // Dragged from bottom right to top left: the same cells, the anchor where the drag began.
  te.userClickedCell(*t.at(2, 1));
  te.userDraggedToCell(*t.at(0, 0));
  EXPECT_EQ(t.selected(), "0,0 1,0 2,0 0,1 1,1 2,1");
  EXPECT_EQ(te.anchore()->tableOffset(), 1u);
  // Dragging back onto the end cell tells the palette nothing new.
  delegate.palette.front = &te;
  const int adjusts = delegate.palette.adjusts;
  te.userDraggedToCell(*t.at(0, 0));
  EXPECT_EQ(delegate.palette.adjusts, adjusts);
  // Inside a trigger bracket the palette hears of several changes once, when it closes.
  te.disableEditorTriggers();
  te.userDraggedToCell(*t.at(1, 1));
  te.userDraggedToCell(*t.at(2, 2));
  EXPECT_EQ(delegate.palette.adjusts, adjusts);
  te.enableEditorTriggers();
  EXPECT_EQ(delegate.palette.adjusts, adjusts + 1);

  // The snapshot names the range; without one it is empty, and restoring it leaves none.
  pf::Ref<pf::Dictionary> snapshot = te.snapshotDictionary();
  EXPECT_EQ(snapshot->count(), 2u);
  te.setSnapshotDictionary(pf::Dictionary());
  EXPECT_FALSE(te.hasRange());
  te.setSnapshotDictionary(*snapshot);
  EXPECT_EQ(t.selected(), "2,1 2,2");
  // The palette's front client: the table editor while it has the focus; it resigns when it stops.
  te.setIsFocused(true);
  EXPECT_EQ(delegate.palette.front, &te);
  t.e().switchToDocumentPart(LWDocumentPart::mainColumnPart());
  EXPECT_EQ(delegate.palette.front, nullptr);
  // A text editor outside the cells tells the palette at its registration that it has no client; the cell
  // editor's registration leaves the palette's client alone.
  delegate.palette.front = &te;
  t.e().noteEditor()->triggerPaletteRegistration();
  EXPECT_EQ(delegate.palette.front, nullptr);
  delegate.palette.front = &te;
  t.e().tableCellEditor()->triggerPaletteRegistration();
  EXPECT_EQ(delegate.palette.front, &te);
  delegate.palette.front = nullptr;
}

TEST(TableEditor, ShiftArrowsOutOfACellMakeARangeAndBackIntoTheCell) {
  TableDocument t(2, 2);
  LWMultipartEditor& e = t.e();
  ASSERT_TRUE(e.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(t.kTable, 0, 0), 1),
                                        LWDocumentPart::mainColumnPart(), 0));
  // Shift and the end of the line: the selection grows out of the cell into two cells.
  e.tableCellEditor()->moveToEndOfLineAndModifySelection();
  ASSERT_EQ(e.currentEditorKind(), SubEditor::kTable);
  EXPECT_EQ(t.selected(), "0,0 1,0");
  // Back again: text editing resumes in the first cell with the text selection it had.
  t.te().moveBackwardAndModifySelection();
  ASSERT_EQ(e.currentEditorKind(), SubEditor::kTableCell);
  EXPECT_TRUE(LWTableCellLocationsEqual(e.currentTableCell()->cellLocation(), LWTableCellLocationMake(t.kTable, 0)));
  EXPECT_EQ(e.tableCellEditor()->selectedRange(), (pf::Range{0, 1}));
  // The palette's row, column and table selections from a cell make the table editor current with them.
  e.tableCellEditor()->selectColumn();
  ASSERT_EQ(e.currentEditorKind(), SubEditor::kTable);
  EXPECT_EQ(t.selected(), "0,0 0,1");
  // Arrows move a one-cell range; past the edge nothing moves.
  t.te().userClickedCell(*t.at(0, 0));
  t.te().moveDown();
  EXPECT_EQ(t.selected(), "0,1");
  t.te().moveDown();
  EXPECT_EQ(t.selected(), "0,1");
}

// ---- Commands: one write-back each, one undo step, the same after saving and reading again -----------------------

TEST(TableEditor, EveryCommandWritesBackOnceAndUndoesInOneStep) {
  struct Case {
    const char* name;
    int32_t rows, columns, x0, y0, x1, y1;
    std::function<void(LWTableEditorImp&)> command;
    const char* after;  // the table afterwards; null: only its look changed
  };
  LWBorderSet outer;
  outer.top = outer.bottom = outer.left = outer.right = 1;
  const std::vector<Case> cases = {
      {"merge two cells of a row", 2, 2, 0, 0, 1, 0, [](auto& te) { te.mergeCells(true); }, "a\rb a\rb|c d"},
      {"merge two rows of a column", 3, 2, 0, 1, 0, 2, [](auto& te) { te.mergeCells(true); }, "a b|c\re d|c\re f"},
      {"split horizontally", 1, 2, 0, 0, 0, 0, [](auto& te) { te.splitCellsHorizontally(); }, "a b|_ b"},
      {"split vertically", 1, 2, 1, 0, 1, 0, [](auto& te) { te.splitCellsVertically(); }, "a b _"},
      {"delete a row", 3, 2, 0, 1, 1, 1, [](auto& te) { te.deleteSelectedCells(); }, "a b|e f"},
      {"delete a column", 2, 3, 1, 0, 1, 1, [](auto& te) { te.deleteSelectedCells(); }, "a c|d f"},
      {"add a row after the range", 2, 2, 0, 0, 0, 0, [](auto& te) { te.addRow(); }, "a b|_ _|c d"},
      {"add a column after the range", 2, 2, 0, 0, 0, 0, [](auto& te) { te.addColumn(); }, "a _ b|c _ d"},
      {"empty the cells", 2, 2, 0, 0, 1, 0, [](auto& te) { te.deleteSelectedCellsContent(); }, "_ _|c d"},
      {"equalize", 2, 2, 0, 0, 1, 1, [](auto& te) { te.equalizeCells(); }, nullptr},
      {"padding", 2, 2, 0, 0, 1, 1, [](auto& te) { te.setCellPadding(6); }, nullptr},
      {"vertical alignment", 2, 2, 0, 0, 0, 0, [](auto& te) { te.setCellVerticalAlignment(2); }, nullptr},
      {"background", 2, 2, 0, 0, 0, 0,
       [](auto& te) { te.setBackgroundColor(LWBackgroundColor::backgroundColorWithColor(LWXMLColor::blackColor())); },
       nullptr},
      {"border type", 2, 2, 0, 0, 1, 1, [&](auto& te) { te.setCellBorderType(3, outer); }, nullptr},
      {"border width", 2, 2, 0, 0, 1, 1, [&](auto& te) { te.setCellBorderWidth(4, outer); }, nullptr},
      {"border colour", 2, 2, 0, 0, 1, 1, [&](auto& te) { te.setCellBorderColor(LWXMLColor::blackColor(), outer); },
       nullptr},
      {"direction", 2, 2, 0, 0, 0, 0, [](auto& te) { te.setTableDirection(LWParagraphDirection::rightToLeft()); }, nullptr},
      {"sort rows descending", 3, 2, 0, 0, 0, 2,
       [](auto& te) {
         te.sortSelectionWithOptions(*LWSortingOptions::defaultDescendingSortOptions()->sortingOptionsBySettingSortDelimiterType(5));
       },
       "e f|c d|a b"},
      {"a character attribute in every cell", 2, 2, 0, 0, 1, 0,
       [](auto& te) { te.setCurrentCharacterAttribute(kCharacterMainSizeKey, LWFloat::floatWithNumber(18)); }, nullptr},
  };
  for (const Case& c : cases) {
    TableDocument t(c.rows, c.columns);
    const std::string before = t.table();
    pf::Ref<pf::AttributedString> text = pf::make<pf::AttributedString>(*t.d.model->text());
    c.command(t.select(c.x0, c.y0, c.x1, c.y1));
    EXPECT_EQ(t.writes.changes, 1) << c.name;
    if (c.after) {
      EXPECT_EQ(t.table(), c.after) << c.name;
    }
    pf::Ref<pf::AttributedString> saved = savedAndReopened(t.d);
    ASSERT_TRUE(saved) << c.name;
    EXPECT_TRUE(sameTables(*saved, *t.d.model->text())) << c.name;
    t.d.undoLast();
    EXPECT_EQ(t.table(), before) << c.name;
    EXPECT_TRUE(LWIsDeeplyEqual(t.d.model->text(), text.get(), false)) << c.name;
  }
}

TEST(TableEditor, CommandsThatMoveCellsSetANewRange) {
  {
    // A merged 2 by 2 range leaves the merged cell selected; a refused merge writes nothing.
    TableDocument t(3, 2);
    t.select(0, 0, 1, 1).mergeCells(true);
    EXPECT_EQ(t.table(), "a\rb\rc\rd a\rb\rc\rd|e f");
    EXPECT_EQ(t.selected(), "0,0");
    t.select(0, 1, 0, 1).mergeCells(true);
    EXPECT_EQ(t.writes.changes, 0);
  }
  {
    // Both halves of a split cell are selected.
    TableDocument t(1, 1);
    t.select(0, 0, 0, 0).splitCellsHorizontally();
    EXPECT_EQ(t.selected(), "0,0 0,1");
  }
  {
    // One of three rows deleted leaves the row now in its place selected; every row deleted takes the table.
    TableDocument t(3, 2);
    t.select(0, 1, 1, 1).deleteSelectedCells();
    EXPECT_EQ(t.selected(), "0,1 1,1");
    t.select(0, 0, 1, 1).deleteSelectedCells();
    EXPECT_EQ(t.table(), "none");
    EXPECT_EQ(t.e().currentEditorKind(), SubEditor::kMainFlow);
    EXPECT_EQ(t.e().mainFlowEditor()->selectedRange(), (pf::Range{10, 0}));
    t.d.undoLast();
    EXPECT_EQ(t.table(), "a b|e f");
  }
  {
    // Sorting rows moves whole rows, also their cells outside the range, and selects the sorted rows.
    TableDocument t(3, 2);
    t.select(0, 0, 0, 2);
    EXPECT_EQ(t.te().preferredSortItemDelimiter(), 5);
    t.te().sortSelectionWithOptions(
        *LWSortingOptions::defaultDescendingSortOptions()->sortingOptionsBySettingSortDelimiterType(5));
    EXPECT_EQ(t.table(), "e f|c d|a b");
    EXPECT_EQ(t.selected(), "0,0 1,0 0,1 1,1 0,2 1,2");
    // One row sorts nothing; a range two columns wide sorts columns.
    t.select(0, 0, 1, 0);
    EXPECT_EQ(t.te().preferredSortItemDelimiter(), 6);
    t.te().sortSelectionWithOptions(
        *LWSortingOptions::defaultDescendingSortOptions()->sortingOptionsBySettingSortDelimiterType(5));
    EXPECT_EQ(t.writes.changes, 0);
    t.te().sortSelectionWithOptions(
        *LWSortingOptions::defaultDescendingSortOptions()->sortingOptionsBySettingSortDelimiterType(6));
    EXPECT_EQ(t.table(), "f e|d c|b a");
  }
}

TEST(TableEditor, EqualizingATableNotLaidOutKeepsItsRowHeights) {
  TableDocument t(2, 2);
  ASSERT_TRUE(t.e().setTableRowHeight(30, 1, t.tableRange(), *LWDocumentPart::mainColumnPart()));
  ASSERT_TRUE(t.e().setTableColumns({100, 20}, 0, t.tableRange(), *LWDocumentPart::mainColumnPart()));
  t.select(0, 0, 1, 1).equalizeCells();
  auto adapter = pf::make<LWTableStringAdapter>(pf::Ref<LWString>(t.d.model->textWrapper()), t.kTable, nullptr);
  EXPECT_EQ(adapter->tableRepresentation()->grid()->columns(), (std::vector<float>{60, 60}));
  EXPECT_EQ(adapter->tableRepresentation()->grid()->rows()[1], 30.0f);
}

TEST(TableEditor, EmptiedCellsKeepTheirEndAndTrackedDeletionsStayVisible) {
  struct Tracking : LWTrackChangesInfoProvider {
    pf::Ref<LWChangeAuthor> author = pf::make<LWChangeAuthor>("Ann", 0, 1, true);
    LWChangeAuthor* changeAuthor() const override { return author.get(); }
  } tracking;
  TableDocument t(1, 2);
  t.d.tracking = &tracking;
  t.select(0, 0, 1, 0).clear();
  // The texts stay, marked deleted.
  EXPECT_EQ(t.table(), "a b");
  t.d.tracking = nullptr;
  t.select(0, 0, 1, 0).clear();
  EXPECT_EQ(t.table(), "_ _");
}

// ---- Attributes across cells --------------------------------------------------------------------------------------

TEST(TableEditor, AttributesGoToEverySelectedCellAndAreReadFromTheAnchor) {
  TableDocument t(1, 3);
  LWTableEditorImp& te = t.select(0, 0, 2, 0);
  // Three cells in three paragraph styles: the lists hold each once, in cell order; choosing one gives it to all.
  pf::Ref<LWParagraphStyle> styles[3] = {LWParagraphStyle::styleWithParagraphStyleName("One"),
                                         LWParagraphStyle::styleWithParagraphStyleName("Two"),
                                         LWParagraphStyle::styleWithParagraphStyleName("Three")};
  for (int32_t i = 0; i < 3; ++i) {
    t.select(i, 0, i, 0).setCurrentParagraphStyle(styles[i].get(), true);
    EXPECT_EQ(t.writes.changes, 1);
  }
  t.d.closeGroups();
  t.select(0, 0, 2, 0);
  pf::Ref<pf::Array> overridden;
  pf::Ref<pf::Array> selected = te.getSelectedParagraphStyles(&overridden);
  ASSERT_EQ(selected->count(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(selected->objectAtIndex(i), styles[i].get());
  te.setCurrentParagraphStyle(styles[1].get(), true);
  EXPECT_EQ(t.writes.changes, 1);
  selected = te.getSelectedParagraphStyles(&overridden);
  ASSERT_EQ(selected->count(), 1u);
  EXPECT_EQ(selected->objectAtIndex(0), styles[1].get());
  // A language given and taken away again; the values shown are the anchor cell's.
  te.setCurrentCharacterAttribute(kCharacterMainSizeKey, LWFloat::floatWithNumber(18));
  auto* piece = pf::cast<LWTable>(t.d.model->text()->borrowedAttributeAtIndex(kInlineTableKey, t.kTable));
  for (const pf::Ref<LWTableCell>& cell : piece->cells())
    EXPECT_TRUE(cell->contents()->attributesAtIndex(0)->objectForKey(kCharacterMainSizeKey));
  EXPECT_TRUE(te.getCurrentCharacterAttributes());
  // The end characters are left alone: a cell holding only its end gains nothing.
  TableDocument empty(1, 1);
  auto* cell = pf::cast<LWTable>(empty.d.model->text()->borrowedAttributeAtIndex(kInlineTableKey, empty.kTable))->cells()[0].get();
  cell->willChangeContents()->deleteCharacters(pf::Range{0, 1});
  empty.select(0, 0, 0, 0).setCurrentCharacterAttribute(kCharacterMainSizeKey, LWFloat::floatWithNumber(18));
  auto* after = pf::cast<LWTable>(empty.d.model->text()->borrowedAttributeAtIndex(kInlineTableKey, empty.kTable));
  EXPECT_FALSE(after->cells()[0]->contents()->attributesAtIndex(0)->objectForKey(kCharacterMainSizeKey));
}

// ---- The clipboard ------------------------------------------------------------------------------------------------

TEST(TableEditor, CopiedCellsTravelAsCellsAndAsText) {
  TableDocument t(3, 3);
  pf::Pasteboard& board = pf::Pasteboard::named("table tests");
  t.select(0, 0, 1, 1).copyToPasteboard(board);
  EXPECT_EQ(board.stringForType(pf::String(pf::PasteboardTypeString)), pf::String(u"a\tb\rd\te\r"));
  EXPECT_TRUE(board.hasType(pf::String(LWTavrenTableCellArrayPasteboardType)));
  EXPECT_TRUE(board.hasType(pf::String(LWTavrenAttributedStringPasteboardType)));
  EXPECT_TRUE(board.hasType(pf::String(pf::PasteboardTypeRTF)));

  // Into a new document as cells: from the cell where the caret is towards the far corner, the caret staying.
  TableDocument other(3, 3);
  other.e().selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(other.kTable + 1, 1, 0), 0),
                                    LWDocumentPart::mainColumnPart(), 0);
  other.writes.changes = 0;
  EXPECT_TRUE(other.e().tableCellEditor()->pasteFromPasteboard(&board, false));
  EXPECT_EQ(other.writes.changes, 1);
  EXPECT_EQ(other.table(), "a b c|d a b|g d e");
  EXPECT_EQ(other.e().currentEditorKind(), SubEditor::kTableCell);
  EXPECT_TRUE(LWTableCellLocationsEqual(other.e().currentTableCell()->cellLocation(),
                                        LWTableCellLocationMake(other.kTable + 1, 1)));
  other.d.undoLast();
  EXPECT_EQ(other.table(), "a b c|d e f|g h i");

  // Copied 3 by 3 into a 2 by 2 range: the range is filled and the rest dropped.
  t.select(0, 0, 2, 2).copyToPasteboard(board);
  other.select(1, 1, 2, 2).pasteFromPasteboard(&board, false);
  EXPECT_EQ(other.table(), "a b c|d a b|g d e");
  // Plain text: rows at paragraph breaks, cells at tabs; the cells without a counterpart keep their texts.
  board.declareTypes({pf::String(pf::PasteboardTypeString)});
  board.setString(pf::String(u"1\t2\r3"), pf::String(pf::PasteboardTypeString));
  other.select(0, 0, 1, 1).pasteFromPasteboard(&board, false);
  EXPECT_EQ(other.table(), "1 2 c|3 a b|g d e");
  // Pasted cells are checked: a text that does not end as a cell must is given its end.
  board.declareTypes({pf::String(LWTavrenTableCellArrayPasteboardType)});
  board.setData(*LWTableCellArrayArchive::dataWithRows(
                    {{pf::make<pf::AttributedString>(pf::String(u"no end"), t.d.model->text()->attributesAtIndex(0))}}),
                pf::String(LWTavrenTableCellArrayPasteboardType));
  EXPECT_TRUE(other.select(0, 0, 0, 0).pasteFromPasteboard(&board, false));
  EXPECT_EQ(other.table(), "no end 2 c|3 a b|g d e");
  // A pasteboard that holds nothing a table takes changes nothing.
  board.declareTypes({pf::String("other type")});
  EXPECT_FALSE(other.select(0, 0, 0, 0).pasteFromPasteboard(&board, false));
  EXPECT_EQ(other.writes.changes, 0);
}

TEST(TableEditor, PastesAreEditsOfTheDocument) {
  struct ReadOnly : TestDocument {
    bool enabled = true;
    int edits = 0;
    bool editingEnabledForMultipartEditor(LWMultipartEditor*) override { return enabled; }
    void willPerformEditForMultipartEditor(LWMultipartEditor*) override { ++edits; }
  };
  ReadOnly d;
  d.editor->mainFlowEditor()->setSelectedRange(pf::Range{10, 0});
  ASSERT_EQ(d.editor->mainFlowEditor()->insertTableAtSelection(1, 2, false), 10u);
  pf::Pasteboard& board = pf::Pasteboard::named("table tests");
  board.declareTypes({pf::String(pf::PasteboardTypeString)});
  board.setString(pf::String(u"x\ty"), pf::String(pf::PasteboardTypeString));
  ASSERT_TRUE(d.editor->switchToTableWithACellAtOffset(10, LWDocumentPart::mainColumnPart()));
  LWTableEditorImp& te = *d.editor->tableEditor();
  te.userClickedCell(*LWCellSpec::cellSpecWithTableOffset(10, LWGridRectMake(0, 0, 1, 1)));
  te.userDraggedToCell(*LWCellSpec::cellSpecWithTableOffset(10, LWGridRectMake(1, 0, 1, 1)));
  // The document is told before the cells change; a document that may not be changed takes nothing.
  d.edits = 0;
  EXPECT_TRUE(te.pasteFromPasteboard(&board, false));
  EXPECT_GE(d.edits, 1);
  d.enabled = false;
  board.setString(pf::String(u"p\tq"), pf::String(pf::PasteboardTypeString));
  EXPECT_FALSE(te.pasteFromPasteboard(&board, false));
  EXPECT_FALSE(te.validateAction(pf::String("paste:")));
  auto* piece = pf::cast<LWTable>(d.model->text()->borrowedAttributeAtIndex(kInlineTableKey, 10));
  EXPECT_EQ(piece->cells()[0]->contents()->string(), pf::String(u"x\u0003"));
}

TEST(TableEditor, APastedTableNeverJoinsTheOneBesideIt) {
  TableDocument t(1, 2);
  // The table copied as text and pasted right after itself: two tables, two identifications.
  pf::Pasteboard& board = pf::Pasteboard::named("table tests");
  LWTextEditor& main = *t.e().mainFlowEditor();
  t.e().switchToDocumentPart(LWDocumentPart::mainColumnPart());
  main.setSelectedRange(pf::Range{t.kTable, 1});
  main.copyToPasteboard(board);
  main.setSelectedRange(pf::Range{t.kTable + 1, 0});
  ASSERT_TRUE(main.pasteFromPasteboard(&board, false));
  EXPECT_EQ(t.tableRange(), (pf::Range{t.kTable, 1}));
  EXPECT_EQ(LWAttributedStringBoundaries::getTableRangeAtOffset(*t.d.model->text(), t.kTable + 1),
            (pf::Range{t.kTable + 1, 1}));
}

// ---- The cell editor's commands and right-to-left tables ------------------------------------------------------------

TEST(TableCellCommands, CommandsOnTheEditedCellMirrorInRightToLeftTables) {
  TableDocument t(2, 2, true);
  LWMultipartEditor& e = t.e();
  auto enter = [&](uint32_t row, uint32_t cell) {
    ASSERT_TRUE(e.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(t.kTable + row, cell, 0), 0),
                                          LWDocumentPart::mainColumnPart(), 0));
  };
  enter(0, 0);
  LWTableCellEditor& cell = *e.tableCellEditor();
  EXPECT_TRUE(cell.getTableDirection()->isRTL());
  // The visual left of a right-to-left cell is its trailing line; inner lines are not a cell's.
  LWBorderSet left;
  left.left = 1;
  auto* piece = pf::cast<LWTable>(t.d.model->text()->borrowedAttributeAtIndex(kInlineTableKey, t.kTable));
  EXPECT_EQ(cell.getCellBorders(left), piece->cells()[0]->line(LWTableCell::kTrailing));
  LWBorderSet horizontal;
  horizontal.horizontal = 1;
  EXPECT_EQ(cell.getCellBorders(horizontal), nullptr);
  // A border set on the cell is mirrored the same way: its trailing line and the next cell's leading line.
  t.writes.changes = 0;
  cell.setCellBorderType(4, left);
  EXPECT_EQ(t.writes.changes, 1);
  piece = pf::cast<LWTable>(t.d.model->text()->borrowedAttributeAtIndex(kInlineTableKey, t.kTable));
  EXPECT_EQ(piece->cells()[0]->line(LWTableCell::kTrailing)->type(), 4);
  EXPECT_EQ(piece->cells()[1]->line(LWTableCell::kLeading)->type(), 4);
  EXPECT_EQ(piece->cells()[0]->line(LWTableCell::kLeading)->type(), 1);
  // A right arrow moves a one-cell range of a right-to-left table back in reading order: to the cell on its right.
  t.select(1, 0, 1, 0).moveRight();
  EXPECT_EQ(t.selected(), "0,0");

  // Splitting the edited cell keeps the caret in its first half; a row added below it; padding changes the cell.
  enter(1, 1);
  t.d.closeGroups();
  t.writes.changes = 0;
  e.tableCellEditor()->splitCellsHorizontally();
  t.d.closeGroups();
  EXPECT_EQ(t.writes.changes, 1);
  EXPECT_EQ(t.table(), "a b|c d|c _");
  EXPECT_TRUE(LWTableCellLocationsEqual(e.currentTableCell()->cellLocation(), LWTableCellLocationMake(t.kTable + 1, 1)));
  e.tableCellEditor()->addRow();
  t.d.closeGroups();
  EXPECT_EQ(t.table(), "a b|c d|c _|_ _");
  e.tableCellEditor()->setCellPadding(9);
  t.d.closeGroups();
  EXPECT_EQ(e.tableCellEditor()->getCellPadding(), 9.0f);
  // Each is one undo step back to where it began.
  t.d.undoLast();
  t.d.undoLast();
  EXPECT_EQ(t.table(), "a b|c d|c _");
  t.d.undoLast();
  EXPECT_EQ(t.table(), "a b|c d");
  EXPECT_EQ(e.currentEditorKind(), SubEditor::kTableCell);
}

}  // namespace

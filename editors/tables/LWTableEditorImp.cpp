/*
 * Edits a rectangle of table cells spanned by an anchor and an end cell: queries read the
 * adapter's editable table, and commands change that table and then have the adapter write it
 * back. Cells arrive from the palette as absolute specs and are made relative to the table before
 * they are stored. Changes of look go through changeTable and keep the range, while merge, split
 * and delete replace the cells the range names, so they clear it and find it again from a grid
 * rectangle. Setting the range triggers nothing by itself; the caller follows it with the
 * selection and status triggers, which wait while a trigger bracket is open. A model must be bound
 * before the table can be read, and startWorking must come before setIsFocused.
 */
#include "editors/tables/LWTableEditorImp.h"

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWManagersAndPalettesBlock.h"
#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/text/LWTextEditorOwner.h"
#include "layout/render/LWRenderedTableCell.h"
#include "model/tables/LWTable.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Log.h"

#include <cmath>

namespace {

// Both sides of the snapshot share these keys. A snapshot stored under another spelling would
// restore as no range.
const char* const kAnchoreKey = "TEDAnchore";
const char* const kEndKey = "TEDEnd";

}  // namespace

// Null without a delegate, or when the delegate's table UI is of another type, so each caller
// tests the result before using it.
LWTableUI* LWTableUI::shared() {
  LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
  return delegate ? dynamic_cast<LWTableUI*>(delegate->attributesUI(LWEditGlobalDelegate::UI::table)) : nullptr;
}

// The selection receives this editor while it is still being built: the range and the nesting
// level are declared after selection_ and not yet initialized, so the selection's constructor must
// not call back into the editor. The session is remembered here because setIsFocused later asks
// whether it is still open.
LWTableEditorImp::LWTableEditorImp(LWTableEditorOwner* owner)
    : owner_(owner),
      selection_(pf::make<LWTableSelection>(this)),
      session_(LWManagersAndPalettesBlock::currentSession()) {}

LWTableEditorImp::~LWTableEditorImp() {
  // The palette was given a bare pointer to this editor in setIsFocused. Resigning here covers an
  // editor destroyed without stopWorking.
  if (LWTableUI* palette = LWTableUI::shared()) palette->resignFrontClient(this);
}

// ---- Binding ------------------------------------------------------------------------------------------------------

void LWTableEditorImp::setModel(LWTableStringAdapter* borrowedModel,
                                LWStrikeContainerProvider* borrowedPartContainerProvider) {
  model_ = borrowedModel;
  partContainerProvider_ = borrowedPartContainerProvider;
  // The stored specs are relative to the previous table and would name unrelated cells in the new
  // one. No trigger runs here, so the selection object keeps its old cells until the next
  // calculation.
  anchore_ = nullptr;
  end_ = nullptr;
}

void LWTableEditorImp::setAttributeEditor(pf::Ref<LWAttributesEditor> editor, const pf::String& key) {
  // A null editor removes the key, so the loops over the map can call each entry without a null
  // test.
  if (editor)
    attributeEditors_[key] = std::move(editor);
  else
    attributeEditors_.erase(key);
}

LWAttributesEditor* LWTableEditorImp::attributesEditorForKey(const pf::String& key) const {
  auto it = attributeEditors_.find(key);
  return it == attributeEditors_.end() ? nullptr : it->second.get();
}

LWEditableTable* LWTableEditorImp::tableRepresentation(bool forEditing) {
  // The owner is told before the table is fetched, so whatever it does in preparation is done by
  // the time the caller holds the table. A non-null result also proves that model_ is set, which
  // is why the commands use model_ without testing it again.
  if (forEditing && owner_) owner_->willPerformEditForTableEditor();
  return model_ ? model_->tableRepresentation() : nullptr;
}

// ---- The range ----------------------------------------------------------------------------------------------------

pf::Ref<LWCellSpec> LWTableEditorImp::absoluteSpec(const LWCellSpec& relative) const {
  // The inverse of relativeSpec: with a table offset of 40, relative offset 3 becomes 43. Without
  // a model the base is 0 and the offset stays as it is.
  return relative.cellSpecByAdditingTableOffset(model_ ? model_->tableOffset() : 0);
}

pf::Ref<LWCellSpec> LWTableEditorImp::relativeSpec(const LWCellSpec& absolute) const {
  const uint32_t base = model_ ? model_->tableOffset() : 0;
  // A cell before the table names none of its cells.
  if (absolute.tableOffset() < base) return nullptr;
  // With a base of 40, absolute offset 43 gives 3. The offsets are unsigned, so without the test
  // above an offset of 38 would wrap round to a huge number instead of being refused.
  return absolute.cellSpecWithOffset(absolute.tableOffset() - base);
}

std::vector<pf::Ref<LWCellSpec>> LWTableEditorImp::selectionAsAbsoluteSpecs() {
  std::vector<pf::Ref<LWCellSpec>> specs;
  // Inside a trigger bracket the result is empty even though a range is set, so a caller that
  // needs the cells must ask after the bracket has closed.
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  if (!table) return specs;
  for (const pf::Ref<LWCellSpec>& spec : table->getSelectionSpecsForStart(anchore_, end_))
    specs.push_back(absoluteSpec(*spec));
  return specs;
}

void LWTableEditorImp::calculateSelection() { selection_->setSelection(selectionAsAbsoluteSpecs()); }

void LWTableEditorImp::triggerSelectionCalculation() {
  // The request is noted before the level is tested, so inside a bracket it survives until
  // enableEditorTriggers looks at it.
  selectionCalculation_ = true;
  if (triggerNestingLevel_ == 0) calculateSelection();
}

void LWTableEditorImp::triggerStatusAdjust() {
  statusAdjustment_ = true;
  if (triggerNestingLevel_ == 0) doStatusAdjust();
}

void LWTableEditorImp::disableEditorTriggers() {
  // Rendering is disabled once for each level and enabled once for each close, so the calls must
  // stay paired. With two nested brackets the level goes 0, 1, 2, 1, 0, and the waiting work runs
  // only at the last step.
  selection_->disableRendering();
  ++triggerNestingLevel_;
}

void LWTableEditorImp::enableEditorTriggers() {
  if (triggerNestingLevel_ <= 0) {
    // A close without its open: logged, and the level stays at 0, so that pending work still runs.
    pf::log("Illigal disabling level");
    triggerNestingLevel_ = 0;
  } else {
    --triggerNestingLevel_;
  }
  if (triggerNestingLevel_ == 0) {
    // The level is already 0 here, so both triggers act at once and the queries answer again. The
    // selection goes first, so that the palettes and the owner are told of the status when the new
    // cells are already set.
    if (selectionCalculation_) triggerSelectionCalculation();
    if (statusAdjustment_) triggerStatusAdjust();
  }
  // Comes last, so that rendering resumes with the recalculated selection and not with the cells
  // from before the bracket.
  selection_->enableRendering();
}

void LWTableEditorImp::doStatusAdjust() {
  // Attribute editors first, then the palette, then the owner. The palette is handed this editor
  // as its client and can call the query methods back from here, so the range must already be
  // final.
  for (auto& [key, editor] : attributeEditors_) editor->statusAdjust(key);
  if (LWTableUI* palette = LWTableUI::shared()) palette->adjustForClient(this);
  if (owner_) owner_->adjustForTableEditorStatus(this);
  statusAdjustment_ = false;
}

pf::Ref<pf::Dictionary> LWTableEditorImp::snapshotDictionary() const {
  auto dictionary = pf::make<pf::MutableDictionary>();
  // Both specs are stored or neither. They are relative, so the snapshot still fits when the
  // table's offset has changed by the time it is restored.
  if (hasRange()) {
    dictionary->setObject(anchore_, kAnchoreKey);
    dictionary->setObject(end_, kEndKey);
  }
  return dictionary;
}

void LWTableEditorImp::setSnapshotDictionary(const pf::Dictionary& dictionary) {
  // A missing key or an object of another type gives null, so an empty dictionary clears the
  // range. The specs are taken over as they are, without checking that the table still has such
  // cells.
  anchore_ = pf::Ref<LWCellSpec>(dynamic_cast<LWCellSpec*>(dictionary.objectForKey(kAnchoreKey)));
  end_ = pf::Ref<LWCellSpec>(dynamic_cast<LWCellSpec*>(dictionary.objectForKey(kEndKey)));
  triggerSelectionCalculation();
  triggerStatusAdjust();
}

// Only stores the pair. Two nulls clear the range, and hasRange needs both, so half a range counts
// as none.
void LWTableEditorImp::setRange(pf::Ref<LWCellSpec> anchore, pf::Ref<LWCellSpec> end) {
  anchore_ = std::move(anchore);
  end_ = std::move(end);
}

// Turns grid coordinates back into specs of the table as it is now, which is how a range is
// carried across a change that renumbers the cells. It does not depend on the trigger level, so it
// also works inside a bracket.
void LWTableEditorImp::rangeFromGridRect(LWGridRect rect) {
  LWEditableTable* table = tableRepresentation(false);
  pf::Ref<LWCellSpec> first, last;
  if (table) table->getSpecsForGridRect(rect, &first, &last);
  // If either corner has no cell, both ends are cleared, so no half range is left behind.
  setRange(first && last ? first : nullptr, first && last ? last : nullptr);
}

// ---- Setting the range --------------------------------------------------------------------------------------------

void LWTableEditorImp::userClickedCell(const LWCellSpec& cell) {
  // A cell before the table gives null here, and the click then clears the range. Otherwise anchor
  // and end are the same cell.
  pf::Ref<LWCellSpec> relative = relativeSpec(cell);
  setRange(relative, relative);
  triggerSelectionCalculation();
  triggerStatusAdjust();
  // A click on a whole cell ends any text selection remembered from inside a single cell.
  singleCellSelectionSnapshot_ = {0, 0, false};
}

void LWTableEditorImp::userDraggedToCell(const LWCellSpec& cell) {
  pf::Ref<LWCellSpec> relative = relativeSpec(cell);
  // Unlike a click, a drag outside the table's front keeps the range. A drag that stays in the end
  // cell is dropped too, which spares a recalculation for each small movement.
  if (!relative || (end_ && relative->isEqualToCellSpec(end_))) return;
  end_ = std::move(relative);
  // Without an earlier click the drag starts its range in the first cell it reaches.
  if (!anchore_) anchore_ = end_;
  triggerSelectionCalculation();
  triggerStatusAdjust();
}

void LWTableEditorImp::selectAllCellsStaringFrom(const LWCellSpec& cell) {
  LWEditableTable* table = tableRepresentation(false);
  pf::Ref<LWCellSpec> relative = relativeSpec(cell);
  LWTableCell* start = table && relative ? table->tableCellWithSpec(relative) : nullptr;
  // When the cell is not found, the origin falls back to the top left corner and the whole table
  // is selected.
  const LWGridPoint origin = start ? start->gridRect().origin : LWGridPointMake(0, 0);
  const LWGridSize size = table ? table->gridSize() : LWGridSizeMake(0, 0);
  setRange(nullptr, nullptr);
  // The rectangle runs from the start cell to the bottom right corner: in a table 5 wide and 4
  // high, a start at column 2, row 1 gives a rectangle 3 wide and 3 high.
  rangeFromGridRect(LWGridRectMake(origin.x, origin.y, size.width - origin.x, size.height - origin.y));
  triggerSelectionCalculation();
}

// ---- What the palette shows ---------------------------------------------------------------------------------------

void LWTableEditorImp::hasEdgesVertical(bool* vertical, bool* horizontal) {
  // Both results are cleared before any early return, so the caller reads defined values in each
  // case. Either pointer may be null here.
  if (vertical) *vertical = false;
  if (horizontal) *horizontal = false;
  // A range of one cell has no edges between cells, so the table is not asked. The range test has
  // to come first, because it guarantees that anchore_ is not null.
  if (!selectionEnumerationAllowed() || anchore_->isEqualToCellSpec(end_)) return;
  if (LWEditableTable* table = tableRepresentation(false))
    table->hasEdgesInSelectionStart(anchore_, end_, vertical, horizontal);
}

LWCellBorder* LWTableEditorImp::getCellBorders(LWBorderSet borders) {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  return table ? table->getFirstEdgeInSelectionStart(anchore_, end_, borders) : nullptr;
}

// Reads the anchor cell only, like the alignment and background queries below: in a mixed range
// they show the anchor's value, while the setters change the entire range. Without a range, or
// inside a bracket, they return their defaults.
float LWTableEditorImp::getCellPadding() {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  LWTableCell* cell = table ? table->tableCellWithSpec(anchore_) : nullptr;
  return cell ? cell->cellPadding() : 0.0f;
}

int32_t LWTableEditorImp::getCellVerticalAlignment() {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  LWTableCell* cell = table ? table->tableCellWithSpec(anchore_) : nullptr;
  // The result is 0 without a range, without a cell, and for a cell that has no alignment set, so
  // the caller cannot tell these apart.
  return cell && cell->verticalAlignment() ? cell->verticalAlignment()->value() : 0;
}

pf::Ref<LWBackgroundColor> LWTableEditorImp::getCellBackgroundColor() {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  LWTableCell* cell = table ? table->tableCellWithSpec(anchore_) : nullptr;
  // No colour is reported as the clear colour, so the palette needs no separate null case.
  if (!cell || !cell->backgroundColor()) return LWBackgroundColor::clearColor();
  return pf::Ref<LWBackgroundColor>(cell->backgroundColor());
}

bool LWTableEditorImp::canMergeCells() {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  return table && table->canMergeCellsFromStart(anchore_, end_);
}

// Needs a table but no range, since the direction belongs to the table as a whole.
LWParagraphDirection* LWTableEditorImp::getTableDirection() {
  LWEditableTable* table = tableRepresentation(false);
  return table ? table->getTableDirection() : LWParagraphDirection::leftToRight();
}

bool LWTableEditorImp::canDeleteCells() {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  bool full = false;
  // The flag is required by the call but ignored here. deleteSelectedCells makes the same check
  // and uses it to tell whether the selection covers the table.
  return table && table->canDeleteCellsFromStart(anchore_, end_, &full);
}

// ---- Changes of the cells' look (the range stays) -------------------------------------------------------------------

template <class Change>
void LWTableEditorImp::changeTable(const Change& change) {
  LWEditableTable* table = tableRepresentation(true);
  if (!table || table->isEmpty()) return;
  change(*table);
  model_->madeChangesInTableRepresentation();
  triggerStatusAdjust();
}

void LWTableEditorImp::setCellBorderType(int32_t type, LWBorderSet borders) {
  // The setters ask for a range but not for an open trigger level, so they also work inside a
  // bracket; only their status adjust then waits.
  if (!hasRange()) return;
  changeTable([&](LWEditableTable& t) { t.setCellBorderTypeForSelectionStart(anchore_, end_, type, borders); });
}

void LWTableEditorImp::setCellBorderWidth(float width, LWBorderSet borders) {
  if (!hasRange()) return;
  changeTable([&](LWEditableTable& t) { t.setCellBorderWidthForSelectionStart(anchore_, end_, width, borders); });
}

void LWTableEditorImp::setCellBorderColor(const pf::Ref<LWXMLColor>& color, LWBorderSet borders) {
  if (!hasRange()) return;
  changeTable([&](LWEditableTable& t) { t.setCellBorderColorForSelectionStart(anchore_, end_, color, borders); });
}

void LWTableEditorImp::setCellPadding(float padding) {
  if (!hasRange()) return;
  changeTable([&](LWEditableTable& t) { t.setCellPaddingForStart(anchore_, end_, padding); });
}

void LWTableEditorImp::setCellVerticalAlignment(int32_t alignment) {
  if (!hasRange()) return;
  changeTable([&](LWEditableTable& t) { t.setCellVerticalAlignmentForStart(anchore_, end_, alignment); });
}

void LWTableEditorImp::setBackgroundColor(const pf::Ref<LWBackgroundColor>& color) {
  if (!hasRange() || !color) return;
  changeTable([&](LWEditableTable& t) { t.setCellBackgroundColorForStart(anchore_, end_, color); });
}

void LWTableEditorImp::setTableDirection(LWParagraphDirection* direction) {
  if (!direction) return;
  changeTable([&](LWEditableTable& t) { t.setTableDirection(direction); });
}

// ---- Structural commands --------------------------------------------------------------------------------------------

void LWTableEditorImp::mergeCells(bool mergeContents) {
  if (!hasRange()) return;
  LWEditableTable* table = tableRepresentation(true);
  // A null result means that nothing was merged, so the range stays and nothing is written back.
  pf::Ref<LWCellSpec> merged = table ? table->mergeCellsFromStart(anchore_, end_, mergeContents) : nullptr;
  if (!merged) return;
  // The spec names the cell in the pieces as they were read: its place in the table names it in the new ones.
  const LWGridRect rect = table->gridRectFromCellSpec(merged);
  {
    // Holds back recalculation during the write-back, when the range still names cells of the old
    // table. It is cleared before the bracket closes, so work that runs at the close finds no
    // range and does not look up outdated specs.
    const TriggersDisabled triggers(*this);
    model_->madeChangesInTableRepresentation();
    setRange(nullptr, nullptr);
  }
  rangeFromGridRect(rect);
  triggerSelectionCalculation();
  triggerStatusAdjust();
}

void LWTableEditorImp::splitCells(bool horizontally) {
  if (!hasRange()) return;
  LWEditableTable* table = tableRepresentation(true);
  if (!table || table->isEmpty()) return;
  // The split reports the area the new cells cover in the grid. The range is found again from that
  // area, since the old specs do not name the new cells.
  const LWGridRect area = horizontally ? table->splitCellsHorizontallyFromStart(anchore_, end_)
                                       : table->splitCellsVerticallyFromStart(anchore_, end_);
  {
    const TriggersDisabled triggers(*this);
    model_->madeChangesInTableRepresentation();
    setRange(nullptr, nullptr);
  }
  tableRepresentation(true);
  rangeFromGridRect(area);
  triggerSelectionCalculation();
  triggerStatusAdjust();
}

void LWTableEditorImp::deleteSelectedCells() {
  if (!hasRange()) return;
  LWEditableTable* table = tableRepresentation(true);
  bool full = false;
  if (!table || !table->canDeleteCellsFromStart(anchore_, end_, &full)) return;
  // When the whole table is selected, no cells are removed here. The owner is asked to delete
  // them, and the method returns without a write-back of its own.
  if (full) {
    if (owner_) owner_->deleteAllMyCells(this);
    return;
  }
  const LWGridRect next = table->deleteCellsFromStart(anchore_, end_);
  {
    const TriggersDisabled triggers(*this);
    model_->madeChangesInTableRepresentation();
    setRange(nullptr, nullptr);
    // An empty rectangle means that there is nothing to select next, and the range stays cleared.
    if (next.size.width != 0 && next.size.height > 0) {
      tableRepresentation(true);
      rangeFromGridRect(next);
      // Inside the bracket this only notes the request. The calculation runs when the bracket
      // closes, by which time the new range is set.
      triggerSelectionCalculation();
    }
  }
  triggerStatusAdjust();
}

void LWTableEditorImp::equalizeCells() {
  if (!hasRange()) return;
  LWEditableTable* table = tableRepresentation(true);
  if (!table || table->isEmpty()) return;
  const LWGridRect u = table->getUnionGridRectForStart(anchore_, end_);
  const int32_t startRow = table->findPreviousInsertionRowWithRowIndex(u.origin.y);
  // The lower edge of the union lies one past its last row, hence the minus 1: a union that starts
  // at row 2 and is 3 high has its edge at 5 and its last row at 4.
  const int32_t endRow = table->findNextInsertionRowWithRowIndex(LWGridRectMaxY(u) - 1);
  float height = 0;
  if (model_) {
    for (const LWRenderedTableCell* cell :
         model_->renderedCellsForSpecs(table->cellSpecsForStartRow(startRow, endRow, model_->tableOffset()))) {
      // At least 1, so that the division below cannot be by zero. A cell 45 high that spans 2 rows
      // asks for 23 per row, since 22.5 is rounded up, and the largest such value becomes the
      // height of all the rows.
      const int32_t rows = std::max(cell->gridRect().size.height, 1);
      height = std::max(height, std::ceil(cell->box().size.height / float(rows)));
    }
  }
  // A table that is not laid out has no heights to make equal: its rows keep theirs, only the columns change.
  const bool rows = height > 0;
  // Without a measured height the end row equals the start row, which makes the row range empty.
  table->equalizeCellsFromStart(anchore_, end_, startRow, rows ? endRow : startRow, height);
  model_->madeChangesInTableRepresentation();
  triggerStatusAdjust();
}

void LWTableEditorImp::addRowOrColumn(bool row) {
  if (!hasRange()) return;
  changeTable([&](LWEditableTable& t) {
    const LWGridRect u = t.getUnionGridRectForStart(anchore_, end_);
    if (row)
      t.insertRowAtRowIndex(t.findNextInsertionRowWithRowIndex(LWGridRectMaxY(u) - 1));
    else
      t.insertColumnAtColumnIndex(t.findNextInsertionColumnWithColumnIndex(LWGridRectMaxX(u) - 1));
  });
}

void LWTableEditorImp::deleteSelectedCellsContent() {
  if (!hasRange()) return;
  LWEditableTable* table = tableRepresentation(true);
  if (!table || table->isEmpty()) return;
  // One working string serves every cell: attached to each cell's contents in turn, so no text is copied.
  auto working = pf::make<LWString>(nullptr, nullptr, false, true);
  auto model = pf::make<LWDocumentStringModel>(working, pf::Ref<LWStyleSet>(styleSet()));
  for (LWTableCell* cell : table->cellsForChangeFromStart(anchore_, end_)) {
    pf::MutableAttributedString* contents = cell->willChangeContents();
    // Contents of length 1 hold only the end character, which must stay, so there is nothing to
    // delete.
    if (!contents || contents->length() <= 1) continue;
    working->attachMutableAttributedString(pf::Ref<pf::MutableAttributedString>(contents));
    // Stops one short of the end: of 6 characters the first 5 go. The removal runs through the
    // model so that the change author and the hiding of deletions are passed along with it.
    model->removeCharactersInRange(pf::Range{0, contents->length() - 1}, changeAuthor(), shouldHideDeletions(), false);
    working->detachMutableAttributedString();
  }
  model_->madeChangesInTableRepresentation();
  triggerStatusAdjust();
}

void LWTableEditorImp::selectBand(int32_t kind) {
  if (!hasRange()) return;
  LWEditableTable* table = tableRepresentation(false);
  if (!table || table->isEmpty()) return;
  LWTableCell* cell = table->tableCellWithSpec(anchore_);
  // Only the anchor cell decides the band, however far the range reaches. A merged anchor widens
  // it: if the anchor spans rows 1 and 2 of a table 4 wide, the row band is 4 wide and 2 high.
  const LWGridRect r = cell ? cell->gridRect() : LWGridRectMake(0, 0, 0, 0);
  const LWGridSize size = table->gridSize();
  // The whole table is the starting value, and it remains for any kind other than 0 (row) and 1
  // (column).
  LWGridRect band = LWGridRectMake(0, 0, size.width, size.height);
  if (kind == 0) band = LWGridRectMake(0, r.origin.y, size.width, r.size.height);
  if (kind == 1) band = LWGridRectMake(r.origin.x, 0, r.size.width, size.height);
  rangeFromGridRect(band);
  triggerSelectionCalculation();
  triggerStatusAdjust();
}

// ---- Work on the range --------------------------------------------------------------------------------------------

void LWTableEditorImp::collectGeneralStatisticsInSelection(LWTextStatistics& statistics, LWAutotitleSetup* setup,
                                                           uint32_t options) {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  if (!table) return;
  for (LWTableCell* cell : table->getSelectionCellsForStart(anchore_, end_))
    if (const pf::AttributedString* contents = cell->contents())
      LWStatistics::collectGeneralStatistics(statistics, *contents, pf::Range{0, contents->length()}, setup, options);
}

void LWTableEditorImp::checkSpellingInSelection() {
  if (!hasRange() || !model_) return;
  // The adapter is given absolute specs. Inside a trigger bracket their list is empty, although
  // the range test above passes. Without an owner the document tag is 0.
  model_->checkSpellingInCells(selectionAsAbsoluteSpecs(), owner_ ? owner_->spellDocumentTagForTableEditor() : 0);
}

void LWTableEditorImp::selectionOwnerRefreshRendering() {
  if (owner_) owner_->refreshTextMarkingsForTableEditor();
}

// Null when there is no owner or the owner has no provider; deleteSelectedCellsContent passes that
// null on to the model.
LWChangeAuthor* LWTableEditorImp::changeAuthor() const {
  LWTrackChangesInfoProvider* provider = owner_ ? owner_->trackChangesInfoProviderForTableEditor() : nullptr;
  return provider ? provider->changeAuthor() : nullptr;
}

bool LWTableEditorImp::shouldHideDeletions() const {
  LWTrackChangesInfoProvider* provider = owner_ ? owner_->trackChangesInfoProviderForTableEditor() : nullptr;
  return provider && provider->shouldHideDeletions();
}

// ---- Focus --------------------------------------------------------------------------------------------------------

void LWTableEditorImp::startWorking() {
  // Until this is set, setIsFocused and the two rendering notifications do nothing.
  working_ = true;
  selection_->invalidate();
}

void LWTableEditorImp::setIsFocused(bool focused) {
  if (!working_ || focused == focused_) return;
  focused_ = focused;
  // Losing focus only changes the flag. The registrations with the managers and the palette stay
  // until stopWorking.
  if (!focused) return;
  // The scope object must be created before the registrations and live until they are done. It is
  // told whether the session this editor was made in is still open.
  const LWManagersAndPalettesBlock::Admitting ownSession(LWManagersAndPalettesBlock::isOpen(session_));
  for (auto& [key, editor] : attributeEditors_) editor->registerWithManagers(key);
  if (LWTableUI* palette = LWTableUI::shared()) palette->registerFrontClient(this);
}

void LWTableEditorImp::stopWorking() {
  // Must come before working_ is cleared, because setIsFocused returns early for an editor that is
  // not working and the focus flag would stay set.
  setIsFocused(false);
  working_ = false;
  if (LWTableUI* palette = LWTableUI::shared()) palette->resignFrontClient(this);
  for (auto& [key, editor] : attributeEditors_) editor->resignWithManagers(key);
  // Empties the selection object only. Anchor and end are kept, so a later calculation can bring
  // the same cells back.
  selection_->setSelection({});
}

void LWTableEditorImp::renderingWillBegin() {
  // Invalidated here and again in renderingFinished, since the cells may lie elsewhere once
  // rendering is done.
  if (working_) selection_->invalidate();
}

void LWTableEditorImp::renderingFinished() {
  if (working_) selection_->invalidate();
}

#pragma once
// The editor of a rectangle of cells of one table (as opposed to the text inside one cell, which the table cell
// editor edits). The range is two cells, an anchor and an end, kept as relative cell specs (the piece's index in
// the table and the cell's rectangle in it), so the range stays valid when text before the table changes length;
// the selected cells are the distinct cells of the union of their rectangles. Every change is made on the editable
// table of the owner's table string adapter and written back into the text once: one undo step.
//
// The person reaches it by dragging across cell borders, by extending a selection out of a cell with Shift and an
// arrow, and with the table palette's row, column and table selections. It is the table palette's client, the
// character and paragraph editor of the cells (LWTableEditorAttributes.cpp: what the palettes show comes from the
// start of the anchor cell; a change goes to the whole text of every selected cell; the palettes reach these calls
// through the attribute editors of LWTableAttributeEditors.h), the clipboard editor of the
// range (LWTableEditorClipboard.cpp: cells as cells, as the own rich text, RTF and tab-separated text) and its
// sorting editor (rows or columns moved whole).
//
// Trigger brackets: inside disableEditorTriggers/enableEditorTriggers nothing is recalculated, drawn or sent to the
// palettes; the work asked for runs once when the outermost bracket closes.

#include <cstdint>
#include <map>
#include <vector>

#include "editing/LWCellSpec.h"
#include "editing/LWTextStatistics.h"
#include "editors/tables/LWEditableTable.h"
#include "editors/tables/LWTableEditorOwner.h"
#include "editors/tables/LWTableSelection.h"
#include "editors/tables/LWTableStringAdapter.h"
#include "editors/tables/LWTableUIClient.h"
#include "foundation/runtime/LWBracket.h"
#include "editors/text/LWAttributesEditor.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Pasteboard.h"

class LWAppliedCharacterAttributes;
class LWCharacterStyle;
class LWDocumentStringModel;
class LWMarkerType;
class LWParagraphStyle;
class LWRenderedTableCell;
class LWSortingOptions;
class LWStrikeContainerProvider;
class LWString;
class LWTextLanguage;

class LWTableEditorImp final : public pf::Object, public LWTableUIClient, public LWTableSelectionOwner {
 public:
  explicit LWTableEditorImp(LWTableEditorOwner* owner);
  ~LWTableEditorImp() override;
  LWTableEditorOwner* owner() const { return owner_; }

  // ---- Binding ----
  // The table (adapter and where its part is drawn), both borrowed from the owner, which keeps them while the
  // editor works on them. The range is cleared; the owner sets one next.
  void setModel(LWTableStringAdapter* borrowedModel, LWStrikeContainerProvider* borrowedPartContainerProvider);
  LWTableStringAdapter* model() const { return model_; }
  LWStrikeContainerProvider* partContainerProvider() const { return partContainerProvider_; }
  void setAttributeEditor(pf::Ref<LWAttributesEditor> editor, const pf::String& key);
  LWAttributesEditor* attributesEditorForKey(const pf::String& key) const;
  // The adapter's editable table; forEditing tells the owner first that an edit comes.
  LWEditableTable* tableRepresentation(bool forEditing);

  // ---- The range ----
  const LWCellSpec* anchore() const { return anchore_.get(); }
  const LWCellSpec* end() const { return end_.get(); }
  bool hasRange() const { return anchore_ && end_; }
  // A range is set and no trigger bracket is open: the queries read the table only then.
  bool selectionEnumerationAllowed() const { return hasRange() && triggerNestingLevel_ == 0; }
  // The selected cells as absolute specs, row by row; empty while enumeration is not allowed.
  std::vector<pf::Ref<LWCellSpec>> selectionAsAbsoluteSpecs();
  pf::Ref<LWCellSpec> absoluteSpec(const LWCellSpec& relative) const;
  pf::Ref<LWCellSpec> relativeSpec(const LWCellSpec& absolute) const;
  LWTableSelection& selection() { return *selection_; }
  void calculateSelection();
  void triggerSelectionCalculation();
  void triggerStatusAdjust();
  void disableEditorTriggers();
  void enableEditorTriggers();
  using TriggersDisabled = LWBracket<LWTableEditorImp, &LWTableEditorImp::disableEditorTriggers,
                                     &LWTableEditorImp::enableEditorTriggers>;
  int32_t triggerNestingLevel() const { return triggerNestingLevel_; }
  // The owner moved the adapter's table offset: the range (relative) stays and is drawn at the new place.
  void adjustToNewTableOffset() { triggerSelectionCalculation(); }
  // "TEDAnchore" and "TEDEnd" (the relative specs), or an empty dictionary without a range.
  pf::Ref<pf::Dictionary> snapshotDictionary() const;
  void setSnapshotDictionary(const pf::Dictionary& dictionary);
  LWAnchoredSelectionSpec singleCellSelectionSnapshot() const { return singleCellSelectionSnapshot_; }

  // ---- The table palette's client ----
  void userClickedCell(const LWCellSpec& cell) override;
  void userDraggedToCell(const LWCellSpec& cell) override;
  void selectAllCellsStaringFrom(const LWCellSpec& cell) override;
  void hasEdgesVertical(bool* vertical, bool* horizontal) override;
  LWCellBorder* getCellBorders(LWBorderSet borders) override;
  float getCellPadding() override;
  int32_t getCellVerticalAlignment() override;
  pf::Ref<LWBackgroundColor> getCellBackgroundColor() override;
  bool canMergeCells() override;
  bool canSplitCellsHorizontally() override { return selectionEnumerationAllowed(); }
  bool canSplitCellsVertically() override { return selectionEnumerationAllowed(); }
  LWParagraphDirection* getTableDirection() override;
  bool canDeleteCells() override;
  bool canEqualizeCells() override { return selectionEnumerationAllowed(); }
  void setCellBorderType(int32_t type, LWBorderSet borders) override;
  void setCellBorderWidth(float width, LWBorderSet borders) override;
  void setCellBorderColor(const pf::Ref<LWXMLColor>& color, LWBorderSet borders) override;
  void setCellPadding(float padding) override;
  void setCellVerticalAlignment(int32_t alignment) override;
  void setBackgroundColor(const pf::Ref<LWBackgroundColor>& color) override;
  void mergeCells(bool mergeContents) override;
  void splitCellsHorizontally() override { splitCells(true); }
  void splitCellsVertically() override { splitCells(false); }
  void setTableDirection(LWParagraphDirection* direction) override;
  void deleteSelectedCells() override;
  void equalizeCells() override;
  void addRow() override { addRowOrColumn(true); }
  void addColumn() override { addRowOrColumn(false); }
  void deleteSelectedCellsContent() override;
  void selectRow() override { selectBand(0); }
  void selectColumn() override { selectBand(1); }
  void selectAllCells() override { selectBand(2); }
  void setSingleCellSelectionSnapshot(LWAnchoredSelectionSpec selection) override {
    singleCellSelectionSnapshot_ = selection;
  }
  bool tableEditingEnabled() override { return owner_ && owner_->editingEnabledForTableEditor(); }

  // ---- Work on the range ----
  void collectGeneralStatisticsInSelection(LWTextStatistics& statistics, LWAutotitleSetup* setup, uint32_t options);
  void checkSpellingInSelection();
  void selectionOwnerRefreshRendering() override;

  // ---- Focus ----
  void startWorking();
  void stopWorking();
  void setIsFocused(bool focused);
  bool isWorking() const { return working_; }
  bool isFocused() const { return focused_; }
  void renderingWillBegin();
  void renderingFinished();

  // ---- Clipboard (LWTableEditorClipboard.cpp) ----
  // Empties the selected cells; always the not-found range.
  pf::Range clear();
  bool canCut();
  // Cells, the own rich text, RTF or a string laid over the range from its top-left cell, or copied character or
  // paragraph attributes given to every selected cell; true when the cells took what the pasteboard held.
  bool pasteFromPasteboard(pf::Pasteboard* pasteboard, bool select);
  void copyToPasteboard(pf::Pasteboard& pasteboard) { copyToPasteboard(pasteboard, false); }
  void copyToPasteboard(pf::Pasteboard& pasteboard, bool plainTextOnly);
  void cutToPasteboard(pf::Pasteboard& pasteboard);
  bool validateAction(const pf::String& action);
  void paste() { pasteFromPasteboard(&pf::Pasteboard::general(), false); }
  void copy() { copyToPasteboard(pf::Pasteboard::general()); }
  void cut() { cutToPasteboard(pf::Pasteboard::general()); }
  void tavrenPasteCharacterAttributes() { pasteConverted(0); }
  void tavrenPasteParagraphAttributes() { pasteConverted(1); }
  void tavrenPastePlainText() { pasteConverted(3); }
  void tavrenCopyCharacterAttributes() { copyAttributes(true); }
  void tavrenCopyParagraphAttributes() { copyAttributes(false); }
  void tavrenCopyPlainText() { copyToPasteboard(pf::Pasteboard::general(), true); }
  std::vector<std::vector<pf::Ref<LWTableCell>>> getSelectionAsRowArrayOfCells();
  std::vector<std::vector<pf::Ref<pf::AttributedString>>> getSelectionAsRowArray();
  // Row i's cell j takes pasted row i's entry j, as far as both reach; one write-back.
  void pasteRowArrayIntoSelection(const std::vector<std::vector<pf::Ref<pf::AttributedString>>>& rows);

  // ---- Movement (1 right, 2 left, 3 up, 4 down; right and left exchanged in a right-to-left table) ----
  void moveInDirection(int32_t direction, bool extend);
  void moveRight() { moveInDirection(1, false); }
  void moveLeft() { moveInDirection(2, false); }
  void moveUp() { moveInDirection(3, false); }
  void moveDown() { moveInDirection(4, false); }
  void moveForwardAndModifySelection() { moveInDirection(1, true); }
  void moveBackwardAndModifySelection() { moveInDirection(2, true); }
  void moveRightAndModifySelection() { moveForwardAndModifySelection(); }
  void moveLeftAndModifySelection() { moveBackwardAndModifySelection(); }
  void moveUpAndModifySelection() { moveInDirection(3, true); }
  void moveDownAndModifySelection() { moveInDirection(4, true); }

  // ---- Sorting: 5 table rows, 6 table columns (any other type sorts rows) ----
  bool canSort() const { return selectionEnumerationAllowed(); }
  int32_t preferredSortItemDelimiter();
  void sortSelectionWithOptions(const LWSortingOptions& options);
  pf::Ref<pf::Array> fetchSelectedSortItemsWithOptions(const LWSortingOptions& options);
  void applySortItemsOnSelection(const pf::Array& items, const LWSortingOptions& options);
  pf::String convertCellContentsToPlainText(const pf::AttributedString& contents);

  // ---- Attributes across cells (LWTableEditorAttributes.cpp), for the character and paragraph palettes ----
  // Paragraph side.
  void startContinuesChanges() {}
  void finishContinuesChanges() {}
  const LWRenderedTableCell* getParagraphContainer();
  float getViewZoomPercent() const { return 100.0f; }
  pf::Ref<pf::Object> getCurrentParagraphAttributes();
  void setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
    setCurrentParagraphAttribute(key, value, true);
  }
  void setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, bool smart);
  float getAverageTextHeight();
  // Whether the read position's paragraph runs right to left.
  bool readPositionIsRightToLeft();
  uint32_t getSelectedTab() const { return 0; }
  void setSelectedTab(uint32_t) {}
  bool canHaveNullParagraphStyle() const { return false; }
  pf::String nullParagraphStyleName() const { return pf::String(); }
  pf::Ref<pf::Array> getSelectedParagraphStyles(pf::Ref<pf::Array>* overridden);
  pf::String getSaveParagraphStyleChangesStyleName();
  pf::Ref<pf::Array> getPrivateParagraphStyles();
  void saveParagraphStyleChanges();
  pf::Ref<LWParagraphStyle> createNewParagraphStyle();
  LWStyleSet* styleSet() const { return owner_ ? owner_->styleSetForTableEditor() : nullptr; }
  bool canEditParagraphStyles() const { return true; }
  void setCurrentParagraphStyle(LWParagraphStyle* style, bool smart);
  bool editingEnabled() const { return owner_ && owner_->editingEnabledForTableEditor(); }
  pf::Ref<pf::Dictionary> getParagraphStyleAndOverridesToSave();
  // Character side.
  bool supportsNilCharacterAttributes() const { return false; }
  pf::Ref<LWAppliedCharacterAttributes> getCurrentCharacterAttributes();
  void setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
    setCurrentCharacterAttribute(key, value, false);
  }
  void setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value, bool smart);
  void setMainFontFamily(const pf::String& family);
  void setSecondaryFontFamily(const pf::String& family);
  void convertCurrentFontFaceToBold(bool bold);
  void convertCurrentFontFaceToItalic(bool italic);
  void setOpentypeFeatureBits(uint32_t bits, uint32_t mask);
  pf::Ref<pf::Array> getCurrentMarkerTypes();
  void setCurrentMarkerType(const pf::Ref<pf::Object>& markerType);
  pf::Ref<pf::Array> getPrivateCharacterStyles();
  pf::Ref<pf::Array> getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations);
  pf::String getSaveCharacterStyleChangesStyleName();
  void saveCharacterStyleChanges();
  pf::Ref<LWCharacterStyle> createNewCharacterStyle();
  bool canEditCharacterStyles() const { return true; }
  bool canHaveNullCharacterStyle() const { return false; }
  bool nullStyleMeansNoVariation() const { return false; }
  pf::String nullCharacterStyleName() const { return pf::String(); }
  void setCurrentCharacterStyle(LWCharacterStyle* style, bool smart);
  void setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>& variation);
  bool isBlocker() const { return false; }
  bool canEditTextLanguage() const { return true; }
  void setCurrentTextLanguage(LWTextLanguage* language);
  LWTextLanguage* currentTextLanugage();
  pf::Ref<pf::Dictionary> getCharacterStyleAndOverridesToSave();
  // The attribute dictionary replaced in every selected cell (the attribute pastes).
  void replaceCharacterAttributes(const pf::Dictionary& attributes);
  void replaceParagraphAttributes(const pf::Dictionary& attributes);

 private:
  // Every selected cell's whole text (its end character left alone) goes through the operation, on one working
  // string attached to each cell's contents in turn; then one write-back and a status adjust.
  template <class Operation>
  void applyToSelectedCells(const Operation& operation);
  // A model over the start of the anchor cell's contents (the read position); null without a range.
  pf::Ref<LWDocumentStringModel> anchorCellModel();
  pf::Ref<pf::Dictionary> attributesAtReadPosition();
  template <class Collect>
  pf::Ref<pf::MutableArray> collectOverSelectedCells(const Collect& collect);
  LWChangeAuthor* changeAuthor() const;
  bool shouldHideDeletions() const;
  void setRange(pf::Ref<LWCellSpec> anchore, pf::Ref<LWCellSpec> end);
  void rangeFromGridRect(LWGridRect rect);
  void splitCells(bool horizontally);
  void addRowOrColumn(bool row);
  void selectBand(int32_t kind);
  void doStatusAdjust();
  void pasteConverted(int32_t kind);
  void copyAttributes(bool character);
  template <class Change>
  void changeTable(const Change& change);

  std::map<pf::String, pf::Ref<LWAttributesEditor>> attributeEditors_;
  LWTableEditorOwner* owner_;
  LWTableStringAdapter* model_ = nullptr;
  LWStrikeContainerProvider* partContainerProvider_ = nullptr;
  pf::Ref<LWTableSelection> selection_;
  pf::Ref<LWCellSpec> anchore_;
  pf::Ref<LWCellSpec> end_;
  LWAnchoredSelectionSpec singleCellSelectionSnapshot_{0, 0, false};
  bool working_ = false;
  bool focused_ = false;
  // The style editing session open when this editor was made (0: none).
  uint64_t session_ = 0;
  int32_t triggerNestingLevel_ = 0;
  bool selectionCalculation_ = false;
  bool statusAdjustment_ = false;
};

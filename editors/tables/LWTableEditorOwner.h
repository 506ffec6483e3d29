#pragma once
// What the table editor (a range of cells) and the table cell editor (the text of one cell) ask of the editor that
// owns them: the multipart editor of a document, or the text-area editor of a field. The cell editor hands it the
// table's structural commands with its cell's place (absolute); the table editor hands it what only the owner
// can do (delete the whole table, go back to text editing in one cell). Every operation has a neutral answer but the
// two moves between cells.

#include <cstdint>

#include "editing/LWCellSpec.h"
#include "editors/tables/LWBorderSet.h"
#include "foundation/geometry/LWCharacterEdge.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Pasteboard.h"

class LWAutotitleSetup;
class LWNoteStreamContainer;
class LWParagraphDirection;
class LWStyle;
class LWStyleEnvironment;
class LWStyleSet;
class LWTableCellEditor;
class LWTableEditorImp;
class LWTrackChangesInfoProvider;
class LWXMLColor;
class LWXRefMap;

class LWTableEditorOwner {
 public:
  virtual ~LWTableEditorOwner() = default;

  // ---- Document services ----
  virtual LWAutotitleSetup* autotitleSetupForTableEditor() { return nullptr; }
  virtual int64_t spellDocumentTagForTableEditor() { return 0; }
  virtual LWNoteStreamContainer* noteStreamContainerForTableEditor() { return nullptr; }
  virtual LWStyleEnvironment* styleEnvironmentForTableEditor() { return nullptr; }
  virtual LWStyleSet* styleSetForTableEditor() { return nullptr; }
  virtual LWXRefMap* referenceResolverForTableEditor() { return nullptr; }
  virtual LWTrackChangesInfoProvider* trackChangesInfoProviderForTableEditor() { return nullptr; }
  // The owner redraws what the range covers.
  virtual void refreshTextMarkingsForTableEditor() {}
  // Told before every edit.
  virtual void willPerformEditForTableEditor() {}
  virtual bool editingEnabledForTableEditor() { return true; }
  virtual void adjustForTableEditorStatus(LWTableEditorImp*) {}
  virtual void showLockedStyleSetAlertForTableEditor(LWTableEditorImp*) {}
  virtual bool editStyle(LWStyle*, LWStyleSet*, LWTableEditorImp*) { return false; }

  // ---- Commands of the cell editor on the cell it edits ----
  // Into the next (previous) cell in reading order with its whole text selected; on from the last cell adds a row,
  // back from the first rolls over to the last.
  virtual void switchToNextCell(const LWCellSpec& cell, LWTableCellEditor* sender) = 0;
  virtual void switchToPreviousCell(const LWCellSpec& cell, LWTableCellEditor* sender) = 0;
  // The caret stays in the first of the resulting cells.
  virtual void splitCell(const LWCellSpec& /*cell*/, bool /*horizontally*/, LWTableCellEditor*) {}
  virtual void setDirection(LWParagraphDirection* /*direction*/, const LWCellSpec& /*cell*/, LWTableCellEditor*) {}
  // After the cell, at the next boundary no merged cell crosses.
  virtual void addRowToTableWithCell(const LWCellSpec& /*cell*/, LWTableCellEditor*) {}
  virtual void addColumnToTableWithCell(const LWCellSpec& /*cell*/, LWTableCellEditor*) {}
  virtual void setCellBorderType(int32_t /*type*/, LWBorderSet /*borders*/, const LWCellSpec& /*cell*/) {}
  virtual void setCellBorderWidth(float /*width*/, LWBorderSet /*borders*/, const LWCellSpec& /*cell*/) {}
  virtual void setCellBorderColor(const pf::Ref<LWXMLColor>& /*color*/, LWBorderSet /*borders*/,
                                  const LWCellSpec& /*cell*/) {}
  // The table editor becomes current with the cell's rows, columns or the whole table selected.
  virtual void selectRowForCell(const LWCellSpec& /*cell*/) {}
  virtual void selectColumnForCell(const LWCellSpec& /*cell*/) {}
  virtual void selectAllForCell(const LWCellSpec& /*cell*/) {}
  // Copied cells pasted from this cell towards the table's far corner; the caret comes back into the cell.
  virtual bool pasteFromPasteboard(pf::Pasteboard& /*pasteboard*/, const LWCellSpec& /*cell*/) { return false; }

  // ---- What the table editor hands back ----
  // Removes the whole table from the text; the part's text editor becomes current with a caret after what is left.
  virtual void deleteAllMyCells(LWTableEditorImp*) {}
  // The range shrank to one cell: text editing resumes in it with the selection given.
  virtual void setSingleCell(const LWCellSpec& /*cell*/, LWAnchoredSelectionSpec /*selection*/, LWTableEditorImp*) {}
};

// Drops on the text: a pasteboard dropped at a character edge is pasted there and selected; the selection dragged
// to another edge of the same text is moved (or copied) there as one undo step, the source taken away only after
// the drop went in, so a drop that is refused leaves the text where it was.
#include "editors/text/LWTextEditor.h"

bool LWTextEditor::characterEdgeInsideSelection(LWCharacterEdge edge) const {
  return selection_->containesCharacterEdge(edge);
}

bool LWTextEditor::userDroppedPasteboard(pf::Pasteboard* pasteboard, LWCharacterEdge edge, bool citationDrop,
                                         uint32_t /*citationGroupIndex*/) {
  LWStringModel* model = stringModel();
  if (!pasteboard || !model || edge.fOffset >= model->length()) return false;
  // Dropping into a citation group needs citation groups to be inserted here; none is, so such a drop is refused.
  if (citationDrop && canInsertCitations()) return false;
  const LWAnchoredSelectionSpec before = selection_->anchoredSelectionSpec();
  selection_->adaptToSinglePosition(edge.fOffset, edge.fLeadingEdge);
  if (pasteFromPasteboard(pasteboard, true)) return true;
  selection_->setAnchoredSelectionSpec(before);
  return false;
}

bool LWTextEditor::userDraggedSelectionToCharacterEdge(pf::Pasteboard& pasteboard, LWCharacterEdge edge, bool move) {
  LWStringModel* model = stringModel();
  if (!model || !selection_->isRange() || edge.fOffset >= model->length() || characterEdgeInsideSelection(edge) ||
      !editingEnabled())
    return false;
  const pf::Range source = selection_->isSmart() ? selection_->rangeForSmartDelete() : selection_->asNSRange();
  const bool smart = selection_->isSmart();
  // A drop inside the range a smart move would take lands at its edge.
  if (edge.fOffset > source.location && edge.fOffset < source.max()) return false;
  copyToPasteboard(pasteboard);
  const uint32_t lengthBefore = model->length();
  if (!userDroppedPasteboard(&pasteboard, edge, false, 0)) return false;
  if (!move) return true;
  const uint32_t inserted = model->length() - lengthBefore;
  pf::Range dropped = selection_->asNSRange();
  const bool droppedBefore = dropped.location <= source.location;
  // The source, where it stands now, goes in the same undo step.
  const pf::Range sourceNow{droppedBefore ? source.location + inserted : source.location, source.length};
  selection_->adaptToRangePosition(sourceNow, smart);
  const uint32_t lengthWithBoth = model->length();
  deleteTextAtSelection(false, smart, true, 1);
  const uint32_t removed = lengthWithBoth - model->length();
  if (!droppedBefore && dropped.location >= removed) dropped.location -= removed;
  selection_->adaptToRangePosition(dropped, false);
  clearTypingSequance();
  return true;
}

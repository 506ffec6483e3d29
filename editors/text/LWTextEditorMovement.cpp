// Caret movement of the text editor: where a move starts, what the owner is offered when a move leaves the text
// or reaches a table, how the moved edge becomes the selection; moves by character, word, line, paragraph and to
// the ends of a line and of the text; deleting by words. The geometry of the moves is the movements helper's.

#include "editors/text/LWTextEditor.h"

#include <algorithm>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

namespace {

bool isWordFormingForDeletion(char16_t c) { return LWIsWordFormingCharacter(c, true); }

}  // namespace

LWArrowMovementsHelper& LWTextEditor::arrowMovementsHelper() {
  if (!arrowMovementsHelper_) arrowMovementsHelper_ = pf::make<LWArrowMovementsHelper>(this);
  return *arrowMovementsHelper_;
}

LWContainerLine LWTextEditor::getLineAtOffset(uint32_t offset, uint32_t& containerOffset, uint32_t& offsetCorrection,
                                              int32_t& lengthCorrection) {
  LWStrikeContainerProvider* provider = containerProvider();
  const auto* container = provider ? provider->strikeContainerProviderGetContainerForOffset(offset) : nullptr;
  if (!container) return {};
  containerOffset = container->logicalOffset();
  return container->lineStrikeAtOffset(offset, offsetCorrection, lengthCorrection);
}

// --- Where a move starts ---

LWCharacterEdge LWTextEditor::getEndCharacterEdgeForHorizontal(bool horizontal, bool rightOrDown, bool useHint) {
  const LWSelection& s = *selection_;
  if (s.isCaret()) return s.caretCharacterEdge();
  if (useHint && s.endLeadingEdgeHintON()) return s.selectionEndCharacterEdge();
  const LWCharacterEdge lower{s.lowerOffset(), true}, higher{s.higherOffset(), false};
  if (!horizontal) return rightOrDown ? higher : lower;
  // A right-to-left paragraph has its lower offset on the right.
  LWAttributesEditor* paragraph = attributesEditorForKey(pf::String(LWParagraphAttributesEditorKey));
  const bool rtl = paragraph && paragraph->currentParagraphIsRightToLeft();
  return rightOrDown != rtl ? higher : lower;
}

LWCharacterEdge LWTextEditor::getEndCharacterEdgeForDirection(int32_t direction, bool useHint) {
  switch (direction) {
    case 2: return getEndCharacterEdgeForHorizontal(true, false, useHint);
    case 3: return getEndCharacterEdgeForHorizontal(false, false, useHint);
    case 0:
    case 4: return getEndCharacterEdgeForHorizontal(false, true, useHint);
    default: return getEndCharacterEdgeForHorizontal(true, true, useHint);
  }
}

// --- Applying a move ---

LWCharacterEdge LWTextEditor::quantizeCharacterEdge(LWCharacterEdge edge, LWCharacterEdge afterMovingFrom) {
  LWStringModel* model = stringModel();
  if (!model) return edge;
  const uint32_t length = model->length();
  if (length == 0) return {0, true};
  // Never past the end-of-text character.
  if (edge.fOffset >= length) return {length - 1, true};
  const bool forward = afterMovingFrom.fOffset < edge.fOffset;
  // An autotitle, citation, hyperlink, reference or table is crossed whole.
  const pf::Range unit = model->quantizeCharacterOffsetToRange(edge.fOffset);
  if (unit.length)
    return forward ? LWCharacterEdge{unit.location + unit.length, false} : LWCharacterEdge{unit.location, true};
  return edge;
}

void LWTextEditor::setSelectionCharacterEdge(LWCharacterEdge edge) { applyMovedEdge(edge, false); }

void LWTextEditor::extendSelectionToCharacterEdge(LWCharacterEdge edge) { applyMovedEdge(edge, true); }

void LWTextEditor::applyMovedEdge(LWCharacterEdge edge, bool extend) {
  selection_->invalidate();
  const TriggersDisabled triggers(*this);
  if (extend)
    selection_->adaptToSingleExtension(edge.fOffset, edge.fLeadingEdge);
  else
    selection_->adaptToSinglePosition(edge.fOffset, edge.fLeadingEdge);
  triggerScrollToShowCharacterEdge(edge);
  pickNullStyleFromCaret();
  triggerStatusAdjust();
  clearTypingSequance();
  didChangeSelection();
}

// --- Steps ---

namespace {

// What a move found: the owner took it over, or the edge to apply.
struct MoveResult {
  bool done = false;
  LWCharacterEdge edge{0, true};
};

// The owner is offered a move that left the text, then one that reached a table; else the edge to apply.
MoveResult resolveMove(LWTextEditor& editor, LWTextEditorOwner* owner, LWTextLocationEdge location,
                              LWCharacterEdge start, int32_t direction, bool extend, bool steppedOut) {
  if (steppedOut && owner && owner->stepOutOfTextEditor(&editor, direction, extend, false)) return {true, {}};
  if (LWTextLocationInTable(location.location)) {
    if (!extend && owner && owner->stepIntoTableLocation(location, &editor)) return {true, {}};
    // The caret passes over the table: before its character, or after it when it started there.
    const uint32_t table = LWTextLocationGetTableOffset(location.location);
    return {false, {table == LWCharacterEdgeGetRealOffset(start) ? table + 1 : table, true}};
  }
  return {false, LWTextLocationEdgeGetCharacterEdge(location)};
}

}  // namespace

void LWTextEditor::moveInDirection(int32_t direction, bool extend) {
  if (!stringModel()) return;
  const LWCharacterEdge start = getEndCharacterEdgeForDirection(direction, extend);
  willChangeSelection();
  LWTextLocationEdge location = LWTextLocationEdgeMakeFromCharacterEdge(start);
  bool steppedOut = false;
  if (extend) {
    selection_->setEndCharacterOffset(start.fOffset);
    location = arrowMovementsHelper().moveCharacterEdge(start, direction, steppedOut);
  } else if (!selection_->isRange()) {
    location = arrowMovementsHelper().moveCharacterEdge(start, direction, steppedOut);
  }
  // (A range without extend collapses onto its end in the direction, without moving further.)
  const MoveResult result = resolveMove(*this, owner_, location, start, direction, extend, steppedOut);
  if (result.done) return;
  const LWCharacterEdge edge = quantizeCharacterEdge(result.edge, selection_->caretCharacterEdge());
  applyMovedEdge(edge, extend);
}

void LWTextEditor::moveOneWordInDirection(int32_t direction, bool extend) {
  if (!stringModel()) return;
  const bool right = direction == 1;
  const LWCharacterEdge start = getEndCharacterEdgeForHorizontal(true, right, extend);
  willChangeSelection();
  if (extend) selection_->setEndCharacterOffset(start.fOffset);
  bool steppedOut = false;
  const LWTextLocationEdge location =
      right ? arrowMovementsHelper().moveCharacterEdgeOneWordRight(start, false, false, steppedOut)
            : arrowMovementsHelper().moveCharacterEdgeOneWordLeft(start, false, false, steppedOut);
  const MoveResult result = resolveMove(*this, owner_, location, start, right ? 1 : 2, extend, steppedOut);
  if (result.done) return;
  const LWCharacterEdge edge = quantizeCharacterEdge(result.edge, start);
  applyMovedEdge(edge, extend);
}

void LWTextEditor::moveToPargraphEdge(bool toStart, bool extend) {
  LWStringModel* model = stringModel();
  if (!model || model->length() == 0) return;
  const uint32_t length = model->length();
  const LWCharacterEdge start = getEndCharacterEdgeForHorizontal(false, !toStart, extend);
  uint32_t p = std::min(LWCharacterEdgeGetRealOffset(start), length - 1);
  willChangeSelection();
  if (extend) selection_->setEndCharacterOffset(p);
  if ((toStart && p == 0) || (!toStart && p + 1 >= length)) {
    if (owner_ && owner_->stepOutOfTextEditor(this, toStart ? 3 : 4, extend, false)) return;
  }
  // At a paragraph's start, to the start takes the previous paragraph; at its break, to the end takes the next.
  if (toStart && p > 0) p--;
  if (!toStart && p + 1 < length) p++;
  const pf::Range paragraph = model->extendRangeToParagraphBounderies(pf::Range{p, 0});
  const uint32_t end = paragraph.location + paragraph.length;
  uint32_t offset = paragraph.location;
  if (!toStart)
    offset = paragraph.length && LWUDBCharacterIsParagraphBreak(model->getCharacterAtIndex(end - 1)) ? end - 1 : end;
  const LWCharacterEdge edge{std::min(offset, length - 1), true};
  applyMovedEdge(edge, extend);
}

void LWTextEditor::moveToLineEdgeLeft(bool extend) { moveToLineEdge(false, extend); }

void LWTextEditor::moveToLineEdgeRight(bool extend) { moveToLineEdge(true, extend); }

void LWTextEditor::moveToLineEdge(bool right, bool extend) {
  if (!stringModel()) return;
  const LWCharacterEdge from = getEndCharacterEdgeForHorizontal(true, right, false);
  const LWCharacterEdge edge = right ? arrowMovementsHelper().moveCharacterEdgeToLineEdgeRight(from)
                                     : arrowMovementsHelper().moveCharacterEdgeToLineEdgeLeft(from);
  if (!extend) {
    willChangeSelection();
    setSelectionCharacterEdge(quantizeCharacterEdge(edge, from));
    return;
  }
  // The opposite end stays put: when it is the moving end, the ends change places first.
  const LWCharacterEdge opposite = getEndCharacterEdgeForHorizontal(true, !right, false);
  if (selection_->isRange() && selection_->end() == opposite.fOffset)
    selection_->setEndCharacterOffset(selection_->anchore());
  willChangeSelection();
  extendSelectionToCharacterEdge(quantizeCharacterEdge({edge.fOffset, false}, from));
}

void LWTextEditor::moveToDocumentBegining(bool extend) {
  if (!stringModel()) return;
  willChangeSelection();
  if (extend) selection_->setEndCharacterOffset(selection_->lowerOffset());
  const LWCharacterEdge edge{0, true};
  applyMovedEdge(edge, extend);
}

void LWTextEditor::moveToDocumentEnd(bool extend) {
  LWStringModel* model = stringModel();
  if (!model || model->length() == 0) return;
  willChangeSelection();
  if (extend) selection_->setEndCharacterOffset(selection_->higherOffset());
  const LWCharacterEdge edge{model->length() - 1, false};
  applyMovedEdge(edge, extend);
}

// --- Deleting words ---

void LWTextEditor::deleteWordBackward() {
  LWStringModel* model = stringModel();
  if (!model) return;
  // A text that may not change keeps its selection too (the deletion only beeps).
  if (selection_->isRange() || !editingEnabled()) {
    deleteTextAtSelection(false, true, false, 1);
    return;
  }
  const uint32_t caret = selection_->anchore();
  if (caret == 0 || caret >= model->length()) return;
  // Back over what is not a word (spaces, punctuation) to the word before them, which goes with them.
  uint32_t at = caret;
  do at--;
  while (at > 0 && !isWordFormingForDeletion(model->getCharacterAtIndex(at)));
  const uint32_t start = std::min(model->getWordRangeAtOffset(at).location, at);
  if (start >= caret) return;
  setSelectedRange(pf::Range{start, caret - start});
  deleteTextAtSelection(false, false, false, 1);
}

void LWTextEditor::deleteWordForward() {
  LWStringModel* model = stringModel();
  if (!model) return;
  // A text that may not change keeps its selection too (the deletion only beeps).
  if (selection_->isRange() || !editingEnabled()) {
    deleteTextAtSelection(false, true, false, 1);
    return;
  }
  const uint32_t caret = selection_->anchore(), last = model->length() ? model->length() - 1 : 0;
  uint32_t at = caret;
  while (at < last && !isWordFormingForDeletion(model->getCharacterAtIndex(at))) at++;
  if (at >= last) return;
  const pf::Range word = model->getWordRangeAtOffset(at);
  if (word.length == 0) return;
  const uint32_t end = word.location + word.length;
  if (end <= caret) return;
  setSelectedRange(pf::Range{caret, end - caret});
  deleteTextAtSelection(false, false, false, 1);
}

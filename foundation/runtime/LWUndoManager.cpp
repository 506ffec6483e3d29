#include "foundation/runtime/LWUndoManager.h"

#include <cstdint>
#include "platform/foundation/Object.h"
#include "platform/foundation/UndoManager.h"

void LWNSUndoManager::undo() {
  if (owner_) {
    owner_->undo();
  } else {
    pf::UndoManager::undo();
  }
}

LWUndoManager::LWUndoManager(LWUndoManagerOwner* owner, bool ignoreFirstLeaveOpen)
    : undoManager_(pf::make<LWNSUndoManager>()),
      owner(owner),
      ignoreFirstLeaveOpen(ignoreFirstLeaveOpen),
      ignoreNextLeaveOpen(ignoreFirstLeaveOpen) {
  undoManager_->setOwner(this);
  undoManager_->setGroupsByEvent(false);
  LWIdleBeatManager::sharedManager()->registerForIdleBeat(this);
}

LWUndoManager::~LWUndoManager() {
  LWIdleBeatManager::sharedManager()->unregisterForIdleBeat(this);
  undoManager_->setOwner(nullptr);
}

pf::UndoManager* LWUndoManager::willChange() {
  if (leaveOpenForBeat != -1 && leaveOpenForBeat != beatCount) {
    // The group was left open in an earlier beat and this change does not continue it (but inside a held step).
    if (heldSteps == 0) {
      if (changeCount != 0) closeAllOpenGroups();
      changeCount = 0;
    }
    leaveOpenForBeat = -1;
  }
  if (undoManager_->groupingLevel() == 0) {
    undoManager_->beginUndoGrouping();
    changeCount = 0;
  }
  if (owner) owner->snapshotEditingState(undoManager_.get());
  ++changeCount;
  return undoManager_.get();
}

void LWUndoManager::leaveOpen() {
  if (!ignoreNextLeaveOpen) leaveOpenForBeat = beatCount;
  ignoreNextLeaveOpen = false;
}

void LWUndoManager::closeAllOpenGroups() {
  while (undoManager_->groupingLevel() > 0) undoManager_->endUndoGrouping();
  changeCount = 0;
}

void LWUndoManager::undo() {
  if (changeCount != 0) closeAllOpenGroups();
  changeCount = 0;
  undoManager_->pleaseUndoWithSugerOnTop();
}

void LWUndoManager::takeBack() {
  // With nothing to undo, the redo step on top belongs to an earlier undo and stays.
  if (changeCount == 0 && !undoManager_->canUndo()) return;
  undo();
  undoManager_->forgetLastRedoStep();
}

void LWUndoManager::redo() { undoManager_->redo(); }

void LWUndoManager::reset() {
  undoManager_->removeAllActions();
  changeCount = 0;
  leaveOpenForBeat = -1;
  beatCount = 0;
  ignoreNextLeaveOpen = ignoreFirstLeaveOpen;
}

void LWUndoManager::idleBeat() {
  if (changeCount != 0 && leaveOpenForBeat == -1 && heldSteps == 0) closeAllOpenGroups();
  // After a very long run the count starts again at 0, never reaching the -1 that means "no beat".
  beatCount = beatCount == INT32_MAX ? 0 : beatCount + 1;
}

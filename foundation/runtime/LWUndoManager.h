#pragma once
// The undo manager of an editable text. It groups changes itself rather than per event: a group opens at the first
// change and closes at the next idle beat, unless the change asked to be left open. Typing leaves its group open, so
// that one run of typing is one undo step, ended by the next change that does not continue it, by an undo, or by an
// explicit close.

#include "foundation/runtime/LWIdleBeatManager.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/UndoManager.h"

class LWUndoManager;

// Told before every change, so that it can register in the open group what restores the current editing state
// (selection and edited part) when the group is undone or redone.
class LWUndoManagerOwner {
 public:
  virtual ~LWUndoManagerOwner() = default;
  virtual void snapshotEditingState(pf::UndoManager* undoManager) = 0;
};

// The platform undo manager that holds the actions. Its undo goes through its owner's grouping rules, so that the
// standard Undo command closes an open run of typing first.
class LWNSUndoManager : public pf::UndoManager {
 public:
  void undo() override;
  // The platform's own undo of the last group.
  void pleaseUndoWithSugerOnTop() { pf::UndoManager::undo(); }
  LWUndoManager* owner() const { return owner_; }
  void setOwner(LWUndoManager* owner) { owner_ = owner; }

 private:
  LWUndoManager* owner_ = nullptr;
};

class LWUndoManager : public pf::Object, public LWIdleBeatManagerClient {
 public:
  // Registers with the shared idle-beat manager. With ignoreFirstLeaveOpen the first leave-open request after
  // creation or reset has no effect.
  LWUndoManager(LWUndoManagerOwner* owner, bool ignoreFirstLeaveOpen);
  ~LWUndoManager() override;

  // The platform undo manager, for titles, can-undo queries and registering actions.
  LWNSUndoManager* undoManager() const { return undoManager_.get(); }

  // To be sent before every change: opens a group when needed, lets the owner record its editing state, and answers
  // the undo manager on which the change registers its inverse.
  pf::UndoManager* willChange();
  // Asks that the open group survive the coming idle beats.
  void leaveOpen();
  void setIgnoreNextLeaveOpen(bool ignore) { ignoreNextLeaveOpen = ignore; }
  // Ends every open group.
  void closeAllOpenGroups();
  // Ends the open groups and undoes the last group.
  void undo();
  // Undoes the last group and forgets it: a change taken back leaves nothing to redo.
  void takeBack();
  void redo();
  // Back to the state after creation, with no actions.
  void reset();
  void idleBeat() override;

  int32_t changesInOpenGroup() const { return changeCount; }

  // While one lives, the changes made are one undo step: the group open before it is closed first, and neither an
  // idle beat nor a change after a beat closes the one its changes open.
  class Step {
   public:
    explicit Step(LWUndoManager& manager) : manager_(manager) {
      if (manager_.heldSteps == 0) manager_.closeAllOpenGroups();
      ++manager_.heldSteps;
    }
    ~Step() { --manager_.heldSteps; }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    LWUndoManager& manager_;
  };
  int32_t beats() const { return beatCount; }

 private:
  pf::Ref<LWNSUndoManager> undoManager_;
  LWUndoManagerOwner* owner;
  int32_t changeCount = 0;
  int32_t beatCount = 0;
  // The beat in which the open group was last asked to stay open; -1 when none.
  int32_t leaveOpenForBeat = -1;
  bool ignoreFirstLeaveOpen;
  bool ignoreNextLeaveOpen;
  int32_t heldSteps = 0;
};

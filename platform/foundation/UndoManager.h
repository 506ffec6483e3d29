#pragma once
// Records the inverse of every change as a closure and undoes and redoes them a group at a time.
//
// A change registers its inverse with registerUndo(target, closure); the closure holds strong references to
// whatever it needs, and the target only identifies it for removeAllActions(target). Registrations go into the
// innermost open group; a group closed inside another becomes one action of it, and a closed top-level group
// becomes one undo step. Undoing a step performs its actions newest first; the inverses they register meanwhile
// form one redo step, and redoing that step records one undo step again the same way. A registration outside
// undo and redo empties the redo stack.
//
// With grouping by event on (the default), a registration with no group open opens one that closes at the end of the
// run-loop pass; with it off, the caller must open a group first.
//
// Notifications, posted on the default centre with the undo manager as object:
//   opening a group:  [checkpoint, unless top-level] did-open
//   closing a group:  checkpoint, will-close, did-close
//   undo:             checkpoint, will-undo, did-open, (the actions), checkpoint, will-close, did-close, did-undo
//   redo:             likewise with will-redo and did-redo
//   canRedo:          checkpoint
// An undo or redo with nothing to undo or redo posts only the checkpoint.
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/String.h"

namespace pf {

inline const char* const UndoManagerCheckpointNotification = "NSUndoManagerCheckpointNotification";
inline const char* const UndoManagerWillUndoChangeNotification = "NSUndoManagerWillUndoChangeNotification";
inline const char* const UndoManagerDidUndoChangeNotification = "NSUndoManagerDidUndoChangeNotification";
inline const char* const UndoManagerWillRedoChangeNotification = "NSUndoManagerWillRedoChangeNotification";
inline const char* const UndoManagerDidRedoChangeNotification = "NSUndoManagerDidRedoChangeNotification";
inline const char* const UndoManagerDidOpenUndoGroupNotification = "NSUndoManagerDidOpenUndoGroupNotification";
inline const char* const UndoManagerWillCloseUndoGroupNotification = "NSUndoManagerWillCloseUndoGroupNotification";
inline const char* const UndoManagerDidCloseUndoGroupNotification = "NSUndoManagerDidCloseUndoGroupNotification";

// The order value at which a group opened by event closes in its run-loop pass.
constexpr uint32_t UndoCloseGroupingRunLoopOrdering = 350000;

class UndoManager : public Object {
 public:
  using Action = std::function<void()>;

  UndoManager();
  ~UndoManager() override;

  // Registers the inverse of a change in the innermost open group. Ignored while registration is disabled. With no
  // group open: opens one when grouping by event, else raises "NSInternalInconsistencyException".
  void registerUndo(const void* target, Action action);

  // Groups. endUndoGrouping with no group open raises "NSInternalInconsistencyException". An empty group is
  // dropped when it closes.
  void beginUndoGrouping();
  void endUndoGrouping();
  int groupingLevel() const { return static_cast<int>(open_.size()); }
  bool groupsByEvent() const { return groupsByEvent_; }
  void setGroupsByEvent(bool on) { groupsByEvent_ = on; }

  // Undoes the last undo step. A single open group is closed first; with nested groups open it raises
  // "NSInternalInconsistencyException", as it does when called while undoing or redoing.
  virtual void undo();
  // Undoes the last undo step without closing anything; raises when a group is open or while undoing or redoing.
  virtual void undoNestedGroup();
  // Redoes the last redo step. A single open group is closed first; nested open groups, or being inside undo or redo,
  // raise "NSInternalInconsistencyException".
  virtual void redo();

  // Forgets the last redo step (a change taken back that must not be redone); nothing while undoing or redoing.
  void forgetLastRedoStep();

  bool canUndo() const;
  bool canRedo() const;
  bool isUndoing() const { return undoing_; }
  bool isRedoing() const { return redoing_; }

  // Registration may be switched off; the calls nest, and enabling more often than disabling raises
  // "NSInternalInconsistencyException".
  void disableUndoRegistration();
  void enableUndoRegistration();
  bool isUndoRegistrationEnabled() const { return disabled_ == 0; }

  // The number of undo steps kept (0: no limit); the oldest steps go first.
  uint32_t levelsOfUndo() const { return levels_; }
  void setLevelsOfUndo(uint32_t levels);

  // Forgets every step and open group, and enables registration again.
  void removeAllActions();
  // Removes the actions registered for target, in the steps and in the open groups; steps left empty go too.
  void removeAllActions(const void* target);

  // The name of the step being recorded (the outermost open group), or of the last undo step when none is open.
  void setActionName(const String& name);
  String undoActionName() const;
  String redoActionName() const;
  String undoMenuItemTitle() const { return undoMenuTitleForUndoActionName(undoActionName()); }
  String redoMenuItemTitle() const { return redoMenuTitleForUndoActionName(redoActionName()); }
  virtual String undoMenuTitleForUndoActionName(const String& name) const;
  virtual String redoMenuTitleForUndoActionName(const String& name) const;

  // Steps on each stack, for tests and diagnostics.
  size_t undoCount() const { return undoStack_.size(); }
  size_t redoCount() const { return redoStack_.size(); }

 private:
  struct Group;
  struct Entry {
    const void* target = nullptr;
    Action action;                 // a registered inverse, or
    std::unique_ptr<Group> group;  // a group closed inside another
  };
  struct Group {
    std::vector<Entry> entries;
    String actionName;
  };

  void post(const char* name);
  void trim(std::deque<Group>& stack);
  void perform(Group& group);
  void undoOrRedo(bool redo);
  void closeGroupAtEndOfPass();
  static bool removeTarget(Group& group, const void* target);

  std::deque<Group> undoStack_;
  std::deque<Group> redoStack_;
  std::vector<Group> open_;
  bool groupsByEvent_ = true;
  bool undoing_ = false;
  bool redoing_ = false;
  int disabled_ = 0;
  uint32_t levels_ = 0;
  bool closeRequested_ = false;
  // Top-level groups pushed on either stack so far; tells undo and redo whether their step recorded anything.
  uint64_t pushes_ = 0;
  // The close request of grouping by event checks this, so that it does nothing once the manager is gone.
  std::shared_ptr<int> lifeline_ = std::make_shared<int>(0);
};

}  // namespace pf

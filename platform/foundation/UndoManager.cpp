/*
 * Keeps open groups in a stack of their own and finished steps in two deques, newest at the back.
 * registerUndo() fills the innermost open group, and endUndoGrouping() moves a closed one into its
 * parent or onto a step stack. undoOrRedo() pops a step and runs it inside a new group, so the
 * actions' own registrations pass through the same closing code and land on the opposite stack.
 * The undoing_ and redoing_ flags steer that choice and block nested undo or redo calls.
 */
#include "platform/foundation/UndoManager.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/String.h"

namespace pf {

UndoManager::UndoManager() = default;
UndoManager::~UndoManager() = default;

void UndoManager::post(const char* name) { NotificationCenter::defaultCenter().postNotification(name, this); }

// With levels_ at 2, a third step pushes the oldest off the front.
void UndoManager::trim(std::deque<Group>& stack) {
  if (levels_ == 0) return;
  while (stack.size() > levels_) stack.pop_front();
}

void UndoManager::closeGroupAtEndOfPass() {
  // One request serves the whole pass, however many groups are opened in it; the flag falls when
  // the request runs.
  if (closeRequested_) return;
  closeRequested_ = true;
  std::weak_ptr<int> alive = lifeline_;
  RunLoop::current()->perform(this, UndoCloseGroupingRunLoopOrdering, {RunLoopCommonModes}, [this, alive] {
    // Expired means the manager is destroyed, so this must come before any use of a member.
    if (alive.expired()) return;
    closeRequested_ = false;
    // The group may have been closed by undo() meanwhile, or the caller may have nested groups
    // open; only a lone group outside undo and redo is closed here.
    if (groupingLevel() == 1 && !undoing_ && !redoing_) endUndoGrouping();
  });
}

void UndoManager::registerUndo(const void* target, Action action) {
  if (disabled_ > 0) return;
  if (open_.empty()) {
    if (!groupsByEvent_) {
      Exception::raise(InternalInconsistencyException, "registerUndo: must begin a group before registering undo");
    }
    beginUndoGrouping();
    closeGroupAtEndOfPass();
  }
  // A new change makes the steps undone before it unreachable.
  if (!undoing_ && !redoing_) redoStack_.clear();
  open_.back().entries.push_back(Entry{target, std::move(action), nullptr});
}

void UndoManager::beginUndoGrouping() {
  if (!open_.empty()) post(UndoManagerCheckpointNotification);
  open_.emplace_back();
  post(UndoManagerDidOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping() {
  if (open_.empty()) {
    Exception::raise(InternalInconsistencyException, "endUndoGrouping: no group is open");
  }
  post(UndoManagerCheckpointNotification);
  post(UndoManagerWillCloseUndoGroupNotification);
  // An observer may have removed every action, open groups included.
  if (!open_.empty()) {
    // Taken off open_ first, so that open_.back() below is the parent.
    Group group = std::move(open_.back());
    open_.pop_back();
    if (!group.entries.empty()) {
      if (!open_.empty()) {
        open_.back().entries.push_back(Entry{nullptr, nullptr, std::make_unique<Group>(std::move(group))});
      } else {
        // While undoing, a closed top-level group holds the inverses of the undone actions and so
        // is a redo step. While redoing or recording it is an undo step.
        std::deque<Group>& stack = undoing_ ? redoStack_ : undoStack_;
        stack.push_back(std::move(group));
        // A count, since the stack's size would not show the push: with a limit of 5 and 5 steps
        // held, trim() brings it back to 5.
        ++pushes_;
        trim(stack);
      }
    }
  }
  post(UndoManagerDidCloseUndoGroupNotification);
}

void UndoManager::perform(Group& group) {
  // Newest first, because each inverse expects the state its own change left: after changes A and
  // B, B is taken back before A.
  for (auto it = group.entries.rbegin(); it != group.entries.rend(); ++it) {
    if (it->group) {
      perform(*it->group);
    } else if (it->action) {
      it->action();
    }
  }
}

void UndoManager::undoOrRedo(bool redo) {
  post(redo ? UndoManagerWillRedoChangeNotification : UndoManagerWillUndoChangeNotification);
  std::deque<Group>& from = redo ? redoStack_ : undoStack_;
  std::deque<Group>& to = redo ? undoStack_ : redoStack_;
  if (!from.empty()) {
    // Moved out of the stack before it runs, so an action that calls removeAllActions() cannot
    // destroy the group being performed.
    Group step = std::move(from.back());
    from.pop_back();
    bool& flag = redo ? redoing_ : undoing_;
    flag = true;
    const uint64_t pushesBefore = pushes_;
    // Closes what the step opened, so that the inverses it registered form the opposite step, even when an action
    // throws.
    auto finish = [&] {
      while (!open_.empty()) endUndoGrouping();
      // Cleared only after the groups are closed, because endUndoGrouping() reads undoing_ to pick
      // the stack.
      flag = false;
      // The name passes to the opposite step only if this run recorded one; otherwise to.back() is
      // an older step. A name set by the actions themselves is kept.
      if (pushes_ != pushesBefore && !to.empty() && to.back().actionName.isNull()) {
        to.back().actionName = step.actionName;
      }
    };
    try {
      beginUndoGrouping();
      perform(step);
    } catch (...) {
      // A throwing action still gets its groups closed and the did-notification posted, so
      // observers see the change end before the exception goes on.
      finish();
      post(redo ? UndoManagerDidRedoChangeNotification : UndoManagerDidUndoChangeNotification);
      throw;
    }
    finish();
  }
  post(redo ? UndoManagerDidRedoChangeNotification : UndoManagerDidUndoChangeNotification);
}

void UndoManager::undo() {
  if (undoing_ || redoing_) {
    Exception::raise(InternalInconsistencyException, "undo: called while undoing or redoing");
  }
  // The group opened by event may still be open in this pass; closing it makes its changes the
  // step that is undone now.
  if (groupingLevel() == 1) endUndoGrouping();
  if (!open_.empty()) {
    Exception::raise(InternalInconsistencyException, "undo: called with too many nested undo groups");
  }
  undoNestedGroup();
}

void UndoManager::undoNestedGroup() {
  post(UndoManagerCheckpointNotification);
  if (!open_.empty()) {
    Exception::raise(InternalInconsistencyException, "undoNestedGroup: called with open undo groups");
  }
  if (undoing_ || redoing_) {
    Exception::raise(InternalInconsistencyException, "undoNestedGroup: called while undoing or redoing");
  }
  if (undoStack_.empty()) return;
  undoOrRedo(false);
}

void UndoManager::redo() {
  if (undoing_ || redoing_) {
    Exception::raise(InternalInconsistencyException, "redo: called while undoing or redoing");
  }
  if (groupingLevel() == 1) endUndoGrouping();
  if (!open_.empty()) {
    Exception::raise(InternalInconsistencyException, "redo: called with too many nested undo groups");
  }
  post(UndoManagerCheckpointNotification);
  if (redoStack_.empty()) return;
  undoOrRedo(true);
}

bool UndoManager::canUndo() const {
  if (!undoStack_.empty()) return true;
  // Entries in open groups count as well, since undo() closes a lone open group before it looks at
  // the stack.
  return std::any_of(open_.begin(), open_.end(), [](const Group& g) { return !g.entries.empty(); });
}

bool UndoManager::canRedo() const {
  // Posting needs a non-const manager. The stack is read afterwards, so a change made by an
  // observer is part of the answer.
  const_cast<UndoManager*>(this)->post(UndoManagerCheckpointNotification);
  return !redoStack_.empty();
}

void UndoManager::disableUndoRegistration() { ++disabled_; }

void UndoManager::enableUndoRegistration() {
  if (disabled_ == 0) {
    Exception::raise(InternalInconsistencyException,
                     "enableUndoRegistration: called more often than disableUndoRegistration");
  }
  --disabled_;
}

void UndoManager::setLevelsOfUndo(uint32_t levels) {
  levels_ = levels;
  // A lower limit takes effect at once on the steps already kept.
  trim(undoStack_);
  trim(redoStack_);
}

void UndoManager::forgetLastRedoStep() {
  if (undoing_ || redoing_ || redoStack_.empty()) return;
  redoStack_.pop_back();
}

void UndoManager::removeAllActions() {
  // A close request still pending from this pass finds no group open and does nothing, or closes a
  // lone group opened since.
  open_.clear();
  undoStack_.clear();
  redoStack_.clear();
  disabled_ = 0;
}

bool UndoManager::removeTarget(Group& group, const void* target) {
  // Works from the inside out: a nested group left empty is erased from its parent, which may then
  // be empty itself. The result tells the caller to drop the group.
  std::erase_if(group.entries, [target](Entry& e) {
    if (e.group) return removeTarget(*e.group, target);
    return e.target == target;
  });
  return group.entries.empty();
}

void UndoManager::removeAllActions(const void* target) {
  // Entries that hold nested groups carry a null target, so null does not stand for a registrant.
  if (!target) return;
  // Open groups stay even when emptied, since their endUndoGrouping() is still to come.
  for (Group& g : open_) removeTarget(g, target);
  std::erase_if(undoStack_, [target](Group& g) { return removeTarget(g, target); });
  std::erase_if(redoStack_, [target](Group& g) { return removeTarget(g, target); });
}

void UndoManager::setActionName(const String& name) {
  if (!open_.empty()) {
    // The front is the outermost group, the one that becomes the step.
    open_.front().actionName = name;
  } else if (!undoStack_.empty()) {
    undoStack_.back().actionName = name;
  }
}

String UndoManager::undoActionName() const {
  return undoStack_.empty() || undoStack_.back().actionName.isNull() ? String(u"") : undoStack_.back().actionName;
}

String UndoManager::redoActionName() const {
  return redoStack_.empty() || redoStack_.back().actionName.isNull() ? String(u"") : redoStack_.back().actionName;
}

String UndoManager::undoMenuTitleForUndoActionName(const String& name) const {
  // "Typing" gives "Undo Typing"; an empty name leaves no trailing space.
  return name.isEmpty() ? String("Undo") : String("Undo ") + name;
}

String UndoManager::redoMenuTitleForUndoActionName(const String& name) const {
  return name.isEmpty() ? String("Redo") : String("Redo ") + name;
}

}  // namespace pf

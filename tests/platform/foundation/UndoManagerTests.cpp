#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UndoManager.h"

using namespace pf;

namespace {

using Log = std::vector<std::string>;

// A value whose setter registers its own inverse, holding the model strongly, and logs every change.
class Model : public Object {
 public:
  Model(UndoManager* undo, Log* log, std::string name) : undo_(undo), log_(log), name_(std::move(name)) {}
  int value = 0;

  void set(int v) {
    Ref<Model> self(this);
    int old = value;
    undo_->registerUndo(this, [self, old] { self->set(old); });
    value = v;
    if (log_) log_->push_back(name_ + "=" + std::to_string(v));
  }

 private:
  UndoManager* undo_;
  Log* log_;
  std::string name_;
};

// An undo manager with grouping by event off, as the system uses it.
Ref<UndoManager> manualManager() {
  auto undo = make<UndoManager>();
  undo->setGroupsByEvent(false);
  return undo;
}

void step(UndoManager& undo, const std::function<void()>& changes) {
  undo.beginUndoGrouping();
  changes();
  undo.endUndoGrouping();
}

// Collects the undo manager's notifications under short names.
class NotificationRecorder {
 public:
  explicit NotificationRecorder(UndoManager* undo) {
    const std::pair<const char*, const char*> names[] = {
        {UndoManagerCheckpointNotification, "checkpoint"},   {UndoManagerWillUndoChangeNotification, "will-undo"},
        {UndoManagerDidUndoChangeNotification, "did-undo"},  {UndoManagerWillRedoChangeNotification, "will-redo"},
        {UndoManagerDidRedoChangeNotification, "did-redo"},  {UndoManagerDidOpenUndoGroupNotification, "open"},
        {UndoManagerWillCloseUndoGroupNotification, "will-close"},
        {UndoManagerDidCloseUndoGroupNotification, "did-close"},
    };
    for (auto [name, label] : names) {
      std::string l = label;
      NotificationCenter::defaultCenter().addObserver(this, name, undo, [this, l](const Notification&) {
        seen.push_back(l);
      });
    }
  }
  ~NotificationRecorder() { NotificationCenter::defaultCenter().removeObserver(this); }
  Log take() { return std::exchange(seen, {}); }
  Log seen;
};

}  // namespace

TEST(UndoManager, UndoAndRedoStepsWithRedoRegisteredWhileUndoing) {
  auto undo = manualManager();
  auto m = make<Model>(undo.get(), nullptr, "m");
  step(*undo, [&] { m->set(1); });
  step(*undo, [&] { m->set(2); m->set(3); });
  EXPECT_EQ(undo->undoCount(), 2u);

  undo->undo();
  EXPECT_EQ(m->value, 1);
  EXPECT_FALSE(undo->isUndoing());
  undo->undo();
  EXPECT_EQ(m->value, 0);
  EXPECT_FALSE(undo->canUndo());
  ASSERT_TRUE(undo->canRedo());

  undo->redo();
  EXPECT_EQ(m->value, 1);
  undo->redo();
  EXPECT_EQ(m->value, 3);
  EXPECT_FALSE(undo->canRedo());
  // Redoing recorded the steps again: they undo as often as needed.
  undo->undo();
  undo->undo();
  EXPECT_EQ(m->value, 0);
  undo->redo();
  EXPECT_EQ(m->value, 1);

  // A new change outside undo drops what was undone.
  step(*undo, [&] { m->set(7); });
  EXPECT_FALSE(undo->canRedo());
  undo->undo();
  EXPECT_EQ(m->value, 1);
  undo->undo();
  EXPECT_EQ(m->value, 0);
}

TEST(UndoManager, NestedGroupsUndoAsOneStepInReverseOrder) {
  auto undo = manualManager();
  Log log;
  auto a = make<Model>(undo.get(), &log, "a");
  auto b = make<Model>(undo.get(), &log, "b");
  undo->beginUndoGrouping();
  a->set(1);
  undo->beginUndoGrouping();
  EXPECT_EQ(undo->groupingLevel(), 2);
  b->set(1);
  a->set(2);
  undo->endUndoGrouping();
  b->set(2);
  undo->beginUndoGrouping();  // an empty nested group leaves nothing behind
  undo->endUndoGrouping();
  undo->endUndoGrouping();
  EXPECT_EQ(undo->undoCount(), 1u);

  log.clear();
  undo->undo();
  EXPECT_EQ(log, (Log{"b=1", "a=1", "b=0", "a=0"}));
  log.clear();
  undo->redo();
  EXPECT_EQ(log, (Log{"a=1", "b=1", "a=2", "b=2"}));
  EXPECT_EQ(undo->undoCount(), 1u);
  EXPECT_EQ(undo->redoCount(), 0u);
}

TEST(UndoManager, OpenGroupsAndMisuse) {
  auto undo = manualManager();
  auto m = make<Model>(undo.get(), nullptr, "m");

  // Grouping by event off: a registration needs an open group.
  EXPECT_THROW(m->set(1), Exception);
  EXPECT_THROW(undo->endUndoGrouping(), Exception);

  // One open group is closed by undo and undone at once.
  undo->beginUndoGrouping();
  m->set(1);
  m->set(2);
  EXPECT_TRUE(undo->canUndo());
  undo->undo();
  EXPECT_EQ(undo->groupingLevel(), 0);
  EXPECT_EQ(m->value, 0);

  // Two open groups: undo and redo refuse and change nothing.
  undo->beginUndoGrouping();
  undo->beginUndoGrouping();
  m->set(5);
  EXPECT_THROW(undo->undo(), Exception);
  EXPECT_THROW(undo->redo(), Exception);
  EXPECT_THROW(undo->undoNestedGroup(), Exception);
  EXPECT_EQ(undo->groupingLevel(), 2);
  EXPECT_EQ(m->value, 5);
  undo->endUndoGrouping();
  undo->endUndoGrouping();

  // Undo from inside an undo is refused, and an action that throws leaves the manager usable.
  auto broken = manualManager();
  step(*broken, [&] { broken->registerUndo(nullptr, [&] { broken->undo(); }); });
  EXPECT_THROW(broken->undo(), Exception);
  EXPECT_FALSE(broken->isUndoing());
  EXPECT_EQ(broken->groupingLevel(), 0);
  step(*broken, [&] { broken->registerUndo(nullptr, [] {}); });
  EXPECT_NO_THROW(broken->undo());
}

TEST(UndoManager, NotificationSequenceOfUndoAndRedo) {
  auto undo = manualManager();
  auto m = make<Model>(undo.get(), nullptr, "m");
  NotificationRecorder rec(undo.get());

  undo->beginUndoGrouping();
  undo->beginUndoGrouping();
  m->set(1);
  undo->endUndoGrouping();
  EXPECT_EQ(rec.take(), (Log{"open", "checkpoint", "open", "checkpoint", "will-close", "did-close"}));
  // Undo with the top-level group still open closes it first.
  undo->undo();
  EXPECT_EQ(rec.take(), (Log{"checkpoint", "will-close", "did-close", "checkpoint", "will-undo", "open",
                             "checkpoint", "will-close", "did-close", "did-undo"}));
  undo->redo();
  EXPECT_EQ(rec.take(), (Log{"checkpoint", "will-redo", "open", "checkpoint", "will-close", "did-close", "did-redo"}));
  // Nothing to redo: only the checkpoint.
  undo->redo();
  EXPECT_EQ(rec.take(), (Log{"checkpoint"}));
}

TEST(UndoManager, LevelsOfUndoDropTheOldestSteps) {
  auto undo = manualManager();
  auto m = make<Model>(undo.get(), nullptr, "m");
  undo->setLevelsOfUndo(2);
  for (int v = 1; v <= 4; ++v) step(*undo, [&] { m->set(v); });
  EXPECT_EQ(undo->undoCount(), 2u);
  undo->undo();
  undo->undo();
  EXPECT_FALSE(undo->canUndo());
  EXPECT_EQ(m->value, 2);
  // Lowering the limit trims the redo stack too.
  undo->setLevelsOfUndo(1);
  EXPECT_EQ(undo->redoCount(), 1u);
  undo->redo();
  EXPECT_EQ(m->value, 3);
}

TEST(UndoManager, RemovingActionsPerTarget) {
  auto undo = manualManager();
  Log log;
  auto a = make<Model>(undo.get(), &log, "a");
  auto b = make<Model>(undo.get(), &log, "b");
  step(*undo, [&] { a->set(1); });
  step(*undo, [&] {
    b->set(1);
    undo->beginUndoGrouping();
    a->set(2);
    undo->endUndoGrouping();
  });
  step(*undo, [&] { a->set(3); });
  undo->beginUndoGrouping();
  a->set(4);
  b->set(2);
  EXPECT_EQ(a->retainCount(), 5u);  // four closures hold it

  undo->removeAllActions(a.get());
  EXPECT_EQ(a->retainCount(), 1u);
  undo->endUndoGrouping();
  // Steps that held only a's actions are gone; the rest undo b alone.
  EXPECT_EQ(undo->undoCount(), 2u);
  log.clear();
  undo->undo();
  undo->undo();
  EXPECT_EQ(log, (Log{"b=1", "b=0"}));
  EXPECT_FALSE(undo->canUndo());

  undo->removeAllActions();
  EXPECT_FALSE(undo->canRedo());
  EXPECT_EQ(b->retainCount(), 1u);
}

TEST(UndoManager, RegistrationCanBeDisabled) {
  auto undo = manualManager();
  auto m = make<Model>(undo.get(), nullptr, "m");
  undo->disableUndoRegistration();
  undo->disableUndoRegistration();
  m->set(1);  // no group needed while nothing is recorded
  undo->enableUndoRegistration();
  EXPECT_FALSE(undo->isUndoRegistrationEnabled());
  m->set(2);
  undo->enableUndoRegistration();
  EXPECT_THROW(undo->enableUndoRegistration(), Exception);
  step(*undo, [&] { m->set(3); });
  EXPECT_EQ(undo->undoCount(), 1u);
  undo->undo();
  EXPECT_EQ(m->value, 2);
}

TEST(UndoManager, ActionNamesFollowTheStepThroughUndoAndRedo) {
  auto undo = manualManager();
  auto m = make<Model>(undo.get(), nullptr, "m");
  EXPECT_EQ(undo->undoMenuItemTitle(), String("Undo"));
  step(*undo, [&] {
    m->set(1);
    undo->setActionName("Typing");
  });
  step(*undo, [&] { m->set(2); });
  undo->setActionName("Paste");  // names the last step when no group is open
  EXPECT_EQ(undo->undoMenuItemTitle(), String("Undo Paste"));
  undo->undo();
  EXPECT_EQ(undo->undoActionName(), String("Typing"));
  EXPECT_EQ(undo->redoMenuItemTitle(), String("Redo Paste"));
  undo->redo();
  EXPECT_EQ(undo->undoActionName(), String("Paste"));
  EXPECT_EQ(undo->redoActionName(), String(u""));
}

TEST(UndoManager, GroupingByEventClosesAtTheEndOfThePass) {
  ManualRunLoop loop;
  ScopedCurrentRunLoop installed(&loop);
  auto undo = make<UndoManager>();
  auto m = make<Model>(undo.get(), nullptr, "m");
  m->set(1);
  m->set(2);
  EXPECT_EQ(undo->groupingLevel(), 1);
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(undo->groupingLevel(), 0);
  m->set(3);
  loop.runOnce(EventTrackingRunLoopMode);  // every common mode closes it
  EXPECT_EQ(undo->undoCount(), 2u);
  undo->undo();
  EXPECT_EQ(m->value, 2);
  undo->undo();
  EXPECT_EQ(m->value, 0);

  // A manager gone before the pass leaves a harmless request behind.
  {
    auto gone = make<UndoManager>();
    gone->registerUndo(nullptr, [] {});
  }
  loop.runOnce(DefaultRunLoopMode);
}

TEST(UndoManager, SubclassRoutesUndoThroughItsOwnRules) {
  // A subclass may take over undo and still reach the platform's own undo.
  class Counting : public UndoManager {
   public:
    int undos = 0;
    void undo() override {
      ++undos;
      UndoManager::undo();
    }
  };
  auto counting = make<Counting>();
  counting->setGroupsByEvent(false);
  int value = 1;
  step(*counting, [&] { counting->registerUndo(nullptr, [&] { value = 0; }); });
  UndoManager* base = counting.get();
  base->undo();
  EXPECT_EQ(counting->undos, 1);
  EXPECT_EQ(value, 0);
}

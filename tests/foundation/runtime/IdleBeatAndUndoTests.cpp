#include <gtest/gtest.h>

#include <functional>

#include "foundation/runtime/LWIdleBeatManager.h"
#include "foundation/runtime/LWUndoManager.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"

namespace {

// Runs the shared heartbeat on a manual loop for the length of a test.
class HeartbeatTest : public ::testing::Test {
 protected:
  void SetUp() override { LWIdleBeatManager::sharedManager()->applicationDidFinishLaunching(); }
  void TearDown() override { LWIdleBeatManager::sharedManager()->stopIdleBeat(); }
  void pass(const char* mode = pf::DefaultRunLoopMode) { loop.runOnce(mode); }

  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
};

class CountingClient : public LWIdleBeatManagerClient {
 public:
  void idleBeat() override {
    ++beats;
    if (onBeat) onBeat();
  }
  int beats = 0;
  std::function<void()> onBeat;
};

// An owner that records, in the open group, what restores its editing state.
class RecordingOwner : public LWUndoManagerOwner {
 public:
  void snapshotEditingState(pf::UndoManager* undoManager) override {
    int n = ++snapshots;
    undoManager->registerUndo(this, [this, n] { events.push_back("restore " + std::to_string(n)); });
  }
  int snapshots = 0;
  std::vector<std::string> events;
};

}  // namespace

using IdleBeat = HeartbeatTest;

TEST_F(IdleBeat, OneBeatPerDefaultPassToEveryRegistration) {
  auto* manager = LWIdleBeatManager::sharedManager();
  manager->applicationDidFinishLaunching();  // starting again must not double the beat
  CountingClient twice, once;
  manager->registerForIdleBeat(&twice);
  manager->registerForIdleBeat(&once);
  manager->registerForIdleBeat(&twice);
  pass();
  pass(pf::ModalPanelRunLoopMode);  // no beat while a modal panel runs
  pass(pf::EventTrackingRunLoopMode);
  EXPECT_EQ(twice.beats, 2);
  EXPECT_EQ(once.beats, 1);
  manager->unregisterForIdleBeat(&twice);
  pass();
  EXPECT_EQ(twice.beats, 3);
  manager->unregisterForIdleBeat(&twice);
  manager->unregisterForIdleBeat(&once);
  pass();
  EXPECT_EQ(twice.beats, 3);

  try {
    manager->unregisterForIdleBeat(&once);
    ADD_FAILURE() << "unregistering a stranger must raise";
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.name(), pf::RangeException);
    EXPECT_EQ(e.reason(), "LWMutableNonRetainingArray: removeObjectAtIndex: no object");
  }
  EXPECT_THROW(manager->registerForIdleBeat(nullptr), pf::Exception);
}

TEST_F(IdleBeat, ClientsMayComeAndGoDuringTheBeat) {
  auto* manager = LWIdleBeatManager::sharedManager();
  auto doomed = std::make_unique<CountingClient>();
  CountingClient killer, latecomer, quitter;
  // The first client frees a later one and registers a new one; the third leaves by itself.
  killer.onBeat = [&] {
    if (doomed) {
      manager->unregisterForIdleBeat(doomed.get());
      doomed.reset();
      manager->registerForIdleBeat(&latecomer);
    }
  };
  quitter.onBeat = [&] { manager->unregisterForIdleBeat(&quitter); };
  manager->registerForIdleBeat(&killer);
  manager->registerForIdleBeat(doomed.get());
  manager->registerForIdleBeat(&quitter);
  pass();
  EXPECT_EQ(killer.beats, 1);
  EXPECT_EQ(latecomer.beats, 0);  // joins from the next beat on
  EXPECT_EQ(quitter.beats, 1);
  pass();
  EXPECT_EQ(killer.beats, 2);
  EXPECT_EQ(latecomer.beats, 1);
  EXPECT_EQ(quitter.beats, 1);
  manager->unregisterForIdleBeat(&killer);
  manager->unregisterForIdleBeat(&latecomer);
  EXPECT_EQ(manager->clientCount(), 0u);
}

using UndoGrouping = HeartbeatTest;

// Scripts of events: c a change, o leaveOpen, b a default pass (one beat), m a modal pass (no beat), u undo,
// r reset. After the script every group is closed and the undo steps are counted.
TEST_F(UndoGrouping, GroupsCloseAtTheBeatUnlessLeftOpen) {
  struct Case {
    const char* script;
    bool ignoreFirstLeaveOpen;
    size_t steps;
    int openGroupsBeforeClosing;
  } cases[] = {
      {"cc", false, 1, 1},
      {"ccb", false, 1, 0},
      {"cbcb", false, 2, 0},
      {"cobbbocb", false, 1, 1},  // a run of typing across beats is one step, still open
      {"cobbbcb", false, 2, 0},   // a change without leaveOpen in its pass starts a new step
      {"ocbbb", false, 1, 1},     // leaveOpen before the change, in the same pass
      {"cmmm", false, 1, 1},      // no beat in a modal pass, so the group stays open
      {"cmmmb", false, 1, 0},
      {"cobocu", false, 0, 0},    // undo closes the typing group and undoes all of it
      {"cobcbu", false, 1, 0},
      {"cobcb", true, 2, 0},      // the first leaveOpen is ignored
      {"cobocb", true, 2, 1},     // the second one works
      {"cobocb", false, 1, 1},
      {"cobobcbrcobcb", true, 2, 0},  // after reset the first one is ignored again
  };
  for (const auto& c : cases) {
    RecordingOwner owner;
    LWUndoManager um(&owner, c.ignoreFirstLeaveOpen);
    int changes = 0;
    for (const char* p = c.script; *p; ++p) {
      switch (*p) {
        case 'c':
          um.willChange()->registerUndo(&owner, [] {});
          ++changes;
          break;
        case 'o': um.leaveOpen(); break;
        case 'b': pass(); break;
        case 'm': pass(pf::ModalPanelRunLoopMode); break;
        case 'u': um.undo(); break;
        case 'r': um.reset(); changes = 0; owner.snapshots = 0; break;
      }
    }
    EXPECT_EQ(um.undoManager()->groupingLevel(), c.openGroupsBeforeClosing) << c.script;
    EXPECT_EQ(owner.snapshots, changes) << c.script;  // one snapshot per change
    um.closeAllOpenGroups();
    EXPECT_EQ(um.undoManager()->undoCount(), c.steps) << c.script;
  }
}

TEST_F(UndoGrouping, UndoCommandEndsTypingAndRestoresEveryChangeNewestFirst) {
  RecordingOwner owner;
  LWUndoManager um(&owner, false);
  auto type = [&](const std::string& text) {
    um.leaveOpen();
    um.willChange()->registerUndo(&owner, [&owner, &um, text] {
      owner.events.push_back("remove " + text);
      um.undoManager()->registerUndo(&owner, [&owner, text] { owner.events.push_back("insert " + text); });
    });
  };
  type("a");
  pass();
  pass();
  type("b");
  pass();
  EXPECT_EQ(um.undoManager()->groupingLevel(), 1);
  // The platform's own Undo command goes through the grouping rules too.
  um.undoManager()->undo();
  EXPECT_EQ(owner.events, (std::vector<std::string>{"remove b", "restore 2", "remove a", "restore 1"}));
  EXPECT_EQ(um.changesInOpenGroup(), 0);
  EXPECT_TRUE(um.undoManager()->canRedo());
  owner.events.clear();
  um.redo();
  EXPECT_EQ(owner.events, (std::vector<std::string>{"insert a", "insert b"}));
  EXPECT_FALSE(um.undoManager()->canRedo());
}

TEST_F(UndoGrouping, LeavesTheHeartbeatWhenItGoesAway) {
  auto* manager = LWIdleBeatManager::sharedManager();
  uint32_t before = manager->clientCount();
  {
    RecordingOwner owner;
    LWUndoManager um(&owner, false);
    EXPECT_EQ(manager->clientCount(), before + 1);
    pass();
    EXPECT_EQ(um.beats(), 1);
  }
  EXPECT_EQ(manager->clientCount(), before);
  pass();
}

// A change taken back (an edit that could not be finished) is undone and leaves nothing to redo; the step before
// it stays undoable and redoable.
TEST_F(UndoGrouping, ATakenBackStepLeavesNothingToRedo) {
  RecordingOwner owner;
  LWUndoManager um(&owner, false);
  std::function<void()> change = [&] { um.undoManager()->registerUndo(&owner, change); };
  um.willChange()->registerUndo(&owner, change);
  pass();
  um.willChange()->registerUndo(&owner, change);
  um.takeBack();
  EXPECT_EQ(um.undoManager()->undoCount(), 1u);
  EXPECT_FALSE(um.undoManager()->canRedo());
  um.undo();
  EXPECT_TRUE(um.undoManager()->canRedo());
}

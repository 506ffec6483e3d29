/*
 * Drives a run loop whose clock moves only when a test asks, so order, modes, timers, delayed
 * calls and failure reports are checked without real waiting. runOnce makes a single pass in one
 * mode at the present fake time, runFor carries the clock forward through the due dates on the
 * way, and advance moves it without running anything. Most callbacks append a name to a local log
 * that is compared as a whole, so a missing, extra or misplaced call shows up alike.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Alert.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UncaughtException.h"

using namespace pf;

namespace {

using Log = std::vector<std::string>;
const RunLoop::Modes Default{DefaultRunLoopMode};

std::string at(const ManualRunLoop& loop, const char* what) {
  return std::string(what) + "@" + String::format("%g", loop.now()).utf8();
}

}  // namespace

TEST(RunLoop, OncePerPassCallsRunByOrderThenRequestOrder) {
  ManualRunLoop loop;
  Log log;
  loop.perform(nullptr, 350000, Default, [&] { log.push_back("beat-a"); });
  loop.perform(nullptr, 100, Default, [&] { log.push_back("early"); });
  loop.perform(nullptr, 350000, Default, [&] { log.push_back("beat-b"); });
  // Requested last but with the lowest order, so it runs first: 0, then 100, then the two calls at
  // 350000, which tie and keep the order they were requested in.
  loop.perform(nullptr, 0, Default, [&] {
    log.push_back("first");
    // Requested during the pass: waits for the next one, whatever its order.
    loop.perform(nullptr, 0, Default, [&] { log.push_back("next-pass"); });
  });
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(log, (Log{"first", "early", "beat-a", "beat-b"}));
  log.clear();
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(log, (Log{"next-pass"}));
  log.clear();
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_TRUE(log.empty());  // each request runs once
}

TEST(RunLoop, CancellingOncePerPassCalls) {
  ManualRunLoop loop;
  Log log;
  int targetA = 0, targetB = 0;
  loop.perform(&targetB, 1, Default, [&] {
    log.push_back("b1");
    loop.cancelPerforms(&targetA);  // cancels a call of the pass under way
  });
  loop.perform(&targetA, 2, Default, [&] { log.push_back("a"); });
  auto token = loop.perform(&targetB, 3, Default, [&] { log.push_back("b3"); });
  loop.perform(&targetB, 4, Default, [&] { log.push_back("b4"); });
  // The token drops this single call: b4 has the same target and still runs, while cancelling by
  // target would have dropped both.
  loop.cancelPerform(token);
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(log, (Log{"b1", "b4"}));
}

TEST(RunLoop, ModesDecideWhichPassRunsACall) {
  ManualRunLoop loop;
  Log log;
  loop.perform(nullptr, 0, Default, [&] { log.push_back("default"); });
  loop.perform(nullptr, 0, {RunLoopCommonModes}, [&] { log.push_back("common"); });
  loop.perform(nullptr, 0, {"custom"}, [&] { log.push_back("custom"); });
  // A call listed in two modes is still one request: the modal pass uses it up, so the later
  // "custom" pass logs only "custom".
  loop.perform(nullptr, 0, {ModalPanelRunLoopMode, "custom"}, [&] { log.push_back("modal-or-custom"); });

  loop.runOnce(ModalPanelRunLoopMode);
  EXPECT_EQ(log, (Log{"common", "modal-or-custom"}));
  EXPECT_TRUE(loop.hasPendingPerforms(DefaultRunLoopMode));
  log.clear();
  loop.runOnce(EventTrackingRunLoopMode);
  EXPECT_TRUE(log.empty());
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(log, (Log{"default"}));
  log.clear();

  // A mode outside the common set runs common calls only once it joins the set.
  loop.perform(nullptr, 0, {RunLoopCommonModes}, [&] { log.push_back("common-2"); });
  loop.runOnce("other");
  EXPECT_TRUE(log.empty());
  loop.addCommonMode("other");
  loop.runOnce("other");
  EXPECT_EQ(log, (Log{"common-2"}));
  log.clear();
  loop.runOnce("custom");
  EXPECT_EQ(log, (Log{"custom"}));
}

TEST(RunLoop, SelfRearmingCallBeatsOncePerDefaultPass) {
  // The idle-beat pattern: each beat asks for the next one.
  ManualRunLoop loop;
  int beats = 0;
  std::function<void()> beat = [&] {
    loop.perform(&loop, 350000, Default, beat);
    ++beats;
  };
  beat();
  // The direct call counts 1 and asks for the next; three default passes bring it to 4. The modal
  // and tracking passes leave the pending beat alone.
  for (int i = 0; i < 3; ++i) loop.runOnce(DefaultRunLoopMode);
  loop.runOnce(ModalPanelRunLoopMode);
  loop.runOnce(EventTrackingRunLoopMode);
  EXPECT_EQ(beats, 4);
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(beats, 5);
}

TEST(RunLoop, TimersFireOnTheFakeClock) {
  ManualRunLoop loop;
  Log log;
  auto repeating = Timer::make(1.0, true, [&](Timer&) { log.push_back(at(loop, "tick")); });
  auto once = Timer::make(2.0, false, [&](Timer&) { log.push_back(at(loop, "once")); });
  loop.addTimer(repeating, DefaultRunLoopMode);
  loop.addTimer(once, DefaultRunLoopMode);

  loop.runFor(0.5);
  EXPECT_TRUE(log.empty());
  // Carries the clock from 0.5 to 2.5. The log shows 1 and 2, so the clock has to stand at each
  // due date while its callbacks run.
  loop.runFor(2.0);
  // At 2 both are due: the earlier-added timer first.
  EXPECT_EQ(log, (Log{"tick@1", "tick@2", "once@2"}));
  EXPECT_FALSE(once->isValid());
  log.clear();

  // A busy loop that missed several dates fires a repeating timer once and keeps its schedule.
  loop.advance(3.7);  // now 6.2
  // Dates 3, 4, 5 and 6 have gone by, yet one tick is logged. The next date is 7.0, not 7.2,
  // because it follows the schedule and not the late firing.
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(log, (Log{"tick@6.2"}));
  EXPECT_DOUBLE_EQ(repeating->fireDate(), 7.0);
  log.clear();

  // Not in other modes, unless added to them.
  loop.advance(1.0);
  loop.runOnce(ModalPanelRunLoopMode);
  EXPECT_TRUE(log.empty());
  loop.addTimer(repeating, ModalPanelRunLoopMode);
  loop.runOnce(ModalPanelRunLoopMode);
  EXPECT_EQ(log, (Log{"tick@7.2"}));
  log.clear();

  repeating->invalidate();
  loop.runFor(10);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(loop.nextFireDate(DefaultRunLoopMode), std::numeric_limits<double>::infinity());
}

TEST(RunLoop, TimerThatInvalidatesItselfAndReleasesWhatItHeld) {
  ManualRunLoop loop;
  Ref<Object> held = make<Object>();
  int fired = 0;
  auto timer = Timer::make(0.5, true, [&, held](Timer& t) {
    if (++fired == 3) t.invalidate();  // the running callback stays alive until it returns
  });
  loop.addTimer(timer, RunLoopCommonModes);
  EXPECT_EQ(held->retainCount(), 2u);
  loop.runFor(1.0, ModalPanelRunLoopMode);
  // The timer fires at 0.5 and 1.0 in the modal mode and at 1.5 here, since the common modes take
  // in both. The count then falls to 1 although timer still exists: invalidating must let go of
  // the callback.
  loop.runFor(5.0, EventTrackingRunLoopMode);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(held->retainCount(), 1u);
}

TEST(RunLoop, DelayedCallsCancelledByTarget) {
  ManualRunLoop loop;
  Log log;
  int link = 0, other = 0;
  // A click schedules the link to open; a second click cancels it before it runs and schedules again.
  loop.performAfterDelay(&link, 0.25, [&] { log.push_back(at(loop, "open")); });
  loop.performAfterDelay(&other, 0.1, [&] { log.push_back(at(loop, "other")); });
  loop.runFor(0.2);
  // Pending calls are matched by target address: the first open, due at 0.25, is dropped while the
  // clock is at 0.2, and its replacement is due at 0.45.
  loop.cancelPreviousPerformRequests(&link);
  loop.performAfterDelay(&link, 0.25, [&] { log.push_back(at(loop, "open")); });
  auto dropped = loop.performAfterDelay(&other, 0.3, [&] { log.push_back("dropped"); });
  dropped->invalidate();
  loop.runFor(1.0);
  EXPECT_EQ(log, (Log{"other@0.1", "open@0.45"}));

  // A delayed call made in the default mode waits while a modal panel runs.
  log.clear();
  loop.performAfterDelay(nullptr, 0, [&] { log.push_back("later"); });
  loop.runOnce(ModalPanelRunLoopMode);
  EXPECT_TRUE(log.empty());
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(log, (Log{"later"}));
}

TEST(RunLoop, AThrowingCallIsReportedAndThePassGoesOn) {
  ManualRunLoop loop(1000);
  ScopedCurrentRunLoop installed(&loop);
  std::vector<Alert> alerts;
  // The handler captures alerts by reference, so the previous one is put back before that vector
  // goes away.
  auto previous = setAlertHandler([&](const Alert& alert) { alerts.push_back(alert); });
  Log log;
  LogCapture capture;
  loop.perform(nullptr, 1, Default, [] { Exception::raise(InternalInconsistencyException, "broken"); });
  loop.perform(nullptr, 2, Default, [&] { log.push_back("after"); });
  // The alert below names this failure as the first, so the timer fired before the once-per-pass
  // calls. The others throw a pf Exception, bad_alloc and a plain int: the loop has to catch
  // whatever leaves a callback.
  loop.performAfterDelay(nullptr, 0, [] { throw std::runtime_error("timer broke"); });
  loop.perform(nullptr, 3, Default, [] { throw std::bad_alloc(); });
  loop.perform(nullptr, 4, Default, [] { throw 42; });
  loop.perform(nullptr, 5, Default, [&] { log.push_back("last"); });
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(log, (Log{"after", "last"}));
  ASSERT_EQ(capture.lines().size(), 4u);
  for (const String& line : capture.lines()) EXPECT_TRUE(line.hasPrefix(UncaughtExceptionLogPrefix));
  EXPECT_TRUE(capture.contains("NSInternalInconsistencyException (broken) in a scheduled call"));
  EXPECT_TRUE(capture.contains("timer broke"));
  // The person is told of the first once, on the next pass, outside the call that failed; not again within a minute.
  EXPECT_TRUE(alerts.empty());
  loop.runOnce(DefaultRunLoopMode);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, String(UncaughtExceptionAlertTitle));
  EXPECT_TRUE(alerts[0].informativeText.contains(String("timer broke")));
  // runOnce leaves the clock at 1000, so this failure falls within the same minute and raises no
  // second alert; at 1061 the next one does. Each case takes two passes, one to fail and one to
  // show the alert.
  loop.perform(nullptr, 1, Default, [] { throw 1; });
  loop.runOnce(DefaultRunLoopMode);
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(alerts.size(), 1u);
  loop.advance(61);
  loop.perform(nullptr, 1, Default, [] { throw 2; });
  loop.runOnce(DefaultRunLoopMode);
  loop.runOnce(DefaultRunLoopMode);
  EXPECT_EQ(alerts.size(), 2u);
  EXPECT_FALSE(loop.hasPendingPerforms(DefaultRunLoopMode));
  setAlertHandler(std::move(previous));
}

TEST(RunLoop, CurrentLoopCanBeInstalled) {
  RunLoop* builtIn = RunLoop::current();
  ASSERT_NE(builtIn, nullptr);
  ManualRunLoop loop(100);
  int fired = 0;
  {
    ScopedCurrentRunLoop installed(&loop);
    EXPECT_EQ(RunLoop::current(), &loop);
    // Timer::scheduled uses the installed loop's clock: 100 + 2 = 102. The timer stays with that
    // loop after the scope ends, and a date exactly at the end of runFor(2) still fires.
    auto timer = Timer::scheduled(2, false, [&](Timer&) { ++fired; });
    EXPECT_DOUBLE_EQ(timer->fireDate(), 102);
  }
  EXPECT_EQ(RunLoop::current(), builtIn);
  loop.runFor(2);
  EXPECT_EQ(fired, 1);
}

TEST(RunLoop, RunForStopsCallsThatRescheduleThemselvesAtTheSameInstant) {
  ManualRunLoop loop;
  int runs = 0;
  // Each run asks for another at delay 0, so the due date never moves past the present instant.
  // runFor has to limit such repeats and still bring the clock to 1.0.
  std::function<void()> again = [&] {
    ++runs;
    loop.performAfterDelay(nullptr, 0, again);
  };
  loop.performAfterDelay(nullptr, 0, again);
  loop.runFor(1.0);  // must come back
  EXPECT_GT(runs, 1);
  EXPECT_DOUBLE_EQ(loop.now(), 1.0);
}

/*
 * Exercises NotificationCenter: which registrations a post reaches, in what order, and what
 * happens when callbacks add, remove or post while a post is running. Recorder ties a center to a
 * log; callbacks append labels to it, and take() hands the log over and empties it, so each
 * comparison covers the calls since the previous one. Posts run their callbacks before returning,
 * which is why the log can be read right after posting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace pf;

namespace {

// Observers that write their label to a shared log when called.
struct Recorder {
  NotificationCenter center;
  std::vector<std::string> calls;
  // Only the addresses matter, not the values. Indexes passed to observer() must stay within 0 to
  // 15.
  int tags[16] = {};  // distinct addresses to use as observers

  const void* observer(int i) { return &tags[i]; }
  // A null name registers for every name and a null object for every sender. The label defaults to
  // the index. The callback captures this, so the Recorder must stay in place while its
  // registrations can still be called.
  NotificationCenter::Token add(int i, const char* name, const Object* object, std::string label = "") {
    if (label.empty()) label = std::to_string(i);
    return center.addObserver(observer(i), name ? String(name) : String(), object,
                              [this, label](const Notification&) { calls.push_back(label); });
  }
  std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

}  // namespace

// Covers the combinations of fixed and open name and sender, with two senders to tell apart.
TEST(NotificationCenter, MatchesByNameAndSenderInRegistrationOrder) {
  Recorder r;
  Ref<Object> s1 = make<Object>(), s2 = make<Object>();
  r.add(0, "A", s1);
  r.add(1, nullptr, nullptr);
  r.add(2, "A", nullptr);
  r.add(3, nullptr, s1);
  r.add(4, "B", nullptr);
  r.add(5, "A", s2);

  struct Case { const char* name; Object* sender; Calls expected; };
  // For "A" from s2, observers 1 and 2 match because they accept any sender, and 5 because it asks
  // for s2; 0 and 3 want s1, and 4 wants another name. A post with no sender reaches only
  // registrations that named none.
  const Case cases[] = {
      {"A", s1, {"0", "1", "2", "3"}},
      {"A", s2, {"1", "2", "5"}},
      {"A", nullptr, {"1", "2"}},
      {"B", s1, {"1", "3", "4"}},
      {"C", nullptr, {"1"}},
  };
  for (const Case& c : cases) {
    r.center.postNotification(c.name, c.sender);
    EXPECT_EQ(r.take(), c.expected) << c.name;
  }
}

TEST(NotificationCenter, DeliversNameObjectAndUserInfo) {
  NotificationCenter center;
  Ref<Object> sender = make<Object>();
  Ref<const Notification> kept;
  // The callback receives a reference, so it takes its own Ref to keep the notification alive past
  // the call. A null observer is accepted when registering.
  center.addObserver(nullptr, "N", nullptr, [&](const Notification& n) { kept = Ref<const Notification>(&n); });
  auto info = make<Dictionary>(std::initializer_list<Dictionary::Entry>{{"key", box("value")}});
  center.postNotification("N", sender, info);
  // The observer may keep the notification after the post.
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->name(), String("N"));
  EXPECT_EQ(kept->object(), sender.get());
  ASSERT_NE(kept->userInfo(), nullptr);
  EXPECT_EQ(kept->userInfo()->stringForKey("key"), String("value"));
}

TEST(NotificationCenter, ObserversRemovedWhilePostingAreSkipped) {
  Recorder r;
  // 0 removes itself; 1 removes 3 (a later observer) and 0 again (already gone); 2 adds 5, which must wait for the
  // next post.
  r.center.addObserver(r.observer(0), "N", nullptr, [&](const Notification&) {
    r.calls.push_back("0");
    r.center.removeObserver(r.observer(0));
  });
  r.center.addObserver(r.observer(1), "N", nullptr, [&](const Notification&) {
    r.calls.push_back("1");
    r.center.removeObserver(r.observer(3));
    r.center.removeObserver(r.observer(0));
  });
  // The flag lets observer 2 add 5 only on the first post; otherwise the second post would
  // register it again and the count at the end would be 5.
  bool added = false;
  r.center.addObserver(r.observer(2), nullptr, nullptr, [&](const Notification&) {
    r.calls.push_back("2");
    if (!std::exchange(added, true)) r.add(5, "N", nullptr);
  });
  r.add(3, "N", nullptr);
  r.add(4, nullptr, nullptr);

  r.center.postNotification("N");
  // 3 is missing because 1 removed it before its turn, and 5 because it joined during this post.
  EXPECT_EQ(r.take(), (Calls{"0", "1", "2", "4"}));
  r.center.postNotification("N");
  EXPECT_EQ(r.take(), (Calls{"1", "2", "4", "5"}));
  // Left are 1, 2, 4 and 5.
  EXPECT_EQ(r.center.observerCount(), 4u);
}

TEST(NotificationCenter, AnObserverMayRemoveEveryoneIncludingItself) {
  // The running callback is destroyed only after it returns, so this must not touch freed memory.
  Recorder r;
  std::string captured = "still here";
  // The string is captured by value and so lives inside the callback. Reading it after the
  // removals is what shows that the callback outlives its own registration.
  r.center.addObserver(r.observer(0), "N", nullptr, [&r, captured](const Notification&) {
    for (int i = 0; i < 3; ++i) r.center.removeObserver(r.observer(i));
    r.calls.push_back(captured);
  });
  r.add(1, "N", nullptr);
  r.add(2, "N", nullptr);
  r.center.postNotification("N");
  // Observers 1 and 2 were removed before their turn, so they add nothing.
  EXPECT_EQ(r.take(), (Calls{"still here"}));
  EXPECT_EQ(r.center.observerCount(), 0u);
}

TEST(NotificationCenter, NestedPostsDeliverInsideTheOuterOne) {
  Recorder r;
  r.center.addObserver(r.observer(0), "Outer", nullptr, [&](const Notification&) {
    r.calls.push_back("outer-0");
    // This returns only after the inner observers have run, so inner-1 lands in the log before the
    // outer post goes on.
    r.center.postNotification("Inner");
  });
  // The inner observer removes the outer post's next observer before the outer post reaches it.
  r.center.addObserver(r.observer(1), "Inner", nullptr, [&](const Notification&) {
    r.calls.push_back("inner-1");
    r.center.removeObserver(r.observer(2));
  });
  r.add(2, "Outer", nullptr, "outer-2");
  r.add(3, "Outer", nullptr, "outer-3");
  r.center.postNotification("Outer");
  EXPECT_EQ(r.take(), (Calls{"outer-0", "inner-1", "outer-3"}));
}

TEST(NotificationCenter, SelectiveRemoval) {
  Recorder r;
  Ref<Object> s1 = make<Object>(), s2 = make<Object>();
  // Three registrations share one observer, so the labels, not the observer, show which of them
  // survive each removal.
  r.add(0, "A", s1, "A-s1");
  r.add(0, "A", s2, "A-s2");
  r.add(0, "B", nullptr, "B");
  auto token = r.add(1, "A", nullptr, "other");

  // Removes only the registration matching observer, name and sender. The first post then gives
  // "other"; the second gives "A-s2" and "other".
  r.center.removeObserver(r.observer(0), "A", s1);
  r.center.postNotification("A", s1);
  r.center.postNotification("A", s2);
  EXPECT_EQ(r.take(), (Calls{"other", "A-s2", "other"}));

  // A null name removes the observer's registrations for every name from that sender only.
  r.center.removeObserver(r.observer(0), String(), s2);
  r.center.postNotification("A", s2);
  r.center.postNotification("B");
  // "B" survives because it was registered for no particular sender, which is not the same as s2.
  EXPECT_EQ(r.take(), (Calls{"other", "B"}));

  // A token removes the single registration it was returned for.
  r.center.removeObserverToken(token);
  r.center.removeObserver(nullptr);  // a null observer removes nothing
  r.center.postNotification("A");
  r.center.postNotification("B");
  EXPECT_EQ(r.take(), (Calls{"B"}));
}

#include "platform/foundation/TaskGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// A batch handed over at once runs every task once: in the order given where one thread (or the caller's) runs
// them, spread over the workers otherwise; wait() returns only after the last and throws what one threw.
TEST(TaskGroup, EveryTaskOfABatchRunsOnceAndWaitSeesThemEnd) {
  for (size_t threads : {size_t(0), size_t(1), size_t(4)}) {
    SCOPED_TRACE(threads);
    pf::TaskGroup group(threads);
    std::mutex lock;
    std::vector<int> order;
    std::atomic<int> running{0}, most{0};
    for (int batch = 0; batch < 3; batch++) {
      std::vector<std::function<void()>> tasks;
      for (int i = 0; i < 50; i++)
        tasks.push_back([&, n = batch * 50 + i] {
          const int now = ++running;
          for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
          }
          {
            std::lock_guard guard(lock);
            order.push_back(n);
          }
          --running;
        });
      group.runAll(std::move(tasks));
    }
    group.runAll({});
    group.wait();
    ASSERT_EQ(order.size(), 150u);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 150; i++) EXPECT_EQ(sorted[size_t(i)], i);
    if (threads <= 1) {
      EXPECT_EQ(order, sorted);
    }
    EXPECT_LE(most.load(), int(std::max<size_t>(threads, 1)));

    group.runAll({[] {}, [] { throw std::runtime_error("task"); }, [] {}});
    EXPECT_THROW(group.wait(), std::runtime_error);
    group.wait();  // thrown once
  }
}

}  // namespace

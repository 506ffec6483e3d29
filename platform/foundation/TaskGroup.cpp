/*
 * Runs closures on a fixed set of threads that share one mutex, or inline when the group has none.
 * run() and runAll() append to the queue and signal available_; work() takes tasks from the front
 * and signals finished_ once the queue is empty and nothing runs. wait() and the destructor sleep
 * until then.
 */
#include "platform/foundation/TaskGroup.h"

#include <sched.h>

#include <algorithm>
#include <utility>

namespace pf {

TaskGroup::TaskGroup(size_t threads) {
  threads_.reserve(threads);
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

TaskGroup::~TaskGroup() {
  {
    std::unique_lock lock(mutex_);
    // stopping_ is set only after the group is idle, so a worker woken by it finds the queue empty
    // and returns.
    finished_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
    stopping_ = true;
  }
  available_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TaskGroup::run(std::function<void()> task) {
  if (threads_.empty()) {
    try {
      task();
    } catch (...) {
      if (!failure_) failure_ = std::current_exception();
    }
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  available_.notify_one();
}

void TaskGroup::runAll(std::vector<std::function<void()>> tasks) {
  if (threads_.empty()) {
    for (std::function<void()>& task : tasks) run(std::move(task));
    return;
  }
  if (tasks.empty()) return;
  {
    std::lock_guard lock(mutex_);
    for (std::function<void()>& task : tasks) queue_.push_back(std::move(task));
  }
  available_.notify_one();
}

void TaskGroup::wait() {
  std::exception_ptr failure;
  {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
    // Emptying failure_ here means a failure is thrown once and the group can be used again.
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

void TaskGroup::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    available_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    // Raised under the same lock as the pop, so no waiter sees an empty queue while a task is in
    // hand.
    ++running_;
    const bool more = !queue_.empty();
    lock.unlock();
    // After runAll() with three tasks, the first worker wakes a second and that one a third, which
    // finds nothing left and wakes nobody.
    if (more) available_.notify_one();
    std::exception_ptr thrown;
    try {
      task();
    } catch (...) {
      thrown = std::current_exception();
    }
    task = nullptr;  // what the task held goes before the group hears it ended
    lock.lock();
    if (thrown && !failure_) failure_ = thrown;
    --running_;
    if (queue_.empty() && running_ == 0) finished_.notify_all();
  }
}

size_t TaskGroup::availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

size_t TaskGroup::workersFor(size_t wanted, size_t most) {
  const size_t all = wanted ? wanted : availableCores();
  // all is at least 1, so the subtraction cannot wrap. With wanted 4 and most 2 this gives 2; with
  // wanted 1 it gives 0, a group that runs inline.
  return std::min(all - 1, most);
}

}  // namespace pf

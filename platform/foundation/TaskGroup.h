#pragma once
// Work handed to threads of its own: a group starts a number of worker threads, runs the tasks given to it on them
// in the order given (each on whichever thread is free), and waits for them. A group of no threads runs each task at
// once, in run(), on the caller's thread, so that one core and several give the same results by the same code.
//
// The tasks must not touch what the caller touches meanwhile; a group is used from one thread at a time (the one
// that made it, or one it was handed to). An exception a task throws is kept and thrown again by the next wait()
// (the first one, the others are dropped); the destructor waits for every task and drops what they threw.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pf {

class TaskGroup {
 public:
  explicit TaskGroup(size_t threads);
  ~TaskGroup();
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  size_t threadCount() const { return threads_.size(); }
  void run(std::function<void()> task);
  // Runs the tasks in their order, waking one worker for them all (a worker that takes a task while more wait
  // wakes the next), so that a caller handing out work in batches pays for one wake-up a batch.
  void runAll(std::vector<std::function<void()>> tasks);
  // Returns once every task given so far has ended.
  void wait();

  // The cores this process may run on (its affinity), at least 1.
  static size_t availableCores();
  // The worker threads a group should start for work that the caller's thread would otherwise do alone: every
  // core but the caller's, at most `most`; `wanted` (when not 0) asks for that many threads in all, the caller's
  // included, so 1 asks for none.
  static size_t workersFor(size_t wanted, size_t most);

 private:
  void work();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable available_, finished_;
  std::deque<std::function<void()>> queue_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
};

}  // namespace pf

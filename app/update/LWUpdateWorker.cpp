/*
 * Passes work from run() through a mutex-guarded queue to a thread started on demand, which takes
 * a piece out under the lock and executes it unlocked.
 */
#include "app/update/LWUpdateWorker.h"

#include <exception>

void LWUpdateWorker::run(std::function<void()> work) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (closed_) {
    lock.unlock();
    try {
      work();
    } catch (const std::exception&) {
    }
    return;
  }
  queue_.push_back(std::move(work));
  if (!thread_.joinable()) {
    stopping_ = false;
    thread_ = std::thread([this] { loop(); });
  }
  wake_.notify_one();
}

void LWUpdateWorker::close() {
  finish();
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
}

void LWUpdateWorker::finish() {
  std::thread ending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) return;
    stopping_ = true;
    // Moved out under the lock but joined outside it, because loop() needs the mutex to drain the
    // queue. The emptied thread_ makes the next run() start a new thread.
    ending = std::move(thread_);
  }
  wake_.notify_one();
  ending.join();
}

void LWUpdateWorker::loop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // An empty queue here means stopping_ is set.
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      work();
    } catch (const std::exception&) {
    }
  }
}

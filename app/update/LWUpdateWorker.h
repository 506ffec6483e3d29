#pragma once
// The software update's own thread, for its long work off the event loop: the download (which may run for hours,
// so it holds no thread of the shared pool) and the removal of update folders (an unpacked tree of many files).
// Work runs in the order given, one piece at a time. finish() lets what was given run to its end and joins the
// thread; the destructor does the same (a download is cancelled by its owner first, so it ends promptly). Work is
// given and finished from one thread (the main thread).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class LWUpdateWorker {
 public:
  LWUpdateWorker() = default;
  ~LWUpdateWorker() { finish(); }
  LWUpdateWorker(const LWUpdateWorker&) = delete;
  LWUpdateWorker& operator=(const LWUpdateWorker&) = delete;

  // Queues the work; the thread starts with the first piece and again after a finish(). An exception the work
  // throws ends that piece only.
  void run(std::function<void()> work);
  // Waits until everything given so far has run, then ends the thread.
  void finish();
  // finish(), and from then on work given runs at once on the caller's thread (at quit no thread may be left
  // running into the program's teardown).
  void close();

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  bool closed_ = false;
  std::thread thread_;
};

#pragma once
// When the person last pressed a key in one of the program's own X windows, seen from a thread of its own with a
// connection of its own, so that work in slices on the main thread can ask whether a key waits for the event loop
// while the main thread is busy and has not read it yet.
//
// The watch hears only of the windows it is told to watch (the program's own): its connection selects core key
// presses on each of them, a selection the server gives every client that asks for it, beside the program's own.
// Keys typed into other programs' windows never reach it, nor do keys during a keyboard grab (an open menu's), which
// go to the grabbing connection alone. Button presses are not watched: the server grants their selection to a
// single client per window.
//
// Made and destroyed on the main thread, which also tells it the windows; the times may be asked from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace pf {

class XInputWatch {
 public:
  // A watch on the display named by DISPLAY; one that cannot connect watches nothing (isWatching() false).
  static std::unique_ptr<XInputWatch> make();
  ~XInputWatch();
  XInputWatch(const XInputWatch&) = delete;
  XInputWatch& operator=(const XInputWatch&) = delete;

  bool isWatching() const { return thread_.joinable(); }
  // Hears of the key presses in window from now on; false when the server refused (no such window). Returns once
  // the server has the selection, so a key sent after it is seen.
  bool watch(uint32_t window);
  // Hears no more of window; a window already gone is no error.
  void unwatch(uint32_t window);
  // The steady clock's time (nanoseconds since its epoch) of the last press seen, or 0 before the first.
  int64_t lastInputNanoseconds() const { return lastInput_.load(std::memory_order_acquire); }
  // The clock those times are read on, now.
  static int64_t nowNanoseconds();
  // The number of presses seen.
  uint64_t inputCount() const { return count_.load(std::memory_order_acquire); }

 private:
  XInputWatch() = default;
  void run();

  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::thread thread_;
  std::atomic<int64_t> lastInput_{0};
  std::atomic<uint64_t> count_{0};
};

}  // namespace pf

#pragma once
// When the person last pressed a key or a mouse button on the X display, seen from a thread of its own with a
// connection of its own (the raw input events of the X input extension, sent for every press on the display
// whichever window has the focus), so that work in slices on the main thread can ask whether input waits for the
// event loop while the main thread is busy and has not read it yet.
//
// Made and destroyed on the main thread; the times may be asked from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace pf {

class XInputWatch {
 public:
  // A watch of the display named by DISPLAY; one that cannot connect or whose server lacks the extension watches
  // nothing (isWatching() false).
  static std::unique_ptr<XInputWatch> make();
  ~XInputWatch();
  XInputWatch(const XInputWatch&) = delete;
  XInputWatch& operator=(const XInputWatch&) = delete;

  bool isWatching() const { return thread_.joinable(); }
  // The steady clock's time (nanoseconds since its epoch) of the last press seen, or 0 before the first.
  int64_t lastInputNanoseconds() const { return lastInput_.load(std::memory_order_acquire); }
  // The number of presses seen.
  uint64_t inputCount() const { return count_.load(std::memory_order_acquire); }

 private:
  XInputWatch() = default;
  void run();

  struct Connection;
  std::unique_ptr<Connection> connection_;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<int64_t> lastInput_{0};
  std::atomic<uint64_t> count_{0};
};

}  // namespace pf

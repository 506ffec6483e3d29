#pragma once
// pf::ForkedJob: work done on a snapshot of this process, in a child process made by fork. The child sees this
// process's memory exactly as it stood when the job started (copy on write) and nothing this process changes
// afterwards, so the parent goes on at once (editing the document the child is writing) and learns the outcome when
// it next asks. Used for writes of a document's snapshot (autosave, backups) that must never make the window wait.
//
// The child runs only the work given (no atexit handlers, no destructors of this process's objects: it ends with
// _exit) and reports its outcome through a pipe. The work must not call into libraries whose locks another thread
// of this process may hold (the window system, the spelling service); plain computation, memory and file writes
// are what it is for. A child outlives its parent: a job whose parent is killed still ends its write.
//
// Main thread; a job is polled and waited for from the thread that started it.

#include <functional>
#include <string>
#include <sys/types.h>

#include "platform/foundation/Object.h"

namespace pf {

class ForkedJob final : public Object {
 public:
  // The work answers whether it succeeded, with a message (for the log) when it did not.
  using Work = std::function<bool(std::string* message)>;

  // Starts the work in a child; null when no child could be made (the caller does the work itself then).
  static Ref<ForkedJob> start(Work work);
  ~ForkedJob() override;

  // Whether the child has ended, reaping it when it has (never waits).
  bool poll();
  // Waits for the child's end, at most timeoutSeconds (negative: without a bound); whether it has ended.
  bool wait(double timeoutSeconds);
  // Ends the child at once (SIGKILL) and reaps it: its work is given up (it counts as failed).
  void cancel();

  bool finished() const { return pid_ <= 0; }
  // Once finished: whether the work succeeded, and its message.
  bool succeeded() const { return succeeded_; }
  const std::string& message() const { return message_; }
  pid_t processID() const { return pid_; }

  ForkedJob(pid_t pid, int pipe) : pid_(pid), pipe_(pipe) {}

 private:
  void reaped(int status);

  pid_t pid_;
  int pipe_;
  bool succeeded_ = false;
  std::string message_;
};

}  // namespace pf

#include "platform/foundation/ForkedJob.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

namespace pf {

namespace {

// The longest message a child reports.
constexpr size_t kMaxMessage = 4096;

void writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = std::min(text.size(), kMaxMessage);
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= size_t(n);
  }
}

}  // namespace

Ref<ForkedJob> ForkedJob::start(Work work) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return nullptr;
  }
  if (pid == 0) {
    // The child: the work, its outcome through the pipe, and an end that runs nothing of the parent's.
    ::close(fds[0]);
    bool ok = false;
    std::string message;
    try {
      ok = work(&message);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
      message = "the work raised an exception";
    }
    writeAll(fds[1], message);
    ::_exit(ok ? 0 : 1);
  }
  ::close(fds[1]);
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  return make<ForkedJob>(pid, fds[0]);
}

ForkedJob::~ForkedJob() {
  // A child still writing ends its work (a snapshot's write is never cut short by its job going away), unless it
  // hangs.
  if (!finished() && !wait(60)) cancel();
  if (pipe_ >= 0) ::close(pipe_);
}

void ForkedJob::reaped(int status) {
  pid_ = 0;
  succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  char buffer[kMaxMessage];
  for (;;) {
    ssize_t n = ::read(pipe_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || message_.size() >= kMaxMessage) break;
    message_.append(buffer, size_t(n));
  }
  ::close(pipe_);
  pipe_ = -1;
  if (!succeeded_ && message_.empty())
    message_ = WIFSIGNALED(status) ? "the writing process was ended by signal " + std::to_string(WTERMSIG(status))
                                   : "the writing process failed";
}

bool ForkedJob::poll() {
  if (finished()) return true;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    reaped(status);
  } else if (r < 0 && errno != EINTR) {
    // Reaped elsewhere: the outcome is unknown.
    reaped(W_EXITCODE(1, 0));
  }
  return finished();
}

bool ForkedJob::wait(double timeoutSeconds) {
  if (finished()) return true;
  if (timeoutSeconds < 0) {
    int status = 0;
    pid_t r;
    do r = ::waitpid(pid_, &status, 0);
    while (r < 0 && errno == EINTR);
    reaped(r == pid_ ? status : W_EXITCODE(1, 0));
    return true;
  }
  timespec start;
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (poll()) return true;
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9 >= timeoutSeconds) return false;
    ::usleep(1000);
  }
}

void ForkedJob::cancel() {
  if (finished()) return;
  ::kill(pid_, SIGKILL);
  wait(-1);
  succeeded_ = false;
}

}  // namespace pf

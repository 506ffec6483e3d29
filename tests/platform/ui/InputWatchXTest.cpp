// The watch of the X display's presses: a key pressed and a button clicked on a private Xvfb server (sent through
// XTest by xdotool) are seen from the watch's own thread, with the time they came; a server it cannot reach leaves it
// watching nothing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/ui/InputWatchX.h"

namespace {

// A private Xvfb server for the test's life; display() is empty when it did not start.
class PrivateServer {
 public:
  PrivateServer() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string program = xvfb.toStdString();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      // The server's messages (a display number tried and taken) are not the test's.
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      execl(program.c_str(), program.c_str(), "-displayfd", "3", "-screen", "0", "320x240x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fds[0], &c, 1) != 1) break;
      if (c == '\n') {
        display_ = ":" + number;
        break;
      }
      number += c;
    }
    close(fds[0]);
  }
  ~PrivateServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

int64_t steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

class InputWatchXTest : public QObject {
  Q_OBJECT
 private slots:
  void pressesOnTheDisplayAreSeenWithTheirTime() {
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) QSKIP("xdotool is missing");
    PrivateServer server;
    if (server.display().empty()) QSKIP("Xvfb did not start");
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", QByteArray::fromStdString(server.display()));
    std::unique_ptr<pf::XInputWatch> watch = pf::XInputWatch::make();
    QVERIFY(watch->isWatching());
    QCOMPARE(watch->inputCount(), 0u);
    QCOMPARE(watch->lastInputNanoseconds(), int64_t(0));

    const int64_t before = steadyNanoseconds();
    QProcess key;
    key.start(xdotool, {"key", "a"});
    QVERIFY(key.waitForFinished(10000));
    QCOMPARE(key.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(watch->inputCount() > 0, 10000);
    QVERIFY(watch->lastInputNanoseconds() >= before);
    QVERIFY(watch->lastInputNanoseconds() <= steadyNanoseconds());

    // A click is input too, seen with its own time.
    const uint64_t keys = watch->inputCount();
    const int64_t beforeClick = steadyNanoseconds();
    QProcess click;
    click.start(xdotool, {"mousemove", "10", "10", "click", "1"});
    QVERIFY(click.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(watch->inputCount() > keys, 10000);
    QVERIFY(watch->lastInputNanoseconds() >= beforeClick);

    // The watch ends with its owner, its thread joined.
    watch.reset();
    if (saved.isNull())
      qunsetenv("DISPLAY");
    else
      qputenv("DISPLAY", saved);
  }

  void aDisplayThatCannotBeReachedIsNotWatched() {
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":65000");
    std::unique_ptr<pf::XInputWatch> watch = pf::XInputWatch::make();
    QVERIFY(!watch->isWatching());
    QCOMPARE(watch->inputCount(), 0u);
    if (saved.isNull())
      qunsetenv("DISPLAY");
    else
      qputenv("DISPLAY", saved);
  }
};

QTEST_MAIN(InputWatchXTest)
#include "InputWatchXTest.moc"

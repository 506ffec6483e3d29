// The watch of the key presses in the program's windows, on a private Xvfb server (keys sent through XTest by
// xdotool to the focused window): keys typed into a watched window are seen from the watch's own thread with their
// time, keys typed into another client's window or into a window no longer watched are not; the desktop run loop
// watches the program's windows itself, so a key typed into one makes input wait while the main thread is busy. A
// server the watch cannot reach leaves it watching nothing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ui/InputWatchX.h"
#include "platform/ui/RunLoopQt.h"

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

// The server the test's main started, or null.
PrivateServer* server = nullptr;

// A client of the display with one shown window that selects its own key presses, as a program does.
class Client {
 public:
  explicit Client(int16_t x) {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, x, 0, 60, 60, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    xcb_map_window(c_, window_);
    sync();
  }
  ~Client() { xcb_disconnect(c_); }
  bool isConnected() const { return !xcb_connection_has_error(c_); }
  uint32_t window() const { return window_; }
  void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
  // Gives the keyboard focus to window (this client's or another's) before the next key.
  void focus(uint32_t window) {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
  }
  // Waits for a key press in this client's window.
  bool receivesKey() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        const bool key = (event->response_type & 0x7f) == XCB_KEY_PRESS;
        std::free(event);
        if (key) return true;
      }
      pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
      poll(&p, 1, 100);
    }
    return false;
  }

 private:
  xcb_connection_t* c_ = nullptr;
  uint32_t window_ = 0;
};

bool typeKey(const char* key) {
  QProcess xdotool;
  xdotool.start(QStandardPaths::findExecutable("xdotool"), {"key", key});
  return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

}  // namespace

class InputWatchXTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) QSKIP("xdotool is missing");
    if (!server) QSKIP("Xvfb did not start");
  }

  void keysInTheWatchedWindowsAloneAreSeen() {
    Client program(0);
    Client other(100);
    QVERIFY(program.isConnected() && other.isConnected());
    std::unique_ptr<pf::XInputWatch> watch = pf::XInputWatch::make();
    QVERIFY(watch->isWatching());
    QVERIFY(watch->watch(program.window()));
    QCOMPARE(watch->inputCount(), 0u);
    QCOMPARE(watch->lastInputNanoseconds(), int64_t(0));

    const int64_t before = steadyNanoseconds();
    program.focus(program.window());
    QVERIFY(typeKey("a"));
    QVERIFY(program.receivesKey());
    QTRY_COMPARE_WITH_TIMEOUT(watch->inputCount(), 1u, 10000);
    QVERIFY(watch->lastInputNanoseconds() >= before);
    QVERIFY(watch->lastInputNanoseconds() <= steadyNanoseconds());

    // A key typed into the other client's window reaches that client only. The server sends the watch its events in
    // order, so once the key typed into the program's window after it has come, the count shows whether it came.
    other.focus(other.window());
    QVERIFY(typeKey("b"));
    QVERIFY(other.receivesKey());
    program.focus(program.window());
    QVERIFY(typeKey("c"));
    QTRY_VERIFY_WITH_TIMEOUT(watch->inputCount() >= 2u, 10000);
    QCOMPARE(watch->inputCount(), 2u);

    // A window no longer watched is not heard of, and it can be watched again.
    watch->unwatch(program.window());
    QVERIFY(typeKey("d"));
    QVERIFY(program.receivesKey());
    QVERIFY(watch->watch(program.window()));
    QVERIFY(typeKey("e"));
    QTRY_VERIFY_WITH_TIMEOUT(watch->inputCount() >= 3u, 10000);
    QCOMPARE(watch->inputCount(), 3u);

    // A window that does not exist is refused; the watch ends with its owner, its thread joined.
    QVERIFY(!watch->watch(0x7fffffffu));
    watch.reset();
  }

  void aKeyTypedIntoTheProgramsWindowMakesInputWaitWhileTheMainThreadIsBusy() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // One window shown before the loop exists, one after.
    QWidget early;
    early.setGeometry(0, 100, 60, 60);
    early.show();
    QVERIFY(QTest::qWaitForWindowExposed(&early));
    pf::QtRunLoop loop;
    QWidget late;
    late.setGeometry(100, 100, 60, 60);
    late.show();
    QVERIFY(QTest::qWaitForWindowExposed(&late));
    Client test(200);
    QVERIFY(test.isConnected());
    for (QWidget* window : {&early, &late}) {
      test.focus(uint32_t(window->windowHandle()->winId()));
      loop.runOnce(pf::String(pf::DefaultRunLoopMode));
      QVERIFY(!loop.inputIsWaiting());
      QVERIFY(typeKey("x"));
      // The main thread reads no event here, as when a pass is busy.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!loop.inputIsWaiting() && std::chrono::steady_clock::now() < deadline) usleep(1000);
      QVERIFY(loop.inputIsWaiting());
      // The pass that follows the key's handling ends the wait.
      loop.runOnce(pf::String(pf::DefaultRunLoopMode));
      QVERIFY(!loop.inputIsWaiting());
    }
  }

  void aDisplayThatCannotBeReachedIsNotWatched() {
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":65000");
    std::unique_ptr<pf::XInputWatch> watch = pf::XInputWatch::make();
    QVERIFY(!watch->isWatching());
    QVERIFY(!watch->watch(1));
    QCOMPARE(watch->inputCount(), 0u);
    qputenv("DISPLAY", saved);
  }
};

// The application runs on the private server's display, so that its windows are X windows.
int main(int argc, char** argv) {
  PrivateServer privateServer;
  if (!privateServer.display().empty()) {
    server = &privateServer;
    qputenv("DISPLAY", QByteArray::fromStdString(privateServer.display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  InputWatchXTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "InputWatchXTest.moc"

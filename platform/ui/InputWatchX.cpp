#include "platform/ui/InputWatchX.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>

namespace pf {

int64_t XInputWatch::nowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct XInputWatch::Connection {
  xcb_connection_t* c = nullptr;
  // An input-only window of the watch's own, never shown: the message that stops the thread is sent to it.
  xcb_window_t stopWindow = XCB_NONE;
  ~Connection() {
    if (c) xcb_disconnect(c);
  }
};

std::unique_ptr<XInputWatch> XInputWatch::make() {
  std::unique_ptr<XInputWatch> watch(new XInputWatch());
  auto connection = std::make_unique<Connection>();
  connection->c = xcb_connect(nullptr, nullptr);
  xcb_connection_t* c = connection->c;
  if (!c || xcb_connection_has_error(c)) return watch;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  if (!screens.rem) return watch;
  connection->stopWindow = xcb_generate_id(c);
  const xcb_void_cookie_t created =
      xcb_create_window_checked(c, 0, connection->stopWindow, screens.data->root, 0, 0, 1, 1, 0,
                                XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  if (xcb_generic_error_t* refused = xcb_request_check(c, created)) {
    std::free(refused);
    return watch;
  }
  watch->connection_ = std::move(connection);
  watch->thread_ = std::thread([raw = watch.get()] { raw->run(); });
  return watch;
}

XInputWatch::~XInputWatch() {
  if (!thread_.joinable()) return;
  xcb_client_message_event_t stop = {};
  stop.response_type = XCB_CLIENT_MESSAGE;
  stop.format = 32;
  stop.window = connection_->stopWindow;
  stop.type = XCB_ATOM_NONE;
  // Sent with no event mask, the message goes to the window's creator: the watch's thread. A connection already
  // broken has ended the thread.
  xcb_send_event(connection_->c, 0, connection_->stopWindow, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&stop));
  xcb_flush(connection_->c);
  thread_.join();
}

bool XInputWatch::watch(uint32_t window) {
  if (!isWatching()) return false;
  const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
  const xcb_void_cookie_t selected =
      xcb_change_window_attributes_checked(connection_->c, window, XCB_CW_EVENT_MASK, &mask);
  if (xcb_generic_error_t* refused = xcb_request_check(connection_->c, selected)) {
    std::free(refused);
    return false;
  }
  return true;
}

void XInputWatch::unwatch(uint32_t window) {
  if (!isWatching()) return;
  const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
  const xcb_void_cookie_t cleared =
      xcb_change_window_attributes_checked(connection_->c, window, XCB_CW_EVENT_MASK, &none);
  std::free(xcb_request_check(connection_->c, cleared));
}

void XInputWatch::run() {
  xcb_connection_t* c = connection_->c;
  // Ends when the connection breaks (no more events) or the stop message comes.
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const uint8_t type = event->response_type & 0x7f;
    // A press another client sent as an event of its own is not the person's.
    const bool sent = (event->response_type & 0x80) != 0;
    if (type == XCB_KEY_PRESS && !sent) {
      lastInput_.store(nowNanoseconds(), std::memory_order_release);
      count_.fetch_add(1, std::memory_order_acq_rel);
    }
    const bool stop = type == XCB_CLIENT_MESSAGE &&
                      reinterpret_cast<const xcb_client_message_event_t*>(event)->window == connection_->stopWindow;
    std::free(event);
    if (stop) return;
  }
}

}  // namespace pf

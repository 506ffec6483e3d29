#include "platform/ui/InputWatchX.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace pf {

namespace {

// The two requests of the X input extension (version 2) the watch makes and the raw events it selects, as the
// extension's protocol defines them.
constexpr uint8_t kQueryVersion = 47;
constexpr uint8_t kSelectEvents = 46;
constexpr uint16_t kAllDevices = 0;
constexpr uint16_t kRawKeyPress = 13;
constexpr uint16_t kRawButtonPress = 15;

struct QueryVersionRequest {
  uint8_t majorOpcode;
  uint8_t minorOpcode;
  uint16_t length;
  uint16_t majorVersion;
  uint16_t minorVersion;
};
static_assert(sizeof(QueryVersionRequest) == 8);

struct QueryVersionReply {
  uint8_t responseType;
  uint8_t pad0;
  uint16_t sequence;
  uint32_t length;
  uint16_t majorVersion;
  uint16_t minorVersion;
  uint8_t pad1[20];
};
static_assert(sizeof(QueryVersionReply) == 32);

// One event mask of one mask word (32 events), for all devices.
struct SelectEventsRequest {
  uint8_t majorOpcode;
  uint8_t minorOpcode;
  uint16_t length;
  uint32_t window;
  uint16_t maskCount;
  uint16_t pad0;
  uint16_t deviceId;
  uint16_t maskLength;
  uint8_t mask[4];
};
static_assert(sizeof(SelectEventsRequest) == 20);

xcb_extension_t inputExtension = {"XInputExtension", 0};

// Sends one request of the extension (its opcodes and length are filled in by xcb); the request's sequence number.
unsigned sendRequest(xcb_connection_t* c, void* request, size_t size, uint8_t minorOpcode, bool isVoid) {
  // xcb uses the two vector entries before the request's own.
  iovec parts[4] = {};
  parts[2].iov_base = request;
  parts[2].iov_len = size;
  parts[3].iov_base = nullptr;
  parts[3].iov_len = 0;
  xcb_protocol_request_t protocol = {2, &inputExtension, minorOpcode, uint8_t(isVoid ? 1 : 0)};
  return xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

int64_t steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct XInputWatch::Connection {
  xcb_connection_t* c = nullptr;
  uint8_t opcode = 0;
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
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &inputExtension);
  if (!extension || !extension->present) return watch;
  connection->opcode = extension->major_opcode;
  // Version 2.2: raw events reach the watch also while another client (or a menu) grabs the keyboard.
  QueryVersionRequest version{0, 0, 0, 2, 2};
  xcb_generic_error_t* error = nullptr;
  auto* reply = static_cast<QueryVersionReply*>(
      xcb_wait_for_reply(c, sendRequest(c, &version, sizeof version, kQueryVersion, false), &error));
  const bool versionTwo = reply && reply->majorVersion >= 2;
  std::free(reply);
  std::free(error);
  if (!versionTwo) return watch;
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (!screens.rem) return watch;
  SelectEventsRequest select{0, 0, 0, screens.data->root, 1, 0, kAllDevices, 1, {0, 0, 0, 0}};
  for (const uint16_t event : {kRawKeyPress, kRawButtonPress}) select.mask[event >> 3] |= uint8_t(1u << (event & 7));
  const xcb_void_cookie_t selected{sendRequest(c, &select, sizeof select, kSelectEvents, true)};
  if (xcb_generic_error_t* refused = xcb_request_check(c, selected)) {
    std::free(refused);
    return watch;
  }
  if (pipe2(watch->stopPipe_, O_CLOEXEC) != 0) return watch;
  watch->connection_ = std::move(connection);
  watch->thread_ = std::thread([raw = watch.get()] { raw->run(); });
  return watch;
}

XInputWatch::~XInputWatch() {
  if (thread_.joinable()) {
    const char stop = 1;
    while (write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : stopPipe_)
    if (fd >= 0) close(fd);
}

void XInputWatch::run() {
  xcb_connection_t* c = connection_->c;
  const int fd = xcb_get_file_descriptor(c);
  for (;;) {
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension == connection_->opcode &&
            (generic->event_type == kRawKeyPress || generic->event_type == kRawButtonPress)) {
          lastInput_.store(steadyNanoseconds(), std::memory_order_release);
          count_.fetch_add(1, std::memory_order_acq_rel);
        }
      }
      std::free(event);
    }
    if (xcb_connection_has_error(c)) return;
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
  }
}

}  // namespace pf

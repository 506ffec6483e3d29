/*
 * Carries the bibliography link's traffic over GDBus. Outgoing events and requests go to the
 * unique bus name in owner_, and an incoming event is passed to LWBibliographyLink only when its
 * sender is that same name. Sending begins with isRunning, which points the name watch at the
 * wanted signature, so owner_ belongs to the signature asked about last. The exported object and
 * the watch both hold a raw pointer to the transport and must be gone before it is.
 */
#include "features/bibliography/LWBibliographyBusTransport.h"

#include <gio/gio.h>

#include <memory>

#include "platform/foundation/Log.h"

namespace {

const char* const kManagerPath = "/org/tavren/ReferenceManager";
const char* const kManagerInterface = "org.tavren.ReferenceManager1";
const char* const kOwnPath = "/org/tavren/Tavren";

// The argument types must agree with the format string in handleMethodCall: GDBus checks a call
// against this description and refuses other signatures before the handler runs.
const char* const kOwnIntrospection =
    "<node><interface name='org.tavren.Tavren1'>"
    "<method name='Event'><arg type='u' name='eventClass' direction='in'/><arg type='u' name='eventID' "
    "direction='in'/><arg type='ay' name='payload' direction='in'/></method>"
    "</interface></node>";

// Returns a floating reference, which the "@ay" slot of g_variant_new takes over, so callers don't
// unref it.
GVariant* bytesVariant(const pf::Data& payload) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, payload.bytes(), payload.length(), 1);
}

void handleMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer user) {
  if (g_strcmp0(method, "Event") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", "no such method");
    return;
  }
  guint32 eventClass = 0, eventID = 0;
  GVariant* bytes = nullptr;
  g_variant_get(parameters, "(uu@ay)", &eventClass, &eventID, &bytes);
  gsize length = 0;
  const auto* data = static_cast<const uint8_t*>(g_variant_get_fixed_array(bytes, &length, 1));
  // The reply goes out before the event is handled, so the sender doesn't wait for the link's
  // work. It is sent even when deliverEvent then ignores the event.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  static_cast<LWBibliographyBusTransport*>(user)->deliverEvent(sender, eventClass, eventID, data, length);
  // data points into this variant, so the reference is kept until deliverEvent has returned.
  g_variant_unref(bytes);
}

const GDBusInterfaceVTable kVTable = {handleMethodCall, nullptr, nullptr, {}};

}  // namespace

LWBibliographyBusTransport::LWBibliographyBusTransport() {
  GError* error = nullptr;
  connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!connection_) {
    // With connection_ left null, watch returns at once and owner_ stays empty, so isRunning and
    // the sending methods answer false without touching the bus.
    pf::log(pf::String("LWBibliographyBusTransport: no session bus: %s"), error ? error->message : "");
    g_clear_error(&error);
    return;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kOwnIntrospection, nullptr);
  registration_ =
      g_dbus_connection_register_object(connection_, kOwnPath, node->interfaces[0], &kVTable, this, nullptr, nullptr);
  g_dbus_node_info_unref(node);
}

// The session connection is shared within the process, so dropping this reference may not close
// it. The watch and the object are therefore removed first, while connection_ is still held;
// otherwise their callbacks could reach a destroyed transport.
LWBibliographyBusTransport::~LWBibliographyBusTransport() {
  if (watcher_) g_bus_unwatch_name(watcher_);
  if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
  if (connection_) g_object_unref(connection_);
}

std::string LWBibliographyBusTransport::uniqueName() const {
  const gchar* name = connection_ ? g_dbus_connection_get_unique_name(connection_) : nullptr;
  return name ? name : "";
}

std::string LWBibliographyBusTransport::busNameForSignature(uint32_t signature) {
  std::string name = "org.tavren.ReferenceManager.";
  static const char hex[] = "0123456789abcdef";
  for (int shift = 24; shift >= 0; shift -= 8) {
    auto c = static_cast<unsigned char>(signature >> shift);
    // A name element may not begin with a digit, so a digit in the top byte is escaped too. For
    // example 0x41422D31 gives "AB_2d1", while 0x31414243 gives "_31ABC". An underscore is itself
    // escaped, as "_5f", which keeps different signatures apart.
    if (g_ascii_isalnum(c) && !(shift == 24 && g_ascii_isdigit(c))) {
      name.push_back(static_cast<char>(c));
    } else {
      name += '_';
      name.push_back(hex[c >> 4]);
      name.push_back(hex[c & 15]);
    }
  }
  return name;
}

// owner_ is updated before the link is told, so a check made from applicationLaunched already sees
// the new state. Null stands for a name without an owner.
void LWBibliographyBusTransport::ownerChanged(const char* owner) {
  owner_ = owner ? owner : "";
  // A launch or an exit of the manager: the link checks whether the connection changed.
  LWBibliographyLink::shared()->applicationLaunched();
}

// Does nothing when this signature is already watched. For another one the old watch and owner are
// dropped first, so an owner of the former signature is never used for the new one.
void LWBibliographyBusTransport::watch(uint32_t signature) {
  if (!connection_ || (watcher_ && watchedSignature_ == signature)) return;
  if (watcher_) g_bus_unwatch_name(watcher_);
  watchedSignature_ = signature;
  owner_.clear();
  // The current owner, at once; later changes come through the watch.
  GVariant* result = g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
      g_variant_new("(s)", busNameForSignature(signature).c_str()), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
      -1, nullptr, nullptr);
  // An unowned name makes the bus answer with an error, so result is null and owner_ stays empty.
  if (result) {
    const gchar* owner = nullptr;
    g_variant_get(result, "(&s)", &owner);
    // "&s" borrows the text from result, so it is copied into owner_ before the unref.
    owner_ = owner;
    g_variant_unref(result);
  }
  watcher_ = g_bus_watch_name_on_connection(
      connection_, busNameForSignature(signature).c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar* owner, gpointer user) {
        auto* self = static_cast<LWBibliographyBusTransport*>(user);
        // The watch also reports the state it finds at the start. Comparing with owner_ keeps that
        // first report from being announced as a change when the synchronous query already found
        // the same owner.
        if (self->owner_ != owner) self->ownerChanged(owner);
      },
      [](GDBusConnection*, const gchar*, gpointer user) {
        auto* self = static_cast<LWBibliographyBusTransport*>(user);
        if (!self->owner_.empty()) self->ownerChanged(nullptr);
      },
      this, nullptr);
}

bool LWBibliographyBusTransport::isRunning(uint32_t signature) {
  watch(signature);
  return !owner_.empty();
}

// True means only that the message was handed to GDBus; no callback is given, so a failure on the
// other side isn't seen here.
bool LWBibliographyBusTransport::activate(uint32_t signature) {
  if (!isRunning(signature)) return false;
  GVariantBuilder platformData;
  g_variant_builder_init(&platformData, G_VARIANT_TYPE("a{sv}"));
  g_dbus_connection_call(connection_, owner_.c_str(), kManagerPath, "org.freedesktop.Application", "Activate",
                         g_variant_new("(a{sv})", &platformData), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         nullptr, nullptr);
  return true;
}

bool LWBibliographyBusTransport::post(uint32_t signature, uint32_t eventID, const pf::Data& payload) {
  if (!isRunning(signature)) return false;
  g_dbus_connection_call(connection_, owner_.c_str(), kManagerPath, kManagerInterface, "Event",
                         g_variant_new("(uu@ay)", LWBibliographyEventClass, eventID, bytesVariant(payload)), nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
  return true;
}

// When this returns false, reply is never called. Otherwise it runs once, later, with the data or
// with null after an error, a timeout or an answer of another type than "(ay)".
bool LWBibliographyBusTransport::call(uint32_t signature, uint32_t eventID, const pf::Data& payload,
                                      int32_t timeoutMilliseconds, std::function<void(pf::Ref<pf::Data>)> reply) {
  if (!isRunning(signature)) return false;
  // The function must outlive this call, so it lives on the heap until the completion callback
  // takes it into a unique_ptr and frees it.
  auto* pending = new std::function<void(pf::Ref<pf::Data>)>(std::move(reply));
  g_dbus_connection_call(
      connection_, owner_.c_str(), kManagerPath, kManagerInterface, "Request",
      g_variant_new("(u@ay)", eventID, bytesVariant(payload)), G_VARIANT_TYPE("(ay)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
      timeoutMilliseconds, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer user) {
        std::unique_ptr<std::function<void(pf::Ref<pf::Data>)>> done(
            static_cast<std::function<void(pf::Ref<pf::Data>)>*>(user));
        GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        pf::Ref<pf::Data> data;
        if (answer) {
          GVariant* bytes = g_variant_get_child_value(answer, 0);
          gsize length = 0;
          const void* raw = g_variant_get_fixed_array(bytes, &length, 1);
          data = pf::Data::withBytes(raw, length);
          g_variant_unref(bytes);
          g_variant_unref(answer);
        }
        if (*done) (*done)(data);
      },
      pending);
  return true;
}

void LWBibliographyBusTransport::deliverEvent(const char* sender, uint32_t eventClass, uint32_t eventID,
                                              const uint8_t* bytes, size_t length) {
  // Only the reference manager the link talks to may send events.
  if (owner_.empty() || g_strcmp0(sender, owner_.c_str()) != 0) {
    pf::log(pf::String("LWBibliographyBusTransport: ignored an event from %s"), sender ? sender : "");
    return;
  }
  // An empty array may come with a null pointer; the link gets a valid address with length zero
  // instead.
  static const uint8_t kEmpty = 0;
  LWBibliographyLink::shared()->receiveEvent(eventClass, eventID, length ? bytes : &kEmpty, length);
}

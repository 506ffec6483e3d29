// The mock reference manager of the tests, on the session bus: owns "org.tavren.ReferenceManager.BERB", answers
// what the word processor sends with fixed records (handshake, verification, scan, resolution), and the
// live-bibliography request in its reply. Runs until it is stopped.

#include <gio/gio.h>

#include <cstdio>
#include <vector>

#include "MockReferenceManager.h"

namespace {

namespace mock = mock_reference_manager;

// Offers one bus object whose calls are handed to mock::respond, and sends the answers back in one
// of two ways: a Request gets its answer inside the method reply, an Event gets an empty reply
// first and its answers as separate calls to the sender. main registers both interfaces before it
// asks for the bus name, so a client that sees the name's new owner finds the object in place. The
// main loop is never quit, so the process ends only from outside.
const char* const kIntrospection =
    "<node><interface name='org.tavren.ReferenceManager1'>"
    "<method name='Event'><arg type='u' direction='in'/><arg type='u' direction='in'/><arg type='ay' "
    "direction='in'/></method>"
    "<method name='Request'><arg type='u' direction='in'/><arg type='ay' direction='in'/><arg type='ay' "
    "direction='out'/></method></interface>"
    "<interface name='org.freedesktop.Application'><method name='Activate'><arg type='a{sv}' "
    "direction='in'/></method></interface></node>";

// The bytes are copied out, so the result stays usable after the caller drops its reference to the
// variant. An element size of 1 makes n a byte count.
std::vector<uint8_t> bytesOf(GVariant* v) {
  gsize n = 0;
  const auto* p = static_cast<const uint8_t*>(g_variant_get_fixed_array(v, &n, 1));
  return std::vector<uint8_t>(p, p + n);
}

// The variant comes back with a floating reference, which the enclosing g_variant_new takes over,
// so no caller unrefs it.
GVariant* variantOf(const std::vector<uint8_t>& b) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, b.data(), b.size(), 1);
}

// GDBus checks a call against the registered interface description first, so whatever is neither
// Activate nor Request is an Event, and the format strings below fit the parameters. Each branch
// answers the invocation exactly once.
void methodCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "Activate") == 0) {
    std::printf("activated\n");
    // Output to a pipe is buffered in blocks and the process is ended by a signal, so without the
    // flush the line could be lost.
    std::fflush(stdout);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  }
  if (g_strcmp0(method, "Request") == 0) {
    guint32 id = 0;
    GVariant* payload = nullptr;
    g_variant_get(parameters, "(u@ay)", &id, &payload);
    std::vector<uint8_t> reply;
    // Only an answer of event class 0 can travel in the reply. If there are several the last one
    // wins; if there is none the reply is an empty byte array.
    for (const mock::Answer& a : mock::respond(id, bytesOf(payload)))
      if (a.eventClass == 0) reply = a.payload;
    g_variant_unref(payload);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ay)", variantOf(reply)));
    return;
  }
  guint32 eventClass = 0, id = 0;
  GVariant* payload = nullptr;
  g_variant_get(parameters, "(uu@ay)", &eventClass, &id, &payload);
  std::vector<mock::Answer> answers = mock::respond(id, bytesOf(payload));
  g_variant_unref(payload);
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // The answers go back later, as events of their own, to whoever asked.
  for (const mock::Answer& a : answers) {
    g_dbus_connection_call(connection, sender, "/org/tavren/Tavren", "org.tavren.Tavren1", "Event",
                           g_variant_new("(uu@ay)", a.eventClass, a.eventID, variantOf(a.payload)), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
}

// The null entries are the property getter and setter; the interfaces declare no properties.
const GDBusInterfaceVTable kVTable = {methodCall, nullptr, nullptr, {}};

}  // namespace

int main() {
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!connection) {
    std::fprintf(stderr, "mock_reference_manager: no session bus\n");
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // The list of interfaces ends with a null pointer. Each interface needs a registration of its
  // own, even at the same path.
  for (int i = 0; node->interfaces[i]; ++i) {
    g_dbus_connection_register_object(connection, "/org/tavren/ReferenceManager", node->interfaces[i], &kVTable,
                                      nullptr, nullptr, nullptr);
  }
  // Calls that arrive before the loop runs wait in the main context and are handled once it does.
  g_bus_own_name_on_connection(connection, "org.tavren.ReferenceManager.BERB", G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
                               nullptr, nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}

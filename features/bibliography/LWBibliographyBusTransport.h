#pragma once
// The reference-manager link over the D-Bus session bus. The reference manager of a signature owns the bus name
// "org.tavren.ReferenceManager.<signature>" and serves the object "/org/tavren/ReferenceManager" with the
// interface "org.tavren.ReferenceManager1": "Event" (class, identifier, payload) takes an event, "Request"
// (identifier, payload) answers one in its reply. The word processor serves "/org/tavren/Tavren" with
// "org.tavren.Tavren1.Event" for the events sent back; it accepts them only from the current owner of the
// reference manager's name. A name that gains or loses its owner re-checks the link's connection, which sends the
// handshake when the manager starts. Replies and events are delivered on the thread's GLib main context, which
// the application's event loop runs.

#include <cstdint>
#include <string>

#include "features/bibliography/LWBibliographyLink.h"

typedef struct _GDBusConnection GDBusConnection;

class LWBibliographyBusTransport final : public LWBibliographyTransport {
 public:
  // Connects to the session bus; isConnected() is false when there is none (nothing can then be sent).
  LWBibliographyBusTransport();
  ~LWBibliographyBusTransport() override;
  LWBibliographyBusTransport(const LWBibliographyBusTransport&) = delete;
  LWBibliographyBusTransport& operator=(const LWBibliographyBusTransport&) = delete;

  bool isConnected() const { return connection_ != nullptr; }
  // The word processor's own name on the bus, where the reference manager sends its events.
  std::string uniqueName() const;
  // The bus name of a signature: letters and digits kept, any other byte as "_" and two hex digits.
  static std::string busNameForSignature(uint32_t signature);

  bool isRunning(uint32_t signature) override;
  bool activate(uint32_t signature) override;
  bool post(uint32_t signature, uint32_t eventID, const pf::Data& payload) override;
  bool call(uint32_t signature, uint32_t eventID, const pf::Data& payload, int32_t timeoutMilliseconds,
            std::function<void(pf::Ref<pf::Data>)> reply) override;

  // Called by the bus when an event arrives at the word processor's object.
  void deliverEvent(const char* sender, uint32_t eventClass, uint32_t eventID, const uint8_t* bytes, size_t length);
  void ownerChanged(const char* owner);

 private:
  void watch(uint32_t signature);

  GDBusConnection* connection_ = nullptr;
  unsigned registration_ = 0;
  unsigned watcher_ = 0;
  uint32_t watchedSignature_ = 0;
  std::string owner_;  // the unique name of the reference manager now, or empty
};

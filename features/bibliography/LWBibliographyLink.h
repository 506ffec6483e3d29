#pragma once
// The link to the outside reference-manager application: which application is the target (by its four-character
// signature), whether it runs, the handshake and the preference flags it answers with, sending events, routing the
// answers it sends back to the scan job that waits for them (a registry of running jobs by tag), and the insert and
// paste events handed to the front client. Events travel through a transport (the session bus in the application,
// an in-process one in tests); the link accepts events only from the transport's connected reference manager.

#include <cstdint>
#include <functional>
#include <vector>

#include "features/bibliography/LWBibliographyEvent.h"
#include "model/citations/LWExternalCitation.h"
#include "platform/foundation/Object.h"

class LWBibliographyScanJob;

// How events reach the reference manager. Incoming events are handed to LWBibliographyLink::receiveEvent by the
// transport, on the main thread, only when they come from the reference manager it is connected to.
class LWBibliographyTransport {
 public:
  virtual ~LWBibliographyTransport() = default;
  // Whether an application with that signature runs now.
  virtual bool isRunning(uint32_t signature) = 0;
  // Brings it to the front; false when it does not run or refuses.
  virtual bool activate(uint32_t signature) = 0;
  // Sends an event without waiting; false when it could not be sent.
  virtual bool post(uint32_t signature, uint32_t eventID, const pf::Data& payload) = 0;
  // Sends an event whose answer comes back as its reply, without blocking: reply gets the answer's payload, or null
  // when none came within the time-out; false when it could not be sent.
  virtual bool call(uint32_t signature, uint32_t eventID, const pf::Data& payload, int32_t timeoutMilliseconds,
                    std::function<void(pf::Ref<pf::Data>)> reply) = 0;
};

// What the link asks of the front document for the insert and paste events.
class LWBibliographyLinkFrontClient {
 public:
  virtual ~LWBibliographyLinkFrontClient() = default;
  virtual pf::Ref<pf::Dictionary> characterAttributesAtSelection() = 0;
  // A citation the reference manager asks to insert at the selection, with the texts around it.
  virtual void insertExternalCitation(LWExternalCitation* citation, bool allowMergeWithGroup,
                                      const pf::String& prefixText, const pf::String& suffixText) = 0;
  virtual void pasteFormattedCitation() = 0;
};

class LWBibliographyLink final : public pf::Object {
 public:
  static LWBibliographyLink* shared();
  // Posted by the link (as sender) when the reference manager started or ended, or answered the handshake with
  // its preferences: what the bibliography palette and menu offer follows it.
  static const char* const kStateChangedNotification;
  // The largest event or answer taken from the reference manager; a larger one is dropped.
  static constexpr size_t kMaximumPayloadLength = 64u << 20;

  // The transport is borrowed and must resign (null) before it goes away; without one nothing can be sent.
  void setTransport(LWBibliographyTransport* transportBorrowed) { transport_ = transportBorrowed; }
  LWBibliographyTransport* transport() const { return transport_; }
  // Borrowed: a client resigns (null) before it goes away.
  void setFrontClient(LWBibliographyLinkFrontClient* clientBorrowed) { frontClient_ = clientBorrowed; }
  LWBibliographyLinkFrontClient* frontClient() const { return frontClient_; }

  // The signature string of the user defaults ("BERB" unless set) and the target it maps to.
  static pf::String getBibliographyApplicationSignature();
  static void setBibliographyApplicationSignature(const pf::String& signature);
  uint32_t targetSignature() const;
  bool targetApplicationActive() const;
  bool switchToTargetApplication() const;

  // Records whether the target runs and, when it does, clears the flags and sends the handshake.
  void setupTargetApplicationConnection();
  void sendHandshake();
  // An application started or ended: re-checks the connection when the target's state changed.
  void applicationLaunched();

  bool bibApplicationActive() const { return targetApplicationActive_; }
  bool supportsCitationVerification() const { return preferences_.fMarkIIProtocol; }
  bool bibAppIsResponsibleForSwitching() const { return preferences_.fBibAppIsResponsibleForSwitching; }
  const LWBibliographyPreferences& preferences() const { return preferences_; }
  void resetOptions() { preferences_ = LWBibliographyPreferences(); }

  // Sends the event to the target; the event's sendOK tells how it went. LVBQ is sent without blocking: its reply
  // arrives later through reply (null when it could not be read or did not come within 60 seconds).
  void send(LWBibliographyEvent& event, std::function<void(pf::Ref<LWBibliographyEvent>)> reply = nullptr);

  // The registry of running scan jobs: the first job of a run gets tag 1.
  void registerScanJob(LWBibliographyScanJob* job);
  void unregisterScanJob(LWBibliographyScanJob* job);
  LWBibliographyScanJob* scanJobWithTag(uint32_t tag) const;
  void scanCancelled();
  size_t scanJobCount() const { return scanJobs_.size(); }

  // An event from the reference manager, as its transport received it.
  void receiveEvent(uint32_t eventClass, uint32_t eventID, const uint8_t* bytes, size_t length);

 private:
  LWBibliographyTransport* transport_ = nullptr;
  LWBibliographyLinkFrontClient* frontClient_ = nullptr;
  bool targetApplicationActive_ = false;
  LWBibliographyPreferences preferences_;
  std::vector<pf::Ref<LWBibliographyScanJob>> scanJobs_;
  uint32_t nextTag_ = 1;
};

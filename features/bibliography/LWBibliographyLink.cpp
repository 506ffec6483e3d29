/*
 * Keeps one process-wide connection to the reference manager and passes events both ways through a
 * borrowed transport. Going out, send turns an event into a payload and either posts it or makes a
 * call whose answer arrives later through a callback. Coming in, receiveEvent sorts by class and
 * identifier: paste and insert go to the front client, preferences replace the stored flags, and
 * the three answer kinds go to the scan job whose tag they carry. Jobs must therefore be
 * registered before they send, since registration gives them the tag. Observers of the state
 * notification read the running flag and preferences, which are updated before it is posted.
 */
#include "features/bibliography/LWBibliographyLink.h"

#include <algorithm>

#include "features/bibliography/LWBibliographyScanJob.h"
#include "features/bibliography/LWSABibliography.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

const char* const kSignatureKey = "LWBibliographyApplicationSignature";
const char* const kLoggingKey = "LWBibliographyLoggingOn";

// Every step of the link is logged when the user default is on at start-up.
bool loggingOn() {
  // A function-local static, so the user default is read once; changing it later has no effect
  // until the next start.
  static const bool on = [] {
    bool value = pf::UserDefaults::standardUserDefaults()->boolForKey(pf::String(kLoggingKey));
    if (value) pf::log(pf::String("Bibliography Logging On"));
    return value;
  }();
  return on;
}

const char* yesNo(bool value) { return value ? "YES" : "NO"; }

// The reply to a live-bibliography request may take this long.
constexpr int32_t kLiveBibliographyTimeoutMilliseconds = 3600 * 1000 / 60;

// Registered defaults are only a fallback: a signature the user has stored wins over "BERB". Both
// shared() and the signature getter come through here, so the fallback exists whichever runs
// first.
void registerDefaultsOnce() {
  static const bool registered = [] {
    auto defaults = pf::make<pf::MutableDictionary>();
    defaults->setObject(pf::box("BERB"), pf::String(kSignatureKey));
    pf::UserDefaults::standardUserDefaults()->registerDefaults(*defaults);
    return true;
  }();
  (void)registered;
}

}  // namespace

const char* const LWBibliographyLink::kStateChangedNotification = "LWBibliographyLinkStateChanged";

namespace {
void postStateChanged(LWBibliographyLink* link) {
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWBibliographyLink::kStateChangedNotification),
                                                           link);
}
}  // namespace

// The reference is leaked on purpose of lifetime: the link is never destroyed, so the raw pointer
// stays valid until the process ends.
LWBibliographyLink* LWBibliographyLink::shared() {
  static LWBibliographyLink* const link = [] {
    registerDefaultsOnce();
    loggingOn();
    return pf::make<LWBibliographyLink>().leak();
  }();
  return link;
}

pf::String LWBibliographyLink::getBibliographyApplicationSignature() {
  registerDefaultsOnce();
  return pf::UserDefaults::standardUserDefaults()->stringForKey(pf::String(kSignatureKey));
}

void LWBibliographyLink::setBibliographyApplicationSignature(const pf::String& signature) {
  pf::UserDefaults::standardUserDefaults()->setString(signature, pf::String(kSignatureKey));
  shared()->applicationLaunched();
}

// Maps the stored string to a code the transport understands. A string other than the two known
// ones, including an empty one, yields "ABCD" instead of an error.
uint32_t LWBibliographyLink::targetSignature() const {
  pf::String signature = getBibliographyApplicationSignature();
  if (signature == "BERB") return LWFourCharCode("BERB");
  if (signature == "SntE") return LWFourCharCode("SntE");
  return LWFourCharCode("ABCD");
}

bool LWBibliographyLink::targetApplicationActive() const {
  return transport_ && transport_->isRunning(targetSignature());
}

bool LWBibliographyLink::switchToTargetApplication() const {
  return transport_ && transport_->activate(targetSignature());
}

// The flags are cleared before the handshake goes out, not after, so preferences that arrive while
// it is being sent are not wiped. The notification is posted in both cases, because a target that
// has ended also changes what observers show.
void LWBibliographyLink::setupTargetApplicationConnection() {
  targetApplicationActive_ = targetApplicationActive();
  if (targetApplicationActive_) {
    resetOptions();
    sendHandshake();
  }
  postStateChanged(this);
}

void LWBibliographyLink::sendHandshake() {
  if (loggingOn()) pf::log(pf::String("Sending bibliography handshake"));
  pf::Ref<LWBibliographyEvent> handshake =
      LWBibliographyEvent::bibliographyEventWithEventID(LWBibliographyEventHandshake);
  send(*handshake);
}

void LWBibliographyLink::applicationLaunched() {
  // Compares the live state with the recorded one, so launches and exits of unrelated applications
  // cause no new handshake. Setup records the new state, which makes a repeated call do nothing.
  if (targetApplicationActive() != targetApplicationActive_) setupTargetApplicationConnection();
}

void LWBibliographyLink::send(LWBibliographyEvent& event, std::function<void(pf::Ref<LWBibliographyEvent>)> reply) {
  // Cleared first so that the early return below leaves the event marked as not sent, even if it
  // had been sent before.
  event.setSendOK(false);
  if (!transport_) {
    pf::log(pf::String("LWBibliographyLink: no transport to reach the reference manager"));
    return;
  }
  pf::Ref<pf::Data> payload = event.payload();
  if (event.sendMode() == LWBibliographySendWaitReply) {
    // Copied out because the callback may run after the caller's event is gone; the lambda
    // captures this value and the reply function, never the event itself.
    const uint32_t replyID = event.replyEventID();
    // The time-out works out as 3600 * 1000 / 60 = 60000 milliseconds, that is 3600 ticks of 1/60
    // s. A true result means only that the request went out.
    bool sent = transport_->call(targetSignature(), event.eventID(), *payload, kLiveBibliographyTimeoutMilliseconds,
                                 [replyID, reply](pf::Ref<pf::Data> answer) {
                                   // No answer, an oversized answer and an undecodable one all
                                   // reach the caller as null, so it has a single failure case to
                                   // handle.
                                   pf::Ref<LWBibliographyEvent> decoded =
                                       answer && answer->length() <= kMaximumPayloadLength
                                           ? LWBibliographyEvent::bibliographyEventWithData(*answer, replyID)
                                              : nullptr;
                                   if (reply) reply(decoded);
                                 });
    event.setSendOK(sent);
    return;
  }
  event.setSendOK(transport_->post(targetSignature(), event.eventID(), *payload));
}

// The registry holds a strong reference, which keeps the job alive while it waits for an answer.
// Tags count upwards and are not handed back on unregistering, so a late answer does not reach a
// newer job.
void LWBibliographyLink::registerScanJob(LWBibliographyScanJob* job) {
  job->setTag(nextTag_++);
  scanJobs_.push_back(pf::Ref<LWBibliographyScanJob>(job));
}

void LWBibliographyLink::unregisterScanJob(LWBibliographyScanJob* job) {
  auto it = std::find_if(scanJobs_.begin(), scanJobs_.end(),
                         [job](const pf::Ref<LWBibliographyScanJob>& j) { return j.get() == job; });
  // Unregistering a job that is not in the registry, or doing it twice, is harmless.
  if (it == scanJobs_.end()) return;
  // Kept alive until the caller's handling of the current event is over.
  pf::Ref<LWBibliographyScanJob> keep = *it;
  scanJobs_.erase(it);
}

LWBibliographyScanJob* LWBibliographyLink::scanJobWithTag(uint32_t tag) const {
  for (const pf::Ref<LWBibliographyScanJob>& job : scanJobs_)
    if (job->tag() == tag) return job.get();
  // An answer can outlive its job, so callers must expect null. A pointer that is found is
  // borrowed from the registry.
  return nullptr;
}

void LWBibliographyLink::scanCancelled() {
  // The list is moved out before the loop because abort calls the job's delegate, which may
  // unregister jobs and would otherwise change the vector being walked. The local list also keeps
  // each job alive through its abort.
  std::vector<pf::Ref<LWBibliographyScanJob>> jobs = std::move(scanJobs_);
  scanJobs_.clear();
  for (const pf::Ref<LWBibliographyScanJob>& job : jobs) job->abort();
}

void LWBibliographyLink::receiveEvent(uint32_t eventClass, uint32_t eventID, const uint8_t* bytes, size_t length) {
  if (length > kMaximumPayloadLength) {
    pf::log(pf::String("LWBibliographyLink: dropped an event of %zu bytes"), length);
    return;
  }
  if (eventClass == LWBibliographyPasteClass && eventID == LWBibliographyEventPaste) {
    if (frontClient_) frontClient_->pasteFormattedCitation();
    return;
  }
  if (eventClass == LWBibliographyInsertCitationClass && eventID == LWBibliographyEventInsertCitation) {
    auto event = pf::make<LWBibliographyEvent>(eventID);
    pf::Ref<LWExternalCitation> citation;
    pf::String prefix, suffix;
    // The front client is tested first; a citation can exist below only if this whole condition
    // held, which is why the insert call needs no further null check.
    if (frontClient_ && event->parseData(bytes, length, eventID) && !event->tempCitations().empty()) {
      pf::Ref<pf::Dictionary> attributes = frontClient_->characterAttributesAtSelection();
      // The last temporary citation is used, together with the first XML record.
      citation = stringToCitation(event->tempCitations().back(), attributes.get(), &prefix, &suffix);
      if (citation && !event->citationsXML().empty()) {
        citation = citation->citationBySettingNewXMLRecord(event->citationsXML().front());
      }
    }
    // No front client, an unreadable payload, an empty citation list and text that yields no
    // citation all end here with a beep.
    if (!citation) {
      pf::beep();
      return;
    }
    frontClient_->insertExternalCitation(citation.get(), true, prefix, suffix);
    return;
  }
  if (eventClass != LWBibliographyEventClass) return;
  if (eventID == LWBibliographyEventPreferences) {
    if (loggingOn()) pf::log(pf::String("Got prefs event"));
    auto event = pf::make<LWBibliographyEvent>(eventID);
    // A payload that cannot be decoded leaves the earlier preferences in force and notifies
    // nobody.
    if (event->parseData(bytes, length, eventID)) {
      preferences_ = event->preferences();
      postStateChanged(this);
      if (loggingOn()) {
        pf::log(pf::String("Got prefs:/nbibAppIsResponsibleForSwitching: %s/nmarkIIProtocol: %s/n"
                           "bibAppIsResponsibleForSwitching: %s/npartialEncloseEnabled: %s/n"
                           "targetApplicationSupportsLiveBibliography: %s"),
                yesNo(preferences_.fBibAppIsResponsibleForSwitching), yesNo(preferences_.fMarkIIProtocol),
                yesNo(preferences_.fBibAppIsResponsibleForSwitching), yesNo(preferences_.fPartialEncloseEnabled),
                yesNo(preferences_.fTargetApplicationSupportsLiveBibliography));
      }
    }
    return;
  }
  // Other identifiers must be dropped before parseData, which raises an exception for one that is
  // never received.
  if (eventID != LWBibliographyEventVerifyResult && eventID != LWBibliographyEventResolveResult &&
      eventID != LWBibliographyEventScanResult) {
    return;
  }
  if (loggingOn()) {
    pf::log(pf::String(eventID == LWBibliographyEventVerifyResult   ? "Got 'PRSR'"
                       : eventID == LWBibliographyEventResolveResult ? "Got 'Rmcr'"
                                                                     : "Got SCNR"));
  }
  auto event = pf::make<LWBibliographyEvent>(eventID);
  if (!event->parseData(bytes, length, eventID)) {
    // A malformed answer fails only the job it names, when it names one; the others go on.
    if (length >= 6) {
      // The tag sits big-endian in bytes 2 to 5, hence the minimum length of 6. For example, 00 00
      // 00 03 there names the job with tag 3.
      uint32_t tag = uint32_t(bytes[2]) << 24 | uint32_t(bytes[3]) << 16 | uint32_t(bytes[4]) << 8 | bytes[5];
      if (LWBibliographyScanJob* job = scanJobWithTag(tag)) {
        // Unregistering drops the registry's reference, so this one has to keep the job alive for
        // the abort that follows.
        pf::Ref<LWBibliographyScanJob> keep(job);
        unregisterScanJob(job);
        job->abort();
      }
    }
    return;
  }
  LWBibliographyScanJob* job = scanJobWithTag(event->documentID());
  // The job may already have been cancelled or finished; its answer is then ignored.
  if (!job) return;
  // Processing may finish the job, and its delegate may then unregister it, so a reference is held
  // across the call.
  pf::Ref<LWBibliographyScanJob> keep(job);
  job->processBibliographyEvent(event.get());
}

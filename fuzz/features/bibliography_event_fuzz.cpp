// Payloads received from the reference manager: the first byte chooses the event (preferences, verification,
// resolution, scan result, insert citation), the rest is the payload. Whatever the bytes, no crash and no read past
// the payload; an inserted citation goes through the citation notation; a scan request written from a decoded
// result has the length it announced.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/bibliography/LWBibliographyEvent.h"
#include "features/bibliography/LWSABibliography.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const uint32_t kIncoming[] = {LWBibliographyEventPreferences, LWBibliographyEventVerifyResult,
                                       LWBibliographyEventResolveResult, LWBibliographyEventScanResult,
                                       LWBibliographyEventInsertCitation};
  uint32_t eventID = kIncoming[data[0] % 5];
  // An exact-size copy, so that any read past the payload is caught.
  uint8_t* payload = static_cast<uint8_t*>(std::malloc(size - 1 ? size - 1 : 1));
  std::copy(data + 1, data + size, payload);
  pf::Ref<LWBibliographyEvent> event = pf::make<LWBibliographyEvent>(eventID);
  bool ok = event->parseData(payload, size - 1, eventID);
  std::free(payload);
  if (ok && eventID == LWBibliographyEventInsertCitation) {
    // The citation text goes through the notation as the front document receives it.
    pf::String prefix, suffix;
    pf::Ref<LWExternalCitation> citation = stringToCitation(event->tempCitations().back(), nullptr, &prefix, &suffix);
    if (citation) (void)stringByStrippingCitationForDisplay(citation->tempCitation()->string());
    (void)breakToIndividualCitationsAndStripExras(event->tempCitations().back());
  }
  if (ok && eventID == LWBibliographyEventScanResult) {
    event->setEventID(LWBibliographyEventScanRequest);
    event->setTempCitations(event->finalCitations());
    pf::Ref<pf::Data> request = event->payload();
    if (request->length() != event->writeToBuffer(nullptr)) std::abort();
  }
  return 0;
}

#pragma once
// One event of the reference-manager link: its identifier, its fields, and the binary payload it travels as (big-
// endian integers, NUL-terminated UTF-8 strings). Outgoing events lay their fields out as a payload; incoming ones
// are decoded from the bytes received, every count and string checked against those bytes.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

constexpr uint32_t LWFourCharCode(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
         uint32_t(uint8_t(code[3]));
}

// The event class of every own event, and the identifiers.
inline constexpr uint32_t LWBibliographyEventClass = LWFourCharCode("tAvN");
inline constexpr uint32_t LWBibliographyEventHandshake = LWFourCharCode("IMHR");
inline constexpr uint32_t LWBibliographyEventShowCitation = LWFourCharCode("FNDN");
inline constexpr uint32_t LWBibliographyEventFind = LWFourCharCode("FIND");
inline constexpr uint32_t LWBibliographyEventSync = LWFourCharCode("SYNC");
inline constexpr uint32_t LWBibliographyEventVerifyRequest = LWFourCharCode("PRSQ");
inline constexpr uint32_t LWBibliographyEventVerifyResult = LWFourCharCode("PRSR");
inline constexpr uint32_t LWBibliographyEventScanRequest = LWFourCharCode("SCNQ");
inline constexpr uint32_t LWBibliographyEventLiveBibliographyRequest = LWFourCharCode("LVBQ");
inline constexpr uint32_t LWBibliographyEventScanResult = LWFourCharCode("SCNR");
inline constexpr uint32_t LWBibliographyEventResolveRequest = LWFourCharCode("Rmci");
inline constexpr uint32_t LWBibliographyEventResolveResult = LWFourCharCode("Rmcr");
inline constexpr uint32_t LWBibliographyEventPreferences = LWFourCharCode("PREF");
// The reference manager's own insert-citation event (class "BERB") and the standard paste event (class "misc").
inline constexpr uint32_t LWBibliographyInsertCitationClass = LWFourCharCode("BERB");
inline constexpr uint32_t LWBibliographyEventInsertCitation = LWFourCharCode("cite");
inline constexpr uint32_t LWBibliographyPasteClass = LWFourCharCode("misc");
inline constexpr uint32_t LWBibliographyEventPaste = LWFourCharCode("past");

// The fixed word both ends of the link know, sent as the whole handshake payload.
inline constexpr uint32_t LWBibliographyHandshakeWord = LWFourCharCode("tAvR");

// How an event is sent: without waiting (1) or waiting for the reply (3); a time-out in ticks (1/60 s), -2 none.
inline constexpr int32_t LWBibliographySendNoReply = 1;
inline constexpr int32_t LWBibliographySendWaitReply = 3;
inline constexpr int32_t LWBibliographyNoTimeout = -2;

// The reference manager's preference flags, all false until it sends them.
struct LWBibliographyPreferences {
  bool fBibAppIsResponsibleForSwitching = false;
  bool fMarkIIProtocol = false;
  bool fPartialEncloseEnabled = false;
  bool fTargetApplicationSupportsLiveBibliography = false;
};

class LWBibliographyEvent final : public pf::Object {
 public:
  explicit LWBibliographyEvent(uint32_t eventID);

  // An empty event, ready to be filled and sent.
  static pf::Ref<LWBibliographyEvent> bibliographyEventWithEventID(uint32_t eventID);
  // An event decoded from a payload; null when the payload cannot be decoded.
  static pf::Ref<LWBibliographyEvent> bibliographyEventWithData(const pf::Data& data, uint32_t eventID);

  // Clears the fields and decodes a payload of that identifier. Raises NSInternalInconsistencyException for an
  // identifier that is never received.
  bool parseData(const uint8_t* bytes, size_t length, uint32_t eventID);
  bool parseData(const pf::Data& data, uint32_t eventID) { return parseData(data.bytes(), data.length(), eventID); }

  // Lays the payload out into the buffer (when given) and answers its length; 0 for an identifier that has none.
  uint32_t writeToBuffer(uint8_t* buffer) const;
  // The payload as data.
  pf::Ref<pf::Data> payload() const;
  // Writes the string's UTF-8 bytes and a NUL at the position (when the buffer is given); answers length + 1.
  static uint32_t writeString(const pf::String& string, uint8_t* buffer, uint32_t position);

  int32_t sendMode() const;
  int32_t timeoutInTickes() const;
  // The identifier of the answer that comes back in the reply (SCNR for LVBQ), or 0.
  uint32_t replyEventID() const;

  bool sendOK() const { return sendOK_; }
  void setSendOK(bool ok) { sendOK_ = ok; }

  uint32_t eventID() const { return eventID_; }
  void setEventID(uint32_t eventID) { eventID_ = eventID; }
  uint32_t documentID() const { return documentID_; }
  void setDocumentID(uint32_t documentID) { documentID_ = documentID; }
  int32_t statusCode() const { return statusCode_; }
  char bracketCharacter() const { return bracketCharacter_; }
  bool superscript() const { return superscript_; }
  bool isProofreadingScan() const { return isProofreadingScan_; }
  bool shouldGenerateBibliography() const { return shouldGenerateBibliography_; }
  void setShouldGenerateBibliography(bool value) { shouldGenerateBibliography_ = value; }
  const pf::String& formatName() const { return formatName_; }
  // A null name becomes the empty string.
  void setFormatName(const pf::String& name) { formatName_ = name.isNull() ? pf::String("") : name; }
  const std::vector<pf::String>& tempCitations() const { return tempCitations_; }
  void setTempCitations(std::vector<pf::String> v) { tempCitations_ = std::move(v); }
  const std::vector<pf::String>& finalCitations() const { return finalCitations_; }
  const std::vector<pf::String>& citationsXML() const { return citationsXML_; }
  void setCitationsXML(std::vector<pf::String> v) { citationsXML_ = std::move(v); }
  const std::vector<pf::String>& citationPreTexts() const { return citationPreTexts_; }
  void setCitationPreTexts(std::vector<pf::String> v) { citationPreTexts_ = std::move(v); }
  const std::vector<pf::String>& recordIDs() const { return recordIDs_; }
  void setRecordIDs(std::vector<pf::String> v) { recordIDs_ = std::move(v); }
  const std::vector<uint8_t>& bibliographyRTFData() const { return bibliographyRTFData_; }
  const LWBibliographyPreferences& preferences() const { return preferences_; }

 private:
  void clear();
  bool parsePreferences(const uint8_t* bytes, size_t length);
  bool parseVerifyResult(const uint8_t* bytes, size_t length);
  bool parseResolveResult(const uint8_t* bytes, size_t length);
  bool parseScanResult(const uint8_t* bytes, size_t length);
  bool parseInsertCitation(const uint8_t* bytes, size_t length);

  uint32_t eventID_;
  uint32_t documentID_ = 0;
  int32_t statusCode_ = 0;
  char bracketCharacter_ = 0;
  bool superscript_ = false;
  bool isProofreadingScan_ = false;
  bool shouldGenerateBibliography_ = false;
  pf::String formatName_ = pf::String("");
  std::vector<pf::String> tempCitations_;
  std::vector<pf::String> finalCitations_;
  std::vector<pf::String> citationsXML_;
  std::vector<pf::String> citationPreTexts_;
  std::vector<uint8_t> bibliographyRTFData_;
  LWBibliographyPreferences preferences_;
  std::vector<pf::String> recordIDs_;
  bool sendOK_ = false;
};

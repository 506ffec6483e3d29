#pragma once
// One conversation with the reference manager about the citations of one client (a document, or the citation edit
// panel verifying one citation): it collects the citations, sends the request its type calls for, waits for the
// answer routed to it by tag, and hands the result to the client to apply. A small state machine that runs as far
// as it can and then waits for an incoming event.

#include <cstdint>
#include <vector>

#include "features/bibliography/LWBibliographyEvent.h"
#include "model/citations/LWExternalCitation.h"
#include "platform/foundation/Object.h"

class LWBibliographyScanJob;

// What the job asks of its client, and how it hands the answer back.
class LWBibliographyScanJobClient {
 public:
  virtual ~LWBibliographyScanJobClient() = default;
  virtual void startBlockForBibliographyScanJob(LWBibliographyScanJob* job) = 0;
  virtual void stopBlockingForBibliographyScanJob(LWBibliographyScanJob* job) = 0;
  virtual std::vector<pf::Ref<LWExternalCitation>> bibliographyScanJobGetCitations(LWBibliographyScanJob* job) = 0;
  virtual std::vector<pf::String> bibliographyScanJobGetCitationPreTexts(LWBibliographyScanJob* job) = 0;
  virtual pf::String bibliographyScanJobGetFormatName(LWBibliographyScanJob* job) = 0;
  virtual bool bibliographyScanJobGetShouldGenerateBibliography(LWBibliographyScanJob* job) = 0;
  virtual void bibliographyScanJobSetBibliographyFormatName(LWBibliographyScanJob* job, const pf::String& name) = 0;
  virtual void bibliographyScanJobSetShouldGenerateBibliography(LWBibliographyScanJob* job, bool value) = 0;
  virtual void bibliographyScanJobSetLiveBibliographyOn(LWBibliographyScanJob* job, bool on) = 0;
  // Null arrays leave the citations' texts or records as they are.
  virtual void bibliographyScanJobApplyScan(LWBibliographyScanJob* job, const std::vector<pf::String>* tempCitations,
                                            const std::vector<pf::String>* finalCitations,
                                            const std::vector<pf::String>* xmlRecords, char bracketCharacter,
                                            bool superscript, bool partialEncloseEnabled, bool forceRenderAsFinal,
                                            bool applyBibliography, const std::vector<uint8_t>& bibliographyRTFData) = 0;
  // A scan that came back with a problem: by default the alert "Scan Problem" with the message and "OK".
  virtual void bibliographyScanJobShowProblem(LWBibliographyScanJob* job, const pf::String& title,
                                              const pf::String& message);
};

class LWBibliographyScanJobDelegate {
 public:
  virtual ~LWBibliographyScanJobDelegate() = default;
  virtual void scanJobDone(LWBibliographyScanJob* job) = 0;
};

class LWBibliographyScanJob final : public pf::Object {
 public:
  enum Type : int32_t { kScan = 0, kVerify = 1, kLiveBibliography = 2, kResolve = 3 };
  enum Option : int32_t { kPartialEnclose = 1, kSwitchLiveBibliographyOn = 2 };

  // Takes the format name and the generate flag from the client.
  LWBibliographyScanJob(int32_t type, LWBibliographyScanJobClient* clientBorrowed,
                        LWBibliographyScanJobDelegate* delegateBorrowed, int32_t options);

  void run();
  void processBibliographyEvent(LWBibliographyEvent* event);
  bool processStage();
  void abort();
  void startBlocking();
  void stopBlocking();

  void setCitations(const std::vector<pf::Ref<LWExternalCitation>>& citations);
  void setTempCitations(std::vector<pf::String> tempCitations, std::vector<pf::String> xmlRecords,
                        std::vector<pf::String> recordIDs);
  static std::vector<pf::String> extractRecordIDsFromXMLRecrods(const std::vector<pf::String>& xmlRecords);
  void setBibliographyFormatName(const pf::String& name);
  void setShouldGenerateBibliography(bool value);
  bool partialEncloseEnabled() const { return (options_ & kPartialEnclose) != 0; }

  int32_t type() const { return type_; }
  int32_t state() const { return state_; }
  int32_t blockingNesting() const { return blockingNesting_; }
  uint32_t tag() const { return tag_; }
  void setTag(uint32_t tag) { tag_ = tag; }
  LWBibliographyEvent* lastEvent() const { return lastEvent_.get(); }
  void setLastEvent(LWBibliographyEvent* event) { lastEvent_ = pf::Ref<LWBibliographyEvent>(event); }
  // The client resigns when it goes away before the job ends; the job then only unwinds.
  void clientWillGoAway() { client_ = nullptr; }
  const std::vector<pf::String>& tempCitations() const { return tempCitations_; }
  const std::vector<pf::String>& recordIDs() const { return recordIDs_; }

 private:
  bool sendRequest(uint32_t eventID);
  // Takes the final citations, their formatting and the bibliography of a result, to be applied as final.
  void takeFinalResults(const LWBibliographyEvent& event);

  int32_t type_;
  int32_t options_;
  LWBibliographyScanJobClient* client_;
  LWBibliographyScanJobDelegate* delegate_;
  uint32_t tag_ = 0;
  int32_t state_ = 0;
  int32_t blockingNesting_ = 0;
  pf::String bibliographyFormatName_ = pf::String("");
  bool shouldGenerateBibliography_ = false;
  char bracketCharacter_ = 0;
  bool superscript_ = false;
  std::vector<uint8_t> bibliographyRTFData_;
  std::vector<pf::String> citationPreTexts_;
  std::vector<pf::String> tempCitations_;
  std::vector<pf::String> xmlRecords_;
  std::vector<pf::String> recordIDs_;
  std::vector<pf::String> finalCitations_;
  bool haveFinalCitations_ = false;
  bool didModifyTempCitations_ = false;
  bool hasUnverifiedCitations_ = false;
  bool didModifyBibliographyFormatName_ = false;
  bool didModifyShouldGenerateBibliography_ = false;
  bool forceRenderAsFinal_ = false;
  bool applyBibliography_ = false;
  pf::Ref<LWBibliographyEvent> lastEvent_;
};

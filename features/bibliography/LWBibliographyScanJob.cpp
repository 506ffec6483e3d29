/*
 * Runs one exchange with the reference manager as a state machine and hands the result to the
 * client. run starts at state 0, and processBibliographyEvent resumes the machine when an answer
 * arrives. A scan goes 0, 1, 5, 6, 7, with 4 and 3 inserted after 1 when citations are unverified;
 * a live bibliography goes 0, 5, 6, 7; a resolve goes 0, 8, 9, 7. State 2 is the end. While a
 * request is outstanding nothing runs here, and the job is found again by its tag or held by the
 * reply callback.
 */
#include "features/bibliography/LWBibliographyScanJob.h"

#include "features/bibliography/LWBibliographyLink.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

void LWBibliographyScanJobClient::bibliographyScanJobShowProblem(LWBibliographyScanJob*, const pf::String& title,
                                                                 const pf::String& message) {
  pf::runAlert(pf::Alert{title, message, pf::localizedString(pf::String("OK"))});
}

LWBibliographyScanJob::LWBibliographyScanJob(int32_t type, LWBibliographyScanJobClient* clientBorrowed,
                                             LWBibliographyScanJobDelegate* delegateBorrowed, int32_t options)
    : type_(type), options_(options), client_(clientBorrowed), delegate_(delegateBorrowed) {
  if (client_) {
    setBibliographyFormatName(client_->bibliographyScanJobGetFormatName(this));
    setShouldGenerateBibliography(client_->bibliographyScanJobGetShouldGenerateBibliography(this));
  }
  // The two setters above raise these flags; they are lowered again so that they mark only values
  // changed after the client supplied them.
  didModifyBibliographyFormatName_ = false;
  didModifyShouldGenerateBibliography_ = false;
}

void LWBibliographyScanJob::run() {
  // The delegate may drop the last reference when told the job is done, yet stages 4 and 5 still
  // write state_ after that call.
  pf::Ref<LWBibliographyScanJob> keepAlive(this);
  state_ = 0;
  while (processStage()) {
  }
}

void LWBibliographyScanJob::processBibliographyEvent(LWBibliographyEvent* event) {
  pf::Ref<LWBibliographyScanJob> keepAlive(this);
  // Stored before the loop because stages 3, 6 and 9 read their answer from it. In state 2 the
  // loop ends at once, so an event for a finished job changes nothing.
  setLastEvent(event);
  while (processStage()) {
  }
}

// Blocks nest, and every start is passed to the client, which therefore has to count them or
// accept repeated calls.
void LWBibliographyScanJob::startBlocking() {
  ++blockingNesting_;
  if (client_) client_->startBlockForBibliographyScanJob(this);
}

void LWBibliographyScanJob::stopBlocking() {
  // An unmatched stop is ignored, so the client never gets more stops than starts.
  if (blockingNesting_ <= 0) return;
  --blockingNesting_;
  if (client_) client_->stopBlockingForBibliographyScanJob(this);
}

// Unwinds every open block before telling the delegate, so the client is unblocked by the time the
// job is reported done.
void LWBibliographyScanJob::abort() {
  pf::Ref<LWBibliographyScanJob> keepAlive(this);
  while (blockingNesting_ > 0) stopBlocking();
  if (delegate_) delegate_->scanJobDone(this);
}

// Builds three lists with one entry per citation; texts, records and identifiers belong together
// by index, so missing values become empty strings instead of being skipped.
void LWBibliographyScanJob::setCitations(const std::vector<pf::Ref<LWExternalCitation>>& citations) {
  hasUnverifiedCitations_ = false;
  std::vector<pf::String> temps, records, ids;
  for (const pf::Ref<LWExternalCitation>& citation : citations) {
    if (!citation->isVerified()) hasUnverifiedCitations_ = true;
    pf::String text = citation->tempCitation() ? citation->tempCitation()->string() : pf::String("");
    // With partial enclosing on, a citation that must not be enclosed is marked by a leading
    // asterisk: "Smith 2001" is sent as "*Smith 2001".
    if (partialEncloseEnabled() && citation->dontEnclose()) text = pf::String::format("*%@", text);
    temps.push_back(text);
    records.push_back(citation->xmlRecord().isNull() ? pf::String("") : citation->xmlRecord());
    ids.push_back(citation->recordIDs());
  }
  setTempCitations(std::move(temps), std::move(records), std::move(ids));
  // setTempCitations has just raised this flag, but these are the client's own citations, and
  // stage 7 must not write them back as changes.
  didModifyTempCitations_ = false;
}

void LWBibliographyScanJob::setTempCitations(std::vector<pf::String> tempCitations, std::vector<pf::String> xmlRecords,
                                             std::vector<pf::String> recordIDs) {
  tempCitations_ = std::move(tempCitations);
  xmlRecords_ = std::move(xmlRecords);
  recordIDs_ = std::move(recordIDs);
  didModifyTempCitations_ = true;
}

std::vector<pf::String> LWBibliographyScanJob::extractRecordIDsFromXMLRecrods(const std::vector<pf::String>& records) {
  std::vector<pf::String> ids;
  ids.reserve(records.size());
  for (const pf::String& record : records) {
    // An empty record still adds an entry, which keeps the identifiers aligned with the records.
    ids.push_back(record.isEmpty() ? pf::String("") : LWExternalCitation::extractRecordIDsFromXMLRecord(record));
  }
  return ids;
}

void LWBibliographyScanJob::setBibliographyFormatName(const pf::String& name) {
  bibliographyFormatName_ = name.isNull() ? pf::String("") : name;
  didModifyBibliographyFormatName_ = true;
}

void LWBibliographyScanJob::setShouldGenerateBibliography(bool value) {
  shouldGenerateBibliography_ = value;
  didModifyShouldGenerateBibliography_ = true;
}

// Fills in the same fields whatever the identifier. The tag travels as the document ID, and that
// is how the link finds this job when the answer comes. The result says whether the request was
// sent, not whether it was answered.
bool LWBibliographyScanJob::sendRequest(uint32_t eventID) {
  LWBibliographyLink* link = LWBibliographyLink::shared();
  pf::Ref<LWBibliographyEvent> event = LWBibliographyEvent::bibliographyEventWithEventID(eventID);
  event->setDocumentID(tag_);
  event->setTempCitations(tempCitations_);
  event->setCitationPreTexts(citationPreTexts_);
  event->setRecordIDs(recordIDs_);
  event->setFormatName(bibliographyFormatName_);
  event->setShouldGenerateBibliography(shouldGenerateBibliography_);
  if (eventID == LWBibliographyEventLiveBibliographyRequest) {
    // The answer comes back as the reply, later; the window keeps answering meanwhile.
    pf::Ref<LWBibliographyScanJob> self(this);
    link->send(*event, [self](pf::Ref<LWBibliographyEvent> reply) {
      // The job may have left state 6 before the reply came; a late reply is then dropped.
      if (self->state_ != 6) return;
      if (!reply) {
        // The state is set to finished before abort tells the delegate, so nothing can resume the
        // job from there.
        self->state_ = 2;
        self->abort();
        return;
      }
      self->processBibliographyEvent(reply.get());
    });
  } else {
    link->send(*event);
  }
  return event->sendOK();
}

// Carries out the current state. True means the next state can run immediately; false means the
// job is waiting for an answer or has ended.
bool LWBibliographyScanJob::processStage() {
  switch (state_) {
    case 0: {
      std::vector<pf::Ref<LWExternalCitation>> citations =
          client_ ? client_->bibliographyScanJobGetCitations(this) : std::vector<pf::Ref<LWExternalCitation>>();
      if (!citations.empty()) {
        setCitations(citations);
        if (type_ != kLiveBibliography && type_ != kResolve) {
          citationPreTexts_ = client_->bibliographyScanJobGetCitationPreTexts(this);
        }
        state_ = type_ == kLiveBibliography ? 5 : type_ == kResolve ? 8 : 1;
        return true;
      }
      // Even without citations, a scan that is to switch live bibliography on asks the reference
      // manager when no format name is known, because the answer brings one.
      if (type_ == kScan && (options_ & kSwitchLiveBibliographyOn) && bibliographyFormatName_.isEmpty()) {
        startBlocking();
        state_ = 5;
        return true;
      }
      // With no citations there is nothing to ask, so the live update goes straight to applying
      // the bibliography.
      if (type_ == kLiveBibliography) {
        forceRenderAsFinal_ = false;
        applyBibliography_ = true;
        state_ = 7;
        return true;
      }
      abort();
      return false;
    }
    case 1:
      // Opens the outer block; stage 4 adds a second. With unverified citations the nesting runs 1
      // here, 2 in stage 4, 1 after stage 3 and 0 after stage 7.
      if (hasUnverifiedCitations_) {
        startBlocking();
        state_ = 4;
        return true;
      }
      if (type_ == kScan) {
        startBlocking();
        state_ = 5;
        return true;
      }
      // Everything is verified already and no scan was asked for, so the job ends without touching
      // the document.
      state_ = 2;
      if (delegate_) delegate_->scanJobDone(this);
      return false;
    case 2:
      return false;
    case 3: {
      stopBlocking();
      if (!lastEvent_) return false;
      std::vector<pf::String> records = lastEvent_->citationsXML();
      // The identifiers are taken from the returned records, so a scan that follows sends those of
      // the verified citations.
      std::vector<pf::String> ids = extractRecordIDsFromXMLRecrods(records);
      setTempCitations(lastEvent_->tempCitations(), std::move(records), std::move(ids));
      if (type_ == kScan) {
        state_ = 5;
      } else {
        // Verification alone changes the temporary citations; it neither renders final text nor
        // applies a bibliography.
        forceRenderAsFinal_ = false;
        applyBibliography_ = false;
        state_ = 7;
      }
      return true;
    }
    case 4:
      startBlocking();
      // Set before sending, so an answer that arrives during the send already finds the right
      // state.
      state_ = 3;
      if (sendRequest(LWBibliographyEventVerifyRequest)) return false;
      pf::beep();
      abort();
      state_ = 2;
      return false;
    case 5:
      // Must precede the request: the live reply callback ignores its answer unless the state is
      // 6.
      state_ = 6;
      if (sendRequest(type_ == kLiveBibliography ? LWBibliographyEventLiveBibliographyRequest
                                                 : LWBibliographyEventScanRequest)) {
        return false;
      }
      pf::beep();
      abort();
      state_ = 2;
      return false;
    case 6: {
      if (!lastEvent_) return false;
      // These setters raise the modified flags, so after a scan stage 7 writes both values to the
      // client even if they are equal to the old ones.
      setBibliographyFormatName(lastEvent_->formatName());
      setShouldGenerateBibliography(lastEvent_->shouldGenerateBibliography());
      takeFinalResults(*lastEvent_);
      state_ = 7;
      return true;
    }
    case 7: {
      pf::Ref<LWBibliographyScanJob> keepAlive(this);
      if (client_) {
        // Only a scan writes the format name and the generate flag back; the other types leave the
        // client's settings alone.
        if (type_ == kScan) {
          if (didModifyBibliographyFormatName_)
            client_->bibliographyScanJobSetBibliographyFormatName(this, bibliographyFormatName_);
          if (didModifyShouldGenerateBibliography_)
            client_->bibliographyScanJobSetShouldGenerateBibliography(this, shouldGenerateBibliography_);
        }
        // A null list tells the client that this part has no new value. Temporary citations and
        // XML records share one flag, so they are passed or withheld together.
        client_->bibliographyScanJobApplyScan(this, didModifyTempCitations_ ? &tempCitations_ : nullptr,
                                              haveFinalCitations_ ? &finalCitations_ : nullptr,
                                              didModifyTempCitations_ ? &xmlRecords_ : nullptr, bracketCharacter_,
                                              superscript_, partialEncloseEnabled(), forceRenderAsFinal_,
                                              applyBibliography_, bibliographyRTFData_);
        if (options_ & kSwitchLiveBibliographyOn) client_->bibliographyScanJobSetLiveBibliographyOn(this, true);
      }
      // A live bibliography never opened a block, so it has none to close.
      if (type_ != kLiveBibliography) {
        stopBlocking();
        int32_t status = lastEvent_ ? lastEvent_->statusCode() : 0;
        // Problems are shown for scans only. Status 1 and 2 have their own texts; a status of 5
        // gives "Error code: 5."
        if (type_ == kScan && status != 0 && client_) {
          pf::String message =
              status == 1 ? pf::localizedString(pf::String(
                                "Some citations could not be found in the reference database. The bibliography may be "
                                "incomplete."))
              : status == 2
                  ? pf::localizedString(
                        pf::String("No citation was found in the reference database. A bibliography was not created."))
                  : pf::String::format(
                        pf::localizedString(pf::String("There were some problems scanning the document. Error code: %d.")),
                        status);
          client_->bibliographyScanJobShowProblem(this, pf::localizedString(pf::String("Scan Problem")), message);
        }
      }
      // Marked finished before the delegate is told, so an event that comes in from there is
      // ignored.
      state_ = 2;
      if (delegate_) delegate_->scanJobDone(this);
      return false;
    }
    case 8:
      if (sendRequest(LWBibliographyEventResolveRequest)) {
        startBlocking();
        // The link brings the reference manager forward itself unless that application has said it
        // does so; the flag is false until its preferences arrive.
        if (!LWBibliographyLink::shared()->bibAppIsResponsibleForSwitching()) {
          LWBibliographyLink::shared()->switchToTargetApplication();
        }
        state_ = 9;
        return false;
      }
      pf::beep();
      state_ = 2;
      abort();
      return false;
    case 9: {
      if (!lastEvent_) return false;
      if (lastEvent_->isProofreadingScan()) {
        std::vector<pf::String> temps = lastEvent_->tempCitations();
        // A proofreading answer carries texts without records, so empty strings of the same count
        // keep the lists aligned and replace the old records when applied.
        std::vector<pf::String> empty(temps.size(), pf::String(""));
        setTempCitations(std::move(temps), empty, empty);
        forceRenderAsFinal_ = false;
        applyBibliography_ = false;
      } else {
        takeFinalResults(*lastEvent_);
      }
      state_ = 7;
      return true;
    }
    default:
      return false;
  }
}

// Shared by the scan and resolve answers. It leaves the temporary citations and their modified
// flag alone, so texts changed by an earlier verification are applied along with the final ones.
void LWBibliographyScanJob::takeFinalResults(const LWBibliographyEvent& event) {
  finalCitations_ = event.finalCitations();
  haveFinalCitations_ = true;
  bracketCharacter_ = event.bracketCharacter();
  superscript_ = event.superscript();
  bibliographyRTFData_ = event.bibliographyRTFData();
  forceRenderAsFinal_ = true;
  applyBibliography_ = true;
}

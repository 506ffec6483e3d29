/*
 * Plays the part of a document in a scan job: the job asks it for citations, their preceding texts
 * and a format name, and later hands over its results, which stay in public members for a test to
 * read. The citations have to be filled in before the job asks for them. Each start or stop of
 * blocking adds the new depth to a list, so a balanced pair leaves 1, 0. When the job reports that
 * it is done, it is taken off the shared link.
 */
#pragma once
// A scan-job client that records what the job tells it, as a document would apply it, and unregisters the job when
// it is done; and citations made from plain texts.

#include <string>
#include <vector>

#include "features/bibliography/LWBibliographyLink.h"
#include "features/bibliography/LWBibliographyScanJob.h"

namespace scan_job_client {

// Only the text, the record XML and dontEnclose vary; the second text is empty and the other flags
// are false.
inline pf::Ref<LWExternalCitation> citation(const char* text, const std::string& xml = "", bool dontEnclose = false) {
  return pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String::fromUTF8(text)),
                                      pf::make<pf::AttributedString>(pf::String("")), pf::String::fromUTF8(xml), false,
                                      false, dontEnclose, false, 0);
}

}  // namespace scan_job_client

class RecordingScanJobClient final : public LWBibliographyScanJobClient, public LWBibliographyScanJobDelegate {
 public:
  std::vector<pf::Ref<LWExternalCitation>> citations;
  std::vector<int> blocking;  // the nesting after each start or stop
  int nesting = 0;
  int applied = 0, done = 0;
  std::vector<pf::String> appliedTemps, appliedFinals, appliedRecords;
  bool gotTemps = false, gotFinals = false, appliedBibliography = false, forceFinal = false, liveOn = false;
  std::string bibliography;
  // Serves both ways: the job gets it on request and may replace it, and a later request then sees
  // the job's own choice.
  pf::String formatName = pf::String("");
  pf::String problem;

  void startBlockForBibliographyScanJob(LWBibliographyScanJob*) override { blocking.push_back(++nesting); }
  void stopBlockingForBibliographyScanJob(LWBibliographyScanJob*) override { blocking.push_back(--nesting); }
  std::vector<pf::Ref<LWExternalCitation>> bibliographyScanJobGetCitations(LWBibliographyScanJob*) override {
    return citations;
  }
  std::vector<pf::String> bibliographyScanJobGetCitationPreTexts(LWBibliographyScanJob*) override {
    // One text per citation, so that both lists have the same length.
    return std::vector<pf::String>(citations.size(), pf::String("see"));
  }
  pf::String bibliographyScanJobGetFormatName(LWBibliographyScanJob*) override { return formatName; }
  bool bibliographyScanJobGetShouldGenerateBibliography(LWBibliographyScanJob*) override { return true; }
  void bibliographyScanJobSetBibliographyFormatName(LWBibliographyScanJob*, const pf::String& n) override {
    formatName = n;
  }
  void bibliographyScanJobSetShouldGenerateBibliography(LWBibliographyScanJob*, bool) override {}
  void bibliographyScanJobSetLiveBibliographyOn(LWBibliographyScanJob*, bool on) override { liveOn = on; }
  void bibliographyScanJobApplyScan(LWBibliographyScanJob*, const std::vector<pf::String>* temps,
                                    const std::vector<pf::String>* finals, const std::vector<pf::String>* records, char,
                                    bool, bool, bool force, bool applyBibliography,
                                    const std::vector<uint8_t>& rtf) override {
    ++applied;
    // The two flags describe the latest call only. A null list leaves the stored one as it was, so
    // appliedTemps may still come from an earlier call when gotTemps is false.
    gotTemps = temps != nullptr;
    gotFinals = finals != nullptr;
    if (temps) appliedTemps = *temps;
    if (finals) appliedFinals = *finals;
    if (records) appliedRecords = *records;
    forceFinal = force;
    appliedBibliography = applyBibliography;
    bibliography.assign(rtf.begin(), rtf.end());
  }
  void bibliographyScanJobShowProblem(LWBibliographyScanJob* job, const pf::String& title,
                                      const pf::String& message) override {
    problem = message;
    // Passes the problem on to the base class after recording it, so the default handling still
    // takes place.
    LWBibliographyScanJobClient::bibliographyScanJobShowProblem(job, title, message);
  }
  void scanJobDone(LWBibliographyScanJob* job) override {
    // Counted before the job is unregistered; job is not used after that call.
    ++done;
    LWBibliographyLink::shared()->unregisterScanJob(job);
  }
};


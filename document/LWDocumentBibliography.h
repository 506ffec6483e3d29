#pragma once
// The document's side of the reference-manager link. As a scan job's client it answers with the document's
// citations in document order (from the citation map of a complete layout), their pre-texts, the bibliography
// format name and generate flag, and applies a job's answer to the main text in one edit: final citations read
// from their RTF, temporary texts and records, and the bibliography section from the answer's RTF in the
// bibliography setup's styles. As the starter of jobs it runs what the bibliography palette asks for the document:
// a scan, the live-bibliography switch, and the live bibliography after a text flow in which citations changed.
//
// Jobs live in the link's registry while they run; this object is their delegate and unregisters each when it is
// done. When the document goes away, its running jobs are told and taken out of the registry.

#include <cstdint>
#include <vector>

#include "features/bibliography/LWBibliographyLink.h"
#include "features/bibliography/LWBibliographyScanJob.h"

class LWBibliographySetup;
class LWTavrenDocument;

// As the link's front client (while its document is the front one) it takes the citations the reference manager
// asks to insert or paste at the selection.
class LWDocumentBibliography final : public LWBibliographyScanJobClient,
                                     public LWBibliographyScanJobDelegate,
                                     public LWBibliographyLinkFrontClient {
 public:
  explicit LWDocumentBibliography(LWTavrenDocument& documentBorrowed);
  ~LWDocumentBibliography() override;
  LWDocumentBibliography(const LWDocumentBibliography&) = delete;
  LWDocumentBibliography& operator=(const LWDocumentBibliography&) = delete;

  // Scan Document: with verification when the reference manager speaks it, else a resolution. False (nothing
  // started) when the reference manager does not run or a job of this document blocks.
  bool scanDocument();
  // The live-bibliography checkbox: off at once; on through a scan that turns it on once applied. False when
  // nothing could be started.
  bool switchLiveBibliography(bool on);
  // After a text flow in which the citations changed, outside undo and redo: a live bibliography when it is on
  // and the reference manager runs and offers it.
  void citationsChangedAfterTextFlow();

  // Verify Citations: the temporary citations checked against the reference manager (partial enclosure as it
  // prefers). False when nothing could be started.
  bool verifyCitations();
  // Synchronize Database: the records of the document's citations sent to the reference manager; false when no
  // citation carries one or nothing could be sent.
  bool synchronizeDatabase();
  // Unscan Document: the final citations back in their temporary form and the generated bibliography section
  // removed, as one undoable replacement of the stretch that changed; the format name forgotten. False while a
  // scan blocks.
  bool unscanDocument();
  // Whether unscanning would change the text: a generated bibliography at the text's end, or a citation of the last
  // layout shown in its final form.
  bool canUnscan();
  // Convert Text to Citations: every text between the two delimiters becomes a citation (notes and tables
  // included), one undoable step. False while a scan blocks or when nothing changed.
  bool convertTextToCitations(const pf::String& opening, const pf::String& closing);
  // Whether a citation may be inserted at the selection now.
  bool canInsertCitations();
  // Inserts the citation in place of the selection, in one deferred-work bracket (its typing sequence ended first),
  // the plain texts given before and after it. With merging allowed, a caret inside or beside a citation group puts
  // the citation into that group.
  void insertCitation(const LWExternalCitation& citation, bool allowMergeWithGroup = false,
                      const pf::String& prefixText = pf::String(), const pf::String& suffixText = pf::String());
  // Selects the next citation (from the selection on, wrapping once to the text's start; notes at their note
  // characters) whose temporary text contains the text; false (and nothing selected) when there is none.
  bool findNextCitation(const pf::String& text);
  // The text before the selection sent with a verification of a citation entered there ("" outside the main
  // text), and the character attributes a citation entered there takes (null when none may be).
  pf::String preTextAtSelection();
  pf::Ref<pf::Dictionary> characterAttributesAtSelection();
  // The individual citation texts the document uses, each once, sorted (the bibliography palette's list), from
  // the citation map of the last layout.
  std::vector<pf::String> usedCitations();
  // The temporary texts of the citations of the last layout, in document order (no layout is forced).
  std::vector<pf::String> citationTexts();
  // Sends the selection's text to the reference manager to be found there (Find in Reference Database), or one
  // citation text to be shown there; false when it could not be sent.
  bool findInReferenceManager(const pf::String& text, bool showCitation);

  // Stores a new bibliography setup (undoable); a live bibliography is scanned again in its styles.
  void setBibliographySetup(pf::Ref<LWBibliographySetup> setup);

  // Undoable.
  void setLiveBibliographyOn(bool on);
  bool liveBibliographyOn() const;

  bool isBlocking() const { return blockingNesting_ > 0; }
  // Stops every running job (the blocking sheet's Cancel): each ends its blocking and leaves the registry.
  void cancelScans();
  size_t runningJobCount() const { return jobs_.size(); }
  // The last problem a scan reported ("Scan Problem"), for the window to show.
  const pf::String& lastProblem() const { return lastProblem_; }

  // LWBibliographyLinkFrontClient: insertCitation.
  void insertExternalCitation(LWExternalCitation* citation, bool allowMergeWithGroup, const pf::String& prefixText,
                              const pf::String& suffixText) override;
  void pasteFormattedCitation() override;

  // LWBibliographyScanJobClient
  void startBlockForBibliographyScanJob(LWBibliographyScanJob* job) override;
  void stopBlockingForBibliographyScanJob(LWBibliographyScanJob* job) override;
  std::vector<pf::Ref<LWExternalCitation>> bibliographyScanJobGetCitations(LWBibliographyScanJob* job) override;
  std::vector<pf::String> bibliographyScanJobGetCitationPreTexts(LWBibliographyScanJob* job) override;
  pf::String bibliographyScanJobGetFormatName(LWBibliographyScanJob* job) override;
  bool bibliographyScanJobGetShouldGenerateBibliography(LWBibliographyScanJob* job) override;
  void bibliographyScanJobSetBibliographyFormatName(LWBibliographyScanJob* job, const pf::String& name) override;
  void bibliographyScanJobSetShouldGenerateBibliography(LWBibliographyScanJob* job, bool value) override;
  void bibliographyScanJobSetLiveBibliographyOn(LWBibliographyScanJob* job, bool on) override;
  void bibliographyScanJobApplyScan(LWBibliographyScanJob* job, const std::vector<pf::String>* tempCitations,
                                    const std::vector<pf::String>* finalCitations,
                                    const std::vector<pf::String>* xmlRecords, char bracketCharacter,
                                    bool superscript, bool partialEncloseEnabled, bool forceRenderAsFinal,
                                    bool applyBibliography, const std::vector<uint8_t>& bibliographyRTFData) override;
  void bibliographyScanJobShowProblem(LWBibliographyScanJob* job, const pf::String& title,
                                      const pf::String& message) override;

  // LWBibliographyScanJobDelegate
  void scanJobDone(LWBibliographyScanJob* job) override;

 private:
  bool start(int32_t type, int32_t options);
  void setFormatName(const pf::String& name);
  void setShouldGenerate(bool value);

  LWTavrenDocument& document_;
  std::vector<pf::Ref<LWBibliographyScanJob>> jobs_;
  int32_t blockingNesting_ = 0;
  pf::String lastProblem_;
};

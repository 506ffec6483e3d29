#pragma once
// The document's content as the editing side sees it: the text model plus the editable string wrapped around its
// main text, a style environment in place of a bare style set, the document's undo manager, the damage accumulated
// since layout last pulled it, and the controller (the document) it asks for reflows.
//
// Every change that is not typing (a new style set, autotitle scheme or note streams, note-stream sessions) goes
// through this class so that it is undoable and ends in one reflow request: textNeedsReflow is sent exactly when the
// outermost modification bracket closes, brackets opened by the string's own change notification included.
// Layout pulls the damage with getDemageAndClear; a record's end is an old offset (see LWTextDemage.h).

#include <cstdint>
#include <functional>
#include <vector>

#include "editing/LWDocumentStyleEnvironment.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "editing/LWString.h"
#include "editing/LWTextDemage.h"
#include "foundation/runtime/LWBracket.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/notes/LWNote.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/textmodel/LWTextModel.h"
#include "platform/foundation/Object.h"

class LWFloatingElement;
class LWAutotitle;
class LWAutotitleSetupChange;
class LWReference;
class LWStreamChangeSession;
class LWTavrenDocumentSetup;
class LWPre19PageLayout;
class LWOperationProgressNotifier;

// The document, as the text model sees it.
class LWTextModelController {
 public:
  virtual ~LWTextModelController() = default;
  virtual void noteStreamContainerChanged() = 0;
  virtual void numberingSchemeChanged() = 0;
  virtual void textNeedsReflow() = 0;
  virtual void styleSetChanged() = 0;
  // The floating element override (a drag under way) was set, moved or cleared: the pages showing it are drawn
  // again; the text is not laid out again.
  virtual void floatingElementOverrideChanged() {}
  // Part of the document's contract; the model never sends it.
  virtual int32_t pageBinding() { return 0; }
};

class LWEditableTextModel final : public LWTextModel, public LWStringClient, public LWNoteStreamContainerOwner {
 public:
  // One stream named by the localised "Footnote" with shortcut "N", height limit 100, notes unmarked, no owner.
  static pf::Ref<LWNoteStreamContainer> defaultStreamContainer(LWUndoManager* undoManager, const LWStyleSet* styleSet);

  // Any of the five objects may be null and is then made: the environment over the global editing delegate's
  // default style set, the bibliography setup from the style set, the default stream container, the delegate's
  // default autotitle setup. The main text is copied and always ends with the end-of-text character; everything is
  // damaged, so the first layout lays out everything.
  LWEditableTextModel(const pf::AttributedString* text, pf::Ref<LWNoteStreamContainer> noteStreamContainer,
                      pf::Ref<LWAutotitleSetup> autotitleSetup, pf::Ref<LWDocumentStyleEnvironment> styleEnvironment,
                      pf::Ref<LWBibliographySetup> bibliographySetup, int32_t encodedVersion);
  // The same with an environment made over the style set.
  static pf::Ref<LWEditableTextModel> modelWithStyleSet(const pf::AttributedString* text,
                                                        pf::Ref<LWNoteStreamContainer> noteStreamContainer,
                                                        pf::Ref<LWAutotitleSetup> autotitleSetup,
                                                        pf::Ref<LWStyleSet> styleSet,
                                                        pf::Ref<LWBibliographySetup> bibliographySetup,
                                                        int32_t encodedVersion);
  // Takes over a plain model (a decoded one) with its unconverted page models.
  static pf::Ref<LWEditableTextModel> modelWithTextModel(const LWTextModel& model);
  ~LWEditableTextModel() override;

  // Neither is owned; the string and the note-stream container get the undo manager too.
  void setController(LWTextModelController* controller, LWUndoManager* undoManager);
  LWTextModelController* controller() const { return controller_; }

  LWDocumentStyleEnvironment* styleEnvironment() const { return styleEnvironment_.get(); }
  LWStyleSet* styleSet() const override;
  LWBibliographySetup* bibliographySetup() const override { return LWTextModel::bibliographySetup(); }
  LWUndoManager* undoManager() const { return undoManager_; }
  LWString* textWrapper() const { return textWrapper_.get(); }
  // Plain replacement: no undo, no notification.
  void setStyleEnvironment(pf::Ref<LWDocumentStyleEnvironment> environment) { styleEnvironment_ = std::move(environment); }

  // The floating element being edited, standing in for the stored one.
  LWFloatingElement* getFloatingElementOverride() const { return floatingElementOverride_.get(); }
  void setFloatingElementOverride(pf::Ref<LWFloatingElement> element, uint32_t indexInPageRange,
                                  uint32_t pageRangeStart);
  LWFloatingElement* getOverridingFloatingElement(uint32_t* overridenIndexInPageRange,
                                                  uint32_t* overridenPageRangeStart) const override;

  // Modification bracket and damage.
  void startModification() { ++modificationNestingLevel_; }
  void endModification();
  using Modification = LWBracket<LWEditableTextModel, &LWEditableTextModel::startModification,
                                 &LWEditableTextModel::endModification>;
  int32_t modificationNestingLevel() const { return modificationNestingLevel_; }
  LWDemageRecord getDemageAndClear();
  // Gives back a record taken with getDemageAndClear that could not be laid out, before any damage since.
  void restoreDemage(const LWDemageRecord& record) { textDemage_->prependDemage(record); }
  bool hasDemage() const { return !textDemage_->isClear(); }
  // The changes of the text one by one since they were last taken (see LWTextDemage::takeJournal), for a client that
  // follows edits (the document's counts); off until switched on.
  void setKeepsEditJournal(bool keep) { textDemage_->setKeepsJournal(keep); }
  bool takeEditJournal(std::vector<LWTextDemageElement>& changes) { return textDemage_->takeJournal(changes); }
  // Moves with every change of the text (see LWTextDemage::changeSerial).
  uint64_t textChangeSerial() const { return textDemage_->changeSerial(); }
  // Whole-text damage: everything to lay out again; everything to reflow without a length change (the empty range
  // at 0); page geometry or rendering changed (the notes' caches go too).
  void flowAllText();
  void reflowAllText();
  void adaptToNewPageSize();
  void refreshDocumentRendering() { adaptToNewPageSize(); }
  void clearNotesCache();

  // Undoable document-level setters (each registers one inverse with the old value).
  void setAutotitleSetupWithUndo(pf::Ref<LWAutotitleSetup> setup);
  void setBibliographySetup(pf::Ref<LWBibliographySetup> setup);
  void setStyleEnvironmentWithUndo(pf::Ref<LWDocumentStyleEnvironment> environment);
  void setStyleSetWithUndo(pf::Ref<LWStyleSet> styleSet);
  void setNoteStreamContainerWithUndo(pf::Ref<LWNoteStreamContainer> container);
  // A style of the document takes the contents of another of its kind (an editor's working copy), one undo step and
  // one reflow of the whole text with page geometry anew; false (and nothing done) when the contents are the same.
  bool setStyleContentsWithUndo(LWStyle* style, const LWStyle* contents);
  // A new style set for the whole document, one undo step and one reflow. Method 3 starts afresh (for an empty
  // text): an empty text over the new set, the default autotitle setup and note streams; nothing at all when the set
  // is the current one. Methods 0, 1 and 2 (any other value counts as 0) re-read the text with every style matched
  // into the new set: with the current set by environment method 2, 4 or 6, with another by 3, 5 or 7.
  void setStyleSet(pf::Ref<LWStyleSet> styleSet, int32_t matchingMethod);
  // A new autotitle scheme, one undo step and one reflow. With a change record the autotitles of the main text follow
  // it (header and footer texts too, tables not) in a copy that replaces the text; the client's reference-point range
  // follows the length changes; references to the autotitles get the lengths `referenceLength` gives for the
  // target information `targetInfo` makes (both the layout's; without them references are left alone).
  void setAutotitleSetup(pf::Ref<LWAutotitleSetup> setup, const LWAutotitleSetupChange* change,
                         LWModularElementLengthChangeNotificationClient* client,
                         const std::function<pf::Ref<pf::Object>(const LWAutotitle&)>& targetInfo = nullptr,
                         const std::function<uint32_t(const LWReference&, const pf::Object&)>& referenceLength = nullptr);
  // The environment method setStyleSet uses.
  static int32_t environmentMatchingMethod(int32_t matchingMethod, bool sameSet);
  // The spelling pass over the whole document (the end-of-text character excluded), every nested text included, in
  // one bracket that damages the whole text; and the removal of every spelling mark.
  void checkSpellingInEntireDocument(int64_t spellDocumentTag);
  void removeSpellingMarks();
  // Whether a note of the main text (cells included) belongs to one of the streams.
  bool hasNotesOfStreams(const std::vector<pf::Ref<LWNoteStream>>& streams) const;
  // Writes a stream-change session back in one bracket: its presets, streams and settings, each change with undo
  // (the session's streams are left using the stored presets).
  void applyStreamChangesFromSession(LWStreamChangeSession& session);
  // The style joins or leaves the document's set, with undo.
  void setStyleContainedWithUndo(LWStyle* style, bool contained);
  // Documents of version 3 or lower: the setup's margins (landscape when the print orientation is 1) over the whole
  // main text, directly (no undo, no damage).
  void convertTo29PageModel(const LWTavrenDocumentSetup& setup, int32_t printOrientation);
  // Documents older than format 1.9: the old layout finds where each old page began and the old page models become
  // page ranges of the text, directly (no undo, no damage); then the model holds no old page models. Nothing to do
  // for other models.
  void convertFromPre19Format(LWPre19PageLayout& layout, LWOperationProgressNotifier* notifier);

  // LWStringClient.
  void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) override;
  // LWNoteStreamContainerOwner.
  void noteStreamContainerChanged(LWNoteStreamContainer* container) override;
  void noteStreamContainerStreamChanged(LWNoteStreamContainer* container, LWNoteStream* stream) override;
  void noteStreamContainerNoteChanged(LWNoteStreamContainer* container, LWNote* note) override;

 private:
  void registerInverse(std::function<void(LWEditableTextModel&)> inverse);

  pf::Ref<LWDocumentStyleEnvironment> styleEnvironment_;
  pf::Ref<LWString> textWrapper_;
  LWTextModelController* controller_ = nullptr;
  LWUndoManager* undoManager_ = nullptr;
  pf::Ref<LWTextDemage> textDemage_;
  pf::Ref<LWFloatingElement> floatingElementOverride_;
  uint32_t floatingElementOriginalPageRangeStart_ = 0;
  uint32_t floatingElementOriginalIndexInPageRange_ = 0;
  int32_t modificationNestingLevel_ = 0;
};

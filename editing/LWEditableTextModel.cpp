/*
 * Keeps a document's main text together with its style environment, note streams, autotitle setup
 * and bibliography setup, and makes changes to them undoable. Construction fills in missing parts,
 * wraps the text in an LWString and registers the model as its client, so that text changes come
 * back as demage, which collects until getDemageAndClear takes it. Changes are bracketed by nested
 * modifications, and the controller is asked to reflow when the outermost one ends. The undoable
 * setters save the old value, register a call of themselves with it and then store the new one.
 * Nothing is registered for undo until setController supplies an undo manager.
 */
#include "editing/LWEditableTextModel.h"

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWAutotitleSetupChange.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWXRefUpdates.h"
#include "editing/LWNoteEditing.h"
#include "editing/LWPre19Conversion.h"
#include "editing/LWSpellingMarks.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "editing/LWStreamChangeSession.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/citations/LWBibliographySetup.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/objects/LWFloatingElements.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UndoManager.h"

namespace {

LWEditGlobalDelegate* globalDelegate() { return LWEditGlobalDelegateManager::delegateIfSet(); }

pf::Ref<LWStyleSet> defaultStyleSet() {
  pf::Ref<LWStyleSet> set = globalDelegate() ? globalDelegate()->getDefaultStyleSet() : nullptr;
  // A missing delegate and a delegate that answers null both lead to the set named "Default".
  return set ? set : LWStyleSet::styleSetWithName("Default");
}

}  // namespace

pf::Ref<LWNoteStreamContainer> LWEditableTextModel::defaultStreamContainer(LWUndoManager* undoManager,
                                                                           const LWStyleSet* styleSet) {
  // The cast is there because the reference holds a non-const set; here the set only serves to
  // build the stream.
  pf::Ref<LWStyleSet> set = styleSet ? pf::Ref<LWStyleSet>(const_cast<LWStyleSet*>(styleSet)) : defaultStyleSet();
  pf::Ref<LWNoteStream> stream =
      LWNoteStream::streamWithName(pf::localizedString("Footnote", pf::String(), pf::String(u"")), *set);
  stream->setShortcut("N");
  return pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream}, LWFloat::floatWithNumber(100),
                                         LWBool::no(), LWBool::no(), nullptr, undoManager);
}

LWEditableTextModel::LWEditableTextModel(const pf::AttributedString* text,
                                         pf::Ref<LWNoteStreamContainer> noteStreamContainer,
                                         pf::Ref<LWAutotitleSetup> autotitleSetup,
                                         pf::Ref<LWDocumentStyleEnvironment> styleEnvironment,
                                         pf::Ref<LWBibliographySetup> bibliographySetup, int32_t encodedVersion)
    : LWTextModel(text, std::move(noteStreamContainer), std::move(autotitleSetup), nullptr,
                  std::move(bibliographySetup), encodedVersion),
      styleEnvironment_(std::move(styleEnvironment)) {
  // The environment comes first because the bibliography setup, the note streams, the autotitle
  // setup and the empty text below are all built from its style set when they are missing.
  if (!styleEnvironment_) styleEnvironment_ = LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(defaultStyleSet());
  // An environment without a set would leave the text without styles to refer to.
  if (!styleEnvironment_->styleSet()) styleEnvironment_->setStyleSet(defaultStyleSet());
  LWStyleSet* set = styleSet();
  if (!LWTextModel::bibliographySetup()) setBibliographySetupValue(LWBibliographySetup::setupWithStyleSet(*set));
  if (!this->noteStreamContainer()) setNoteStreamContainerValue(defaultStreamContainer(nullptr, set));
  // The model becomes the owner now, without an undo manager; setController passes the manager on
  // later.
  this->noteStreamContainer()->setOwnerUndoManager(this, nullptr);
  if (!this->autotitleSetup()) {
    pf::Ref<LWAutotitleSetup> setup =
        globalDelegate() ? globalDelegate()->getDefaultAutotitleSetup(styleEnvironment_.get()) : nullptr;
    setAutotitleSetupValue(setup ? setup : LWAutotitleSetup::setupWithStyleSet(set));
  }

  // The main text always ends with its end-of-text character.
  pf::MutableAttributedString* main = LWTextModel::text();
  // An empty text is replaced by an empty document text in the set's default styles. A text that
  // has characters but does not end with the end-of-text character gets one appended, and one that
  // already ends with it is left alone.
  if (main->length() == 0) {
    LWTextLanguage* language = globalDelegate() ? globalDelegate()->defaultLanguage() : nullptr;
    main->setAttributedString(*emptyTavrenAttributedStringWithStyleSet(
        *set, LWParagraphDirection::leftToRight(), language ? language : LWTextLanguage::noneLanguage(), true));
  } else if (main->characterAtIndex(main->length() - 1) != LWString::kEOT) {
    appendEOT(*main);
  }
  // The wrapper is made after the end-of-text check, so the character added there precedes the
  // model's registration as a client and is not reported as a change.
  textWrapper_ = pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(main), nullptr, true, false);
  textWrapper_->registerClient(this);
  textDemage_ = pf::make<LWTextDemage>();
  // The whole text starts out demaged, so the first getDemageAndClear covers it from 0 to its full
  // length.
  textDemage_->changeInRange(pf::Range{0, textWrapper_->length()});
}

pf::Ref<LWEditableTextModel> LWEditableTextModel::modelWithStyleSet(const pf::AttributedString* text,
                                                                    pf::Ref<LWNoteStreamContainer> container,
                                                                    pf::Ref<LWAutotitleSetup> autotitleSetup,
                                                                    pf::Ref<LWStyleSet> styleSet,
                                                                    pf::Ref<LWBibliographySetup> bibliographySetup,
                                                                    int32_t encodedVersion) {
  // Without a style set both the environment and the bibliography setup stay null here, and the
  // constructor builds them from the default set.
  if (!bibliographySetup && styleSet) bibliographySetup = LWBibliographySetup::setupWithStyleSet(*styleSet);
  pf::Ref<LWDocumentStyleEnvironment> environment =
      styleSet ? LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(styleSet) : nullptr;
  return pf::make<LWEditableTextModel>(text, std::move(container), std::move(autotitleSetup), std::move(environment),
                                       std::move(bibliographySetup), encodedVersion);
}

// The new model receives the other model's setups and note stream container by reference, and the
// constructor makes the new model the owner of the container it holds. The old page models go into
// an array of their own, so clearing them in one model leaves the other's array alone.
pf::Ref<LWEditableTextModel> LWEditableTextModel::modelWithTextModel(const LWTextModel& model) {
  pf::Ref<LWEditableTextModel> m = modelWithStyleSet(
      model.text(), pf::Ref<LWNoteStreamContainer>(model.noteStreamContainer()),
      pf::Ref<LWAutotitleSetup>(model.autotitleSetup()), pf::Ref<LWStyleSet>(model.styleSet()),
      pf::Ref<LWBibliographySetup>(model.bibliographySetup()), model.encodedVersion());
  pf::Ref<pf::Array> pages = model.oldPageModels() ? pf::Ref<pf::Array>(model.oldPageModels()->mutableCopy()) : nullptr;
  m->setOldPageModels(pages, model.needToConvertFrom19());
  return m;
}

LWEditableTextModel::~LWEditableTextModel() {
  if (textWrapper_) textWrapper_->unregisterClient(this);
  // Ownership is given up only if it is still held: another model built on the same container may
  // have become its owner meanwhile. Without this the container could keep a pointer to a
  // destroyed model.
  if (LWNoteStreamContainer* c = noteStreamContainer(); c && c->owner() == this) c->setOwnerUndoManager(nullptr, nullptr);
}

// The same undo manager goes to the model, the text wrapper and the note streams, so that their
// changes can be undone in one sequence.
void LWEditableTextModel::setController(LWTextModelController* controller, LWUndoManager* undoManager) {
  controller_ = controller;
  undoManager_ = undoManager;
  textWrapper_->setUndoManager(undoManager);
  noteStreamContainer()->setOwnerUndoManager(this, undoManager);
}

LWStyleSet* LWEditableTextModel::styleSet() const {
  return styleEnvironment_ ? styleEnvironment_->styleSet() : nullptr;
}

void LWEditableTextModel::setFloatingElementOverride(pf::Ref<LWFloatingElement> element, uint32_t indexInPageRange,
                                                     uint32_t pageRangeStart) {
  floatingElementOverride_ = std::move(element);
  floatingElementOriginalIndexInPageRange_ = indexInPageRange;
  floatingElementOriginalPageRangeStart_ = pageRangeStart;
  if (controller_) controller_->floatingElementOverrideChanged();
}

LWFloatingElement* LWEditableTextModel::getOverridingFloatingElement(uint32_t* index, uint32_t* start) const {
  // Without an overriding element both numbers are answered as 0, whatever was stored last. An
  // element set with index 2 and start 40 gives 2 and 40; after setting a null element the answers
  // are 0 and 0. Either pointer may be null.
  if (index) *index = floatingElementOverride_ ? floatingElementOriginalIndexInPageRange_ : 0;
  if (start) *start = floatingElementOverride_ ? floatingElementOriginalPageRangeStart_ : 0;
  return floatingElementOverride_.get();
}

void LWEditableTextModel::endModification() {
  if (modificationNestingLevel_ < 1) pf::log("Ilegal modification nesting");
  --modificationNestingLevel_;
  // Only the end that brings the level back to 0 asks for a reflow. When flowAllText runs inside
  // another modification, its end takes the level from 2 to 1 and stays silent; the outer end then
  // sends a single request.
  if (modificationNestingLevel_ == 0 && controller_) controller_->textNeedsReflow();
}

LWDemageRecord LWEditableTextModel::getDemageAndClear() {
  // The record is copied before the clearing, so the caller owns it and a later call reports only
  // what has changed since.
  LWDemageRecord record = textDemage_->getDemage();
  textDemage_->clear();
  return record;
}

void LWEditableTextModel::flowAllText() {
  const Modification modification(*this);
  textDemage_->changeInRange(pf::Range{0, textWrapper_->length()});
}

void LWEditableTextModel::reflowAllText() {
  const Modification modification(*this);
  // The range is empty, so no character is reported as changed; it is the end of the modification
  // that asks the controller to reflow.
  textDemage_->changeInRange(pf::Range{0, 0});
}

void LWEditableTextModel::adaptToNewPageSize() {
  const Modification modification(*this);
  // The notes drop their caches before the text is demaged, so the layout that follows cannot
  // reuse values kept from the old page size.
  clearNotesCache();
  textDemage_->changeInRange(pf::Range{0, text()->length()});
}

void LWEditableTextModel::clearNotesCache() {
  auto notes = LWNewNoteEnumerator::noteEmumeratorWithString(pf::Ref<pf::AttributedString>(text()));
  while (LWNote* note = notes->nextNote()) note->flushCaches();
}

void LWEditableTextModel::lwStringClientStringChanged(LWString*, const LWDemageRecord& demage) {
  // A text edit made outside any other modification thereby asks for a reflow by itself, while one
  // inside a larger change waits for the end of that change.
  const Modification modification(*this);
  textDemage_->addDemage(demage);
}

// Registers the step that takes a change back, and does nothing without an undo manager. The
// closure holds a reference to the model, so the model lives at least as long as the registered
// step.
void LWEditableTextModel::registerInverse(std::function<void(LWEditableTextModel&)> inverse) {
  if (!undoManager_) return;
  pf::UndoManager* um = undoManager_->undoManager();
  // During undo or redo the step goes straight to the manager at work, where it becomes the
  // opposite step. Otherwise willChange supplies the manager for a new change. Example: setting B
  // over A registers "set A"; undoing that calls the setter with A, which registers "set B" for
  // redo.
  if (!um->isUndoing() && !um->isRedoing()) um = undoManager_->willChange();
  pf::Ref<LWEditableTextModel> self(this);
  um->registerUndo(this, [self, inverse = std::move(inverse)] { inverse(*self); });
}

void LWEditableTextModel::setAutotitleSetupWithUndo(pf::Ref<LWAutotitleSetup> setup) {
  // The old setup is held before the new one is stored; the reference in the closure keeps it
  // alive for undo.
  pf::Ref<LWAutotitleSetup> old(autotitleSetup());
  registerInverse([old](LWEditableTextModel& m) { m.setAutotitleSetupWithUndo(old); });
  setAutotitleSetupValue(std::move(setup));
  const Modification modification(*this);
  // A new setup can change the numbering at any autotitle, so the whole text is demaged.
  textDemage_->changeInRange(pf::Range{0, text()->length()});
  if (controller_) controller_->numberingSchemeChanged();
}

// Only the value is exchanged: no demage is recorded and the controller is not told. A caller that
// needs a new layout brings its own modification, as setStyleSet does.
void LWEditableTextModel::setBibliographySetup(pf::Ref<LWBibliographySetup> setup) {
  pf::Ref<LWBibliographySetup> old(LWTextModel::bibliographySetup());
  registerInverse([old](LWEditableTextModel& m) { m.setBibliographySetup(old); });
  setBibliographySetupValue(std::move(setup));
}

void LWEditableTextModel::setStyleEnvironmentWithUndo(pf::Ref<LWDocumentStyleEnvironment> environment) {
  pf::Ref<LWDocumentStyleEnvironment> old = styleEnvironment_;
  registerInverse([old](LWEditableTextModel& m) { m.setStyleEnvironmentWithUndo(old); });
  styleEnvironment_ = std::move(environment);
  // The wrapper's private style list is rebuilt after the new environment is in place and before
  // the controller hears of the change, so the controller does not meet the old list.
  textWrapper_->rebuildPrivateStyleList();
  if (controller_) controller_->styleSetChanged();
}

void LWEditableTextModel::setStyleSetWithUndo(pf::Ref<LWStyleSet> styleSet) {
  pf::Ref<LWStyleSet> old(this->styleSet());
  registerInverse([old](LWEditableTextModel& m) { m.setStyleSetWithUndo(old); });
  // The environment object stays and only its set is exchanged, unlike
  // setStyleEnvironmentWithUndo, which replaces the environment itself.
  styleEnvironment_->setStyleSet(std::move(styleSet));
  textWrapper_->rebuildPrivateStyleList();
  if (controller_) controller_->styleSetChanged();
}

// Overwrites the contents of an existing style and keeps the object, so whatever refers to the
// style shows the new contents without being edited. Null arguments, the same object, styles of
// different kinds and equal contents answer false before anything is registered, which avoids undo
// steps without effect.
bool LWEditableTextModel::setStyleContentsWithUndo(LWStyle* style, const LWStyle* contents) {
  if (!style || !contents || style == contents || style->styleKind() != contents->styleKind()) return false;
  if (style->isEqualToStyle(contents, false, false)) return false;
  // The copy must be taken before applyStyle, which overwrites the object itself. The inverse
  // applies this copy to the same held style.
  const pf::Ref<LWStyle> old = style->copyStyle(false);
  const pf::Ref<LWStyle> held(style);
  registerInverse([held, old](LWEditableTextModel& m) { m.setStyleContentsWithUndo(held.get(), old.get()); });
  style->startModification();
  style->applyStyle(contents);
  style->endModification();
  // A note style is referred to by streams, so each stream that uses this very object is told that
  // it changed.
  if (style->styleKind() == LWStyleKind::note && noteStreamContainer())
    for (const pf::Ref<LWNoteStream>& stream : noteStreamContainer()->streams())
      if (static_cast<LWStyle*>(stream->noteStyle()) == style) stream->noteStyleChanged();
  // This outer modification joins those opened by adaptToNewPageSize and flowAllText, so the
  // controller gets one reflow request, after styleSetChanged.
  const Modification modification(*this);
  textWrapper_->rebuildPrivateStyleList();
  // Margins, orientation and header heights move every page: geometry and text are laid out anew.
  adaptToNewPageSize();
  flowAllText();
  if (controller_) controller_->styleSetChanged();
  return true;
}

void LWEditableTextModel::setNoteStreamContainerWithUndo(pf::Ref<LWNoteStreamContainer> container) {
  pf::Ref<LWNoteStreamContainer> old(noteStreamContainer());
  registerInverse([old](LWEditableTextModel& m) { m.setNoteStreamContainerWithUndo(old); });
  setNoteStreamContainerValue(std::move(container));
  // The incoming container may have been made without an undo manager, as
  // defaultStreamContainer(nullptr, ...) does, so it receives the model's own along with the
  // owner.
  if (noteStreamContainer()) noteStreamContainer()->setOwnerUndoManager(this, undoManager_);
  if (controller_) controller_->noteStreamContainerChanged();
}

// Streams are compared by identity, so an equal copy of a stream does not match. The walk stops at
// the first hit, and an empty list answers false.
bool LWEditableTextModel::hasNotesOfStreams(const std::vector<pf::Ref<LWNoteStream>>& streams) const {
  auto notes = LWNewNoteEnumerator::noteEmumeratorWithString(pf::Ref<pf::AttributedString>(text()));
  while (LWNote* note = notes->nextNote())
    for (const pf::Ref<LWNoteStream>& s : streams)
      if (note->stream() == s.get()) return true;
  return false;
}

void LWEditableTextModel::setStyleContainedWithUndo(LWStyle* style, bool contained) {
  LWStyleSet* set = styleSet();
  // A style that is already in the wanted state returns here, before an inverse is registered.
  if (!set || !style || set->containsStyle(style) == contained) return;
  const pf::Ref<LWStyle> held(style);
  // The held reference keeps a removed style alive for as long as its undo step exists. The
  // inverse is the same call with the flag turned round.
  registerInverse([held, contained](LWEditableTextModel& m) { m.setStyleContainedWithUndo(held.get(), !contained); });
  {
    // The block closes the set's own modification before the wrapper rebuilds its style list and
    // the controller is told.
    const LWStyleSet::Modification change(*set);
    if (contained) {
      set->addStyle(style);
    } else if (pf::MutableArray* styles = set->styles(style->styleKind())) {
      // The index is looked up by identity, so another style with equal contents stays in the set.
      set->deleteStyleAtIndex(style->styleKind(), int32_t(styles->indexOfObjectIdenticalTo(style)));
    }
  }
  const Modification modification(*this);
  textWrapper_->rebuildPrivateStyleList();
  if (controller_) controller_->styleSetChanged();
}

void LWEditableTextModel::applyStreamChangesFromSession(LWStreamChangeSession& session) {
  // Every step below opens modifications of its own or reports back through the container; this
  // one holds the reflow back until all of them are done.
  const Modification modification(*this);
  // The presets first: the streams then refer to the stored styles again.
  session.restoreStoredPresets();
  // The working copy's contents are written into the stored preset, so streams that refer to the
  // stored object keep their reference.
  for (const auto& [stored, working] : session.editedPresets()) setStyleContentsWithUndo(stored.get(), working.get());
  for (const pf::Ref<LWNoteStyle>& style : session.addedPresets()) setStyleContainedWithUndo(style.get(), true);
  for (const pf::Ref<LWNoteStyle>& style : session.deletedPresets()) setStyleContainedWithUndo(style.get(), false);
  std::vector<pf::Ref<LWNoteStream>> originals;
  for (const pf::Ref<LWNoteStreamProxy>& proxy : session.streamList()) {
    LWNoteStream* edited = proxy->stream();
    LWNoteStream* original = proxy->originalStream();
    // The edited values are copied into the original stream object, because notes refer to their
    // stream by identity (see hasNotesOfStreams) and would lose it if the edited copy took its
    // place.
    original->setNoteStreamNameShortcutAttributesStartingIndex(edited->name(), edited->shortcut(),
                                                               edited->attributes(), edited->startingIndex());
    originals.push_back(pf::Ref<LWNoteStream>(original));
  }
  LWNoteStreamContainer* container = noteStreamContainer();
  // The container gets the originals in the session's order. A stream that is no longer in the
  // session's list thereby drops out.
  container->setStreamsWithUndo(std::move(originals));
  container->setHeightLimitWithUndo(pf::Ref<LWFloat>(session.heightLimit()));
  container->setMarkNotesOnScreenWithUndo(session.markNotesOnScreen());
  container->setMarkNotesOnPrintWithUndo(session.markNotesOnPrint());
}

void LWEditableTextModel::convertTo29PageModel(const LWTavrenDocumentSetup& setup, int32_t printOrientation) {
  pf::Ref<LWPageMarginsAndOrientation> margins = setup.producePost29MarginsAndOrientation();
  // Only the value 1 turns the page to landscape; with any other value the margins stay as the
  // setup produced them.
  if (printOrientation == 1) margins = margins->marginsAndOrierntationBySettingLandscapeOrientation(true);
  // The attribute covers the full length, end-of-text character included. It is written straight
  // to the text, and no inverse is registered here.
  text()->addAttribute(kMarginsAndOrientationOverride, margins, pf::Range{0, text()->length()});
}

void LWEditableTextModel::convertFromPre19Format(LWPre19PageLayout& layout, LWOperationProgressNotifier* notifier) {
  // Both the flag and the old page models are needed. They are cleared at the end, so a second
  // call returns here.
  if (!needToConvertFrom19() || !oldPageModels()) return;
  // The page starts are worked out while the text is still unconverted, since the conversion
  // matches the old page models to these offsets.
  const std::vector<uint32_t> offsets = layout.pageStartOffsets(*this, notifier);
  convertFromPre19FormatWithPageModels(*text(), *oldPageModels(), offsets);
  setOldPageModels(nullptr, false);
}

void LWEditableTextModel::noteStreamContainerChanged(LWNoteStreamContainer*) {
  if (controller_) controller_->noteStreamContainerChanged();
}

// A changed stream can affect any of its notes, wherever they stand, so the whole text is demaged.
// A single changed note is passed to the wrapper alone.
void LWEditableTextModel::noteStreamContainerStreamChanged(LWNoteStreamContainer*, LWNoteStream*) { flowAllText(); }

void LWEditableTextModel::noteStreamContainerNoteChanged(LWNoteStreamContainer*, LWNote* note) {
  textWrapper_->noteChanged(note);
}

// ---------------------------------------------------------------------------------------------------------------
// Document-level changes

int32_t LWEditableTextModel::environmentMatchingMethod(int32_t matchingMethod, bool sameSet) {
  // Methods 0 to 2 map to 2 * method + 2 for the same set and one more for another set: method 1
  // gives 4 or 5. Anything else gives 2; method 3 does not get this far, as setStyleSet handles it
  // first.
  switch (matchingMethod) {
    case 0: return sameSet ? 2 : 3;
    case 1: return sameSet ? 4 : 5;
    case 2: return sameSet ? 6 : 7;
    default: return 2;
  }
}

void LWEditableTextModel::setStyleSet(pf::Ref<LWStyleSet> set, int32_t matchingMethod) {
  if (!set) return;
  const bool same = set.get() == styleSet();
  // Method 3 does not carry the text over: it starts an empty document in the new set, with new
  // autotitle and note stream setups. With the set already in use it does nothing.
  if (matchingMethod == 3) {
    if (same) return;
    const Modification modification(*this);
    // The set goes in first, because the delegate is later asked for an autotitle setup with this
    // environment and should find the new set in it.
    setStyleSetWithUndo(set);
    LWTextLanguage* language = nullptr;
    // The language comes from the set's default character style in variation 0. If that is null or
    // the none language, the delegate's default replaces it; if there is none either, a null
    // language simply leaves the key out of the attributes.
    if (LWCharacterStyle* style = set->getDefaultCharacterStyle(true)) language = style->textLanguageInVariation(0);
    if ((!language || language == LWTextLanguage::noneLanguage()))
      if (LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet())
        if (LWTextLanguage* fallback = delegate->defaultLanguage()) language = fallback;
    pf::Ref<pf::Dictionary> attributes = tavrenStringAttributesWithStyleSet(
        *set, LWTavrenDocumentSetup::defaultDocumentSetup()->bindingDirection(), language, true);
    // The old text gives way to the single character U+0003, which carries the default attributes
    // for everything typed later.
    textWrapper_->setStringWithUndo(pf::AttributedString(pf::String(u"\u0003"), attributes));
    pf::Ref<LWAutotitleSetup> setup;
    if (LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet())
      setup = delegate->getDefaultAutotitleSetup(styleEnvironment_.get());
    if (!setup) setup = LWAutotitleSetup::setupWithStyleSet(set.get());
    setAutotitleSetupWithUndo(setup);
    setNoteStreamContainerWithUndo(defaultStreamContainer(nullptr, set.get()));
    return;
  }
  // Every style the text uses is read again through an environment over the new set.
  auto environment = pf::make<LWDocumentStyleEnvironment>(set);
  pf::Ref<LWTextModel> decoded;
  // Reading back takes place with the new environment as context, which is how the decoded styles
  // come to belong to the new set. Every way out has to uninstall it, hence the catch that
  // rethrows; a context left behind would affect later reads.
  environment->installAsContext(environmentMatchingMethod(matchingMethod, same));
  try {
    // The model is archived as the only element of an array, and after reading back the last
    // element is taken. If that is not a text model, decoded stays null.
    auto holder = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::Ref<pf::Object>(this)});
    pf::Ref<pf::FileWrapper> wrapper =
        LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(holder.get());
    pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(
        wrapper, LWXMLNSArrayBuilder::builderWithElementBuilder(LWTextModel::xmlBuilder()), nullptr);
    auto* array = pf::cast<pf::Array>(root.get());
    if (array && array->count()) decoded = pf::Ref<LWTextModel>(pf::cast<LWTextModel>(array->objectAtIndex(array->count() - 1)));
  } catch (...) {
    environment->uninstallAsContext();
    throw;
  }
  environment->uninstallAsContext();
  // Up to this point the model is untouched, so a failed read leaves the document as it was, with
  // no undo step.
  if (!decoded || !decoded->text()) {
    pf::log("setStyleSet: the text could not be read again");
    return;
  }
  const Modification modification(*this);
  // The environment goes in before the string, whose attributes refer to styles of that
  // environment. The steps register separate inverses but share one modification.
  setStyleEnvironmentWithUndo(environment);
  textWrapper_->setStringWithUndo(*decoded->text());
  setAutotitleSetupWithUndo(pf::Ref<LWAutotitleSetup>(decoded->autotitleSetup()));
  setNoteStreamContainerWithUndo(pf::Ref<LWNoteStreamContainer>(decoded->noteStreamContainer()));
  setBibliographySetup(pf::Ref<LWBibliographySetup>(decoded->LWTextModel::bibliographySetup()));
}

void LWEditableTextModel::checkSpellingInEntireDocument(int64_t spellDocumentTag) {
  const Modification modification(*this);
  pf::MutableAttributedString* text = textWrapper_->skankyGetMutableAttributedString();
  const uint32_t length = text->length();
  // The last character, the end-of-text one, is not checked: a length of 12 gives the range from 0
  // with length 11. The test for 0 keeps the unsigned subtraction from wrapping round.
  LWSpellingMarks::checkSpellingInRange(*text, pf::Range{0, length ? length - 1 : 0}, spellDocumentTag, true, true,
                                        true);
  // The marks are written directly into the string behind the wrapper, so the wrapper has to be
  // told which range to report.
  textWrapper_->demageRange(pf::Range{0, length});
}

void LWEditableTextModel::removeSpellingMarks() {
  const Modification modification(*this);
  LWSpellingMarks::removeSpellingAttributes(*textWrapper_->skankyGetMutableAttributedString(), true, true, true);
  // Taking marks away is reported as rendering demage only, unlike the check above, which demages
  // the range itself.
  textWrapper_->demageRenderingAtRange(pf::Range{0, textWrapper_->length()});
}

void LWEditableTextModel::setAutotitleSetup(pf::Ref<LWAutotitleSetup> setup, const LWAutotitleSetupChange* change,
                                            LWModularElementLengthChangeNotificationClient* client,
                                            const std::function<pf::Ref<pf::Object>(const LWAutotitle&)>& targetInfo,
                                            const std::function<uint32_t(const LWReference&, const pf::Object&)>& referenceLength) {
  const Modification modification(*this);
  // Without a change description the text stays as it is and only the setup is exchanged at the
  // end.
  if (change) {
    auto targets = pf::make<pf::MutableDictionary>();
    // The change is tried on a copy, and the text is replaced only if applyAutotitleChanges
    // reports that it did something. The replacement is then one undoable step.
    auto copy = pf::make<pf::MutableAttributedString>(*text());
    pf::Ref<LWDocumentTextRange> referencePoint = client ? client->getLengthChangeReferencePointRange() : nullptr;
    if (LWAutotitleStringAdditions::applyAutotitleChanges(*copy, change, false, true, false, referencePoint.get(),
                                                           targets.get(), targetInfo))
      textWrapper_->setStringWithUndo(*copy);
    // The reference point was fetched before the edit and passed along with it; it goes back to
    // the client afterwards, whether or not the text was replaced.
    if (client && referencePoint) client->setLengthChangeReferencePointRange(*referencePoint);
    // The targets were collected while the change was applied. References to them are updated only
    // now, because their lengths must be set in the new text held by the wrapper. An empty
    // referenceLength function skips this.
    if (targets->count() && referenceLength)
      LWXRefUpdates::updateXRefLengthsForTargets(*textWrapper_, *targets, referenceLength, client);
  }
  // The setup is stored last, so undo, which runs backwards, restores the old setup first and the
  // old text after it.
  setAutotitleSetupWithUndo(std::move(setup));
}

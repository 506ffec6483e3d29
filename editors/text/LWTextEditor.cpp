/*
 * Ties one editable string to its selection, marked text, typing attributes and attribute editors,
 * while the owner supplies services such as undo, containers and styles. The string model is asked
 * for on each use and not kept. Scrolling, palettes, status and spelling marks go through trigger
 * methods: each sets a flag, runs at once at nesting level 0, and otherwise waits for the
 * enableEditorTriggers call that closes the outermost bracket. willChangeSelection and
 * didChangeSelection belong around a selection move, as willContinueTyping and didType do around
 * typing.
 */
#include "editors/text/LWTextEditor.h"

#include <algorithm>

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWManagersAndPalettesBlock.h"
#include "editing/LWString.h"
#include "editors/tables/LWTableUIClient.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/text/LWTextLocation.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace {

pf::UserDefaults& defaults() {
  pf::UserDefaults* d = pf::UserDefaults::standardUserDefaults();
  // The one default the editor registers, on first use.
  static pf::UserDefaults* registeredIn = nullptr;
  // Comparing the pointer registers the fallback again if the standard defaults object is ever a
  // different one. The registered 0 applies only while no mode has been set.
  if (registeredIn != d) {
    registeredIn = d;
    d->registerDefaults(pf::Dictionary{{pf::String(LWSpellAsYouTypeModeKey), pf::Number::withInt(0)}});
  }
  return *d;
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------------------------

LWTextEditor::LWTextEditor(LWTextEditorOwner* owner)
    : owner_(owner),
      nullStyle_(pf::make<pf::MutableDictionary>()),
      selection_(pf::make<LWSelection>(this)),
      markedText_(pf::make<LWMarkedText>(this)),
      session_(LWManagersAndPalettesBlock::currentSession()) {
  setNullStyleFromIndex(0);
  // The callback captures this, so the token has to be removed in the destructor before the editor
  // is gone.
  defaultsObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::UserDefaultsDidChangeNotification, nullptr, [this](const pf::Notification&) { userDefaultsChanged(); });
}

LWTextEditor::~LWTextEditor() {
  // The attribute editors leave their managers first, while the map of editors and this object are
  // still whole.
  resignClients();
  selection_->killBlinker();
  pf::NotificationCenter::defaultCenter().removeObserverToken(defaultsObserver_);
  // The selection is reference counted and may outlive the editor, so its way back to the owner is
  // cut here.
  selection_->setOwner(nullptr);
}

// ---- User defaults -----------------------------------------------------------------------------------------------

bool LWTextEditor::typographerQuotesEnabled() { return defaults().boolForKey(LWTypographerQuotesEnabledKey); }

void LWTextEditor::setTypographerQuotesEnabled(bool enabled) {
  defaults().setBool(enabled, LWTypographerQuotesEnabledKey);
}

pf::Ref<LWTypographerQuotesOptions> LWTextEditor::defaultTypographeQuotesOptions() {
  // Missing data, data that is not a dictionary, and a dictionary the options class does not
  // accept all fall through to default-built options, so the caller gets an object in each case.
  if (pf::Ref<pf::Data> data = defaults().dataForKey(LWDefaultTypographerQuotesOptionsKey)) {
    pf::Ref<pf::Object> plist = pf::PropertyList::read(*data);
    if (auto* keyed = dynamic_cast<const pf::Dictionary*>(plist.get()))
      if (auto options = LWTypographerQuotesOptions::optionsWithKeyedRepresentation(keyed)) return options;
  }
  return pf::make<LWTypographerQuotesOptions>();
}

void LWTextEditor::setDefaultTypographeQuotesOptions(const LWTypographerQuotesOptions& options) {
  // The binary property list written here is what defaultTypographeQuotesOptions reads back.
  pf::Ref<pf::Data> data = pf::PropertyList::write(options.keyedRepresentation().get(), pf::PropertyList::Format::Binary);
  defaults().setObject(data, LWDefaultTypographerQuotesOptionsKey);
}

int32_t LWTextEditor::defaultSpellAsYouTypeMode() {
  return static_cast<int32_t>(defaults().integerForKey(LWSpellAsYouTypeModeKey));
}

void LWTextEditor::setDefaultSpellAsYouTypeMode(int32_t mode) { defaults().setInteger(mode, LWSpellAsYouTypeModeKey); }

// Nothing is read here. Clearing the two flags makes the next getter call fetch its value again,
// which keeps frequent change notifications cheap.
void LWTextEditor::userDefaultsChanged() {
  typographerQuotesValid_ = false;
  spellAsYouTypeModeValid_ = false;
}

LWTypographerQuotesOptions* LWTextEditor::typographerQuotesOptions() {
  if (!typographerQuotesValid_) {
    // Null stands for typographer quotes being switched off, so the valid flag, not the pointer,
    // tells whether the cache is filled.
    typographerQuotesOptions_ = typographerQuotesEnabled() ? defaultTypographeQuotesOptions() : nullptr;
    typographerQuotesValid_ = true;
  }
  return typographerQuotesOptions_.get();
}

int32_t LWTextEditor::spellAsYouTypeMode() {
  if (!spellAsYouTypeModeValid_) {
    // Text that does not allow spelling marks gets mode 0 whatever the user's default says, and
    // that 0 is cached like any other mode.
    spellAsYouTypeMode_ = allowSpellingMarks_ ? defaultSpellAsYouTypeMode() : 0;
    spellAsYouTypeModeValid_ = true;
  }
  return spellAsYouTypeMode_;
}

// ---- Binding -----------------------------------------------------------------------------------------------------

void LWTextEditor::setStringModelProvider(LWStringModelProvider* provider, bool styledText, bool allowNormalInlines,
                                          bool allowCustomInlines, bool allowParagraphs,
                                          bool pageAndSectionAttributes, bool allowEditingAutotitleTitles) {
  stringModelProvider_ = provider;
  stringModelIsAttributed_ = styledText;
  // Inlines need attributes to live in, so plain text refuses them even when the caller allows
  // them.
  allowNormalInlines_ = styledText && allowNormalInlines;
  allowCustomInlines_ = styledText && allowCustomInlines;
  allowParagraphs_ = allowParagraphs;
  pageAndSectionAttributes_ = pageAndSectionAttributes;
  allowEditingAutotitleTitles_ = allowEditingAutotitleTitles;
  allowSpellingMarks_ = styledText;
  // The cached spelling mode depends on allowSpellingMarks_, which has just been set, so it must
  // be dropped even though no user default changed.
  userDefaultsChanged();
  clearTypingSequance();
  // Typing attributes come from the start of the new text. If that text is empty, the earlier ones
  // stay in place.
  setNullStyleFromIndex(0);
}

LWStringModel* LWTextEditor::stringModel() const {
  return stringModelProvider_ ? stringModelProvider_->provideStringModelForObject(const_cast<LWTextEditor*>(this))
                              : nullptr;
}

void LWTextEditor::adaptToNewString() {
  // The selection is reset before the typing attributes are picked, because pickNullStyleFromCaret
  // reads the caret's offset and edge.
  selection_->reset();
  markedText_->reset();
  pickNullStyleFromCaret();
  for (auto& [key, editor] : attributeEditors_) editor->stringModelChanged(key);
  clearTypingSequance();
}

void LWTextEditor::keepSelectionInText() {
  const uint32_t length = textLength();
  // The highest offset kept is the one before the last character's end: in a text of length 10 it
  // is 9, and in an empty text 0.
  const uint32_t last = length > 0 ? length - 1 : 0;
  // A marked range that reaches too far is dropped, not shortened. With length 10, a range at 7 of
  // length 3 ends at 10, which is past 9, and goes.
  if (markedText_->hasRange() && markedText_->range().max() > last) markedText_->setRange(pf::NotFoundRange, false);
  if (selection_->higherOffset() > last) selection_->adpatToNewStringLength();
}

// For a text whose length changed under the editor: the selection is brought inside first, so that
// the typing attributes are then read at a caret that exists.
void LWTextEditor::adpatToNewStringLength() {
  keepSelectionInText();
  pickNullStyleFromCaret();
  clearTypingSequance();
}

void LWTextEditor::setSelection(const LWSelection& other) {
  selection_->setFromSelection(other);
  // A selection from outside (a saved one, a snapshot of an older text) may lie past the end of this text.
  selection_->adpatToNewStringLength();
  pickNullStyleFromCaret();
  clearTypingSequance();
}

// An editor without an owner counts as editable; only an owner can forbid editing.
bool LWTextEditor::editingEnabled() { return !owner_ || owner_->editingEnabledForTextEditor(this); }

// ---- Attribute editors -------------------------------------------------------------------------------------------

void LWTextEditor::setAttributeEditor(pf::Ref<LWAttributesEditor> editor, const pf::String& key) {
  auto it = std::find_if(attributeEditors_.begin(), attributeEditors_.end(),
                         [&](const auto& entry) { return entry.first == key; });
  // A null editor removes the key. Replacing keeps the entry's place in the list, which is also
  // the order in which the editors are notified and registered.
  if (!editor) {
    if (it != attributeEditors_.end()) attributeEditors_.erase(it);
  } else if (it != attributeEditors_.end()) {
    it->second = std::move(editor);
  } else {
    attributeEditors_.emplace_back(key, std::move(editor));
  }
}

LWAttributesEditor* LWTextEditor::attributesEditorForKey(const pf::String& key) const {
  for (const auto& [k, editor] : attributeEditors_)
    if (k == key) return editor.get();
  return nullptr;
}

void LWTextEditor::resignClients() {
  for (auto& [key, editor] : attributeEditors_) editor->resignWithManagers(key);
}

// ---- Triggers ----------------------------------------------------------------------------------------------------

void LWTextEditor::disableEditorTriggers() {
  // Each call must be matched by one enableEditorTriggers, since the selection, the marked text
  // and the nesting level are all held back until then. Triggers requested meanwhile only leave
  // their flags set.
  selection_->disableRendering();
  markedText_->disableRendering();
  ++triggerNestingLevel_;
}

void LWTextEditor::enableEditorTriggers() {
  const bool balanced = triggerNestingLevel_ > 0;
  if (!balanced) {
    // A close without its open: logged, and the counter stays at 0 so that triggers keep running.
    pf::log("Illigal disabling level");
  } else {
    --triggerNestingLevel_;
  }
  // After two disables, the first enable leaves level 1 and runs nothing; the second reaches 0 and
  // runs what is pending. The level has to be lowered before this point, because each trigger
  // method checks it again.
  if (triggerNestingLevel_ == 0) {
    if (scrollToShowSelection_) triggerScrollToSelection(mustScroll_, makeProminent_);
    if (scrollToShowCharacterEdge_) triggerScrollToShowCharacterEdge(lastCharacterEdgeToScrollTo_);
    if (palettesRegistration_) triggerPaletteRegistration();
    if (statusAdjust_) triggerStatusAdjust();
    if (spellingMarksUpdate_) triggerSpellingMarksUpdate();
  }
  // Rendering is enabled only for a matched close, so the selection and marked text do not get an
  // enable without their disable.
  if (balanced) {
    selection_->enableRendering();
    markedText_->enableRendering();
  }
}

void LWTextEditor::triggerScrollToSelection(bool mustScroll, bool makeProminent) {
  // The arguments are stored before the level check, so of several requests inside one bracket the
  // last one decides how the scroll is done.
  scrollToShowSelection_ = true;
  mustScroll_ = mustScroll;
  makeProminent_ = makeProminent;
  if (triggerNestingLevel_ != 0) return;
  scrollToShow(mustScroll, makeProminent);
  scrollToShowSelection_ = false;
}

void LWTextEditor::scrollToShow(bool mustScroll, bool makeProminent) {
  const pf::Range sel = selection_->asNSRange();
  // A caret on the trailing edge belongs to the character before it. At offset 20 with a trailing
  // edge, character 19 is looked up, which keeps the scroll on the line where the caret is shown.
  const uint32_t offset =
      sel.length == 0 && sel.location > 0 && !selection_->leadingEdge() ? sel.location - 1 : sel.location;
  LWAttributesEditor* paragraphEditor = attributesEditorForKey(LWParagraphAttributesEditorKey);
  const bool rtl = paragraphEditor && paragraphEditor->currentParagraphIsRightToLeft();
  LWStrikeContainerProvider* provider = containerProvider();
  if (!provider) return;
  const LWStrikeBox* container = provider->strikeContainerProviderGetContainerForOffset(offset);
  if (!container) return;
  const std::vector<pf::Rect> rects = container->getSelectionRectsForRange(pf::Range{offset, sel.length}, true, true);
  if (rects.empty()) return;
  pf::Point translation{};
  LWTextEditorView* view = provider->viewForContainer(*container, translation);
  if (!view) return;
  const pf::Rect V = view->visibleRect();
  // The last rect of the selection is the one brought into view, moved from container to view
  // coordinates so that it can be compared with V.
  const pf::Rect R = rects.back().offsetBy(translation.x, translation.y);
  const pf::Rect B{translation, container->getBounds()};
  const float cx = R.origin.x + 0.5f * R.size.width, cy = R.origin.y + 0.5f * R.size.height;
  const float Vx = V.origin.x, Vy = V.origin.y, Vw = V.size.width, Vh = V.size.height;
  // A horizontal scroll is also wanted when the centre comes within 8% of the right edge: 40 units
  // in a view 500 wide. The left side has no such margin.
  const bool horizontal = mustScroll || cx < Vx || cx >= Vx + Vw || (Vx + Vw) - cx < 0.08f * Vw;
  bool vertical = mustScroll, upwards = false;
  if (!vertical) {
    // With y growing upwards, this is the case of a rect below the view or nearly so. In a view
    // 600 high, a rect whose bottom is less than 12 above the view's bottom counts.
    if (R.origin.y + R.size.height < Vy || R.origin.y - Vy < 0.02f * Vh) {
      vertical = true;
    } else if (R.origin.y >= Vy + Vh || (Vy + Vh) - (R.origin.y + R.size.height) < 0.02f * Vh) {
      vertical = upwards = true;
    }
  }
  if (!horizontal && !vertical) return;
  float x = Vx;
  if (horizontal) {
    const float Bx = B.origin.x, Bw = B.size.width;
    // A view wider than the container shows it centred: a container 400 wide at 0 in a view 600
    // wide gives x = -100.
    if (Vw > Bw) {
      x = Bx + 0.5f * Bw - 0.5f * Vw;
    } else if (!rtl) {
      // Starts at the container's left edge with a margin of 4, moves right only until the target
      // sits at three quarters of the view, then stops 4 past the right edge. For a container 1000
      // wide at 0 and a view of 400, a centre at 500 gives x = 200, and one at 950 gives 650, cut
      // to 604.
      x = Bx - 4;
      if (cx - x > 0.75f * Vw) x = cx - 0.75f * Vw;
      if (x + Vw - (Bx + Bw) > 4) x = Bx + Bw + 4 - Vw;
    } else {
      // Right-to-left text starts from the right edge instead and mirrors the steps. With the same
      // sizes, x begins at 604, and a centre at 500 moves it to 400, a quarter of the view from
      // its left side.
      x = Bx + Bw + 4 - Vw;
      if (x + Vw - cx > 0.75f * Vw) x = cx - 0.25f * Vw;
      if (Bx - x > 4) x = Bx - 4;
    }
  }
  float y = Vy;
  if (vertical) {
    // Here y is the bottom of the wanted view. With a height of 800 and a centre at 1000,
    // prominent gives 320 (120 below the top), upwards 300 (100 below the top) and otherwise 900
    // (100 above the bottom).
    if (makeProminent)
      y = cy - 0.85f * Vh;
    else if (upwards)
      y = cy - 0.875f * Vh;
    else
      y = cy - 0.125f * Vh;
  }
  // scrollPoint takes the top-left corner, and y grows upwards, so the height is added to the
  // bottom edge.
  view->scrollPoint(pf::Point{x, y + Vh});
}

void LWTextEditor::triggerScrollToShowCharacterEdge(LWCharacterEdge edge) {
  scrollToShowCharacterEdge_ = true;
  lastCharacterEdgeToScrollTo_ = edge;
  if (triggerNestingLevel_ != 0) return;
  // A trailing edge at offset 5 belongs to character 4, while a leading edge at 5 belongs to
  // character 5. Offset 0 has no character before it and is used as it is.
  const uint32_t offset = edge.fOffset != 0 && !edge.fLeadingEdge ? edge.fOffset - 1 : edge.fOffset;
  if (LWStrikeContainerProvider* provider = containerProvider()) {
    if (const LWStrikeBox* container = provider->strikeContainerProviderGetContainerForOffset(offset)) {
      const std::vector<pf::Rect> rects = container->getSelectionRectsForRange(pf::Range{offset, 0}, true, true);
      pf::Point translation{};
      LWTextEditorView* view = provider->viewForContainer(*container, translation);
      if (view && !rects.empty()) view->scrollRectToVisible(rects.front().offsetBy(translation.x, translation.y));
    }
  }
  // The request is finished even if no container or view was found; it is not tried again at the
  // next bracket.
  scrollToShowCharacterEdge_ = false;
}

void LWTextEditor::triggerPaletteRegistration() {
  palettesRegistration_ = true;
  if (triggerNestingLevel_ != 0) return;
  // Cleared before the editors are called, so a trigger bracket that one of them opens and closes
  // does not find the flag set and start the registration over.
  palettesRegistration_ = false;
  // This guard is a scoped object and has to stay alive to the end of the method, so that the
  // registrations below happen within it.
  const LWManagersAndPalettesBlock::Admitting ownSession(LWManagersAndPalettesBlock::isOpen(session_));
  for (auto& [key, editor] : attributeEditors_) editor->registerWithManagers(key);
  // Text outside a table cell: the table palette has nothing to serve.
  if (disableTablePalette_)
    if (LWTableUI* palette = LWTableUI::shared()) palette->registerFrontClient(nullptr);
}

void LWTextEditor::triggerStatusAdjust() {
  statusAdjust_ = true;
  if (triggerNestingLevel_ != 0) return;
  // Cleared first for the same reason as in triggerPaletteRegistration. The owner hears last,
  // after the attribute editors have adjusted their own status.
  statusAdjust_ = false;
  for (auto& [key, editor] : attributeEditors_) editor->statusAdjust(key);
  if (owner_) owner_->adjustStatusForTextEditor(this);
}

void LWTextEditor::triggerSpellingMarksUpdate() {
  spellingMarksUpdate_ = true;
  // Edits grouped in one bracket cost a single update, made around the selection as it stands when
  // the bracket closes.
  if (triggerNestingLevel_ != 0) return;
  updateSpellingMarksAroundSelection();
  spellingMarksUpdate_ = false;
}

// ---- Focus and working state -------------------------------------------------------------------------------------

void LWTextEditor::startWorking() {
  if (working_) return;
  working_ = true;
  clearTypingSequance();
  selection_->setIsWorking(true);
  markedText_->setIsWorking(true);
}

void LWTextEditor::stopWorking() {
  if (!working_) return;
  // Focus has to go while working_ is still true, because setIsFocused does nothing otherwise and
  // the spelling marks would not be updated on leaving.
  setIsFocused(false);
  working_ = false;
  resignClients();
  selection_->setIsWorking(false);
  markedText_->setIsWorking(false);
}

void LWTextEditor::setIsFocused(bool focused) {
  // Focus exists only for a working editor, so startWorking has to come first. Setting the same
  // state again has no effect.
  if (!working_ || focused == focused_) return;
  focused_ = focused;
  selection_->setIsFocused(focused);
  if (focused) {
    triggerPaletteRegistration();
    triggerStatusAdjust();
    clearTypingSequance();
    triggerSpellingMarksUpdate();
  } else {
    // Leaving updates the marks directly and not through a trigger, so an open bracket does not
    // delay it.
    updateSpellingMarksBeforeLeavingEditor();
  }
}

void LWTextEditor::renderingWillBegin() {
  if (!working_) return;
  // Pairs with renderingFinished: the selection and the marked text are told before and after the
  // text is rendered.
  selection_->willRenderText();
  markedText_->willRenderText();
}

void LWTextEditor::renderingFinished() {
  if (!working_) return;
  selection_->didRenderText();
  markedText_->didRenderText();
  triggerStatusAdjust();
}

// ---- Selection change bracket ------------------------------------------------------------------------------------

void LWTextEditor::willChangeSelection() {
  // Remembers where the selection began before the move; didChangeSelection compares it with the
  // new place. With the mode at 0 neither step is taken.
  if (allowSpellingMarks_ && spellAsYouTypeMode() != 0) selectionLowerOffsetBeforeMove_ = selection_->lowerOffset();
}

void LWTextEditor::didChangeSelection() {
  verifyMarkedText();
  // A word is checked when the caret leaves it and unmarked when the caret enters it.
  if (allowSpellingMarks_ && spellAsYouTypeMode() != 0)
    updateSpellingMarksForMoveFrom(selectionLowerOffsetBeforeMove_, selection_->lowerOffset());
}

// ---- Typing attributes -------------------------------------------------------------------------------------------

void LWTextEditor::setNullStyleFromIndex(uint32_t offset) {
  LWStringModel* model = attributedStringModel();
  if (!model) return;
  const uint32_t length = model->length();
  if (length == 0) return;
  // An offset at the end reads the last character: 10 in a text of length 10 reads 9. Empty text
  // returned above, so length - 1 cannot wrap.
  pf::Ref<pf::Dictionary> attributes = model->attributesAtIndex(std::min(offset, length - 1));
  nullStyle_->removeAllObjects();
  if (attributes) nullStyle_->addEntriesFromDictionary(*attributes);
  // What belongs to the particular place in the text, such as its tracked changes, is taken out,
  // so newly typed characters do not inherit it.
  removeNonCharacterAttributes(*nullStyle_);
  removeTrackChangesAttributes(*nullStyle_);
}

void LWTextEditor::setNullStyleLanguage(LWTextLanguage* language) {
  if (!language) return;
  LWTextLanguage* current = resolveTextLanguage(*nullStyle_);
  // The language is compared as resolved from the attributes, by pointer and then by value, so no
  // entry is written when the typing attributes already give the wanted one.
  if (current == language || (current && current->isEqual(language))) return;
  nullStyle_->setObject(pf::Ref<pf::Object>(language), "language");
}

void LWTextEditor::pickNullStyleFromCaret() {
  uint32_t offset = selection_->lowerOffset();
  // At a trailing edge, typing continues the character before the caret: a caret at 8 takes the
  // attributes of character 7.
  if (offset != 0 && !selection_->leadingEdge()) --offset;
  setNullStyleFromIndex(offset);
}

// ---- Typing sequence ---------------------------------------------------------------------------------------------

void LWTextEditor::willContinueTyping(bool force) {
  // Typing goes on only if the caret is still where didType left it; a click elsewhere breaks the
  // sequence even if nobody cleared it. Force skips this test.
  if (force || (inTypingSequance_ && selection_->isCaretAt(caretOffset_))) {
    // Leaving the undo manager open before the edit lets it join the earlier typing. A new
    // sequence does not do so here but in didType, after its first edit.
    if (LWUndoManager* um = undoManager()) um->leaveOpen();
    willStartTyping_ = false;
  } else {
    willStartTyping_ = true;
  }
}

void LWTextEditor::didType() {
  if (willStartTyping_)
    if (LWUndoManager* um = undoManager()) um->leaveOpen();
  inTypingSequance_ = true;
  willStartTyping_ = false;
  // This caret position is what the next willContinueTyping compares with, so didType must run
  // after the selection has moved behind the typed text.
  caretOffset_ = selection_->lowerOffset();
}

void LWTextEditor::clearTypingSequance() { inTypingSequance_ = false; }

// ---- Queries -----------------------------------------------------------------------------------------------------

uint32_t LWTextEditor::textLength() const {
  LWStringModel* model = stringModel();
  return model ? model->length() : 0;
}

pf::Ref<pf::Dictionary> LWTextEditor::selectionAttributes() const {
  LWStringModel* model = attributedStringModel();
  if (!model || model->length() == 0) return nullptr;
  // The first selected character speaks for the whole selection. A caret at the very end reads the
  // last character.
  return model->attributesAtIndex(std::min(selection_->lowerOffset(), model->length() - 1));
}

pf::String LWTextEditor::getStringOfRange(pf::Range range) const {
  LWStringModel* model = stringModel();
  // A range that passes the end gives an empty string, not a shortened one.
  if (!model || range.max() > model->length()) return pf::String();
  return model->substringWithRange(range);
}

pf::Ref<pf::AttributedString> LWTextEditor::getSelectionAsAttributedString() const {
  LWStringModel* model = attributedStringModel();
  if (!model || !selection_->isRange()) return nullptr;
  return model->attributedSubstringFromRange(selection_->asNSRange());
}

pf::String LWTextEditor::getSelectionAsString() const {
  if (!selection_->isRange()) return pf::String();
  return getStringOfRange(selection_->asNSRange());
}

LWTextLanguage* LWTextEditor::selectionLanguage() const {
  LWTextLanguage* language = nullptr;
  if (attributedStringModel()) {
    // A range takes the language of its first character, while a caret takes that of the typing
    // attributes, which may differ from the text around it.
    if (selection_->isRange()) {
      if (pf::Ref<pf::Dictionary> attributes = selectionAttributes()) language = resolveTextLanguage(*attributes);
    } else {
      language = resolveTextLanguage(*nullStyle_);
    }
  }
  // Having no model or no language set gives the none language, so neither case returns null from
  // here.
  return language ? language : LWTextLanguage::noneLanguage();
}

// ---- Services ----------------------------------------------------------------------------------------------------

LWUndoManager* LWTextEditor::undoManager() const {
  return owner_ ? owner_->undoManagerForTextEditor(const_cast<LWTextEditor*>(this)) : nullptr;
}

LWChangeAuthor* LWTextEditor::changeAuthor() const {
  LWTrackChangesInfoProvider* info =
      owner_ ? owner_->trackChangesInfoProviderForTextEditor(const_cast<LWTextEditor*>(this)) : nullptr;
  return info ? info->changeAuthor() : nullptr;
}

bool LWTextEditor::shouldHideDeletions() const {
  LWTrackChangesInfoProvider* info =
      owner_ ? owner_->trackChangesInfoProviderForTextEditor(const_cast<LWTextEditor*>(this)) : nullptr;
  return info && info->shouldHideDeletions();
}

LWStrikeContainerProvider* LWTextEditor::containerProvider() const {
  return owner_ ? owner_->strikeContainerProviderForTextEditor(const_cast<LWTextEditor*>(this)) : nullptr;
}

LWAutotitleSetup* LWTextEditor::autotitleSetup() const {
  return owner_ ? owner_->autotitleSetupForTextEditor(const_cast<LWTextEditor*>(this)) : nullptr;
}

// ---- Owner of the attribute editors -------------------------------------------------------------------------------

LWStringModel* LWTextEditor::stringModelForAttributesEditor(bool willEdit, LWAttributesEditor*) {
  // The owner is told before the model is fetched, so if it exchanges the string in response, the
  // editor gets the new one.
  if (willEdit && owner_) owner_->willPerformEditForTextEditor(this);
  return attributedStringModel();
}

LWStyleEnvironment* LWTextEditor::styleEnvironmentForAttributesEditor(LWAttributesEditor*) {
  return owner_ ? owner_->styleEnvironmentForTextEditor(this) : nullptr;
}

LWStyleSet* LWTextEditor::styleSetForAttributesEditor(LWAttributesEditor* editor) {
  LWStyleEnvironment* environment = styleEnvironmentForAttributesEditor(editor);
  return environment ? environment->styleSet() : nullptr;
}

void LWTextEditor::leaveUndoManagerOpenForAttributesEditor(LWAttributesEditor*) {
  if (LWUndoManager* um = undoManager()) um->leaveOpen();
}

float LWTextEditor::zoomPercentForAttributesEditor(LWAttributesEditor*) {
  // Without an owner the zoom is 0, which callers must not divide by.
  return owner_ ? owner_->actualZoomPercentForTextEditor(this) : 0.0f;
}

void LWTextEditor::showFirstPageOfType(int32_t pageType, LWAttributesEditor*) {
  if (owner_) owner_->showFirstPageOfType(pageType, this);
}

int32_t LWTextEditor::selectedPageTypeForAttributesEditor(LWAttributesEditor*) {
  return owner_ ? owner_->selectedPageTypeForTextEditor(this) : 0;
}

void LWTextEditor::showLockedStyleSetAlertForAttributesEditor(LWAttributesEditor*) {
  if (owner_) owner_->showLockedStyleSetAlertForTextEditor(this);
}

bool LWTextEditor::editStyle(LWStyle* style, LWStyleSet* styleSet, LWAttributesEditor*) {
  return owner_ && owner_->editStyle(style, styleSet, this);
}

// ---- Owner of the selection and the marked text ------------------------------------------------------------------

void LWTextEditor::selectionOwnerSelectionRangeChanged() {
  // The attribute editors take in the new selection before the status is adjusted from them. The
  // adjustment goes through the trigger, so it waits while a bracket is open.
  for (auto& [key, editor] : attributeEditors_) editor->selectionChanged(key);
  triggerStatusAdjust();
}

void LWTextEditor::selectionOwnerRefreshRendering() {
  if (owner_) owner_->refreshTextMarkingsForTextEditor(this);
}

void LWTextEditor::markedTextOwnerRefreshRendering() {
  if (owner_) owner_->refreshTextMarkingsForTextEditor(this);
}

// ---- Drawing over a strike container -----------------------------------------------------------------------------

bool LWTextEditor::relevantContainer(const LWStrikeBox& box) const {
  LWStrikeContainerProvider* provider = containerProvider();
  // Without a provider no container counts as the editor's, so nothing is drawn, given cursor
  // rects or refreshed.
  return provider && provider->isRelevantContainer(box);
}

void LWTextEditor::drawBackgroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context, bool onScreen) {
  if (!onScreen || !working_ || !relevantContainer(box)) return;
  // The marked text goes first, so the selection's background lies over it where the two overlap.
  // Nothing is drawn for output that is not on screen.
  markedText_->drawBackgroundForContainer(box, context);
  selection_->drawBackgroundForContainer(box, context);
}

void LWTextEditor::drawForegroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context, bool onScreen) {
  if (!onScreen || !working_ || !relevantContainer(box)) return;
  selection_->drawForegroundForContainer(box, context);
}

void LWTextEditor::addCursorRects(LWCursorRectTarget& target, const LWStrikeBox& box, pf::Point viewTranslation) {
  if (!working_ || !relevantContainer(box)) return;
  selection_->addCursorRects(target, box, viewTranslation);
}

void LWTextEditor::refreshDrawingForObject(const LWStrikeBox& box, LWTextEditorView& view, pf::Point translation) {
  // There is no check of working_ here, so areas can still be refreshed after the editor has
  // stopped working.
  if (!relevantContainer(box)) return;
  selection_->refreshDrawingForContainer(box, view, translation);
  markedText_->refreshDrawingForContainer(box, view, translation);
}

// ---- Length-change reference -------------------------------------------------------------------------------------

pf::Ref<LWDocumentTextRange> LWTextEditor::getLengthChangeReferencePointRange() {
  LWTextLocation location = LWTextLocationMakePlain(0);
  pf::Ref<LWDocumentPart> part;
  if (owner_) {
    part = pf::Ref<LWDocumentPart>(owner_->documentPartForTextEditor(this));
    // The base location comes from the owner, and only its fine offset is changed, to the
    // selection's start. The selection's length completes the range.
    location = LWTextLocationMakeByChangingFineOffset(owner_->baseTextLocationForTextEditor(this),
                                                      selection_->lowerOffset());
  }
  return pf::make<LWDocumentTextRange>(std::move(part), LWTextLocationRangeMake(location, selection_->length()));
}

void LWTextEditor::setLengthChangeReferencePointRange(const LWDocumentTextRange& range) {
  pf::Ref<LWDocumentTextRange> current = getLengthChangeReferencePointRange();
  // An unchanged range returns before the selection is touched, which keeps its edge and other
  // state.
  if (range.isEqualToDocumentTextRange(current.get())) return;
  const LWDocumentPart* a = range.documentPart();
  const LWDocumentPart* b = current->documentPart();
  // Two null parts pass as equal. Different objects pass only if they describe the same part,
  // since a selection cannot move to another part this way.
  if (a != b && !(a && a->isEqualToDocumentPart(b)))
    pf::Exception::raise(pf::InternalInconsistencyException,
                         "LWTextEditor:setLengthChangeReferencePointRange cannot handle changing document parts");
  // Setting both fine offsets to 0 leaves just the base to compare: offsets 12 and 15 on the same
  // base pass, while another base raises.
  if (!LWTextLocationsEqual(LWTextLocationMakeByChangingFineOffset(range.range().location, 0),
                            LWTextLocationMakeByChangingFineOffset(current->range().location, 0)))
    pf::Exception::raise(pf::InternalInconsistencyException,
                         "LWTextEditor:setLengthChangeReferencePointRange cannot handle changing base text location");
  if (LWTextLocationRangesEqual(range.range(), current->range())) return;
  // A range keeps its smart setting; a length of 0 becomes a caret at the fine offset.
  if (range.range().length != 0)
    selection_->adaptToRangePosition(LWTextLocationRangeGetRange(range.range()), selection_->isSmart());
  else
    selection_->adaptToSinglePosition(LWTextLocationGetFineOffset(range.range().location), true);
}

void LWTextEditor::elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) {
  // The selection is turned into a document range, that range adjusts itself to the change, and
  // the result is set back as the selection. A change that leaves the range equal therefore has no
  // effect.
  pf::Ref<LWDocumentTextRange> reference = getLengthChangeReferencePointRange();
  reference->elementLengthChangedAtTextLocationRange(changed, delta);
  setLengthChangeReferencePointRange(*reference);
}

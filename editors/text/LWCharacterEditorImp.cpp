/*
 * Serves the character palettes of one text editor: it reads character attributes, styles, markers
 * and language at the owner's selection and writes single changes back. Each change takes one of
 * two paths. A selected range goes through the operations of the string model, while a caret
 * changes the owner's typing attributes dictionary. Range changes from the palettes are first
 * tried on copies of the run attributes, so that the model is asked for with willEdit only when a
 * run would differ. The palettes hold plain pointers to this object, so registering and resigning
 * must stay paired up to the destructor.
 */
#include "editors/text/LWCharacterEditorImp.h"

#include <functional>

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/model/LWStringModel.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "foundation/runtime/LWBracket.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWLineType.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Values.h"

namespace {

// Whether a dictionary edit changes any run of the range. Runs of tables (whose cells the string's operations
// reach too) count as changed, so only plain text is looked at.
bool editChangesRange(const pf::AttributedString& text, pf::Range range,
                      const std::function<void(pf::MutableDictionary&)>& edit) {
  // A range reaching past the text is answered as changed without a look at it, so attributes are
  // not asked for beyond the last character.
  if (range.max() > text.length()) return true;
  uint32_t at = range.location;
  // The walk goes run by run, not character by character. With runs 0 to 5 and 5 to 12, the range
  // 3 to 10 tries the edit at 3 and at 5, then stops because 12 is past its end.
  while (at < range.max()) {
    pf::Range run{};
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(at, &run);
    // An empty run would leave the position where it is and the loop would not end, so it counts
    // as a change.
    if (!attributes || run.length == 0) return true;
    if (attributes->containsKey(kInlineTableKey)) return true;
    // The edit works on a copy, so the dictionary read from the text stays as it is whatever the
    // trial does.
    pf::Ref<pf::MutableDictionary> edited = attributes->mutableCopy();
    edit(*edited);
    if (!edited->isEqualToDictionary(*attributes)) return true;
    at = run.max();
  }
  return false;
}

}  // namespace

// ---- The palettes of the application ------------------------------------------------------------------------------

LWCharacterAttributesUI* LWCurrentCharacterAttributesUI() {
  return LWCurrentAttributesUI<LWCharacterAttributesUI>(LWEditGlobalDelegate::UI::characterAttributes);
}
LWCharacterStyleUI* LWCurrentCharacterStyleUI() {
  return LWCurrentAttributesUI<LWCharacterStyleUI>(LWEditGlobalDelegate::UI::characterStyle);
}
LWTextLanguageUI* LWCurrentTextLanguageUI() {
  return LWCurrentAttributesUI<LWTextLanguageUI>(LWEditGlobalDelegate::UI::textLanguage);
}

// The pattern is localized as a whole, so a translation can place the name where its language
// wants it. With the untranslated pattern, Title gives Title copy.
pf::String LWStyleCopyName(const pf::String& name) {
  return pf::String::format(pf::localizedString("%@ copy"), name);
}

// ---- Construction ---------------------------------------------------------------------------------------------------

LWCharacterEditorImp::LWCharacterEditorImp(LWAttributesEditorOwner* owner) : LWOwnedAttributesEditor(owner) {}

pf::Ref<LWCharacterEditorImp> LWCharacterEditorImp::editorWithOwner(LWAttributesEditorOwner* owner) {
  return pf::make<LWCharacterEditorImp>(owner);
}

// A blocker is made without an owner, so code that can run for one must not reach through owner_
// before testing it.
pf::Ref<LWCharacterEditorImp> LWCharacterEditorImp::blockerEditor() { return pf::make<LWCharacterEditorImp>(nullptr); }

LWCharacterEditorImp::~LWCharacterEditorImp() {
  // The palettes hold their clients without counting; a blocker registers like any other client.
  resignWithManagers(pf::String(LWCharacterAttributesEditorKey));
}

// While a style is ignored, the readers below drop it or show it as the null entry, and choosing
// the null entry applies it. With a null style the style arrays are passed on unfiltered.
void LWCharacterEditorImp::setIgnoredStyle(LWCharacterStyle* style, const pf::String& name) {
  ignoredStyle_ = pf::Ref<LWCharacterStyle>(style);
  ignoredStyleName_ = name;
}

// ---- The typing attributes -----------------------------------------------------------------------------------------

void LWCharacterEditorImp::nullStyleChanged() {
  // The end-of-text character is brought up to date before the owner adjusts, so whatever the
  // palettes then read from the text already agrees with the typing attributes.
  didModifyNullStyle();
  if (owner_) owner_->adjustStatusForAttributeEditor(this);
}

// Carries the typing attributes over to the text when the text is empty, since its end-of-text
// character is then the only one that can hold them. With any other character in the text, or a
// selection that does not start at 0, nothing is written.
void LWCharacterEditorImp::didModifyNullStyle() {
  if (!owner_ || selectionRange().location != 0) return;
  LWStringModel* model = stringModel(false);
  pf::MutableDictionary* nullStyle = owner_->nullStyleMutableDictionaryForAttributesEditor(this);
  // A text of length 1 holds only its end-of-text character.
  if (!model || model->length() != 1 || !nullStyle) return;
  // The tests above use the model without announcing an edit. It is fetched again with true only
  // here, where the edit is certain to be made.
  if (LWStringModel* edited = stringModel(true)) edited->applyCharacterAttributesOnEOT(*nullStyle);
}

// ---- Changing attributes --------------------------------------------------------------------------------------------

void LWCharacterEditorImp::applyCharacterAttributeAtSelection(const pf::String& key, const pf::Ref<pf::Object>& value,
                                                              bool smart) {
  if (!mayChange()) return;
  // A null value means taking the key away, so the code below can count on having an object to
  // store.
  if (!value) return removeAttributeAtSelection(key);
  const pf::Range range = selectionRange();
  if (range.location == pf::NotFound) return;
  // Setting a style or a variation also drops overrides. Comparing the key's own value is
  // therefore not enough to tell that nothing would change, and both keys skip that comparison on
  // either path.
  const bool styleKey = key == kCharacterStyleKey || key == kCharacterStyleVariationKey;
  if (range.length > 0) {
    LWStringModel* model = stringModel(false);
    if (!model) return;
    // The same value over the whole range changes nothing (styles are applied anyway: they drop overrides). No line
    // also takes the line's stroke away.
    const bool noLine = key == kCharacterLineTypeKey && dynamic_cast<LWLineType*>(value.get()) &&
                        static_cast<LWLineType*>(value.get())->value() == 0;
    // The trial has to do what the string's operation does to a run, or a needed edit would be
    // skipped.
    const bool changes =
        styleKey || editChangesRange(*model->attributedString(), range, [&](pf::MutableDictionary& attributes) {
          attributes.setObject(value, key);
          // A run that already has line type 0 but still carries a stroke colour comes out
          // different here, so the edit goes ahead and is not taken for a repeat of the same
          // value.
          if (noLine)
            for (const pf::String& stroke :
                 {kCharacterLineStrokeTypeKey, kCharacterLineStrokeColorKey, kCharacterLineStrokeWeightKey})
              attributes.removeObjectForKey(stroke);
        });
    if (changes) {
      if (LWStringModel* edited = stringModel(true))
        edited->applyCharacterAttribute(key, value, range, smart, owner_->changeAuthorForEditor(this));
    }
  } else {
    pf::MutableDictionary* nullStyle = owner_->nullStyleMutableDictionaryForAttributesEditor(this);
    if (!nullStyle) return;
    // Storing an equal value would only cause a needless palette refresh, and in an empty text an
    // edit of the end-of-text character.
    if (styleKey || !pf::objectsEqual(nullStyle->objectForKey(key), value.get())) {
      nullStyle->setObject(value, key);
      if (styleKey) {
        // The order matters: the new style or variation is already in the dictionary, the
        // overrides go next, and the language is looked up last, from the style and variation now
        // in force. Written after the removal, the language cannot be swept away with the
        // overrides.
        removeCharacterOverrides(*nullStyle);
        LWCharacterStyle* style = characterStyleOf(*nullStyle);
        LWTextLanguage* language = style ? style->textLanguageInVariation(characterStyleVariationOf(*nullStyle)) : nullptr;
        // A style without a language, or with the none language, leaves the language entry as it
        // stands after the removal.
        if (language && !language->isNone()) nullStyle->setObject(pf::Ref<pf::Object>(language), kTextLanguageKey);
      }
      nullStyleChanged();
    }
  }
  // The typing sequence is also ended when the value was already there. Only the early returns
  // above leave it running.
  clearTypingSequance();
}

// Removal follows the same two paths as setting a value. A key that no plain run of the range
// carries leaves the string untouched, and at a caret a missing key ends the call before the
// palettes are refreshed.
void LWCharacterEditorImp::removeAttributeAtSelection(const pf::String& key) {
  if (!mayChange()) return;
  const pf::Range range = selectionRange();
  if (range.location == pf::NotFound) return;
  if (range.length > 0) {
    LWStringModel* model = stringModel(false);
    if (!model || !editChangesRange(*model->attributedString(), range,
                                    [&](pf::MutableDictionary& attributes) { attributes.removeObjectForKey(key); }))
      return;
    if (LWStringModel* edited = stringModel(true))
      edited->removeAttribute(key, range, owner_->changeAuthorForEditor(this));
  } else if (pf::MutableDictionary* nullStyle = owner_->nullStyleMutableDictionaryForAttributesEditor(this)) {
    if (!nullStyle->containsKey(key)) return;
    nullStyle->removeObjectForKey(key);
    nullStyleChanged();
  }
}

void LWCharacterEditorImp::setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (!isBlocker_) applyCharacterAttributeAtSelection(key, value, false);
}

namespace {

// The five font and feature changes: the string's operation on a range, the dictionary's on the typing attributes.
struct FontChange {
  std::function<void(LWStringModel&, pf::Range, LWChangeAuthor*)> onString;
  // Used twice: it changes the typing attributes, and on a range it is the trial that decides
  // whether onString is called at all. The two must agree on the result, because a dictionary form
  // that changes nothing keeps the string from being edited.
  std::function<void(pf::MutableDictionary&)> onDictionary;
};

}  // namespace

// Both arguments are pasted into lambda bodies, so model, range, author and attributes in them
// name the lambda parameters, while names such as family are captured by reference from the
// calling method. The references hold because performFontChange runs the lambdas before it returns
// and stores neither.
#define LW_FONT_CHANGE(stringCall, dictionaryCall)                                                         \
  FontChange {                                                                                             \
    [&](LWStringModel& model, pf::Range range, LWChangeAuthor* author) { model.stringCall; },               \
        [&](pf::MutableDictionary& attributes) { dictionaryCall; }                                         \
  }

// Shared course of the five font and feature changes. The owner is used without a test after
// mayChange, so an editor without one has to be turned away there.
static void performFontChange(LWCharacterEditorImp& editor, LWAttributesEditorOwner* owner, const FontChange& change) {
  if (!editor.mayChange()) return;
  const pf::Range range = owner->selectionRangeForAttributesEditor(&editor);
  if (range.location == pf::NotFound) return;
  if (range.length > 0) {
    LWStringModel* model = owner->stringModelForAttributesEditor(false, &editor);
    if (model && editChangesRange(*model->attributedString(), range, change.onDictionary))
      if (LWStringModel* edited = owner->stringModelForAttributesEditor(true, &editor))
        change.onString(*edited, range, owner->changeAuthorForEditor(&editor));
  } else if (pf::MutableDictionary* nullStyle = owner->nullStyleMutableDictionaryForAttributesEditor(&editor)) {
    // The typing attributes are changed in place, so the state before must be copied to have
    // something to compare with. A failed copy counts as a change.
    pf::Ref<pf::Dictionary> before = pf::cast<pf::Dictionary>(nullStyle->copy());
    change.onDictionary(*nullStyle);
    if (!before || !before->isEqualToDictionary(*nullStyle)) {
      // The same two steps as nullStyleChanged, in the same order: first the end-of-text
      // character, then the palettes.
      editor.didModifyNullStyle();
      owner->adjustStatusForAttributeEditor(&editor);
    }
  }
  owner->clearTypingSequanceForAttributesEditor(&editor);
}

void LWCharacterEditorImp::setMainFontFamily(const pf::String& family) {
  performFontChange(*this, owner_,
                    LW_FONT_CHANGE(applyMainFontFamily(family, range, author), applyMainFontFamily(attributes, family)));
}

void LWCharacterEditorImp::setSecondaryFontFamily(const pf::String& family) {
  performFontChange(*this, owner_,
                    LW_FONT_CHANGE(applySecondaryFontFamily(family, range, author),
                                   applySecondaryFontFamily(attributes, family)));
}

void LWCharacterEditorImp::convertCurrentFontFaceToBold(bool bold) {
  performFontChange(*this, owner_,
                    LW_FONT_CHANGE(convertFontFaceToBold(bold, range, author), convertFontFaceToBold(attributes, bold)));
}

void LWCharacterEditorImp::convertCurrentFontFaceToItalic(bool italic) {
  performFontChange(*this, owner_,
                    LW_FONT_CHANGE(convertFontFaceToItalic(italic, range, author),
                                   convertFontFaceToItalic(attributes, italic)));
}

void LWCharacterEditorImp::setOpentypeFeatureBits(uint32_t bits, uint32_t mask) {
  performFontChange(*this, owner_,
                    LW_FONT_CHANGE(applyOpentypeFeatureBits(bits, mask, range, author),
                                   applyOpentypeFeatureBits(attributes, bits, mask)));
}

#undef LW_FONT_CHANGE

// ---- Reading attributes ---------------------------------------------------------------------------------------------

pf::Ref<LWAppliedCharacterAttributes> LWCharacterEditorImp::getCurrentCharacterAttributes() {
  if (isBlocker_ || !owner_) return nullptr;
  const pf::Range range = selectionRange();
  if (range.location == pf::NotFound) return nullptr;
  pf::Ref<LWAppliedCharacterAttributes> applied;
  if (range.length > 0) {
    LWStringModel* model = stringModel(false);
    if (!model || model->length() == 0) return nullptr;
    // Only the first selected character is read, so a mixed selection shows the values at its
    // start. The index is held to the last character: in a text of length 10, location 10 reads
    // character 9. The test for an empty text above keeps the unsigned length minus one from
    // wrapping round.
    applied = model->appliedCharacterAttributesAt(std::min(range.location, model->length() - 1));
  } else {
    // At a caret the values come from what typing would use, not from the neighbouring characters.
    applied = LWAppliedCharacterAttributes::appliedAttributesWithAttributes(
        owner_->nullStyleDictionaryForAttributesEditor(this));
  }
  // Text in the ignored style shows no values.
  if (!applied || applied->characterStyle() == ignoredStyle_.get()) return nullptr;
  return applied;
}

// Answers the given array itself when there is nothing to filter, and otherwise a changed copy, so
// the caller's array is left alone. With remove the ignored style disappears; without it the null
// object takes its place.
pf::Ref<pf::Array> LWCharacterEditorImp::filterStyleArrayForIgnoredStyle(const pf::Ref<pf::Array>& styles, bool remove) {
  if (!ignoredStyle_ || !styles || !styles->containsObject(ignoredStyle_.get())) return styles;
  pf::Ref<pf::MutableArray> filtered = styles->mutableCopy();
  if (remove) {
    filtered->removeObject(ignoredStyle_.get());
  } else {
    // Replacing keeps the count and the positions, so a selection that mixes the ignored style
    // with others still counts as mixed.
    for (uint32_t i = 0; i < filtered->count(); ++i)
      if (pf::objectsEqual(filtered->objectAtIndex(i), ignoredStyle_.get()))
        filtered->replaceObjectAtIndex(i, pf::Ref<pf::Object>(pf::Null::shared()));
  }
  return filtered;
}

pf::Ref<pf::Array> LWCharacterEditorImp::getPrivateCharacterStyles() {
  LWStringModel* model = isBlocker_ ? nullptr : stringModel(false);
  LWStyleSet* set = styleSet();
  if (!model || !set) return nullptr;
  // The ignored style is removed here, not replaced, so the list of private styles gets no null
  // entry from it.
  return filterStyleArrayForIgnoredStyle(model->privateCharacterStyles(*set), true);
}

pf::Ref<pf::Array> LWCharacterEditorImp::getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden,
                                                                    pf::Ref<pf::Array>* variations) {
  // Cleared before any return, so a caller that gets null back does not go on with arrays from an
  // earlier call.
  if (overridden) *overridden = nullptr;
  if (variations) *variations = nullptr;
  if (isBlocker_ || !owner_) return nullptr;
  const pf::Range range = selectionRange();
  if (range.location == pf::NotFound) return nullptr;
  pf::Ref<pf::Array> styles, overriddenStyles, usedVariations;
  if (range.length > 0) {
    LWStringModel* model = stringModel(false);
    if (!model) return nullptr;
    // Collected into locals even when the caller wants neither, because the arrays still have to
    // pass the filter below before they are handed out.
    pf::Ref<pf::MutableArray> o, v;
    styles = model->collectCharacterStylesInRange(range, &o, &v);
    overriddenStyles = o;
    usedVariations = v;
  } else {
    const pf::Dictionary* nullStyle = owner_->nullStyleDictionaryForAttributesEditor(this);
    if (!nullStyle) return nullptr;
    bool isOverridden = false;
    // At a caret the three answers are built by hand in the form the range path gives: at most one
    // style, the same style again if it carries overrides, and one variation.
    LWCharacterStyle* style = getCharacterStyle(*nullStyle, &isOverridden);
    pf::Object* variation = nullStyle->objectForKey(kCharacterStyleVariationKey);
    // A missing variation entry is reported as the variation of value 0, so at a caret the array
    // of variations has exactly one element.
    if (!variation) variation = LWCharacterStyleVariation::characterStyleVariationWithValue(0);
    usedVariations = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::Ref<pf::Object>(variation)});
    auto over = pf::make<pf::MutableArray>();
    if (isOverridden && style) over->addObject(pf::Ref<pf::Object>(style));
    overriddenStyles = over;
    auto all = pf::make<pf::MutableArray>();
    if (style) all->addObject(pf::Ref<pf::Object>(style));
    styles = all;
  }
  if (ignoredStyle_) {
    // The two arrays are filtered differently: among the used styles the ignored one turns into
    // the null entry, while among the overridden ones it vanishes, so it is never reported as
    // carrying overrides.
    styles = filterStyleArrayForIgnoredStyle(styles, false);
    overriddenStyles = filterStyleArrayForIgnoredStyle(overriddenStyles, true);
  }
  if (overridden) *overridden = overriddenStyles;
  if (variations) *variations = usedVariations;
  return styles;
}

// Answers an empty array and not null in every case without markers, so callers can count the
// result without testing it first.
pf::Ref<pf::Array> LWCharacterEditorImp::getCurrentMarkerTypes() {
  if (isBlocker_ || !owner_) return pf::make<pf::Array>();
  const pf::Range range = selectionRange();
  if (range.location == pf::NotFound) return pf::make<pf::Array>();
  if (range.length > 0) {
    LWStringModel* model = stringModel(false);
    pf::Ref<pf::Array> markers = model ? pf::Ref<pf::Array>(model->markersInRange(range)) : nullptr;
    return markers ? markers : pf::make<pf::Array>();
  }
  const pf::Dictionary* nullStyle = owner_->nullStyleDictionaryForAttributesEditor(this);
  pf::Object* marker = nullStyle ? nullStyle->objectForKey(kMarkerKey) : nullptr;
  if (!marker) return pf::make<pf::Array>();
  return pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::Ref<pf::Object>(marker)});
}

void LWCharacterEditorImp::setCurrentMarkerType(const pf::Ref<pf::Object>& type) {
  if (isBlocker_) return;
  if (!type)
    removeAttributeAtSelection(kMarkerKey);
  else
    applyCharacterAttributeAtSelection(kMarkerKey, type, false);
}

LWStyleSet* LWCharacterEditorImp::styleSet() {
  return isBlocker_ || !owner_ ? nullptr : owner_->styleSetForAttributesEditor(this);
}

bool LWCharacterEditorImp::editingEnabled() { return owner_ && owner_->editingEnabledForAttributesEditor(this); }

void LWCharacterEditorImp::setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool smart) {
  if (isBlocker_) return;
  pf::Ref<pf::Object> applied = style;
  // The reverse of what getSelectedCharacterStyles shows: the null entry stands for the ignored
  // style, so choosing it applies that style. Without an ignored style there is nothing to apply
  // and the call ends.
  if (!style || style.get() == pf::Null::shared()) applied = ignoredStyle_;
  if (!applied) return;
  applyCharacterAttributeAtSelection(kCharacterStyleKey, applied, smart);
}

// Goes by way of the general setter, so null takes the variation key away and a blocker changes
// nothing.
void LWCharacterEditorImp::setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>& variation) {
  setCurrentCharacterAttribute(kCharacterStyleVariationKey, variation);
}

void LWCharacterEditorImp::setCurrentTextLanguage(LWTextLanguage* language) {
  // Null is stopped here, because further on it would mean removing the language attribute.
  if (!isBlocker_ && language) applyCharacterAttributeAtSelection(kTextLanguageKey, pf::Ref<pf::Object>(language), false);
}

LWTextLanguage* LWCharacterEditorImp::currentTextLanugage() {
  if (isBlocker_ || !owner_) return nullptr;
  // A range answers the language at its start, a caret that of the typing attributes. Missing
  // attributes give the none language, so null is kept for an editor that cannot be asked.
  if (isRange()) {
    pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
    return attributes ? resolveTextLanguage(*attributes) : LWTextLanguage::noneLanguage();
  }
  const pf::Dictionary* nullStyle = owner_->nullStyleDictionaryForAttributesEditor(this);
  return nullStyle ? resolveTextLanguage(*nullStyle) : LWTextLanguage::noneLanguage();
}

// ---- Styles from the selection --------------------------------------------------------------------------------------

pf::Ref<pf::Dictionary> LWCharacterEditorImp::getCharacterStyleAndOverridesToSave() {
  if (isBlocker_ || !owner_) return nullptr;
  pf::Ref<pf::Dictionary> attributes;
  if (isRange()) {
    attributes = attributesAtSelectionLocation();
  } else if (const pf::Dictionary* nullStyle = owner_->nullStyleDictionaryForAttributesEditor(this)) {
    // This is the live typing attributes dictionary, not a copy; the const is cast away only to
    // hold it in a reference. A caller that changes the typing attributes while still reading the
    // result must copy it first.
    attributes = pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(nullStyle));
  }
  // Attributes without overrides are answered as null, so the one test tells callers that there is
  // nothing to save.
  return attributes && hasCharacterStyleOverrides(*attributes) ? attributes : nullptr;
}

pf::String LWCharacterEditorImp::getSaveCharacterStyleChangesStyleName() {
  // An empty name says that no changes can be saved: editing is not allowed, there are no
  // overrides, or the text has no character style.
  if (!canEditCharacterStyles()) return pf::String();
  pf::Ref<pf::Dictionary> attributes = getCharacterStyleAndOverridesToSave();
  LWCharacterStyle* style = attributes ? characterStyleOf(*attributes) : nullptr;
  return style ? style->styleName() : pf::String();
}

void LWCharacterEditorImp::saveCharacterStyleChanges() {
  if (!canEditCharacterStyles()) return;
  pf::Ref<pf::Dictionary> attributes = getCharacterStyleAndOverridesToSave();
  if (!attributes) return pf::beep();
  // Copied: at a caret the dictionary is the typing attributes, which change below.
  attributes = pf::cast<pf::Dictionary>(attributes->copy());
  pf::Ref<LWCharacterStyle> style(characterStyleOf(*attributes));
  if (!style) return pf::log("saveCharacterStyleChanges: no character style in text!");
  LWStyleSet* set = styleSet();
  // The lock covers only styles that belong to the set. A private style of the text can still take
  // the overrides while the set is locked.
  if (set && set->isLocked() && set->containsStyle(style.get()))
    return owner_->showLockedStyleSetAlertForAttributesEditor(this);
  {
    // The bracket spans the style change, its notification and the clean-up of the typing
    // attributes, and ends before the typing sequence is cleared.
    TriggersBlocked bracket(*this);
    style->applyCharacterOverridesFromDictionary(attributes.get(), characterStyleVariationOf(*attributes));
    pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStylesHasBeenModifiedNotification), this);
    // Over a range the overrides stay in the text, now equal to the style's values.
    if (!isRange()) {
      if (pf::MutableDictionary* nullStyle = owner_->nullStyleMutableDictionaryForAttributesEditor(this)) {
        // Once the style holds the values, the overrides are redundant. With a style of size 12
        // and an override of 14, the style becomes 14, the override goes, and typing still comes
        // out at 14.
        removeCharacterOverrides(*nullStyle);
        didModifyNullStyle();
      }
    }
  }
  clearTypingSequance();
}

pf::Ref<LWCharacterStyle> LWCharacterEditorImp::createNewCharacterStyle() {
  if (!canEditCharacterStyles()) return nullptr;
  LWStyleSet* set = styleSet();
  // Here a locked set stops the command whatever style the text has, because the new style would
  // have to be added to that set.
  if (set && set->isLocked()) {
    owner_->showLockedStyleSetAlertForAttributesEditor(this);
    return nullptr;
  }
  // The new style copies the style of the text at the selection: without one there is nothing to copy.
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  // The base comes from the text even at a caret, so overrides present only in the typing
  // attributes do not go into the new style.
  LWCharacterStyle* base = attributes ? characterStyleOf(*attributes) : nullptr;
  if (!base || !set) {
    pf::log("createNewCharacterStyle: no character style in text!");
    pf::beep();
    return nullptr;
  }
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyle(base, true);
  style->setName(LWStyleCopyName(base->styleName()));
  style->setShortcut(pf::String(""));
  // The overrides go into the copy, so the new style looks like the selected text while the base
  // style keeps its values.
  style->applyCharacterOverridesFromDictionary(attributes.get(), characterStyleVariationOf(*attributes));
  // The style is edited before it joins the set. When the editor answers no, the set and the text
  // are unchanged and the new style is simply let go.
  if (!owner_->editStyle(style.get(), set, this)) return nullptr;
  {
    // The set's modification is closed before the style is applied, so the text never refers to a
    // style its set does not yet hold.
    LWBracket<LWStyleSet, &LWStyleSet::startModification, &LWStyleSet::endModification> modification(*set);
    set->addStyle(style.get());
  }
  applyCharacterAttributeAtSelection(kCharacterStyleKey, style, true);
  clearTypingSequance();
  return style;
}

// ---- Palette traffic ------------------------------------------------------------------------------------------------

void LWCharacterEditorImp::registerWithManagers(const pf::String& key) {
  // A blocker registers too: the palette then shows itself disabled until it resigns.
  LWCharacterAttributesUI* attributes = LWCurrentCharacterAttributesUI();
  LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI();
  // When the application now hands out other palettes, the old ones must let go first: once the
  // two fields are overwritten, nothing here remembers who still points to this client.
  if (attributes != registeredAttributesUI_ || styles != registeredStyleUI_) resignWithManagers(key);
  registeredAttributesUI_ = attributes;
  registeredStyleUI_ = styles;
  if (attributes) attributes->registerFrontClient(this);
  if (styles) styles->registerFrontClient(this);
}

void LWCharacterEditorImp::resignWithManagers(const pf::String&) {
  // From the palettes it registered with, whatever the application hands out now.
  if (registeredAttributesUI_) registeredAttributesUI_->resignFrontClient(this);
  if (registeredStyleUI_) registeredStyleUI_->resignFrontClient(this);
  // Forgetting the palettes makes a second call harmless to them, which the destructor relies on
  // when the editor has already resigned.
  registeredAttributesUI_ = nullptr;
  registeredStyleUI_ = nullptr;
}

void LWCharacterEditorImp::statusAdjust(const pf::String&) {
  if (isBlocker_) return;
  if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) {
    LWStringModel* model = stringModel(false);
    // New private styles are announced before the selected ones, so the manager has heard of a
    // style before it learns that the selection uses it.
    if (model && model->privateCharacterStylesChanged()) styles->privateStylesChanged(this);
    styles->selectedStylesChanged(this);
  }
  if (LWCharacterAttributesUI* ui = LWCurrentCharacterAttributesUI()) ui->adjustForClient(this);
  // Makes the input language follow the caret or the start of the range, so text typed next
  // continues in the language found there.
  if (LWTextLanguageUI* languages = LWCurrentTextLanguageUI()) languages->setCurrentInputLanguage(currentTextLanugage());
}

void LWCharacterEditorImp::stringModelChanged(const pf::String&) {
  if (isBlocker_) return;
  // Another string brings its own private styles, so they are announced without asking the model
  // whether they changed.
  if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) styles->privateStylesChanged(this);
}

// ---- Copying and pasting character attributes -----------------------------------------------------------------------

bool LWCharacterEditorImp::canCopyRelevantAttributes(const pf::String&) { return !isBlocker_ && owner_; }

void LWCharacterEditorImp::copyRelevantAttributesToPasteboard(pf::Pasteboard& pasteboard, const pf::String&) {
  if (isBlocker_) return;
  // What the text holds at the selection's offset, also at a caret (not the typing attributes).
  pf::Ref<pf::Dictionary> attributes = attributesAtSelectionLocation();
  if (!attributes) return;
  // The attributes are first cut down to character attributes, then renamed for the archive.
  // Pasting goes the other way, with the XML to internal mapping given to the unarchiver.
  pf::Ref<pf::Dictionary> translated =
      translatedDictionaryWithMapping(*dictionaryByExtractingCharacterAttributes(*attributes), *character_internalToXMLMapping());
  const pf::String type(LWTavrenCharacterAttributesPasteboardType);
  pasteboard.declareTypes({type});
  pasteboard.setData(*LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(translated.get()), type);
  clearTypingSequance();
}

bool LWCharacterEditorImp::tryToPasteRelevantAttributesFromPasteboard(pf::Pasteboard& pasteboard, const pf::String&) {
  const pf::String type(LWTavrenCharacterAttributesPasteboardType);
  // No is answered only here, when the pasteboard lacks this type or the editor cannot take it.
  // Every later return answers yes, even if nothing is pasted, so the caller takes the paste as
  // dealt with.
  if (isBlocker_ || !owner_ || pasteboard.availableTypeFromArray({type}).isEmpty()) return false;
  if (!mayChange()) return true;
  pf::Ref<pf::Data> data = pasteboard.dataForType(type);
  pf::Ref<pf::Object> root =
      data ? LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData<LWTavrenXMLUnarchiver>(
                 *data,
                 LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                                    character_xmlToInternalMapping()),
                 owner_->styleEnvironmentForAttributesEditor(this))
           : nullptr;
  // Missing data, a failed unarchiving and a root of another kind all give null here and end in
  // the same branch.
  auto* pasted = dynamic_cast<pf::Dictionary*>(root.get());
  if (!pasted) {
    // The type is ours but the data cannot be read: nothing is pasted, and no other form is tried in its place.
    pf::log("tryToPasteRelevantAttributesFromPasteboard: unreadable character attributes");
    pf::beep();
    return true;
  }
  // Only character attributes go in, whatever the archive held.
  pf::Ref<pf::Dictionary> characterAttributes =
      LWCharacterStyle::checkedCharacterAttributes(dictionaryByExtractingCharacterAttributes(*pasted).get());
  const pf::Range range = selectionRange();
  if (range.location == pf::NotFound) return true;
  if (range.length > 0) {
    // No trial run comes before this edit, so pasting attributes equal to those of the range is
    // still an edit.
    if (LWStringModel* model = stringModel(true)) {
      model->replaceCharacterAttributes(*characterAttributes, range, owner_->changeAuthorForEditor(this));
      owner_->scrollToSelectionForAttributesEditor(this);
    }
  } else if (pf::MutableDictionary* nullStyle = owner_->nullStyleMutableDictionaryForAttributesEditor(this)) {
    // Pasting replaces and does not merge, so the old character attributes go first. If typing had
    // an underline and a colour and only a colour is pasted, the underline is gone afterwards.
    removeCharacterAttributes(*nullStyle);
    nullStyle->addEntriesFromDictionary(*characterAttributes);
    nullStyleChanged();
  }
  clearTypingSequance();
  return true;
}

// The table editor as the character and paragraph editor of a range of cells: what the palettes show is read at the
// start of the anchor cell's text (the read position), as if that cell alone were selected; style lists are gathered
// from every selected cell, each entry once; a change goes to the whole text of every selected cell (their end
// characters left alone) through one working string attached to each cell in turn, and the table is written back
// once.
#include <algorithm>

#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/tables/LWTableEditorImp.h"
#include "editors/tables/LWTableStringAdapter.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "editors/text/LWTextEditorOwner.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWRenderedTableCell.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"

namespace {

const char* const kStylesHasBeenModifiedNotification = "LWStylesHasBeenModifiedNotification";

// Appends the entries of list not yet in merged, in their order.
void mergeInto(pf::MutableArray& merged, const pf::Array* list) {
  // Entries are compared by object identity, not by value: two equal but separate style objects
  // both stay, while one object met in several cells is kept once. A null list adds nothing, so
  // callers can pass a collector's result or an unset out parameter directly.
  if (!list) return;
  for (const pf::Ref<pf::Object>& entry : list->items())
    if (merged.indexOfObjectIdenticalTo(entry.get()) == pf::NotFound) merged.addObject(entry);
}

}  // namespace

// ---- The working string -------------------------------------------------------------------------------------------

template <class Operation>
void LWTableEditorImp::applyToSelectedCells(const Operation& operation) {
  // Every change of attributes in this file ends up here, so the rules for which cells and which
  // characters are touched live in one place. The body of this template is in a .cpp file, so code
  // elsewhere cannot instantiate it and has to go through the non-template setters, as the
  // clipboard's paste of attributes does with replaceCharacterAttributes and
  // replaceParagraphAttributes.
  LWEditableTable* table = tableRepresentation(true);
  if (!table || table->isEmpty()) return;
  // Both stay null until the loop meets its first cell and are then reused for the rest, so a
  // range of fifty cells builds one string and one model, not fifty.
  pf::Ref<LWString> working;
  pf::Ref<LWDocumentStringModel> model;
  LWChangeAuthor* author = changeAuthor();
  // cellsForChangeFromStart is asked only when there is a range, since anchore_ and end_ are its
  // arguments; without one the loop runs over an empty vector.
  for (LWTableCell* cell : hasRange() ? table->cellsForChangeFromStart(anchore_, end_) : std::vector<LWTableCell*>{}) {
    if (!working) {
      working = pf::make<LWString>(nullptr, nullptr, false, true);
      model = pf::make<LWDocumentStringModel>(working, pf::Ref<LWStyleSet>(styleSet()));
      // The model gets the document's autotitle setup from the owner, or null when there is no
      // owner. anchorCellModel does the same, so reading and changing work with the same setup.
      model->setAutotitleSetup(owner_ ? owner_->autotitleSetupForTableEditor() : nullptr);
    }
    // A cell holding only its end character has nothing to change.
    if (!cell->contents() || cell->contents()->length() <= 1) continue;
    // The text to edit comes from willChangeContents, not from contents(), which is used above
    // only to look at the length. The operation then works directly on this mutable text, so
    // nothing has to be copied back into the cell afterwards.
    pf::MutableAttributedString* contents = cell->willChangeContents();
    working->attachMutableAttributedString(pf::Ref<pf::MutableAttributedString>(contents));
    // The last character is the cell's end character and is kept out of the range. A cell holding
    // "abc" has length 4 and hands the operation the range 0 to 3; the length check above
    // guarantees that the range is never empty here.
    operation(*model, pf::Range{0, contents->length() - 1}, author);
    // The shared string has to let go of this cell's text before the next pass attaches another
    // one, and before the model writes the table back after the loop.
    working->detachMutableAttributedString();
  }
  // Called after the loop and not per cell, so the whole range is written back as one change. The
  // status adjustment follows it so that it runs when the new attributes are in place.
  model_->madeChangesInTableRepresentation();
  triggerStatusAdjust();
}

// Gives the readers a model over the anchor cell's text, or null when enumeration of the selection
// is not allowed, no cell matches anchore_, or its text is empty. Each caller turns null into its
// own answer: a null result for the attributes, a fixed height for getAverageTextHeight.
pf::Ref<LWDocumentStringModel> LWTableEditorImp::anchorCellModel() {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  LWTableCell* cell = table ? table->tableCellWithSpec(anchore_) : nullptr;
  if (!cell || !cell->contents() || cell->contents()->length() == 0) return nullptr;
  // A copy of the anchor cell's text: reading never touches the table.
  auto string = pf::make<LWString>(cell->contents()->mutableCopy(), nullptr, false, true);
  auto model = pf::make<LWDocumentStringModel>(string, pf::Ref<LWStyleSet>(styleSet()));
  model->setAutotitleSetup(owner_ ? owner_->autotitleSetupForTableEditor() : nullptr);
  return model;
}

// Reads the attributes of the first character of the anchor cell, without building a model. A cell
// with only its end character still has a character at index 0, so an empty-looking cell answers
// with the attributes of that one. Null means there is nothing to read, and every caller checks
// for it.
pf::Ref<pf::Dictionary> LWTableEditorImp::attributesAtReadPosition() {
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  LWTableCell* cell = table ? table->tableCellWithSpec(anchore_) : nullptr;
  if (!cell || !cell->contents() || cell->contents()->length() == 0) return nullptr;
  return cell->contents()->attributesAtIndex(0);
}

// The reading counterpart of applyToSelectedCells: each selected cell's text is copied into a
// string and model of its own, so a collector cannot alter the table. The range passed covers the
// full text, end character included, unlike the range given to changes. The result is never null;
// without a table it is an empty array.
template <class Collect>
pf::Ref<pf::MutableArray> LWTableEditorImp::collectOverSelectedCells(const Collect& collect) {
  auto merged = pf::make<pf::MutableArray>();
  LWEditableTable* table = selectionEnumerationAllowed() ? tableRepresentation(false) : nullptr;
  if (!table) return merged;
  for (LWTableCell* cell : table->getSelectionCellsForStart(anchore_, end_)) {
    if (!cell->contents()) continue;
    auto string = pf::make<LWString>(cell->contents()->mutableCopy(), nullptr, false, true);
    LWDocumentStringModel model(string, pf::Ref<LWStyleSet>(styleSet()));
    collect(model, pf::Range{0, model.length()}, *merged);
  }
  return merged;
}

// ---- Paragraph side -----------------------------------------------------------------------------------------------

const LWRenderedTableCell* LWTableEditorImp::getParagraphContainer() {
  // Goes from the editable selection to the laid-out table: the anchor's spec is made absolute,
  // its table offset finds the rendered table, and the top-left grid point of its rectangle finds
  // the cell in it. The relative anchore_ would not do for the first lookup, which needs an offset
  // in the model's text. Null when no rendered table is found there.
  if (!selectionEnumerationAllowed() || !model_) return nullptr;
  const pf::Ref<LWCellSpec> spec = absoluteSpec(*anchore_);
  const LWRenderedTable* table = model_->renderedTableAtOffset(spec->tableOffset(), nullptr, nullptr);
  return table ? table->getCellAtGridPoint(spec->gridRect().origin) : nullptr;
}

pf::Ref<pf::Object> LWTableEditorImp::getCurrentParagraphAttributes() {
  pf::Ref<LWDocumentStringModel> model = anchorCellModel();
  return model ? model->effectiveParagraphAttributesAt(0) : nullptr;
}

void LWTableEditorImp::setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                                                    bool smart) {
  // The value is applied to each cell's range separately, so cells whose paragraphs differ keep
  // their other differences. The smart flag is passed through untouched to the model.
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    model.applyParagraphAttribute(key, value, range, true, smart, author);
  });
}

// A text without a paragraph direction attribute, or with a value of another type under that key,
// counts as left to right.
bool LWTableEditorImp::readPositionIsRightToLeft() {
  pf::Ref<pf::Dictionary> attributes = attributesAtReadPosition();
  auto* direction = attributes ? dynamic_cast<LWParagraphDirection*>(attributes->objectForKey(kParagraphDirectionKey))
                               : nullptr;
  return direction && direction->isRTL();
}

// Measures the anchor cell alone, over its full text with the end character, whatever the size of
// the range. 14 is the answer when there is no cell text to measure, so callers get a usable
// height and never zero from a missing selection.
float LWTableEditorImp::getAverageTextHeight() {
  pf::Ref<LWDocumentStringModel> model = anchorCellModel();
  return model ? model->avarageTextHeightInRange(pf::Range{0, model->length()}) : 14.0f;
}

pf::Ref<pf::Array> LWTableEditorImp::getSelectedParagraphStyles(pf::Ref<pf::Array>* overridden) {
  // The second list is filled from inside the collector, because collectOverSelectedCells can
  // merge only one array itself. Both go through mergeInto, so a style used in three cells appears
  // once in each list it belongs to.
  auto overriddenMerged = pf::make<pf::MutableArray>();
  pf::Ref<pf::MutableArray> styles =
      collectOverSelectedCells([&](LWDocumentStringModel& model, pf::Range range, pf::MutableArray& merged) {
        pf::Ref<pf::MutableArray> over;
        mergeInto(merged, model.collectParagraphStylesInRange(range, &over).get());
        mergeInto(*overriddenMerged, over.get());
      });
  // The out parameter is optional, and when given it is set even if nothing was found: the caller
  // then gets an empty array, not null.
  if (overridden) *overridden = overriddenMerged;
  return styles;
}

// Returns the complete attributes at the read position, not just the overrides, and only when
// there is an override to save. Null therefore means that there is nothing to save, which
// saveParagraphStyleChanges answers with a beep.
pf::Ref<pf::Dictionary> LWTableEditorImp::getParagraphStyleAndOverridesToSave() {
  pf::Ref<pf::Dictionary> attributes = attributesAtReadPosition();
  return attributes && hasParagraphStyleOverrides(*attributes) ? attributes : nullptr;
}

// Names the style that saveParagraphStyleChanges would alter, from the same attributes that method
// uses, so the name shown and the style saved agree. A null string comes back when there are no
// overrides or no paragraph style. The raw style pointer is valid as long as the local dictionary
// holds the object.
pf::String LWTableEditorImp::getSaveParagraphStyleChangesStyleName() {
  pf::Ref<pf::Dictionary> attributes = getParagraphStyleAndOverridesToSave();
  auto* style = attributes ? dynamic_cast<LWParagraphStyle*>(attributes->objectForKey(kParagraphStyleKey)) : nullptr;
  return style ? style->styleName() : pf::String();
}

pf::Ref<pf::Array> LWTableEditorImp::getPrivateParagraphStyles() {
  LWStyleSet* set = styleSet();
  return collectOverSelectedCells([&](LWDocumentStringModel& model, pf::Range, pf::MutableArray& merged) {
    // Private styles are looked up relative to a style set, so without one no cell contributes and
    // the result is an empty array.
    if (set) mergeInto(merged, model.privateParagraphStyles(*set).get());
  });
}

void LWTableEditorImp::saveParagraphStyleChanges() {
  if (!selectionEnumerationAllowed()) return;
  pf::Ref<pf::Dictionary> attributes = getParagraphStyleAndOverridesToSave();
  if (!attributes) return pf::beep();
  auto* style = dynamic_cast<LWParagraphStyle*>(attributes->objectForKey(kParagraphStyleKey));
  if (!style) return pf::log("saveParagraphStyleChanges: no paragraph style in text!");
  LWStyleSet* set = styleSet();
  // A locked set blocks the change only for styles it contains. A style in the text that is not
  // part of the set can still take its overrides while the set is locked.
  if (set && set->isLocked() && set->containsStyle(style)) {
    if (owner_) owner_->showLockedStyleSetAlertForTableEditor(this);
    return;
  }
  // The guard lives to the end of the method, so the change of the style and the posting of the
  // notification both happen under it.
  const TriggersDisabled triggers(*this);
  // Changes the shared style object itself, not the text: other text that uses this style is
  // affected too, which is why the notification follows. It must be posted after this call, so
  // that observers find the new values in the style.
  style->applyParagraphOverridesFromDictionary(attributes.get());
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(kStylesHasBeenModifiedNotification), this);
  triggerStatusAdjust();
}

pf::Ref<LWParagraphStyle> LWTableEditorImp::createNewParagraphStyle() {
  if (!hasRange()) return nullptr;
  LWStyleSet* set = styleSet();
  // Here a locked set always refuses, whichever style the text has, because the new style is to be
  // added to the set. The alert needs a set to speak about; with none at all the method returns
  // null silently.
  if (!set || set->isLocked()) {
    if (owner_ && set) owner_->showLockedStyleSetAlertForTableEditor(this);
    return nullptr;
  }
  pf::Ref<pf::Dictionary> attributes = attributesAtReadPosition();
  auto* style = attributes ? dynamic_cast<LWParagraphStyle*>(attributes->objectForKey(kParagraphStyleKey)) : nullptr;
  // A text without a paragraph style has nothing to copy.
  if (!style) return nullptr;
  // Works on a copy, so the style in the text keeps its values whatever happens in the steps
  // below.
  pf::Ref<LWParagraphStyle> created = LWParagraphStyle::styleWithParagraphStyle(style, true);
  // With an untranslated pattern a style named Body yields "Body copy". The shortcut is emptied
  // next, because the copy would otherwise claim the same one as its source.
  created->setName(pf::String::format(pf::localizedString("%@ copy", pf::String(), pf::String(u"")), style->styleName()));
  created->setShortcut(pf::String(u""));
  // Folds the anchor text's overrides into the copy, so the new style describes the text as it
  // looks there and not as the old style defined it.
  created->applyParagraphOverridesFromDictionary(attributes.get());
  // The character style of the text replaces the copy's own only if the copy already has one. A
  // paragraph style without a character style stays without, even when the text at the read
  // position carries one.
  if (created->characterStyle())
    if (auto* character = dynamic_cast<LWCharacterStyle*>(attributes->objectForKey(kCharacterStyleKey)))
      created->setCharacterStyle(character);
  // The owner lets the user edit the new style first. When that is declined, or there is no owner,
  // the method leaves before the set or the text has been touched, and the copy is simply
  // released.
  if (!owner_ || !owner_->editStyle(created.get(), set, this)) return nullptr;
  {
    // The modification object spans only the adding of the style, and its block closes before the
    // cells are changed. The style is thus in the set by the time text starts to refer to it.
    const LWStyleSet::Modification modification(*set);
    set->addStyle(created.get());
  }
  // The new style is given to the whole range, although its values were read from the anchor cell
  // alone.
  setCurrentParagraphAttribute(kParagraphStyleKey, created, true);
  return created;
}

void LWTableEditorImp::setCurrentParagraphStyle(LWParagraphStyle* style, bool smart) {
  setCurrentParagraphAttribute(kParagraphStyleKey, pf::Ref<pf::Object>(style), smart);
}

// ---- Character side -----------------------------------------------------------------------------------------------

pf::Ref<LWAppliedCharacterAttributes> LWTableEditorImp::getCurrentCharacterAttributes() {
  // Like its paragraph counterpart this describes index 0 of the anchor cell, so mixed formatting
  // further on in the text or in other cells does not show.
  pf::Ref<LWDocumentStringModel> model = anchorCellModel();
  return model ? model->appliedCharacterAttributesAt(0) : nullptr;
}

void LWTableEditorImp::setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value,
                                                    bool smart) {
  // The character styles and style variations set below also pass through here; only the value's
  // key and the smart flag differ between them.
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    model.applyCharacterAttribute(key, value, range, smart, author);
  });
}

void LWTableEditorImp::setMainFontFamily(const pf::String& family) {
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    model.applyMainFontFamily(family, range, author);
  });
}

void LWTableEditorImp::setSecondaryFontFamily(const pf::String& family) {
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    model.applySecondaryFontFamily(family, range, author);
  });
}

void LWTableEditorImp::convertCurrentFontFaceToBold(bool bold) {
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    model.convertFontFaceToBold(bold, range, author);
  });
}

void LWTableEditorImp::convertCurrentFontFaceToItalic(bool italic) {
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    model.convertFontFaceToItalic(italic, range, author);
  });
}

void LWTableEditorImp::setOpentypeFeatureBits(uint32_t bits, uint32_t mask) {
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    model.applyOpentypeFeatureBits(bits, mask, range, author);
  });
}

pf::Ref<pf::Array> LWTableEditorImp::getCurrentMarkerTypes() {
  if (!selectionEnumerationAllowed()) return nullptr;
  // Each cell's list after the other's: a type found in several cells is listed for each.
  auto markers = pf::make<pf::MutableArray>();
  // Only the side effect is wanted: the collector ignores the merged array it is offered and
  // appends to markers, and the returned array is dropped. Using mergeInto instead would collapse
  // repeated types.
  collectOverSelectedCells([&](LWDocumentStringModel& model, pf::Range range, pf::MutableArray&) {
    if (pf::Ref<pf::MutableArray> found = model.markersInRange(range)) markers->addObjectsFromArray(*found);
  });
  return markers;
}

void LWTableEditorImp::setCurrentMarkerType(const pf::Ref<pf::Object>& markerType) {
  if (!hasRange()) return;
  // A null marker type clears the marker by removing the attribute; storing null under the key is
  // avoided.
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    if (markerType)
      model.applyCharacterAttribute(kMarkerKey, markerType, range, false, author);
    else
      model.removeAttribute(kMarkerKey, range, author);
  });
}

pf::Ref<pf::Array> LWTableEditorImp::getPrivateCharacterStyles() {
  LWStyleSet* set = styleSet();
  return collectOverSelectedCells([&](LWDocumentStringModel& model, pf::Range, pf::MutableArray& merged) {
    if (set) mergeInto(merged, model.privateCharacterStyles(*set).get());
  });
}

pf::Ref<pf::Array> LWTableEditorImp::getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden,
                                                                pf::Ref<pf::Array>* variations) {
  // One pass over the cells gathers three lists: the styles through the merged array, and the
  // overridden styles and variations through these two. Each is freed of duplicates on its own,
  // and the optional out parameters receive empty arrays when nothing is found.
  auto overriddenMerged = pf::make<pf::MutableArray>();
  auto variationsMerged = pf::make<pf::MutableArray>();
  pf::Ref<pf::MutableArray> styles =
      collectOverSelectedCells([&](LWDocumentStringModel& model, pf::Range range, pf::MutableArray& merged) {
        pf::Ref<pf::MutableArray> over, vars;
        mergeInto(merged, model.collectCharacterStylesInRange(range, &over, &vars).get());
        mergeInto(*overriddenMerged, over.get());
        mergeInto(*variationsMerged, vars.get());
      });
  if (overridden) *overridden = overriddenMerged;
  if (variations) *variations = variationsMerged;
  return styles;
}

pf::Ref<pf::Dictionary> LWTableEditorImp::getCharacterStyleAndOverridesToSave() {
  pf::Ref<pf::Dictionary> attributes = attributesAtReadPosition();
  return attributes && hasCharacterStyleOverrides(*attributes) ? attributes : nullptr;
}

pf::String LWTableEditorImp::getSaveCharacterStyleChangesStyleName() {
  pf::Ref<pf::Dictionary> attributes = getCharacterStyleAndOverridesToSave();
  auto* style = attributes ? dynamic_cast<LWCharacterStyle*>(attributes->objectForKey(kCharacterStyleKey)) : nullptr;
  return style ? style->styleName() : pf::String();
}

namespace {

// The variation can be stored either as a variation object or as a plain number, and both give
// their integer value. A missing attribute or any other type counts as 0, so the callers can pass
// the result on without a check.
int32_t variationOf(const pf::Dictionary& attributes) {
  pf::Object* value = attributes.objectForKey(kCharacterStyleVariationKey);
  if (auto* variation = dynamic_cast<LWCharacterStyleVariation*>(value)) return variation->value();
  if (auto* number = dynamic_cast<pf::Number*>(value)) return int32_t(number->intValue());
  return 0;
}

}  // namespace

void LWTableEditorImp::saveCharacterStyleChanges() {
  if (!hasRange()) return;
  pf::Ref<pf::Dictionary> attributes = getCharacterStyleAndOverridesToSave();
  if (!attributes) return pf::beep();
  auto* style = dynamic_cast<LWCharacterStyle*>(attributes->objectForKey(kCharacterStyleKey));
  LWStyleSet* set = styleSet();
  // The style may still be null here, hence the test before containsStyle; the log message for a
  // missing style comes after this block. As on the paragraph side, only a style that belongs to
  // the locked set is refused.
  if (style && set && set->isLocked() && set->containsStyle(style)) {
    if (owner_) owner_->showLockedStyleSetAlertForTableEditor(this);
    return;
  }
  if (!style) return pf::log("saveCharacterStyleChanges: no character style in text!");
  const TriggersDisabled triggers(*this);
  // A character style holds values per variation, so the overrides are applied for the variation
  // the text uses at the read position.
  style->applyCharacterOverridesFromDictionary(attributes.get(), variationOf(*attributes));
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(kStylesHasBeenModifiedNotification), this);
  triggerStatusAdjust();
}

pf::Ref<LWCharacterStyle> LWTableEditorImp::createNewCharacterStyle() {
  if (!hasRange()) return nullptr;
  LWStyleSet* set = styleSet();
  if (!set || set->isLocked()) {
    if (owner_ && set) owner_->showLockedStyleSetAlertForTableEditor(this);
    return nullptr;
  }
  // Follows the same order as createNewParagraphStyle: copy, rename, fold in the overrides, let
  // the owner edit, add to the set, apply to the cells. Every exit before the set is modified
  // leaves both the set and the text as they were.
  pf::Ref<pf::Dictionary> attributes = attributesAtReadPosition();
  auto* style = attributes ? dynamic_cast<LWCharacterStyle*>(attributes->objectForKey(kCharacterStyleKey)) : nullptr;
  if (!style) return nullptr;
  pf::Ref<LWCharacterStyle> created = LWCharacterStyle::styleWithCharacterStyle(style, true);
  created->setName(pf::String::format(pf::localizedString("%@ copy", pf::String(), pf::String(u"")), style->styleName()));
  created->setShortcut(pf::String(u""));
  // The variation comes from the same dictionary as the overrides, so both describe the same
  // character.
  created->applyCharacterOverridesFromDictionary(attributes.get(), variationOf(*attributes));
  if (!owner_ || !owner_->editStyle(created.get(), set, this)) return nullptr;
  {
    const LWStyleSet::Modification modification(*set);
    set->addStyle(created.get());
  }
  setCurrentCharacterAttribute(kCharacterStyleKey, created, true);
  return created;
}

void LWTableEditorImp::setCurrentCharacterStyle(LWCharacterStyle* style, bool smart) {
  setCurrentCharacterAttribute(kCharacterStyleKey, pf::Ref<pf::Object>(style), smart);
}

void LWTableEditorImp::setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>& variation) {
  setCurrentCharacterAttribute(kCharacterStyleVariationKey, variation, false);
}

void LWTableEditorImp::setCurrentTextLanguage(LWTextLanguage* language) {
  // As with markers, null means none: the attribute is removed from the range and the text falls
  // back to whatever resolveTextLanguage finds without it.
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    if (language)
      model.applyCharacterAttribute(kTextLanguageKey, pf::Ref<pf::Object>(language), range, false, author);
    else
      model.removeAttribute(kTextLanguageKey, range, author);
  });
}

// Answers with the none language, not null, when nothing can be read, so a caller can use the
// result without testing for a missing selection.
LWTextLanguage* LWTableEditorImp::currentTextLanugage() {
  pf::Ref<pf::Dictionary> attributes = attributesAtReadPosition();
  return attributes ? resolveTextLanguage(*attributes) : LWTextLanguage::noneLanguage();
}

void LWTableEditorImp::replaceCharacterAttributes(const pf::Dictionary& attributes) {
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    model.replaceCharacterAttributes(attributes, range, author);
  });
}

void LWTableEditorImp::replaceParagraphAttributes(const pf::Dictionary& attributes) {
  // Used by the paste of paragraph attributes. The change stays one write-back for the range,
  // since it goes through the same loop as the single-attribute setters.
  applyToSelectedCells([&](LWDocumentStringModel& model, pf::Range range, LWChangeAuthor* author) {
    model.replaceParagraphAttributes(attributes, range, false, true, author);
  });
}

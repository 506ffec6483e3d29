/*
 * Edits one list style level by level: the sample view picks the level, and the fields, the list
 * palette and the ruler all show that level's attributes. A change from a field or the palette
 * first passes the check for a locked set, then replaces the level's whole attribute object, calls
 * noteChange() and ends in adjustToCurrentStyle(), which refreshes everything shown. The
 * adjusting_ flag keeps that refresh from being taken for another edit. Character and paragraph
 * styles chosen while the window is a client of the style palettes alter only the samples, not the
 * list style. The last function picks the list style a document would open for editing.
 */
#include "ui/styles/LWListStyleEditor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWFrontClientSlot.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "editors/text/LWTextEditor.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWParagraphStyle.h"
#include "platform/foundation/Beep.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWFieldSheets.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/styles/LWStyleEditors.h"

namespace {

constexpr const char* kDirectionDefault = "LWListStylePreviewDirection";

// Null, or an object that is not an LWEnum, gives the fallback. setLevelAttribute() passes the
// level's present value as the fallback, so a popup without a usable choice leaves the attribute
// as it was.
int32_t enumValueOf(const pf::Object* object, int32_t fallback) {
  const auto* e = dynamic_cast<const LWEnum*>(object);
  return e ? e->value() : fallback;
}

template <class W>
W* named(W* widget, const char* label) {
  widget->setAccessibleName(localized(label));
  return widget;
}

}  // namespace

// Connections are made once the controls exist, and the sample view gets its owner near the end,
// because setOwner() lays the samples out at once and calls back for the list style, direction and
// style set.
LWListStyleEditor::LWListStyleEditor(LWListStyle* style, LWStyleSet* styleSet, QWidget* parent)
    : LWStyleEditorWindow(style, LWListStyle::styleWithListStyle(style, false), styleSet, parent),
      rulerParagraphStyle_(LWParagraphStyle::styleWithParagraphStyleName(pf::String("parpara"))) {
  isRTL_ = pf::UserDefaults::standardUserDefaults()->boolForKey(kDirectionDefault);
  QVBoxLayout* layout = body();

  // The ruler right over the samples it measures.
  auto* measured = new QVBoxLayout();
  measured->setSpacing(0);
  LWFieldSheets* sheets = LWFieldSheets::forWidget(this);
  // Both the sheets and the ruler can be missing. rulerWidget_ then stays null, and adjustRuler()
  // tests it before touching ruler_.
  if (sheets && (ruler_ = sheets->makeRulerForOwner(*this, this))) {
    rulerWidget_ = ruler_->rulerWidget();
    measured->addWidget(rulerWidget_);
  }
  attributesEditor = new LWListAttributesEditorView(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(attributesEditor);
  // The scroll area stretches the sample view to its viewport but respects the minimum height set
  // by layOut(), so nine tall samples scroll and are not squeezed.
  scroll->setWidgetResizable(true);
  scroll->setMinimumHeight(260);
  measured->addWidget(scroll, 1);
  layout->addLayout(measured, 1);
  connect(attributesEditor, &LWListAttributesEditorView::textBoxChanged, this, [this] { adjustRuler(); });

  auto* levelRow = new QHBoxLayout();
  levelLabel = new QLabel(this);
  directionButton = new QPushButton(this);
  replicateToAll = named(new QPushButton(localized("Apply to All Levels"), this), "Apply to All Levels");
  levelRow->addWidget(levelLabel, 1);
  levelRow->addWidget(replicateToAll);
  levelRow->addWidget(directionButton);
  layout->addLayout(levelRow);

  auto* fields = new QFormLayout();
  const auto formatter = pf::make<LWMeasureUnitFormatter>();
  marginPosition = named(new LWNumberField(this, formatter), "Margin:");
  indentPosition = named(new LWNumberField(this, formatter), "Indent:");
  symbolPosition = named(new LWNumberField(this, formatter), "Symbol:");
  symbolType = named(new LWNumericNotationTypePopup(this), "Numbers:");
  symbolFormat = named(new LWListSymbolFormatTypePopup(this), "Format:");
  symbolCharacterStyle = named(new LWCharacterStylePopup(this), "Character style:");
  symbolCharacterStyle->setStyleSet(styleSet);
  symbolCharacterVariation = named(new LWCharacterStyleVariationPopup(this), "Variation:");
  fields->addRow(localized("Margin:"), marginPosition);
  fields->addRow(localized("Indent:"), indentPosition);
  fields->addRow(localized("Symbol:"), symbolPosition);
  fields->addRow(localized("Numbers:"), symbolType);
  fields->addRow(localized("Format:"), symbolFormat);
  fields->addRow(localized("Character style:"), symbolCharacterStyle);
  fields->addRow(localized("Variation:"), symbolCharacterVariation);
  layout->addLayout(fields);
  finishWindow();
  // In a dialog, Qt lets Return press an auto-default button; with this off, Return in a number
  // field does not also set off a button such as "Apply to All Levels". The loop reaches just the
  // push buttons that exist by now, so it has to follow their creation.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  connect(marginPosition, &LWNumberField::committed, this, [this] { setLevelAttribute(LWListLevelAttributes::kMarginPosition); });
  connect(indentPosition, &LWNumberField::committed, this, [this] { setLevelAttribute(LWListLevelAttributes::kIndentPosition); });
  connect(symbolPosition, &LWNumberField::committed, this, [this] { setLevelAttribute(LWListLevelAttributes::kSymbolPosition); });
  connect(symbolType, &LWValuePopup::chosen, this, [this] { setLevelAttribute(LWListLevelAttributes::kSymbolType); });
  connect(symbolFormat, &LWValuePopup::chosen, this, [this] { setLevelAttribute(LWListLevelAttributes::kSymbolFormat); });
  connect(symbolCharacterStyle, &LWValuePopup::chosen, this,
          [this] { setLevelAttribute(LWListLevelAttributes::kSymbolCharacterStyle); });
  connect(symbolCharacterVariation, &LWValuePopup::chosen, this,
          [this] { setLevelAttribute(LWListLevelAttributes::kSymbolCharacterStyleVariation); });
  connect(replicateToAll, &QPushButton::clicked, this, [this] { replicateToAllAction(); });
  connect(directionButton, &QPushButton::clicked, this, [this] { directionAction(); });
  attributesEditor->setOwner(this);
  resize(560, 640);
}

// The sample view is a child widget, which Qt deletes only after this body has run, when the
// editor part of the object is already gone. Its borrowed owner is therefore cleared here.
// Resigning comes before that, while the editor can still answer a palette that calls it.
LWListStyleEditor::~LWListStyleEditor() {
  // The ruler asks this editor as its owner: it goes first.
  delete rulerWidget_.data();
  resignFromPalettes();
  if (attributesEditor) attributesEditor->setOwner(nullptr);
}

// The view counts levels from 0 and the list style from 1: "Level three" is 2 in the view and 3
// here.
int32_t LWListStyleEditor::selectedListLevel() const { return attributesEditor->selectedLevel() + 1; }

LWParagraphDirection* LWListStyleEditor::paragraphDirection() {
  return isRTL_ ? LWParagraphDirection::rightToLeft() : LWParagraphDirection::leftToRight();
}

QString LWListStyleEditor::titleFormat() const { return localized("List style: %1"); }

void LWListStyleEditor::storeDefaults() {
  pf::UserDefaults::standardUserDefaults()->setBool(isRTL_, kDirectionDefault);
}

// ---- The palettes and menus during the session -------------------------------------------------------------------

void LWListStyleEditor::registerWithPalettes() {
  // The flag makes resignFromPalettes() do its work once per registration, so the destructor may
  // call it again after an earlier resignation. It also lets adjustToCurrentLevel() notify the
  // list palette only while this editor is its client.
  registered_ = true;
  if (LWListAttributesUI* palette = LWCurrentListAttributesUI()) palette->registerFrontClient(this);
  if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) styles->registerFrontClient(this);
  if (LWParagraphStyleUI* styles = LWCurrentParagraphStyleUI()) styles->registerFrontClient(this);
}

void LWListStyleEditor::resignFromPalettes() {
  if (!registered_) return;
  registered_ = false;
  if (LWListAttributesUI* palette = LWCurrentListAttributesUI())
    LWResignAndHandBack(*palette, static_cast<LWListAttributesUIClient*>(this));
  // The character style manager keeps its clients in order: the one behind comes back by itself.
  if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) styles->resignFrontClient(this);
  if (LWParagraphStyleUI* styles = LWCurrentParagraphStyleUI())
    LWResignAndHandBack(*styles, static_cast<LWParagraphStyleUIClient*>(this));
}

// Either out parameter may be null. The start number is reported as 0 whatever the level, and the
// const_cast is there only because the returned reference type is not const.
pf::Ref<LWListLevelAttributes> LWListStyleEditor::getCurrentListLevelAttributesAndStartAtIndex(int32_t* startAt,
                                                                                             bool* isRTL) {
  if (startAt) *startAt = 0;
  if (isRTL) *isRTL = isRTL_;
  return pf::Ref<LWListLevelAttributes>(
      const_cast<LWListLevelAttributes*>(editedListStyle()->listLevelAttributesForLevel(selectedListLevel())));
}

// The palette sends an override, not a finished set of attributes, so it is resolved against the
// selected level of the edited style before it is stored. Overrides arriving while the controls
// are being filled are dropped; when the set is locked, the refresh puts the stored values back on
// show.
void LWListStyleEditor::setCurrentListLevelOverride(LWListLevelAttributesOverride* override) {
  if (!override || adjusting_) return;
  if (refusedAsLocked()) return adjustToCurrentStyle();
  const int32_t level = selectedListLevel();
  const pf::Ref<LWListLevelAttributes> resolved =
      override->resolveListLevelAttributesWithStyle(editedListStyle(), level);
  if (!resolved) return;
  editedListStyle()->setListLevelAttributes(resolved.get(), level);
  noteChange();
  adjustToCurrentStyle();
}

pf::Ref<pf::Array> LWListStyleEditor::getPrivateCharacterStyles() { return pf::make<pf::Array>(); }
pf::Ref<pf::Array> LWListStyleEditor::getPrivateParagraphStyles() { return pf::make<pf::Array>(); }

// What counts as selected here is the character style of the samples, so the palette shows and
// changes how the samples look. The array is empty when the samples have no character style, while
// variations still receives its one entry of value 0.
pf::Ref<pf::Array> LWListStyleEditor::getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden,
                                                                 pf::Ref<pf::Array>* variations) {
  if (overridden) *overridden = pf::make<pf::Array>();
  if (variations) {
    auto base = pf::make<pf::MutableArray>();
    base->addObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(0)));
    *variations = base;
  }
  auto styles = pf::make<pf::MutableArray>();
  if (LWCharacterStyle* style = attributesEditor->characterStyle()) styles->addObject(pf::Ref<pf::Object>(style));
  return styles;
}

pf::Ref<pf::Array> LWListStyleEditor::getSelectedParagraphStyles(pf::Ref<pf::Array>* overridden) {
  if (overridden) *overridden = pf::make<pf::Array>();
  auto styles = pf::make<pf::MutableArray>();
  if (LWParagraphStyle* style = attributesEditor->paragraphStyle()) styles->addObject(pf::Ref<pf::Object>(style));
  return styles;
}

// The style commands of the menus have nothing to save or create here.
void LWListStyleEditor::saveCharacterStyleChanges() { pf::beep(); }
void LWListStyleEditor::saveParagraphStyleChanges() { pf::beep(); }

pf::Ref<LWCharacterStyle> LWListStyleEditor::createNewCharacterStyle() {
  pf::beep();
  return nullptr;
}

pf::Ref<LWParagraphStyle> LWListStyleEditor::createNewParagraphStyle() {
  pf::beep();
  return nullptr;
}

// Only the samples take the style, so noteChange() is not called and the edited list style stays
// as it is. An object of another type, or null, is ignored.
void LWListStyleEditor::setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool) {
  auto* character = dynamic_cast<LWCharacterStyle*>(style.get());
  if (!character) return;
  attributesEditor->setCharacterStyle(character);
  if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) styles->selectedStylesChanged(this);
}

void LWListStyleEditor::setCurrentParagraphStyle(const pf::Ref<pf::Object>& style, bool) {
  auto* paragraph = dynamic_cast<LWParagraphStyle*>(style.get());
  if (!paragraph) return;
  attributesEditor->setParagraphStyle(paragraph);
  // A paragraph style that carries a character style sets that on the samples too, and the
  // character palette has to be told separately, as it is a different manager. Without one, the
  // samples keep the character style they had.
  if (LWCharacterStyle* character = paragraph->characterStyle()) {
    attributesEditor->setCharacterStyle(character);
    if (LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI()) styles->selectedStylesChanged(this);
  }
  if (LWParagraphStyleUI* styles = LWCurrentParagraphStyleUI()) styles->selectedStylesChanged(this);
}

// ---- The ruler ----------------------------------------------------------------------------------------------------

QWidget* LWListStyleEditor::getRulerOverlayTarget(QRect* rect) {
  if (rect) *rect = attributesEditor ? attributesEditor->rect() : QRect();
  return attributesEditor;
}

// The view makes a new box at each layout, so this is asked afresh and not cached. adjustRuler()
// therefore has to run after a layout: textBoxChanged() brings it about for moves and resizes,
// adjustToCurrentLevel() for style changes.
const LWStrikeBox* LWListStyleEditor::getParagraphContainer() {
  return attributesEditor ? attributesEditor->textBox() : nullptr;
}

// The ruler is given the edited style at the selected level, as a paragraph of that level would
// have it. The paragraph style is the fixed one made in the constructor, not the one chosen for
// the samples, so choosing another sample style does not alter these attributes.
pf::Ref<LWEffectiveParagraphAttributes> LWListStyleEditor::getCurrentParagraphAttributes() {
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(rulerParagraphStyle_, kParagraphStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(paragraphDirection()), kParagraphDirectionKey);
  attributes->setObject(pf::Ref<pf::Object>(editedListStyle()), kListStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWListLevel::listLevelWithValue(selectedListLevel())), kListLevelKey);
  return pf::make<LWEffectiveParagraphAttributes>(attributes.get());
}

void LWListStyleEditor::adjustRuler() {
  if (!rulerWidget_) return;
  // A style of a locked set is never changed: its ruler only shows it.
  ruler_->setRulerEnabled(!styleBelongsToLockedSet());
  ruler_->adjust();
}

// ---- Changes ------------------------------------------------------------------------------------------------------

void LWListStyleEditor::setLevelAttribute(uint32_t attribute) {
  if (adjusting_) return;
  // On refusal the controls are filled again from the style, so the rejected entry does not stay
  // in the field.
  if (refusedAsLocked()) return adjustToCurrentStyle();
  const int32_t level = selectedListLevel();
  const LWListLevelAttributes* l = editedListStyle()->listLevelAttributesForLevel(level);
  if (!l) return;
  float margin = l->marginPosition(), indent = l->indentPosition(), symbol = l->symbolPosition();
  int32_t type = l->symbolType(), format = l->symbolFormat(), variation = l->symbolCharacterStyleVariation();
  LWCharacterStyle* style = l->symbolCharacterStyle();
  switch (attribute) {
    case LWListLevelAttributes::kMarginPosition: margin = marginPosition->floatValue(); break;
    case LWListLevelAttributes::kIndentPosition: indent = indentPosition->floatValue(); break;
    case LWListLevelAttributes::kSymbolPosition: symbol = symbolPosition->floatValue(); break;
    case LWListLevelAttributes::kSymbolType: type = enumValueOf(symbolType->numbericNotationType(), type); break;
    case LWListLevelAttributes::kSymbolFormat: format = enumValueOf(symbolFormat->listSymbolFormatType(), format); break;
    case LWListLevelAttributes::kSymbolCharacterStyle: style = symbolCharacterStyle->characterStyle(); break;
    case LWListLevelAttributes::kSymbolCharacterStyleVariation:
      variation = enumValueOf(symbolCharacterVariation->characterStyleVariation(), variation);
      break;
    default: return;
  }
  editedListStyle()->setListLevelAttributes(
      pf::make<LWListLevelAttributes>(margin, indent, symbol, type, format, style, variation).get(), level);
  noteChange();
  adjustToCurrentStyle();
}

void LWListStyleEditor::replicateToAllAction() {
  // The focus is taken away before the level is read, so whatever the focused control does on
  // losing it has already happened when the values are copied.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  if (refusedAsLocked()) return adjustToCurrentStyle();
  LWListStyle* edited = editedListStyle();
  const int32_t selected = selectedListLevel();
  const LWListLevelAttributes* s = edited->listLevelAttributesForLevel(selected);
  if (!s) return;
  // Each level keeps its own numbering and format and takes the selected level's positions and symbol style.
  const pf::Ref<LWListLevelAttributes> source(const_cast<LWListLevelAttributes*>(s));
  // With level 3 selected, level 5 ends up with the margin, indent, symbol position, character
  // style and variation of level 3 but its own numbering type and format. Levels run from 1 here,
  // and the selected one is skipped because it is the source.
  for (int32_t level = 1; level <= LWListStyle::kLevelCount; ++level) {
    if (level == selected) continue;
    const LWListLevelAttributes* n = edited->listLevelAttributesForLevel(level);
    edited->setListLevelAttributes(
        pf::make<LWListLevelAttributes>(source->marginPosition(), source->indentPosition(), source->symbolPosition(),
                                        n->symbolType(), n->symbolFormat(), source->symbolCharacterStyle(),
                                        source->symbolCharacterStyleVariation())
            .get(),
        level);
  }
  noteChange();
  adjustToCurrentStyle();
}

// The direction is a preview setting, not part of the list style, so noteChange() is not called
// and a locked set does not prevent it. It reaches the user defaults through storeDefaults().
void LWListStyleEditor::directionAction() {
  isRTL_ = !isRTL_;
  adjustToCurrentStyle();
}

// ---- Showing the copy ---------------------------------------------------------------------------------------------

void LWListStyleEditor::adjustToCurrentStyle() {
  adjustNameAndSaveButton();
  attributesEditor->refresh();
  adjustToCurrentLevel();
  directionButton->setText(localized(isRTL_ ? "Right to Left" : "Left to Right"));
  directionButton->setAccessibleName(directionButton->text());
}

void LWListStyleEditor::adjustToCurrentLevel() {
  // Filling the controls, or the palette's answer to adjustForClient(), may call back into
  // setLevelAttribute() or setCurrentListLevelOverride(). Both return at once while this flag is
  // set; otherwise showing a level could store it again and mark the style as changed. The flag is
  // cleared only after the palette and ruler have been adjusted.
  adjusting_ = true;
  const int level = attributesEditor->selectedLevel();
  levelLabel->setText(localized("Selected: %1").arg(LWListAttributesEditorView::levelNames()[size_t(level)]));
  if (const LWListLevelAttributes* l = editedListStyle()->listLevelAttributesForLevel(level + 1)) {
    marginPosition->setFloatValue(l->marginPosition());
    indentPosition->setFloatValue(l->indentPosition());
    symbolPosition->setFloatValue(l->symbolPosition());
    symbolType->setNumbericNotationType(LWNumericNotationType::numericNotationTypeWithValue(l->symbolType()));
    symbolFormat->setListSymbolFormatType(LWListSymbolFormatType::listSymbolFormatTypeWithValue(l->symbolFormat()));
    symbolCharacterStyle->setCharacterStyle(l->symbolCharacterStyle());
    symbolCharacterVariation->setCharacterStyleVariation(
        LWCharacterStyleVariation::characterStyleVariationWithValue(l->symbolCharacterStyleVariation()));
  }
  if (registered_)
    if (LWListAttributesUI* palette = LWCurrentListAttributesUI()) palette->adjustForClient(this);
  adjustRuler();
  adjusting_ = false;
}

// ---- The entry point of a document --------------------------------------------------------------------------------

LWListStyle* LWListStyleToEdit(LWTavrenDocument& document) {
  LWEditableTextModel* model = document.textModel();
  if (!model || !model->styleSet()) return nullptr;
  if (document.multipartEditor()) {
    if (LWTextEditor* main = document.multipartEditor()->mainFlowEditor(); main && model->text()->length()) {
      // An insertion point after the last character has no character of its own: in a text of 100
      // it is at 100 and is read as index 99. The length test above keeps the subtraction from
      // wrapping round on an empty text.
      const uint32_t at = std::min(main->selectedRange().location, model->text()->length() - 1);
      if (auto* style = dynamic_cast<LWListStyle*>(model->text()->attributesAtIndex(at)->objectForKey(kListStyleKey)))
        return style;
    }
  }
  if (pf::MutableArray* styles = model->styleSet()->styles(LWStyleKind::list))
    for (const pf::Ref<pf::Object>& object : *styles)
      if (auto* style = dynamic_cast<LWListStyle*>(object.get())) return style;
  return nullptr;
}

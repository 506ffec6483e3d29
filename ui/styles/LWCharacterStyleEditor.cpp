/*
 * Shows a character style one variation at a time and writes edits into a working copy of it.
 * Edits arrive through setCurrentCharacterAttribute, which sets the value in the variation held in
 * currentVariation_ and then runs adjustToCurrentStyle to bring the table, controls, preview and
 * palette up to date. Choosing a row goes through variationTableAction, which changes the
 * variation and runs the same refresh. While that refresh runs, adjusting_ is set, and both the
 * edit entry point and the table's signal handler ignore calls, so filling the controls is not
 * taken for an edit.
 */
#include "ui/styles/LWCharacterStyleEditor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWTextLanguage.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterAttributesUIController.h"
#include "ui/attributes/LWTextLanuagePopup.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/styles/LWStyleEditors.h"
#include "ui/styles/LWTavrenPreviewView.h"

namespace {
// buildWindow reads these user defaults keys and storeDefaults writes them. Both must use the same
// names or the sample settings are not found again.
constexpr const char* kSampleTextDefault = "CharacterStylePreviewSampleText";
constexpr const char* kAlignmentDefault = "CharacterStylePreviewAlignment";
constexpr const char* kDirectionDefault = "CharacterStylePreviewDirection";
}  // namespace

// The window works on the copy made here, not on the style passed in. Redundant values are dropped
// before the window is built, so a variation that merely repeats the base does not count as one
// with attributes.
LWCharacterStyleEditor::LWCharacterStyleEditor(LWCharacterStyle* style, LWStyleSet* styleSet, QWidget* parent)
    : LWStyleEditorWindow(style, style->copyStyle(false), styleSet, parent),
      attributeWidgets_(pf::make<LWCharacterAttributesUIController>()) {
  editedCharacterStyle()->cleanRedundantVariations();
  buildWindow();
}

// resignFromPalettes does nothing if the palettes were already given back. The target is cleared
// so that the controller keeps no pointer to an editor that is going away.
LWCharacterStyleEditor::~LWCharacterStyleEditor() {
  resignFromPalettes();
  attributeWidgets_->setTargetEditor(nullptr);
}

QString LWCharacterStyleEditor::titleFormat() const { return localized("Character style: %1"); }

void LWCharacterStyleEditor::buildWindow() {
  auto* row = new QHBoxLayout();
  auto* left = new QVBoxLayout();
  variationTable = new QListWidget(this);
  variationTable->setAccessibleName(localized("Variations"));
  variationTable->setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows are added in the order of the variation values, so row number and variation number are
  // the same. rowIsBold, selectVariation and variationTableAction rely on this.
  for (int32_t v = 0; v < 8; ++v)
    variationTable->addItem(toQString(LWCharacterStyleVariation::characterStyleVariationWithValue(v)->variationName()));
  variationTable->setMaximumWidth(180);
  left->addWidget(variationTable, 1);
  resetOneVariation = new QPushButton(localized("Reset Variation"), this);
  resetVariations = new QPushButton(localized("Reset All Variations"), this);
  for (QPushButton* b : {resetOneVariation.data(), resetVariations.data()}) {
    // In a dialog Qt makes push buttons auto-default, and Return could then press a reset button.
    b->setAutoDefault(false);
    b->setAccessibleName(b->text());
    left->addWidget(b);
  }
  textLanguagePopup = new LWTextLanuagePopup(this);
  auto* languageLabel = new QLabel(localized("Language:"), this);
  languageLabel->setBuddy(textLanguagePopup);
  left->addWidget(languageLabel);
  left->addWidget(textLanguagePopup);
  row->addLayout(left);
  auto* right = new QVBoxLayout();
  attributeWidgets_->setTargetEditor(this);
  right->addWidget(LWBuildCharacterAttributesSurface(*attributeWidgets_, this), 1);
  missingFontWarning = new QLabel(localized("A font of this variation is not installed: a substitute is shown."), this);
  missingFontWarning->setWordWrap(true);
  missingFontWarning->setStyleSheet("color: #b00000");
  // Stays hidden until adjustToCurrentStyle finds a substituted main or secondary font.
  missingFontWarning->hide();
  right->addWidget(missingFontWarning);
  row->addLayout(right, 1);
  body()->addLayout(row, 1);
  preview = new LWTavrenPreviewView(this);
  preview->setMinimumHeight(64);
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  preview->setText(LWTavrenPreviewView::sampleTextDefault(kSampleTextDefault));
  preview->setAlignment(int32_t(defaults->integerForKey(kAlignmentDefault)));
  preview->setDirection(int32_t(defaults->integerForKey(kDirectionDefault)));
  body()->addWidget(preview);
  finishWindow();

  // Connected after finishWindow, so selection changes made while the window is put together do
  // not reach the handler. Later, adjustToCurrentStyle moves the row itself, and the adjusting_
  // test keeps that from being handled as a choice.
  connect(variationTable, &QListWidget::itemSelectionChanged, this, [this] {
    if (!adjusting_) variationTableAction();
  });
  connect(resetVariations, &QPushButton::clicked, this, [this] { resetVariationsAction(); });
  connect(resetOneVariation, &QPushButton::clicked, this, [this] { resetOneVariationAction(); });
  connect(textLanguagePopup, &LWValuePopup::chosen, this, [this] {
    if (pf::Object* language = textLanguagePopup->textLanguage())
      setCurrentCharacterAttribute(kTextLanguageKey, pf::Ref<pf::Object>(language));
  });
  resize(760, 640);
}

// ---- Palette ------------------------------------------------------------------------------------------------------

void LWCharacterStyleEditor::registerWithPalettes() {
  if (LWCharacterAttributesUI* palette = LWCurrentCharacterAttributesUI()) {
    palette->registerFrontClient(this);
    registered_ = true;
  }
  // The paragraph palette sets the sample's alignment and direction, never the style.
  lendParagraphPalette(preview);
  // Set even when there is no character palette: the paragraph palette has been lent by now, and
  // resignFromPalettes gives it back only while this flag is true.
  registered_ = true;
}

void LWCharacterStyleEditor::resignFromPalettes() {
  if (!registered_) return;
  // Cleared before the palette calls, so that a second call returns at once and a refresh during
  // them no longer goes to the palette.
  registered_ = false;
  if (LWCharacterAttributesUI* palette = LWCurrentCharacterAttributesUI()) palette->resignFrontClient(this);
  returnParagraphPalette(preview);
}

// Stores the preview's own settings and nothing of the style. buildWindow reads them for the next
// editor that opens.
void LWCharacterStyleEditor::storeDefaults() {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  defaults->setString(preview->getText(), kSampleTextDefault);
  defaults->setInteger(preview->alignment(), kAlignmentDefault);
  defaults->setInteger(preview->direction(), kDirectionDefault);
}

// ---- The attributes of the current variation ---------------------------------------------------------------------

pf::Ref<LWAppliedCharacterAttributes> LWCharacterStyleEditor::getCurrentCharacterAttributes() {
  // Only the style and the variation go in, with no single attribute values, so the result stands
  // for the variation itself and not for text with local changes.
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(editedStyle()), kCharacterStyleKey);
  attributes->setObject(
      pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(currentVariation_)),
      kCharacterStyleVariationKey);
  return LWAppliedCharacterAttributes::appliedAttributesWithAttributes(attributes.get());
}

// The font, feature and language setters all end here. A null value or a refusal as locked leaves
// the style as it is, yet the refresh still runs, so the control that was touched goes back to the
// value the style holds.
void LWCharacterStyleEditor::setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (adjusting_) return;
  if (key == kCharacterStyleVariationKey) {
    // The palette's variation choice selects the table's row; no value of the style changes.
    if (auto* variation = dynamic_cast<LWCharacterStyleVariation*>(value.get())) selectVariation(variation->value());
    return;
  }
  if (!refusedAsLocked() && value) {
    editedCharacterStyle()->setAttribute(value.get(), key, currentVariation_);
    noteChange();
  }
  adjustToCurrentStyle();
}

// Converts the font the variation has now instead of building a new one from the family name.
// Without a font, or when the conversion gives null or an equal font, nothing is set and no change
// is noted.
void LWCharacterStyleEditor::setMainFontFamily(const pf::String& family) {
  LWCharacterFont* font = editedCharacterStyle()->mainFontInVariation(currentVariation_);
  const pf::Ref<LWCharacterFont> converted = font ? LWCharacterFont::convertCharacterFontToFamily(font, family) : nullptr;
  if (converted && !converted->isEqual(font)) setCurrentCharacterAttribute(kCharacterMainFontKey, converted);
}

void LWCharacterStyleEditor::setSecondaryFontFamily(const pf::String& family) {
  LWCharacterFont* font = editedCharacterStyle()->secondaryFontInVariation(currentVariation_);
  const pf::Ref<LWCharacterFont> converted = font ? LWCharacterFont::convertCharacterFontToFamily(font, family) : nullptr;
  if (converted && !converted->isEqual(font)) setCurrentCharacterAttribute(kCharacterSecondaryFontKey, converted);
}

void LWCharacterStyleEditor::setOpentypeFeatureBits(uint32_t bits, uint32_t mask) {
  LWOpenTypeFeatures* features = editedCharacterStyle()->opentypeFeaturesInVariation(currentVariation_);
  // A variation without feature settings starts from the empty set, so that a first feature can
  // still be switched on.
  if (!features) features = LWOpenTypeFeatures::noFeatures();
  const pf::Ref<LWOpenTypeFeatures> changed = features->featuresWithBits(bits, mask);
  if (changed && !changed->isEqual(features)) setCurrentCharacterAttribute(kCharacterOpenTypeFeatureKey, changed);
}

// ---- Variations ---------------------------------------------------------------------------------------------------

bool LWCharacterStyleEditor::rowIsBold(int row) const {
  return row == 0 || editedCharacterStyle()->hasVariation(row);
}

void LWCharacterStyleEditor::selectVariation(int32_t variation) {
  if (variation < 0 || variation > 7) return;
  {
    // With signals blocked, the explicit call below is the only one. It also runs when the row was
    // already the current one, a case in which Qt would send no selection change.
    const QSignalBlocker block(variationTable.data());
    variationTable->setCurrentRow(variation);
  }
  variationTableAction();
}

void LWCharacterStyleEditor::variationTableAction() {
  // The refresh reads which variations hold attributes for the bold rows and the reset buttons, so
  // the cleaning has to come before it.
  editedCharacterStyle()->cleanRedundantVariations();
  const int row = variationTable->currentRow();
  // Qt can keep a current row whose selection was taken away, so isSelected is tested too. In that
  // case currentVariation_ stays, and the refresh selects its row again.
  if (row >= 0 && row < 8 && variationTable->item(row)->isSelected()) currentVariation_ = row;
  adjustToCurrentStyle();
}

void LWCharacterStyleEditor::resetVariationsAction() {
  if (!refusedAsLocked()) {
    noteChange();
    editedCharacterStyle()->clearAllVariations();
  }
  adjustToCurrentStyle();
}

// currentVariation_ is not moved, so the window goes on showing the variation that was just
// cleared.
void LWCharacterStyleEditor::resetOneVariationAction() {
  if (!refusedAsLocked()) {
    noteChange();
    editedCharacterStyle()->clearVariation(currentVariation_);
  }
  adjustToCurrentStyle();
}

// ---- Refresh ------------------------------------------------------------------------------------------------------

void LWCharacterStyleEditor::adjustToCurrentStyle() {
  if (adjusting_) return;
  // The function must not be left before the flag is cleared at the end; otherwise the editor
  // would ignore later edits and refreshes.
  adjusting_ = true;
  adjustNameAndSaveButton();
  LWCharacterStyle& style = *editedCharacterStyle();
  for (int row = 0; row < 8; ++row) {
    QListWidgetItem* item = variationTable->item(row);
    QFont font = item->font();
    font.setBold(rowIsBold(row));
    item->setFont(font);
  }
  variationTable->setCurrentRow(currentVariation_);
  // Either font can be null, so each is tested before it is asked about a substitute.
  const LWCharacterFont* main = style.mainFontInVariation(currentVariation_);
  const LWCharacterFont* secondary = style.secondaryFontInVariation(currentVariation_);
  missingFontWarning->setVisible((main && main->isSubstituted()) || (secondary && secondary->isSubstituted()));
  resetVariations->setEnabled(style.hasVariations());
  resetOneVariation->setEnabled(style.hasVariations() && style.hasVariation(currentVariation_));
  attributeWidgets_->adjustToAppliedAttributes(getCurrentCharacterAttributes().get());
  textLanguagePopup->setTextLanguage(style.textLanguageInVariation(currentVariation_));
  preview->setCharacterStyle(&style, currentVariation_);
  // Runs while adjusting_ is still set, so values the palette sends back during its own refresh
  // are dropped.
  if (registered_)
    if (LWCharacterAttributesUI* palette = LWCurrentCharacterAttributesUI()) palette->adjustForClient(this);
  adjusting_ = false;
}

// ---- The entry point of a document --------------------------------------------------------------------------------

bool LWEditCharacterStyle(LWTavrenDocument& document, LWCharacterStyle* style, QWidget* parent) {
  return LWEditDocumentStyle(document, LWStyleKind::character, style, parent);
}

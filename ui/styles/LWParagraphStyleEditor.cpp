/*
 * Builds the window that edits one paragraph style and keeps its controls, ruler and text sample
 * in step with that style. The window's own controls go through change(), which turns away styles
 * of a locked set, applies a setter to editedParagraphStyle(), notes the change and refreshes. The
 * palette and the attribute controls come in through setCurrentParagraphAttribute() and end in the
 * same refresh, adjustToCurrentStyle(), which loads the controls from the style again. The shared
 * adjusting_ flag is on during a refresh, so that signals raised by loading a control are not
 * taken for edits. The sample's text and direction belong to the preview and are kept in the user
 * defaults, not in the style.
 */
#include "ui/styles/LWParagraphStyleEditor.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "document/LWTavrenDocument.h"
#include "foundation/geometry/LWGeometry.h"
#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "layout/hyphenation/LWHyphenationSettings.h"
#include "layout/fonts/LWFont.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWFieldSheets.h"
#include "ui/attributes/LWParagraphAttributesUIController.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/attributes/LWTabWell.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/styles/LWStyleEditors.h"
#include "ui/styles/LWTavrenPreviewView.h"

namespace {

// buildWindow() reads these two keys and storeDefaults() writes them; with a changed name, values
// stored earlier are no longer found.
constexpr const char* kDirectionDefault = "ParagraphStylePreviewDirection";
constexpr const char* kSampleTextDefault = "ParagraphStylePreviewSampleText";

// An attribute the style does not set is null and counts as off.
bool flag(const LWBool* b) { return b && b->boolValue(); }

template <class W>
W* named(W* widget, const char* label) {
  widget->setAccessibleName(localized(label));
  return widget;
}

// QLineEdit::setText() moves the cursor to the end and drops the undo history, so a field that
// already shows the number is left alone.
void showInteger(QLineEdit* field, int32_t value) {
  const QString text = QString::number(value);
  if (field->text() != text) field->setText(text);
}

}  // namespace

LWParagraphStyleEditor::LWParagraphStyleEditor(LWParagraphStyle* style, LWStyleSet* styleSet, QWidget* parent)
    : LWStyleEditorWindow(style, style->copyStyle(false), styleSet, parent),
      attributeWidgets_(pf::make<LWParagraphAttributesUIController>()) {
  // The names are loaded before the window is built, because a refresh fills the dictionary popup
  // from them.
  dictionaryNames_ = LWHyphenationDictionaryNames();
  buildWindow();
}

LWParagraphStyleEditor::~LWParagraphStyleEditor() {
  // The ruler asks this editor as its owner: it goes first.
  delete rulerWidget_.data();
  resignFromPalettes();
  // buildWindow() made this editor the controller's target; the link is cut while the editor's
  // members still exist.
  attributeWidgets_->setTargetEditor(nullptr);
}

QString LWParagraphStyleEditor::titleFormat() const { return localized("Paragraph style: %1"); }

void LWParagraphStyleEditor::buildWindow() {
  attributeWidgets_->setTargetEditor(this);
  QWidget* surface = LWBuildParagraphAttributesSurface(*attributeWidgets_, this);
  body()->addWidget(surface);
  // The ruler right over the sample it lines up with, the well above them.
  auto* measured = new QVBoxLayout();
  measured->setSpacing(0);
  // The tab well only where there is a ruler to take its kinds.
  LWFieldSheets* sheets = LWFieldSheets::forWidget(this);
  // If there are no sheets, or they make no ruler, then ruler_, rulerWidget_ and tabWell stay
  // unset. Later code has to allow for that, as adjustRuler() does.
  if (sheets && (ruler_ = sheets->makeRulerForOwner(*this, this))) {
    tabWell = new LWTabWell(this);
    tabWell->setAccessibleName(localized("Tab kinds"));
    auto* wellRow = new QHBoxLayout();
    wellRow->addWidget(tabWell);
    wellRow->addStretch(1);
    body()->addLayout(wellRow);
    rulerWidget_ = ruler_->rulerWidget();
    ruler_->setTabWell(tabWell);
    measured->addWidget(rulerWidget_);
  }
  previewView = new LWTavrenPreviewView(this);
  previewView->setMinimumHeight(64);
  // Tab types a tab, so that the sample shows the style's tab stops.
  previewView->setShouldTabToNextField(false);
  previewView->setText(LWTavrenPreviewView::sampleTextDefault(kSampleTextDefault));
  previewView->setDirection(int32_t(pf::UserDefaults::standardUserDefaults()->integerForKey(kDirectionDefault)));
  previewView->setParagraphStyle(editedParagraphStyle());
  measured->addWidget(previewView);
  body()->addLayout(measured);
  // The ruler lines up with the sample's text box, so it has to follow when that box changes.
  connect(previewView, &LWTavrenPreviewView::textBoxChanged, this, [this] { adjustRuler(); });

  auto* form = new QFormLayout();
  associatedCharacterStylePopup = named(new LWCharacterStylePopup(this), "Character style:");
  associatedCharacterStylePopup->setShowsNoneItem(true, QString());
  associatedCharacterStylePopup->setStyleSet(styleSet());
  form->addRow(localized("Character style:"), associatedCharacterStylePopup);
  nextParagraphStyle = named(new QComboBox(this), "Next style:");
  form->addRow(localized("Next style:"), nextParagraphStyle);
  body()->addLayout(form);

  auto* keep = new QGroupBox(localized("Keep"), this);
  auto* keepGrid = new QGridLayout(keep);
  keepLinesTogetherCheckbox = named(new QCheckBox(localized("Keep lines together"), keep), "Keep lines together");
  keepLinesTogetherType = named(new QComboBox(keep), "Keep type");
  keepLinesTogetherType->addItems({localized("All lines"), localized("First and last lines")});
  keepLinesAtStartField = named(new QLineEdit(keep), "Lines at start:");
  keepLinesAtEndField = named(new QLineEdit(keep), "Lines at end:");
  keepWithNumber = named(new QLineEdit(keep), "Keep with next:");
  keepGrid->addWidget(keepLinesTogetherCheckbox, 0, 0);
  keepGrid->addWidget(keepLinesTogetherType, 0, 1, 1, 3);
  keepGrid->addWidget(new QLabel(localized("Lines at start:"), keep), 1, 0);
  keepGrid->addWidget(keepLinesAtStartField, 1, 1);
  keepGrid->addWidget(new QLabel(localized("Lines at end:"), keep), 1, 2);
  keepGrid->addWidget(keepLinesAtEndField, 1, 3);
  keepGrid->addWidget(new QLabel(localized("Keep with next:"), keep), 2, 0);
  keepGrid->addWidget(keepWithNumber, 2, 1);
  body()->addWidget(keep);

  auto* hyphen = new QGroupBox(localized("Hyphenation"), this);
  auto* hyphenGrid = new QGridLayout(hyphen);
  hyphenOn = named(new QCheckBox(localized("Hyphenate"), hyphen), "Hyphenate");
  hyphenDictionary = named(new QComboBox(hyphen), "Dictionary:");
  hyphenCustomizeOn = named(new QCheckBox(localized("Own minimums"), hyphen), "Own minimums");
  hyphenMinWordLength = named(new QLineEdit(hyphen), "Shortest word:");
  hyphenMinBeforeHyphen = named(new QLineEdit(hyphen), "Letters before:");
  hyphenMinAfterHyphen = named(new QLineEdit(hyphen), "Letters after:");
  hyphenZone = named(new LWNumberField(hyphen, pf::make<LWMeasureUnitFormatter>()), "Zone:");
  hyphenZone->setAllowsNegative(false);
  hyphenLimit = named(new QLineEdit(hyphen), "Hyphens in a row:");
  hyphenGrid->addWidget(hyphenOn, 0, 0);
  hyphenGrid->addWidget(hyphenDictionary, 0, 1, 1, 3);
  hyphenGrid->addWidget(hyphenCustomizeOn, 1, 0);
  int column = 0;
  // The first pair fixes the element type for the other two. The column moves on twice per turn,
  // so the labels land in columns 0, 2 and 4 and their fields in 1, 3 and 5.
  for (auto [label, field] : {std::pair{"Shortest word:", hyphenMinWordLength.data()},
                              {"Letters before:", hyphenMinBeforeHyphen.data()},
                              {"Letters after:", hyphenMinAfterHyphen.data()}}) {
    hyphenGrid->addWidget(new QLabel(localized(label), hyphen), 2, column++);
    hyphenGrid->addWidget(field, 2, column++);
  }
  hyphenGrid->addWidget(new QLabel(localized("Zone:"), hyphen), 3, 0);
  hyphenGrid->addWidget(hyphenZone, 3, 1);
  hyphenGrid->addWidget(new QLabel(localized("Hyphens in a row:"), hyphen), 3, 2);
  hyphenGrid->addWidget(hyphenLimit, 3, 3);
  body()->addWidget(hyphen);
  finishWindow();

  // A refresh selects an entry in this menu but does not rebuild it.
  setupNextStyleMenu();

  // Check boxes and combo boxes are connected below by clicked and activated, which Qt sends for
  // user actions and not for setChecked() or setCurrentIndex(). The popup's chosen and the zone's
  // committed are tested against adjusting_ in their handlers as well.
  connect(associatedCharacterStylePopup, &LWValuePopup::chosen, this, [this] {
    if (adjusting_) return;
    change([this](LWParagraphStyle& s) { s.setCharacterStyle(associatedCharacterStylePopup->characterStyle()); });
  });
  connect(nextParagraphStyle, &QComboBox::activated, this, [this](int index) {
    // "Same style" carries no data, so its name comes out null and an empty next style name is
    // stored. adjustToCurrentStyle() reads an empty name as that first entry again.
    const QString name = nextParagraphStyle->itemData(index).toString();
    change([&](LWParagraphStyle& s) { s.setNextStyleName(name.isNull() ? pf::String() : fromQString(name)); });
  });
  connect(keepLinesTogetherCheckbox, &QCheckBox::clicked, this, [this](bool on) {
    change([on](LWParagraphStyle& s) { s.setKeepLinesTogether(LWBool::boolWithValue(on)); });
  });
  connect(keepLinesTogetherType, &QComboBox::activated, this, [this](int index) {
    change([index](LWParagraphStyle& s) { s.setKeepLinesType(LWKeepLinesType::keepLinesTypeWithValue(index != 0 ? 1 : 0)); });
  });
  // editingFinished also arrives when the focus merely leaves a field. The isModified() test keeps
  // tabbing through the window from marking the style as changed. The inner lambda copies field,
  // limits and setter, because these parameters are gone by the time it runs.
  auto integer = [this](QLineEdit* field, int32_t lo, int32_t hi, void (LWParagraphStyle::*setter)(int32_t)) {
    connect(field, &QLineEdit::editingFinished, this, [=, this] {
      if (field->isModified()) integerFieldAction(field, lo, hi, setter);
    });
  };
  integer(keepLinesAtStartField, 1, 50, &LWParagraphStyle::setKeepFirstCount);
  integer(keepLinesAtEndField, 1, 50, &LWParagraphStyle::setKeepLastCount);
  integer(keepWithNumber, 0, 10, &LWParagraphStyle::setKeepWithNumber);
  integer(hyphenMinWordLength, 0, 15, &LWParagraphStyle::setHyphenMinWordLength);
  integer(hyphenMinBeforeHyphen, 0, 15, &LWParagraphStyle::setHyphenMinBeforeHyphen);
  integer(hyphenMinAfterHyphen, 0, 15, &LWParagraphStyle::setHyphenMinAfterHyphen);
  integer(hyphenLimit, 1, 25, &LWParagraphStyle::setHyphenLimit);
  connect(hyphenOn, &QCheckBox::clicked, this, [this](bool on) {
    change([&](LWParagraphStyle& s) {
      s.setHyphenOn(LWBool::boolWithValue(on));
      // Switching hyphenation on for a style without a dictionary also picks the first known one,
      // within the same change, so there is one refresh. With no known names the style's
      // dictionary stays empty. Switching off leaves the dictionary name in place for the next
      // time.
      if (on && s.hyphenDictionaryName().isEmpty() && !dictionaryNames_.empty())
        s.setHyphenDictionaryName(dictionaryNames_.front());
    });
  });
  connect(hyphenDictionary, &QComboBox::activated, this, [this](int index) {
    // The item text itself is stored as the dictionary's name, so the popup must show the names
    // untranslated.
    const pf::String name = fromQString(hyphenDictionary->itemText(index));
    change([&](LWParagraphStyle& s) { s.setHyphenDictionaryName(name); });
  });
  connect(hyphenCustomizeOn, &QCheckBox::clicked, this, [this](bool on) {
    change([on](LWParagraphStyle& s) { s.setHyphenCustomizeMinimums(LWBool::boolWithValue(on)); });
  });
  connect(hyphenZone, &LWNumberField::committed, this, [this] {
    if (adjusting_) return;
    const float zone = LWLimitFloat(hyphenZone->floatValue(), 0, 3000, true);
    change([zone](LWParagraphStyle& s) { s.setHyphenZone(LWFloat::floatWithNumber(zone).get()); });
  });
  connect(hyphenZone, &QLineEdit::editingFinished, this, [this] {
    // Text that is no length is refused by the field; the zone is shown again.
    if (!hyphenZone->lastError().isEmpty()) {
      pf::beep();
      adjustToCurrentStyle();
    }
  });
  resize(640, 720);
}

// The refresh shows the new list at once. If the style's own dictionary is not among the new
// names, adjustToHyphenationOptions() still adds it to the popup.
void LWParagraphStyleEditor::setHyphenationDictionaryNames(std::vector<pf::String> names) {
  dictionaryNames_ = std::move(names);
  adjustToCurrentStyle();
}

// Entry 0 is "Same style" and entry 1 a separator, so named styles start at index 2. The edited
// style's original is left out, since entry 0 already stands for it, and a style named "-" becomes
// a separator. The name is stored as item data too, because adjustToCurrentStyle() searches the
// data and not the visible text.
void LWParagraphStyleEditor::setupNextStyleMenu() {
  nextParagraphStyle->clear();
  nextParagraphStyle->addItem(localized("Same style"));
  nextParagraphStyle->insertSeparator(1);
  if (!styleSet()) return;
  if (pf::MutableArray* styles = styleSet()->styles(LWStyleKind::paragraph))
    for (const pf::Ref<pf::Object>& object : *styles) {
      auto* style = dynamic_cast<LWParagraphStyle*>(object.get());
      if (!style || style == originalStyle()) continue;
      if (style->styleName() == pf::String("-"))
        nextParagraphStyle->insertSeparator(nextParagraphStyle->count());
      else
        nextParagraphStyle->addItem(toQString(style->styleName()), toQString(style->styleName()));
    }
}

// Gives callers a character style even when the paragraph style has none. The substitute is made
// on first need and held by the member, so the plain pointer returned stays valid. It is not
// written into the style: the popup is loaded from characterStyle() itself and goes on showing
// none.
LWCharacterStyle* LWParagraphStyleEditor::associatedCharacterStyle() {
  if (LWCharacterStyle* style = editedParagraphStyle()->characterStyle()) return style;
  if (!associatedCharacterStyleForNone_)
    associatedCharacterStyleForNone_ = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Dummy"));
  return associatedCharacterStyleForNone_.get();
}

// ---- Palette and attribute controls --------------------------------------------------------------------------------

void LWParagraphStyleEditor::registerWithPalettes() { lendParagraphPalette(this); }

void LWParagraphStyleEditor::resignFromPalettes() { returnParagraphPalette(this); }

void LWParagraphStyleEditor::storeDefaults() {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  defaults->setString(previewView->getText(), kSampleTextDefault);
  defaults->setInteger(previewView->direction(), kDirectionDefault);
}

pf::Object* LWParagraphStyleEditor::previewDirection() const {
  return LWParagraphDirection::paragraphDirectionWithValue(previewView->direction());
}

// The dictionary is put together anew on each call, pairing the edited style with the sample's
// direction, so callers see the state at the moment they ask.
pf::Ref<LWEffectiveParagraphAttributes> LWParagraphStyleEditor::getCurrentParagraphAttributes() {
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(editedStyle()), kParagraphStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(previewDirection()), kParagraphDirectionKey);
  return pf::make<LWEffectiveParagraphAttributes>(attributes.get());
}

// The direction is handled before the lock is tested, so the sample can be turned around even when
// its style belongs to a locked set. A null value changes nothing. The refresh follows in all
// these cases, which puts a control back to the style's value after a refusal.
void LWParagraphStyleEditor::setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (adjusting_) return;
  if (key == kParagraphDirectionKey) {
    // The direction is the sample's, never the style's: it is no change of the style.
    previewView->setCurrentParagraphAttribute(key, value);
  } else if (!refusedAsLocked() && value) {
    editedParagraphStyle()->applyOverride(value.get(), key);
    noteChange();
  }
  adjustToCurrentStyle();
}

// Ascent, descent and leading are added up: 12, 3 and 1 would give 16. The substitute from
// associatedCharacterStyle() lets this work for a style without a character style.
float LWParagraphStyleEditor::getAverageTextHeight() {
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(associatedCharacterStyle()), kCharacterStyleKey);
  const LWEffectiveCharacterAttributes effective(attributes.get(), 1.0f);
  return effective.fontMetrics.ascent + effective.fontMetrics.descent + effective.fontMetrics.leading;
}

// buildWindow() makes the ruler, with this editor as its owner, before it makes the sample. A
// question that comes in between gets null.
const LWStrikeBox* LWParagraphStyleEditor::getParagraphContainer() {
  return previewView ? previewView->getParagraphContainer() : nullptr;
}

// The rectangle is in the sample's own coordinates, and empty while there is no sample. Callers
// that need just the widget may pass null.
QWidget* LWParagraphStyleEditor::getRulerOverlayTarget(QRect* rect) {
  if (rect) *rect = previewView ? previewView->rect() : QRect();
  return previewView;
}

void LWParagraphStyleEditor::adjustRuler() {
  // rulerWidget_ is taken from ruler_, so this one test covers both.
  if (!rulerWidget_) return;
  // A style of a locked set is never changed: its ruler only shows it.
  ruler_->setRulerEnabled(!styleBelongsToLockedSet());
  ruler_->adjust();
}

// Which tab is selected is a matter of the window and not of the style: no change is noted, and it
// works for locked styles too. Choosing the same tab again returns early, so a control that
// reports the selection back cannot start another round.
void LWParagraphStyleEditor::setSelectedTab(uint32_t identification) {
  if (identification == selectedTab_) return;
  selectedTab_ = identification;
  adjustRuler();
  if (LWParagraphAttributesUI* palette = LWCurrentParagraphAttributesUI()) palette->adjustForClient(this);
  attributeWidgets_->adjust();
}

// ---- The window's own controls ------------------------------------------------------------------------------------

void LWParagraphStyleEditor::change(const std::function<void(LWParagraphStyle&)>& apply) {
  // Loading a control during a refresh may raise its signal; that is no edit and must not reach
  // the style.
  if (adjusting_) return;
  // A style of a locked set is never changed: the controls go back to what it holds.
  if (refusedAsLocked()) return adjustToCurrentStyle();
  // The function runs before change() returns, which is why callers may capture their locals by
  // reference.
  apply(*editedParagraphStyle());
  // Noted before the refresh, because adjustToCurrentStyle() asks madeChanges() when it sets the
  // save button.
  noteChange();
  adjustToCurrentStyle();
}

// Blanks around the number are ignored, so " 12 " reads as 12, while an empty field or "3.5" is no
// integer: it beeps, and the refresh brings back the style's number. A number outside the range is
// not refused but limited first; 80 typed for the lines at start is held against 1 to 50 before
// the setter sees it.
void LWParagraphStyleEditor::integerFieldAction(QLineEdit* field, int32_t minimum, int32_t maximum,
                                                void (LWParagraphStyle::*setter)(int32_t)) {
  if (adjusting_) return;
  bool ok = false;
  const int value = field->text().trimmed().toInt(&ok);
  if (!ok) {
    pf::beep();
    return adjustToCurrentStyle();
  }
  const int32_t limited = LWLimitInteger(value, minimum, maximum, true);
  change([&](LWParagraphStyle& s) { (s.*setter)(limited); });
}

// ---- Refresh ------------------------------------------------------------------------------------------------------

void LWParagraphStyleEditor::adjustToCurrentStyle() {
  // Keeps a refresh from starting inside another one. The flag is cleared on the last line, so a
  // return added in between would leave the window deaf to further edits.
  if (adjusting_) return;
  adjusting_ = true;
  adjustNameAndSaveButton();
  if (LWParagraphAttributesUI* palette = LWCurrentParagraphAttributesUI()) palette->adjustForClient(this);
  attributeWidgets_->adjust();

  LWParagraphStyle& style = *editedParagraphStyle();
  {
    const QSignalBlocker block(associatedCharacterStylePopup.data());
    associatedCharacterStylePopup->setCharacterStyle(style.characterStyle());
  }
  // Entry 0 is also the fallback for a name that is not in the menu: findData() gives -1, "Same
  // style" is shown, and the style keeps the name it has. A name found at index 3 selects entry 3.
  int next = 0;
  if (!style.nextStyleName().isEmpty()) {
    const int found = nextParagraphStyle->findData(toQString(style.nextStyleName()));
    if (found > 0) next = found;
  }
  nextParagraphStyle->setCurrentIndex(next);
  previewView->setParagraphStyle(&style);
  previewView->setCharacterStyle(associatedCharacterStyle(), 0);
  // Comes after the sample has taken both styles, since the ruler measures against the sample's
  // text container.
  adjustRuler();
  adjustToKeepOptions();
  adjustToHyphenationOptions();
  saveButton->setEnabled(madeChanges() && !styleBelongsToLockedSet());
  adjusting_ = false;
}

// The two line counts apply only with "First and last lines". Otherwise their fields are disabled
// and show 1, while the style keeps its numbers: a stored count of 3 shows as 1 under "All lines"
// and as 3 again when the type is switched back. A type that is not set counts as "All lines".
// Keep with next does not depend on the check box.
void LWParagraphStyleEditor::adjustToKeepOptions() {
  const LWParagraphStyle& style = *editedParagraphStyle();
  const bool together = flag(style.keepLinesTogether());
  const bool firstAndLast = together && style.keepLinesType() && style.keepLinesType()->value() == 1;
  keepLinesTogetherCheckbox->setChecked(together);
  keepLinesTogetherType->setEnabled(together);
  keepLinesTogetherType->setCurrentIndex(firstAndLast ? 1 : 0);
  keepLinesAtStartField->setEnabled(firstAndLast);
  keepLinesAtEndField->setEnabled(firstAndLast);
  showInteger(keepLinesAtStartField, firstAndLast ? style.keepFirstCount() : 1);
  showInteger(keepLinesAtEndField, firstAndLast ? style.keepLastCount() : 1);
  showInteger(keepWithNumber, style.keepWithNumber());
}

void LWParagraphStyleEditor::adjustToHyphenationOptions() {
  const LWParagraphStyle& style = *editedParagraphStyle();
  const bool on = flag(style.hyphenOn());
  const bool customize = flag(style.hyphenCustomizeMinimums());
  hyphenOn->setChecked(on);
  // The popup is filled again each time, because setHyphenationDictionaryNames() can replace the
  // list.
  hyphenDictionary->clear();
  for (const pf::String& name : dictionaryNames_) hyphenDictionary->addItem(toQString(name));
  const QString dictionary = toQString(style.hyphenDictionaryName());
  // A dictionary the style names but the list lacks is added at the end, so that it can be shown:
  // with two known names it becomes the entry at index 2. An empty name adds nothing.
  if (!dictionary.isEmpty() && hyphenDictionary->findText(dictionary) < 0) hyphenDictionary->addItem(dictionary);
  hyphenDictionary->setCurrentIndex(hyphenDictionary->findText(dictionary));
  hyphenDictionary->setEnabled(on);
  hyphenCustomizeOn->setChecked(customize);
  hyphenCustomizeOn->setEnabled(on);
  // These start as the style's own numbers and stay so if no dictionary is found below.
  int32_t minimums[3] = {style.hyphenMinWordLength(), style.hyphenMinBeforeHyphen(), style.hyphenMinAfterHyphen()};
  if (!customize) {
    // Without its own minimums the style hyphenates with its dictionary's.
    const pf::Ref<pf::Object> object = style.hyphenationDictionary();
    if (auto* found = dynamic_cast<const LWHyphenationDictionary*>(object.get()))
      minimums[0] = found->minimumWordLength(), minimums[1] = found->minimumBeforeHyphen(),
      minimums[2] = found->minimumAfterHyphen();
  }
  int i = 0;
  for (QLineEdit* field : {hyphenMinWordLength.data(), hyphenMinBeforeHyphen.data(), hyphenMinAfterHyphen.data()}) {
    // Showing the dictionary's minimums does not store them: text set by setText() does not count
    // as modified, and the editingFinished handler passes over unmodified fields.
    field->setEnabled(on && customize);
    showInteger(field, minimums[i++]);
  }
  // A zone that is not set shows as 0.
  hyphenZone->setFloatValue(style.hyphenZone() ? style.hyphenZone()->floatValue() : 0);
  hyphenZone->setEnabled(on);
  showInteger(hyphenLimit, style.hyphenLimit());
  hyphenLimit->setEnabled(on);
}

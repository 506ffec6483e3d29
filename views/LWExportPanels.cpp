/*
 * Builds the option widgets for exporting and printing: an encoding popup, and panels for plain
 * text, RTF and Word, OPML and print markers. The settings live in the widgets themselves, so each
 * getter reads a checkbox or popup directly. The plain text panel also works in sessions:
 * startSession fills its controls from the user defaults, and stopSession writes them back when
 * asked to save. The other panels never touch the defaults, so their values come and go through
 * their setters and getters.
 */
#include "views/LWExportPanels.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "model/values/LWEncoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

// Encoding values that get special treatment, compared with the values in the LWEncoding table. 0
// is also what an empty popup reports.
constexpr int32_t kUnicode = 0, kUTF8 = 20, kAutoDetect = 65535;

}  // namespace

// Fills the popup from the LWEncoding table, in table order. Each item carries its encoding value
// as item data, so lookups depend neither on its position nor on its translated title.
LWEncodingChoice::LWEncodingChoice(bool unicode, bool utf8, bool autoDetect, QWidget* parent) : QComboBox(parent) {
  setObjectName("LWEncodingPopup");
  uint32_t count = 0;
  const LWEnumInstances* rows = LWEncoding::getInstances(&count);
  for (uint32_t i = 0; i < count; i++) {
    const int32_t value = rows[i].value;
    // Only these three values can be left out; every other row is listed. The plain text panel
    // passes true, true, false, so 0 and 20 stay and 65535 is dropped.
    if ((value == kUnicode && !unicode) || (value == kUTF8 && !utf8) || (value == kAutoDetect && !autoDetect)) continue;
    QString title = toQString(rows[i].xmlValue);
    // Must come before the fixed titles below, or "Unicode (UTF-16)" would lose its hyphen.
    title.replace('-', ' ');
    if (value == kUnicode) title = localized("Unicode (UTF-16)");
    if (value == kUTF8) title = localized("Unicode (UTF-8)");
    if (value == kAutoDetect) title = localized("Automatic");
    addItem(title, value);
  }
}

int32_t LWEncodingChoice::encoding() const { return currentData().isValid() ? currentData().toInt() : kUnicode; }

// A value that is not in the popup, such as one filtered out by the constructor, leaves the
// current choice as it is.
void LWEncodingChoice::setEncoding(int32_t value) {
  const int index = findData(value);
  if (index >= 0) setCurrentIndex(index);
}

// --- Plain text -----------------------------------------------------------------------------------------------------

void LWExportOptionsPanel::registerDefaults() {
  // The starting values are encoding 0 (UTF-16), behaviour 2 (question mark) and notes on. The
  // keys must match those in startSession and stopSession.
  defaults().registerDefaults(pf::Dictionary{{pf::String("LWDefaultExportEncoding"), pf::box(int32_t(0))},
                                             {pf::String("LWDefaultExportNoMappingBehaviour"), pf::box(int32_t(2))},
                                             {pf::String("LWDefaultPlainTextExportNotes"), pf::box(true)}});
}

LWExportOptionsPanel::LWExportOptionsPanel(QWidget* parent) : QWidget(parent) {
  registerDefaults();
  setObjectName("LWExportOptionsPanel");
  auto* form = new QFormLayout(this);
  encodingPopup_ = new LWEncodingChoice(true, true, false, this);
  missingCharacterOptionPopup_ = new QComboBox(this);
  missingCharacterOptionPopup_->setObjectName("LWMissingCharacterPopup");
  // The tags are the no-mapping behaviours of the writer.
  missingCharacterOptionPopup_->addItem(localized("Question mark (?)"), 2);
  // Tags do not follow the menu order: tag 0, "Leave out", is the last item, at index 3. Store and
  // look up the tag, never the index.
  missingCharacterOptionPopup_->addItem(localized("Bullet (or *)"), 3);
  missingCharacterOptionPopup_->addItem(localized("Space"), 4);
  missingCharacterOptionPopup_->addItem(localized("Leave out"), 0);
  exportNotesCheckbox_ = new QCheckBox(localized("Export notes"), this);
  exportNotesCheckbox_->setObjectName("LWExportNotesCheckbox");
  includeURLWithHyperlinksCheckbox_ = new QCheckBox(localized("Include URL with hyperlinks"), this);
  includeURLWithHyperlinksCheckbox_->setObjectName("LWIncludeURLCheckbox");
  form->addRow(localized("Encoding:"), encodingPopup_);
  form->addRow(localized("Missing characters:"), missingCharacterOptionPopup_);
  form->addRow(exportNotesCheckbox_);
  form->addRow(includeURLWithHyperlinksCheckbox_);
  connect(encodingPopup_, &QComboBox::currentIndexChanged, this, [this] { encodingPopupChanged(); });
}

// Tests for valid data rather than for zero, because 0 is a real choice ("Leave out"). Without a
// current item the answer is 2, the question mark.
int32_t LWExportOptionsPanel::getNoMappingBehaviour() const {
  return missingCharacterOptionPopup_->currentData().isValid() ? missingCharacterOptionPopup_->currentData().toInt()
                                                               : 2;
}

bool LWExportOptionsPanel::getExportNotes() const { return exportNotesCheckbox_->isChecked(); }
bool LWExportOptionsPanel::getIncludeURLWithHyperlinks() const { return includeURLWithHyperlinksCheckbox_->isChecked(); }

// The two Unicode encodings can represent any character, so the replacement choice is greyed out
// for them. Its value is kept, and getNoMappingBehaviour still returns it.
void LWExportOptionsPanel::encodingPopupChanged() {
  const int32_t encoding = encodingPopup_->encoding();
  missingCharacterOptionPopup_->setEnabled(encoding != kUnicode && encoding != kUTF8);
}

void LWExportOptionsPanel::startSession() {
  encodingPopup_->setEncoding(int32_t(defaults().integerForKey("LWDefaultExportEncoding")));
  // A stored behaviour with no matching item gives index -1, and the popup then keeps its current
  // choice.
  const int index = missingCharacterOptionPopup_->findData(int(defaults().integerForKey("LWDefaultExportNoMappingBehaviour")));
  if (index >= 0) missingCharacterOptionPopup_->setCurrentIndex(index);
  exportNotesCheckbox_->setChecked(defaults().boolForKey("LWDefaultPlainTextExportNotes"));
  // Needed because the popup signals only a change of index: if the stored encoding was already
  // selected, the slot has not run.
  encodingPopupChanged();
}

// Without save the defaults stay untouched, and the next startSession puts the stored values back
// into these controls.
void LWExportOptionsPanel::stopSession(bool save) {
  if (!save) return;
  defaults().setInteger(getSelectedEncoding(), "LWDefaultExportEncoding");
  defaults().setInteger(getNoMappingBehaviour(), "LWDefaultExportNoMappingBehaviour");
  defaults().setBool(getExportNotes(), "LWDefaultPlainTextExportNotes");
}

// --- RTF and Word -----------------------------------------------------------------------------------------------

LWRTFExportOptionsPanel::LWRTFExportOptionsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("LWRTFExportOptionsPanel");
  auto* column = new QVBoxLayout(this);
  exportMarkingsCheckbox_ = new QCheckBox(localized("Export text markings"), this);
  exportMarkingsCheckbox_->setObjectName("LWExportMarkingsCheckbox");
  column->addWidget(exportMarkingsCheckbox_);
}

void LWRTFExportOptionsPanel::setExportMarkings(bool on) { exportMarkingsCheckbox_->setChecked(on); }
bool LWRTFExportOptionsPanel::exportMarkings() const { return exportMarkingsCheckbox_->isChecked(); }

// --- OPML -----------------------------------------------------------------------------------------------------------

LWOPMLExportOptions::LWOPMLExportOptions(QWidget* parent) : QWidget(parent) {
  setObjectName("LWOPMLExportOptions");
  auto* column = new QVBoxLayout(this);
  exportContentCheckbox_ = new QCheckBox(localized("Export the text under each heading"), this);
  exportContentCheckbox_->setObjectName("LWExportContentCheckbox");
  includeURLWithHyperlinksCheckbox_ = new QCheckBox(localized("Include URL with hyperlinks"), this);
  includeURLWithHyperlinksCheckbox_->setObjectName("LWIncludeURLCheckbox");
  column->addWidget(exportContentCheckbox_);
  column->addWidget(includeURLWithHyperlinksCheckbox_);
  // Addresses go with the content only.
  connect(exportContentCheckbox_, &QCheckBox::toggled, includeURLWithHyperlinksCheckbox_, &QWidget::setEnabled);
  // The content box starts unticked and has sent no toggled signal yet, so the initial disabled
  // state is set by hand.
  includeURLWithHyperlinksCheckbox_->setEnabled(false);
}

void LWOPMLExportOptions::setExportContent(bool on) {
  exportContentCheckbox_->setChecked(on);
  // setChecked sends toggled only when the state changes; this keeps the two boxes in step even
  // when it does not.
  includeURLWithHyperlinksCheckbox_->setEnabled(on);
}
bool LWOPMLExportOptions::exportContent() const { return exportContentCheckbox_->isChecked(); }
void LWOPMLExportOptions::setIncludeURLWithHyperlinks(bool on) { includeURLWithHyperlinksCheckbox_->setChecked(on); }
// Disabling the box does not clear its tick, so this can be true while exportContent is false.
bool LWOPMLExportOptions::includeURLWithHyperlinks() const { return includeURLWithHyperlinksCheckbox_->isChecked(); }

// --- Print markers --------------------------------------------------------------------------------------------------

LWDocumentPrintPanel::LWDocumentPrintPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("LWDocumentPrintPanel");
  setWindowTitle(localized("Tavren"));
  auto* column = new QVBoxLayout(this);
  printMarkersCheckbox_ = new QCheckBox(localized("Print text markers"), this);
  printMarkersCheckbox_->setObjectName("LWPrintMarkersCheckbox");
  column->addWidget(printMarkersCheckbox_);
  // Takes up the spare height, which keeps the checkbox at the top of the panel.
  column->addStretch(1);
}

void LWDocumentPrintPanel::setPrintMarkers(bool on) { printMarkersCheckbox_->setChecked(on); }
bool LWDocumentPrintPanel::printMarkers() const { return printMarkersCheckbox_->isChecked(); }

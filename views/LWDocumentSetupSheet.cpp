/*
 * Shows a document's setup, info and marker names in widgets and builds new objects from them on
 * request. setDocumentSetup fills the sheet and has to run before each showing, since the sheet is
 * reused. The user then edits the widgets, and Save or Cancel records the outcome in setupSaved_
 * before closing. The background colour and its switch live in two fields, and
 * adjustBackgroundColor brings the widgets in line with them. The other values are read straight
 * from the widgets by documentSetup, documentInfo and markerNames.
 */
#include "views/LWDocumentSetupSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/geometry/LWNSColorAdditions.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// Answers an empty string for a null array, an index past its end or an object that is not a
// string, so callers can ask for more rows than the array has.
QString stringAt(const pf::Array* array, uint32_t index) {
  if (!array || index >= array->count()) return QString();
  auto* text = dynamic_cast<pf::StringObject*>(array->objectAtIndex(index));
  return text ? toQString(text->value()) : QString();
}

void paintWell(QPushButton* well, const QColor& color) {
  QPixmap swatch(40, 14);
  swatch.fill(color);
  well->setIcon(QIcon(swatch));
  // The icon size is set to the swatch's own, since a button would otherwise shrink it to the
  // style's default.
  well->setIconSize(swatch.size());
}

}  // namespace

LWDocumentSetupSheet::LWDocumentSetupSheet(QWidget* parent) : QDialog(parent) {
  setObjectName("LWDocumentSetupSheet");
  setWindowTitle(localized("Document Setup"));
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  bindingDirectionPopup_ = new QComboBox(this);
  bindingDirectionPopup_->setObjectName("LWBindingDirectionPopup");
  // The order of these two items matters: documentSetup takes index 1 as right to left.
  bindingDirectionPopup_->addItem(localized("Left to Right"), 0);
  bindingDirectionPopup_->addItem(localized("Right to Left"), 1);
  form->addRow(localized("Binding:"), bindingDirectionPopup_);
  auto* background = new QHBoxLayout();
  backgroundColorCheckbox_ = new QCheckBox(localized("Screen background colour"), this);
  backgroundColorCheckbox_->setObjectName("LWBackgroundColorCheckbox");
  backgroundColorWell_ = new QPushButton(this);
  backgroundColorWell_->setObjectName("LWBackgroundColorWell");
  background->addWidget(backgroundColorCheckbox_);
  background->addWidget(backgroundColorWell_);
  background->addStretch(1);
  form->addRow(background);
  column->addLayout(form);

  // Twenty variables: their names (bold) from the user defaults, their values the document's.
  variableList_ = new QTableWidget(int(LWTavrenDocumentInfo::kVariableCount), 2, this);
  variableList_->setObjectName("LWVariableList");
  variableList_->setHorizontalHeaderLabels({localized("Variable"), localized("Value")});
  variableList_->horizontalHeader()->setStretchLastSection(true);
  variableList_->verticalHeader()->hide();
  column->addWidget(variableList_, 1);
  auto* info = new QFormLayout();
  keywords_ = new QLineEdit(this);
  keywords_->setObjectName("LWKeywordsField");
  category_ = new QLineEdit(this);
  category_->setObjectName("LWCategoryField");
  comments_ = new QPlainTextEdit(this);
  comments_->setObjectName("LWCommentsField");
  comments_->setMaximumHeight(60);
  info->addRow(localized("Keywords:"), keywords_);
  info->addRow(localized("Category:"), category_);
  info->addRow(localized("Comments:"), comments_);
  column->addLayout(info);
  markerNamesList_ = new QTableWidget(0, 1, this);
  markerNamesList_->setObjectName("LWMarkerNamesList");
  markerNamesList_->setHorizontalHeaderLabels({localized("Marker names")});
  markerNamesList_->horizontalHeader()->setStretchLastSection(true);
  markerNamesList_->verticalHeader()->hide();
  markerNamesList_->setMaximumHeight(140);
  column->addWidget(markerNamesList_);
  auto* buttons = new QHBoxLayout();
  cancel_ = new QPushButton(localized("Cancel"), this);
  save_ = new QPushButton(localized("Save"), this);
  save_->setObjectName("LWDocumentSetupSave");
  save_->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  column->addLayout(buttons);
  resize(520, 640);

  // Listens to clicked, which setChecked does not emit, so adjustBackgroundColor can set the box
  // without coming back here.
  connect(backgroundColorCheckbox_, &QCheckBox::clicked, this, [this](bool on) { setBackgroundColorOn(on); });
  connect(backgroundColorWell_, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(backgroundColor_, this, localized("Background Colour"));
    // A cancelled colour dialog returns an invalid colour, and the old one stays.
    if (chosen.isValid()) setBackgroundColor(chosen);
  });
  connect(save_, &QPushButton::clicked, this, [this] { save(); });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    setupSaved_ = false;
    reject();
  });
}

void LWDocumentSetupSheet::setDocumentSetup(const LWTavrenDocumentSetup& setup, const LWTavrenDocumentInfo& info,
                                            const pf::Array* markerNames) {
  // Cleared on each filling, so a sheet saved once and later dismissed does not still count as
  // saved.
  setupSaved_ = false;
  LWParagraphDirection* binding = setup.bindingDirection();
  // A missing direction, or a value other than 1, shows as left to right.
  bindingDirectionPopup_->setCurrentIndex(binding && binding->value() == 1 ? 1 : 0);
  const LWRGBColor c = setup.backgroundColor() ? lwRGBColor(setup.backgroundColor()) : LWRGBColor{1, 1, 1};
  backgroundColor_ = QColor::fromRgbF(c.Red, c.Green, c.Blue);
  // Assigned directly rather than through setBackgroundColorOn, which returns early when the
  // switch is unchanged and would leave the well showing the previous colour.
  backgroundColorOn_ = setup.backgroundColorOn();
  adjustBackgroundColor();
  pf::Ref<pf::Array> names = pf::UserDefaults::standardUserDefaults()->arrayForKey("CustomVariableNames");
  pf::Ref<pf::Array> values = info.variablesArray();
  QFont bold = font();
  bold.setBold(true);
  // With 3 names in the defaults, rows 0 to 2 are labelled and the rest have blank labels; their
  // values can still be edited. setItem takes ownership of the new item and deletes the one it
  // replaces.
  for (uint32_t row = 0; row < LWTavrenDocumentInfo::kVariableCount; row++) {
    auto* label = new QTableWidgetItem(stringAt(names.get(), row));
    // Enabled but neither editable nor selectable: the names are only shown here.
    label->setFlags(Qt::ItemIsEnabled);
    label->setFont(bold);
    variableList_->setItem(int(row), 0, label);
    variableList_->setItem(int(row), 1, new QTableWidgetItem(stringAt(values.get(), row)));
  }
  // A null array empties the list; a shorter one than last time drops the surplus rows.
  markerNamesList_->setRowCount(markerNames ? int(markerNames->count()) : 0);
  for (uint32_t row = 0; markerNames && row < markerNames->count(); row++)
    markerNamesList_->setItem(int(row), 0, new QTableWidgetItem(stringAt(markerNames, row)));
  keywords_->setText(toQString(info.keywords()));
  category_->setText(toQString(info.category()));
  comments_->setPlainText(toQString(info.comments()));
}

void LWDocumentSetupSheet::setBackgroundColorOn(bool on) {
  if (on == backgroundColorOn_) return;
  backgroundColorOn_ = on;
  adjustBackgroundColor();
}

// Does not turn the switch on: a colour set while it is off is stored, and the well stays white
// until the switch is on.
void LWDocumentSetupSheet::setBackgroundColor(const QColor& color) {
  backgroundColor_ = color;
  adjustBackgroundColor();
}

void LWDocumentSetupSheet::adjustBackgroundColor() {
  backgroundColorCheckbox_->setChecked(backgroundColorOn_);
  backgroundColorWell_->setEnabled(backgroundColorOn_);
  paintWell(backgroundColorWell_, backgroundColorOn_ ? backgroundColor_ : QColor(Qt::white));
}

void LWDocumentSetupSheet::save() {
  // A value still being typed in a table is committed first: its editor loses the focus.
  if (QWidget* editor = QApplication::focusWidget())
    if (editor->parentWidget() && (variableList_->isAncestorOf(editor) || markerNamesList_->isAncestorOf(editor))) {
      // Losing the focus makes the table's delegate write the typed text into its item, where
      // documentInfo and markerNames read it. A table that has the focus itself, with no cell
      // being edited, does not come this far.
      editor->clearFocus();
      save_->setFocus();
    }
  // Set before accept, whose signals may lead a receiver to ask setupSaved at once.
  setupSaved_ = true;
  accept();
}

// The colour is passed on even with the switch off, so it is there when the background is turned
// on again. Its alpha is fixed at 1.
pf::Ref<LWTavrenDocumentSetup> LWDocumentSetupSheet::documentSetup() const {
  return pf::make<LWTavrenDocumentSetup>(
      LWParagraphDirection::paragraphDirectionWithIsRTL(bindingDirectionPopup_->currentIndex() == 1), backgroundColorOn_,
      LWXMLColor::colorWithCalibratedRed(float(backgroundColor_.redF()), float(backgroundColor_.greenF()),
                                         float(backgroundColor_.blueF()), 1));
}

pf::Ref<LWTavrenDocumentInfo> LWDocumentSetupSheet::documentInfo() const {
  auto info = pf::make<LWTavrenDocumentInfo>();
  std::vector<pf::Ref<pf::Object>> values;
  for (int row = 0; row < variableList_->rowCount(); row++) {
    // A cell without an item counts as an empty string, so that value n stays in row n.
    QTableWidgetItem* item = variableList_->item(row, 1);
    values.push_back(pf::box(fromQString(item ? item->text() : QString())));
  }
  info->setVariablesArray(*pf::make<pf::Array>(values));
  info->setKeywords(fromQString(keywords_->text()));
  info->setCategory(fromQString(category_->text()));
  info->setComments(fromQString(comments_->toPlainText()));
  return info;
}

// One name per row, blank ones included: with three rows and the second cleared, the result has
// three entries and the third keeps its index.
pf::Ref<pf::Array> LWDocumentSetupSheet::markerNames() const {
  std::vector<pf::Ref<pf::Object>> names;
  for (int row = 0; row < markerNamesList_->rowCount(); row++) {
    QTableWidgetItem* item = markerNamesList_->item(row, 0);
    names.push_back(pf::box(fromQString(item ? item->text() : QString())));
  }
  return pf::make<pf::Array>(names);
}

/*
 * Lets the user pick replacement fonts by editing a private copy of the caller's rows in a modal
 * dialog. The table is drawn from rows_, and the popups and the checkbox show the selected row. A
 * user's change goes the other way: the handler finds the selected row, changes it in rows_, then
 * calls reloadTable and adjustToTableSelection, so the controls show what the row holds
 * afterwards. Filling the controls sets adjusting_, which stops the selection signal from starting
 * a second fill. The caller's vector is written back on OK alone.
 */
#include "ui/features/LWRTFFontMatchingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "layout/fonts/LWFontManager.h"
#include "model/values/LWCharacterFont.h"
#include "platform/ui/LWQtStrings.h"

namespace {

QString fontTitle(const LWCharacterFont* font) {
  return font ? toQString(pf::String::format("%@ %@", font->family(), font->face())) : QString();
}

}  // namespace

LWRTFFontMatchingDialog::LWRTFFontMatchingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("RTFFontMatchingPanel");
  setWindowTitle(localized("Font Matching"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  explanation_ = new QLabel(this);
  explanation_->setObjectName("explanation");
  explanation_->setWordWrap(true);
  layout->addWidget(explanation_);

  tableView_ = new QTableWidget(0, 2, this);
  tableView_->setObjectName("tableView");
  tableView_->setAccessibleName(localized("Fonts"));
  tableView_->setHorizontalHeaderLabels({localized("Font in the File"), localized("Replace With")});
  tableView_->horizontalHeader()->setStretchLastSection(true);
  tableView_->verticalHeader()->hide();
  tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
  tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(tableView_);

  auto* form = new QFormLayout;
  familyPopup_ = new QComboBox(this);
  familyPopup_->setObjectName("familyPopup");
  familyPopup_->setAccessibleName(localized("Family"));
  // Filled once, with listed families alone. A row whose font belongs to another family finds no
  // text here, and the popup then shows no choice.
  for (const auto& family : LWFontManager::fontManager().systemFontList())
    if (family && !family->familyName.isNull() && LWFontManager::isListedFamilyName(family->familyName))
      familyPopup_->addItem(toQString(family->familyName));
  facePopup_ = new QComboBox(this);
  facePopup_->setObjectName("facePopup");
  facePopup_->setAccessibleName(localized("Typeface"));
  form->addRow(localized("Family:"), familyPopup_);
  form->addRow(localized("Typeface:"), facePopup_);
  layout->addLayout(form);
  makeDefaultCheckbox_ = new QCheckBox(localized("Always use this font for this RTF font"), this);
  makeDefaultCheckbox_->setObjectName("makeDefaultCheckbox");
  layout->addWidget(makeDefaultCheckbox_);

  auto* buttons = new QDialogButtonBox(this);
  okButton_ = buttons->addButton(localized("OK"), QDialogButtonBox::AcceptRole);
  okButton_->setObjectName("okButton");
  okButton_->setDefault(true);
  cancelButton_ = buttons->addButton(localized("Cancel"), QDialogButtonBox::RejectRole);
  cancelButton_->setObjectName("cancelButton");
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(tableView_, &QTableWidget::itemSelectionChanged, this, [this] { adjustToTableSelection(); });
  // activated and clicked fire on the user's action, not when code sets an index or a tick, so
  // filling the controls does not count as a choice. itemSelectionChanged does fire for changes
  // made by code, hence adjusting_.
  connect(familyPopup_, &QComboBox::activated, this, [this](int i) { familyChosen(i); });
  connect(facePopup_, &QComboBox::activated, this, [this](int i) { faceChosen(i); });
  connect(makeDefaultCheckbox_, &QCheckBox::clicked, this, [this] { makeDefaultClicked(); });
  resize(520, 360);
}

bool LWRTFFontMatchingDialog::runFontMatchingPanel(std::vector<LWRTFFontMatchingRow>& rows) {
  // The file is named as the person knows it: a Word document converted to RTF is still a Word document.
  const QString kind = sourceKind().isEmpty() ? localized("RTF file") : toQString(sourceKind());
  explanation_->setText(localized("Some fonts used in this %1 are not installed. Choose the fonts to use instead.")
                            .arg(kind));
  setRows(rows);
  raise();
  // exec() blocks until the dialog closes. Escape or closing the window counts as Cancel and
  // leaves the caller's rows as they were.
  const bool ok = exec() == QDialog::Accepted;
  hide();
  if (ok) rows = rows_;
  return ok;
}

void LWRTFFontMatchingDialog::setRows(std::vector<LWRTFFontMatchingRow> rows) {
  rows_ = std::move(rows);
  reloadTable();
  tableView_->clearSelection();
  // Called explicitly because clearing a selection that is already empty sends no signal, and the
  // popups would not be brought into line with the new rows.
  adjustToTableSelection();
}

int LWRTFFontMatchingDialog::selectedRow() const {
  const QList<QTableWidgetItem*> selected = tableView_->selectedItems();
  if (selected.isEmpty()) return -1;
  const int row = selected.front()->row();
  // The table can lag behind rows_: setRows swaps the vector first, so row 5 may still be selected
  // when the new vector has 3 rows. Such a row counts as no selection.
  return row >= 0 && size_t(row) < rows_.size() ? row : -1;
}

void LWRTFFontMatchingDialog::reloadTable() {
  const int keep = selectedRow();
  adjusting_ = true;
  tableView_->setRowCount(int(rows_.size()));
  for (size_t i = 0; i < rows_.size(); ++i) {
    const LWRTFFontMatchingRow& row = rows_[i];
    const QString texts[2] = {toQString(row.rtfName), fontTitle(row.font.get())};
    for (int column = 0; column < 2; ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      QFont font = tableView_->font();
      font.setBold(row.remembers());
      item->setFont(font);
      item->setForeground(row.unmatched ? QColor(Qt::red) : tableView_->palette().color(QPalette::Text));
      tableView_->setItem(int(i), column, item);
    }
  }
  tableView_->resizeColumnToContents(0);
  // Selecting the row sends the selection signal, which adjustToTableSelection ignores while
  // adjusting_ is set; the callers call it themselves once the table is complete.
  if (keep >= 0) tableView_->selectRow(keep);
  adjusting_ = false;
}

void LWRTFFontMatchingDialog::adjustToTableSelection() {
  if (adjusting_) return;
  const int r = selectedRow();
  adjusting_ = true;
  if (r < 0) {
    familyPopup_->setCurrentIndex(familyPopup_->count() ? 0 : -1);
    facePopup_->clear();
    makeDefaultCheckbox_->setChecked(false);
  } else {
    const LWRTFFontMatchingRow& row = rows_[size_t(r)];
    const QString family = row.font ? toQString(row.font->family()) : QString();
    familyPopup_->setCurrentIndex(familyPopup_->findText(family));
    facePopup_->clear();
    if (auto entry = LWFontManager::fontManager().getFamilyDictionary(row.font ? row.font->family() : pf::String()))
      for (const LWFontFaceEntry& face : entry->familyMembers)
        if (!face.faceName.isNull()) facePopup_->addItem(toQString(face.faceName));
    // Adding the first item to an empty combo box makes it current. Index -1 undoes that when the
    // row has no font or its face is not in the list, so no face is shown that the row does not
    // have.
    facePopup_->setCurrentIndex(row.font ? facePopup_->findText(toQString(row.font->face())) : -1);
    makeDefaultCheckbox_->setChecked(row.remembers());
  }
  familyPopup_->setEnabled(r >= 0);
  facePopup_->setEnabled(r >= 0);
  makeDefaultCheckbox_->setEnabled(r >= 0);
  adjusting_ = false;
}

void LWRTFFontMatchingDialog::familyChosen(int index) {
  const int r = selectedRow();
  if (r < 0 || index < 0) return;
  rows_[size_t(r)].chooseFamily(fromQString(familyPopup_->itemText(index)));
  reloadTable();
  // Refills the face popup from the family the row has now; the faces of the previous one would
  // otherwise stay on offer.
  adjustToTableSelection();
}

void LWRTFFontMatchingDialog::faceChosen(int index) {
  const int r = selectedRow();
  if (r < 0 || index < 0) return;
  // A face name such as Bold occurs in many families, so the family shown goes along with it.
  rows_[size_t(r)].chooseFace(fromQString(familyPopup_->currentText()), fromQString(facePopup_->itemText(index)));
  reloadTable();
  adjustToTableSelection();
}

void LWRTFFontMatchingDialog::makeDefaultClicked() {
  const int r = selectedRow();
  if (r < 0) return;
  // The row decides: the tick that the click made is overwritten with remembers() when the
  // controls are filled again.
  rows_[size_t(r)].toggleRemember();
  reloadTable();
  adjustToTableSelection();
}

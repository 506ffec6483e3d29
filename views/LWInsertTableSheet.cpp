/*
 * Shows two number fields and a direction menu that start from the stored table choice and are
 * written back on OK. The constructor registers the defaults, builds the widgets and then calls
 * awakeFromNib() to load the values, in that order. Callers read the result through rowCount(),
 * columnCount() and isRTL().
 */
#include "views/LWInsertTableSheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

const char* const RowsKey = "LWDefaultNumberOfTableRows";
const char* const ColumnsKey = "LWDefaultNumberOfTableColumns";
const char* const DirectionKey = "LWDefaultTableDirectionIsRTL";

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

}  // namespace

void LWInsertTableSheet::registerDefaults() {
  defaults().registerDefaults(pf::Dictionary{{RowsKey, pf::Number::withLongLong(4)},
                                             {ColumnsKey, pf::Number::withLongLong(4)},
                                             {DirectionKey, pf::Number::withBool(false)}});
}

LWInsertTableSheet::LWInsertTableSheet(QWidget* parent) : QDialog(parent) {
  // Has to come before awakeFromNib() below, which reads these three keys.
  registerDefaults();
  setObjectName("Table_Insert");
  setWindowTitle(localized("Insert Table"));
  auto* form = new QFormLayout(this);
  rows_ = new QSpinBox(this);
  columns_ = new QSpinBox(this);
  // QSpinBox clamps to this range, so a stored 0 is shown as 1 and a stored 900 as 500.
  for (QSpinBox* field : {rows_, columns_}) field->setRange(1, 500);
  rows_->setObjectName("rowsField");
  rows_->setAccessibleName(localized("Rows"));
  columns_->setObjectName("columnsField");
  columns_->setAccessibleName(localized("Columns"));
  direction_ = new QComboBox(this);
  direction_->setObjectName("directionPopup");
  direction_->setAccessibleName(localized("Direction"));
  // The index is the meaning: item 0 is left to right and item 1 right to left, as awakeFromNib()
  // and isRTL() assume.
  direction_->addItem(localized("Left to Right"));
  direction_->addItem(localized("Right to Left"));
  form->addRow(localized("Rows:"), rows_);
  form->addRow(localized("Columns:"), columns_);
  form->addRow(localized("Direction:"), direction_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(localized("Insert"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName("insertTable:");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel:");
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // Stored before accept(), so whoever handles the accepted dialog already sees the new
    // defaults.
    rememberSettings();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  awakeFromNib();
}

// Overwrites what is in the fields, so calling it again on a reused sheet drops entries that were
// not confirmed.
void LWInsertTableSheet::awakeFromNib() {
  rows_->setValue(int(defaults().integerForKey(RowsKey)));
  columns_->setValue(int(defaults().integerForKey(ColumnsKey)));
  direction_->setCurrentIndex(defaults().boolForKey(DirectionKey) ? 1 : 0);
}

int LWInsertTableSheet::rowCount() const { return rows_->value(); }
int LWInsertTableSheet::columnCount() const { return columns_->value(); }
bool LWInsertTableSheet::isRTL() const { return direction_->currentIndex() == 1; }

void LWInsertTableSheet::rememberSettings() {
  defaults().setInteger(columnCount(), ColumnsKey);
  defaults().setInteger(rowCount(), RowsKey);
  defaults().setBool(isRTL(), DirectionKey);
}

#include "views/LWInsertDateSheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/objects/LWInlineDate.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The choice offered again.
int rememberedKind = 0;
int rememberedFormat = 0;

}  // namespace

LWInsertDateSheet::LWInsertDateSheet(QWidget* parent) : QDialog(parent) {
  setObjectName("Date_Insert");
  setWindowTitle(localized("Insert Date"));
  auto* layout = new QVBoxLayout(this);
  kinds_ = new QListWidget(this);
  kinds_->setObjectName("dateKindList");
  kinds_->setAccessibleName(localized("Date"));
  for (const char* title : {"Document creation date", "Document opening date", "Current date (as text)"})
    kinds_->addItem(localized(title));
  formats_ = new QComboBox(this);
  formats_->setObjectName("dateFormatPopup");
  formats_->setAccessibleName(localized("Format"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(localized("Insert"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName("insertDate:");
  layout->addWidget(kinds_);
  layout->addWidget(formats_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    rememberedKind = kinds_->currentRow();
    rememberedFormat = formats_->currentIndex();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void LWInsertDateSheet::prepareForShow() {
  patterns_ = {LWInlineDate::formatStringForLongDate(), LWInlineDate::formatStringForShortDate(),
               LWInlineDate::formatStringForTime()};
  formats_->clear();
  const pf::Ref<pf::Date> today = pf::Date::now();
  for (const pf::String& pattern : patterns_) formats_->addItem(toQString(LWInlineDate::stringForDate(*today, pattern)));
  kinds_->setCurrentRow(rememberedKind);
  formats_->setCurrentIndex(rememberedFormat);
}

int32_t LWInsertDateSheet::getDateType() const {
  switch (kinds_->currentRow()) {
    case 0: return kLWDateTypeDocumentCreation;
    case 1: return kLWDateTypeDocumentOpening;
    case 2: return kLWDateTypeNone;
    default: return -1;
  }
}

pf::String LWInsertDateSheet::getDateFormat() const {
  const int index = formats_->currentIndex();
  return index >= 0 && size_t(index) < patterns_.size() ? patterns_[size_t(index)] : pf::String();
}

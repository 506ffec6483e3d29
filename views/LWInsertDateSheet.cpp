/*
 * Offers three kinds of date and three formats, and carries the choice from one sheet to the next
 * through the user defaults. The constructor fills only the list of kinds, so prepareForShow() has
 * to run before the format menu has any items. Row numbers and indexes of FormatItems link the
 * widgets to the stored values: the titles in the constructor, the switch in prepareForShow() and
 * the switch in getDateType() have to change together.
 */
#include "views/LWInsertDateSheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/objects/LWInlineDate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

constexpr const char* DateTypeKey = "LWInsertDateDefaultDateType";
constexpr const char* DateFormatKey = "LWInsertDateDefaultDateFormat";

// The format items, in order: their titles and the placeholders the last choice is stored as, so that the next
// sheet uses the pattern of the locale in force then.
struct FormatItem {
  const char* title;
  const char* placeholder;
};
const FormatItem FormatItems[] = {{"Long date (%@)", "LWInsertDateSystemLongDateFormatPlaceholder"},
                                  {"Short date (%@)", "LWInsertDateSystemShortDateFormatPlaceholder"},
                                  {"Time (%@)", "LWInsertDateSystemTimeFormatPlaceholder"}};

pf::UserDefaults& defaults() {
  pf::UserDefaults& userDefaults = *pf::UserDefaults::standardUserDefaults();
  // The static's initializer does the registration on the first call; later calls skip it and just
  // return the shared object.
  static const bool registered = [&] {
    userDefaults.registerDefaults(pf::Dictionary{
        {DateTypeKey, pf::Number::withLongLong(kLWDateTypeDocumentCreation)},
        {DateFormatKey, pf::make<pf::StringObject>(pf::String(FormatItems[0].placeholder))}});
    return true;
  }();
  (void)registered;
  return userDefaults;
}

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
  // Storing comes before accept(), so code that reacts to the accepted dialog finds the new choice
  // in the defaults.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    rememberSettings();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void LWInsertDateSheet::prepareForShow() {
  // In the order of FormatItems: the loop below pairs title i with pattern i.
  const pf::String patterns[] = {LWInlineDate::formatStringForLongDate(), LWInlineDate::formatStringForShortDate(),
                                 LWInlineDate::formatStringForTime()};
  // Without this a second call would append three more items. Qt makes the first item added to an
  // empty menu current, so an unknown placeholder ends on the long date.
  formats_->clear();
  // The samples show the moment the sheet is prepared.
  const pf::Ref<pf::Date> now = pf::Date::now();
  for (size_t i = 0; i < std::size(FormatItems); i++)
    formats_->addItem(localized(FormatItems[i].title).replace("%@", toQString(LWInlineDate::stringForDate(*now, patterns[i]))),
                      toQString(patterns[i]));
  // A stored choice that is none of the known ones leaves the controls as they were.
  switch (defaults().integerForKey(DateTypeKey)) {
    case kLWDateTypeDocumentCreation: kinds_->setCurrentRow(0); break;
    case kLWDateTypeDocumentOpening: kinds_->setCurrentRow(1); break;
    case kLWDateTypeNone: kinds_->setCurrentRow(2); break;
    default: break;
  }
  // The placeholder is compared, not the pattern, which may differ between locales.
  const pf::String placeholder = defaults().stringForKey(DateFormatKey);
  for (size_t i = 0; i < std::size(FormatItems); i++)
    if (placeholder == pf::String(FormatItems[i].placeholder)) formats_->setCurrentIndex(int(i));
}

void LWInsertDateSheet::rememberSettings() {
  // With no row chosen this stores -1, which prepareForShow() matches to no row.
  defaults().setInteger(getDateType(), DateTypeKey);
  const int index = formats_->currentIndex();
  // The index is -1 while the menu is still empty; the stored format then stays as it is.
  if (index >= 0 && size_t(index) < std::size(FormatItems))
    defaults().setString(pf::String(FormatItems[index].placeholder), DateFormatKey);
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
  // The item's data is the pattern itself, not the placeholder that rememberSettings() stores.
  return formats_->currentIndex() >= 0 ? fromQString(formats_->currentData().toString()) : pf::String();
}

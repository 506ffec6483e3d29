/*
 * Asks which of three matchings to use, as a modal dialog of radio buttons whose row number is
 * both the stored value and the answer. The constructor checks the row remembered in the user
 * defaults, OK runs confirm(), which stores the checked row before closing, and askForMatching()
 * answers -1 when the dialog closes without being accepted.
 */
#include "views/LWMatchStylesSheet.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The stored choice; a user who chose the third row under the older key first sees the second one.
int64_t storedChoice() {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  const pf::String key(LWMatchStylesSheet::DefaultChoiceKey);
  // The key's presence is tested, not its value, because 0 is itself a valid choice. Without the
  // newer key, an older 2 becomes row 1 and other values become row 0.
  if (defaults->objectForKey(key)) return defaults->integerForKey(key);
  return defaults->integerForKey(pf::String(LWMatchStylesSheet::OlderDefaultChoiceKey)) == 2 ? 1 : 0;
}

}  // namespace

LWMatchStylesSheet::LWMatchStylesSheet(QWidget* parent) : QDialog(parent) {
  setObjectName("Switch_StyleSet_sheet");
  setWindowTitle(localized("Match Styles"));
  setWindowModality(Qt::WindowModal);
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(localized("How should the styles of the text be matched to the new style set?"), this));
  auto* group = new QButtonGroup(this);
  const char* titles[3] = {"Match styles with the same name and the same attributes",
                           "Match styles with the same name", "Match styles with the same attributes"};
  for (int row = 0; row < 3; ++row) {
    choices_[row] = new QRadioButton(localized(titles[row]), this);
    choices_[row]->setObjectName(QStringLiteral("match%1").arg(row));
    group->addButton(choices_[row], row);
    column->addWidget(choices_[row]);
  }
  column->addWidget(new QLabel(localized("Styles the new set does not have stay in the document."), this));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { confirm(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  const int64_t choice = storedChoice();
  // A stored number outside 0 to 2, say 7, checks row 0 instead of indexing past the array, so a
  // row is checked from the start.
  choices_[choice >= 0 && choice <= 2 ? choice : 0]->setChecked(true);
}

int32_t LWMatchStylesSheet::result() const {
  for (int row = 0; row < 3; ++row)
    if (choices_[row]->isChecked()) return row;
  return 0;
}

void LWMatchStylesSheet::confirm() {
  pf::UserDefaults::standardUserDefaults()->setInteger(result(), pf::String(DefaultChoiceKey));
  accept();
}

int32_t LWMatchStylesSheet::askForMatching(QWidget* window) {
  LWMatchStylesSheet sheet(window);
  // The sheet is closed but not yet destroyed here, so its radio buttons can still be read.
  return sheet.exec() == QDialog::Accepted ? sheet.result() : -1;
}

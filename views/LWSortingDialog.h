#pragma once
// The advanced sort's dialog: every option of a sort (direction, how the selection is cut into items, the method
// and its language, secondary items under their paragraph, the list of leading words to ignore, an enclosure to
// skip and whether to remove it) shown and changed on a copy of the options it was opened with. Opened over the
// document window; Sort hands the edited options to the caller, Cancel hands nothing.

#include <QDialog>

#include <functional>

#include "features/sorting/LWSortingOptions.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

class LWSortingDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit LWSortingDialog(QWidget* parent = nullptr);

  // Opens the dialog window-modally on a copy of the options: a table selection cuts into table rows or columns,
  // text never does (rows and columns become paragraphs). done receives the edited options after Sort.
  void run(const LWSortingOptions& options, bool forTable, std::function<void(pf::Ref<LWSortingOptions>)> done);
  const LWSortingOptions* options() const { return options_.get(); }
  // Shows the options in every control.
  void adjust();

  QToolButton* ascendingButton() const { return ascending_; }
  QToolButton* descendingButton() const { return descending_; }
  QComboBox* delimiterPopup() const { return delimiterPopup_; }
  QLineEdit* delimiterField() const { return delimiterField_; }
  QRadioButton* alphabeticalButton() const { return alphabetical_; }
  QRadioButton* numericalButton() const { return numerical_; }
  QComboBox* languagePopup() const { return languagePopup_; }
  QCheckBox* secondarySortCheckbox() const { return secondary_; }
  QComboBox* secondaryPrefixPopup() const { return prefixPopup_; }
  QLineEdit* secondaryPrefixField() const { return prefixField_; }
  QCheckBox* ignoringCheckbox() const { return ignoring_; }
  QListWidget* ignoringList() const { return ignoringList_; }
  QPushButton* ignoringAddButton() const { return addButton_; }
  QPushButton* ignoringDeleteButton() const { return deleteButton_; }
  QCheckBox* alsoIgnoreCheckbox() const { return alsoIgnore_; }
  QComboBox* alsoIgnorePopup() const { return alsoIgnorePopup_; }
  QCheckBox* removeEnclosingCheckbox() const { return removeEnclosing_; }
  QPushButton* sortButton() const { return sortButton_; }

  // The actions of the controls, as a person's choice performs them.
  void chooseDelimiter(int index);
  void commitDelimiterField();
  void choosePrefix(int index);
  void commitPrefixField();
  void addIgnoredWord();
  void deleteIgnoredWord();

 private:
  void setOptions(pf::Ref<LWSortingOptions> options);
  void rebuildDelimiterPopup();
  void ignoredWordEdited(int row, const QString& text);

  pf::Ref<LWSortingOptions> options_;
  bool forTable_ = false;
  bool adjusting_ = false;
  std::function<void(pf::Ref<LWSortingOptions>)> done_;

  QToolButton* ascending_;
  QToolButton* descending_;
  QComboBox* delimiterPopup_;
  QLineEdit* delimiterField_;
  QRadioButton* alphabetical_;
  QRadioButton* numerical_;
  QComboBox* languagePopup_;
  QCheckBox* secondary_;
  QComboBox* prefixPopup_;
  QLineEdit* prefixField_;
  QCheckBox* ignoring_;
  QListWidget* ignoringList_;
  QPushButton* addButton_;
  QPushButton* deleteButton_;
  QCheckBox* alsoIgnore_;
  QComboBox* alsoIgnorePopup_;
  QCheckBox* removeEnclosing_;
  QPushButton* sortButton_;
  QPushButton* cancelButton_;
};

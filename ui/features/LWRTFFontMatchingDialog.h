#pragma once
// The font-matching panel of RTF reading: one row per font the file names, its name and the font that will
// replace it ("family face"; bold when the choice is remembered, red when no installed font matched the name); for
// the selected row a family and a face popup and the "remember" checkbox. Runs modally; OK goes on reading with the
// rows as edited, Cancel stops the reading.

#include <QDialog>
#include <vector>

#include "interchange/rtf/LWRTFFontManager.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class LWRTFFontMatchingDialog final : public QDialog, public LWRTFFontMatchingPanel {
  Q_OBJECT

 public:
  explicit LWRTFFontMatchingDialog(QWidget* parent = nullptr);

  // LWRTFFontMatchingPanel: shows the rows and runs the panel modally; true for OK.
  bool runFontMatchingPanel(std::vector<LWRTFFontMatchingRow>& rows) override;

  // The rows shown (the panel edits a copy; runFontMatchingPanel hands it back on OK).
  void setRows(std::vector<LWRTFFontMatchingRow> rows);
  const std::vector<LWRTFFontMatchingRow>& rows() const { return rows_; }

  QTableWidget* tableView() const { return tableView_; }
  QLabel* explanation() const { return explanation_; }
  QComboBox* familyPopup() const { return familyPopup_; }
  QComboBox* facePopup() const { return facePopup_; }
  QCheckBox* makeDefaultCheckbox() const { return makeDefaultCheckbox_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

 private:
  void reloadTable();
  void adjustToTableSelection();
  void familyChosen(int index);
  void faceChosen(int index);
  void makeDefaultClicked();
  int selectedRow() const;

  std::vector<LWRTFFontMatchingRow> rows_;
  QLabel* explanation_;
  QTableWidget* tableView_;
  QComboBox* familyPopup_;
  QComboBox* facePopup_;
  QCheckBox* makeDefaultCheckbox_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  bool adjusting_ = false;
};

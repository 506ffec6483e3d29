#pragma once
// The document setup sheet: the binding direction, the screen background colour (on or off), the twenty document
// variables (their names from the user default "CustomVariableNames"), the keywords, category and comments, and
// the names of the text markers. Made once per window and filled each time it opens; nothing changes in the
// document until it is saved, and a value still being typed is committed by Save.

#include <QColor>
#include <QDialog>

#include <vector>

#include "model/document/LWTavrenDocumentSetup.h"
#include "platform/foundation/Collections.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class LWDocumentSetupSheet final : public QDialog {
  Q_OBJECT

 public:
  explicit LWDocumentSetupSheet(QWidget* parent = nullptr);

  void setDocumentSetup(const LWTavrenDocumentSetup& setup, const LWTavrenDocumentInfo& info, const pf::Array* markerNames);
  // The results of a saved sheet: a new setup, a new info holding only the variables, keywords, category and
  // comments (no template description or image), and the marker names.
  pf::Ref<LWTavrenDocumentSetup> documentSetup() const;
  pf::Ref<LWTavrenDocumentInfo> documentInfo() const;
  pf::Ref<pf::Array> markerNames() const;
  bool setupSaved() const { return setupSaved_; }

  void setBackgroundColorOn(bool on);
  void setBackgroundColor(const QColor& color);
  // The checkbox and the well follow the switch: with it off the well is disabled and shows white (the colour
  // chosen before is kept meanwhile).
  void adjustBackgroundColor();

  QComboBox* bindingDirectionPopup() const { return bindingDirectionPopup_; }
  QCheckBox* backgroundColorCheckbox() const { return backgroundColorCheckbox_; }
  QPushButton* backgroundColorWell() const { return backgroundColorWell_; }
  QTableWidget* variableList() const { return variableList_; }
  QTableWidget* markerNamesList() const { return markerNamesList_; }
  QLineEdit* keywordsField() const { return keywords_; }
  QLineEdit* categoryField() const { return category_; }
  QPlainTextEdit* commentsField() const { return comments_; }
  QPushButton* saveButton() const { return save_; }

 private:
  void save();

  QComboBox* bindingDirectionPopup_;
  QCheckBox* backgroundColorCheckbox_;
  QPushButton* backgroundColorWell_;
  QTableWidget* variableList_;
  QLineEdit* keywords_;
  QLineEdit* category_;
  QPlainTextEdit* comments_;
  QTableWidget* markerNamesList_;
  QPushButton* save_;
  QPushButton* cancel_;
  bool backgroundColorOn_ = false;
  QColor backgroundColor_ = Qt::white;
  bool setupSaved_ = false;
};

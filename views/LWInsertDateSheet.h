#pragma once
// The date-insertion dialog: which date (the document's creation date, its opening date, or today's date as plain
// text) and in which format (the long date, the short date or the time of the user's locale, each shown with
// the moment's sample). The last choice is stored in the user defaults (the format as a placeholder of the locale's
// pattern) and offered again, also in later runs; Cancel stores nothing.

#include <QDialog>

#include "platform/foundation/String.h"

class QComboBox;
class QListWidget;

class LWInsertDateSheet final : public QDialog {
  Q_OBJECT

 public:
  explicit LWInsertDateSheet(QWidget* parent = nullptr);
  // Fills the format menu with samples of today and selects the remembered choice.
  void prepareForShow();
  // The date type of the chosen row (1 creation, 2 opening, 0 today as text); -1 when none is chosen.
  int32_t getDateType() const;
  pf::String getDateFormat() const;
  // Stores the chosen type and format as the next sheet's choice.
  void rememberSettings();

  QListWidget* kindList() const { return kinds_; }
  QComboBox* formatPopup() const { return formats_; }

 private:
  QListWidget* kinds_;
  QComboBox* formats_;
};

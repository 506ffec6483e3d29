#pragma once
// The table-insertion dialog: rows, columns and the table's direction, offered as the user last chose them (user
// defaults "LWDefaultNumberOfTableRows", "LWDefaultNumberOfTableColumns", "LWDefaultTableDirectionIsRTL"); the
// choice is remembered only when the table is inserted.

#include <QDialog>

class QComboBox;
class QSpinBox;

class LWInsertTableSheet final : public QDialog {
  Q_OBJECT

 public:
  // Registers the three defaults (4 rows, 4 columns, left to right); runs when the first sheet is made.
  static void registerDefaults();
  explicit LWInsertTableSheet(QWidget* parent = nullptr);

  int rowCount() const;
  int columnCount() const;
  bool isRTL() const;
  // Writes the fields into the defaults (done by OK).
  void rememberSettings();
  // The fields as the defaults give them (each time the sheet is shown).
  void awakeFromNib();

  QSpinBox* rowsField() const { return rows_; }
  QSpinBox* columnsField() const { return columns_; }
  QComboBox* directionPopup() const { return direction_; }

 private:
  QSpinBox* rows_;
  QSpinBox* columns_;
  QComboBox* direction_;
};

#pragma once
// The question asked when a document with text takes another style set: how the styles its text uses are matched
// to the new set's (by name and values, by name alone, or by values alone). The last confirmed choice is kept in
// the user defaults and preselected next time; Cancel keeps the document as it was and stores nothing.

#include <QDialog>

#include <cstdint>

class QRadioButton;

class LWMatchStylesSheet final : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* DefaultChoiceKey = "LWMatchStylesSheetDefaultChoice_A";
  // Read only, for a choice stored by older versions.
  static constexpr const char* OlderDefaultChoiceKey = "LWMatchStylesSheetDefaultChoice";

  explicit LWMatchStylesSheet(QWidget* parent = nullptr);
  // The chosen matching: 0 by name and values, 1 by name, 2 by values; 0 when no row is chosen.
  int32_t result() const;
  QRadioButton* choiceButton(int row) const { return row >= 0 && row < 3 ? choices_[row] : nullptr; }

  // Runs the sheet over the window: the chosen matching, or -1 when cancelled.
  static int32_t askForMatching(QWidget* window);

 private:
  void confirm();

  QRadioButton* choices_[3] = {};
};

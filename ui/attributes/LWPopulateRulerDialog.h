#pragma once
// The dialog that fills a paragraph's ruler with evenly spaced tab stops: the kind, the first position, the distance
// between tabs, the indent of a combo tab's second half (never more than the distance), the alignment character of
// decimal tabs, the leader, and whether the kind's existing tabs go first. Confirmed answers are remembered in the
// user defaults (the alignment character as the application's default one); a cancel changes nothing.
//
// Window-modal and not waited for: the caller learns of the answer through accepted().

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include "ui/attributes/LWValuePopup.h"

class LWNumberField;
class LWTabLeaderType;
class LWTabType;

class LWTabLeaderTypePopup final : public LWEnumPopup {
  Q_OBJECT
 public:
  explicit LWTabLeaderTypePopup(QWidget* parent = nullptr);
  LWTabLeaderType* tabLeaderType() const;
};

class LWPopulateRulerDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit LWPopulateRulerDialog(QWidget* parent = nullptr);
  // Shows the dialog for tabs of the kind (an LWTabType value) in a paragraph of the direction.
  void runDialogWithTabType(int32_t typeValue, bool rtl);

  // ---- Answers, after accepted() ----
  LWTabType* tabType() const;
  bool shouldRemoveTabs() const { return cleanAllTabsOfSameTypeCheckbox->isChecked(); }
  float firstTabPosition() const;
  float distanceBetweenTabs() const;
  float indentTabIndent() const;
  LWTabLeaderType* tabLeaderType() const { return tabLeadTypePopup->tabLeaderType(); }

  // ---- Outlets ----
  QPointer<LWValuePopup> tabTypePopup;
  QPointer<LWNumberField> firstTabPositionField, distanceBetweenTabsField, indentTabIndentField;
  QPointer<QLineEdit> decimalTabAlignmentCharacter;
  QPointer<LWTabLeaderTypePopup> tabLeadTypePopup;
  QPointer<QCheckBox> cleanAllTabsOfSameTypeCheckbox;

  // ---- Actions ----
  void adjustToTabType();
  void decimalTabAlignmentCharacterAction();
  // The combo indent brought within the distance between tabs (0 for other kinds).
  float limitIndentTabIndentValue() const;

 private:
  void setupTabTypePopup();
  void adjustToDefault(int32_t typeValue);
  void saveDefaults();
  void limitIndent();

  QString lastValidDecimalCharacter_;
  bool isRTL_ = false;
};

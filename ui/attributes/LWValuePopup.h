#pragma once
// The popup buttons that show one value each. Every item carries its value as its represented object (a shared
// enumeration instance, a style, a number, a string, a dictionary, or the null object standing for any value);
// reading the popup answers the selected item's object, showing a value selects the item that carries it (shared
// instances by identity, other values by equality) and leaves no item selected when none does. Menus are built in
// code with the interface texts of their English keys; a popup's chosen() signal fires on every choice the person
// makes (never when the code selects).
//
// This file holds the base and the popups whose menus are fixed tables: the generic enumeration popup, the
// line, case, position, direction and fill popups with their item for any value, line thickness, line spacing
// method, measure unit, cell padding and cell vertical alignment.

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCaseType;
class LWCellVerticalAlignment;
class LWCharacterDirection;
class LWFillType;
class LWLineType;
class LWMeasureUnit;
class LWSupersubType;

class LWValuePopup : public QComboBox {
  Q_OBJECT
 public:
  explicit LWValuePopup(QWidget* parent = nullptr);

  // ---- Building the menu ----
  void removeAllItems();
  void addValueItem(const QString& title, pf::Ref<pf::Object> value);
  void addValueItem(const QString& title, const QIcon& icon, pf::Ref<pf::Object> value);
  // An item standing for no value (it carries nothing).
  void addEmptyItem(const QString& title);
  // An item that stands for the popup itself (an edit item, "Other..."): it carries no value.
  void addSelfItem(const QString& title);
  void addSeparatorItem();
  // The localised text of an English key.
  static QString titleOf(const char* key);

  // ---- Values ----
  // The selected item's object; null for none, a separator, an empty item or a self item.
  pf::Object* selectedObject() const;
  pf::Object* objectAtIndex(int index) const;
  bool isSelfItem(int index) const;
  bool isEmptyItem(int index) const;
  bool isSeparatorItem(int index) const;
  int indexOfObject(const pf::Object* value) const;
  // Selects the item carrying the value; no item is selected when none does.
  void selectObject(const pf::Object* value);
  void replaceItem(int index, const QString& title, pf::Ref<pf::Object> value);
  void removeItemAt(int index);
  int itemCount() const { return count(); }

  // The nil-attributes mode: an item for any value (the null object) comes first; the menu is rebuilt on a change.
  bool allowNilValue() const { return allowNilValue_; }
  void setAllowNilValue(bool allow);

 signals:
  // The person chose an item.
  void chosen();

 protected:
  // Rebuilds the menu (subclasses that have a fixed table override it).
  virtual void configureMenu() {}
  // The first item for any value and its separator, in the nil-attributes mode.
  void addAnyItem(const char* titleKey);

 private:
  enum class Kind : uint8_t { Value, Empty, Self, Separator };
  struct Item {
    Kind kind;
    pf::Ref<pf::Object> value;
  };
  std::vector<Item> items_;
  bool allowNilValue_ = false;
};

// A row of a fixed value table: the English title key (null for a separator) and the value.
struct LWValuePopupRow {
  const char* title;
  pf::Ref<pf::Object> value;
};

// A popup whose menu is a fixed table, optionally after an item for any value.
class LWTableValuePopup : public LWValuePopup {
  Q_OBJECT
 public:
  LWTableValuePopup(const char* anyTitle, std::function<std::vector<LWValuePopupRow>()> rows, const char* name,
                    QWidget* parent = nullptr);

 protected:
  void configureMenu() override;

 private:
  const char* anyTitle_;
  std::function<std::vector<LWValuePopupRow>()> rows_;
};

// The instances of any enumeration, with an optional item for no value before them and an optional edit item after
// them.
class LWEnumPopup : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWEnumPopup(QWidget* parent = nullptr) : LWValuePopup(parent) {}
  // instances: the class's allInstances; nilItem, editItem: titles or null.
  void setupWithEnumClass(const pf::Ref<pf::Array>& instances, const QString& nilItem, bool seperateNilItem,
                          const QString& editItem);
  // Null for the nil item and the edit item.
  pf::Object* enumValue() const { return selectedObject(); }
  // With null: the nil item, or (logged) the first value when there is none.
  void setEnumValue(const pf::Object* value);
  bool editItemSelected() const { return isSelfItem(currentIndex()); }
};

// The page range start (any, odd or even page) and the section start.
class LWPageStartOnPopup final : public LWEnumPopup {
  Q_OBJECT
 public:
  explicit LWPageStartOnPopup(QWidget* parent = nullptr);
};
class LWSectionStartOnPopup final : public LWEnumPopup {
  Q_OBJECT
 public:
  explicit LWSectionStartOnPopup(QWidget* parent = nullptr);
};

// The character value popups.
class LWLineTypePopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWLineTypePopup(QWidget* parent = nullptr);
  pf::Object* lineType() const { return selectedObject(); }
  void setLineType(const pf::Object* type) { selectObject(type); }
};
class LWCaseTypePopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWCaseTypePopup(QWidget* parent = nullptr);
  pf::Object* caseType() const { return selectedObject(); }
  void setCaseType(const pf::Object* type) { selectObject(type); }
};
class LWSupersubTypePopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWSupersubTypePopup(QWidget* parent = nullptr);
  pf::Object* supersubType() const { return selectedObject(); }
  void setSupersubType(const pf::Object* type) { selectObject(type); }
};
class LWCharacterDirectionPopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWCharacterDirectionPopup(QWidget* parent = nullptr);
  pf::Object* characterDirection() const { return selectedObject(); }
  void setCharacterDirection(const pf::Object* direction) { selectObject(direction); }
};
class LWFillTypePopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWFillTypePopup(QWidget* parent = nullptr);
  pf::Object* fillType() const { return selectedObject(); }
  void setFillType(const pf::Object* type) { selectObject(type); }
};

// Plain numbers: the selection does not change when no item has the value exactly.
class LWLineThicknessPopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWLineThicknessPopup(QWidget* parent = nullptr);
  float lineThickness() const;
  void setLineThickness(float thickness);
};
class LWLineSpacingMethodPopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWLineSpacingMethodPopup(QWidget* parent = nullptr);
  int32_t lineSpacingMethod() const;
  void setLineSpacingMethod(int32_t method);
};
class LWMeasureUnitPopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWMeasureUnitPopup(QWidget* parent = nullptr);
  pf::Object* measureUnit() const { return selectedObject(); }
  void setMeasureUnit(const pf::Object* unit) { selectObject(unit); }
};
class LWCellPaddingPopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWCellPaddingPopup(QWidget* parent = nullptr);
  float cellPadding() const;
  void setCellPadding(float padding);
};
class LWCellVerticalAlignmentPopup final : public LWTableValuePopup {
  Q_OBJECT
 public:
  explicit LWCellVerticalAlignmentPopup(QWidget* parent = nullptr);
  pf::Object* cellVerticalAlignment() const { return selectedObject(); }
  void setCellVerticalAlignment(const pf::Object* alignment) { selectObject(alignment); }
};

// Selects the first item whose number equals the value exactly; false (nothing changed) when none does.
bool LWSelectNumberItem(LWValuePopup& popup, double value);

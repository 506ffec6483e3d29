/*
 * Keeps a list of records beside the rows of a combo box and finds the selected value by the
 * current index. Index i must mean the same row in both, so rows are added, replaced and removed
 * through the methods here rather than through QComboBox directly. Table popups pass a function
 * that makes their rows, which configureMenu runs again at each rebuild; enumeration popups are
 * filled from a list of instances. The concrete popups add their tables and typed access to the
 * selection.
 */
#include "ui/attributes/LWValuePopup.h"

#include <QStandardItemModel>

#include "model/values/LWCaseType.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWEnum.h"
#include "model/values/LWFillType.h"
#include "model/values/LWLineType.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWPageRangeStartOn.h"
#include "model/values/LWSectionStartOn.h"
#include "model/values/LWSupersubType.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

// ---- The base ---------------------------------------------------------------------------------------------------------

LWValuePopup::LWValuePopup(QWidget* parent) : QComboBox(parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // QComboBox emits activated only when the user chooses, even if the same item is chosen again,
  // and not for setCurrentIndex. That makes chosen() silent for changes from code.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { emit chosen(); });
}

QString LWValuePopup::titleOf(const char* key) { return localized(key); }

void LWValuePopup::removeAllItems() {
  // Clearing resets the current index, which would otherwise emit currentIndexChanged.
  const QSignalBlocker block(this);
  clear();
  items_.clear();
}

void LWValuePopup::addValueItem(const QString& title, pf::Ref<pf::Object> value) {
  // The box gets its row before the record exists. Adding to an empty box can make row 0 current
  // at once, and a slot reading the selection at that point gets null from the bounds check in
  // objectAtIndex.
  addItem(title);
  items_.push_back({Kind::Value, std::move(value)});
}

void LWValuePopup::addValueItem(const QString& title, const QIcon& icon, pf::Ref<pf::Object> value) {
  addItem(icon, title);
  items_.push_back({Kind::Value, std::move(value)});
}

void LWValuePopup::addEmptyItem(const QString& title) {
  addItem(title);
  items_.push_back({Kind::Empty, nullptr});
}

void LWValuePopup::addSelfItem(const QString& title) {
  addItem(title);
  items_.push_back({Kind::Self, nullptr});
}

void LWValuePopup::addSeparatorItem() {
  // A separator is a real row in the box and takes an index, so it needs a record as well; without
  // one, the values after it would be read one row off.
  insertSeparator(count());
  items_.push_back({Kind::Separator, nullptr});
}

// The null object is stored as an ordinary value, so choosing this item answers a non-null object
// and can be told apart from having nothing selected. Outside the nil-attributes mode neither row
// is added and the table starts at index 0.
void LWValuePopup::addAnyItem(const char* titleKey) {
  if (!allowNilValue_) return;
  addValueItem(titleOf(titleKey), pf::Ref<pf::Object>(pf::Null::shared()));
  addSeparatorItem();
}

// The pointer is borrowed from the item's record; a caller that needs it after the menu is rebuilt
// must hold its own reference.
pf::Object* LWValuePopup::objectAtIndex(int index) const {
  if (index < 0 || size_t(index) >= items_.size() || items_[size_t(index)].kind != Kind::Value) return nullptr;
  return items_[size_t(index)].value.get();
}

pf::Object* LWValuePopup::selectedObject() const { return objectAtIndex(currentIndex()); }

bool LWValuePopup::isSelfItem(int index) const {
  return index >= 0 && size_t(index) < items_.size() && items_[size_t(index)].kind == Kind::Self;
}
bool LWValuePopup::isEmptyItem(int index) const {
  return index >= 0 && size_t(index) < items_.size() && items_[size_t(index)].kind == Kind::Empty;
}
bool LWValuePopup::isSeparatorItem(int index) const {
  return index >= 0 && size_t(index) < items_.size() && items_[size_t(index)].kind == Kind::Separator;
}

// Null finds nothing, not even an empty or self item, whose records hold null too. Two passes are
// needed so that an earlier item that is merely equal does not win over the very instance asked
// for.
int LWValuePopup::indexOfObject(const pf::Object* value) const {
  if (!value) return -1;
  // Shared instances first by identity, then anything equal.
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].kind == Kind::Value && items_[i].value.get() == value) return int(i);
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].kind == Kind::Value && pf::objectsEqual(items_[i].value.get(), value)) return int(i);
  return -1;
}

// A value that is not found gives -1, which QComboBox takes as no selection.
void LWValuePopup::selectObject(const pf::Object* value) { setCurrentIndex(indexOfObject(value)); }

// Both lists drop the same row and later rows move up: after removing 2, the old row 3 is row 2.
// An index out of range does nothing.
void LWValuePopup::removeItemAt(int index) {
  if (index < 0 || size_t(index) >= items_.size()) return;
  removeItem(index);
  items_.erase(items_.begin() + index);
}

// The row becomes a value item whatever kind it was before. Only its text and value change; an
// icon stays, and so does the selected index.
void LWValuePopup::replaceItem(int index, const QString& title, pf::Ref<pf::Object> value) {
  if (index < 0 || size_t(index) >= items_.size()) return;
  setItemText(index, title);
  items_[size_t(index)] = {Kind::Value, std::move(value)};
}

void LWValuePopup::setAllowNilValue(bool allow) {
  // An unchanged mode must not rebuild the menu, since a rebuild loses the selection. After a real
  // change the caller has to show its value again.
  if (allow == allowNilValue_) return;
  // Set before the rebuild, because addAnyItem reads it. In popups that do not override
  // configureMenu, only the flag changes.
  allowNilValue_ = allow;
  const QSignalBlocker block(this);
  configureMenu();
}

bool LWSelectNumberItem(LWValuePopup& popup, double value) {
  for (int i = 0; i < popup.itemCount(); ++i) {
    // Separators and items of other types give null here and are passed over. The comparison is
    // exact in double: a number held as 0.1f widens to about 0.1000000015 and does not equal 0.1,
    // while whole numbers match.
    auto* number = dynamic_cast<pf::Number*>(popup.objectAtIndex(i));
    if (number && number->doubleValue() == value) {
      popup.setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

// ---- Fixed tables -----------------------------------------------------------------------------------------------------

LWTableValuePopup::LWTableValuePopup(const char* anyTitle, std::function<std::vector<LWValuePopupRow>()> rows,
                                     const char* name, QWidget* parent)
    : LWValuePopup(parent), anyTitle_(anyTitle), rows_(std::move(rows)) {
  setObjectName(name);
  // Within this constructor the virtual call reaches this class's configureMenu, not an override
  // further down. The title and row function are already set by then. The nil-attributes mode is
  // still off, so the item for any value appears only after setAllowNilValue(true).
  configureMenu();
}

void LWTableValuePopup::configureMenu() {
  // Starts from an empty menu and asks for the rows afresh, so repeated calls do not pile up
  // items.
  removeAllItems();
  if (anyTitle_) addAnyItem(anyTitle_);
  for (const LWValuePopupRow& row : rows_()) {
    if (!row.title)
      addSeparatorItem();
    else
      addValueItem(titleOf(row.title), row.value);
  }
}

namespace {

// Brings a pointer to some enumeration class to the common item type. The class must be completely
// defined for this conversion, hence the model headers above.
template <class T>
pf::Ref<pf::Object> instance(T* value) {
  return pf::Ref<pf::Object>(value);
}

pf::Ref<pf::Object> number(float value) { return pf::Number::withFloat(value); }

}  // namespace

LWLineTypePopup::LWLineTypePopup(QWidget* parent)
    : LWTableValuePopup(
          "<any line>",
          [] {
            auto t = [](int32_t v) { return instance(LWLineType::lineTypeWithValue(v)); };
            // Menu order is not numeric order, so an index must not be used as a line type. In
            // these rows 1 and 4 add up to 5 for underline with overline, and the double forms 17
            // and 18 are 16 more than 1 and 2. "Underline" stands at index 2, or at 4 once the
            // item for any value and its separator come first.
            return std::vector<LWValuePopupRow>{{"None", t(0)},
                                                {nullptr, nullptr},
                                                {"Underline", t(1)},
                                                {"Overline", t(4)},
                                                {"Strikethrough", t(2)},
                                                {nullptr, nullptr},
                                                {"Double Underline", t(17)},
                                                {"Double Strikethrough", t(18)},
                                                {"Underline and Overline", t(5)}};
          },
          "lineTypePopup", parent) {
  setAccessibleName(titleOf("Line"));
}

LWCaseTypePopup::LWCaseTypePopup(QWidget* parent)
    : LWTableValuePopup(
          "<any case>",
          [] {
            // The function captures nothing. It first runs inside the base constructor, before
            // this class's own construction, so it must not depend on the popup.
            auto t = [](int32_t v) { return instance(LWCaseType::caseTypeWithValue(v)); };
            return std::vector<LWValuePopupRow>{{"None", t(0)}, {"All Caps", t(1)}, {"Small Caps", t(2)}};
          },
          "caseTypePopup", parent) {
  setAccessibleName(titleOf("Case"));
}

LWSupersubTypePopup::LWSupersubTypePopup(QWidget* parent)
    : LWTableValuePopup(
          "<any position>",
          [] {
            auto t = [](int32_t v) { return instance(LWSupersubType::supersubWithValue(v)); };
            return std::vector<LWValuePopupRow>{{"Normal", t(0)}, {"Superscript", t(1)}, {"Subscript", t(2)}};
          },
          "supersubTypePopup", parent) {
  setAccessibleName(titleOf("Position"));
}

LWCharacterDirectionPopup::LWCharacterDirectionPopup(QWidget* parent)
    : LWTableValuePopup(
          "<any direction>",
          [] {
            auto t = [](int32_t v) { return instance(LWCharacterDirection::characterDirectionWithValue(v)); };
            return std::vector<LWValuePopupRow>{{"Default", t(0)}, {"Left to Right", t(1)}, {"Right to Left", t(2)}};
          },
          "characterDirectionPopup", parent) {
  setAccessibleName(titleOf("Direction"));
}

LWFillTypePopup::LWFillTypePopup(QWidget* parent)
    : LWTableValuePopup(
          "<any fill type>",
          [] {
            auto t = [](int32_t v) { return instance(LWFillType::fillTypeWithValue(v)); };
            // "None" carries a real instance, so choosing it differs from an empty selection, for
            // which fillType answers null.
            return std::vector<LWValuePopupRow>{{"None", t(0)}, {"Solid", t(1)}};
          },
          "fillTypePopup", parent) {
  setAccessibleName(titleOf("Fill"));
}

// The null first argument means there is no item for any value, even in the nil-attributes mode.
LWLineThicknessPopup::LWLineThicknessPopup(QWidget* parent)
    : LWTableValuePopup(
          nullptr,
          [] {
            return std::vector<LWValuePopupRow>{
                {"Hairline", number(0.05f)}, {nullptr, nullptr},   {"0.1 pt", number(0.1f)}, {"0.2 pt", number(0.2f)},
                {"0.3 pt", number(0.3f)},    {"0.4 pt", number(0.4f)}, {"0.5 pt", number(0.5f)}, {nullptr, nullptr},
                {"1 pt", number(1)},         {"2 pt", number(2)},      {"3 pt", number(3)},      {"4 pt", number(4)},
                {"5 pt", number(5)}};
          },
          "lineThicknessPopup", parent) {
  setAccessibleName(titleOf("Line Thickness"));
}

// No item holds 0, so 0 means that nothing is selected.
float LWLineThicknessPopup::lineThickness() const {
  auto* value = dynamic_cast<pf::Number*>(selectedObject());
  return value ? value->floatValue() : 0;
}

void LWLineThicknessPopup::setLineThickness(float thickness) {
  // The items hold single-precision values; compared as such.
  for (int i = 0; i < itemCount(); ++i) {
    auto* value = dynamic_cast<pf::Number*>(objectAtIndex(i));
    // Stops at the first match. A thickness outside the table, such as 1.5, runs through the loop
    // and leaves the earlier selection showing.
    if (value && value->floatValue() == thickness) return setCurrentIndex(i);
  }
}

LWLineSpacingMethodPopup::LWLineSpacingMethodPopup(QWidget* parent)
    : LWTableValuePopup(
          nullptr,
          [] {
            return std::vector<LWValuePopupRow>{{"Lines", pf::Number::withInt(0)}, {"Points", pf::Number::withInt(1)}};
          },
          "lineSpacingMethodPopup", parent) {
  setAccessibleName(titleOf("Line Spacing"));
}

// 0 is the number of "Lines" and also the answer when nothing is selected, so the two cannot be
// told apart here.
int32_t LWLineSpacingMethodPopup::lineSpacingMethod() const {
  auto* value = dynamic_cast<pf::Number*>(selectedObject());
  return value ? value->intValue() : 0;
}

// The widening from int32_t to double is exact, so 0 and 1 find their items; another number
// changes nothing.
void LWLineSpacingMethodPopup::setLineSpacingMethod(int32_t method) { LWSelectNumberItem(*this, method); }

LWMeasureUnitPopup::LWMeasureUnitPopup(QWidget* parent)
    : LWTableValuePopup(
          nullptr,
          [] {
            auto t = [](int32_t v) { return instance(LWMeasureUnit::measureUnitWithValue(v)); };
            return std::vector<LWValuePopupRow>{{"Points", t(0)}, {"Centimeters", t(1)}, {"Inches", t(2)}};
          },
          "measureUnitPopup", parent) {
  setAccessibleName(titleOf("Measure Unit"));
}

LWCellPaddingPopup::LWCellPaddingPopup(QWidget* parent)
    : LWTableValuePopup(
          nullptr,
          [] {
            return std::vector<LWValuePopupRow>{{"None", number(0)}, {nullptr, nullptr}, {"1 pt", number(1)},
                                                {"2 pt", number(2)},  {"3 pt", number(3)},  {"4 pt", number(4)},
                                                {"5 pt", number(5)}};
          },
          "cellPaddingPopup", parent) {
  setAccessibleName(titleOf("Cell Padding"));
}

// 0 comes back both for "None" and for no selection.
float LWCellPaddingPopup::cellPadding() const {
  auto* value = dynamic_cast<pf::Number*>(selectedObject());
  return value ? value->floatValue() : 0;
}

// The items are whole numbers from 0 to 5; a padding of 2.5 keeps the current selection.
void LWCellPaddingPopup::setCellPadding(float padding) { LWSelectNumberItem(*this, padding); }

LWCellVerticalAlignmentPopup::LWCellVerticalAlignmentPopup(QWidget* parent)
    : LWTableValuePopup(
          nullptr,
          [] {
            auto t = [](int32_t v) { return instance(LWCellVerticalAlignment::tableCellVerticalAlignmentWithValue(v)); };
            return std::vector<LWValuePopupRow>{{"Top", t(0)}, {"Middle", t(1)}, {"Bottom", t(2)}, {"Justify", t(3)}};
          },
          "cellVerticalAlignmentPopup", parent) {
  setAccessibleName(titleOf("Vertical Alignment"));
}

// ---- The enumeration popup ------------------------------------------------------------------------------------------

void LWEnumPopup::setupWithEnumClass(const pf::Ref<pf::Array>& instances, const QString& nilItem, bool seperateNilItem,
                                     const QString& editItem) {
  removeAllItems();
  // The item for no value is added only when there are instances to follow it. The edit item does
  // not depend on this: with an empty list it still comes, at index 1 after its separator. Titles
  // are tested for null, so an empty but non-null string still makes an item.
  const bool any = instances && instances->count() > 0;
  if (any && !nilItem.isNull()) {
    addEmptyItem(nilItem);
    if (seperateNilItem) addSeparatorItem();
  }
  if (instances)
    for (const pf::Ref<pf::Object>& value : *instances) {
      // An object that is not an LWEnum still gets a row and can be selected, but its title is
      // blank.
      auto* e = dynamic_cast<LWEnum*>(value.get());
      addValueItem(e ? toQString(e->stringDescription()) : QString(), value);
    }
  if (!editItem.isNull()) {
    addSeparatorItem();
    addSelfItem(editItem);
  }
}

// A non-null value that is not listed clears the selection, while null goes to index 0.
void LWEnumPopup::setEnumValue(const pf::Object* value) {
  if (value) return selectObject(value);
  if (itemCount() == 0) return;
  // The item for no value answers null here, so it is selected without a log entry. A non-null
  // object means the menu has no such item, and its first value is logged and then selected.
  if (pf::Object* first = objectAtIndex(0))
    pf::log("LWEnumPopup: called with nil with no nil item enaled %@", first->description());
  setCurrentIndex(0);
}

LWPageStartOnPopup::LWPageStartOnPopup(QWidget* parent) : LWEnumPopup(parent) {
  setObjectName("pageStartOnPopup");
  setAccessibleName(titleOf("Start On"));
  // Null titles give a menu of instances alone, so setEnumValue(null) logs and selects the first
  // of them.
  setupWithEnumClass(LWPageRangeStartOn::allInstances(), QString(), false, QString());
}

LWSectionStartOnPopup::LWSectionStartOnPopup(QWidget* parent) : LWEnumPopup(parent) {
  setObjectName("sectionStartOnPopup");
  setAccessibleName(titleOf("Start On"));
  // Without an edit item, editItemSelected stays false for this popup.
  setupWithEnumClass(LWSectionStartOn::allInstances(), QString(), false, QString());
}

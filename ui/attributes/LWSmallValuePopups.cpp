/*
 * Fills drop-down menus whose items pair a title with a value object, then translates between the
 * selected item and the plain value a caller wants. The constructors name the widget and build the
 * menu at once, so later setters can search finished items. Numbers become model objects through
 * lookup functions such as encodingWithValue. The size popup also alters its own menu: a size the
 * list lacks takes over one custom slot, and a modal prompt supplies sizes typed by hand. The
 * encoding and wrap menus are rebuilt when their flags change.
 */
#include "ui/attributes/LWSmallValuePopups.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

#include "model/values/LWEncoding.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWScript.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWPalettesDisabling.h"

// Strips characters from the right of a fixed three-decimal text. The test for a dot protects the
// zeros of whole numbers: 20 goes from "20.000" to "20." and then to "20", where the loop stops.
// Digits past the third decimal are rounded away, so 0.0004 gives "0".
QString LWPlainNumberText(double value) {
  // Up to three decimals, trailing zeros dropped.
  QString text = QString::number(value, 'f', 3);
  while (text.contains('.') && (text.endsWith('0') || text.endsWith('.'))) {
    // Read before the chop, because the character is gone afterwards.
    const bool dot = text.endsWith('.');
    text.chop(1);
    if (dot) break;
  }
  return text;
}

// ---- Encodings ----------------------------------------------------------------------------------------------------

LWEncodingPopup::LWEncodingPopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("encodingPopup");
  setAccessibleName(titleOf("Encoding"));
  buildEncodingMenu();
}

// Starts from an empty menu, so it can run again whenever a flag changes. Nothing here puts the
// former selection back; a caller that depends on one sets the encoding afterwards.
void LWEncodingPopup::buildEncodingMenu() {
  ++builds_;
  removeAllItems();
  struct Row {
    const char* title;  // null ends a group
    int32_t value;
  };
  // The rows stand in menu order, which has no relation to the numbers passed to
  // encodingWithValue. A row with a null title becomes a separator. The last group has no such row
  // after it, so the menu does not end in a line.
  static const Row rows[] = {
      {"Arabic (Mac)", 16}, {"Arabic (ISO8859-6)", 17}, {"Arabic (Windows)", 18}, {nullptr, 0},
      {"Baltic (ISO8853-4)", 26}, {"Baltic (Windows)", 27}, {nullptr, 0},
      {"Central European (Mac)", 13}, {"Central European (ISO8859-2)", 14}, {"Central European (Windows)", 15},
      {nullptr, 0},
      {"Cyrillic (Mac)", 10}, {"Cyrillic (ISO8859-5)", 11}, {"Cyrillic (Windows)", 12}, {nullptr, 0},
      {"Farsi (Mac)", 19}, {nullptr, 0},
      {"Greek (Mac)", 7}, {"Greek (ISO8859-7)", 8}, {"Greek (Windows)", 9}, {nullptr, 0},
      {"Hebrew (Mac)", 4}, {"Hebrew (ISO8859-8)", 5}, {"Hebrew (Windows)", 6}, {nullptr, 0},
      {"Japanese (Mac)", 33}, {"Japanese (Windows)", 34}, {"Japanese (Shift-JIS)", 35}, {"Japanese (EUC)", 36},
      {nullptr, 0},
      {"Korean (Mac)", 42}, {"Korean (Windows)", 43}, {"Korean (ISO 2022-KR)", 44}, {"Korean (EUC)", 45},
      {nullptr, 0},
      {"Roman (Mac)", 1}, {"Roman (ISO8859-1)", 2}, {"Roman (Windows)", 3}, {nullptr, 0},
      {"Turkish (Mac)", 23}, {"Turkish (ISO8853-9)", 24}, {"Turkish (Windows)", 25}, {nullptr, 0},
      {"Croatian (Mac)", 28}, {"Icelandic (Mac)", 29}, {"Romanian (Mac)", 30}, {nullptr, 0},
      {"Simplified Chinese (Mac)", 39}, {"Simplified Chinese (Windows)", 40}, {nullptr, 0},
      {"Traditional Chinese (Mac)", 37}, {"Traditional Chinese (Windows)", 38}, {"Chinese (GB 18030)", 41},
      {nullptr, 0},
      {"Ukrainian (ISO8853-5)", 31},
  };
  auto add = [this](const char* title, int32_t value) {
    addValueItem(titleOf(title), pf::Ref<pf::Object>(LWEncoding::encodingWithValue(value)));
  };
  // The comma operator ties each separator to the condition of its item, so a hidden item leaves
  // no stray line. With all three flags set the menu opens with Auto detect, Unicode and UTF-8,
  // each above its own line; with none set it opens at Arabic (Mac).
  if (showAutoDetectItem_) add("Auto detect", 65535), addSeparatorItem();
  if (showUnicodeItem_) add("Unicode", 0), addSeparatorItem();
  if (showUTF8Item_) add("UTF-8", 20), addSeparatorItem();
  for (const Row& row : rows) {
    if (row.title)
      add(row.title, row.value);
    else
      addSeparatorItem();
  }
}

void LWEncodingPopup::setShowUnicode(bool unicode, bool utf8, bool autoDetect) {
  if (unicode == showUnicodeItem_ && utf8 == showUTF8Item_ && autoDetect == showAutoDetectItem_) return;
  // The flags are stored before the rebuild, which reads them.
  showUnicodeItem_ = unicode;
  showUTF8Item_ = utf8;
  showAutoDetectItem_ = autoDetect;
  buildEncodingMenu();
}

// ---- Sizes --------------------------------------------------------------------------------------------------------

LWOtherFontSizePanel::LWOtherFontSizePanel(QWidget* parent)
    : QDialog(parent), formatter_(pf::make<LWMeasureUnitFormatter>(0, true, false, 3, false)) {
  setObjectName("OtherFontSize");
  setWindowTitle(localized("Other Font Size"));
  auto* layout = new QFormLayout(this);
  field_ = new QLineEdit(this);
  field_->setObjectName("otherSizeField");
  field_->setAccessibleName(localized("Font Size"));
  layout->addRow(localized("Font Size:"), field_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

LWOtherFontSizePanel::~LWOtherFontSizePanel() = default;

// Cancelling, unreadable text and a typed 0 all come back as 0, and getSizeWithCurrentSize treats
// them alike as no choice.
float LWOtherFontSizePanel::getOtherSize(float currentSize) {
  field_->setText(toQString(formatter_->stringForObjectValue(pf::Number::withFloat(currentSize).get())));
  field_->selectAll();
  field_->setFocus();
  int result;
  {
    // The guard lives in this inner block so that it ends as soon as the dialog closes, before the
    // text is parsed; the result is declared outside because it is needed later.
    LWPalettesDisabled disabled;
    result = exec();
  }
  if (result != QDialog::Accepted) return 0;
  pf::Ref<pf::Object> value;
  pf::String error;
  if (!formatter_->getObjectValue(&value, fromQString(field_->text()), &error)) {
    // Nothing readable was typed: no size (the caller keeps its current one).
    pf::log("getOtherSize: %@", error);
    return 0;
  }
  auto* number = dynamic_cast<pf::Number*>(value.get());
  return number ? number->floatValue() : 0;
}

LWSizePopup::LWSizePopup(QWidget* parent)
    : LWValuePopup(parent), sizes_{9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 28, 36, 48, 15} {
  setObjectName("sizePopup");
  setAccessibleName(titleOf("Size"));
  configureMenu();
}

// Takes the custom size from the end of sizes_, so a rebuild keeps the last one. The constructor
// may call this in its body because sizes_ is filled by then.
void LWSizePopup::configureMenu() {
  removeAllItems();
  addAnyItem("<any size>");
  for (size_t i = 0; i < sizes_.size(); ++i) {
    // The last entry is the custom slot, set apart from the fixed sizes: at first 48, a line, then
    // 15.
    if (i + 1 == sizes_.size()) addSeparatorItem();
    addValueItem(LWPlainNumberText(sizes_[i]), pf::Number::withFloat(sizes_[i]));
  }
  addSelfItem(titleOf("Other..."));
}

// Sizes are matched as exact floats. With 15 in the custom slot, 17 matches no item, so the item
// for 15 is replaced by one for 17 and selected. A later 12 selects the listed 12 and leaves 17 in
// the slot.
void LWSizePopup::adjustToSize(float size) {
  if (size == 0) return setCurrentIndex(indexOfObject(pf::Null::shared()));
  for (int i = 0; i < itemCount(); ++i) {
    auto* number = dynamic_cast<pf::Number*>(objectAtIndex(i));
    if (number && number->floatValue() == size) return setCurrentIndex(i);
  }
  // Not in the list: the custom slot takes the size.
  const float custom = sizes_.back();
  // The old custom size is kept in a local first, since it is the key that finds the item to
  // replace. The vector takes the new size so that a later configureMenu shows it too.
  sizes_.back() = size;
  int customItem = -1;
  // Runs from the end because the custom slot comes after the fixed sizes; the cast passes over
  // items that carry no number.
  for (int i = itemCount() - 1; i >= 0; --i) {
    auto* number = dynamic_cast<pf::Number*>(objectAtIndex(i));
    if (number && number->floatValue() == custom) {
      customItem = i;
      break;
    }
  }
  if (customItem < 0) {
    pf::log("adjustToSize:Couldn't find 'other' item");
    return setCurrentIndex(-1);
  }
  replaceItem(customItem, LWPlainNumberText(size), pf::Number::withFloat(size));
  setCurrentIndex(customItem);
}

// The panel is made on first use and kept for later prompts. As a child of the popup it is deleted
// along with it.
LWOtherFontSizePanel& LWSizePopup::otherFontSizePanel() {
  if (!panel_) panel_ = new LWOtherFontSizePanel(this);
  return *panel_;
}

// Not a plain getter: with "Other..." selected it opens a modal dialog and moves the selection.
// For a current size of 12, typing 17 returns 17 and puts it in the custom slot, while cancelling
// returns 12 and selects 12.
float LWSizePopup::getSizeWithCurrentSize(float currentSize) {
  const int index = currentIndex();
  if (objectAtIndex(index) == pf::Null::shared()) return 0;
  if (isSelfItem(index)) {
    float size = otherFontSizePanel().getOtherSize(currentSize);
    if (size == 0) size = currentSize;
    // Moves the selection off "Other...", so the popup shows the size in force rather than the
    // command.
    adjustToSize(size);
    return size;
  }
  auto* number = dynamic_cast<pf::Number*>(objectAtIndex(index));
  // An item that carries no number leaves the current size in force.
  return number ? number->floatValue() : currentSize;
}

// ---- Scripts ------------------------------------------------------------------------------------------------------

LWScriptPopup::LWScriptPopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("scriptPopup");
  setAccessibleName(titleOf("Script"));
  configureMenu();
}

void LWScriptPopup::configureMenu() {
  removeAllItems();
  addAnyItem("<any script>");
  // Sorted by title with "None" first, so the numbers that scriptWithValue looks up are out of
  // sequence on purpose of the menu order.
  static const std::pair<int32_t, const char*> rows[] = {{0, "None"},     {5, "Arabic"},   {6, "CJK"},
                                                         {4, "Cyrillic"}, {9, "Ethiopic"}, {10, "Georgian"},
                                                         {3, "Greek"},    {1, "Hebrew"},   {2, "Roman"},
                                                         {7, "Syriac"},   {8, "Thaana"}};
  for (const auto& [value, key] : rows) addValueItem(titleOf(key), pf::Ref<pf::Object>(LWScript::scriptWithValue(value)));
}

// ---- Shortcuts ----------------------------------------------------------------------------------------------------

LWShortcutPopupCell::LWShortcutPopupCell(const pf::String& modifiers, const std::vector<pf::String>& characters,
                                         QWidget* parent)
    : LWValuePopup(parent) {
  setObjectName("shortcutPopup");
  setAccessibleName(titleOf("Shortcut"));
  setFrame(false);
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  setFont(small);
  addValueItem(QStringLiteral("-"), pf::make<pf::StringObject>(pf::String(u"")));
  // The title joins modifiers and character, but the item carries the character alone. objectValue
  // and setObjectValue therefore deal in characters without modifiers.
  for (const pf::String& c : characters)
    addValueItem(toQString(pf::String::format("%@%@", modifiers, c)), pf::make<pf::StringObject>(c));
}

pf::String LWShortcutPopupCell::objectValue() const {
  auto* value = dynamic_cast<pf::StringObject*>(selectedObject());
  return value ? value->value() : pf::String();
}

// Compares the text, not the objects: the constructor makes a new StringObject for each item, so a
// caller has no matching pointer to look for.
void LWShortcutPopupCell::setObjectValue(const pf::String& value) {
  for (int i = 0; i < itemCount(); ++i) {
    auto* item = dynamic_cast<pf::StringObject*>(objectAtIndex(i));
    if (item && item->value() == value) return setCurrentIndex(i);
  }
}

// ---- Number notations ---------------------------------------------------------------------------------------------

LWNumericNotationTypePopup::LWNumericNotationTypePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("numericNotationPopup");
  setAccessibleName(titleOf("Numbering"));
  build();
}

std::vector<int32_t> LWNumericNotationTypePopup::numericInstances() const { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 24}; }

// The list comes from the virtual numericInstances, so the same loop serves the short and the full
// menu.
void LWNumericNotationTypePopup::build() {
  removeAllItems();
  for (int32_t value : numericInstances()) {
    if (value < 0) {
      addSeparatorItem();
      continue;
    }
    // A number without a notation type is left out of the menu.
    LWNumericNotationType* type = LWNumericNotationType::numericNotationTypeWithValue(value);
    if (type) addValueItem(toQString(type->stringDescription()), pf::Ref<pf::Object>(type));
  }
}

LWListSymbolFormatTypePopup::LWListSymbolFormatTypePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("listSymbolFormatPopup");
  setAccessibleName(titleOf("Symbol Format"));
  configureMenu();
}

void LWListSymbolFormatTypePopup::configureMenu() {
  removeAllItems();
  // The reference keeps the array alive while the loop uses plain pointers to its elements.
  pf::Ref<pf::Array> all = LWListSymbolFormatType::allInstances();
  for (uint32_t i = 0; i < all->count(); ++i)
    if (auto* type = dynamic_cast<LWListSymbolFormatType*>(all->objectAtIndex(i)))
      addValueItem(toQString(type->stringDescription()), pf::Ref<pf::Object>(type));
}

LWNumericNotationTypePopupFull::LWNumericNotationTypePopupFull(QWidget* parent) : LWNumericNotationTypePopup(parent) {
  // The base constructor has already built the short menu, because a virtual call made there
  // reaches the base version of numericInstances. Only in this body is the override in force, so
  // the second build is what brings in the full list.
  build();
}

std::vector<int32_t> LWNumericNotationTypePopupFull::numericInstances() const {
  // This is menu order, not numeric order: 19 stands alone above a line, then come the ten
  // notations of the base class in another sequence, then the remaining ones below a second line.
  return {19, -1, 0, 1, 2, 4, 5, 8, 24, 6, 7, 3, -1, 23, 9, 10, 13, 14, 11, 15, 16, 12, 17, 18, 20, 21, 22};
}

// ---- Wrap-around types --------------------------------------------------------------------------------------------

LWWrapAroundTypePopup::LWWrapAroundTypePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("wrapAroundTypePopup");
  setAccessibleName(titleOf("Wrap"));
  buildMenu();
}

// Carries the selection across the rebuild by type value. Type 5 exists in both menus and survives
// a switch under a different title; type 4 exists only for floating objects, so switching to
// inline falls back to the first item, no wrapping.
void LWWrapAroundTypePopup::buildMenu() {
  // Clearing, refilling and reselecting would otherwise send selection signals for a change the
  // user did not make. A caller that switches the flag must read wrapAroundType itself to notice a
  // fallback.
  const QSignalBlocker block(this);
  // Read before the items are removed, since the value comes from the selected one.
  const int32_t shown = wrapAroundType();
  removeAllItems();
  struct Row {
    int32_t type;
    const char* title;
  };
  static const Row floatingRows[] = {{0, "Don't wrap text around"}, {1, "Wrap around left side"},
                                     {2, "Wrap around right side"}, {3, "Wrap on both sides"},
                                     {4, "Wrap on bigger side"},    {5, "Wrap above and below"}};
  static const Row inlineRows[] = {{0, "Don't wrap text around"},
                                   {1, "Wrap around left side"},
                                   {2, "Wrap around right side"},
                                   {3, "Wrap on both sides"},
                                   {5, "Wrap above and below and center"},
                                   {6, "Wrap above and below and align left"},
                                   {7, "Wrap above and below and align right"}};
  auto add = [this](const Row& row) {
    addValueItem(titleOf(row.title), pf::Ref<pf::Object>(LWWrapAroundType::wrapAroundTypeWithValue(row.type)));
  };
  if (isFloating_)
    for (const Row& row : floatingRows) add(row);
  else
    for (const Row& row : inlineRows) add(row);
  const int index = indexOfObject(LWWrapAroundType::wrapAroundTypeWithValue(shown));
  setCurrentIndex(index >= 0 ? index : 0);
}

void LWWrapAroundTypePopup::setIsFloating(bool floating) {
  if (floating == isFloating_) return;
  isFloating_ = floating;
  buildMenu();
}

// 0 is also the value of the item that does not wrap, so the result alone does not tell it from an
// empty selection.
int32_t LWWrapAroundTypePopup::wrapAroundType() const {
  auto* type = dynamic_cast<LWWrapAroundType*>(selectedObject());
  return type ? type->value() : 0;
}

void LWWrapAroundTypePopup::setWrapAroundType(int32_t type) {
  LWWrapAroundType* value = LWWrapAroundType::wrapAroundTypeWithValue(type);
  // Guards against a number that has no type; a real type missing from the present menu, such as 6
  // while floating, ends up at -1 as well.
  const int index = value ? indexOfObject(value) : -1;
  if (index < 0) return pf::log("LWWrapAroundTypePopup: setWrapAroundType: unsuitable wrap around type");
  // Setting the value from code sends no selection signal, so showing an object's state is not
  // mistaken for a user's choice.
  const QSignalBlocker block(this);
  setCurrentIndex(index);
}

#pragma once
// Small popups that windows across the application place: the text encoding of imports and exports, a font size
// with a remembered custom size and "Other...", the script of a secondary font, the keyboard shortcut of a style,
// the number notation of lists, autotitles and line numbers, the punctuation around a list number, and how text
// wraps around an image or a floating element.

#include <QDialog>

#include <cstdint>
#include <vector>

#include "ui/attributes/LWValuePopup.h"

class QLineEdit;
#include "model/values/LWMeasureUnitFormatter.h"

class LWEncodingPopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWEncodingPopup(QWidget* parent = nullptr);
  void buildEncodingMenu();
  pf::Object* encoding() const { return selectedObject(); }
  void setEncoding(const pf::Object* encoding) { selectObject(encoding); }
  // Rebuilds only when a flag changes.
  void setShowUnicode(bool unicode, bool utf8, bool autoDetect);
  // How many times the menu was built (for tests of the flags).
  int buildCount() const { return builds_; }

 private:
  bool showAutoDetectItem_ = false, showUnicodeItem_ = false, showUTF8Item_ = false;
  int builds_ = 0;
};

// The prompt for a font size that is not in the list: a length in points (no unit shown, three decimals,
// negatives refused), asked modally with the palettes disabled.
class LWOtherFontSizePanel final : public QDialog {
  Q_OBJECT
 public:
  explicit LWOtherFontSizePanel(QWidget* parent = nullptr);
  ~LWOtherFontSizePanel() override;
  // The typed size when confirmed, 0 when cancelled (or when nothing readable was typed).
  float getOtherSize(float currentSize);

 private:
  QLineEdit* field_;
  pf::Ref<LWMeasureUnitFormatter> formatter_;
};

class LWSizePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWSizePopup(QWidget* parent = nullptr);
  // 9 … 48 and the custom slot last (15 at first, then the last size shown that the list lacked).
  const std::vector<float>& sizes() const { return sizes_; }
  // 0 selects the item for any size (none without it).
  void adjustToSize(float size);
  // The chosen size; 0 for any size; "Other..." asks for one (cancelled: the current size, selected again).
  float getSizeWithCurrentSize(float currentSize);
  LWOtherFontSizePanel& otherFontSizePanel();

 protected:
  void configureMenu() override;

 private:
  std::vector<float> sizes_;
  LWOtherFontSizePanel* panel_ = nullptr;
};

class LWScriptPopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWScriptPopup(QWidget* parent = nullptr);
  pf::Object* script() const { return selectedObject(); }
  void setScript(const pf::Object* script) { selectObject(script); }

 protected:
  void configureMenu() override;
};

// The keyboard-shortcut column's popup: "-" (no shortcut) and the modifiers followed by each character.
class LWShortcutPopupCell final : public LWValuePopup {
  Q_OBJECT
 public:
  LWShortcutPopupCell(const pf::String& modifiers, const std::vector<pf::String>& characters, QWidget* parent = nullptr);
  pf::String objectValue() const;
  // Selects the first item with an equal string; no item has it: nothing changes.
  void setObjectValue(const pf::String& value);
};

class LWNumericNotationTypePopup : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWNumericNotationTypePopup(QWidget* parent = nullptr);
  pf::Object* numbericNotationType() const { return selectedObject(); }
  void setNumbericNotationType(const pf::Object* type) { selectObject(type); }
  // The notations offered; -1 stands for a separator.
  virtual std::vector<int32_t> numericInstances() const;
  void build();
};

class LWNumericNotationTypePopupFull final : public LWNumericNotationTypePopup {
  Q_OBJECT
 public:
  explicit LWNumericNotationTypePopupFull(QWidget* parent = nullptr);
  std::vector<int32_t> numericInstances() const override;
};

// The punctuation around a list number: one item per decoration, in table order, titled by its pattern.
class LWListSymbolFormatTypePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWListSymbolFormatTypePopup(QWidget* parent = nullptr);
  pf::Object* listSymbolFormatType() const { return selectedObject(); }
  // No item is selected for a value that is not in the menu.
  void setListSymbolFormatType(const pf::Object* type) { selectObject(type); }

 protected:
  void configureMenu() override;
};

// How text wraps around an object: floating objects offer none, left, right, both sides, the bigger side and above
// and below; inline objects offer none, left, right, both sides and above and below centred, aligned left or right.
// Each item carries its shared wrap-around type.
class LWWrapAroundTypePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWWrapAroundTypePopup(QWidget* parent = nullptr);
  bool isFloating() const { return isFloating_; }
  // Rebuilds the menu when the flag changes; the type shown stays when the new menu holds it.
  void setIsFloating(bool floating);
  void buildMenu();
  // The selected item's type value; 0 when nothing is selected.
  int32_t wrapAroundType() const;
  // A type the menu does not hold is logged and the selection kept.
  void setWrapAroundType(int32_t type);

 private:
  bool isFloating_ = false;
};

// The plain text of a size: 9 gives "9", 12.5 gives "12.5".
QString LWPlainNumberText(double value);

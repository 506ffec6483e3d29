#pragma once
// The inspectors of pattern elements: small modal panels that show one element's settings (repetition and
// greediness, negation, group capture and name, set members, range bounds, backreference number). A panel edits a
// copy of the element's settings dictionary; OK answers the element made again from it, Cancel nothing. One family
// of classes serves every kind: each adds the controls of its kind.

#include <QDialog>
#include <functional>
#include <memory>

#include "find/regex/LWRegex.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class LWRegexElementEditor : public QDialog {
  Q_OBJECT

 public:
  explicit LWRegexElementEditor(QWidget* parent = nullptr);
  ~LWRegexElementEditor() override;

  // The panel of an element's kind and its title; null for kinds without settings (literal text, or, boundaries,
  // text start and end, anything, found expression).
  static std::unique_ptr<LWRegexElementEditor> panelForElement(const LWRegex& element, QString* title);
  // Runs the element's panel modally; the edited element, or null when cancelled or the kind has no panel.
  static pf::Ref<LWRegex> editRegex(const LWRegex& element, QWidget* parentWindow);
  // Called with the panel shown, before it runs; tests drive the panel from here. Null: the person does.
  static std::function<void(LWRegexElementEditor&)>& sessionHook();

  void setAttributesDictionary(const pf::Dictionary& attributes);
  pf::Dictionary* attributesDictionary() const { return attributesDictionary_.get(); }
  // 1 for OK, 0 for Cancel.
  int runSession(const QString& title, QWidget* parentWindow);
  void ok();
  void cancel();

  // Sets the controls from the dictionary.
  virtual void adjustToDictionary() {}

 protected:
  // Last corrections when OK is pressed.
  virtual void finalizeAttributes() {}
  int64_t intValue(const char* key) const;
  bool boolValue(const char* key) const;
  void setValue(const char* key, pf::Ref<pf::Object> value);
  // The controls of a kind go above the buttons.
  QWidget* controls() const { return controls_; }

 private:
  pf::Ref<pf::MutableDictionary> attributesDictionary_;
  QWidget* controls_;
};

// Repetition: the type (Once, Optional, Zero or more, Once or more, Exactly, This much or more, Range), the counts
// the type leaves open, and greediness.
class LWRegexRepeaterEditor : public LWRegexElementEditor {
  Q_OBJECT

 public:
  explicit LWRegexRepeaterEditor(QWidget* parent = nullptr);
  // The type of a minimum and maximum (0 for a maximum means no limit).
  static int repeaterTypeWithMin(uint32_t min, uint32_t max);
  void adjustToDictionary() override;
  void typePopup(int type);
  void minRepeats(int64_t value);
  void maxRepeats(int64_t value);
  void greedy(bool on);

  QComboBox* typePopupControl() const { return typePopup_; }
  QLineEdit* minRepeatsField() const { return minRepeats_; }
  QLineEdit* maxRepeatsField() const { return maxRepeats_; }

 private:
  QComboBox* typePopup_;
  QCheckBox* greedy_;
  QLineEdit* minRepeats_;
  QLineEdit* maxRepeats_;
};

class LWRegexGroupEditor final : public LWRegexRepeaterEditor {
  Q_OBJECT

 public:
  explicit LWRegexGroupEditor(QWidget* parent = nullptr);
  void adjustToDictionary() override;
  void nameField(const QString& text);
  // While the name is typed: the display-name box is usable only with a name.
  void controlTextDidChange(const QString& text);
  QLineEdit* nameFieldControl() const { return nameField_; }
  QCheckBox* displayNameControl() const { return displayName_; }

 private:
  QCheckBox* capturing_;
  QCheckBox* negated_;
  QLineEdit* nameField_;
  QCheckBox* displayName_;
};

class LWRegexCharacterClassEditor : public LWRegexRepeaterEditor {
  Q_OBJECT

 public:
  explicit LWRegexCharacterClassEditor(QWidget* parent = nullptr);
  void adjustToDictionary() override;

 private:
  QCheckBox* negate_;
};

class LWRegexCharacterSetEditor final : public LWRegexCharacterClassEditor {
  Q_OBJECT

 public:
  explicit LWRegexCharacterSetEditor(QWidget* parent = nullptr);
  void adjustToDictionary() override;

 private:
  QLineEdit* charactersField_;
};

// A range by its bounds, each as a code ("U+05D0") and as the character itself.
class LWRegexCharacterRangeEditor final : public LWRegexCharacterClassEditor {
  Q_OBJECT

 public:
  explicit LWRegexCharacterRangeEditor(QWidget* parent = nullptr);
  void adjustToDictionary() override;
  // A code field's text read as a code point; false (nothing stored) without a hexadecimal digit.
  bool rangeUnicode(bool end, const QString& text);
  void rangeString(bool end, const QString& text);
  QLineEdit* unicodeField(bool end) const { return end ? rangeEndUnicode_ : rangeStartUnicode_; }
  QLineEdit* stringField(bool end) const { return end ? rangeEndString_ : rangeStartString_; }

  // The code of a code point as shown ("U+" and four or eight hexadecimal digits), and back: everything before the
  // first hexadecimal digit is passed over; false with "Bad formatting of unicode number" when there is none.
  static QString stringForCodePoint(uint32_t codePoint);
  static bool codePointForString(const QString& text, uint32_t* codePoint, QString* error);

 protected:
  void finalizeAttributes() override;

 private:
  QLineEdit* rangeStartUnicode_;
  QLineEdit* rangeEndUnicode_;
  QLineEdit* rangeStartString_;
  QLineEdit* rangeEndString_;
};

class LWRegexBackreferenceEditor final : public LWRegexElementEditor {
  Q_OBJECT

 public:
  explicit LWRegexBackreferenceEditor(QWidget* parent = nullptr);
  void adjustToDictionary() override;
  QComboBox* indexPopup() const { return indexPopup_; }

 private:
  QComboBox* indexPopup_;
};

#pragma once
// The language pane's three popups for a text language's bindings. Each lists the values of its source and, for a
// value the list does not hold, one extra item at the end after its own separator (it goes as soon as a listed value
// is shown again):
// - LWOpenTypeLanguagePopup: the OpenType language-system tags the shaper knows by name, "None" ('!!!!') first and
//   the others in the alphabetical order of their titles; each item carries its tag as a boxed 32-bit integer.
// - LWSpellingDictionaryPopup: "None" (the empty identifier) and the spell checker's languages, titled by their
//   names; each item carries the identifier.
// - LWInputMethodPopup: "None" and the enabled keyboards, titled by their names; each item carries the keyboard's
//   identifier. It follows changes of the keyboards.

#include <cstdint>

#include "platform/foundation/String.h"
#include "ui/attributes/LWValuePopup.h"

class LWOpenTypeLanguagePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWOpenTypeLanguagePopup(QWidget* parent = nullptr);
  static constexpr uint32_t kNoLanguage = 0x21212121;  // '!!!!'
  // Selects the tag's item; no item is selected for a tag the table does not hold.
  void setOpenTypeLanguage(uint32_t tag);
  // The selected item's tag; kNoLanguage when no item is selected.
  uint32_t openTypeLanguage() const;
  // The four characters of a tag.
  static uint32_t tagOf(const char* fourCharacters);

 protected:
  void configureMenu() override;
};

// The shared behaviour of the two popups of string values with an extra item.
class LWIdentifierPopup : public LWValuePopup {
  Q_OBJECT
 public:
  using LWValuePopup::LWValuePopup;
  // Selects the item of the identifier, making the extra item for one the list does not hold.
  void setIdentifier(const pf::String& identifier);
  // The selected item's identifier; the empty string for "None" or no selection.
  pf::String identifier() const;

 protected:
  virtual QString titleForUnlistedIdentifier(const pf::String& identifier) const;
  // Rebuilds keeping the selected identifier.
  void rebuildKeepingSelection();

 private:
  int extraIndex_ = -1;
};

class LWSpellingDictionaryPopup final : public LWIdentifierPopup {
  Q_OBJECT
 public:
  explicit LWSpellingDictionaryPopup(QWidget* parent = nullptr);
  void setSpellingDictionaryIdentifier(const pf::String& identifier) { setIdentifier(identifier); }
  pf::String spellingDictionaryIdentifier() const { return identifier(); }
  // The title of a spelling language: the "spellingDictionariesNames" table's entry, else the language's name
  // from its locale identifier, else the identifier itself.
  static QString localizedNameForSpellingDictionary(const pf::String& identifier);

 protected:
  void configureMenu() override;
};

class LWInputMethodPopup final : public LWIdentifierPopup {
  Q_OBJECT
 public:
  explicit LWInputMethodPopup(QWidget* parent = nullptr);
  ~LWInputMethodPopup() override;
  // The null string stands for no keyboard.
  void setInputMethod(const pf::String& identifier) { setIdentifier(identifier.isNull() ? pf::String("") : identifier); }
  // Null for "None".
  pf::String inputMethod() const;

 protected:
  void configureMenu() override;
};

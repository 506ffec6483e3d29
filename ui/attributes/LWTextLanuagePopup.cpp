/*
 * Fills a popup with languages and keeps its selection across rebuilds. The constructor and both
 * notifications run configureMenu, which empties the menu; the notification handler then selects
 * the former object again. setTextLanguage does the selecting and adds or removes the extra item
 * that extraIndex_ tracks, -1 meaning there is none.
 */
#include "ui/attributes/LWTextLanuagePopup.h"

#include "editors/text/LWCharacterAttributesUI.h"
#include "model/values/LWTextLanguage.h"
#include "platform/ui/LWQtStrings.h"

LWTextLanuagePopup::LWTextLanuagePopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("textLanguagePopup");
  pf::NotificationCenter& center = pf::NotificationCenter::defaultCenter();
  const auto rebuild = [this](const pf::Notification&) {
    // The reference keeps the selected object alive while configureMenu removes the items. A
    // language gone from the new list has to come back as the extra item, hence the call of
    // setTextLanguage.
    pf::Ref<pf::Object> keep(selectedObject());
    configureMenu();
    if (auto* language = dynamic_cast<LWTextLanguage*>(keep.get())) setTextLanguage(language);
    else if (keep) selectObject(keep.get());
  };
  listToken_ = center.addObserver(this, pf::String("LWTextLanguageManagerLanugageListChanged"), nullptr, rebuild);
  keyboardsToken_ = center.addObserver(this, pf::String("LWTextLanguageManagerInputMethodListChanged"), nullptr, rebuild);
  configureMenu();
}

LWTextLanuagePopup::~LWTextLanuagePopup() {
  pf::NotificationCenter::defaultCenter().removeObserverToken(listToken_);
  pf::NotificationCenter::defaultCenter().removeObserverToken(keyboardsToken_);
}

void LWTextLanuagePopup::configureMenu() {
  const QSignalBlocker blocker(this);
  removeAllItems();
  extraIndex_ = -1;
  if (allowNilValue()) addAnyItem("<any language>");
  LWTextLanguageUI* languages = LWCurrentTextLanguageUI();
  const std::vector<LWTextLanguage*> list =
      languages ? languages->fullLanguageList() : std::vector<LWTextLanguage*>{LWTextLanguage::noneLanguage()};
  for (LWTextLanguage* language : list) {
    if (!language)
      addSeparatorItem();
    else
      addValueItem(toQString(language->name()), pf::Ref<pf::Object>(language));
  }
}

void LWTextLanuagePopup::setTextLanguage(LWTextLanguage* language) {
  if (!language) language = LWTextLanguage::noneLanguage();
  const QSignalBlocker blocker(this);
  // The extra item goes as soon as another language is shown.
  if (extraIndex_ >= 0 && objectAtIndex(extraIndex_) != language) {
    // The language goes before its separator, as the reverse would shift its index: with the pair
    // at 12 and 13, 13 is removed and then 12.
    removeItemAt(extraIndex_);
    removeItemAt(extraIndex_ - 1);
    extraIndex_ = -1;
  }
  if (indexOfObject(language) < 0) {
    addSeparatorItem();
    addValueItem(toQString(language->name()), pf::Ref<pf::Object>(language));
    extraIndex_ = count() - 1;
  }
  selectObject(language);
}

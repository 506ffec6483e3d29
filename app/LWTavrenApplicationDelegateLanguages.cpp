// The Format menu's Language submenu: the text-language manager's menu list (None, the favourites, the other
// languages, the user's own), each item setting the language of the selection of the front text through the
// character palette's front editor. The selection's language is checked; the submenu is built again whenever the
// manager's lists or the keyboards change.
#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTextLanguageManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterPalette.h"

namespace {

constexpr const char* kSetLanguageAction = "tavrenSetTextLanguage:";

// The palette's front editor (a text's or a table's character editor), when it can set a language.
LWCharacterStyleUIClient* languageClient() {
  auto* front = dynamic_cast<LWCharacterStyleUIClient*>(LWCharacterPalette::sharedPalette().frontClient());
  return front && front->canEditTextLanguage() ? front : nullptr;
}

}  // namespace

QMenu* LWTavrenApplicationDelegate::languageSubmenu() {
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  QMenu* format = controller ? controller->formatMenu() : nullptr;
  if (!format) return nullptr;
  if (auto* menu = format->findChild<QMenu*>("textLanguage")) return menu;
  auto* menu = new QMenu(localized("Language"), format);
  menu->setObjectName("textLanguage");
  // After the palettes' items (Character… to Section…).
  QAction* after = nullptr;
  const QList<QAction*> items = format->actions();
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->objectName() == "showSectionPalette:") after = i + 1 < items.size() ? items[i + 1] : nullptr;
  format->insertMenu(after, menu);
  // The selection's language checked as the menu opens.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
    LWCharacterStyleUIClient* client = languageClient();
    LWTextLanguage* current = client ? client->currentTextLanugage() : nullptr;
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      item->setChecked(current &&
                       item->data().toString() == QString::fromStdString(current->identifier().utf8()));
    }
  });
  controller->setHandler(kSetLanguageAction, [](QAction* sender) {
    LWCharacterStyleUIClient* client = languageClient();
    if (!client || !sender) return;
    const pf::String identifier(sender->data().toString().toStdU16String());
    if (LWTextLanguage* language = LWTextLanguageManager::sharedManager()->languageWithID(identifier))
      client->setCurrentTextLanguage(language);
  });
  controller->setValidator(kSetLanguageAction, [] { return languageClient() != nullptr; });
  auto rebuild = [this](const pf::Notification&) { rebuildLanguageMenu(); };
  pf::NotificationCenter& center = pf::NotificationCenter::defaultCenter();
  LWTextLanguageManager* manager = LWTextLanguageManager::sharedManager();
  center.addObserver(this, pf::String(LWTextLanguageManager::kLanguageListChanged), manager, rebuild);
  center.addObserver(this, pf::String(LWTextLanguageManager::kInputMethodListChanged), manager, rebuild);
  return menu;
}

void LWTavrenApplicationDelegate::rebuildLanguageMenu() {
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  QMenu* menu = languageSubmenu();
  if (!controller || !menu) return;
  menu->clear();
  for (LWTextLanguage* language : LWTextLanguageManager::sharedManager()->fullLanguageList()) {
    if (!language) {
      menu->addSeparator();
      continue;
    }
    QAction* item = controller->addItem(menu, QString::fromStdString(language->name().utf8()), kSetLanguageAction);
    item->setObjectName(QString::fromStdString(("textLanguage:" + language->identifier().utf8())));
    item->setData(QString::fromStdString(language->identifier().utf8()));
    item->setCheckable(true);
  }
}

/*
 * Fills and marks the menus for character, paragraph, page and section styles and for style sets,
 * and keeps the matching palettes in step. A client that registers, resigns or reports a change
 * sets a rebuild or adjust flag for the menu, while its palette is told at once. The menu itself
 * changes in notifyingMenuClientUpdate: frontAnswers collects what the front client says, build
 * makes the items, and adjust or disable sets marks, titles and enabling. A triggered style item
 * goes the other way, through applyStyleToFrontClient to the client that is in front at that
 * moment. List styles have a palette here but no menu, so their manager keeps no flags.
 */
#include "app/styles/LWStyleMenuManagers.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "app/LWAppDocument.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "document/LWTavrenDocument.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Log.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/palettes/LWStylePalettes.h"
#include "ui/styles/LWPageStyleEditor.h"
#include "ui/styles/LWStyleEditors.h"

namespace {

// The shared Null object is the key of the "no style" item. It is no LWStyle, so code that
// retitles items must leave it out or the item would lose its name.
bool isStyleObject(const pf::Object* object) { return object && object != pf::Null::shared(); }

// Compares by identity, so two styles that are equal in content are still told apart. A null array
// contains nothing.
bool containsIdentical(const pf::Array* array, const pf::Object* object) {
  return array && array->indexOfObjectIdenticalTo(object) != pf::NotFound;
}

// Gives an empty string for null and for an object that is not a style.
QString uiNameOf(const pf::Object* object, const LWStyleSet* set) {
  const auto* style = dynamic_cast<const LWStyle*>(object);
  return style ? toQString(style->uiName(set)) : QString();
}

// The mixed mark of an item whose style is one of several in the selection: a dash where the check would be.
const QIcon& mixedMark() {
  // Made at the first call and not at program load, because a QPixmap needs the running GUI
  // application.
  static const QIcon icon = [] {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The bar covers columns 3 to 12 and rows 7 and 8 of the 16 by 16 pixmap, which leaves 3
    // columns free on either side and 7 rows above and below.
    painter.fillRect(QRect(3, 7, 10, 2), QColor(40, 40, 40));
    return QIcon(pixmap);
  }();
  return icon;
}

}  // namespace

// --- The shared menu logic.

LWStyleMenuManager::LWStyleMenuManager(const Texts& texts, const char* containmentNotification) : texts_(texts) {
  // The callback captures this, so the token is kept for the destructor to take the observer away.
  token_ = pf::NotificationCenter::defaultCenter().addObserver(this, pf::String(containmentNotification), nullptr,
                                                               [this](const pf::Notification&) { styleSetChanged(); });
}

// An observer left behind would call into a destroyed manager.
LWStyleMenuManager::~LWStyleMenuManager() { pf::NotificationCenter::defaultCenter().removeObserverToken(token_); }

// Adds no items itself: the menu is filled by the next notifyingMenuClientUpdate. With a null menu
// the updates return early and the flag stays set until a menu comes.
void LWStyleMenuManager::setMenu(QMenu* menu) {
  menu_ = menu;
  needToRebuildMenu_ = true;
}

// Alt alone turns smart application off; no modifier, Ctrl alone and Ctrl with Alt leave it on.
// The Ctrl case matters because paragraph styles have Ctrl+Alt shortcuts: without it, each style
// applied by such a key would count as an Alt choice.
bool LWStyleMenuManager::smartApplicationWith(Qt::KeyboardModifiers modifiers) {
  return !(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier);
}

QString LWStyleMenuManager::plainEditTitle() const { return localized(texts_.plainEditTitle); }

QString LWStyleMenuManager::plainSaveTitle() const { return localized(texts_.plainSaveTitle); }

// Null for a style without an item, and also when the item has been deleted since, as the map
// holds QPointers.
QAction* LWStyleMenuManager::itemForStyle(const LWStyle* style) const {
  auto it = itemOfStyle_.find(style);
  return it == itemOfStyle_.end() ? nullptr : it->second.data();
}

QAction* LWStyleMenuManager::addStyleItem(QMenu* menu, const QString& title, const pf::Ref<pf::Object>& style) {
  QAction* item = menu->addAction(title);
  item->setObjectName(texts_.setAction);
  // The item holds its style: the menu is rebuilt before a style it shows can go.
  QObject::connect(item, &QAction::triggered, item, [this, style] { applyStyleToFrontClient(style); });
  // The map has one entry for each style object, so a style added twice to a menu is marked on its
  // later item only.
  itemsOf(menu)[style.get()] = item;
  return item;
}

// Replaces the whole content of the menu and leaves the style items unmarked; the callers follow
// it with adjust or disable. Only work on the manager's own menu is counted.
void LWStyleMenuManager::build(QMenu* menu, const LWStyleMenuAnswers& answers) {
  if (menu == menu_) ++rebuildCount_;
  // The keys are bare pointers to styles that the items' connections keep alive, so the map is
  // emptied before clear deletes the items.
  itemsOf(menu).clear();
  menu->clear();
  if (answers.nullItem) {
    addStyleItem(menu, toQString(answers.nullName), pf::Ref<pf::Object>(pf::Null::shared()));
    menu->addSeparator();
  }
  const bool character = texts_.kind == LWStyleKind::character;
  // Page and section styles are set up with no modifier, and their items therefore get no
  // shortcut.
  const bool keys = texts_.styleKeyModifiers != Qt::NoModifier;
  // ofSet separates the two sources. In a style set, a style named "-" stands for a separator and
  // shortcuts are honoured; a private style is listed under whatever name it has and gets no key.
  auto addStyles = [&](const pf::Array* styles, bool ofSet) {
    if (!styles) return;
    for (const pf::Ref<pf::Object>& object : *styles) {
      auto* style = dynamic_cast<LWStyle*>(object.get());
      if (!style) continue;
      if (ofSet && style->styleName() == pf::String("-")) {
        menu->addSeparator();
        continue;
      }
      QAction* item = addStyleItem(menu, uiNameOf(style, answers.styleSet), object);
      if (!ofSet || !keys) continue;
      // The static casts rest on the keys test above: only the character and paragraph managers
      // pass modifiers, so a style that gets here and is not of the character kind is a paragraph
      // style.
      const pf::String shortcut = character ? static_cast<LWCharacterStyle*>(style)->shortcut()
                                            : static_cast<LWParagraphStyle*>(style)->shortcut();
      // A style's key comes from its file: only a letter or a digit becomes a shortcut.
      const char16_t c = shortcut.length() == 1 ? shortcut.characterAtIndex(0) : u'\0';
      if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
        const QString key = toQString(shortcut).toLower();
        // Qt's key codes for letters and digits equal the codes of the upper-case characters. A
        // shortcut "b" becomes "B", 0x42, which is Qt::Key_B: Ctrl+B for a character style,
        // Ctrl+Alt+B for a paragraph style.
        item->setShortcut(QKeySequence(QKeyCombination(texts_.styleKeyModifiers, Qt::Key(key.toUpper().at(0).unicode()))));
      }
    }
  };
  // Without a style set this adds nothing, and the menu still gets its command items below.
  addStyles(answers.styleSet ? answers.styleSet->styles(texts_.kind) : nullptr, true);
  if (answers.privateStyles && !answers.privateStyles->isEmpty()) {
    menu->addSeparator();
    addStyles(answers.privateStyles.get(), false);
  }
  menu->addSeparator();
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  // With an application controller the item is made by it, which ties it to the named command.
  // Without one, a plain item with the same title, name and tag takes its place and triggers
  // nothing here.
  auto command = [&](const QString& title, const char* action, const char* key, int tag) {
    QAction* item = controller ? controller->addItem(menu, title, action, QKeySequence(key))
                               : menu->addAction(title);
    item->setObjectName(action);
    // adjust and disable find the command items again by this tag, since their titles change with
    // the selection.
    item->setData(tag);
    return item;
  };
  command(plainSaveTitle(), texts_.saveAction, texts_.saveKey, SaveTag);
  // The empty key string gives an empty key sequence, so this command has no shortcut.
  command(localized(texts_.createTitle), texts_.createAction, "", CreateTag);
  command(plainEditTitle(), texts_.editAction, texts_.editKey, EditTag);
}

// Works on a menu that build has filled. The first pass takes every style item back to a neutral
// state, so that no mark of an earlier selection stays; the second marks the selected styles; the
// third titles the Save and Edit commands.
void LWStyleMenuManager::adjust(QMenu* menu, const LWStyleMenuAnswers& answers) {
  if (menu == menu_) ++adjustCount_;
  std::unordered_map<const pf::Object*, QPointer<QAction>>& itemOfStyle = itemsOf(menu);
  // Every style item unmarked, titled by its style, enabled as the client allows.
  for (auto& [style, item] : itemOfStyle) {
    // The QPointer is null when the item was deleted behind the map's back.
    if (!item) continue;
    // Only a checkable action shows a check mark, and addStyleItem does not make its items so.
    item->setCheckable(true);
    item->setChecked(false);
    item->setProperty("mixed", false);
    item->setIcon(QIcon());
    // Setting the title anew also drops a "+" that an earlier adjust added. The "no style" item
    // keeps the title build gave it.
    if (isStyleObject(style)) item->setText(uiNameOf(style, answers.styleSet));
    item->setEnabled(answers.enableItems);
  }
  const uint32_t selectedCount = answers.selected ? answers.selected->count() : 0;
  if (answers.selected) {
    for (const pf::Ref<pf::Object>& style : *answers.selected) {
      // A selected style may have no item, being neither in the set nor among the private styles.
      // It is logged and passed over but still counts as selected: with two styles selected and
      // one of them missing here, the other gets the mixed mark and not the check.
      auto it = itemOfStyle.find(style.get());
      if (it == itemOfStyle.end() || !it->second) {
        pf::log("No Menu item for style");
        continue;
      }
      QAction* item = it->second;
      // A "+" after the name tells that the selection overrides the style: "Body" becomes "Body+".
      // The "no style" item never gets one.
      if (containsIdentical(answers.overridden.get(), style.get()) && isStyleObject(style.get()))
        item->setText(uiNameOf(style.get(), answers.styleSet) + "+");
      // One style: the check mark; several at once: the mixed mark on each.
      item->setChecked(selectedCount == 1);
      item->setProperty("mixed", selectedCount > 1);
      if (selectedCount > 1) item->setIcon(mixedMark());
    }
  }
  for (QAction* item : menu->actions()) {
    const int tag = item->data().toInt();
    if (tag == SaveTag) {
      // The command names a style only when the client gave a name and allows editing: for "Quote"
      // the title reads Save changes to "Quote". Otherwise the plain title returns, which also
      // removes a name from an earlier selection.
      if (!answers.saveChangesName.isEmpty() && answers.canEditStyles) {
        item->setText(localized("Save changes to \"%@\"").replace("%@", toQString(answers.saveChangesName)));
      } else {
        item->setText(plainSaveTitle());
      }
    } else if (tag == EditTag) {
      // The count is tested first because the array may be null or empty. With several styles
      // selected the first one gives the name; the "no style" object fails the cast and leaves the
      // plain title.
      const auto* first = selectedCount ? dynamic_cast<const LWStyle*>(answers.selected->objectAtIndex(0)) : nullptr;
      if (answers.canEditStyles && first) {
        item->setText(localized("Edit \"%@\"...").replace("%@", toQString(first->styleName())));
      } else {
        item->setText(plainEditTitle());
      }
    }
  }
}

// The state of a menu without an active client: the styles stay listed but are grey and unmarked,
// and the Save and Edit commands lose any style name.
void LWStyleMenuManager::disable(QMenu* menu) {
  std::unordered_map<const pf::Object*, QPointer<QAction>>& itemOfStyle = itemsOf(menu);
  for (QAction* item : menu->actions()) {
    item->setChecked(false);
    if (item->data().toInt() == SaveTag) item->setText(plainSaveTitle());
    if (item->data().toInt() == EditTag) item->setText(plainEditTitle());
  }
  // The command items are validated by the application's commands.
  for (auto& [style, item] : itemOfStyle) {
    if (!item) continue;
    item->setEnabled(false);
    item->setProperty("mixed", false);
    item->setIcon(QIcon());
  }
}

// Does nothing unless a flag is set, so it may be called often. The answers are fetched once, and
// a second time if they show that a rebuild is needed after all. Each build is followed by adjust
// or disable in the same call, so a freshly built menu is never left without its marks.
void LWStyleMenuManager::notifyingMenuClientUpdate() {
  if (!menu_ || (!needToRebuildMenu_ && !needToAdjustMenu_)) return;
  LWStyleMenuAnswers answers;
  bool active = frontAnswers(answers, needToRebuildMenu_);
  // Without an active client, or with one that names no set, the menu lists the styles of the
  // default set.
  if (!answers.styleSet) answers.styleSet = LWStyleSetManager::sharedManager()->getDefaultStyleSet();
  // The client's text took another style set: the menu shows that set's styles.
  if (!needToRebuildMenu_ && answers.styleSet != builtSet_.get()) {
    needToRebuildMenu_ = true;
    // The first answers were asked for adjusting only and lack the private styles and the "no
    // style" item that build reads, so they are discarded and asked for again in full.
    answers = LWStyleMenuAnswers();
    active = frontAnswers(answers, true);
    if (!answers.styleSet) answers.styleSet = LWStyleSetManager::sharedManager()->getDefaultStyleSet();
  }
  if (needToRebuildMenu_) {
    // Held as a reference, so the set stays alive while it is compared by address; a new set
    // cannot turn up at the address of the one the menu was built from.
    builtSet_ = pf::Ref<LWStyleSet>(answers.styleSet);
    build(menu_, answers);
    needToAdjustMenu_ = true;
  }
  if (active) {
    adjust(menu_, answers);
  } else {
    disable(menu_);
  }
  // Read by the single-client managers, which put off the rebuild for a newly registered client
  // while this is true.
  menuActive_ = active;
  needToRebuildMenu_ = needToAdjustMenu_ = false;
}

// Fills a menu in one step, outside the flags: it neither reads nor clears them, nor does it
// record the set it built from. Unlike notifyingMenuClientUpdate it has no default set to fall
// back on, so without an active client or its style set the menu ends up empty.
void LWStyleMenuManager::buildMenuForFrontClient(QMenu* menu) {
  LWStyleMenuAnswers answers;
  if (!frontAnswers(answers, true) || !answers.styleSet) {
    menu->clear();
    return;
  }
  build(menu, answers);
  adjust(menu, answers);
}

// --- Character styles.

LWNewCharacterStyleManager::LWNewCharacterStyleManager()
    : LWStyleMenuManager({LWStyleKind::character, "character", "setTavrenCharacterStyle:",
                          "saveCharacterStyleChanges:", "createNewCharacterStyle:", "editCharacterStyle:",
                          "Ctrl+Meta+Shift+T", "Ctrl+Alt+Shift+T", Qt::ControlModifier, "Save changes to style",
                          "Edit character style...", "Create new character style..."},
                         "LWStyleSetManagerChangedCharacterStyleContainment") {}

// Made at the first call, when it also joins the menus that get updates. The reference is given up
// with leak, so the manager lasts until the process ends and its destructor never runs.
LWNewCharacterStyleManager* LWNewCharacterStyleManager::sharedManager() {
  static LWNewCharacterStyleManager* const manager = [] {
    auto* made = pf::make<LWNewCharacterStyleManager>().leak();
    LWNotifyingMenu::addClient(made);
    return made;
  }();
  return manager;
}

// False without a style or a front document; otherwise the document's own rule for that kind of
// style decides.
bool LWStyleMenuManager::canEditInFrontDocument(const LWStyle* style) {
  LWTavrenDocument* document = LWTavrenAppController::frontTavrenDocument();
  return style && document && LWCanEditDocumentStyle(*document, style->styleKind(), style);
}

void LWStyleMenuManager::editInFrontDocument(LWStyle* style) {
  LWAppDocument* front = LWTavrenDocumentController::sharedDocumentController()->currentDocument();
  LWTavrenDocument* document = front ? front->tavrenDocument() : nullptr;
  if (!style || !document) return;
  // The editor may change the document's styles while it is open; this reference keeps the style
  // alive until the call returns.
  const pf::Ref<LWStyle> held(style);
  // Opened over the document's window (not a palette's), whose sheets lend the editor its ruler.
  QWidget* parent = front->window() ? front->window() : QApplication::activeWindow();
  LWEditDocumentStyle(*document, style->styleKind(), style, parent);
}

// A client that is registered already moves to the end of the list and is not entered twice: with
// A and B registered, registering A again gives B, A. The flag has to be set before the update,
// which would otherwise have no reason to rebuild.
void LWNewCharacterStyleManager::registerFrontClient(LWCharacterStyleUIClient* client) {
  if (!client || client == frontClient()) return;
  std::erase(clients_, client);
  clients_.push_back(client);
  needToRebuildMenu_ = true;
  notifyingMenuClientUpdate();
  frontClientMoved();
}

// The palette has no flags to wait on, so both steps are done at each call: first its list of
// styles, then the state that depends on the client.
void LWNewCharacterStyleManager::frontClientMoved() {
  LWCharacterStylePalette& palette = LWCharacterStylePalette::sharedPalette();
  palette.rebuildStyleList();
  palette.frontClientChanged();
}

// The palette lists the set's styles too and does not follow the menu's flags, so it has to be
// told separately.
void LWNewCharacterStyleManager::styleSetChanged() {
  LWStyleMenuManager::styleSetChanged();
  frontClientMoved();
}

void LWNewCharacterStyleManager::resignFrontClient(LWCharacterStyleUIClient* client) {
  auto it = std::find(clients_.begin(), clients_.end(), client);
  if (it == clients_.end()) return;
  // Read before the erase, which changes who is in front. A client that leaves from behind the
  // front one alters nothing on show, so the method then ends early.
  const bool wasFront = client == frontClient();
  clients_.erase(it);
  if (!wasFront) return;
  needToRebuildMenu_ = true;
  frontClientMoved();
}

// Reports from clients behind the front one are ignored; nothing is lost, since the menu is
// rebuilt in full whenever the front client changes.
void LWNewCharacterStyleManager::privateStylesChanged(LWCharacterStyleUIClient* client) {
  if (client != frontClient()) return;
  needToRebuildMenu_ = true;
  LWCharacterStylePalette::sharedPalette().adjustStyleList(true);
}

void LWNewCharacterStyleManager::selectedStylesChanged(LWCharacterStyleUIClient* client) {
  if (client != frontClient()) return;
  // The set of items is unchanged, so marks and titles are enough; the palette likewise gets false
  // here and true when the private styles themselves change.
  needToAdjustMenu_ = true;
  LWCharacterStylePalette::sharedPalette().adjustStyleList(false);
}

// Returns false, with the answers untouched, when there is no client or the front one is a
// blocker. A blocker thus keeps the clients behind it from showing in the menu or receiving a
// style.
bool LWNewCharacterStyleManager::frontAnswers(LWStyleMenuAnswers& answers, bool forRebuild) {
  LWCharacterStyleUIClient* client = frontClient();
  if (!client || client->isBlocker()) return false;
  answers.styleSet = client->styleSet();
  // Only build reads these three, so they are not asked for when the menu just needs new marks.
  if (forRebuild) {
    answers.privateStyles = client->getPrivateCharacterStyles();
    answers.nullItem = client->canHaveNullCharacterStyle();
    answers.nullName = client->nullCharacterStyleName();
  }
  answers.selected = client->getSelectedCharacterStyles(&answers.overridden, nullptr);
  answers.saveChangesName = client->getSaveCharacterStyleChangesStyleName();
  answers.canEditStyles = client->canEditCharacterStyles();
  answers.enableItems = client->editingEnabled();
  return true;
}

void LWNewCharacterStyleManager::applyStyleToFrontClient(const pf::Ref<pf::Object>& style) {
  LWCharacterStyleUIClient* client = frontClient();
  // Tested again here because the client may have changed since the item was last enabled or
  // disabled.
  if (!client || client->isBlocker() || !client->editingEnabled()) return;
  // The modifiers are read as the item is triggered, so holding Alt during the choice decides how
  // the style is applied.
  client->setCurrentCharacterStyle(style, smartApplicationWith(QGuiApplication::keyboardModifiers()));
  if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) controller->validateMenus();
}

// --- Paragraph styles.

LWNewParagraphStyleManager::LWNewParagraphStyleManager()
    : LWStyleMenuManager({LWStyleKind::paragraph, "paragraph", "setTavrenParagraphStyle:",
                          "saveParagraphStyleChanges:", "createNewParagraphStyle:", "editParagraphStyle:",
                          "Ctrl+Meta+Shift+P", "Ctrl+Alt+Shift+P", Qt::ControlModifier | Qt::AltModifier,
                          "Save changes to style", "Edit paragraph style...", "Create new paragraph style..."},
                         "LWStyleSetManagerChangedParagraphStyleContainment") {}

LWNewParagraphStyleManager* LWNewParagraphStyleManager::sharedManager() {
  static LWNewParagraphStyleManager* const manager = [] {
    auto* made = pf::make<LWNewParagraphStyleManager>().leak();
    LWNotifyingMenu::addClient(made);
    return made;
  }();
  return manager;
}

void LWNewParagraphStyleManager::registerFrontClient(LWParagraphStyleUIClient* client) {
  if (!clients_.registerClient(client)) return;
  needToRebuildMenu_ = true;
  notifyingMenuClientUpdate();
  frontClientMoved();
}

// Here and in the two methods below, the client list tells by its result whether a refresh is
// needed; false leaves both menu and palette as they are.
void LWNewParagraphStyleManager::resignFrontClient(LWParagraphStyleUIClient* client) {
  if (clients_.resignClient(client)) frontClientChanged();
}

void LWNewParagraphStyleManager::blockFrontClient() {
  if (clients_.block()) frontClientChanged();
}

void LWNewParagraphStyleManager::unblockFrontClient() {
  if (clients_.unblock()) frontClientChanged();
}

// The menu is only flagged and waits for the next update, whereas the palette changes now.
// registerFrontClient differs in that it updates the menu at once.
void LWNewParagraphStyleManager::frontClientChanged() {
  needToRebuildMenu_ = true;
  frontClientMoved();
}

void LWNewParagraphStyleManager::frontClientMoved() {
  LWParagraphStylePalette& palette = LWParagraphStylePalette::sharedPalette();
  palette.rebuildStyleList();
  palette.frontClientChanged();
}

void LWNewParagraphStyleManager::styleSetChanged() {
  LWStyleMenuManager::styleSetChanged();
  frontClientMoved();
}

void LWNewParagraphStyleManager::privateStylesChanged(LWParagraphStyleUIClient* client) {
  // The null test is needed when no client is in front: a null client would then equal the front
  // one and get through.
  if (!client || client != clients_.front()) return;
  needToRebuildMenu_ = true;
  LWParagraphStylePalette::sharedPalette().adjustStyleList(true);
}

void LWNewParagraphStyleManager::selectedStylesChanged(LWParagraphStyleUIClient* client) {
  if (!client || client != clients_.front()) return;
  needToAdjustMenu_ = true;
  LWParagraphStylePalette::sharedPalette().adjustStyleList(false);
}

bool LWNewParagraphStyleManager::frontAnswers(LWStyleMenuAnswers& answers, bool forRebuild) {
  if (!clients_.front()) return false;
  answers.styleSet = clients_.front()->styleSet();
  if (forRebuild) {
    answers.privateStyles = clients_.front()->getPrivateParagraphStyles();
    answers.nullItem = clients_.front()->canHaveNullParagraphStyle();
    answers.nullName = clients_.front()->nullParagraphStyleName();
  }
  answers.selected = clients_.front()->getSelectedParagraphStyles(&answers.overridden);
  answers.saveChangesName = clients_.front()->getSaveParagraphStyleChangesStyleName();
  answers.canEditStyles = clients_.front()->canEditParagraphStyles();
  answers.enableItems = clients_.front()->editingEnabled();
  return true;
}

// The style goes on as a plain object and not as a paragraph style, so that the "no style" item
// can reach the client as the Null object.
void LWNewParagraphStyleManager::applyStyleToFrontClient(const pf::Ref<pf::Object>& style) {
  if (!clients_.front() || !clients_.front()->editingEnabled()) return;
  clients_.front()->setCurrentParagraphStyle(style, smartApplicationWith(QGuiApplication::keyboardModifiers()));
  if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) controller->validateMenus();
}

// --- Managers of one front client.

template <class Client, class UI, class Palette>
void LWSingleClientStyleMenuManager<Client, UI, Palette>::registerFrontClient(Client* client) {
  if (!clients_.registerClient(client)) return;
  // Stays set when the update below is put off. If A's menu is active and B registers, the palette
  // shows B at once and the menu turns to B at the next notifyingMenuClientUpdate.
  needToRebuildMenu_ = true;
  // While the menu is active the rebuild waits for the next menu update.
  if (!menuActive_) notifyingMenuClientUpdate();
  frontClientMoved();
}

template <class Client, class UI, class Palette>
void LWSingleClientStyleMenuManager<Client, UI, Palette>::resignFrontClient(Client* client) {
  if (clients_.resignClient(client)) frontClientChanged();
}

template <class Client, class UI, class Palette>
void LWSingleClientStyleMenuManager<Client, UI, Palette>::blockFrontClient() {
  if (clients_.block()) frontClientChanged();
}

template <class Client, class UI, class Palette>
void LWSingleClientStyleMenuManager<Client, UI, Palette>::unblockFrontClient() {
  if (clients_.unblock()) frontClientChanged();
}

template <class Client, class UI, class Palette>
void LWSingleClientStyleMenuManager<Client, UI, Palette>::frontClientChanged() {
  needToRebuildMenu_ = true;
  frontClientMoved();
}

template <class Client, class UI, class Palette>
void LWSingleClientStyleMenuManager<Client, UI, Palette>::frontClientMoved() {
  // Without a front client the palette shows itself disabled.
  Palette& palette = Palette::sharedPalette();
  palette.rebuildStyleList();
  palette.frontClientChanged();
}

template <class Client, class UI, class Palette>
void LWSingleClientStyleMenuManager<Client, UI, Palette>::styleSetChanged() {
  LWStyleMenuManager::styleSetChanged();
  frontClientMoved();
}

template <class Client, class UI, class Palette>
void LWSingleClientStyleMenuManager<Client, UI, Palette>::privateStylesChanged(Client* client) {
  // Null is ruled out first, because without a front client it would compare equal.
  if (!client || client != frontClient()) return;
  needToRebuildMenu_ = true;
  Palette::sharedPalette().adjustStyleList(true);
}

template <class Client, class UI, class Palette>
void LWSingleClientStyleMenuManager<Client, UI, Palette>::selectedStylesChanged(Client* client) {
  if (!client || client != frontClient()) return;
  needToAdjustMenu_ = true;
  Palette::sharedPalette().adjustStyleList(false);
}

// The template's members are defined in this source file, so they exist only for the types
// instantiated here. A manager for another kind of client needs its own line, or it will not link.
template class LWSingleClientStyleMenuManager<LWPageStyleUIClient, LWPageStyleUI, LWPageStylePalette>;
template class LWSingleClientStyleMenuManager<LWSectionStyleUIClient, LWSectionStyleUI, LWSectionStylePalette>;

// --- Page styles.

LWNewPageStyleManager::LWNewPageStyleManager()
    : LWSingleClientStyleMenuManager({LWStyleKind::page, "page", "setTavrenPageStyle:", "savePageStyleChanges:",
                          "createNewPageStyle:", "editPageStyle:", "Ctrl+Meta+Shift+A", "Ctrl+Alt+Shift+A",
                          Qt::NoModifier, "Save changes to Style", "Edit page style...",
                          "Create new page style..."},
                         "LWStyleSetManagerChangedPageStyleContainment") {}

LWNewPageStyleManager* LWNewPageStyleManager::sharedManager() {
  static LWNewPageStyleManager* const manager = [] {
    auto* made = pf::make<LWNewPageStyleManager>().leak();
    LWNotifyingMenu::addClient(made);
    return made;
  }();
  return manager;
}

// Page clients are not asked about a "no style" item or about the right to edit styles: the latter
// is always taken as given, so the Edit command names the first selected style whenever there is
// one.
bool LWNewPageStyleManager::frontAnswers(LWStyleMenuAnswers& answers, bool forRebuild) {
  if (!frontClient()) return false;
  answers.styleSet = frontClient()->styleSet();
  if (forRebuild) answers.privateStyles = frontClient()->getPrivatePageStyles();
  answers.selected = frontClient()->getSelectedPageStyles(&answers.overridden);
  answers.saveChangesName = frontClient()->getSavePageStyleChangesStyleName();
  answers.canEditStyles = true;
  answers.enableItems = frontClient()->editingEnabled();
  return true;
}

void LWNewPageStyleManager::applyStyleToFrontClient(const pf::Ref<pf::Object>& style) {
  // A page client takes a real page style; the Null object or a style of another kind fails the
  // cast and is ignored.
  auto* pageStyle = dynamic_cast<LWPageStyle*>(style.get());
  if (!frontClient() || !pageStyle || !frontClient()->editingEnabled()) return;
  frontClient()->setCurrentPageStyle(pageStyle);
  if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) controller->validateMenus();
}

// False when there is no front client, no style, no editing allowed or no front document;
// otherwise the editor's own result.
bool LWNewPageStyleManager::editPageStyle(LWPageStyle* style) {
  if (!frontClient() || !style || !frontClient()->editingEnabled()) return false;
  LWAppDocument* front = LWTavrenDocumentController::sharedDocumentController()->currentDocument();
  LWTavrenDocument* document = front ? front->tavrenDocument() : nullptr;
  // A document implies that front is not null, which the use of its window in the next step relies
  // on.
  if (!document) return false;
  return LWEditPageStyle(*document, style, front->window());
}

// --- Section styles.

LWSectionStyleManager::LWSectionStyleManager()
    : LWSingleClientStyleMenuManager({LWStyleKind::section, "section", "setTavrenSectionStyle:", "saveSectionStyleChanges:",
                          "createNewSectionStyle:", "editSectionStyle:", "Ctrl+Meta+Shift+U", "Ctrl+Alt+Shift+U",
                          Qt::NoModifier, "Save changes to Style", "Edit section style...",
                          "Create new section style..."},
                         "LWStyleSetManagerChangedSectionStyleContainment") {}

LWSectionStyleManager* LWSectionStyleManager::sharedManager() {
  static LWSectionStyleManager* const manager = [] {
    auto* made = pf::make<LWSectionStyleManager>().leak();
    LWNotifyingMenu::addClient(made);
    return made;
  }();
  return manager;
}

// Follows the page manager: no question about a "no style" item, and the styles always count as
// editable.
bool LWSectionStyleManager::frontAnswers(LWStyleMenuAnswers& answers, bool forRebuild) {
  if (!frontClient()) return false;
  answers.styleSet = frontClient()->styleSet();
  if (forRebuild) answers.privateStyles = frontClient()->getPrivateSectionStyles();
  answers.selected = frontClient()->getSelectedSectionStyles(&answers.overridden);
  answers.saveChangesName = frontClient()->getSaveSectionStyleChangesStyleName();
  answers.canEditStyles = true;
  answers.enableItems = frontClient()->editingEnabled();
  return true;
}

void LWSectionStyleManager::applyStyleToFrontClient(const pf::Ref<pf::Object>& style) {
  auto* sectionStyle = dynamic_cast<LWSectionStyle*>(style.get());
  if (!frontClient() || !sectionStyle || !frontClient()->editingEnabled()) return;
  frontClient()->setCurrentSectionStyle(sectionStyle);
  if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) controller->validateMenus();
}

// --- List styles.

LWNewListStyleManager::LWNewListStyleManager() {
  // There is no menu to flag, so a change in the set's list styles goes straight to the palette,
  // with the same two steps as in frontClientMoved.
  token_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("LWStyleSetManagerChangedListStyleContainment"), nullptr, [this](const pf::Notification&) {
        LWListStylePalette& palette = LWListStylePalette::sharedPalette();
        palette.rebuildStyleList();
        palette.frontClientChanged();
      });
}

LWNewListStyleManager::~LWNewListStyleManager() { pf::NotificationCenter::defaultCenter().removeObserverToken(token_); }

LWNewListStyleManager* LWNewListStyleManager::sharedManager() {
  // Unlike the other managers it does not join LWNotifyingMenu, as it has no menu to update.
  static LWNewListStyleManager* const manager = pf::make<LWNewListStyleManager>().leak();
  return manager;
}

void LWNewListStyleManager::registerFrontClient(LWListStyleUIClient* client) {
  if (clients_.registerClient(client)) frontClientMoved();
}

void LWNewListStyleManager::resignFrontClient(LWListStyleUIClient* client) {
  if (clients_.resignClient(client)) frontClientMoved();
}

void LWNewListStyleManager::blockFrontClient() {
  if (clients_.block()) frontClientMoved();
}

void LWNewListStyleManager::unblockFrontClient() {
  if (clients_.unblock()) frontClientMoved();
}

void LWNewListStyleManager::frontClientMoved() {
  // Without a front client the palette shows itself disabled.
  LWListStylePalette& palette = LWListStylePalette::sharedPalette();
  palette.rebuildStyleList();
  palette.frontClientChanged();
}

// True tells the palette that the styles themselves may differ; selectedStylesChanged passes false
// for a change of selection alone.
void LWNewListStyleManager::privateStylesChanged(LWListStyleUIClient* client) {
  if (client && client == frontClient()) LWListStylePalette::sharedPalette().adjustStyleList(true);
}

void LWNewListStyleManager::selectedStylesChanged(LWListStyleUIClient* client) {
  if (client && client == frontClient()) LWListStylePalette::sharedPalette().adjustStyleList(false);
}

// --- The style-set items.

LWStyleSetMenu::LWStyleSetMenu(LWStyleSetManager& manager) : manager_(manager) {}

LWStyleSetMenu* LWStyleSetMenu::sharedMenu() {
  static LWStyleSetMenu* const menu = [] {
    auto* made = pf::make<LWStyleSetMenu>(*LWStyleSetManager::sharedManager()).leak();
    LWNotifyingMenu::addClient(made);
    return made;
  }();
  return menu;
}

// Replaces everything after the first FixedItemCount items, which belong to the menu and stay.
// extra is a set to list besides the manager's own, or null.
void LWStyleSetMenu::build(QMenu* menu, LWStyleSet* extra) {
  ++rebuildCount_;
  // This is a copy of the list, so removing actions from the menu does not upset the loop.
  const QList<QAction*> items = menu->actions();
  for (int i = FixedItemCount; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    // removeAction only detaches the action; without the delete the old items would pile up with
    // each rebuild.
    delete items[i];
  }
  menu->addSeparator();
  menu->addSection(localized("Style Sets"));
  auto addSet = [&](LWStyleSet* set, const QString& title) {
    QAction* item = menu->addAction(title);
    item->setObjectName("setStyleSet:");
    item->setCheckable(true);
    // The connection keeps the set alive as long as its item exists, which also keeps the bare
    // pointer in the item's property valid.
    pf::Ref<LWStyleSet> held(set);
    QObject::connect(item, &QAction::triggered, item, [this, held] {
      // The client is looked up at the click and not when the menu is built, so the choice goes to
      // whichever is in front by then.
      LWStyleSetManagerClient* client = manager_.frontClient();
      if (client && client->editingEnabled()) client->setStyleSet(held.get());
    });
    // Serves two ends: adjust finds the selected set by comparing this address, and the presence
    // of the property tells set items from the heading and the edit command.
    item->setProperty("styleSet", QVariant::fromValue(static_cast<void*>(set)));
  };
  for (const pf::Ref<pf::Object>& object : *manager_.styleSets()) {
    auto* set = static_cast<LWStyleSet*>(object.get());
    if (set->isValidStyleSet()) addSet(set, "  " + toQString(set->name()));
  }
  // A selected set the manager does not hold gets its own group and a diamond before its name;
  // without it no item could carry the check mark.
  if (extra) {
    menu->addSeparator();
    addSet(extra, QStringLiteral("  \u25C6 ") + toQString(extra->name()));
  }
  menu->addSeparator();
  LWTavrenAppController* controller = LWTavrenAppController::sharedController();
  QAction* edit = controller ? controller->addItem(menu, localized("Edit style sets..."), "showStyleSetsEditorWindow:",
                                                   QKeySequence("Ctrl+Shift+A"))
                             : menu->addAction(localized("Edit style sets..."));
  edit->setData(EditStyleSetsTag);
}

void LWStyleSetMenu::adjust(QMenu* menu, LWStyleSet* selected, bool enable) {
  const QList<QAction*> items = menu->actions();
  for (int i = FixedItemCount; i < items.size(); ++i) {
    QAction* item = items[i];
    // The "Style Sets" heading counts as a separator in Qt as well, so it is disabled here along
    // with the lines.
    if (item->isSeparator()) {
      item->setEnabled(false);
      continue;
    }
    const QVariant set = item->property("styleSet");
    if (set.isValid()) {
      // With no selected set, no item is checked.
      item->setChecked(selected && set.value<void*>() == selected);
      item->setEnabled(enable);
    }
  }
}

// Touches only the set items, so the command that opens the style-set editor stays as it is
// without a client.
void LWStyleSetMenu::disable(QMenu* menu) {
  const QList<QAction*> items = menu->actions();
  for (int i = FixedItemCount; i < items.size(); ++i) {
    if (items[i]->property("styleSet").isValid()) {
      items[i]->setChecked(false);
      items[i]->setEnabled(false);
    }
  }
}

void LWStyleSetMenu::notifyingMenuClientUpdate() {
  // Returns before the flags are cleared, so a change reported while there is no menu is still
  // pending when one is set.
  if (!menu_) return;
  LWStyleSetManagerClient* client = manager_.frontClient();
  LWStyleSet* selected = client ? client->getSelectedStyleSet() : nullptr;
  // The flags belong to the style-set manager and not to this object. A rebuild goes on to the
  // marking below; with neither flag set there is nothing to do.
  if (manager_.needToRebuildMenu()) {
    // The selected set is passed as the extra one only when the manager does not hold it, so it is
    // never listed twice.
    build(menu_, selected && !manager_.containsStyleSet(selected) ? selected : nullptr);
    manager_.setNeedToAdjustMenu();
  } else if (!manager_.needToAdjustMenu()) {
    return;
  }
  if (client) {
    adjust(menu_, selected, client->editingEnabled());
  } else {
    disable(menu_);
  }
  manager_.clearMenuFlags();
}

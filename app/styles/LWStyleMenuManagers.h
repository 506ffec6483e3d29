#pragma once
// The managers that bring styles to the menus: the character, paragraph, page, section and list style managers follow
// the front client of their kind (the attribute editor of the focused text, registered through the editing
// delegate) and keep the kind's style menu (Styles › Character Style, Paragraph Style, Page Style, Section Style;
// lists have none) and the kind's style palette (the "Styles" surface of its palette) in step with it; the style-set menu fills the style-set part of the Styles menu for the
// front document.
//
// Menus are rebuilt lazily: a change of the style set or of the private styles only flags the menu, and it is
// rebuilt when a menu of the application is about to be shown (or a key equivalent is matched); a change of the
// selection only re-marks the existing items. Style items apply their style to the front client directly; the
// command items (save changes, create new, edit) go through the application's commands and are validated there.
//
// Clients are held without counting: each resigns before it goes.

#include <QPointer>
#include <QString>
#include <unordered_map>
#include <vector>

#include "app/LWNotifyingMenu.h"
#include "editors/text/LWCharacterAttributesUI.h"
#include "editing/LWFrontClientSlot.h"
#include "editors/text/LWListAttributesUI.h"
#include "editors/text/LWPageAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "editors/text/LWSectionAttributesUI.h"
#include "features/styles/LWStyleSetManager.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWMenuUtilities.h"

class QAction;
class QMenu;
class LWStyle;
class LWStyleSet;

// What a style menu shows and how it is marked, gathered from the front client.
struct LWStyleMenuAnswers {
  LWStyleSet* styleSet = nullptr;
  pf::Ref<pf::Array> privateStyles;
  bool nullItem = false;
  pf::String nullName;
  pf::Ref<pf::Array> selected;
  pf::Ref<pf::Array> overridden;
  pf::String saveChangesName;
  bool canEditStyles = false;
  bool enableItems = false;
};

// The menu logic both kinds share: building, marking and disabling one style menu.
class LWStyleMenuManager : public pf::Object, public LWNotifyingMenuClient, public LWContextualMenuBuilder {
 public:
  static constexpr int SaveTag = 131;
  static constexpr int CreateTag = 132;
  static constexpr int EditTag = 133;

  ~LWStyleMenuManager() override;

  // The menu this manager fills (the main menu's submenu); held weakly.
  void setMenu(QMenu* menu);
  QMenu* menu() const { return menu_; }
  bool needToRebuildMenu() const { return needToRebuildMenu_; }
  bool needToAdjustMenu() const { return needToAdjustMenu_; }
  bool menuActive() const { return menuActive_; }
  // How many times the menu was built and marked (tests and benchmarks count them).
  uint64_t rebuildCount() const { return rebuildCount_; }
  uint64_t adjustCount() const { return adjustCount_; }

  void notifyingMenuClientUpdate() override;
  // The item of a style in the menu, or null.
  QAction* itemForStyle(const LWStyle* style) const;
  // Fills another menu (a contextual menu) for the front client, marked; the flags are left alone.
  void buildMenuForFrontClient(QMenu* menu) override;
  // Whether a character or paragraph style chosen with these keys held is applied smartly: plainly only with Alt
  // held without Ctrl.
  static bool smartApplicationWith(Qt::KeyboardModifiers modifiers);

 protected:
  // The front document's editor of the style's kind: whether it can open the style, and opening it (a Save is
  // one undo step of that document).
  static bool canEditInFrontDocument(const LWStyle* style);
  static void editInFrontDocument(LWStyle* style);
  struct Texts {
    LWStyleKind kind;
    const char* kindName;        // "character"
    const char* setAction;       // "setTavrenCharacterStyle:"
    const char* saveAction;      // "saveCharacterStyleChanges:"
    const char* createAction;    // "createNewCharacterStyle:"
    const char* editAction;      // "editCharacterStyle:"
    const char* saveKey;         // "Ctrl+Meta+Shift+T"
    const char* editKey;         // "Ctrl+Alt+Shift+T"
    Qt::KeyboardModifiers styleKeyModifiers;  // no modifiers: the style items take no keys
    const char* plainSaveTitle;  // "Save changes to style"
    const char* plainEditTitle;  // "Edit character style..."
    const char* createTitle;     // "Create new character style..."
  };
  LWStyleMenuManager(const Texts& texts, const char* containmentNotification);

  // The front client's answers; false without a usable front client (the menu is then disabled).
  virtual bool frontAnswers(LWStyleMenuAnswers& answers, bool forRebuild) = 0;
  virtual void applyStyleToFrontClient(const pf::Ref<pf::Object>& style) = 0;
  virtual void styleSetChanged() { needToRebuildMenu_ = true; }

  void build(QMenu* menu, const LWStyleMenuAnswers& answers);
  void adjust(QMenu* menu, const LWStyleMenuAnswers& answers);
  void disable(QMenu* menu);
  QString plainEditTitle() const;
  QString plainSaveTitle() const;

  bool needToRebuildMenu_ = true;
  bool needToAdjustMenu_ = false;
  bool menuActive_ = false;

 private:
  QAction* addStyleItem(QMenu* menu, const QString& title, const pf::Ref<pf::Object>& style);

  Texts texts_;
  QPointer<QMenu> menu_;
  // The item of each style in the menu, and in the contextual menu filled last.
  std::unordered_map<const pf::Object*, QPointer<QAction>>& itemsOf(QMenu* menu) {
    return menu == menu_ ? itemOfStyle_ : contextualItemOfStyle_;
  }
  std::unordered_map<const pf::Object*, QPointer<QAction>> itemOfStyle_;
  std::unordered_map<const pf::Object*, QPointer<QAction>> contextualItemOfStyle_;
  // The set the menu was built from.
  pf::Ref<LWStyleSet> builtSet_;
  uint64_t rebuildCount_ = 0;
  uint64_t adjustCount_ = 0;
  pf::NotificationCenter::Token token_ = 0;
};

class LWNewCharacterStyleManager final : public LWStyleMenuManager, public LWCharacterStyleUI {
 public:
  LWNewCharacterStyleManager();
  // The application's manager, made on first use and joined to the notifying menus.
  static LWNewCharacterStyleManager* sharedManager();

  LWCharacterStyleUIClient* frontClient() const override { return clients_.empty() ? nullptr : clients_.back(); }

  void registerFrontClient(LWCharacterStyleUIClient* client) override;
  void resignFrontClient(LWCharacterStyleUIClient* client) override;
  void privateStylesChanged(LWCharacterStyleUIClient* client) override;
  void selectedStylesChanged(LWCharacterStyleUIClient* client) override;
  bool canEditStyle(const LWStyle* style) override { return canEditInFrontDocument(style); }
  void editStyle(LWStyle* style) override { editInFrontDocument(style); }

 private:
  bool frontAnswers(LWStyleMenuAnswers& answers, bool forRebuild) override;
  void applyStyleToFrontClient(const pf::Ref<pf::Object>& style) override;
  void styleSetChanged() override;
  // The style palette reads everything again and drops its row selection.
  void frontClientMoved();

  std::vector<LWCharacterStyleUIClient*> clients_;  // a stack; the front client last
};

class LWNewParagraphStyleManager final : public LWStyleMenuManager, public LWParagraphStyleUI {
 public:
  LWNewParagraphStyleManager();
  static LWNewParagraphStyleManager* sharedManager();

  LWParagraphStyleUIClient* frontClient() const override { return clients_.front(); }
  LWParagraphStyleUIClient* displacedClient() const override { return clients_.displaced(); }
  // While style editing sessions run: no client but the session's editor.
  void blockFrontClient();
  void unblockFrontClient();

  void registerFrontClient(LWParagraphStyleUIClient* client) override;
  void resignFrontClient(LWParagraphStyleUIClient* client) override;
  void privateStylesChanged(LWParagraphStyleUIClient* client) override;
  void selectedStylesChanged(LWParagraphStyleUIClient* client) override;
  bool canEditStyle(const LWStyle* style) override { return canEditInFrontDocument(style); }
  void editStyle(LWStyle* style) override { editInFrontDocument(style); }

 private:
  bool frontAnswers(LWStyleMenuAnswers& answers, bool forRebuild) override;
  void applyStyleToFrontClient(const pf::Ref<pf::Object>& style) override;
  void styleSetChanged() override;
  void frontClientMoved();

  void frontClientChanged();

  LWFrontClientSlot<LWParagraphStyleUIClient> clients_;
};

// The page and section managers: one front client each; while the menu is active a new client is shown from the
// next menu update on.
// A style menu with one front client at a time that keeps the kind's style palette in step with it: a new front
// client rebuilds the menu (after the menu closes while it is open) and the palette, none leaves the palette
// disabled.
template <class Client, class UI, class Palette>
class LWSingleClientStyleMenuManager : public LWStyleMenuManager, public UI {
 public:
  Client* frontClient() const override { return clients_.front(); }
  void registerFrontClient(Client* client) override;
  void resignFrontClient(Client* client) override;
  // While style editing sessions run: no client but the session's editor.
  void blockFrontClient();
  void unblockFrontClient();
  void privateStylesChanged(Client* client) override;
  void selectedStylesChanged(Client* client) override;

 protected:
  using LWStyleMenuManager::LWStyleMenuManager;
  void styleSetChanged() override;
  void frontClientMoved();
  void frontClientChanged();

  LWFrontClientSlot<Client> clients_;
};

class LWPageStylePalette;
class LWSectionStylePalette;

class LWNewPageStyleManager final
    : public LWSingleClientStyleMenuManager<LWPageStyleUIClient, LWPageStyleUI, LWPageStylePalette> {
 public:
  LWNewPageStyleManager();
  static LWNewPageStyleManager* sharedManager();
  // Runs the page style editor of the front document over the style.
  bool editPageStyle(LWPageStyle* style) override;

 private:
  bool frontAnswers(LWStyleMenuAnswers& answers, bool forRebuild) override;
  void applyStyleToFrontClient(const pf::Ref<pf::Object>& style) override;
};

class LWSectionStyleManager final
    : public LWSingleClientStyleMenuManager<LWSectionStyleUIClient, LWSectionStyleUI, LWSectionStylePalette> {
 public:
  LWSectionStyleManager();
  static LWSectionStyleManager* sharedManager();
  bool canEditStyle(const LWStyle* style) override { return canEditInFrontDocument(style); }
  void editStyle(LWStyle* style) override { editInFrontDocument(style); }

 private:
  bool frontAnswers(LWStyleMenuAnswers& answers, bool forRebuild) override;
  void applyStyleToFrontClient(const pf::Ref<pf::Object>& style) override;
};

// The list style manager has no menu: it keeps the list style palette in step with its one front client.
class LWNewListStyleManager final : public pf::Object, public LWListStyleUI {
 public:
  LWNewListStyleManager();
  ~LWNewListStyleManager() override;
  static LWNewListStyleManager* sharedManager();

  LWListStyleUIClient* frontClient() const override { return clients_.front(); }
  // While style editing sessions run: no client but the session's editor.
  void blockFrontClient();
  void unblockFrontClient();

  void registerFrontClient(LWListStyleUIClient* client) override;
  void resignFrontClient(LWListStyleUIClient* client) override;
  void privateStylesChanged(LWListStyleUIClient* client) override;
  void selectedStylesChanged(LWListStyleUIClient* client) override;

 private:
  void frontClientMoved();

  LWFrontClientSlot<LWListStyleUIClient> clients_;
  pf::NotificationCenter::Token token_ = 0;
};

// The style-set items of the Styles menu: after the menu's first four items, the valid global sets, the front
// client's own set (with a black diamond) when it is not global, and "Edit style sets...".
class LWStyleSetMenu final : public pf::Object, public LWNotifyingMenuClient {
 public:
  static constexpr int FixedItemCount = 4;
  static constexpr int EditStyleSetsTag = 151;

  explicit LWStyleSetMenu(LWStyleSetManager& manager);
  static LWStyleSetMenu* sharedMenu();

  void setMenu(QMenu* menu) { menu_ = menu; }
  void notifyingMenuClientUpdate() override;
  uint64_t rebuildCount() const { return rebuildCount_; }

 private:
  void build(QMenu* menu, LWStyleSet* extra);
  void adjust(QMenu* menu, LWStyleSet* selected, bool enable);
  void disable(QMenu* menu);

  LWStyleSetManager& manager_;
  QPointer<QMenu> menu_;
  uint64_t rebuildCount_ = 0;
};

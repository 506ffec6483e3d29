#pragma once
// The "Styles" surfaces of the character, paragraph, list, section and page palettes: the styles the front client of the kind's style
// manager can use (the set's styles in the set's order, then the client's private styles after a blank row, each
// marked with a leading black diamond; a client that may have a null style gets its null entry and a blank row
// first; lists, sections and pages have none), the styles of the client's selection checked (one style) or marked with a minus (several), a trailing "+"
// on a style the selection overrides, and buttons that apply, create, delete and save changes to styles. A double
// click applies the row's style.
//
// The palette never observes documents: the style manager tells it when its front client, the client's selection
// or the set's styles change, and the palette system whether its palette is the selected tab of its heap
// (activation) and whether palettes are enabled. While not activated it asks the client nothing and holds nothing.
// Everything the list shows comes from caches filled from the client on first demand; a selection change costs
// one call to the client and a comparison of each cached list, and the list is reloaded only when what it shows
// changed.
//
// Deleting asks first and acts only on a style the set holds, never on a locked set, and never takes the last
// style of its kind.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "model/styles/LWStyle.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWTableView.h"
#include "ui/attributes/LWTextLanuagePopup.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWCharacterStyleUIClient;
class LWListStyleUIClient;
class LWPageStyleUIClient;
class LWParagraphStyleUIClient;
class LWSectionStyleUIClient;
class LWStyleSet;
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

class LWStylePalette : public QObject, public LWTableViewDataSource {
  Q_OBJECT
 public:
  ~LWStylePalette() override;

  // The surface, made on first use.
  QWidget* palette_surface();

  // ---- From the palette system ----
  void setActivated(bool activated);
  void setPaletteEnabled(bool enabled);
  bool activated() const { return paletteActivated_; }
  bool paletteEnabled() const { return paletteEnabled_; }

  // ---- From the style manager ----
  // The front client, its style set or the set's styles changed: caches cleared, everything read again.
  void rebuildStyleList();
  void frontClientChanged();
  // The client's selection (check NO) or private styles (check YES) changed.
  void adjustStyleList(bool checkPrivateStyles);

  // ---- Refresh ----
  void adjust();
  void clearCache();

  // ---- Rows ----
  int rowCount();
  // The row's style, the null object for the client's null style, or null for a blank row.
  pf::Object* styleForRow(int row, bool* isPrivate = nullptr, bool* isOverridden = nullptr);
  // -1 when the style is in neither list.
  int rowForStyle(const pf::Object* style);
  QString stringForRow(int row);
  // 1 checked, -1 mixed, 0 none.
  int cellStateForRow(int row);
  bool canSelectRow(int row);
  int selectedRow() const;
  void selectRow(int row);

  // ---- Commands (the buttons and a double click) ----
  void applyStyleButton();
  void createNewStyleButton();
  void deleteStyleButton();
  void saveChangesToStyleButton();
  // Opens the selected row's style in its editor (through the kind's style manager).
  void editStyleButton();
  // Applies the row's style; with the alternate key it opens the style in its editor instead.
  void doubleClickRow(int row, bool alternate);

  // ---- The list's data source ----
  int numberOfRowsForTableView(LWTableView& tableView) override;
  QString stringForRow(int row, LWTableView&) override { return stringForRow(row); }
  int cellStateForRow(int row, LWTableView&) override { return cellStateForRow(row); }
  bool canSelectRow(LWTableView&, int row) override { return canSelectRow(row); }
  void selectedRowIndex(LWTableView& tableView, int row) override;
  void doubleClickInRowIndex(LWTableView& tableView, int row, const QMouseEvent& event) override;

  LWTableView* styleList() const { return list_; }
  QPushButton* editStyleButtonView() const { return edit_; }
  QPushButton* applyStyleButtonView() const { return apply_; }
  QPushButton* deleteStyleButtonView() const { return delete_; }
  QPushButton* createNewStyleButtonView() const { return new_; }
  QPushButton* saveChangesToStyleButtonView() const { return save_; }

  // Counters for tests and benchmarks: selection fetches from the client, list reloads.
  uint64_t selectionFetchCount() const { return selectionFetches_; }
  uint64_t reloadCount() const { return reloads_; }

  // Answers the delete question; tests replace it (a null function asks with a modal alert).
  std::function<bool(const QString& title, const QString& message)> confirmDelete;

 protected:
  LWStylePalette(LWStyleKind kind, const char* className);

  // What the palette asks of its manager's front client.
  virtual bool hasFrontClient() = 0;
  // False for a client that blocks style commands (it is shown with an empty, disabled list).
  virtual bool clientAcceptsCommands() { return true; }
  virtual LWStyleSet* clientStyleSet() = 0;
  virtual pf::Ref<pf::Array> clientPrivateStyles() = 0;
  // The selection's styles, overridden styles and (character styles only) variations, in one call; the character
  // palette takes the selection's text language with them.
  virtual pf::Ref<pf::Array> clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) = 0;
  // The selection's text language (character styles only), fetched with the selection.
  virtual pf::Object* clientSelectionLanguage() { return nullptr; }
  virtual bool clientCanHaveNullStyle() = 0;
  virtual pf::String clientNullStyleName() = 0;
  virtual void clientApply(const pf::Ref<pf::Object>& style, bool smart) = 0;
  virtual pf::Ref<pf::Object> clientCreate() = 0;
  virtual void clientSave() = 0;
  // Whether the kind's style manager can open the style in its editor, and opening it (none for a kind whose
  // styles have no editor).
  virtual bool managerCanEdit(const LWStyle*) { return false; }
  virtual void managerEdit(LWStyle*) {}
  // The kind's extra controls (the character palette's variation popup): made with the surface, adjusted with it.
  virtual void addExtraControls(QWidget*) {}
  virtual void adjustExtraControls(bool) {}
  // The list palette makes new styles from the selected row's style: without one its New button is disabled.
  virtual bool newNeedsSelectedRow() const { return false; }

  pf::Array* selectedStyleList();
  pf::Array* overridenStyles();
  pf::Array* selectedVariations();
  pf::Object* textLanguage();
  bool canHaveNullStyle();
  LWStyleSet* styleSet();

 private:
  pf::Array* globalStyleList();
  pf::Array* localStyleList();
  void adjustButtons(bool clientFlag);
  bool clientFlag();
  void loadNib();
  void reloadData();
  bool confirm(const QString& title, const QString& message);

  const LWStyleKind kind_;
  const char* className_;
  bool paletteEnabled_ = true;
  bool paletteActivated_ = false;
  bool cache_showNullStyle_ = false;
  pf::String cache_nullStyleName_;
  pf::Ref<pf::Array> cache_globalStyles_;
  pf::Ref<pf::Array> cache_localStyles_;
  pf::Ref<pf::Array> cache_selectedStyles_;
  pf::Ref<pf::Array> cache_overridenStyles_;
  pf::Ref<pf::Array> cache_selectedVariations_;
  pf::Ref<pf::Object> cache_textLanguage_;
  pf::Ref<LWStyleSet> cache_styleSet_;
  uint64_t selectionFetches_ = 0;
  uint64_t reloads_ = 0;
  // While the list reads its rows again: its selection notices are not acted on.
  bool reloading_ = false;

  QPointer<QWidget> surface_;
  QPointer<LWTableView> list_;
  QPointer<QPushButton> edit_, apply_, delete_, new_, save_;
};

class LWCharacterStylePalette final : public LWStylePalette {
  Q_OBJECT
 public:
  static LWCharacterStylePalette& sharedPalette();
  LWCharacterStylePalette();

  ~LWCharacterStylePalette() override;
  LWCharacterStyleVariationPopup* styleVariationPopup() const { return variation_; }
  LWTextLanuagePopup* languagePopup() const { return language_; }

 protected:
  bool hasFrontClient() override;
  bool clientAcceptsCommands() override;
  LWStyleSet* clientStyleSet() override;
  pf::Ref<pf::Array> clientPrivateStyles() override;
  pf::Ref<pf::Array> clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) override;
  pf::Object* clientSelectionLanguage() override;
  bool clientCanHaveNullStyle() override;
  pf::String clientNullStyleName() override;
  void clientApply(const pf::Ref<pf::Object>& style, bool smart) override;
  pf::Ref<pf::Object> clientCreate() override;
  void clientSave() override;
  bool managerCanEdit(const LWStyle* style) override;
  void managerEdit(LWStyle* style) override;
  void addExtraControls(QWidget* surface) override;
  void adjustExtraControls(bool clientFlag) override;

 private:
  LWCharacterStyleUIClient* client() const;
  void variationChosen();
  void languageChosen();
  void adjustLanguagePopup(bool clientFlag);
  QPointer<LWCharacterStyleVariationPopup> variation_;
  QPointer<LWTextLanuagePopup> language_;
  pf::NotificationCenter::Token inputLanguageToken_ = 0;
};

class LWParagraphStylePalette final : public LWStylePalette {
  Q_OBJECT
 public:
  static LWParagraphStylePalette& sharedPalette();
  LWParagraphStylePalette();

 protected:
  bool hasFrontClient() override;
  LWStyleSet* clientStyleSet() override;
  pf::Ref<pf::Array> clientPrivateStyles() override;
  pf::Ref<pf::Array> clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) override;
  bool clientCanHaveNullStyle() override;
  pf::String clientNullStyleName() override;
  void clientApply(const pf::Ref<pf::Object>& style, bool smart) override;
  pf::Ref<pf::Object> clientCreate() override;
  void clientSave() override;
  bool managerCanEdit(const LWStyle* style) override;
  void managerEdit(LWStyle* style) override;

 private:
  LWParagraphStyleUIClient* client() const;
};

// The list, section and page style palettes: no null style; the list palette also carries the list-level buttons of
// the selection and the start number of its list.
class LWListStylePalette final : public LWStylePalette {
  Q_OBJECT
 public:
  static LWListStylePalette& sharedPalette();
  LWListStylePalette();

  QToolButton* levelRightButton() const { return levelRight_; }
  QToolButton* levelLeftButton() const { return levelLeft_; }
  QToolButton* levelResetButton() const { return levelReset_; }
  QSpinBox* startAtField() const { return startAt_; }
  bool isRTL() const { return isRTL_; }

  // The level buttons drawn for a direction: the button on the side the text runs toward increases the level.
  void adjustToDirection(bool rightToLeft, bool force);
  void levelRight();
  void levelLeft();
  void levelReset();
  void startAtChanged();

 protected:
  bool hasFrontClient() override;
  LWStyleSet* clientStyleSet() override;
  pf::Ref<pf::Array> clientPrivateStyles() override;
  pf::Ref<pf::Array> clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) override;
  bool clientCanHaveNullStyle() override { return false; }
  pf::String clientNullStyleName() override { return {}; }
  void clientApply(const pf::Ref<pf::Object>& style, bool smart) override;
  pf::Ref<pf::Object> clientCreate() override;
  void clientSave() override;
  void addExtraControls(QWidget* surface) override;
  void adjustExtraControls(bool clientFlag) override;
  bool newNeedsSelectedRow() const override { return true; }

 private:
  LWListStyleUIClient* client() const;
  QPointer<QToolButton> levelRight_, levelLeft_, levelReset_;
  QPointer<QSpinBox> startAt_;
  bool isRTL_ = false;
};

class LWSectionStylePalette final : public LWStylePalette {
  Q_OBJECT
 public:
  static LWSectionStylePalette& sharedPalette();
  LWSectionStylePalette();

 protected:
  bool hasFrontClient() override;
  LWStyleSet* clientStyleSet() override;
  pf::Ref<pf::Array> clientPrivateStyles() override;
  pf::Ref<pf::Array> clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) override;
  bool clientCanHaveNullStyle() override { return false; }
  pf::String clientNullStyleName() override { return {}; }
  void clientApply(const pf::Ref<pf::Object>& style, bool smart) override;
  pf::Ref<pf::Object> clientCreate() override;
  void clientSave() override;
  bool managerCanEdit(const LWStyle* style) override;
  void managerEdit(LWStyle* style) override;

 private:
  LWSectionStyleUIClient* client() const;
};

class LWPageStylePalette final : public LWStylePalette {
  Q_OBJECT
 public:
  static LWPageStylePalette& sharedPalette();
  LWPageStylePalette();

 protected:
  bool hasFrontClient() override;
  LWStyleSet* clientStyleSet() override;
  pf::Ref<pf::Array> clientPrivateStyles() override;
  pf::Ref<pf::Array> clientSelectedStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>* variations) override;
  bool clientCanHaveNullStyle() override { return false; }
  pf::String clientNullStyleName() override { return {}; }
  void clientApply(const pf::Ref<pf::Object>& style, bool smart) override;
  pf::Ref<pf::Object> clientCreate() override;
  void clientSave() override;
  bool managerCanEdit(const LWStyle* style) override;
  void managerEdit(LWStyle* style) override;

 private:
  LWPageStyleUIClient* client() const;
};

#pragma once
// The document window's toolbar: a customisable row of items named by identifiers, which its delegate makes. The
// person changes which items it shows and in which order in its customisation window (from the toolbar's context
// menu or View › Customize Toolbar…), and how it shows them (icon and label, icon only, label only; regular or small
// size); the configuration is kept in the user defaults under the toolbar's identifier for every window of the
// kind. The platform's separator, space and flexible-space items are offered with the delegate's.

#include <QPointer>
#include <QStringList>
#include <QToolBar>

#include <functional>

class LWNormalToolbar;
#include <QDialog>

// Item views that size themselves by the toolbar's size mode (the pop-up icon views).
class LWNormalToolbarItemView {
 public:
  virtual ~LWNormalToolbarItemView() = default;
  virtual QSize sizeForSizeMode(int32_t sizeMode) const = 0;
};

class LWNormalToolbarDelegate {
 public:
  virtual ~LWNormalToolbarDelegate() = default;
  virtual QStringList toolbarAllowedItemIdentifiers(LWNormalToolbar* toolbar) = 0;
  virtual QStringList toolbarDefaultItemIdentifiers(LWNormalToolbar* toolbar) = 0;
  // A new item (parented to the toolbar) for an identifier; willBeInserted is false for the customisation window's
  // samples. An unknown identifier gives an item with that identifier and nothing else.
  virtual QAction* toolbarItemForItemIdentifier(LWNormalToolbar* toolbar, const QString& identifier,
                                                bool willBeInserted) = 0;
  // After the toolbar was shown or hidden.
  virtual void toolbarWillChangeVisibility(LWNormalToolbar*, bool /*visible*/) {}
};

class LWNormalToolbar final : public QToolBar {
  Q_OBJECT

 public:
  static constexpr const char* kSeparatorItem = "NSToolbarSeparatorItem";
  static constexpr const char* kSpaceItem = "NSToolbarSpaceItem";
  static constexpr const char* kFlexibleSpaceItem = "NSToolbarFlexibleSpaceItem";
  enum SizeMode : int32_t { kSizeModeDefault = 0, kSizeModeRegular = 1, kSizeModeSmall = 2 };
  enum DisplayMode : int32_t { kDisplayModeIconAndLabel = 1, kDisplayModeIconOnly = 2, kDisplayModeLabelOnly = 3 };
  // The property of an item holding its identifier.
  static constexpr const char* kIdentifierProperty = "lwToolbarIdentifier";

  explicit LWNormalToolbar(const QString& identifier, QWidget* parent = nullptr);
  ~LWNormalToolbar() override;

  QString identifier() const { return identifier_; }
  void setDelegate(LWNormalToolbarDelegate* delegate) { delegate_ = delegate; }
  void setAllowsUserCustomization(bool allows) { allowsUserCustomization_ = allows; }
  bool allowsUserCustomization() const { return allowsUserCustomization_; }
  // With autosave the configuration is read now (the default items when none is kept) and written on every change.
  void setAutosavesConfiguration(bool autosaves);

  // The items shown, in order (their identifiers), and putting another list of them up.
  QStringList itemIdentifiers() const;
  void setItemIdentifiers(const QStringList& identifiers);
  // The item of the identifier, or null.
  QAction* toolbarItemWithIdentifier(const QString& identifier) const;
  QList<QAction*> items() const { return items_; }

  int32_t sizeMode() const { return sizeMode_; }
  void setSizeMode(int32_t mode);
  int32_t displayMode() const { return displayMode_; }
  void setDisplayMode(int32_t mode);

  // Shows or hides the toolbar and tells the delegate.
  void setVisible(bool visible) override;

  // The customisation window (made on first use, kept): the items offered and those shown, moved with Add, Remove,
  // Up and Down, the default set, the display and size mode.
  void runCustomizationPalette();
  QDialog* customizationPalette() const { return palette_; }

  // The identifier of a separator, space or flexible space item; false for the delegate's items.
  static bool isPlatformItem(const QString& identifier);

 signals:
  // The person asked to hide the toolbar (its context menu): the window hides it through its own command.
  void hideRequested();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QAction* makeItem(const QString& identifier, bool willBeInserted);
  void rebuild();
  void applyDisplayMode();
  void saveConfiguration() const;
  bool readConfiguration();
  QString defaultsKey() const { return "NSToolbar Configuration " + identifier_; }
  QString paletteLabelOf(const QString& identifier);

  QString identifier_;
  LWNormalToolbarDelegate* delegate_ = nullptr;  // not owned
  bool allowsUserCustomization_ = false;
  bool autosaves_ = false;
  int32_t sizeMode_ = kSizeModeRegular;
  int32_t displayMode_ = kDisplayModeIconAndLabel;
  QStringList identifiers_;
  QList<QAction*> items_;  // parallel to identifiers_
  QPointer<QDialog> palette_;
  std::function<void()> refillPalette_;
};

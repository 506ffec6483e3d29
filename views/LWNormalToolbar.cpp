/*
 * Builds a toolbar from an ordered list of item identifiers, which can be customised by the user
 * and kept in the user defaults. setItemIdentifiers() is the central path: it filters a list
 * through the delegate's allowed items, rebuilds the actions and, while autosaving is on, stores
 * the result and hands it to the other live toolbars with the same identifier. Reading a stored
 * configuration and editing in the palette both end there. identifiers_ and items_ run in
 * parallel, so an index into one is valid for the other after a rebuild.
 */
#include "views/LWNormalToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "platform/foundation/Collections.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The toolbars of every window, so that a configuration changed in one is shown by the others of its identifier.
QList<QPointer<LWNormalToolbar>>& toolbars() {
  static QList<QPointer<LWNormalToolbar>> list;
  return list;
}

constexpr const char* kItemsKey = "TB Item Identifiers";
constexpr const char* kDisplayModeKey = "TB Display Mode";
constexpr const char* kSizeModeKey = "TB Size Mode";

QSize iconSizeFor(int32_t sizeMode) { return sizeMode == LWNormalToolbar::kSizeModeSmall ? QSize(24, 24) : QSize(32, 32); }

}  // namespace

LWNormalToolbar::LWNormalToolbar(const QString& identifier, QWidget* parent)
    : QToolBar(parent), identifier_(identifier) {
  setObjectName(identifier);
  setWindowTitle(localized("Toolbar"));
  setMovable(false);
  setFloatable(false);
  setIconSize(iconSizeFor(sizeMode_));
  applyDisplayMode();
  toolbars().append(this);
}

LWNormalToolbar::~LWNormalToolbar() {
  toolbars().removeAll(QPointer<LWNormalToolbar>(this));
  // Entries whose toolbar is already gone have turned null and are swept out along with this one.
  toolbars().removeAll(QPointer<LWNormalToolbar>());
  // The palette's parent is the window, not the toolbar, so without this it would stay behind with
  // buttons that no longer do anything.
  delete palette_.data();
}

bool LWNormalToolbar::isPlatformItem(const QString& identifier) {
  return identifier == kSeparatorItem || identifier == kSpaceItem || identifier == kFlexibleSpaceItem;
}

// The delegate should be set before this call: without one, no item but separators and spaces
// passes the filter. When nothing is stored, the default set is applied with autosaves_ already in
// its new state, so turning autosaving on also writes the defaults. A stored empty list counts as
// a configuration and does not bring the defaults back.
void LWNormalToolbar::setAutosavesConfiguration(bool autosaves) {
  autosaves_ = autosaves;
  if (!autosaves || !readConfiguration()) setItemIdentifiers(delegate_ ? delegate_->toolbarDefaultItemIdentifiers(this)
                                                                       : QStringList());
}

QStringList LWNormalToolbar::itemIdentifiers() const { return identifiers_; }

// The toolbar takes over the action it gets: rebuild() and the palette delete it after use, so the
// delegate has to make a new one for each call. willBeInserted is false for the samples from which
// the palette takes a label and icon.
QAction* LWNormalToolbar::makeItem(const QString& identifier, bool willBeInserted) {
  QAction* item = nullptr;
  if (identifier == kSeparatorItem) {
    item = new QAction(this);
    item->setSeparator(true);
  } else if (identifier == kSpaceItem || identifier == kFlexibleSpaceItem) {
    auto* spacer = new QWidgetAction(this);
    auto* widget = new QWidget(this);
    if (identifier == kSpaceItem)
      widget->setFixedWidth(16);
    else
      widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spacer->setDefaultWidget(widget);
    item = spacer;
  } else if (delegate_) {
    item = delegate_->toolbarItemForItemIdentifier(this, identifier, willBeInserted);
  }
  // An empty action stands in when no item could be made, so that items_ keeps one entry for each
  // identifier and the callers never handle null.
  if (!item) item = new QAction(this);
  item->setProperty(kIdentifierProperty, identifier);
  if (item->objectName().isEmpty()) item->setObjectName(identifier);
  return item;
}

// Order is kept and unsuitable entries are dropped silently. If A is allowed and B is not, the
// list A, separator, B, A, separator becomes A, separator, separator: the second A is a duplicate,
// while separators and spaces may repeat.
void LWNormalToolbar::setItemIdentifiers(const QStringList& identifiers) {
  QStringList allowed = delegate_ ? delegate_->toolbarAllowedItemIdentifiers(this) : QStringList();
  QStringList kept;
  // A stored list is outside input: a toolbar holds at most this many items, separators and spaces included.
  constexpr int kMaximumItems = 200;
  for (const QString& identifier : identifiers)
    if (kept.size() < kMaximumItems && (isPlatformItem(identifier) || allowed.contains(identifier))) {
      // An item other than the platform's is shown once.
      if (!isPlatformItem(identifier) && kept.contains(identifier)) continue;
      kept << identifier;
    }
  identifiers_ = kept;
  rebuild();
  if (autosaves_) {
    saveConfiguration();
    // The other toolbars get the filtered list directly and only rebuild. Going through their
    // setItemIdentifiers() would make each of them save and pass the list on again.
    for (const QPointer<LWNormalToolbar>& other : toolbars())
      if (other && other != this && other->identifier_ == identifier_ && other->identifiers_ != identifiers_) {
        other->identifiers_ = identifiers_;
        other->rebuild();
      }
  }
}

void LWNormalToolbar::rebuild() {
  clear();
  // clear() takes the actions off the toolbar but does not delete them. Deletion waits for the
  // event loop because a rebuild may be started from a signal of one of these very actions.
  for (QAction* item : items_) item->deleteLater();
  items_.clear();
  for (const QString& identifier : identifiers_) {
    QAction* item = makeItem(identifier, true);
    items_ << item;
    addAction(item);
  }
  // Items with a menu open it at once: they have no action of their own.
  for (QAction* item : items_)
    if (item->menu())
      if (auto* button = qobject_cast<QToolButton*>(widgetForAction(item)))
        button->setPopupMode(QToolButton::InstantPopup);
  // The item views were just made anew and have no size for the current mode yet, so the mode is
  // applied again although it has not changed.
  setSizeMode(sizeMode_);
}

QAction* LWNormalToolbar::toolbarItemWithIdentifier(const QString& identifier) const {
  // Items that may repeat, such as separators, answer with their first occurrence. Checking both
  // sizes keeps the index valid while a rebuild has filled items_ only in part.
  for (int i = 0; i < identifiers_.size() && i < items_.size(); i++)
    if (identifiers_[i] == identifier) return items_[i];
  return nullptr;
}

void LWNormalToolbar::setSizeMode(int32_t mode) {
  // Values other than small count as regular, so a number read from the defaults can be passed in
  // unchecked. Besides the icon size, custom views that implement LWNormalToolbarItemView get a
  // fixed size of their own choosing for the mode.
  sizeMode_ = mode == kSizeModeSmall ? kSizeModeSmall : kSizeModeRegular;
  for (QAction* item : items_) {
    auto* widgetAction = qobject_cast<QWidgetAction*>(item);
    QWidget* view = widgetAction ? widgetAction->defaultWidget() : nullptr;
    if (auto* sized = dynamic_cast<LWNormalToolbarItemView*>(view)) view->setFixedSize(sized->sizeForSizeMode(sizeMode_));
  }
  setIconSize(iconSizeFor(sizeMode_));
}

void LWNormalToolbar::setDisplayMode(int32_t mode) {
  displayMode_ = mode == kDisplayModeIconOnly || mode == kDisplayModeLabelOnly ? mode : kDisplayModeIconAndLabel;
  applyDisplayMode();
}

void LWNormalToolbar::applyDisplayMode() {
  setToolButtonStyle(displayMode_ == kDisplayModeIconOnly    ? Qt::ToolButtonIconOnly
                     : displayMode_ == kDisplayModeLabelOnly ? Qt::ToolButtonTextOnly
                                                             : Qt::ToolButtonTextUnderIcon);
}

void LWNormalToolbar::setVisible(bool visible) {
  // Compared before the change and relative to the parent, so a toolbar in a window that is not
  // yet shown counts as visible unless it was hidden itself. The delegate hears only of real
  // changes, after they are made.
  const bool changed = visible != isVisibleTo(parentWidget());
  QToolBar::setVisible(visible);
  if (changed && delegate_) delegate_->toolbarWillChangeVisibility(this, visible);
}

// --- The configuration.

void LWNormalToolbar::saveConfiguration() const {
  auto items = pf::make<pf::MutableArray>();
  for (const QString& identifier : identifiers_) items->addObject(pf::make<pf::StringObject>(fromQString(identifier)));
  auto configuration = pf::make<pf::MutableDictionary>();
  configuration->setObject(items, kItemsKey);
  configuration->setObject(pf::Number::withInt(displayMode_), kDisplayModeKey);
  configuration->setObject(pf::Number::withInt(sizeMode_), kSizeModeKey);
  pf::UserDefaults::standardUserDefaults()->setObject(configuration, fromQString(defaultsKey()));
}

// Answers false, having changed nothing, when there is no dictionary or it holds no item array;
// the caller then falls back to the defaults. Entries of the wrong type are skipped one by one, so
// a partly damaged list still gives its readable items.
bool LWNormalToolbar::readConfiguration() {
  pf::Ref<pf::Dictionary> configuration =
      pf::UserDefaults::standardUserDefaults()->dictionaryForKey(fromQString(defaultsKey()));
  auto* items = configuration ? pf::cast<pf::Array>(configuration->objectForKey(kItemsKey)) : nullptr;
  if (!items) return false;
  QStringList identifiers;
  for (const auto& item : *items)
    if (auto* identifier = pf::cast<pf::StringObject>(item.get())) identifiers << toQString(identifier->value());
  if (auto* mode = pf::cast<pf::Number>(configuration->objectForKey(kDisplayModeKey))) setDisplayMode(mode->intValue());
  // Assigned without a check here because setItemIdentifiers() below rebuilds, and the rebuild
  // passes the value through setSizeMode().
  if (auto* mode = pf::cast<pf::Number>(configuration->objectForKey(kSizeModeKey))) sizeMode_ = mode->intValue();
  const bool autosaves = autosaves_;
  // With autosaving off for a moment, the list just read is neither written back nor pushed to the
  // other toolbars; the former state returns afterwards.
  autosaves_ = false;
  setItemIdentifiers(identifiers);
  autosaves_ = autosaves;
  return true;
}

// --- Customisation.

void LWNormalToolbar::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  if (allowsUserCustomization_)
    connect(menu.addAction(localized("Customize Toolbar…")), &QAction::triggered, this,
            &LWNormalToolbar::runCustomizationPalette);
  // Hiding goes through the window's own command, so the window's options follow.
  connect(menu.addAction(localized("Hide Toolbar")), &QAction::triggered, this, [this] { emit hideRequested(); });
  menu.exec(event->globalPos());
}

// The label comes from a throwaway sample: its palette label if the delegate set one, else its
// text, else the bare identifier, so a row in the palette is not left blank for want of a label.
QString LWNormalToolbar::paletteLabelOf(const QString& identifier) {
  if (identifier == kSeparatorItem) return localized("Separator");
  if (identifier == kSpaceItem) return localized("Space");
  if (identifier == kFlexibleSpaceItem) return localized("Flexible Space");
  QAction* sample = makeItem(identifier, false);
  QString label = sample->property("lwPaletteLabel").toString();
  if (label.isEmpty()) label = sample->text();
  if (label.isEmpty()) label = identifier;
  sample->deleteLater();
  return label;
}

// The dialog is built on first use and refilled at each opening, since the toolbar may have
// changed in between. The shown list is the working copy: each button edits it, and apply() reads
// it back into the toolbar at once. There is therefore nothing to confirm, and the dialog has only
// a Done button.
void LWNormalToolbar::runCustomizationPalette() {
  if (!palette_) {
    auto* dialog = new QDialog(window());
    dialog->setObjectName("LWToolbarCustomizationPalette");
    dialog->setWindowTitle(localized("Customize Toolbar"));
    auto* grid = new QGridLayout(dialog);
    auto* offered = new QListWidget(dialog);
    offered->setObjectName("offeredItems");
    auto* shown = new QListWidget(dialog);
    shown->setObjectName("shownItems");
    auto* offeredLabel = new QLabel(localized("Items:"), dialog);
    offeredLabel->setBuddy(offered);
    auto* shownLabel = new QLabel(localized("Toolbar:"), dialog);
    shownLabel->setBuddy(shown);
    grid->addWidget(offeredLabel, 0, 0);
    grid->addWidget(shownLabel, 0, 2);
    grid->addWidget(offered, 1, 0);
    grid->addWidget(shown, 1, 2);
    auto* moves = new QVBoxLayout;
    auto* add = new QPushButton(localized("Add"), dialog);
    auto* remove = new QPushButton(localized("Remove"), dialog);
    auto* up = new QPushButton(localized("Move Up"), dialog);
    auto* down = new QPushButton(localized("Move Down"), dialog);
    auto* defaults = new QPushButton(localized("Use Default Set"), dialog);
    for (QPushButton* b : {add, remove, up, down, defaults}) moves->addWidget(b);
    moves->addStretch();
    grid->addLayout(moves, 1, 1);
    auto* options = new QHBoxLayout;
    auto* showLabel = new QLabel(localized("Show:"), dialog);
    auto* display = new QComboBox(dialog);
    display->setObjectName("displayMode");
    display->addItem(localized("Icon & Text"), int(kDisplayModeIconAndLabel));
    display->addItem(localized("Icon Only"), int(kDisplayModeIconOnly));
    display->addItem(localized("Text Only"), int(kDisplayModeLabelOnly));
    showLabel->setBuddy(display);
    auto* small = new QCheckBox(localized("Use small size"), dialog);
    small->setObjectName("smallSize");
    options->addWidget(showLabel);
    options->addWidget(display);
    options->addWidget(small);
    options->addStretch();
    grid->addLayout(options, 2, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    buttons->button(QDialogButtonBox::Close)->setText(localized("Done"));
    grid->addWidget(buttons, 3, 0, 1, 3);
    // A Close button has the reject role, so pressing it arrives as rejected although the changes
    // stay.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    const auto entry = [this](QListWidget* list, const QString& identifier) {
      auto* row = new QListWidgetItem(paletteLabelOf(identifier), list);
      row->setData(Qt::UserRole, identifier);
      if (QAction* sample = isPlatformItem(identifier) ? nullptr : makeItem(identifier, false)) {
        row->setIcon(sample->icon());
        sample->deleteLater();
      }
    };
    const auto fill = [this, offered, shown, entry] {
      offered->clear();
      shown->clear();
      QStringList all = delegate_ ? delegate_->toolbarAllowedItemIdentifiers(this) : QStringList();
      // Platform items are offered even if the delegate does not list them, just as
      // setItemIdentifiers() accepts them without asking it.
      for (const char* platform : {kSeparatorItem, kSpaceItem, kFlexibleSpaceItem})
        if (!all.contains(platform)) all << platform;
      for (const QString& identifier : all) entry(offered, identifier);
      for (const QString& identifier : identifiers_) entry(shown, identifier);
    };
    const auto apply = [this, shown] {
      QStringList identifiers;
      for (int i = 0; i < shown->count(); i++) identifiers << shown->item(i)->data(Qt::UserRole).toString();
      setItemIdentifiers(identifiers);
    };
    // The handlers run long after this function has returned, so they copy the widget pointers and
    // the helper functions instead of referring to locals.
    connect(add, &QPushButton::clicked, this, [=, this] {
      QListWidgetItem* chosen = offered->currentItem();
      if (!chosen) return;
      const QString identifier = chosen->data(Qt::UserRole).toString();
      if (!isPlatformItem(identifier))
        for (int i = 0; i < shown->count(); i++)
          if (shown->item(i)->data(Qt::UserRole).toString() == identifier) return;
      // The new row goes below the selected one, or to the end when none is selected, and becomes
      // the selection, so repeated adds line up in order.
      const int at = shown->currentRow() < 0 ? shown->count() : shown->currentRow() + 1;
      auto* row = new QListWidgetItem(chosen->icon(), chosen->text());
      row->setData(Qt::UserRole, identifier);
      shown->insertItem(at, row);
      shown->setCurrentRow(at);
      apply();
    });
    connect(remove, &QPushButton::clicked, this, [=, this] {
      // With no row selected, takeItem() answers null, which delete ignores, and the unchanged
      // list is applied again.
      delete shown->takeItem(shown->currentRow());
      apply();
    });
    const auto move = [=, this](int by) {
      const int row = shown->currentRow(), to = row + by;
      if (row < 0 || to < 0 || to >= shown->count()) return;
      // The row is taken out before the insertion, so the target index counts in the shortened
      // list. Moving row 1 of 3 down leaves two rows and inserts at 2, the end.
      shown->insertItem(to, shown->takeItem(row));
      shown->setCurrentRow(to);
      apply();
    };
    connect(up, &QPushButton::clicked, this, [=, this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [=, this] { move(1); });
    connect(defaults, &QPushButton::clicked, this, [=, this] {
      // This goes the other way round from the other buttons: the toolbar changes first, then the
      // lists are filled from it.
      if (delegate_) setItemIdentifiers(delegate_->toolbarDefaultItemIdentifiers(this));
      fill();
    });
    // activated comes only from a choice by the user, so setting the index when the palette opens
    // does not save anything.
    connect(display, &QComboBox::activated, this, [=, this] {
      setDisplayMode(display->currentData().toInt());
      if (autosaves_) saveConfiguration();
    });
    connect(small, &QCheckBox::toggled, this, [=, this](bool on) {
      setSizeMode(on ? kSizeModeSmall : kSizeModeRegular);
      if (autosaves_) saveConfiguration();
    });
    palette_ = dialog;
    refillPalette_ = fill;
  }
  refillPalette_();
  if (auto* display = palette_->findChild<QComboBox*>("displayMode"))
    display->setCurrentIndex(display->findData(int(displayMode_)));
  if (auto* small = palette_->findChild<QCheckBox*>("smallSize")) {
    // toggled, unlike activated, also fires when the program sets the box, so it is blocked while
    // the box is brought in line with the current size.
    const QSignalBlocker block(small);
    small->setChecked(sizeMode_ == kSizeModeSmall);
  }
  palette_->show();
  palette_->raise();
  palette_->activateWindow();
}

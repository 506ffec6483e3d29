/*
 * Keeps a marker list and a menu in step with one front client and sends the user's picks back to
 * it. A change at the client drops the cached markings or flags the menu to be built or checked
 * again, then ends in adjust(), which does the pending menu work first and refreshes the surface
 * only if it has been made. Rows and menu items take their check marks from the same cached array,
 * so the two views agree. Applying a marker changes nothing here directly: new check marks appear
 * when the client calls adjustForClient().
 */
#include "ui/attributes/LWMarkingsPalette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

#include "model/values/LWMarkerType.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The highest marker value in the menu. The list counts its rows separately in numberOfRows(): 8
// markers plus the first entry and the separator make 10, and value 0 makes 11.
constexpr int kMarkerCount = 8;
// Menu items carry what they stand for: a marker value, the first entry, or the find items.
constexpr int kNothingItem = -1;
// Shared by both find items, which differ only in the slot they are connected to. Being negative,
// it cannot collide with the marker values from 0 up.
constexpr int kFindItem = -2;

QIcon swatch(int value, QSize size) {
  const LWRGBColor c = LWMarkerType::rgbColorWithMarkerTypeValue(value);
  QPixmap pixmap(size);
  pixmap.fill(QColor::fromRgbF(c.Red, c.Green, c.Blue));
  QPainter painter(&pixmap);
  painter.setPen(QColor(64, 64, 64));
  // An outline drawn with a one pixel pen covers one pixel more than its width and height, hence
  // the minus 1: for 15 by 10 the frame ends on column 14 and row 9.
  painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return QIcon(pixmap);
}

// A marker's colour swatch in the list, 11 by 9 points with a dark frame; made once per marker.
QImage listSwatch(int value) {
  static std::map<int, QImage> made;
  auto it = made.find(value);
  if (it != made.end()) return it->second;
  const LWRGBColor c = LWMarkerType::rgbColorWithMarkerTypeValue(value);
  QImage image(11, 9, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor::fromRgbF(c.Red, c.Green, c.Blue));
  QPainter painter(&image);
  painter.setPen(QColor(64, 64, 64));
  painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
  // Painting ends before the image is copied into the map, so the copy can share the finished
  // pixels.
  painter.end();
  return made.emplace(value, image).first->second;
}

}  // namespace

LWMarkingsPalette& LWMarkingsPalette::sharedPalette() {
  // Kept for the whole run (its surface lives in a window of the application).
  static LWMarkingsPalette* shared = new LWMarkingsPalette();
  return *shared;
}

LWMarkingsPalette::LWMarkingsPalette() = default;

// The surface is made without a parent. If a window that took it over has deleted it already, the
// QPointer is null and the delete does nothing.
LWMarkingsPalette::~LWMarkingsPalette() { delete surface_.data(); }

// ---- Clients --------------------------------------------------------------------------------------------------------

void LWMarkingsPalette::registerFrontClient(LWMarkingsPaletteClient* client) {
  if (clients_.registerClient(client)) frontClientChanged();
}

void LWMarkingsPalette::resignFrontClient(LWMarkingsPaletteClient* client) {
  if (clients_.resignClient(client)) frontClientChanged();
}

void LWMarkingsPalette::blockFrontClient() {
  if (clients_.block()) frontClientChanged();
}

void LWMarkingsPalette::unblockFrontClient() {
  if (clients_.unblock()) frontClientChanged();
}

// The cache belongs to the client that was in front, so it must go before adjust(), whose menu
// work reads the markings again. The menu is rebuilt, not just checked, because names and
// any-marker support can differ between clients.
void LWMarkingsPalette::frontClientChanged() {
  dropCache();
  rebuildMenu_ = true;
  adjust();
}

void LWMarkingsPalette::adjustForClient(LWMarkingsPaletteClient* client) {
  if (!client || client != clients_.front()) return;
  // Without a cache nothing has been read for this client yet, so there is nothing to compare and
  // the refresh goes ahead. With one, equal markings end the call before any menu or list work.
  if (cachedMarkings_) {
    pf::Ref<pf::Array> now = client->selectedMarkings();
    if (now && now->isEqual(cachedMarkings_.get())) return;
    cachedMarkings_ = now;
  }
  adjustMenu_ = true;
  adjust();
}

void LWMarkingsPalette::markerNamesChanged(LWMarkingsPaletteClient* client) {
  if (!client || client != clients_.front()) return;
  dropCache();
  // Menu titles are fixed when the items are made, so new names need a rebuild; a fresh check
  // would leave the old titles standing.
  rebuildMenu_ = true;
  adjust();
}

// Does not return null: without a client, or when the client answers null, the caller gets a new
// empty array. That empty array is not cached, so the client is asked again next time.
pf::Ref<pf::Array> LWMarkingsPalette::selectedMarkings() {
  if (!cachedMarkings_ && clients_.front()) cachedMarkings_ = clients_.front()->selectedMarkings();
  return cachedMarkings_ ? cachedMarkings_ : pf::make<pf::Array>();
}

pf::Ref<pf::Array> LWMarkingsPalette::markerNames() const {
  pf::Ref<pf::Array> names = clients_.front() ? clients_.front()->markerNames() : nullptr;
  return names ? names : LWMarkerType::defaultMarkerNames();
}

QString LWMarkingsPalette::markerName(int value) const {
  if (value == 0) return localized("no marker");
  pf::Ref<pf::Array> names = markerNames();
  // Values count from 1 and the array from 0, so marker 3 reads index 2. The unsigned cast turns a
  // negative index into a huge one, which fails the count test; a missing, empty or non-string
  // entry falls through to the marker type's default name.
  auto* name = uint32_t(value - 1) < names->count() ? pf::cast<pf::StringObject>(names->objectAtIndex(value - 1)) : nullptr;
  if (name && !name->value().isEmpty()) return toQString(name->value());
  LWMarkerType* type = LWMarkerType::markerTypeWithValue(value);
  return type ? toQString(type->defaultMarkerName()) : QString();
}

// ---- The surface ----------------------------------------------------------------------------------------------------

QWidget* LWMarkingsPalette::palette_surface() {
  if (surface_) return surface_;
  auto* surface = new QWidget(nullptr);
  surface->setObjectName("Pal_Markings");
  auto* layout = new QVBoxLayout(surface);
  layout->setContentsMargins(6, 6, 6, 6);
  QScrollArea* area = nullptr;
  list_ = LWTableView::inScrollArea(surface, &area);
  list_->setObjectName("markings_list");
  list_->setAccessibleName(localized("Markers"));
  list_->setDrawsCheckmarks(true);
  list_->setDrawsImages(true);
  list_->setDataSource(this);
  // Room for eleven rows, the longer form of the list, so that the row for value 0 needs no extra
  // height.
  area->setMinimumHeight(LWTableView::kRowHeight * 11 + 4);
  layout->addWidget(area);
  auto* buttons = new QHBoxLayout();
  auto button = [&](const char* name, const char* title) {
    auto* b = new QPushButton(localized(title), surface);
    b->setObjectName(name);
    b->setAccessibleName(b->text());
    // A click must not take the keyboard focus away from the text being marked.
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
    return b;
  };
  previous_ = button("markings_previous", "Previous");
  next_ = button("markings_next", "Next");
  buttons->addStretch();
  apply_ = button("markings_apply", "Apply");
  layout->addLayout(buttons);
  connect(previous_, &QPushButton::clicked, this, &LWMarkingsPalette::markingsPrevious);
  connect(next_, &QPushButton::clicked, this, &LWMarkingsPalette::markingsNext);
  connect(apply_, &QPushButton::clicked, this, &LWMarkingsPalette::markingsApply);
  // Set only after the list and buttons exist: adjust() and cellStateForRow() take a surface as
  // the sign that they can work, and adjust() uses the buttons without testing them.
  surface_ = surface;
  adjust();
  return surface_;
}

void LWMarkingsPalette::setPaletteEnabled(bool enabled) {
  if (enabled == paletteEnabled_) return;
  paletteEnabled_ = enabled;
  adjust();
}

void LWMarkingsPalette::adjust() {
  // Done before the surface test, since the Markers menu has to stay current even when the palette
  // has not been shown.
  if (adjustMenu_ || rebuildMenu_) menuUpdate();
  if (!surface_) return;
  const bool active = paletteEnabled_ && clients_.front();
  const bool scan = active && clients_.front()->canScanForMarkedText();
  previous_->setEnabled(scan);
  next_->setEnabled(scan);
  // The rows again (the count, the titles and the check marks are read as the list draws).
  if (list_->numberOfRows() != numberOfRows()) list_->reloadData();
  list_->update();
  const int selected = list_->selectedRow();
  // Row 1 is the separator and -1 means no selection; row 0 is allowed because it applies null.
  apply_->setEnabled(active && selected >= 0 && selected != 1);
  list_->setListEnabled(active);
}

QImage LWMarkingsPalette::imageForRow(int row, LWTableView&) {
  LWMarkerType* type = markerTypeForRow(row);
  return type ? listSwatch(int(type->value())) : QImage();
}

void LWMarkingsPalette::doubleClickInRowIndex(LWTableView&, int row, const QMouseEvent& event) {
  doubleClickRow(row, event.modifiers());
}

// ---- Rows -----------------------------------------------------------------------------------------------------------

int LWMarkingsPalette::numberOfRows() const { return anyMarkerSupport() ? 11 : 10; }

QString LWMarkingsPalette::titleForRow(int row) const {
  if (row == 0) return anyMarkerSupport() ? localized("<any or no marker>") : localized("None");
  if (row == 1 || row >= numberOfRows()) return QString();
  LWMarkerType* type = markerTypeForRow(row);
  return type ? markerName(int(type->value())) : QString();
}

// Maps a row to its marker value. Without any-marker support rows 2 to 9 give 1 to 8 (row - 1);
// with it rows 2 to 10 give 0 to 8 (row - 2), so value 0 gets a row of its own.
LWMarkerType* LWMarkingsPalette::markerTypeForRow(int row) const {
  if (row < 2 || row >= numberOfRows()) return nullptr;
  return LWMarkerType::markerTypeWithValue(anyMarkerSupport() ? row - 2 : row - 1);
}

// A null type asks for the first entry, which is checked only with any-marker support and a
// pf::Null at the end of the markings; the plain "None" entry therefore stays unchecked. The null
// object counts as an entry: marker 3 together with unmarked text gives a count of 2, so marker 3
// is mixed (-1).
int LWMarkingsPalette::stateForMarker(LWMarkerType* markerType) {
  pf::Ref<pf::Array> markings = selectedMarkings();
  if (!markerType) {
    pf::Object* last = markings->lastObject();
    return anyMarkerSupport() && last && pf::cast<pf::Null>(last) ? 1 : 0;
  }
  if (!markings->containsObject(markerType)) return 0;
  return markings->count() == 1 ? 1 : -1;
}

int LWMarkingsPalette::cellStateForRow(int row) {
  // Row 1 is turned away here because its marker type is null, which stateForMarker() would take
  // for the first entry.
  if (!surface_ || row == 1 || row >= numberOfRows()) return 0;
  return stateForMarker(markerTypeForRow(row));
}

void LWMarkingsPalette::doubleClickRow(int row, Qt::KeyboardModifiers modifiers) {
  if (!clients_.front() || !paletteEnabled_ || row < 0 || row == 1 || row >= numberOfRows()) return;
  if (modifiers & Qt::ControlModifier) {
    // Row 0 has no marker type, and a null type would tell the client to find any marker, so the
    // request is refused with a beep.
    if (row == 0) {
      pf::beep();
      return;
    }
    clients_.front()->findMarkedTextOfType(markerTypeForRow(row), modifiers & Qt::AltModifier);
    return;
  }
  clients_.front()->applyMarker(markerTypeForRow(row));
}

void LWMarkingsPalette::selectRow(int row) {
  // The list exists only once the surface has been made, so this makes it if needed.
  palette_surface();
  if (row != 1 && row < numberOfRows()) list_->setSelectedRow(row);
}

// ---- Buttons --------------------------------------------------------------------------------------------------------

void LWMarkingsPalette::markingsPrevious() {
  // Tests the client itself instead of relying on disabled buttons, because the menu's find items
  // arrive here too.
  if (clients_.front() && clients_.front()->canScanForMarkedText()) clients_.front()->findMarkedTextOfType(nullptr, true);
}

void LWMarkingsPalette::markingsNext() {
  if (clients_.front() && clients_.front()->canScanForMarkedText()) clients_.front()->findMarkedTextOfType(nullptr, false);
}

void LWMarkingsPalette::markingsApply() {
  // Before the surface is made there is no list, and -1 makes the call do nothing. Row 0 passes
  // the test and applies null.
  const int row = list_ ? list_->selectedRow() : -1;
  if (!clients_.front() || !paletteEnabled_ || row < 0 || row == 1) return;
  clients_.front()->applyMarker(markerTypeForRow(row));
}

// ---- Menus ----------------------------------------------------------------------------------------------------------

void LWMarkingsPalette::buildMarkerMenuInMenu(QMenu& menu) {
  // Clearing deletes the actions the menu owns together with their connections, so building the
  // same menu again does not double the entries.
  menu.clear();
  const bool any = anyMarkerSupport();
  auto item = [&](const QString& title, int what, const QString& key) {
    QAction* action = menu.addAction(title);
    action->setData(what);
    if (!key.isEmpty()) action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Meta+") + key));
    return action;
  };
  // The client is looked up when the item is picked, as the front client may have changed since
  // the menu was built. The first entry's -1 becomes null, and 0 becomes a marker type only with
  // any-marker support.
  auto apply = [this](int what) {
    if (!clients_.front() || !paletteEnabled_) return;
    clients_.front()->applyMarker(what > 0 || (what == 0 && anyMarkerSupport()) ? LWMarkerType::markerTypeWithValue(what)
                                                                            : nullptr);
  };
  QAction* first = item(any ? localized("<any or no marker>") : localized("None"), kNothingItem, "0");
  connect(first, &QAction::triggered, this, [apply] { apply(kNothingItem); });
  menu.addSeparator();
  for (int value = any ? 0 : 1; value <= kMarkerCount; ++value) {
    // Value 0 gets no key, since the "0" key already belongs to the first entry.
    QAction* marker = item(markerName(value), value, value == 0 ? QString() : QString::number(value));
    marker->setIcon(swatch(value, QSize(15, 10)));
    connect(marker, &QAction::triggered, this, [apply, value] { apply(value); });
  }
  menu.addSeparator();
  QAction* previous = item(localized("Find previous marked text"), kFindItem, "[");
  connect(previous, &QAction::triggered, this, &LWMarkingsPalette::markingsPrevious);
  QAction* next = item(localized("Find next marked text"), kFindItem, "]");
  connect(next, &QAction::triggered, this, &LWMarkingsPalette::markingsNext);
  // The given menu is checked at once. The flag is for the Markers menu, which may be a different
  // one and is checked at the next menuUpdate().
  adjustMenu_ = true;
  adjustMarkersMenu(menu);
}

void LWMarkingsPalette::adjustMarkersMenu(QMenu& menu) {
  const bool enable = clients_.front() && paletteEnabled_ && clients_.front()->editingEnabled();
  for (QAction* item : menu.actions()) {
    if (item->isSeparator()) continue;
    const int what = item->data().toInt();
    item->setCheckable(what != kFindItem);
    if (!clients_.front()) {
      item->setEnabled(false);
      item->setChecked(false);
    } else if (what == kFindItem) {
      // Finding does not depend on editingEnabled(), so it stays available in text that cannot be
      // edited.
      item->setEnabled(clients_.front()->canScanForMarkedText());
    } else {
      item->setEnabled(enable);
      // A menu item has no mixed state: a marker among several is checked too.
      item->setChecked(stateForMarker(what == kNothingItem ? nullptr : LWMarkerType::markerTypeWithValue(what)) != 0);
    }
  }
}

void LWMarkingsPalette::setMarkersMenu(QMenu* menu) {
  if (markersMenu_ == menu) return;
  // Removes the aboutToShow connection, and any from the menu itself to this palette, so that the
  // old menu no longer triggers updates.
  if (markersMenu_) disconnect(markersMenu_, nullptr, this, nullptr);
  markersMenu_ = menu;
  if (!menu) return;
  connect(menu, &QMenu::aboutToShow, this, [this] {
    // Checks again each time the menu opens, so it also picks up changes the client did not
    // announce, such as whether editing is enabled.
    adjustMenu_ = true;
    menuUpdate();
  });
  rebuildMenu_ = true;
  menuUpdate();
}

// Without a menu the flags stay set and the work waits for setMarkersMenu(). Building comes before
// checking because a rebuild sets adjustMenu_ itself.
void LWMarkingsPalette::menuUpdate() {
  if (!markersMenu_) return;
  if (rebuildMenu_) {
    rebuildMenu_ = false;
    buildMarkerMenuInMenu(*markersMenu_);
  }
  if (adjustMenu_) {
    adjustMenu_ = false;
    adjustMarkersMenu(*markersMenu_);
  }
}

/*
 * Keeps a menu of zoom values and spread modes in step with one front client, and puts that menu
 * behind two kinds of button. The client owns the zoom and the mode; the manager reads them back
 * in adjust() to set checks and enabling, and sends menu choices to the client's setters. The
 * custom item's data and title are the zoom state the manager itself holds. Each button is the
 * client of a private manager: a choice comes back to the button, which stores it, refreshes the
 * menu, and then notifies its delegate or emits activated(). A menu must be set before anything
 * can be built or adjusted.
 */
#include "views/LWZoomManager.h"


#include <algorithm>
#include <cmath>

#include "model/values/LWSpreadMode.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "views/LWModalPanels.h"

namespace {

constexpr const char* kSpreadModeProperty = "lwSpreadMode";

QString localized(const char* english) {
  return QString::fromStdString(pf::localizedString(pf::String::fromUTF8(english), pf::String(), pf::String("")).utf8());
}

// Cuts off the fraction, so 66.7 shows as "66%"; the exact value stays in the item's data.
QString percentTitle(float value) { return QString::asprintf("%d%%", int(value)); }

// Zoom items are told apart by the type of their data, so the value must be stored as a double. A
// float in the variant would have another type id and the item would be passed over.
bool isNumberItem(const QAction* item) { return item->data().typeId() == QMetaType::Double; }

LWSpreadMode* spreadModeOfItem(const QAction* item) {
  const QVariant mode = item->property(kSpreadModeProperty);
  return mode.isValid() ? LWSpreadMode::spreadModeWithValue(mode.toInt()) : nullptr;
}

// The title of the item the control shows: a control whose value is on no item shows none.
void showSelection(QToolButton* button, QAction* item) { button->setText(item ? item->text() : QString()); }

}  // namespace

// Turns a fit choice into a percentage; other values pass through unchanged. With a visible area
// of 600 by 400 and a spread of 800 by 1000, fit width gives 75, and fit page gives the smaller of
// 75 and 40, which is 40.
float LWActualZoomForNominal(float nominal, pf::Size visible, pf::Size spread) {
  if (nominal != LWZoomManager::kFitWidth && nominal != LWZoomManager::kFitPage) return nominal;
  // Keeps the divisions below away from a zero size, for instance before a view is laid out; 100
  // then stands in for the fit.
  if (!(visible.width > 0 && visible.height > 0 && spread.width > 0 && spread.height > 0)) return 100;
  const float widthZoom = visible.width / spread.width * 100;
  if (nominal == LWZoomManager::kFitWidth) return widthZoom;
  return std::min(widthZoom, visible.height / spread.height * 100);
}

// --- Manager -------------------------------------------------------------------------------------------------------

LWZoomManager* LWZoomManager::sharedManager() {
  static LWZoomManager* shared = [] {
    auto* manager = new LWZoomManager();
    manager->setHasZoomInAndOutItems(true);
    return manager;
  }();
  return shared;
}

// The values must stay in ascending order: the two searches below take the first hit from their
// end of the list, and the menu lists them in this order.
const std::vector<float>& LWZoomManager::presetZoomValues() {
  static const std::vector<float> presets{25, 50, 75, 100, 112, 128, 150, 175, 200, 400, 600, 800, 1600};
  return presets;
}

// The comparison is strict, so a value that is itself a preset moves on: 100 gives 112, as does
// 110. From 1600 up there is none, and -1 says so.
float LWZoomManager::getNextHigherZoomPercent(float value) {
  for (float preset : presetZoomValues())
    if (preset > value) return preset;
  return -1.0f;
}

// Searches from the top down: 110 gives 100, 100 gives 75, and 25 or less gives -1.
float LWZoomManager::getNextLowerZoomPercent(float value) {
  const auto& presets = presetZoomValues();
  for (auto it = presets.rbegin(); it != presets.rend(); ++it)
    if (*it < value) return *it;
  return -1.0f;
}

LWZoomManager::LWZoomManager(QObject* parent) : QObject(parent) {
  prompt_ = [this](float initial) -> float {
    // The panel is made at the first request and then kept for later ones.
    if (!otherPanel_) otherPanel_ = pf::make<LWModalNumberGetterPanel>();
    return otherPanel_->runPanel("StandardNumberGetterPanel", initial, localized("Change Zoom Level"),
                                 localized("Zoom Level:"), LWNumberFieldFormat::percent(), 10.0f, 1600.0f);
  };
}

LWZoomManager::~LWZoomManager() = default;

void LWZoomManager::setMenu(QMenu* menu) {
  menu_ = menu;
  buildMenu();
  adjust();
}

void LWZoomManager::setHasZoomInAndOutItems(bool has) {
  if (has == hasZoomInAndOutItems_) return;
  hasZoomInAndOutItems_ = has;
  buildMenu();
  adjust();
}

void LWZoomManager::registerFrontClient(LWZoomManagerClient* client) {
  frontClient_ = client;
  adjust();
}

// Does nothing unless the client is still the front one. If A is followed by B and A resigns late,
// B stays in charge of the menu.
void LWZoomManager::resignFrontClient(LWZoomManagerClient* client) {
  if (client != frontClient_) return;
  frontClient_ = nullptr;
  adjust();
}

void LWZoomManager::adjustForClient(LWZoomManagerClient* client) {
  if (client == frontClient_) adjust();
}

// Returns the first match in menu order, so for 100 the preset is found before a custom item that
// also holds 100. The float was widened to a double, so converting it back is exact and equality
// works.
QAction* LWZoomManager::itemForNominalZoomValue(float value) const {
  if (!menu_) return nullptr;
  for (QAction* item : menu_->actions())
    if (isNumberItem(item) && float(item->data().toDouble()) == value) return item;
  return nullptr;
}

void LWZoomManager::buildMenu() {
  if (!menu_) return;
  // actions() returns a copy of the list, so taking items out of the menu does not disturb the
  // loop.
  for (QAction* item : menu_->actions()) {
    menu_->removeAction(item);
    // Items owned by someone else are only taken out of the menu; those parented to the menu or
    // the manager are destroyed, which is why otherItem_ is cleared next.
    if (item->parent() == menu_ || item->parent() == this) delete item;
  }
  otherItem_ = nullptr;
  auto add = [&](const QString& title, auto slot) {
    QAction* item = menu_->addAction(title);
    connect(item, &QAction::triggered, this, slot);
    return item;
  };
  if (hasZoomInAndOutItems_) {
    add(localized("Zoom In"), &LWZoomManager::zoomInAction)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    add(localized("Zoom Out"), &LWZoomManager::zoomOutAction)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    menu_->addSeparator();
  }
  auto addZoomItem = [&](const QString& title, float value) {
    QAction* item = menu_->addAction(title);
    item->setCheckable(true);
    item->setData(double(value));
    // The item is captured, not its value: the custom item's data changes in adjust(), and a click
    // must send what it holds then.
    connect(item, &QAction::triggered, this, [this, item] { zoomItemAction(item); });
    return item;
  };
  addZoomItem(localized("Fit Width"), kFitWidth)->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
  addZoomItem(localized("Fit Page"), kFitPage)->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G));
  menu_->addSeparator();
  for (float preset : presetZoomValues()) addZoomItem(percentTitle(preset), preset);
  menu_->addSeparator();
  // Comes after the presets so that they win in a search by value. The 100 is a starting value
  // that adjust() replaces once a client has a zoom found on no item.
  otherItem_ = addZoomItem("100%", 100.0f);
  add(localized("Other..."), &LWZoomManager::otheItemAction);
  menu_->addSeparator();
  pf::Ref<pf::Array> modes = LWSpreadMode::allInstances();
  for (uint32_t i = 0; i < modes->count(); ++i) {
    auto* mode = static_cast<LWSpreadMode*>(modes->objectAtIndex(i));
    QAction* item = menu_->addAction(QString::fromStdString(mode->stringDescription().utf8()));
    item->setCheckable(true);
    item->setProperty(kSpreadModeProperty, mode->value());
    connect(item, &QAction::triggered, this, [this, item] { spreadModeItemAction(item); });
  }
}

void LWZoomManager::adjust() {
  if (!menu_) return;
  // Without a client the menu shows 100 and the mode of value 0, with its items disabled.
  float value = 100.0f;
  LWSpreadMode* mode = LWSpreadMode::spreadModeWithValue(0);
  bool enabled = false;
  if (frontClient_) {
    value = frontClient_->getNominalZoomValueForZoomManager(this);
    mode = frontClient_->getSpreadModeForZoomManager(this);
    enabled = true;
  }
  bool matched = false;
  for (QAction* item : menu_->actions()) {
    if (LWSpreadMode* itemMode = spreadModeOfItem(item)) {
      // Modes are compared by pointer, so a client has to hand out the instances that LWSpreadMode
      // itself returns.
      item->setChecked(itemMode == mode);
    } else if (isNumberItem(item)) {
      // Only the first equal item is checked; a custom item left at the same value as a preset
      // stays unchecked.
      const bool on = !matched && float(item->data().toDouble()) == value;
      matched = matched || on;
      // Set even when nothing has changed, because Qt toggles a checkable item on a click;
      // choosing the current zoom again would otherwise leave it unchecked.
      item->setChecked(on);
    }
    item->setEnabled(enabled);
  }
  // For 137.5 the item reads "137%" and holds 137.5. If 50 is chosen next, it is unchecked but
  // keeps 137.5, so that value can be picked again.
  if (!matched && otherItem_) {
    // The custom-value item shows the last value that is not a menu choice.
    otherItem_->setText(percentTitle(value));
    otherItem_->setData(double(value));
    otherItem_->setChecked(true);
  }
}

void LWZoomManager::zoomInAction() {
  if (!frontClient_) return;
  // Steps from the actual zoom, not the nominal one: a fit width that comes to 83 goes to 100, and
  // the fit is given up for a fixed value.
  const float next = getNextHigherZoomPercent(frontClient_->getActualZoomValueForZoomManager(this));
  if (next == -1.0f)
    pf::beep();
  else
    frontClient_->setNominalZoomValueForZoomManager(next, this);
}

void LWZoomManager::zoomOutAction() {
  if (!frontClient_) return;
  const float next = getNextLowerZoomPercent(frontClient_->getActualZoomValueForZoomManager(this));
  if (next == -1.0f)
    pf::beep();
  else
    frontClient_->setNominalZoomValueForZoomManager(next, this);
}

void LWZoomManager::zoomItemAction(QAction* sender) {
  if (frontClient_ && sender) frontClient_->setNominalZoomValueForZoomManager(float(sender->data().toDouble()), this);
}

void LWZoomManager::otheItemAction() {
  if (!frontClient_ || !prompt_) return;
  const float value = prompt_(frontClient_->getActualZoomValueForZoomManager(this));
  // -1 means that no value was given. The client is tested again because it may have resigned
  // while the panel was up.
  if (value != -1.0f && frontClient_) frontClient_->setNominalZoomValueForZoomManager(value, this);
}

void LWZoomManager::spreadModeItemAction(QAction* sender) {
  if (!frontClient_ || !sender) return;
  if (LWSpreadMode* mode = spreadModeOfItem(sender)) frontClient_->setSpreadModeForZoomManager(mode, this);
}

// --- Zoom button ---------------------------------------------------------------------------------------------------

namespace {

// Makes a text-only button pop up a menu of zoom values and spread modes of its own, the button being the front
// client of the menu's private manager.
LWZoomManager* setUpZoomMenuButton(QToolButton* button, LWZoomManagerClient* client, QMenu*& menu) {
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  menu = new QMenu(button);
  button->setMenu(menu);
  auto* manager = new LWZoomManager(button);
  manager->setMenu(menu);
  manager->setHasZoomInAndOutItems(false);
  // Calls back into the client at once, before the caller has stored the returned manager, so the
  // getters reached from here must not use it.
  manager->registerFrontClient(client);
  manager->adjustForClient(client);
  return manager;
}

}  // namespace

LWDocumentZoomButton::LWDocumentZoomButton(QWidget* parent)
    : LWDocumentBottomBarButton(parent), spreadMode_(LWSpreadMode::spreadModeWithValue(0)) {
  setType(kPopup);
  setImage("doc_bottom_zoom_n", "doc_bottom_zoom_h");
  zoomManager_ = new LWZoomManager(this);
  zoomManager_->setMenu(menu());
  zoomManager_->setHasZoomInAndOutItems(false);
  zoomManager_->registerFrontClient(this);
  zoomManager_->adjustForClient(this);
  adjustSelectionOfItem();
}

// Resigning first keeps the manager, a child destroyed later than this body, from calling a button
// that is partly gone.
LWDocumentZoomButton::~LWDocumentZoomButton() { zoomManager_->resignFrontClient(this); }

void LWDocumentZoomButton::adjustSelectionOfItem() {
  selectItem(zoomManager_->itemForNominalZoomValue(nominalZoomValue_));
  updateGeometry();
}

void LWDocumentZoomButton::setZoomPercent(float value) {
  nominalZoomValue_ = value;
  // The menu is adjusted before the selection: a custom value must be on the custom item before it
  // can be looked up.
  zoomManager_->adjustForClient(this);
  adjustSelectionOfItem();
}

void LWDocumentZoomButton::setSpreadMode(LWSpreadMode* mode) {
  if (mode == spreadMode_) return;
  justSetSpreadMode(mode);
  zoomManager_->adjustForClient(this);
  adjustSelectionOfItem();
}

// A fit has no percentage of its own, so the delegate is asked if it is also a zoom client; with
// no delegate, or one of another kind, the answer is 100.
float LWDocumentZoomButton::getActualZoomValueForZoomManager(LWZoomManager* manager) {
  if (nominalZoomValue_ != LWZoomManager::kFitWidth && nominalZoomValue_ != LWZoomManager::kFitPage)
    return nominalZoomValue_;
  auto* client = dynamic_cast<LWZoomManagerClient*>(delegate());
  return client ? client->getActualZoomValueForZoomManager(manager) : 100.0f;
}

void LWDocumentZoomButton::setNominalZoomValueForZoomManager(float value, LWZoomManager*) {
  nominalZoomValue_ = value;
  zoomManager_->adjustForClient(this);
  adjustSelectionOfItem();
  // Set before the delegate is called, so that it can tell a zoom choice from a spread mode
  // choice, which arrives through the same action.
  isZoomAction_ = true;
  if (delegate()) delegate()->bottomBarButtonAction(this);
}

void LWDocumentZoomButton::setSpreadModeForZoomManager(LWSpreadMode* mode, LWZoomManager*) {
  justSetSpreadMode(mode);
  zoomManager_->adjustForClient(this);
  adjustSelectionOfItem();
  isZoomAction_ = false;
  if (delegate()) delegate()->bottomBarButtonAction(this);
}

// --- Zoom popup ----------------------------------------------------------------------------------------------------

LWZoomPopup::LWZoomPopup(QWidget* parent) : QToolButton(parent), spreadMode_(LWSpreadMode::spreadModeWithValue(0)) {
  zoomManager_ = setUpZoomMenuButton(this, this, menu_);
  adjustSelectionOfItem();
}

LWZoomPopup::~LWZoomPopup() { zoomManager_->resignFrontClient(this); }

void LWZoomPopup::adjustSelectionOfItem() {
  // Select first, then adjust: a new custom value is on no item until the menu is adjusted.
  showSelection(this, zoomManager_->itemForNominalZoomValue(nominalZoomValue_));
  zoomManager_->adjustForClient(this);
}

void LWZoomPopup::setZoomPercent(float value) {
  nominalZoomValue_ = value;
  adjustSelectionOfItem();
}

void LWZoomPopup::setSpreadMode(LWSpreadMode* mode) {
  if (mode == spreadMode_) return;
  spreadMode_ = mode;
  adjustSelectionOfItem();
}

// Unlike the document button, this one has nobody to ask for the size of a fit, so "Other..."
// starts from 100 then.
float LWZoomPopup::getActualZoomValueForZoomManager(LWZoomManager*) {
  if (nominalZoomValue_ == LWZoomManager::kFitWidth || nominalZoomValue_ == LWZoomManager::kFitPage) return 100.0f;
  return nominalZoomValue_;
}

void LWZoomPopup::setNominalZoomValueForZoomManager(float value, LWZoomManager*) {
  nominalZoomValue_ = value;
  adjustSelectionOfItem();
  isZoomAction_ = true;
  emit activated();
}

void LWZoomPopup::setSpreadModeForZoomManager(LWSpreadMode* mode, LWZoomManager*) {
  spreadMode_ = mode;
  adjustSelectionOfItem();
  // The flag and the new mode are both in place before the signal, since directly connected
  // receivers run inside the emit.
  isZoomAction_ = false;
  emit activated();
}

/*
 * Keeps a stack of clients whose character attributes the shared palette shows and edits; the back
 * of the vector is the front client. Registering or resigning moves the editing target, refreshes
 * the controls and then posts the notification, while adjustForClient skips the refresh when
 * nothing differs. The toggles read the front client's current attributes and send it the opposite
 * state. The tool window hosts the palette's surface, built on first request, and places itself at
 * its first show.
 */
#include "ui/attributes/LWCharacterPalette.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWLineType.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWPalettesDisabling.h"

LWCharacterPalette& LWCharacterPalette::sharedPalette() {
  // Kept for the whole run (its surface lives in a window of the application).
  static LWCharacterPalette* shared = pf::make<LWCharacterPalette>().leak();
  return *shared;
}

LWCharacterPalette::LWCharacterPalette() {
  // The callback captures this, so the returned number is kept for the destructor to withdraw it.
  paletteSwitch_ = LWPalettesEnabling::addPalette([this](bool enabled) { setPaletteEnabled(enabled); });
}

LWCharacterPalette::~LWCharacterPalette() {
  LWPalettesEnabling::removePalette(paletteSwitch_);
  // The surface may already have gone with the window that took it as a child; the QPointer is
  // then null and the delete does nothing.
  delete surface_.data();
}

// ---- The registry -------------------------------------------------------------------------------------------------

void LWCharacterPalette::postFrontClientChangeNotification() {
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWCharacterPaletteDidChangeFrontClientNotification),
                                                           this);
}

// Null and the present front client are ignored. A client already further back is moved, not added
// twice: with A, B, C registered, registering A gives B, C, A. The vector holds plain pointers and
// owns none, so a client must resign before it is destroyed.
void LWCharacterPalette::registerFrontClient(LWCharacterAttributesUIClient* client) {
  if (!client || client == frontClient()) return;
  std::erase(clients_, client);
  clients_.push_back(client);
  // The target is set before the controls are filled, and observers are told last, so they find
  // both already on the new front client.
  setTargetEditor(frontClient());
  adjustForClient(frontClient());
  postFrontClientChangeNotification();
}

void LWCharacterPalette::resignFrontClient(LWCharacterAttributesUIClient* client) {
  auto it = std::find(clients_.begin(), clients_.end(), client);
  if (it == clients_.end()) return;
  // Read before the erase, since frontClient() takes the back of the vector. With A, B, C,
  // resigning C brings B to the front, while resigning B only shortens the list.
  LWCharacterAttributesUIClient* front = frontClient();
  clients_.erase(it);
  // A client behind the front leaves silently.
  if (client != front) return;
  // When the last client has left, frontClient() is null: the target becomes null and the controls
  // are adjusted to null attributes.
  setTargetEditor(frontClient());
  adjustForClient(frontClient());
  postFrontClientChangeNotification();
}

void LWCharacterPalette::adjustForClient(LWCharacterAttributesUIClient* client) {
  // Calls from clients behind the front are dropped, so they can report changes freely without
  // disturbing what is shown. Null passes only when the registry is empty.
  if (client != frontClient()) return;
  pf::Ref<LWAppliedCharacterAttributes> attributes = client ? client->getCurrentCharacterAttributes() : nullptr;
  // Equal attributes cause no work.
  if (lastAttributes() && attributes && lastAttributes()->isEqualToAppliedCharacterAttributes(attributes.get())) return;
  ++adjustCount_;
  adjustToAppliedAttributes(attributes.get());
}

// ---- The surface --------------------------------------------------------------------------------------------------

void LWCharacterPalette::loadNib() {
  // Once a container has destroyed the surface, the QPointer reads null and the next request
  // builds a new one.
  if (surface_) return;
  surface_ = LWBuildCharacterAttributesSurface(*this, nullptr);
}

QWidget* LWCharacterPalette::palette_surface() {
  loadNib();
  return surface_;
}

void LWCharacterPalette::awakeFromNib() {
  LWCharacterAttributesUIController::awakeFromNib();
  // Forgetting the last attributes first keeps the equality test in adjustForClient from skipping
  // the fill of the new controls.
  clearLastAttributes();
  adjustCount_ = 0;
  adjustForClient(frontClient());
}

// ---- Toggles ------------------------------------------------------------------------------------------------------

void LWCharacterPalette::toggleBold() {
  LWCharacterAttributesUIClient* front = frontClient();
  if (!front) return;
  pf::Ref<LWAppliedCharacterAttributes> attributes = front->getCurrentCharacterAttributes();
  LWCharacterFont* font = attributes ? attributes->mainFont() : nullptr;
  // Bit 2 of the traits counts as bold here. Traits 3 have it, so false is sent; traits 1, or no
  // main font at all, send true.
  front->convertCurrentFontFaceToBold(!(font && (font->fontTraits() & 2)));
}

void LWCharacterPalette::toggleItalic() {
  LWCharacterAttributesUIClient* front = frontClient();
  if (!front) return;
  pf::Ref<LWAppliedCharacterAttributes> attributes = front->getCurrentCharacterAttributes();
  LWCharacterFont* font = attributes ? attributes->mainFont() : nullptr;
  front->convertCurrentFontFaceToItalic(!(font && (font->fontTraits() & 1)));
}

void LWCharacterPalette::toggleUnderline() {
  LWCharacterAttributesUIClient* front = frontClient();
  if (!front) return;
  pf::Ref<LWAppliedCharacterAttributes> attributes = front->getCurrentCharacterAttributes();
  LWLineType* line = attributes ? attributes->lineType() : nullptr;
  // Only the value 1 switches to 0; a missing line type or another value, such as 2, becomes 1.
  const int32_t next = line && line->value() == 1 ? 0 : 1;
  front->setCurrentCharacterAttribute(kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(next)));
}

// ---- The tool window ----------------------------------------------------------------------------------------------

LWCharacterPaletteWindow::LWCharacterPaletteWindow() : QWidget(nullptr, Qt::Tool) {
  setObjectName("characterPaletteWindow");
  setWindowTitle(localized("Character"));
  setAccessibleName(localized("Character palette"));
  // Clicks in the palette leave the document window's keyboard focus where it was.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout makes the surface a child of this window, so it is destroyed with it.
  layout->addWidget(LWCharacterPalette::sharedPalette().palette_surface());
}

void LWCharacterPaletteWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show places the window; later shows leave it where the user moved it.
  if (!placed_) {
    placed_ = true;
    resetPosition();
  }
}

LWCharacterPaletteWindow& LWCharacterPaletteWindow::sharedWindow() {
  static QPointer<LWCharacterPaletteWindow> window;
  if (!window) window = new LWCharacterPaletteWindow();
  return *window;
}

void LWCharacterPaletteWindow::showPalette() {
  LWCharacterPaletteWindow& window = sharedWindow();
  // The window, and with it the surface, exists by now, so the controls are up to date before they
  // appear.
  LWCharacterPalette::sharedPalette().adjust();
  window.show();
  window.raise();
}

void LWCharacterPaletteWindow::togglePalette() {
  if (isPaletteVisible())
    sharedWindow().hide();
  else
    showPalette();
}

// Asking creates the window if there is none yet.
bool LWCharacterPaletteWindow::isPaletteVisible() { return sharedWindow().isVisible(); }

void LWCharacterPaletteWindow::resetPosition() {
  LWCharacterPaletteWindow& window = sharedWindow();
  // The size must be settled first because the position is counted back from the right edge. With
  // an available area from 0 to 1919 and a frame 300 wide, x is 1919 - 300 - 20 = 1599.
  window.adjustSize();
  if (QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window.move(area.right() - window.frameGeometry().width() - 20, area.top() + 40);
  }
}

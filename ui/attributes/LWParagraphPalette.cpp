#include "ui/attributes/LWParagraphPalette.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWPalettesDisabling.h"

LWParagraphPalette& LWParagraphPalette::sharedPalette() {
  // Kept for the whole run (its surface lives in a window of the application).
  static LWParagraphPalette* shared = pf::make<LWParagraphPalette>().leak();
  return *shared;
}

LWParagraphPalette::LWParagraphPalette() {
  setSmallButtons(true);
  paletteSwitch_ = LWPalettesEnabling::addPalette([this](bool enabled) { setPaletteEnabled(enabled); });
}

LWParagraphPalette::~LWParagraphPalette() {
  LWPalettesEnabling::removePalette(paletteSwitch_);
  delete surface_.data();
}

// ---- The front client ---------------------------------------------------------------------------------------------

void LWParagraphPalette::registerFrontClient(LWParagraphAttributesUIClient* client) {
  if (client == frontClient_) return;
  frontClient_ = client;
  setTargetEditor(client);
  adjustCounted();
}

void LWParagraphPalette::resignFrontClient(LWParagraphAttributesUIClient* client) {
  if (!client || client != frontClient_) return;
  frontClient_ = nullptr;
  setTargetEditor(nullptr);
  adjustCounted();
}

void LWParagraphPalette::adjustForClient(LWParagraphAttributesUIClient* client) {
  if (client == frontClient_) adjustCounted();
}

void LWParagraphPalette::adjustCounted() {
  ++adjustCount_;
  adjust();
}

// ---- The surface --------------------------------------------------------------------------------------------------

void LWParagraphPalette::loadNib() {
  if (surface_) return;
  surface_ = LWBuildParagraphAttributesSurface(*this, nullptr);
}

QWidget* LWParagraphPalette::palette_surface() {
  loadNib();
  return surface_;
}

void LWParagraphPalette::awakeFromNib() {
  LWParagraphAttributesUIController::awakeFromNib();
  adjust();
}

// ---- The tool window ----------------------------------------------------------------------------------------------

LWParagraphPaletteWindow::LWParagraphPaletteWindow() : QWidget(nullptr, Qt::Tool) {
  setObjectName("paragraphPaletteWindow");
  setWindowTitle(localized("Paragraph"));
  setAccessibleName(localized("Paragraph palette"));
  // Clicks in the palette leave the document window's keyboard focus where it was.
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(LWParagraphPalette::sharedPalette().palette_surface());
}

void LWParagraphPaletteWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_) {
    placed_ = true;
    resetPosition();
  }
}

LWParagraphPaletteWindow& LWParagraphPaletteWindow::sharedWindow() {
  static QPointer<LWParagraphPaletteWindow> window;
  if (!window) window = new LWParagraphPaletteWindow();
  return *window;
}

void LWParagraphPaletteWindow::showPalette() {
  LWParagraphPaletteWindow& window = sharedWindow();
  LWParagraphPalette::sharedPalette().adjust();
  window.show();
  window.raise();
}

void LWParagraphPaletteWindow::togglePalette() {
  if (isPaletteVisible())
    sharedWindow().hide();
  else
    showPalette();
}

bool LWParagraphPaletteWindow::isPaletteVisible() { return sharedWindow().isVisible(); }

void LWParagraphPaletteWindow::resetPosition() {
  LWParagraphPaletteWindow& window = sharedWindow();
  window.adjustSize();
  if (QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Left of the character palette's place, so that both show whole.
    const int characterWidth = LWCharacterPaletteWindow::sharedWindow().frameGeometry().width();
    window.move(std::max(area.left(), area.right() - characterWidth - window.frameGeometry().width() - 30), area.top() + 40);
  }
}

#include "ui/attributes/LWParagraphPalette.h"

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
  displacedClient_ = frontClient_;
  frontClient_ = client;
  setTargetEditor(client);
  adjustCounted();
}

void LWParagraphPalette::resignFrontClient(LWParagraphAttributesUIClient* client) {
  // A client behind the front one that goes is forgotten, so that nothing hands the palette back to it.
  if (client && client == displacedClient_) displacedClient_ = nullptr;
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

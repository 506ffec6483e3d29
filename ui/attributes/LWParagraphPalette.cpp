/*
 * Points the paragraph controls at whichever client is in front and fills them from it.
 * Registering, resigning, blocking and unblocking all go through clients_; when it answers that
 * the front changed, the controller is retargeted and then adjusted, in that order. The widget is
 * built on the first request for it.
 */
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

// The switch goes first because its callback captures this. surface_ is null if its window already
// deleted the widget, and deleting null does nothing.
LWParagraphPalette::~LWParagraphPalette() {
  LWPalettesEnabling::removePalette(paletteSwitch_);
  delete surface_.data();
}

// ---- The front client ---------------------------------------------------------------------------------------------

void LWParagraphPalette::registerFrontClient(LWParagraphAttributesUIClient* client) {
  if (clients_.registerClient(client)) frontClientChanged();
}

void LWParagraphPalette::resignFrontClient(LWParagraphAttributesUIClient* client) {
  if (clients_.resignClient(client)) frontClientChanged();
}

void LWParagraphPalette::blockFrontClient() {
  if (clients_.block()) frontClientChanged();
}

void LWParagraphPalette::unblockFrontClient() {
  if (clients_.unblock()) frontClientChanged();
}

void LWParagraphPalette::frontClientChanged() {
  setTargetEditor(clients_.front());
  adjustCounted();
}

void LWParagraphPalette::adjustForClient(LWParagraphAttributesUIClient* client) {
  if (client == clients_.front()) adjustCounted();
}

// awakeFromNib() calls adjust() directly, so filling a new surface is not counted.
void LWParagraphPalette::adjustCounted() {
  ++adjustCount_;
  adjust();
}

// ---- The surface --------------------------------------------------------------------------------------------------

void LWParagraphPalette::loadNib() {
  // surface_ clears itself when the widget is destroyed, so a later call builds a new one.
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

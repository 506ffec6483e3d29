/*
 * Connects one document to the shared markings palette. Becoming the front client records the
 * document's marker names and registers this object; from then on the palette's requests are
 * passed to the document, and status changes are passed to the palette.
 */
#include "views/LWDocumentMarkings.h"

#include <QMenu>

#include "editing/LWEditableTextModel.h"
#include "model/values/LWMarkerType.h"
#include "platform/ui/LWQtStrings.h"

// The shared palette can outlive this object, so it must let go of its pointer here.
LWDocumentMarkings::~LWDocumentMarkings() { LWMarkingsPalette::sharedPalette().resignFrontClient(this); }

void LWDocumentMarkings::becomeFrontClient() {
  toldNames_ = pf::Ref<pf::Array>(borrowedDocument_.markerNames());
  LWMarkingsPalette::sharedPalette().registerFrontClient(this);
}

void LWDocumentMarkings::statusAdjusted() {
  LWMarkingsPalette& palette = LWMarkingsPalette::sharedPalette();
  // A window that is not in front must not overwrite what the palette shows for another document.
  if (palette.frontClient() != this) return;
  // This compares the arrays' identity, not their contents. Holding a reference to the old array
  // keeps its address from being reused by a new one.
  if (borrowedDocument_.markerNames() != toldNames_.get()) {
    toldNames_ = pf::Ref<pf::Array>(borrowedDocument_.markerNames());
    palette.markerNamesChanged(this);
  }
  palette.adjustForClient(this);
}

void LWDocumentMarkings::addMarkerSubmenu(QMenu& menu) {
  LWMarkingsPalette& palette = LWMarkingsPalette::sharedPalette();
  // The palette fills the submenu, so it must first be working on this document and its current
  // selection.
  becomeFrontClient();
  palette.adjustForClient(this);
  menu.addSeparator();
  QMenu* markers = menu.addMenu(localized("Marker"));
  markers->setObjectName("markerMenu");
  palette.buildMarkerMenuInMenu(*markers);
}

void LWDocumentMarkings::applyMarker(LWMarkerType* markerType) { borrowedDocument_.applyMarker(markerType); }

void LWDocumentMarkings::findMarkedTextOfType(LWMarkerType* markerType, bool backward) {
  borrowedDocument_.findMarkedTextOfType(markerType, backward);
}

bool LWDocumentMarkings::canScanForMarkedText() {
  return borrowedDocument_.textModel() && borrowedDocument_.textModel()->text();
}

pf::Ref<pf::Array> LWDocumentMarkings::markerNames() {
  pf::Array* names = borrowedDocument_.markerNames();
  return names ? pf::Ref<pf::Array>(names) : nullptr;
}

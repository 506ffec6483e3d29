#pragma once
// A document window's side of the markings palette: the document's selection markers, its marker names, applying a
// marker and finding marked text, and the Marker submenu of the window's context menu.

#include "document/LWTavrenDocument.h"
#include "ui/attributes/LWMarkingsPalette.h"

class QMenu;

class LWDocumentMarkings final : public LWMarkingsPaletteClient {
 public:
  explicit LWDocumentMarkings(LWTavrenDocument& document) : borrowedDocument_(document) {}
  ~LWDocumentMarkings() override;
  LWDocumentMarkings(const LWDocumentMarkings&) = delete;
  LWDocumentMarkings& operator=(const LWDocumentMarkings&) = delete;

  // The window took the focus: the palette works on this document.
  void becomeFrontClient();
  // After the document's status changed: the palette reads the selection again, and the names when they changed.
  void statusAdjusted();
  // The context menu's "Marker" submenu, at its end.
  void addMarkerSubmenu(QMenu& menu);

  // LWMarkingsPaletteClient
  pf::Ref<pf::Array> selectedMarkings() override { return borrowedDocument_.selectedMarkings(); }
  void applyMarker(LWMarkerType* markerType) override;
  void findMarkedTextOfType(LWMarkerType* markerType, bool backward) override;
  bool canScanForMarkedText() override;
  bool editingEnabled() override { return borrowedDocument_.canApplyMarker(); }
  pf::Ref<pf::Array> markerNames() override;

 private:
  LWTavrenDocument& borrowedDocument_;
  // The names last told to the palette (a change replaces the array).
  pf::Ref<pf::Array> toldNames_;
};

#pragma once
// The list palette: the one shared inspector of the list level at the front client's selection. Its three level
// buttons move the selection's paragraphs one level deeper or higher or out of their list (the button pointing into
// the text deepens the level, so the two swap in right-to-left paragraphs); its fields and popups override, for the
// current level only, the margin, indent and symbol positions, the number notation, the punctuation around the
// number and the symbol's character style and variation, and set the number the list starts at. Every change is one
// override with one active attribute, which the client merges into the current level of the selected list.
//
// Its front client is the list editor of the current text editor (or a list style editor while one is open); a
// blocker registers no client, which leaves the palette without a target and its controls disabled. The surface is a
// plain widget; the palette system shows it in a heap of a floating palette group.

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <cstdint>

#include "editing/LWFrontClientSlot.h"
#include "editors/text/LWListAttributesUI.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"

class LWCharacterStylePopup;
class LWCharacterStyleVariationPopup;
class LWListSymbolFormatTypePopup;
class LWNumberField;
class LWNumericNotationTypePopup;

class LWListPalette final : public pf::Object, public LWListAttributesUI {
 public:
  // Made on first use, kept for the run.
  static LWListPalette& sharedPalette();
  LWListPalette();
  ~LWListPalette() override;

  // ---- LWListAttributesUI ----
  void registerFrontClient(LWListAttributesUIClient* client) override;
  void resignFrontClient(LWListAttributesUIClient* client) override;
  void adjustForClient(LWListAttributesUIClient* client) override;

  LWListAttributesUIClient* frontClient() const override { return clients_.front(); }
  LWListAttributesUIClient* displacedClient() const override { return clients_.displaced(); }
  // While style editing sessions run: no client but the session\'s editor.
  void blockFrontClient();
  void unblockFrontClient();
  // The surface, made on first use ("Pal_List").
  QWidget* palette_surface();
  void loadNib();
  void awakeFromNib();
  // Disabled while a modal panel runs.
  void setPaletteEnabled(bool enabled);
  bool paletteEnabled() const { return paletteEnabled_; }
  void adjust() { adjust(clients_.front()); }
  void adjust(LWListAttributesUIClient* client);
  // Points the level buttons for the direction; nothing when it is the one shown.
  void adjustToDirection(bool rtl);
  bool isRTL() const { return isRTL_; }

  // ---- Actions (each reads its own control) ----
  void levelRightAction();
  void levelLeftAction();
  void levelResetAction();
  void marginPositionAction();
  void indentPositionAction();
  void symbolPositionAction();
  void symbolTypeAction();
  void symbolFormatAction();
  void symbolCharacterStyleAction();
  void symbolCharacterVariationAction();
  void startAtAction();

  // ---- Outlets (set by the surface) ----
  QPointer<QToolButton> levelRight, levelLeft, levelReset;
  QPointer<LWNumberField> marginPosition, indentPosition, symbolPosition;
  QPointer<LWNumericNotationTypePopup> symbolType;
  QPointer<LWListSymbolFormatTypePopup> symbolFormat;
  QPointer<LWCharacterStylePopup> symbolCharacterStyle;
  QPointer<LWCharacterStyleVariationPopup> symbolCharacterVariation;
  QPointer<LWNumberField> startAt;

 private:
  void measureUnitsChanged();
  void sendOverride(const pf::Ref<LWListLevelAttributesOverride>& override);
  void enableAttributeControls(bool enabled, bool startEnabled);

  void frontClientChanged();
  LWFrontClientSlot<LWListAttributesUIClient> clients_;
  QPointer<QWidget> surface_;
  bool paletteEnabled_ = true;
  bool isRTL_ = false;
  int paletteSwitch_ = 0;
  pf::NotificationCenter::Token measureObserver_{};
};


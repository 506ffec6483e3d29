#pragma once
// The paragraph palette: the one shared paragraph attributes controller of the application. Its target is its
// front client (the paragraph editor of the current text editor); a blocker registers no client, which leaves the
// palette without a target and its controls disabled.
//
// The surface is a plain widget; the palette system shows it in a heap of a floating palette group.

#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "editing/LWFrontClientSlot.h"
#include "ui/attributes/LWParagraphAttributesUIController.h"

class LWParagraphPalette final : public LWParagraphAttributesUIController, public LWParagraphAttributesUI {
 public:
  // Made on first use, kept for the run.
  static LWParagraphPalette& sharedPalette();
  LWParagraphPalette();
  ~LWParagraphPalette() override;

  // ---- LWParagraphAttributesUI ----
  void registerFrontClient(LWParagraphAttributesUIClient* client) override;
  void resignFrontClient(LWParagraphAttributesUIClient* client) override;
  void adjustForClient(LWParagraphAttributesUIClient* client) override;

  LWParagraphAttributesUIClient* frontClient() const override { return clients_.front(); }
  // The client that was in front before the front one registered (null once it resigned).
  LWParagraphAttributesUIClient* displacedClient() const override { return clients_.displaced(); }
  // While style editing sessions run: no client but the session's editor.
  void blockFrontClient();
  void unblockFrontClient();
  // The surface, made on first use ("Pal_Paragraph").
  QWidget* palette_surface();
  void loadNib();
  void awakeFromNib() override;
  // Disabled while a modal panel runs.
  void setPaletteEnabled(bool enabled) { setEnabled(enabled); }
  // How many times the controls were adjusted.
  uint64_t adjustCount() const { return adjustCount_; }

 private:
  void adjustCounted();
  void frontClientChanged();

  LWFrontClientSlot<LWParagraphAttributesUIClient> clients_;
  QPointer<QWidget> surface_;
  uint64_t adjustCount_ = 0;
  int paletteSwitch_ = 0;
};

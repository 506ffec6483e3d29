#pragma once
// The paragraph palette: the one shared paragraph attributes controller of the application. Its target is its
// front client (the paragraph editor of the current text editor); a blocker registers no client, which leaves the
// palette without a target and its controls disabled.
//
// Until the palette groups exist the surface shows in a tool window of its own (LWParagraphPaletteWindow); the
// surface is a plain widget that any container can take.

#include <QPointer>
#include <QWidget>

#include <cstdint>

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

  LWParagraphAttributesUIClient* frontClient() const { return frontClient_; }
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

  LWParagraphAttributesUIClient* frontClient_ = nullptr;
  QPointer<QWidget> surface_;
  uint64_t adjustCount_ = 0;
  int paletteSwitch_ = 0;
};

// The tool window the palette's surface shows in: Format > Paragraph… and the Palettes menu open it.
class LWParagraphPaletteWindow final : public QWidget {
  Q_OBJECT
 public:
  static LWParagraphPaletteWindow& sharedWindow();
  // Shows and raises the window, the palette adjusted to its front client.
  static void showPalette();
  static void togglePalette();
  static bool isPaletteVisible();
  // Left of the character palette's place at the top right of the screen.
  static void resetPosition();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  LWParagraphPaletteWindow();
  bool placed_ = false;
};

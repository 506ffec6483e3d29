#pragma once
// The character palette: the one shared character attributes controller of the application with a registry of
// clients. Every object that wants the palette to show and change its character attributes registers; the most
// recently registered one is the front client and the palette's target; when it resigns, the client registered
// before it is the front client again, so modal panels and focused controls borrow the palette and give it back.
// It also carries the bold, italic and underline toggles of the document view's keys.
//
// The surface is a plain widget; the palette system shows it in a heap of a floating palette group.

#include <QPointer>
#include <QWidget>

#include <vector>

#include "ui/attributes/LWCharacterAttributesUIController.h"

// Posted with the palette as object when a control asks for the palette to be shown (the palette system shows it).
inline const char* const LWCharacterPaletteRevealRequestNotification = "LWCharacterPaletteRevealRequestNotification";

// Posted with the palette as object after every registration change that changes the front client.
inline const char* const LWCharacterPaletteDidChangeFrontClientNotification =
    "LWCharacterPaletteDidChangeFrontClientNotification";

class LWCharacterPalette final : public LWCharacterAttributesUIController, public LWCharacterAttributesUI {
 public:
  // Made on first use, kept for the run.
  static LWCharacterPalette& sharedPalette();
  LWCharacterPalette();
  ~LWCharacterPalette() override;

  // ---- LWCharacterAttributesUI ----
  void registerFrontClient(LWCharacterAttributesUIClient* client) override;
  void resignFrontClient(LWCharacterAttributesUIClient* client) override;
  void adjustForClient(LWCharacterAttributesUIClient* client) override;

  LWCharacterAttributesUIClient* frontClient() const { return clients_.empty() ? nullptr : clients_.back(); }
  const std::vector<LWCharacterAttributesUIClient*>& clients() const { return clients_; }
  void postFrontClientChangeNotification();
  // Asks for the palette to be shown (focusing the character attributes well does).
  void requestReveal();
  // The surface, made on first use ("Pal_Character").
  QWidget* palette_surface();
  void loadNib();
  void awakeFromNib() override;
  // Shows the front client's attributes (the palette became visible).
  void adjust() { adjustForClient(frontClient()); }
  // Disabled while a modal panel runs.
  void setPaletteEnabled(bool enabled) { setEnabled(enabled); }

  // ---- The key toggles ----
  void toggleBold();
  void toggleItalic();
  void toggleUnderline();

  // How many times the controls were adjusted (equal attributes cause no work).
  uint64_t adjustCount() const { return adjustCount_; }

 private:
  std::vector<LWCharacterAttributesUIClient*> clients_;
  QPointer<QWidget> surface_;
  uint64_t adjustCount_ = 0;
  int paletteSwitch_ = 0;
};

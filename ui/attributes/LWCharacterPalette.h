#pragma once
// The character palette: the one shared character attributes controller of the application with a registry of
// clients. Every object that wants the palette to show and change its character attributes registers; the most
// recently registered one is the front client and the palette's target; when it resigns, the client registered
// before it is the front client again, so modal panels and focused controls borrow the palette and give it back.
// It also carries the bold, italic and underline toggles of the document view's keys.
//
// Until the palette groups exist the surface shows in a tool window of its own (LWCharacterPaletteWindow); the
// surface is a plain widget that any container can take.

#include <QPointer>
#include <QWidget>

#include <vector>

#include "ui/attributes/LWCharacterAttributesUIController.h"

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

// The tool window the palette's surface shows in: Format > Character… and the Palettes menu open it.
class LWCharacterPaletteWindow final : public QWidget {
  Q_OBJECT
 public:
  static LWCharacterPaletteWindow& sharedWindow();
  // Shows and raises the window, the palette adjusted to its front client.
  static void showPalette();
  static void togglePalette();
  static bool isPaletteVisible();
  // Back at the top right of the screen.
  static void resetPosition();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  LWCharacterPaletteWindow();
  bool placed_ = false;
};

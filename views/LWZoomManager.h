#pragma once
// The zoom menu: the zoom values (fit width, fit page, the presets, the last custom value, "Other...") and the
// spread modes, marked for a front client that answers the nominal and actual zoom and the spread mode, and the
// user's choice carried to it. The application's shared manager serves the Zoom menu for the document whose
// window was last key; every zoom control (the window's zoom button, the zoom popup of forms) owns a private
// manager over its own menu with itself as front client.
//
// Nominal zoom: 1 fits the width, 2 fits the page, any other value is a percentage.

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "views/LWDocumentBottomBarButton.h"

class LWModalNumberGetterPanel;
class LWSpreadMode;
class LWZoomManager;

class LWZoomManagerClient {
 public:
  virtual ~LWZoomManagerClient() = default;
  virtual float getNominalZoomValueForZoomManager(LWZoomManager* manager) = 0;
  virtual float getActualZoomValueForZoomManager(LWZoomManager* manager) = 0;
  virtual LWSpreadMode* getSpreadModeForZoomManager(LWZoomManager* manager) = 0;
  virtual void setNominalZoomValueForZoomManager(float value, LWZoomManager* manager) = 0;
  virtual void setSpreadModeForZoomManager(LWSpreadMode* mode, LWZoomManager* manager) = 0;
};

// The percentage on screen for a nominal zoom: fit width and fit page from the visible size and the spread size
// (points); 100 when either has no area, so an empty or unshown view never divides by zero.
float LWActualZoomForNominal(float nominal, pf::Size visiblePixels, pf::Size spreadPoints);

class LWZoomManager final : public QObject {
  Q_OBJECT

 public:
  static constexpr float kFitWidth = 1.0f;
  static constexpr float kFitPage = 2.0f;

  // The application's manager; its menu (the Zoom menu, with Zoom In and Out) is given by the application.
  static LWZoomManager* sharedManager();
  static const std::vector<float>& presetZoomValues();
  // The first preset above (below) the value; -1 when there is none.
  static float getNextHigherZoomPercent(float value);
  static float getNextLowerZoomPercent(float value);

  explicit LWZoomManager(QObject* parent = nullptr);
  ~LWZoomManager() override;

  QMenu* menu() const { return menu_; }
  void setMenu(QMenu* menu);
  bool hasZoomInAndOutItems() const { return hasZoomInAndOutItems_; }
  void setHasZoomInAndOutItems(bool has);
  LWZoomManagerClient* frontClient() const { return frontClient_; }
  void registerFrontClient(LWZoomManagerClient* client);
  void resignFrontClient(LWZoomManagerClient* client);
  void adjustForClient(LWZoomManagerClient* client);
  // The first item whose represented number equals the value; null when none.
  QAction* itemForNominalZoomValue(float value) const;
  QAction* otherItem() const { return otherItem_; }

  // Asks for a custom zoom between 10 and 1600 starting at the value; -1 when cancelled. Tests replace it.
  using NumberPrompt = std::function<float(float initial)>;
  void setNumberPrompt(NumberPrompt prompt) { prompt_ = std::move(prompt); }

  // The item actions.
  void zoomInAction();
  void zoomOutAction();
  void zoomItemAction(QAction* sender);
  void otheItemAction();
  void spreadModeItemAction(QAction* sender);

 private:
  void buildMenu();
  void adjust();

  LWZoomManagerClient* frontClient_ = nullptr;  // not owned
  QPointer<QMenu> menu_;
  bool hasZoomInAndOutItems_ = false;
  QAction* otherItem_ = nullptr;  // owned by the menu
  NumberPrompt prompt_;
  pf::Ref<LWModalNumberGetterPanel> otherPanel_;
};

// The zoom button of the document window's bottom bar: a popup bottom-bar button over its own zoom menu, no Zoom In
// and Out. A menu choice is stored and reported to the delegate (bottomBarButtonAction); programmatic updates
// (setZoomPercent, setSpreadMode) are not. A delegate that is a zoom-manager client answers the actual zoom of the
// fit codes (else 100).
class LWDocumentZoomButton final : public LWDocumentBottomBarButton, public LWZoomManagerClient {
  Q_OBJECT

 public:
  explicit LWDocumentZoomButton(QWidget* parent = nullptr);
  ~LWDocumentZoomButton() override;

  float getZoomPercent() const { return nominalZoomValue_; }
  LWSpreadMode* getSpreadMode() const { return spreadMode_; }
  bool isZoomAction() const { return isZoomAction_; }
  void setZoomPercent(float value);
  void setSpreadMode(LWSpreadMode* mode);
  void justSetSpreadMode(LWSpreadMode* mode) { spreadMode_ = mode; }
  void adjustSelectionOfItem();
  LWZoomManager* zoomManager() const { return zoomManager_; }

  float getNominalZoomValueForZoomManager(LWZoomManager*) override { return nominalZoomValue_; }
  float getActualZoomValueForZoomManager(LWZoomManager* manager) override;
  LWSpreadMode* getSpreadModeForZoomManager(LWZoomManager*) override { return spreadMode_; }
  void setNominalZoomValueForZoomManager(float value, LWZoomManager* manager) override;
  void setSpreadModeForZoomManager(LWSpreadMode* mode, LWZoomManager* manager) override;

 protected:
  void handlePopupItemSelection() override { adjustSelectionOfItem(); }

 private:
  float nominalZoomValue_ = 100;
  LWSpreadMode* spreadMode_;
  LWZoomManager* zoomManager_;
  bool isZoomAction_ = false;
};

// A zoom value chosen in a form: a popup button over its own zoom menu; a choice emits activated(), after which
// isZoomAction(), getZoomPercent() and getSpreadMode() say what was chosen.
class LWZoomPopup final : public QToolButton, public LWZoomManagerClient {
  Q_OBJECT

 public:
  explicit LWZoomPopup(QWidget* parent = nullptr);
  ~LWZoomPopup() override;

  float getZoomPercent() const { return nominalZoomValue_; }
  LWSpreadMode* getSpreadMode() const { return spreadMode_; }
  bool isZoomAction() const { return isZoomAction_; }
  void setZoomPercent(float value);
  void setSpreadMode(LWSpreadMode* mode);
  void adjustSelectionOfItem();
  LWZoomManager* zoomManager() const { return zoomManager_; }

  float getNominalZoomValueForZoomManager(LWZoomManager*) override { return nominalZoomValue_; }
  float getActualZoomValueForZoomManager(LWZoomManager*) override;
  LWSpreadMode* getSpreadModeForZoomManager(LWZoomManager*) override { return spreadMode_; }
  void setNominalZoomValueForZoomManager(float value, LWZoomManager* manager) override;
  void setSpreadModeForZoomManager(LWSpreadMode* mode, LWZoomManager* manager) override;

 signals:
  void activated();

 private:
  float nominalZoomValue_ = 100;
  LWSpreadMode* spreadMode_;
  LWZoomManager* zoomManager_;
  QMenu* menu_;
  bool isZoomAction_ = false;
};

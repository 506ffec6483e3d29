#pragma once
// The window shown while the application launches. waitForDismissal returns at the first click or key press in
// the window (which is consumed), or 0.5 seconds after the wait began.

#include <QPointer>

#include "platform/foundation/Object.h"

class QWidget;

class LWSplashScreen : public pf::Object {
 public:
  static constexpr int WaitMilliseconds = 500;

  LWSplashScreen();
  ~LWSplashScreen() override;

  void showSplash();
  void hideSplash();
  void waitForDismissal();

  QWidget* window() const { return window_; }
  // How the last wait ended: true when a click or key ended it.
  bool lastWaitEndedByInput() const { return endedByInput_; }

 private:
  void loadNib();

  QPointer<QWidget> window_;
  bool endedByInput_ = false;
};

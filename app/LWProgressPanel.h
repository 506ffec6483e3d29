#pragma once
// The shared progress panel of long operations: a small floating window with the operation's title, the phase's
// title and a progress bar. It comes up only once the outermost operation has run for more than two seconds (at
// the first phase start or progress update after that), so short operations show nothing; nested operations only
// count. An operation that runs on the main thread without returning to the event loop has the panel redraw its
// fields at once when they change; one that runs in the background (another program's conversion) gives it a
// Cancel button (setCancelAction) and a progress of -1, a bar that only says the work goes on.
//
// Times are read from the current run loop's clock.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "editing/styles/LWOperationProgressNotifier.h"
#include "platform/foundation/Object.h"

class QLabel;
class QPushButton;
class QProgressBar;

class LWProgressPanel : public pf::Object, public LWOperationProgressNotifier {
 public:
  // How long an operation runs before the panel may show, in seconds.
  static constexpr double ShowDelay = 2.0;

  static LWProgressPanel* sharedPanel();
  LWProgressPanel();
  ~LWProgressPanel() override;

  void operationDidStart(const pf::String& title) override;
  void operationDidFinish() override;
  void phaseDidStart(const pf::String& title) override;
  void phaseDidFinish() override;
  void updatePhaseProgress(float progress) override;

  // The outermost operation can be cancelled: the panel shows a Cancel button that calls this (once). Cleared when
  // the operation finishes.
  void setCancelAction(std::function<void()> cancel);
  void setOperationDescription(const pf::String& description);
  void setPhaseDescription(const pf::String& description);
  void setPhaseProgress(float progress);

  bool shouldShowWindowAlready() const;
  void showWindow();
  void hideWindow();
  void loadNib();
  // The Cancel button, for tests (null until the panel was first shown).
  QPushButton* cancelButton() const { return cancelButton_; }

  // What the panel shows, for tests.
  bool isShowingPanel() const { return isShowingPanel_; }
  int operationNesting() const { return operationNesting_; }
  QWidget* window() const { return panel_; }
  // How many times the progress bar was set while shown.
  uint64_t progressRedrawCount() const { return progressRedraws_; }

 private:
  void showProgress();
  QPointer<QWidget> panel_;
  QProgressBar* progressBar_ = nullptr;
  QLabel* statusField_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  std::function<void()> cancel_;
  bool isShowingPanel_ = false;
  int operationNesting_ = 0;
  bool hasOperationStart_ = false;
  double operationStart_ = 0;
  pf::String currentOperationDescription_;
  pf::String currentPhaseDescription_;
  float currentPhaseProgress_ = 0;
  uint64_t progressRedraws_ = 0;
};

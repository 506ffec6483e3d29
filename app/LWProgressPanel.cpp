/*
 * Counts the start and finish of nested operations and shows one floating window for the
 * outermost, once it has run past ShowDelay. The setters store a title, phase or progress value at
 * once and touch the widgets just while the panel is up; showWindow copies the stored values into
 * them when it appears. Phase and progress calls outside an operation are logged and ignored. No
 * timer runs: an operation that makes no phase or progress call after the delay shows no panel.
 */
#include "app/LWProgressPanel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>

#include "platform/ui/LWQtStrings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

LWProgressPanel* LWProgressPanel::sharedPanel() {
  static LWProgressPanel* shared = pf::make<LWProgressPanel>().leak();
  return shared;
}

LWProgressPanel::LWProgressPanel() = default;

LWProgressPanel::~LWProgressPanel() { delete panel_.data(); }

void LWProgressPanel::operationDidStart(const pf::String& title) {
  if (operationNesting_ > 0) {
    // A nested operation adds to the count and nothing else, so the title and the start time stay
    // those of the outermost one.
    operationNesting_++;
    return;
  }
  hasOperationStart_ = true;
  operationStart_ = pf::RunLoop::current()->now();
  setOperationDescription(title);
  setPhaseDescription(pf::String());
  setPhaseProgress(0);
  operationNesting_ = 1;
}

void LWProgressPanel::operationDidFinish() {
  if (operationNesting_ < 1) {
    pf::log("LWProgressPanel bad operation nesting");
    // A finish without a start sets the count back to 0, so that the next start counts as an
    // outermost one again.
    operationNesting_ = 0;
    hideWindow();
  } else if (operationNesting_ == 1) {
    hideWindow();
    // Dropping the action here also frees what it captured, and a later click cannot reach the
    // finished operation.
    setCancelAction(nullptr);
    currentOperationDescription_ = pf::String();
    currentPhaseDescription_ = pf::String();
    hasOperationStart_ = false;
    operationNesting_ = 0;
  } else {
    operationNesting_--;
  }
}

void LWProgressPanel::phaseDidStart(const pf::String& title) {
  if (operationNesting_ < 1) {
    pf::log("LWProgressPanel:phaseDidStart bad operation nesting");
    return;
  }
  setPhaseDescription(title);
  if (!isShowingPanel_ && shouldShowWindowAlready()) showWindow();
}

void LWProgressPanel::phaseDidFinish() {
  if (operationNesting_ < 1) {
    pf::log("LWProgressPanel:phaseDidFinish bad operation nesting");
    return;
  }
  updatePhaseProgress(100);
}

void LWProgressPanel::updatePhaseProgress(float progress) {
  if (operationNesting_ < 1) {
    pf::log("LWProgressPanel:updatePhaseProgress bad operation nesting");
    return;
  }
  setPhaseProgress(progress);
  if (!isShowingPanel_ && shouldShowWindowAlready()) showWindow();
}

void LWProgressPanel::setOperationDescription(const pf::String& description) {
  currentOperationDescription_ = description;
  if (isShowingPanel_ && !description.isNull() && panel_) panel_->setWindowTitle(toQString(description));
}

void LWProgressPanel::setPhaseDescription(const pf::String& description) {
  currentPhaseDescription_ = description;
  if (isShowingPanel_ && !description.isNull() && statusField_) {
    statusField_->setText(toQString(description));
    statusField_->repaint();
  }
}

void LWProgressPanel::setCancelAction(std::function<void()> cancel) {
  cancel_ = std::move(cancel);
  if (cancelButton_) cancelButton_->setVisible(bool(cancel_));
}

void LWProgressPanel::setPhaseProgress(float progress) {
  // Repeated values cost nothing: three updates of 40 in a row redraw the bar once and add 1 to
  // progressRedraws_.
  if (progress == currentPhaseProgress_) return;
  currentPhaseProgress_ = progress;
  if (isShowingPanel_ && progressBar_) {
    showProgress();
    progressBar_->repaint();
    progressRedraws_++;
  }
}

void LWProgressPanel::showProgress() {
  // A negative progress is work of unknown length: the bar moves without a value.
  if (currentPhaseProgress_ < 0) {
    progressBar_->setRange(0, 0);
  } else {
    progressBar_->setRange(0, 100);
    // The fraction is cut off, so 99.6 shows as 99 and the bar is full at 100.
    progressBar_->setValue(static_cast<int>(currentPhaseProgress_));
  }
}

bool LWProgressPanel::shouldShowWindowAlready() const {
  // The delay must be exceeded: with a start at 10.0 the answer is false at 12.0 and true at 12.1.
  return hasOperationStart_ && pf::RunLoop::current()->now() - operationStart_ > ShowDelay;
}

void LWProgressPanel::loadNib() {
  if (panel_) return;
  auto* window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
  window->setObjectName("ProgressPanel");
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(window);
  statusField_ = new QLabel(window);
  statusField_->setObjectName("statusField");
  progressBar_ = new QProgressBar(window);
  progressBar_->setObjectName("progressBar");
  progressBar_->setRange(0, 100);
  cancelButton_ = new QPushButton(localized("Cancel"), window);
  cancelButton_->setObjectName("cancelButton");
  cancelButton_->setVisible(bool(cancel_));
  // cancel_ is emptied before the call, so a second click finds nothing to run, and an action that
  // finishes the operation does not destroy the function it is running in.
  QObject::connect(cancelButton_, &QPushButton::clicked, window, [this] {
    // Once: the operation finishing clears it.
    if (std::function<void()> cancel = std::exchange(cancel_, nullptr)) cancel();
  });
  layout->addWidget(statusField_);
  layout->addWidget(progressBar_);
  layout->addWidget(cancelButton_, 0, Qt::AlignRight);
  window->setFixedSize(360, 120);
  panel_ = window;
}

void LWProgressPanel::showWindow() {
  if (isShowingPanel_) return;
  loadNib();
  if (!currentOperationDescription_.isNull()) panel_->setWindowTitle(toQString(currentOperationDescription_));
  if (!currentPhaseDescription_.isNull()) statusField_->setText(toQString(currentPhaseDescription_));
  // The setters skipped the widgets while the panel was hidden, so the last stored progress is put
  // into the bar now.
  showProgress();
  cancelButton_->setVisible(bool(cancel_));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // On a free area of 1920 by 1080 at the origin the centre is (959, 539), and the 360 by 120
    // panel goes to (779, 479).
    panel_->move(area.center() - QPoint(panel_->width() / 2, panel_->height() / 2));
  }
  panel_->show();
  panel_->raise();
  panel_->repaint();
  isShowingPanel_ = true;
}

void LWProgressPanel::hideWindow() {
  if (!isShowingPanel_) return;
  if (panel_) panel_->hide();
  isShowingPanel_ = false;
}

/*
 * Shows a download that runs on another thread without needing a signal from it: a 100 ms timer
 * reads the downloader's state and redraws the bar and the status line. Cancelling only passes the
 * request on, so the panel stays up until it is hidden or destroyed from outside. Hiding and
 * restoring the palettes is paired through one flag.
 */
#include "app/update/LWUpdateDownloadPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/update/LWUpdateDownloader.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/palettes/LWTPaletteSystem.h"
#include "ui/palettes/framework/LWTPaletteModel.h"

LWUpdateDownloadPanel::LWUpdateDownloadPanel(std::shared_ptr<LWUpdateDownloader> downloader, QWidget* parent)
    : QDialog(parent), downloader_(std::move(downloader)) {
  setObjectName("DownloadProgress");
  setWindowTitle(localized("Software Update"));
  setWindowModality(Qt::ApplicationModal);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setObjectName("progressIndicator");
  status_ = new QLabel(this);
  status_->setObjectName("statusMessage");
  status_->setTextFormat(Qt::PlainText);
  status_->setMinimumWidth(420);
  cancel_ = new QPushButton(localized("Cancel"), this);
  cancel_->setObjectName("cancelButton");
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(progress_);
  layout->addWidget(status_);
  layout->addLayout(buttons);
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] { adjust(); });
}

LWUpdateDownloadPanel::~LWUpdateDownloadPanel() { hidePanel(); }

void LWUpdateDownloadPanel::showPanel() {
  adjust();
  LWTPaletteManager& palettes = LWTPaletteSystem::shared().manager();
  // Palettes that were hidden before are not counted as hidden here, so hidePanel brings back only
  // what this panel took away.
  if (!palettes.palettesHidden()) {
    palettes.setPalettesHidden(true);
    hidPalettes_ = true;
  }
  timer_.start();
  show();
  raise();
  activateWindow();
}

void LWUpdateDownloadPanel::hidePanel() {
  timer_.stop();
  hide();
  if (hidPalettes_) {
    hidPalettes_ = false;
    LWTPaletteSystem::shared().manager().setPalettesHidden(false);
  }
}

// QDialog::reject is not called, so the panel stays visible while the download winds down; the
// disabled button shows that the request was taken.
void LWUpdateDownloadPanel::reject() {
  downloader_->cancel();
  cancel_->setEnabled(false);
}

void LWUpdateDownloadPanel::adjust() {
  using Status = LWUpdateDownloader::Status;
  const Status status = downloader_->status();
  const uint64_t expected = downloader_->bytesExpected();
  const bool indeterminate = status == Status::waiting || status == Status::expanding ||
                             (status == Status::downloading && expected == 0);
  if (indeterminate) {
    // Qt draws a range of 0 to 0 as a busy bar. Testing the maximum first changes the range only
    // when the mode changes, not at each tick.
    if (progress_->maximum() != 0) progress_->setRange(0, 0);
  } else {
    if (progress_->maximum() == 0) progress_->setRange(0, 100);
    const bool known = status == Status::downloading && expected > 0;
    // 3 MB of 12 MB gives 25; a count above the announced length stays at 100.
    progress_->setValue(known ? int(std::min<uint64_t>(100, downloader_->bytesReceived() * 100 / expected)) : 0);
  }
  status_->setText(toQString(downloader_->statusMessage()));
}

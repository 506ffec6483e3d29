/*
 * Shows a window-modal progress sheet for as long as a count of nested requests is above zero.
 * Each beginBlocking that counted needs one endBlocking, and hiding the sheet by any route resets
 * the count.
 */
#include "views/LWDocumentBlockingSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/LWQtStrings.h"

LWDocumentBlockingSheet::LWDocumentBlockingSheet(QWidget* parentWindow) : QDialog(parentWindow) {
  setObjectName("LWDocumentBlockingSheet");
  setWindowTitle(localized("Tavren"));
  setWindowModality(Qt::WindowModal);
  auto* column = new QVBoxLayout(this);
  statusField_ = new QLabel(this);
  statusField_->setObjectName("LWBlockingStatus");
  progressBar_ = new QProgressBar(this);
  // An indeterminate bar: it moves by itself while the sheet is up.
  progressBar_->setRange(0, 0);
  cancelButton_ = new QPushButton(localized("Cancel"), this);
  cancelButton_->setObjectName("LWBlockingCancel");
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(cancelButton_);
  column->addWidget(statusField_);
  column->addWidget(progressBar_);
  column->addLayout(row);
  setMinimumWidth(320);
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    // Hiding comes first, so the count is already zero if the handler ends the stopped work at
    // once.
    hideSheet();
    if (cancelHandler_) cancelHandler_();
  });
}

bool LWDocumentBlockingSheet::beginBlocking(const QString& status) {
  if (blockNesting_ != 0) {
    // The status of a nested request is not shown; the first one's text stays.
    ++blockNesting_;
    return false;
  }
  showSheet(status);
  blockNesting_ = 1;
  return true;
}

bool LWDocumentBlockingSheet::endBlocking() {
  // The work a cancel stopped ends later: the count stays at zero.
  if (blockNesting_ <= 0) return false;
  if (--blockNesting_ != 0) return false;
  hideSheet();
  return true;
}

void LWDocumentBlockingSheet::showSheet(const QString& status) {
  statusField_->setText(status);
  isShowingSheet_ = true;
  // Returns at once without waiting for the sheet to close, so the caller can go on to start its
  // work.
  open();
}

void LWDocumentBlockingSheet::hideSheet() {
  // A second call, such as an end after a cancel, finishes the dialog no second time.
  if (!isShowingSheet_) return;
  isShowingSheet_ = false;
  blockNesting_ = 0;
  done(QDialog::Accepted);
}

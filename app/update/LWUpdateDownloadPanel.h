#pragma once
// The progress panel of an update download ("DownloadProgress"): a progress bar (indeterminate while the server
// has not answered, while the length is unknown and while the archive is expanded), a one-line status and Cancel.
// It follows a downloader that works off the main thread, reading its state a few times a second; Cancel asks the
// downloader to stop. While it shows, the floating palettes are hidden and the other windows take no input.

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>

class LWUpdateDownloader;
class QLabel;
class QProgressBar;
class QPushButton;

class LWUpdateDownloadPanel final : public QDialog {
 public:
  LWUpdateDownloadPanel(std::shared_ptr<LWUpdateDownloader> downloader, QWidget* parent = nullptr);
  ~LWUpdateDownloadPanel() override;

  void showPanel();
  void hidePanel();
  // Sets the bar and the status line from the downloader's state.
  void adjust();

  QProgressBar* progressIndicator() const { return progress_; }
  QLabel* statusMessage() const { return status_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void reject() override;  // Escape and the close box cancel, as the button does

 private:
  std::shared_ptr<LWUpdateDownloader> downloader_;
  QProgressBar* progress_;
  QLabel* status_;
  QPushButton* cancel_;
  QTimer timer_;
  bool hidPalettes_ = false;
};

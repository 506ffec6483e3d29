#pragma once
// The sheet over a document window while work runs that the document must not be edited during (a bibliography
// scan): a moving bar, a status line and Cancel. Requests nest: the first shows the sheet, the matching last end
// hides it, and one in between only counts. Cancel hides it at once and asks the owner to stop the work; ends that
// arrive after a cancel leave the count at zero.

#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class LWDocumentBlockingSheet final : public QDialog {
  Q_OBJECT

 public:
  explicit LWDocumentBlockingSheet(QWidget* parentWindow);
  // True when this request showed the sheet (the first), false when it only counted.
  bool beginBlocking(const QString& status);
  // True when this end hid the sheet (the last).
  bool endBlocking();
  void showSheet(const QString& status);
  void hideSheet();
  bool isShowingSheet() const { return isShowingSheet_; }
  int32_t blockNesting() const { return blockNesting_; }
  // What Cancel asks to stop.
  void setCancelHandler(std::function<void()> handler) { cancelHandler_ = std::move(handler); }
  QPushButton* cancelButton() const { return cancelButton_; }
  QLabel* statusField() const { return statusField_; }

 private:
  int32_t blockNesting_ = 0;
  bool isShowingSheet_ = false;
  QProgressBar* progressBar_;
  QLabel* statusField_;
  QPushButton* cancelButton_;
  std::function<void()> cancelHandler_;
};

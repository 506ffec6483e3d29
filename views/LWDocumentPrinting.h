#pragma once
// Printing a document window: the print panel (the platform's print dialog with the print-markers tab: printer,
// copies, page range), the print of the chosen pages (their PDF drawn in slices, handed to the printing system,
// the job followed in a small panel with Cancel until it is printed), and the page setup panel (the paper from the
// printer's list and the standard sizes, with its margins).

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "document/LWTavrenDocument.h"
#include "platform/printing/PrintSystem.h"

class LWDocumentExportDriver;
class LWDocumentPrintPanel;
class LWOperationProgressNotifier;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPrintDialog;
class QPrinter;
class QPushButton;
class QTimer;

// What a print is asked for.
struct LWPrintSettings {
  QString printer;     // the queue; empty with an output file
  QString outputFile;  // "print to file": the PDF written there instead
  int32_t copies = 1;
  LWTavrenDocument::PrintRange range;
  bool printMarkers = false;
};

// The print dialog over the window with the accessory as its options tab (copies and page range shown); done gets
// the settings when it ends with Print. The dialog is answered (window-modal), not waited for.
QPrintDialog* LWRunPrintPanel(QWidget* window, LWDocumentPrintPanel* accessory, uint32_t pageCount, bool printMarkers,
                              std::function<void(const LWPrintSettings&)> done);

// One print under way: the PDF of the pages drawn in slices, then the job in the printing system until it is
// printed. Shows its state with a Cancel button that stops the drawing or cancels the job; a failure is told in an
// alert with its reason. It goes when the print is over.
class LWPrintJobPanel final : public QDialog {
  Q_OBJECT

 public:
  // How often the job's state is asked for, in milliseconds.
  static constexpr int kPollInterval = 200;

  LWPrintJobPanel(pf::Ref<LWTavrenDocument> document, const LWPrintSettings& settings,
                  LWOperationProgressNotifier* progress, QWidget* window);
  ~LWPrintJobPanel() override;
  // Starts the print; false (and an alert) when it cannot start.
  bool start();
  void cancelPrint();
  pf::PrintJob* job() const { return job_.get(); }
  QLabel* statusField() const { return status_; }
  QPushButton* cancelButton() const { return cancel_; }

 signals:
  // The print is over: printed, failed or cancelled.
  void printEnded(bool printed);

 private:
  void drawingEnded(bool succeeded);
  void poll();
  void fail(const QString& reason);
  void end(bool printed);

  pf::Ref<LWTavrenDocument> document_;
  LWPrintSettings settings_;
  LWOperationProgressNotifier* progress_;
  std::filesystem::path pdf_;
  QPointer<LWDocumentExportDriver> driver_;
  pf::Ref<pf::PrintJob> job_;
  QLabel* status_;
  QPushButton* cancel_;
  QTimer* timer_;
  bool ended_ = false;
};

// The page setup panel: the printer whose papers are listed, the paper (the printer's, then the standard sizes) and
// its margins in points (the printer's unprintable margins by default).
class LWPageSetupPanel final : public QDialog {
  Q_OBJECT

 public:
  explicit LWPageSetupPanel(QWidget* parent = nullptr);
  // Fills the panel from a print info (its paper is selected, or added as "Custom").
  void setPrintInfo(const LWXMLPrintInfo& info);
  // The print info chosen (portrait; the pages print in their own orientation).
  pf::Ref<LWXMLPrintInfo> printInfo(const LWXMLPrintInfo& base) const;

  QComboBox* printerPopup() const { return printer_; }
  QComboBox* paperPopup() const { return paper_; }

 private:
  void fillPapers();
  void paperChanged();

  QComboBox* printer_;
  QComboBox* paper_;
  QDoubleSpinBox* margins_[4];  // left, right, top, bottom
  std::vector<pf::PaperInfo> papers_;
  pf::Size custom_{0, 0};
};

/*
 * Turns the answer of a print dialog into an LWPrintSettings, carries a print from drawing to the
 * printing system, and edits paper and margins in a separate panel. LWPrintJobPanel tells its two
 * phases apart by its pointers: while driver_ is set the PDF is being drawn, and once job_ is set
 * the queue has it. A timer polls both phases, and drawingEnded is the step between them. Failures
 * go through fail to end, which lets a single ending through. The page setup panel keeps papers_
 * parallel to its paper popup, so one index serves both.
 */
#include "views/LWDocumentPrinting.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <unistd.h>

#include "platform/ui/LWQtStrings.h"
#include "views/LWDocumentExporting.h"
#include "views/LWExportPanels.h"

QPrintDialog* LWRunPrintPanel(QWidget* window, LWDocumentPrintPanel* accessory, uint32_t pageCount, bool printMarkers,
                              std::function<void(const LWPrintSettings&)> done) {
  // The dialog works on this printer through a plain pointer, so the finished handler below holds
  // a share of it; once this function has returned, that share keeps the printer alive.
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  // A document without pages still gets a valid range: a pageCount of 0 becomes 1 to 1.
  printer->setFromTo(1, int(std::max<uint32_t>(pageCount, 1)));
  auto* dialog = new QPrintDialog(printer.get(), window);
  dialog->setObjectName("LWPrintPanel");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Copies and the page range; printing to a PDF file is the platform's own choice of printer.
  dialog->setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                     QAbstractPrintDialog::PrintCollateCopies);
  dialog->setMinMax(1, int(std::max<uint32_t>(pageCount, 1)));
  // The accessory may be destroyed while the dialog is open; the QPointer is then null and
  // printMarkers keeps its default, false.
  QPointer<LWDocumentPrintPanel> kept(accessory);
  if (accessory) {
    accessory->setPrintMarkers(printMarkers);
    dialog->setOptionTabs({accessory});
  }
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, printer, kept, done](int result) {
    LWPrintSettings settings;
    // Done before the result is looked at, so a cancelled dialog gives the accessory back too. As
    // an option tab it is a child of the dialog and would be deleted with it.
    if (kept) {
      settings.printMarkers = kept->printMarkers();
      // The accessory belongs to the window, not to the dialog that goes now.
      kept->hide();
      kept->setParent(dialog->parentWidget());
    }
    if (result != QDialog::Accepted) return;
    settings.printer = printer->printerName();
    if (printer->outputFormat() == QPrinter::PdfFormat) settings.outputFile = printer->outputFileName();
    settings.copies = std::max(printer->copyCount(), 1);
    // Without a chosen page range, settings.range keeps its default. A last page below the first
    // is raised to it: 5 to 3 becomes 5 to 5.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0)
      settings.range = {false, uint32_t(printer->fromPage()), uint32_t(std::max(printer->toPage(), printer->fromPage()))};
    if (done) done(settings);
  });
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  return dialog;
}

// --- One print ------------------------------------------------------------------------------------------------------

LWPrintJobPanel::LWPrintJobPanel(pf::Ref<LWTavrenDocument> document, const LWPrintSettings& settings,
                                 LWOperationProgressNotifier* progress, QWidget* window)
    : QDialog(window), document_(std::move(document)), settings_(settings), progress_(progress) {
  setObjectName("LWPrintJobPanel");
  setWindowTitle(localized("Printing"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(this);
  status_ = new QLabel(this);
  status_->setObjectName("LWPrintJobStatus");
  status_->setMinimumWidth(320);
  cancel_ = new QPushButton(localized("Cancel"), this);
  cancel_->setObjectName("LWPrintJobCancel");
  column->addWidget(status_);
  column->addWidget(cancel_, 0, Qt::AlignRight);
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelPrint(); });
  timer_ = new QTimer(this);
  timer_->setInterval(kPollInterval);
  connect(timer_, &QTimer::timeout, this, [this] { poll(); });
}

// Deletes a remaining driver while the panel's members still exist, instead of leaving it to the
// base class's clean-up of children. A temporary PDF still named by pdf_ goes after it; a file the
// user asked for stays. The error_code form keeps a failed removal from throwing.
LWPrintJobPanel::~LWPrintJobPanel() {
  if (driver_) delete driver_.data();
  if (settings_.outputFile.isEmpty() && !pdf_.empty()) {
    std::error_code ec;
    std::filesystem::remove(pdf_, ec);
  }
}

// When the document refuses the run, fail has already emitted printEnded(false) and closed the
// panel, which deletes itself on close. A caller has to connect to the signal before this call.
bool LWPrintJobPanel::start() {
  if (settings_.outputFile.isEmpty()) {
    // The pages go to the printing system as a PDF of a temporary file, removed once the server has it.
    pdf_ = std::filesystem::path(QDir::tempPath().toStdString()) /
           ("tavren-print-" + std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".pdf");
  } else {
    pdf_ = settings_.outputFile.toStdString();
  }
  const LWTavrenDocument::PrintRange range = document_->validatePrintingRange(settings_.range);
  pf::Ref<LWDocumentExportRun> run = document_->beginPrintRun(pdf_, range);
  if (!run) {
    fail(localized("Another export or print of the document is under way."));
    return false;
  }
  status_->setText(localized("Preparing the pages…"));
  driver_ = new LWDocumentExportDriver(run, progress_, nullptr, this);
  // Connected before the driver starts, so that an early finish is not missed.
  connect(driver_, &LWDocumentExportDriver::finished, this, [this](bool succeeded) { drawingEnded(succeeded); });
  driver_->start();
  timer_->start();
  show();
  return true;
}

// What Cancel does depends on the phase. A run being drawn is asked to stop, and the panel ends
// later, when the driver reports back to drawingEnded. A submitted job is cancelled in the queue,
// and poll closes the panel once it sees a finished state. With neither, the panel ends at once.
void LWPrintJobPanel::cancelPrint() {
  if (driver_ && driver_->run() && !driver_->run()->isDone()) {
    driver_->run()->cancel();
    return;
  }
  if (job_) {
    pf::Ref<pf::Error> error;
    if (!job_->cancel(&error)) fail(toQString(error ? error->localizedDescription() : pf::String()));
    return;
  }
  end(false);
}

void LWPrintJobPanel::drawingEnded(bool succeeded) {
  LWDocumentExportRun* run = driver_ ? driver_->run() : nullptr;
  const LWDocumentExportRun::State state = run ? run->state() : LWDocumentExportRun::State::Failed;
  pf::Ref<pf::Error> runError = run && run->error() ? pf::Ref<pf::Error>(run->error()) : nullptr;
  // State and error were taken from the run first. Clearing the pointer does not delete the
  // driver; it lets poll go on to the job.
  driver_ = nullptr;
  // Tested before succeeded, so a cancelled drawing closes the panel without an alert.
  if (state == LWDocumentExportRun::State::Cancelled) return end(false);
  if (!succeeded) return fail(runError ? toQString(runError->localizedDescription()) : QString());
  if (!settings_.outputFile.isEmpty()) return end(true);
  pf::Ref<pf::Error> error;
  job_ = pf::PrintJob::submit(fromQString(settings_.printer), pdf_, document_->displayName(), settings_.copies, &error);
  // The temporary file goes whether or not the submission succeeded; the emptied pdf_ tells the
  // destructor that nothing is left to remove.
  std::error_code ec;
  std::filesystem::remove(pdf_, ec);
  pdf_.clear();
  if (!job_) return fail(toQString(error ? error->localizedDescription() : pf::String()));
  poll();
}

void LWPrintJobPanel::poll() {
  if (ended_) return;
  if (driver_) {
    if (LWDocumentExportRun* run = driver_->run())
      status_->setText(localized("Preparing the pages… %1").arg(run->pagesDrawn()));
    return;
  }
  if (!job_) return;
  const pf::PrintJob::State state = job_->state();
  // The last two texts go in with one arg call, which fills both places in a single pass: a
  // printer name that itself contains "%3" stays as it is.
  status_->setText(localized("Job %1 on %2: %3")
                       .arg(job_->jobID())
                       .arg(toQString(job_->printer()), toQString(pf::PrintJob::stateDescription(state))));
  if (!pf::PrintJob::isFinished(state)) return;
  if (state == pf::PrintJob::State::Aborted) return fail(localized("The printer could not print the job."));
  // A finished state other than Completed or Aborted ends the print as not printed, without an
  // alert.
  end(state == pf::PrintJob::State::Completed);
}

// The alert belongs to the window rather than to this panel, because end closes and deletes the
// panel and would take the alert along. Without a parent window the print ends with no alert.
void LWPrintJobPanel::fail(const QString& reason) {
  if (ended_) return;
  if (QWidget* window = parentWidget()) {
    auto* box = new QMessageBox(QMessageBox::Warning, localized("Tavren"), localized("The document could not be printed."),
                                QMessageBox::Ok, window);
    box->setObjectName("LWPrintFailedAlert");
    box->setInformativeText(reason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
  }
  end(false);
}

void LWPrintJobPanel::end(bool printed) {
  if (ended_) return;
  // Set before the signal and the close, so a call that comes back here from a receiver returns at
  // once and printEnded is not emitted twice.
  ended_ = true;
  timer_->stop();
  emit printEnded(printed);
  close();
}

// --- Page setup -----------------------------------------------------------------------------------------------------

LWPageSetupPanel::LWPageSetupPanel(QWidget* parent) : QDialog(parent) {
  setObjectName("LWPageSetupPanel");
  setWindowTitle(localized("Page Setup"));
  auto* form = new QFormLayout(this);
  printer_ = new QComboBox(this);
  printer_->setObjectName("LWPageSetupPrinter");
  // The empty data marks the entry without a queue; fillPapers then lists the standard sizes
  // alone.
  printer_->addItem(localized("Any Printer"), QString());
  for (const pf::PrinterInfo& printer : pf::availablePrinters())
    printer_->addItem(toQString(printer.description), toQString(printer.name));
  paper_ = new QComboBox(this);
  paper_->setObjectName("LWPageSetupPaper");
  form->addRow(localized("Format for:"), printer_);
  form->addRow(localized("Paper size:"), paper_);
  const char* names[4] = {"Left margin:", "Right margin:", "Top margin:", "Bottom margin:"};
  for (int i = 0; i < 4; i++) {
    margins_[i] = new QDoubleSpinBox(this);
    // 288 points are 4 inches; the spin box clamps larger values and rounds to one decimal, so
    // 56.69 is read back as 56.7.
    margins_[i]->setRange(0, 288);
    margins_[i]->setDecimals(1);
    margins_[i]->setSuffix(" pt");
    form->addRow(localized(names[i]), margins_[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(printer_, &QComboBox::currentIndexChanged, this, [this] { fillPapers(); });
  // The activated signal comes from the user's choice and not from setCurrentIndex, so refilling
  // or selecting in code does not overwrite the margins.
  connect(paper_, &QComboBox::activated, this, [this] { paperChanged(); });
  fillPapers();
}

// Rebuilds the papers for the chosen printer and selects the former size again. The size is copied
// before papers_ is cleared; with no current paper custom_ stands in. If nothing matches, the
// popup stays on its first entry.
void LWPageSetupPanel::fillPapers() {
  const pf::Size kept = paper_->currentIndex() >= 0 && size_t(paper_->currentIndex()) < papers_.size()
                            ? papers_[size_t(paper_->currentIndex())].size
                            : custom_;
  papers_.clear();
  const QString printer = printer_->currentData().toString();
  if (!printer.isEmpty()) papers_ = pf::papersOfPrinter(fromQString(printer));
  // The standard sizes the printer does not list already.
  for (const pf::PaperInfo& paper : pf::standardPapers()) {
    // Sizes match when width and height both differ by less than a point: 595.28 × 841.89 and 595
    // × 842 count as one paper, listed under the printer's name for it.
    bool listed = false;
    for (const pf::PaperInfo& p : papers_)
      listed = listed || (std::fabs(p.size.width - paper.size.width) < 1 && std::fabs(p.size.height - paper.size.height) < 1);
    if (!listed) papers_.push_back(paper);
  }
  if (custom_.width > 0) papers_.push_back({fromQString(localized("Custom")), custom_});
  paper_->clear();
  for (const pf::PaperInfo& paper : papers_)
    paper_->addItem(localized("%1 (%2 × %3 pt)")
                        .arg(toQString(paper.name))
                        .arg(std::round(paper.size.width))
                        .arg(std::round(paper.size.height)));
  for (size_t i = 0; i < papers_.size(); i++)
    if (std::fabs(papers_[i].size.width - kept.width) < 1 && std::fabs(papers_[i].size.height - kept.height) < 1) {
      paper_->setCurrentIndex(int(i));
      break;
    }
}

// Choosing a paper replaces margins typed before with that paper's own.
void LWPageSetupPanel::paperChanged() {
  const int index = paper_->currentIndex();
  if (index < 0 || size_t(index) >= papers_.size()) return;
  const pf::PaperInfo& paper = papers_[size_t(index)];
  // The printer's unprintable margins.
  margins_[0]->setValue(paper.left);
  margins_[1]->setValue(paper.right);
  margins_[2]->setValue(paper.top);
  margins_[3]->setValue(paper.bottom);
}

void LWPageSetupPanel::setPrintInfo(const LWXMLPrintInfo& info) {
  const pf::Size size = info.paperSize();
  bool found = false;
  for (const pf::PaperInfo& paper : papers_)
    found = found || (std::fabs(paper.size.width - size.width) < 1 && std::fabs(paper.size.height - size.height) < 1);
  if (!found) custom_ = size;
  // Without a current paper, fillPapers does not hold on to the one selected before.
  paper_->setCurrentIndex(-1);
  papers_.clear();
  fillPapers();
  for (size_t i = 0; i < papers_.size(); i++)
    if (std::fabs(papers_[i].size.width - size.width) < 1 && std::fabs(papers_[i].size.height - size.height) < 1)
      paper_->setCurrentIndex(int(i));
  // Set after the paper, from the info, so the document's margins stand instead of the paper's.
  const LWXMLPrintInfo::Margins m = info.margins();
  margins_[0]->setValue(m.left);
  margins_[1]->setValue(m.right);
  margins_[2]->setValue(m.top);
  margins_[3]->setValue(m.bottom);
}

// The chosen printer is not part of the result; it only decides which papers are listed. With no
// paper selected, the size of base is kept.
pf::Ref<LWXMLPrintInfo> LWPageSetupPanel::printInfo(const LWXMLPrintInfo& base) const {
  const int index = paper_->currentIndex();
  const pf::Size size = index >= 0 && size_t(index) < papers_.size() ? papers_[size_t(index)].size : base.paperSize();
  return base.printInfoBySettingPage(size,
                                     LWXMLPrintInfo::Margins{float(margins_[0]->value()), float(margins_[1]->value()),
                                                             float(margins_[2]->value()), float(margins_[3]->value())},
                                     LWXMLPrintInfo::PortraitOrientation);
}

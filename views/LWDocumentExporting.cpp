/*
 * Asks for an export's target file and carries out an export or print run without blocking the
 * window. The save panel answers through a callback once it finishes. The driver is started once;
 * start() queues the first slice, each slice queues the next while work remains, and end() closes
 * the progress operation, shows an alert for a failure, emits finished and schedules the driver's
 * deletion.
 */
#include "views/LWDocumentExporting.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QTimer>

#include "editing/styles/LWOperationProgressNotifier.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

QFileDialog* LWRunExportSavePanel(QWidget* window, const QString& title, const QString& extension,
                                  const QString& proposedName, const char* folderKey, QWidget* options,
                                  std::function<void(const QString& path)> done) {
  auto* dialog = new QFileDialog(window, title);
  dialog->setObjectName("LWExportSavePanel");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Qt's own dialog is needed because the options are inserted into its grid layout, which a
  // native panel would not show.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets this one: "report" with "pdf" becomes "report.pdf".
  dialog->setDefaultSuffix(extension);
  dialog->setNameFilter(localized("%1 files (*.%2)").arg(extension.toUpper(), extension));
  const QString folder = toQString(pf::UserDefaults::standardUserDefaults()->stringForKey(folderKey));
  // A stored folder that has since been removed is passed over, and the dialog keeps its default
  // directory.
  if (!folder.isEmpty() && QDir(folder).exists()) dialog->setDirectory(folder);
  dialog->selectFile(proposedName);
  // The options below the panel's own fields, across its whole width.
  if (options)
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
      // rowCount() is the first row after the existing ones. Adding the view makes it a child of
      // the dialog, which is why it must be handed back when the dialog finishes.
      grid->addWidget(options, grid->rowCount(), 0, 1, grid->columnCount());
      options->show();
    }
  // The options view may be destroyed while the panel is open, so the callback checks this guarded
  // pointer.
  QPointer<QWidget> kept(options);
  // The callback runs long after this function has returned, so it holds its own copy of the key.
  // folderKey must not be null.
  const std::string key = folderKey;
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, kept, key, done](int result) {
    // The options view belongs to the window, not to the panel that goes now.
    if (kept) {
      kept->hide();
      kept->setParent(dialog->parentWidget());
    }
    const QStringList files = dialog->selectedFiles();
    if (result != QDialog::Accepted || files.isEmpty()) {
      if (done) done(QString());
      return;
    }
    QString path = files.front();
    pf::UserDefaults::standardUserDefaults()->setString(fromQString(QFileInfo(path).absolutePath()), pf::String::fromUTF8(key));
    if (done) done(path);
  });
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
  return dialog;
}

// progress is held as a plain pointer and must outlive the driver. alertParent is guarded: if that
// window goes first, no alert is made.
LWDocumentExportDriver::LWDocumentExportDriver(pf::Ref<LWDocumentExportRun> run, LWOperationProgressNotifier* progress,
                                               QWidget* alertParent, QObject* parent)
    : QObject(parent), run_(std::move(run)), progress_(progress), alertParent_(alertParent) {}

LWDocumentExportDriver::~LWDocumentExportDriver() {
  // A window that goes stops its run: nothing half written stays.
  if (run_ && !run_->isDone()) run_->cancel();
  if (operationOpen_ && progress_) progress_->operationDidFinish();
}

void LWDocumentExportDriver::start() {
  if (started_ || !run_) return;
  started_ = true;
  if (progress_) {
    progress_->operationDidStart(run_->title());
    operationOpen_ = true;
  }
  // Queued and not called directly, so finished cannot be emitted before start() returns. The
  // timers are tied to this object and lapse if it is deleted.
  QTimer::singleShot(0, this, [this] { slice(); });
}

void LWDocumentExportDriver::slice() {
  if (!run_) return;
  const bool more = run_->performSlice(kSliceSeconds, progress_);
  // The run reports a fraction and the notifier gets a percentage: 0.25 becomes 25.
  if (progress_ && operationOpen_) progress_->updatePhaseProgress(run_->progress() * 100);
  if (more) {
    // The event loop runs between slices: the window paints and answers.
    QTimer::singleShot(0, this, [this] { slice(); });
    return;
  }
  end();
}

void LWDocumentExportDriver::end() {
  if (operationOpen_ && progress_) progress_->operationDidFinish();
  // Clearing the flag keeps the destructor from finishing the same operation a second time.
  operationOpen_ = false;
  const bool succeeded = run_->state() == LWDocumentExportRun::State::Succeeded;
  // A cancelled run gets no alert; it is only reported as finished(false).
  if (run_->state() == LWDocumentExportRun::State::Failed && alertParent_) {
    // A failure is never silent: the alert says why.
    auto* box = new QMessageBox(QMessageBox::Warning, localized("Tavren"),
                                run_->kind() == LWDocumentExportKind::Print ? localized("The document could not be printed.")
                                                                            : localized("The document could not be exported."),
                                QMessageBox::Ok, alertParent_);
    box->setObjectName("LWExportFailedAlert");
    if (run_->error()) box->setInformativeText(toQString(run_->error()->localizedDescription()));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
    alert_ = box;
  }
  emit finished(succeeded);
  // Deferred deletion keeps the driver valid for the slots of finished and for the slice() call
  // still on the stack.
  deleteLater();
}

#pragma once
// The window side of exports and print runs: the save panel of an export (one extension, a proposed name, the
// folder used last for that kind, the kind's options below the panel's fields), and the driver that runs an export
// in slices on the event loop, so that the window answers between them, reporting to the progress panel and ending
// with an alert that says why when the run failed.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "document/LWDocumentExportRun.h"

class LWOperationProgressNotifier;
class QFileDialog;
class QWidget;

// Opens the save panel over the window (window-modal, not waited for) and answers it. When it ends the options view
// is taken out of it again; done gets the chosen path, or an empty string when the panel was cancelled (then no
// folder is stored). The folder chosen is kept under folderKey in the user defaults.
QFileDialog* LWRunExportSavePanel(QWidget* window, const QString& title, const QString& extension,
                                  const QString& proposedName, const char* folderKey, QWidget* options,
                                  std::function<void(const QString& path)> done);

class LWDocumentExportDriver final : public QObject {
  Q_OBJECT

 public:
  // The work of one slice, in seconds.
  static constexpr double kSliceSeconds = 0.025;

  // progress (may be null) hears the operation; alerts go over alertParent (none when it is null).
  LWDocumentExportDriver(pf::Ref<LWDocumentExportRun> run, LWOperationProgressNotifier* progress,
                         QWidget* alertParent, QObject* parent);
  ~LWDocumentExportDriver() override;
  void start();
  LWDocumentExportRun* run() const { return run_.get(); }
  // The alert shown for a failed run (null while none is up).
  QWidget* failureAlert() const { return alert_; }

 signals:
  // The run ended (succeeded, failed or cancelled); the driver goes on the next pass of the event loop.
  void finished(bool succeeded);

 private:
  void slice();
  void end();

  pf::Ref<LWDocumentExportRun> run_;
  LWOperationProgressNotifier* progress_;
  QPointer<QWidget> alertParent_;
  QPointer<QWidget> alert_;
  bool started_ = false;
  bool operationOpen_ = false;
};

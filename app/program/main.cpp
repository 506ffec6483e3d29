// The program tavren: the desktop application.
//   tavren [--no-splash] [--trace-launch] [--report-first-paint] [FILE...]
// Opens the files given; with none, reopens the documents open at the last quit, else makes a new document.
// --report-first-paint prints "window-up" when a document window first paints and "first-page-painted" when a page
// first paints, then quits (the desktop benchmarks time these lines).
#include <QApplication>
#include <QIcon>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/LWAppResources.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "interchange/LWOfficeSuite.h"
#include "platform/ui/Application.h"
#include "platform/ui/LWMimeDataPasteboard.h"
#include "platform/ui/RunLoopQt.h"
#include "views/LWZoomManager.h"

// Qt and fontconfig keep blocks for the life of the process; the test build's leak checker passes over them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6\nleak:libglib-2.0.so\nleak:libdbus-1.so\nleak:libX11.so\nleak:libxcb\n";
}

namespace {

// Prints when a document window and a page first paint, then quits.
class FirstPaintReporter final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* documents = LWTavrenDocumentController::sharedDocumentController();
    bool ofDocument = false;
    for (const auto& d : documents->documents()) ofDocument = ofDocument || (d->window() && widget->window() == d->window());
    if (!ofDocument) return false;
    if (!windowUp_) {
      windowUp_ = true;
      std::printf("window-up\n");
      std::fflush(stdout);
    }
    if (!pagePainted_ && isPageView(widget)) {
      pagePainted_ = true;
      // The page paints here, inside the delivery of its paint event, and is reported once it has.
      static_cast<QObject*>(widget)->event(event);
      std::printf("first-page-painted\n");
      std::fflush(stdout);
      QTimer::singleShot(0, [] { QApplication::quit(); });
      return true;
    }
    return false;
  }

 private:
  static bool isPageView(QWidget* widget) { return widget->inherits("LWPageView"); }
  bool windowUp_ = false, pagePainted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  pf::Application application(argc, argv);
  QApplication::setApplicationName("Tavren");
  QApplication::setOrganizationName("Tavren");
  QApplication::setWindowIcon(QIcon(toQPath(LWAppResources::imagePath("AboutTavren"))));
  // What office-suite conversions of a killed run left in the temporary folder goes.
  LWRemoveStaleOfficeSuiteFolders();

  bool splash = true, trace = false, reportFirstPaint = false;
  std::vector<std::filesystem::path> files;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); i++) {
    if (args[i] == "--no-splash") splash = false;
    else if (args[i] == "--trace-launch") trace = true;
    else if (args[i] == "--report-first-paint") reportFirstPaint = true;
    else if (args[i].startsWith("--")) {
      std::fprintf(stderr, "usage: tavren [--no-splash] [--trace-launch] [--report-first-paint] [FILE...]\n");
      return 2;
    } else files.emplace_back(args[i].toStdString());
  }

  pf::QtRunLoop runLoop;
  // The general pasteboard is the window system's clipboard.
  LWClipboardPasteboard::install();
  FirstPaintReporter reporter;
  if (reportFirstPaint) application.installEventFilter(&reporter);
  // The main interface: the document controller's defaults, then the controller and the delegate.
  LWTavrenDocumentController* documents = LWTavrenDocumentController::sharedDocumentController();
  LWTavrenDocumentMaker maker;
  documents->setDocumentMaker(&maker);
  LWTavrenAppController controller;
  LWTavrenApplicationDelegate delegate;
  delegate.awakeFromNib(splash);
  controller.awakeFromNib();
  // The Zoom menu is the zoom manager's, with Zoom In and Out.
  LWZoomManager::sharedManager()->setHasZoomInAndOutItems(true);
  LWZoomManager::sharedManager()->setMenu(controller.zoomMenu());

  QObject::connect(&application, &QCoreApplication::aboutToQuit, [&] {
    delegate.applicationWillTerminate();
    if (trace) {
      for (const QString& step : delegate.launchTrace()) std::fprintf(stderr, "launch: %s\n", qPrintable(step));
    }
  });
  QTimer::singleShot(0, [&] {
    delegate.applicationDidFinishLaunching();
    // The documents the last run did not close cleanly come first.
    size_t opened = documents->recoverDocumentsAtLaunch();
    for (const auto& file : files) opened += documents->openDocumentPresentingErrors(file) ? 1 : 0;
    if (files.empty()) opened += documents->reopenDocumentsAtLaunch();
    if (opened == 0 && files.empty() && delegate.applicationShouldOpenUntitledFile()) {
      pf::Ref<pf::Error> error;
      if (!documents->openUntitledDocumentAndDisplay(true, &error)) documents->presentError(error.get());
    }
    // Nothing could be opened and no window shows: there is nothing left to run.
    bool anyWindow = false;
    for (QWidget* w : QApplication::topLevelWidgets()) anyWindow = anyWindow || w->isVisible();
    if (documents->documents().empty() && documents->conversions().empty() && !anyWindow) QApplication::quit();
  });
  return application.exec();
}

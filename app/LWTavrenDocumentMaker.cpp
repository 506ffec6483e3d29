#include "app/LWTavrenDocumentMaker.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <string>

#include "app/LWQtStrings.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "views/LWDocumentWindow.h"
#include "views/LWStandInDocument.h"
#include "views/LWTextDocumentView.h"

namespace {

// An open document and its window, as the shell sees them.
class OpenDocument final : public LWAppDocument {
 public:
  OpenDocument(pf::Ref<LWStandInDocument> document, std::filesystem::path file)
      : document_(std::move(document)), file_(std::move(file)) {}
  ~OpenDocument() override { delete window_.data(); }

  std::filesystem::path fileURL() const override { return file_; }
  pf::String displayName() const override { return document_->displayName(); }
  QWidget* window() const override { return window_; }

  void showWindows() override {
    if (!window_) makeWindow();
    window_->show();
    window_->raise();
    window_->activateWindow();
  }

  void close() override {
    closing_ = true;
    if (window_) window_->close();
  }

  bool respondsToAction(const QString& action) const override { return window_ && actions().contains(action); }

  void performAction(const QString& action) override {
    if (!window_) return;
    LWTextDocumentView* view = window_->documentView();
    if (action == "nextPage:") view->pageDown();
    else if (action == "previousPage:") view->pageUp();
    else if (action == "firstPage:") view->scrollToBeginningOfDocument();
    else if (action == "lastPage:") view->scrollToEndOfDocument();
  }

 private:
  static const QStringList& actions() {
    static const QStringList list = {"nextPage:", "previousPage:", "firstPage:", "lastPage:"};
    return list;
  }

  void makeWindow() {
    auto* window = new LWDocumentWindow(document_.get());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowTitle(toQString(document_->displayName()));
    if (LWTavrenAppController* controller = LWTavrenAppController::sharedController())
      window->setMenuBar(controller->makeMenuBar(window));
    window->windowControllerDidLoadNib();
    window->installEventFilter(&closeWatcher_);
    closeWatcher_.document = this;
    window_ = window;
  }

  // A window the user closes closes its document.
  struct CloseWatcher final : QObject {
    OpenDocument* document = nullptr;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Close && document && !document->closing_) {
        document->closing_ = true;
        // Once the window has handled its close: the document takes its window with it.
        QTimer::singleShot(0, [hold = pf::Ref<LWAppDocument>(document)] {
          LWTavrenDocumentController::sharedDocumentController()->removeDocument(hold.get());
        });
      }
      return false;
    }
  };

  pf::Ref<LWStandInDocument> document_;
  std::filesystem::path file_;
  QPointer<LWDocumentWindow> window_;
  CloseWatcher closeWatcher_;
  bool closing_ = false;
};

}  // namespace

pf::Ref<LWAppDocument> LWTavrenDocumentMaker::makeDocumentWithContentsOfFile(const std::filesystem::path& path,
                                                                             const pf::String& typeName,
                                                                             pf::Ref<pf::Error>* error) {
  std::string failure;
  pf::Ref<LWStandInDocument> document = LWStandInDocument::open(path, &failure);
  if (!document) {
    if (error) {
      auto info = pf::make<pf::MutableDictionary>();
      info->setObject(pf::make<pf::StringObject>(pf::String::fromUTF8(failure)), "NSLocalizedFailureReason");
      *error = pf::make<pf::Error>(LWTavrenDocumentController::DocumentErrorDomain, 0, info);
    }
    return nullptr;
  }
  const bool isTemplate = typeName.utf8().find(".template") != std::string::npos;
  return pf::make<OpenDocument>(document, isTemplate ? std::filesystem::path() : path);
}

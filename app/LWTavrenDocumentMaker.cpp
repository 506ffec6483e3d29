#include "app/LWTavrenDocumentMaker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "platform/ui/LWQtStrings.h"
#include "platform/ui/RunLoopQt.h"
#include "app/LWProgressPanel.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "app/templates/LWSaveTemplateSheet.h"
#include "document/LWTavrenDocument.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

// The mode of the passes run while a shown window waits for its first expose: no call runs in it.
constexpr const char* kFirstPaintRunLoopMode = "LWFirstPaintRunLoopMode";

// An open document and its window, as the shell sees them.
class OpenDocument final : public LWAppDocument {
 public:
  explicit OpenDocument(pf::Ref<LWTavrenDocument> document) : document_(std::move(document)) {}
  ~OpenDocument() override { delete window_.data(); }

  std::filesystem::path fileURL() const override { return document_->fileURL(); }
  pf::String displayName() const override {
    if (window_)
      if (auto* controller = LWTavrenDocumentWindowController::controllerOfWindow(window_))
        return controller->displayName();
    return document_->displayName();
  }
  QWidget* window() const override { return window_; }
  LWTavrenDocument* tavrenDocument() const override { return window_ ? document_.get() : nullptr; }

  void showWindows() override {
    if (!window_) makeWindow();
    window_->show();
    window_->raise();
    window_->activateWindow();
    paintOnceExposed();
  }

  void close() override {
    closing_ = true;
    closedCleanly();
    if (window_) window_->close();
  }

  bool isDocumentEdited() const override { return document_->isDocumentEdited(); }

  bool shouldCloseDocument() override {
    if (!document_->isDocumentEdited()) return true;
    if (window_) {
      window_->show();
      window_->raise();
      window_->activateWindow();
    }
    QMessageBox box(QMessageBox::Warning, localized("Tavren"),
                    localized("Do you want to save the changes made to the document “%1”?").arg(toQString(displayName())),
                    QMessageBox::NoButton, window_);
    box.setObjectName("LWSaveChangesAlert");
    box.setInformativeText(localized("Your changes will be lost if you don't save them."));
    QPushButton* saveButton = box.addButton(localized("&Save"), QMessageBox::AcceptRole);
    QPushButton* discardButton = box.addButton(localized("&Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* cancelButton = box.addButton(localized("Cancel"), QMessageBox::RejectRole);
    saveButton->setObjectName("save");
    discardButton->setObjectName("dontSave");
    cancelButton->setObjectName("cancel");
    box.setDefaultButton(saveButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() == saveButton) return save(false);
    if (box.clickedButton() != discardButton) return false;
    // The changes are given up: an autosave of them still being written must not reach the file.
    document_->cancelBackgroundAutosave();
    return true;
  }

  std::optional<bool> validateAction(const QString& action, QAction* item) const override {
    if (!window_) return std::nullopt;
    if (action == "revertDocumentToSaved:") return !document_->fileURL().empty() && document_->isDocumentEdited();
    if (action == "saveDocument:" || action == "saveDocumentAs:" || action == "saveDocumentAsTemplate:") return true;
    auto* controller = LWTavrenDocumentWindowController::controllerOfWindow(window_);
    if (!controller) return std::nullopt;
    LWTavrenDocumentWindowController::MenuItemState state;
    const std::optional<bool> valid = controller->validateMenuItem(action, item ? &state : nullptr);
    if (valid && item) LWTavrenDocumentWindowController::applyMenuItemState(*item, state);
    return valid;
  }

  bool respondsToAction(const QString& action) const override { return validateAction(action, nullptr).value_or(false); }

  // The represented text (a break's or special character's) goes with the action.
  void performAction(const QString& action, const QString& represented) override {
    if (!window_) return;
    if (action == "saveDocument:") save(false);
    else if (action == "saveDocumentAs:") save(true);
    else if (action == "saveDocumentAsTemplate:") LWSaveTemplateSheet::runForDocument(document_.get(), window_);
    else if (auto* controller = LWTavrenDocumentWindowController::controllerOfWindow(window_))
      controller->performAction(action, represented.isEmpty() ? pf::Ref<pf::Object>()
                                                              : pf::make<pf::StringObject>(fromQString(represented)));
  }

 private:
  // The document closes saved or with its changes given up: an autosave still being written ends, and its backup
  // goes.
  void closedCleanly() {
    document_->finishBackgroundWrites();
    document_->discardBackup();
  }

  // Saves to the document's file, or under a name the user chooses (always for an untitled document). A failed
  // save leaves the old file and says why. Answers whether it was saved.
  bool save(bool askForName) {
    pf::Ref<pf::Error> error;
    bool saved = false;
    if (askForName || document_->fileURL().empty()) {
      QString path = QFileDialog::getSaveFileName(window_, localized("Save As"),
                                                  toQString(document_->displayName()) + ".tavren",
                                                  localized("Tavren documents (*.tavren)"), nullptr,
                                                  QFileDialog::DontUseNativeDialog);
      if (path.isEmpty()) return false;
      if (!path.endsWith(".tavren")) path += ".tavren";
      saved = document_->saveDocumentAs(path.toStdString(), &error);
      if (saved) LWTavrenDocumentController::sharedDocumentController()->noteNewRecentDocument(this);
    } else {
      saved = document_->saveDocument(&error);
    }
    if (!saved)
      LWTavrenDocumentController::sharedDocumentController()->presentError(error.get(),
                                                                           localized("Could not save the document."));
    if (window_) window_->setWindowTitle(toQString(displayName()) + "[*]");
    return saved;
  }

  // The first pages are drawn before the loop goes on to other work (the rest of the layout runs in its next pass):
  // the window system is given up to a second to expose the window, without running passes, then it paints.
  void paintOnceExposed() {
    QWindow* handle = window_->windowHandle();
    if (!handle) return;
    // The idle work of the default mode (the rest of the layout, the idle beat) waits until the window has
    // painted: the events handled here are the window system's, for the expose.
    pf::QtRunLoop::ModeScope waitingForExpose(kFirstPaintRunLoopMode);
    QElapsedTimer clock;
    clock.start();
    while (!handle->isExposed() && clock.elapsed() < 1000) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      if (!handle->isExposed()) QThread::msleep(2);
    }
    if (handle->isExposed()) window_->repaint();
  }

  void makeWindow() {
    LWDocumentWindow* window = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    if (LWTavrenAppController* controller = LWTavrenAppController::sharedController()) {
      window->setMenuBar(controller->makeMenuBar(window));
      // What the application answers for the window (the toolbar's Find and Save), and the menus of its
      // full-screen window.
      QPointer<LWTavrenAppController> app(controller);
      window->setShellActions({[app](const QString& action) { return app && app->answersAction(action); },
                               [app](const QString& action) {
                                 if (app) app->sendAction(action);
                               },
                               [app](QWidget* other) { return app ? app->makeMenuBar(other) : nullptr; }});
    }
    // What the menus offer follows the document and its selection (Copy wants a range, Save a window), also for
    // their keyboard shortcuts, which a disabled item does not take: updated after the window painted the change.
    if (auto* controller = LWTavrenDocumentWindowController::controllerOfWindow(window)) {
      QObject::connect(controller, &LWTavrenDocumentWindowController::selectionChanged, window, [] {
        if (LWTavrenAppController* app = LWTavrenAppController::sharedController()) app->setNeedsMenuValidation();
      });
      // Exports and prints report to the application's progress panel.
      controller->setProgressNotifier(LWProgressPanel::sharedPanel());
    }
    closeWatcher_.document = this;
    window->installEventFilter(&closeWatcher_);
    window_ = window;
  }

  // A window the user closes closes its document, once the person was asked about its unsaved changes (a cancel
  // keeps the window).
  struct CloseWatcher final : QObject {
    OpenDocument* document = nullptr;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Close && event->isAccepted() && document && !document->closing_) {
        if (!document->shouldCloseDocument()) {
          event->ignore();
          return true;
        }
        document->closing_ = true;
        document->closedCleanly();
        // Once the window has handled its close: the document takes its window with it.
        QTimer::singleShot(0, [hold = pf::Ref<LWAppDocument>(document)] {
          LWTavrenDocumentController::sharedDocumentController()->removeDocument(hold.get());
        });
      }
      return false;
    }
  };

  pf::Ref<LWTavrenDocument> document_;
  QPointer<LWDocumentWindow> window_;
  CloseWatcher closeWatcher_;
  bool closing_ = false;
};

}  // namespace

pf::Ref<LWAppDocument> LWTavrenDocumentMaker::makeRecoveredDocument(const std::filesystem::path& backup,
                                                                    const pf::String& name, pf::Ref<pf::Error>* error) {
  LWTavrenDocument::RecoverableBackup entry;
  entry.backup = backup;
  entry.name = name;
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentFromBackup(entry, error);
  if (!document) return nullptr;
  return pf::make<OpenDocument>(document);
}

pf::Ref<LWAppDocument> LWTavrenDocumentMaker::makeDocumentWithContentsOfFile(const std::filesystem::path& path,
                                                                             const pf::String& typeName,
                                                                             pf::Ref<pf::Error>* error) {
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(path, typeName, error, this);
  if (!document) return nullptr;
  return pf::make<OpenDocument>(document);
}

LWTavrenDocumentAlertPresenter::OldFormatChoice LWTavrenDocumentMaker::runOldFormatAlert() {
  QMessageBox box(QMessageBox::Question, localized(kOldFormatTitle), localized(kOldFormatMessage));
  QPushButton* copy = box.addButton(localized(kOldFormatButtons[0]), QMessageBox::AcceptRole);
  QPushButton* replace = box.addButton(localized(kOldFormatButtons[1]), QMessageBox::DestructiveRole);
  box.addButton(localized(kOldFormatButtons[2]), QMessageBox::RejectRole);
  box.setDefaultButton(copy);
  box.exec();
  if (box.clickedButton() == copy) return OldFormatChoice::OpenAsCopy;
  if (box.clickedButton() == replace) return OldFormatChoice::ReplaceExistingFile;
  return OldFormatChoice::Cancel;
}

void LWTavrenDocumentMaker::runForwardCompatibilityAlert() {
  QMessageBox::warning(QApplication::activeWindow(), localized(kForwardCompatibilityTitle),
                       localized(kForwardCompatibilityMessage));
}

void LWTavrenDocumentMaker::runCantConvertFileAlert(const pf::String& message) {
  QMessageBox box(QMessageBox::Warning, localized(kCantConvertFileTitle), toQString(message));
  box.setObjectName("LWCantConvertFileAlert");
  box.addButton(localized(kOKButton), QMessageBox::AcceptRole);
  box.exec();
}

void LWTavrenDocumentMaker::runSaveTemplateFailedAlert(const pf::String& informativeText) {
  QMessageBox box(QMessageBox::Warning, localized("Tavren"), localized(kSaveTemplateFailedMessage));
  box.setInformativeText(toQString(informativeText));
  box.exec();
}

#pragma once
// What the application's Qt tests share: private settings and application-support folders, a small document
// maker that records what it was asked for, and the application as the window tests run it.

#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/LWAppDocument.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenApplicationDelegate.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "platform/foundation/UserDefaults.h"
#include "views/LWDocumentWindow.h"
#include "views/LWTextDocumentView.h"

namespace apptest {

// Points $XDG_DATA_HOME, $XDG_CONFIG_HOME and $XDG_CACHE_HOME at fresh folders of a temporary folder and starts the user defaults
// over; made again for each test that needs a clean account.
struct FreshAccount {
  QTemporaryDir dir;
  FreshAccount() {
    setenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_CACHE_HOME", (dir.path() + "/cache").toUtf8().constData(), 1);
    std::filesystem::create_directories((dir.path() + "/config").toStdString());
    pf::UserDefaults::resetStandardUserDefaults();
  }
  // The defaults write what they still hold while the folder is there (written later, they would make it again).
  ~FreshAccount() { pf::UserDefaults::resetStandardUserDefaults(); }
  FreshAccount(const FreshAccount&) = delete;
  FreshAccount& operator=(const FreshAccount&) = delete;
  std::filesystem::path root() const { return dir.path().toStdString(); }
  std::filesystem::path supportFolder() const { return root() / "data" / "Tavren"; }
};

// A document whose window is a plain widget.
class FakeDocument : public LWAppDocument {
 public:
  explicit FakeDocument(std::filesystem::path file) : file_(std::move(file)) {}
  ~FakeDocument() override { delete window_; }
  std::filesystem::path fileURL() const override { return file_; }
  pf::String displayName() const override {
    return file_.empty() ? pf::String("Untitled") : pf::String::fromUTF8(file_.filename().string());
  }
  void showWindows() override {
    if (!window_) window_ = new QWidget;
    window_->show();
    shows++;
  }
  QWidget* window() const override { return window_; }
  void close() override {
    if (window_) window_->close();
    closed = true;
  }
  bool respondsToAction(const QString& action) const override { return action == "nextPage:"; }
  void performAction(const QString& action, const QString& = QString()) override { performed.append(action); }

  int shows = 0;
  bool closed = false;
  QStringList performed;

 private:
  std::filesystem::path file_;
  QWidget* window_ = nullptr;
};

// Makes a FakeDocument for every readable file whose first line is not "broken"; a template makes an untitled one.
class FakeMaker : public LWDocumentMaker {
 public:
  pf::Ref<LWAppDocument> makeDocumentWithContentsOfFile(const std::filesystem::path& path, const pf::String& type,
                                                        pf::Ref<pf::Error>* error) override {
    requests.push_back({path, type.utf8()});
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
      FILE* f = std::fopen(path.c_str(), "rb");
      char line[7] = {};
      const size_t n = f ? std::fread(line, 1, 6, f) : 0;
      if (f) std::fclose(f);
      if (!f || (n == 6 && std::string(line) == "broken")) {
        if (error) {
          auto info = pf::make<pf::MutableDictionary>();
          info->setObject(pf::make<pf::StringObject>(pf::String("The file is damaged.")), "NSLocalizedFailureReason");
          *error = pf::make<pf::Error>("LWTavrenDocumentErrorDomain", 3, info);
        }
        return nullptr;
      }
    }
    const bool isTemplate = type.utf8().find("template") != std::string::npos;
    return pf::make<FakeDocument>(isTemplate ? std::filesystem::path() : path);
  }
  struct Request {
    std::filesystem::path path;
    std::string type;
  };
  std::vector<Request> requests;
};

// The application as its window tests run it: a fresh account, the main menu's controller, the global editing
// delegate (it hands the editors the palettes) and the shared document controller making real documents, its alerts
// logged. One per test, made in init() and dropped in cleanup(): its going closes the documents left open and
// unhooks the controller.
class ApplicationFixture {
 public:
  // awakeMenus: the controller's menus are built; settings: what the fresh account is given before the menus and
  // the delegate are made.
  explicit ApplicationFixture(bool awakeMenus, const std::function<void()>& settings = nullptr)
      : settled_((settings ? settings() : void(), true)) {
    if (awakeMenus) menus.awakeFromNib();
    controller->setDocumentMaker(&maker);
    controller->setAlertPresenter([](const QString&, const QString& text) { qWarning("%s", qPrintable(text)); });
  }
  ~ApplicationFixture() {
    const std::vector<pf::Ref<LWAppDocument>> open = controller->documents();
    for (const auto& d : open) {
      controller->removeDocument(d.get());
      d->close();
    }
    controller->setDocumentMaker(nullptr);
    controller->setAlertPresenter(nullptr);
  }
  ApplicationFixture(const ApplicationFixture&) = delete;
  ApplicationFixture& operator=(const ApplicationFixture&) = delete;

  // A new untitled document in its window of the size, active, its view focused, exposed; empty when it could not
  // be shown.
  struct Shown {
    pf::Ref<LWAppDocument> document;
    LWTavrenDocument* tavren = nullptr;
    LWDocumentWindow* window = nullptr;
    LWTextDocumentView* view = nullptr;
    explicit operator bool() const { return view != nullptr; }
  };
  Shown openUntitledWindow(int width = 900, int height = 700) {
    Shown shown;
    pf::Ref<LWAppDocument> document = controller->openUntitledDocumentAndDisplay(true);
    auto* window = document ? qobject_cast<LWDocumentWindow*>(document->window()) : nullptr;
    if (!window || !document->tavrenDocument()) return shown;
    window->resize(width, height);
    window->activateWindow();
    LWTextDocumentView* view = window->documentView();
    view->setFocus();
    if (!QTest::qWaitForWindowExposed(window)) return shown;
    return {document, document->tavrenDocument(), window, view};
  }

  FreshAccount account;

 private:
  bool settled_;

 public:
  LWTavrenAppController menus;
  LWTavrenApplicationDelegate delegate;
  LWTavrenDocumentMaker maker;
  LWTavrenDocumentController* const controller = LWTavrenDocumentController::sharedDocumentController();
};

}  // namespace apptest

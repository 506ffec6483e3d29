/*
 * Carries an update from the periodic check to the hand-over to the updater. A timer tick or a
 * direct call starts a check on the global thread pool; its result is posted back to the
 * application's thread, where announce shows it. downloadUpdate then runs the downloader on the
 * worker thread, downloadFinished gets the documents closed and shows a last alert, and
 * installPrepared launches the updater and quits. checking_ and downloader_ hold off a second
 * check or install, and background jobs reach the manager's state through posted calls.
 */
#include "app/update/LWTavrenUpdateManager.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThreadPool>

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <exception>
#include <filesystem>

#include "app/LWAppDocument.h"
#include "app/LWTavrenDocumentController.h"
#include "app/update/LWUpdateDownloadPanel.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

namespace {

constexpr const char* kBuiltInBaseAddress = "https://updates.tavren.invalid/";

// File names are appended directly to the base, so without the slash a base ending in "updates"
// would give "updateslatest_update.xml".
std::string withSlash(std::string base) {
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

}  // namespace

LWTavrenUpdateManager::LWTavrenUpdateManager() {
  // Rule 2 is the weekly check in isCheckDue.
  pf::UserDefaults::standardUserDefaults()->registerDefaults(
      pf::Dictionary{{pf::String(kCheckRuleKey), pf::Number::withInt(2)}});
  // The timer is set up here and started in applicationDidFinishLaunching, so its first tick comes
  // one full interval after that.
  timer_.setInterval(kTickSeconds * 1000);
  connect(&timer_, &QTimer::timeout, this, [this] { checkIfWeNeedToCheckForUpdates(); });
  if (qApp) {
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this, quitting = quitting_] {
      // The order matters: the flag cuts short a check on the pool and keeps it from posting a
      // result, and cancel stops a running download before worker_.close() has to wait for it.
      quitting->store(true);
      // One still downloading removes its folder as it stops; the update's thread ends with the application,
      // before the application object goes.
      if (downloader_) downloader_->cancel();
      worker_.close();
      // A verified update that was not handed to the updater (its status is final once the thread has ended)
      // leaves its folder to the next launch to delete.
      if (downloader_ && downloader_->status() == LWUpdateDownloader::Status::ready) downloader_->markPathsForDelete();
    });
  }
  // The flag is set by installPrepared in the previous run. It is read into the member and then
  // cleared in the settings, so it holds for a single launch.
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  firstLaunchAfterUpdate_ = defaults->boolForKey(pf::String(kFirstLaunchAfterUpdateKey));
  defaults->setBool(false, pf::String(kFirstLaunchAfterUpdateKey));
}

LWTavrenUpdateManager::~LWTavrenUpdateManager() {
  // The worker, the last member, is joined first as the members go.
  if (downloader_) downloader_->cancel();
}

LWTavrenUpdateManager* LWTavrenUpdateManager::sharedManager() {
  // A QPointer becomes null when its object is deleted, so a later call would build a new manager
  // instead of returning a dangling pointer.
  static QPointer<LWTavrenUpdateManager> shared;
  if (!shared) shared = new LWTavrenUpdateManager;  // lives until the program ends
  return shared.data();
}

std::string LWTavrenUpdateManager::baseAddress() {
  const pf::String stored = pf::UserDefaults::standardUserDefaults()->stringForKey(pf::String(kBaseAddressKey));
  const std::string base = stored.isNull() ? std::string() : stored.utf8();
  // A stored address replaces the built-in one only if it passes the HTTPS test; a missing or
  // malformed setting falls back.
  return LWTavrenUpdateInfo::isAcceptableAddress(base) ? withSlash(base) : std::string(kBuiltInBaseAddress);
}

std::vector<std::string> LWTavrenUpdateManager::descriptionAddresses(const std::string& base) {
  const std::string folder = withSlash(base);
  return {folder + "update_for_version_" + LWTavrenUpdateInfo::applicationBasicVersion().utf8() + ".xml",
          folder + "latest_update.xml"};
}

pf::Ref<LWTavrenUpdateInfo> LWTavrenUpdateManager::latestUpdate(const std::string& base, const LWFetchOptions& options) {
  if (!LWTavrenUpdateInfo::isAcceptableAddress(base)) return nullptr;
  LWFetchOptions fetch = options;
  // loadFromData refuses anything larger, so fetching more would be wasted. A smaller limit set by
  // the caller is kept.
  fetch.maximumBytes = std::min(fetch.maximumBytes, LWTavrenUpdateInfo::kMaximumDescriptionBytes);
  auto info = pf::make<LWTavrenUpdateInfo>();
  for (const std::string& address : descriptionAddresses(base)) {
    const LWFetchResult answer = LWFetchOverHTTPS(address, fetch);
    // A failed fetch and an incomplete description both move on to the next address. The same
    // record can be reused because loadFromData clears it first.
    if (answer.ok && info->loadFromData(answer.body)) return info;
  }
  return nullptr;
}

void LWTavrenUpdateManager::applicationDidFinishLaunching() {
  // What an earlier update left is removed off the event loop: an unpacked version is a tree of many files.
  const std::string temporary = downloaderOptions_.temporaryFolder;
  // The marks come from markPathsForDelete in an earlier run. They are taken here, and the job
  // gets its own copies of the list and the folder, so it uses no member of the manager.
  std::vector<std::string> left = LWUpdateDownloader::takeMarkedPaths(temporary);
  if (!left.empty())
    worker_.run([left = std::move(left), temporary] { LWUpdateDownloader::removeWorkFolders(left, temporary); });
  // The zero timer waits for the event loop, so windows shown during the rest of the launch are
  // raised too.
  if (firstLaunchAfterUpdate_) {
    // After an update the new version comes to the front, ahead of the program that ran the updater.
    QTimer::singleShot(0, this, [] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow()) {
          window->raise();
          window->activateWindow();
        }
      }
    });
  }
  timer_.start();
}

// 0 means no automatic checks, 1 daily, 2 weekly and 3 monthly. Other stored numbers are returned
// unchanged, and isCheckDue calls them not due.
int LWTavrenUpdateManager::automaticCheckForUpdatesRule() const {
  return int(pf::UserDefaults::standardUserDefaults()->integerForKey(pf::String(kCheckRuleKey)));
}

void LWTavrenUpdateManager::setAutomaticCheckForUpdatesRule(int rule) {
  pf::UserDefaults::standardUserDefaults()->setInteger(rule, pf::String(kCheckRuleKey));
}

// A missing date, or stored data that does not unpack to a date, becomes the start of 1970 and is
// stored as such, which makes a check due under rules 1 to 3. checkIfWeNeedToCheckForUpdates
// dereferences the result without a test, so every path has to supply a date.
pf::Ref<pf::Date> LWTavrenUpdateManager::lastUpdateCheckDate() const {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  if (pf::Ref<pf::Data> stored = defaults->dataForKey(pf::String(kLastCheckDateKey))) {
    if (auto date = pf::cast<pf::Date>(pf::SequentialUnarchiver::unarchiveObjectWithData(*stored)))
      return date;
  }
  auto never = pf::Date::withTimeIntervalSince1970(0);
  const_cast<LWTavrenUpdateManager*>(this)->setLastUpdateCheckDate(*never);
  return never;
}

// Stores the date as an archive, the form lastUpdateCheckDate unpacks. If archiving yields
// nothing, the earlier value stays.
void LWTavrenUpdateManager::setLastUpdateCheckDate(const pf::Date& date) {
  if (pf::Ref<pf::Data> archive = pf::SequentialArchiver::archivedDataWithRootObject(&date))
    pf::UserDefaults::standardUserDefaults()->setObject(archive, pf::String(kLastCheckDateKey));
}

bool LWTavrenUpdateManager::isCheckDue(int rule, const pf::Date& last, const pf::Date& now) {
  // Tested before the dates, so a rule that is off or unknown wins even over an unusable stored
  // date.
  if (rule < 1 || rule > 3) return false;
  // A stored date that is no moment, or one after now (a clock set back, a settings file edited), is no check.
  const double t = last.timeIntervalSince1970(), n = now.timeIntervalSince1970();
  if (!std::isfinite(t) || !std::isfinite(n) || t > n) return true;
  // Longer ago than the longest unit (a month): due, without turning a date far in the past into a calendar date.
  if (n - t > 40.0 * 86400) return true;
  // Calendar steps are used instead of fixed seconds: a month after 31 January is the last day of
  // February, and a day on which the clocks change still counts as one day.
  const QDateTime from = QDateTime::fromMSecsSinceEpoch(qint64(t * 1000.0));
  const QDateTime to = QDateTime::fromMSecsSinceEpoch(qint64(n * 1000.0));
  // The exact moment counts as due: with rule 2, a check made on Monday at 09:00 is due again the
  // next Monday from 09:00 on.
  switch (rule) {
    case 1: return from.addDays(1) <= to;
    case 2: return from.addDays(7) <= to;
    case 3: return from.addMonths(1) <= to;
    default: return false;
  }
}

void LWTavrenUpdateManager::checkIfWeNeedToCheckForUpdates() {
  const int rule = automaticCheckForUpdatesRule();
  if (rule == 0 || checking_) return;
  // announce closes the box already on screen, so a tick must not start a check while the user
  // still has one open. A later tick tries again.
  if (announcement_ && announcement_->isVisible()) return;
  if (isCheckDue(rule, *lastUpdateCheckDate(), *pf::Date::now())) checkForUpdates(false);
}

// When done is given it receives the result in the application's thread and no box is shown. A
// call made during a running check returns at once, without calling done.
void LWTavrenUpdateManager::checkForUpdates(bool manual, std::function<void(const Result&)> done) {
  if (checking_) return;
  checking_ = true;
  pf::log("Checking for updates, Manual: %@", pf::String(manual ? "YES" : "NO"));
  // A base_ that is set takes precedence over the settings. Address and options are copied here so
  // that the pool thread need not touch the manager.
  const std::string base = base_.empty() ? baseAddress() : base_;
  LWFetchOptions options = options_;
  // The job only carries this pointer along. It is tested inside the posted call, since the
  // manager may be gone by the time that runs.
  QPointer<LWTavrenUpdateManager> self(this);
  // The global pool is waited for when the application ends; the quit flag cuts a transfer short so that wait is
  // brief, and a check that fails in any way reports a failure rather than ending the program.
  QThreadPool::globalInstance()->start([self, base, options, manual, quitting = quitting_, done = std::move(done)]() mutable {
    Result result;
    try {
      // The raw pointer stays valid for the whole fetch because the job holds its own share of the
      // flag.
      options.cancelled = quitting.get();
      result.info = latestUpdate(base, options);
    } catch (const std::exception&) {
      result.info = nullptr;
    }
    result.outcome = !result.info ? Outcome::failed
                     : result.info->isActuallyAnUpdate() ? Outcome::update
                                                         : Outcome::upToDate;
    if (quitting->load() || !qApp) return;
    // qApp lives in the main thread, so the call is queued there; checking_ and the widgets must
    // be touched from that thread.
    QMetaObject::invokeMethod(qApp, [self, result, manual, done] {
      if (!self) return;
      self->checking_ = false;
      // A failed check leaves the old date in place, so an automatic check remains due and a later
      // tick repeats it.
      if (result.info) self->setLastUpdateCheckDate(*pf::Date::now());
      if (done) done(result);
      else self->announce(result, manual);
    });
  });
}

// An automatic check opens a box only for an update and merely logs the other outcomes. A manual
// check gets an answer in every case.
void LWTavrenUpdateManager::announce(const Result& result, bool manual) {
  if (result.outcome == Outcome::failed) {
    pf::log("Check for update failed");
    if (!manual) return;
  } else if (result.outcome == Outcome::update) {
    pf::log("Found an update");
  } else {
    pf::log("no updates available");
    if (!manual) return;
  }
  if (announcement_) announcement_->close();
  auto* box = new QMessageBox(QApplication::activeWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The text includes values from the fetched description; as plain text, any markup in them is
  // shown literally.
  box->setTextFormat(Qt::PlainText);
  if (result.outcome == Outcome::update) {
    // Versions of one basic version are told apart by their builds.
    const pf::String own = LWTavrenUpdateInfo::applicationFullVersion();
    const pf::String offered = result.info->fullVersion();
    const bool sameBasic = LWTavrenUpdateInfo::localizedBasicVersionString(own) ==
                           LWTavrenUpdateInfo::localizedBasicVersionString(offered);
    auto shown = [&](const pf::String& v) {
      return sameBasic ? LWTavrenUpdateInfo::localizedFullVersionString(v)
                       : LWTavrenUpdateInfo::localizedBasicVersionString(v);
    };
    // Without a folder the application may replace, the box offers no install button and points to
    // the system's software manager instead.
    const bool selfManaged = !installFolder().empty();
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(localized("Software Update"));
    box->setText(toQString(pf::String::format(pf::localizedString("Tavren %@ is available!"), shown(offered))));
    box->setInformativeText(
        toQString(pf::String::format(pf::localizedString("You're currently using Tavren %@."), shown(own))) + "\n" +
        (selfManaged ? QString() : localized("Install it with your system's software manager.") + "\n") +
        QString::fromStdString(result.info->infoURL()));
    if (selfManaged) {
      QPushButton* install = box->addButton(localized("Install Update"), QMessageBox::AcceptRole);
      install->setObjectName("downloadButton");
      install->setEnabled(!isInstalling());
      box->addButton(localized("Cancel"), QMessageBox::RejectRole)->setObjectName("cancelButton");
      box->setDefaultButton(install);
      // The click comes after this method has returned, so the handler keeps its own reference to
      // the description.
      pf::Ref<LWTavrenUpdateInfo> info = result.info;
      connect(install, &QPushButton::clicked, this, [this, info] { downloadUpdate(info); });
    }
  } else if (result.outcome == Outcome::upToDate) {
    static const char* const ruleMessages[] = {
        "Tavren will not check for updates automatically. You can set it to check for updates automatically in the "
        "Preferences.",
        "Tavren will check for updates every day. You can change the settings for automatic check for updates in the "
        "Preferences.",
        "Tavren will check for updates once a week. You can change the settings for automatic check for updates in "
        "the Preferences.",
        "Tavren will check for updates once a month. You can change the settings for automatic check for updates in "
        "the Preferences."};
    const int rule = automaticCheckForUpdatesRule();
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(localized("Your version of Tavren is up to date"));
    box->setText(localized("Your version of Tavren is up to date"));
    // The messages are ordered by rule number. The rule comes from the settings and may be any
    // number, so the range is tested before it serves as an index.
    if (rule >= 0 && rule <= 3) box->setInformativeText(localized(ruleMessages[rule]));
  } else {
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(localized("Check for Updates failed"));
    box->setText(localized("Check for Updates failed"));
    box->setInformativeText(localized(
        "Check for updates failed because a server connection couldn't be established. Please try again later."));
  }
  // Only the box with an install button has buttons of its own by now; the others get a plain OK.
  if (box->buttons().isEmpty()) box->setStandardButtons(QMessageBox::Ok);
  box->setAccessibleName(box->windowTitle());
  announcement_ = box;
  box->open();
}

// Gives the parent of the program's folder, with links resolved, when this user's application may
// replace it, and an empty string otherwise. A program in /opt/app/bin leads to /opt/app.
std::string LWTavrenUpdateManager::selfManagedInstallFolder(const std::string& programFolder) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(std::filesystem::path(programFolder) / "..", error);
  if (error) return std::string();
  struct stat info {};
  const std::string marker = (folder / kSelfManagedMarker).string();
  // lstat does not follow links, so the marker has to be a regular file itself; a link to one does
  // not count.
  if (::lstat(marker.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::string();
  // From here info describes the folder, not the marker. The folder must belong to the current
  // user and also be writable.
  if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::getuid() || ::access(folder.c_str(), W_OK) != 0)
    return std::string();
  return folder.string();
}

// A separate flag records that a folder was set, so an empty one can be set too and then means
// there is nothing to replace.
std::string LWTavrenUpdateManager::installFolder() const {
  if (installFolderSet_) return installFolder_;
  return selfManagedInstallFolder(QCoreApplication::applicationDirPath().toStdString());
}

QDialog* LWTavrenUpdateManager::downloadPanel() const { return panel_.get(); }

void LWTavrenUpdateManager::downloadUpdate(pf::Ref<LWTavrenUpdateInfo> info) {
  // downloader_ stays set from here until the update fails, is given up or is handed over, which
  // is what turns away a second request.
  if (downloader_ || !info || installFolder().empty()) return;
  if (announcement_) announcement_->close();
  // Ownership is shared with the panel and the worker's job, so the job can finish with the
  // downloader even after the manager has dropped it.
  downloader_ = std::make_shared<LWUpdateDownloader>(downloaderOptions_);
  auto panel = std::make_unique<LWUpdateDownloadPanel>(downloader_);
  panel->showPanel();
  panel_ = std::move(panel);
  QPointer<LWTavrenUpdateManager> self(this);
  std::shared_ptr<LWUpdateDownloader> downloader = downloader_;
  // The documents stay open while the download runs: they are closed only once the new version is verified. The
  // download may take hours: it runs on the update's own thread, not the shared pool.
  worker_.run([self, downloader, info] {
    bool ready = false;
    try {
      ready = downloader->downloadUpdateWithInfo(*info);
    } catch (const std::exception&) {
      // The exception is turned into an ordinary failure here, with the folder removed, so that it
      // does not escape from the worker's job.
      downloader->removeWorkFolder();
      ready = false;
    }
    if (!qApp) return;
    QMetaObject::invokeMethod(qApp, [self, downloader, ready] {
      // The comparison recognises the result of a download that the manager has since dropped or
      // replaced; it must not be taken for the current one.
      if (self && self->downloader_ == downloader) self->downloadFinished(ready);
      // Given up meanwhile: a verified version is left to the next launch to delete (a failed one is gone).
      else if (ready) downloader->markPathsForDelete();
    });
  });
}

// The job owns a share of the downloader, so callers can reset downloader_ right after this call.
void LWTavrenUpdateManager::removeInBackground(std::shared_ptr<LWUpdateDownloader> downloader) {
  worker_.run([downloader = std::move(downloader)] { downloader->removeWorkFolder(); });
}

// Shows one alert at a time and returns without waiting for an answer; the caller can connect to
// the returned box to learn when it ends.
QMessageBox* LWTavrenUpdateManager::showInstallAlert(QMessageBox::Icon icon, const QString& title,
                                                     const QString& text) {
  if (installAlert_) installAlert_->close();
  auto* box = new QMessageBox(icon, title, title, QMessageBox::Ok, QApplication::activeWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(text);
  box->setAccessibleName(title);
  installAlert_ = box;
  box->open();
  return box;
}

void LWTavrenUpdateManager::showDownloadFailed(const pf::String& why) {
  showInstallAlert(QMessageBox::Warning, localized("Update download failed"),
                   toQString(pf::String::format(pf::localizedString("Update download failed because of the following "
                                                                    "error: %@. Please try again later."),
                                                why)));
}

void LWTavrenUpdateManager::downloadFinished(bool ready) {
  // This copy keeps the downloader alive after downloader_ is reset, so the cancel state and the
  // error text can still be read.
  std::shared_ptr<LWUpdateDownloader> downloader = downloader_;
  if (panel_) panel_->hide();
  panel_.reset();
  if (!ready) {
    downloader_.reset();
    // A download the user cancelled ends without a message.
    if (!downloader->wasCanceled()) showDownloadFailed(pf::String::fromUTF8(downloader->lastError()));
    return;
  }
  // If the user backs out, the verified download is discarded, and a new attempt starts with a
  // fresh download.
  if (!closeDocumentsForUpdate()) {
    removeInBackground(downloader);
    downloader_.reset();
    return;
  }
  QMessageBox* box = showInstallAlert(QMessageBox::Information, localized("Ready to Install Update"),
                                      localized("Tavren will now run an updater application and then will restart "
                                                "itself."));
  // finished is emitted for OK and also when the box is dismissed, so the installation goes on
  // either way. Until then downloader_ stays set and blocks another update.
  connect(box, &QMessageBox::finished, this, [this] { installPrepared(); });
}

// True means the update may go on. With no unsaved changes, or after Discard, the documents are
// closed directly; Review leaves the decision to the controller; Cancel gives false and leaves
// them open.
bool LWTavrenUpdateManager::closeDocumentsForUpdate() {
  auto* controller = LWTavrenDocumentController::sharedDocumentController();
  // A copy of the list, holding references, so closing documents cannot disturb the loop that goes
  // through them.
  const std::vector<pf::Ref<LWAppDocument>> documents = controller->documents();
  int unsaved = 0;
  for (const auto& document : documents) unsaved += document->isDocumentEdited() ? 1 : 0;
  if (unsaved > 0) {
    QMessageBox box(QMessageBox::Warning, localized("Software Update"),
                    toQString(pf::String::format(pf::localizedString("You have %d Tavren documents with unsaved "
                                                                     "changes. Do you want to review these changes "
                                                                     "before updating?"),
                                                 unsaved)),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName("LWUpdateUnsavedDocumentsAlert");
    box.setInformativeText(localized("If you don't review your documents, all your changes will be lost."));
    QPushButton* review = box.addButton(localized("Review Changes..."), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(localized("Discard Changes"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(localized("Cancel"), QMessageBox::RejectRole);
    review->setObjectName("review");
    discard->setObjectName("discard");
    cancel->setObjectName("cancel");
    box.setDefaultButton(review);
    // Escape or closing the box thus counts as Cancel, not as permission to discard changes.
    box.setEscapeButton(cancel);
    // Unlike the other boxes this one blocks, because the caller needs the answer before it can go
    // on.
    box.exec();
    if (box.clickedButton() == review) return controller->closeAllDocumentsForQuitting();
    if (box.clickedButton() != discard) return false;
  }
  for (const auto& document : documents) document->close();
  return true;
}

void LWTavrenUpdateManager::installPrepared() {
  // The move empties downloader_, so a second call returns at the next line, and the quit handler
  // finds no ready update left to mark.
  std::shared_ptr<LWUpdateDownloader> downloader = std::move(downloader_);
  if (!downloader) return;
  const Launcher launch = launcher_ ? launcher_ : Launcher(&LWTavrenUpdateManager::launchUpdater);
  // If the start fails, neither the deletion marks nor the first-launch flag have been written,
  // and the application keeps running.
  if (!launch(downloader->updaterApplicationPath(), downloader->pathOfNewTavrenApplication(), installFolder())) {
    removeInBackground(downloader);
    showDownloadFailed(pf::localizedString("the updater could not be started"));
    return;
  }
  // The updater still needs these files, so they are only marked; the next launch deletes them.
  // Marks and flag are written after the updater has started and before quitting, ready for that
  // launch to read.
  downloader->markPathsForDelete();
  pf::UserDefaults::standardUserDefaults()->setBool(true, pf::String(kFirstLaunchAfterUpdateKey));
  QApplication::closeAllWindows();
  QApplication::quit();
}

// True means that the updater process was started, not that the installation succeeded.
bool LWTavrenUpdateManager::launchUpdater(const std::string& updater, const std::string& newVersion,
                                          const std::string& installFolder) {
  // An argument vector, never a shell: the updater waits for this process to end, puts the new version in the
  // install folder's place and starts it.
  const std::string pid = std::to_string(::getpid());
  // The updater's own path comes first by convention, then the new version, the install folder and
  // this process's id in decimal; the null pointer ends the list. The casts only satisfy the
  // parameter type, and the strings outlive the call.
  std::vector<char*> arguments = {const_cast<char*>(updater.c_str()), const_cast<char*>(newVersion.c_str()),
                                  const_cast<char*>(installFolder.c_str()), const_cast<char*>(pid.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns 0 on success and an error number otherwise. The child inherits this
  // process's environment and is not waited for.
  return ::posix_spawn(&child, updater.c_str(), nullptr, nullptr, arguments.data(), environ) == 0;
}

#pragma once
// Software update, in the form that checks and announces: Help › Check for Updates… looks for the update
// description off the main thread and tells the person what it found (a newer version with its release notes, none,
// or that the check failed). Every five minutes it also looks by itself when the person's rule says a check is due
// (never, daily, weekly or monthly since the last check that obtained a description); such a check tells the person
// only of a newer version. The descriptions are sought in order: the one for this basic version
// ("update_for_version_1.0.0.xml"), then "latest_update.xml", in the folder of the update server (an HTTPS address;
// the user default "LWTavrenUpdateBaseURL" may name another). A source that cannot be reached, answers other than
// 200, or sends no complete description is passed over.
//
// A packaged install stops there: the announcement points to the system's package manager. A self-managed install
// (the program's folder lies in an install folder the person owns and may write, holding the marker file
// "tavren-self-managed") offers Install Update: the downloader (LWUpdateDownloader.h) fetches, verifies and
// unpacks the new version off the main thread behind its progress panel; only once that succeeded are the open
// documents closed (their unsaved changes asked about), and then the updater it brought is started with the new
// version's folder, the install folder and this process's id, and the application quits. The next launch removes
// what the update left in the temporary folder.

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/update/LWTavrenUpdateInfo.h"
#include "app/update/LWUpdateDownloader.h"
#include "app/update/LWUpdateFetcher.h"
#include "app/update/LWUpdateWorker.h"
#include "platform/foundation/Values.h"

class LWTavrenUpdateManager final : public QObject {
 public:
  enum class Outcome { update, upToDate, failed };
  struct Result {
    Outcome outcome = Outcome::failed;
    pf::Ref<LWTavrenUpdateInfo> info;  // the description found (with update)
  };

  LWTavrenUpdateManager();
  // A download under way stops (its thread removes what it fetched), and the update's thread is joined.
  ~LWTavrenUpdateManager() override;
  static LWTavrenUpdateManager* sharedManager();

  static constexpr const char* kBaseAddressKey = "LWTavrenUpdateBaseURL";
  // The automatic check rule: 0 never, 1 every day, 2 every week (the default), 3 every month.
  static constexpr const char* kCheckRuleKey = "LWCheckForUpdatesFrequencyKey";
  // The date of the last check that obtained a description (a sequential archive of a date).
  static constexpr const char* kLastCheckDateKey = "LWLastCheckForUpdatesDateKey";
  static constexpr int kTickSeconds = 300;
  // Set just before the application quits to install an update; read and cleared at the next start.
  static constexpr const char* kFirstLaunchAfterUpdateKey = "LWFirstLaunchAfterAutoupdateKey";
  static constexpr const char* kSelfManagedMarker = "tavren-self-managed";

  // Removes what an earlier update left in the temporary folder, comes to the front after an update, and starts
  // the timer whose ticks look whether an automatic check is due (the first tick five minutes on).
  void applicationDidFinishLaunching();
  bool firstLaunchAfterUpdate() const { return firstLaunchAfterUpdate_; }
  int automaticCheckForUpdatesRule() const;
  void setAutomaticCheckForUpdatesRule(int rule);
  // The stored date; when none is stored, 1 January 1970 is stored and answered, so the first due tick checks.
  pf::Ref<pf::Date> lastUpdateCheckDate() const;
  void setLastUpdateCheckDate(const pf::Date& date);
  // Whether at least one whole day, week or month (by the rule) of the Gregorian calendar lies between the dates.
  static bool isCheckDue(int rule, const pf::Date& last, const pf::Date& now);
  // The timer's action: an automatic check when the rule says one is due and no announcement is showing.
  void checkIfWeNeedToCheckForUpdates();
  // The update server's folder: the user default when it is an HTTPS address, else the built-in one.
  static std::string baseAddress();
  // The description addresses in the order they are tried.
  static std::vector<std::string> descriptionAddresses(const std::string& base);
  // The search itself (blocking; off the main thread): the first complete description, or null.
  static pf::Ref<LWTavrenUpdateInfo> latestUpdate(const std::string& base, const LWFetchOptions& options);

  // Starts a check off the main thread unless one runs; done (or, without it, the announcement) is called on the
  // main thread with the result. A check that obtains a description makes now the last check date.
  void checkForUpdates(bool manual = true, std::function<void(const Result&)> done = nullptr);
  bool isChecking() const { return checking_; }
  // The options of the fetches (tests name their own certificate authority).
  void setFetchOptions(LWFetchOptions options) { options_ = std::move(options); }
  void setBaseAddress(std::string base) { base_ = std::move(base); }
  // The announcement last shown (null once closed).
  QMessageBox* announcement() const { return announcement_.data(); }

  // The install folder of a self-managed install (empty for a packaged one): the folder above the program's,
  // holding the marker file, owned by this user and writable.
  static std::string selfManagedInstallFolder(const std::string& programFolder);
  // This program's install folder (tests name one).
  std::string installFolder() const;
  void setInstallFolder(std::string folder) { installFolder_ = std::move(folder), installFolderSet_ = true; }
  // The downloader's options (tests name their certificate authority, key and temporary folder).
  void setDownloaderOptions(LWUpdateDownloader::Options options) { downloaderOptions_ = std::move(options); }

  // The person accepted the update: it is downloaded and prepared behind the progress panel, then the documents
  // are closed and the updater started. Nothing happens while an installation runs or without an install folder.
  void downloadUpdate(pf::Ref<LWTavrenUpdateInfo> info);
  bool isInstalling() const { return downloader_ != nullptr; }
  // The progress panel of the installation under way, and the alert it ended with (null once closed).
  QDialog* downloadPanel() const;
  QMessageBox* installAlert() const { return installAlert_.data(); }
  // Starts the updater and quits; the default spawns the program. Tests record the call instead.
  using Launcher = std::function<bool(const std::string& updater, const std::string& newVersion,
                                      const std::string& installFolder)>;
  void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
  static bool launchUpdater(const std::string& updater, const std::string& newVersion, const std::string& installFolder);

 private:
  void announce(const Result& result, bool manual);
  void downloadFinished(bool ready);
  // Asks about unsaved changes and closes every document; false when the person kept one open.
  bool closeDocumentsForUpdate();
  void installPrepared();
  // The prepared version given up: its folder is removed on the update's thread.
  void removeInBackground(std::shared_ptr<LWUpdateDownloader> downloader);
  QMessageBox* showInstallAlert(QMessageBox::Icon icon, const QString& title, const QString& text);
  void showDownloadFailed(const pf::String& why);

  bool checking_ = false;
  // Set when the application quits, so a check under way ends at once and the thread pool's wait is short.
  std::shared_ptr<std::atomic<bool>> quitting_ = std::make_shared<std::atomic<bool>>(false);
  LWFetchOptions options_;
  std::string base_;
  QPointer<QMessageBox> announcement_;
  QTimer timer_;
  bool firstLaunchAfterUpdate_ = false;
  std::string installFolder_;
  bool installFolderSet_ = false;
  LWUpdateDownloader::Options downloaderOptions_;
  std::shared_ptr<LWUpdateDownloader> downloader_;
  std::unique_ptr<QDialog> panel_;
  QPointer<QMessageBox> installAlert_;
  Launcher launcher_;
  // Declared last, so it is joined first when the manager goes.
  LWUpdateWorker worker_;
};

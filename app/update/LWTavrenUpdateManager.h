#pragma once
// Software update, in the form that checks and announces: Help › Check for Updates… looks for the update
// description off the main thread and tells the person what it found (a newer version with its release notes, none,
// or that the check failed). Every five minutes it also looks by itself when the person's rule says a check is due
// (never, daily, weekly or monthly since the last check that obtained a description); such a check tells the person
// only of a newer version. The descriptions are sought in order: the one for this basic version
// ("update_for_version_1.0.0.xml"), then "latest_update.xml", in the folder of the update server (an HTTPS address;
// the user default "LWTavrenUpdateBaseURL" may name another). A source that cannot be reached, answers other than
// 200, or sends no complete description is passed over. Nothing is downloaded or run: installing a new version is
// left to the system's package manager.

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
#include "app/update/LWUpdateFetcher.h"
#include "platform/foundation/Values.h"

class LWTavrenUpdateManager final : public QObject {
 public:
  enum class Outcome { update, upToDate, failed };
  struct Result {
    Outcome outcome = Outcome::failed;
    pf::Ref<LWTavrenUpdateInfo> info;  // the description found (with update)
  };

  LWTavrenUpdateManager();
  static LWTavrenUpdateManager* sharedManager();

  static constexpr const char* kBaseAddressKey = "LWTavrenUpdateBaseURL";
  // The automatic check rule: 0 never, 1 every day, 2 every week (the default), 3 every month.
  static constexpr const char* kCheckRuleKey = "LWCheckForUpdatesFrequencyKey";
  // The date of the last check that obtained a description (a sequential archive of a date).
  static constexpr const char* kLastCheckDateKey = "LWLastCheckForUpdatesDateKey";
  static constexpr int kTickSeconds = 300;

  // Starts the timer whose ticks look whether an automatic check is due (the first tick five minutes on).
  void applicationDidFinishLaunching();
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

 private:
  void announce(const Result& result, bool manual);

  bool checking_ = false;
  // Set when the application quits, so a check under way ends at once and the thread pool's wait is short.
  std::shared_ptr<std::atomic<bool>> quitting_ = std::make_shared<std::atomic<bool>>(false);
  LWFetchOptions options_;
  std::string base_;
  QPointer<QMessageBox> announcement_;
  QTimer timer_;
};

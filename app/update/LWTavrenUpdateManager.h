#pragma once
// Software update, in the form that checks and announces: Help › Check for Updates… looks for the update
// description off the main thread and tells the person what it found (a newer version with its release notes, none,
// or that the check failed). The descriptions are sought in order: the one for this basic version
// ("update_for_version_1.0.0.xml"), then "latest_update.xml", in the folder of the update server (an HTTPS address;
// the user default "LWTavrenUpdateBaseURL" may name another). A source that cannot be reached, answers other than
// 200, or sends no complete description is passed over. Nothing is downloaded or run: installing a new version is
// left to the system's package manager.

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "app/update/LWTavrenUpdateInfo.h"
#include "app/update/LWUpdateFetcher.h"

class QMessageBox;

class LWTavrenUpdateManager final : public QObject {
 public:
  enum class Outcome { update, upToDate, failed };
  struct Result {
    Outcome outcome = Outcome::failed;
    pf::Ref<LWTavrenUpdateInfo> info;  // the description found (with update)
  };

  static LWTavrenUpdateManager* sharedManager();

  static constexpr const char* kBaseAddressKey = "LWTavrenUpdateBaseURL";
  // The update server's folder: the user default when it is an HTTPS address, else the built-in one.
  static std::string baseAddress();
  // The description addresses in the order they are tried.
  static std::vector<std::string> descriptionAddresses(const std::string& base);
  // The search itself (blocking; off the main thread): the first complete description, or null.
  static pf::Ref<LWTavrenUpdateInfo> latestUpdate(const std::string& base, const LWFetchOptions& options);

  // Starts a check off the main thread unless one runs; done (or, without it, the announcement) is called on the
  // main thread with the result.
  void checkForUpdates(std::function<void(const Result&)> done = nullptr);
  bool isChecking() const { return checking_; }
  // The options of the fetches (tests name their own certificate authority).
  void setFetchOptions(LWFetchOptions options) { options_ = std::move(options); }
  void setBaseAddress(std::string base) { base_ = std::move(base); }
  // The announcement last shown (null once closed).
  QMessageBox* announcement() const { return announcement_.data(); }

 private:
  void announce(const Result& result);

  bool checking_ = false;
  LWFetchOptions options_;
  std::string base_;
  QPointer<QMessageBox> announcement_;
};

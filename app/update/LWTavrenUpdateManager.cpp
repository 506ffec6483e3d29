#include "app/update/LWTavrenUpdateManager.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QMetaObject>
#include <QThreadPool>

#include <cmath>
#include <exception>

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

namespace {

constexpr const char* kBuiltInBaseAddress = "https://updates.tavren.invalid/";

std::string withSlash(std::string base) {
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

}  // namespace

LWTavrenUpdateManager::LWTavrenUpdateManager() {
  pf::UserDefaults::standardUserDefaults()->registerDefaults(
      pf::Dictionary{{pf::String(kCheckRuleKey), pf::Number::withInt(2)}});
  timer_.setInterval(kTickSeconds * 1000);
  connect(&timer_, &QTimer::timeout, this, [this] { checkIfWeNeedToCheckForUpdates(); });
  if (qApp) {
    connect(qApp, &QCoreApplication::aboutToQuit, this, [quitting = quitting_] { quitting->store(true); });
  }
}

LWTavrenUpdateManager* LWTavrenUpdateManager::sharedManager() {
  static QPointer<LWTavrenUpdateManager> shared;
  if (!shared) shared = new LWTavrenUpdateManager;  // lives until the program ends
  return shared.data();
}

std::string LWTavrenUpdateManager::baseAddress() {
  const pf::String stored = pf::UserDefaults::standardUserDefaults()->stringForKey(pf::String(kBaseAddressKey));
  const std::string base = stored.isNull() ? std::string() : stored.utf8();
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
  fetch.maximumBytes = std::min(fetch.maximumBytes, LWTavrenUpdateInfo::kMaximumDescriptionBytes);
  auto info = pf::make<LWTavrenUpdateInfo>();
  for (const std::string& address : descriptionAddresses(base)) {
    const LWFetchResult answer = LWFetchOverHTTPS(address, fetch);
    if (answer.ok && info->loadFromData(answer.body)) return info;
  }
  return nullptr;
}

void LWTavrenUpdateManager::applicationDidFinishLaunching() { timer_.start(); }

int LWTavrenUpdateManager::automaticCheckForUpdatesRule() const {
  return int(pf::UserDefaults::standardUserDefaults()->integerForKey(pf::String(kCheckRuleKey)));
}

void LWTavrenUpdateManager::setAutomaticCheckForUpdatesRule(int rule) {
  pf::UserDefaults::standardUserDefaults()->setInteger(rule, pf::String(kCheckRuleKey));
}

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

void LWTavrenUpdateManager::setLastUpdateCheckDate(const pf::Date& date) {
  if (pf::Ref<pf::Data> archive = pf::SequentialArchiver::archivedDataWithRootObject(&date))
    pf::UserDefaults::standardUserDefaults()->setObject(archive, pf::String(kLastCheckDateKey));
}

bool LWTavrenUpdateManager::isCheckDue(int rule, const pf::Date& last, const pf::Date& now) {
  if (rule < 1 || rule > 3) return false;
  // A stored date that is no moment, or one after now (a clock set back, a settings file edited), is no check.
  const double t = last.timeIntervalSince1970();
  if (!std::isfinite(t) || t > now.timeIntervalSince1970()) return true;
  const QDateTime from = QDateTime::fromMSecsSinceEpoch(qint64(last.timeIntervalSince1970() * 1000.0));
  const QDateTime to = QDateTime::fromMSecsSinceEpoch(qint64(now.timeIntervalSince1970() * 1000.0));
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
  if (announcement_ && announcement_->isVisible()) return;
  if (isCheckDue(rule, *lastUpdateCheckDate(), *pf::Date::now())) checkForUpdates(false);
}

void LWTavrenUpdateManager::checkForUpdates(bool manual, std::function<void(const Result&)> done) {
  if (checking_) return;
  checking_ = true;
  pf::log("Checking for updates, Manual: %@", pf::String(manual ? "YES" : "NO"));
  const std::string base = base_.empty() ? baseAddress() : base_;
  LWFetchOptions options = options_;
  QPointer<LWTavrenUpdateManager> self(this);
  // The global pool is waited for when the application ends; the quit flag cuts a transfer short so that wait is
  // brief, and a check that fails in any way reports a failure rather than ending the program.
  QThreadPool::globalInstance()->start([self, base, options, manual, quitting = quitting_, done = std::move(done)]() mutable {
    Result result;
    try {
      options.cancelled = quitting.get();
      result.info = latestUpdate(base, options);
    } catch (const std::exception&) {
      result.info = nullptr;
    }
    result.outcome = !result.info ? Outcome::failed
                     : result.info->isActuallyAnUpdate() ? Outcome::update
                                                         : Outcome::upToDate;
    if (quitting->load() || !qApp) return;
    QMetaObject::invokeMethod(qApp, [self, result, manual, done] {
      if (!self) return;
      self->checking_ = false;
      if (result.info) self->setLastUpdateCheckDate(*pf::Date::now());
      if (done) done(result);
      else self->announce(result, manual);
    });
  });
}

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
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(localized("Software Update"));
    box->setText(toQString(pf::String::format(pf::localizedString("Tavren %@ is available!"), shown(offered))));
    box->setInformativeText(
        toQString(pf::String::format(pf::localizedString("You're currently using Tavren %@."), shown(own))) + "\n" +
        localized("Install it with your system's software manager.") + "\n" +
        QString::fromStdString(result.info->infoURL()));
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
    if (rule >= 0 && rule <= 3) box->setInformativeText(localized(ruleMessages[rule]));
  } else {
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(localized("Check for Updates failed"));
    box->setText(localized("Check for Updates failed"));
    box->setInformativeText(localized(
        "Check for updates failed because a server connection couldn't be established. Please try again later."));
  }
  box->setStandardButtons(QMessageBox::Ok);
  box->setAccessibleName(box->windowTitle());
  announcement_ = box;
  box->open();
}

#include "app/update/LWTavrenUpdateManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

#include <thread>

#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

namespace {

constexpr const char* kBuiltInBaseAddress = "https://updates.tavren.invalid/";

std::string withSlash(std::string base) {
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

}  // namespace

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

void LWTavrenUpdateManager::checkForUpdates(std::function<void(const Result&)> done) {
  if (checking_) return;
  checking_ = true;
  const std::string base = base_.empty() ? baseAddress() : base_;
  const LWFetchOptions options = options_;
  QPointer<LWTavrenUpdateManager> self(this);
  std::thread([self, base, options, done = std::move(done)] {
    Result result;
    result.info = latestUpdate(base, options);
    result.outcome = !result.info ? Outcome::failed
                     : result.info->isActuallyAnUpdate() ? Outcome::update
                                                         : Outcome::upToDate;
    QMetaObject::invokeMethod(qApp, [self, result, done] {
      if (!self) return;
      self->checking_ = false;
      if (done) done(result);
      else self->announce(result);
    });
  }).detach();
}

void LWTavrenUpdateManager::announce(const Result& result) {
  if (announcement_) announcement_->close();
  auto* box = new QMessageBox(QApplication::activeWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(localized("Software Update"));
  if (result.outcome == Outcome::update) {
    box->setIcon(QMessageBox::Information);
    box->setText(toQString(pf::String::format(
        pf::localizedString("A new version of Tavren is available: %@ (you have %@)."),
        LWTavrenUpdateInfo::localizedFullVersionString(result.info->fullVersion()),
        LWTavrenUpdateInfo::localizedFullVersionString(LWTavrenUpdateInfo::applicationFullVersion()))));
    box->setInformativeText(
        localized("Install it with your system's software manager.") + "\n" +
        QString::fromStdString(result.info->infoURL()));
    box->setTextFormat(Qt::PlainText);
  } else if (result.outcome == Outcome::upToDate) {
    box->setIcon(QMessageBox::Information);
    box->setText(localized("Tavren is up to date."));
  } else {
    box->setIcon(QMessageBox::Warning);
    box->setText(localized("The update information could not be loaded."));
    box->setInformativeText(localized("Check your network connection and try again later."));
  }
  box->setStandardButtons(QMessageBox::Ok);
  box->setAccessibleName(box->windowTitle());
  announcement_ = box;
  box->open();
}

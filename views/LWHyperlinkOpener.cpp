/*
 * Checks an address or a file path, turns it into an encoded URL and hands it to xdg-open, either
 * through the installed opener or, when that is empty, as a detached process.
 */
#include "views/LWHyperlinkOpener.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

LWHyperlinkOpener& installedOpener() {
  static LWHyperlinkOpener opener;
  return opener;
}

}  // namespace

void LWSetHyperlinkOpener(LWHyperlinkOpener opener) { installedOpener() = std::move(opener); }

// StrictMode rejects malformed input instead of repairing it. A mail address sits in the URL's
// path, so mailto needs a path, while http and https need a host.
bool LWHyperlinkAddressIsOpenable(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == "mailto") return !url.path().isEmpty();
  return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool LWOpenHyperlinkAddress(const QString& address) {
  if (!LWHyperlinkAddressIsOpenable(address)) return false;
  // The encoded form: no space or control character reaches the opener, and it never starts with "-".
  const QString encoded = QString::fromLatin1(QUrl(address.trimmed(), QUrl::StrictMode).toEncoded());
  const QStringList arguments{encoded};
  if (const LWHyperlinkOpener& opener = installedOpener()) return opener("xdg-open", arguments);
  return QProcess::startDetached("xdg-open", arguments);
}

bool LWOpenShippedFile(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile()) return false;
  // A relative path is made absolute first, because a file URL has no working directory to resolve
  // it against.
  const QStringList arguments{QString::fromLatin1(QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded())};
  if (const LWHyperlinkOpener& opener = installedOpener()) return opener("xdg-open", arguments);
  return QProcess::startDetached("xdg-open", arguments);
}

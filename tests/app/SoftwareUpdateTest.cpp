// Software update, checking and announcing: the version order (field by field as numbers), the update description
// (complete or not, HTTPS addresses only, other elements ignored), and the search against an HTTPS server on
// 127.0.0.1 with a certificate the test makes: a 404 passes the source over to "latest_update.xml", a server the
// system does not trust and a plain-HTTP address are refused, and Help > Check for Updates… announces the result
// without holding the window up.
//
// Installing, for a self-managed install, against the same server and a key pair the test makes: a mirror that
// answers 404 passes to the next; an archive changed after signing, a manifest of another key, of another version
// or of a downgrade, a zip-slip entry, a link and an absolute path are refused with nothing written outside the
// temporary folder and nothing left in it; Cancel mid-download leaves nothing behind; Install Update in the
// announcement leads through the progress panel to the updater; the next launch deletes only our own folders.
#include <sodium.h>

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "AppTestSupport.h"
#include "app/LWTavrenDocumentController.h"
#include "app/update/LWTavrenUpdateManager.h"
#include "app/update/LWUpdateDownloadPanel.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

const char* kServer = R"(import functools, http.server, ssl, sys, time
root, cert, key = sys.argv[1:4]
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
    # Files whose names hold "slow" trickle out, so a download can be cancelled while it runs.
    def copyfile(self, source, outputfile):
        if "slow" not in self.path:
            return super().copyfile(source, outputfile)
        try:
            while True:
                chunk = source.read(16384)
                if not chunk:
                    return
                outputfile.write(chunk)
                outputfile.flush()
                time.sleep(0.1)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
handler = functools.partial(Handler, directory=root)
httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
httpd.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
httpd.socket = context.wrap_socket(httpd.socket, server_side=True)
print(httpd.server_address[1], flush=True)
httpd.serve_forever()
)";

// Writes an update archive (a gzip-compressed tar) of a kind: "good", "big" (a megabyte that does not compress),
// "noupdater", or one with an entry that reaches out: "slip", "link", "absolute" (the path given).
const char* kArchiver = R"(import io, os, sys, tarfile
out, kind, outside = sys.argv[1:4]
def add(t, name, data=b"x", mode=0o644, kind=tarfile.REGTYPE, link=""):
    info = tarfile.TarInfo(name)
    info.type, info.mode, info.linkname = kind, mode, link
    info.size = len(data) if kind == tarfile.REGTYPE else 0
    t.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)
with tarfile.open(out, "w:gz", format=tarfile.GNU_FORMAT) as t:
    add(t, "tavren_update", mode=0o755, kind=tarfile.DIRTYPE)
    if kind != "noupdater":
        add(t, "tavren_update/TavrenUpdater", b"#!/bin/sh\n", 0o644 if kind == "notrunnable" else 0o755)
    add(t, "tavren_update/Tavren/bin/tavren", os.urandom(1 << 20) if kind == "big" else b"new version", 0o755)
    if kind == "slip":
        add(t, "tavren_update/../../evil", b"evil")
    if kind == "link":
        add(t, "tavren_update/Tavren/escape", kind=tarfile.SYMTYPE, link=outside)
        add(t, "tavren_update/Tavren/escape/evil", b"evil")
    if kind == "absolute":
        add(t, outside + "/evil", b"evil")
)";

std::string description(const char* version, const char* mirror = "https://mirror.example/tavren.tar.gz") {
  return std::string("<?xml version=\"1.0\"?><update-info><full-version>") + version +
         "</full-version><info-url>https://example.org/notes</info-url><download-urls><m><url-name>One</url-name>"
         "<url-data>" + mirror + "</url-data></m></download-urls></update-info>";
}

std::string descriptionWithMirrors(const char* version, const std::vector<std::pair<std::string, std::string>>& mirrors) {
  std::string xml = std::string("<update-info><full-version>") + version +
                    "</full-version><info-url>https://example.org/notes</info-url><download-urls>";
  for (const auto& [name, url] : mirrors)
    xml += "<m><url-name>" + name + "</url-name><url-data>" + url + "</url-data></m>";
  return xml + "</download-urls></update-info>";
}

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string hex(const unsigned char* bytes, size_t count) {
  std::string text(2 * count + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, count);
  text.pop_back();
  return text;
}

struct KeyPair {
  LWUpdatePublicKey publicKey{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
  KeyPair() {
    if (sodium_init() < 0) qFatal("no libsodium");
    crypto_sign_keypair(publicKey.data(), secretKey.data());
  }
  // The manifest of an archive's bytes, for the version.
  std::string manifest(const std::string& version, const std::string& archive, long sizeChange = 0) const {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(archive.data()), archive.size());
    const std::string body = "tavren-update-manifest 1\nversion " + version + "\nsize " +
                             std::to_string(long(archive.size()) + sizeChange) + "\nsha256 " +
                             hex(digest.data(), digest.size()) + "\n";
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                         secretKey.data());
    return body + "signature " + hex(signature.data(), signature.size()) + "\n";
  }
};

// Everything below a folder, relative to it.
QStringList contentsOf(const fs::path& folder) {
  QStringList names;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    names << QString::fromStdString(it->path().lexically_relative(folder).string());
  names.sort();
  return names;
}

// An HTTPS server over a folder, its certificate made for 127.0.0.1.
struct Server {
  QTemporaryDir dir;
  QProcess process;
  int port = 0;
  fs::path root() const { return fs::path(dir.path().toStdString()) / "site"; }
  fs::path certificate() const { return fs::path(dir.path().toStdString()) / "cert.pem"; }
  bool start() {
    fs::create_directories(root());
    const QString folder = dir.path();
    if (QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                      folder + "/key.pem", "-out", folder + "/cert.pem"}) != 0)
      return false;
    std::ofstream(folder.toStdString() + "/server.py") << kServer;
    process.start("python3", {folder + "/server.py", QString::fromStdString(root().string()), folder + "/cert.pem",
                              folder + "/key.pem"});
    if (!process.waitForStarted(10000)) return false;
    while (!process.canReadLine())
      if (!process.waitForReadyRead(10000)) return false;
    port = process.readLine().trimmed().toInt();
    return port > 0;
  }
  ~Server() {
    process.kill();
    process.waitForFinished(5000);
  }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port) + "/updates/"; }
  void put(const std::string& name, const std::string& text) const {
    fs::create_directories(root() / "updates");
    std::ofstream(root() / "updates" / name, std::ios::binary) << text;
  }
  std::string address(const std::string& name) const { return base() + name; }
  // An update archive of the kind (kArchiver), its bytes.
  std::string archive(const std::string& kind, const fs::path& outside = "/nowhere") const {
    const QString folder = dir.path();
    std::ofstream(folder.toStdString() + "/archiver.py") << kArchiver;
    const QString out = folder + "/archive-" + QString::fromStdString(kind) + ".tar.gz";
    if (QProcess::execute("python3", {folder + "/archiver.py", out, QString::fromStdString(kind),
                                      QString::fromStdString(outside.string())}) != 0)
      return std::string();
    return readBytes(out.toStdString());
  }
};

}  // namespace

class SoftwareUpdateTest : public QObject {
  Q_OBJECT

 private slots:
  void versionsCompareFieldByField() {
    struct Case {
      const char* own;
      const char* offered;
      bool update;
    } cases[] = {
        {"3.2.1.1", "3.2.1.2", true},    {"3.2.1.1", "3.3.0.0", true},   {"3.2.1.1", "3.2.1.1", false},
        {"3.2.1.1", "3.2.0.9", false},   {"3.2.1.1", "3.2.2", false},    {"3.2.1.150", "3.2.2.0", true},
        {"3.2.100.0", "3.3.0.0", true},  {"3.3.0.0", "3.2.100.0", false}, {"3.2.1.1", "3.2.1.x", false},
        {"3.2.1.1", "3.2.1.-2", false},  {"3.2.1.1", "", false},         {"3.2.1.1", "10.0.0.0", true},
    };
    for (const Case& c : cases) {
      LWTavrenUpdateInfo info;
      info.loadFromData(description(c.offered));
      QVERIFY2(info.isActuallyAnUpdate(c.own) == c.update, c.offered);
    }
    QCOMPARE(LWTavrenUpdateInfo::localizedFullVersionString("3.2.1.7"), pf::String("3.2.1 (Build 7)"));
    QCOMPARE(LWTavrenUpdateInfo::localizedBasicVersionString("3.2.0.7"), pf::String("3.2"));
    QCOMPARE(LWTavrenUpdateInfo::localizedBasicVersionString("3.0.0.5"), pf::String("3"));
    QCOMPARE(LWTavrenUpdateInfo::localizedBasicVersionString("0.0.0.5"), pf::String(""));
    QCOMPARE(LWTavrenUpdateInfo::localizedFullVersionString("3.2"), pf::String("?"));
  }

  void theDescriptionIsCompleteOnlyWithHTTPSAddresses() {
    struct Case {
      const char* what;
      std::string xml;
      bool complete;
    } cases[] = {
        {"complete", description("1.0.1.0"), true},
        {"plain-HTTP mirror", description("1.0.1.0", "http://mirror.example/t.tar.gz"), false},
        {"file mirror", description("1.0.1.0", "file:///etc/passwd"), false},
        {"no release notes", "<update-info><full-version>1.0.1.0</full-version><download-urls><m><url-name>A"
                             "</url-name><url-data>https://a.example/t</url-data></m></download-urls></update-info>",
         false},
        {"mirror without a name", "<update-info><full-version>1.0.1.0</full-version><info-url>https://e.org/"
                                  "</info-url><download-urls><m><url-data>https://a.example/t</url-data></m>"
                                  "</download-urls></update-info>",
         false},
        {"other elements and attributes", "<update-info x=\"1\"><junk>a</junk><full-version a=\"b\">1.0.1.0"
                                          "</full-version><info-url>https://e.org/</info-url><download-urls><m>"
                                          "<url-name>A</url-name><url-data>https://a.example/t</url-data></m>"
                                          "</download-urls></update-info>",
         true},
        {"CDATA version", "<update-info><full-version><![CDATA[1.0.1.0]]></full-version><info-url>https://e.org/"
                          "</info-url><download-urls><m><url-name>A</url-name><url-data>https://a.example/t"
                          "</url-data></m></download-urls></update-info>",
         false},
        {"another root", "<update>" + description("1.0.1.0") + "</update>", false},
        {"not XML", "<update-info><full-version>", false},
    };
    for (const Case& c : cases) {
      LWTavrenUpdateInfo info;
      QVERIFY2(info.loadFromData(c.xml) == c.complete, c.what);
    }
    LWTavrenUpdateInfo info;
    QVERIFY(info.loadFromData(description("1.0.1.0")));
    QCOMPARE(info.downloadURLs().size(), size_t(1));
    QCOMPARE(info.downloadURLs()[0].urlName, pf::String("One"));
    QVERIFY(info.updateCompatibleWithSystem(0));
  }

  void anAutomaticCheckIsDueAfterAWholeUnitOfTheRule() {
    constexpr double day = 86400;
    const double jan31 = 1548892800;  // 31 January 2019, 00:00 UTC: a month on is 28 days later, or 31 in spring
    struct Row {
      int rule;
      double after;
      bool due;
    } rows[] = {{0, 400 * day, false}, {1, day - 1, false}, {1, day + 3600, true}, {2, 6 * day, false},
                {2, 7 * day + 3600, true}, {3, 27 * day, false}, {3, 32 * day, true}, {4, 400 * day, false}};
    for (const Row& row : rows) {
      const auto last = pf::Date::withTimeIntervalSince1970(jan31);
      const auto now = pf::Date::withTimeIntervalSince1970(jan31 + row.after);
      QVERIFY2(LWTavrenUpdateManager::isCheckDue(row.rule, *last, *now) == row.due,
               qPrintable(QString("rule %1 after %2 s").arg(row.rule).arg(row.after)));
    }
    // A stored date far in the past (a settings file edited) is due for every rule that checks.
    for (double past : {-1e300, -1e18})
      for (int rule : {1, 2, 3})
        QVERIFY2(LWTavrenUpdateManager::isCheckDue(rule, *pf::Date::withTimeIntervalSince1970(past), *pf::Date::now()),
                 qPrintable(QString("rule %1, last check %2").arg(rule).arg(past)));
    // The rule defaults to weekly; a stored date reads back.
    apptest::FreshAccount account;
    LWTavrenUpdateManager manager;
    QCOMPARE(manager.automaticCheckForUpdatesRule(), 2);
    manager.setLastUpdateCheckDate(*pf::Date::withTimeIntervalSince1970(jan31));
    QCOMPARE(manager.lastUpdateCheckDate()->timeIntervalSince1970(), jan31);
  }

  void theSearchOverHTTPS() {
    apptest::FreshAccount account;
    Server server;
    // The server is the test's oracle: without it the test fails (scripts/debian-packages.txt lists openssl).
    QVERIFY2(server.start(), "no openssl or python3 to serve HTTPS");
    LWFetchOptions trusted;
    trusted.certificateAuthorities = server.certificate().string();
    trusted.timeoutSeconds = 10;
    // The versioned description is missing (404): the latest one answers.
    server.put("latest_update.xml", description("9.0.0.0"));
    pf::Ref<LWTavrenUpdateInfo> found = LWTavrenUpdateManager::latestUpdate(server.base(), trusted);
    QVERIFY(found);
    QCOMPARE(found->fullVersion(), pf::String("9.0.0.0"));
    // A versioned description that is incomplete passes over to the latest one as well; a complete one wins.
    const std::string versioned =
        "update_for_version_" + LWTavrenUpdateInfo::applicationBasicVersion().utf8() + ".xml";
    server.put(versioned, "<update-info><full-version>8.0.0.0</full-version></update-info>");
    QCOMPARE(LWTavrenUpdateManager::latestUpdate(server.base(), trusted)->fullVersion(), pf::String("9.0.0.0"));
    server.put(versioned, description("8.0.0.0"));
    QCOMPARE(LWTavrenUpdateManager::latestUpdate(server.base(), trusted)->fullVersion(), pf::String("8.0.0.0"));
    // The server's certificate is not one the system trusts; a plain-HTTP address is never tried.
    QVERIFY(!LWTavrenUpdateManager::latestUpdate(server.base(), LWFetchOptions{}));
    const std::string plain = "http://127.0.0.1:" + std::to_string(server.port) + "/updates/";
    QVERIFY(!LWTavrenUpdateManager::latestUpdate(plain, trusted));
    QVERIFY(!LWFetchOverHTTPS(plain + "latest_update.xml", trusted).ok);
    // An answer over the cap is refused.
    LWFetchOptions small = trusted;
    small.maximumBytes = 16;
    QVERIFY(!LWFetchOverHTTPS(server.base() + "latest_update.xml", small).ok);
    // Quitting cuts a fetch short.
    const std::atomic<bool> quitting{true};
    LWFetchOptions cut = trusted;
    cut.cancelled = &quitting;
    const LWFetchResult stopped = LWFetchOverHTTPS(server.base() + "latest_update.xml", cut);
    QVERIFY(!stopped.ok);
    QCOMPARE(stopped.error, std::string("cancelled"));

    // The check runs off the main thread: the event loop turns while it looks, and the announcement names the
    // offered version.
    LWTavrenUpdateManager manager;
    manager.setFetchOptions(trusted);
    manager.setBaseAddress(server.base());
    QCOMPARE(manager.lastUpdateCheckDate()->timeIntervalSince1970(), 0.0);  // never checked
    manager.checkForUpdates();
    QVERIFY(manager.isChecking());
    QTRY_VERIFY_WITH_TIMEOUT(manager.announcement(), 20000);
    QCOMPARE(manager.announcement()->text(), QString("Tavren 8 is available!"));
    manager.announcement()->close();
    // A description was obtained: the last check is now, so no automatic check is due today.
    QVERIFY(pf::Date::currentTimeInterval() - manager.lastUpdateCheckDate()->timeIntervalSinceReferenceDate() < 60);
    QVERIFY(!LWTavrenUpdateManager::isCheckDue(1, *manager.lastUpdateCheckDate(), *pf::Date::now()));
    // Up to date: the manual check says so with the person's rule.
    server.put(versioned, description("0.0.1.0"));
    manager.setAutomaticCheckForUpdatesRule(3);
    manager.checkForUpdates();
    QTRY_VERIFY_WITH_TIMEOUT(manager.announcement() && manager.announcement()->isVisible(), 20000);
    QCOMPARE(manager.announcement()->text(), QString("Your version of Tavren is up to date"));
    QVERIFY(manager.announcement()->informativeText().startsWith("Tavren will check for updates once a month."));
    manager.announcement()->close();
    // Offline (nothing listens): the check fails and says so.
    manager.setBaseAddress("https://127.0.0.1:1/");
    LWTavrenUpdateManager::Result result;
    bool done = false;
    manager.checkForUpdates(true, [&](const LWTavrenUpdateManager::Result& r) { result = r, done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QVERIFY(result.outcome == LWTavrenUpdateManager::Outcome::failed);
  }

  void theDownloaderVerifiesBeforeUnpacking() {
    apptest::FreshAccount account;
    Server server;
    QVERIFY2(server.start(), "no openssl or python3 to serve HTTPS");
    QTemporaryDir scratch;
    const fs::path temporary = fs::path(scratch.path().toStdString()) / "tmp";
    fs::create_directories(temporary);
    const KeyPair keys, other;
    LWUpdateDownloader::Options options;
    options.fetch.certificateAuthorities = server.certificate().string();
    options.fetch.timeoutSeconds = 10;
    options.publicKey = keys.publicKey;
    options.ownVersion = "1.0.0.0";
    options.temporaryFolder = temporary.string() + "/";  // written with a separator, still our folder
    options.randomOrder = false;

    // The first mirror answers 404: the next one is tried, and its archive is verified and unpacked.
    const std::string good = server.archive("good");
    QVERIFY(!good.empty());
    server.put("good.tar.gz", good);
    server.put("good.tar.gz.manifest", keys.manifest("1.0.1.0", good));
    LWTavrenUpdateInfo info;
    QVERIFY(info.loadFromData(descriptionWithMirrors(
        "1.0.1.0", {{"Gone", server.address("missing.tar.gz")}, {"Good", server.address("good.tar.gz")}})));
    {
      LWUpdateDownloader downloader(options);
      QVERIFY2(downloader.downloadUpdateWithInfo(info), downloader.lastError().c_str());
      QVERIFY(downloader.status() == LWUpdateDownloader::Status::ready);
      // The first mirror's 404 is no error of the download that succeeded.
      QVERIFY2(downloader.lastError().empty(), downloader.lastError().c_str());
      QCOMPARE(fs::path(downloader.workFolder()).parent_path(), temporary);
      QVERIFY(fs::is_regular_file(downloader.updaterApplicationPath()));
      QCOMPARE(readBytes(downloader.pathOfNewTavrenApplication() + "/bin/tavren"), std::string("new version"));
      downloader.removeWorkFolder();
      QVERIFY(contentsOf(temporary).isEmpty());
    }

    // Each refusal names its reason and leaves nothing, in the temporary folder or beside it.
    std::string changed = good;
    changed[changed.size() / 2] ^= 1;
    struct Case {
      const char* what;
      std::string archive;
      std::string manifest;
      const char* offered;
      const char* reason;
    } cases[] = {
        {"archive changed after signing", changed, keys.manifest("1.0.1.0", good), "1.0.1.0", "digest"},
        {"manifest of another key", good, other.manifest("1.0.1.0", good), "1.0.1.0", "signature"},
        {"manifest signed for another size", good, keys.manifest("1.0.1.0", good, 1), "1.0.1.0", "size"},
        {"manifest of another version", good, keys.manifest("1.0.2.0", good), "1.0.1.0", "another version"},
        {"a downgrade", good, keys.manifest("0.9.9.9", good), "0.9.9.9", "not newer"},
        {"the running version", good, keys.manifest("1.0.0.0", good), "1.0.0.0", "not newer"},
        {"a zip-slip entry", server.archive("slip"), "", "1.0.1.0", "unsafe path"},
        {"a link", server.archive("link", scratch.path().toStdString()), "", "1.0.1.0", "link"},
        {"an absolute path", server.archive("absolute", scratch.path().toStdString()), "", "1.0.1.0",
         "unsafe path"},
        {"no updater", server.archive("noupdater"), "", "1.0.1.0", "no updater"},
        {"an updater this process may not run", server.archive("notrunnable"), "", "1.0.1.0", "cannot be run"},
    };
    for (Case& c : cases) {
      QVERIFY2(!c.archive.empty(), c.what);
      if (c.manifest.empty()) c.manifest = keys.manifest("1.0.1.0", c.archive);
      server.put("case.tar.gz", c.archive);
      server.put("case.tar.gz.manifest", c.manifest);
      LWTavrenUpdateInfo offered;
      QVERIFY(offered.loadFromData(descriptionWithMirrors(c.offered, {{"Case", server.address("case.tar.gz")}})));
      LWUpdateDownloader downloader(options);
      QVERIFY2(!downloader.downloadUpdateWithInfo(offered), c.what);
      QVERIFY2(!downloader.wasCanceled(), c.what);
      // Failed, whether the download or the unpacking refused it: never left "expanding".
      QVERIFY2(downloader.status() == LWUpdateDownloader::Status::failed, c.what);
      QVERIFY2(downloader.statusMessage().isEmpty(), c.what);
      QVERIFY2(downloader.lastError().find(c.reason) != std::string::npos,
               qPrintable(QString("%1: %2").arg(c.what, QString::fromStdString(downloader.lastError()))));
      QVERIFY2(downloader.workFolder().empty() && contentsOf(temporary).isEmpty(), c.what);
      QCOMPARE(contentsOf(scratch.path().toStdString()), QStringList{"tmp"});
    }
  }

  void cancellingMidDownloadLeavesNothing() {
    apptest::FreshAccount account;
    Server server;
    QVERIFY2(server.start(), "no openssl or python3 to serve HTTPS");
    QTemporaryDir temporary;
    const KeyPair keys;
    const std::string big = server.archive("big");
    QVERIFY(!big.empty());
    server.put("slow.tar.gz", big);
    server.put("slow.tar.gz.manifest", keys.manifest("1.0.1.0", big));
    LWTavrenUpdateInfo info;
    QVERIFY(info.loadFromData(descriptionWithMirrors("1.0.1.0", {{"Slow", server.address("slow.tar.gz")}})));
    LWUpdateDownloader::Options options;
    options.fetch.certificateAuthorities = server.certificate().string();
    options.publicKey = keys.publicKey;
    options.ownVersion = "1.0.0.0";
    options.temporaryFolder = temporary.path().toStdString();
    LWUpdateDownloader downloader(options);
    LWUpdateDownloadPanel panel(std::shared_ptr<LWUpdateDownloader>(&downloader, [](LWUpdateDownloader*) {}));
    bool result = true;
    // Joined however the test ends (a failed check returns early).
    struct Worker {
      LWUpdateDownloader& downloader;
      std::thread thread;
      ~Worker() {
        downloader.cancel();
        if (thread.joinable()) thread.join();
      }
    } worker{downloader, std::thread([&] { result = downloader.downloadUpdateWithInfo(info); })};
    QTRY_VERIFY_WITH_TIMEOUT(downloader.bytesReceived() > 0, 20000);
    // The panel follows the download: a determinate bar and the mirror's name with the amounts.
    panel.adjust();
    QCOMPARE(panel.progressIndicator()->maximum(), 100);
    QVERIFY2(panel.statusMessage()->text().startsWith("Downloading update from \"Slow\", "),
             qPrintable(panel.statusMessage()->text()));
    QVERIFY(!contentsOf(temporary.path().toStdString()).isEmpty());
    QTest::mouseClick(panel.cancelButton(), Qt::LeftButton);
    QVERIFY(!panel.cancelButton()->isEnabled());
    worker.thread.join();
    QVERIFY(!result);
    QVERIFY(downloader.wasCanceled());
    QVERIFY(downloader.bytesReceived() < big.size());
    QCOMPARE(contentsOf(temporary.path().toStdString()), QStringList());
    panel.adjust();
    QCOMPARE(panel.statusMessage()->text(), QString());
  }

  void theProgressTexts() {
    struct Row {
      double seconds;
      const char* text;
    } rows[] = {{-1, "Estimating remaining time"},
                {59, "59 seconds remaining"},
                {90, "one minute remaining"},
                {200, "3 minutes remaining"},
                {3900, "one hour and 5 minutes remaining "},
                {7200, "2 hours and 0 minutes remaining "}};
    for (const Row& row : rows)
      QCOMPARE(LWUpdateDownloader::downloadTimeEstimationString(row.seconds), pf::String(row.text));
    // Before a server answers nothing is known.
    LWUpdateDownloader downloader;
    QCOMPARE(downloader.downloadProgressString(), pf::String("?"));
    QCOMPARE(downloader.remainingDownloadTime(), -1.0);
  }

  void installingFromTheAnnouncement() {
    apptest::FreshAccount account;
    Server server;
    QVERIFY2(server.start(), "no openssl or python3 to serve HTTPS");
    QTemporaryDir scratch;
    const fs::path temporary = fs::path(scratch.path().toStdString()) / "tmp";
    const fs::path install = fs::path(scratch.path().toStdString()) / "install";
    fs::create_directories(temporary);
    fs::create_directories(install / "bin");
    const KeyPair keys;
    const std::string good = server.archive("good");
    server.put("good.tar.gz", good);
    server.put("good.tar.gz.manifest", keys.manifest("9.0.0.0", good));
    server.put("latest_update.xml", descriptionWithMirrors("9.0.0.0", {{"Good", server.address("good.tar.gz")}}));

    // The install folder is self-managed only with its marker.
    QCOMPARE(LWTavrenUpdateManager::selfManagedInstallFolder((install / "bin").string()), std::string());
    std::ofstream(install / LWTavrenUpdateManager::kSelfManagedMarker) << "";
    QCOMPARE(LWTavrenUpdateManager::selfManagedInstallFolder((install / "bin").string()), install.string());

    LWTavrenUpdateManager manager;
    LWFetchOptions trusted;
    trusted.certificateAuthorities = server.certificate().string();
    trusted.timeoutSeconds = 10;
    manager.setFetchOptions(trusted);
    manager.setBaseAddress(server.base());
    LWUpdateDownloader::Options options;
    options.fetch = trusted;
    options.publicKey = keys.publicKey;
    options.temporaryFolder = temporary.string();
    manager.setDownloaderOptions(options);
    std::vector<std::string> launched;
    manager.setLauncher([&](const std::string& updater, const std::string& newVersion, const std::string& folder) {
      launched = {updater, newVersion, folder};
      return fs::is_regular_file(updater) && fs::is_directory(newVersion);
    });

    // A packaged install announces only.
    manager.setInstallFolder(std::string());
    manager.checkForUpdates();
    QTRY_VERIFY_WITH_TIMEOUT(manager.announcement() && manager.announcement()->isVisible(), 20000);
    QVERIFY(!manager.announcement()->findChild<QPushButton*>("downloadButton"));
    QVERIFY(manager.announcement()->informativeText().contains("software manager"));
    manager.announcement()->close();

    // A self-managed one offers Install Update; the download runs behind the panel while the window turns.
    manager.setInstallFolder(install.string());
    manager.checkForUpdates();
    QTRY_VERIFY_WITH_TIMEOUT(manager.announcement() && manager.announcement()->isVisible(), 20000);
    auto* installButton = manager.announcement()->findChild<QPushButton*>("downloadButton");
    QVERIFY(installButton);
    QCOMPARE(installButton->text(), QString("Install Update"));
    // An open document stays open until the download is verified.
    auto* documents = LWTavrenDocumentController::sharedDocumentController();
    auto document = pf::make<apptest::FakeDocument>(scratch.path().toStdString() + "/open.tvr");
    documents->addDocument(document.get());
    installButton->click();
    QVERIFY(manager.isInstalling());
    QVERIFY(manager.downloadPanel() && manager.downloadPanel()->isVisible());
    QVERIFY(!document->closed);
    QTRY_VERIFY_WITH_TIMEOUT(manager.installAlert() && manager.installAlert()->isVisible(), 20000);
    QCOMPARE(manager.installAlert()->text(), QString("Ready to Install Update"));
    QVERIFY(!manager.downloadPanel());
    QVERIFY(document->closed);
    documents->removeDocument(document.get());
    QVERIFY(launched.empty());  // the person is told first
    manager.installAlert()->button(QMessageBox::Ok)->click();
    QCOMPARE(launched.size(), size_t(3));
    QVERIFY(fs::path(launched[0]).filename() == "TavrenUpdater");
    QCOMPARE(launched[2], install.string());
    QVERIFY(!manager.isInstalling());
    pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
    QVERIFY(defaults->boolForKey(LWTavrenUpdateManager::kFirstLaunchAfterUpdateKey));
    const fs::path work = fs::path(launched[0]).parent_path().parent_path();
    QVERIFY(fs::is_directory(work));

    // The next launch: the flag is read and cleared, and only our own folders among those marked are removed.
    const fs::path outside = fs::path(scratch.path().toStdString()) / "tavren_update.keepme";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, temporary / "tavren_update.link00");
    auto marked = pf::make<pf::MutableArray>();
    for (const fs::path& path : {work, outside, temporary / "tavren_update.link00", temporary / ".." / "tmp"})
      marked->addObject(pf::make<pf::StringObject>(pf::String::fromUTF8(path.string())));
    defaults->setObject(marked, LWUpdateDownloader::kPathsForDeletionKey);
    {
      LWTavrenUpdateManager next;
      QVERIFY(next.firstLaunchAfterUpdate());
      next.setDownloaderOptions(options);
      next.applicationDidFinishLaunching();
    }
    QVERIFY(!fs::exists(work));
    QVERIFY(fs::is_directory(outside) && fs::is_symlink(temporary / "tavren_update.link00"));
    QVERIFY(fs::is_directory(temporary));
    QCOMPARE(defaults->stringArrayForKey(LWUpdateDownloader::kPathsForDeletionKey)->count(), 0u);
    QVERIFY(!LWTavrenUpdateManager().firstLaunchAfterUpdate());

    // A failed download says why, nothing is launched, and the documents stay open.
    launched.clear();
    auto kept = pf::make<apptest::FakeDocument>(scratch.path().toStdString() + "/kept.tvr");
    documents->addDocument(kept.get());
    server.put("latest_update.xml", descriptionWithMirrors("9.0.0.0", {{"Gone", server.address("gone.tar.gz")}}));
    manager.checkForUpdates();
    QTRY_VERIFY_WITH_TIMEOUT(manager.announcement() && manager.announcement()->isVisible(), 20000);
    manager.announcement()->findChild<QPushButton*>("downloadButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(manager.installAlert() && manager.installAlert()->isVisible(), 20000);
    QCOMPARE(manager.installAlert()->text(), QString("Update download failed"));
    QVERIFY2(manager.installAlert()->informativeText().contains("404"),
             qPrintable(manager.installAlert()->informativeText()));
    manager.installAlert()->close();
    QVERIFY(launched.empty());
    QVERIFY(!kept->closed);
    documents->removeDocument(kept.get());
    QCOMPARE(contentsOf(temporary), QStringList{"tavren_update.link00"});
  }
};

QTEST_MAIN(SoftwareUpdateTest)
#include "SoftwareUpdateTest.moc"

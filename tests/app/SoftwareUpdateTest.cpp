// Software update, checking and announcing: the version order (field by field as numbers), the update description
// (complete or not, HTTPS addresses only, other elements ignored), and the search against an HTTPS server on
// 127.0.0.1 with a certificate the test makes: a 404 passes the source over to "latest_update.xml", a server the
// system does not trust and a plain-HTTP address are refused, and Help > Check for Updates… announces the result
// without holding the window up.
#include <QMessageBox>
#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/update/LWTavrenUpdateManager.h"

namespace fs = std::filesystem;

namespace {

const char* kServer = R"(import functools, http.server, ssl, sys
root, cert, key = sys.argv[1:4]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
handler.log_message = lambda *args: None
httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
httpd.socket = context.wrap_socket(httpd.socket, server_side=True)
print(httpd.server_address[1], flush=True)
httpd.serve_forever()
)";

std::string description(const char* version, const char* mirror = "https://mirror.example/tavren.tar.gz") {
  return std::string("<?xml version=\"1.0\"?><update-info><full-version>") + version +
         "</full-version><info-url>https://example.org/notes</info-url><download-urls><m><url-name>One</url-name>"
         "<url-data>" + mirror + "</url-data></m></download-urls></update-info>";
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
    std::ofstream(root() / "updates" / name) << text;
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
};

QTEST_MAIN(SoftwareUpdateTest)
#include "SoftwareUpdateTest.moc"

// The reference-manager link over a private session bus (the test runs under dbus-run-session) with the mock
// reference manager as a separate program: its launch noticed through the bus name's owner, the handshake and the
// flags, verification, scan, resolution and the live bibliography answered, events from anyone else ignored, and
// its exit noticed.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "RunUntil.h"

#include "MockReferenceManager.h"
#include "RecordingScanJobClient.h"
#include "features/bibliography/LWBibliographyBusTransport.h"

namespace {

namespace mock = mock_reference_manager;
using scan_job_client::citation;

using bus_test::runUntil;

class LWBibliographyBusTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
    transport = std::make_unique<LWBibliographyBusTransport>();
    ASSERT_TRUE(transport->isConnected());
    link()->setTransport(transport.get());
    link()->setupTargetApplicationConnection();
  }
  void TearDown() override {
    stopManager();
    link()->scanCancelled();
    link()->setTransport(nullptr);
  }
  static LWBibliographyLink* link() { return LWBibliographyLink::shared(); }
  void startManager() {
    manager = fork();
    if (manager == 0) {
      execl(TAVREN_MOCK_REFERENCE_MANAGER, TAVREN_MOCK_REFERENCE_MANAGER, nullptr);
      _exit(127);
    }
  }
  void stopManager() {
    if (manager <= 0) return;
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
    manager = 0;
  }
  std::unique_ptr<LWBibliographyBusTransport> transport;
  pid_t manager = 0;
};

TEST_F(LWBibliographyBusTest, TalksToTheReferenceManagerOverTheBus) {
  EXPECT_EQ(LWBibliographyBusTransport::busNameForSignature(LWFourCharCode("BERB")), "org.tavren.ReferenceManager.BERB");
  EXPECT_EQ(LWBibliographyBusTransport::busNameForSignature(LWFourCharCode("a b1")),
            "org.tavren.ReferenceManager.a_20b1");
  EXPECT_FALSE(link()->bibApplicationActive());

  // The manager starts: the name's new owner is noticed, the handshake goes out and the flags come back.
  startManager();
  ASSERT_TRUE(runUntil([] { return link()->supportsCitationVerification(); }));
  EXPECT_TRUE(link()->bibApplicationActive());
  EXPECT_TRUE(link()->preferences().fTargetApplicationSupportsLiveBibliography);

  // Scan: verification first, then the scan with the records found, applied with the bibliography.
  RecordingScanJobClient document;
  document.citations = {citation("Smith 2000"), citation("\xD7\x9B\xD7\x94\xD7\x9F 1999")};
  auto scan = pf::make<LWBibliographyScanJob>(LWBibliographyScanJob::kScan, &document, &document, 0);
  link()->registerScanJob(scan.get());
  scan->run();
  ASSERT_TRUE(runUntil([&] { return document.done == 1; }));
  EXPECT_EQ(scan->recordIDs(), (std::vector<pf::String>{pf::String("12"), pf::String("31")}));
  EXPECT_EQ(document.appliedFinals,
            (std::vector<pf::String>{pf::String("{\\b Smith}, 2000"), pf::String("\\u1499?\\u1492?\\u1503?, 1999")}));
  EXPECT_NE(document.bibliography.find("Cohen"), std::string::npos);
  EXPECT_EQ(document.nesting, 0);

  // Resolution.
  RecordingScanJobClient resolving;
  resolving.citations = {citation("Jones 1998")};
  auto resolve = pf::make<LWBibliographyScanJob>(LWBibliographyScanJob::kResolve, &resolving, &resolving, 0);
  link()->registerScanJob(resolve.get());
  resolve->run();
  ASSERT_TRUE(runUntil([&] { return resolving.done == 1; }));
  EXPECT_EQ(resolving.appliedFinals, std::vector<pf::String>{pf::String("Jones, 1998")});

  // The citations change and the live bibliography follows, without the request ever blocking.
  document.citations = {citation("Jones 1998", mock::xmlRecord(mock::records()[1]))};
  auto live = pf::make<LWBibliographyScanJob>(LWBibliographyScanJob::kLiveBibliography, &document, &document, 0);
  link()->registerScanJob(live.get());
  live->run();
  EXPECT_EQ(document.applied, 1);  // back at once, the answer not yet in
  ASSERT_TRUE(runUntil([&] { return document.applied == 2; }));
  EXPECT_EQ(document.appliedFinals, std::vector<pf::String>{pf::String("Jones, 1998")});
  EXPECT_EQ(document.bibliography.find("Cohen"), std::string::npos);
  EXPECT_NE(document.bibliography.find("Citations"), std::string::npos);

  // Another program on the bus sending events is not listened to: its flags change nothing.
  GDBusConnection* stranger =
      g_dbus_connection_new_for_address_sync(getenv("DBUS_SESSION_BUS_ADDRESS"),
                                             GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                             nullptr, nullptr, nullptr);
  ASSERT_TRUE(stranger);
  mock::Writer forged;
  forged.u(0, 2).u(5, 2).u(0, 2).u(0, 2).u(0, 2).u(0, 2).u(0, 2);
  bool answered = false;
  g_dbus_connection_call(stranger, transport->uniqueName().c_str(), "/org/tavren/Tavren", "org.tavren.Tavren1",
                         "Event",
                         g_variant_new("(uu@ay)", LWBibliographyEventClass, LWBibliographyEventPreferences,
                                       g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, forged.b.data(), forged.b.size(), 1)),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         [](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; }, &answered);
  ASSERT_TRUE(runUntil([&] { return answered; }));
  EXPECT_TRUE(link()->supportsCitationVerification());
  g_object_unref(stranger);

  // The manager quits: noticed through the bus name.
  stopManager();
  ASSERT_TRUE(runUntil([] { return !link()->bibApplicationActive(); }));
}

}  // namespace

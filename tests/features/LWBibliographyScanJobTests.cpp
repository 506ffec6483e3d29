// Scan jobs talking through the link to the mock reference manager, in process: handshake and flags, verification
// then scan, live bibliography, resolution, partial enclosure, tags, and a malformed answer failing only its job.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/foundation/Alert.h"
#include "MockReferenceManager.h"
#include "RecordingScanJobClient.h"
#include "features/bibliography/LWBibliographyLink.h"
#include "features/bibliography/LWBibliographyScanJob.h"
#include "platform/foundation/Beep.h"

namespace {

namespace mock = mock_reference_manager;
using Client = RecordingScanJobClient;
using scan_job_client::citation;

// The reference manager in this process: what it is sent is answered later, when the test runs the loop.
class InProcessTransport final : public LWBibliographyTransport {
 public:
  // While this is false, activate, post and call refuse, and a refused request is neither recorded
  // in sent nor answered, so a test can take the reference manager away at any point.
  bool running = true;
  int activations = 0;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> sent;
  bool isRunning(uint32_t) override { return running; }
  // Counts an activation only while running. The increment comes first, so the result is already
  // nonzero and reads as true on the first call.
  bool activate(uint32_t) override { return running && ++activations; }
  // The mock works out its answers at once, but they are only queued, with no reply function. That
  // makes runLoop deliver them as events through the link, and lets a test look at the state
  // between a request and its answer.
  bool post(uint32_t, uint32_t eventID, const pf::Data& payload) override {
    if (!running) return false;
    sent.emplace_back(eventID, payload.vector());
    for (mock::Answer& a : mock::respond(eventID, payload.vector())) queue.push_back({a, nullptr});
    return true;
  }
  // Differs from post only in that the reply function is queued along with each answer, so runLoop
  // hands the payload back to the caller instead of raising an event on the link.
  bool call(uint32_t, uint32_t eventID, const pf::Data& payload, int32_t,
            std::function<void(pf::Ref<pf::Data>)> reply) override {
    if (!running) return false;
    sent.emplace_back(eventID, payload.vector());
    for (mock::Answer& a : mock::respond(eventID, payload.vector())) queue.push_back({a, reply});
    return true;
  }
  // Runs until the queue is empty, including requests made during delivery: a verification answer
  // makes the job post its scan request, whose answer is then delivered in the same call.
  void runLoop() {
    while (!queue.empty()) {
      // The pair is copied out and popped before delivery, because the receiver may send again and
      // push onto this queue. A reference to the front element would be left dangling by the pop.
      auto [answer, reply] = queue.front();
      queue.pop_front();
      if (reply) {
        reply(pf::Data::withBytes(answer.payload.data(), answer.payload.size()));
      } else {
        LWBibliographyLink::shared()->receiveEvent(answer.eventClass, answer.eventID, answer.payload.data(),
                                                   answer.payload.size());
      }
    }
  }
  std::vector<uint32_t> sentIDs() const {
    std::vector<uint32_t> ids;
    for (const auto& s : sent) ids.push_back(s.first);
    return ids;
  }
  std::deque<std::pair<mock::Answer, std::function<void(pf::Ref<pf::Data>)>>> queue;
};


class LWBibliographyScanJobTest : public testing::Test {
 protected:
  // The transport has to be in place before the connection is set up, since the handshake goes
  // through it. The loop then delivers the handshake answer, and clearing sent leaves each test
  // with only the requests it causes itself.
  void SetUp() override {
    LWBibliographyLink::shared()->setTransport(&transport);
    LWBibliographyLink::shared()->setupTargetApplicationConnection();
    transport.runLoop();
    transport.sent.clear();
  }
  void TearDown() override {
    LWBibliographyLink::shared()->scanCancelled();
    // The link is shared by all tests while the transport is a member of this fixture, so its
    // pointer is taken back before the fixture is destroyed.
    LWBibliographyLink::shared()->setTransport(nullptr);
  }
  // Registers the job before running it, so that an answer can be matched to it by tag. Some
  // callers drop the returned reference and still expect the answer, so they count on the job
  // being kept alive until it ends. The client is passed as a plain pointer and must outlive the
  // job.
  pf::Ref<LWBibliographyScanJob> start(int32_t type, Client& client, int32_t options = 0) {
    auto job = pf::make<LWBibliographyScanJob>(type, &client, &client, options);
    LWBibliographyLink::shared()->registerScanJob(job.get());
    job->run();
    return job;
  }
  InProcessTransport transport;
};

TEST_F(LWBibliographyScanJobTest, HandshakeBringsThePreferenceFlags) {
  LWBibliographyLink* link = LWBibliographyLink::shared();
  EXPECT_TRUE(link->bibApplicationActive());
  EXPECT_TRUE(link->supportsCitationVerification());
  EXPECT_TRUE(link->bibAppIsResponsibleForSwitching());
  EXPECT_TRUE(link->preferences().fTargetApplicationSupportsLiveBibliography);
  EXPECT_FALSE(link->preferences().fPartialEncloseEnabled);
  EXPECT_EQ(link->targetSignature(), LWFourCharCode("BERB"));

  // The target stops: the state changes without a handshake; it starts again: one handshake.
  transport.running = false;
  link->applicationLaunched();
  EXPECT_FALSE(link->bibApplicationActive());
  transport.running = true;
  link->applicationLaunched();
  link->applicationLaunched();
  // SetUp removed its own handshake from the record, so the stop and the two launches after it add
  // exactly one entry between them.
  EXPECT_EQ(transport.sentIDs(), std::vector<uint32_t>{LWBibliographyEventHandshake});
}

TEST_F(LWBibliographyScanJobTest, ScanVerifiesFirstThenResolvesAndBuildsTheBibliography) {
  Client client;
  // Smith comes without a record and Jones with one. A single citation lacking its record is
  // enough to put a verification request in front of the scan.
  client.citations = {citation("Smith 2000"), citation("Jones 1998", mock::xmlRecord(mock::records()[1]))};
  pf::Ref<LWBibliographyScanJob> job = start(LWBibliographyScanJob::kScan, client);
  // Before the loop runs, only the verification has gone out; the scan request has to wait for its
  // answer.
  EXPECT_EQ(transport.sentIDs(), std::vector<uint32_t>{LWBibliographyEventVerifyRequest});
  transport.runLoop();
  EXPECT_EQ(transport.sentIDs(),
            (std::vector<uint32_t>{LWBibliographyEventVerifyRequest, LWBibliographyEventScanRequest}));
  // The identifiers follow the order of the citations, not their numeric order: Smith is 12, Jones
  // is 7.
  EXPECT_EQ(job->recordIDs(), (std::vector<pf::String>{pf::String("12"), pf::String("7")}));
  // The depth rises to 2 before it falls and reaches 0 only at the end, so the client is not
  // released between the verification and the scan.
  EXPECT_EQ(client.blocking, (std::vector<int>{1, 2, 1, 0}));
  EXPECT_EQ(client.done, 1);
  EXPECT_EQ(client.applied, 1);
  EXPECT_TRUE(client.gotTemps);
  // The Smith citation started without a record, so the one applied here can only have come from
  // the answers.
  EXPECT_EQ(client.appliedRecords[0], mock::xmlRecord(mock::records()[0]).c_str());
  EXPECT_EQ(client.appliedFinals, (std::vector<pf::String>{pf::String("{\\b Smith}, 2000"), pf::String("Jones, 1998")}));
  EXPECT_TRUE(client.forceFinal && client.appliedBibliography);
  EXPECT_NE(client.bibliography.find("On Sorting"), std::string::npos);
  EXPECT_EQ(client.formatName, "APA");
  EXPECT_TRUE(client.problem.isNull());
  // A finished job has to leave the link's register by itself; nothing in the test removes it.
  EXPECT_EQ(LWBibliographyLink::shared()->scanJobCount(), 0u);

  // A citation the database lacks: the scan applies what came back and reports the problem.
  Client partly;
  // Both citations carry a record, so no verification comes first and the unknown name shows up in
  // the scan answer itself.
  partly.citations = {citation("Smith 2000", mock::xmlRecord(mock::records()[0])),
                      citation("Nobody 1900", mock::xmlRecord(mock::records()[0]))};
  std::vector<pf::Alert> alerts;
  // The handler refers to the local alerts vector, so the previous one is put back as soon as the
  // loop has run.
  auto previous = pf::setAlertHandler([&](const pf::Alert& a) { alerts.push_back(a); });
  start(LWBibliographyScanJob::kScan, partly);
  transport.runLoop();
  pf::setAlertHandler(previous);
  EXPECT_EQ(partly.appliedFinals.size(), 2u) << "what came back is applied before the alert";
  EXPECT_EQ(partly.done, 1);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title.utf8(), "Scan Problem");
  EXPECT_EQ(alerts[0].informativeText.utf8(),
            "Some citations could not be found in the reference database. The bibliography may be incomplete.");
  EXPECT_EQ(alerts[0].button.utf8(), "OK");
}

TEST_F(LWBibliographyScanJobTest, VerifyWithEveryCitationVerifiedEndsAtOnce) {
  Client client;
  client.citations = {citation("Smith 2000", mock::xmlRecord(mock::records()[0]))};
  start(LWBibliographyScanJob::kVerify, client);
  // The loop is not run here: the citation already has its record, so the job is done by the time
  // start returns, without a request and without blocking the client.
  EXPECT_TRUE(transport.sent.empty());
  EXPECT_TRUE(client.blocking.empty());
  EXPECT_EQ(client.done, 1);
  EXPECT_EQ(client.applied, 0);
}

TEST_F(LWBibliographyScanJobTest, LiveBibliographyArrivesAsTheReplyWithoutBlocking) {
  Client client;
  client.citations = {citation("Jones 1998", mock::xmlRecord(mock::records()[1]))};
  start(LWBibliographyScanJob::kLiveBibliography, client);
  EXPECT_EQ(transport.sentIDs(), std::vector<uint32_t>{LWBibliographyEventLiveBibliographyRequest});
  EXPECT_EQ(client.applied, 0);  // the request returned at once; the answer comes with the loop
  transport.runLoop();
  EXPECT_EQ(client.applied, 1);
  EXPECT_TRUE(client.blocking.empty());
  EXPECT_NE(client.bibliography.find("Citations"), std::string::npos);

  // Without citations the live bibliography is removed: applied with no data, nothing sent.
  Client empty;
  // The request of the first job is still in the record and would make the check for an empty list
  // fail.
  transport.sent.clear();
  start(LWBibliographyScanJob::kLiveBibliography, empty);
  EXPECT_TRUE(transport.sent.empty());
  EXPECT_EQ(empty.applied, 1);
  EXPECT_TRUE(empty.appliedBibliography);
  EXPECT_TRUE(empty.bibliography.empty());
}

TEST_F(LWBibliographyScanJobTest, ResolveAndProofreadingAnswers) {
  Client client;
  client.citations = {citation("Smith 2000")};
  pf::Ref<LWBibliographyScanJob> job = start(LWBibliographyScanJob::kResolve, client);
  EXPECT_EQ(transport.activations, 0);  // the manager switches by itself
  transport.runLoop();
  EXPECT_EQ(client.appliedFinals, std::vector<pf::String>{pf::String("{\\b Smith}, 2000")});
  // A resolve answer from the mock brings final citations only, whereas the scan above also
  // brought temporary ones.
  EXPECT_FALSE(client.gotTemps);

  Client proof;
  proof.citations = {citation("Smith 2000", mock::xmlRecord(mock::records()[0]))};
  pf::Ref<LWBibliographyScanJob> second = start(LWBibliographyScanJob::kResolve, proof);
  // Throws away the mock's own answer to the second job, so that the hand-written payload below is
  // the only one it receives.
  transport.queue.clear();
  mock::Writer w;
  // The answer is addressed by the second job's tag and brings one temporary citation and no
  // finals. The bytes after its text must not disturb the reading.
  w.u(1, 2).u(second->tag(), 4).u(1, 1).u('(', 1).u(0, 2).u(1, 4).s("Smith, 2000a").raw("ignored");
  LWBibliographyLink::shared()->receiveEvent(LWBibliographyEventClass, LWBibliographyEventResolveResult,
                                             w.b.data(), w.b.size());
  EXPECT_EQ(proof.appliedTemps, std::vector<pf::String>{pf::String("Smith, 2000a")});
  EXPECT_EQ(proof.appliedRecords, std::vector<pf::String>{pf::String("")});
  EXPECT_FALSE(proof.gotFinals);
  EXPECT_FALSE(proof.appliedBibliography);
  // The two jobs were created one after the other, and tags are handed out in sequence.
  EXPECT_EQ(second->tag(), job->tag() + 1);
}

TEST_F(LWBibliographyScanJobTest, PartialEnclosureMarksCitationsThatAreNotEnclosed) {
  Client client;
  client.citations = {citation("Smith 2000", mock::xmlRecord(mock::records()[0]), true)};
  pf::Ref<LWBibliographyScanJob> job =
      start(LWBibliographyScanJob::kScan, client, LWBibliographyScanJob::kPartialEnclose);
  // With partial enclosure on, the star in front of the text tells the manager not to enclose this
  // citation. It belongs to the request only and is absent from the final citation below.
  EXPECT_EQ(job->tempCitations(), std::vector<pf::String>{pf::String("*Smith 2000")});
  transport.runLoop();
  EXPECT_EQ(client.appliedFinals, std::vector<pf::String>{pf::String("{\\b Smith}, 2000")});
}

TEST_F(LWBibliographyScanJobTest, MalformedAnswerFailsOnlyItsOwnJob) {
  int beeps = 0;
  auto previous = pf::setBeepHandler([&] { ++beeps; });
  Client first, second;
  // Both citations have records, so each job sends its scan request straight away and waits for a
  // scan answer.
  first.citations = {citation("Smith 2000", mock::xmlRecord(mock::records()[0]))};
  second.citations = {citation("Jones 1998", mock::xmlRecord(mock::records()[1]))};
  pf::Ref<LWBibliographyScanJob> a = start(LWBibliographyScanJob::kScan, first);
  pf::Ref<LWBibliographyScanJob> b = start(LWBibliographyScanJob::kScan, second);
  transport.queue.clear();
  mock::Writer bad;
  // The tag is intact and comes before the damaged part, which lets the link tell which job the
  // answer belongs to and fail that one alone.
  bad.u(0, 2).u(a->tag(), 4).u(0, 4).u('(', 1).u(0, 3).raw("APA");  // the name has no end
  LWBibliographyLink::shared()->receiveEvent(LWBibliographyEventClass, LWBibliographyEventScanResult, bad.b.data(),
                                             bad.b.size());
  EXPECT_EQ(first.done, 1);
  EXPECT_EQ(first.applied, 0);
  // A failed job must still undo its blocking, or the client would stay blocked with no answer to
  // come.
  EXPECT_EQ(first.nesting, 0);
  EXPECT_EQ(second.done, 0);
  EXPECT_EQ(LWBibliographyLink::shared()->scanJobWithTag(b->tag()), b.get());

  // The other job still gets its answer; an answer for no job is dropped.
  std::vector<mock::Answer> answers = mock::respond(transport.sent.back().first, transport.sent.back().second);
  LWBibliographyLink::shared()->receiveEvent(answers[0].eventClass, answers[0].eventID, answers[0].payload.data(),
                                             answers[0].payload.size());
  EXPECT_EQ(second.applied, 1);
  // The same bytes a second time: job b has ended, its tag no longer finds a job, and the count of
  // applied results stays at 1.
  LWBibliographyLink::shared()->receiveEvent(answers[0].eventClass, answers[0].eventID, answers[0].payload.data(),
                                             answers[0].payload.size());
  EXPECT_EQ(second.applied, 1);

  // Nothing can be sent: the job beeps and aborts.
  transport.running = false;
  Client offline;
  offline.citations = {citation("Smith 2000")};
  start(LWBibliographyScanJob::kScan, offline);
  // The counter runs from the start of the test, so 1 also shows that neither the malformed answer
  // nor the repeated one beeped.
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(offline.done, 1);
  EXPECT_EQ(offline.nesting, 0);
  pf::setBeepHandler(previous);
}

}  // namespace

namespace {

// The front document as the insert and paste events reach it.
struct FrontDocument final : LWBibliographyLinkFrontClient {
  // Held by reference so that the citation can still be examined after the event has returned.
  pf::Ref<LWExternalCitation> inserted;
  pf::String prefix, suffix;
  int pastes = 0;
  pf::Ref<pf::Dictionary> characterAttributesAtSelection() override { return pf::make<pf::Dictionary>(); }
  void insertExternalCitation(LWExternalCitation* citation, bool, const pf::String& p, const pf::String& s) override {
    inserted = pf::Ref<LWExternalCitation>(citation);
    prefix = p;
    suffix = s;
  }
  void pasteFormattedCitation() override { ++pastes; }
};

TEST_F(LWBibliographyScanJobTest, InsertAndPasteEventsReachTheFrontDocument) {
  int beeps = 0;
  auto previous = pf::setBeepHandler([&] { ++beeps; });
  FrontDocument front;
  LWBibliographyLink* link = LWBibliographyLink::shared();
  auto deliver = [&](uint32_t eventClass, uint32_t id, const std::string& bytes) {
    link->receiveEvent(eventClass, id, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  deliver(LWBibliographyInsertCitationClass, LWBibliographyEventInsertCitation, std::string("{Smith 2000}", 12));
  EXPECT_EQ(beeps, 1);  // no front document
  // The link gets a pointer to a local object, which is why it is reset to null before the test
  // ends.
  link->setFrontClient(&front);
  // The \x03 characters split the text into prefix, citation and suffix, and the zero byte
  // separates it from the record. The zero is appended as a character because a string literal
  // would be cut off there.
  std::string payload = std::string("see \x03{*Smith 2000}\x03, p. 4") + '\0' + mock::xmlRecord(mock::records()[0]);
  deliver(LWBibliographyInsertCitationClass, LWBibliographyEventInsertCitation, payload);
  ASSERT_TRUE(front.inserted);
  // The braces and the star are markup and do not stay in the text; the star turns into
  // dontEnclose.
  EXPECT_EQ(front.inserted->tempCitation()->string(), "Smith 2000");
  EXPECT_TRUE(front.inserted->dontEnclose());
  EXPECT_EQ(front.inserted->recordIDs(), "12");
  EXPECT_EQ(front.prefix, "see ");
  EXPECT_EQ(front.suffix, ", p. 4");
  deliver(LWBibliographyInsertCitationClass, LWBibliographyEventInsertCitation, std::string("{!}", 3));
  // Only this event adds a beep; the successful insertion before it added none.
  EXPECT_EQ(beeps, 2);  // nothing left to cite
  deliver(LWBibliographyPasteClass, LWBibliographyEventPaste, "");
  EXPECT_EQ(front.pastes, 1);
  link->setFrontClient(nullptr);
  pf::setBeepHandler(previous);
}

}  // namespace

// A document as the reference manager's client over a private session bus (the mock reference manager as its own
// program): its citations scanned and resolved and the bibliography built in its text, the live bibliography
// switched on, then following a citation typed in, and never started by an undo step.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "RunUntil.h"

#include "document/LWDocumentBibliography.h"
#include "document/LWTavrenDocument.h"
#include "features/bibliography/LWBibliographyBusTransport.h"
#include "features/bibliography/LWBibliographyLink.h"
#include "model/citations/LWExternalCitation.h"
#include "model/text/LWModelAttributeKeys.h"

namespace {

using bus_test::runUntil;

LWBibliographyLink* link() { return LWBibliographyLink::shared(); }

// A temporary citation as typed, in the attributes of the text it is put into.
pf::Ref<pf::AttributedString> citation(const char* temp, const pf::Dictionary* attributes) {
  auto c = pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String::fromUTF8(temp)),
                                        pf::make<pf::AttributedString>(), pf::String(""), false, false, false, false, 0);
  return c->modelString(attributes);
}

// The citations of the main text as they show.
std::vector<std::string> shownCitations(const pf::AttributedString& text) {
  std::vector<std::string> out;
  LWExternalCitation* last = nullptr;
  for (uint32_t i = 0; i < text.length(); ++i) {
    auto* c = dynamic_cast<LWExternalCitation*>(text.borrowedAttributeAtIndex(kInlineExternalCitationKey, i));
    if (c && c != last) {
      std::u16string shown;
      for (char16_t u : c->renderedString()->string().u16())
        if (u < 0xF400 || u >= 0xF800) shown.push_back(u);
      out.push_back(pf::String(std::move(shown)).utf8());
    }
    last = c;
  }
  return out;
}

TEST(LWDocumentBibliographyBus, DocumentScannedResolvedAndLive) {
  ASSERT_NE(getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
  LWBibliographyBusTransport transport;
  ASSERT_TRUE(transport.isConnected());
  link()->setTransport(&transport);
  link()->resetOptions();
  link()->setupTargetApplicationConnection();

  auto document = pf::make<LWTavrenDocument>();
  LWString* string = document->textModel()->textWrapper();
  pf::Ref<pf::Dictionary> base = document->textModel()->text()->attributesAtIndex(0);
  auto typed = pf::make<pf::MutableAttributedString>();
  typed->appendAttributedString(pf::AttributedString(pf::String("See "), base));
  typed->appendAttributedString(*citation("Smith 2000", base));
  typed->appendAttributedString(pf::AttributedString(pf::String(" and "), base));
  typed->appendAttributedString(*citation("\xD7\x9B\xD7\x94\xD7\x9F 1999", base));
  typed->appendAttributedString(pf::AttributedString(pf::String(".\r"), base));
  string->insertAttributedCharacters(*typed, 0, true, false);
  document->ensureLaidOut();
  ASSERT_EQ(document->citationMap()->recordCount(), 2u);

  // Without the reference manager nothing starts.
  EXPECT_FALSE(document->bibliography().scanDocument());

  pid_t manager = fork();
  if (manager == 0) {
    execl(TAVREN_MOCK_REFERENCE_MANAGER, TAVREN_MOCK_REFERENCE_MANAGER, nullptr);
    _exit(127);
  }
  ASSERT_TRUE(runUntil([] { return link()->bibApplicationActive() && link()->supportsCitationVerification(); }));

  // Scan Document: verified, scanned, the final citations and the bibliography put into the text.
  LWDocumentBibliography& bibliography = document->bibliography();
  ASSERT_TRUE(bibliography.scanDocument());
  EXPECT_TRUE(bibliography.isBlocking());
  ASSERT_TRUE(runUntil([&] { return bibliography.runningJobCount() == 0; }));
  EXPECT_FALSE(bibliography.isBlocking());
  EXPECT_EQ(link()->scanJobCount(), 0u);
  const pf::AttributedString& text = *document->textModel()->text();
  EXPECT_EQ(shownCitations(text), (std::vector<std::string>{"(Smith, 2000)", "(\xD7\x9B\xD7\x94\xD7\x9F, 1999)"}));
  const std::string all = text.string().utf8();
  EXPECT_NE(all.find("Smith, J. (2000). On Sorting."), std::string::npos) << all;
  EXPECT_NE(all.find("Cohen, D. (1999)."), std::string::npos) << all;
  EXPECT_EQ(all.find("Jones"), std::string::npos);
  EXPECT_EQ(document->bib_formatName.utf8(), "APA") << "the manager's format is kept";

  // The live bibliography is switched on by a scan; a citation typed in then brings a new bibliography.
  ASSERT_TRUE(bibliography.switchLiveBibliography(true));
  ASSERT_TRUE(runUntil([&] { return bibliography.runningJobCount() == 0; }));
  EXPECT_TRUE(bibliography.liveBibliographyOn());
  document->lwUndoManager()->closeAllOpenGroups();
  string->insertAttributedCharacters(*citation("Jones 1998", base), 4, true, false);
  document->ensureLaidOut();
  ASSERT_TRUE(runUntil([&] {
    return document->textModel()->text()->string().utf8().find("Jones, K. (1998).") != std::string::npos &&
           bibliography.runningJobCount() == 0;
  }));
  EXPECT_EQ(shownCitations(*document->textModel()->text()).size(), 3u);

  // Undoing the typing changes the citations again, but an undo step starts no scan.
  document->lwUndoManager()->closeAllOpenGroups();
  const size_t before = document->textModel()->text()->length();
  document->undo();
  document->ensureLaidOut();
  EXPECT_NE(document->textModel()->text()->length(), before);
  EXPECT_EQ(bibliography.runningJobCount(), 0u);
  EXPECT_EQ(link()->scanJobCount(), 0u);

  // The document going away while a job waits leaves nothing behind in the registry.
  bibliography.switchLiveBibliography(false);
  EXPECT_FALSE(bibliography.liveBibliographyOn());
  ASSERT_TRUE(bibliography.scanDocument());
  EXPECT_EQ(link()->scanJobCount(), 1u);
  document = nullptr;
  EXPECT_EQ(link()->scanJobCount(), 0u);
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE), usleep(1000);

  kill(manager, SIGTERM);
  waitpid(manager, nullptr, 0);
  link()->setTransport(nullptr);
}

}  // namespace

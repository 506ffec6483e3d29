// The printing system as a private CUPS server with a PDF printer answers it: the printers and their papers, a
// job printed (the printer's file read back with pdfinfo and pdftotext), and a job cancelled while it waits.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include "platform/printing/PrintSystem.h"
#include "support/PrivatePrintServer.h"
#include "support/TestEnvironment.h"

namespace {

using tavren_test::commandOutput;
using tavren_test::shellQuoted;

// Plain substring search, so the pdfinfo checks below depend on that tool's exact column spacing.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A portrait page and a landscape page, each with a line of words (Helvetica, which every reader has).
std::filesystem::path writeTwoPages(const std::filesystem::path& path) {
  // Sizes are in PDF units of 1/72 inch, so 595 x 842 is an upright A4 sheet and the second page
  // is the same sheet turned.
  struct Page {
    int width, height;
    const char* words;
  };
  const Page pages[] = {{595, 842, "Portrait words"}, {842, 595, "Landscape words"}};
  // An object's number is its index here plus one. The loop adds a page and then its content
  // stream, which puts the pages at 3 and 5, as /Kids says, and the font at 7. Adding or
  // reordering objects means renumbering these references.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>"};
  for (const Page& page : pages) {
    // The baseline lies 100 units below the top edge: 742 on the portrait page, 495 on the
    // landscape one. The words go into a PDF string unescaped, so they must hold no parentheses or
    // backslashes.
    const std::string stream = "BT /F1 24 Tf 72 " + std::to_string(page.height - 100) + " Td (" + page.words + ") Tj ET";
    // With n objects stored, this page becomes object n + 1 and its stream n + 2. For the first
    // page n is 2, so the page is 3 and its /Contents is 4.
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(page.width) + " " +
                      std::to_string(page.height) + "] /Contents " + std::to_string(objects.size() + 2) +
                      " 0 R /Resources << /Font << /F1 7 0 R >> >> >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
  }
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, because the cross-reference table needs the byte
    // position where "N 0 obj" begins.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // The count is one more than the objects, since entry 0 is the head of the free list: seven
  // objects give "0 8".
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    // A cross-reference entry must be exactly 20 bytes, line end included; the space before the
    // newline makes up the last one.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer << /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  tavren_test::writeFile(path, out);
  return path;
}

// Polls every 50 ms. On a timeout it returns the last state read, so the caller's comparison fails
// and shows where the job stood.
pf::PrintJob::State waitUntilFinished(const pf::PrintJob& job, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  pf::PrintJob::State state = job.state();
  while (!pf::PrintJob::isFinished(state) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state = job.state();
  }
  return state;
}

// One server serves the whole suite, so its printed files and the printer's enabled state carry
// over from test to test, while each test gets its own directory.
struct Printing : ::testing::Test {
  static tavren_test::PrivatePrintServer* server;
  static void SetUpTestSuite() { server = new tavren_test::PrivatePrintServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  // A fatal failure here keeps the test body from running against a server that did not start.
  void SetUp() override { ASSERT_TRUE(server->started()) << server->problem(); }
  tavren_test::TempDir dir;
};
tavren_test::PrivatePrintServer* Printing::server = nullptr;

}  // namespace

TEST_F(Printing, ThePrinterIsListedWithThePapersItTakes) {
  const std::vector<pf::PrinterInfo> printers = pf::availablePrinters();
  ASSERT_FALSE(printers.empty());
  EXPECT_EQ(printers.front().name, pf::String("TavrenPDF"));
  EXPECT_TRUE(printers.front().isDefault);
  const std::vector<pf::PaperInfo> papers = pf::papersOfPrinter(pf::String("TavrenPDF"));
  // A4 is about 595.28 x 841.89 points, hence the tolerance of one point rather than an exact
  // match.
  auto a4 = std::find_if(papers.begin(), papers.end(), [](const pf::PaperInfo& p) {
    return std::abs(p.size.width - 595) < 1 && std::abs(p.size.height - 842) < 1;
  });
  ASSERT_NE(a4, papers.end());
  EXPECT_TRUE(pf::papersOfPrinter(pf::String("NoSuchPrinter")).empty());
  EXPECT_GE(pf::standardPapers().size(), 8u);
}

TEST_F(Printing, AJobIsPrintedWithEachPageInItsOwnOrientation) {
  // Files from earlier tests may already be there, so the wait below is for one more than this
  // count.
  const size_t before = server->printedFiles().size();
  pf::Ref<pf::Error> error;
  pf::Ref<pf::PrintJob> job =
      pf::PrintJob::submit(pf::String("TavrenPDF"), writeTwoPages(dir / "two.pdf"), pf::String("two pages"), 1, &error);
  ASSERT_TRUE(job) << (error ? error->localizedDescription().utf8() : "");
  EXPECT_EQ(waitUntilFinished(*job, 60), pf::PrintJob::State::Completed);
  ASSERT_TRUE(server->waitForPrintedFiles(before + 1, 30));
  const std::filesystem::path printed = server->printedFiles().back();
  const std::string info = commandOutput("pdfinfo -f 1 -l 2 " + shellQuoted(printed));
  EXPECT_TRUE(contains(info, "Pages:           2")) << info;
  // The landscape page lies on its paper turned: the sheet is landscape, or its words run across the sheet (their
  // boxes taller than wide), where the portrait page's run along it.
  auto wordRunsAcross = [&](int page) {
    // With -bbox, pdftotext writes each word's bounding box as XML attributes; the final "-" sends
    // them to standard output.
    const std::string words = commandOutput("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                            std::to_string(page) + " " + shellQuoted(printed) + " -");
    double box[4] = {0, 0, 0, 0};
    const size_t at = words.find("<word ");
    if (at == std::string::npos) return false;
    std::sscanf(words.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box[0], &box[1],
                &box[2], &box[3]);
    return box[3] - box[1] > box[2] - box[0];
  };
  EXPECT_TRUE(contains(info, "Page    2 rot:   90") || contains(info, "Page    2 size:  842 x 595") || wordRunsAcross(2))
      << info;
  EXPECT_TRUE(contains(info, "Page    1 rot:   0") && !wordRunsAcross(1)) << info;
  const std::string text = commandOutput("pdftotext " + shellQuoted(printed) + " -");
  EXPECT_TRUE(contains(text, "Portrait words") && contains(text, "Landscape words")) << text;
}

TEST_F(Printing, AWaitingJobIsCancelledAndAnUnknownPrinterRefusesAJob) {
  // Starts at a failing value, so only a status of 0 written by the command passes.
  int status = -1;
  // A disabled CUPS queue still accepts jobs but does not print them, which keeps the job pending
  // long enough to be cancelled.
  commandOutput("cupsdisable TavrenPDF", &status);
  ASSERT_EQ(status, 0);
  pf::Ref<pf::Error> error;
  pf::Ref<pf::PrintJob> job =
      pf::PrintJob::submit(pf::String("TavrenPDF"), writeTwoPages(dir / "held.pdf"), pf::String("held"), 2, &error);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->state(), pf::PrintJob::State::Pending);
  EXPECT_TRUE(job->cancel(&error));
  EXPECT_EQ(waitUntilFinished(*job, 10), pf::PrintJob::State::Cancelled);
  // The server is shared, so the queue is opened again for whichever test runs next.
  commandOutput("cupsenable TavrenPDF");
  // The file exists from the job above, which leaves the printer's name as the reason for the
  // refusal.
  EXPECT_FALSE(pf::PrintJob::submit(pf::String("NoSuchPrinter"), dir / "held.pdf", pf::String("x"), 1, &error));
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->localizedDescription().isEmpty());
}

// The previewer's entry table, its loader and the tavren-previewer command.

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/xml/LWXMLPrintInfo.h"
#include "model/text/LWDeepEquality.h"
#include "model/textmodel/LWTextModel.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsContext.h"
#include "plugins/preview/LWTavrenDocumentLoaderAndRenderer.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "plugins/preview/QuickLookGeneratorPlugin.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

TavrenUUIDBytes uuid(const char* text) {
  TavrenUUIDBytes bytes;
  EXPECT_TRUE(TavrenUUIDFromString(text, &bytes)) << text;
  return bytes;
}

struct CommandResult {
  int status;
  std::string output;  // standard output and error
};

CommandResult run(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string quoted(const std::filesystem::path& p) {
  // Appended piece by piece (GCC's -Wrestrict misreads the chained operator+).
  std::string out(1, '\'');
  out += p.string();
  out += '\'';
  return out;
}
std::string previewer() { return TAVREN_PREVIEWER_PATH; }

// A zip archive of the entries (name, contents).
void writeZip(const std::filesystem::path& path, std::initializer_list<std::pair<const char*, std::string>> entries) {
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, contents] : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
    zipWriteInFileInZip(zip, contents.data(), static_cast<unsigned>(contents.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

}  // namespace

TEST(PreviewEntryPoints, FactoryQueryAndCounts) {
  EXPECT_EQ(QuickLookGeneratorPluginFactory(nullptr, "00000000-0000-0000-0000-000000000000"), nullptr);
  EXPECT_EQ(QuickLookGeneratorPluginFactory(nullptr, nullptr), nullptr);
  const uint32_t before = TavrenPreviewerInstanceCount(TAVREN_PREVIEWER_FACTORY_ID);

  void* plugin = QuickLookGeneratorPluginFactory(nullptr, TAVREN_PREVIEW_GENERATOR_TYPE_ID);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(TavrenPreviewerInstanceCount(TAVREN_PREVIEWER_FACTORY_ID), before + 1);
  auto* instance = static_cast<QuickLookGeneratorPluginType*>(plugin);
  EXPECT_EQ(instance->refCount, 1u);
  EXPECT_EQ(instance->conduitInterface->GeneratePreviewForURL, nullptr);  // filled by the query

  // Any interface but the generator callbacks, the base interface included, is refused with a null out pointer.
  for (const char* other : {TAVREN_BASE_INTERFACE_ID, TAVREN_PREVIEW_GENERATOR_TYPE_ID}) {
    void* out = plugin;
    EXPECT_EQ(QuickLookGeneratorQueryInterface(plugin, uuid(other), &out), TAVREN_E_NOINTERFACE) << other;
    EXPECT_EQ(out, nullptr);
  }
  // Two queries answer the same instance and raise the count twice; it is freed after the matching releases.
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(QuickLookGeneratorQueryInterface(plugin, uuid(TAVREN_PREVIEW_CALLBACKS_INTERFACE_ID), &first), 0);
  ASSERT_EQ(QuickLookGeneratorQueryInterface(plugin, uuid(TAVREN_PREVIEW_CALLBACKS_INTERFACE_ID), &second), 0);
  EXPECT_EQ(first, plugin);
  EXPECT_EQ(second, plugin);
  EXPECT_EQ(instance->refCount, 3u);
  EXPECT_EQ(instance->conduitInterface->GeneratePreviewForURL, &GeneratePreviewForURL);
  EXPECT_EQ(instance->conduitInterface->GenerateThumbnailForURL, &GenerateThumbnailForURL);
  EXPECT_EQ(QuickLookGeneratorPluginAddRef(plugin), 4u);
  EXPECT_EQ(QuickLookGeneratorPluginRelease(plugin), 3u);
  EXPECT_EQ(QuickLookGeneratorPluginRelease(plugin), 2u);
  EXPECT_EQ(QuickLookGeneratorPluginRelease(plugin), 1u);
  EXPECT_EQ(TavrenPreviewerInstanceCount(TAVREN_PREVIEWER_FACTORY_ID), before + 1);
  EXPECT_EQ(QuickLookGeneratorPluginRelease(plugin), 0u);
  EXPECT_EQ(TavrenPreviewerInstanceCount(TAVREN_PREVIEWER_FACTORY_ID), before);
}

TEST(PreviewEntryPoints, PageLimitsFileURLsAndContentTypes) {
  struct Limit {
    int64_t stored;
    uint32_t limit;
  } limits[] = {{-1, 0}, {0, 10}, {3, 3}, {1, 1}, {-2, 0xFFFFFFFEu}};
  for (const Limit& l : limits) EXPECT_EQ(TavrenPreviewPageLimitForStoredValue(l.stored), l.limit) << l.stored;

  char* url = TavrenCopyFileURLForPath("/tmp/a b/\xD7\xA9%.tavren");
  ASSERT_NE(url, nullptr);
  EXPECT_STREQ(url, "file:///tmp/a%20b/%D7%A9%25.tavren");
  std::free(url);
  EXPECT_EQ(TavrenCopyFileURLForPath("relative/path"), nullptr);

  // Only file URLs are drawn; the request stays empty for any other.
  TempDir dir;
  for (const char* other : {"http://example.com/a.tavren", "file:relative", "file:///a%00b", "file:///a%zz", ""}) {
    TavrenPreviewRequest* request = TavrenPreviewRequestCreateForPDF((dir / "out.pdf").c_str());
    EXPECT_EQ(GeneratePreviewForURL(nullptr, request, other, TAVREN_PACKAGE_DOCUMENT_TYPE, nullptr), 0);
    EXPECT_EQ(TavrenPreviewRequestPageCount(request), 0u) << other;
    EXPECT_FALSE(TavrenPreviewRequestWasWritten(request));
    TavrenPreviewRequestFree(request);
    TavrenPreviewRequest* thumbnail = TavrenPreviewRequestCreateForThumbnail((dir / "out.png").c_str(), 64);
    EXPECT_EQ(GenerateThumbnailForURL(nullptr, thumbnail, other, TAVREN_PACKAGE_DOCUMENT_TYPE, nullptr, 64, 64), 0);
    EXPECT_FALSE(TavrenPreviewRequestWasWritten(thumbnail));
    TavrenPreviewRequestFree(thumbnail);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.pdf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));

  // Content types from the file itself.
  std::filesystem::create_directory(dir / "doc.tavren");
  std::filesystem::create_directory(dir / "form.tavtem");
  tavren_test::writeFile(dir / "zipped.tavren", std::string("PK\x03\x04rest", 8));
  tavren_test::writeFile(dir / "zipped.tavtem", std::string("PK\x05\x06", 4));
  tavren_test::writeFile(dir / "old.tavren", "typedstream");
  tavren_test::writeFile(dir / "old.ttem", "typedstream");
  struct Type {
    const char* name;
    const char* type;
  } types[] = {{"doc.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE},   {"form.tavtem", TAVREN_PACKAGE_TEMPLATE_TYPE},
               {"zipped.tavren", TAVREN_ZPACKAGE_DOCUMENT_TYPE}, {"zipped.tavtem", TAVREN_ZPACKAGE_TEMPLATE_TYPE},
               {"old.tavren", TAVREN_BINARY_DOCUMENT_TYPE},     {"old.ttem", TAVREN_BINARY_TEMPLATE_TYPE},
               {"missing.tavren", nullptr}};
  for (const Type& t : types) {
    const char* found = TavrenDocumentContentTypeOfFile((dir / t.name).c_str());
    if (!t.type)
      EXPECT_EQ(found, nullptr) << t.name;
    else
      EXPECT_STREQ(found, t.type) << t.name;
  }
}

TEST(PreviewLoader, PackageAndZippedPackageReadTheSameDocument) {
  TempDir dir;
  preview_test::Document document;
  document.addParagraph(u"\u05E9\u05DC\u05D5\u05DD and hello");
  document.addParagraph(u"\u0645\u0631\u062D\u0628\u0627");
  ASSERT_TRUE(document.writePackage(dir / "doc.tavren"));
  ASSERT_TRUE(document.writeZippedPackage(dir / "zipped.tavren"));

  auto folder = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / "doc.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE);
  auto zipped =
      LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / "zipped.tavren", TAVREN_ZPACKAGE_DOCUMENT_TYPE);
  ASSERT_NE(folder->textModel(), nullptr) << folder->failureReason().utf8();
  ASSERT_NE(zipped->textModel(), nullptr) << zipped->failureReason().utf8();
  EXPECT_TRUE(folder->textModel()->isDeeplyEqual(zipped->textModel(), false));
  EXPECT_TRUE(folder->textModel()->isDeeplyEqual(document.model().get(), false));
  EXPECT_NE(folder->documentSetup(), nullptr);
  EXPECT_NE(folder->documentInfo(), nullptr);
  EXPECT_NE(folder->openingDate(), nullptr);
  EXPECT_NE(folder->creationDate(), nullptr);
  // Without stored print settings the paper is the locale's (never zero, so layout always ends).
  EXPECT_EQ(folder->printInfo(), nullptr);
  EXPECT_GT(folder->paperSize().width, 0);
  EXPECT_GT(folder->paperSize().height, 0);

  // Stored print settings give their paper.
  document.printInfo = LWXMLPrintInfo::printInfoWithSettings(nullptr)->printInfoBySettingPage(
      pf::Size{500, 700}, LWXMLPrintInfo::DefaultMargins, LWXMLPrintInfo::PortraitOrientation);
  ASSERT_TRUE(document.writePackage(dir / "paper.tavren"));
  auto paper = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / "paper.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE);
  EXPECT_EQ(paper->paperSize().width, 500);
  EXPECT_EQ(paper->paperSize().height, 700);
}

// The marks of the saved selection are taken out of the text, as the application's reader does: the preview shows
// the document's own characters only.
TEST(PreviewLoader, TheSavedSelectionIsNoTextOfThePreview) {
  TempDir dir;
  preview_test::Document document;
  document.addParagraph(u"hello world");
  ASSERT_TRUE(document.writePackage(dir / "doc.tavren"));
  const std::filesystem::path main = dir / "doc.tavren" / "main.xml";
  std::string xml = tavren_test::readFile(main);
  const size_t at = xml.find("hello");
  ASSERT_NE(at, std::string::npos);
  xml.insert(at + 5, "<selection-insertion-point/>");
  tavren_test::writeFile(main, xml);
  auto loader = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / "doc.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE);
  ASSERT_NE(loader->textModel(), nullptr) << loader->failureReason().utf8();
  EXPECT_TRUE(loader->textModel()->isDeeplyEqual(document.model().get(), false));
}

TEST(PreviewLoader, BinaryDocumentsReadTheirTextModel) {
  // Older binary documents (the previewer fuzz target's seeds): a document dictionary whose "textModel" holds the
  // text model's own archive. A model of the oldest form with page models is converted: page ranges throughout,
  // a page-style break between pages formatted differently, nothing left to convert. Entries that are not page
  // models are left out.
  struct Case {
    const char* seed;
    const char16_t* start;
    bool convertedFrom19;
  } cases[] = {{"binary-v1-plain.typedstream", u"plain\rtext", false},
               {"binary-v1-styled.typedstream", u"one\r", false},
               {"binary-v6-style-set.typedstream", u"one\r", false},
               {"pre19-three-pages.tvd", u"The first page of the old document.\uF501", true}};
  for (const Case& c : cases) {
    auto loader = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(
        tavren_test::sourceDir() / "fuzz/corpus/preview_document_fuzz" / c.seed, TAVREN_BINARY_DOCUMENT_TYPE);
    ASSERT_NE(loader->textModel(), nullptr) << c.seed << ": " << loader->failureReason().utf8();
    EXPECT_TRUE(loader->failureReason().isEmpty()) << c.seed;
    pf::MutableAttributedString* text = loader->textModel()->text();
    EXPECT_TRUE(text->string().hasPrefix(pf::String(c.start))) << c.seed;
    EXPECT_FALSE(loader->textModel()->needToConvertFrom19()) << c.seed;
    EXPECT_EQ(loader->textModel()->oldPageModels(), nullptr) << c.seed;
    if (c.convertedFrom19) {
      for (uint32_t i = 0; i < text->length(); ++i) EXPECT_NE(text->attributeAtIndex(kPageStyleKey, i), nullptr) << c.seed;
      EXPECT_EQ(loader->plannedPages()->count(), 3u) << c.seed;
    }
    EXPECT_NE(loader->documentSetup(), nullptr) << c.seed;
    EXPECT_NE(loader->documentInfo(), nullptr) << c.seed;
    EXPECT_NE(loader->printInfo(), nullptr) << c.seed;
  }
}

TEST(PreviewLoader, UnreadableDocumentsLeaveNoModel) {
  TempDir dir;
  preview_test::Document document;
  document.addParagraph(u"hello");
  ASSERT_TRUE(document.writePackage(dir / "doc.tavren"));
  std::string xml = tavren_test::readFile(dir / "doc.tavren" / "main.xml");
  // A package whose main.xml is cut short, one without it, a binary file of garbage.
  std::filesystem::create_directory(dir / "cut.tavren");
  tavren_test::writeFile(dir / "cut.tavren" / "main.xml", xml.substr(0, xml.size() / 2));
  std::filesystem::create_directory(dir / "empty.tavren");
  tavren_test::writeFile(dir / "garbage.tavren", "not a document at all");
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {{"cut.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE},
               {"empty.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE},
               {"garbage.tavren", TAVREN_BINARY_DOCUMENT_TYPE},
               {"missing.tavren", TAVREN_PACKAGE_DOCUMENT_TYPE}};
  for (const Case& c : cases) {
    auto loader = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / c.name, c.type);
    EXPECT_EQ(loader->textModel(), nullptr) << c.name;
    EXPECT_FALSE(loader->failureReason().isEmpty()) << c.name;
    EXPECT_EQ(loader->plannedPages()->count(), 0u) << c.name;
    EXPECT_EQ(loader->firstPageSize().width, 100) << c.name;
  }
  // A zipped package that cannot be opened says so.
  tavren_test::writeFile(dir / "broken.tavren", std::string("PK\x03\x04", 4) + std::string(100, 'x'));
  auto broken = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / "broken.tavren", TAVREN_ZPACKAGE_DOCUMENT_TYPE);
  EXPECT_EQ(broken->failureReason().utf8(), "not a zip archive");
}

// The previewer and the indexer read a package the same way and fail on the same packages with the same words; a
// parse failure names the parser's error and the line.
TEST(PreviewLoader, PreviewerAndIndexerAgreeOnWhatIsAnError) {
  TempDir dir;
  auto package = [&](const char* name, const std::string& xml) {
    std::filesystem::create_directory(dir / name);
    tavren_test::writeFile(dir / name / "main.xml", xml);
  };
  package("empty.tavren", "");
  package("mismatch.tavren", "<?xml version=\"1.0\"?>\n<archive>\n<root>\n</archive>");
  std::filesystem::create_directory(dir / "pipe.tavren");
  ASSERT_EQ(mkfifo((dir / "pipe.tavren" / "main.xml").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* previewer;
  } cases[] = {
      {"empty.tavren", "main.xml is empty"},
      {"pipe.tavren", "main.xml is not a regular file"},
      {"mismatch.tavren", "main.xml line 4: Mismatch open close element"},
  };
  for (const Case& c : cases) {
    auto loader = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / c.name, TAVREN_PACKAGE_DOCUMENT_TYPE);
    EXPECT_EQ(loader->failureReason().utf8(), c.previewer) << c.name;
#ifdef TAVREN_INDEXER_PATH
    CommandResult indexed = run(std::string(TAVREN_INDEXER_PATH) + " " + quoted(dir / c.name));
    EXPECT_EQ(indexed.status, 1) << c.name;
    EXPECT_NE(indexed.output.find(c.previewer), std::string::npos) << c.name << ": " << indexed.output;
#endif
  }
}

// Each command line tool that reads a document says why it refused one in the previewer's words: the reason, not
// one sentence for every refusal.
TEST(PreviewerCommand, EveryToolGivesTheReasonOfARefusal) {
  TempDir dir;
  auto folder = [&](const char* name) {
    std::filesystem::create_directory(dir / name);
    return dir / name;
  };
  tavren_test::writeFile(dir / "secret.xml", "<x/>");
  std::filesystem::create_symlink(dir / "secret.xml", folder("link.tavren") / "main.xml");
  (void)folder("empty.tavren");
  tavren_test::writeFile(folder("blank.tavren") / "main.xml", "");
  writeZip(dir / "slip.tavren", {{"../../evil.txt", "x"}, {"main.xml", "<x/>"}});
  writeZip(dir / "nothing.tavren", {{"other.xml", "<x/>"}});
  std::string zip;
  {
    writeZip(dir / "whole.tavren", {{"main.xml", "<x/>"}, {"a", std::string(4000, 'a')}});
    zip = tavren_test::readFile(dir / "whole.tavren");
  }
  tavren_test::writeFile(dir / "cut.tavren", zip.substr(0, zip.size() / 2));
  const std::vector<std::string> tools = {
      previewer() + " --pdf %s " + quoted(dir / "out.pdf"),
#ifdef TAVREN_INDEXER_PATH
      std::string(TAVREN_INDEXER_PATH) + " %s",
#endif
#ifdef TAVREN_CONVERT_PATH
      std::string(TAVREN_CONVERT_PATH) + " %s " + quoted(dir / "out.rtf"),
#endif
  };
  ASSERT_EQ(tools.size(), 3u) << "the indexer and the converter are built beside the previewer";
  for (const char* name : {"link.tavren", "empty.tavren", "blank.tavren", "slip.tavren", "nothing.tavren",
                           "cut.tavren"}) {
    std::string reason;
    for (const std::string& tool : tools) {
      std::string command = tool;
      command.replace(command.find("%s"), 2, quoted(dir / name));
      const CommandResult result = run(command);
      EXPECT_EQ(result.status, 1) << command << ": " << result.output;
      // The last line: "<tool>: <path>: <reason>".
      std::string line = result.output;
      while (!line.empty() && line.back() == '\n') line.pop_back();
      line = line.substr(line.rfind('\n') == std::string::npos ? 0 : line.rfind('\n') + 1);
      const std::string path = (dir / name).string() + ": ";
      const size_t at = line.find(path);
      ASSERT_NE(at, std::string::npos) << command << ": " << result.output;
      const std::string said = line.substr(at + path.size());
      if (reason.empty()) reason = said;
      EXPECT_EQ(said, reason) << command;
    }
    EXPECT_NE(reason.find(' '), std::string::npos) << name;
    EXPECT_EQ(reason.find("Bad zip file"), std::string::npos) << name;
    EXPECT_EQ(reason.find("cannot be read"), std::string::npos) << name;
  }
}

TEST(PreviewerCommand, UsageAndRefusals) {
  TempDir dir;
  EXPECT_EQ(run(previewer()).status, 2);
  EXPECT_EQ(run(previewer() + " --help").status, 0);
  EXPECT_EQ(run(previewer() + " --thumbnail 0 a b").status, 2);
  EXPECT_EQ(run(previewer() + " --thumbnail big a b").status, 2);
  EXPECT_EQ(run(previewer() + " --pdf a b --limit -2").status, 2);
  EXPECT_EQ(run(previewer() + " --pdf a b --limit").status, 2);

  // Hostile zipped packages: an entry that climbs out of the package, a bomb, a cut main.xml. Each is refused with
  // a message, and whatever stood at OUT stays as it was.
  writeZip(dir / "slip.tavren", {{"../../evil.txt", "x"}, {"main.xml", "<x/>"}});
  writeZip(dir / "bomb.tavren", {{"main.xml", std::string(size_t(1) << 24, '<')}});
  writeZip(dir / "cut.tavren", {{"main.xml", "<?xml version='1.0'?><root><text-model version='6'><document-te"}});
  tavren_test::writeFile(dir / "out.pdf", "old");
  tavren_test::writeFile(dir / "out.png", "old");
  for (const char* name : {"slip.tavren", "bomb.tavren", "cut.tavren", "missing.tavren"}) {
    CommandResult pdf = run(previewer() + " --pdf " + quoted(dir / name) + " " + quoted(dir / "out.pdf"));
    EXPECT_EQ(pdf.status, 1) << name << ": " << pdf.output;
    EXPECT_NE(pdf.output.find("tavren-previewer: "), std::string::npos) << name;
    CommandResult png = run(previewer() + " --thumbnail 128 " + quoted(dir / name) + " " + quoted(dir / "out.png"));
    EXPECT_EQ(png.status, 1) << name << ": " << png.output;
  }
  EXPECT_EQ(tavren_test::readFile(dir / "out.pdf"), "old");
  EXPECT_EQ(tavren_test::readFile(dir / "out.png"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "evil.txt"));
}

TEST(PreviewerData, MimeTypesAndThumbnailerEntry) {
  TempDir dir;
  const std::filesystem::path data = tavren_test::sourceDir() / "plugins" / "preview" / "data";
  std::filesystem::create_directories(dir / "mime" / "packages");
  std::filesystem::copy_file(data / "tavren-mime.xml", dir / "mime" / "packages" / "tavren.xml");
  CommandResult update = run("update-mime-database " + quoted(dir / "mime"));
  ASSERT_EQ(update.status, 0) << update.output;
  std::string globs = tavren_test::readFile(dir / "mime" / "globs2");
  for (const char* line : {"application/x-tavren-document:*.tavren", "application/x-tavren-template:*.tavtem",
                           "application/x-tavren-binary-template:*.ttem", "inode/x-tavren-package:*.tavren"})
    EXPECT_NE(globs.find(line), std::string::npos) << line;

  std::string entry = tavren_test::readFile(data / "tavren.thumbnailer");
  EXPECT_EQ(entry.rfind("[Thumbnailer Entry]\n", 0), 0u);
  EXPECT_NE(entry.find("\nExec=tavren-previewer --thumbnail %s %i %o\n"), std::string::npos);
  EXPECT_NE(entry.find("application/x-tavren-document;"), std::string::npos);
}


// A document whose whole preview needs more than the memory budget is refused before the process holds more than
// the budget, everything it holds counted (its code and mapped files as well as its data); within a larger budget
// the same preview is made. The budgets are not applied in builds with sanitizers, which reserve their own memory,
// so the test is built only without them.
#if !defined(__SANITIZE_ADDRESS__)
TEST(PreviewerCommand, APreviewPastTheMemoryBudgetIsRefusedBeforeTheBudgetIsPassed) {
  TempDir dir;
  preview_test::Document document;
  const std::u16string phrase = u"The long paragraph goes on and on past every page the preview shows. ";
  std::u16string text;
  while (text.size() < (size_t(1) << 20)) text += phrase;
  document.addParagraph(text);
  ASSERT_TRUE(document.writeZippedPackage(dir / "long.tavren"));
  // Runs the previewer, answering its exit status and the most memory it held (KiB).
  auto measured = [&](const char* mebibytes) {
    const std::string in = (dir / "long.tavren").string(), out = (dir / "long.pdf").string(),
                      program = TAVREN_PREVIEWER_PATH;
    std::vector<const char*> argv = {program.c_str(), "--memory", mebibytes, "--pdf", in.c_str(), out.c_str(),
                                     "--limit", "-1", nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()),
                                    environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage {};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid) return std::pair<int, long>{-1, 0};
    return std::pair<int, long>{WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
  };
  const auto [refused, heldRefused] = measured("64");
  EXPECT_EQ(refused, 1);
  EXPECT_LE(heldRefused, 64 * 1024);
  EXPECT_FALSE(std::filesystem::exists(dir / "long.pdf"));
  const auto [made, heldMade] = measured("512");
  EXPECT_EQ(made, 0);
  EXPECT_LE(heldMade, 512 * 1024);
  EXPECT_TRUE(std::filesystem::exists(dir / "long.pdf"));
}
#endif

// A document of one paragraph far longer than a page: the thumbnail lays out only the first page, shaping and
// setting the paragraph only as far as it goes, so it is made within a memory budget that the whole paragraph
// would pass (the budget holds in builds without sanitizers).
TEST(PreviewerCommand, ALongParagraphIsThumbnailedWithinTheBudget) {
  TempDir dir;
  preview_test::Document document;
  const std::u16string phrase = u"The long paragraph goes on and on past every page the thumbnail shows. ";
  std::u16string text;
  while (text.size() < (size_t(2) << 20)) text += phrase;
  document.addParagraph(text);
  ASSERT_TRUE(document.writeZippedPackage(dir / "long.tavren"));

  auto loader = LWTavrenDocumentLoaderAndRenderer::initWithFilePath(dir / "long.tavren", TAVREN_ZPACKAGE_DOCUMENT_TYPE);
  ASSERT_NE(loader->textModel(), nullptr) << loader->failureReason().utf8();
  loader->setPlannedPageLimit(1);
  ASSERT_NE(loader->plannedPages(), nullptr);
  EXPECT_GE(loader->plannedPages()->count(), 1u);
  EXPECT_LE(loader->plannedPages()->count(), 2u);
  pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::imageContext(60, 85);
  EXPECT_TRUE(loader->renderToThumbnailContext(*context));

  CommandResult png = run(previewer() + " --memory 192 --thumbnail 128 " + quoted(dir / "long.tavren") + " " +
                          quoted(dir / "long.png"));
  EXPECT_EQ(png.status, 0) << png.output;
  EXPECT_GT(std::filesystem::file_size(dir / "long.png"), 0u);
}

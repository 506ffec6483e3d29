// The plug-in entry table and the tavren-indexer command over it.

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sstream>

#include "foundation/packages/LWFileWrapperAdditions.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "plugins/index/MetadataImporterPlugin.h"
#include "plugins/index/TavrenIndexAttributes.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

// EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
// returns one. A text that does not parse fails the calling test and is printed.
TavrenUUIDBytes uuid(const char* text) {
  TavrenUUIDBytes bytes;
  EXPECT_TRUE(TavrenUUIDFromString(text, &bytes)) << text;
  return bytes;
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so a
// command started next reads the whole text.
void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The status is the exit code, or -1 when the command could not be started or did not exit by
// itself, as after a signal. The output is standard output alone unless the command redirects more
// into it.
struct CommandResult {
  int status;
  std::string out;
};

// The command goes through the shell, so pipes and redirections work, and the status of a pipeline
// is that of its last command. The output is read to its end before pclose waits for the exit.
CommandResult run(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string indexer() { return TAVREN_INDEXER_PATH; }

// Single quotes keep spaces and shell signs in the path literal; the path itself must hold no
// single quote.
std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace

TEST(EntryPoints, FactoryQueryAndCounts) {
  EXPECT_EQ(MetadataImporterPluginFactory(nullptr, "00000000-0000-0000-0000-000000000000"), nullptr);
  EXPECT_EQ(MetadataImporterPluginFactory(nullptr, nullptr), nullptr);

  // The count is compared with this starting value, not with zero, so instances that other code
  // still holds do not matter.
  const uint32_t before = TavrenIndexerInstanceCount(TAVREN_INDEXER_FACTORY_ID);
  void* plugin = MetadataImporterPluginFactory(nullptr, TAVREN_METADATA_IMPORTER_TYPE_ID);
  ASSERT_NE(plugin, nullptr);
  auto* instance = static_cast<MetadataImporterPluginType*>(plugin);
  EXPECT_EQ(instance->refCount, 1u);
  EXPECT_STREQ(instance->factoryID, TAVREN_INDEXER_FACTORY_ID);
  EXPECT_EQ(instance->conduitInterface->reserved, nullptr);
  EXPECT_EQ(TavrenIndexerInstanceCount(TAVREN_INDEXER_FACTORY_ID), before + 1);

  // Starts as a non-null value, so the null found after the refused query shows that the query
  // wrote it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(MetadataImporterQueryInterface(plugin, uuid("11111111-2222-3333-4444-555555555555"), &out),
            TAVREN_E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(instance->refCount, 1u);
  // Both interfaces answer with the same pointer, and each successful query adds a reference: 1
  // from the factory plus 2 makes 3.
  for (const char* id : {TAVREN_METADATA_IMPORTER_INTERFACE_ID, TAVREN_BASE_INTERFACE_ID}) {
    EXPECT_EQ(MetadataImporterQueryInterface(plugin, uuid(id), &out), 0);
    EXPECT_EQ(out, plugin);
  }
  EXPECT_EQ(instance->refCount, 3u);
  // The calls through the interface table and the plain release function work on one count: 3 to
  // 4, back to 3, then 2, 1 and 0. The instance must not be touched after the last release.
  EXPECT_EQ(instance->conduitInterface->AddRef(plugin), 4u);
  EXPECT_EQ(instance->conduitInterface->Release(plugin), 3u);
  EXPECT_EQ(MetadataImporterPluginRelease(plugin), 2u);
  EXPECT_EQ(MetadataImporterPluginRelease(plugin), 1u);
  EXPECT_EQ(MetadataImporterPluginRelease(plugin), 0u);  // freed
  EXPECT_EQ(TavrenIndexerInstanceCount(TAVREN_INDEXER_FACTORY_ID), before);

  TavrenUUIDBytes ignored;
  // In turn: no text, a digit short, a letter that is not hexadecimal, a digit in the place of the
  // first hyphen, and a digit too many.
  for (const char* bad : {"", "336B01DA-785F-4FD7-8CFE-3D05F640FE5", "336B01DA-785F-4FD7-8CFE-3D05F640FE5G",
                          "336B01DA0785F-4FD7-8CFE-3D05F640FE5F", "336B01DA-785F-4FD7-8CFE-3D05F640FE5F0"})
    EXPECT_FALSE(TavrenUUIDFromString(bad, &ignored)) << bad;
}

TEST(EntryPoints, AnyExceptionBecomesTheEntrysFailureAnswerAndALogLine) {
  struct Row {
    const char* name;
    std::function<int()> body;
    // What the log line holds after the entry's name. Running out of memory is logged under a
    // platform exception name, while a standard exception gives its message only.
    const char* logged;
  } rows[] = {
      {"platform", [] () -> int { throw pf::Exception("NSRangeException", "out of range"); }, "Caught NSRangeException: out of range"},
      {"memory", [] () -> int { throw std::bad_alloc(); }, "Caught NSMallocException: out of memory"},
      {"standard", [] () -> int { throw std::runtime_error("broken"); }, "Caught broken"},
      {"other", [] () -> int { throw 7; }, "Caught an unknown exception"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new capture for each row, so the count of one line does not include the lines of earlier
    // rows.
    pf::LogCapture log;
    EXPECT_EQ(TavrenGuardEntry("Entry", -1, r.body), -1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(pf::String((std::string("Entry: ") + r.logged).c_str()))) << log.lines()[0].utf8();
  }
  pf::LogCapture log;
  // A body that returns normally passes its own value through, here 3 instead of the failure
  // answer -1, and logs nothing.
  EXPECT_EQ(TavrenGuardEntry("Entry", -1, [] { return 3; }), 3);
  EXPECT_TRUE(log.lines().empty());
}

TEST(EntryPoints, MetadataAttributes) {
  TempDir dir;
  std::filesystem::create_directory(dir / "doc.tavren");
  writeText(dir / "doc.tavren" / "main.xml",
            "<archive><root><p><c>Text</c></p><document-info><variables><variable>T</variable><variable>S</variable>"
            "<variable>A</variable></variables><category>C</category><comments>note</comments></document-info>"
            "</root></archive>");
  TavrenIndexAttributes* attributes = TavrenIndexAttributesCreate();
  // No keywords: every other attribute is still set; subject and category never are.
  EXPECT_TRUE(GetMetadataForFile(nullptr, attributes, TAVREN_PACKAGE_DOCUMENT_TYPE, (dir / "doc.tavren").c_str()));
  // The comparison covers the order of the keys too. The document does hold a subject, "S", and a
  // category, "C", so their absence here is not for want of a value.
  EXPECT_EQ(attributes->values->allKeys(),
            (std::vector<pf::String>{"textContent", "authors", "comment", "title"}));
  // Authors are a list even when there is a single one.
  auto* authors = dynamic_cast<pf::Array*>(attributes->values->objectForKey("authors"));
  ASSERT_TRUE(authors);
  EXPECT_EQ(authors->count(), 1u);
  // The end of a paragraph adds the line break.
  EXPECT_EQ(attributes->values->stringForKey("textContent"), "Text\n");
  TavrenIndexAttributesFree(attributes);

  // Every other content type goes to the binary reader, which refuses XML; unreadable paths give false.
  attributes = TavrenIndexAttributesCreate();
  // This same file was just read as part of the package, so the content type alone sends it to the
  // other reader.
  EXPECT_FALSE(GetMetadataForFile(nullptr, attributes, "com.brisko.tavren.package.template",
                                  (dir / "doc.tavren" / "main.xml").c_str()));
  EXPECT_FALSE(GetMetadataForFile(nullptr, attributes, TAVREN_ZPACKAGE_DOCUMENT_TYPE, (dir / "missing").c_str()));
  // Both refused calls used this one object, so neither may leave a partial set of attributes
  // behind.
  EXPECT_EQ(attributes->values->count(), 0u);
  TavrenIndexAttributesFree(attributes);
}

TEST(EntryPoints, NoValueWhereTheDocumentHasNone) {
  // A document whose information is empty, and one whose information holds the placeholders a new (imported)
  // document starts with, each with the empty header and footer texts of a page style before its text: neither
  // gives a title, authors, keywords or comment, and the text starts with the text.
  TempDir dir;
  const char* const infos[] = {
      "<variables><variable></variable><variable></variable><variable></variable></variables><keywords></keywords>"
      "<comments></comments>",
      "<variables><variable>&lt;title&gt;</variable><variable>&lt;subject&gt;</variable><variable>&lt;author&gt;"
      "</variable></variables><keywords>&lt;keywords&gt;</keywords><category>&lt;category&gt;</category>"
      "<comments>&lt;comments&gt;</comments>"};
  for (const char* info : infos) {
    SCOPED_TRACE(info);
    // Each round starts from a new folder; in the first round there is nothing to remove, which is
    // not an error.
    std::filesystem::remove_all(dir / "doc.tavren");
    std::filesystem::create_directory(dir / "doc.tavren");
    // The header and footer each hold an empty paragraph ahead of the root. Were they counted as
    // text, the result would begin with line breaks.
    writeText(dir / "doc.tavren" / "main.xml",
              std::string("<archive><pooled-objects><page-style><odd-attributes><header-text><p><c/></p></header-text>"
                          "<footer-text><p><c/></p></footer-text></odd-attributes></page-style></pooled-objects>"
                          "<root><p><c>Text</c></p><p><c/></p><p><c>More</c></p><document-info>") +
                  info + "</document-info></root></archive>");
    TavrenIndexAttributes* attributes = TavrenIndexAttributesCreate();
    EXPECT_TRUE(GetMetadataForFile(nullptr, attributes, TAVREN_PACKAGE_DOCUMENT_TYPE, (dir / "doc.tavren").c_str()));
    EXPECT_EQ(attributes->values->allKeys(), (std::vector<pf::String>{"textContent"}));
    // An empty paragraph in the body does count: "Text" and its break, a break alone, then "More"
    // and its break.
    EXPECT_EQ(attributes->values->stringForKey("textContent"), "Text\n\nMore\n");
    TavrenIndexAttributesFree(attributes);
  }
}

TEST(EntryPoints, JSONEscapesEveryCharacterThatNeedsIt) {
  std::u16string all;
  // Starts at zero, so the NUL character and all other control characters are covered.
  for (char16_t c = 0; c < 0x80; ++c) all.push_back(c);
  all += u"\u2028\u2029\u05D0\U0001F600";
  all.push_back(0xD800);  // unpaired
  std::string literal = jsonStringLiteral(pf::String(all));
  EXPECT_EQ(literal.find('\n'), std::string::npos);
  EXPECT_NE(literal.find("\\u0000\\u0001"), std::string::npos);
  EXPECT_NE(literal.find("\\\""), std::string::npos);
  EXPECT_NE(literal.find("\\\\"), std::string::npos);
  EXPECT_NE(literal.find("\\u2028\\u2029"), std::string::npos);
  EXPECT_NE(literal.find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD for the lone surrogate

  // The JSON parser reads back exactly the text, lone surrogate aside.
  TempDir dir;
  writeText(dir / "s.json", literal);
  // The program stands in single quotes for the shell, so it may use only double quotes itself.
  CommandResult back = run("python3 -c 'import json,sys; s=json.load(open(sys.argv[1])); "
                 "sys.stdout.write(\"%d %x\" % (len(s), ord(s[-3])))' " + quoted(dir / "s.json"));
  EXPECT_EQ(back.status, 0);
  // The text has 128 + 3 + 1 + 1 = 133 characters, as Python counts the surrogate pair as one.
  // Third from the end is U+05D0, before the emoji and the replacement character.
  EXPECT_EQ(back.out, "133 5d0");
}

TEST(EntryPoints, CommandOnEveryFormWithJSONParser) {
  TempDir dir;
  const std::filesystem::path folder = tavren_test::fixturesDir() / "index" / "every-kind";
  // Folder, zipped (the foundation's zip writer) and gzip forms of the same document.
  pf::Ref<pf::Data> xml = pf::readFile(folder / "main.xml");
  ASSERT_TRUE(xml);
  auto package = pf::FileWrapper::directoryWithFileWrappers();
  package->addRegularFile(xml, "main.xml");
  writeText(dir / "zipped.tavren", "");
  {
    // The bytes belong to the zipped wrapper, so it has to live until they are written.
    pf::Ref<pf::FileWrapper> zipped = fileWrapperByZipping(*package);
    const pf::Data* bytes = zipped->regularFileContents();
    std::ofstream(dir / "zipped.tavren", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->bytes()), static_cast<std::streamsize>(bytes->length()));
  }
  std::filesystem::create_directory(dir / "gz.tavren");
  std::filesystem::copy_file(folder / "main.xml", dir / "gz.tavren" / "main.xml");
  // gzip replaces main.xml with main.xml.gz, so the folder holds the compressed form only.
  ASSERT_EQ(std::system(("gzip -N " + quoted(dir / "gz.tavren" / "main.xml")).c_str()), 0);

  // The JSON parser reads what the command prints, and every kind of text is in it.
  writeText(dir / "check.py",
            "import json, sys\n"
            "d = json.load(sys.stdin)\n"
            "t = d['textContent']\n"
            "assert set(d) == {'textContent', 'title', 'authors', 'keywords', 'comment'}, d\n"
            "assert d['title'] == 'A Test Title' and d['authors'] == ['Ada Writer'], d\n"
            "assert d['keywords'] == ['index, test'] and d['comment'] == 'Line one\\nLine two\\ttabbed', d\n"
            "assert 'First \"paragraph\"\\twith a tab & a bold run\\n' in t, t\n"
            "assert '\\u05e9\\u05dc\\u05d5\\u05dd' in t and '\\u0645\\u0631\\u062d\\u0628\\u0627' in t, t\n"
            "assert 'A footnote.' in t and 'Figure 1\\nA caption' in t and 'cell one\\n\\ncell two' in t, t\n"
            "assert '\\U0001F600' in t and 'backslash \\\\ done' in t, t\n"
            "print('ok')\n");
  for (const std::filesystem::path& in : {folder, dir / "zipped.tavren", dir / "gz.tavren"}) {
    // The status is that of the check script, not of the indexer. A failed indexer still shows,
    // since empty input is not JSON and "ok" is then never printed.
    CommandResult checked = run(indexer() + " " + quoted(in) + " | python3 " + quoted(dir / "check.py"));
    EXPECT_EQ(checked.status, 0) << in;
    EXPECT_EQ(checked.out, "ok\n") << in;
    // The JSON tool of the platform's Python agrees it is JSON.
    EXPECT_EQ(run(indexer() + " " + quoted(in) + " | python3 -m json.tool > /dev/null").status, 0) << in;
  }
}

TEST(EntryPoints, CommandRefusesUnreadableDocuments) {
  TempDir dir;
  std::filesystem::create_directory(dir / "truncated.tavren");
  // Cut inside a text with every element still open, whereas the empty folder below has no
  // main.xml at all.
  writeText(dir / "truncated.tavren" / "main.xml", "<archive><root><p><c>cut off");
  std::filesystem::create_directory(dir / "empty.tavren");
  writeText(dir / "random.tavren", "random bytes that are no document");
  // Begins with the signature of a zip entry, but no archive follows it.
  writeText(dir / "not-a-zip.tavren", std::string("PK\x03\x04", 4) + "garbage");
  // A zipped package with an entry that leaves the package.
  zipFile zf = zipOpen64((dir / "slip.tavren").c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  // The first entry is the one a package normally has; the second name climbs two folders up. Both
  // get the same 22 bytes of content.
  for (const char* name : {"main.xml", "../../slipped.txt"}) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zf, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
    zipWriteInFileInZip(zf, "<a><p><c>x</c></p></a>", 22);
    zipCloseFileInZip(zf);
  }
  // Closing writes the zip's central directory, so it must come before the command opens the file.
  zipClose(zf, nullptr);
  for (const char* name :
       {"truncated.tavren", "empty.tavren", "random.tavren", "not-a-zip.tavren", "slip.tavren", "missing"}) {
    // The messages go to a file that each run overwrites, which leaves only standard output in the
    // result.
    CommandResult r = run(indexer() + " " + quoted(dir / name) + " 2>" + quoted(dir / "err.txt"));
    EXPECT_EQ(r.status, 1) << name;
    // Nothing may be printed on failure, so a program reading the output never gets part of a JSON
    // text.
    EXPECT_EQ(r.out, "") << name;
    std::ifstream err(dir / "err.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("tavren-indexer: "), std::string::npos) << name << ": " << text.str();
  }
  // Without a path the command answers 2, which sets wrong usage apart from a document it cannot
  // read, 1.
  EXPECT_EQ(run(indexer() + " 2>/dev/null").status, 2);
}

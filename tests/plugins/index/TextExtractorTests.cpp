// The package text extractor: the scheme of element names, the document variables, and reading the XML from a
// package folder (main.xml, main.xml.gz from any gzip) and from a zipped package, with hostile input refused.

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <sys/stat.h>

#include <fstream>

#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/xml/LWNSDataZip.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "plugins/index/LWXMLDocumentTextExtractor.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

// Drives the package text extractor from XML held in memory, from package folders and from zip
// files, and compares the dictionary it returns. The helpers build the inputs (plain bytes, zip
// archives, gzip data) and turn each lookup into a string, so a missing entry shows up as an
// ordinary mismatch. Tests about refused input keep the extractor itself, because its reason is
// read after the extraction has failed. Folder and zip tests write into their own TempDir, and a
// package must be complete on disk before an extractor is asked for its contents.
pf::Ref<pf::Data> bytesOf(std::string_view text) { return pf::make<pf::Data>(text.data(), text.size()); }

pf::Ref<pf::Dictionary> extract(std::string_view xml) {
  auto extractor = pf::make<LWXMLDocumentTextExtractor>(bytesOf(xml));
  return extractor->extractDocumentDictionary();
}

// Gives "<absent>" for a null dictionary, a missing key and an object that is not a string, which
// keeps these apart from an entry that is present but empty.
std::string value(const pf::Dictionary* d, const char* key) {
  auto* s = d ? dynamic_cast<pf::StringObject*>(d->objectForKey(key)) : nullptr;
  return s ? s->value().utf8() : std::string("<absent>");
}

// The stream is flushed and closed when it goes out of scope, so the file is complete once this
// returns.
void writeFile(const std::filesystem::path& path, const pf::Data& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.bytes()), static_cast<std::streamsize>(data.length()));
}

// A zip archive written entry by entry with the zip library, names as given (hostile ones included); a name
// starting with "@" is stored, without the "@", as a symbolic link.
pf::Ref<pf::Data> rawZip(const std::filesystem::path& where,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zf = zipOpen64(where.c_str(), APPEND_STATUS_CREATE);
  // EXPECT and not ASSERT, because the fatal assertions can only be used in functions that return
  // void.
  EXPECT_NE(zf, nullptr);
  for (const auto& [stored, contents] : entries) {
    const bool link = stored.rfind("@", 0) == 0;
    const std::string name = link ? stored.substr(1) : stored;
    zip_fileinfo info{};
    // Zip keeps the Unix mode in the upper 16 bits of the external attributes: a link's 0120777 is
    // 0xA1FF and becomes 0xA1FF0000. The cast comes before the shift because that value does not
    // fit a signed 32-bit int.
    info.external_fa = uLong(link ? (S_IFLNK | 0777) : (S_IFREG | 0644)) << 16;
    // The "made by" value (3 << 8) | 20 names Unix as the host system; without it a reader need
    // not take the upper attribute bits as a file mode, and a link would pass for a regular file.
    EXPECT_EQ(zipOpenNewFileInZip4_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0,
                                      -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 0, 1),
              ZIP_OK);
    // For a link the contents are the path it points to, which is how Unix zip tools store links.
    EXPECT_EQ(zipWriteInFileInZip(zf, contents.data(), static_cast<unsigned>(contents.size())), ZIP_OK);
    zipCloseFileInZip(zf);
  }
  // Closing writes the central directory, so the archive can be read back only after this.
  zipClose(zf, nullptr);
  return pf::readFile(where);
}

// Gzip data with the optional header fields other gzip writers set: an extra field and the original name.
pf::Ref<pf::Data> gzipWithHeaderFields(const pf::Data& data) {
  pf::Ref<pf::Data> plain = gzip_compress(data);
  std::vector<uint8_t> bytes = plain->vector();
  // These flags announce the extra field and the name. Both belong right after the ten-byte fixed
  // header, in that order, hence the insertion at offset 10. The checksum in the trailer covers
  // only the uncompressed data and stays valid.
  bytes[3] |= 0x04 | 0x08;
  const uint8_t fields[] = {6, 0, 'A', 'B', 2, 0, 'x', 'y', 'm', 'a', 'i', 'n', '.', 'x', 'm', 'l', 0};
  bytes.insert(bytes.begin() + 10, std::begin(fields), std::end(fields));
  return pf::make<pf::Data>(std::move(bytes));
}

const char* const kSmallDocument =
    "<archive><root><text-model><document-text><p><c>Hello</c></p></document-text></text-model>"
    "<document-info><variables><variable>T</variable><variable>S</variable><variable>A</variable></variables>"
    "</document-info></root></archive>";

}  // namespace

TEST(TextExtractor, SchemeOfElements) {
  struct Case {
    const char* xml;
    const char* mainText;
  };
  // Text counts only inside <c>, and each </p> adds a newline. A <tab> gives one tab character and
  // loses its own content, except under view-options, where it gives nothing. An autotitle, a
  // citation and a cell each add a newline of their own: in the fifth row "Ref" is followed by one
  // for the citation and one for the paragraph.
  const Case cases[] = {
      {"<r><p><c>ab</c></p><p><c>cd</c></p></r>", "ab\ncd\n"},
      {"<r><p><c>a<tab>dropped</tab>b</c></p></r>", "a\tb\n"},
      {"<r><view-options><tab value='no'/></view-options><p><c>a</c><tab/><c>b</c></p></r>", "a\tb\n"},
      {"<r><p>outside<c>in</c></p></r>", "in\n"},
      {"<r><p><c>x<autotitle>Table 2</autotitle>y<citation>Ref</citation></c></p></r>", "xTable 2\nyRef\n\n"},
      {"<r><table><cell><p><c>1</c></p></cell><cell><p><c>2</c></p></cell></table></r>", "1\n\n2\n\n"},
      {"<r><p><c>a &amp; b &lt;&#x5D0;&#1576;&#x1F600;&gt;</c></p></r>", "a & b <\u05D0\u0628\U0001F600>\n"},
      {"<r><p><c>no<!-- comment --><![CDATA[cdata]]>ise</c></p></r>", "noise\n"},
  };
  for (const Case& c : cases) {
    pf::Ref<pf::Dictionary> d = extract(c.xml);
    ASSERT_TRUE(d) << c.xml;
    EXPECT_EQ(value(d.get(), LWMainTextKey), c.mainText) << c.xml;
  }
}

TEST(TextExtractor, DocumentInformation) {
  pf::Ref<pf::Dictionary> d = extract(
      "<archive><root><document-info><variables><variable>Title</variable><variable>Subject</variable>"
      "<variable>Author &amp; Co</variable><variable>four</variable></variables>"
      "<keywords>one&amp;two</keywords><category>Cat</category><comments>a&#10;b</comments>"
      "</document-info></root></archive>");
  ASSERT_TRUE(d);
  EXPECT_EQ(value(d.get(), LWTitleKey), "Title");
  EXPECT_EQ(value(d.get(), LWSubjectKey), "Subject");
  EXPECT_EQ(value(d.get(), LWAuthorKey), "Author & Co");
  EXPECT_EQ(value(d.get(), LWKeywordsKey), "one&two");  // joined over three character events
  EXPECT_EQ(value(d.get(), LWCategoryKey), "Cat");
  EXPECT_EQ(value(d.get(), LWCommentsKey), "a\nb");
  // The first three variables are title, subject and author by position; the fourth has no key of
  // its own but stays in the list.
  auto* variables = dynamic_cast<pf::Array*>(d->objectForKey("variables"));
  ASSERT_TRUE(variables);
  EXPECT_EQ(variables->count(), 4u);
}

TEST(TextExtractor, FewerThanThreeVariablesStillIndexes) {
  for (const char* xml : {"<archive><root><p><c>text</c></p></root></archive>",
                          "<archive><root><variables><variable>Only title</variable></variables></root></archive>"}) {
    pf::Ref<pf::Dictionary> d = extract(xml);
    ASSERT_TRUE(d) << xml;
    // Subject and author are present but empty when their variables are missing, while keywords
    // without an element have no entry at all.
    EXPECT_EQ(value(d.get(), LWSubjectKey), "");
    EXPECT_EQ(value(d.get(), LWAuthorKey), "");
    EXPECT_EQ(value(d.get(), LWKeywordsKey), "<absent>");
  }
  EXPECT_EQ(value(extract("<a><variables><variable>Only title</variable></variables></a>").get(), LWTitleKey),
            "Only title");
}

TEST(TextExtractor, UnreadableXMLGivesNoDictionary) {
  std::string truncated = kSmallDocument;
  truncated.resize(truncated.size() / 2);
  // The last input is well-formed markup but invalid UTF-8: 0xC3 opens a two-byte sequence and
  // 0x28 cannot continue it.
  for (const std::string& xml : {truncated, std::string("<a><b></a>"), std::string("not xml"),
                                 std::string("<a>\xC3\x28</a>")}) {
    auto extractor = pf::make<LWXMLDocumentTextExtractor>(bytesOf(xml));
    EXPECT_FALSE(extractor->extractDocumentDictionary()) << xml;
    EXPECT_FALSE(extractor->reason().empty());
  }
}

TEST(TextExtractor, PackageFolderForms) {
  TempDir dir;
  pf::Ref<pf::Data> xml = bytesOf(kSmallDocument);
  // Its text differs from that of the small document, so the result tells which of two files was
  // read.
  pf::Ref<pf::Data> other = bytesOf("<archive><root><p><c>From plain</c></p></root></archive>");

  // Failures come back as "error: " and the reason, so the checks below can test for the prefix
  // without fixing the wording.
  auto textOf = [](const std::filesystem::path& path) {
    auto extractor = pf::make<LWXMLDocumentTextExtractor>(path);
    pf::Ref<pf::Dictionary> d = extractor->extractDocumentDictionary();
    return d ? value(d.get(), LWMainTextKey) : "error: " + extractor->reason();
  };

  // main.xml alone.
  std::filesystem::create_directory(dir / "plain.tavren");
  writeFile(dir / "plain.tavren" / "main.xml", *xml);
  EXPECT_EQ(textOf(dir / "plain.tavren"), "Hello\n");

  // main.xml wins over main.xml.gz, as it does when the document is opened; main.xml.gz with an extra field and a
  // name field is read when it stands alone.
  std::filesystem::create_directory(dir / "both.tavren");
  writeFile(dir / "both.tavren" / "main.xml.gz", *gzipWithHeaderFields(*xml));
  writeFile(dir / "both.tavren" / "main.xml", *other);
  EXPECT_EQ(textOf(dir / "both.tavren"), "From plain\n");
  std::filesystem::remove(dir / "both.tavren" / "main.xml");
  EXPECT_EQ(textOf(dir / "both.tavren"), "Hello\n");

  // main.xml.gz written by the gzip tool (which stores the original name).
  std::filesystem::create_directory(dir / "tool.tavren");
  writeFile(dir / "tool.tavren" / "main.xml", *xml);
  // The tool replaces main.xml with main.xml.gz, and the next assertion makes sure that only the
  // compressed file is left to read.
  ASSERT_EQ(std::system(("gzip -N -f " + (dir / "tool.tavren" / "main.xml").string()).c_str()), 0);
  ASSERT_FALSE(std::filesystem::exists(dir / "tool.tavren" / "main.xml"));
  EXPECT_EQ(textOf(dir / "tool.tavren"), "Hello\n");

  // A damaged main.xml.gz beside main.xml is not read.
  std::filesystem::create_directory(dir / "damaged.tavren");
  pf::Ref<pf::Data> gz = gzip_compress(*xml);
  // A gzip trailer is eight bytes, checksum and length. Dropping six leaves the compressed data
  // whole, so only a reader that insists on the trailer notices the damage.
  writeFile(dir / "damaged.tavren" / "main.xml.gz", *gz->subdata(pf::Range{0, uint32_t(gz->length() - 6)}));
  writeFile(dir / "damaged.tavren" / "main.xml", *other);
  EXPECT_EQ(textOf(dir / "damaged.tavren"), "From plain\n");

  // Neither file, or a damaged gzip alone: no XML.
  std::filesystem::create_directory(dir / "empty.tavren");
  EXPECT_EQ(textOf(dir / "empty.tavren").rfind("error: ", 0), 0u);
  std::filesystem::remove(dir / "damaged.tavren" / "main.xml");
  EXPECT_EQ(textOf(dir / "damaged.tavren").rfind("error: ", 0), 0u);

  // A link is followed only inside the package.
  writeFile(dir / "secret.xml", *bytesOf("<a><p><c>secret</c></p></a>"));
  std::filesystem::create_directory(dir / "links-out.tavren");
  std::filesystem::create_symlink(dir / "secret.xml", dir / "links-out.tavren" / "main.xml");
  EXPECT_EQ(textOf(dir / "links-out.tavren").rfind("error: ", 0), 0u);
  std::filesystem::create_directory(dir / "links-in.tavren");
  writeFile(dir / "links-in.tavren" / "document.xml", *xml);
  // The relative target is resolved from the folder that holds the link, so it stays inside the
  // package.
  std::filesystem::create_symlink("document.xml", dir / "links-in.tavren" / "main.xml");
  EXPECT_EQ(textOf(dir / "links-in.tavren"), "Hello\n");

  // A gzip bomb is cut off at the limit.
  std::filesystem::create_directory(dir / "bomb.tavren");
  writeFile(dir / "bomb.tavren" / "main.xml.gz", *gzip_compress(pf::Data(std::vector<uint8_t>(4 << 20, ' '))));
  LWIndexLimits small;
  small.maxXMLBytes = 1 << 20;
  // Asks for the file data and not the dictionary: four MiB of spaces is no XML and would fail to
  // parse even without a limit. The compressed file is far below the 1 MiB limit, so it is the
  // expanded size that counts.
  EXPECT_FALSE(pf::make<LWXMLDocumentTextExtractor>(dir / "bomb.tavren", small)->fileData());
}

TEST(TextExtractor, ZippedPackages) {
  TempDir dir;
  // Zipped by the foundation's own zip writer, with main.xml and with main.xml.gz.
  for (bool gz : {false, true}) {
    auto package = pf::FileWrapper::directoryWithFileWrappers();
    pf::Ref<pf::Data> xml = bytesOf(kSmallDocument);
    package->addRegularFile(gz ? gzip_compress(*xml) : xml, gz ? "main.xml.gz" : "main.xml");
    package->addRegularFile(bytesOf("not an image"), "IMG-0.png");
    pf::Ref<pf::FileWrapper> zipped = fileWrapperByZipping(*package);
    std::filesystem::path path = dir / (gz ? "gz.tavren" : "plain.tavren");
    writeFile(path, *zipped->regularFileContents());
    auto extractor = pf::make<LWXMLDocumentTextExtractor>(path);
    pf::Ref<pf::Dictionary> d = extractor->extractDocumentDictionary();
    ASSERT_TRUE(d) << extractor->reason();
    EXPECT_EQ(value(d.get(), LWMainTextKey), "Hello\n");
    EXPECT_EQ(value(d.get(), LWTitleKey), "T");
  }
}

TEST(TextExtractor, HostileZippedPackagesAreRefused) {
  TempDir dir;
  const std::string xml = kSmallDocument;
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  // The entries beside a good main.xml show that one bad name or link refuses the whole package.
  // The bomb is well-formed XML followed by 3 MiB of spaces, which XML allows, so only the 1 MiB
  // limit can refuse it. In the last row the archive is intact, but the XML has lost its closing
  // root tags.
  const Case cases[] = {
      {"zip-slip", {{"main.xml", xml}, {"../escaped.txt", "x"}}},
      {"absolute path", {{"main.xml", xml}, {"/tmp/escaped.txt", "x"}}},
      {"bomb", {{"main.xml", xml + std::string(3 << 20, ' ')}}},
      {"link", {{"main.xml", xml}, {"@Images/IMG-0.png", "/etc/passwd"}}},
      {"no main.xml", {{"other.xml", xml}}},
      {"main.xml is a folder", {{"main.xml/", ""}, {"main.xml/inner", xml}}},
      {"truncated main.xml", {{"main.xml", xml.substr(0, xml.size() - 20)}}},
  };
  LWIndexLimits limits;
  limits.maxXMLBytes = 1 << 20;
  int n = 0;
  for (const Case& c : cases) {
    std::filesystem::path path = dir / ("hostile-" + std::to_string(n++) + ".tavren");
    rawZip(path, c.entries);
    auto extractor = pf::make<LWXMLDocumentTextExtractor>(path, limits);
    EXPECT_FALSE(extractor->extractDocumentDictionary()) << c.label;
    EXPECT_FALSE(extractor->reason().empty()) << c.label;
  }
  // This is where "../escaped.txt" would land if it were expanded relative to the archive's
  // folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escaped.txt"));

  // Side files are checked but not expanded: a large image does not count against the limit.
  rawZip(dir / "large-image.tavren", {{"main.xml", xml}, {"Images/IMG-0.png", std::string(3 << 20, '\0')}});
  auto extractor = pf::make<LWXMLDocumentTextExtractor>(dir / "large-image.tavren", limits);
  EXPECT_TRUE(extractor->extractDocumentDictionary()) << extractor->reason();

  // A truncated zip file and bytes that only start like one.
  rawZip(dir / "whole.zip", {{"main.xml", xml}});
  pf::Ref<pf::Data> whole = pf::readFile(dir / "whole.zip");
  // Each cut loses the directory at the end of the archive. Four bytes keep just the signature of
  // the first entry, and thirty keep its fixed header without the name.
  for (uint32_t keep : {uint32_t(whole->length() / 2), 4u, 30u}) {
    pf::Ref<pf::Data> cut = whole->subdata(pf::Range{0, keep});
    EXPECT_FALSE(LWXMLDocumentTextExtractor::extractMainFromZip(cut, limits, nullptr)) << keep;
  }
}

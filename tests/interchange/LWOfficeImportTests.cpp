// Word, HTML and ODT files converted by the office suite: the sandbox (hostile files reach no server and no local
// file, a counting HTTP server listening beside them), the budget a zip declares, the memory limit, the death of the
// converter (no process and no folder left), the bookmarks carried through the suite as text, what the import tells
// when the conversion lost part of the file or failed, and how a zip's kind is decided.
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/packages/LWZipEntryNames.h"
#include "interchange/InterchangeTestSupport.h"
#include "interchange/LWDocumentImport.h"
#include "interchange/LWOfficePackage.h"
#include "interchange/LWOfficeSuite.h"
#include "model/objects/LWHyperlink.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "support/Processes.h"

namespace fs = std::filesystem;
using interchange_test::convert;
using tavren_test::shellQuoted;

namespace {

// ---- Files ----------------------------------------------------------------------------------------------------

// A zip of the entries in order, each deflated but a first "mimetype", which is stored (as ODT wants it).
void writeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip);
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    const int method = name == "mimetype" ? 0 : Z_DEFLATED;
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// A zip of one entry whose directory declares declaredSize, holding the deflated bytes of actual.
void writeZipDeclaring(const fs::path& path, const std::string& name, const std::string& actual, uint32_t declaredSize) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string deflated(deflateBound(&z, uLong(actual.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(actual.data()));
  z.avail_in = uInt(actual.size());
  z.next_out = reinterpret_cast<Bytef*>(deflated.data());
  z.avail_out = uInt(deflated.size());
  deflate(&z, Z_FINISH);
  deflated.resize(z.total_out);
  deflateEnd(&z);
  const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(actual.data()), uInt(actual.size())));
  std::string zip;
  auto le = [&](uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) zip += char((v >> (8 * i)) & 0xFF);
  };
  auto header = [&](bool central) {
    le(central ? 0x02014b50 : 0x04034b50, 4);
    if (central) le(20, 2);
    le(20, 2), le(0, 2), le(8, 2), le(0, 4), le(crc, 4), le(deflated.size(), 4), le(declaredSize, 4);
    le(name.size(), 2), le(0, 2);
    if (central) le(0, 2), le(0, 2), le(0, 2), le(0, 4), le(0, 4);
    zip += name;
  };
  header(false);
  zip += deflated;
  const size_t directory = zip.size();
  header(true);
  const size_t directorySize = zip.size() - directory;
  le(0x06054b50, 4), le(0, 2), le(0, 2), le(1, 2), le(1, 2), le(directorySize, 4), le(directory, 4), le(0, 2);
  tavren_test::writeFile(path, zip);
}

const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
    "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
const char* const kPackageRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// A Word file of the body's XML and, when given, the document's relationships.
void writeWord(const fs::path& path, const std::string& body, const std::string& relationships = std::string(),
               std::vector<std::pair<std::string, std::string>> more = {}) {
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>" +
      body + "</w:body></w:document>";
  std::vector<std::pair<std::string, std::string>> entries = {
      {"[Content_Types].xml", kContentTypes}, {"_rels/.rels", kPackageRelationships}, {"word/document.xml", document}};
  if (!relationships.empty())
    entries.push_back({"word/_rels/document.xml.rels",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                           relationships + "</Relationships>"});
  entries.insert(entries.end(), more.begin(), more.end());
  writeZip(path, entries);
}

// An ODT file of the body's XML (inside office:text).
void writeODT(const fs::path& path, const std::string& body) {
  writeZip(path,
           {{"mimetype", "application/vnd.oasis.opendocument.text"},
            {"content.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
             "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\"><office:body><office:text>" +
                 body + "</office:text></office:body></office:document-content>"},
            {"META-INF/manifest.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
             "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
             "<manifest:file-entry manifest:full-path=\"/\" "
             "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
             "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>"}});
}

std::string wordParagraph(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// A PNG of width × height pixels of one colour.
std::string png(uint32_t width, uint32_t height) {
  std::string raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw += '\0';
    for (uint32_t x = 0; x < width; ++x) raw += "\xC8\x1E\x3C";
  }
  std::string packed(compressBound(uLong(raw.size())), '\0');
  uLongf packedSize = uLongf(packed.size());
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
           uLong(raw.size()));
  packed.resize(packedSize);
  auto be = [](uint32_t v) {
    return std::string{char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    return be(uint32_t(data.size())) + typed +
           be(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
  };
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be(width) + be(height) + std::string("\x08\x02\0\0\0", 5)) +
         chunk("IDAT", packed) + chunk("IEND", "");
}

// The pixel sizes of the PNG pictures a zipped document holds.
std::set<std::pair<uint32_t, uint32_t>> pictureSizes(const fs::path& document) {
  std::set<std::pair<uint32_t, uint32_t>> sizes;
  pf::Ref<pf::Data> zip = pf::readFile(document, nullptr);
  if (!zip) return sizes;
  int32_t code = 0;
  pf::Ref<pf::FileWrapper> package = LWUnzipPackage(*zip, nullptr, LWZipLimits{}, &code, nullptr);
  if (!package) return sizes;
  std::function<void(const pf::FileWrapper&)> walk = [&](const pf::FileWrapper& w) {
    if (w.isDirectory()) {
      for (const auto& [name, child] : w.children()) walk(*child);
      return;
    }
    const pf::Data* bytes = w.regularFileContents();
    if (!bytes || bytes->length() < 24 || std::memcmp(bytes->bytes(), "\x89PNG", 4) != 0) return;
    auto at = [&](size_t i) {
      const uint8_t* b = bytes->bytes() + i;
      return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    };
    sizes.insert({at(16), at(20)});
  };
  walk(*package);
  return sizes;
}

// ---- Processes ------------------------------------------------------------------------------------------------

// Waits until the condition holds, at most the time given.
bool eventually(const std::function<bool()>& condition, int seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A stand-in for the office suite, first on the search path while it lives: a shell script given
// "--outdir D ... F", run in the sandbox as the suite is. By F's first word: "slow" notes "started" in D and waits
// on a child that would outlive it; "limits" reports the limits it runs under and what it sees of the home
// folders; "loses" writes RTF of two table rows; "fails" reports a failure as the suite does; anything else
// writes one paragraph of RTF.
struct StandInSuite {
  tavren_test::TempDir bin;
  std::string savedPath = std::getenv("PATH");
  StandInSuite() {
    tavren_test::writeFile(bin / "soffice", R"SH(#!/bin/sh
out=""; file=""
while [ $# -gt 0 ]; do
  case "$1" in --outdir) out="$2"; shift ;; *) file="$1" ;; esac
  shift
done
stem=$(basename "$file"); stem="${stem%.*}"
case "$(head -c 6 "$file")" in
  slow*) : > "$out/started"; sleep 300 & wait ;;
  limits) echo "Error: limits $(ulimit -v) $(ulimit -f) $(ls /home /root 2>&1 | tr '\n' ' ')" ;;
  loses*) printf '{\\rtf1 \\trowd\\cellx100 a\\cell\\row \\trowd\\cellx100 b\\cell\\row}' > "$out/$stem.rtf" ;;
  fails*) echo "Error: source file could not be loaded" ;;
  *) printf '{\\rtf1 converted\\par}' > "$out/$stem.rtf" ;;
esac
)SH");
    fs::permissions(bin / "soffice", fs::perms::owner_all);
    setenv("PATH", (bin.path().string() + ":" + savedPath).c_str(), 1);
  }
  ~StandInSuite() { setenv("PATH", savedPath.c_str(), 1); }
};

// The conversion folders under the temporary folder.
std::vector<fs::path> conversionFolders() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(pf::temporaryDirectory(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("tavren-import-", 0) == 0) found.push_back(it->path());
  return found;
}

// An HTTP server on the loopback interface that counts the connections it is asked for and answers none.
class CountingServer {
 public:
  CountingServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(socket_, 16);
    thread_ = std::thread([this] {
      for (;;) {
        const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0 || stopping_) break;
        ++connections_;
        ::close(client);
      }
    });
  }
  ~CountingServer() {
    stopping_ = true;
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
    thread_.join();
  }
  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  int socket_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace

// Files that name pictures, style sheets, frames and sections on a server and on this machine import without one
// request reaching the server and without a byte of the machine's files, and the rest of them imports.
TEST(LWOfficeImport, HostileFilesReachNeitherTheNetworkNorOtherFiles) {
  tavren_test::TempDir dir;
  CountingServer server;
  const std::string web = "http://127.0.0.1:" + std::to_string(server.port());
  const std::string local = "file://" + dir.path().string();
  // The machine's own files: a picture of a size no other picture has, and a text.
  tavren_test::writeFile(dir / "secret.png", png(37, 23));
  tavren_test::writeFile(dir / "secret.txt", "SECRET TEXT OF THE MACHINE\n");
  auto picture = [](int id, const std::string& relationship) {
    const std::string n = std::to_string(id);
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><wp:docPr id=\"" + n +
           "\" name=\"P\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/"
           "picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"" + n + "\" name=\"p.png\"/><pic:cNvPicPr/>"
           "</pic:nvPicPr><pic:blipFill><a:blip r:link=\"" + relationship + "\"/></pic:blipFill><pic:spPr><a:xfrm>"
           "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"952500\"/></a:xfrm><a:prstGeom prst=\"rect\"/>"
           "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
  };
  const std::string imageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
  writeWord(dir / "hostile.docx",
            wordParagraph("Visible paragraph before.") + picture(1, "rIdWeb") + picture(2, "rIdLocal") +
                "<w:p><w:fldSimple w:instr=' INCLUDETEXT \"" + dir.path().string() +
                "/secret.txt\" '><w:r><w:t>included</w:t></w:r></w:fldSimple></w:p>"
                "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
                "INCLUDEPICTURE \"" + web + "/field.png\" \\d </w:instrText></w:r><w:r><w:fldChar "
                "w:fldCharType=\"separate\"/></w:r><w:r><w:t>picture</w:t></w:r><w:r><w:fldChar "
                "w:fldCharType=\"end\"/></w:r></w:p>" +
                wordParagraph("Visible paragraph after."),
            "<Relationship Id=\"rIdWeb\" Type=\"" + imageType + "\" Target=\"" + web +
                "/picture.png\" TargetMode=\"External\"/><Relationship Id=\"rIdLocal\" Type=\"" + imageType +
                "\" Target=\"" + local + "/secret.png\" TargetMode=\"External\"/>");
  tavren_test::writeFile(dir / "hostile.html",
                         "<html><head><link rel=\"stylesheet\" href=\"" + web + "/style.css\"><style>@import url(\"" +
                             web + "/imported.css\"); body { background: url(\"" + web +
                             "/background.png\") }</style></head><body><p>Visible paragraph before.</p><img src=\"" +
                             web + "/picture.png\"><img src=\"" + local + "/secret.png\"><iframe src=\"" + web +
                             "/frame.html\"></iframe><p>Visible paragraph after.</p></body></html>");
  writeODT(dir / "hostile.odt",
           "<text:p>Visible paragraph before.</text:p><text:section text:name=\"Linked\"><text:section-source "
           "xlink:href=\"" + local + "/secret.txt\" xlink:type=\"simple\"/><text:p>linked</text:p></text:section>"
           "<text:section text:name=\"Web\"><text:section-source xlink:href=\"" + web +
           "/section.html\" xlink:type=\"simple\"/><text:p>web</text:p></text:section><text:p><draw:frame "
           "draw:name=\"F\" svg:width=\"2cm\" svg:height=\"2cm\"><draw:image xlink:href=\"" + local +
           "/secret.png\" xlink:type=\"simple\" xlink:show=\"embed\"/></draw:frame></text:p>"
           "<text:p>Visible paragraph after.</text:p>");
  for (const char* name : {"hostile.docx", "hostile.html", "hostile.odt"}) {
    SCOPED_TRACE(name);
    std::string output;
    ASSERT_EQ(convert(shellQuoted(dir / name) + " " + shellQuoted(dir / "out.txt"), &output), 0) << output;
    const std::string text = tavren_test::readFile(dir / "out.txt");
    EXPECT_NE(text.find("Visible paragraph before."), std::string::npos) << text;
    EXPECT_NE(text.find("Visible paragraph after."), std::string::npos) << text;
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    ASSERT_EQ(convert(shellQuoted(dir / name) + " " + shellQuoted(dir / "out.tavren"), &output), 0) << output;
    EXPECT_EQ(pictureSizes(dir / "out.tavren").count({37, 23}), 0u) << "the machine's picture entered the document";
  }
  EXPECT_EQ(server.connections(), 0);
  EXPECT_TRUE(conversionFolders().empty());
}

// A zip that declares more than the import's budget, or holds more than it declares, is refused before the suite
// runs, with the reason.
TEST(LWOfficeImport, ZipBombsAreRefusedBeforeTheSuiteRuns) {
  tavren_test::TempDir dir;
  StandInSuite suite;
  const std::string zeros(std::size_t(4) << 20, '\0');
  struct Case {
    const char* name;
    uint32_t declared;
    const char* reason;
  } cases[] = {
      {"declares 1 GiB", uint32_t(1) << 30, "too large to import: its text and formatting expand to more than 256 MiB"},
      {"holds more than it declares", 1000, "damaged: its part \"word/document.xml\" does not hold what it declares"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeZipDeclaring(dir / "bomb.docx", "word/document.xml", zeros, c.declared);
    std::string output;
    EXPECT_EQ(convert(shellQuoted(dir / "bomb.docx") + " " + shellQuoted(dir / "bomb.txt") + " 2>&1", &output), 1);
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "bomb.txt"));
  }
}

// The suite runs in the sandbox with its limits (address space and file size as the shell reports them), sees no
// home folder, and what it reports of a failure is what the import says.
TEST(LWOfficeImport, TheSuiteRunsWithItsLimitsAndItsFailureIsTold) {
  tavren_test::TempDir dir;
  StandInSuite suite;
  tavren_test::writeFile(dir / "Limits.docx", "limits");
  LWOfficeSuiteLimits limits;
  limits.addressSpaceBytes = uint64_t(512) << 20;
  std::string message;
  EXPECT_FALSE(LWConvertWithOfficeSuite(dir / "Limits.docx", kOfficeSuiteRTFFormat, limits, &message));
  // The shell tells the address space in kilobytes and the file size in blocks of 512 bytes.
  const std::string fileLimit = std::to_string((LWMaximumImportSize() + (uint64_t(1) << 20)) / 512);
  EXPECT_NE(message.find("LibreOffice could not convert the file: limits 524288 " + fileLimit), std::string::npos)
      << message;
  EXPECT_NE(message.find("cannot access '/home'"), std::string::npos) << message;
  EXPECT_NE(message.find("cannot access '/root'"), std::string::npos) << message;
  EXPECT_TRUE(conversionFolders().empty());
}

// Without the sandbox nothing is converted: the suite never runs open.
TEST(LWOfficeImport, WithoutTheSandboxNothingIsConverted) {
  tavren_test::TempDir dir;
  StandInSuite suite;
  // A search path with the stand-in and the shell's tools but no bubblewrap.
  tavren_test::TempDir tools;
  for (const char* tool : {"sh", "head", "ls", "tr", "basename", "sleep", "printf"})
    fs::create_symlink(fs::path("/usr/bin") / tool, tools / tool);
  tavren_test::writeFile(dir / "Plain.docx", "a Word file");
  int status = -1;
  const std::string output = tavren_test::commandOutput(
      "PATH=" + suite.bin.path().string() + ":" + tools.path().string() + " " + TAVREN_CONVERT_PATH + " " +
          shellQuoted(dir / "Plain.docx") + " " + shellQuoted(dir / "plain.txt") + " 2>&1",
      &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("bubblewrap is not installed (install the package bubblewrap)"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir / "plain.txt"));
}

// SIGTERM or SIGKILL to the converter while the suite converts ends every process the conversion started, and no
// process is left in their groups (the test adopts orphans, so none can hide under init); after SIGTERM the
// converter removes the folder itself, after SIGKILL the next conversion does.
TEST(LWOfficeImport, AKilledConverterLeavesNoProcessAndNoFolder) {
  tavren_test::TempDir dir;
  StandInSuite suite;
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  tavren_test::writeFile(dir / "Slow.docx", "slow");
  tavren_test::writeFile(dir / "Quick.docx", "a Word file that converts");
  for (int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string program = TAVREN_CONVERT_PATH, in = (dir / "Slow.docx").string(), out = (dir / "s.txt").string();
    const pid_t converter = ::fork();
    if (converter == 0) {
      ::execl(program.c_str(), program.c_str(), in.c_str(), out.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(converter, 0);
    ASSERT_TRUE(eventually([] {
      for (const fs::path& folder : conversionFolders())
        if (fs::exists(folder / "work" / "out" / "started")) return true;
      return false;
    }));
    // The converter, the sandbox, the suite and its child at least, and the process groups they stand in (the
    // sandbox's own, the session it starts).
    const std::vector<int> started = tavren_test::descendantProcesses(::getpid());
    EXPECT_GE(started.size(), 4u);
    std::set<pid_t> groups;
    for (int pid : started)
      if (const pid_t group = ::getpgid(pid); group > 0 && group != ::getpgrp()) groups.insert(group);
    EXPECT_GE(groups.size(), 2u);
    ::kill(converter, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(converter, &status, 0), converter);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(eventually([&] {
      while (::waitpid(-1, nullptr, WNOHANG) > 0) {
      }
      for (pid_t group : groups)
        if (::kill(-group, 0) == 0 || errno != ESRCH) return false;
      return tavren_test::descendantProcesses(::getpid()).empty();
    }, 20));
    if (signal == SIGTERM) {
      EXPECT_TRUE(conversionFolders().empty());
    } else {
      EXPECT_EQ(conversionFolders().size(), 1u);
      ASSERT_EQ(convert(shellQuoted(dir / "Quick.docx") + " " + shellQuoted(dir / "q.txt")), 0);
      EXPECT_TRUE(conversionFolders().empty());
    }
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A conversion that holds fewer rows than the file says so, and the converter ends with status 3 after writing
// what it made; a failure the suite reports is told in its words.
TEST(LWOfficeImport, WhatTheConversionLostOrWhyItFailedIsTold) {
  tavren_test::TempDir dir;
  StandInSuite suite;
  std::string rows;
  for (int i = 0; i < 300; ++i) rows += "<tr><td>" + std::to_string(i) + "</td></tr>\n";
  tavren_test::writeFile(dir / "Table.html", "loses<table>" + rows + "</table>");
  std::string output;
  EXPECT_EQ(convert(shellQuoted(dir / "Table.html") + " " + shellQuoted(dir / "table.txt") + " 2>&1", &output), 3);
  EXPECT_NE(output.find("Table.html: The conversion holds only 2 of the 300 table rows of the file: the rest is missing."),
            std::string::npos) << output;
  EXPECT_NE(tavren_test::readFile(dir / "table.txt").find("b"), std::string::npos);
  tavren_test::writeFile(dir / "Failing.docx", "fails");
  EXPECT_EQ(convert(shellQuoted(dir / "Failing.docx") + " " + shellQuoted(dir / "failing.txt") + " 2>&1", &output), 1);
  EXPECT_NE(output.find("LibreOffice could not convert the file: source file could not be loaded"), std::string::npos)
      << output;

  struct Case {
    LWOfficeCounts declared, found;
    bool rowsCounted, paragraphsCounted;
    const char* sentence;
  } cases[] = {
      {{0, 20000}, {0, 1601}, true, false,
       "The conversion holds only 1,601 of the 20,000 table rows of the file: the rest is missing."},
      {{4000, 10}, {3990, 10}, true, true, ""},
      {{4000, 10}, {2000, 10}, true, true,
       "The conversion holds only 2,000 of the 4,000 paragraphs of the file: the rest is missing."},
      {{4000, 100}, {100, 1}, true, true,
       "The conversion holds only 1 of the 100 table rows and 100 of the 4,000 paragraphs of the file: the rest is "
       "missing."},
      {{4000, 100}, {0, 0}, false, false, ""},
  };
  for (const Case& c : cases) {
    LWOfficeInput input;
    input.declared = c.declared;
    input.rowsCounted = c.rowsCounted;
    input.paragraphsCounted = c.paragraphsCounted;
    EXPECT_EQ(LWOfficeShortfall(input, c.found), c.sentence);
  }
}

namespace {

// The names of the bookmarks in a document's main text, and whether any marker text is left in it.
std::multiset<std::string> bookmarkNames(LWTavrenDocumentStorage& document, bool* markerLeft) {
  std::multiset<std::string> names;
  pf::MutableAttributedString* text = document.textModel()->text();
  for (uint32_t i = 0; i < text->length(); ++i)
    if (auto* b = dynamic_cast<LWBookmark*>(text->borrowedAttributeAtIndex(kInlineBookmarkKey, i)))
      names.insert(b->xRefTargetID().utf8());
  if (markerLeft) *markerLeft = text->string().utf8().find("Tvbm") != std::string::npos;
  return names;
}

const char* const kHebrewName = "in & {link} \xD7\x90\xD7\x91";  // in & {link} אב

}  // namespace

// Bookmarks in a paragraph's text go to the suite as marker text and come back as the RTF's bookmarks (so many
// bookmarks cost the suite nothing); those it has to keep (in a field or a hyperlink, between paragraphs) stay as
// they are; the paragraphs and rows of the file are counted on the way.
TEST(LWOfficeImport, BookmarksCrossTheSuiteAsText) {
  tavren_test::TempDir dir;
  writeWord(dir / "marks.docx",
            "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"plain\"/><w:r><w:rPr><w:sz w:val=\"56\"/></w:rPr><w:t>One</w:t>"
            "</w:r><w:bookmarkEnd w:id=\"0\"/>"
            "</w:p><w:p><w:r><w:t>Two </w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"in &amp; {link} &#x5D0;&#1489;\"/>"
            "<w:hyperlink w:anchor=\"plain\"><w:bookmarkStart w:id=\"4\" w:name=\"link\"/><w:r><w:t>link</w:t></w:r>"
            "</w:hyperlink><w:bookmarkEnd w:id=\"1\"/></w:p><w:p><w:r><w:fldChar "
            "w:fldCharType=\"begin\"/></w:r><w:bookmarkStart w:id=\"2\" w:name=\"instruction\"/><w:r><w:instrText> "
            "PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r><w:r>"
            "<w:fldChar w:fldCharType=\"end\"/></w:r><w:bookmarkEnd w:id=\"2\"/></w:p><w:bookmarkStart w:id=\"3\" "
            "w:name=\"between\"/>" + wordParagraph("Three") + "<w:bookmarkEnd w:id=\"3\"/><w:tbl><w:tr><w:tc>" +
                wordParagraph("cell") + "</w:tc></w:tr></w:tbl>" + wordParagraph("Last"));
  LWOfficeInput input;
  std::string message;
  ASSERT_TRUE(LWPrepareOfficeInput(dir / "marks.docx", LWOfficeSourceKind::Word, dir.path(), &input, &message));
  ASSERT_EQ(input.file, dir / "input.docx");
  EXPECT_EQ(input.bookmarks, (std::vector<std::string>{"plain", kHebrewName}));
  EXPECT_EQ(input.declared.paragraphs, 6u);
  EXPECT_EQ(input.declared.rows, 1u);
  std::string copied;
  ASSERT_TRUE(LWZipEntryPrefix(input.file, "word/document.xml", 1 << 20, &copied));
  for (const char* kept : {"link", "instruction", "between"})
    EXPECT_NE(copied.find(std::string("w:name=\"") + kept + "\""), std::string::npos) << kept;
  EXPECT_EQ(copied.find("w:name=\"plain\""), std::string::npos);
  EXPECT_EQ(copied.find("<w:bookmarkEnd w:id=\"0\"/>"), std::string::npos);
  // Each marker the first time it stands is a bookmark group; a copy of it goes.
  const std::string rtf = "{\\rtf1 " + input.marker + "0zOne\\par Two " + input.marker + "1z" + input.marker +
                          "1zlink\\par " + input.marker + "7z\\cell\\row}";
  LWOfficeCounts found;
  EXPECT_EQ(LWRestoreOfficeBookmarks(rtf, input, &found),
            "{\\rtf1 {\\*\\bkmkstart \\uc1 plain}One\\par Two {\\*\\bkmkstart \\uc1 in & \\{link\\} \\u1488?\\u1489?}"
            "link\\par " + input.marker + "7z\\cell\\row}");
  EXPECT_EQ(found.paragraphs, 3u);
  EXPECT_EQ(found.rows, 1u);

  // Through the suite: the marked bookmarks come back with their names, and no marker text is left.
  writeODT(dir / "marks.odt",
           "<text:p><text:bookmark text:name=\"point\"/>Point</text:p><text:p><text:bookmark-start "
           "text:name=\"span\"/>Span<text:bookmark-end text:name=\"span\"/></text:p><text:p>Last</text:p>");
  struct Case {
    const char* file;
    std::multiset<std::string> names;
  } cases[] = {{"marks.docx", {"plain", kHebrewName}}, {"marks.odt", {"point", "span"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string incomplete;
    pf::Ref<LWTavrenDocumentStorage> document = LWImportDocumentFromFile(dir / c.file, {}, &message, &incomplete);
    ASSERT_TRUE(document) << message;
    bool markerLeft = true;
    const std::multiset<std::string> names = bookmarkNames(*document, &markerLeft);
    for (const std::string& name : c.names) EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_FALSE(markerLeft);
    EXPECT_EQ(incomplete, "");
  }
  // A bookmark takes the formatting of the text after it (its size here), as the suite's own bookmarks do.
  pf::Ref<LWTavrenDocumentStorage> document = LWImportDocumentFromFile(dir / "marks.docx", {}, &message);
  ASSERT_TRUE(document) << message;
  pf::MutableAttributedString* text = document->textModel()->text();
  const uint32_t one = uint32_t(text->string().view().find(u"One"));
  ASSERT_GT(one, 0u);
  ASSERT_TRUE(dynamic_cast<LWBookmark*>(text->borrowedAttributeAtIndex(kInlineBookmarkKey, one - 1)));
  EXPECT_EQ(text->borrowedAttributeAtIndex(kCharacterStyleKey, one - 1),
            text->borrowedAttributeAtIndex(kCharacterStyleKey, one));
}

// What a zip is comes from the marker of its own kind of package, never from an entry's name alone.
TEST(LWImportType, AZipIsWhatItsOwnKindsMarkerSays) {
  tavren_test::TempDir dir;
  const std::string archive = tavren_test::readFile(tavren_test::sourceDir() / "resources" / "sample" /
                                                    "Sample.tavren" / "main.xml");
  writeWord(dir / "with-main.docx", wordParagraph("Word"), std::string(), {{"main.xml", "not ours"}});
  writeWord(dir / "word-named.tavren", wordParagraph("Word"));
  writeZip(dir / "ours.tavren", {{"main.xml", archive}});
  writeZip(dir / "ours-named.docx", {{"[Content_Types].xml", "stray"}, {"main.xml", archive}});
  writeZip(dir / "damaged.tavren", {{"main.xml", "<?xml version=\"1.0\"?><arch"}});
  writeODT(dir / "text.zip", "<text:p>ODT</text:p>");
  writeZip(dir / "other.docx", {{"mimetype", "text/plain"}});
  const std::string word = "org.openxmlformats.wordprocessingml.document";
  struct Case {
    const char* file;
    std::string type;
    bool ours;
  } cases[] = {
      {"with-main.docx", word, false},
      {"word-named.tavren", word, false},
      {"ours.tavren", "", true},
      {"ours-named.docx", "", true},
      {"damaged.tavren", "", true},
      {"text.zip", "org.oasis-open.opendocument.text", false},
      {"other.docx", word, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    bool ours = !c.ours;
    EXPECT_EQ(LWImportTypeOfFile(dir / c.file, &ours).utf8(), c.type);
    EXPECT_EQ(ours, c.ours);
  }
}

// Paragraphs of equal formatting share one dictionary of attributes, as a document read from its own file does,
// however the file repeats their formatting (the suite's RTF restates it for every paragraph).
TEST(LWOfficeImport, ImportedParagraphsShareTheirFormatting) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\deftab709 ";
  for (int i = 0; i < 2000; ++i)
    rtf += "\\pard\\plain \\s0\\ltrpar\\ql\\f0\\fs24{\\b Line " + std::to_string(i) + "}\\par ";
  rtf += "}";
  std::string message;
  pf::Ref<LWTavrenDocumentStorage> document =
      LWImportRTFData(*pf::Data::withBytes(rtf.data(), rtf.size()), LWImportOptions{}, &message);
  ASSERT_TRUE(document) << message;
  pf::MutableAttributedString* text = document->textModel()->text();
  std::set<const pf::Dictionary*> dictionaries;
  for (uint32_t i = 0; i < text->length();) {
    pf::Range run;
    dictionaries.insert(text->attributesAtIndex(i, &run).get());
    i = run.max();
  }
  EXPECT_LE(dictionaries.size(), 3u);
}

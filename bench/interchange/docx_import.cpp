// Importing a 4,000-paragraph Word file and the same as ODT through the sandboxed office suite and the RTF reader,
// as File > Open does: the large mixed document of the layout benchmarks (Hebrew, Arabic and English, two of
// three paragraphs right to left, a footnote in every third), each paragraph under a bookmark, as Word's
// cross-references and tables of contents leave them. Target: under 20 s each (the suite's RTF writer alone took
// minutes on such a file when the bookmarks reached it as bookmarks).
#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "interchange/LWDocumentImport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/FileUtilities.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "tools/layout/MixedDocumentGenerator.h"

namespace {

std::string utf8(const std::u16string& s) { return pf::String(std::u16string_view(s)).utf8(); }

// Works byte by byte, which is sound for UTF-8 because the bytes of multi-byte characters never
// equal these ASCII signs. One pass keeps new entities from being escaped again: a<b&c gives
// a&lt;b&amp;c. Quotes are left alone, so the result suits element text but not attribute values.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Entries are written in the order given, and writeODT depends on this to put its mimetype entry
// first.
void writeZip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    // Method 0 stores the mimetype entry uncompressed, as OpenDocument packages expect, so that
    // the type can be read straight from the start of the file. Everything else is deflated. The
    // last argument leaves zip64 off for the entry, which limits each one to under 4 GB.
    zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, name == "mimetype" ? 0 : Z_DEFLATED,
                          Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

// Both document.xml and footnotes.xml need these declarations on their root element, since the
// fragments joined into them use the w prefix without declaring it.
const char* const kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// One pass fills two strings, the body and the footnotes, because Word keeps footnotes in a
// separate part. They are wrapped in their root elements only when the package is written.
void writeWord(const std::filesystem::path& path, const std::vector<mixeddoc::Paragraph>& paragraphs) {
  std::string body, notes;
  // Numbering starts at 1 because ids -1 and 0 are taken by the two separator entries in
  // footnotes.xml.
  int note = 1;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const mixeddoc::Paragraph& p = paragraphs[i];
    const std::string id = std::to_string(i);
    const std::string rtl = p.rightToLeft ? "<w:rtl/>" : "";
    // Right to left is marked twice, with bidi on the paragraph and rtl on the run, as
    // WordprocessingML treats the two separately. The bookmark takes its id and name from the
    // paragraph index, so both are unique: paragraph 7 gets id 7 and name _Ref7. The preserve
    // setting keeps spaces at the edges of the text.
    body += "<w:p><w:pPr>" + std::string(p.rightToLeft ? "<w:bidi/>" : "") + "</w:pPr><w:bookmarkStart w:id=\"" + id +
            "\" w:name=\"_Ref" + id + "\"/><w:r><w:rPr>" + rtl + "</w:rPr><w:t xml:space=\"preserve\">" +
            escaped(utf8(p.text)) + "</w:t></w:r>";
    if (!p.footnote.empty()) {
      // The same number goes into the reference in the body and the footnote it points to. If they
      // differed, the reference would lead nowhere.
      const std::string n = std::to_string(note++);
      body += "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"" + n + "\"/></w:r>";
      notes += "<w:footnote w:id=\"" + n + "\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
               "<w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> " + escaped(utf8(p.footnote)) +
               "</w:t></w:r></w:p></w:footnote>";
    }
    // Closing the bookmark after the footnote reference makes it span the whole content of the
    // paragraph.
    body += "<w:bookmarkEnd w:id=\"" + id + "\"/></w:p>";
  }
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
  // A reader finds the text by following relationships: the package's own lead to
  // word/document.xml, and that part's lead to footnotes.xml. Both use rId1 without a clash, as
  // ids count only within their own relationships part. Each part also needs its content type
  // listed.
  writeZip(path,
           {{"[Content_Types].xml",
             head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
                    "Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/"
                    "document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
                    "document.main+xml\"/><Override PartName=\"/word/footnotes.xml\" ContentType=\"application/vnd."
                    "openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/></Types>"},
            {"_rels/.rels",
             head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
            {"word/_rels/document.xml.rels",
             head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/footnotes\" Target=\"footnotes.xml\"/></Relationships>"},
            {"word/document.xml", head + "<w:document " + kW + "><w:body>" + body + "</w:body></w:document>"},
            {"word/footnotes.xml",
             head + "<w:footnotes " + kW + "><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/>"
                    "</w:r></w:p></w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
                    "<w:continuationSeparator/></w:r></w:p></w:footnote>" + notes + "</w:footnotes>"}});
}

// Unlike the Word form, a footnote stands inline at the place it is cited, so a single string is
// enough. The style names RTL and LTR used here must match the automatic styles defined in
// content.xml below.
void writeODT(const std::filesystem::path& path, const std::vector<mixeddoc::Paragraph>& paragraphs) {
  std::string body;
  int note = 1;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    const mixeddoc::Paragraph& p = paragraphs[i];
    const std::string name = "ref" + std::to_string(i);
    body += "<text:p text:style-name=\"" + std::string(p.rightToLeft ? "RTL" : "LTR") + "\"><text:bookmark-start "
            "text:name=\"" + name + "\"/>" + escaped(utf8(p.text));
    // The whole append is one statement, and the comma raises note only after both uses of it. The
    // first footnote therefore gets id n1 and citation 1, and the next starts from 2.
    if (!p.footnote.empty())
      body += "<text:note text:id=\"n" + std::to_string(note) + "\" text:note-class=\"footnote\"><text:note-citation>" +
              std::to_string(note) + "</text:note-citation><text:note-body><text:p>" + escaped(utf8(p.footnote)) +
              "</text:p></text:note-body></text:note>", ++note;
    body += "<text:bookmark-end text:name=\"" + name + "\"/></text:p>";
  }
  const std::string ns =
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" office:version=\"1.2\"";
  writeZip(path,
           {{"mimetype", "application/vnd.oasis.opendocument.text"},
            {"content.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + ns + "><office:automatic-styles>"
             "<style:style style:name=\"RTL\" style:family=\"paragraph\"><style:paragraph-properties "
             "style:writing-mode=\"rl-tb\"/></style:style><style:style style:name=\"LTR\" style:family=\"paragraph\">"
             "<style:paragraph-properties style:writing-mode=\"lr-tb\"/></style:style></office:automatic-styles>"
             "<office:body><office:text>" + body + "</office:text></office:body></office:document-content>"},
            {"META-INF/manifest.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:"
             "opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\"><manifest:file-entry manifest:full-path="
             "\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
             "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>"}});
}

// The two files, made once in a folder of this run.
const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    std::filesystem::path f = pf::makeTemporaryDirectory({}, "tavren-docx-import-bench-");
    // Both writers get the same list, so the two imports differ in file format and not in content.
    const std::vector<mixeddoc::Paragraph> paragraphs = mixeddoc::generate(4000);
    writeWord(f / "mixed.docx", paragraphs);
    writeODT(f / "mixed.odt", paragraphs);
    std::atexit([] { pf::removeItem(folder()); });
    return f;
  }();
  return made;
}

// Imports the named file and then counts what arrived, so that a fast run which lost paragraphs or
// bookmarks shows up in the counters. After a failed import the counts stay at their last values,
// zero if it was the first.
void importFile(benchmark::State& state, const char* name) {
  // Calling folder() ahead of the loop keeps the writing of both files out of the measured time.
  const std::filesystem::path file = folder() / name;
  size_t paragraphs = 0, bookmarks = 0;
  for (auto _ : state) {
    std::string message;
    pf::Ref<LWTavrenDocumentStorage> document = LWImportDocumentFromFile(file, LWImportOptions{}, &message);
    if (!document) {
      state.SkipWithError(message.c_str());
      // SkipWithError only records the failure, so the break is needed to keep the null document
      // from being used below.
      break;
    }
    pf::MutableAttributedString* text = document->textModel()->text();
    // The count takes begin and end from two separate view() calls, so both must look into one
    // string that stays alive.
    const pf::String units = text->string();
    paragraphs = size_t(std::count(units.view().begin(), units.view().end(), u'\r'));
    // This is counted up, while paragraphs is assigned afresh, so without the reset a second
    // iteration would add to the first.
    bookmarks = 0;
    // Counts the text positions that carry the bookmark key, asking at every index.
    for (uint32_t i = 0; i < text->length(); ++i)
      if (text->borrowedAttributeAtIndex(kInlineBookmarkKey, i)) ++bookmarks;
  }
  std::error_code ec;
  // The error_code overload keeps a failed size query from throwing.
  state.counters["file_KB"] = double(std::filesystem::file_size(file, ec)) / 1024;
  state.counters["paragraphs"] = double(paragraphs);
  state.counters["bookmarks"] = double(bookmarks);
}

void BM_WordImport(benchmark::State& state) { importFile(state, "mixed.docx"); }
void BM_ODTImport(benchmark::State& state) { importFile(state, "mixed.odt"); }
// One iteration is fixed because an import can take seconds, and the library would otherwise
// choose the number of repeats itself.
BENCHMARK(BM_WordImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ODTImport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

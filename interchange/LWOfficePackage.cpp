#include "interchange/LWOfficePackage.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/random.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/packages/LWFileWrapperAdditions.h"
#include "platform/foundation/FileUtilities.h"

namespace {

constexpr uint32_t kChunk = 1 << 16;
// Deeper nesting than this is not followed: the file goes to the suite as it is.
constexpr size_t kMaxDepth = 4096;

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ---- XML tags --------------------------------------------------------------------------------------------------

struct Tag {
  size_t begin = 0, end = 0;        // the '<' and past the '>'
  std::string_view name;            // qualified name
  std::string_view attributes;      // between the name and the end
  bool closing = false;             // </name>
  bool empty = false;               // <name/>
};

// The tags of XML text in order, passing over comments, CDATA sections, processing instructions and declarations.
// Not a validating parser: text it cannot follow stops it with failed() set, and the caller then leaves the file
// as it is.
class TagScanner {
 public:
  explicit TagScanner(std::string_view xml) : xml_(xml) {}

  bool next(Tag* tag) {
    while (at_ < xml_.size()) {
      const size_t open = xml_.find('<', at_);
      if (open == std::string_view::npos) {
        at_ = xml_.size();
        return false;
      }
      std::string_view rest = xml_.substr(open);
      if (rest.substr(0, 4) == "<!--") {
        if (!skipPast(open + 4, "-->")) return false;
        continue;
      }
      if (rest.substr(0, 9) == "<![CDATA[") {
        if (!skipPast(open + 9, "]]>")) return false;
        continue;
      }
      if (rest.substr(0, 2) == "<?") {
        if (!skipPast(open + 2, "?>")) return false;
        continue;
      }
      if (rest.substr(0, 2) == "<!") {
        // A declaration; an internal subset is not followed.
        const size_t close = xml_.find('>', open);
        if (close == std::string_view::npos || xml_.substr(open, close - open).find('[') != std::string_view::npos)
          return fail();
        at_ = close + 1;
        continue;
      }
      size_t i = open + 1;
      tag->closing = i < xml_.size() && xml_[i] == '/';
      if (tag->closing) ++i;
      const size_t nameStart = i;
      while (i < xml_.size() && !isSpace(xml_[i]) && xml_[i] != '/' && xml_[i] != '>') ++i;
      if (i == nameStart) return fail();
      tag->name = xml_.substr(nameStart, i - nameStart);
      const size_t attributesStart = i;
      char quote = 0;
      for (; i < xml_.size(); ++i) {
        const char c = xml_[i];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        } else if (c == '<') {
          return fail();
        }
      }
      if (i >= xml_.size()) return fail();
      tag->empty = i > attributesStart && xml_[i - 1] == '/';
      tag->attributes = xml_.substr(attributesStart, i - attributesStart - (tag->empty ? 1 : 0));
      tag->begin = open;
      tag->end = i + 1;
      at_ = i + 1;
      return true;
    }
    return false;
  }
  bool failed() const { return failed_; }

 private:
  bool skipPast(size_t from, std::string_view end) {
    const size_t found = xml_.find(end, from);
    if (found == std::string_view::npos) return fail();
    at_ = found + end.size();
    return true;
  }
  bool fail() {
    failed_ = true;
    at_ = xml_.size();
    return false;
  }

  std::string_view xml_;
  size_t at_ = 0;
  bool failed_ = false;
};

void appendUTF8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// An attribute's value with its character references resolved; false when the tag has no such attribute.
bool attribute(std::string_view attributes, std::string_view name, std::string* value) {
  size_t i = 0;
  while (i < attributes.size()) {
    while (i < attributes.size() && isSpace(attributes[i])) ++i;
    const size_t nameStart = i;
    while (i < attributes.size() && attributes[i] != '=' && !isSpace(attributes[i])) ++i;
    const std::string_view found = attributes.substr(nameStart, i - nameStart);
    while (i < attributes.size() && isSpace(attributes[i])) ++i;
    if (i >= attributes.size() || attributes[i] != '=') return false;
    ++i;
    while (i < attributes.size() && isSpace(attributes[i])) ++i;
    if (i >= attributes.size() || (attributes[i] != '"' && attributes[i] != '\'')) return false;
    const char quote = attributes[i++];
    const size_t close = attributes.find(quote, i);
    if (close == std::string_view::npos) return false;
    if (found == name) {
      const std::string_view raw = attributes.substr(i, close - i);
      value->clear();
      for (size_t k = 0; k < raw.size(); ++k) {
        if (raw[k] != '&') {
          *value += raw[k];
          continue;
        }
        const size_t semi = raw.find(';', k);
        if (semi == std::string_view::npos) return false;
        const std::string_view entity = raw.substr(k + 1, semi - k - 1);
        if (entity == "amp") *value += '&';
        else if (entity == "lt") *value += '<';
        else if (entity == "gt") *value += '>';
        else if (entity == "quot") *value += '"';
        else if (entity == "apos") *value += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
          const bool hex = entity[1] == 'x' || entity[1] == 'X';
          uint32_t c = 0;
          const std::string_view digits = entity.substr(hex ? 2 : 1);
          if (digits.empty() || digits.size() > 8) return false;
          for (char d : digits) {
            const int v = d >= '0' && d <= '9' ? d - '0'
                          : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                          : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
            if (v < 0) return false;
            c = c * (hex ? 16 : 10) + uint32_t(v);
          }
          if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
          appendUTF8(*value, c);
        } else {
          return false;
        }
        k = semi;
      }
      return true;
    }
    i = close + 1;
  }
  return false;
}

// ---- Rewriting a part ------------------------------------------------------------------------------------------

// What one conversion's parts share: the marker and the bookmarks given to the suite as marker text.
struct Markers {
  std::string marker;
  std::vector<std::string> bookmarks;
  std::string text(size_t index) const { return marker + std::to_string(index) + "z"; }
};

// Changes to XML text, made once it has been scanned: ranges replaced and text inserted, in the order of their
// offsets (changes at one offset in the order they were asked for).
class Edits {
 public:
  void replace(size_t begin, size_t end, std::string text) { edits_.push_back({begin, end, std::move(text)}); }
  void insert(size_t at, std::string text) { replace(at, at, std::move(text)); }
  bool empty() const { return edits_.empty(); }
  std::string applied(std::string_view xml) {
    std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    std::string out;
    out.reserve(xml.size() + edits_.size() * 32);
    size_t copied = 0;
    for (const Edit& e : edits_) {
      out.append(xml.substr(copied, e.begin - copied));
      out.append(e.text);
      copied = e.end;
    }
    out.append(xml.substr(copied));
    return out;
  }

 private:
  struct Edit {
    size_t begin, end;
    std::string text;
  };
  std::vector<Edit> edits_;
};

// Where a Word bookmark's marker text goes so that it takes the formatting of the text after it: the start of the
// next run's text, when only run properties and other bookmarks stand between; npos when something else does (a
// tab, a break, a field, a picture, the paragraph's end): the marker is then a run of its own where the bookmark is.
size_t wordTextAfter(std::string_view xml, size_t from) {
  TagScanner ahead(xml.substr(from));
  Tag t;
  bool inProperties = false;
  for (int seen = 0; seen < 64 && ahead.next(&t); ++seen) {
    if (inProperties) {
      if (t.closing && t.name == "w:rPr") inProperties = false;
      continue;
    }
    if (!t.closing && !t.empty && t.name == "w:t") return from + t.end;
    if (!t.closing && !t.empty && t.name == "w:rPr") {
      inProperties = true;
      continue;
    }
    const bool passed = (t.name == "w:r" && !t.closing && !t.empty) || t.name == "w:bookmarkStart" ||
                        t.name == "w:bookmarkEnd" || t.name == "w:proofErr" || t.name == "w:lastRenderedPageBreak";
    if (!passed) return std::string_view::npos;
  }
  return std::string_view::npos;
}

// One part of a Word file (word/*.xml): its bookmarks that stand among a paragraph's runs, outside a field (in a
// field's result, a hyperlink's too, the RTF's bookmark would be taken for part of the result), become marker text
// at the start of the next run's text (or a run of their own), and the ends of those bookmarks go; paragraphs and
// rows are counted when asked, outside fallback copies of content. False when the part cannot be followed (it is
// then left as it is).
bool rewriteWordPart(std::string_view xml, Markers& markers, LWOfficeCounts* counts, std::string* out, bool* changed) {
  TagScanner scanner(xml);
  Tag tag;
  std::vector<std::string_view> open;
  // Per complex field open: whether its instruction is still being read.
  std::vector<bool> fields;
  size_t fallbackDepth = 0;
  std::unordered_set<std::string> replacedIDs;
  Edits edits;
  std::string value;
  while (scanner.next(&tag)) {
    if (tag.closing) {
      if (open.empty() || open.back() != tag.name) return false;
      if (tag.name == "mc:Fallback") --fallbackDepth;
      open.pop_back();
      continue;
    }
    if (counts && fallbackDepth == 0) {
      if (tag.name == "w:p") ++counts->paragraphs;
      else if (tag.name == "w:tr") ++counts->rows;
    }
    if (tag.name == "w:fldChar" && attribute(tag.attributes, "w:fldCharType", &value)) {
      if (value == "begin") fields.push_back(true);
      else if (value == "separate" && !fields.empty()) fields.back() = false;
      else if (value == "end" && !fields.empty()) fields.pop_back();
    } else if (tag.name == "w:bookmarkStart" && !open.empty() && open.back() == "w:p" && fields.empty()) {
      std::string name, id;
      if (attribute(tag.attributes, "w:name", &name) && attribute(tag.attributes, "w:id", &id) && !name.empty() &&
          replacedIDs.insert(id).second) {
        markers.bookmarks.push_back(name);
        const std::string marker = markers.text(markers.bookmarks.size() - 1);
        const size_t text = wordTextAfter(xml, tag.end);
        edits.replace(tag.begin, tag.end, text == std::string_view::npos ? "<w:r><w:t>" + marker + "</w:t></w:r>" : "");
        if (text != std::string_view::npos) edits.insert(text, marker);
      }
    } else if (tag.name == "w:bookmarkEnd" && attribute(tag.attributes, "w:id", &value) && replacedIDs.count(value)) {
      edits.replace(tag.begin, tag.end, "");
    }
    if (!tag.empty) {
      if (open.size() >= kMaxDepth) return false;
      open.push_back(tag.name);
      if (tag.name == "mc:Fallback") ++fallbackDepth;
    }
  }
  if (scanner.failed() || !open.empty()) return false;
  *changed = !edits.empty();
  *out = edits.applied(xml);
  return true;
}

// Where an ODT bookmark's marker text goes so that it takes the formatting of the text after it: inside the spans
// that open right after it (other bookmarks aside), else where the bookmark is.
size_t odtTextAfter(std::string_view xml, size_t from) {
  size_t at = from;
  for (int seen = 0; seen < 64 && at < xml.size() && xml[at] == '<'; ++seen) {
    TagScanner ahead(xml.substr(at));
    Tag t;
    if (!ahead.next(&t) || t.begin != 0 || t.closing) break;
    const bool bookmark = t.name == "text:bookmark" || t.name == "text:bookmark-start" || t.name == "text:bookmark-end";
    if (!(t.name == "text:span" && !t.empty) && !bookmark) break;
    at += t.end;
    if (!bookmark) from = at;
  }
  return from;
}

// The content or styles of an ODT file (or a whole flat ODT file): its bookmarks that stand in a paragraph's or a
// span's text (not in a hyperlink's, which becomes a field's result) become marker text and the ends of those
// bookmarks go; paragraphs and rows in the body are counted when asked, outside tracked changes and annotations.
bool rewriteODTPart(std::string_view xml, Markers& markers, LWOfficeCounts* counts, std::string* out, bool* changed) {
  TagScanner scanner(xml);
  Tag tag;
  std::vector<std::string_view> open;
  size_t bodyDepth = 0, skippedDepth = 0;
  std::unordered_set<std::string> replaced;
  Edits edits;
  std::string name;
  auto skipped = [](std::string_view n) { return n == "text:tracked-changes" || n == "office:annotation"; };
  while (scanner.next(&tag)) {
    if (tag.closing) {
      if (open.empty() || open.back() != tag.name) return false;
      if (tag.name == "office:body") --bodyDepth;
      if (skipped(tag.name)) --skippedDepth;
      open.pop_back();
      continue;
    }
    if (counts && bodyDepth > 0 && skippedDepth == 0) {
      if (tag.name == "text:p" || tag.name == "text:h") ++counts->paragraphs;
      else if (tag.name == "table:table-row") ++counts->rows;
    }
    if ((tag.name == "text:bookmark" || tag.name == "text:bookmark-start") && tag.empty && !open.empty() &&
        (open.back() == "text:p" || open.back() == "text:h" || open.back() == "text:span") &&
        attribute(tag.attributes, "text:name", &name) && !name.empty() && replaced.insert(name).second) {
      markers.bookmarks.push_back(name);
      edits.replace(tag.begin, tag.end, "");
      edits.insert(odtTextAfter(xml, tag.end), markers.text(markers.bookmarks.size() - 1));
    } else if (tag.name == "text:bookmark-end" && attribute(tag.attributes, "text:name", &name) && replaced.count(name)) {
      edits.replace(tag.begin, tag.end, "");
    }
    if (!tag.empty) {
      if (open.size() >= kMaxDepth) return false;
      open.push_back(tag.name);
      if (tag.name == "office:body") ++bodyDepth;
      if (skipped(tag.name)) ++skippedDepth;
    }
  }
  if (scanner.failed() || !open.empty()) return false;
  *changed = !edits.empty();
  *out = edits.applied(xml);
  return true;
}

// The table rows of HTML: "<tr" tags outside comments, scripts and style sheets.
uint64_t htmlRows(std::string_view html) {
  uint64_t rows = 0;
  size_t i = 0;
  auto startsWithAt = [&](size_t at, std::string_view word) {
    if (at + word.size() > html.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(html[at + k])) != word[k]) return false;
    return true;
  };
  auto endsName = [&](size_t at) { return at >= html.size() || isSpace(html[at]) || html[at] == '>' || html[at] == '/'; };
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i, 4) == "<!--") {
      const size_t close = html.find("-->", i + 4);
      if (close == std::string_view::npos) break;
      i = close + 3;
      continue;
    }
    bool raw = false;
    for (std::string_view element : {"script", "style"}) {
      if (startsWithAt(i + 1, element) && endsName(i + 1 + element.size())) {
        raw = true;
        size_t close = i + 1;
        while ((close = html.find("</", close)) != std::string_view::npos && !startsWithAt(close + 2, element)) close += 2;
        i = close == std::string_view::npos ? html.size() : close + 2;
        break;
      }
    }
    if (raw) continue;
    if (startsWithAt(i + 1, "tr") && endsName(i + 3)) ++rows;
    ++i;
  }
  return rows;
}

// ---- Zip files -------------------------------------------------------------------------------------------------

struct Entry {
  std::string name;
  unz_file_info64 info{};
  bool markup = false;
  std::string rewritten;
  bool changed = false;
};

std::string plural(uint64_t n, const char* one, const char* many) {
  std::string digits = std::to_string(n), grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + " " + (n == 1 ? one : many);
}

// Reads one entry whole, never past what it declares; false when it holds other than it declares (its size or its
// check sum), as a damaged entry or a bomb does.
bool readEntry(unzFile zip, const Entry& entry, std::string* bytes) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  bytes->clear();
  bytes->reserve(size_t(entry.info.uncompressed_size));
  std::vector<char> chunk(kChunk);
  for (;;) {
    const int n = unzReadCurrentFile(zip, chunk.data(), kChunk);
    if (n < 0) {
      unzCloseCurrentFile(zip);
      return false;
    }
    if (n == 0) break;
    if (bytes->size() + size_t(n) > entry.info.uncompressed_size) {
      unzCloseCurrentFile(zip);
      return false;
    }
    bytes->append(chunk.data(), size_t(n));
  }
  return unzCloseCurrentFile(zip) == UNZ_OK && bytes->size() == entry.info.uncompressed_size;
}

// Copies the zip with the changed entries written anew and every other one copied as it is stored.
bool writeZip(unzFile zip, std::vector<Entry>& entries, const std::filesystem::path& to) {
  zipFile out = zipOpen64(to.c_str(), APPEND_STATUS_CREATE);
  if (!out) return false;
  bool ok = unzGoToFirstFile(zip) == UNZ_OK;
  std::vector<char> chunk(kChunk);
  for (size_t i = 0; ok && i < entries.size(); ++i, ok = ok && (i == entries.size() || unzGoToNextFile(zip) == UNZ_OK)) {
    Entry& e = entries[i];
    zip_fileinfo info{};
    info.dosDate = e.info.dosDate;
    info.internal_fa = e.info.internal_fa;
    info.external_fa = e.info.external_fa;
    const uLong flags = e.info.flag & 0x800;  // UTF-8 names
    if (e.changed) {
      const int zip64 = e.rewritten.size() >= 0xFFFFFFFFull ? 1 : 0;
      ok = zipOpenNewFileInZip4_64(out, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                   e.info.version, flags, zip64) == ZIP_OK;
      for (size_t done = 0; ok && done < e.rewritten.size(); done += kChunk)
        ok = zipWriteInFileInZip(out, e.rewritten.data() + done,
                                 unsigned(std::min<size_t>(kChunk, e.rewritten.size() - done))) == ZIP_OK;
      ok = zipCloseFileInZip(out) == ZIP_OK && ok;
      continue;
    }
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) {
      ok = false;
      break;
    }
    const int zip64 = e.info.uncompressed_size >= 0xFFFFFFFFull || e.info.compressed_size >= 0xFFFFFFFFull ? 1 : 0;
    ok = zipOpenNewFileInZip4_64(out, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                 -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, e.info.version, flags,
                                 zip64) == ZIP_OK;
    for (int n; ok && (n = unzReadCurrentFile(zip, chunk.data(), kChunk)) != 0;)
      ok = n > 0 && zipWriteInFileInZip(out, chunk.data(), unsigned(n)) == ZIP_OK;
    ok = zipCloseFileInZipRaw64(out, e.info.uncompressed_size, e.info.crc) == ZIP_OK && ok;
    unzCloseCurrentFile(zip);
  }
  return zipClose(out, nullptr) == ZIP_OK && ok;
}

std::string newMarker() {
  // Letters no file can guess: a marker of the file's own text is never taken for one of ours.
  unsigned char random[12] = {};
  size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n <= 0) break;
    got += size_t(n);
  }
  std::string marker = "Tvbm";
  for (unsigned char r : random) marker += char('a' + r % 26);
  return marker;
}

bool prepareZip(const std::filesystem::path& source, LWOfficeSourceKind kind, const std::filesystem::path& folder,
                LWOfficeInput* input, std::string* message) {
  const LWPackageLimits limits;
  unzFile zip = unzOpen64(source.c_str());
  if (!zip) return true;  // not a zip the import can read: the suite says what it is
  struct Closer {
    unzFile z;
    ~Closer() { unzClose(z); }
  } closer{zip};
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return true;
  if (global.number_entry > limits.maxEntries) {
    *message = "too large to import: the file holds " + plural(global.number_entry, "part", "parts") +
               ", more than the " + plural(limits.maxEntries, "part", "parts") + " an import reads";
    return false;
  }
  std::vector<Entry> entries;
  uint64_t total = 0, markup = 0;
  int r = unzGoToFirstFile(zip);
  for (; r == UNZ_OK; r = unzGoToNextFile(zip)) {
    Entry e;
    char name[1024];
    if (unzGetCurrentFileInfo64(zip, &e.info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return true;
    if (e.info.size_filename >= sizeof name) return true;  // not a name of these formats: left as it is
    e.name.assign(name, e.info.size_filename);
    const std::string l = lower(e.name);
    e.markup = endsWith(l, ".xml") || endsWith(l, ".rels");
    total += e.info.uncompressed_size;
    if (e.markup) markup += e.info.uncompressed_size;
    if (total > limits.maxPackageBytes || markup > limits.maxXMLBytes) {
      const bool text = markup > limits.maxXMLBytes;
      *message = std::string("too large to import: its ") + (text ? "text and formatting expand" : "parts expand") +
                 " to more than " + LWByteCountDescription(text ? limits.maxXMLBytes : limits.maxPackageBytes) +
                 (text ? ", what a document can hold" : ", what an import reads");
      return false;
    }
    entries.push_back(std::move(e));
  }
  if (r != UNZ_END_OF_LIST_OF_FILE) return true;

  Markers markers;
  markers.marker = newMarker();
  bool anyChanged = false;
  std::string bytes;
  r = unzGoToFirstFile(zip);
  for (size_t i = 0; r == UNZ_OK && i < entries.size(); ++i, r = unzGoToNextFile(zip)) {
    Entry& e = entries[i];
    const bool word = kind == LWOfficeSourceKind::Word && e.name.rfind("word/", 0) == 0 && endsWith(e.name, ".xml");
    const bool odt = kind == LWOfficeSourceKind::ODT && (e.name == "content.xml" || e.name == "styles.xml");
    if (!word && !odt) continue;
    // A part that holds other than it declares (damaged, or made to expand past what it says) is refused here:
    // the suite would read it on.
    if (!readEntry(zip, e, &bytes)) {
      *message = "the file is damaged: its part \"" + e.name + "\" does not hold what it declares";
      return false;
    }
    const bool counted = word ? e.name == "word/document.xml" : e.name == "content.xml";
    LWOfficeCounts counts;
    const size_t bookmarksBefore = markers.bookmarks.size();
    const bool followed = word ? rewriteWordPart(bytes, markers, counted ? &counts : nullptr, &e.rewritten, &e.changed)
                               : rewriteODTPart(bytes, markers, counted ? &counts : nullptr, &e.rewritten, &e.changed);
    if (!followed) {
      // A part that cannot be followed goes as it is, with no bookmark of it carried as text.
      markers.bookmarks.resize(bookmarksBefore);
      e.changed = false;
      e.rewritten.clear();
      continue;
    }
    if (!e.changed) e.rewritten.clear();
    anyChanged = anyChanged || e.changed;
    if (counted) {
      input->declared = counts;
      input->paragraphsCounted = input->rowsCounted = true;
    }
  }
  if (!anyChanged) return true;
  const std::filesystem::path copy = folder / (kind == LWOfficeSourceKind::Word ? "input.docx" : "input.odt");
  if (!writeZip(zip, entries, copy)) {
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    return true;  // the file itself then, with its bookmarks
  }
  input->file = copy;
  input->marker = markers.marker;
  input->bookmarks = std::move(markers.bookmarks);
  return true;
}

}  // namespace

LWOfficeSourceKind LWOfficeSourceKindOfType(const std::string& type, const std::filesystem::path& path) {
  if (type == "org.openxmlformats.wordprocessingml.document") return LWOfficeSourceKind::Word;
  if (type == "public.html") return LWOfficeSourceKind::HTML;
  if (type == "org.oasis-open.opendocument.text")
    return lower(path.extension().string()) == ".fodt" ? LWOfficeSourceKind::FlatODT : LWOfficeSourceKind::ODT;
  return LWOfficeSourceKind::Other;
}

bool LWPrepareOfficeInput(const std::filesystem::path& source, LWOfficeSourceKind kind,
                          const std::filesystem::path& folder, LWOfficeInput* input, std::string* message) {
  *input = LWOfficeInput{};
  input->kind = kind;
  input->file = source;
  std::string ignored;
  if (!message) message = &ignored;
  switch (kind) {
    case LWOfficeSourceKind::Word:
    case LWOfficeSourceKind::ODT:
      return prepareZip(source, kind, folder, input, message);
    case LWOfficeSourceKind::FlatODT:
    case LWOfficeSourceKind::HTML: {
      // Within the import's size, which the caller checked.
      pf::Ref<pf::Data> data = pf::readFile(source, nullptr, LWPackageLimits().maxXMLBytes);
      if (!data) return true;
      const std::string_view text(reinterpret_cast<const char*>(data->bytes()), data->length());
      if (kind == LWOfficeSourceKind::HTML) {
        input->declared.rows = htmlRows(text);
        input->rowsCounted = true;
        return true;
      }
      Markers markers;
      markers.marker = newMarker();
      LWOfficeCounts counts;
      std::string rewritten;
      bool changed = false;
      if (!rewriteODTPart(text, markers, &counts, &rewritten, &changed)) return true;
      input->declared = counts;
      input->paragraphsCounted = input->rowsCounted = true;
      if (!changed) return true;
      const std::filesystem::path copy = folder / "input.fodt";
      if (!pf::writeFileAtomically(copy, std::string_view(rewritten))) return true;
      input->file = copy;
      input->marker = markers.marker;
      input->bookmarks = std::move(markers.bookmarks);
      return true;
    }
    case LWOfficeSourceKind::Other:
      return true;
  }
  return true;
}

namespace {

// A bookmark's name as RTF text: the name in a group of its own that counts one fallback byte per \u.
void appendBookmarkGroup(std::string& out, std::string_view name) {
  out += "{\\*\\bkmkstart \\uc1 ";
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    uint32_t code = c;
    size_t length = 1;
    if (c >= 0xF0 && i + 3 < name.size()) {
      code = (uint32_t(c & 0x07) << 18) | (uint32_t(name[i + 1] & 0x3F) << 12) | (uint32_t(name[i + 2] & 0x3F) << 6) |
             uint32_t(name[i + 3] & 0x3F);
      length = 4;
    } else if (c >= 0xE0 && i + 2 < name.size()) {
      code = (uint32_t(c & 0x0F) << 12) | (uint32_t(name[i + 1] & 0x3F) << 6) | uint32_t(name[i + 2] & 0x3F);
      length = 3;
    } else if (c >= 0xC0 && i + 1 < name.size()) {
      code = (uint32_t(c & 0x1F) << 6) | uint32_t(name[i + 1] & 0x3F);
      length = 2;
    }
    i += length;
    if (code == '\\' || code == '{' || code == '}') {
      out += '\\';
      out += char(code);
    } else if (code >= 0x20 && code < 0x80) {
      out += char(code);
    } else if (code >= 0x80) {
      auto unit = [&](uint32_t u) { out += "\\u" + std::to_string(int16_t(uint16_t(u))) + "?"; };
      if (code >= 0x10000) {
        unit(0xD800 + ((code - 0x10000) >> 10));
        unit(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        unit(code);
      }
    }
  }
  out += "}";
}

// The paragraphs (\par, and \cell, which ends a cell's last paragraph) and table rows (\row, \nestrow) of RTF.
void countRTF(std::string_view rtf, LWOfficeCounts* found) {
  for (size_t i = 0; i + 1 < rtf.size(); ++i) {
    if (rtf[i] != '\\') continue;
    size_t j = i + 1;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
    if (j == i + 1) {
      ++i;  // an escaped symbol: "\\", "\{", "\'hh" ...
      continue;
    }
    const std::string_view word = rtf.substr(i + 1, j - i - 1);
    if (word == "par" || word == "cell" || word == "nestcell") ++found->paragraphs;
    else if (word == "row" || word == "nestrow") ++found->rows;
    i = j - 1;
  }
}

}  // namespace

std::string LWRestoreOfficeBookmarks(std::string_view rtf, const LWOfficeInput& input, LWOfficeCounts* found) {
  if (found) {
    *found = LWOfficeCounts{};
    countRTF(rtf, found);
  }
  if (input.marker.empty()) return std::string(rtf);
  std::string out;
  out.reserve(rtf.size() + input.bookmarks.size() * 24);
  std::vector<bool> placed(input.bookmarks.size(), false);
  size_t copied = 0;
  for (size_t at = rtf.find(input.marker); at != std::string_view::npos; at = rtf.find(input.marker, at + 1)) {
    size_t j = at + input.marker.size();
    uint64_t index = 0;
    size_t digits = 0;
    while (j < rtf.size() && digits < 10 && std::isdigit(static_cast<unsigned char>(rtf[j]))) {
      index = index * 10 + uint64_t(rtf[j] - '0');
      ++j;
      ++digits;
    }
    if (digits == 0 || j >= rtf.size() || rtf[j] != 'z' || index >= input.bookmarks.size()) continue;
    out.append(rtf.substr(copied, at - copied));
    if (!placed[index]) {
      placed[index] = true;
      appendBookmarkGroup(out, input.bookmarks[index]);
    }
    copied = j + 1;
    at = j;
  }
  out.append(rtf.substr(copied));
  return out;
}

std::string LWOfficeShortfall(const LWOfficeInput& input, const LWOfficeCounts& found) {
  // A conversion may end a paragraph otherwise than the file does (a section's or a note's last one): only a
  // clear loss is told.
  auto missing = [](uint64_t declared, uint64_t held, uint64_t slack, uint64_t share) {
    return held < declared && declared - held > std::max<uint64_t>(slack, declared / share);
  };
  std::vector<std::string> parts;
  if (input.rowsCounted && missing(input.declared.rows, found.rows, 0, 100))
    parts.push_back(plural(found.rows, "", "") + "of the " + plural(input.declared.rows, "table row", "table rows"));
  if (input.paragraphsCounted && missing(input.declared.paragraphs, found.paragraphs, 10, 20))
    parts.push_back(plural(found.paragraphs, "", "") + "of the " +
                    plural(input.declared.paragraphs, "paragraph", "paragraphs"));
  if (parts.empty()) return std::string();
  std::string sentence = "The conversion holds only " + parts[0];
  if (parts.size() > 1) sentence += " and " + parts[1];
  return sentence + " of the file: the rest is missing.";
}

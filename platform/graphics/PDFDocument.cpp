#include "platform/graphics/PDFDocument.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <utility>

#include "platform/foundation/Error.h"
#include "platform/graphics/PDFLinkPass.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/CairoBackend.h"

namespace pf {

namespace {

// The largest page side PDF readers are required to handle, in points.
constexpr float kMaxPageSide = 14400;

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Appends text (ASCII characters of the allowed kinds, percent escapes, and characters beyond ASCII, which are
// percent-encoded) to out; false at any other character or a broken escape.
bool appendURLPart(std::string_view text, std::string_view extra, std::string& out) {
  static const char hex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else if (c == '%') {
      if (i + 2 >= text.size()) return false;
      if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      out.append(text.substr(i, 3));
      i += 2;
    } else if (isUnreserved(c) || isSubDelim(c) || extra.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      return false;
    }
  }
  return true;
}

bool validHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2))
      if (!isHex(c) && c != ':' && c != '.') return false;
    return true;
  }
  for (char c : host)
    if (!isAlpha(c) && !isDigit(c) && c != '-' && c != '.' && c != '_') return false;
  return true;
}

}  // namespace

bool PDFDocument::linkableURL(const String& url, std::string* ascii) {
  if (url.isNull()) return false;
  std::string text = url.utf8();
  // Blanks around a typed address are not part of it.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  std::string_view view = std::string_view(text).substr(first);
  size_t colon = view.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(view.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  std::string_view rest = view.substr(colon + 1);
  std::string out = scheme + ":";
  if (scheme == "http" || scheme == "https") {
    if (rest.substr(0, 2) != "//") return false;
    rest.remove_prefix(2);
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    size_t at = authority.rfind('@');
    std::string_view userinfo, hostPort = authority;
    if (at != std::string_view::npos) userinfo = authority.substr(0, at), hostPort = authority.substr(at + 1);
    std::string_view host = hostPort, port;
    size_t portColon = hostPort.rfind(':');
    if (portColon != std::string_view::npos && hostPort.find(']', portColon) == std::string_view::npos)
      host = hostPort.substr(0, portColon), port = hostPort.substr(portColon + 1);
    if (!validHost(host)) return false;
    if (port.size() > 5) return false;
    for (char c : port)
      if (!isDigit(c)) return false;
    if (!port.empty() && std::stoul(std::string(port)) > 65535) return false;
    out += "//";
    if (at != std::string_view::npos) {
      if (!appendURLPart(userinfo, ":", out)) return false;
      out += '@';
    }
    out.append(hostPort);
    size_t hash = tail.find('#');
    if (!appendURLPart(tail.substr(0, hash), ":@/?", out)) return false;
    if (hash != std::string_view::npos) {
      out += '#';
      if (!appendURLPart(tail.substr(hash + 1), ":@/?", out)) return false;
    }
  } else if (scheme == "mailto") {
    size_t question = rest.find('?');
    std::string_view address = rest.substr(0, question);
    size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
    if (!appendURLPart(address, "@", out)) return false;
    if (question != std::string_view::npos) {
      out += '?';
      if (!appendURLPart(rest.substr(question + 1), ":@/?", out)) return false;
    }
  } else {
    return false;
  }
  if (ascii) *ascii = std::move(out);
  return true;
}

std::string PDFDocument::destinationNameBytes(const String& name) {
  bool asciiOnly = true;
  for (uint32_t i = 0; i < name.length(); ++i)
    if (name[i] >= 0x80) asciiOnly = false;
  if (asciiOnly) return name.utf8();
  std::string bytes = "\xFE\xFF";
  for (uint32_t i = 0; i < name.length(); ++i) {
    bytes += static_cast<char>(name[i] >> 8);
    bytes += static_cast<char>(name[i] & 0xFF);
  }
  return bytes;
}

PDFDocument::PDFDocument(std::filesystem::path path) : path_(std::move(path)) {}

PDFDocument::~PDFDocument() {
  if (page_) endPage();
  for (cairo_surface_t* recording : recordings_) cairo_surface_destroy(recording);
  for (NotedFace& noted : notedFaces_) cairo_font_face_destroy(noted.face);
  if (surface_) {
    // Finished here, while the bytes it writes to exist: a page context kept by a caller still references it.
    cairo_surface_finish(surface_);
    cairo_surface_destroy(surface_);
  }
}

int PDFDocument::writeBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<PDFDocument*>(closure)->bytes_.append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

Ref<GraphicsContext> PDFDocument::beginPage(const Rect& mediaBox) {
  if (page_ || closed_) return nullptr;
  float w = mediaBox.width(), h = mediaBox.height();
  if (!std::isfinite(mediaBox.minX()) || !std::isfinite(mediaBox.minY()) || !(w >= 1 && h >= 1) ||
      !(w <= kMaxPageSide && h <= kMaxPageSide))
    return nullptr;
  cairo_surface_t* target = surface_;
  if (writesInParts_) {
    cairo_rectangle_t extents{0, 0, w, h};
    target = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(target);
      return nullptr;
    }
    recordings_.push_back(target);
  } else if (!surface_) {
    surface_ = cairo_pdf_surface_create_for_stream(
        reinterpret_cast<cairo_write_func_t>(&PDFDocument::writeBytes), this, w, h);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return nullptr;
    target = surface_;
  } else {
    cairo_pdf_surface_set_size(surface_, w, h);
  }
  cairo_t* cr = cairo_create(target);
  auto backend = std::make_unique<CairoBackend>(
      cr, nullptr, AffineTransform::translation(-mediaBox.minX(), -mediaBox.minY()), this);
  cairo_destroy(cr);
  pageSizes_.push_back(Size{w, h});
  page_ = make<GraphicsContext>(std::move(backend));
  return page_;
}

void PDFDocument::endPage() {
  if (!page_) return;
  if (auto* backend = dynamic_cast<CairoBackend*>(page_->backend())) backend->detachPDF();
  if (writesInParts_) {
    // Whatever is still drawn through a context kept past its page goes into a group that is never shown.
    cairo_push_group(page_->cairo());
  } else {
    cairo_show_page(page_->cairo());
  }
  page_ = nullptr;
}

void PDFDocument::addDestination(const String& name, Point point) {
  if (!page_ || name.length() == 0) return;
  std::string bytes = destinationNameBytes(name);
  // A title that runs over two lines adds its destination once per line; the first one is where it begins.
  if (destinationIndex_.count(bytes)) return;
  destinationIndex_.emplace(bytes, destinations_.size());
  destinations_.push_back(Destination{std::move(bytes), pageSizes_.size() - 1, point});
}

void PDFDocument::addLink(const Rect& rect, const String& destination, const String& url) {
  if (!page_ || rect.isEmpty()) return;
  Link link{pageSizes_.size() - 1, rect, std::string(), std::string()};
  if (!destination.isNull()) {
    link.destination = destinationNameBytes(destination);
  } else if (!linkableURL(url, &link.url)) {
    return;
  }
  links_.push_back(std::move(link));
}

void PDFDocument::noteGlyph(cairo_font_face_t* face, uint32_t glyph, std::string_view text) {
  if (lastNotedFace_ >= notedFaces_.size() || notedFaces_[lastNotedFace_].face != face) {
    lastNotedFace_ = 0;
    while (lastNotedFace_ < notedFaces_.size() && notedFaces_[lastNotedFace_].face != face) ++lastNotedFace_;
    if (lastNotedFace_ == notedFaces_.size()) notedFaces_.push_back({cairo_font_face_reference(face), {}, {}, {}});
  }
  NotedFace& noted = notedFaces_[lastNotedFace_];
  if (glyph >= noted.seen.size()) noted.seen.resize(std::max<size_t>(glyph + 1, 2 * noted.seen.size()));
  if (noted.seen[glyph]) return;
  noted.seen[glyph] = true;
  noted.glyphs.push_back(glyph);
  noted.texts.emplace_back(text);
}

void PDFDocument::showGlyphInventory(cairo_surface_t* surface) const {
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const NotedFace& noted : notedFaces_) {
    cairo_set_font_face(cr, noted.face);
    cairo_set_font_size(cr, 10);
    for (size_t i = 0; i < noted.glyphs.size(); ++i) {
      cairo_glyph_t glyph{noted.glyphs[i], 20, 20};
      const std::string& text = noted.texts[i];
      if (text.empty()) {
        cairo_show_glyphs(cr, &glyph, 1);
      } else {
        cairo_text_cluster_t cluster{static_cast<int>(text.size()), 1};
        cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), &glyph, 1, &cluster, 1,
                               cairo_text_cluster_flags_t(0));
      }
    }
  }
  cairo_destroy(cr);
  cairo_surface_show_page(surface);
}

bool PDFDocument::fail(Ref<Error>* error, PDFErrorCode code, const String& description) {
  if (error) *error = Error::make(PDFErrorDomain, code, description);
  return false;
}

bool PDFDocument::close(Ref<Error>* error) { return finishDrawing(error) && writeFinished(error); }

bool PDFDocument::writeFinished(Ref<Error>* error) {
  if (!drawingFinished_) return fail(error, PDFErrorDrawing, "The PDF document's drawing was not finished.");
  drawingFinished_ = false;
  std::vector<std::string> parts = std::move(finishedParts_);
  std::vector<std::pair<size_t, size_t>> order = std::move(finishedOrder_);
  finishedParts_.clear();
  finishedOrder_.clear();
  return addLinksAndWrite(parts, order, error);
}

void PDFDocument::addOutlineItem(int32_t level, const String& title, Point point) {
  if (!page_) return;
  outline_.push_back(OutlineItem{std::max(level, 0), title.utf8(), pageSizes_.size() - 1, point});
}

bool PDFDocument::finishDrawing(Ref<Error>* error) {
  if (closed_) return fail(error, PDFErrorDrawing, "The PDF document was already closed.");
  if (page_) endPage();
  closed_ = true;
  std::vector<std::string>& parts = finishedParts_;
  std::vector<std::pair<size_t, size_t>>& order = finishedOrder_;
  parts.clear();
  order.clear();
  if (writesInParts_) {
    if (recordings_.empty()) return fail(error, PDFErrorNoPages, "The PDF document has no pages.");
    if (!writeParts(parts, order, error)) return false;
  } else {
    if (!surface_) return fail(error, PDFErrorNoPages, "The PDF document has no pages.");
    setMetadata(surface_);
    cairo_surface_finish(surface_);
    cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS)
      return fail(error, PDFErrorDrawing, String::fromUTF8(cairo_status_to_string(status)));
    parts.push_back(std::move(bytes_));
    bytes_ = std::string();
    for (size_t i = 0; i < pageSizes_.size(); ++i) order.emplace_back(0, i);
  }
  drawingFinished_ = true;
  return true;
}

namespace {

// Pages a part holds at least, and the most parts a document is written in.
constexpr size_t kPagesPerPart = 16;
constexpr size_t kMostParts = 4;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::exception&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

// Whether this process runs one thread only, so that a child made by fork may run anything.
bool onlyThread() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::strtol(line.c_str() + 8, nullptr, 10) == 1;
  return false;
}

bool writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool readAll(int fd, std::string& bytes) {
  struct stat info;
  if (fstat(fd, &info) != 0 || info.st_size <= 0) return false;
  bytes.resize(size_t(info.st_size));
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

void PDFDocument::setMetadata(cairo_surface_t* surface) const {
  const std::pair<cairo_pdf_metadata_t, const String*> fields[] = {
      {CAIRO_PDF_METADATA_TITLE, &metadata_.title},     {CAIRO_PDF_METADATA_AUTHOR, &metadata_.author},
      {CAIRO_PDF_METADATA_SUBJECT, &metadata_.subject}, {CAIRO_PDF_METADATA_KEYWORDS, &metadata_.keywords},
      {CAIRO_PDF_METADATA_CREATOR, &metadata_.creator}};
  for (const auto& [key, value] : fields)
    if (value->length() > 0) cairo_pdf_surface_set_metadata(surface, key, value->utf8().c_str());
}

bool PDFDocument::writePart(size_t first, size_t end, bool inventory, std::string& bytes) const {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&appendBytes, &bytes, pageSizes_[first].width,
                                                                 pageSizes_[first].height);
  if (inventory && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) showGlyphInventory(surface);
  for (size_t i = first; i < end && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; ++i) {
    cairo_pdf_surface_set_size(surface, pageSizes_[i].width, pageSizes_[i].height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, recordings_[i], 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_show_page(surface);
  }
  if (first == 0) setMetadata(surface);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) bytes = cairo_status_to_string(status);
  return status == CAIRO_STATUS_SUCCESS;
}

bool PDFDocument::writeParts(std::vector<std::string>& parts, std::vector<std::pair<size_t, size_t>>& order,
                             Ref<Error>* error) {
  const size_t n = recordings_.size();
  const size_t count = n >= 2 * kPagesPerPart ? std::min(kMostParts, n / kPagesPerPart) : 1;
  auto first = [&](size_t k) { return n * k / count; };
  // Every part but the first is written by a child into an anonymous memory file, while this process writes the
  // first; a part no child could write is written here afterwards.
  struct Child {
    pid_t pid = -1;
    int fd = -1;
  };
  std::vector<Child> children(count);
  parts.assign(count, std::string());
  // Every part of several begins with the page of all glyphs, so that the parts' font subsets are the same.
  const bool inventory = count > 1;
  if (count > 1 && onlyThread()) {
    for (size_t k = 1; k < count; ++k) {
      int fd = memfd_create("tavren-pdf-part", MFD_CLOEXEC);
      if (fd < 0) break;
      pid_t pid = fork();
      if (pid == 0) {
        std::string bytes;
        bool written = writePart(first(k), first(k + 1), inventory, bytes) && writeAll(fd, bytes);
        _exit(written ? 0 : 1);
      }
      if (pid < 0) {
        ::close(fd);
        break;
      }
      children[k] = Child{pid, fd};
    }
  }
  bool written = writePart(first(0), first(1), inventory, parts[0]);
  std::string problem = written ? std::string() : parts[0];
  for (size_t k = 1; k < count; ++k) {
    bool made = false;
    if (children[k].pid > 0) {
      int status = 0;
      pid_t reaped;
      do reaped = waitpid(children[k].pid, &status, 0);
      while (reaped < 0 && errno == EINTR);
      made = reaped == children[k].pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
             readAll(children[k].fd, parts[k]);
      ::close(children[k].fd);
    }
    if (!made && written) {
      parts[k].clear();
      written = writePart(first(k), first(k + 1), inventory, parts[k]);
      if (!written) problem = parts[k];
    }
  }
  for (cairo_surface_t* recording : recordings_) cairo_surface_destroy(recording);
  recordings_.clear();
  if (!written) return fail(error, PDFErrorDrawing, String::fromUTF8(problem));
  for (size_t k = 0; k < count; ++k)
    for (size_t i = first(k); i < first(k + 1); ++i) order.emplace_back(k, i - first(k) + (inventory ? 1 : 0));
  return true;
}

bool PDFDocument::addLinksAndWrite(const std::vector<std::string>& parts,
                                   const std::vector<std::pair<size_t, size_t>>& order, Ref<Error>* error) {
  std::vector<pdflinks::PageSize> pages;
  for (const Size& size : pageSizes_) pages.push_back({size.width, size.height});
  std::vector<pdflinks::Destination> destinations;
  for (const Destination& d : destinations_) destinations.push_back({d.name, d.page, d.point.x, d.point.y});
  std::vector<pdflinks::Link> links;
  for (const Link& link : links_) {
    if (!link.destination.empty() && !destinationIndex_.count(link.destination)) {
      log("PDF link to a destination no page has, left out: %@", String::fromUTF8(link.destination));
      continue;
    }
    links.push_back({link.page, link.rect.minX(), link.rect.minY(), link.rect.maxX(), link.rect.maxY(),
                     link.destination, link.url});
  }
  std::vector<pdflinks::OutlineItem> outline;
  for (const OutlineItem& item : outline_) outline.push_back({item.level, item.title, item.page, item.point.x, item.point.y});
  std::string output;
  std::string problem = pdflinks::addDestinationsAndLinks(parts, order, pages, destinations, links, output, outline);
  if (!problem.empty()) return fail(error, PDFErrorLinks, String::fromUTF8(problem));
  return writeFileAtomically(path_, output.data(), output.size(), error);
}

}  // namespace pf

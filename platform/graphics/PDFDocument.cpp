#include "platform/graphics/PDFDocument.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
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

// The ended pages' recordings, written into the parts by the workers. Pages are dealt out in runs of kRun: run j
// goes to part j % kParts, and the worker of a part starts when its first run begins.
struct PDFDocument::Writer {
  static constexpr size_t kRun = 16;
  static constexpr size_t kParts = 4;

  struct Part {
    std::thread worker;
    std::string bytes;          // the part's file; what went wrong when it failed
    std::vector<size_t> pages;  // the document's indices of the part's pages, in its order
    bool failed = false;
  };

  explicit Writer(const PDFDocument& document) : document(document) {}

  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      abandoned = true;
    }
    more.notify_all();
    for (Part& part : parts)
      if (part.worker.joinable()) part.worker.join();
    for (cairo_surface_t* recording : recordings)
      if (recording) cairo_surface_destroy(recording);
  }

  void add(cairo_surface_t* recording, Size size) {
    std::lock_guard<std::mutex> lock(mutex);
    recordings.push_back(recording);
    sizes.push_back(size);
  }

  // The page last added has ended: its recording is the workers' from now on.
  void pageEnded() {
    size_t page = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      page = ended++;
    }
    if (page % kRun == 0 && page / kRun < kParts) {
      Part& part = parts[page / kRun];
      try {
        part.worker = std::thread(&Writer::write, this, page / kRun);
      } catch (const std::exception&) {
        // Without a thread the part is written when the document closes.
      }
    }
    if ((page + 1) % kRun == 0) more.notify_all();
  }

  // Waits for every page to be written; answers the parts that hold pages (a leading run of them).
  size_t finish() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      closing = true;
    }
    more.notify_all();
    size_t used = 0;
    for (size_t k = 0; k < kParts; ++k) {
      if (parts[k].worker.joinable())
        parts[k].worker.join();
      else if (ended > k * kRun)
        write(k);
      if (ended > k * kRun) used = k + 1;
    }
    return used;
  }

  // The worker of part k: writes its runs of pages as they end, until the document closes.
  void write(size_t k) {
    Part& part = parts[k];
    cairo_surface_t* surface = nullptr;
    bool going = true, dropped = false;
    for (size_t run = k; going; run += kParts) {
      for (size_t i = run * kRun; i < (run + 1) * kRun; ++i) {
        cairo_surface_t* recording = nullptr;
        Size size;
        {
          std::unique_lock<std::mutex> lock(mutex);
          more.wait(lock, [&] { return ended > i || closing || abandoned; });
          if (abandoned || i >= ended) {
            going = false;
            dropped = abandoned;
            break;
          }
          recording = std::exchange(recordings[i], nullptr);
          size = sizes[i];
        }
        if (!surface)
          surface = cairo_pdf_surface_create_for_stream(&appendBytes, &part.bytes, size.width, size.height);
        else
          cairo_pdf_surface_set_size(surface, size.width, size.height);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
          cairo_t* cr = cairo_create(surface);
          cairo_set_source_surface(cr, recording, 0, 0);
          cairo_paint(cr);
          cairo_destroy(cr);
          cairo_surface_show_page(surface);
        }
        cairo_surface_destroy(recording);
        part.pages.push_back(i);
      }
    }
    if (!surface) return;
    // The metadata is read once the document has closed.
    if (k == 0 && !dropped) {
      const Metadata& metadata = document.metadata_;
      const std::pair<cairo_pdf_metadata_t, const String*> fields[] = {
          {CAIRO_PDF_METADATA_TITLE, &metadata.title},     {CAIRO_PDF_METADATA_AUTHOR, &metadata.author},
          {CAIRO_PDF_METADATA_SUBJECT, &metadata.subject}, {CAIRO_PDF_METADATA_KEYWORDS, &metadata.keywords},
          {CAIRO_PDF_METADATA_CREATOR, &metadata.creator}};
      for (const auto& [key, value] : fields)
        if (value->length() > 0) cairo_pdf_surface_set_metadata(surface, key, value->utf8().c_str());
    }
    cairo_surface_finish(surface);
    cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      part.failed = true;
      part.bytes = cairo_status_to_string(status);
    }
  }

  static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    try {
      static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
      return CAIRO_STATUS_SUCCESS;
    } catch (const std::exception&) {
      return CAIRO_STATUS_NO_MEMORY;
    }
  }

  const PDFDocument& document;
  Part parts[kParts];
  std::mutex mutex;
  std::condition_variable more;
  // Guarded by the mutex: one entry per page begun; a recording leaves when its worker takes it.
  std::vector<cairo_surface_t*> recordings;
  std::vector<Size> sizes;
  size_t ended = 0;
  bool closing = false, abandoned = false;
};

PDFDocument::PDFDocument(std::filesystem::path path) : path_(std::move(path)) {}

PDFDocument::~PDFDocument() {
  if (page_) endPage();
  writer_.reset();
}

Ref<GraphicsContext> PDFDocument::beginPage(const Rect& mediaBox) {
  if (page_ || closed_) return nullptr;
  float w = mediaBox.width(), h = mediaBox.height();
  if (!std::isfinite(mediaBox.minX()) || !std::isfinite(mediaBox.minY()) || !(w >= 1 && h >= 1) ||
      !(w <= kMaxPageSide && h <= kMaxPageSide))
    return nullptr;
  cairo_rectangle_t extents{0, 0, w, h};
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  if (cairo_surface_status(recording) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(recording);
    return nullptr;
  }
  if (!writer_) writer_ = std::make_unique<Writer>(*this);
  writer_->add(recording, Size{w, h});
  cairo_t* cr = cairo_create(recording);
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
  // Whatever is still drawn through a context kept past its page goes into a group that is never shown: the page's
  // recording is a worker's from here on.
  cairo_push_group(page_->cairo());
  page_ = nullptr;
  writer_->pageEnded();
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

bool PDFDocument::fail(Ref<Error>* error, PDFErrorCode code, const String& description) {
  if (error) *error = Error::make(PDFErrorDomain, code, description);
  return false;
}

bool PDFDocument::close(Ref<Error>* error) {
  if (closed_) return fail(error, PDFErrorDrawing, "The PDF document was already closed.");
  if (page_) endPage();
  closed_ = true;
  if (!writer_) return fail(error, PDFErrorNoPages, "The PDF document has no pages.");
  size_t used = writer_->finish();
  std::vector<std::string> parts;
  std::vector<std::pair<size_t, size_t>> order(pageSizes_.size());
  for (size_t k = 0; k < used; ++k) {
    Writer::Part& part = writer_->parts[k];
    if (part.failed) return fail(error, PDFErrorDrawing, String::fromUTF8(part.bytes));
    for (size_t i = 0; i < part.pages.size(); ++i) order[part.pages[i]] = {k, i};
    parts.push_back(std::move(part.bytes));
  }
  writer_.reset();
  return addLinksAndWrite(parts, order, error);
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
  std::string output;
  std::string problem = pdflinks::addDestinationsAndLinks(parts, order, pages, destinations, links, output);
  if (!problem.empty()) return fail(error, PDFErrorLinks, String::fromUTF8(problem));
  return writeFileAtomically(path_, output.data(), output.size(), error);
}

}  // namespace pf

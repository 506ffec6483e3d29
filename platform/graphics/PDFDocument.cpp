/*
 * Builds a PDF page by page: the caller opens a page, draws into the context it gets and ends the
 * page, and at the end links, outline, fonts and catalog are written and the file is saved. With
 * drawing threads a page is recorded, drawn as a draft by a worker and committed in page order, so
 * that objects get the numbers that drawing on one thread gives them. The draft lookups read the
 * shared maps under stateLock_, which commit holds exclusively while it changes them.
 * finishDrawing must succeed before writeFinished runs; close does both.
 */
#include "platform/graphics/PDFDocument.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/TaskGroup.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/FontFile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PDFEmbeddedFont.h"
#include "platform/graphics/PDFFileWriter.h"
#include "platform/graphics/PDFPageBackend.h"
#include "platform/graphics/PDFPageRecording.h"
#include "platform/graphics/PDFPictureImport.h"
#include "platform/graphics/PDFSyntax.h"

namespace pf {

namespace {

// The largest page side PDF readers are required to handle, in points.
constexpr float kMaxPageSide = 14400;
// Deflate levels of page content (and transparency groups) and of pictures; the worker threads that compress them.
constexpr int kContentLevel = 6;
// Kept apart from the content level so that either can be changed alone; it is used for the colour
// samples and the soft mask of a bitmap.
constexpr int kPictureLevel = 6;
constexpr size_t kMostCompressionThreads = 3;
// The threads that draw pages ahead, and the pages each may have waiting to be written.
constexpr size_t kMostDrawingThreads = 3;
// With 3 threads, endPage lets 2 * 3 = 6 pages wait before it blocks on the oldest one, which
// bounds the memory held by recordings and finished drafts.
constexpr size_t kPendingPagesPerThread = 2;

// These tests compare plain ASCII ranges and not the locale's idea of a letter, so a byte of a
// multi-byte UTF-8 character never counts as a letter or digit.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
// The view leaves out the literal's terminating zero, so a zero character in the text is not taken
// for a delimiter.
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Appends text (ASCII characters of the allowed kinds, percent escapes, and characters beyond ASCII, which are
// percent-encoded) to out; false at any other character or a broken escape.
bool appendURLPart(std::string_view text, std::string_view extra, std::string& out) {
  // Upper-case digits are used for new escapes; for example "ü", in UTF-8 the bytes C3 BC, becomes
  // %C3%BC.
  static const char hex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Each byte of a UTF-8 sequence is escaped by itself, so no decoding is needed here.
    if (c >= 0x80) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else if (c == '%') {
      // An escape needs two more characters: in "a%4" the percent sign is at 1 and 1 + 2 >= 3, so
      // the text is refused.
      if (i + 2 >= text.size()) return false;
      if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      // The escape is copied as it stands. Encoding its percent sign again would turn %20 into
      // %2520 and change the address.
      out.append(text.substr(i, 3));
      i += 2;
    } else if (isUnreserved(c) || isSubDelim(c) || extra.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      // What out holds by now stays there, so a caller must drop it on failure. linkableURL does,
      // as it builds into a local string.
      return false;
    }
  }
  return true;
}

// Accepts a bracketed address of hex digits, colons and dots, or a name of ASCII letters, digits,
// hyphens, dots and underscores. This tests the characters only, not the structure. A host with
// characters beyond ASCII is refused, not converted.
bool validHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // The brackets must hold at least one character, so "[]" with its size of 2 is refused.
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

// Tells whether the text can be a link, and gives its ASCII form. Only http, https and mailto are
// accepted; the text is cut into its parts, each part is checked against the characters it may
// hold, and the result is put together again from the checked parts. An address typed without a
// scheme is refused, since nothing is guessed.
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
  // Schemes are compared without regard to case, and the result carries the lower-case form.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  std::string_view rest = view.substr(colon + 1);
  std::string out = scheme + ":";
  if (scheme == "http" || scheme == "https") {
    if (rest.substr(0, 2) != "//") return false;
    rest.remove_prefix(2);
    size_t end = rest.find_first_of("/?#");
    // When no path, query or fragment follows, end is npos: the substring then takes everything
    // and the tail stays empty.
    std::string_view authority = rest.substr(0, end);
    std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // The last @ separates the user part from the host. An earlier one stays in the user part,
    // where appendURLPart refuses it because only ":" is allowed there in addition.
    size_t at = authority.rfind('@');
    std::string_view userinfo, hostPort = authority;
    if (at != std::string_view::npos) userinfo = authority.substr(0, at), hostPort = authority.substr(at + 1);
    std::string_view host = hostPort, port;
    // The last colon starts a port unless a closing bracket follows it. In "[::1]" the colon is
    // inside the address, so the whole text is the host; in "[::1]:80" the port is "80".
    size_t portColon = hostPort.rfind(':');
    if (portColon != std::string_view::npos && hostPort.find(']', portColon) == std::string_view::npos)
      host = hostPort.substr(0, portColon), port = hostPort.substr(portColon + 1);
    if (!validHost(host)) return false;
    // At most five digits reach stoul below, so it cannot overflow or throw. An empty port, as in
    // "host:", is accepted.
    if (port.size() > 5) return false;
    for (char c : port)
      if (!isDigit(c)) return false;
    if (!port.empty() && std::stoul(std::string(port)) > 65535) return false;
    out += "//";
    if (at != std::string_view::npos) {
      if (!appendURLPart(userinfo, ":", out)) return false;
      out += '@';
    }
    // Host and port are copied without escaping, since the checks above let only ASCII characters
    // through.
    out.append(hostPort);
    // The fragment is handled apart because "#" is not among the allowed characters: the first one
    // is added by hand, and a second one makes the address fail.
    size_t hash = tail.find('#');
    if (!appendURLPart(tail.substr(0, hash), ":@/?", out)) return false;
    if (hash != std::string_view::npos) {
      out += '#';
      if (!appendURLPart(tail.substr(hash + 1), ":@/?", out)) return false;
    }
  } else if (scheme == "mailto") {
    // An address needs something on both sides of its first @. What follows a question mark, such
    // as a subject, is checked as a query.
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
  // The caller's string is written only on success, so it keeps its old value when the address is
  // refused. Callers who only want the answer pass null.
  if (ascii) *ascii = std::move(out);
  return true;
}

// Names made of ASCII stay as they are; any other name becomes UTF-16, high byte first, after the
// byte order mark. "é" gives FE FF 00 E9. Destinations and links both go through here, so that
// equal names give equal bytes and can be looked up in destinationIndex_.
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

namespace {

// The key of a graphics state of fill and stroke opacity and blend mode among the shared resources.
std::string graphicsStateKey(float fillAlpha, float strokeAlpha, BlendMode blend) {
  // Opacities are keyed with the same three decimals that graphicsStateFor writes, so values that
  // would give the same object text share one object. Blend modes other than Difference are
  // written as Normal and share the key "n" for the same reason.
  std::string key = "gs";
  pdf::appendNumber(key, fillAlpha, 3);
  pdf::appendNumber(key, strokeAlpha, 3);
  key += blend == BlendMode::Difference ? " d" : " n";
  return key;
}

}  // namespace

// A page that was ended but not yet written. The worker fills draft and finished from the records;
// commit reads them afterwards. The records stay until then, because commit may have to play them
// again.
struct PDFDocument::PendingPage {
  size_t index = 0;
  Rect box;
  std::shared_ptr<const PDFPageRecording::Records> records;
  PDFPageDraft draft;
  PDFPageBackend::Finished finished;
  bool drafted = false;  // under pendingMutex_
};

PDFDocument::PDFDocument(std::filesystem::path path)
    : path_(std::move(path)), writer_(std::make_unique<PDFFileWriter>(TaskGroup::workersFor(0, kMostCompressionThreads))) {
  // The catalog and page tree get their numbers first, since pages name the tree as their parent
  // while both objects are written only at the end.
  catalog_ = writer_->reserve();
  pageTree_ = writer_->reserve();
  setDrawingThreads(0);
}

PDFDocument::~PDFDocument() {
  // A page context a caller keeps draws nothing once the document is gone.
  if (openBackend_) openBackend_->detach();
  if (openRecording_) openRecording_->take();
  // The drafts still being drawn end before what they read goes.
  drafting_.reset();
}

// Does nothing when the worker count would not change or the document is closed. It may be called
// while a page is open: a page already being recorded is then handled by endPage according to the
// threads it finds.
void PDFDocument::setDrawingThreads(size_t threads) {
  const size_t workers = TaskGroup::workersFor(threads, kMostDrawingThreads);
  if (closed_ || (drafting_ ? drafting_->threadCount() : 0) == workers) return;
  // The waiting pages are written while the old workers still exist, so none is left to a group
  // that is being replaced.
  writePendingPages(0);
  drafting_ = workers ? std::make_unique<TaskGroup>(workers) : nullptr;
}

void PDFDocument::draft(PendingPage& page) {
  try {
    PDFPageBackend backend(this, page.index, page.box, 0);
    backend.setDraft(&page.draft);
    PDFPageRecording::play(*page.records, backend);
    page.finished = backend.finish();
  } catch (...) {
    // Drawn again in its turn, where what failed fails as it would have.
    page.draft.givenUp = true;
  }
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    // From here on the drawing thread may commit and destroy the page, so nothing after this may
    // touch it; the notification uses only a member of the document.
    page.drafted = true;
  }
  drafted_.notify_all();
}

// Commits pages from the front of the queue until at most the given number is left; 0 empties it.
// It waits for the oldest page even when later ones are ready, which keeps the output in page
// order.
void PDFDocument::writePendingPages(size_t waiting) {
  while (pending_.size() > waiting) {
    PendingPage& page = *pending_.front();
    {
      std::unique_lock<std::mutex> lock(pendingMutex_);
      drafted_.wait(lock, [&] { return page.drafted; });
    }
    // Off the queue first: a page whose drawing throws is not written twice.
    std::unique_ptr<PendingPage> taken = std::move(pending_.front());
    pending_.pop_front();
    commit(*taken);
  }
}

// Writes one page in its turn. A usable draft is applied: its glyphs, destinations and links are
// entered and its content written. Otherwise the page is drawn here from its records. The
// exclusive lock covers both ways, so no draft looks something up in a map while it changes.
void PDFDocument::commit(PendingPage& pending) {
  std::unique_lock<std::shared_mutex> lock(stateLock_);
  Page& page = pages_[pending.index];
  // Object, content and resources are reserved in the same order as in beginPage, so the numbering
  // does not depend on whether the page was recorded.
  page.object = writer_->reserve();
  page.content = writer_->reserve();
  page.resources = writer_->reserve();
  // What the draft would have changed, in the order it would have: the glyphs shown and their first texts.
  bool kept = !pending.draft.givenUp;
  if (kept) {
    for (const PDFPageDraft::Glyph& shown : pending.draft.shown) shown.font->use(shown.glyph);
    // The draft chose its content by whether a glyph already stood for a certain text. If a page
    // committed since then makes the answer differ, the drafted content no longer fits and the
    // page is drawn again.
    for (const PDFPageDraft::Text& asked : pending.draft.textsAsked)
      if (asked.font->readsAs(asked.glyph, asked.utf8) != asked.readsAs) kept = false;
  }
  if (kept) {
    // Destinations are entered at commit time and not by the worker, so the first use of a name in
    // page order wins, whichever draft ended first.
    for (const PDFPageDraft::Destination& destination : pending.draft.destinations)
      addDestinationOn(pending.index, destination.name, destination.point);
    for (const PDFPageDraft::Link& link : pending.draft.links)
      addLinkOn(pending.index, link.rect, link.destination, link.url);
    writePage(page, std::move(pending.finished.content), pending.finished.resources, pending.finished.patternSpace);
    pagesDrawnAhead_++;
    return;
  }
  // Drawn in its turn: what the draft noted above is noted again, as the same.
  PDFPageBackend backend(this, pending.index, pending.box, page.resources);
  PDFPageRecording::play(*pending.records, backend);
  PDFPageBackend::Finished finished = backend.finish();
  writePage(page, std::move(finished.content), finished.resources, finished.patternSpace);
}

// The lookup for drafts: it never adds a font, and gives null when no written page has used the
// file yet.
PDFEmbeddedFont* PDFDocument::draftFontFor(const FontFile& file) {
  std::shared_lock<std::shared_mutex> lock(stateLock_);
  auto found = fontIndex_.find(&file);
  return found == fontIndex_.end() ? nullptr : found->second;
}

std::pair<std::string, uint32_t> PDFDocument::draftGraphicsStateFor(float fillAlpha, float strokeAlpha,
                                                                     BlendMode blend) {
  const std::string key = graphicsStateKey(fillAlpha, strokeAlpha, blend);
  std::shared_lock<std::shared_mutex> lock(stateLock_);
  // An empty name with object 0 means that no such state exists yet; a draft must not create one,
  // since that would use up a name and an object number out of order.
  auto found = sharedResources_.find(key);
  return found == sharedResources_.end() ? std::pair<std::string, uint32_t>() : found->second;
}

// Returns whether the glyph has a first text yet; only then is *reads set, to whether that text
// equals the given one.
bool PDFDocument::draftReadsAs(const PDFEmbeddedFont& font, uint16_t glyph, const std::string& utf8, bool* reads) {
  std::shared_lock<std::shared_mutex> lock(stateLock_);
  const std::string* text = font.firstText(glyph);
  if (text) *reads = *text == utf8;
  return text != nullptr;
}

// Starts the document over with a new writer, empty tables and names counted from the beginning.
// The path, the metadata and the drawing threads stay. A closed document is left alone.
void PDFDocument::discardPages() {
  if (closed_) return;
  if (openBackend_) openBackend_->detach();
  openBackend_ = nullptr;
  if (openRecording_) openRecording_->take();
  openRecording_ = nullptr;
  page_ = nullptr;
  // The drafts read the faces dropped below: they end first.
  if (drafting_) drafting_->wait();
  // The workers hold plain pointers to these pages, so they may go only after the wait above.
  pending_.clear();
  // The writer first: it waits for the streams still being compressed.
  writer_ = std::make_unique<PDFFileWriter>(TaskGroup::workersFor(0, kMostCompressionThreads));
  catalog_ = writer_->reserve();
  pageTree_ = writer_->reserve();
  info_ = 0;
  pages_.clear();
  destinations_.clear();
  destinationIndex_.clear();
  links_.clear();
  outline_.clear();
  finishedPictures_.clear();
  drawingFinished_ = false;
  fontIndex_.clear();
  fonts_.clear();
  images_.clear();
  imagesByContent_.clear();
  vectorPictures_.clear();
  sharedResources_.clear();
  kept_.clear();
  names_ = 0;
}

// Drops the pages from the given index on, with their links, outline entries and destinations.
// Fonts, pictures and shared resources stay, as the pages that remain may use them. Index 0 resets
// everything instead.
void PDFDocument::discardPagesFrom(size_t first) {
  if (first == 0) return discardPages();
  if (closed_ || drawingFinished_ || first >= pages_.size()) return;
  if (page_) {
    // The open page is the last one: it is among those dropped.
    if (openBackend_) openBackend_->detach();
    openBackend_ = nullptr;
    if (openRecording_) openRecording_->take();
    openRecording_ = nullptr;
    page_ = nullptr;
  }
  // The pages drawn ahead are written as drawn, the dropped ones too: a page drawn alone would have been.
  writePendingPages(0);
  pages_.resize(first);
  std::erase_if(links_, [first](const Link& link) { return link.page >= first; });
  std::erase_if(outline_, [first](const OutlineItem& item) { return item.page >= first; });
  std::erase_if(destinations_, [first](const Destination& d) { return d.page >= first; });
  // The index holds positions in destinations_, which shift when entries are erased, so it is
  // built anew. Names of dropped pages become free and can be added again.
  destinationIndex_.clear();
  for (size_t i = 0; i < destinations_.size(); i++) destinationIndex_.emplace(destinations_[i].name, i);
}

// Gives null, and adds no page, while another page is open, after closing, or for a box that is
// not finite or has a side outside 1 to 14400 points.
Ref<GraphicsContext> PDFDocument::beginPage(const Rect& mediaBox) {
  if (page_ || closed_) return nullptr;
  float w = mediaBox.width(), h = mediaBox.height();
  // The sizes are tested as "not within the range", because a comparison with NaN is false:
  // written the other way round, a NaN side would pass.
  if (!std::isfinite(mediaBox.minX()) || !std::isfinite(mediaBox.minY()) || !(w >= 1 && h >= 1) ||
      !(w <= kMaxPageSide && h <= kMaxPageSide))
    return nullptr;
  Page& page = pages_.emplace_back();
  page.size = Size{w, h};
  if (drafting_) {
    // Recorded: its objects are reserved when it is written, in its turn, as drawing it alone reserves them.
    auto recording = std::make_unique<PDFPageRecording>();
    // The context takes over the recording on the next lines. The plain pointer remains so that
    // endPage can take the records out of it.
    openRecording_ = recording.get();
    openBox_ = mediaBox;
    page_ = make<GraphicsContext>(std::move(recording));
    return page_;
  }
  // Without workers the page is drawn directly into the document, so its objects are needed now:
  // the backend is given the resources object at once.
  page.object = writer_->reserve();
  page.content = writer_->reserve();
  page.resources = writer_->reserve();
  auto backend = std::make_unique<PDFPageBackend>(this, pages_.size() - 1, mediaBox, page.resources);
  openBackend_ = backend.get();
  page_ = make<GraphicsContext>(std::move(backend));
  return page_;
}

void PDFDocument::endPage() {
  if (!page_) return;
  if (openRecording_) {
    auto pending = std::make_unique<PendingPage>();
    pending->index = pages_.size() - 1;
    pending->box = openBox_;
    pending->records = openRecording_->take();
    openRecording_ = nullptr;
    page_ = nullptr;
    if (!drafting_) {
      // The threads were set to the caller's alone while the page was open: it is drawn now.
      pending->draft.givenUp = true;
      commit(*pending);
      return;
    }
    // The worker gets a plain pointer. It stays valid when the queue changes, because the queue
    // owns each page through its own allocation and lets it go only once it is drafted.
    PendingPage* drafted = pending.get();
    pending_.push_back(std::move(pending));
    drafting_->run([this, drafted] { draft(*drafted); });
    // Called after the new page is queued, so this blocks only when more pages wait than the limit
    // allows.
    writePendingPages(kPendingPagesPerThread * drafting_->threadCount());
    return;
  }
  finishPage();
  page_ = nullptr;
}

void PDFDocument::finishPage() {
  PDFPageBackend::Finished finished = openBackend_->finish();
  openBackend_ = nullptr;
  writePage(pages_.back(), std::move(finished.content), finished.resources, finished.patternSpace);
}

// Writes the page's content stream and its resource dictionary. The resources come grouped by
// kind, then by name, such as XObject, then Im1, then its object number. The page object itself
// follows in finishObjects, when its links are known.
void PDFDocument::writePage(const Page& page, std::string content,
                            const std::map<std::string, std::map<std::string, uint32_t>>& used, bool patternSpace) {
  writer_->addStream(page.content, "", std::move(content), kContentLevel);
  std::string resources = "<<";
  for (const auto& [kind, named] : used) {
    pdf::appendName(resources, kind);
    resources += "<<";
    for (const auto& [name, object] : named) {
      pdf::appendName(resources, name);
      pdf::appendReference(resources, object);
    }
    resources += ">>";
  }
  // The patterns from tilePatternFor have no colour of their own (PaintType 2), so a page that
  // uses them needs a pattern colour space that states the colour model.
  if (patternSpace) resources += "/ColorSpace<</PatternRGB[/Pattern/DeviceRGB]>>";
  resources += ">>";
  writer_->addObject(page.resources, std::move(resources));
}

void PDFDocument::addDestination(const String& name, Point point) {
  if (!page_) return;
  // A page drawn ahead takes it in its place among what it draws.
  if (openRecording_) return openRecording_->addPageDestination(name, point);
  addDestinationOn(pages_.size() - 1, name, point);
}

void PDFDocument::addDestinationOn(size_t page, const String& name, Point point) {
  if (name.length() == 0) return;
  std::string bytes = destinationNameBytes(name);
  // A title that runs over two lines adds its destination once per line; the first one is where it begins.
  if (destinationIndex_.count(bytes)) return;
  // The position is recorded before the push, so it is the index the new entry will have.
  destinationIndex_.emplace(bytes, destinations_.size());
  destinations_.push_back(Destination{std::move(bytes), page, point});
}

void PDFDocument::addLink(const Rect& rect, const String& destination, const String& url) {
  if (!page_) return;
  if (openRecording_) return openRecording_->addPageLink(rect, destination, url);
  addLinkOn(pages_.size() - 1, rect, destination, url);
}

// A link leads to a named destination when one is given, and the URL is then ignored. Otherwise
// the URL must pass linkableURL, which also fills in its ASCII form; a link that does not pass is
// dropped without an error.
void PDFDocument::addLinkOn(size_t page, const Rect& rect, const String& destination, const String& url) {
  if (rect.isEmpty()) return;
  Link link{page, rect, std::string(), std::string()};
  if (!destination.isNull()) {
    link.destination = destinationNameBytes(destination);
  } else if (!linkableURL(url, &link.url)) {
    return;
  }
  links_.push_back(std::move(link));
}

void PDFDocument::addOutlineItem(int32_t level, const String& title, Point point) {
  if (!page_) return;
  // Entered at once even while the page is being recorded: beginPage has already given the page
  // its index. A negative level counts as the top level.
  outline_.push_back(OutlineItem{std::max(level, 0), title.utf8(), pages_.size() - 1, point});
}

// One counter serves all prefixes, so no two resources of the document share a name, even graphics
// states and soft masks, which both use "G". The names may run Im1, Fm2, G3.
std::string PDFDocument::nextName(const char* prefix) { return prefix + std::to_string(++names_); }

// Gives the one embedded font of a file, made at first use. Files are told apart by address, which
// works because the font is handed a Ref to its file. The number is taken before the font is
// added, so the first font gets 1.
PDFEmbeddedFont& PDFDocument::fontFor(const FontFile& file) {
  auto found = fontIndex_.find(&file);
  if (found != fontIndex_.end()) return *found->second;
  auto& font = fonts_.emplace_back(std::make_unique<PDFEmbeddedFont>(Ref<FontFile>(const_cast<FontFile*>(&file)),
                                                                   uint32_t(fonts_.size() + 1), *writer_));
  fontIndex_.emplace(&file, font.get());
  return *font;
}

namespace {

// Pictures of the same bytes are one picture to the PDF, however many images show them.
std::string contentKey(const Image& image) {
  // An image without data gets an empty key, and sameBytes then never reports a match for it, so
  // such images are shared only by address.
  const Data* data = image.data();
  if (!data) return {};
  const std::string_view bytes(reinterpret_cast<const char*>(data->bytes()), data->length());
  return std::to_string(int(image.kind())) + ":" + std::to_string(bytes.size()) + ":" +
         std::to_string(std::hash<std::string_view>()(bytes));
}

bool sameBytes(const Image& a, const Image& b) {
  const Data *x = a.data(), *y = b.data();
  // Equal keys are only a hint, since different bytes can have the same hash; this comparison
  // decides.
  return x && y && x->length() == y->length() && std::memcmp(x->bytes(), y->bytes(), x->length()) == 0;
}

}  // namespace

// Gives the name and object of a bitmap's picture. It looks first by the image's address, then for
// an image with the same bytes, and only then writes the pixels. An empty name means that there is
// no ARGB32 surface with pixels to write.
std::pair<std::string, uint32_t> PDFDocument::imageFor(const Image& image) {
  auto found = images_.find(&image);
  if (found != images_.end()) return found->second;
  const std::string key = contentKey(image);
  auto same = imagesByContent_.find(key);
  if (same != imagesByContent_.end()) {
    // kept_ holds objects of any kind, so each is tested for being an image, then for showing the
    // candidate resource, and last for equal bytes, the costliest test.
    for (const Ref<Object>& kept : kept_) {
      const auto* other = dynamic_cast<const Image*>(kept.get());
      if (other && images_.count(other) && images_[other] == same->second && sameBytes(*other, image)) {
        kept_.emplace_back(const_cast<Image*>(&image));
        images_.emplace(&image, same->second);
        return same->second;
      }
    }
  }
  std::pair<std::string, uint32_t> resource;
  cairo_surface_t* surface = image.surface();
  if (surface && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
    // Cairo asks for a flush before the pixels are read directly, as drawing may still be pending.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* rows = cairo_image_surface_get_data(surface);
    if (w > 0 && h > 0 && rows) {
      std::string rgb(size_t(w) * size_t(h) * 3, '\0'), alpha(size_t(w) * size_t(h), '\0');
      bool translucent = false;
      size_t at = 0;
      for (int y = 0; y < h; ++y) {
        // Rows are found by the stride, which may be longer than four bytes per pixel times the
        // width.
        const auto* row = reinterpret_cast<const uint32_t*>(rows + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x, ++at) {
          const uint32_t pixel = row[x];
          const uint32_t a = pixel >> 24;
          // Cairo stores colours multiplied by alpha while PDF wants them straight, with alpha in
          // a mask. With alpha 128 and a stored 64 this gives (64 * 255 + 64) / 128 = 128. Alpha 0
          // gives 0, which avoids a division by zero, and the minimum keeps a colour larger than
          // its alpha within a byte.
          auto straight = [a](uint32_t c) { return char(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0); };
          rgb[3 * at] = straight((pixel >> 16) & 0xFF);
          rgb[3 * at + 1] = straight((pixel >> 8) & 0xFF);
          rgb[3 * at + 2] = straight(pixel & 0xFF);
          alpha[at] = char(a);
          translucent |= a != 255;
        }
      }
      const uint32_t object = writer_->reserve();
      std::string entries = "/Type/XObject/Subtype/Image/Width";
      pdf::appendInteger(entries, w);
      entries += "/Height";
      pdf::appendInteger(entries, h);
      entries += "/ColorSpace/DeviceRGB/BitsPerComponent 8/Interpolate true";
      // The mask is written only when some pixel is not opaque; an opaque picture needs no second
      // stream.
      if (translucent) {
        const uint32_t mask = writer_->reserve();
        std::string maskEntries = "/Type/XObject/Subtype/Image/Width";
        pdf::appendInteger(maskEntries, w);
        maskEntries += "/Height";
        pdf::appendInteger(maskEntries, h);
        maskEntries += "/ColorSpace/DeviceGray/BitsPerComponent 8/Interpolate true";
        writer_->addStream(mask, std::move(maskEntries), std::move(alpha), kPictureLevel);
        entries += "/SMask";
        pdf::appendReference(entries, mask);
      }
      writer_->addStream(object, std::move(entries), std::move(rgb), kPictureLevel);
      resource = {nextName("Im"), object};
    }
  }
  // images_ goes by address, so the image has to stay alive: another one created later at a freed
  // address would be taken for this one.
  kept_.emplace_back(const_cast<Image*>(&image));
  // An empty result is remembered too, so an image that cannot be written is not examined again at
  // each use.
  images_.emplace(&image, resource);
  if (!resource.first.empty()) imagesByContent_.emplace(key, resource);
  return resource;
}

// Like imageFor, but for pictures that stay in their own format. Only a name and an object number
// are given out here; finishObjects writes an empty form under that number, and writeFinished
// merges the picture in. The same bytes shown by several images give one form.
std::pair<std::string, uint32_t> PDFDocument::formFor(const Image& image) {
  auto found = images_.find(&image);
  if (found != images_.end()) return found->second;
  for (const VectorPicture& picture : vectorPictures_) {
    if (sameBytes(*picture.image, image)) {
      const auto resource = images_[picture.image.get()];
      kept_.emplace_back(const_cast<Image*>(&image));
      images_.emplace(&image, resource);
      return resource;
    }
  }
  const std::pair<std::string, uint32_t> resource{nextName("Fm"), writer_->reserve()};
  // This entry holds the image by a Ref, so it needs no entry in kept_, unlike the repeated images
  // above.
  vectorPictures_.push_back(VectorPicture{Ref<Image>(const_cast<Image*>(&image)), resource.second});
  images_.emplace(&image, resource);
  return resource;
}

// Finds or writes the graphics state of two opacities and a blend mode. The object is complete
// when written, so pages drawn later can refer to it without further work.
std::pair<std::string, uint32_t> PDFDocument::graphicsStateFor(float fillAlpha, float strokeAlpha, BlendMode blend) {
  std::string key = graphicsStateKey(fillAlpha, strokeAlpha, blend);
  auto found = sharedResources_.find(key);
  if (found != sharedResources_.end()) return found->second;
  const std::pair<std::string, uint32_t> resource{nextName("G"), writer_->reserve()};
  std::string value = "<</Type/ExtGState/ca";
  pdf::appendNumber(value, fillAlpha, 3);
  value += "/CA";
  pdf::appendNumber(value, strokeAlpha, 3);
  value += blend == BlendMode::Difference ? "/BM/Difference>>" : "/BM/Normal>>";
  writer_->addObject(resource.second, std::move(value));
  sharedResources_.emplace(std::move(key), resource);
  return resource;
}

// Makes a new form for each call, as group content is not compared with earlier groups. The group
// is isolated: what it holds is composed by itself first and put on the page as a whole. It refers
// to a resource dictionary the caller names.
std::pair<std::string, uint32_t> PDFDocument::groupFor(std::string content, uint32_t resources, const Size& box) {
  const std::pair<std::string, uint32_t> resource{nextName("X"), writer_->reserve()};
  std::string entries = "/Type/XObject/Subtype/Form/BBox[0 0";
  pdf::appendNumber(entries, box.width, 3);
  pdf::appendNumber(entries, box.height, 3);
  entries += "]/Group<</S/Transparency/I true>>/Resources";
  pdf::appendReference(entries, resources);
  writer_->addStream(resource.second, std::move(entries), std::move(content), kContentLevel);
  return resource;
}

namespace {

void appendMatrix(std::string& out, const AffineTransform& t) {
  out += '[';
  // The factors get five decimals and the offsets three: an error in a factor grows with the
  // coordinate it multiplies, one in an offset does not.
  for (double v : {t.a, t.b, t.c, t.d}) pdf::appendNumber(out, v, 5);
  pdf::appendNumber(out, t.tx, 3);
  pdf::appendNumber(out, t.ty, 3);
  out += ']';
}

// A PDF function of the stops' colours (or, gray, their alphas) over 0…1: one interpolation, or several stitched.
std::string gradientFunction(const LinearGradient& gradient, bool alphas) {
  // Works on a copy that is brought into the form PDF wants: locations within 0 to 1, in order,
  // with a stop at each end. The gradient must have at least one stop.
  std::vector<GradientStop> stops = gradient.stops;
  for (GradientStop& stop : stops) stop.location = std::clamp(stop.location, 0.0f, 1.0f);
  // The sort is stable because two stops at one location make a sharp edge, and their order says
  // which colour lies on which side.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
  // Stops at 0.25 and 0.75 become 0, 0.25, 0.75 and 1, the end colours being repeated. That gives
  // three interpolations, the bounds 0.25 and 0.75, and three "0 1" pairs in Encode.
  if (stops.front().location > 0) stops.insert(stops.begin(), GradientStop{0, stops.front().color});
  if (stops.back().location < 1) stops.push_back(GradientStop{1, stops.back().color});
  auto colour = [alphas](std::string& out, const RGBAComponents& c) {
    out += '[';
    if (alphas) {
      pdf::appendNumber(out, c.alpha, 3);
    } else {
      for (float v : {c.red, c.green, c.blue}) pdf::appendNumber(out, v, 3);
    }
    out += ']';
  };
  auto interpolation = [&](const RGBAComponents& from, const RGBAComponents& to) {
    std::string f = "<</FunctionType 2/Domain[0 1]/C0";
    colour(f, from);
    f += "/C1";
    colour(f, to);
    f += "/N 1>>";
    return f;
  };
  if (stops.size() == 2) return interpolation(stops[0].color, stops[1].color);
  std::string f = "<</FunctionType 3/Domain[0 1]/Functions[";
  for (size_t i = 0; i + 1 < stops.size(); ++i) f += interpolation(stops[i].color, stops[i + 1].color);
  f += "]/Bounds[";
  // Only the inner stops are bounds: for n functions PDF expects n - 1 of them, since the domain
  // gives both ends.
  for (size_t i = 1; i + 1 < stops.size(); ++i) pdf::appendNumber(f, stops[i].location, 5);
  f += "]/Encode[";
  for (size_t i = 0; i + 1 < stops.size(); ++i) f += " 0 1";
  f += "]>>";
  return f;
}

// Builds the text of a shading along the line from start to end. For alphas it is a gray shading
// with the opacity as its gray value, which softMaskFor turns into a mask.
std::string axialShading(const LinearGradient& gradient, Point start, Point end, bool alphas) {
  std::string s = alphas ? "<</ShadingType 2/ColorSpace/DeviceGray/Coords[" : "<</ShadingType 2/ColorSpace/DeviceRGB/Coords[";
  for (float v : {start.x, start.y, end.x, end.y}) pdf::appendNumber(s, v, 3);
  s += "]/Function";
  s += gradientFunction(gradient, alphas);
  s += "/Extend[";
  s += gradient.extendStart ? "true" : "false";
  s += gradient.extendEnd ? " true]>>" : " false]>>";
  return s;
}

}  // namespace

// Makes a pattern of filled rectangles repeated without gaps, as its steps equal the cell's size.
// PaintType 2 leaves the colour to whoever paints with it, so one pattern serves all colours.
std::pair<std::string, uint32_t> PDFDocument::tilePatternFor(const TilePattern& tiles,
                                                              const AffineTransform& cellToPDF) {
  std::string entries = "/Type/Pattern/PatternType 1/PaintType 2/TilingType 1/BBox[0 0";
  pdf::appendNumber(entries, tiles.cell.width, 3);
  pdf::appendNumber(entries, tiles.cell.height, 3);
  entries += "]/XStep";
  pdf::appendNumber(entries, tiles.cell.width, 3);
  entries += "/YStep";
  pdf::appendNumber(entries, tiles.cell.height, 3);
  entries += "/Matrix";
  appendMatrix(entries, cellToPDF);
  entries += "/Resources<<>>";
  std::string content;
  for (const Rect& mark : tiles.marks) {
    for (float v : {mark.minX(), mark.minY(), mark.width(), mark.height()}) pdf::appendNumber(content, v, 3);
    content += " re";
  }
  // One fill after all rectangles paints them as a single path, so marks that overlap do not
  // change the result.
  content += " f";
  // The key takes in everything that shapes the pattern. It has to be built here, before the two
  // strings are moved into the stream.
  const std::string key = "tiles" + entries + content;
  auto found = sharedResources_.find(key);
  if (found != sharedResources_.end()) return found->second;
  const std::pair<std::string, uint32_t> resource{nextName("P"), writer_->reserve()};
  writer_->addStream(resource.second, std::move(entries), std::move(content), 0);
  sharedResources_.emplace(key, resource);
  return resource;
}

// Makes a pattern that repeats a bitmap at its own size, with the colours of the picture
// (PaintType 1). The result is empty when the image is no bitmap, has no area, or imageFor has
// nothing to show for it.
std::pair<std::string, uint32_t> PDFDocument::imagePatternFor(const Image& image, const AffineTransform& cellToPDF) {
  const Size size = image.size();
  if (!image.isBitmap() || !(size.width > 0 && size.height > 0)) return {};
  const auto picture = imageFor(image);
  if (picture.first.empty()) return {};
  std::string entries = "/Type/Pattern/PatternType 1/PaintType 1/TilingType 1/BBox[0 0";
  pdf::appendNumber(entries, size.width, 3);
  pdf::appendNumber(entries, size.height, 3);
  entries += "]/XStep";
  pdf::appendNumber(entries, size.width, 3);
  entries += "/YStep";
  pdf::appendNumber(entries, size.height, 3);
  entries += "/Matrix";
  appendMatrix(entries, cellToPDF);
  entries += "/Resources<</XObject<<";
  pdf::appendName(entries, picture.first);
  pdf::appendReference(entries, picture.second);
  entries += ">>>>";
  // The picture's top row at the cell's top (y downward in the cell, as in user space).
  std::string content = "q";
  // PDF draws an image into the unit square with its top row at y = 1. For a height of 50, y = 1
  // goes to -50 + 50 = 0, the cell's top, and y = 0 goes to 50.
  appendMatrix(content, AffineTransform{size.width, 0, 0, -double(size.height), 0, size.height});
  // The cm operator takes six bare numbers, so the brackets that appendMatrix adds are removed
  // again.
  content.erase(content.find('['), 1);
  content.pop_back();
  content += " cm";
  pdf::appendName(content, picture.first);
  content += " Do Q";
  // The content can be left out of the key, since it depends only on the size and the picture's
  // name, both of which are in the entries.
  const std::string key = "picture" + entries;
  auto found = sharedResources_.find(key);
  if (found != sharedResources_.end()) return found->second;
  const std::pair<std::string, uint32_t> resource{nextName("P"), writer_->reserve()};
  writer_->addStream(resource.second, std::move(entries), std::move(content), 0);
  sharedResources_.emplace(key, resource);
  return resource;
}

// The text of the shading is its own key, so gradients that come out the same at the written
// precision share one object. For that reason the text is copied into the writer first and moved
// into the map after.
std::pair<std::string, uint32_t> PDFDocument::shadingFor(const LinearGradient& gradient, Point start, Point end,
                                                         bool alphas) {
  std::string value = axialShading(gradient, start, end, alphas);
  auto found = sharedResources_.find(value);
  if (found != sharedResources_.end()) return found->second;
  const std::pair<std::string, uint32_t> resource{nextName("Sh"), writer_->reserve()};
  writer_->addObject(resource.second, value);
  sharedResources_.emplace(std::move(value), resource);
  return resource;
}

// Makes a graphics state that fades what is drawn by the gradient's opacities: a gray form is
// painted with them, and its luminosity becomes the mask, white being opaque. The shading is
// shared, but form and state are new at each call.
std::pair<std::string, uint32_t> PDFDocument::softMaskFor(const LinearGradient& gradient, Point start, Point end,
                                                          const Size& box) {
  const auto alphas = shadingFor(gradient, start, end, true);
  const uint32_t form = writer_->reserve();
  std::string entries = "/Type/XObject/Subtype/Form/BBox[0 0";
  pdf::appendNumber(entries, box.width, 3);
  pdf::appendNumber(entries, box.height, 3);
  entries += "]/Group<</S/Transparency/CS/DeviceGray>>/Resources<</Shading<<";
  pdf::appendName(entries, alphas.first);
  pdf::appendReference(entries, alphas.second);
  entries += ">>>>";
  std::string content;
  pdf::appendName(content, alphas.first);
  content += " sh";
  writer_->addStream(form, std::move(entries), std::move(content), 0);
  const std::pair<std::string, uint32_t> resource{nextName("G"), writer_->reserve()};
  std::string value = "<</Type/ExtGState/SMask<</Type/Mask/S/Luminosity/G";
  pdf::appendReference(value, form);
  value += ">>>>";
  writer_->addObject(resource.second, std::move(value));
  return resource;
}

// Returns false so that callers can report and leave in one statement; a caller that passes no
// error pointer gets only the result.
bool PDFDocument::fail(Ref<Error>* error, PDFErrorCode code, const String& description) {
  if (error) *error = Error::make(PDFErrorDomain, code, description);
  return false;
}

// Turns the flat list of entries with levels into a linked tree and returns its root, or 0 when
// there are no entries. Objects are reserved for all entries before any is written, as each refers
// to neighbours that come later.
uint32_t PDFDocument::writeOutline() {
  if (outline_.empty()) return 0;
  // Each entry goes under the last entry before it of a lower level; all are shown open.
  struct Node {
    uint32_t object;
    size_t parent;  // kTop for the outline's root
    std::vector<size_t> children;
    // Counts everything below the entry and not only its children, which is what Count means for
    // an entry shown open.
    int64_t descendants = 0;
  };
  constexpr size_t kTop = SIZE_MAX;
  std::vector<Node> nodes;
  std::vector<size_t> top;
  std::vector<size_t> open;  // the path of the last entry added
  nodes.reserve(outline_.size());
  // With levels 0, 2, 1, 0 the second and third entries both become children of the first, whose
  // descendants are then 2, and the fourth starts again at the top. A skipped level adds no entry
  // in between.
  for (const OutlineItem& entry : outline_) {
    while (!open.empty() && outline_[open.back()].level >= entry.level) open.pop_back();
    const size_t index = nodes.size();
    // One node is added per entry, so the same index serves nodes and outline_; the loops below
    // rely on it.
    nodes.push_back(Node{writer_->reserve(), open.empty() ? kTop : open.back(), {}, 0});
    (open.empty() ? top : nodes[open.back()].children).push_back(index);
    for (size_t ancestor : open) nodes[ancestor].descendants++;
    open.push_back(index);
  }
  const uint32_t root = writer_->reserve();
  auto appendChildren = [&](std::string& out, const std::vector<size_t>& children) {
    out += "/First";
    pdf::appendReference(out, nodes[children.front()].object);
    out += "/Last";
    pdf::appendReference(out, nodes[children.back()].object);
  };
  auto appendSiblings = [&](std::string& out, const std::vector<size_t>& siblings, size_t index) {
    // The siblings are in the order added, so the entry's place among them is found by a binary search.
    const auto at = std::lower_bound(siblings.begin(), siblings.end(), index);
    if (at != siblings.begin()) {
      out += "/Prev";
      pdf::appendReference(out, nodes[*(at - 1)].object);
    }
    if (at + 1 != siblings.end()) {
      out += "/Next";
      pdf::appendReference(out, nodes[*(at + 1)].object);
    }
  };
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& node = nodes[i];
    const OutlineItem& entry = outline_[i];
    const Page& page = pages_[entry.page];
    std::string o = "<</Title";
    pdf::appendTextString(o, entry.title);
    o += "/Parent";
    pdf::appendReference(o, node.parent == kTop ? root : nodes[node.parent].object);
    appendSiblings(o, node.parent == kTop ? top : nodes[node.parent].children, i);
    if (!node.children.empty()) {
      appendChildren(o, node.children);
      o += "/Count";
      pdf::appendInteger(o, node.descendants);
    }
    o += "/Dest[";
    pdf::appendReference(o, page.object);
    o += "/XYZ";
    pdf::appendNumber(o, entry.point.x, 2);
    // Points are kept with y downward and PDF counts it upward from the bottom, so y is taken from
    // the page's height: 100 on a page 842 high becomes 742.
    pdf::appendNumber(o, page.size.height - entry.point.y, 2);
    // The null leaves the reader's zoom as it is when the entry is followed.
    o += " null]>>";
    writer_->addObject(node.object, std::move(o));
  }
  std::string r = "<</Type/Outlines";
  appendChildren(r, top);
  r += "/Count";
  // All entries are open, so the root counts every one of them.
  pdf::appendInteger(r, int64_t(nodes.size()));
  r += ">>";
  writer_->addObject(root, std::move(r));
  return root;
}

// Writes what could not be known while pages were drawn: links, page objects, the page tree,
// destinations, outline, fonts, forms, document information and the catalog. All waiting pages
// must be committed before, as their object numbers and links are read here.
void PDFDocument::finishObjects() {
  // Each page with its links; links to destinations no page has are left out.
  std::vector<std::vector<uint32_t>> annotations(pages_.size());
  for (const Link& link : links_) {
    // This is checked only now because a link may lead to a page that was drawn after it.
    if (!link.destination.empty() && !destinationIndex_.count(link.destination)) {
      log("PDF link to a destination no page has, left out: %@", String::fromUTF8(link.destination));
      continue;
    }
    const Page& page = pages_[link.page];
    std::string a = "<</Type/Annot/Subtype/Link/Rect[";
    pdf::appendNumber(a, link.rect.minX(), 2);
    // The flip swaps the edges, so the lower edge comes from maxY: a link from y = 100 to 120 on a
    // page 842 high gets 722 and 742.
    pdf::appendNumber(a, page.size.height - link.rect.maxY(), 2);
    pdf::appendNumber(a, link.rect.maxX(), 2);
    pdf::appendNumber(a, page.size.height - link.rect.minY(), 2);
    a += "]/Border[0 0 0]/P";
    pdf::appendReference(a, page.object);
    if (!link.destination.empty()) {
      a += "/Dest";
      pdf::appendLiteralString(a, link.destination);
    } else {
      a += "/A<</S/URI/URI";
      pdf::appendLiteralString(a, link.url);
      a += ">>";
    }
    a += ">>";
    const uint32_t object = writer_->reserve();
    writer_->addObject(object, std::move(a));
    annotations[link.page].push_back(object);
  }
  std::string kids;
  for (size_t i = 0; i < pages_.size(); ++i) {
    const Page& page = pages_[i];
    std::string p = "<</Type/Page/Parent";
    pdf::appendReference(p, pageTree_);
    p += "/MediaBox[0 0";
    pdf::appendNumber(p, page.size.width, 3);
    pdf::appendNumber(p, page.size.height, 3);
    p += "]/Resources";
    pdf::appendReference(p, page.resources);
    p += "/Contents";
    pdf::appendReference(p, page.content);
    if (!annotations[i].empty()) {
      p += "/Annots[";
      for (uint32_t a : annotations[i]) pdf::appendReference(p, a);
      p += ']';
    }
    p += ">>";
    writer_->addObject(page.object, std::move(p));
    pdf::appendReference(kids, page.object);
  }
  std::string tree = "<</Type/Pages/Kids[" + kids + "]/Count";
  pdf::appendInteger(tree, int64_t(pages_.size()));
  tree += ">>";
  writer_->addObject(pageTree_, std::move(tree));

  uint32_t names = 0;
  if (!destinations_.empty()) {
    // Pointers are sorted and not the destinations themselves, so the positions in
    // destinationIndex_ stay right.
    std::vector<const Destination*> sorted;
    for (const Destination& d : destinations_) sorted.push_back(&d);
    // Name-tree keys are ordered by their bytes.
    std::sort(sorted.begin(), sorted.end(), [](const Destination* a, const Destination* b) { return a->name < b->name; });
    std::string n = "<</Names[";
    for (const Destination* d : sorted) {
      pdf::appendLiteralString(n, d->name);
      n += '[';
      pdf::appendReference(n, pages_[d->page].object);
      n += "/XYZ";
      pdf::appendNumber(n, d->point.x, 2);
      pdf::appendNumber(n, pages_[d->page].size.height - d->point.y, 2);
      n += " null]";
    }
    n += "]>>";
    names = writer_->reserve();
    writer_->addObject(names, std::move(n));
  }

  const uint32_t outline = writeOutline();

  // Fonts are written after all pages, because only then is it known which glyphs were used.
  for (const auto& font : fonts_) font->write(*writer_);
  for (const VectorPicture& picture : vectorPictures_) {
    const Size size = picture.image->size();
    std::string entries = "/Type/XObject/Subtype/Form/BBox[0 0";
    pdf::appendNumber(entries, size.width, 3);
    pdf::appendNumber(entries, size.height, 3);
    entries += "]";
    // The form's box and number are final, but its stream stays empty here; the picture's own
    // bytes come in through finishedPictures_ under the same number.
    writer_->addStream(picture.object, std::move(entries), std::string(), 0);
  }

  uint32_t info = 0;
  const std::pair<const char*, const String*> fields[] = {{"Title", &metadata_.title},
                                                          {"Author", &metadata_.author},
                                                          {"Subject", &metadata_.subject},
                                                          {"Keywords", &metadata_.keywords},
                                                          {"Creator", &metadata_.creator}};
  std::string i = "<<";
  for (const auto& [key, value] : fields) {
    if (value->length() == 0) continue;
    pdf::appendName(i, key);
    pdf::appendTextString(i, value->utf8());
  }
  // More than the opening "<<" means that at least one field has text; otherwise no information
  // object is written and info_ stays 0.
  if (i.size() > 2) {
    info = writer_->reserve();
    writer_->addObject(info, i + ">>");
  }

  std::string catalog = "<</Type/Catalog/Pages";
  pdf::appendReference(catalog, pageTree_);
  if (names) {
    catalog += "/Names<</Dests";
    pdf::appendReference(catalog, names);
    catalog += ">>";
  }
  if (outline) {
    catalog += "/Outlines";
    pdf::appendReference(catalog, outline);
    catalog += "/PageMode/UseOutlines";
  }
  catalog += ">>";
  writer_->addObject(catalog_, std::move(catalog));
  info_ = info;
}

// The second step runs only when the first succeeds, so the error of the first is not overwritten.
bool PDFDocument::close(Ref<Error>* error) { return finishDrawing(error) && writeFinished(error); }

// Ends the open page, writes all waiting pages and the closing objects, and copies the picture
// data. Exceptions from the last pages or objects are turned into an error here.
bool PDFDocument::finishDrawing(Ref<Error>* error) {
  if (closed_) return fail(error, PDFErrorDrawing, "The PDF document was already closed.");
  if (page_) endPage();
  // Set before anything below can fail, so a document whose closing failed cannot be drawn in or
  // closed again.
  closed_ = true;
  if (pages_.empty()) return fail(error, PDFErrorNoPages, "The PDF document has no pages.");
  try {
    writePendingPages(0);
    // The workers go before finishObjects, which reads the shared tables without taking
    // stateLock_.
    drafting_.reset();
    finishObjects();
  } catch (const std::exception& e) {
    return fail(error, PDFErrorDrawing, String::fromUTF8(e.what()));
  }
  // The pictures' bytes are taken now, so that writing the file reads nothing the drawing shares.
  for (const VectorPicture& picture : vectorPictures_) {
    const Data* data = picture.image->data();
    finishedPictures_.push_back({picture.object,
                                 data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string(),
                                 picture.image->size().width, picture.image->size().height});
  }
  drawingFinished_ = true;
  return true;
}

// Collects the file from the writer, merges kept pictures if there are any, and saves it. The flag
// is cleared first, so a second call fails instead of using the writer that is gone.
bool PDFDocument::writeFinished(Ref<Error>* error) {
  if (!drawingFinished_) return fail(error, PDFErrorDrawing, "The PDF document's drawing was not finished.");
  drawingFinished_ = false;
  std::vector<std::string> pieces;
  try {
    pieces = writer_->finish(catalog_, info_);
  } catch (const std::exception& e) {
    return fail(error, PDFErrorDrawing, String::fromUTF8(e.what()));
  }
  // The writer is no longer needed once the pieces are out, and its memory is given back before
  // the file is joined.
  writer_.reset();
  if (!finishedPictures_.empty()) {
    // The pictures are merged into the whole file.
    std::string bytes;
    size_t total = 0;
    for (const std::string& piece : pieces) total += piece.size();
    bytes.reserve(total);
    for (std::string& piece : pieces) {
      bytes += piece;
      // Swapping with an empty string frees each piece right after it is copied, so the file is
      // not held twice in full while it is joined.
      std::string().swap(piece);
    }
    std::string joined;
    const std::string problem = pdfpictures::addPictures(bytes, finishedPictures_, joined);
    finishedPictures_.clear();
    // An empty text from addPictures means success; otherwise nothing is written to the path and
    // the text becomes the error.
    if (!problem.empty()) return fail(error, PDFErrorPictures, String::fromUTF8(problem));
    return writeFileAtomically(path_, joined.data(), joined.size(), error);
  }
  // Without pictures the pieces are written one after another and need not be joined. The views
  // point into pieces, which must stay unchanged until the file is written.
  const std::vector<std::string_view> views(pieces.begin(), pieces.end());
  return writeFileAtomically(path_, std::span<const std::string_view>(views), error);
}

}  // namespace pf

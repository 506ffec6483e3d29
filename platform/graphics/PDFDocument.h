#pragma once
// A PDF file made of pages drawn through graphics contexts, with named destinations, links to them and links to web
// and mail addresses. Cairo draws the pages; the destinations (a name tree under the catalogue's /Names /Dests) and
// the link annotations are added afterwards with libqpdf, since Cairo's own link tags leave a damaged structure
// tree. The file is written when the document closes, through a temporary file in the same folder: a failed write
// leaves whatever stood at the path.
//
// A document may be written in parts (setWritesInParts): each page is then drawn into a recording of its own, and
// when the document closes, child processes write runs of consecutive pages at once, each into a PDF of its own with
// its own font subsets, while this process writes the first run; the link pass joins the parts in page order.
// Processes, not threads: Cairo's font caches are not safe to share between threads. So that the parts still share
// one font subset per face, the document keeps every glyph drawn, by face, in the order first drawn and with the
// text it was first drawn for; each part shows them all first, on a page of its own that the joined file leaves out,
// so that every part makes the same subsets, and the link pass keeps one copy of each (and of each picture the parts
// store alike).

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsContext.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace pf {

inline const char* const PDFErrorDomain = "PFPDFErrorDomain";
enum PDFErrorCode : int64_t {
  PDFErrorNoPages = 1,       // closed without a page
  PDFErrorDrawing = 2,       // Cairo failed to make the pages
  PDFErrorLinks = 3,         // the destinations and links could not be added
};

class PDFDocument final : public Object {
 public:
  struct Metadata {
    String title, author, subject, keywords, creator;
  };

  // A document to be written to path when it closes; nothing is written before.
  explicit PDFDocument(std::filesystem::path path);
  ~PDFDocument() override;
  PDFDocument(const PDFDocument&) = delete;
  PDFDocument& operator=(const PDFDocument&) = delete;

  void setMetadata(const Metadata& metadata) { metadata_ = metadata; }
  // Whether a long document is written in parts by child processes; set before the first page. It is honoured only
  // while the process runs one thread (a command), since the children run Cairo after fork; otherwise the parts are
  // written one after the other here. The file is the same either way, but for its parts' font subsets.
  void setWritesInParts(bool inParts) {
    if (pageSizes_.empty()) writesInParts_ = inParts;
  }

  // Begins a page of the media box, in points: the page shows user space from the box's origin (its top-left
  // corner) over its size. Answers the page's context, valid until endPage; null while another page is open, after
  // close, or for a box that is empty or larger than 14400 points on a side.
  Ref<GraphicsContext> beginPage(const Rect& mediaBox);
  void endPage();
  size_t pageCount() const { return pageSizes_.size(); }

  // Ends an open page and writes the file. Links to destinations that no page added are left out and logged; of
  // two destinations of one name the first counts (silently: a title over two lines adds one per line). False with *error when nothing could be written; the old file
  // is then left as it was.
  bool close(Ref<Error>* error = nullptr);
  // close in two steps: the drawing is finished (Cairo, on the thread that drew), then the destinations, links
  // and outline are added and the file written (no Cairo: any one thread may do it, while the first goes on with
  // other drawing). False with *error as close says.
  bool finishDrawing(Ref<Error>* error = nullptr);
  bool writeFinished(Ref<Error>* error = nullptr);

  // The form of url that a link may carry: a well-formed http, https or mailto URL, scheme in lower case, other
  // characters beyond ASCII percent-encoded as UTF-8. False for anything else.
  static bool linkableURL(const String& url, std::string* ascii = nullptr);
  // The bytes of a destination name in the file: ASCII names as they are, others as UTF-16BE with a byte-order
  // mark, the form PDF readers compare text strings in.
  static std::string destinationNameBytes(const String& name);

  // From the open page's context, in page space (points from the page's top-left corner, y downward).
  void addDestination(const String& name, Point point);
  void addLink(const Rect& rect, const String& destination, const String& url);
  // An entry of the document outline (the reader's bookmarks) that shows this point of the open page; level 0 is
  // the top, and an entry goes under the last one of a lower level before it.
  void addOutlineItem(int32_t level, const String& title, Point point);
  size_t outlineItemCount() const { return outline_.size(); }

  // Whether glyphs drawn must be noted (the document is written in parts).
  bool notesGlyphs() const { return writesInParts_; }
  // Notes glyphs of a face as the page shows them: each with the UTF-8 text it alone shows, or none (empty).
  void noteGlyph(cairo_font_face_t* face, uint32_t glyph, std::string_view text);

 private:
  static int writeBytes(void* closure, const unsigned char* data, unsigned int length);
  bool fail(Ref<Error>* error, PDFErrorCode code, const String& description);
  // Gives a PDF surface the document's title, author, subject, keywords and creator.
  void setMetadata(cairo_surface_t* surface) const;
  // Writes the recorded pages [first, end) as a PDF of their own into bytes (on failure: what went wrong), after the
  // page of all glyphs when inventory is set; the metadata goes into the part that stands first.
  bool writePart(size_t first, size_t end, bool inventory, std::string& bytes) const;
  // Writes the recorded pages in parts; answers the parts and where each page stands in them.
  bool writeParts(std::vector<std::string>& parts, std::vector<std::pair<size_t, size_t>>& order, Ref<Error>* error);
  // Shows every glyph noted, each face's in the order first drawn, on a page of the surface.
  void showGlyphInventory(cairo_surface_t* surface) const;
  bool addLinksAndWrite(const std::vector<std::string>& parts, const std::vector<std::pair<size_t, size_t>>& order,
                        Ref<Error>* error);

  struct Destination {
    std::string name;
    size_t page;
    Point point;
  };
  struct Link {
    size_t page;
    Rect rect;
    std::string destination;  // name bytes, or empty for a URL link
    std::string url;
  };

  std::filesystem::path path_;
  Metadata metadata_;
  std::string bytes_;
  cairo_surface_t* surface_ = nullptr;
  bool writesInParts_ = false;
  std::vector<cairo_surface_t*> recordings_;  // each page's drawing, when written in parts
  Ref<GraphicsContext> page_;
  bool closed_ = false;
  std::vector<Size> pageSizes_;
  std::vector<Destination> destinations_;
  std::unordered_map<std::string, size_t> destinationIndex_;
  std::vector<Link> links_;
  struct OutlineItem {
    int32_t level;
    std::string title;  // UTF-8
    size_t page;
    Point point;
  };
  std::vector<OutlineItem> outline_;
  // What finishDrawing leaves for writeFinished.
  std::vector<std::string> finishedParts_;
  std::vector<std::pair<size_t, size_t>> finishedOrder_;
  bool drawingFinished_ = false;
  struct NotedFace {
    cairo_font_face_t* face;  // referenced
    std::vector<bool> seen;   // by glyph
    std::vector<uint32_t> glyphs;
    std::vector<std::string> texts;
  };
  std::vector<NotedFace> notedFaces_;
  size_t lastNotedFace_ = 0;
};

}  // namespace pf

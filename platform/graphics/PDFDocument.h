#pragma once
// A PDF file made of pages drawn through graphics contexts, with named destinations, links to them and links to web
// and mail addresses. Cairo draws the pages; the destinations (a name tree under the catalogue's /Names /Dests) and
// the link annotations are added afterwards with libqpdf, since Cairo's own link tags leave a damaged structure
// tree. The file is written when the document closes, through a temporary file in the same folder: a failed write
// leaves whatever stood at the path.
//
// Each page is drawn into a recording of its own; the PDF surfaces write the ended pages on worker threads while
// later pages are drawn. The pages are dealt out in runs of consecutive pages to a few parts, each a PDF of its own
// with its own font subsets, and the link pass joins the parts in page order. A document of one run of pages is one
// part. The workers use Cairo alone (fonts through Cairo faces of their own, see FontFile), never the caller's
// objects.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsContext.h"

typedef struct _cairo_surface cairo_surface_t;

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

  // The form of url that a link may carry: a well-formed http, https or mailto URL, scheme in lower case, other
  // characters beyond ASCII percent-encoded as UTF-8. False for anything else.
  static bool linkableURL(const String& url, std::string* ascii = nullptr);
  // The bytes of a destination name in the file: ASCII names as they are, others as UTF-16BE with a byte-order
  // mark, the form PDF readers compare text strings in.
  static std::string destinationNameBytes(const String& name);

  // From the open page's context, in page space (points from the page's top-left corner, y downward).
  void addDestination(const String& name, Point point);
  void addLink(const Rect& rect, const String& destination, const String& url);

 private:
  bool fail(Ref<Error>* error, PDFErrorCode code, const String& description);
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
  // The pages' recordings and the workers that write them (defined with the writing).
  struct Writer;
  std::unique_ptr<Writer> writer_;
  Ref<GraphicsContext> page_;
  bool closed_ = false;
  std::vector<Size> pageSizes_;
  std::vector<Destination> destinations_;
  std::unordered_map<std::string, size_t> destinationIndex_;
  std::vector<Link> links_;
};

}  // namespace pf

#pragma once
// A PDF file made of pages drawn through graphics contexts, with named destinations, links to them and links to web
// and mail addresses. The document writes the PDF itself: each page's drawing becomes its content stream as it is
// drawn (deflated on worker threads while the next page is drawn), each face one embedded font with one subset of
// the glyphs every page shows (PDFEmbeddedFont), each picture one image at its own pixels however often and at
// whatever size it is drawn, a PDF picture one form copied from its file (with libqpdf, only when a page draws
// one), and the destinations (a name tree under the catalogue's /Names /Dests), link annotations and the outline
// (the reader's bookmarks) with the pages.
// The file is written when the document closes, through a temporary file in the same folder: a failed write leaves
// whatever stood at the path. The bytes are the same whatever number of threads wrote them.
// With drawing threads, a page's context records what is drawn; when the page ends, a worker turns it into the
// page's content while the caller draws the next pages, reading the faces and resources made so far and changing
// none of them, and the pages are then written in their order, each taking what it would have added to the faces
// (the glyphs it shows, the texts they read back as) as drawing it in turn would have. A page whose draft would have
// made a resource (a new face, a picture, a pattern…), or found a glyph reading back otherwise by then, is drawn
// again from its recording in its turn: the file is the one the caller's thread alone writes.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsState.h"
#include "platform/graphics/PDFPictureImport.h"

namespace pf {

class FontFile;
class Image;
class PDFEmbeddedFont;
class PDFFileWriter;
class PDFPageBackend;
class PDFPageRecording;
class TaskGroup;
struct PDFPageDraft;

inline const char* const PDFErrorDomain = "PFPDFErrorDomain";
enum PDFErrorCode : int64_t {
  PDFErrorNoPages = 1,       // closed without a page
  PDFErrorDrawing = 2,       // the pages could not be made
  PDFErrorPictures = 3,      // the pictures taken from PDF files could not be added
  PDFErrorLinks = 4,         // the finished file could not be written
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
  // The threads that draw the pages begun from now on, the caller's included (0: every core this process may run
  // on, the default; 1: the caller's thread alone). Pages drawn before are written first.
  void setDrawingThreads(size_t threads);
  // The pages written as a worker drew them ahead (not drawn again in their turn).
  size_t pagesDrawnAhead() const { return pagesDrawnAhead_; }

  // Begins a page of the media box, in points: the page shows user space from the box's origin (its top-left
  // corner) over its size. Answers the page's context, valid until endPage (drawing through it afterwards reaches no
  // page); null while another page is open, after close, or for a box that is empty or larger than 14400 points on
  // a side.
  Ref<GraphicsContext> beginPage(const Rect& mediaBox);
  void endPage();
  size_t pageCount() const { return pages_.size(); }
  // Drops every page drawn so far, with the destinations, links, outline, fonts and pictures they made (an open
  // page's context draws nothing afterwards): the document stands as it was made. Nothing after close.
  void discardPages();
  // Drops the pages from the first-th on (an open one among them draws nothing afterwards), with their
  // destinations, links and outline entries; the pages before stay as they are. From the first page this is
  // discardPages; otherwise what the dropped pages alone wrote (their content, faces and pictures only they drew)
  // stays in the file, referred to by nothing.
  void discardPagesFrom(size_t first);

  // Ends an open page and writes the file. Links to destinations that no page added are left out and logged; of
  // two destinations of one name the first counts (silently: a title over two lines adds one per line). False with
  // *error when nothing could be written; the old file is then left as it was.
  bool close(Ref<Error>* error = nullptr);
  // close in two steps: finishDrawing ends the drawing and writes every object that reads the faces and pictures
  // drawn (on the thread that drew); writeFinished waits for the compressed streams, adds the pictures taken from
  // PDF files and writes the file: bytes only, so any one thread may run it while the first goes on drawing other
  // things. False with *error as close says.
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

 private:
  friend class PDFPageBackend;

  bool fail(Ref<Error>* error, PDFErrorCode code, const String& description);
  // The page's resources (written when it ends) and the page record.
  void finishPage();
  struct Page;
  void writePage(const Page& page, std::string content,
                 const std::map<std::string, std::map<std::string, uint32_t>>& resources, bool patternSpace);
  void addDestinationOn(size_t page, const String& name, Point point);
  void addLinkOn(size_t page, const Rect& rect, const String& destination, const String& url);

  // Pages drawn ahead: each is written once it is drafted and the pages before it are written.
  struct PendingPage;
  void draft(PendingPage& page);
  void commit(PendingPage& page);
  // Writes the pending pages in order, each once drafted, until at most `waiting` are left.
  void writePendingPages(size_t waiting);
  // What a draft reads, under the state lock: a face made already, a graphics state made already (empty when not),
  // and whether a glyph's first text is known (then *reads tells whether it is the text).
  PDFEmbeddedFont* draftFontFor(const FontFile& file);
  std::pair<std::string, uint32_t> draftGraphicsStateFor(float fillAlpha, float strokeAlpha, BlendMode blend);
  bool draftReadsAs(const PDFEmbeddedFont& font, uint16_t glyph, const std::string& utf8, bool* reads);
  // Adds the pages, their links, the destinations, the outline, the fonts, the catalogue and the information
  // dictionary to the writer.
  void finishObjects();
  // The outline's root object, or 0 for none.
  uint32_t writeOutline();

  // Resources the pages draw with, each made once for the whole document: names (without the slash) and objects.
  PDFEmbeddedFont& fontFor(const FontFile& file);
  // A bitmap's image object, or empty when its pixels cannot be had.
  std::pair<std::string, uint32_t> imageFor(const Image& image);
  // A PDF picture's form (its box [0 0 w h] in the picture's points, y upward), filled in when the file is closed.
  std::pair<std::string, uint32_t> formFor(const Image& image);
  // A graphics state of fill and stroke opacity and blend mode.
  std::pair<std::string, uint32_t> graphicsStateFor(float fillAlpha, float strokeAlpha, BlendMode blend);
  // A form of the transparency group drawn by content over the page's box, with the page's resources.
  std::pair<std::string, uint32_t> groupFor(std::string content, uint32_t resources, const Size& box);
  // A tiling pattern of tiles (uncoloured: painted in the colour it is used with) or of a picture (coloured), its
  // cell mapped into PDF space by cellToPDF; empty for an image that cannot be drawn.
  std::pair<std::string, uint32_t> tilePatternFor(const TilePattern& tiles, const AffineTransform& cellToPDF);
  std::pair<std::string, uint32_t> imagePatternFor(const Image& image, const AffineTransform& cellToPDF);
  // An axial shading of the gradient's colours between two points of PDF space; and, for a gradient whose stops
  // differ in alpha, the graphics state of a soft mask of its alphas.
  std::pair<std::string, uint32_t> shadingFor(const LinearGradient& gradient, Point start, Point end, bool alphas);
  std::pair<std::string, uint32_t> softMaskFor(const LinearGradient& gradient, Point start, Point end,
                                               const Size& box);
  std::string nextName(const char* prefix);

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
  struct Page {
    Size size;
    uint32_t object = 0, content = 0, resources = 0;
  };
  struct VectorPicture {
    Ref<Image> image;
    uint32_t object;
  };

  std::filesystem::path path_;
  Metadata metadata_;
  std::unique_ptr<PDFFileWriter> writer_;
  uint32_t catalog_ = 0, pageTree_ = 0, info_ = 0;
  std::vector<Page> pages_;
  PDFPageBackend* openBackend_ = nullptr;  // the open page's, owned by its context
  Ref<GraphicsContext> page_;
  bool closed_ = false;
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
  // What finishDrawing leaves for writeFinished: the pictures taken from PDF files (their forms' objects and bytes).
  std::vector<pdfpictures::Picture> finishedPictures_;
  bool drawingFinished_ = false;
  std::vector<std::unique_ptr<PDFEmbeddedFont>> fonts_;
  std::unordered_map<const FontFile*, PDFEmbeddedFont*> fontIndex_;
  std::vector<Ref<Object>> kept_;  // images and fonts the resources were made from
  std::unordered_map<const Image*, std::pair<std::string, uint32_t>> images_;
  std::unordered_map<std::string, std::pair<std::string, uint32_t>> imagesByContent_;
  std::vector<VectorPicture> vectorPictures_;
  std::map<std::string, std::pair<std::string, uint32_t>> sharedResources_;  // graphics states, patterns, shadings
  uint32_t names_ = 0;

  // Pages drawn ahead (see the top): the open page's recording, the pages waiting to be written in order, and the
  // lock over what drafts read (the faces, graphics states) while pages are written.
  PDFPageRecording* openRecording_ = nullptr;  // owned by the open page's context
  Rect openBox_;
  std::deque<std::unique_ptr<PendingPage>> pending_;
  std::mutex pendingMutex_;
  std::condition_variable drafted_;
  std::shared_mutex stateLock_;
  size_t pagesDrawnAhead_ = 0;
  // Last: its threads end before what they read goes.
  std::unique_ptr<TaskGroup> drafting_;
};

}  // namespace pf

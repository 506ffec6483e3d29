#pragma once
// One export of a document to a file (PDF, plain text, RTF, Word, OPML), or the PDF of a print job, run in slices
// so that the window keeps answering: the PDF draws a few of the laid-out pages in each slice, finishes its drawing
// in one and writes the file (its links, destinations and outline added) on a worker that touches no drawing; the
// text formats are produced and written by a child process on a snapshot of the document (pf::ForkedJob), the
// slices only looking whether it has ended. The file appears only when it is complete: an existing file at the path
// is replaced atomically, and a failed or cancelled run leaves whatever stood there.
//
// While a PDF or print run goes on the document takes no edit (editing is disabled and undo is held back); a text
// export's snapshot lets editing go on. A run ends with a success, a failure with its error, or a cancellation.
// Main thread only (but for the worker and the child it starts itself).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWTavrenDocument;
class LWTextModelLayout;
class LWPlannedPage;
namespace pf {
class ForkedJob;
class PDFDocument;
}

enum class LWDocumentExportKind { PDF, PlainText, RTF, Word, OPML, Print };

struct LWDocumentExportOptions {
  // Plain text: the encoding (an LWEncoding value), what a character the encoding lacks becomes, notes after the
  // text, hyperlink addresses after their text (also for OPML).
  int32_t encoding = 0;
  int32_t noMappingBehaviour = 2;
  bool exportNotes = true;
  bool includeURLWithHyperlinks = false;
  // RTF and Word: text markings written.
  bool exportMarkings = false;
  // OPML: the text under each heading written as its note.
  bool exportContent = false;
  // PDF and printing: the 1-based pages drawn, [firstPage, lastPage] (lastPage 0: to the end).
  uint32_t firstPage = 1;
  uint32_t lastPage = 0;
};

class LWDocumentExportRun final : public pf::Object {
 public:
  enum class State { Running, Succeeded, Failed, Cancelled };

  LWDocumentExportRun(pf::Ref<LWTavrenDocument> document, LWDocumentExportKind kind, std::filesystem::path path,
                      const LWDocumentExportOptions& options);
  ~LWDocumentExportRun() override;

  LWDocumentExportKind kind() const { return kind_; }
  const std::filesystem::path& path() const { return path_; }
  // The operation's title for the progress panel ("PDF export", "RTF Export", "Word format export", "OPML export",
  // "Plain text export", "Printing").
  pf::String title() const;
  // Works for about the given time (at least one step; a text export waits for its child that long at most);
  // answers whether work remains.
  bool performSlice(double seconds);
  // Runs to the end; answers whether it succeeded.
  bool runToEnd();
  // Stops the run; nothing is written (a text export whose child already wrote its file ends as it did).
  void cancel();
  State state() const { return state_; }
  bool isDone() const { return state_ != State::Running; }
  pf::Error* error() const { return error_.get(); }
  // How far the run is, 0 to 1.
  float progress() const;
  // The pages drawn into the PDF so far.
  uint32_t pagesDrawn() const { return pagesDrawn_; }

 private:
  void finish(State state, pf::Ref<pf::Error> error = nullptr);
  bool pdfSlice(double deadline);
  void drawPage(uint32_t pageIndex);
  // Text formats: the bytes of the file, made from the model as it stood when the producer was made.
  using Producer = std::function<pf::Ref<pf::Data>()>;
  Producer makeProducer();
  bool textSlice(double seconds);
  // The ended child's outcome becomes the run's.
  // Names the file when the bytes were written, and ends the run with the outcome.
  void takeOutcome(bool written, const std::string& message);

  pf::Ref<LWTavrenDocument> document_;
  LWDocumentExportKind kind_;
  std::filesystem::path path_;
  LWDocumentExportOptions options_;
  State state_ = State::Running;
  pf::Ref<pf::Error> error_;
  // PDF: the layout the run draws, its pages, the next page and the end, the headings of the outline.
  pf::Ref<LWTextModelLayout> layout_;
  pf::Ref<pf::PDFDocument> pdf_;
  uint32_t nextPage_ = 0, endPage_ = 0, firstPage_ = 0;
  uint32_t pagesDrawn_ = 0;
  struct Heading {
    uint32_t offset;
    int32_t level;
    pf::String title;
  };
  std::vector<Heading> headings_;
  size_t nextHeading_ = 0;
  // The worker that writes the finished PDF.
  std::future<pf::Ref<pf::Error>> writing_;
  bool writingStarted_ = false;
  // Text formats: the child that produces the bytes and writes them into the replacement file, which this run
  // names only once the child has ended well (so a cancel is exact: what it ends never reached the path).
  pf::Ref<pf::ForkedJob> job_;
  pf::FileReplacement replacement_;
};

#include "document/LWDocumentExportRun.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "document/LWTavrenDocument.h"
#include "interchange/LWExportVariableProvider.h"
#include "interchange/opml/LWOPMLExporter.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/document/LWTextModelMarkup.h"
#include "layout/render/LWRenderedPDFExport.h"
#include "layout/render/LWRenderedPage.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/textmodel/LWTextModel.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/ForkedJob.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/PDFDocument.h"

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

pf::Ref<pf::Error> exportError(const pf::String& reason) {
  return pf::Error::make(pf::String(LWTavrenDocument::kExportErrorDomain), 1, reason);
}

}  // namespace

// What the text writers ask of the document: its variables and the dates its date fields show.
class LWTavrenDocument::ExportVariables final : public LWExportVariableProvider {
 public:
  explicit ExportVariables(LWTavrenDocument& document) : document_(document) {}
  pf::String getVariableStringWithIndex(int32_t index) override {
    LWTavrenDocumentInfo* info = document_.documentInfo();
    if (!info || index < 0 || uint32_t(index) >= LWTavrenDocumentInfo::kVariableCount) return pf::String("");
    const pf::String value = info->variableWithIndex(uint32_t(index));
    return value.isNull() ? pf::String("") : value;
  }
  pf::Ref<pf::Date> creationDate() override { return document_.creationDate(); }
  pf::Ref<pf::Date> openingDate() override { return pf::Ref<pf::Date>(document_.openingDate()); }

 private:
  LWTavrenDocument& document_;
};

LWDocumentExportRun::LWDocumentExportRun(pf::Ref<LWTavrenDocument> document, LWDocumentExportKind kind,
                                         std::filesystem::path path, const LWDocumentExportOptions& options)
    : document_(std::move(document)), kind_(kind), path_(std::move(path)), options_(options) {
  if (kind_ != LWDocumentExportKind::PDF && kind_ != LWDocumentExportKind::Print) return;
  layout_ = pf::Ref<LWTextModelLayout>(document_->lastLayout());
  const uint32_t count = layout_ ? uint32_t(layout_->pages.size()) : 0;
  // Pages are numbered from 1; a range past the last page ends at it.
  firstPage_ = std::min(std::max<uint32_t>(options_.firstPage, 1), std::max<uint32_t>(count, 1)) - 1;
  endPage_ = options_.lastPage == 0 ? count : std::min(options_.lastPage, count);
  nextPage_ = firstPage_;
  pdf_ = pf::make<pf::PDFDocument>(path_);
  // The outline: every heading (an autotitle numbered first in its level's flow) with its level and title.
  LWEditableTextModel* model = document_->textModel();
  const pf::AttributedString* text = model ? model->text() : nullptr;
  if (!text || kind_ == LWDocumentExportKind::Print) return;
  const pf::String string = text->string();
  const uint32_t length = string.length();
  for (uint32_t offset = 0; offset < length; ++offset) {
    if (string.data()[offset] != kLWAutotitleCharacter) continue;
    auto* autotitle = dynamic_cast<LWAutotitle*>(text->borrowedAttributeAtIndex(kInlineAutotitleKey, offset));
    const pf::Range range = getAutotitleRangeAtOffset(*text, offset);
    if (autotitle && autotitle->streamSpec().index == 0) {
      const pf::AttributedString* title = autotitle->attributedTitle();
      headings_.push_back({offset, int32_t(autotitle->streamSpec().level), title ? title->string() : pf::String("")});
    }
    if (range.location + range.length > offset + 1) offset = range.location + range.length - 1;
  }
}

LWDocumentExportRun::~LWDocumentExportRun() {
  if (writing_.valid()) writing_.wait();
  if (job_) job_->cancel();
  if (state_ == State::Running) document_->exportRunEnded(this);
}

pf::String LWDocumentExportRun::title() const {
  switch (kind_) {
    case LWDocumentExportKind::PDF: return pf::localizedString("PDF export");
    case LWDocumentExportKind::PlainText: return pf::localizedString("Plain text export");
    case LWDocumentExportKind::RTF: return pf::localizedString("RTF Export");
    case LWDocumentExportKind::Word: return pf::localizedString("Word format export");
    case LWDocumentExportKind::OPML: return pf::localizedString("OPML export");
    case LWDocumentExportKind::Print: return pf::localizedString("Printing");
  }
  return {};
}

float LWDocumentExportRun::progress() const {
  if (state_ != State::Running) return 1;
  if (pdf_) {
    const uint32_t pages = endPage_ > firstPage_ ? endPage_ - firstPage_ : 1;
    // Drawing is most of the work; the writing that follows counts as the last tenth.
    return 0.9f * float(nextPage_ - firstPage_) / float(pages) + (writingStarted_ ? 0.05f : 0.0f);
  }
  // A text format is made in one piece by the child: under way until it ends.
  return job_ ? 0.5f : 0.0f;
}

void LWDocumentExportRun::cancel() {
  if (state_ != State::Running) return;
  if (writing_.valid()) writing_.wait();
  // The child is ended whether or not it has written its bytes: only this run names the file, so the old one stays.
  if (job_) job_->cancel();
  job_ = nullptr;
  replacement_ = pf::FileReplacement();
  // A file the PDF worker already put in place stays: it is complete.
  finish(State::Cancelled);
}

void LWDocumentExportRun::finish(State state, pf::Ref<pf::Error> error) {
  if (state_ != State::Running) return;
  state_ = state;
  error_ = std::move(error);
  layout_ = nullptr;
  document_->exportRunEnded(this);
}

bool LWDocumentExportRun::runToEnd() {
  while (performSlice(1.0)) {
    // The worker writing the PDF is waited for.
    if (writing_.valid()) writing_.wait();
  }
  return state_ == State::Succeeded;
}

bool LWDocumentExportRun::performSlice(double seconds) {
  if (state_ != State::Running) return false;
  if (pdf_) return pdfSlice(now() + seconds);
  return textSlice(seconds);
}

// --- PDF ------------------------------------------------------------------------------------------------------------

void LWDocumentExportRun::drawPage(uint32_t pageIndex) {
  pf::Ref<LWRenderedPage> page = document_->renderedPage(pageIndex);
  // A page without a rendering is an empty page; one too large for PDF is left out.
  const pf::Size size = page ? page->pageBounds().size : pf::Size{0, 0};
  pf::Ref<pf::GraphicsContext> context = pdf_->beginPage({0, 0, std::max(size.width, 1.0f), std::max(size.height, 1.0f)});
  if (!context) return;
  if (page) {
    LWRenderDrawOptions options;
    options.printOptions = document_->documentPrintOptions;
    options.delegate = layout_->markup.get();
    // The render tree draws with y up from the paper's lower-left corner.
    context->saveGState();
    context->translate(0, size.height);
    context->scale(1, -1);
    LWDrawRenderedPageForOutput(*page, *context, options);
    context->restoreGState();
    // The headings of the page become the outline's entries, each where its line begins.
    const uint32_t start = page->logicalOffset(), end = page->logicalEnd();
    while (nextHeading_ < headings_.size() && headings_[nextHeading_].offset < start) ++nextHeading_;
    if (nextHeading_ < headings_.size() && headings_[nextHeading_].offset < end) {
      pf::Ref<LWTextModelMarkup> places = layout_->markup;
      if (!places) places = pf::make<LWTextModelMarkup>(layout_->context.get(), kLWTrackChangesHilightNone);
      const pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
      for (; nextHeading_ < headings_.size() && headings_[nextHeading_].offset < end; ++nextHeading_) {
        const Heading& heading = headings_[nextHeading_];
        // Where the heading's line begins, from the page's lower-left corner (the page's top without a line).
        pf::Point at{0, size.height};
        places->placeOffsetOnPage(*page, *main, heading.offset, at);
        pdf_->addOutlineItem(heading.level, heading.title, {std::max(at.x, 0.0f), std::max(size.height - at.y, 0.0f)});
      }
    }
  }
  pdf_->endPage();
  ++pagesDrawn_;
}

bool LWDocumentExportRun::pdfSlice(double deadline) {
  if (writingStarted_) {
    // The worker writes the file; the slice only looks whether it is done.
    if (writing_.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) return true;
    pf::Ref<pf::Error> error = writing_.get();
    pdf_ = nullptr;
    finish(error ? State::Failed : State::Succeeded, error);
    return false;
  }
  if (!layout_ || layout_.get() != document_->lastLayout()) {
    finish(State::Failed, exportError(pf::localizedString("The document changed while it was exported.")));
    return false;
  }
  if (endPage_ <= firstPage_) {
    finish(State::Failed, exportError(pf::localizedString("The document has no page to print.")));
    return false;
  }
  // At least one page a slice, then as many as the time allows.
  do {
    drawPage(nextPage_++);
  } while (nextPage_ < endPage_ && now() < deadline);
  if (nextPage_ < endPage_) return true;
  pf::Ref<pf::Error> error;
  if (!pdf_->finishDrawing(&error)) {
    finish(State::Failed, error);
    return false;
  }
  // The compressed streams are waited for and the file written by a worker: bytes only, no drawing.
  writingStarted_ = true;
  pf::Ref<pf::PDFDocument> pdf = pdf_;
  writing_ = std::async(std::launch::async, [pdf]() -> pf::Ref<pf::Error> {
    pf::Ref<pf::Error> failure;
    if (!pdf->writeFinished(&failure))
      return failure ? failure : pf::Error::make(pf::String(pf::PDFErrorDomain), pf::PDFErrorLinks, pf::String(""));
    return nullptr;
  });
  return true;
}

// --- Plain text, RTF, Word, OPML ------------------------------------------------------------------------------------

LWDocumentExportRun::Producer LWDocumentExportRun::makeProducer() {
  LWTavrenDocument& d = *document_;
  LWEditableTextModel* model = d.textModel();
  if (!model || !model->text()) return nullptr;
  // Whatever needs the layout or the document's services is gathered here, on the main thread; the producer only
  // reads the model and writes bytes, so it runs on the snapshot as well as in place.
  auto variables = std::make_shared<LWTavrenDocument::ExportVariables>(d);
  const int32_t displayMode = d.trackChangesDisplayMode;
  const LWDocumentExportOptions options = options_;
  switch (kind_) {
    case LWDocumentExportKind::PlainText: {
      auto exporter = pf::make<LWPlainTextExporter>(model->text(), model->autotitleSetup(), displayMode, d.xrefMap(),
                                                    options.exportNotes ? model->noteStreamContainer() : nullptr,
                                                    true, options.includeURLWithHyperlinks);
      return [exporter, variables, options] {
        return exporter->producePlainText(variables.get(), nullptr, options.encoding, options.noMappingBehaviour, true);
      };
    }
    case LWDocumentExportKind::RTF:
    case LWDocumentExportKind::Word: {
      auto exporter = pf::make<LWRTFExporter>(model->text(), model->autotitleSetup(), d.trackChangesAuthorTable(),
                                              model->noteStreamContainer(), d.printInfo(), d.documentSetup(),
                                              d.buildFloaterMap(), false, true, options.exportMarkings);
      exporter->setDocumentInfo(d.documentInfo());
      pf::Ref<LWXRefMap> xrefs(d.xrefMap());
      return [exporter, variables, xrefs] { return exporter->produceRTF(variables.get(), xrefs.get(), nullptr, 1); };
    }
    case LWDocumentExportKind::OPML: {
      auto exporter = pf::make<LWOPMLExporter>(pf::String::fromUTF8(path_.stem().string()), model->text(),
                                               model->autotitleSetup(), displayMode, d.xrefMap(),
                                               model->noteStreamContainer(), variables.get(), options.exportContent,
                                               options.includeURLWithHyperlinks);
      return [exporter, variables] { return exporter->produceOpml(nullptr); };
    }
    default:
      return nullptr;
  }
}

bool LWDocumentExportRun::textSlice(double seconds) {
  if (!job_) {
    Producer producer = makeProducer();
    if (!producer) {
      finish(State::Failed, exportError(pf::localizedString("The document has no text to export.")));
      return false;
    }
    pf::Ref<pf::Error> error;
    replacement_ = pf::FileReplacement::begin(path_, &error);
    if (!replacement_) {
      finish(State::Failed, exportError(error ? error->localizedDescription() : pf::String()));
      return false;
    }
    // The bytes are produced by a child on a snapshot of the document, so the window goes on (and the document may
    // be edited) meanwhile, and written into the replacement file this run holds (the descriptor is shared).
    pf::FileReplacement* replacementBorrowed = &replacement_;
    pf::ForkedJob::Work work = [producer, replacementBorrowed](std::string* message) {
      pf::Ref<pf::Data> data = producer();
      if (!data) {
        *message = pf::localizedString("The document has no text to export.").utf8();
        return false;
      }
      pf::Ref<pf::Error> error;
      const std::string_view bytes(reinterpret_cast<const char*>(data->bytes()), data->length());
      if (replacementBorrowed->write(std::span<const std::string_view>(&bytes, 1), &error)) return true;
      if (error) *message = error->localizedDescription().utf8();
      return false;
    };
    job_ = pf::ForkedJob::start(work);
    if (job_) return true;
    // No child could be made: the work is done here.
    std::string message;
    takeOutcome(work(&message), message);
    return false;
  }
  if (!job_->wait(std::max(seconds, 0.0))) return true;
  const bool written = job_->succeeded();
  const std::string message = job_->message();
  job_ = nullptr;
  takeOutcome(written, message);
  return false;
}

void LWDocumentExportRun::takeOutcome(bool written, const std::string& message) {
  pf::Ref<pf::Error> error;
  if (written && replacement_.commit(&error)) {
    replacement_ = pf::FileReplacement();
    finish(State::Succeeded);
    return;
  }
  replacement_ = pf::FileReplacement();
  pf::String reason = error ? error->localizedDescription() : pf::String::fromUTF8(message);
  if (reason.isEmpty()) reason = pf::localizedString("The export stopped before its end.");
  finish(State::Failed, exportError(reason));
}

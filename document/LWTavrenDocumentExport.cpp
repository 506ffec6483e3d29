// The document's exports and print runs: starting a run (the document takes no edit while a PDF or print run goes
// on), the synchronous forms, the floater map of the RTF and Word exports, and the page range of a print job.
#include <algorithm>

#include "document/LWTavrenDocument.h"
#include "editing/LWAttributedStringBoundaries.h"
#include "editing/LWBoundaries.h"
#include "layout/render/LWRenderedPage.h"
#include "model/objects/LWFloatingElements.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "platform/foundation/Localization.h"

// The exportXToURL methods pack their arguments into options and go through runExport to
// startExportRun; beginExport and beginPrintRun reach the same function but hand the run to the
// caller. While exportRun_ is set, another start gives null; exportRunEnded clears it when given
// that same run. A run that holds edits also leaves the earlier editing state in
// editingEnabledBeforeExport_, to be put back at its end. buildFloaterMap and
// validatePrintingRange start no run: they read the laid out pages.
pf::Ref<LWDocumentExportRun> LWTavrenDocument::startExportRun(LWDocumentExportKind kind,
                                                              const std::filesystem::path& path,
                                                              const LWDocumentExportOptions& options) {
  if (exportRun_) return nullptr;
  // What is written is what the whole layout shows, with the header or footer being edited written back.
  flushHooterEditing();
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  // Comes after the header or footer is written back, so that the layout takes in that text.
  ensureLaidOut();
  auto run = pf::make<LWDocumentExportRun>(pf::Ref<LWTavrenDocument>(this), kind, path, options);
  exportRun_ = run.get();
  exportHoldsEdits_ = kind == LWDocumentExportKind::PDF || kind == LWDocumentExportKind::Print;
  if (exportHoldsEdits_) {
    // Must be read before editing is switched off. A document that was not editable before the run
    // then stays so after it, instead of being opened for edits.
    editingEnabledBeforeExport_ = editingEnabled_;
    setEditingEnabled(false);
  }
  triggerMenuUpdate();
  return run;
}

pf::Ref<LWDocumentExportRun> LWTavrenDocument::beginExport(LWDocumentExportKind kind,
                                                           const std::filesystem::path& path,
                                                           const LWDocumentExportOptions& options) {
  return startExportRun(kind, path, options);
}

// The page numbers go on as given; validatePrintingRange is what brings them within the document.
// With allPages the options keep their default pages.
pf::Ref<LWDocumentExportRun> LWTavrenDocument::beginPrintRun(const std::filesystem::path& path, PrintRange range) {
  LWDocumentExportOptions options;
  if (!range.allPages) {
    options.firstPage = range.firstPage;
    options.lastPage = range.lastPage;
  }
  return startExportRun(LWDocumentExportKind::Print, path, options);
}

void LWTavrenDocument::exportRunEnded(LWDocumentExportRun* run) {
  // A run that is not the current one changes nothing here, so a late call cannot switch editing
  // back on under a newer run.
  if (run != exportRun_) return;
  exportRun_ = nullptr;
  // For the other kinds the saved value may still be that of an earlier PDF or print run, so it
  // must not be applied.
  if (exportHoldsEdits_) setEditingEnabled(editingEnabledBeforeExport_);
  exportHoldsEdits_ = false;
  triggerMenuUpdate();
}

// Runs the export to its end before returning. The local reference holds the run until its error
// has been read, and error may be null when the caller wants no details.
bool LWTavrenDocument::runExport(LWDocumentExportKind kind, const std::filesystem::path& path,
                                 const LWDocumentExportOptions& options, pf::Ref<pf::Error>* error) {
  pf::Ref<LWDocumentExportRun> run = startExportRun(kind, path, options);
  if (!run) {
    if (error) *error = pf::Error::make(pf::String(kExportErrorDomain), 2,
                                        pf::localizedString("Another export of the document is under way."));
    return false;
  }
  const bool succeeded = run->runToEnd();
  // Written on success too, so the caller's earlier value is replaced either way; the result to
  // test is the returned bool.
  if (error) *error = pf::Ref<pf::Error>(run->error());
  return succeeded;
}

bool LWTavrenDocument::exportPDFToURL(const std::filesystem::path& path, pf::Ref<pf::Error>* error) {
  return runExport(LWDocumentExportKind::PDF, path, LWDocumentExportOptions{}, error);
}

bool LWTavrenDocument::exportPlainTextToURL(const std::filesystem::path& path, int32_t encoding,
                                            int32_t noMappingBehaviour, bool exportNotes,
                                            bool includeURLWithHyperlinks, pf::Ref<pf::Error>* error) {
  LWDocumentExportOptions options;
  options.encoding = encoding;
  options.noMappingBehaviour = noMappingBehaviour;
  options.exportNotes = exportNotes;
  options.includeURLWithHyperlinks = includeURLWithHyperlinks;
  return runExport(LWDocumentExportKind::PlainText, path, options, error);
}

bool LWTavrenDocument::exportRTFToURL(const std::filesystem::path& path, bool exportMarkings,
                                      pf::Ref<pf::Error>* error) {
  LWDocumentExportOptions options;
  options.exportMarkings = exportMarkings;
  return runExport(LWDocumentExportKind::RTF, path, options, error);
}

bool LWTavrenDocument::exportDOCToURL(const std::filesystem::path& path, bool exportMarkings,
                                      pf::Ref<pf::Error>* error) {
  LWDocumentExportOptions options;
  options.exportMarkings = exportMarkings;
  return runExport(LWDocumentExportKind::Word, path, options, error);
}

bool LWTavrenDocument::exportOPMLToURL(const std::filesystem::path& path, bool exportContent,
                                       bool includeURLWithHyperlinks, pf::Ref<pf::Error>* error) {
  LWDocumentExportOptions options;
  options.exportContent = exportContent;
  options.includeURLWithHyperlinks = includeURLWithHyperlinks;
  return runExport(LWDocumentExportKind::OPML, path, options, error);
}

// Pairs each floating element that has a rendered page with the character it sits over. The
// entries come back in text order, and the map is empty without a text.
std::vector<LWRTFExporter::FloaterEntry> LWTavrenDocument::buildFloaterMap() {
  std::vector<LWRTFExporter::FloaterEntry> map;
  LWEditableTextModel* model = textModel();
  if (!model || !model->text()) return map;
  const pf::AttributedString& text = *model->text();
  const std::u16string_view string = text.string().view();
  const uint32_t length = text.length();
  for (uint32_t start = 0; start < length;) {
    const pf::Range range = LWBoundaries::extendRangeToPageStyleRangeBounderies(string, pf::Range{start, 0});
    // Moves on by at least one character: an empty range at 40 gives an end of 41, where 40 would
    // loop forever.
    const uint32_t end = std::max(start + 1, range.location + range.length);
    // The elements are looked up at the first character of the range, and that same start is what
    // pageIndexOfFloatingElement is asked with.
    if (auto* container = dynamic_cast<LWFloatingElementsContainer*>(text.borrowedAttributeAtIndex(kFloatingElementsKey, start)))
      for (const pf::Ref<LWFloatingElement>& element : container->allElements()) {
        const int32_t pageIndex = pageIndexOfFloatingElement(start, element->identification());
        // The sign is tested before the cast, since -1 would turn into a huge page number.
        // Elements without a page are left out of the map.
        pf::Ref<LWRenderedPage> page = pageIndex < 0 ? nullptr : renderedPage(uint32_t(pageIndex));
        if (!page) continue;
        // The text under the element's bottom row, at the start of the table or object there.
        const pf::Rect frame = element->frame();
        // The frame is relative to the page, the hit test is not: with a page origin of (0, 800)
        // and a frame corner of (72, 300) the point is (72, 1101).
        const pf::Point bounds = page->pageBounds().origin;
        const pf::Point point{bounds.x + frame.minX(), bounds.y + frame.minY() + 1};
        const LWTextLocationEdge hit =
            page->hitTestDocumentPart(LWRenderDocumentPart::mainColumnPart(), point, false, nullptr);
        uint32_t offset = LWCharacterEdgeGetRealOffset(LWTextLocationEdgeGetCharacterEdge(hit));
        // Keeps the offset on an existing character: in a text of 100, a hit at 100 becomes 99.
        // The test for zero keeps the unsigned subtraction from wrapping.
        offset = std::min(offset, length ? length - 1 : 0);
        offset = LWAttributedStringBoundaries::quantizeCharacterOffsetToRange(text, offset).location;
        map.push_back({element, offset});
      }
    start = end;
  }
  // Elements with the same offset keep the order in which they were found, so the result does not
  // vary between exports.
  std::stable_sort(map.begin(), map.end(),
                   [](const LWRTFExporter::FloaterEntry& a, const LWRTFExporter::FloaterEntry& b) {
                     return a.offset < b.offset;
                   });
  return map;
}

// The layout has to be complete before the pages are counted. In a document of 5 pages, 0 to 9
// becomes 1 to 5.
LWTavrenDocument::PrintRange LWTavrenDocument::validatePrintingRange(PrintRange range) {
  if (range.allPages) return range;
  ensureLaidOut();
  const uint32_t pages = pageCount();
  // The lower bound is applied last, so that even a count of zero pages gives page 1 and not 0.
  range.firstPage = std::max<uint32_t>(std::min(range.firstPage, pages), 1);
  range.lastPage = std::max<uint32_t>(std::min(range.lastPage, pages), 1);
  return range;
}

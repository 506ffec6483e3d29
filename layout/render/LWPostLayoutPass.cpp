#include "layout/render/LWPostLayoutPass.h"

#include <algorithm>

#include "layout/render/LWFloatingElementRendering.h"
#include "layout/render/LWRenderableLine.h"
#include "model/values/LWLineNumberingAttributes.h"

namespace {

void columnPass(LWPlannedColumn& column, LWXRefMap& xrefMap, LWCitationMap& citationMap,
                const LWPostLayoutSettings& settings) {
  const LWColumnStatus& status = column.columnStatus();
  bool walkMain = status.fHasXRef || status.fHasCitations;
  uint32_t offset = column.logicalOffset();
  if (walkMain)
    for (const auto& l : column.mainFrameLines()) {
      if (auto* line = dynamic_cast<LWRenderableLine*>(l.get()))
        line->performPostRenderingPass(&xrefMap, &citationMap, offset, 0);
      offset += l->logicalLength();
    }
  for (const auto& frame : column.plannedNoteFrames()) {
    if (!frame->hasXREF() && !frame->hasCitations()) continue;
    const LWLayoutNote* note = frame->note();
    uint32_t k = settings.notePrefixCharacterCount ? settings.notePrefixCharacterCount(note) : 1;
    LWTextLocation anchor =
        settings.noteAnchorLocation ? settings.noteAnchorLocation(note) : LWTextLocationMakePlain(0);
    xrefMap.setCurrentNote(note, settings.noteNumberString ? settings.noteNumberString(note) : pf::String(), anchor);
    citationMap.enterNoteAtTextLocation(anchor);
    uint32_t at = frame->logicalOffset();
    for (const auto& chunk : frame->chunks()) {
      if (auto* renderable = dynamic_cast<LWRenderableChunk*>(chunk.get())) {
        renderable->performPostRenderingPass(&xrefMap, &citationMap, at, -int32_t(k));
        uint32_t lineAt = at;
        for (auto& l : renderable->chunkLines()) {
          if (auto* line = dynamic_cast<LWRenderableLine*>(l.get()))
            line->performPostRenderingPass(&xrefMap, &citationMap, lineAt, -int32_t(k));
          lineAt += l->logicalLength();
        }
      }
      at += chunk->logicalLength();
    }
    citationMap.exitNote();
    xrefMap.setCurrentNote(nullptr, pf::String());
  }
}

// Whether the column holds cross-references, targets or citations to record, in its lines or its note frames.
bool recordsItems(const LWPlannedColumn& column) {
  const LWColumnStatus& status = column.columnStatus();
  if (status.fHasXRef || status.fHasCitations) return true;
  for (const auto& frame : column.plannedNoteFrames())
    if (frame->hasXREF() || frame->hasCitations()) return true;
  return false;
}

}  // namespace

LWPostLayoutResult LWPerformPostLayoutPass(const std::vector<pf::Ref<LWPlannedPage>>& pages, LWXRefMap& xrefMap,
                                           LWCitationMap& citationMap, const LWPostLayoutSettings& settings,
                                           size_t first, size_t end) {
  LWPostLayoutResult result;
  auto numbering = pf::make<LWLineNumberingState>();
  xrefMap.startKimboa();
  end = std::min(end, pages.size());
  for (size_t p = first; p < end; p++) {
    LWPlannedPage* page = pages[p].get();
    LWNewPageModel* model = page->pageModel();
    // A page without anything to record and without numbered lines costs a look at its columns' flags: its page
    // number is made only when something is recorded, its lines are not read.
    bool pageEntered = false;
    auto enterPage = [&] {
      if (pageEntered) return;
      pageEntered = true;
      result.recordedNothing = false;
      xrefMap.setCurrentPageNumberString(model->getPageNumberString(), int32_t(model->pageIndex()),
                                         model->isOddPage());
    };
    numbering->didCrossPage();
    for (const auto& band : page->flachtas()) {
      // A band's section (and so its line numbering) is the same wherever its page moves: looked up once.
      LWPlannedFlachta::PostLayoutFacts& facts = band->postLayoutFacts();
      if (!facts.known) {
        facts.known = true;
        if (settings.lineNumbering) facts.lineNumbering = settings.lineNumbering(*band);
      }
      LWLineNumberingAttributes* attributes = facts.lineNumbering.get();
      if (attributes) result.recordedNothing = false;
      if (band->isFirstOfSection())
        numbering->startSection(attributes, settings.lineNumberingStartAt ? settings.lineNumberingStartAt(*band) : 1);
      for (const auto& column : band->columns()) {
        if (recordsItems(*column)) {
          enterPage();
          columnPass(*column, xrefMap, citationMap, settings);
        }
        if (attributes && column->mainFrameLineCount() > 0 && numbering->processColumn(column->mainFrameLines()))
          result.numberingChanged.insert(band.get());
      }
    }
    if (settings.floatingElements)
      for (const auto& element : settings.floatingElements(*page))
        if (!element->xRefTargetID().isEmpty()) {
          enterPage();
          xrefMap.kambeaTarget(element.get(), element.get(), page->logicalOffset());
        }
  }
  xrefMap.finishKimboa();
  return result;
}

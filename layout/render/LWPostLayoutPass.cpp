#include "layout/render/LWPostLayoutPass.h"

#include <algorithm>

#include "layout/render/LWFloatingElementRendering.h"
#include "layout/render/LWPostLayoutJournal.h"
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

// A band's section (and so its line numbering) is the same wherever its page moves: looked up once.
LWLineNumberingAttributes* lineNumberingOf(LWPlannedFlachta& band, const LWPostLayoutSettings& settings) {
  LWPlannedFlachta::PostLayoutFacts& facts = band.postLayoutFacts();
  if (!facts.known) {
    facts.known = true;
    if (settings.lineNumbering) facts.lineNumbering = settings.lineNumbering(band);
  }
  return facts.lineNumbering.get();
}

}  // namespace

LWPostLayoutWalk::LWPostLayoutWalk(LWXRefMap& xrefMap, LWCitationMap& citationMap,
                                   const LWPostLayoutSettings& settings)
    : xrefMap_(xrefMap), citationMap_(citationMap), settings_(settings),
      numbering_(pf::make<LWLineNumberingState>()),
      // Pages keep a journal of what they recorded, unless a note's number is asked of the settings (it may change
      // with other pages). A note's anchor moves with its page when its reference stands on that page.
      journals_(!settings.noteNumberString) {
  xrefMap_.startKimboa();
}

bool LWPostLayoutWalk::walkPage(LWPlannedPage& pageRef) {
  LWPlannedPage* page = &pageRef;
  LWXRefMap& xrefMap = xrefMap_;
  LWCitationMap& citationMap = citationMap_;
  const LWPostLayoutSettings& settings = settings_;
  LWPostLayoutResult& result = result_;
  LWLineNumberingState* numbering = numbering_.get();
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
  // A page walked by an earlier pass (kept by the relayout) plays its journal again, moved as far as the page
  // moved; a page laid out anew is walked and keeps what it recorded.
  auto* played = journals_ ? static_cast<LWPostLayoutJournal*>(page->postLayoutJournal().get()) : nullptr;
  pf::Ref<LWPostLayoutJournal> journal;
  if (played) {
    if (!played->isEmpty()) {
      enterPage();
      played->replay(xrefMap, citationMap, page->logicalOffset());
    }
  } else if (journals_) {
    result.pagesRead++;
    journal = pf::make<LWPostLayoutJournal>(page->logicalOffset());
    xrefMap.setJournal(journal.get());
    citationMap.setJournal(journal.get());
  }
  numbering->didCrossPage();
  // A played page whose bands number no lines and start no section is not read at all.
  if (played && !played->numbersLines()) return pageEntered;
  bool numbersLines = false;
  for (const auto& band : page->flachtas()) {
    LWLineNumberingAttributes* attributes = lineNumberingOf(*band, settings);
    if (attributes) result.recordedNothing = false;
    const bool numbersBand = attributes || band->isFirstOfSection();
    numbersLines = numbersLines || numbersBand;
    // A kept band reached in the state a pass numbered it from shows those numbers still: its lines are not read.
    pf::Ref<pf::Object>& kept = band->postLayoutFacts().numbering;
    auto* memo = static_cast<LWLineNumberingMemo*>(kept.get());
    if (played && numbersBand && memo && memo->before == numbering->state()) {
      numbering->setState(memo->after);
      continue;
    }
    LWLineNumberingState::State before;
    if (numbersBand) {
      before = numbering->state();
      result.bandsNumbered++;
    }
    if (band->isFirstOfSection())
      numbering->startSection(attributes, settings.lineNumberingStartAt ? settings.lineNumberingStartAt(*band) : 1);
    for (const auto& column : band->columns()) {
      if (!played && recordsItems(*column)) {
        enterPage();
        columnPass(*column, xrefMap, citationMap, settings);
      }
      if (attributes && column->mainFrameLineCount() > 0 && numbering->processColumn(column->mainFrameLines()))
        result.numberingChanged.insert(band.get());
    }
    if (numbersBand) {
      if (!memo) {
        auto made = pf::make<LWLineNumberingMemo>();
        memo = made.get();
        kept = std::move(made);
      }
      memo->before = before;
      memo->after = numbering->state();
    }
  }
  if (settings.floatingElements && !played)
    for (const auto& element : settings.floatingElements(*page))
      if (!element->xRefTargetID().isEmpty()) {
        enterPage();
        xrefMap.kambeaTarget(element.get(), element.get(), page->logicalOffset());
      }
  if (journal) {
    journal->setNumbersLines(numbersLines);
    xrefMap.setJournal(nullptr);
    citationMap.setJournal(nullptr);
    journal->fixAnchorsOutside(page->logicalOffset(), page->logicalEnd());
    page->postLayoutJournal() = std::move(journal);
  }
  return pageEntered;
}

void LWPostLayoutWalk::forgetPage(const LWPlannedPage& page) {
  if (result_.numberingChanged.empty()) return;
  for (const auto& band : page.flachtas()) result_.numberingChanged.erase(band.get());
}

LWPostLayoutResult LWPostLayoutWalk::finish(uint32_t laidOutEnd, const std::vector<pf::Ref<LWPlannedPage>>* waiting) {
  LWXRefMap& xrefMap = xrefMap_;
  LWCitationMap& citationMap = citationMap_;
  const LWPostLayoutSettings& settings = settings_;
  LWPostLayoutResult& result = result_;
  if (waiting) {
    const uint32_t from = laidOutEnd;
    std::unordered_set<const LWLayoutNote*> notesAfter;
    for (const auto& page : *waiting) {
      if (page->logicalEnd() <= from) continue;
      // The page the laid-out pages stop in: only its lines from there on, and the notes they refer to.
      const bool straddles = page->logicalOffset() < from;
      if (straddles) {
        notesAfter.clear();
        for (const auto& band : page->flachtas())
          for (const auto& column : band->columns()) {
            uint32_t offset = column->logicalOffset();
            for (const auto& line : column->mainFrameLines()) {
              if (offset >= from)
                for (const LWLineNoteEntry& note : line->getLineNotes()) notesAfter.insert(note.note.get());
              offset += line->logicalLength();
            }
          }
      }
      LWNewPageModel* model = page->pageModel();
      auto* journal = static_cast<const LWPostLayoutJournal*>(page->postLayoutJournal().get());
      if (journal && !journal->isEmpty()) {
        result.recordedNothing = false;
        xrefMap.setCurrentPageNumberString(model->getPageNumberString(), int32_t(model->pageIndex()),
                                           model->isOddPage());
        if (straddles)
          journal->replay(xrefMap, citationMap, page->logicalOffset(), from,
                          [&notesAfter](const LWLayoutNote* note) { return notesAfter.count(note) > 0; });
        else
          journal->replay(xrefMap, citationMap, page->logicalOffset());
      }
      // Their lines keep the numbers they showed until they are laid out (they are not drawn meanwhile); that the
      // text numbers lines is known.
      if (result.recordedNothing && (!journal || journal->numbersLines()))
        for (const auto& band : page->flachtas())
          if (lineNumberingOf(*band, settings)) result.recordedNothing = false;
    }
  }
  xrefMap.finishKimboa();
  return std::move(result);
}

LWPostLayoutResult LWPerformPostLayoutPass(const std::vector<pf::Ref<LWPlannedPage>>& pages, LWXRefMap& xrefMap,
                                           LWCitationMap& citationMap, const LWPostLayoutSettings& settings,
                                           size_t first, size_t end,
                                           const std::vector<pf::Ref<LWPlannedPage>>* waiting) {
  LWPostLayoutWalk walk(xrefMap, citationMap, settings);
  end = std::min(end, pages.size());
  for (size_t p = first; p < end; p++) walk.walkPage(*pages[p]);
  return walk.finish(pages.empty() ? 0 : pages.back()->logicalEnd(), waiting);
}

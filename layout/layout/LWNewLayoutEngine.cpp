#include "layout/layout/LWNewLayoutEngine.h"

#include <algorithm>
#include "layout/layout/LWPlannedPage.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {
// How many lines may be asked for without the run getting further than it was before the zones beside them are
// left out.
constexpr uint32_t kStalledRoundsBeforeIgnoringZones = 4096;
}  // namespace

LWNewLayoutEngine::LWNewLayoutEngine(LWLineProvider* lineProvider, LWColumnProvider* columnProvider,
                                     std::vector<pf::Ref<LWLayoutNoteStream>> noteStreams)
    : lineProvider_(lineProvider), columnProvider_(columnProvider), noteStreams_(std::move(noteStreams)),
      noteState_(pf::make<LWNoteState>()), listStatus_(pf::make<LWListStatus>()), endNotes_(pf::make<LWEndnoteArray>()),
      leftoverLines_(pf::make<LWNoteChunkArray>()) {}

pf::Ref<LWEngineStateSnapshot> LWNewLayoutEngine::engineStateSnapshot() {
  LWEngineFlowState flow{mainLogicalOffset_,    keepFirstCount_,    keepLastCount_, keepWithNumber_,
                         lastKeepWithNumber_,   reloadKeepOptions_, false};
  if (steadyPoint_ && leftoverLines_->empty()) {
    flow.steady = true;
    for (uint32_t anchor : placedInlineAnchors_)
      if (anchor >= mainLogicalOffset_) flow.steady = false;
  }
  return pf::make<LWEngineStateSnapshotImp>(*noteState_, *listStatus_, lastLine_.get(), flow, endNotes_.get(),
                                            endNotes_->logicalSize());
}

bool LWEngineStateSnapshotImp::isSameStateMovedBy(const LWEngineStateSnapshotImp& other, int32_t delta,
                                                  LWNoteNumberShifts* shifts, bool* endnotesDiffer) const {
  LWEngineFlowState moved = other.flow_;
  moved.offset = uint32_t(int64_t(moved.offset) + delta);
  const bool notes = shifts ? noteState_->isShiftedFromState(*other.noteState_, shifts)
                            : noteState_->isEqualToState(*other.noteState_);
  // The endnotes met so far are the same notes with the same numbers: the pages at the end that show them stand.
  bool endnotes = endnoteCount_ == 0 && other.endnoteCount_ == 0
                      ? true
                      : endnotes_ && other.endnotes_ &&
                            endnotes_->samePrefix(endnoteCount_, *other.endnotes_, other.endnoteCount_);
  if (!endnotes && endnotesDiffer) {
    *endnotesDiffer = true;
    endnotes = true;
  }
  return flow_ == moved && lastLine_.get() == other.lastLine_.get() && notes && endnotes &&
         listStatus_->listStatus() == other.listStatus_->listStatus() &&
         listStatus_->isDirty() == other.listStatus_->isDirty();
}

void LWNewLayoutEngine::setEngineStateSnapshot(LWEngineStateSnapshot* snapshot) {
  auto* s = dynamic_cast<LWEngineStateSnapshotImp*>(snapshot);
  if (!s) return;
  noteState_ = pf::Ref<LWNoteState>(s->noteState());
  listStatus_ = pf::Ref<LWListStatus>(s->listStatus());
  lastLine_ = pf::Ref<LWLayoutLine>(s->lastLine());
}

void LWNewLayoutEngine::stepListStatus(LWLayoutLine* L, uint32_t f) {
  if (!(f & kLWLineFirstOfParagraph)) return;
  // A paragraph without a list symbol ends the numbering.
  if ((f & kLWLineListSymbol) && L->listSymbol()) listStatus_->stepListSymbol(*L->listSymbol());
  else if (listStatus_->isDirty()) listStatus_->resetStatus();
}

void LWNewLayoutEngine::resetListStatusFromLines(const LWLineList& lines) {
  for (const auto& l : lines)
    if (LWListSymbol* symbol = l->listSymbol()) {
      listStatus_->resetFromSymbol(*symbol);
      return;
    }
}

pf::Ref<LWLayoutLine> LWNewLayoutEngine::requestLine(bool mayBeRandom, uint32_t* flags, LWLineWrappingZones* z) {
  *flags = 0;
  if (z)
    return lineProvider_->lineForOffsetWithZones(mainLogicalOffset_, noteState_.get(), lastLine_.get(), z,
                                                 columnProvider_.get(), mayBeRandom, flags);
  return lineProvider_->lineForOffset(mainLogicalOffset_, noteState_.get(), lastLine_.get(), columnProvider_.get(),
                                      mayBeRandom, flags);
}

bool LWNewLayoutEngine::lineFitsNewColumn(LWLayoutLine* L, LWPlannedColumn* c, const LWColumnStatus& s,
                                          float h) const {
  if (L->wrappingZones()) return false;
  return !(s.fHasWrappingZones && c->probeForWrappingZone(s.fAdvance - s.fNoteAdvance, h));
}

void LWNewLayoutEngine::runLayout(LWOperationProgressNotifier* p) {
  if (p) p->phaseDidStart(pf::String("Rendering document..."));
  uint32_t n = lineProvider_->textLength();
  mainLogicalOffset_ = 0;
  lastKeepWithNumber_ = 0;
  placedInlineAnchors_.clear();
  noteState_->reset();
  listStatus_->resetStatus();
  reloadKeepOptions_ = true;
  keptBefore_ = keptAfter_ = 0;
  checkedPage_ = nullptr;
  lineProvider_->lineProviderStart();
  if (!hasPreviousPlan_ || !resume()) columnProvider_->columnProviderStart(engineStateSnapshot().get());
  lineProvider_->setColumnWidth(columnProvider_->currentColumn()->columnWidth());
  uint32_t progressCounter = 0;
  // Rounds since the run last got further: lines that the zones beside them turn away every time (table bands
  // pulled back and offered again) are at last set across the column without them, so that every run ends.
  uint32_t stalledRounds = 0, furthestOffset = mainLogicalOffset_;
  bool rejoined = false;
  rejoinEndnotes_ = {};
  stoppedAtPageLimit_ = false;
  finalPages_ = 0;
  handledPage_ = nullptr;
  timedPage_ = nullptr;
  // A run that goes on past the change without meeting the previous plan stops a few pages past it; the rest is
  // laid out later, by a run that goes on from there.
  deferralLimit_ = 0;
  if (hasPreviousPlan_ && deferralBound_) {
    const auto& P = *previousPagesBorrowed_;
    auto after = std::upper_bound(P.begin(), P.begin() + std::ptrdiff_t(laidOut_), oldDemageStart_,
                                  [](uint32_t o, const pf::Ref<LWPlannedPage>& p) { return o < p->logicalOffset(); });
    deferralLimit_ = size_t(after - P.begin()) + deferralBound_;
  }
  while (mainLogicalOffset_ < n) {
    if (pageLimit_ || deferralLimit_) {
      LWPlannedPage* page = columnProvider_->currentPlannedPage();
      const size_t index = page ? page->pageModel()->pageIndex() : 0;
      if (page && ((pageLimit_ && index >= pageLimit_ + 1) ||
                   (deferralLimit_ && index >= deferralLimit_ + 1 && mainLogicalOffset_ >= newDemageEnd_))) {
        // The page before the one under way may still give lines to it (keeps): the pages before both are final.
        stoppedAtPageLimit_ = true;
        finalPages_ = pageLimit_ && index >= pageLimit_ + 1 ? pageLimit_ : index - 1;
        break;
      }
    }
    if (timeUp_) {
      LWPlannedPage* page = columnProvider_->currentPlannedPage();
      const size_t index = page ? page->pageModel()->pageIndex() : 0;
      if (page && page != timedPage_) {
        timedPage_ = page;
        // As at a page limit: the page before the one under way may still give lines to it.
        if (index >= leastFinalPages_ + 2 && timeUp_()) {
          stoppedAtPageLimit_ = true;
          finalPages_ = index - 1;
          break;
        }
      }
    }
    if (pageStartHandler_) {
      const LWPlannedPage* page = columnProvider_->currentPlannedPage();
      if (page != handledPage_) {
        handledPage_ = page;
        if (!pageStartHandler_()) {
          stoppedAtPageLimit_ = true;
          break;
        }
      }
    }
    if (hasPreviousPlan_) {
      LWPlannedPage* page = columnProvider_->currentPlannedPage();
      if (page != checkedPage_) {
        checkedPage_ = page;
        if (page && mayRejoin_ && tryToRejoin(page)) {
          rejoined = true;
          break;
        }
      }
    }
    if (++progressCounter > 512) {
      if (p) p->updatePhaseProgress(static_cast<float>(mainLogicalOffset_) / static_cast<float>(n) * 100.0f);
      progressCounter = 0;
    }
    LWPlannedColumn* c = columnProvider_->currentColumn();
    LWColumnStatus s = c->columnStatus();
    uint32_t f = 0;
    float top = s.fAdvance - s.fNoteAdvance;
    if (mainLogicalOffset_ > furthestOffset || (mainLogicalOffset_ == furthestOffset && stalledRounds == 0)) {
      furthestOffset = mainLogicalOffset_;
      stalledRounds = 1;
    } else {
      stalledRounds++;
    }
    const bool ignoreZones = stalledRounds >= kStalledRoundsBeforeIgnoringZones;
    if (ignoreZones) {
      if (stalledRounds == kStalledRoundsBeforeIgnoringZones)
        pf::log("LWNewLayoutEngine: lines turned away by the wrapping zones are set across the column");
      s.fHasWrappingZones = false;
    }
    pf::Ref<LWLineWrappingZones> z = s.fHasWrappingZones ? c->probeForWrappingZone(top, 0) : nullptr;
    pf::Ref<LWLayoutLine> L = requestLine(false, &f, z.get());
    // New images change the column's zones: the same offset is asked for again.
    if ((f & kLWLineWrappableInlines) && handleWrappableInlinesWithLine(L.get(), f, mainLogicalOffset_)) continue;
    float h = L->calcLineHeight(s.fAdvance == s.fNoteAdvance, s.fLastMainLineSpaceAfter, false);
    // The height of the band the zones were looked up for: a table band turned away answers an empty line, and
    // the band must still be moved below the zones it met.
    float band = h;
    if (s.fHasWrappingZones) {
      // The zones beside the line's real height; when they differ from those it was set around, it is set once
      // more and taken as it comes.
      pf::Ref<LWLineWrappingZones> z2 = c->probeForWrappingZone(top, h);
      if (!LWLineWrappingZonesEqual(z2.get(), L->wrappingZones())) {
        L = requestLine(false, &f, z2.get());
        h = L->calcLineHeight(s.fAdvance == s.fNoteAdvance, s.fLastMainLineSpaceAfter, false);
      }
    }
    if ((f & kLWLineTableRejected) && !ignoreZones) {
      pf::Ref<LWLineWrappingZones> z3 = handleTableWrapInColumn(c, std::max(h, band));
      s = c->columnStatus();
      L = requestLine(false, &f, z3.get());
      h = L->calcLineHeight(s.fAdvance == s.fNoteAdvance, s.fLastMainLineSpaceAfter, false);
    }
    if (reloadKeepOptions_) {
      uint32_t k = L->layoutLineKeepOptions();
      keepFirstCount_ = k & 0xFF;
      keepLastCount_ = (k >> 8) & 0xFF;
      keepWithNumber_ = lastKeepWithNumber_;
      lastKeepWithNumber_ = (k >> 16) & 0xFF;
      reloadKeepOptions_ = false;
    }
    if (pushLine(L.get(), mainLogicalOffset_, f, h, c, s)) afterPlacingLine(L.get(), f);
  }
  if (hasPreviousPlan_) {
    // The previous plan's pages the run replaced never move again: their lines may stand on the run's pages.
    const auto& P = *previousPagesBorrowed_;
    // After a stop, the caller decides which of them wait for the run that goes on.
    const size_t end = rejoined ? rejoinIndex_ : stoppedAtPageLimit_ ? keptBefore_ : P.size();
    for (size_t i = keptBefore_; i < end && i < P.size(); i++) P[i]->leaveMoves();
  }
  if (stoppedAtPageLimit_) {
    // The first pages are final; the rest of the run is left undone.
  } else if (rejoined) {
    // The rest of the previous plan stands as it is, moved by the change.
    mainLogicalOffset_ = n;
    if (!columnProvider_->columnProviderEndWithKeptPages(*previousPagesBorrowed_, rejoinIndex_, demageDelta_,
                                                         oldDemageEnd_, n, rejoinShifts_, rejoinEndnotes_))
      pf::log("LWNewLayoutEngine: the page map no longer holds the pages of the previous plan");
  } else {
    flushEndnotes(mainLogicalOffset_);
    while (hasLeftoverNoteChunks()) {
      columnProvider_->flushCurrentColumn(mainLogicalOffset_, engineStateSnapshot().get());
      pushLeftoverNoteLines();
    }
    balanceColumnsIfNeeded(false);
    columnProvider_->columnProviderEnd(mainLogicalOffset_);
  }
  previousPagesBorrowed_ = nullptr;
  hasPreviousPlan_ = false;
  lineProvider_->lineProviderEnd();
  if (p) p->phaseDidFinish();
  lastLine_ = nullptr;
}

void LWNewLayoutEngine::setPreviousPlan(const std::vector<pf::Ref<LWPlannedPage>>& pages,
                                        const LWTextModelDemage& d, size_t laidOut, size_t keptFrom,
                                        bool reachesEnd) {
  previousPagesBorrowed_ = &pages;
  laidOut_ = std::min(laidOut, pages.size());
  keptFrom_ = std::max(keptFrom, laidOut_);
  planUnfinished_ = !reachesEnd || laidOut_ < pages.size();
  hasPreviousPlan_ = d.flag == 0 && !pages.empty();
  const uint32_t start = d.start > 0 ? uint32_t(d.start) : 0;
  const uint32_t end = d.end > d.start ? uint32_t(d.end) : start;
  oldDemageStart_ = start;
  oldDemageEnd_ = end;
  newDemageEnd_ = uint32_t(std::max<int64_t>(start, int64_t(end) + d.delta));
  demageDelta_ = d.delta;
}

bool LWNewLayoutEngine::resume() {
  // The page a full page before the change: the break before it does not see the changed text, and keeps that
  // take lines back across a page reach only the column before the run.
  const auto& P = *previousPagesBorrowed_;
  auto after = std::upper_bound(P.begin(), P.begin() + std::ptrdiff_t(laidOut_), oldDemageStart_,
                                [](uint32_t o, const pf::Ref<LWPlannedPage>& p) { return o < p->logicalOffset(); });
  const size_t containing = size_t(after - P.begin());
  if (containing < 3) return false;
  constexpr size_t kTries = 8;
  for (size_t k = containing - 2, tried = 0; k >= 1 && tried < kTries; --k, ++tried) {
    LWPlannedPage& page = *P[k];
    auto* then = dynamic_cast<LWEngineStateSnapshotImp*>(page.entry().snapshot.get());
    if (!then || !then->flow().steady || then->flow().offset != page.logicalOffset() ||
        page.pageModel()->pageIndex() != k)
      continue;
    const LWEngineFlowState& flow = then->flow();
    noteState_ = pf::make<LWNoteState>(*then->noteState());
    endNotes_ = then->endnotesMet();
    listStatus_ = then->listStatus()->copyStatus();
    lastLine_ = pf::Ref<LWLayoutLine>(then->lastLine());
    keepFirstCount_ = flow.keepFirstCount;
    keepLastCount_ = flow.keepLastCount;
    keepWithNumber_ = flow.keepWithNumber;
    lastKeepWithNumber_ = flow.lastKeepWithNumber;
    reloadKeepOptions_ = flow.reloadKeepOptions;
    mainLogicalOffset_ = flow.offset;
    if (columnProvider_->columnProviderResume(P, k, steadySnapshot().get())) {
      keptBefore_ = k;
      return true;
    }
  }
  mainLogicalOffset_ = 0;
  lastKeepWithNumber_ = 0;
  keepFirstCount_ = keepLastCount_ = keepWithNumber_ = 0;
  noteState_ = pf::make<LWNoteState>();
  endNotes_ = pf::make<LWEndnoteArray>();
  listStatus_ = pf::make<LWListStatus>();
  lastLine_ = nullptr;
  reloadKeepOptions_ = true;
  return false;
}

bool LWNewLayoutEngine::boundByRestart(size_t k, uint32_t sectionStart, LWNoteNumberShift& shift) const {
  const auto& P = *previousPagesBorrowed_;
  uint32_t until = UINT32_MAX;
  // The first old page after the rejoined one that opens a page range (range starts grow with the pages; the
  // rejoined page's own model may be the run's already, the later ones are the previous plan's).
  if (k + 1 < P.size()) {
    auto next = P.begin() + std::ptrdiff_t(k + 1);
    if (!(*next)->pageModel()->isFirstPageInRange()) {
      const uint32_t range = (*next)->pageModel()->pageRangeStart();
      next = std::upper_bound(next, P.end(), range, [](uint32_t start, const pf::Ref<LWPlannedPage>& p) {
        return start < p->pageModel()->pageRangeStart();
      });
    }
    if (next != P.end()) {
      if ((*next)->isBlank() || !(*next)->pageModel()->isFirstPageInRange()) return false;
      until = (*next)->logicalOffset();
    }
  }
  // Streams numbered per section start again at a later section too: the first old page from the rejoined one on
  // that lies in one (section starts grow with the pages) must open it, or the page would show numbers of two
  // sections.
  if (shift.stream->noteIndexingType() == kLWNoteIndexingPerSection) {
    const auto next = std::upper_bound(
        P.begin() + std::ptrdiff_t(k), P.end(), sectionStart,
        [](uint32_t start, const pf::Ref<LWPlannedPage>& p) { return start < p->entry().sectionStart; });
    if (next != P.end()) {
      const LWPlannedPage& opening = **next;
      if (opening.isBlank() || opening.flachtas().empty() || !opening.flachtas().front()->isFirstOfSection() ||
          opening.logicalOffset() != opening.entry().sectionStart)
        return false;
      until = std::min(until, opening.logicalOffset());
    }
    // The last page the shift reaches (the one before that opening page, or the plan's last) may start a section
    // below its top: its later bands number again from 1, and a shift of the whole page would move their numbers
    // too. Only that page can: a section that starts on any earlier one makes the page after it lie in it.
    if (next > P.begin() + std::ptrdiff_t(k)) {
      const LWPlannedPage& last = **(next - 1);
      for (size_t b = 1; b < last.flachtas().size(); b++)
        if (last.flachtas()[b]->isFirstOfSection()) return false;
    }
  }
  if (until != UINT32_MAX) shift.until = uint32_t(int64_t(until) + demageDelta_);
  return true;
}

bool LWNewLayoutEngine::tryToRejoin(LWPlannedPage* page) {
  const LWPlannedPage::Entry& now = page->entry();
  auto* state = dynamic_cast<LWEngineStateSnapshotImp*>(now.snapshot.get());
  if (!state || !state->flow().steady) return false;
  const uint32_t o = state->flow().offset;
  // After the change, and the page still starts where it was opened (no keep took lines back into the page before).
  if (o < newDemageEnd_ || page->logicalOffset() != o || page->isBlank()) return false;
  if (page->pageModel()->pageIndex() == 0) return false;
  // The page of the previous plan that started at the same place of the text (pages added or taken out before
  // it stand it at another index).
  const auto& P = *previousPagesBorrowed_;
  const uint32_t then_o = uint32_t(int64_t(o) - demageDelta_);
  auto at = std::lower_bound(P.begin(), P.end(), then_o,
                             [](const pf::Ref<LWPlannedPage>& p, uint32_t offset) { return p->logicalOffset() < offset; });
  while (at != P.end() && (*at)->isBlank() && (*at)->logicalOffset() == then_o) ++at;
  if (at == P.begin() || at == P.end() || (*at)->logicalOffset() != then_o) return false;
  const size_t k = size_t(at - P.begin());
  // In an unfinished plan the laid-out pages are followed by a gap (up to the waiting pages, or to the end of the
  // text when none wait): keeping them from here would keep the gap. Of the pages after it, the first few may only
  // give their lines.
  if (planUnfinished_ && k < keptFrom_) return false;
  LWPlannedPage* old = at->get();
  const LWPlannedPage::Entry& then = old->entry();
  auto* oldState = dynamic_cast<LWEngineStateSnapshotImp*>(then.snapshot.get());
  LWNoteNumberShifts shifts;
  bool endnotesDiffer = false;
  if (!oldState || !oldState->flow().steady || old->logicalOffset() != oldState->flow().offset ||
      !state->isSameStateMovedBy(*oldState, demageDelta_, &shifts, &endnotesDiffer))
    return false;
  if (page->flachtas().empty() || old->flachtas().empty() ||
      page->flachtas().front()->isFirstOfSection() != old->flachtas().front()->isFirstOfSection())
    return false;
  // The same page range: its start before the change, or after it and moved.
  if (old->pageModel() != page->pageModel()) {
    const uint32_t r = old->pageModel()->pageRangeStart();
    const int64_t moved = r < oldDemageStart_ ? int64_t(r) : r >= oldDemageEnd_ ? int64_t(r) + demageDelta_ : -1;
    if (moved != int64_t(page->pageModel()->pageRangeStart())) return false;
  }
  // A section that starts where the change starts keeps its start (text typed at its start belongs to it).
  const uint32_t section = then.sectionStart <= oldDemageStart_ ? then.sectionStart
                           : then.sectionStart >= oldDemageEnd_ ? uint32_t(int64_t(then.sectionStart) + demageDelta_)
                                                                : UINT32_MAX;
  if (now.sectionStart != section) return false;
  // The column before the page, whose last lines keeps may take, holds the same lines.
  const LWPlannedColumn* a = now.previousColumn.get();
  const LWPlannedColumn* b = then.previousColumn.get();
  if (!a != !b) return false;
  if (a) {
    const LWColumnStatus& sa = a->columnStatus();
    const LWColumnStatus& sb = b->columnStatus();
    const LWLineList& la = a->mainFrameLines();
    const LWLineList& lb = b->mainFrameLines();
    if (la.size() != lb.size() || a->plannedNoteFrames().size() != b->plannedNoteFrames().size() ||
        sa.fAdvance != sb.fAdvance || sa.fNoteAdvance != sb.fNoteAdvance || sa.fHeight != sb.fHeight)
      return false;
    for (size_t i = 0; i < la.size(); i++)
      if (la[i].get() != lb[i].get()) return false;
  }
  if (!columnProvider_->keptPagesMayFollow(P, k, pageNumberFieldsEnd_ > o)) return false;
  // Checked last (it measures every renumbered number and records the highest one shown): notes added or removed
  // before the page renumber the notes after it: the kept pages show the new numbers when next read, where every
  // renumbered symbol keeps its width. Endnotes numbered through the document follow too; the pages at the end that
  // show them are laid out again after the run (endNotesToLayOutAgain).
  for (LWNoteNumberShift& shift : shifts) {
    auto* stream = const_cast<LWLayoutNoteStream*>(shift.stream);
    const bool endnote = stream->notePosition() == kLWNotePositionEndnote;
    if (endnote && stream->noteIndexingType() != kLWNoteIndexingSerial) return false;
    endnotesDiffer |= endnote;
    if (!shift.modelStream ||
        (stream->noteIndexingType() != kLWNoteIndexingSerial && !boundByRestart(k, then.sectionStart, shift)) ||
        !stream->keepsSymbolWidthsRenumbered(oldState->noteState()->countForStream(stream) + 1, UINT32_MAX,
                                             shift.shift))
      return false;
  }
  rejoinEndnotes_ = {};
  if (endnotesDiffer) {
    // The endnotes the run met before the page, then those of the previous plan after it (its last page's state
    // holds them all), renumbered: the kept pages' states count them, and the pages that show them are stale.
    auto* last = dynamic_cast<LWEngineStateSnapshotImp*>(P.back()->entry().snapshot.get());
    const uint32_t metThen = oldState->endnoteCount();
    // A plan whose last state does not hold the endnotes the page met is not followed (its pages are laid out).
    if (!last || (metThen > 0 && (!last->endnotes() || last->endnotes()->logicalSize() < metThen))) return false;
    pf::Ref<LWEndnoteArray> met = state->endnotes() ? pf::Ref<LWEndnoteArray>(state->endnotes())
                                                    : pf::make<LWEndnoteArray>();
    if (last->endnotes())
      rejoinEndnotes_.array = met->followedBy(state->endnoteCount(), *last->endnotes(), metThen, shifts);
    else
      rejoinEndnotes_.array = met->prefixCopy(state->endnoteCount());
    rejoinEndnotes_.countDelta = int32_t(int64_t(state->endnoteCount()) - metThen);
  }
  rejoinIndex_ = k;
  keptAfter_ = P.size() - k;
  rejoinShifts_ = std::move(shifts);
  lineProvider_->undoRenumberingFrom(o);
  return true;
}

void LWNewLayoutEngine::afterPlacingLine(LWLayoutLine* L, uint32_t f) {
  stepListStatus(L, f);
  lastLine_ = pf::Ref<LWLayoutLine>(L);
  mainLogicalOffset_ += L->logicalLength();
  if (f & kLWLineLastOfParagraph) reloadKeepOptions_ = true;
  if (f & (kLWLinePageStyleBreak | kLWLineSectionBreak)) {
    while (hasLeftoverNoteChunks()) {
      columnProvider_->flushCurrentColumn(mainLogicalOffset_, engineStateSnapshot().get());
      pushLeftoverNoteLines();
    }
    if (f & kLWLinePageStyleBreak) {
      balanceColumnsIfNeeded(false);
      columnProvider_->pageStyleBreak(mainLogicalOffset_, engineStateSnapshot().get());
      noteState_->startNewPageRangeAndStoreState();
    } else {
      bool b = balanceColumnsIfNeeded(true);
      noteState_->startNewSectionAndStoreState();
      columnProvider_->sectionBreak(mainLogicalOffset_, engineStateSnapshot().get(), b);
    }
    lineProvider_->setColumnWidth(columnProvider_->currentColumn()->columnWidth());
  } else if (f & kLWLinePageBreak) {
    balanceColumnsIfNeeded(false);
    columnProvider_->pageBreak(mainLogicalOffset_, steadySnapshot().get());
    pushLeftoverNoteLines();
    noteState_->startNewPageAndStoreState();
  } else if (f & kLWLineColumnBreak) {
    if (columnProvider_->columnBreak(mainLogicalOffset_, steadySnapshot().get()))
      noteState_->startNewPageAndStoreState();
    pushLeftoverNoteLines();
  }
}

void LWNewLayoutEngine::moveOn() {
  if (columnProvider_->flushCurrentColumn(mainLogicalOffset_, steadySnapshot().get()))
    noteState_->startNewPageAndStoreState();
  pushLeftoverNoteLines();
}

bool LWNewLayoutEngine::takeNextColumn(LWLayoutLine* L, LWPlannedColumn** c, LWColumnStatus* s, float* h) {
  moveOn();
  if (L->wrappingZones()) return false;
  *c = columnProvider_->currentColumn();
  *s = (*c)->columnStatus();
  *h = L->calcLineHeight(s->fAdvance == s->fNoteAdvance, s->fLastMainLineSpaceAfter, false);
  return lineFitsNewColumn(L, *c, *s, *h);
}

bool LWNewLayoutEngine::keepTest(LWLayoutLine* L, const LWColumnStatus& s, LWPlannedColumn* c, uint32_t f) {
  if ((keepFirstCount_ >= 2 && !(f & kLWLineFirstOfParagraph)) || keepWithNumber_ != 0)
    return tryKeepFirstOrKeepWith(L, s, c, f);
  return false;
}

bool LWNewLayoutEngine::pushLine(LWLayoutLine* L, uint32_t o, uint32_t f, float h, LWPlannedColumn* c,
                                 LWColumnStatus s) {
  if (!(f & kLWLineHasNotes)) {
    bool placeNow = false;
    while (s.fAdvance > 0) {
      if (s.fHeight - s.fAdvance >= h) { placeNow = true; break; }
      if (keepTest(L, s, c, f)) return false;
      if (!takeNextColumn(L, &c, &s, &h)) return false;
    }
    bool skipKeepLast = false;
    if (!placeNow && c->belongsToExperimentalFlachta() && h > s.fHeight - s.fAdvance) {
      // Images this line gave the abandoned band are offered again with the line.
      if (c->wrappableInlines()) forgetInlines(c->wrappableInlines()->inlines());
      columnProvider_->abandonCurrentFlachta(engineStateSnapshot().get());
      if (L->wrappingZones()) return false;
      c = columnProvider_->currentColumn();
      s = c->columnStatus();
      h = L->calcLineHeight(s.fAdvance == s.fNoteAdvance, s.fLastMainLineSpaceAfter, false);
      if (!lineFitsNewColumn(L, c, s, h)) return false;
      skipKeepLast = true;
    }
    if (!skipKeepLast && (f & kLWLineLastOfParagraph) && keepLastCount_ >= 2 && tryKeepLast(L, s, c)) return false;
    c->addLine(L, o, f);
    return true;
  }
  const LWLineNotes& N = L->getLineNotes();
  if ((s.fAdvance > 0 && s.fHeight - s.fAdvance < h) || (hasLeftoverNoteChunks() && L->hasMayNotSeparateNotes())) {
    if (keepTest(L, s, c, f)) return false;
    if (!takeNextColumn(L, &c, &s, &h)) return false;
    bool ok = noteState_->stepThroughNotes(N, false, 0);
    noteState_->restoreState();
    if (!ok) return false;
  }
  float r = 0;
  bool ff = false, fb = false, fe = false;
  pf::Ref<LWNoteChunkArray> chunks = generateNotes(N, c, s, &r, &ff, &fb, &fe);
  for (;;) {
    float R = r;
    if (ff && !s.fHasFootnotes) R += s.fFirstFootnoteHeightAddition;
    if (fb && !s.fHasBottomNotes) R += s.fFirstBottomNoteHeightAddition;
    bool fits = s.fAdvance <= 0 || (s.fHeight - s.fAdvance >= h + R && s.fMaxTotalNoteHeight >= R + s.fNoteAdvance);
    if (fits) {
      if ((f & kLWLineLastOfParagraph) && keepLastCount_ >= 2 && tryKeepLast(L, s, c)) return false;
      c->addLine(L, o, f);
      noteState_->stepThroughNotes(N, true, o);
      noteState_->storeState();
      if (chunks) pushNoteChunks(chunks.get());
      if (fe) pushEndnotes(N);
      return true;
    }
    if (keepTest(L, s, c, f)) return false;
    if (!takeNextColumn(L, &c, &s, &h)) return false;
    bool ok = noteState_->stepThroughNotes(N, false, 0);
    noteState_->restoreState();
    if (!ok) return false;
  }
}

void LWNewLayoutEngine::stepBackOverNotes(const LWLineNotes& n) {
  if (n.empty()) return;
  noteState_->stepBackThroughNotes(n);
  noteState_->storeState();
  leftoverLines_->removeChunksForNotes(n);
}

void LWNewLayoutEngine::finishBackUp() {
  reloadKeepOptions_ = true;
  lastKeepWithNumber_ = 0;
}

bool LWNewLayoutEngine::tryKeepFirstOrKeepWith(LWLayoutLine* L, LWColumnStatus, LWPlannedColumn* c, uint32_t f) {
  uint32_t i = L->layoutLineIndexInParagraph();
  bool go = i < keepWithNumber_ ||
            ((i < keepFirstCount_ || keepFirstCount_ == 255) && !(f & kLWLineFirstOfParagraph));
  if (!go) return false;
  LWLineNotes n;
  uint32_t d = 0;
  bool emptied = false;
  LWLineList P = c->pullLastParagraph(&d, n, &emptied);
  if (P.empty()) return false;
  resetListStatusFromLines(P);
  stepBackOverNotes(n);
  mainLogicalOffset_ -= d;
  LWWrapableInlineList removed;
  c->pullWrappableInlinesAfter(mainLogicalOffset_, &removed);
  forgetInlines(removed);
  lastLine_ = pf::Ref<LWLayoutLine>(c->lastLine());
  if (emptied) {
    columnProvider_->abandonCurrentFlachta(engineStateSnapshot().get());
    noteState_->startNewPageAndStoreState();
  } else if (columnProvider_->flushCurrentColumn(mainLogicalOffset_, engineStateSnapshot().get())) {
    noteState_->startNewPageAndStoreState();
  }
  pushLeftoverNoteLines();
  finishBackUp();
  return true;
}

bool LWNewLayoutEngine::tryKeepLast(LWLayoutLine* L, LWColumnStatus s, LWPlannedColumn* c) {
  uint32_t i = L->layoutLineIndexInParagraph();
  uint32_t m = static_cast<uint32_t>(std::max(0, s.fMainFlowLineCount));
  if (m >= i || m + 1 >= keepLastCount_) return false;
  uint32_t k = keepLastCount_ - 1 - m;
  bool w = k >= i - m;
  if (keepFirstCount_ >= 2 && !w && (i - m) - k < keepFirstCount_) w = true;
  bool crossed = false;
  LWPlannedColumn* p = columnProvider_->previousColumn(&crossed);
  if (!p || p == c) return false;
  if (w ? !p->canPullLastParagraph() : !p->canPullLastLines(k)) return false;
  LWLineNotes n;
  uint32_t d = 0;
  bool extra = false, emptied = false;
  LWLineList P = w ? p->pullLastParagraph(&d, n, &emptied) : p->pullLastLines(k, &d, n, &extra, &emptied);
  if (P.empty()) return false;
  if (w || extra) resetListStatusFromLines(P);
  mainLogicalOffset_ -= d;
  // Notes of the lines taken from the previous column may have run on into this one: those frames go too.
  c->pullNoteLines(n);
  uint32_t d2 = 0;
  c->pullAllLines(&d2, n);
  mainLogicalOffset_ -= d2;
  // The images anchored in the lines taken back go with them.
  LWWrapableInlineList removed;
  c->pullWrappableInlinesAfter(mainLogicalOffset_, &removed);
  p->pullWrappableInlinesAfter(mainLogicalOffset_, &removed);
  forgetInlines(removed);
  stepBackOverNotes(n);
  // Abandoning the previous band frees its columns: the last line is taken first.
  lastLine_ = pf::Ref<LWLayoutLine>(p->lastLine());
  if (crossed) noteState_->startNewPageAndStoreState();
  if (emptied) columnProvider_->abandonPreviousColumnFlachta(engineStateSnapshot().get());
  finishBackUp();
  return true;
}

pf::Ref<LWNoteChunkArray> LWNewLayoutEngine::generateNotes(const LWLineNotes& N, LWPlannedColumn* c,
                                                           const LWColumnStatus&, float* required, bool* ff,
                                                           bool* fb, bool* fe) {
  *required = 0;
  *ff = *fb = *fe = false;
  float w = c->columnWidth();
  pf::Ref<LWNoteChunkArray> a;
  float pending = 0;
  for (const auto& e : N) {
    if (!e.note) continue;
    LWLayoutNoteStream* stream = e.note->stream();
    int32_t position = stream->notePosition();
    if (position == kLWNotePositionEndnote) { *fe = true; continue; }
    float T = 0, F = 0, Q = 0;
    LWChunkList chunks = e.note->generateChunks(e.noteIndex, w, &T, &F, &Q);
    if (stream->maySeparate()) {
      pending += T;
    } else {
      float x;
      switch (stream->noteSplittingPermission()) {
        case 2: x = F; break;
        case 1: x = std::max(F, Q); break;
        case 0: x = T; break;
        default: x = 0; break;
      }
      *required += pending + x;
      pending = T - x;
    }
    if (!a) a = pf::make<LWNoteChunkArray>();
    a->addNoteChunkArray(chunks, e.note.get(), e.noteIndex);
    if (position == kLWNotePositionBottomNote) *fb = true;
    if (position == kLWNotePositionFootnote) *ff = true;
  }
  return a;
}

size_t LWNewLayoutEngine::pushNoteChunksWithNoteChunkArray(const std::vector<LWNoteChunkArray::Record>& R,
                                                          size_t from, LWPlannedColumn* c) {
  size_t i = from, n = R.size();
  while (i < n) {
    LWLayoutNote* note = R[i].note.get();
    if (note->stream()->noteSplittingPermission() == 1) {
      size_t paraStart = i;
      c->snapshotColumnState();
      size_t j = i;
      for (; j < n && R[j].note.get() == note; ++j) {
        if (!c->pushNoteChunk(R[j].chunk.get(), note, R[j].isFirstChunkOfNote, R[j].notePosition, false,
                              R[j].logicalOffset, R[j].noteIndex)) {
          c->restoreStateToSnapshot();
          return paraStart;
        }
        if (R[j].chunk->lastChunkOfParagraph()) {
          paraStart = j + 1;
          c->snapshotColumnState();
        }
      }
      i = j;
    } else {
      if (!c->pushNoteChunk(R[i].chunk.get(), note, R[i].isFirstChunkOfNote, R[i].notePosition, false,
                            R[i].logicalOffset, R[i].noteIndex))
        return i;
      ++i;
    }
  }
  return n;
}

void LWNewLayoutEngine::pushNoteChunks(LWNoteChunkArray* a) {
  size_t k = leftoverLines_->empty() ? pushNoteChunksWithNoteChunkArray(a->records(), 0,
                                                                       columnProvider_->currentColumn())
                                     : 0;
  for (size_t i = k; i < a->count(); ++i) leftoverLines_->addNoteChunkRecord(a->records()[i]);
}

void LWNewLayoutEngine::pushLeftoverNoteLines() {
  if (leftoverLines_->empty()) return;
  LWPlannedColumn* c = columnProvider_->currentColumn();
  const auto& R = leftoverLines_->records();
  size_t k = pushNoteChunksWithNoteChunkArray(R, 0, c);
  if (k == 0 && c->columnStatus().fAdvance <= 0) {
    // A chunk that no note area can take goes alone into an empty column (clipped when drawn), so the columns
    // are never flushed without end.
    c->setForceAcceptLines(true);
    c->pushNoteChunk(R[0].chunk.get(), R[0].note.get(), R[0].isFirstChunkOfNote, R[0].notePosition, false,
                     R[0].logicalOffset, R[0].noteIndex);
    c->setForceAcceptLines(false);
    k = pushNoteChunksWithNoteChunkArray(R, 1, c);
  }
  leftoverLines_->removeChunksInRange(0, k);
}

void LWNewLayoutEngine::pushEndnotes(const LWLineNotes& N) {
  for (const auto& e : N)
    if (e.note && e.note->stream()->notePosition() == kLWNotePositionEndnote)
      endNotes_->addEndnote(e.note.get(), e.noteIndex, e.note->stream());
}

void LWNewLayoutEngine::flushEndnotes(uint32_t o) {
  if (endNotes_->logicalSize() == 0) return;
  float w = columnProvider_->currentColumn()->columnWidth();
  endNotes_->sortNotesByStream(noteStreams_);
  bool first = true;
  for (const auto& rec : endNotes_->sortedArray()) {
    int32_t position = rec.noteStream->notePosition();
    float T, F, Q;
    LWChunkList chunks = rec.note->generateChunks(rec.noteIndex, w, &T, &F, &Q);
    uint32_t off = 0;
    for (size_t j = 0; j < chunks.size(); ++j) {
      for (;;) {
        LWPlannedColumn* c = columnProvider_->currentColumn();
        if (c->pushNoteChunk(chunks[j].get(), rec.note, j == 0, position, first, off, rec.noteIndex)) break;
        if (c->columnStatus().fAdvance <= 0) {
          c->setForceAcceptLines(true);
          c->pushNoteChunk(chunks[j].get(), rec.note, j == 0, position, first, off, rec.noteIndex);
          c->setForceAcceptLines(false);
          break;
        }
        columnProvider_->flushCurrentColumn(o, engineStateSnapshot().get());
        w = columnProvider_->currentColumn()->columnWidth();
        pushLeftoverNoteLines();
      }
      off += chunks[j]->logicalLength();
      first = false;
    }
  }
}

bool LWNewLayoutEngine::balanceColumnsIfNeeded(bool g) {
  LWPlannedFlachta* F = columnProvider_->currentLayoutFlachta();
  if (F->canAndShouldBalanceColumns()) {
    float H = 0;
    pf::Range range = F->getRangeOfColumnsToBalanceAndCalculateHeight(
        &H, static_cast<uint32_t>(columnProvider_->currentColumnIndex()));
    if (range.length > 0) {
      uint32_t e = mainLogicalOffset_;
      mainLogicalOffset_ -= F->balancing_startAtColumn(range.location, H, e);
      // The notes of the lines taken out are placed whole again with their lines: chunks of theirs still waiting
      // would be placed twice.
      leftoverLines_->removeChunksForNotes(F->balancing_collectedNotes());
      F->balancing_pushLeftoverNoteFrames();
      setEngineStateSnapshot(columnProvider_->engineStateSnapshot());
      forgetInlines(F->balancing_removedInlines());
      while (mainLogicalOffset_ < e) {
        uint32_t S = (lastLine_ && lastLine_->logicalLength() == 0) ? lastLine_->secondaryOffset() + 1 : 0;
        LWPlannedColumn* c = F->balancing_currentColumn();
        LWColumnStatus s = c->columnStatus();
        float top = s.fAdvance - s.fNoteAdvance;
        pf::Ref<LWLayoutLine> L(F->balancing_lineForOffset(mainLogicalOffset_, S));
        uint32_t f = 0;
        if (L) {
          f = L->layoutLineFlags();
          if ((f & kLWLineWrappableInlines) && balancingWrappableInlines(L.get(), mainLogicalOffset_)) continue;
          // The old line is kept when it was set around the zones it meets here.
          float h = L->calcLineHeight(s.fAdvance == s.fNoteAdvance, s.fLastMainLineSpaceAfter, false);
          bool keep = s.fHasWrappingZones
                          ? LWLineWrappingZonesEqual(L->wrappingZones(), c->probeForWrappingZone(top, h).get())
                          : !L->wrappingZones();
          if (keep)
            L->setIndexInParagraph((f & kLWLineFirstOfParagraph) || !lastLine_
                                       ? 0
                                       : lastLine_->layoutLineIndexInParagraph() + 1);
          else
            L = nullptr;
        }
        if (!L) {
          pf::Ref<LWLineWrappingZones> z = s.fHasWrappingZones ? c->probeForWrappingZone(top, 0) : nullptr;
          L = requestLine(true, &f, z.get());
          if ((f & kLWLineWrappableInlines) && balancingWrappableInlines(L.get(), mainLogicalOffset_)) continue;
          float band = L->calcLineHeight(s.fAdvance == s.fNoteAdvance, s.fLastMainLineSpaceAfter, false);
          if (s.fHasWrappingZones) {
            pf::Ref<LWLineWrappingZones> z2 = c->probeForWrappingZone(top, band);
            if (!LWLineWrappingZonesEqual(z2.get(), L->wrappingZones())) L = requestLine(true, &f, z2.get());
          }
          if (f & kLWLineTableRejected) {
            float h = L->calcLineHeight(s.fAdvance == s.fNoteAdvance, s.fLastMainLineSpaceAfter, false);
            pf::Ref<LWLineWrappingZones> z3 = handleTableWrapInColumn(c, std::max(h, band));
            L = requestLine(false, &f, z3.get());
          }
        }
        if (F->balancing_tryToPushLine(L.get(), mainLogicalOffset_, f)) {
          noteState_->stepThroughNotes(L->getLineNotes(), true, mainLogicalOffset_);
          noteState_->storeState();
          stepListStatus(L.get(), f);
          mainLogicalOffset_ += L->logicalLength();
          lastLine_ = L;
        }
      }
      F->balancing_pushLeftoverEndNoteFrames();
      lineProvider_->resetSequanceCaches();
      F->balancing_finish();
    }
  }
  return F->finalizeFlachta(g);
}

bool LWNewLayoutEngine::handleWrappableInlinesWithLine(LWLayoutLine* L, uint32_t f, uint32_t o) {
  LWPlannedColumn* c = columnProvider_->currentColumn();
  bool any = false, acceptedHere = false;
  for (const auto& e : L->layoutLineWrappableInlines()) {
    if (isPlaced(e.get(), o)) continue;
    any = true;
    e->setLineOffset(o);
    if (c->addWrapableInline(e.get(), L->layoutLineRTL())) {
      placedInlineAnchors_.insert(o + e->offsetInLine());
      acceptedHere = true;
      continue;
    }
    // Refused: the paragraph's keeps may move it on; otherwise the line's images go to the next column together.
    if (keepTest(L, c->columnStatus(), c, f)) return true;
    if (acceptedHere && c->columnStatus().fAdvance > 0) {
      LWWrapableInlineList removed;
      c->pullWrappableInlinesAfter(o, &removed);
      forgetInlines(removed);
    }
    moveOn();
    return true;
  }
  return any;
}

pf::Ref<LWLineWrappingZones> LWNewLayoutEngine::handleTableWrapInColumn(LWPlannedColumn* c, float h) {
  if (!c) return pf::Ref<LWLineWrappingZones>();
  LWColumnStatus s = c->columnStatus();
  float top = s.fAdvance - s.fNoteAdvance, bottom = top + h;
  if (s.fMainFlowLineCount > 0 && lastLine_ && (lastLine_->layoutLineFlags() & kLWLineTable) &&
      !(lastLine_->layoutLineFlags() & kLWLineLastOfTable)) {
    LWLineNotes n;
    uint32_t d = c->pullLastTable(&n);
    if (d > 0) {
      mainLogicalOffset_ -= d;
      lastLine_ = pf::Ref<LWLayoutLine>(c->lastLine());
      stepBackOverNotes(n);
      LWWrapableInlineList removed;
      c->pullWrappableInlinesAfter(mainLogicalOffset_, &removed);
      forgetInlines(removed);
      top = c->columnStatus().fAdvance - c->columnStatus().fNoteAdvance;
    }
  }
  return c->probeForExactSkipZone(top, bottom - top, true);
}

bool LWNewLayoutEngine::balancingWrappableInlines(LWLayoutLine* L, uint32_t o) {
  LWPlannedFlachta* F = columnProvider_->currentLayoutFlachta();
  bool any = false;
  for (const auto& e : L->layoutLineWrappableInlines()) {
    if (isPlaced(e.get(), o)) continue;
    e->setLineOffset(o);
    F->balancing_addWrappableInline(e.get(), L->layoutLineRTL());
    placedInlineAnchors_.insert(o + e->offsetInLine());
    any = true;
  }
  return any;
}

void LWNewLayoutEngine::forgetInlines(const LWWrapableInlineList& removed) {
  for (const auto& e : removed) placedInlineAnchors_.erase(e->lineOffset() + e->offsetInLine());
}

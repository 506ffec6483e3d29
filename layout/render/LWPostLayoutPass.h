#pragma once
// The walk over the planned pages after a layout run, in page order: every line and note chunk records its
// cross-reference targets and references and its citations into fresh maps, and the sections that number their
// lines get their numbers. Columns without cross-references and citations are not walked, but their lines are
// still numbered.
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWCitationMap.h"
#include "layout/render/LWLineNumbering.h"
#include "layout/render/LWXRefMap.h"

class LWLineNumberingAttributes;
class LWFloatingElementRendering;

struct LWPostLayoutSettings {
  // A band's line numbering (null: none) and the number it starts at.
  std::function<pf::Ref<LWLineNumberingAttributes>(const LWPlannedFlachta&)> lineNumbering;
  std::function<int32_t(const LWPlannedFlachta&)> lineNumberingStartAt;
  // A note's symbol prefix length, its number text and where its anchor was last rendered.
  std::function<uint32_t(const LWLayoutNote*)> notePrefixCharacterCount;
  std::function<pf::String(const LWLayoutNote*)> noteNumberString;
  std::function<LWTextLocation(const LWLayoutNote*)> noteAnchorLocation;
  // The floating elements of a page (cross-reference targets at the page's first offset).
  std::function<std::vector<pf::Ref<LWFloatingElementRendering>>(const LWPlannedPage&)> floatingElements;
};

struct LWPostLayoutResult {
  // The bands whose line numbers changed.
  std::unordered_set<const LWPlannedFlachta*> numberingChanged;
  // No page walked held anything to record, numbered lines or a floating target.
  bool recordedNothing = true;
  // Pages whose columns were read (the others played their journals or held nothing to read).
  uint32_t pagesRead = 0;
  // Bands whose lines were numbered (a kept band reached in the state it was numbered from keeps its numbers).
  uint32_t bandsNumbered = 0;
};

// The same walk a page at a time, for pages drawn as soon as they are laid out: each page is walked when it is
// final, in page order, and finish ends the walk (laidOutEnd: the offset after the last page walked, where the
// waiting pages take over).
class LWPostLayoutWalk {
 public:
  LWPostLayoutWalk(LWXRefMap& xrefMap, LWCitationMap& citationMap, const LWPostLayoutSettings& settings);
  LWPostLayoutWalk(const LWPostLayoutWalk&) = delete;
  LWPostLayoutWalk& operator=(const LWPostLayoutWalk&) = delete;
  // Walks the next page; true when it recorded cross-reference targets or references or citations.
  bool walkPage(LWPlannedPage& page);
  // What the walk found so far (the bands whose numbering changed are known as soon as their page is walked).
  const LWPostLayoutResult& result() const { return result_; }
  // The page's bands are about to go: they leave the result, so that no later band made in their place reads as
  // one whose numbering changed.
  void forgetPage(const LWPlannedPage& page);
  LWPostLayoutResult finish(uint32_t laidOutEnd, const std::vector<pf::Ref<LWPlannedPage>>* waiting = nullptr);

 private:
  LWXRefMap& xrefMap_;
  LWCitationMap& citationMap_;
  const LWPostLayoutSettings& settings_;
  pf::Ref<LWLineNumberingState> numbering_;
  bool journals_;
  LWPostLayoutResult result_;
};

// Walks the pages [first, end) (end past the last page: to the last). Pages left out must hold nothing to record
// and no numbered lines (a relayout leaves out the pages it kept from a plan whose pass recorded nothing). A page an
// earlier pass walked (a page the relayout kept) is not read again: it plays the journal of what it recorded
// (LWPostLayoutJournal); only its numbered lines are counted again.
// waiting: the pages of an unfinished layout that wait after the pages laid out (a previous plan's, walked by an
// earlier pass): each plays its journal after them, so the maps answer for the whole text until the rest is laid
// out; what a waiting page holds before the end of the laid-out pages is left out (it stands on them). Their
// journals are kept as they are, their lines keep their numbers.
LWPostLayoutResult LWPerformPostLayoutPass(const std::vector<pf::Ref<LWPlannedPage>>& pages, LWXRefMap& xrefMap,
                                           LWCitationMap& citationMap, const LWPostLayoutSettings& settings,
                                           size_t first = 0, size_t end = SIZE_MAX,
                                           const std::vector<pf::Ref<LWPlannedPage>>* waiting = nullptr);

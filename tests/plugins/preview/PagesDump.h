#pragma once
// What a plan shows of its pages, cheaply, for comparing a relayout with a fresh layout of the same text.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWPlanDump.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWTextRenderLine.h"

namespace preview_test {

// The text offset of a line as its strike holds it.
inline uint32_t lineLocation(LWLayoutLine* line) {
  LWLineStrike* strike = dynamic_cast<LWLineStrike*>(line);
  if (auto* segmented = dynamic_cast<LWTextRenderLine*>(line)) strike = segmented->strike();
  return strike ? strike->location() : UINT32_MAX;
}

// The pages as the plan dump shows them, with their page models' numbers, ranges and next offsets, and where
// their bands and lines are.
inline std::string pagesDump(const std::vector<pf::Ref<LWPlannedPage>>& pages) {
  std::ostringstream s;
  s << LWDumpPlan(pages);
  for (const auto& page : pages) {
    const LWNewPageModel& m = *page->pageModel();
    s << "page " << m.pageIndex() << " #" << m.pageNumber() << " range " << m.pageRangeStart() << " at "
      << page->logicalOffset() << " next " << m.nextPageLogicalOffset() << " notes";
    // The numbers the lines show for their notes.
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines())
          for (const LWLineNoteEntry& note : line->getLineNotes()) s << " " << note.noteIndex;
    // Where the bands stand (facing pages mirror their margins).
    s << " bands at";
    for (const auto& band : page->flachtas()) s << " " << band->origin().x << "," << band->origin().y;
    s << " lines at";
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrameLines()) s << " " << lineLocation(line.get());
    s << "\n";
  }
  return s.str();
}
inline std::string pagesDump(const LWTextModelLayout& layout) { return pagesDump(layout.pages); }

}  // namespace preview_test

/*
 * Writes a page plan as indented text, one line each for a page, its bands, their columns and the
 * columns' note frames. It only reads the plan, and equal values print alike, so two dumps can be
 * compared line by line.
 */
#include "layout/layout/LWPlanDump.h"

#include <cstdio>
#include "platform/foundation/Object.h"

namespace {
std::string num(float v) {
  char buf[32];
  // Six significant digits without trailing zeros, so 12.50 prints as 12.5; smaller differences
  // don't show.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
const char* kind(int32_t position) {
  // Any position other than the two tested is reported as an endnote.
  return position == kLWNotePositionFootnote ? "footnote" : position == kLWNotePositionBottomNote ? "bottomnote"
                                                                                                 : "endnote";
}
}  // namespace

std::string LWDumpPlan(const std::vector<pf::Ref<LWPlannedPage>>& pages) {
  std::string out;
  for (const auto& page : pages) {
    LWNewPageModel* m = page->pageModel();
    out += "page " + std::to_string(m->pageIndex()) + " number " + m->getPageNumberString().utf8();
    // A blank page still gets its line, whereas blank bands below are left out altogether.
    if (page->isBlank()) out += " blank";
    out += " next " + std::to_string(m->nextPageLogicalOffset()) + "\n";
    for (const auto& band : page->flachtas()) {
      if (band->isBlank()) continue;
      out += "  band h " + num(band->boundingSize().height) + " columns " + std::to_string(band->columns().size());
      if (band->isFirstOfSection()) out += " first";
      out += "\n";
      for (const auto& col : band->columns()) {
        const LWColumnStatus& s = col->columnStatus();
        // Offset and length are joined by a plus: 120+45 is a column starting at 120 and 45 long.
        out += "    column " + std::to_string(col->logicalOffset()) + "+" + std::to_string(col->logicalLength()) +
               " lines " + std::to_string(col->mainFrameLines().size()) + " advance " + num(s.fAdvance) +
               " notes " + num(s.fNoteAdvance) + " height " + num(s.fHeight) + "\n";
        for (const auto& fr : col->plannedNoteFrames())
          out += "      " + std::string(kind(fr->notePosition())) + " chunks " +
                 std::to_string(fr->chunks().size()) + " height " + num(fr->totalHeight()) +
                 (fr->isFirstFrameInNote() ? " first" : "") + "\n";
      }
    }
  }
  return out;
}

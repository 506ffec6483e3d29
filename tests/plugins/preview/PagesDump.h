#pragma once
// What a plan shows of its pages, cheaply, for comparing a relayout with a fresh layout of the same text.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "layout/document/LWTextModelLayout.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/layout/LWPlanDump.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/linesetting/LWListSymbol.h"
#include "layout/render/LWRenderableLine.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWRenderedTableCell.h"
#include "layout/render/LWTableRenderLine.h"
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

// What a line shows: its list symbol in angle brackets, its words' text, note symbols in square brackets, a table
// band's cell lines each after a bar.
inline std::string lineShownText(LWLayoutLine* line) {
  LWLineStrike* strike = dynamic_cast<LWLineStrike*>(line);
  if (auto* segmented = dynamic_cast<LWTextRenderLine*>(line)) strike = segmented->strike();
  std::string shown;
  if (auto* band = dynamic_cast<LWTableRenderLine*>(line))
    for (const auto& cell : band->renderedTable()->cells())
      for (const auto& cellLine : cell->lines()) shown += "|" + lineShownText(cellLine.get());
  if (!strike) return shown;
  if (LWListSymbol* list = strike->listSymbol()) {
    pf::Ref<pf::AttributedString> symbol = list->resolvedString();
    shown += "<" + std::to_string(list->index()) + (symbol ? " " + symbol->string().utf8() : "") + "> ";
  }
  for (const LWLineWord& w : strike->words()) {
    auto* symbol = w.strike ? dynamic_cast<LWNoteSymbolGlypher*>(w.strike->glypher()) : nullptr;
    if (symbol) shown += "[" + symbol->string().utf8() + "]";
    else if (!w.text.isNull()) shown += w.text.utf8();
  }
  return shown;
}

// What the pages show: every main line's text and every note frame line's (indented), page by page.
inline std::string shownTextDump(const LWTextModelLayout& layout) {
  std::ostringstream s;
  for (const auto& page : layout.pages) {
    s << "page " << page->pageModel()->pageIndex() << "\n";
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns()) {
        for (const auto& line : column->mainFrameLines()) s << lineShownText(line.get()) << "\n";
        for (const auto& frame : column->plannedNoteFrames())
          for (const auto& chunk : frame->chunks())
            if (auto* lines = dynamic_cast<LWRenderableChunk*>(chunk.get()))
              for (const auto& line : lines->chunkLines()) s << "  " << lineShownText(line.get()) << "\n";
      }
  }
  return s.str();
}

}  // namespace preview_test

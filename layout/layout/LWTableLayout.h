#pragma once
// Table layout. A table stands in the text as one character per band ("piece"); the line provider asks a piece for
// its layout at the column width. Each cell is set as a small text of its own through the single-frame engine;
// the piece fits its grid to the width (leading space first, then the columns in proportion), grows its rows to
// the cells' contents, and places the cells. Pieces and cells keep their last layout and answer it again while
// width, variables, page strings and background drawer stay the same; a layout that holds notes is never kept
// (its note numbers depend on where the table lands). The render tree turns the planned table into drawing.
#include <functional>
#include <vector>
#include "layout/layout/LWAutotitleRenderingInfo.h"
#include "layout/layout/LWSingleFrameLayoutEngine.h"
#include "model/tables/LWTable.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWNoteState;

// What cell layout needs from the flow: the sources of page strings and variables, the owner's background drawer
// (compared by identity) and a maker of a line provider over a cell's text (notes numbered per paragraph), with a
// query for the notes it met.
struct LWTableLayoutContext {
  LWPageInfoProvider* pageInfo = nullptr;
  LWTextVariableProvider* variables = nullptr;
  const void* backgroundDrawer = nullptr;
  std::function<pf::Ref<LWLineProvider>(const pf::AttributedString& contents, uint32_t cellIndex)> makeLineProvider;
  std::function<bool(LWLineProvider* provider)> providerDependsOnPlace;
};

class LWPlannedTableCell final : public pf::Object {
 public:
  LWGridRect gridRect{};
  uint32_t cellIndex = 0;
  std::vector<LWFrameLineGroup> lineGroups;
  float strikeHeight = 0;  // the text's advance
  pf::Size box;            // width, and the text's frame height plus top and bottom padding
  float topPadding = 0, bottomPadding = 0, leftPadding = 0, rightPadding = 0;
  pf::Ref<LWCellBorder> topLine, bottomLine, leftLine, rightLine, rtlDiagonal, ltrDiagonal;
  pf::Ref<LWBackgroundColor> backgroundColor;
  int32_t verticalAlignment = 0;  // 0 top, 1 middle, 2 bottom, 3 justify
  bool hasNotes = false, hasXRef = false, hasHyperlinks = false, hasCitations = false;
  // The images the cell's text wraps around, placed from the top of its text (y down).
  LWWrapableInlineList wrappableInlines;
  // Where the table placed the cell.
  pf::Rect frame;
  // What the layout was made with (the cache key, with the grid rectangle, the cell index and the direction).
  bool rtl = false;
  float width = -1;
  uint32_t variablesChangeCount = 0xFFFFFFFF;
  pf::String pageNumberString, totalPageNumberString;
  const void* backgroundDrawer = nullptr;

  float minimalHeight() const { return box.height; }
  void setCellHeight(float height, pf::Point origin) { frame = pf::Rect(origin, pf::Size{box.width, height}); }
};

class LWPlannedTable final : public pf::Object {
 public:
  std::vector<pf::Ref<LWPlannedTableCell>> cells;
  pf::Ref<LWTableGrid> grid;  // the fitted copy
  pf::Size size;
  pf::Point gridOrigin;
  float leadingBleed = 0, trailingBleed = 0;
  bool firstInTable = false, lastInTable = false;
  bool hasXRef = false, hasHyperlinks = false, hasCitations = false;
  uint32_t identification = 0;
  const void* backgroundDrawer = nullptr;
};

// A cell's layout at a width (the cached one when nothing it depends on changed). hasNotes: its text holds notes.
pf::Ref<LWPlannedTableCell> LWTableCellGenerateRendering(LWTableCell* cell, float width, uint32_t cellIndex,
                                                         LWNoteState* noteState,
                                                         const LWTableLayoutContext& context, bool isRTL,
                                                         bool* hasNotes);
// A piece's layout at the frame width (the cached one when nothing it depends on changed).
pf::Ref<LWPlannedTable> LWTableGenerateRendering(LWTable* table, float frameWidth, LWNoteState* noteState,
                                                 const LWTableLayoutContext& context, bool firstOfTable,
                                                 bool lastOfTable);
// Drops the piece's kept layout, and with cells YES every cell's.
void LWTableClearCache(LWTable* table, bool cells);
void LWTableFlushCacheForCellAtIndex(LWTable* table, uint32_t cellIndex);

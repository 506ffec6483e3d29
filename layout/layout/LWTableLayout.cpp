/*
 * Sets the cells of a table piece and fits a grid around them, in an order that matters: column
 * widths are settled first, the cells are set at those widths, rows then grow to the cells'
 * heights, and the cells take their frames from the finished grid. Results are kept on two levels,
 * the cell and the piece, each with its own key. A cell with notes reports this upwards, which
 * keeps both its own layout and the piece's from being stored.
 */
#include "layout/layout/LWTableLayout.h"

#include <algorithm>
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/Object.h"

namespace {

// The padding plus half the border's width. Padding 4 with a border of width 1 gives 4.5; a
// missing border or one of type 0 adds nothing.
float contribution(float padding, const LWCellBorder* b) {
  return b && b->type() != 0 ? padding + b->width() * 0.5f : padding;
}

}  // namespace

pf::Ref<LWPlannedTableCell> LWTableCellGenerateRendering(LWTableCell* cell, float w, uint32_t i, LWNoteState* n,
                                                 const LWTableLayoutContext& ctx, bool r, bool* hasNotes) {
  pf::String P = ctx.pageInfo ? ctx.pageInfo->getPageNumberString() : pf::String();
  pf::String T = ctx.pageInfo ? ctx.pageInfo->getTotalPageNumberString() : pf::String();
  uint32_t changeCount = ctx.variables ? ctx.variables->changeCount() : 0xFFFFFFFF;
  if (hasNotes) *hasNotes = false;
  // Returning here leaves hasNotes false, which holds because a layout with notes is never stored
  // further down.
  if (auto* cached = dynamic_cast<LWPlannedTableCell*>(cell->renderingCache()))
    if (cached->width == w && cached->variablesChangeCount == changeCount && cached->pageNumberString == P &&
        cached->totalPageNumberString == T && cached->backgroundDrawer == ctx.backgroundDrawer &&
        LWGridRectsEqual(cached->gridRect, cell->gridRect()) && cached->cellIndex == i && cached->rtl == r)
      return pf::Ref<LWPlannedTableCell>(cached);

  float p = cell->cellPadding();
  // Leading and trailing become left and right here; from this point on the cell is handled in
  // physical sides.
  LWCellBorder* leftLine = cell->line(r ? LWTableCell::kTrailing : LWTableCell::kLeading);
  LWCellBorder* rightLine = cell->line(r ? LWTableCell::kLeading : LWTableCell::kTrailing);
  float top = contribution(p, cell->line(LWTableCell::kTop)), bottom = contribution(p, cell->line(LWTableCell::kBottom));
  float left = contribution(p, leftLine), right = contribution(p, rightLine);
  // Side paddings wider than the cell are dropped together, so the text width cannot turn
  // negative: with w 10 and 6 on each side the text gets the full 10. Top and bottom keep theirs.
  if (left + right > w) left = right = 0;

  auto planned = pf::make<LWPlannedTableCell>();
  if (ctx.makeLineProvider) {
    pf::Ref<LWLineProvider> provider = ctx.makeLineProvider(*cell->contents(), i);
    auto engine = pf::make<LWSingleFrameLayoutEngine>(w - (left + right), provider.get(), ctx.pageInfo);
    engine->runLayout(n);
    planned->lineGroups = engine->buildLineGroups();
    planned->strikeHeight = engine->verticalAdvance();
    // The frame height also counts an image reaching below the last line, which the advance stored
    // above does not.
    planned->box = pf::Size{w, engine->frameHeight() + top + bottom};
    // Asked after runLayout, since the provider knows its notes from the lines it has answered by
    // then.
    planned->hasNotes = ctx.providerDependsOnPlace && ctx.providerDependsOnPlace(provider.get());
    planned->hasXRef = engine->frameHasXRef();
    planned->hasHyperlinks = engine->frameHasHyperlinks();
    planned->hasCitations = engine->frameHasCitations();
    if (engine->wrappingInlines()) planned->wrappableInlines = engine->wrappingInlines()->inlines();
  } else {
    planned->box = pf::Size{w, top + bottom};
  }
  planned->gridRect = cell->gridRect();
  planned->cellIndex = i;
  planned->rtl = r;
  planned->topPadding = top;
  planned->bottomPadding = bottom;
  planned->leftPadding = left;
  planned->rightPadding = right;
  planned->topLine = pf::Ref<LWCellBorder>(cell->line(LWTableCell::kTop));
  planned->bottomLine = pf::Ref<LWCellBorder>(cell->line(LWTableCell::kBottom));
  planned->leftLine = pf::Ref<LWCellBorder>(leftLine);
  planned->rightLine = pf::Ref<LWCellBorder>(rightLine);
  planned->rtlDiagonal = pf::Ref<LWCellBorder>(cell->line(r ? LWTableCell::kAscendingDiagonal
                                                            : LWTableCell::kDescendingDiagonal));
  planned->ltrDiagonal = pf::Ref<LWCellBorder>(cell->line(r ? LWTableCell::kDescendingDiagonal
                                                            : LWTableCell::kAscendingDiagonal));
  planned->backgroundColor = pf::Ref<LWBackgroundColor>(cell->backgroundColor());
  planned->verticalAlignment = cell->verticalAlignment() ? cell->verticalAlignment()->value() : 0;
  planned->width = w;
  planned->variablesChangeCount = changeCount;
  planned->pageNumberString = P;
  planned->totalPageNumberString = T;
  planned->backgroundDrawer = ctx.backgroundDrawer;
  // A layout with notes must not be stored; clearing also drops one kept from before the text had
  // notes.
  if (planned->hasNotes) {
    cell->clearCache();
    if (hasNotes) *hasNotes = true;
  } else {
    cell->setRenderingCache(planned, w, static_cast<int32_t>(changeCount), P, T);
  }
  return planned;
}

pf::Ref<LWPlannedTable> LWTableGenerateRendering(LWTable* table, float W, LWNoteState* n,
                                                 const LWTableLayoutContext& ctx, bool F, bool L) {
  pf::String P = ctx.pageInfo ? ctx.pageInfo->getPageNumberString() : pf::String();
  pf::String T = ctx.pageInfo ? ctx.pageInfo->getTotalPageNumberString() : pf::String();
  uint32_t changeCount = ctx.variables ? ctx.variables->changeCount() : 0xFFFFFFFF;
  // The key says nothing about the cells' contents, so whoever changes a cell must drop the
  // piece's layout as well as the cell's.
  if (auto* cached = dynamic_cast<LWPlannedTable*>(table->renderingCache.get()))
    if (table->widthForCache == W && table->variableProviderChangeCountForCache == static_cast<int32_t>(changeCount) &&
        table->pageNumberStringForCache == P && table->totalPageNumberStringForCache == T &&
        cached->backgroundDrawer == ctx.backgroundDrawer && cached->firstInTable == F && cached->lastInTable == L)
      return pf::Ref<LWPlannedTable>(cached);

  bool r = table->grid()->isRTL();
  int32_t R = table->grid()->gridSize().height;
  float A = W - (table->leadingBleed() + table->trailingBleed());
  pf::Ref<LWTableGrid> G = table->grid()->gridCopy();
  float width = G->pixelSize().width;
  // A grid that is too wide first gives up leading space, then scales its columns. With 400
  // available, a width of 450 and a leading space of 20, the space goes to 0, 430 remain, and the
  // columns shrink by 400/430. A narrower grid is not stretched.
  if (width > A) {
    float s = G->leadingSpace();
    if (s > 0) G->setLeadingSpace(std::max(0.0f, s - (width - A)));
    width = G->pixelSize().width;
    if (width > A && width > 0) G->scaleColums(A / width);
  }
  auto planned = pf::make<LWPlannedTable>();
  float topBleed = 0, bottomBleed = 0;
  bool anyNotes = false;
  for (uint32_t i = 0; i < table->cells().size(); ++i) {
    LWTableCell* cell = table->cells()[i].get();
    LWGridRect g = cell->gridRect();
    if (g.origin.y == 0) topBleed = std::max(topBleed, cell->calculateTopBleed());
    // A cell spanning rows counts for the bottom bleed when its last row is the grid's last.
    if (g.origin.y + g.size.height == R) bottomBleed = std::max(bottomBleed, cell->calculateBottomBleed());
    bool cellNotes = false;
    pf::Ref<LWPlannedTableCell> c =
        LWTableCellGenerateRendering(cell, G->rectFromGridRect(g).width(), i, n, ctx, r, &cellNotes);
    anyNotes = anyNotes || cellNotes;
    planned->hasXRef = planned->hasXRef || c->hasXRef;
    planned->hasHyperlinks = planned->hasHyperlinks || c->hasHyperlinks;
    planned->hasCitations = planned->hasCitations || c->hasCitations;
    planned->cells.push_back(c);
  }
  // Rows grow to the cells' contents, smallest first, so that a cell spanning rows adds only what is still
  // missing, to its last row; rows never shrink.
  std::vector<LWPlannedTableCell*> byHeight;
  for (auto& c : planned->cells) byHeight.push_back(c.get());
  std::stable_sort(byHeight.begin(), byHeight.end(), [](const LWPlannedTableCell* a, const LWPlannedTableCell* b) {
    return a->minimalHeight() < b->minimalHeight();
  });
  // For example, with rows starting at zero, single-row cells of 15 and 20 are handled before a
  // cell of 50 spanning both rows, which then adds the missing 15.
  for (LWPlannedTableCell* c : byHeight) G->adjustGridRectForHeight(c->gridRect, c->minimalHeight());
  // Frames need a second pass, because any later cell may still have moved the rows. A cell
  // answered from its cache carries the frame of an earlier layout, which is replaced here.
  for (auto& c : planned->cells) {
    pf::Rect E = G->rectFromGridRect(c->gridRect);
    c->setCellHeight(E.height(), E.origin);
  }
  pf::Size S = G->pixelSize();
  // Right to left, the leading bleed lies on the right. With W 500, bleeds 10 and 6 and a grid 400
  // wide, A is 484 and x is 90, so the grid ends at 490.
  float x = r ? A - S.width + table->trailingBleed() : table->leadingBleed();
  float height = S.height, y = 0;
  if (F) height += topBleed;
  if (L) {
    height += bottomBleed;
    y = bottomBleed;
  }
  planned->grid = G;
  planned->size = pf::Size{W, height};
  planned->gridOrigin = pf::Point{x, y};
  planned->leadingBleed = table->leadingBleed();
  planned->trailingBleed = table->trailingBleed();
  planned->firstInTable = F;
  planned->lastInTable = L;
  planned->identification = table->identification();
  planned->backgroundDrawer = ctx.backgroundDrawer;
  // The old layout goes even when the new one cannot be kept. The flags and the background drawer
  // are compared on the planned table itself, the rest of the key on the table.
  table->clearRenderingCache();
  if (!anyNotes) {
    table->renderingCache = planned;
    table->widthForCache = W;
    table->variableProviderChangeCountForCache = static_cast<int32_t>(changeCount);
    table->pageNumberStringForCache = P;
    table->totalPageNumberStringForCache = T;
  }
  return planned;
}

// Without cells, the next layout fits the grid again but can still reuse the cells' own layouts.
void LWTableClearCache(LWTable* table, bool cells) {
  table->clearRenderingCache();
  if (cells)
    for (auto& c : table->cells()) c->clearCache();
}

// An index past the end still drops the piece's layout.
void LWTableFlushCacheForCellAtIndex(LWTable* table, uint32_t i) {
  table->clearRenderingCache();
  if (i < table->cells().size()) table->cells()[i]->clearCache();
}

// The document view and tables: the veil over a selected range of cells, and the drags of a table's column lines,
// row lines and leading edge, with their guides drawn over the pages.
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

#include "editors/tables/LWTableSelection.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWRenderedTable.h"
#include "views/LWDocumentViewOwner.h"
#include "ui/attributes/LWKeyBindings.h"
#include "views/LWPageView.h"
#include "views/LWTextDocumentView.h"

namespace {

// The grid of the table line being dragged: every column and row line, blue at half strength, 2 points wide. The
// lines are straight across or down, so each is drawn as a filled band, only where the paint's area needs it; a
// drag frame paints again only the bands of the lines that moved.
class LWTableGuidesView final : public QWidget {
 public:
  explicit LWTableGuidesView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName("LWTableGuides");
  }
  // The guides in the document view's points, at its scale.
  void setGuides(const LWTableGuides& guides, double scale) {
    constexpr float kMargin = 2;
    const pf::Rect area = guides.area;
    const pf::Point origin{area.origin.x - kMargin, area.origin.y - kMargin};
    const QRect geometry = QRectF(origin.x * scale, origin.y * scale, (area.size.width + 2 * kMargin) * scale,
                                  (area.size.height + 2 * kMargin) * scale)
                               .toAlignedRect();
    const bool samePlace = isVisible() && scale == scale_ && origin.x == origin_.x && origin.y == origin_.y &&
                           geometry == this->geometry() && guides.lines.size() == bands_.size();
    std::vector<QRect> bands;
    bands.reserve(guides.lines.size());
    for (const auto& [a, b] : guides.lines) bands.push_back(bandOf(a, b, origin, scale));
    if (!samePlace) {
      origin_ = origin;
      scale_ = scale;
      bands_ = std::move(bands);
      setGeometry(geometry);
      update();
      return;
    }
    QRegion changed;
    for (size_t i = 0; i < bands.size(); ++i)
      if (bands[i] != bands_[i]) changed += bands[i] | bands_[i];
    bands_ = std::move(bands);
    if (!changed.isEmpty()) update(changed);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QColor blue(0, 0, 255, 128);
    const QRegion& dirty = event->region();
    for (const QRect& band : bands_)
      if (dirty.intersects(band)) painter.fillRect(band, blue);
  }

 private:
  // The band of one line (y down, in this view's pixels), its width 2 points across the line.
  static QRect bandOf(pf::Point a, pf::Point b, pf::Point origin, double scale) {
    const double half = scale;
    const double x0 = (std::min(a.x, b.x) - origin.x) * scale, x1 = (std::max(a.x, b.x) - origin.x) * scale;
    const double y0 = (std::min(a.y, b.y) - origin.y) * scale, y1 = (std::max(a.y, b.y) - origin.y) * scale;
    return QRectF(QPointF(x0 - half, y0 - half), QPointF(x1 + half, y1 + half)).toAlignedRect();
  }

  std::vector<QRect> bands_;
  pf::Point origin_;
  double scale_ = 1;
};

// A box point (y up) of a frame as a point of the document view (y down).
pf::Point viewPointOf(LWPageView& page, const LWStrikeBox& frame, pf::Point boxPoint) {
  frame.getViewTranslation(boxPoint);
  return page.localPointToDocumentView(boxPoint);
}

const LWNote* modelNoteOf(const LWRenderDocumentPart& part) {
  auto* shown = dynamic_cast<const LWTextModelNote*>(part.note);
  return shown ? shown->modelNote() : nullptr;
}

}  // namespace

std::vector<std::pair<LWPageView*, LWStrikeBox*>> LWTextDocumentView::tableFrames(LWRenderDocumentPart::Kind kind,
                                                                                 int32_t pageIndex,
                                                                                 const LWNote* note,
                                                                                 uint32_t offset) {
  std::vector<std::pair<LWPageView*, LWStrikeBox*>> frames;
  if (kind == LWRenderDocumentPart::MainColumn) {
    // The page that holds the offset, by the plans; its columns' main frames.
    const std::optional<size_t> index = pageIndexOfOffset(offset);
    LWPageView* page = index && *index < pageViews_.size() ? pageViews_[*index] : nullptr;
    LWRenderedPage* rendering = page ? page->pageRendering() : nullptr;
    for (uint32_t c = 0; rendering && c < rendering->columnCount(); ++c)
      if (LWStrikeBox* frame = rendering->columnAtIndex(c) ? rendering->columnAtIndex(c)->mainFrame() : nullptr)
        if (frame->renderedTableAtOffset(offset, nullptr)) frames.emplace_back(page, frame);
  } else {
    for (const auto& [page, frame] : framesOfPart(kind, pageIndex, note))
      if (frame->renderedTableAtOffset(offset, nullptr)) frames.emplace_back(page, frame);
  }
  return frames;
}

// ---- The veil over a range of cells -------------------------------------------------------------------------------

void LWTextDocumentView::updateTableRangeDrawing() {
  std::vector<LWPageView*> pages;
  LWRenderDocumentPart::Kind kind = LWRenderDocumentPart::MainColumn;
  int32_t pageIndex = 0;
  const LWNote* note = nullptr;
  std::vector<pf::Ref<LWCellSpec>> cells;
  if (owner_ && owner_->tableRangeSelection(kind, pageIndex, note, cells)) {
    // Piece by piece: the cells of one band lie in the frames that show that band.
    std::vector<std::pair<LWPageView*, std::vector<pf::Rect>>> veils;
    for (size_t first = 0; first < cells.size();) {
      size_t end = first;
      while (end < cells.size() && cells[end]->tableOffset() == cells[first]->tableOffset()) ++end;
      const std::vector<pf::Ref<LWCellSpec>> band(cells.begin() + std::ptrdiff_t(first),
                                                  cells.begin() + std::ptrdiff_t(end));
      for (const auto& [page, frame] : tableFrames(kind, pageIndex, note, cells[first]->tableOffset())) {
        auto found = std::find_if(veils.begin(), veils.end(), [&](const auto& v) { return v.first == page; });
        if (found == veils.end()) found = veils.insert(veils.end(), {page, {}});
        for (const pf::Rect& r : LWTableSelection::cellRectsInContainer(band, *frame)) {
          const pf::Point topLeft = viewPointOf(*page, *frame, pf::Point{r.origin.x, r.origin.y + r.height()});
          found->second.push_back(pf::Rect(topLeft.x, topLeft.y, r.width(), r.height()));
        }
      }
      first = end;
    }
    for (auto& [page, rects] : veils) {
      page->setCellVeilRects(std::move(rects));
      pages.push_back(page);
    }
  }
  for (LWPageView* page : cellVeilPages_)
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) page->setCellVeilRects({});
  cellVeilPages_ = std::move(pages);
}

// ---- Dragging a table's lines ---------------------------------------------------------------------------------------

bool LWTextDocumentView::pressOnTableLine(const LWRenderDocumentPart& part, const LWTextLocationEdge& edge,
                                          const LWTableHitTestResult& hit, pf::Point point, int32_t clickCount,
                                          Qt::KeyboardModifiers modifiers) {
  const bool column = hit.kind == LWTableHitTestResult::VerticalBorder;
  if (!owner_ || !owner_->editingEnabled() || !LWTextLocationInTable(edge.location) ||
      (!column && hit.kind != LWTableHitTestResult::HorizontalBorder))
    return false;
  const uint32_t pressedPiece = LWTextLocationRootOffset(edge.location);
  const pf::Range tableRange = owner_->tableRangeAtOffset(part, pressedPiece);
  if (tableRange.length == 0) return false;
  // The frame of the press, and the pieces of the table it shows: the working grid, from the top.
  LWPageView* page = nullptr;
  LWStrikeBox* frame = nullptr;
  for (const auto& [p, f] : tableFrames(part.kind, part.pageIndex, modelNoteOf(part), pressedPiece))
    if (p->frame().containsPoint(point)) page = p, frame = f;
  if (!frame) return false;
  auto grid = pf::make<LWTableGrid>();
  bool first = true;
  uint32_t firstPiece = tableRange.location;
  int32_t rowsBeforePressed = 0;
  pf::Point origin{};
  float width = 0;
  for (uint32_t at = tableRange.location; at < tableRange.location + tableRange.length; ++at) {
    pf::Point gridOrigin{};
    const LWRenderedTable* table = frame->renderedTableAtOffset(at, &gridOrigin);
    if (!table || !table->grid()) continue;
    if (first) {
      grid->setGrid(*table->grid());
      firstPiece = at;
      origin = viewPointOf(*page, *frame, pf::Point{gridOrigin.x, gridOrigin.y + table->grid()->pixelSize().height});
      width = table->size().width - (table->leadingBleed() + table->trailingBleed());
      first = false;
    } else {
      grid->addGrid(*table->grid());
    }
    if (at < pressedPiece) rowsBeforePressed += int32_t(table->grid()->rows().size());
  }
  if (first || grid->gridSize().width <= 0) return false;
  // The rows of the pieces shown in earlier frames.
  int32_t rowsBefore = 0;
  const std::vector<int32_t> rows = owner_->tablePieceRowCounts(part, tableRange);
  for (uint32_t i = 0; i < firstPiece - tableRange.location && i < rows.size(); ++i) rowsBefore += rows[i];
  // The table may grow to its container's width less its bleeds.
  const float maxTableWidth = std::max(width, grid->pixelSize().width);
  const bool near = hit.flag;
  int32_t index = column ? hit.gridRect.origin.x + (near ? 0 : hit.gridRect.size.width)
                         : hit.gridRect.origin.y + rowsBeforePressed + (near ? 0 : hit.gridRect.size.height);
  TableLineDrag drag;
  drag.part = part;
  drag.tableRange = tableRange;
  drag.rowsBefore = rowsBefore;
  drag.edge = edge;
  drag.clickCount = clickCount;
  drag.modifiers = modifiers;
  drag.press = point;
  if (index == 0)
    drag.leading.emplace(grid, origin, maxTableWidth, point);
  else
    drag.grid.emplace(grid, origin, !column, index, maxTableWidth, point);
  tableLineDrag_ = std::move(drag);
  setCursor(column || index == 0 ? Qt::SplitHCursor : Qt::SplitVCursor);
  if (!tableGuides_) tableGuides_ = new LWTableGuidesView(this);
  static_cast<LWTableGuidesView*>(tableGuides_.data())->setGuides(*tableLineGuides(), scale_);
  tableGuides_->raise();
  tableGuides_->show();
  return true;
}

std::optional<LWTableGuides> LWTextDocumentView::tableLineGuides() const {
  if (!tableLineDrag_) return std::nullopt;
  if (tableLineDrag_->leading) return LWTableGuidesOfGrid(tableLineDrag_->leading->grid(), tableLineDrag_->leading->gridOrigin());
  return LWTableGuidesOfGrid(tableLineDrag_->grid->grid(), tableLineDrag_->grid->gridOrigin());
}

bool LWTextDocumentView::dragTableLine(pf::Point point) {
  if (!tableLineDrag_) return false;
  TableLineDrag& drag = *tableLineDrag_;
  if (!drag.moved && std::abs(point.x - drag.press.x) <= 2 && std::abs(point.y - drag.press.y) <= 2) return true;
  drag.moved = true;
  if (drag.leading)
    drag.leading->drag(point);
  else
    drag.grid->drag(point);
  if (tableGuides_) static_cast<LWTableGuidesView*>(tableGuides_.data())->setGuides(*tableLineGuides(), scale_);
  return true;
}

bool LWTextDocumentView::releaseTableLine() {
  if (!tableLineDrag_) return false;
  TableLineDrag drag = std::move(*tableLineDrag_);
  tableLineDrag_.reset();
  unsetCursor();
  if (tableGuides_) tableGuides_->hide();
  if (!owner_) return true;
  if (!drag.moved) {
    // No drag came of the press: it was a click in the cell.
    if (owner_->clickInTableCell(drag.part, drag.edge, drag.clickCount, LWModifierFlagsFromQt(drag.modifiers)))
      owner_->mouseReleasedInTableCell();
    return true;
  }
  if (drag.leading) {
    owner_->setTableColumns(drag.part, drag.tableRange, drag.leading->grid().columns(), drag.leading->grid().leadingSpace());
  } else if (!drag.grid->trackingRow()) {
    owner_->setTableColumns(drag.part, drag.tableRange, drag.grid->grid().columns(), drag.grid->grid().leadingSpace());
  } else {
    owner_->setTableRowHeight(drag.part, drag.tableRange, drag.rowsBefore + drag.grid->index() - 1, drag.grid->result());
  }
  return true;
}

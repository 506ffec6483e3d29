#pragma once
// Tables in the text. A table stands as a run of U+F400 characters, each carrying under "inlineTablekey" one piece
// (LWTable): a band of consecutive rows with their cells. All pieces of one table share the identification, the
// column widths, the leading space and the direction; a table is the longest run of consecutive pieces with equal
// identifications. A cell (LWTableCell) holds its own text and its place on the piece's grid (LWTableGrid: column
// widths and row heights in points, the geometry over them). Column 0 is the leading column (the right one in a
// right-to-left table), row 0 the top row of the piece; y grows upwards, the top of row 0 lying at the grid height.

#include <cstdint>
#include <vector>

#include "foundation/geometry/LWGridGeometry.h"
#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWCellVerticalAlignment;
class LWXMLDecoder;

class LWTableGrid final : public pf::Object {
 public:
  LWTableGrid() = default;
  LWTableGrid(std::vector<float> columns, std::vector<float> rows, float leadingSpace, bool isRTL);
  // n columns of total/n, one row of 2 points.
  static pf::Ref<LWTableGrid> gridWithTotalWidth(float total, int32_t numberOfColumns, bool isRTL);
  pf::Ref<LWTableGrid> gridCopy() const;
  pf::Ref<pf::Object> copy() const override { return gridCopy(); }

  const std::vector<float>& columns() const { return columns_; }
  const std::vector<float>& rows() const { return rows_; }
  float leadingSpace() const { return leadingSpace_; }
  bool isRTL() const { return isRTL_; }
  void setIsRTL(bool rtl) { isRTL_ = rtl; }
  void setLeadingSpace(float space);
  void invalidateSizeCaches();

  LWGridSize gridSize() const;
  // (leading space plus all column widths, all row heights).
  pf::Size pixelSize() const;

  void adjustGridMinimums();
  void addGrid(const LWTableGrid& other);   // appends the other's rows
  void setGrid(const LWTableGrid& other);
  void setRowToHeight(int32_t row, float height);
  void setColumnToWidth(int32_t column, float width);

  LWGridPoint gridPointFromPoint(pf::Point point) const;
  pf::Point pointFromGridPoint(LWGridPoint point) const;
  pf::Rect rectFromGridRect(LWGridRect rect) const;
  void adjustGridRectForHeight(LWGridRect rect, float height);

  pf::Ref<LWTableGrid> subgridWithRowRange(pf::Range range) const;
  pf::Ref<LWTableGrid> subgridWithColumnRange(pf::Range range) const;
  // Cuts a row (column) of a spanned rectangle so that a boundary lies at the middle of the span. Answers YES when
  // a row (column) was cut, with the new one's index; NO with the index of the row (column) starting at the middle
  // when a boundary already lies there, or 0 when the rectangle covers none.
  bool splitHorizontallyIfNeeded(LWGridRect rect, int32_t* splitRowIndex);
  bool splitVerticallyIfNeeded(LWGridRect rect, int32_t* splitColumnIndex);
  void removeRowsInRange(pf::Range range);
  void removeColumnsInRange(pf::Range range);
  void mergeColumn(int32_t column);
  void mergeRow(int32_t row);
  void equalizeColumnsInGridRect(LWGridRect rect);
  void equalizeRows(int32_t from, int32_t to, float rowHeight);
  void insertRowAtIndex(int32_t index);
  void insertColumnAtIndex(int32_t index);
  void insertColumns(const std::vector<float>& widths, int32_t atColumn);
  void insertRows(const std::vector<float>& heights, int32_t atRow);
  void scaleColums(float factor);

  bool isEqualToTableGrid(const LWTableGrid* other) const;
  pf::String description() const override;

 private:
  static bool split(std::vector<float>& sizes, int32_t first, int32_t count, int32_t* index, const char* log);

  std::vector<float> columns_;
  std::vector<float> rows_;
  float leadingSpace_ = 0;
  bool isRTL_ = false;
  mutable bool gridSizeValid_ = false;
  mutable LWGridSize gridSize_{};
  mutable bool pixelSizeValid_ = false;
  mutable pf::Size pixelSize_{};
};

class LWTableCell final : public pf::Object, public LWXMLCoding, public LWDeepComparing, public LWRelatedStylesAdding {
 public:
  // Keeps a mutable copy of the contents; with cleanup the page-range attributes are removed from it.
  LWTableCell(LWGridRect gridRect, const pf::AttributedString& contents, LWCellVerticalAlignment* verticalAlignment,
              float cellPadding, pf::Ref<LWBackgroundColor> backgroundColor, pf::Ref<LWCellBorder> topLine,
              pf::Ref<LWCellBorder> bottomLine, pf::Ref<LWCellBorder> leadingLine, pf::Ref<LWCellBorder> trailingLine,
              pf::Ref<LWCellBorder> ascendingDiagonal, pf::Ref<LWCellBorder> descendingDiagonal,
              bool cleanupContents = true);
  // The same values, no cleanup, the same rendering cache.
  pf::Ref<LWTableCell> cellCopy() const;
  pf::Ref<pf::Object> copy() const override { return cellCopy(); }

  LWGridRect gridRect() const { return gridRect_; }
  void setGridRect(LWGridRect rect);
  const pf::AttributedString* contents() const { return contents_.get(); }
  pf::MutableAttributedString* mutableContents() const { return contents_.get(); }
  pf::MutableAttributedString* willChangeContents();
  void setContents(const pf::AttributedString& contents);
  LWCellVerticalAlignment* verticalAlignment() const { return verticalAlignment_; }
  void setVerticalAlignment(LWCellVerticalAlignment* alignment);
  float cellPadding() const { return cellPadding_; }
  void setCellPadding(float padding);
  LWBackgroundColor* backgroundColor() const { return backgroundColor_.get(); }
  void setBackgroundColor(pf::Ref<LWBackgroundColor> color);
  enum Line { kTop, kBottom, kLeading, kTrailing, kAscendingDiagonal, kDescendingDiagonal, kLineCount };
  LWCellBorder* line(Line which) const { return lines_[which].get(); }
  void setLine(Line which, pf::Ref<LWCellBorder> border);

  float calculateTopBleed() const;
  float calculateBottomBleed() const;
  float calculateLeadBleed() const;
  float calculateTrailBleed() const;

  // The layout engine's rendering of the cell.
  void setRenderingCache(pf::Ref<pf::Object> rendering, float originalWidth, int32_t variableProviderChangeCount,
                         const pf::String& pageNumberString, const pf::String& totalPageNumberString);
  void clearCache();
  pf::Object* renderingCache() const { return rendering_.get(); }
  float cacheOriginalWidth() const { return originalWidth_; }

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;
  pf::String description() const override;

  // "grid-rect", "contents", then the pooled "attributes" collection.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  LWGridRect gridRect_;
  pf::Ref<pf::MutableAttributedString> contents_;
  LWCellVerticalAlignment* verticalAlignment_;
  float cellPadding_;
  pf::Ref<LWBackgroundColor> backgroundColor_;
  pf::Ref<LWCellBorder> lines_[kLineCount];
  pf::Ref<pf::Object> rendering_;
  float originalWidth_ = -1;
  pf::String pageNumberString_, totalPageNumberString_;
  int32_t variableProviderChangeCount_ = -1;
};

// A position in a piece's text: a cell index and an offset in its contents.
struct LWTableCellLocationPair {
  uint32_t cellIndex;
  uint32_t offset;
};

class LWTable final : public pf::Object, public LWXMLCoding, public LWDeepComparing, public LWRelatedStylesAdding {
 public:
  // A new identification: a counter seeded on first use with the seconds since 1 January 2001, then incremented.
  static uint32_t getUniqueIdentification();

  // Keeps the given cells (shared) and a copy of the grid.
  LWTable(std::vector<pf::Ref<LWTableCell>> cells, const LWTableGrid& grid, float leadingBleed, float trailingBleed,
          uint32_t identification);
  // Copies of every cell and of the grid; the same bleeds and identification.
  pf::Ref<LWTable> tableCopy() const;
  pf::Ref<pf::Object> copy() const override { return tableCopy(); }
  // A copy that carries another identification.
  pf::Ref<LWTable> tableCopyWithIdentification(uint32_t identification) const;

  const std::vector<pf::Ref<LWTableCell>>& cells() const { return cells_; }
  LWTableGrid* grid() const { return grid_.get(); }
  uint32_t identification() const { return identification_; }
  float leadingBleed() const { return leadingBleed_; }
  float trailingBleed() const { return trailingBleed_; }

  LWTableCell* getCellAtGridPoint(LWGridPoint point) const;
  // (index of the last cell, length of its contents).
  LWTableCellLocationPair lastTableTextLocation() const;
  // (cell index, offset) of the match; cell index 0x7FFFFFFF when none.
  LWTableCellLocationPair searchString(const pf::String& string, LWTableCellLocationPair location, bool searchBack,
                                       bool caseSensitive) const;

  void clearRenderingCache();
  pf::Ref<pf::Object> renderingCache;
  float widthForCache = -1;
  int32_t variableProviderChangeCountForCache = -1;
  pf::String pageNumberStringForCache, totalPageNumberStringForCache;

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;
  pf::String description() const override;

  // A piece alone is written as a table of one row group (see LWTableRunXMLEncode).
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // Reads a "table" element: answers the array of its pieces.
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();

 private:
  std::vector<pf::Ref<LWTableCell>> cells_;
  pf::Ref<LWTableGrid> grid_;
  float leadingBleed_;
  float trailingBleed_;
  uint32_t identification_;
};

// One table as the text writes it: the shared values of the first piece as attributes and "column-widths", then
// under "rows" one "row-group" per piece with its "row-heights" and "cells".
void LWTableRunXMLEncode(LWXMLEncoder& coder, const std::vector<pf::Ref<LWTable>>& pieces);

// Pasting: pieces whose identification equals that of a table they are pasted beside get, all together, one new
// identification, so that the two tables stay apart. Pieces of other tables are answered as they are.
std::vector<pf::Ref<LWTable>> LWTablePiecesForPasteBeside(const std::vector<pf::Ref<LWTable>>& pieces,
                                                          uint32_t precedingIdentification,
                                                          uint32_t followingIdentification);

// The grid rectangle as the attributes "x", "y", "w", "h" of the open element, and back.
void LWGridRectXMLEncode(LWGridRect rect, LWXMLEncoder& coder);
LWGridRect LWGridRectFromDictionary(const pf::Dictionary* attributes);
pf::Ref<LWXMLObjectBuilding> LWGridRectDictionaryBuilder();

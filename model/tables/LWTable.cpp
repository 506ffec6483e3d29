/*
 * Models a table as a grid of column widths and row heights plus a flat vector of cells, each
 * naming the grid rectangle it covers, and reads and writes it as XML. LWTableGrid converts
 * between grid points, counted from the top leading corner, and points whose y grows upward. Grid
 * edits do not touch cells, so whoever adds, splits or removes lines must adjust the cells'
 * rectangles too. Cell setters that change what is drawn drop the cell's rendering first. In XML
 * one table element can hold several pieces, and each row group reads back as an LWTable of its
 * own.
 */
#include "model/tables/LWTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "foundation/xml/LWXMLTagAttributesRetainer.h"
#include "model/storage/LWTavrenXMLOverrideCollection.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWModelTextCoding.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

constexpr float kMinimumSide = 2;
constexpr int32_t kCellTextWriteFlags = 2;
constexpr int32_t kCellTextReadFlags = 6;
// What a table read from a document may hold.
constexpr size_t kMaximumGridLines = 1u << 16;
constexpr size_t kMaximumCells = 1u << 20;
// The longest column width or row height, in points: the largest paper side.
constexpr float kMaximumGridLineSize = 14400;

// An end past the vector is cut off, and a first at or past the end gives 0. Callers raise
// negative indexes to 0 beforehand, since a negative end would turn into a huge one and add up the
// whole rest.
float sum(const std::vector<float>& values, size_t first, size_t end) {
  float total = 0;
  for (size_t i = first; i < end && i < values.size(); ++i) total += values[i];
  return total;
}

// The values of the range that lie inside the vector.
pf::Range clamp(pf::Range range, size_t size) {
  // The location is cut first so that the length can be cut to what is left behind it. With 5
  // values, {3, 10} becomes {3, 2} and {9, 2} becomes {5, 0}.
  const uint32_t location = std::min<uint32_t>(range.location, static_cast<uint32_t>(size));
  const uint32_t length = std::min<uint32_t>(range.length, static_cast<uint32_t>(size) - location);
  return pf::Range{location, length};
}

// Reads the text of an element written by LWEncodeModelText.
struct LWTableCellContentsReader {
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
    return LWDecodeModelText(coder, kCellTextReadFlags);
  }
};

// In the order of the Line values, which index both this table and the cell's lines_.
const char* const kLineTags[LWTableCell::kLineCount] = {"top-border",     "bottom-border",      "leading-border",
                                                        "trailing-border", "ascending-diagonal", "descending-diagonal"};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// LWTableGrid

LWTableGrid::LWTableGrid(std::vector<float> columns, std::vector<float> rows, float leadingSpace, bool isRTL)
    : columns_(std::move(columns)), rows_(std::move(rows)), leadingSpace_(leadingSpace), isRTL_(isRTL) {}

pf::Ref<LWTableGrid> LWTableGrid::gridWithTotalWidth(float total, int32_t numberOfColumns, bool isRTL) {
  const int32_t n = std::max(numberOfColumns, 0);
  return pf::make<LWTableGrid>(std::vector<float>(n, n ? total / n : 0), std::vector<float>{kMinimumSide}, 0.0f, isRTL);
}

pf::Ref<LWTableGrid> LWTableGrid::gridCopy() const {
  return pf::make<LWTableGrid>(columns_, rows_, leadingSpace_, isRTL_);
}

void LWTableGrid::setLeadingSpace(float space) {
  leadingSpace_ = space;
  invalidateSizeCaches();
}

// Must follow an edit that changes the number of lines or the sum of their sizes, because gridSize
// and pixelSize answer from their caches while the flags are set.
void LWTableGrid::invalidateSizeCaches() { gridSizeValid_ = pixelSizeValid_ = false; }

LWGridSize LWTableGrid::gridSize() const {
  if (!gridSizeValid_) {
    gridSize_ = LWGridSizeMake(static_cast<int32_t>(columns_.size()), static_cast<int32_t>(rows_.size()));
    gridSizeValid_ = true;
  }
  return gridSize_;
}

pf::Size LWTableGrid::pixelSize() const {
  if (!pixelSizeValid_) {
    pixelSize_ = pf::Size{leadingSpace_ + sum(columns_, 0, columns_.size()), sum(rows_, 0, rows_.size())};
    pixelSizeValid_ = true;
  }
  return pixelSize_;
}

void LWTableGrid::adjustGridMinimums() {
  bool changed = false;
  for (auto* values : {&columns_, &rows_})
    for (float& v : *values)
      if (v < kMinimumSide) v = kMinimumSide, changed = true;
  if (changed) invalidateSizeCaches();
}

void LWTableGrid::addGrid(const LWTableGrid& other) {
  // Takes the other grid's rows alone; its column widths, leading space and direction are left
  // aside.
  const std::vector<float> added = other.rows_;  // other may be this grid
  rows_.insert(rows_.end(), added.begin(), added.end());
  invalidateSizeCaches();
}

void LWTableGrid::setGrid(const LWTableGrid& other) {
  if (&other == this) return;
  rows_ = other.rows_;
  columns_ = other.columns_;
  isRTL_ = other.isRTL_;
  leadingSpace_ = other.leadingSpace_;
  invalidateSizeCaches();
}

void LWTableGrid::setRowToHeight(int32_t row, float height) {
  // at throws std::out_of_range for an index outside the vector, a negative one included, before
  // anything is changed.
  rows_.at(row) = height;
  invalidateSizeCaches();
}

void LWTableGrid::setColumnToWidth(int32_t column, float width) {
  columns_.at(column) = width;
  invalidateSizeCaches();
}

pf::Point LWTableGrid::pointFromGridPoint(LWGridPoint point) const {
  const pf::Size size = pixelSize();
  const float before = sum(columns_, 0, std::max(point.x, 0));
  const float x = isRTL_ ? size.width - leadingSpace_ - before : leadingSpace_ + before;
  return pf::Point{x, size.height - sum(rows_, 0, std::max(point.y, 0))};
}

pf::Rect LWTableGrid::rectFromGridRect(LWGridRect rect) const {
  pf::Point p = pointFromGridPoint(rect.origin);
  pf::Point q = pointFromGridPoint(LWGridPointMake(LWGridRectMaxX(rect), LWGridRectMaxY(rect)));
  // p is the top leading corner and q the bottom trailing one. Right to left the leading corner
  // has the larger x, so the two are exchanged to keep the width from coming out negative.
  if (isRTL_) std::swap(p.x, q.x);
  return pf::Rect{pf::Point{p.x, q.y}, pf::Size{q.x - p.x, p.y - q.y}};
}

LWGridPoint LWTableGrid::gridPointFromPoint(pf::Point point) const {
  const pf::Size size = pixelSize();
  const float x = isRTL_ ? size.width - point.x : point.x;
  const int32_t n = static_cast<int32_t>(columns_.size()), m = static_cast<int32_t>(rows_.size());
  // These start values stand when the point lies beyond the last column or below the last row, so
  // it lands in the nearest line. A grid without columns or rows gives -1.
  int32_t column = n - 1, row = m - 1;
  // Starting from the leading space puts a point before the first column into column 0. The strict
  // comparison gives a point on a grid line to the column after it: with leading space 10 and
  // columns 50 and 70, x = 60 is in column 1.
  float edge = leadingSpace_;
  for (int32_t c = 0; c < n; ++c)
    if ((edge += columns_[c]) > x) { column = c; break; }
  edge = 0;
  for (int32_t r = 0; r < m; ++r)
    if ((edge += rows_[r]) > size.height - point.y) { row = r; break; }
  return LWGridPointMake(column, row);
}

void LWTableGrid::adjustGridRectForHeight(LWGridRect rect, float height) {
  const float current = sum(rows_, std::max(rect.origin.y, 0), std::max(LWGridRectMaxY(rect), 0));
  const int32_t last = LWGridRectMaxY(rect) - 1;
  // The grid only grows here, and the rectangle's last row takes all of it: rows of 20 and 30
  // asked for 60 become 20 and 40. A rectangle whose last row is not in the grid changes nothing.
  if (height > current && last >= 0 && last < static_cast<int32_t>(rows_.size())) {
    rows_[last] += height - current;
    invalidateSizeCaches();
  }
}

pf::Ref<LWTableGrid> LWTableGrid::subgridWithRowRange(pf::Range range) const {
  range = clamp(range, rows_.size());
  return pf::make<LWTableGrid>(columns_,
                               std::vector<float>(rows_.begin() + range.location,
                                                  rows_.begin() + range.location + range.length),
                               leadingSpace_, isRTL_);
}

pf::Ref<LWTableGrid> LWTableGrid::subgridWithColumnRange(pf::Range range) const {
  // The leading space lies before column 0, so just a piece that starts there keeps it.
  const float leading = range.location == 0 ? leadingSpace_ : 0;
  range = clamp(range, columns_.size());
  return pf::make<LWTableGrid>(std::vector<float>(columns_.begin() + range.location,
                                                  columns_.begin() + range.location + range.length),
                               rows_, leading, isRTL_);
}

// Looks for the middle of count lines from first on, by size and not by number. If it falls inside
// a line, that line is cut in two, index names the second part and the answer is true; if it falls
// on a boundary, index names the line after it and nothing is cut. Sizes 10 and 30 have their
// middle at 20, so the 30 becomes 10 and 20 and index is first + 2. Sizes 20 and 20 give first + 1
// and false.
bool LWTableGrid::split(std::vector<float>& sizes, int32_t first, int32_t count, int32_t* index, const char* log) {
  first = std::max(first, 0);
  const int32_t end = std::min<int32_t>(first + std::max(count, 0), static_cast<int32_t>(sizes.size()));
  const float half = 0.5f * sum(sizes, first, std::max(end, first));
  float walked = 0;
  for (int32_t i = first; i < end; ++i) {
    // Tested before the cut, since otherwise a middle on the boundary would cut the next line into
    // a part of size 0 and the rest.
    if (walked == half) {
      *index = i;
      return false;
    }
    const float h = sizes[i];
    if (walked + h > half) {
      sizes[i] = half - walked;
      sizes.insert(sizes.begin() + i + 1, h - (half - walked));
      *index = i + 1;
      return true;
    }
    walked += h;
  }
  // Reached for a run without lines, as when first lies past the last one; the index 0 is then a
  // filler and not a split position.
  pf::log(log);
  *index = 0;
  return false;
}

bool LWTableGrid::splitHorizontallyIfNeeded(LWGridRect rect, int32_t* splitRowIndex) {
  // A true answer means that the rows behind the cut have moved on by one, so cell rectangles made
  // for the old rows have to be shifted or stretched by the caller.
  const bool cut = split(rows_, rect.origin.y, rect.size.height, splitRowIndex,
                         "splitHorizontallyIfNeeded could not find split point...");
  if (cut) invalidateSizeCaches();
  return cut;
}

bool LWTableGrid::splitVerticallyIfNeeded(LWGridRect rect, int32_t* splitColumnIndex) {
  const bool cut = split(columns_, rect.origin.x, rect.size.width, splitColumnIndex,
                         "splitVerticallyIfNeeded could not find split point...");
  if (cut) invalidateSizeCaches();
  return cut;
}

void LWTableGrid::removeRowsInRange(pf::Range range) {
  range = clamp(range, rows_.size());
  rows_.erase(rows_.begin() + range.location, rows_.begin() + range.location + range.length);
  invalidateSizeCaches();
}

void LWTableGrid::removeColumnsInRange(pf::Range range) {
  range = clamp(range, columns_.size());
  columns_.erase(columns_.begin() + range.location, columns_.begin() + range.location + range.length);
  invalidateSizeCaches();
}

void LWTableGrid::mergeColumn(int32_t column) {
  // Column 0 has no neighbour before it to take its width. The total width stays, but the caches
  // are dropped below because the column count changes.
  if (column < 1 || column >= static_cast<int32_t>(columns_.size())) return;
  columns_[column - 1] += columns_[column];
  columns_.erase(columns_.begin() + column);
  invalidateSizeCaches();
}

void LWTableGrid::mergeRow(int32_t row) {
  if (row < 1 || row >= static_cast<int32_t>(rows_.size())) return;
  rows_[row - 1] += rows_[row];
  rows_.erase(rows_.begin() + row);
  invalidateSizeCaches();
}

void LWTableGrid::equalizeColumnsInGridRect(LWGridRect rect) {
  const int32_t first = std::max(rect.origin.x, 0);
  const int32_t end = std::min<int32_t>(LWGridRectMaxX(rect), static_cast<int32_t>(columns_.size()));
  if (end <= first) return;
  const float mean = sum(columns_, first, end) / static_cast<float>(end - first);
  for (int32_t c = first; c < end; ++c) columns_[c] = mean;
  // The total width stays.
}

void LWTableGrid::equalizeRows(int32_t from, int32_t to, float rowHeight) {
  // The end is exclusive. Unlike the column version this sets a given height and not the mean, so
  // the total height may change.
  for (int32_t r = std::max(from, 0); r < to && r < static_cast<int32_t>(rows_.size()); ++r) rows_[r] = rowHeight;
  invalidateSizeCaches();
}

void LWTableGrid::insertRowAtIndex(int32_t index) { insertRows({kMinimumSide}, index); }

void LWTableGrid::insertColumnAtIndex(int32_t index) {
  // The other columns keep their widths, so the table widens: four columns of 75 without leading
  // space become five of 75, 375 in all.
  const float width = columns_.empty() ? 10 : std::max(10.0f, pixelSize().width / columns_.size());
  insertColumns({width}, index);
}

void LWTableGrid::insertColumns(const std::vector<float>& widths, int32_t atColumn) {
  atColumn = std::clamp<int32_t>(atColumn, 0, static_cast<int32_t>(columns_.size()));
  columns_.insert(columns_.begin() + atColumn, widths.begin(), widths.end());
  invalidateSizeCaches();
}

void LWTableGrid::insertRows(const std::vector<float>& heights, int32_t atRow) {
  atRow = std::clamp<int32_t>(atRow, 0, static_cast<int32_t>(rows_.size()));
  rows_.insert(rows_.begin() + atRow, heights.begin(), heights.end());
  invalidateSizeCaches();
}

void LWTableGrid::scaleColums(float factor) {
  // The leading space is not scaled: with 10 of it and one column of 50, a factor of 2 gives a
  // width of 110, not 120.
  for (float& w : columns_) w *= factor;
  invalidateSizeCaches();
}

bool LWTableGrid::isEqualToTableGrid(const LWTableGrid* other) const {
  if (other == this) return true;
  return other && leadingSpace_ == other->leadingSpace_ && isRTL_ == other->isRTL_ && columns_ == other->columns_ &&
         rows_ == other->rows_;
}

pf::String LWTableGrid::description() const {
  auto list = [](const std::vector<float>& values) {
    std::vector<pf::String> parts;
    for (float v : values) parts.push_back(pf::String::format("%g", v));
    return pf::String::joined(parts, ", ");
  };
  const pf::Size size = pixelSize();
  return pf::String::format("%@: isRTL:%@ columns:(%@) rows:(%@) gridSize:%@ pixelSize:%g x %g/n",
                            pf::Object::description(), pf::String(isRTL_ ? "YES" : "NO"), list(columns_), list(rows_),
                            describeGridSize(gridSize()), size.width, size.height);
}

// ---------------------------------------------------------------------------------------------------------------
// LWTableCell

LWTableCell::LWTableCell(LWGridRect gridRect, const pf::AttributedString& contents,
                         LWCellVerticalAlignment* verticalAlignment, float cellPadding,
                         pf::Ref<LWBackgroundColor> backgroundColor, pf::Ref<LWCellBorder> topLine,
                         pf::Ref<LWCellBorder> bottomLine, pf::Ref<LWCellBorder> leadingLine,
                         pf::Ref<LWCellBorder> trailingLine, pf::Ref<LWCellBorder> ascendingDiagonal,
                         pf::Ref<LWCellBorder> descendingDiagonal, bool cleanupContents)
    : gridRect_(gridRect),
      contents_(contents.mutableCopy()),
      verticalAlignment_(verticalAlignment),
      cellPadding_(cellPadding),
      backgroundColor_(std::move(backgroundColor)),
      lines_{std::move(topLine), std::move(bottomLine), std::move(leadingLine), std::move(trailingLine),
             std::move(ascendingDiagonal), std::move(descendingDiagonal)} {
  // Works on the cell's own copy, so the caller's text keeps its page attributes. cellCopy and the
  // XML reader pass false and take the text as it is.
  if (cleanupContents && contents_->length()) {
    const pf::Range all{0, contents_->length()};
    removePageAttributesInRange(*contents_, all);
    contents_->removeAttribute(kPageAttributesChangeKey, all);
  }
}

pf::Ref<LWTableCell> LWTableCell::cellCopy() const {
  // The constructor copies the text, while the color, the borders and the rendering are shared
  // with the original. Sharing color and borders works because the setters replace these objects
  // instead of altering them.
  auto cell = pf::make<LWTableCell>(gridRect_, *contents_, verticalAlignment_, cellPadding_, backgroundColor_,
                                    lines_[kTop], lines_[kBottom], lines_[kLeading], lines_[kTrailing],
                                    lines_[kAscendingDiagonal], lines_[kDescendingDiagonal], false);
  cell->setRenderingCache(rendering_, originalWidth_, variableProviderChangeCount_, pageNumberString_,
                          totalPageNumberString_);
  return cell;
}

void LWTableCell::setGridRect(LWGridRect rect) {
  // The rendering stays: layout takes it only for the rectangle it was made for.
  gridRect_ = rect;
}

// Call this anew for each edit of the text: the rendering is dropped at the call, so an edit
// through a pointer kept from earlier would leave a later rendering in place.
pf::MutableAttributedString* LWTableCell::willChangeContents() {
  clearCache();
  return contents_.get();
}

void LWTableCell::setContents(const pf::AttributedString& contents) {
  clearCache();
  contents_ = contents.mutableCopy();
  if (contents_->length()) {
    const pf::Range all{0, contents_->length()};
    removePageAttributesInRange(*contents_, all);
    contents_->removeAttribute(kPageAttributesChangeKey, all);
  }
}

void LWTableCell::setVerticalAlignment(LWCellVerticalAlignment* alignment) {
  // Alignments count as the same only when they are the same object; colors and borders go by
  // equality. Leaving early keeps the rendering, which clearing would throw away for nothing.
  if (alignment == verticalAlignment_) return;
  clearCache();
  verticalAlignment_ = alignment;
}

void LWTableCell::setCellPadding(float padding) {
  if (padding == cellPadding_) return;
  clearCache();
  cellPadding_ = padding;
}

void LWTableCell::setBackgroundColor(pf::Ref<LWBackgroundColor> color) {
  if (pf::objectsEqual(color.get(), backgroundColor_.get())) return;
  clearCache();
  backgroundColor_ = std::move(color);
}

void LWTableCell::setLine(Line which, pf::Ref<LWCellBorder> border) {
  if (pf::objectsEqual(border.get(), lines_[which].get())) return;
  clearCache();
  lines_[which] = std::move(border);
}

namespace {
float bleedOf(std::initializer_list<const LWCellBorder*> borders) {
  float bleed = 0;
  for (const LWCellBorder* b : borders)
    if (b) bleed = std::max(bleed, b->calculateBleed());
  return bleed;
}
}  // namespace

// The side lines count towards this edge's bleed along with the top line: bleeds of 1, 3 and none
// give 3. The other edges work alike, and the diagonals are in none of them.
float LWTableCell::calculateTopBleed() const {
  return bleedOf({lines_[kTop].get(), lines_[kLeading].get(), lines_[kTrailing].get()});
}
float LWTableCell::calculateBottomBleed() const {
  return bleedOf({lines_[kBottom].get(), lines_[kLeading].get(), lines_[kTrailing].get()});
}
float LWTableCell::calculateLeadBleed() const {
  return bleedOf({lines_[kLeading].get(), lines_[kTop].get(), lines_[kBottom].get()});
}
float LWTableCell::calculateTrailBleed() const {
  return bleedOf({lines_[kTrailing].get(), lines_[kTop].get(), lines_[kBottom].get()});
}

void LWTableCell::setRenderingCache(pf::Ref<pf::Object> rendering, float originalWidth,
                                    int32_t variableProviderChangeCount, const pf::String& pageNumberString,
                                    const pf::String& totalPageNumberString) {
  rendering_ = std::move(rendering);
  originalWidth_ = originalWidth;
  variableProviderChangeCount_ = variableProviderChangeCount;
  pageNumberString_ = pageNumberString;
  totalPageNumberString_ = totalPageNumberString;
}

// The rendering and the values stored with it are reset together, so that no width or count is
// left over from a rendering that is gone.
void LWTableCell::clearCache() {
  rendering_ = nullptr;
  pageNumberString_ = totalPageNumberString_ = pf::String();
  originalWidth_ = -1;
  variableProviderChangeCount_ = -1;
}

bool LWTableCell::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* cell = dynamic_cast<const LWTableCell*>(other);
  // Alignments are compared by address and the padding exactly. The rendering takes no part, so a
  // cell that has been laid out can equal one that has not.
  if (!cell || verticalAlignment_ != cell->verticalAlignment_ || cellPadding_ != cell->cellPadding_ ||
      !LWGridRectsEqual(gridRect_, cell->gridRect_))
    return false;
  for (int i = 0; i < kLineCount; ++i) {
    const LWCellBorder *a = lines_[i].get(), *b = cell->lines_[i].get();
    if (a != b && (!a || !b || !a->isEqualToCellBorder(*b))) return false;
  }
  return pf::objectsEqual(backgroundColor_.get(), cell->backgroundColor_.get()) &&
         LWIsDeeplyEqual(contents_.get(), cell->contents_.get(), ignoreStyleIDs);
}

// The call needs its leading colons: without them the name would find this member, which takes one
// argument, and not the free function.
void LWTableCell::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  ::addRelatedStylesToStyleSet(*contents_, styleSet, false);
}

pf::String LWTableCell::description() const {
  return pf::String::format("%@: grid:%@, %@", pf::Object::description(), describeGridRect(gridRect_),
                            contents_->string());
}

void LWGridRectXMLEncode(LWGridRect rect, LWXMLEncoder& coder) {
  coder.addAttributeIntValue("x", rect.origin.x);
  coder.addAttributeIntValue("y", rect.origin.y);
  coder.addAttributeIntValue("w", rect.size.width);
  coder.addAttributeIntValue("h", rect.size.height);
}

LWGridRect LWGridRectFromDictionary(const pf::Dictionary* attributes) {
  // An absent element gives a rectangle of no size, which the cell reader refuses because width
  // and height must be at least 1.
  if (!attributes) return LWGridRectMake(0, 0, 0, 0);
  auto value = [&](const char* key) { return attributes->stringForKey(key).intValue(); };
  return LWGridRectMake(value("x"), value("y"), value("w"), value("h"));
}

pf::Ref<LWXMLObjectBuilding> LWGridRectDictionaryBuilder() {
  static const pf::Ref<LWXMLObjectBuilding> builder = pf::make<LWXMLTagAttributesRetainer>();
  return builder;
}

void LWTableCell::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.startChild("grid-rect");
  LWGridRectXMLEncode(gridRect_, coder);
  coder.endChild();
  coder.startChild("contents");
  LWEncodeModelText(coder, *contents_, kCellTextWriteFlags);
  coder.endChild();
  auto attributes = pf::make<pf::MutableDictionary>();
  if (verticalAlignment_) attributes->setObject(pf::Ref<pf::Object>(verticalAlignment_), "vertical-alignment");
  // The padding is written even when it is 0, while a missing alignment, color or border is left
  // out and reads back as null.
  attributes->setObject(pf::Number::withFloat(cellPadding_), "padding");
  if (backgroundColor_) attributes->setObject(backgroundColor_, "background-color");
  for (int i = 0; i < kLineCount; ++i)
    if (lines_[i]) attributes->setObject(lines_[i], kLineTags[i]);
  auto collection = pf::make<LWTavrenXMLTableCellAttributeCollection>(attributes.get());
  coder.encodePooledObjectReferenceWithTag(collection.get(), LWTavrenXMLTableCellAttributeCollection::pooledObjectTag(),
                                           "attributes");
}

pf::Ref<LWXMLObjectBuilding> LWTableCell::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWTableCell>({
      {"grid-rect", LWGridRectDictionaryBuilder()},
      {"contents", LWModelTextBuilder(kCellTextReadFlags, &LWTableCellContentsReader::initWithLWXMLCoder)},
      {"attributes", LWXMLPooledObjectReferenceBuilder::builder()},
  });
}

pf::Ref<pf::Object> LWTableCell::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  // The bounds that follow also keep origin plus size at or below 65536 + 65536 = 131072, so the
  // table reader can add the two without overflow.
  const LWGridRect rect = LWGridRectFromDictionary(dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("grid-rect")));
  // A cell outside any sensible grid is refused.
  if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width < 1 || rect.size.height < 1 ||
      rect.size.width > static_cast<int32_t>(kMaximumGridLines) ||
      rect.size.height > static_cast<int32_t>(kMaximumGridLines) ||
      rect.origin.x > static_cast<int32_t>(kMaximumGridLines) || rect.origin.y > static_cast<int32_t>(kMaximumGridLines))
    return nullptr;
  auto* text = dynamic_cast<pf::AttributedString*>(coder.decodeObjectForKey("contents"));
  // A missing text becomes one holding the single character U+0003, so the cell is built with a
  // text in either case.
  pf::Ref<pf::MutableAttributedString> contents =
      text ? text->mutableCopy() : pf::make<pf::MutableAttributedString>(pf::String(u"\u0003"));
  const auto* values = dynamic_cast<const pf::Dictionary*>(coder.decodeObjectForKey("attributes"));
  // Gives null for a missing collection or key. The casts turn a value of another class into null
  // too, so a bad attribute is lost without losing the cell.
  auto value = [&](const char* key) { return values ? values->objectForKey(key) : nullptr; };
  auto border = [&](const char* key) { return pf::Ref<LWCellBorder>(dynamic_cast<LWCellBorder*>(value(key))); };
  const auto* padding = dynamic_cast<const pf::Number*>(value("padding"));
  return pf::make<LWTableCell>(rect, *contents, dynamic_cast<LWCellVerticalAlignment*>(value("vertical-alignment")),
                               padding ? padding->floatValue() : 0.0f,
                               pf::Ref<LWBackgroundColor>(dynamic_cast<LWBackgroundColor*>(value("background-color"))),
                               border(kLineTags[kTop]), border(kLineTags[kBottom]), border(kLineTags[kLeading]),
                               border(kLineTags[kTrailing]), border(kLineTags[kAscendingDiagonal]),
                               border(kLineTags[kDescendingDiagonal]), false);
}

// ---------------------------------------------------------------------------------------------------------------
// LWTable

uint32_t LWTable::getUniqueIdentification() {
  // Set once per process from the clock; each call then adds 1 before answering, so the first
  // answer is the start value plus 1. With a clock that runs forward, a later process starts above
  // the numbers of an earlier one as long as that one used up fewer than one per second.
  static uint32_t counter = [] {
    // Seconds since 1 January 2001, 00:00:00 GMT.
    constexpr int64_t kReferenceDate = 978307200;
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return static_cast<uint32_t>(now - kReferenceDate);
  }();
  return ++counter;
}

LWTable::LWTable(std::vector<pf::Ref<LWTableCell>> cells, const LWTableGrid& grid, float leadingBleed,
                 float trailingBleed, uint32_t identification)
    : cells_(std::move(cells)),
      grid_(grid.gridCopy()),
      leadingBleed_(leadingBleed),
      trailingBleed_(trailingBleed),
      identification_(identification) {}

// Cells are copied, so editing the copy's cells leaves this table alone. The cells bring their
// renderings along, but the table's own rendering cache is not passed on.
pf::Ref<LWTable> LWTable::tableCopyWithIdentification(uint32_t identification) const {
  std::vector<pf::Ref<LWTableCell>> cells;
  cells.reserve(cells_.size());
  for (const auto& cell : cells_) cells.push_back(cell->cellCopy());
  return pf::make<LWTable>(std::move(cells), *grid_, leadingBleed_, trailingBleed_, identification);
}

pf::Ref<LWTable> LWTable::tableCopy() const { return tableCopyWithIdentification(identification_); }

LWTableCell* LWTable::getCellAtGridPoint(LWGridPoint point) const {
  for (const auto& cell : cells_)
    if (LWGridPointInRect(point, cell->gridRect())) return cell.get();
  return nullptr;
}

LWTableCellLocationPair LWTable::lastTableTextLocation() const {
  // An empty table gives the same pair as a table with one empty cell, so a caller that must tell
  // them apart has to look at the cells.
  if (cells_.empty()) return {0, 0};
  return {static_cast<uint32_t>(cells_.size() - 1), cells_.back()->contents()->length()};
}

// Searches cell by cell, so a match cannot span two cells. Forward it takes the start cell from
// the offset on and then the later cells whole; backward it takes the part before the offset and
// then the earlier cells. The answer is the start of the match. Searching forward again from that
// very place finds the same match, so the caller moves the offset on first; searching backward
// from it leaves the match out.
LWTableCellLocationPair LWTable::searchString(const pf::String& string, LWTableCellLocationPair location,
                                              bool searchBack, bool caseSensitive) const {
  const unsigned options = pf::LiteralSearch | (caseSensitive ? 0u : unsigned(pf::CaseInsensitiveSearch)) |
                           (searchBack ? unsigned(pf::BackwardsSearch) : 0u);
  const int64_t count = static_cast<int64_t>(cells_.size());
  // The index is signed so that a backward walk can reach -1 and stop. A start cell past the last
  // one skips the loop and answers not found.
  for (int64_t i = location.cellIndex; i >= 0 && i < count; i += searchBack ? -1 : 1) {
    const pf::String text = cells_[i]->contents()->string();
    const uint32_t length = text.length();
    pf::Range range{0, length};
    if (i == location.cellIndex) {
      const uint32_t offset = std::min(location.offset, length);
      range = searchBack ? pf::Range{0, offset} : pf::Range{offset, length - offset};
    }
    const pf::Range found = text.rangeOfString(string, options, range);
    if (!found.isNotFound()) return {static_cast<uint32_t>(i), found.location};
  }
  return {pf::NotFound, 0};
}

void LWTable::clearRenderingCache() {
  renderingCache = nullptr;
  pageNumberStringForCache = totalPageNumberStringForCache = pf::String();
  widthForCache = -1;
  variableProviderChangeCountForCache = -1;
}

bool LWTable::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* table = dynamic_cast<const LWTable*>(other);
  // A copy with a new identification differs from its source even with ignoreStyleIDs. Cells are
  // compared in vector order, so the same cells arranged otherwise differ too.
  if (!table || identification_ != table->identification_ || leadingBleed_ != table->leadingBleed_ ||
      trailingBleed_ != table->trailingBleed_ || !grid_->isEqualToTableGrid(table->grid_.get()) ||
      cells_.size() != table->cells_.size())
    return false;
  for (size_t i = 0; i < cells_.size(); ++i)
    if (!cells_[i]->isDeeplyEqual(table->cells_[i].get(), ignoreStyleIDs)) return false;
  return true;
}

void LWTable::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  for (const auto& cell : cells_) cell->addRelatedStylesToStyleSet(styleSet);
}

pf::String LWTable::description() const {
  return pf::String::format("%@: cells:%u grid:%@", pf::Object::description(), static_cast<uint32_t>(cells_.size()),
                            grid_->description());
}

void LWTable::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  LWTableRunXMLEncode(coder, {pf::Ref<LWTable>(const_cast<LWTable*>(this))});
}

// The pieces must belong to one table: identification, direction, leading space, bleeds and column
// widths are written once, from the first piece, and whatever differs in a later piece is not
// stored. Row heights and cells go out per piece, and the cells' rectangles count rows from the
// top of their own piece, which is how the reader checks them. An empty vector writes nothing.
void LWTableRunXMLEncode(LWXMLEncoder& coder, const std::vector<pf::Ref<LWTable>>& pieces) {
  if (pieces.empty()) return;
  const LWTable& first = *pieces.front();
  // Written as a signed number and cast back on reading: 3000000000 goes out as -1294967296.
  coder.encodeInteger(static_cast<int32_t>(first.identification()), "identification");
  coder.encodeObject(LWParagraphDirection::paragraphDirectionWithIsRTL(first.grid()->isRTL()), "direction");
  coder.encodeFloat(first.grid()->leadingSpace(), "leading-space");
  coder.encodeFloat(first.leadingBleed(), "leading-bleed");
  coder.encodeFloat(first.trailingBleed(), "trailing-bleed");
  coder.startChild("column-widths");
  for (float w : first.grid()->columns()) coder.standAloneTagAttributeFloatValue("column-width", "value", w);
  coder.endChild();
  coder.startChild("rows");
  for (const auto& piece : pieces) {
    coder.startChild("row-group");
    coder.startChild("row-heights");
    for (float h : piece->grid()->rows()) coder.standAloneTagAttributeFloatValue("row-height", "value", h);
    coder.endChild();
    coder.startChild("cells");
    for (const auto& cell : piece->cells()) coder.encodeObject(cell.get(), "cell");
    coder.endChild();
    coder.endChild();
  }
  coder.endChild();
}

namespace {

// The "value" attributes of a list of stand-alone elements.
std::vector<float> valuesOf(const pf::Object* list) {
  std::vector<float> values;
  if (const auto* array = dynamic_cast<const pf::Array*>(list)) {
    for (const auto& item : array->items()) {
      const auto* attributes = dynamic_cast<const pf::Dictionary*>(item.get());
      // An element without attributes still adds a 0, so the entries after it keep their index. Of
      // the values read, 20000 is cut to 14400, and -5 and infinity become 0.
      const float v = attributes ? attributes->stringForKey("value").floatValue() : 0;
      // A width or height is kept within what a page can hold (no side is longer than the largest paper).
      const float kept = std::isfinite(v) ? std::clamp(v, 0.0f, kMaximumGridLineSize) : 0;
      // NaN differs from every number, itself included, so this test reports it as well.
      if (kept != v) pf::log("LWTable: a column width or row height of %g is out of range; %g is used", double(v), double(kept));
      values.push_back(kept);
      if (values.size() >= kMaximumGridLines) break;
    }
  }
  return values;
}

// Just gathers the two lists of a row group. The column widths belong to the enclosing table
// element, so the grid and the piece can be made only there.
struct LWTableRowGroupReader {
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
    auto group = pf::make<pf::MutableDictionary>();
    if (pf::Object* heights = coder.decodeObjectForKey("row-heights")) group->setObject(pf::Ref<pf::Object>(heights), "row-heights");
    if (pf::Object* cells = coder.decodeObjectForKey("cells")) group->setObject(pf::Ref<pf::Object>(cells), "cells");
    return group;
  }
};

// Answers an array of pieces, one per readable row group, even when the table has a single group.
struct LWTableRunReader {
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
    auto pieces = pf::make<pf::MutableArray>();
    // The table's values are child elements; older files hold them as attributes of the table element.
    auto attribute = [&](const char* key) { return attributes ? attributes->stringForKey(key) : pf::String(); };
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    auto floatValue = [&](const char* key) {
      // A child element wins over an attribute of the same name. An infinite or NaN value becomes
      // 0 so that it cannot spread into positions computed from it.
      return finite(coder.containsValueForKey(key) ? coder.decodeFloatForKey(key) : attribute(key).floatValue());
    };
    // The attribute is read as a 64-bit number because an identification can be larger than
    // 2147483647, the most a signed 32-bit number holds.
    const uint32_t identification =
        coder.containsValueForKey("identification")
            ? static_cast<uint32_t>(coder.decodeIntegerForKey("identification"))
            : static_cast<uint32_t>(attribute("identification").longLongValue());
    bool rtl = attribute("direction") == "rtl";
    if (const auto* direction = dynamic_cast<const LWParagraphDirection*>(coder.decodeObjectForKey("direction")))
      rtl = direction->isRTL();
    const float leadingSpace = floatValue("leading-space"), leadingBleed = floatValue("leading-bleed"),
                trailingBleed = floatValue("trailing-bleed");
    const std::vector<float> columns = valuesOf(coder.decodeObjectForKey("column-widths"));
    const auto* groups = dynamic_cast<const pf::Array*>(coder.decodeObjectForKey("rows"));
    if (!groups) return pieces;
    size_t cellCount = 0;
    for (const auto& item : groups->items()) {
      const auto* group = dynamic_cast<const pf::Dictionary*>(item.get());
      if (!group) continue;
      LWTableGrid grid(columns, valuesOf(group->objectForKey("row-heights")), leadingSpace, rtl);
      const LWGridSize size = grid.gridSize();
      std::vector<pf::Ref<LWTableCell>> cells;
      if (const auto* list = dynamic_cast<const pf::Array*>(group->objectForKey("cells"))) {
        for (const auto& c : list->items()) {
          // A cell at x = 2 with width 2 ends at 4 and is dropped from a grid of 3 columns. The
          // count is raised in the last part of the condition, so cells refused for their position
          // do not use up the limit, which runs over all the groups.
          auto* cell = dynamic_cast<LWTableCell*>(c.get());
          // Only cells that lie inside the piece's grid are kept.
          if (!cell || LWGridRectMaxX(cell->gridRect()) > size.width ||
              LWGridRectMaxY(cell->gridRect()) > size.height || ++cellCount > kMaximumCells)
            continue;
          cells.emplace_back(cell);
        }
      }
      // A group without cells still becomes a piece with its rows. The table copies the grid, so a
      // local one will do.
      pieces->addObject(pf::make<LWTable>(std::move(cells), grid, leadingBleed, trailingBleed, identification));
    }
    return pieces;
  }
};

}  // namespace

// What this builds is the reader's array of pieces, not a single LWTable. The retainer keeps the
// attributes of the size elements as dictionaries, which is the form valuesOf expects.
pf::Ref<LWXMLObjectBuilding> LWTable::xmlBuilder() {
  auto retainer = LWXMLTagAttributesRetainer::builder();
  auto rowGroup = LWXMLObjectBuilder::forClass<LWTableRowGroupReader>({
      {"row-heights", LWXMLNSArrayBuilder::builderWithElementBuilder(retainer, "row-height")},
      {"cells", LWXMLNSArrayBuilder::builderWithElementBuilder(LWTableCell::xmlBuilder(), "cell")},
  });
  pf::Ref<LWXMLObjectBuilding> number = LWXMLNSNumberBuilder::builder();
  return LWXMLObjectBuilder::forClass<LWTableRunReader>({
      {"identification", number},
      {"direction", LWParagraphDirection::xmlBuilder()},
      {"leading-space", number},
      {"leading-bleed", number},
      {"trailing-bleed", number},
      {"column-widths", LWXMLNSArrayBuilder::builderWithElementBuilder(retainer, "column-width")},
      {"rows", LWXMLNSArrayBuilder::builderWithElementBuilder(rowGroup, "row-group")},
  });
}

// Renumbers the pieces whose identification equals that of a neighbour. Pieces next to each other
// with the same old number get the same new one, so a table in several pieces stays together.
// Pieces 7, 7, 9 pasted after a table 7 and before a table 3 come out as n, n, 9 with n a fresh
// number.
std::vector<pf::Ref<LWTable>> LWTablePiecesForPasteBeside(const std::vector<pf::Ref<LWTable>>& pieces,
                                                          uint32_t precedingIdentification,
                                                          uint32_t followingIdentification) {
  std::vector<pf::Ref<LWTable>> result;
  result.reserve(pieces.size());
  // One new identification per pasted table (per run of equal identifications).
  uint32_t lastOld = 0, lastNew = 0;
  bool havePrevious = false;
  for (const auto& piece : pieces) {
    const uint32_t id = piece->identification();
    const bool clashes = (id == precedingIdentification || id == followingIdentification);
    if (!clashes) {
      // Goes in as it is, not copied. Forgetting the previous number makes a later run of the same
      // old identification count as another table: 7, 9, 7 beside a 7 gets two new numbers.
      result.push_back(piece);
      havePrevious = false;
      continue;
    }
    if (!havePrevious || lastOld != id) {
      lastOld = id;
      lastNew = LWTable::getUniqueIdentification();
      // A fresh number differs from the last one handed out, but a neighbour read from a document
      // may carry the same value by chance.
      while (lastNew == precedingIdentification || lastNew == followingIdentification)
        lastNew = LWTable::getUniqueIdentification();
      havePrevious = true;
    }
    result.push_back(piece->tableCopyWithIdentification(lastNew));
  }
  return result;
}

/*
 * Makes shifted copies of a cell's name, compares and hashes such names, and converts between a
 * name and a place in text. A spec is built from a location by reading the cell's grid rectangle.
 * It is turned back by fetching the table at the stored offset and asking for the cell at the
 * rectangle's origin, so the size plays no part on the way back.
 */
#include "editing/LWCellSpec.h"

#include "editing/LWEditAttributedStringAdditions.h"
#include "model/tables/LWTable.h"

pf::Ref<LWCellSpec> LWCellSpec::cellSpecByAdditingTableOffset(uint32_t delta) const {
  return cellSpecWithTableOffset(tableOffset_ + delta, gridRect_);
}
// The delta must not exceed the stored offset: the subtraction is unsigned, so 5 less 7 would give
// 4294967294.
pf::Ref<LWCellSpec> LWCellSpec::cellSpecBySubtractingTableOffset(uint32_t delta) const {
  return cellSpecWithTableOffset(tableOffset_ - delta, gridRect_);
}
pf::Ref<LWCellSpec> LWCellSpec::cellSpecWithOffset(uint32_t offset) const {
  return cellSpecWithTableOffset(offset, gridRect_);
}

bool LWCellSpec::isEqualToCellSpec(const LWCellSpec* other) const {
  return other && other->tableOffset_ == tableOffset_ && LWGridRectsEqual(other->gridRect_, gridRect_);
}

bool LWCellSpec::isEqual(const pf::Object* other) const {
  const auto* spec = dynamic_cast<const LWCellSpec*>(other);
  return spec && typeid(*spec) == typeid(*this) && isEqualToCellSpec(spec);
}

// Mixes the offset and the four rectangle numbers, the values equality looks at, so equal specs
// hash alike. The cast keeps a negative number from filling the high half with sign bits.
size_t LWCellSpec::hash() const {
  size_t h = tableOffset_ * 0x9E3779B97F4A7C15ull;
  for (int32_t v : {gridRect_.origin.x, gridRect_.origin.y, gridRect_.size.width, gridRect_.size.height})
    h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
  return h;
}

pf::String LWCellSpec::description() const {
  return pf::String::format("%@: tableOffset:%d gridRect:%@", pf::Object::description(), int32_t(tableOffset_),
                            describeGridRect(gridRect_));
}

pf::Ref<LWCellSpec> cellSpecOfCellAtTextLocation(const LWTable& table, LWTextLocation location) {
  pf::Ref<LWTableCell> cell = location.inTable && location.locationInTable.cellIndex < table.cells().size()
                                   ? cellAtTextLocation(table, location)
                                   : nullptr;
  return LWCellSpec::cellSpecWithTableOffset(LWTextLocationGetTableOffset(location),
                                             cell ? cell->gridRect() : LWGridRectMake(0, 0, 0, 0));
}

LWTableCellLocation tableCellLocationForCellSpec(const pf::AttributedString& text, const LWCellSpec* spec) {
  uint32_t offset = spec ? spec->tableOffset() : 0;
  LWGridPoint origin = spec ? spec->gridRect().origin : LWGridPointMake(0, 0);
  pf::Ref<LWTable> table = tableAtTextLocation(text, LWTextLocationMakeTable(offset, 0, 0));
  LWTableCell* cell = table ? table->getCellAtGridPoint(origin) : nullptr;
  uint32_t index = 0x7FFFFFFF;
  if (cell) {
    const auto& cells = table->cells();
    // The table answers a cell pointer but a location needs an index, so the cell is looked up by
    // identity.
    for (uint32_t i = 0; i < cells.size(); ++i)
      if (cells[i].get() == cell) index = i;
  }
  return LWTableCellLocationMake(offset, index);
}

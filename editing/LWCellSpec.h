#pragma once
// Names a table cell so that the name survives edits: the offset of its table's character and the cell's grid
// rectangle. Editors move the offset along with text edits and turn the name back into a cell when they need one.

#include <cstdint>

#include "foundation/geometry/LWGridGeometry.h"
#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTable;

class LWCellSpec final : public pf::Object {
 public:
  LWCellSpec(uint32_t tableOffset, LWGridRect gridRect) : tableOffset_(tableOffset), gridRect_(gridRect) {}
  static pf::Ref<LWCellSpec> cellSpecWithTableOffset(uint32_t tableOffset, LWGridRect gridRect) {
    return pf::make<LWCellSpec>(tableOffset, gridRect);
  }

  uint32_t tableOffset() const { return tableOffset_; }
  LWGridRect gridRect() const { return gridRect_; }
  pf::Ref<LWCellSpec> cellSpecByAdditingTableOffset(uint32_t delta) const;
  pf::Ref<LWCellSpec> cellSpecBySubtractingTableOffset(uint32_t delta) const;
  pf::Ref<LWCellSpec> cellSpecWithOffset(uint32_t offset) const;

  bool isEqualToCellSpec(const LWCellSpec* other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::String description() const override;

 private:
  uint32_t tableOffset_;
  LWGridRect gridRect_;
};

// The spec of the cell at a table location; the zero rectangle when the location names no cell.
pf::Ref<LWCellSpec> cellSpecOfCellAtTextLocation(const LWTable& table, LWTextLocation location);
// The table cell a spec names in text: the cell covering the rectangle's origin (0, 0 for no spec). Cell index
// 0x7FFFFFFF when there is no table there or no cell at the origin.
LWTableCellLocation tableCellLocationForCellSpec(const pf::AttributedString& text, const LWCellSpec* spec);

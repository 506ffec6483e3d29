#pragma once
// The object through which editors work on one table of a text: it joins the run of table characters around an
// offset into one editable table (tableRepresentation), lets its caller change that table, and writes the changed
// rows back into the string (madeChangesInTableRepresentation): the pieces of the rows the table marked changed are
// replaced by new ones, the others stay as they are, in one modification of the string, one undo step. The joined
// table is kept until someone else changes the string: after its own write-back it stands for the text as written
// (its specs in the new pieces' numbering); any other change drops it, and the next request reads it again.
//
// The owner keeps tableOffset (the table's first character) current when text before the table changes length.

#include <cstdint>
#include <functional>
#include <vector>

#include "editing/LWCellSpec.h"
#include "editing/LWString.h"
#include "editors/tables/LWEditableTable.h"

class LWRenderedTable;
class LWRenderedTableCell;
class LWStrikeBox;
class LWStrikeContainerProvider;

class LWTableStringAdapter final : public pf::Object, private LWStringClient {
 public:
  // containerProvider: where the table's rendering is found (borrowed: its owner keeps it while the adapter lives);
  // may be null.
  LWTableStringAdapter(pf::Ref<LWString> ownerString, uint32_t tableOffset,
                       LWStrikeContainerProvider* borrowedContainerProvider);
  ~LWTableStringAdapter() override;

  LWString* ownerString() const { return ownerString_.get(); }
  void setOwnerString(pf::Ref<LWString> ownerString);
  uint32_t tableOffset() const { return tableOffset_; }
  void setTableOffset(uint32_t offset) { tableOffset_ = offset; }
  LWStrikeContainerProvider* containerProvider() const { return containerProvider_; }
  void setContainerProvider(LWStrikeContainerProvider* borrowedContainerProvider) {
    containerProvider_ = borrowedContainerProvider;
  }

  // The editable table, read from the characters when there is none.
  LWEditableTable* tableRepresentation();
  void buildTableRepresentationFromString();
  // The characters of the current representation: one U+F400 per piece under "inlineTablekey".
  pf::Ref<pf::AttributedString> buildStringFromTableRepresentation();
  // Writes the pieces of the changed rows over theirs (one modification; nothing when nothing changed) and keeps
  // the representation, which now reads as the text.
  void madeChangesInTableRepresentation();
  // The table's run of characters around tableOffset (empty when no table stands there).
  pf::Range tableRange() const;

  // Checks the spelling of the cells (absolute specs) in place, without undo, then has the table laid out again.
  void checkSpellingInCells(const std::vector<pf::Ref<LWCellSpec>>& specs, int64_t spellDocumentTag);
  // The distinct rendered cells of the specs (absolute, sorted by offset); empty with "renderedCellsForSpecs:can't
  // find table" logged when one of them is not laid out.
  std::vector<const LWRenderedTableCell*> renderedCellsForSpecs(const std::vector<pf::Ref<LWCellSpec>>& specs) const;
  // The rendered table piece that shows the character at an offset, the container that holds it and where the
  // piece's grid origin lies in that container; null when it is not laid out.
  const LWRenderedTable* renderedTableAtOffset(uint32_t offset, const LWStrikeBox** container,
                                               pf::Point* gridOriginInContainer) const;

 private:
  void lwStringClientStringChanged(LWString* string, const LWDemageRecord& demage) override;

  pf::Ref<LWString> ownerString_;
  uint32_t tableOffset_;
  LWStrikeContainerProvider* containerProvider_;
  pf::Ref<LWEditableTable> tableRepresentation_;
  int32_t inhibitStringUpdate_ = 0;
};

// A table's column widths and leading space, or one row's height (rows counted over the whole table), as dragged in a
// view, written into the table at tableOffset of string in one modification (one undo step). willEdit runs first,
// once the table is found; false, and nothing written, when no table starts there or the row is not one of it.
bool LWSetTableColumnsInString(LWString& string, uint32_t tableOffset, const std::vector<float>& widths,
                               float leadingSpace, const std::function<void()>& willEdit = {});
bool LWSetTableRowHeightInString(LWString& string, uint32_t tableOffset, int32_t row, float height,
                                 const std::function<void()>& willEdit = {});

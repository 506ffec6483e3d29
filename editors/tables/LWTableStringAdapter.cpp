/*
 * Joins the table characters of a string into one editable table on demand, and on write-back
 * replaces as short a stretch of those characters as the unchanged rows allow. Reading starts from
 * tableRange(), so the stored offset must point at a table character; otherwise the range is empty
 * and nothing is written. The cached table and the string are kept in step by the client callback,
 * which a counter silences during the adapter's own write. Rendering lookups use the container
 * provider instead and do not touch the cached table. The two free functions at the end run the
 * whole read, change and write cycle through a short-lived adapter.
 */
#include "editors/tables/LWTableStringAdapter.h"

#include <algorithm>

#include "editing/LWAttributedStringBoundaries.h"
#include "editing/LWSpellingMarks.h"
#include "editing/LWStringEditing.h"
#include "editors/text/LWStrikeContainerProvider.h"
#include "layout/layout/LWTableLayout.h"
#include "layout/render/LWRenderedTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Log.h"

namespace {

// The bounds test comes first, so an offset equal to the length gives null instead of a read past
// the end. The pointer is borrowed from the string's attributes and must not outlive them.
LWTable* pieceAt(const pf::AttributedString& text, uint32_t offset) {
  if (offset >= text.length() || text.characterAtIndex(offset) != kLWTableCharacter) return nullptr;
  return pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, offset));
}

}  // namespace

LWTableStringAdapter::LWTableStringAdapter(pf::Ref<LWString> ownerString, uint32_t tableOffset,
                                           LWStrikeContainerProvider* borrowedContainerProvider)
    : ownerString_(std::move(ownerString)), tableOffset_(tableOffset), containerProvider_(borrowedContainerProvider) {
  if (ownerString_) ownerString_->registerClient(this);
}

// The string was given a plain pointer to this adapter, so it has to be withdrawn before the
// adapter goes; a later change would otherwise call a destroyed object.
LWTableStringAdapter::~LWTableStringAdapter() {
  if (ownerString_) ownerString_->unregisterClient(this);
}

void LWTableStringAdapter::setOwnerString(pf::Ref<LWString> ownerString) {
  // Unregistering comes before the assignment, because afterwards the old string can no longer be
  // reached from here.
  if (ownerString_) ownerString_->unregisterClient(this);
  ownerString_ = std::move(ownerString);
  if (ownerString_) ownerString_->registerClient(this);
}

pf::Range LWTableStringAdapter::tableRange() const {
  const pf::MutableAttributedString* text = ownerString_ ? ownerString_->skankyGetMutableAttributedString() : nullptr;
  if (!text || !pieceAt(*text, tableOffset_)) return pf::Range{tableOffset_, 0};
  return LWAttributedStringBoundaries::getTableRangeAtOffset(*text, tableOffset_);
}

// Yields an empty table, not null, when there is no string or no table at the offset. The pointer
// is borrowed: a foreign change to the string releases the table, so callers ask again instead of
// keeping it.
LWEditableTable* LWTableStringAdapter::tableRepresentation() {
  if (!tableRepresentation_) buildTableRepresentationFromString();
  return tableRepresentation_.get();
}

void LWTableStringAdapter::buildTableRepresentationFromString() {
  auto table = pf::make<LWEditableTable>();
  if (const pf::MutableAttributedString* text = ownerString_ ? ownerString_->skankyGetMutableAttributedString() : nullptr) {
    const pf::Range range = tableRange();
    for (uint32_t at = range.location; at < range.location + range.length; ++at)
      if (LWTable* piece = pieceAt(*text, at)) table->addTable(*piece);
    table->finishJoining();
  }
  tableRepresentation_ = std::move(table);
}

namespace {

// One U+F400 per piece, each carrying its piece and what the table's first character carried besides it.
pf::Ref<pf::MutableAttributedString> charactersForPieces(const std::vector<pf::Ref<LWTable>>& pieces,
                                                          const pf::Dictionary* carried) {
  auto characters = pf::make<pf::MutableAttributedString>();
  for (const pf::Ref<LWTable>& piece : pieces) {
    // Each piece gets its own dictionary, because the next line writes the piece into it; a shared
    // one would be overwritten by the following piece, and carried itself must stay as it was.
    auto attributes = carried ? carried->mutableCopy() : pf::make<pf::MutableDictionary>();
    attributes->setObject(piece, kInlineTableKey);
    characters->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, kLWTableCharacter)), attributes));
  }
  return characters;
}

}  // namespace

pf::Ref<pf::AttributedString> LWTableStringAdapter::buildStringFromTableRepresentation() {
  LWEditableTable* table = tableRepresentation();
  if (!table) return pf::make<pf::MutableAttributedString>();
  // With nothing carried, the characters hold only their piece; the attributes of the table's
  // first character are added just in the write-back.
  return charactersForPieces(table->decompose(), nullptr);
}

// Keeps whole pieces from both ends and rewrites what lies between. Example: pieces of 4, 3 and 5
// rows, with only row 5 (from 0) changed, leave 5 unchanged rows at the start and 6 at the end.
// From the top 4 fits but 4 + 3 does not; from the bottom 5 fits but 5 + 3 does not. If both outer
// pieces are keepable, rows 4 up to but not including 7 are decomposed and only the second
// character is replaced.
void LWTableStringAdapter::madeChangesInTableRepresentation() {
  if (!ownerString_) return;
  const pf::Range range = tableRange();
  // Nothing stands at the offset: there is nothing to write over.
  if (range.length == 0 || !tableRepresentation_ || tableRepresentation_->isEmpty()) {
    // An emptied table is not written as a deletion: the text stays, and the next request reads
    // the table from it again.
    tableRepresentation_ = nullptr;
    return;
  }
  LWEditableTable& table = *tableRepresentation_;
  // Nothing changed: nothing is written, and the table stays what the text holds.
  if (!table.hasChanges()) return;
  const pf::MutableAttributedString& text = *ownerString_->skankyGetMutableAttributedString();
  // The pieces standing in the text. One can stay where its rows lie wholly in a run the table did not change and
  // it carries what every new piece would (the identification and both bleeds).
  const float leading = table.calculateLeadingBleed(), trailing = table.calculateTrailingBleed();
  std::vector<int32_t> pieceRows;
  std::vector<bool> keepable;
  for (uint32_t at = range.location; at < range.location + range.length; ++at) {
    const LWTable* piece = pieceAt(text, at);
    // A character without a grid counts as 0 rows and is not keepable, so it ends the kept run on
    // either side.
    const int32_t rows = piece && piece->grid() ? int32_t(piece->grid()->rows().size()) : 0;
    pieceRows.push_back(rows);
    keepable.push_back(rows > 0 && piece->identification() == table.tableIdentification() &&
                       piece->leadingBleed() == leading && piece->trailingBleed() == trailing);
  }
  const size_t count = pieceRows.size();
  const int32_t rows = table.gridSize().height;
  size_t top = 0, bottom = 0;
  int32_t topRows = 0, bottomRows = 0;
  while (top < count && keepable[top] && topRows + pieceRows[top] <= table.unchangedRowsAtStart())
    topRows += pieceRows[top++];
  // Testing top + bottom against count keeps a piece already taken from the top from being counted
  // again from the bottom.
  while (top + bottom < count && keepable[count - 1 - bottom] &&
         bottomRows + pieceRows[count - 1 - bottom] <= table.unchangedRowsAtEnd())
    bottomRows += pieceRows[count - 1 - bottom++];
  std::vector<pf::Ref<LWTable>> middle;
  // Kept rows are counted in the old pieces but rows in the changed table, so they may not fit
  // together: 4 kept above and 4 below in a table now 6 rows high give 8 > 6, and the band is not
  // even tried.
  if (topRows + bottomRows > rows || !table.decomposeRows(topRows, rows - bottomRows, &middle)) {
    // The runs do not meet the table's bands: the whole table is written.
    top = bottom = 0;
    middle = table.decompose();
  }
  // The write below is this adapter's own: it keeps the table it wrote from.
  struct Inhibited {
    // A reference to the adapter's counter, so that the destructor lowers it again however the
    // function is left.
    int32_t& count;
    explicit Inhibited(int32_t& c) : count(c) { ++count; }
    ~Inhibited() { --count; }
  } inhibited(inhibitStringUpdate_);
  // Copied before the write, which may replace the very character these attributes are read from.
  pf::Ref<pf::MutableDictionary> carried = text.attributesAtIndex(tableOffset_)->mutableCopy();
  carried->removeObjectForKey(kInlineTableKey);
  pf::Ref<pf::MutableAttributedString> characters = charactersForPieces(middle, carried);
  const pf::Range replaced{range.location + uint32_t(top), uint32_t(count - top - bottom)};
  LWStringRawInsertAttributedCharacters(*ownerString_, *characters, replaced);
  // The table now reads as the text holds it: kept pieces, then the new ones.
  std::vector<int32_t> written(pieceRows.begin(), pieceRows.begin() + long(top));
  for (const pf::Ref<LWTable>& piece : middle) written.push_back(int32_t(piece->grid()->rows().size()));
  written.insert(written.end(), pieceRows.end() - long(bottom), pieceRows.end());
  table.didWriteBack(std::move(written));
}

void LWTableStringAdapter::lwStringClientStringChanged(LWString* string, const LWDemageRecord&) {
  if (string == ownerString_.get() && inhibitStringUpdate_ == 0) tableRepresentation_ = nullptr;
}

void LWTableStringAdapter::checkSpellingInCells(const std::vector<pf::Ref<LWCellSpec>>& specs,
                                                int64_t spellDocumentTag) {
  if (!ownerString_) return;
  pf::MutableAttributedString* text = ownerString_->skankyGetMutableAttributedString();
  for (const pf::Ref<LWCellSpec>& spec : specs) {
    LWTable* piece = spec ? pieceAt(*text, spec->tableOffset()) : nullptr;
    LWTableCell* cell = piece ? piece->getCellAtGridPoint(spec->gridRect().origin) : nullptr;
    pf::MutableAttributedString* contents = cell ? cell->mutableContents() : nullptr;
    if (!contents) continue;
    // The last character of the contents is left out of the check: 6 characters give the range 0
    // to 5, and empty contents give an empty range instead of wrapping below zero.
    const uint32_t length = contents->length() > 0 ? contents->length() - 1 : 0;
    LWSpellingMarks::checkSpellingInRange(*contents, pf::Range{0, length}, spellDocumentTag, false, false, true);
    // The marks were set directly in the cell's contents, so the caches of the cell and then of
    // its piece are cleared before the table's range is reported for redrawing below.
    cell->clearCache();
    LWTableClearCache(piece, false);
  }
  const pf::Range range = tableRange();
  if (range.length) ownerString_->demageRenderingAtRange(range);
}

const LWRenderedTable* LWTableStringAdapter::renderedTableAtOffset(uint32_t offset, const LWStrikeBox** container,
                                                                   pf::Point* gridOriginInContainer) const {
  const LWStrikeBox* box =
      containerProvider_ ? containerProvider_->strikeContainerProviderGetContainerForOffset(offset) : nullptr;
  const LWRenderedTable* table = box ? box->renderedTableAtOffset(offset, gridOriginInContainer) : nullptr;
  // The container is reported only together with a table, so callers never get a box that lacks
  // the piece. Without a box the grid origin is left unwritten.
  if (container) *container = table ? box : nullptr;
  return table;
}

std::vector<const LWRenderedTableCell*> LWTableStringAdapter::renderedCellsForSpecs(
    const std::vector<pf::Ref<LWCellSpec>>& specs) const {
  std::vector<const LWRenderedTableCell*> cells;
  const LWRenderedTable* table = nullptr;
  uint32_t tableOffset = 0;
  for (const pf::Ref<LWCellSpec>& spec : specs) {
    if (!spec) continue;
    // Testing table first makes the initial offset of 0 harmless, even for a table that stands at
    // offset 0.
    if (!table || spec->tableOffset() != tableOffset) {
      tableOffset = spec->tableOffset();
      table = renderedTableAtOffset(tableOffset, nullptr, nullptr);
      if (!table) {
        pf::log("renderedCellsForSpecs:can't find table");
        // One piece without a rendering discards the cells already collected too, so the caller
        // never works on part of the range.
        return {};
      }
    }
    const LWRenderedTableCell* cell = table->getCellAtGridPoint(spec->gridRect().origin);
    // Several specs can lead to the same rendered cell; it is listed once, at its first place.
    if (cell && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  return cells;
}

bool LWSetTableColumnsInString(LWString& string, uint32_t tableOffset, const std::vector<float>& widths,
                               float leadingSpace, const std::function<void()>& willEdit) {
  auto adapter = pf::make<LWTableStringAdapter>(pf::Ref<LWString>(&string), tableOffset, nullptr);
  LWEditableTable* table = adapter->tableRepresentation();
  if (!table || table->isEmpty()) return false;
  if (willEdit) willEdit();
  // Negative input becomes 0, so widths of 120 and -5 set columns 0 and 1 to 120 and 0. Columns
  // beyond the end of widths are not set here.
  for (size_t i = 0; i < widths.size(); ++i) table->setColumnWidth(std::max(widths[i], 0.0f), int32_t(i));
  table->setLeadingSpace(std::max(leadingSpace, 0.0f));
  adapter->madeChangesInTableRepresentation();
  return true;
}

bool LWSetTableRowHeightInString(LWString& string, uint32_t tableOffset, int32_t row, float height,
                                 const std::function<void()>& willEdit) {
  auto adapter = pf::make<LWTableStringAdapter>(pf::Ref<LWString>(&string), tableOffset, nullptr);
  LWEditableTable* table = adapter->tableRepresentation();
  // Valid rows run from 0 to height - 1: in a table of 5 rows, row 5 is refused before willEdit
  // runs.
  if (!table || row < 0 || row >= table->gridSize().height) return false;
  if (willEdit) willEdit();
  table->setRowHeight(std::max(height, 0.0f), row);
  adapter->madeChangesInTableRepresentation();
  // True means the row was found; if the table reports no change, the write-back leaves the string
  // alone.
  return true;
}

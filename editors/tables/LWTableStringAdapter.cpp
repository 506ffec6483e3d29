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

LWTableStringAdapter::~LWTableStringAdapter() {
  if (ownerString_) ownerString_->unregisterClient(this);
}

void LWTableStringAdapter::setOwnerString(pf::Ref<LWString> ownerString) {
  if (ownerString_) ownerString_->unregisterClient(this);
  ownerString_ = std::move(ownerString);
  if (ownerString_) ownerString_->registerClient(this);
}

pf::Range LWTableStringAdapter::tableRange() const {
  const pf::MutableAttributedString* text = ownerString_ ? ownerString_->skankyGetMutableAttributedString() : nullptr;
  if (!text || !pieceAt(*text, tableOffset_)) return pf::Range{tableOffset_, 0};
  return LWAttributedStringBoundaries::getTableRangeAtOffset(*text, tableOffset_);
}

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

pf::Ref<pf::AttributedString> LWTableStringAdapter::buildStringFromTableRepresentation() {
  auto characters = pf::make<pf::MutableAttributedString>();
  LWEditableTable* table = tableRepresentation();
  if (!table) return characters;
  for (const pf::Ref<LWTable>& piece : table->decompose()) {
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(piece, kInlineTableKey);
    characters->appendAttributedString(pf::AttributedString(pf::String(std::u16string(1, kLWTableCharacter)), attributes));
  }
  return characters;
}

void LWTableStringAdapter::madeChangesInTableRepresentation() {
  if (!ownerString_) return;
  const pf::Range range = tableRange();
  // Nothing stands at the offset: there is nothing to write over.
  if (range.length == 0 || !tableRepresentation_ || tableRepresentation_->isEmpty()) {
    tableRepresentation_ = nullptr;
    return;
  }
  // The write below is this adapter's own: it keeps the table it wrote from until the end.
  struct Inhibited {
    int32_t& count;
    explicit Inhibited(int32_t& c) : count(c) { ++count; }
    ~Inhibited() { --count; }
  } inhibited(inhibitStringUpdate_);
  pf::Ref<pf::AttributedString> built = buildStringFromTableRepresentation();
  pf::Ref<pf::MutableAttributedString> characters = built->mutableCopy();
  // Every character keeps what the table's first one carried besides its piece.
  pf::Ref<pf::MutableDictionary> carried =
      ownerString_->skankyGetMutableAttributedString()->attributesAtIndex(tableOffset_)->mutableCopy();
  carried->removeObjectForKey(kInlineTableKey);
  if (characters->length() && carried->count())
    characters->addAttributes(carried, pf::Range{0, characters->length()});
  LWStringRawInsertAttributedCharacters(*ownerString_, *characters, range);
  tableRepresentation_ = nullptr;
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
    const uint32_t length = contents->length() > 0 ? contents->length() - 1 : 0;
    LWSpellingMarks::checkSpellingInRange(*contents, pf::Range{0, length}, spellDocumentTag, false, false, true);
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
    if (!table || spec->tableOffset() != tableOffset) {
      tableOffset = spec->tableOffset();
      table = renderedTableAtOffset(tableOffset, nullptr, nullptr);
      if (!table) {
        pf::log("renderedCellsForSpecs:can't find table");
        return {};
      }
    }
    const LWRenderedTableCell* cell = table->getCellAtGridPoint(spec->gridRect().origin);
    if (cell && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  return cells;
}

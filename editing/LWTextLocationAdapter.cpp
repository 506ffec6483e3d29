#include "editing/LWTextLocationAdapter.h"

#include "editing/LWStringEditing.h"
#include "model/citations/LWExternalCitation.h"
#include "model/objects/LWHyperlink.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "platform/foundation/Log.h"

namespace {

LWTable* tableAt(const pf::AttributedString& text, uint32_t offset) {
  if (offset >= text.length()) return nullptr;
  return pf::cast<LWTable>(text.attributeAtIndex(kInlineTableKey, offset).get());
}

LWTableCell* cellAt(LWTable* table, LWTextLocation location) {
  if (!table) return nullptr;
  const uint32_t i = location.locationInTable.cellIndex;
  return i < table->cells().size() ? table->cells()[i].get() : nullptr;
}

// The text of the inline element at a location in text (the offset of its first character is the location's
// inline offset, relative to text).
const pf::AttributedString* inlineText(const pf::AttributedString& text, uint32_t offset, int32_t type) {
  if (offset >= text.length()) return nullptr;
  auto attributes = text.attributesAtIndex(offset);
  if (type == kLWInlineLocationCitation)
    if (auto* c = attributes->objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey))
      return c->renderedString();
  if (type == kLWInlineLocationHyperlink)
    if (auto* h = attributes->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) return h->displayText();
  return nullptr;
}

// The offset of the inline element's character in the text that encloses it (the cell's text when in a table).
uint32_t inlineOffset(LWTextLocation location) {
  return location.inTable ? location.locationInTable.offsetInsideCell : location.rootOffset;
}

}  // namespace

LWTextLocationAdapter::LWTextLocationAdapter(pf::Ref<LWString> partString, LWTextLocation location)
    : textWrapper_(partString), partString_(std::move(partString)), textLocation_(location) {
  const pf::AttributedString& part = *partString_->skankyGetMutableAttributedString();
  if (location.inTable) {
    if (LWTableCell* cell = cellAt(tableAt(part, location.rootOffset), location)) {
      cellWrapper_ = pf::make<LWString>(cell->contents()->mutableCopy(), nullptr, false, true);
      cellWrapper_->registerClient(this);
      textWrapper_ = cellWrapper_;
    }
  }
  if (location.inlineLocationType != kLWInlineLocationNone) {
    const pf::AttributedString& enclosing = cellWrapper_ ? *cellWrapper_->skankyGetMutableAttributedString() : part;
    if (const pf::AttributedString* inner = inlineText(enclosing, inlineOffset(location), location.inlineLocationType)) {
      inlineWrapper_ = pf::make<LWString>(inner->mutableCopy(), nullptr, false, false);
      inlineWrapper_->registerClient(this);
      textWrapper_ = inlineWrapper_;
    }
  }
}

LWTextLocationAdapter::~LWTextLocationAdapter() {
  if (cellWrapper_) cellWrapper_->unregisterClient(this);
  if (inlineWrapper_) inlineWrapper_->unregisterClient(this);
}

void LWTextLocationAdapter::lwStringClientStringChanged(LWString* string, const LWDemageRecord&) {
  if (string == cellWrapper_.get()) writeBackCell();
  else if (string == inlineWrapper_.get()) writeBackInline();
}

void LWTextLocationAdapter::writeBackCell() {
  const uint32_t offset = textLocation_.rootOffset;
  LWTable* table = tableAt(*partString_->skankyGetMutableAttributedString(), offset);
  if (!cellAt(table, textLocation_)) return;
  auto copy = table->tableCopy();
  cellAt(copy.get(), textLocation_)->setContents(*cellWrapper_->skankyGetMutableAttributedString());
  LWStringApplyInlineAttribute(*partString_, kInlineTableKey, copy, pf::Range{offset, 1});
}

void LWTextLocationAdapter::writeBackInline() {
  LWString& enclosing = cellWrapper_ ? *cellWrapper_ : *partString_;
  pf::MutableAttributedString& e = *enclosing.skankyGetMutableAttributedString();
  const uint32_t at = inlineOffset(textLocation_);
  const pf::AttributedString& edited = *inlineWrapper_->skankyGetMutableAttributedString();
  if (at >= e.length()) return;
  auto attributes = e.attributesAtIndex(at);
  pf::Ref<pf::AttributedString> model;
  pf::Range run;
  switch (textLocation_.inlineLocationType) {
    case kLWInlineLocationCitation:
      if (auto* c = attributes->objectForKeyOfClass<LWExternalCitation>(kInlineExternalCitationKey)) {
        run = getCitationRangeAtOffset(e, at);
        model = c->citationBySettingNewRenderedString(edited)->modelString(attributes.get());
      }
      break;
    case kLWInlineLocationHyperlink:
      if (auto* h = attributes->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) {
        run = getHyperlinkRangeAtOffset(e, at);
        model = h->hyperlinkBySettingDisplayText(&edited)->modelString(attributes.get());
      }
      break;
    default:
      pf::log("LWTextLocationAdapter - bad location type");
      return;
  }
  if (model && run.length) LWStringRawInsertAttributedCharacters(enclosing, *model, run);
}

LWTextLocationAccessCache* LWTextLocationAccessCacheClear(LWTextLocationAccessCache* cache) {
  if (cache) *cache = LWTextLocationAccessCache{};
  return cache;
}

namespace {

template <class Store>
LWTableCell* cellForWrite(const void* owner, pf::MutableAttributedString& text, LWTextLocation location,
                          LWTextLocationAccessCache* cache, Store&& store) {
  const uint32_t offset = location.rootOffset;
  LWTable* table = tableAt(text, offset);
  if (!table) return nullptr;
  if (!cache || cache->string != owner || cache->tableOffset != offset || cache->table != table) {
    auto copy = table->tableCopy();
    store(copy, offset);
    table = copy.get();
    if (cache) *cache = LWTextLocationAccessCache{owner, offset, table};
  }
  return cellAt(table, location);
}

}  // namespace

pf::MutableAttributedString* mutableAttributedStringEnclosingTextLocation(pf::MutableAttributedString& text,
                                                                         LWTextLocation location,
                                                                         LWTextLocationAccessCache* cache) {
  if (!location.inTable) return &text;
  LWTableCell* cell = cellForWrite(&text, text, location, cache, [&](const pf::Ref<LWTable>& copy, uint32_t offset) {
    text.addAttribute(kInlineTableKey, copy, pf::Range{offset, 1});
  });
  return cell ? cell->willChangeContents() : nullptr;
}

pf::Ref<LWString> LWStringEditableLWStringEnclosingTextLocation(LWString& string, LWTextLocation location,
                                                                LWTextLocationAccessCache* cache) {
  if (!location.inTable) return pf::Ref<LWString>(&string);
  pf::MutableAttributedString& text = *string.skankyGetMutableAttributedString();
  LWTableCell* cell = cellForWrite(&string, text, location, cache, [&](const pf::Ref<LWTable>& copy, uint32_t offset) {
    LWStringApplyInlineAttribute(string, kInlineTableKey, copy, pf::Range{offset, 1});
  });
  if (!cell) return nullptr;
  return pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(cell->willChangeContents()), string.undoManager(),
                            false, true);
}

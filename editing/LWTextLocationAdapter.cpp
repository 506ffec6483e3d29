/*
 * Lets text inside table cells, citations and hyperlinks be edited as a string of its own, and
 * finds the text a location points into. The adapter edits a copy and writes outwards: a changed
 * inline text rebuilds its object in the enclosing text, and a changed cell goes into a copied
 * table set over the old one in the part string. The two enclosing-text functions instead hand out
 * the contents of a cell inside a copied table, with a cache so that a pass copies a table once.
 * The last function turns a selection into a caret where it meets a run of tracked changes.
 */
#include "editing/LWTextLocationAdapter.h"

#include "editing/LWStringEditing.h"
#include "model/citations/LWExternalCitation.h"
#include "model/objects/LWHyperlink.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "platform/foundation/Log.h"

namespace {

// The pointer is borrowed from the attribute stored in text, so it must not be kept past a call
// that replaces the table. An offset at or past the end gives null, which the callers take as no
// table.
LWTable* tableAt(const pf::AttributedString& text, uint32_t offset) {
  if (offset >= text.length()) return nullptr;
  return pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, offset));
}

// Accepts a null table so that the lookup can be nested over tableAt. An index beyond the cells
// gives null.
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

// textWrapper_ is declared before partString_, so it copies the parameter before the move empties
// it; swapping the two members would leave it null. It starts as the part string and moves inwards
// as a cell and then an inline text are found.
LWTextLocationAdapter::LWTextLocationAdapter(pf::Ref<LWString> partString, LWTextLocation location)
    : textWrapper_(partString), partString_(std::move(partString)), textLocation_(location) {
  const pf::AttributedString& part = *partString_->skankyGetMutableAttributedString();
  if (location.inTable) {
    if (LWTableCell* cell = cellAt(tableAt(part, location.rootOffset), location)) {
      // The wrapper gets no undo manager: its edits reach the part string through the write-back
      // and are undone there.
      cellWrapper_ = pf::make<LWString>(cell->contents()->mutableCopy(), nullptr, false, true);
      cellWrapper_->registerClient(this);
      textWrapper_ = cellWrapper_;
    }
  }
  if (location.inlineLocationType != kLWInlineLocationNone) {
    // Inside a cell the inline text is looked up in the cell's copy, the same string that
    // writeBackInline later changes.
    const pf::AttributedString& enclosing = cellWrapper_ ? *cellWrapper_->skankyGetMutableAttributedString() : part;
    if (const pf::AttributedString* inner = inlineText(enclosing, inlineOffset(location), location.inlineLocationType)) {
      inlineWrapper_ = pf::make<LWString>(inner->mutableCopy(), nullptr, false, false);
      inlineWrapper_->registerClient(this);
      textWrapper_ = inlineWrapper_;
    }
  }
}

// The wrappers are reference counted and a caller may still hold one after the adapter is gone, so
// they must forget it as a client here.
LWTextLocationAdapter::~LWTextLocationAdapter() {
  if (cellWrapper_) cellWrapper_->unregisterClient(this);
  if (inlineWrapper_) inlineWrapper_->unregisterClient(this);
}

void LWTextLocationAdapter::lwStringClientStringChanged(LWString* string, const LWDemageRecord&) {
  // An inline change inside a cell takes two steps: writeBackInline changes the cell's string, and
  // once that string reports its change, writeBackCell carries it into the table.
  if (string == cellWrapper_.get()) writeBackCell();
  else if (string == inlineWrapper_.get()) writeBackInline();
}

void LWTextLocationAdapter::writeBackCell() {
  // The offset is the one given at construction and is not moved along, so the table character has
  // to stay where it is while the adapter lives.
  const uint32_t offset = textLocation_.rootOffset;
  // The table is looked up anew for each change, because every write-back puts a new copy in its
  // place.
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
  // Replacing text of a different length needs the object's whole run, not only the character at
  // the location. If no object is found, run and model stay empty and nothing is written.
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
  // The table is copied unless the cache shows that the one stored here is the copy made earlier
  // in the pass. Writing ten cells of one table with one cache copies once; with a null cache it
  // copies ten times. The cache holds one table, so switching between two tables copies at each
  // switch.
  if (!cache || cache->string != owner || cache->tableOffset != offset || cache->table != table) {
    auto copy = table->tableCopy();
    // store has to keep this very object in the text: the raw pointer outlives copy only through
    // it, and the next call compares it with what the text holds.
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
  // The cache is keyed by the LWString here but by the attributed string in the function above, so
  // a cache shared between them does not match and the table is copied again.
  LWTableCell* cell = cellForWrite(&string, text, location, cache, [&](const pf::Ref<LWTable>& copy, uint32_t offset) {
    LWStringApplyInlineAttribute(string, kInlineTableKey, copy, pf::Range{offset, 1});
  });
  if (!cell) return nullptr;
  return pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(cell->willChangeContents()), string.undoManager(),
                            false, true);
}

namespace {

// The range widened at both ends over the runs of key that it touches.
pf::Range runOfKey(const pf::AttributedString& text, pf::Range x, const pf::String& key) {
  // With the key on [4, 7) of ten characters, a caret at 5 becomes [4, 7) and [2, 6) becomes [2,
  // 7). A caret at 7 stays, since only the character after it is looked at.
  const uint32_t n = text.length();
  if (n == 0) return x;
  // A caret at the end of the text has no character after it, so the last one is tried: with the
  // key on [8, 10) of ten characters, a caret at 10 widens to [8, 10).
  uint32_t start = x.location < n ? x.location : n - 1;
  uint32_t end = x.max();
  pf::Range r;
  if (text.attributeAtIndexLongestEffectiveRange(key, start, &r, pf::Range{0, n})) start = r.location;
  else start = x.location;
  const uint32_t last = x.length ? x.max() - 1 : x.location;
  if (last < n && text.attributeAtIndexLongestEffectiveRange(key, last, &r, pf::Range{0, n}) && r.max() > end)
    end = r.max();
  if (end < start) end = start;
  return pf::Range{start, end - start};
}

const pf::AttributedString* textAtLocation(const pf::AttributedString& root, LWTextLocation location) {
  const pf::AttributedString* text = &root;
  if (location.inTable) {
    LWTableCell* cell = cellAt(tableAt(root, location.rootOffset), location);
    if (!cell) return nullptr;
    text = cell->contents();
  }
  if (location.inlineLocationType != kLWInlineLocationNone)
    text = inlineText(*text, inlineOffset(location), location.inlineLocationType);
  return text;
}

}  // namespace

LWTextLocationRange LWTextLocationRangeExtendToChangeRun(LWTextLocationRange range, const pf::AttributedString& root,
                                                         bool insertions, bool checkStart) {
  const pf::String& key = insertions ? kCharacterInsertionKey : kCharacterDeletionKey;
  const LWTextLocation l = range.location;
  // The tests go from the outside in: when the table character itself carries the key, the whole
  // cell lies in the run, so the caret goes into the root text before it.
  if (l.inTable && l.rootOffset < root.length() && root.attributeAtIndex(key, l.rootOffset))
    return LWTextLocationRangeMake(LWTextLocationMakePlain(runOfKey(root, pf::Range{l.rootOffset, 1}, key).location), 0);
  if (l.inlineLocationType != kLWInlineLocationNone) {
    const pf::AttributedString* enclosing = &root;
    if (l.inTable) {
      LWTableCell* cell = cellAt(tableAt(root, l.rootOffset), l);
      enclosing = cell ? cell->contents() : nullptr;
    }
    const uint32_t at = inlineOffset(l);
    if (enclosing && at < enclosing->length() && enclosing->attributeAtIndex(key, at))
      return LWTextLocationRangeMake(
          LWTextLocationMakeByChangingFineOffset(LWTextLocationInlineLoation(l), runOfKey(*enclosing, pf::Range{at, 1}, key).location),
          0);
  }
  const pf::AttributedString* s = textAtLocation(root, l);
  if (!s) return range;
  const uint32_t f = LWTextLocationGetFineOffset(l);
  const pf::Range run = runOfKey(*s, pf::Range{f, range.length}, key);
  // An equal range did not cut into a run at either end. checkStart then looks only at the
  // character at f, and the range collapses to a caret if that one carries the key.
  if (run.location == f && run.length == range.length) {
    if (checkStart && f < s->length() && s->attributeAtIndex(key, f)) return LWTextLocationRangeMake(l, 0);
    return range;
  }
  return LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(l, run.location), 0);
}

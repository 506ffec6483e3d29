/*
 * Keeps an editable list of exception words and the table compiled from it. Edits go through
 * madeChanges(), which marks the table stale, raises the global generation and posts the
 * notification; the next call of table() compiles again.
 */
#include "layout/hyphenation/LWUserHyphenationDictionary.h"

#include "layout/hyphenation/LWExceptionTableCompiler.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

uint64_t LWUserHyphenationDictionaryGeneration = 1;

pf::Ref<LWUserHyphenationDictionary> LWUserHyphenationDictionary::withEntries(const pf::Array& entries) {
  std::vector<pf::String> list;
  for (uint32_t i = 0; i < entries.count(); i++) {
    pf::String s = pf::stringValue(entries.objectAtIndex(i));
    if (!s.isNull()) list.push_back(s);
  }
  // The list is handed to the constructor, so building a dictionary this way neither raises the
  // generation nor posts a notification.
  return pf::make<LWUserHyphenationDictionary>(std::move(list));
}

void LWUserHyphenationDictionary::addEntry(const pf::String& entry) {
  entries_.push_back(entry);
  madeChanges();
}

void LWUserHyphenationDictionary::setEntry(const pf::String& entry, uint32_t index) {
  // at() throws for an index out of range, before anything is announced; deleteEntryAtIndex
  // ignores such an index instead.
  entries_.at(index) = entry.lowercase();
  madeChanges();
}

void LWUserHyphenationDictionary::deleteEntryAtIndex(uint32_t index) {
  if (index >= entries_.size()) return;
  entries_.erase(entries_.begin() + index);
  madeChanges();
}

pf::Ref<pf::Array> LWUserHyphenationDictionary::entries() const {
  std::vector<pf::Ref<pf::Object>> items;
  for (const pf::String& s : entries_) items.push_back(pf::box(s));
  return pf::make<pf::Array>(std::move(items));
}

LWUnicharStateTable* LWUserHyphenationDictionary::table() {
  // A separate flag is needed because the compiled result may be null, and a null table must not
  // be compiled again on every call. The returned pointer is owned by this object and is replaced
  // when a changed list is recompiled.
  if (!compiledTableValid_) {
    auto compiler = pf::make<LWExceptionTableCompiler>();
    // Entries are matched against case-folded words.
    std::vector<pf::String> folded;
    for (const pf::String& s : entries_) {
      std::u16string units(s.view());
      // Folding goes unit for unit, so the length and the places of the hyphens stay the same.
      // Only the copy is folded; entries_ keeps its spelling.
      for (char16_t& u : units) u = LWHyphenationFoldUnit(u);
      folded.push_back(pf::String::fromUTF16(units.data(), units.size()));
    }
    compiler->setStrings(folded);
    compiledTable_ = compiler->compile();
    compiledTableValid_ = true;
  }
  return compiledTable_.get();
}

void LWUserHyphenationDictionary::madeChanges() {
  // The flag and the generation change before the posting, so an observer that calls table() gets
  // the new entries.
  compiledTableValid_ = false;
  LWUserHyphenationDictionaryGeneration++;
  pf::NotificationCenter::defaultCenter().postNotification(LWUserHyphenationDictionaryChangedNotification, this);
}

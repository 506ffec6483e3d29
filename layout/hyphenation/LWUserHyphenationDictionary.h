#pragma once
// LWUserHyphenationDictionary: the user's own exception words ("ta-ble"), compiled on demand. Every change posts
// "LWUserHyphenationDictionaryChanged" with the list as object; the holder of the dictionaries answers it by sending
// userDictionaryChanged to each of them.

#include <vector>

#include "layout/hyphenation/LWUnicharStateTable.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

// Counts every change of any user list and every change of the shared one, so that dictionaries know when to fetch
// the user table again.
extern uint64_t LWUserHyphenationDictionaryGeneration;

inline constexpr const char* LWUserHyphenationDictionaryChangedNotification = "LWUserHyphenationDictionaryChanged";

class LWUserHyphenationDictionary final : public pf::Object {
 public:
  LWUserHyphenationDictionary() = default;
  explicit LWUserHyphenationDictionary(std::vector<pf::String> entries) : entries_(std::move(entries)) {}
  // From an archived array of strings; other objects are skipped.
  static pf::Ref<LWUserHyphenationDictionary> withEntries(const pf::Array& entries);

  uint32_t numberOfEntries() const { return static_cast<uint32_t>(entries_.size()); }
  pf::String entryAtIndex(uint32_t index) const { return entries_.at(index); }
  void addEntry(const pf::String& entry);
  // Stores the lower-case form.
  void setEntry(const pf::String& entry, uint32_t index);
  void deleteEntryAtIndex(uint32_t index);
  // What is archived: the entries as an array of strings.
  pf::Ref<pf::Array> entries() const;

  // The compiled table, compiled on first use after a change; null when no entry is valid.
  LWUnicharStateTable* table();

 private:
  void madeChanges();

  std::vector<pf::String> entries_;
  bool compiledTableValid_ = false;
  pf::Ref<LWUnicharStateTable> compiledTable_;
};

#pragma once
// The shared sorting engine: orders sort items by their keys under a set of sorting options. It never touches a
// document; the editor that owns the selection cuts it into items and writes the result back.

#include "features/sorting/LWSortItem.h"
#include "features/sorting/LWSortingOptions.h"
#include "platform/foundation/Collections.h"

class LWSortingEngine final : public pf::Object {
 public:
  static LWSortingEngine* sharedEngine();

  // The items in sorted order, each carrying the trailing text of the input item that stood at its position. The
  // input is not changed.
  pf::Ref<pf::Array> sortItems(const pf::Array& items, const LWSortingOptions& options) const;

  // The steps of sortItems, in the order it runs them.
  // Moves every item whose key starts with the prefix under the nearest item above it without the prefix; answers
  // the number of items inserted into the parent array (0, or 1 for a dummy parent at its start).
  uint32_t packSortItems(pf::MutableArray& items, const pf::String& prefix, pf::MutableArray* parentArray,
                         uint32_t parentIndex) const;
  void applyIgnoreList(const pf::Array& ignoreList, pf::MutableArray& items) const;
  void applyProcessItemsHebrew(pf::MutableArray& items) const;
  // Drops the ASCII apostrophe after a Hebrew letter and the ASCII double quote between two Hebrew letters.
  pf::String processStringForHebrew(const pf::String& string) const;
  void applyEnclosedIgnore(const LWSortingIgnoreEnclosure* enclosure, pf::MutableArray& items,
                           bool removeAfter) const;
  void sortAlphabetically(pf::MutableArray& items, const LWSortingOptions& options) const;
  void sortNumerically(pf::MutableArray& items, const LWSortingOptions& options) const;
  void unpackItems(pf::MutableArray& items) const;
  void applyOriginalTrailersFromItems(const pf::Array& originalItems, pf::MutableArray& items) const;
};

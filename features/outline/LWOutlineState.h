#pragma once
// The outline pane's state as a document keeps it (the "outline-state" dictionary of its "outline-settings"):
// whether tags show in their own groups, the open flag of every outline element in order, and one entry per tree
// (the headings' and each group's, by the flow's level and index, the bookmarks' {-2, 1}) with its open flag.
// Documents of earlier versions kept it under other keys ("mainMapDisclosureStates", "treeDictionaries" with
// "treeSpec" and "treeOpenState", "kDisplayTagsSeparately"), which are read too. Values of a wrong kind are passed
// over; nothing else is assumed of the dictionary.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

struct LWOutlineState {
  using Spec = std::pair<int32_t, int32_t>;
  struct Tree {
    Spec spec;
    bool open = true;
    bool operator==(const Tree& other) const { return spec == other.spec && open == other.open; }
  };

  bool displayTagsSeparately = true;
  // Null when the state holds none.
  pf::Ref<pf::Array> disclosureStates;
  std::vector<Tree> trees;

  // The state of a document's dictionary, in either form (null: the defaults).
  static LWOutlineState read(const pf::Dictionary* dictionary);
  // The dictionary in the current form (the open flags and display mode as LWBool, levels and indexes as numbers).
  pf::Ref<pf::Dictionary> dictionary() const;
  // A dictionary in the current form: an older document's keys read into the current ones; one already current is
  // answered as it is (null for none).
  static pf::Ref<pf::Dictionary> convertOldStateDictionary(const pf::Dictionary* dictionary);
};

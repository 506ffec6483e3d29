#pragma once
// The cross-reference items of a text (references, and the bookmarks, autotitles and images they point at) found in
// document order through the main text, its tables and its notes; the identifiers of a range; and the pass that gives
// the items of text about to be pasted new identifiers where theirs are taken in the document. Items without an
// identifier are passed over.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/String.h"

class LWNote;

// What the document's cross-reference map answers about identifiers.
class LWXRefIdentifierRegistry {
 public:
  virtual ~LWXRefIdentifierRegistry() = default;
  // No item of the document carries the identifier, or exactly one does.
  virtual bool xRefItemIDIsUnique(const pf::String& identifier) const = 0;
  // Whether an item of the document carries the identifier.
  virtual bool hasXRefItemForKey(const pf::String& identifier) const = 0;
};

namespace LWXRefAdditions {

// U+F6FA reference, U+F6FB bookmark, U+F6FD autotitle, U+FFFC image.
const pf::CharacterSet& xrefItemsCharacterSet();

struct XRefItem {
  // The item's unit (one character, or the run of an autotitle or reference) in the text that encloses it: the
  // main text, a note's text, or a cell of a table of either.
  LWTextLocationRange range;
  // The note the item lies in, or null for the main text.
  LWNote* note = nullptr;
  // Where the item stands in the main text (a note's item: its note character).
  LWTextLocation mainFlowLocation;
  char16_t character = 0;
  pf::String identifier;
};

// Every item with an identifier whose main-flow position lies in range of the main text, in document order; with
// lookForTargets false only references.
std::vector<XRefItem> collectXRefItems(const pf::AttributedString& mainText, pf::Range range, bool lookForTargets);
// Appends the identifiers of the items in range (duplicates stay).
void scanForXRefElementsIDsInRange(const pf::AttributedString& mainText, pf::Range range,
                                   pf::MutableArray& collectedIDs);
// Gives new identifiers to the items of range whose identifiers are taken: kept are the allowed identifiers and
// those the registry holds at most once that this pass has not given out yet. References get fresh "xr-"
// identifiers no item has; targets get "<base> copy <n>" with the next free number. Items in notes are changed in a
// copy of the note's text that a new note takes over.
void ensureUniquenessInRange(pf::MutableAttributedString& mainText, pf::Range range,
                             const LWXRefIdentifierRegistry& registry, const std::vector<pf::String>& allowedIDs);

// At most 40 ASCII letters, digits and "_", starting with a letter or "_"; the string itself when it already is one.
pf::String stringByConveringToLegalWordBookmarkName(const pf::String& name);

}  // namespace LWXRefAdditions

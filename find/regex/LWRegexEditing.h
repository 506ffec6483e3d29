#pragma once
// Editing a pattern tree without changing it: every edit answers a new root, rebuilding only the groups along the
// path (adjacent literals merge again, untouched elements are shared). Places are positions: inside one group a
// literal takes one position per character and any other element (nested groups included) exactly one; paths of
// positions (LWRegexPosition) name places in nested groups. The structured pattern field shows a tree as its
// representation (literal characters and element glyphs); offsets of that representation map to positions and back.
// Misuse raises "LWRegexError" with a fixed reason and leaves the tree as it was.

#include <cstdint>
#include <vector>

#include "find/regex/LWRegexPosition.h"
#include "platform/foundation/Range.h"

class LWRegex;
class LWRegexGroup;

// Positions of one group.
uint32_t LWRegexPositionTotal(const LWRegexGroup& group);
// The element occupying a position, or the element count at or after the end.
uint32_t LWRegexElementIndexForPositionIndex(const LWRegexGroup& group, uint32_t position);
// The first position of an element; the element count answers the total; a larger index raises.
uint32_t LWRegexPositionIndexForElementIndex(const LWRegexGroup& group, uint32_t elementIndex);

// The length in UTF-16 units of an element's representation (root: the group sent with externalGroup true).
uint32_t LWRegexStringRepresentationLength(const LWRegex& element, bool externalGroup);

// Representation offsets and positions of a root group.
pf::Ref<LWRegexPosition> LWRegexPositionForStringRepresentationOffset(const LWRegexGroup& root, uint32_t offset);
uint32_t LWRegexStringRepresentationOffsetForPosition(const LWRegexGroup& root, const LWRegexPosition& position);
// The path of the deepest group holding both ends of a representation range, and the run of its positions between
// them (an end inside a nested element takes that whole element in).
pf::Ref<LWRegexPosition> LWRegexPositionRangeForStringRepresentationRange(const LWRegexGroup& root, pf::Range range,
                                                                          pf::Range* positions);
// The range snapped to whole elements of one group.
pf::Range LWRegexQuantizeStringRepresentationRange(const LWRegexGroup& root, pf::Range range);

// The element at a path (a position inside a literal answers the whole literal).
pf::Ref<LWRegex> LWRegexAtPosition(const LWRegexGroup& root, const LWRegexPosition& position);

// New trees. `range` is a run of positions of the group the path leads to.
pf::Ref<LWRegexGroup> LWRegexByDeleting(const LWRegexGroup& root, const LWRegexPosition& position, pf::Range range);
pf::Ref<LWRegexGroup> LWRegexByInserting(const LWRegexGroup& root, const std::vector<pf::Ref<LWRegex>>& elements,
                                         const LWRegexPosition& position);
pf::Ref<LWRegexGroup> LWRegexByReplacing(const LWRegexGroup& root, const LWRegexPosition& position,
                                         pf::Ref<LWRegex> element);
pf::Ref<LWRegexGroup> LWRegexByGrouping(const LWRegexGroup& root, const LWRegexPosition& position, pf::Range range);
pf::Ref<LWRegexGroup> LWRegexByUngrouping(const LWRegexGroup& root, const LWRegexPosition& position, pf::Range range);
// Groups the range and answers the new group that holds exactly it (to copy a selection as a tree).
pf::Ref<LWRegexGroup> LWRegexByExtracting(const LWRegexGroup& root, const LWRegexPosition& position, pf::Range range);

// The word at a path (a word of a literal's text, another element alone, an empty range at the end): answers the
// path of the group holding it and the range of its positions.
pf::Ref<LWRegexPosition> LWRegexWordRangeAtPosition(const LWRegexGroup& root, const LWRegexPosition& position,
                                                    pf::Range* wordRange);
pf::Range LWRegexWordRangeAtStringRepresentationOffset(const LWRegexGroup& root, uint32_t offset);

// How many capturing groups come before a position in numbering order (a group inserted there gets this plus one).
uint32_t LWRegexCountGroupIndexUpToPosition(const LWRegexGroup& root, const LWRegexPosition& position);

// The find field's tree as a search expression (without found expressions), or null when nothing remains.
pf::Ref<LWRegexGroup> LWRegexGroupByConvertingToSearchExpression(const LWRegexGroup& root);
// The find field's tree as a replace expression: literals, backreferences, found expressions and special characters
// kept; a capturing group becomes a backreference to its number (groups numbered from counterStart) when that is
// 1 to 9. Null when nothing remains.
pf::Ref<LWRegexGroup> LWRegexGroupByConvertingToReplaceExpression(const LWRegexGroup& root, int32_t counterStart);

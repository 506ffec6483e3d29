/*
 * Translates between ways of naming a place in a pattern tree (offsets of its displayed form,
 * paths of positions, element indexes) and builds edited trees from such places. Offsets come in
 * through pathForOffset and go out through offsetForPath; both rely on
 * LWRegexStringRepresentationLength, so the three must agree on how wide an element is drawn. The
 * edits run through rebuildAlong, which descends to the target group, lets a lambda build its
 * replacement, then rebuilds the parents on the way back. Deleting, inserting and grouping split
 * the element list with cutAt. No state is kept between calls: position tables are computed afresh
 * from the group.
 */
#include "find/regex/LWRegexEditing.h"

#include <algorithm>
#include <string>

#include "editing/LWBoundaries.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"

namespace {

using Elements = std::vector<pf::Ref<LWRegex>>;

// Answers null for a null pointer as well as for another kind of element, so callers need only
// test the result. The cast relies on isGroup() being true for LWRegexGroup objects alone.
const LWRegexGroup* asGroup(const LWRegex* e) { return e && e->isGroup() ? static_cast<const LWRegexGroup*>(e) : nullptr; }
const LWRegexLiteral* asLiteral(const LWRegex* e) {
  return e && e->isLiteral() ? static_cast<const LWRegexLiteral*>(e) : nullptr;
}

// An empty literal takes no position at all, so it shares its first position with the element
// after it.
uint32_t positionsOf(const LWRegex* e) {
  const LWRegexLiteral* literal = asLiteral(e);
  return literal ? literal->characterCount() : 1;
}

// The first position of every element, and the total after the last.
std::vector<uint32_t> firstPositions(const LWRegexGroup& group) {
  // The literal "abc", a group and the literal "de" give 0, 3, 4, 6. The extra last entry lets
  // callers read the total with back() and the end of an element from the entry after it.
  std::vector<uint32_t> first;
  first.reserve(group.elements().size() + 1);
  uint32_t at = 0;
  for (const auto& e : group.elements()) {
    first.push_back(at);
    at += positionsOf(e.get());
  }
  first.push_back(at);
  return first;
}

uint32_t elementAt(const std::vector<uint32_t>& first, uint32_t position) {
  // The last element whose first position is not past the position; the count at or after the end.
  const uint32_t count = static_cast<uint32_t>(first.size() - 1);
  // Also covers a group without elements, whose table is the single entry 0. Past this test the
  // search is sure to find an element.
  if (position >= first[count]) return count;
  // With the table 0, 3, 4, 6, position 4 makes upper_bound answer index 3, and one step back
  // gives element 2. Where an empty literal repeats an entry, the step back lands on the last of
  // the equal entries, the element that really holds the position.
  auto it = std::upper_bound(first.begin(), first.begin() + count, position);
  return static_cast<uint32_t>(it - first.begin()) - 1;
}

// Copies the characters from "from" up to but not including "to". The bounds are not checked here,
// so the caller has to keep from <= to <= characterCount().
pf::Ref<LWRegexLiteral> literalPiece(const LWRegexLiteral& literal, uint32_t from, uint32_t to) {
  std::u16string units(literal.characters() + from, literal.characters() + to);
  return pf::make<LWRegexLiteral>(std::move(units));
}

uint32_t codeUnitsOf(uint32_t codePoint) { return codePoint > 0xFFFF ? 2 : 1; }

// ---- Offsets and paths ----

pf::Ref<LWRegexPosition> pathForOffset(const LWRegexGroup& group, uint32_t offset, bool external) {
  // No offset can reach a place inside a group shown as its name. The empty path stands for the
  // group as a whole, and an enclosing call puts the group's own position in front of it.
  if (group.displayAsName()) return LWRegexPosition::regexPosition();
  uint32_t start = 0;
  if (!external) {
    // In a nested group, offset 0 lies before the opening glyph and so names the group from
    // outside. Offset 1 is the first place inside, even when the group is empty.
    if (offset == 0) return LWRegexPosition::regexPosition();
    if (offset == 1) return LWRegexPosition::regexPositionWithSinglePosition(0);
    start = 1;
  }
  uint32_t count = 0;
  for (const auto& e : group.elements()) {
    const uint32_t length = LWRegexStringRepresentationLength(*e, false);
    // For "ab" followed by a group holding "c", shown as "ab(c)", offset 3 falls in the group,
    // which starts at 2 and is 3 long. The recursion gets offset 1, answers position 0, and
    // enclosing it in 2 gives the path 2, 0.
    if (offset >= start && offset < start + length) {
      if (const LWRegexGroup* nested = asGroup(e.get()); nested && !nested->isLeafNode())
        return pathForOffset(*nested, offset - start, false)->regexPositionByEnclosingIn(count);
      // In a literal one unit is one position. For other elements the last return chooses a side:
      // in a range drawn with 5 units, offsets 0 to 2 give the gap before it, 3 and 4 the gap
      // after it.
      if (asLiteral(e.get())) return LWRegexPosition::regexPositionWithSinglePosition(count + offset - start);
      // A unit of several glyphs: its second half maps to the gap after it.
      return LWRegexPosition::regexPositionWithSinglePosition(count + (offset >= start + length / 2 + 1 ? 1 : 0));
    }
    count += positionsOf(e.get());
    start += length;
  }
  // Reached when the offset is not before the end of the last element. In a nested group that is
  // the place just before the closing glyph; at the root, offsets that are too large end up here
  // as well.
  return LWRegexPosition::regexPositionWithSinglePosition(count);
}

uint32_t offsetForPath(const LWRegexGroup& group, const std::vector<uint32_t>& path, size_t level, bool external) {
  // A path that stops at this group names it as a whole, so nothing is added and the caller's sum
  // stays just before the opening glyph.
  if (group.displayAsName() || level >= path.size()) return 0;
  uint32_t result = external ? 0 : 1;
  const uint32_t k = path[level];
  uint32_t first = 0;
  for (const auto& e : group.elements()) {
    const uint32_t n = positionsOf(e.get());
    if (k < first + n) {
      // In "ab(c)" the path 2, 0 passes the literal with result 2, then the nested call adds 1 for
      // the opening glyph and 0 for the position, which gives offset 3.
      if (const LWRegexGroup* nested = asGroup(e.get()); nested && !nested->displayAsName())
        return result + offsetForPath(*nested, path, level + 1, false);
      // A literal adds the characters before k. Any other element has a single position, so k
      // equals first and nothing is added. Further levels of the path are ignored.
      return result + (k - first);
    }
    result += LWRegexStringRepresentationLength(*e, false);
    first += n;
  }
  // A position at or past the end gives the place after the last element; in a nested group that
  // is still before the closing glyph.
  return result;
}

// ---- Rebuilding along a path ----

// Applies `edit` to the group the path leads to (the path names the children on the way) and rebuilds every group
// on the way with its new child.
template <class Edit>
pf::Ref<LWRegexGroup> rebuildAlong(const LWRegexGroup& group, const std::vector<uint32_t>& path, size_t level,
                                   const char* reason, Edit edit) {
  // An empty path hands the root straight to the edit.
  if (level == path.size()) return edit(group);
  const std::vector<uint32_t> first = firstPositions(group);
  const uint32_t k = path[level];
  if (k >= first.back()) LWRegexRaise(reason);
  const uint32_t index = elementAt(first, k);
  const LWRegexGroup* child = asGroup(group.elements()[index].get());
  // A path can go on only through a group. Entering a literal raises the same message whichever
  // edit was asked for; other elements raise the caller's reason.
  if (!child) {
    if (asLiteral(group.elements()[index].get()))
      LWRegexRaise("LWRegexLiteral regexByDeletingInPosition position out of bounds (tried to nest)");
    LWRegexRaise(reason);
  }
  pf::Ref<LWRegexGroup> changed = rebuildAlong(*child, path, level + 1, reason, edit);
  // The copied list shares its elements with the old group and one slot is exchanged, so the old
  // tree keeps its child. The child is built first, so a raise from deeper down happens before
  // anything is assembled here.
  Elements elements = group.elements();
  elements[index] = changed;
  return group.regexGroupWithNewElements(std::move(elements));
}

// The elements of a group cut at two positions: before p, between p and end, and from end on.
struct Cut {
  // A literal that a cut runs through shows up as new pieces in two or three of these lists; other
  // elements are passed on as the same objects.
  Elements before, inside, after;
};

Cut cutAt(const LWRegexGroup& group, uint32_t p, uint32_t end) {
  const std::vector<uint32_t> first = firstPositions(group);
  const Elements& elements = group.elements();
  const uint32_t count = static_cast<uint32_t>(elements.size());
  // The end is clamped first and p against the result, which gives p <= end <= total. A range that
  // runs past the end therefore shrinks instead of raising, and a caller that wants an error has
  // to check before cutting.
  end = std::min(end, first.back());
  p = std::min(p, end);
  const uint32_t i1 = elementAt(first, p), i2 = elementAt(first, end);
  // Only a literal can yield an offset above 0, since other elements have one position. An index
  // equal to the count means the end of the group, where there is no element to look at.
  const uint32_t off1 = i1 < count ? p - first[i1] : 0, off2 = i2 < count ? end - first[i2] : 0;
  const LWRegexLiteral* l1 = i1 < count ? asLiteral(elements[i1].get()) : nullptr;
  const LWRegexLiteral* l2 = i2 < count ? asLiteral(elements[i2].get()) : nullptr;
  Cut cut;
  cut.before.assign(elements.begin(), elements.begin() + i1);
  if (off1 > 0 && l1) cut.before.push_back(literalPiece(*l1, 0, off1));
  // Both cuts fall in the same element or both at the end. Cutting "abc" from 1 to 1 gives "a",
  // nothing and "bc", which is how an insertion opens a literal.
  if (i1 == i2) {
    if (off2 > off1 && l1) cut.inside.push_back(literalPiece(*l1, off1, off2));
  } else {
    if (off1 > 0 && l1)
      cut.inside.push_back(literalPiece(*l1, off1, l1->characterCount()));
    else
      cut.inside.push_back(elements[i1]);
    // With "abc", a group and "de", a cut from 1 to 5 has i1 = 0, off1 = 1, i2 = 2, off2 = 1: "a"
    // goes before, "bc", the group and "d" inside, "e" after.
    cut.inside.insert(cut.inside.end(), elements.begin() + i1 + 1, elements.begin() + i2);
    if (off2 > 0 && l2) cut.inside.push_back(literalPiece(*l2, 0, off2));
  }
  // When the end falls on an element boundary, element i2 is not part of the range and opens the
  // last list whole.
  if (off2 > 0 && l2) {
    cut.after.push_back(literalPiece(*l2, off2, l2->characterCount()));
    cut.after.insert(cut.after.end(), elements.begin() + i2 + 1, elements.end());
  } else {
    cut.after.assign(elements.begin() + i2, elements.end());
  }
  return cut;
}

Elements join(Elements a, const Elements& b, const Elements& c = {}) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

// Capturing groups inside a group, itself included when it captures.
uint32_t capturingGroupsIn(const LWRegex* e) {
  const LWRegexGroup* group = asGroup(e);
  if (!group) return 0;
  // A group that does not capture is still searched, because the capturing groups inside it take
  // numbers too.
  uint32_t n = group->capturing() ? 1 : 0;
  for (const auto& child : group->elements()) n += capturingGroupsIn(child.get());
  return n;
}

uint32_t accumulateGroupIndex(const LWRegexGroup& group, const std::vector<uint32_t>& path, size_t level,
                              bool external) {
  if (level >= path.size()) return 0;
  // A group is numbered before the groups inside it, so a path that enters a capturing group has
  // already passed one number. The root is sent with external true and takes none.
  uint32_t n = !external && group.capturing() ? 1 : 0;
  const uint32_t k = path[level];
  uint32_t first = 0;
  for (const auto& e : group.elements()) {
    if (first > k) break;
    const uint32_t positions = positionsOf(e.get());
    if (k < first + positions) {
      if (const LWRegexGroup* nested = asGroup(e.get())) n += accumulateGroupIndex(*nested, path, level + 1, false);
      break;
    }
    // Elements wholly before the position count with everything nested in them. If a capturing
    // group holding another one comes first, the path 1 answers 2, while a path that ends on that
    // first group answers 0.
    n += capturingGroupsIn(e.get());
    first += positions;
  }
  return n;
}

}  // namespace

uint32_t LWRegexPositionTotal(const LWRegexGroup& group) { return firstPositions(group).back(); }

uint32_t LWRegexElementIndexForPositionIndex(const LWRegexGroup& group, uint32_t position) {
  return elementAt(firstPositions(group), position);
}

uint32_t LWRegexPositionIndexForElementIndex(const LWRegexGroup& group, uint32_t elementIndex) {
  const std::vector<uint32_t> first = firstPositions(group);
  // The table has one entry more than there are elements, so the element count itself passes this
  // test.
  if (elementIndex >= first.size())
    LWRegexRaise("LWRegexGroup positionIndexForElementIndex elementIndex out of bounds");
  return first[elementIndex];
}

uint32_t LWRegexStringRepresentationLength(const LWRegex& element, bool externalGroup) {
  if (const LWRegexLiteral* literal = asLiteral(&element)) return literal->characterCount();
  if (const LWRegexGroup* group = asGroup(&element)) {
    if (group->displayAsName()) return group->name().length() + 2;
    // The two units are the opening and closing glyphs, matching the start of 1 that pathForOffset
    // and offsetForPath use for nested groups.
    uint32_t n = externalGroup ? 0 : 2;
    for (const auto& e : group->elements()) n += LWRegexStringRepresentationLength(*e, false);
    return n;
  }
  if (auto* range = dynamic_cast<const LWRegexCharacterRange*>(&element))
    return 3 + codeUnitsOf(range->rangeStart()) + codeUnitsOf(range->rangeEnd());
  if (auto* set = dynamic_cast<const LWRegexCharacterSet*>(&element)) {
    // The members a, b and c give 2 + 3 + 2 = 7, with one unit between neighbours. The empty set
    // is handled apart because size() - 1 would wrap around.
    uint32_t n = 2;
    for (uint32_t member : set->members()) n += codeUnitsOf(member);
    return n + (set->members().empty() ? 0 : static_cast<uint32_t>(set->members().size()) - 1);
  }
  return 1;
}

pf::Ref<LWRegexPosition> LWRegexPositionForStringRepresentationOffset(const LWRegexGroup& root, uint32_t offset) {
  return pathForOffset(root, offset, true);
}

uint32_t LWRegexStringRepresentationOffsetForPosition(const LWRegexGroup& root, const LWRegexPosition& position) {
  return offsetForPath(root, position.positions(), 0, true);
}

pf::Ref<LWRegexPosition> LWRegexPositionRangeForStringRepresentationRange(const LWRegexGroup& root, pf::Range range,
                                                                          pf::Range* positions) {
  pf::Ref<LWRegexPosition> low = pathForOffset(root, range.location, true);
  pf::Ref<LWRegexPosition> high = pathForOffset(root, range.location + range.length, true);
  // With the root taken as external, an empty path comes back only when the root is shown as its
  // name; there are then no positions to span.
  if (low->count() == 0 || high->count() == 0) {
    if (positions) *positions = pf::Range{0, 0};
    return LWRegexPosition::regexPosition();
  }
  return low->commonPositionWithHigherPosition(*high, positions);
}

pf::Range LWRegexQuantizeStringRepresentationRange(const LWRegexGroup& root, pf::Range range) {
  pf::Range positions;
  // The trip to positions and back does the snapping. In "ab(c)d" the range from 1 to 4 ends
  // inside the group, so the run becomes positions 1 up to 3 and the answer runs from offset 1 to
  // 5.
  pf::Ref<LWRegexPosition> common = LWRegexPositionRangeForStringRepresentationRange(root, range, &positions);
  const uint32_t start = offsetForPath(root, common->regexPositionByAddingPosition(positions.location)->positions(), 0,
                                       true);
  const uint32_t end = offsetForPath(
      root, common->regexPositionByAddingPosition(positions.location + positions.length)->positions(), 0, true);
  // The offsets are unsigned, so an end before the start answers length 0 rather than a huge
  // number.
  return pf::Range{start, end >= start ? end - start : 0};
}

pf::Ref<LWRegex> LWRegexAtPosition(const LWRegexGroup& root, const LWRegexPosition& position) {
  const LWRegex* at = &root;
  for (uint32_t k : position.positions()) {
    const LWRegexGroup* group = asGroup(at);
    if (!group) break;  // a place inside a literal or another element names that element
    const std::vector<uint32_t> first = firstPositions(*group);
    if (k >= first.back()) LWRegexRaise("LWRegexGroup regexAtPosition position out of bounds");
    at = group->elements()[elementAt(first, k)].get();
  }
  // Hands out the node that sits in the tree, not a copy. Trees share elements, so a change made
  // through this reference would show in other trees too.
  return pf::Ref<LWRegex>(const_cast<LWRegex*>(at));
}

pf::Ref<LWRegexGroup> LWRegexByDeleting(const LWRegexGroup& root, const LWRegexPosition& position, pf::Range range) {
  return rebuildAlong(root, position.positions(), 0, "LWRegexGroup regexByDeletingInPosition position out of bounds",
                      [&](const LWRegexGroup& group) {
                        Cut cut = cutAt(group, range.location, range.location + range.length);
                        return group.regexGroupWithNewElements(join(cut.before, cut.after));
                      });
}

pf::Ref<LWRegexGroup> LWRegexByInserting(const LWRegexGroup& root, const std::vector<pf::Ref<LWRegex>>& elements,
                                         const LWRegexPosition& position) {
  const char* reason = "LWRegexGroup regexByInsertingRegexElements position out of bounds";
  if (position.count() == 0) LWRegexRaise(reason);
  std::vector<uint32_t> path = position.positions();
  // The last number of the path is the gap to insert at; the numbers before it lead to the group.
  const uint32_t k = path.back();
  path.pop_back();
  return rebuildAlong(root, path, 0, reason, [&](const LWRegexGroup& group) {
    // Needed because cutAt would quietly clamp k to the end. A k equal to the total is allowed and
    // appends.
    if (k > LWRegexPositionTotal(group)) LWRegexRaise(reason);
    Cut cut = cutAt(group, k, k);
    return group.regexGroupWithNewElements(join(cut.before, elements, cut.after));
  });
}

pf::Ref<LWRegexGroup> LWRegexByReplacing(const LWRegexGroup& root, const LWRegexPosition& position,
                                         pf::Ref<LWRegex> element) {
  const char* reason = "LWRegexGroup regexByReplacingRegexInPosition position out of bounds";
  if (position.count() == 0) LWRegexRaise(reason);
  std::vector<uint32_t> path = position.positions();
  const uint32_t k = path.back();
  path.pop_back();
  return rebuildAlong(root, path, 0, reason, [&](const LWRegexGroup& group) {
    const std::vector<uint32_t> first = firstPositions(group);
    if (k >= first.back()) LWRegexRaise(reason);
    const uint32_t index = elementAt(first, k);
    // Replacing exchanges a whole element, so k must be its first position: for a leading literal
    // "abc", 0 replaces all three characters while 1 and 2 raise.
    if (first[index] != k) LWRegexRaise("LWRegexGroup regexByReplacingRegexInPosition position not on element boundery");
    Elements elements = group.elements();
    elements[index] = element;
    return group.regexGroupWithNewElements(std::move(elements));
  });
}

pf::Ref<LWRegexGroup> LWRegexByGrouping(const LWRegexGroup& root, const LWRegexPosition& position, pf::Range range) {
  return rebuildAlong(root, position.positions(), 0, "LWRegexGroup regexByGroupingInPosition position out of bounds",
                      [&](const LWRegexGroup& group) {
                        Cut cut = cutAt(group, range.location, range.location + range.length);
                        Elements elements = cut.before;
                        // An empty range still adds a group, one without elements, at the cut.
                        elements.push_back(LWRegexGroup::groupWithElements(std::move(cut.inside)));
                        return group.regexGroupWithNewElements(join(std::move(elements), cut.after));
                      });
}

pf::Ref<LWRegexGroup> LWRegexByUngrouping(const LWRegexGroup& root, const LWRegexPosition& position,
                                          pf::Range range) {
  return rebuildAlong(root, position.positions(), 0, "LWRegexGroup regexByUngroupingInPosition position out of bounds",
                      [&](const LWRegexGroup& group) {
                        const std::vector<uint32_t> first = firstPositions(group);
                        // Works on whole elements and splits no literal: one that the start falls
                        // in is included, one that the end falls in stays in the tail. An empty
                        // range gives i1 == i2 and opens nothing.
                        const uint32_t i1 = elementAt(first, range.location);
                        const uint32_t i2 = elementAt(first, range.location + range.length);
                        const Elements& old = group.elements();
                        Elements elements(old.begin(), old.begin() + i1);
                        for (uint32_t i = i1; i < i2; ++i) {
                          // One level is opened: groups inside the nested one remain groups. Only
                          // its elements are taken over, not its own settings.
                          if (const LWRegexGroup* nested = asGroup(old[i].get()))
                            elements.insert(elements.end(), nested->elements().begin(), nested->elements().end());
                          else
                            elements.push_back(old[i]);
                        }
                        elements.insert(elements.end(), old.begin() + i2, old.end());
                        return group.regexGroupWithNewElements(std::move(elements));
                      });
}

pf::Ref<LWRegexGroup> LWRegexByExtracting(const LWRegexGroup& root, const LWRegexPosition& position, pf::Range range) {
  pf::Ref<LWRegexGroup> grouped = LWRegexByGrouping(root, position, range);
  // The elements before the cut take up exactly range.location positions, and merging literals
  // does not change that count, so the new group sits at this position. A location past the old
  // end raises here, since the cut clamps it and this lookup does not.
  pf::Ref<LWRegex> group = LWRegexAtPosition(*grouped, *position.regexPositionByAddingPosition(range.location));
  return pf::Ref<LWRegexGroup>(const_cast<LWRegexGroup*>(asGroup(group.get())));
}

pf::Ref<LWRegexPosition> LWRegexWordRangeAtPosition(const LWRegexGroup& root, const LWRegexPosition& position,
                                                    pf::Range* wordRange) {
  const LWRegexGroup* group = &root;
  std::vector<uint32_t> path;
  for (size_t level = 0; level < position.count(); ++level) {
    const uint32_t k = position.positions()[level];
    const std::vector<uint32_t> first = firstPositions(*group);
    if (k > first.back()) LWRegexRaise("LWRegexGroup regexAtPosition position out of bounds");
    // The answer for a position at the end of the group: an empty run there.
    pf::Range range{first.back(), 0};
    if (k < first.back()) {
      const uint32_t index = elementAt(first, k);
      const LWRegex* e = group->elements()[index].get();
      if (level + 1 < position.count()) {
        const LWRegexGroup* nested = asGroup(e);
        if (!nested) LWRegexRaise("LWRegexGroup regexAtPosition position out of bounds");
        path.push_back(k);
        group = nested;
        continue;
      }
      if (const LWRegexLiteral* literal = asLiteral(e)) {
        // The boundary search sees this literal alone, so a word never runs on into a neighbour.
        // Its answer counts from the start of the literal: if the literal starts at 3 and the word
        // found is 4 long 3, the run is 7 long 3.
        pf::Range word = LWBoundaries::wordRangeAtOffset(std::u16string_view(literal->characters(), literal->characterCount()),
                                           k - first[index], false);
        range = pf::Range{first[index] + word.location, word.length};
      } else {
        range = pf::Range{k, 1};
      }
    }
    if (wordRange) *wordRange = range;
    return pf::make<LWRegexPosition>(std::move(path));
  }
  // Reached only for an empty path, since the last level of any other path returns inside the
  // loop.
  if (wordRange) *wordRange = pf::Range{0, 0};
  return pf::make<LWRegexPosition>(std::move(path));
}

pf::Range LWRegexWordRangeAtStringRepresentationOffset(const LWRegexGroup& root, uint32_t offset) {
  pf::Ref<LWRegexPosition> at = pathForOffset(root, offset, true);
  pf::Range word;
  pf::Ref<LWRegexPosition> holder = LWRegexWordRangeAtPosition(root, *at, &word);
  // Going back through offsets widens a single position to everything drawn for it: a set of three
  // members after "ab" answers the range at 2 with length 7.
  const uint32_t start = offsetForPath(root, holder->regexPositionByAddingPosition(word.location)->positions(), 0, true);
  const uint32_t end =
      offsetForPath(root, holder->regexPositionByAddingPosition(word.location + word.length)->positions(), 0, true);
  return pf::Range{start, end >= start ? end - start : 0};
}

uint32_t LWRegexCountGroupIndexUpToPosition(const LWRegexGroup& root, const LWRegexPosition& position) {
  return accumulateGroupIndex(root, position.positions(), 0, true);
}

pf::Ref<LWRegexGroup> LWRegexGroupByConvertingToSearchExpression(const LWRegexGroup& root) {
  Elements kept;
  for (const auto& e : root.elements())
    if (!dynamic_cast<const LWRegexFoundExpression*>(e.get())) kept.push_back(e);
  if (kept.empty()) return nullptr;
  return root.regexGroupWithNewElements(std::move(kept));
}

pf::Ref<LWRegexGroup> LWRegexGroupByConvertingToReplaceExpression(const LWRegexGroup& root, int32_t counterStart) {
  Elements kept;
  // 64 bits wide, so adding groups to a start near the int32_t limit cannot overflow.
  int64_t counter = counterStart;
  for (const auto& e : root.elements()) {
    if (const LWRegexGroup* group = asGroup(e.get())) {
      // Pre-order numbering: this group, then the capturing groups inside it.
      const int64_t number = group->capturing() ? counter + 1 : 0;
      // Advances past the nested groups even when this one gives no backreference. Starting from
      // 0, a capturing group that holds another gets 1 and the next one gets 3.
      counter += capturingGroupsIn(group);
      if (number >= 1 && number <= 9) kept.push_back(LWRegexBackreference::backreferenceWithIndex(int32_t(number)));
      continue;
    }
    // What matches a variable character, such as a digit class or a range, is dropped, as are the
    // anchors.
    if (asLiteral(e.get()) || dynamic_cast<const LWRegexBackreference*>(e.get()) ||
        dynamic_cast<const LWRegexFoundExpression*>(e.get()) ||
        dynamic_cast<const LWRegexSpecialCharacter*>(e.get()))
      kept.push_back(e);
  }
  if (kept.empty()) return nullptr;
  return root.regexGroupWithNewElements(std::move(kept));
}

/*
 * Builds, walks, serializes and checks a string trie held in one flat node array. Building
 * recurses over ranges of sorted client strings, one letter per level, and appends nodes so that
 * links point forwards. Lookups go through the free walker function, which follows those links and
 * falls back to the last stored string it passed. Bytes from outside take the opposite road to
 * dataRepresentation(): they are copied, swapped if necessary and validated before a walker may
 * use them.
 */
#include "layout/hyphenation/LWUnicharStateTable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

int32_t compareExceptions(const char16_t* a, const char16_t* b) {
  for (;; a++, b++) {
    // The terminating 0 is lower than any other unit, so "ab" sorts before "abc" without a length
    // test.
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

void LWUnicharStateTable::compile(LWUnicharStateTableClient* client) {
  clearStateTable();
  uint32_t count = client->patternCount();
  // No strings leave the array empty, which the lookup methods test before they walk.
  if (count == 0) return;
  buildSwitchWithStart(0, count, 0, client);
}

// Returns the index of the subtree's first node. For "a" and "ab", node 0 is a SWITCH with its
// JUMP 'a' at 1 leading to 2; node 2 is a SWITCH whose parameter is 4, the output of "a"; its JUMP
// 'b' at 3 leads to 5, the output of "ab" (with one node per output).
uint32_t LWUnicharStateTable::buildSwitchWithStart(uint32_t start, uint32_t end, uint32_t level,
                                                   LWUnicharStateTableClient* client) {
  // The strings of [start, end) share their first `level` letters and are sorted, so those that end here come first.
  uint32_t n = 0;
  char16_t previous = 0;
  for (uint32_t k = start; k < end; k++) {
    char16_t c = client->patternAtIndex(k)[level];
    // Equal letters stand together in sorted input, so counting the changes counts the distinct
    // children.
    if (c != 0 && c != previous) {
      n++;
      previous = c;
    }
  }
  uint32_t index = stateTableSize();
  if (n == 0) {
    client->outputPattern(start, this);
    return index;
  }
  appendNode({static_cast<uint16_t>(n), LWStateNodeSwitch, 0});
  // The children's slots are reserved before any subtree is appended, since the walker needs them
  // side by side. They are filled in below, once each subtree's index is known.
  for (uint32_t k = 0; k < n; k++) appendNode({0xFFFF, LWStateNodeJump, 0});
  uint32_t k = start;
  if (client->patternAtIndex(start)[level] == 0) {
    // A parameter of 0 means that no string ends here; a real output cannot be at 0, where the
    // root lies. The node is addressed by index because appending may move the array.
    stateTable_[index].parameter = index + n + 1;
    client->outputPattern(start, this);
    k++;
  }
  uint32_t child = index + 1;
  while (k < end) {
    char16_t c = client->patternAtIndex(k)[level];
    if (c == 0) {  // a duplicate of the string that ends here
      k++;
      continue;
    }
    uint32_t groupEnd = k + 1;
    while (groupEnd < end && client->patternAtIndex(groupEnd)[level] == c) groupEnd++;
    uint32_t node = buildSwitchWithStart(k, groupEnd, level + 1, client);
    stateTable_[child++] = {c, LWStateNodeJump, node};
    k = groupEnd;
  }
  return index;
}

// With "a" and "ab" stored, "abx" reaches the output of "ab" and consumes 2; "acx" finds no child
// for 'c' and returns to the output of "a", consuming 1.
const LWUnicharStateNode* nodeForString(const LWUnicharStateNode* table, const char16_t* string, uint32_t length,
                                        uint32_t* consumed) {
  // Only the most recent output passed matters when the walk fails, so one slot stands for the stack.
  uint32_t state = 0, position = 0, lastOutput = 0, lastPosition = 0;
  for (;;) {
    const LWUnicharStateNode& node = table[state];
    if (node.type == LWStateNodeOutput) {
      *consumed = position;
      return &node;
    }
    if (node.parameter) {
      lastOutput = node.parameter;
      lastPosition = position;
    }
    // No child carries the letter 0, so the end of the input fails the search below and ends the
    // walk.
    char16_t unit = position < length ? string[position] : 0;
    const LWUnicharStateNode* lo = &node + 1;
    uint32_t n = node.value;
    while (n > 0) {  // binary search of the sorted children
      uint32_t half = n >> 1;
      if (lo[half].value < unit) {
        lo += half + 1;
        n -= half + 1;
      } else {
        n = half;
      }
    }
    // The search can end one past the last child, so the bound must be tested before the letter is
    // read.
    if (lo < &node + 1 + node.value && lo->value == unit) {
      position++;
      state = lo->parameter;
      continue;
    }
    if (!lastOutput) return nullptr;
    *consumed = lastPosition;
    return &table[lastOutput];
  }
}

uint32_t LWUnicharStateTable::stateForString(const char16_t* string, uint32_t length) const {
  if (stateTable_.empty()) return 0;
  uint32_t consumed = 0;
  const LWUnicharStateNode* node = ::nodeForString(stateTable_.data(), string, length, &consumed);
  // The walker also accepts a shorter prefix: asked for "ab" with only "a" stored it consumes 1 of
  // 2 units, which is no exact match.
  if (!node || consumed != length) return 0;
  return static_cast<uint32_t>(node - stateTable_.data());
}

const LWUnicharStateNode* LWUnicharStateTable::nodeForString(const char16_t* string) const {
  if (stateTable_.empty()) return nullptr;
  uint32_t length = 0;
  while (string[length]) length++;
  uint32_t consumed = 0;
  return ::nodeForString(stateTable_.data(), string, length, &consumed);
}

std::vector<LWUnicharStateNode> LWUnicharStateTable::detachTable() {
  std::vector<LWUnicharStateNode> nodes;
  // Swapping with an empty vector moves the nodes out without copying them and leaves this table
  // empty.
  nodes.swap(stateTable_);
  return nodes;
}

pf::String LWUnicharStateTable::stringDescription() const {
  if (stateTable_.empty()) return "table empty or not complied";
  std::string text;
  char line[96];
  for (size_t i = 0; i < stateTable_.size(); i++) {
    const LWUnicharStateNode& n = stateTable_[i];
    if (n.type == LWStateNodeSwitch)
      std::snprintf(line, sizeof line, "%zu: 0x%04X SWITCH %lu\n", i, n.value, static_cast<unsigned long>(n.parameter));
    else if (n.type == LWStateNodeJump)
      std::snprintf(line, sizeof line, "%zu: 0x%04X JUMP %lu\n", i, n.value, static_cast<unsigned long>(n.parameter));
    else
      std::snprintf(line, sizeof line, "%zu: 0x%04X OUTPUT 0x%08X\n", i, n.value, n.parameter);
    text += line;
  }
  return pf::String::fromUTF8(text);
}

pf::Ref<pf::Data> LWUnicharStateTable::dataRepresentation() const {
  // An empty table yields the four header bytes alone, which LWUnicharStateTableRead answers with
  // Damaged.
  std::vector<uint8_t> bytes(4 + stateTable_.size() * sizeof(LWUnicharStateNode));
  uint16_t header[2] = {0xFEFF, LWStateTableVersion};
  std::memcpy(bytes.data(), header, 4);
  if (!stateTable_.empty()) std::memcpy(bytes.data() + 4, stateTable_.data(), bytes.size() - 4);
  return pf::Data::withBytes(bytes.data(), bytes.size());
}

void UnicharStateTableFlipEndianess(LWUnicharStateNode* nodes, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    nodes[i].value = __builtin_bswap16(nodes[i].value);
    nodes[i].type = __builtin_bswap16(nodes[i].type);
    nodes[i].parameter = __builtin_bswap32(nodes[i].parameter);
  }
}

// Walks the array once from the root, checking a node only if an earlier one led to it. The depth
// recorded on the way limits what an output may hold. Nodes that nothing leads to are skipped, not
// refused.
bool LWUnicharStateTableValidate(const LWUnicharStateNode* nodes, uint32_t count, LWStateTableKind kind) {
  if (count == 0) return false;
  if (nodes[0].type != LWStateNodeSwitch && nodes[0].type != LWStateNodeOutput) return false;
  // Every node reached is given the length of the string that leads to it; children and the continuation nodes of an
  // output are marked so that the forward pass skips them. Indexes only ever point forwards, so one pass sees every
  // node after the node that leads to it.
  constexpr uint32_t kUnreached = 0xFFFFFFFF, kInside = 0xFFFFFFFE;
  std::vector<uint32_t> depth(count, kUnreached);
  depth[0] = 0;
  // The table must be a tree: a node reached twice could make walks that share it, and the work built on them,
  // grow without bound.
  auto reach = [&](uint32_t target, uint32_t d) {
    if (depth[target] != kUnreached) return false;
    depth[target] = d;
    return true;
  };
  const uint32_t perParameter = kind == LWStateTableKind::Patterns ? 8 : 4;
  for (uint32_t i = 0; i < count; i++) {
    uint32_t d = depth[i];
    if (d == kUnreached || d == kInside) continue;
    const LWUnicharStateNode& node = nodes[i];
    if (node.type == LWStateNodeSwitch) {
      uint32_t n = node.value;
      // The sum is taken in 64 bits so that it cannot wrap; the last child must still lie inside
      // the array.
      if (uint64_t(i) + n >= count) return false;
      uint32_t last = i + n;
      for (uint32_t c = i + 1; c <= last; c++) {
        const LWUnicharStateNode& child = nodes[c];
        if (child.type != LWStateNodeJump || child.value == 0) return false;
        // Strictly rising letters are what the walker's binary search needs, and they rule out
        // duplicate children.
        if (c > i + 1 && child.value <= nodes[c - 1].value) return false;
        if (depth[c] != kUnreached) return false;
        depth[c] = kInside;
        uint32_t t = child.parameter;
        // A target must lie beyond the whole block of children. This keeps links pointing
        // forwards, so a walk cannot loop.
        if (t <= last || t >= count) return false;
        if (nodes[t].type != LWStateNodeSwitch && nodes[t].type != LWStateNodeOutput) return false;
        if (!reach(t, d + 1)) return false;
      }
      if (node.parameter) {
        uint32_t p = node.parameter;
        if (p <= last || p >= count || nodes[p].type != LWStateNodeOutput) return false;
        // Following a switch's own output consumes no letter, so the depth stays d, whereas a
        // child is at d + 1.
        if (!reach(p, d)) return false;
      }
    } else if (node.type == LWStateNodeOutput) {
      uint32_t items = node.value;
      // Rounds up to whole nodes: 9 pattern values take (9 + 7) / 8 = 2. An output with no items
      // still occupies one.
      uint32_t span = items == 0 ? 1 : (items + perParameter - 1) / perParameter;
      if (uint64_t(i) + span > count) return false;
      for (uint32_t k = 1; k < span; k++) {
        if (nodes[i + k].type != LWStateNodeOutput || depth[i + k] != kUnreached) return false;
        // Marking continuation nodes makes a later link into the middle of this output fail in
        // reach().
        depth[i + k] = kInside;
      }
      if (kind == LWStateTableKind::Patterns) {
        // A string of d letters has d + 1 places for values.
        if (items > d + 1) return false;
      } else {
        for (uint32_t k = 0; k < items; k++) {
          // Positions are packed from the high byte down: item 5 is in the second node, shifted by
          // 16. A break may not lie beyond the string's d letters.
          uint32_t position = (nodes[i + k / 4].parameter >> (24 - 8 * (k % 4))) & 0xFF;
          if (position > d) return false;
        }
      }
    } else {
      return false;  // a JUMP outside a SWITCH's children
    }
  }
  return true;
}

LWStateTableReadResult LWUnicharStateTableRead(const uint8_t* bytes, size_t length, LWStateTableKind kind,
                                               std::vector<LWUnicharStateNode>& nodes) {
  nodes.clear();
  if (length < 4) return LWStateTableReadResult::Damaged;
  uint16_t mark, version;
  // Copying avoids reading 16-bit values through a pointer that may not be aligned for them.
  std::memcpy(&mark, bytes, 2);
  std::memcpy(&version, bytes + 2, 2);
  // A mark written in the other byte order reads as 0xFFFE; the version then needs swapping before
  // it can be compared.
  bool swap = mark != 0xFEFF;
  if (swap && mark != 0xFFFE) return LWStateTableReadResult::Damaged;
  if (swap) version = __builtin_bswap16(version);
  if (version != LWStateTableVersion) return LWStateTableReadResult::UnknownVersion;
  // Only whole nodes are accepted, and the limit lets the count fit in 32 bits.
  if ((length - 4) % sizeof(LWUnicharStateNode) != 0 || (length - 4) / sizeof(LWUnicharStateNode) > 0x7FFFFFFF)
    return LWStateTableReadResult::Damaged;
  uint32_t count = static_cast<uint32_t>((length - 4) / sizeof(LWUnicharStateNode));
  nodes.resize(count);
  if (count) std::memcpy(nodes.data(), bytes + 4, length - 4);
  // Swapping comes before validation, which reads the fields in native order.
  if (swap) UnicharStateTableFlipEndianess(nodes.data(), count);
  if (!LWUnicharStateTableValidate(nodes.data(), count, kind)) {
    // A refused table leaves the caller with no nodes at all.
    nodes.clear();
    return LWStateTableReadResult::Damaged;
  }
  return LWStateTableReadResult::OK;
}

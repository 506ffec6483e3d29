#pragma once
// LWUnicharStateTable: a trie of UTF-16 strings compiled into 8-byte nodes, the form in which hyphenation patterns and
// exception words are stored. A node is a SWITCH (its children are the next `value` nodes, JUMPs sorted by their
// character), a JUMP (a character and the node it leads to) or an OUTPUT (the data stored for a string).
//
// The walker answers the longest stored string that is a prefix of its input. Tables read from outside input are
// checked once by LWUnicharStateTableValidate; the walker then reads without checks.

#include <cstdint>
#include <vector>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

struct LWUnicharStateNode {
  uint16_t value;
  uint16_t type;
  uint32_t parameter;
};
static_assert(sizeof(LWUnicharStateNode) == 8);

inline constexpr uint16_t LWStateNodeSwitch = 0;
inline constexpr uint16_t LWStateNodeJump = 1;
inline constexpr uint16_t LWStateNodeOutput = 2;
inline constexpr uint16_t LWStateTableVersion = 1;
inline constexpr uint32_t LWStateStackSize = 256;

// What an OUTPUT node carries: break positions (4 bytes per parameter) or Liang values (8 nibbles per parameter).
enum class LWStateTableKind { Exceptions, Patterns };

// The strings a table is compiled from, sorted with compareExceptions and without duplicates.
class LWUnicharStateTableClient {
 public:
  virtual ~LWUnicharStateTableClient() = default;
  virtual uint32_t patternCount() = 0;
  // Zero-terminated letters of one string.
  virtual const char16_t* patternAtIndex(uint32_t index) = 0;
  // Appends the OUTPUT nodes of one string.
  virtual void outputPattern(uint32_t index, class LWUnicharStateTable* compiler) = 0;
};

class LWUnicharStateTable final : public pf::Object {
 public:
  LWUnicharStateTable() = default;

  void clearStateTable() { stateTable_.clear(); }
  void appendNode(LWUnicharStateNode node) { stateTable_.push_back(node); }
  void compile(LWUnicharStateTableClient* client);
  uint32_t buildSwitchWithStart(uint32_t start, uint32_t end, uint32_t level, LWUnicharStateTableClient* client);

  // The index of the OUTPUT node reached after exactly length units, or 0.
  uint32_t stateForString(const char16_t* string, uint32_t length) const;
  // The OUTPUT node of the longest stored prefix of a zero-terminated string, or null.
  const LWUnicharStateNode* nodeForString(const char16_t* string) const;

  const LWUnicharStateNode* stateTable() const { return stateTable_.data(); }
  uint32_t stateTableSize() const { return static_cast<uint32_t>(stateTable_.size()); }
  // Hands over the nodes; the table is empty afterwards.
  std::vector<LWUnicharStateNode> detachTable();

  pf::String stringDescription() const;
  // Byte-order mark 0xFEFF, version 1, then the nodes, all in native order.
  pf::Ref<pf::Data> dataRepresentation() const;

 private:
  std::vector<LWUnicharStateNode> stateTable_;
};

// The walker on a bare node array: the OUTPUT node of the longest stored prefix of string[0, length) (a unit past the
// length reads as 0), or null; consumed receives the length of that prefix. The table must have been validated.
const LWUnicharStateNode* nodeForString(const LWUnicharStateNode* table, const char16_t* string, uint32_t length,
                                        uint32_t* consumed);

// Swaps the three fields of count nodes.
void UnicharStateTableFlipEndianess(LWUnicharStateNode* nodes, uint32_t count);

// Whether nodes form a well-made table of the given kind: a tree in which every child, target and output index is in
// range and of the right type, children are sorted, nothing points backwards or is reached twice, and no output holds
// more data than its string allows.
bool LWUnicharStateTableValidate(const LWUnicharStateNode* nodes, uint32_t count, LWStateTableKind kind);

// Reads the compiled form (mark, version, nodes), swapping when the mark says so, and validates it. Answers false
// with a reason ("unknown version", "damaged") on failure.
enum class LWStateTableReadResult { OK, UnknownVersion, Damaged };
LWStateTableReadResult LWUnicharStateTableRead(const uint8_t* bytes, size_t length, LWStateTableKind kind,
                                               std::vector<LWUnicharStateNode>& nodes);

// The form in which words and keys are matched: the case folding of the character database when it is one unit.
inline char16_t LWHyphenationFoldUnit(char16_t unit) {
  uint32_t folded = LWUDBGetCaseFolding(unit);
  return folded >= 1 && folded <= 0xFFFE ? static_cast<char16_t>(folded) : unit;
}

// Compares two zero-terminated strings unit by unit; a proper prefix sorts first. Answers -1, 0 or 1.
int32_t compareExceptions(const char16_t* a, const char16_t* b);

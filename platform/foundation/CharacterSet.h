#pragma once
// Immutable sets of code points, for scans that stop at any of several characters.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace pf {

class CharacterSet final : public Object {
 public:
  // The empty set.
  CharacterSet() = default;
  explicit CharacterSet(std::vector<char32_t> characters);
  CharacterSet(std::initializer_list<char32_t> characters) : CharacterSet(std::vector<char32_t>(characters)) {}

  static Ref<CharacterSet> withCharactersInString(const String& characters);
  // count code points from first on.
  static Ref<CharacterSet> withRange(char32_t first, uint32_t count);

  bool characterIsMember(char32_t c) const;
  bool isEmpty() const { return ranges_.empty(); }
  // The least member; for the empty set, one past the last code point (no character is at or above it).
  char32_t leastMember() const { return ranges_.empty() ? 0x110000 : ranges_.front().first; }

  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  String description() const override;

 private:
  // Sorted, disjoint and not touching: [first, last] each.
  std::vector<std::pair<char32_t, char32_t>> ranges_;
};

}  // namespace pf

/*
 * Holds a set of code points as sorted closed ranges that neither overlap nor touch. Equal sets
 * therefore have identical range lists, which lets isEqual() compare them directly and
 * characterIsMember() settle a lookup with one binary search. Code that fills ranges_ has to keep
 * that form.
 */
#include "platform/foundation/CharacterSet.h"

#include <algorithm>
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace pf {

CharacterSet::CharacterSet(std::vector<char32_t> characters) {
  std::sort(characters.begin(), characters.end());
  for (char32_t c : characters) {
    // Input is sorted, so c can only extend the last range or open a new one. The + 1 joins
    // neighbours: a, b, b, d become a-b and d-d.
    if (!ranges_.empty() && c <= ranges_.back().second + 1) {
      ranges_.back().second = std::max(ranges_.back().second, c);
    } else {
      ranges_.emplace_back(c, c);
    }
  }
}

Ref<CharacterSet> CharacterSet::withCharactersInString(const String& characters) {
  std::vector<char32_t> list;
  for (uint32_t i = 0; i < characters.length();) {
    char32_t c = characters.codePointAtIndex(i);
    list.push_back(c);
    // A code point above 0xFFFF occupies two UTF-16 units.
    i += c > 0xFFFF ? 2 : 1;
  }
  return make<CharacterSet>(std::move(list));
}

Ref<CharacterSet> CharacterSet::withRange(char32_t first, uint32_t count) {
  auto set = make<CharacterSet>();
  // Both ends are inclusive, so first 0x41 with count 3 gives 0x41-0x43; a zero count would wrap
  // around in count - 1.
  if (count > 0) set->ranges_.emplace_back(first, static_cast<char32_t>(first + (count - 1)));
  return set;
}

bool CharacterSet::characterIsMember(char32_t c) const {
  // Finds the first range starting above c, so only the one before it can hold c.
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), c,
                             [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
  return it != ranges_.begin() && c <= std::prev(it)->second;
}

bool CharacterSet::isEqual(const Object* other) const {
  if (this == other) return true;
  auto* set = dynamic_cast<const CharacterSet*>(other);
  return set && set->ranges_ == ranges_;
}

size_t CharacterSet::hash() const {
  size_t h = ranges_.size();
  for (const auto& r : ranges_) h = h * 31 + r.first * 7 + r.second;
  return h;
}

String CharacterSet::description() const {
  String text = "{";
  for (size_t i = 0; i < ranges_.size(); ++i) {
    const auto& r = ranges_[i];
    String part = r.first == r.second ? String::format("U+%04X", static_cast<uint32_t>(r.first))
                                      : String::format("U+%04X-U+%04X", static_cast<uint32_t>(r.first),
                                                       static_cast<uint32_t>(r.second));
    text = text + (i ? String(", ") : String("")) + part;
  }
  return text + "}";
}

}  // namespace pf

/*
 * Holds a literal's text as UTF-16 units and reads it, on demand, into the code points that
 * matching compares. Compiling a pattern asks for those code points through the cache that
 * normalize fills, while splitting, copying, equality and escaping work on the raw units alone.
 */
#include "find/regex/LWRegexLiteral.h"

#include "find/regex/LWNormalizingStringIterator.h"
#include "find/regex/LWRegexMatcher.h"
#include "platform/foundation/Values.h"

void LWRegexLiteral::normalize(uint16_t options) const {
  options &= kNormalizingOptions;
  // The initial 0xFFFF can't equal a value masked to two bits, so the first call builds the cache.
  // Only one option set is held: asking for 0, then 1, then 0 builds it three times.
  if (cacheNormalizedMatchOptions_ == options) return;
  cacheNormalized_.clear();
  pf::String s{std::u16string_view(characters_)};
  LWNormalizingStringIterator iterator(s, nullptr, pf::Range{0, s.length()}, options & LWRegexIgnoreCase,
                                       options & LWRegexIgnoreDiacritics);
  iterator.startIteratingAtOffset(0);
  // Zero signals the end of the text, so it is never stored.
  for (uint32_t c; (c = iterator.nextUnilong()) != 0;) cacheNormalized_.push_back(c);
  cacheNormalizedMatchOptions_ = options;
  ++cacheBuilds_;
}

pf::Ref<LWRegexMatch> LWRegexLiteral::matchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                                    pf::Range limits, LWBackreferenceContext* context,
                                                    uint16_t options, LWRegexMatch* lastMatch) const {
  // A literal matches in one way only, so handing back a match it gave earlier as lastMatch
  // answers null.
  return LWRegexMatchElement(*this, false, iterator, offset, limits, context, options, lastMatch);
}

pf::Ref<LWRegexLiteral> LWRegexLiteral::literalBySplittingAtPosition(const std::vector<uint32_t>& position,
                                                                     pf::Ref<LWRegexLiteral>* otherHalf) const {
  if (position.size() != 1) LWRegexRaise("LWRegexLiteral literalBySplittingAtPosition empty or too big position");
  uint32_t k = position.front();
  if (k > characterCount()) LWRegexRaise("LWRegexLiteral literalBySplittingAtPosition position out of bounds");
  // Tested before k == 0, so an empty literal split at 0 answers itself and leaves no other half.
  if (k == characterCount()) {
    if (otherHalf) *otherHalf = nullptr;
    return pf::Ref<LWRegexLiteral>(const_cast<LWRegexLiteral*>(this));
  }
  if (k == 0) {
    if (otherHalf) *otherHalf = pf::Ref<LWRegexLiteral>(const_cast<LWRegexLiteral*>(this));
    return nullptr;
  }
  // k counts UTF-16 units: "abcd" at 1 gives "a" and "bcd".
  if (otherHalf) *otherHalf = pf::make<LWRegexLiteral>(characters_.substr(k));
  return pf::make<LWRegexLiteral>(characters_.substr(0, k));
}

bool LWRegexLiteral::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  if (!other || typeid(*other) != typeid(*this)) return false;
  // The cache is left out here and in hash, so equal literals hash alike whatever options they
  // were last read under.
  return static_cast<const LWRegexLiteral*>(other)->characters_ == characters_;
}

size_t LWRegexLiteral::hash() const { return std::hash<std::u16string>()(characters_); }

pf::Ref<pf::Dictionary> LWRegexLiteral::attributesDictionary() const { return pf::make<pf::MutableDictionary>(); }

pf::Ref<LWRegex> LWRegexLiteral::copyWithAttributesDictionary(const pf::Dictionary*) const {
  return pf::make<LWRegexLiteral>(characters_);
}

pf::String LWRegexLiteral::plainTextRepresentation(bool) const {
  // Characters that have a meaning in a regular expression are escaped, so the text reads back as this literal.
  std::u16string s;
  s.reserve(characters_.size());
  for (char16_t c : characters_) {
    // For example, 1+1 is written as 1\+1.
    if (std::u16string_view(u"\\^$.|?*+()[]{}").find(c) != std::u16string_view::npos) s.push_back(u'\\');
    s.push_back(c);
  }
  return pf::String(std::move(s));
}

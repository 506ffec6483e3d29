#pragma once
// A run of characters to match, compared in the normalised form of the match options (kept in a cache made on first
// use for each set of options).

#include <string>

#include "find/regex/LWRegex.h"

class LWRegexLiteral final : public LWRegex {
 public:
  explicit LWRegexLiteral(std::u16string characters) : characters_(std::move(characters)) {}
  static pf::Ref<LWRegexLiteral> literalWithString(const pf::String& string) {
    return pf::make<LWRegexLiteral>(string.u16());
  }

  const char16_t* characters() const { return characters_.data(); }
  uint32_t characterCount() const { return static_cast<uint32_t>(characters_.size()); }
  pf::String string() const { return pf::String(std::u16string_view(characters_)); }

  pf::Ref<LWRegexMatch> matchInString(LWNormalizingStringIterator* iterator, uint32_t offset, pf::Range limits,
                                      LWBackreferenceContext* context, uint16_t options,
                                      LWRegexMatch* lastMatch) const override;
  // Fills the cache for the options; does nothing when it already holds them.
  void normalize(uint16_t options) const;
  // The characters as they read under the normalising options of `options` (the cache, filled when needed).
  const std::vector<uint32_t>& normalizedCodePoints(uint16_t options) const {
    normalize(options);
    return cacheNormalized_;
  }
  // How many times the cache was (re)built.
  uint32_t cacheBuildCount() const { return cacheBuilds_; }

  pf::Ref<LWRegexLiteral> literalByAppendingLiteral(const LWRegexLiteral* other) const {
    return pf::make<LWRegexLiteral>(characters_ + other->characters_);
  }
  // Splits at a one-index position k: 0 < k < count answers the first k characters and puts the rest in
  // *otherHalf; k = count answers this literal; k = 0 answers null with *otherHalf this literal.
  pf::Ref<LWRegexLiteral> literalBySplittingAtPosition(const std::vector<uint32_t>& position,
                                                       pf::Ref<LWRegexLiteral>* otherHalf) const;

  bool isLeafNode() const override { return false; }
  bool isLiteral() const override { return true; }
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::Ref<pf::Dictionary> attributesDictionary() const override;
  pf::Ref<LWRegex> copyWithAttributesDictionary(const pf::Dictionary* attributes) const override;
  pf::String plainTextRepresentation(bool externalGroup) const override;

 private:
  static constexpr uint16_t kNormalizingOptions = 0x3;
  std::u16string characters_;
  mutable std::vector<uint32_t> cacheNormalized_;
  mutable uint16_t cacheNormalizedMatchOptions_ = 0xFFFF;
  mutable uint32_t cacheBuilds_ = 0;
};

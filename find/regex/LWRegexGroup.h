#pragma once
// A group: a sequence of elements, split into alternatives by or-elements, optionally capturing, negated or shown
// under a name. The root of every tree is a group (the external group), treated as a bare sequence.

#include "find/regex/LWRegex.h"
#include "foundation/xml/LWXMLCoding.h"

class LWRegexLiteral;

class LWRegexGroup final : public LWRegexRepeater, public LWXMLCoding {
 public:
  LWRegexGroup(std::vector<pf::Ref<LWRegex>> elements, const pf::String& name, bool displayAsName, bool capturing,
               bool negated, uint32_t minRepeats, uint32_t maxRepeats, bool greedy);

  // A capturing group, not negated, unnamed, 1..1, greedy NO.
  static pf::Ref<LWRegexGroup> groupWithElements(std::vector<pf::Ref<LWRegex>> elements);
  static pf::Ref<LWRegexGroup> groupWithElements(std::vector<pf::Ref<LWRegex>> elements, const pf::String& name,
                                                 bool displayAsName, bool capturing, bool negated,
                                                 uint32_t minRepeats, uint32_t maxRepeats, bool greedy);
  static pf::Ref<LWRegexGroup> groupWithElements(std::vector<pf::Ref<LWRegex>> elements,
                                                 const pf::Dictionary* attributes);
  pf::Ref<LWRegexGroup> regexGroupWithNewElements(std::vector<pf::Ref<LWRegex>> elements) const;
  pf::Ref<LWRegexGroup> regexGroupBySettingName(const pf::String& name, bool displayAsName) const;

  const std::vector<pf::Ref<LWRegex>>& elements() const { return elements_; }
  // The alternatives, when at least two non-empty ones exist; else empty.
  const std::vector<pf::Ref<LWRegexGroup>>& options() const { return options_; }
  const pf::String& name() const { return name_; }
  bool displayAsName() const { return displayAsName_; }
  bool capturing() const { return capturing_; }
  bool negated() const { return negated_; }

  pf::Ref<LWRegexMatch> doSingleMatchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                              pf::Range limits, LWBackreferenceContext* context, uint16_t options,
                                              LWRegexMatch* lastMatch) const override;
  pf::Ref<LWRegexMatch> groupMatchInString(LWNormalizingStringIterator* iterator, uint32_t offset, pf::Range limits,
                                           LWBackreferenceContext* context, uint16_t options,
                                           LWRegexMatch* lastMatch) const;
  pf::Ref<LWRegexMatch> optionsMatchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                             pf::Range limits, LWBackreferenceContext* context, uint16_t options,
                                             LWRegexMatch* lastMatch) const;
  void computeGroupIndexs(LWBackreferenceContext* context, int32_t* capturingGroupIndex,
                          bool externalGroup) const override;

  // The literal every match must begin with, when the group is one plain sequence that starts with one.
  const LWRegexLiteral* leadingLiteral() const;

  bool isEmpty() const override;
  bool isLeafNode() const override { return displayAsName_; }
  bool isGroup() const override { return true; }
  using LWRegex::isAnything;
  bool isAnything(bool externalGroup) const override;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::Ref<pf::Dictionary> attributesDictionary() const override;
  pf::Ref<LWRegex> copyWithAttributesDictionary(const pf::Dictionary* attributes) const override;
  pf::String plainTextRepresentation(bool externalGroup) const override;
  // Writes the group as the root "regex" element.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;

 protected:
  void recordSingleCaptures(const LWRegexMatch* repetition, uint32_t offset,
                            LWBackreferenceContext* context) const override;

 private:
  void unifyLiterals();
  void scanOptions();

  std::vector<pf::Ref<LWRegex>> elements_;
  std::vector<pf::Ref<LWRegexGroup>> options_;
  bool capturing_;
  bool negated_;
  bool displayAsName_;
  pf::String name_;
};

#pragma once
// A group: a sequence of elements, split into alternatives by or-elements, optionally capturing, negated or shown
// under a name. The root of every tree is a group (the external group), treated as a bare sequence.

#include <atomic>
#include <mutex>

#include "find/regex/LWRegex.h"
#include "foundation/xml/LWXMLCoding.h"

class LWRegexLiteral;
struct LWRegexProgram;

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

  void computeGroupIndexs(LWBackreferenceContext* context, int32_t* capturingGroupIndex,
                          bool externalGroup) const override;

  // The group compiled as the root of a search for the normalising options of `options`, made on first use and
  // kept as long as the group.
  const LWRegexProgram& compiled(uint16_t options) const;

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

 private:
  void unifyLiterals();
  void scanOptions();

  std::vector<pf::Ref<LWRegex>> elements_;
  std::vector<pf::Ref<LWRegexGroup>> options_;
  bool capturing_;
  bool negated_;
  bool displayAsName_;
  pf::String name_;
  mutable std::mutex compiledMutex_;
  mutable std::shared_ptr<const LWRegexProgram> compiledOwners_[4];
  mutable std::atomic<const LWRegexProgram*> compiled_[4] = {};
};

#pragma once
// Pattern trees: the immutable elements a find or replace expression is made of, the value one element's match
// answers, and the capture record of one search.
//
// An element answers its first match at an offset when given no previous match, and its next alternative when given
// the match it answered before; the previous match carries all the state, so there is no backtracking stack.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace pf {
class AttributedString;
}
class LWNormalizingStringIterator;
class LWRegexGroup;

// Match options (the bits of a find action's "match-options").
enum : uint16_t {
  LWRegexIgnoreCase = 0x1,
  LWRegexIgnoreDiacritics = 0x2,
  LWRegexLiteralSearch = 0x4,
  LWRegexWholeWords = 0x8,
  LWRegexFromTop = 0x10,
};

// Raises "LWRegexError" with a fixed reason.
[[noreturn]] void LWRegexRaise(const char* reason);

// How much work one search may do before it stops and hands control back, so a person can cancel it. One step is one
// element's match attempt, or one repetition carried over when a repetition backtracks. A search that runs out answers no match, sets `exhausted` and leaves in `resumeOffset`
// the start it was trying; calling again from there with a fresh budget continues it.
struct LWRegexWorkBudget {
  uint64_t maxSteps = 1u << 24;
  uint64_t stepsUsed = 0;
  bool exhausted = false;
  uint32_t resumeOffset = 0;
};

class LWRegexMatch final : public pf::Object {
 public:
  explicit LWRegexMatch(uint32_t charactersConsumed) : charactersConsumed_(charactersConsumed) {}
  LWRegexMatch(uint32_t charactersConsumed, std::vector<pf::Ref<LWRegexMatch>> submatches, uint32_t option)
      : charactersConsumed_(charactersConsumed), option_(option), submatches_(std::move(submatches)),
        hasSubmatches_(true) {}
  static pf::Ref<LWRegexMatch> matchWithCharacterCount(uint32_t count) { return pf::make<LWRegexMatch>(count); }

  uint32_t charactersConsumed() const { return charactersConsumed_; }
  uint32_t option() const { return option_; }
  // Empty for leaf matches; see hasSubmatches().
  const std::vector<pf::Ref<LWRegexMatch>>& submatches() const { return submatches_; }
  bool hasSubmatches() const { return hasSubmatches_; }

 private:
  uint32_t charactersConsumed_;
  uint32_t option_ = 0;
  std::vector<pf::Ref<LWRegexMatch>> submatches_;
  bool hasSubmatches_ = false;
};

class LWRegexLiteral;

// The capture record of one search: the range each capturing group 1 to 9 last matched, and which group holds each
// number. Also carries the search's work budget, since every element step passes through it.
class LWBackreferenceContext final : public pf::Object {
 public:
  static constexpr uint32_t kSlots = 9;
  explicit LWBackreferenceContext(const pf::String& string);

  void reset();
  void setGroup(const LWRegexGroup* group, int32_t index);
  int32_t getIndexForGroup(const LWRegexGroup* group) const;
  void setBackReference(pf::Range range, const LWRegexGroup* group);
  pf::Ref<LWRegexLiteral> backreferenceForIndex(uint32_t index) const;
  const std::array<pf::Range, kSlots>& backreferences() const { return backreferences_; }
  void setBackreferences(const std::array<pf::Range, kSlots>& ranges) { backreferences_ = ranges; }
  const pf::String& string() const { return string_; }
  bool hasGroups() const { return groupCount_ > 0; }

  // Counts one step of work; unwinds the search when the budget is spent.
  void spend(uint64_t steps = 1) {
    if (budget_ && (budget_->stepsUsed += steps) > budget_->maxSteps) budgetExhausted();
  }
  void setBudget(LWRegexWorkBudget* budget) { budget_ = budget; }

 private:
  [[noreturn]] void budgetExhausted();

  pf::String string_;
  std::array<pf::Range, kSlots> backreferences_;
  std::array<const LWRegexGroup*, kSlots> capturingGroups_{};
  uint32_t groupCount_ = 0;
  LWRegexWorkBudget* budget_ = nullptr;
};

class LWRegex : public pf::Object {
 public:
  // One element's match at offset; lastMatch is the match it answered before (ask for the next alternative) or null.
  virtual pf::Ref<LWRegexMatch> matchInString(LWNormalizingStringIterator* iterator, uint32_t offset, pf::Range limits,
                                              LWBackreferenceContext* context, uint16_t options,
                                              LWRegexMatch* lastMatch) const;
  // Numbers the capturing groups in pre-order; the counter is the number of the last group numbered.
  virtual void computeGroupIndexs(LWBackreferenceContext* context, int32_t* capturingGroupIndex,
                                  bool externalGroup) const;

  // The search entry, sent to a root group: the first match from offset (forward) or before it (backward) inside
  // limits. Answers the whole match followed by the 9 capture ranges (unset ones are (0x7FFFFFFF, 0)), or an empty
  // array. Without a budget a default one bounds the work.
  std::vector<pf::Range> matchInString(const pf::String& string, const pf::AttributedString* attributedString,
                                       uint32_t offset, pf::Range limits, uint16_t options, bool backwards,
                                       LWRegexWorkBudget* budget = nullptr) const;

  virtual bool isEmpty() const;
  virtual bool isLeafNode() const { return true; }
  virtual bool isGroup() const { return false; }
  virtual bool isLiteral() const { return false; }
  virtual bool isAnything(bool externalGroup) const;
  bool isAnything() const { return isAnything(true); }

  // Settings as a dictionary keyed by the XML attribute names, and a copy made from such a dictionary.
  virtual pf::Ref<pf::Dictionary> attributesDictionary() const;
  virtual pf::Ref<LWRegex> copyWithAttributesDictionary(const pf::Dictionary* attributes) const;

  // The plain text form, as given to other applications.
  virtual pf::String plainTextRepresentation(bool externalGroup) const;
  pf::String description() const override { return plainTextRepresentation(true); }

  // Walks a finished match and records the ranges of the capturing groups that took part in it.
  virtual void recordCaptures(const LWRegexMatch* match, uint32_t offset, LWBackreferenceContext* context) const;
};

// Elements that repeat: groups, any character and the character classes.
class LWRegexRepeater : public LWRegex {
 public:
  LWRegexRepeater(uint32_t minRepeats, uint32_t maxRepeats, bool greedy)
      : minRepeats_(minRepeats), maxRepeats_(maxRepeats), greedy_(greedy) {}
  using LWRegex::matchInString;

  pf::Ref<LWRegexMatch> matchInString(LWNormalizingStringIterator* iterator, uint32_t offset, pf::Range limits,
                                      LWBackreferenceContext* context, uint16_t options,
                                      LWRegexMatch* lastMatch) const override;
  // One repetition.
  virtual pf::Ref<LWRegexMatch> doSingleMatchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                                      pf::Range limits, LWBackreferenceContext* context,
                                                      uint16_t options, LWRegexMatch* lastMatch) const;

  uint32_t minRepeats() const { return minRepeats_; }
  uint32_t maxRepeats() const { return maxRepeats_; }
  bool greedy() const { return greedy_; }

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::Ref<pf::Dictionary> attributesDictionary() const override;
  void recordCaptures(const LWRegexMatch* match, uint32_t offset, LWBackreferenceContext* context) const override;

  // The repeat suffix of the plain form ("", "?", "*", "+", "{n}", "{n,}", "{n,m}", lazy ones with "?").
  pf::String repeatSuffix() const;

 protected:
  // Captures inside one repetition.
  virtual void recordSingleCaptures(const LWRegexMatch*, uint32_t, LWBackreferenceContext*) const {}

  uint32_t minRepeats_;
  uint32_t maxRepeats_;  // 0: unbounded
  bool greedy_;
};

// Reads repeat settings from an attribute dictionary; missing keys read as 0 / NO.
void LWRegexReadRepeatAttributes(const pf::Dictionary* attributes, uint32_t* minRepeats, uint32_t* maxRepeats,
                                 bool* greedy);
int64_t LWRegexIntAttribute(const pf::Dictionary* attributes, const char* key);
bool LWRegexBoolAttribute(const pf::Dictionary* attributes, const char* key);
pf::String LWRegexStringAttribute(const pf::Dictionary* attributes, const char* key);

#pragma once
// Pattern trees: the immutable elements a find or replace expression is made of, the value one element's match
// answers, and the capture record of one search.
//
// An element answers its first match at an offset when given no previous match, and its next alternative when given
// the match it answered before; the previous match stands for all the state (the matcher, LWRegexMatcher.h, keeps
// that state in frames it changes in place, since a previous match is never used again once asked for its next).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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

// How much work a search may do. One step is one element's match attempt, one repetition taken, or one element asked
// again. A search that runs out answers no match, sets `exhausted` and leaves in `resumeOffset` the start it was
// trying. Every search given the same budget draws on it, so a budget bounds a whole find all. While a search runs,
// `keepGoing` (when set) is asked every `checkSteps` steps whether to go on (a window answers its events there); when
// it answers false the search stops as exhausted, with `stopped` set.
struct LWRegexWorkBudget {
  uint64_t maxSteps = 1u << 24;
  uint64_t stepsUsed = 0;
  bool exhausted = false;
  uint32_t resumeOffset = 0;
  std::function<bool()> keepGoing;
  uint64_t checkSteps = 1u << 18;
  bool stopped = false;
};

// Thrown through the matcher when the budget is spent; caught by the search entry.
struct LWRegexOutOfWork {};

struct LWRegexMatchState;

class LWRegexMatch final : public pf::Object {
 public:
  explicit LWRegexMatch(uint32_t charactersConsumed) : charactersConsumed_(charactersConsumed) {}
  LWRegexMatch(uint32_t charactersConsumed, std::vector<pf::Ref<LWRegexMatch>> submatches, uint32_t option)
      : charactersConsumed_(charactersConsumed), option_(option), submatches_(std::move(submatches)),
        hasSubmatches_(true) {}
  // A match of the matcher, which keeps in `state` what it needs to answer the next alternative.
  LWRegexMatch(uint32_t charactersConsumed, std::shared_ptr<LWRegexMatchState> state)
      : charactersConsumed_(charactersConsumed), state_(std::move(state)) {}
  static pf::Ref<LWRegexMatch> matchWithCharacterCount(uint32_t count) { return pf::make<LWRegexMatch>(count); }

  uint32_t charactersConsumed() const { return charactersConsumed_; }
  uint32_t option() const { return option_; }
  // Empty for leaf matches; see hasSubmatches().
  const std::vector<pf::Ref<LWRegexMatch>>& submatches() const { return submatches_; }
  bool hasSubmatches() const { return hasSubmatches_; }
  const std::shared_ptr<LWRegexMatchState>& state() const { return state_; }

 private:
  uint32_t charactersConsumed_;
  uint32_t option_ = 0;
  std::vector<pf::Ref<LWRegexMatch>> submatches_;
  bool hasSubmatches_ = false;
  std::shared_ptr<LWRegexMatchState> state_;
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
  // Records a range in slot 1 to 9.
  void setBackreferenceSlot(int32_t slot, pf::Range range) { backreferences_[slot - 1] = range; }
  const pf::String& string() const { return string_; }
  bool hasGroups() const { return groupCount_ > 0; }

  // Counts one step of work; unwinds the search (LWRegexOutOfWork) when the budget is spent or its check says stop.
  void spend(uint64_t steps = 1) {
    if (budget_ && (budget_->stepsUsed += steps) > nextStop_) overLimit();
  }
  // Looks at the budget without spending: unwinds as spend would when its steps, counted elsewhere, passed it.
  void checkBudget() { spend(0); }
  void setBudget(LWRegexWorkBudget* budget);

 private:
  void overLimit();

  pf::String string_;
  std::array<pf::Range, kSlots> backreferences_;
  std::array<const LWRegexGroup*, kSlots> capturingGroups_{};
  uint32_t groupCount_ = 0;
  LWRegexWorkBudget* budget_ = nullptr;
  uint64_t nextStop_ = 0;  // the step count at which the budget is looked at again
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
  // array. Without a budget a default one bounds the work. A group keeps its compiled form for each set of options.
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
};

// The search entry set up once for one text, limits and options, and asked again and again (every match of a find
// all, each search going on where the last ended) without setting up each time. The attributed string and the
// budget are borrowed for the searcher's life, and the root is kept by its caller.
class LWRegexSearcher {
 public:
  LWRegexSearcher(const LWRegex& root, const pf::String& string, const pf::AttributedString* attributedString,
                  pf::Range limits, uint16_t options, LWRegexWorkBudget* budget = nullptr);
  ~LWRegexSearcher();
  LWRegexSearcher(const LWRegexSearcher&) = delete;
  LWRegexSearcher& operator=(const LWRegexSearcher&) = delete;
  // The first match from offset (forward) or before it (backward), as LWRegex::matchInString answers it.
  std::vector<pf::Range> find(uint32_t offset, bool backwards);

 private:
  struct State;
  std::unique_ptr<State> state_;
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
  pf::Ref<LWRegexMatch> doSingleMatchInString(LWNormalizingStringIterator* iterator, uint32_t offset, pf::Range limits,
                                              LWBackreferenceContext* context, uint16_t options,
                                              LWRegexMatch* lastMatch) const;

  uint32_t minRepeats() const { return minRepeats_; }
  uint32_t maxRepeats() const { return maxRepeats_; }
  bool greedy() const { return greedy_; }

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::Ref<pf::Dictionary> attributesDictionary() const override;

  // The repeat suffix of the plain form ("", "?", "*", "+", "{n}", "{n,}", "{n,m}", lazy ones with "?").
  pf::String repeatSuffix() const;

 protected:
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

/*
 * Holds what the pattern elements share: the defaults of the base element, the repeating elements,
 * the capture record and the readers of stored settings. A search enters through
 * LWRegex::matchInString(), which hands it to a LWRegexSearcher; a repeater passes its matching on
 * to LWRegexMatchElement(). A LWBackreferenceContext goes along with the matching: groups must be
 * numbered in it before their ranges can be stored, and its spend() leaves the search by an
 * exception when overLimit() finds no work left.
 */
#include "find/regex/LWRegex.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "find/regex/LWNormalizingStringIterator.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexMatcher.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Values.h"

namespace {

// Only the location marks a slot as unset, so an empty capture such as (5, 0) still counts as set.
constexpr pf::Range kUnset{pf::NotFound, 0};

}  // namespace

void LWRegexRaise(const char* reason) { throw pf::Exception("LWRegexError", reason); }

// ---------------------------------------------------------------------------------------------------------------
// Capture context
// ---------------------------------------------------------------------------------------------------------------

LWBackreferenceContext::LWBackreferenceContext(const pf::String& string) : string_(string) { reset(); }

// Clears the ranges but keeps the group numbers.
void LWBackreferenceContext::reset() { backreferences_.fill(kUnset); }

void LWBackreferenceContext::setGroup(const LWRegexGroup* group, int32_t index) {
  if (index < 1 || index > static_cast<int32_t>(kSlots)) return;
  // A slot counts once, when it is first filled, so setting its group again leaves groupCount_ as
  // it is.
  if (!capturingGroups_[index - 1] && group) ++groupCount_;
  capturingGroups_[index - 1] = group;
}

int32_t LWBackreferenceContext::getIndexForGroup(const LWRegexGroup* group) const {
  // Unused slots hold null, so without this test a null group would be given the first free
  // number.
  if (!group) return -1;
  for (uint32_t i = 0; i < kSlots; ++i)
    if (capturingGroups_[i] == group) return static_cast<int32_t>(i + 1);
  return -1;
}

void LWBackreferenceContext::setBackReference(pf::Range range, const LWRegexGroup* group) {
  if (!groupCount_) return;
  int32_t index = getIndexForGroup(group);
  if (index > 0) backreferences_[index - 1] = range;
}

pf::Ref<LWRegexLiteral> LWBackreferenceContext::backreferenceForIndex(uint32_t index) const {
  if (index < 1 || index > kSlots) return nullptr;
  pf::Range r = backreferences_[index - 1];
  // A group that has not matched answers null, while an empty capture makes a literal of an empty
  // string.
  if (r.location == pf::NotFound) return nullptr;
  return LWRegexLiteral::literalWithString(string_.substring(r));
}

void LWBackreferenceContext::setBudget(LWRegexWorkBudget* budget) {
  budget_ = budget;
  if (!budget_) return;
  // stepsUsed is kept, since searches that share a budget add up.
  budget_->stopped = false;
  // With the default values and no steps used, the first check comes once 262144 steps are passed;
  // without keepGoing the one stop is maxSteps, 16777216.
  nextStop_ = budget_->keepGoing ? std::min(budget_->maxSteps, budget_->stepsUsed + budget_->checkSteps)
                                 : budget_->maxSteps;
}

void LWBackreferenceContext::overLimit() {
  // Spent steps are tested first, so keepGoing is not asked when the budget is used up. Without
  // keepGoing, nextStop_ is maxSteps and this line ends the search.
  if (budget_->stepsUsed > budget_->maxSteps) throw LWRegexOutOfWork{};
  // A check point: the search goes on while the check says so.
  if (budget_->keepGoing && !budget_->keepGoing()) {
    budget_->stopped = true;
    throw LWRegexOutOfWork{};
  }
  // Counted from stepsUsed, not from the old stop, so one large spend leads to one check.
  nextStop_ = budget_->keepGoing ? std::min(budget_->maxSteps, budget_->stepsUsed + budget_->checkSteps)
                                 : budget_->maxSteps;
}

// ---------------------------------------------------------------------------------------------------------------
// Base element
// ---------------------------------------------------------------------------------------------------------------

pf::Ref<LWRegexMatch> LWRegex::matchInString(LWNormalizingStringIterator*, uint32_t, pf::Range,
                                             LWBackreferenceContext*, uint16_t, LWRegexMatch*) const {
  LWRegexRaise("LWRegex matchInString not implemented by subclass");
}

// Elements with no groups inside need no override. The other defaults here raise, so an element
// that lacks one fails at its first call.
void LWRegex::computeGroupIndexs(LWBackreferenceContext*, int32_t*, bool) const {}

bool LWRegex::isEmpty() const { LWRegexRaise("LWRegex isEmpty not implemented by subclass"); }
bool LWRegex::isAnything(bool) const { LWRegexRaise("LWRegex isAnything not implemented by subclass"); }

pf::Ref<pf::Dictionary> LWRegex::attributesDictionary() const {
  LWRegexRaise("LWRegex attributesDictionary not implemented by subclass");
}
pf::Ref<LWRegex> LWRegex::copyWithAttributesDictionary(const pf::Dictionary*) const {
  LWRegexRaise("LWRegex copyWithAttributesDictionary not implemented by subclass");
}
pf::String LWRegex::plainTextRepresentation(bool) const {
  LWRegexRaise("LWRegex plainTextRepresentation not implemented by subclass");
}

std::vector<pf::Range> LWRegex::matchInString(const pf::String& string, const pf::AttributedString* attributedString,
                                              uint32_t offset, pf::Range limits, uint16_t options, bool backwards,
                                              LWRegexWorkBudget* budget) const {
  return LWRegexSearcher(*this, string, attributedString, limits, options, budget).find(offset, backwards);
}

// ---------------------------------------------------------------------------------------------------------------
// Repetition
// ---------------------------------------------------------------------------------------------------------------

pf::Ref<LWRegexMatch> LWRegexRepeater::matchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                                     pf::Range limits, LWBackreferenceContext* context,
                                                     uint16_t options, LWRegexMatch* lastMatch) const {
  return LWRegexMatchElement(*this, false, iterator, offset, limits, context, options, lastMatch);
}

pf::Ref<LWRegexMatch> LWRegexRepeater::doSingleMatchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                                             pf::Range limits, LWBackreferenceContext* context,
                                                             uint16_t options, LWRegexMatch* lastMatch) const {
  return LWRegexMatchElement(*this, true, iterator, offset, limits, context, options, lastMatch);
}

bool LWRegexRepeater::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  // The exact types are compared, so elements of two classes with the same repeats are not equal.
  if (!other || typeid(*other) != typeid(*this)) return false;
  auto o = static_cast<const LWRegexRepeater*>(other);
  return o->minRepeats_ == minRepeats_ && o->maxRepeats_ == maxRepeats_ && o->greedy_ == greedy_;
}

// Built from the same type and settings as isEqual(), so equal elements hash alike; a setting
// added to one belongs in the other. The type's hash code can differ between runs of the program,
// so the result is not a value to store.
size_t LWRegexRepeater::hash() const {
  size_t h = typeid(*this).hash_code();
  h = h * 1000003u ^ minRepeats_;
  h = h * 1000003u ^ maxRepeats_;
  return h * 1000003u ^ static_cast<size_t>(greedy_);
}

pf::Ref<pf::Dictionary> LWRegexRepeater::attributesDictionary() const {
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(pf::Number::withInt(static_cast<int32_t>(minRepeats_)), "min-repeats");
  d->setObject(pf::Number::withInt(static_cast<int32_t>(maxRepeats_)), "max-repeats");
  d->setObject(pf::Number::withBool(greedy_), "greedy");
  return d;
}

pf::String LWRegexRepeater::repeatSuffix() const {
  char s[40];
  const char* lazy = greedy_ ? "" : "?";
  // Exactly once has no suffix, even when lazy. The tests go from special to general: (0, 0) gives
  // *, (2, 0) gives {2,}, (3, 3) gives {3}, and a lazy (2, 5) gives {2,5}?.
  if (minRepeats_ == 1 && maxRepeats_ == 1) return "";
  if (minRepeats_ == 0 && maxRepeats_ == 1) std::snprintf(s, sizeof s, "?%s", lazy);
  else if (minRepeats_ == 0 && maxRepeats_ == 0) std::snprintf(s, sizeof s, "*%s", lazy);
  else if (minRepeats_ == 1 && maxRepeats_ == 0) std::snprintf(s, sizeof s, "+%s", lazy);
  else if (maxRepeats_ == 0) std::snprintf(s, sizeof s, "{%u,}%s", minRepeats_, lazy);
  else if (minRepeats_ == maxRepeats_) std::snprintf(s, sizeof s, "{%u}%s", minRepeats_, lazy);
  else std::snprintf(s, sizeof s, "{%u,%u}%s", minRepeats_, maxRepeats_, lazy);
  return pf::String(s);
}

// ---------------------------------------------------------------------------------------------------------------
// Attribute dictionaries
// ---------------------------------------------------------------------------------------------------------------

int64_t LWRegexIntAttribute(const pf::Dictionary* attributes, const char* key) {
  if (!attributes) return 0;
  pf::Object* o = attributes->objectForKey(key);
  // Takes numbers, as attributesDictionary() makes them, as well as text. A missing key or another
  // kind of object ends as 0.
  if (auto n = dynamic_cast<pf::Number*>(o)) return n->longLongValue();
  if (auto s = dynamic_cast<pf::StringObject*>(o)) return s->value().longLongValue();
  return 0;
}

bool LWRegexBoolAttribute(const pf::Dictionary* attributes, const char* key) {
  if (!attributes) return false;
  pf::Object* o = attributes->objectForKey(key);
  if (auto n = dynamic_cast<pf::Number*>(o)) return n->boolValue();
  // The text "yes" is the true one; "1" or "true" as text reads as false.
  if (auto s = dynamic_cast<pf::StringObject*>(o)) return s->value() == "yes";
  return false;
}

pf::String LWRegexStringAttribute(const pf::Dictionary* attributes, const char* key) {
  if (!attributes) return nullptr;
  // A value of another kind, even a number, answers null rather than its digits.
  if (auto s = dynamic_cast<pf::StringObject*>(attributes->objectForKey(key))) return s->value();
  return nullptr;
}

void LWRegexReadRepeatAttributes(const pf::Dictionary* attributes, uint32_t* minRepeats, uint32_t* maxRepeats,
                                 bool* greedy) {
  // Keeps a count within a non-negative int32_t, the type attributesDictionary() stores: -3
  // becomes 0 and 5000000000 becomes 2147483647. A negative or missing maximum thus becomes 0,
  // which means unbounded.
  auto clampCount = [](int64_t v) { return v < 0 ? 0u : v > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<uint32_t>(v); };
  *minRepeats = clampCount(LWRegexIntAttribute(attributes, "min-repeats"));
  *maxRepeats = clampCount(LWRegexIntAttribute(attributes, "max-repeats"));
  *greedy = LWRegexBoolAttribute(attributes, "greedy");
}

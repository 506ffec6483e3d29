#include "find/regex/LWRegex.h"

#include <cstdio>
#include <string>

#include "find/regex/LWNormalizingStringIterator.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "foundation/text/LWUnitScan.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Values.h"

namespace {

// Unwinds a search whose work budget is spent; caught by the search entry only.
struct BudgetExhausted {};

constexpr pf::Range kUnset{pf::NotFound, 0};

}  // namespace

void LWRegexRaise(const char* reason) { throw pf::Exception("LWRegexError", reason); }

// ---------------------------------------------------------------------------------------------------------------
// Capture context
// ---------------------------------------------------------------------------------------------------------------

LWBackreferenceContext::LWBackreferenceContext(const pf::String& string) : string_(string) { reset(); }

void LWBackreferenceContext::reset() { backreferences_.fill(kUnset); }

void LWBackreferenceContext::setGroup(const LWRegexGroup* group, int32_t index) {
  if (index < 1 || index > static_cast<int32_t>(kSlots)) return;
  if (!capturingGroups_[index - 1] && group) ++groupCount_;
  capturingGroups_[index - 1] = group;
}

int32_t LWBackreferenceContext::getIndexForGroup(const LWRegexGroup* group) const {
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
  if (r.location == pf::NotFound) return nullptr;
  return LWRegexLiteral::literalWithString(string_.substring(r));
}

void LWBackreferenceContext::budgetExhausted() { throw BudgetExhausted{}; }

// ---------------------------------------------------------------------------------------------------------------
// Base element
// ---------------------------------------------------------------------------------------------------------------

pf::Ref<LWRegexMatch> LWRegex::matchInString(LWNormalizingStringIterator*, uint32_t, pf::Range,
                                             LWBackreferenceContext*, uint16_t, LWRegexMatch*) const {
  LWRegexRaise("LWRegex matchInString not implemented by subclass");
}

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

void LWRegex::recordCaptures(const LWRegexMatch*, uint32_t, LWBackreferenceContext*) const {}

std::vector<pf::Range> LWRegex::matchInString(const pf::String& string, const pf::AttributedString* attributedString,
                                              uint32_t offset, pf::Range limits, uint16_t options, bool backwards,
                                              LWRegexWorkBudget* budget) const {
  uint32_t length = string.length();
  if (limits.location > length) return {};
  if (limits.length > length - limits.location) limits.length = length - limits.location;
  uint32_t end = limits.location + limits.length;
  LWRegexWorkBudget defaultBudget;
  if (!budget) budget = &defaultBudget;
  budget->exhausted = false;

  LWNormalizingStringIterator iterator(string, attributedString, limits, options & LWRegexIgnoreCase,
                                       options & LWRegexIgnoreDiacritics);
  LWBackreferenceContext context(string);
  int32_t counter = 0;
  computeGroupIndexs(&context, &counter, true);
  context.setBudget(budget);

  // A start can only match where the expression's first character could.
  const LWRegexLiteral* leading = nullptr;
  if (auto group = dynamic_cast<const LWRegexGroup*>(this)) leading = group->leadingLiteral();
  uint32_t leadingCode = leading ? leading->firstNormalizedCodePoint(options) : 0;

  const bool foldCase = options & LWRegexIgnoreCase;
  const bool stripMarks = options & LWRegexIgnoreDiacritics;
  auto attempt = [&](uint32_t start) -> std::vector<pf::Range> {
    // With marks stripped a unit is a character and the marks after it: a match starts where a unit starts, never
    // on a mark that belongs to the character before it.
    if (stripMarks && start > limits.location && start < end && LWUDB_ISNonSpacingMark(string[start])) return {};
    if (leadingCode) {
      // An ASCII unit reads as itself, or its small letter under ignore case: no other start can match.
      char16_t u = string[start];
      if (u < 0x80) {
        uint32_t c = (foldCase && u >= 'A' && u <= 'Z') ? u + 0x20u : u;
        if (c != leadingCode) return {};
      }
      uint32_t unused;
      if (iterator.quickIterationAtOffset(start, &unused) != leadingCode) return {};
    }
    context.reset();
    pf::Ref<LWRegexMatch> match = matchInString(&iterator, start, limits, &context, options, nullptr);
    if (!match) return {};
    uint32_t consumed = match->charactersConsumed();
    if ((options & LWRegexWholeWords) &&
        !(iterator.offsetIsOnWordBoundary(start) && iterator.offsetIsOnWordBoundary(start + consumed)))
      return {};
    // Report only the captures of the path that matched.
    context.reset();
    recordCaptures(match.get(), start, &context);
    std::vector<pf::Range> result;
    result.reserve(1 + LWBackreferenceContext::kSlots);
    result.push_back(pf::Range{start, consumed});
    for (const pf::Range& r : context.backreferences()) result.push_back(r);
    return result;
  };

  // Without normalisation the first character is compared as it stands, so starts can be skipped to the next unit
  // that equals it.
  const char16_t* units = string.data();
  const bool rawLeading = leadingCode && !(options & (LWRegexIgnoreCase | LWRegexIgnoreDiacritics)) &&
                          leadingCode < 0xD800;
  const char16_t leadingUnit = static_cast<char16_t>(leadingCode);

  // Under ignore case or diacritics an ASCII first character still rules out most units without reading them
  // normalised: other ASCII units, and the Hebrew, Arabic and Syriac blocks, whose letters and marks never read as
  // ASCII.
  const bool asciiLeading = leadingCode && leadingCode < 0x80 && !rawLeading;
  // The units a start may lie on, found many at a time; each one found is still tried in full.
  LWUnitScanStop stop{leadingUnit, leadingUnit, false};
  if (asciiLeading) {
    const bool letter = foldCase && leadingCode >= 'a' && leadingCode <= 'z';
    stop = LWUnitScanStop{leadingUnit, static_cast<char16_t>(letter ? leadingCode - 0x20 : leadingCode), true};
  }

  uint32_t start = 0;
  try {
    if (!backwards) {
      for (start = std::max(offset, limits.location); start < end; ++start) {
        if (rawLeading || asciiLeading) {
          start = LWScanUnitsForStop(units, start, end, stop);
          if (start == end) break;
        }
        std::vector<pf::Range> r = attempt(start);
        if (!r.empty()) return r;
      }
    } else {
      if (offset > end) offset = end;
      for (start = offset; start > limits.location;) {
        --start;
        std::vector<pf::Range> r = attempt(start);
        if (!r.empty()) return r;
      }
    }
  } catch (const BudgetExhausted&) {
    budget->exhausted = true;
    budget->resumeOffset = backwards ? start + 1 : start;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------------------------
// Repetition
// ---------------------------------------------------------------------------------------------------------------

pf::Ref<LWRegexMatch> LWRegexRepeater::doSingleMatchInString(LWNormalizingStringIterator*, uint32_t, pf::Range,
                                                             LWBackreferenceContext*, uint16_t,
                                                             LWRegexMatch*) const {
  LWRegexRaise("LWRegexRepeater doSingleMatchInString not implemented by subclass");
}

pf::Ref<LWRegexMatch> LWRegexRepeater::matchInString(LWNormalizingStringIterator* iterator, uint32_t offset,
                                                     pf::Range limits, LWBackreferenceContext* context,
                                                     uint16_t options, LWRegexMatch* lastMatch) const {
  context->spend();
  const uint32_t E = limits.location + limits.length;
  std::vector<pf::Ref<LWRegexMatch>> stack;
  uint32_t sum = 0;
  enum { Forward, Backtrack, Accept, Fail } step = Forward;
  if (lastMatch) {
    // Taking over the previous repetitions costs work in proportion to their number.
    context->spend(lastMatch->submatches().size());
    stack = lastMatch->submatches();
    sum = lastMatch->charactersConsumed();
    step = Backtrack;
  }
  auto n = [&]() { return static_cast<uint32_t>(stack.size()); };
  auto topGainsNothing = [&]() { return !stack.empty() && stack.back()->charactersConsumed() == 0; };
  auto satisfied = [&]() { return n() >= minRepeats_ || topGainsNothing(); };
  while (step == Forward || step == Backtrack) {
    context->spend();
    if (step == Forward) {
      if ((!greedy_ && satisfied()) || (maxRepeats_ != 0 && n() == maxRepeats_)) {
        step = Accept;
        continue;
      }
      if (offset + sum >= E) {
        // No repetition starts at the end; short of the minimum, earlier repetitions must give ground.
        step = satisfied() ? Accept : Backtrack;
        continue;
      }
      pf::Ref<LWRegexMatch> m = doSingleMatchInString(iterator, offset + sum, limits, context, options, nullptr);
      if (m) {
        // A repetition that gains no ground ends the repeating (it stands for every repetition still missing from
        // the minimum); a second one in a row would be the same again and again.
        bool gainsNothing = m->charactersConsumed() == 0;
        if (gainsNothing && topGainsNothing()) {
          step = Accept;
          continue;
        }
        sum += m->charactersConsumed();
        stack.push_back(std::move(m));
        if (gainsNothing) step = Accept;
        continue;
      }
      step = satisfied() ? Accept : Backtrack;
      continue;
    }
    // Backtrack.
    if (n() > 0) {
      LWRegexMatch* top = stack.back().get();
      uint32_t topStart = offset + sum - top->charactersConsumed();
      pf::Ref<LWRegexMatch> next = doSingleMatchInString(iterator, topStart, limits, context, options, top);
      if (next) {
        sum = sum - top->charactersConsumed() + next->charactersConsumed();
        stack.back() = std::move(next);
        step = Forward;
        continue;
      }
    }
    if (greedy_) {
      if (n() == 0) {
        step = Fail;
        continue;
      }
      sum -= stack.back()->charactersConsumed();
      stack.pop_back();
      if (satisfied()) step = Accept;
      continue;
    }
    if (satisfied()) {
      if ((maxRepeats_ != 0 && n() >= maxRepeats_) || offset + sum >= E) {
        step = Fail;
        continue;
      }
      pf::Ref<LWRegexMatch> m = doSingleMatchInString(iterator, offset + sum, limits, context, options, nullptr);
      if (!m || (m->charactersConsumed() == 0 && topGainsNothing())) {
        // A second repetition in a row that consumes nothing would be the same match again.
        step = Fail;
        continue;
      }
      sum += m->charactersConsumed();
      stack.push_back(std::move(m));
      step = Accept;
      continue;
    }
    if (n() == 0) {
      step = Fail;
      continue;
    }
    sum -= stack.back()->charactersConsumed();
    stack.pop_back();
  }
  if (step == Fail || !satisfied()) return nullptr;
  return pf::make<LWRegexMatch>(sum, std::move(stack), 0);
}

void LWRegexRepeater::recordCaptures(const LWRegexMatch* match, uint32_t offset,
                                     LWBackreferenceContext* context) const {
  if (!match) return;
  for (const pf::Ref<LWRegexMatch>& repetition : match->submatches()) {
    recordSingleCaptures(repetition.get(), offset, context);
    offset += repetition->charactersConsumed();
  }
}

bool LWRegexRepeater::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  if (!other || typeid(*other) != typeid(*this)) return false;
  auto o = static_cast<const LWRegexRepeater*>(other);
  return o->minRepeats_ == minRepeats_ && o->maxRepeats_ == maxRepeats_ && o->greedy_ == greedy_;
}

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
  if (auto n = dynamic_cast<pf::Number*>(o)) return n->longLongValue();
  if (auto s = dynamic_cast<pf::StringObject*>(o)) return s->value().longLongValue();
  return 0;
}

bool LWRegexBoolAttribute(const pf::Dictionary* attributes, const char* key) {
  if (!attributes) return false;
  pf::Object* o = attributes->objectForKey(key);
  if (auto n = dynamic_cast<pf::Number*>(o)) return n->boolValue();
  if (auto s = dynamic_cast<pf::StringObject*>(o)) return s->value() == "yes";
  return false;
}

pf::String LWRegexStringAttribute(const pf::Dictionary* attributes, const char* key) {
  if (!attributes) return nullptr;
  if (auto s = dynamic_cast<pf::StringObject*>(attributes->objectForKey(key))) return s->value();
  return nullptr;
}

void LWRegexReadRepeatAttributes(const pf::Dictionary* attributes, uint32_t* minRepeats, uint32_t* maxRepeats,
                                 bool* greedy) {
  auto clampCount = [](int64_t v) { return v < 0 ? 0u : v > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<uint32_t>(v); };
  *minRepeats = clampCount(LWRegexIntAttribute(attributes, "min-repeats"));
  *maxRepeats = clampCount(LWRegexIntAttribute(attributes, "max-repeats"));
  *greedy = LWRegexBoolAttribute(attributes, "greedy");
}

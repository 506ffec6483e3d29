// The matcher against PCRE2 on generated patterns and texts within the common subset (literals, classes, ranges,
// sets, repetition greedy and lazy, alternation, capturing and non-capturing groups, backreferences, anchors). The
// pattern given to PCRE2 is the tree's plain-text form.
//
// Every case is compared, whole match and captures. Where the matcher's rules and PCRE2's differ, the difference
// must be one of the rules listed below. To tell, a model matcher (written here, independently of the engine, as a
// backtracking matcher in continuation-passing style) follows each rule or PCRE2's behaviour, one switch per rule:
// with every rule on it must answer exactly what the matcher answers, and with every rule off exactly what PCRE2
// answers, in every case. A case where the two differ is counted under the smallest set of rules that turns the
// model from PCRE2's answer into the matcher's.

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <random>
#include <set>

#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Exception.h"

namespace {

using Elements = std::vector<pf::Ref<LWRegex>>;

struct Generator {
  std::mt19937 random;
  int closedGroups = 0;
  int openedGroups = 0;
  int depth = 0;
  int unboundedDepth = 0;

  explicit Generator(uint32_t seed) : random(seed) {}
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  void repeat(uint32_t* min, uint32_t* max, bool* greedy) {
    static const uint32_t settings[][2] = {{1, 1}, {1, 1}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {2, 2}, {1, 3}, {0, 2}};
    int k = pick(static_cast<int>(std::size(settings)));
    *min = settings[k][0];
    *max = settings[k][1];
    // Inside a group repeated without bound, repetitions are bounded and take at least one repetition: a group
    // repeated without bound that can match in many ways, or match nothing, makes the work grow exponentially
    // with the text (the matcher's budget is tested on such patterns elsewhere).
    if (unboundedDepth > 0) {
      if (*max == 0) *max = *min + 2;
      if (*min == 0) *min = 1;
    }
    *greedy = pick(3) != 0;
  }

  pf::Ref<LWRegex> element() {
    uint32_t min, max;
    bool greedy;
    repeat(&min, &max, &greedy);
    switch (pick(depth < 2 ? 10 : 8)) {
      case 0: case 1: {
        std::string s;
        for (int i = 0, n = 1 + pick(2); i < n; ++i) s.push_back("abc"[pick(3)]);
        return LWRegexLiteral::literalWithString(s.c_str());
      }
      case 2: return pf::make<LWRegexAnyCharacter>(min, max, greedy);
      case 3: return pf::make<LWRegexDigit>(pick(4) == 0, min, max, greedy);
      case 4: return pf::make<LWRegexWhitespace>(pick(4) == 0, min, max, greedy);
      case 5: return pf::make<LWRegexCharacterRange>('a', 'b', pick(4) == 0, min, max, greedy);
      case 6: return pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'b', 'c', '1'}, pick(4) == 0, min, max,
                                                   greedy);
      case 7:
        if (closedGroups > 0 && pick(2) == 0) return LWRegexBackreference::backreferenceWithIndex(1 + pick(closedGroups));
        if (pick(2)) return pf::make<LWRegexLetter>(false, min, max, greedy);
        return pf::make<LWRegexAlphanumeric>(true, min, max, greedy);
      default: {
        bool capturing = pick(3) != 0;
        int number = 0;
        if (capturing) number = ++openedGroups;
        ++depth;
        if (max == 0) ++unboundedDepth;
        Elements content = sequence(1 + pick(3));
        if (pick(2) == 0) {
          content.push_back(LWRegexOr::regexor());
          Elements more = sequence(1 + pick(2));
          content.insert(content.end(), more.begin(), more.end());
        }
        if (max == 0) --unboundedDepth;
        --depth;
        if (capturing) closedGroups = std::max(closedGroups, number);
        return LWRegexGroup::groupWithElements(std::move(content), "", false, capturing, false, min, max, greedy);
      }
    }
  }

  Elements sequence(int n) {
    Elements e;
    for (int i = 0; i < n; ++i) e.push_back(element());
    return e;
  }

  pf::Ref<LWRegexGroup> pattern() {
    closedGroups = openedGroups = 0;
    Elements e;
    if (pick(8) == 0) e.push_back(LWRegexTextStart::textStart());
    Elements body = sequence(1 + pick(4));
    e.insert(e.end(), body.begin(), body.end());
    if (pick(8) == 0) e.push_back(LWRegexTextEnd::textEnd());
    return LWRegexGroup::groupWithElements(std::move(e), "", false, true, false, 1, 1, true);
  }

  std::u16string text() {
    std::u16string t;
    for (int i = 0, n = pick(12); i < n; ++i) t.push_back(u"abc 1Ab"[pick(7)]);
    return t;
  }
};

// The rules of the matcher in which it answers otherwise than PCRE2.
enum Rule : uint32_t {
  // No match starts at the end of the limits: an empty text has no start at all.
  NoStartAtTheEnd = 1u << 0,
  // No repetition starts at or after the end of the limits, a group matched once included, even one that could
  // match nothing there.
  NoRepetitionAtTheEnd = 1u << 1,
  // A backreference reads the range its group recorded last, also on a path later abandoned: captures are not rolled
  // back while matching.
  CapturesNotRolledBack = 1u << 2,
  // Once its minimum is reached, a lazy repetition asks its last repetition for its next alternative before taking
  // one more, and never goes back to earlier repetitions.
  LazyRetriesOnlyItsLastRepetition = 1u << 3,
  // The repeating ends at a repetition that matches nothing (at once or when asked again), which stands for every
  // repetition still missing from the minimum; a second such repetition in a row is never taken.
  EmptyRepetitionEndsTheRepeating = 1u << 4,
  // Only groups 1 to 9 record their ranges; a backreference to a later one never matches.
  OnlyNineGroups = 1u << 5,
};
constexpr uint32_t kAllRules = (1u << 6) - 1;

const char* ruleName(uint32_t r) {
  switch (r) {
    case NoStartAtTheEnd: return "no match starts at the end of the limits";
    case NoRepetitionAtTheEnd: return "no repetition starts at the end of the limits";
    case CapturesNotRolledBack: return "captures are not rolled back while matching";
    case LazyRetriesOnlyItsLastRepetition: return "a lazy repetition retries only its last repetition";
    case EmptyRepetitionEndsTheRepeating: return "the repeating ends at a repetition that matches nothing";
    case OnlyNineGroups: return "only groups 1 to 9 record";
  }
  return "";
}

using Result = std::vector<pf::Range>;  // the whole match and groups 1 to 9; empty when nothing matches

std::string describe(const Result& r) {
  if (r.empty()) return "none";
  std::string s;
  for (size_t i = 0; i < r.size(); ++i) {
    if (i) s += " ";
    s += r[i].location == pf::NotFound ? std::string("-") : std::to_string(r[i].location) + "+" + std::to_string(r[i].length);
  }
  return s;
}

// A backtracking matcher over the trees of the generator, in continuation-passing style: every element calls the
// rest of the match with each of its answers in turn.
class Model {
 public:
  Model(uint32_t rules, const std::u16string& text, bool ignoreCase)
      : rules_(rules), text_(text), ignoreCase_(ignoreCase), end_(static_cast<uint32_t>(text.size())) {}

  Result search(const LWRegexGroup& root) {
    numbers_.clear();
    int counter = 0;
    number(root, true, &counter);
    slots_ = counter;
    const uint32_t lastStart = on(NoStartAtTheEnd) ? end_ : end_ + 1;
    for (uint32_t start = 0; start < lastStart; ++start) {
      live_.assign(slots_ + 1, kUnset);
      Caps caps(slots_ + 1, kUnset);
      Result found;
      R r = repeater(root, &root, start, caps, [&](uint32_t p, const Caps& c) {
        found.push_back(pf::Range{start, p - start});
        for (int i = 1; i <= 9; ++i) found.push_back(i <= slots_ ? c[i] : kUnset);
        return R{R::Yes};
      });
      if (r.kind == R::Yes) return found;
    }
    return {};
  }

 private:
  static constexpr pf::Range kUnset{pf::NotFound, 0};
  using Caps = std::vector<pf::Range>;
  // Yes: the whole match is found; No: try the next alternative; Abort: the repetition `id` has no answer left at all
  // (it ends where it stands, whatever alternatives it would otherwise still have).
  struct R {
    enum Kind { No, Yes, Abort } kind = No;
    uint64_t id = 0;
  };
  // A continuation borrowed for the length of one call (nothing here keeps one).
  template <class Signature>
  class Ref;
  template <class Result, class... Args>
  class Ref<Result(Args...)> {
   public:
    template <class F>
    Ref(const F& f) : object_(&f), call_([](const void* o, Args... a) { return (*static_cast<const F*>(o))(a...); }) {}
    Result operator()(Args... a) const { return call_(object_, a...); }

   private:
    const void* object_;
    Result (*call_)(const void*, Args...);
  };
  using K = Ref<R(uint32_t, const Caps&)>;
  using Body = Ref<R(uint32_t, const Caps&, const K&)>;

  bool on(uint32_t rule) const { return (rules_ & rule) != 0; }

  void number(const LWRegexGroup& g, bool external, int* counter) {
    if (g.capturing() && !external) numbers_[&g] = ++*counter;
    for (const auto& e : g.elements())
      if (auto inner = dynamic_cast<const LWRegexGroup*>(e.get())) number(*inner, false, counter);
  }
  int slotOf(const LWRegexGroup& g) const {
    auto it = numbers_.find(&g);
    if (it == numbers_.end()) return 0;
    return on(OnlyNineGroups) && it->second > 9 ? 0 : it->second;
  }

  void tick() {
    if (++steps_ > 50000000) throw std::runtime_error("the model ran too long");
  }

  char16_t fold(char16_t c) const { return ignoreCase_ && c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; }

  // One character of a one-character element at p, or none.
  bool unit(const LWRegex& e, uint32_t p) const {
    if (p >= end_) return false;
    const char16_t raw = text_[p], c = fold(raw);
    if (dynamic_cast<const LWRegexAnyCharacter*>(&e)) return !LWUDBCharacterIsParagraphBreak(c);
    auto cls = dynamic_cast<const LWRegexCharacterClass*>(&e);
    bool in = false;
    if (dynamic_cast<const LWRegexDigit*>(&e)) in = LWUDBIsDigit(c);
    else if (dynamic_cast<const LWRegexWhitespace*>(&e)) in = LWUDBIsWhitespace(c);
    else if (dynamic_cast<const LWRegexLetter*>(&e)) in = LWUDBIsLetter(c);
    else if (dynamic_cast<const LWRegexAlphanumeric*>(&e)) in = LWUDBIsAlphanumeric(c);
    else if (auto range = dynamic_cast<const LWRegexCharacterRange*>(&e))
      in = (c >= range->rangeStart() && c <= range->rangeEnd()) ||
           (ignoreCase_ && c >= 'a' && c <= 'z' && c - 32u >= range->rangeStart() && c - 32u <= range->rangeEnd());
    else if (auto set = dynamic_cast<const LWRegexCharacterSet*>(&e))
      for (uint32_t m : set->members()) in = in || fold(static_cast<char16_t>(m)) == c;
    return in != cls->negated();
  }

  R element(const LWRegex& e, uint32_t pos, const Caps& caps, const K& k) {
    tick();
    if (auto literal = dynamic_cast<const LWRegexLiteral*>(&e)) {
      const uint32_t n = literal->characterCount();
      if (n > end_ - std::min(pos, end_)) return R{};
      for (uint32_t i = 0; i < n; ++i)
        if (fold(text_[pos + i]) != fold(literal->characters()[i])) return R{};
      return k(pos + n, caps);
    }
    if (auto backreference = dynamic_cast<const LWRegexBackreference*>(&e)) {
      const int index = backreference->backreferenceIndex();
      if (index < 1 || index > slots_ || (on(OnlyNineGroups) && index > 9)) return R{};
      const pf::Range r = on(CapturesNotRolledBack) ? live_[index] : caps[index];
      if (r.location == pf::NotFound || r.length > end_ - std::min(pos, end_)) return R{};
      for (uint32_t i = 0; i < r.length; ++i)
        if (fold(text_[pos + i]) != fold(text_[r.location + i])) return R{};
      return k(pos + r.length, caps);
    }
    if (dynamic_cast<const LWRegexTextStart*>(&e)) return pos == 0 ? k(pos, caps) : R{};
    if (dynamic_cast<const LWRegexTextEnd*>(&e)) return pos == end_ ? k(pos, caps) : R{};
    if (auto group = dynamic_cast<const LWRegexGroup*>(&e)) return repeater(*group, group, pos, caps, k);
    auto one = dynamic_cast<const LWRegexRepeater*>(&e);
    if (!one) throw std::runtime_error("the model has no rule for " + e.description().utf8());
    return repeater(*one, nullptr, pos, caps, k);
  }

  R sequence(const Elements& elements, size_t i, uint32_t pos, const Caps& caps, const K& k) {
    if (i == elements.size()) return k(pos, caps);
    return element(*elements[i], pos, caps,
                   [&](uint32_t p, const Caps& c) { return sequence(elements, i + 1, p, c, k); });
  }

  // One repetition of a group: its content (alternatives or a sequence), its capture, its negation.
  R single(const LWRegexGroup& g, uint32_t pos, const Caps& caps, const K& k) {
    const int slot = slotOf(g);
    auto record = [&](uint32_t p, const Caps& c) {
      Caps out = c;
      if (slot) out[slot] = live_[slot] = pf::Range{pos, p - pos};
      return k(p, out);
    };
    if (g.negated()) {
      // One character where the content does not match; what the content recorded meanwhile stays.
      const R found = content(g, pos, caps, [](uint32_t, const Caps&) { return R{R::Yes}; });
      if (found.kind == R::Yes || pos >= end_) return R{};
      return record(pos + 1, caps);
    }
    return content(g, pos, caps, record);
  }

  R content(const LWRegexGroup& g, uint32_t pos, const Caps& caps, const K& k) {
    if (g.options().empty()) return sequence(g.elements(), 0, pos, caps, k);
    // Each alternative is a group of its own, matched once.
    for (const pf::Ref<LWRegexGroup>& option : g.options()) {
      R r = repeater(*option, option.get(), pos, caps, k);
      if (r.kind != R::No) return r;
    }
    return R{};
  }

  // The repetition loop of a group (`group` set) or of a one-character element.
  R repeater(const LWRegexRepeater& e, const LWRegexGroup* group, uint32_t pos, const Caps& caps, const K& k) {
    auto groupBody = [this, group](uint32_t p, const Caps& c, const K& next) { return single(*group, p, c, next); };
    auto unitBody = [this, &e](uint32_t p, const Caps& c, const K& next) {
      tick();
      return unit(e, p) ? next(p + 1, c) : R{};
    };
    const Body body = group ? Body(groupBody) : Body(unitBody);
    Loop loop{e.minRepeats(), e.maxRepeats(), body, k, ++activation_};
    R r;
    if (e.greedy()) r = greedy(loop, 0, pos, -1, caps);
    else if (on(LazyRetriesOnlyItsLastRepetition)) r = partLazy(loop, 0, pos, -1, caps);
    else r = lazy(loop, 0, pos, -1, caps);
    // The repetition that ran out of answers ends here; the element before it is asked for its next.
    if (r.kind == R::Abort && r.id == loop.id) return R{};
    return r;
  }

  struct Loop {
    uint32_t min, max;
    const Body& body;
    const K& k;
    uint64_t id;
  };

  bool atEnd(uint32_t pos) const { return on(NoRepetitionAtTheEnd) && pos >= end_; }
  // Whether a repetition that matched nothing ends a loop under PCRE2's rule: for an unbounded repetition, every one
  // from the minimum on (they run in PCRE2's loop, which stops at one that matched nothing).
  static bool pcreEmptyStops(const Loop& l, uint32_t taken) { return l.max == 0 && taken >= std::max(l.min, 1u); }

  R greedy(const Loop& l, uint32_t n, uint32_t pos, int64_t lastLength, const Caps& caps) {
    tick();
    const bool emptyRule = on(EmptyRepetitionEndsTheRepeating);
    const bool satisfied = n >= l.min || (emptyRule && lastLength == 0);
    if (l.max != 0 && n == l.max) return satisfied ? l.k(pos, caps) : R{R::Abort, l.id};
    if (atEnd(pos)) return satisfied ? l.k(pos, caps) : R{};
    bool answered = false, cut = false;
    R cutResult;
    R r = l.body(pos, caps, [&](uint32_t p, const Caps& c) -> R {
      const int64_t length = p - pos;
      const bool firstAnswer = !answered;
      answered = true;
      if (emptyRule) {
        if (firstAnswer && length == 0 && lastLength == 0) {
          // A second repetition in a row that gains nothing is not taken, nor are its other answers.
          cut = true;
          cutResult = l.k(pos, caps);
          return R{R::Yes};
        }
        // A repetition that gains nothing ends the repeating, at once or when asked again.
        if (length == 0) return l.k(p, c);
      } else if (length == 0 && pcreEmptyStops(l, n + 1)) {
        return l.k(p, c);
      }
      return greedy(l, n + 1, p, length, c);
    });
    if (cut) return cutResult;
    if (r.kind != R::No) return r;
    return satisfied ? l.k(pos, caps) : R{};
  }

  // PCRE2's lazy order: fewer repetitions before more, each repetition's alternatives after everything that follows
  // it.
  R lazy(const Loop& l, uint32_t n, uint32_t pos, int64_t lastLength, const Caps& caps) {
    tick();
    const bool emptyRule = on(EmptyRepetitionEndsTheRepeating);
    const bool satisfied = n >= l.min || (emptyRule && lastLength == 0);
    if (satisfied) {
      R r = l.k(pos, caps);
      if (r.kind != R::No) return r;
    }
    if (l.max != 0 && n >= l.max) return R{};
    if (atEnd(pos)) return R{};
    if (emptyRule ? lastLength == 0 : (lastLength == 0 && pcreEmptyStops(l, n))) return R{};
    return l.body(pos, caps, [&](uint32_t p, const Caps& c) { return lazy(l, n + 1, p, p - pos, c); });
  }

  // The matcher's lazy order: after the minimum, the last repetition's next alternative before one more repetition,
  // earlier repetitions kept as they are; one more that fails ends the repetition.
  R partLazy(const Loop& l, uint32_t n, uint32_t pos, int64_t lastLength, const Caps& caps) {
    tick();
    const bool satisfied = n >= l.min || (on(EmptyRepetitionEndsTheRepeating) && lastLength == 0);
    if (l.max != 0 && n == l.max && !satisfied) return R{R::Abort, l.id};
    if (satisfied) {
      R r = l.k(pos, caps);
      // Asked again: the last repetition's next alternative, which its caller asks for; without one, one more.
      if (r.kind != R::No || n > 0) return r;
      return another(l, n, pos, lastLength, caps, true);
    }
    if (atEnd(pos)) return R{};
    return another(l, n, pos, lastLength, caps, false);
  }

  // A repetition after n: its answers in turn, then, once it has none left and the minimum is reached, one more.
  R another(const Loop& l, uint32_t n, uint32_t pos, int64_t lastLength, const Caps& caps, bool oneMore) {
    tick();
    if (oneMore && ((l.max != 0 && n >= l.max) || atEnd(pos) || (on(EmptyRepetitionEndsTheRepeating) && lastLength == 0)))
      return R{R::Abort, l.id};
    bool answered = false;
    uint32_t lastEnd = 0;
    int64_t length = -1;
    Caps lastCaps;
    R r = l.body(pos, caps, [&](uint32_t p, const Caps& c) -> R {
      const bool firstAnswer = !answered;
      answered = true;
      length = p - pos;
      lastEnd = p;
      lastCaps = c;
      if (oneMore && firstAnswer) {
        const bool emptyRule = on(EmptyRepetitionEndsTheRepeating);
        if (!(n + 1 >= l.min || (emptyRule && length == 0))) return R{R::Abort, l.id};
        return l.k(p, c);
      }
      return partLazy(l, n + 1, p, length, c);
    });
    if (r.kind != R::No) return r;
    if (!answered) return oneMore ? R{R::Abort, l.id} : R{};
    // It has no answer left: it keeps its last one, and one more follows when the minimum is reached.
    if (n + 1 >= l.min || (on(EmptyRepetitionEndsTheRepeating) && length == 0))
      return another(l, n + 1, lastEnd, length, lastCaps, true);
    return R{};
  }

  uint32_t rules_;
  const std::u16string& text_;
  bool ignoreCase_;
  uint32_t end_;
  std::map<const LWRegexGroup*, int> numbers_;
  int slots_ = 0;
  Caps live_;
  uint64_t activation_ = 0;
  uint64_t steps_ = 0;
};

Result pcre2Result(pcre2_code* code, pcre2_match_data* data, const std::u16string& text) {
  // Nested repetitions over a short text may take PCRE2 past its usual limit; it is to answer every case.
  static pcre2_match_context* const unlimited = [] {
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, UINT32_MAX);
    return context;
  }();
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, unlimited);
  if (rc == PCRE2_ERROR_NOMATCH) return {};
  if (rc < 0) throw std::runtime_error("PCRE2 failed with " + std::to_string(rc));
  Result r;
  PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  for (int i = 0; i < 10; ++i) {
    if (i < rc && ovector[2 * i] != PCRE2_UNSET)
      r.push_back(pf::Range{static_cast<uint32_t>(ovector[2 * i]),
                            static_cast<uint32_t>(ovector[2 * i + 1] - ovector[2 * i])});
    else
      r.push_back(pf::Range{pf::NotFound, 0});
  }
  return r;
}

TEST(LWRegexDifferential, EveryCaseAgreesWithPCRE2OrDiffersByTheListedRules) {
  Generator generator(20261218);
  int compared = 0, agreed = 0;
  std::map<uint32_t, int> explained;
  pcre2_match_data* matchData = pcre2_match_data_create(32, nullptr);
  int failures = 0;
  for (int round = 0; round < 4000 && failures < 5; ++round) {
    pf::Ref<LWRegexGroup> tree = generator.pattern();
    const bool ignoreCase = generator.pick(4) == 0;
    const uint16_t options = ignoreCase ? LWRegexIgnoreCase : 0;
    const std::u16string plain = tree->description().u16();
    int errorCode;
    PCRE2_SIZE errorOffset;
    const uint32_t pcreOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_BSUX | (ignoreCase ? PCRE2_CASELESS : 0);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(plain.data()), plain.size(), pcreOptions,
                                     &errorCode, &errorOffset, nullptr);
    ASSERT_TRUE(code) << "PCRE2 cannot read " << tree->description().utf8();
    for (int t = 0; t < 5; ++t) {
      const std::u16string text = generator.text();
      const pf::String string(text);
      LWRegexWorkBudget budget;
      budget.maxSteps = uint64_t(1) << 32;
      const Result ours = tree->matchInString(string, nullptr, 0, pf::Range{0, string.length()}, options, false,
                                              &budget);
      const Result theirs = pcre2Result(code, matchData, text);
      const Result part = Model(kAllRules, text, ignoreCase).search(*tree);
      const Result pcre = Model(0, text, ignoreCase).search(*tree);
      ++compared;
      const std::string context =
          "pattern " + tree->description().utf8() + " text \"" + string.utf8() + "\" options " + std::to_string(options);
      EXPECT_FALSE(budget.exhausted) << context;
      if (ours != part) {
        ++failures;
        ADD_FAILURE() << "the matcher departs from its rules: " << context << "\n  ours  " << describe(ours)
                      << "\n  rules " << describe(part);
      }
      if (pcre != theirs) {
        ++failures;
        ADD_FAILURE() << "a difference no listed rule accounts for: " << context << "\n  PCRE2       "
                      << describe(theirs) << "\n  its model   " << describe(pcre);
      }
      if (ours == theirs) {
        ++agreed;
        continue;
      }
      // The smallest set of rules that turns PCRE2's answer into ours.
      uint32_t smallest = kAllRules;
      for (int size = 1; size < std::popcount(kAllRules) && smallest == kAllRules; ++size)
        for (uint32_t set = 1; set < kAllRules; ++set)
          if (std::popcount(set) == size && Model(set, text, ignoreCase).search(*tree) == ours) {
            smallest = set;
            break;
          }
      ++explained[smallest];
    }
    pcre2_code_free(code);
  }
  pcre2_match_data_free(matchData);
  std::string summary = "compared " + std::to_string(compared) + ", agreed " + std::to_string(agreed);
  for (auto& [set, count] : explained) {
    summary += "\n  " + std::to_string(count) + " by:";
    for (uint32_t r = 1; r <= kAllRules; r <<= 1)
      if (set & r) summary += std::string(" [") + ruleName(r) + "]";
  }
  std::printf("%s\n", summary.c_str());
}

}  // namespace

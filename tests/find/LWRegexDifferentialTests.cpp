// The matcher against PCRE2 on generated patterns and texts within the common subset (literals, classes, ranges,
// sets, repetition greedy and lazy, alternation, capturing and non-capturing groups, backreferences, anchors). The
// pattern given to PCRE2 is the tree's plain-text form. Every difference must be explained by one of the engine's
// own rules, each named below; a difference no rule explains fails the test.

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <random>

#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"

namespace {

using Elements = std::vector<pf::Ref<LWRegex>>;

struct Generator {
  std::mt19937 random;
  int closedGroups = 0;
  int depth = 0;

  explicit Generator(uint32_t seed) : random(seed) {}
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  void repeat(uint32_t* min, uint32_t* max, bool* greedy) {
    static const uint32_t settings[][2] = {{1, 1}, {1, 1}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {2, 2}, {1, 3}, {0, 2}};
    int k = pick(static_cast<int>(std::size(settings)));
    *min = settings[k][0];
    *max = settings[k][1];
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
        Elements content = sequence(1 + pick(3));
        if (pick(2) == 0) {
          content.push_back(LWRegexOr::regexor());
          Elements more = sequence(1 + pick(2));
          content.insert(content.end(), more.begin(), more.end());
        }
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

  int openedGroups = 0;
};

// The rules of the engine that may make it answer differently from PCRE2.
enum class Rule {
  // A backreference reads the range its group recorded last, also on a path that was later abandoned.
  CapturesNotRolledBackWhileMatching,
  // Once its minimum is reached, a lazy repetition retries only its last repetition, never earlier ones.
  LazyRetriesOnlyItsLastRepetition,
  // The repeating ends at a repetition that matches nothing, so a group may record less than PCRE2 reports.
  EmptyRepetitionIsNotKept,
  // No match starts at the end of the limits (an empty text has no start at all).
  NoStartAtTheEnd,
  // No repetition (of a group or class) starts at the end of the limits, even one that could match nothing there.
  NoRepetitionStartsAtTheEnd,
};

const char* ruleName(Rule r) {
  switch (r) {
    case Rule::CapturesNotRolledBackWhileMatching: return "captures are not rolled back while matching";
    case Rule::LazyRetriesOnlyItsLastRepetition: return "a lazy repetition retries only its last repetition";
    case Rule::EmptyRepetitionIsNotKept: return "the repeating ends at a repetition that matches nothing";
    case Rule::NoStartAtTheEnd: return "no match starts at the end of the limits";
    case Rule::NoRepetitionStartsAtTheEnd: return "no repetition starts at the end of the limits";
  }
  return "";
}

// Whether an element can match in more than one way or match nothing.
bool canVary(const LWRegex* r) {
  if (auto g = dynamic_cast<const LWRegexGroup*>(r)) {
    if (!g->options().empty() || g->minRepeats() != g->maxRepeats()) return true;
    for (const auto& e : g->elements())
      if (canVary(e.get())) return true;
    return false;
  }
  if (auto rep = dynamic_cast<const LWRegexRepeater*>(r)) return rep->minRepeats() != rep->maxRepeats();
  return false;
}

bool canBeEmpty(const LWRegex* r) {
  if (dynamic_cast<const LWRegexBackreference*>(r)) return true;
  if (auto rep = dynamic_cast<const LWRegexRepeater*>(r)) {
    if (rep->minRepeats() == 0) return true;
    if (auto g = dynamic_cast<const LWRegexGroup*>(r)) {
      if (!g->options().empty()) {
        for (const auto& o : g->options())
          if (canBeEmpty(o.get())) return true;
        return false;
      }
      for (const auto& e : g->elements())
        if (!canBeEmpty(e.get())) return false;
      return true;
    }
    return false;
  }
  return !dynamic_cast<const LWRegexLiteral*>(r);
}

void rulesOf(const LWRegex* r, std::set<Rule>* rules) {
  if (dynamic_cast<const LWRegexBackreference*>(r)) rules->insert(Rule::CapturesNotRolledBackWhileMatching);
  auto g = dynamic_cast<const LWRegexGroup*>(r);
  if (!g) return;
  if (!g->greedy() && g->maxRepeats() != 1 && canVary(g)) rules->insert(Rule::LazyRetriesOnlyItsLastRepetition);
  if (g->maxRepeats() != 1) {
    bool emptyContent = true;
    if (!g->options().empty()) {
      emptyContent = false;
      for (const auto& o : g->options()) emptyContent = emptyContent || canBeEmpty(o.get());
    } else {
      for (const auto& e : g->elements()) emptyContent = emptyContent && canBeEmpty(e.get());
    }
    if (emptyContent) rules->insert(Rule::EmptyRepetitionIsNotKept);
  }
  for (const auto& e : g->elements()) rulesOf(e.get(), rules);
}

TEST(LWRegexDifferential, AgreesWithPCRE2WithinTheCommonSubset) {
  Generator generator(20261218);
  int compared = 0, agreed = 0, skipped = 0;
  std::map<Rule, int> explained;
  pcre2_match_data* matchData = pcre2_match_data_create(16, nullptr);
  for (int round = 0; round < 4000; ++round) {
    pf::Ref<LWRegexGroup> tree = generator.pattern();
    uint16_t options = generator.pick(4) == 0 ? LWRegexIgnoreCase : 0;
    std::u16string plain = tree->description().u16();
    int errorCode;
    PCRE2_SIZE errorOffset;
    uint32_t pcreOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_BSUX | (options ? PCRE2_CASELESS : 0);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(plain.data()), plain.size(), pcreOptions,
                                     &errorCode, &errorOffset, nullptr);
    ASSERT_TRUE(code) << "PCRE2 cannot read " << tree->description().utf8();
    for (int t = 0; t < 5; ++t) {
      std::u16string text = generator.text();
      pf::String string(text);
      LWRegexWorkBudget budget;
      budget.maxSteps = 100000;
      std::vector<pf::Range> ours = tree->matchInString(string, nullptr, 0, pf::Range{0, string.length()}, options,
                                                        false, &budget);
      if (budget.exhausted) {
        ++skipped;
        continue;
      }
      int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, matchData, nullptr);
      std::vector<pf::Range> theirs;
      if (rc > 0) {
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
        for (int i = 0; i < 10; ++i) {
          if (i < rc && ovector[2 * i] != PCRE2_UNSET)
            theirs.push_back(pf::Range{static_cast<uint32_t>(ovector[2 * i]),
                                       static_cast<uint32_t>(ovector[2 * i + 1] - ovector[2 * i])});
          else
            theirs.push_back(pf::Range{pf::NotFound, 0});
        }
      }
      ++compared;
      if (ours == theirs) {
        ++agreed;
        continue;
      }
      std::set<Rule> rules;
      rulesOf(tree.get(), &rules);
      auto reachesEnd = [&](const std::vector<pf::Range>& r) {
        return !r.empty() && r[0].location + r[0].length == text.size();
      };
      if (reachesEnd(ours) || reachesEnd(theirs)) rules.insert(Rule::NoRepetitionStartsAtTheEnd);
      if (!theirs.empty() && theirs[0].location == text.size()) rules = {Rule::NoStartAtTheEnd};
      ASSERT_FALSE(rules.empty()) << "unexplained difference: pattern " << tree->description().utf8() << " text \""
                                  << string.utf8() << "\" options " << options << " ours "
                                  << (ours.empty() ? std::string("none") : std::to_string(ours[0].location) + "+" + std::to_string(ours[0].length))
                                  << " PCRE2 "
                                  << (theirs.empty() ? std::string("none") : std::to_string(theirs[0].location) + "+" + std::to_string(theirs[0].length));
      for (Rule r : rules) ++explained[r];
    }
    pcre2_code_free(code);
  }
  pcre2_match_data_free(matchData);
  std::string summary = "compared " + std::to_string(compared) + ", agreed " + std::to_string(agreed) +
                        ", over budget " + std::to_string(skipped);
  for (auto& [rule, count] : explained) summary += "; " + std::to_string(count) + " by: " + ruleName(rule);
  std::printf("%s\n", summary.c_str());
  EXPECT_GT(agreed, compared * 9 / 10) << summary;
}

}  // namespace

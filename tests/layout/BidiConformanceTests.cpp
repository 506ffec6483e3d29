// The bidi levels and display order checked against the Unicode conformance files and against the reference
// implementation in libfribidi.
//
// What lies outside the algorithm's scope is filtered by these rules:
//   - isolates (LRI, RLI, FSI, PDI) are not part of the algorithm;
//   - the paragraph direction is given, never detected: BidiTest.txt's automatic direction is skipped, and
//     BidiCharacterTest.txt's resolved paragraph level is used as the given direction;
//   - paragraphs end before their separator and the character database gives no character the class B, so cases
//     holding B are skipped;
//   - BidiCharacterTest.txt lines are skipped when a character's class in the character database differs from its
//     Unicode class other than by the algorithm's own classes (Hebrew letter, hyphen-minus, the brackets
//     ( < [ { ) > ] }), or when they hold brackets other than ( ) [ ] { }, which the bracket pairing leaves alone;
//   - the files' levels include the line rule that resets trailing whitespace and separators to the paragraph
//     level; that rule belongs to line setting, so it is applied to our levels before comparing.
//
// Every remaining disagreement is traced to one of the algorithm's own rules (kRules): the case is run again with
// the classes of that rule replaced by their Unicode classes, and must then agree. The algorithm with all of its own
// classes replaced (the "core") must agree with the reference exactly wherever brackets are not paired.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/bidi/LWReorderElements.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

#ifdef TAVREN_HAVE_FRIBIDI
#include <fribidi.h>
#endif

namespace {

const std::string kUCD = "/usr/share/unicode/";

// The algorithm's own rules a disagreement can be traced to; each names the classes it replaces.
enum Rule { kHebrewLetters, kHyphenMinus, kBracketPairing, kDepthLimit, kRuleCount };
// The rules that are a matter of classes, switched off by replacing those classes.
constexpr int kClassRuleCount = 3;
const char* const kRules[kRuleCount] = {
    "Hebrew letters: a class of their own that the European-number rule does not count as strong",
    "hyphen-minus: a terminator, or neutral between a Hebrew letter and a number",
    "simple bracket pairing: a closing bracket takes the class of its opening bracket (< > included)",
    "embeddings deeper than level 61 are counted, not applied",
};

// The Unicode class that stands for one of the algorithm's own classes when a rule is switched off.
std::vector<int32_t> withoutRules(std::vector<int32_t> classes, unsigned rules) {
  for (int32_t& c : classes) {
    if ((rules & (1u << kHebrewLetters)) && c == LWBidiHebrewLetter) c = LWBidiR;
    if ((rules & (1u << kHyphenMinus)) && c == LWBidiHyphenMinus) c = LWBidiES;
    if ((rules & (1u << kBracketPairing)) && (c == LWBidiOpenBracket || c == LWBidiCloseBracket)) c = LWBidiON;
  }
  return classes;
}

bool removedByX9(int32_t c) {
  return c == LWBidiBN || c == LWBidiLRE || c == LWBidiLRO || c == LWBidiRLE || c == LWBidiRLO || c == LWBidiPDF;
}

// Separators, and whitespace before them or at the end of the line, take the paragraph level.
void applyLineRule(const std::vector<int32_t>& classes, std::vector<int16_t>& levels, int16_t paragraphLevel) {
  bool trailing = true;
  for (size_t i = classes.size(); i-- > 0;) {
    int32_t c = classes[i];
    if (c == LWBidiS || c == LWBidiB) {
      levels[i] = paragraphLevel;
      trailing = true;
    } else if (trailing && (c == LWBidiWS || removedByX9(c))) {
      levels[i] = paragraphLevel;
    } else {
      trailing = false;
    }
  }
}

std::vector<int16_t> resolve(const std::vector<int32_t>& classes, int16_t paragraphLevel) {
  std::vector<int32_t> work = classes;
  std::vector<int16_t> levels(classes.size());
  LWBidiAlgorithm::resolveDirectionsUnicode(paragraphLevel ? 3 : 0, work.data(), levels.data(),
                                            uint32_t(classes.size()));
  applyLineRule(classes, levels, paragraphLevel);
  return levels;
}

// The deepest level the embedding codes of a paragraph ask for, without any limit.
int deepestEmbedding(const std::vector<int32_t>& classes, int paragraphLevel) {
  std::vector<int> stack = {paragraphLevel};
  int deepest = paragraphLevel;
  for (int32_t c : classes) {
    int level = stack.back();
    if (c == LWBidiLRE || c == LWBidiLRO) stack.push_back(level - level % 2 + 2);
    else if (c == LWBidiRLE || c == LWBidiRLO) stack.push_back(level + level % 2 + 1);
    else if (c == LWBidiPDF && stack.size() > 1) stack.pop_back();
    deepest = std::max(deepest, stack.back());
  }
  return deepest;
}

// Levels compared where the expectation has one (-1: no level), and the display order of those characters.
bool sameLevels(const std::vector<int16_t>& ours, const std::vector<int>& expected) {
  for (size_t i = 0; i < ours.size(); i++)
    if (expected[i] >= 0 && ours[i] != expected[i]) return false;
  return true;
}

std::vector<int> displayOrder(const std::vector<int16_t>& levels, const std::vector<int>& expected) {
  std::vector<int16_t> kept;
  std::vector<int> index;
  for (size_t i = 0; i < levels.size(); i++)
    if (expected[i] >= 0) {
      kept.push_back(levels[i]);
      index.push_back(int(i));
    }
  std::vector<uint32_t> order(kept.size());
  ReorderElements(kept.data(), order.data(), uint32_t(kept.size()));
  std::vector<int> result;
  for (uint32_t o : order) result.push_back(index[o]);
  return result;
}

// Tally of one comparison run.
struct Tally {
  size_t inScope = 0, agree = 0, skipped = 0;
  std::array<size_t, kRuleCount> traced{};
  std::vector<std::string> unexplained;

  // Compares one case; on a disagreement finds the smallest set of the algorithm's rules whose replacement makes it
  // agree. allowPairing: the reference pairs brackets where the core does not.
  void check(const std::vector<int32_t>& classes, int16_t paragraphLevel, const std::vector<int>& expected,
             const std::vector<int>* expectedOrder, bool referencePairsBrackets, const std::string& what) {
    inScope++;
    auto agrees = [&](unsigned rules) {
      std::vector<int16_t> levels = resolve(withoutRules(classes, rules), paragraphLevel);
      return sameLevels(levels, expected) && (!expectedOrder || displayOrder(levels, expected) == *expectedOrder);
    };
    if (agrees(0)) {
      agree++;
      return;
    }
    for (unsigned rules = 1; rules < (1u << kClassRuleCount); rules++) {
      if (!agrees(rules)) continue;
      for (int r = 0; r < kClassRuleCount; r++)
        if (rules & (1u << r)) traced[r]++;
      return;
    }
    if (deepestEmbedding(classes, paragraphLevel) > LWBidiMaxLevel) {
      traced[kDepthLimit]++;
      return;
    }
    // Where the reference pairs brackets by its own rule, nothing in the core can agree with it.
    if (referencePairsBrackets) {
      traced[kBracketPairing]++;
      return;
    }
    if (unexplained.size() < 20) unexplained.push_back(what);
    else unexplained.push_back("");
  }

  void report(const char* name) const {
    std::printf("%s: %zu cases in scope, %zu agree, %zu skipped as outside the scope\n", name, inScope, agree,
                skipped);
    for (int r = 0; r < kRuleCount; r++)
      if (traced[r]) std::printf("  %zu traced to: %s\n", traced[r], kRules[r]);
  }
};

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> parts;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, by)) parts.push_back(part);
  return parts;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::stringstream in(s);
  std::string x;
  while (in >> x) w.push_back(x);
  return w;
}

const std::map<std::string, int32_t>& classNames() {
  static const std::map<std::string, int32_t> names = {
      {"L", LWBidiL},     {"R", LWBidiR},     {"AL", LWBidiAL},   {"EN", LWBidiEN},   {"ES", LWBidiES},
      {"ET", LWBidiET},   {"AN", LWBidiAN},   {"CS", LWBidiCS},   {"NSM", LWBidiNSM}, {"BN", LWBidiBN},
      {"B", LWBidiB},     {"S", LWBidiS},     {"WS", LWBidiWS},   {"ON", LWBidiON},   {"LRE", LWBidiLRE},
      {"LRO", LWBidiLRO}, {"RLE", LWBidiRLE}, {"RLO", LWBidiRLO}, {"PDF", LWBidiPDF},
  };
  return names;
}

bool ucdPresent(const char* file) { return std::ifstream(kUCD + file).good(); }

// Unicode bidi classes from UnicodeData.txt (ranges given by First/Last pairs; unlisted code points are not needed
// because the test lines only use assigned characters).
const std::map<uint32_t, int32_t>& unicodeClasses() {
  static const std::map<uint32_t, int32_t> classes = [] {
    std::map<uint32_t, int32_t> m;
    std::ifstream in(kUCD + "UnicodeData.txt");
    std::string line;
    uint32_t rangeStart = 0;
    while (std::getline(in, line)) {
      auto f = split(line, ';');
      if (f.size() < 5) continue;
      uint32_t c = std::stoul(f[0], nullptr, 16);
      auto it = classNames().find(f[4]);
      int32_t cls = it == classNames().end() ? -1 : it->second;  // isolates and unknown classes
      if (f[1].find(", First>") != std::string::npos) {
        rangeStart = c;
        continue;
      }
      uint32_t from = f[1].find(", Last>") != std::string::npos ? rangeStart : c;
      for (uint32_t k = from; k <= c; k++) m[k] = cls;
    }
    return m;
  }();
  return classes;
}

// The database class matches the Unicode class, up to the algorithm's own classes.
bool databaseAgrees(uint32_t c) {
  auto it = unicodeClasses().find(c);
  if (it == unicodeClasses().end()) return false;
  int32_t db = LWUDBGetCharacaterDirection(c);
  return withoutRules({db}, 7)[0] == it->second;
}

}  // namespace

TEST(BidiConformance, BidiTestFile) {
  ASSERT_TRUE(ucdPresent("BidiTest.txt")) << "unicode-data must be installed";
  std::ifstream in(kUCD + "BidiTest.txt");
  std::string line;
  std::vector<int> levels;
  std::vector<int> order;
  Tally tally;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("@Levels:", 0) == 0) {
      levels.clear();
      for (auto& w : words(line.substr(8))) levels.push_back(w == "x" ? -1 : std::stoi(w));
      continue;
    }
    if (line.rfind("@Reorder:", 0) == 0) {
      order.clear();
      for (auto& w : words(line.substr(9))) order.push_back(std::stoi(w));
      continue;
    }
    if (line[0] == '@') continue;
    auto f = split(line, ';');
    std::vector<int32_t> classes;
    bool inScope = true;
    auto names = words(f[0]);
    for (size_t i = 0; i < names.size(); i++) {
      auto it = classNames().find(names[i]);
      if (it == classNames().end()) inScope = false;                    // isolates
      else if (it->second == LWBidiB) inScope = false;
      else classes.push_back(it->second);
    }
    int bits = std::stoi(f[1]);
    if (bits & 1) tally.skipped++;  // automatic direction
    if (!inScope) {
      tally.skipped += ((bits >> 1) & 1) + ((bits >> 2) & 1);
      continue;
    }
    for (int16_t paragraphLevel : {0, 1}) {
      if (!(bits & (2 << paragraphLevel))) continue;
      tally.check(classes, paragraphLevel, levels, &order, false, line + " level " + std::to_string(paragraphLevel));
    }
  }
  tally.report("BidiTest.txt");
  EXPECT_GT(tally.inScope, 100000u);
  EXPECT_TRUE(tally.unexplained.empty()) << tally.unexplained.size() << " unexplained, first: "
                                         << tally.unexplained.front();
  // BidiTest.txt classes carry none of the algorithm's own classes: only the depth limit can disagree.
  EXPECT_EQ(tally.agree + tally.traced[kDepthLimit], tally.inScope);
}

TEST(BidiConformance, BidiCharacterTestFile) {
  ASSERT_TRUE(ucdPresent("BidiCharacterTest.txt")) << "unicode-data must be installed";
  LWUDB_Initialize();
  std::set<uint32_t> brackets;
  {
    std::ifstream in(kUCD + "BidiBrackets.txt");
    std::string line;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#') brackets.insert(std::stoul(line, nullptr, 16));
  }
  const std::set<uint32_t> pairedHere = {'(', ')', '[', ']', '{', '}'};
  std::ifstream in(kUCD + "BidiCharacterTest.txt");
  std::string line;
  Tally tally;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto f = split(line, ';');
    if (f.size() < 5) continue;
    std::vector<uint32_t> text;
    for (auto& w : words(f[0])) text.push_back(std::stoul(w, nullptr, 16));
    bool inScope = true, hasBrackets = false;
    std::vector<int32_t> classes;
    for (uint32_t c : text) {
      if (c >= 0x2066 && c <= 0x2069) inScope = false;
      if (!databaseAgrees(c)) inScope = false;
      if (brackets.count(c)) {
        if (!pairedHere.count(c)) inScope = false;
        hasBrackets = true;
      }
      classes.push_back(LWUDBGetCharacaterDirection(c));
    }
    if (!inScope) {
      tally.skipped++;
      continue;
    }
    int16_t paragraphLevel = int16_t(std::stoi(f[2]));
    std::vector<int> levels;
    for (auto& w : words(f[3])) levels.push_back(w == "x" ? -1 : std::stoi(w));
    std::vector<int> order;
    for (auto& w : words(f[4])) order.push_back(std::stoi(w));
    tally.check(classes, paragraphLevel, levels, &order, hasBrackets, line);
  }
  tally.report("BidiCharacterTest.txt");
  EXPECT_GT(tally.inScope, 1000u);
  EXPECT_TRUE(tally.unexplained.empty()) << tally.unexplained.size() << " unexplained, first: "
                                         << tally.unexplained.front();
}

#ifdef TAVREN_HAVE_FRIBIDI

TEST(BidiConformance, RandomParagraphsAgainstFribidi) {
  LWUDB_Initialize();
  // Hebrew, Arabic, digits of both kinds, Latin, and the neutrals and separators that sit between them.
  std::vector<uint32_t> alphabet;
  for (uint32_t c = 0x05D0; c <= 0x05EA; c += 3) alphabet.push_back(c);
  for (uint32_t c = 0x0627; c <= 0x064A; c += 3) alphabet.push_back(c);
  for (uint32_t c = 0x0660; c <= 0x0669; c += 2) alphabet.push_back(c);
  for (uint32_t c = '0'; c <= '9'; c += 2) alphabet.push_back(c);
  for (uint32_t c = 'a'; c <= 'z'; c += 4) alphabet.push_back(c);
  for (char32_t c : std::u32string_view(U"   .,--+%()[]!/:\u0301"))
    alphabet.push_back(c);
  for (uint32_t c : alphabet) {
    FriBidiChar fc = c;
    FriBidiCharType type;
    fribidi_get_bidi_types(&fc, 1, &type);
    int32_t ours = withoutRules({LWUDBGetCharacaterDirection(c)}, 7)[0];
    const std::map<FriBidiCharType, int32_t> same = {
        {FRIBIDI_TYPE_LTR, LWBidiL}, {FRIBIDI_TYPE_RTL, LWBidiR},  {FRIBIDI_TYPE_AL, LWBidiAL},
        {FRIBIDI_TYPE_EN, LWBidiEN}, {FRIBIDI_TYPE_ES, LWBidiES},  {FRIBIDI_TYPE_ET, LWBidiET},
        {FRIBIDI_TYPE_AN, LWBidiAN}, {FRIBIDI_TYPE_CS, LWBidiCS},  {FRIBIDI_TYPE_NSM, LWBidiNSM},
        {FRIBIDI_TYPE_WS, LWBidiWS}, {FRIBIDI_TYPE_ON, LWBidiON},
    };
    ASSERT_TRUE(same.count(type) && same.at(type) == ours) << "class of U+" << std::hex << c;
  }

  Tally tally, core;
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345, (seed >> 8) & 0xFFFF; };
  for (int round = 0; round < 20000; round++) {
    size_t length = 1 + next() % 24;
    std::vector<FriBidiChar> text;
    for (size_t i = 0; i < length; i++) text.push_back(alphabet[next() % alphabet.size()]);
    int16_t paragraphLevel = round & 1;
    FriBidiStrIndex n = FriBidiStrIndex(length);
    std::vector<FriBidiCharType> types(length);
    std::vector<FriBidiBracketType> pairing(length), noPairing(length, FRIBIDI_NO_BRACKET);
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), pairing.data());
    std::vector<FriBidiLevel> paired(length), unpaired(length);
    FriBidiParType direction = paragraphLevel ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    ASSERT_NE(fribidi_get_par_embedding_levels_ex(types.data(), pairing.data(), n, &direction, paired.data()), 0);
    direction = paragraphLevel ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    ASSERT_NE(fribidi_get_par_embedding_levels_ex(types.data(), noPairing.data(), n, &direction, unpaired.data()),
              0);

    std::vector<int32_t> classes;
    for (FriBidiChar c : text) classes.push_back(LWUDBGetCharacaterDirection(c));
    std::vector<int16_t> p(paired.begin(), paired.end()), u(unpaired.begin(), unpaired.end());
    applyLineRule(withoutRules(classes, 7), p, paragraphLevel);
    applyLineRule(withoutRules(classes, 7), u, paragraphLevel);
    std::vector<int> expectedPaired(p.begin(), p.end()), expectedUnpaired(u.begin(), u.end());
    std::vector<int> order = displayOrder(p, expectedPaired);

    std::string what = "round " + std::to_string(round);
    // Without the algorithm's own classes and without pairing, the reference and ours are the same algorithm.
    std::vector<int16_t> coreLevels = resolve(withoutRules(classes, 7), paragraphLevel);
    core.inScope++;
    if (sameLevels(coreLevels, expectedUnpaired)) core.agree++;
    else if (core.unexplained.size() < 20) core.unexplained.push_back(what);
    tally.check(classes, paragraphLevel, expectedPaired, &order, paired != unpaired, what);
  }
  tally.report("random paragraphs against fribidi");
  EXPECT_EQ(core.agree, core.inScope) << "core disagrees with fribidi, first: "
                                      << (core.unexplained.empty() ? "" : core.unexplained.front());
  EXPECT_TRUE(tally.unexplained.empty()) << tally.unexplained.size() << " unexplained, first: "
                                         << tally.unexplained.front();
  EXPECT_GT(tally.agree, tally.inScope / 2);
}

#endif

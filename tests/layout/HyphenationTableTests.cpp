#include <gtest/gtest.h>

#include <cstring>

#include "HyphenationTestSupport.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace hyphenation_test;

namespace {

pf::Ref<LWUnicharStateTable> exceptionTable(std::vector<pf::String> words) {
  auto compiler = pf::make<LWExceptionTableCompiler>();
  compiler->setStrings(words);
  return compiler->compile();
}

std::vector<LWUnicharStateNode> nodesOf(const LWUnicharStateTable& t) {
  return {t.stateTable(), t.stateTable() + t.stateTableSize()};
}

// The break positions stored for a word, or {99} when the word is not in the table.
std::vector<uint32_t> breaksOf(const LWUnicharStateTable& t, const std::u16string& word) {
  uint32_t consumed = 0;
  const LWUnicharStateNode* node = nodeForString(t.stateTable(), word.data(), uint32_t(word.size()), &consumed);
  if (!node || consumed != word.size()) return {99};
  std::vector<uint32_t> out;
  for (uint32_t k = 0; k < node->value; k++) out.push_back((node[k / 4].parameter >> (24 - 8 * (k % 4))) & 0xFF);
  return out;
}

}  // namespace

TEST(HyphenationStateTable, BuildsWalksAndDescribesATrie) {
  auto t = exceptionTable({"ab"});
  EXPECT_EQ(t->stringDescription(),
            pf::String("0: 0x0001 SWITCH 0\n1: 0x0061 JUMP 2\n2: 0x0001 SWITCH 0\n3: 0x0062 JUMP 4\n"
                       "4: 0x0000 OUTPUT 0x00000000\n"));
  EXPECT_EQ(pf::make<LWUnicharStateTable>()->stringDescription(), pf::String("table empty or not complied"));

  // The walk answers the longest stored prefix: "table" after 5 units of "tables".
  auto tables = exceptionTable({"table", "tab-leau"});
  uint32_t consumed = 0;
  const LWUnicharStateNode* node = nodeForString(tables->stateTable(), u"tables", 6, &consumed);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(consumed, 5u);
  EXPECT_NE(tables->stateForString(u"table", 5), 0u);
  EXPECT_EQ(tables->stateForString(u"tables", 6), 0u);
  EXPECT_EQ(tables->stateForString(u"tabl", 4), 0u);
  EXPECT_EQ(tables->nodeForString(u"tableaux"), tables->stateTable() + tables->stateForString(u"tableau", 7));
  EXPECT_EQ(nodeForString(tables->stateTable(), u"tab", 3, &consumed), nullptr);
}

TEST(HyphenationStateTable, ExceptionOutputsAndDuplicates) {
  // Six breaks take two output nodes.
  auto six = exceptionTable({"a-b-c-d-e-f-g"});
  EXPECT_EQ(breaksOf(*six, u"abcdefg"), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  uint32_t outputs = 0;
  for (const auto& n : nodesOf(*six)) outputs += n.type == LWStateNodeOutput;
  EXPECT_EQ(outputs, 2u);

  // Of entries with equal letters the later one stays, with two entries as with three; invalid lengths are skipped.
  auto three = exceptionTable({"ta-ble", "x-yz", "tab-le", "a", pf::String(std::u16string(256, u'a').c_str())});
  EXPECT_EQ(breaksOf(*three, u"table"), std::vector<uint32_t>{3});
  EXPECT_EQ(breaksOf(*three, u"xyz"), std::vector<uint32_t>{1});
  auto two = exceptionTable({"ta-ble", "tab-le"});
  EXPECT_EQ(breaksOf(*two, u"table"), std::vector<uint32_t>{3});
  outputs = 0;
  for (const auto& n : nodesOf(*two)) outputs += n.type == LWStateNodeOutput;
  EXPECT_EQ(outputs, 1u);
  EXPECT_EQ(exceptionTable({"a"}), nullptr);
  EXPECT_EQ(compareExceptions(u"tab", u"table"), -1);
  EXPECT_EQ(compareExceptions(u"tb", u"ta"), 1);
}

TEST(HyphenationStateTable, ReadsEitherByteOrder) {
  auto t = exceptionTable({"ta-ble", "chair"});
  pf::Ref<pf::Data> native = t->dataRepresentation();
  std::vector<LWUnicharStateNode> nodes;
  ASSERT_EQ(LWUnicharStateTableRead(native->bytes(), native->length(), LWStateTableKind::Exceptions, nodes),
            LWStateTableReadResult::OK);
  EXPECT_EQ(nodes.size(), t->stateTableSize());
  EXPECT_EQ(std::memcmp(nodes.data(), t->stateTable(), nodes.size() * 8), 0);

  // Written big-endian: mark bytes FE FF and every field swapped.
  std::vector<uint8_t> big(native->bytes(), native->bytes() + native->length());
  for (size_t i = 0; i < 4; i += 2) std::swap(big[i], big[i + 1]);
  UnicharStateTableFlipEndianess(reinterpret_cast<LWUnicharStateNode*>(big.data() + 4), t->stateTableSize());
  EXPECT_EQ(big[0], 0xFE);
  ASSERT_EQ(LWUnicharStateTableRead(big.data(), big.size(), LWStateTableKind::Exceptions, nodes),
            LWStateTableReadResult::OK);
  EXPECT_EQ(std::memcmp(nodes.data(), t->stateTable(), nodes.size() * 8), 0);

  uint8_t version2[] = {0xFF, 0xFE, 2, 0};
  EXPECT_EQ(LWUnicharStateTableRead(version2, 4, LWStateTableKind::Patterns, nodes),
            LWStateTableReadResult::UnknownVersion);
  uint8_t badMark[] = {1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(LWUnicharStateTableRead(badMark, sizeof badMark, LWStateTableKind::Patterns, nodes),
            LWStateTableReadResult::Damaged);
  EXPECT_EQ(LWUnicharStateTableRead(native->bytes(), native->length() - 3, LWStateTableKind::Exceptions, nodes),
            LWStateTableReadResult::Damaged);
  EXPECT_TRUE(nodes.empty());
}

TEST(HyphenationStateTable, ValidationRefusesDamagedTables) {
  // "ab": 0 SWITCH 1 | 1 JUMP a → 2 | 2 SWITCH 1 | 3 JUMP b → 4 | 4 OUTPUT.
  const std::vector<LWUnicharStateNode> ab = nodesOf(*exceptionTable({"ab"}));
  ASSERT_TRUE(LWUnicharStateTableValidate(ab.data(), uint32_t(ab.size()), LWStateTableKind::Exceptions));
  ASSERT_TRUE(LWUnicharStateTableValidate(ab.data(), uint32_t(ab.size()), LWStateTableKind::Patterns));
  struct Case {
    const char* what;
    uint32_t node;
    LWUnicharStateNode replacement;
    LWStateTableKind kind;
  } cases[] = {
      {"child target past the end", 1, {'a', LWStateNodeJump, 9}, LWStateTableKind::Exceptions},
      {"child target pointing back", 3, {'b', LWStateNodeJump, 1}, LWStateTableKind::Exceptions},
      {"children past the end", 2, {7, LWStateNodeSwitch, 0}, LWStateTableKind::Exceptions},
      {"child that is not a JUMP", 1, {'a', LWStateNodeOutput, 2}, LWStateTableKind::Exceptions},
      {"child on character 0", 3, {0, LWStateNodeJump, 4}, LWStateTableKind::Exceptions},
      {"target that is a JUMP", 4, {'c', LWStateNodeJump, 0}, LWStateTableKind::Exceptions},
      {"output of a string that is not an OUTPUT", 0, {1, LWStateNodeSwitch, 3}, LWStateTableKind::Exceptions},
      {"unknown node type", 4, {0, 7, 0}, LWStateTableKind::Exceptions},
      {"break after the word's end", 4, {1, LWStateNodeOutput, 0x03000000}, LWStateTableKind::Exceptions},
      {"more values than the string has places", 4, {4, LWStateNodeOutput, 0x11110000}, LWStateTableKind::Patterns},
      {"output running past the end", 4, {9, LWStateNodeOutput, 0}, LWStateTableKind::Patterns},
      {"a JUMP as root", 0, {1, LWStateNodeJump, 2}, LWStateTableKind::Exceptions},
  };
  for (const Case& c : cases) {
    std::vector<LWUnicharStateNode> nodes = ab;
    nodes[c.node] = c.replacement;
    EXPECT_FALSE(LWUnicharStateTableValidate(nodes.data(), uint32_t(nodes.size()), c.kind)) << c.what;
  }
  // Children out of order.
  std::vector<LWUnicharStateNode> two = nodesOf(*exceptionTable({"ab", "cd"}));
  ASSERT_TRUE(LWUnicharStateTableValidate(two.data(), uint32_t(two.size()), LWStateTableKind::Exceptions));
  std::vector<LWUnicharStateNode> shared = two;
  std::swap(two[1], two[2]);
  EXPECT_FALSE(LWUnicharStateTableValidate(two.data(), uint32_t(two.size()), LWStateTableKind::Exceptions));
  // Two children leading to one node.
  shared[2].parameter = shared[1].parameter;
  EXPECT_FALSE(LWUnicharStateTableValidate(shared.data(), uint32_t(shared.size()), LWStateTableKind::Exceptions));
  EXPECT_FALSE(LWUnicharStateTableValidate(two.data(), 0, LWStateTableKind::Exceptions));
}

TEST(HyphenationPatterns, SuffixAndPrefixMatching) {
  // Liang's example patterns.
  for (bool suffix : {true, false}) {
    auto d = dictionaryFor({{"hy3ph", "he2n", "hena4", "hen5at", "1na", "n2at", "1tio", "2io", "o2n"}, {}, 1, 1, 0,
                            suffix});
    ASSERT_TRUE(d);
    EXPECT_EQ(pointsOf(d.get(), u"hyphenation"), (std::vector<uint32_t>{2, 6})) << suffix;
    EXPECT_EQ(pointsOf(d.get(), u"Hyphenation"), (std::vector<uint32_t>{2, 6})) << "case folding";
  }
  // Matching by suffix applies at each position only the longest stored string ending there: a prefix of a longer
  // pattern that is not a pattern itself hides the shorter ones, as pattern files for suffix automata expect.
  auto suffix = dictionaryFor({{"b1b", "xbbq5"}, {}, 1, 1});
  auto prefix = dictionaryFor({{"b1b", "xbbq5"}, {}, 1, 1, 0, false});
  EXPECT_EQ(pointsOf(suffix.get(), u"xbba"), std::vector<uint32_t>{});
  EXPECT_EQ(pointsOf(prefix.get(), u"xbba"), std::vector<uint32_t>{2});
  EXPECT_EQ(pointsOf(suffix.get(), u"abba"), std::vector<uint32_t>{2});
  EXPECT_EQ(pointsOf(suffix.get(), u"xbbq"), std::vector<uint32_t>{});  // 5 after the q: no letter follows

  // Replacement rules and patterns without letters are refused; a later pattern replaces an earlier one.
  auto compiler = pf::make<LWPatternTableCompiler>();
  EXPECT_FALSE(compiler->addPattern("schif1f/ff=f,5,2"));
  EXPECT_FALSE(compiler->addPattern("12"));
  EXPECT_TRUE(compiler->addPattern("a1b"));
  EXPECT_TRUE(compiler->addPattern("a2b"));
  EXPECT_EQ(compiler->numberOfPatterns(), 1u);
}

TEST(HyphenationPatternCompiler, ReadsPatternFilesInBothForms) {
  LWUDB_Initialize();
  // Latin-1 with a compound level, comments, a replacement rule, upper case, a replaced pattern and two words a line.
  const std::string folder = TAVREN_HYPHENATION_TEST_DICTIONARIES;
  auto levels = LWHyphenationDictionary::withPath(folder + "/levels.thyphen");
  ASSERT_TRUE(levels);
  EXPECT_EQ(levels->minimumBeforeHyphen(), 3);
  EXPECT_EQ(levels->minimumAfterHyphen(), 2);
  EXPECT_EQ(levels->minimumWordLength(), 5);
  struct Case {
    const char16_t* word;
    std::vector<uint32_t> points;
  } cases[] = {
      {u"zzzz", {}},       // the compound level before NEXTLEVEL is skipped
      {u"\u00E4b", {1}},   // Latin-1 letters
      {u"AC", {1}},        // patterns are folded like words
      {u"xy", {}},         // x2y replaced x1y
      {u"de", {1}},        // the first word of a line counts
      {u"fg", {}},         // the second does not
      {u"schiff", {}},     // replacement rules are skipped
      {u"1a1", {}},        // comments
  };
  for (const Case& c : cases) EXPECT_EQ(pointsOf(levels.get(), c.word), c.points) << pf::String(c.word).utf8();

  auto tex = LWHyphenationDictionary::withPath(folder + "/tex.thyphen");
  ASSERT_TRUE(tex);
  EXPECT_TRUE(tex->hasExceptions());
  EXPECT_EQ(pointsOf(tex.get(), u"abcde"), (std::vector<uint32_t>{1, 2, 4}));
  EXPECT_EQ(pointsOf(tex.get(), u"table"), (std::vector<uint32_t>{2}));
  EXPECT_EQ(pointsOf(tex.get(), u"hyphenation"), (std::vector<uint32_t>{2, 6}));
}

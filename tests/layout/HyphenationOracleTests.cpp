// The bundled dictionaries against the reference hyphenation library on the pattern files they were compiled from:
// every word of the hunspell en_US and de_DE word lists (their stems, cut into the words the hyphenator sees) must get
// the same hyphenation points. The reference hyphenates with the level of ordinary patterns (the dictionaries skip the
// compound level before NEXTLEVEL) and with the pattern file's minimums, which are the dictionary's own.

#include <gtest/gtest.h>
#include <hyphen.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "HyphenationTestSupport.h"
#include "layout/hyphenation/LWHyphenationSettings.h"
#include "layout/linebreak/LWLineBreakMachine.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#endif

using namespace hyphenation_test;

namespace {

// The stems of a hunspell word list, cut into runs of letters (the words the hyphenator is asked about).
std::set<std::u16string> wordsOfList(const std::string& path) {
  std::ifstream in(path);
  std::set<std::u16string> words;
  std::string line;
  std::getline(in, line);  // the count
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '\t' || line[0] == ' ' || line[0] == '#') continue;
    std::string stem = line.substr(0, line.find('/'));
    pf::String s = pf::String::fromUTF8(stem);
    std::u16string word;
    for (char16_t u : s.view()) {
      if (LWUDBGetCharacterWordBreakRole(u) == LWUDBWordBreakLetter && !(u >= 0xD800 && u <= 0xDFFF)) {
        word += u;
      } else {
        if (!word.empty()) words.insert(word);
        word.clear();
      }
    }
    if (!word.empty()) words.insert(word);
  }
  return words;
}

struct Comparison {
  size_t words = 0, skipped = 0, withPoints = 0;
  std::vector<std::string> mismatches;
};

std::string utf8Of(const std::u16string& w) { return pf::String::fromUTF16(w.data(), w.size()).utf8(); }

Comparison compare(const char* patternFile, const char* dictionaryName, const std::string& wordList) {
  LWUDB_Initialize();
  InitLineBreakTable();
  Comparison result;
  HyphenDict* reference;
  {
#if defined(__SANITIZE_ADDRESS__)
    // The reference loses the text of a pattern that a later line with the same letters replaces.
    __lsan::ScopedDisabler referenceLeaksOnLoad;
#endif
    reference = hnj_hyphen_load((std::string(TAVREN_HYPHEN_DIR) + "/" + patternFile).c_str());
  }
  EXPECT_NE(reference, nullptr) << patternFile;
  pf::Ref<LWHyphenationDictionary> dictionary = LWHyphenationDictionaryNamed(dictionaryName);
  EXPECT_TRUE(dictionary) << dictionaryName;
  if (!reference || !dictionary) return result;
  // The level of ordinary patterns: the one after NEXTLEVEL, or the file's only level (behind the default compound
  // level the library puts in front of it).
  HyphenDict* level = reference->nextlevel;
  bool utf8 = reference->utf8;
  // The hyphenator with the dictionary's minimums, every word length, no paragraph-end rule.
  auto hyphenator = pf::make<LWHyphenatorImp>(dictionary, 0, dictionary->minimumBeforeHyphen(),
                                              dictionary->minimumAfterHyphen(), 0, 0, 0.0f, 0);
  std::set<std::u16string> words = wordsOfList(wordList);
  std::vector<char> hyphens;
  for (const std::u16string& word : words) {
    // The reference matches bytes as given: hand it the folded word in the pattern file's encoding.
    std::u16string folded = word;
    for (char16_t& u : folded) u = LWHyphenationFoldUnit(u);
    std::string bytes;
    if (utf8) {
      bytes = utf8Of(folded);
    } else {
      bool fits = true;
      for (char16_t u : folded) {
        if (u > 0xFF) fits = false;
        bytes += static_cast<char>(u);
      }
      if (!fits) {
        result.skipped++;
        continue;
      }
    }
    result.words++;
    hyphens.assign(bytes.size() + 5, 0);
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    hnj_hyphen_hyphenate2(level, bytes.c_str(), int(bytes.size()), hyphens.data(), nullptr, &rep, &pos, &cut);
    std::vector<uint32_t> expected;
    for (uint32_t k = 0; k + 1 < word.size(); k++)
      if (hyphens[k] & 1) expected.push_back(k + 1);
    free(rep);
    free(pos);
    free(cut);

    pf::String text = pf::String::fromUTF16(word.data(), word.size()) + pf::String(u"\r\r");
    pf::Ref<LWHyphenationResult> ours = hyphenator->newHyphenationWithLineBreakOffset(0, text, nullptr, 0, false);
    std::vector<uint32_t> got = ours ? ours->hyphens() : std::vector<uint32_t>{};
    if (!got.empty()) result.withPoints++;
    if (got != expected) {
      std::string line = utf8Of(word) + ":";
      for (uint32_t k : got) line += " " + std::to_string(k);
      line += " / reference:";
      for (uint32_t k : expected) line += " " + std::to_string(k);
      result.mismatches.push_back(line);
    }
  }
  hnj_hyphen_free(reference);
  return result;
}

void expectIdentical(const Comparison& c, size_t atLeast) {
  std::printf("%zu words compared (%zu with hyphenation points), %zu skipped, %zu differ\n", c.words, c.withPoints,
              c.skipped, c.mismatches.size());
  EXPECT_GE(c.words, atLeast);
  EXPECT_GT(c.withPoints, c.words / 2);
  EXPECT_EQ(c.mismatches.size(), 0u);
  for (size_t i = 0; i < c.mismatches.size() && i < 20; i++) ADD_FAILURE() << c.mismatches[i];
}

}  // namespace

TEST(HyphenationOracle, EnglishWordListMatchesTheReference) {
  Comparison c = compare("hyph_en_US.dic", "English (United States)", TAVREN_HUNSPELL_DIR "/en_US.dic");
  expectIdentical(c, 45000);
  EXPECT_EQ(c.skipped, 0u);
}

TEST(HyphenationOracle, GermanWordListMatchesTheReference) {
  Comparison c = compare("hyph_de_DE.dic", "German", TAVREN_HUNSPELL_DIR "/de_DE.dic");
  expectIdentical(c, 45000);
  // Words with letters outside the pattern file's Latin-1 cannot be handed to the reference.
  EXPECT_LT(c.skipped, c.words / 100);
}

TEST(HyphenationOracle, FrenchPatternsMatchTheReferenceOnBothLists) {
  // No French list is at hand; the words of the other two still exercise every French pattern that fits them.
  for (const char* list : {TAVREN_HUNSPELL_DIR "/en_US.dic", TAVREN_HUNSPELL_DIR "/de_DE.dic"}) {
    Comparison c = compare("hyph_fr.dic", "French", list);
    expectIdentical(c, 45000);
    EXPECT_EQ(c.skipped, 0u);
  }
}

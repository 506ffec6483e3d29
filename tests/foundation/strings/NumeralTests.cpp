/*
 * Checks the functions that turn an int into list numerals: Roman, Latin letters, Hebrew, Greek,
 * Arabic-Indic and Persian digits, asterisks and footnote symbols. Each test runs a table or a few
 * direct calls that cover zero, negative numbers and the point where a system runs out of signs.
 * Except for the digit systems, the functions treat numbers below 1 as 1.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/strings/LWStringNumerals.h"
#include "platform/foundation/String.h"

namespace {

// Hebrew letters by their usual transliteration, so that expectations stay readable.
const std::map<char, char16_t> kHebrew = {{'A', 0x05D0}, {'B', 0x05D1}, {'G', 0x05D2}, {'D', 0x05D3}, {'H', 0x05D4},
                                          {'V', 0x05D5}, {'Z', 0x05D6}, {'X', 0x05D7}, {'T', 0x05D8}, {'Y', 0x05D9},
                                          {'K', 0x05DB}, {'L', 0x05DC}, {'M', 0x05DE}, {'N', 0x05E0}, {'S', 0x05E1},
                                          {'E', 0x05E2}, {'P', 0x05E4}, {'C', 0x05E6}, {'Q', 0x05E7}, {'R', 0x05E8},
                                          {'W', 0x05E9}, {'J', 0x05EA}};

// Characters without an entry in the table, such as the space and the ASCII quote mark, pass
// through unchanged.
pf::String hebrew(const std::string& latin) {
  std::u16string out;
  for (char c : latin) out.push_back(kHebrew.count(c) ? kHebrew.at(c) : char16_t(c));
  return pf::String(out);
}

}  // namespace

// Roman thousands stop at nine: 12345 gives nine m and then cccxlv for 345. Latin letters count in
// base 26 without a zero, so z (26) is followed by aa (27), and 1994 is 2 * 676 + 24 * 26 + 18, or
// bxr.
TEST(Numerals, RomanAndLatin) {
  struct Case {
    int32_t n;
    const char* roman;
    const char* latin;
  } cases[] = {
      {INT_MIN, "i", "a"}, {-5, "i", "a"},     {0, "i", "a"},           {1, "i", "a"},
      {4, "iv", "d"},      {26, "xxvi", "z"},  {27, "xxvii", "aa"},     {28, "xxviii", "ab"},
      {52, "lii", "az"},   {53, "liii", "ba"}, {702, "dccii", "zz"},    {703, "dcciii", "aaa"},
      {1994, "mcmxciv", "bxr"},
      {12345, "mmmmmmmmmcccxlv", "rfu"},
      {INT_MAX, "mmmmmmmmmdcxlvii", "fxshrxw"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(smallCapsRomanNumeralsWithInt(c.n), c.roman) << c.n;
    EXPECT_EQ(capitalRomanNumeralsWithInt(c.n), pf::String(c.roman).uppercase()) << c.n;
    EXPECT_EQ(smallCapsLatinNumeralsWithInt(c.n), c.latin) << c.n;
    EXPECT_EQ(capitalLatinNumeralsWithInt(c.n), pf::String(c.latin).uppercase()) << c.n;
  }
}

// Letters add up: 784 is 400 + 300 + 80 + 4, JWPD, and the thousands digit stands before it with a
// space. 15 and 16 are written 9 + 6 and 9 + 7. The mark goes before the last character, even when
// that is the space of 1000, and a single letter gets none.
TEST(Numerals, Hebrew) {
  struct Case {
    int32_t n;
    const char* plain;
    const char* marked;
  } cases[] = {
      {0, "A", "A"},          {1, "A", "A"},           {5, "H", "H"},          {10, "Y", "Y"},
      {15, "TV", "T\"V"},     {16, "TZ", "T\"Z"},      {17, "YZ", "Y\"Z"},     {99, "CT", "C\"T"},
      {115, "QTV", "QT\"V"},  {120, "QK", "Q\"K"},     {400, "J", "J"},        {999, "JJQCT", "JJQC\"T"},
      {1000, "A ", "A\" "},   {5784, "H JWPD", "H JWP\"D"},
      {123456, "T JNV", "T JN\"V"},  // thousands stop at nine
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hebrewNumeralsWithInt(c.n, false), hebrew(c.plain)) << c.n;
    EXPECT_EQ(hebrewNumeralsWithInt(c.n, true), hebrew(c.marked)) << c.n;
    // Leaving out the second argument means marked.
    EXPECT_EQ(hebrewNumeralsWithInt(c.n), hebrew(c.marked)) << c.n;
  }
}

TEST(Numerals, Greek) {
  // The lower sign precedes each thousands letter; the upper sign closes the number only if
  // something follows the thousands, so 1000 has none and 1001 has one. Values above 999999 are
  // held there. The plain form drops both signs, which makes 1001 just two alphas.
  const char16_t lower = 0x0375, upper = 0x0374;
  const char16_t alpha = 0x03B1, beta = 0x03B2, iota = 0x03B9, rho = 0x03C1, sampi = 0x03E1, koppa = 0x03DF,
                 theta = 0x03B8, stigma = 0x03DB;
  struct Case {
    int32_t n;
    std::u16string standard;
    std::u16string plain;
  } cases[] = {
      {-3, {alpha, upper}, {alpha}},
      {0, {alpha, upper}, {alpha}},
      {1, {alpha, upper}, {alpha}},
      {6, {stigma, upper}, {stigma}},
      {12, {iota, beta, upper}, {iota, beta}},
      {999, {sampi, koppa, theta, upper}, {sampi, koppa, theta}},
      {1000, {lower, alpha}, {alpha}},
      {1001, {lower, alpha, alpha, upper}, {alpha, alpha}},
      {100100, {lower, rho, rho, upper}, {rho, rho}},
      {999999, {lower, sampi, lower, koppa, lower, theta, sampi, koppa, theta, upper},
       {sampi, koppa, theta, sampi, koppa, theta}},
      {5000000, {lower, sampi, lower, koppa, lower, theta, sampi, koppa, theta, upper},
       {sampi, koppa, theta, sampi, koppa, theta}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(greekNumeralsWithInt(c.n, true), pf::String(c.standard)) << c.n;
    EXPECT_EQ(greekNumeralsWithInt(c.n, false), pf::String(c.plain)) << c.n;
  }
}

TEST(Numerals, DigitsAsterisksAndSymbols) {
  EXPECT_EQ(arabicIndicNumeralsWithInt(0), pf::String(u"\u0660"));
  // Digits keep the sign of a negative number, as an ASCII minus.
  EXPECT_EQ(arabicIndicNumeralsWithInt(-2019), pf::String(u"-\u0662\u0660\u0661\u0669"));
  EXPECT_EQ(persianNumeralsWithInt(1234567890), pf::String(u"\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9\u06F0"));

  // Symbols cycle through four signs and repeat them once more per round: (n - 1) % 4 picks the
  // sign and (n - 1) / 4 + 1 the count. For 150 that is 149 % 4 = 1, the dagger, 37 + 1 = 38
  // times. Both systems stop at 100 characters.
  struct Case {
    int32_t n;
    std::u16string asterisks;
    std::u16string symbols;
  } cases[] = {
      {-1, u"*", u"*"},
      {0, u"*", u"*"},
      {1, u"*", u"*"},
      {2, u"**", u"\u2020"},
      {3, u"***", u"\u2021"},
      {4, u"****", u"\u00A7"},
      {5, u"*****", u"**"},
      {9, u"*********", u"***"},
      {150, std::u16string(100, u'*'), std::u16string(38, u'\u2020')},
      {INT_MAX, std::u16string(100, u'*'), std::u16string(100, u'\u2021')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asteriskNumeralsWithInt(c.n), pf::String(c.asterisks)) << c.n;
    EXPECT_EQ(symbolNumeralsWithInt(c.n), pf::String(c.symbols)) << c.n;
  }
}

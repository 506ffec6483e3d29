/*
 * Pins down how pf::String behaves: text comes in as UTF-8 or UTF-16, is indexed in UTF-16 units
 * and goes out as UTF-8. Short tests build strings and check the answers directly, while longer
 * ones walk a table of cases through the same few checks. Null and empty are different strings
 * here, because null also reports input that could not be decoded or a format that was refused.
 * The tests share no strings, but some touch wider state: the numeric locale, which is put back at
 * the end, and the log, which is captured.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace pf;

TEST(String, NullAndEmptyDiffer) {
  String null;
  String empty(u"");
  EXPECT_TRUE(null.isNull());
  EXPECT_FALSE(empty.isNull());
  // isEmpty() cannot tell the two apart; only isNull() or a comparison can.
  EXPECT_TRUE(null.isEmpty() && empty.isEmpty());
  EXPECT_NE(null, empty);
  EXPECT_EQ(null, String());
  EXPECT_EQ(null.utf8(), "");
}

TEST(String, SurrogatePairsCountAsTwoUnits) {
  // The literal is split before the b because a hex escape takes in every hex digit that follows
  // it.
  String s("a\xF0\x9D\x84\x9E" "b");  // U+1D11E between two letters
  ASSERT_EQ(s.length(), 4u);
  // 0x1D11E - 0x10000 = 0xD11E; its upper bits 0x34 give 0xD800 + 0x34 = 0xD834, its low ten bits
  // 0x11E give 0xDC00 + 0x11E = 0xDD1E.
  EXPECT_EQ(s.characterAtIndex(1), 0xD834);
  EXPECT_EQ(s.characterAtIndex(2), 0xDD1E);
  EXPECT_EQ(s.codePointAtIndex(1), U'\U0001D11E');
  EXPECT_EQ(s.codePointAtIndex(2), 0xDD1Eu);  // the low half alone answers itself
  EXPECT_EQ(s.utf8(), "a\xF0\x9D\x84\x9E" "b");
  // A substring that cuts the pair keeps the lone half; UTF-8 output replaces it.
  EXPECT_EQ(s.substring(Range{0, 2}).utf8(), "a\xEF\xBF\xBD");
  EXPECT_EQ(String::withCodePoint(0x1F600).length(), 2u);
  EXPECT_TRUE(String::withCodePoint(0x110000).isNull());
  // The last valid index is 3. This accessor throws at the length, whereas operator[] answers a
  // zero unit there.
  EXPECT_THROW(s.characterAtIndex(4), Exception);
  // The range would end at 3 + 2 = 5, one past the length of 4.
  EXPECT_THROW(s.substring(Range{3, 2}), Exception);
}

TEST(String, InvalidUTF8GivesNull) {
  const char* bad[] = {
      "\x80",              // lone continuation byte
      "\xC0\xAF",          // overlong '/'
      "\xE0\x80\xAF",      // overlong
      "\xED\xA0\x80",      // encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "abc\xE2\x82",       // truncated sequence
      "\xFF",
  };
  for (const char* b : bad) EXPECT_TRUE(String::fromUTF8(b).isNull()) << b;
  EXPECT_EQ(String::fromUTF8("\xE2\x82\xAC").length(), 1u);
  EXPECT_EQ(String::fromUTF8("\xE2\x82\xAC")[0], 0x20AC);
  // The view carries its own length, so the zero byte counts as text; a plain char pointer would
  // end at it.
  EXPECT_EQ(String::fromUTF8(std::string_view("a\0b", 3)).length(), 3u);
}

TEST(String, SearchLiteralBackwardAndCaseless) {
  String s("Hello hello HELLO");
  // The three words start at units 0, 6 and 12, and only the middle one matches exactly, so
  // searching backwards finds the same place.
  EXPECT_EQ(s.rangeOfString("hello"), (Range{6, 5}));
  EXPECT_EQ(s.rangeOfString("hello", BackwardsSearch), (Range{6, 5}));
  EXPECT_EQ(s.rangeOfString("HELLO", BackwardsSearch), (Range{12, 5}));
  EXPECT_EQ(s.rangeOfString("hello", CaseInsensitiveSearch), (Range{0, 5}));
  EXPECT_EQ(s.rangeOfString("hello", CaseInsensitiveSearch | BackwardsSearch), (Range{12, 5}));
  // An anchored search may match only where the searched range starts, and there the capital H
  // differs.
  EXPECT_EQ(s.rangeOfString("hello", AnchoredSearch), NotFoundRange);
  EXPECT_EQ(s.rangeOfString("HeLLo", CaseInsensitiveSearch | AnchoredSearch), (Range{0, 5}));
  // The range covers units 7 to 16, so the match at 6 begins one unit too early, and the word at
  // 12 differs in case.
  EXPECT_EQ(s.rangeOfString("hello", 0, Range{7, 10}), NotFoundRange);
  EXPECT_EQ(s.rangeOfString(""), NotFoundRange);
  // Greek final sigma folds like sigma.
  EXPECT_EQ(String("ΟΔΟΣ").rangeOfString("οδος", CaseInsensitiveSearch).location, 0u);
  EXPECT_TRUE(s.hasPrefix("Hello") && s.hasSuffix("LLO") && !s.hasPrefix(""));
}

TEST(String, CompareAndCaseMapping) {
  EXPECT_EQ(String("a").compare("b"), OrderedAscending);
  EXPECT_EQ(String("abc").compare("ABC", CaseInsensitiveSearch), OrderedSame);
  // Digit runs compare as numbers, 10 after 9; unit by unit, '1' would sort before '9' and give
  // the opposite order.
  EXPECT_EQ(String("file10").compare("file9", NumericSearch), OrderedDescending);
  EXPECT_EQ(String("file010").compare("file10", NumericSearch), OrderedSame);
  // Case mapping may change the length: ß becomes two letters here, and İ below becomes i with a
  // combining dot.
  EXPECT_EQ(String("straße").uppercase(), String("STRASSE"));
  EXPECT_EQ(String("İ").lowercase().length(), 2u);
  EXPECT_EQ(String("hello wORLD").capitalized(), String("Hello World"));
  EXPECT_EQ(String("Straße").foldCase(), String("strasse"));
}

TEST(String, NumbersParseInTheCLocaleWhateverTheUserLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The text is copied because the next setlocale call may overwrite the buffer that the pointer
  // refers to.
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may not exist; the C locale must be used either way
  // The integer reading stops at the first character that does not fit, so "+1e3" gives 1 while
  // the double takes the exponent and gives 1000. Hex is not understood: "0x1A" ends after its 0.
  // An integer that is too large stays at INT32_MAX instead of wrapping.
  struct Case { const char* text; int i; double d; bool b; } cases[] = {
      {"  42abc", 42, 42.0, true},
      {"-3.75", -3, -3.75, true},
      {"+1e3", 1, 1000.0, true},
      {"", 0, 0.0, false},
      {"abc", 0, 0.0, false},
      {"0x1A", 0, 0.0, false},
      {"99999999999", INT32_MAX, 99999999999.0, true},
      {"YES", 0, 0.0, true},
      {"no", 0, 0.0, false},
      {"007", 7, 7.0, true},
  };
  for (const Case& c : cases) {
    String s(c.text);
    EXPECT_EQ(s.intValue(), c.i) << c.text;
    EXPECT_DOUBLE_EQ(s.doubleValue(), c.d) << c.text;
    EXPECT_EQ(s.boolValue(), c.b) << c.text;
  }
  EXPECT_EQ(String::format("%0.17g", 0.1), String("0.10000000000000001"));
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(String, FormatDirectives) {
  // Star arguments are taken from the list in order: 4 is a width for 7, then 1 is a precision for
  // 2.25, which lies exactly between two results and goes to the even digit, 2.2. For text, a
  // precision cuts, so "xyz" with .2 gives "xy".
  struct Case { String got; const char* want; } cases[] = {
      {String::format("%d-%i", 5, -7), "5--7"},
      {String::format("%5d|%-5d|%05d", 42, 42, 42), "   42|42   |00042"},
      {String::format("%x %X %o", 255, 255u, 8), "ff FF 10"},
      {String::format("%x", -1), "ffffffff"},
      {String::format("%lld %llu", static_cast<long long>(-1), static_cast<unsigned long long>(1) << 63), "-1 9223372036854775808"},
      {String::format("%.2f %g %e", 3.14159, 0.5, 1000.0), "3.14 0.5 1.000000e+03"},
      {String::format("%@ and %@", String("one"), box("two")), "one and two"},
      {String::format("[%5@][%-5s][%.2@]", String("ab"), "cd", String("xyz")), "[   ab][cd   ][xy]"},
      {String::format("%C%c", 0x05D0, 'z'), "\xD7\x90z"},
      {String::format("100%%"), "100%"},
      {String::format("%2$@ %1$@", String("world"), String("hello")), "hello world"},
      {String::format("%*d|%.*f", 4, 7, 1, 2.25), "   7|2.2"},
      {String::format("%@", static_cast<Object*>(nullptr)), "(null)"},
      {String::format("%@", String()), "(null)"},
      {String::format("%d", true), "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, String(c.want)) << c.want;
}

TEST(String, FormatThatDoesNotFitIsRefused) {
  // The capture must come before the table, since the formatting, and so the logging, happens
  // while the table is being filled.
  LogCapture capture;
  struct Case { String got; } cases[] = {
      {String::format("%d")},                       // missing argument
      {String::format("%d %d", 1)},                 // one too few
      {String::format("%d", 1, 2)},                 // an extra argument
      {String::format("%d", 1.5)},                  // float for an integer
      {String::format("%f", 3)},                    // integer for a float
      {String::format("%@", 3)},                    // number for text
      {String::format("%s", 3)},
      {String::format("%d", String("x"))},          // text for a number
      {String::format("%n", 3)},                    // writing directives are unknown
      {String::format("%1$@ %@", String("a"), String("b"))},  // positional mixed with sequential
      {String::format("abc %")},                    // trailing percent
      {String::format("%99999d", 1)},               // absurd width
  };
  for (const Case& c : cases) EXPECT_TRUE(c.got.isNull());
  // Twelve refusals must leave twelve log lines; a silent refusal or one reported twice would
  // upset the count.
  EXPECT_EQ(capture.lines().size(), std::size(cases));
}

TEST(String, ComparesWithLiteralsInPlace) {
  String ascii("font-size"), hebrew("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"), clef("a\xF0\x9D\x84\x9E"), empty(""), null;
  struct Case {
    // Only a reference is kept, so the strings declared above must outlive the table.
    const String& s;
    const char* utf8;
    bool equal;
  };
  const Case cases[] = {
      {ascii, "font-size", true},
      {ascii, "font-siz", false},
      {ascii, "font-sizes", false},
      {ascii, "Font-size", false},
      {hebrew, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true},
      {hebrew, "\xD7\xA9\xD7\x9C\xD7\x95", false},
      {clef, "a\xF0\x9D\x84\x9E", true},
      {clef, "a\xF0\x9D\x84\x9F", false},
      {clef, "a\xF0\x9D\x84", false},  // truncated: invalid, so a null string
      {empty, "", true},
      {empty, nullptr, false},
      {null, nullptr, true},
      {null, "", false},
      {null, "\xC0\xAF", true},  // invalid UTF-8 makes the null string
      {ascii, "font-size\xFF", false},
  };
  for (const Case& c : cases) {
    // Converting first gives the reference answer. The direct comparisons below must agree with it
    // for the same bytes, including null pointers and invalid UTF-8.
    String literal(c.utf8);
    ASSERT_EQ(c.s == literal, c.equal) << (c.utf8 ? c.utf8 : "(nullptr)");
    EXPECT_EQ(c.s == c.utf8, c.equal) << (c.utf8 ? c.utf8 : "(nullptr)");
    EXPECT_EQ(c.utf8 == c.s, c.equal);
    EXPECT_EQ(c.s != c.utf8, !c.equal);
  }
  EXPECT_TRUE(ascii == u"font-size");
  EXPECT_FALSE(ascii == u"font-siz");
  EXPECT_FALSE(ascii == u"font-sizes");
  EXPECT_TRUE(clef == u"a\U0001D11E");
  EXPECT_TRUE(empty == u"");
  EXPECT_FALSE(null == u"");
  // The cast selects the comparison with UTF-16 text; the bare nullptr on the next line has no
  // character type.
  EXPECT_TRUE(null == static_cast<const char16_t*>(nullptr));
  EXPECT_TRUE(null == nullptr);
  EXPECT_FALSE(empty == nullptr);
  // An embedded zero unit is part of the string, not its end.
  String withZero(std::u16string_view(u"a\0b", 3));
  // A comparison that stopped at the zero unit would see just "a" on both sides and call them
  // equal.
  EXPECT_FALSE(withZero == u"a");
  EXPECT_FALSE(withZero == "a");
}

TEST(String, IndexingNeverReadsOutsideTheText) {
  String null, s("ab");
  EXPECT_EQ(null[0], u'\0');
  // Even a null string hands out a readable, zero-terminated buffer.
  EXPECT_EQ(null.data()[0], u'\0');
  EXPECT_EQ(s[1], u'b');
  EXPECT_EQ(s[2], u'\0');
  // Index 2 could be answered by a terminator, but 1000 lies far beyond one, so the index itself
  // has to be checked.
  EXPECT_EQ(s[1000], u'\0');
}

TEST(String, HashFollowsTheTextAndIsKept) {
  // Equal texts made in different ways hash alike, before and after the hash is kept; a variable given new text
  // answers the new text's hash.
  String a("attribute-name");
  size_t first = a.hash();
  EXPECT_EQ(a.hash(), first);
  String b = String("attribute-") + String("name");
  String c(u"attribute-name");
  EXPECT_EQ(b.hash(), first);
  EXPECT_EQ(c.hash(), first);
  // The copy is taken after the hash was computed and before a changes, so it must go on answering
  // the old text's hash.
  String copy = a;
  a = String("other");
  EXPECT_NE(a.hash(), first);
  EXPECT_EQ(a.hash(), String("other").hash());
  EXPECT_EQ(copy.hash(), first);
  EXPECT_EQ(String().hash(), String().hash());
  EXPECT_TRUE(a == String("other") && a != copy);
}

TEST(String, LiteralsAreMadeOnceAndReadAsTheirText) {
  const pf::String& a = pf::literal<"keep-with-next">();
  // Comparing addresses shows that both uses give the same object, not merely equal text.
  EXPECT_EQ(&a, &pf::literal<"keep-with-next">());
  EXPECT_EQ(a, pf::String("keep-with-next"));
  EXPECT_EQ(a.hash(), pf::String("keep-with-next").hash());
  EXPECT_NE(&a, &pf::literal<"space-before">());
  EXPECT_EQ(pf::literal<"\xD7\x90">(), pf::String(u"\u05D0"));
  EXPECT_TRUE(pf::literal<"">().isEmpty());
  EXPECT_FALSE(pf::literal<"">().isNull());
}

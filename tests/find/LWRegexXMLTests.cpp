// The XML form of pattern trees: what is written, what is read, and round trips.

#include <gtest/gtest.h>

#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexXML.h"
#include "platform/foundation/Values.h"

namespace {

using Elements = std::vector<pf::Ref<LWRegex>>;

// The result is null when nothing could be read, so the tests assert it before looking at the
// elements.
pf::Ref<LWRegexGroup> read(const std::string& xml, int32_t* error = nullptr) {
  pf::Data data(xml.data(), xml.size());
  return LWRegexFromXMLData(data, error);
}

// The "regex" element of a written document.
std::string regexElement(const std::string& xml) {
  // The search text leaves out '>' so that an opening tag with attributes would match as well. The
  // closing tag is looked for from the end, and the 8 added below is the length of "</regex>".
  // Without an opening tag the whole text is returned, which lets a failed comparison show what
  // was written.
  size_t start = xml.find("<regex");
  size_t end = xml.rfind("</regex>");
  if (start == std::string::npos) return xml;
  return xml.substr(start, end == std::string::npos ? std::string::npos : end + 8 - start);
}

TEST(LWRegexXML, WritesTheDocumentedForm) {
  // After the name, the arguments are display as name, capturing, negated, min, max and greedy.
  // The outer group has no attributes of its own in the output: it becomes the bare "regex"
  // element.
  auto group = LWRegexGroup::groupWithElements({LWRegexDigit::digit()}, "", false, true, false, 1, 0, false);
  auto root = LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("ab"), group, LWRegexOr::regexor()});
  EXPECT_EQ(regexElement(LWRegexXMLString(root.get())),
            "<regex>ab<group min-repeats='1' max-repeats='0' greedy='no' capturing='yes' negated='no'>"
            "<digit greedy='no' negated='no'/></group><or/></regex>");
  // Values equal to the reader's defaults are left out: a greedy digit has no greedy attribute,
  // and repeats appear just when they differ from 1 and 1.
  auto greedyDigit = LWRegexGroup::groupWithElements({pf::make<LWRegexDigit>(false, 1, 0, true)});
  EXPECT_EQ(regexElement(LWRegexXMLString(greedyDigit.get())),
            "<regex><digit min-repeats='1' max-repeats='0' negated='no'/></regex>");
}

TEST(LWRegexXML, ReadsDefaultsAndSpecialForms) {
  // Covers three readings that are easy to break: 0xF6FE as a special character becomes a citation
  // element, an element of unknown name adds nothing, and a greedy value that is neither yes nor
  // no counts as not greedy.
  auto root = read("<regex>ab<group><digit/></group>cd<special-character character='&#xF6FE;' negated='yes'/>"
                   "<unknown/><character-set members='xy' greedy='maybe'/></regex>");
  ASSERT_TRUE(root);
  const auto& e = root->elements();
  // The five are "ab", the group, "cd", the citation and the character set.
  ASSERT_EQ(e.size(), 5u);
  EXPECT_TRUE(e[0]->isEqual(LWRegexLiteral::literalWithString("ab").get()));
  auto group = pf::cast<LWRegexGroup>(e[1]);
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->capturing());
  EXPECT_TRUE(group->greedy());
  EXPECT_EQ(group->minRepeats(), 1u);
  EXPECT_TRUE(e[3]->isEqual(pf::make<LWRegexCitation>(true, 1, 1, true).get()));
  EXPECT_TRUE(e[4]->isEqual(pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'x', 'y'}, false, 1, 1, false).get()));
  // An element of an unknown kind is passed over with its content.
  auto skipped = read("<regex>a<unknown>text<digit/></unknown>b</regex>");
  ASSERT_TRUE(skipped);
  // The text on both sides of the skipped element is joined into one literal, "ab", instead of
  // leaving two.
  ASSERT_EQ(skipped->elements().size(), 1u);
  EXPECT_TRUE(skipped->elements()[0]->isEqual(LWRegexLiteral::literalWithString("ab").get()));
}

TEST(LWRegexXML, RoundTripsEveryElement) {
  // The fields are mostly set away from their defaults, because an attribute lost in writing would
  // otherwise come back right by default. The literal holds XML markup characters and a surrogate
  // pair, and the set holds 'a' twice. A new element kind should get a row here.
  Elements all = {
      LWRegexLiteral::literalWithString(u"a<&>'é\U0001F600"),
      pf::make<LWRegexAnyCharacter>(0, 0, false),
      pf::make<LWRegexDigit>(true, 2, 5, true),
      pf::make<LWRegexWhitespace>(),
      pf::make<LWRegexLetter>(false, 0, 1, true),
      pf::make<LWRegexAlphanumeric>(true),
      pf::make<LWRegexCharacterRange>(0x3B1, 0x3C9, true, 1, 0, true),
      pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'a', 0x1F600, 'a'}, false, 3, 3, true),
      pf::make<LWRegexSpecialCharacter>(0x09),
      pf::make<LWRegexBookmark>(true),
      LWRegexCitation::citation(), LWRegexReference::reference(), LWRegexHyperlink::hyperlink(),
      LWRegexAutotitle::autotitle(),
      LWRegexBackreference::backreferenceWithIndex(3),
      LWRegexWordBoundary::wordBoundary(), LWRegexNegatedWordBoundary::negatedWordBoundary(),
      LWRegexParagraphBoundary::paragraphBoundary(), LWRegexNegatedParagraphBoundary::negatedParagraphBoundary(),
      LWRegexTextStart::textStart(), LWRegexTextEnd::textEnd(), LWRegexFoundExpression::foundExpression(),
      LWRegexAnything::anything(),
      LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("x"), LWRegexOr::regexor(),
                                       LWRegexDigit::digit()},
                                      "date", true, false, true, 0, 0, true),
  };
  auto root = LWRegexGroup::groupWithElements(all, "", false, true, false, 1, 1, true);
  std::string xml = LWRegexXMLString(root.get());
  auto back = read(xml);
  ASSERT_TRUE(back) << xml;
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(back->elements().size(), all.size()) << xml;
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_TRUE(back->elements()[i]->isEqual(all[i].get())) << i << " " << all[i]->description().utf8();
  // Comparing the roots also covers the group's own fields, which the loop over the elements does
  // not see.
  EXPECT_TRUE(back->isEqual(root.get()));
  // Literals of white space and control characters survive too.
  for (const char16_t* text : {u" ", u"\r\n\t", u"a  b"}) {
    // XML turns a raw CR LF into a single LF on reading, so "\r\n\t" survives only if it is
    // written in escaped form. The digit keeps the expected count at two, so a dropped blank
    // literal shows up as a missing element.
    auto spaced = LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString(text), LWRegexDigit::digit()});
    auto spacedBack = read(LWRegexXMLString(spaced.get()));
    ASSERT_TRUE(spacedBack);
    ASSERT_EQ(spacedBack->elements().size(), 2u);
    EXPECT_TRUE(spacedBack->elements()[0]->isEqual(spaced->elements()[0].get()));
  }
  // Odd characters read from a file come back the same after writing: lone surrogates, only the first unit of a
  // special character.
  for (const char* xml : {"<regex>&#xD800;x</regex>", "<regex><special-character character='&#x1F600;'/></regex>",
                          "<regex><character-set members='&#xDC00;a'/></regex>"}) {
    // The tree from the first reading is the reference, not the source text, because reading may
    // already shorten a value: U+1F600 is the pair D83D DE00, and the special character keeps
    // D83D.
    auto first = read(xml);
    ASSERT_TRUE(first) << xml;
    auto again = read(LWRegexXMLString(first.get()));
    ASSERT_TRUE(again) << xml;
    EXPECT_TRUE(again->isEqual(first.get())) << xml << " " << LWRegexXMLString(first.get());
  }
  // A name of length 0 never displays as a name, written or read.
  auto unnamed = LWRegexGroup::groupWithElements({}, "", true, true, false, 1, 1, true);
  EXPECT_FALSE(unnamed->displayAsName());
}

TEST(LWRegexXML, EqualityIsComplete) {
  // Elements that differ only in their own fields are different patterns.
  EXPECT_FALSE(LWRegexCharacterSet::characterSetWithString("ab")->isEqual(
      LWRegexCharacterSet::characterSetWithString("cd").get()));
  // The ranges share their start, so the end has to take part in the comparison. The reversed pair
  // below is equal to the ordered one: 'z' to 'a' is the same range as 'a' to 'z'.
  EXPECT_FALSE(LWRegexCharacterRange::characterRangeWithStart('a', 'z')->isEqual(
      LWRegexCharacterRange::characterRangeWithStart('a', 'y').get()));
  EXPECT_TRUE(LWRegexCharacterRange::characterRangeWithStart('z', 'a')->isEqual(
      LWRegexCharacterRange::characterRangeWithStart('a', 'z').get()));
  EXPECT_FALSE(pf::make<LWRegexDigit>(true)->isEqual(pf::make<LWRegexDigit>(false).get()));
  EXPECT_FALSE(LWRegexSpecialCharacter::specialCharacterWithUnilong(9)->isEqual(
      LWRegexSpecialCharacter::specialCharacterWithUnilong(10).get()));
  // Two separately made but equal sets must have the same hash, or hashed lookups would miss one
  // of them.
  EXPECT_EQ(LWRegexCharacterSet::characterSetWithString("ab")->hash(),
            LWRegexCharacterSet::characterSetWithString("ab")->hash());
}

TEST(LWRegexXML, PlainTextForm) {
  // The rows cover the repeat suffixes: 0 to no limit is "*", 1 to no limit is "+", 0 to 1 is "?",
  // equal limits such as 3 and 3 shorten to "{3}", and 1 to 1 writes nothing. A trailing "?" marks
  // an element that is not greedy, so {0, 0, false} gives ".*?".
  struct Row {
    pf::Ref<LWRegex> element;
    const char* text;
  } rows[] = {
      {LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("ab"),
                                        LWRegexGroup::groupWithElements({pf::make<LWRegexDigit>(false, 1, 0, true)}),
                                        LWRegexOr::regexor()},
                                       "", false, true, false, 1, 1, true),
       "ab(\\d+)|"},
      {pf::make<LWRegexAnyCharacter>(0, 0, false), ".*?"},
      {pf::make<LWRegexDigit>(false, 2, 5, false), "\\d{2,5}?"},
      {pf::make<LWRegexDigit>(false, 3, 3, true), "\\d{3}"},
      {pf::make<LWRegexCharacterRange>('a', 'z', true, 1, 1, true), "[^\\u0061-\\u007A]"},
      {pf::make<LWRegexLetter>(false, 1, 1, true), "\\p{L}"},
      {LWRegexTextStart::textStart(), "\\A"},
      {LWRegexLiteral::literalWithString("a.b"), "a\\.b"},
      {LWRegexCharacterSet::characterSetWithString("a]-"), "[a\\]\\-]"},
      {LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("x")}, "", false, false, false, 0, 1, true),
       "(?:x)?"},
  };
  // Only the first row is written with true, as the outermost pattern, and so its group has no
  // parentheses around it. The last row is a group too, but written with false it shows its
  // "(?:x)?".
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(rows[i].element->plainTextRepresentation(i == 0).utf8(), rows[i].text);
}

}  // namespace

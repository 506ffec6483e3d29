/*
 * Checks a string whose ranges can be overlaid with replacement text while its length and the text
 * underneath stay the same. The tests add replacements by range, then read the result through
 * getCharacters, characterAtIndex or stringValue, which have to agree. A replacement fills exactly
 * its range: longer text is cut, shorter text is padded with zero units. Clearing brings the
 * original characters back, and reads beyond the length throw.
 */
#include <gtest/gtest.h>

#include <string>

#include "layout/text/LWInlineAccessString.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// The buffer starts full of question marks, so a unit that getCharacters leaves unwritten shows up
// in the comparison.
std::u16string readAll(LWInlineAccessString& s) {
  std::u16string out(s.length(), u'?');
  s.getCharacters(out.data(), pf::Range{0, s.length()});
  return out;
}

}  // namespace

TEST(InlineAccessString, ReadsThroughReplacements) {
  auto s = pf::make<LWInlineAccessString>(pf::String(u"ab\uFFFCcd\uFFFCe\uFFFCf"));
  EXPECT_FALSE(s->hasInlines());
  EXPECT_EQ(readAll(*s), u"ab\uFFFCcd\uFFFCe\uFFFCf");

  s->addInlineWithRange(pf::Range{2, 1}, pf::String(u"LONGTEXT"));  // cut to one character
  s->addInlineWithRange(pf::Range{5, 1}, pf::String(u"Q"));
  s->addInlineWithRange(pf::Range{7, 1}, pf::String(u""));
  EXPECT_TRUE(s->hasInlines());
  EXPECT_EQ(s->length(), 9u);
  // The zero is appended on its own because a literal with a zero inside would end there when
  // converted to std::u16string.
  EXPECT_EQ(readAll(*s), std::u16string(u"abLcdQe") + u'\0' + u"f");
  EXPECT_EQ(s->characterAtIndex(2), u'L');
  EXPECT_EQ(s->characterAtIndex(8), u'f');

  s->clear();
  EXPECT_EQ(readAll(*s), u"ab\uFFFCcd\uFFFCe\uFFFCf");
}

TEST(InlineAccessString, ShortReplacementIsPaddedWithZeros) {
  LWInlineAccessString s(pf::String(u"x___y"));
  s.addInlineWithRange(pf::Range{1, 3}, pf::String(u"A"));
  EXPECT_EQ(readAll(s), std::u16string(u"xA") + u'\0' + u'\0' + u"y");
}

TEST(InlineAccessString, LongReadsMatchSingleReads) {
  std::u16string text;
  for (int i = 0; i < 300; i++) text.push_back(char16_t(u'a' + i % 26));
  LWInlineAccessString s{pf::String(text)};
  s.addInlineWithRange(pf::Range{40, 100}, pf::String(std::u16string(150, u'R')));  // longer than the window
  s.addInlineWithRange(pf::Range{150, 5}, pf::String(u"xyz"));
  std::u16string bulk(200, u'?');
  s.getCharacters(bulk.data(), pf::Range{20, 200});
  std::u16string single;
  for (uint32_t i = 20; i < 220; i++) single.push_back(s.characterAtIndex(i));
  EXPECT_EQ(bulk, single);
  // bulk[k] holds character 20 + k, so the replacement at 40 appears at 20, the one at 150 at 130,
  // and plain text resumes at 155 - 20 = 135.
  EXPECT_EQ(bulk.substr(0, 20), text.substr(20, 20));
  EXPECT_EQ(bulk.substr(20, 100), std::u16string(100, u'R'));
  EXPECT_EQ(bulk.substr(130, 5), std::u16string(u"xyz") + u'\0' + u'\0');
  EXPECT_EQ(bulk.substr(135), text.substr(155, 65));
  // Reading backwards and forwards again through the windows.
  pf::String whole = s.stringValue();
  for (uint32_t i = 299; i-- > 0;) ASSERT_EQ(s.characterAtIndex(i), whole[i]) << i;
}

TEST(InlineAccessString, ReadsPastTheEndRaise) {
  LWInlineAccessString s(pf::String(u"abc"));
  char16_t out[4];
  EXPECT_THROW(s.characterAtIndex(3), pf::Exception);
  EXPECT_THROW(s.getCharacters(out, pf::Range{2, 2}), pf::Exception);
  // The range covers 1 to 5 but the length stays 3, so only two of the five z are readable.
  s.addInlineWithRange(pf::Range{1, 5}, pf::String(u"zzzzz"));  // reaches past the text
  EXPECT_THROW(s.characterAtIndex(3), pf::Exception);
  s.getCharacters(out, pf::Range{0, 3});
  EXPECT_EQ(std::u16string(out, 3), u"azz");
  LWInlineAccessString empty(pf::String(u""));
  empty.getCharacters(out, pf::Range{0, 0});
  EXPECT_EQ(empty.length(), 0u);
}

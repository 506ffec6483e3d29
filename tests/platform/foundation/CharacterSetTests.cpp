/*
 * Checks that character sets built from a list, a string or a range agree on membership, equality
 * and description, whatever the order or repeats of their input.
 */
#include <gtest/gtest.h>

#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

TEST(CharacterSet, MembershipEqualityAndMaking) {
  auto fromList = pf::make<pf::CharacterSet>(std::vector<char32_t>{'c', 'a', 'b', 0x1F600, 'a'});
  for (char32_t c : {char32_t('a'), char32_t('b'), char32_t('c'), char32_t(0x1F600)})
    EXPECT_TRUE(fromList->characterIsMember(c));
  // The backtick (U+0060) and 'd' lie directly either side of a-c, and U+1F601 directly after the
  // emoji, so a range bound off by one fails here.
  for (char32_t c : {char32_t('d'), char32_t('`'), char32_t(0x1F601), char32_t(0)})
    EXPECT_FALSE(fromList->characterIsMember(c));
  // The same members however they were given.
  EXPECT_TRUE(fromList->isEqual(pf::CharacterSet::withCharactersInString(u"b\U0001F600ca").get()));
  EXPECT_FALSE(fromList->isEqual(pf::CharacterSet::withCharactersInString(u"abc").get()));
  EXPECT_TRUE(pf::CharacterSet::withRange('a', 3)->isEqual(pf::CharacterSet::withCharactersInString(u"cab").get()));
  EXPECT_TRUE(pf::CharacterSet::withRange('a', 0)->isEmpty());
  EXPECT_EQ(fromList->description(), pf::String("{U+0061-U+0063, U+1F600}"));
}

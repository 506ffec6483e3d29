/*
 * Pins down how a pattern tree is addressed, edited and drawn. A position is a path of indices,
 * one per nesting level, and its last index counts literal characters singly and other elements as
 * one. The tests build small trees, turn string offsets into positions and back, edit at those
 * positions, and compare the result as plain text. Edits return a new tree, so one tree can serve
 * a whole test. The last test draws trees as attributed strings and requires their lengths to
 * match the ones the editing functions compute, since offsets into the drawn string are only
 * meaningful if both agree.
 */
#include <gtest/gtest.h>

#include "find/regex/LWRegexEditing.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexRepresentation.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Values.h"

namespace {

using Elements = std::vector<pf::Ref<LWRegex>>;

// Builds the outermost group, shown by its elements and not by a name. It is built as capturing,
// yet group numbers in these tests start at 1 with the first group inside it.
pf::Ref<LWRegexGroup> root(Elements e) {
  return LWRegexGroup::groupWithElements(std::move(e), "", false, true, false, 1, 1, true);
}
pf::Ref<LWRegex> lit(const char* s) { return LWRegexLiteral::literalWithString(s); }
pf::Ref<LWRegex> digit() { return pf::make<LWRegexDigit>(false, 1, 1, true); }
pf::Ref<LWRegex> group(Elements e) { return LWRegexGroup::groupWithElements(std::move(e)); }
pf::Ref<LWRegexPosition> at(std::vector<uint32_t> p) { return pf::make<LWRegexPosition>(std::move(p)); }

// Passing true leaves off the outermost group's own brackets, so a root reads as "a" and not
// "(a)". Nested groups keep theirs.
std::string plain(const LWRegex& r) { return r.plainTextRepresentation(true).utf8(); }

// Returns the reason of a pf::Exception, or an empty string if nothing was thrown. Since the
// callers expect a non-empty message, a call that fails to throw shows up as a mismatch.
// Exceptions of other types pass through and fail the test.
std::string raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const pf::Exception& e) {
    return e.reason().utf8();
  }
  return "";
}

TEST(LWRegexPosition, PathsAndTheirCommonGroup) {
  EXPECT_EQ(LWRegexPosition::regexPosition()->description(), "");
  EXPECT_EQ(at({2, 0, 5})->description(), "2, 0, 5");
  auto seven = LWRegexPosition::regexPositionWithSinglePosition(7);
  // A path already no longer than the requested length comes back as the same object, hence the
  // pointer comparison.
  EXPECT_EQ(seven->regexPositionByShorteningToLength(3).get(), seven.get());
  // Removing and enclosing work at the outer end of the path, adding at the inner end: enclosing 7
  // in 1 gives "1, 7", adding 1 gives "7, 1".
  EXPECT_EQ(seven->regexPositionByRemovingEnclosing()->count(), 0u);
  EXPECT_EQ(seven->regexPositionByEnclosingIn(1)->description(), "1, 7");
  EXPECT_EQ(seven->regexPositionByAddingPosition(1)->description(), "7, 1");
  EXPECT_EQ(at({1, 4})->regexPositionByAdvancingLastPositionBy(-2)->description(), "1, 2");
  struct Row {
    std::vector<uint32_t> low, high, common;
    pf::Range range;
  };
  // Each row gives two paths, the deepest group holding both, and the range between them in that
  // group. An end that lies deeper takes in the whole element it is in: from 2 to 2, 5 gives one
  // position starting at 2. A low end inside an element starts at that element, so 1, 3 to 4
  // covers 1, 2 and 3. Equal paths give an empty range in their parent.
  const Row rows[] = {
      {{2}, {2, 5}, {}, {2, 1}},
      {{1, 3}, {4}, {}, {1, 3}},
      {{0, 2}, {0, 2}, {0}, {2, 0}},
      {{3}, {3, 0, 1}, {}, {3, 1}},
  };
  for (const Row& row : rows) {
    pf::Range range;
    auto common = at(row.low)->commonPositionWithHigherPosition(*at(row.high), &range);
    EXPECT_EQ(common->positions(), row.common);
    EXPECT_EQ(range, row.range);
  }
  pf::Range ignored;
  EXPECT_EQ(raised([&] { at({})->commonPositionWithHigherPosition(*at({1}), &ignored); }),
            "LWRegexPosition commonPositionWithHigherPosition empty position");
  EXPECT_EQ(raised([&] { at({})->enclosingPosition(); }), "LWRegexPosition enclosingPosition position empty");
  EXPECT_EQ(raised([&] { at({1})->positionAtIndex(1); }), "LWRegexPosition positionAtIndex index out of bounds");
  EXPECT_EQ(raised([&] { at({})->regexPositionByRemovingEnclosing(); }),
            "LWRegexPosition regexPositionByRemovingEnclosing nothing to remove");
}

TEST(LWRegexEditing, PositionsAndRepresentationOffsets) {
  auto r = root({lit("abc"), digit()});
  // The literal gives three positions and the digit one, so positions 0 to 2 belong to element 0
  // and position 3 to element 1.
  EXPECT_EQ(LWRegexPositionTotal(*r), 4u);
  EXPECT_EQ(LWRegexElementIndexForPositionIndex(*r, 2), 0u);
  EXPECT_EQ(LWRegexElementIndexForPositionIndex(*r, 3), 1u);
  // An element index equal to the element count is accepted and gives the position after the last
  // element; one more raises.
  EXPECT_EQ(LWRegexPositionIndexForElementIndex(*r, 2), 4u);
  EXPECT_EQ(raised([&] { LWRegexPositionIndexForElementIndex(*r, 3); }),
            "LWRegexGroup positionIndexForElementIndex elementIndex out of bounds");
  EXPECT_EQ(LWRegexPositionForStringRepresentationOffset(*r, 3)->description(), "3");
  EXPECT_EQ(LWRegexPositionForStringRepresentationOffset(*r, 4)->description(), "4");
  // "x" then a group holding "yz": the group spans offsets 1 to 4 (start glyph, y, z, end glyph).
  auto nested = root({lit("x"), group({lit("yz")})});
  EXPECT_EQ(LWRegexStringRepresentationLength(*nested, true), 5u);
  EXPECT_EQ(LWRegexPositionForStringRepresentationOffset(*nested, 1)->description(), "1");
  EXPECT_EQ(LWRegexPositionForStringRepresentationOffset(*nested, 2)->description(), "1, 0");
  EXPECT_EQ(LWRegexPositionForStringRepresentationOffset(*nested, 3)->description(), "1, 1");
  // Going from offset to position and back must return the starting offset, including 5, the end
  // of the string.
  for (uint32_t offset : {0u, 1u, 2u, 3u, 5u})
    EXPECT_EQ(LWRegexStringRepresentationOffsetForPosition(
                  *nested, *LWRegexPositionForStringRepresentationOffset(*nested, offset)),
              offset);
  // Representation lengths: a set of three members is 7, a range 5, a group shown as its name its name + 2.
  EXPECT_EQ(LWRegexStringRepresentationLength(*pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'a', 'b', 'c'}),
                                              false),
            7u);
  EXPECT_EQ(LWRegexStringRepresentationLength(*LWRegexCharacterRange::characterRangeWithStart('a', 'z'), false), 5u);
  EXPECT_EQ(LWRegexStringRepresentationLength(
                *LWRegexGroup::groupWithElements({digit()}, "date", true, true, false, 1, 1, false), false),
            6u);
  // A range inside the nested group snaps to that group's elements; one crossing into it takes all of it.
  pf::Range positions;
  // Offset 2 is the "y", so the answer is position 0 of the group at path 1, with length 1.
  EXPECT_EQ(LWRegexPositionRangeForStringRepresentationRange(*nested, pf::Range{2, 1}, &positions)->description(),
            "1");
  EXPECT_EQ(positions, (pf::Range{0, 1}));
  EXPECT_EQ(LWRegexPositionRangeForStringRepresentationRange(*nested, pf::Range{0, 3}, &positions)->description(), "");
  EXPECT_EQ(positions, (pf::Range{0, 2}));
  // Offsets 0 to 3 end in the middle of the group, so the range widens to the group's end glyph:
  // one unit for "x" and four for the group make five.
  EXPECT_EQ(LWRegexQuantizeStringRepresentationRange(*nested, pf::Range{0, 3}), (pf::Range{0, 5}));
}

TEST(LWRegexEditing, EditsAnswerNewTreesAndLeaveTheOldOne) {
  auto r = root({lit("abc"), digit()});
  // Positions 1 to 3 are "b", "c" and the digit, so the deletion cuts the literal and removes the
  // element after it.
  EXPECT_EQ(plain(*LWRegexByDeleting(*r, *at({}), pf::Range{1, 3})), "a");
  // Inserting a non-literal at position 1 splits "abc" into "a" and "bc" around it.
  EXPECT_EQ(plain(*LWRegexByInserting(*r, {digit()}, *at({1}))), "a\\dbc\\d");
  auto inserted = LWRegexByInserting(*r, {lit("x")}, *at({1}));
  ASSERT_EQ(inserted->elements().size(), 2u);  // "axbc" merged into one literal
  EXPECT_EQ(plain(*inserted), "axbc\\d");
  auto grouped = LWRegexByGrouping(*r, *at({}), pf::Range{1, 1});
  EXPECT_EQ(plain(*grouped), "a(b)c\\d");
  // In the grouped tree the group counts as one position, number 1, between "a" and "c".
  // Ungrouping must also join "a", "b" and "c" again, which the element count of 2 on the next
  // line checks.
  EXPECT_EQ(plain(*LWRegexByUngrouping(*grouped, *at({}), pf::Range{1, 1})), "abc\\d");
  EXPECT_EQ(LWRegexByUngrouping(*grouped, *at({}), pf::Range{1, 1})->elements().size(), 2u);
  // Positions 2 and 3 are "c" and the digit. The answer is itself a new capturing group, so its
  // brackets are asked for here by passing false.
  auto extracted = LWRegexByExtracting(*r, *at({}), pf::Range{2, 2});
  EXPECT_EQ(extracted->plainTextRepresentation(false).utf8(), "(c\\d)");
  EXPECT_TRUE(extracted->capturing());
  EXPECT_EQ(plain(*LWRegexByReplacing(*r, *at({3}), lit("x"))), "abcx");
  // Replacement takes a whole element, so position 1, inside "abc", is refused, while 3, where the
  // digit starts, is accepted.
  EXPECT_EQ(raised([&] { LWRegexByReplacing(*r, *at({1}), digit()); }),
            "LWRegexGroup regexByReplacingRegexInPosition position not on element boundery");
  // The position is checked even though the range to delete is empty.
  EXPECT_EQ(raised([&] { LWRegexByDeleting(*r, *at({9}), pf::Range{0, 1}); }),
            "LWRegexGroup regexByDeletingInPosition position out of bounds");
  // Position 4 is a valid place to insert, but no element starts there to be returned. Position 1
  // lies inside the literal and answers the whole literal.
  EXPECT_EQ(raised([&] { LWRegexAtPosition(*r, *at({4})); }), "LWRegexGroup regexAtPosition position out of bounds");
  EXPECT_EQ(plain(*LWRegexAtPosition(*r, *at({1}))), "abc");
  EXPECT_EQ(plain(*r), "abc\\d");  // unchanged throughout
  // Edits inside a nested group rebuild the groups on the way.
  auto nested = root({lit("x"), group({lit("yz"), digit()})});
  // The path names the group and the range counts inside it: 0 is "y", 1 is "z", 2 the digit.
  // Position 3, used below, is the end of the group, so the insertion stays within its brackets.
  EXPECT_EQ(plain(*LWRegexByDeleting(*nested, *at({1}), pf::Range{1, 1})), "x(y\\d)");
  EXPECT_EQ(plain(*LWRegexByInserting(*nested, {lit("q")}, *at({1, 3}))), "x(yz\\dq)");
}

TEST(LWRegexEditing, WordsGroupCountsAndConversions) {
  auto r = root({lit("one two"), digit()});
  pf::Range word;
  // The returned path names the group holding the word, here the root, and the range goes to the
  // out parameter. Position 5 is the "w" of "two", which starts at 4.
  EXPECT_EQ(LWRegexWordRangeAtPosition(*r, *at({5}), &word)->count(), 0u);
  EXPECT_EQ(word, (pf::Range{4, 3}));
  LWRegexWordRangeAtPosition(*r, *at({7}), &word);
  // The digit is not joined to the word before it but forms a range of its own. At 8, the end of
  // the tree, the range is empty.
  EXPECT_EQ(word, (pf::Range{7, 1}));
  LWRegexWordRangeAtPosition(*r, *at({8}), &word);
  EXPECT_EQ(word, (pf::Range{8, 0}));
  EXPECT_EQ(LWRegexWordRangeAtStringRepresentationOffset(*r, 1), (pf::Range{0, 3}));
  // (a(b))c(d): before c two groups are numbered; inside the last group, three.
  auto g = root({group({lit("a"), group({lit("b")})}), lit("c"), group({lit("d")})});
  EXPECT_EQ(LWRegexCountGroupIndexUpToPosition(*g, *at({0})), 0u);
  EXPECT_EQ(LWRegexCountGroupIndexUpToPosition(*g, *at({1})), 2u);
  // Path 0, 1 is inside the first group but before the nested one, so only the group entered is
  // counted.
  EXPECT_EQ(LWRegexCountGroupIndexUpToPosition(*g, *at({0, 1})), 1u);
  EXPECT_EQ(LWRegexCountGroupIndexUpToPosition(*g, *at({2, 0})), 3u);
  // Find field to replace field: literal, group, digit with counter 0 gives literal and backreference 1.
  auto replace = LWRegexGroupByConvertingToReplaceExpression(*root({lit("x"), group({digit()}), digit()}), 0);
  ASSERT_TRUE(replace);
  // The digit outside the group captures nothing and is left out of the replace expression.
  EXPECT_EQ(plain(*replace), "x\\1");
  // The found expression has no counterpart in a search field. A tree with nothing else converts
  // to null, so callers must test the result; with other elements beside it, it is just dropped.
  EXPECT_FALSE(LWRegexGroupByConvertingToSearchExpression(*root({LWRegexFoundExpression::foundExpression()})));
  EXPECT_EQ(plain(*LWRegexGroupByConvertingToSearchExpression(*root({lit("a"), LWRegexFoundExpression::foundExpression()}))),
            "a");
}

}  // namespace

namespace {

// Returns a raw pointer to an attribute of the string, so the string must stay alive while it is
// used. The callers dereference it unchecked and must pass an index that holds a glyph.
const LWRegexInlineGlyph* glyphAt(const pf::AttributedString& s, uint32_t i) {
  return pf::cast<LWRegexInlineGlyph>(s.borrowedAttributeAtIndex(kLWRegexCustomInlineKey, i));
}

TEST(LWRegexRepresentation, GlyphsNumbersAndLengthsAgreeWithTheEditingOffsets) {
  // "ab" then an empty capturing group: "ab", the group start with number 1, the group end.
  auto r = root({lit("ab"), group({})});
  auto s = LWRegexTavrenStringRepresentation(*r, true, nullptr);
  ASSERT_EQ(s->length(), 4u);
  EXPECT_EQ(glyphAt(*s, 2)->type(), LWRegexInlineGlyph::kGroupStart);
  EXPECT_EQ(glyphAt(*s, 2)->capturingIndex(), 1);
  EXPECT_EQ(glyphAt(*s, 3)->type(), LWRegexInlineGlyph::kGroupEnd);
  // A group shown as its name holding two capturing groups, then a capturing group: that one is number 4.
  auto named = LWRegexGroup::groupWithElements({group({digit()}), group({digit()})}, "date", true, true, false, 1, 1,
                                               false);
  auto n = LWRegexTavrenStringRepresentation(*root({named, group({lit("x")})}), true, nullptr);
  EXPECT_EQ(glyphAt(*n, 0)->capturingIndex(), 1);
  // The name "date" takes 4 + 2 units, offsets 0 to 5, so the next group starts at 6. The two
  // groups hidden behind the name still use up numbers 2 and 3.
  EXPECT_EQ(glyphAt(*n, 6)->type(), LWRegexInlineGlyph::kGroupStart);
  EXPECT_EQ(glyphAt(*n, 6)->capturingIndex(), 4);
  EXPECT_EQ(pf::cast<pf::Number>(n->borrowedAttributeAtIndex(kLWRegexBackgroundDrawingKey, 1))->intValue(), 1);
  // The tenth capturing group shows no number.
  Elements ten;
  for (int i = 0; i < 10; ++i) ten.push_back(group({lit("a")}));
  auto t = LWRegexTavrenStringRepresentation(*root(ten), true, nullptr);
  // Each group takes three units, start glyph, "a" and end glyph, so the ninth starts at 24 and
  // the tenth at 27. A capturing index of 0 stands for no number.
  EXPECT_EQ(glyphAt(*t, 3 * 8)->capturingIndex(), 9);
  EXPECT_EQ(glyphAt(*t, 3 * 9)->capturingIndex(), 0);
  // Lengths agree with what the editing offsets count, for every kind of element.
  const Elements kinds = {lit("héllo"), digit(), pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'a', 0x1F600, 'c'}),
                          LWRegexCharacterRange::characterRangeWithStart('a', 'z'), named,
                          LWRegexBackreference::backreferenceWithIndex(2), LWRegexFoundExpression::foundExpression(),
                          pf::make<LWRegexSpecialCharacter>(0x2014), LWRegexOr::regexor(), group({lit("q"), digit()})};
  // Each element is measured alone first, so that a mismatch names its element. The check on the
  // whole tree then covers their sum, with the root's own glyphs left off.
  for (const auto& e : kinds) {
    EXPECT_EQ(LWRegexTavrenStringRepresentation(*e, false, nullptr)->length(), LWRegexStringRepresentationLength(*e, false))
        << plain(*e);
  }
  auto whole = root(kinds);
  EXPECT_EQ(LWRegexTavrenStringRepresentation(*whole, true, nullptr)->length(), LWRegexStringRepresentationLength(*whole, true));
  EXPECT_EQ(LWRegexStringRepresentationLength(*pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'a', 'b', 'c'}), false), 7u);
}

}  // namespace

// The resolved-citation builder fed as the RTF tokenizer feeds it: formatting over the base attributes or through
// the citation style mappings, Unicode characters and skipped fallbacks, code pages, brackets and superscript, and
// unbalanced groups.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "features/bibliography/LWResolvedCitationRTFBuilder.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWLineType.h"
#include "model/values/LWNamedCharacterFont.h"
#include "model/values/LWSupersubType.h"
#include "platform/foundation/Exception.h"

namespace {

// One thing the tokenizer hands over: text bytes, "{", "}", or a control word with an optional parameter.
struct Op {
  enum Kind { Text, Open, Close, Word } kind;
  std::string text;
  int32_t parameter = 0;
  // Tells a bare control word from one with an explicit 0: word("ul") turns underlining on,
  // word("ul", 0) turns it off, and both have parameter 0.
  bool parameterUsed = false;
};
Op text(const std::string& t) { return {Op::Text, t}; }
Op open() { return {Op::Open, ""}; }
Op close() { return {Op::Close, ""}; }
Op word(const char* w) { return {Op::Word, w}; }
Op word(const char* w, int32_t p) { return {Op::Word, w, p, true}; }

void feed(LWResolvedCitationRTFBuilder& builder, const std::vector<Op>& ops) {
  for (const Op& op : ops) {
    switch (op.kind) {
      case Op::Text:
        // Passed with its length and as unsigned bytes, so values above 0x7F such as \x8E arrive
        // unchanged whatever the sign of char.
        builder.pushRTFCharacters(reinterpret_cast<const uint8_t*>(op.text.data()), uint32_t(op.text.size()));
        break;
      case Op::Open: builder.pushGroup(); break;
      case Op::Close: builder.popGroup(); break;
      case Op::Word: builder.keywordDispatch(op.text.c_str(), op.parameter, op.parameterUsed); break;
    }
  }
  // Has to come last: a group that was never closed can be recognised only once no more input
  // follows.
  builder.finishedParsing();
}

pf::Ref<pf::Dictionary> baseWithFont() {
  auto base = pf::make<pf::MutableDictionary>();
  base->setObject(pf::make<LWNamedCharacterFont>(pf::String("DejaVu Sans"), pf::String("Book"), false),
                  kCharacterMainFontKey);
  // Put into the base so that a test can see it is not carried over into the result.
  base->setObject(pf::box("cite"), kInlineExternalCitationKey);
  return base;
}

template <class T>
T* attributeAt(const pf::AttributedString& s, const pf::String& key, uint32_t index) {
  // Null means either that the attribute is absent or that it has another type, so a test that
  // needs the value checks the pointer first.
  return dynamic_cast<T*>(s.borrowedAttributeAtIndex(key, index));
}

TEST(LWResolvedCitationRTFBuilder, FormattingOverTheBaseAttributes) {
  auto builder = pf::make<LWResolvedCitationRTFBuilder>(baseWithFont().get(), nullptr, false);
  // The text becomes "Smith, 2000xy": the bold group covers 0 to 4, the comma is at 5, "2000" runs
  // from 7 to 10, the underlined x is at 11 and the subscript y at 12. The indexes below rely on
  // this.
  feed(*builder, {open(), word("b"), text("Smith"), close(), text(", "), word("i"), word("fs", 20), text("2000"),
                  word("fs", 0), word("ul"), text("x"), word("ul", 0), word("sub"), text("y")});
  // The character 'x' is no bracket and adds nothing; the x in the result is the one fed as text.
  pf::Ref<pf::MutableAttributedString> result = builder->buildResultWithBracketCharacter('x', false, false);
  ASSERT_EQ(result->string(), "Smith, 2000xy");
  auto face = [&](uint32_t i) { return attributeAt<LWCharacterFont>(*result, kCharacterMainFontKey, i)->face().utf8(); };
  EXPECT_NE(face(0).find("Bold"), std::string::npos) << face(0);
  // Closing the group restores the state saved when it was opened, so the comma is back in the
  // base face.
  EXPECT_EQ(face(5), "Book");
  EXPECT_NE(face(7), "Book");  // the family's italic face
  EXPECT_NE(face(7), face(0));
  auto* size = attributeAt<pf::Number>(*result, kCharacterMainSizeKey, 7);
  ASSERT_TRUE(size);
  // RTF gives font sizes in half points, so \fs20 is 10 points.
  EXPECT_EQ(size->floatValue(), 10.0f);
  EXPECT_EQ(attributeAt<pf::Number>(*result, kCharacterMainSizeKey, 11), nullptr);  // \fs0 drops the override
  EXPECT_EQ(attributeAt<LWLineType>(*result, kCharacterLineTypeKey, 11), LWLineType::lineTypeWithValue(1));
  EXPECT_EQ(attributeAt<LWSupersubType>(*result, kCharacterSupersubKey, 12), LWSupersubType::subscript());
  EXPECT_EQ(result->borrowedAttributeAtIndex(kInlineExternalCitationKey, 0), nullptr);
}

TEST(LWResolvedCitationRTFBuilder, StyleMappingsReplaceTheFormatting) {
  auto mappings = pf::make<pf::MutableArray>();
  // Entry 1 alone gets variation 1. Finding that value on the bold text shows which entry \b
  // selects, since the other nine would give 0.
  for (int i = 0; i < 10; ++i) {
    auto mapping = pf::make<pf::MutableDictionary>();
    mapping->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(i == 1 ? 1 : 0)),
                       pf::String("characterStyleVariation"));
    mappings->addObject(mapping);
  }
  auto builder = pf::make<LWResolvedCitationRTFBuilder>(baseWithFont().get(), mappings.get(), false);
  feed(*builder, {open(), word("b"), text("Smith"), close(), text(", 2000")});
  // With the second argument true a single bracket is added, the closing partner of '[' at the
  // end. With false, as in the bracket test below, both are added.
  pf::Ref<pf::MutableAttributedString> result = builder->buildResultWithBracketCharacter('[', true, false);
  ASSERT_EQ(result->string(), "Smith, 2000]");
  EXPECT_EQ(attributeAt<LWCharacterStyleVariation>(*result, kCharacterStyleVariationKey, 0)->value(), 1);
  // The face stays that of the base although \b was fed: the mapped variation stands in for direct
  // bold.
  EXPECT_EQ(attributeAt<LWCharacterFont>(*result, kCharacterMainFontKey, 0)->face(), "Book");
  auto* plain = attributeAt<LWCharacterStyleVariation>(*result, kCharacterStyleVariationKey, 6);
  EXPECT_TRUE(!plain || plain->value() == 0);
}

TEST(LWResolvedCitationRTFBuilder, CharactersSkipsAndCodePages) {
  struct Case {
    const char* name;
    std::vector<Op> ops;
    const char* expected;
  };
  const Case cases[] = {
      {"unicode skips its fallback", {word("u", 8212), text("?x")}, "—x"},
      {"uc0 skips nothing", {word("uc", 0), word("u", 8212), text("?")}, "—?"},
      {"negative unicode", {word("u", -4064), text("?")}, "\uF020"},
      {"Mac Roman bytes by default", {text("\x8E")}, "é"},
      {"the fragment's code page", {word("ansicpg", 1252), text("\xE9")}, "é"},
      {"a group ends the skip", {word("uc", 2), word("u", 233), open(), text("ab"), close()}, "éab"},
  };
  for (const Case& c : cases) {
    auto builder = pf::make<LWResolvedCitationRTFBuilder>(nullptr, nullptr, false);
    feed(*builder, c.ops);
    EXPECT_EQ(builder->buildResultWithBracketCharacter(0, false, false)->string().utf8(), c.expected) << c.name;
  }
}

TEST(LWResolvedCitationRTFBuilder, BracketsAndSuperscript) {
  auto base = baseWithFont();
  // Takes a new builder for every case, so no formatting or nesting from one input reaches the
  // next.
  auto build = [&](bool suppress, char bracket, bool partial, bool superscript, std::vector<Op> ops) {
    auto builder = pf::make<LWResolvedCitationRTFBuilder>(base.get(), nullptr, suppress);
    feed(*builder, ops);
    return builder->buildResultWithBracketCharacter(bracket, partial, superscript);
  };
  pf::Ref<pf::MutableAttributedString> whole = build(false, '(', false, true, {text("1")});
  EXPECT_EQ(whole->string(), "(1)");
  // Starts at 0 and ends at 2 to include both brackets, which are raised together with the text.
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(attributeAt<LWSupersubType>(*whole, kCharacterSupersubKey, i), LWSupersubType::superscript());
  // Superscript is asked for twice, by \super and by the last argument, and suppressed both times.
  // The subscript is kept. The letters are at 1 and 2 because the bracket takes 0.
  pf::Ref<pf::MutableAttributedString> suppressed = build(true, '{', false, true, {word("super"), text("a"), word("sub"), text("b")});
  EXPECT_EQ(suppressed->string(), "{ab}");
  auto* a = attributeAt<LWSupersubType>(*suppressed, kCharacterSupersubKey, 1);
  EXPECT_TRUE(!a || a == LWSupersubType::none());
  EXPECT_EQ(attributeAt<LWSupersubType>(*suppressed, kCharacterSupersubKey, 2), LWSupersubType::subscript());
}

TEST(LWResolvedCitationRTFBuilder, UnbalancedGroupsRaise) {
  auto reasonOf = [](const std::vector<Op>& ops) -> std::string {
    auto builder = pf::make<LWResolvedCitationRTFBuilder>(nullptr, nullptr, false);
    try {
      feed(*builder, ops);
    } catch (const pf::Exception& e) {
      EXPECT_EQ(e.name(), "LWRTFInvalid");
      return e.reason().utf8();
    }
    // Reached when nothing was raised, so an empty string stands for balanced input.
    return "";
  };
  // The stray close raises at once in popGroup, whereas the open group of the next case raises in
  // finishedParsing.
  EXPECT_EQ(reasonOf({text("a"), close()}), "nestingLevel underflow");
  EXPECT_EQ(reasonOf({open(), text("a")}), "unmached brace");
  EXPECT_EQ(reasonOf({open(), text("a"), close()}), "");
}

}  // namespace

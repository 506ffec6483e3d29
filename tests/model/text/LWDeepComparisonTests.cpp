/*
 * Checks deep equality, which goes by content and not by identity, for attributed strings,
 * containers and single values. document() builds the same small text from a DocumentSettings each
 * time, so a test changes a setting, builds a second document and sees whether the difference is
 * noticed. CountingValue tells whether a comparison got as far as the inline objects. Texts are
 * compared either through deeplyEqual, which can include pages and sections, or through
 * LWIsDeeplyEqual, which has no switch for them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/xml/LWXMLColor.h"
#include "model/text/LWAttributedStringDeepComparator.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/ModelTextTestSupport.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace model_test;

namespace {

// Counts how often it is compared.
class CountingValue : public pf::Object, public LWDeepComparing {
 public:
  // Static, because each comparison involves two different objects and the test needs one total.
  // Nothing in the class resets it, so a test sets it to 0 before counting.
  static inline int comparisons = 0;
  bool isDeeplyEqual(const pf::Object* other, bool) const override {
    ++comparisons;
    return dynamic_cast<const CountingValue*>(other) != nullptr;
  }
};

// What may differ between the two documents of a comparison; every value object is made anew for each document,
// so equal settings give texts that are equal by content but share no object.
struct DocumentSettings {
  const char* paragraphStyleID = "id-1";
  const char* secondParagraphStyle = "body";
  // Null, here and in the other Ref fields, leaves the attribute out of the document, so setting
  // one compares a present value with a missing one.
  pf::Ref<pf::Object> worldFont;
  pf::Ref<pf::Object> helloVariation;
  int firstListStart = 1;
  int secondListStart = 1;
  int secondListLevel = 1;
  pf::Ref<pf::Object> secondSectionColumns;
  pf::Ref<pf::Object> secondPageHeader;
  const char* image = "image.png";
  const char* autotitle = "Figure 1";
  const char* customInline = "custom";
  pf::Ref<pf::Object> insertion;
  pf::Ref<pf::Object> spelling;
};

// Page range 1 { section 1 { "Hello world\r", "<image><autotitle>\r", list "one\r", list "two<section break>" },
// section 2 { "x<page-style break>" } }, page range 2 { section 3 { "end<end of text>" } }.
pf::Ref<pf::MutableAttributedString> document(const DocumentSettings& d) {
  auto result = pf::make<pf::MutableAttributedString>();
  auto page1 = dict({{kPageStyleKey, value("page")}});
  // Equal in content to page1 by default, but mutable, since the header override may be added to
  // the second page range alone.
  auto page2 = pf::make<pf::MutableDictionary>(std::initializer_list<pf::Dictionary::Entry>{{kPageStyleKey, value("page")}});
  page2->setObject(d.secondPageHeader, kOddHeaderTextOverride);
  auto section = dict({{kSectionStyleKey, value("section")}});
  // A copy, so that the column override lands in section 2 only; sections 1 and 3 use the
  // unchanged dictionary.
  auto section2 = section->mutableCopy();
  section2->setObject(d.secondSectionColumns, kColumnCountOverride);
  auto paragraph = dict({{kParagraphStyleKey, value("body", d.paragraphStyleID)}});
  auto paragraph2 = dict({{kParagraphStyleKey, value(d.secondParagraphStyle, d.paragraphStyleID)}});
  // List paragraphs keep the body paragraph style and add the list keys. The start value is stored
  // under ListStartAt_1 whatever level the paragraph has.
  auto list = [&](int start, int level) {
    return dict({{kParagraphStyleKey, value("body", d.paragraphStyleID)}, {kListStyleKey, value("bullets")},
                 {kListLevelKey, TestEnum::withValue(level)}, {"ListStartAt_1", pf::Number::withInt(start)}});
  };
  auto add = [&](const char16_t* chars, std::initializer_list<pf::Ref<pf::Dictionary>> levels,
                 std::initializer_list<pf::Dictionary::Entry> character) {
    auto attributes = pf::make<pf::MutableDictionary>();
    // The plain style is the starting point, then come the span's own entries and last the levels,
    // so a later entry replaces an earlier one with the same key.
    attributes->setObject(value("plain"), kCharacterStyleKey);
    for (const auto& [key, object] : character) attributes->setObject(object, key);  // null leaves the key out
    for (const auto& level : levels) attributes->addEntriesFromDictionary(*level);
    result->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(chars), pf::Ref<pf::Dictionary>(attributes)));
  };
  add(u"Hello ", {page1, section, paragraph}, {{kCharacterStyleVariationKey, d.helloVariation}});
  add(u"world\r", {page1, section, paragraph}, {{kCharacterMainFontKey, d.worldFont}});
  add(u"\uFFFC", {page1, section, paragraph2}, {{kInlineElementObjectKey, value(d.image)}});
  // Both placeholder characters carry this one object, so the autotitle is a run of two
  // characters.
  auto title = value(d.autotitle);
  add(u"\uF6FD\uF6FD", {page1, section, paragraph2}, {{kInlineAutotitleKey, title}});
  add(u"\uF701\r", {page1, section, paragraph2}, {{kCustomInlineKey, value(d.customInline)}});
  add(u"one\r", {page1, section, list(d.firstListStart, 1)}, {});
  // The word is split so that the insertion and spelling marks cover "tw" but not "o". Both parts
  // get the same list settings because they belong to one paragraph.
  add(u"tw", {page1, section, list(d.secondListStart, d.secondListLevel)},
      {{kCharacterInsertionKey, d.insertion}, {kCharacterSpellingKey, d.spelling}});
  add(u"o\uF502", {page1, section, list(d.secondListStart, d.secondListLevel)}, {});
  add(u"x\uF501", {page1, section2, paragraph}, {});
  add(u"end\u0003", {page2, section, paragraph}, {});
  return result;
}

bool deeplyEqual(const pf::AttributedString& a, const pf::AttributedString& b, bool pagesAndSections,
                 bool ignoreStyleIDs = false) {
  return LWAttributedStringDeepComparator::deeplyCompareAttributedString(a, b, pagesAndSections, ignoreStyleIDs);
}

class LWDeepComparison : public ::testing::Test {
 protected:
  void SetUp() override { initializeCharacterDatabase(); }
};

}  // namespace

TEST_F(LWDeepComparison, FindsTheDifferenceAtEachLevel) {
  struct Case {
    const char* what;
    std::function<void(DocumentSettings&)> change;
    // The first is the result when pages and sections are included, the second when they are left
    // out. They differ only for the section and page range overrides.
    bool equalWithPagesAndSections, equalWithout;
  } cases[] = {
      {"nothing (equal by content, no shared object)", [](DocumentSettings&) {}, true, true},
      {"span: a font override", [](DocumentSettings& d) { d.worldFont = value("Font"); }, false, false},
      {"span: the variation of value 0 stands for none", [](DocumentSettings& d) { d.helloVariation = TestEnum::withValue(0); },
       true, true},
      {"span: another variation", [](DocumentSettings& d) { d.helloVariation = TestEnum::withValue(1); }, false, false},
      {"paragraph: another style", [](DocumentSettings& d) { d.secondParagraphStyle = "heading"; }, false, false},
      {"list: start value of the first list paragraph", [](DocumentSettings& d) { d.firstListStart = 3; }, false, false},
      {"list: start value of a later list paragraph goes unnoticed", [](DocumentSettings& d) { d.secondListStart = 3; },
       true, true},
      {"list: level of a later list paragraph", [](DocumentSettings& d) { d.secondListLevel = 2; }, false, false},
      {"section: an override", [](DocumentSettings& d) { d.secondSectionColumns = pf::Number::withInt(2); }, false, true},
      {"page range: an override", [](DocumentSettings& d) { d.secondPageHeader = value("header"); }, false, true},
      {"inline object: another image", [](DocumentSettings& d) { d.image = "other.png"; }, false, false},
      {"inline object: another autotitle", [](DocumentSettings& d) { d.autotitle = "Figure 2"; }, false, false},
      {"custom inline objects are not compared", [](DocumentSettings& d) { d.customInline = "other"; }, true, true},
      {"track-changes records are not compared", [](DocumentSettings& d) { d.insertion = value("inserted"); }, true,
       true},
      {"spelling marks are not compared", [](DocumentSettings& d) { d.spelling = pf::Number::withBool(true); }, true,
       true},
      {"stored style identifiers", [](DocumentSettings& d) { d.paragraphStyleID = "id-2"; }, false, false},
  };
  auto base = document({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New for each case, so changes do not add up and the document differs from the base in one
    // setting at most.
    DocumentSettings settings;
    c.change(settings);
    auto other = document(settings);
    EXPECT_EQ(deeplyEqual(*base, *other, true), c.equalWithPagesAndSections);
    // The sides are exchanged because an attribute present on one side only must be noticed from
    // either.
    EXPECT_EQ(deeplyEqual(*other, *base, true), c.equalWithPagesAndSections);
    EXPECT_EQ(deeplyEqual(*base, *other, false), c.equalWithout);
    // The attributed-string entry of deep equality never looks at pages and sections.
    EXPECT_EQ(LWIsDeeplyEqual(base.get(), other.get(), false), c.equalWithout);
  }
}

TEST_F(LWDeepComparison, IgnoringStyleIdentifiersReachesNestedValues) {
  DocumentSettings settings;
  settings.paragraphStyleID = "id-2";
  auto a = document({}), b = document(settings);
  EXPECT_FALSE(deeplyEqual(*a, *b, true, false));
  EXPECT_TRUE(deeplyEqual(*a, *b, true, true));
  // Through containers too.
  auto arrayA = pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{a, value("s", "id-1")});
  // Both elements differ from those of arrayA by identifier only: the text with id-2 against id-1,
  // the value with id-9 against id-1. The flag has to reach both of them for the arrays to be
  // equal.
  auto arrayB = pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{b, value("s", "id-9")});
  EXPECT_FALSE(LWIsDeeplyEqual(arrayA.get(), arrayB.get(), false));
  EXPECT_TRUE(LWIsDeeplyEqual(arrayA.get(), arrayB.get(), true));
}

TEST_F(LWDeepComparison, CharactersFirstAndStopAtTheFirstDifference) {
  // Four characters: "ab" with the font, then the image character and the end of text, which carry
  // a CountingValue. Each call makes a new one, so equality cannot come from identical pointers.
  auto counted = [](const char* font) {
    return text({{u"ab", {{kCharacterMainFontKey, value(font)}}},
                 {u"\uFFFC\u0003", {{kInlineElementObjectKey, pf::make<CountingValue>()}}}});
  };
  CountingValue::comparisons = 0;
  EXPECT_TRUE(deeplyEqual(*pf::make<pf::AttributedString>(), *pf::make<pf::AttributedString>(), true));
  EXPECT_FALSE(deeplyEqual(*counted("A"), *text({{u"ab\uFFFC", {}}}), true));  // lengths differ
  // Same length and same font, with x in place of b, so only the characters can end this
  // comparison before the image.
  auto differentCharacters = text({{u"ax", {{kCharacterMainFontKey, value("A")}}},
                                   {u"\uFFFC\u0003", {{kInlineElementObjectKey, pf::make<CountingValue>()}}}});
  EXPECT_FALSE(deeplyEqual(*counted("A"), *differentCharacters, true));
  EXPECT_FALSE(deeplyEqual(*counted("A"), *counted("B"), true));  // the font differs before the image
  EXPECT_EQ(CountingValue::comparisons, 0);
  EXPECT_TRUE(deeplyEqual(*counted("A"), *counted("A"), true));
  // One comparison, although U+0003 carries the object too: only the image character leads to it.
  EXPECT_EQ(CountingValue::comparisons, 1);

  // An image against an image character without an object.
  auto withoutObject = text({{u"ab", {{kCharacterMainFontKey, value("A")}}}, {u"\uFFFC\u0003", {}}});
  EXPECT_FALSE(deeplyEqual(*counted("A"), *withoutObject, true));
  EXPECT_FALSE(deeplyEqual(*withoutObject, *counted("A"), true));
  EXPECT_TRUE(deeplyEqual(*withoutObject, *text({{u"ab", {{kCharacterMainFontKey, value("A")}}}, {u"\uFFFC\u0003", {}}}), true));
}

TEST_F(LWDeepComparison, EveryCharacterOfAnInlineRunIsCompared) {
  auto run = [](pf::Ref<pf::Object> first, pf::Ref<pf::Object> second) {
    // Passing one object twice gives both characters equal attributes and so a single run. For
    // (shared, shared) against (citation, other), a check made only at the start of the run would
    // see two equal citations and miss the difference at index 1.
    return text({{u"\uF6FE", {{kInlineExternalCitationKey, first}}}, {u"\uF6FE", {{kInlineExternalCitationKey, second}}}});
  };
  auto shared = value("citation");
  // Two characters of one run in the one text, two different citations in the other.
  EXPECT_FALSE(deeplyEqual(*run(shared, shared), *run(value("citation"), value("other")), false));
  EXPECT_TRUE(deeplyEqual(*run(shared, shared), *run(value("citation"), value("citation")), false));
  // U+F701 marks the custom inline in document(), whose change goes unnoticed in the cases above.
  EXPECT_FALSE(comp_isSpecialInline(0xF701));
  EXPECT_TRUE(comp_isSpecialInline(0xF6FB));
  pf::LogCapture capture;
  auto a = text({{u"a", {}}});
  // The text is compared with itself, so the false result below comes from the character passed in
  // and not from a difference.
  LWAttributedStringDeepComparator comparator(*a, *a, false, false);
  EXPECT_FALSE(comparator.compareInlinesWithCharacter(u'a', 0));
  EXPECT_TRUE(capture.contains("LWAttributedStringDeepComparator: compareInlinesWithCharacter - why is this so special?"));
}

TEST(LWDeepEquality, PlatformValues) {
  pf::LogCapture capture;
  auto one = pf::Number::withInt(1);
  EXPECT_TRUE(LWIsDeeplyEqual(one.get(), pf::Number::withDouble(1.0).get(), false));
  // Colours compare as values, without the fallback's log line.
  auto grey = LWXMLColor::colorWithCalibratedWhite(0.5f, 1);
  EXPECT_TRUE(LWIsDeeplyEqual(grey.get(), LWXMLColor::colorWithCalibratedWhite(0.5f, 1).get(), false));
  EXPECT_FALSE(LWIsDeeplyEqual(grey.get(), LWXMLColor::colorWithCalibratedWhite(0.25f, 1).get(), false));
  // Numbers and colours have logged nothing, so the two lines expected below come from the string
  // comparisons alone.
  EXPECT_TRUE(capture.lines().empty());

  // Plain strings go through the fallback: one log line per comparison, then string equality.
  EXPECT_TRUE(LWIsDeeplyEqual(pf::box("a").get(), pf::box("a").get(), false));
  EXPECT_FALSE(LWIsDeeplyEqual(pf::box("a").get(), pf::box("b").get(), false));
  // What follows "class: " is the content of the first operand, which is a in both comparisons;
  // the b of the second never appears.
  EXPECT_EQ(capture.lines(), (std::vector<pf::String>{"isDeeplyEqual not implemented by class: a",
                                                      "isDeeplyEqual not implemented by class: a"}));

  using List = std::initializer_list<pf::Ref<pf::Object>>;
  auto ab = pf::make<pf::Array>(List{value("a"), value("b")});
  EXPECT_TRUE(LWIsDeeplyEqual(ab.get(), pf::make<pf::Array>(List{value("a"), value("b")}).get(), false));
  // Elements are compared in order, so the same two values exchanged are unequal.
  EXPECT_FALSE(LWIsDeeplyEqual(ab.get(), pf::make<pf::Array>(List{value("b"), value("a")}).get(), false));
  EXPECT_FALSE(LWIsDeeplyEqual(ab.get(), pf::make<pf::Array>(List{value("a")}).get(), false));
  EXPECT_FALSE(LWIsDeeplyEqual(ab.get(), value("a").get(), false));

  auto d = dict({{"k", value("a")}, {"l", one}});
  // The order of keys does not matter. The key itself does: {k, l} against {k, m} fails although
  // both have two entries with equal values.
  EXPECT_TRUE(LWIsDeeplyEqual(d.get(), dict({{"l", pf::Number::withInt(1)}, {"k", value("a")}}).get(), false));
  EXPECT_FALSE(LWIsDeeplyEqual(d.get(), dict({{"k", value("a")}, {"m", one}}).get(), false));
  EXPECT_FALSE(LWIsDeeplyEqual(d.get(), dict({{"k", value("a")}}).get(), false));

  // The two functions part on null: LWIsDeeplyEqual gives false for two nulls, while
  // LWObjectsOrNilsDeeplyEqual gives true for them and false when just one side is null. Code that
  // compares optional values needs the second.
  EXPECT_FALSE(LWIsDeeplyEqual(nullptr, nullptr, false));
  EXPECT_TRUE(LWObjectsOrNilsDeeplyEqual(nullptr, nullptr, false));
  EXPECT_FALSE(LWObjectsOrNilsDeeplyEqual(one.get(), nullptr, false));
  EXPECT_FALSE(LWObjectsOrNilsDeeplyEqual(nullptr, one.get(), false));
  EXPECT_TRUE(LWObjectsOrNilsDeeplyEqual(value("x", "1").get(), value("x", "2").get(), true));
  EXPECT_FALSE(LWObjectsOrNilsDeeplyEqual(value("x", "1").get(), value("x", "2").get(), false));
}

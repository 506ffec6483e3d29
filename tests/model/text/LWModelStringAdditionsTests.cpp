/*
 * Checks functions that find paragraph, section, page-range, inline and list boundaries in model
 * text, remove attributes over ranges, collect related styles and repair attributes after a break
 * is taken out. Texts are built as lists of runs, so expected offsets come from adding up the run
 * lengths. The finders read the text, while the removing and repairing functions edit it in place:
 * the removal steps therefore build on each other, and the repair cases each get a text of their
 * own. Keys are set through constants and read back by literal name, which also pins the spelling
 * of those constants.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/ModelTextTestSupport.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace model_test;

namespace {

class LWModelStringAdditions : public ::testing::Test {
 protected:
  // gtest calls this before each test of the fixture, so a test does not depend on another one
  // having run first.
  void SetUp() override { initializeCharacterDatabase(); }
};

// Gives null when the key is absent at the index, so the same call serves presence checks and
// comparisons of the stored object by pointer. The result is a plain pointer without ownership;
// the tests compare it at once, before the text is edited again.
pf::Object* at(const pf::AttributedString& s, const char* key, uint32_t i) {
  return s.attributesAtIndex(i)->objectForKey(key);
}

}  // namespace

// Each row gives a text, a start offset and the expected ends. An end is the offset just after the
// terminating character, so "ab\rcd" from 0 ends its paragraph at 3, not at 2.
TEST_F(LWModelStringAdditions, FindingEnds) {
  struct {
    const char16_t* text;
    uint32_t from, paragraphEnd;
    char16_t last;
    uint32_t sectionEnd, pageRangeEnd;
  } cases[] = {
      {u"\u0003", 0, 1, 0x0003, 1, 1},
      {u"abc", 0, 3, 0x0003, 3, 3},  // no break at all: the length, and end of text as the last character
      {u"ab\rcd\u000C", 0, 3, 0x000D, 6, 6},
      {u"ab\rcd\u000C", 3, 6, 0x000C, 6, 6},
      {u"a\uF502b\uF501c\u0003", 0, 2, 0xF502, 2, 4},
      {u"a\uF502b\uF501c\u0003", 2, 4, 0xF501, 4, 4},
      {u"a\uF503b\u2028c", 0, 2, 0xF503, 5, 5},  // column break ends a paragraph; line break does not
      {u"ab", 5, 2, 0x0003, 2, 2},               // past the end
  };
  // The plain string and the attributed string overloads must agree, so each row goes through
  // both, each with its own variable for the last character.
  for (const auto& c : cases) {
    pf::String s(c.text);
    auto attributed = pf::make<pf::AttributedString>(s);
    char16_t last = 0, lastAttributed = 0;
    EXPECT_EQ(findParagraphEnd(s, c.from, &last), c.paragraphEnd) << s.utf8();
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(findParagraphEnd(*attributed, c.from, &lastAttributed), c.paragraphEnd);
    EXPECT_EQ(lastAttributed, c.last);
    EXPECT_EQ(findSectionEnd(s, c.from), c.sectionEnd);
    EXPECT_EQ(findSectionEnd(*attributed, c.from), c.sectionEnd);
    EXPECT_EQ(findPageRangeEnd(s, c.from), c.pageRangeEnd);
    EXPECT_EQ(findPageRangeEnd(*attributed, c.from), c.pageRangeEnd);
  }
}

// Offsets in this text: "x" 0, first autotitle 1 to 3, second autotitle 4 and 5, "y" 6, bare
// placeholder 7, hyperlink 8 and 9. The two autotitles use the same character side by side, so
// only the attribute object tells where one stops and the next begins.
TEST_F(LWModelStringAdditions, RunsOfVariableLengthInlines) {
  auto first = value("first"), second = value("second"), link = value("link");
  // "x", autotitle A (3), autotitle B (2), "y", a placeholder without object, hyperlink (2)
  auto s = text({{u"x", {}},
                 {u"\uF6FD\uF6FD\uF6FD", {{kInlineAutotitleKey, first}}},
                 {u"\uF6FD\uF6FD", {{kInlineAutotitleKey, second}}},
                 {u"y", {}},
                 {u"\uF6FD", {}},
                 {u"\uF702\uF702", {{kHyperlinkKey, link}}}});
  // Offset 2 is the middle of the run, so the search has to go both backward and forward to give 1
  // to 3.
  EXPECT_EQ(getAutotitleRangeAtOffset(*s, 2), (pf::Range{1, 3}));
  EXPECT_EQ(getAutotitleRangeAtOffset(*s, 4), (pf::Range{4, 2}));  // only the second object's run
  EXPECT_EQ(rangeOfVariableLengthInlineAtOffset(*s, 5), (pf::Range{4, 2}));
  EXPECT_EQ(rangeOfVariableLengthInlineAtOffset(*s, 0), (pf::Range{0, 0}));  // an ordinary letter
  // Offset 6 holds "y". When the character is not of the kind asked for, the answer is an empty
  // range at the given offset rather than a not-found value.
  EXPECT_EQ(getAutotitleRangeAtOffset(*s, 6), (pf::Range{6, 0}));
  EXPECT_EQ(getAutotitleRangeAtOffset(*s, 7), (pf::Range{7, 1}));  // a placeholder without object is a run of nil
  EXPECT_EQ(getHyperlinkRangeAtOffset(*s, 9), (pf::Range{8, 2}));
  // The character at 9 belongs to a hyperlink, so asking for a citation there gives the empty
  // range even though an inline run exists.
  EXPECT_EQ(getCitationRangeAtOffset(*s, 9), (pf::Range{9, 0}));
  // Offset 40 is far past the length 10 and still gives an empty range instead of raising.
  EXPECT_EQ(getReferenceRangeAtOffset(*s, 40), (pf::Range{40, 0}));
}

// The text is "ab\r" at 0 to 2 without a level, then 3 to 10 with a list level in two attribute
// runs, then "h" at 11 without one. The length is 12.
TEST_F(LWModelStringAdditions, ListStretches) {
  auto level = TestEnum::withValue(1);
  auto s = text({{u"ab\r", {}}, {u"cd\ref\r", {{kListLevelKey, level}, {kListStyleKey, value("list")}}},
                 {u"g\u0003", {{kListLevelKey, level}}}, {u"h", {}}});
  // Starts as true so that the first check proves the function writes false itself.
  bool isListEnd = true;
  // From outside a list the search stops where a list begins, at 3, and the flag stays false
  // because this is a start and not an end.
  EXPECT_EQ(findListEndOrStart(*s, 0, &isListEnd), 3u);
  EXPECT_FALSE(isListEnd);
  EXPECT_EQ(findListEndOrStart(*s, 4, &isListEnd), 11u);  // any list level, whatever its other values
  EXPECT_TRUE(isListEnd);
  // No list follows offset 11, so the search runs to the end of the text. The flag is false there,
  // which tells the end of the text from the end of a list.
  EXPECT_EQ(findListEndOrStart(*s, 11, &isListEnd), 12u);
  EXPECT_FALSE(isListEnd);
  // An offset equal to the length is accepted and handed back unchanged.
  EXPECT_EQ(findListEndOrStart(*s, 12, &isListEnd), 12u);
  EXPECT_FALSE(isListEnd);
}

// "abcd" fills 0 to 3 and "ef" 4 and 5. The steps below work on the same text in sequence, so a
// new step has to reckon with what the earlier ones removed.
TEST_F(LWModelStringAdditions, RemovingAndStrippingOverRanges) {
  auto style = value("style");
  TestEnum* variation = TestEnum::withValue(2);
  auto one = pf::Number::withInt(1);
  auto s = text({{u"abcd", {{kCharacterStyleKey, style}, {kCharacterStyleVariationKey, variation},
                            {kCharacterMainFontKey, one}, {kListLevelKey, one}, {"ListStartAt_1", one},
                            {kListStyleKey, one}}},
                 {u"ef", {{kCharacterStyleKey, style}, {kInlineTableKey, one}}}});
  // With false as the last argument the list level survives while the start value and the list
  // style go; with true, further down, the level goes as well.
  removeListAttributesInRange(*s, {0, 2}, false);
  EXPECT_TRUE(at(*s, "listLevel", 0) && !at(*s, "ListStartAt_1", 0) && !at(*s, "listStyle", 0));
  // Index 2 is the first one after the range {0, 2}; its start value shows that the attribute run
  // was split and not cleared as a whole.
  EXPECT_TRUE(at(*s, "ListStartAt_1", 2));
  removeListAttributesInRange(*s, {0, 2}, true);
  EXPECT_FALSE(at(*s, "listLevel", 0));

  // The range covers indexes 1 and 2, so the main font must remain on both neighbours, 0 and 3.
  // The character style is not an override and stays inside the range too.
  removeCharacterOverridesInRange(*s, {1, 2});
  EXPECT_TRUE(at(*s, "characterMainFont", 0) && !at(*s, "characterMainFont", 1) && at(*s, "characterMainFont", 3));
  EXPECT_TRUE(at(*s, "characterStyle", 1));

  // The range 3 to 5 spans both original runs. Index 3 keeps its variation as the single entry;
  // "ef" had none, so index 4 ends up with an empty dictionary and not with a borrowed variation.
  stripAllAttributesExceptVariationsInRange(*s, {3, 3});
  EXPECT_EQ(s->attributesAtIndex(3)->count(), 1u);
  EXPECT_EQ(at(*s, "characterStyleVariation", 3), variation);
  EXPECT_EQ(s->attributesAtIndex(4)->count(), 0u);

  // The range would end at 7 while the text has 6 characters. Unlike the finders, which tolerate
  // offsets past the end, the removing function raises.
  EXPECT_THROW(removeParagraphAttributesInRange(*s, {5, 2}), pf::Exception);
}

// An empty document text is not a string of length 0: it holds the single end-of-text character
// U+0003, which gives the initial styles and the direction a character to sit on.
TEST_F(LWModelStringAdditions, EmptyDocumentText) {
  auto characterStyle = value("c"), paragraphStyle = value("p");
  TestEnum* direction = TestEnum::withValue(1);
  auto s = emptyTavrenAttributedStringWithCharacterStyle(characterStyle, paragraphStyle, direction);
  ASSERT_EQ(s->length(), 1u);
  EXPECT_EQ(s->characterAtIndex(0), 0x0003);
  auto attributes = s->attributesAtIndex(0);
  // The exact count makes sure that nothing beyond the three given attributes is set.
  EXPECT_EQ(attributes->count(), 3u);
  EXPECT_EQ(attributes->objectForKey("characterStyle"), characterStyle.get());
  EXPECT_EQ(attributes->objectForKey("paragraphStyle"), paragraphStyle.get());
  EXPECT_EQ(attributes->objectForKey("paragraphDirection"), direction);
}

TEST_F(LWModelStringAdditions, RelatedStylesOfAText) {
  auto characterStyle = value("char"), paragraphStyle = value("para"), listStyle = value("list"),
       levelOverride = value("override 3"), citationStyle = value("citation style"), tableStyle = value("cell style");
  // The third argument lists the styles the object itself refers to; they are expected right after
  // the object in the collected list.
  auto citation = pf::make<TestValue>("citation", "", std::vector<pf::Ref<TestValue>>{citationStyle});
  auto table = pf::make<TestValue>("table", "", std::vector<pf::Ref<TestValue>>{tableStyle});
  auto note = value("note");
  auto s = text({{u"a", {{kCharacterStyleKey, characterStyle}, {kParagraphStyleKey, paragraphStyle}}},
                 // A list run without its level: the list style is not asked.
                 {u"b", {{kListStyleKey, value("not asked")}}},
                 {u"c\r", {{kListLevelKey, TestEnum::withValue(1)}, {kListStyleKey, listStyle},
                           {"ListAttributeOverride_3", levelOverride}}},
                 // A citation run whose characters split into two attribute runs is asked once.
                 {u"\uF6FE", {{kInlineExternalCitationKey, citation}}},
                 {u"\uF6FE", {{kInlineExternalCitationKey, citation}, {kCharacterSpellingKey, pf::Number::withInt(1)}}},
                 {u"\uF400", {{kInlineTableKey, table}, {kInlineNoteKey, value("ignored: the table wins")}}},
                 {u"\uF600\u0003", {{kInlineNoteKey, note}}}});
  // Records what is added in order, so the test can check the sequence as well as the contents.
  auto set = pf::make<TestStyleSet>();
  pf::LogCapture capture;
  addRelatedStylesToStyleSet(*s, set.get(), false);
  std::vector<std::string> added;
  for (const pf::Object* o : set->added) added.push_back(o->description().utf8());
  // The order follows the text, and within a run it is character style, paragraph style, list
  // style and list overrides. The citation spans two attribute runs but appears once, and neither
  // "not asked" nor "ignored: the table wins" may turn up.
  EXPECT_EQ(added, (std::vector<std::string>{"char", "para", "list", "override 3", "citation", "citation style",
                                             "table", "cell style", "note"}));
  EXPECT_TRUE(capture.lines().empty());

  // Emptied first so that the size compared below counts the second pass alone. Asking for pages
  // and sections adds nothing more and leaves a message in the log.
  set->added.clear();
  addRelatedStylesToStyleSet(*s, set.get(), true);
  EXPECT_EQ(set->added.size(), added.size());
  EXPECT_TRUE(capture.contains("addRelatedStylesToStyleSet: doPagesAndSections not supported yet"));
  // A text without characters has no run to visit; the call just has to return.
  addRelatedStylesToStyleSet(*pf::make<pf::AttributedString>(), set.get(), false);
}

// Repair of the attributes that must hold over a whole paragraph, section or page range, after the break between
// two of them was taken out just before the offset.
TEST_F(LWModelStringAdditions, RangingAttributeRepair) {
  auto listStyle = value("list");
  TestEnum* level = TestEnum::withValue(2);
  auto start = pf::Number::withInt(4);
  auto paraA = value("para A"), paraB = value("para B"), sectionA = value("section A"),
       sectionB = value("section B"), pageA = value("page A"), pageB = value("page B");
  auto tag = pf::box("tag");
  auto emphasis = value("emphasis");

  // The checks capture the locals of this test by reference. That holds because the cases are run
  // before the function returns.
  struct Case {
    const char* what;
    pf::Ref<pf::MutableAttributedString> text;
    uint32_t offset, mask;
    // Checks on the repaired text.
    std::function<void(const pf::AttributedString&)> check;
  };
  std::vector<Case> cases;

  // A list paragraph "ab" joined to a plain paragraph "cd\r" (and "ef" after it stays as it was).
  auto joined = [&] {
    return text({{u"ab", {{kParagraphStyleKey, paraA}, {kListStyleKey, listStyle}, {kListLevelKey, level},
                          {"ListStartAt_1", start}}},
                 {u"c", {{kParagraphStyleKey, paraB}, {kCharacterStyleKey, emphasis}}},
                 {u"d\r", {{kParagraphStyleKey, paraB}, {kPOK_Tabs, paraB}}},
                 {u"ef\u0003", {{kParagraphStyleKey, paraB}}}});
  };
  // The text is "ab" 0 and 1, "c" 2, "d\r" 3 and 4, "ef" with its end 5 to 7. Joining at 2 copies
  // the paragraph attributes of index 1 onto 2 to 4, up to and including the return. Those the
  // first paragraph lacks, such as the tabs override, are removed rather than kept.
  cases.push_back({"paragraph joined into a list paragraph", joined(), 2, kLWPossibleParagraphBreak,
                   [&](const pf::AttributedString& s) {
                     for (uint32_t i = 2; i < 5; ++i) {
                       EXPECT_EQ(at(s, "paragraphStyle", i), paraA.get()) << i;
                       EXPECT_EQ(at(s, "listLevel", i), level) << i;
                       EXPECT_EQ(at(s, "ListStartAt_1", i), start.get()) << i;
                       EXPECT_FALSE(at(s, "paragraphTabsOverride", i)) << i;
                     }
                     EXPECT_EQ(at(s, "characterStyle", 2), emphasis.get());  // character attributes stay
                     EXPECT_EQ(at(s, "paragraphStyle", 5), paraB.get());
                     EXPECT_FALSE(at(s, "listLevel", 5));
                   }});
  // The same text and offset, but the mask leaves out paragraphs, so the second paragraph keeps
  // its own style.
  cases.push_back({"paragraph mask off", joined(), 2, kLWPossibleSectionBreak | kLWPossiblePageRangeBreak,
                   [&](const pf::AttributedString& s) { EXPECT_EQ(at(s, "paragraphStyle", 2), paraB.get()); }});
  // The character before offset 5 is the return at 4, so two paragraphs still meet there and
  // nothing is to be joined.
  cases.push_back({"offset after a return", joined(), 5, kLWPossibleParagraphBreak,
                   [&](const pf::AttributedString& s) { EXPECT_EQ(at(s, "paragraphStyle", 2), paraB.get()); }});

  // Two sections with different styles joined: the first one's section attributes (tag, change record) win up to
  // the next section end.
  auto sections = [&](const char16_t* firstText, const pf::Ref<pf::Object>& secondTag) {
    return text({{firstText, {{kSectionStyleKey, sectionA}, {kSectionTagKey, tag},
                              {kSectionAttributesChangeKey, emphasis}}},
                 {u"cd\uF502", {{kSectionStyleKey, sectionB}, {kColumnCountOverride, start},
                                {kSectionTagKey, secondTag}}},
                 {u"e\u0003", {{kSectionStyleKey, sectionB}}}});
  };
  // The second section covers 2 to 4, ending with U+F502. It takes over the style, tag and change
  // record of the first and loses its column count; index 5 lies behind the break and keeps its
  // style.
  cases.push_back({"sections joined", sections(u"ab", pf::box("other")), 2, kLWPossibleSectionBreak,
                   [&](const pf::AttributedString& s) {
                     for (uint32_t i = 2; i < 5; ++i) {
                       EXPECT_EQ(at(s, "sectionStyleKey", i), sectionA.get());
                       EXPECT_EQ(at(s, "sectionTagKey", i), tag.get());
                       EXPECT_EQ(at(s, "sectionAttributesChange", i), emphasis.get());
                       EXPECT_FALSE(at(s, "columnCountOverride", i));
                     }
                     EXPECT_EQ(at(s, "sectionStyleKey", 5), sectionB.get());
                   }});
  // Here the break at index 1 is still in place, so the sections stay apart. The second tag is
  // boxed separately with an equal text, and it is dropped from 2 to 4 because it repeats the tag
  // of the section before.
  cases.push_back({"section after a section break repeats the tag", sections(u"a\uF502", pf::box("tag")), 2,
                   kLWPossibleSectionBreak, [&](const pf::AttributedString& s) {
                     for (uint32_t i = 2; i < 5; ++i) EXPECT_FALSE(at(s, "sectionTagKey", i)) << i;
                     EXPECT_EQ(at(s, "sectionStyleKey", 2), sectionB.get());  // nothing else changes
                     EXPECT_EQ(at(s, "columnCountOverride", 2), start.get());
                   }});
  // The counterpart to the case above: "own" differs from "tag", so it is kept.
  cases.push_back({"section after a section break with its own tag", sections(u"a\uF502", pf::box("own")), 2,
                   kLWPossibleSectionBreak, [&](const pf::AttributedString& s) {
                     EXPECT_EQ(pf::stringValue(at(s, "sectionTagKey", 2)), pf::String("own"));
                   }});

  // Two page ranges joined: the first one's page attributes hold up to the next page-style break.
  auto pages = [&] {
    return text({{u"ab", {{kPageStyleKey, pageA}, {kPageAttributesChangeKey, emphasis}}},
                 {u"c\uF501", {{kPageStyleKey, pageB}, {kOddHeaderTextOverride, pageB}}},
                 {u"d\u0003", {{kPageStyleKey, pageB}}}});
  };
  // The second range covers 2 and 3, ending with U+F501. The header override goes because the
  // first range has none, and index 4 after the break is left alone.
  cases.push_back({"page ranges joined", pages(), 2, kLWPossiblePageRangeBreak, [&](const pf::AttributedString& s) {
                     for (uint32_t i = 2; i < 4; ++i) {
                       EXPECT_EQ(at(s, "pageStyleKey", i), pageA.get());
                       EXPECT_EQ(at(s, "pageAttributesChange", i), emphasis.get());
                       EXPECT_FALSE(at(s, "oddHeaderTextOverride", i));
                     }
                     EXPECT_EQ(at(s, "pageStyleKey", 4), pageB.get());
                   }});
  // The U+F501 at 3 stands directly before offset 4, so the two page ranges remain separate.
  cases.push_back({"page-style break before the offset", pages(), 4, kLWPossiblePageRangeBreak,
                   [&](const pf::AttributedString& s) { EXPECT_EQ(at(s, "pageStyleKey", 4), pageB.get()); }});
  // At offset 0 there is no preceding character to take attributes from, and at offset 6, the
  // length, no following one to give them to. Both must leave the text as it is.
  cases.push_back({"offset 0", pages(), 0, 7,
                   [&](const pf::AttributedString& s) { EXPECT_EQ(at(s, "pageStyleKey", 2), pageB.get()); }});
  cases.push_back({"offset at the end", pages(), 6, 7,
                   [&](const pf::AttributedString& s) { EXPECT_EQ(at(s, "pageStyleKey", 5), pageB.get()); }});

  // The repair edits the text in place before the check reads it. The trace puts the case name
  // into failure messages, since the checks share the same few lines.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixRangingAttributesAt(*c.text, c.offset, c.mask);
    c.check(*c.text);
  }
}

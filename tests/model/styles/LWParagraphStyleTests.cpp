/*
 * Checks paragraph styles: packed keep options, defaults, overrides from a dictionary,
 * modification brackets, comparison, cached hyphenators, stored form and text summary. Setters
 * record a change, and endModification reports it when the bracket closes. A change of hyphenation
 * also makes the style ask for a new hyphenator. The hyphenator maker and the dictionary lookup
 * are static hooks shared by the styles, so the test that installs them also takes them out.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTabGroup.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace styles_test;

namespace {

TEST(LWParagraphStyle, KeepOptions) {
  struct Case {
    bool together;
    int32_t type, first, last, withNext;
    uint32_t options;
  };
  // The low byte holds the first line count, the next byte the last line count, and the bits from
  // 16 up the keep-with-next number. Counts of 2 and 3 give 2 + 768 = 770. Counts are limited to 1
  // to 50, so 0 and 80 become 1 and 50; the number 12 is cut to 10, and -4 to 0. Type 0 with lines
  // kept together gives 255 in place of counts, and without lines together the counts are left
  // out.
  const Case cases[] = {
      {false, 0, 1, 1, 0, 0},
      {true, 0, 1, 1, 0, 255},
      {true, 1, 2, 3, 0, 2 + 3 * 256},
      {true, 1, 0, 80, 0, 1 + 50 * 256},
      {false, 1, 2, 3, 12, 10u << 16},
      {true, 0, 1, 1, -4, 255},
  };
  for (const Case& c : cases) {
    pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName("Body");
    style->startModification();
    style->setKeepLinesType(LWKeepLinesType::keepLinesTypeWithValue(c.type));
    style->setKeepFirstCount(c.first);
    style->setKeepLastCount(c.last);
    style->setKeepWithNumber(c.withNext);
    style->setKeepLinesTogether(LWBool::boolWithValue(c.together));
    EXPECT_EQ(style->keepOptions(), c.options) << c.type << " " << c.first << " " << c.last << " " << c.withNext;
    // Only the first row expects false: it sets each field to the value it already has, and that
    // is not a modification. In the other rows the options alone are nonzero.
    EXPECT_EQ(style->endModification(), c.options != 0 || c.type != 0 || c.first != 1 || c.last != 1);
  }
}

TEST(LWParagraphStyle, DefaultsOfNewAndSystemStyles) {
  pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName("Body");
  // A new style and the system style do not start alike: alignment 3 and no tabs here, alignment 0
  // and forty tabs below.
  EXPECT_EQ(style->alignment()->value(), 3);
  EXPECT_EQ(style->tabs()->count(), 0u);
  EXPECT_EQ(style->keepOptions(), 0u);
  EXPECT_EQ(style->hyphenMinWordLength(), 5);
  EXPECT_EQ(style->hyphenLimit(), 3);
  EXPECT_TRUE(style->nextStyleName().isNull());
  LWParagraphStyle* system = LWParagraphStyle::systemParagraphStyle();
  EXPECT_EQ(system->styleID(), pf::String("systemParStyle"));
  EXPECT_EQ(system->alignment()->value(), 0);
  ASSERT_EQ(system->tabs()->count(), 40u);
  // Index 39 is the last of the 40 stops. Its position of 1200 fits stops set 30 apart.
  EXPECT_EQ(system->tabs()->tabAtIndex(39)->position(), 1200.0f);
  EXPECT_NE(LWParagraphStyle::defaultParagraphStyle()->styleID(), system->styleID());
  // The two have different identifiers and still count as equal, so this comparison with these
  // flags does not look at the identifier.
  EXPECT_TRUE(LWParagraphStyle::defaultParagraphStyle()->isEqualToStyle(system, false, true));
}

TEST(LWParagraphStyle, OverridesAppliedAndFoundRedundant) {
  pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName("Body");
  const pf::Ref<pf::Dictionary> attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kPOK_Alignment, LWParagraphAlignment::alignmentWithValue(1)},
                            {kPOK_SpaceBefore, LWFloat::floatWithNumber(6)},
                            {kPOK_Margins, LWParagraphMargins::marginsWithStart(0, 0, 0)},
                            {kPOK_Tabs, pf::box(3)}});  // of the wrong class: ignored
  // Margins of zero are what a new style has, so that key alone is redundant. The tab entry is a
  // number instead of a tab group and is neither reported nor an error.
  pf::Ref<pf::Array> redundant = style->collectRedundentOverrideKeys(attributes.get());
  ASSERT_EQ(redundant->count(), 1u);
  EXPECT_EQ(pf::stringValue(redundant->objectAtIndex(0)), kPOK_Margins);
  // When nothing is redundant the result is an empty array, not null, so it can be counted
  // directly.
  EXPECT_EQ(style->collectRedundentOverrideKeys(pf::make<pf::Dictionary>().get())->count(), 0u);

  EXPECT_TRUE(style->applyParagraphOverridesFromDictionary(attributes.get()));
  EXPECT_EQ(style->alignment()->value(), 1);
  EXPECT_EQ(style->spaceBefore()->number(), 6.0f);
  // Once applied, alignment, space before and margins all repeat the style, which makes three. The
  // tab entry of the wrong class is still not counted.
  EXPECT_EQ(style->collectRedundentOverrideKeys(attributes.get())->count(), 3u);
  pf::LogCapture log;
  // An unknown key does not throw; it leaves one line in the log, and the capture has to exist
  // before the call to see it.
  style->applyOverride(LWBool::yes(), "paragraphDirection");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "Unknown paragraph override");
}

TEST(LWParagraphStyle, BracketsAndEquality) {
  pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName("Body");
  // A change outside any bracket is forgotten when the next outermost bracket opens.
  style->setSpaceAfter(LWFloat::floatWithNumber(4).get());
  style->startModification();
  EXPECT_FALSE(style->endModification());
  // An unbalanced close logs and leaves the count at zero: the next bracket still reports.
  pf::LogCapture log;
  EXPECT_FALSE(style->endModification());
  EXPECT_EQ(log.lines(), std::vector<pf::String>{"Ilegal modification nesting!"});
  // The count must not drop below zero. At -1 the next startModification would only bring it back
  // to 0, and the bracket after it would no longer be an outermost one.
  EXPECT_EQ(style->modificationNesting(), 0);
  style->startModification();
  style->setHyphenZone(LWFloat::floatWithNumber(12).get());
  EXPECT_TRUE(style->endModification());

  // The copy gets an identifier of its own, which is why the last comparison of this test fails.
  pf::Ref<LWParagraphStyle> copy = pf::cast<LWParagraphStyle>(style->copyStyle(true));
  copy->setShortcut("F2");
  EXPECT_TRUE(copy->isEqualToStyle(style, false, true));  // the shortcut is never compared here
  EXPECT_FALSE(copy->isDeeplyEqual(style, true));         // but it is in deep comparison ignoring identifiers
  // Takes the shortcut out of the comparison again, so that the identifier is the only difference
  // left between the two styles.
  copy->setShortcut(style->shortcut());
  EXPECT_TRUE(copy->isDeeplyEqual(style, true));
  EXPECT_FALSE(copy->isDeeplyEqual(style, false));
}

// The hyphenator cache: filled once by the registered maker, refilled after a hyphenation change only.
TEST(LWParagraphStyle, HyphenatorIsMadeOnceAndAfterHyphenationChanges) {
  pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName("Body");
  EXPECT_EQ(style->hyphenator(), nullptr);  // nothing registered: no hyphenator
  int made = 0;
  LWParagraphStyle::setHyphenatorMaker([&made](const LWParagraphStyle& s) -> pf::Ref<pf::Object> {
    ++made;
    return s.hyphenOn()->boolValue() ? pf::Ref<pf::Object>(pf::box(s.hyphenLimit())) : nullptr;
  });
  style->setHyphenOn(LWBool::yes());
  pf::Object* first = style->hyphenator();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(style->hyphenator(), first);
  style->setAlignment(LWParagraphAlignment::alignmentWithValue(0));
  // The alignment has no part in hyphenation, so the cached object must survive the change and the
  // maker must not run again.
  EXPECT_EQ(style->hyphenator(), first);
  EXPECT_EQ(made, 1);
  style->setHyphenLimit(7);
  // The new limit shows that the object was really rebuilt: it now holds 7, and the maker has run
  // twice.
  EXPECT_TRUE(style->hyphenator()->isEqual(pf::box(7).get()));
  EXPECT_EQ(made, 2);
  // The maker refers to the local counter, so it must not stay registered after this test has
  // returned.
  LWParagraphStyle::setHyphenatorMaker(nullptr);

  EXPECT_EQ(style->hyphenationDictionary(), nullptr);
  style->setHyphenDictionaryName("en_US");
  // The lookup is registered after the name was set. The dictionary is therefore looked up when it
  // is asked for, not when the name is stored.
  LWParagraphStyle::setHyphenationDictionaryLookup(
      [](const pf::String& name) -> pf::Ref<pf::Object> { return name == pf::String("en_US") ? pf::box(1) : nullptr; });
  EXPECT_NE(style->hyphenationDictionary(), nullptr);
  LWParagraphStyle::setHyphenationDictionaryLookup(nullptr);
}

TEST(LWParagraphStyle, RelatedStylesAndMissingStoredElements) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> characters = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName("Body");
  style->setCharacterStyle(characters);
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Set");
  style->addRelatedStylesToStyleSet(set);
  // The style adds itself to the set as well as the character style it refers to.
  EXPECT_TRUE(set->containsStyle(style));
  EXPECT_TRUE(set->containsStyle(characters));

  // A stored style with only a name reads every other field as the default of a new style.
  pf::Ref<LWParagraphStyle> read = pf::cast<LWParagraphStyle>(
      readArchive("<archive writer-version='17' compatibility-version='10'><pooled-objects>"
                  "<paragraph-style ref='ps-0'><name>Sparse</name></paragraph-style></pooled-objects>"
                  "<root><value>ps-0</value></root></archive>",
                  LWParagraphStyle::xmlBuilder()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->name(), pf::String("Sparse"));
  pf::Ref<LWParagraphStyle> defaults = LWParagraphStyle::styleWithParagraphStyleName("Sparse");
  defaults->setStyleID(pf::String(u""));
  EXPECT_TRUE(read->isEqualToParagraphStyle(defaults, false, false, false));
}

}  // namespace

namespace {

TEST(LWParagraphStyle, Summary) {
  pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName("Body");
  pf::String summary = style->summery();
  const std::string text = summary.utf8();
  // Counting the line breaks fixes the layout, so a line added to the summary has to be matched
  // here.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
  EXPECT_NE(summary.utf8().find("Don't keep lines together\nKeep With off\nHyphenation off"), std::string::npos)
      << summary.utf8();
  // Hyphenation and the customized minimums are both switched on before the two minimum lengths
  // are expected in the text.
  style->setHyphenOn(LWBool::yes());
  style->setHyphenCustomizeMinimums(LWBool::yes());
  style->setKeepLinesTogether(LWBool::yes());
  summary = style->summery();
  // The search is literal, so this text and the one in the summary have to change together.
  EXPECT_NE(summary.utf8().find("Keep entire paragpah together"), std::string::npos) << summary.utf8();
  EXPECT_NE(summary.utf8().find("Min before hyphen: 2, Min after hyphen: 2"), std::string::npos) << summary.utf8();
}

}  // namespace

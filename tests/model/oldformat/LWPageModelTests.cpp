/*
 * Checks how a page model cuts header and footer heights from its column, how it turns its own
 * override keys into text attribute keys, and how it travels through the sequential archive. Small
 * builders supply a 612 by 792 page, a one-column array and a style whose odd and even parts
 * differ, so a test spells out just the values it varies. The style reaches the page as one more
 * entry in its attribute dictionary, beside the overrides. Each test starts by creating a
 * RichTextSetup, which stays alive until the test ends.
 */
#include <gtest/gtest.h>

#include "model/oldformat/LWPageModel.h"
#include "model/storage/RichTextTestSupport.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageNumberType.h"
#include "model/values/LWPageStyleType.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"

namespace {

using Part = LWSpreadPartAttributes;

// A page style whose odd and even parts differ: odd pages have a header of oddHeader points, even ones none.
pf::Ref<LWPageStyle> styleWithHeaders(bool differentOddEven, float oddHeader, float footer) {
  pf::Ref<Part> base = Part::defaultSpreadPart();
  LWPageStyle::Fields f;
  // This flag decides whether the even part is consulted. With it off, page 2 still loses the odd
  // part's 30 and 20 from a column of 300; with it on, page 2 keeps the full 300.
  f.differentOddAndEven = pf::Ref<LWBool>(LWBool::boolWithValue(differentOddEven));
  f.oddAttributes = base->spreadPartWithFields({{Part::kHasHeader, pf::Ref<pf::Object>(LWBool::yes())},
                                                {Part::kHeaderHeight, LWFloat::floatWithNumber(oddHeader)},
                                                {Part::kHasFooter, pf::Ref<pf::Object>(LWBool::yes())},
                                                {Part::kFooterHeight, LWFloat::floatWithNumber(footer)}});
  // Both flags are off and no heights are set here, so a page that reads this part loses nothing.
  // A wrong choice of part therefore shows up as 300 against 250.
  f.evenAttributes = base->spreadPartWithFields({{Part::kHasHeader, pf::Ref<pf::Object>(LWBool::no())},
                                                 {Part::kHasFooter, pf::Ref<pf::Object>(LWBool::no())}});
  return pf::make<LWPageStyle>("Headed", "PS-HEADED", f);
}

pf::Ref<pf::Array> oneColumn(pf::Rect r) {
  auto columns = pf::make<pf::MutableArray>();
  columns->addObject(pf::make<LWColumnModel>(r));
  return columns;
}

// The default column starts at 36, 50 and measures 400 by 300; the expected heights in the frame
// test are built on that 300. An index of n gives the effective page number n + 1, so even indexes
// are odd pages.
pf::Ref<LWPageModel> page(int32_t index, pf::Ref<pf::Dictionary> attributes, pf::Rect column = {36, 50, 400, 300},
                          bool restart = false, int32_t origin = 0) {
  return pf::make<LWPageModel>(pf::Rect(0, 0, 612, 792), pf::Rect(36, 36, 540, 720), index, false,
                               oneColumn(column).get(), attributes.get(), restart, origin);
}

pf::Ref<pf::Dictionary> attributes(std::initializer_list<pf::Dictionary::Entry> entries) {
  return pf::make<pf::Dictionary>(entries);
}

}  // namespace

// Header and footer are limited separately to a third of the column height. In the first row a
// header of 500 is cut to 300 / 3 = 100, while the footer of 20 is under the limit and counts in
// full, which leaves 180.
TEST(LWPageModel, FrameKeepsTheColumnOriginAndLosesHeaderAndFooterUpToAThirdEach) {
  richtext_test::RichTextSetup setup;
  struct Row {
    const char* what;
    int32_t index;  // effective page number index + 1
    bool differentOddEven;
    float header, footer;
    // Null means no overrides; the loop then starts from an empty dictionary and adds just the
    // style.
    pf::Ref<pf::Dictionary> overrides;
    float height;
  } rows[] = {
      {"header limited to a third", 0, false, 500, 20, nullptr, 300 - 100 - 20},
      {"plain heights", 0, false, 30, 20, nullptr, 250},
      {"no header by override keeps the header height", 0, false, 30, 20,
       attributes({{kLWPageModelHasHeaderOverride, pf::Ref<pf::Object>(LWBool::no())}}), 280},
      {"height override", 0, false, 30, 20,
       attributes({{kLWPageModelHeaderHeightOverride, LWFloat::floatWithNumber(60)}}), 220},
      {"even page, type 0: the odd part decides", 1, false, 30, 20, nullptr, 250},
      {"even page, type 1: the even part (no header or footer)", 1, true, 30, 20, nullptr, 300},
      {"even page, type forced to 0 by override", 1, true, 30, 20,
       attributes({{kLWPageModelStyleTypeOverride, pf::Ref<pf::Object>(LWPageStyleType::pageStyleTypeWithValue(0))}}),
       250},
  };
  for (const Row& row : rows) {
    auto style = styleWithHeaders(row.differentOddEven, row.header, row.footer);
    // The style differs from row to row, so it goes into a mutable copy and the row's own
    // dictionary stays as it was.
    auto a = row.overrides ? row.overrides->mutableCopy() : pf::make<pf::MutableDictionary>();
    a->setObject(style, kPageStyleKey);
    auto p = page(row.index, a);
    const pf::Rect r = p->columnRectMinusHeaderAndFooter();
    EXPECT_FLOAT_EQ(r.size.height, row.height) << row.what;
    // Taking the header off shortens the rectangle but does not move it: y stays at 50 even when a
    // header of 100 is removed.
    EXPECT_FLOAT_EQ(r.origin.y, 50) << row.what;
    EXPECT_FLOAT_EQ(r.origin.x, 36) << row.what;
    EXPECT_FLOAT_EQ(r.size.width, 400) << row.what;
  }
  // No column: all zero.
  auto empty = pf::make<LWPageModel>(pf::Rect(0, 0, 612, 792), pf::Rect(), 0, false, nullptr, nullptr, false, 0);
  // Without a column array there is nothing to shrink, and without attributes the style falls back
  // to the default page style.
  EXPECT_FLOAT_EQ(empty->columnRectMinusHeaderAndFooter().size.height, 0);
  EXPECT_EQ(empty->pageStyle(), LWPageStyle::defaultPageStyle());
}

// The page model has one header and one footer setting for the whole page, while the converted
// dictionary has separate keys for odd and even pages. The counts are checked beside the values,
// so that a stray key fails the test too.
TEST(LWPageModel, ConvertedAttributesAndTheCurrentDateCharacter) {
  richtext_test::RichTextSetup setup;
  // Without overrides: only the page style (and the restart pair when the page starts a new count).
  auto plain = page(0, nullptr);
  auto converted = plain->convertedAttributesDict();
  EXPECT_EQ(converted->count(), 1u);
  EXPECT_EQ(converted->objectForKey(kPageStyleKey), LWPageStyle::defaultPageStyle());
  auto restarting = page(3, nullptr, {36, 50, 400, 300}, true, 7);
  converted = restarting->convertedAttributesDict();
  // The page style, the restart flag and the restart origin make three entries.
  EXPECT_EQ(converted->count(), 3u);
  EXPECT_EQ(converted->objectForKey(kPageNumberingRestartOnKey), LWBool::yes());
  EXPECT_EQ(pf::cast<pf::Number>(converted->objectForKey(kPageNumberingRestartOriginKey))->intValue(), 7);
  // The effective number comes from the index, 3 + 1 = 4; the restart origin of 7 does not enter
  // into it.
  EXPECT_EQ(restarting->effectivePageNumber(), 4);

  // Every override becomes its odd and even pair; the date character of header texts becomes the current one.
  auto header = pf::make<pf::AttributedString>(pf::String(u"page \u06FC"), nullptr);
  auto footer = pf::make<pf::AttributedString>(pf::String(u"foot"), nullptr);
  auto full = page(0, attributes({{kLWPageModelStyleTypeOverride,
                                   pf::Ref<pf::Object>(LWPageStyleType::pageStyleTypeWithValue(1))},
                                  {kLWPageModelHasHeaderOverride, pf::Ref<pf::Object>(LWBool::yes())},
                                  {kLWPageModelHeaderHeightOverride, LWFloat::floatWithNumber(12)},
                                  {kLWPageModelHeaderTextOverride, header},
                                  {kLWPageModelHasFooterOverride, pf::Ref<pf::Object>(LWBool::no())},
                                  {kLWPageModelFooterHeightOverride, LWFloat::floatWithNumber(9)},
                                  {kLWPageModelFooterTextOverride, footer}}));
  auto* stored = pf::cast<pf::AttributedString>(full->attributes()->objectForKey(kLWPageModelHeaderTextOverride));
  ASSERT_NE(stored, nullptr);
  // The character has already changed in the page's own attributes, before any conversion is asked
  // for. U+06FC went in and U+F6FC is stored.
  EXPECT_EQ(stored->string(), pf::String(u"page \uF6FC"));
  converted = full->convertedAttributesDict();
  // The style type with value 1 turns into a yes for different odd and even pages.
  EXPECT_EQ(converted->objectForKey(kDifferentOddAndEvenPagesOverride), LWBool::yes());
  const pf::String* pairs[][2] = {{&kOddHeaderVisibleOverride, &kEvenHeaderVisibleOverride},
                                  {&kOddHeaderHeightOverride, &kEvenHeaderHeightOverride},
                                  {&kOddHeaderTextOverride, &kEvenHeaderTextOverride},
                                  {&kOddFooterVisibleOverride, &kEvenFooterVisibleOverride},
                                  {&kOddFooterHeightOverride, &kEvenFooterHeightOverride},
                                  {&kOddFooterTextOverride, &kEvenFooterTextOverride}};
  for (auto& pair : pairs) {
    ASSERT_NE(converted->objectForKey(*pair[0]), nullptr) << pair[0]->utf8();
    // Both keys of a pair must lead to an equal value, since the page model had a single setting
    // to give to the two of them.
    EXPECT_EQ(converted->objectForKey(*pair[0]), converted->objectForKey(*pair[1])) << pair[0]->utf8();
  }
  EXPECT_EQ(converted->objectForKey(kOddHeaderTextOverride), stored);
  // One page style, one odd-and-even flag and six settings under two keys each give 14. There is
  // no restart pair, because this page does not start a new count.
  EXPECT_EQ(converted->count(), 1u + 1u + 12u);
}

TEST(LWPageModel, SequentialFormByClassVersion) {
  richtext_test::RichTextSetup setup;
  const pf::SequentialClassRegistry& classes = LWTextModel::sequentialClasses();
  auto style = styleWithHeaders(true, 40, 10);
  // Index, column, restart flag and origin all differ from the values the builder uses by default,
  // so a field lost on the way cannot pass unnoticed.
  auto original = page(4, attributes({{kPageStyleKey, style},
                                      {kLWPageModelHasFooterOverride, pf::Ref<pf::Object>(LWBool::no())}}),
                       {10, 20, 300, 400}, true, 11);
  std::string reason;
  auto data = pf::SequentialArchiver::archivedDataWithRootObject(original.get(), classes, &reason);
  ASSERT_NE(data, nullptr) << reason;
  auto back = pf::cast<LWPageModel>(pf::SequentialUnarchiver::unarchiveObjectWithData(*data, classes, &reason));
  ASSERT_NE(back, nullptr) << reason;
  EXPECT_EQ(back->pageIndex(), 4);
  EXPECT_EQ(back->effectivePageNumber(), 5);
  EXPECT_TRUE(back->isStartOfNewCount());
  EXPECT_EQ(back->countOrigin(), 11);
  // Index 4 is page 5, an odd page, so the header of 40 comes off. The footer of 10 does not,
  // because the override that hides it must survive the archive: 400 - 40 = 360.
  EXPECT_FLOAT_EQ(back->columnRectMinusHeaderAndFooter().size.height, 400 - 40);
  EXPECT_TRUE(LWIsDeeplyEqual(back->convertedAttributesDict().get(), original->convertedAttributesDict().get(), false));

  // Class version 0 stops after the columns: the default page style, no restart.
  pf::SequentialClassRegistry v0(classes);
  // The copied registry replaces just the page model's entry, so nested objects keep their present
  // form. The encoder has to write its fields in the order the reader takes them, and ends after
  // the columns as version 0 did. Reading below still goes through the current registry, which has
  // to cope with the shorter form.
  v0.addEncodable(typeid(LWPageModel), pf::sequentialChain("LWPageModel", 0),
                  [](const pf::Object& o, pf::SequentialArchiver& c) {
                    const auto& p = static_cast<const LWPageModel&>(o);
                    LWEncodeSequentialRect(c, p.pageBounds());
                    LWEncodeSequentialRect(c, p.contentBounds());
                    c.encodeInt(p.pageIndex());
                    c.encodeBool(p.isRightToLeft());
                    c.encodeObject(p.columns());
                  });
  data = pf::SequentialArchiver::archivedDataWithRootObject(original.get(), v0, &reason);
  ASSERT_NE(data, nullptr) << reason;
  back = pf::cast<LWPageModel>(pf::SequentialUnarchiver::unarchiveObjectWithData(*data, classes, &reason));
  ASSERT_NE(back, nullptr) << reason;
  EXPECT_EQ(back->pageStyle(), LWPageStyle::defaultPageStyle());
  EXPECT_FALSE(back->isStartOfNewCount());
  EXPECT_EQ(back->countOrigin(), 0);
  // The page index belongs to the version 0 fields, so the number is still 5 while style and
  // restart fall back to defaults.
  EXPECT_EQ(back->effectivePageNumber(), 5);

  // A column that is not a column model fails the read.
  auto wrong = pf::make<pf::MutableArray>();
  // The array accepts any object, so the write succeeds with a string in it. The type is checked
  // on reading, where the whole page is refused and the reason mentions the column.
  wrong->addObject(pf::box(pf::String("column")));
  auto bad = pf::make<LWPageModel>(pf::Rect(), pf::Rect(), 0, false, wrong.get(), nullptr, false, 0);
  data = pf::SequentialArchiver::archivedDataWithRootObject(bad.get(), classes, &reason);
  ASSERT_NE(data, nullptr) << reason;
  EXPECT_EQ(pf::SequentialUnarchiver::unarchiveObjectWithData(*data, classes, &reason), nullptr);
  EXPECT_NE(reason.find("column"), std::string::npos) << reason;
}

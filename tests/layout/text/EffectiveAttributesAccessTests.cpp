/*
 * Reads effective attributes, header and footer texts and mean text heights from small hand-built
 * attributed strings, through the free functions of the editing layer. Those functions reach the
 * layout code by hooks, so both tests call LWTavrenLayoutStartup before anything else. The first
 * test puts one dictionary of styles and overrides on a whole text and queries it by character
 * index and by document part. The second joins two runs of different size and checks how they are
 * averaged.
 */
#include <gtest/gtest.h>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFloat.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"

namespace {

// The editing layer asks for effective attributes and header and footer texts through the hooks the library
// installs at start-up.
TEST(EffectiveAttributesAccess, TheStartupInstallsTheQueriesOfTheEditingLayer) {
  LWTavrenLayoutStartup();
  auto page = LWPageStyle::styleWithPageStyleName("Plain", nullptr, nullptr);
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(page, kPageStyleKey);
  attributes->setObject(LWParagraphStyle::styleWithParagraphStyleName("Body"), kParagraphStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(1)), kParagraphDirectionKey);
  attributes->setObject(LWSectionStyle::styleWithSectionStyleName("Main"), kSectionStyleKey);
  // The first-page header set next is a separate text from the odd-page one; this override makes
  // the first page differ.
  attributes->setObject(pf::Ref<pf::Object>(LWBool::yes()), kDifferentFirstPageOverride);
  attributes->setObject(pf::make<pf::AttributedString>(pf::String("First head\u0003")), kFirstPageHeaderTextOverride);
  attributes->setObject(LWFloat::floatWithNumber(30), kFirstPageHeaderHeightOverride);
  attributes->setObject(pf::Ref<pf::Object>(LWBool::no()), kFirstPageAutoHeaderHeightOverride);
  attributes->setObject(pf::make<pf::AttributedString>(pf::String("Odd foot\u0003")), kOddFooterTextOverride);
  // One attribute run covers all three characters, so each index below sees the same styles and
  // overrides.
  auto text = pf::make<pf::AttributedString>(pf::String(u"ab\u0003"), attributes);

  // The result is typed only as a plain object, hence the cast to the layout class and the null
  // check before a field is read.
  pf::Ref<pf::Object> paragraphObject = effectiveParagraphAttributesAt(*text, 1);
  auto* paragraph = pf::cast<LWEffectiveParagraphAttributes>(paragraphObject.get());
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(paragraph->direction, 1);
  pf::Ref<pf::Object> section = effectiveSectionAttributesAt(*text, 0);
  EXPECT_NE(pf::cast<LWEffectiveSectionAttributes>(section.get()), nullptr);
  // Past the end: the last character's attributes.
  pf::Ref<pf::Object> pageObject = effectivePageAttributesAt(*text, 99);
  auto* effectivePage = pf::cast<LWEffectivePageAttributes>(pageObject.get());
  ASSERT_NE(effectivePage, nullptr);
  EXPECT_TRUE(effectivePage->differentFirstPage());
  // An empty text has no last character to fall back on, so the result is null and not a set of
  // defaults.
  EXPECT_EQ(effectiveParagraphAttributesAt(pf::AttributedString(pf::String(u"")), 0), nullptr);

  // Both start at the opposite of what is expected, 30 and false, so an output that was never
  // written fails the checks.
  float height = 0;
  bool automatic = true;
  // This part picks the first-page header and also reports the height of 30 and the switched-off
  // automatic height from the overrides.
  auto header = resolveHooterStringForHooterDocumentPart(*text, *LWDocumentPart::documentPartWithHeader(0, 0, 0),
                                                         &height, &automatic);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->string(), pf::String(u"First head\u0003"));
  EXPECT_EQ(height, 30.0f);
  EXPECT_FALSE(automatic);
  // Another page part picks the odd-page footer. Both outputs may be null when only the text is
  // wanted.
  auto footer = resolveHooterStringForHooterDocumentPart(*text, *LWDocumentPart::documentPartWithFooter(1, 1, 0),
                                                         nullptr, nullptr);
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->string(), pf::String(u"Odd foot\u0003"));
  // The same footer with 7 as the last argument finds no text, and the answer is null rather than
  // an empty string.
  EXPECT_EQ(resolveHooterStringForHooterDocumentPart(*text, *LWDocumentPart::documentPartWithFooter(1, 1, 7),
                                                     nullptr, nullptr),
            nullptr);
}

}  // namespace

namespace {

// The mean text height of a range counts every attribute run once, whatever its length; an empty range is 12.
TEST(EffectiveAttributesAccess, AverageTextHeightOfARangeByRuns) {
  LWTavrenLayoutStartup();
  auto small = pf::make<pf::MutableDictionary>();
  small->setObject(LWCharacterStyle::styleWithCharacterStyleName("Small"), kCharacterStyleKey);
  small->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0)), kCharacterStyleVariationKey);
  // A copy, so the large run differs from the small one by its main size alone and the small
  // dictionary stays as it was.
  pf::Ref<pf::MutableDictionary> large = small->mutableCopy();
  large->setObject(pf::box(24.0f), kCharacterMainSizeKey);
  auto text = pf::make<pf::MutableAttributedString>();
  // Ten characters at indexes 0 to 9 and a single one at index 10: uneven runs, so that weighting
  // by length would show.
  text->appendAttributedString(pf::AttributedString(pf::String("aaaaaaaaaa"), small));
  text->appendAttributedString(pf::AttributedString(pf::String("b"), large));

  // Takes the expected height from the effective font metrics instead of a fixed number, so the
  // test does not depend on the exact font.
  auto heightOf = [](const pf::Ref<pf::MutableDictionary>& attributes) {
    auto effective = pf::make<LWEffectiveCharacterAttributes>(attributes.get(), 1.0f);
    return effective->fontMetrics.ascent + effective->fontMetrics.descent + effective->fontMetrics.leading;
  };
  const float h1 = heightOf(small), h2 = heightOf(large);
  // If both heights were equal, the averages below would hold under any weighting.
  EXPECT_GT(h2, h1);
  EXPECT_FLOAT_EQ(avarageTextHeightInRange(*text, pf::Range{2, 3}), h1);
  // Covers indexes 5 to 10, five small characters and one large. Counting by character would give
  // (5 * h1 + h2) / 6; counting by run gives the plain mean of the two.
  EXPECT_FLOAT_EQ(avarageTextHeightInRange(*text, pf::Range{5, 6}), (h1 + h2) / 2);
  // Has to exist before the call, as it collects the message that the empty range logs along with
  // returning 12.
  pf::LogCapture capture;
  EXPECT_EQ(avarageTextHeightInRange(*text, pf::Range{4, 0}), 12.0f);
  EXPECT_TRUE(capture.contains(u"Zero range in avarageTextHeightInRange"));
}

}  // namespace

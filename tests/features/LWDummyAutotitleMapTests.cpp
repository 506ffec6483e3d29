// Placeholder autotitles of header and footer fields: the mention format with every level at 1 and "<title>", and
// "<#???#>" for an autotitle whose flow the setup no longer has; the format editor's sample.

#include <gtest/gtest.h>

#include "features/autotitles/LWAutotitleFormatPreviewSample.h"
#include "features/autotitles/LWDummyAutotitleMap.h"
#include "layout/layout/LWAutotitleRenderingInfo.h"

namespace {

TEST(LWDummyAutotitleMap, RendersPlaceholdersOrTheMissingFlowMark) {
  LWDummyAutotitleMap map;
  map.setScheme(LWAutotitleSetup::setupWithStyleSet(nullptr).get());
  // The autotitle has a title of its own, so that the check below can show that the placeholder
  // replaces it.
  auto existing = pf::make<LWAutotitle>(LWAutotitleStreamSpec{1, 0}, pf::AttributedString(pf::String("Real title")),
                                        pf::String(""), 1, 4);
  pf::Ref<LWAutotitleRenderingInfo> info;
  pf::Range titleRange{0, 0};
  pf::Ref<pf::AttributedString> shown = map.getStringForAutotitle(existing.get(), nullptr, 500, nullptr, &titleRange,
                                                                  &info, 0);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->title()->string(), "<title>");
  EXPECT_EQ(info->streamSpec().level, 1);
  EXPECT_EQ(info->currentPosition(), 1);
  EXPECT_EQ(info->streamPositionOfPrevLevel(0), 0);  // each level at 1, shown as its position before the step
  EXPECT_FALSE(shown->string().contains(pf::String("Real title")));

  // Level 3 exists in the setup, but it has no flow 5 there, so no format can be found for this
  // autotitle.
  auto orphan = pf::make<LWAutotitle>(LWAutotitleStreamSpec{3, 5}, pf::AttributedString(pf::String("x")),
                                      pf::String(""), 2, 4);
  shown = map.getStringForAutotitle(orphan.get(), nullptr, 0, nullptr, &titleRange, &info, 0);
  EXPECT_EQ(shown->string(), "<#???#>");
  // The mark contains no title, so the range is set to the not-found location. Both titleRange and
  // info still hold results of the first call, and the map has to overwrite them rather than leave
  // them as they were.
  EXPECT_EQ(titleRange.location, 0xFFFFFFFFu);
  EXPECT_EQ(info, nullptr);
}

}  // namespace

namespace {

TEST(LWAutotitleFormatPreviewSample, ShowsTheFlowsFirstNumberAndThePlaceholderTitle) {
  pf::Ref<LWAutotitleSetup> setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  // The list is indexed by level, so entry 1 with its first flow is the stream that the spec {1,
  // 0} names below.
  LWAutotitleFlow* flow = setup->levels()[1].front().get();
  flow->firstIndex = 5;
  // A step other than 1 shows that the sample uses the first number as it is: 5, not 7 or 3.
  flow->indexIncrementation = 2;
  auto format = pf::make<LWAutotitleFormat>(
      std::vector<pf::Ref<LWAutotitleFormatElement>>{
          LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kCurrentLevel),
          LWAutotitleFormatElement::freeTextElementWithText(pf::String(". ")),
          LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kTitle)},
      nullptr);
  LWAutotitleSetup::StreamGrid streams{};
  // The grid is filled after the flow was changed, so the sample is rendered from the new first
  // number.
  setup->fillStreamGrid(streams);
  pf::Ref<pf::MutableAttributedString> sample = LWAutotitleFormatPreviewSample::render(
      format.get(), LWAutotitleStreamSpec{1, 0}, streams, setup.get(), nullptr, true, true);
  ASSERT_TRUE(sample);
  // The three elements in order: the current level gives "5", the free text ". ", and the title
  // its placeholder; the text then closes with the end character U+0003.
  EXPECT_EQ(sample->string(), u"5. <title>\u0003");
  // Without a format there is nothing to show, and the caller gets null instead of an empty
  // string.
  EXPECT_EQ(LWAutotitleFormatPreviewSample::render(nullptr, LWAutotitleStreamSpec{1, 0}, streams, setup.get(), nullptr,
                                                   false, true),
            nullptr);
}

}  // namespace

// The format preview of the autotitle setup sheet drawn headless: the sample laid out by the layout engine on the
// grey field, from the text area's top, on the right for right to left, at half ink when disabled; a
// null format leaves the field blank. The drawing is written as a PNG for looking at.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include "features/autotitles/LWAutotitleFormatPreview.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

// The starting values are chosen so that the first counted pixel replaces them all. With no pixel
// found, count stays 0 and the minimum lies above the maximum, so check count before trusting the
// limits.
struct Ink {
  int count = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1, darkest = 255;
};

// Pixels clearly darker than the field, inside the rectangle.
Ink inkIn(const pf::GraphicsContext& context, pf::Rect r) {
  Ink ink;
  for (int y = int(r.origin.y); y < int(r.origin.y + r.size.height); ++y)
    for (int x = int(r.origin.x); x < int(r.origin.x + r.size.width); ++x) {
      uint8_t p[4];
      // Pixels outside the image are skipped, and so is anything lighter than 150. The field is
      // about 230, while black at half strength over it gives about 115, so disabled text is still
      // counted. The outline, at about 128, would be counted too, so callers leave out the border.
      if (!context.pixelAt(x, y, p) || p[0] > 150) continue;
      ++ink.count;
      ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
      ink.darkest = std::min<int>(ink.darkest, p[0]);
    }
  return ink;
}

// Prepares one setup, one format and a minimal style set for each test, and keeps them as members
// so that they outlive the preview that is given pointers to them.
class LWAutotitleFormatPreviewTest : public testing::Test {
 protected:
  void SetUp() override {
    // The layout engine has to be started before a preview lays out its sample.
    LWTavrenLayoutStartup();
    setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
    // The first flow of the second level, the same place that the tests address with the stream
    // spec {1, 0}.
    LWAutotitleFlow* flow = setup->levels()[1].front().get();
    flow->firstIndex = 5;
    flow->indexIncrementation = 2;
    setup->fillStreamGrid(streams);
    // Current level, free text and title together give a sample that ends in ". <title>", which
    // the first test looks for.
    format = pf::make<LWAutotitleFormat>(
        std::vector<pf::Ref<LWAutotitleFormatElement>>{
            LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kCurrentLevel),
            LWAutotitleFormatElement::freeTextElementWithText(pf::String(". ")),
            LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kTitle)},
        nullptr);
    // A style set with the two default styles the sample takes.
    styles = LWStyleSet::styleSetWithName("Preview");
    pf::Ref<LWCharacterStyle> character = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Body"));
    pf::Ref<LWParagraphStyle> paragraph = LWParagraphStyle::styleWithParagraphStyleName(pf::String("Normal"));
    for (LWStyle* style : std::initializer_list<LWStyle*>{character.get(), paragraph.get()}) {
      styles->addStyle(style);
      // The default is kept per kind of style, so the character style and the paragraph style do
      // not displace each other.
      styles->setDefaultStyle(style->styleKind(), style);
    }
  }
  // Draws into a new image each time, so ink from an earlier state of the preview cannot be
  // counted in a later one.
  pf::Ref<pf::GraphicsContext> draw(LWAutotitleFormatPreview& preview, const char* png) {
    auto context = pf::GraphicsContext::imageContext(kWidth, kHeight);
    preview.drawRect(*context, preview.bounds());
    const std::filesystem::path out = std::filesystem::path(testing::TempDir()) / png;
    // Cairo may still hold back drawing operations; the flush completes them before the surface is
    // written out.
    cairo_surface_flush(context->imageSurface());
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // the context.
    EXPECT_EQ(cairo_surface_write_to_png(context->imageSurface(), out.c_str()), CAIRO_STATUS_SUCCESS);
    return context;
  }
  static constexpr int kWidth = 320, kHeight = 40;
  pf::Ref<LWAutotitleSetup> setup;
  LWAutotitleSetup::StreamGrid streams{};
  pf::Ref<LWAutotitleFormat> format;
  pf::Ref<LWStyleSet> styles;
};

TEST_F(LWAutotitleFormatPreviewTest, DrawsTheSampleOnTheGreyField) {
  LWAutotitleFormatPreview preview(pf::Rect{{0, 0}, {kWidth, kHeight}});
  int redraws = 0;
  preview.setNeedsDisplayHandler([&] { ++redraws; });
  preview.setFormatSpec(format.get(), LWAutotitleStreamSpec{1, 0}, streams, setup.get(), styles.get());
  ASSERT_TRUE(preview.text());
  // Checks the text from the full stop on and leaves the number before it open.
  EXPECT_TRUE(preview.text()->string().contains(pf::String(". <title>")));
  ASSERT_TRUE(preview.strike());
  const pf::Rect area = preview.getTextBounds();
  EXPECT_EQ(area.origin.x, 4);
  EXPECT_EQ(area.size.height, kHeight - 4);
  // With y growing upward, the top of the sample is its origin plus its height, and it must equal
  // 36, the area's height.
  EXPECT_NEAR(preview.strike()->origin().y + preview.strike()->advance().height, area.size.height, 0.01)
      << "the sample's top meets the text area's (y grows upward)";
  EXPECT_GE(redraws, 1);

  auto context = draw(preview, "format-preview-ltr.png");
  uint8_t p[4];
  ASSERT_TRUE(context->pixelAt(kWidth / 2, 1, p));
  // 0.9 of 255 is 229.5. The pixel lies in row 1, just inside the outline.
  EXPECT_NEAR(p[0], 230, 2) << "grey 0.9 field";
  ASSERT_TRUE(context->pixelAt(0, kHeight / 2, p));
  EXPECT_NEAR(p[0], 128, 2) << "outlined in grey 0.5 when enabled";
  // Leaves out two pixels on each side, because the outline's grey 128 is below the limit of 150
  // and would otherwise count as ink.
  const Ink ltr = inkIn(*context, pf::Rect{{2, 2}, {kWidth - 4, kHeight - 4}});
  ASSERT_GT(ltr.count, 40) << "the sample's glyphs are drawn";
  EXPECT_LT(ltr.minX, 20) << "left to right: from the left";
  // Pixel rows count downward from the top, unlike the layout coordinates above, so a small minY
  // means near the top.
  EXPECT_LT(ltr.minY, kHeight / 2) << "from the top";

  preview.setIsRTL(true);
  const Ink rtl = inkIn(*draw(preview, "format-preview-rtl.png"), pf::Rect{{2, 2}, {kWidth - 4, kHeight - 4}});
  EXPECT_GT(rtl.maxX, kWidth - 20) << "right to left: on the right";

  preview.setEnabled(false);
  auto disabled = draw(preview, "format-preview-disabled.png");
  ASSERT_TRUE(disabled->pixelAt(0, kHeight / 2, p));
  EXPECT_NEAR(p[0], 230, 2) << "no outline when disabled";
  // Compared with the right-to-left drawing, since enabling is the one thing that changed between
  // the two. The larger value is the lighter ink.
  EXPECT_GT(inkIn(*disabled, pf::Rect{{2, 2}, {kWidth - 4, kHeight - 4}}).darkest, rtl.darkest + 40)
      << "half ink when disabled";

  preview.setFormatSpec(nullptr, LWAutotitleStreamSpec{1, 0}, streams, setup.get(), styles.get());
  // A null format has to drop the old layout as well; otherwise the previous sample would still be
  // drawn.
  EXPECT_EQ(preview.strike(), nullptr);
  EXPECT_EQ(inkIn(*draw(preview, "format-preview-none.png"), pf::Rect{{2, 2}, {kWidth - 4, kHeight - 4}}).count, 0);
}

TEST_F(LWAutotitleFormatPreviewTest, PlainTextAndProviderAnswers) {
  LWAutotitleFormatPreview preview(pf::Rect{{0, 0}, {kWidth, kHeight}});
  preview.setIsPlainText(true);
  preview.setFormatSpec(format.get(), LWAutotitleStreamSpec{1, 0}, streams, setup.get(), styles.get());
  const Ink ink = inkIn(*draw(preview, "format-preview-plain.png"), pf::Rect{{2, 2}, {kWidth - 4, kHeight - 4}});
  EXPECT_GT(ink.count, 40);
  EXPECT_LT(ink.minY, kHeight / 2) << "plain text from the top";
  // The preview belongs to no document with pages, so both page numbers are answered with a
  // placeholder.
  EXPECT_EQ(preview.getPageNumberString(), "#");
  EXPECT_EQ(preview.getTotalPageNumberString(), "#");
  EXPECT_EQ(preview.variableString(0), "<title>");
  // An unknown variable gives a null string, which callers can tell from an empty one.
  EXPECT_TRUE(preview.variableString(99).isNull());
  EXPECT_TRUE(preview.creationDate());
}

}  // namespace

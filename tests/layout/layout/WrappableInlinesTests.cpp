// Wrappable inline images in a column and the single-frame engine that sets a short text around them.
#include <gtest/gtest.h>

#include "layout/layout/LWSingleFrameLayoutEngine.h"
#include "layout/layout/LWWrappableInlinesContainer.h"
#include "layout/linesetting/LWWrappingZones.h"
#include "platform/foundation/Object.h"

namespace {

class Image final : public LWWrapableInlineElement {
 public:
  Image(float w, float h, int32_t kind, float extra = 0, uint32_t line = 0, uint32_t offsetInLine = 0)
      : size_{w, h}, kind_(kind), extra_(extra), line_(line), offsetInLine_(offsetInLine) {}
  uint32_t lineOffset() const override { return line_; }
  void setLineOffset(uint32_t o) override { line_ = o; }
  uint32_t offsetInLine() const override { return offsetInLine_; }
  int32_t wrapAroundTypeValue() const override { return kind_; }
  float wrapAroundExtraSpace() const override { return extra_; }
  pf::Size effectiveSize() const override { return effective_; }
  pf::Size calculateAndSetEffectiveSizeWithColumnWidth(float w) override {
    effective_ = size_.width > w ? pf::Size{w, size_.height * w / size_.width} : size_;
    return effective_;
  }
  void setFlippedOrigin(pf::Point o) override { origin_ = o; }
  pf::Point flippedOrigin() const override { return origin_; }

 private:
  pf::Size size_, effective_;
  int32_t kind_;
  float extra_;
  uint32_t line_, offsetInLine_;
  pf::Point origin_;
};

pf::Ref<Image> image(float w, float h, int32_t kind, float extra = 0, uint32_t line = 0) {
  return pf::make<Image>(w, h, kind, extra, line);
}

}  // namespace

TEST(WrappableInlines, PlacesImagesInRowsAndBelow) {
  pf::Ref<LWColumnWrappingZones> zones;
  {
    // The first image, 100 x 50 with extra space 6, of a line at 40 with 80 points left: 46 to 96 does not fit.
    auto c = pf::make<LWWrappableInlinesContainer>(400);
    auto a = image(100, 50, LWWrapBoth, 6);
    EXPECT_FALSE(c->addWrapableInline(a.get(), false, false, 80, 40, zones));
    EXPECT_FALSE(c->hasInlines());
    EXPECT_TRUE(c->addWrapableInline(a.get(), false, true, 80, 40, zones));
    EXPECT_EQ(a->flippedOrigin().y, 46);
    EXPECT_EQ(a->flippedOrigin().x, 150);
    EXPECT_EQ(c->maxInlineExtent(), 96);
    ASSERT_TRUE(zones);
    // Lines beside it are cut by its zone.
    EXPECT_TRUE(zones->lineWrappingZonesAt(50, 10));
    EXPECT_FALSE(zones->lineWrappingZonesAt(0, 10));
  }
  {
    // Two left-kind images of one line side by side; a third that does not fit in the row goes below it; an
    // image of a later line goes below everything.
    zones = nullptr;
    auto c = pf::make<LWWrappableInlinesContainer>(400);
    auto a = image(100, 40, LWWrapRight, 2, 10), b = image(120, 30, LWWrapRight, 4, 10),
         d = image(200, 20, LWWrapRight, 0, 10), e = image(50, 10, LWWrapLeft, 0, 30);
    EXPECT_TRUE(c->addWrapableInline(a.get(), false, false, 0, 20, zones));
    EXPECT_TRUE(c->addWrapableInline(b.get(), false, false, 0, 20, zones));
    EXPECT_EQ(a->flippedOrigin(), (pf::Point{0, 22}));
    EXPECT_EQ(b->flippedOrigin(), (pf::Point{100, 24}));
    EXPECT_TRUE(c->addWrapableInline(d.get(), false, false, 0, 20, zones));
    EXPECT_EQ(d->flippedOrigin(), (pf::Point{0, 20 + 42}));
    EXPECT_TRUE(c->addWrapableInline(e.get(), false, false, 0, 30, zones));
    EXPECT_EQ(e->flippedOrigin(), (pf::Point{350, 82}));
    // Backing up to the line at 30 takes out exactly its image and zone; to 10 all of them, and the zones go.
    c->pullWrappableInlinesAfter(30, zones);
    EXPECT_EQ(c->inlines().size(), 3u);
    EXPECT_EQ(c->maxInlineExtent(), 82);
    EXPECT_FALSE(zones->lineWrappingZonesAt(85, 5));
    c->pullWrappableInlinesAfter(10, zones);
    EXPECT_FALSE(c->hasInlines());
    EXPECT_FALSE(zones);
  }
  // Two centred images of 100 and 60 are packed around the middle, in the line's direction.
  for (bool rtl : {false, true}) {
    zones = nullptr;
    auto c = pf::make<LWWrappableInlinesContainer>(400);
    auto a = image(100, 10, LWWrapBoth), b = image(60, 10, LWWrapBoth);
    c->addWrapableInline(a.get(), rtl, false, 0, 0, zones);
    c->addWrapableInline(b.get(), rtl, false, 0, 0, zones);
    EXPECT_EQ(a->flippedOrigin().x, rtl ? 180 : 120);
    EXPECT_EQ(b->flippedOrigin().x, rtl ? 120 : 220);
  }
  // An image wider than the column is scaled down to its width.
  zones = nullptr;
  auto c = pf::make<LWWrappableInlinesContainer>(200);
  auto wide = image(400, 100, LWWrapSkip);
  c->addWrapableInline(wide.get(), false, false, 0, 0, zones);
  EXPECT_EQ(wide->effectiveSize(), (pf::Size{200, 50}));
  c->removeAllInlines(zones);
  EXPECT_EQ(c->maxInlineExtent(), 0);
  EXPECT_FALSE(zones);
}

TEST(WrappableInlines, SectionsGroupLinesAroundImages) {
  struct Row {
    float secondTop;
    std::vector<std::pair<float, size_t>> sections;  // bottom, images
  };
  for (const Row& row : std::vector<Row>{{60.5f, {{10, 0}, {100, 2}, {300, 0}}},
                                          {62, {{10, 0}, {60, 1}, {62, 0}, {100, 1}, {300, 0}}}}) {
    pf::Ref<LWColumnWrappingZones> zones;
    auto c = pf::make<LWWrappableInlinesContainer>(400);
    auto a = image(50, 50, LWWrapLeft), b = image(50, 100 - row.secondTop, LWWrapRight);
    c->addSingleWrappableInline(a.get(), 10, a->calculateAndSetEffectiveSizeWithColumnWidth(400), zones);
    c->addSingleWrappableInline(b.get(), row.secondTop, b->calculateAndSetEffectiveSizeWithColumnWidth(400), zones);
    std::vector<std::pair<float, size_t>> got;
    for (const auto& s : c->wrappingSectionsWithHeight(300)) got.emplace_back(s.bottom, s.inlines.size());
    EXPECT_EQ(got, row.sections) << row.secondTop;
  }
}

namespace {

// Paragraphs of lines of one height; a line may hold an image; each line records the zones it was set around.
class FrameLine final : public LWLayoutLine {
 public:
  FrameLine(uint32_t flags, float h, pf::Ref<LWLineWrappingZones> z, LWWrapableInlineList images)
      : flags_(flags), h_(h), zones_(std::move(z)), images_(std::move(images)) {}
  uint32_t logicalLength() const override { return 10; }
  uint32_t layoutLineFlags() const override { return flags_; }
  uint32_t layoutLineKeepOptions() const override { return 0; }
  uint32_t layoutLineIndexInParagraph() const override { return 0; }
  void setIndexInParagraph(uint32_t) override {}
  float calcLineHeight(bool, float, bool) const override { return h_; }
  float calcAndSetLineHeight(bool, float, bool) override { return h_; }
  float lineHeight() const override { return h_; }
  float spaceAfter() const override { return 0; }
  const LWLineNotes& getLineNotes() const override { return notes_; }
  LWLineWrappingZones* wrappingZones() const override { return zones_.get(); }
  LWWrapableInlineList layoutLineWrappableInlines() const override { return images_; }

 private:
  uint32_t flags_;
  float h_;
  pf::Ref<LWLineWrappingZones> zones_;
  LWWrapableInlineList images_;
  LWLineNotes notes_;
};

class FrameProvider final : public LWLineProvider {
 public:
  // paragraphs: line counts; images: (line index, image).
  FrameProvider(std::vector<uint32_t> paragraphs, float h) : h_(h) {
    for (uint32_t n : paragraphs)
      for (uint32_t j = 0; j < n; ++j)
        flags_.push_back((j == 0 ? uint32_t(kLWLineFirstOfParagraph) : 0u) |
                         (j + 1 == n ? uint32_t(kLWLineLastOfParagraph) : 0u));
  }
  uint32_t textLength() override { return static_cast<uint32_t>(flags_.size()) * 10; }
  void lineProviderStart() override {}
  void lineProviderEnd() override {}
  void setColumnWidth(float) override {}
  void resetSequanceCaches() override {}
  pf::Ref<LWLayoutLine> lineForOffset(uint32_t o, LWNoteState* n, LWLayoutLine* p, LWPageInfoProvider* q, bool r,
                                       uint32_t* f) override {
    return lineForOffsetWithZones(o, n, p, nullptr, q, r, f);
  }
  pf::Ref<LWLayoutLine> lineForOffsetWithZones(uint32_t o, LWNoteState*, LWLayoutLine*, LWLineWrappingZones* z,
                                                LWPageInfoProvider*, bool, uint32_t* f) override {
    ++requests;
    uint32_t i = o / 10;
    *f = flags_[i];
    LWWrapableInlineList images;
    for (auto& [line, image] : images_)
      if (line == i) images.push_back(image);
    if (!images.empty()) *f |= kLWLineWrappableInlines;
    return pf::make<FrameLine>(*f, h_, pf::Ref<LWLineWrappingZones>(z), std::move(images));
  }
  std::vector<std::pair<uint32_t, pf::Ref<LWWrapableInlineElement>>> images_;
  uint32_t requests = 0;

 private:
  std::vector<uint32_t> flags_;
  float h_;
};

}  // namespace

TEST(SingleFrameLayoutEngine, StacksLinesAndSetsThemAroundImages) {
  {
    auto provider = pf::make<FrameProvider>(std::vector<uint32_t>{}, 12);
    auto engine = pf::make<LWSingleFrameLayoutEngine>(200, provider.get(), nullptr);
    engine->runLayout(nullptr);
    EXPECT_TRUE(engine->lines().empty());
    EXPECT_EQ(engine->frameHeight(), 0);
  }
  {
    auto provider = pf::make<FrameProvider>(std::vector<uint32_t>{3, 2}, 12);
    auto engine = pf::make<LWSingleFrameLayoutEngine>(200, provider.get(), nullptr);
    engine->runLayout(nullptr);
    EXPECT_EQ(engine->lines().size(), 5u);
    EXPECT_EQ(engine->firstParagraphHeight(), 36);
    EXPECT_EQ(engine->verticalAdvance(), 60);
    EXPECT_EQ(engine->frameCharacterCount(), 50u);
    auto groups = engine->buildLineGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].lines.size(), 5u);
  }
  {
    // An image of 80 anchored in the second line: that line is asked for again with the new zones, and once more
    // because the probe of no height at the image's top meets nothing while the line's real height does. The
    // lines beside the image are set around its zone, and the frame is as tall as the image reaches; the last
    // section takes every line left.
    auto provider = pf::make<FrameProvider>(std::vector<uint32_t>{2, 1}, 12);
    provider->images_.push_back({1, image(50, 80, LWWrapLeft)});
    auto engine = pf::make<LWSingleFrameLayoutEngine>(200, provider.get(), nullptr);
    engine->runLayout(nullptr);
    ASSERT_EQ(engine->lines().size(), 3u);
    EXPECT_EQ(provider->requests, 5u);
    EXPECT_FALSE(engine->lines()[0]->wrappingZones());
    EXPECT_TRUE(engine->lines()[1]->wrappingZones());
    EXPECT_TRUE(engine->lines()[2]->wrappingZones());
    EXPECT_EQ(engine->frameHeight(), 12 + 80);
    auto groups = engine->buildLineGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_FALSE(groups[0].aroundImages);
    EXPECT_EQ(groups[0].lines.size(), 1u);
    EXPECT_TRUE(groups[1].aroundImages);
    EXPECT_EQ(groups[1].lines.size(), 2u);
    EXPECT_EQ(groups[1].position, 12);
    EXPECT_EQ(groups[1].nominalLineOffset.logical, 10u);
    EXPECT_EQ(groups[1].inlinesBottom, 92);
  }
}

// The layout engine with wrapping zones: floating elements of a page and wrappable images anchored in lines.
#include <gtest/gtest.h>

#include "layout/layout/LWWrappableInlinesContainer.h"
#include "tests/layout/layout/SyntheticLines.h"
#include "model/objects/LWImageData.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

using namespace syn;

namespace {

pf::Ref<LWInlineImage> picture(pf::Size size, int32_t wrapKind) {
  auto data = LWImageData::imageDataWithData(pf::Data::withBytes("\x89PNG....", 8), "png");
  auto image = LWInlineImage::initScalingInlineImageWithImageData(data, size, 0);
  image->setWrapAroundType(LWWrapAroundType::instanceWithSequentialValue(wrapKind));
  image->setWrapAroundExtraSpace(0);
  return image;
}

struct Placed {
  LWLayoutLine* line;
  float top;
};

// The main lines of a page's first column with their tops.
std::vector<Placed> placed(const Result& r, size_t page) {
  std::vector<Placed> v;
  float y = 0;
  for (const auto& l : r.pages[page]->flachtas()[0]->columns()[0]->mainFrameLines()) {
    v.push_back({l.get(), y});
    y += l->lineHeight();
  }
  return v;
}

}  // namespace

// A floating image with the skip kind across the column from 100 to 150 (the page is 400 high, its y grows
// upwards): an empty line as tall as the rest of the zone moves the text below it, and every line is still placed
// once in order.
TEST(LayoutWrapping, FloatingElementOfAPageMovesTheTextBelowIt) {
  auto settings = pf::make<Settings>();
  settings->floating[0] = {pf::make<LWFloatingElement>(kLWFloatingElementImage, pf::String("FE-1"), 0,
                                                       pf::Point{50, 200}, picture({200, 50}, LWWrapSkip))};
  std::vector<Para> text = {Para{60}};
  auto map = pf::make<LWPageMap>();
  Result r = run(text, settings.get(), map.get());
  ASSERT_EQ(r.pages[0]->floatingElements().size(), 1u);
  ASSERT_EQ(r.pages[0]->wrapZones().size(), 1u);
  EXPECT_EQ(r.pages[0]->wrapZones()[0].rect, pf::Rect(50, 150, 200, 50));
  uint32_t textLines = 0, skips = 0;
  for (const Placed& p : placed(r, 0)) {
    if (p.line->logicalLength() == 0) {
      ++skips;
      continue;
    }
    ++textLines;
    // No text line stands in the zone.
    EXPECT_TRUE(p.top + p.line->lineHeight() <= 100 || p.top >= 150) << p.top;
  }
  EXPECT_GE(skips, 1u);
  EXPECT_EQ(textLines, 25u) << r.dump;
  // The second page has no floating element: thirty lines.
  EXPECT_EQ(placed(r, 1).size(), 30u);
  EXPECT_FALSE(r.pages[1]->flachtas()[0]->columns()[0]->columnStatus().fHasWrappingZones);
}

// An image anchored in a line near the foot of a column does not fit below the text: the line and its image go to
// the next column together; the lines beside the image are set around its zone and those below it are not.
TEST(LayoutWrapping, WrappableImageThatDoesNotFitGoesOnWithItsLine) {
  auto settings = pf::make<Settings>();
  auto image = pf::make<LWPlannedWrappableInlineImage>(picture({100, 60}, LWWrapRight).get(), 0);
  Para p{40};
  p.images.push_back({26, image});
  Result r = run({p}, settings.get());
  ASSERT_GE(r.pages.size(), 2u);
  EXPECT_FALSE(r.pages[0]->flachtas()[0]->columns()[0]->hasWrappableInlines());
  EXPECT_EQ(placed(r, 0).size(), 26u);
  LWPlannedColumn* c = r.pages[1]->flachtas()[0]->columns()[0].get();
  ASSERT_TRUE(c->hasWrappableInlines());
  EXPECT_EQ(c->wrappableInlines()->inlines()[0].get(), image.get());
  EXPECT_EQ(image->lineOffset(), 260u);
  EXPECT_EQ(image->flippedOrigin(), (pf::Point{0, 0}));
  auto lines = placed(r, 1);
  ASSERT_EQ(lines.size(), 14u);
  for (const Placed& l : lines) EXPECT_EQ(l.line->wrappingZones() != nullptr, l.top < 60) << l.top;
}

// Random documents with wrappable images of every kind and floating elements on some pages, in sections of one to
// three columns: layout ends, every line lands once in order, and every image stands in exactly one column.
TEST(LayoutWrapping, RandomDocumentsWithImagesEndAndPlaceEverythingOnce) {
  uint32_t seed = 777;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 150; ++round) {
    auto settings = pf::make<Settings>();
    std::vector<Para> text;
    std::vector<pf::Ref<LWPlannedWrappableInlineImage>> images;
    uint32_t offset = 0, count = 1 + next(12);
    for (uint32_t i = 0; i < count; ++i) {
      Para p{1 + next(25), static_cast<float>(5 + next(20))};
      p.keep = keepOptions(next(3) == 0 ? next(4) : 0, next(3) == 0 ? next(4) : 0, next(5) == 0 ? 1 : 0);
      for (uint32_t j = 0; j < p.lines; ++j)
        if (next(6) == 0) {
          auto image = pf::make<LWPlannedWrappableInlineImage>(
              picture({static_cast<float>(20 + next(300)), static_cast<float>(10 + next(400))},
                      static_cast<int32_t>(1 + next(7)))
                  .get(),
              0);
          images.push_back(image);
          p.images.push_back({j, image});
        }
      offset += p.lines * kLineLength;
      if (i + 1 < count && next(4) == 0) {
        p.breakFlags = kLWLineSectionBreak;
        LWSectionSettings s;
        s.columnCount = static_cast<int32_t>(1 + next(3));
        s.sectionStartOn = static_cast<int32_t>(next(2));
        settings->sections.push_back({offset, s});
      }
      text.push_back(std::move(p));
    }
    for (uint32_t page = 0; page < 4; ++page)
      if (next(2) == 0)
        settings->floating[page] = {pf::make<LWFloatingElement>(
            kLWFloatingElementImage, pf::String("FE"), page,
            pf::Point{static_cast<float>(next(250)), static_cast<float>(next(350))},
            picture({static_cast<float>(20 + next(200)), static_cast<float>(10 + next(150))},
                    static_cast<int32_t>(1 + next(7))))};
    Result r = run(text, settings.get());
    uint32_t next_ = 0;
    std::map<const LWWrapableInlineElement*, int> seen;
    for (const auto& page : r.pages)
      for (const auto& band : page->flachtas())
        for (const auto& col : band->columns()) {
          if (!col->mainFrameLines().empty()) {
            EXPECT_EQ(col->logicalOffset(), next_) << "round " << round;
            next_ += col->logicalLength();
          }
          if (col->wrappableInlines())
            for (const auto& e : col->wrappableInlines()->inlines()) ++seen[e.get()];
        }
    EXPECT_EQ(next_, offset) << "round " << round;
    EXPECT_LT(r.requests, 60000u) << "round " << round;
    for (const auto& image : images) EXPECT_EQ(seen[image.get()], 1) << "round " << round;
    if (HasFailure()) {
      ADD_FAILURE() << "round " << round << "\n" << r.dump;
      break;
    }
  }
}

// A section starting on the same page below the text gets a band too short for its first line, whose image the
// band had already taken: the band is abandoned and the image goes to the next page with its line.
TEST(LayoutWrapping, ImageOfALineMovedOffAnAbandonedBandIsPlacedAgain) {
  auto settings = pf::make<Settings>();
  settings->sections.push_back({250, LWSectionSettings{}});
  auto image = pf::make<LWPlannedWrappableInlineImage>(picture({50, 20}, LWWrapRight).get(), 0);
  Para first{25, 10, 0, kLWLineSectionBreak};
  Para second{3, 80};
  second.images.push_back({0, image});
  Result r = run({first, second}, settings.get());
  int seen = 0;
  for (const auto& page : r.pages)
    for (const auto& band : page->flachtas())
      for (const auto& col : band->columns())
        if (col->wrappableInlines())
          for (const auto& e : col->wrappableInlines()->inlines()) seen += e.get() == image.get();
  EXPECT_EQ(seen, 1) << r.dump;
  ASSERT_GE(r.pages.size(), 2u);
  EXPECT_TRUE(r.pages[1]->flachtas()[0]->columns()[0]->hasWrappableInlines()) << r.dump;
}

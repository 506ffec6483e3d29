// The annotations pane: page buttons, bubble layout against the change heights, paging, hit tests, highlights.
#include <gtest/gtest.h>

#include "layout/render/LWAnnotationsPane.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"

namespace {

struct CountingView final : LWRenderView {
  int full = 0, rects = 0;
  void setNeedsDisplay() override { ++full; }
  void setNeedsDisplayInRect(const pf::Rect&) override { ++rects; }
};

pf::Ref<LWAnnotationLocation> change(float y, const char* description = "Insert x", bool hidden = false,
                                     LWChangeAuthor* author = nullptr) {
  static pf::Ref<LWChangeAuthor> shared = pf::make<LWChangeAuthor>(pf::String::fromUTF8("Ann"), 2, 1, true);
  auto l = pf::make<LWAnnotationLocation>(1, LWDocumentTextRange::plainRange({uint32_t(y), 1}),
                                          pf::Ref<LWChangeAuthor>(author ? author : shared.get()), 1000.0,
                                          pf::String::fromUTF8(description), hidden);
  l->setLocationInPage({200, y}, hidden ? 3.0f : 2.0f);
  return l;
}

TEST(AnnotationsPane, ButtonsAndBubbleLayout) {
  auto pane = pf::make<LWAnnotationsPane>(pf::Rect{0, 0, 168, 620}, nullptr, nullptr);
  pf::Rect up = pane->buttonRectForPageUp(true), down = pane->buttonRectForPageUp(false);
  EXPECT_EQ(up.size.width, 85);
  EXPECT_EQ(down.origin.x, 84);
  EXPECT_EQ(down.size.width, 84);

  // One bubble of 38 for a change at 500 (bubble page at y 20): 500 - 20 - 28.
  pane->setAnnotationLocations({change(500)}, {0, 0});
  ASSERT_EQ(pane->bubblePages().size(), 1u);
  EXPECT_EQ(pane->getBubble(0, 0)->frame().origin.y, 452);
  EXPECT_EQ(pane->getBubble(0, 0)->frame().size.height, 38);
  // Anchored low: never below the page's bottom.
  pane->setAnnotationLocations({change(35)}, {0, 0});
  EXPECT_EQ(pane->getBubble(0, 0)->frame().origin.y, 0);
  // Two at one height: they end touching, one above the other, around the anchor.
  pane->setAnnotationLocations({change(420), change(420)}, {0, 0});
  pf::Rect a = pane->getBubble(0, 0)->frame(), b = pane->getBubble(0, 1)->frame();
  EXPECT_EQ(b.origin.y + b.size.height, a.origin.y);
  EXPECT_EQ(a.origin.y, 400 - 28 + 19);
  // Two-line descriptions make taller bubbles.
  pane->setAnnotationLocations({change(300, "Insert a rather long piece of text that needs two lines in the bubble")},
                               {0, 0});
  EXPECT_EQ(pane->getBubble(0, 0)->frame().size.height, 49);
}

TEST(AnnotationsPane, PagesHitTestsAndHighlights) {
  CountingView view;
  auto pane = pf::make<LWAnnotationsPane>(pf::Rect{10, 0, 168, 120}, &view, nullptr);
  // A bubble page 100 high takes two bubbles of 38; the third starts a new page.
  pane->setAnnotationLocations({change(90), change(60), change(30)}, {0, 0});
  ASSERT_EQ(pane->bubblePages().size(), 2u);
  EXPECT_FALSE(pane->pageUpEnabled());
  // A disabled page-up button never answers; page down does.
  EXPECT_EQ(pane->hitTestPoint({12, 5}).type, kLWAnnotationElementNone);
  EXPECT_EQ(pane->hitTestPoint({150, 5}).type, kLWAnnotationElementPageDown);
  LWAnnotationBubble* first = pane->getBubble(0, 0);
  pf::Rect reject = pane->rectForElement({kLWAnnotationElementReject, 0, 0});
  EXPECT_EQ(pane->hitTestPoint({reject.origin.x + 2, reject.origin.y + 2}).type, kLWAnnotationElementReject);
  EXPECT_EQ(reject.origin.x, 10 + first->frame().size.width - 16);
  // The same highlight twice redraws once.
  pane->setHilight(true, {kLWAnnotationElementPageDown, 0, 0});
  pane->setHilight(true, {kLWAnnotationElementPageDown, 0, 0});
  EXPECT_EQ(view.rects, 1);
  EXPECT_TRUE(pane->hilightForElement({kLWAnnotationElementPageDown, 0, 0}));
  pane->pageDown();
  pane->pageDown();  // past the last page: nothing
  EXPECT_EQ(pane->currentBubblePage(), 1);
  EXPECT_EQ(view.full, 1);
  // Drawing: the current page's bubble with its text, the two buttons.
  auto context = pf::GraphicsContext::recordingContext();
  pane->drawInContext(*context, true);
  size_t runs = 0;
  for (const auto& r : context->recorder()->records()) runs += r.kind == pf::DrawingKind::GlyphRun;
  EXPECT_GE(runs, 3u);  // name, date, description
}

TEST(AnnotationLocation, EqualityIgnoresHidingAndTick) {
  auto a = change(100, "x", false), b = change(100, "x", true);
  EXPECT_TRUE(a->isEqualToAnnotaionLocation(*b));
  EXPECT_FALSE(a->isEqualToAnnotaionLocation(*change(101, "x")));
}

}  // namespace

namespace {

TEST(AnnotationsPane, ConnectionsReachTheChange) {
  // A page at x 168 beside the pane; its change at (200, 500) in page coordinates, content starting at x 72.
  auto pane = pf::make<LWAnnotationsPane>(pf::Rect{0, 0, 168, 842}, nullptr, nullptr);
  pane->setAnnotationLocations({change(500)}, {168, 0});
  auto context = pf::GraphicsContext::recordingContext();
  pane->drawConnectionsInContext(*context, {168, 0}, 72);
  const auto& records = context->recorder()->records();
  ASSERT_EQ(records.size(), 1u);
  pf::Rect line = records[0].bounds();
  EXPECT_NEAR(line.origin.x + line.size.width, 168 + 200, 0.01);  // the anchor's x in the view
  EXPECT_NEAR(line.origin.x, 168, 0.01);                           // from the bubble's right edge
}

}  // namespace

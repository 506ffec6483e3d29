// What the text editor draws over the strike boxes that show its text (the caret snapped to device pixels and
// inverting what is under it, the highlight, the marked text behind them), what it has redrawn, its cursor
// rectangles, and where it scrolls the view to show the caret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "tests/editors/EditorTestSupport.h"

using namespace edtest;

namespace {

struct RecordingView : LWTextEditorView {
  pf::Rect visible{0, 0, 400, 300};
  std::vector<pf::Point> scrolls;
  std::vector<pf::Rect> redisplays;
  pf::Rect visibleRect() const override { return visible; }
  void scrollPoint(pf::Point p) override { scrolls.push_back(p); }
  void setNeedsDisplayInRect(const pf::Rect& r) override { redisplays.push_back(r); }
};

struct CursorRects : LWCursorRectTarget {
  std::vector<LWCursorRect> rects;
  void addCursorRect(const LWCursorRect& r) override { rects.push_back(r); }
};

struct Drawing : EditorFixture {
  Drawing() : EditorFixture(u"one two three four five six seven eight nine ten eleven twelve"), provider(textLength()) {
    owner.provider = &provider;
    provider.view = &view;
  }
  uint32_t textLength() const { return string->length(); }
  std::vector<pf::DrawingRecord> draw(float scale, bool onScreen = true) {
    auto context = pf::GraphicsContext::recordingContext();
    context->scale(scale, scale);
    editor->drawBackgroundForObject(*provider.box, *context, onScreen);
    return context->recorder()->records();
  }
  OneBoxProvider provider;
  RecordingView view;
};

}  // namespace

TEST(TextEditorDrawing, TheCaretIsOneDevicePixelUpTo100PercentAndScaledAbove) {
  Drawing f;
  f.editor->setSelectedRange({3, 0});
  for (float scale : {1.0f, 2.0f, 0.5f}) {
    std::vector<pf::DrawingRecord> records = f.draw(scale);
    ASSERT_EQ(records.size(), 1u) << scale;
    const pf::DrawingRecord& caret = records[0];
    EXPECT_EQ(caret.bounds().size.width, scale > 1 ? 2.0f : 1.0f) << scale;  // in device pixels
    EXPECT_EQ(caret.blendMode, pf::BlendMode::Difference);
    EXPECT_FALSE(caret.antialias);
    EXPECT_EQ(caret.color, (pf::RGBAComponents{1, 1, 1, 1}));
  }
  // Hidden in the blink phase that hides it, and while the editor has no focus.
  f.loop.runFor(0.5);
  EXPECT_TRUE(f.draw(1).empty());
  f.loop.runFor(0.5);
  EXPECT_EQ(f.draw(1).size(), 1u);
  f.editor->setIsFocused(false);
  EXPECT_TRUE(f.draw(1).empty());
}

TEST(TextEditorDrawing, RangesMarkedTextAndWhereNothingIsDrawn) {
  Drawing f;
  f.editor->setSelectedRange({4, 3});
  std::vector<pf::DrawingRecord> records = f.draw(1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].bounds(), pf::Rect(40, 0, 30, 12));
  EXPECT_FLOAT_EQ(records[0].color.alpha, 0.75f);
  f.editor->setIsFocused(false);
  records = f.draw(1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].color, (pf::RGBAComponents{0.831f, 0.831f, 0.831f, 0.75f}));

  // Off screen, or in a box the provider does not count as the editor's, nothing.
  EXPECT_TRUE(f.draw(1, false).empty());
  OneBoxProvider other(f.textLength());
  auto context = pf::GraphicsContext::recordingContext();
  f.editor->drawBackgroundForObject(*other.box, *context, true);
  EXPECT_TRUE(context->recorder()->records().empty());

  // The marked text is drawn first, in light orange, the caret over it.
  f.editor->setIsFocused(true);
  f.editor->setSelectedRange({3, 0});
  f.mark(u"ab");
  records = f.draw(1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].color, (pf::RGBAComponents{1.0f, 0.867f, 0.333f, 1}));
  EXPECT_EQ(records[0].bounds(), pf::Rect(30, 0, 20, 12));
  EXPECT_EQ(records[1].blendMode, pf::BlendMode::Difference);
}

TEST(TextEditorDrawing, RedisplayAndCursorRectangles) {
  Drawing f;
  f.editor->setSelectedRange({4, 3});
  f.editor->refreshDrawingForObject(*f.provider.box, f.view, {100, 200});
  ASSERT_EQ(f.view.redisplays.size(), 1u);
  EXPECT_EQ(f.view.redisplays[0], pf::Rect(139, 199, 32, 14));  // grown by 1, moved by the translation
  CursorRects cursors;
  f.editor->addCursorRects(cursors, *f.provider.box, {100, 200});
  ASSERT_EQ(cursors.rects.size(), 1u);
  EXPECT_EQ(cursors.rects[0].type, 0);  // the arrow over selected text
  EXPECT_EQ(cursors.rects[0].rect, pf::Rect(140, 200, 30, 12));
  // A caret gives none.
  cursors.rects.clear();
  f.editor->setSelectedRange({4, 0});
  f.editor->addCursorRects(cursors, *f.provider.box, {0, 0});
  EXPECT_TRUE(cursors.rects.empty());
}

TEST(TextEditorDrawing, ScrollingTheCaretIntoView) {
  struct Case {
    const char* name;
    uint32_t caret;
    bool mustScroll, prominent;
    std::vector<pf::Point> expected;
  };
  // The caret line is at the bottom edge of the visible area (y 0..12 of 0..300): it needs to move up into view.
  const Case cases[] = {
      {"below the bottom margin", 1, false, false, {{0, 300 - 37.5f + 6}}},
      {"prominent: the caret's middle 15 % below the top", 1, false, true, {{0, 300 - 255 + 6}}},
      // Far right of the visible width: 4 points left of the box would leave it past 75 %, so it goes to 75 %.
      {"right of the visible area", 50, false, false, {{500.5f - 300, 300 - 37.5f + 6}}},
  };
  for (const Case& c : cases) {
    Drawing f;
    f.editor->setSelectedRange({c.caret, 0});
    f.view.scrolls.clear();
    f.editor->triggerScrollToSelection(c.mustScroll, c.prominent);
    EXPECT_EQ(f.view.scrolls, c.expected) << c.name;
  }
  // Inside the visible area with room around it: no scrolling.
  Drawing f;
  f.view.visible = pf::Rect(0, -100, 400, 300);
  f.editor->setSelectedRange({1, 0});
  f.view.scrolls.clear();
  f.editor->triggerScrollToSelection(false, false);
  EXPECT_TRUE(f.view.scrolls.empty());
}

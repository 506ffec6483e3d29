// Refresh regions, spelling marks laid out on a mixed-direction line and drawn on screen only, and note specs.

#include <gtest/gtest.h>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace {

TEST(RefreshRegion, TranslationsUnionAndMarking) {
  auto region = pf::make<LWRefreshRegion>();
  pf::Rect rect;
  bool whole = false;
  // With nothing invalidated there is no rectangle to mark, and the result is false.
  EXPECT_FALSE(region->rectangleToMark(rect, whole));
  region->pushTranslation({10, 0});
  // The translation is applied when the rectangle is added, so the later pop does not move it: x 0
  // is kept as 10.
  region->invalidateRect(pf::Rect(0, 0, 5, 5));
  EXPECT_EQ(region->refreshRect(), pf::Rect(10, 0, 5, 5));
  region->popTranslation();
  {
    pf::LogCapture log;
    region->popTranslation();
    EXPECT_TRUE(log.contains("LWRefreshRegion: popTranslation - unbalnaced pop"));
  }
  EXPECT_EQ(region->currentTranslation(), (pf::Point{0, 0}));
  region->invalidateRect(pf::Rect(0.5f, 20, 2, 2.2f));
  // The union spans x 0.5 to 15 and y 0 to 22.2. Rounded outward that is 0 to 15 and 0 to 23, and
  // one more unit on each side gives the rectangle marked below.
  EXPECT_EQ(region->refreshRect(), pf::Rect(0.5f, 0, 14.5f, 22.2f));
  ASSERT_TRUE(region->rectangleToMark(rect, whole));
  EXPECT_FALSE(whole);
  EXPECT_EQ(rect, pf::Rect(-1, -1, 17, 25));  // outward to whole units, grown by 1
  // A stripe spans the page's width whatever the translation.
  auto stripe = pf::make<LWRefreshRegion>();
  stripe->setPageRect(pf::Rect(100, 0, 400, 600));
  stripe->pushTranslation({30, 7});
  stripe->invalidatePageHorizontalStripe(50, 10);
  // Only the vertical translation shows: 50 + 7 is 57, while x and width come from the page
  // rectangle and not from the shift of 30.
  EXPECT_EQ(stripe->refreshRect(), pf::Rect(100, 57, 400, 10));
  // The whole view wins and later rectangles are ignored.
  region->invalidateWholeView();
  region->invalidateRect(pf::Rect(1000, 1000, 5, 5));
  // The accumulated rectangle stays as it was; the whole view is reported through the second
  // argument of rectangleToMark.
  EXPECT_EQ(region->refreshRect(), pf::Rect(0.5f, 0, 14.5f, 22.2f));
  ASSERT_TRUE(region->rectangleToMark(rect, whole));
  EXPECT_TRUE(whole);
  // Only the page.
  auto page = pf::make<LWRefreshRegion>();
  page->setPageRect(pf::Rect(0, 0, 50, 60));
  page->invalidatePage();
  ASSERT_TRUE(page->rectangleToMark(rect, whole));
  // The page rectangle comes back exactly, without the one-unit growth seen above.
  EXPECT_EQ(rect, pf::Rect(0, 0, 50, 60));
}

TEST(SpellingMarks, LaidOutOnAMixedLineAndDrawnOnScreenOnly) {
  LWUDB_Initialize();
  // "ab אבג cd": the Hebrew word is drawn right to left.
  const std::u32string text = U"ab \u05D0\u05D1\u05D2 cd";
  std::vector<int32_t> classes;
  for (char32_t c : text) classes.push_back(LWUDBGetCharacaterDirection(c));
  std::vector<int16_t> levels(text.size());
  LWBidiAlgorithm::resolveDirectionsUnicode(0, classes.data(), levels.data(), uint32_t(text.size()));
  std::vector<LWLineWord> words;
  // Each stretch of equal levels becomes one word, so the line has three: "ab " at level 0, the
  // Hebrew at 1 and " cd" at 0. Each character is 10 wide.
  for (uint32_t i = 0; i < text.size(); i++) {
    if (words.empty() || words.back().level != levels[i]) {
      LWLineWord w;
      w.location = i;
      w.level = levels[i];
      w.ascent = 9;
      w.descent = 3;
      words.push_back(w);
    }
    words.back().advances.push_back(10);
  }
  LWLineParameters p;
  // Marks count characters from the start of the line, not from this location: the Hebrew word is
  // 3 to 6, end excluded, and not 103 to 106.
  p.location = 100;
  auto line = pf::make<LWLineStrike>(words, p);
  auto marks = pf::make<LWSpellingMarkArray>();
  marks->addMark(3, 6);  // the Hebrew word
  marks->addMark(7, 9);  // "cd"
  line->setSpellingMarks(marks);
  line->calcAndSetLineHeight(false, 0, 0, false);
  line->layout();
  ASSERT_EQ(marks->marks().size(), 2u);
  // left is the smaller edge although the word runs right to left; its first letter is the one
  // drawn from 50 to 60.
  EXPECT_EQ(marks->marks()[0].left, 30);
  EXPECT_EQ(marks->marks()[0].right, 60);
  EXPECT_EQ(marks->marks()[1].left, 70);
  EXPECT_EQ(marks->marks()[1].right, 90);

  auto screen = pf::GraphicsContext::recordingContext();
  line->draw(*screen, {0, 0}, true);
  // One record for each mark. The size is asserted because the next line indexes the list.
  ASSERT_EQ(screen->recorder()->records().size(), 2u);
  const pf::DrawingRecord& r = screen->recorder()->records()[0];
  EXPECT_EQ(r.color, (pf::RGBAComponents{1, 0, 0, 0.2f}));
  EXPECT_EQ(r.bounds(), pf::Rect(30, 3 - 1.5f, 30, 6 + 1.5f));
  auto print = pf::GraphicsContext::recordingContext();
  line->draw(*print, {0, 0}, false);
  EXPECT_TRUE(print->recorder()->records().empty());
}

TEST(NoteSpecs, OrderByStreamThenNote) {
  // The first number decides before the second is looked at, so 9 against 0 does not matter here.
  EXPECT_EQ(LWNoteSpecsCompare(LWNoteSpecMake(1, 9), LWNoteSpecMake(2, 0)), -1);
  EXPECT_EQ(LWNoteSpecsCompare(LWNoteSpecMake(2, 3), LWNoteSpecMake(2, 1)), 1);
  EXPECT_EQ(LWNoteSpecsCompare(LWNoteSpecMake(2, 3), LWNoteSpecMake(2, 3)), 0);
  EXPECT_EQ(LWNoteSpecMake(4, 5), (LWNoteSpec{4, 5}));
}

}  // namespace

// The render tree: geometry of bands, columns and note frames, page drawing and hit tests, line numbering, the
// citation and cross-reference maps, and a laid-out document written to PDF and checked with outside tools.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "layout/fonts/LWCharacterFontConcrete.h"
#include "layout/render/LWLineNumbering.h"
#include "layout/render/LWRenderedPDFExport.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "layout/render/LWViewContainedStrikeBox.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "model/values/LWLineNumberingPosition.h"
#include "model/objects/LWImageData.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "layout/render/LWBookmarksMap.h"
#include "layout/render/LWWrappableInlineElementRendering.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "support/TestEnvironment.h"
#include "tests/layout/render/RenderFixture.h"

namespace {

using Lines = std::vector<pf::Ref<LWLayoutLine>>;

// Each blank line covers 10 characters whatever its height, so tests can read text offsets off the
// line count: blankLines({100, 100, 100}) in a box that starts at 40 spans 40 to 70, with line
// starts at 40, 50 and 60.
Lines blankLines(std::initializer_list<float> heights) {
  Lines out;
  for (float h : heights) out.push_back(pf::make<LWBlankRenderLine>(h, 10));
  return out;
}

// With mainHeight left at 0 the column has a null main frame, which is enough for tests of band
// geometry. A positive mainHeight gives one blank line as tall as the frame, so every point inside
// the frame belongs to the same 10 characters.
pf::Ref<LWRenderedColumn> column(float width, float height, float mainHeight = 0) {
  pf::Ref<LWStrikeBox> main;
  if (mainHeight > 0) main = pf::make<LWStrikeBox>(pf::Rect{0, 0, width, mainHeight}, blankLines({mainHeight}), 0);
  return pf::make<LWRenderedColumn>(pf::Rect{0, 0, width, height}, 0, pf::Ref<LWBackgroundColor>(), main,
                                    LWRenderedColumn::NoteFrames{}, LWRenderedColumn::NoteFrames{},
                                    LWRenderedColumn::NoteFrames{}, 7);
}

// Error output is folded into the returned text, so a tool that is missing or complains shows up
// in the string the caller searches. An empty string comes back if the pipe can't be opened, so a
// test looking for a success phrase fails instead of crashing.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  // pclose waits for the command to end, so files the command writes are complete when run
  // returns. It comes after the read loop has reached end of file; closing earlier could cut off a
  // tool that is still writing.
  int status = pclose(p);
  if (status != 0) out += "\n[exit " + std::to_string(status) + "]";
  return out;
}

TEST(RenderedFlachta, ColumnPositionsLeftoverAndGutterLines) {
  EXPECT_EQ(LWRenderedFlachta::columnPositionForColumnIndex(0, 3, 322, 0, 100, 10), 0);
  // Three columns of 100 and two gutters of 10 take 320 of the 322 points. The 2 points left over
  // are shared by the two gutters, so each column starts 100 + 10 + 1 = 111 after the one before
  // it.
  EXPECT_EQ(LWRenderedFlachta::columnPositionForColumnIndex(1, 3, 322, 0, 100, 10), 111);
  EXPECT_EQ(LWRenderedFlachta::columnPositionForColumnIndex(2, 3, 322, 0, 100, 10), 222);
  // The fourth argument set to 1 mirrors the order: column 0 takes the rightmost place, 322 - 100
  // = 222, and column 2 ends up at 0.
  EXPECT_EQ(LWRenderedFlachta::columnPositionForColumnIndex(0, 3, 322, 1, 100, 10), 222);
  EXPECT_EQ(LWRenderedFlachta::columnPositionForColumnIndex(2, 3, 322, 1, 100, 10), 0);

  LWRenderedFlachta::GutterLine line;
  line.type = 1;
  auto band = pf::make<LWRenderedFlachta>(std::vector<pf::Ref<LWRenderedColumn>>{column(100, 50), column(100, 50),
                                                                                 column(100, 50)},
                                          pf::Rect{0, 0, 322, 50}, 0, 10, line, pf::Ref<LWLineNumberingAttributes>(),
                                          false);
  // The helper builds every column at x 0. This call moves them to 0, 111 and 222, and the drawing
  // and hit tests below are checked against those places.
  band->positionSubContainers();
  EXPECT_EQ(band->leftoverWidth(), 2);
  auto context = pf::GraphicsContext::recordingContext();
  band->drawGutterLinesInContext(*context, {});
  // The middle of each stroke's bounds is collected, not its left edge, so the width of the pen
  // doesn't enter into the comparison with the gutter's centre.
  std::vector<float> xs;
  for (const auto& r : context->recorder()->records())
    if (r.kind == pf::DrawingKind::Stroke) xs.push_back(r.bounds().origin.x + r.bounds().size.width / 2);
  // Gutters of 11 points each: lines in their middles.
  ASSERT_EQ(xs.size(), 2u);
  // The first gutter runs from 100 to 111 and the second from 211 to 222, so the lines belong at
  // 105.5 and 216.5. The tolerance of 0.6 lets a line sit up to half a point to either side.
  EXPECT_NEAR(xs[0], 100 + 5.5f, 0.6f);
  EXPECT_NEAR(xs[1], 211 + 5.5f, 0.6f);

  // A single column: no leftover, no gutter line.
  auto single = pf::make<LWRenderedFlachta>(std::vector<pf::Ref<LWRenderedColumn>>{column(100, 50)},
                                            pf::Rect{0, 0, 322, 50}, 0, 10, line,
                                            pf::Ref<LWLineNumberingAttributes>(), false);
  EXPECT_EQ(single->leftoverWidth(), 0);
  // The recorder still holds the strokes of the three-column band. Without this clear the check
  // for an empty record list would fail on them.
  context->recorder()->clear();
  single->drawGutterLinesInContext(*context, {});
  EXPECT_TRUE(context->recorder()->records().empty());

  // Points: a gutter goes to the nearer centre, exactly halfway to the earlier column; left of a right-to-left band
  // to its last column.
  EXPECT_EQ(band->pixelToColumn({104, 25}), band->columns()[0].get());
  EXPECT_EQ(band->pixelToColumn({106, 25}), band->columns()[1].get());
  // The column centres are 50 and 161, so the halfway point is (50 + 161) / 2 = 105.5. There both
  // distances are equal and the earlier column must win, which pins down how the comparison treats
  // a tie.
  EXPECT_EQ(band->pixelToColumn({105.5f, 25}), band->columns()[0].get());
  // Two columns of 100 and a gutter of 11 fill the 211 points exactly, so no leftover widens the
  // gutter. Laid out from right to left, column 0 stands at 111 and column 1 at 0, which is why a
  // point at -5 belongs to the last column.
  auto rtl = pf::make<LWRenderedFlachta>(std::vector<pf::Ref<LWRenderedColumn>>{column(100, 50), column(100, 50)},
                                         pf::Rect{0, 0, 211, 50}, 1, 11, line, pf::Ref<LWLineNumberingAttributes>(),
                                         false);
  rtl->positionSubContainers();
  EXPECT_EQ(rtl->pixelToColumn({-5, 25}), rtl->columns()[1].get());
  EXPECT_EQ(rtl->columns()[0]->bounds().origin.x, 111);
}

// The column is 500 high and filled from both ends: the main text hangs from the top, with further
// note frames directly under it, while the footnotes stand on the bottom. The same column then
// serves for hit tests, whose expected offsets follow from those places.
TEST(RenderedColumn, NoteFramesStackAndHitTests) {
  auto note1 = pf::make<rnd::TextNote>(pf::make<rnd::FootnoteStream>().get(), "a", 100);
  auto note2 = pf::make<rnd::TextNote>(pf::make<rnd::FootnoteStream>().get(), "b", 100);
  auto frame = [](LWLayoutNote* n, float h) {
    return pf::make<LWNoteFrame>(pf::Rect{0, 0, 100, h}, blankLines({h}), 0, n, true, 2);
  };
  auto main = pf::make<LWStrikeBox>(pf::Rect{0, 0, 100, 300}, blankLines({100, 100, 100}), 40);
  // The three lists of frames go in as footnotes, bottom notes and endnotes; the heights 25 and 40
  // tell the last two apart in the positions checked below. The endnotes stand nearer the main
  // text than the bottom notes.
  auto col = pf::make<LWRenderedColumn>(pf::Rect{0, 0, 100, 500}, 0, pf::Ref<LWBackgroundColor>(), main,
                                        LWRenderedColumn::NoteFrames{frame(note1.get(), 20), frame(note2.get(), 30)},
                                        LWRenderedColumn::NoteFrames{frame(note2.get(), 25)},
                                        LWRenderedColumn::NoteFrames{frame(note1.get(), 40)}, 0);
  // The frames are all built at the origin and would overlap there. The stacking has to run before
  // the hit tests, or a point could not be told to belong to one frame.
  col->positionSubContainers();
  EXPECT_EQ(col->footnoteFrames()[1]->box().origin.y, 0);
  // Footnotes keep their reading order from top to bottom. The last one, 30 high, rests on the
  // column's bottom at 0, and the first, 20 high, stands on top of it at 30.
  EXPECT_EQ(col->footnoteFrames()[0]->box().origin.y, 30);
  // From the main text's bottom at 500 - 300 = 200 the endnote of 40 goes down to 160, and the
  // bottom note of 25 below it to 135. The space from 50 to 135 stays free above the footnotes.
  EXPECT_EQ(col->endnoteFrames()[0]->box().origin.y, 160);
  EXPECT_EQ(col->bottomnoteFrames()[0]->box().origin.y, 135);
  EXPECT_EQ(main->box().origin.y, 200);

  LWStrikeBox* hit = nullptr;
  // A blank first frame: the click lands at its start, inside the symbol.
  auto part = col->pixelToDocumentPart({50, 10}, false, &hit);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->kind, LWRenderDocumentPart::NoteSymbol);
  EXPECT_EQ(hit, col->footnoteFrames()[1].get());
  // On a frame's edge: not in the frame, so the main text.
  part = col->pixelToDocumentPart({50, 30}, false, &hit);
  // The y of 30 is the shared edge of the two footnote frames. Frame edges count as outside, so
  // neither claims the point and the answer falls back to the main column.
  EXPECT_EQ(part->kind, LWRenderDocumentPart::MainColumn);

  // Main text: above the column its start, below it its end; a note without a frame here: 0.
  LWTextLocationEdge e = col->hitTestDocumentPart(LWRenderDocumentPart::mainColumnPart(), {50, 600}, true, &hit);
  EXPECT_EQ(LWTextLocationRootOffset(e.location), 40u);
  EXPECT_TRUE(e.leadingEdge);
  e = col->hitTestDocumentPart(LWRenderDocumentPart::mainColumnPart(), {50, -5}, true, &hit);
  // Below the box the hit is clamped to its end: 40 plus three lines of 10 characters is 70. The
  // edge is trailing, so the caret stays with the last line and does not move on to text that
  // follows the box.
  EXPECT_EQ(LWTextLocationRootOffset(e.location), 70u);
  EXPECT_FALSE(e.leadingEdge);
  e = col->hitTestDocumentPart(LWRenderDocumentPart::mainColumnPart(), {50, 450}, true, &hit);
  // The main text occupies y 200 to 500 with the first line on top, so 450 lies in the first line
  // (400 to 500) and 250 in the third (200 to 300), whose text begins at 40 + 20 = 60.
  EXPECT_EQ(LWTextLocationRootOffset(e.location), 40u);  // the first (top) line
  e = col->hitTestDocumentPart(LWRenderDocumentPart::mainColumnPart(), {50, 250}, true, &hit);
  EXPECT_EQ(LWTextLocationRootOffset(e.location), 60u);  // the third
  auto other = pf::make<rnd::TextNote>(pf::make<rnd::FootnoteStream>().get(), "c", 100);
  e = col->hitTestDocumentPart(LWRenderDocumentPart::withNote(other.get()), {50, 10}, true, &hit);
  EXPECT_EQ(LWTextLocationRootOffset(e.location), 0u);
  // hit was left pointing at the main box by the call before. The null here shows that the out
  // parameter is reset when the note has no frame in this column, so callers don't go on with a
  // stale box.
  EXPECT_EQ(hit, nullptr);
}

// A note's first frame is laid out with the note's symbol in front of the text, here 2 characters.
// The frame counts in the note's own offsets, so the symbol has to be taken out of lengths and
// starts, and a click on it has to land at the note's beginning.
TEST(NoteFrame, OffsetsShiftedByThePrefix) {
  auto note = pf::make<rnd::TextNote>(pf::make<rnd::FootnoteStream>().get(), "x", 100);
  Lines lines{pf::make<LWBlankRenderLine>(10, 30)};
  auto first = pf::make<LWNoteFrame>(pf::Rect{0, 0, 100, 10}, lines, 0, note.get(), true, 2);
  EXPECT_EQ(first->logicalOffset(), 0u);
  // The line holds 30 characters, 2 of them the symbol, so 28 belong to the note.
  EXPECT_EQ(first->logicalLength(), 28u);
  auto next = pf::make<LWNoteFrame>(pf::Rect{0, 0, 100, 10}, Lines{pf::make<LWBlankRenderLine>(10, 12)}, 18,
                                    note.get(), false, 2);
  // This frame starts at 18 in the laid-out text. The symbol stood in front of that text too, so
  // the start in the note is 18 - 2 = 16, although this frame shows no symbol itself.
  EXPECT_EQ(next->logicalOffset(), 16u);
  // A click at the note's start (in the symbol) lands at 0, leading.
  LWLineHit hit = first->hitTestContainer({1, 5}, true);
  EXPECT_EQ(hit.offset, 0u);
  EXPECT_TRUE(hit.leading);
  EXPECT_TRUE(first->clickIsInsideSymbol({1, 5}));
  EXPECT_FALSE(next->clickIsInsideSymbol({1, 5}));
}

TEST(NoteFrame, TheLineOfAnOffsetWithTheCorrectionsOfTheSymbol) {
  auto note = pf::make<rnd::TextNote>(pf::make<rnd::FootnoteStream>().get(), "x", 100);
  // The first frame: lines of 10 (the symbol's 2 and 8 of the note), an empty one and 6; offsets of the note.
  Lines lines{pf::make<LWBlankRenderLine>(10, 10), pf::make<LWBlankRenderLine>(10, 0), pf::make<LWBlankRenderLine>(10, 6)};
  auto first = pf::make<LWNoteFrame>(pf::Rect{0, 0, 100, 30}, lines, 0, note.get(), true, 2);
  struct Case {
    uint32_t offset;
    size_t index;
    uint32_t lineOffset;
    int32_t lengthCorrection;
  };
  // For offset 8 the empty line also starts at 10, but it contains no character, so the search
  // passes over it to index 2. Offset 13 is 15 in the laid-out text, the last character of the 16.
  for (const Case& c : {Case{0, 0, 0, -2}, Case{7, 0, 0, -2}, Case{8, 2, 10, 0}, Case{13, 2, 10, 0}}) {
    // Both results start at 99, a value no case expects. A lookup that left one of them unwritten
    // would therefore fail, even where the right answer is 0.
    uint32_t offsetCorrection = 99;
    int32_t lengthCorrection = 99;
    LWContainerLine line = first->lineStrikeAtOffset(c.offset, offsetCorrection, lengthCorrection);
    ASSERT_TRUE(line) << c.offset;
    EXPECT_EQ(line.index, c.index) << c.offset;
    EXPECT_EQ(line.lineOffset, c.lineOffset) << c.offset;
    EXPECT_EQ(offsetCorrection, 2u);
    // The length correction is -2 for the first line alone, because that line contains the symbol.
    // The offset correction stays 2 for the later line as well, since its start is counted from
    // the symbol on.
    EXPECT_EQ(lengthCorrection, c.lengthCorrection) << c.offset;
  }
  uint32_t offsetCorrection = 0;
  int32_t lengthCorrection = 0;
  EXPECT_FALSE(first->lineStrikeAtOffset(14, offsetCorrection, lengthCorrection));  // past the frame
  // A later frame: no corrections; its offsets are the note's from the frame's start on.
  auto next = pf::make<LWNoteFrame>(pf::Rect{0, 0, 100, 10}, Lines{pf::make<LWBlankRenderLine>(10, 12)}, 18,
                                    note.get(), false, 2);
  LWContainerLine line = next->lineStrikeAtOffset(20, offsetCorrection, lengthCorrection);
  ASSERT_TRUE(line);
  EXPECT_EQ(line.lineOffset, 0u);
  EXPECT_EQ(offsetCorrection, 0u);
  EXPECT_EQ(lengthCorrection, 0);
  // The frame begins at 18 - 2 = 16 in the note, so 15 is the last offset that belongs to an
  // earlier frame. The answer is an empty line, which is why a caller has to test the result
  // before using it.
  EXPECT_FALSE(next->lineStrikeAtOffset(15, offsetCorrection, lengthCorrection));  // before the frame
}

// Text of 55 points in a 40-point box must be clipped once, text of 30 not at all. The count of
// clip records tells the two cases apart without looking at what the lines draw.
TEST(HooterColumn, ClipsOnlyWhenTheTextIsTaller) {
  for (float text : {55.0f, 30.0f}) {
    auto box = pf::make<LWHooterColumn>(pf::Rect{0, 0, 100, 40}, blankLines({text}), 0);
    auto context = pf::GraphicsContext::recordingContext();
    box->drawInRect({0, 0, 100, 40}, *context, {});
    size_t clips = 0;
    for (const auto& r : context->recorder()->records()) clips += r.kind == pf::DrawingKind::Clip;
    EXPECT_EQ(clips, text > 40 ? 1u : 0u) << text;
  }
}


// Each case compares a newly made box with the old one, so equality of the boxes themselves can't
// help. What decides is whether the same line object stands at the same place; a line object found
// elsewhere needs its old and its new place redrawn.
TEST(StrikeBox, RedrawByLineIdentity) {
  Lines lines = blankLines({10, 10, 10});
  auto before = pf::make<LWStrikeBox>(pf::Rect{0, 0, 100, 30}, lines, 0);
  // The same lines at the same place: nothing.
  auto region = pf::make<LWRefreshRegion>();
  pf::make<LWStrikeBox>(pf::Rect{0, 0, 100, 30}, lines, 0)->collectRenderingChanges(before.get(), *region);
  pf::Rect mark;
  bool whole = false;
  // With nothing collected the region answers false, and the caller has no rectangle to mark.
  EXPECT_FALSE(region->rectangleToMark(mark, whole));
  // The last line removed: only its old place.
  region = pf::make<LWRefreshRegion>();
  pf::make<LWStrikeBox>(pf::Rect{0, 0, 100, 30}, Lines{lines[0], lines[1]}, 0)
      ->collectRenderingChanges(before.get(), *region);
  EXPECT_EQ(region->refreshRect().origin.y, 0);
  // Lines stack from the top, so the two kept lines stay at 20 and 10 although one line is gone.
  // The third had stood at 0 to 10, which is the single strip to redraw. A fresh region is used
  // per case so that no earlier rectangle is left in it.
  EXPECT_EQ(region->refreshRect().size.height, 10);
  // A line inserted at the top: every line below moved.
  region = pf::make<LWRefreshRegion>();
  Lines inserted{pf::make<LWBlankRenderLine>(10, 10), lines[0], lines[1], lines[2]};
  // The box grows downwards: origin -10 and height 40 keep its top edge at 30. The new line takes
  // 20 to 30 and pushes the old ones down by 10, so the redrawn strip runs from -10 to 30.
  pf::make<LWStrikeBox>(pf::Rect{0, -10, 100, 40}, inserted, 0)->collectRenderingChanges(before.get(), *region);
  EXPECT_EQ(region->refreshRect().origin.y, -10);
  EXPECT_EQ(region->refreshRect().size.height, 40);
}

TEST(StrikeBox, RedrawsAWrappedImageWhereItWasAndWhereItIs) {
  // The same lines both times; only the wrapped image (identification 1) changes.
  Lines lines = blankLines({10, 10, 10});
  // The text lines are shared by all boxes made here, so the line comparison finds no change and
  // whatever is redrawn comes from the wrapped image. The null picture is enough, because the
  // comparison works with frames and not with pixels.
  auto boxWith = [&](std::vector<pf::Rect> frames) {
    auto box = pf::make<LWStrikeBox>(pf::Rect{0, 0, 100, 30}, lines, 0);
    std::vector<pf::Ref<LWWrappableInlineElementRendering>> inlines;
    LWInlineImageSettings settings;
    for (const pf::Rect& frame : frames) {
      settings.boundsWithBleed = settings.frameSize = frame.size;
      inlines.push_back(pf::make<LWWrappableInlineElementRendering>(
          pf::make<LWInlineImageRendering>(pf::Ref<pf::Image>(), settings), frame, 2, 1));
    }
    box->setWrappableInlines(std::move(inlines));
    return box;
  };
  struct Row {
    const char* what;
    std::vector<pf::Rect> before, after;
    // No value stands for nothing to redraw. For the moved image the old frame covers x 60 to 80
    // and y 5 to 25, the new one x 70 to 90 and y 0 to 20; the rectangle around both is 60, 0 with
    // a size of 30 by 25.
    std::optional<pf::Rect> redrawn;
  };
  const Row rows[] = {
      {"unchanged", {{60, 5, 20, 20}}, {{60, 5, 20, 20}}, std::nullopt},
      {"moved", {{60, 5, 20, 20}}, {{70, 0, 20, 20}}, pf::Rect{60, 0, 30, 25}},
      {"new", {}, {{60, 5, 20, 20}}, pf::Rect{60, 5, 20, 20}},
      {"gone", {{60, 5, 20, 20}}, {}, pf::Rect{60, 5, 20, 20}},
  };
  for (const Row& r : rows) {
    auto region = pf::make<LWRefreshRegion>();
    // The new box is asked to compare itself with the old one. The direction matters for the last
    // two rows, where the image is present on one side and missing on the other; either way its
    // frame must be redrawn once.
    boxWith(r.after)->collectRenderingChanges(boxWith(r.before).get(), *region);
    pf::Rect mark;
    bool whole = false;
    EXPECT_EQ(region->rectangleToMark(mark, whole), r.redrawn.has_value()) << r.what;
    if (r.redrawn) {
      EXPECT_EQ(region->refreshRect(), *r.redrawn) << r.what;
    }
  }
}

// A deep hit says not just which offset was met but also what kind of thing stands there. Three
// points in one box give plain text, an image that sits in the line as a character, and an image
// outside the line that the text wraps around.
TEST(StrikeBox, DeepHitsOnImagesInLinesAndImagesTheTextWrapsAround) {
  // "abc" then an image set as one character, 40 wide; a wrapped image over the box's right part.
  LWLineWord text;
  text.advances = {10, 10, 10};
  text.ascent = 8;
  text.descent = 2;
  LWLineWord image;
  image.location = 3;
  // One advance means one character. The image therefore takes up a single offset, 3 in the line,
  // however wide it is drawn.
  image.advances = {40};
  image.ascent = 8;
  image.descent = 2;
  image.glypherFlags = 1;
  auto line = pf::make<LWLineStrike>(std::vector<LWLineWord>{text, image}, LWLineParameters{});
  // The height is worked out before the layout and read after both steps. The box and the wrapped
  // image are then given exactly that height, so the points at half height fall inside all of
  // them.
  line->calcAndSetLineHeight(false, 0, 0, false);
  line->layout();
  const float h = line->lineHeight();
  auto box = pf::make<LWStrikeBox>(pf::Rect{10, 100, 200, h}, Lines{pf::Ref<LWLayoutLine>(line.get())}, 50);
  LWInlineImageSettings settings;
  settings.boundsWithBleed = settings.frameSize = {30, h};
  box->setWrappableInlines({pf::make<LWWrappableInlineElementRendering>(
      pf::make<LWInlineImageRendering>(pf::Ref<pf::Image>(), settings), pf::Rect{150, 0, 30, h}, 7, 1)});
  struct Row {
    float x;
    int32_t type;
    uint32_t offset;
  };
  for (const Row& r : {Row{10 + 12, kLWInlineLocationNone, 51}, Row{10 + 45, kLWInlineLocationInlineElement, 53},
                       Row{10 + 160, kLWInlineLocationWrappableInline, 7}}) {
    // The box starts at x 10 and offset 50. A point 12 in lies in the second character, offset 51;
    // a point 45 in lies in the image from 30 to 70, offset 53; a point 160 in meets the wrapped
    // image from 150 to 180, which answers its own location 7 without the box's 50 added.
    LWTextLocationEdge e = box->deepHitTestContainer({r.x, 100 + h / 2}, nullptr, nullptr);
    EXPECT_EQ(LWTextLocationInlineType(e.location), r.type) << r.x;
    EXPECT_EQ(LWTextLocationRootOffset(e.location), r.offset) << r.x;
  }
  // In a note's first frame the symbol's characters lead to the note's start.
  auto note = pf::make<LWNoteFrame>(pf::Rect{10, 100, 200, h}, Lines{pf::Ref<LWLayoutLine>(line.get())}, 0, nullptr,
                                    true, 2);
  LWTextLocationEdge start = note->deepHitTestContainer({10 + 5, 100 + h / 2}, nullptr, nullptr);
  // The first two characters are the symbol here. The point 5 in falls on character 0, which would
  // be -2 in the note, so the answer is held at the note's start with a leading edge.
  EXPECT_EQ(LWTextLocationRootOffset(start.location), 0u);
  EXPECT_TRUE(start.leadingEdge);
  LWTextLocationEdge inNote = note->deepHitTestContainer({10 + 45, 100 + h / 2}, nullptr, nullptr);
  EXPECT_EQ(LWTextLocationInlineType(inNote.location), kLWInlineLocationInlineElement);
  // The image is character 3 of the laid-out line and the symbol takes 2, so in the note it stands
  // at 3 - 2 = 1. The kind of hit survives that correction.
  EXPECT_EQ(LWTextLocationRootOffset(inNote.location), 1u);
}

// What the editors ask of the boxes the pages are drawn from: selection rectangles and carets in box coordinates
// (a table band between the lines takes its place in the stack), the strike at an offset, the selection drawn behind
// and over the lines.
TEST(StrikeBox, SelectionsCaretsAndStrikesForTheEditors) {
  // Every character is 10 points wide, so an x in the expected rectangles divided by 10 is a
  // character index. The red background gives each text line one fill that can be recognised in
  // the recorded drawing later on.
  auto lineOf = [](uint32_t length) {
    LWLineWord text;
    text.advances.assign(length, 10);
    text.ascent = 8;
    text.descent = 2;
    text.background = pf::RGBAComponents{1, 0, 0, 1};
    auto line = pf::make<LWLineStrike>(std::vector<LWLineWord>{text}, LWLineParameters{});
    line->calcAndSetLineHeight(false, 0, 0, false);
    line->layout();
    return line;
  };
  auto first = lineOf(3), second = lineOf(4);
  const float h = first->lineHeight();
  // The lines keep their own numbering (here from 0); the box counts from 50: "abc", a 20-point band, "defg".
  Lines lines{first, pf::make<LWBlankRenderLine>(20, 0), second};
  auto box = pf::make<LWStrikeBox>(pf::Rect{10, 100, 200, 2 * h + 20}, lines, 50);
  // The band between the lines has height but no characters, so the range counts 3 + 0 + 4 = 7
  // from 50. Offset 53 is thereby both the end of the first line and the start of the second,
  // which is what makes the caret rows below interesting.
  EXPECT_EQ(box->logicalRange(), (pf::Range{50, 7}));
  struct Row {
    pf::Range range;
    bool leading;
    std::vector<pf::Rect> rects;
    bool caret;
  };
  // The lower line stands at 0 and the band of 20 points above it, so the first line's bottom is h
  // + 20. Boxes measure upwards from their bottom edge.
  const float top = 2 * h + 20 - h;  // the first line's bottom in the box
  const Row rows[] = {
      {{51, 2}, true, {pf::Rect{10, top, 20, h}}, false},
      // Across the band: a rectangle in each text line, the second one under the band.
      {{52, 3}, true, {pf::Rect{20, top, 10, h}, pf::Rect{0, 0, 20, h}}, false},
      // A caret at the first line's end stands there when it trails, on the next line when it leads.
      {{53, 0}, false, {pf::Rect{30, top, 1, h}}, true},
      {{53, 0}, true, {pf::Rect{0, 0, 1, h}}, true},
      // At the box's end only a trailing caret has a place; a leading one is taken by the last line (the search
      // ends there) but gets no rectangle.
      {{57, 0}, false, {pf::Rect{40, 0, 1, h}}, true},
      {{57, 0}, true, {}, true},
      {{58, 0}, true, {}, false},
      {{40, 5}, true, {}, false},
  };
  for (const Row& r : rows) {
    bool caret = false;
    // The caret flag and the rectangles are separate answers: a leading caret at 57 is reported as
    // found but yields no rectangle. A caller must not take the flag as a promise that the list
    // has an entry.
    std::vector<pf::Rect> got = box->getSelectionRectsForRange(r.range, r.leading, r.range.length != 0, &caret);
    EXPECT_EQ(got, r.rects) << r.range.location << "+" << r.range.length << " " << r.leading;
    EXPECT_EQ(caret, r.caret) << r.range.location << "+" << r.range.length;
  }
  // Offset 54 is 54 - 50 - 3 = 1 character into the lower line, hence x 10 and the line's bottom
  // at 0, without the box's origin of 10, 100.
  EXPECT_EQ(box->getGlyphOriginAtOffset(54), (pf::Point{10, 0}));
  EXPECT_EQ(box->strikeAtOffset(55), static_cast<LWStrike*>(second.get()));
  // The box's characters are 50 to 56. The lookup of a strike needs a real character, so the end
  // offset 57 gives null, although a trailing caret has a place there.
  EXPECT_EQ(box->strikeAtOffset(57), nullptr);

  // The editor's selection behind the lines and over them, in box coordinates.
  struct Drawer final : LWBackgroundDrawer {
    // The drawer paints at 0, 0 without knowing where the box is. The recorded rectangle comes out
    // at 10, 100, so the box has moved the origin to its own corner before it calls the drawer.
    void drawBackgroundForObject(const LWStrikeBox&, pf::GraphicsContext& c, bool) override {
      c.setFillColor(0, 0, 1, 1);
      c.fillRect(pf::Rect(0, 0, 1, 1));
    }
    void drawForegroundForObject(const LWStrikeBox&, pf::GraphicsContext& c, bool) override {
      c.setFillColor(0, 1, 1, 1);
      c.fillRect(pf::Rect(0, 0, 1, 1));
    }
  } drawer;
  // The box is handed the address of a local object, so the drawer has to outlive the drawing
  // below.
  box->setBackgroundDrawer(&drawer);
  auto context = pf::GraphicsContext::recordingContext();
  box->drawInRect(pf::Rect(0, 0, 1000, 1000), *context, LWRenderDrawOptions{});
  std::vector<pf::RGBAComponents> colors;
  for (const pf::DrawingRecord& r : context->recorder()->records()) colors.push_back(r.color);
  const pf::RGBAComponents behind{0, 0, 1, 1}, run{1, 0, 0, 1}, over{0, 1, 1, 1};
  // The order is the point: the blue from behind, the red backgrounds of the two text lines, then
  // the cyan over them. The band adds no record, and a drawer called at the wrong moment would
  // change the sequence.
  EXPECT_EQ(colors, (std::vector<pf::RGBAComponents>{behind, run, run, over}));
  EXPECT_EQ(context->recorder()->records().front().bounds(), pf::Rect(10, 100, 1, 1));
}

// A bar stands 7 points before the box's left edge and is 2 wide, so a box at x 20 has its bars at
// x 13. Vertically it covers whole lines, from the first to the last one the marked range touches.
TEST(StrikeBox, RevisionBarsBesideTheMarkedLines) {
  // Three lines of 10 points and 10 characters from offset 100, the box 20 points in.
  auto box = pf::make<LWStrikeBox>(pf::Rect{20, 0, 100, 30}, blankLines({10, 10, 10}), 100);
  struct Row {
    uint32_t start, length;
    std::optional<pf::Rect> bar;
  };
  // The lines cover 100 to 109, 110 to 119 and 120 to 129 from top to bottom. The range 105 to 114
  // touches the upper two, which gives y 10 to 30. The range 90 to 99 ends where the box begins
  // and touches none; 130 with no length is still taken by the last line, while 130 with a length
  // is not.
  const Row rows[] = {
      {105, 10, pf::Rect{13, 10, 2, 20}},  // the first two lines
      {100, 30, pf::Rect{13, 0, 2, 30}},   // the whole box
      {110, 0, pf::Rect{13, 10, 2, 10}},   // a deletion point at a line start: that line
      {130, 0, pf::Rect{13, 0, 2, 10}},    // at the very end: the last line
      {130, 5, std::nullopt},              // after the box
      {90, 10, std::nullopt},              // before it
  };
  for (const Row& row : rows) {
    box->setRevisionMarkRanges({pf::make<LWRevisionMarkRange>(LWTextLocationRangeMakeFromNSRange({row.start, row.length}), true)});
    auto bars = box->revisionBarRects(true);
    // Bars are kept apart by strength. The mark was made as a strong one, so the query for weak
    // bars has to stay empty.
    EXPECT_TRUE(box->revisionBarRects(false).empty());
    if (!row.bar) {
      EXPECT_TRUE(bars.empty()) << row.start;
      continue;
    }
    ASSERT_EQ(bars.size(), 1u) << row.start;
    EXPECT_TRUE(bars[0].origin == row.bar->origin && bars[0].size == row.bar->size) << row.start;
  }

  // Drawn: the grey weak bar first, the black strong one over it; bars outside the rect are left out.
  box->setRevisionMarkRanges({pf::make<LWRevisionMarkRange>(LWTextLocationRangeMakeFromNSRange({100, 5}), true),
                              pf::make<LWRevisionMarkRange>(LWTextLocationRangeMakeFromNSRange({100, 30}), false)});
  // The box begins at x 20, so fills further left can only be bars. This filter keeps anything
  // drawn within the box out of the count.
  auto fills = [&](const pf::Rect& rect) {
    auto context = pf::GraphicsContext::recordingContext();
    box->drawInRect(rect, *context, LWRenderDrawOptions{});
    std::vector<pf::DrawingRecord> out;
    for (const auto& r : context->recorder()->records())
      if (r.kind == pf::DrawingKind::Fill && r.bounds().origin.x < 20) out.push_back(r);
    return out;
  };
  auto all = fills({0, 0, 200, 30});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].color.red, 0.72f);
  EXPECT_EQ(all[0].bounds().size.height, 30);
  EXPECT_EQ(all[1].color.red, 0);
  EXPECT_EQ(all[1].bounds().origin.y, 20);
  // The strong bar belongs to the first line at y 20 to 30 and lies outside the strip from 0 to
  // 10. The weak one runs the full height from 0 to 30 and so is still drawn.
  EXPECT_EQ(fills({0, 0, 200, 10}).size(), 1u);  // only the weak bar reaches the bottom line
  box->setRevisionMarkRanges({});
  EXPECT_TRUE(fills({0, 0, 200, 30}).empty());
}

// Two bands alike in everything but the colour of the gutter line are compared. A change that no
// column reports must still cause a redraw, and the band asks for its whole area.
TEST(RenderedFlachta, GutterColourChangeRedrawsTheBandWidened) {
  auto make = [](float red) {
    LWRenderedFlachta::GutterLine line;
    line.type = 1;
    line.color = {red, 0, 0, 1};
    auto band = pf::make<LWRenderedFlachta>(std::vector<pf::Ref<LWRenderedColumn>>{column(100, 50), column(100, 50)},
                                            pf::Rect{0, 0, 211, 50}, 0, 11, line,
                                            pf::Ref<LWLineNumberingAttributes>(), false);
    band->setBoundsOrigin({20, 30});
    return band;
  };
  auto region = pf::make<LWRefreshRegion>();
  make(1)->collectRenderingChanges(make(0).get(), *region);
  // The band stands at x 20 and is 211 wide. The redrawn area starts 10 points further left, at
  // 10, and is 221 wide, so its right edge stays at the band's own, 231.
  EXPECT_EQ(region->refreshRect().origin.x, 10);
  EXPECT_EQ(region->refreshRect().size.width, 221);
}

// The page is 300 by 400 with a content area of 200 by 300 at 50, 50. The header text starts at
// offset 500 and the footer text at 600, far from the columns' offsets, so an offset in a result
// tells which box it came from.
struct PageFixture {
  pf::Ref<LWRenderedPage> page;
  PageFixture(LWRGBColor color = {1, 1, 1}) {
    auto header = pf::make<LWHooterColumn>(pf::Rect{0, 0, 200, 20}, blankLines({20}), 500);
    auto footer = pf::make<LWHooterColumn>(pf::Rect{0, 0, 200, 20}, blankLines({20}), 600);
    auto band1 = pf::make<LWRenderedFlachta>(std::vector<pf::Ref<LWRenderedColumn>>{column(200, 100, 100)},
                                             pf::Rect{0, 0, 200, 100}, 0, 10, LWRenderedFlachta::GutterLine{},
                                             pf::Ref<LWLineNumberingAttributes>(), false);
    auto band2 = pf::make<LWRenderedFlachta>(std::vector<pf::Ref<LWRenderedColumn>>{column(200, 100, 100)},
                                             pf::Rect{0, 0, 200, 100}, 0, 10, LWRenderedFlachta::GutterLine{},
                                             pf::Ref<LWLineNumberingAttributes>(), false);
    // The floating image is 30 by 30 at 10, 10 in page coordinates. That puts it in the margin,
    // outside the content area, so hits on it can't be confused with hits on text.
    LWInlineImageSettings s;
    s.boundsWithBleed = s.frameSize = {30, 30};
    auto image = pf::make<LWFloatingElementRendering>(0, pf::String::fromUTF8("img"), pf::Point{10, 10},
                                                      pf::make<LWInlineImageRendering>(pf::Ref<pf::Image>(), s));
    page = pf::make<LWRenderedPage>(pf::Rect{0, 0, 300, 400}, pf::Rect{50, 50, 200, 300}, color,
                                    pf::Ref<LWPageBackgroundImage>(), 3, 0, 0, 0, header, footer,
                                    std::vector<pf::Ref<LWRenderedFlachta>>{band1, band2},
                                    std::vector<pf::Ref<LWFloatingElementRendering>>{image});
    // Header, footer and both bands are made at the origin. This call stacks them in the content
    // area, and the positions, points and view translations in the tests below rely on it having
    // run.
    page->positionSubContainers();
  }
};

TEST(RenderedPage, PositionsAndPageColour) {
  PageFixture f;
  // Positions are relative to the content area, which is 300 high: the header of 20 stands at 280,
  // the first band of 100 at 180 and the second at 80.
  EXPECT_EQ(f.page->headerFrame()->box().origin.y, 280);
  EXPECT_EQ(f.page->flachtas()[0]->bounds().origin.y, 180);
  EXPECT_EQ(f.page->flachtas()[1]->bounds().origin.y, 80);
  // Columns are counted through all bands of the page, so index 1 is the single column of the
  // second band. An index past the end answers null instead of failing.
  EXPECT_EQ(f.page->columnCount(), 2u);
  EXPECT_EQ(f.page->columnAtIndex(2), nullptr);

  struct Row {
    LWRGBColor color;
    bool onScreen;
    bool filled;
  };
  // White paper is left unpainted when the output is not the screen, since the paper shows anyway.
  // On screen it is painted, and a colour that misses white by as little as 0.001 in one part is
  // painted too.
  for (const Row& row : {Row{{1, 1, 1}, false, false}, Row{{1, 1, 1}, true, true}, Row{{1, 1, 0.999f}, false, true}}) {
    PageFixture g(row.color);
    auto context = pf::GraphicsContext::recordingContext();
    LWRenderDrawOptions o;
    o.onScreen = row.onScreen;
    g.page->drawPage({0, 0, 300, 400}, *context, o, {0.5f, 0.5f, 0.5f}, false, false);
    const auto& records = context->recorder()->records();
    // The paper, if painted, has to be the very first record and as wide as the page. Painted
    // later it would cover what was drawn before it.
    bool paper = !records.empty() && records[0].kind == pf::DrawingKind::Fill && records[0].bounds().size.width == 300;
    EXPECT_EQ(paper, row.filled) << row.color.Blue << row.onScreen;
    if (paper && row.onScreen) {
      // On screen a white page takes the colour handed to drawPage, here 0.5 grey, and not its own
      // white.
      EXPECT_EQ(records[0].color.red, 0.5f);
    }
  }
}


// The picture is a few lines of PostScript whose bounding box states the size. Nothing is painted
// by it; the placement tests need no more than a picture of known width and height.
pf::Ref<LWPageBackgroundImage> epsBackground(int width, int height, int32_t positioning) {
  std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "\n%%EndComments\nshowpage\n";
  auto data = pf::Data::withBytes(eps.data(), eps.size());
  return pf::make<LWPageBackgroundImage>(pf::String::fromUTF8("bg"),
                                         LWImageData::imageDataWithData(data, pf::String::fromUTF8("eps")),
                                         LWBackgroundImagePositioning::backgroundImagePositioningWithValue(positioning),
                                         1.0f);
}


// Marks every text range of the main column as changed, and nothing else.
struct MainColumnChanged final : LWRevisionMarksProvider {
  std::vector<pf::Ref<LWRevisionMarkRange>> revisionMarksRangesForDocumentTextRange(
      const LWDocumentTextRange& range) override {
    // Every other part gets an empty list. That lets a test tell whether marks reached just the
    // main column or also the header, the footer or notes.
    if (!range.documentPart()->isMainColumn()) return {};
    // The mark covers the range that was asked about, so the whole text of a column frame counts
    // as changed, with the strong kind of bar.
    return {pf::make<LWRevisionMarkRange>(range.range(), true)};
  }
};

TEST(RenderedPage, TextRangesAndRevisionMarks) {
  MainColumnChanged provider;
  PageFixture f;
  // The page gives one range for each box of text, from top to bottom: the header, the columns of
  // the two bands, the footer. That makes four.
  auto ranges = f.page->collectTextRanges(provider);
  ASSERT_EQ(ranges.size(), 4u);
  EXPECT_EQ(ranges.front()->documentPart()->type(), LWDocumentPart::kDPHeader);
  EXPECT_EQ(LWTextLocationRootOffset(ranges.front()->range().location), 500u);
  EXPECT_EQ(ranges.back()->documentPart()->type(), LWDocumentPart::kDPFooter);
  // The marks are stored on the text boxes and stay there after this call. Drawing uses whatever
  // is stored, so a caller that wants an unmarked page again has to clear them.
  f.page->renderRevisionMarks(provider);
  EXPECT_EQ(f.page->columnAtIndex(0)->mainFrame()->revisionMarkRanges().size(), 1u);
  EXPECT_TRUE(f.page->headerFrame()->revisionMarkRanges().empty());
  f.page->clearRevisionMarks();
  EXPECT_TRUE(f.page->columnAtIndex(0)->mainFrame()->revisionMarkRanges().empty());
}

TEST(RenderedPage, BackgroundImagePlacementAndTiles) {
  auto tall = epsBackground(100, 400, 10);
  ASSERT_NE(tall->imageData()->image(), nullptr);
  // The picture of 100 by 400 is scaled by 2 until it reaches the height of 800. Its width is then
  // 200, and the remaining 400 points are split evenly, which puts it at x 200.
  pf::Rect fit = LWRenderedPage::getBackgroundImageRect(*tall, {0, 0, 600, 800});
  EXPECT_EQ(fit.origin.x, 200);
  EXPECT_EQ(fit.size.width, 200);
  EXPECT_EQ(fit.size.height, 800);
  // Tiles from the top edge of the rect down, at the picture's size.
  auto tiled = epsBackground(100, 400, 9);
  auto context = pf::GraphicsContext::recordingContext();
  LWRenderedPage::drawBackgroundImage(*tiled, {0, 50, 250, 900}, *context);
  std::vector<pf::Rect> tiles;
  for (const auto& r : context->recorder()->records())
    if (r.kind == pf::DrawingKind::Image) tiles.push_back(r.rect);
  ASSERT_EQ(tiles.size(), 9u);  // 3 columns (250 wide) by 3 rows (900 high)
  // The first tile hangs from the rectangle's top edge: 50 + 900 - 400 = 550. Parts of a picture
  // that don't fit are thus cut off at the bottom and not at the top.
  EXPECT_EQ(tiles.front().origin.y, 50 + 900 - 400);
  // A picture without area tiles nothing, and the drawing ends.
  for (pf::Size size : {pf::Size{0, 0}, pf::Size{0, 10}, pf::Size{10, 0}, pf::Size{NAN, 10}, pf::Size{-5, 10}})
    EXPECT_TRUE(LWRenderedPage::backgroundTileRects(size, {0, 0, 600, 800}).empty()) << size.width << "x" << size.height;
  // At this size the area would call for 6 million by 8 million tiles. The count stops at 100000,
  // which bounds time and memory for a picture that is tiny but has a valid area.
  EXPECT_EQ(LWRenderedPage::backgroundTileRects({0.0001f, 0.0001f}, {0, 0, 600, 800}).size(), 100000u);
}

TEST(RenderedPage, FloatingElementsLastAndGuides) {
  PageFixture f;
  auto context = pf::GraphicsContext::recordingContext();
  LWRenderDrawOptions o;
  o.onScreen = true;
  // The guides are chosen by bits, and each of the two set here adds its own strokes: the
  // rectangle of the margins, and one line each for header and footer.
  o.viewOptions = kLWViewShowPageMargins | kLWViewShowHooterFrames;
  f.page->drawPage({0, 0, 300, 400}, *context, o, {1, 1, 1}, false, false);
  const auto& records = context->recorder()->records();
  ASSERT_FALSE(records.empty());
  // The image's placeholder is the last thing drawn, at its origin in page coordinates.
  size_t last = records.size();
  // The walk goes backwards over records that paint nothing of interest here, until a fill or a
  // stroke turns up. last is then one past that record, so 0 means there was none.
  while (last > 0 && records[last - 1].kind != pf::DrawingKind::Fill && records[last - 1].kind != pf::DrawingKind::Stroke)
    --last;
  ASSERT_GT(last, 0u);
  // The image begins at x 10. One point of slack allows for a stroked outline whose bounds reach
  // past the edge it follows.
  EXPECT_GE(records[last - 1].bounds().origin.x, 10 - 1);
  // The guides: the margin rectangle plus a header and a footer line, in grey.
  size_t grey = 0;
  for (const auto& r : records) grey += r.kind == pf::DrawingKind::Stroke && std::abs(r.color.red - 0.867f) < 0.01f;
  EXPECT_EQ(grey, 3u);
}

// The hit tests take page coordinates, so the content area's origin of 50, 50 is added to every
// place checked in the test of positions. A point is first assigned to a part of the document and
// can then be turned into an offset in that part.
TEST(RenderedPage, PointsToDocumentParts) {
  PageFixture f;
  LWStrikeBox* box = nullptr;
  // Content starts at (50, 50): header 330..350, bands 230..330 and 130..230, footer 50..70.
  EXPECT_FALSE(f.page->pixelToDocumentPart({100, 380}, false, &box));               // top margin
  EXPECT_EQ(f.page->pixelToDocumentPart({100, 340}, false, &box)->kind, LWRenderDocumentPart::Header);
  // The gap between the lowest band at 130 and the footer at 70 belongs to no band. A click there
  // still counts for the main column, unlike one in the top margin.
  EXPECT_EQ(f.page->pixelToDocumentPart({100, 100}, false, &box)->kind, LWRenderDocumentPart::MainColumn);  // below bands
  EXPECT_FALSE(f.page->pixelToDocumentPart({100, 230}, false, &box));               // on a band boundary
  EXPECT_EQ(f.page->pixelToDocumentPart({20, 20}, false, &box)->kind, LWRenderDocumentPart::FloatingElement);
  // The flag leaves floating elements out of the search. The point must still give some part,
  // because the result is dereferenced without a test.
  EXPECT_NE(f.page->pixelToDocumentPart({20, 20}, true, &box)->kind, LWRenderDocumentPart::FloatingElement);

  // The header is named by the page's own index, 3. The point at 390 is above the header's box and
  // is clamped to the start of its text; the one at 10 is far below and is clamped to the end, 500
  // + 10, with a trailing edge.
  LWTextLocationEdge e = f.page->hitTestDocumentPart(LWRenderDocumentPart::header(3, 0, 0), {100, 390}, true, &box);
  EXPECT_EQ(LWTextLocationRootOffset(e.location), 500u);
  EXPECT_TRUE(e.leadingEdge);
  e = f.page->hitTestDocumentPart(LWRenderDocumentPart::header(3, 0, 0), {100, 10}, true, &box);
  EXPECT_EQ(LWTextLocationRootOffset(e.location), 510u);
  EXPECT_FALSE(e.leadingEdge);

  // A box finds its view through the column, band and page, each adding its origin.
  struct View final : LWRenderView {} view;
  f.page->setView(&view);
  // The large page origin makes each share visible in the sum: 1000 and 2000 come from the page,
  // 50 and 50 from the content area, and 80 from the second band. The column and the main frame
  // add 0.
  f.page->setPageBoundsOrigin({1000, 2000});
  LWStrikeBox* main = f.page->columnAtIndex(1)->mainFrame();
  pf::Point q{0, 0};
  EXPECT_EQ(main->getViewTranslation(q), &view);
  EXPECT_EQ(q.x, 1000 + 50);
  EXPECT_EQ(q.y, 2000 + 50 + 80);
  // This kind of box is given its view directly and has no page above it, so its own origin of 5,
  // 6 is all that is added.
  auto own = pf::make<LWViewContainedStrikeBox>(pf::Rect{5, 6, 10, 10}, &view, Lines{});
  q = {0, 0};
  EXPECT_EQ(own->getViewTranslation(q), &view);
  EXPECT_EQ(q.x, 5);
  // With the view taken away, the same question has to answer null and write to the log. The page
  // also goes back to its old origin, so that it can be compared with a second page at the same
  // place.
  f.page->setView(nullptr);
  f.page->setPageBoundsOrigin({0, 0});

  pf::LogCapture capture;
  pf::Point p{0, 0};
  EXPECT_EQ(f.page->getViewAndTranslateOrigin(p), nullptr);
  EXPECT_TRUE(capture.contains(pf::String::fromUTF8("LWRenderedPage: called getViewAndTranslateOrigin while view==nil ")));

  // Moving only the floating element invalidates its old and new frames.
  PageFixture g;
  auto region = pf::make<LWRefreshRegion>();
  g.page->collectRenderingChanges(f.page.get(), *region);
  EXPECT_FALSE(region->refreshesWholeView());
}

// Ten lines are numbered under four settings. The cases separate three rules: which lines show a
// number, whether the first line shows one regardless, and whether lines without a shown number
// still count.
TEST(LineNumbering, CountsDisplaysAndRestarts) {
  struct Row {
    int32_t every;
    bool first, onlyNumbered;
    // With an interval of 5 the normal count shows 5 and 10. If just the numbered lines count, the
    // same two lines show 1 and 2, since the eight others don't advance the number.
    std::vector<int32_t> expected;  // shown numbers of 10 lines, 0 for none
  };
  const Row rows[] = {
      {5, false, false, {0, 0, 0, 0, 5, 0, 0, 0, 0, 10}},
      {5, true, false, {1, 0, 0, 0, 5, 0, 0, 0, 0, 10}},
      {5, false, true, {0, 0, 0, 0, 1, 0, 0, 0, 0, 2}},
      {0, false, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // an interval below 1 reads as 1
  };
  for (const Row& row : rows) {
    auto a = LWLineNumberingAttributes::defaultLineNumberingAttributes()
                 ->lineNumberingAttributesBySettingDisplayEvery(pf::Number::withInt(row.every))
                 ->lineNumberingAttributesBySettingAlwaysDisplayFirst(LWBool::boolWithValue(row.first))
                 ->lineNumberingAttributesBySettingOnlyCountNumbered(LWBool::boolWithValue(row.onlyNumbered));
    // The state carries the count from column to column. The section must be started before the
    // first column is processed, because it brings the attributes and the first number.
    auto state = pf::make<LWLineNumberingState>();
    state->startSection(a.get(), 1);
    Lines lines;
    for (int i = 0; i < 10; ++i)
      lines.push_back(pf::make<LWTextRenderLine>(LWSystemFontLine(pf::String::fromUTF8("x"), {}), 0));
    // These lines have no numbers yet, so the call answers true: something about them has changed
    // and the numbers have to be drawn.
    EXPECT_TRUE(state->processColumn(lines));
    std::vector<int32_t> shown;
    for (auto& l : lines) {
      // The number belongs to the renderable kind of line and not to the general layout line,
      // hence the cast. kLWNoLineNumber marks a line without one and is turned into 0 to make the
      // expected lists readable.
      int32_t n = dynamic_cast<LWRenderableLine*>(l.get())->lineNumber();
      shown.push_back(n == kLWNoLineNumber ? 0 : n);
    }
    EXPECT_EQ(shown, row.expected) << row.every << row.first << row.onlyNumbered;
  }
}

// A band's line numbering is looked up once and kept with the band: a second pass over the same plan asks
// nothing and finds the numbers as they were; the bands of a new plan are asked again.
TEST(LineNumbering, ABandsNumberingIsLookedUpOnce) {
  rnd::Document doc(60, false);
  doc.layout();
  auto countBands = [&] {
    size_t n = 0;
    for (const auto& page : doc.planned) n += page->flachtas().size();
    return n;
  };
  auto numbering = LWLineNumberingAttributes::defaultLineNumberingAttributes();
  // The counter is raised inside the lookup and read after every pass. Its value shows how often
  // the settings' function was really called, which the numbering itself would not reveal.
  size_t asked = 0;
  LWPostLayoutSettings settings;
  settings.lineNumbering = [&](const LWPlannedFlachta&) {
    asked++;
    return numbering;
  };
  auto pass = [&] {
    // Each pass gets new, empty maps for cross-references and citations. What carries over from
    // one pass to the next is therefore not in the maps but in the planned bands, and that is
    // where the looked-up numbering is kept.
    auto xrefMap = pf::make<LWXRefMap>();
    auto citationMap = pf::make<LWCitationMap>();
    return LWPerformPostLayoutPass(doc.planned, *xrefMap, *citationMap, settings);
  };
  const size_t bands = countBands();
  // More than one band is needed here: with a single band, one lookup per band and one lookup per
  // pass would give the same count.
  ASSERT_GT(bands, 1u);
  EXPECT_FALSE(pass().numberingChanged.empty());
  EXPECT_EQ(asked, bands);
  EXPECT_TRUE(pass().numberingChanged.empty());
  EXPECT_EQ(asked, bands);
  // The provider answers the same line objects again: their numbers stand.
  doc.layout();
  pass();
  // The new plan has bands that were never asked about, so exactly their number is added to the
  // old count. Keeping the count in a total also shows that no old band was asked again in
  // between.
  EXPECT_EQ(asked, bands + countBands());
}

TEST(LineNumbering, PlacedBesideTheColumn) {
  auto a = LWLineNumberingAttributes::defaultLineNumberingAttributes()->lineNumberingAttributesBySettingNumberingPosition(
      LWLineNumberingPosition::lineNumberingPositionWithValue(2));
  auto state = pf::make<LWLineNumberingState>();
  state->startSection(a.get(), 1);
  Lines lines;
  for (int i = 0; i < 3; ++i)
    lines.push_back(pf::make<LWTextRenderLine>(LWSystemFontLine(pf::String::fromUTF8("x"), {}), 0));
  state->processColumn(lines);
  // The text stands at x 50 to 150 in a column 200 wide, which leaves 50 points on either side for
  // the numbers.
  auto main = pf::make<LWStrikeBox>(pf::Rect{50, 0, 100, 60}, lines, 0);
  auto col = pf::make<LWRenderedColumn>(pf::Rect{0, 0, 200, 60}, 0, pf::Ref<LWBackgroundColor>(), main,
                                        LWRenderedColumn::NoteFrames{}, LWRenderedColumn::NoteFrames{},
                                        LWRenderedColumn::NoteFrames{}, 0);
  const auto& numbers = col->lineNumberRenderings(*a, true, true);
  // The renderings come in pairs per line, so even places are the numbers before the text and odd
  // ones those after it. The reference is kept for the last check, where a call with other flags
  // answers the very same list: the flags of the first call decide.
  ASSERT_EQ(numbers.size(), 6u);  // each number twice, before then after the text
  EXPECT_LT(numbers[0]->position().x, 50);
  EXPECT_GT(numbers[1]->position().x, 150);
  // Made once: later calls answer the same renderings.
  EXPECT_EQ(&col->lineNumberRenderings(*a, false, false), &numbers);
}

// The numbers are set in the font, size and colour their character attributes name, not in the system font.
TEST(LineNumbering, NumbersAreSetInTheirCharacterAttributesFont) {
  // The concrete font class is registered for the whole process. The test takes it back at its
  // end, so that tests which run later don't depend on whether this one ran first.
  LWCharacterFontConcrete::registerConcreteSubclass();
  auto characters = pf::make<pf::MutableDictionary>();
  characters->setObject(LWCharacterFont::characterFontWithFamily("DejaVu Serif", "Bold"), kCharacterMainFontKey);
  characters->setObject(pf::box(17.0f), kCharacterMainSizeKey);
  characters->setObject(LWXMLColor::colorWithDeviceRed(1, 0, 0, 1), kCharacterColorKey);
  auto a = LWLineNumberingAttributes::defaultLineNumberingAttributes()
               ->lineNumberingAttributesBySettingNumberingCharacterAttributes(characters.get());
  // The rendering is made on its own, without a column. The font, size and colour then come from
  // the numbering attributes alone, and the words of its strike can be read directly.
  const LWLineNumberRendering number(12, *a, 40);
  ASSERT_TRUE(number.strike());
  const std::vector<LWLineWord> words = number.strike()->words();
  ASSERT_FALSE(words.empty());
  ASSERT_TRUE(words[0].font);
  EXPECT_EQ(words[0].font->postscriptName().utf8(), "DejaVuSerif-Bold");
  EXPECT_FLOAT_EQ(words[0].fontSize, 17);
  EXPECT_FLOAT_EQ(words[0].color.red, 1);
  EXPECT_FLOAT_EQ(words[0].color.green, 0);
  LWCharacterFont::clearConcreteSubclass();
}

// Citations are added out of order on purpose. The map sorts by the place in the main text, where
// a note counts at its anchor: the citation at 300 comes first, then those of the note anchored
// there by their offsets 4 and 9, then the one at 500.
TEST(CitationMap, OrderGrowthAndDamagedInput) {
  auto map = pf::make<LWCitationMap>();
  auto c = [] { return pf::make<LWExternalCitation>(); };
  auto main = c(), inNote1 = c(), inNote2 = c(), atAnchor = c();
  map->addCitation(main.get(), 500);
  // Between entering and leaving the note, offsets are those of the note. Without the exit, the
  // citation added at 300 afterwards would be taken for offset 300 of the note and not for a place
  // in the main text.
  map->enterNoteAtTextLocation(LWTextLocationMakePlain(300));
  map->addCitation(inNote2.get(), 9);
  map->addCitation(inNote1.get(), 4);
  map->exitNote();
  map->addCitation(atAnchor.get(), 300);
  std::vector<LWExternalCitation*> order;
  for (auto& x : map->citations()) order.push_back(x.get());
  EXPECT_EQ(order, (std::vector<LWExternalCitation*>{atAnchor.get(), inNote1.get(), inNote2.get(), main.get()}));

  for (int i = 0; i < 13; ++i) map->addCitation(c().get(), 1000 + uint32_t(i));
  // Four records and 13 more make 17, one more than 16. The storage must have grown to 32 or more
  // by then, with no record lost on the way.
  EXPECT_EQ(map->recordCount(), 17u);
  EXPECT_GE(map->physicalSize(), 32u);

  // Two main-text citations at one place are logged, not fatal.
  pf::LogCapture capture;
  map->addCitation(c().get(), 500);
  // Both citations at offset 500 are kept. Equal places leave no order to choose, which is
  // reported in the log, but the document still gets its citations.
  EXPECT_EQ(map->recordCount(), 18u);
  EXPECT_TRUE(capture.contains(pf::String::fromUTF8("LWCitationMapRecordsCompare equal citation map records")));

  // A cell has a meaning only inside a table. Entering one without a table before it throws, and
  // after enterTableAtOffset the same call goes through.
  EXPECT_THROW(map->enterCellAtIndex(1), pf::Exception);
  map->enterTableAtOffset(40);
  EXPECT_NO_THROW(map->enterCellAtIndex(1));
  EXPECT_FALSE(map->hasSameCitationsAsOtherMap(pf::make<LWCitationMap>().get()));
  EXPECT_TRUE(map->hasSameCitationsAsOtherMap(map.get()));
}


TEST(RenderCaches, CitationListFollowsInsertionsAndFontsOpenOnce) {
  auto map = pf::make<LWCitationMap>();
  auto a = pf::make<LWExternalCitation>(), b = pf::make<LWExternalCitation>();
  map->addCitation(a.get(), 10);
  // This first query builds the kept list. Without it the next insertion would have no list to
  // invalidate, and the test would pass even if insertions never touched the kept list.
  EXPECT_EQ(map->citations().size(), 1u);
  EXPECT_TRUE(map->hasUnverifiedCitations() == !a->isVerified());
  map->addCitation(b.get(), 5);  // mutate, then query: the kept list is made again
  ASSERT_EQ(map->citations().size(), 2u);
  // The citation at 5 was added last and still comes first, so the list was sorted anew and not
  // just extended.
  EXPECT_EQ(map->citations()[0].get(), b.get());
  // One font object per PostScript name, however often it is asked for.
  const pf::FontFile* f1 = LWSharedFont(pf::String::fromUTF8("DejaVuSans"));
  const pf::FontFile* f2 = LWSharedFont(pf::String::fromUTF8("DejaVuSans"));
  const pf::FontFile* g = LWSharedFont(pf::String::fromUTF8("DejaVuSans-Bold"));
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1, f2);
  EXPECT_NE(f1, g);
  // An unknown name gives null and no substitute font, so a caller has to check the pointer or
  // choose a fallback itself.
  EXPECT_EQ(LWSharedFont(pf::String::fromUTF8("NoSuchFontAnywhere")), nullptr);
}


// These helpers measure and draw short labels outside the document's text. The checks hold the
// height to at least one line, even for an empty label, and make a fallback font take over just
// the characters that need it.
TEST(SystemFontString, LinesFallbackAndPlacement) {
  LWTextStyle style;
  pf::Size one = LWSizeWithSystemFont(pf::String::fromUTF8("Label"), style);
  EXPECT_GT(one.width, 0);
  EXPECT_GE(LWHeightInWidth(pf::String::fromUTF8("one\ntwo"), 200, style), 2 * one.height - 0.01f);
  EXPECT_NEAR(LWHeightInWidth(pf::String::fromUTF8(""), 200, style), one.height, 0.01f);  // still one line
  // A character the system font lacks is drawn in a fallback font; its neighbours keep the system font.
  auto line = LWSystemFontLine(pf::String::fromUTF8("a\u0915b"), style);  // Devanagari
  ASSERT_EQ(line->words().size(), 3u);
  EXPECT_EQ(line->words()[0].font, line->words()[2].font);
  // The three words come from the change of font: "a", the Devanagari letter and "b". The outer
  // two share a font again, so the fallback does not stick. The test needs a font on the machine
  // that has the letter.
  EXPECT_NE(line->words()[1].font, line->words()[0].font);
  // Glyph 0 is by convention the box shown for a missing character. A different number shows that
  // the fallback font really has the letter.
  EXPECT_NE(line->words()[1].glyphs.front(), 0);
  // Extending left, a right-to-left label ends at the point; its text reads in logical order.
  auto context = pf::GraphicsContext::recordingContext();
  LWTextStyle rtl = style;
  rtl.rtl = true;
  LWDrawStringAtPoint(*context, pf::String::fromUTF8("\u05e9\u05dc\u05d5\u05dd"), {100, 50}, rtl, true, true);
  const auto& records = context->recorder()->records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text.utf8(), "\u05e9\u05dc\u05d5\u05dd");
  EXPECT_TRUE(records[0].backward);
  // The label ends at x 100 and runs to the left, so the last glyph must lie before that point.
  // The height of the text's origin is the y that was passed in.
  EXPECT_LT(records[0].positions.back().x, 100);
  EXPECT_NEAR(records[0].positions.front().y, 50, 0.01);
}

TEST(ReferenceRendering, PageWording) {
  // Every wording has its own key as its text, so the string that comes back names the entry that
  // was chosen.
  pf::Ref<pf::MutableDictionary> contents = pf::make<pf::MutableDictionary>();
  for (const char* k : {"default", "above", "below", "next-page", "previous-page", "above-same-page", "below-same-page"})
    contents->setObject(pf::box(pf::String::fromUTF8(k)), pf::String::fromUTF8(k));
  auto element = LWReferenceFormatElement::pageNumberElement()->elementByChangingContents(contents.get());
  auto info = [](int32_t page, uint32_t offset) {
    return pf::make<LWXRefKimboaInfo>(pf::String(), pf::String::fromUTF8("p"), pf::String(), page, page % 2 == 1,
                                      LWTextLocationMakePlain(offset), false);
  };
  struct Row {
    int32_t targetPage;
    uint32_t targetOffset;
    int32_t referencePage;
    const char* wording;
  };
  // The reference stands on page 3 at offset 50. On the same page the offset decides: 10 is above,
  // 90 below. On other pages the page decides, even though offset 10 lies before 50: page 4 is the
  // next one, 2 the previous, and 9 and 0 are simply below and above.
  for (const Row& r : {Row{3, 10, 3, "above-same-page"}, Row{3, 90, 3, "below-same-page"}, Row{4, 10, 3, "next-page"},
                       Row{2, 10, 3, "previous-page"}, Row{9, 10, 3, "below"}, Row{0, 10, 3, "above"}}) {
    EXPECT_EQ(LWReferenceRendering::pageNumberWording(*element, info(r.targetPage, r.targetOffset).get(),
                                                      info(r.referencePage, 50).get())
                  .utf8(),
              r.wording);
  }
  // Without a target and a reference there is nothing to compare. The default wording covers
  // references that don't lead anywhere yet.
  EXPECT_EQ(LWReferenceRendering::pageNumberWording(*element, nullptr, nullptr).utf8(), "default");
}

// The map ties references to their targets over the passes of layout. A reference may come before
// its target or have none, so the map holds a virtual target in the meantime, and a change of a
// target's page has to bring its references back into layout.
TEST(XRefMap, VirtualTargetsChangesAndRefreshList) {
  rnd::Document doc(60);
  doc.layout();
  rnd::Source source;
  doc.postLayout(source);
  LWXRefMap& map = *doc.xrefMap;
  EXPECT_EQ(map.xRefItemForKey(pf::String::fromUTF8("sec1"))->type, kLWXRefItemAutotitle);
  // Without its floating image the reference to "figure1" makes a virtual target, whose id a new target may take.
  ASSERT_EQ(map.allVirtualTargetKeys().size(), 1u);
  EXPECT_EQ(map.allVirtualTargetKeys()[0].utf8(), "figure1");
  // An id held by a virtual target counts as free, since no real target has it yet. The id of the
  // autotitle is taken.
  EXPECT_TRUE(map.xRefItemIDIsUnique(pf::String::fromUTF8("figure1")));
  EXPECT_FALSE(map.xRefItemIDIsUnique(pf::String::fromUTF8("sec1")));
  EXPECT_FALSE(map.hasChangedItems());  // the second pass found everything where the first put it
  // Page wording of the reference follows its target's page.
  auto* target = map.targetInfo(pf::String::fromUTF8("sec2"));
  ASSERT_NE(target, nullptr);
  EXPECT_GT(target->pageIndex(), 0);
  // The bookmark, and the citations of the text and of a table cell, in document order.
  EXPECT_EQ(map.bookmarksMap().count(), 1u);
  ASSERT_EQ(doc.citationMap->recordCount(), 2u);
  EXPECT_FALSE(LWTextLocationInTable(doc.citationMap->records()[0].location));
  EXPECT_TRUE(LWTextLocationInTable(doc.citationMap->records()[1].location));
  // A reference id used as a target id is refused.
  auto strike = LWSystemFontLine(pf::String::fromUTF8("T"), {});
  auto bad = pf::make<LWAutotitleStrikeContainer>(strike, pf::String::fromUTF8("ref-sec2"), 9);
  // One id can't name both a reference and a target. The call throws instead of replacing the
  // entry, so the reference registered earlier stays usable.
  EXPECT_THROW(map.kambeaTarget(bad.get(), bad.get(), 0), pf::Exception);
  // A target that moves puts itself and its references on the refresh list.
  auto fresh = pf::make<LWXRefMap>();
  // The current page is set before anything is registered, because targets are placed on the page
  // that is current at that moment. Index 98 differs from the page where the target was found in
  // the first map, so it counts as moved.
  fresh->setCurrentPageNumberString(pf::String::fromUTF8("99"), 98, false);
  auto* moved = const_cast<LWXRefTargetRendering*>(map.xRefItemForKey(pf::String::fromUTF8("sec2"))->rendering);
  fresh->kambeaReference(const_cast<LWXRefTargetRendering*>(map.xRefItemForKey(pf::String::fromUTF8("ref-sec2"))->rendering),
                         nullptr, pf::String::fromUTF8("ref-sec2"), 5);
  // The reference was registered first, when its target was still unknown to this map. Registering
  // the target now fills that gap, which is why no virtual target is left afterwards.
  fresh->kambeaTarget(moved, nullptr, 7);
  std::vector<pf::String> refresh = fresh->buildRefreshList();
  ASSERT_EQ(refresh.size(), 1u);
  EXPECT_EQ(refresh[0].utf8(), "ref-sec2");
  EXPECT_EQ(fresh->allVirtualTargetKeys().size(), 0u);
  // The reference's paragraph is flowed again, nothing else: paragraphs as the line provider ends them (a carriage
  // return or a page break; a line feed or paragraph separator character ends none, so all is flowed again).
  const struct {
    // For a separator that ends a paragraph, the text is "abc", "defgh" and "ij" with the
    // reference at offset 5. Its paragraph runs from 4 to 9 including the separator at its end, so
    // offsets 1 and 10 lie just outside and are left alone.
    const char* separator;
    bool others;
  } separators[] = {{"\r", false}, {"\f", false}, {"\n", true}, {"\u2029", true}};
  for (const auto& row : separators) {
    const std::string s = row.separator;
    auto ranges = fresh->processChangedItemsWithString(pf::String::fromUTF8(("abc" + s + "defgh" + s + "ij").c_str()));
    // If the separator ends no paragraph, the whole string is one. The reference's paragraph then
    // includes offsets 1 and 10 as well, and every line is flowed again.
    EXPECT_EQ(ranges->shouldRefreshLineAtOffset(1), row.others) << int(s[0]);
    EXPECT_TRUE(ranges->shouldRefreshLineAtOffset(5)) << int(s[0]);
    EXPECT_TRUE(ranges->shouldRefreshLineAtOffset(9)) << int(s[0]);
    EXPECT_EQ(ranges->shouldRefreshLineAtOffset(10), row.others) << int(s[0]);
  }
  auto other = pf::make<LWXRefMap>();
  // The container names "ref-sec2" as what it refers to, while "r1" is the reference's own id. In
  // this new map nothing has registered that target, so it becomes virtual and its id stays
  // available.
  other->kambeaReference(bad.get(), nullptr, pf::String::fromUTF8("r1"), 0);
  EXPECT_EQ(other->allVirtualTargetKeys().size(), 1u);
  EXPECT_TRUE(other->xRefItemIDIsUnique(pf::String::fromUTF8("ref-sec2")));
}


// With no list given, the table is filled row by row, so a cell's index is row times 3 plus
// column: the middle cell of the second row is 1 * 3 + 1 = 4. A list makes a table with gaps, for
// questions about grid points that no cell covers.
pf::Ref<LWRenderedTable> threeByTwo(std::vector<LWGridRect> cellRects = {}) {
  auto grid = pf::make<LWTableGrid>(std::vector<float>{100, 100, 100}, std::vector<float>{50, 50}, 0, false);
  if (cellRects.empty())
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) cellRects.push_back(LWGridRectMake(c, r, 1, 1));
  std::vector<pf::Ref<LWRenderedTableCell>> cells;
  // All cells share one border object on all four sides. Neighbouring cells therefore ask for
  // edges of the same look, which the drawing test needs in order to see them joined into whole
  // lines.
  auto border = LWCellBorder::cellBorderWithBorderType(1, 1, LWXMLColor::blackColor());
  for (LWGridRect g : cellRects)
    cells.push_back(pf::make<LWRenderedTableCell>(
        g, blankLines({10}), LWBackgroundColor::backgroundColorWithColor(LWXMLColor::colorWithCalibratedWhite(0.9f, 1)),
        LWRenderedTableCell::Borders{border, border, border, border, {}, {}}, grid->rectFromGridRect(g),
        LWRenderedTableCell::Padding{}, 0, false, false, false));
  return pf::make<LWRenderedTable>(std::move(cells), grid, grid->pixelSize(), pf::Point{0, 0}, true, true, false, false,
                                   false, 7);
}

// A point on a table means a border to drag or a cell to click, and the rows fix how far a border
// reaches: 2 points outside the left edge still hits it, 4 doesn't; 5 points above a cell's bottom
// hits it, 6 doesn't. 0x7FFFFFFF stands for no cell.
TEST(RenderedTable, HitTestKinds) {
  auto table = threeByTwo();
  struct Row {
    pf::Point p;
    bool constrain;
    int32_t kind;
    uint32_t cell;
  };
  // Rows: y 50..100 is row 0 (top), 0..50 row 1.
  const Row rows[] = {
      {{-2, 75}, false, LWTableHitTestResult::VerticalBorder, 0},
      {{-4, 75}, false, LWTableHitTestResult::Outside, 0x7FFFFFFF},
      {{50, 99}, true, LWTableHitTestResult::Cell, 0},
      {{103, 75}, false, LWTableHitTestResult::Cell, 1},       // 3 right of the left edge: not a border
      {{150, 55}, false, LWTableHitTestResult::HorizontalBorder, 1},  // 5 above the cell's bottom
      {{150, 56}, false, LWTableHitTestResult::Cell, 1},
      {{150, 25}, false, LWTableHitTestResult::Cell, 4},
  };
  for (const Row& r : rows) {
    LWTableHitTestResult h = table->hitTestTable(r.p, r.constrain);
    EXPECT_EQ(h.kind, r.kind) << r.p.x << "," << r.p.y;
    EXPECT_EQ(h.cellIndex, r.cell) << r.p.x << "," << r.p.y;
  }
  // A table piece without a cell at some grid point answers no cell there.
  auto sparse = threeByTwo({LWGridRectMake(0, 0, 1, 1)});
  LWTableHitTestResult h = sparse->hitTestTable({250, 25}, false);
  EXPECT_EQ(h.cellIndex, 0x7FFFFFFFu);
  // The point 250, 25 lies in column 2 of row 1, where this table has no cell. An empty grid
  // rectangle and the no-cell index come back together, so either can be tested.
  EXPECT_EQ(h.gridRect.size.width, 0);
  EXPECT_EQ(sparse->getCellAtGridPoint(LWGridPointMake(2, 1)), nullptr);
}

// The cell is 108 high with 4 points of padding above and below, which leaves 100 for the lines.
// Lines are placed from the cell's bottom edge up, so a larger lineBottom means further up.
TEST(RenderedTable, CellAlignmentBordersAfterContentsAndBands) {
  auto grid = pf::make<LWTableGrid>(std::vector<float>{100}, std::vector<float>{108}, 0, false);
  auto cell = pf::make<LWRenderedTableCell>(LWGridRectMake(0, 0, 1, 1), blankLines({40}), pf::Ref<LWBackgroundColor>(),
                                            LWRenderedTableCell::Borders{}, pf::Rect{0, 0, 100, 108},
                                            LWRenderedTableCell::Padding{0, 0, 4, 4}, LWRenderedTableCell::AlignCenter,
                                            false, false, false);
  EXPECT_EQ(cell->lineBottom(0), 4 + 30);  // available 100, content 40: 30 above the bottom padding
  // Justified: lines after the first share what is left; a single line keeps its natural height.
  auto justified = pf::make<LWRenderedTableCell>(
      LWGridRectMake(0, 0, 1, 1), blankLines({20, 10, 10}), pf::Ref<LWBackgroundColor>(),
      LWRenderedTableCell::Borders{}, pf::Rect{0, 0, 100, 108}, LWRenderedTableCell::Padding{0, 0, 4, 4},
      LWRenderedTableCell::AlignJustified, false, false, false);
  // The lines need 20 + 10 + 10 = 40, so 60 are left for the two lines after the first, 30 each:
  // 10 + 30 = 40.
  EXPECT_EQ(justified->heightOf(1), 40);
  // The first line keeps its 20 and hangs from the top: 104 - 20 = 84. Two lines of 40 follow, and
  // the last one ends at 4, exactly on the bottom padding.
  EXPECT_EQ(justified->lineBottom(0), 84);
  EXPECT_EQ(justified->lineBottom(2), 4);
  auto single = pf::make<LWRenderedTableCell>(
      LWGridRectMake(0, 0, 1, 1), blankLines({20}), pf::Ref<LWBackgroundColor>(), LWRenderedTableCell::Borders{},
      pf::Rect{0, 0, 100, 108}, LWRenderedTableCell::Padding{0, 0, 4, 4}, LWRenderedTableCell::AlignJustified, false,
      false, false);
  EXPECT_EQ(single->heightOf(0), 20);

  auto table = threeByTwo();
  auto context = pf::GraphicsContext::recordingContext();
  table->drawAt(*context, {0, 0}, {});
  size_t lastFill = 0, firstStroke = SIZE_MAX;
  const auto& records = context->recorder()->records();
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].kind == pf::DrawingKind::Fill) lastFill = i;
    if (records[i].kind == pf::DrawingKind::Stroke) firstStroke = std::min(firstStroke, i);
  }
  // Borders have to come after every cell's background. Drawn cell by cell, the fill of one cell
  // would cover half of the border it shares with the cell before.
  EXPECT_LT(lastFill, firstStroke);
  // The 24 edges of one look, shared by neighbouring cells, are stroked once as whole lines: three across the table
  // and four down it.
  std::vector<std::pair<pf::Point, pf::Point>> lines;
  size_t strokes = 0;
  // The path is read back as pairs of points: a MoveTo opens a line and the LineTo after it sets
  // its end. Curves and other elements don't occur in straight borders and are passed over.
  for (const auto& r : records) {
    if (r.kind != pf::DrawingKind::Stroke) continue;
    ++strokes;
    for (const pf::PathElement& e : r.path.elements())
      if (e.kind == pf::PathElementKind::MoveTo) lines.push_back({e.points[0], e.points[0]});
      else if (e.kind == pf::PathElementKind::LineTo && !lines.empty()) lines.back().second = e.points[0];
  }
  // One stroke for all edges also gives a dashed or half-transparent border an even look, because
  // no shared edge is painted twice.
  EXPECT_EQ(strokes, 1u);
  const std::vector<std::pair<pf::Point, pf::Point>> expected = {
      {{0, 0}, {300, 0}},   {{0, 50}, {300, 50}},   {{0, 100}, {300, 100}}, {{0, 0}, {0, 100}},
      {{100, 0}, {100, 100}}, {{200, 0}, {200, 100}}, {{300, 0}, {300, 100}}};
  EXPECT_EQ(lines, expected);

  // The band: one character; its middle decides the side. The rounding extra adds to its height.
  auto ltr = pf::make<LWTableRenderLine>(table, kLWLineFirstOfParagraph, false);
  auto rtl = pf::make<LWTableRenderLine>(table, 0, true);
  // The table is 300 wide and counts as one character in its line. From the middle at 150 on, a
  // hit is the trailing edge, offset 1; at 149 it is the leading edge, offset 0. In a
  // right-to-left line the sides are swapped.
  EXPECT_EQ(ltr->hitTestLine({150, 10}, true), (LWLineHit{1, false}));
  EXPECT_EQ(ltr->hitTestLine({149, 10}, true), (LWLineHit{0, true}));
  EXPECT_EQ(rtl->hitTestLine({150, 10}, true), (LWLineHit{0, true}));
  // The paragraph flag was passed in and does not come back: a table line reports itself as a
  // table and as the first of the table instead. Code that looks for the start of a paragraph must
  // not stop at it.
  EXPECT_FALSE(ltr->layoutLineFlags() & kLWLineFirstOfParagraph);
  EXPECT_TRUE(ltr->layoutLineFlags() & kLWLineTable);
  EXPECT_TRUE(ltr->layoutLineFlags() & kLWLineFirstOfTable);
  ltr->setHeightRoundingExtra(12);
  EXPECT_EQ(ltr->lineHeight(), 100 + 12);
}

TEST(BookmarksMap, DocumentOrderAndBounds) {
  auto map = pf::make<LWBookmarksMap>();
  LWFontMetrics m;
  auto a = pf::make<LWBookmarkRendering>(pf::String::fromUTF8("a"), m);
  auto b = pf::make<LWBookmarkRendering>(pf::String::fromUTF8("b"), m);
  auto n = pf::make<LWBookmarkRendering>(pf::String::fromUTF8("n"), m);
  auto same = pf::make<LWBookmarkRendering>(pf::String::fromUTF8("same"), m);
  map->addBookmark(b.get(), LWTextLocationMakePlain(500), false, {});
  // This bookmark is at offset 3 of a note whose anchor is at 300. The anchor decides its place in
  // the list, so it comes after the bookmarks at 100 and before the one at 500.
  map->addBookmark(n.get(), LWTextLocationMakePlain(3), true, LWTextLocationMakePlain(300));
  map->addBookmark(a.get(), LWTextLocationMakePlain(100), false, {});
  map->addBookmark(same.get(), LWTextLocationMakePlain(100), false, {});
  std::vector<LWBookmarkRendering*> order;
  for (size_t i = 0; i < map->count(); ++i) order.push_back(map->itemAtIndex(i).rendering);
  // Two bookmarks share offset 100 and keep the order in which they were added, so the list is the
  // same every time it is built.
  EXPECT_EQ(order, (std::vector<LWBookmarkRendering*>{a.get(), same.get(), n.get(), b.get()}));
  // There are four entries, so 4 is the first index past the end. It throws, unlike columnAtIndex
  // of a page, which answers null.
  EXPECT_THROW(map->itemAtIndex(4), pf::Exception);
  // The marker is drawn on screen only.
  auto context = pf::GraphicsContext::recordingContext();
  a->drawAt(*context, {0, 0}, {});
  EXPECT_TRUE(context->recorder()->records().empty());
}

// The tests of this suite share one document, its rendered pages and the PDF written from them. A
// test that changes a page has to put it back, as the one for revision bars does, or the result of
// others would depend on the order in which they run.
class RenderedDocument : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    doc_ = new rnd::Document(60);
    doc_->layout();
    // The source must have its floating image before the pass after layout, because the image
    // carries the target "figure1". The pages are rendered after that pass, when references can
    // show the page their target landed on.
    source_ = new rnd::Source();
    LWInlineImageSettings s;
    s.boundsWithBleed = s.frameSize = {40, 40};
    s.xRefTargetID = pf::String::fromUTF8("figure1");
    s.imageTitle = pf::String::fromUTF8("Figure");
    source_->floating.push_back(pf::make<LWFloatingElementRendering>(
        0, pf::String::fromUTF8("float1"), pf::Point{480, 760}, pf::make<LWInlineImageRendering>(pf::Ref<pf::Image>(), s)));
    doc_->postLayout(*source_);
    pages_ = new std::vector<pf::Ref<LWRenderedPage>>(doc_->render(*source_));
    dir_ = new std::string(testing::TempDir() + "/render_pdf");
    std::filesystem::create_directories(*dir_);
    pdf_ = new std::string(*dir_ + "/doc.pdf");
    pf::Ref<pf::Error> error;
    // The outcome is kept and not checked here. The first test that needs the PDF asserts it and
    // so reports the failure under its own name.
    written_ = LWWriteRenderedPagesToPDF(*pages_, *pdf_, {}, 0, &error);
  }
  // The pages go before the source and the document they were rendered from. The files in the
  // temporary directory stay, so a failed run can be looked at.
  static void TearDownTestSuite() {
    delete pages_;
    delete source_;
    delete doc_;
    delete pdf_;
    delete dir_;
  }
  static rnd::Document* doc_;
  static rnd::Source* source_;
  static std::vector<pf::Ref<LWRenderedPage>>* pages_;
  static std::string *pdf_, *dir_;
  static bool written_;
};
rnd::Document* RenderedDocument::doc_ = nullptr;
rnd::Source* RenderedDocument::source_ = nullptr;
std::vector<pf::Ref<LWRenderedPage>>* RenderedDocument::pages_ = nullptr;
std::string* RenderedDocument::pdf_ = nullptr;
std::string* RenderedDocument::dir_ = nullptr;
bool RenderedDocument::written_ = false;

// The PDF is judged by programs that share no code with the writer: qpdf for its structure,
// pdffonts for its fonts and pdftotext for its text. They have to be installed; if one is missing,
// its expected words are not in the output and the test fails.
TEST_F(RenderedDocument, PDFIsCleanWithEmbeddedFontsAndText) {
  ASSERT_TRUE(written_);
  ASSERT_GE(pages_->size(), 3u);
  EXPECT_NE(run("qpdf --check '" + *pdf_ + "'").find("No syntax or stream encoding errors found"), std::string::npos);
  std::string fonts = run("pdffonts '" + *pdf_ + "'");
  std::istringstream lines(fonts);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    // The two heading lines of the pdffonts table and empty lines are skipped. The rows are
    // counted as well, because a PDF without fonts would otherwise pass the loop unnoticed.
    if (line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0 || line.empty()) continue;
    ++rows;
    EXPECT_NE(line.find(" yes "), std::string::npos) << line;  // embedded
  }
  EXPECT_GT(rows, 0);
  std::string text = run("pdftotext -layout '" + *pdf_ + "' -");
  // The words are spread over the document's parts: running text from early to late, a heading, a
  // note, the running head, table cells and citations. A part that is laid out but never drawn
  // would be missed here by its word.
  for (const char* word : {"word0", "word1234", "word2399", "Chapter", "noteword", "Running", "website", "Author", "r0c0",
                           "r99c2", "Cell"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
  // The cross-references show the pages their targets landed on: an autotitle's and the floating image's.
  EXPECT_NE(text.find("see page 1"), std::string::npos);
  EXPECT_EQ(doc_->xrefMap->xRefItemForKey(pf::String::fromUTF8("figure1"))->type, kLWXRefItemFloatingElement);
  EXPECT_EQ(doc_->xrefMap->targetInfo(pf::String::fromUTF8("figure1"))->imageTitle().utf8(), "Figure");
  // The expected page number is taken from the map and not written into the test, so a change of
  // layout that moves "sec2" does not break it. What must hold is that the printed text and the
  // map agree.
  pf::String page = doc_->xrefMap->targetInfo(pf::String::fromUTF8("sec2"))->pageNumberString();
  EXPECT_NE(text.find("see page " + page.utf8()), std::string::npos);
}

TEST_F(RenderedDocument, TheTableCrossesAPage) {
  // Pages are collected in a set, so several table lines on one page count once. Two entries
  // therefore mean that the table really continues on another page.
  std::set<int32_t> pagesWithTable;
  for (const auto& page : *pages_)
    for (uint32_t i = 0; i < page->columnCount(); ++i)
      if (LWStrikeBox* box = page->columnAtIndex(i)->mainFrame())
        for (const auto& line : box->lines())
          if (dynamic_cast<LWTableRenderLine*>(line.get())) pagesWithTable.insert(page->pageIndex());
  EXPECT_GE(pagesWithTable.size(), 2u);
}

TEST_F(RenderedDocument, DestinationsAndLinks) {
  std::string dests = run("pdfinfo -dests '" + *pdf_ + "'");
  // The last name contains parentheses, a backslash and accented letters. The first two have a
  // meaning of their own in PDF strings and must be escaped when written, or the name would be cut
  // short or spoil the file.
  for (const char* name : {"sec1", "sec2", "figure1", "mark1", "end (3) \\ \u00e9t\u00e9"})
    EXPECT_NE(dests.find(name), std::string::npos) << name << "\n" << dests;
  // Links: the internal one to sec2 and the https one; the script address is refused.
  std::string qdf = *dir_ + "/doc.qdf";
  // The file is written again with its streams uncompressed and without object streams. Only then
  // do links and destination names stand as readable bytes that a plain search can find.
  run("qpdf --qdf --object-streams=disable '" + *pdf_ + "' '" + qdf + "'");
  std::ifstream in(qdf, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("https://example.org/"), std::string::npos);
  EXPECT_NE(bytes.find("/Dest (sec2)"), std::string::npos);
  EXPECT_EQ(bytes.find("javascript"), std::string::npos);
}

TEST_F(RenderedDocument, PageMatchesItsReferencePicture) {
  std::string base = *dir_ + "/page";
  // At 36 dots per inch a pixel covers 2 points. The picture stays small, while a line or column
  // that moves by a few points still changes it.
  run("pdftoppm -r 36 -f 1 -l 1 -png '" + *pdf_ + "' '" + base + "'");
  std::string produced = base + "-1.png";
  // pdftoppm pads the page number to the width of the last page's number, so a document of ten
  // pages or more gives -01 where a shorter one gives -1.
  if (!std::filesystem::exists(produced)) produced = base + "-01.png";
  std::string reference = (tavren_test::fixturesDir() / "render" / "page1.png").string();
  // With the variable set, the new picture replaces the reference before the comparison. Such a
  // run compares the picture with itself, so the new reference has to be looked at by eye.
  if (getenv("TAVREN_UPDATE_RENDER_REFERENCES")) std::filesystem::copy_file(produced, reference,
                                                                           std::filesystem::copy_options::overwrite_existing);
  cairo_surface_t* a = cairo_image_surface_create_from_png(produced.c_str());
  cairo_surface_t* b = cairo_image_surface_create_from_png(reference.c_str());
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> ownA(a, cairo_surface_destroy), ownB(b, cairo_surface_destroy);
  // cairo answers a surface in an error state, never null, if a file can't be read. The status
  // must be checked before the size and the pixels are used, and both surfaces can be destroyed in
  // either case.
  ASSERT_EQ(cairo_surface_status(a), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(b), CAIRO_STATUS_SUCCESS) << reference;
  int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  ASSERT_EQ(w, cairo_image_surface_get_width(b));
  ASSERT_EQ(h, cairo_image_surface_get_height(b));
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const unsigned char* pa = cairo_image_surface_get_data(a);
  const unsigned char* pb = cairo_image_surface_get_data(b);
  // Rows may be padded, and differently in the two surfaces, so each row start is computed from
  // its own stride and not from the width.
  int strideA = cairo_image_surface_get_stride(a), strideB = cairo_image_surface_get_stride(b);
  // Single bytes are compared, four to a pixel, and one counts as different when it is off by more
  // than 48 of 255. The limit is a share of all bytes: a picture of 300 by 400 has 480000, so
  // fewer than 960 may differ.
  long differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 4; ++x)
      if (std::abs(int(pa[y * strideA + x]) - int(pb[y * strideB + x])) > 48) ++differing;
  // Anti-aliasing may differ between machines; the layout may not.
  EXPECT_LT(double(differing) / (w * h * 4), 0.002);
}

TEST_F(RenderedDocument, RevisionBarsDrawnIntoThePDF) {
  // The first page's main text marked as changed: the PDF stays clean and differs from the unmarked page only in a
  // narrow bar before the column.
  MainColumnChanged provider;
  LWRenderedPage& first = *(*pages_)[0];
  first.renderRevisionMarks(provider);
  std::string marked = *dir_ + "/marked.pdf";
  pf::Ref<pf::Error> error;
  // A PDF of the first page alone is enough, and it leaves the suite's own file unmarked as the
  // picture to compare with.
  const bool ok = LWWriteRenderedPagesToPDF({(*pages_)[0]}, marked, {}, 0, &error);
  // The marks are taken off before the result is asserted. A failing assertion leaves the test at
  // once, and the shared page would stay marked for the tests after it.
  first.clearRevisionMarks();
  ASSERT_TRUE(ok);
  EXPECT_NE(run("qpdf --check '" + marked + "'").find("No syntax or stream encoding errors found"), std::string::npos);
  auto raster = [&](const std::string& pdf, const std::string& base) {
    // At 72 dots per inch a pixel is one point, so pixel columns can be compared directly with
    // positions from the layout. With -singlefile the name has no page number added, whatever the
    // page count.
    run("pdftoppm -r 72 -f 1 -l 1 -singlefile -png '" + pdf + "' '" + base + "'");
    return std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>(
        cairo_image_surface_create_from_png((base + ".png").c_str()), cairo_surface_destroy);
  };
  auto a = raster(*pdf_, *dir_ + "/plain1"), b = raster(marked, *dir_ + "/marked1");
  ASSERT_EQ(cairo_surface_status(a.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(b.get()), CAIRO_STATUS_SUCCESS);
  const int w = cairo_image_surface_get_width(a.get()), h = cairo_image_surface_get_height(a.get());
  ASSERT_EQ(w, cairo_image_surface_get_width(b.get()));
  ASSERT_EQ(h, cairo_image_surface_get_height(b.get()));
  const unsigned char* pa = cairo_image_surface_get_data(a.get());
  const unsigned char* pb = cairo_image_surface_get_data(b.get());
  const int stride = cairo_image_surface_get_stride(a.get());
  // The set gathers the pixel columns that changed and minY and maxY the rows. Starting with minY
  // at the height and maxY at -1 lets the first difference set both.
  std::set<int> xs;
  int minY = h, maxY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (std::abs(int(pa[y * stride + x * 4]) - int(pb[y * stride + x * 4])) > 96) {
        xs.insert(x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  ASSERT_FALSE(xs.empty()) << "no bar drawn";
  EXPECT_GT(maxY - minY, 100);  // beside the whole column of text
  // Every changed pixel lies in the 2-point band 7 points before a column's text.
  std::vector<float> lefts;
  // The left edge of a column's text is the sum of four origins: the content area on the page, the
  // band in it, the column in the band and the main frame in the column. Each is relative to the
  // one around it.
  const LWRenderedFlachta& band = *first.flachtas()[0];
  for (const auto& column : band.columns())
    if (LWStrikeBox* main = column->mainFrame())
      lefts.push_back(first.contentBounds().origin.x + band.bounds().origin.x + column->bounds().origin.x +
                      main->box().origin.x);
  ASSERT_FALSE(lefts.empty());
  // The bar covers left - 7 to left - 5. One pixel more is allowed on each side for edges that
  // fall between pixels. Any change elsewhere, such as text that moved because of the marks, fails
  // here.
  for (int x : xs)
    EXPECT_TRUE(std::any_of(lefts.begin(), lefts.end(), [&](float left) { return x >= left - 8 && x <= left - 4; }))
        << x;
}

// The positions are read from the rendered page and turned into points, which must lead back to
// the same boxes and offsets. The test therefore holds for any layout that has a second column and
// a footnote on the first page.
TEST_F(RenderedDocument, HitTestsOnRenderedPages) {
  LWRenderedPage& first = *(*pages_)[0];
  ASSERT_FALSE(first.flachtas().empty());
  LWRenderedColumn* col = first.columnAtIndex(0);
  ASSERT_NE(col, nullptr);
  ASSERT_NE(col->mainFrame(), nullptr);
  // A click at the left end of the column's first line lands at the page's first offset.
  pf::Rect content = first.contentBounds();
  LWRenderedFlachta& band = *first.flachtas()[0];
  // Lines fill the frame from the top, so 3 points under its top edge lies in the first line.
  float y = content.origin.y + band.bounds().origin.y + col->mainFrame()->box().origin.y +
            col->mainFrame()->box().size.height - 3;
  LWStrikeBox* box = nullptr;
  auto part = first.pixelToDocumentPart({content.origin.x + 1, y}, false, &box);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->kind, LWRenderDocumentPart::MainColumn);
  LWTextLocationEdge e = first.hitTestDocumentPart(*part, {content.origin.x + 0.5f, y}, true, &box);
  EXPECT_EQ(LWTextLocationRootOffset(e.location), first.logicalOffset());
  EXPECT_EQ(box, col->mainFrame());
  // The second column's text follows the first's.
  LWRenderedColumn* second = first.columnAtIndex(1);
  ASSERT_NE(second, nullptr);
  // The columns' ranges must join without a gap or an overlap. Otherwise a click or a selection at
  // the change of column would skip or repeat characters.
  EXPECT_EQ(second->logicalOffset(), col->logicalOffset() + col->logicalLength());
  // A footnote frame on the first page maps to its note.
  ASSERT_FALSE(col->footnoteFrames().empty());
  LWNoteFrame& note = *col->footnoteFrames()[0];
  float ny = content.origin.y + band.bounds().origin.y + note.box().origin.y + note.box().size.height / 2;
  // The point is 100 points in, past the note's symbol at the left. Near the left edge the answer
  // could be the symbol and not the note.
  part = first.pixelToDocumentPart({content.origin.x + 100, ny}, false, &box);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->kind, LWRenderDocumentPart::Note);
  EXPECT_EQ(box, &note);
}


TEST_F(RenderedDocument, DeepHitTestsGoIntoTableCells) {
  LWRenderedPage& page = *(*pages_)[0];
  LWRenderedColumn* col = page.columnAtIndex(0);
  ASSERT_NE(col, nullptr);
  LWStrikeBox& box = *col->mainFrame();
  // The first line of the column that holds a table is searched for, and the assertion after the
  // loop covers the case that none is there. Each row of the table is a line of its own in the
  // box.
  size_t band = 0;
  while (band < box.lines().size() && !dynamic_cast<LWTableRenderLine*>(box.lines()[band].get())) ++band;
  ASSERT_LT(band, box.lines().size());
  auto& table = *static_cast<LWTableRenderLine*>(box.lines()[band].get())->renderedTable();
  pf::Rect cell1 = table.getCellRect(table.cells()[1]->gridRect());
  // The page point over the middle of the band's second cell.
  pf::Rect content = page.contentBounds();
  LWRenderedFlachta& f = *page.flachtas()[0];
  // Every level adds its origin, from the content area down to the cell, and the table line adds
  // its bottom within the box. Half the cell's size then leads to its middle, away from borders,
  // which would answer a border and not a cell.
  pf::Point p{content.origin.x + f.bounds().origin.x + col->bounds().origin.x + box.box().origin.x + cell1.origin.x +
                  cell1.size.width / 2,
              content.origin.y + f.bounds().origin.y + col->bounds().origin.y + box.box().origin.y +
                  box.lineBottom(band) + cell1.origin.y + cell1.size.height / 2};
  LWTableHitTestResult result;
  LWStrikeBox* deepest = nullptr;
  LWTextLocationEdge e =
      page.hitTestDocumentPart(LWRenderDocumentPart::mainColumnPart(), p, true, &deepest, true, &result);
  EXPECT_EQ(result.kind, LWTableHitTestResult::Cell);
  EXPECT_EQ(result.cellIndex, 1u);
  ASSERT_TRUE(LWTextLocationInTable(e.location));
  // The location packs the cell's index together with the table's place in the text. It must be
  // tested for being in a table before it is unpacked.
  EXPECT_EQ(LWTextLocationGetLocationInTable(e.location).cellIndex, 1u);
  // The deepest box is the cell itself, since a cell is a box of lines like a column's main frame.
  // For a hit that is not deep, the same point stays at the table's one character.
  EXPECT_EQ(deepest, table.cells()[1].get());
  // Not deep: the band is one character.
  e = page.hitTestDocumentPart(LWRenderDocumentPart::mainColumnPart(), p, true, &deepest);
  EXPECT_FALSE(LWTextLocationInTable(e.location));

  // The second row's first cell shows a citation of its own text: a point on it is a citation location inside the
  // cell, packed into the table's location.
  size_t row1 = band + 1;
  ASSERT_TRUE(row1 < box.lines().size() && dynamic_cast<LWTableRenderLine*>(box.lines()[row1].get()));
  auto* bandLine = static_cast<LWTableRenderLine*>(box.lines()[row1].get());
  const LWRenderedTable& table1 = *bandLine->renderedTable();
  const LWRenderedTableCell& cell0 = *table1.cells()[0];
  auto* cellLine = dynamic_cast<LWTextRenderLine*>(cell0.lines()[0].get());
  ASSERT_TRUE(cellLine && cellLine->segments().size() == 1u);
  const LWTextRenderLine::Segment& citation = cellLine->segments()[0];
  // The x goes on from the column's frame through its inset, the grid's origin, the cell and the
  // cell's inset to the citation's place in its line. Leaving out one of them could put the point
  // on a neighbouring character.
  const float cx = content.origin.x + f.bounds().origin.x + col->bounds().origin.x + box.box().origin.x +
                   box.insetLeft() + table1.gridOrigin().x + cell0.box().origin.x + cell0.insetLeft() + citation.x;
  // The rounding extra of a table line lies under the table, so it is added to the line's bottom
  // before the grid. The last 2 points lift the point from the baseline into the letters.
  const float cy = content.origin.y + f.bounds().origin.y + col->bounds().origin.y + box.box().origin.y +
                   box.lineBottom(row1) + bandLine->heightRoundingExtra() + table1.gridOrigin().y +
                   cell0.box().origin.y + cell0.lineBottom(0) + cellLine->lineBaseline() + 2;
  // "(Cell 2021)": the point on its sixth character's leading half.
  const LWLineStrike& shown = *citation.container->strike();
  // Offsets within the citation count from 0, so 6 is the "2" that begins the year. One point to
  // the right of its left edge is in its leading half.
  const pf::Rect sixth = shown.selectionRects(shown.location() + 6, 1).front();
  std::optional<LWRenderedPage::DeepHit> hit = page.deepHitTest({cx + sixth.origin.x + 1, cy});
  ASSERT_TRUE(hit);
  ASSERT_TRUE(LWTextLocationInTable(hit->edge.location));
  EXPECT_EQ(LWTextLocationGetLocationInTable(hit->edge.location).cellIndex, 0u);
  EXPECT_EQ(LWTextLocationInlineType(hit->edge.location), kLWInlineLocationCitation);
  // Three numbers describe the hit: the cell's index, the place of the citation in the cell's
  // text, and the character within the text the citation shows. The last is needed because a
  // citation takes up less of the text than it displays.
  EXPECT_EQ(LWTextLocationInlineOffset(hit->edge.location), citation.offset);
  EXPECT_EQ(LWTextLocationGetFineOffset(hit->edge.location), 6u);
  EXPECT_TRUE(hit->edge.leadingEdge);
  EXPECT_EQ(hit->container, &cell0);
}

// The page is drawn into a recorder, and the order of the records is compared. In the PDF, later
// drawing covers earlier drawing, so the order is part of the result and not just a detail.
TEST_F(RenderedDocument, DrawingOrderThroughTheRecorder) {
  auto context = pf::GraphicsContext::recordingContext();
  LWRenderDrawOptions options;
  (*pages_)[0]->drawPage((*pages_)[0]->pageBounds(), *context, options, {1, 1, 1}, false, false);
  const auto& records = context->recorder()->records();
  // Line numbers and gutter line of the band come before its columns' text; the header and footer text after it;
  // the destinations and links last.
  std::vector<std::string> texts;
  size_t firstLink = records.size(), lastGlyphs = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    if (r.kind == pf::DrawingKind::GlyphRun) {
      texts.push_back(r.text.utf8());
      lastGlyphs = i;
    }
    // Three kinds of record carry navigation and no ink: named destinations, web links and links
    // within the document. The first of any of them must come after the last run of glyphs.
    if (r.kind == pf::DrawingKind::Destination || r.kind == pf::DrawingKind::URLLink ||
        r.kind == pf::DrawingKind::DestinationLink)
      firstLink = std::min(firstLink, i);
  }
  ASSERT_GT(texts.size(), 4u);
  // The band draws its line numbers before its columns, so the first text on the page is the
  // number of its first line.
  EXPECT_EQ(texts.front(), "1");  // the first line number
  auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
  EXPECT_LT(at("Chapter One"), at("Running head"));
  EXPECT_LT(at("Running head"), at("Page 1"));
  EXPECT_GT(firstLink, lastGlyphs);
}

}  // namespace

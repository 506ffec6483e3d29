// The strike tree: glyph-run strikes (clusters, carets, hit tests, parameters and drawing), containers, the vertical
// cluster, the strike box (drawing order, revision bars, hit tests that answer nothing outside, refresh), the
// divider, character rectangles and cursor rectangles.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/layout/StrikeTestSupport.h"
#include "layout/glyphs/GRARunAttributes.h"
#include "layout/strikes/LWCGStrike.h"
#include "layout/strikes/LWContainerStrike.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "layout/strikes/LWStrokeDrawing.h"
#include "layout/strikes/LWVerticalStrikeCluster.h"
#include "model/values/LWMarkerType.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"

namespace {

LWGlyphStrike glyph(float advance, uint16_t count = 1, bool attached = false, bool group = false) {
  LWGlyphStrike g;
  g.glyph = 3;
  g.advance = advance;
  g.count = count & 0x7FFF;
  g.group = group;
  g.attached = attached;
  return g;
}

LWFontMetrics metrics() { return LWFontMetrics{10, 4, 0, 2, 1, 6}; }

pf::Ref<LWCGStrike> run(std::vector<LWGlyphStrike> glyphs, pf::Range range, int16_t level = 0,
                        LWCGStrikeParameters* parameters = nullptr, LWCGStrikeSetup setup = {}) {
  setup.dirLevel = level;
  setup.fontMetrics = metrics();
  return pf::make<LWCGStrike>(std::move(glyphs), setup, range, parameters);
}

GRARunAttributes plainAttributes() {
  GRARunAttributes a{};
  a.fontMetrics = metrics();
  return a;
}

// Frees a parameters block when the test ends.
struct Parameters {
  LWCGStrikeParameters* p;
  explicit Parameters(const GRARunAttributes& a) : p(LWCGSP_AllocWithGlyphRunAttributes(a)) {}
  ~Parameters() { LWCGSP_Release(p); }
};

TEST(GlyphRunStrike, ClustersCaretsAndHits) {
  // A two-character ligature 10 wide: its characters share the advance.
  auto ligature = run({glyph(10, 2)}, {0, 2});
  EXPECT_EQ(ligature->advance().width, 10);
  EXPECT_FLOAT_EQ(ligature->getCharacterEdgePosition({1, true}).x, 5);
  EXPECT_EQ(ligature->hitTestStrike({4.9f, 0}, false), (LWCharacterEdge{0, true}));
  EXPECT_EQ(ligature->hitTestStrike({5, 0}, false), (LWCharacterEdge{2, false}));

  // A run that starts inside a cluster begun in the run before it.
  LWCGStrikeSetup continued;
  continued.lastBaseAdvance = 9;
  continued.lastClusterSize = 3;
  continued.lastClusterPosition = 1;
  auto rest = run({glyph(7)}, {0, 3}, 0, nullptr, continued);
  EXPECT_FLOAT_EQ(rest->getCharacterEdgePosition({0, true}).x, -6);
  EXPECT_FLOAT_EQ(rest->getCharacterEdgePosition({2, true}).x, 0);

  // An added hyphen at the run's end: the end edge lies after it.
  auto hyphenated = run({glyph(5), glyph(5), glyph(3, 0)}, {0, 2});
  EXPECT_EQ(hyphenated->advance().width, 13);
  EXPECT_FLOAT_EQ(hyphenated->getCharacterEdgePosition({2, false}).x, 13);

  // A base with a mark: the mark adds no advance and its character joins the cluster.
  auto marked = run({glyph(8), glyph(1, 1, true)}, {0, 2});
  EXPECT_EQ(marked->advance().width, 8);
  EXPECT_EQ(marked->hitTestStrike({6, 0}, false), (LWCharacterEdge{2, false}));

  // Right to left: the left end is the logical end; edges count from the right.
  auto rtl = run({glyph(4), glyph(6)}, {0, 2}, 1);
  rtl->translateTo(100, 0);
  EXPECT_EQ(rtl->hitTestStrike({100.5f, 0}, false), (LWCharacterEdge{2, false}));
  EXPECT_EQ(rtl->hitTestStrike({109, 0}, false), (LWCharacterEdge{0, true}));
  EXPECT_EQ(rtl->hitTestStrike({99, 0}, false), (LWCharacterEdge{2, false}));
  EXPECT_FLOAT_EQ(rtl->getCharacterEdgePosition({1, true}).x, 106);
  std::vector<pf::Rect> caret = rtl->getSelectionRegion({1, 0}, true, false);
  ASSERT_EQ(caret.size(), 1u);
  EXPECT_EQ(caret[0], pf::Rect(105, 0, 1, 10));  // a one-point caret left of the edge
  std::vector<pf::Rect> both = rtl->getSelectionRegion({0, 2}, true, true);
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0], pf::Rect(100, 0, 10, 0));
}

TEST(GlyphRunStrike, ParametersKeepEveryCombinationOfParts) {
  for (uint32_t number = 0; number < 128; number++) {
    GRARunAttributes a = plainAttributes();
    if (number & 0x01) a.fillType = 1, a.fillColor = {0.1f, 0.2f, 0.3f};
    if (number & 0x02) a.strokeType = 3, a.strokeWeight = -20, a.strokeColor = {0.4f, 0.5f, 0.6f};
    if (number & 0x04) a.lineType = LWCGLineUnder | LWCGLineDoubled;
    if (number & 0x08) a.lineStrokeType = 4, a.lineStrokeWeight = 2, a.lineStrokeColor = {0.7f, 0.8f, 0.9f};
    if (number & 0x10) a.backgroundType = 1, a.backgroundColor = {1, 0.5f, 0};
    if (number & 0x20) a.markerType = 5;
    if (number & 0x40) a.characterInsertionDeletionType = 2, a.characterInsertionDeletionAuthorID = 77;
    a.isHyperlink = number & 1;
    Parameters p(a);
    if (number == 0) {
      EXPECT_EQ(p.p, nullptr);
      continue;
    }
    ASSERT_NE(p.p, nullptr) << number;
    EXPECT_EQ(LWCGSP_GetFlags(p.p), number | ((number & 1) ? 0x80u : 0u)) << number;
    uint32_t expectedSize = 8;
    const uint32_t sizes[] = {12, 20, 4, 20, 12, 4, 8};
    for (int bit = 0; bit < 7; bit++)
      if (number & (1u << bit)) expectedSize += sizes[bit];
    EXPECT_EQ(LWCGSP_Size(p.p), expectedSize) << number;
    EXPECT_EQ(LWCGSP_GetFillColor(p.p) != nullptr, bool(number & 0x01));
    if (auto* c = LWCGSP_GetFillColor(p.p)) {
      EXPECT_EQ(c->Blue, 0.3f);
    }
    if (auto* s = LWCGSP_GetStroke(p.p)) {
      EXPECT_TRUE(s->type == 3 && s->weight == -20 && s->color.Green == 0.5f);
    }
    if (auto* l = LWCGSP_GetLine(p.p)) {
      EXPECT_EQ(*l, LWCGLineUnder | LWCGLineDoubled);
    }
    if (auto* s = LWCGSP_GetLineStroke(p.p)) {
      EXPECT_TRUE(s->type == 4 && s->weight == 2 && s->color.Red == 0.7f);
    }
    if (auto* b = LWCGSP_GetBackgroundColor(p.p)) {
      EXPECT_EQ(b->Green, 0.5f);
    }
    if (auto* m = LWCGSP_GetMarkerType(p.p)) {
      EXPECT_EQ(*m, 5);
    }
    EXPECT_EQ(LWCGSP_GetInsertionDeletionType(p.p) != nullptr, bool(number & 0x40));
    if (auto* id = LWCGSP_GetInsertionDeletionAuthorID(p.p)) {
      EXPECT_EQ(*id, 77u);
      EXPECT_EQ(*LWCGSP_GetInsertionDeletionType(p.p), 2);
    }
    // Shared by counting.
    EXPECT_EQ(LWCGSP_Retain(p.p), p.p);
    LWCGSP_Release(p.p);
  }
  // The self-test logs every combination.
  {
    pf::LogCapture capture;
    EXPECT_TRUE(TestStrikeParameters());
    ASSERT_EQ(capture.lines().size(), 128u);
    EXPECT_TRUE(capture.contains(u"Test number 0: Success"));
    EXPECT_TRUE(capture.contains(u"Test number 127: Success"));
  }
  // A bare hyperlink flag makes no record.
  GRARunAttributes link = plainAttributes();
  link.isHyperlink = 1;
  EXPECT_EQ(LWCGSP_AllocWithGlyphRunAttributes(link), nullptr);
  EXPECT_EQ(LWCGSP_GetFlags(nullptr), 0u);
  EXPECT_EQ(LWCGSP_GetLine(nullptr), nullptr);
}

// Stroked segments of the records, as (y, colour red) pairs.
std::vector<std::pair<float, float>> strokes(const std::vector<pf::DrawingRecord>& records) {
  std::vector<std::pair<float, float>> out;
  for (const pf::DrawingRecord& r : records)
    if (r.kind == pf::DrawingKind::Stroke) out.push_back({r.bounds().origin.y, r.color.red});
  return out;
}

class Delegate final : public LWDrawingDelegate {
 public:
  bool getChangesAuthorColor(uint32_t author, pf::RGBAComponents& color) override {
    if (author != 77) return false;
    color = {0.5f, 0, 1, 1};
    return true;
  }
  pf::RGBAComponents getHyperlinkColor() override { return {0.25f, 0, 1, 1}; }
};

TEST(GlyphRunStrike, DrawsBackgroundsAndLinesWhereTheyBelong) {
  // Doubled underline, thickness 1, position 2: lines 2.5 and 4.5 below the baseline, in the fill colour.
  GRARunAttributes a = plainAttributes();
  a.fillType = 1;
  a.fillColor = {0.75f, 0, 0};
  a.lineType = LWCGLineUnder | LWCGLineDoubled | LWCGLineThrough | LWCGLineOver;
  a.backgroundType = 1;
  a.backgroundColor = {0, 1, 0};
  Parameters p(a);
  auto strike = run({glyph(10), glyph(10)}, {0, 2}, 0, p.p);
  strike->translateTo(0, 20);
  auto context = pf::GraphicsContext::recordingContext();
  LWDrawingOptions onScreen;
  strike->drawStrikeBackground(*context, {}, onScreen);
  strike->drawStrike(*context, {}, onScreen);
  const auto& r = context->recorder()->records();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].kind, pf::DrawingKind::Fill);
  EXPECT_EQ(r[0].color, (pf::RGBAComponents{0, 1, 0, 1}));
  EXPECT_EQ(r[0].bounds(), pf::Rect(-0.5f, 16, 21, 14));  // descent below, ascent above, widened by half a point
  // Under (doubled), through (xHeight 6: at 3 above the baseline), over (ascent 10 less half the thickness).
  EXPECT_EQ(strokes(r), (std::vector<std::pair<float, float>>{
                            {17.5f, 0.75f}, {15.5f, 0.75f}, {24, 0.75f}, {22, 0.75f}, {29.5f, 0.75f}}));
  EXPECT_EQ(strike->drawnDescent(), 5);  // deepened to reach the doubled underline

  // A marker shows on screen and in print only when asked; else the background colour.
  GRARunAttributes m = plainAttributes();
  m.markerType = 1;
  m.backgroundType = 1;
  m.backgroundColor = {0, 0, 1};
  Parameters mp(m);
  auto marked = run({glyph(10)}, {0, 1}, 0, mp.p);
  for (auto [screen, print, marker] : {std::tuple{true, 0u, true}, {false, 0u, false}, {false, 1u, true}}) {
    auto c = pf::GraphicsContext::recordingContext();
    marked->drawStrikeBackground(*c, {}, LWDrawingOptions{screen, 0, print, nullptr});
    ASSERT_EQ(c->recorder()->records().size(), 1u);
    LWRGBColor markerColor = LWMarkerType::rgbColorWithMarkerTypeValue(1);
    pf::RGBAComponents expected = marker ? pf::RGBAComponents{markerColor.Red, markerColor.Green, markerColor.Blue, 1}
                                         : pf::RGBAComponents{0, 0, 1, 1};
    EXPECT_EQ(c->recorder()->records()[0].color, expected);
  }

  // A tracked deletion by a known author: the deletion line in the author's colour; a hyperlink: its underline in
  // the hyperlink colour, in place of the run's own lines.
  GRARunAttributes d = plainAttributes();
  d.lineType = LWCGLineUnder;
  d.characterInsertionDeletionType = 2;
  d.characterInsertionDeletionAuthorID = 77;
  d.isHyperlink = 1;
  Parameters dp(d);
  auto deleted = run({glyph(10)}, {0, 1}, 0, dp.p);
  Delegate delegate;
  auto c = pf::GraphicsContext::recordingContext();
  deleted->drawStrike(*c, {}, LWDrawingOptions{true, 0, 0, &delegate});
  EXPECT_EQ(strokes(c->recorder()->records()),
            (std::vector<std::pair<float, float>>{{3, 0.5f}, {-2.5f, 0.25f}}));
  // Without the delegate's colour for the author, no deletion line.
  d.characterInsertionDeletionAuthorID = 5;
  Parameters unknown(d);
  auto plain = run({glyph(10)}, {0, 1}, 0, unknown.p);
  auto c2 = pf::GraphicsContext::recordingContext();
  plain->drawStrike(*c2, {}, LWDrawingOptions{true, 0, 0, &delegate});
  EXPECT_EQ(strokes(c2->recorder()->records()).size(), 1u);
}

TEST(GlyphRunStrike, DebugBoxOnlyOnScreenAndNotWhileBlocked) {
  LWCGStrikeSetup setup;
  setup.glyphEffect = 0x04;
  auto strike = run({glyph(10)}, {0, 1}, 0, nullptr, setup);
  EXPECT_FALSE(LWCGStrike::riveRozoOn());
  int announced = 0;
  const pf::NotificationCenter::Token observer = pf::NotificationCenter::defaultCenter().addObserver(
      nullptr, "LWRiverozoSettingsChanged", nullptr, [&announced](const pf::Notification&) { announced++; });
  LWCGStrike::setRiveRozoOn(true);
  LWCGStrike::setRiveRozoOn(true);
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(pf::UserDefaults::standardUserDefaults()->boolForKey("LWRiveRozoOn"));
  auto count = [&](bool onScreen) {
    auto c = pf::GraphicsContext::recordingContext();
    strike->drawStrike(*c, {}, LWDrawingOptions{onScreen, 0, 0, nullptr});
    return c->recorder()->records().size();
  };
  EXPECT_EQ(count(true), 1u);
  EXPECT_EQ(count(false), 0u);
  LWCGStrike::blockRiverozoDrawing();
  EXPECT_EQ(count(true), 0u);
  LWCGStrike::unblockRiverozoDrawing();
  LWCGStrike::setRiveRozoOn(false);
  EXPECT_EQ(count(true), 0u);
  pf::NotificationCenter::defaultCenter().removeObserverToken(observer);
}

TEST(ContainerStrike, CaretsSelectionsAndHitsByChild) {
  // Children [0, 2) at x 0 (20 wide) and [2, 5) at x 30 (30 wide); the container at 10, placed at (100, 50).
  auto a = run({glyph(10), glyph(10)}, {0, 2});
  auto b = run({glyph(10), glyph(10), glyph(10)}, {2, 3});
  b->translateTo(30, 0);
  auto container = pf::make<LWContainerStrike>(std::vector<pf::Ref<LWStrike>>{a, b}, pf::Range{10, 5});
  container->translateTo(100, 50);
  // A caret between two children belongs to the later one when leading, the earlier one when trailing.
  auto leading = container->getSelectionRegion({12, 0}, true, false);
  auto trailing = container->getSelectionRegion({12, 0}, false, false);
  ASSERT_EQ(leading.size(), 1u);
  ASSERT_EQ(trailing.size(), 1u);
  EXPECT_EQ(leading[0].origin, (pf::Point{130, 50}));
  EXPECT_EQ(trailing[0].origin, (pf::Point{120, 50}));
  EXPECT_TRUE(container->getSelectionRegion({20, 0}, true, false).empty());
  // A trailing edge at the container's start is looked up as its first character.
  EXPECT_EQ(container->getCharacterEdgePosition({10, false}).x, 100);
  EXPECT_EQ(container->getCharacterEdgePosition({14, true}).x, 150);
  // Hits inside a child answer offsets in the container's parent's numbering; outside every child, nothing.
  EXPECT_EQ(container->strikeAtOffset(13), b.get());
  EXPECT_EQ(container->hitTestStrike({101, 50}, true), (LWCharacterEdge{10, true}));
  EXPECT_EQ(container->hitTestStrike({159, 50}, true), (LWCharacterEdge{15, false}));
  EXPECT_TRUE(LWCharacterEdgeIsNotFound(container->hitTestStrike({125, 50}, true)));
  EXPECT_TRUE(LWCharacterEdgeIsNotFound(container->hitTestStrike({500, 50}, true)));
  EXPECT_TRUE(LWCharacterEdgeIsNotFound(container->hitTestStrike({99, 50}, true)));

  // A selection is one contiguous stretch of children: a child that answers nothing after one that answered ends
  // it, so the third child's part is left out.
  auto middle = pf::make<LWContainerStrike>(std::vector<pf::Ref<LWStrike>>{}, pf::Range{2, 1});
  auto c = run({glyph(10), glyph(10)}, {3, 2});
  c->translateTo(30, 0);
  auto three = pf::make<LWContainerStrike>(std::vector<pf::Ref<LWStrike>>{a, middle, c}, pf::Range{0, 5});
  auto rects = three->getSelectionRegion({1, 3}, true, true);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0], pf::Rect(10, 0, 10, 0));
}

// Stands in for lines: a strike of a given size that answers its start for every click.
class Band final : public LWStrike {
 public:
  Band(pf::Range range, float width, float height) : LWStrike(range) { setSize({width, height}); }
  LWCharacterEdge hitTestStrike(pf::Point, bool) const override { return {logicalOffset(), true}; }
  std::vector<pf::Rect> getSelectionRegion(pf::Range range, bool leading, bool) const override {
    if (!rangeRelevantToStrike(range, leading)) return {};
    return {pf::Rect(origin().x, origin().y, range.length ? advance().width : 0, advance().height)};
  }
  void drawStrike(pf::GraphicsContext& c, const pf::Rect&, const LWDrawingOptions&) override {
    c.setFillColor(0, 0, 0, 1);
    c.fillRect(bounds());
  }
};

pf::Ref<LWVerticalStrikeCluster> clusterOf(std::vector<pf::Ref<LWStrike>> lines) {
  uint32_t length = 0;
  for (const auto& l : lines) length += l->setLogicalOffset(length);
  auto cluster = pf::make<LWVerticalStrikeCluster>(std::move(lines), pf::Range{100, length});
  cluster->layout();
  return cluster;
}

TEST(VerticalStrikeCluster, StacksLinesAndAnswersClicks) {
  auto l1 = pf::make<Band>(pf::Range{0, 5}, 80, 10);
  auto l2 = pf::make<Band>(pf::Range{0, 7}, 120, 12);
  auto cluster = clusterOf({l1, l2});
  EXPECT_EQ(cluster->advance(), (pf::Size{120, 22}));
  EXPECT_EQ(l1->origin().y, 12);  // the first line at the top
  EXPECT_EQ(l2->origin().y, 0);
  EXPECT_EQ(cluster->hitTestStrike({5, -1}, true), (LWCharacterEdge{112, false}));  // below: the end
  EXPECT_EQ(cluster->hitTestStrike({5, 22}, true), (LWCharacterEdge{100, true}));   // above: the start
  EXPECT_EQ(cluster->hitTestStrike({5, 15}, true), (LWCharacterEdge{100, true}));
  EXPECT_EQ(cluster->hitTestStrike({5, 3}, true), (LWCharacterEdge{105, true}));
}

TEST(VerticalStrikeCluster, RefreshInvalidatesOnlyWhatMoved) {
  auto a = pf::make<Band>(pf::Range{0, 5}, 100, 10);
  auto b = pf::make<Band>(pf::Range{0, 5}, 100, 10);
  auto c = pf::make<Band>(pf::Range{0, 5}, 100, 10);
  auto old = clusterOf({a, b, c});
  // The same lines: nothing to redraw.
  {
    auto same = clusterOf({a, b, c});
    LWRefreshRegion region;
    same->collectRenderingChanges(old.get(), region);
    EXPECT_EQ(region.refreshRect().size.width, 0);
  }
  // The last line removed: only its old rectangle (the bottom 10 of the old 30).
  {
    auto shorter = pf::make<LWVerticalStrikeCluster>(std::vector<pf::Ref<LWStrike>>{a, b}, pf::Range{100, 10});
    shorter->translateTo(0, 10);  // the same top
    LWRefreshRegion region;
    shorter->collectRenderingChanges(old.get(), region);
    EXPECT_EQ(region.refreshRect(), pf::Rect(0, 0, 100, 10));
  }
  // A line inserted at the top: every line below it moved.
  {
    auto d = pf::make<Band>(pf::Range{0, 5}, 100, 10);
    auto taller = pf::make<LWVerticalStrikeCluster>(std::vector<pf::Ref<LWStrike>>{d, a, b, c}, pf::Range{100, 20});
    taller->translateTo(0, -10);  // the same top
    LWRefreshRegion region;
    taller->collectRenderingChanges(old.get(), region);
    EXPECT_EQ(region.refreshRect(), pf::Rect(0, -10, 100, 40));
  }
}

TEST(Divider, DrawsOneStrokeBlackWithoutColour) {
  LWDivider plain(12, true, 4, LWStrokeTypeSolid, 0.5f, std::nullopt, 0, 144);
  auto c = pf::GraphicsContext::recordingContext();
  plain.drawInContext(*c, {10, 20}, true, 0);
  ASSERT_EQ(c->recorder()->records().size(), 1u);
  const pf::DrawingRecord& r = c->recorder()->records()[0];
  EXPECT_EQ(r.kind, pf::DrawingKind::Stroke);
  EXPECT_EQ(r.color, (pf::RGBAComponents{0, 0, 0, 1}));
  EXPECT_EQ(r.bounds(), pf::Rect(10, 24, 144, 0));
  LWDivider none(12, false, 4, LWStrokeTypeSolid, 0.5f, pf::RGBAComponents{1, 0, 0, 1}, 0, 144);
  auto c2 = pf::GraphicsContext::recordingContext();
  none.drawInContext(*c2, {10, 20}, true, 0);
  EXPECT_TRUE(c2->recorder()->records().empty());
  EXPECT_EQ(none.height(), 12);
}

TEST(CharacterRects, OrderedByMidpointAndNearestEdges) {
  auto rects = pf::make<LWCharacterRectsArray>();
  // Characters 0 [0, 10) and 1 [10, 20), added out of order.
  rects->addCharacterRect({{1, true}, 10, {2, false}, 20});
  rects->addCharacterRect({{0, true}, 0, {1, false}, 10});
  ASSERT_EQ(rects->count(), 2u);
  EXPECT_EQ(rects->rectAtIndex(0).left.fOffset, 0u);
  // At the shared boundary the earlier character's right edge wins.
  EXPECT_EQ(rects->edgeForPosition(10), (LWCharacterEdge{1, false}));
  EXPECT_EQ(rects->edgeForPosition(17), (LWCharacterEdge{2, false}));
  EXPECT_EQ(rects->indexForEdge({1, true}), 1u);
  EXPECT_EQ(rects->indexForEdge({7, true}), pf::NotFound);
  EXPECT_EQ(rects->positionForEdge({2, false}), 20);
  EXPECT_EQ(rects->rightEdgeForPosition(12), (LWCharacterEdge{2, false}));
  EXPECT_EQ(rects->leftEdgeForPosition(12), (LWCharacterEdge{1, true}));
  EXPECT_EQ(rects->rightEdgeForPosition(25), (LWCharacterEdge{pf::NotFound, false}));
  EXPECT_EQ(rects->leftEdgeForPosition(0), (LWCharacterEdge{pf::NotFound, false}));
  EXPECT_EQ(pf::make<LWCharacterRectsArray>()->edgeForPosition(3), (LWCharacterEdge{pf::NotFound, true}));
}

TEST(CharacterRects, AWholeLineAtOnceKeepsTheOrderOfAddingOneByOne) {
  // Runs in both directions, zero-width characters and equal midpoints, which keep the order they came in.
  std::vector<LWCharacterRectsArray::Record> records;
  const float xs[][2] = {{0, 8}, {8, 8}, {30, 22}, {22, 14}, {14, 14}, {30, 38}, {38, 38}, {38, 38}, {46, 38}, {4, 4}};
  for (uint32_t i = 0; i < std::size(xs); i++) {
    const bool ltr = xs[i][0] <= xs[i][1];
    records.push_back(ltr ? LWCharacterRectsArray::Record{{i, true}, xs[i][0], {i + 1, false}, xs[i][1]}
                          : LWCharacterRectsArray::Record{{i + 1, false}, xs[i][1], {i, true}, xs[i][0]});
  }
  auto oneByOne = pf::make<LWCharacterRectsArray>();
  for (const auto& r : records) oneByOne->addCharacterRect(r);
  auto atOnce = pf::make<LWCharacterRectsArray>(records);
  ASSERT_EQ(atOnce->count(), oneByOne->count());
  for (uint32_t i = 0; i < atOnce->count(); i++) {
    EXPECT_EQ(atOnce->rectAtIndex(i).left, oneByOne->rectAtIndex(i).left) << i;
    EXPECT_EQ(atOnce->rectAtIndex(i).right, oneByOne->rectAtIndex(i).right) << i;
  }
}

TEST(CursorRects, ClippedToTheLimitAndKnownTypesOnly) {
  struct Target final : LWCursorRectTarget {
    std::vector<LWCursorRect> added;
    void addCursorRect(const LWCursorRect& r) override { added.push_back(r); }
  } target;
  const pf::Rect limit(0, 0, 100, 100);
  EXPECT_TRUE(LWCursorRectAddToTarget({2, pf::Rect(90, 90, 20, 20)}, target, limit));
  EXPECT_FALSE(LWCursorRectAddToTarget({2, pf::Rect(200, 0, 20, 20)}, target, limit));
  EXPECT_FALSE(LWCursorRectAddToTarget({9, pf::Rect(10, 10, 20, 20)}, target, limit));
  EXPECT_FALSE(LWCursorRectAddToTarget({-1, pf::Rect(10, 10, 20, 20)}, target, limit));
  ASSERT_EQ(target.added.size(), 1u);
  EXPECT_EQ(target.added[0].rect, pf::Rect(90, 90, 10, 10));
}

}  // namespace

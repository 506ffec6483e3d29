// Arrow moves on one laid-out line of 300 mixed Hebrew, English and number characters in a right-to-left
// paragraph (target: under 1 ms a move): one character right and left, one word right and one line up, each press
// timed alone on the thread's processor clock, so that a press the machine set aside for another program does not
// count its wait (median, 99th percentile and worst as counters). Beside them the character rectangles of the line
// built as the moves build them (edge positions in one pass, one sort) and the same rectangles built edge by edge
// with one insertion each, the way that costs the square of the line's length.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/text/LWArrowMovementsHelper.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedFlachta.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWTextRenderLine.h"
#include "tests/plugins/preview/PreviewTestSupport.h"

namespace {

// The processor time of this thread, in microseconds.
double threadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The paragraph: Hebrew words, English words and numbers in turn, 300 characters and its break.
std::u16string mixedLine() {
  const std::u16string pieces[] = {u"\u05E9\u05DC\u05D5\u05DD ", u"world ", u"\u05E2\u05D5\u05DC\u05DD ", u"123 ",
                                   u"\u05D6\u05D4 ", u"(mixed text) ", u"\u05E4\u05E1\u05E7\u05D4 ", u"45.6 "};
  std::u16string s;
  for (size_t i = 0; s.size() < 300; i++) s += pieces[i % std::size(pieces)];
  s.resize(300);
  return s;
}

struct Line300 final : LWArrowMovementsHelperOwner {
  preview_test::Document document;
  pf::Ref<LWTextModel> model;
  pf::Ref<LWTextModelLayout> layout;
  pf::Ref<LWRenderedPage> page;
  pf::Ref<LWString> string;
  pf::Ref<LWDocumentStringModel> strings;
  pf::Ref<LWArrowMovementsHelper> helper;
  LWArrowMovementsHelper::Line line;

  Line300() {
    document.addParagraph(mixedLine(), true);
    model = document.model();
    layout = LWLayOutTextModel(model, pf::Size{2400, 2400});  // square: no orientation turns it
    page = LWRenderTextModelPage(*layout, 0);
    string = pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(model->text()), nullptr, true, false);
    strings = pf::make<LWDocumentStringModel>(string, nullptr);
    helper = pf::make<LWArrowMovementsHelper>(this);
    line = helper->lineAtOffset(0);
  }
  LWPlainStringModel* plainStringModel() override { return strings.get(); }
  LWContainerLine getLineAtOffset(uint32_t offset, uint32_t& containerOffset, uint32_t& offsetCorrection,
                                  int32_t& lengthCorrection) override {
    LWStrikeBox* box = page->flachtas()[0]->columns()[0]->mainFrame();
    containerOffset = box->logicalOffset();
    return box->lineStrikeAtOffset(offset, offsetCorrection, lengthCorrection);
  }
  LWCharacterEdge leftEnd() const {
    return line.toModel(helper->getCharacterRectsForLine(line)->rectAtIndex(0).left);
  }
};

Line300& fixture() {
  static Line300* line = new Line300();
  return *line;
}

// Times each press alone; starts again at the line's left end whenever a press leaves the line.
template <class Move>
void timedMoves(benchmark::State& state, Move move) {
  Line300& l = fixture();
  if (l.line.modelLength() < 300) {
    state.SkipWithError(("the paragraph did not stay on one line: " + std::to_string(l.line.modelLength()) +
                         " characters on the first").c_str());
    return;
  }
  std::vector<double> times;
  LWCharacterEdge e = l.leftEnd();
  for (auto _ : state) {
    const double start = threadMicroseconds();
    bool steppedOut = false;
    const LWTextLocationEdge next = move(*l.helper, e, steppedOut);
    times.push_back(threadMicroseconds() - start);
    const LWCharacterEdge moved = LWTextLocationEdgeGetCharacterEdge(next);
    const uint32_t at = LWCharacterEdgeGetRealOffset(moved);
    e = steppedOut || at >= l.line.modelEnd() || LWCharacterEdgesEqual(moved, e) ? l.leftEnd() : moved;
    benchmark::DoNotOptimize(e);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_us"] = times[times.size() / 2];
  state.counters["p99_us"] = times[times.size() * 99 / 100];
  state.counters["worst_us"] = times.back();
  state.counters["characters"] = l.line.modelLength();
}

void BM_ArrowMoveRight(benchmark::State& state) {
  timedMoves(state, [](LWArrowMovementsHelper& h, LWCharacterEdge e, bool& out) {
    return h.moveCharacterEdgeRight(e, out);
  });
}
BENCHMARK(BM_ArrowMoveRight);

void BM_ArrowMoveLeft(benchmark::State& state) {
  // From the left end a move left leaves the line: walk from the right end instead.
  Line300& l = fixture();
  const pf::Ref<LWCharacterRectsArray> rects = l.helper->getCharacterRectsForLine(l.line);
  const LWCharacterEdge rightEnd = l.line.toModel(rects->rectAtIndex(rects->count() - 1).right);
  std::vector<double> times;
  LWCharacterEdge e = rightEnd;
  for (auto _ : state) {
    const double start = threadMicroseconds();
    bool steppedOut = false;
    const LWTextLocationEdge next = l.helper->moveCharacterEdgeLeft(e, steppedOut);
    times.push_back(threadMicroseconds() - start);
    const LWCharacterEdge moved = LWTextLocationEdgeGetCharacterEdge(next);
    e = steppedOut || LWCharacterEdgeGetRealOffset(moved) >= l.line.modelEnd() ? rightEnd : moved;
    benchmark::DoNotOptimize(e);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_us"] = times[times.size() / 2];
  state.counters["p99_us"] = times[times.size() * 99 / 100];
  state.counters["worst_us"] = times.back();
}
BENCHMARK(BM_ArrowMoveLeft);

void BM_ArrowMoveWordRight(benchmark::State& state) {
  timedMoves(state, [](LWArrowMovementsHelper& h, LWCharacterEdge e, bool& out) {
    return h.moveCharacterEdgeOneWordRight(e, false, false, out);
  });
}
BENCHMARK(BM_ArrowMoveWordRight);

void BM_ArrowMoveUp(benchmark::State& state) {
  timedMoves(state, [](LWArrowMovementsHelper& h, LWCharacterEdge e, bool& out) { return h.moveCharacterEdgeUp(e, out); });
}
BENCHMARK(BM_ArrowMoveUp);

// The rectangles of the line as every move builds them.
void BM_CharacterRectsOfTheLine(benchmark::State& state) {
  Line300& l = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(l.helper->getCharacterRectsForLine(l.line));
}
BENCHMARK(BM_CharacterRectsOfTheLine);

// The same rectangles edge by edge: each edge placed on its own, each rectangle inserted in order.
void BM_CharacterRectsEdgeByEdge(benchmark::State& state) {
  Line300& l = fixture();
  LWLineStrike& strike = *l.line.strike;
  for (auto _ : state) {
    auto rects = pf::make<LWCharacterRectsArray>();
    for (uint32_t i = 0; i < strike.length(); i++) {
      const uint32_t at = strike.location() + i;
      const float a = strike.getCharacterEdgePosition({at, true}).x;
      const float b = strike.getCharacterEdgePosition({at + 1, false}).x;
      const bool leadingLeft = a < b || (a == b && !strike.lineIsRTL());
      rects->addCharacterRect(leadingLeft ? LWCharacterRectsArray::Record{{at, true}, a, {at + 1, false}, b}
                                          : LWCharacterRectsArray::Record{{at + 1, false}, b, {at, true}, a});
    }
    benchmark::DoNotOptimize(rects);
  }
}
BENCHMARK(BM_CharacterRectsEdgeByEdge);

}  // namespace

BENCHMARK_MAIN();

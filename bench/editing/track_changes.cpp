/*
 * Times resolving and filtering tracked changes over generated texts whose revisions are spread at
 * a fixed step. One pair of benchmarks accepts or rejects every revision, and the other three
 * switch the display mode, the last of them also putting the result into a string with undo. All
 * take their input from one generator, called before the timed loop, so building the text is not
 * measured.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "editing/LWString.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// A text of about `units` units in paragraphs of 100, with `revisions` tracked changes spread evenly: insertions
// and deletions by two authors, alternating, each a word of 5 units.
pf::Ref<pf::MutableAttributedString> trackedText(uint32_t units, uint32_t revisions) {
  LWUDB_Initialize();
  auto ann = pf::make<LWChangeAuthor>("Ann", 0, 1, true);
  auto bob = pf::make<LWChangeAuthor>("Bob", 1, 2, true);
  std::u16string s;
  s.reserve(units + 1);
  // The strict comparison leaves between 1 and 100 units for the closing y's, so the subtraction
  // below cannot wrap. For 200,000 units the loop stops at 199,900 and 100 y's follow; the U+0003
  // makes the length units + 1.
  while (s.size() + 100 < units) {
    s.append(99, u'x');
    s += u'\r';
  }
  s.append(units - s.size(), u'y');
  s += u'\u0003';
  auto text = pf::make<pf::MutableAttributedString>(pf::String(std::move(s)));
  // For 200,000 units and 10,000 revisions the step is 20, so changes cover 10-14, 30-34 and so on
  // up to 199,990-199,994, and miss the returns at 99, 199 and onward. A step below 5 would make
  // neighbours overlap, and revisions must not be zero.
  const uint32_t step = units / revisions;
  for (uint32_t i = 0; i < revisions; ++i) {
    const bool insertion = i % 2 == 0;
    // Kind changes with every i and author with every second one: 0 is Ann's insertion, 1 Ann's
    // deletion, 2 Bob's insertion, 3 Bob's deletion. Each author thus has both kinds.
    auto record = pf::make<LWCharacterInsertionDeletion>(insertion ? kLWInsertion : kLWDeletion, false,
                                                         i % 4 < 2 ? ann : bob, double(i));
    text->addAttribute(insertion ? kCharacterInsertionKey : kCharacterDeletionKey, record,
                       pf::Range{i * step + 10, 5});
  }
  return text;
}

}  // namespace

// Accept all: 10,000 revisions in a text of 200,000 units (every deletion removed, every insertion kept).
static void BM_AcceptAllRevisions(benchmark::State& state) {
  auto text = trackedText(200000, uint32_t(state.range(0)));
  // Held in a Ref outside the loop because the call receives only the plain pointer.
  auto base = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                            LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0));
  for (auto _ : state) {
    // The result is released at the end of each iteration, so freeing it is part of the measured
    // time.
    auto result = attributedStringByAcceptingOrRejectingAllRevisions(*text, true, 7, base.get(), nullptr, nullptr, nullptr, false, true);
    benchmark::DoNotOptimize(result.get());
  }
}
BENCHMARK(BM_AcceptAllRevisions)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_RejectAllRevisions(benchmark::State& state) {
  // Here the benchmark argument is the number of revisions; in the display-mode benchmarks it is
  // the text length, with revisions fixed at 10,000.
  auto text = trackedText(200000, uint32_t(state.range(0)));
  for (auto _ : state) {
    auto result = attributedStringByAcceptingOrRejectingAllRevisions(*text, false, 7, nullptr, nullptr, nullptr, nullptr, false, true);
    benchmark::DoNotOptimize(result.get());
  }
}
BENCHMARK(BM_RejectAllRevisions)->Arg(10000)->Unit(benchmark::kMillisecond);

// A display-mode switch on a text of 1,000,000 units with 10,000 revisions: "Show Changes" to "Original" packs every
// insertion, then "Original" to "Final" unpacks them and packs every deletion.
static void BM_DisplayModeSwitch(benchmark::State& state) {
  // One million units give a step of 100, hence one change per full paragraph, at its offsets
  // 10-14: 5,000 insertions and 5,000 deletions. Only the switch to mode 0 is timed here.
  auto text = trackedText(uint32_t(state.range(0)), 10000);
  for (auto _ : state) {
    auto original = attributedStringByAdjustingToTrackChangesDisplayMode(*text, 0, nullptr, LWTextLocationMakePlain(0),
                                                                         7, nullptr, nullptr, false, true);
    benchmark::DoNotOptimize(original.get());
  }
}
BENCHMARK(BM_DisplayModeSwitch)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_DisplayModeSwitchOriginalToFinal(benchmark::State& state) {
  auto text = trackedText(uint32_t(state.range(0)), 10000);
  // The first switch is done once, outside the timing, so that the loop measures only going from
  // mode 0 to mode 2.
  auto original =
      attributedStringByAdjustingToTrackChangesDisplayMode(*text, 0, nullptr, LWTextLocationMakePlain(0), 7, nullptr, nullptr, false, true);
  for (auto _ : state) {
    auto final = attributedStringByAdjustingToTrackChangesDisplayMode(*original, 2, nullptr, LWTextLocationMakePlain(0),
                                                                      7, nullptr, nullptr, false, true);
    benchmark::DoNotOptimize(final.get());
  }
}
BENCHMARK(BM_DisplayModeSwitchOriginalToFinal)->Arg(1000000)->Unit(benchmark::kMillisecond);
// As the document does it: the filtered text put in place of the string's text with undo.
static void BM_DisplayModeSwitchThroughString(benchmark::State& state) {
  auto base = trackedText(uint32_t(state.range(0)), 10000);
  for (auto _ : state) {
    // Each iteration needs its own text, undo manager and string, since the replacement below
    // changes the string and records undo. Making them is left out of the timing, but their
    // destruction at the end of the body is not.
    state.PauseTiming();
    auto text = base->mutableCopy();
    // Declared before the string, which gets a plain pointer to it, so this Ref is released after
    // the string's.
    auto um = pf::make<LWUndoManager>(nullptr, false);
    auto string = pf::make<LWString>(text, um.get(), true, false);
    state.ResumeTiming();
    auto original = attributedStringByAdjustingToTrackChangesDisplayMode(*text, 0, nullptr, LWTextLocationMakePlain(0),
                                                                         7, nullptr, nullptr, false, true);
    string->setStringWithUndo(*original);
    benchmark::DoNotOptimize(string->length());
  }
}
BENCHMARK(BM_DisplayModeSwitchThroughString)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

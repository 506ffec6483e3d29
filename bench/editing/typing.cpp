// Editing a long document: one typed character end to end, and a paragraph-style change over the whole text.
//
// The document: 1,000,000 units in paragraphs of 100, 10,000 runs (the character size changes every 100 units, at
// the middle of each paragraph), 1,000 notes and 100 tables (two by two cells), in an editable text model with a
// controller and an undo manager, so that each keystroke goes through the string, its repairs, the end-of-text step,
// the damage fold for the client and the model's own damage and reflow request.
//
// The tracked cases type with track changes on, right after the author's own insertion: the typed character joins
// that insertion, so what one key costs must not depend on how long the insertion already is.
//
// Every allocation is counted (a replaced global operator new): the counters report allocations and bytes per
// keystroke and the largest single allocation, which must stay far below the text's size.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "editing/LWEditableTextModel.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "foundation/geometry/LWGridGeometry.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/Values.h"

namespace {

std::atomic<uint64_t> gAllocations{0}, gBytes{0}, gLargest{0};
std::atomic<int64_t> gLive{0};

void* counted(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  gBytes.fetch_add(n, std::memory_order_relaxed);
  gLive.fetch_add(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
  uint64_t largest = gLargest.load(std::memory_order_relaxed);
  while (n > largest && !gLargest.compare_exchange_weak(largest, n)) {}
  return p;
}
void release(void* p) {
  if (!p) return;
  gLive.fetch_sub(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

void* operator new(size_t n) { return counted(n); }
void* operator new[](size_t n) { return counted(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }

namespace {

constexpr uint32_t kUnits = 1000000;
constexpr uint32_t kParagraph = 100;

class Controller : public LWTextModelController {
 public:
  void noteStreamContainerChanged() override {}
  void numberingSchemeChanged() override {}
  void textNeedsReflow() override { ++reflows; }
  void styleSetChanged() override {}
  uint64_t reflows = 0;
};

struct Document {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("bench");
  pf::Ref<LWUndoManager> undo;
  Controller controller;
  pf::Ref<LWEditableTextModel> model;

  Document() {
    LWUDB_Initialize();
    undo = pf::make<LWUndoManager>(nullptr, false);
    auto paragraphStyle = LWParagraphStyle::styleWithParagraphStyleName("Body");
    set->addStyle(paragraphStyle.get());
    auto stream = LWNoteStream::streamWithName("Notes", *set);
    auto container = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream},
                                                     nullptr, nullptr, nullptr, nullptr, nullptr);
    pf::Ref<pf::Dictionary> sizes[2];
    for (int i = 0; i < 2; ++i) {
      sizes[i] = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
          {kParagraphStyleKey, paragraphStyle}, {kCharacterMainSizeKey, pf::box(10 + i)}});
    }
    // Paragraphs of 99 letters and a return; the size changes every 100 units, in mid-paragraph.
    std::u16string paragraph(kParagraph - 1, u'a');
    for (uint32_t i = 0; i < kParagraph - 1; i += 7) paragraph[i] = u' ';
    paragraph.push_back(u'\r');
    auto text = pf::make<pf::MutableAttributedString>();
    const pf::String body(paragraph);
    for (uint32_t p = 0; p < kUnits / kParagraph - 1; ++p) {
      text->appendAttributedString(pf::AttributedString(body.substring(pf::Range{0, 50}), sizes[p % 2]));
      text->appendAttributedString(pf::AttributedString(body.substring(pf::Range{50, 50}), sizes[(p + 1) % 2]));
    }
    // Notes every 10 paragraphs and tables every 100, each replacing a letter.
    for (uint32_t k = 0; k < 1000; ++k) {
      uint32_t at = k * 10 * kParagraph + 3;
      auto note = pf::make<LWNote>(pf::AttributedString(pf::String(u"note\u0003")), stream);
      auto d = text->attributesAtIndex(at)->mutableCopy();
      d->setObject(note, kInlineNoteKey);
      text->replaceCharacters(pf::Range{at, 1}, pf::AttributedString(pf::String(u"\uF600"), pf::Ref<pf::Dictionary>(d)));
    }
    for (uint32_t k = 0; k < 100; ++k) {
      uint32_t at = k * 100 * kParagraph + 5 * kParagraph + 9;
      std::vector<pf::Ref<LWTableCell>> cells;
      for (int c = 0; c < 4; ++c)
        cells.push_back(pf::make<LWTableCell>(LWGridRectMake(c % 2, c / 2, 1, 1),
                                              pf::AttributedString(pf::String(u"cell\u0003")),
                                              LWCellVerticalAlignment::top(), 2.0f, LWBackgroundColor::clearColor(),
                                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
      auto table = pf::make<LWTable>(cells, *LWTableGrid::gridWithTotalWidth(300, 2, false), 0.0f, 0.0f, k + 1);
      auto d = text->attributesAtIndex(at)->mutableCopy();
      d->setObject(table, kInlineTableKey);
      text->replaceCharacters(pf::Range{at, 1}, pf::AttributedString(pf::String(u"\uF400"), pf::Ref<pf::Dictionary>(d)));
    }
    std::u16string last(kParagraph - 1, u'z');
    last.push_back(u'\u0003');
    text->appendAttributedString(pf::AttributedString(pf::String(last), sizes[0]));
    model = LWEditableTextModel::modelWithStyleSet(text.get(), container, nullptr, set, nullptr, 0);
    model->setController(&controller, undo.get());
    model->getDemageAndClear();
  }
};

Document& document() {
  static Document* d = new Document();
  return *d;
}

// One keystroke as the editor makes it: the typed letter with the attributes of the character it goes in front of,
// inserted inside one bracket with the repairs after it; the client (the text model) folds the damage and asks for
// a reflow; layout then pulls the model's damage.
void BM_TypeOneCharacter(benchmark::State& state) {
  Document& doc = document();
  LWString* s = doc.model->textWrapper();
  const pf::String letter(u"x");
  uint64_t i = 0;
  uint64_t allocations = 0, bytes = 0;
  const uint64_t reflows0 = doc.controller.reflows;
  gLargest = 0;
  for (auto _ : state) {
    // Somewhere in the middle of a paragraph, hopping through the document.
    uint32_t paragraphs = kUnits / kParagraph;
    uint32_t at = uint32_t((i * 7919) % (paragraphs - 1)) * kParagraph + 20 + uint32_t(i % 7);
    ++i;
    uint64_t a0 = gAllocations, b0 = gBytes;
    pf::Ref<pf::Dictionary> attributes = s->skankyGetMutableAttributedString()->attributesAtIndex(at);
    auto typed = pf::make<pf::AttributedString>(letter, attributes);
    s->startModification();
    s->insertAttributedCharacters(*typed, at, true, true);
    s->patchRangingAttributesStartingFrom(at + 1);
    s->synchronizeEOT(false, false);
    s->endModification();
    benchmark::DoNotOptimize(doc.model->getDemageAndClear());
    allocations += gAllocations - a0;
    bytes += gBytes - b0;
    // One run of typing is one undo group; close it now and then as the idle beat would.
    if (i % 1000 == 0) doc.undo->closeAllOpenGroups();
  }
  state.counters["allocs_per_key"] = benchmark::Counter(double(allocations) / double(i));
  state.counters["bytes_per_key"] = benchmark::Counter(double(bytes) / double(i));
  state.counters["largest_alloc"] = benchmark::Counter(double(gLargest.load()));
  state.counters["text_units"] = benchmark::Counter(double(s->length()));
  state.counters["reflows_per_key"] = benchmark::Counter(double(doc.controller.reflows - reflows0) / double(i));
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMicrosecond);

// Typing with track changes on. The document holds `runs` insertions by one author, each `runLength` units long
// (a return every 100 units, as typed), one per paragraph; every key is typed at the end of one of them, in turn,
// with the character attributes of the insertion's last character, through the tracked insertion operation.
struct TrackedTyping {
  Document doc;
  pf::Ref<LWChangeAuthor> ann = pf::make<LWChangeAuthor>("Ann", 0, 1u, true);
  uint32_t runs, runLength;
  std::vector<uint32_t> ends;  // each insertion's end before any key was typed

  TrackedTyping(uint32_t runs, uint32_t runLength) : runs(runs), runLength(runLength) {
    LWString* s = doc.model->textWrapper();
    std::u16string insertion(runLength, u'i');
    for (uint32_t k = 99; k < runLength; k += 100) insertion[k] = u'\r';
    auto attributes = s->skankyGetMutableAttributedString()->attributesAtIndex(30)->mutableCopy();
    removeNonCharacterAttributes(*attributes);
    const pf::AttributedString inserted{pf::String(insertion), pf::Ref<pf::Dictionary>(attributes)};
    const uint32_t step = (kUnits / kParagraph - 1) / runs * kParagraph;
    // From the back, so that the offsets in front stay put.
    for (uint32_t r = runs; r-- > 0;)
      LWStringInsertAttributedCharacters(*s, inserted, r * step + 30, false, ann.get(), false);
    for (uint32_t r = 0; r < runs; ++r) ends.push_back(r * step + 30 + (r + 1) * runLength);
    doc.undo->closeAllOpenGroups();
    doc.undo->reset();
    doc.model->getDemageAndClear();
  }
};

void typeTracked(benchmark::State& state, TrackedTyping& t) {
  LWString* s = t.doc.model->textWrapper();
  pf::MutableAttributedString* text = s->skankyGetMutableAttributedString();
  // A return every 100 keys, so that the paragraph being typed in stays as long as the document's.
  const pf::String letter(u"x"), newline(u"\r");
  uint64_t i = 0, allocations = 0, bytes = 0;
  gLargest = 0;
  for (auto _ : state) {
    // Pass q types one key into every insertion in order: those before insertion j got q + 1 keys, j itself q.
    const uint64_t q = i / t.runs, j = i % t.runs;
    const uint32_t at = uint32_t(t.ends[j] + j * (q + 1) + q);
    ++i;
    uint64_t a0 = gAllocations, b0 = gBytes;
    auto attributes = text->attributesAtIndex(at - 1)->mutableCopy();
    removeNonCharacterAttributes(*attributes);
    const pf::AttributedString typed{i % 100 == 99 ? newline : letter, pf::Ref<pf::Dictionary>(attributes)};
    LWStringInsertAttributedCharacters(*s, typed, at, false, t.ann.get(), false);
    benchmark::DoNotOptimize(t.doc.model->getDemageAndClear());
    allocations += gAllocations - a0;
    bytes += gBytes - b0;
    if (i % 100 == 0) {
      // The idle beat closes the typing group; what the undo actions keep is let go now and then.
      state.PauseTiming();
      t.doc.undo->closeAllOpenGroups();
      if (i % 1000 == 0) t.doc.undo->reset();
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_key"] = benchmark::Counter(double(allocations) / double(i));
  state.counters["bytes_per_key"] = benchmark::Counter(double(bytes) / double(i));
  state.counters["largest_alloc"] = benchmark::Counter(double(gLargest.load()));
  state.counters["insertion_units"] = benchmark::Counter(double(t.runLength + (i + t.runs - 1) / t.runs));
}

// One tracked key after 10 of the author's tracked characters (2,000 insertions: the last thousand keys come after
// 11).
void BM_TypeTrackedAfter10(benchmark::State& state) {
  static TrackedTyping* t = new TrackedTyping(2000, 10);
  typeTracked(state, *t);
}
BENCHMARK(BM_TypeTrackedAfter10)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// One tracked key after 100,000 of the author's tracked characters (1,000 paragraphs of one insertion).
void BM_TypeTrackedAfter100000(benchmark::State& state) {
  static TrackedTyping* t = new TrackedTyping(1, 100000);
  typeTracked(state, *t);
}
BENCHMARK(BM_TypeTrackedAfter100000)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Select all, new paragraph style: the attribute set over the whole text through the string (undoable, damaged),
// then the ranging attributes repaired. Reports what the undo action keeps alive against the text's own size.
void BM_SelectAllParagraphStyle(benchmark::State& state) {
  Document& doc = document();
  LWString* s = doc.model->textWrapper();
  auto styles = std::vector<pf::Ref<LWParagraphStyle>>{LWParagraphStyle::styleWithParagraphStyleName("One"),
                                                       LWParagraphStyle::styleWithParagraphStyleName("Two")};
  int64_t undoBytes = 0;
  uint64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    doc.undo->reset();
    int64_t live0 = gLive;
    state.ResumeTiming();
    uint32_t length = s->length();
    s->startModification();
    s->applyAttributeShallow(kParagraphStyleKey, styles[n % 2], pf::Range{0, length - 1});
    s->synchronizeEOT(false, false);
    s->endModification();
    benchmark::DoNotOptimize(doc.model->getDemageAndClear());
    state.PauseTiming();
    doc.undo->closeAllOpenGroups();
    undoBytes += gLive - live0;
    ++n;
    state.ResumeTiming();
  }
  // The text itself: two bytes a unit.
  double textBytes = 2.0 * s->length();
  state.counters["undo_bytes"] = benchmark::Counter(double(undoBytes) / double(n));
  state.counters["undo_over_text"] = benchmark::Counter(double(undoBytes) / double(n) / textBytes);
}
BENCHMARK(BM_SelectAllParagraphStyle)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

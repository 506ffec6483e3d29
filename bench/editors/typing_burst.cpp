// A typed burst through the text editor to the damage record the document's layout would receive, in a text of
// 1,000,000 units (paragraphs of 100, the character size changing every 50), without layout: what the editor adds to
// a keystroke before the reflow. Beside it, the same characters inserted straight into the string (the reference:
// the string's own cost of one modification and its damage fold).
#include <benchmark/benchmark.h>

#include <string>

#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/text/LWTextEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/Values.h"

namespace {

constexpr uint32_t kUnits = 1000000;
// Each character run built below is a literal 50 units long, half a paragraph, so a change here
// needs the same change in Document().
constexpr uint32_t kParagraph = 100;

// Counts the calls, not the units they cover, so a burst reported in one piece adds one however
// long it is.
struct DamageCounter : LWStringClient {
  uint64_t reports = 0;
  void lwStringClientStringChanged(LWString*, const LWDemageRecord&) override { ++reports; }
};

struct Owner : LWTextEditorOwner {
  LWUndoManager* undo = nullptr;
  LWUndoManager* undoManagerForTextEditor(LWTextEditor*) override { return undo; }
};

struct Document {
  pf::ManualRunLoop loop;
  // Declared after the loop and before everything else: the loop is current while the later
  // members are made, and stays current until they have been destroyed.
  pf::ScopedCurrentRunLoop installed{&loop};
  pf::Ref<LWUndoManager> undo = pf::make<LWUndoManager>(nullptr, false);
  pf::Ref<LWString> string;
  pf::Ref<LWDocumentStringModel> model;
  DamageCounter damage;
  Owner owner;
  pf::Ref<LWTextEditor> editor;

  Document() {
    LWUDB_Initialize();
    auto text = pf::make<pf::MutableAttributedString>();
    std::u16string paragraph;
    // Stops at 99 letters so that the break added after them makes exactly 100 units.
    for (uint32_t i = 0; i + 1 < kParagraph; ++i) paragraph += char16_t(u'a' + i % 26);
    paragraph += u'\r';
    for (uint32_t at = 0; at + kParagraph <= kUnits; at += kParagraph)
      for (uint32_t half = 0; half < 2; ++half) {
        auto attributes = pf::make<pf::MutableDictionary>();
        // Neighbouring runs always differ in size, so they cannot merge. The paragraph at 0 gets
        // 10 and 11, the one at 100 gets 12 and 13, and the one at 300 gets 16 and, as 7 % 7 is 0,
        // 10 again.
        attributes->setObject(pf::Number::withDouble(10 + (at / 50 + half) % 7), kCharacterMainSizeKey);
        text->appendAttributedString(pf::AttributedString(
            pf::String(std::u16string_view(paragraph).substr(half * 50, 50)), attributes));
      }
    string = LWString::wrapping(text, false);
    string->setUndoManager(undo.get());
    model = pf::make<LWDocumentStringModel>(string, nullptr);
    string->registerClient(&damage);
    // Set before the editor is made, because undoManagerForTextEditor answers with this pointer
    // and would give null until then.
    owner.undo = undo.get();
    editor = pf::make<LWTextEditor>(&owner);
    editor->setStringModelProvider(model.get(), true, true, false, true, true, true);
    editor->startWorking();
    editor->setIsFocused(true);
  }
  // The editor goes first, while the model and owner it was given still exist. The counter must
  // then leave the string's clients, since members die in reverse order and damage would be gone
  // before the string that was handed its address.
  ~Document() {
    editor = nullptr;
    string->unregisterClient(&damage);
  }
};

const pf::String kBurst[] = {pf::String(u"x"), pf::String(u"typing"), pf::String(u"a burst of thirty characters..")};

void BM_EditorTypedBurstToDamage(benchmark::State& state) {
  Document d;
  const pf::String& burst = kBurst[state.range(0)];
  // Unit 500,017 is the 18th of its paragraph and lies within the run 500,000 to 500,049, so the
  // insertion touches neither a paragraph break nor a change of size.
  const uint32_t middle = kUnits / 2 + 17;
  for (auto _ : state) {
    state.PauseTiming();
    d.editor->setSelectedRange({middle, 0});
    state.ResumeTiming();
    d.editor->typeStringAtSelection(burst, nullptr);
    state.PauseTiming();
    // Takes the burst out again, untimed, so that every pass types into a text of the same length
    // at the same place. The undo manager is reset as well, so that passes do not build on each
    // other's undo state.
    d.string->removeCharactersInRange({middle, burst.length()}, true, false);
    d.undo->reset();
    state.ResumeTiming();
  }
  state.counters["units"] = burst.length();
  benchmark::DoNotOptimize(d.damage.reports);
}
BENCHMARK(BM_EditorTypedBurstToDamage)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_StringInsertToDamageReference(benchmark::State& state) {
  Document d;
  const pf::String& burst = kBurst[state.range(0)];
  const uint32_t middle = kUnits / 2 + 17;
  for (auto _ : state) {
    d.string->startModification();
    // The attributes come from unit 500,016, in the same run as the insertion point, so the new
    // characters continue that run's size.
    LWStringInsertAttributedCharacters(*d.string, pf::AttributedString(burst, d.model->attributesAtIndex(middle - 1)),
                                       middle, false, nullptr, false);
    d.string->endModification();
    state.PauseTiming();
    d.string->removeCharactersInRange({middle, burst.length()}, true, false);
    d.undo->reset();
    state.ResumeTiming();
  }
  state.counters["units"] = burst.length();
}
BENCHMARK(BM_StringInsertToDamageReference)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

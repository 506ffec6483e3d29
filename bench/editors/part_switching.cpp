// Switching the current editor between the main text and a footnote and back, in a text model of 1,000,000
// characters with 1,000 footnotes (the benchmark text model of bench/support), without layout: what the multipart
// editor adds to a click into a note and back (stopping one editor, releasing what was made for it, making the
// note's string model and container provider, starting the other, selecting). Target: under 5 ms for the round trip.
#include <benchmark/benchmark.h>

#include "bench/support/BenchTextModel.h"
#include "editing/LWEditableTextModel.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWTextLocationQueries.h"

namespace {

struct Document : LWMultipartEditorOwner {
  pf::Ref<LWUndoManager> undo = pf::make<LWUndoManager>(nullptr, false);
  pf::Ref<LWEditableTextModel> model;
  pf::Ref<LWMultipartEditor> editor;
  pf::Ref<LWNote> note;
  uint32_t noteOffset = 0;

  Document() {
    LWUDB_Initialize();
    LWTavrenLayoutStartup();
    model = LWEditableTextModel::modelWithTextModel(*benchdoc::makeModel());
    model->setController(nullptr, undo.get());
    editor = pf::make<LWMultipartEditor>(this);
    const pf::MutableAttributedString& text = *model->text();
    // A note in the middle of the text.
    for (uint32_t i = text.length() / 2; i < text.length(); ++i)
      if (text.characterAtIndex(i) == kLWNoteCharacter) {
        noteOffset = i;
        break;
      }
    note = noteAtTextLocation(text, LWTextLocationMakePlain(noteOffset));
  }
  LWUndoManager* undoManagerForMultipartEditor(LWMultipartEditor*) override { return undo.get(); }
  LWEditableTextModel* textModelForMultipartEditor(LWMultipartEditor*) override { return model.get(); }
};

void BM_MainTextToFootnoteAndBack(benchmark::State& state) {
  Document d;
  if (!d.note) {
    state.SkipWithError("no footnote in the text");
    return;
  }
  pf::Ref<LWDocumentPart> notePart = LWDocumentPart::documentPartWithNote(d.note);
  pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
  for (auto _ : state) {
    d.editor->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(1), 0), notePart, 0);
    d.editor->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(d.noteOffset + 1), 0), main, 0);
  }
  benchmark::DoNotOptimize(d.editor->currentEventResponderEditor());
}
BENCHMARK(BM_MainTextToFootnoteAndBack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

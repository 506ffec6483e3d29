// One character typed into a text model and laid out again to the new plan (the model edit, the relayout with the
// previous layout's pages and lines, the post-layout pass), in the first, the middle and the last paragraph of the
// mixed Hebrew/Arabic/English document (tools/layout/MixedDocumentGenerator.h, a footnote in every third
// paragraph) of 4,000, 16,000 and 32,000 paragraphs (about 500, 2,000 and 4,000 A4 pages). Each pass types a
// character or takes the last one out again, in turn. Median and 99th percentile per keystroke are reported as
// counters. Target: under 1 ms at every size and place.
// Beside it, the same measure for a character typed in the middle of one 200,000-character paragraph (target
// 5 ms), a cell of a 10,000-row table changed, directly and through the cell editor's string (2 ms), a character
// typed in the paragraph after a 5,000-row table, a paragraph holding a footnote deleted and put back in a document
// of about 1,000 pages (5 ms; also with the pages past the change left for idle time, and the time of the idle
// passes that finish them apart) and the same for a paragraph holding a citation in such a document whose pages
// also record citations, numbered lines and cross-references (5 ms), a character typed in a document whose notes
// are endnotes (1 ms) and an endnote reference added there (1 ms, the pages at the end that show the endnotes laid
// out again); and the body
// paragraph style changed, relaid out beside a fresh layout (no slower than it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "editing/LWEditableTextModel.h"
#include "editing/LWStringEditing.h"
#include "editors/multipart/LWTableCellStringModel.h"
#include "layout/document/LWTextModelLayout.h"
#include "model/citations/LWExternalCitation.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tools/layout/MixedDocumentGenerator.h"

namespace {

// One document at a time, laid out once: the sizes run one after the other.
struct Laid {
  uint32_t paragraphs = 0;
  int records = 0;
  std::unique_ptr<preview_test::Document> document;
  pf::Ref<LWTextModel> model;
  pf::Ref<LWTextModelLayout> layout;
  std::vector<uint32_t> paragraphStarts;
};

// records 1: a citation every 20th paragraph and the lines numbered; 2: also a numbered title every 50th paragraph,
// a cross-reference target, with a reference to the one before it in the paragraph after each.
Laid& laidOut(uint32_t paragraphs, int records = 0) {
  static Laid laid;
  if (laid.paragraphs == paragraphs && laid.records == records) return laid;
  laid = Laid();
  laid.paragraphs = paragraphs;
  laid.records = records;
  laid.document = std::make_unique<preview_test::Document>();
  preview_test::Document& d = *laid.document;
  if (records > 0) {
    d.section->startModification();
    d.section->setAttributeAtIndex(
        LWSectionStyle::kLineNumbering,
        LWLineNumbering::lineNumberingWithAttributes(LWLineNumberingAttributes::defaultLineNumberingAttributes()).get());
    d.section->endModification();
  }
  uint32_t i = 0;
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(paragraphs)) {
    d.addParagraph(p.text, p.rightToLeft);
    if (!p.footnote.empty()) d.addFootnote(p.footnote);
    if (records > 0 && i % 20 == 10)
      d.text->appendAttributedString(*pf::make<LWExternalCitation>()->modelString(d.attributes().get()));
    if (records > 1 && i % 50 == 25) d.addAutotitle(u"Title", ("title-" + std::to_string(i)).c_str());
    if (records > 1 && i % 50 == 26 && i > 50) d.addReference(("title-" + std::to_string(i - 51)).c_str());
    i++;
  }
  laid.model = laid.document->model();
  laid.layout = LWLayOutTextModel(laid.model, pf::Size{595, 842});
  const pf::AttributedString& text = *laid.model->text();
  laid.paragraphStarts.push_back(0);
  for (uint32_t i = 0; i + 1 < text.length(); i++)
    if (text.characterAtIndex(i) == u'\r') laid.paragraphStarts.push_back(i + 1);
  return laid;
}

// Arguments: paragraphs, place (0 first paragraph, 1 middle, 2 last).
void BM_TypedCharacterRelayout(benchmark::State& state) {
  Laid& laid = laidOut(uint32_t(state.range(0)));
  const size_t count = laid.paragraphStarts.size();
  const size_t index = state.range(1) == 0 ? 0 : state.range(1) == 1 ? count / 2 : count - 1;
  const uint32_t start = laid.paragraphStarts[index];
  pf::MutableAttributedString& text = *laid.model->text();
  bool typed = false;
  std::vector<double> times;
  for (auto _ : state) {
    const uint32_t end = index + 1 < count ? laid.paragraphStarts[index + 1] : text.length();
    const auto begin = std::chrono::steady_clock::now();
    int32_t delta;
    if (!typed) {
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(start + 2)),
                                  start + 2);
      delta = 1;
    } else {
      text.deleteCharacters(pf::Range{start + 2, 1});
      delta = -1;
    }
    typed = !typed;
    // The editor damages the paragraph it changed. The spent layout is released after the keystroke, as the
    // document releases it on the next pass of its run loop.
    pf::Ref<LWTextModelLayout> spent = laid.layout;
    laid.layout = LWRelayOutTextModel(*laid.layout, LWTextModelDemage{int32_t(start), int32_t(end), delta, 0});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    spent = nullptr;
    for (size_t i = index + 1; i < count; i++) laid.paragraphStarts[i] = uint32_t(int64_t(laid.paragraphStarts[i]) + delta);
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  }
  state.counters["pages"] = double(laid.layout->pages.size());
  state.counters["pages_kept"] = double(laid.layout->pagesKeptBefore + laid.layout->pagesKeptAfter);
}
BENCHMARK(BM_TypedCharacterRelayout)
    ->ArgsProduct({{4000, 16000, 32000}, {0, 1, 2}})
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Relays a document out after each change that step makes (it answers the damage) and reports median and 99th
// percentile.
// relayout false: a fresh layout of the changed text instead, for comparison.
void timeChanges(benchmark::State& state, pf::Ref<LWTextModelLayout>& layout,
                 const std::function<LWTextModelDemage(bool)>& step, bool relayout = true,
                 const std::function<void(const LWTextModelLayout&)>& after = {}) {
  bool second = false;
  std::vector<double> times;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const LWTextModelDemage demage = step(second);
    pf::Ref<LWTextModelLayout> spent = layout;
    layout = relayout ? LWRelayOutTextModel(*layout, demage)
                      : LWLayOutTextModel(pf::Ref<LWTextModel>(layout->context->model()), pf::Size{595, 842});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    spent = nullptr;
    second = !second;
    if (after) after(*layout);
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  }
  state.counters["pages"] = double(layout->pages.size());
  state.counters["pages_kept"] = double(layout->pagesKeptBefore + layout->pagesKeptAfter);
}

// A character typed into (and taken out of) the middle of one long paragraph of mixed sentences.
void BM_LongParagraphTypedCharacter(benchmark::State& state) {
  preview_test::Document document;
  std::u16string paragraph;
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(4000)) {
    if (paragraph.size() >= size_t(state.range(0))) break;
    paragraph += p.text + u" ";
  }
  paragraph.resize(size_t(state.range(0)));
  document.addParagraph(paragraph);
  pf::Ref<LWTextModel> model = document.model();
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
  pf::MutableAttributedString& text = *model->text();
  const uint32_t at = text.length() / 2;
  timeChanges(state, layout, [&](bool second) {
    if (!second)
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(at)), at);
    else
      text.deleteCharacters(pf::Range{at, 1});
    // The editor damages the paragraph it changed: here the whole text.
    return LWTextModelDemage{0, int32_t(text.length()) - (second ? -1 : 1), second ? -1 : 1, 0};
  });
}
BENCHMARK(BM_LongParagraphTypedCharacter)->Arg(200000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// A paragraph, a table of the rows asked for (one piece per row) and a paragraph after it; first: the table's first
// row.
pf::Ref<LWTextModel> tableDocument(preview_test::Document& document, uint32_t rows, uint32_t identification,
                                   uint32_t* first) {
  document.addParagraph(u"A table follows.");
  document.text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\r"), document.attributes()));
  *first = document.text->length();
  for (uint32_t r = 0; r < rows; r++) document.text->appendAttributedString(*document.tableRow(r, identification));
  document.addParagraph(u"A paragraph after the table, long enough to be set in two lines of the page's column.");
  return document.model();
}

// A character typed into (and taken out of) a cell in the middle (second argument 1) or the first row (0) of a
// table of 10,000 rows: the row's piece is replaced by the changed row.
void BM_TableCellTypedCharacter(benchmark::State& state) {
  preview_test::Document document;
  const uint32_t rows = uint32_t(state.range(0));
  const uint32_t identification = LWTable::getUniqueIdentification();
  uint32_t first = 0;
  pf::Ref<LWTextModel> model = tableDocument(document, rows, identification, &first);
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
  pf::MutableAttributedString& text = *model->text();
  const uint32_t middle = state.range(1) ? rows / 2 : 0;
  const uint32_t at = first + middle;
  timeChanges(state, layout, [&](bool second) {
    const std::string cell = "r" + std::to_string(middle) + "c0" + (second ? "" : "q");
    text.replaceCharacters(pf::Range{at, 1}, *document.tableRow(middle, identification, cell));
    return LWTextModelDemage{int32_t(at), int32_t(at + 1), 0, 0};
  });
}
BENCHMARK(BM_TableCellTypedCharacter)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A character typed into (and taken out of) a cell in the middle of a table of 10,000 rows through the cell's own
// string, as the table cell editor types: the cell's string model writes the cell back as a new piece of its row,
// the editable model records the damage, and the layout starts from that record.
void BM_TableCellEditorTypedCharacter(benchmark::State& state) {
  preview_test::Document document;
  const uint32_t rows = uint32_t(state.range(0));
  uint32_t first = 0;
  pf::Ref<LWEditableTextModel> model = LWEditableTextModel::modelWithTextModel(
      *tableDocument(document, rows, LWTable::getUniqueIdentification(), &first));
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
  model->getDemageAndClear();
  auto cell = pf::make<LWTableCellStringModel>(LWTableCellLocationMake(first + rows / 2, 0),
                                               pf::Ref<LWString>(model->textWrapper()),
                                               pf::Ref<LWStyleSet>(model->styleSet()), nullptr);
  cell->provideStringModelForObject(nullptr);
  timeChanges(state, layout, [&](bool second) {
    LWString& string = *cell->cellString();
    if (!second) LWStringInsertCharacters(string, pf::String(u"q"), 2);
    else LWStringRemoveCharactersInRange(string, pf::Range{2, 1}, nullptr, false, false);
    const LWDemageRecord record = model->getDemageAndClear();
    return LWTextModelDemage{int32_t(record.start), int32_t(record.end), record.delta, record.isCosmetic ? 1 : 0};
  });
}
BENCHMARK(BM_TableCellEditorTypedCharacter)->Arg(10000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// A character typed into (and taken out of) the paragraph after a table of 5,000 rows.
void BM_TypedCharacterAfterTable(benchmark::State& state) {
  preview_test::Document document;
  uint32_t first = 0;
  pf::Ref<LWTextModel> model =
      tableDocument(document, uint32_t(state.range(0)), LWTable::getUniqueIdentification(), &first);
  pf::Ref<LWTextModelLayout> layout = LWLayOutTextModel(model, pf::Size{595, 842});
  pf::MutableAttributedString& text = *model->text();
  // The last paragraph starts after the table's rows and the break that ends them.
  const uint32_t start = first + uint32_t(state.range(0)) + 1;
  const uint32_t at = start + 5;
  timeChanges(state, layout, [&](bool second) {
    if (!second)
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(at)), at);
    else
      text.deleteCharacters(pf::Range{at, 1});
    return LWTextModelDemage{int32_t(start), int32_t(text.length()) - (second ? -1 : 1), second ? -1 : 1, 0};
  });
}
BENCHMARK(BM_TypedCharacterAfterTable)->Arg(5000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The paragraph [start, start + length) taken out (first of each pair of changes) and put back (second).
std::function<LWTextModelDemage(bool)> takenOutAndPutBack(pf::MutableAttributedString& text, uint32_t start,
                                                          uint32_t length) {
  pf::Ref<pf::AttributedString> removed = text.attributedSubstring(pf::Range{start, length});
  return [&text, start, length, removed](bool second) {
    if (!second) {
      text.deleteCharacters(pf::Range{start, length});
      return LWTextModelDemage{int32_t(start), int32_t(start + length), -int32_t(length), 0};
    }
    text.insertAttributedString(*removed, start);
    return LWTextModelDemage{int32_t(start), int32_t(start), int32_t(length), 0};
  };
}

// As the document does: the relayout stops 8 pages past the change when it has not met the old pages again
// (timed: the keystroke to its new plan), and the rest is laid out in idle passes of a frame's work each, more
// pages a pass while a pass takes under 8 ms, fewer above 24 ms (timed apart: all passes of one change).
void timeDeferredChanges(benchmark::State& state, pf::Ref<LWTextModelLayout>& layout,
                         const std::function<LWTextModelDemage(bool)>& change) {
  constexpr uint32_t kPagesLaidOutPastAChange = 8;
  uint32_t pagesPerPass = 8;
  bool second = false;
  std::vector<double> times, continuations;
  double passes = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const LWTextModelDemage demage = change(second);
    pf::Ref<LWTextModelLayout> spent = layout;
    layout = LWRelayOutTextModel(*layout, demage, 0, kPagesLaidOutPastAChange);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    spent = nullptr;
    second = !second;
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
    double total = 0;
    while (!layout->complete) {
      const auto pass = std::chrono::steady_clock::now();
      layout = LWContinueTextModelLayout(*layout, pagesPerPass);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pass).count();
      total += ms;
      passes++;
      if (ms < 8 && pagesPerPass < 256) pagesPerPass *= 2;
      else if (ms > 24 && pagesPerPass > 2) pagesPerPass /= 2;
    }
    continuations.push_back(total);
  }
  for (auto* v : {&times, &continuations}) std::sort(v->begin(), v->end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["rest_median_ms"] = continuations[continuations.size() / 2];
    state.counters["rest_p99_ms"] = continuations[std::min(continuations.size() - 1, continuations.size() * 99 / 100)];
    state.counters["rest_passes"] = passes / double(times.size());
  }
  state.counters["pages"] = double(layout->pages.size());
}

// A paragraph holding a footnote deleted from the middle of the mixed document (8,000 paragraphs, about 1,000
// pages) and put back. Every later page starts elsewhere then, and is laid out again. With a second argument of 1
// a page break ends the paragraph 20 paragraphs after it: the pages after the break are kept, their notes
// renumbered.
void BM_FootnoteParagraphDeleted(benchmark::State& state) {
  Laid& laid = laidOut(uint32_t(state.range(0)));
  pf::MutableAttributedString& text = *laid.model->text();
  // The middle paragraph that holds a note.
  size_t index = laid.paragraphStarts.size() / 2;
  auto endOf = [&](size_t i) { return i + 1 < laid.paragraphStarts.size() ? laid.paragraphStarts[i + 1] : text.length(); };
  auto holdsNote = [&](size_t i) {
    for (uint32_t k = laid.paragraphStarts[i]; k < endOf(i); k++)
      if (text.characterAtIndex(k) == u'\uF600') return true;
    return false;
  };
  while (index + 2 < laid.paragraphStarts.size() && !holdsNote(index)) index++;
  const uint32_t start = laid.paragraphStarts[index];
  const uint32_t length = endOf(index) - start;
  const bool pageBreak = state.range(1) != 0;
  const uint32_t breakAt = laid.paragraphStarts[index + 20] - 1;
  auto setSeparator = [&](const char16_t* separator) {
    text.replaceCharacters(pf::Range{breakAt, 1},
                           *pf::make<pf::AttributedString>(pf::String(separator), text.attributesAtIndex(breakAt)));
    laid.layout = LWRelayOutTextModel(*laid.layout, LWTextModelDemage{int32_t(breakAt), int32_t(breakAt + 1), 0, 0});
  };
  if (pageBreak) setSeparator(u"\f");
  auto change = takenOutAndPutBack(text, start, length);
  if (state.range(2) == 0) {
    timeChanges(state, laid.layout, change);
  } else {
    timeDeferredChanges(state, laid.layout, change);
  }
  if (pageBreak) setSeparator(u"\r");
}
// Arguments: paragraphs, a page break after the change (1) or none (0), the rest of the pages left for idle time
// (1: the keystroke's time to its unfinished plan, and apart the time of the passes that finish it) or laid out
// at once (0).
BENCHMARK(BM_FootnoteParagraphDeleted)
    ->Args({8000, 0, 0})
    ->Args({8000, 0, 1})
    ->Args({8000, 1, 0})
    ->Args({8000, 1, 1})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A paragraph holding a citation deleted from the middle of the mixed document of about 1,000 pages whose pages
// record what a structured document's do, and put back: citations and numbered lines (first argument 1), also
// numbered titles that are cross-reference targets and references to them (2). Second argument as the third of
// BM_FootnoteParagraphDeleted: the pages past the change left for idle time (1) or laid out at once (0).
// Target: under 5 ms to the new plan.
void BM_RecordingParagraphDeleted(benchmark::State& state) {
  Laid& laid = laidOut(8000, int(state.range(0)));
  pf::MutableAttributedString& text = *laid.model->text();
  auto endOf = [&](size_t i) { return i + 1 < laid.paragraphStarts.size() ? laid.paragraphStarts[i + 1] : text.length(); };
  size_t index = laid.paragraphStarts.size() / 2;
  auto cites = [&](size_t i) {
    for (uint32_t k = laid.paragraphStarts[i]; k < endOf(i); k++)
      if (text.attributeAtIndex(kInlineExternalCitationKey, k)) return true;
    return false;
  };
  while (index + 2 < laid.paragraphStarts.size() && !cites(index)) index++;
  const uint32_t start = laid.paragraphStarts[index];
  const uint32_t length = endOf(index) - start;
  auto change = takenOutAndPutBack(text, start, length);
  if (state.range(1) == 0) timeChanges(state, laid.layout, change);
  else timeDeferredChanges(state, laid.layout, change);
  state.counters["citations"] = double(laid.layout->citationMap->recordCount());
}
BENCHMARK(BM_RecordingParagraphDeleted)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The body paragraph style changed (the space after its paragraphs, 6 points more and back again) in the mixed
// document: the whole text laid out again by the relayout after the change (second argument 1), beside a fresh
// layout of the text after the same change (0). Target: the relayout no slower than the fresh layout.
void BM_BodyStyleChanged(benchmark::State& state) {
  Laid& laid = laidOut(uint32_t(state.range(0)));
  pf::MutableAttributedString& text = *laid.model->text();
  LWParagraphStyle& body = *laid.document->normal;
  const pf::Ref<LWFloat> original(body.spaceAfter());
  const float before = original ? original->floatValue() : 0;
  const bool relayout = state.range(1) != 0;
  timeChanges(state, laid.layout, [&](bool second) {
    body.setSpaceAfter(LWFloat::floatWithNumber(second ? before : before + 6).get());
    return LWTextModelDemage{0, int32_t(text.length()), 0, 0};
  }, relayout);
  body.setSpaceAfter(original.get());
  laid.layout = LWLayOutTextModel(laid.model, pf::Size{595, 842});
}
BENCHMARK(BM_BodyStyleChanged)
    ->Args({4000, 0})
    ->Args({4000, 1})
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The mixed document of the paragraphs asked for, its footnote stream given the attribute (where the notes go, how
// they are numbered), laid out once.
struct NotesDocument {
  preview_test::Document document;
  pf::Ref<LWTextModel> model;
  pf::Ref<LWTextModelLayout> layout;
};
std::unique_ptr<NotesDocument> notesDocument(uint32_t paragraphs, pf::Ref<pf::Object> value, const pf::String& key) {
  auto d = std::make_unique<NotesDocument>();
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(paragraphs)) {
    d->document.addParagraph(p.text, p.rightToLeft);
    if (!p.footnote.empty()) d->document.addFootnote(p.footnote);
  }
  d->document.footnotes->setAttribute(std::move(value), key);
  d->model = d->document.model();
  d->layout = LWLayOutTextModel(d->model, pf::Size{595, 842});
  return d;
}

// The paragraph [start, end) around the offset, without its separator.
std::pair<uint32_t, uint32_t> paragraphAround(const pf::AttributedString& text, uint32_t at) {
  uint32_t start = at, end = at;
  while (start > 0 && text.characterAtIndex(start - 1) != u'\r') start--;
  while (end < text.length() && text.characterAtIndex(end) != u'\r') end++;
  return {start, end};
}

// A character typed into (and taken out of) the middle paragraph of the document.
void typeInTheMiddle(benchmark::State& state, NotesDocument& d) {
  pf::MutableAttributedString& text = *d.model->text();
  // Plain values, which the lambda below may capture (structured bindings it may not).
  const auto around = paragraphAround(text, text.length() / 2);
  const uint32_t start = around.first, end = around.second;
  timeChanges(state, d.layout, [&](bool second) {
    if (!second)
      text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(start + 2)),
                                  start + 2);
    else
      text.deleteCharacters(pf::Range{start + 2, 1});
    return LWTextModelDemage{int32_t(start), int32_t(end + 1), second ? -1 : 1, 0};
  });
}

// A character typed into (and taken out of) the middle paragraph of the mixed document of 4,000 paragraphs whose
// notes are endnotes, set after the text: the pages around the change are kept with the pages at the end that show
// the endnotes. Target: as a typed character elsewhere, under 1 ms.
void BM_EndnotesTypedCharacter(benchmark::State& state) {
  auto d = notesDocument(uint32_t(state.range(0)), pf::Ref<pf::Object>(LWNotePosition::endOfText()),
                         kNotePositionOverride);
  typeInTheMiddle(state, *d);
}
BENCHMARK(BM_EndnotesTypedCharacter)->Arg(4000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same where the footnotes are numbered per page: each kept page shows its own notes' numbers. Target: under
// 1 ms.
void BM_PerPageNotesTypedCharacter(benchmark::State& state) {
  auto d = notesDocument(uint32_t(state.range(0)), pf::Ref<pf::Object>(LWNoteIndexingType::restartAtEveryPage()),
                         kIndexingTypeOverride);
  typeInTheMiddle(state, *d);
}
BENCHMARK(BM_PerPageNotesTypedCharacter)->Arg(4000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// An endnote reference added before the first reference of the middle paragraph of the endnotes' document (and
// taken out again): the later endnotes are renumbered on the pages kept after the change, and the pages at the end
// that show the endnotes are laid out again (counted as end_pages). Target: under 1 ms to the new plan; beside the
// typed character above, the difference is what the endnote pages cost.
void BM_EndnoteReferenceAdded(benchmark::State& state) {
  auto d = notesDocument(uint32_t(state.range(0)), pf::Ref<pf::Object>(LWNotePosition::endOfText()),
                         kNotePositionOverride);
  pf::MutableAttributedString& text = *d->model->text();
  uint32_t at = text.length() / 2;
  while (at < text.length() && text.characterAtIndex(at) != u'\uF600') at++;
  const auto around = paragraphAround(text, at);
  const uint32_t start = around.first, end = around.second;
  auto* next = dynamic_cast<LWNote*>(text.borrowedAttributeAtIndex(kInlineNoteKey, at));
  if (!next) {
    state.SkipWithError("no note reference after the middle");
    return;
  }
  auto note = pf::make<LWNote>(*next->text(), pf::Ref<LWNoteStream>(next->stream()));
  pf::Ref<pf::MutableDictionary> withNote = text.attributesAtIndex(at)->mutableCopy();
  withNote->setObject(note, kInlineNoteKey);
  const auto reference = pf::make<pf::AttributedString>(pf::String(u"\uF600"), withNote);
  double endPages = 0;
  timeChanges(state, d->layout, [&](bool second) {
    if (!second) text.insertAttributedString(*reference, at);
    else text.deleteCharacters(pf::Range{at, 1});
    return LWTextModelDemage{int32_t(start), int32_t(end + 1), second ? -1 : 1, 0};
  }, true, [&](const LWTextModelLayout& laid) { endPages = std::max(endPages, double(laid.pagesLaidOutAtTheEnd)); });
  state.counters["end_pages"] = endPages;
}
BENCHMARK(BM_EndnoteReferenceAdded)->Arg(4000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#include "layout/text/LWParagraphShapingAhead.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "layout/fonts/LWFont.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/linesetting/LWParagraphStretches.h"
#include "layout/opentype/GGShapeGlyphs.h"
#include "layout/opentype/LWShapedRunCache.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "model/notes/LWNote.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"

namespace {

std::atomic<size_t> gShapingThreads{0};

// Paragraphs asked for one after another before any is shaped ahead (a relayout after typing sets only a few and
// starts no thread); the paragraphs ahead then grow with those asked for in order, so that a run that stops soon
// after (at a page limit, or where it meets the previous layout again) has pushed few for nothing.
constexpr uint32_t kInOrderBeforeAhead = 16;
// Paragraphs ahead per worker, and the most units one paragraph handed out may hold (longer ones are shaped by
// stretches when asked for).
constexpr size_t kAheadPerWorker = 3;
// Paragraphs go out a few at a time once some are ahead, so that the layout's thread wakes the workers once for
// them.
constexpr size_t kHandOutBatch = 4;
constexpr uint32_t kMostUnits = kLWLongParagraphLength;
// The most paragraphs one request looks at past those handed out (the ones passed over are shaped when asked for).
constexpr uint32_t kMostLookedAt = 64;
// The layout's thread pushes, finishes and sets every paragraph: a few workers shape as fast as it takes their
// paragraphs, and more only hold memory.
constexpr size_t kMostWorkers = 8;
// The note texts made ahead and not yet taken that are kept (a note numbered otherwise than told is never taken),
// and the taken ones whose paragraphs may still be asked for (a note is set again at another width or around
// pictures).
constexpr size_t kMostNoteTexts = 32;
constexpr size_t kMostTakenNoteTexts = 4;
// The glyph records each worker's shaped-run cache keeps: words recur within a few paragraphs, and every worker
// holding as many as the layout's thread would add to the layout's peak memory.
constexpr size_t kWorkerCacheGlyphs = 1024;

// Characters whose glyphs come from the document (tables, fields, variables, inline objects, hidden changes) rather
// than from fonts alone. A note reference's symbol is made while pushing and shaped there.
bool isObjectCharacter(char16_t c) {
  return ((c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFC) && c != kLWNoteCharacter;
}

// Whether every record is drawn by a font or is a note's symbol (shaped when made, and only placed by the runs'
// shaping), markers aside (shaping removes them); those fonts are then prepared for shaping on other threads.
bool fontsOnly(const GGGlyphBuffer& b) {
  LWGlypher* last = nullptr;
  for (uint32_t i = 0; i < b.count; i++) {
    if (b.glyphs[i].fGlyphIsMarker) continue;
    LWGlypher* glypher = b.glyphs[i].fGlyphGlypher;
    if (glypher == last) continue;
    last = glypher;
    if (dynamic_cast<LWNoteSymbolGlypher*>(glypher)) continue;
    auto* font = dynamic_cast<LWFont*>(glypher);
    if (!font) return false;
    font->prepareForShaping();
  }
  return true;
}

}  // namespace

// What pushing a paragraph ahead asks of the layout's resolver: its answers, except that a note's number is told
// without being kept and the notes met are noted in the job instead of reported.
class LWParagraphShapingAhead::AheadResolver final : public LWGlyphGenerationResolver {
 public:
  AheadResolver(LWGlyphGenerationResolver* resolver, Job& job) : resolver_(resolver), job_(job) {}
  bool told() const { return told_; }
  pf::String variableString(uint32_t index) override { return resolver_ ? resolver_->variableString(index) : nullptr; }
  pf::Ref<pf::Date> creationDate() override { return resolver_ ? resolver_->creationDate() : nullptr; }
  pf::Ref<pf::Date> openingDate() override { return resolver_ ? resolver_->openingDate() : nullptr; }
  pf::Ref<pf::AttributedString> autotitleString(LWAutotitle* autotitle, const pf::Dictionary* around,
                                                uint32_t textOffset, pf::Range* titleRange,
                                                pf::Ref<pf::Object>* renderingInfo) override {
    return resolver_ ? resolver_->autotitleString(autotitle, around, textOffset, titleRange, renderingInfo) : nullptr;
  }
  pf::Ref<pf::AttributedString> referenceString(LWReference* reference, const pf::Dictionary* around) override {
    return resolver_ ? resolver_->referenceString(reference, around) : nullptr;
  }
  uint32_t noteIndex(LWNote* note, uint32_t textOffset, uint32_t ordinal) override {
    // Without a resolver the paragraph's notes count from 0, as when shaped with none.
    std::optional<uint32_t> index = resolver_ ? resolver_->noteIndexAhead(note, textOffset, ordinal) : ordinal;
    if (!index) told_ = false;
    job_.notes.push_back({pf::Ref<LWNote>(note), textOffset, ordinal, index.value_or(ordinal), nullptr});
    return index.value_or(ordinal);
  }
  void noteSymbolMade(LWNote*, const LWNoteSymbolGlypher& symbol) override {
    if (!job_.notes.empty()) job_.notes.back().symbol = pf::Ref<LWNoteSymbolGlypher>(const_cast<LWNoteSymbolGlypher*>(&symbol));
  }
  pf::Ref<pf::Object> placementForTarget(const pf::String& targetID) override {
    return resolver_ ? resolver_->placementForTarget(targetID) : nullptr;
  }

 private:
  LWGlyphGenerationResolver* resolver_;
  Job& job_;
  bool told_ = true;
};

bool LWParagraphShapingAhead::reportNotes(const Job& job, LWGlyphGenerationResolver* resolver) {
  if (job.notes.empty()) return true;
  if (resolver != job.resolverBorrowed) return false;
  if (resolver)
    for (const Job::NoteMet& met : job.notes)
      if (resolver->noteIndexAhead(met.note.get(), met.offset, met.ordinal) != met.index) return false;
  // In the order pushing meets them, as shaping the paragraph now would ask.
  for (const Job::NoteMet& met : job.notes) {
    if (!resolver) break;
    resolver->noteIndex(met.note.get(), met.offset, met.ordinal);
    if (met.symbol) resolver->noteSymbolMade(met.note.get(), *met.symbol);
  }
  return true;
}

void LWSetParagraphShapingThreads(size_t threads) { gShapingThreads.store(threads, std::memory_order_relaxed); }
size_t LWParagraphShapingThreads() { return gShapingThreads.load(std::memory_order_relaxed); }

size_t LWParagraphShapingAhead::defaultWorkers() {
  return pf::TaskGroup::workersFor(LWParagraphShapingThreads(), kMostWorkers);
}

LWParagraphShapingAhead::LWParagraphShapingAhead(size_t workers) : workers_(std::min(workers, kMostWorkers)) {}

LWParagraphShapingAhead::~LWParagraphShapingAhead() {
  // Nothing of this run is shaped once it ends: the paragraphs not begun are passed over, those being shaped are
  // waited for.
  dropAhead();
  for (const auto& job : running_)
    for (int state = job->state.load(std::memory_order_acquire); state == kRunning;
         state = job->state.load(std::memory_order_acquire))
      job->state.wait(state, std::memory_order_acquire);
}

bool LWParagraphShapingAhead::drop(Job& job) {
  int queued = kQueued;
  return job.state.compare_exchange_strong(queued, kDropped, std::memory_order_acq_rel) || queued != kRunning;
}

void LWParagraphShapingAhead::dropOne(const std::shared_ptr<Job>& job) {
  if (drop(*job)) return;
  std::erase_if(running_, [](const std::shared_ptr<Job>& j) { return j->state.load(std::memory_order_acquire) != kRunning; });
  running_.push_back(job);
}

void LWParagraphShapingAhead::dropAhead() {
  for (const auto& job : ahead_) dropOne(job);
  ahead_.clear();
  for (std::deque<NoteText>* texts : {&noteTexts_, &takenNoteTexts_}) {
    for (const NoteText& note : *texts)
      for (const auto& job : note.paragraphs) dropOne(job);
    texts->clear();
  }
}

pf::Ref<pf::AttributedString> LWParagraphShapingAhead::takeNoteText(const LWNote* note, uint32_t symbolIndex,
                                                                    uint32_t* prefixLength) {
  auto it = std::find_if(noteTexts_.begin(), noteTexts_.end(), [&](const NoteText& made) {
    return made.note == note && made.symbolIndex == symbolIndex;
  });
  if (it == noteTexts_.end()) return nullptr;
  takenNoteTexts_.push_back(std::move(*it));
  noteTexts_.erase(it);
  if (takenNoteTexts_.size() > kMostTakenNoteTexts) {
    for (const auto& job : takenNoteTexts_.front().paragraphs) dropOne(job);
    takenNoteTexts_.pop_front();
  }
  *prefixLength = takenNoteTexts_.back().prefixLength;
  return takenNoteTexts_.back().text;
}

bool LWParagraphShapingAhead::holdsNoteText(const pf::AttributedString& text) const {
  return std::any_of(takenNoteTexts_.begin(), takenNoteTexts_.end(),
                     [&](const NoteText& taken) { return taken.text.get() == &text; });
}

void LWParagraphShapingAhead::handOutNoteTexts(const Job& job, LWGlyphGenerationResolver* resolver) {
  if (!noteTextMaker_) return;
  std::u16string units;
  for (const Job::NoteMet& met : job.notes) {
    const auto made = [&](const NoteText& text) { return text.note == met.note.get() && text.symbolIndex == met.index; };
    if (std::any_of(noteTexts_.begin(), noteTexts_.end(), made) ||
        std::any_of(takenNoteTexts_.begin(), takenNoteTexts_.end(), made))
      continue;
    NoteText note{met.note.get(), met.index, 0, nullptr, {}};
    note.text = noteTextMaker_(*met.note, met.index, &note.prefixLength);
    if (!note.text) continue;
    // Its plain paragraphs, as for the main text; a note text holding a note of its own is shaped when asked for.
    const pf::AttributedString& text = *note.text;
    for (uint32_t start = 0, end = 0; start < text.length(); start = end) {
      end = std::max(findParagraphEnd(text, start), start + 1);
      if (end - start >= kMostUnits) continue;
      units.resize(end - start);
      text.getCharacters(units.data(), pf::Range{start, end - start});
      if (std::any_of(units.begin(), units.end(),
                      [](char16_t c) { return isObjectCharacter(c) || c == kLWNoteCharacter; }))
        continue;
      if (std::shared_ptr<Job> paragraph = prepare(text, start, end, resolver)) {
        note.paragraphs.push_back(paragraph);
        submit(paragraph);
      }
    }
    noteTexts_.push_back(std::move(note));
    if (noteTexts_.size() > kMostNoteTexts) {
      for (const auto& dropped : noteTexts_.front().paragraphs) dropOne(dropped);
      noteTexts_.pop_front();
    }
  }
}

std::optional<LWParagraphGlyphs> LWParagraphShapingAhead::take(const std::shared_ptr<Job>& job,
                                                               const pf::AttributedString& text, uint32_t start,
                                                               uint32_t end, int32_t direction,
                                                               LWGlyphGenerationResolver* resolver,
                                                               LWParagraphGlyphs* perUnit) {
  if (job->end != end || job->direction != direction) {
    dropOne(job);
    return std::nullopt;
  }
  int state = job->state.load(std::memory_order_acquire);
  for (; state == kQueued || state == kRunning; state = job->state.load(std::memory_order_acquire))
    job->state.wait(state, std::memory_order_acquire);
  if (state != kShaped || !reportNotes(*job, resolver)) return std::nullopt;
  if (perUnit && job->perUnit) {
    *perUnit = std::move(*job->perUnit);
    return LWParagraphGlyphs();
  }
  LWParagraphGlyphs p = LWParagraphGlyphsFromBuffer(job->buffer.get(), text, pf::Range{start, end - start});
  p.glyphs = std::move(job->buffer);
  return p;
}

pf::TaskGroup& LWParagraphShapingAhead::workerThreads() {
  // Made once and kept for the process (reachable, never joined): a layout run that starts and ends threads each
  // time would wait for them on a loaded machine. Runs give it their paragraphs one layout at a time.
  static pf::TaskGroup* const threads =
      new pf::TaskGroup(std::max<size_t>(1, pf::TaskGroup::workersFor(0, kMostWorkers)));
  return *threads;
}

LWParagraphGlyphs LWParagraphShapingAhead::shape(const pf::AttributedString& text, uint32_t start, uint32_t length,
                                                 const LWEffectiveParagraphAttributes& attributes,
                                                 LWGlyphGenerationResolver* resolver, LWParagraphGlyphs* perUnit) {
  const int32_t direction = attributes.direction == 1 ? 3 : 0;
  const uint32_t end = start + length;
  // A note's text made ahead: its paragraph from the workers where one was handed out.
  for (NoteText& note : takenNoteTexts_) {
    if (note.text.get() != &text) continue;
    auto it = std::find_if(note.paragraphs.begin(), note.paragraphs.end(),
                           [&](const std::shared_ptr<Job>& job) { return job->start == start; });
    if (it != note.paragraphs.end()) {
      std::shared_ptr<Job> job = std::move(*it);
      note.paragraphs.erase(it);
      if (std::optional<LWParagraphGlyphs> p = take(job, text, start, end, direction, resolver, perUnit)) {
        noteTextsTaken_++;
        return std::move(*p);
      }
    }
    shapedHere_++;
    return LWShapeParagraph(text, start, attributes, resolver, nullptr, nullptr, end);
  }
  if (&text != text_) {
    dropAhead();
    text_ = &text;
    inOrder_ = 0;
    next_ = end;
  }
  // In order, the layout goes on; back, it sets a paragraph again (the ones ahead stay for when it comes back to
  // them); forward past the ones ahead, it left them behind.
  const bool goesOn = start == expected_;
  inOrder_ = goesOn ? inOrder_ + 1 : start < expected_ ? inOrder_ : 0;
  expected_ = end;
  while (!ahead_.empty() && ahead_.front()->start < start) {
    dropOne(ahead_.front());
    ahead_.pop_front();
  }
  std::shared_ptr<Job> job;
  if (!ahead_.empty() && ahead_.front()->start == start) {
    job = std::move(ahead_.front());
    ahead_.pop_front();
  }
  next_ = std::max(next_, end);
  // The next paragraphs go out before this one is finished, so that the workers shape them meanwhile.
  if (workers_ && goesOn && inOrder_ >= kInOrderBeforeAhead) handOut(text, resolver);
  if (job) {
    const bool withNotes = !job->notes.empty();
    if (std::optional<LWParagraphGlyphs> p = take(job, text, start, end, direction, resolver, perUnit)) {
      taken_++;
      if (withNotes) takenWithNotes_++;
      return std::move(*p);
    }
  }
  shapedHere_++;
  return LWShapeParagraph(text, start, attributes, resolver, nullptr, nullptr, end);
}

void LWParagraphShapingAhead::handOut(const pf::AttributedString& text, LWGlyphGenerationResolver* resolver) {
  const uint32_t length = text.length();
  const size_t wanted = std::min<size_t>(workers_ * kAheadPerWorker, inOrder_ / 2);
  const size_t batch = std::min(kHandOutBatch, std::max<size_t>(1, wanted / 2));
  if (!ahead_.empty() && ahead_.size() + batch > wanted) return;
  const Submission submission(*this);
  std::u16string units;
  for (uint32_t looked = 0; ahead_.size() < wanted && next_ < length && looked < kMostLookedAt; looked++) {
    // The paragraph from next_ as the line provider finds it, handed out when it is plain and not long (a long one
    // is shaped by stretches when asked for).
    const uint32_t start = next_;
    const uint32_t end = std::max(findParagraphEnd(text, start), start + 1);
    next_ = end;
    if (end - start >= kMostUnits) continue;
    units.resize(end - start);
    text.getCharacters(units.data(), pf::Range{start, end - start});
    if (std::any_of(units.begin(), units.end(), isObjectCharacter)) continue;
    if (std::shared_ptr<Job> job = prepare(text, start, end, resolver)) {
      ahead_.push_back(job);
      submit(job);
      handOutNoteTexts(*job, resolver);
    }
  }
}

LWParagraphShapingAhead::Submission::~Submission() {
  try {
    std::vector<std::function<void()>> tasks;
    tasks.reserve(owner_.pending_.size());
    for (const std::shared_ptr<Job>& job : owner_.pending_) tasks.push_back(task(job));
    workerThreads().runAll(std::move(tasks));
  } catch (...) {
    // Not handed out: they are shaped when asked for (a task that did reach the workers finds its job dropped).
    for (const std::shared_ptr<Job>& job : owner_.pending_) drop(*job);
  }
  owner_.pending_.clear();
}

void LWParagraphShapingAhead::submit(const std::shared_ptr<Job>& job) {
  if (job->state.load(std::memory_order_relaxed) == kQueued) pending_.push_back(job);
}

std::function<void()> LWParagraphShapingAhead::task(const std::shared_ptr<Job>& job) {
  return [job] {
    int queued = kQueued;
    if (!job->state.compare_exchange_strong(queued, kRunning, std::memory_order_acq_rel)) return;
    // Each worker keeps the runs it shapes from run to run (its cache is made before the scope, so it outlives it
    // when the thread ends).
    LWShapedRunCache& cache = LWShapedRunCache::current();
    thread_local std::optional<LWShapedRunCache::Scope> keepRuns;
    if (!keepRuns) {
      cache.setMaxGlyphs(kWorkerCacheGlyphs);
      keepRuns.emplace();
    }
    int state = kShaped;
    try {
      // The steps before the runs read the buffer alone here: the paragraph holds no variables, hidden changes
      // or pictures, the only ones that read the text or the resolver.
      GG_ShapeGlyphs(job->buffer.get(), nullptr, nullptr);
      LWParagraphGlyphs shaped = LWParagraphGlyphsFromUnits(job->buffer.get(), job->units, job->start);
      shaped.glyphs = job->buffer;
      job->perUnit = LWParagraphGlyphsPerUnit(shaped, job->units, job->start, job->direction == 3);
      job->units = std::u16string();
    } catch (...) {
      state = kFailed;  // shaped again when asked for, where the failure is reported
    }
    job->state.store(state, std::memory_order_release);
    job->state.notify_all();
  };
}

std::shared_ptr<LWParagraphShapingAhead::Job> LWParagraphShapingAhead::prepare(const pf::AttributedString& text,
                                                                               uint32_t start, uint32_t end,
                                                                               LWGlyphGenerationResolver* resolver) {
  pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(std::min(start, text.length() - 1));
  auto paragraph = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  auto job = std::make_shared<Job>();
  job->start = start;
  job->direction = paragraph->direction == 1 ? 3 : 0;
  job->buffer = std::shared_ptr<GGGlyphBuffer>(GG_Alloc(), GG_Dispose);
  job->resolverBorrowed = resolver;
  AheadResolver ahead(resolver, *job);
  job->end = GG_PushParagraphGlyphsAtOffset(text, start, job->direction, job->buffer.get(), nullptr, &ahead, end);
  if (job->end != end || !ahead.told()) return nullptr;
  job->units.resize(end - start);
  text.getCharacters(job->units.data(), pf::Range{start, end - start});
  if (!fontsOnly(*job->buffer)) {
    // Shaped here and now, as it would be when asked for.
    GG_ShapeGlyphs(job->buffer.get(), &text, &ahead);
    job->state.store(kShaped, std::memory_order_relaxed);
  }
  return job;
}

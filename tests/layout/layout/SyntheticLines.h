/*
 * Builds paragraphs of fixed-size lines and runs the real layout engine over them, so that a test
 * can predict page breaks by arithmetic. Para describes the input; Provider turns it into a table
 * of line starts and makes a Line for each offset asked for, or takes one from a cache. Settings
 * answers questions about sections, pages, notes and floating elements from public lists that a
 * test fills before the run. The function run connects these to the column provider and the
 * engine, then collects pages, a text dump and counters in a Result. Notes are numbered through
 * the LWNoteState that the caller passes with each line request.
 */
#pragma once
// A synthetic line provider for layout tests and benchmarks: paragraphs of lines of fixed height and length, with
// keep options, break flags and note references, and a settings source of fixed sections and page ranges.
#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include "layout/layout/LWColumnProvider.h"
#include "layout/layout/LWLineCache.h"
#include "layout/layout/LWNewLayoutEngine.h"
#include "layout/layout/LWNoteState.h"
#include "layout/layout/LWPlanDump.h"
#include "layout/linesetting/LWListSymbol.h"
#include "layout/linesetting/LWWrappingZones.h"
#include "model/styles/LWListLevelAttributes.h"
#include "platform/foundation/Object.h"

namespace syn {

// Characters in a note chunk, and in a line unless its Para says otherwise. With the default, the
// third line of a text starts at offset 20.
constexpr uint32_t kLineLength = 10;

class Stream final : public LWLayoutNoteStream {
 public:
  Stream(int32_t position, int32_t permission = 2, bool maySeparate = false, float divider = 0)
      : position_(position), permission_(permission), maySeparate_(maySeparate), divider_(divider) {}
  int32_t notePosition() const override { return position_; }
  int32_t noteSplittingPermission() const override { return permission_; }
  bool maySeparate() const override { return maySeparate_; }
  float dividerHeight() const override { return divider_; }
  int32_t noteIndexingType() const override { return indexing; }
  // Public and not set by the constructor, so a test can change the numbering type on an existing
  // stream.
  int32_t indexing = kLWNoteIndexingSerial;

 private:
  int32_t position_, permission_;
  bool maySeparate_;
  float divider_;
};

// The height is fixed, whatever width or position the engine passes in, which keeps note heights
// exact multiples.
class Chunk final : public LWLineChunk {
 public:
  Chunk(float h, bool lastOfParagraph) : h_(h), last_(lastOfParagraph) {}
  float calcChunkHeight(bool, float) override { return h_; }
  float calcAndSetChunkHeight(bool, float) override { return h_; }
  uint32_t logicalLength() const override { return kLineLength; }
  uint32_t lineChunkFlags() const override { return 0; }
  bool lastChunkOfParagraph() const override { return last_; }
  float spaceAfter() const override { return 0; }
  float lastLineHeight() const override { return h_; }

 private:
  float h_;
  bool last_;
};

// A note of `chunks` chunks of height `height`, each chunk its own paragraph unless paragraphLines says otherwise.
class Note final : public LWLayoutNote {
 public:
  Note(Stream* stream, uint32_t chunks, float height, uint32_t paragraphLines = 1)
      : stream_(stream), chunks_(chunks), height_(height), paragraphLines_(paragraphLines) {}
  LWLayoutNoteStream* stream() const override { return stream_.get(); }
  // Ignores the offset and width and makes the full list anew on each call. With 5 chunks of
  // height 10 and paragraphLines_ 2, the chunks at 0 to 4 end a paragraph at 1, 3 and 4; total is
  // 50, first 10 and firstPara 20. Null out pointers are skipped. paragraphLines_ must not be 0,
  // as it is a divisor.
  LWChunkList generateChunks(uint32_t, float, float* total, float* first, float* firstPara) override {
    last_.clear();
    for (uint32_t i = 0; i < chunks_; ++i)
      last_.push_back(pf::make<Chunk>(height_, (i + 1) % paragraphLines_ == 0 || i + 1 == chunks_));
    if (total) *total = height_ * static_cast<float>(chunks_);
    if (first) *first = chunks_ ? height_ : 0;
    if (firstPara) *firstPara = height_ * static_cast<float>(std::min(chunks_, paragraphLines_));
    ++generated;
    return last_;
  }
  // Gives the list of the latest generateChunks call, which is empty before the first one.
  LWChunkList grabLastNoteChunkCache() override { return last_; }
  uint32_t generated = 0;

 private:
  pf::Ref<Stream> stream_;
  uint32_t chunks_;
  float height_;
  uint32_t paragraphLines_;
  LWChunkList last_;
};

// Flags are stored as given and do not follow the public members: whoever sets images or symbol
// must also have passed the matching flag, as Provider does.
class Line final : public LWLayoutLine {
 public:
  Line(uint32_t flags, uint32_t keep, uint32_t index, float height, LWLineNotes notes, uint32_t length = kLineLength)
      : flags_(flags), keep_(keep), index_(index), height_(height), notes_(std::move(notes)), length_(length) {}
  uint32_t logicalLength() const override { return length_; }
  uint32_t layoutLineFlags() const override { return flags_; }
  uint32_t layoutLineKeepOptions() const override { return keep_; }
  uint32_t layoutLineIndexInParagraph() const override { return index_; }
  // Needed for reuse: a line from the cache may land at another index in its paragraph.
  void setIndexInParagraph(uint32_t i) override { index_ = i; }
  float calcLineHeight(bool, float, bool) const override { return height_; }
  float calcAndSetLineHeight(bool, float, bool) override { return height_; }
  float lineHeight() const override { return height_; }
  float spaceAfter() const override { return 0; }
  const LWLineNotes& getLineNotes() const override { return notes_; }
  uint32_t secondaryOffset() const override { return secondary; }
  LWLineWrappingZones* wrappingZones() const override { return zones.get(); }
  LWWrapableInlineList layoutLineWrappableInlines() const override { return images; }
  LWListSymbol* listSymbol() const override { return symbol.get(); }

  // Tells apart lines that start at the same offset, which happens when a line before has length
  // 0.
  uint32_t secondary = 0;
  pf::Ref<LWListSymbol> symbol;
  pf::Ref<LWLineWrappingZones> zones;
  LWWrapableInlineList images;

 private:
  uint32_t flags_, keep_, index_;
  float height_;
  LWLineNotes notes_;
  uint32_t length_;
};

struct Para {
  uint32_t lines = 1;
  float height = 10;
  // byte 0 keep first, byte 1 keep last, byte 2 keep with next
  uint32_t keep = 0;
  // flags added to the last line (breaks)
  uint32_t breakFlags = 0;
  // (line index in the paragraph, note)
  std::vector<std::pair<uint32_t, pf::Ref<Note>>> notes{};
  uint32_t extraFlags = 0;  // added to every line (table lines)
  uint32_t lineLength = kLineLength;
  uint32_t lastLineLength = 0;  // 0: lineLength
  // (line index in the paragraph, wrappable image anchored at the line's start)
  std::vector<std::pair<uint32_t, pf::Ref<LWWrapableInlineElement>>> images{};
  int32_t listLevel = 0;  // 1-9: a list paragraph of that level
  // Three lines of 10 with lastLineLength 4 give 10 * 2 + 4 = 24. No lines must be handled apart,
  // because lines - 1 would wrap around.
  uint32_t length() const { return lines ? lineLength * (lines - 1) + lastLength() : 0; }
  uint32_t lastLength() const { return lastLineLength ? lastLineLength : lineLength; }
};

// Packs the three values into the byte layout of Para::keep: (2, 2, 1) gives 0x10202. first and
// last must stay below 256, or they spill into the next byte.
inline uint32_t keepOptions(uint32_t first, uint32_t last, uint32_t withNext) {
  return first | (last << 8) | (withNext << 16);
}

class Provider final : public LWLineProvider {
 public:
  // With a cache, a line of the previous run is taken when it starts at the same place and its note numbers
  // still hold, as the real line provider does.
  explicit Provider(const std::vector<Para>& paras, LWLineCache* cache = nullptr) : cache_(cache) {
    // Lays the lines end to end. A paragraph of two lines with lengths 10 and 4, then one line of
    // 10, gives starts 0, 10 and 14 and a length of 24. refs_ runs parallel to starts_ and names
    // the paragraph and line of each start; a paragraph without lines adds no entry.
    uint32_t o = 0;
    for (uint32_t p = 0; p < paras.size(); ++p) {
      for (uint32_t j = 0; j < paras[p].lines; ++j) {
        starts_.push_back(o);
        refs_.push_back({p, j});
        o += j + 1 == paras[p].lines ? paras[p].lastLength() : paras[p].lineLength;
      }
    }
    paras_ = paras;
    length_ = o;
  }
  uint32_t textLength() override { return length_; }
  void lineProviderStart() override {}
  void lineProviderEnd() override {}
  void setColumnWidth(float w) override { width = w; }
  pf::Ref<LWLayoutLine> lineForOffset(uint32_t offset, LWNoteState* noteState, LWLayoutLine* lastLine,
                                       LWPageInfoProvider*, bool, uint32_t* lineFlags) override {
    ++requests;
    if (cache_) {
      // After an empty line the offset has not moved, so the second part of the key counts up:
      // behind a skip line with secondary 0, the text line is looked up under 1. After a line with
      // text it starts again at 0.
      uint32_t s = lastLine && lastLine->logicalLength() == 0 ? lastLine->secondaryOffset() + 1 : 0;
      if (LWLayoutLine* old = cache_->getLineAtOffset(LWLineOffset{offset, s})) {
        // A line that was set around zones is not reused here, since this request comes without
        // zones.
        bool ok = !old->wrappingZones();
        if ((old->layoutLineFlags() & kLWLineHasNotes) && noteState) {
          // The notes are stepped through as a trial, and restoreState follows whatever the
          // answer: a refused line falls through to the code below, which steps the same notes
          // again. Without a noteState the old numbers are accepted unchecked.
          ok = noteState->stepThroughNotes(old->getLineNotes(), false, 0);
          noteState->restoreState();
        }
        if (ok) {
          ++reused;
          *lineFlags = old->layoutLineFlags();
          // The stored index may be stale after an edit earlier in the paragraph. A line kept with
          // index 3 that now follows index 1 becomes 2.
          old->setIndexInParagraph((*lineFlags & kLWLineFirstOfParagraph) || !lastLine
                                       ? 0
                                       : lastLine->layoutLineIndexInParagraph() + 1);
          return pf::Ref<LWLayoutLine>(old);
        }
      }
    }
    // Finds the last start not beyond the offset: with starts 0, 10 and 14, offset 12 gives entry
    // 1. An offset inside a line yields that whole line, and one past the end the last line. At
    // least one line must exist, or the subtraction wraps around.
    size_t i = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    auto [p, j] = refs_[i];
    const Para& para = paras_[p];
    uint32_t f = para.extraFlags;
    // Table lines do not get the first-of-paragraph flag from here, though they still get the
    // last-of-paragraph one.
    if (j == 0 && !(para.extraFlags & kLWLineTable)) f |= kLWLineFirstOfParagraph;
    if (j + 1 == para.lines) f |= kLWLineLastOfParagraph | para.breakFlags;
    LWLineNotes notes;
    for (const auto& [line, note] : para.notes) {
      if (line != j) continue;
      // Several notes on one line are numbered in the order in which the Para lists them. Without
      // a noteState each gets 1.
      uint32_t index = noteState ? noteState->stepNote(note->stream()) : 1;
      notes.push_back(LWLineNoteEntry{note, index});
    }
    // The numbers are already stored in notes, so the stepping done for this request need not stay
    // in the state.
    if (noteState) noteState->restoreState();
    if (!notes.empty()) f |= kLWLineHasNotes;
    LWWrapableInlineList images;
    for (const auto& [line, image] : para.images)
      if (line == j) images.push_back(image);
    if (!images.empty()) f |= kLWLineWrappableInlines;
    if (j == 0 && para.listLevel > 0) f |= kLWLineListSymbol;
    *lineFlags = f;
    // Moves notes away, so the flag test on them has to come before this.
    auto made = pf::make<Line>(f, para.keep, j, para.height, std::move(notes),
                               j + 1 == para.lines ? para.lastLength() : para.lineLength);
    made->images = std::move(images);
    if (f & kLWLineListSymbol) made->symbol = pf::make<LWListSymbol>(0.0f, false, nullptr, para.listLevel, 0);
    made->secondary = lastLine && lastLine->logicalLength() == 0 ? lastLine->secondaryOffset() + 1 : 0;
    return made;
  }
  // Set around zones: a skip zone gives an empty line as tall as the zone; other zones are only recorded.
  pf::Ref<LWLayoutLine> lineForOffsetWithZones(uint32_t offset, LWNoteState* noteState, LWLayoutLine* lastLine,
                                                LWLineWrappingZones* zones, LWPageInfoProvider* info, bool random,
                                                uint32_t* lineFlags) override {
    // Without zones the request takes the plain path, where the cache may answer.
    if (!zones) return lineForOffset(offset, noteState, lastLine, info, random, lineFlags);
    ++requests;
    if (zones->isSkipZone()) {
      *lineFlags = 0;
      // Length 0 keeps the offset where it is, so the next request asks for the same text below
      // the zone, with secondary one higher.
      auto skip = pf::make<Line>(0, 0, 0, zones->skipZoneHeight(), LWLineNotes{}, 0);
      skip->secondary = lastLine && lastLine->logicalLength() == 0 ? lastLine->secondaryOffset() + 1 : 0;
      skip->zones = pf::Ref<LWLineWrappingZones>(zones);
      ++skipLines;
      return skip;
    }
    // Takes the cache away during the call so that a new Line is certain to be made. A cached line
    // could belong to the previous run and would have its zones overwritten, and the cast to Line
    // below relies on the object being made here.
    pf::Ref<LWLineCache> cache = std::move(cache_);
    pf::Ref<LWLayoutLine> l = lineForOffset(offset, noteState, lastLine, info, random, lineFlags);
    // lineForOffset counted this request a second time.
    --requests;
    cache_ = std::move(cache);
    static_cast<Line*>(l.get())->zones = pf::Ref<LWLineWrappingZones>(zones);
    return l;
  }
  void resetSequanceCaches() override {}

  // Offset of a paragraph's first line.
  uint32_t paragraphOffset(uint32_t p) const {
    // Falls back to the text length for a paragraph that has no lines or does not exist.
    for (size_t i = 0; i < refs_.size(); ++i)
      if (refs_[i].first == p) return starts_[i];
    return length_;
  }
  // Reused and skip lines count here too, so requests - reused is the number of lines newly made.
  uint32_t requests = 0;
  uint32_t reused = 0;
  uint32_t skipLines = 0;
  float width = 0;

 private:
  pf::Ref<LWLineCache> cache_;
  std::vector<Para> paras_;
  std::vector<uint32_t> starts_;
  std::vector<std::pair<uint32_t, uint32_t>> refs_;
  uint32_t length_ = 0;
};

class Settings final : public LWLayoutSettingsSource {
 public:
  // Both lists start with an entry at offset 0, because the lookup needs at least one entry. Tests
  // change these entries or append later ones.
  Settings() {
    sections.push_back({0, LWSectionSettings{}});
    LWPageSettings page;
    page.pageSize = {300, 400};
    page.margins = {false, 50, 50, 50, 50};
    pages.push_back({0, page});
  }
  LWSectionSettings sectionSettingsAtOffset(uint32_t o) override { return at(sections, o); }
  LWPageSettings pageSettingsAtOffset(uint32_t o) override { return at(pages, o); }
  std::vector<pf::Ref<LWLayoutNoteStream>> noteStreams() override { return streams; }
  float maxNoteHeightPercent() override { return notePercent; }

  std::vector<std::pair<uint32_t, LWSectionSettings>> sections;
  std::vector<std::pair<uint32_t, LWPageSettings>> pages;
  std::vector<pf::Ref<LWLayoutNoteStream>> streams;
  float notePercent = 50;
  // Floating elements of the pages of the range that starts at 0, by page index.
  std::map<uint32_t, std::vector<pf::Ref<LWFloatingElement>>> floating;
  std::vector<pf::Ref<LWFloatingElement>> floatingElementsForPage(uint32_t rangeStart, uint32_t index) override {
    // Ranges that start elsewhere get no floating elements, whatever the map holds.
    if (rangeStart != 0) return {};
    auto it = floating.find(index);
    return it == floating.end() ? std::vector<pf::Ref<LWFloatingElement>>{} : it->second;
  }

 private:
  template <class T>
  static T at(const std::vector<std::pair<uint32_t, T>>& v, uint32_t o) {
    // The last entry in list order whose start is not beyond o wins, so entries must be in
    // ascending order: with starts 0 and 30, offset 29 gives the first and 30 the second. An
    // offset before every start falls back to the first entry.
    T r = v.front().second;
    for (const auto& [start, s] : v)
      if (start <= o) r = s;
    return r;
  }
};

// Holds what outlives a run, as the provider, columns and engine are local to it. The Refs keep
// the planned pages available for use as the previous plan of a later run.
struct Result {
  std::vector<pf::Ref<LWPlannedPage>> pages;
  std::string dump;
  uint32_t requests = 0;
  uint32_t reused = 0;
  size_t keptBefore = 0, keptAfter = 0;
};

// previous (with the change since it, demage): the plan of a previous run that the run resumes in and rejoins.
inline Result run(const std::vector<Para>& paras, Settings* settings, LWPageMap* pageMap = nullptr,
                  LWLineCache* cache = nullptr, const std::vector<pf::Ref<LWPlannedPage>>* previous = nullptr,
                  const LWTextModelDemage* demage = nullptr) {
  // Passing a map lets several runs share it; otherwise each run starts with a fresh one.
  pf::Ref<LWPageMap> map = pageMap ? pf::Ref<LWPageMap>(pageMap) : pf::make<LWPageMap>();
  auto provider = pf::make<Provider>(paras, cache);
  auto columns = pf::make<LWColumnProviderImp>(settings, map.get());
  auto engine = pf::make<LWNewLayoutEngine>(provider.get(), columns.get(), settings->noteStreams());
  // The plan and the change must both be given, and before runLayout; with just one of them the
  // run ignores it.
  if (previous && demage) engine->setPreviousPlan(*previous, *demage);
  engine->runLayout(nullptr);
  Result r;
  // The kept counts and the planned pages are results of runLayout, so they are read after it.
  r.keptBefore = engine->keptPagesBefore();
  r.keptAfter = engine->keptPagesAfter();
  r.pages = columns->plannedPages();
  r.dump = LWDumpPlan(r.pages);
  r.requests = provider->requests;
  r.reused = provider->reused;
  return r;
}

}  // namespace syn

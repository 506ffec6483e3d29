#pragma once
// Shaped OpenType runs kept for shaping the same run again within a layout pass: runs that recur (words, sentences,
// the runs of notes and headings) are shaped once.
//
// An entry is found by everything shaping a run reads: the font, the language and optional features of the run's
// attributes, and every field of every glyph record of the run (text offsets taken from the run's first glyph). What
// it gives back is the shaped records (offsets moved to where the run now stands) and the positioning state shaping
// leaves in the buffer, so a run taken from here is the run shaped again, bit for bit. Runs whose shaping could read
// or change anything else (glyphs of several attribute runs, objects retained by the buffer) are shaped every time
// and never kept, as are runs shaped after the lookups' work budget ran out; no lookup reads glyphs outside the run it
// shapes.
//
// One cache a thread, used while a layout runs (inside a Scope), emptied whenever it would hold more than its bound
// of glyph records (kMaxGlyphs on the layout's thread). What a run leaves is kept for the next (the relayout after
// a key finds the words of the last) while its store has never grown past kKeptBetweenRuns records; a larger store
// (a whole document's layout) is freed when the outermost scope ends, so a finished layout does not hold it.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "layout/glyphs/GGGlyph.h"
#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/opentype/LWOTEngine.h"
#include "platform/foundation/Object.h"

class LWFont;

class LWShapedRunCache {
 public:
  static constexpr size_t kMaxGlyphs = 1u << 15;
  static constexpr size_t kKeptBetweenRuns = 1u << 13;
  // Longer runs are shaped every time: they are rarely met again unchanged.
  static constexpr uint32_t kMaxRunGlyphs = 4096;

  // The calling thread's cache.
  static LWShapedRunCache& current();

  // A layout run: runs are looked up and kept only inside one.
  class Scope {
   public:
    Scope() { ++current().depth_; }
    ~Scope() {
      LWShapedRunCache& cache = current();
      if (--cache.depth_ == 0 && cache.glyphs_.capacity() > kKeptBetweenRuns) cache.release();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // Shapes the glyphs [start, end) of one font run with shape (which answers how many glyphs it added), or puts the
  // result kept for the same run in their place; answers the glyphs added either way.
  template <class Shape>
  int32_t shapeRun(GGGlyphBuffer* b, uint32_t start, uint32_t end, LWFont* font, Shape shape) {
    if (!enabled_.load(std::memory_order_relaxed)) {
      // Switched off: what this thread's cache holds goes before it shapes.
      if (!entries_.empty()) clear();
      return shape();
    }
    if (depth_ == 0 || !keyFor(b, start, end, font)) return shape();
    if (const Entry* entry = find()) return apply(*entry, b, start, end);
    // The key stays at the end of the key store while the run is shaped (a run shaped inside it puts its own after).
    const Pending pending{pendingKey_, keyBase_, keyRunIndex_, generation_};
    const size_t retained = b->retainedObjects ? b->retainedObjects->size() : 0;
    const uint32_t runs = b->runTable ? runCount(b) : 0;
    const uint64_t refusals = LWOT_NestingBudgetRefusals();
    const int32_t added = shape();
    // A run that retained objects, made attribute runs of its own or was shaped with nested lookups the work budget
    // refused is not kept.
    if ((b->retainedObjects ? b->retainedObjects->size() : 0) == retained && (b->runTable ? runCount(b) : 0) == runs &&
        LWOT_NestingBudgetRefusals() == refusals)
      store(pending, b, start, uint32_t(int64_t(end) + added), font);
    return added;
  }

  size_t entryCount() const { return entries_.size(); }
  size_t glyphCount() const { return glyphs_.size(); }
  uint64_t hits() const { return hits_; }
  // Runs taken from the caches of every thread so far.
  static uint64_t hitsOnEveryThread() { return allHits_.load(std::memory_order_relaxed); }
  void clear();
  // The most glyph records kept (kMaxGlyphs unless set): a worker thread that shapes a share of a layout's
  // paragraphs keeps fewer.
  void setMaxGlyphs(size_t glyphs) {
    if (glyphs < maxGlyphs_) clear();
    maxGlyphs_ = std::max<size_t>(glyphs, 1);
  }
  size_t maxGlyphs() const { return maxGlyphs_; }
  // Off: every run is shaped, on every thread (for comparing the two); each thread's cache empties before its next
  // run, the calling thread's at once.
  static void setEnabled(bool enabled) {
    enabled_.store(enabled, std::memory_order_relaxed);
    if (!enabled) current().clear();
  }

 private:
  // A key's place in the key store and its hash.
  struct Key {
    uint64_t hash = 0;
    uint32_t start = 0, length = 0;  // in words
  };
  // Entries, their keys and their glyphs live in three flat stores, found through an open-addressing table of entry
  // numbers: keeping and finding a run allocates nothing once the stores have grown, and emptying frees nothing.
  struct Entry {
    Key key;
    uint32_t glyphStart, glyphCount;  // in glyphs_, offsets relative to the run's first glyph
    int32_t penX, penY, pendingX, pendingY;
    uint32_t positionStart, positionEnd, lastAdjusted;  // relative to the run's start
    uint8_t positionRTL;
  };

  // The key of a run being shaped, with the offset and attribute run its records were taken from; generation tells
  // whether the stores were emptied meanwhile (the key is then gone and the run is not kept).
  struct Pending {
    Key key;
    uint32_t base;
    uint32_t runIndex;
    uint64_t generation;
  };

  // Writes the run's key at the end of the key store (pendingKey_); false when the run may not be kept.
  bool keyFor(const GGGlyphBuffer* b, uint32_t start, uint32_t end, LWFont* font);
  const Entry* find();
  int32_t apply(const Entry& entry, GGGlyphBuffer* b, uint32_t start, uint32_t end);
  void store(const Pending& pending, const GGGlyphBuffer* b, uint32_t start, uint32_t end, LWFont* font);
  void insertSlot(uint32_t entryIndex);
  static uint32_t runCount(const GGGlyphBuffer* b);
  // Empties the stores and frees them.
  void release();

  std::vector<Entry> entries_;
  std::vector<uint32_t> keys_;   // every kept key, and the keys of runs being shaped, word after word
  std::vector<GGGlyph> glyphs_;  // every kept run's records
  std::vector<uint32_t> slots_;  // entry number + 1, 0 for none; a power of two, at most half full
  // The fonts of the kept runs, whose addresses are part of the keys, kept alive until the stores empty.
  std::vector<pf::Ref<pf::Object>> fonts_;
  Key pendingKey_;
  uint32_t keyBase_ = 0;
  uint32_t keyRunIndex_ = 0;
  uint64_t generation_ = 0;
  uint64_t hits_ = 0;
  uint32_t depth_ = 0;
  static inline std::atomic<bool> enabled_{true};
  static inline std::atomic<uint64_t> allHits_{0};
  size_t maxGlyphs_ = kMaxGlyphs;
};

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
// One cache a thread, used while a layout runs (inside a Scope): emptied when the outermost scope ends, so a finished
// layout holds none of it, and whenever it holds more than kMaxGlyphs glyph records.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/glyphs/GGGlyph.h"
#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/opentype/LWOTEngine.h"
#include "platform/foundation/Object.h"

class LWFont;

class LWShapedRunCache {
 public:
  static constexpr size_t kMaxGlyphs = 1u << 15;
  // Longer runs are shaped every time: they are rarely met again unchanged.
  static constexpr uint32_t kMaxRunGlyphs = 4096;

  // The calling thread's cache.
  static LWShapedRunCache& current();

  // A layout run: runs shaped inside it are kept until the outermost scope ends.
  class Scope {
   public:
    Scope() { ++current().depth_; }
    ~Scope() {
      LWShapedRunCache& cache = current();
      if (--cache.depth_ == 0) cache.clear();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // Shapes the glyphs [start, end) of one font run with shape (which answers how many glyphs it added), or puts the
  // result kept for the same run in their place; answers the glyphs added either way.
  template <class Shape>
  int32_t shapeRun(GGGlyphBuffer* b, uint32_t start, uint32_t end, LWFont* font, Shape shape) {
    if (!enabled_ || depth_ == 0 || !keyFor(b, start, end, font)) return shape();
    if (const Entry* entry = find()) return apply(*entry, b, start, end);
    Pending pending{std::move(key_), keyBase_, keyRunIndex_};
    const size_t retained = b->retainedObjects ? b->retainedObjects->size() : 0;
    const uint32_t runs = b->runTable ? runCount(b) : 0;
    const uint64_t refusals = LWOT_NestingBudgetRefusals();
    const int32_t added = shape();
    // A run that retained objects, made attribute runs of its own or was shaped with nested lookups the work budget
    // refused is not kept.
    if ((b->retainedObjects ? b->retainedObjects->size() : 0) == retained && (b->runTable ? runCount(b) : 0) == runs &&
        LWOT_NestingBudgetRefusals() == refusals)
      store(std::move(pending), b, start, uint32_t(int64_t(end) + added), font);
    return added;
  }

  size_t entryCount() const { return entries_.size(); }
  size_t glyphCount() const { return glyphs_; }
  uint64_t hits() const { return hits_; }
  void clear();
  // Off: every run is shaped (for comparing the two).
  void setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) clear();
  }

 private:
  struct Entry {
    pf::Ref<pf::Object> fontOwner;  // keeps the font, whose address is part of the key, alive
    std::vector<GGGlyph> glyphs;    // offsets relative to the run's first glyph
    int32_t penX, penY, pendingX, pendingY;
    uint32_t positionStart, positionEnd, lastAdjusted;  // relative to the run's start
    uint8_t positionRTL;
  };

  // The key of a run being shaped, with the offset and attribute run its records were taken from.
  struct Pending {
    std::string key;
    uint32_t base;
    uint32_t runIndex;
  };

  // Fills key_ for the run; false when the run may not be kept.
  bool keyFor(const GGGlyphBuffer* b, uint32_t start, uint32_t end, LWFont* font);
  const Entry* find();
  int32_t apply(const Entry& entry, GGGlyphBuffer* b, uint32_t start, uint32_t end);
  void store(Pending pending, const GGGlyphBuffer* b, uint32_t start, uint32_t end, LWFont* font);
  static uint32_t runCount(const GGGlyphBuffer* b);

  // Keys are whole words of glyph fields: mixed eight bytes at a time.
  struct KeyHash {
    size_t operator()(const std::string& key) const;
  };
  std::unordered_map<std::string, Entry, KeyHash> entries_;
  std::string key_;
  uint32_t keyBase_ = 0;
  uint32_t keyRunIndex_ = 0;
  size_t glyphs_ = 0;
  uint64_t hits_ = 0;
  uint32_t depth_ = 0;
  bool enabled_ = true;
};

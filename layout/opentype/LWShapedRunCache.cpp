#include "layout/opentype/LWShapedRunCache.h"

#include <algorithm>
#include <cstring>

#include "layout/fonts/LWFont.h"
#include "layout/fonts/LWOTCommon.h"
#include "layout/glyphs/GRARunAttributes.h"

namespace {

// The key holds every field of a glyph record; a field added to the record must be added here.
static_assert(sizeof(GGGlyph) == 80, "a new glyph field must be part of the shaped-run key");

constexpr size_t kGlyphWords = 16;

uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Every field of a record but its glypher (the run's font) and attribute run (the run's attributes), its text offset
// taken from base.
void writeGlyph(uint32_t* w, const GGGlyph& g, uint32_t base) {
  w[0] = g.fGlyphUnicode;
  w[1] = g.fGlyphOffset - base;
  w[2] = g.fGlyphScript;
  w[3] = bitsOf(g.fGlyphScale);
  w[4] = bitsOf(g.fGlyphKashidaExtension);
  w[5] = g.fClusterSize;
  w[6] = g.fOffsetInsideCluster;
  w[7] = uint32_t(g.fGlyphX.fInt);
  w[8] = uint32_t(g.fGlyphY.fInt);
  w[9] = bitsOf(g.fGlyphYExtra);
  w[10] = uint32_t(g.fBaseIndex);
  w[11] = uint32_t(g.fGlyphDefinition) | uint32_t(uint16_t(g.fGlyphDirection)) << 16;
  w[12] = uint32_t(uint16_t(g.fGlyphJoiningClass)) | uint32_t(uint16_t(g.fGlyphDirLevel)) << 16;
  w[13] = uint32_t(g.fGlyphIsPartial) | uint32_t(g.fGlyphCharacterCount) << 1;
  w[14] = uint32_t(g.fGlyphContextualFormType) | uint32_t(g.fGlyphGID) << 16;
  w[15] = uint32_t(g.fGlyphCanBreakLineBefore) | uint32_t(g.fGlyphIsMarker) << 1 |
          uint32_t(g.fGlyphMarkedForStretch) << 2 | uint32_t(g.fGlyphMarkedForKashida) << 3 |
          uint32_t(g.fGlyphUsingSubstituteFont) << 4;
}

}  // namespace

namespace {

// Keys are whole words of glyph fields: mixed eight bytes at a time.
uint64_t hashOf(const uint32_t* words, size_t count) {
  const char* p = reinterpret_cast<const char*>(words);
  size_t n = count * sizeof(uint32_t);
  uint64_t h = 0x243F6A8885A308D3ull ^ n;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  if (n) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  }
  h ^= h >> 32;
  return h;
}

}  // namespace

LWShapedRunCache& LWShapedRunCache::current() {
  thread_local LWShapedRunCache cache;
  return cache;
}

void LWShapedRunCache::clear() {
  entries_.clear();
  keys_.clear();
  glyphs_.clear();
  std::fill(slots_.begin(), slots_.end(), 0u);
  fonts_.clear();
  ++generation_;
}

void LWShapedRunCache::release() {
  clear();
  std::vector<Entry>().swap(entries_);
  std::vector<uint32_t>().swap(keys_);
  std::vector<GGGlyph>().swap(glyphs_);
  std::vector<uint32_t>().swap(slots_);
}

uint32_t LWShapedRunCache::runCount(const GGGlyphBuffer* b) { return b->runTable->count; }

bool LWShapedRunCache::keyFor(const GGGlyphBuffer* b, uint32_t start, uint32_t end, LWFont* font) {
  if (end <= start || end > b->count || end - start > kMaxRunGlyphs) return false;
  const GGGlyph* g = b->glyphs;
  // One attribute run, and no markers (their offsets stand for no character).
  const uint32_t runIndex = g[start].fGlyphRunIndex;
  for (uint32_t k = start; k < end; ++k)
    if (g[k].fGlyphRunIndex != runIndex || g[k].fGlyphIsMarker || g[k].fGlyphGlypher != g[start].fGlyphGlypher)
      return false;
  // Keys of runs that were never kept (a run shaped inside another when the stores emptied, a run not kept) are
  // left behind until the stores empty: their words are bounded too.
  if (keys_.size() > 2 * maxGlyphs_ * kGlyphWords) clear();
  // The font, the run's language and features, then the records.
  constexpr size_t kHeadWords = 5;
  const size_t length = kHeadWords + size_t(end - start) * kGlyphWords;
  const size_t at = keys_.size();
  keys_.resize(at + length);
  uint32_t* w = keys_.data() + at;
  const uintptr_t address = reinterpret_cast<uintptr_t>(font);
  const GRARunAttributes* run = b->runTable && runIndex < b->runTable->count ? &b->runTable->records[runIndex] : nullptr;
  w[0] = uint32_t(address);
  w[1] = uint32_t(uint64_t(address) >> 32);
  // Kept from run to run, an entry also names the engine's variants (tests switch them between runs).
  w[2] = (run ? 1u : 0u) | (LWOTEngineVariantsForTesting().markToBaseSkipsSequenceTails ? 2u : 0u);
  w[3] = run ? run->openTypeLanguage : 0u;
  w[4] = run ? run->opentypeFeatures : 0u;
  keyBase_ = g[start].fGlyphOffset;
  keyRunIndex_ = runIndex;
  w += kHeadWords;
  for (uint32_t k = start; k < end; ++k, w += kGlyphWords) writeGlyph(w, g[k], keyBase_);
  pendingKey_ = Key{hashOf(keys_.data() + at, length), uint32_t(at), uint32_t(length)};
  return true;
}

const LWShapedRunCache::Entry* LWShapedRunCache::find() {
  const Key& key = pendingKey_;
  if (!slots_.empty()) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(key.hash) & mask; slots_[i]; i = (i + 1) & mask) {
      const Entry& e = entries_[slots_[i] - 1];
      if (e.key.hash == key.hash && e.key.length == key.length &&
          std::memcmp(keys_.data() + e.key.start, keys_.data() + key.start, key.length * sizeof(uint32_t)) == 0) {
        keys_.resize(key.start);  // the key found needs no second copy
        return &e;
      }
    }
  }
  return nullptr;
}

int32_t LWShapedRunCache::apply(const Entry& entry, GGGlyphBuffer* b, uint32_t start, uint32_t end) {
  ++hits_;
  allHits_.fetch_add(1, std::memory_order_relaxed);
  const uint32_t n = entry.glyphCount;
  GG_ReplaceGlyphs(b, start, end, glyphs_.data() + entry.glyphStart, n);
  LWGlypher* font = reinterpret_cast<LWFont*>(uintptr_t(keys_[entry.key.start]) |
                                              uintptr_t(uint64_t(keys_[entry.key.start + 1]) << 32));
  for (uint32_t k = start; k < start + n; ++k) {
    GGGlyph& g = b->glyphs[k];
    g.fGlyphOffset += keyBase_;
    g.fGlyphRunIndex = keyRunIndex_;
    g.fGlyphGlypher = font;
  }
  b->penX = entry.penX;
  b->penY = entry.penY;
  b->pendingX = entry.pendingX;
  b->pendingY = entry.pendingY;
  b->positionStart = start + entry.positionStart;
  b->positionEnd = start + entry.positionEnd;
  b->lastAdjusted = start + entry.lastAdjusted;
  b->positionRTL = entry.positionRTL;
  return int32_t(int64_t(n) - int64_t(end - start));
}

void LWShapedRunCache::insertSlot(uint32_t entryIndex) {
  const size_t mask = slots_.size() - 1;
  size_t i = size_t(entries_[entryIndex].key.hash) & mask;
  while (slots_[i]) i = (i + 1) & mask;
  slots_[i] = entryIndex + 1;
}

void LWShapedRunCache::store(const Pending& pending, const GGGlyphBuffer* b, uint32_t start, uint32_t end,
                             LWFont* font) {
  if (pending.generation != generation_ || end < start || end > b->count) return;
  // The shaped run must still be one run of the font, so that putting it back restores every field.
  for (uint32_t k = start; k < end; ++k)
    if (b->glyphs[k].fGlyphRunIndex != pending.runIndex || b->glyphs[k].fGlyphGlypher != font) return;
  if (b->positionStart < start || b->positionEnd < b->positionStart || b->lastAdjusted < start) return;
  // A run that shaping made longer than the whole store (a font's multiple substitutions can) is not kept.
  if (end - start > maxGlyphs_) return;
  if (glyphs_.size() + (end - start) > maxGlyphs_) {
    // The pending key goes with the rest; the run is kept alone under a copy of it.
    std::vector<uint32_t> key(keys_.begin() + pending.key.start,
                              keys_.begin() + pending.key.start + pending.key.length);
    clear();
    keys_ = std::move(key);
    Pending moved = pending;
    moved.key.start = 0;
    moved.generation = generation_;
    store(moved, b, start, end, font);
    return;
  }
  if (fonts_.empty() || fonts_.back().get() != font) {
    bool known = false;
    for (const pf::Ref<pf::Object>& f : fonts_) known = known || f.get() == font;
    if (!known) fonts_.push_back(pf::Ref<pf::Object>(font));
  }
  Entry entry;
  entry.key = pending.key;
  entry.glyphStart = uint32_t(glyphs_.size());
  entry.glyphCount = end - start;
  glyphs_.insert(glyphs_.end(), b->glyphs + start, b->glyphs + end);
  for (GGGlyph* g = glyphs_.data() + entry.glyphStart; g != glyphs_.data() + glyphs_.size(); ++g) {
    g->fGlyphOffset -= pending.base;
    g->fGlyphGlypher = nullptr;
  }
  entry.penX = b->penX;
  entry.penY = b->penY;
  entry.pendingX = b->pendingX;
  entry.pendingY = b->pendingY;
  entry.positionStart = b->positionStart - start;
  entry.positionEnd = b->positionEnd - start;
  entry.lastAdjusted = b->lastAdjusted - start;
  entry.positionRTL = b->positionRTL;
  entries_.push_back(entry);
  if (2 * entries_.size() > slots_.size()) {
    slots_.assign(std::max<size_t>(1024, 2 * slots_.size()), 0u);
    for (uint32_t k = 0; k < entries_.size(); ++k) insertSlot(k);
  } else {
    insertSlot(uint32_t(entries_.size() - 1));
  }
}

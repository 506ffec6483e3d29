#include "layout/opentype/LWShapedRunCache.h"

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

size_t LWShapedRunCache::KeyHash::operator()(const std::string& key) const {
  uint64_t h = 0x243F6A8885A308D3ull ^ key.size();
  const char* p = key.data();
  size_t n = key.size();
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
  return size_t(h);
}

LWShapedRunCache& LWShapedRunCache::current() {
  thread_local LWShapedRunCache cache;
  return cache;
}

void LWShapedRunCache::clear() {
  entries_.clear();
  glyphs_ = 0;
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
  // The font, the run's language and features, then the records.
  constexpr size_t kHeadWords = 5;
  key_.resize((kHeadWords + size_t(end - start) * kGlyphWords) * sizeof(uint32_t));
  uint32_t* w = reinterpret_cast<uint32_t*>(key_.data());
  const uintptr_t address = reinterpret_cast<uintptr_t>(font);
  const GRARunAttributes* run = b->runTable && runIndex < b->runTable->count ? &b->runTable->records[runIndex] : nullptr;
  w[0] = uint32_t(address);
  w[1] = uint32_t(uint64_t(address) >> 32);
  w[2] = run ? 1u : 0u;
  w[3] = run ? run->openTypeLanguage : 0u;
  w[4] = run ? run->opentypeFeatures : 0u;
  keyBase_ = g[start].fGlyphOffset;
  keyRunIndex_ = runIndex;
  w += kHeadWords;
  for (uint32_t k = start; k < end; ++k, w += kGlyphWords) writeGlyph(w, g[k], keyBase_);
  return true;
}

const LWShapedRunCache::Entry* LWShapedRunCache::find() {
  auto found = entries_.find(key_);
  return found == entries_.end() ? nullptr : &found->second;
}

int32_t LWShapedRunCache::apply(const Entry& entry, GGGlyphBuffer* b, uint32_t start, uint32_t end) {
  ++hits_;
  const uint32_t n = uint32_t(entry.glyphs.size());
  GG_ReplaceGlyphs(b, start, end, entry.glyphs.data(), n);
  LWGlypher* font = static_cast<LWFont*>(entry.fontOwner.get());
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

void LWShapedRunCache::store(Pending pending, const GGGlyphBuffer* b, uint32_t start, uint32_t end, LWFont* font) {
  if (end < start || end > b->count) return;
  // The shaped run must still be one run of the font, so that putting it back restores every field.
  for (uint32_t k = start; k < end; ++k)
    if (b->glyphs[k].fGlyphRunIndex != pending.runIndex || b->glyphs[k].fGlyphGlypher != font) return;
  if (b->positionStart < start || b->positionEnd < b->positionStart || b->lastAdjusted < start) return;
  if (glyphs_ + (end - start) > kMaxGlyphs) clear();
  Entry entry;
  entry.fontOwner = pf::Ref<pf::Object>(font);
  entry.glyphs.assign(b->glyphs + start, b->glyphs + end);
  for (GGGlyph& g : entry.glyphs) {
    g.fGlyphOffset -= pending.base;
    g.fGlyphGlypher = nullptr;
  }
  entry.penX = b->penX;
  entry.penY = b->penY;
  entry.pendingX = b->pendingX;
  entry.pendingY = b->pendingY;
  entry.positionStart = b->positionStart - start;
  entry.positionEnd = b->positionEnd - start;
  entry.lastAdjusted = b->lastAdjusted - start;
  entry.positionRTL = b->positionRTL;
  glyphs_ += entry.glyphs.size();
  entries_.emplace(std::move(pending.key), std::move(entry));
}

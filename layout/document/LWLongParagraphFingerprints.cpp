#include "layout/document/LWLongParagraphFingerprints.h"

#include <algorithm>
#include <cstring>

namespace {

uint64_t hashUnits(const char16_t* units, uint32_t count) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ count;
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t word;
    std::memcpy(&word, units + i, sizeof word);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  for (; i < count; i++) h = (h ^ units[i]) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  return h * 0x9E3779B97F4A7C15ull;
}

// Hashes of the blocks of units counted from the start (front) or from the end (back).
std::vector<uint64_t> blockHashes(const char16_t* units, uint32_t count, bool fromEnd) {
  const uint32_t block = LWLongParagraphFingerprints::kBlock;
  std::vector<uint64_t> hashes;
  hashes.reserve(count / block);
  for (uint32_t i = 0; (i + 1) * uint64_t(block) <= count; i++)
    hashes.push_back(hashUnits(units + (fromEnd ? count - (i + 1) * block : i * block), block));
  return hashes;
}

}  // namespace

void LWLongParagraphFingerprints::record(const LWParagraphUnits& paragraph) {
  auto it = byStart_.find(paragraph.start);
  if (it != byStart_.end() && it->second.end == paragraph.end() && it->second.generation == generation_) return;
  Fingerprint& f = byStart_[paragraph.start];
  const uint32_t n = uint32_t(paragraph.units.size());
  f.end = paragraph.end();
  f.generation = generation_;
  f.front = blockHashes(paragraph.units.data(), n, false);
  f.back = blockHashes(paragraph.units.data(), n, true);
}

LWTextModelDemage LWLongParagraphFingerprints::narrow(const pf::AttributedString& text, const LWTextModelDemage& d) {
  generation_++;
  LWTextModelDemage narrowed = d;
  Fingerprint fresh;
  uint32_t freshStart = UINT32_MAX;
  const int64_t ds = std::max(d.start, 0), de = std::max<int64_t>(d.end, ds);
  auto holding = byStart_.upper_bound(uint32_t(ds));
  // Only an edit that changes the length inside one recorded paragraph is narrowed: its text says where it is.
  if (d.flag == 0 && d.delta != 0 && holding != byStart_.begin() && (--holding)->second.end >= de) {
    const uint32_t start = holding->first, oldEnd = holding->second.end;
    const int64_t newEnd = int64_t(oldEnd) + d.delta;
    const Fingerprint& f = holding->second;
    if (newEnd > start && newEnd <= int64_t(text.length())) {
      const uint32_t newLength = uint32_t(newEnd - start);
      std::vector<char16_t> units(newLength);
      text.getCharacters(units.data(), pf::Range{start, newLength});
      // An edit that makes the paragraph one shaped whole (an embedding typed, say) reaches all of it.
      if (newLength >= kLWLongParagraphLength && LWParagraphShapesByStretches(units.data(), newLength)) {
        std::vector<uint64_t> front = blockHashes(units.data(), newLength, false);
        std::vector<uint64_t> back = blockHashes(units.data(), newLength, true);
        size_t i = 0, j = 0;
        while (i < front.size() && i < f.front.size() && front[i] == f.front[i]) i++;
        while (j < back.size() && j < f.back.size() && back[j] == f.back[j]) j++;
        // The text before `same` and after `sameAfter` (old offsets) is unchanged; a block's margin either side.
        const int64_t same = int64_t(start) + int64_t(i) * kBlock;
        const int64_t sameAfter = int64_t(oldEnd) - int64_t(j) * kBlock;
        const int64_t a = std::max<int64_t>(ds, same - kBlock);
        const int64_t b = std::min<int64_t>(de, std::max(sameAfter + kBlock, a + std::max<int64_t>(0, -d.delta)));
        if (b >= a && b + d.delta >= a && b <= oldEnd) {
          narrowed.start = int32_t(a);
          narrowed.end = int32_t(b);
        }
        // The new text's hashes stand for the paragraph until the relayout shapes it otherwise.
        fresh.end = uint32_t(newEnd);
        fresh.generation = generation_;
        fresh.front = std::move(front);
        fresh.back = std::move(back);
        freshStart = start;
      }
    }
  }
  // Records after the edit move with it; those it touches are recorded again when shaped.
  std::map<uint32_t, Fingerprint> moved;
  for (auto& [start, f] : byStart_) {
    if (f.end <= uint64_t(ds)) {
      moved.emplace(start, std::move(f));
    } else if (int64_t(start) >= de) {
      f.end = uint32_t(int64_t(f.end) + d.delta);
      moved.emplace(uint32_t(int64_t(start) + d.delta), std::move(f));
    }
  }
  if (freshStart != UINT32_MAX) moved[freshStart] = std::move(fresh);
  byStart_ = std::move(moved);
  return narrowed;
}

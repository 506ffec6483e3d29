#pragma once
// Helpers for the hash() of values: spreading the bits of a hash, hashing bytes, and keeping a computed hash.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pf {

// Spreads the bits of a hash (the finaliser of splitmix64), so that nearby values land far apart.
inline uint64_t hashMix(uint64_t h) noexcept {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return h;
}

inline size_t hashBytes(const void* bytes, size_t length) noexcept {
  return std::hash<std::string_view>()(std::string_view(static_cast<const char*>(bytes), length));
}

// A hash kept once computed, by objects whose content cannot change. 0 means none is kept, so a computed 0 is kept
// as another value (nonZero). A copied object starts without one.
class HashCache {
 public:
  HashCache() = default;
  HashCache(const HashCache&) noexcept {}
  HashCache& operator=(const HashCache&) noexcept {
    value_.store(0, std::memory_order_relaxed);
    return *this;
  }
  size_t get() const noexcept { return value_.load(std::memory_order_relaxed); }
  void set(size_t h) const noexcept { value_.store(h, std::memory_order_relaxed); }
  static size_t nonZero(size_t h) noexcept { return h ? h : 0x2545F4914F6CDD1Dull; }

 private:
  mutable std::atomic<size_t> value_{0};
};

}  // namespace pf

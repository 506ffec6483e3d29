/*
 * Lends out scratch buffers from keyed pools and takes them back for reuse. A pool is configured
 * first; then bc_get or bc__get marks a buffer as in use through one shared attempt function, and
 * bc_release finds it again by its address and marks it free. Buffers grow on demand and keep
 * their size, so repeated requests soon need no allocation. One mutex guards the pools and their
 * buffers.
 */
#include "foundation/packages/LWBufferPools.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"

namespace {

constexpr int32_t kInitialCapacity = 128;

struct Buffer {
  void* memory;
  int32_t capacity;
  bool inUse;
};

struct Pool {
  std::vector<Buffer> buffers;
  // The buffers really allocated, which can be fewer than the caller of bc_configure asked for.
  uint32_t count;
  uint32_t key;
};

struct Pools {
  std::mutex mutex;
  std::vector<std::unique_ptr<Pool>> list;

  // Frees the memory of every buffer, in use or not, so a pointer handed out must not be used once
  // the pools are destroyed.
  ~Pools() {
    for (auto& pool : list) {
      for (auto& b : pool->buffers) std::free(b.memory);
    }
  }
  // Must be called with the mutex held.
  Pool* find(uint32_t key) {
    for (auto& pool : list) {
      if (pool->key == key) return pool.get();
    }
    return nullptr;
  }
};

Pools& pools() {
  static Pools shared;
  return shared;
}

// Busy is worth another try, because a holder may release its buffer; Failed ends bc_get at once.
enum class Attempt { Taken, Busy, Failed };

Attempt attempt(uint32_t size, uint32_t key, void** out) {
  Pools& p = pools();
  std::lock_guard<std::mutex> lock(p.mutex);
  Pool* pool = p.find(key);
  if (!pool) {
    pf::log("bc__get: unknown key: 0x%lx", key);
    return Attempt::Failed;
  }
  // Takes the first free buffer that is large enough and otherwise falls back on the first free
  // one. With free buffers of 128, 512 and 128 bytes, a request for 300 takes the second, and one
  // for 1000 grows the first.
  Buffer* chosen = nullptr;
  for (auto& b : pool->buffers) {
    if (b.inUse) continue;
    if (uint64_t(b.capacity) >= size) {
      chosen = &b;
      break;
    }
    if (!chosen) chosen = &b;
  }
  if (!chosen) return Attempt::Busy;
  if (uint64_t(chosen->capacity) < size) {
    // No free buffer is large enough: the first free one grows to exactly the size asked for.
    if (size > uint32_t(INT32_MAX)) return Attempt::Failed;
    void* grown = std::realloc(chosen->memory, size);
    // A failed realloc leaves the old block intact, so the buffer keeps its memory and capacity
    // and stays free.
    if (!grown) return Attempt::Failed;
    // The block may have moved. The new address has to be stored, since bc_release and bc_capacity
    // look buffers up by it.
    chosen->memory = grown;
    chosen->capacity = static_cast<int32_t>(size);
  }
  chosen->inUse = true;
  *out = chosen->memory;
  return Attempt::Taken;
}

}  // namespace

void bc_configure(uint32_t key, uint32_t count) {
  Pools& p = pools();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.find(key)) {
    pf::log("bc_configure, tried to configure key twice: %lx", key);
    return;
  }
  auto pool = std::make_unique<Pool>();
  pool->key = key;
  pool->count = 0;
  pool->buffers.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    void* memory = std::malloc(kInitialCapacity);
    // When memory runs out, the pool is still registered with the buffers obtained so far.
    if (!memory) break;
    pool->buffers.push_back(Buffer{memory, kInitialCapacity, false});
    ++pool->count;
  }
  p.list.push_back(std::move(pool));
}

void* bc__get(uint32_t size, uint32_t key) {
  void* memory = nullptr;
  return attempt(size, key, &memory) == Attempt::Taken ? memory : nullptr;
}

void* bc_get(uint32_t size, uint32_t key) {
  // With a pause of 1000 microseconds after each of 2000 busy attempts, the caller is blocked for
  // at least 2 seconds before null is answered.
  for (int i = 0; i < LWBufferPoolAttempts; ++i) {
    void* memory = nullptr;
    switch (attempt(size, key, &memory)) {
      case Attempt::Taken:
        return memory;
      case Attempt::Failed:
        return nullptr;
      case Attempt::Busy:
        break;
    }
    // The pause is taken outside the mutex, so that the holders can give their buffers back.
    std::this_thread::sleep_for(std::chrono::microseconds(LWBufferPoolPauseMicroseconds));
  }
  pf::log("bc_get timed out!");
  return nullptr;
}

void bc_release(void* memory, uint32_t key) {
  Pools& p = pools();
  std::lock_guard<std::mutex> lock(p.mutex);
  Pool* pool = p.find(key);
  if (!pool) {
    pf::log("bc_release: unknown key: 0x%lx", key);
    return;
  }
  for (auto& b : pool->buffers) {
    if (b.memory == memory) {
      // The memory and its grown capacity stay with the pool for the next request.
      b.inUse = false;
      return;
    }
  }
  pf::log("bc_release: unknown buffer (key=0x%lx)", key);
}

int32_t bc_capacity(const void* memory, uint32_t key) {
  Pools& p = pools();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (Pool* pool = p.find(key)) {
    for (auto& b : pool->buffers) {
      if (b.memory == memory) return b.capacity;
    }
  }
  return -1;
}

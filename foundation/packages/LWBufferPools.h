#pragma once
// Process-wide pools of reusable scratch memory, each named by a four-character key, so that drawing and measuring
// allocate nothing in the steady state. Every operation holds the pools' one mutex for its whole duration, so the
// functions may be called from any thread; a pointer handed out stays valid until it is released.

#include <cstdint>

// Creates the pool of key with count buffers of 128 bytes, none in use. A key configured twice is left unchanged.
void bc_configure(uint32_t key, uint32_t count);
// The memory of a free buffer of the key's pool holding at least size bytes, marked in use. While every buffer is in
// use it tries again every millisecond, 2000 times in all, then logs and answers null; a caller must cope without
// the buffer. An unknown key, or memory that cannot be had, answers null at once.
void* bc_get(uint32_t size, uint32_t key);
// One attempt of bc_get: null when every buffer is in use or the key is unknown.
void* bc__get(uint32_t size, uint32_t key);
// Marks the buffer whose memory it is as free.
void bc_release(void* memory, uint32_t key);
// The capacity in bytes of the buffer whose memory it is, or -1 when the pool has no such buffer.
int32_t bc_capacity(const void* memory, uint32_t key);

// The number of attempts of bc_get and the pause after each failed one.
inline constexpr int LWBufferPoolAttempts = 2000;
inline constexpr int LWBufferPoolPauseMicroseconds = 1000;

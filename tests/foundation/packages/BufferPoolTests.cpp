/*
 * Exercises buffer pools that are found by a four-character key: a pool is configured once, then
 * buffers are taken from it and given back. Each test configures a key of its own, because a later
 * configuration of the same key is ignored. Buffers taken successfully are released before a test
 * ends, and failures are checked through null results and captured log lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "foundation/packages/LWBufferPools.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"

namespace {
// The array of 5 admits only literals of four characters plus the terminator. The first character
// lands in the highest byte, so "tst3" is 0x74737433 and reads in order in the logged hexadecimal.
constexpr uint32_t fourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}
}  // namespace

TEST(BufferPools, OneBufferWaitsThenGivesUpAndGrowsOnDemand) {
  const uint32_t key = fourCC("tst1");
  bc_configure(key, 1);
  void* first = bc_get(100, key);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(bc_capacity(first, key), 128);

  pf::LogCapture log;
  EXPECT_EQ(bc__get(10, key), nullptr);  // one attempt, no wait
  EXPECT_EQ(bc_get(10, key), nullptr);   // waits its 2000 attempts, then gives up
  // A single line for two failed calls shows that the single attempt on a busy pool is silent and
  // only the wait that ran out is logged.
  EXPECT_EQ(log.lines(), std::vector<pf::String>{"bc_get timed out!"});

  bc_release(first, key);
  void* grown = bc_get(500, key);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(bc_capacity(grown, key), 500);
  std::memset(grown, 0xAB, 500);
  bc_release(grown, key);
}

TEST(BufferPools, AWaiterGetsTheBufferAnotherThreadGivesBack) {
  const uint32_t key = fourCC("tst2");
  bc_configure(key, 2);
  void* a = bc_get(64, key);
  void* b = bc_get(1000, key);  // the first free buffer grows when none is large enough
  ASSERT_TRUE(a && b);
  EXPECT_EQ(bc_capacity(b, key), 1000);

  std::atomic<bool> released{false};
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Set before the release, since the waiter may return as soon as the buffer is back and would
    // otherwise find the flag still false.
    released = true;
    bc_release(b, key);
  });
  // Both buffers are out, so this call has to wait for the other thread. The 1000 bytes of b
  // already cover 900.
  void* c = bc_get(900, key);
  EXPECT_TRUE(released);
  EXPECT_EQ(c, b);  // the large enough buffer, not grown again
  holder.join();
  bc_release(a, key);
  bc_release(c, key);
}

TEST(BufferPools, MisuseIsLoggedNeverRaised) {
  const uint32_t key = fourCC("tst3");
  bc_configure(key, 1);
  int stranger = 0;
  pf::LogCapture log;
  bc_configure(key, 5);
  bc_release(&stranger, key);
  bc_release(&stranger, fourCC("none"));
  EXPECT_EQ(bc_get(8, fourCC("none")), nullptr);  // an unknown key fails at once instead of waiting
  // The whole list is compared, so a "timed out" line would fail the test; its absence shows that
  // the unknown key was not waited for.
  EXPECT_EQ(log.lines(), (std::vector<pf::String>{"bc_configure, tried to configure key twice: 74737433",
                                                   "bc_release: unknown buffer (key=0x74737433)",
                                                   "bc_release: unknown key: 0x6e6f6e65",
                                                   "bc__get: unknown key: 0x6e6f6e65"}));
  // The second configuration changed nothing: still one buffer.
  void* only = bc_get(8, key);
  EXPECT_NE(only, nullptr);
  // With one buffer out, a pool of 5 would still have one to give.
  EXPECT_EQ(bc__get(8, key), nullptr);
  bc_release(only, key);
}

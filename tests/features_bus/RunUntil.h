#pragma once
// Runs the main context (where the bus transport receives) until the condition holds or five seconds pass.
#include <gio/gio.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace bus_test {

inline bool runUntil(const std::function<bool()>& condition) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    usleep(1000);
  }
  return true;
}

}  // namespace bus_test

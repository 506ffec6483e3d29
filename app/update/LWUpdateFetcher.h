#pragma once
// Fetches one address for the software update: HTTPS only (redirects too), the server's certificate and host name
// verified against the system's certificate authorities (or the file given), a time-out, and a cap on the bytes
// read. Blocking: called off the main thread. Safe to call from several threads at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct LWFetchOptions {
  std::string certificateAuthorities;  // a PEM file; empty: the system's
  long timeoutSeconds = 30;
  size_t maximumBytes = 1 << 20;
  // When set and true, a transfer under way stops at its next progress report (the application quits).
  const std::atomic<bool>* cancelled = nullptr;
  // When set, the body goes to it piece by piece instead of into the result (false stops the transfer).
  std::function<bool(const char*, size_t)> write;
  // When set, told the bytes received so far and those announced (0 while unknown).
  std::function<void(uint64_t received, uint64_t expected)> progress;
  // A transfer slower than one byte a second for this long fails (0: only the time-out applies).
  long stallSeconds = 0;
};

struct LWFetchResult {
  bool ok = false;    // status 200 and every byte within the cap
  long status = 0;    // the HTTP status, 0 without an answer
  std::string body;
  std::string error;  // why it failed
};

LWFetchResult LWFetchOverHTTPS(const std::string& address, const LWFetchOptions& options);

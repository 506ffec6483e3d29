#pragma once
// The reference matcher the find benchmarks run beside ours (libpcre2-dev, 16-bit code units): one search of a
// pattern through a whole text per iteration.

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include "platform/foundation/String.h"

inline void runPCRE2Search(benchmark::State& state, const pf::String& text, const char16_t* pattern,
                           uint32_t length, uint32_t options) {
  int error;
  PCRE2_SIZE offset;
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), length, PCRE2_UTF | options, &error, &offset, nullptr);
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
  for (auto _ : state) {
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.length(), 0, 0, match, nullptr);
    if (rc <= 0) state.SkipWithError("not found");
    benchmark::DoNotOptimize(rc);
  }
  pcre2_match_data_free(match);
  pcre2_code_free(code);
}

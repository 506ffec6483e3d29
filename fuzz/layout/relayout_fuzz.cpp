// Relayout after edits, checked against a fresh layout of the same text (the script and its bytes:
// tests/plugins/preview/RelayoutScript.h, within the fuzzing budget); a difference stops the fuzzer with both plans
// shown.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/plugins/preview/RelayoutScript.h"

// fontconfig loses a block while it parses its configuration files, once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Small documents and few edits: a few layouts of a few pages an input.
  const std::string difference = preview_test::relayoutScriptMismatch(data, size, preview_test::DeferredEdits::chained,
                                                                      preview_test::kFuzzingBudget);
  if (!difference.empty()) {
    std::fputs(difference.c_str(), stderr);
    std::abort();
  }
  return 0;
}

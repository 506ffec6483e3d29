// A selected text (as UTF-16, of any content) looked at for the link target Insert Hyperlink offers: at most one URL,
// never empty, and a link found in a text is found again when that link alone is looked at.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "find/search/LWURLDetection.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "url_detection_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
  const std::vector<pf::String> found = LWDetectURLs(pf::String(std::move(units)));
  check(found.size() <= 1, "more than one link");
  if (found.empty()) return 0;
  check(!found.front().isEmpty(), "an empty link");
  const std::vector<pf::String> again = LWDetectURLs(found.front());
  check(again.size() == 1 && again.front() == found.front(), "a link found is not found in itself");
  return 0;
}

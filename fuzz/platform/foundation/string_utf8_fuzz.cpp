// UTF-8 decoding and formatting with outside text as the format.

#include <cstdint>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::LogCapture quiet;
  pf::String s = pf::String::fromUTF8(std::string_view(reinterpret_cast<const char*>(data), size));
  if (s.isNull()) return 0;
  std::string back = s.utf8();
  if (back.size() != size) __builtin_trap();
  // Outside text used as a format never reads arguments it was not given.
  pf::String f = pf::String::format(s, 1, 2.5, pf::String("x"));
  (void)f;
  (void)s.uppercase();
  (void)s.doubleValue();
  return 0;
}

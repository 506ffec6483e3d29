// String tables from outside: any bytes parse to some entries and at most one error, without reading past the end.

#include <cstdint>

#include "platform/foundation/Localization.h"
#include "platform/foundation/String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::String error;
  auto table = pf::parseStringsFile(data, size, &error);
  for (const auto& [key, value] : table) {
    if (key.isNull() || value.isNull()) __builtin_trap();
  }
  return 0;
}

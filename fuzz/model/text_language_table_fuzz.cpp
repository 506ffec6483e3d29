// The language table from the resources folder: any bytes give at most the rows asked for, each with an identifier,
// without reading past the end.

#include <cstdint>
#include <string_view>

#include "model/values/LWTextLanguageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kRows = 64;
  const auto rows = LWReadTextLanguageTable(std::string_view(reinterpret_cast<const char*>(data), size), kRows);
  if (rows.size() > kRows) __builtin_trap();
  for (const auto& row : rows)
    if (row.identifier.isEmpty() || row.spellingLanguage.isNull()) __builtin_trap();
  return 0;
}

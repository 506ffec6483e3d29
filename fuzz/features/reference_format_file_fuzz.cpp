// A refformat file read as the reference format manager reads it: a single-file XML archive whose root dictionary
// holds the format under "format". Whatever the bytes, no crash and no hang.

#include <cstddef>
#include <cstdint>

#include "features/references/LWXrefFormatManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::Ref<pf::Data> bytes = pf::Data::withBytes(data, size);
  pf::Ref<LWReferenceFormat> format = LWXrefFormatManager::formatFromData(*bytes, nullptr);
  if (format) (void)format->hasRelativeElements();
  return 0;
}

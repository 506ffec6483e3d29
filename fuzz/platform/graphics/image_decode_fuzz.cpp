// Image bytes from documents and the pasteboard: reading the header and decoding the pixels must fail cleanly on any
// input.

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = pf::Data::withBytes(data, size);
  // Bytes of no other kind are tried as PICT too, which is only known by its extension.
  for (const char* hint : {"", "pict"}) {
    pf::Ref<pf::Error> error;
    if (auto image = pf::Image::withData(bytes, hint, &error)) {
      image->surface(&error);
      (void)image->size();
    }
  }
  return 0;
}

// Plain-text file bytes decoded to a string in each file encoding the exporter writes: the first byte chooses the
// encoding, the rest are the file. Whatever the bytes, no crash, no overrun, and the text written again in UTF-16
// decodes to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/encoding/LWTextEncodingConverters.h"
#include "interchange/plaintext/LWPlainTextBuffer.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int32_t kEncodings[] = {LWEncodingUTF8,        LWEncodingUTF16,       LWEncodingMacRoman,
                                       LWEncodingWindows1252, LWEncodingWindows1255, LWEncodingWindows1256,
                                       LWEncodingMacHebrew,   LWEncodingMacArabic};
  if (size < 1 || size > (1u << 20)) return 0;
  const int32_t encoding = kEncodings[data[0] % (sizeof kEncodings / sizeof kEncodings[0])];
  const pf::String text = LWPlainTextBuffer::stringWithFileData(pf::Data(data + 1, size - 1), encoding);

  LWPlainTextBuffer buffer;
  buffer.addString(text, false);
  pf::Ref<pf::Data> again = buffer.getDataForEncoding(LWEncodingUTF16, 2);
  if (!again) std::abort();
  if (!(LWPlainTextBuffer::stringWithFileData(*again, LWEncodingUTF16) == text)) std::abort();
  return 0;
}

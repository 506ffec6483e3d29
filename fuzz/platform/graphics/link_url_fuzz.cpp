// Link addresses from documents: whatever the text, an accepted address is plain ASCII of a web or mail scheme,
// free of blanks, quotes and controls, and accepted again unchanged.

#include <cstdint>
#include <string_view>

#include "platform/foundation/String.h"
#include "platform/graphics/PDFDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::String url = pf::String::fromUTF8(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string ascii;
  if (!pf::PDFDocument::linkableURL(url, &ascii)) return 0;
  std::string_view view(ascii);
  if (!view.starts_with("http://") && !view.starts_with("https://") && !view.starts_with("mailto:"))
    __builtin_trap();
  for (unsigned char c : view)
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\') __builtin_trap();
  std::string again;
  if (!pf::PDFDocument::linkableURL(pf::String::fromUTF8(ascii), &again) || again != ascii) __builtin_trap();
  (void)pf::PDFDocument::destinationNameBytes(url);
  return 0;
}

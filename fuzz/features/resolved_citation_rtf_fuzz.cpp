// A resolved citation's RTF, as a reference manager sends it, read into citation text: malformed input ends with
// "LWRTFInvalid", never a crash, a hang or unbounded memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "features/bibliography/LWResolvedCitationRTFBuilder.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (LWUDB_Initialize(), true);
  (void)ready;
  if (size > 1 << 16) return 0;
  auto builder = pf::make<LWResolvedCitationRTFBuilder>(nullptr, nullptr, false);
  try {
    LWReadCitationRTF(std::string_view(reinterpret_cast<const char*>(data), size), *builder);
    builder->buildResultWithBracketCharacter('(', false, true);
  } catch (const pf::Exception&) {
  }
  return 0;
}

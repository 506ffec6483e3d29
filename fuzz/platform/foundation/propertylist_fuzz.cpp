// Property lists from outside: either form is read within its bounds, and whatever reads writes back.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::Ref<pf::Object> plist = pf::PropertyList::read(data, size);
  if (!plist) return 0;
  for (auto format : {pf::PropertyList::Format::XML, pf::PropertyList::Format::Binary}) {
    pf::Ref<pf::Data> written = pf::PropertyList::write(plist.get(), format);
    if (!written) continue;  // dates outside the written range
    pf::Ref<pf::Object> back = pf::PropertyList::read(*written);
    if (!back) __builtin_trap();
  }
  return 0;
}

// An asup file of the stored autotitle setups, read as the setup list reads it: a property list, then the archived
// setup of the newest known version (package or sequential form). Whatever the bytes, no crash and no hang.

#include <cstddef>
#include <cstdint>

#include "features/autotitles/LWAutotitleSetupList.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::Ref<pf::Object> root = pf::PropertyList::read(data, size);
  if (auto* dictionary = dynamic_cast<pf::Dictionary*>(root.get())) {
    pf::Ref<LWAutotitleSetup> setup = LWAutotitleSetupList::setupFromFileDictionary(*dictionary, nullptr);
    if (setup) (void)setup->flatStreamCount();
    if (auto* bytes = dictionary->objectForKeyOfClass<pf::Data>(pf::String("data"))) {
      (void)LWAutotitleSetupList::setupFromData(*bytes, nullptr);
    }
  }
  return 0;
}

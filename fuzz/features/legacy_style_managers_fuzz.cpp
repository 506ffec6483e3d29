// Style lists that older versions stored (in a kind's property-list file or the user defaults), read as the
// application reads them on first launch: through the bounded reader whose classes are the value and style classes
// and the manager classes. Whatever the input, the read gives nothing or one manager whose styles are all of its
// kind, each readable through its getters.

#include <cstdint>

#include "features/styles/LWLegacyStyleManagers.h"
#include "fuzz/model/FuzzCharacterFont.h"
#include "model/styles/LWStyle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzInstallFontsAndTextCodings();
  pf::LogCapture quiet;
  std::string reason;
  const pf::Ref<pf::Object> root = pf::SequentialUnarchiver::unarchiveObjectWithData(
      *pf::Data::withBytes(data, size), LWLegacyStyleManager::registry(), &reason);
  auto* manager = dynamic_cast<LWLegacyStyleManager*>(root.get());
  if (!manager) return 0;
  if (!manager->styleArray()) __builtin_trap();
  for (const pf::Ref<pf::Object>& object : *manager->styleArray()) {
    auto* style = dynamic_cast<LWStyle*>(object.get());
    if (!style || style->styleKind() != manager->kind()) __builtin_trap();
    (void)style->name().length();
    (void)style->styleID().length();
    if (!style->isEqualToStyle(style, false, false)) __builtin_trap();
  }
  return 0;
}

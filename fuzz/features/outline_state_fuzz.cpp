// The outline pane's state kept in a document, read as the outline reads it on opening: a property list standing
// for the stored dictionary (current or older keys), its state written in the current form and read back. Whatever
// the bytes, no crash and no hang, and the written state reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "features/outline/LWOutlineState.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::Ref<pf::Object> root = pf::PropertyList::read(data, size);
  auto* dictionary = dynamic_cast<pf::Dictionary*>(root.get());
  if (!dictionary) return 0;
  const LWOutlineState state = LWOutlineState::read(dictionary);
  const LWOutlineState again = LWOutlineState::read(state.dictionary().get());
  const size_t flags = state.disclosureStates ? state.disclosureStates->count() : 0;
  if (again.displayTagsSeparately != state.displayTagsSeparately || again.trees != state.trees ||
      bool(again.disclosureStates) != bool(state.disclosureStates) ||
      (again.disclosureStates && again.disclosureStates->count() != flags))
    std::abort();
  return 0;
}

#include "platform/foundation/KeyboardInputSources.h"

namespace pf {

Ref<KeyboardInputSources> KeyboardInputSources::systemSources() { return make<KeyboardInputSources>(); }

}  // namespace pf

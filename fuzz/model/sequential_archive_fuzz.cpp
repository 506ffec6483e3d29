// Sequential (typed-stream) archives from outside: read with every class older documents may hold (platform,
// foundation, attribute values, inline objects, styles and style sets, notes, table cells and autotitles). Whatever the input, the read either makes an object of a registered class
// or fails with a reason; it never crashes or hangs. What was read is written again and must read back.

#include <cstdint>

#include "fuzz/model/FuzzCharacterFont.h"
#include "model/storage/LWSequentialTextObjectClasses.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    LWCharacterFont::setConcreteSubclass<StandInCharacterFont>();
    return true;
  }();
  (void)registered;
  pf::LogCapture quiet;
  const pf::SequentialClassRegistry& classes = LWSequentialTextObjectClasses::registry();
  std::string reason;
  pf::Ref<pf::Object> object = pf::SequentialUnarchiver::unarchiveObjectWithData(*pf::Data::withBytes(data, size),
                                                                                  classes, &reason);
  if (!object) return 0;
  pf::Ref<pf::Data> again = pf::SequentialArchiver::archivedDataWithRootObject(object.get(), classes, &reason);
  if (!again) __builtin_trap();
  if (!pf::SequentialUnarchiver::unarchiveObjectWithData(*again, classes, &reason)) __builtin_trap();
  return 0;
}

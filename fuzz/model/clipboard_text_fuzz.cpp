// The clipboard form of text as another program may put it on the pasteboard: a serialised package whose main.xml
// holds the text. Whatever the input, reading answers a text or nothing; a text that was read is put on the
// clipboard again, which either succeeds or raises the writer's exception (a read text may lack the styles a write
// needs). Nothing crashes, hangs or leaks.

#include <cstdint>

#include "fuzz/model/FuzzCharacterFont.h"
#include "model/storage/LWTavrenXMLAttributedStringWrapper.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    LWCharacterFont::setConcreteSubclass<FuzzFont>();
    LWTavrenXMLInstallTextCodings();
    return true;
  }();
  (void)once;
  pf::LogCapture quiet;
  pf::Ref<pf::AttributedString> text =
      LWTavrenXMLAttributedStringWrapper::stringWithData(*pf::Data::withBytes(data, size), nullptr);
  if (!text) return 0;
  try {
    (void)LWTavrenXMLAttributedStringWrapper::dataWithString(*text, true, true);
  } catch (const pf::Exception&) {
  }
  return 0;
}

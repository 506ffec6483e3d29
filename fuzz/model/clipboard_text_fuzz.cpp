// The clipboard form of text as another program may put it on the pasteboard: a serialised package whose main.xml
// holds the text. Whatever the input, reading answers a text or nothing; a text that was read is put on the
// clipboard again, which either succeeds or raises the writer's exception (a read text may lack the styles a write
// needs), and is read once more as a paste does, its styles matched in an environment that knows the styles of the
// first reading (no style context stays installed). Nothing crashes, hangs or leaks.

#include <cstdint>

#include "fuzz/model/FuzzCharacterFont.h"
#include "model/storage/LWTavrenXMLAttributedStringWrapper.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/styles/LWArrayBasedStyleEnvironment.h"
#include "model/styles/LWStyle.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzInstallFontsAndTextCodings();
  pf::LogCapture quiet;
  pf::Ref<pf::Data> bytes = pf::Data::withBytes(data, size);
  pf::Ref<pf::AttributedString> text = LWTavrenXMLAttributedStringWrapper::stringWithData(*bytes, nullptr);
  if (!text) return 0;
  try {
    (void)LWTavrenXMLAttributedStringWrapper::dataWithString(*text, true, true);
  } catch (const pf::Exception&) {
  }
  auto known = pf::make<pf::MutableArray>();
  for (uint32_t at = 0; at < text->length();) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes = text->attributesAtIndex(at, &run);
    for (const auto& [key, value] : *attributes)
      if (dynamic_cast<LWStyle*>(value.get())) known->addObject(value);
    at = run.location + run.length;
  }
  auto environment = pf::make<LWArrayBasedStyleEnvironment>(known.get());
  (void)LWTavrenXMLAttributedStringWrapper::stringWithData(*bytes, environment.get());
  for (int k = 0; k < LWStyleKindCount; ++k)
    if (LWStyleContextOverride(static_cast<LWStyleKind>(k))) __builtin_trap();
  return 0;
}

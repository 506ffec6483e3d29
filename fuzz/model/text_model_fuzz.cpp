// A text model read from an outside document archive (its text, note streams, autotitle setup, style set and
// bibliography setup, with the conversions of older versions), then written again. Whatever the input, reading
// either builds a model or fails with an error; writing a model that was read either succeeds or raises the
// writer's exception. Nothing crashes, hangs or leaks.

#include <cstdint>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "fuzz/model/FuzzCharacterFont.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzInstallFontsAndTextCodings();
  pf::LogCapture quiet;
  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({{"value", LWTextModel::xmlBuilder()}});
  auto wrapper = pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(data, size));
  auto root = pf::cast<pf::Dictionary>(
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, rootBuilder, nullptr));
  auto model = root ? pf::cast<LWTextModel>(pf::Ref<pf::Object>(root->objectForKey("value"))) : nullptr;
  if (!model) return 0;
  try {
    auto out = pf::make<pf::MutableDictionary>();
    out->setObject(model, "value");
    (void)LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(out.get());
  } catch (const pf::Exception&) {
  }
  return 0;
}

// The text model of older binary documents: a sequential archive read with the text model's own classes (styles,
// style sets, attributed strings and "LWTextModel" of every class version, with the conversions of older
// versions). Whatever the input, the read either makes an object or fails with a reason; a text model that was read
// is written as XML, which either succeeds or raises the writer's exception. Nothing crashes, hangs or leaks.

#include <cstdint>
#include <string>

#include "fuzz/model/FuzzCharacterFont.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzInstallFontsAndTextCodings();
  pf::LogCapture quiet;
  std::string reason;
  pf::Ref<pf::Object> object = pf::SequentialUnarchiver::unarchiveObjectWithData(*pf::Data::withBytes(data, size),
                                                                                  LWTextModel::sequentialClasses(), &reason);
  auto* model = pf::cast<LWTextModel>(object.get());
  if (!model) return 0;
  (void)model->needToConvertFrom19();
  try {
    auto out = pf::make<pf::MutableDictionary>();
    out->setObject(pf::Ref<LWTextModel>(model), "value");
    (void)LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(out.get());
  } catch (const pf::Exception&) {
  }
  return 0;
}

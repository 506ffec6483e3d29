// A document's main.xml from outside: the document dictionary unarchived with its style environment, the selection
// marks scanned and removed, the dictionary loaded into a document, and the document saved again as a package.
// Whatever the input, reading fails with an error or gives a document; saving it succeeds or answers an error.
// Nothing crashes, hangs or leaks.

#include <cstdint>

#include "fuzz/model/FuzzCharacterFont.h"
#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"
#include "storage/LWTavrenDocumentStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzInstallFontsAndTextCodings();
  pf::LogCapture quiet;
  auto package = pf::FileWrapper::directoryWithFileWrappers();
  package->addRegularFile(pf::Data::withBytes(data, size), "main.xml");
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  if (!document->readFromFileWrapper(*package, LWTavrenDocumentStorage::kPackageDocumentType, &error)) return 0;
  (void)document->fileWrapperOfType(LWTavrenDocumentStorage::kPackageDocumentType, nullptr, true, &error);
  return 0;
}

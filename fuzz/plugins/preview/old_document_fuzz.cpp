// An old binary document from outside, opened as the document storage opens it: read through the bounded,
// whitelisted sequential unarchiver into a current document dictionary, a text model from before format 1.9 laid
// out by the old layout over its page models and converted to page ranges, archived into a package in memory and
// read back; a document that opens is saved again as a package. Whatever the input, reading fails with an error or
// gives a document; nothing crashes, hangs or leaks.

#include <cstdint>

#include "layout/LWTavrenLayoutStartup.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"
#include "storage/LWTavrenDocumentStorage.h"

// fontconfig loses a block while it parses its configuration, once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LWTavrenLayoutStartup();
  pf::LogCapture quiet;
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  if (!document->loadTavrenDocumentDataRepresentation(*pf::Data::withBytes(data, size), &error)) return 0;
  (void)document->fileWrapperOfType(LWTavrenDocumentStorage::kPackageDocumentType, nullptr, true, &error);
  return 0;
}

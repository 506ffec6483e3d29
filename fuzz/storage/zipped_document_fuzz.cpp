// A zipped document package from outside, read as the document storage reads a file: every entry checked, the
// package unzipped in memory within the package limits, its main.xml (or main.xml.gz) unarchived into a document.
// Whatever the input, reading fails with an error or gives a document. Nothing crashes, hangs or leaks, and nothing
// is written anywhere.

#include <cstdint>

#include "fuzz/model/FuzzCharacterFont.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"
#include "storage/LWTavrenDocumentStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzInstallFontsAndTextCodings();
  pf::LogCapture quiet;
  pf::Ref<pf::FileWrapper> file = pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(data, size));
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  if (!document->readFromFileWrapper(*file, LWTavrenDocumentStorage::kZipPackageDocumentType, &error) && !error)
    __builtin_trap();
  return 0;
}

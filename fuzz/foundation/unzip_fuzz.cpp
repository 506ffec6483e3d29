// Feeds arbitrary bytes to the package unzipper with small limits: it must answer a folder or raise its generic
// exception, never crash, hang or read past its input.

#include <cstdint>

#include "foundation/packages/LWFileWrapperAdditions.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::LogCapture quiet;
  auto zip = pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(data, size));
  LWZipLimits limits;
  limits.maxEntries = 64;
  limits.maxTotalBytes = 1 << 20;
  limits.maxDepth = 8;
  try {
    auto folder = fileWrapperByUnzipping(*zip, limits);
    (void)folder->children().size();
  } catch (const pf::Exception&) {
  }
  return 0;
}

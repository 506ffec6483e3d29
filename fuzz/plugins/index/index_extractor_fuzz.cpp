// Feeds arbitrary bytes to the indexer's readers: as main.xml to the text extractor, as a zipped package (small
// limits), and as a binary document. Each must answer a dictionary, no dictionary or its exception, never crash,
// hang or read past its input.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"
#include "plugins/index/LWXMLDocumentTextExtractor.h"
#include "plugins/index/TavrenFileToDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::LogCapture quiet;
  pf::Ref<pf::Data> bytes = pf::Data::withBytes(data, size);

  auto extractor = pf::make<LWXMLDocumentTextExtractor>(bytes);
  if (pf::Ref<pf::Dictionary> d = extractor->extractDocumentDictionary()) (void)d->count();

  LWIndexLimits limits;
  limits.maxXMLBytes = 1 << 20;
  limits.maxEntries = 64;
  if (pf::Ref<pf::Data> xml = LWXMLDocumentTextExtractor::extractMainFromZip(bytes, limits, nullptr)) {
    auto inner = pf::make<LWXMLDocumentTextExtractor>(xml);
    (void)inner->extractDocumentDictionary();
  }

  try {
    (void)TavrenFileToDictionary(*bytes)->count();
  } catch (const pf::Exception&) {
  }
  return 0;
}

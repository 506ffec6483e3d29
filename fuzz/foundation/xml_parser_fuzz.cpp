// The XML parser on outside bytes, and the generic reader and writer over what it reads: whatever the input, no
// crash, no hang; what the writer writes reads back, and writing that again gives the same bytes.

#include <cstdint>
#include <cstring>

#include "foundation/xml/LWXMLGenericXMLExtractor.h"
#include "foundation/xml/LWXMLGenericXMLWriter.h"
#include "foundation/xml/LWXMLParser.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
class Counter : public LWEXMParserDelegate {
 public:
  size_t events = 0;
  bool parserDidStartElement(LWXMLParser&, const pf::String&, pf::Dictionary*) override { return ++events, true; }
  bool parserDidEndElement(LWXMLParser&, const pf::String&) override { return ++events, true; }
  bool parserFoundCharacters(LWXMLParser&, const pf::String&) override { return ++events, true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::LogCapture quiet;
  auto bytes = pf::Data::withBytes(data, size);
  {
    auto parser = pf::make<LWXMLParser>(bytes);
    Counter counter;
    parser->setDelegate(&counter);
    bool ok = parser->parse();
    if (ok != (parser->error() == 0)) __builtin_trap();
    if (parser->lastOffset() > size) __builtin_trap();
  }
  int32_t error = 0;
  pf::Ref<pf::MutableDictionary> document = LWXMLGenericXMLExtractor::extractDocumentDictionaryWithData(bytes, &error);
  if (!document) return 0;
  pf::Ref<pf::Data> written = LWXMLGenericXMLWriter::xmlDataWithDocumentDictionary(document);
  pf::Ref<pf::MutableDictionary> again = LWXMLGenericXMLExtractor::extractDocumentDictionaryWithData(written, &error);
  if (!again) __builtin_trap();
  pf::Ref<pf::Data> rewritten = LWXMLGenericXMLWriter::xmlDataWithDocumentDictionary(again);
  if (!rewritten->isEqual(written.get())) __builtin_trap();
  return 0;
}

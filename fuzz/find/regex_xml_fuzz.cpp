// Reads arbitrary bytes as the XML form of a pattern tree; whatever is read is written back and read again, and
// must come back equal.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexXML.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::Data bytes(data, size);
  pf::Ref<LWRegexGroup> tree = LWRegexFromXMLData(bytes);
  if (!tree) return 0;
  (void)tree->description();
  std::string xml = LWRegexXMLString(tree.get());
  pf::Data again(xml.data(), xml.size());
  pf::Ref<LWRegexGroup> back = LWRegexFromXMLData(again);
  // The root's own settings are not written; its elements must survive.
  if (!back || back->elements().size() != tree->elements().size()) std::abort();
  for (size_t i = 0; i < tree->elements().size(); ++i)
    if (!back->elements()[i]->isEqual(tree->elements()[i].get())) std::abort();
  return 0;
}

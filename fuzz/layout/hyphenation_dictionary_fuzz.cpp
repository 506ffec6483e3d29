// Hyphenation dictionaries from outside: a dictionary file (first byte 0) or a bare compiled pattern (1) or exception
// (2) table is validated when it is loaded, and whatever loads hyphenates words without reading out of bounds.

#include <cstdint>
#include <string>
#include <vector>

#include "Libraries/LWTavrenLayoutAndRendering/Source/hyphenation/LWHyphenationDictionary.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

namespace {

const std::u16string kWords[] = {u"a", u"hyphenation", u"Table", u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop",
                                 u"\u00E4\u00DF\u00E9t\u00E9", u"xy"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LWUDB_Initialize();
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 3;
  data++;
  size--;
  if (mode == 0) {
    pf::Ref<pf::Data> bytes = pf::Data::withBytes(data, size);
    pf::Ref<LWHyphenationDictionary> dictionary = LWHyphenationDictionary::withData(*bytes);
    if (!dictionary) return 0;
    dictionary->version();
    for (const std::u16string& w : kWords) {
      const uint8_t* points = dictionary->hyphenationPointsForWord(w.data(), uint32_t(w.size()));
      if (points) {
        volatile uint8_t sum = 0;
        for (size_t k = 0; k <= w.size(); k++) sum = sum + points[k];
      }
    }
    return 0;
  }
  LWStateTableKind kind = mode == 1 ? LWStateTableKind::Patterns : LWStateTableKind::Exceptions;
  std::vector<LWUnicharStateNode> nodes;
  if (LWUnicharStateTableRead(data, size, kind, nodes) != LWStateTableReadResult::OK) return 0;
  for (const std::u16string& w : kWords) {
    uint32_t consumed = 0;
    const LWUnicharStateNode* node = nodeForString(nodes.data(), w.data(), uint32_t(w.size()), &consumed);
    if (node && (node < nodes.data() || node >= nodes.data() + nodes.size() || consumed > w.size()))
      __builtin_trap();
  }
  return 0;
}

// Hyphenation dictionaries from outside: a dictionary file (first byte 0), a bare compiled pattern (1) or exception (2)
// table, or a bare pattern table inside a dictionary that matches by longest suffix (3) or by prefix (4) is validated
// when it is loaded, and whatever loads hyphenates words without reading out of bounds.

#include <cstdint>
#include <string>
#include <vector>

#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

void hyphenateWords(LWHyphenationDictionary* dictionary);

// Wraps a bare pattern table in a binary property list, so that modes 3 and 4 reach it through the
// same withData call as a whole dictionary file. The caller checks the result for null.
pf::Ref<pf::Data> dictionaryAround(const uint8_t* table, size_t size, bool longestSuffix) {
  auto plist = pf::make<pf::MutableDictionary>();
  for (const char* key : {"HLTitle", "HLVersion", "HLDescription", "HLCredit"}) plist->setObject(pf::box("x"), key);
  plist->setObject(pf::Data::withBytes(table, size), "HLPatterns");
  plist->setObject(pf::Number::withBool(longestSuffix), "HLPatternsLongestSuffix");
  for (const char* key : {"HLWordLengthMinimum", "HLPreHyphenMinimum", "HLPostHyphenMinimum"})
    plist->setObject(pf::Number::withInt(1), key);
  return pf::PropertyList::write(plist.get(), pf::PropertyList::Format::Binary);
}

// Lengths run from one UTF-16 unit to 42, with a capital and non-ASCII letters among them, to try
// short words, long matches and characters a table may lack.
const std::u16string kWords[] = {u"a", u"hyphenation", u"Table", u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop",
                                 u"\u00E4\u00DF\u00E9t\u00E9", u"xy"};

}  // namespace

namespace {

void hyphenateWords(LWHyphenationDictionary* dictionary) {
  for (const std::u16string& w : kWords) {
    // Null means no points for this word and is skipped.
    const uint8_t* points = dictionary->hyphenationPointsForWord(w.data(), uint32_t(w.size()));
    if (points) {
      // Volatile keeps the compiler from dropping the reads, which are the point of the loop: a
      // memory checker can then see one that runs too far.
      volatile uint8_t sum = 0;
      // The bound is inclusive because a word of n units has n + 1 points: for "a", points[0] and
      // points[1] are read.
      for (size_t k = 0; k <= w.size(); k++) sum = sum + points[k];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LWUDB_Initialize();
  if (size < 1) return 0;
  // The remainder gives every first byte a mode: 7 % 5 = 2 picks an exception table. The byte is
  // then stepped over, so what is left may be empty.
  const uint8_t mode = data[0] % 5;
  data++;
  size--;
  if (mode == 0 || mode >= 3) {
    // Mode 3 asks for longest-suffix matching and mode 4 for prefix matching, over the same table
    // bytes.
    pf::Ref<pf::Data> bytes = mode == 0 ? pf::Data::withBytes(data, size) : dictionaryAround(data, size, mode == 3);
    pf::Ref<LWHyphenationDictionary> dictionary = bytes ? LWHyphenationDictionary::withData(*bytes) : nullptr;
    if (!dictionary) return 0;
    dictionary->version();
    hyphenateWords(dictionary.get());
    return 0;
  }
  LWStateTableKind kind = mode == 1 ? LWStateTableKind::Patterns : LWStateTableKind::Exceptions;
  // Owns the nodes that nodeForString points into, so it must not be resized or released while the
  // words are tried.
  std::vector<LWUnicharStateNode> nodes;
  if (LWUnicharStateTableRead(data, size, kind, nodes) != LWStateTableReadResult::OK) return 0;
  for (const std::u16string& w : kWords) {
    uint32_t consumed = 0;
    const LWUnicharStateNode* node = nodeForString(nodes.data(), w.data(), uint32_t(w.size()), &consumed);
    // No node is a valid answer. One that is returned must lie inside the vector, and no more
    // units may be consumed than the word has.
    if (node && (node < nodes.data() || node >= nodes.data() + nodes.size() || consumed > w.size()))
      __builtin_trap();
  }
  return 0;
}

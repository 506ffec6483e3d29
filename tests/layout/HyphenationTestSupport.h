/*
 * Builds hyphenation dictionaries from a short specification and reads back where they allow a
 * hyphen. Patterns and exceptions are compiled, gathered into a property list, written as binary
 * data and loaded again from those bytes. Each stage can be called by itself, so a test can alter
 * the property list before it is loaded.
 */
#pragma once
// Helpers of the hyphenation tests: dictionaries made from a few patterns and exceptions, in memory.

#include <initializer_list>
#include <string>

#include "layout/hyphenation/LWExceptionTableCompiler.h"
#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "layout/hyphenation/LWPatternTableCompiler.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

namespace hyphenation_test {

// Braces fill the fields in order: {{"a1b"}, {}, 2, 3, 5} sets before to 2, after to 3 and word to
// 5. A copy shares the arrays behind both lists, so it must not outlive the original.
struct DictionarySpec {
  std::initializer_list<const char*> patterns;
  std::initializer_list<const char*> exceptions = {};
  int32_t before = 2, after = 2, word = 0;
  bool suffixMatching = true;
};

inline pf::Ref<pf::MutableDictionary> propertyListFor(const DictionarySpec& spec) {
  LWUDB_Initialize();
  auto patterns = pf::make<LWPatternTableCompiler>();
  for (const char* p : spec.patterns) patterns->addPattern(p);
  pf::Ref<LWUnicharStateTable> table = patterns->compile(spec.suffixMatching);
  pf::Ref<LWUnicharStateTable> exceptions;
  if (spec.exceptions.size()) {
    auto compiler = pf::make<LWExceptionTableCompiler>();
    std::vector<pf::String> list;
    for (const char* e : spec.exceptions) list.push_back(e);
    compiler->setStrings(list);
    exceptions = compiler->compile();
  }
  LWPatternTableCompiler::DictionaryFields f;
  f.title = "Test";
  f.version = "2.1";
  f.description = "Patterns for tests";
  f.credit = "nobody";
  // The fields take plain pointers, so both tables must stay alive until the property list is
  // made. The exceptions pointer is null when the spec lists none.
  f.patterns = table.get();
  f.exceptions = exceptions.get();
  f.suffixMatching = spec.suffixMatching;
  f.wordLengthMinimum = spec.word;
  f.preHyphenMinimum = spec.before;
  f.postHyphenMinimum = spec.after;
  return LWPatternTableCompiler::dictionaryPropertyList(f);
}

inline pf::Ref<LWHyphenationDictionary> dictionaryFrom(const pf::Dictionary& plist) {
  pf::Ref<pf::Data> data = pf::PropertyList::write(&plist, pf::PropertyList::Format::Binary);
  // Null means that writing failed or that the loader refused the data, for example because a
  // required key is missing.
  return data ? LWHyphenationDictionary::withData(*data) : nullptr;
}

inline pf::Ref<LWHyphenationDictionary> dictionaryFor(const DictionarySpec& spec) {
  return dictionaryFrom(*propertyListFor(spec));
}

// The letter counts before each allowed hyphen of a word, as the dictionary answers it (no minimums applied).
inline std::vector<uint32_t> pointsOf(LWHyphenationDictionary* d, const std::u16string& word) {
  std::vector<uint32_t> out;
  const uint8_t* points = d->hyphenationPointsForWord(word.data(), static_cast<uint32_t>(word.size()));
  // A null answer and an answer without odd values both come back as an empty list.
  if (!points) return out;
  // points[k] belongs to the gap after k letters, and an odd value allows a hyphen there. The gaps
  // before the first and after the last letter are not reported.
  for (uint32_t k = 1; k < word.size(); k++)
    if (points[k] & 1) out.push_back(k);
  return out;
}

}  // namespace hyphenation_test

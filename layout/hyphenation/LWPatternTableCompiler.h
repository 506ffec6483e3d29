#pragma once
// LWPatternTableCompiler: compiles Liang patterns ("a1b", ".ab3r", digits between letters) into a pattern state table.
//
// Keys are the letters of each pattern with its digits stripped ('.' kept), case-folded; a later pattern with the same
// letters replaces an earlier one. Longest-suffix matching (the default) stores each pattern's own values: the
// dictionary then applies at each end position only the longest trie string ending there, the semantics of pattern
// automata that many public pattern files are tuned for. Prefix matching stores each pattern with the values of the
// shorter patterns that are its prefixes, so that the longest match at each start gives the union of all matches.

#include <map>
#include <string>
#include <vector>

#include "layout/hyphenation/LWUnicharStateTable.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWPatternTableCompiler final : public pf::Object, public LWUnicharStateTableClient {
 public:
  // Adds one pattern; answers false (and adds nothing) for a replacement rule (a '/') or a pattern without letters.
  bool addPattern(std::u16string_view pattern);
  bool addPattern(const char* utf8) { return addPattern(pf::String(utf8).view()); }
  void removeAllPatterns() { patterns_.clear(); }
  size_t numberOfPatterns() const { return patterns_.size(); }

  pf::Ref<LWUnicharStateTable> compile(bool suffixMatching = true);

  uint32_t patternCount() override { return static_cast<uint32_t>(keys_.size()); }
  const char16_t* patternAtIndex(uint32_t index) override { return keys_[index].c_str(); }
  void outputPattern(uint32_t index, LWUnicharStateTable* compiler) override;

  // A dictionary property list with every key a dictionary file holds.
  struct DictionaryFields {
    pf::String title, version, description, credit;
    LWUnicharStateTable* patterns = nullptr;
    LWUnicharStateTable* exceptions = nullptr;  // optional
    bool suffixMatching = true;
    int32_t wordLengthMinimum = 0, preHyphenMinimum = 2, postHyphenMinimum = 2;
  };
  static pf::Ref<pf::MutableDictionary> dictionaryPropertyList(const DictionaryFields& fields);

 private:
  std::map<std::u16string, std::vector<uint8_t>> patterns_;
  std::vector<std::u16string> keys_;
  std::vector<std::vector<uint8_t>> values_;
};

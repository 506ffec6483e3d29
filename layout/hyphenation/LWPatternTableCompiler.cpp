/*
 * Turns hyphenation patterns into a compiled state table and packs finished tables with their
 * settings into a property list. Patterns gather in a sorted map as letters and values. compile()
 * copies them into two parallel lists, which the table builder reads back through the client
 * methods, so those methods have something to answer only while compile() runs.
 */
#include "layout/hyphenation/LWPatternTableCompiler.h"

#include <algorithm>
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

bool LWPatternTableCompiler::addPattern(std::u16string_view pattern) {
  if (pattern.find(u'/') != std::u16string_view::npos) return false;
  std::u16string letters;
  std::vector<uint8_t> values{0};
  // A digit fills the place before the next letter, so there is one value more than there are
  // letters: "a1b" gives "ab" with 0, 1, 0.
  for (char16_t c : pattern) {
    if (c >= u'0' && c <= u'9') {
      values.back() = static_cast<uint8_t>(c - u'0');
    } else {
      letters += LWHyphenationFoldUnit(c);
      values.push_back(0);
    }
  }
  if (letters.empty() || letters.size() > 255) return false;
  patterns_[letters] = std::move(values);
  return true;
}

pf::Ref<LWUnicharStateTable> LWPatternTableCompiler::compile(bool suffixMatching) {
  keys_.clear();
  values_.clear();
  if (patterns_.empty()) return nullptr;
  // The map yields its keys unit by unit with prefixes first and no duplicates, the order the
  // table builder depends on.
  for (const auto& [letters, values] : patterns_) {
    std::vector<uint8_t> merged = values;
    // A prefix starts at the same place, so values line up by index: "a1b" (0,1,0) merged into
    // "ab2c" (0,0,2,0) gives 0,1,2,0.
    for (size_t l = 1; !suffixMatching && l < letters.size(); l++) {
      auto shorter = patterns_.find(letters.substr(0, l));
      if (shorter == patterns_.end()) continue;
      for (size_t j = 0; j < shorter->second.size(); j++) merged[j] = std::max(merged[j], shorter->second[j]);
    }
    keys_.push_back(letters);
    values_.push_back(std::move(merged));
  }
  auto table = pf::make<LWUnicharStateTable>();
  table->compile(this);
  keys_.clear();
  values_.clear();
  return table;
}

void LWPatternTableCompiler::outputPattern(uint32_t index, LWUnicharStateTable* compiler) {
  const std::vector<uint8_t>& v = values_[index];
  size_t n = v.size();
  while (n > 0 && v[n - 1] == 0) n--;  // trailing zeros change nothing
  // A string with only zeros still gets a node, because as the longest match it can hide a shorter
  // string's values.
  if (n == 0) {
    compiler->appendNode({0, LWStateNodeOutput, 0});
    return;
  }
  for (size_t k = 0; k < n; k += 8) {
    uint32_t parameter = 0;
    // The first value takes the highest nibble: 0, 1 packs to 0x01000000. Continuation nodes
    // repeat n.
    for (size_t j = 0; j < 8 && k + j < n; j++) parameter |= uint32_t(v[k + j] & 0xF) << (28 - 4 * j);
    compiler->appendNode({static_cast<uint16_t>(n), LWStateNodeOutput, parameter});
  }
}

pf::Ref<pf::MutableDictionary> LWPatternTableCompiler::dictionaryPropertyList(const DictionaryFields& f) {
  auto plist = pf::make<pf::MutableDictionary>();
  plist->setObject(pf::box(f.title), "HLTitle");
  plist->setObject(pf::box(f.version), "HLVersion");
  plist->setObject(pf::box(f.description), "HLDescription");
  plist->setObject(pf::box(f.credit), "HLCredit");
  if (f.patterns) plist->setObject(f.patterns->dataRepresentation(), "HLPatterns");
  // The table does not record its matching mode, so this flag must equal the one given to
  // compile().
  plist->setObject(pf::Number::withBool(f.suffixMatching), "HLPatternsLongestSuffix");
  if (f.exceptions) plist->setObject(f.exceptions->dataRepresentation(), "HLExceptions");
  plist->setObject(pf::Number::withInt(f.wordLengthMinimum), "HLWordLengthMinimum");
  plist->setObject(pf::Number::withInt(f.preHyphenMinimum), "HLPreHyphenMinimum");
  plist->setObject(pf::Number::withInt(f.postHyphenMinimum), "HLPostHyphenMinimum");
  return plist;
}

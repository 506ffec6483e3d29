/*
 * Turns exception words into the sorted list, free of duplicates, from which a state table is
 * compiled. Setting the strings drops invalid ones, sorts the rest and removes repeats; compiling
 * passes this object to the table as its client, to be asked for patterns and outputs by index.
 */
#include "layout/hyphenation/LWExceptionTableCompiler.h"

#include <algorithm>
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

void LWExceptionTableCompiler::setStrings(const std::vector<pf::String>& strings) {
  exceptions_.clear();
  for (const pf::String& s : strings)
    if (VerifyExceptionString(s)) exceptions_.push_back(pf::make<LWHyphenationException>(s));
  // Stable, so that among equal words the one given later stays last and survives removeDuplicates.
  std::stable_sort(exceptions_.begin(), exceptions_.end(), [](const auto& a, const auto& b) {
    return a->compareWithException(*b) < 0;
  });
  removeDuplicates();
}

void LWExceptionTableCompiler::setStrings(const pf::Array& strings) {
  std::vector<pf::String> list;
  for (uint32_t i = 0; i < strings.count(); i++) {
    pf::String s = pf::stringValue(strings.objectAtIndex(i));
    if (!s.isNull()) list.push_back(s);
  }
  setStrings(list);
}

// Compares neighbours alone, so equal words must already be adjacent: of a, a, b the first a goes.
void LWExceptionTableCompiler::removeDuplicates() {
  std::vector<pf::Ref<LWHyphenationException>> kept;
  for (size_t i = 0; i < exceptions_.size(); i++) {
    if (i + 1 < exceptions_.size() && exceptions_[i]->compareWithException(*exceptions_[i + 1]) == 0) continue;
    kept.push_back(exceptions_[i]);
  }
  exceptions_.swap(kept);
}

pf::Ref<LWUnicharStateTable> LWExceptionTableCompiler::compile() {
  if (exceptions_.empty()) return nullptr;
  auto table = pf::make<LWUnicharStateTable>();
  table->compile(this);
  return table;
}

void LWExceptionTableCompiler::outputPattern(uint32_t index, LWUnicharStateTable* compiler) {
  const LWHyphenationException& e = *exceptions_[index];
  uint32_t count = e.breakpointsCount();
  // A word without breaks still gets a node, of value 0, so that a lookup can tell it from an
  // unknown word.
  if (count == 0) {
    compiler->appendNode({0, LWStateNodeOutput, 0});
    return;
  }
  // Each node repeats the full count and packs up to four positions, the first in the highest
  // byte: breaks 2 and 5 give 0x02050000, five breaks take two nodes.
  for (uint32_t k = 0; k < count; k += 4) {
    uint32_t parameter = 0;
    for (uint32_t j = 0; j < 4; j++)
      if (k + j < count) parameter |= uint32_t(e.breakpoints()[k + j]) << (24 - 8 * j);
    compiler->appendNode({static_cast<uint16_t>(count), LWStateNodeOutput, parameter});
  }
}

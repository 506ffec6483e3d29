#pragma once
// LWExceptionTableCompiler: compiles a list of exception words ("ta-ble") into a state table whose outputs hold the
// break positions of each word.

#include <vector>

#include "layout/hyphenation/LWHyphenationException.h"
#include "layout/hyphenation/LWUnicharStateTable.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWExceptionTableCompiler final : public pf::Object, public LWUnicharStateTableClient {
 public:
  // Keeps the valid strings, sorted by their letters; of several entries with equal letters the later one stays.
  void setStrings(const std::vector<pf::String>& strings);
  void setStrings(const pf::Array& strings);
  // The compiled table, or null when there are no entries.
  pf::Ref<LWUnicharStateTable> compile();
  void removeDuplicates();

  uint32_t patternCount() override { return static_cast<uint32_t>(exceptions_.size()); }
  const char16_t* patternAtIndex(uint32_t index) override { return exceptions_[index]->pattern(); }
  void outputPattern(uint32_t index, LWUnicharStateTable* compiler) override;
  const LWHyphenationException* exceptionAtIndex(uint32_t index) const { return exceptions_[index].get(); }

 private:
  std::vector<pf::Ref<LWHyphenationException>> exceptions_;
};

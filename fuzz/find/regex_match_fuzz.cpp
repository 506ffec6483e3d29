// Matches a pattern tree read from the input against a text from the input, under a small work budget: the search
// must end, forwards and backwards, with every answer inside the text, and a find all inside part of the text (one
// searcher asked again and again, as the document's find all does) must answer matches inside that part, each after
// the last. The first byte holds the match options; the XML of the pattern runs up to the first zero byte; the rest
// is the text (UTF-16, little-endian).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexXML.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint16_t options = data[0] & 0x1F;
  const uint8_t* xml = data + 1;
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(xml, 0, size - 1));
  if (!zero) return 0;
  pf::Data pattern(xml, static_cast<size_t>(zero - xml));
  pf::Ref<LWRegexGroup> tree = LWRegexFromXMLData(pattern);
  if (!tree) return 0;
  std::u16string text;
  for (const uint8_t* p = zero + 1; p + 1 < data + size; p += 2) text.push_back(static_cast<char16_t>(p[0] | p[1] << 8));
  pf::String string(text);
  uint32_t length = string.length();
  for (bool backwards : {false, true}) {
    LWRegexWorkBudget budget;
    budget.maxSteps = 20000;
    try {
      auto result = tree->matchInString(string, nullptr, backwards ? length : 0, pf::Range{0, length}, options,
                                        backwards, &budget);
      for (const pf::Range& r : result)
        if (r.location != pf::NotFound && (r.location > length || r.length > length - r.location)) std::abort();
    } catch (const pf::Exception& e) {
      // Misplaced or-elements and found expressions end the search with LWRegexError.
      if (!(e.name() == "LWRegexError")) std::abort();
    }
  }
  // Every match inside the text less its first and last units.
  if (length >= 2) {
    const pf::Range part{1, length - 2};
    LWRegexWorkBudget budget;
    budget.maxSteps = 20000;
    try {
      LWRegexSearcher searcher(*tree, string, nullptr, part, options, &budget);
      uint32_t offset = part.location, lastEnd = part.location;
      while (offset < part.location + part.length) {
        auto match = searcher.find(offset, false);
        if (match.empty()) break;
        const pf::Range m = match[0];
        if (m.location < offset || m.location < lastEnd || m.location + m.length > part.location + part.length)
          std::abort();
        lastEnd = m.location + m.length;
        offset = std::max(lastEnd, m.location + 1);
      }
    } catch (const pf::Exception& e) {
      if (!(e.name() == "LWRegexError")) std::abort();
    }
  }
  return 0;
}

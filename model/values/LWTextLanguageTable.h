#pragma once
// The table of built-in text languages, as text: one language a line, fields separated by commas: the quoted
// identifier, the quoted OpenType language tag (four characters), the quoted spelling language, then RTF language
// codes (each field's leading decimal integer, 0 without one; at most kMaximumRTFCodes a row). Rows with fewer than three fields or an empty identifier are passed over, a field that is not
// UTF-8 reads as empty; at most maxRows rows are read. The text may be anything: the table is a file read from the resources folder.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/foundation/String.h"

struct LWTextLanguageTableRow {
  pf::String identifier;        // never empty
  uint32_t openTypeLanguage;    // "????" when the tag is not four characters
  pf::String spellingLanguage;  // may be empty
  std::vector<int32_t> rtfCodes;  // the first is the language's export code
};

inline constexpr size_t kMaximumRTFCodes = 64;

std::vector<LWTextLanguageTableRow> LWReadTextLanguageTable(std::string_view text, size_t maxRows);

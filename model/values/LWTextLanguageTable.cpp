#include "model/values/LWTextLanguageTable.h"

#include <algorithm>
#include <climits>

#include "model/storage/LWXMLHelper.h"

namespace {

// A quoted field: spaces and tabs off both ends, then the enclosing quotes.
pf::String quotedField(std::string_view field) {
  const size_t first = field.find_first_not_of(" \t"), last = field.find_last_not_of(" \t");
  if (first == std::string_view::npos || last - first + 1 < 2) return pf::String("");
  // A field that is not UTF-8 reads as empty (a row without an identifier is passed over).
  pf::String value = pf::String::fromUTF8(field.substr(first + 1, last - first - 1));
  return value.isNull() ? pf::String("") : value;
}

// A field's leading decimal integer (after spaces and tabs); 0 without digits, clamped to the 32-bit range.
int32_t leadingInteger(std::string_view field) {
  size_t i = field.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (field[i] == '-' || field[i] == '+') negative = field[i++] == '-';
  int64_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (field[i] - '0'), int64_t(INT32_MAX) + 1);
  value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
  return int32_t(std::max<int64_t>(value, INT32_MIN));
}

}  // namespace

std::vector<LWTextLanguageTableRow> LWReadTextLanguageTable(std::string_view text, size_t maxRows) {
  std::vector<LWTextLanguageTableRow> rows;
  for (size_t start = 0; start < text.size() && rows.size() < maxRows;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // The three quoted fields, then the RTF codes.
    std::string_view fields[3];
    std::vector<int32_t> codes;
    size_t count = 0;
    for (size_t from = 0;;) {
      const size_t comma = line.find(',', from);
      const std::string_view field =
          line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
      if (count < 3) fields[count] = field;
      else if (codes.size() < kMaximumRTFCodes) codes.push_back(leadingInteger(field));
      ++count;
      if (comma == std::string_view::npos || (count >= 3 && codes.size() >= kMaximumRTFCodes)) break;
      from = comma + 1;
    }
    if (count < 3) continue;
    pf::String identifier = quotedField(fields[0]);
    if (identifier.isEmpty()) continue;
    rows.push_back({std::move(identifier), lwxml_FourCharCodeValue(quotedField(fields[1])), quotedField(fields[2]),
                    std::move(codes)});
  }
  return rows;
}

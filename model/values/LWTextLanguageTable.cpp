#include "model/values/LWTextLanguageTable.h"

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

}  // namespace

std::vector<LWTextLanguageTableRow> LWReadTextLanguageTable(std::string_view text, size_t maxRows) {
  std::vector<LWTextLanguageTableRow> rows;
  for (size_t start = 0; start < text.size() && rows.size() < maxRows;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // The first three fields; the rest of the line is not needed.
    std::string_view fields[3];
    size_t count = 0;
    for (size_t from = 0; count < 3;) {
      const size_t comma = line.find(',', from);
      fields[count++] = line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    if (count < 3) continue;
    pf::String identifier = quotedField(fields[0]);
    if (identifier.isEmpty()) continue;
    rows.push_back({std::move(identifier), lwxml_FourCharCodeValue(quotedField(fields[1])), quotedField(fields[2])});
  }
  return rows;
}

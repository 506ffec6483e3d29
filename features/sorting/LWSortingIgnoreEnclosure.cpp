/*
 * Keeps the bracket pairs of the sorting enclosures in one constant table, from which makeRows
 * builds the enumeration rows and from which opening and closing look up their marks by value
 * through rowOf.
 */
#include "features/sorting/LWSortingIgnoreEnclosure.h"

namespace {

struct EnclosureRow {
  int32_t value;
  const char* xmlName;
  const char* opening;
  const char* closing;
  const char* title;
};

// The one table of enclosures: the enumeration rows and the marks are both read from it.
constexpr EnclosureRow kEnclosures[] = {
    {0, "parenthesis", "(", ")", "( )"},
    {1, "square-brackets", "[", "]", "[ ]"},
    {2, "curly-brackets", "{", "}", "{ }"},
    {3, "angle-brackets", "<", ">", "< >"},
};

// Matches on the value field and not on the position in the table, so reordering the rows leaves
// the marks alone: 2 yields the row with "{" and "}".
const EnclosureRow* rowOf(int32_t value) {
  for (const EnclosureRow& row : kEnclosures) {
    if (row.value == value) return &row;
  }
  return nullptr;
}

}  // namespace

std::vector<LWEnumInstances> LWSortingIgnoreEnclosure::makeRows() {
  std::vector<LWEnumInstances> rows;
  for (const EnclosureRow& row : kEnclosures) {
    rows.push_back(LWEnumInstancesMakeLiteral(row.value, row.xmlName, row.title));
  }
  return rows;
}

pf::String LWSortingIgnoreEnclosure::opening() const {
  const EnclosureRow* row = rowOf(value());
  return pf::String(row ? row->opening : "");
}

pf::String LWSortingIgnoreEnclosure::closing() const {
  const EnclosureRow* row = rowOf(value());
  return pf::String(row ? row->closing : "");
}

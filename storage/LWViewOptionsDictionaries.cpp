/*
 * Converts option bits to dictionaries of boolean numbers and back by walking fixed tables of
 * mask, key and default. make and read share one table for each kind of options, so an added row
 * is both written and read. Bits without a row are dropped, so a round trip keeps just the listed
 * ones.
 */
#include "storage/LWViewOptionsDictionaries.h"

#include "platform/foundation/Values.h"

namespace {

// whenMissing matters to read alone; make writes a value for each row, on or off.
struct OptionRow {
  uint32_t mask;
  const char* key;
  bool whenMissing;
};

constexpr OptionRow kDocumentRows[] = {
    {0x1, "space", false},
    {0x2, "tab", false},
    {0x4, "paragraph-break", false},
    {0x8, "line-break", false},
    {0x10, "page-break", false},
    {0x20, "soft-hyphen", false},
    {0x40, "column-break", false},
    {0x80, "section-break", false},
    {0x100, "pageStyle-break", false},
    {0x800000, "hyperlink-frame", false},
    {0x1000000, "reference-frame", true},
    {0x2000000, "autotitle-frame", false},
    {0x4000000, "citation-frames", false},
    {0x10000000, "header-and-footer-frames", false},
    {0x40000000, "invisible-table-lines", false},
    {0x80000000, "page-margins", false},
};

constexpr OptionRow kWindowRows[] = {
    {0x1, "toolbar", false},
    {0x2, "ruler", false},
    {0x4, "bottom-bar", false},
};

template <size_t N>
pf::Ref<pf::MutableDictionary> make(const OptionRow (&rows)[N], uint32_t options) {
  auto dictionary = pf::make<pf::MutableDictionary>();
  // With kWindowRows and options 5, "toolbar" and "bottom-bar" become true and "ruler" false.
  for (const OptionRow& row : rows) dictionary->setObject(pf::Number::withBool((options & row.mask) != 0), row.key);
  return dictionary;
}

template <size_t N>
uint32_t read(const OptionRow (&rows)[N], const pf::Dictionary& dictionary) {
  uint32_t options = 0;
  for (const OptionRow& row : rows) {
    // A value that is not a number counts as missing too. An empty document dictionary gives
    // 0x1000000, from the one row whose default is true.
    auto* value = pf::cast<pf::Number>(dictionary.objectForKey(row.key));
    if (value ? value->boolValue() : row.whenMissing) options |= row.mask;
  }
  return options;
}

}  // namespace

pf::Ref<pf::MutableDictionary> dictionaryWithDocumentViewOptions(uint32_t options) {
  auto dictionary = make(kDocumentRows, options);
  // Neither key has a row in kDocumentRows, so getDocumentViewOptions passes over them.
  dictionary->setObject(pf::Number::withBool(true), "toolbar");
  dictionary->setObject(pf::Number::withBool(true), "paragraph-ruler");
  return dictionary;
}

uint32_t getDocumentViewOptions(const pf::Dictionary& dictionary) { return read(kDocumentRows, dictionary); }

pf::Ref<pf::MutableDictionary> dictionaryWithWindowViewOptions(uint32_t options) { return make(kWindowRows, options); }

uint32_t getWindowViewOptions(const pf::Dictionary& dictionary) { return read(kWindowRows, dictionary); }

uint32_t readDeprecatedViewOptionsToWindowViewOptions(const pf::Dictionary& documentViewOptions,
                                                      uint32_t windowOptions) {
  // An absent key leaves its bit as passed in. With windowOptions 5, a true "paragraph-ruler"
  // gives 7, and a false "toolbar" then gives 6.
  if (auto* ruler = pf::cast<pf::Number>(documentViewOptions.objectForKey("paragraph-ruler")))
    windowOptions = ruler->boolValue() ? (windowOptions | 2) : (windowOptions & ~2u);
  if (auto* toolbar = pf::cast<pf::Number>(documentViewOptions.objectForKey("toolbar")))
    windowOptions = toolbar->boolValue() ? (windowOptions | 1) : (windowOptions & ~1u);
  return windowOptions;
}

// The sorting options kept in the user defaults (a property list that another program may have written), used as
// the sorting dialog uses them: the options read from the bytes sort a fixed list of items (Hebrew and English, with
// numbers, tab-indented secondaries, leading articles and enclosures); every item comes back once (its enclosure
// taken off where the options say so).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "features/sorting/LWSortingEngine.h"
#include "features/sorting/LWSortingOptions.h"
#include "platform/foundation/Values.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "sorting_options_fuzz: %s\n", what);
  std::abort();
}

pf::Ref<pf::Array> items() {
  static const char16_t* kTexts[] = {
      u"the Zebra", u"\tzebra notes", u"אלף בית", u"(a) apple", u"12 monkeys", u"2 cats", u"\t2 kittens",
      u"ספר, שני", u"Ápple", u"", u"a tale, of two", u"[b] bracket", u"\u05D1\u05BC\u05B8\u05E8", u"-7.5",
  };
  auto list = pf::make<pf::MutableArray>();
  for (const char16_t* text : kTexts) {
    const pf::String string(text);
    auto content = pf::make<pf::AttributedString>(string);
    auto trailer = pf::make<pf::AttributedString>(pf::String(u"\r"));
    list->addObject(LWSortItem::textSortItem(string, content.get(), trailer.get(), pf::Range{0, string.length()}));
  }
  return list;
}

std::map<std::u16string, int> contents(const pf::Array& list) {
  std::map<std::u16string, int> counts;
  for (const pf::Ref<pf::Object>& object : list) {
    auto* item = dynamic_cast<LWSortItem*>(object.get());
    check(item != nullptr, "a sorted entry is not an item");
    if (item->contentText()) counts[item->contentText()->string().u16()]++;
  }
  return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::Ref<LWSortingOptions> options = LWSortingOptions::unarchive(pf::Data(data, size));
  if (!options) return 0;
  (void)options->languageCode();
  pf::Ref<pf::Array> list = items();
  pf::Ref<pf::Array> sorted = LWSortingEngine::sharedEngine()->sortItems(*list, *options);
  check(sorted != nullptr, "no sorted list");
  check(sorted->count() == list->count(), "items were lost or added");
  // Options that remove the ignored enclosures change the items' texts; any others only reorder them.
  if (!options->removeIgnoreEnclosure() || !options->ignoreEnclosure())
    check(contents(*sorted) == contents(*list), "the sorted items are not the items given");
  // What was read is kept as it would be stored again.
  pf::Ref<pf::Data> again = options->archivedData();
  check(again != nullptr, "options read could not be written");
  pf::Ref<LWSortingOptions> back = LWSortingOptions::unarchive(*again);
  check(back && back->isEqual(options.get()), "options written and read back differ");
  return 0;
}

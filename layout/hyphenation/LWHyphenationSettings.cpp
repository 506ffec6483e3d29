/*
 * Resolves dictionary names and turns style settings into hyphenators. An installed provider and
 * list are held for the whole process; where one is empty, the bundled dictionaries stand in, read
 * from disk at first use and then kept.
 */
#include "layout/hyphenation/LWHyphenationSettings.h"

#include <algorithm>

#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// A function-local static is built at first use, so a provider can be installed even while other
// statics are still being initialized.
LWHyphenationDictionaryProvider& provider() {
  static LWHyphenationDictionaryProvider p;
  return p;
}

LWHyphenationDictionaryList& providedList() {
  static LWHyphenationDictionaryList l;
  return l;
}

}  // namespace

void LWSetHyphenationDictionaryProvider(LWHyphenationDictionaryProvider p, LWHyphenationDictionaryList list) {
  provider() = std::move(p);
  providedList() = std::move(list);
}

// Depends on the list function, not on the provider. Null and unnamed entries are dropped, and a
// repeated name keeps its first place.
std::vector<pf::String> LWHyphenationDictionaryNames() {
  const std::vector<pf::Ref<LWHyphenationDictionary>> dictionaries =
      providedList() ? providedList()() : LWBundledHyphenationDictionaries();
  std::vector<pf::String> names;
  for (const auto& d : dictionaries)
    if (d && !d->name().isEmpty() && std::find(names.begin(), names.end(), d->name()) == names.end())
      names.push_back(d->name());
  return names;
}

pf::Ref<LWHyphenationDictionary> LWHyphenationDictionaryNamed(const pf::String& name) {
  if (name.isNull()) return nullptr;
  // A provider's answer is final: when it gives null, the bundled dictionaries are not tried.
  if (provider()) return provider()(name);
  for (const auto& d : LWBundledHyphenationDictionaries())
    if (d->name() == name) return d;
  return nullptr;
}

pf::Ref<LWHyphenator> LWHyphenatorForSettings(const LWHyphenationSettings& s) {
  if (!s.hyphenOn) return nullptr;
  pf::Ref<LWHyphenationDictionary> d = LWHyphenationDictionaryNamed(s.dictionaryName);
  if (!d) return nullptr;
  // The switch covers all three minimums together, so a customized 0 stays 0 and is not replaced
  // by the dictionary's value.
  int32_t word = s.customizeMinimums ? s.minWordLength : d->minimumWordLength();
  int32_t before = s.customizeMinimums ? s.minBeforeHyphen : d->minimumBeforeHyphen();
  int32_t after = s.customizeMinimums ? s.minAfterHyphen : d->minimumAfterHyphen();
  return pf::make<LWHyphenatorImp>(d, word, before, after, d->minimumBeforeHyphenAtParagraphEnd(),
                                   d->minimumAfterHyphenAtParagraphEnd(), s.zone, static_cast<uint8_t>(s.limit));
}

std::vector<pf::Ref<LWHyphenationDictionary>> LWLoadHyphenationDictionariesInFolder(
    const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  // With an error code, a missing or unreadable folder yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".thyphen" && entry.is_regular_file(ec)) paths.push_back(entry.path());
  // Directory order is unspecified. Sorting makes the load order repeatable, and with it which of
  // two dictionaries of the same name is kept.
  std::sort(paths.begin(), paths.end());
  std::vector<pf::Ref<LWHyphenationDictionary>> dictionaries;
  for (const auto& p : paths)
    if (auto d = LWHyphenationDictionary::withPath(p)) dictionaries.push_back(d);
  return dictionaries;
}

std::vector<std::filesystem::path> LWBundledHyphenationDictionaryFolders() {
  std::vector<std::filesystem::path> folders{pf::resourcesDirectory() / "hyphenation"};
#ifdef TAVREN_GENERATED_RESOURCES_DIR
  folders.push_back(std::filesystem::path(TAVREN_GENERATED_RESOURCES_DIR) / "hyphenation");
#endif
  return folders;
}

const std::vector<pf::Ref<LWHyphenationDictionary>>& LWBundledHyphenationDictionaries() {
  static const std::vector<pf::Ref<LWHyphenationDictionary>> all = [] {
    std::vector<pf::Ref<LWHyphenationDictionary>> list;
    for (const auto& folder : LWBundledHyphenationDictionaryFolders())
      for (auto& d : LWLoadHyphenationDictionariesInFolder(folder)) {
        // The first dictionary of a name wins, so one in the resources folder hides a generated
        // one with the same name.
        bool known = std::any_of(list.begin(), list.end(), [&](const auto& o) { return o->name() == d->name(); });
        if (!known) list.push_back(d);
      }
    return list;
  }();
  return all;
}

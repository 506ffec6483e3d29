#pragma once
// The hyphenation settings of a paragraph style and the hook through which its hyphenation category finds
// dictionaries and makes its cached hyphenator.
//
// The holder of the dictionaries (the application's hyphenation manager) installs a provider that answers a
// dictionary by name. A paragraph style with hyphenation on fills an LWHyphenationSettings from its own values and
// asks LWHyphenatorForSettings; it keeps the answer until one of its hyphenation settings changes.

#include <functional>
#include <vector>

#include "layout/hyphenation/LWHyphenatorImp.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

struct LWHyphenationSettings {
  bool hyphenOn = false;
  pf::String dictionaryName;
  // When false, the word and hyphen minimums come from the dictionary.
  bool customizeMinimums = false;
  int32_t minWordLength = 0;
  int32_t minBeforeHyphen = 0;
  int32_t minAfterHyphen = 0;
  float zone = 0;
  uint32_t limit = 0;  // kept as 8 bits
};

using LWHyphenationDictionaryProvider = std::function<pf::Ref<LWHyphenationDictionary>(const pf::String& name)>;
using LWHyphenationDictionaryList = std::function<std::vector<pf::Ref<LWHyphenationDictionary>>()>;

// Installs the provider and the list of the dictionaries it holds (empty functions remove them). Without them,
// dictionaries are looked up among the bundled ones (LWBundledHyphenationDictionaries).
void LWSetHyphenationDictionaryProvider(LWHyphenationDictionaryProvider provider, LWHyphenationDictionaryList list = {});
// The dictionary with that name, or null.
pf::Ref<LWHyphenationDictionary> LWHyphenationDictionaryNamed(const pf::String& name);
// The names of the dictionaries a paragraph style can choose, in the provider's order, each once.
std::vector<pf::String> LWHyphenationDictionaryNames();

// The hyphenator for the settings: null when hyphenation is off or the dictionary is unknown. Paragraph-end minimums
// always come from the dictionary.
pf::Ref<LWHyphenator> LWHyphenatorForSettings(const LWHyphenationSettings& settings);

// The dictionaries (*.thyphen) of a folder, in name order; files that are not dictionaries are skipped.
std::vector<pf::Ref<LWHyphenationDictionary>> LWLoadHyphenationDictionariesInFolder(
    const std::filesystem::path& folder);
// The folders of bundled dictionaries: "hyphenation" in the resources folder, then the one the build generates.
std::vector<std::filesystem::path> LWBundledHyphenationDictionaryFolders();
// The dictionaries of those folders, loaded once.
const std::vector<pf::Ref<LWHyphenationDictionary>>& LWBundledHyphenationDictionaries();

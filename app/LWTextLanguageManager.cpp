#include "app/LWTextLanguageManager.h"

#include <algorithm>

#include "app/LWAppResources.h"
#include "model/values/LWTextLanguageTable.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/spelling/SpellChecker.h"

namespace {

// The table is ours, but read as any file (its folder may be set from outside): bounded in size and in lines.
constexpr uint64_t kMaximumTableBytes = 1u << 20;
constexpr size_t kMaximumLanguages = 4096;

}  // namespace

LWTextLanguageManager* LWTextLanguageManager::sharedManager() {
  static pf::Ref<LWTextLanguageManager> shared =
      pf::make<LWTextLanguageManager>(LWAppResources::resourcePath("language_data", "txt"));
  return shared.get();
}

LWTextLanguageManager::LWTextLanguageManager(std::filesystem::path table) : table_(std::move(table)) {}

void LWTextLanguageManager::loadLanguageData() {
  if (loaded_) return;
  loaded_ = true;
  pf::Ref<pf::Array> spelling;
  if (pf::SpellChecker* checker = pf::SpellChecker::sharedSpellChecker()) spelling = checker->availableLanguages();
  pf::Ref<pf::Error> error;
  pf::Ref<pf::Data> data = pf::readFile(table_, &error, kMaximumTableBytes);
  if (!data) pf::log(pf::String("The language table cannot be read: ") + pf::stringFromPath(table_));
  const std::string_view text =
      data ? std::string_view(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string_view();
  LWTextLanguage* none = LWTextLanguage::noneLanguage();
  for (LWTextLanguageTableRow& entry : LWReadTextLanguageTable(text, kMaximumLanguages)) {
    const pf::String& identifier = entry.identifier;
    pf::String spellingLanguage = entry.spellingLanguage;
    if (!spellingLanguage.isEmpty() && (!spelling || !spelling->containsObject(pf::box(spellingLanguage).get())))
      spellingLanguage = pf::String("");
    const pf::String name = pf::localizedString(identifier, pf::String("textLanguageNames"), identifier);
    pf::Ref<LWTextLanguage> language = LWTextLanguage::languageWithName(
        name, identifier, entry.openTypeLanguage, spellingLanguage, pf::String());
    LWTextLanguage* row = language.get();
    if (identifier == none->identifier()) {
      row = LWTextLanguage::skankyApplyLanguageOnNone(language.get());
    } else if (pf::Ref<LWTextLanguage> registered = LWTextLanguage::matchAndRegisterInContext(language.get())) {
      language = registered;
      row = language.get();
    }
    if (byIdentifier_.count(row->identifier())) continue;
    builtIn_.push_back(pf::Ref<LWTextLanguage>(row));
    byIdentifier_.emplace(row->identifier(), row);
  }
  if (!byIdentifier_.count(none->identifier())) {
    builtIn_.push_back(pf::Ref<LWTextLanguage>(none));
    byIdentifier_.emplace(none->identifier(), none);
  }
  std::stable_sort(builtIn_.begin(), builtIn_.end(), [none](const auto& a, const auto& b) {
    if ((a.get() == none) != (b.get() == none)) return a.get() == none;
    return a->name().caseInsensitiveCompare(b->name()) == pf::OrderedAscending;
  });
}

const std::vector<pf::Ref<LWTextLanguage>>& LWTextLanguageManager::builtInLanguages() {
  loadLanguageData();
  return builtIn_;
}

LWTextLanguage* LWTextLanguageManager::languageWithID(const pf::String& identifier) {
  loadLanguageData();
  auto found = byIdentifier_.find(identifier);
  return found == byIdentifier_.end() ? nullptr : found->second;
}

LWTextLanguage* LWTextLanguageManager::languageForLocale(const pf::String& locale) {
  if (locale.isEmpty()) return nullptr;
  if (LWTextLanguage* whole = languageWithID(locale)) return whole;
  const std::u16string units = locale.u16();
  std::u16string dashed = units;
  std::replace(dashed.begin(), dashed.end(), u'_', u'-');
  if (LWTextLanguage* language = languageWithID(pf::String::fromUTF16(dashed.data(), dashed.size())))
    return language;
  const size_t cut = dashed.find(u'-');
  if (cut == std::u16string::npos || cut == 0) return nullptr;
  return languageWithID(pf::String::fromUTF16(dashed.data(), cut));
}

LWTextLanguage* LWTextLanguageManager::defaultLanguage() {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  pf::String identifier = defaults->stringForKey(pf::String(kDefaultLanguageKey));
  if (identifier.isNull()) identifier = defaults->stringForKey(pf::String(kOlderDefaultLanguageKey));
  if (identifier.isNull()) {
    // None stored yet: the user's first preferred language, kept from then on.
    pf::Ref<pf::Array> preferred = defaults->arrayForKey(pf::String("AppleLanguages"));
    const pf::String first = preferred && preferred->count() ? pf::stringValue((*preferred)[0]) : pf::String();
    LWTextLanguage* language = languageForLocale(first);
    identifier = language ? language->identifier() : LWTextLanguage::noneLanguage()->identifier();
    defaults->setObject(pf::box(identifier), pf::String(kDefaultLanguageKey));
  }
  return languageWithID(identifier);
}

void LWTextLanguageManager::setDefaultLanguge(LWTextLanguage* language) {
  LWTextLanguage* chosen = language ? language : LWTextLanguage::noneLanguage();
  pf::UserDefaults::standardUserDefaults()->setObject(pf::box(chosen->identifier()), pf::String(kDefaultLanguageKey));
}

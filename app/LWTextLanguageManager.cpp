/*
 * Keeps the text languages the program offers, and the language new input is in. Built-in
 * languages come from a table file and the user's own from an XML file, both read on first need by
 * loadLanguageData; lookups by identifier, locale or RTF code work on what it filled in. The lists
 * for menus are caches of plain pointers into the two owning vectors, so a change to the languages
 * drops the caches first and posts its notification afterwards. The input language and the system
 * keyboard follow each other while synchronisation is on, with the last language used on a
 * keyboard remembered for its return.
 */
#include "app/LWTextLanguageManager.h"

#include <algorithm>
#include <unordered_set>

#include "app/LWAppResources.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/values/LWTextLanguageTable.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/spelling/SpellChecker.h"

namespace {

// The table is ours, but read as any file (its folder may be set from outside): bounded in size and in lines.
constexpr uint64_t kMaximumTableBytes = 1u << 20;
// Bounds the rows read from the table and, separately, the user's languages accepted from their
// file.
constexpr size_t kMaximumLanguages = 4096;
// The user's languages: a file from an earlier run, read bounded as any file.
constexpr uint64_t kMaximumCustomLanguagesBytes = 4u << 20;

// Gives an empty path when no location can be composed; loading then does nothing and saving
// reports failure.
std::filesystem::path customLanguagesPath() {
  const pf::String path = LWApplicationSupportResourceManager::sharedManager()->composeFullResourceFilePathWithFolder(
      pf::String(LWTextLanguageManager::kLanguagesFolder), pf::String(LWTextLanguageManager::kCustomLanguagesFile),
      pf::String(LWTextLanguageManager::kCustomLanguagesExtension));
  return path.isNull() ? std::filesystem::path() : pf::pathFromString(path);
}

}  // namespace

LWTextLanguageManager* LWTextLanguageManager::sharedManager() {
  static pf::Ref<LWTextLanguageManager> shared =
      pf::make<LWTextLanguageManager>(LWAppResources::resourcePath("language_data", "txt"));
  return shared.get();
}

LWTextLanguageManager::LWTextLanguageManager(std::filesystem::path table, pf::Ref<pf::KeyboardInputSources> keyboards)
    : table_(std::move(table)), keyboards_(keyboards ? std::move(keyboards) : pf::KeyboardInputSources::systemSources()) {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  const pf::String key(kSynchronisationKey);
  // The key's presence is tested first, so that a user who has not chosen yet gets synchronisation
  // on, while a stored false is respected.
  synchronise_ = defaults->objectForKey(key) ? defaults->boolForKey(key) : true;
  keyboards_->setSourcesChangedHandler([this] { refreshInputMethodList(); });
  // A language of ours that changes its name, spelling language or keyboard changes the lists.
  pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String(LWTextLanguageDidChangeMiscNotification), nullptr, [this](const pf::Notification& n) {
        // Dropped even when the language turns out not to be ours, and before allLanguages below,
        // which would otherwise answer from the old cache.
        clearCaches();
        if (!loaded_) return;
        const auto& all = allLanguages();
        if (std::find(all.begin(), all.end(), n.object()) == all.end()) return;
        // Compared by object, not by identifier: the file is rewritten for a change to one of the
        // user's languages, while a change to a built-in one is just announced.
        if (std::any_of(custom_.begin(), custom_.end(), [&](const auto& l) { return l.get() == n.object(); }))
          saveCustomLanguages();
        post(kLanguageListChanged);
      });
}

LWTextLanguageManager::~LWTextLanguageManager() {
  // Both callbacks capture this, and the keyboard sources can outlive the manager, so they must be
  // detached here.
  keyboards_->setSourcesChangedHandler(nullptr);
  pf::NotificationCenter::defaultCenter().removeObserver(this);
}

void LWTextLanguageManager::post(const char* name) {
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(name), this);
}

void LWTextLanguageManager::loadLanguageData() {
  if (loaded_) return;
  // Set before the work, not after: offering keyboards below goes through languageForLocale and
  // languageWithID, which call back into this method and would otherwise recurse without end.
  loaded_ = true;
  pf::Ref<pf::Array> spelling;
  if (pf::SpellChecker* checker = pf::SpellChecker::sharedSpellChecker()) spelling = checker->availableLanguages();
  pf::Ref<pf::Error> error;
  pf::Ref<pf::Data> data = pf::readFile(table_, &error, kMaximumTableBytes);
  if (!data) pf::log(pf::String("The language table cannot be read: ") + pf::stringFromPath(table_));
  // An unreadable table counts as an empty one. Loading goes on, so None and the user's languages
  // are still there.
  const std::string_view text =
      data ? std::string_view(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string_view();
  LWTextLanguage* none = LWTextLanguage::noneLanguage();
  for (LWTextLanguageTableRow& entry : LWReadTextLanguageTable(text, kMaximumLanguages)) {
    const pf::String& identifier = entry.identifier;
    pf::String spellingLanguage = entry.spellingLanguage;
    // A spelling language is kept if the checker lists it. With no checker, spelling is null and
    // the table's spelling languages are blanked.
    if (!spellingLanguage.isEmpty() && (!spelling || !spelling->containsObject(pf::box(spellingLanguage).get())))
      spellingLanguage = pf::String("");
    const pf::String name = pf::localizedString(identifier, pf::String("textLanguageNames"), identifier);
    pf::Ref<LWTextLanguage> language = LWTextLanguage::languageWithName(
        name, identifier, entry.openTypeLanguage, spellingLanguage, pf::String());
    LWTextLanguage* row = language.get();
    // From here on row is the object to store, and it may differ from the one just made: a
    // registered language takes its place, so that pointer comparisons elsewhere meet one shared
    // object.
    if (identifier == none->identifier()) {
      row = LWTextLanguage::skankyApplyLanguageOnNone(language.get());
    } else if (pf::Ref<LWTextLanguage> registered = LWTextLanguage::matchAndRegisterInContext(language.get())) {
      language = registered;
      row = language.get();
    }
    // The first row with an identifier wins. The skip comes before the code maps are filled, so a
    // repeated row adds no RTF codes either.
    if (byIdentifier_.count(row->identifier())) continue;
    builtIn_.push_back(pf::Ref<LWTextLanguage>(row));
    byIdentifier_.emplace(row->identifier(), row);
    // A later row with the same code takes it over for reading; a language writes the first code of its row.
    for (int32_t code : entry.rtfCodes) languageForRTFCode_[code] = row;
    // For example, if row A has codes 10 and 20 and a later row B has 20, then reading 20 gives B,
    // while A is written as 10.
    if (!entry.rtfCodes.empty()) rtfCodeForLanguage_.emplace(row, entry.rtfCodes.front());
  }
  // Guarantees that the built-in list is not empty, which fullLanguageList needs when it takes the
  // front element.
  if (!byIdentifier_.count(none->identifier())) {
    builtIn_.push_back(pf::Ref<LWTextLanguage>(none));
    byIdentifier_.emplace(none->identifier(), none);
  }
  // None goes to the front whatever its localized name; the others follow by name without regard
  // to case, with equal names left in table order.
  std::stable_sort(builtIn_.begin(), builtIn_.end(), [none](const auto& a, const auto& b) {
    if ((a.get() == none) != (b.get() == none)) return a.get() == none;
    return a->name().caseInsensitiveCompare(b->name()) == pf::OrderedAscending;
  });
  // Needs byIdentifier_ filled, and runs while custom_ is still empty, so this first round reaches
  // built-in languages alone. The user's languages load last because they are checked against the
  // built-in identifiers.
  offerKeyboardsToBuiltInLanguages(true);
  loadCustomLanguages();
}

void LWTextLanguageManager::loadCustomLanguages() {
  const std::filesystem::path path = customLanguagesPath();
  std::error_code ec;
  // A missing file is the normal state before the user adds a language; it is not marked as
  // refused, so later saves are free to create it.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;
  pf::Ref<pf::Data> data = pf::readFile(path, nullptr, kMaximumCustomLanguagesBytes);
  pf::Ref<pf::Object> root;
  if (data) {
    try {
      root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(
          pf::FileWrapper::regularFileWithContents(data),
          LWXMLNSArrayBuilder::builderWithElementBuilder(LWTextLanguage::xmlBuilder()), nullptr);
    } catch (const std::exception&) {
      // A parse failure ends in the same branch as an unreadable file or a root that is not an
      // array.
      root = nullptr;
    }
  }
  auto* languages = pf::cast<pf::Array>(root.get());
  if (!languages) {
    // Kept on disk: a file of a newer version or a damaged one is not written over while the user adds nothing.
    customFileRefused_ = true;
    pf::log(pf::String("The user's text languages cannot be read: ") + pf::stringFromPath(path));
    return;
  }
  std::unordered_set<pf::String> taken;
  // The limit counts accepted languages, so skipped entries do not use it up.
  for (uint32_t i = 0; i < languages->count() && custom_.size() < kMaximumLanguages; ++i) {
    auto* language = pf::cast<LWTextLanguage>(languages->objectAtIndex(i));
    // Only languages of the user's own kind; a built-in identifier or a repeated one is not taken again.
    if (!language || !language->identifier().hasPrefix(pf::String("LWTL-")) ||
        byIdentifier_.count(language->identifier()) || !taken.insert(language->identifier()).second)
      continue;
    custom_.push_back(pf::Ref<LWTextLanguage>(language));
  }
}

bool LWTextLanguageManager::saveCustomLanguages() {
  // Reports success without writing, to leave a refused file alone. Once the user adds a language,
  // custom_ is no longer empty and the save replaces that file.
  if (customFileRefused_ && custom_.empty()) return true;
  const std::filesystem::path path = customLanguagesPath();
  if (path.empty()) return false;
  std::vector<pf::Ref<pf::Object>> items(custom_.begin(), custom_.end());
  auto array = pf::make<pf::Array>(std::move(items));
  pf::Ref<pf::FileWrapper> wrapper =
      LWXMLArchiver::archivedSingleFileFileWrapperWithRootObject<LWTavrenXMLArchiver>(array.get());
  const pf::Data* bytes = wrapper ? wrapper->regularFileContents() : nullptr;
  if (!bytes || !pf::writeFileAtomically(path, *bytes)) {
    pf::log(pf::String("The user's text languages cannot be written: ") + pf::stringFromPath(path));
    return false;
  }
  // The file now holds what this manager wrote, so a later save of an emptied list must reach the
  // disk as well.
  customFileRefused_ = false;
  return true;
}

// Binds enabled keyboards to languages that have none yet. With all false, a keyboard offered
// earlier is passed over, so a language whose keyboard was cleared since does not get it back on a
// refresh.
void LWTextLanguageManager::offerKeyboardsToBuiltInLanguages(bool all) {
  for (const pf::KeyboardInputSource& source : keyboards_->enabledSources()) {
    const bool offered = std::find(assignedInputMethods_.begin(), assignedInputMethods_.end(), source.identifier) !=
                         assignedInputMethods_.end();
    if (!all && offered) continue;
    // A keyboard is matched by the first language it names. A binding that exists is left alone,
    // so of two keyboards for one language the earlier in the list gets it.
    LWTextLanguage* language = source.languages.empty() ? nullptr : languageForLocale(source.languages.front());
    if (language && language->inputMethodID().isEmpty()) language->setInputMethodID(source.identifier);
    // Recorded even if no language took the keyboard: the offer is made once, not repeated until
    // it succeeds.
    if (!offered) assignedInputMethods_.push_back(source.identifier);
  }
}

const std::vector<pf::Ref<LWTextLanguage>>& LWTextLanguageManager::builtInLanguages() {
  loadLanguageData();
  return builtIn_;
}

LWTextLanguage* LWTextLanguageManager::languageWithID(const pf::String& identifier) {
  loadLanguageData();
  auto found = byIdentifier_.find(identifier);
  if (found != byIdentifier_.end()) return found->second;
  for (const auto& language : custom_)
    if (language->identifier() == identifier) return language.get();
  return nullptr;
}

// Tries the locale as given, then with dashes, then its first part. "de_CH" is looked up as
// "de_CH", "de-CH" and "de"; "zh_Hans_CN" goes from "zh-Hans-CN" straight to "zh", without trying
// "zh-Hans".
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

// Can return null when the stored identifier belongs to no known language, so callers check the
// result. A value found under the older key is used but not copied to the current one.
LWTextLanguage* LWTextLanguageManager::defaultLanguage() {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  pf::String identifier = defaults->stringForKey(pf::String(kDefaultLanguageKey));
  if (identifier.isNull()) identifier = defaults->stringForKey(pf::String(kOlderDefaultLanguageKey));
  if (identifier.isNull()) {
    // None stored yet: the user's first preferred language, kept from then on.
    pf::Ref<pf::Array> preferred = defaults->arrayForKey(pf::String("AppleLanguages"));
    const pf::String first = preferred && preferred->count() ? pf::stringValue((*preferred)[0]) : pf::String();
    LWTextLanguage* language = languageForLocale(first);
    // None is stored too when nothing matches, so a later change of the preferred languages does
    // not move the default.
    identifier = language ? language->identifier() : LWTextLanguage::noneLanguage()->identifier();
    defaults->setObject(pf::box(identifier), pf::String(kDefaultLanguageKey));
  }
  return languageWithID(identifier);
}

void LWTextLanguageManager::setDefaultLanguge(LWTextLanguage* language) {
  LWTextLanguage* chosen = language ? language : LWTextLanguage::noneLanguage();
  pf::UserDefaults::standardUserDefaults()->setObject(pf::box(chosen->identifier()), pf::String(kDefaultLanguageKey));
  // The default is one of the favorites, so its change reorders the full list.
  clearCaches();
  post(kLanguageListChanged);
}

LWTextLanguage* LWTextLanguageManager::languageForRTFLanguageCode(int32_t code) {
  loadLanguageData();
  auto found = languageForRTFCode_.find(code);
  return found == languageForRTFCode_.end() ? LWTextLanguage::noneLanguage() : found->second;
}

int32_t LWTextLanguageManager::rtfLanguageCodeForLanguage(const LWTextLanguage* language) {
  loadLanguageData();
  auto found = rtfCodeForLanguage_.find(language);
  // Zero stands for a language the table gives no code; in the other direction, an unknown code
  // reads as None.
  return found == rtfCodeForLanguage_.end() ? 0 : found->second;
}

// ---- The user's languages and the lists ----------------------------------------------------------------------------

void LWTextLanguageManager::addCustomLanguage(LWTextLanguage* language) {
  if (!language) return;
  // Must come before the push: otherwise custom_ would hold just the new language, and the save
  // below would overwrite those stored earlier.
  loadLanguageData();
  pf::Ref<LWTextLanguage> registered = LWTextLanguage::matchAndRegisterInContext(language);
  // The registered object is kept when there is one, so the list may hold a different pointer from
  // the one passed in.
  custom_.push_back(registered ? registered : pf::Ref<LWTextLanguage>(language));
  saveCustomLanguages();
  clearCaches();
  post(kLanguageListChanged);
}

void LWTextLanguageManager::deleteCustomLanguage(LWTextLanguage* language) {
  auto found = std::find_if(custom_.begin(), custom_.end(), [&](const auto& l) { return l.get() == language; });
  if (found == custom_.end()) return;
  // Holds the language through the erase, which may drop the last other reference; its identifier
  // is still needed below.
  const pf::Ref<LWTextLanguage> deleted = *found;
  custom_.erase(found);
  saveCustomLanguages();
  // The default goes with it: new text takes the user's preferred language again (stored at the next question).
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  if (defaults->stringForKey(pf::String(kDefaultLanguageKey)) == deleted->identifier())
    defaults->removeObjectForKey(pf::String(kDefaultLanguageKey));
  clearCaches();
  post(kLanguageListChanged);
}

// Lists handed out earlier by reference are emptied or destroyed here, so a caller must not keep
// one across a change to the languages.
void LWTextLanguageManager::clearCaches() {
  allCached_ = fullListCached_ = false;
  allCache_.clear();
  fullListCache_.clear();
  languagesForInputMethodCache_.clear();
}

const std::vector<LWTextLanguage*>& LWTextLanguageManager::allLanguages() {
  if (!allCached_) {
    loadLanguageData();
    allCache_.clear();
    for (const auto& l : builtIn_) allCache_.push_back(l.get());
    for (const auto& l : custom_) allCache_.push_back(l.get());
    allCached_ = true;
  }
  return allCache_;
}

std::vector<pf::String> LWTextLanguageManager::activeInputMethodIDList() {
  std::vector<pf::String> identifiers;
  for (const pf::KeyboardInputSource& source : keyboards_->enabledSources()) identifiers.push_back(source.identifier);
  return identifiers;
}

pf::String LWTextLanguageManager::currentInputMethodID() { return keyboards_->currentSourceID(); }

// The default comes first unless it is None, then the languages whose keyboard is enabled, in list
// order and without repeats. With English as default, English and French on enabled keyboards and
// German on a disabled one, the result is English, French.
std::vector<LWTextLanguage*> LWTextLanguageManager::favoriteLanguages() {
  std::vector<LWTextLanguage*> favorites;
  LWTextLanguage* standard = defaultLanguage();
  if (standard && !standard->isNone()) favorites.push_back(standard);
  const std::vector<pf::String> active = activeInputMethodIDList();
  if (active.empty()) return favorites;
  for (LWTextLanguage* language : allLanguages()) {
    if (language->inputMethodID().isEmpty()) continue;
    if (std::find(active.begin(), active.end(), language->inputMethodID()) == active.end()) continue;
    if (std::find(favorites.begin(), favorites.end(), language) == favorites.end()) favorites.push_back(language);
  }
  return favorites;
}

// Null entries are separators. With built-in None, English, French and German, French as the
// favorite and one user language X, the list is None, null, French, null, English, German, null,
// X.
const std::vector<LWTextLanguage*>& LWTextLanguageManager::fullLanguageList() {
  if (fullListCached_) return fullListCache_;
  const auto& built = builtInLanguages();
  std::vector<LWTextLanguage*>& list = fullListCache_;
  list.clear();
  const std::vector<LWTextLanguage*> favorites = favoriteLanguages();
  auto isFavorite = [&](LWTextLanguage* l) { return std::find(favorites.begin(), favorites.end(), l) != favorites.end(); };
  LWTextLanguage* first = built.front().get();
  list.push_back(first);
  if (!favorites.empty()) {
    list.push_back(nullptr);
    list.insert(list.end(), favorites.begin(), favorites.end());
  }
  list.push_back(nullptr);
  for (const auto& l : built)
    if (l.get() != first && !l->isNone() && !isFavorite(l.get())) list.push_back(l.get());
  bool separated = false;
  for (const auto& l : custom_) {
    if (isFavorite(l.get())) continue;
    // Added at the first user language that is not a favorite, so the list does not end in an
    // empty section.
    if (!separated) list.push_back(nullptr), separated = true;
    list.push_back(l.get());
  }
  fullListCached_ = true;
  return list;
}

const std::vector<LWTextLanguage*>& LWTextLanguageManager::languagesForInputMethod(const pf::String& identifier) {
  auto found = languagesForInputMethodCache_.find(identifier);
  if (found != languagesForInputMethodCache_.end()) return found->second;
  std::vector<LWTextLanguage*> languages;
  // Languages without a keyboard have an empty identifier, so an empty question would match them
  // all; it gets an empty list instead.
  if (!identifier.isEmpty())
    for (LWTextLanguage* l : allLanguages())
      if (l->inputMethodID() == identifier) languages.push_back(l);
  return languagesForInputMethodCache_.emplace(identifier, std::move(languages)).first->second;
}

LWTextLanguage* LWTextLanguageManager::lastLanguageForInputMethod(const pf::String& identifier) const {
  auto found = lastLanguageForInputMethod_.find(identifier);
  return found == lastLanguageForInputMethod_.end() ? nullptr : found->second.get();
}

void LWTextLanguageManager::setLastLanguage(LWTextLanguage* language, const pf::String& identifier) {
  if (!language || identifier.isNull()) return;
  lastLanguageForInputMethod_[identifier] = pf::Ref<LWTextLanguage>(language);
}

void LWTextLanguageManager::refreshInputMethodList() {
  clearCaches();
  // Before loading there is nothing to bind; loadLanguageData will offer the enabled keyboards
  // itself.
  if (loaded_) offerKeyboardsToBuiltInLanguages(false);
  post(kInputMethodListChanged);
}

// ---- The input language ----------------------------------------------------------------------------------------------

void LWTextLanguageManager::setLanguageKeyboardSynchronisationEnabled(bool enabled) {
  if (enabled == synchronise_) return;
  synchronise_ = enabled;
  pf::UserDefaults::standardUserDefaults()->setBool(enabled, pf::String(kSynchronisationKey));
}

void LWTextLanguageManager::setCurrentInputLanguageValue(LWTextLanguage* language) {
  if (!language || language == current_.get()) return;
  current_ = pf::Ref<LWTextLanguage>(language);
  // The keyboard is not asked for here; currentInputLanguage stores the pair once it knows which
  // keyboard is active.
  needToStoreInputMethodAssociation_ = true;
  // Holds two entries, previous and current. With English as default, choosing French turns {null,
  // English} into {English, French}; toggling then takes the front, English, and leaves {French,
  // English}.
  if (toggleStore_.empty()) toggleStore_ = {nullptr, pf::Ref<LWTextLanguage>(defaultLanguage())};
  if (toggleStore_.back().get() != language) {
    toggleStore_.push_back(current_);
    toggleStore_.erase(toggleStore_.begin());
  }
  post(kCurrentInputLanguageChanged);
}

// With synchronisation on and followKeyboard true, this does more than read: it may change the
// current language, post the notification and store the keyboard's association.
LWTextLanguage* LWTextLanguageManager::currentInputLanguage(bool followKeyboard) {
  if (!synchronise_ || !followKeyboard) return current_.get();
  const pf::String keyboard = currentInputMethodID();
  // A language is picked only when the keyboard differs from the last one seen, so a language the
  // user chose stays while the keyboard does. An unknown keyboard resets the memory, and the next
  // known one counts as a change.
  if (keyboard.isNull() || !lastKnownInputMethodSeen_ || keyboard != lastKnownInputMethod_) {
    lastKnownInputMethod_ = keyboard;
    lastKnownInputMethodSeen_ = !keyboard.isNull();
    if (!keyboard.isNull()) {
      // The last language used on this keyboard goes first, then the default if it is bound to it,
      // then the first bound language. If none is found, the current language stays.
      LWTextLanguage* picked = lastLanguageForInputMethod(keyboard);
      if (!picked) {
        const auto& bound = languagesForInputMethod(keyboard);
        LWTextLanguage* standard = defaultLanguage();
        if (standard && std::find(bound.begin(), bound.end(), standard) != bound.end()) picked = standard;
        else if (!bound.empty()) picked = bound.front();
      }
      if (picked) setCurrentInputLanguageValue(picked);
    }
  }
  // Also runs right after a pick above. If a keyboard serves English and German and the user chose
  // German, German is stored here and comes back with that keyboard, even if English is the
  // default.
  if (needToStoreInputMethodAssociation_ && !keyboard.isNull() && current_) {
    setLastLanguage(current_.get(), keyboard);
    needToStoreInputMethodAssociation_ = false;
  }
  return current_.get();
}

void LWTextLanguageManager::setCurrentInputLanguage(LWTextLanguage* language) {
  if (!language) return;
  if (!synchronise_) {
    setCurrentInputLanguageValue(language);
    return;
  }
  if (language == current_.get()) return;
  // A language without a keyboard leaves the active one as it is.
  if (!language->inputMethodID().isEmpty()) keyboards_->selectSource(language->inputMethodID());
  setCurrentInputLanguageValue(language);
  // The keyboard just selected does not pick a language again at the next keystroke.
  lastKnownInputMethod_ = currentInputMethodID();
  // The source was asked again instead of assuming the language's own keyboard, so what is
  // remembered is the one really active, even if the selection had no effect.
  lastKnownInputMethodSeen_ = !lastKnownInputMethod_.isNull();
}

LWTextLanguage* LWTextLanguageManager::nextFavoriteLanguageForLanguage(LWTextLanguage* language) {
  const std::vector<LWTextLanguage*> favorites = favoriteLanguages();
  if (favorites.empty()) return nullptr;
  auto found = std::find(favorites.begin(), favorites.end(), language);
  // Wraps around, and starts at the front for a language that is not a favorite. With favorites A,
  // B, C: A gives B, C gives A, and null gives A.
  if (found == favorites.end() || ++found == favorites.end()) return favorites.front();
  return *found;
}

void LWTextLanguageManager::toggleInputLanguage() {
  LWTextLanguage* target = toggleStore_.empty() ? nullptr : toggleStore_.front().get();
  // Without a previous language the favorites decide, two steps on: with no current language and
  // favorites A and B, the inner call gives A and the outer one B. Without favorites the target
  // stays null, which setCurrentInputLanguage ignores.
  if (!target) target = nextFavoriteLanguageForLanguage(nextFavoriteLanguageForLanguage(current_.get()));
  setCurrentInputLanguage(target);
}

void LWTextLanguageManager::cycleInputLanguage() {
  // Starts from the stored language without asking the keyboard first, so a keyboard change not
  // yet noticed does not alter the step.
  setCurrentInputLanguage(nextFavoriteLanguageForLanguage(current_.get()));
}

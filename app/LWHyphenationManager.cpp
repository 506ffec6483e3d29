/*
 * Serves installed hyphenation dictionaries by name and publishes the user's exception list.
 * Construction finds the support folder, fills it when needed, registers lookup callbacks that
 * capture this, and shares the user's list; the destructor withdraws both. The user's list is read
 * during construction, while the installed dictionaries wait until they are first asked for. A
 * damaged list is remembered in refused_, which saveUserDictionary consults before it writes.
 */
#include "app/LWHyphenationManager.h"

#include <algorithm>
#include <system_error>

#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "layout/hyphenation/LWHyphenationSettings.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUserDictionaryFile = "User Dictionary";
constexpr const char* kUserDictionaryExtension = "plist";
// A stored list is the user's typing: bounded all the same, as any file read back.
constexpr uint32_t kMaximumUserEntries = 100000;

bool holdsDictionary(const fs::path& folder) {
  std::error_code ec;
  // Stepped with an error code: an entry that cannot be read ends the walk instead of throwing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".thyphen" && it->is_regular_file(ec)) return true;
  return false;
}

}  // namespace

LWHyphenationManager* LWHyphenationManager::sharedManager() {
  // Made on the first call and held by this static; callers get a borrowed pointer.
  static pf::Ref<LWHyphenationManager> shared = pf::make<LWHyphenationManager>(LWBundledHyphenationDictionaryFolders());
  return shared.get();
}

LWHyphenationManager::LWHyphenationManager(std::vector<fs::path> shippedFolders) : shipped_(std::move(shippedFolders)) {
  const pf::String folder = LWApplicationSupportResourceManager::sharedManager()
                                ->composeReasourceFolderPathWhileCreatingFolders(pf::String(kFolderName));
  // A null path leaves folder_ empty; filling and scanning are then skipped and the manager has no
  // installed dictionaries.
  if (!folder.isNull()) folder_ = pf::pathFromString(folder);
  fillDictionaryFolder();
  // Paragraph styles find their dictionaries here; the dictionaries consult the user's exceptions.
  LWSetHyphenationDictionaryProvider(
      [this](const pf::String& name) -> pf::Ref<LWHyphenationDictionary> {
        return pf::Ref<LWHyphenationDictionary>(hyphenationDictionaryWithName(name));
      },
      [this] { return hyphenatationDictionaries(); });
  LWHyphenationDictionary::setSharedUserDictionary(userDictionary());
}

LWHyphenationManager::~LWHyphenationManager() {
  // Another manager may have shared its own list since, so the shared pointer is cleared only
  // while it still names this one's.
  if (LWHyphenationDictionary::sharedUserDictionary() == userDictionary_.get())
    LWHyphenationDictionary::setSharedUserDictionary(nullptr);
  LWSetHyphenationDictionaryProvider(nullptr);
}

void LWHyphenationManager::fillDictionaryFolder() {
  if (folder_.empty() || holdsDictionary(folder_)) return;
  for (const fs::path& shipped : shipped_) {
    std::error_code ec;
    for (fs::directory_iterator it(shipped, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::directory_entry& entry = *it;
      // Dictionary files only: no folders, no links.
      std::error_code kind;
      if (entry.path().extension() != ".thyphen" || entry.is_symlink(kind) || !entry.is_regular_file(kind)) continue;
      std::error_code copyError;
      // An existing file is not overwritten, so when two shipped folders hold the same file name,
      // the copy from the earlier folder stays. A failed copy is logged and the walk goes on.
      if (!fs::copy_file(entry.path(), folder_ / entry.path().filename(), fs::copy_options::skip_existing, copyError) ||
          copyError)
        pf::log("Unable to copy hyphenation dictionary into application support folder");
    }
  }
}

const std::vector<pf::Ref<LWHyphenationDictionary>>& LWHyphenationManager::hyphenatationDictionaries() {
  if (!scanned_) {
    // Set before loading and whatever the result, so an empty folder is not read again and files
    // added later appear only in the next run.
    scanned_ = true;
    if (!folder_.empty()) dictionaries_ = LWLoadHyphenationDictionariesInFolder(folder_);
  }
  return dictionaries_;
}

LWHyphenationDictionary* LWHyphenationManager::hyphenationDictionaryWithName(const pf::String& name) {
  for (const auto& dictionary : hyphenatationDictionaries())
    if (dictionary->name() == name) return dictionary.get();
  return nullptr;
}

pf::String LWHyphenationManager::defaultHyphenationDictionaryName() {
  const auto& dictionaries = hyphenatationDictionaries();
  return dictionaries.empty() ? pf::localizedString("default hyphenation dictionary") : dictionaries.front()->name();
}

LWUserHyphenationDictionary* LWHyphenationManager::userDictionary() {
  if (userDictionary_) return userDictionary_.get();
  pf::Ref<pf::Object> stored = LWApplicationSupportResourceManager::sharedManager()->loadResourceWithKey(
      pf::String(kUserDictionaryKey), 0, pf::String(kFolderName), pf::String(kUserDictionaryFile),
      pf::String(kUserDictionaryExtension), true);
  const auto* entries = dynamic_cast<const pf::Array*>(stored.get());
  // Nothing stored counts as valid and gives an empty list; a stored object that is not an array
  // does not.
  bool valid = !stored || entries;
  if (entries) {
    // A list of 100000 entries passes and one of 100001 is refused; its elements are then not
    // visited, because the loop tests valid first.
    if (entries->count() > kMaximumUserEntries) valid = false;
    for (uint32_t i = 0; valid && i < entries->count(); ++i)
      if (pf::stringValue(entries->objectAtIndex(i)).isNull()) valid = false;
  }
  if (!valid) {
    pf::log("The user hyphenation dictionary is damaged and is not used; the dictionaries' own tables apply");
    refused_ = true;
  }
  // One bad element refuses the whole list, and an empty dictionary takes its place. The object is
  // kept either way, so later calls return it without reading the file again.
  userDictionary_ = valid && entries ? LWUserHyphenationDictionary::withEntries(*entries)
                                     : pf::make<LWUserHyphenationDictionary>();
  return userDictionary_.get();
}

bool LWHyphenationManager::saveUserDictionary() {
  LWUserHyphenationDictionary* dictionary = userDictionary();
  // A damaged list stays on disk until the user makes a new one.
  if (refused_ && dictionary->numberOfEntries() == 0) return true;
  // An empty list that was not refused is saved too, so that removing the last exception reaches
  // the file.
  pf::Ref<pf::Array> entries = dictionary->entries();
  return LWApplicationSupportResourceManager::sharedManager()->saveResource(
      entries.get(), pf::String(kUserDictionaryKey), 0, pf::String(kFolderName), pf::String(kUserDictionaryFile),
      pf::String(kUserDictionaryExtension));
}

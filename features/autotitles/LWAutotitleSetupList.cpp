/*
 * Maps setup names to property-list files and converts between those files and setup objects. A
 * read goes from name to path, to dictionary, to archived block and finally to the setup; a save
 * runs the other way and then announces the change. The methods that take a name pass it through
 * pathForName, and an empty path makes them give up without touching a file. Since no setup is
 * cached, each read decodes a new object.
 */
#include "features/autotitles/LWAutotitleSetupList.h"

#include <algorithm>

#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWSequentialTextObjectClasses.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

namespace {

const char* const kFolder = "Autotitle Setups";
const char* const kOlderFolder = "Autonumbering Setups";
const char* const kExtension = "asup";
const char* const kDataKey = "LWAutonumberingSetupData";
constexpr int kCurrentVersion = 5;

pf::String versionKey(int version) { return pf::String::format("%s:%d", kDataKey, version); }

// Looks only at the folder's own entries, not into subfolders. A missing folder sets ec and skips
// the loop, so the answer is false and installSetups goes on to the factory files.
bool holdsSetupFile(const std::filesystem::path& folder) {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == std::string(".") + kExtension) return true;
  }
  return false;
}

// Copies every entry of from into to by its relative path; links are not followed and failures are skipped.
void copyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing |
                            std::filesystem::copy_options::skip_symlinks,
                        ec);
}

}  // namespace

// The static initialiser runs once, even when several threads arrive together, and the files are
// installed before the list is handed out. The list is leaked, so it is never destroyed and stays
// usable during shutdown.
LWAutotitleSetupList* LWAutotitleSetupList::sharedList() {
  static LWAutotitleSetupList* const list = [] {
    installSetups();
    return pf::make<LWAutotitleSetupList>().leak();
  }();
  return list;
}

std::filesystem::path LWAutotitleSetupList::setupsFolder() { return pf::applicationSupportDirectory() / kFolder; }

// The name "Report" becomes "Report.asup" in the setups folder. Empty names, names starting with a
// dot and names that fail the file-name check, with or without the extension, give an empty path
// that callers must test for.
std::filesystem::path LWAutotitleSetupList::pathForName(const pf::String& name) {
  pf::String file = name + "." + kExtension;
  if (name.isEmpty() || name.hasPrefix(".") || !pf::isSafeFileName(name) || !pf::isSafeFileName(file)) return {};
  return setupsFolder() / pf::pathFromString(file);
}

// The order matters: the older folder is copied first, so setups found there keep the factory ones
// out. The older folder itself stays in place and is ignored once the new one exists. If deletions
// have emptied the new folder, a later run installs the factory setups again.
void LWAutotitleSetupList::installSetups() {
  std::error_code ec;
  const std::filesystem::path folder = setupsFolder();
  const std::filesystem::path older = pf::applicationSupportDirectory() / kOlderFolder;
  if (std::filesystem::is_directory(older, ec) && !std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    copyTree(older, folder);
  }
  if (!holdsSetupFile(folder)) {
    const std::filesystem::path factory = pf::resourcesDirectory() / "defaultAutotitleSetups";
    if (std::filesystem::is_directory(factory, ec)) {
      std::filesystem::create_directories(folder, ec);
      copyTree(factory, folder);
    }
  }
}

std::vector<pf::String> LWAutotitleSetupList::setupNamesArray() const {
  std::vector<pf::String> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(setupsFolder(), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // The extension is compared exactly, so "A.ASUP" is left out.
    if (!it->is_regular_file(ec) || it->path().extension() != std::string(".") + kExtension) continue;
    names.push_back(pf::stringFromPath(it->path().stem()));
  }
  // Directory iteration has no defined order. The numeric comparison puts "Setup 2" before "Setup
  // 10", and names that compare equal keep the order in which they were found.
  std::stable_sort(names.begin(), names.end(), [](const pf::String& a, const pf::String& b) {
    return a.compare(b, pf::CaseInsensitiveSearch | pf::NumericSearch) == pf::OrderedAscending;
  });
  return names;
}

bool LWAutotitleSetupList::setupExists(const pf::String& name) const {
  std::filesystem::path path = pathForName(name);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

pf::Ref<LWAutotitleSetup> LWAutotitleSetupList::setupFromData(const pf::Data& data,
                                                              LWStyleEnvironment* styleEnvironment) {
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithLegacyOrFileWrapperData<LWTavrenXMLUnarchiver>(
      data, LWAutotitleSetup::xmlBuilder(), styleEnvironment, nullptr, &LWSequentialTextObjectClasses::registry());
  // A root of another class, or no root at all, becomes null through the cast.
  return pf::Ref<LWAutotitleSetup>(dynamic_cast<LWAutotitleSetup*>(root.get()));
}

pf::Ref<LWAutotitleSetup> LWAutotitleSetupList::setupFromFileDictionary(const pf::Dictionary& dictionary,
                                                                        LWStyleEnvironment* styleEnvironment) {
  // The newest entry present settles the result: with versions 3 and 5 stored, 5 is decoded and 3
  // ignored. If that entry does not decode, the answer is null and older ones are not tried.
  for (int version = kCurrentVersion; version >= 0; --version) {
    auto* data = dictionary.objectForKeyOfClass<pf::Data>(versionKey(version));
    if (!data) continue;
    return setupFromData(*data, styleEnvironment);
  }
  return nullptr;
}

pf::Ref<pf::Dictionary> LWAutotitleSetupList::fileDictionaryBySettingSetup(const pf::Dictionary* existing,
                                                                           const LWAutotitleSetup* setup) {
  // Works on a copy, so the caller's dictionary is unchanged. Because reading starts from the
  // highest version, the new entry takes precedence over the older ones that stay beside it.
  pf::Ref<pf::MutableDictionary> dictionary =
      existing ? existing->mutableCopy() : pf::make<pf::MutableDictionary>();
  dictionary->setObject(LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(setup),
                        versionKey(kCurrentVersion));
  return dictionary;
}

pf::Ref<LWAutotitleSetup> LWAutotitleSetupList::setupWithName(const pf::String& name,
                                                              LWStyleEnvironment* styleEnvironment) const {
  std::filesystem::path path = pathForName(name);
  if (path.empty()) return nullptr;
  pf::Ref<pf::Object> root = pf::PropertyList::readFromFile(path);
  auto* dictionary = dynamic_cast<pf::Dictionary*>(root.get());
  if (!dictionary) return nullptr;
  pf::Ref<LWAutotitleSetup> setup = setupFromFileDictionary(*dictionary, styleEnvironment);
  // The file name wins over the name in the archive, so a file renamed on disk comes back under
  // its new name.
  if (setup) setup->setName(name);
  return setup;
}

bool LWAutotitleSetupList::saveSetup(const LWAutotitleSetup* setup, const pf::String& name) const {
  std::filesystem::path path = pathForName(name);
  if (path.empty() || !setup) return false;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // The current file is read back so that its older entries survive the rewrite. If it is missing
  // or its root is not a dictionary, a new dictionary is built.
  pf::Ref<pf::Object> existing;
  if (std::filesystem::exists(path, ec)) existing = pf::PropertyList::readFromFile(path);
  pf::Ref<pf::Dictionary> dictionary =
      fileDictionaryBySettingSetup(dynamic_cast<pf::Dictionary*>(existing.get()), setup);
  pf::Ref<pf::Data> bytes = pf::PropertyList::write(dictionary.get(), pf::PropertyList::Format::XML);
  bool saved = bytes && pf::writeFileAtomically(path, *bytes);
  // Posted only once the file is written, so an observer that lists the names in response finds
  // it.
  if (saved) {
    pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWAutotitleSetupListChangedNotification),
                                                             const_cast<LWAutotitleSetupList*>(this));
  }
  return saved;
}

void LWAutotitleSetupList::deleteSetup(const pf::String& name) const {
  std::filesystem::path path = pathForName(name);
  std::error_code ec;
  // The regular-file test keeps a folder that happens to bear the name from being removed.
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) pf::removeItem(path);
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWAutotitleSetupListChangedNotification),
                                                           const_cast<LWAutotitleSetupList*>(this));
}

pf::Ref<LWAutotitleSetup> LWAutotitleSetupList::getDefaultSetup(LWStyleEnvironment* styleEnvironment) const {
  pf::Ref<pf::Object> root =
      pf::PropertyList::readFromFile(pf::resourcesDirectory() / "defaultAutotitleSetup.asup");
  auto* dictionary = dynamic_cast<pf::Dictionary*>(root.get());
  // This resource uses a bare "data" key instead of the versioned ones, so its block is decoded
  // directly rather than through setupFromFileDictionary.
  auto* data = dictionary ? dictionary->objectForKeyOfClass<pf::Data>(pf::String("data")) : nullptr;
  if (!data) return nullptr;
  pf::Ref<LWAutotitleSetup> setup = setupFromData(*data, styleEnvironment);
  if (setup) setup->setName(pf::localizedString(pf::String("untitled setup")));
  return setup;
}

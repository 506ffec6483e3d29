/*
 * Turns reference formats into files and back, with one folder as their store. The methods that
 * read, write or look up a format first pass its name through pathForName, and an empty path is
 * how a rejected name reaches them. Saving goes from name to path to archive bytes, then to an
 * atomic write and last to a notification; loading goes from path to bytes to formatFromData.
 * sharedManager runs initialize, which prepares the default name and the folder, before it hands
 * out the manager.
 */
#include "features/references/LWXrefFormatManager.h"

#include <algorithm>

#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

const char* const kFolder = "Reference Formats";
const char* const kExtension = "refformat";

}  // namespace

LWXrefFormatManager* LWXrefFormatManager::sharedManager() {
  // A function-local static is initialized once even when threads race for it, so initialize runs
  // a single time by this route. The object is leaked, so it is not destroyed at exit while other
  // code may still hold the pointer.
  static LWXrefFormatManager* const manager = [] {
    initialize();
    return pf::make<LWXrefFormatManager>().leak();
  }();
  return manager;
}

void LWXrefFormatManager::initialize() {
  // A registered default is only a fallback: it answers while the user has stored no name of their
  // own, and it is localized like the names people see.
  auto defaults = pf::make<pf::MutableDictionary>();
  defaults->setObject(pf::box(pf::localizedString(pf::String("Page#"))),
                      pf::String(LWDefaultReferenceFormatPreferenceKey));
  pf::UserDefaults::standardUserDefaults()->registerDefaults(*defaults);

  std::error_code ec;
  const std::filesystem::path folder = formatsFolder();
  // Any existing folder ends the setup, even an empty one, so factory formats the user has deleted
  // or edited do not come back at the next launch.
  if (std::filesystem::exists(folder, ec)) return;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path factory = pf::resourcesDirectory() / "default_reference_formats";
  // The error_code overloads keep a missing or unreadable factory folder from throwing; the loop
  // just does not run or stops early.
  for (auto it = std::filesystem::directory_iterator(factory, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    // Each copy has its own error code. Sharing ec would let one failed file end the loop and
    // leave out the formats after it.
    std::error_code copyError;
    std::filesystem::copy(it->path(), folder / it->path().filename(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_symlinks,
                          copyError);
    if (copyError) {
      pf::log(pf::String("LWXrefFormatManager: initialize - failed to copy factory template to application support "
                         "folder. call 55566699"));
    }
  }
}

std::filesystem::path LWXrefFormatManager::formatsFolder() { return pf::applicationSupportDirectory() / kFolder; }

std::filesystem::path LWXrefFormatManager::pathForName(const pf::String& name) {
  pf::String file = name + "." + kExtension;
  // Both the bare name and the name with its extension must pass, because the extension makes the
  // file name longer. A leading dot is refused as well. The empty path returned here must be
  // tested before use.
  if (name.isEmpty() || name.hasPrefix(".") || !pf::isSafeFileName(name) || !pf::isSafeFileName(file)) return {};
  return formatsFolder() / pf::pathFromString(file);
}

std::vector<pf::String> LWXrefFormatManager::referenceFormatNames() const {
  std::vector<pf::String> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(formatsFolder(), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // Only the last extension counts, so "A.B.refformat" is listed as "A.B", which pathForName
    // turns back into the same file name.
    if (!it->is_regular_file(ec) || it->path().extension() != std::string(".") + kExtension) continue;
    names.push_back(pf::stringFromPath(it->path().stem()));
  }
  // Directory iteration has no specified order, so the names are sorted to give callers a stable
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

pf::Ref<pf::Data> LWXrefFormatManager::archivedFormatData(const LWReferenceFormat* format, const pf::String& name) {
  // The name is set on the format that gets archived, and the caller's const format is left as it
  // was.
  pf::Ref<LWReferenceFormat> named = format->referenceFormatBySettingName(name);
  auto root = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"format", named}});
  pf::Ref<pf::FileWrapper> wrapper =
      LWXMLArchiver::archivedSingleFileFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());
  // The bytes belong to the wrapper, and a missing wrapper or missing contents both come out as
  // null, which saveReferenceFormat treats as a failed save.
  const pf::Data* data = wrapper ? wrapper->regularFileContents() : nullptr;
  return data ? pf::Ref<pf::Data>(const_cast<pf::Data*>(data)) : nullptr;
}

pf::Ref<LWReferenceFormat> LWXrefFormatManager::formatFromData(const pf::Data& data,
                                                               LWStyleEnvironment* styleEnvironment) {
  LWXMLBuilderTable builders;
  // This key has to match the one archivedFormatData writes; it ties the element to the builder
  // that can read it.
  builders.emplace(pf::String("format"), LWReferenceFormat::xmlBuilder());
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(
      pf::FileWrapper::regularFileWithContents(pf::Ref<pf::Data>(const_cast<pf::Data*>(&data))),
      LWXMLDictionaryBuilder::builderWithElementBuilders(std::move(builders)), styleEnvironment);
  // A dynamic_cast of null is null, so an archive that cannot be read and a root of another type
  // both end in a null result.
  auto* dictionary = dynamic_cast<pf::Dictionary*>(root.get());
  auto* format = dictionary ? dictionary->objectForKeyOfClass<LWReferenceFormat>(pf::String("format")) : nullptr;
  return pf::Ref<LWReferenceFormat>(format);
}

pf::Ref<LWReferenceFormat> LWXrefFormatManager::referenceFormatNamed(const pf::String& name,
                                                                     LWStyleEnvironment* styleEnvironment) const {
  std::filesystem::path path = pathForName(name);
  if (path.empty()) return nullptr;
  pf::Ref<pf::Data> data = pf::readFile(path);
  if (!data) return nullptr;
  pf::Ref<LWReferenceFormat> format = formatFromData(*data, styleEnvironment);
  return format ? format->referenceFormatBySettingName(name) : nullptr;
}

bool LWXrefFormatManager::saveReferenceFormat(const LWReferenceFormat* format, const pf::String& name) const {
  // A null format returns false without an alert, unlike the failures below.
  if (!format) return false;
  // A name that cannot be a file name or a write that fails: the file that was there is left whole.
  auto failed = [] {
    pf::runAlert(pf::Alert{pf::localizedString(pf::String("Can't save Reference Format")),
                           pf::localizedString(pf::String("Could not save the Reference Format.")),
                           pf::localizedString(pf::String("OK"))});
    return false;
  };
  std::filesystem::path path = pathForName(name);
  if (path.empty()) return failed();
  pf::Ref<pf::Data> data = archivedFormatData(format, name);
  std::error_code ec;
  // The result is not tested here; if the folder could not be made, the write below decides the
  // outcome.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!data || !pf::writeFileAtomically(path, *data)) return failed();
  // Posted after the write, so an observer that reads the folder at once finds the new contents.
  pf::NotificationCenter::defaultCenter().postNotification(
      pf::String(LWreferenceFormatNotificationReferenceFormatAddedOrChanged), const_cast<LWXrefFormatManager*>(this));
  return true;
}

bool LWXrefFormatManager::referenceFormatWithNameExists(const pf::String& name) const {
  std::filesystem::path path = pathForName(name);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

pf::String LWXrefFormatManager::defaultReferenceFormatName() const {
  return pf::UserDefaults::standardUserDefaults()->stringForKey(pf::String(LWDefaultReferenceFormatPreferenceKey));
}

// The name is stored as given, with no check that a format file of that name exists.
void LWXrefFormatManager::setDefaultReferenceFormatName(const pf::String& name) const {
  pf::UserDefaults::standardUserDefaults()->setString(name, pf::String(LWDefaultReferenceFormatPreferenceKey));
}

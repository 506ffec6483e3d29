/*
 * Turns folder, file and extension names into paths below the user's data folder, and reads,
 * writes, lists and deletes what is there. Paths come from one chain: the file path asks for the
 * folder path, which asks for the support folder, and a null string from one step ends the later
 * ones. Loading, saving, listing and deleting start with that chain, so they may make folders even
 * when they find nothing. The existence tests bypass it and do not make the product folder.
 * Nothing is cached, so each call looks at the disk again.
 */
#include "foundation/resources/LWApplicationSupportResourceManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace {

const char* const ProductFolder = "Tavren";

fs::path toPath(const pf::String& s) { return fs::path(s.utf8()); }
pf::String fromPath(const fs::path& p) { return pf::String::fromUTF8(p.string()); }

bool itemExists(const fs::path& p) {
  // Tests the entry itself and not what a link points to, so a dangling link counts as present. A
  // failed query answers false.
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Makes one folder (no intermediates), private to the user.
bool makeFolder(const fs::path& p) {
  if (::mkdir(p.c_str(), 0700) == 0) return true;
  std::error_code ec;
  // Another process may make the folder between the caller's existence test and mkdir, so a
  // directory that is already there counts as success, while a plain file of that name does not.
  return errno == EEXIST && fs::is_directory(p, ec);
}

// The entries of a folder that are plain files or folders (never links), sorted by name, at most `budget` of them.
std::vector<fs::directory_entry> listFolder(const fs::path& folder, uint32_t& budget) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return entries;
  // The budget belongs to the caller and goes down with each kept entry, so one count can bound a
  // whole recursive listing; skipped entries cost nothing. If it runs out within a folder, the
  // entries kept are the ones the directory yielded first, as sorting comes afterwards.
  for (; it != fs::directory_iterator() && budget > 0; it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    // Asks about the entry itself; following a link here could lead the listing out of the folder
    // or round in a loop.
    const fs::file_status st = it->symlink_status(sec);
    if (sec || fs::is_symlink(st)) continue;
    if (!fs::is_regular_file(st) && !fs::is_directory(st)) continue;
    entries.push_back(*it);
    budget--;
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

// The extension of a file name without its dot ("" when none), as the file manager splits it.
std::string extensionOf(const fs::path& p) {
  // The last suffix alone counts: "a.b.plist" gives "plist", while ".hidden" has no extension.
  std::string ext = p.extension().string();
  return ext.empty() ? ext : ext.substr(1);
}

bool isFolder(const fs::directory_entry& e) {
  std::error_code ec;
  return fs::is_directory(e.symlink_status(ec));
}

// Builds one listing record. A file's name loses its extension, so "Sub/Memo.plist" is named
// "Sub/Memo", while the full path keeps it. A folder's name stays whole, since a dot in it, as in
// "v1.2", is part of the name.
pf::Ref<pf::MutableDictionary> fileRecord(const fs::path& relative, const fs::path& full, bool folder) {
  auto record = pf::make<pf::MutableDictionary>();
  fs::path name = relative;
  if (!folder) name.replace_extension();
  record->setObject(pf::make<pf::StringObject>(fromPath(name)), LWApplicationSupportResourceManager::NameKey);
  record->setObject(pf::Number::withBool(folder), LWApplicationSupportResourceManager::IsFolderKey);
  record->setObject(pf::make<pf::StringObject>(fromPath(full)), LWApplicationSupportResourceManager::FullPathKey);
  return record;
}

// Adds a record for every file of the extension below folder, to the depth bound.
void collectBelow(const fs::path& root, const fs::path& folder, const std::string& extension, int depth,
                  uint32_t& budget, pf::MutableArray& out) {
  // The first subfolder level comes in with depth 1, so with a bound of 8 the levels 1 to 8 are
  // read and a ninth is not opened.
  if (depth > LWApplicationSupportResourceManager::MaximumListingDepth) return;
  for (const fs::directory_entry& e : listFolder(folder, budget)) {
    if (extensionOf(e.path()) == extension) {
      // Root stays the same through the recursion while folder moves down, so names are relative
      // to the starting folder. Nested folders get no record of their own, which makes the result
      // a flat list.
      out.addObject(fileRecord(e.path().lexically_relative(root), e.path(), false));
    } else if (isFolder(e)) {
      collectBelow(root, e.path(), extension, depth + 1, budget, out);
    }
  }
}

}  // namespace

LWApplicationSupportResourceManager* LWApplicationSupportResourceManager::sharedManager() {
  // Made on the first call and kept for the life of the process; callers borrow the pointer.
  static LWApplicationSupportResourceManager* shared = pf::make<LWApplicationSupportResourceManager>().leak();
  return shared;
}

bool LWApplicationSupportResourceManager::isAcceptableName(const pf::String& name) {
  if (name.isNull() || name.length() == 0) return false;
  const std::string s = name.utf8();
  if (s == "." || s == "..") return false;
  // A slash would turn one name into several path components, and a NUL byte would cut the path
  // short once it is passed to the system as a C string.
  return s.find('/') == std::string::npos && s.find('\0') == std::string::npos;
}

pf::String LWApplicationSupportResourceManager::applicationSupportPath() {
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored and HOME is tried instead; when that is not absolute either, base
  // stays empty and the call fails below.
  if (xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = fs::path(home) / ".local" / "share";
  }
  std::error_code ec;
  // The empty test comes first so that no folder is looked up or made for an empty path. An
  // existing folder skips the creation, and the last test confirms that a folder is really there.
  if (base.empty() || (!fs::is_directory(base, ec) && !fs::create_directories(base, ec)) ||
      !fs::is_directory(base, ec)) {
    pf::log("Can't find application support folder");
    return pf::String();
  }
  return fromPath(base);
}

pf::String LWApplicationSupportResourceManager::composeKey(const pf::String& name, int64_t version) {
  // "Blue" and 3 give "Blue:3". A name may hold colons itself, as the version is what follows the
  // last one.
  return pf::String::fromUTF8(name.utf8() + ":" + std::to_string(version));
}

bool LWApplicationSupportResourceManager::resourceFolderExistsWithFolder(const pf::String& folder) {
  if (!isAcceptableName(folder)) return false;
  pf::String support = applicationSupportPath();
  if (support.isNull()) return false;
  const fs::path product = toPath(support) / ProductFolder;
  // Presence is all that is tested, so a plain file or a link of that name also answers true.
  return itemExists(product) && itemExists(product / toPath(folder));
}

bool LWApplicationSupportResourceManager::resourceFileExistsWithFolder(const pf::String& folder,
                                                                       const pf::String& file,
                                                                       const pf::String& extension) {
  // An empty extension is refused too, so a file without one cannot be asked for here.
  if (!isAcceptableName(folder) || !isAcceptableName(file) || !isAcceptableName(extension)) return false;
  pf::String support = applicationSupportPath();
  if (support.isNull()) return false;
  const fs::path product = toPath(support) / ProductFolder;
  if (!itemExists(product) || !itemExists(product / toPath(folder))) return false;
  return itemExists(product / toPath(folder) / (file.utf8() + "." + extension.utf8()));
}

pf::String LWApplicationSupportResourceManager::composeReasourceFolderPathWhileCreatingFolders(
    const pf::String& folder) {
  pf::String support = applicationSupportPath();
  if (support.isNull()) return pf::String();
  if (!isAcceptableName(folder)) {
    pf::log("Can't create Application Support/Tavren/%@ directory", folder);
    return pf::String();
  }
  const fs::path product = toPath(support) / ProductFolder;
  // makeFolder makes no intermediate folders, so the product folder has to be there before the
  // subfolder is tried.
  if (!itemExists(product) && !makeFolder(product)) {
    pf::log("Can't create Application Support/Tavren directory");
    return pf::String();
  }
  const fs::path sub = product / toPath(folder);
  if (!itemExists(sub) && !makeFolder(sub)) {
    pf::log("Can't create Application Support/Tavren/%@ directory", folder);
    return pf::String();
  }
  return fromPath(sub);
}

pf::String LWApplicationSupportResourceManager::composeResourceFilePathWhileCreatingFoldersAndFilesWithFolder(
    const pf::String& folder, const pf::String& file, const pf::String& extension, bool createFile) {
  // These names are tested before any folder is made, so refusing one leaves the disk as it was.
  if (!isAcceptableName(file) || !isAcceptableName(extension)) return pf::String();
  pf::String folderPath = composeReasourceFolderPathWhileCreatingFolders(folder);
  if (folderPath.isNull()) return pf::String();
  const fs::path path = toPath(folderPath) / (file.utf8() + "." + extension.utf8());
  // Without createFile the path of a missing file is returned as well, so a path that is not null
  // does not prove that the file exists; the callers that need it test for themselves.
  if (itemExists(path) || !createFile) return fromPath(path);
  auto empty = pf::make<pf::MutableDictionary>();
  // An empty dictionary, unlike an empty file, is a root that loadResourceWithKey and saveResource
  // can work with.
  if (pf::PropertyList::writeToFile(empty.get(), path, pf::PropertyList::Format::XML)) return fromPath(path);
  pf::log("Can't write to:%@", fromPath(path));
  return pf::String();
}

pf::String LWApplicationSupportResourceManager::composeFullResourceFilePathWithFolder(const pf::String& folder,
                                                                                      const pf::String& file,
                                                                                      const pf::String& extension) {
  return composeResourceFilePathWhileCreatingFoldersAndFilesWithFolder(folder, file, extension, false);
}

pf::Ref<pf::Object> LWApplicationSupportResourceManager::loadResourceWithKey(const pf::String& name, int64_t version,
                                                                             const pf::String& folder,
                                                                             const pf::String& file,
                                                                             const pf::String& extension,
                                                                             bool createFile) {
  pf::String path = composeResourceFilePathWhileCreatingFoldersAndFilesWithFolder(folder, file, extension, createFile);
  if (path.isNull() || !itemExists(toPath(path))) return nullptr;
  pf::Ref<pf::Object> plist = pf::PropertyList::readFromFile(toPath(path));
  auto* dictionary = dynamic_cast<pf::Dictionary*>(plist.get());
  // An unreadable file and a property list with another kind of root both end here, since a
  // dynamic_cast of null gives null.
  if (!dictionary) return nullptr;
  // The returned reference keeps the value alive after plist, and the dictionary with it, is
  // released at the end of this call.
  return pf::Ref<pf::Object>(dictionary->objectForKey(composeKey(name, version)));
}

bool LWApplicationSupportResourceManager::saveResource(const pf::Object* value, const pf::String& name,
                                                       int64_t version, const pf::String& folder,
                                                       const pf::String& file, const pf::String& extension) {
  // The file is written once, whole: one that did not exist is never seen empty by a reader meanwhile.
  pf::String path = composeResourceFilePathWhileCreatingFoldersAndFilesWithFolder(folder, file, extension, false);
  if (path.isNull() || !value) return false;
  pf::Ref<pf::Object> plist;
  // Existence is tested before reading because a null plist alone could not tell a missing file,
  // which starts as an empty dictionary, from an unreadable one, which has to stop the save.
  if (itemExists(toPath(path)))
    plist = pf::PropertyList::readFromFile(toPath(path));
  else
    plist = pf::make<pf::MutableDictionary>();
  // The root has to be mutable, as the value is put into the dictionary just read and the other
  // keys are written back along with it.
  auto* dictionary = dynamic_cast<pf::MutableDictionary*>(plist.get());
  if (!dictionary) {
    // Never overwrite a file we cannot read: it may hold the user's data.
    pf::log("Can't read %@ as a dictionary; resource %@ not saved", path, composeKey(name, version));
    return false;
  }
  // Each version has its own key, so saving "Blue" at 3 leaves the value under "Blue:2" in place.
  dictionary->setObject(pf::Ref<pf::Object>(const_cast<pf::Object*>(value)), composeKey(name, version));
  pf::Ref<pf::Error> error;
  if (!pf::PropertyList::writeToFile(dictionary, toPath(path), pf::PropertyList::Format::XML, &error)) {
    pf::log("Can't write to:%@", path);
    return false;
  }
  return true;
}

pf::Ref<pf::Array> LWApplicationSupportResourceManager::enumerateApplicationSupportItemsInFolder(
    const pf::String& folder, const pf::String& extension) {
  auto records = pf::make<pf::MutableArray>();
  pf::String folderPath = composeReasourceFolderPathWhileCreatingFolders(folder);
  // Failure gives an empty array here, whereas enumerateFilesInFolder answers null.
  if (folderPath.isNull()) return records;
  const std::string ext = extension.utf8();
  // One budget covers this folder and everything below it, and this folder is read first. With
  // 9990 entries here, 10 remain for the subfolders, which use them up in name order.
  uint32_t budget = MaximumListingEntries;
  const fs::path root = toPath(folderPath);
  for (const fs::directory_entry& e : listFolder(root, budget)) {
    // The extension test comes first: a folder carrying the extension is a resource (a package).
    if (extensionOf(e.path()) == ext) {
      records->addObject(fileRecord(e.path().filename(), e.path(), false));
    } else if (isFolder(e)) {
      auto record = fileRecord(e.path().filename(), e.path(), true);
      auto contents = pf::make<pf::MutableArray>();
      // Passing the subfolder as both root and start makes the names relative to it:
      // "Letters/Old/Memo" appears in the contents of "Letters" as "Old/Memo".
      collectBelow(e.path(), e.path(), ext, 1, budget, *contents);
      record->setObject(contents, ContentsKey);
      records->addObject(record);
    }
  }
  return records;
}

pf::Ref<pf::Array> LWApplicationSupportResourceManager::enumerateFilesInFolder(const pf::String& folder,
                                                                              const pf::String& extension) {
  pf::String folderPath = composeReasourceFolderPathWhileCreatingFolders(folder);
  if (folderPath.isNull()) return nullptr;
  const std::string ext = extension.utf8();
  uint32_t budget = MaximumListingEntries;
  pf::Ref<pf::MutableArray> names;
  for (const fs::directory_entry& e : listFolder(toPath(folderPath), budget)) {
    // Unlike in the other listing, a folder carrying the extension is skipped, and subfolders are
    // not read.
    if (isFolder(e) || extensionOf(e.path()) != ext) continue;
    // Made at the first match, so that no match leaves the answer null.
    if (!names) names = pf::make<pf::MutableArray>();
    names->addObject(pf::make<pf::StringObject>(fromPath(e.path().filename().replace_extension())));
  }
  return names;
}

void LWApplicationSupportResourceManager::deleteResourceFile(const pf::String& file, const pf::String& extension,
                                                             const pf::String& folder) {
  // Composing the path may make the folder; the file is then missing and the existence test below
  // ends the call.
  pf::String path = composeFullResourceFilePathWithFolder(folder, file, extension);
  if (path.isNull()) return;
  const fs::path p = toPath(path);
  if (!itemExists(p)) return;
  // Deletable: the folder holding it is writable by us.
  if (::access(p.parent_path().c_str(), W_OK) != 0) return;
  std::error_code ec;
  // Takes away a link rather than its target, and fails on a folder that is not empty.
  fs::remove(p, ec);
}

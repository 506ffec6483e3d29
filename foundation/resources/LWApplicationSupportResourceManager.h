#pragma once
// The one gateway to the user's own resources: files kept in the folder "Tavren" of the user's application-support
// folder ($XDG_DATA_HOME, else ~/.local/share), one subfolder per kind of resource. It offers paths (folders made on
// demand), listings of the files of one extension, and keyed resources: one property-list dictionary per file,
// each value under "name:version".
//
// Folder, file and extension names are single names: an empty name, ".", "..", or one holding "/" is refused
// (the operation fails as when the folder cannot be made). Listings never follow symbolic links (a link is not
// listed) and read a bounded depth and number of entries.
//
// Main thread only; the manager keeps no state.

#include <cstdint>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWApplicationSupportResourceManager : public pf::Object {
 public:
  // Keys of the listing records.
  static constexpr const char* NameKey = "name";
  static constexpr const char* IsFolderKey = "is-folder";
  static constexpr const char* FullPathKey = "full-path";
  static constexpr const char* ContentsKey = "contents";
  // How deep and how many entries a listing reads below a folder.
  static constexpr int MaximumListingDepth = 8;
  static constexpr uint32_t MaximumListingEntries = 10000;

  static LWApplicationSupportResourceManager* sharedManager();

  // The user's application-support folder (made when missing), or the null string.
  pf::String applicationSupportPath();
  static pf::String composeKey(const pf::String& name, int64_t version);
  // Whether a single name may name a folder, file or extension here.
  static bool isAcceptableName(const pf::String& name);

  // Existence tests; they create nothing.
  bool resourceFolderExistsWithFolder(const pf::String& folder);
  bool resourceFileExistsWithFolder(const pf::String& folder, const pf::String& file, const pf::String& extension);

  // The subfolder's path, making "Tavren" and the subfolder when missing; the null string on failure.
  pf::String composeReasourceFolderPathWhileCreatingFolders(const pf::String& folder);
  // The file's path; with createFile a missing file is written as an empty property-list dictionary.
  pf::String composeResourceFilePathWhileCreatingFoldersAndFilesWithFolder(const pf::String& folder,
                                                                          const pf::String& file,
                                                                          const pf::String& extension,
                                                                          bool createFile);
  // The file's path, making the folders but never the file.
  pf::String composeFullResourceFilePathWithFolder(const pf::String& folder, const pf::String& file,
                                                   const pf::String& extension);

  // The value under "name:version" in the keyed file, or null.
  pf::Ref<pf::Object> loadResourceWithKey(const pf::String& name, int64_t version, const pf::String& folder,
                                          const pf::String& file, const pf::String& extension, bool createFile);
  // Stores the value under "name:version", keeping every other key. A file that is not a dictionary is left as it
  // is: the save is logged as failed and answers false.
  bool saveResource(const pf::Object* value, const pf::String& name, int64_t version, const pf::String& folder,
                    const pf::String& file, const pf::String& extension);

  // Records of the files of the extension and of the subfolders (with the files below each), in name order.
  pf::Ref<pf::Array> enumerateApplicationSupportItemsInFolder(const pf::String& folder, const pf::String& extension);
  // The names (without extension) of the folder's files of the extension, or null when there is none.
  pf::Ref<pf::Array> enumerateFilesInFolder(const pf::String& folder, const pf::String& extension);

  // Removes the file when it exists and may be deleted; errors are ignored.
  void deleteResourceFile(const pf::String& file, const pf::String& extension, const pf::String& folder);
};

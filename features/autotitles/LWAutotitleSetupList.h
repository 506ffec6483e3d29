#pragma once
// The user's stored autotitle setups: one "asup" file per setup in the "Autotitle Setups" folder of the
// application-support folder, named after the setup. The list reads and writes the files on every call (it keeps
// nothing), moves setups over from the older "Autonumbering Setups" folder and installs the factory setups into an
// empty folder on first use, and supplies the factory default setup from the resources.
//
// An asup file is a property list whose root dictionary keeps one archived setup per version under
// "LWAutonumberingSetupData:<version>"; version 5 (the package archive serialised into one data block) is the only
// one written, older entries (the package or the setup itself in the sequential form) are read and kept.

#include <filesystem>
#include <vector>

#include "model/autotitles/LWAutotitleSetup.h"
#include "model/styles/LWStyle.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWAutotitleSetupList final : public pf::Object {
 public:
  // The one list; its first use migrates the older folder and installs the factory setups.
  static LWAutotitleSetupList* sharedList();

  // The names of the asup files directly in the folder, ordered case-insensitively with numbers by value.
  std::vector<pf::String> setupNamesArray() const;
  bool setupExists(const pf::String& name) const;
  // The setup stored under the name, named after it; null when there is no such file, it holds no entry of a known
  // version, or the name cannot be a file name.
  pf::Ref<LWAutotitleSetup> setupWithName(const pf::String& name, LWStyleEnvironment* styleEnvironment) const;
  // Stores the setup as version 5 in the file of that name, keeping the file's other entries; posts
  // "LWAutotitleSetupListChangedNotification". False (and the old file untouched) for a name that cannot be a file
  // name or a failed write.
  bool saveSetup(const LWAutotitleSetup* setup, const pf::String& name) const;
  // Removes the file when it exists; posts the notification in every case.
  void deleteSetup(const pf::String& name) const;
  // The factory default setup of the resources, named with the localized "untitled setup"; null when the resource
  // has no "data" entry.
  pf::Ref<LWAutotitleSetup> getDefaultSetup(LWStyleEnvironment* styleEnvironment) const;

  // The folder of the stored setups; the file of a name (empty when the name is unsafe).
  static std::filesystem::path setupsFolder();
  static std::filesystem::path pathForName(const pf::String& name);

  // The first-use steps, also run by sharedList(): copies the older folder when the new one is missing, then the
  // factory setups when the folder holds no asup file. Copy failures are ignored.
  static void installSetups();

  // The property-list dictionary of a file holding the setup as version 5 beside the entries of existing (which may
  // be null); and the setup read from such a dictionary (null when no known version is present or readable).
  static pf::Ref<pf::Dictionary> fileDictionaryBySettingSetup(const pf::Dictionary* existing,
                                                              const LWAutotitleSetup* setup);
  static pf::Ref<LWAutotitleSetup> setupFromFileDictionary(const pf::Dictionary& dictionary,
                                                           LWStyleEnvironment* styleEnvironment);
  static pf::Ref<LWAutotitleSetup> setupFromData(const pf::Data& data, LWStyleEnvironment* styleEnvironment);
};

// Posted with the list as object after every save and delete.
inline constexpr const char* LWAutotitleSetupListChangedNotification = "LWAutotitleSetupListChangedNotification";

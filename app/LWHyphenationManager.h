#pragma once
// The application's hyphenation dictionaries and the user's own hyphenation exceptions.
//
// The dictionaries are the files "*.thyphen" directly inside the folder "Hyphenation Dictionaries" of the
// application-support folder, read once per run in name order. When that folder holds none (a first run, or the user
// removed them all), the dictionaries the application ships are copied into it first; a folder holding one of the
// user's own gets no copies. A paragraph style finds its dictionary by name through the manager (the first of that
// name wins).
//
// The user's exceptions ("ta-ble") are kept in "User Dictionary.plist" of that folder under
// "LWUserHyphenationDictionaryName:0" as an array of strings. Every loaded dictionary consults them at its next
// lookup after a change. A stored value that is not a list of strings is refused with a log line; the dictionaries
// then hyphenate with their own tables alone, and the damaged value is not written over until the user changes the
// list. One shared manager, made at launch; main thread only.

#include <filesystem>
#include <vector>

#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "layout/hyphenation/LWUserHyphenationDictionary.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWHyphenationManager final : public pf::Object {
 public:
  // The shared manager; making it installs it as the paragraph styles' dictionary lookup.
  static LWHyphenationManager* sharedManager();
  // A manager over the user's dictionary folder, filled from the shipped folders when it has no dictionary.
  explicit LWHyphenationManager(std::vector<std::filesystem::path> shippedFolders);
  ~LWHyphenationManager() override;

  const std::filesystem::path& dictionaryFolder() const { return folder_; }
  // The installed dictionaries, read once.
  const std::vector<pf::Ref<LWHyphenationDictionary>>& hyphenatationDictionaries();
  LWHyphenationDictionary* hyphenationDictionaryWithName(const pf::String& name);
  // The first installed dictionary's name; without one, the localised "default hyphenation dictionary".
  pf::String defaultHyphenationDictionaryName();

  // The user's exceptions, read on first use.
  LWUserHyphenationDictionary* userDictionary();
  // Whether the stored exceptions were refused as damaged this run.
  bool userDictionaryWasRefused() const { return refused_; }
  // Stores the exceptions (at quit, and whenever the preferences change them). False when the file could not be
  // written.
  bool saveUserDictionary();

  static constexpr const char* kFolderName = "Hyphenation Dictionaries";
  static constexpr const char* kUserDictionaryKey = "LWUserHyphenationDictionaryName";

 private:
  // Copies the shipped dictionaries when the folder holds none.
  void fillDictionaryFolder();

  std::filesystem::path folder_;  // empty when the application-support folder cannot be made
  std::vector<std::filesystem::path> shipped_;
  bool scanned_ = false;
  std::vector<pf::Ref<LWHyphenationDictionary>> dictionaries_;
  pf::Ref<LWUserHyphenationDictionary> userDictionary_;
  bool refused_ = false;
};

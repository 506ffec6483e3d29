#pragma once
// The settings files of saved searches in the application-support folder: find actions ("Find Actions", extension
// "findact"), find sets ("FindSets", "findset") and find expressions ("Find Expressions", "findex"). A file is named
// after the user-given name; a name that could leave the folder or is not a plain file name is refused.

#include <filesystem>
#include <vector>

#include "find/actions/LWFindAction.h"
#include "platform/foundation/Values.h"

class LWFindActionManager final : public pf::Object {
 public:
  // One manager per kind of file, made on first use.
  static LWFindActionManager& findActions();
  static LWFindActionManager& findSets();
  static LWFindActionManager& findExpressions();

  LWFindActionManager(const char* folder, const char* extension) : folder_(folder), extension_(extension) {}

  // The file of a name, or an empty path when the name cannot be a file name.
  std::filesystem::path pathForName(const pf::String& name) const;
  bool existsWithName(const pf::String& name) const;
  // The names of the files in the folder, sorted.
  std::vector<pf::String> nameList() const;

  // Writes the object's archive atomically; false (and the old file untouched) on failure or for a bad name.
  bool save(const pf::Object* object, const pf::String& name) const;
  // Find actions post "LWFindActionNotificationFindActionAddedOrChanged" when saved.
  bool saveFindAction(const LWFindAction* action, const pf::String& name) const;
  pf::Ref<LWFindAction> loadFindActionWithName(const pf::String& name) const;
  pf::Ref<LWFindSet> loadFindSetWithName(const pf::String& name) const;
  // A find expression is kept as a root group holding the expression; it is answered under the file's name.
  bool saveFindExpression(const LWRegexGroup* expression) const;
  pf::Ref<LWRegexGroup> loadFindExpressionWithName(const pf::String& name) const;

  // One entry of the folder as the find field's Custom menu shows it: a file (its name and full path) or a subfolder
  // with its own entries. Subfolders are walked to a bounded depth without following symbolic links.
  struct Item {
    pf::String name;
    bool isFolder = false;
    std::filesystem::path fullPath;
    std::vector<Item> contents;
  };
  std::vector<Item> items() const;
  // A find expression read from one of the folder's files (a path from items()), answered under `name`; null for a
  // path outside the folder or a file that holds no expression.
  pf::Ref<LWRegexGroup> loadFindExpressionWithName(const pf::String& name, const std::filesystem::path& path) const;
  // Copies the factory folder into the folder when the folder holds no file of the kind (a folder the user emptied
  // is filled again; one with files is left alone). Existing files are never overwritten; copy errors are ignored.
  // The find-expression manager does this from the bundled "Factory Find Expressions" when first used.
  void seedFromFactoryFolder(const std::filesystem::path& factory) const;

  // Reads an archive file with the builder; null when it is missing or unreadable.
  static pf::Ref<pf::Object> loadArchive(const std::filesystem::path& path, pf::Ref<LWXMLObjectBuilding> builder);
  static bool saveArchive(const pf::Object* object, const std::filesystem::path& path);
  // The same archives as bytes (a file's contents, or a pattern tree on the clipboard): null when they hold no
  // object of the builder's kind; null for an object that cannot be archived.
  static pf::Ref<pf::Object> unarchive(pf::Ref<pf::Data> data, pf::Ref<LWXMLObjectBuilding> builder);
  static pf::Ref<pf::Data> archivedData(const pf::Object* object);

 private:
  const char* folder_;
  const char* extension_;
};

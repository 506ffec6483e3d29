/*
 * Keeps find actions, find sets and find expressions as XML files, with one manager for each kind
 * that differs only in its folder and file extension. Saving and loading by name go through
 * pathForName, whose empty path means the name cannot be used and makes the operation fail without
 * touching the disk. Objects are archived to data before anything is written, and loading needs
 * the builder of the expected root class. Expressions get extra treatment: they are wrapped in a
 * root group, may lie in subfolders, and are copied from a factory folder when the user has none.
 */
#include "find/actions/LWFindActionManager.h"

#include <algorithm>

#include "find/regex/LWRegexXML.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/NotificationCenter.h"

// The manager is made on first use and lives until the program ends, so callers may keep the
// reference.
LWFindActionManager& LWFindActionManager::findActions() {
  static LWFindActionManager manager("Find Actions", "findact");
  return manager;
}

LWFindActionManager& LWFindActionManager::findSets() {
  static LWFindActionManager manager("FindSets", "findset");
  return manager;
}

// The second static runs its initializer once, after the manager exists. The comma expression is
// there because seeding returns nothing and the static needs a value.
LWFindActionManager& LWFindActionManager::findExpressions() {
  static LWFindActionManager manager("Find Expressions", "findex");
  // The first use in a run brings the factory expressions into an empty folder.
  static const bool seeded = (manager.seedFromFactoryFolder(pf::resourcesDirectory() / "Factory Find Expressions"), true);
  (void)seeded;
  return manager;
}

// With the extension "findset" and the folder "FindSets", the name "Batch" gives
// "FindSets/Batch.findset" under the application-support folder. A refused name gives an empty
// path, which existsWithName, saveArchive and loadArchive test for.
std::filesystem::path LWFindActionManager::pathForName(const pf::String& name) const {
  // The name with its extension must be one plain file name inside the folder.
  pf::String file = name + "." + extension_;
  if (name.isEmpty() || !pf::isSafeFileName(name) || !pf::isSafeFileName(file) || name.hasPrefix(".")) return {};
  return pf::applicationSupportDirectory() / folder_ / pf::pathFromString(file);
}

bool LWFindActionManager::existsWithName(const pf::String& name) const {
  std::filesystem::path path = pathForName(name);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Lists only files directly in the folder, unlike items(), which also goes into subfolders. A
// folder that does not exist sets the error code and gives an empty list.
std::vector<pf::String> LWFindActionManager::nameList() const {
  std::vector<pf::String> names;
  std::error_code ec;
  std::filesystem::path folder = pf::applicationSupportDirectory() / folder_;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    // The comparison includes the dot and is exact, so a file whose extension differs in case is
    // left out.
    if (!it->is_regular_file(ec) || it->path().extension() != std::string(".") + extension_) continue;
    names.push_back(pf::stringFromPath(it->path().stem()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Answers null when the archiver gives no wrapper; saveArchive then stops before it creates a
// folder or replaces a file.
pf::Ref<pf::Data> LWFindActionManager::archivedData(const pf::Object* object) {
  pf::Ref<pf::FileWrapper> wrapper =
      LWXMLArchiver::archivedSingleFileFileWrapperWithRootObject<LWTavrenXMLArchiver>(object);
  return pf::Ref<pf::Data>(wrapper ? wrapper->regularFileContents() : nullptr);
}

bool LWFindActionManager::saveArchive(const pf::Object* object, const std::filesystem::path& path) {
  if (path.empty()) return false;
  pf::Ref<pf::Data> data = archivedData(object);
  if (!data) return false;
  std::error_code ec;
  // The error code is not read here; success is judged by the write that follows.
  std::filesystem::create_directories(path.parent_path(), ec);
  return pf::writeFileAtomically(path, *data);
}

// The builder has to be set before the root object is read, since it determines what is built from
// the XML. Null data, as from a file that could not be read, gives null.
pf::Ref<pf::Object> LWFindActionManager::unarchive(pf::Ref<pf::Data> data, pf::Ref<LWXMLObjectBuilding> builder) {
  if (!data) return nullptr;
  auto unarchiver = pf::make<LWTavrenXMLUnarchiver>(pf::FileWrapper::regularFileWithContents(std::move(data)));
  unarchiver->setRootBuilder(std::move(builder));
  return unarchiver->unarchiveRootObject();
}

pf::Ref<pf::Object> LWFindActionManager::loadArchive(const std::filesystem::path& path,
                                                     pf::Ref<LWXMLObjectBuilding> builder) {
  if (path.empty()) return nullptr;
  return unarchive(pf::readFile(path), std::move(builder));
}

bool LWFindActionManager::save(const pf::Object* object, const pf::String& name) const {
  return saveArchive(object, pathForName(name));
}

// The notification goes out only after the file is written, so an observer that reads the folder
// again finds the new action. Plain save posts nothing. The cast is needed because this method is
// const while the sender is passed as non-const.
bool LWFindActionManager::saveFindAction(const LWFindAction* action, const pf::String& name) const {
  if (!save(action, name)) return false;
  pf::NotificationCenter::defaultCenter().postNotification("LWFindActionNotificationFindActionAddedOrChanged",
                                                           const_cast<LWFindActionManager*>(this));
  return true;
}

pf::Ref<LWFindAction> LWFindActionManager::loadFindActionWithName(const pf::String& name) const {
  return pf::cast<LWFindAction>(loadArchive(pathForName(name), LWFindAction::xmlBuilder()));
}

pf::Ref<LWFindSet> LWFindActionManager::loadFindSetWithName(const pf::String& name) const {
  return pf::cast<LWFindSet>(loadArchive(pathForName(name), LWFindSet::xmlBuilder()));
}

// The file name is the expression's own name, so an expression with an unusable name is not saved.
// The group is wrapped in a root because a root's own settings are not kept in the file; as an
// element, the expression keeps its settings. loadFindExpressionWithName takes the wrapper off
// again.
bool LWFindActionManager::saveFindExpression(const LWRegexGroup* expression) const {
  if (!expression) return false;
  auto root = LWRegexGroup::groupWithElements({pf::Ref<LWRegex>(const_cast<LWRegexGroup*>(expression))});
  return save(root.get(), expression->name());
}

namespace {

// These limits bound both the listing and the factory copy, so a very deep or crowded folder
// cannot hold up the program.
constexpr int kMaxFolderDepth = 8;
constexpr size_t kMaxFolderEntries = 4096;

// Fills out with the items of one folder and calls itself for subfolders. The budget is passed by
// reference and so is shared by the whole tree, and entries that are skipped later use it up too.
void listItems(const std::filesystem::path& folder, const std::string& extension, int depth, size_t& budget,
               std::vector<LWFindActionManager::Item>& out) {
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (budget == 0) return;
    --budget;
    // Links are not followed, so a link to a parent folder cannot send the listing round in a
    // circle.
    if (it->is_symlink(ec)) continue;
    const std::string file = it->path().filename().string();
    if (file.empty() || file[0] == '.') continue;
    LWFindActionManager::Item item;
    if (it->is_directory(ec)) {
      // The top folder has depth 0, so folders are entered down to depth 8 and any deeper ones are
      // left out of the list.
      if (depth >= kMaxFolderDepth) continue;
      item.isFolder = true;
      item.name = pf::stringFromPath(it->path().filename());
      listItems(it->path(), extension, depth + 1, budget, item.contents);
    } else if (it->is_regular_file(ec) && it->path().extension() == extension) {
      item.name = pf::stringFromPath(it->path().stem());
    } else {
      continue;
    }
    item.fullPath = it->path();
    out.push_back(std::move(item));
  }
  // Sorts this level by name alone, with folders and files mixed. The contents of subfolders were
  // sorted by their own calls.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
}

// Empty folders do not count, at whatever depth: a tree of folders without one matching file
// answers false and is still seeded.
bool holdsFileOfKind(const std::vector<LWFindActionManager::Item>& items) {
  for (const auto& item : items)
    if (!item.isFolder || holdsFileOfKind(item.contents)) return true;
  return false;
}

}  // namespace

std::vector<LWFindActionManager::Item> LWFindActionManager::items() const {
  std::vector<Item> out;
  size_t budget = kMaxFolderEntries;
  listItems(pf::applicationSupportDirectory() / folder_, std::string(".") + extension_, 0, budget, out);
  return out;
}

// Does nothing once the user has at least one expression, so a factory expression deleted by the
// user does not return while others remain. If the user deletes them all, the next run copies the
// factory files again.
void LWFindActionManager::seedFromFactoryFolder(const std::filesystem::path& factory) const {
  if (holdsFileOfKind(items())) return;
  std::error_code ec;
  if (!std::filesystem::is_directory(factory, ec)) return;
  const std::filesystem::path folder = pf::applicationSupportDirectory() / folder_;
  std::filesystem::create_directories(folder, ec);
  size_t budget = kMaxFolderEntries;
  auto it = std::filesystem::recursive_directory_iterator(factory, ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Reaching either limit ends the whole copy, not just the current branch; what was copied
    // before stays.
    if (budget-- == 0 || it.depth() >= kMaxFolderDepth) break;
    if (it->is_symlink(ec)) continue;
    // The path relative to the factory folder is kept, so "Dates/Short.findex" lands in a "Dates"
    // subfolder of the user's folder. Existing files there are not overwritten.
    const std::filesystem::path target = folder / std::filesystem::relative(it->path(), factory, ec);
    if (ec) break;
    if (it->is_directory(ec))
      std::filesystem::create_directories(target, ec);
    else if (it->is_regular_file(ec))
      std::filesystem::copy_file(it->path(), target, std::filesystem::copy_options::skip_existing, ec);
    // An entry that could not be copied does not stop the loop; the next ones are still tried.
    ec.clear();
  }
}

pf::Ref<LWRegexGroup> LWFindActionManager::loadFindExpressionWithName(const pf::String& name) const {
  return loadFindExpressionWithName(name, pathForName(name));
}

// Taking the path separately allows loading an expression from a subfolder, with the fullPath that
// items() gives. The name is only applied to the result.
pf::Ref<LWRegexGroup> LWFindActionManager::loadFindExpressionWithName(const pf::String& name,
                                                                     const std::filesystem::path& path) const {
  // Only files inside the folder are read.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(pf::applicationSupportDirectory() / folder_, ec);
  const std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
  if (ec || path.empty()) return nullptr;
  // Compares whole path components after links and ".." are resolved, not characters. A neighbour
  // such as "Find Expressions 2" therefore does not pass as being inside "Find Expressions",
  // though its text starts the same.
  auto [end, unused] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  (void)unused;
  if (end != folder.end() || file == folder) return nullptr;
  auto root = pf::cast<LWRegexGroup>(loadArchive(file, pf::make<LWRegexGroupXMLBuilder>()));
  // The first element is the expression that saveFindExpression wrapped; further elements are
  // ignored. An empty root must be refused first, because front() on an empty list is undefined.
  if (!root || root->elements().empty()) return nullptr;
  auto expression = pf::cast<LWRegexGroup>(root->elements().front());
  if (!expression) return nullptr;
  // The name given by the caller replaces the one stored in the file, so an expression whose file
  // was renamed appears under its new name.
  return expression->regexGroupBySettingName(name, expression->displayAsName());
}

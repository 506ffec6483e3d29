#include "find/actions/LWFindActionManager.h"

#include <algorithm>

#include "find/regex/LWRegexXML.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/NotificationCenter.h"

LWFindActionManager& LWFindActionManager::findActions() {
  static LWFindActionManager manager("Find Actions", "findact");
  return manager;
}

LWFindActionManager& LWFindActionManager::findSets() {
  static LWFindActionManager manager("FindSets", "findset");
  return manager;
}

LWFindActionManager& LWFindActionManager::findExpressions() {
  static LWFindActionManager manager("Find Expressions", "findex");
  return manager;
}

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

std::vector<pf::String> LWFindActionManager::nameList() const {
  std::vector<pf::String> names;
  std::error_code ec;
  std::filesystem::path folder = pf::applicationSupportDirectory() / folder_;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != std::string(".") + extension_) continue;
    names.push_back(pf::stringFromPath(it->path().stem()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool LWFindActionManager::saveArchive(const pf::Object* object, const std::filesystem::path& path) {
  if (path.empty()) return false;
  pf::Ref<pf::FileWrapper> wrapper =
      LWXMLArchiver::archivedSingleFileFileWrapperWithRootObject<LWTavrenXMLArchiver>(object);
  const pf::Data* data = wrapper ? wrapper->regularFileContents() : nullptr;
  if (!data) return false;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  return pf::writeFileAtomically(path, *data);
}

pf::Ref<pf::Object> LWFindActionManager::loadArchive(const std::filesystem::path& path,
                                                     pf::Ref<LWXMLObjectBuilding> builder) {
  if (path.empty()) return nullptr;
  pf::Ref<pf::Data> data = pf::readFile(path);
  if (!data) return nullptr;
  auto unarchiver = pf::make<LWTavrenXMLUnarchiver>(pf::FileWrapper::regularFileWithContents(data));
  unarchiver->setRootBuilder(std::move(builder));
  return unarchiver->unarchiveRootObject();
}

bool LWFindActionManager::save(const pf::Object* object, const pf::String& name) const {
  return saveArchive(object, pathForName(name));
}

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

bool LWFindActionManager::saveFindExpression(const LWRegexGroup* expression) const {
  if (!expression) return false;
  auto root = LWRegexGroup::groupWithElements({pf::Ref<LWRegex>(const_cast<LWRegexGroup*>(expression))});
  return save(root.get(), expression->name());
}

pf::Ref<LWRegexGroup> LWFindActionManager::loadFindExpressionWithName(const pf::String& name) const {
  auto root = pf::cast<LWRegexGroup>(loadArchive(pathForName(name), pf::make<LWRegexGroupXMLBuilder>()));
  if (!root || root->elements().empty()) return nullptr;
  auto expression = pf::cast<LWRegexGroup>(root->elements().front());
  if (!expression) return nullptr;
  return expression->regexGroupBySettingName(name, expression->displayAsName());
}

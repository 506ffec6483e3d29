/*
 * Keeps the list of global style sets in memory and mirrors it in a folder with one file per set,
 * named after the set. The shared manager reads the folder when first asked for; a manager made
 * directly starts with the array it is given. A notification from a set marks the changed kind,
 * and closing the outermost bracket stores the list once and posts one notification per marked
 * kind. Adding and renaming store at once. Two name lists steer the files: onDisk_ for those read
 * or written here, skipped_ for those that could not be read, which are neither overwritten nor
 * deleted.
 */
#include "features/styles/LWStyleSetManager.h"

#include <algorithm>

#include "features/styles/LWMappingStyleContext.h"
#include "features/styles/LWStyleSetNames.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWSequentialStyleClasses.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {

LWStyleSetManager* gShared = nullptr;

// Indexed by the numeric value of LWStyleKind, so the order must follow that enumeration.
const char* const kManagerNotifications[LWStyleKindCount] = {
    "LWStyleSetManagerChangedCharacterStyleContainment", "LWStyleSetManagerChangedParagraphStyleContainment",
    "LWStyleSetManagerChangedListStyleContainment",      "LWStyleSetManagerChangedSectionStyleContainment",
    "LWStyleSetManagerChangedPageStyleContainment",      "LWStyleSetManagerChangedNoteStyleContainment",
};

LWApplicationSupportResourceManager& resources() { return *LWApplicationSupportResourceManager::sharedManager(); }

// A set decoded from the data of a set file or of the factory resource: the XML package (in a sequential archive
// or serialised), or an older set archived in the sequential form itself. Styles pass through the contexts.
pf::Ref<LWStyleSet> decodeSetData(const pf::Data& data, LWMappingStyleContexts& contexts) {
  // A named local, so that it lasts until the return; an unnamed temporary would be gone before
  // the unarchiver runs.
  const LWMappingStyleContexts::Installation installed(contexts);
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithLegacyOrFileWrapperData<LWTavrenXMLUnarchiver>(
      data, LWStyleSet::xmlBuilder(), nullptr, nullptr, &LWSequentialStyleClasses::registry());
  // A root that is missing or of another class gives null, which callers treat as an unreadable
  // set.
  return pf::Ref<LWStyleSet>(dynamic_cast<LWStyleSet*>(root.get()));
}

}  // namespace

LWStyleSetManager* LWStyleSetManager::sharedManager() {
  if (!gShared) {
    // The pointer is set before loading, so a call to sharedManager() made while the files are
    // read gets this instance and does not start a second one.
    gShared = pf::make<LWStyleSetManager>().leak();
    gShared->loadStyleSets();
  }
  return gShared;
}

// Makes and loads nothing: the answer is null before the first sharedManager() call and after the
// shared manager is destroyed.
LWStyleSetManager* LWStyleSetManager::sharedManagerIfMade() { return gShared; }

// Neither reads nor writes files. The handlers capture this, so their tokens are kept for the
// destructor to remove.
LWStyleSetManager::LWStyleSetManager(const pf::Array* styleSets) : styleSets_(pf::make<pf::MutableArray>()) {
  if (styleSets) styleSets_->addObjectsFromArray(*styleSets);
  pf::NotificationCenter& center = pf::NotificationCenter::defaultCenter();
  for (int k = 0; k < LWStyleKindCount; ++k) {
    tokens_.push_back(center.addObserver(this, LWStyleSet::containmentNotificationName(static_cast<LWStyleKind>(k)),
                                         nullptr, [this](const pf::Notification& n) { styleSetChanged(n); }));
  }
  // Unlike the containment changes above, this one bypasses the bracket: each such notification
  // writes the whole list, even while a modification is open.
  tokens_.push_back(center.addObserver(this, pf::String("LWStylesHasBeenModifiedNotification"), nullptr,
                                       [this](const pf::Notification&) { storeStyleSets(); }));
}

LWStyleSetManager::~LWStyleSetManager() {
  for (pf::NotificationCenter::Token token : tokens_) pf::NotificationCenter::defaultCenter().removeObserverToken(token);
  if (gShared == this) gShared = nullptr;
}

pf::String LWStyleSetManager::containmentNotificationName(LWStyleKind kind) {
  return pf::String(kManagerNotifications[static_cast<int>(kind)]);
}

// --- The list and its lookups.

void LWStyleSetManager::setStyleSetArray(const pf::Array* styleSets) {
  // Replaces the whole list, null leaving it empty. Nothing is stored and no kind is marked as
  // changed, so a bracket around this call does not by itself write the files. The next store also
  // deletes the files of sets that have left the list.
  styleSets_->removeAllObjects();
  if (styleSets) styleSets_->addObjectsFromArray(*styleSets);
  needToRebuildMenu_ = true;
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStyleSetManagerStyleSetListChanged), this);
}

bool LWStyleSetManager::containsStyleSet(const LWStyleSet* styleSet) const {
  // Compares by identity: a copy with the same name or identifier does not count as contained.
  return styleSet && styleSets_->indexOfObjectIdenticalTo(styleSet) != pf::NotFound;
}

LWStyleSet* LWStyleSetManager::styleSetNamed(const pf::String& name) const {
  for (const pf::Ref<pf::Object>& object : *styleSets_) {
    // The cast is unchecked here and in the other loops, so the list must hold nothing but
    // LWStyleSet objects.
    auto* set = static_cast<LWStyleSet*>(object.get());
    if (set->name() == name) return set;
  }
  return nullptr;
}

LWStyleSet* LWStyleSetManager::styleSetWithID(const pf::String& styleSetID) const {
  for (const pf::Ref<pf::Object>& object : *styleSets_) {
    auto* set = static_cast<LWStyleSet*>(object.get());
    if (set->stylesetID() == styleSetID) return set;
  }
  return nullptr;
}

LWStyleSet* LWStyleSetManager::styleSetWithName(const pf::String& name, bool mustReturn) {
  if (LWStyleSet* set = styleSetNamed(name)) return set;
  // The fallback is the factory set, which is not a member of the list: containsStyleSet() answers
  // false for it and it gets no file.
  return mustReturn ? getDefaultStyleSet() : nullptr;
}

LWStyleSet* LWStyleSetManager::firstValidSet() const {
  for (const pf::Ref<pf::Object>& object : *styleSets_) {
    auto* set = static_cast<LWStyleSet*>(object.get());
    if (set->isValidStyleSet()) return set;
  }
  return nullptr;
}

// --- The factory set.

pf::Ref<LWStyleSet> LWStyleSetManager::readFactoryStyleSet(const std::filesystem::path& path) {
  pf::Ref<pf::Object> root = pf::PropertyList::readFromFile(path);
  auto* dictionary = dynamic_cast<pf::Dictionary*>(root.get());
  auto* data = dictionary ? dictionary->objectForKeyOfClass<pf::Data>(pf::String(FactoryDataKey)) : nullptr;
  if (!data) return nullptr;
  // Duplicating: every style gets a fresh identifier in each run, and styles equal apart from it become one.
  LWMappingStyleContexts contexts(true);
  pf::Ref<LWStyleSet> set = decodeSetData(*data, contexts);
  // Every reading gets a new set identifier, so two sets read from the factory resource can be
  // told apart by styleSetWithID().
  if (set) set->setStylesetID(LWStyleSet::generateUniqueStyleSetID());
  return set;
}

LWStyleSet* LWStyleSetManager::getDefaultStyleSet() {
  // Read on first use and then kept. When the resource cannot be read, a set named "Default"
  // (localized) takes its place and is kept too, so the reading is not tried again.
  if (!defaultFallbackSet_) {
    defaultFallbackSet_ = readFactoryStyleSet(pf::resourcesDirectory() / FactoryResource);
    if (!defaultFallbackSet_) {
      pf::log("LWStyleSetManager: the factory style set cannot be read");
      defaultFallbackSet_ = LWStyleSet::styleSetWithName(pf::localizedString("Default"));
    }
  }
  return defaultFallbackSet_.get();
}

// --- Names.

bool LWStyleSetManager::isAcceptableSetName(const pf::String& name) {
  // A leading dot would make a hidden file. The loop refuses the slash, which separates path
  // parts, and the control characters below 0x20, at 0x7F and from 0x80 to 0x9F.
  if (name.isEmpty() || name.hasPrefix(".")) return false;
  for (uint32_t i = 0; i < name.length(); ++i) {
    const char16_t c = name.characterAtIndex(i);
    if (c < 0x20 || c == 0x7F || c == u'/' || (c >= 0x80 && c < 0xA0)) return false;
  }
  const pf::String file = name + "." + Extension;
  // File names are bytes: the name with its extension must fit one directory entry.
  return file.utf8().size() <= 255 && LWApplicationSupportResourceManager::isAcceptableName(file);
}

bool LWStyleSetManager::isSetNameTaken(const pf::String& name, const LWStyleSet* except) const {
  // The name of an unreadable file counts as taken although no set bears it; a set given that name
  // would not be stored. The exception does not apply here.
  if (skipped_.count(name)) return true;
  for (const pf::Ref<pf::Object>& object : *styleSets_) {
    if (object.get() != except && static_cast<LWStyleSet*>(object.get())->name() == name) return true;
  }
  return false;
}

pf::String LWStyleSetManager::generateUniqueSetName(const pf::String& base, const LWStyleSet* except) const {
  return LWMakeUniqueStyleSetName(base, [&](const pf::String& name) { return isSetNameTaken(name, except); });
}

// Cleans the base, cuts it, then numbers it until it is free. "..a/b" becomes "a-b"; if that is
// taken, "a-b 2" is tried, then "a-b 3". A number already in the base is not counted up: a taken
// "Report 2" leads to "Report 2 2".
pf::String LWMakeUniqueStyleSetName(const pf::String& base, const std::function<bool(const pf::String&)>& isTaken) {
  using Manager = LWStyleSetManager;
  pf::String clean;
  {
    std::u16string units;
    for (uint32_t i = 0; i < base.length(); ++i) {
      const char16_t c = base.characterAtIndex(i);
      units.push_back(c < 0x20 || c == 0x7F || c == u'/' || (c >= 0x80 && c < 0xA0) ? u'-' : c);
    }
    size_t start = units.find_first_not_of(u'.');
    clean = pf::String(start == std::u16string::npos ? std::u16string() : units.substr(start));
    // Long names are cut (whole characters, in one pass) so that the numbered forms still fit a file name.
    const size_t budget = 255 - (std::string(" 9999.") + Manager::Extension).size();
    // The budget is 255 bytes less six for " 9999." and less the extension, so numbers up to 9999
    // fit behind the longest base. bytes counts UTF-8 bytes, while keep counts the UTF-16 units
    // that fit.
    size_t bytes = 0, keep = 0;
    const std::u16string& cleaned = clean.u16();
    for (size_t i = 0; i < cleaned.size();) {
      const char16_t c = cleaned[i];
      const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < cleaned.size() && cleaned[i + 1] >= 0xDC00 &&
                        cleaned[i + 1] < 0xE000;
      // UTF-8 width of one character: "a" takes 1 byte, "é" 2, "€" 3 and an emoji stored as a
      // surrogate pair 4. A surrogate without its partner counts as 3. A pair is taken or left as
      // a whole, so the cut cannot split it.
      const size_t width = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
      if (bytes + width > budget) break;
      bytes += width;
      i += pair ? 2 : 1;
      keep = i;
    }
    if (keep < cleaned.size()) clean = pf::String(cleaned.substr(0, keep));
  }
  // Reached with an empty base or one made of dots alone, such as "...".
  if (clean.isEmpty()) clean = pf::localizedString("untitled style set");
  // Checked again after the cleaning because isAcceptableSetName() also asks the resource manager,
  // whose rules are not applied above.
  if (Manager::isAcceptableSetName(clean) && !isTaken(clean)) return clean;
  // Starts at 2 because the name without a number counts as the first. The loop ends only at a
  // free name, so isTaken must refuse finitely many.
  for (int n = 2;; ++n) {
    pf::String candidate = pf::String::format("%@ %d", clean, n);
    if (Manager::isAcceptableSetName(candidate) && !isTaken(candidate)) return candidate;
  }
}

pf::String LWStyleSetManager::addGlobalStyleSet(LWStyleSet* styleSet) {
  // A set already in the list keeps its name, and nothing is stored or posted; null gives an empty
  // string.
  if (!styleSet || containsStyleSet(styleSet)) return styleSet ? styleSet->name() : pf::String();
  // Must come before the set joins the list: afterwards its own name would count as taken, and
  // "Report" would become "Report 2".
  styleSet->setName(generateUniqueSetName(styleSet->name()));
  styleSets_->addObject(pf::Ref<pf::Object>(styleSet));
  needToRebuildMenu_ = true;
  storeStyleSets();
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStyleSetManagerStyleSetListChanged), this);
  return styleSet->name();
}

pf::String LWStyleSetManager::renameGlobalStyleSet(LWStyleSet* styleSet, const pf::String& name) {
  if (!styleSet) return pf::String();
  if (name == styleSet->name()) return name;
  // The set itself is excepted so that it does not collide with its own name: renaming "Report" to
  // ".Report" cleans to "Report" and stays that, not "Report 2".
  styleSet->setName(generateUniqueSetName(name, styleSet));
  // A set outside the list is renamed in memory only. For a listed one the store writes a file
  // under the new name and removes the one under the old name.
  if (containsStyleSet(styleSet)) {
    needToRebuildMenu_ = true;
    storeStyleSets();
    pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStyleSetManagerStyleSetListChanged), this);
  }
  return styleSet->name();
}

// --- Documents.

void LWStyleSetManager::registerDocument(pf::Object* document) {
  if (!document) return;
  // Duplicates are not filtered: a document registered twice is listed twice and needs two
  // unregister calls. The list changes before the notification, so observers see the new state.
  openDocuments_.push_back(document);
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStyleSetManagerDocumentRegistered), this);
}

void LWStyleSetManager::unregisterDocument(pf::Object* document) {
  auto it = std::find(openDocuments_.begin(), openDocuments_.end(), document);
  // An unknown document, or null, causes no notification.
  if (it == openDocuments_.end()) return;
  openDocuments_.erase(it);
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStyleSetManagerDocumentUnregistered), this);
}

// --- The bracket.

void LWStyleSetManager::startModification() {
  // Only the outermost opening clears the marks; a nested one must keep those gathered so far.
  if (modificationNesting_ == 0) std::fill(std::begin(changed_), std::end(changed_), false);
  ++modificationNesting_;
}

void LWStyleSetManager::endModification() {
  if (modificationNesting_ <= 0) {
    // An unbalanced close: the count stays at zero so that later brackets still store and notify.
    pf::log("LWStyleSetManager: Ilegal modification nesting");
    modificationNesting_ = 0;
    return;
  }
  // With two nested brackets the count goes from 2 to 1 here and returns; the second close reaches
  // 0 and does the work.
  if (--modificationNesting_ != 0) return;
  // The marks are copied and cleared before anything is stored or posted, because an observer may
  // open a bracket of its own, and that opening would wipe marks still waiting in changed_.
  bool changed[LWStyleKindCount];
  std::copy(std::begin(changed_), std::end(changed_), changed);
  std::fill(std::begin(changed_), std::end(changed_), false);
  // One store covers all kinds and precedes the notifications, so observers run after the files
  // were written. A bracket without marks stores nothing.
  if (std::find(std::begin(changed), std::end(changed), true) != std::end(changed)) storeStyleSets();
  for (int k = 0; k < LWStyleKindCount; ++k) {
    if (changed[k])
      pf::NotificationCenter::defaultCenter().postNotification(pf::String(kManagerNotifications[k]), this);
  }
}

void LWStyleSetManager::styleSetChanged(const pf::Notification& notification) {
  for (int k = 0; k < LWStyleKindCount; ++k) {
    if (notification.name() != LWStyleSet::containmentNotificationName(static_cast<LWStyleKind>(k))) continue;
    // Must be opened before the mark is set, since an outermost opening clears the marks. Outside
    // any other bracket it closes at the return, which stores and notifies at once; inside one,
    // the change waits for the outer close.
    const Modification bracket(*this);
    changed_[k] = true;
    // A set whose list of a kind changed may have become valid or invalid: its menu item follows.
    needToRebuildMenu_ = true;
    return;
  }
}

// --- Files.

pf::Ref<LWStyleSet> LWStyleSetManager::readSetFile(const pf::String& name) {
  pf::Ref<pf::Data> data;
  // Tries the newest format version first and goes down to 1, stopping at the first that yields
  // data.
  for (int64_t version = CurrentVersion; version >= 1 && !data; --version) {
    data = pf::cast<pf::Data>(resources().loadResourceWithKey(pf::String(ResourceKey), version, pf::String(Folder),
                                                              name, pf::String(Extension), false));
  }
  if (!data) return nullptr;
  // Each file has contexts of its own: no style is shared between two sets.
  LWMappingStyleContexts contexts;
  pf::Ref<LWStyleSet> set = decodeSetData(*data, contexts);
  // The file name wins over the name in the archive, so a file renamed in the folder loads under
  // its new name. Storing relies on this match to find a set's file.
  if (set && set->name() != name) set->setName(name);
  return set;
}

// Discards the list and both name records first, so changes not yet stored are lost. No list
// notification is posted.
void LWStyleSetManager::loadStyleSets() {
  styleSets_->removeAllObjects();
  skipped_.clear();
  onDisk_.clear();
  needToRebuildMenu_ = true;
  pf::Ref<pf::Array> names = resources().enumerateFilesInFolder(pf::String(Folder), pf::String(Extension));
  if (!names || names->isEmpty()) {
    pf::log("Style set folder empty!");
    return;
  }
  for (const pf::Ref<pf::Object>& object : *names) {
    const pf::String name = pf::stringValue(object.get());
    pf::Ref<LWStyleSet> set = isAcceptableSetName(name) ? readSetFile(name) : nullptr;
    if (!set) {
      pf::log(pf::String::format("LWStyleSetManager: the style set file \"%@\" cannot be read; it is kept as it is",
                                 name));
      // Keeps the name reserved: new sets avoid it, and storing neither writes nor deletes that
      // file.
      skipped_.insert(name);
      continue;
    }
    styleSets_->addObject(set);
    onDisk_.insert(name);
  }
}

// Rewrites every set, changed or not. After "Draft" is renamed to "Final", "Draft" is in onDisk_
// but names no set, so it is noted as obsolete; "Final" is written and recorded, then the file of
// "Draft" is deleted.
void LWStyleSetManager::storeStyleSets() {
  ++storeCount_;
  pf::Ref<pf::Array> names = resources().enumerateFilesInFolder(pf::String(Folder), pf::String(Extension));
  std::vector<pf::String> obsolete;
  if (names) {
    for (const pf::Ref<pf::Object>& object : *names) {
      const pf::String name = pf::stringValue(object.get());
      // Only a file this manager read or wrote goes with its set: one that appeared since (copied in, or written by
      // another running copy) is left alone.
      if (onDisk_.count(name) && !styleSetNamed(name) && !skipped_.count(name)) obsolete.push_back(name);
    }
  }
  std::unordered_set<pf::String> written;
  for (const pf::Ref<pf::Object>& object : *styleSets_) {
    auto* set = static_cast<LWStyleSet*>(object.get());
    const pf::String& name = set->name();
    // Of two sets with one name the first in the list is stored; for the second the insertion
    // fails and it is logged and passed over.
    if (!isAcceptableSetName(name) || skipped_.count(name) || !written.insert(name).second) {
      pf::log(pf::String::format("LWStyleSetManager: the style set \"%@\" is not stored (its name cannot name a file "
                                 "of its own)", name));
      continue;
    }
    pf::Ref<pf::Data> data = LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(set);
    if (!data || !resources().saveResource(data.get(), pf::String(ResourceKey), CurrentVersion, pf::String(Folder),
                                           name, pf::String(Extension))) {
      pf::log(pf::String::format("LWStyleSetManager: the style set \"%@\" could not be stored", name));
      continue;
    }
    // Recorded only after a successful save. From then on the file belongs to this manager and is
    // deleted once no set bears its name.
    onDisk_.insert(name);
  }
  for (const pf::String& name : obsolete) {
    resources().deleteResourceFile(name, pf::String(Extension), pf::String(Folder));
    onDisk_.erase(name);
  }
}

// --- The front client.

void LWStyleSetManager::registerFrontClient(LWStyleSetManagerClient* client) {
  // This and the next three methods pass the request to clients_ and mark the menu for rebuilding
  // only when it answers true.
  if (clients_.registerClient(client)) needToRebuildMenu_ = true;
}

void LWStyleSetManager::resignFrontClient(LWStyleSetManagerClient* client) {
  if (clients_.resignClient(client)) needToRebuildMenu_ = true;
}

void LWStyleSetManager::blockFrontClient() {
  if (clients_.block()) needToRebuildMenu_ = true;
}

void LWStyleSetManager::unblockFrontClient() {
  if (clients_.unblock()) needToRebuildMenu_ = true;
}

void LWStyleSetManager::adjustForClient(LWStyleSetManagerClient* client) {
  // Calls from a client that is not in front are ignored. This sets the adjust mark and leaves the
  // rebuild mark alone.
  if (client == clients_.front()) needToAdjustMenu_ = true;
}

/*
 * Owns the palette groups and turns them into stored layouts and back. A layout is chosen by a key
 * built from the current screens, with a prefix in full screen;
 * setPaletteConfigurationDictionary() builds groups from it and paletteConfigurationDictionary()
 * reads them out again. loadDefaultConfiguration() has to run before full screen can be entered or
 * left. Palettes come from the delegate by identifier, and each is placed in one heap when a
 * layout is built. Showing, hiding and toggling work on whole groups, while hit testing and
 * snapping serve the groups during a drag.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "ui/attributes/LWPalettesDisabling.h"
#include "ui/palettes/framework/LWTPaletteModel.h"

namespace {

// These strings are keys in the user defaults, so changing one makes layouts already stored under
// it unreadable.
const char* const kConfigurations = "LWPaletteConfigurations";
const char* const kLastUsed = "LWLastUsedConfigurationKey";
const char* const kFullScreenPrefix = "LWFullScreenKeyPrefix";
const char* const kMode = "LWTPConfigurationTabDisplayMode";
const char* const kSize = "LWTPConfigurationTabDisplaySize";
const char* const kGroups = "LWTPConfigurationHeapGroupsArray";
const char* const kToggled = "LWTPConfigurationToggledGroups";
const char* const kGroupVisible = "LWTPalettesConfigurationHeapGroupVisible";
const char* const kGroupRect = "LWTPalettesConfigurationHeapGroupRect";
const char* const kGroupHeaps = "LWTPalettesConfigurationHeapGroupHeapsArray";
const char* const kHeapSelected = "LWTPalettesConfigurationHeapSelectedPaletteID";
const char* const kHeapPalettes = "LWTPalettesConfigurationHeapPalettesArray";

// What a stored layout may hold at most; the rest of a damaged or hostile one is left out.
constexpr uint32_t kMaxGroups = 64;
constexpr uint32_t kMaxHeaps = 64;
constexpr uint32_t kMaxIdentifiers = 256;

pf::String str(const std::string& s) { return pf::String::fromUTF8(s); }

// The integer of a number entry within [low, high]; the fallback for anything else.
int storedInt(const pf::Dictionary& d, const char* key, int low, int high, int fallback) {
  const auto* n = d.objectForKeyOfClass<pf::Number>(key);
  if (!n) return fallback;
  const double v = n->doubleValue();
  // Range and finiteness are checked before the cast, because converting a double that doesn't fit
  // an int is undefined. For a range of 0 to 2, both 3 and 1.5 give the fallback.
  if (!std::isfinite(v) || v < low || v > high || v != std::floor(v)) return fallback;
  return int(v);
}

// Anything but an array gives an empty list. Entries that aren't strings are skipped and don't
// count towards the limit.
std::vector<std::string> storedStrings(const pf::Object* object, uint32_t limit) {
  std::vector<std::string> out;
  const auto* array = dynamic_cast<const pf::Array*>(object);
  if (!array) return out;
  for (uint32_t i = 0; i < array->count() && out.size() < limit; ++i)
    if (const auto* s = dynamic_cast<const pf::StringObject*>(array->objectAtIndex(i))) out.push_back(s->value().utf8());
  return out;
}

pf::Ref<pf::Array> stringArray(const std::vector<std::string>& strings) {
  auto array = pf::make<pf::MutableArray>();
  for (const auto& s : strings) array->addObject(pf::box(str(s)));
  return array;
}

const pf::Array* groupsOf(const pf::Dictionary& layout) { return layout.objectForKeyOfClass<pf::Array>(kGroups); }

}  // namespace

// Each argument may be null: without a delegate there are no palettes, without screens the screen
// list is empty, and without defaults the standard store is used.
LWTPaletteManager::LWTPaletteManager(LWTPaletteManagerDelegate* delegate, const LWTPaletteScreens* screens,
                                     pf::UserDefaults* defaults)
    : delegate_(delegate), screens_(screens), defaults_(defaults) {
  // Disabling is counted in one place for every palette: a modal panel's bracket reaches these palettes too.
  paletteSwitch_ = LWPalettesEnabling::addPalette([this](bool enabled) {
    for (LWTPalette* palette : allAvailablePalettes()) palette->setPaletteEnabled(enabled);
  });
}

LWTPaletteManager::~LWTPaletteManager() {
  // The registered callback captures this manager, so it is removed before anything else is torn
  // down.
  LWPalettesEnabling::removePalette(paletteSwitch_);
  disabled_.clear();
  hiddenPalettes_.clear();
  disposeHeapGroups();
}

std::unique_ptr<LWTPaletteGroupWindow> LWTPaletteManager::makeWindow(LWTPaletteHeapGroup& group) {
  return windowFactory_ ? windowFactory_(group) : nullptr;
}

pf::UserDefaults* LWTPaletteManager::defaults() const {
  return defaults_ ? defaults_ : pf::UserDefaults::standardUserDefaults();
}

std::vector<LWTPaletteScreen> LWTPaletteManager::screens() const {
  return screens_ ? screens_->screens() : std::vector<LWTPaletteScreen>{};
}

// ---- The registry -------------------------------------------------------------------------------------------------

void LWTPaletteManager::addHeapGroup(pf::Ref<LWTPaletteHeapGroup> group) {
  if (!group) return;
  group->setManager(this);
  groups_.push_back(std::move(group));
}

// Registering a group twice is harmless, as the entry already held is returned. Callers use the
// returned pointer, which the manager's own reference keeps alive.
LWTPaletteHeapGroup* LWTPaletteManager::registerHeapGroup(LWTPaletteHeapGroup* group) {
  if (!group) return nullptr;
  for (const auto& g : groups_)
    if (g.get() == group) return g.get();
  addHeapGroup(pf::Ref<LWTPaletteHeapGroup>(group));
  return groups_.back().get();
}

void LWTPaletteManager::unregisterHeapGroup(LWTPaletteHeapGroup* group) {
  const auto it = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.get() == group; });
  if (it == groups_.end()) return;
  // groups_ may hold the last reference, and the group is still needed below.
  pf::Ref<LWTPaletteHeapGroup> hold = *it;
  groups_.erase(it);
  // Dropped from this list too, or ending the hidden state would still find the group there.
  hiddenPalettes_.erase(std::remove_if(hiddenPalettes_.begin(), hiddenPalettes_.end(),
                                       [&](const auto& g) { return g.get() == group; }),
                        hiddenPalettes_.end());
  hold->setVisible(false);
  hold->setManager(nullptr);
}

void LWTPaletteManager::disposeHeapGroups() {
  // The list is emptied before any group is hidden, so observers of the hide notifications find no
  // half-removed groups in the manager. The local list keeps the groups alive meanwhile.
  std::vector<pf::Ref<LWTPaletteHeapGroup>> old = std::move(groups_);
  groups_.clear();
  for (auto& group : old) {
    group->setVisible(false);
    group->setManager(nullptr);
  }
}

// Adding the heap first gives the group its size; setting the origin afterwards undoes the shift
// that this layout causes. The group is registered but not shown.
LWTPaletteHeapGroup* LWTPaletteManager::packHeap(pf::Ref<LWTPaletteHeap> heap, pf::Point origin) {
  auto group = pf::make<LWTPaletteHeapGroup>();
  group->addHeap(std::move(heap));
  group->setFrameOrigin(origin);
  return registerHeapGroup(group.get());
}

LWTPaletteHeap* LWTPaletteManager::heapForPalette(const LWTPalette* palette) const {
  for (const auto& group : groups_)
    if (LWTPaletteHeap* heap = group->heapForPalette(palette)) return heap;
  return nullptr;
}

// A palette that the delegate names more than once appears more than once here, so callers that
// need distinct palettes must filter.
std::vector<LWTPalette*> LWTPaletteManager::allAvailablePalettes() const {
  std::vector<LWTPalette*> out;
  if (!delegate_) return out;
  for (const auto& heap : delegate_->defaultPaletteGroups())
    for (const auto& id : heap)
      if (LWTPalette* palette = delegate_->paletteWithID(id)) out.push_back(palette);
  for (const auto& id : delegate_->otherPaletteIdentifiers())
    if (LWTPalette* palette = delegate_->paletteWithID(id)) out.push_back(palette);
  return out;
}

std::vector<LWTPaletteHeapGroup*> LWTPaletteManager::visibleGroups() const {
  std::vector<LWTPaletteHeapGroup*> out;
  for (const auto& group : groups_)
    if (group->isVisible()) out.push_back(group.get());
  return out;
}

// Being in a visible group isn't enough: the palette must also be its heap's selected tab.
bool LWTPaletteManager::isPaletteShown(const LWTPalette* palette) const {
  const LWTPaletteHeap* heap = heapForPalette(palette);
  return heap && heap->group() && heap->group()->isVisible() && heap->selectedPalette() == palette;
}

// ---- Showing and hiding -------------------------------------------------------------------------------------------

void LWTPaletteManager::revealPalette(LWTPalette* palette) {
  if (palettesHidden_) {
    pf::log("revealPalette called while palettes hidden");
    return;
  }
  LWTPaletteHeap* heap = heapForPalette(palette);
  if (!heap) {
    pf::log("LWTPaletteManager:revealPalette unable to find palette");
    return;
  }
  LWTPaletteHeapGroup* group = heap->group();
  LWTPaletteHeapGroup* full = fullScreenHeapGroup();
  // In full screen the palette moves into the full-screen group; without one it shows where it is.
  if (inFullScreenMode_ && full && group != full && full->heaps().size() == 2 && heap->canRemovePalette(palette)) {
    // Killing the heap can release it, and its palette list is read after the removal, so a
    // reference is held.
    pf::Ref<LWTPaletteHeap> old(heap);
    heap->removePalette(palette);
    if (old->palettes().empty()) old->killHeap();
    const auto& heaps = full->heaps();
    // The palette joins the shorter of the two heaps, and a tie goes to the first: sizes 3 and 2
    // pick the second, 2 and 2 the first.
    LWTPaletteHeap* target = heaps[1]->palettes().size() < heaps[0]->palettes().size() ? heaps[1].get() : heaps[0].get();
    target->addPalette(palette);
    heap = target;
    group = full;
  }
  heap->setSelectedPalette(palette);
  if (group) {
    group->setVisible(true);
    // Needed for a group that was visible already, since setVisible() brings it to the front only
    // when it changes state.
    group->orderFront();
  }
}

// Hides the visible groups if there are some, and otherwise brings back those hidden by the last
// toggle. In full screen just the full-screen group is switched, and the remembered list is left
// alone.
void LWTPaletteManager::togglePalettes() {
  if (palettesHidden_) {
    pf::log("togglePalettes called while palettes hidden");
    return;
  }
  if (inFullScreenMode_) {
    if (LWTPaletteHeapGroup* full = fullScreenHeapGroup()) full->setVisible(!full->isVisible());
    return;
  }
  const std::vector<LWTPaletteHeapGroup*> visible = visibleGroups();
  if (!visible.empty()) {
    std::vector<std::string> ids;
    for (LWTPaletteHeapGroup* group : visible) {
      // Groups are remembered by the identifier of their first palette, not by pointer, so that
      // the list can be saved with the layout and matched against groups rebuilt later.
      ids.push_back(group->firstPaletteIdentification());
      group->setVisible(false);
    }
    toggledGroupIDs_ = std::move(ids);
    return;
  }
  std::vector<pf::Ref<LWTPaletteHeapGroup>> taken;
  for (const auto& id : toggledGroupIDs_)
    for (const auto& group : groups_)
      if (group->firstPaletteIdentification() == id) {
        // Two remembered identifiers may lead to the same group, which is taken once.
        if (std::find(taken.begin(), taken.end(), group) == taken.end()) taken.push_back(group);
        break;
      }
  // If no remembered group can be found, for instance because the list is empty, all groups are
  // shown, so a toggle still has an effect.
  if (taken.empty()) taken = groups_;
  for (auto& group : taken) group->setVisible(true);
  toggledGroupIDs_.clear();
}

// A temporary state on top of ordinary visibility: the groups visible now are kept in
// hiddenPalettes_ and shown again at the end. Until then revealPalette() and togglePalettes()
// refuse to act.
void LWTPaletteManager::setPalettesHidden(bool hidden) {
  if (hidden == palettesHidden_) return;
  palettesHidden_ = hidden;
  if (hidden) {
    hiddenPalettes_.clear();
    for (LWTPaletteHeapGroup* group : visibleGroups()) {
      hiddenPalettes_.emplace_back(group);
      group->setVisible(false);
    }
  } else {
    // Moved out first, because showing a group runs callbacks that may unregister groups and so
    // edit hiddenPalettes_ during the loop.
    std::vector<pf::Ref<LWTPaletteHeapGroup>> shown = std::move(hiddenPalettes_);
    hiddenPalettes_.clear();
    for (auto& group : shown)
      if (group->manager() == this) group->setVisible(true);
  }
}

// Calls nest: each NO adds a guard object and each YES removes one, so two NOs need two YESes. A
// YES too many is logged and ignored.
void LWTPaletteManager::setPalettesEnabled(bool enabled) {
  if (!enabled) {
    disabled_.push_back(std::make_unique<LWPalettesDisabled>());
  } else if (disabled_.empty()) {
    pf::log("LWTPaletteManager: setPalettesEnabled YES without a matching NO");
  } else {
    disabled_.pop_back();
  }
}

// Reads the shared count, so disabling done elsewhere shows here as well, even when disabled_ is
// empty.
bool LWTPaletteManager::palettesEnabled() const { return LWPalettesEnabling::disabledDepth() == 0; }

// Modes run from 0 to 2, and other values are ignored. storedInt() applies the same range when a
// layout is read, so both must change together.
void LWTPaletteManager::setTabDisplayMode(int mode) {
  if (mode == tabDisplayMode_ || mode < 0 || mode > 2) return;
  auto& center = pf::NotificationCenter::defaultCenter();
  center.postNotification(LWTPaletteWillChangeTabDisplayModeOrSize);
  tabDisplayMode_ = mode;
  // Loops over a copy, as resizing groups runs window callbacks that could add or remove groups.
  const auto groups = groups_;
  for (const auto& group : groups) group->setTabDisplayMode(mode);
  center.postNotification(LWTPaletteDidChangeTabDisplayModeOrSize);
}

void LWTPaletteManager::setTabDisplaySize(int size) {
  // Sizes are 0 or 1, the range also used when a layout is read.
  if (size == tabDisplaySize_ || size < 0 || size > 1) return;
  auto& center = pf::NotificationCenter::defaultCenter();
  center.postNotification(LWTPaletteWillChangeTabDisplayModeOrSize);
  tabDisplaySize_ = size;
  const auto groups = groups_;
  for (const auto& group : groups) group->setTabDisplaySize(size);
  center.postNotification(LWTPaletteDidChangeTabDisplayModeOrSize);
}

// ---- Geometry while dragging --------------------------------------------------------------------------------------

LWTPaletteHeapGroup* LWTPaletteManager::hitTestMouseLocation(pf::Point p, const LWTPaletteHeapGroup* excluding) const {
  LWTPaletteHeapGroup* found = nullptr;
  for (const auto& group : groups_) {
    if (group.get() == excluding || !group->isVisible() || !group->frame().containsPoint(p)) continue;
    // Where visible groups overlap, the one brought to the front last wins.
    if (!found || group->orderStamp() > found->orderStamp()) found = group.get();
  }
  return found;
}

LWTPaletteHeapDropSpot LWTPaletteManager::heapDropSpotForMouseLocation(pf::Point p,
                                                                       const LWTPaletteHeapGroup* excluding) const {
  LWTPaletteHeapGroup* group = hitTestMouseLocation(p, excluding);
  if (!group) return {};
  // From here on the point is relative to the group's bottom-left corner.
  return group->heapDropSpotForLocation({p.x - group->frame().minX(), p.y - group->frame().minY()});
}

LWTPaletteHeapGroup* LWTPaletteManager::paletteHeapGroupToSnapFrameTo(const pf::Rect& frame,
                                                                      const LWTPaletteHeapGroup* dragged) const {
  LWTPaletteHeapGroup* best = nullptr;
  double bestDistance = 0;
  for (const auto& group : groups_) {
    if (group.get() == dragged || !group->isVisible()) continue;
    // Measures from the dragged frame's top-left corner to the other group's bottom-left one, the
    // two points that meet when the dragged group docks underneath.
    const double dx = double(group->frame().minX()) - double(frame.minX());
    const double dy = double(group->frame().minY()) - double(frame.maxY());
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (!best || distance < bestDistance) {
      best = group.get();
      bestDistance = distance;
    }
  }
  // The limit is inclusive: offsets of 6 and 8 give a distance of 10 and snap, while 6 and 9 give
  // about 10.8 and don't.
  return best && bestDistance <= 10 ? best : nullptr;
}

bool LWTPaletteManager::paletteHeapGroupBelongsToFullScreen(const LWTPaletteHeapGroup* group) const {
  return inFullScreenMode_ && group && group == fullScreenHeapGroup();
}

// ---- Full screen --------------------------------------------------------------------------------------------------

LWTPaletteHeapGroup* LWTPaletteManager::fullScreenHeapGroup() const {
  if (!inFullScreenMode_) return nullptr;
  for (const auto& group : groups_)
    if (group->heaps().size() == 2) return group.get();
  return nullptr;
}

void LWTPaletteManager::enterFullScreenMode(bool toolbarVisible) {
  if (!configured_) return;
  if (inFullScreenMode_) {
    // In full screen already, a call can only change the toolbar state, which moves the group
    // without reloading the layout.
    if (toolbarVisible != fullScreenToolbarVisible_) {
      fullScreenToolbarVisible_ = toolbarVisible;
      positionFullScreenPalette();
    }
    return;
  }
  // Saved before the flag changes, because the flag decides the key. This also marks the windowed
  // layout as last used, so the first time in full screen, with nothing stored under that key,
  // starts from a converted copy of it.
  saveCurrentConfiguration();
  inFullScreenMode_ = true;
  fullScreenToolbarVisible_ = toolbarVisible;
  const std::string key = std::string(kFullScreenPrefix) + ":" + currentScreenConfigurationKey();
  setPaletteConfigurationDictionary(loadPaletteConfigurationForKey(&key).get());
  positionFullScreenPalette();
}

void LWTPaletteManager::exitFullScreenMode() {
  if (!configured_ || !inFullScreenMode_) return;
  // The flag is still set here, so this goes under the full-screen key; only then is it cleared
  // and the windowed layout loaded.
  saveCurrentConfiguration();
  inFullScreenMode_ = false;
  fullScreenToolbarVisible_ = false;
  loadDefaultConfiguration();
}

void LWTPaletteManager::positionFullScreenPalette() {
  LWTPaletteHeapGroup* group = fullScreenHeapGroup();
  const std::vector<LWTPaletteScreen> list = screens();
  if (!group || list.empty()) return;
  const pf::Rect f = list.front().frame;
  const pf::Size size = group->frame().size;
  const float toolbar = fullScreenToolbarVisible_ ? 67 : 0;
  // Top-right corner of the first screen's full frame, lowered by the toolbar. On a 1920 by 1080
  // screen at the origin, a group of 200 by 300 goes to (1720, 713) with the toolbar and (1720,
  // 780) without.
  group->setFrameOrigin({f.maxX() - size.width, f.maxY() - toolbar - size.height});
}

// ---- Layouts ------------------------------------------------------------------------------------------------------

std::string LWTPaletteManager::currentScreenConfigurationKey() const {
  return LWTPaletteScreenConfigurationKey(screens());
}

void LWTPaletteManager::loadDefaultConfiguration() {
  const std::string key = currentScreenConfigurationKey();
  setPaletteConfigurationDictionary(loadPaletteConfigurationForKey(&key).get());
  configured_ = true;
}

void LWTPaletteManager::saveCurrentConfiguration() {
  // Without groups there is nothing worth keeping, and saving would replace a stored layout with
  // an empty one.
  if (groups_.empty()) return;
  std::string key = currentScreenConfigurationKey();
  if (inFullScreenMode_) key = std::string(kFullScreenPrefix) + ":" + key;
  storePaletteConfiguration(*paletteConfigurationDictionary(), key);
}

void LWTPaletteManager::resetPalettePositions() {
  disposeHeapGroups();
  // A null key skips the stored layouts and goes straight to the delegate's default groups. What
  // is stored stays until the next save.
  setPaletteConfigurationDictionary(loadPaletteConfigurationForKey(nullptr).get());
  if (inFullScreenMode_) positionFullScreenPalette();
}

// Tries three sources in turn: the layout stored for this key, the one last used, and the
// delegate's defaults. The first was saved for these very screens and is returned as it is; the
// other two may come from a different arrangement and are fitted to the main screen.
pf::Ref<pf::Dictionary> LWTPaletteManager::loadPaletteConfigurationForKey(const std::string* key) const {
  pf::UserDefaults* store = defaults();
  const pf::Ref<pf::Dictionary> stored = key && store ? store->dictionaryForKey(kConfigurations) : nullptr;
  if (stored) {
    if (auto* layout = stored->objectForKeyOfClass<pf::Dictionary>(str(*key))) return pf::Ref<pf::Dictionary>(layout);
    const pf::String last = stored->stringForKey(kLastUsed);
    if (!last.isNull())
      if (auto* layout = stored->objectForKeyOfClass<pf::Dictionary>(last))
        return convertConfigurationToMainScreen(*layout);
  }
  const auto groups = delegate_ ? delegate_->defaultPaletteGroups() : std::vector<std::vector<std::string>>{};
  return convertConfigurationToMainScreen(*configurationFromPaletteGroups(groups, nullptr, kTabIconAndText, kTabNormal));
}

void LWTPaletteManager::storePaletteConfiguration(const pf::Dictionary& layout, const std::string& key) {
  pf::UserDefaults* store = defaults();
  if (!store) return;
  const pf::Ref<pf::Dictionary> stored = store->dictionaryForKey(kConfigurations);
  // Starts from a copy of everything stored, so that layouts for other screen arrangements survive
  // the write.
  pf::Ref<pf::MutableDictionary> all = stored ? stored->mutableCopy() : pf::make<pf::MutableDictionary>();
  all->setObject(layout.copy(), str(key));
  // The last-used key sits in the same dictionary as the layouts it points to.
  all->setObject(pf::box(str(key)), kLastUsed);
  store->setObject(all, kConfigurations);
}

// Builds a layout with a single visible group that holds the given heaps, in the top-right corner
// of the first screen's visible area. For an area of 1440 by 860 at the origin and two heaps of
// 200 by 150, the rectangle is (1240, 560, 200, 300). Without a usable selection list, each heap
// selects its first palette.
pf::Ref<pf::Dictionary> LWTPaletteManager::configurationFromPaletteGroups(
    const std::vector<std::vector<std::string>>& heaps, const std::vector<std::string>* selected, int mode,
    int size) const {
  if (selected && selected->size() != heaps.size()) {
    pf::log("makeConfigurationFromPaletteGroups: (%d!=%d)", int(selected->size()), int(heaps.size()));
    // Selections are matched to heaps by position, so a list of another length is dropped as a
    // whole.
    selected = nullptr;
  }
  const pf::Size heap = LWTPaletteHeapSize(mode, size);
  const float height = heap.height * float(heaps.size());
  const std::vector<LWTPaletteScreen> list = screens();
  const pf::Rect v = list.empty() ? pf::Rect() : list.front().visibleFrame;
  const pf::Rect rect(v.maxX() - heap.width, v.maxY() - height, heap.width, height);
  auto heapArray = pf::make<pf::MutableArray>();
  for (size_t i = 0; i < heaps.size(); ++i) {
    auto h = pf::make<pf::MutableDictionary>();
    const std::string first = heaps[i].empty() ? std::string() : heaps[i].front();
    h->setObject(pf::box(str(selected ? (*selected)[i] : first)), kHeapSelected);
    h->setObject(stringArray(heaps[i]), kHeapPalettes);
    heapArray->addObject(h);
  }
  auto group = pf::make<pf::MutableDictionary>();
  group->setObject(pf::Number::withBool(true), kGroupVisible);
  group->setObject(pf::box(str(LWTPaletteStringFromRect(rect))), kGroupRect);
  group->setObject(heapArray, kGroupHeaps);
  auto layout = pf::make<pf::MutableDictionary>();
  layout->setObject(pf::Number::withInt(mode), kMode);
  layout->setObject(pf::Number::withInt(size), kSize);
  layout->setObject(pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{group}), kGroups);
  return layout;
}

// Fits a layout to the first screen. If the visible area is higher than 800, the groups are kept
// and those reaching outside it are moved. At 800 or less, or with no screen at all, the heaps are
// merged into one. The input isn't changed; the result is a new dictionary.
pf::Ref<pf::Dictionary> LWTPaletteManager::convertConfigurationToMainScreen(const pf::Dictionary& layout) const {
  const std::vector<LWTPaletteScreen> list = screens();
  const pf::Rect v = list.empty() ? pf::Rect() : list.front().visibleFrame;
  const pf::Array* groups = groupsOf(layout);
  if (v.height() > 800) {
    pf::Ref<pf::MutableDictionary> copy = layout.mutableCopy();
    if (!groups) return copy;
    auto moved = pf::make<pf::MutableArray>();
    for (uint32_t i = 0; i < groups->count() && i < kMaxGroups; ++i) {
      auto* group = dynamic_cast<pf::Dictionary*>(groups->objectAtIndex(i));
      if (!group) continue;
      pf::Ref<pf::MutableDictionary> g = group->mutableCopy();
      if (auto rect = LWTPaletteRectFromString(group->stringForKey(kGroupRect).utf8())) {
        pf::Rect r = *rect;
        if (r.minX() < v.minX() || r.minY() < v.minY() || r.maxX() > v.maxX() || r.maxY() > v.maxY()) {
          // The right and top limits come first and the left and bottom ones last, so a group too
          // large for the area ends up at its lower-left corner. In an area from 0 to 1440, a
          // group 200 wide at x 1900 moves to 1240. Sizes stay as they are.
          if (r.minX() > v.maxX() - r.width()) r.origin.x = v.maxX() - r.width();
          if (r.minY() > v.maxY() - r.height()) r.origin.y = v.maxY() - r.height();
          if (r.minX() < v.minX()) r.origin.x = v.minX();
          if (r.minY() < v.minY()) r.origin.y = v.minY();
          g->setObject(pf::box(str(LWTPaletteStringFromRect(r))), kGroupRect);
        }
      }
      // A group whose rectangle can't be read is passed on unchanged; it gets a default position
      // when the layout is applied.
      moved->addObject(g);
    }
    copy->setObject(moved, kGroups);
    return copy;
  }
  // A low screen: every palette in one heap.
  std::vector<std::string> all;
  std::string selected;
  for (uint32_t i = 0; groups && i < groups->count() && i < kMaxGroups; ++i) {
    auto* group = dynamic_cast<pf::Dictionary*>(groups->objectAtIndex(i));
    const auto* heaps = group ? group->objectForKeyOfClass<pf::Array>(kGroupHeaps) : nullptr;
    for (uint32_t j = 0; heaps && j < heaps->count() && j < kMaxHeaps; ++j) {
      auto* heap = dynamic_cast<pf::Dictionary*>(heaps->objectAtIndex(j));
      if (!heap) continue;
      for (auto& id : storedStrings(heap->objectForKey(kHeapPalettes), kMaxIdentifiers))
        if (all.size() < kMaxIdentifiers) all.push_back(std::move(id));
      const pf::String s = heap->stringForKey(kHeapSelected);
      // The merged heap has room for one selection, so the first one found that isn't empty is
      // kept.
      if (selected.empty() && !s.isNull()) selected = s.utf8();
    }
  }
  if (selected.empty() && !all.empty()) selected = all.front();
  const std::vector<std::string> one{selected};
  // The result is built from scratch with just mode, size and one group, so a stored list of
  // toggled groups is not carried over.
  return configurationFromPaletteGroups({all}, &one, storedInt(layout, kMode, 0, 2, 0),
                                        storedInt(layout, kSize, 0, 1, 0));
}

// Replaces all groups with those of the layout. A null layout gives mode and size 0 and no stored
// groups, so the available palettes all end up in the hidden group at the end. Entries of the
// wrong type are skipped one by one, and the rest still loads.
void LWTPaletteManager::setPaletteConfigurationDictionary(const pf::Dictionary* layout) {
  disposeHeapGroups();
  hiddenPalettes_.clear();
  palettesHidden_ = false;
  tabDisplayMode_ = layout ? storedInt(*layout, kMode, 0, 2, 0) : 0;
  tabDisplaySize_ = layout ? storedInt(*layout, kSize, 0, 1, 0) : 0;
  toggledGroupIDs_ = layout ? storedStrings(layout->objectForKey(kToggled), kMaxGroups) : std::vector<std::string>{};
  std::set<LWTPalette*> placed;
  const pf::Array* groups = layout ? groupsOf(*layout) : nullptr;
  const std::vector<LWTPaletteScreen> list = screens();
  for (uint32_t i = 0; groups && i < groups->count() && i < kMaxGroups; ++i) {
    auto* stored = dynamic_cast<pf::Dictionary*>(groups->objectAtIndex(i));
    const auto* heaps = stored ? stored->objectForKeyOfClass<pf::Array>(kGroupHeaps) : nullptr;
    if (!heaps) continue;
    auto group = pf::make<LWTPaletteHeapGroup>();
    for (uint32_t j = 0; j < heaps->count() && j < kMaxHeaps; ++j) {
      auto* h = dynamic_cast<pf::Dictionary*>(heaps->objectAtIndex(j));
      if (!h) continue;
      auto heap = pf::make<LWTPaletteHeap>(tabDisplayMode_, tabDisplaySize_);
      for (const auto& id : storedStrings(h->objectForKey(kHeapPalettes), kMaxIdentifiers)) {
        LWTPalette* palette = delegate_ ? delegate_->paletteWithID(id) : nullptr;
        // A palette belongs to one heap: the first that names it.
        if (palette && placed.insert(palette).second) heap->addPalette(palette);
      }
      // A heap of palettes no longer known is left out.
      if (heap->palettes().empty()) continue;
      const pf::String selected = h->stringForKey(kHeapSelected);
      LWTPalette* chosen = selected.isNull() || !delegate_ ? nullptr : delegate_->paletteWithID(selected.utf8());
      // A selected palette that is unknown or sits in another heap gives -1, which becomes 0, so a
      // loaded heap starts with a selection.
      heap->setSelectedPaletteIndex(std::max(heap->indexOfPalette(chosen), 0));
      group->addHeap(heap);
    }
    if (group->heaps().empty()) continue;
    const auto rect = LWTPaletteRectFromString(stored->stringForKey(kGroupRect).utf8());
    if (rect) {
      // Only the origin is taken from the stored rectangle. The size was worked out from the heaps
      // as they were added, and may differ if some were left out.
      group->setFrameOrigin(rect->origin);
    } else {
      const pf::Rect v = list.empty() ? pf::Rect() : list.front().visibleFrame;
      group->setFrameOrigin({v.maxX() - group->frame().width(), v.maxY() - group->frame().height()});
    }
    // Comes before setVisible(), which needs the manager to make a window. A missing visibility
    // entry leaves the group hidden.
    addHeapGroup(group);
    const auto* visible = stored->objectForKeyOfClass<pf::Number>(kGroupVisible);
    group->setVisible(visible && visible->boolValue());
  }
  // Palettes the layout does not place (added since it was stored) wait in a hidden group of their own, so that
  // revealing them shows them.
  std::vector<LWTPalette*> missing;
  for (LWTPalette* palette : allAvailablePalettes())
    if (!placed.count(palette) && std::find(missing.begin(), missing.end(), palette) == missing.end())
      missing.push_back(palette);
  if (!missing.empty()) {
    auto heap = pf::make<LWTPaletteHeap>(tabDisplayMode_, tabDisplaySize_);
    for (LWTPalette* palette : missing) heap->addPalette(palette);
    heap->setSelectedPaletteIndex(0);
    const pf::Rect v = list.empty() ? pf::Rect() : list.front().visibleFrame;
    const pf::Size size = heap->size();
    packHeap(heap, {v.maxX() - size.width, v.maxY() - size.height});
  }
}

// Writes the current groups in the form that setPaletteConfigurationDictionary() reads, so a key
// added on one side is needed on the other. Heaps and palettes keep their order, since it decides
// stacking and tab positions.
pf::Ref<pf::Dictionary> LWTPaletteManager::paletteConfigurationDictionary() const {
  auto groups = pf::make<pf::MutableArray>();
  for (const auto& group : groups_) {
    auto heaps = pf::make<pf::MutableArray>();
    for (const auto& heap : group->heaps()) {
      std::vector<std::string> ids;
      for (LWTPalette* palette : heap->palettes()) ids.push_back(palette->paletteIdentification());
      auto h = pf::make<pf::MutableDictionary>();
      const LWTPalette* selected = heap->selectedPalette();
      // A heap without a selection stores an empty string.
      h->setObject(pf::box(str(selected ? selected->paletteIdentification() : std::string())),
                   kHeapSelected);
      h->setObject(stringArray(ids), kHeapPalettes);
      heaps->addObject(h);
    }
    auto g = pf::make<pf::MutableDictionary>();
    g->setObject(pf::Number::withBool(group->isVisible()), kGroupVisible);
    g->setObject(pf::box(str(LWTPaletteStringFromRect(group->frame()))), kGroupRect);
    g->setObject(heaps, kGroupHeaps);
    groups->addObject(g);
  }
  auto layout = pf::make<pf::MutableDictionary>();
  layout->setObject(pf::Number::withInt(tabDisplayMode_), kMode);
  layout->setObject(pf::Number::withInt(tabDisplaySize_), kSize);
  layout->setObject(groups, kGroups);
  // Left out when empty; reading a layout without this entry gives an empty list again.
  if (!toggledGroupIDs_.empty()) layout->setObject(stringArray(toggledGroupIDs_), kToggled);
  return layout;
}

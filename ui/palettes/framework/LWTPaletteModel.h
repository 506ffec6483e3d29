#pragma once
// The palette system's objects without their windows: a heap (palettes shown one at a time, a tab per palette), a
// heap group (heaps stacked top to bottom in one floating window) and the manager (the registry of groups, reveal,
// toggle, hide, enable, the tab display mode and size, snapping and drop spots, full-screen placement and the
// layouts stored per arrangement of screens). Everything is in screen points with y growing upwards; the window
// layer (LWTPaletteWindows) draws these objects and feeds them the mouse. Without a window factory (tests) groups
// keep their frame and visibility themselves.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "ui/palettes/framework/LWTPalette.h"
#include "ui/palettes/framework/LWTPaletteGeometry.h"

namespace pf {
class UserDefaults;
}
class LWTPaletteHeapGroup;
class LWTPaletteManager;
class LWPalettesDisabled;
class QWidget;

// Notification names, posted with the group or the manager as object.
inline const char* const LWTPaletteWillShowPaletteHeapGroup = "LWTPaletteWillShowPaletteHeapGroup";
inline const char* const LWTPaletteDidShowPaletteHeapGroup = "LWTPaletteDidShowPaletteHeapGroup";
inline const char* const LWTPaletteWillHidePaletteHeapGroup = "LWTPaletteWillHidePaletteHeapGroup";
inline const char* const LWTPaletteDidHidePaletteHeapGroup = "LWTPaletteDidHidePaletteHeapGroup";
inline const char* const LWTPaletteWillChangeTabDisplayModeOrSize = "LWTPaletteWillChangeTabDisplayModeOrSize";
inline const char* const LWTPaletteDidChangeTabDisplayModeOrSize = "LWTPaletteDidChangeTabDisplayModeOrSize";

class LWTPaletteHeap final : public pf::Object {
 public:
  LWTPaletteHeap(int displayMode, int displaySize);
  ~LWTPaletteHeap() override;

  const std::vector<LWTPalette*>& palettes() const { return palettes_; }
  LWTPalette* selectedPalette() const;
  int selectedPaletteIndex() const { return selectedIndex_; }
  int indexOfPalette(const LWTPalette* palette) const;
  void addPalette(LWTPalette* palette);
  // A selected index at or after the insertion point moves with its palette.
  void insertPalette(LWTPalette* palette, int index);
  // The selection moves to the next palette (the previous one when it was last, none when it was the only one).
  void removePalette(LWTPalette* palette);
  // Takes the palette out as removePalette does and answers a new heap, in no group, holding it alone.
  pf::Ref<LWTPaletteHeap> newDetachPalette(LWTPalette* palette);
  // t is an insertion point counted before the removal; answers the palette's final index.
  int movePaletteFromIndex(int from, int to);
  // No only for the last palette of a heap whose group keeps its palettes (full screen).
  bool canRemovePalette(const LWTPalette* palette) const;
  void setSelectedPaletteIndex(int index);
  void setSelectedPalette(LWTPalette* palette);
  // Switches the selected palette's surface.
  void selectSurface(int index);
  // The heap that lost its last palette asks its group to dispose of it.
  void killHeap();

  int displayMode() const { return displayMode_; }
  int displaySize() const { return displaySize_; }
  void setTabDisplayMode(int mode);
  void setTabDisplaySize(int size);
  pf::Size size() const { return LWTPaletteHeapSize(displayMode_, displaySize_); }
  // The tab strip in the heap's coordinates, and the tabs' height for the palettes it shows.
  pf::Rect tabStripFrame() const;
  float tabHeight() const;
  // Slot i of the strip in the heap's coordinates (with the open slot of a drag counted).
  pf::Rect tabRectForPaletteIndex(int index) const;
  // The tab slot under a point of the heap's coordinates; -1 when the point is not over the strip.
  int tabIndexAtLocation(pf::Point point) const;

  // A drag's state, drawn by the strip: the dragged tab and where it floats, the empty slot opened for it.
  int draggedPaletteIndex() const { return draggedIndex_; }
  float draggedTabY() const { return draggedTabY_; }
  int dropCursorIndex() const { return cursorIndex_; }
  void setDraggedPaletteIndex(int index);
  void setDraggedTabLocation(pf::Point point);
  void setDropCursorIndex(int index);

  LWTPaletteHeapGroup* group() const { return group_; }
  void setGroup(LWTPaletteHeapGroup* group) { group_ = group; }
  // Called after every change of palettes, selection, surface, size or drag state (the heap's view redraws). One
  // view at a time: a view that goes clears only its own handler.
  void setChangeHandler(const void* owner, std::function<void()> handler) {
    changedOwner_ = owner;
    changed_ = std::move(handler);
  }
  void clearChangeHandler(const void* owner) {
    if (owner != changedOwner_) return;
    changedOwner_ = nullptr;
    changed_ = nullptr;
  }

 private:
  void resignSelection();
  void notify() const;

  std::vector<LWTPalette*> palettes_;
  int selectedIndex_ = -1;
  int displayMode_;
  int displaySize_;
  int draggedIndex_ = -1;
  float draggedTabY_ = 0;
  int cursorIndex_ = -1;
  LWTPaletteHeapGroup* group_ = nullptr;  // the group owns the heap
  std::function<void()> changed_;
  const void* changedOwner_ = nullptr;
};

// The window of a group, made by the manager's window factory when the group is first shown.
class LWTPaletteGroupWindow {
 public:
  virtual ~LWTPaletteGroupWindow() = default;
  virtual void frameChanged() = 0;
  virtual void heapsChanged() = 0;
  virtual void visibilityChanged() = 0;
  // A torn-off palette fades into view; a dissolving group fades away (then it is gone).
  virtual void fadeIn() = 0;
  virtual void fadeOut() = 0;
  // The window-system window, where there is one.
  virtual QWidget* widget() const { return nullptr; }
};

// A place over the tab strips: the heap and the tab index there; no heap over anything else.
struct LWTPaletteHeapDropSpot {
  LWTPaletteHeap* heap = nullptr;
  int index = 0;
};

class LWTPaletteHeapGroup final : public pf::Object {
 public:
  LWTPaletteHeapGroup();
  ~LWTPaletteHeapGroup() override;

  const std::vector<pf::Ref<LWTPaletteHeap>>& heaps() const { return heaps_; }
  void addHeap(pf::Ref<LWTPaletteHeap> heap);
  int indexOfHeap(const LWTPaletteHeap* heap) const;
  LWTPaletteHeap* heapForPalette(const LWTPalette* palette) const;
  std::string firstPaletteIdentification() const;

  pf::Rect frame() const { return frame_; }
  void setFrame(const pf::Rect& frame);
  void setFrameOrigin(pf::Point origin) { setFrame(pf::Rect(origin, frame_.size)); }
  // Sizes the group to its heaps keeping its top-right corner.
  void layoutHeaps();
  // A heap's frame in the group's coordinates (the first heap at the top).
  pf::Rect heapFrame(int index) const;

  bool isVisible() const { return visible_; }
  void setVisible(bool visible);
  LWTPaletteGroupWindow* window() const { return window_.get(); }
  // Front-to-back order among groups: the later the stamp, the nearer the front.
  uint64_t orderStamp() const { return orderStamp_; }
  void orderFront();

  // Splitting and joining.
  LWTPaletteHeapGroup* splitGroupAtIndex(int index);
  LWTPaletteHeapGroup* detachHeap(LWTPaletteHeap* heap);
  void appendGroup(LWTPaletteHeapGroup* other);
  void killHeap(LWTPaletteHeap* heap);
  void hideHeap(LWTPaletteHeap* heap);
  bool heapIsTopmost(const LWTPaletteHeap* heap) const { return !heaps_.empty() && heaps_.front().get() == heap; }
  void closeButtonPressed() { setVisible(false); }
  bool canDragPalettesOut() const;
  // A title-bar press on a heap: the group, or the heaps from that one down split off, to be dragged.
  LWTPaletteHeapGroup* groupToDragForHeap(LWTPaletteHeap* heap);
  // One drag step with the mouse at a screen point, offset the mouse's distance from the group's origin: moves
  // the group (kept on the screen under the mouse, snapped below a group near its top-left corner) and answers
  // the group it would join.
  LWTPaletteHeapGroup* mouseDraggedTo(pf::Point mouse, pf::Point offset);
  // The drop spot at a point of the group's coordinates.
  LWTPaletteHeapDropSpot heapDropSpotForLocation(pf::Point point) const;

  void setTabDisplayMode(int mode);
  void setTabDisplaySize(int size);
  void fadeIn();
  void fadeOut();

  LWTPaletteManager* manager() const { return manager_; }
  void setManager(LWTPaletteManager* manager) { manager_ = manager; }
  void heapChanged();

 private:
  void heapsChanged();
  std::vector<pf::Ref<LWTPaletteHeap>> heaps_;
  pf::Rect frame_;
  bool visible_ = false;
  uint64_t orderStamp_ = 0;
  std::unique_ptr<LWTPaletteGroupWindow> window_;
  LWTPaletteManager* manager_ = nullptr;  // the registry owns the group
};

// The screens and the mouse, as the manager sees them; the window layer answers from the window system.
class LWTPaletteScreens {
 public:
  virtual ~LWTPaletteScreens() = default;
  virtual std::vector<LWTPaletteScreen> screens() const = 0;
};

class LWTPaletteManager final {
 public:
  using WindowFactory = std::function<std::unique_ptr<LWTPaletteGroupWindow>(LWTPaletteHeapGroup&)>;

  // A manager over borrowed screens and defaults (the standard defaults of the moment when none are given).
  LWTPaletteManager(LWTPaletteManagerDelegate* delegate, const LWTPaletteScreens* screens, pf::UserDefaults* defaults);
  ~LWTPaletteManager();
  LWTPaletteManager(const LWTPaletteManager&) = delete;
  LWTPaletteManager& operator=(const LWTPaletteManager&) = delete;

  LWTPaletteManagerDelegate* delegate() const { return delegate_; }
  void setWindowFactory(WindowFactory factory) { windowFactory_ = std::move(factory); }
  std::unique_ptr<LWTPaletteGroupWindow> makeWindow(LWTPaletteHeapGroup& group);
  bool isConfigured() const { return configured_; }
  pf::UserDefaults* defaults() const;

  // The registry.
  const std::vector<pf::Ref<LWTPaletteHeapGroup>>& paletteHeapGroups() const { return groups_; }
  void addHeapGroup(pf::Ref<LWTPaletteHeapGroup> group);
  // Holds the group (once); answers the group, which lives as long as the manager holds it.
  LWTPaletteHeapGroup* registerHeapGroup(LWTPaletteHeapGroup* group);
  void unregisterHeapGroup(LWTPaletteHeapGroup* group);
  void disposeHeapGroups();
  // A new group holding the heap at the screen origin, registered and not shown.
  LWTPaletteHeapGroup* packHeap(pf::Ref<LWTPaletteHeap> heap, pf::Point origin);
  LWTPaletteHeap* heapForPalette(const LWTPalette* palette) const;
  std::vector<LWTPalette*> allAvailablePalettes() const;
  std::vector<LWTPaletteHeapGroup*> visibleGroups() const;
  uint64_t nextOrderStamp() { return ++orderStamp_; }

  // Showing and hiding.
  void revealPalette(LWTPalette* palette);
  void togglePalettes();
  void setPalettesHidden(bool hidden);
  bool palettesHidden() const { return palettesHidden_; }
  // Counted: palettes come back when as many enables as disables were asked for.
  void setPalettesEnabled(bool enabled);
  bool palettesEnabled() const;
  const std::vector<std::string>& toggledGroupIDs() const { return toggledGroupIDs_; }
  // Whether a palette's group is shown with the palette selected in its heap.
  bool isPaletteShown(const LWTPalette* palette) const;

  int tabDisplayMode() const { return tabDisplayMode_; }
  int tabDisplaySize() const { return tabDisplaySize_; }
  void setTabDisplayMode(int mode);
  void setTabDisplaySize(int size);

  // Geometry while dragging.
  LWTPaletteHeapGroup* hitTestMouseLocation(pf::Point point, const LWTPaletteHeapGroup* excluding) const;
  LWTPaletteHeapDropSpot heapDropSpotForMouseLocation(pf::Point point, const LWTPaletteHeapGroup* excluding) const;
  LWTPaletteHeapGroup* paletteHeapGroupToSnapFrameTo(const pf::Rect& frame, const LWTPaletteHeapGroup* group) const;
  bool paletteHeapGroupBelongsToFullScreen(const LWTPaletteHeapGroup* group) const;
  std::vector<LWTPaletteScreen> screens() const;

  // Full screen: a layout of its own, its two-heap group pinned at the top right.
  void enterFullScreenMode(bool toolbarVisible);
  void exitFullScreenMode();
  bool inFullScreenMode() const { return inFullScreenMode_; }
  LWTPaletteHeapGroup* fullScreenHeapGroup() const;
  void positionFullScreenPalette();

  // Layouts.
  std::string currentScreenConfigurationKey() const;
  void loadDefaultConfiguration();
  void saveCurrentConfiguration();
  void resetPalettePositions();
  pf::Ref<pf::Dictionary> loadPaletteConfigurationForKey(const std::string* key) const;
  void storePaletteConfiguration(const pf::Dictionary& layout, const std::string& key);
  void setPaletteConfigurationDictionary(const pf::Dictionary* layout);
  pf::Ref<pf::Dictionary> paletteConfigurationDictionary() const;
  pf::Ref<pf::Dictionary> configurationFromPaletteGroups(const std::vector<std::vector<std::string>>& heaps,
                                                         const std::vector<std::string>* selected, int mode,
                                                         int size) const;
  pf::Ref<pf::Dictionary> convertConfigurationToMainScreen(const pf::Dictionary& layout) const;

 private:
  LWTPaletteManagerDelegate* delegate_;      // borrowed: the application delegate
  const LWTPaletteScreens* screens_;         // borrowed
  pf::UserDefaults* defaults_;               // borrowed, or none
  WindowFactory windowFactory_;
  int tabDisplayMode_ = kTabIconAndText;
  int tabDisplaySize_ = kTabSmall;
  std::vector<pf::Ref<LWTPaletteHeapGroup>> groups_;
  std::vector<std::string> toggledGroupIDs_;
  std::vector<pf::Ref<LWTPaletteHeapGroup>> hiddenPalettes_;
  bool palettesHidden_ = false;
  bool inFullScreenMode_ = false;
  bool fullScreenToolbarVisible_ = false;
  bool configured_ = false;
  uint64_t orderStamp_ = 0;
  std::vector<std::unique_ptr<LWPalettesDisabled>> disabled_;
  int paletteSwitch_ = 0;
};

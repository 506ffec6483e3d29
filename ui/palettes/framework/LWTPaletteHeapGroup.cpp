/*
 * Stacks heaps in one floating frame, the first on top, and splits, joins, shows and drags such
 * stacks. The frame size follows from the last heap's size times the number of heaps, and resizing
 * keeps the top-right corner in place. Windows, order stamps, screens and snapping come from the
 * manager, and a group without one can't be split. Methods that may drop the last reference to a
 * group hold a Ref to it until they return.
 */
#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/palettes/framework/LWTPaletteModel.h"

LWTPaletteHeapGroup::LWTPaletteHeapGroup() = default;

// The window was built from a reference to this group, so it goes while the members still exist.
// Heaps can outlive the group through other Refs, so pointers back to it are cleared.
LWTPaletteHeapGroup::~LWTPaletteHeapGroup() {
  window_.reset();
  for (const auto& heap : heaps_)
    if (heap->group() == this) heap->setGroup(nullptr);
}

void LWTPaletteHeapGroup::addHeap(pf::Ref<LWTPaletteHeap> heap) {
  if (!heap) return;
  heap->setGroup(this);
  heaps_.push_back(std::move(heap));
  layoutHeaps();
  heapsChanged();
}

int LWTPaletteHeapGroup::indexOfHeap(const LWTPaletteHeap* heap) const {
  for (size_t i = 0; i < heaps_.size(); ++i)
    if (heaps_[i].get() == heap) return int(i);
  return -1;
}

LWTPaletteHeap* LWTPaletteHeapGroup::heapForPalette(const LWTPalette* palette) const {
  for (const auto& heap : heaps_)
    if (heap->indexOfPalette(palette) >= 0) return heap.get();
  return nullptr;
}

std::string LWTPaletteHeapGroup::firstPaletteIdentification() const {
  if (heaps_.empty() || heaps_.front()->palettes().empty()) return {};
  return heaps_.front()->palettes().front()->paletteIdentification();
}

void LWTPaletteHeapGroup::setFrame(const pf::Rect& frame) {
  if (frame == frame_) return;
  frame_ = frame;
  if (window_) window_->frameChanged();
}

void LWTPaletteHeapGroup::layoutHeaps() {
  if (heaps_.empty()) return;
  const pf::Size heap = heaps_.back()->size();
  const float n = float(heaps_.size());
  // With a top-right corner at (500, 800) and two heaps of 200 by 150, the size is 200 by 300 and
  // the origin becomes (300, 500).
  const pf::Size size{heap.width, heap.height * n};
  if (!(size == frame_.size))
    setFrame(pf::Rect(frame_.maxX() - size.width, frame_.maxY() - size.height, size.width, size.height));
}

pf::Rect LWTPaletteHeapGroup::heapFrame(int index) const {
  if (index < 0 || index >= int(heaps_.size())) return {};
  const pf::Size heap = heaps_[size_t(index)]->size();
  // The y axis points up, so index 0 gets the highest offset: of three heaps 150 high, heap 0
  // starts at 300 and heap 2 at 0.
  return {0, heap.height * float(int(heaps_.size()) - 1 - index), heap.width, heap.height};
}

void LWTPaletteHeapGroup::heapsChanged() {
  if (window_) window_->heapsChanged();
}

void LWTPaletteHeapGroup::heapChanged() {
  // A heap changed its size (tab display mode): the group follows.
  layoutHeaps();
}

void LWTPaletteHeapGroup::setVisible(bool visible) {
  if (visible == visible_) return;
  // Observers and the window run code of their own, which could release the group before this
  // method ends.
  pf::Ref<LWTPaletteHeapGroup> hold(this);
  // Set before the notifications, so that observers see the new state and a nested call with the
  // same value returns at once.
  visible_ = visible;
  auto& center = pf::NotificationCenter::defaultCenter();
  if (visible) {
    // The window is made on first showing and kept when the group is hidden. Without a manager the
    // group changes state with no window.
    if (!window_ && manager_) window_ = manager_->makeWindow(*this);
    center.postNotification(LWTPaletteWillShowPaletteHeapGroup, this);
    orderFront();
    if (window_) window_->visibilityChanged();
    center.postNotification(LWTPaletteDidShowPaletteHeapGroup, this);
  } else {
    center.postNotification(LWTPaletteWillHidePaletteHeapGroup, this);
    if (window_) window_->visibilityChanged();
    center.postNotification(LWTPaletteDidHidePaletteHeapGroup, this);
  }
}

// A higher stamp means further to the front; the manager's hit test compares them where groups
// overlap.
void LWTPaletteHeapGroup::orderFront() {
  if (manager_) orderStamp_ = manager_->nextOrderStamp();
}

LWTPaletteHeapGroup* LWTPaletteHeapGroup::splitGroupAtIndex(int index) {
  // The manager holds the new group: a group outside one keeps its heaps.
  if (!manager_ || index <= 0 || index >= int(heaps_.size())) return nullptr;
  pf::Ref<LWTPaletteHeapGroup> hold(this);
  std::vector<pf::Ref<LWTPaletteHeap>> taken(heaps_.begin() + index, heaps_.end());
  heaps_.erase(heaps_.begin() + index, heaps_.end());
  auto group = pf::make<LWTPaletteHeapGroup>();
  group->frame_ = pf::Rect(frame_.origin, frame_.size);
  for (auto& heap : taken) {
    heap->setGroup(group.get());
    group->heaps_.push_back(heap);
  }
  {
    // The new group starts at the old bottom-left corner; this group keeps its top-right one.
    const pf::Size heap = group->heaps_.back()->size();
    // With three heaps 150 high from y 100 to 550, a split at 1 gives the new group 100 to 400,
    // and layoutHeaps() then shrinks this one to 400 to 550, so nothing moves on screen.
    group->frame_ = pf::Rect(frame_.origin, pf::Size{heap.width, heap.height * float(group->heaps_.size())});
  }
  // Registering comes before showing, since setVisible() needs a manager to make the window, and
  // the manager's reference keeps the group alive after the local one ends.
  LWTPaletteHeapGroup* held = manager_->registerHeapGroup(group.get());
  layoutHeaps();
  heapsChanged();
  held->setVisible(true);
  return held;
}

// Isolates a heap with up to two splits, one above it and one below. In a group of four, detaching
// index 2 first splits off heaps 2 and 3, then parts 3 from 2. Index 0 needs no first split, so
// this group itself is returned.
LWTPaletteHeapGroup* LWTPaletteHeapGroup::detachHeap(LWTPaletteHeap* heap) {
  const int index = indexOfHeap(heap);
  if (index < 0) {
    pf::log("LWTPaletteHeapGroup: detachHeap called with heap not belonging to group");
    return nullptr;
  }
  LWTPaletteHeapGroup* candidate = index == 0 ? this : splitGroupAtIndex(index);
  if (candidate && candidate->heaps_.size() > 1) candidate->splitGroupAtIndex(1);
  return candidate;
}

void LWTPaletteHeapGroup::appendGroup(LWTPaletteHeapGroup* other) {
  if (!other || other == this) return;
  pf::Ref<LWTPaletteHeapGroup> hold(this);
  // Unregistering drops the manager's reference to the other group, which must last until the end
  // of this method.
  pf::Ref<LWTPaletteHeapGroup> holdOther(other);
  other->setVisible(false);
  std::vector<pf::Ref<LWTPaletteHeap>> moved = std::move(other->heaps_);
  other->heaps_.clear();
  for (auto& heap : moved) {
    heap->setGroup(this);
    heaps_.push_back(heap);
  }
  if (manager_) manager_->unregisterHeapGroup(other);
  // Grows downwards: the top-right corner stays.
  if (!heaps_.empty()) {
    const pf::Size heap = heaps_.back()->size();
    const pf::Size size{heap.width, heap.height * float(heaps_.size())};
    setFrame(pf::Rect(frame_.maxX() - size.width, frame_.maxY() - size.height, size.width, size.height));
  }
  heapsChanged();
}

// Removes the heap together with a group that holds it alone, detaching it first if it has
// company.
void LWTPaletteHeapGroup::killHeap(LWTPaletteHeap* heap) {
  if (indexOfHeap(heap) < 0) {
    pf::log("LWTPaletteHeapGroup: killHeap - heap not part of group");
    return;
  }
  pf::Ref<LWTPaletteHeapGroup> hold(this);
  LWTPaletteHeapGroup* alone = heaps_.size() == 1 ? this : detachHeap(heap);
  if (alone && alone->manager_) {
    alone->setVisible(false);
    alone->manager_->unregisterHeapGroup(alone);
  }
}

// The group stays registered, so revealPalette() can still find its palettes and show it again.
void LWTPaletteHeapGroup::hideHeap(LWTPaletteHeap* heap) {
  if (indexOfHeap(heap) < 0) {
    pf::log("LWTPaletteHeapGroup: hideHeap - heap not part of group");
    return;
  }
  LWTPaletteHeapGroup* alone = heaps_.size() > 1 ? detachHeap(heap) : this;
  if (alone) alone->setVisible(false);
}

bool LWTPaletteHeapGroup::canDragPalettesOut() const {
  return !(manager_ && manager_->paletteHeapGroupBelongsToFullScreen(this));
}

LWTPaletteHeapGroup* LWTPaletteHeapGroup::groupToDragForHeap(LWTPaletteHeap* heap) {
  if (manager_ && manager_->paletteHeapGroupBelongsToFullScreen(this)) return nullptr;
  const int index = indexOfHeap(heap);
  if (index < 0) return nullptr;
  // Dragging the top heap moves the whole stack; dragging a lower one takes it and the heaps below
  // it along.
  return index == 0 ? this : splitGroupAtIndex(index);
}

LWTPaletteHeapGroup* LWTPaletteHeapGroup::mouseDraggedTo(pf::Point mouse, pf::Point offset) {
  pf::Rect proposed(pf::Point{mouse.x - offset.x, mouse.y - offset.y}, frame_.size);
  LWTPaletteHeapGroup* target = nullptr;
  if (manager_) {
    const std::vector<LWTPaletteScreen> screens = manager_->screens();
    if (!screens.empty()) {
      const size_t screen = LWTPaletteFindMouseScreen(screens, mouse);
      proposed = LWTPaletteLimitWindowFrame(proposed, LWTPaletteFudgedVisibleFrame(screens, screen),
                                            LWTPaletteGetMetrics().titleBarHeight);
    }
    target = manager_->paletteHeapGroupToSnapFrameTo(proposed, this);
    // Snapping comes after the screen limit and overrides it: the dragged frame's top edge meets
    // the target's bottom edge, with left edges aligned. The target is returned so that the caller
    // can join the two.
    if (target) proposed.origin = {target->frame().minX(), target->frame().minY() - proposed.height()};
  }
  if (!(proposed.origin == frame_.origin)) setFrameOrigin(proposed.origin);
  return target;
}

LWTPaletteHeapDropSpot LWTPaletteHeapGroup::heapDropSpotForLocation(pf::Point p) const {
  for (int i = 0; i < int(heaps_.size()); ++i) {
    const pf::Rect f = heapFrame(i);
    if (!f.containsPoint(p)) continue;
    LWTPaletteHeap* heap = heaps_[size_t(i)].get();
    const pf::Point local{p.x - f.minX(), p.y - f.minY()};
    // The rest of a heap takes no drops. Within the strip, a point that hits no tab gives -1,
    // which becomes position 0.
    if (!heap->tabStripFrame().containsPoint(local)) return {};
    return {heap, std::max(heap->tabIndexAtLocation(local), 0)};
  }
  return {};
}

void LWTPaletteHeapGroup::setTabDisplayMode(int mode) {
  const float right = frame_.maxX();
  // Each heap that changes triggers a layout through heapChanged(). That layout measures the last
  // heap, so the frame takes its final size once that one has switched.
  for (const auto& heap : heaps_) heap->setTabDisplayMode(mode);
  layoutHeaps();
  setFrameOrigin({right - frame_.width(), frame_.minY()});
  heapsChanged();
}

void LWTPaletteHeapGroup::setTabDisplaySize(int size) {
  const float right = frame_.maxX();
  for (const auto& heap : heaps_) heap->setTabDisplaySize(size);
  layoutHeaps();
  setFrameOrigin({right - frame_.width(), frame_.minY()});
  heapsChanged();
}

void LWTPaletteHeapGroup::fadeIn() {
  // setVisible() returns early for a group that is already visible, so a missing window has to be
  // made here.
  if (!window_ && manager_) window_ = manager_->makeWindow(*this);
  setVisible(true);
  if (window_) window_->fadeIn();
}

void LWTPaletteHeapGroup::fadeOut() {
  if (window_) window_->fadeOut();
}

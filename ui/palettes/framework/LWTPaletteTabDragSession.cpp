/*
 * Runs a tab drag as a two-state machine. While rearranging, a tab floats inside a heap; otherwise
 * a whole group holding just the dragged palette follows the mouse. start picks the state, each
 * moveTo may switch it according to whether a drop spot lies under the mouse, and release settles
 * the result. Moves between heaps happen during the drag, but a new order within a heap is only
 * marked and is carried out by finalizeHeapRearrangement.
 */
#include "ui/palettes/framework/LWTPaletteTabDragSession.h"

pf::Point LWTPaletteTabDragSession::heapScreenOrigin(const LWTPaletteHeap& heap) const {
  const LWTPaletteHeapGroup* group = heap.group();
  if (!group) return {};
  const pf::Rect f = group->heapFrame(group->indexOfHeap(&heap));
  return {group->frame().minX() + f.minX(), group->frame().minY() + f.minY()};
}

bool LWTPaletteTabDragSession::start(int index, LWTPaletteHeap* heap, pf::Point tabDelta, bool canDragOut) {
  if (!heap || index < 0 || index >= int(heap->palettes().size()) || !heap->group()) return false;
  canDragOut_ = canDragOut;
  tabDelta_ = tabDelta;
  // Kept at 1 or more because the grip offset is later divided by it.
  originalTabHeight_ = std::max(heap->tabRectForPaletteIndex(0).height(), 1.0f);
  if (heap->palettes().size() == 1) {
    if (!canDragOut) return false;
    LWTPaletteHeapGroup* group = heap->group();
    // The other heaps of the group stay behind. The dragged group then holds just this heap, so
    // the tab's offset in the heap also serves as its offset in the group.
    if (group->heaps().size() > 1) group = group->detachHeap(heap);
    if (!group) return false;
    rearranging_ = false;
    containerGroup_ = pf::Ref<LWTPaletteHeapGroup>(group);
    const pf::Rect tab = heap->tabRectForPaletteIndex(0);
    containerGroupDelta_ = {tab.minX() + tabDelta.x, tab.minY() + tabDelta.y};
    group->orderFront();
    return true;
  }
  rearranging_ = true;
  containerHeap_ = pf::Ref<LWTPaletteHeap>(heap);
  paletteIndex_ = paletteDropIndex_ = index;
  heap->setDraggedPaletteIndex(index);
  return true;
}

void LWTPaletteTabDragSession::moveTo(pf::Point location) {
  if (!rearranging_ && containerGroup_) {
    LWTPaletteHeapGroup* snapped = containerGroup_->mouseDraggedTo(location, containerGroupDelta_);
    snappedGroup_ = pf::Ref<LWTPaletteHeapGroup>(snapped);
  }
  // The group being dragged is excluded, as it lies under the mouse itself and would hide the
  // strips below it.
  LWTPaletteHeapDropSpot spot = manager_.heapDropSpotForMouseLocation(location, containerGroup_.get());
  // A tab that may not leave keeps its last drop index when the mouse is off every strip.
  if (!canDragOut_ && !spot.heap && containerHeap_) spot = {containerHeap_.get(), paletteDropIndex_};
  if (spot.heap) {
    switchToDropSpot(spot);
    updateTabLocation(location, spot.index);
  } else if (rearranging_) {
    switchToGroupDrag(location);
  }
}

void LWTPaletteTabDragSession::switchToDropSpot(const LWTPaletteHeapDropSpot& spot) {
  if (rearranging_ && spot.heap == containerHeap_.get()) return;
  LWTPalette* moved = nullptr;
  if (rearranging_) {
    LWTPaletteHeap* from = containerHeap_.get();
    if (!from || paletteIndex_ < 0 || paletteIndex_ >= int(from->palettes().size())) return;
    // Taken by pointer before finalizing, which can move the palette and change paletteIndex_.
    LWTPalette* palette = from->palettes()[size_t(paletteIndex_)];
    if (!from->canRemovePalette(palette)) return;
    finalizeHeapRearrangement();
    from->removePalette(palette);
    spot.heap->insertPalette(palette, spot.index);
    moved = palette;
  } else {
    if (!containerGroup_ || containerGroup_->heaps().empty()) return;
    LWTPaletteHeap* last = containerGroup_->heaps().back().get();
    if (last->palettes().empty()) return;
    LWTPalette* palette = last->palettes().back();
    containerGroup_->fadeOut();
    last->removePalette(palette);
    spot.heap->insertPalette(palette, spot.index);
    // This reference keeps the group alive once the manager lets go of it.
    dissolved_.push_back(containerGroup_);
    manager_.unregisterHeapGroup(containerGroup_.get());
    containerGroup_ = nullptr;
    snappedGroup_ = nullptr;
    rearranging_ = true;
    moved = palette;
  }
  containerHeap_ = pf::Ref<LWTPaletteHeap>(spot.heap);
  paletteIndex_ = paletteDropIndex_ = spot.heap->indexOfPalette(moved);
  spot.heap->setDraggedPaletteIndex(paletteIndex_);
}

// Keeps the grip at the same relative height when heaps differ in tab size: a press 5 up a
// 20-point tab becomes 10 on a 40-point tab. The x offset is not scaled.
pf::Point LWTPaletteTabDragSession::scaledTabDelta() const {
  pf::Point delta = tabDelta_;
  if (containerHeap_) {
    const float height = containerHeap_->tabRectForPaletteIndex(0).height();
    if (height != originalTabHeight_) delta.y = delta.y * height / originalTabHeight_;
  }
  return delta;
}

void LWTPaletteTabDragSession::updateTabLocation(pf::Point location, int index) {
  if (!containerHeap_) return;
  paletteDropIndex_ = index;
  containerHeap_->setDropCursorIndex(index);
  const pf::Point origin = heapScreenOrigin(*containerHeap_);
  const pf::Point delta = scaledTabDelta();
  containerHeap_->setDraggedTabLocation({location.x - origin.x - delta.x, location.y - origin.y - delta.y});
}

void LWTPaletteTabDragSession::switchToGroupDrag(pf::Point location) {
  LWTPaletteHeap* from = containerHeap_.get();
  if (!from || paletteIndex_ < 0 || paletteIndex_ >= int(from->palettes().size())) return;
  LWTPalette* palette = from->palettes()[size_t(paletteIndex_)];
  if (!from->canRemovePalette(palette)) return;
  finalizeHeapRearrangement();
  pf::Ref<LWTPaletteHeap> heap = from->newDetachPalette(palette);
  const pf::Rect tab = heap->tabRectForPaletteIndex(0);
  // The mouse's offset from the new group's origin. With the tab at y 180 and a grip of 5, delta.y
  // is 185, so a mouse at y 500 puts the origin at 315 and the pressed spot stays under the mouse.
  const pf::Point delta{tab.minX() + tabDelta_.x, tab.minY() + tabDelta_.y * tab.height() / originalTabHeight_};
  LWTPaletteHeapGroup* group = manager_.packHeap(heap, {location.x - delta.x, location.y - delta.y});
  containerGroup_ = pf::Ref<LWTPaletteHeapGroup>(group);
  containerGroupDelta_ = delta;
  containerHeap_ = nullptr;
  rearranging_ = false;
  group->fadeIn();
}

void LWTPaletteTabDragSession::finalizeHeapRearrangement() {
  LWTPaletteHeap* heap = containerHeap_.get();
  if (!heap) return;
  heap->setDraggedPaletteIndex(-1);
  heap->setDropCursorIndex(-1);
  if (paletteIndex_ != paletteDropIndex_) {
    // The drop index is a final slot, while the heap expects an insertion point counted before
    // removal. Moving 1 to 3 therefore passes 4, and moving 3 to 1 passes 1.
    const int to = paletteDropIndex_ > paletteIndex_ ? paletteDropIndex_ + 1 : paletteDropIndex_;
    paletteIndex_ = heap->movePaletteFromIndex(paletteIndex_, to);
    paletteDropIndex_ = paletteIndex_;
  }
}

// A dragged group that snapped to no other stays where it was last moved. The references go last,
// since appendGroup still needs both groups.
void LWTPaletteTabDragSession::release() {
  if (rearranging_) {
    finalizeHeapRearrangement();
  } else if (snappedGroup_ && containerGroup_ && snappedGroup_->manager()) {
    snappedGroup_->appendGroup(containerGroup_.get());
  }
  containerHeap_ = nullptr;
  containerGroup_ = nullptr;
  snappedGroup_ = nullptr;
  dissolved_.clear();
}

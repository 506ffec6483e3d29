#pragma once
// One drag of a palette tab, from the press to the release: the tab moves within its heap, into another heap of
// any group, or out of every heap into a new group of its own that follows the mouse and may join another group.
// The window layer feeds it the mouse's screen locations; it holds what it moves until the drag ends, so that no
// window it started in goes away under the mouse.

#include "ui/palettes/framework/LWTPaletteModel.h"

class LWTPaletteTabDragSession {
 public:
  explicit LWTPaletteTabDragSession(LWTPaletteManager& manager) : manager_(manager) {}
  // The tab at index of the heap was pressed delta from its origin and moved. False when nothing can be dragged
  // (the only tab of a heap whose palettes may not leave).
  bool start(int index, LWTPaletteHeap* heap, pf::Point tabDelta, bool canDragOut);
  void moveTo(pf::Point location);
  void release();

  bool isRearranging() const { return rearranging_; }
  LWTPaletteHeapGroup* containerGroup() const { return containerGroup_.get(); }
  LWTPaletteHeap* containerHeap() const { return containerHeap_.get(); }
  LWTPaletteHeapGroup* snappedGroup() const { return snappedGroup_.get(); }
  int paletteIndex() const { return paletteIndex_; }
  int paletteDropIndex() const { return paletteDropIndex_; }

 private:
  pf::Point heapScreenOrigin(const LWTPaletteHeap& heap) const;
  pf::Point scaledTabDelta() const;
  void switchToDropSpot(const LWTPaletteHeapDropSpot& spot);
  void switchToGroupDrag(pf::Point location);
  void updateTabLocation(pf::Point location, int index);
  void finalizeHeapRearrangement();

  LWTPaletteManager& manager_;
  bool rearranging_ = false;
  bool canDragOut_ = false;
  pf::Point tabDelta_;
  float originalTabHeight_ = 1;
  pf::Ref<LWTPaletteHeapGroup> containerGroup_;
  pf::Point containerGroupDelta_;
  pf::Ref<LWTPaletteHeapGroup> snappedGroup_;
  pf::Ref<LWTPaletteHeap> containerHeap_;
  // Groups dissolved during the drag, kept until it ends.
  std::vector<pf::Ref<LWTPaletteHeapGroup>> dissolved_;
  int paletteIndex_ = -1;
  int paletteDropIndex_ = -1;
};

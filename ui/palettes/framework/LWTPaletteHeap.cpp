/*
 * Keeps an ordered list of palettes shown as tabs, with at most one selected, and works out where
 * those tabs lie. The palettes are held as bare pointers and are not owned. Changes to the list,
 * the selection or the display settings end in notify(), which runs the changed_ callback and then
 * lets the group lay itself out again. The position of a dragged tab and the drop cursor run the
 * callback alone, since they leave the heap's size as it is. selectedIndex_ is -1 or a position in
 * palettes_, so code that shifts the list must shift it too.
 */
#include "ui/palettes/framework/LWTPaletteModel.h"

#include <algorithm>

LWTPaletteHeap::LWTPaletteHeap(int displayMode, int displaySize) : displayMode_(displayMode), displaySize_(displaySize) {}
LWTPaletteHeap::~LWTPaletteHeap() = default;

LWTPalette* LWTPaletteHeap::selectedPalette() const {
  return selectedIndex_ >= 0 && selectedIndex_ < int(palettes_.size()) ? palettes_[size_t(selectedIndex_)] : nullptr;
}

int LWTPaletteHeap::indexOfPalette(const LWTPalette* palette) const {
  const auto it = std::find(palettes_.begin(), palettes_.end(), palette);
  return it == palettes_.end() ? -1 : int(it - palettes_.begin());
}

void LWTPaletteHeap::notify() const {
  if (changed_) changed_();
  if (group_) group_->heapChanged();
}

void LWTPaletteHeap::addPalette(LWTPalette* palette) {
  if (!palette || indexOfPalette(palette) >= 0) return;
  palettes_.push_back(palette);
  notify();
}

void LWTPaletteHeap::insertPalette(LWTPalette* palette, int index) {
  if (!palette || indexOfPalette(palette) >= 0) return;
  index = std::clamp(index, 0, int(palettes_.size()));
  palettes_.insert(palettes_.begin() + index, palette);
  // The selection follows its palette: with index 1 selected, inserting at 1 makes it 2. An empty
  // selection, -1, lies below the clamped index and stays.
  if (selectedIndex_ >= index) selectedIndex_++;
  notify();
}

void LWTPaletteHeap::resignSelection() {
  if (LWTPalette* old = selectedPalette()) {
    old->willResignSelectedPalette();
    old->didResignSelectedPalette();
  }
}

void LWTPaletteHeap::setSelectedPaletteIndex(int index) {
  if (index < -1 || index >= int(palettes_.size()) || index == selectedIndex_) return;
  // Both resign calls reach the old palette while selectedIndex_ still points at it.
  resignSelection();
  selectedIndex_ = index;
  LWTPalette* now = selectedPalette();
  if (now) now->willBecomeSelectedPalette();
  // The view takes the old surface out and puts the new one in.
  notify();
  // Callbacks run by notify() may change the selection again, so the palette is told it became
  // selected only if it still is.
  if (now && now == selectedPalette()) now->didBecomeSelectedPalette();
}

void LWTPaletteHeap::setSelectedPalette(LWTPalette* palette) {
  const int index = indexOfPalette(palette);
  if (index >= 0) setSelectedPaletteIndex(index);
}

void LWTPaletteHeap::selectSurface(int index) {
  LWTPalette* palette = selectedPalette();
  if (!palette || index < 0 || index >= palette->surfaceCount() || index == palette->selectedSurfaceIndex()) return;
  palette->setSelectedSurfaceIndex(index);
  notify();
}

void LWTPaletteHeap::removePalette(LWTPalette* palette) {
  const int k = indexOfPalette(palette);
  if (k < 0) return;
  if (k == selectedIndex_) {
    if (palettes_.size() < 2) {
      resignSelection();
      selectedIndex_ = -1;
    } else {
      // Selects a neighbour before erasing, so the view can swap surfaces while both palettes are
      // still listed. With three palettes and index 1 selected, 2 is chosen and drops to 1 after
      // the erase; with index 2 selected, 1 is chosen and stays.
      setSelectedPaletteIndex(k == int(palettes_.size()) - 1 ? k - 1 : k + 1);
    }
  }
  palettes_.erase(palettes_.begin() + k);
  if (k < selectedIndex_) selectedIndex_--;
  if (draggedIndex_ >= int(palettes_.size())) draggedIndex_ = -1;
  notify();
}

// Takes the palette out first, so that it is not in two heaps at once. This heap may be left empty
// and stays in its group; closing it is up to the caller.
pf::Ref<LWTPaletteHeap> LWTPaletteHeap::newDetachPalette(LWTPalette* palette) {
  removePalette(palette);
  auto heap = pf::make<LWTPaletteHeap>(displayMode_, displaySize_);
  heap->addPalette(palette);
  heap->setSelectedPaletteIndex(0);
  return heap;
}

// t names a gap between tabs, from 0 to n, counted before the palette is taken out. With four
// palettes, moving 0 to gap 3 puts it at index 2, which is returned, and a selection at 2 slides
// to 1.
int LWTPaletteHeap::movePaletteFromIndex(int f, int t) {
  const int n = int(palettes_.size());
  if (f < 0 || f >= n) return f;
  t = std::clamp(t, 0, n);
  if (f == t) return t;
  int s = selectedIndex_;
  if (s == f)
    s = f < t ? t - 1 : t;
  else if (t <= s && s < f)
    s++;
  else if (f < s && s < t)
    s--;
  LWTPalette* palette = palettes_[size_t(f)];
  palettes_.erase(palettes_.begin() + f);
  const int final = f < t ? t - 1 : t;
  palettes_.insert(palettes_.begin() + final, palette);
  selectedIndex_ = s;
  notify();
  return final;
}

// Refuses only the last palette of a heap in the full-screen group, because that group is
// recognised by its number of heaps.
bool LWTPaletteHeap::canRemovePalette(const LWTPalette* palette) const {
  if (indexOfPalette(palette) < 0 || palettes_.size() != 1) return true;
  return !(group_ && group_->manager() && group_->manager()->paletteHeapGroupBelongsToFullScreen(group_));
}

void LWTPaletteHeap::killHeap() {
  if (group_) group_->killHeap(this);
}

void LWTPaletteHeap::setTabDisplayMode(int mode) {
  if (mode == displayMode_) return;
  displayMode_ = mode;
  notify();
}

void LWTPaletteHeap::setTabDisplaySize(int size) {
  if (size == displaySize_) return;
  displaySize_ = size;
  notify();
}

pf::Rect LWTPaletteHeap::tabStripFrame() const {
  const pf::Size tab = LWTPaletteTabSize(displayMode_, displaySize_);
  const pf::Size heap = size();
  return {heap.width - tab.width, LWTPaletteGetMetrics().tabStripBottomInset, tab.width, LWTPaletteTabStripHeight()};
}

// Counts the slots to share the strip: the dragged tab gives up its own and the drop cursor adds
// one. Four tabs with one dragged over the same heap make 3 + 1 = 4, so the height stays steady.
float LWTPaletteHeap::tabHeight() const {
  int slotCount = 0;
  for (int i = 0; i < int(palettes_.size()); ++i)
    if (i != draggedIndex_) slotCount++;
  if (cursorIndex_ != -1) slotCount++;
  if (slotCount == 0) slotCount = int(palettes_.size());
  return LWTPaletteEffectiveTabSize(displayMode_, displaySize_, LWTPaletteTabStripHeight(), unsigned(slotCount)).height;
}

pf::Rect LWTPaletteHeap::tabRectForPaletteIndex(int index) const {
  const pf::Rect strip = tabStripFrame();
  const pf::Rect r = LWTPaletteTabRect(strip.width(), strip.height(), tabHeight(), index);
  return r.offsetBy(strip.minX(), strip.minY());
}

int LWTPaletteHeap::tabIndexAtLocation(pf::Point p) const {
  const pf::Rect strip = tabStripFrame();
  if (!strip.containsPoint(p)) return -1;
  const float height =
      LWTPaletteEffectiveTabSize(displayMode_, displaySize_, strip.height(), unsigned(palettes_.size())).height;
  return LWTPaletteTabHitTest(strip.height(), height, {p.x - strip.minX(), p.y - strip.minY()}, int(palettes_.size()));
}

void LWTPaletteHeap::setDraggedPaletteIndex(int index) {
  if (index == draggedIndex_) return;
  draggedIndex_ = index;
  notify();
}

void LWTPaletteHeap::setDraggedTabLocation(pf::Point point) {
  draggedTabY_ = point.y - tabStripFrame().minY();
  if (changed_) changed_();
}

void LWTPaletteHeap::setDropCursorIndex(int index) {
  index = std::min(index, int(palettes_.size()));
  if (index == cursorIndex_) return;
  cursorIndex_ = index;
  if (changed_) changed_();
}

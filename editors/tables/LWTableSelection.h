#pragma once
// The range of cells the table editor has selected, as the views draw it: a grey veil over each selected cell. It
// keeps the cells as absolute specs (the piece's character and the cell's rectangle in it), answers where each lies
// in a rendered container, and asks its owner to redraw whenever the range changes. Drawing can be suspended (the
// editor's trigger brackets); leaving the last level draws again.

#include <cstdint>
#include <vector>

#include "editing/LWCellSpec.h"
#include "platform/foundation/Range.h"

class LWStrikeBox;

class LWTableSelectionOwner {
 public:
  virtual ~LWTableSelectionOwner() = default;
  // Redraw what the selection covers.
  virtual void selectionOwnerRefreshRendering() = 0;
};

class LWTableSelection final : public pf::Object {
 public:
  // The veil: black at this alpha over every selected cell.
  static constexpr float kVeilAlpha = 0.25f;

  explicit LWTableSelection(LWTableSelectionOwner* owner) : owner_(owner) {}

  // The old cells are redrawn (wiped), then the new ones.
  void setSelection(std::vector<pf::Ref<LWCellSpec>> specs);
  const std::vector<pf::Ref<LWCellSpec>>& cellSpecs() const { return specs_; }
  bool isEmpty() const { return specs_.empty(); }
  // Asks the owner to redraw, unless drawing is suspended.
  void invalidate();
  void disableRendering();
  // Logs "LWTableSelection: illegal nesting level" when it falls below 0.
  void enableRendering();
  bool renderingEnabled() const { return level_ == 0; }
  // The rectangles of cells (absolute specs, piece by piece) that a container shows, in its own coordinates (y up).
  static std::vector<pf::Rect> cellRectsInContainer(const std::vector<pf::Ref<LWCellSpec>>& specs,
                                                    const LWStrikeBox& container);

 private:
  LWTableSelectionOwner* owner_;
  std::vector<pf::Ref<LWCellSpec>> specs_;
  int32_t level_ = 0;
};

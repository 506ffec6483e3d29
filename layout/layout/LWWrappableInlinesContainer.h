#pragma once
// Wrappable inline images of a column being laid out. An inline image with a wrap kind does not sit in its line:
// it is anchored at its character and floats to the left edge, the right edge or the middle of the column below
// the text before it; the container places each image (beside the earlier images of the same line, below them,
// or below everything placed so far) and records its rectangle as an auxiliary zone of the column's wrapping
// zones, so that the following lines wrap around it. Positions are in column coordinates, y growing downwards.
#include <cstdint>
#include <vector>
#include "layout/layout/LWLayoutProtocols.h"
#include "layout/linesetting/LWWrappingZones.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWInlineImage;

// A model inline image in the line that anchors it.
class LWPlannedWrappableInlineImage final : public LWWrapableInlineElement {
 public:
  LWPlannedWrappableInlineImage(LWInlineImage* image, uint32_t offsetInLine);
  LWInlineImage* inlineImage() const { return inlineImage_.get(); }
  uint32_t lineOffset() const override { return lineOffset_; }
  void setLineOffset(uint32_t o) override { lineOffset_ = o; }
  uint32_t offsetInLine() const override { return offsetInLine_; }
  int32_t wrapAroundTypeValue() const override;
  float wrapAroundExtraSpace() const override;
  pf::Size effectiveSize() const override { return effectiveSize_; }
  pf::Size calculateAndSetEffectiveSizeWithColumnWidth(float width) override;
  void setFlippedOrigin(pf::Point o) override { flippedOrigin_ = o; }
  pf::Point flippedOrigin() const override { return flippedOrigin_; }

 private:
  pf::Ref<LWInlineImage> inlineImage_;
  uint32_t lineOffset_ = 0;
  uint32_t offsetInLine_;
  pf::Point flippedOrigin_;
  pf::Size effectiveSize_;
};

// Two floats that differ by less than 0.00001.
bool floatsEqual(float a, float b);

class LWWrappableInlinesContainer final : public pf::Object {
 public:
  explicit LWWrappableInlinesContainer(float columnWidth) : columnWidth_(columnWidth) {}

  // A run of lines between two bottoms; the images in it, if any.
  struct Section {
    float bottom = 0;
    std::vector<pf::Ref<LWWrapableInlineElement>> inlines;
  };

  const std::vector<pf::Ref<LWWrapableInlineElement>>& inlines() const { return inlines_; }
  bool hasInlines() const { return !inlines_.empty(); }
  float maxInlineExtent() const { return maxInlineExtent_; }
  float columnWidth() const { return columnWidth_; }

  // Places the image (fittingHeight: the height left in the column, 0 for no limit; textAdvance: where the
  // anchoring line stands). NO when it does not fit and is not forced. zones is made when null.
  bool addWrapableInline(LWWrapableInlineElement* element, bool rtl, bool force, float fittingHeight,
                         float textAdvance, pf::Ref<LWColumnWrappingZones>& zones);
  void addSingleWrappableInline(LWWrapableInlineElement* element, float top, pf::Size size,
                                pf::Ref<LWColumnWrappingZones>& zones);
  void removeAllInlines(pf::Ref<LWColumnWrappingZones>& zones);
  // Takes out the images anchored at or after the line offset (the engine backs up to that line).
  void pullWrappableInlinesAfter(uint32_t lineOffset, pf::Ref<LWColumnWrappingZones>& zones,
                                 LWWrapableInlineList* removed = nullptr);
  void recalcMaxWrappableInlineExtent();
  // The sections that group lines around images in a frame of the given height.
  std::vector<Section> wrappingSectionsWithHeight(float height) const;

 private:
  static LWWrapZone zoneFor(LWWrapableInlineElement* e);
  void ensureZones(pf::Ref<LWColumnWrappingZones>& zones) const;

  std::vector<pf::Ref<LWWrapableInlineElement>> inlines_;
  float columnWidth_;
  float maxInlineExtent_ = 0;
};

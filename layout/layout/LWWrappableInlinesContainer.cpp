/*
 * Places floating images in a column and keeps the column's wrapping zones in step with them. The
 * list of images and the auxiliary zones run in parallel: the zone at an index belongs to the
 * image at that index, so each insertion or removal changes both. An image gets its size first,
 * then its origin, and its zone is recorded last, from the finished frame. The zones object
 * belongs to the caller; it is made when the first image arrives and let go once it is empty.
 */
#include "layout/layout/LWWrappableInlinesContainer.h"

#include <algorithm>
#include <cmath>
#include "model/objects/LWInlineImage.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/Object.h"

namespace {

enum class Side { Centre, Right, Left, Other };

// The wrap kinds for left and right name the side of the text, so the image goes to the opposite
// edge; the two aligned skip kinds name the image's own edge.
Side sideOfKind(int32_t kind) {
  switch (kind) {
    case LWWrapNone:
    case LWWrapBoth:
    case LWWrapBiggerSide:
    case LWWrapSkip: return Side::Centre;
    case LWWrapLeft:
    case LWWrapSkipAlignRight: return Side::Right;
    case LWWrapRight:
    case LWWrapSkipAlignLeft: return Side::Left;
    default: return Side::Other;
  }
}

}  // namespace

// The tolerance is absolute: from 128 upwards neighbouring floats lie further apart than this, so
// there it asks for identical values.
bool floatsEqual(float a, float b) { return std::fabs(a - b) < 0.00001f; }

LWPlannedWrappableInlineImage::LWPlannedWrappableInlineImage(LWInlineImage* image, uint32_t offsetInLine)
    : inlineImage_(image), offsetInLine_(offsetInLine) {}

int32_t LWPlannedWrappableInlineImage::wrapAroundTypeValue() const {
  LWWrapAroundType* t = inlineImage_->wrapAroundType();
  return t ? t->value() : 0;
}

float LWPlannedWrappableInlineImage::wrapAroundExtraSpace() const { return inlineImage_->wrapAroundExtraSpace(); }

// Shrinks a too wide image in proportion and never enlarges one: 600 by 300 in a column of 400
// becomes 400 by 200. The stored size is what later row computations read.
pf::Size LWPlannedWrappableInlineImage::calculateAndSetEffectiveSizeWithColumnWidth(float width) {
  pf::Size s = inlineImage_->boundsWithBleed();
  if (s.width > width && s.width > 0) s = pf::Size{width, s.height * width / s.width};
  effectiveSize_ = s;
  return s;
}

LWWrapZone LWWrappableInlinesContainer::zoneFor(LWWrapableInlineElement* e) {
  return LWWrapZone{e->flippedFrame(), e->wrapAroundExtraSpace(), e->wrapAroundTypeValue()};
}

void LWWrappableInlinesContainer::ensureZones(pf::Ref<LWColumnWrappingZones>& zones) const {
  if (!zones) zones = pf::make<LWColumnWrappingZones>(std::vector<LWWrapZone>{}, columnWidth_);
}

void LWWrappableInlinesContainer::addSingleWrappableInline(LWWrapableInlineElement* e, float top, pf::Size size,
                                                           pf::Ref<LWColumnWrappingZones>& zones) {
  // Taken before the image is appended, so that it is the image's own index and also that of its
  // zone.
  uint32_t index = static_cast<uint32_t>(inlines_.size());
  inlines_.push_back(pf::Ref<LWWrapableInlineElement>(e));
  float x = 0;
  switch (sideOfKind(e->wrapAroundTypeValue())) {
    case Side::Centre: x = columnWidth_ / 2 - size.width / 2; break;
    case Side::Right: x = columnWidth_ - size.width; break;
    default: x = 0; break;
  }
  e->setFlippedOrigin(pf::Point{x, top});
  ensureZones(zones);
  zones->replaceAuxZones(index, 0, {zoneFor(e)});
  maxInlineExtent_ = std::max(maxInlineExtent_, top + size.height);
}

// Tries three places in turn: beside the last row when the anchoring line is the same and the
// width suffices, under that row for the same line, or below everything placed so far for another
// line. A refusal leaves the list and the zones untouched, though the image's size has been set.
bool LWWrappableInlinesContainer::addWrapableInline(LWWrapableInlineElement* e, bool rtl, bool force, float F,
                                                    float A, pf::Ref<LWColumnWrappingZones>& zones) {
  pf::Size size = e->calculateAndSetEffectiveSizeWithColumnWidth(columnWidth_);
  float w = size.width, h = size.height, x = e->wrapAroundExtraSpace();
  auto fits = [&](float bottom) { return F == 0 || bottom <= F; };
  auto alone = [&](float top) {
    addSingleWrappableInline(e, top, size, zones);
    return true;
  };
  if (inlines_.empty()) {
    if (!fits(A + x + h) && !force) return false;
    return alone(A + x);
  }
  // The last row: the images at the end anchored in one line with one row top.
  const LWWrapableInlineElement* lastImage = inlines_.back().get();
  uint32_t L = lastImage->lineOffset();
  // Images in a row may have different extra space above them, so rows are compared by the top
  // before that space.
  float T = lastImage->flippedOrigin().y - lastImage->wrapAroundExtraSpace();
  size_t rowStart = inlines_.size();
  float G = 0, D = 0;
  while (rowStart > 0) {
    const LWWrapableInlineElement* p = inlines_[rowStart - 1].get();
    if (p->lineOffset() != L || !floatsEqual(p->flippedOrigin().y - p->wrapAroundExtraSpace(), T)) break;
    --rowStart;
    G += p->effectiveSize().width;
    // The row's depth, from its top to its lowest image bottom, extra space included.
    D = std::max(D, p->wrapAroundExtraSpace() + p->effectiveSize().height);
  }
  if (e->lineOffset() == L && columnWidth_ >= G + w) {
    if (!fits(T + x + h)) return force ? alone(A + x) : false;
    inlines_.push_back(pf::Ref<LWWrapableInlineElement>(e));
    // The whole row is set again, since a new image can move the centred ones. Left images fill
    // from the left edge inwards, right images from the right edge, the earliest outermost.
    float l = 0, r = columnWidth_, K = 0;
    std::vector<LWWrapableInlineElement*> centred;
    for (size_t i = rowStart; i < inlines_.size(); ++i) {
      LWWrapableInlineElement* p = inlines_[i].get();
      float pw = p->effectiveSize().width, top = T + p->wrapAroundExtraSpace();
      switch (sideOfKind(p->wrapAroundTypeValue())) {
        case Side::Left: p->setFlippedOrigin(pf::Point{l, top}); l += pw; break;
        case Side::Right: r -= pw; p->setFlippedOrigin(pf::Point{r, top}); break;
        case Side::Centre: centred.push_back(p); K += pw; break;
        case Side::Other: break;
      }
    }
    // Centred images share the middle of the gap left over. In a column of 400 with 100 taken left
    // and 60 right, the middle is 220; images of 40 and 60 then start at 170 and 210, or right to
    // left at 230 and 170.
    float m = (l + r) / 2;
    float edge = rtl ? m + K / 2 : m - K / 2;
    for (LWWrapableInlineElement* p : centred) {
      float pw = p->effectiveSize().width, top = T + p->wrapAroundExtraSpace();
      if (rtl) {
        edge -= pw;
        p->setFlippedOrigin(pf::Point{edge, top});
      } else {
        p->setFlippedOrigin(pf::Point{edge, top});
        edge += pw;
      }
    }
    std::vector<LWWrapZone> records;
    for (size_t i = rowStart; i < inlines_.size(); ++i) records.push_back(zoneFor(inlines_[i].get()));
    ensureZones(zones);
    // The new image has no zone yet and is not counted: with rowStart 2 and five images, two zones
    // are replaced by three.
    uint32_t oldCount = static_cast<uint32_t>(inlines_.size() - 1 - rowStart);
    zones->replaceAuxZones(static_cast<uint32_t>(rowStart), oldCount, records);
    maxInlineExtent_ = std::max(maxInlineExtent_, T + x + h);
    return true;
  }
  if (e->lineOffset() == L) {
    float top = T + D + x;
    if (!fits(top + h)) return force ? alone(A + x) : false;
    return alone(top);
  }
  // An earlier image reaching lower than the anchoring line pushes this one down: with an extent
  // of 180, A 150 and x 12, the top is 180, not 162.
  float top = std::max(maxInlineExtent_, A + x);
  if (!fits(top + h)) return force ? alone(A + x) : false;
  return alone(top);
}

void LWWrappableInlinesContainer::removeAllInlines(pf::Ref<LWColumnWrappingZones>& zones) {
  if (inlines_.empty()) return;
  if (zones) {
    // The zones go first, because their count is read from the list.
    zones->replaceAuxZones(0, static_cast<uint32_t>(inlines_.size()), {});
    if (zones->isEmpty()) zones = nullptr;
  }
  inlines_.clear();
  maxInlineExtent_ = 0;
}

void LWWrappableInlinesContainer::pullWrappableInlinesAfter(uint32_t o, pf::Ref<LWColumnWrappingZones>& zones,
                                                            LWWrapableInlineList* removed) {
  // Scanning from the end relies on images being stored in order of line offset. With offsets 10,
  // 10, 40 and 55 and o 40, the first two stay.
  size_t keep = inlines_.size();
  while (keep > 0 && inlines_[keep - 1]->lineOffset() >= o) --keep;
  if (keep == inlines_.size()) return;
  if (zones) {
    zones->replaceAuxZones(static_cast<uint32_t>(keep), static_cast<uint32_t>(inlines_.size() - keep), {});
    if (zones->isEmpty()) zones = nullptr;
  }
  if (removed) removed->insert(removed->end(), inlines_.begin() + static_cast<ptrdiff_t>(keep), inlines_.end());
  inlines_.resize(keep);
  // The removed images may have been the lowest, and the maximum cannot be lowered without looking
  // at the rest again.
  recalcMaxWrappableInlineExtent();
}

void LWWrappableInlinesContainer::recalcMaxWrappableInlineExtent() {
  maxInlineExtent_ = 0;
  for (const auto& e : inlines_) maxInlineExtent_ = std::max(maxInlineExtent_, e->flippedFrame().maxY());
}

// Images that overlap or lie at most 1 apart vertically share a section. Images at 100 to 180 and
// 150 to 220 in a height of 400 give an empty section ending at 100, one with both images ending
// at 220, and an empty one ending at 400.
std::vector<LWWrappableInlinesContainer::Section> LWWrappableInlinesContainer::wrappingSectionsWithHeight(
    float H) const {
  std::vector<Section> out;
  float p = 0;
  size_t i = 0;
  while (i < inlines_.size()) {
    Section s;
    pf::Rect f = inlines_[i]->flippedFrame();
    float t0 = f.minY(), b = f.maxY();
    s.inlines.push_back(inlines_[i++]);
    while (i < inlines_.size() && inlines_[i]->flippedFrame().minY() <= b + 1) {
      b = std::max(b, inlines_[i]->flippedFrame().maxY());
      s.inlines.push_back(inlines_[i++]);
    }
    if (t0 - p > 1) out.push_back(Section{t0, {}});
    s.bottom = b;
    out.push_back(std::move(s));
    p = b;
  }
  // Without images this gives one plain section for the whole height; when the images reach H or
  // beyond, nothing is added.
  if (p < H) out.push_back(Section{H, {}});
  return out;
}

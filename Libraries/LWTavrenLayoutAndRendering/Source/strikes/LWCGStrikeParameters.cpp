/*
 * Packs the drawing attributes of a glyph run into one reference-counted block that holds only the
 * parts in use. A small header with the count and the flags is followed by the present parts in
 * order of their flag bits. The getters add up the sizes of the parts before the wanted one to
 * find it, so the size table, the flag order and the order of writing must agree. A null block is
 * valid everywhere and means no attributes.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/strikes/LWCGStrikeParameters.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Libraries/LWTavrenLayoutAndRendering/Source/glyphs/GRARunAttributes.h"

struct LWCGStrikeParameters {
  uint32_t refCount;
  uint32_t flags;
  // The present parts follow.
};

namespace {

// Part sizes by flag bit, in packing order.
constexpr uint32_t kPartSizes[8] = {12, 20, 4, 20, 12, 4, 8, 0};

// Adds the sizes of the present parts whose flag is lower than before. A block with only a fill
// colour and a line type has the line type at 12, after the colour; passing 0x100 counts all eight
// bits and gives 16.
uint32_t partsSize(uint32_t flags, uint32_t before) {
  uint32_t size = 0;
  for (uint32_t bit = 0; bit < 8 && (1u << bit) < before; bit++)
    if (flags & (1u << bit)) size += kPartSizes[bit];
  return size;
}

// The pointer leads into the block, so it is valid only until the last release.
const unsigned char* part(const LWCGStrikeParameters* p, uint32_t flag) {
  if (!p || !(p->flags & flag)) return nullptr;
  return reinterpret_cast<const unsigned char*>(p + 1) + partsSize(p->flags, flag);
}

template <class T>
const T* typedPart(const LWCGStrikeParameters* p, uint32_t flag) {
  return reinterpret_cast<const T*>(part(p, flag));
}

}  // namespace

// The size table and the copies below use these sizes as plain numbers, so a changed struct has to
// stop the build here.
static_assert(sizeof(LWCGStrikeParameters) == 8 && sizeof(LWRGBColor) == 12 && sizeof(LWCGSPStrokePart) == 20 &&
              sizeof(LWCGSPChangePart) == 8);

LWCGStrikeParameters* LWCGSP_AllocWithGlyphRunAttributes(const GRARunAttributes& a) {
  uint32_t flags = 0;
  if (a.fillType == 1) flags |= LWCGSPFillColor;
  if (a.strokeType != 0) flags |= LWCGSPStroke;
  if (a.lineType != 0) flags |= LWCGSPLine;
  if (a.lineStrokeType != 0) flags |= LWCGSPLineStroke;
  if (a.backgroundType == 1) flags |= LWCGSPBackgroundColor;
  if (a.markerType != 0) flags |= LWCGSPMarkerType;
  if (a.characterInsertionDeletionType != 0) flags |= LWCGSPChange;
  // Hyperlink is tested after this return, so a run that is only a hyperlink gets no block and its
  // flag is not kept.
  if (flags == 0) return nullptr;
  if (a.isHyperlink) flags |= LWCGSPHyperlink;
  const uint32_t size = sizeof(LWCGStrikeParameters) + partsSize(flags, 0x100);
  // Parts hold floats and 32-bit integers only; malloc's alignment suits them all.
  auto* p = static_cast<LWCGStrikeParameters*>(std::malloc(size));
  // Null already means that there is nothing to store, so failed memory has to be reported by an
  // exception.
  if (!p) throw std::bad_alloc();
  // The caller owns this first reference and gives it up with LWCGSP_Release.
  p->refCount = 1;
  p->flags = flags;
  unsigned char* out = reinterpret_cast<unsigned char*>(p + 1);
  auto put = [&out](const void* data, size_t n) {
    std::memcpy(out, data, n);
    out += n;
  };
  // The parts have to be written in ascending flag order, since no offsets are stored.
  if (flags & LWCGSPFillColor) put(&a.fillColor, 12);
  if (flags & LWCGSPStroke) {
    LWCGSPStrokePart s{a.strokeType, a.strokeWeight, a.strokeColor};
    put(&s, 20);
  }
  if (flags & LWCGSPLine) put(&a.lineType, 4);
  if (flags & LWCGSPLineStroke) {
    LWCGSPStrokePart s{a.lineStrokeType, a.lineStrokeWeight, a.lineStrokeColor};
    put(&s, 20);
  }
  if (flags & LWCGSPBackgroundColor) put(&a.backgroundColor, 12);
  if (flags & LWCGSPMarkerType) put(&a.markerType, 4);
  if (flags & LWCGSPChange) {
    LWCGSPChangePart c{a.characterInsertionDeletionAuthorID, a.characterInsertionDeletionType};
    put(&c, 8);
  }
  return p;
}

LWCGStrikeParameters* LWCGSP_Retain(LWCGStrikeParameters* p) {
  if (p) p->refCount++;
  return p;
}

void LWCGSP_Release(LWCGStrikeParameters* p) {
  if (p && --p->refCount == 0) std::free(p);
}

uint32_t LWCGSP_GetFlags(const LWCGStrikeParameters* p) { return p ? p->flags : 0; }
uint32_t LWCGSP_Size(const LWCGStrikeParameters* p) {
  return p ? uint32_t(sizeof(LWCGStrikeParameters)) + partsSize(p->flags, 0x100) : 0;
}
const LWRGBColor* LWCGSP_GetFillColor(const LWCGStrikeParameters* p) { return typedPart<LWRGBColor>(p, LWCGSPFillColor); }
const LWCGSPStrokePart* LWCGSP_GetStroke(const LWCGStrikeParameters* p) {
  return typedPart<LWCGSPStrokePart>(p, LWCGSPStroke);
}
const int32_t* LWCGSP_GetLine(const LWCGStrikeParameters* p) { return typedPart<int32_t>(p, LWCGSPLine); }
const LWCGSPStrokePart* LWCGSP_GetLineStroke(const LWCGStrikeParameters* p) {
  return typedPart<LWCGSPStrokePart>(p, LWCGSPLineStroke);
}
const LWRGBColor* LWCGSP_GetBackgroundColor(const LWCGStrikeParameters* p) {
  return typedPart<LWRGBColor>(p, LWCGSPBackgroundColor);
}
const int32_t* LWCGSP_GetMarkerType(const LWCGStrikeParameters* p) { return typedPart<int32_t>(p, LWCGSPMarkerType); }
const uint32_t* LWCGSP_GetInsertionDeletionAuthorID(const LWCGStrikeParameters* p) {
  return typedPart<uint32_t>(p, LWCGSPChange);
}
const int32_t* LWCGSP_GetInsertionDeletionType(const LWCGStrikeParameters* p) {
  // The change part holds the author ID in its first four bytes and the type in the next four.
  const unsigned char* c = part(p, LWCGSPChange);
  return c ? reinterpret_cast<const int32_t*>(c + 4) : nullptr;
}

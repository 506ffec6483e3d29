/*
 * Packs the optional drawing attributes of a glyph run into one malloc'd block: a header with a
 * count and a flag word, then the data of the flagged parts without gaps. The allocator writes the
 * parts in ascending flag order, and the part getters find theirs by adding up the sizes of the
 * flagged parts below it, so the size table, the write order and the flag values must agree.
 * Getters hand out pointers into the block, which hold only as long as a count on it is kept. The
 * self-test sends combinations of parts through the allocator and the getters.
 */
#include "layout/strikes/LWCGStrikeParameters.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "layout/glyphs/GRARunAttributes.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"

// The header is eight bytes, so p + 1 addresses the first part. The flags fix the layout and size
// of what follows and must not change once the block is filled.
struct LWCGStrikeParameters {
  uint32_t refCount;
  uint32_t flags;
  // The present parts follow.
};

namespace {

// Part sizes by flag bit, in packing order.
constexpr uint32_t kPartSizes[8] = {12, 20, 4, 20, 12, 4, 8, 0};

// Adds the sizes of the flagged parts whose bit lies below before. A part's own flag gives its
// offset after the header; 0x100, above all eight bits, gives the total. With flags 0x15, before
// 0x10 gives 12 + 4 = 16 and before 0x100 gives 28.
uint32_t partsSize(uint32_t flags, uint32_t before) {
  uint32_t size = 0;
  for (uint32_t bit = 0; bit < 8 && (1u << bit) < before; bit++)
    if (flags & (1u << bit)) size += kPartSizes[bit];
  return size;
}

// The flag must be a single bit, since it serves both as the presence test and as the limit for
// the offset sum.
const unsigned char* part(const LWCGStrikeParameters* p, uint32_t flag) {
  if (!p || !(p->flags & flag)) return nullptr;
  return reinterpret_cast<const unsigned char*>(p + 1) + partsSize(p->flags, flag);
}

// The cast needs aligned data: every part size is a multiple of four, so each part starts on a
// four-byte boundary.
template <class T>
const T* typedPart(const LWCGStrikeParameters* p, uint32_t flag) {
  return reinterpret_cast<const T*>(part(p, flag));
}

}  // namespace

// The allocator copies with literal sizes and the getters cast onto the packed bytes, so a type
// that grew or gained padding would shift the parts after it. The build stops here instead.
static_assert(sizeof(LWCGStrikeParameters) == 8 && sizeof(LWRGBColor) == 12 && sizeof(LWCGSPStrokePart) == 20 &&
              sizeof(LWCGSPChangePart) == 8);

// The new block carries a count of one that belongs to the caller, to be released or adopted.
LWCGStrikeParameters* LWCGSP_AllocWithGlyphRunAttributes(const GRARunAttributes& a) {
  uint32_t flags = 0;
  // Fill and background count as present only for type 1; the other parts for any non-zero type.
  if (a.fillType == 1) flags |= LWCGSPFillColor;
  if (a.strokeType != 0) flags |= LWCGSPStroke;
  if (a.lineType != 0) flags |= LWCGSPLine;
  if (a.lineStrokeType != 0) flags |= LWCGSPLineStroke;
  if (a.backgroundType == 1) flags |= LWCGSPBackgroundColor;
  if (a.markerType != 0) flags |= LWCGSPMarkerType;
  if (a.characterInsertionDeletionType != 0) flags |= LWCGSPChange;
  // Tested before the hyperlink bit joins, so that this bit cannot bring about a block by itself.
  // With a line present, a hyperlink gives flags 0x84 and a block of 8 + 4 = 12 bytes.
  if (flags == 0) return nullptr;
  if (a.isHyperlink) flags |= LWCGSPHyperlink;
  const uint32_t size = sizeof(LWCGStrikeParameters) + partsSize(flags, 0x100);
  // Parts hold floats and 32-bit integers only; malloc's alignment suits them all.
  auto* p = static_cast<LWCGStrikeParameters*>(std::malloc(size));
  if (!p) throw std::bad_alloc();
  p->refCount = 1;
  p->flags = flags;
  unsigned char* out = reinterpret_cast<unsigned char*>(p + 1);
  // Each call appends at the cursor and moves it on. The calls below must keep flag order and
  // write exactly the table's size, or a getter would read another part's bytes.
  auto put = [&out](const void* data, size_t n) {
    std::memcpy(out, data, n);
    out += n;
  };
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
    // The author ID comes first; the change type getter counts on finding the type four bytes in.
    LWCGSPChangePart c{a.characterInsertionDeletionAuthorID, a.characterInsertionDeletionType};
    put(&c, 8);
  }
  return p;
}

LWCGStrikeParameters* LWCGSP_Retain(LWCGStrikeParameters* p) {
  if (p) p->refCount++;
  return p;
}

// The parts are plain data, so freeing the memory at the last count is all the cleanup needed.
// Null is accepted.
void LWCGSP_Release(LWCGStrikeParameters* p) {
  if (p && --p->refCount == 0) std::free(p);
}

uint32_t LWCGSP_GetFlags(const LWCGStrikeParameters* p) { return p ? p->flags : 0; }
// With all seven data parts this is 8 + 80 = 88 bytes; the hyperlink bit adds nothing.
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
  const unsigned char* c = part(p, LWCGSPChange);
  return c ? reinterpret_cast<const int32_t*>(c + 4) : nullptr;
}

namespace {

// Builds a block from default attributes with exactly the parts whose bits are in number, reads every part back
// and compares.
bool performNumberedTest(uint32_t number) {
  GRARunAttributes a;
  GRA_FillDefaultAttributes(&a, LWFontMetrics{0.8f, 0.2f, 0, 0.1f, 0.05f, 0.5f});
  // The types are cleared first so that number alone decides which parts are present.
  a.fillType = 0;
  a.strokeType = 0;
  a.lineType = 0;
  a.lineStrokeType = 0;
  a.backgroundType = 0;
  a.markerType = 0;
  a.characterInsertionDeletionType = 0;
  if (number & 0x01) a.fillType = 1, a.fillColor = {0.25f, 0.5f, 0.75f};
  if (number & 0x02) a.strokeType = 2, a.strokeWeight = 1.5f, a.strokeColor = {0.1f, 0.2f, 0.3f};
  if (number & 0x04) a.lineType = LWCGLineUnder | LWCGLineThrough;
  if (number & 0x08) a.lineStrokeType = 3, a.lineStrokeWeight = -50, a.lineStrokeColor = {0.9f, 0.8f, 0.7f};
  if (number & 0x10) a.backgroundType = 1, a.backgroundColor = {1, 1, 0};
  if (number & 0x20) a.markerType = 4;
  if (number & 0x40) a.characterInsertionDeletionType = 2, a.characterInsertionDeletionAuthorID = 12;
  LWCGStrikeParameters* p = LWCGSP_AllocWithGlyphRunAttributes(a);
  auto same = [](const LWRGBColor& x, const LWRGBColor& y) {
    return x.Red == y.Red && x.Green == y.Green && x.Blue == y.Blue;
  };
  // The mask drops the hyperlink bit, which number does not cover. The later checks run only while
  // ok holds, so a getter's result is dereferenced only once its flag is known to be set.
  bool ok = (number == 0) == (p == nullptr) && (LWCGSP_GetFlags(p) & 0x7F) == number;
  if (ok && (number & 0x01)) ok = same(*LWCGSP_GetFillColor(p), a.fillColor);
  if (ok && (number & 0x02)) {
    const LWCGSPStrokePart* s = LWCGSP_GetStroke(p);
    ok = s->type == a.strokeType && s->weight == a.strokeWeight && same(s->color, a.strokeColor);
  }
  if (ok && (number & 0x04)) ok = *LWCGSP_GetLine(p) == a.lineType;
  if (ok && (number & 0x08)) {
    const LWCGSPStrokePart* s = LWCGSP_GetLineStroke(p);
    ok = s->type == a.lineStrokeType && s->weight == a.lineStrokeWeight && same(s->color, a.lineStrokeColor);
  }
  if (ok && (number & 0x10)) ok = same(*LWCGSP_GetBackgroundColor(p), a.backgroundColor);
  if (ok && (number & 0x20)) ok = *LWCGSP_GetMarkerType(p) == a.markerType;
  if (ok && (number & 0x40))
    ok = *LWCGSP_GetInsertionDeletionAuthorID(p) == a.characterInsertionDeletionAuthorID &&
         *LWCGSP_GetInsertionDeletionType(p) == a.characterInsertionDeletionType;
  LWCGSP_Release(p);
  return ok;
}

}  // namespace

bool TestStrikeParameters() {
  bool all = true;
  for (uint32_t number = 0; number < 128; number++) {
    // Run before it is combined with all, so that one failure does not keep the remaining
    // combinations from being tested and logged.
    const bool ok = performNumberedTest(number);
    all = all && ok;
    pf::log("Test number %lu: %@", static_cast<unsigned long>(number), pf::String(ok ? u"Success" : u"Failed"));
  }
  return all;
}

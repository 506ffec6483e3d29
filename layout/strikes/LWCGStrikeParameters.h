#pragma once
// The drawing parameters of a glyph run in one compact, counted block: flags, then only the parts that are present,
// packed in flag order. Runs cut from the same attributes share one block.

#include <cstdint>
#include <utility>

#include "foundation/geometry/LWRGBColor.h"

struct GRARunAttributes;

enum : uint32_t {
  LWCGSPFillColor = 0x01,        // 12 bytes: red, green, blue
  LWCGSPStroke = 0x02,           // 20 bytes: type, weight, colour
  LWCGSPLine = 0x04,             // 4 bytes: kind bits
  LWCGSPLineStroke = 0x08,       // 20 bytes: type, weight, colour of the lines
  LWCGSPBackgroundColor = 0x10,  // 12 bytes
  LWCGSPMarkerType = 0x20,       // 4 bytes
  LWCGSPChange = 0x40,           // 8 bytes: author ID, change type (2 deletion)
  LWCGSPHyperlink = 0x80,        // no data
};

// Line kind bits.
enum : int32_t { LWCGLineUnder = 1, LWCGLineThrough = 2, LWCGLineOver = 4, LWCGLineDoubled = 0x10 };

struct LWCGSPStrokePart {
  int32_t type;
  float weight;
  LWRGBColor color;
};
struct LWCGSPChangePart {
  uint32_t authorID;
  int32_t type;
};

struct LWCGStrikeParameters;

// A block from run attributes; null when no part with data is present (a bare hyperlink flag makes none).
LWCGStrikeParameters* LWCGSP_AllocWithGlyphRunAttributes(const GRARunAttributes& attributes);
LWCGStrikeParameters* LWCGSP_Retain(LWCGStrikeParameters* p);
void LWCGSP_Release(LWCGStrikeParameters* p);

// Holds one count of a block: adopts the count of a block just allocated, retains on copy, releases when it goes.
class LWCGStrikeParametersHeld {
 public:
  LWCGStrikeParametersHeld() = default;
  static LWCGStrikeParametersHeld adopt(LWCGStrikeParameters* allocated) { return LWCGStrikeParametersHeld(allocated); }
  static LWCGStrikeParametersHeld retain(LWCGStrikeParameters* p) { return LWCGStrikeParametersHeld(LWCGSP_Retain(p)); }
  LWCGStrikeParametersHeld(const LWCGStrikeParametersHeld& o) : p_(LWCGSP_Retain(o.p_)) {}
  LWCGStrikeParametersHeld(LWCGStrikeParametersHeld&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  LWCGStrikeParametersHeld& operator=(LWCGStrikeParametersHeld o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~LWCGStrikeParametersHeld() { LWCGSP_Release(p_); }
  LWCGStrikeParameters* get() const { return p_; }

 private:
  explicit LWCGStrikeParametersHeld(LWCGStrikeParameters* p) : p_(p) {}
  LWCGStrikeParameters* p_ = nullptr;
};

uint32_t LWCGSP_GetFlags(const LWCGStrikeParameters* p);
// Each part, or null when the block is null or lacks it.
const LWRGBColor* LWCGSP_GetFillColor(const LWCGStrikeParameters* p);
const LWCGSPStrokePart* LWCGSP_GetStroke(const LWCGStrikeParameters* p);
const int32_t* LWCGSP_GetLine(const LWCGStrikeParameters* p);
const LWCGSPStrokePart* LWCGSP_GetLineStroke(const LWCGStrikeParameters* p);
const LWRGBColor* LWCGSP_GetBackgroundColor(const LWCGStrikeParameters* p);
const int32_t* LWCGSP_GetMarkerType(const LWCGStrikeParameters* p);
const uint32_t* LWCGSP_GetInsertionDeletionAuthorID(const LWCGStrikeParameters* p);
const int32_t* LWCGSP_GetInsertionDeletionType(const LWCGStrikeParameters* p);
// Size of the block in bytes.
uint32_t LWCGSP_Size(const LWCGStrikeParameters* p);

// A self-test: a block for every combination of the seven parts, each part read back; logs "Test number N:
// Success" (or "Failed") per combination and answers whether all succeeded.
bool TestStrikeParameters();

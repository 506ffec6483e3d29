#pragma once
// What the render tree needs of a laid-out line and of a note's line chunk, beside what layout reads of them
// (LWLayoutLine, LWLineChunk). A line that answers neither protocol still takes its height in a frame but draws
// nothing. Render-tree coordinates have y growing upward; a line's origin is the bottom-left corner of its box.
#include <cstdint>
#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"

class LWXRefMap;
class LWCitationMap;
class LWDrawingDelegate;
struct LWLineHit;

// The drawing settings every level of the render tree hands down.
struct LWRenderDrawOptions {
  bool onScreen = false;
  uint32_t viewOptions = 0;
  uint32_t printOptions = 0;
  bool compactMode = false;
  // Decides the colours of tracked changes' authors and of hyperlinks; null: changes are drawn plainly.
  LWDrawingDelegate* delegate = nullptr;
};

// View options read by the render tree.
enum : uint32_t {
  kLWViewShowPageMargins = 0x80000000,
  kLWViewShowHooterFrames = 0x10000000,
  kLWViewAutotitleShading = 0x2000000,
  kLWViewCitationShading = 0x4000000,
  kLWViewHyperlinkShading = 0x800000,
};

// The number a line shows beside its column; this value shows none.
inline constexpr int32_t kLWNoLineNumber = INT32_MIN;

class LWRenderableLine {
 public:
  virtual ~LWRenderableLine() = default;
  // Draws the line with the bottom-left corner of its box at origin.
  virtual void drawLine(pf::GraphicsContext& context, pf::Point origin, const LWRenderDrawOptions& options) const = 0;
  // Where a click at a line-local point lands; the offset counts from the line's first character.
  virtual LWLineHit hitTestLine(pf::Point point, bool adjustForClick) const = 0;
  // Height of the baseline above the bottom of the line box.
  virtual float lineBaseline() const { return 0; }
  // PDF destinations and links of the line's content; translation is the line's origin in the context.
  virtual void setupPDFAnchorsAndLinks(pf::GraphicsContext&, pf::Point) const {}
  // Records cross-reference items and citations after layout; logicalOffset is the line's offset in the text
  // walked, offsetTranslation what maps it into that text's own coordinates.
  virtual void performPostRenderingPass(LWXRefMap*, LWCitationMap*, uint32_t, int32_t) {}

  // The number shown beside the line (kLWNoLineNumber: none), kept from one post-layout pass to the next.
  int32_t lineNumber() const { return lineNumber_; }
  // Answers whether the number changed.
  bool setLineNumber(int32_t number) {
    if (number == lineNumber_) return false;
    lineNumber_ = number;
    return true;
  }

 private:
  int32_t lineNumber_ = kLWNoLineNumber;
};

// A note's line chunk as the render tree sees it: the lines it holds.
class LWRenderableChunk {
 public:
  virtual ~LWRenderableChunk() = default;
  virtual std::vector<pf::Ref<LWLayoutLine>> chunkLines() const = 0;
  virtual void performPostRenderingPass(LWXRefMap*, LWCitationMap*, uint32_t, int32_t) {}
};

// What a line answers when it has no render protocol: its height and length, nothing drawn.
class LWBlankRenderLine final : public LWLayoutLine {
 public:
  LWBlankRenderLine(float height, uint32_t length) : height_(height), length_(length) {}
  uint32_t logicalLength() const override { return length_; }
  uint32_t layoutLineFlags() const override { return 0; }
  uint32_t layoutLineKeepOptions() const override { return 0; }
  uint32_t layoutLineIndexInParagraph() const override { return 0; }
  void setIndexInParagraph(uint32_t) override {}
  float calcLineHeight(bool, float, bool) const override { return height_; }
  float calcAndSetLineHeight(bool, float, bool) override { return height_; }
  float lineHeight() const override { return height_; }
  float spaceAfter() const override { return 0; }
  const LWLineNotes& getLineNotes() const override { return notes_; }

 private:
  float height_;
  uint32_t length_;
  LWLineNotes notes_;
};

// Line strikes answer the render protocol themselves (they include this header before they are declared).
#include "layout/linesetting/LWLineStrike.h"

#pragma once
// Lays a short text out into one frame of a given width and unlimited height: table cells, note texts, headers
// and footers and the previews of dialogs. There are no columns, pages, breaks, keeps or note placement: every
// line the provider answers is stacked under the previous one, set around the wrappable images of the frame.
#include <vector>
#include "layout/layout/LWLineCache.h"
#include "layout/layout/LWPlannedColumn.h"
#include "layout/layout/LWWrappableInlinesContainer.h"
#include "platform/foundation/Object.h"

class LWNoteState;
class LWStrike;

// Lines grouped for the frame's line chunks: a plain run of lines, or the lines set beside a row of images.
struct LWFrameLineGroup {
  bool aroundImages = false;
  float position = 0;        // top of the group in the frame
  float inlinesBottom = 0;   // the section's bottom (images only)
  LWLineOffset nominalLineOffset;
  LWLineList lines;
  LWWrapableInlineList inlines;
};

class LWSingleFrameLayoutEngine final : public pf::Object {
 public:
  LWSingleFrameLayoutEngine(float frameWidth, LWLineProvider* lineProvider, LWPageInfoProvider* pageInfoProvider);

  void runLayout(LWNoteState* noteState);
  void startColumn();
  void pushLine(LWLayoutLine* line, uint32_t lineFlags, float lineHeight);

  // The lines placed, in order; handed over once.
  const LWLineList& lines() const { return lines_; }
  LWLineList takeLines() { return std::move(lines_); }
  // The lines as they go into line chunks: one plain group without images, else a group per wrapping section.
  std::vector<LWFrameLineGroup> buildLineGroups() const;
  // The lines placed, handed over as one strike that stacks them from the frame's top (null without lines).
  pf::Ref<LWStrike> buildFrameStrike();
  // Lines as one vertical cluster over the text range, not yet stacked (null for none); the lines keep their text
  // offsets.
  static pf::Ref<LWStrike> strikeOfLines(const LWLineList& lines, pf::Range logicalRange);

  float frameWidth() const { return frameWidth_; }
  // The greater of the text's height and the lowest image.
  float frameHeight() const;
  float verticalAdvance() const { return verticalAdvance_; }
  float firstParagraphHeight() const { return firstParagraphHeight_; }
  uint32_t frameCharacterCount() const { return frameCharacterCount_; }
  bool frameHasXRef() const { return frameHasXRef_; }
  bool frameHasHyperlinks() const { return frameHasHyperlinks_; }
  bool frameHasCitations() const { return frameHasCitations_; }
  LWWrappableInlinesContainer* wrappingInlines() const { return wrappingInlines_.get(); }

  pf::Ref<LWLineWrappingZones> probeForWrappingZone(float top, float height) const;
  // Gives the line's new images to the frame; YES when any was new (the zones changed).
  bool handleWrappableInlinesWithLine(LWLayoutLine* line, uint32_t lineFlags, uint32_t lineOffset);

 private:
  float frameWidth_;
  pf::Ref<LWLineProvider> lineProvider_;
  LWPageInfoProvider* pageInfoProvider_;
  LWLineList lines_;
  float verticalAdvance_ = 0;
  bool insideFirstParagraph_ = true;
  float firstParagraphHeight_ = 0;
  float previousSpaceAfter_ = 0;
  uint32_t frameCharacterCount_ = 0;
  pf::Ref<LWWrappableInlinesContainer> wrappingInlines_;
  pf::Ref<LWColumnWrappingZones> wrappingZones_;
  uint32_t lastWrappableInlineOffsetPlusOne_ = 0;
  bool frameHasXRef_ = false, frameHasHyperlinks_ = false, frameHasCitations_ = false;
};

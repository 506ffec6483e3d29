/*
 * Sets a text into one frame of fixed width and no height limit, then hands the lines out as a
 * single strike or as groups split around images. The run asks the line provider for a line at the
 * current offset, measures it, pushes it and moves on by its length. Images found in a line change
 * the wrapping zones, which makes the run ask for that line again. The vertical advance built up
 * while pushing places later zone probes and gives the frame height. Line groups have to be built
 * before the strike, which empties the line list.
 */
#include "layout/layout/LWSingleFrameLayoutEngine.h"

#include <algorithm>
#include "layout/layout/LWNoteState.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/linesetting/LWListSymbol.h"
#include "layout/render/LWTextRenderLine.h"
#include "layout/strikes/LWVerticalStrikeCluster.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

LWSingleFrameLayoutEngine::LWSingleFrameLayoutEngine(float frameWidth, LWLineProvider* lineProvider,
                                                     LWPageInfoProvider* pageInfoProvider)
    : frameWidth_(frameWidth), lineProvider_(lineProvider), pageInfoProvider_(pageInfoProvider) {}

void LWSingleFrameLayoutEngine::startColumn() {
  verticalAdvance_ = 0;
  firstParagraphHeight_ = 0;
  previousSpaceAfter_ = 0;
  frameCharacterCount_ = 0;
}

pf::Ref<LWLineWrappingZones> LWSingleFrameLayoutEngine::probeForWrappingZone(float top, float height) const {
  if (!wrappingZones_) return pf::Ref<LWLineWrappingZones>();
  return wrappingZones_->lineWrappingZonesAt(top, height);
}

void LWSingleFrameLayoutEngine::runLayout(LWNoteState* n) {
  // List numbering starts afresh in every frame.
  auto listStatus = pf::make<LWListStatus>();
  listStatus->resetStatus();
  uint32_t t = lineProvider_->textLength();
  frameHasXRef_ = frameHasHyperlinks_ = frameHasCitations_ = false;
  insideFirstParagraph_ = true;
  lineProvider_->lineProviderStart();
  lineProvider_->setColumnWidth(frameWidth_);
  startColumn();
  lastWrappableInlineOffsetPlusOne_ = 0;
  uint32_t o = 0, emptyLines = 0;
  constexpr uint32_t kMaxEmptyLinesInARow = 1000;
  pf::Ref<LWLayoutLine> p;
  while (o < t) {
    // The line's height is not known yet, so this probe looks only at its top edge; the probe
    // below repeats it with the measured height.
    pf::Ref<LWLineWrappingZones> z = probeForWrappingZone(verticalAdvance_, 0);
    uint32_t f = 0;
    pf::Ref<LWLayoutLine> L =
        lineProvider_->lineForOffsetWithZones(o, n, p.get(), z.get(), pageInfoProvider_, false, &f);
    // New images change the zones: the line is asked for again.
    if ((f & kLWLineWrappableInlines) && handleWrappableInlinesWithLine(L.get(), f, o)) continue;
    // Measured before pushLine, which changes both inputs: whether the frame is still empty and
    // the space after the line above.
    float h = L->calcAndSetLineHeight(lines_.empty(), previousSpaceAfter_, false);
    if (wrappingZones_) {
      pf::Ref<LWLineWrappingZones> z2 = probeForWrappingZone(verticalAdvance_, h);
      if (!LWLineWrappingZonesEqual(z2.get(), L->wrappingZones())) {
        // The taller probe met other zones, so the line is broken again for them and both its
        // flags and its height are replaced.
        L = lineProvider_->lineForOffsetWithZones(o, n, p.get(), z2.get(), pageInfoProvider_, false, &f);
        h = L->calcAndSetLineHeight(lines_.empty(), previousSpaceAfter_, false);
      }
    }
    pushLine(L.get(), f, h);
    // Only a paragraph's first line touches the list state: a symbol steps it, and a paragraph
    // without one resets it, so a list after plain text starts afresh.
    if (f & kLWLineFirstOfParagraph) {
      if ((f & kLWLineListSymbol) && L->listSymbol()) listStatus->stepListSymbol(*L->listSymbol());
      else if (listStatus->isDirty()) listStatus->resetStatus();
    }
    uint32_t length = L->logicalLength();
    o += length;
    p = L;
    // Lines of length 0 (skip lines, spacers) are followed by the next line at the same offset; a provider that
    // answered nothing else would be asked for ever.
    emptyLines = length == 0 ? emptyLines + 1 : 0;
    // The 1001st empty line in a row ends the loop; the lines pushed so far stay, and the provider
    // is still ended below.
    if (emptyLines > kMaxEmptyLinesInARow) {
      pf::log("LWSingleFrameLayoutEngine: no progress at offset %u", o);
      break;
    }
  }
  lineProvider_->lineProviderEnd();
}

void LWSingleFrameLayoutEngine::pushLine(LWLayoutLine* L, uint32_t f, float h) {
  lines_.push_back(pf::Ref<LWLayoutLine>(L));
  verticalAdvance_ += h;
  frameCharacterCount_ += L->logicalLength();
  // Falls back to 0 without the flag, so a line only ever sees the space left by the line directly
  // above it.
  previousSpaceAfter_ = (f & kLWLineSpaceAfter) ? L->spaceAfter() : 0;
  if (insideFirstParagraph_) {
    // Added before the flag is checked, so the paragraph's last line counts too.
    firstParagraphHeight_ += h;
    if (f & kLWLineLastOfParagraph) insideFirstParagraph_ = false;
  }
  if (f & kLWLineXRef) frameHasXRef_ = true;
  if (f & kLWLineHyperlinks) frameHasHyperlinks_ = true;
  if (f & kLWLineCitations) frameHasCitations_ = true;
}

bool LWSingleFrameLayoutEngine::handleWrappableInlinesWithLine(LWLayoutLine* L, uint32_t, uint32_t o) {
  bool any = false;
  for (const auto& e : L->layoutLineWrappableInlines()) {
    // Skips images already placed, which is what ends the repeat in runLayout. An image at 3 in a
    // line at offset 40 stores 44; when the line comes back, 43 is below 44 and nothing new is
    // reported.
    if (o + e->offsetInLine() < lastWrappableInlineOffsetPlusOne_) continue;
    if (!wrappingInlines_) wrappingInlines_ = pf::make<LWWrappableInlinesContainer>(frameWidth_);
    e->setLineOffset(o);
    // A frame has no height limit: every image is taken.
    wrappingInlines_->addWrapableInline(e.get(), L->layoutLineRTL(), false, 0, verticalAdvance_, wrappingZones_);
    lastWrappableInlineOffsetPlusOne_ = o + e->offsetInLine() + 1;
    any = true;
  }
  return any;
}

pf::Ref<LWStrike> LWSingleFrameLayoutEngine::strikeOfLines(const LWLineList& lines, pf::Range logicalRange) {
  if (lines.empty()) return nullptr;
  std::vector<pf::Ref<LWStrike>> strikes;
  strikes.reserve(lines.size());
  for (const pf::Ref<LWLayoutLine>& line : lines) {
    // A line that is itself a strike goes in as it is, while a text render line hands over the
    // strike it holds.
    if (auto* strike = dynamic_cast<LWLineStrike*>(line.get()))
      strikes.push_back(pf::Ref<LWStrike>(strike));
    else if (auto* rendered = dynamic_cast<LWTextRenderLine*>(line.get()))
      strikes.push_back(pf::Ref<LWStrike>(rendered->strike()));
  }
  return pf::make<LWVerticalStrikeCluster>(std::move(strikes), logicalRange);
}

pf::Ref<LWStrike> LWSingleFrameLayoutEngine::buildFrameStrike() {
  // The frame's text starts at offset 0.
  pf::Ref<LWStrike> strike = strikeOfLines(lines_, pf::Range{0, frameCharacterCount_});
  // The frame height stays valid after this, since it comes from the advance and not from the
  // lines.
  lines_.clear();
  if (strike) strike->layout();
  return strike;
}

float LWSingleFrameLayoutEngine::frameHeight() const {
  // An image may reach further down than the last line.
  return std::max(verticalAdvance_, wrappingInlines_ ? wrappingInlines_->maxInlineExtent() : 0.0f);
}

std::vector<LWFrameLineGroup> LWSingleFrameLayoutEngine::buildLineGroups() const {
  std::vector<LWFrameLineGroup> out;
  if (!wrappingInlines_ || !wrappingInlines_->hasInlines()) {
    LWFrameLineGroup g;
    g.lines = lines_;
    out.push_back(std::move(g));
    return out;
  }
  auto sections = wrappingInlines_->wrappingSectionsWithHeight(frameHeight());
  float y = 0;
  LWLineOffset nominal;
  size_t i = 0;
  auto take = [&](LWFrameLineGroup& g) {
    g.lines.push_back(lines_[i]);
    const LWLayoutLine* l = lines_[i++].get();
    y += l->lineHeight();
    nominal.logical += l->logicalLength();
    // The offset the next line is expected at: a line of length 8 moves logical on by 8 and clears
    // secondary, while an empty line keeps logical and goes one past its own secondary.
    nominal.secondary = l->logicalLength() == 0 ? l->secondaryOffset() + 1 : 0;
  };
  for (size_t k = 0; k < sections.size(); ++k) {
    const auto& s = sections[k];
    // The last section takes all remaining lines, whatever its bottom, so that none are lost.
    bool last = k + 1 == sections.size();
    LWFrameLineGroup g;
    g.position = y;
    g.nominalLineOffset = nominal;
    if (s.inlines.empty()) {
      while (i < lines_.size()) {
        // A line that would cross the bottom waits for the next section: at y 90 with height 14
        // and bottom 100 it would end at 104. Beside images the same line is taken, as 90 is still
        // above 100.
        if (!last && (y >= s.bottom || y + lines_[i]->lineHeight() > s.bottom)) break;
        take(g);
      }
    } else {
      g.aroundImages = true;
      g.inlinesBottom = s.bottom;
      g.inlines = s.inlines;
      // A line that starts above the bottom goes in even if it reaches below it.
      while (i < lines_.size() && (last || y < s.bottom)) take(g);
    }
    // A group around images is kept even with no lines, since it still carries the images; an
    // empty plain group is dropped.
    if (g.aroundImages || !g.lines.empty()) out.push_back(std::move(g));
  }
  return out;
}

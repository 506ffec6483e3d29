/*
 * Places a tree of laid-out strikes and a set of wrappable inlines in one box, then answers hit
 * tests, draws, and works out what changed since an earlier rendering. The tree and the inlines
 * use box space, with the origin at the box's lower left corner and y up, so points and dirty
 * rectangles are shifted by the box's origin on the way in and refresh rectangles on the way out.
 * The tree hangs from the top edge, which is why a change of height moves the contents. The
 * inlines point back to the box, and the box clears those pointers when it lets them go.
 */
#include "layout/strikes/LWStrikeBox.h"

#include <unordered_map>

#include "layout/strikes/LWDrawingUtilities.h"
#include "layout/inlines/LWInlineImageRendering.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/linesetting/LWStrikeGlyphMakers.h"
#include "layout/strikes/LWCGStrike.h"
#include "platform/foundation/Log.h"

// A strip 2 wide that lies outside the box, 7 to its left: a box at x 72 has its bars from 65 to
// 67.
pf::Rect LWRevisionMarksRect(const pf::Rect& box) { return {box.origin.x - 7, box.origin.y, 2, box.size.height}; }

LWStrikeBox::LWStrikeBox(const pf::Rect& box, pf::Ref<LWStrike> strikes, LWBackgroundDrawer* backgroundDrawer,
                         std::vector<pf::Ref<LWWrappableInlineRendering>> wrappableInlines)
    : box_(box), strikes_(std::move(strikes)), backgroundDrawer_(backgroundDrawer) {
  // Hangs the tree from the top edge: strikes 80 high in a box 100 high get y 20.
  if (strikes_) strikes_->translateTo(0, box_.size.height - strikes_->bounds().size.height);
  if (!wrappableInlines.empty()) setWrappableInlines(std::move(wrappableInlines));
}

LWStrikeBox::~LWStrikeBox() {
  // The inlines are reference counted and may outlive the box, so none may keep a pointer to it.
  for (const auto& w : wrappableInlines_) w->setContainer(nullptr);
}

void LWStrikeBox::setWrappableInlines(std::vector<pf::Ref<LWWrappableInlineRendering>> inlines) {
  // The old inlines are detached before the new ones are attached; in the other order, an inline
  // present in both lists would end up without a container.
  for (const auto& w : wrappableInlines_) w->setContainer(nullptr);
  wrappableInlines_ = std::move(inlines);
  for (const auto& w : wrappableInlines_) w->setContainer(this);
}

LWWrappableInlineRendering* LWStrikeBox::wrappableInlineForOffset(uint32_t offset) const {
  for (const auto& w : wrappableInlines_)
    if (w->offset() == offset) return w.get();
  return nullptr;
}

LWWrappableInlineRendering* LWStrikeBox::wrappableInlineWithIdentification(uint32_t identification) const {
  for (const auto& w : wrappableInlines_)
    if (w->wiIdentification() == identification) return w.get();
  return nullptr;
}

void LWStrikeBox::setBoxHeight(float height) {
  if (height == box_.size.height) return;
  if (strikes_) strikes_->translateTo(strikes_->origin().x, height - strikes_->bounds().size.height);
  // Must be taken before the new height is stored. Going from 100 to 130 lifts an inline from y 40
  // to 70, which keeps its distance from the top edge.
  const float rise = height - box_.size.height;
  for (const auto& w : wrappableInlines_) {
    pf::Point o = w->frame().origin;
    w->setFrameOrigin({o.x, o.y + rise});
  }
  box_.size.height = height;
}

// Tries the wrappable inlines first, so they win over text beneath them, and their frames are
// tested without regard to the box's edges. After that the plain text edge is found and, where it
// falls on an image or an inline segment, refined. A rootOffset of pf::NotFound means nothing was
// hit.
LWDeepHit LWStrikeBox::deepHitTestContainer(pf::Point point) const {
  LWDeepHit hit;
  hit.location.rootOffset = pf::NotFound;
  const pf::Point local = pixelToLocalPixel(point);
  for (const auto& w : wrappableInlines_) {
    if (!w->frame().containsPoint(local)) continue;
    hit.location.rootOffset = w->offset();
    hit.location.inlineLocationType = kLWInlineLocationWrappableInline;
    hit.leadingEdge = true;
    hit.container = this;
    return hit;
  }
  // Takes the unconverted point, since hitTestContainer does its own conversion to box space.
  const LWCharacterEdge edge = hitTestContainer(point, true);
  if (LWCharacterEdgeIsNotFound(edge)) return hit;
  hit.location.rootOffset = edge.fOffset;
  hit.leadingEdge = edge.fLeadingEdge;
  hit.container = this;
  // The character the edge belongs to decides by its glypher.
  const uint32_t character = edge.fLeadingEdge || edge.fOffset == 0 ? edge.fOffset : edge.fOffset - 1;
  // A trailing edge at 7 is looked up as character 6, while offset 0 stays 0 because the
  // subtraction would wrap. For a character outside the box's range, the plain text hit stands.
  if (strikes_ && character >= logicalOffset() && character < logicalEnd()) {
    if (auto* run = dynamic_cast<LWCGStrike*>(strikes_->strikeAtOffset(character))) {
      if (dynamic_cast<LWInlineImageRendering*>(run->glypher())) {
        // Either half of an image answers the image character itself with a leading edge, so a
        // trailing hit at 7 becomes offset 6.
        hit.location.rootOffset = character;
        hit.location.inlineLocationType = kLWInlineLocationInlineElement;
        hit.leadingEdge = true;
      }
    } else if (LWLineStrike* line = strikes_->lineStrikeAtOffset(character)) {
      deepHitTestSegment(*line, character, local, hit);
    }
  }
  return hit;
}

// Replaces the text hit with a position inside a citation, hyperlink or autotitle. The hit is
// written after the last check, so each early return leaves the caller's plain text answer as it
// was.
void LWStrikeBox::deepHitTestSegment(LWLineStrike& line, uint32_t character, pf::Point local, LWDeepHit& hit) const {
  // Lines stand in the root cluster, numbered from its offset (or are the root themselves).
  const uint32_t base = &line == static_cast<const LWStrike*>(strikes_.get()) ? 0 : strikes_->logicalOffset();
  for (const LWLineWord& w : line.words()) {
    auto* container = dynamic_cast<LWInlineContainerGlypher*>(w.glypherOwner.get());
    // Brings the word into the numbering of the character: base 100, line location 20 and word
    // location 5 give 125.
    const uint32_t start = base + line.location() + w.location;
    if (!container || character < start || character >= start + w.length()) continue;
    int32_t type = kLWInlineLocationNone;
    switch (container->kind()) {
      case LWInlineContainerKind::kCitation: type = kLWInlineLocationCitation; break;
      case LWInlineContainerKind::kHyperlink: type = kLWInlineLocationHyperlink; break;
      case LWInlineContainerKind::kAutotitle:
        // An autotitle that shows no title has no text to land in.
        if (!container->inlineDictionary() || !container->inlineDictionary()->objectForKey(pf::String("title-range")))
          return;
        type = kLWInlineLocationAutotitle;
        break;
      case LWInlineContainerKind::kReference: return;
    }
    LWGlyphRunLine* inner = container->strike();
    const std::vector<pf::Rect> rects = strikes_->getSelectionRegion({start, w.length()}, true, true);
    if (!inner || rects.empty()) return;
    // The segment's line stands on the host line's baseline, from the left edge of its glyph.
    inner->translateTo(0, 0);
    // With the inner line moved to 0, 0, its parent's space equals its own. A local point (130,
    // 212), a rectangle at (100, 200), host baseline 5 and inner baseline 4 give (30, 11).
    const pf::Point point{local.x - rects.front().origin.x,
                          local.y - rects.front().origin.y - line.baseline() + inner->baseline()};
    const LWCharacterEdge edge = inner->hitTestStrike(point, true);
    if (LWCharacterEdgeIsNotFound(edge)) return;
    // The comparison keeps the unsigned difference from wrapping: start 25 with a model offset of
    // 3 gives 22, and a start below the model offset is used as it is.
    hit.location.rootOffset = start >= container->offsetInModel() ? start - container->offsetInModel() : start;
    hit.location.inlineLocationType = type;
    hit.location.offsetInsideInline = edge.fOffset;
    hit.leadingEdge = edge.fLeadingEdge;
    return;
  }
}

std::vector<pf::Rect> LWStrikeBox::getSelectionRectsForRange(pf::Range range, bool leadingEdge,
                                                             bool unifyHeight) const {
  if (!strikes_) return {};
  return strikes_->getSelectionRegion(range, leadingEdge, unifyHeight);
}

// Answers in box space; {0, 0} also stands for an offset that has no rectangle.
pf::Point LWStrikeBox::getGlyphOriginAtOffset(uint32_t offset) const {
  std::vector<pf::Rect> rects = getSelectionRectsForRange({offset, 1}, true, true);
  return rects.empty() ? pf::Point{0, 0} : rects.front().origin;
}

LWCharacterEdge LWStrikeBox::hitTestContainer(pf::Point point, bool adjustForClick) const {
  if (!strikes_) return LWCharacterEdgeNotFound;
  pf::Point local = pixelToLocalPixel(point);
  // Half-open like localPointInStrike: a point on the right or top edge is outside. Without this
  // test the tree could answer for points beyond the box.
  if (!(local.x >= 0 && local.x < box_.size.width && local.y >= 0 && local.y < box_.size.height))
    return LWCharacterEdgeNotFound;
  return strikes_->hitTestStrike(local, adjustForClick);
}

// Adds the origin of each container on the way up. The point is changed before the container is
// checked, so after false it holds a partial sum.
bool LWStrikeBox::getViewTranslation(pf::Point& point) const {
  point.x += box_.origin.x;
  point.y += box_.origin.y;
  if (!superContainer_) {
    pf::log("LWStrikeBox: getViewTranslation called while superContainer==nil");
    return false;
  }
  return superContainer_->getViewAndTranslateOrigin(point);
}

pf::Rect LWStrikeBox::refreshingBounds() const {
  if (!strikes_) return box_;
  // The strikes' refresh area can reach past the box, and drawInRect tests this union so that such
  // parts are redrawn too.
  return box_.unionWith(strikes_->refreshingBounds().offsetBy(box_.origin.x, box_.origin.y));
}

void LWStrikeBox::addCursorRects(LWCursorRectTarget& target, pf::Point t) const {
  pf::Point moved{t.x + box_.origin.x, t.y + box_.origin.y};
  for (const auto& w : wrappableInlines_) w->addCursorRects(target, moved);
  if (strikes_) strikes_->addCursorRects(target, moved);
  if (backgroundDrawer_) backgroundDrawer_->addCursorRects(target, *this, moved);
}

void LWStrikeBox::drawInRect(const pf::Rect& dirty, pf::GraphicsContext& context,
                             const LWDrawingOptions& options) const {
  // Tested apart from the rest because the bars lie left of the box: a dirty rectangle in the
  // margin can touch them and miss everything else.
  if (!revisionMarkRanges_.empty() && LWRevisionMarksRect(box_).intersects(dirty)) {
    context.saveGState();
    context.translate(box_.origin.x, box_.origin.y);
    // The weak pass reports whether it skipped strong ranges, which saves a second pass when there
    // are none. Strong bars come second and so cover weak ones where they overlap.
    if (drawRevisionMarks(context, false)) drawRevisionMarks(context, true);
    context.restoreGState();
  }
  if (!refreshingBounds().intersects(dirty)) return;
  // From here on drawing is in box space, and the shift is still in the context on return.
  context.translate(box_.origin.x, box_.origin.y);
  const pf::Rect local = dirty.offsetBy(-box_.origin.x, -box_.origin.y);
  if (strikes_) {
    context.saveGState();
    // The order is the stacking: strike backgrounds, the drawer's background, the text, then the
    // drawer's foreground over it.
    strikes_->drawStrikeBackground(context, local, options);
    if (backgroundDrawer_) backgroundDrawer_->drawBackgroundForObject(*this, context, options.onScreen);
    strikes_->drawStrike(context, local, options);
    if (backgroundDrawer_) backgroundDrawer_->drawForegroundForObject(*this, context, options.onScreen);
    context.restoreGState();
    if (drawingAttachment_) drawingAttachment_->drawStrikeBoxAttachment(*this, context);
  }
  for (const auto& w : wrappableInlines_) {
    context.saveGState();
    // The delegate is not handed on, so the inlines draw without the client's author and hyperlink
    // colours.
    w->drawInRect(local, context, LWDrawingOptions{options.onScreen, options.viewOptions, options.printOptions, nullptr});
    context.restoreGState();
  }
}

bool LWStrikeBox::drawRevisionMarks(pf::GraphicsContext& context, bool strong) const {
  if (strong)
    context.setFillColor(0, 0, 0, 1);
  else
    context.setFillColor(0.72f, 0.72f, 0.72f, 1);
  bool otherMet = false;
  for (const pf::Ref<LWRevisionMarkRange>& range : revisionMarkRanges_) {
    if (range->strong() != strong) {
      otherMet = true;
      continue;
    }
    const LWTextLocationRange& r = range->textLocationRange();
    const uint32_t start = r.location.rootOffset, end = start + r.length;
    std::vector<pf::Rect> first = getSelectionRectsForRange({start, 0}, true, true);
    // Asks for the trailing edge so that a range ending at a line break takes the line it ends on,
    // not the next one.
    std::vector<pf::Rect> last = getSelectionRectsForRange({end, 0}, false, true);
    if (first.empty()) continue;
    const float top = first.back().maxY();
    // With the first line's top at 90 and the last line's bottom at 30, the bar runs from 31 to
    // 87. An end without a rectangle takes the bar down to 1 above the box's bottom; a stretch too
    // short for both margins gets no bar.
    const float bottom = last.empty() ? 1 : last.back().origin.y + 1;
    if (top - 3 > bottom) context.fillRect(pf::Rect(-7, bottom, 2, top - 3 - bottom));
  }
  return otherMet;
}

namespace {

bool sameRevisionMarks(const std::vector<pf::Ref<LWRevisionMarkRange>>& a,
                       const std::vector<pf::Ref<LWRevisionMarkRange>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!a[i]->isEqualToRevisionMarkRange(*b[i])) return false;
  return true;
}

}  // namespace

// Compares the strikes in detail when the box kept its place, and otherwise repaints the old and
// new boxes whole. The negative insets grow each rectangle by 10, to take in marks just outside
// the box.
void LWStrikeBox::collectRenderingChanges(const LWStrikeBox* previous, LWRefreshRegion& region) const {
  if (!previous) {
    region.invalidateRect(box_.insetBy(-10, -10));
    return;
  }
  const pf::Rect& old = previous->box_;
  // The height may differ: with the top edge fixed, a box grows or shrinks at its bottom. The
  // equal inline count is a precondition of the inline comparison below.
  if (old.origin.x == box_.origin.x && old.size.width == box_.size.width && old.maxY() == box_.maxY() &&
      wrappableInlines_.size() == previous->wrappableInlines_.size()) {
    // The strikes and inlines report rectangles in box space, so the box's origin must be in force
    // until the pop.
    region.pushTranslation(box_.origin);
    if (strikes_) strikes_->collectRenderingChanges(previous->strikes_.get(), region);
    collectRenderingChangesInWrappableInlines(*previous, region);
    region.popTranslation();
    // A box that got shorter uncovers a strip below it: a bottom moving from 100 to 130 repaints
    // 100 to 130, plus the margin.
    if (box_.origin.y > old.origin.y)
      region.invalidateRect(pf::Rect(old.origin.x, old.origin.y, old.size.width, box_.origin.y - old.origin.y)
                                .insetBy(-10, -10));
    if (!sameRevisionMarks(revisionMarkRanges_, previous->revisionMarkRanges_)) {
      // The bars lie outside what the strikes report, and both places are needed because the box's
      // height may have changed.
      region.invalidateRect(LWRevisionMarksRect(box_).insetBy(-1, -1));
      region.invalidateRect(LWRevisionMarksRect(old).insetBy(-1, -1));
    }
    return;
  }
  region.invalidateRect(old.insetBy(-10, -10));
  region.invalidateRect(box_.insetBy(-10, -10));
}

void LWStrikeBox::collectRenderingChangesInWrappableInlines(const LWStrikeBox& previous, LWRefreshRegion& region) const {
  // Carries old frames into the new box's space. If the bottom moved from 100 to 130, dy is -30,
  // and an old frame at y 40 becomes 10, so an inline that stayed put on the page compares equal.
  const float dx = previous.box_.origin.x - box_.origin.x, dy = previous.box_.origin.y - box_.origin.y;
  std::unordered_map<uint32_t, const LWWrappableInlineRendering*> before, now;
  for (const auto& w : previous.wrappableInlines_) before.emplace(w->wiIdentification(), w.get());
  for (const auto& w : wrappableInlines_) now.emplace(w->wiIdentification(), w.get());
  uint32_t added = 0;
  for (const auto& w : wrappableInlines_) {
    auto old = before.find(w->wiIdentification());
    if (old == before.end()) {
      region.invalidateRect(w->frame());
      added++;
      continue;
    }
    const pf::Rect moved = old->second->frame().offsetBy(dx, dy);
    if (!(moved == w->frame())) {
      region.invalidateRect(w->frame());
      region.invalidateRect(moved);
    }
  }
  for (const auto& old : previous.wrappableInlines_) {
    // Both lists are equally long, so with distinct identifications as many inlines vanished as
    // were added, and the search can stop once that many are found.
    if (added == 0) break;
    if (now.count(old->wiIdentification())) continue;
    region.invalidateRect(old->frame().offsetBy(dx, dy));
    added--;
  }
}

LWContainerLine LWStrikeBox::lineStrikeAtOffset(uint32_t offset, uint32_t& offsetCorrection,
                                               int32_t& lengthCorrection) const {
  // Set before the early returns, so the caller reads zeros on failure too.
  offsetCorrection = 0;
  lengthCorrection = 0;
  // The lower bound is checked first, which keeps the unsigned subtraction from wrapping.
  if (!strikes_ || offset < logicalOffset() || offset - logicalOffset() >= logicalLength()) return {};
  LWLineStrike* line = strikes_->lineStrikeAtOffset(offset);
  if (!line) return {};
  // A line's range is its parent's numbering: the root strike's children count from the box's start.
  return {line, 0, line->logicalOffset()};
}

/*
 * Turns clicks, drags, edits and restored state into two text offsets, an anchor and a moving end,
 * and paints the result. Most changes run through _setAnchore, which repaints, informs the owner
 * and decides again whether the caret blinks; a few methods write the fields directly and stay
 * silent. The text is fetched through the owner on each use, so without an owner its length counts
 * as zero and repaint requests are dropped. Drawing tests whether a container shows part of the
 * selection before asking it for rectangles.
 */
#include "editors/text/LWSelection.h"

#include <algorithm>
#include <cmath>

#include "editors/text/LWStrikeContainerProvider.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "layout/render/LWStrikeBox.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/GraphicsContext.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "storage/LWSavedSelection.h"

namespace {
// The platform's selected-text background (a light blue).
constexpr float kSelectedTextBackground[3] = {0.706f, 0.835f, 1.0f};

// A null or non-number object reads as false here, and as 0 in unsignedOf, so a snapshot that
// lacks a key still gives defined values.
bool boolOf(const pf::Object* o) {
  const auto* n = dynamic_cast<const pf::Number*>(o);
  return n && n->boolValue();
}
uint32_t unsignedOf(const pf::Object* o) {
  const auto* n = dynamic_cast<const pf::Number*>(o);
  return n ? n->unsignedIntValue() : 0;
}
}  // namespace

LWSelection::LWSelection() = default;

LWSelection::LWSelection(LWSelectionOwner* owner) : owner_(owner) {}

LWSelection::~LWSelection() {
  if (caretTimer_) caretTimer_->invalidate();
}

// ---- Coding ----------------------------------------------------------------------------------------------------

void LWSelection::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  LWSavedSelection(anchoredSelectionSpec()).encodeWithLWXMLCoder(coder);
}

pf::Ref<LWXMLObjectBuilding> LWSelection::xmlBuilder() { return LWSavedSelection::xmlBuilder(); }

pf::Ref<LWSelection> LWSelection::initWithLWXMLCoder(LWXMLDecoder& coder) {
  pf::Ref<LWSavedSelection> saved = LWSavedSelection::initWithLWXMLCoder(coder, nullptr);
  return selectionWithSpec(saved->spec());
}

void LWSelection::encodeWithCoder(pf::SequentialArchiver& coder) const {
  LWSavedSelection(anchoredSelectionSpec()).encodeWithCoder(coder);
}

pf::Ref<LWSelection> LWSelection::initWithCoder(pf::SequentialUnarchiver& coder) {
  return selectionWithSpec(LWSavedSelection::decodeSpecWithCoder(coder));
}

// The fields are written directly because there is no owner to inform yet. The offsets are taken
// as saved, without a check against any text, and the smart flag keeps its default of false.
pf::Ref<LWSelection> LWSelection::selectionWithSpec(LWAnchoredSelectionSpec spec) {
  auto selection = pf::make<LWSelection>();
  selection->anchore_ = spec.fAnchor;
  selection->end_ = spec.fEnd;
  selection->leadingEdge_ = spec.fLeadingEdge;
  return selection;
}

// ---- Queries ---------------------------------------------------------------------------------------------------

LWPlainStringModel* LWSelection::model() const { return owner_ ? owner_->stringModelForSelection(const_cast<LWSelection*>(this)) : nullptr; }

uint32_t LWSelection::stringLength() const {
  LWPlainStringModel* m = model();
  return m ? m->length() : 0;
}

pf::Ref<pf::Dictionary> LWSelection::snapshotDictionary() const {
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(pf::Number::withUnsignedInt(anchore_), "SDAnchore");
  d->setObject(pf::Number::withUnsignedInt(end_), "SDEnd");
  d->setObject(pf::Number::withBool(leadingEdge_), "SDLeadingEdge");
  d->setObject(pf::Number::withBool(smartFlag_), "SDSmart");
  return d;
}

// Without a hint, the side follows the direction of the selection. With anchor 3 and end 7 the
// result is {7, false}, the side of character 6, the last one selected; with anchor 7 and end 3 it
// is {3, true}, the side of character 3.
LWCharacterEdge LWSelection::selectionEndCharacterEdge() const {
  if (isCaret()) return {anchore_, leadingEdge_};
  if (endLeadingEdgeHintON_) return {end_, endLeadingEdgeHint_};
  return {end_, anchore_ >= end_};
}

bool LWSelection::containesCharacterEdge(LWCharacterEdge edge) const {
  if (isCaret()) return false;
  // Converts the edge to the character it touches: a leading edge at 5 belongs to character 5, a
  // trailing edge at 5 to character 4. A selection of 2 to 5 therefore contains the trailing edge
  // at 5 but not the leading one. Offset 0 has no character before it and stays 0.
  const uint32_t c = edge.fLeadingEdge || edge.fOffset == 0 ? edge.fOffset : edge.fOffset - 1;
  return c >= lowerOffset() && c < higherOffset();
}

bool LWSelection::isRelevantToContainerRange(pf::Range r) const {
  if (isRange()) return r.location < higherOffset() && lowerOffset() < r.max();
  uint32_t c = lowerOffset();
  // A trailing caret belongs to the character before it. At offset 10 it is tested as character 9,
  // so it shows in a container covering 0 to 9 and not in the one that starts at 10.
  if (!leadingEdge_ && c > 0) --c;
  return r.contains(c);
}

// With "big" selected in "a big cat", the range {2, 3} grows to {1, 4} and "a cat" remains. The
// space before is preferred; the one after is taken only if there is none before, as for a word at
// the start of the text. A selection that already begins or ends with a space is returned
// unchanged.
pf::Range LWSelection::rangeForSmartDelete() {
  const uint32_t lower = lowerOffset(), higher = higherOffset();
  pf::Range range{lower, higher - lower};
  LWPlainStringModel* m = model();
  if (!m || range.length == 0) return range;
  const uint32_t n = m->length();
  if (m->getCharacterAtIndex(lower) == u' ' || m->getCharacterAtIndex(higher - 1) == u' ') return range;
  if (lower > 0 && m->getCharacterAtIndex(lower - 1) == u' ') return pf::Range{lower - 1, range.length + 1};
  // The bound n - 1 leaves the end-of-text character out of consideration.
  if (n > 0 && higher < n - 1 && m->getCharacterAtIndex(higher) == u' ') return pf::Range{lower, range.length + 1};
  return range;
}

// Decides whether pasted text needs a space on either side, from the characters just outside the
// selection. A side gets none if the pasted string already has whitespace there, or if it meets
// the start or end of the text. Without a model or with an empty string both answers are false,
// and either output pointer may be null.
void LWSelection::smartPasteShouldAddSpaceBefore(bool* before, bool* after, const pf::String& string) {
  bool b = false, a = false;
  LWPlainStringModel* m = model();
  if (m && !string.isEmpty()) {
    const uint32_t lower = lowerOffset(), higher = higherOffset(), n = m->length();
    if (lower > 0 && !LWUDBIsWhitespace(string[0]))
      b = LWUDBSmartPasteShouldAddSpaceAfterCharacter(m->getCharacterAtIndex(lower - 1));
    if (n > 0 && higher < n - 1 && !LWUDBIsWhitespace(string[string.length() - 1]))
      a = LWUDBSmartPasteShouldAddSpaceBeforeCharacter(m->getCharacterAtIndex(higher));
  }
  if (before) *before = b;
  if (after) *after = a;
}

// ---- Setting ---------------------------------------------------------------------------------------------------

void LWSelection::_setAnchore(uint32_t anchor, uint32_t end, bool leadingEdge, bool smart) {
  // Requested before the fields change so that the old highlight is still known when the owner
  // refreshes; the second call below covers the new one.
  invalidate();
  anchore_ = anchor;
  end_ = end;
  leadingEdge_ = leadingEdge;
  smartFlag_ = smart;
  // Each central change drops the hint, so code that wants one must set it after this method
  // returns.
  endLeadingEdgeHintON_ = false;
  if (owner_) owner_->selectionOwnerSelectionRangeChanged();
  invalidate();
  setupBlinker();
}

void LWSelection::setAnchoredSelectionSpec(LWAnchoredSelectionSpec spec) {
  _setAnchore(spec.fAnchor, spec.fEnd, spec.fLeadingEdge, false);
}

void LWSelection::setSnapshotDictionary(const pf::Dictionary& d) {
  _setAnchore(unsignedOf(d.objectForKey("SDAnchore")), unsignedOf(d.objectForKey("SDEnd")),
              boolOf(d.objectForKey("SDLeadingEdge")), boolOf(d.objectForKey("SDSmart")));
}

void LWSelection::setCaret(uint32_t offset, bool leadingEdge) {
  LWCharacterEdge edge{offset, leadingEdge};
  if (LWPlainStringModel* m = model()) edge = m->quantizeCharacterEdge(edge, true);
  _setAnchore(edge.fOffset, edge.fOffset, edge.fLeadingEdge, false);
}

// Moves only the end; the anchor and its edge stay. The selection stops being smart, since it no
// longer has to consist of whole words.
void LWSelection::adaptToSingleExtension(uint32_t offset) {
  LWCharacterEdge edge{offset, true};
  if (LWPlainStringModel* m = model()) edge = m->quantizeCharacterEdge(edge, false);
  _setAnchore(anchore_, edge.fOffset, leadingEdge_, false);
}

// The hint has to follow the extension, because the central setter clears it.
void LWSelection::adaptToSingleExtension(uint32_t offset, bool leadingEdge) {
  adaptToSingleExtension(offset);
  endLeadingEdgeHint_ = leadingEdge;
  endLeadingEdgeHintON_ = true;
}

// Makes the given end of a range the moving one. With anchor 3 and end 8, offset 3 swaps them to
// anchor 8 and end 3, while offset 8 leaves them alone. The covered text is the same either way,
// so the owner is not told.
void LWSelection::setEndCharacterOffset(uint32_t offset) {
  if (isCaret()) return;
  if (offset == anchore_) std::swap(anchore_, end_);
  endLeadingEdgeHint_ = true;
  endLeadingEdgeHintON_ = true;
}

// A range that reaches the end-of-text character is logged and applied up to the character before it, so that no
// selection ever covers it (a delete would take it).
void LWSelection::adaptToRangePosition(pf::Range range, bool smart) {
  if (range.max() >= stringLength()) pf::log("adaptToRangePosition:Illegal word boundery");
  const uint32_t anchor = clampToText(range.location), end = clampToText(range.max());
  // Remembers the word or paragraph first clicked; adaptToRangeExtension keeps it covered for the
  // rest of the drag.
  anchoreRange_ = pf::Range{anchor, end - anchor};
  _setAnchore(anchor, end, range.length == 0, smart);
}

void LWSelection::adaptToRangeExtension(pf::Range range, bool smart) {
  if (range.max() >= stringLength()) pf::log("Illegal word boundery");
  // The first word or paragraph of the drag may have changed under it (the text is edited between clicks).
  const uint32_t anchor = clampToText(std::min(range.location, anchoreRange_.location));
  // The result is the span of the first unit and the one under the mouse. If 5 to 9 was clicked,
  // dragging to 12 to 15 gives 5 to 15, and dragging back to 0 to 3 gives 0 to 9.
  const uint32_t end = clampToText(std::max(anchoreRange_.max(), range.max()));
  // Movement inside the same unit changes nothing, so the owner is neither notified nor asked to
  // redraw.
  if (anchor != anchore_ || end != end_) _setAnchore(anchor, end, false, smart);
}

void LWSelection::shortenBy(uint32_t count) {
  if (!isRange()) return;
  const uint32_t higher = higherOffset();
  // The count is capped at the selected length to prevent unsigned underflow: 4 to 10 shortened by
  // 20 becomes a caret at 4. The anchor ends up at the lower offset whatever the earlier
  // direction.
  _setAnchore(lowerOffset(), higher - std::min(count, higher - lowerOffset()), false, false);
}

void LWSelection::selectAll() {
  const uint32_t n = stringLength();
  // A text of length 6 is selected from 0 to 5, without its end-of-text character; an empty one
  // gives a caret at 0.
  _setAnchore(0, n > 0 ? n - 1 : 0, true, false);
}

// Expects the selection as it was before the insertion: 4 to 7 replaced by three characters puts
// the caret at 4 + 3 = 7.
void LWSelection::adaptToTextInsertionWithLength(uint32_t length) {
  const uint32_t at = lowerOffset() + length;
  _setAnchore(at, at, true, false);
}

void LWSelection::adaptToBackDelete() {
  // A caret steps back one offset and stops at 0, while a deleted range collapses to its lower
  // end.
  const uint32_t at = isCaret() ? (anchore_ > 0 ? anchore_ - 1 : 0) : lowerOffset();
  _setAnchore(at, at, true, false);
}

void LWSelection::adaptToForwardDelete() {
  if (isCaret())
    _setAnchore(anchore_, anchore_, true, false);
  else
    adaptToBackDelete();
}

void LWSelection::adpatToNewStringLength() {
  const uint32_t n = stringLength();
  const uint32_t last = n > 0 ? n - 1 : 0;
  // A selection that still fits is left untouched, including its edge and smart flag. Otherwise
  // each offset is clamped separately: with a new length of 5, 3 to 9 becomes 3 to 4.
  if (anchore_ > last || end_ > last) _setAnchore(std::min(anchore_, last), std::min(end_, last), true, false);
}

void LWSelection::setFromSelection(const LWSelection& other) {
  invalidate();
  killBlinker();
  anchore_ = other.anchore_;
  end_ = other.end_;
  leadingEdge_ = other.leadingEdge_;
}

// Bypasses the central setter, so callers request their redraw themselves, before calling it.
void LWSelection::collapseWithoutNotifying() {
  anchore_ = end_ = 0;
  leadingEdge_ = true;
}

void LWSelection::reset() {
  killBlinker();
  invalidate();
  collapseWithoutNotifying();
}

// ---- State -----------------------------------------------------------------------------------------------------

void LWSelection::setIsFocused(bool focused) {
  isFocused_ = focused;
  setupBlinker();
  invalidate();
}

void LWSelection::setIsWorking(bool working) {
  if (working == isWorking_) return;
  isWorking_ = working;
  if (working)
    setupBlinker();
  else
    killBlinker();
  invalidate();
  if (!working) collapseWithoutNotifying();
}

// Calls nest, and only the outermost one acts. The redraw is requested before the counter rises
// because invalidate() does nothing at any level other than zero.
void LWSelection::disableRendering() {
  if (disableingNestingLevel_ == 0) {
    killBlinker();
    invalidate();
  }
  ++disableingNestingLevel_;
}

void LWSelection::enableRendering() {
  // Lowered first, so that the invalidate() below already sees level zero. After two disables, the
  // first enable goes from 2 to 1 and stays quiet; the second goes from 1 to 0 and redraws. Calls
  // must pair with disableRendering().
  const int32_t was = disableingNestingLevel_--;
  if (was == 1) {
    invalidate();
    setupBlinker();
  }
  if (disableingNestingLevel_ < 0) pf::log("LWSelection: illegal nesting level");
}

void LWSelection::willRenderText() {
  invalidate();
  killBlinker();
}

void LWSelection::didRenderText() {
  setupBlinker();
  invalidate();
}

void LWSelection::invalidate() {
  if (disableingNestingLevel_ == 0 && owner_) owner_->selectionOwnerRefreshRendering();
}

// ---- Caret blinking --------------------------------------------------------------------------------------------

void LWSelection::setupBlinker() {
  // Called after each change of state that matters and decides afresh: the caret blinks only while
  // the selection is a caret, working, focused and not being dragged. In any other state the timer
  // is removed.
  if (isCaret() && isWorking_ && isFocused_ && !isTracking_) {
    // A running timer is kept, so moving the caret does not restart its rhythm.
    if (caretTimer_) return;
    caretDrawn_ = true;
    // The timer holds no reference to the selection: the selection invalidates it before it goes.
    caretTimer_ = pf::Timer::make(kBlinkInterval, true, [this](pf::Timer&) { blinkCaret(); });
    pf::RunLoop* loop = pf::RunLoop::current();
    // Registered in three modes so that the caret keeps blinking while a modal panel or an
    // event-tracking loop runs.
    loop->addTimer(caretTimer_, pf::DefaultRunLoopMode);
    loop->addTimer(caretTimer_, pf::ModalPanelRunLoopMode);
    loop->addTimer(caretTimer_, pf::EventTrackingRunLoopMode);
  } else {
    killBlinker();
  }
}

void LWSelection::killBlinker() {
  if (!caretTimer_) return;
  caretTimer_->invalidate();
  caretTimer_ = nullptr;
  // Stopping in the dark phase would otherwise leave the caret hidden.
  caretDrawn_ = true;
}

void LWSelection::blinkCaret() {
  caretDrawn_ = !caretDrawn_;
  invalidate();
}

// ---- Mouse -----------------------------------------------------------------------------------------------------

void LWSelection::startTracking() {
  if (isTracking_) {
    pf::log("Start tracking called while isTracking");
    return;
  }
  killBlinker();
  // While this is set, setupBlinker() refuses to start a timer, so the caret stays steady during a
  // drag even though every move goes through the central setter.
  isTracking_ = true;
}

void LWSelection::stopTracking() {
  if (!isTracking_) {
    pf::log("Stop tracking called while not isTracking");
    return;
  }
  isTracking_ = false;
  setupBlinker();
}

uint32_t LWSelection::clampToText(uint32_t offset) const {
  const uint32_t n = stringLength();
  // A length of 0 is handled apart, as n - 1 would wrap around to the largest offset.
  return std::min(offset, n > 0 ? n - 1 : 0);
}

void LWSelection::mouseClick(uint32_t offset, bool leadingEdge, int32_t clickCount, uint32_t modifierFlags) {
  if (offset == kNoPosition) return;
  offset = clampToText(offset);
  LWPlainStringModel* m = model();
  if ((clickCount == 2 || clickCount == 3) && m) {
    clickState_ = clickCount;
    // A click on the trailing side of a character reports the offset after it. Trailing at 5 means
    // character 4, so the word or paragraph is looked up there and not in the unit that may begin
    // at 5.
    const uint32_t at = !leadingEdge && offset > 0 ? offset - 1 : offset;
    const pf::Range unit = clickCount == 3 ? m->getParagraphRangeAtOffset(at) : m->getWordRangeAtOffset(at);
    // An empty unit falls through to the plain click below, which also sets the click state back
    // to 1 so that a following drag moves by characters.
    if (unit.length != 0) {
      startTracking();
      adaptToRangePosition(unit, clickCount == 2);
      return;
    }
  }
  clickState_ = 1;
  startTracking();
  // With Shift the existing anchor stays and only the end moves to the click.
  if (modifierFlags & kShiftKeyMask)
    adaptToSingleExtension(offset);
  else
    adaptToSinglePosition(offset, leadingEdge);
}

void LWSelection::mouseDragged(uint32_t offset, bool leadingEdge) {
  if (offset == kNoPosition) return;
  offset = clampToText(offset);
  LWPlainStringModel* m = model();
  if ((clickState_ == 2 || clickState_ == 3) && m) {
    const uint32_t at = !leadingEdge && offset > 0 ? offset - 1 : offset;
    const pf::Range unit = clickState_ == 3 ? m->getParagraphRangeAtOffset(at) : m->getWordRangeAtOffset(at);
    adaptToRangeExtension(unit, true);
  } else {
    // Also taken when a word or paragraph drag finds no model to ask for units.
    adaptToSingleExtension(offset);
  }
}

void LWSelection::mouseReleased() {
  stopTracking();
  clickState_ = 0;
}

// ---- Drawing ---------------------------------------------------------------------------------------------------

std::vector<pf::Rect> LWSelection::getRegionForContainer(const LWStrikeBox& container, pf::Rect* bbox) const {
  // Cleared first so that the early returns leave an empty rectangle and not the caller's old
  // value.
  if (bbox) *bbox = pf::Rect{};
  if (isCaret() || !isRelevantToContainerRange(container.logicalRange())) return {};
  std::vector<pf::Rect> rects = container.getSelectionRectsForRange(asNSRange(), leadingEdge_, true);
  if (bbox && !rects.empty()) {
    pf::Rect u = rects.front();
    for (const pf::Rect& r : rects) u = u.unionWith(r);
    *bbox = u;
  }
  return rects;
}

void LWSelection::drawBackgroundForContainer(const LWStrikeBox& container, pf::GraphicsContext& context) const {
  // An unfocused caret is not drawn at all, whereas an unfocused range still appears, in grey.
  // caretDrawn_ carries the current blink phase.
  if (isCaret() && (!isFocused_ || !caretDrawn_)) return;
  if (!isRelevantToContainerRange(container.logicalRange())) return;
  const std::vector<pf::Rect> rects = container.getSelectionRectsForRange(asNSRange(), leadingEdge_, true);
  if (rects.empty()) return;
  context.saveGState();
  context.setShouldAntialias(false);
  if (isCaret()) {
    // Snapped to device pixels: one pixel wide up to 100 %, the scaled width rounded down above.
    const pf::AffineTransform& ctm = context.ctm();
    const pf::Rect r = rects.back();
    const pf::Point origin = ctm.apply(r.origin);
    const pf::Point corner = ctm.apply(pf::Point{r.maxX(), r.maxY()});
    // For a rectangle one unit wide, a scale of 2.5 gives 2.5 device pixels, drawn as 2.
    const float deviceWidth = std::fabs(ctm.a) <= 1.0f ? 1.0f : std::floor(std::fabs(corner.x - origin.x));
    const float deviceX = std::round(std::min(origin.x, corner.x));
    // The snapped edges return to user space because fillRect applies the transform again.
    const pf::AffineTransform inverse = ctm.inverted();
    const pf::Point p0 = inverse.apply(pf::Point{deviceX, origin.y});
    const pf::Point p1 = inverse.apply(pf::Point{deviceX + deviceWidth, corner.y});
    // Minimum and absolute difference keep the size positive when the transform flips an axis.
    const pf::Rect caret{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
    // White in difference mode inverts what lies beneath, which makes the caret visible on light
    // and dark backgrounds alike.
    context.setBlendMode(pf::BlendMode::Difference);
    context.setFillColor(1, 1, 1, 1);
    context.fillRect(caret);
  } else {
    if (isFocused_)
      context.setFillColor(kSelectedTextBackground[0], kSelectedTextBackground[1], kSelectedTextBackground[2], 0.75f);
    else
      context.setFillColor(0.831f, 0.831f, 0.831f, 0.75f);
    // All rectangles go into one path and are filled once; separate fills at 0.75 alpha would add
    // up where rectangles overlap.
    context.beginPath();
    for (const pf::Rect& r : rects) context.addRect(r);
    context.fillPath();
  }
  context.restoreGState();
}

void LWSelection::refreshDrawingForContainer(const LWStrikeBox& container, LWTextEditorView& view,
                                             pf::Point translation) const {
  if (!isWorking_ || !isRelevantToContainerRange(container.logicalRange())) return;
  for (pf::Rect r : container.getSelectionRectsForRange(asNSRange(), leadingEdge_, true)) {
    // Rounds to the nearest whole unit with halves going down: 10.5 becomes 10 and 10.6 becomes
    // 11.
    if (isCaret()) r.origin.x = std::ceil(r.origin.x - 0.5f);
    // The area is moved by the translation and grown by one unit on every side, which leaves room
    // for the pixel snapping done when drawing. A rectangle at (10, 20) of size 30 by 5 is
    // refreshed as (9, 19), 32 by 7, before translation.
    view.setNeedsDisplayInRect(
        pf::Rect{r.origin.x - 1 + translation.x, r.origin.y - 1 + translation.y, r.size.width + 2, r.size.height + 2});
  }
}

void LWSelection::addCursorRects(LWCursorRectTarget& target, const LWStrikeBox& container,
                                 pf::Point translation) const {
  // A caret gets no cursor rectangles, and neither does a selection that is not working.
  if (!isRange() || !isWorking_ || !isRelevantToContainerRange(container.logicalRange())) return;
  for (const pf::Rect& r : container.getSelectionRectsForRange(asNSRange(), leadingEdge_, true))
    target.addCursorRect(LWCursorRect{0, r.offsetBy(translation.x, translation.y)});
}

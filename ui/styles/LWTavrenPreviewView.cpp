/*
 * Shows a sample text in one character style, variation, direction and paragraph style, and lets a
 * person type in it. The text ends in an end-of-text character, which limitedRange keeps out of
 * reach of edits. Keys, input methods and the clipboard change the text through insertText and
 * deleteRange, which lay it out again; the caller then moves the selection to fit. Mouse points
 * become character edges in hitTest and go to the selection. Layout, hit testing and drawing share
 * coordinates that start at the text area's lower left corner, with y upwards.
 */
#include "ui/styles/LWTavrenPreviewView.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include "editing/LWStringAdditions.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "features/styles/LWStyleSetManager.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "layout/document/LWFrameTextLayout.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/storage/LWTavrenXMLAttributedStringWrapper.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWEnum.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// A single character, so the length of the text less one is the number of characters the person
// sees, and the text's length is at least 1.
const pf::String kEOT(u"\u0003");

// Null and objects that are no LWEnum read as 0.
int32_t enumValue(const pf::Object* object) {
  const auto* e = dynamic_cast<const LWEnum*>(object);
  return e ? e->value() : 0;
}

}  // namespace

LWTavrenPreviewView::LWTavrenPreviewView(QWidget* parent) : LWGraphicsWidget(parent) {
  setObjectName("previewView");
  setAccessibleName(localized("Sample text"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  paragraphStyle_ = LWParagraphStyle::styleWithParagraphStyleName(pf::String("previewStyle"));
  paragraphDirection_ = pf::Ref<LWParagraphDirection>(LWTavrenDocumentSetup::defaultDocumentSetup()->bindingDirection());
  if (LWStyleSet* set = LWStyleSetManager::sharedManager()->getDefaultStyleSet())
    characterStyle_ = pf::Ref<LWCharacterStyle>(set->getDefaultCharacterStyle(true));
  // Without a default style set, or a character style in it, a style made here stands in.
  if (!characterStyle_) characterStyle_ = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Dummy"));
  text_ = pf::make<pf::MutableAttributedString>(builtInSampleText() + kEOT);
  selectionController_ = pf::make<LWSelection>(this);
  markedText_ = pf::make<LWMarkedText>(this);
  // Comes after the styles, direction and text are set, since it writes the first three onto the
  // last; the layout that follows reads the result.
  synchTextWithCurrentAttributes();
  flowText();
  selectionController_->setIsWorking(true);
}

LWTavrenPreviewView::~LWTavrenPreviewView() {
  // The selection holds the view as its owner. Stopping the blinker and clearing the owner keeps
  // it from calling a view that is gone.
  selectionController_->killBlinker();
  selectionController_->setOwner(nullptr);
}

pf::String LWTavrenPreviewView::builtInSampleText() {
  return fromQString(localized("The quick brown fox jumps over the lazy dog"));
}

pf::String LWTavrenPreviewView::sampleTextDefault(const char* key) {
  // Asking for the object first tells a missing setting from one kept as an empty text: the
  // missing one gives the built-in sample, the empty one stays empty.
  const pf::Ref<pf::Object> kept = pf::UserDefaults::standardUserDefaults()->objectForKey(pf::String(key));
  return kept ? pf::UserDefaults::standardUserDefaults()->stringForKey(pf::String(key)) : builtInSampleText();
}

// ---- What the editors set -----------------------------------------------------------------------------------------

namespace {

// What a sample may hold of a text from elsewhere (settings, the clipboard): its characters with line breaks as
// paragraph ends, without direction controls, object characters (their objects do not come along) or end-of-text.
pf::String sampleCharacters(const pf::String& text) {
  // Dropping end-of-text characters here leaves the one the view appends as the last: "ab",
  // end-of-text, "c" comes out as "abc".
  std::u16string plain;
  for (char16_t unit : stringByConvertingNewlinesAndStrippingGarbage(text).view())
    if (unit != LWTavrenPreviewView::kEndOfText && !LWIsObjectCharacter(unit)) plain.push_back(unit);
  return pf::String(std::move(plain));
}

}  // namespace

void LWTavrenPreviewView::setText(const pf::String& text) {
  // The whole text is replaced, its old end-of-text character included, so a new one is appended:
  // "abc" gives a length of 4, an empty text a length of 1.
  text_->replaceCharacters(pf::Range{0, text_->length()}, sampleCharacters(text) + kEOT);
  // A composition's range refers to the old text and is dropped; the selection is fitted once the
  // new length is known.
  markedText_->reset();
  synchTextWithCurrentAttributes();
  selectionController_->adpatToNewStringLength();
  recalcText();
}

// The end-of-text character is left off; the subtraction cannot go below zero because that
// character is there even in an empty sample.
pf::String LWTavrenPreviewView::getText() const { return text_->string().substringToIndex(text_->length() - 1); }

void LWTavrenPreviewView::setCharacterStyle(LWCharacterStyle* style, int32_t variation) {
  characterStyle_ = pf::Ref<LWCharacterStyle>(style);
  // Variations run from 0 to 7; 9 becomes 7 and -1 becomes 0.
  characterStyleVariation_ = std::clamp(variation, 0, 7);
  synchTextWithCurrentAttributes();
  recalcText();
}

void LWTavrenPreviewView::setParagraphStyle(LWParagraphStyle* style) {
  // The view keeps a reference to the style it is given and not a copy, so setAlignment later
  // writes into the caller's object.
  paragraphStyle_ = pf::Ref<LWParagraphStyle>(style);
  synchTextWithCurrentAttributes();
  recalcText();
}

void LWTavrenPreviewView::setDirection(int32_t direction) {
  // Any value but 1 means direction 0. The direction already shown returns early and costs no
  // layout.
  LWParagraphDirection* wanted = LWParagraphDirection::paragraphDirectionWithValue(direction == 1 ? 1 : 0);
  if (wanted == paragraphDirection_.get()) return;
  paragraphDirection_ = pf::Ref<LWParagraphDirection>(wanted);
  synchTextWithCurrentAttributes();
  recalcText();
}

int32_t LWTavrenPreviewView::direction() const { return enumValue(paragraphDirection_.get()); }

void LWTavrenPreviewView::setAlignment(int32_t alignment) {
  if (!paragraphStyle_) return;
  // Values are held to 0 to 3, so 7 becomes 3. The new alignment goes into the paragraph style
  // itself, and the text is then given its attributes again and laid out.
  LWParagraphAlignment* wanted = LWParagraphAlignment::alignmentWithValue(std::clamp(alignment, 0, 3));
  if (!wanted || wanted == paragraphStyle_->alignment()) return;
  paragraphStyle_->setAlignment(wanted);
  synchTextWithCurrentAttributes();
  recalcText();
}

int32_t LWTavrenPreviewView::alignment() const {
  return paragraphStyle_ ? enumValue(paragraphStyle_->alignment()) : 0;
}

// Puts one set of attributes on the whole text, the end-of-text character included. Whoever
// inserts characters must call it before the layout, or the new ones would lack the sample's
// styles; after a deletion it is not needed, as the characters left already carry them.
void LWTavrenPreviewView::synchTextWithCurrentAttributes() {
  auto attributes = pf::make<pf::MutableDictionary>();
  if (characterStyle_) attributes->setObject(characterStyle_, kCharacterStyleKey);
  attributes->setObject(
      pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(characterStyleVariation_)),
      kCharacterStyleVariationKey);
  if (paragraphDirection_) attributes->setObject(paragraphDirection_, kParagraphDirectionKey);
  if (paragraphStyle_) attributes->setObject(paragraphStyle_, kParagraphStyleKey);
  text_->setAttributes(attributes, pf::Range{0, text_->length()});
}

pf::Ref<pf::AttributedString> LWTavrenPreviewView::getSelectionAsAttributedString() const {
  if (!selectionController_->isRange()) return nullptr;
  // The range is limited so that the end-of-text character stays out of what is copied, even if
  // the selection reaches over it.
  return text_->attributedSubstring(limitedRange(selectionController_->asNSRange()));
}

pf::String LWTavrenPreviewView::getSelectionAsString() const {
  if (!selectionController_->isRange()) return pf::String();
  return substringWithRange(limitedRange(selectionController_->asNSRange()));
}

// ---- Layout -------------------------------------------------------------------------------------------------------

pf::Rect LWTavrenPreviewView::getTextBounds() const {
  return pf::Rect(kHorizontalMargin, kVerticalMargin, std::max(0.0f, float(width()) - 2 * kHorizontalMargin),
                  std::max(0.0f, float(height()) - 2 * kVerticalMargin));
}

// Takes off the margins and leaves the direction of y as it is; firstRectForCharacterRange adds
// the same margins back.
pf::Point LWTavrenPreviewView::pixelToLocalPixel(pf::Point point) const {
  return pf::Point{point.x - kHorizontalMargin, point.y - kVerticalMargin};
}

// Builds the text box and lays out the text at the area's width. With no width left strike_ stays
// null, which the methods that use it check for. Lines come out stacked from y = 0 and are moved
// up to hang from the top: in an area 100 high, text 30 high moves up by 70, and text 120 high
// moves by -20, so that its end is cut off and not its start.
void LWTavrenPreviewView::flowText() {
  strike_ = nullptr;
  ++layoutCount_;
  const pf::Rect area = getTextBounds();
  // Noted before the early return, so a view too narrow for text is not laid out again at each
  // drawing.
  laidOutWidth_ = float(width());
  textBox_ = pf::make<LWViewTextBox>(area, this);
  if (area.size.width <= 0) return;
  LWFrameTextLayout laid = LWLayOutTextInFrame(*text_, area.size.width, nullptr, nullptr, nullptr, nullptr);
  strike_ = laid.strike;
  // The lines stack upwards from y = 0: moved up so the first hangs from the top of the text area.
  if (strike_) strike_->translate(0, area.size.height - strike_->advance().height);
}

void LWTavrenPreviewView::recalcText() {
  flowText();
  update();
}

void LWTavrenPreviewView::resizeEvent(QResizeEvent* event) {
  LWGraphicsWidget::resizeEvent(event);
  // The layout comes before the signal, so receivers find the new text area.
  flowText();
  emit textBoxChanged();
}

void LWTavrenPreviewView::moveEvent(QMoveEvent* event) {
  LWGraphicsWidget::moveEvent(event);
  emit textBoxChanged();
}

// ---- Drawing ------------------------------------------------------------------------------------------------------

void LWTavrenPreviewView::drawInContext(pf::GraphicsContext& c) {
  // Catches a width that changed without a layout having followed, so lines are not drawn broken
  // for the old width.
  if (laidOutWidth_ != float(width())) flowText();
  const pf::Rect all = bounds();
  c.setFillColor(1, 1, 1, 1);
  c.fillRect(pf::Rect(2, 2, all.size.width - 4, all.size.height - 4));
  drawFrame(c, all);
  const pf::Rect area = getTextBounds();
  c.saveGState();
  // Moves the origin to the text area's corner, where the layout's own coordinates begin; the clip
  // set after it is therefore in local coordinates too.
  c.translate(area.origin.x, area.origin.y);
  c.clipToRect(pf::Rect(0, 0, area.size.width, area.size.height));
  const pf::Rect local(0, 0, area.size.width, area.size.height);
  LWDrawingOptions options;
  if (strike_) strike_->drawStrikeBackground(c, local, options);
  // Drawn between the background and the characters, so the highlight covers the first and leaves
  // the second readable.
  drawSelection(c);
  if (strike_) strike_->drawStrike(c, local, options);
  c.restoreGState();
}

// Offsets of a half centre a line of width 1 on a row or column of pixels: a stroke at 1.5 covers
// 1 to 2, one at 0.5 covers 0 to 1.
void LWTavrenPreviewView::drawFrame(pf::GraphicsContext& c, pf::Rect r) const {
  const float w = r.size.width, h = r.size.height;
  c.saveGState();
  c.setLineWidth(1);
  c.setStrokeColor(0.4f, 0.4f, 0.4f, 1);
  c.strokeRect(pf::Rect(r.origin.x + 1.5f, r.origin.y + 1.5f, w - 3, h - 3));
  auto line = [&](float grey, pf::Point from, pf::Point to) {
    c.setStrokeColor(grey, grey, grey, 1);
    c.beginPath();
    c.moveTo(from);
    c.lineTo(to);
    c.closePath();
    c.strokePath();
  };
  line(0.87f, {0.5f, 1}, {0.5f, h - 1});
  line(0.87f, {w - 0.5f, 1}, {w - 0.5f, h - 1});
  line(0.94f, {1, 0.5f}, {w - 1, 0.5f});
  line(0.67f, {1, h - 0.5f}, {w - 1, h - 0.5f});
  c.restoreGState();
}

void LWTavrenPreviewView::drawSelection(pf::GraphicsContext& c) const {
  if (!strike_) return;
  const LWSelection& s = *selectionController_;
  // The composition is painted first, so a selection or caret inside it lies on top.
  if (markedText_->hasRange()) {
    c.setFillColor(1.0f, 0.85f, 0.6f, 1);
    for (const pf::Rect& r : strike_->getSelectionRegion(markedText_->range(), true, true)) c.fillRect(r);
  }
  if (!hasFocus_) {
    // Without the focus no caret is drawn, while a selected range stays visible in grey.
    if (s.isCaret()) return;
    c.setFillColor(0.831f, 0.831f, 0.831f, 1);
  } else if (s.isCaret()) {
    // A blinking caret is left out in its dark phase; one without a blinker is drawn at all times.
    if (!s.caretDrawn() && s.hasBlinker()) return;
    const std::vector<pf::Rect> rects = strike_->getSelectionRegion(s.asNSRange(), s.leadingEdge(), true);
    if (rects.empty()) return;
    const pf::Rect r = rects.back();
    c.setFillColor(0, 0, 0, 1);
    // Rounding x puts the caret, 1 wide, on whole pixels: at 10.4 it is drawn from 10 to 11.
    c.fillRect(pf::Rect(std::round(r.origin.x), r.origin.y, 1, r.size.height));
    return;
  } else {
    c.setFillColor(0.71f, 0.835f, 1.0f, 1);
  }
  for (const pf::Rect& r : strike_->getSelectionRegion(s.asNSRange(), s.leadingEdge(), true)) c.fillRect(r);
}

// ---- Editing ------------------------------------------------------------------------------------------------------

pf::Range LWTavrenPreviewView::limitedRange(pf::Range range) const {
  // For "abc", whose length with the end-of-text character is 4, end is 3: the range {2, 5}
  // becomes {2, 1}, and a location of 9 becomes the empty range {3, 0}, just before the
  // end-of-text character.
  const uint32_t end = text_->length() - 1;
  const uint32_t location = std::min(range.location, end);
  // Compared in 64 bits, so a very large length is not cut down before it is limited; the result
  // is at most end - location and fits in 32.
  const uint32_t length = std::min<uint64_t>(range.length, end - location);
  return pf::Range{location, length};
}

// Replaces the range with the string but leaves the selection's offsets as they were; the caller
// adapts them.
void LWTavrenPreviewView::insertText(const pf::String& string, pf::Range range) {
  text_->replaceCharacters(limitedRange(range), string);
  synchTextWithCurrentAttributes();
  recalcText();
}

void LWTavrenPreviewView::insertTextAtSelection(const pf::String& string) {
  // The selection still holds the range to replace here, so it is adapted after the text has
  // changed and not before.
  insertText(string, selectionController_->asNSRange());
  selectionController_->adaptToTextInsertionWithLength(string.length());
}

void LWTavrenPreviewView::insertNewline() { insertTextAtSelection(pf::String(u"\r")); }

void LWTavrenPreviewView::insertTab() {
  if (shouldTabToNextField_) {
    focusNextChild();
    return;
  }
  insertTextAtSelection(pf::String(u"\t"));
}

// Like insertText this leaves the selection alone; deleteBackward and deleteForward adapt it
// afterwards.
void LWTavrenPreviewView::deleteRange(pf::Range range) {
  text_->deleteCharacters(limitedRange(range));
  recalcText();
}

void LWTavrenPreviewView::deleteBackward() {
  LWSelection& s = *selectionController_;
  if (s.isRange()) {
    deleteRange(s.asNSRange());
  } else {
    // At the start there is nothing before the caret. Elsewhere the one before it goes: a caret at
    // 3 deletes the range {2, 1}.
    if (s.lowerOffset() == 0) return;
    deleteRange(pf::Range{s.lowerOffset() - 1, 1});
  }
  s.adaptToBackDelete();
}

void LWTavrenPreviewView::deleteForward() {
  LWSelection& s = *selectionController_;
  if (s.isRange()) {
    deleteRange(s.asNSRange());
    // Deleting a range leaves the caret at its start whichever key was used, so both keys adapt
    // the selection in the same way.
    s.adaptToBackDelete();
    return;
  }
  // Keeps the end-of-text character: in "abc" with length 4, a caret at 3 deletes nothing, one at
  // 2 deletes the "c".
  if (s.lowerOffset() + 1 >= text_->length()) return;
  deleteRange(pf::Range{s.lowerOffset(), 1});
  s.adaptToForwardDelete();
}

void LWTavrenPreviewView::selectAllText() {
  selectionController_->selectAll();
  // A composition ends here with its characters left in the text.
  unmarkText();
}

void LWTavrenPreviewView::copySelection() {
  const pf::Ref<pf::AttributedString> selected = getSelectionAsAttributedString();
  if (!selected) return;
  pf::Pasteboard& pasteboard = pf::Pasteboard::general();
  const pf::String xmlType(LWTavrenAttributedStringPasteboardType), rtfType(pf::PasteboardTypeRTF),
      stringType(pf::PasteboardTypeString);
  // The types are named from the richest to the plainest, and pasteText asks for them in the same
  // order.
  pasteboard.declareTypes({xmlType, rtfType, stringType});
  if (pf::Ref<pf::Data> xml = LWTavrenXMLAttributedStringWrapper::dataWithString(*selected, false, true))
    pasteboard.setData(*xml, xmlType);
  const auto exporter = pf::make<LWRTFExporter>(
      selected.get(), nullptr, std::vector<pf::Ref<LWChangeAuthor>>{}, nullptr, nullptr,
      LWTavrenDocumentSetup::defaultDocumentSetup().get(), std::vector<LWRTFExporter::FloaterEntry>{}, true, true, false);
  if (pf::Ref<pf::Data> rtf = exporter->produceRTF(nullptr, nullptr, nullptr, 1)) pasteboard.setData(*rtf, rtfType);
  pasteboard.setString(selected->string(), stringType);
}

void LWTavrenPreviewView::cutSelection() {
  // With a caret alone deleteBackward would remove the character before it, so a cut without a
  // range stops here.
  if (!selectionController_->isRange()) return;
  copySelection();
  deleteBackward();
}

void LWTavrenPreviewView::clearSelection() {
  // Deletes a range and nothing else; the caret case of deleteBackward must not be reached from
  // the menu's Delete.
  if (selectionController_->isRange()) deleteBackward();
}

void LWTavrenPreviewView::pasteText() {
  const pf::Pasteboard& pasteboard = pf::Pasteboard::general();
  const pf::String xmlType(LWTavrenAttributedStringPasteboardType), rtfType(pf::PasteboardTypeRTF),
      stringType(pf::PasteboardTypeString);
  // The styled forms are preferred over the plain string. When the chosen form cannot be read,
  // characters stays empty and nothing is pasted.
  const pf::String type = pasteboard.availableTypeFromArray({xmlType, rtfType, stringType});
  pf::String characters;
  if (type == xmlType) {
    if (pf::Ref<pf::Data> data = pasteboard.dataForType(type))
      if (pf::Ref<pf::AttributedString> s = LWTavrenXMLAttributedStringWrapper::stringWithData(*data, nullptr))
        characters = s->string();
  } else if (type == rtfType) {
    if (pf::Ref<pf::Data> data = pasteboard.dataForType(type))
      if (pf::Ref<pf::MutableAttributedString> s = LWPastedTextOfRTFData(*data, nullptr, nullptr))
        characters = s->string();
  } else if (type == stringType) {
    characters = pasteboard.stringForType(type);
  }
  // Only the characters count: they take the preview's attributes.
  const pf::String plain = sampleCharacters(characters);
  // An empty result would otherwise replace the selected range with nothing, so that pasting
  // unusable data would delete text.
  if (plain.length() > 0) insertTextAtSelection(plain);
}

// ---- Input methods ------------------------------------------------------------------------------------------------

void LWTavrenPreviewView::insertCommittedText(const pf::String& string, pf::Range replacement) {
  // Takes finished text from a key or an input method. Without a replacement range it takes the
  // place of the composition, if there is one, or else of the selection. With a range it replaces
  // that range, and the selection keeps to the characters it was on.
  LWSelection& s = *selectionController_;
  if (replacement.location == pf::NotFound) {
    if (markedText_->hasRange()) {
      // Selecting the composition first makes the insertion replace it; its range is dropped once
      // the finished text is in place.
      s.adaptToRangePosition(markedText_->range(), false);
      insertTextAtSelection(string);
      markedText_->setRange(pf::Range{pf::NotFound, 0}, false);
    } else {
      insertTextAtSelection(string);
    }
    return;
  }
  unmarkText();
  const pf::Range r = limitedRange(replacement);
  insertText(string, r);
  // Equal lengths move no offsets, so the selection can stay as it is.
  if (string.length() == r.length) return;
  // The selection follows the replacement of r by a text of another length.
  auto adjust = [&](uint32_t offset) -> uint32_t {
    // With r = {2, 3} replaced by one character, offset 1 stays 1, offset 6 becomes 6 - 3 + 1 = 4,
    // and offset 3, inside r, goes to the end of the new text at 3.
    if (offset <= r.location) return offset;
    if (offset >= r.location + r.length) return offset - r.length + string.length();
    return r.location + string.length();
  };
  s.setAnchoredSelectionSpec({adjust(s.lowerOffset()), adjust(s.higherOffset()), true});
}

// Puts unfinished text of an input method into the sample and remembers its range. A running
// composition is replaced where it stands and the replacement range is then ignored; without one,
// the text goes to the selection or to the replacement range.
void LWTavrenPreviewView::setMarkedText(const pf::String& string, pf::Range selected, pf::Range replacement) {
  LWSelection& s = *selectionController_;
  const uint32_t n = string.length();
  // selected counts from the start of string and is held inside it: with n = 3, {5, 2} becomes {3,
  // 0}.
  selected.location = std::min(selected.location, n);
  selected.length = std::min<uint64_t>(selected.length, n - selected.location);
  if (markedText_->hasRange()) {
    const pf::Range m = limitedRange(markedText_->range());
    insertText(string, m);
    // Offsets in the string become offsets in the text: a composition at 4 that grows to 3
    // characters with selected {3, 0} puts the caret at 7 and marks {4, 3}.
    s.adaptToRangePosition(pf::Range{m.location + selected.location, selected.length}, false);
    markedText_->setRange(pf::Range{m.location, n}, false);
  } else if (replacement.location == pf::NotFound) {
    // Read before the insertion, which moves the selection past the new text; the composition
    // begins where the selection began.
    const uint32_t p = s.lowerOffset();
    insertTextAtSelection(string);
    markedText_->setRange(pf::Range{p, n}, false);
  } else {
    const pf::Range r = limitedRange(replacement);
    insertText(string, r);
    markedText_->setRange(pf::Range{r.location, n}, false);
    const uint32_t from = r.location + selected.location;
    s.setAnchoredSelectionSpec({from, from + uint32_t(selected.length), true});
  }
  update();
}

void LWTavrenPreviewView::unmarkText() {
  // The characters stay in the text; what ends is their standing as a composition that the next
  // input would replace.
  if (markedText_->hasRange()) markedText_->setRange(pf::Range{pf::NotFound, 0}, false);
  update();
}

pf::Rect LWTavrenPreviewView::firstRectForCharacterRange(pf::Range range) const {
  if (!strike_) return pf::Rect();
  const std::vector<pf::Rect> rects =
      strike_->getSelectionRegion(limitedRange(range), selectionController_->leadingEdge(), true);
  if (rects.empty()) return pf::Rect();
  // A range over several lines gives several rectangles, of which the first is returned, in the
  // view's coordinates with y upwards.
  pf::Rect r = rects.front();
  r.origin.x += kHorizontalMargin;
  r.origin.y += kVerticalMargin;
  return r;
}

void LWTavrenPreviewView::inputMethodEvent(QInputMethodEvent* event) {
  const pf::Range none{pf::NotFound, 0};
  pf::Range replacement = none;
  if (event->replacementLength() != 0 || event->replacementStart() != 0) {
    // Qt gives the start relative to the cursor: with the caret at 5, a start of -2 and a length
    // of 2 mean the range {3, 2}. The sum is signed, so a start before the text is noticed and the
    // replacement ignored.
    const int64_t start = int64_t(selectionController_->lowerOffset()) + event->replacementStart();
    if (start >= 0) replacement = pf::Range{uint32_t(start), uint32_t(std::max(0, event->replacementLength()))};
  }
  // The committed text goes in before the new composition, as Qt asks. An event with neither text
  // while a composition runs commits an empty string, which takes the composition out.
  if (!event->commitString().isEmpty() || (event->preeditString().isEmpty() && hasMarkedText())) {
    insertCommittedText(fromQString(event->commitString()), replacement);
    // The range has been used up by the commit and must not be replaced again by the composition.
    replacement = none;
  }
  if (!event->preeditString().isEmpty()) {
    // Unless a cursor attribute says otherwise, the cursor stands after the last character of the
    // composition.
    int cursor = event->preeditString().size();
    for (const QInputMethodEvent::Attribute& a : event->attributes())
      if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
    setMarkedText(fromQString(event->preeditString()), pf::Range{uint32_t(std::max(0, cursor)), 0}, replacement);
  }
  event->accept();
}

QVariant LWTavrenPreviewView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImCursorRectangle: {
      const pf::Rect r = firstRectForCharacterRange(pf::Range{selectionController_->lowerOffset(), 0});
      // Qt counts y downwards from the top: in a view 100 high, a rectangle at y = 20 with height
      // 15 has its top at 100 - 20 - 15 = 65. The width is at least 1, since an empty range may
      // give none.
      return QRectF(r.origin.x, height() - r.origin.y - r.size.height, std::max(1.0f, r.size.width), r.size.height);
    }
    case Qt::ImSurroundingText:
      // The surrounding text is the whole sample, so the cursor and anchor positions below can be
      // plain offsets into the text.
      return toQString(getText());
    case Qt::ImCursorPosition:
      return int(selectionController_->end());
    case Qt::ImAnchorPosition:
      return int(selectionController_->anchore());
    case Qt::ImCurrentSelection:
      return toQString(getSelectionAsString());
    default:
      return LWGraphicsWidget::inputMethodQuery(query);
  }
}

// ---- Keys ---------------------------------------------------------------------------------------------------------

void LWTavrenPreviewView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // F1 to F8 belong to the window, not to the text.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F8) return LWGraphicsWidget::keyPressEvent(event);
  // The standard shortcuts are matched before the key's text is looked at, so they act as commands
  // and are not typed.
  if (event->matches(QKeySequence::SelectAll)) return selectAllText();
  if (event->matches(QKeySequence::Copy)) return copySelection();
  if (event->matches(QKeySequence::Cut)) return cutSelection();
  if (event->matches(QKeySequence::Paste)) return pasteText();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return insertNewline();
    case Qt::Key_Tab:
      return insertTab();
    case Qt::Key_Backspace:
      return deleteBackward();
    case Qt::Key_Delete:
      return deleteForward();
    default:
      break;
  }
  const QString typed = event->text();
  // isPrint refuses format characters such as the zero width joiner, which some scripts need, so
  // they are let through by category.
  const bool printable = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) {
    return c.isPrint() || c.category() == QChar::Other_Format;
  });
  // With Control or Meta held the key is a command for the window; Alt is not excluded, since on
  // many keyboards it types characters.
  if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    insertCommittedText(fromQString(typed), pf::Range{pf::NotFound, 0});
    return;
  }
  // Caret movement and every other command belong to the window: the caret moves with the mouse only.
  LWGraphicsWidget::keyPressEvent(event);
}

// Going backwards is not held back, so Shift+Tab leaves the view even while Tab types a tab.
bool LWTavrenPreviewView::focusNextPrevChild(bool next) {
  // Tab reaches keyPressEvent, which types it when the view keeps tabs.
  if (next && !shouldTabToNextField_) return false;
  return LWGraphicsWidget::focusNextPrevChild(next);
}

void LWTavrenPreviewView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool range = selectionController_->isRange();
  menu.addAction(localized("Cut"), this, [this] { cutSelection(); })->setEnabled(range);
  menu.addAction(localized("Copy"), this, [this] { copySelection(); })->setEnabled(range);
  // Paste stays enabled whatever the pasteboard holds; pasteText does nothing when it finds no
  // usable text.
  menu.addAction(localized("Paste"), this, [this] { pasteText(); });
  menu.addAction(localized("Delete"), this, [this] { clearSelection(); })->setEnabled(range);
  menu.addSeparator();
  menu.addAction(localized("Select All"), this, [this] { selectAllText(); });
  menu.exec(event->globalPos());
}

// ---- Mouse --------------------------------------------------------------------------------------------------------

LWCharacterEdge LWTavrenPreviewView::hitTest(pf::Point point) const {
  if (!strike_) return LWCharacterEdgeMake(0, true);
  LWCharacterEdge edge = strike_->hitTestStrike(pixelToLocalPixel(point), true);
  // A hit beyond the text is moved to the leading edge of the end-of-text character, where the
  // caret stands after the last visible one.
  if (edge.fOffset > text_->length()) edge = LWCharacterEdgeMake(text_->length() - 1, true);
  return quantizeCharacterEdge(edge, false);
}

void LWTavrenPreviewView::mouseClickAt(pf::Point point, int32_t clickCount, uint32_t modifierFlags) {
  const LWCharacterEdge edge = hitTest(point);
  selectionController_->mouseClick(edge.fOffset, edge.fLeadingEdge, clickCount, modifierFlags);
  // A click inside the composition keeps it; one outside ends it with its characters left in place.
  if (markedText_->hasRange()) {
    const pf::Range m = markedText_->range();
    const pf::Range s = selectionController_->asNSRange();
    // The click may have selected a range, so both ends must lie within the composition for it to
    // go on; its borders count as inside.
    if (s.location < m.location || s.location + s.length > m.location + m.length) unmarkText();
  }
}

void LWTavrenPreviewView::mouseDraggedTo(pf::Point point) {
  const LWCharacterEdge edge = hitTest(point);
  selectionController_->mouseDragged(edge.fOffset, edge.fLeadingEdge);
}

void LWTavrenPreviewView::mouseReleased() { selectionController_->mouseReleased(); }

void LWTavrenPreviewView::mousePressEvent(QMouseEvent* event) {
  // Any button gives the view the focus, but the left one alone moves the selection, so a right
  // click keeps the range its menu acts on.
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  const uint32_t flags = (event->modifiers() & Qt::ShiftModifier) ? LWSelection::kShiftKeyMask : 0;
  mouseClickAt(pointFromQt(event->position()), clickCount_, flags);
  // A press uses up the count, so the next one counts as single unless mouseDoubleClickEvent
  // raises it again.
  clickCount_ = 1;
}

void LWTavrenPreviewView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the second press as a double click; a third quick press comes as a plain press.
  clickCount_ = 2;
  mousePressEvent(event);
  // Set after mousePressEvent, which puts the count back to 1. A press within the double click
  // interval then counts as the third; after it the timer returns the count to 1. With this as its
  // context, the timer does not fire once the view is destroyed.
  clickCount_ = 3;
  QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] { clickCount_ = 1; });
}

void LWTavrenPreviewView::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) mouseDraggedTo(pointFromQt(event->position()));
}

void LWTavrenPreviewView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) mouseReleased();
}

// ---- Focus --------------------------------------------------------------------------------------------------------

void LWTavrenPreviewView::setIsFocused(bool focused) {
  // An unchanged state returns early, so the selection is told of real changes alone and nothing
  // is drawn again needlessly.
  if (focused == hasFocus_) return;
  hasFocus_ = focused;
  selectionController_->setIsFocused(focused);
  update();
}

void LWTavrenPreviewView::focusInEvent(QFocusEvent* event) {
  LWGraphicsWidget::focusInEvent(event);
  setIsFocused(true);
}

void LWTavrenPreviewView::focusOutEvent(QFocusEvent* event) {
  LWGraphicsWidget::focusOutEvent(event);
  // A window gone to the background keeps the focus widget: the highlight turns grey until it comes back.
  setIsFocused(false);
}

// ---- The plain string model ---------------------------------------------------------------------------------------

pf::String LWTavrenPreviewView::getString() const { return text_->string(); }

// Indexes here count the end-of-text character: for "abc", index 3 gives that character and index
// 4 gives a null character.
char16_t LWTavrenPreviewView::getCharacterAtIndex(uint32_t index) const {
  return index < text_->length() ? text_->characterAtIndex(index) : u'\0';
}

// Limited to the whole text, unlike limitedRange, so the end-of-text character can be part of the
// result: for "abc", {1, 9} becomes {1, 3}. Callers that do not want it limit the range first.
pf::String LWTavrenPreviewView::substringWithRange(pf::Range range) const {
  const uint32_t n = text_->length();
  const uint32_t location = std::min(range.location, n);
  return text_->string().substring(pf::Range{location, uint32_t(std::min<uint64_t>(range.length, n - location))});
}

pf::Range LWTavrenPreviewView::extendRangeToParagraphBounderies(pf::Range) const {
  // The whole text but the end-of-text character is one paragraph.
  return pf::Range{0, length() - 1};
}

LWCharacterEdge LWTavrenPreviewView::quantizeCharacterEdge(LWCharacterEdge edge, bool) const {
  // An edge past the last character becomes the leading edge of that character: with a length of
  // 4, offset 4 becomes 3.
  if (edge.fOffset >= length()) return LWCharacterEdgeMake(length() - 1, true);
  return edge;
}

// ---- The paragraph palette's client -------------------------------------------------------------------------------

pf::Ref<LWEffectiveParagraphAttributes> LWTavrenPreviewView::getCurrentParagraphAttributes() {
  // Built anew at each call from the paragraph style and direction the sample is shown in, so the
  // palette reads the present state.
  auto attributes = pf::make<pf::MutableDictionary>();
  if (paragraphStyle_) attributes->setObject(paragraphStyle_, kParagraphStyleKey);
  if (paragraphDirection_) attributes->setObject(paragraphDirection_, kParagraphDirectionKey);
  return pf::make<LWEffectiveParagraphAttributes>(attributes.get());
}

// Takes the direction and the alignment from the palette; any other key, or a null value, changes
// nothing and leaves the palette as it is.
void LWTavrenPreviewView::setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  if (!value) return;
  if (key == kParagraphDirectionKey)
    setDirection(enumValue(value.get()));
  else if (key == kPOK_Alignment)
    setAlignment(enumValue(value.get()));
  else
    return;
  // Runs even when the setter found the value unchanged or limited it, so the palette shows what
  // the sample really has.
  if (LWParagraphAttributesUI* palette = LWCurrentParagraphAttributesUI()) palette->adjustForClient(this);
}

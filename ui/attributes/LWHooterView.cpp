/*
 * Runs a rich text field as a widget: it lays its string out at the widget's width, draws the
 * lines, and turns keys, mouse, drops, menus and palette requests into edits by the text area
 * editor. Edits are made inside a TriggersDisabled scope; the string reports its change back,
 * which marks the layout stale and the owner's notice as due. When the outermost scope ends, the
 * lines are laid out first, then the editors' deferred work runs, then the owner and palettes
 * adjust, and last the owner hears of the action. The flags decide which attributes the person may
 * edit, and the field's own styles are forced onto the text for the rest.
 */
#include "ui/attributes/LWHooterView.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "editing/LWAttributedStringBoundaries.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWManagersAndPalettesBlock.h"
#include "editing/LWMutableAttributedStringAdditions.h"
#include "layout/document/LWFrameTextLayout.h"
#include "layout/render/LWRenderedPageMaker.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/GraphicsContext.h"
#include "editors/text/LWAttributesEditor.h"
#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/tables/LWTableStringAdapter.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/tables/LWTable.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWFieldSheets.h"
#include "platform/ui/LWMimeDataPasteboard.h"
#include "ui/attributes/LWKeyBindings.h"

namespace {

// The commands a field performs on the editor that takes key actions (the key bindings' names and the Edit menu's).
using FieldCommand = void (*)(LWHooterView&, LWTextAreaEditor&, LWTextEditor&);

// The table is built on first use and then shared by the fields. Its keys are views of string
// literals, which live as long as the program; a view of a temporary string would dangle here.
const std::unordered_map<std::string_view, FieldCommand>& fieldCommands() {
  static const std::unordered_map<std::string_view, FieldCommand> commands = [] {
    std::unordered_map<std::string_view, FieldCommand> map;
// The name is turned into text and joined with ":", so moveLeft gives the key "moveLeft:" and a
// call of e.moveLeft(). A name added here must therefore be an LWTextEditor method that can be
// called without arguments.
#define LW_FIELD_MOVE(name) map.emplace(#name ":", [](LWHooterView&, LWTextAreaEditor&, LWTextEditor& e) { e.name(); })
    LW_FIELD_MOVE(moveLeft); LW_FIELD_MOVE(moveRight); LW_FIELD_MOVE(moveUp); LW_FIELD_MOVE(moveDown);
    LW_FIELD_MOVE(moveLeftAndModifySelection); LW_FIELD_MOVE(moveRightAndModifySelection);
    LW_FIELD_MOVE(moveUpAndModifySelection); LW_FIELD_MOVE(moveDownAndModifySelection);
    LW_FIELD_MOVE(moveWordLeft); LW_FIELD_MOVE(moveWordRight); LW_FIELD_MOVE(moveWordLeftAndModifySelection);
    LW_FIELD_MOVE(moveWordRightAndModifySelection); LW_FIELD_MOVE(moveToBeginningOfParagraph);
    LW_FIELD_MOVE(moveToEndOfParagraph); LW_FIELD_MOVE(moveParagraphBackwardAndModifySelection);
    LW_FIELD_MOVE(moveParagraphForwardAndModifySelection); LW_FIELD_MOVE(moveToBeginningOfLine);
    LW_FIELD_MOVE(moveToEndOfLine); LW_FIELD_MOVE(moveToBeginningOfLineAndModifySelection);
    LW_FIELD_MOVE(moveToEndOfLineAndModifySelection); LW_FIELD_MOVE(moveToBeginningOfDocument);
    LW_FIELD_MOVE(moveToEndOfDocument); LW_FIELD_MOVE(moveToBeginningOfDocumentAndModifySelection);
    LW_FIELD_MOVE(moveToEndOfDocumentAndModifySelection); LW_FIELD_MOVE(selectAll); LW_FIELD_MOVE(copy);
    LW_FIELD_MOVE(cut); LW_FIELD_MOVE(paste); LW_FIELD_MOVE(tavrenPastePlainText); LW_FIELD_MOVE(clear);
    LW_FIELD_MOVE(deleteWordBackward); LW_FIELD_MOVE(deleteWordForward); LW_FIELD_MOVE(insertBacktab);
    LW_FIELD_MOVE(insertLineBreak);
#undef LW_FIELD_MOVE
    map.emplace("insertTab:", [](LWHooterView&, LWTextAreaEditor&, LWTextEditor& e) { e.insertTab(); });
    // Deleting goes to the text area editor, not to the active text editor as the moves do. The
    // first argument is the direction: false here, true for deleteForward.
    map.emplace("deleteBackward:",
                [](LWHooterView&, LWTextAreaEditor& a, LWTextEditor&) { a.deleteTextForward(false, true); });
    map.emplace("deleteForward:",
                [](LWHooterView&, LWTextAreaEditor& a, LWTextEditor&) { a.deleteTextForward(true, true); });
    // Where paragraphs are not allowed the command does nothing, yet it is still a known command,
    // so performCommand returns true and the key press ends without a beep.
    map.emplace("insertNewline:", [](LWHooterView&, LWTextAreaEditor&, LWTextEditor& e) {
      if (e.allowParagraphs()) e.insertParagraphBreak();
    });
    return map;
  }();
  return commands;
}

}  // namespace

// The order matters at the end: setText forces the three style fields onto the text and goes
// through text_, editor_ and undoManager_, so all of them must exist by then. It also asks the
// owner for its style set, so the owner must be able to answer while it is still constructing the
// field.
LWHooterView::LWHooterView(LWHooterViewOwner* ownerBorrowed, QWidget* parent)
    : LWGraphicsWidget(parent), ownerBorrowed_(ownerBorrowed) {
  // Kept for registerWithPalettes, which asks later whether this same session is still open.
  session_ = LWManagersAndPalettesBlock::currentSession();
  installAccessibility();
  setObjectName("hooterView");
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setAcceptDrops(true);
  undoManager_ = pf::make<LWUndoManager>(this, true);
  auto empty = pf::make<pf::MutableAttributedString>(pf::String(u""));
  text_ = LWString::wrapping(empty, false);
  text_->setUndoManager(undoManager_.get());
  text_->registerClient(this);
  editor_ = pf::make<LWTextAreaEditor>(text_.get(), this);
  paragraphStyle_ = pf::Ref<LWParagraphStyle>(LWParagraphStyle::systemParagraphStyle());
  paragraphDirection_ = pf::Ref<LWParagraphDirection>(LWParagraphDirection::leftToRight());
  characterStyle_ = pf::Ref<LWCharacterStyle>(LWCharacterStyle::defaultCharacterStyle());
  adjustToFlags();
  // Turns the bare empty string into a proper empty text: a closing character that carries the
  // default styles.
  setText(pf::AttributedString(pf::String(u"")));
}

// The palettes and the string both hold this field as a client, so it withdraws from both before
// its members go.
LWHooterView::~LWHooterView() {
  resignFromPalettes();
  text_->unregisterClient(this);
  // Actions held by the undo manager name the editor and the string: they go first.
  undoManager_->reset();
}

// Null when no text editor is active, so callers must check before they use it.
LWAttributesEditor* LWHooterView::paragraphEditor() const {
  LWTextEditor* editor = responder();
  return editor ? editor->attributesEditorForKey(pf::String(LWParagraphAttributesEditorKey)) : nullptr;
}

LWAttributesEditor* LWHooterView::listEditor() const {
  LWTextEditor* editor = responder();
  return editor ? editor->attributesEditorForKey(pf::String(LWListAttributesEditorKey)) : nullptr;
}

// ---- Flags ---------------------------------------------------------------------------------------------------------

void LWHooterView::setFlags(const Flags& flags) {
  // A palette the new flags leave out lets the field go.
  if (inPalettes_ && ((flags_.allowNormalInlines && !flags.allowNormalInlines) ||
                      (flags_.enableMarkings && !flags.enableMarkings)))
    resignFromPalettes();
  // Stored before the calls below, since they read flags_ and not the argument. The palette check
  // above needs the old value, so it comes earlier.
  flags_ = flags;
  adjustToFlags();
  // Returns at once when both kinds of attributes may be edited, so the flow is asked for
  // separately on the next line.
  adjustTextToFlags();
  triggerTextFlow();
  // Inside an open scope the layout is left to enableTriggers; outside one nobody else would run
  // it, so it happens here.
  if (triggerNestingLevel_ == 0) flowText();
}

void LWHooterView::adjustToFlags() {
  editor_->setMainFlowPermissions(flags_.allowEditingCharacterAttributes, flags_.allowEditingParagraphAttributes,
                                  flags_.allowNormalInlines, flags_.allowCustomInlines,
                                  flags_.allowMultipleParagraphs);
}

// Puts the field's own styles over the whole text for each kind of attribute the person may not
// edit. With both kinds allowed the text stays as it is, and an empty text has no characters to
// carry a style.
void LWHooterView::forceStyles(pf::MutableAttributedString& text) const {
  const pf::Range all{0, text.length()};
  if (all.length == 0) return;
  if (!flags_.allowEditingCharacterAttributes) {
    // Removal comes first; the other way round it could take away the style that was just added.
    removeCharacterAttributesInRange(text, all);
    text.addAttribute(kCharacterStyleKey, pf::Ref<pf::Object>(characterStyle_), all);
  }
  if (!flags_.allowEditingParagraphAttributes) {
    removeParagraphAttributesInRange(text, all);
    text.addAttribute(kParagraphStyleKey, pf::Ref<pf::Object>(paragraphStyle_), all);
    text.addAttribute(kParagraphDirectionKey, pf::Ref<pf::Object>(paragraphDirection_), all);
  }
}

// Works on a copy, so that the string can compare it with its present content and change only what
// differs. With both kinds of editing allowed there is nothing to force.
void LWHooterView::adjustTextToFlags() {
  if (flags_.allowEditingCharacterAttributes && flags_.allowEditingParagraphAttributes) return;
  pf::Ref<pf::MutableAttributedString> forced = text_->skankyGetMutableAttributedString()->mutableCopy();
  forceStyles(*forced);
  // One undoable change of what differs; the undo before it stays, and it is no change of the person's.
  const bool changed = textChanged_;
  {
    const TriggersDisabled triggers(*this);
    // Ends whatever typing is still gathered in an open group, so the forced change does not
    // become part of that undo step. The second closing, after the change, keeps later typing out
    // of this one.
    undoManager_->closeAllOpenGroups();
    if (text_->setStringWithUndoOfWhatDiffers(*forced)) undoManager_->closeAllOpenGroups();
    triggerTextFlow();
    // Lowered while the scope is still open: when the scope ends, enableTriggers finds no action
    // due and the owner is not told of a change that the person did not make.
    sendActionPending_ = false;
  }
  // The string's change notice raises textChanged_, so the value from before is put back;
  // otherwise leaving the field would report an edit.
  textChanged_ = changed;
}

// Null and the present style are ignored. The new style reaches the text only while paragraph
// attributes are not editable; otherwise it is merely kept, for the time when new flags call for
// it.
void LWHooterView::setParagraphStyle(LWParagraphStyle* style) {
  if (!style || style == paragraphStyle_.get()) return;
  paragraphStyle_ = pf::Ref<LWParagraphStyle>(style);
  adjustTextToFlags();
}

void LWHooterView::setParagraphDirection(LWParagraphDirection* direction) {
  if (!direction || direction == paragraphDirection_.get()) return;
  paragraphDirection_ = pf::Ref<LWParagraphDirection>(direction);
  adjustTextToFlags();
}

// ---- Text ----------------------------------------------------------------------------------------------------------

void LWHooterView::setText(const pf::AttributedString& text) {
  {
    // The string, the editor and the caret change together below; the scope keeps layout and
    // notices back until they agree again.
    const TriggersDisabled triggers(*this);
    pf::Ref<pf::MutableAttributedString> copy = text.mutableCopy();
    // A text without styles (a new header) takes the set's default character and paragraph styles, or the
    // system's.
    if (copy->length() == 0 || !copy->borrowedAttributeAtIndex(kParagraphStyleKey, 0)) {
      pf::Ref<pf::Dictionary> defaults;
      if (LWStyleSet* set = ownerBorrowed_ ? ownerBorrowed_->styleSet() : nullptr) {
        defaults = tavrenStringAttributesWithStyleSet(*set, LWParagraphDirection::leftToRight(), nullptr, false);
        // A style set that yields no paragraph style is passed over as a whole, so the system
        // defaults step in and character and paragraph styles come from one source.
        if (!defaults->objectForKey(kParagraphStyleKey)) defaults = nullptr;
      }
      if (!defaults)
        defaults = emptyTavrenAttributedStringWithCharacterStyle(
                       pf::Ref<pf::Object>(LWCharacterStyle::defaultCharacterStyle()),
                       pf::Ref<pf::Object>(LWParagraphStyle::systemParagraphStyle()),
                       pf::Ref<pf::Object>(LWParagraphDirection::leftToRight()))
                       ->attributesAtIndex(0);
      if (copy->length() == 0) {
        // An empty text has no character to hold attributes, so it becomes the single character
        // U+0003 with the defaults on it.
        copy = pf::make<pf::MutableAttributedString>(pf::String(u"\u0003"), defaults);
      } else {
        // Only what the text lacks: its own character styles and direction stay.
        for (const auto& [key, value] : *defaults) {
          // Walks the text run by run for one attribute. With 10 characters and the key present on
          // the first 4, the first pass gets run {0, 4} and goes on to 4; the second finds nothing
          // in {4, 6} and adds the default there.
          for (uint32_t at = 0; at < copy->length();) {
            pf::Range run{at, 0};
            const bool present = copy->borrowedAttributeAtIndex(key, at, &run) != nullptr;
            // At least one character further on each pass, even if the run comes back empty, so
            // the loop must end; the upper bound keeps a run from reaching past the text.
            const uint32_t end = std::min(copy->length(), std::max(at + 1, uint32_t(run.location + run.length)));
            if (!present) copy->addAttribute(key, value, pf::Range{at, end - at});
            at = end;
          }
        }
      }
    }
    // The editors work on a text that ends with kEOT. The length is tested first, because the
    // index of the last character would wrap round for an empty text.
    if (copy->length() == 0 || copy->string().characterAtIndex(copy->length() - 1) != LWString::kEOT)
      appendEOT(*copy);
    // After the closing character is in place, so that it gets the forced styles as well.
    forceStyles(*copy);
    text_->setString(*copy);
    accessibleReading_.markStale();
    // A table cell being edited belongs to the old text, so the editor returns to the main flow
    // before it adapts and before the caret is set to the start.
    editor_->switchToMainFlow();
    editor_->adaptToNewString();
    editor_->mainFlowEditor()->setSelectedRange(pf::Range{0, 0});
    triggerTextFlow();
    // The host set this text itself, so it gets no action for it.
    sendActionPending_ = false;
  }
  // After the scope has ended and its deferred work is done. Undo cannot lead back to the text
  // before, and leaving the field does not report this one as a change.
  undoManager_->reset();
  textChanged_ = false;
}

void LWHooterView::clearText() { setText(pf::AttributedString(pf::String(u""))); }

// Gives a new object, so later typing does not alter what the caller holds. The closing character
// that setText makes sure of is part of the result.
pf::Ref<pf::AttributedString> LWHooterView::getText() const {
  return pf::make<pf::AttributedString>(*text_->skankyGetMutableAttributedString());
}

// Called by the string for its changes, whoever made them, and only leaves notes: layout and the
// owner's action wait for the end of the scope. Code that must not count as the person's edit,
// such as setText and adjustTextToFlags, takes the notes back afterwards.
void LWHooterView::lwStringClientStringChanged(LWString*, const LWDemageRecord&) {
  accessibleReading_.markStale();
  textChanged_ = true;
  triggerTextFlow();
  triggerSendAction();
}

// ---- Enabling and geometry -----------------------------------------------------------------------------------------

void LWHooterView::setFieldEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (!enabled) resignFromPalettes();
  enabled_ = enabled;
  // A disabled field that hands Tab on stays in the tab chain, so the keyboard can still pass
  // through it; other disabled fields take no focus at all.
  setFocusPolicy(enabled ? Qt::StrongFocus : (flags_.tabMovesToNextField ? Qt::TabFocus : Qt::NoFocus));
  // A new focus policy does not take away focus already held. clearFocus leads to focusOutEvent,
  // which closes open undo groups and may still tell the owner of a change.
  if (!enabled && hasFocus()) clearFocus();
  update();
}

// The margins count on both sides: a horizontal margin of 5 narrows the lines by 10, a vertical
// one of 2 adds 4 to the height.
void LWHooterView::setHorizontalMargin(float horizontal, float vertical) {
  horizontalMargin_ = horizontal;
  verticalMargin_ = vertical;
  triggerTextFlow();
  if (triggerNestingLevel_ == 0) flowText();
}

QSize LWHooterView::sizeHint() const {
  // The width is a nominal 200, while the height follows the laid-out text. Rounding up keeps the
  // last line whole: a text height of 30.2 with a vertical margin of 2 gives 34.2 and so 35.
  return QSize(200, int(std::ceil(textHeight() + 2 * verticalMargin_)));
}

void LWHooterView::resizeEvent(QResizeEvent* event) {
  LWGraphicsWidget::resizeEvent(event);
  // Lines depend on the width alone, so a change of height just hangs the box anew. This also
  // stops a loop: flowText notes the width before adjustFrame resizes the height, so that resize
  // ends in the other branch.
  if (width() != laidOutWidth_) {
    triggerTextFlow();
    if (triggerNestingLevel_ == 0) flowText();
  } else {
    positionStrikeBox();
  }
}

// ---- Deferred updates ----------------------------------------------------------------------------------------------

void LWHooterView::disableTriggers() {
  // Scopes nest, and the editor keeps its own count in step, so each call must be matched by one
  // enableTriggers.
  ++triggerNestingLevel_;
  editor_->disableTriggers();
}

void LWHooterView::enableTriggers() {
  // The count drops before the work below, so a status change requested during that work is
  // carried out at once and not put off again.
  const bool outermost = --triggerNestingLevel_ == 0;
  // The lines are current before the editors' deferred work (caret, scrolling, markings) reads them.
  if (outermost && textFlowPending_) flowText();
  // Called at every level, not just the outermost, to balance the editor's count.
  editor_->enableTriggers();
  if (!outermost) return;
  if (statusAdjustPending_) {
    // Lowered before the calls, so that a request made by one of them is not wiped out afterwards.
    statusAdjustPending_ = false;
    if (ownerBorrowed_) ownerBorrowed_->hooterViewAdjustUI(this);
    adjustPalettes();
    emit statusAdjusted();
    tellAccessibilityOfCaret();
  }
  // The action comes after the status, so the owner has already adjusted its controls when it
  // hears that the text changed.
  if (sendActionPending_) {
    sendActionPending_ = false;
    tellAccessibilityOfText();
    if (ownerBorrowed_) ownerBorrowed_->hooterViewAction(this);
  }
}

// Marks the layout stale and nothing more. Outside a scope the caller has to run flowText itself,
// as setFlags, setHorizontalMargin and resizeEvent do; otherwise it waits for the next scope or
// container lookup.
void LWHooterView::triggerTextFlow() { textFlowPending_ = true; }

void LWHooterView::triggerStatusAdjust() {
  // The flag serves an open scope; with none open it is lowered again and the work is done on the
  // spot.
  statusAdjustPending_ = true;
  if (triggerNestingLevel_ == 0) {
    statusAdjustPending_ = false;
    if (ownerBorrowed_) ownerBorrowed_->hooterViewAdjustUI(this);
    adjustPalettes();
    emit statusAdjusted();
  }
}

// The owner's setup wins whenever it has one. The field's own is made at the first need and kept,
// so it goes on using the style set that the owner had at that moment.
LWAutotitleSetup* LWHooterView::autotitleSetup() {
  if (ownerBorrowed_)
    if (LWAutotitleSetup* setup = ownerBorrowed_->autotitleSetup()) return setup;
  if (!ownSetup_) ownSetup_ = LWAutotitleSetup::setupWithStyleSet(ownerBorrowed_ ? ownerBorrowed_->styleSet() : nullptr);
  return ownSetup_.get();
}

// A field has no document of its own to ask, so it shows the default values as placeholders. An
// index past their end, or a value that is not a string, gives an empty string.
pf::String LWHooterView::variableString(uint32_t index) {
  static const pf::Ref<pf::Array> placeholders = LWTavrenDocumentInfo::defaultDocumentVariableValues();
  if (index >= placeholders->count()) return pf::String(u"");
  auto* value = pf::cast<pf::StringObject>(placeholders->objectAtIndex(index));
  return value ? value->value() : pf::String(u"");
}

pf::Ref<pf::Date> LWHooterView::creationDate() { return pf::Date::now(); }

void LWHooterView::flowText() {
  // Lowered before the layout starts, because a container lookup made meanwhile would otherwise
  // see stale lines and start another flow.
  textFlowPending_ = false;
  laidOutWidth_ = width();
  // The floor of 1 keeps the frame usable in a very narrow widget: a width of 200 with margins of
  // 5 gives 190, but a width of 8 would give -2 and is raised to 1.
  const float frameWidth = std::max(float(width()) - 2 * horizontalMargin_, 1.0f);
  LWFrameTextLines laid = LWLayOutTextLinesInFrame(*text_->skankyGetMutableAttributedString(), frameWidth, this,
                                                   this, autotitleSetup(),
                                                   ownerBorrowed_ ? ownerBorrowed_->styleSet() : nullptr);
  const float height = laid.frameHeight;
  // The old box is let go here. The container lookups hand out plain pointers to it, so callers
  // should look it up afresh after a flow. The new box starts at the origin and is placed further
  // down.
  strikeBox_ = pf::make<LWViewContainedStrikeBox>(pf::Rect{0, 0, frameWidth, height}, nullptr, std::move(laid.lines));
  if (!laid.wrappedImages.empty())
    strikeBox_->setWrappableInlines(LWWrappableInlineRenderings(laid.wrappedImages, height, 0, 0));
  // The height comes first, because positionStrikeBox measures down from it.
  adjustFrame();
  positionStrikeBox();
  update();
}

void LWHooterView::adjustFrame() {
  // With a fixed frame the host decides the height, and the text may be taller or shorter than the
  // widget.
  if (usesFixedFrame_) return;
  const int wanted = int(std::ceil(textHeight() + 2 * verticalMargin_));
  if (wanted != height()) {
    // The minimum must change before the resize, since Qt does not let resize go below it: with an
    // old minimum of 60, a wish for 40 would stay at 60.
    setMinimumHeight(wanted);
    resize(width(), wanted);
  }
}

// The box's origin is its bottom left corner. In a widget 40 high with a vertical margin of 4, a
// box 20 high gets y = 16, so its top is at 36, 4 below the widget's top edge. Before the first
// flow there is no box to place.
void LWHooterView::positionStrikeBox() {
  if (!strikeBox_) return;
  // Hung from the top inside the margins (y grows upwards).
  strikeBox_->setBoxOrigin({horizontalMargin_, float(height()) - verticalMargin_ - strikeBox_->box().size.height});
}

// ---- Drawing -------------------------------------------------------------------------------------------------------

void LWHooterView::drawInContext(pf::GraphicsContext& context) {
  if (clearsBackground_) {
    context.setFillColor(1, 1, 1, 1);
    context.fillRect(bounds());
  }
  if (!strikeBox_) return;
  // The active editor is lent to the box for this one drawing and only while the field has the
  // focus. It is taken back right after, so the box keeps no pointer to an editor that may change.
  strikeBox_->setBackgroundDrawer(hasFocus() ? responder() : nullptr);
  LWRenderDrawOptions options;
  options.onScreen = true;
  strikeBox_->drawInRect(bounds(), context, options);
  strikeBox_->setBackgroundDrawer(nullptr);
  // Drawn last, so the drop caret lies over the text. The height is zero when setDropSpot found no
  // place for a caret. The saved state keeps the switched-off antialiasing from later drawing.
  if (dropSpot_ && dropSpotRect_.size.height > 0) {
    context.saveGState();
    context.setShouldAntialias(false);
    context.setFillColor(0, 0, 0, 1);
    context.fillRect(dropSpotRect_);
    context.restoreGState();
  }
}

void LWHooterView::setNeedsDisplayInRect(const pf::Rect& rect) {
  // Turns the y-up rectangle into Qt's y-down one and widens it by a point each way for rounding.
  // In a field 100 high, y = 20.25 with height 12 has its top at 67.75; the update then starts at
  // 66 and is 14 high, to 80, past the lower edge at 79.75.
  update(QRect(int(std::floor(rect.origin.x)) - 1, int(std::floor(height() - rect.origin.y - rect.size.height)) - 1,
               int(std::ceil(rect.size.width)) + 2, int(std::ceil(rect.size.height)) + 2));
}

// ---- The container of the text -------------------------------------------------------------------------------------

const LWStrikeBox* LWHooterView::strikeContainerProviderGetContainerForOffset(uint32_t offset) {
  // Stale lines are brought up to date before answering, but not inside a scope, where the text
  // may be half changed; there the caller gets the lines from before. The end offset itself still
  // counts as inside.
  if (textFlowPending_ && triggerNestingLevel_ == 0) flowText();
  if (!strikeBox_ || offset > strikeBox_->logicalEnd()) return nullptr;
  return strikeBox_.get();
}

const LWStrikeBox* LWHooterView::strikeContainerProviderGetContainerForWrappableInline(uint32_t offset) {
  // Answers from the present box without a new flow, unlike the lookup by offset.
  return strikeBox_ && strikeBox_->wrappableInlineForOffset(offset) ? strikeBox_.get() : nullptr;
}

LWTextEditorView* LWHooterView::viewForContainer(const LWStrikeBox& container, pf::Point& translation) {
  // Only the field's own present box is accepted, so a box from before the last flow gets null.
  // The translation is what must be added to a point of the box to get a point of the view.
  if (&container != strikeBox_.get()) return nullptr;
  translation = container.box().origin;
  return this;
}

// The field stands on no page, so a localized "#" is shown in place of the number.
pf::String LWHooterView::getPageNumberString() { return pf::localizedString("#"); }

// These four lookups pass on what the owner has, the same for the text area editor as for a text
// editor, and give null when the field has no owner.
LWStyleEnvironment* LWHooterView::styleEnvironmentForTextAreaEditor(LWTextAreaEditor*) {
  return ownerBorrowed_ ? ownerBorrowed_->styleEnvironment() : nullptr;
}
LWTrackChangesInfoProvider* LWHooterView::trackChangesInfoProviderForTextAreaEditor(LWTextAreaEditor*) {
  return ownerBorrowed_ ? ownerBorrowed_->trackChangesInfoProvider() : nullptr;
}
LWStyleEnvironment* LWHooterView::styleEnvironmentForTextEditor(LWTextEditor*) {
  return ownerBorrowed_ ? ownerBorrowed_->styleEnvironment() : nullptr;
}
LWTrackChangesInfoProvider* LWHooterView::trackChangesInfoProviderForTextEditor(LWTextEditor*) {
  return ownerBorrowed_ ? ownerBorrowed_->trackChangesInfoProvider() : nullptr;
}

// ---- Commands ------------------------------------------------------------------------------------------------------

bool LWHooterView::performCommand(const char* command) {
  // The result says whether the name is known, not whether anything was done: a known command that
  // cannot run beeps and still returns true, so callers do not beep twice. The name must not be
  // null, since the view reads it to its end.
  const std::string_view name(command);
  if (name == "undo:" || name == "redo:") {
    const bool undo = name == "undo:";
    if (undo ? !canUndo() : !canRedo()) return QApplication::beep(), true;
    // An undo may change the string in several steps; the scope lets layout and the owner's notice
    // follow once, after the last one.
    const TriggersDisabled triggers(*this);
    if (undo) undoManager_->undo();
    else undoManager_->redo();
    return true;
  }
  const auto& commands = fieldCommands();
  auto it = commands.find(name);
  if (it == commands.end()) return false;
  // Checked after the lookup, so an unknown name returns false for a disabled field too.
  if (!enabled_) return QApplication::beep(), true;
  LWTextEditor* editor = responder();
  if (!editor) return QApplication::beep(), true;
  const TriggersDisabled triggers(*this);
  it->second(*this, *editor_, *editor);
  return true;
}

bool LWHooterView::canUndo() const { return enabled_ && undoManager_->undoManager()->canUndo(); }
bool LWHooterView::canRedo() const { return enabled_ && undoManager_->undoManager()->canRedo(); }

// The start is cut to the text first, and the length then to what is left. In a text of 10, {8, 5}
// becomes {8, 2} and {20, 3} becomes {10, 0}, a caret at the end. A cell being edited is left for
// the main flow.
void LWHooterView::selectMainTextRange(pf::Range range) {
  LWTextEditor* main = editor_->mainFlowEditor();
  const uint32_t length = main->textLength();
  const uint32_t start = std::min(range.location, length);
  const TriggersDisabled triggers(*this);
  editor_->switchToMainFlow();
  main->setSelectedRange(pf::Range{start, std::min(range.length, length - start)});
}

void LWHooterView::typeString(const pf::String& text) {
  LWTextEditor* editor = responder();
  // Empty text is turned away, so that it does not reach the editor as a typed edit of the
  // selection.
  if (!enabled_ || !editor || text.isEmpty()) return;
  const TriggersDisabled triggers(*this);
  editor->typeStringAtSelection(text, nullptr);
}

void LWHooterView::insertSpecialCharacter(const pf::String& character) {
  LWTextEditor* editor = responder();
  if (!enabled_ || !editor || character.isEmpty()) return;
  const TriggersDisabled triggers(*this);
  editor->insertStringAtSelection(character);
}

// Goes from the flat index to a flow and from the flow to its spec, and returns false at the first
// step that fails, a spec with a negative level included. Up to that point the text is untouched.
bool LWHooterView::insertMentionOfFlow(int32_t flowIndex) {
  LWTextEditor* editor = responder();
  LWAutotitleSetup* setup = autotitleSetup();
  if (!enabled_ || !editor || !setup || !editor_->canInsertAutotitle() || flowIndex < 0) return false;
  LWAutotitleFlow* flow = setup->streamAtFlatIndex(flowIndex, nullptr, nullptr);
  if (!flow) return false;
  const LWAutotitleStreamSpec spec = setup->specForAutotitleFlow(flow);
  if (spec.level < 0) return false;
  auto autotitle = pf::make<LWAutotitle>(spec, pf::AttributedString(pf::String(u"")), pf::String(), 0,
                                         LWAutotitle::defaultModelStringLength());
  const TriggersDisabled triggers(*this);
  return editor->insertAutotitleAtSelection(autotitle, nullptr, 0);
}

// ---- Insert commands -----------------------------------------------------------------------------------------------

bool LWHooterView::canInsertElement() const {
  // The right to insert a date stands for the elements in general; tables have a further test of
  // their own. Without sheets for this widget there is nobody to ask for the details, so nothing
  // is offered.
  return enabled_ && responder() && editor_->canInsertDate() && LWFieldSheets::forWidget(this);
}

// Whether an item is enabled is settled when the menu is built, so build it right before it is
// shown. The insert methods test again when an item is chosen.
QMenu* LWHooterView::insertMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  const bool elements = canInsertElement();
  const QPointer<LWHooterView> self(this);
  auto add = [&](const char* title, bool enabled, void (LWHooterView::*command)()) {
    QAction* item = menu->addAction(localized(title));
    item->setEnabled(enabled);
    // The command is captured by value, because the item fires long after the helper has returned.
    connect(item, &QAction::triggered, this, [self, command] {
      if (self) (self.data()->*command)();
    });
  };
  add("Insert Table...", elements && editor_->canInsertTable(), &LWHooterView::insertTable);
  add("Insert Date...", elements, &LWHooterView::insertDate);
  add("Insert Hyperlink...", elements, &LWHooterView::insertHyperlink);
  add("Insert Image...", elements, &LWHooterView::insertImage);
  return menu;
}

void LWHooterView::contextMenuEvent(QContextMenuEvent* event) {
  // An ignored event goes on to the parent widget, which may show a menu of its own.
  if (!enabled_) return event->ignore();
  QMenu* menu = insertMenu(this);
  // popup() returns while the menu is still open, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (flags_.enableMarkings) {
    LWMarkingsPalette& palette = LWMarkingsPalette::sharedPalette();
    // Makes this field the palette's front client before the marker menu is built, so that the
    // menu is built while the palette serves this field.
    registerWithPalettes();
    palette.adjustForClient(this);
    menu->addSeparator();
    QMenu* markers = menu->addMenu(localized("Marker"));
    markers->setObjectName("markerMenu");
    palette.buildMarkerMenuInMenu(*markers);
  }
  menu->popup(event->globalPos());
}

void LWHooterView::insertDate() {
  // canInsertElement makes the same lookup, so once it has answered true this pointer is not null.
  LWFieldSheets* sheets = LWFieldSheets::forWidget(this);
  if (!canInsertElement()) return QApplication::beep();
  // The answer may come after the field has gone; the guarded pointer is then null and the answer
  // is dropped.
  const QPointer<LWHooterView> self(this);
  sheets->askForDate(window(), [self](int32_t type, const pf::String& format) {
    if (self) self->insertDateOfType(type, format);
  });
}

void LWHooterView::insertTable() {
  LWFieldSheets* sheets = LWFieldSheets::forWidget(this);
  if (!canInsertElement() || !editor_->canInsertTable()) return QApplication::beep();
  const QPointer<LWHooterView> self(this);
  sheets->askForTable(window(), [self](int32_t rows, int32_t columns, bool isRTL) {
    if (self) self->insertTableWithRowCount(rows, columns, isRTL);
  });
}

void LWHooterView::insertHyperlink() {
  LWFieldSheets* sheets = LWFieldSheets::forWidget(this);
  LWTextEditor* editor = responder();
  if (!canInsertElement() || !editor) return QApplication::beep();
  // The proposed link and its surrounding attributes are taken from the selection before the sheet
  // is shown. The insertion asks for the active editor again, as that may have changed by the time
  // of the answer.
  const pf::Ref<LWHyperlink> proposed = editor->proposedHyperlinkForSelection();
  const pf::Ref<pf::Dictionary> surrounding = editor->selectionAttributes();
  const QPointer<LWHooterView> self(this);
  sheets->askForHyperlink(window(), *proposed, surrounding.get(), [self](pf::Ref<LWHyperlink> link) {
    if (self && link) self->insertHyperlinkElement(*link);
  });
}

void LWHooterView::insertImage() {
  LWFieldSheets* sheets = LWFieldSheets::forWidget(this);
  if (!canInsertElement()) return QApplication::beep();
  const QPointer<LWHooterView> self(this);
  sheets->askForImageFile(window(), [self](const QString& path) {
    if (self) self->insertImageAtPath(path);
  });
}

bool LWHooterView::insertDateOfType(int32_t dateType, const pf::String& format) {
  LWTextEditor* editor = responder();
  // Tested again although the menu and insertDate did so: the field may have been disabled, or the
  // caret moved, while the sheet was open. The other insertions below do the same.
  if (!enabled_ || !editor || !editor_->canInsertDate()) return false;
  const TriggersDisabled triggers(*this);
  return editor->insertDateOfType(dateType, format);
}

bool LWHooterView::insertTableWithRowCount(int32_t rows, int32_t columns, bool isRTL) {
  LWTextEditor* editor = responder();
  if (!enabled_ || !editor || !editor_->canInsertTable() || rows < 1 || columns < 1) return false;
  const TriggersDisabled triggers(*this);
  // The result is the new table's place in the text, or NotFound when none was inserted. The place
  // is then used to move the editing into cell 0 of that table.
  const uint32_t offset = editor->insertTableAtSelection(rows, columns, isRTL);
  if (offset == pf::NotFound) return false;
  editor_->switchToTableCellLocation(LWTableCellLocation{offset, 0});
  return true;
}

bool LWHooterView::insertHyperlinkElement(const LWHyperlink& link) {
  LWTextEditor* editor = responder();
  if (!enabled_ || !editor || !editor_->canInsertHyperlink()) return false;
  // Ends the run of typing, so the link does not count as part of it.
  editor->clearTypingSequance();
  const TriggersDisabled triggers(*this);
  return editor->insertHyperlinkAtSelection(link);
}

bool LWHooterView::insertImageAtPath(const QString& path) {
  LWTextEditor* editor = responder();
  if (!enabled_ || !editor || !editor_->canInsertImage()) return false;
  const TriggersDisabled triggers(*this);
  return LWPasteImageFileIntoEditor(*editor, fromQString(path), true, nullptr);
}

// ---- Keyboard ------------------------------------------------------------------------------------------------------

bool LWHooterView::focusNextPrevChild(bool next) {
  // Tab is the editor's (a tab character, the next cell) unless the field hands it on.
  return flags_.tabMovesToNextField ? LWGraphicsWidget::focusNextPrevChild(next) : false;
}

// Tries in turn what belongs to the window, the platform's standard shortcuts, the key bindings
// and at last plain typing. An ignored event goes on to the parent widget, which is how Return and
// Escape can reach a dialog.
void LWHooterView::keyPressEvent(QKeyEvent* event) {
  if (!enabled_) return event->ignore();
  const Qt::KeyboardModifiers m = LWKeyBindings::significantModifiers(event->modifiers());
  const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // One paragraph only: Return is the window's (its default button).
  if (isReturn && !flags_.allowMultipleParagraphs) return event->ignore();
  // Qt reports Shift+Tab as Key_Backtab on many systems and as Tab with Shift on others; both go
  // backwards, and a plain Tab goes forwards.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && flags_.tabMovesToNextField) {
    focusNextPrevChild(event->key() == Qt::Key_Tab && !(m & Qt::ShiftModifier));
    return;
  }
  if (event->key() == Qt::Key_Escape) return event->ignore();
  static const std::pair<QKeySequence::StandardKey, const char*> standard[] = {
      {QKeySequence::Undo, "undo:"},   {QKeySequence::Redo, "redo:"},   {QKeySequence::Copy, "copy:"},
      {QKeySequence::Cut, "cut:"},     {QKeySequence::Paste, "paste:"}, {QKeySequence::SelectAll, "selectAll:"},
  };
  // The standard shortcuts come before the bindings, so a key that means Copy or Undo on this
  // platform keeps that meaning even if a binding uses it.
  for (const auto& [key, command] : standard)
    if (event->matches(key)) {
      performCommand(command);
      return;
    }
  // The overriding bindings are asked first, and the ordinary ones only when they have nothing for
  // the key.
  const char* command = LWKeyBindings::overridingCommandForKey(event->key(), m);
  if (!command) command = LWKeyBindings::commandForKey(event->key(), m);
  if (command) {
    // A bound command that the field does not know beeps and uses up the key, so it is not typed
    // as text.
    if (!performCommand(command)) QApplication::beep();
    return;
  }
  QString typed;
  // Leaves out control characters and Delete: Ctrl+A, for one, may bring U+0001 as its text.
  // Characters outside the basic plane come as two units, both above 0x20, and pass whole.
  for (QChar c : event->text())
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) typed.append(c);
  if (typed.isEmpty() || (m & (Qt::ControlModifier | Qt::MetaModifier))) return event->ignore();
  typeString(pf::String(typed.toStdU16String()));
}

// ---- Mouse ---------------------------------------------------------------------------------------------------------

void LWHooterView::click(QMouseEvent* event, int clickCount, bool lines) {
  // With lines set, a press on a table's grid starts a line drag in place of a click.
  // releaseTableLine passes false when it repeats a press, or the same press would be taken for a
  // line again.
  if (!enabled_ || event->button() != Qt::LeftButton || !strikeBox_) return;
  setFocus(Qt::MouseFocusReason);
  LWTableHitTestResult table{};
  LWStrikeBox* deepest = nullptr;
  const LWTextLocationEdge hit =
      strikeBox_->deepHitTestContainer(pointFromQt(event->position()), &table, &deepest);
  // Returns before mouseDown_ is raised, so the moves that follow go to the line drag and not to a
  // text selection.
  if (lines && LWTextLocationInTable(hit.location) && pressOnTableLine(hit, table, event, clickCount)) return;
  mouseDown_ = true;
  const TriggersDisabled triggers(*this);
  if (LWTextLocationInTable(hit.location)) {
    editor_->switchToTextLocation(hit.location);
    // The switch may not lead into the cell, so the click is passed on only if the cell's editor
    // is now the active one. The offset is cut to the cell's text.
    if (LWTextEditor* cell = editor_->cellEditor(); cell && responder() == cell)
      cell->userClicked(std::min(LWTextLocationGetFineOffset(hit.location), cell->textLength()), hit.leadingEdge,
                        clickCount, false, LWModifierFlagsFromQt(event->modifiers()));
    return;
  }
  editor_->switchToMainFlow();
  LWTextEditor* main = editor_->mainFlowEditor();
  main->userClicked(std::min(hit.location.rootOffset, main->textLength()), hit.leadingEdge, clickCount, false,
                    LWModifierFlagsFromQt(event->modifiers()));
}

bool LWHooterView::pressOnTableLine(const LWTextLocationEdge& hit, const LWTableHitTestResult& table,
                                    QMouseEvent* event, int clickCount) {
  const pf::AttributedString& text = *text_->skankyGetMutableAttributedString();
  // The hit must lie on a table character; the range found from it covers the whole table and is
  // kept for writing the result at the release.
  const uint32_t piece = LWTextLocationRootOffset(hit.location);
  if (piece >= text.length() || text.string().characterAtIndex(piece) != kLWTableCharacter) return false;
  const pf::Range range = LWAttributedStringBoundaries::getTableRangeAtOffset(text, piece);
  if (range.length == 0) return false;
  const std::optional<LWTableLinePress> press = LWTableLinePressInFrame(*strikeBox_, range, piece, table);
  if (!press) return false;
  // The grid's top-left corner as a point of the field, y down.
  const pf::Point box = strikeBox_->box().origin;
  // Turns the grid's corner from the box's y-up space to the widget's y-down one: with a height of
  // 100, a box at y = 10 and a corner at 70 within it, the corner is 20 below the top.
  const pf::Point origin{box.x + press->topLeftInBox.x, float(height()) - (box.y + press->topLeftInBox.y)};
  const pf::Point point{float(event->position().x()), float(event->position().y())};
  LWTrackingRuler* ruler = ownerBorrowed_ ? ownerBorrowed_->trackingRuler(this) : nullptr;
  // A drag still under way (a press whose release never came here) ends before the new one shows the shared guides.
  tableLineDrag_.reset();
  tableLineDrag_.emplace(TableLineDrag{range, event->position(), clickCount,
                                       LWTableLineDrag(this, 1.0, ruler, press->grid, origin, !press->column,
                                                       press->index, press->maxTableWidth, point)});
  setCursor(press->column || press->index == 0 ? Qt::SplitHCursor : Qt::SplitVCursor);
  return true;
}

void LWHooterView::releaseTableLine(Qt::KeyboardModifiers modifiers) {
  // Needs a drag under way. It is moved out and cleared first, so the click and the edits below
  // already find the field without one.
  TableLineDrag drag = std::move(*tableLineDrag_);
  tableLineDrag_.reset();
  drag.lines.finish();
  setCursor(Qt::IBeamCursor);
  if (!drag.lines.moved()) {
    // No drag came of the press: it was a click in the cell.
    QMouseEvent press(QEvent::MouseButtonPress, drag.press, mapToGlobal(drag.press), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    click(&press, drag.clickCount, false);
    return;
  }
  // The field may have been disabled during the drag; the guides are gone by now and the table
  // stays as it was.
  if (!enabled_) return;
  const LWTableLineDrag& lines = drag.lines;
  const TriggersDisabled triggers(*this);
  // The cells are written anew: the caret waits before the table.
  selectMainTextRange(pf::Range{drag.tableRange.location, 0});
  // Closing the groups before and after makes the new sizes an undo step of their own.
  undoManager_->closeAllOpenGroups();
  if (!lines.tracksRow())
    LWSetTableColumnsInString(*text_, drag.tableRange.location, lines.grid().columns(), lines.grid().leadingSpace());
  else
    LWSetTableRowHeightInString(*text_, drag.tableRange.location, lines.index() - 1, lines.result());
  undoManager_->closeAllOpenGroups();
}

// Looks at the main flow only, so a selection inside a table cell does not start a drag of text.
// The end is not included: with {5, 3} selected, hits at 5, 6 and 7 count and 8 does not.
bool LWHooterView::pressIsInSelection(pf::Point point) const {
  if (!strikeBox_ || !editor_->isEditingMainFlow()) return false;
  const pf::Range selected = editor_->mainFlowEditor()->selectedRange();
  if (selected.length == 0) return false;
  const LWLineHit hit = strikeBox_->hitTestContainer(point, false);
  return hit.offset >= selected.location && hit.offset < selected.location + selected.length;
}

void LWHooterView::mousePressEvent(QMouseEvent* event) {
  // A press in the selection waits: a move starts a drag of the selected text, a release is a click.
  if (enabled_ && event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier) &&
      pressIsInSelection(pointFromQt(event->position()))) {
    // The click that would take the focus is put off, so the focus is taken here. A press with
    // Shift does not come this way and goes straight to click, which passes the modifier on.
    setFocus(Qt::MouseFocusReason);
    pendingDragPress_ = event->position();
    return;
  }
  click(event, 1);
}

void LWHooterView::startSelectionDrag() {
  // Cleared first, because the drag runs its own event loop and events handled meanwhile must not
  // find a press still waiting.
  pendingDragPress_.reset();
  LWTextEditor* main = editor_->mainFlowEditor();
  pf::Ref<LWMimeDataPasteboard> pasteboard = pf::make<LWMimeDataPasteboard>();
  main->copyToPasteboard(*pasteboard);
  auto* drag = new QDrag(this);
  drag->setMimeData(pasteboard->makeMimeData());
  // The field may be destroyed while the drag runs, so it is looked at again before the flag is
  // lowered.
  const QPointer<LWHooterView> self(this);
  // Tells dragMoveEvent and dropEvent that the text comes from this field, which makes a move
  // possible in place of a copy.
  draggingSelection_ = true;
  // Moved inside this field, copied elsewhere.
  if (dragRunner_) dragRunner_(*drag, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  else drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  if (self) draggingSelection_ = false;
}
// Qt sends this in place of the second press, so the first click has already been handled with a
// count of 1.
void LWHooterView::mouseDoubleClickEvent(QMouseEvent* event) { click(event, 2); }

void LWHooterView::mouseMoveEvent(QMouseEvent* event) {
  // The three kinds of drag are tested in order, and a line drag or a waiting press keeps the move
  // from the text selection.
  if (tableLineDrag_) {
    if (event->buttons() & Qt::LeftButton)
      tableLineDrag_->lines.drag(pf::Point{float(event->position().x()), float(event->position().y())});
    return;
  }
  if (pendingDragPress_) {
    // The distance is the sum of both directions, so a move by (6, 3) counts as 9. Below the
    // platform's limit the press can still turn out to be a click.
    if ((event->position() - *pendingDragPress_).manhattanLength() >= QApplication::startDragDistance())
      startSelectionDrag();
    return;
  }
  if (!mouseDown_ || !strikeBox_) return;
  LWTextEditor* editor = responder();
  if (!editor) return;
  LWTableHitTestResult table{};
  LWStrikeBox* deepest = nullptr;
  const LWTextLocationEdge hit = strikeBox_->deepHitTestContainer(pointFromQt(event->position()), &table, &deepest);
  const bool inCell = LWTextLocationInTable(hit.location);
  // The drag stays in the text it started in.
  if (inCell != (editor == editor_->cellEditor())) return;
  // A cell's editor counts from the start of the cell, the main editor from the start of the text.
  const uint32_t offset = inCell ? LWTextLocationGetFineOffset(hit.location) : hit.location.rootOffset;
  const TriggersDisabled triggers(*this);
  editor->userDragged(std::min(offset, editor->textLength()), hit.leadingEdge);
}

void LWHooterView::mouseReleaseEvent(QMouseEvent* event) {
  // If the line did not move, this repeats the press as a click, which may raise mouseDown_; the
  // code at the end then gives that click its release within the same event. The waiting press
  // below works the same way.
  if (tableLineDrag_ && event->button() == Qt::LeftButton) releaseTableLine(event->modifiers());
  if (pendingDragPress_ && event->button() == Qt::LeftButton) {
    // No drag came of it: the press was a click in the selection.
    const QPointF at = *pendingDragPress_;
    pendingDragPress_.reset();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      event->modifiers());
    click(&press, 1);
  }
  if (!mouseDown_ || event->button() != Qt::LeftButton) return;
  mouseDown_ = false;
  if (LWTextEditor* editor = responder()) {
    const TriggersDisabled triggers(*this);
    editor->userReleasedMouseButton();
  }
}

// ---- Focus ---------------------------------------------------------------------------------------------------------

void LWHooterView::focusInEvent(QFocusEvent* event) {
  LWGraphicsWidget::focusInEvent(event);
  if (!enabled_) return;
  {
    // A block of its own, so the deferred work is done before the palettes and the owner look at
    // the field.
    const TriggersDisabled triggers(*this);
    if (LWTextEditor* editor = responder()) {
      if (!editor->isWorking()) editor->startWorking();
      editor->setIsFocused(true);
    }
  }
  registerWithPalettes();
  if (ownerBorrowed_) ownerBorrowed_->hooterGotFocus(this);
  update();
}

void LWHooterView::focusOutEvent(QFocusEvent* event) {
  LWGraphicsWidget::focusOutEvent(event);
  // The keyboard went to another control: the palettes go back to the window. A menu opened over the field or
  // another window (a palette) taking the keyboard leaves them with the field.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
    resignFromPalettes();
  if (LWTextEditor* editor = responder()) editor->setIsFocused(false);
  // Typing after the person comes back starts a new undo step.
  undoManager_->closeAllOpenGroups();
  // Leaving after a change tells the host once more.
  if (textChanged_ && ownerBorrowed_) ownerBorrowed_->hooterViewAction(this);
  update();
}

// ---- Palettes -----------------------------------------------------------------------------------------------------

void LWHooterView::registerWithPalettes() {
  if (!enabled_) return;
  inPalettes_ = true;
  // The registrations below run while this guard is alive; it is told whether the session noted in
  // the constructor is still open.
  const LWManagersAndPalettesBlock::Admitting ownSession(LWManagersAndPalettesBlock::isOpen(session_));
  // Without markings the palette is given null and not skipped, so the call is made for every
  // field that gets the focus.
  LWMarkingsPalette::sharedPalette().registerFrontClient(flags_.enableMarkings ? this : nullptr);
  if (flags_.allowNormalInlines) LWAutotitlePaletteClients::shared().registerFrontClient(this);
}

void LWHooterView::resignFromPalettes() {
  // Makes repeated calls harmless: flags, disabling, loss of focus and the destructor may all come
  // here. Once the field is registered, it resigns from both, whatever the flags say.
  if (!inPalettes_) return;
  inPalettes_ = false;
  LWMarkingsPalette::sharedPalette().resignFrontClient(this);
  LWAutotitlePaletteClients::shared().resignFrontClient(this);
}

void LWHooterView::adjustPalettes() {
  // A field that has not registered leaves the palettes alone, so a change of its text from
  // outside does not disturb the field in front.
  if (!inPalettes_) return;
  if (flags_.enableMarkings) LWMarkingsPalette::sharedPalette().adjustForClient(this);
  if (flags_.allowNormalInlines) LWAutotitlePaletteClients::shared().adjustForClient(this);
}

// Null when no editor is active, and also when the character attributes editor is of a kind
// without markers, which the dynamic_cast sorts out.
LWMarkersEditor* LWHooterView::markersEditor() const {
  LWTextEditor* editor = responder();
  return editor ? dynamic_cast<LWMarkersEditor*>(
                      editor->attributesEditorForKey(pf::String(LWCharacterAttributesEditorKey)))
                : nullptr;
}

// Gives an empty array when there is nothing to tell, so callers need no test for null.
pf::Ref<pf::Array> LWHooterView::selectedMarkings() {
  LWMarkersEditor* markers = markersEditor();
  pf::Ref<pf::Array> markings = markers ? markers->getCurrentMarkerTypes() : nullptr;
  return markings ? markings : pf::make<pf::Array>();
}

void LWHooterView::applyMarker(LWMarkerType* markerType) {
  LWMarkersEditor* markers = markersEditor();
  if (!editingEnabled() || !markers) return QApplication::beep();
  const TriggersDisabled triggers(*this);
  // responder() is not null here, since markersEditor() got its result from it. Typing done before
  // stays apart from the marker change.
  responder()->clearTypingSequance();
  markers->setCurrentMarkerType(pf::Ref<pf::Object>(markerType));
}

void LWHooterView::findMarkedTextOfType(LWMarkerType*, bool) { QApplication::beep(); }

pf::Ref<pf::Array> LWHooterView::markerNames() { return LWMarkerType::defaultMarkerNames(); }

void LWHooterView::insertAutomaticNumber(int32_t flatIndex) {
  if (!insertMentionOfFlow(flatIndex)) QApplication::beep();
}

void LWHooterView::editAutotitleFlows() { QApplication::beep(); }

void LWHooterView::applySetupWithName(const pf::String&) { QApplication::beep(); }

// ---- Drops ---------------------------------------------------------------------------------------------------------

const std::vector<pf::String>& LWHooterView::draggingTypes() {
  static const std::vector<pf::String> types = [] {
    std::vector<pf::String> list = pf::Pasteboard::imagePasteboardTypes();
    for (const char* type : {LWTavrenAttributedStringPasteboardType, pf::PasteboardTypeRTF, pf::PasteboardTypeString})
      list.emplace_back(type);
    return list;
  }();
  return types;
}

// The width is left as it is; setDropSpot sees to its minimum. A value of 12.5 becomes 12, because
// an exact half does not exceed a half, and 12.75 becomes 13.
pf::Rect LWHooterView::adjustIndicatorRect(pf::Rect rect) {
  // The whole part, one more when the rest exceeds a half.
  auto whole = [](float v) {
    const float kept = std::trunc(v);
    return v - kept > 0.5f ? kept + 1 : kept;
  };
  return pf::Rect{whole(rect.origin.x), whole(rect.origin.y), rect.size.width, whole(rect.size.height)};
}

// Finds where a drop at a point would go, or nothing when the point lies in a table or on an
// inline element. The result is a plain place in the main text, as dropEvent switches to the main
// flow.
std::optional<LWTextLocationEdge> LWHooterView::dropEdgeAt(pf::Point point) const {
  if (!strikeBox_) return std::nullopt;
  LWTableHitTestResult table{};
  LWStrikeBox* deepest = nullptr;
  const LWTextLocationEdge hit = strikeBox_->deepHitTestContainer(point, &table, &deepest);
  const int32_t type = hit.location.inlineLocationType;
  if (hit.location.inTable || type == kLWInlineLocationInlineElement || type == kLWInlineLocationWrappableInline)
    return std::nullopt;
  return LWTextLocationEdge{LWTextLocationMakePlain(hit.location.rootOffset), hit.leadingEdge};
}

void LWHooterView::setDropSpot(std::optional<LWTextLocationEdge> edge) {
  // Asks for a repaint for the sake of the old caret, which must vanish even when no new one
  // follows.
  if (dropSpot_) update();
  dropSpot_ = edge;
  dropSpotRect_ = pf::Rect{};
  if (!edge || !strikeBox_) return;
  // A range of length 0 yields the rectangle of a caret. It is relative to the box, so the box's
  // origin is added below to place it in the view.
  const std::vector<pf::Rect> rects =
      strikeBox_->getSelectionRectsForRange(pf::Range{edge->location.rootOffset, 0}, edge->leadingEdge, true);
  if (rects.empty()) return;
  pf::Rect caret = rects.front();
  caret.origin.x += strikeBox_->box().origin.x;
  caret.origin.y += strikeBox_->box().origin.y;
  dropSpotRect_ = adjustIndicatorRect(caret);
  // A caret without width would fill nothing and stay invisible.
  if (dropSpotRect_.size.width <= 0) dropSpotRect_.size.width = 1;
  update();
}

void LWHooterView::dragEnterEvent(QDragEnterEvent* event) {
  setDropSpot(std::nullopt);
  const std::vector<pf::String> offered = LWMimeDataPasteboard::typesOfMimeData(*event->mimeData());
  const auto& wanted = draggingTypes();
  dragContainsGoodStuff_ = std::any_of(offered.begin(), offered.end(), [&](const pf::String& type) {
    return std::find(wanted.begin(), wanted.end(), type) != wanted.end();
  });
  if (!dragContainsGoodStuff_ || !enabled_) return event->ignore();
  // A first answer only; dragMoveEvent decides for each position whether it is a move, a copy or
  // no drop.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void LWHooterView::dragMoveEvent(QDragMoveEvent* event) {
  std::optional<LWTextLocationEdge> edge =
      dragContainsGoodStuff_ && enabled_ ? dropEdgeAt(pointFromQt(event->position())) : std::nullopt;
  // The field's own selection is not dropped into itself.
  const bool fromSelf = draggingSelection_;
  if (edge && fromSelf) {
    const pf::Range selected = editor_->mainFlowEditor()->selectedRange();
    const uint32_t at = edge->location.rootOffset;
    // Both comparisons are strict, so the ends of the selection remain open to a drop: with {5, 3}
    // selected, 6 and 7 are refused while 5 and 8 are taken.
    if (at > selected.location && at < selected.location + selected.length) edge.reset();
  }
  setDropSpot(edge);
  if (!edge) return event->ignore();
  // Control held copies the selection instead of moving it.
  const bool move = fromSelf && (event->possibleActions() & Qt::MoveAction) &&
                    !(event->modifiers() & Qt::ControlModifier);
  event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
  event->accept();
}

void LWHooterView::dragLeaveEvent(QDragLeaveEvent*) {
  setDropSpot(std::nullopt);
  dragContainsGoodStuff_ = false;
}

void LWHooterView::dropEvent(QDropEvent* event) {
  // Taken before setDropSpot clears it. The text thus lands where the caret was last shown, and a
  // drop with no caret shown is refused.
  const std::optional<LWTextLocationEdge> edge = dropSpot_;
  const bool good = dragContainsGoodStuff_;
  setDropSpot(std::nullopt);
  dragContainsGoodStuff_ = false;
  if (!good || !edge || !enabled_ || !event->mimeData()) return event->ignore();
  pf::Ref<LWMimeDataPasteboard> pasteboard = pf::make<LWMimeDataPasteboard>(event->mimeData());
  // The field's own selection moves (one undo step); anything else is copied in.
  const bool move = draggingSelection_ && (event->possibleActions() & Qt::MoveAction) &&
                    !(event->modifiers() & Qt::ControlModifier);
  bool dropped = false;
  {
    const TriggersDisabled triggers(*this);
    // The drop place is an offset of the main text, so a cell being edited is left first.
    editor_->switchToMainFlow();
    LWTextEditor* main = editor_->mainFlowEditor();
    const LWCharacterEdge at = LWTextLocationEdgeGetCharacterEdge(*edge);
    dropped = draggingSelection_
                  ? main->userDraggedSelectionToCharacterEdge(*pasteboard, at, move)
                  : main->userDroppedPasteboard(pasteboard.get(), at, false, 0);
  }
  if (!dropped) return event->ignore();
  // The drag's source learns from this whether its text was moved or copied, so it must name what
  // was really done above.
  event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
  event->accept();
  // Only after a drop that succeeded, so a refused one does not draw the keyboard away from where
  // it was.
  setFocus(Qt::OtherFocusReason);
}

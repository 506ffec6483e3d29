#pragma once
// What the page views and the document view ask of the document that owns them. The document answers; the views
// never hold it counted and never talk to the model themselves.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "editing/LWCellSpec.h"
#include "foundation/text/LWTextLocation.h"
#include "layout/render/LWAnnotationLocation.h"
#include "layout/render/LWRenderDocumentPart.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWTrackingRuler.h"
#include "model/objects/LWInlineImage.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsContext.h"

class LWAnnotationLocation;
class LWAnnotationsPaneDelegate;
class LWPlannedPage;
class LWRenderedPage;
class LWDrawingDelegate;
class LWRevisionMarksProvider;

class LWPageViewOwner {
 public:
  virtual ~LWPageViewOwner() = default;
  // Print option bits handed to the rendered page when it is drawn.
  virtual uint32_t printOptions() const { return 0; }
  // Colours of change authors and hyperlinks; null draws changes plainly. Not owned.
  virtual LWDrawingDelegate* strikeDrawingDelegate() const { return nullptr; }
  // Revision bars of the rendered pages while revision marks are shown; null: none. Not owned.
  virtual LWRevisionMarksProvider* revisionMarksInfoProvider() const { return nullptr; }
  // The rendered page (render tree) of a planned page of the owner's last layout run.
  virtual pf::Ref<LWRenderedPage> makeRenderedPage(LWPlannedPage& plan) = 0;
  // --- The annotations pane beside a page: the tracked changes a rendering of the page shows, each placed at its
  // change (relative to the page's lower-left corner), in the order of the page's text; the delegate new panes get;
  // and what the pane's bubbles and buttons do.
  virtual std::vector<pf::Ref<LWAnnotationLocation>> annotationLocationsForRenderedPage(LWRenderedPage&) {
    return {};
  }
  virtual LWAnnotationsPaneDelegate* annotationPaneDelegate() { return nullptr; }
  virtual void selectAnnotationLocation(const LWAnnotationLocation&) {}
  virtual void acceptAnnotationLocation(const LWAnnotationLocation&) {}
  virtual void rejectAnnotationLocation(const LWAnnotationLocation&) {}
  // --- The header or footer being edited in its page (the page's editing overlay): the page and whether it is a
  // header; false when none is.
  virtual bool editedHooter(int32_t& /*pageIndex*/, bool& /*isHeader*/) const { return false; }
  // Its height (undoable; laid out at once), and the end of its editing keeping the edit or switching it off.
  virtual void setHooterOverrideHeight(float /*height*/, bool /*autoHeight*/) {}
  // The heights set since the last end are one undo step.
  virtual void hooterHeightChangesEnded() {}
  virtual void acceptHooter() {}
  virtual void rejectHooter() {}
  // The overlay's insert menus: the numbering's structure flows (name and flat index in the setup), and an item's
  // action with its represented text (a mention's: the flow's flat index).
  virtual std::vector<std::pair<pf::String, int32_t>> structureFlows() const { return {}; }
  virtual void performHooterInsertAction(const char* /*action*/, const pf::String& /*text*/) {}
  virtual bool canPerformHooterInsertAction(const char* /*action*/) { return false; }
};

class LWNote;
class LWRenderView;
class QMenu;
class QWidget;

// The picture a drag of the selection shows: the view that shows the selection, the picture's lower left corner
// there and its size (points, y up), and what draws it (origin at that corner, y up).
struct LWDragPicture {
  LWRenderView* view = nullptr;
  pf::Point originInView{};
  pf::Size size{};
  std::function<void(pf::GraphicsContext&)> draw;
};

class LWDocumentViewOwner : public LWPageViewOwner {
 public:
  // --- Keyboard and text input. The owner hands them to the editor that takes typing (its current event-responder
  // editor); with none, nothing happens and the queries answer empty. Text is typed in the current input language.
  // Whether the document may be changed now (a read-only document takes no keystroke).
  virtual bool editingEnabled() const { return true; }
  virtual void typeStringAtSelection(const pf::String&) {}
  // An input method's commit over a range of the text.
  virtual void typeStringInRange(const pf::String&, pf::Range) {}
  // Deletes count characters (or what smart deletion takes) before or after the selection.
  virtual void deleteTextForward(bool /*forward*/, bool /*smart*/, uint32_t /*count*/) {}
  virtual bool canInsertBreak(char16_t) const { return false; }
  virtual void insertBreak(char16_t) {}
  // Marked text of an input method: the selection inside it, and the range it replaces (not-found: the selection).
  virtual void setMarkedText(const pf::String&, pf::Range /*selectedRange*/, pf::Range /*replacementRange*/) {}
  virtual void unmarkText() {}
  virtual bool hasMarkedText() const { return false; }
  virtual pf::Range markedRange() const { return {pf::NotFound, 0}; }
  virtual pf::Range selectedRange() const { return {0, 0}; }
  virtual pf::String getStringOfRange(pf::Range) const { return {}; }
  // The length of the editor's text (0 without an editor).
  virtual uint32_t textLength() const { return 0; }
  // --- The editor's text as assistive technology reads it.
  // Whether the editor that takes typing is the main text's (not a note's, a header's, a cell's or an element's).
  virtual bool typingInMainText() const { return true; }
  // The anchor and the moving end of the selection (a caret: both the same).
  virtual void selectionEnds(uint32_t& anchor, uint32_t& movingEnd) const {
    const pf::Range range = selectedRange();
    anchor = range.location;
    movingEnd = range.location + range.length;
  }
  // How a person hears the object character (or placeholder run) at offset, and in *length how many characters of
  // the text it stands for: a note's reference as the number it shows, a table's piece as its cells' texts in
  // reading order (a tab after each cell but a row's last, a line feed after each row), a numbered title, citation,
  // hyperlink or reference as its shown text. Null where the character reads as itself.
  virtual pf::String accessibleTextOfObjectAt(uint32_t /*offset*/, uint32_t* /*length*/) const { return {}; }
  // The text of the note whose reference stands at offset, as plain text; null for any other character.
  virtual pf::String accessibleNoteTextAt(uint32_t /*offset*/) const { return {}; }
  // The character attributes at offset as "name:value;" pairs (font-family, font-size, font-weight, font-style,
  // text-underline-style, text-line-through-type, color, language), and in *run the range of characters that share
  // them. Empty without an editor.
  virtual pf::String accessibleAttributesAt(uint32_t offset, pf::Range* run) const {
    *run = {offset, 0};
    return {};
  }
  // A command of the key bindings that the view does not perform itself ("insertNewline:", "moveLeft:"); false
  // when nobody answers it.
  virtual bool performTextCommand(const char*) { return false; }
  virtual void undo() {}
  virtual void redo() {}
  virtual bool canUndo() const { return false; }
  virtual bool canRedo() const { return false; }
  // F1 to F8 as 0 to 7.
  virtual void functionKey(int32_t) {}
  virtual void textViewBecameFirstResponder() {}
  virtual void textViewResignedFirstResponder() {}
  // The main text's selection as the view draws it: the range, and for a caret the edge it stands at. False
  // when the selection is not in the main text (nothing is drawn).
  virtual bool mainTextSelection(pf::Range& /*range*/, bool& /*leadingEdge*/) const { return false; }
  // The selection in a note, header or footer as the view draws it: the kind of part, the page of a header or
  // footer, the model note of a note, the range in the part's text and the caret's edge. False when the selection
  // is in the main text or nowhere.
  virtual bool partSelection(LWRenderDocumentPart::Kind& /*kind*/, int32_t& /*pageIndex*/, const LWNote*& /*note*/,
                             pf::Range& /*range*/, bool& /*leadingEdge*/) const {
    return false;
  }
  // The selection in a table cell as the view draws it: the part that holds the table (as partSelection, the main
  // text too), the cell (its piece's character in that part's text and its index), the range in the cell's text and
  // the caret's edge. False when the selection is not in a cell.
  virtual bool tableCellSelection(LWRenderDocumentPart::Kind& /*kind*/, int32_t& /*pageIndex*/,
                                  const LWNote*& /*note*/, LWTableCellLocation& /*cell*/, pf::Range& /*range*/,
                                  bool& /*leadingEdge*/) const {
    return false;
  }
  // A click in a cell of a table of a part (the hit's table location): enters the cell with the caret where it
  // landed, or, once in it, goes to its editor. False when the cell is not entered.
  virtual bool clickInTableCell(const LWRenderDocumentPart& /*part*/, const LWTextLocationEdge& /*edge*/,
                                int32_t /*clickCount*/, uint32_t /*modifierFlags*/) {
    return false;
  }
  // The pointer dragged after such a click: over a place in the pressed cell the selection in its text extends to it;
  // over another cell of the table a range of cells from the pressed one to it is selected; over no cell (part null,
  // or no table location) the range stays as last reached. Then the release.
  virtual void dragInTableCell(const LWRenderDocumentPart* /*part*/, const LWTextLocationEdge& /*edge*/) {}
  virtual void mouseReleasedInTableCell() {}
  // --- Tables: the range of cells the table editor has selected (the part that holds the table as partSelection
  // names it, the cells as absolute specs); false when none is.
  virtual bool tableRangeSelection(LWRenderDocumentPart::Kind& /*kind*/, int32_t& /*pageIndex*/,
                                   const LWNote*& /*note*/, std::vector<pf::Ref<LWCellSpec>>& /*cells*/) const {
    return false;
  }
  // The run of table characters of the table at an offset of a part's text, and the rows of each of its pieces
  // (empty where no table stands).
  virtual pf::Range tableRangeAtOffset(const LWRenderDocumentPart& /*part*/, uint32_t offset) { return {offset, 0}; }
  virtual std::vector<int32_t> tablePieceRowCounts(const LWRenderDocumentPart& /*part*/, pf::Range /*tableRange*/) {
    return {};
  }
  // The ruler that marks a table line while it is dragged (the paragraph ruler over the view); null for none.
  virtual LWTrackingRuler* trackingRuler() { return nullptr; }
  // A drag of a table's lines ended: its column widths and leading space, or one row's height (rows counted over the
  // whole table), written as one undo step.
  virtual void setTableColumns(const LWRenderDocumentPart& /*part*/, pf::Range /*tableRange*/,
                               const std::vector<float>& /*widths*/, float /*leadingSpace*/) {}
  virtual void setTableRowHeight(const LWRenderDocumentPart& /*part*/, pf::Range /*tableRange*/, int32_t /*row*/,
                                 float /*height*/) {}
  // A click in a note, header or footer frame at an offset of its text: enters the part, or, once in it, goes to its
  // editor. False when the part is not entered.
  virtual bool clickInPart(const LWRenderDocumentPart& /*part*/, uint32_t /*offset*/, int32_t /*clickCount*/) {
    return false;
  }
  // --- Inline images: selecting one and resizing it by its knobs.
  // A click on an inline image of the main text (set in its line or wrapped round) selects it for its element
  // editor; false when nothing changed.
  virtual bool clickOnInlineElement(const LWTextLocation& /*location*/, int32_t /*clickCount*/) { return false; }
  // The main-text offset of the inline image being edited, whose knobs are drawn; false when none is.
  virtual bool selectedInlineElementOffset(uint32_t& /*offset*/) const { return false; }
  // Whether the main-text image at offset is one the text wraps around (laid out beside the text).
  virtual bool inlineImageWrapsAtOffset(uint32_t /*offset*/) const { return false; }
  virtual bool selectedInlineElementKeepsProportions() const { return true; }
  // Its size with its bleed, in points.
  virtual pf::Size selectedInlineElementSize() const { return {0, 0}; }
  // One knob drag: begin, any number of sizes (points), end; it is one undo step.
  virtual void beginInlineElementResize() {}
  virtual void resizeInlineElement(pf::Size /*size*/) {}
  virtual void endInlineElementResize() {}
  // A cropped image's picture moved inside its unchanged frame, bracketed like a knob drag: whether the selected
  // image is cropped, its picture's offset from the frame's origin, and the new offset (points, y up).
  virtual bool selectedInlineElementIsCropped() const { return false; }
  virtual pf::Point selectedInlineElementPictureOffset() const { return {0, 0}; }
  virtual void moveInlineElementPicture(pf::Point /*offsetFromOrigin*/) {}
  // The selected image dragged away: begin writes it to the drag's pasteboard, makes its character the main text's
  // selection (a drop inside the view moves that character like dragged text) and answers the image (null when
  // none is selected); end selects the image again wherever the drag left it.
  virtual pf::Ref<LWInlineImage> beginInlineElementDrag(pf::Pasteboard&) { return nullptr; }
  virtual void endInlineElementDrag() {}

  // --- Floating elements: a click selects one, a drag moves it to a place on any page, a knob drag resizes it;
  // each drag is one undo step. Page coordinates are the rendered page's (points, y up).
  // A click on the element of a page range (its identifier) selects it; false when it is not selected.
  virtual bool clickOnFloatingElement(uint32_t /*pageRangeStart*/, const pf::String& /*identification*/,
                                      int32_t /*clickCount*/) {
    return false;
  }
  // The floating element being edited: its identifier, the page that shows it and its frame there; false when none
  // is.
  virtual bool selectedFloatingElement(pf::String& /*identification*/, int32_t& /*pageIndex*/) const {
    return false;
  }
  virtual bool selectedFloatingElementKeepsProportions() const { return true; }
  virtual void beginFloatingElementDrag() {}
  // Its new origin on a page of the document.
  virtual void dragFloatingElementToPage(int32_t /*pageIndex*/, pf::Point /*origin*/) {}
  // Its new frame on its page.
  virtual void resizeFloatingElement(pf::Rect /*frame*/) {}
  virtual void endFloatingElementDrag() {}

  // --- Clicks in the main text: the character edge under the pointer, the click count and the modifier bits.
  virtual void clickInMainText(LWCharacterEdge, int32_t /*clickCount*/, uint32_t /*modifierFlags*/) {}
  virtual void dragInMainText(LWCharacterEdge) {}
  virtual void mouseReleasedInMainText() {}

  // --- Drags and drops, at a character edge of a document part that the view hit-tested.
  // Whether the edge lies inside the main text's selection (a press there may start a drag of the selection).
  virtual bool characterEdgeInsideSelection(LWCharacterEdge) const { return false; }
  // The selection written to a drag's pasteboard in every form.
  virtual void copySelectionToPasteboard(pf::Pasteboard&) {}
  // The picture of the main text's selection where the pressed edge lies, for its drag; none without one.
  virtual std::optional<LWDragPicture> selectionDragPicture(LWCharacterEdge) { return std::nullopt; }
  // The place in the model a hit part of a page shows (the main column, a note, a header or footer), which work
  // deferred past the layout that was hit keeps instead of the part; null where the part shows nothing editable.
  virtual pf::Ref<LWDocumentPart> documentPartOfRenderPart(const LWRenderDocumentPart&) { return nullptr; }
  // A drop from outside the view, and the selection dragged inside it (move, or copy). A drop on a part other than
  // the one being edited switches editing there and is refused (the user drops again); a refused drop leaves the
  // text as it was.
  virtual bool dropPasteboard(pf::Pasteboard&, const LWDocumentPart&, LWCharacterEdge) { return false; }
  virtual bool dragSelectionToCharacterEdge(pf::Pasteboard&, const LWRenderDocumentPart&, LWCharacterEdge,
                                            bool /*move*/) {
    return false;
  }
  // A citation dragged onto the citation at a location of the main text: the main-text edge of the boundary between
  // its components nearest the location and that boundary's index; false onto a citation shown in its final form.
  virtual bool citationDropSpot(const LWTextLocationEdge& /*edge*/, LWCharacterEdge* /*at*/,
                                uint32_t* /*groupIndex*/) {
    return false;
  }
  // Drops the pasteboard's citation into the citation at an offset of the main text, at a boundary.
  virtual bool dropCitationIntoGroup(pf::Pasteboard&, uint32_t /*citationOffset*/, uint32_t /*groupIndex*/) {
    return false;
  }
  // --- The context menu and hyperlinks of the main text.
  // The context menu at a place the page shows: a place of the main text (a table cell in it too), a note, a header
  // or a footer (parented to the widget; null: no menu). Making it may move editing and the selection to the click.
  virtual QMenu* menuForTextLocation(const LWRenderDocumentPart&, const LWTextLocationEdge&, QWidget* /*parent*/) {
    return nullptr;
  }
  // A click on the shown text of a citation or hyperlink of the main text: selects it, enters its text or places
  // the caret in the text being edited (shift, alt: the modifiers held). False where it is a plain click in the
  // text. *followAddress: a hyperlink's address to open after a moment unless another click comes.
  virtual bool clickOnElementText(const LWTextLocationEdge& /*edge*/, int32_t /*clickCount*/, bool /*shift*/,
                                  bool /*alt*/, pf::String* /*followAddress*/) {
    return false;
  }
  // A double click on the inline image at an offset of the main text: its dialog, and the edited image in its
  // place. False where no image is.
  virtual bool editInlineImageAtOffset(uint32_t) { return false; }

  // Right-to-left binding: rows of pages are filled from the right.
  virtual bool documentBindingRTL() const = 0;
  // The caret goes to the start of the page's main text, as after a click there (going to a page).
  virtual void placeCaretAtStartOfPage(LWPlannedPage& plan) { (void)plan; }
  virtual bool annotationsPaneVisible() const { return false; }
  virtual bool revisionMarksVisible() const { return false; }
};

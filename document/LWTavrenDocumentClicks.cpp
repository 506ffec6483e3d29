// What a click on a citation or hyperlink of the text means, and where a citation dragged onto a citation lands. The
// element is selected as a whole first (a hyperlink is then opened); a second plain click on the selected element,
// or an Alt-click, enters its text, which is then edited as a string of its own and written back as one change per
// edit; clicks inside the text being edited place the caret there. An element in a table cell behaves the same,
// selected and entered through the cell's text.
#include <algorithm>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "model/citations/LWExternalCitation.h"
#include "model/objects/LWHyperlink.h"
#include "model/tables/LWTable.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"

namespace {

bool isElementText(int32_t type) {
  return type == kLWInlineLocationAutotitle || type == kLWInlineLocationCitation || type == kLWInlineLocationHyperlink;
}

// The run of the element of the inline type at offset of the text; not found where there is none.
pf::Range elementRunAt(const pf::AttributedString& text, int32_t type, uint32_t offset) {
  if (offset >= text.length()) return {pf::NotFound, 0};
  switch (type) {
    case kLWInlineLocationAutotitle: return getAutotitleRangeAtOffset(text, offset);
    case kLWInlineLocationCitation: return getCitationRangeAtOffset(text, offset);
    case kLWInlineLocationHyperlink: return getHyperlinkRangeAtOffset(text, offset);
    default: return {pf::NotFound, 0};
  }
}

// The text that holds an element at the location: the main text, or the contents of the cell it stands in; null
// where the location names no cell.
const pf::AttributedString* elementHost(const pf::MutableAttributedString& text, LWTextLocation location) {
  if (!LWTextLocationInTable(location)) return &text;
  const uint32_t at = LWTextLocationRootOffset(location);
  if (at >= text.length() || text.characterAtIndex(at) != kLWTableCharacter) return nullptr;
  auto* piece = dynamic_cast<LWTable*>(text.borrowedAttributeAtIndex(kInlineTableKey, at));
  const uint32_t cell = LWTextLocationGetLocationInTable(location).cellIndex;
  if (!piece || cell >= piece->cells().size()) return nullptr;
  return piece->cells()[cell]->contents();
}

// The element's place in its host text: the location of the host character at offset.
LWTextLocation hostLocation(LWTextLocation location, uint32_t offset) {
  return LWTextLocationMakeByChangingFineOffset(LWTextLocationStepOutOfInline(location), offset);
}

}  // namespace

bool LWTavrenDocument::clickInTextLocation(LWTextLocation location, const LWDocumentPart& part, bool notTableCell) {
  // A place in a table but not in a cell's text: the table editor of a range of cells, with no range yet.
  if (notTableCell && LWTextLocationInTable(location)) {
    LWMultipartEditor* multipart = multipartEditor();
    const bool switched =
        multipart && multipart->switchToTableWithACellAtOffset(LWTextLocationRootOffset(location),
                                                               pf::cast<LWDocumentPart>(part.copy()));
    tellSelectionChanged(false);
    return !switched;
  }
  const int32_t type = LWTextLocationIsInlineLocation(location) ? location.inlineLocationType : 0;
  if (type > kLWInlineLocationHyperlink) return false;
  if (!isElementText(type))
    return !selectTextLocationRange(LWTextLocationRangeMake(location, 0), part, 0);
  // The element's whole text: editing enters it with everything selected.
  const LWTextLocation start = LWTextLocationMakeByChangingFineOffset(location, 0);
  if (!selectTextLocationRange(LWTextLocationRangeMake(start, 0), part, 0)) return true;
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor || editor == mainTextEditor()) return true;
  // Its string ends in the end-of-text character, which is not the element's.
  editor->setSelectedRange({0, pf::NotFound});
  tellSelectionChanged(false);
  return false;
}

bool LWTavrenDocument::clickOnElementText(LWTextLocationEdge edge, int32_t clickCount, bool shift, bool option,
                                          pf::String* followAddress) {
  if (followAddress) *followAddress = pf::String();
  const LWTextLocation location = edge.location;
  const int32_t type = location.inlineLocationType;
  LWEditableTextModel* model = textModel();
  LWMultipartEditor* multipart = multipartEditor();
  if (!model || !model->text() || !multipart || (type != kLWInlineLocationCitation && type != kLWInlineLocationHyperlink))
    return false;
  const pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
  const pf::AttributedString* host = elementHost(*model->text(), location);
  if (!host) return false;
  const pf::Range run = elementRunAt(*host, type, LWTextLocationInlineOffset(location));
  if (run.location == pf::NotFound || !run.length) return false;
  const LWTextLocation runStart = hostLocation(location, run.location);
  const LWMultipartEditor::SubEditor kind =
      type == kLWInlineLocationCitation ? LWMultipartEditor::SubEditor::kCitation : LWMultipartEditor::SubEditor::kHyperlink;
  LWTextLocationRange current{};
  const pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&current);
  // Editing this element already: the click places the caret in its text (word and line clicks included).
  if (multipart->currentEditorKind() == kind && part && part->isMainColumn() &&
      current.location.inlineLocationType == type &&
      LWTextLocationsFit(LWTextLocationStepOutOfInline(current.location), runStart) &&
      elementRunAt(*host, type, LWTextLocationInlineOffset(current.location)).location == run.location) {
    LWTextEditor* editor = currentEventResponderEditor();
    if (!editor) return false;
    const LWCharacterEdge inside = LWTextLocationEdgeGetCharacterEdge(edge);
    {
      const TriggersDisabled triggers(*this);
      editor->userClicked(std::min(inside.fOffset, editor->textLength()), inside.fLeadingEdge, clickCount, false,
                          shift ? LWSelection::kShiftKeyMask : 0);
      editor->userReleasedMouseButton();
    }
    tellSelectionChanged(false);
    return true;
  }
  // Shift extends the selection in the text as anywhere else.
  if (shift) return false;
  // Alt enters the element's text at once.
  if (option) {
    clickInTextLocation(location, *main, false);
    return true;
  }
  // The editor of the host text (the main text's or the cell's) holds the element selected as a whole.
  LWTextEditor* hostEditor = currentEventResponderEditor();
  const bool wholeSelected = hostEditor && part && part->isMainColumn() &&
                             !LWTextLocationIsInlineLocation(current.location) &&
                             LWTextLocationsFit(current.location, runStart) && hostEditor->selectedRange() == run;
  if (wholeSelected) {
    // A second plain click on the selected element enters its text; other click counts select as in any text.
    if (clickCount != 1) return false;
    clickInTextLocation(location, *main, false);
    return true;
  }
  if (clickCount != 1) return false;
  // The first plain click selects the element as a whole; a hyperlink is then opened.
  if (type == kLWInlineLocationHyperlink && !LWTextLocationInTable(location)) {
    const pf::String address = selectHyperlinkAtOffset(run.location);
    if (followAddress) *followAddress = address;
    return !address.isNull();
  }
  if (!selectTextLocationRange(LWTextLocationRangeMake(runStart, run.length), *main, 0)) return false;
  if (type == kLWInlineLocationHyperlink && followAddress)
    if (auto* link = dynamic_cast<LWHyperlink*>(host->borrowedAttributeAtIndex(kHyperlinkKey, run.location)))
      *followAddress = link->urlString();
  tellSelectionChanged(false);
  return true;
}

bool LWTavrenDocument::elementTextSelectionInHostText(pf::Range& range, bool& leadingEdge,
                                                      LWTableCellLocation* cell) {
  LWMultipartEditor* multipart = multipartEditor();
  LWEditableTextModel* model = textModel();
  LWTextEditor* editor = currentEventResponderEditor();
  if (!multipart || !model || !model->text() || !editor || editor == mainTextEditor()) return false;
  LWTextLocationRange current{};
  const pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&current);
  const int32_t type = current.location.inlineLocationType;
  // An autotitle shows its text inside a formatted title, not one character for each of its run's.
  if (!part || !part->isMainColumn() || LWTextLocationInTable(current.location) != (cell != nullptr) ||
      (type != kLWInlineLocationCitation && type != kLWInlineLocationHyperlink))
    return false;
  const pf::AttributedString* host = elementHost(*model->text(), current.location);
  const pf::Range run = host ? elementRunAt(*host, type, LWTextLocationInlineOffset(current.location))
                             : pf::Range{pf::NotFound, 0};
  if (run.location == pf::NotFound) return false;
  // The element's text is shown one character for each of its run's.
  const pf::Range selected = editor->selectedRange();
  const uint32_t start = std::min(selected.location, run.length);
  range = {run.location + start, std::min(selected.length, run.length - start)};
  leadingEdge = editor->selection().leadingEdge();
  if (cell) *cell = LWTextLocationGetTableCellLocation(current.location);
  return true;
}

bool LWTavrenDocument::elementTextSelectionInMainText(pf::Range& range, bool& leadingEdge) {
  return elementTextSelectionInHostText(range, leadingEdge, nullptr);
}

bool LWTavrenDocument::elementTextSelectionInTableCell(LWTableCellLocation& cell, pf::Range& range,
                                                       bool& leadingEdge) {
  return elementTextSelectionInHostText(range, leadingEdge, &cell);
}

bool LWTavrenDocument::citationDropSpot(const LWTextLocationEdge& edge, LWCharacterEdge* at, uint32_t* groupIndex) {
  LWEditableTextModel* model = textModel();
  if (!model || !model->text() || edge.location.inlineLocationType != kLWInlineLocationCitation ||
      LWTextLocationInTable(edge.location))
    return false;
  const pf::MutableAttributedString& text = *model->text();
  const pf::Range run = elementRunAt(text, kLWInlineLocationCitation, LWTextLocationRootOffset(edge.location));
  auto* citation = run.length ? dynamic_cast<LWExternalCitation*>(
                                    text.borrowedAttributeAtIndex(kInlineExternalCitationKey, run.location))
                              : nullptr;
  if (!citation || citation->renderAsFinal()) return false;
  const uint32_t inside = LWTextLocationEdgeGetCharacterEdge(edge).fOffset;
  const LWCharacterEdge boundary = citation->quantizeDropLocationCharacterEdge(inside);
  // The citation's characters are shown one for each of its run's; the trailing edge of its last character ends it.
  const uint32_t offset = boundary.fLeadingEdge ? boundary.fOffset : (boundary.fOffset ? boundary.fOffset - 1 : 0);
  if (at) *at = {run.location + std::min(offset, run.length - 1), boundary.fLeadingEdge};
  if (groupIndex) *groupIndex = citation->closestComponentIndexForOffset(inside);
  return true;
}

bool LWTavrenDocument::dropCitationIntoGroup(pf::Pasteboard& pasteboard, uint32_t citationOffset,
                                             uint32_t groupIndex) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor || editor != mainTextEditor() || !editingEnabled()) return false;
  bool dropped = false;
  {
    const TriggersDisabled triggers(*this);
    dropped = editor->userDroppedPasteboard(&pasteboard, {citationOffset, true}, true, groupIndex);
  }
  tellSelectionChanged(dropped);
  return dropped;
}

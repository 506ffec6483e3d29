/*
 * Routes editing to one sub-editor at a time: the main text, a header or footer, a note, a table
 * cell, a range of cells, the text of an autotitle, citation or link, or an element. current_ says
 * which sub-editor works and currentDocumentPart_ which part of the document it works in; the two
 * are changed together by the switch methods. A switch writes back pending header or footer edits,
 * stops the old editor, sets the part, builds the string model or adapter for the new place and
 * ends in finishSwitch. Places are passed around as a document part plus a text location, which
 * selectTextLocationRange turns into a switch and a selection. Undo keeps such places in
 * LWEditingState objects, and the length change methods shift them when text elsewhere grows or
 * shrinks.
 */
#include "editors/multipart/LWMultipartEditor.h"

#include "editing/LWEditableTextModel.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWNoteEditing.h"
#include "editors/elements/LWAutotitleInlineEditorAdapter.h"
#include "editors/elements/LWCitationEditorAdapter.h"
#include "editors/elements/LWHyperlinkEditorAdapter.h"
#include "editors/tables/LWTableAttributeEditors.h"
#include "editors/tables/LWTableCellSteps.h"
#include "editors/text/LWCharacterEditorImp.h"
#include "editors/text/LWListEditorImp.h"
#include "editors/text/LWParagraphEditorImp.h"
#include "editors/text/LWPageEditorImp.h"
#include "editors/text/LWSectionEditorImp.h"
#include "foundation/runtime/LWUndoManager.h"
#include "foundation/geometry/LWGeometry.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/tables/LWTable.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/values/LWWrapAroundType.h"
#include "editing/LWStringEditing.h"
#include "editing/LWFloatingElementEditing.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"

using SubEditor = LWMultipartEditor::SubEditor;

namespace {

// A caret in a text without nesting. currentTextLocationRange passes pf::NotFound as the offset
// when no editor is current.
LWTextLocationRange plainEmptyRange(uint32_t offset) {
  return LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0);
}

}  // namespace

// The owner must already be able to hand out its text model here, because the main text's string
// model is built over it at once. The sub-editors made here are kept and reused: a switch changes
// what they work on and does not create new ones.
LWMultipartEditor::LWMultipartEditor(LWMultipartEditorOwner* owner) : owner_(owner) {
  mainFlowEditor_ = pf::make<LWTextEditor>(this);
  // Unlike the models of the other texts, this one is not replaced at a switch. navigateToXRefItem
  // also measures with it while another editor is current.
  mainStringModel_ = stringModelOver(textModel()->textWrapper());
  mainFlowEditor_->setStringModelProvider(mainStringModel_.get(), true, true, false, true, true, true);
  hooterEditor_ = pf::make<LWTextEditor>(this);
  // Starts without a text. switchToDocumentPart gives the editor a model when a header or footer
  // is entered, and stopCurrentEditor takes it away again.
  setHooterSettings(*hooterEditor_, nullptr);
  noteEditor_ = pf::make<LWTextEditor>(this);
  autotitleEditor_ = pf::make<LWTextEditor>(this);
  citationEditor_ = pf::make<LWTextEditor>(this);
  hyperlinkEditor_ = pf::make<LWTextEditor>(this);
  tableCellEditor_ = pf::make<LWTableCellEditor>(this);
  tableEditor_ = pf::make<LWTableEditorImp>(this);
  // While a range of cells is selected, the character and paragraph palettes act on every selected cell.
  tableEditor_->setAttributeEditor(pf::make<LWTableCharacterEditor>(tableEditor_.get()),
                                   pf::String(LWCharacterAttributesEditorKey));
  tableEditor_->setAttributeEditor(pf::make<LWTableParagraphEditor>(tableEditor_.get()),
                                   pf::String(LWParagraphAttributesEditorKey));
  floatingElementEditor_ = pf::make<LWFloatingElementEditor>(this);
  // The flag separates two editors of one class: true for elements that text wraps around, false
  // for plain inline ones. switchToElement chooses between them the same way.
  wrappableInlineEditor_ = pf::make<LWInlineElementEditor>(this, true);
  inlineEditor_ = pf::make<LWInlineElementEditor>(this, false);
  // Every text of the document has its own character editor: a note, a header, a cell or an autotitle's title is
  // formatted as the main text is.
  for (LWTextEditor* editor : {mainFlowEditor_.get(), hooterEditor_.get(), noteEditor_.get(), autotitleEditor_.get(),
                               citationEditor_.get(), hyperlinkEditor_.get(),
                               static_cast<LWTextEditor*>(tableCellEditor_.get())})
    editor->setAttributeEditor(LWCharacterEditorImp::editorWithOwner(editor), pf::String(LWCharacterAttributesEditorKey));
  // Texts of paragraphs have a paragraph editor; the one-line texts (an autotitle's title, a citation, a link) a
  // blocker, which leaves the paragraph palette disabled while they are edited.
  for (LWTextEditor* editor : {mainFlowEditor_.get(), hooterEditor_.get(), noteEditor_.get(),
                               static_cast<LWTextEditor*>(tableCellEditor_.get())})
    editor->setAttributeEditor(LWParagraphEditorImp::editorWithOwner(editor), pf::String(LWParagraphAttributesEditorKey));
  for (LWTextEditor* editor : {autotitleEditor_.get(), citationEditor_.get(), hyperlinkEditor_.get()})
    editor->setAttributeEditor(LWParagraphEditorImp::blockerEditor(), pf::String(LWParagraphAttributesEditorKey));
  // Lists likewise: paragraphs of the texts of paragraphs may be list items.
  for (LWTextEditor* editor : {mainFlowEditor_.get(), hooterEditor_.get(), noteEditor_.get(),
                               static_cast<LWTextEditor*>(tableCellEditor_.get())})
    editor->setAttributeEditor(LWListEditorImp::editorWithOwner(editor), pf::String(LWListAttributesEditorKey));
  for (LWTextEditor* editor : {autotitleEditor_.get(), citationEditor_.get(), hyperlinkEditor_.get()})
    editor->setAttributeEditor(LWListEditorImp::blockerEditor(), pf::String(LWListAttributesEditorKey));
  // Only the main text has sections; the other texts leave the section palette disabled.
  mainFlowEditor_->setAttributeEditor(LWSectionEditorImp::editorWithOwner(mainFlowEditor_.get()),
                                      pf::String(LWSectionAttributesEditorKey));
  for (LWTextEditor* editor : {hooterEditor_.get(), noteEditor_.get(), autotitleEditor_.get(), citationEditor_.get(),
                               hyperlinkEditor_.get(), static_cast<LWTextEditor*>(tableCellEditor_.get())})
    editor->setAttributeEditor(LWSectionEditorImp::blockerEditor(), pf::String(LWSectionAttributesEditorKey));
  // Pages likewise: their ranges run through the main text only. While a header or footer is edited the page
  // palette acts on the main text's page range of the edited page.
  mainFlowEditor_->setAttributeEditor(LWPageEditorImp::editorWithOwner(mainFlowEditor_.get()),
                                      pf::String(LWPageAttributesEditorKey));
  // The owner here is hooterPageEditorOwner_ and not the text editor, unlike the character,
  // paragraph and list editors of the same text. Its address is handed over, so the member has to
  // stay in place as long as this page editor is used.
  hooterEditor_->setAttributeEditor(LWPageEditorImp::editorWithOwner(&hooterPageEditorOwner_),
                                    pf::String(LWPageAttributesEditorKey));
  for (LWTextEditor* editor : {noteEditor_.get(), autotitleEditor_.get(), citationEditor_.get(),
                               hyperlinkEditor_.get(), static_cast<LWTextEditor*>(tableCellEditor_.get())})
    editor->setAttributeEditor(LWPageEditorImp::blockerEditor(), pf::String(LWPageAttributesEditorKey));
  // The starting state is set directly and not through finishSwitch, so neither startWorking nor
  // the owner's editorChangedForMultipartEditor is called from here. With current_ already at
  // kMainFlow, a later switchToDocumentPart to the main column returns without doing anything.
  current_ = SubEditor::kMainFlow;
  currentDocumentPart_ = LWDocumentPart::mainColumnPart();
  // The window replaces this with its alert panel.
  virtualTargetAlert = [] {
    pf::log("Reference without a Target: Cannot jump to target because this Reference points to a Target that does "
            "not exist in the text (a Virtual Target).");
    pf::beep();
  };
}

LWMultipartEditor::~LWMultipartEditor() = default;

// The returned function asks the model on each call, so a string model built earlier still sees a
// setup that was changed since. It holds a reference to the text model, which therefore lives at
// least as long as the string models that carry the function.
LWDocumentStringModel::AutotitleSetupSource LWMultipartEditor::autotitleSetupOfTextModel() const {
  pf::Ref<LWEditableTextModel> model(textModel());
  if (!model) return nullptr;
  return [model] { return model->autotitleSetup(); };
}

// Null in gives null out, so the result of currentDocumentPartWrapper can be passed straight in. A
// string that is not null needs a text model behind the owner, since the style set comes from
// there.
pf::Ref<LWDocumentStringModel> LWMultipartEditor::stringModelOver(LWString* string) const {
  if (!string) return nullptr;
  auto model =
      pf::make<LWDocumentStringModel>(pf::Ref<LWString>(string), pf::Ref<LWStyleSet>(textModel()->styleSet()));
  model->setAutotitleSetupSource(autotitleSetupOfTextModel());
  return model;
}

// Headers, footers and notes share these flags. Passing null as the provider detaches the editor
// from its text, which has to happen before the string model's reference is dropped.
void LWMultipartEditor::setHooterSettings(LWTextEditor& editor, LWStringModelProvider* provider) {
  editor.setStringModelProvider(provider, true, true, false, true, false, false);
}

// The owner is asked each time and nothing is cached, so a text model replaced by the owner is
// seen at the next call. Some callers test the result for null and others need a model to be
// there.
LWEditableTextModel* LWMultipartEditor::textModel() const {
  return owner_->textModelForMultipartEditor(const_cast<LWMultipartEditor*>(this));
}

LWNoteStreamContainer* LWMultipartEditor::noteStreamContainerForTextEditor(LWTextEditor*) {
  LWEditableTextModel* model = textModel();
  return model ? model->noteStreamContainer() : nullptr;
}

// Null for the kinds that have no text of their own: a range of cells, both kinds of inline
// element, a floating element and kNone. Callers use that null to tell text editing from the rest,
// so a new text kind must be added here as well.
LWTextEditor* LWMultipartEditor::textEditorOf(SubEditor kind) const {
  switch (kind) {
    case SubEditor::kMainFlow: return mainFlowEditor_.get();
    case SubEditor::kHooter: return hooterEditor_.get();
    case SubEditor::kNote: return noteEditor_.get();
    case SubEditor::kAutotitle: return autotitleEditor_.get();
    case SubEditor::kCitation: return citationEditor_.get();
    case SubEditor::kHyperlink: return hyperlinkEditor_.get();
    case SubEditor::kTableCell: return tableCellEditor_.get();
    default: return nullptr;
  }
}

// Null also during a switch, between stopCurrentEditor and the line that sets the new current_.
LWTextEditor* LWMultipartEditor::currentEventResponderEditor() const { return textEditorOf(current_); }

// Floating elements are not covered, as their editor is of another class. Code that handles all
// elements needs a separate test for kFloatingElement, as in elementRenderingFinished.
LWInlineElementEditor* LWMultipartEditor::currentElementEditor() const {
  if (current_ == SubEditor::kWrappableInline) return wrappableInlineEditor_.get();
  if (current_ == SubEditor::kInline) return inlineEditor_.get();
  return nullptr;
}

void LWMultipartEditor::elementRenderingFinished() {
  if (LWInlineElementEditor* element = currentElementEditor()) element->renderingFinished();
  if (current_ == SubEditor::kFloatingElement) floatingElementEditor_->renderingFinished();
}

// Calls the function once per sub-editor with exactly one of its three arguments not null, so the
// callee tests each pointer before use. The table editor fits none of the three and is not
// visited: whoever needs it too, such as disableTriggers, calls it separately.
template <class Each>
void LWMultipartEditor::forEachSubEditor(Each&& each) {
  for (SubEditor kind : {SubEditor::kMainFlow, SubEditor::kHooter, SubEditor::kNote, SubEditor::kTableCell,
                         SubEditor::kAutotitle, SubEditor::kCitation, SubEditor::kHyperlink})
    each(textEditorOf(kind), static_cast<LWInlineElementEditor*>(nullptr), static_cast<LWFloatingElementEditor*>(nullptr));
  each(static_cast<LWTextEditor*>(nullptr), static_cast<LWInlineElementEditor*>(nullptr), floatingElementEditor_.get());
  each(static_cast<LWTextEditor*>(nullptr), wrappableInlineEditor_.get(), static_cast<LWFloatingElementEditor*>(nullptr));
  each(static_cast<LWTextEditor*>(nullptr), inlineEditor_.get(), static_cast<LWFloatingElementEditor*>(nullptr));
}

namespace {

// Gives null when neither editor is there, which is the case for a floating element. The palettes
// then have no attribute editor to act on.
LWAttributesEditor* attributesEditorOf(LWTextEditor* text, LWInlineElementEditor* element, const char* key) {
  if (text) return text->attributesEditorForKey(pf::String(key));
  if (element) return element->attributesEditorForKey(pf::String(key));
  return nullptr;
}

}  // namespace

// While a range of cells is selected the table editor's attribute editors serve (it has no list, section or page
// editor: those commands then go to nothing).
LWAttributesEditor* LWMultipartEditor::currentAttributesEditor(const char* key) const {
  // The table editor has to be asked first. For kTable both lookups below return null, and the
  // character and paragraph palettes would find nothing to work on.
  if (current_ == SubEditor::kTable) return tableEditor_->attributesEditorForKey(pf::String(key));
  return attributesEditorOf(currentEventResponderEditor(), currentElementEditor(), key);
}
LWAttributesEditor* LWMultipartEditor::characterEditor() const {
  return currentAttributesEditor(LWCharacterAttributesEditorKey);
}
LWAttributesEditor* LWMultipartEditor::paragraphEditor() const {
  return currentAttributesEditor(LWParagraphAttributesEditorKey);
}
LWAttributesEditor* LWMultipartEditor::currentListEditor() const { return currentAttributesEditor(LWListAttributesEditorKey); }
LWAttributesEditor* LWMultipartEditor::sectionEditor() const { return currentAttributesEditor(LWSectionAttributesEditorKey); }
LWAttributesEditor* LWMultipartEditor::pageEditor() const { return currentAttributesEditor(LWPageAttributesEditorKey); }

// ---- Triggers ----

void LWMultipartEditor::disableTriggers() {
  // Triggers go off in every sub-editor, not just the current one, because the current one can
  // change before enableTriggers runs. If only the current editor were switched off, a switch in
  // between would leave the old one disabled and enable one that never was.
  forEachSubEditor([](LWTextEditor* text, LWInlineElementEditor* element, LWFloatingElementEditor* floating) {
    if (text) text->disableEditorTriggers();
    if (element) element->disableEditorTriggers();
    if (floating) floating->disableEditorTriggers();
  });
  tableEditor_->disableEditorTriggers();
}

// Three steps in a fixed order: undo registration comes back if undoingLoneHooterWriteBack had
// turned it off, then the editing state left by _ensureState is restored, and last the triggers of
// the sub-editors go on again.
void LWMultipartEditor::enableTriggers() {
  // Registration was turned off on this very manager while a write-back's step was being undone,
  // and is turned on once in return. The flag set here is what takeUndoneLoneHooterWriteBack
  // reports to its caller.
  if (loneWriteBackUndoing_) {
    loneWriteBackUndoing_->enableUndoRegistration();
    loneWriteBackUndoing_ = nullptr;
    loneWriteBackUndone_ = true;
  }
  // An undo or redo leaves its state here instead of switching editors at once. When several such
  // actions run before this point, the last one wins, since each overwrites lastState_.
  if (lastState_) {
    pf::Ref<LWEditingState> state = std::move(lastState_);
    // Cleared before the state is applied. Should the switch lead back into enableTriggers, the
    // same state is not restored a second time.
    lastState_ = nullptr;
    setEditingState(state.get());
  }
  // Comes after the restored state, so the switch and the selection it sets take place while the
  // triggers are still off.
  forEachSubEditor([](LWTextEditor* text, LWInlineElementEditor* element, LWFloatingElementEditor* floating) {
    if (text) text->enableEditorTriggers();
    if (element) element->enableEditorTriggers();
    if (floating) floating->enableEditorTriggers();
  });
  tableEditor_->enableEditorTriggers();
}

// ---- Permission queries ----

bool LWMultipartEditor::canInsertInlines() const {
  // The texts that can hold objects. The one-line texts of autotitles, citations and links are
  // left out, and so are selected elements and ranges of cells.
  return current_ == SubEditor::kMainFlow || current_ == SubEditor::kHooter || current_ == SubEditor::kNote ||
         current_ == SubEditor::kTableCell;
}

// True for any selected inline or floating element; what kind of element it is does not matter
// here.
bool LWMultipartEditor::isEditingImage() const {
  return current_ == SubEditor::kInline || current_ == SubEditor::kWrappableInline ||
         current_ == SubEditor::kFloatingElement;
}

// Tests the part as well as the editor. A cell of a table in the main text passes, because its
// part is the main column, while a cell of a table in a note or header does not.
bool LWMultipartEditor::canInsertNote() const {
  return canInsertInlines() && currentDocumentPart_->type() == LWDocumentPart::kDPMainColumn;
}

// Rules out a table inside a table: a cell takes other inline objects but no further table.
bool LWMultipartEditor::canInsertTable() const { return canInsertInlines() && current_ != SubEditor::kTableCell; }

// Wider than canInsertInlines, since it also holds while an element is selected.
bool LWMultipartEditor::canInsertImage() const { return canInsertInlines() || isEditingImage(); }

// The part decides about headers and footers, so a table cell inside a header is refused as well,
// although its editor is the cell editor.
bool LWMultipartEditor::canInsertBookmark() const {
  return canInsertInlines() && !currentDocumentPart_->isHooterType();
}

bool LWMultipartEditor::canInsertExternalCitation() const {
  // Section attributes are not yet read here: a bibliography section is not told apart.
  const int32_t type = currentDocumentPart_->type();
  // Headers and footers are refused although inline objects are otherwise allowed there. Table
  // cells count by the part their table is in.
  return canInsertInlines() && (type == LWDocumentPart::kDPMainColumn || type == LWDocumentPart::kDPNote);
}

// Allowed in headers and footers, unlike bookmarks, but not in notes or in cells of tables within
// notes.
bool LWMultipartEditor::canInsertStructureNumberLevel() const {
  return canInsertInlines() && currentDocumentPart_->type() != LWDocumentPart::kDPNote;
}

bool LWMultipartEditor::canMakeSectionFromSelection() const {
  // Only the main text has sections, so a selection in a cell does not count even when its table
  // is in the main column.
  return current_ == SubEditor::kMainFlow && mainFlowEditor_->hasSelection() && mainFlowEditor_->editingEnabled();
}

bool LWMultipartEditor::canInsertBreak(const pf::String& breakString) const {
  // A selected element takes no break of any kind, so this test precedes the one for the line
  // separator.
  if (isEditingImage()) return false;
  // U+2028, the line separator, only breaks a line within its paragraph and is accepted wherever
  // no element is selected. Any other break needs the main text: one that starts with U+000C is
  // refused in a cell, a note or a header. An empty string skips this test and is judged by the
  // second rule.
  if (breakString.length() > 0 && breakString.characterAtIndex(0) == 0x2028) return true;
  return current_ == SubEditor::kMainFlow;
}

// ---- Where the caret is ----

LWTextLocationRange LWMultipartEditor::currentTextLocationRange() const {
  // The result is relative to currentDocumentPart_ and names the place from the outside in: a
  // plain offset, a cell with an offset in its text, or an object's location with an offset inside
  // the object. With the caret at 3 in the title of an autotitle at offset 40, it is autotitle 40,
  // inner offset 3, length 0.
  LWTextEditor* editor = currentEventResponderEditor();
  const pf::Range selected = editor ? editor->selectedRange() : pf::Range{0, 0};
  switch (current_) {
    case SubEditor::kMainFlow:
    case SubEditor::kHooter:
    case SubEditor::kNote:
      return LWTextLocationRangeMake(LWTextLocationMakePlain(selected.location), selected.length);
    case SubEditor::kTableCell: {
      // Without a cell model the table offset is pf::NotFound, so the result matches no real cell.
      const LWTableCellLocation cell =
          currentTableCell_ ? currentTableCell_->cellLocation() : LWTableCellLocationMake(pf::NotFound, 0);
      return LWTextLocationRangeMake(LWTextLocationMakeTable(cell.tableOffset, cell.cellIndex, selected.location),
                                     selected.length);
    }
    case SubEditor::kAutotitle:
      // The autotitle lies in a table cell, so its offset counts within the cell's text and not
      // within the main text. The location is therefore built in two layers: the cell with the
      // autotitle's offset first, then the place inside the title.
      if (objectTextCell_ && autotitleAdapter_) {
        const LWTableCellLocation cell = objectTextCell_->cellLocation();
        return LWTextLocationRangeMake(
            LWTextLocationMakeByMakingInline(
                LWTextLocationMakeTable(cell.tableOffset, cell.cellIndex, autotitleAdapter_->autotitleOffset()),
                kLWInlineLocationAutotitle, selected.location),
            selected.length);
      }
      return LWTextLocationRangeMake(
          LWTextLocationMakeAutotitle(autotitleAdapter_ ? autotitleAdapter_->autotitleOffset() : 0, selected.location),
          selected.length);
    // The adapter already knows the full location of the citation's character, including a cell if
    // there is one. Only the offset inside the citation's own text is added to it.
    case SubEditor::kCitation:
      return LWTextLocationRangeMake(
          LWTextLocationMakeByMakingInline(citationAdapter_ ? citationAdapter_->citationTextLocation()
                                                            : LWTextLocation{},
                                           kLWInlineLocationCitation, selected.location),
          selected.length);
    case SubEditor::kHyperlink:
      return LWTextLocationRangeMake(
          LWTextLocationMakeByMakingInline(hyperlinkAdapter_ ? hyperlinkAdapter_->hyperlinkTextLocation()
                                                             : LWTextLocation{},
                                           kLWInlineLocationHyperlink, selected.location),
          selected.length);
    // An element has no text inside, so the inner offset and the length are both 0. The location
    // of its character alone identifies it.
    case SubEditor::kWrappableInline:
      return LWTextLocationRangeMake(
          LWTextLocationMakeByMakingInline(wrappableInlineAdaptor_ ? wrappableInlineAdaptor_->inlineElementTextLocation()
                                                                   : LWTextLocation{},
                                           kLWInlineLocationWrappableInline, 0),
          0);
    case SubEditor::kInline:
      return LWTextLocationRangeMake(
          LWTextLocationMakeByMakingInline(inlineAdaptor_ ? inlineAdaptor_->inlineElementTextLocation()
                                                          : LWTextLocation{},
                                           kLWInlineLocationInlineElement, 0),
          0);
    case SubEditor::kTable:
      // A range of cells: the place of the table's first character.
      return plainEmptyRange(tableModelAdapter_ ? tableModelAdapter_->tableOffset() : 0);
    // The moment within a switch when no editor is current. pf::NotFound keeps this from being
    // taken for a caret at the start of the text, which offset 0 would be.
    case SubEditor::kNone:
      return plainEmptyRange(pf::NotFound);
    // A floating element ends up here. Its document part already says which element it is, so the
    // range carries nothing.
    default:
      return plainEmptyRange(0);
  }
}

// Builds a new object on each call, so the caller may change it.
// elementLengthChangedAtTextLocationRange relies on this: it shifts the one it got and then
// compares it with a fresh one.
pf::Ref<LWDocumentTextRange> LWMultipartEditor::currentDocumentTextRange() const {
  return pf::make<LWDocumentTextRange>(currentDocumentPart_, currentTextLocationRange());
}

// The part is returned as a plain pointer to the current one and stays valid only while no switch
// replaces currentDocumentPart_. Callers that switch afterwards take a reference first, as
// deleteInlineElementForEditor does.
LWDocumentPart* LWMultipartEditor::getCurrentEditorDocumentPart(LWTextLocationRange* range) const {
  if (range) *range = currentTextLocationRange();
  return currentDocumentPart_.get();
}

// Translates the current place into an offset of the main text, whatever is being edited. Only the
// main text's own selection keeps its length; everything else becomes a caret at the character it
// hangs on. Editing a footer whose page range starts at 1200 gives {1200, 0}.
pf::Range LWMultipartEditor::currentMainDocumentRange() const {
  switch (currentDocumentPart_->type()) {
    case LWDocumentPart::kDPHeader:
    case LWDocumentPart::kDPFooter:
      return pf::Range{currentDocumentPart_->pageRangeStart(), 0};
    case LWDocumentPart::kDPNote:
    case LWDocumentPart::kDPNoteSymbol: {
      LWEditableTextModel* model = textModel();
      if (!model || !model->text()) return pf::Range{0, 0};
      // The note's character may itself be in a table. The root offset reduces such a location to
      // the one offset the main text knows, that of the table.
      return pf::Range{LWTextLocationRootOffset(findNoteTextLocationWithDocumentPart(*model->text(),
                                                                                     *currentDocumentPart_)),
                       0};
    }
    case LWDocumentPart::kDPFloatingElement:
      return pf::Range{owner_->getPageTextRangeForFloatingElementDocumentPart(*currentDocumentPart_,
                                                                              const_cast<LWMultipartEditor*>(this))
                           .location,
                       0};
    // The one case that goes on to the second switch, which can therefore treat every offset it
    // finds as one of the main text.
    case LWDocumentPart::kDPMainColumn:
      break;
    default:
      return pf::Range{0, 0};
  }
  switch (current_) {
    case SubEditor::kMainFlow: return mainFlowEditor_->selection().asNSRange();
    case SubEditor::kTableCell:
      return pf::Range{currentTableCell_ ? currentTableCell_->cellLocation().tableOffset : 0, 0};
    case SubEditor::kTable: return pf::Range{tableModelAdapter_ ? tableModelAdapter_->tableOffset() : 0, 0};
    case SubEditor::kAutotitle:
      // Within a cell, autotitleOffset counts from the start of the cell's text and would be wrong
      // as an offset of the main text. The table's offset is used instead.
      if (objectTextCell_) return pf::Range{objectTextCell_->cellLocation().tableOffset, 0};
      return pf::Range{autotitleAdapter_ ? autotitleAdapter_->autotitleOffset() : 0, 0};
    case SubEditor::kCitation:
      return pf::Range{citationAdapter_ ? LWTextLocationRootOffset(citationAdapter_->citationTextLocation()) : 0, 0};
    case SubEditor::kHyperlink:
      return pf::Range{hyperlinkAdapter_ ? LWTextLocationRootOffset(hyperlinkAdapter_->hyperlinkTextLocation()) : 0,
                       0};
    case SubEditor::kWrappableInline:
      return pf::Range{
          wrappableInlineAdaptor_ ? LWTextLocationRootOffset(wrappableInlineAdaptor_->inlineElementTextLocation()) : 0,
          0};
    case SubEditor::kInline:
      return pf::Range{inlineAdaptor_ ? LWTextLocationRootOffset(inlineAdaptor_->inlineElementTextLocation()) : 0, 0};
    default: return pf::Range{0, 0};
  }
}

// Goes by the editor's identity and not by current_. Except for the main text, an editor that is
// not being used has no provider, since stopCurrentEditor releases it, so null is an ordinary
// answer here.
LWStrikeContainerProvider* LWMultipartEditor::getContainerProviderForEditor(const LWTextEditor* editor) const {
  if (!editor) return nullptr;
  if (editor == mainFlowEditor_.get())
    return owner_->mainTextContainerProviderForMultipartEditor(const_cast<LWMultipartEditor*>(this));
  if (editor == hooterEditor_.get()) return hooterContainerProvider_.get();
  if (editor == noteEditor_.get()) return noteContainerProvider_.get();
  if (editor == autotitleEditor_.get()) return autotitleAdapter_ ? autotitleAdapter_->containerProvider() : nullptr;
  if (editor == citationEditor_.get()) return citationAdapter_ ? citationAdapter_->containerProvider() : nullptr;
  if (editor == hyperlinkEditor_.get()) return hyperlinkAdapter_ ? hyperlinkAdapter_->containerProvider() : nullptr;
  if (editor == tableCellEditor_.get()) return tableCellContainerProvider_.get();
  return nullptr;
}

LWStrikeContainerProvider* LWMultipartEditor::currentEditorStrikeContainerProvider() const {
  // An element editor was given its provider at the switch and is asked for it directly. A range
  // of cells and a floating element have neither a text editor nor an inline editor and come out
  // as null.
  if (LWInlineElementEditor* element = currentElementEditor()) return element->containerProvider();
  return getContainerProviderForEditor(currentEventResponderEditor());
}

// Chosen by the part and not by the editor, because the editor of a cell or object needs the
// provider of the text around it. enterObjectTextCell and switchToTableCell wrap the result in a
// provider for the cell.
LWStrikeContainerProvider* LWMultipartEditor::containerProviderOfCurrentPart() const {
  switch (currentDocumentPart_->type()) {
    case LWDocumentPart::kDPMainColumn:
      return owner_->mainTextContainerProviderForMultipartEditor(const_cast<LWMultipartEditor*>(this));
    case LWDocumentPart::kDPHeader:
    case LWDocumentPart::kDPFooter: return hooterContainerProvider_.get();
    case LWDocumentPart::kDPNote:
    case LWDocumentPart::kDPNoteSymbol: return noteContainerProvider_.get();
    default: return nullptr;
  }
}

// ---- Switching ----

void LWMultipartEditor::stopCurrentEditor() {
  // Leaves current_ at kNone and expects the caller to set a new value. currentDocumentPart_ and
  // hooterAdaptor_ are not touched here; setDocumentPart deals with them next, which is why it has
  // to follow this call.
  const SubEditor stopped = current_;
  // Set before the editor is stopped, so that anything it calls back into finds no current editor:
  // documentPartForTextEditor answers null and baseTextLocationForTextEditor gives pf::NotFound.
  current_ = SubEditor::kNone;
  // The editor still has its string model and container provider while it stops. Both are released
  // only in the second switch below.
  if (LWTextEditor* editor = textEditorOf(stopped)) editor->stopWorking();
  if (stopped == SubEditor::kWrappableInline) wrappableInlineEditor_->stopWorking();
  if (stopped == SubEditor::kInline) inlineEditor_->stopWorking();
  if (stopped == SubEditor::kTable) {
    tableEditor_->stopWorking();
    // The table editor lets go of the model before the adapter's reference is dropped on the next
    // line.
    tableEditor_->setModel(nullptr, nullptr);
    tableModelAdapter_ = nullptr;
  }
  if (stopped == SubEditor::kFloatingElement) {
    floatingElementEditor_->stopWorking();
    // Read the page range start before leaving a floating element if it is needed later, since it
    // is pf::NotFound from here on. deleteFloatingElementForEditor takes care of that.
    floatingElementEditor_->setPageRangeStart(pf::NotFound, pf::String());
  }
  if (LWRenderedPageContainer* container = renderedPageContainer()) container->refresh();
  // Each case first points the editor away from its provider and then drops the reference. The
  // provider was handed over as a plain pointer, so the other order would leave the editor holding
  // one to an object that may be gone.
  switch (stopped) {
    case SubEditor::kHooter:
      setHooterSettings(*hooterEditor_, nullptr);
      hooterStringModel_ = nullptr;
      hooterContainerProvider_ = nullptr;
      break;
    case SubEditor::kNote:
      noteContainerProvider_ = nullptr;
      setHooterSettings(*noteEditor_, nullptr);
      noteStringModel_ = nullptr;
      break;
    case SubEditor::kTableCell:
      // The cell editor has two ties to the cell model, as its table owner and as its string
      // provider. Both are cut before currentTableCell_ is released.
      tableCellEditor_->setTableOwner(nullptr, nullptr, false);
      tableCellEditor_->setStringModelProvider(nullptr, true, true, false, true, false, true);
      tableCellContainerProvider_ = nullptr;
      currentTableCell_ = nullptr;
      break;
    case SubEditor::kAutotitle:
      autotitleEditor_->setStringModelProvider(nullptr, true, false, false, false, false, false);
      // The adapter goes before the cell it may lie in, because setParentSource gave it a plain
      // pointer to objectTextCell_. Citations and links below keep the same order.
      autotitleAdapter_ = nullptr;
      leaveObjectTextCell();
      break;
    case SubEditor::kCitation:
      citationEditor_->setStringModelProvider(nullptr, true, false, false, false, false, false);
      citationAdapter_ = nullptr;
      leaveObjectTextCell();
      break;
    case SubEditor::kHyperlink:
      hyperlinkEditor_->setStringModelProvider(nullptr, true, false, false, false, false, false);
      hyperlinkAdapter_ = nullptr;
      leaveObjectTextCell();
      break;
    case SubEditor::kWrappableInline:
      // pf::NotFound with a null adaptor leaves the editor without an element until
      // switchToElement names the next one.
      wrappableInlineEditor_->setTextLocation(LWTextLocationMakePlain(pf::NotFound), nullptr, nullptr);
      wrappableInlineAdaptor_ = nullptr;
      break;
    case SubEditor::kInline:
      inlineEditor_->setTextLocation(LWTextLocationMakePlain(pf::NotFound), nullptr, nullptr);
      inlineAdaptor_ = nullptr;
      break;
    // The main text keeps its string model when it is left, so there is nothing to release for it.
    default:
      break;
  }
}

// Opens a modification of the text model and ends it at the closing brace without changing any
// text. It is used when the copy of a header or footer appears, changes or goes: the main text is
// the same as before, yet what getOverridingHooter returns is not.
void LWMultipartEditor::bracketEmptyModification() {
  if (LWEditableTextModel* model = textModel()) {
    const LWEditableTextModel::Modification modification(*model);
  }
}

// Must be called before stopCurrentEditor. Nothing is written when the target is the part already
// being edited, when the caller brings the very copy in use (its edits stay in it), or when the
// copy has no changes.
void LWMultipartEditor::applyHooterEditsBeforeLeaving(const LWDocumentPart* part, const LWHooterAdaptor* cached) {
  // Written back while the header or footer is still current, so that undoing the write-back returns there.
  if (hooterAdaptor_ && hooterAdaptor_ != cached && !LWObjectsOrNilsEqual(part, currentDocumentPart_.get()) &&
      hooterAdaptor_->isDirty())
    writeBackHooter(*hooterAdaptor_);
}

// Returns whether anything was written. Beyond applying the changes it arranges the undo steps, so
// that a write-back that became a step of its own can be recognized when it is undone.
bool LWMultipartEditor::writeBackHooter(LWHooterAdaptor& adaptor) {
  LWUndoManager* manager = undoManager();
  pf::UndoManager* steps = manager ? manager->undoManager() : nullptr;
  // Without an undo manager, or while one is undoing or redoing, the changes are only applied.
  // Opening or closing groups in the middle of an undo would interfere with the step being
  // replayed.
  if (!steps || steps->isUndoing() || steps->isRedoing()) return adaptor.applyChanges();
  // The write-back opens a step of its own when none is open, or when the open one (a run of typing left open) is
  // closed by the write-back's first change.
  const bool noneOpen = steps->groupingLevel() == 0;
  // The count shows afterwards whether the open step was closed on the way. If it goes from 4 to
  // 5, the typing became step 5 and the write-back stands in a new one. If it stays at 4 with a
  // group open, the write-back is part of that group, which is left open for whoever opened it.
  const size_t before = steps->undoCount();
  // Nothing was written, so no group is closed and no action is registered.
  if (!adaptor.applyChanges()) return false;
  if (noneOpen || steps->undoCount() > before) {
    // A write-back of the text is undone together with the typing before it. One of the height alone is a step of
    // its own: the step before it may be anything (a height proposed by layout leaves no step).
    if (adaptor.lastWriteBackWroteText()) {
      // Registered last, so it runs first when the step is undone.
      pf::Ref<LWMultipartEditor> self(this);
      // The action holds a reference to this object, since the undo stack can outlive other
      // references to it. Undoing the step runs undoingLoneHooterWriteBack before the document's
      // text is put back.
      manager->willChange()->registerUndo(this, [self, steps] { self->undoingLoneHooterWriteBack(steps); });
    }
    // Ends the write-back's step here, so that the next change does not join it and get undone
    // along with it.
    manager->closeAllOpenGroups();
  }
  return true;
}

// Runs as the first action when a lone write-back is undone. With registration off, the remaining
// actions of the step leave nothing to redo. The manager is remembered so that enableTriggers can
// turn registration on again.
void LWMultipartEditor::undoingLoneHooterWriteBack(pf::UndoManager* undoManager) {
  // Turning registration off must be matched by exactly one turning on, so a second call before
  // enableTriggers does nothing. Outside an undo there is nothing to suppress.
  if (loneWriteBackUndoing_ || !undoManager->isUndoing()) return;
  undoManager->disableUndoRegistration();
  loneWriteBackUndoing_ = undoManager;
}

// Reading the flag clears it, so each undone write-back is reported once. Calling this just to
// look would lose the report for the caller that acts on it.
bool LWMultipartEditor::takeUndoneLoneHooterWriteBack() {
  const bool undone = loneWriteBackUndone_;
  loneWriteBackUndone_ = false;
  return undone;
}

// Replaces the part and, for a header or footer, the copy being edited. It expects the old editor
// to be stopped already and does not choose a new one. For a part equal to the current one it
// returns at once, which keeps the present copy and ignores the one handed in.
void LWMultipartEditor::setDocumentPart(pf::Ref<LWDocumentPart> part, pf::Ref<LWHooterAdaptor> cachedHooterAdaptor) {
  if (LWObjectsOrNilsEqual(part.get(), currentDocumentPart_.get())) return;
  const bool wasHooter = currentDocumentPart_->isHooterType();
  if (wasHooter) {
    // Pending edits of the header or footer being left are written back before its copy goes: an edit must not be
    // lost because the part was left by an undo or a direct switch rather than by a click.
    if (hooterAdaptor_ && hooterAdaptor_ != cachedHooterAdaptor && hooterAdaptor_->isDirty())
      writeBackHooter(*hooterAdaptor_);
    // From here until a new copy is set, getOverridingHooter reports that no header or footer is
    // being edited.
    hooterAdaptor_ = nullptr;
  }
  currentDocumentPart_ = std::move(part);
  if (currentDocumentPart_->isHooterType()) {
    // A copy handed in, such as the one an LWEditingState holds, is taken up again together with
    // what it contains. Otherwise a new copy is made from the main text, where headers and footers
    // are stored.
    hooterAdaptor_ = cachedHooterAdaptor
                         ? cachedHooterAdaptor
                         : pf::make<LWHooterAdaptor>(pf::Ref<LWString>(textModel()->textWrapper()),
                                                     currentDocumentPart_, undoManager(), this);
    bracketEmptyModification();
  } else if (wasHooter) {
    // Needed on leaving as well: without its copy, the page has to show the header or footer from
    // the main text again. Between two parts that are not headers or footers there is nothing to
    // announce.
    bracketEmptyModification();
  }
}

// The string that edits in the current part go to. For a header or footer this is the editing copy
// and not the document's text, so changes reach the document only through writeBackHooter or
// another flush. A floating element has no string and gives null.
LWString* LWMultipartEditor::currentDocumentPartWrapper() const {
  switch (currentDocumentPart_->type()) {
    case LWDocumentPart::kDPHeader:
    case LWDocumentPart::kDPFooter: return hooterAdaptor_ ? hooterAdaptor_->textWrapper() : nullptr;
    case LWDocumentPart::kDPNote:
    case LWDocumentPart::kDPNoteSymbol:
      return currentDocumentPart_->note() ? lwStringWrapper(*currentDocumentPart_->note()) : nullptr;
    case LWDocumentPart::kDPMainColumn: return textModel()->textWrapper();
    default: return nullptr;
  }
}

// The last step of a switch, to be called once current_, the part and the editor's model are all
// set. The editor starts working before it takes the focus, and the owner is told last, when every
// query already answers for the new editor.
void LWMultipartEditor::finishSwitch() {
  const bool focus = owner_->shouldFocusEditorAfterSwitchForMultipartEditor(this);
  if (LWTextEditor* editor = currentEventResponderEditor()) {
    editor->startWorking();
    if (focus) editor->setIsFocused(true);
  }
  if (LWInlineElementEditor* element = currentElementEditor()) {
    element->startWorking();
    if (focus) element->setIsFocused(true);
  }
  if (current_ == SubEditor::kFloatingElement) {
    floatingElementEditor_->startWorking();
    if (focus) floatingElementEditor_->setIsFocused(true);
  }
  if (current_ == SubEditor::kTable) {
    tableEditor_->startWorking();
    if (focus) tableEditor_->setIsFocused(true);
  }
  owner_->editorChangedForMultipartEditor(this);
}

void LWMultipartEditor::switchToDocumentPart(pf::Ref<LWDocumentPart> part,
                                             pf::Ref<LWHooterAdaptor> cachedHooterAdaptor) {
  // Asking for the place that is already being edited does nothing, which leaves the selection and
  // pending edits as they are. The cases below decide what counts as the same place.
  if (!part) return;
  bool switches = false;
  switch (part->type()) {
    // The part alone would not do here. A cell, citation or element of the main text has the same
    // part, so going back to the main text is recognized by the editor.
    case LWDocumentPart::kDPMainColumn: switches = current_ != SubEditor::kMainFlow; break;
    case LWDocumentPart::kDPHeader:
    case LWDocumentPart::kDPFooter:
      switches = current_ != SubEditor::kHooter || !currentDocumentPart_->isEqualToDocumentPart(part.get());
      break;
    case LWDocumentPart::kDPNote:
    case LWDocumentPart::kDPNoteSymbol:
      // A part without a note object cannot be opened, and editing stays where it is. A note
      // symbol part opens the text of its note like a note part.
      switches = part->note() &&
                 (current_ != SubEditor::kNote || !currentDocumentPart_->isEqualToDocumentPart(part.get()));
      break;
    case LWDocumentPart::kDPFloatingElement:
      // Compared with what the floating element editor holds. The page range start belongs to the
      // comparison, because the same ID at another start counts as another place.
      switches = current_ != SubEditor::kFloatingElement ||
                 floatingElementEditor_->pageRangeStart() != part->pageRangeStart() ||
                 !(floatingElementEditor_->floatingElementID() == part->floatingElementID());
      break;
    default:
      return;
  }
  if (!switches) return;
  // The order of these three calls matters. The write-back needs the old editor still current,
  // stopping needs its models still present, and setDocumentPart then replaces the copy they were
  // built on.
  applyHooterEditsBeforeLeaving(part.get(), cachedHooterAdaptor.get());
  stopCurrentEditor();
  setDocumentPart(part, std::move(cachedHooterAdaptor));
  switch (part->type()) {
    case LWDocumentPart::kDPHeader:
    case LWDocumentPart::kDPFooter:
      current_ = SubEditor::kHooter;
      // Built over the copy that setDocumentPart has just made or taken up, so it cannot be moved
      // above that call.
      hooterStringModel_ = stringModelOver(currentDocumentPartWrapper());
      setHooterSettings(*hooterEditor_, hooterStringModel_.get());
      hooterEditor_->adaptToNewString();
      // Page index and header or footer are fixed in the provider when it is made, so each entry
      // into a header or footer gets a new one.
      hooterContainerProvider_ = pf::make<LWHooterContainerProvider>(
          renderedPageContainer(), part->pageIndex(), part->type() == LWDocumentPart::kDPFooter);
      break;
    case LWDocumentPart::kDPNote:
    case LWDocumentPart::kDPNoteSymbol:
      current_ = SubEditor::kNote;
      noteStringModel_ = stringModelOver(lwStringWrapper(*part->note()));
      setHooterSettings(*noteEditor_, noteStringModel_.get());
      noteEditor_->adaptToNewString();
      noteContainerProvider_ =
          pf::make<LWNoteContainerProvider>(renderedPageContainer(), pf::Ref<LWNote>(part->note()));
      break;
    case LWDocumentPart::kDPFloatingElement:
      current_ = SubEditor::kFloatingElement;
      floatingElementEditor_->setPageRangeStart(part->pageRangeStart(), part->floatingElementID());
      break;
    // The main text needs no preparation, as its editor has kept its model since construction.
    default:
      current_ = SubEditor::kMainFlow;
      break;
  }
  finishSwitch();
}

// Prepares the editing of an object that lies in a table cell. The caller's parent string is
// replaced by the cell's text, so that offsets count within the cell, and the provider returned
// wraps that of the part. If the cell has no text to offer, parent comes back null and the caller
// has to test for it.
LWStrikeContainerProvider* LWMultipartEditor::enterObjectTextCell(LWTableCellLocation cell, pf::Ref<LWString>& parent,
                                                                 LWStrikeContainerProvider* partContainer) {
  objectTextCell_ = pf::make<LWTableCellStringModel>(cell, parent, pf::Ref<LWStyleSet>(textModel()->styleSet()),
                                                     autotitleSetupOfTextModel());
  parent = pf::Ref<LWString>(objectTextCell_->currentObjectTextParentString());
  objectTextCellContainer_ = pf::make<LWTableCellContainerProvider>(partContainer, objectTextCell_.get());
  return objectTextCellContainer_.get();
}

// The provider is dropped first because it was given a plain pointer to the cell model. Harmless
// when no cell was entered.
void LWMultipartEditor::leaveObjectTextCell() {
  objectTextCellContainer_ = nullptr;
  objectTextCell_ = nullptr;
}

// For an autotitle directly in the main text, outside tables; the inner offset is 0.
void LWMultipartEditor::switchToAutotitleAtOffset(uint32_t offset) {
  switchToAutotitleAtTextLocation(LWTextLocationMakeAutotitle(offset, 0));
}

// Autotitles are edited in the main column only, so no part is passed. The place inside the title
// is not selected here: selectTextLocationRange and setEditingState set the selection after the
// switch.
void LWMultipartEditor::switchToAutotitleAtTextLocation(LWTextLocation location) {
  const bool inTable = LWTextLocationInTable(location);
  const uint32_t offset = LWTextLocationInlineOffset(location);
  // The offset alone is ambiguous. Offset 5 in a cell and offset 5 in the main text are different
  // autotitles, and so are those at offset 5 in two cells; therefore the cell is compared too.
  if (current_ == SubEditor::kAutotitle && autotitleAdapter_ && autotitleAdapter_->autotitleOffset() == offset &&
      bool(objectTextCell_) == inTable &&
      (!inTable || LWTableCellLocationsEqual(objectTextCell_->cellLocation(), LWTextLocationGetTableCellLocation(location))))
    return;
  pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
  applyHooterEditsBeforeLeaving(main.get(), nullptr);
  stopCurrentEditor();
  setDocumentPart(main, nullptr);
  pf::Ref<LWString> parent(textModel()->textWrapper());
  LWStrikeContainerProvider* container = owner_->mainTextContainerProviderForMultipartEditor(this);
  if (inTable) container = enterObjectTextCell(LWTextLocationGetTableCellLocation(location), parent, container);
  // In a table, parent is now the cell's text and the offset counts within it. A cell that is not
  // there leaves parent null and is treated like a missing autotitle.
  const pf::Range run = parent ? getAutotitleRangeAtOffset(*parent->skankyGetMutableAttributedString(), offset)
                               : pf::Range{pf::NotFound, 0};
  if (run.location == pf::NotFound) {
    // No autotitle there: the main text's editor takes over.
    leaveObjectTextCell();
    current_ = SubEditor::kMainFlow;
    finishSwitch();
    return;
  }
  autotitleAdapter_ = pf::make<LWAutotitleInlineEditorAdapter>(parent, run.location, container, this,
                                                               pf::Ref<LWStyleSet>(textModel()->styleSet()));
  if (objectTextCell_) autotitleAdapter_->setParentSource(objectTextCell_.get());
  current_ = SubEditor::kAutotitle;
  autotitleEditor_->setStringModelProvider(autotitleAdapter_.get(), true, false, false, false, false, false);
  autotitleEditor_->adaptToNewString();
  finishSwitch();
}

// The common path for citations and links. The location is that of the object's character in its
// part, not a place inside the object's text, and the part must not be null. The adapter type has
// to offer textLocation and setParentSource.
template <class Adapter>
void LWMultipartEditor::switchToObjectText(SubEditor kind, LWTextEditor& editor, pf::Ref<Adapter>& adapter,
                                           LWTextLocation location, pf::Ref<LWDocumentPart> part) {
  if (current_ == kind && currentDocumentPart_->isEqual(part.get()) && adapter &&
      LWTextLocationsEqual(location, adapter->textLocation()))
    return;
  applyHooterEditsBeforeLeaving(part.get(), nullptr);
  stopCurrentEditor();
  setDocumentPart(part, nullptr);
  // For a header or footer this is the editing copy set up by setDocumentPart, so edits to a link
  // there count as edits of the header.
  pf::Ref<LWString> parent(currentDocumentPartWrapper());
  LWStrikeContainerProvider* container = containerProviderOfCurrentPart();
  if (parent && LWTextLocationInTable(location))
    container = enterObjectTextCell(LWTextLocationGetTableCellLocation(location), parent, container);
  if (!parent) {
    // No such cell: the part's own editor takes over.
    leaveObjectTextCell();
    // Works although the part is already set: current_ is kNone, so the target counts as a
    // different place and its editor is started.
    switchToDocumentPart(part);
    // The call above can decline, for instance for a note part without a note. The old editor is
    // stopped by then, so the main text takes over rather than leaving no editor at all.
    if (current_ == SubEditor::kNone) {
      current_ = SubEditor::kMainFlow;
      currentDocumentPart_ = LWDocumentPart::mainColumnPart();
      finishSwitch();
    }
    return;
  }
  // The adapter edits the object through its parent string. That string is the part's text, or the
  // cell's when enterObjectTextCell has replaced it.
  adapter = pf::make<Adapter>(parent, location, container, pf::Ref<LWStyleSet>(textModel()->styleSet()));
  if (objectTextCell_) adapter->setParentSource(objectTextCell_.get());
  current_ = kind;
  editor.setStringModelProvider(adapter.get(), true, false, false, false, false, false);
  editor.adaptToNewString();
  finishSwitch();
}

void LWMultipartEditor::switchToCitationAtTextLocation(LWTextLocation location, pf::Ref<LWDocumentPart> part) {
  switchToObjectText(SubEditor::kCitation, *citationEditor_, citationAdapter_, location, std::move(part));
}

void LWMultipartEditor::switchToHyperlinkAtTextLocation(LWTextLocation location, pf::Ref<LWDocumentPart> part) {
  switchToObjectText(SubEditor::kHyperlink, *hyperlinkEditor_, hyperlinkAdapter_, location, std::move(part));
}

// Selects an inline element as a whole. The cached copy is passed when an editing state of a
// header or footer is restored, so that the element is looked up in the same copy as before.
void LWMultipartEditor::switchToElement(bool wrappable, LWTextLocation location, pf::Ref<LWDocumentPart> part,
                                        pf::Ref<LWHooterAdaptor> cachedHooterAdaptor) {
  const SubEditor kind = wrappable ? SubEditor::kWrappableInline : SubEditor::kInline;
  // A reference to the member itself. stopCurrentEditor may clear that member when moving between
  // two elements of the same kind, and the assignment further down fills it again.
  pf::Ref<LWInlineElementAdaptor>& adaptor = wrappable ? wrappableInlineAdaptor_ : inlineAdaptor_;
  // Kind, part and location all have to match. The same character seen as the other kind is a real
  // switch, which switchToWrappableInlineForEditor and switchToNormalInlineForEditor depend on.
  if (current_ == kind && currentDocumentPart_->isEqual(part.get()) && adaptor &&
      LWTextLocationsEqual(location, adaptor->inlineElementTextLocation()))
    return;
  applyHooterEditsBeforeLeaving(part.get(), cachedHooterAdaptor.get());
  stopCurrentEditor();
  setDocumentPart(std::move(part), std::move(cachedHooterAdaptor));
  LWString* string = currentDocumentPartWrapper();
  if (!string) return;
  adaptor = pf::make<LWInlineElementAdaptor>(pf::Ref<LWString>(string), location);
  LWInlineElementEditor& editor = wrappable ? *wrappableInlineEditor_ : *inlineEditor_;
  // Outside tables the element is found where its part's text is.
  editor.setTextLocation(location, adaptor, containerProviderOfCurrentPart());
  current_ = kind;
  finishSwitch();
}

void LWMultipartEditor::switchToWrappableInlineAtTextLocation(LWTextLocation location, pf::Ref<LWDocumentPart> part,
                                                              pf::Ref<LWHooterAdaptor> cachedHooterAdaptor) {
  switchToElement(true, location, std::move(part), std::move(cachedHooterAdaptor));
}

void LWMultipartEditor::switchToInlineAtTextLocation(LWTextLocation location, pf::Ref<LWDocumentPart> part,
                                                     pf::Ref<LWHooterAdaptor> cachedHooterAdaptor) {
  switchToElement(false, location, std::move(part), std::move(cachedHooterAdaptor));
}

// Returns true when the cell is being edited afterwards, which includes the case that it was
// already. Floating element and note symbol parts are refused first, since stringForDocumentPart
// throws for them.
bool LWMultipartEditor::switchToTableCell(LWTableCellLocation cell, pf::Ref<LWDocumentPart> part) {
  if (!part || part->type() == LWDocumentPart::kDPFloatingElement || part->type() == LWDocumentPart::kDPNoteSymbol)
    return false;
  if (current_ == SubEditor::kTableCell && currentTableCell_ && currentDocumentPart_->isEqual(part.get()) &&
      LWTableCellLocationsEqual(cell, currentTableCell_->cellLocation()))
    return true;
  // A cell that is not there is not entered: editing stays where it is.
  const pf::Ref<pf::AttributedString> text = stringForDocumentPart(*part);
  const pf::Ref<LWTable> table =
      text ? tableAtTextLocation(*text, LWTextLocationMakeTable(cell.tableOffset, 0, 0)) : nullptr;
  // Tested before anything is stopped, so a refused cell costs neither the current editor nor its
  // selection. A table with 6 cells accepts the indexes 0 to 5.
  if (!table || cell.cellIndex >= table->cells().size()) return false;
  applyHooterEditsBeforeLeaving(part.get(), nullptr);
  stopCurrentEditor();
  setDocumentPart(part, nullptr);
  LWString* string = currentDocumentPartWrapper();
  auto model = string ? pf::make<LWTableCellStringModel>(cell, pf::Ref<LWString>(string),
                                                         pf::Ref<LWStyleSet>(textModel()->styleSet()),
                                                         autotitleSetupOfTextModel())
                      : nullptr;
  // A second test is needed because the first one read the text before the switch. The write-back
  // may have changed the main text since, and a header's cell is now looked up in the new editing
  // copy.
  if (!model || !model->cell()) {
    // No such cell: the part's own editor takes over.
    switchToDocumentPart(part);
    // As in switchToObjectText, the main text takes over if the part's own editor could not be
    // started. The result is still false, as the cell was not entered.
    if (current_ == SubEditor::kNone) {
      current_ = SubEditor::kMainFlow;
      currentDocumentPart_ = LWDocumentPart::mainColumnPart();
      finishSwitch();
    }
    return false;
  }
  // Holds the model for the plain pointers given to the cell editor and the container provider
  // below. stopCurrentEditor releases it last.
  currentTableCell_ = model;
  tableCellContainerProvider_ = pf::make<LWTableCellContainerProvider>(containerProviderOfCurrentPart(), model.get());
  current_ = SubEditor::kTableCell;
  tableCellEditor_->setTableOwner(this, model.get(), part->isHooterType());
  tableCellEditor_->setStringModelProvider(model.get(), true, true, false, true, false, true);
  tableCellEditor_->adaptToNewString();
  finishSwitch();
  return true;
}

// Moves within the current part, for example to a neighboring cell. On false the cell was not
// entered and no selection was made.
bool LWMultipartEditor::selectInTableCell(LWTableCellLocation cell, uint32_t offset, uint32_t length,
                                          uint32_t scroll) {
  if (!switchToTableCell(cell, currentDocumentPart_)) return false;
  // A range past the end of the cell's text (pf::NotFound) stops before its end-of-text character.
  tableCellEditor_->setSelectedRange(pf::Range{offset, length});
  tableCellEditor_->scrollToShowSelection(scroll);
  return true;
}

// The general way to a place in the document: it picks the switch that fits the part and the
// location, then selects the range in the editor that results and scrolls to it. It returns false
// if the place could not be reached.
bool LWMultipartEditor::selectTextLocationRange(LWTextLocationRange range, pf::Ref<LWDocumentPart> part,
                                                uint32_t scroll) {
  if (!part) return false;
  // Written back ahead of the switch because the change can alter the pages. A header or floating
  // element that was there when the caller chose it may have no page now, so the owner is asked
  // before the switch. If nothing was written, the question is skipped.
  if (hooterAdaptor_ && !currentDocumentPart_->isEqual(part.get()) && writeBackHooter(*hooterAdaptor_)) {
    if (part->isHooterType() && !owner_->verifyHooterExistsForDocumentPart(*part, this)) return false;
    if (part->type() == LWDocumentPart::kDPFloatingElement &&
        !owner_->pageRenderingForFloatingElementID(part->floatingElementID(), part->pageRangeStart(), this))
      return false;
  }
  // A floating element is selected as a whole, so the range is ignored.
  if (part->type() == LWDocumentPart::kDPFloatingElement) {
    switchToDocumentPart(part);
    if (current_ != SubEditor::kFloatingElement) return false;
    floatingElementEditor_->scrollToShowSelection(scroll);
    return true;
  }
  // The symbol of a note is not edited itself. The request becomes a caret in the main text, one
  // character on from the note's location, and continues below as an ordinary selection.
  if (part->type() == LWDocumentPart::kDPNoteSymbol) {
    LWEditableTextModel* model = textModel();
    const LWTextLocation note =
        model && model->text() ? findNoteTextLocationWithDocumentPart(*model->text(), *part) : LWTextLocationMakeNotFound();
    if (LWTextLocationRootOffset(note) == pf::NotFound) {
      pf::log("trouble finding not location for note symbol");
      return false;
    }
    range = LWTextLocationRangeMake(LWTextLocationStepOneCharacter(note), 0);
    part = LWDocumentPart::mainColumnPart();
  }
  const LWTextLocation location = range.location;
  // The location has two levels here: where the object is, and where inside it. The switch takes
  // the outer one and the selection at the end uses the inner one. For a link at 120 with inner
  // offset 2, the switch gets 120 and the caret goes to 2.
  if (LWTextLocationIsInlineLocation(location)) {
    switch (location.inlineLocationType) {
      // Takes the location as it is, because switchToAutotitleAtTextLocation reads the autotitle's
      // offset and cell from it on its own. The citation and link methods expect the object's
      // character instead.
      case kLWInlineLocationAutotitle: switchToAutotitleAtTextLocation(location); break;
      case kLWInlineLocationCitation: switchToCitationAtTextLocation(LWTextLocationStepOutOfInline(location), part); break;
      case kLWInlineLocationHyperlink:
        switchToHyperlinkAtTextLocation(LWTextLocationStepOutOfInline(location), part);
        break;
      case kLWInlineLocationInlineElement:
      case kLWInlineLocationWrappableInline: {
        switchToElement(location.inlineLocationType == kLWInlineLocationWrappableInline,
                        LWTextLocationStepOutOfInline(location), part, nullptr);
        // An element has no text to select in, so this branch ends here and does not reach the
        // selection code below.
        LWInlineElementEditor* element = currentElementEditor();
        if (!element) return false;
        element->scrollToShowSelection(scroll);
        return true;
      }
      default: return false;
    }
  } else if (LWTextLocationInTable(location)) {
    if (!switchToTableCell(LWTextLocationGetTableCellLocation(location), part)) return false;
  } else {
    switchToDocumentPart(part);
  }
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor) return false;
  // The range is reduced to the innermost text, since the editor knows only offsets in the text it
  // is working on.
  editor->setSelectedRange(LWTextLocationRangeGetRange(range));
  editor->scrollToShowSelection(scroll);
  return true;
}

// ---- Editing state ----

pf::Ref<LWEditingState> LWMultipartEditor::getEditingState() const {
  // Records what is needed to return here: the kind of editor, its selection, the place in the
  // document and the header or footer copy in use. Undo actions hold such states. While no editor
  // is current there is nothing to record and the result is null.
  int32_t type = 0;
  switch (current_) {
    case SubEditor::kMainFlow: type = LWEditingState::kMainText; break;
    case SubEditor::kHooter:
      type = currentDocumentPart_->type() == LWDocumentPart::kDPHeader ? LWEditingState::kHeader
                                                                       : LWEditingState::kFooter;
      break;
    case SubEditor::kNote: type = LWEditingState::kNote; break;
    case SubEditor::kTableCell: type = LWEditingState::kTableCell; break;
    case SubEditor::kTable:
      // A range of cells has no text selection, so the table editor supplies the snapshot.
      return pf::make<LWEditingState>(LWEditingState::kTable, tableEditor_->snapshotDictionary(),
                                      const_cast<LWMultipartEditor*>(this)->getLengthChangeReferencePointRange(),
                                      hooterAdaptor_);
    case SubEditor::kAutotitle: type = LWEditingState::kAutotitle; break;
    case SubEditor::kCitation: type = LWEditingState::kCitation; break;
    case SubEditor::kHyperlink: type = LWEditingState::kHyperlink; break;
    case SubEditor::kWrappableInline: type = LWEditingState::kWrappableInline; break;
    case SubEditor::kInline: type = LWEditingState::kInline; break;
    case SubEditor::kFloatingElement: type = LWEditingState::kFloatingElement; break;
    default: return nullptr;
  }
  LWTextEditor* editor = currentEventResponderEditor();
  // Elements come through here without a text editor and get a null selection; their location in
  // the range is enough. Holding hooterAdaptor_ keeps the copy alive after the header is left, so
  // that setEditingState can return to the same one.
  return pf::make<LWEditingState>(type, editor ? editor->selection().snapshotDictionary() : nullptr,
                                  const_cast<LWMultipartEditor*>(this)->getLengthChangeReferencePointRange(),
                                  hooterAdaptor_);
}

void LWMultipartEditor::setEditingState(const LWEditingState* state) {
  // The reverse of getEditingState: it switches to the recorded editor and puts the selection
  // back. A state without a place in the document is ignored.
  if (!state || !state->documentTextRange()) return;
  pf::Ref<LWDocumentPart> part(state->documentTextRange()->documentPart());
  const LWTextLocation location = state->documentTextRange()->range().location;
  LWTextEditor* editor = nullptr;
  switch (state->type()) {
    case LWEditingState::kMainText: switchToDocumentPart(part); editor = mainFlowEditor_.get(); break;
    case LWEditingState::kHeader:
    case LWEditingState::kFooter:
      // The recorded copy is handed over, so that the header or footer is edited again in the
      // object it was edited in before, not in a new copy of the document's text.
      switchToDocumentPart(part, pf::Ref<LWHooterAdaptor>(state->hooterAdaptor()));
      editor = hooterEditor_.get();
      break;
    case LWEditingState::kNote: switchToDocumentPart(part); editor = noteEditor_.get(); break;
    case LWEditingState::kTableCell:
      // If the cell no longer exists, the method stops here and the selection recorded for it is
      // dropped.
      if (!LWTextLocationInTable(location) || !switchToTableCell(LWTextLocationGetTableCellLocation(location), part))
        return;
      editor = tableCellEditor_.get();
      break;
    case LWEditingState::kTable:
      // The range as it was: the table's cells named relative to its first character.
      if (!switchToTableWithACellAtOffset(LWTextLocationRootOffset(location), part)) return;
      if (state->selectionState()) tableEditor_->setSnapshotDictionary(*state->selectionState());
      return;
    case LWEditingState::kAutotitle:
      switchToAutotitleAtTextLocation(location);
      editor = autotitleEditor_.get();
      break;
    case LWEditingState::kCitation:
      // The recorded location points inside the citation's text, whereas the switch needs that of
      // the citation's character. Links and elements below are treated alike.
      switchToCitationAtTextLocation(LWTextLocationInlineLoation(location), part);
      editor = citationEditor_.get();
      break;
    case LWEditingState::kHyperlink:
      switchToHyperlinkAtTextLocation(LWTextLocationInlineLoation(location), part);
      editor = hyperlinkEditor_.get();
      break;
    case LWEditingState::kFloatingElement:
      switchToDocumentPart(part);
      floatingElementEditor_->scrollToShowSelection(0);
      return;
    case LWEditingState::kWrappableInline:
    case LWEditingState::kInline:
      switchToElement(state->type() == LWEditingState::kWrappableInline, LWTextLocationInlineLoation(location), part,
                      pf::Ref<LWHooterAdaptor>(state->hooterAdaptor()));
      return;
    default: return;
  }
  // The switch may have ended somewhere else, for example in the main text when the autotitle is
  // gone. The recorded selection belongs to another text then and is not applied.
  if (editor != currentEventResponderEditor()) return;
  if (state->selectionState()) editor->selection().setSnapshotDictionary(*state->selectionState());
  editor->scrollToShowSelection(0);
}

// Registers an action that returns to the present editing state on undo. When it runs, it calls
// this method with doIt true, which registers the opposite action first, so that redo finds its
// way back as well. With doIt false only the registration happens and the state argument is not
// used.
void LWMultipartEditor::_ensureState(pf::Ref<LWEditingState> state, pf::UndoManager* undoManager, bool doIt) {
  if (!undoManager) return;
  pf::Ref<LWMultipartEditor> self(this);
  // Taken now, before anything changes. Suppose the caret is in a note at registration and in the
  // main text when undo runs: the undo returns to the note, and its own registration takes redo
  // back to the main text.
  pf::Ref<LWEditingState> now = getEditingState();
  undoManager->registerUndo(this, [self, now, undoManager] { self->_ensureState(now, undoManager, true); });
  // Only stored, not applied. The switch waits for enableTriggers, since other actions of the same
  // step may still be changing the text that the state refers to.
  if (doIt) lastState_ = std::move(state);
}

void LWMultipartEditor::restMarkedText() {
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->restMarkedText();
}

// ---- Text of document parts ----

LWString* LWMultipartEditor::textWrapperForDocumentPart(const LWDocumentPart& part, bool unsafeTemp) {
  switch (part.type()) {
    case LWDocumentPart::kDPMainColumn: return textModel()->textWrapper();
    case LWDocumentPart::kDPNote:
    case LWDocumentPart::kDPNoteSymbol: return part.note() ? lwStringWrapper(*part.note()) : nullptr;
    case LWDocumentPart::kDPHeader:
    case LWDocumentPart::kDPFooter: {
      // The header or footer being edited must be reached through its copy. Changes made through a
      // second copy would not appear in the first and could be overwritten when that one is
      // written back.
      if (hooterAdaptor_ && hooterAdaptor_->documentPart()->isEqualToDocumentPart(&part))
        return hooterAdaptor_->textWrapper();
      // A header or footer that is not being edited has no lasting string object. The caller has
      // to ask for a temporary one explicitly by passing unsafeTemp.
      if (!unsafeTemp)
        throw pf::Exception("NSInternalInconsistencyException",
                            "textWrapperForDocumentPart:unsafeTemp request for a non current hooter part");
      // A copy that writes every change back at once; its string keeps it alive while the caller edits it.
      auto temporary = pf::make<LWHooterAdaptor>(pf::Ref<LWString>(textModel()->textWrapper()),
                                                 pf::Ref<LWDocumentPart>(const_cast<LWDocumentPart*>(&part)),
                                                 nullptr, nullptr);
      temporary->setImmediateMode(true);
      LWString* wrapper = temporary->textWrapper();
      wrapper->setCookie(pf::String("hooterAdaptor"), temporary);
      return wrapper;
    }
    default: return nullptr;
  }
}

pf::Ref<pf::AttributedString> LWMultipartEditor::stringForDocumentPart(const LWDocumentPart& part) const {
  // For reading a part's text, current or not. The main text and a note give their live strings; a
  // header or footer gives the copy while it is being edited and otherwise the string found
  // through the main text's attributes.
  switch (part.type()) {
    case LWDocumentPart::kDPMainColumn: return pf::Ref<pf::AttributedString>(textModel()->text());
    case LWDocumentPart::kDPNote: return part.note() ? pf::Ref<pf::AttributedString>(part.note()->text()) : nullptr;
    case LWDocumentPart::kDPHeader:
    case LWDocumentPart::kDPFooter:
      if (hooterAdaptor_ && hooterAdaptor_->documentPart()->isEqualToDocumentPart(&part))
        return pf::Ref<pf::AttributedString>(hooterAdaptor_->textWrapper()->skankyGetMutableAttributedString());
      return resolveHooterStringForHooterDocumentPart(*textModel()->text(), part, nullptr, nullptr);
    case LWDocumentPart::kDPNoteSymbol:
    case LWDocumentPart::kDPFloatingElement:
      // Callers filter these two kinds out beforehand, as switchToTableCell and
      // switchToSelectedInlineForTextEditor do.
      throw pf::Exception("NSInvalidArgumentException", "stringForDocumentPart: bad document part type");
    default: return nullptr;
  }
}

// Tells which header or footer has to be taken from the editing copy instead of the document,
// together with its page and height. Each output pointer may be null. If none is being edited, the
// outputs are 0 and false and the string is null, so a page index of 0 means something only along
// with a string.
pf::AttributedString* LWMultipartEditor::getOverridingHooter(int32_t* pageIndex, bool* isHeader,
                                                             float* hooterHeight) const {
  if (!hooterAdaptor_) {
    if (pageIndex) *pageIndex = 0;
    if (isHeader) *isHeader = false;
    if (hooterHeight) *hooterHeight = 0;
    return nullptr;
  }
  if (pageIndex) *pageIndex = hooterAdaptor_->documentPart()->pageIndex();
  if (isHeader) *isHeader = hooterAdaptor_->documentPart()->type() == LWDocumentPart::kDPHeader;
  if (hooterHeight) *hooterHeight = hooterAdaptor_->hooterHeight();
  return hooterAdaptor_->textWrapper()->skankyGetMutableAttributedString();
}

// Writes pending edits into the document while the header or footer stays open. Returns false if
// none is being edited or nothing had to be written.
bool LWMultipartEditor::flushHooterEditing() { return hooterAdaptor_ && writeBackHooter(*hooterAdaptor_); }

void LWMultipartEditor::leaveHooterIfItVanished() {
  if (!hooterAdaptor_ || !currentDocumentPart_->isHooterType()) return;
  if (owner_->verifyHooterExistsForDocumentPart(*currentDocumentPart_, this)) return;
  // Leaving writes the copy back while the header or footer is still current, so nothing typed is lost.
  switchToDocumentPart(LWDocumentPart::mainColumnPart());
}

// Writes the copy into the document without leaving an undo step. It calls applyChanges directly,
// since writeBackHooter is there to arrange exactly those steps.
bool LWMultipartEditor::flushHooterEditingWithoutUndo() {
  if (!hooterAdaptor_) return false;
  // Held for the whole method, so the undo manager can be given back to this copy even if applying
  // the changes leads to another one being set.
  pf::Ref<LWHooterAdaptor> adaptor = hooterAdaptor_;
  LWString* document = adaptor->documentString();
  LWUndoManager* documentUndo = document->undoManager();
  LWUndoManager* copyUndo = adaptor->undoManager();
  // Both strings are cut off from undo, the document's because it receives the text and the copy's
  // because applying may touch it too. Each gets its own manager back afterwards.
  document->setUndoManager(nullptr);
  adaptor->setUndoManager(nullptr);
  const bool wrote = adaptor->applyChanges();
  adaptor->setUndoManager(copyUndo);
  document->setUndoManager(documentUndo);
  return wrote;
}

// Direction, smart deletion and count matter only in a text. A selected element is removed as a
// whole whatever the direction, and a range of cells loses its content while the cells stay.
void LWMultipartEditor::deleteTextForward(bool forward, bool smart, uint32_t count) {
  if (LWTextEditor* editor = currentEventResponderEditor())
    editor->deleteTextAtSelection(forward, smart, false, count);
  else if (LWInlineElementEditor* element = currentElementEditor())
    element->clear();
  else if (current_ == SubEditor::kFloatingElement)
    floatingElementEditor_->clear();
  else if (current_ == SubEditor::kTable)
    tableEditor_->deleteSelectedCellsContent();
}

// ---- Length changes ----

pf::Ref<LWDocumentTextRange> LWMultipartEditor::getLengthChangeReferencePointRange() {
  // The reference point is the current place itself. Whoever shifts it after a change elsewhere in
  // the document moves the caret and the adapters along.
  return currentDocumentTextRange();
}

void LWMultipartEditor::setLengthChangeReferencePointRange(const LWDocumentTextRange& range) {
  // Compared with the present place first, so an unchanged reference neither registers an undo
  // action nor touches the selection.
  pf::Ref<LWDocumentTextRange> current = getLengthChangeReferencePointRange();
  if (!range.isEqualToDocumentTextRange(current.get())) setReferenceLocationRange(range, *current);
}

void LWMultipartEditor::elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) {
  // Lets the range work out its own shift and then sets the result as the new reference. If that
  // turns a caret at 50 into 60, setReferenceLocationRange is called with 60 as the new and 50 as
  // the old place.
  pf::Ref<LWDocumentTextRange> reference = getLengthChangeReferencePointRange();
  reference->elementLengthChangedAtTextLocationRange(changed, delta);
  setLengthChangeReferencePointRange(*reference);
}

void LWMultipartEditor::setReferenceLocationRange(const LWDocumentTextRange& newRange,
                                                  const LWDocumentTextRange& oldRange) {
  // Fresh copies are passed because the undo action keeps both ranges, while the caller's objects
  // may be changed or gone by the time it runs.
  adjustAdaptorsToReferenceLocationRange(
      pf::make<LWDocumentTextRange>(pf::Ref<LWDocumentPart>(newRange.documentPart()), newRange.range()),
      pf::make<LWDocumentTextRange>(pf::Ref<LWDocumentPart>(oldRange.documentPart()), oldRange.range()));
  LWTextEditor* editor = currentEventResponderEditor();
  // Only offsets in the edited text itself count here. When a cell's table moves from 30 to 40,
  // the caret in the cell keeps its offset and the selection is left alone.
  const pf::Range now = LWTextLocationRangeGetRange(newRange.range());
  if (editor && now != LWTextLocationRangeGetRange(oldRange.range()))
    editor->rawSetSelection(LWAnchoredSelectionSpecMake(now.location, now.location + now.length, true));
}

// Makes everything that remembers a place follow a shift: the part, the header copy, the cell and
// the adapters. The undo action calls the same method with the ranges swapped and so registers its
// own redo.
void LWMultipartEditor::adjustAdaptorsToReferenceLocationRange(pf::Ref<LWDocumentTextRange> newRange,
                                                               pf::Ref<LWDocumentTextRange> oldRange) {
  if (LWUndoManager* manager = undoManager()) {
    pf::Ref<LWMultipartEditor> self(this);
    manager->willChange()->registerUndo(
        this, [self, newRange, oldRange] { self->adjustAdaptorsToReferenceLocationRange(oldRange, newRange); });
  }
  LWDocumentPart* newPart = newRange->documentPart();
  LWDocumentPart* oldPart = oldRange->documentPart();
  // Headers and footers are stored with the page range of the main text they belong to. If that
  // range moves from 1200 to 1210, the copy must know, or its write-back would go to the old
  // place.
  if (currentDocumentPart_->isHooterType()) {
    if (hooterAdaptor_ && newPart->pageRangeStart() != oldPart->pageRangeStart())
      hooterAdaptor_->changeDocumentPart(
          hooterAdaptor_->documentPart()->documentPartByChangingPageRangeStart(newPart->pageRangeStart()));
  } else if (currentDocumentPart_->type() == LWDocumentPart::kDPFloatingElement) {
    if (newPart->pageRangeStart() != oldPart->pageRangeStart())
      floatingElementEditor_->adjustPageRangeStart(newPart->pageRangeStart());
  } else if (currentDocumentPart_->type() == LWDocumentPart::kDPNote) {
    // The place can be the same while the note object is a new one, as when the text around it was
    // replaced. The editors then have to let go of the old note's string.
    if (newPart->note() != currentDocumentPart_->note() && newPart->note())
      adjustToNewNoteObject(pf::Ref<LWNote>(newPart->note()));
  }
  // Set after the branches above, because they compare the new part with the one held so far.
  // Assigned directly and not through setDocumentPart, since editing goes on and the header copy
  // must stay.
  currentDocumentPart_ = pf::Ref<LWDocumentPart>(newPart);
  const LWTextLocation now = newRange->range().location;
  const LWTextLocation before = oldRange->range().location;
  // A range of cells is named relative to the table's first character, so only the table's offset
  // has to be updated.
  if (current_ == SubEditor::kTable && tableModelAdapter_) {
    if (LWTextLocationRootOffset(now) != tableModelAdapter_->tableOffset()) {
      tableModelAdapter_->setTableOffset(LWTextLocationRootOffset(now));
      tableEditor_->adjustToNewTableOffset();
    }
    return;
  }
  if (current_ == SubEditor::kTableCell && currentTableCell_ && LWTextLocationInTable(now)) {
    const LWTableCellLocation cell = LWTextLocationGetTableCellLocation(now);
    if (!LWTableCellLocationsEqual(cell, currentTableCell_->cellLocation())) currentTableCell_->setCellLocation(cell);
    return;
  }
  // Only the nested editors hold a location of their own: that of their object's character.
  const bool nested = current_ == SubEditor::kAutotitle || current_ == SubEditor::kCitation ||
                      current_ == SubEditor::kHyperlink || current_ == SubEditor::kWrappableInline ||
                      current_ == SubEditor::kInline;
  // Moving the caret within the title or link does not concern the adapters. They change only if
  // the object's own character has a new location.
  if (!nested || !LWTextLocationIsInlineLocation(now) || !LWTextLocationIsInlineLocation(before) ||
      LWTextLocationsEqual(LWTextLocationInlineLoation(now), LWTextLocationInlineLoation(before)))
    return;
  // The cell is updated before the object inside it, since the adapter finds its text through the
  // cell.
  if (objectTextCell_ && LWTextLocationInTable(now)) {
    const LWTableCellLocation cell = LWTextLocationGetTableCellLocation(now);
    if (!LWTableCellLocationsEqual(cell, objectTextCell_->cellLocation())) objectTextCell_->setCellLocation(cell);
  }
  switch (current_) {
    case SubEditor::kAutotitle:
      if (autotitleAdapter_) autotitleAdapter_->setAutotitleRangeOffset(LWTextLocationInlineOffset(now));
      break;
    case SubEditor::kCitation:
      if (citationAdapter_) citationAdapter_->setCitationTextLocation(LWTextLocationInlineLoation(now));
      break;
    case SubEditor::kHyperlink:
      if (hyperlinkAdapter_) hyperlinkAdapter_->setHyperlinkTextLocation(LWTextLocationInlineLoation(now));
      break;
    case SubEditor::kWrappableInline:
    case SubEditor::kInline:
      if (LWInlineElementEditor* element = currentElementEditor()) {
        const LWTextLocation character = LWTextLocationInlineLoation(now);
        // The element editor and its adaptor each keep the location, so both have to be told;
        // switchToElement set both as well.
        element->setInlineElementTextLocation(character);
        (current_ == SubEditor::kInline ? inlineAdaptor_ : wrappableInlineAdaptor_)
            ->setInlineElementTextLocation(character);
      }
      break;
    default:
      break;
  }
}

// Called when the note being edited is represented by another object with a string of its own.
// Whichever editor works within that note has its model, cell or adapter moved to the new string.
// Autotitles need no case, as they are edited in the main column only.
void LWMultipartEditor::adjustToNewNoteObject(pf::Ref<LWNote> note) {
  if (!note) return;
  LWString* wrapper = lwStringWrapper(*note);
  switch (current_) {
    case SubEditor::kNote:
      noteStringModel_ = stringModelOver(wrapper);
      noteEditor_->setStringModelProvider(noteStringModel_.get());
      if (noteContainerProvider_) noteContainerProvider_->setNoteObject(note);
      break;
    case SubEditor::kCitation:
      // For a citation in a table cell the cell's owner string is replaced and the adapter is left
      // alone, because it takes its text from the cell. Without a cell the adapter is told
      // directly. Links below work the same way.
      if (objectTextCell_) {
        objectTextCell_->setOwnerString(pf::Ref<LWString>(wrapper));
        objectTextCellContainer_->setMasterContainerProvider(noteContainerProvider_.get());
      } else if (citationAdapter_) {
        citationAdapter_->setParentString(pf::Ref<LWString>(wrapper), noteContainerProvider_.get());
      }
      break;
    case SubEditor::kTableCell:
      if (currentTableCell_) currentTableCell_->setOwnerString(pf::Ref<LWString>(wrapper));
      break;
    case SubEditor::kTable:
      if (tableModelAdapter_) tableModelAdapter_->setOwnerString(pf::Ref<LWString>(wrapper));
      break;
    case SubEditor::kHyperlink:
      if (objectTextCell_) {
        objectTextCell_->setOwnerString(pf::Ref<LWString>(wrapper));
        objectTextCellContainer_->setMasterContainerProvider(noteContainerProvider_.get());
      } else if (hyperlinkAdapter_) {
        hyperlinkAdapter_->setParentString(pf::Ref<LWString>(wrapper), noteContainerProvider_.get());
      }
      break;
    case SubEditor::kWrappableInline:
      if (wrappableInlineAdaptor_) wrappableInlineAdaptor_->setDocumentPartString(pf::Ref<LWString>(wrapper));
      break;
    case SubEditor::kInline:
      if (inlineAdaptor_) inlineAdaptor_->setDocumentPartString(pf::Ref<LWString>(wrapper));
      break;
    default:
      break;
  }
}

// Captures the current place in a form that survives the replacement of note objects. The first
// entry is the place itself. While a note is edited, a second entry covers the note's one
// character in the main text, by which applyLengthChangeProxy finds the note again.
std::vector<pf::Ref<LWDocumentTextRange>> LWMultipartEditor::getLengthChangeProxy() {
  pf::Ref<LWDocumentTextRange> reference = getLengthChangeReferencePointRange();
  std::vector<pf::Ref<LWDocumentTextRange>> proxy{reference};
  if (reference->documentPart()->type() == LWDocumentPart::kDPNote) {
    LWEditableTextModel* model = textModel();
    const LWTextLocation note = model && model->text()
                                    ? findNoteTextLocationWithDocumentPart(*model->text(), *reference->documentPart())
                                    : LWTextLocation{};
    proxy.push_back(pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(), LWTextLocationRangeMake(note, 1)));
  }
  return proxy;
}

// Expects the entries in the order getLengthChangeProxy made them. An empty list or a null first
// entry changes nothing.
void LWMultipartEditor::applyLengthChangeProxy(const std::vector<pf::Ref<LWDocumentTextRange>>& proxy) {
  if (proxy.empty() || !proxy[0]) return;
  pf::Ref<LWDocumentTextRange> reference = proxy[0];
  if (proxy.size() > 1 && proxy[1]) {
    LWEditableTextModel* model = textModel();
    // The note is looked up by its place in the main text and not by the old object. The part is
    // then rebuilt around the note found there, while the range within the note is taken over. If
    // there is none, the first entry is used as it is.
    pf::Ref<LWNote> note =
        model && model->text() ? noteAtTextLocation(*model->text(), proxy[1]->range().location) : nullptr;
    if (note)
      reference = pf::make<LWDocumentTextRange>(LWDocumentPart::documentPartWithNote(note), reference->range());
  }
  setLengthChangeReferencePointRange(*reference);
}

// ---- Owner services ----

LWAutotitleSetup* LWMultipartEditor::autotitleSetup() {
  // The owner's setup takes precedence; that of the text model is used when the owner has none.
  LWAutotitleSetup* setup = owner_->autotitleSetupForMultipartEditor(this);
  return setup ? setup : textModel()->autotitleSetup();
}

// The copy's text differs from the document's until it is written back, so the text model is told
// that something changed without its own text being touched.
void LWMultipartEditor::hooterAdapterDidChange(LWHooterAdaptor*) { bracketEmptyModification(); }

bool LWMultipartEditor::linesAreCurrentForTextEditor(LWTextEditor*) {
  // An edit's damage stays in the text model until its layout run takes it.
  LWEditableTextModel* model = owner_->textModelForMultipartEditor(this);
  return !model || !model->hasDemage();
}

// Returns null, meaning no tracking, when the text of an object is edited by the author who
// inserted that object: the whole object is already marked as that author's insertion. If A
// inserted a link and edits it, nothing is tracked; if B edits it, the result is B. The authors
// are compared by identity, not by name.
LWChangeAuthor* LWMultipartEditor::changeAuthor() const {
  LWTrackChangesInfoProvider* provider =
      owner_->trackChangesInfoProviderForMultipartEditor(const_cast<LWMultipartEditor*>(this));
  LWChangeAuthor* author = provider ? provider->changeAuthor() : nullptr;
  LWChangeAuthor* inserter = nullptr;
  if (current_ == SubEditor::kAutotitle && autotitleAdapter_) inserter = autotitleAdapter_->autotitleInsertionAuthor();
  if (current_ == SubEditor::kCitation && citationAdapter_) inserter = citationAdapter_->citationInsertionAuthor();
  if (current_ == SubEditor::kHyperlink && hyperlinkAdapter_) inserter = hyperlinkAdapter_->hyperlinkInsertionAuthor();
  return author && author == inserter ? nullptr : author;
}

bool LWMultipartEditor::shouldHideDeletions() const {
  LWTrackChangesInfoProvider* provider =
      owner_->trackChangesInfoProviderForMultipartEditor(const_cast<LWMultipartEditor*>(this));
  return provider && provider->shouldHideDeletions();
}

LWTrackChangesInfoProvider* LWMultipartEditor::trackChangesInfoProviderForTextEditor(LWTextEditor* editor) {
  // The one-line texts ask this object, so that the exception made in changeAuthor applies to
  // them. The other texts go straight to the owner's provider.
  if (editor == autotitleEditor_.get() || editor == citationEditor_.get() || editor == hyperlinkEditor_.get())
    return this;
  return owner_->trackChangesInfoProviderForMultipartEditor(this);
}

// The place where the editor's text begins, obtained by setting the innermost offset to 0. A caret
// at 7 in cell 2 of the table at 30 gives cell 2 of that table with offset 0. An editor that is
// not current has no place and gets pf::NotFound.
LWTextLocation LWMultipartEditor::baseTextLocationForTextEditor(LWTextEditor* editor) {
  if (editor != currentEventResponderEditor()) return LWTextLocationMakePlain(pf::NotFound);
  return LWTextLocationMakeByChangingFineOffset(currentTextLocationRange().location, 0);
}

LWDocumentPart* LWMultipartEditor::documentPartForTextEditor(LWTextEditor* editor) {
  return editor == currentEventResponderEditor() ? currentDocumentPart_.get() : nullptr;
}

// Adjusts text about to be inserted at the current place and changes it in place. It relies on the
// selection still being the one that will be replaced, so it has to run before the insertion.
void LWMultipartEditor::filterMutableAttributedStringForInsertion(pf::MutableAttributedString& string,
                                                                  LWTextEditor*) {
  LWTextLocationRange range;
  LWDocumentPart* part = getCurrentEditorDocumentPart(&range);
  // Cross-reference identifiers pasted into the document text stay unique; those of the text being replaced may be
  // used again.
  LWXRefIdentifierRegistry* registry = owner_->xrefIdentifierRegistryForMultipartEditor(this);
  // Headers, footers, floating elements and the one-line texts of objects are left out of the
  // identifier check.
  if (registry && !part->isHooterType() && part->type() != LWDocumentPart::kDPFloatingElement &&
      !LWTextLocationIsInlineLocation(range.location)) {
    std::vector<pf::String> allowed;
    LWString* wrapper = currentDocumentPartWrapper();
    // Only a range outside tables is scanned. In a cell the range counts within the cell's text,
    // whereas wrapper is the string of the whole part, so the same offsets would hit other text.
    if (range.length > 0 && wrapper && !LWTextLocationInTable(range.location)) {
      auto collected = pf::make<pf::MutableArray>();
      LWXRefAdditions::scanForXRefElementsIDsInRange(*wrapper->skankyGetMutableAttributedString(),
                                                     LWTextLocationRangeGetRange(range), *collected);
      for (uint32_t i = 0; i < collected->count(); ++i)
        if (auto* id = pf::cast<pf::StringObject>(collected->objectAtIndex(i))) allowed.push_back(id->value());
    }
    LWXRefAdditions::ensureUniquenessInRange(string, pf::Range{0, string.length()}, *registry, allowed);
  }
  // Notes cannot hold notes.
  if (part->type() != LWDocumentPart::kDPNote) return;
  // Runs backwards, so a removal shifts only characters that were already checked. With note
  // characters at 2 and 5, the one at 5 goes first and the other is still at 2. Counting i from
  // the length down to 1 keeps the unsigned index from wrapping below 0.
  for (uint32_t i = string.length(); i > 0; --i)
    if (string.characterAtIndex(i - 1) == kLWNoteCharacter)
      string.replaceCharacters(pf::Range{i - 1, 1}, pf::String(u""));
}

// ---- Inline elements ----

void LWMultipartEditor::switchToSelectedInlineForTextEditor(LWTextEditor*) {
  // Looks at the character where the selection starts. If it carries an inline image, that image
  // becomes the selected element; otherwise the text editor stays current.
  LWTextLocationRange range;
  pf::Ref<LWDocumentPart> part(getCurrentEditorDocumentPart(&range));
  if (part->type() == LWDocumentPart::kDPNoteSymbol || part->type() == LWDocumentPart::kDPFloatingElement) return;
  pf::Ref<pf::AttributedString> text = stringForDocumentPart(*part);
  if (!text) return;
  pf::Ref<pf::Dictionary> attributes = attributesAtTextLocation(*text, range.location, false);
  auto* element = attributes ? attributes->objectForKeyOfClass<LWInlineImage>(kInlineElementObjectKey) : nullptr;
  if (!element) return;
  // No wrap type and a wrap type of 0 both mean a plain inline element. The choice decides which
  // of the two element editors is used.
  const bool wrappable = element->wrapAroundType() && element->wrapAroundType()->value() != 0;
  selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakeByMakingInline(range.location,
                                                               wrappable ? kLWInlineLocationWrappableInline
                                                                         : kLWInlineLocationInlineElement,
                                                               0),
                              0),
      part, 0);
}

// Removes the selected element's character and leaves the caret behind it in the text of the same
// part. With track changes on, the character may stay in the text, marked as deleted.
pf::Range LWMultipartEditor::deleteInlineElementForEditor(LWInlineElementEditor*) {
  LWTextLocationRange range;
  pf::Ref<LWDocumentPart> part(getCurrentEditorDocumentPart(&range));
  // While an element is selected, the range names the inside of the element. One step out gives
  // its character in the text.
  const LWTextLocation character = LWTextLocationStepOutOfInline(range.location);
  const uint32_t offset = LWTextLocationGetFineOffset(character);
  LWString* string = currentDocumentPartWrapper();
  if (!string) return pf::Range{pf::NotFound, 0};
  // The string is held because the calls below change the text and switch editors, and either
  // could drop the last other reference to it.
  pf::Ref<LWString> keep(string);
  const TriggersDisabled triggers(*this);
  LWTrackChangesInfoProvider* tracking = owner_->trackChangesInfoProviderForMultipartEditor(this);
  const pf::Range left = LWStringRemoveCharactersInRange(*string, pf::Range{offset, 1},
                                                         tracking ? tracking->changeAuthor() : nullptr,
                                                         tracking && tracking->shouldHideDeletions(), false);
  // The caret goes after whatever is left of the element. If nothing is left at offset 10, left is
  // {10, 0}, the caret goes to 10 and the result is {10, 1}. If the character stays as a tracked
  // deletion, left is {10, 1}, the caret goes to 11 and the result is {10, 0}.
  const uint32_t after = left.location + left.length;
  switchToDocumentPart(part);
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->setSelectedRange(pf::Range{after, 0});
  return left.length != 0 ? pf::Range{after - left.length, 0} : pf::Range{after, 1};
}

void LWMultipartEditor::editInlineElementForEditor(LWInlineElementEditor*) {
  LWTextLocationRange range;
  LWDocumentPart* part = getCurrentEditorDocumentPart(&range);
  owner_->editInlineElementInDocumentPart(*part, range.location, this);
}

void LWMultipartEditor::convertInlineElementToFloatForEditor(LWInlineElementEditor*) {
  LWTextLocationRange range;
  LWDocumentPart* part = getCurrentEditorDocumentPart(&range);
  owner_->convertInlineElementToFloatInDocumentPart(*part, range.location, this);
}

// The same character is handed to the other element editor. The location has to step out of the
// inline level first, since switchToElement expects that of the character.
void LWMultipartEditor::switchToWrappableInlineForEditor(LWInlineElementEditor*) {
  LWTextLocationRange range;
  pf::Ref<LWDocumentPart> part(getCurrentEditorDocumentPart(&range));
  switchToWrappableInlineAtTextLocation(LWTextLocationStepOutOfInline(range.location), part);
}

void LWMultipartEditor::switchToNormalInlineForEditor(LWInlineElementEditor*) {
  LWTextLocationRange range;
  pf::Ref<LWDocumentPart> part(getCurrentEditorDocumentPart(&range));
  switchToInlineAtTextLocation(LWTextLocationStepOutOfInline(range.location), part);
}

void LWMultipartEditor::deleteFloatingElementForEditor(LWFloatingElementEditor* editor) {
  LWFloatingElement* element = editor->floatingElement();
  if (!element) return;
  // The switch below takes the element away from its editor, so a reference keeps it until it has
  // been deleted from the text.
  pf::Ref<LWFloatingElement> keep(element);
  // Read before the switch, because stopCurrentEditor resets the editor's page range start to
  // pf::NotFound.
  const uint32_t start = editor->pageRangeStart();
  // Editing moves to the main text before the element is deleted, so the floating element editor
  // is never left working on one that is gone.
  switchToDocumentPart(LWDocumentPart::mainColumnPart());
  LWDeleteFloatingElement(*textModel(), *keep, start);
}

// The part names the element by page range start and ID, so a move to another page makes the old
// part outdated. It is replaced directly, without a switch, because the same element stays
// selected.
void LWMultipartEditor::floatingElementEditorDidMoveElement(LWFloatingElementEditor* editor) {
  if (current_ != SubEditor::kFloatingElement) return;
  currentDocumentPart_ =
      LWDocumentPart::documentPartWithFloatingElement(editor->pageRangeStart(), editor->floatingElementID());
}

// Opens the note with the caret at the start of its text. Without a note nothing happens.
void LWMultipartEditor::switchToEditNote(pf::Ref<LWNote> note) {
  if (!note) return;
  selectTextLocationRange(plainEmptyRange(0), LWDocumentPart::documentPartWithNote(std::move(note)), 1);
}

// Fills only the selection fields of the record. The counting functions write to the document
// fields, so a separate record takes their result and the values are copied over; passing the
// caller's record would overwrite its document counts. Without a selection the record stays as it
// is.
void LWMultipartEditor::collectStatisticsInSelection(LWTextStatistics& record, uint32_t options) {
  if (current_ == SubEditor::kTable) {
    LWTextStatistics selection;
    // Notes are always skipped for a selection, whatever the caller's options say.
    tableEditor_->collectGeneralStatisticsInSelection(selection, autotitleSetup(), options | LWStatisticsSkipNotes);
    record.selectionCharacterCount = selection.documentCharacterCount;
    record.selectionWordCount = selection.documentWordCount;
    record.selectionParagraphCount = selection.documentParagraphCount;
    return;
  }
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor || editor->selectedRange().length == 0) return;
  LWStringModel* model = editor->stringModel();
  if (!model || !model->attributedString()) return;
  LWTextStatistics selection;
  LWStatistics::collectGeneralStatistics(selection, *model->attributedString(), editor->selectedRange(),
                                         autotitleSetup(), options | LWStatisticsSkipNotes);
  record.selectionCharacterCount = selection.documentCharacterCount;
  record.selectionWordCount = selection.documentWordCount;
  record.selectionParagraphCount = selection.documentParagraphCount;
}

// ---- Cross-reference navigation ----

void LWMultipartEditor::navigateToXRefItem(const LWXRefMap::Item& item) {
  // Items in notes and floating elements are not navigated to; a beep is the only reaction.
  if (item.inNote || item.type == kLWXRefItemFloatingElement) {
    pf::beep();
    return;
  }
  pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
  if (item.type == kLWXRefItemWrappableInline || item.type == kLWXRefItemInlineImage) {
    const int32_t type =
        item.type == kLWXRefItemWrappableInline ? kLWInlineLocationWrappableInline : kLWInlineLocationInlineElement;
    // The item's location is that of its character. It is wrapped as an inline location, so that
    // selectTextLocationRange selects the element rather than placing a caret beside it.
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeByMakingInline(item.location, type, 0), 0), main,
                            3);
    return;
  }
  uint32_t length = 0;
  // Outside tables the unit at the item's offset, such as a whole object, is selected. In a table,
  // or past the end of the text, the length stays 0 and only a caret is placed, since
  // mainStringModel_ can measure nothing but the main text.
  if (!LWTextLocationInTable(item.location) && mainStringModel_) {
    const uint32_t offset = LWTextLocationGetFineOffset(item.location);
    if (offset < mainStringModel_->length()) length = mainStringModel_->getQuantizedRangeForOffset(offset, true).length;
  }
  selectTextLocationRange(LWTextLocationRangeMake(item.location, length), main, 3);
}

// Collects the references to a target in the order in which they stand in the document. IDs
// without an item and references in notes are left out, so the result can be shorter than the
// target's list. The pointers lead into the map and hold only as long as it is unchanged;
// uniqueIDs, if given, receives the matching IDs in the same order.
std::vector<const LWXRefMap::Item*> LWMultipartEditor::sortedReferencesToTarget(
    const LWXRefMap& map, const pf::String& targetID, std::vector<pf::String>* uniqueIDs) const {
  std::vector<std::pair<const LWXRefMap::Item*, pf::String>> found;
  if (const LWXRefMap::Item* target = map.xRefItemForKey(targetID))
    for (const pf::String& id : target->references)
      if (const LWXRefMap::Item* reference = map.xRefItemForKey(id))
        if (!reference->inNote) found.emplace_back(reference, id);
  // Sorted as pairs so that each ID stays with its item. Items at the same location keep the order
  // of the target's list.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return LWTextLocationLess{}(a.first->location, b.first->location);
  });
  std::vector<const LWXRefMap::Item*> items;
  for (const auto& [item, id] : found) {
    items.push_back(item);
    if (uniqueIDs) uniqueIDs->push_back(id);
  }
  return items;
}

// Goes to the first reference in document order, not the first in the map's list. No map and no
// reachable reference both end in a beep.
void LWMultipartEditor::navigateToReferenceToTarget(const pf::String& targetID) {
  LWXRefMap* map = owner_->xrefMapForMultipartEditor(this);
  std::vector<const LWXRefMap::Item*> references =
      map ? sortedReferencesToTarget(*map, targetID, nullptr) : std::vector<const LWXRefMap::Item*>{};
  if (references.empty()) {
    pf::beep();
    return;
  }
  navigateToXRefItem(*references.front());
}

void LWMultipartEditor::navigateToTarget(const pf::String& targetID) {
  LWXRefMap* map = owner_->xrefMapForMultipartEditor(this);
  const LWXRefMap::Item* item = map ? map->xRefItemForKey(targetID) : nullptr;
  if (!item) return;
  // The range test depends on the order of the item type constants: those from bookmark to
  // floating element are taken as places to go to. A new kind of target has to be placed with that
  // in mind.
  if (item->type >= kLWXRefItemBookmark && item->type <= kLWXRefItemFloatingElement) {
    navigateToXRefItem(*item);
  } else if (item->type == kLWXRefItemVirtualTarget) {
    // The constructor installs a handler that logs and beeps. It can be replaced from outside,
    // even by an empty function, hence the test.
    if (virtualTargetAlert) virtualTargetAlert();
  } else if (item->type == kLWXRefItemNone || item->type == kLWXRefItemReference) {
    pf::log("navigateToTarget: bad target type");
  }
}

// Steps through all references to the same target, starting from the one given and going round at
// the end.
void LWMultipartEditor::navigateToNextReferenceForTargetWithReference(const LWReference& reference) {
  LWXRefMap* map = owner_->xrefMapForMultipartEditor(this);
  std::vector<pf::String> ids;
  std::vector<const LWXRefMap::Item*> references =
      map ? sortedReferencesToTarget(*map, reference.xRefTargetID(), &ids) : std::vector<const LWXRefMap::Item*>{};
  // With fewer than two references there is no other one to go to.
  if (references.size() < 2) {
    pf::beep();
    return;
  }
  size_t at = 0;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == reference.uniqueID()) at = i;
  // The remainder leads from the last reference back to the first. With three references and the
  // given one at index 2, (2 + 1) % 3 is 0.
  navigateToXRefItem(*references[(at + 1) % references.size()]);
}

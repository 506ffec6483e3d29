// The document's insertion, spelling, sorting, table and section commands and its context menu as data: what the
// Insert and Format menus, the Edit menu's spelling items and the contextual menu of the pages reach. Each command is
// one deferred-work bracket (one layout run, one undo step) at the selection of the editor that takes key actions.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "document/LWTavrenDocument.h"
#include "foundation/strings/LWNumberAdditions.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWSpellingMarks.h"
#include "editors/text/LWContextualActions.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "features/sorting/LWSortingOptions.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/styles/LWStyleSet.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/objects/LWInlineDate.h"
#include "model/references/LWReference.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWSupersubType.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/Image.h"

namespace {

pf::String str(const char* s) { return pf::String::fromUTF8(s); }

// The first note stream placed as footnotes (position 0) or endnotes (2); null when the document has none.
LWNoteStream* noteStreamAt(LWEditableTextModel* model, int32_t position) {
  LWNoteStreamContainer* container = model ? model->noteStreamContainer() : nullptr;
  if (!container) return nullptr;
  for (const pf::Ref<LWNoteStream>& stream : container->streams())
    if (stream->notePosition() == position) return stream.get();
  return nullptr;
}

}  // namespace

// A footnote or endnote stream for a document that has none of that kind, as the factory template holds them: its
// own note style (references raised, footnotes numbered 1, 2, 3 at the foot of the column, endnotes i, ii, iii at
// the end of the text, each note's text in the default character and paragraph styles), added to the style set
// unless that is locked.
pf::Ref<LWNoteStream> LWTavrenDocument::makeNoteStream(LWStyleSet& set, bool endnote) {
  const pf::String name = pf::localizedString(endnote ? "Endnotes" : "Footnotes");
  pf::Ref<LWNoteStyle> style = LWNoteStyle::styleWithNoteStyleName(name, set.getDefaultCharacterStyle(true),
                                                                    set.getDefaultParagraphStyle(true));
  LWNoteSymbolType* type = endnote ? LWNoteSymbolType::romanSmall() : LWNoteSymbolType::arabic();
  const pf::Dictionary raised{{kCharacterSupersubKey, pf::Ref<pf::Object>(LWSupersubType::superscript())}};
  style->setAttributeAtIndex(LWNoteStyle::kReferenceSymbolAttributes,
                             pf::make<LWNoteSymbolAttributes>(&raised, type, nullptr).get());
  auto* symbol = style->noteSymbolAttributes();
  style->setAttributeAtIndex(LWNoteStyle::kNoteSymbolAttributes,
                             pf::make<LWNoteSymbolAttributes>(symbol->characterAttributes(), type, nullptr).get());
  if (endnote) style->setAttributeAtIndex(LWNoteStyle::kNotePosition, LWNotePosition::endOfText());
  if (!set.isLocked()) set.addStyle(style.get());
  const pf::Dictionary attributes{{kNoteStyleKey, style}};
  return pf::make<LWNoteStream>(name, LWNoteStream::uniqueIdentification(), &attributes, pf::String(), 1);
}

// --- Spell-as-you-type mode ---------------------------------------------------------------------------------------

int32_t LWTavrenDocument::spellAsYouTypeMode() { return LWTextEditor::defaultSpellAsYouTypeMode(); }

void LWTavrenDocument::setSpellAsYouTypeMode(int32_t mode) {
  // Open documents and their editors follow the user-defaults change.
  if (mode != LWTextEditor::defaultSpellAsYouTypeMode()) LWTextEditor::setDefaultSpellAsYouTypeMode(mode);
}

// --- Commands by action name ------------------------------------------------------------------------------------

struct LWTavrenDocument::DocumentCommand {
  const char* action;
  // Whether the command may run now (the editor that takes key actions exists when it is asked).
  bool (*valid)(LWTavrenDocument&, LWTextEditor&);
  void (*perform)(LWTavrenDocument&, LWTextEditor&, pf::Object* representedObject);
};

const LWTavrenDocument::DocumentCommand* LWTavrenDocument::findDocumentCommand(const char* action) {
  using D = LWTavrenDocument;
  using E = LWTextEditor;
  static const DocumentCommand rows[] = {
      {"insertFootnote:", [](D& d, E&) { return d.canInsertNote(false); },
       [](D& d, E&, pf::Object*) { d.insertNote(false); }},
      {"insertEndnote:", [](D& d, E&) { return d.canInsertNote(true); },
       [](D& d, E&, pf::Object*) { d.insertNote(true); }},
      // A note of the stream the context menu's Note submenu names, or the Notes menu by its identification.
      {"tavrenInsertNoteOfStream:",
       [](D& d, E&) { return d.editingEnabled() && d.multipartEditor()->canInsertNote(); },
       [](D& d, E& e, pf::Object* stream) {
         LWNoteStream* chosen = dynamic_cast<LWNoteStream*>(stream);
         if (auto* identification = dynamic_cast<pf::StringObject*>(stream)) {
           LWNoteStreamContainer* container = d.textModel() ? d.textModel()->noteStreamContainer() : nullptr;
           if (container)
             for (const pf::Ref<LWNoteStream>& s : container->streams())
               if (s->identification() == identification->value()) chosen = s.get();
         }
         if (chosen) d.insertNoteFromStream(e, *chosen);
         else pf::beep();
       }},
      // Spelling: the contextual menu's guesses, ignore and learn; the next misspelling; the words of the selection.
      {"tavrenCorrectSpelling:", [](D& d, E&) { return d.editingEnabled(); },
       [](D&, E& e, pf::Object* guess) {
         if (auto* s = dynamic_cast<pf::StringObject*>(guess)) e.tavrenCorrectSpelling(s->value());
       }},
      {"tavrenIgnoreSpelling:", [](D&, E& e) { return e.selectedRange().length > 0; },
       [](D&, E& e, pf::Object*) { e.tavrenIgnoreSpelling(); }},
      {"tavrenLearnSpelling:", [](D&, E& e) { return e.selectedRange().length > 0; },
       [](D&, E& e, pf::Object*) { e.tavrenLearnSpelling(); }},
      {"checkSpelling:", [](D&, E&) { return true; }, [](D& d, E&, pf::Object*) { d.selectNextMisspelledWord(); }},
      {"tavrenCheckSpellingInDocument:", [](D&, E&) { return true; },
       [](D& d, E&, pf::Object*) { d.checkSpellingInDocument(); }},
      {"tavrenCheckSpellingInSelection:", [](D&, E&) { return true; },
       [](D& d, E&, pf::Object*) {
         if (d.spellAsYouTypeState() == 0) d.setSpellAsYouTypeMode(1);
         if (LWTextEditor* editor = d.currentEventResponderEditor()) editor->checkSpellingInSelection();
       }},
      // Cross-reference jumps of the contextual menu.
      {"jumpToXRefTarget:", [](D&, E&) { return true; },
       [](D& d, E&, pf::Object* target) {
         if (auto* s = dynamic_cast<pf::StringObject*>(target)) d.multipartEditor()->navigateToTarget(s->value());
       }},
      {"jumpToXRefReference:", [](D&, E&) { return true; },
       [](D& d, E&, pf::Object* target) {
         if (auto* s = dynamic_cast<pf::StringObject*>(target))
           d.multipartEditor()->navigateToReferenceToTarget(s->value());
       }},
      {"jumpToNextSimilarReference:", [](D&, E&) { return true; },
       [](D& d, E&, pf::Object* reference) {
         if (auto* r = dynamic_cast<LWReference*>(reference))
           d.multipartEditor()->navigateToNextReferenceForTargetWithReference(*r);
       }},
      // The selected hyperlink's text kept as ordinary text; editing moved into the selected note; the note moved
      // into the stream the Note Stream submenu names.
      {"removeSelectedHyperlink:", [](D& d, E& e) { return d.editingEnabled() && e.selectedHyperlink(); },
       [](D& d, E&, pf::Object*) { d.removeSelectedHyperlink(); }},
      {"editSelectedNote:", [](D&, E& e) { return e.selectedNote() != nullptr; },
       [](D& d, E&, pf::Object*) { d.editSelectedNote(); }},
      {"tavrenChangeAutotitleSpec:", [](D& d, E& e) { return d.editingEnabled() && e.selectionIsAutotitle(); },
       [](D& d, E&, pf::Object* spec) {
         if (auto* n = dynamic_cast<pf::Number*>(spec)) {
           const LWAutotitleFlowSpecs s = autotitleFlowSpecValue(*n);
           d.changeSelectedAutotitleSpec(LWAutotitleStreamSpec{s.level, s.index});
         }
       }},
      {"tavrenChangeNoteStream:", [](D& d, E& e) { return d.editingEnabled() && e.selectedNote(); },
       [](D& d, E&, pf::Object* stream) {
         if (auto* s = dynamic_cast<LWNoteStream*>(stream)) d.changeSelectedNoteStream(*s);
       }},
      // Every footnote made an endnote (the first stream of each placement).
      {"tavrenConvertFootnotesToEndnotes:",
       [](D& d, E&) { return d.editingEnabled() && d.firstNoteStream(false) && d.firstNoteStream(true); },
       [](D& d, E&, pf::Object*) { d.moveNotesBetweenStreams(*d.firstNoteStream(false), *d.firstNoteStream(true)); }},
      // Navigation by references and notes.
      {"findNextReference:", [](D& d, E&) { return d.hasReferences(); },
       [](D& d, E&, pf::Object*) { d.findReference(0, false); }},
      {"findPreviousReference:", [](D& d, E&) { return d.hasReferences(); },
       [](D& d, E&, pf::Object*) { d.findReference(0, true); }},
      {"tavrenNextNote:", [](D& d, E&) { return d.hasNotes(); }, [](D& d, E&, pf::Object*) { d.goToNote(false); }},
      {"tavrenPreviousNote:", [](D& d, E&) { return d.hasNotes(); }, [](D& d, E&, pf::Object*) { d.goToNote(true); }},
      // The selection made into a table (its paragraphs the rows, its tabs the columns), or into a section of its
      // own (section breaks before and after it where there are none).
      {"tavrenTextToTable:",
       [](D& d, E& e) { return d.editingEnabled() && d.multipartEditor()->canInsertTable() && e.selectedRange().length > 0; },
       [](D&, E& e, pf::Object*) { e.makeTableFromSelection(); }},
      {"tavrenMakeSectionFromSelection:",
       [](D& d, E&) { return d.editingEnabled() && d.multipartEditor()->canMakeSectionFromSelection(); },
       [](D& d, E&, pf::Object*) { d.multipartEditor()->mainFlowEditor()->makeSectionFromSelection(); }},
      // Numbering: the flow at the flat index the Auto-Title menu's item names; the table of contents at the caret.
      {"insertAutomaticNumber:",
       [](D& d, E&) { return d.canInsertStructureLevels() || d.canInsertTagLevels(); },
       [](D& d, E&, pf::Object* index) {
         if (auto* s = dynamic_cast<pf::StringObject*>(index))
           d.insertAutomaticNumberForFlow(d.autotitleFlowAtFlatIndex(int32_t(s->value().intValue())));
       }},
      {"tavrenInsertTOC:",
       [](D& d, E& e) {
         return d.editingEnabled() && &e == d.multipartEditor()->mainFlowEditor() && e.selectedRange().length == 0;
       },
       [](D& d, E&, pf::Object*) { d.insertTableOfContents(); }},
      // The quick sorts of the selection, by the editor's preferred items.
      {"tavrenSort_sortAscending:", [](D& d, E& e) { return d.editingEnabled() && e.canSort(); },
       [](D&, E& e, pf::Object*) {
         e.sortSelectionWithOptions(*LWSortingOptions::defaultAscendingSortOptions()->sortingOptionsBySettingSortDelimiterType(
             e.preferredSortItemDelimiter()));
       }},
      {"tavrenSort_sortDescending:", [](D& d, E& e) { return d.editingEnabled() && e.canSort(); },
       [](D&, E& e, pf::Object*) {
         e.sortSelectionWithOptions(*LWSortingOptions::defaultDescendingSortOptions()->sortingOptionsBySettingSortDelimiterType(
             e.preferredSortItemDelimiter()));
       }},
  };
  static const auto index = [] {
    std::unordered_map<std::string_view, const DocumentCommand*> map;
    for (const DocumentCommand& row : rows) map.emplace(row.action, &row);
    return map;
  }();
  auto it = index.find(std::string_view(action));
  return it == index.end() ? nullptr : it->second;
}

bool LWTavrenDocument::respondsToDocumentCommand(const char* action) const {
  return findDocumentCommand(action) != nullptr || respondsToTableCommand(action) || respondsToFormatCommand(action);
}

namespace {

// The quick sorts: ascending (true), descending (false), or not one (null).
std::optional<bool> quickSortOrder(std::string_view action) {
  if (action == "tavrenSort_sortAscending:") return true;
  if (action == "tavrenSort_sortDescending:") return false;
  return std::nullopt;
}

}  // namespace

bool LWTavrenDocument::validateDocumentCommand(const char* action) {
  if (respondsToTableCommand(action)) return validateTableCommand(action);
  if (respondsToFormatCommand(action)) return validateFormatCommand(action);
  // A range of cells sorts its rows or columns.
  if (multipartEditor_ && multipartEditor_->isEditingTableRange() && quickSortOrder(action))
    return editingEnabled_ && multipartEditor_->tableEditor()->canSort();
  if (const DocumentCommand* command = findDocumentCommand(action)) {
    LWTextEditor* editor = currentEventResponderEditor();
    return editor && command->valid(*this, *editor);
  }
  // The typing and clipboard commands as the current editor validates them (Copy and Cut want a range, an attribute
  // copy an attribute editor of its kind).
  if (respondsToTextCommand(action)) return validateTextCommand(action);
  return false;
}

bool LWTavrenDocument::performDocumentCommand(const char* action, pf::Object* representedObject) {
  if (respondsToTableCommand(action)) return performTableCommand(action);
  if (respondsToFormatCommand(action)) return performFormatCommand(action);
  if (std::optional<bool> ascending = quickSortOrder(action);
      ascending && multipartEditor_ && multipartEditor_->isEditingTableRange()) {
    LWTableEditorImp& table = *multipartEditor_->tableEditor();
    if (!editingEnabled_ || !table.canSort()) {
      pf::beep();
      return true;
    }
    pf::Ref<LWSortingOptions> options = *ascending ? LWSortingOptions::defaultAscendingSortOptions()
                                                    : LWSortingOptions::defaultDescendingSortOptions();
    {
      const TriggersDisabled triggers(*this);
      table.sortSelectionWithOptions(
          *options->sortingOptionsBySettingSortDelimiterType(table.preferredSortItemDelimiter()));
    }
    tellSelectionChanged(true);
    return true;
  }
  const DocumentCommand* command = findDocumentCommand(action);
  if (!command) return false;
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor || !command->valid(*this, *editor)) {
    pf::beep();
    return true;
  }
  // The object outlives the command even when the command drops the menu that held it.
  pf::Ref<pf::Object> hold(representedObject);
  // A command ends the typing run before it, so that it is an undo step of its own.
  editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    command->perform(*this, *editor, representedObject);
  }
  tellSelectionChanged(true);
  return true;
}

// --- Insertion ------------------------------------------------------------------------------------------------------

bool LWTavrenDocument::canInsertNote(bool) {
  LWMultipartEditor* editor = multipartEditor();
  return editingEnabled_ && editor && editor->canInsertNote() && textModel() && textModel()->noteStreamContainer();
}

pf::Ref<LWNote> LWTavrenDocument::insertNoteFromStream(LWTextEditor& editor, LWNoteStream& stream) {
  // The note's text follows the direction of the paragraph it is anchored in.
  pf::Ref<LWNote> note = editor.insertNoteFromStream(&stream, nullptr);
  if (!note) return nullptr;
  // Editing moves into the new note.
  selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                          *LWDocumentPart::documentPartWithNote(note), 1);
  return note;
}

bool LWTavrenDocument::insertNote(bool endnote) {
  if (!canInsertNote(endnote)) return false;
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor) return false;
  pf::Ref<LWNote> note;
  {
    const TriggersDisabled triggers(*this);
    // A document without a stream of the kind gets one, in the same undo step as the note.
    LWNoteStream* stream = noteStreamAt(textModel(), endnote ? 2 : 0);
    if (!stream) {
      LWNoteStreamContainer* container = textModel()->noteStreamContainer();
      std::vector<pf::Ref<LWNoteStream>> streams = container->streams();
      streams.push_back(makeNoteStream(*textModel()->styleSet(), endnote));
      stream = streams.back().get();
      container->setStreamsWithUndo(std::move(streams));
    }
    note = insertNoteFromStream(*editor, *stream);
  }
  tellSelectionChanged(true);
  return bool(note);
}

bool LWTavrenDocument::canInsertTable() {
  LWMultipartEditor* editor = multipartEditor();
  return editingEnabled_ && editor && editor->canInsertTable();
}

uint32_t LWTavrenDocument::insertTable(int32_t rows, int32_t columns, bool isRTL) {
  if (!canInsertTable() || rows < 1 || columns < 1) return pf::NotFound;
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor) return pf::NotFound;
  const pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(nullptr);
  uint32_t offset = pf::NotFound;
  {
    const TriggersDisabled triggers(*this);
    offset = editor->insertTableAtSelection(rows, columns, isRTL);
  }
  // The caret stands in the first cell of the new table.
  if (offset != pf::NotFound && part)
    selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(offset, 0, 0), 0), *part, 0);
  tellSelectionChanged(true);
  return offset;
}

bool LWTavrenDocument::canInsertImage() {
  LWMultipartEditor* editor = multipartEditor();
  return editingEnabled_ && editor && editor->canInsertImage();
}

bool LWTavrenDocument::insertImageAtPath(const std::filesystem::path& path, bool select, pf::String* message) {
  if (!canInsertImage()) return false;
  LWTextEditor* editor = currentEventResponderEditor();
  if (!editor) return false;
  bool pasted = false;
  {
    const TriggersDisabled triggers(*this);
    pasted = LWPasteImageFileIntoEditor(*editor, pf::String::fromUTF8(path.string()), select, message);
  }
  tellSelectionChanged(true);
  return pasted;
}

bool LWTavrenDocument::canInsertDate() {
  LWMultipartEditor* multipart = multipartEditor();
  return editingEnabled_ && multipart && currentEventResponderEditor() && multipart->canInsertDate();
}

bool LWTavrenDocument::insertDate(int32_t dateType, const pf::String& format) {
  LWTextEditor* editor = currentEventResponderEditor();
  if (!canInsertDate()) return false;
  bool inserted = false;
  {
    const TriggersDisabled triggers(*this);
    inserted = editor->insertDateOfType(dateType, format);
  }
  tellSelectionChanged(true);
  return inserted;
}

// --- Spelling -------------------------------------------------------------------------------------------------------

// --- The context menu as data -------------------------------------------------------------------------------------

pf::Ref<pf::Array> LWTavrenDocument::contextMenuItemsAtCharacterEdge(LWCharacterEdge edge) {
  LWTextEditor* main = mainTextEditor();
  if (!main) return nullptr;
  const LWTextLocation at = LWTextLocationMakePlain(std::min(edge.fOffset, main->textLength()));
  return contextMenuItemsAtLocation(*LWDocumentPart::mainColumnPart(), LWTextLocationEdge{at, edge.fLeadingEdge});
}

pf::Ref<pf::Array> LWTavrenDocument::contextMenuItemsAtLocation(const LWDocumentPart& part, LWTextLocationEdge edge) {
  LWMultipartEditor* multipart = multipartEditor();
  if (!multipart) return nullptr;
  // Editing moves to the clicked part and text first, unless the click lies in the text being edited. An inline
  // object (an autotitle's, citation's or hyperlink's text, an image) is named by its own character.
  if (LWTextLocationIsInlineLocation(edge.location)) edge = {LWTextLocationStepOutOfInline(edge.location), true};
  LWTextLocationRange current{};
  const pf::Ref<LWDocumentPart> currentPart = getCurrentEditorDocumentPart(&current);
  if (!currentPart || !currentPart->isEqualToDocumentPart(&part) ||
      !LWTextLocationsFit(edge.location, current.location)) {
    if (clickInTextLocation(edge.location, part, false)) return nullptr;
  }
  LWTextEditor* editor = multipart->currentEventResponderEditor();
  if (!editor) return nullptr;
  LWCharacterEdge character = LWTextLocationEdgeGetCharacterEdge(edge);
  character.fOffset = std::min(character.fOffset, editor->textLength());
  pf::Ref<pf::Array> contextual;
  {
    const TriggersDisabled triggers(*this);
    contextual = editor->buildContextualActionArrayAtCharacterEdge(character);
  }
  tellSelectionChanged(false);
  if (!contextual) return nullptr;
  auto items = pf::make<pf::MutableArray>();
  for (uint32_t i = 0; i < contextual->count(); i++) items->addObject(pf::Ref<pf::Object>(contextual->objectAtIndex(i)));
  auto special = [](bool paste) {
    auto array = pf::make<pf::MutableArray>();
    for (const LWClipboardSpecialItem& row : LWClipboardSpecialItems)
      array->addObject(*row.title ? LWContextualActionItem(row.title, paste ? row.pasteAction : row.copyAction)
                                  : LWContextualActionSeparator());
    return array;
  };
  auto withSubitems = [](const char* title, pf::Ref<pf::Array> subitems) {
    auto item = pf::make<pf::MutableDictionary>();
    item->setObject(pf::make<pf::StringObject>(pf::localizedString(title)), str(LWContextualActionTitleKey));
    item->setObject(std::move(subitems), str(LWContextualActionSubitemsKey));
    return pf::Ref<pf::Dictionary>(item);
  };
  // The tracked change the click is on, to be accepted or rejected.
  if (trackChangesMode != 0 && currentAnnotationLocation()) {
    items->addObject(LWContextualActionItem("Accept Change", "acceptChange:"));
    items->addObject(LWContextualActionItem("Reject Change", "rejectChange:"));
    items->addObject(LWContextualActionSeparator());
  }
  items->addObject(LWContextualActionItem("Cut", "cut:"));
  items->addObject(LWContextualActionItem("Copy", "copy:"));
  items->addObject(withSubitems("Copy Special", special(false)));
  items->addObject(LWContextualActionItem("Paste", "paste:"));
  items->addObject(withSubitems("Paste Special", special(true)));
  // The insertion items, where an editor takes key actions: a note of each stream, a table, an image.
  items->addObject(LWContextualActionSeparator());
  auto notes = pf::make<pf::MutableArray>();
  if (LWNoteStreamContainer* container = textModel() ? textModel()->noteStreamContainer() : nullptr)
    for (const pf::Ref<LWNoteStream>& stream : container->streams())
      notes->addObject(LWContextualActionItemWithTitle(stream->name(), "tavrenInsertNoteOfStream:", nullptr, stream));
  items->addObject(withSubitems("Note", notes));
  items->addObject(LWContextualActionItem("Insert table...", "tavrenInsertTable:"));
  items->addObject(LWContextualActionItem("Insert image...", "tavrenInsertImage:"));
  // In a table: its commands.
  if (pf::Ref<pf::Dictionary> table = tableContextMenuItem()) {
    items->addObject(LWContextualActionSeparator());
    items->addObject(table);
  }
  return items;
}

// --- Hyperlinks -----------------------------------------------------------------------------------------------------

pf::String LWTavrenDocument::selectHyperlinkAtOffset(uint32_t offset) {
  LWEditableTextModel* model = textModel();
  LWTextEditor* editor = mainTextEditor();
  if (!model || !model->text() || !editor || offset >= model->text()->length()) return {};
  auto* link = dynamic_cast<LWHyperlink*>(model->text()->borrowedAttributeAtIndex(kHyperlinkKey, offset));
  if (!link) return {};
  const pf::Range range = getHyperlinkRangeAtOffset(*model->text(), offset);
  if (range.location != pf::NotFound && range.length) {
    if (!multipartEditor_->isEditingMainFlow())
      selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(range.location), 0),
                              *LWDocumentPart::mainColumnPart(), 0);
    editor->setSelectedRange(range);
    tellSelectionChanged(false);
  }
  return link->urlString();
}

// --- Inline images --------------------------------------------------------------------------------------------------

LWInlineImage* LWTavrenDocument::inlineImageAtOffset(uint32_t offset) {
  LWEditableTextModel* model = textModel();
  if (!model || !model->text() || offset >= model->text()->length()) return nullptr;
  return dynamic_cast<LWInlineImage*>(model->text()->borrowedAttributeAtIndex(kInlineElementObjectKey, offset));
}

bool LWTavrenDocument::replaceInlineImageAtOffset(uint32_t offset, const pf::Ref<LWInlineImage>& image) {
  LWTextEditor* editor = mainTextEditor();
  LWStringModel* model = editor ? editor->attributedStringModel() : nullptr;
  if (!editingEnabled_ || !image || !model || !inlineImageAtOffset(offset)) return false;
  {
    const TriggersDisabled triggers(*this);
    model->applyInlineAttribute(kInlineElementObjectKey, image, {offset, 1});
  }
  tellSelectionChanged(false);
  return true;
}

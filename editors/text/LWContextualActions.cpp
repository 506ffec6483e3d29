// The text editor's contextual actions and the validation of its own menu actions: a right click first selects
// what lies under it (a word, or an object as a whole), then the actions fit that selection: editing the selected
// autotitle, citation, hyperlink or note, the cross-reference actions of a reference, bookmark or referenced
// autotitle, the guesses of a misspelt word with ignore and learn, and the dictionary look-up.
#include "editors/text/LWContextualActions.h"

#include "editing/LWEditDictionaryAdditions.h"
#include "editors/text/LWTextEditor.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/spelling/SpellChecker.h"

pf::Ref<pf::Dictionary> LWContextualActionItemWithTitle(const pf::String& title, const char* selector,
                                                        pf::Ref<pf::Object> target,
                                                        pf::Ref<pf::Object> representedObject) {
  auto item = pf::make<pf::MutableDictionary>();
  item->setObject(pf::make<pf::StringObject>(title), pf::String(LWContextualActionTitleKey));
  if (selector) item->setObject(pf::make<pf::StringObject>(pf::String(selector)), pf::String(LWContextualActionSelectorKey));
  if (target) item->setObject(std::move(target), pf::String(LWContextualActionTargetKey));
  if (representedObject) item->setObject(std::move(representedObject), pf::String(LWContextualActionRepresentedObjectKey));
  return item;
}

pf::Ref<pf::Dictionary> LWContextualActionItem(const char* title, const char* selector, pf::Ref<pf::Object> target,
                                               pf::Ref<pf::Object> representedObject) {
  return LWContextualActionItemWithTitle(pf::localizedString(pf::String(title), pf::String(), pf::String(u"")),
                                         selector, std::move(target), std::move(representedObject));
}

pf::Ref<pf::Dictionary> LWContextualActionSeparator() { return pf::make<pf::Dictionary>(); }

namespace {

bool isObjectCharacter(char16_t c) {
  return c == kLWNoteCharacter || c == kLWReferenceCharacter || c == kLWAutotitleCharacter ||
         c == kLWCitationCharacter || c == kLWHyperlinkCharacter;
}

}  // namespace

// ---- Selection predicates ----------------------------------------------------------------------------------------

bool LWTextEditor::selectionIsRunOfKey(const pf::String& key) const {
  LWStringModel* model = attributedStringModel();
  if (!model || !allowNormalInlines_ || !selection_->isRange() || selection_->higherOffset() > model->length())
    return false;
  pf::Range run;
  if (!model->attributedString()->borrowedAttributeAtIndex(key, selection_->lowerOffset(), &run)) return false;
  return run == selection_->asNSRange();
}

bool LWTextEditor::selectionIsAutotitle() const { return selectionIsRunOfKey(kInlineAutotitleKey); }
bool LWTextEditor::selectionIsHyperlink() const { return selectionIsRunOfKey(kHyperlinkKey); }

bool LWTextEditor::selectionIsNoteReference() const {
  LWStringModel* model = attributedStringModel();
  return model && allowNormalInlines_ && selection_->length() == 1 && selection_->lowerOffset() < model->length() &&
         model->getCharacterAtIndex(selection_->lowerOffset()) == kLWNoteCharacter;
}

pf::Object* LWTextEditor::selectionIsAnXRefItem() const {
  LWStringModel* model = attributedStringModel();
  if (!model) return nullptr;
  for (const pf::String* key : {&kInlineReferenceKey, &kInlineBookmarkKey, &kInlineAutotitleKey}) {
    if (!selectionIsRunOfKey(*key)) continue;
    pf::Object* object = model->attributedString()->borrowedAttributeAtIndex(*key, selection_->lowerOffset());
    if (auto* autotitle = dynamic_cast<LWAutotitle*>(object)) return autotitle->xRefTargetID().isEmpty() ? nullptr : object;
    return object;
  }
  return nullptr;
}

// The "Note Stream" submenu of a selected note, when the owner has streams.
void LWTextEditor::addNoteStreamSubmenu(pf::MutableArray& actions) {
  auto streams = pf::make<pf::MutableArray>();
  addNoteChangeItemsToArray(*streams);
  if (streams->count() == 0) return;
  auto item = LWContextualActionItem("Note Stream", nullptr)->mutableCopy();
  item->setObject(streams, pf::String(LWContextualActionSubitemsKey));
  actions.addObject(item);
}

// ---- Contextual actions ------------------------------------------------------------------------------------------

pf::Ref<pf::Array> LWTextEditor::buildContextualActionArrayAtCharacterEdge(LWCharacterEdge edge) {
  LWStringModel* model = stringModel();
  // 1. Select what was clicked, unless the click falls inside what is selected.
  bool replay;
  if (selection_->isRange()) {
    replay = !selection_->containesCharacterEdge(edge);
  } else if (!LWCharacterEdgesEqual(selection_->caretCharacterEdge(), edge)) {
    replay = true;
  } else {
    const uint32_t owning = edge.fLeadingEdge || edge.fOffset == 0 ? edge.fOffset : edge.fOffset - 1;
    replay = model && owning < model->length() && isObjectCharacter(model->getCharacterAtIndex(owning));
  }
  if (replay) {
    userClicked(edge.fOffset, edge.fLeadingEdge, 2, true, 0);
    userReleasedMouseButton();
    // A table is never selected by a menu's click (the click was beside or between its cells): a caret stands there.
    if (model && selection_->isRange()) {
      const pf::Range r = selection_->asNSRange();
      for (uint32_t i = r.location; i < r.max() && i < model->length(); i++)
        if (model->getCharacterAtIndex(i) == kLWTableCharacter) {
          userClicked(edge.fOffset, edge.fLeadingEdge, 1, true, 0);
          userReleasedMouseButton();
          break;
        }
    }
  }

  auto actions = pf::make<pf::MutableArray>();
  pf::Ref<pf::Object> self(this);
  // 2. The selected object.
  bool objectSection = true;
  if (selectionIsAutotitle()) {
    actions->addObject(LWContextualActionItem("Edit Auto-Title...", "editSelectedAutotitle:", self));
    addAutotitleFlowSubmenu(*actions);
  } else if (selectionIsCitation() && allowNormalInlines_) {
    actions->addObject(LWContextualActionItem("Edit Citation...", "editSelectedCitation:", self));
  } else if (selectionIsHyperlink()) {
    actions->addObject(LWContextualActionItem("Edit Hyperlink...", "editSelectedHyperlink:", self));
    actions->addObject(LWContextualActionItem("Remove Hyperlink", "removeSelectedHyperlink:", self));
  } else if (selectionIsNoteReference()) {
    actions->addObject(LWContextualActionItem("Edit Note", "editSelectedNote:", self));
    addNoteStreamSubmenu(*actions);
  } else {
    objectSection = false;
  }
  if (objectSection) actions->addObject(LWContextualActionSeparator());

  // 3. Cross-references, or the spelling of a misspelt word.
  if (pf::Object* item = selectionIsAnXRefItem()) {
    pf::Ref<pf::Object> object(item);
    if (auto* reference = dynamic_cast<LWReference*>(item)) {
      actions->addObject(LWContextualActionItem("Edit Reference...", "editSelectedReference:", self));
      actions->addObject(LWContextualActionItem("Jump to Target", "jumpToXRefTarget:", self,
                                                pf::make<pf::StringObject>(reference->xRefTargetID())));
      actions->addObject(
          LWContextualActionItem("Jump to next Reference to this Target", "jumpToNextSimilarReference:", nullptr, object));
    } else {
      pf::String target;
      if (auto* bookmark = dynamic_cast<LWBookmark*>(item)) {
        actions->addObject(LWContextualActionItem("Edit Bookmark...", "editSelectedBookmark:", self));
        target = bookmark->xRefTargetID();
      } else if (auto* autotitle = dynamic_cast<LWAutotitle*>(item)) {
        target = autotitle->xRefTargetID();
      }
      actions->addObject(LWContextualActionItem("Jump to Reference", "jumpToXRefReference:", nullptr,
                                                pf::make<pf::StringObject>(target)));
    }
    actions->addObject(LWContextualActionSeparator());
  } else if (selectionIsSingleMissplelledWord()) {
    pf::Ref<pf::Array> guesses;
    if (pf::SpellChecker* checker = pf::SpellChecker::sharedSpellChecker()) {
      try {
        LWTextLanguage* language = resolveTextLanguage(*stringModel()->attributesAtIndex(selection_->lowerOffset()));
        if (language && !language->spellingLanguage().isEmpty()) checker->setLanguage(language->spellingLanguage());
        guesses = checker->guessesForWord(getSelectionAsString());
      } catch (const pf::Exception& e) {
        pf::log(pf::String(u"LWTextEditor: the spelling service failed: ") + pf::String::fromUTF8(e.what()));
        guesses = nullptr;
      }
    }
    if (guesses && guesses->count() > 0) {
      for (pf::Object* guess : *guesses)
        if (auto* word = dynamic_cast<pf::StringObject*>(guess))
          actions->addObject(LWContextualActionItemWithTitle(word->value(), "tavrenCorrectSpelling:", nullptr,
                                                             pf::Ref<pf::Object>(guess)));
      actions->addObject(LWContextualActionSeparator());
    }
    actions->addObject(LWContextualActionItem("Ignore spelling", "tavrenIgnoreSpelling:"));
    actions->addObject(LWContextualActionItem("Learn spelling", "tavrenLearnSpelling:"));
    actions->addObject(LWContextualActionSeparator());
  }

  // 4. The dictionary, unless an object is selected.
  if (!objectSection) {
    actions->addObject(LWContextualActionItem("Look Up in Dictionary", "lookupInDictionary:"));
    actions->addObject(LWContextualActionSeparator());
  }
  return actions;
}

// ---- Validation --------------------------------------------------------------------------------------------------

bool LWTextEditor::validateAction(const pf::String& action) {
  struct Row {
    const char* action;
    // 0 a range to cut, 1 an attribute copy (as its attribute editor says), 2 editing, 3 editing with paragraphs,
    // 4 a range to copy (also from a document that cannot be edited), 5 a paste
    int rule;
    // For the pastes: the kind of what is pasted (-1 anything, 3 plain text, 0 to 2 character, paragraph, list).
    int32_t kind = -1;
  };
  static const Row rows[] = {
      {"copy:", 4}, {"cut:", 0}, {"clear:", 0}, {"tavrenCopyPlainText:", 4},
      {"tavrenCopyCharacterAttributes:", 1}, {"tavrenCopyParagraphAttributes:", 1}, {"tavrenCopyListAttributes:", 1},
      {"paste:", 5, -1}, {"tavrenPastePlainText:", 5, 3}, {"tavrenPasteCharacterAttributes:", 5, 0},
      {"tavrenPasteParagraphAttributes:", 5, 1}, {"tavrenPasteListAttributes:", 5, 2},
  };
  for (const Row& row : rows) {
    if (!(action == row.action)) continue;
    switch (row.rule) {
      case 0: return canCut();
      case 1: {
        static const char* const keys[] = {LWCharacterAttributesEditorKey, LWParagraphAttributesEditorKey,
                                           LWListAttributesEditorKey};
        const char* key = keys[action == "tavrenCopyCharacterAttributes:" ? 0 : action == "tavrenCopyParagraphAttributes:" ? 1 : 2];
        LWAttributesEditor* editor = attributesEditorForKey(pf::String(key));
        return editor && editor->canCopyRelevantAttributes(pf::String(key));
      }
      case 2: return editingEnabled();
      case 4: return hasSelection();
      case 5:
        // Paragraph and list attributes need paragraphs. What the clipboard holds is not asked here: reading
        // another program's clipboard waits for it, and validation runs on every key.
        return editingEnabled() && (row.kind < 1 || row.kind > 2 || allowParagraphs_);
      default: return editingEnabled() && allowParagraphs_;
    }
  }
  return true;
}

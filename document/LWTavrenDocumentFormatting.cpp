// The Format menu's commands on the current part: the paragraphs' direction, their list level, the saving of
// the selection's overrides into its character or paragraph style and new styles made from the selection. Each
// goes to the attribute editor of its kind of the multipart editor's current editor (the table editor's while a
// range of cells is selected), one undo step.
#include <string_view>
#include <unordered_map>

#include "document/LWTavrenDocument.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/text/LWListAttributesUI.h"
#include "editors/text/LWPageAttributesUI.h"
#include "editors/text/LWSectionAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyle.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Localization.h"

// An action string picks a row of a static table, and the row supplies one function that tests
// whether the command applies and one that carries it out. The three format command methods all
// look their row up through findFormatCommand, and performFormatCommand validates before it
// performs, which is why the perform functions can use their editor or list client unchecked. The
// marker methods follow the same path without a table: test, end the typing sequence, change with
// triggers disabled, then report the selection. The status texts change nothing and describe the
// selected style.
struct LWTavrenDocument::FormatCommand {
  const char* action;
  bool (*valid)(LWMultipartEditor&);
  void (*perform)(LWMultipartEditor&);
};

namespace {

// Gives null both when there is no current paragraph editor and when it is of another class, so
// one null test covers both. The three helpers below work the same way.
LWParagraphEditor* paragraphEditorOf(LWMultipartEditor& multipart) {
  return dynamic_cast<LWParagraphEditor*>(multipart.paragraphEditor());
}
LWCharacterEditor* characterEditorOf(LWMultipartEditor& multipart) {
  return dynamic_cast<LWCharacterEditor*>(multipart.characterEditor());
}
LWPageStyleUIClient* pageEditorOf(LWMultipartEditor& multipart) {
  return dynamic_cast<LWPageStyleUIClient*>(multipart.pageEditor());
}
LWSectionStyleUIClient* sectionEditorOf(LWMultipartEditor& multipart) {
  return dynamic_cast<LWSectionStyleUIClient*>(multipart.sectionEditor());
}

// Shared by both direction commands. It asks the paragraph editor itself whether it can edit, in
// addition to the document's own flag tested in validateFormatCommand.
bool canSetDirection(LWMultipartEditor& multipart) {
  LWParagraphEditor* editor = paragraphEditorOf(multipart);
  return editor && editor->editingEnabled();
}

void setDirection(LWMultipartEditor& multipart, LWParagraphDirection* direction) {
  // The direction is set as a paragraph attribute through the editor, not written into the text
  // model from here.
  if (LWParagraphEditor* editor = paragraphEditorOf(multipart))
    editor->setCurrentParagraphAttribute(kParagraphDirectionKey, pf::Ref<pf::Object>(direction));
}

// The list client of the current part; none while a range of cells is selected (the table editor has no list
// editor) or where the text holds no lists (a blocker answers none).
LWListAttributesUIClient* listClientOf(LWMultipartEditor& multipart) {
  return LWListAttributesClientOf(multipart.currentListEditor());
}

// Having a list client is enough for all three level commands; the test does not look at the
// current level.
bool canChangeListLevel(LWMultipartEditor& multipart) { return listClientOf(multipart) != nullptr; }

}  // namespace

// The whole action must match, with its colon at the end. It must not be null, because its length
// is read from it; an unknown action gives null.
const LWTavrenDocument::FormatCommand* LWTavrenDocument::findFormatCommand(const char* action) {
  using M = LWMultipartEditor;
  // The rows are static because the index and the callers keep pointers to them. The lambdas
  // capture nothing, which lets them be stored as plain function pointers, so a perform function
  // has to find its editor again from the multipart editor.
  static const FormatCommand rows[] = {
      {"tavrenSetDirectionLTR:", canSetDirection, [](M& m) { setDirection(m, LWParagraphDirection::leftToRight()); }},
      {"tavrenSetDirectionRTL:", canSetDirection, [](M& m) { setDirection(m, LWParagraphDirection::rightToLeft()); }},
      {"tavrenListResetLevel:", canChangeListLevel, [](M& m) { listClientOf(m)->resetListLevelToLevelZero(); }},
      {"tavrenListDecrementLevel:", canChangeListLevel, [](M& m) { listClientOf(m)->decrementListLevel(); }},
      {"tavrenListIncrementLevel:", canChangeListLevel, [](M& m) { listClientOf(m)->incrementListLevel(); }},
      // Saving changes wants overrides at the selection, which name the style they go into.
      {"saveCharacterStyleChanges:",
       [](M& m) {
         LWCharacterEditor* editor = characterEditorOf(m);
         // The order matters: the editor is tested for null before it is asked anything. An empty
         // style name means there is nothing to save, and the command is then not valid.
         return editor && editor->editingEnabled() && !editor->getSaveCharacterStyleChangesStyleName().isEmpty();
       },
       [](M& m) { characterEditorOf(m)->saveCharacterStyleChanges(); }},
      {"saveParagraphStyleChanges:",
       [](M& m) {
         LWParagraphEditor* editor = paragraphEditorOf(m);
         return editor && editor->editingEnabled() && !editor->getSaveParagraphStyleChangesStyleName().isEmpty();
       },
       [](M& m) { paragraphEditorOf(m)->saveParagraphStyleChanges(); }},
      // A new style from the selection: its style with the selection's overrides, named by the person.
      {"createNewCharacterStyle:",
       [](M& m) {
         LWCharacterEditor* editor = characterEditorOf(m);
         // Besides an editable selection this needs permission to edit character styles and a
         // style set.
         return editor && editor->editingEnabled() && editor->canEditCharacterStyles() && editor->styleSet();
       },
       [](M& m) { characterEditorOf(m)->createNewCharacterStyle(); }},
      {"createNewParagraphStyle:",
       [](M& m) {
         LWParagraphEditor* editor = paragraphEditorOf(m);
         return editor && editor->editingEnabled() && editor->canEditParagraphStyles() && editor->styleSet();
       },
       [](M& m) { paragraphEditorOf(m)->createNewParagraphStyle(); }},
      {"savePageStyleChanges:",
       [](M& m) {
         LWPageStyleUIClient* editor = pageEditorOf(m);
         // Page and section styles follow the same rule as the text styles: without a style name
         // the command is refused.
         return editor && editor->editingEnabled() && !editor->getSavePageStyleChangesStyleName().isEmpty();
       },
       [](M& m) { pageEditorOf(m)->savePageStyleChanges(); }},
      {"saveSectionStyleChanges:",
       [](M& m) {
         LWSectionStyleUIClient* editor = sectionEditorOf(m);
         return editor && editor->editingEnabled() && !editor->getSaveSectionStyleChangesStyleName().isEmpty();
       },
       [](M& m) { sectionEditorOf(m)->saveSectionStyleChanges(); }},
      {"createNewPageStyle:",
       [](M& m) {
         LWPageStyleUIClient* editor = pageEditorOf(m);
         // Unlike the character and paragraph rows, this one and the section row ask for no
         // separate permission to edit styles.
         return editor && editor->editingEnabled() && editor->styleSet();
       },
       [](M& m) { pageEditorOf(m)->createNewPageStyle(); }},
      {"createNewSectionStyle:",
       [](M& m) {
         LWSectionStyleUIClient* editor = sectionEditorOf(m);
         return editor && editor->editingEnabled() && editor->styleSet();
       },
       [](M& m) { sectionEditorOf(m)->createNewSectionStyle(); }},
  };
  // Built once, on the first lookup. The keys view the string literals of the rows, which last as
  // long as the program. If two rows had the same action, emplace would keep the first.
  static const auto index = [] {
    std::unordered_map<std::string_view, const FormatCommand*> map;
    for (const FormatCommand& row : rows) map.emplace(row.action, &row);
    return map;
  }();
  // Compares the characters and not the pointer, so an action string from elsewhere finds its row
  // too.
  auto it = index.find(std::string_view(action));
  return it == index.end() ? nullptr : it->second;
}

// Tells whether the action is known here, not whether it can be carried out now;
// validateFormatCommand answers that.
bool LWTavrenDocument::respondsToFormatCommand(const char* action) { return findFormatCommand(action) != nullptr; }

bool LWTavrenDocument::validateFormatCommand(const char* action) {
  const FormatCommand* command = findFormatCommand(action);
  // Each test protects the next: the multipart editor is dereferenced once it is known to exist.
  // An unknown action is simply not valid.
  return command && editingEnabled_ && multipartEditor_ && command->valid(*multipartEditor_);
}

// The result says whether the action belongs to this table, not whether anything changed: a known
// command that is refused beeps and still returns true, and false is left for unknown actions.
bool LWTavrenDocument::performFormatCommand(const char* action) {
  const FormatCommand* command = findFormatCommand(action);
  if (!command) return false;
  if (!validateFormatCommand(action)) {
    pf::beep();
    return true;
  }
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  {
    // Lives in a block of its own, so that it ends before tellSelectionChanged is called.
    const TriggersDisabled triggers(*this);
    command->perform(*multipartEditor_);
  }
  tellSelectionChanged(true);
  return true;
}

// --- Highlight markers ----------------------------------------------------------------------------------------------

pf::Ref<pf::Array> LWTavrenDocument::selectedMarkings() {
  LWCharacterEditor* editor = multipartEditor_ ? characterEditorOf(*multipartEditor_) : nullptr;
  pf::Ref<pf::Array> markings = editor ? editor->getCurrentMarkerTypes() : nullptr;
  // Callers get an empty array, not null, when there is no character editor or it has no marker
  // types to give.
  return markings ? markings : pf::make<pf::Array>();
}

bool LWTavrenDocument::canApplyMarker() {
  LWCharacterEditor* editor = multipartEditor_ ? characterEditorOf(*multipartEditor_) : nullptr;
  // The document and the character editor must both allow editing. applyMarker relies on this test
  // when it uses the editor unchecked.
  return editingEnabled_ && editor && editor->editingEnabled();
}

// Returns false when the marker is refused, whereas performFormatCommand returns true after its
// beep.
bool LWTavrenDocument::applyMarker(pf::Object* markerType) {
  if (!canApplyMarker()) {
    pf::beep();
    return false;
  }
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->clearTypingSequance();
  {
    const TriggersDisabled triggers(*this);
    characterEditorOf(*multipartEditor_)->setCurrentMarkerType(pf::Ref<pf::Object>(markerType));
  }
  tellSelectionChanged(false);
  return true;
}

namespace {

// A null array counts as empty, which is what the status text has when there was no editor to fill
// it.
bool anyIn(const pf::Array* array) { return array && !array->isEmpty(); }

}  // namespace

// For a style "Body" with a variation "Bold" and overrides the text is "Body (Bold)+"; without the
// variation it is "Body+", and without overrides "Body".
pf::String LWTavrenDocument::characterStyleStatusText() {
  LWCharacterEditor* editor = multipartEditor_ ? characterEditorOf(*multipartEditor_) : nullptr;
  pf::Ref<pf::Array> overridden, variations;
  pf::Ref<pf::Array> selected = editor ? editor->getSelectedCharacterStyles(&overridden, &variations) : nullptr;
  // Exactly one selected style is needed to show a name. No editor, no style and several styles
  // all end in the same "(multiple styles)" text.
  const auto* style = selected && selected->count() == 1 ? dynamic_cast<const LWStyle*>(selected->firstObject()) : nullptr;
  if (!style) return pf::localizedString("(multiple styles)");
  const pf::String name = style->uiName(textModel() ? textModel()->styleSet() : nullptr);
  const bool plus = anyIn(overridden.get());
  // With several variations in the selection none is named, and the text falls back to the style
  // alone.
  const auto* variation = variations && variations->count() == 1
                              ? dynamic_cast<const LWCharacterStyleVariation*>(variations->firstObject())
                              : nullptr;
  // The plus is part of the localized pattern and not appended afterwards, so each of the four
  // forms is looked up as a whole.
  if (variation)
    return pf::String::format(pf::localizedString(plus ? "%@ (%@)+" : "%@ (%@)"), name, variation->variationName());
  return pf::String::format(pf::localizedString(plus ? "%@+" : "%@"), name);
}

// Works like the character version but has no variations, so there are just two forms, with and
// without the plus.
pf::String LWTavrenDocument::paragraphStyleStatusText() {
  LWParagraphEditor* editor = multipartEditor_ ? paragraphEditorOf(*multipartEditor_) : nullptr;
  pf::Ref<pf::Array> overridden;
  pf::Ref<pf::Array> selected = editor ? editor->getSelectedParagraphStyles(&overridden) : nullptr;
  const auto* style = selected && selected->count() == 1 ? dynamic_cast<const LWStyle*>(selected->firstObject()) : nullptr;
  if (!style) return pf::localizedString("(multiple styles)");
  const pf::String name = style->uiName(textModel() ? textModel()->styleSet() : nullptr);
  // The plus appears when this very style object is among the overridden ones; the comparison is
  // by identity, so an equal copy would not count. The character version shows it for any
  // overridden entry.
  const bool plus = overridden && overridden->indexOfObjectIdenticalTo(style) != pf::NotFound;
  return pf::String::format(pf::localizedString(plus ? "%@+" : "%@"), name);
}

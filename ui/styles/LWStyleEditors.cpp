/*
 * Opens the editor that fits a style's kind and hands the result of a saved session to its owner.
 * Both entry points go through runEditor, which returns the working copy, or null when nothing is
 * to be applied. LWEditDocumentStyle finds the style when given none and lets the document apply
 * the copy; LWEditStyleOfSet writes the copy into the style itself.
 */
#include "ui/styles/LWStyleEditors.h"

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "ui/styles/LWCharacterStyleEditor.h"
#include "ui/styles/LWListStyleEditor.h"
#include "ui/styles/LWNoteStyleEditor.h"
#include "ui/styles/LWPageStyleEditor.h"
#include "ui/styles/LWParagraphStyleEditor.h"
#include "ui/styles/LWSectionStyleEditor.h"

namespace {

// The kind's editor over style; the working copy when the session ended with Save, else null.
pf::Ref<LWStyle> runEditor(LWStyle* style, LWStyleSet* styleSet, pf::Size paperSize, QWidget* parent) {
  // The kind decides the cast, so styleKind must agree with the object's class. Each editor lives
  // on the stack; the reference returned is made before the editor is destroyed and keeps the
  // working copy alive after it.
  switch (style->styleKind()) {
    case LWStyleKind::page: {
      LWPageStyleEditor editor(static_cast<LWPageStyle*>(style), styleSet, paperSize, parent);
      return editor.runEditingSession(false) ? pf::Ref<LWStyle>(editor.editedStyle()) : nullptr;
    }
    case LWStyleKind::paragraph: {
      LWParagraphStyleEditor editor(static_cast<LWParagraphStyle*>(style), styleSet, parent);
      return editor.runEditingSession(false) ? pf::Ref<LWStyle>(editor.editedStyle()) : nullptr;
    }
    case LWStyleKind::character: {
      LWCharacterStyleEditor editor(static_cast<LWCharacterStyle*>(style), styleSet, parent);
      return editor.runEditingSession(false) ? pf::Ref<LWStyle>(editor.editedStyle()) : nullptr;
    }
    case LWStyleKind::section: {
      LWSectionStyleEditor editor(static_cast<LWSectionStyle*>(style), styleSet, parent);
      return editor.runEditingSession(false) ? pf::Ref<LWStyle>(editor.editedStyle()) : nullptr;
    }
    case LWStyleKind::list: {
      LWListStyleEditor editor(static_cast<LWListStyle*>(style), styleSet, parent);
      return editor.runEditingSession(false) ? pf::Ref<LWStyle>(editor.editedStyle()) : nullptr;
    }
    case LWStyleKind::note: {
      LWNoteStyleEditor editor(static_cast<LWNoteStyle*>(style), styleSet, parent);
      return editor.runEditingSession(false) ? pf::Ref<LWStyle>(editor.editedStyle()) : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace

bool LWStyleKindHasEditor(LWStyleKind) { return true; }

// Note and list styles have their own rules for finding a style; the other kinds ask the document
// for the style at the selection.
LWStyle* LWStyleToEdit(LWTavrenDocument& document, LWStyleKind kind) {
  switch (kind) {
    case LWStyleKind::note:
      return LWNoteStyleToEdit(document);
    case LWStyleKind::list:
      return LWListStyleToEdit(document);
    default:
      return document.styleAtSelection(kind);
  }
}

bool LWCanEditDocumentStyle(LWTavrenDocument& document, LWStyleKind kind, const LWStyle* style) {
  if (!LWStyleKindHasEditor(kind) || !document.editingEnabled() || !document.textModel()) return false;
  // A style given by the caller must be of the kind asked for; a paragraph style passed with the
  // section kind is refused.
  if (style) return style->styleKind() == kind;
  return LWStyleToEdit(document, kind) != nullptr;
}

bool LWEditDocumentStyle(LWTavrenDocument& document, LWStyleKind kind, LWStyle* style, QWidget* parent) {
  if (!LWCanEditDocumentStyle(document, kind, style)) return false;
  // The document may drop the style while the session runs (a window closed behind the modal one): it is held.
  const pf::Ref<LWStyle> held(style ? style : LWStyleToEdit(document, kind));
  const pf::Ref<LWStyle> edited = runEditor(held.get(), document.textModel()->styleSet(), document.paperSize(), parent);
  // The modal session runs an event loop in which the document can change, so the text model is
  // asked for again before the copy is applied. Cancel leaves edited null and the document
  // untouched.
  return edited && document.textModel() && document.applyEditedStyle(held.get(), edited.get());
}

bool LWEditStyleOfSet(LWStyle* style, LWStyleSet* styleSet, QWidget* parent) {
  if (!style || !LWStyleKindHasEditor(style->styleKind())) return false;
  const pf::Ref<LWStyle> held(style);
  // There is no document to give a paper size, so an empty one is passed; of the editors here the
  // page editor alone receives it.
  const pf::Ref<LWStyle> edited = runEditor(style, styleSet, {0, 0}, parent);
  if (!edited) return false;
  style->applyStyle(edited.get());
  return true;
}

// The strings are literals, so callers may keep the pointer; a kind without a command gives an
// empty string and not null.
const char* LWEditStyleAction(LWStyleKind kind) {
  switch (kind) {
    case LWStyleKind::page:
      return "tavrenEditPageStyle:";
    case LWStyleKind::paragraph:
      return "tavrenEditParagraphStyle:";
    case LWStyleKind::character:
      return "tavrenEditCharacterStyle:";
    case LWStyleKind::section:
      return "tavrenEditSectionStyle:";
    case LWStyleKind::list:
      return "tavrenEditListStyle:";
    case LWStyleKind::note:
      return "tavrenEditNoteStyle:";
    default:
      return "";
  }
}

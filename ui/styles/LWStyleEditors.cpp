#include "ui/styles/LWStyleEditors.h"

#include "document/LWTavrenDocument.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "ui/styles/LWPageStyleEditor.h"
#include "ui/styles/LWParagraphStyleEditor.h"

namespace {

bool hasEditor(LWStyleKind kind) { return kind == LWStyleKind::page || kind == LWStyleKind::paragraph; }

}  // namespace

bool LWCanEditDocumentStyle(const LWTavrenDocument& document, LWStyleKind kind, const LWStyle* style) {
  if (!hasEditor(kind) || !document.editingEnabled() || !document.textModel()) return false;
  if (style) return style->styleKind() == kind;
  return document.styleAtSelection(kind) != nullptr;
}

bool LWEditDocumentStyle(LWTavrenDocument& document, LWStyleKind kind, LWStyle* style, QWidget* parent) {
  if (style && style->styleKind() != kind) return false;
  switch (kind) {
    case LWStyleKind::page:
      return LWEditPageStyle(document, static_cast<LWPageStyle*>(style), parent);
    case LWStyleKind::paragraph:
      return LWEditParagraphStyle(document, static_cast<LWParagraphStyle*>(style), parent);
    default:
      return false;
  }
}

const char* LWEditStyleAction(LWStyleKind kind) {
  switch (kind) {
    case LWStyleKind::page:
      return "tavrenEditPageStyle:";
    case LWStyleKind::paragraph:
      return "tavrenEditParagraphStyle:";
    default:
      return "";
  }
}

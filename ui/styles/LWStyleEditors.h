#pragma once
// The one way the product opens a style of a document in its editor: the page, paragraph, character and section
// styles each in their own editor, the result taken by the document as one undo step.

#include <QWidget>

#include "model/styles/LWStyle.h"

class LWTavrenDocument;

// Whether the document has an editor for the kind (its style at the selection when style is null).
bool LWCanEditDocumentStyle(const LWTavrenDocument& document, LWStyleKind kind, const LWStyle* style);
// Runs the kind's editor over style (null: the kind's style at the selection); true when it ended with Save.
bool LWEditDocumentStyle(LWTavrenDocument& document, LWStyleKind kind, LWStyle* style, QWidget* parent);
// The menu command of a kind ("tavrenEditParagraphStyle:"), empty for a kind without an editor.
const char* LWEditStyleAction(LWStyleKind kind);

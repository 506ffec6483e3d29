#pragma once
// The one way the product opens a style in its editor: every kind of style in its own editor. A document takes the result as one undo step; a style set being edited (the style sets
// window's working copy) takes it into the style itself.

#include <QWidget>

#include "model/styles/LWStyle.h"

class LWStyleSet;
class LWTavrenDocument;

// The style of the kind an editor opens when given none: the style at the selection (a list style: the set's first
// when the paragraph has none; a note style: the selected note's stream's, else the first stream's); null for none.
LWStyle* LWStyleToEdit(LWTavrenDocument& document, LWStyleKind kind);
// Whether the document has an editor for the kind (its style at the selection when style is null).
bool LWCanEditDocumentStyle(LWTavrenDocument& document, LWStyleKind kind, const LWStyle* style);
// Runs the kind's editor over style (null: the kind's style at the selection); true when it ended with Save and
// the document took the result. The paragraph and list style editors get their margin ruler from
// the sheets of the window parent is or stands in (LWFieldSheets; none: no ruler).
bool LWEditDocumentStyle(LWTavrenDocument& document, LWStyleKind kind, LWStyle* style, QWidget* parent);
// Whether a style of the kind has an editor.
bool LWStyleKindHasEditor(LWStyleKind kind);
// Runs the style's editor for a style of set outside any document; on Save the style takes the result.
bool LWEditStyleOfSet(LWStyle* style, LWStyleSet* styleSet, QWidget* parent);
// The menu command of a kind ("tavrenEditParagraphStyle:"), empty for a kind without an editor.
const char* LWEditStyleAction(LWStyleKind kind);

#pragma once
// The selection of a saved document travels inside its text: just before the document is archived, private-use
// marks are put into the text where the selection is (U+F300 before the first selected character and U+F301 after
// the last, or one U+F302 at a caret); right after archiving they are taken out again. Reading scans the text (and,
// when asked, the notes' texts) for the marks, rebuilds the selection from where they stand and removes them.
//
// The marks are written into the model's raw strings: no undo, no damage, no client is told. The receiver is the
// main text; the operations move on to a note's or a table cell's own text by themselves. Text arriving from
// outside never brings marks of its own: stringByRemovingSelectionSentinels and removeAllSelectionSentinels strip
// them (the rich-text reader already turns raw ones into U+FFFD).

#include <cstdint>

#include "foundation/text/LWTextLocation.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

inline constexpr char16_t kLWSelectionAnchorSentinel = 0xF300;
inline constexpr char16_t kLWSelectionEndSentinel = 0xF301;
inline constexpr char16_t kLWSelectionInsertionPointSentinel = 0xF302;

// The three marks; made once.
const pf::CharacterSet& selectionSentinelsCharacterSet();

// Inserts a one-character string of the mark with the attributes of the character at index (the last one when
// index is the length). Answers false, logged, when index lies past the end.
bool insertSentinel(pf::MutableAttributedString& text, char16_t sentinel, uint32_t index);

// Puts the marks for a range of the main text (part null or the main column) or of a note's text. A part other than
// those, a location inside an inline element, a range that does not lie in its text (or would put the end mark past
// the end-of-text character) are logged and change nothing; the answer says whether the marks went in.
bool insertSelectionSentinels(pf::MutableAttributedString& mainText, LWTextLocationRange range,
                              const LWDocumentPart* part);
// Takes out the marks insertSelectionSentinels put in for the same range and part (or the scan found). It deletes
// only what is a mark of the expected kind at the expected place: otherwise it logs and deletes nothing.
bool removeSelectionSentinels(pf::MutableAttributedString& mainText, LWTextLocationRange range,
                              const LWDocumentPart* part);

// Finds the marks in the text (tables included), with digInNotes in the notes' texts when the text has none, and
// removes them. Answers true with the range (in the text without the marks) and, when asked, its part (the main
// column or the note's part). An end mark without an anchor, or anchor and end in different texts, is logged and
// answers false; so does a text without marks.
bool scanAndRemoveSentinels(pf::MutableAttributedString& text, LWTextLocationRange* range,
                            pf::Ref<LWDocumentPart>* part, bool digInNotes);

// Removes every mark from the text and its tables (with digInNotes also from the notes' texts); answers how many.
uint32_t removeAllSelectionSentinels(pf::MutableAttributedString& text, bool digInNotes);
// The string without marks (the same string when it holds none).
pf::String stringByRemovingSelectionSentinels(const pf::String& string);

#pragma once
// The notation of temporary citations and the text operations on citations: reading options and groups out of a
// temporary citation, making a citation object of it, its short display form, the text before a citation that a
// verification request carries, switching citations back to their temporary form, and turning delimited text into
// citations, in the main text and, when asked, in notes and table cells.
//
// Marks: "[" … "]" around the whole and every "{", "}", "~" are dropped; leading "!" (self-removing), "*" (not
// enclosed) and "_" (never superscript) are options; ";" separates a group, "@" starts a citation's extras, "#" a
// part the display form leaves out; two U+0003 separate prefix text, citation and suffix text.

#include <string>
#include <vector>

#include "model/citations/LWExternalCitation.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/String.h"

class LWExportVariableProvider;
class LWAutotitleSetup;
class LWXRefMap;
class LWNoteStreamContainer;

pf::String stripCitationExtras(const pf::String& text);
std::vector<pf::String> breakToIndividualCitationsAndStripExras(const pf::String& text);
pf::String stringByFilteringForTempCitation(const pf::String& text);
void filterForTempCitation(std::u16string& text);
void filterForTempCitationAndExtractOptions(std::u16string& text, bool* selfRemove, bool* dontEnclose,
                                            bool* suppressSuperscript);
// A new citation of the text with the given character attributes, or null when nothing is left after filtering.
pf::Ref<LWExternalCitation> stringToCitation(const pf::String& text, const pf::Dictionary* characterAttributes,
                                             pf::String* prefixText, pf::String* suffixText);
pf::String stringByStrippingCitationForDisplay(const pf::String& text);

// The plain text before the citation at the offset (at most its last 150 characters), or the localized
// "<citation at the beginning of text>".
pf::String extractPreTextAtOffset(const pf::AttributedString& text, uint32_t offset, LWExportVariableProvider* variables,
                                  LWAutotitleSetup* autotitleSetup, LWNoteStreamContainer* noteStreamContainer,
                                  LWXRefMap* referenceResolver);

// The next citation in document order from start (a note's citations where its note character stands): its
// location and run length, the part it lies in going to foundPart; the not-found location and length 0 when none.
// The next citation character at or after from, or the next note or table character when the walk digs into
// notes or tables; pf::NotFound when none. The text is read in pieces, never flattened, so a walk that edits as
// it goes stays linear.
uint32_t LWNextCitationStop(const pf::AttributedString& text, uint32_t from, bool notes, bool tables);

LWTextLocationRange findNextCitationStartingAt(const pf::AttributedString& root, LWTextLocation start,
                                               const LWDocumentPart& part, pf::Ref<LWDocumentPart>* foundPart);

// Citations shown in their final form go back to their temporary form. A changed note gets a new note; a table is
// copied once, at its first changed cell. Answers whether anything changed.
bool switchCitationsToTempDisplay(pf::MutableAttributedString& text, bool digInNotes, bool digInTables);
// Every text between the opening and the closing string (both included) that makes a citation becomes one.
bool convertTextToCitations(pf::MutableAttributedString& text, const pf::String& opening, const pf::String& closing,
                            bool digInNotes, bool digInTables);

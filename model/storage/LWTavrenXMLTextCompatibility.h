#pragma once
// The one entry through which every text read from a document passes before its owner builds on it: it brings a
// text written by an older version to the current text model, by the kind of text and the version its owner read.
//
// Kinds: 0 document text from the XML archive (version: the text model's "version" attribute, 0 when absent),
// 1 document text from the old binary archive, 2 note text (binary), 3 header or footer text of an old page model,
// 4 header and footer texts of page kinds (binary), 5 the same from the XML archive, 6 table-cell text (binary);
// other kinds are left alone.
//
// Conversions, by kind and version: the old date character U+06FC becomes U+F6FC; texts of the 1.1 format (binary
// document texts of version 0) get, run by run, a character style in place of their raw platform "Font" and "Size"
// (the font's installed family and face, else "Lucida Grande" "Regular"; the size; black), equal styles shared;
// texts from before 2.0 get one
// imported section style and the left-to-right column order; citations that stood one after another become one
// citation whose temporary text joins theirs with "; " (one entry per citation run, however many characters it
// covers), inside notes and table cells too; autotitles are recompiled as styled autotitles from their flow's
// regular format, inside header and footer texts or table cells as the kind asks; the old per-run
// "characterLanguage" becomes the text language "language" (through the run's value, else its character style's old
// language in its variation; the text language comes from the language lookup by OpenType tag, else the default
// language) and is removed, in every nested text (table cells, notes, autotitle titles, citation texts, reference
// format components, header and footer texts). A table whose cells change is replaced by a copy, so other holders
// of the table read are not affected. Autotitle runs are then made as long as their titles need with their flow's
// regular format (XML document texts up to version 2, every binary document text; adjustAutotitleModelLengths,
// through the length calculator layout installs).

#include <cstdint>

#include "model/values/LWTextLanguage.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWAutotitleSetup;

namespace LWTavrenXMLTextCompatibility {

enum Kind : int {
  XMLDocumentText = 0,
  BinaryDocumentText = 1,
  BinaryNoteText = 2,
  OldPageModelText = 3,
  BinaryPageKindTexts = 4,
  XMLPageKindTexts = 5,
  BinaryCellText = 6,
};

// The text language of an OpenType language tag, or null; installed by whoever holds the text languages.
using LanguageLookup = LWTextLanguage* (*)(uint32_t openTypeTag);
void setLanguageLookup(LanguageLookup lookup, LWTextLanguage* defaultLanguage);

// The PostScript name of a platform font value (the "Font" of 1.1-format runs), or the null string when the value is
// not a font the reader knows. The platform's font files are read without one; the layout library installs the
// reader of its own platform fonts.
using PlatformFontNameReader = pf::String (*)(const pf::Object* font);
void setPlatformFontNameReader(PlatformFontNameReader reader);

// Replaces text when a conversion makes a new text; otherwise changes it in place (when mutable) or leaves it.
// autotitleSetup is the setup read beside a document text (null elsewhere).
void compatibilityProcessText(pf::Ref<pf::AttributedString>& text, int kind, uint32_t version,
                              LWAutotitleSetup* autotitleSetup = nullptr);

// The steps, for callers and tests.
pf::Ref<pf::AttributedString> attributedStringByConvertingOldStyleDateCharacter(const pf::Ref<pf::AttributedString>& text);
void convertFromPre20(pf::MutableAttributedString& text);
// Every run of the text gets "characterStyle": a style of the main family and face of its "Font" looked up by
// PostScript name (installed fonts and the platform's font aliases; "Lucida Grande" "Regular" for a missing or
// unknown font), the run's "Size" as a float (12, the platform's default, for a run without a usable size) and
// black; runs of equal family, face and size share one style. "Font" and "Size" are removed.
void convertFromTavren11Format(pf::MutableAttributedString& text);
// The run step of the language conversion alone.
void convertCharacterLanguageToTextLanguage(pf::MutableAttributedString& text, LWTextLanguage* defaultLanguage);

// Where the language conversion digs.
struct LanguageDigging {
  bool tables = false, citations = false, autotitles = false, references = false, notes = false, pages = false;
};
void convertCharacterLanguageToTextLanguage(pf::MutableAttributedString& text, const LanguageDigging& dig,
                                            LWTextLanguage* defaultLanguage);
// Answers whether anything changed.
bool groupConsecutiveCitations(pf::MutableAttributedString& text, bool digInNotes, bool digInTables);
void convertOldCitations(pf::MutableAttributedString& text);
pf::Ref<pf::MutableAttributedString> attributedStringByConvertingOldCitations(const pf::AttributedString& text);
// Answers whether anything changed; setup may be null (the titles then take the surrounding attributes).
bool convertAutotitlesToStyled(pf::MutableAttributedString& text, const LWAutotitleSetup* setup, bool digInPages,
                               bool digInTables);

}  // namespace LWTavrenXMLTextCompatibility

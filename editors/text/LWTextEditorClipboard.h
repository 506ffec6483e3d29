#pragma once
// The clipboard forms of the text editor (LWTextEditorClipboard.cpp) besides the platform's string, RTF, file-name
// and image forms, and the helpers that turn a pasteboard into the form one paste command wants.

#include <cstdint>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Pasteboard.h"

class LWTextEditor;

class LWImageData;
class LWStyleEnvironment;
class LWNoteStreamContainer;

// Text in the own rich-text archive form.
inline const char* const LWTavrenAttributedStringPasteboardType = "LWTavrenAttributedStringXML";
// One kind of attributes, keys in their XML names, archived as a package.
inline const char* const LWTavrenCharacterAttributesPasteboardType = "LWTavrenCharacterAttributesXML";
inline const char* const LWTavrenParagraphAttributesPasteboardType = "LWTavrenParagraphAttributesXML";
inline const char* const LWTavrenListAttributesPasteboardType = "LWTavrenListAttributesXML";
// Copied table cells: rows of cell texts (editors/tables/LWTableCellArrayArchive.h).
inline const char* const LWTavrenTableCellArrayPasteboardType = "LWTavrenTableCellArrayXML";
// One citation ({"citation": the citation}), an inline image ({"image": ...}), image bytes ({"image-data": ...}).
inline const char* const LWTavrenCitationPasteboardType = "LWTavrenCitationPasteboardType";
// A citation as the outside reference manager writes it: its citation text; the records it cites (XML); the flavour
// that only says a citation comes.
inline const char* const LWExternalCitationPasteboardType = "TavrenExternalCitationPasteboardType";
inline const char* const LWReferenceManagerRecordPasteboardType = "CorePasteboardFlavorType 0x52454658";
inline const char* const LWReferenceManagerCitationPasteboardType = "CorePasteboardFlavorType 0x53524345";
inline const char* const LWTavrenImagePasteboardType = "LWTavrenImagePasteboardType";
inline const char* const LWTavrenImageDataPasteboardType = "LWTavrenImageDataPasteboardType";
// Empty data: the copied selection was a whole-word selection.
inline const char* const LWSmartPastePasteboardType = "NeXT smart paste pasteboard type";
// The pasteboard the attribute and plain-text paste commands build their one form on.
inline const char* const LWPrivatePasteboardName = "Tavren private pasteboard";

// The pasteboard a paste of one kind reads: 0 character, 1 paragraph, 2 list attributes, 3 plain text. One that
// already holds the kind's attributes is answered itself; the attributes of copied text's first character, or its
// plain string, are put on the private pasteboard; null when the pasteboard holds nothing of the kind.
pf::Pasteboard* LWConvertedPasteboardWithType(pf::Pasteboard& pasteboard, int32_t kind,
                                              LWStyleEnvironment* environment);

// The text of RTF data as pasted text (its styles matched in the environment, its notes' streams joining those of
// the container; no closing paragraph break); null when the data cannot be read.
pf::Ref<pf::MutableAttributedString> LWPastedTextOfRTFData(const pf::Data& rtf, LWStyleEnvironment* environment,
                                                           LWNoteStreamContainer* streams);

// The image of a pasteboard's first image form or image file, checked to decode. Null when there is none, or with
// *message set when the bytes or the file cannot be read as an image.
pf::Ref<LWImageData> LWImageDataWithPasteboard(const pf::Pasteboard& pasteboard, pf::String* message);

// Pastes an image file into the editor at its selection through the private pasteboard, as a copied image is
// pasted. A file that is not an image the program can draw (its bytes of a kind that is read, a bitmap's pixels
// decoding) inserts nothing and sets *message to say why.
bool LWPasteImageFileIntoEditor(LWTextEditor& editor, const pf::String& path, bool select, pf::String* message);

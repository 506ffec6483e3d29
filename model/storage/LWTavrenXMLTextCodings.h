#pragma once
// Installs the rich text as the coding of the texts that model values hold without knowing the document storage
// (the header and footer texts of page styles, and those held as page attributes): written with paragraphs and
// lists, read back ending with U+0003;
// the coding of the texts of notes, table cells and autotitle titles (LWModelTextCoding); and the builder of the
// floating elements of a page range.
// Whatever starts the engine calls it once; LWTavrenXMLRemoveTextCodings takes it out again (tests).

void LWTavrenXMLInstallTextCodings();
void LWTavrenXMLRemoveTextCodings();

#pragma once
// What reading and writing documents needs from the layers below, installed by the storage itself whenever a
// document storage is made: the rich-text codings of the texts that model values hold (notes, cells, titles, header
// and footer texts) and, when no font class is registered (a program without the layout library), the names-only
// font class, so that every font survives a read and a save. What is installed already is left alone, so the layout
// library's own font class stays. Main thread only, like the document storage.
void LWTavrenStorageStartup();

#pragma once
// What the layout library gives the layers below it, installed once per process: the character database, the
// line-break table, the concrete character font class, the hyphenator of paragraph styles, the rich-text codings of
// texts inside model objects, the effective-attribute queries of editing, the note layout-cache hooks, the reader of
// platform font names for the conversion of older texts and the page layout of documents before format 1.9.
//
// It runs by itself while the program loads: every program linked with the layout library has this file's object
// linked in (the library's link interface names LWTavrenLayoutStartsItself) and its static initialiser installs
// everything before main. Calling LWTavrenLayoutStartup() again does nothing; calls from several threads wait for
// the first.

extern "C" const char LWTavrenLayoutStartsItself;

void LWTavrenLayoutStartup();

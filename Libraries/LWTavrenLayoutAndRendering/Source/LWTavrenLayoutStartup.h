#pragma once
// The process start-up that every program laying out documents runs once before the first document is read: the
// character database, the line-break table, the concrete character font class, the hyphenator of paragraph styles
// and the rich-text codings of texts inside model objects. Further calls do nothing; calls from several threads
// wait for the first.

void LWTavrenLayoutStartup();

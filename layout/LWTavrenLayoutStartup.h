#pragma once
// The process start-up that every program laying out documents runs once before the first document is read: the
// character database, the line-break table, the concrete character font class, the hyphenator of paragraph styles,
// the rich-text codings of texts inside model objects and the reader of platform font names for the conversion of
// older texts. Further calls do nothing; calls from several threads wait for the first.

void LWTavrenLayoutStartup();

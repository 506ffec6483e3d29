#pragma once
// Stored identifiers: a kind prefix, a hyphen and a new lower-case UUID.

#include "platform/foundation/String.h"

// A new UUID in its 36-character hyphenated form, lower case.
pf::String generateUUID();
// The format, whose one "%@" is filled with a new UUID.
pf::String generateUUIDWithFormat(const pf::String& format);

inline const char* const LWCharacterStyleIDFormat = "LWCS-%@";
inline const char* const LWParagraphStyleIDFormat = "LWPS-%@";
inline const char* const LWListStyleIDFormat = "LWLS-%@";
// Section styles and style sets share one prefix.
inline const char* const LWSectionStyleIDFormat = "LWSS-%@";
inline const char* const LWStyleSetIDFormat = "LWSS-%@";
inline const char* const LWPageStyleIDFormat = "LWAS-%@";
inline const char* const LWNoteStyleIDFormat = "LWNS-%@";
inline const char* const LWTextLanguageIDFormat = "LWTL-%@";
inline const char* const LWNoteStreamIDFormat = "NS-%@";
inline const char* const LWCrossReferenceIDFormat = "xr-%@";
inline const char* const LWFloatingElementIDFormat = "FE-%@";

#pragma once
// Texts shown to the user, looked up by key in the English string tables of the resources folder:
// <resources>/strings/<Table>.strings, each line of the form "key" = "value"; (see parseStringsFile).

#include <unordered_map>

#include "platform/foundation/String.h"

namespace pf {

// The text for key in table ("Localizable" when null or empty). A key the table lacks, or a table that is missing or
// cannot be read, answers defaultValue, or the key itself when defaultValue is null or empty. Tables are read once
// and kept. Safe to call from any thread.
String localizedString(const String& key, const String& table = String(), const String& defaultValue = String());

// Forgets the tables read so far, so that the next lookups read them again (after the resources folder changed).
void resetLocalizationCache();

// Reads a strings table: UTF-8 (with or without a byte-order mark) or UTF-16 with a byte-order mark. Entries are
// `"key" = "value";` or `"key";` (the key is its own value); keys and values may also be bare words of letters,
// digits and _$+/:.-; /* */ and // comments are skipped. Quoted text takes the escapes \" \\ \n \t \r \a \b \f \v,
// \U or \u followed by up to four hexadecimal digits, and up to three octal digits. A later entry replaces an
// earlier one of the same key. On a syntax error, reading stops: the entries before it are kept and error (when
// given) receives a message naming the line.
std::unordered_map<String, String> parseStringsFile(const void* bytes, size_t length, String* error = nullptr);

}  // namespace pf

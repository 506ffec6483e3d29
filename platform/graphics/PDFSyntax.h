#pragma once
// The pieces of PDF syntax the PDF writer puts together: numbers (written without printf: the shortest decimal of
// at most the given places, no exponent), names, strings and text strings, and deflated stream data.

#include <cstdint>
#include <string>
#include <string_view>

namespace pf::pdf {

// A real with at most `places` decimals (trailing zeros and a lone point dropped; -0 and values that are not finite
// as 0), a space before it unless out is empty or ends in a delimiter.
void appendNumber(std::string& out, double value, int places = 3);
void appendInteger(std::string& out, int64_t value);
// "n 0 R".
void appendReference(std::string& out, uint32_t object);
// A name: / and its bytes, those outside the regular printable ones written as #xx.
void appendName(std::string& out, std::string_view name);
// A string of bytes as a literal string, with the delimiters and the backslash escaped.
void appendLiteralString(std::string& out, std::string_view bytes);
// A string of bytes in hexadecimal, <…>.
void appendHexString(std::string& out, std::string_view bytes);
// A text string from UTF-8: as a literal string when it is printable ASCII, else UTF-16BE with its byte-order mark
// in hexadecimal. Unpaired or broken sequences become U+FFFD.
void appendTextString(std::string& out, std::string_view utf8);
// UTF-16BE bytes of UTF-8 text (broken sequences as U+FFFD).
std::string utf16BE(std::string_view utf8);

// The bytes compressed in the zlib format (FlateDecode) at a level of 1 (fastest) to 12 (smallest).
std::string deflate(std::string_view bytes, int level);

}  // namespace pf::pdf

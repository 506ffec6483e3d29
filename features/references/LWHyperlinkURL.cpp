/*
 * Takes hyperlink URLs apart into scheme, address, anchor and subject, and builds web, mail and
 * file URLs from such fields. Splitting cuts at the delimiters first and decodes afterwards,
 * leaving escaped delimiters as they are; building escapes again but keeps escapes that are
 * already valid. Together this lets an address go through a split and a rebuild without an escaped
 * "#" or "?" turning into a real one.
 */
#include "features/references/LWHyperlinkURL.h"

#include <cctype>

namespace {

// Answers -1 for anything but a hex digit, which the callers use to recognize a malformed escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A scheme as URLs spell it: a letter, then letters, digits, "+", "-" or ".".
bool isScheme(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// The scheme the text starts with, when what precedes its first ":" is one and is meant as one: followed by "//",
// or one of the schemes written without it. "example.com:8080" names a host and a port, not a scheme.
bool takeScheme(const std::string& text, std::string* scheme, std::string* rest) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  std::string candidate = text.substr(0, colon);
  if (!isScheme(candidate)) return false;
  std::string after = text.substr(colon + 1);
  std::string lower;
  for (char c : candidate) lower += char(std::tolower(static_cast<unsigned char>(c)));
  // This test is what turns "example.com:8080" away: "example.com" is spelled like a scheme, but
  // no "//" follows and it is not in the list below. The outputs are written only on success, the
  // scheme in lower case and the rest still with its slashes.
  const bool slashes = after.compare(0, 2, "//") == 0;
  if (!slashes && lower != "mailto" && lower != "file" && lower != "news" && lower != "tel") return false;
  *scheme = lower;
  *rest = after;
  return true;
}

}  // namespace

// Works byte by byte, so an escaped UTF-8 character is put together again from its bytes. A "%"
// without two hex digits after it is copied as it stands.
std::string LWPercentDecode(const std::string& text, bool keepDelimiters) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      const char decoded = char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      // These three stay escaped on request, because decoded they would read as an escape, an
      // anchor or a query when the URL is built again: "a%20b%23c" becomes "a b%23c".
      if (keepDelimiters && (decoded == '%' || decoded == '#' || decoded == '?')) {
        out += text.substr(i, 3);
        i += 2;
        continue;
      }
      out += decoded;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string LWPercentEscape(const std::string& text) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A "%" that already starts an escape is kept, so escaping twice changes nothing more: "a%20b"
    // stays the same, while "50%" becomes "50%25".
    const bool validEscape = c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0;
    // "#", "?" and "&" are not escaped here, since they may be meant as delimiters; callers for
    // which they are plain text replace them themselves.
    if (c <= 0x20 || c >= 0x7F || (c == '%' && !validEscape) || std::string("<>\"\\^`{|}").find(char(c)) != std::string::npos) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

LWHyperlinkURLComponents LWSplitHyperlinkURL(const std::string& url) {
  LWHyperlinkURLComponents parts;
  std::string rest;
  // Text without a recognized scheme is taken whole as an http address.
  if (!takeScheme(url, &parts.scheme, &rest)) {
    parts.scheme = "http";
    rest = url;
  }
  if (rest.compare(0, 2, "//") == 0) rest.erase(0, 2);
  if (parts.scheme == "file") {
    const size_t slash = rest.find('/');
    // Drops a host before the path, so "localhost/a/b" leaves "/a/b". Text without a slash is left
    // alone.
    if (slash != std::string::npos) rest.erase(0, slash);
  } else if (parts.scheme == "mailto") {
    const size_t query = rest.find('?');
    if (query != std::string::npos) {
      std::string first = rest.substr(query + 1);
      rest.erase(query);
      // Only the first parameter is looked at, and the whole query leaves the address:
      // "x?subject=Hi%20there&cc=y" gives the address "x" and the subject "Hi there".
      first = first.substr(0, first.find('&'));
      const size_t equals = first.find('=');
      if (equals != std::string::npos && first.substr(0, equals) == "subject")
        parts.subject = LWPercentDecode(first.substr(equals + 1));
    }
  } else if (parts.scheme == "http" || parts.scheme == "https") {
    // The anchor is cut off before the address is decoded, so an escaped "#" in the path is not
    // mistaken for its start. The anchor itself stays as written. "host/a%20b%23c#top" gives the
    // address "host/a b%23c" and the anchor "top".
    const size_t hash = rest.find('#');
    if (hash != std::string::npos) {
      parts.anchor = rest.substr(hash + 1);
      rest.erase(hash);
    }
  }
  parts.address = LWPercentDecode(rest, true);
  return parts;
}

std::string LWWebHyperlinkURL(const std::string& field, const std::string& anchor) {
  std::string scheme = "http", rest = field;
  std::string given, after;
  // A scheme typed into the field wins over the default http. Slashes before the host are then
  // removed, since "://" is added below.
  if (takeScheme(field, &given, &after)) {
    scheme = given;
    rest = after;
  }
  while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  std::string url = scheme;
  url += "://";
  url += LWPercentEscape(rest);
  if (!anchor.empty()) {
    url += '#';
    url += LWPercentEscape(anchor);
  }
  return url;
}

std::string LWMailHyperlinkURL(const std::string& address, const std::string& subject) {
  std::string url = "mailto:";
  url += LWPercentEscape(address);
  if (!subject.empty()) {
    // The subject is one query parameter: its own "&", "#" and "?" are escaped too.
    std::string escaped;
    // Left bare, an "&" would end the subject when LWSplitHyperlinkURL reads it back. "Q&A #2"
    // becomes "Q%26A%20%232".
    for (char c : LWPercentEscape(subject))
      escaped += c == '&' ? std::string("%26") : c == '#' ? std::string("%23") : c == '?' ? std::string("%3F") : std::string(1, c);
    url += "?subject=";
    url += escaped;
  }
  return url;
}

// The path should start with "/", because LWSplitHyperlinkURL drops what stands before the first
// slash as a host. "/a b#1.txt" is written as "/a%20b%231.txt" after the scheme.
std::string LWFileHyperlinkURL(const std::string& path) {
  std::string url = "file://";
  // A file name's own "#" and "?" are no anchor and no query.
  for (char c : LWPercentEscape(path)) url += c == '#' ? std::string("%23") : c == '?' ? std::string("%3F") : std::string(1, c);
  return url;
}

#pragma once
// A hyperlink's address taken apart into the fields of the hyperlink panel (a web address with its anchor, an e-mail
// address with its subject, a file's path) and put together again from them. Every part is percent-decoded as
// UTF-8 when taken apart and escaped again when put together; what a person types without a scheme is a web
// address, so "example.com:8080/x" keeps its port and becomes "http://example.com:8080/x".

#include <string>

#include "platform/foundation/String.h"

struct LWHyperlinkURLComponents {
  std::string scheme;   // "http" when the address names none
  std::string address;  // decoded; for a file its path
  std::string subject;  // mailto only, decoded
  std::string anchor;   // http and https only, as written
};

LWHyperlinkURLComponents LWSplitHyperlinkURL(const std::string& url);
// The web address from the panel's address field (a scheme in it is kept, leading slashes after it dropped) and its
// anchor (none when empty).
std::string LWWebHyperlinkURL(const std::string& field, const std::string& anchor);
std::string LWMailHyperlinkURL(const std::string& address, const std::string& subject);
std::string LWFileHyperlinkURL(const std::string& path);
// Percent escapes decoded as UTF-8 (malformed ones kept as written), and characters a URL never holds raw escaped.
// With keepDelimiters, the escapes of "%", "#" and "?" stay as written, so an address taken apart and put together
// again means what it meant.
std::string LWPercentDecode(const std::string& text, bool keepDelimiters = false);
std::string LWPercentEscape(const std::string& text);

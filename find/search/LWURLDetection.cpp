/*
 * Cuts the first unbroken run of URL characters out of a text and tries three readings of it in a
 * fixed order: a link with a scheme, a mail address, a bare host name. The first reading that fits
 * decides. Its string goes through answer, which drops it when isValidURL objects, and no other
 * reading or later part of the text is tried after that. The work is done on views into the
 * caller's string, and characters are copied only to look up a domain or build the link.
 */
#include "find/search/LWURLDetection.h"

#include <algorithm>
#include <string_view>

namespace {

// A space, a double quote, an angle bracket or a letter outside ASCII ends the run.
constexpr std::u16string_view kURLCharacters =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.~!*'();:@&=+$,/?%#[]";
// Without colon, slash and at sign, a host run stops before a port or path: "example.com:80/a"
// gives "example.com".
constexpr std::u16string_view kHostCharacters =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.~";

// The known top-level domains, sorted for a binary search.
constexpr std::string_view kTopLevelDomains[] = {
    "ac", "ad", "ae", "aero", "af", "ag", "ai", "al", "am", "an", "ao", "aq", "ar", "arpa", "as", "asia", "at", "au",
    "aw", "ax", "az", "ba", "bb", "bd", "be", "bf", "bg", "bh", "bi", "biz", "bj", "bm", "bn", "bo", "br", "bs", "bt",
    "bv", "bw", "by", "bz", "ca", "cat", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "com",
    "coop", "cr", "cu", "cv", "cw", "cx", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec", "edu", "ee", "eg",
    "er", "es", "et", "eu", "fi", "fj", "fk", "fm", "fo", "fr", "ga", "gb", "gd", "ge", "gf", "gg", "gh", "gi", "gl",
    "gm", "gn", "gov", "gp", "gq", "gr", "gs", "gt", "gu", "gw", "gy", "hk", "hm", "hn", "hr", "ht", "hu", "id", "ie",
    "il", "im", "in", "info", "int", "io", "iq", "ir", "is", "it", "je", "jm", "jo", "jobs", "jp", "ke", "kg", "kh",
    "ki", "km", "kn", "kp", "kr", "kw", "ky", "kz", "la", "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly",
    "ma", "mc", "md", "me", "mg", "mh", "mil", "mk", "ml", "mm", "mn", "mo", "mobi", "mp", "mq", "mr", "ms", "mt",
    "mu", "museum", "mv", "mw", "mx", "my", "mz", "na", "name", "nc", "ne", "net", "nf", "ng", "ni", "nl", "no", "np",
    "nr", "nu", "nz", "om", "org", "pa", "pe", "pf", "pg", "ph", "pk", "pl", "pm", "pn", "post", "pr", "pro", "ps",
    "pt", "pw", "py", "qa", "re", "ro", "rs", "ru", "rw", "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sj", "sk",
    "sl", "sm", "sn", "so", "sr", "st", "su", "sv", "sx", "sy", "sz", "tc", "td", "tel", "tf", "tg", "th", "tj", "tk",
    "tl", "tm", "tn", "to", "tp", "tr", "travel", "tt", "tv", "tw", "tz", "ua", "ug", "uk", "us", "uy", "uz", "va",
    "vc", "ve", "vg", "vi", "vn", "vu", "wf", "ws", "xn", "xxx", "ye", "yt", "za", "zm", "zw"};

bool isKnownTopLevelDomain(std::u16string_view label) {
  // Narrowing to char loses nothing, because the labels passed in are cut from a run of
  // kHostCharacters, which are all ASCII.
  std::string ascii(label.begin(), label.end());
  return std::binary_search(std::begin(kTopLevelDomains), std::end(kTopLevelDomains), std::string_view(ascii));
}

// The longest run from `from` of characters in `set`.
std::u16string_view runOf(std::u16string_view text, size_t from, std::u16string_view set) {
  // `from` may equal the text's size, which gives an empty run; a larger value would make substr
  // throw.
  size_t end = from;
  while (end < text.size() && set.find(text[end]) != std::u16string_view::npos) ++end;
  return text.substr(from, end - from);
}

bool isHex(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether a URL can be made of the text: escapes are complete and there is at most one fragment mark.
bool isValidURL(std::u16string_view url) {
  size_t fragments = 0;
  for (size_t i = 0; i < url.size(); ++i) {
    // Both digits must lie inside the text: "a%41" passes, "a%4" does not.
    if (url[i] == '%' && !(i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2]))) return false;
    if (url[i] == '#' && ++fragments > 1) return false;
  }
  return true;
}

std::vector<pf::String> answer(std::u16string url) {
  if (!isValidURL(url)) return {};
  return {pf::String(std::move(url))};
}

// substr clips at the end of `s`, so a text shorter than the prefix compares unequal.
bool startsWith(std::u16string_view s, std::u16string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<pf::String> LWDetectURLs(const pf::String& text) {
  std::u16string_view s = text.view();
  size_t start = 0;
  // Leading white space and line ends are skipped.
  while (start < s.size() && (s[start] == ' ' || s[start] == '\t' || s[start] == '\n' || s[start] == '\r')) ++start;
  std::u16string_view run = runOf(s, start, kURLCharacters);
  if (run.empty()) return {};
  for (std::u16string_view scheme : {u"http://", u"https://", u"ftp://", u"mailto:"})
    if (startsWith(run, scheme)) return answer(std::u16string(run));
  size_t at = run.find(u'@');
  if (at != std::u16string_view::npos) {
    std::u16string_view user = run.substr(0, at);
    std::u16string_view domain = runOf(run, at + 1, kHostCharacters);
    if (!user.empty() && !domain.empty())
      return answer(u"mailto:" + std::u16string(user) + u"@" + std::u16string(domain));
  }
  std::u16string_view host = runOf(run, 0, kHostCharacters);
  if (host.empty()) return {};
  std::vector<std::u16string_view> labels;
  // Neighbouring dots, or a dot at either end, give empty labels, and these count as labels too.
  for (size_t from = 0;;) {
    size_t dot = host.find(u'.', from);
    labels.push_back(host.substr(from, dot == std::u16string_view::npos ? std::u16string_view::npos : dot - from));
    if (dot == std::u16string_view::npos) break;
    from = dot + 1;
  }
  if (labels.size() < 2) return {};
  if (labels.front() != u"www" && !isKnownTopLevelDomain(labels.back())) return {};
  // The host only served as the test; the link takes the whole run, with port, path and query.
  return answer(u"http://" + std::u16string(run));
}

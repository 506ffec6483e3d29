/*
 * Implements reference-counted UTF-16 strings with conversion, search, comparison, number reading
 * and checked formatting. Text enters through build, which allocates a Rep and fills its units
 * once; the transforming methods build a new string or share the old Rep when nothing changes. The
 * cached hash depends on units staying fixed after that. A null string, with no Rep, is distinct
 * from an empty one and is the usual answer to malformed UTF-8 or a format that does not fit.
 * Formatting walks the directives, checks each against its argument's kind and leaves numbers to
 * snprintf.
 */
#include "platform/foundation/String.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cerrno>
#include <clocale>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <locale.h>
#include <ostream>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Values.h"

namespace pf {

namespace {

// Code points above U+FFFF take two units, a high surrogate followed by a low one; a surrogate
// outside such a pair stands for no character.
bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Strict UTF-8 decoding: no overlong forms, no surrogates, nothing above U+10FFFF. Reads the code point at p
// (before end), advancing p; answers false for a malformed sequence.
inline bool nextUTF8(const unsigned char*& p, const unsigned char* end, char32_t& out) {
  unsigned char b = *p;
  if (b < 0x80) {
    out = b;
    ++p;
    return true;
  }
  int extra;
  char32_t cp, min;
  if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; min = 0x10000; }
  else return false;
  // Refuses a sequence cut off by the end: a lead byte wanting 2 more with 2 bytes left in total
  // gives 2 <= 2.
  if (end - p <= extra) return false;
  for (int i = 1; i <= extra; ++i) {
    unsigned char c = p[i];
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80. On failure p has not
  // moved, so a caller must stop rather than try again.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  out = cp;
  p += extra + 1;
  return true;
}

// The number of UTF-16 units of valid UTF-8, or -1 for invalid UTF-8.
long utf16LengthOfUTF8(std::string_view in) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  long n = 0;
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      ++n;
      continue;
    }
    char32_t cp;
    if (!nextUTF8(p, end, cp)) return -1;
    n += cp >= 0x10000 ? 2 : 1;
  }
  return n;
}

// Writes valid UTF-8 as UTF-16.
void decodeUTF8(std::string_view in, char16_t* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  while (p < end) {
    if (*p < 0x80) {
      *out++ = *p++;
      continue;
    }
    // The result is not tested because utf16LengthOfUTF8 must have accepted the same bytes before;
    // it also sized the output. For U+1F600 the remainder is 0xF600, whose upper bits 0x3D give
    // D83D and whose lower ten bits 0x200 give DE00.
    char32_t cp = 0;
    nextUTF8(p, end, cp);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(cp);
    }
  }
}


// Code point at i in units[0..n), and how many units it takes.
char32_t codePointAt(const char16_t* u, size_t n, size_t i, int* width) {
  char16_t c = u[i];
  // An unpaired surrogate falls through and is answered as itself with width 1, so callers keep
  // moving but must handle it where it may not appear, as utf8() does.
  if (isHigh(c) && i + 1 < n && isLow(u[i + 1])) {
    *width = 2;
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
  }
  *width = 1;
  return c;
}

// Created once and kept for the whole process, so number reading and formatting use a point as the
// decimal sign whatever the user's locale is.
locale_t cLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

using CaseFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Runs an ICU mapping that may change the length. The 8 spare units cover small growth: ten "ß"
// start with 18 units, uppercasing needs 20, and the second call gets exactly that. If ICU fails,
// the input comes back unchanged.
std::u16string icuMap(std::u16string_view in, CaseFn fn) {
  std::u16string out(in.size() + 8, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = fn(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                 reinterpret_cast<const UChar*>(in.data()), static_cast<int32_t>(in.size()), "", &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<size_t>(n), u'\0');
    // ICU returns at once when handed an error code that is already a failure, so it must be
    // cleared before the second call. That call leaves no room for a terminator, which ICU reports
    // as a warning, not a failure.
    err = U_ZERO_ERROR;
    n = fn(reinterpret_cast<UChar*>(out.data()), n, reinterpret_cast<const UChar*>(in.data()),
           static_cast<int32_t>(in.size()), "", &err);
  }
  if (U_FAILURE(err)) return std::u16string(in);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Simple (one-to-one) case folding of one code point, for case-insensitive comparison and search.
char32_t fold(char32_t c) { return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)); }

// Compares a[ai..) with b[0..bn) code point by code point; answers the number of units of a matched, or -1.
long matchAt(std::u16string_view a, size_t ai, std::u16string_view b, bool caseless) {
  size_t bi = 0;
  while (bi < b.size()) {
    if (ai >= a.size()) return -1;
    int wa, wb;
    char32_t ca = codePointAt(a.data(), a.size(), ai, &wa);
    char32_t cb = codePointAt(b.data(), b.size(), bi, &wb);
    if (ca != cb && (!caseless || fold(ca) != fold(cb))) return -1;
    ai += wa;
    bi += wb;
  }
  // This is the position in a just past the match, counted from the start of a and not from the
  // starting index.
  return static_cast<long>(ai);
}

}  // namespace

// Chooses the length by the size of cp: U+20AC lies below 0x10000 and becomes E2 82 AC. Surrogates
// and values above U+10FFFF are not filtered, so the caller must keep them out.
void appendUTF8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The result carries one count for the caller in both cases; for the shared empty Rep that count
// is added by retain.
String::Rep* String::allocate(size_t length) {
  if (length == 0) {
    // Shared by every empty string; its own count is never given back, so it lives as long as the process.
    static Rep* const empty = [] {
      Rep* r = static_cast<Rep*>(::operator new(sizeof(Rep) + sizeof(char16_t)));
      new (r) Rep{1, 0, 0};
      r->units()[0] = u'\0';
      return r;
    }();
    retain(empty);
    return empty;
  }
  if (length >= UINT32_MAX) throw std::length_error("pf::String too long");
  // Header and units share one block, with an extra unit for the terminator, which is not part of
  // the length.
  Rep* r = static_cast<Rep*>(::operator new(sizeof(Rep) + (length + 1) * sizeof(char16_t)));
  new (r) Rep{1, static_cast<uint32_t>(length), 0};
  r->units()[length] = u'\0';
  return r;
}

void String::destroy(Rep* r) noexcept {
  r->~Rep();
  ::operator delete(r);
}

template <class Fill>
String String::build(size_t length, Fill fill) {
  // fill must write exactly length units, as they are uninitialised until then. It is skipped for
  // length 0, where the Rep is shared and must not be written.
  String s(allocate(length));
  if (length) fill(s.r_->units());
  return s;
}

// Null gives a null string, and so does malformed UTF-8, through fromUTF8.
String::String(const char* utf8) {
  if (!utf8) return;
  *this = fromUTF8(utf8);
}

String::String(std::u16string_view utf16)
    : String(build(utf16.size(), [&](char16_t* out) { std::memcpy(out, utf16.data(), utf16.size() * sizeof(char16_t)); })) {}
String::String(const char16_t* utf16) {
  if (utf16) *this = String(std::u16string_view(utf16));
}
// The units are still copied, because a Rep keeps them in its own block and cannot take over the
// buffer of a std::u16string.
String::String(std::u16string&& utf16) : String(std::u16string_view(utf16)) {}

// Two passes: the first validates and counts, so the block is allocated once at its exact size and
// the second can decode without checks.
String String::fromUTF8(std::string_view utf8) {
  long n = utf16LengthOfUTF8(utf8);
  if (n < 0) return String();
  return build(static_cast<size_t>(n), [&](char16_t* out) { decodeUTF8(utf8, out); });
}

String String::fromUTF16(const char16_t* units, size_t count) {
  // A null pointer with count 0 is accepted and gives an empty string, not a null one.
  if (!units && count) return String();
  return String(std::u16string_view(units ? units : u"", count));
}

String String::withCharacter(char16_t unit) { return String(std::u16string_view(&unit, 1)); }

// Surrogate code points are let through as a single unit; values above U+10FFFF give a null
// string.
String String::withCodePoint(char32_t cp) {
  if (cp > 0x10FFFF) return String();
  char16_t units[2];
  if (cp >= 0x10000) {
    cp -= 0x10000;
    units[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return String(std::u16string_view(units, 2));
  }
  units[0] = static_cast<char16_t>(cp);
  return String(std::u16string_view(units, 1));
}

char16_t String::characterAtIndex(uint32_t index) const {
  if (index >= length()) Exception::raise(RangeException, "-[String characterAtIndex:]: Index %u out of bounds; string length %u", index, length());
  return r_->units()[index];
}

// The index counts units, not code points. If it names the second half of a pair, the low
// surrogate alone is answered.
char32_t String::codePointAtIndex(uint32_t index) const {
  if (index >= length()) Exception::raise(RangeException, "-[String codePointAtIndex:]: Index %u out of bounds; string length %u", index, length());
  int w;
  return codePointAt(r_->units(), r_->length, index, &w);
}

String String::substring(Range r) const {
  // Written as a subtraction so that location + length cannot wrap around 32 bits. The first test
  // must come first, since it keeps the subtraction from going below zero.
  if (r.location > length() || r.length > length() - r.location)
    Exception::raise(RangeException, "-[String substringWithRange:]: Range {%u, %u} out of bounds; string length %u", r.location, r.length, length());
  // The whole range shares the Rep. A null string is excluded and goes on to the copy, which
  // answers a non-null string.
  if (r.location == 0 && r.length == length() && r_) return *this;
  return String(view().substr(r.location, r.length));
}

String String::substringFromIndex(uint32_t from) const {
  if (from > length()) Exception::raise(RangeException, "-[String substringFromIndex:]: Index %u out of bounds; string length %u", from, length());
  return substring(Range{from, length() - from});
}

String String::substringToIndex(uint32_t to) const {
  if (to > length()) Exception::raise(RangeException, "-[String substringToIndex:]: Index %u out of bounds; string length %u", to, length());
  return substring(Range{0, to});
}

std::string String::utf8() const {
  std::string out;
  if (!r_) return out;
  std::u16string_view s = view();
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    int w;
    char32_t cp = codePointAt(s.data(), s.size(), i, &w);
    // UTF-8 has no form for an unpaired surrogate, so it becomes the replacement character;
    // converting back then gives a different string.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    appendUTF8(out, cp);
    i += w;
  }
  return out;
}

Range String::rangeOfString(const String& needle, unsigned options) const {
  return rangeOfString(needle, options, Range{0, length()});
}

// Exact searches compare units through string_view, while caseless ones try matchAt at successive
// starts. The answered range is relative to the whole string, not to searchRange, and an empty
// needle is not found.
Range String::rangeOfString(const String& needle, unsigned options, Range searchRange) const {
  if (searchRange.location > length() || searchRange.length > length() - searchRange.location)
    Exception::raise(RangeException, "-[String rangeOfString:options:range:]: Range {%u, %u} out of bounds; string length %u", searchRange.location, searchRange.length, length());
  std::u16string_view hay = view().substr(searchRange.location, searchRange.length);
  std::u16string_view n = needle.view();
  if (n.empty() || hay.empty()) return NotFoundRange;
  const bool caseless = options & CaseInsensitiveSearch;
  const bool backwards = options & BackwardsSearch;
  const bool anchored = options & AnchoredSearch;
  // The length comes from where the match ended in the searched text, not from the needle.
  auto found = [&](size_t at, long endAt) {
    return Range{static_cast<uint32_t>(searchRange.location + at), static_cast<uint32_t>(endAt - static_cast<long>(at))};
  };
  if (!caseless) {
    if (anchored) {
      if (backwards) {
        if (hay.size() >= n.size() && hay.substr(hay.size() - n.size()) == n)
          return found(hay.size() - n.size(), static_cast<long>(hay.size()));
      } else if (hay.substr(0, n.size()) == n) {
        return found(0, static_cast<long>(n.size()));
      }
      return NotFoundRange;
    }
    size_t at = backwards ? hay.rfind(n) : hay.find(n);
    if (at == std::u16string_view::npos) return NotFoundRange;
    return found(at, static_cast<long>(at + n.size()));
  }
  if (backwards) {
    for (size_t start = hay.size(); start-- > 0;) {
      // A start on the second half of a pair would split a character, so it is passed over.
      if (start > 0 && isLow(hay[start]) && isHigh(hay[start - 1])) continue;
      long end = matchAt(hay, start, n, true);
      if (end >= 0 && (!anchored || static_cast<size_t>(end) == hay.size())) return found(start, end);
      // An anchored match has to reach the end, so starts far from it are pointless. With 10 units
      // to search and a needle of 3, starts 9 down to 4 are tried; after 4, 4 + 3 + 2 = 9 is below
      // 10 and the loop stops.
      if (anchored && start + n.size() + 2 < hay.size()) break;
    }
    return NotFoundRange;
  }
  for (size_t start = 0; start < hay.size(); ++start) {
    if (start > 0 && isLow(hay[start]) && isHigh(hay[start - 1])) continue;
    long end = matchAt(hay, start, n, true);
    if (end >= 0) return found(start, end);
    if (anchored) break;
  }
  return NotFoundRange;
}

// An empty prefix answers false. substr clamps to the text's length, so a prefix longer than the
// string compares unequal without a separate test.
bool String::hasPrefix(const String& prefix) const {
  return !prefix.isEmpty() && view().substr(0, prefix.length()) == prefix.view();
}

bool String::hasSuffix(const String& suffix) const {
  // The length test must precede the subtraction, which would otherwise wrap for a suffix longer
  // than the string.
  return !suffix.isEmpty() && length() >= suffix.length() && view().substr(length() - suffix.length()) == suffix.view();
}

namespace {

// Compares runs of decimal digits by value for NumericSearch.
int compareNumbers(std::u16string_view a, size_t& ai, std::u16string_view b, size_t& bi) {
  auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  // Leading zeros are skipped and the remaining digit counts compared, so runs of arbitrary length
  // need no conversion and cannot overflow. "10" beats "9" by 2 digits to 1, and "007" equals "7".
  // Both indexes are moved past their runs before the answer is known, so compare can go on after
  // a tie.
  size_t as = ai, bs = bi;
  while (as < a.size() && a[as] == u'0') ++as;
  while (bs < b.size() && b[bs] == u'0') ++bs;
  size_t ae = as, be = bs;
  while (ae < a.size() && isDigit(a[ae])) ++ae;
  while (be < b.size() && isDigit(b[be])) ++be;
  ai = ae;
  bi = be;
  if (ae - as != be - bs) return ae - as < be - bs ? -1 : 1;
  for (size_t i = 0; i < ae - as; ++i) {
    if (a[as + i] != b[bs + i]) return a[as + i] < b[bs + i] ? -1 : 1;
  }
  return 0;
}

}  // namespace

// Without caseless or numeric search this is a plain comparison of units; otherwise the loop
// compares code points. With NumericSearch "file9" comes before "file10", and "a01" and "a1" are
// OrderedSame although their units differ.
ComparisonResult String::compare(const String& other, unsigned options) const {
  std::u16string_view a = view(), b = other.view();
  const bool caseless = options & CaseInsensitiveSearch;
  const bool numeric = options & NumericSearch;
  if (!caseless && !numeric) {
    int c = a.compare(b);
    return c < 0 ? OrderedAscending : c > 0 ? OrderedDescending : OrderedSame;
  }
  size_t ai = 0, bi = 0;
  while (ai < a.size() && bi < b.size()) {
    if (numeric && a[ai] >= u'0' && a[ai] <= u'9' && b[bi] >= u'0' && b[bi] <= u'9') {
      int c = compareNumbers(a, ai, b, bi);
      if (c) return c < 0 ? OrderedAscending : OrderedDescending;
      continue;
    }
    int wa, wb;
    char32_t ca = codePointAt(a.data(), a.size(), ai, &wa);
    char32_t cb = codePointAt(b.data(), b.size(), bi, &wb);
    if (caseless) {
      ca = fold(ca);
      cb = fold(cb);
    }
    if (ca != cb) return ca < cb ? OrderedAscending : OrderedDescending;
    ai += wa;
    bi += wb;
  }
  // One text is a prefix of the other as far as the options can tell, so the one with units left
  // is the greater.
  if (ai < a.size()) return OrderedDescending;
  if (bi < b.size()) return OrderedAscending;
  return OrderedSame;
}

String String::uppercase() const {
  if (!r_) return String();
  return String(icuMap(view(), u_strToUpper));
}

String String::lowercase() const {
  if (!r_) return String();
  return String(icuMap(view(), u_strToLower));
}

String String::capitalized() const {
  if (!r_) return String();
  // u_strToTitle takes an additional break iterator, so the lambda fits it to CaseFn; with null,
  // ICU uses its own word boundaries.
  auto title = [](UChar* d, int32_t cap, const UChar* s, int32_t n, const char* loc, UErrorCode* e) {
    return u_strToTitle(d, cap, s, n, nullptr, loc, e);
  };
  return String(icuMap(view(), title));
}

// Uses full folding, which can lengthen the text ("ß" becomes "ss"). The one-to-one fold used by
// compare and rangeOfString does not, so the two can disagree on such letters.
String String::foldCase() const {
  if (!r_) return String();
  auto fn = [](UChar* d, int32_t cap, const UChar* s, int32_t n, const char*, UErrorCode* e) {
    return u_strFoldCase(d, cap, s, n, U_FOLD_CASE_DEFAULT, e);
  };
  return String(icuMap(view(), fn));
}

String String::byAppending(const String& other) const {
  // Appending nothing shares this Rep, but a null receiver becomes a non-null string.
  if (other.isEmpty()) return r_ ? *this : String(u"");
  if (isEmpty()) return other;
  std::u16string_view a = view(), b = other.view();
  return build(a.size() + b.size(), [&](char16_t* out) {
    std::memcpy(out, a.data(), a.size() * sizeof(char16_t));
    std::memcpy(out + a.size(), b.data(), b.size() * sizeof(char16_t));
  });
}

// Matches are taken from left to right without overlap, and inserted text is not searched again:
// replacing "aa" by "b" in "aaa" gives "ba". The test for an empty target is needed because find
// would match it forever without moving on.
String String::byReplacingOccurrences(const String& target, const String& replacement) const {
  if (target.isEmpty() || isEmpty()) return *this;
  std::u16string out;
  std::u16string_view s = view(), t = target.view();
  size_t pos = 0;
  while (true) {
    size_t at = s.find(t, pos);
    if (at == std::u16string_view::npos) break;
    out.append(s.substr(pos, at - pos));
    out.append(replacement.view());
    pos = at + t.size();
  }
  // A match moves pos past a non-empty target, so 0 means nothing was found and the Rep can be
  // shared.
  if (pos == 0) return *this;
  out.append(s.substr(pos));
  return String(std::move(out));
}

String String::byReplacingCharacters(Range r, const String& replacement) const {
  if (r.location > length() || r.length > length() - r.location)
    Exception::raise(RangeException, "-[String stringByReplacingCharactersInRange:withString:]: Range {%u, %u} out of bounds; string length %u", r.location, r.length, length());
  std::u16string out(view().substr(0, r.location));
  out.append(replacement.view());
  out.append(view().substr(r.max()));
  return String(std::move(out));
}

String String::byTrimmingWhitespace() const {
  std::u16string_view s = view();
  auto ws = [](char16_t c) { return u_isWhitespace(c) || c == u'\n' || c == u'\r' || c == u'\t'; };
  size_t b = 0, e = s.size();
  while (b < e && ws(s[b])) ++b;
  while (e > b && ws(s[e - 1])) --e;
  if (b == 0 && e == s.size()) return *this;
  return String(s.substr(b, e - b));
}

// Separators split without merging, so n matches give n + 1 parts: "a,,b" gives "a", an empty
// string and "b". An empty separator gives the whole string as one part.
std::vector<String> String::componentsSeparatedBy(const String& separator) const {
  std::vector<String> parts;
  std::u16string_view s = view(), sep = separator.view();
  if (sep.empty()) {
    parts.push_back(*this);
    return parts;
  }
  size_t pos = 0;
  while (true) {
    size_t at = s.find(sep, pos);
    if (at == std::u16string_view::npos) break;
    parts.emplace_back(s.substr(pos, at - pos));
    pos = at + sep.size();
  }
  parts.emplace_back(s.substr(pos));
  return parts;
}

String String::joined(const std::vector<String>& parts, const String& separator) {
  std::u16string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.append(separator.view());
    out.append(parts[i].view());
  }
  return String(std::move(out));
}

namespace {

// The ASCII prefix of s after leading white space, as a narrow string for the C parsers.
std::string numberPrefix(std::u16string_view s) {
  size_t i = 0;
  while (i < s.size() && (u_isWhitespace(s[i]) || s[i] == u'\n' || s[i] == u'\t' || s[i] == u'\r')) ++i;
  std::string out;
  // Stops at the first non-ASCII unit and after 512 characters, so the narrow copy stays small;
  // digits beyond that are not seen.
  for (; i < s.size() && s[i] < 0x80 && out.size() < 512; ++i) out.push_back(static_cast<char>(s[i]));
  return out;
}

}  // namespace

int64_t String::longLongValue() const {
  std::string p = numberPrefix(view());
  size_t i = 0;
  bool negative = false;
  if (i < p.size() && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  int64_t v = 0;
  for (; i < p.size() && p[i] >= '0' && p[i] <= '9'; ++i) {
    int d = p[i] - '0';
    // Tests before multiplying, so v cannot overflow; larger numbers stick at the limit. For
    // "-9223372036854775808" the last digit is 8 and (INT64_MAX - 8) / 10 is one less than v, so
    // the negative limit is answered, which is exactly the value.
    if (v > (INT64_MAX - d) / 10) return negative ? INT64_MIN : INT64_MAX;
    v = v * 10 + d;
  }
  return negative ? -v : v;
}

// Clamps instead of cutting off bits: "3000000000" gives 2147483647.
int32_t String::intValue() const {
  int64_t v = longLongValue();
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double String::doubleValue() const {
  std::string p = numberPrefix(view());
  if (p.empty()) return 0.0;
  // Hexadecimal floats, "inf" and "nan" are not numbers in the system's texts.
  size_t i = 0;
  if (i < p.size() && (p[i] == '+' || p[i] == '-')) ++i;
  // strtod would accept "inf" and "nan", so a digit or a point is demanded after the optional
  // sign.
  if (i >= p.size() || !((p[i] >= '0' && p[i] <= '9') || p[i] == '.')) return 0.0;
  if (p[i] == '0' && i + 1 < p.size() && (p[i + 1] == 'x' || p[i + 1] == 'X')) return 0.0;
  char* end = nullptr;
  double v = strtod_l(p.c_str(), &end, cLocale());
  if (end == p.c_str()) return 0.0;
  return v;
}

// Skips white space, one sign and zeros, then looks at a single character: "-05" and "Yes" are
// true, "000" and "no" are false.
bool String::boolValue() const {
  std::u16string_view s = view();
  size_t i = 0;
  while (i < s.size() && (u_isWhitespace(s[i]) || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r')) ++i;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  while (i < s.size() && s[i] == u'0') ++i;
  if (i >= s.size()) return false;
  char16_t c = s[i];
  return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

namespace {

// FNV-1a over the units.
size_t hashUnits(std::u16string_view units) {
  uint64_t h = 1469598103934665603ull;
  for (char16_t c : units) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

// Stands in for a computed hash of 0, which marks a hash not computed yet.
constexpr size_t kZeroHash = 0x9E3779B97F4A7C15ull;

}  // namespace

size_t String::hash() const noexcept {
  // A null string hashes like an empty one.
  if (!r_) return hashUnits({});
  // Threads may race to fill the cache. As the units are fixed they compute the same value, and no
  // other data depends on the store, so relaxed atomics are enough.
  size_t h = __atomic_load_n(&r_->hash, __ATOMIC_RELAXED);
  if (h == 0) {
    h = hashUnits(view());
    if (h == 0) h = kZeroHash;
    __atomic_store_n(&r_->hash, h, __ATOMIC_RELAXED);
  }
  return h;
}

// Both Reps must be non-null and of equal length, since a's length is used to read both. Hashes
// are compared only when both are already cached; unequal ones settle the answer, while equal ones
// still need the memcmp.
bool String::sameUnits(const Rep* a, const Rep* b) noexcept {
  size_t ha = __atomic_load_n(&a->hash, __ATOMIC_RELAXED), hb = __atomic_load_n(&b->hash, __ATOMIC_RELAXED);
  if (ha && hb && ha != hb) return false;
  return std::memcmp(a->units(), b->units(), a->length * sizeof(char16_t)) == 0;
}

// Compares while decoding, without building a String, so nothing is allocated. Malformed UTF-8
// equals no string that has a Rep.
bool operator==(const String& a, const char* utf8) noexcept {
  if (!utf8) return a.isNull();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  // Converting malformed UTF-8 gives a null string, so a null string equals such text here too.
  if (a.isNull()) return utf16LengthOfUTF8(utf8) < 0;
  const char16_t* u = a.r_->units();
  const size_t n = a.r_->length;
  size_t i = 0;
  // The ASCII prefix, unit by unit.
  for (; *p && *p < 0x80; ++p, ++i) {
    if (i >= n || u[i] != *p) return false;
  }
  if (!*p) return i == n;
  const auto* end = p + std::strlen(reinterpret_cast<const char*>(p));
  while (p < end) {
    char32_t cp;
    if (!nextUTF8(p, end, cp)) return false;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      if (i + 1 >= n || u[i] != 0xD800 + (cp >> 10) || u[i + 1] != 0xDC00 + (cp & 0x3FF)) return false;
      i += 2;
    } else {
      if (i >= n || u[i] != cp) return false;
      ++i;
    }
  }
  return i == n;
}

bool operator==(const String& a, const char16_t* utf16) noexcept {
  if (!utf16) return a.isNull();
  if (a.isNull()) return false;
  const char16_t* u = a.r_->units();
  const size_t n = a.r_->length;
  for (size_t i = 0; i < n; ++i) {
    // Stopping at the terminator keeps the loop from reading past a shorter utf16, and makes a
    // string with an embedded zero unit unequal to such text.
    if (utf16[i] != u[i] || utf16[i] == u'\0') return false;
  }
  return utf16[n] == u'\0';
}

bool StringObject::isEqual(const Object* other) const {
  if (other == this) return true;
  auto* o = dynamic_cast<const StringObject*>(other);
  return o && o->value_ == value_;
}

Ref<StringObject> box(const String& s) { return make<StringObject>(s); }
Ref<StringObject> box(const char* s) { return make<StringObject>(String(s)); }

// Answers a null string for a null pointer as well as for an object of another class, as
// dynamic_cast gives null in both cases.
String stringValue(const Object* o) {
  auto* s = dynamic_cast<const StringObject*>(o);
  return s ? s->value() : String();
}

void PrintTo(const String& s, std::ostream* os) {
  if (s.isNull()) *os << "(null)";
  else *os << '"' << s.utf8() << '"';
}

// ---------------------------------------------------------------------------------------------------------------
// Formatting

namespace {

struct Directive {
  bool alt = false, zero = false, left = false, plus = false, space = false;
  // -1 means not given; a precision of 0 is a real value and must stay distinct from it.
  int width = -1, precision = -1;
  char conv = 0;
};

// Pads with spaces even if the zero flag is set, and does not cut a body wider than the field.
// Numbers do not come here, since snprintf applies their width.
void pad(std::u16string& out, std::u16string_view body, const Directive& d) {
  size_t w = d.width > 0 ? static_cast<size_t>(d.width) : 0;
  if (body.size() >= w) {
    out.append(body);
    return;
  }
  if (d.left) {
    out.append(body);
    out.append(w - body.size(), u' ');
  } else {
    out.append(w - body.size(), u' ');
    out.append(body);
  }
}

// Formats one number with the C library in the C locale; the directive's flags, width and precision apply.
void formatNumber(std::u16string& out, const Directive& d, const FormatArg& a) {
  // Rebuilds a C format from the parsed directive. formatArgs lets only known conversions reach
  // this point, and the "ll" added for integers matches the 64-bit argument passed below, whatever
  // length the text gave.
  std::string spec = "%";
  if (d.alt) spec += '#';
  if (d.zero) spec += '0';
  if (d.left) spec += '-';
  if (d.plus) spec += '+';
  if (d.space) spec += ' ';
  if (d.width >= 0) spec += std::to_string(d.width);
  if (d.precision >= 0) {
    spec += '.';
    spec += std::to_string(d.precision);
  }
  char buf[512];
  int n;
  // uselocale changes the locale of this thread only, and the old one must be put back before
  // returning.
  locale_t old = uselocale(cLocale());
  switch (d.conv) {
    case 'd':
    case 'i': {
      long long v = a.kind() == FormatArg::Kind::Signed ? a.signedValue() : static_cast<long long>(a.unsignedValue());
      n = std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), v);
      break;
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      unsigned long long v;
      if (a.kind() == FormatArg::Kind::Signed) {
        // A negative value reads as its two's complement in its own width, as C does.
        v = static_cast<unsigned long long>(a.signedValue());
        // A 32-bit -1 under %x becomes ffffffff instead of sixteen f's. The test for 64 is needed
        // because shifting by the full width is undefined.
        if (a.bits() < 64) v &= (1ull << a.bits()) - 1;
      } else {
        v = a.unsignedValue();
      }
      n = std::snprintf(buf, sizeof buf, (spec + "ll" + d.conv).c_str(), v);
      break;
    }
    default: {
      double v = a.doubleValue();
      n = std::snprintf(buf, sizeof buf, (spec + d.conv).c_str(), v);
      break;
    }
  }
  uselocale(old);
  if (n < 0) return;
  // snprintf returns the length it wanted to write, which may exceed the buffer, so the copy is
  // limited to the 511 characters that fit.
  size_t len = std::min(static_cast<size_t>(n), sizeof buf - 1);
  for (size_t i = 0; i < len; ++i) out.push_back(static_cast<unsigned char>(buf[i]));
}

}  // namespace

// Parses directives in the order of C: position, flags, width, precision, length modifiers,
// conversion. The arguments carry their own kinds, and a directive that does not suit its argument
// makes the whole call log a message and answer a null string, not a partial text.
String String::formatArgs(const String& fmt, const FormatArg* args, size_t count) {
  if (fmt.isNull()) return String();
  std::u16string_view f = fmt.view();
  std::u16string out;
  out.reserve(f.size() + 16 * count);
  size_t next = 0;            // next sequential argument
  int positional = -1;        // -1 unknown, 0 sequential, 1 positional
  std::vector<bool> used(count, false);
  auto fail = [&](const char* why) {
    log(String::format("String format \"%@\" does not fit its %u arguments: %s", fmt, static_cast<unsigned>(count), why));
    return String();
  };
  auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  // Reads a decimal count, refusing absurd widths.
  auto readNumber = [&](size_t& i, int& value) {
    value = 0;
    while (i < f.size() && isDigit(f[i])) {
      value = value * 10 + (f[i] - u'0');
      // Checked per digit, so the int cannot overflow on a long run of digits.
      if (value > 4096) return false;
      ++i;
    }
    return true;
  };
  for (size_t i = 0; i < f.size();) {
    char16_t c = f[i];
    if (c != u'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    ++i;
    if (i >= f.size()) return fail("a lone % at the end");
    if (f[i] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    // Optional position "n$".
    int position = -1;
    {
      size_t j = i;
      int v;
      // Looks ahead with j, because digits may be a position or a width: "%2$d" moves i past the
      // dollar sign, while "%2d" leaves i alone and the 2 is read again as the width. A leading 0
      // is left for the flags.
      if (isDigit(f[j]) && f[j] != u'0' && readNumber(j, v) && j < f.size() && f[j] == u'$') {
        position = v;
        i = j + 1;
      }
    }
    int mode = position > 0 ? 1 : 0;
    // The first directive other than %% fixes the mode for the rest of the format.
    if (positional == -1) positional = mode;
    else if (positional != mode) return fail("positional and sequential arguments mixed");
    // Fetches by 1-based position, or the next argument in turn when pos is not positive, and
    // marks it as used for the check at the end. Null means there is no such argument.
    auto take = [&](int pos) -> const FormatArg* {
      size_t index;
      if (pos > 0) index = static_cast<size_t>(pos - 1);
      else index = next++;
      if (index >= count) return nullptr;
      used[index] = true;
      return &args[index];
    };
    Directive d;
    for (; i < f.size(); ++i) {
      char16_t fl = f[i];
      if (fl == u'#') d.alt = true;
      else if (fl == u'0') d.zero = true;
      else if (fl == u'-') d.left = true;
      else if (fl == u'+') d.plus = true;
      else if (fl == u' ') d.space = true;
      else if (fl == u'\'') continue;
      else break;
    }
    // The width takes its argument before the value does: "%*d" with 5 and 42 gives 42 after three
    // spaces. A negative width means left alignment, as in C.
    if (i < f.size() && f[i] == u'*') {
      if (positional == 1) return fail("* width with positional arguments");
      const FormatArg* w = take(-1);
      if (!w || (w->kind() != FormatArg::Kind::Signed && w->kind() != FormatArg::Kind::Unsigned)) return fail("* width without an integer");
      long long wv = w->kind() == FormatArg::Kind::Signed ? w->signedValue() : static_cast<long long>(w->unsignedValue());
      if (wv < 0) { d.left = true; wv = -wv; }
      d.width = static_cast<int>(std::min<long long>(wv, 4096));
      ++i;
    } else if (i < f.size() && isDigit(f[i])) {
      if (!readNumber(i, d.width)) return fail("width too large");
    }
    if (i < f.size() && f[i] == u'.') {
      ++i;
      if (i < f.size() && f[i] == u'*') {
        if (positional == 1) return fail("* precision with positional arguments");
        const FormatArg* p = take(-1);
        if (!p || (p->kind() != FormatArg::Kind::Signed && p->kind() != FormatArg::Kind::Unsigned)) return fail("* precision without an integer");
        long long pv = p->kind() == FormatArg::Kind::Signed ? p->signedValue() : static_cast<long long>(p->unsignedValue());
        // A negative precision counts as not given, as in C. A point without digits, handled by
        // readNumber below, gives 0.
        d.precision = pv < 0 ? -1 : static_cast<int>(std::min<long long>(pv, 4096));
        ++i;
      } else if (!readNumber(i, d.precision)) {
        return fail("precision too large");
      }
    }
    // Length modifiers say nothing the argument's own type does not.
    while (i < f.size() && (f[i] == u'h' || f[i] == u'l' || f[i] == u'q' || f[i] == u'L' || f[i] == u'z' ||
                            f[i] == u't' || f[i] == u'j'))
      ++i;
    if (i >= f.size()) return fail("a directive without a conversion");
    char16_t conv = f[i++];
    // Taken only now, after a width or precision given by * has used its own arguments.
    const FormatArg* a = take(position);
    if (!a) return fail("too few arguments");
    using K = FormatArg::Kind;
    bool integer = a->kind() == K::Signed || a->kind() == K::Unsigned;
    switch (conv) {
      case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
        if (!integer) return fail("an integer directive given no integer");
        d.conv = static_cast<char>(conv);
        formatNumber(out, d, *a);
        break;
      case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': case u'a': case u'A':
        if (a->kind() != K::Double) return fail("a floating-point directive given no floating-point number");
        d.conv = static_cast<char>(conv);
        formatNumber(out, d, *a);
        break;
      case u'c': case u'C': {
        if (!integer) return fail("a character directive given no integer");
        uint64_t v = a->kind() == K::Signed ? static_cast<uint64_t>(a->signedValue()) : a->unsignedValue();
        // %c keeps the low byte and treats it as a code point, so 0xE9 gives "é". %C keeps the
        // full value; one above U+10FFFF, which includes a negative number widened to 64 bits,
        // becomes U+FFFD.
        if (conv == u'c') v &= 0xFF;
        String ch = v <= 0x10FFFF ? withCodePoint(static_cast<char32_t>(v)) : withCharacter(u'\uFFFD');
        pad(out, ch.view(), d);
        break;
      }
      case u's': case u'S': case u'@': {
        String text;
        // Text fits all three conversions, a C string fits %s and %S, and an object fits %@ alone.
        // A C string that is malformed UTF-8 turns into a null string and prints as "(null)"
        // through the test below.
        if (a->kind() == K::Text) text = a->text();
        else if (a->kind() == K::CString && conv != u'@') text = a->cString() ? String(a->cString()) : String("(null)");
        else if (a->kind() == K::Object && conv == u'@') text = a->object() ? a->object()->description() : String("(null)");
        else return fail("a text directive given no text");
        if (text.isNull()) text = "(null)";
        std::u16string_view body = text.view();
        // Precision counts UTF-16 units, so "%.3s" makes "abc" of "abcdef"; the cut comes before
        // padding.
        if (d.precision >= 0 && body.size() > static_cast<size_t>(d.precision)) body = body.substr(0, d.precision);
        pad(out, body, d);
        break;
      }
      case u'p': {
        if (a->kind() != K::Object) return fail("a pointer directive given no object");
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(a->object()));
        pad(out, String(buf).view(), d);
        break;
      }
      default:
        // Conversions that C knows but this switch does not, such as %n, end here too.
        return fail("an unknown directive");
    }
  }
  for (bool u : used) {
    // Catches surplus arguments and gaps between positions: "%2$@" with two arguments fails
    // because the first is not used.
    if (!u) return fail("an argument the format never uses");
  }
  return String(std::move(out));
}

}  // namespace pf

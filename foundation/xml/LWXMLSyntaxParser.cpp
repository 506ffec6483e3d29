#include "foundation/xml/LWXMLSyntaxParser.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/xml/LWXMLParser.h"
#include "foundation/xml/LWXMLParserError.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

using Byte = uint8_t;

// Byte classes of the tokenizer.
enum : uint8_t { kTextStop = 1, kNameStart = 2, kNameChar = 4, kSpace = 8 };

struct ByteClasses {
  uint8_t table[256] = {};
  constexpr ByteClasses() {
    for (int c = 0; c < 256; ++c) {
      uint8_t v = 0;
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (c == '<' || c == '&' || c == '\t' || c == '\n' || c == '\r') v |= kTextStop;
      if (letter || c == '_' || c == ':' || c >= 0x80) v |= kNameStart | kNameChar;
      if ((c >= '0' && c <= '9') || c == '.' || c == '-') v |= kNameChar;
      if (c == '\t' || c == '\n' || c == '\r' || c == ' ') v |= kSpace;
      table[c] = v;
    }
  }
};
constexpr ByteClasses kClasses;

inline bool is(Byte c, uint8_t cls) { return (kClasses.table[c] & cls) != 0; }

#if defined(__SSE2__)
inline __m128i load16(const Byte* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Bit k is set when byte k of v stops a run of character data.
inline uint32_t textStopBits(__m128i v) {
  auto equal = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  const __m128i markup = _mm_or_si128(equal('<'), equal('&'));
  const __m128i breaks = _mm_or_si128(_mm_or_si128(equal('\t'), equal('\n')), equal('\r'));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(markup, breaks)));
}

// Whether each byte of x, taken unsigned, is at most bound.
inline __m128i atMost(__m128i x, uint8_t bound) {
  const __m128i b = _mm_set1_epi8(static_cast<char>(bound));
  return _mm_cmpeq_epi8(_mm_max_epu8(x, b), b);
}

// Bit k is set when byte k of v is a name character (the kNameChar class); highBits gets the bytes above 0x7F.
inline uint32_t nameCharBits(__m128i v, uint32_t& highBits) {
  // Letters of either case fold onto 'a'..'z'; '-', '.', the digits and ':' are 0x2D..0x3A but for '/'.
  const __m128i letter = atMost(_mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 'z' - 'a');
  const __m128i punctuation = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')),
                                               atMost(_mm_sub_epi8(v, _mm_set1_epi8('-')), ':' - '-'));
  const __m128i underscore = _mm_cmpeq_epi8(v, _mm_set1_epi8('_'));
  highBits = static_cast<uint32_t>(_mm_movemask_epi8(v));
  const __m128i names = _mm_or_si128(_mm_or_si128(letter, underscore), punctuation);
  return static_cast<uint32_t>(_mm_movemask_epi8(names)) | highBits;
}
#endif

// The first byte at or after i that stops a run of character data ('<', '&', tab, line feed, carriage return), or
// size; sixteen bytes at a time while at least sixteen are left.
inline uint32_t scanText(const Byte* p, uint32_t i, uint32_t size) {
#if defined(__SSE2__)
  while (size - i >= 16) {
    const uint32_t stops = textStopBits(load16(p + i));
    if (stops) return i + static_cast<uint32_t>(std::countr_zero(stops));
    i += 16;
  }
#endif
  while (i < size && !is(p[i], kTextStop)) ++i;
  return i;
}

inline uint32_t skipSpace(const Byte* p, uint32_t i, uint32_t length) {
  while (i < length && is(p[i], kSpace)) ++i;
  return i;
}

// Writes UTF-8 text as UTF-16 at o, which has room for n units, and answers the end of what it wrote; null for
// anything that is not well-formed UTF-8 (overlong forms, values above U+10FFFF, truncated sequences). A surrogate
// encoded on its own is taken as that UTF-16 unit: the writer writes an unpaired surrogate of the text that way, and
// what it writes must read back.
char16_t* decodeUTF8(const Byte* p, uint32_t n, char16_t* o) {
  uint32_t i = 0;
  while (i < n) {
    // The eight-byte step serves where sixteen bytes are not left (or cannot be read at once).
    bool tryEight = true;
#if defined(__SSE2__)
    // Sixteen bytes at a time are widened in two stores; when some of them are not ASCII, the units written past the
    // ASCII ones are written over afterwards (output never runs ahead of input, so they stay within room).
    if (n - i >= 16) {
      const __m128i bytes = load16(p + i);
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(bytes, zero));
      const uint32_t high = static_cast<uint32_t>(_mm_movemask_epi8(bytes));
      const uint32_t ascii = high ? static_cast<uint32_t>(std::countr_zero(high)) : 16;
      o += ascii;
      i += ascii;
      if (ascii == 16) continue;
      tryEight = false;
    }
#endif
    if (tryEight && n - i >= 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (!(word & 0x8080808080808080ull)) {
        for (int k = 0; k < 8; ++k) o[k] = p[i + k];
        o += 8;
        i += 8;
        continue;
      }
    }
    Byte c = p[i];
    if (c < 0x80) {
      *o++ = c;
      ++i;
      continue;
    }
    // Two-byte sequences (Hebrew, Arabic, most accented Latin) on their own short path, one after another.
    if (c >= 0xC2 && c <= 0xDF && n - i >= 2 && (p[i + 1] & 0xC0) == 0x80) {
      do {
        *o++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
        i += 2;
      } while (n - i >= 2 && (c = p[i]) >= 0xC2 && c <= 0xDF && (p[i + 1] & 0xC0) == 0x80);
      continue;
    }
    uint32_t cp, need;
    if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F;
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F;
      need = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07;
      need = 3;
    } else {
      return nullptr;
    }
    if (n - i <= need) return nullptr;
    for (uint32_t k = 1; k <= need; ++k) {
      Byte t = p[i + k];
      if ((t & 0xC0) != 0x80) return nullptr;
      cp = (cp << 6) | (t & 0x3F);
    }
    if ((need == 2 && cp < 0x800) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return nullptr;
    i += need + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
  }
  return o;
}

// A code point as UTF-16 at o (room for two units); anything above U+10FFFF becomes U+FFFD.
inline char16_t* putCodePoint(uint32_t cp, char16_t* o) {
  if (cp > 0x10FFFF) cp = 0xFFFD;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
    *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    *o++ = static_cast<char16_t>(cp);
  }
  return o;
}

// The first sixteen bytes of p[0..length), zero past the end; reads no byte at or past p + available.
inline void loadKey(const Byte* p, uint32_t length, uint32_t available, uint64_t& lo, uint64_t& hi) {
  if (available >= 16) {
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 8, 8);
    if (length < 16) {
      if (length <= 8) {
        hi = 0;
        if (length < 8) lo &= (uint64_t(1) << (8 * length)) - 1;
      } else {
        hi &= (uint64_t(1) << (8 * (length - 8))) - 1;
      }
    }
    return;
  }
  Byte bytes[16] = {};
  std::memcpy(bytes, p, length < 16 ? length : 16);
  std::memcpy(&lo, bytes, 8);
  std::memcpy(&hi, bytes + 8, 8);
}

// The hash of a byte string from its key and, past sixteen bytes, the rest of its bytes; its high bits pick a slot.
inline uint64_t keyHash(uint64_t lo, uint64_t hi, const Byte* p, uint32_t length) {
  uint64_t h = (lo * 0x9E3779B97F4A7C15ull) ^ ((hi + length) * 0xC2B2AE3D27D4EB4Full);
  if (length > 16) {
    // Eight bytes at a time, the last eight overlapping what came before.
    for (uint32_t i = 16;; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + (i + 8 <= length ? i : length - 8), 8);
      h = (h ^ (h >> 29) ^ word) * 0x165667B19E3779F9ull;
      if (i + 8 >= length) break;
    }
  }
  return h;
}

#if defined(__SSE2__)
// Sixteen bytes whose first n are kept by loading at kPrefixMasks + 16 - n.
alignas(16) constexpr uint8_t kPrefixMasks[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

// The length of the run of name characters that starts at p (whose first byte is known to be one), at most length;
// ascii tells whether every byte of the run is below 0x80, and lo and hi receive its key (as loadKey makes it).
inline uint32_t scanName(const Byte* p, uint32_t length, bool& ascii, uint64_t& lo, uint64_t& hi) {
#if defined(__SSE2__)
  // The usual case: a name shorter than sixteen bytes with sixteen bytes to read; one load gives its end and key.
  if (length >= 16) {
    const __m128i v = load16(p);
    uint32_t highBits;
    const uint32_t names = nameCharBits(v, highBits);
    if (names != 0xFFFF) {
      const uint32_t n = static_cast<uint32_t>(std::countr_one(names));
      ascii = !(highBits & ((1u << n) - 1));
      alignas(16) uint64_t key[2];
      _mm_store_si128(reinterpret_cast<__m128i*>(key), _mm_and_si128(v, load16(kPrefixMasks + 16 - n)));
      lo = key[0];
      hi = key[1];
      return n;
    }
  }
#endif
  uint32_t i = 1, high = p[0] & 0x80;
  bool ended = false;
#if defined(__SSE2__)
  while (length - i >= 16) {
    uint32_t highBits;
    const uint32_t names = nameCharBits(load16(p + i), highBits);
    if (names != 0xFFFF) {
      const uint32_t n = static_cast<uint32_t>(std::countr_one(names));
      high |= highBits & ((1u << n) - 1);
      i += n;
      ended = true;
      break;
    }
    high |= highBits;
    i += 16;
  }
#endif
  if (!ended) {
    while (i < length && is(p[i], kNameChar)) high |= p[i++] & 0x80;
  }
  ascii = !high;
  loadKey(p, i, length, lo, hi);
  return i;
}

// Whether two short byte strings of length n are equal; element names are short, so two overlapping word loads
// (never past either string's end) beat a call.
inline bool sameBytes(const Byte* a, const Byte* b, uint32_t n) {
  if (n >= 8) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    uint64_t a0, b0, a1, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&a1, a + n - 8, 8);
    std::memcpy(&b1, b + n - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  if (n >= 4) {
    uint32_t a0, b0, a1, b1;
    std::memcpy(&a0, a, 4);
    std::memcpy(&b0, b, 4);
    std::memcpy(&a1, a + n - 4, 4);
    std::memcpy(&b1, b + n - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  for (uint32_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// One shared string per ASCII character, for references and one-character text; made before any parse.
struct SingleUnitStrings {
  pf::String strings[128];
  SingleUnitStrings() {
    for (char16_t u = 0; u < 128; ++u) strings[u] = pf::String::withCharacter(u);
  }
};
const SingleUnitStrings kSingleUnits;

inline const pf::String& singleUnitString(char16_t unit) { return kSingleUnits.strings[unit]; }

const Byte* find(const Byte* p, uint32_t length, std::string_view needle) {
  std::string_view hay(reinterpret_cast<const char*>(p), length);
  size_t at = hay.find(needle);
  return at == std::string_view::npos ? nullptr : p + at;
}

}  // namespace

LWXMLSyntaxParser::LWXMLSyntaxParser() = default;
LWXMLSyntaxParser::~LWXMLSyntaxParser() = default;

inline bool LWXMLSyntaxParser::Key::matches(uint64_t l, uint64_t h, const Byte* p, uint32_t n) const {
  return length == n && lo == l && hi == h && bytes && (n <= 16 || std::memcmp(bytes + 16, p + 16, n - 16) == 0);
}

bool LWXMLSyntaxParser::parseError(int32_t code, const Byte* errorLocation) {
  lastOffset_ = static_cast<uint32_t>(errorLocation - base_);
  errorReported_ = true;
  if (delegate_) delegate_->syntaxParserParseErrorOccurred(*this, code, lastOffset_);
  return false;
}

char16_t* LWXMLSyntaxParser::reserveUnits(size_t used, size_t count) {
  if (used + count > unitCapacity_) {
    size_t capacity = std::max<size_t>({used + count, unitCapacity_ * 2, 256});
    auto units = std::make_unique_for_overwrite<char16_t[]>(capacity);
    if (used) std::memcpy(units.get(), units_.get(), used * sizeof(char16_t));
    units_ = std::move(units);
    unitCapacity_ = capacity;
  }
  return units_.get() + used;
}

bool LWXMLSyntaxParser::decodeText(const Byte* p, uint32_t length, pf::String& out) {
  if (length == 1 && p[0] < 0x80) {
    out = singleUnitString(p[0]);
    return true;
  }
  // Decoded into the reused buffer (UTF-16 never takes more units than UTF-8 takes bytes), then copied once into the
  // string's own storage.
  char16_t* begin = reserveUnits(0, length);
  char16_t* end = decodeUTF8(p, length, begin);
  if (!end) return parseError(LWXMLInvalidUTF8, p);
  out = pf::String(std::u16string_view(begin, static_cast<size_t>(end - begin)));
  return true;
}

void LWXMLSyntaxParser::growNameTable() {
  std::vector<NameEntry> old = std::move(nameTable_);
  const size_t size = old.empty() ? 128 : old.size() * 2;
  nameTable_.assign(size, NameEntry());
  nameShift_ = static_cast<uint32_t>(64 - std::countr_zero(size));
  const size_t mask = size - 1;
  for (const NameEntry& e : old) {
    if (!e.name) continue;
    // An entry that finds no room within the slots a lookup tries is left out (its name lives on, unlisted).
    size_t at = keyHash(e.key.lo, e.key.hi, e.key.bytes, e.key.length) >> nameShift_;
    for (uint32_t probes = 0; probes < MaximumNameProbes; ++probes, at = (at + 1) & mask) {
      if (!nameTable_[at].name) {
        nameTable_[at] = e;
        break;
      }
    }
  }
}

inline const pf::String* LWXMLSyntaxParser::internName(const Byte* p, uint32_t length, uint64_t lo, uint64_t hi,
                                                       bool ascii, bool& lasting) {
  const size_t mask = nameTable_.size() - 1;
  size_t at = keyHash(lo, hi, p, length) >> nameShift_;
  for (uint32_t probes = 0; probes < MaximumNameProbes; ++probes, at = (at + 1) & mask) {
    const NameEntry& e = nameTable_[at];
    if (!e.name) return addName(p, length, lo, hi, ascii, at, lasting);
    if (e.key.matches(lo, hi, p, length)) {
      lasting = true;
      return e.name;
    }
  }
  return addName(p, length, lo, hi, ascii, NoSlot, lasting);
}

const pf::String* LWXMLSyntaxParser::addName(const Byte* p, uint32_t length, uint64_t lo, uint64_t hi, bool ascii,
                                             size_t slot, bool& lasting) {
  pf::String name;
  if (ascii) {
    char16_t* units = reserveUnits(0, length);
    for (uint32_t i = 0; i < length; ++i) units[i] = p[i];
    name = pf::String(std::u16string_view(units, length));
  } else {
    char16_t* begin = reserveUnits(0, length);
    char16_t* end = decodeUTF8(p, length, begin);
    if (!end) return nullptr;
    name = pf::String(std::u16string_view(begin, static_cast<size_t>(end - begin)));
  }
  if (slot == NoSlot || keptNames_.size() >= MaximumKeptNames) {
    transientName_ = std::move(name);
    lasting = false;
    return &transientName_;
  }
  keptNames_.push_back(std::move(name));
  nameTable_[slot] = NameEntry{Key{lo, hi, p, length}, &keptNames_.back()};
  if (keptNames_.size() * 2 > nameTable_.size()) growNameTable();
  lasting = true;
  return &keptNames_.back();
}

template <class Delegate>
bool LWXMLSyntaxParser::run(Delegate& delegate) {
  lastOffset_ = 0;
  errorReported_ = false;
  keptNames_.clear();
  transientName_ = pf::String();
  nameTable_.clear();
  growNameTable();
  for (ValueSlot& slot : valueCache_) slot = ValueSlot();
  for (TextSlot& slot : textCache_) slot = TextSlot();
  openNames_.clear();
  static const Byte kEmpty = 0;
  const Byte* p = xmlData_ ? xmlData_->bytes() : &kEmpty;
  size_t total = xmlData_ ? xmlData_->length() : 0;
  if (!p) p = &kEmpty;
  base_ = p;
  if (total > MaximumInputSize) return parseError(LWXMLLimitExceeded, p);
  const uint32_t size = static_cast<uint32_t>(total);
  // A byte-order mark, as some editors start UTF-8 with, is not text.
  uint32_t i = size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF ? 3 : 0;
  auto stopped = [&](uint32_t at) {
    if (!errorReported_) lastOffset_ = at;
    return false;
  };
  while (i < size) {
    Byte c = p[i];
    if (c == '<') {
      uint32_t skip = 0;
      if (!parseTag(delegate, p + i, size - i, skip)) return stopped(i);
      i += skip;
    } else if (c == '&') {
      uint32_t skip = 0, cp = 0;
      if (!parseEntity(p + i, size - i, skip, cp)) return stopped(i);
      bool ok;
      if (cp < 128) {
        ok = delegate.syntaxParserPushCharacters(*this, singleUnitString(static_cast<char16_t>(cp)));
      } else {
        char16_t units[2];
        const char16_t* end = putCodePoint(cp, units);
        const pf::String text(std::u16string_view(units, static_cast<size_t>(end - units)));
        ok = delegate.syntaxParserPushCharacters(*this, text);
      }
      if (!ok) return stopped(i);
      i += skip;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else {
      uint32_t start = i;
      i = scanText(p, i, size);
      uint32_t length = i - start;
      if (length <= MaximumCachedTextLength) {
        uint64_t lo, hi;
        loadKey(p + start, length, size - start, lo, hi);
        TextSlot& slot = textCache_[keyHash(lo, hi, p + start, length) >> (64 - std::countr_zero(TextCacheSize))];
        if (!slot.key.matches(lo, hi, p + start, length)) {
          pf::String text;
          if (!decodeText(p + start, length, text)) return stopped(start);
          slot.key = Key{lo, hi, p + start, length};
          slot.text = std::move(text);
        }
        if (!delegate.syntaxParserPushCharacters(*this, slot.text)) return stopped(start);
        continue;
      }
      if constexpr (std::is_same_v<Delegate, LWXMLParser>) {
        // Handed over from the decode buffer: a builder that only copies the text needs no string of it.
        char16_t* begin = reserveUnits(0, length);
        char16_t* end = decodeUTF8(p + start, length, begin);
        if (!end) {
          parseError(LWXMLInvalidUTF8, p + start);
          return stopped(start);
        }
        if (!delegate.syntaxParserPushCharacterUnits(*this, std::u16string_view(begin, static_cast<size_t>(end - begin))))
          return stopped(start);
      } else {
        pf::String text;
        if (!decodeText(p + start, length, text)) return stopped(start);
        if (!delegate.syntaxParserPushCharacters(*this, text)) return stopped(start);
      }
    }
  }
  lastOffset_ = size;
  return true;
}

template <class Delegate>
bool LWXMLSyntaxParser::parseTag(Delegate& delegate, const Byte* p, uint32_t length, uint32_t& skipCount) {
  if (length < 3) return parseError(LWXMLUnexpectedEndOfFile, p + length);
  switch (p[1]) {
    case '!':
      if (length >= 9 && std::memcmp(p + 2, "DOCTYPE", 7) == 0) return parseDoctype(p, length, skipCount);
      if (p[2] == '[') return parseCDATA(p, length, skipCount);
      if (p[2] == '-') return parseComment(p, length, skipCount);
      return parseError(LWXMLUnexpectedCharacterAfterExclaim, p + 2);
    case '/':
      return parseCloseElementTag(delegate, p, length, skipCount);
    case '?':
      return parseProcessingInstruction(p, length, skipCount);
    default:
      return parseOpenElementTag(delegate, p, length, skipCount);
  }
}

inline bool LWXMLSyntaxParser::parseName(const Byte* p, uint32_t length, uint32_t& skipCount, const pf::String*& name,
                                         bool& lasting, int32_t noNameError) {
  if (length == 0) return parseError(LWXMLUnexpectedEndOfFile, p);
  if (!is(p[0], kNameStart)) return parseError(noNameError, p);
  bool ascii;
  uint64_t lo, hi;
  const uint32_t n = scanName(p, length, ascii, lo, hi);
  name = internName(p, n, lo, hi, ascii, lasting);
  if (!name) return parseError(LWXMLInvalidUTF8, p);
  skipCount = n;
  return true;
}

template <class Delegate>
bool LWXMLSyntaxParser::parseOpenElementTag(Delegate& delegate, const Byte* p, uint32_t length,
                                            uint32_t& skipCount) {
  uint32_t i = 1, n = 0;
  const pf::String* interned = nullptr;
  bool lasting = false;
  if (!parseName(p + i, length - i, n, interned, lasting, LWXMLIllegalCharacterAtNameStart)) return false;
  const uint32_t nameLength = n;
  i += n;
  if (!delegate.syntaxParserOpenTagWithName(*this, *interned, lasting)) return false;
  openNames_.push_back(OpenName{p + 1, nameLength});
  i = skipSpace(p, i, length);
  for (;;) {
    if (i >= length) return parseError(LWXMLUnexpectedEndOfFile, p + i);
    if (p[i] == '>') {
      skipCount = i + 1;
      return true;
    }
    if (p[i] == '/') {
      if (i + 1 >= length) return parseError(LWXMLUnexpectedEndOfFile, p + i + 1);
      if (p[i + 1] != '>') return parseError(LWXMLIllegalCharacterAtNameStart, p + i);
      openNames_.pop_back();
      if (!delegate.syntaxParserCloseCurrentTag(*this)) return false;
      skipCount = i + 2;
      return true;
    }
    const pf::String* attributeName = nullptr;
    const pf::Ref<pf::StringObject>* value = nullptr;
    if (!parseName(p + i, length - i, n, attributeName, lasting, LWXMLIllegalCharacterAtNameStart)) return false;
    i = skipSpace(p, i + n, length);
    if (i >= length) return parseError(LWXMLUnexpectedEndOfFile, p + i);
    if (p[i] != '=') return parseError(LWXMLMissingEqualSign, p + i);
    i = skipSpace(p, i + 1, length);
    if (!parseAttributeValue(p + i, length - i, n, value)) return false;
    i = skipSpace(p, i + n, length);
    if (!delegate.syntaxParserAddAttribute(*this, *attributeName, *value)) return false;
  }
}

template <class Delegate>
bool LWXMLSyntaxParser::parseCloseElementTag(Delegate& delegate, const Byte* p, uint32_t length,
                                             uint32_t& skipCount) {
  uint32_t i = 2;
  // The usual case: the name of the innermost open element, followed by '>'.
  if (!openNames_.empty()) {
    const OpenName open = openNames_.back();
    if (length - i > open.length && p[i + open.length] == '>' && sameBytes(p + i, open.bytes, open.length)) {
      openNames_.pop_back();
      if (!delegate.syntaxParserCloseCurrentTag(*this)) return false;
      skipCount = i + open.length + 1;
      return true;
    }
  }
  uint32_t n = 0;
  const pf::String* name = nullptr;
  bool lasting = false;
  if (!parseName(p + i, length - i, n, name, lasting, LWXMLIllegalCharacterAtNameStart)) return false;
  i = skipSpace(p, i + n, length);
  if (i >= length || p[i] != '>') return parseError(LWXMLTagNotTerminated, p + i);
  if (!delegate.syntaxParserCloseTagWithName(*this, *name)) return false;
  if (!openNames_.empty()) openNames_.pop_back();
  skipCount = i + 1;
  return true;
}

bool LWXMLSyntaxParser::parseAttributeValue(const Byte* p, uint32_t length, uint32_t& skipCount,
                                            const pf::Ref<pf::StringObject>*& value) {
  if (length == 0) return parseError(LWXMLUnexpectedEndOfFile, p);
  const Byte quote = p[0];
  if (quote != '\'' && quote != '"') return parseError(LWXMLAttributeValueMissingQuote, p);
  const Byte* start = p + 1;
  const Byte* end = p + length;
  // One pass finds the closing quote or, before it, the first reference.
  const Byte* stop = start;
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8(static_cast<char>(quote)), ampersands = _mm_set1_epi8('&');
  for (;;) {
    if (end - stop < 16) {
      while (stop < end && *stop != quote && *stop != '&') ++stop;
      break;
    }
    const __m128i v = load16(stop);
    const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(v, quotes), _mm_cmpeq_epi8(v, ampersands));
    const uint32_t hits = static_cast<uint32_t>(_mm_movemask_epi8(stops));
    if (hits) {
      stop += std::countr_zero(hits);
      break;
    }
    stop += 16;
  }
#else
  while (stop < end && *stop != quote && *stop != '&') ++stop;
#endif
  if (stop == end) return parseError(LWXMLUnexpectedEndOfFile, p + length);
  if (*stop == quote) {
    const uint32_t valueLength = static_cast<uint32_t>(stop - start);
    if (valueLength <= MaximumCachedValueLength) {
      uint64_t lo, hi;
      loadKey(start, valueLength, static_cast<uint32_t>(end - start), lo, hi);
      ValueSlot& slot = valueCache_[keyHash(lo, hi, start, valueLength) >> (64 - std::countr_zero(ValueCacheSize))];
      if (!slot.key.matches(lo, hi, start, valueLength)) {
        pf::String text;
        if (!decodeText(start, valueLength, text)) return false;
        slot.key = Key{lo, hi, start, valueLength};
        slot.value = pf::make<pf::StringObject>(std::move(text));
      }
      value = &slot.value;
    } else {
      pf::String text;
      if (!decodeText(start, valueLength, text)) return false;
      uncachedValue_ = pf::make<pf::StringObject>(std::move(text));
      value = &uncachedValue_;
    }
    skipCount = valueLength + 2;
    return true;
  }
  // A reference: the value is rebuilt piece by piece with every reference decoded; a reference ends inside the value.
  const Byte* close = static_cast<const Byte*>(std::memchr(stop, quote, static_cast<size_t>(end - stop)));
  if (!close) return parseError(LWXMLUnexpectedEndOfFile, p + length);
  const uint32_t valueLength = static_cast<uint32_t>(close - start);
  size_t used = 0;
  const Byte* q = start;
  while (q < close) {
    const Byte* next = static_cast<const Byte*>(std::memchr(q, '&', static_cast<size_t>(close - q)));
    const Byte* runEnd = next ? next : close;
    const uint32_t run = static_cast<uint32_t>(runEnd - q);
    char16_t* at = reserveUnits(used, run);
    char16_t* after = decodeUTF8(q, run, at);
    if (!after) return parseError(LWXMLInvalidUTF8, q);
    used += static_cast<size_t>(after - at);
    if (!next) break;
    uint32_t n = 0, cp = 0;
    if (!parseEntity(next, static_cast<uint32_t>(close - next), n, cp)) return false;
    char16_t* units = reserveUnits(used, 2);
    used += static_cast<size_t>(putCodePoint(cp, units) - units);
    q = next + n;
  }
  uncachedValue_ = pf::make<pf::StringObject>(pf::String(std::u16string_view(units_.get(), used)));
  value = &uncachedValue_;
  skipCount = valueLength + 2;
  return true;
}

bool LWXMLSyntaxParser::parseEntity(const Byte* p, uint32_t length, uint32_t& skipCount, uint32_t& codePoint) {
  // An ampersand with fewer than two bytes after it cannot hold a reference.
  if (length < 3) return parseError(LWXMLUnexpectedEndOfFile, p + length);
  const Byte* end = p + length;
  if (p[1] == '#') {
    const Byte* d = p + 2;
    const bool hex = *d == 'x';
    if (hex) ++d;
    const Byte* digits = d;
    uint32_t cp = 0;
    for (; d < end; ++d) {
      uint32_t digit;
      const Byte c = *d;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        break;
      }
      // Saturates: anything above U+10FFFF becomes U+FFFD.
      cp = cp > 0x10FFFF ? cp : cp * (hex ? 16 : 10) + digit;
    }
    // The digits must run up to the first semicolon; without one the reference is cut short.
    if (d < end && *d == ';' && d != digits) {
      codePoint = cp;
      skipCount = static_cast<uint32_t>(d - p) + 1;
      return true;
    }
    if (d == end || !std::memchr(d, ';', static_cast<size_t>(end - d)))
      return parseError(LWXMLUnexpectedEndOfFile, end);
    return parseError(LWXMLBadEntity, p);
  }
  // lt; gt; amp; apos; quot;
  auto named = [&](const char* text, uint32_t n, char16_t unit) {
    if (length - 1 < n || std::memcmp(p + 1, text, n) != 0) return parseError(LWXMLBadEntity, p);
    codePoint = unit;
    skipCount = n + 1;
    return true;
  };
  switch (p[1]) {
    case 'l':
      return named("lt;", 3, u'<');
    case 'g':
      return named("gt;", 3, u'>');
    case 'a':
      return p[2] == 'm' ? named("amp;", 4, u'&') : named("apos;", 5, u'\'');
    case 'q':
      return named("quot;", 5, u'"');
    default:
      return parseError(LWXMLBadEntity, p);
  }
}

bool LWXMLSyntaxParser::parseComment(const Byte* p, uint32_t length, uint32_t& skipCount) {
  if (length < 4 || p[3] != '-') return parseError(LWXMLBadComment, p);
  const Byte* end = find(p + 4, length - 4, "-->");
  if (!end) return parseError(LWXMLBadComment, p);
  skipCount = static_cast<uint32_t>(end - p) + 3;
  // Nobody reads comments but when asked: they are skipped without being decoded, whatever their length.
  if (!reportsCommentsAndInstructions_) return true;
  pf::String contents;
  if (!decodeText(p + 4, static_cast<uint32_t>(end - (p + 4)), contents)) return false;
  if (!delegate_->syntaxParserCommentWithContents(*this, contents)) return false;
  skipCount = static_cast<uint32_t>(end - p) + 3;
  return true;
}

bool LWXMLSyntaxParser::parseCDATA(const Byte* p, uint32_t length, uint32_t& skipCount) {
  if (length < 9 || std::memcmp(p + 3, "CDATA[", 6) != 0) return parseError(LWXMLBadCDATA, p);
  const Byte* end = find(p + 9, length - 9, "]]>");
  if (!end) return parseError(LWXMLBadCDATA, p);
  // On the heap: a delegate may keep the data.
  auto data = pf::make<pf::Data>(p + 9, static_cast<size_t>(end - (p + 9)));
  if (!delegate_->syntaxParserCdataWithData(*this, *data)) return false;
  skipCount = static_cast<uint32_t>(end - p) + 3;
  return true;
}

bool LWXMLSyntaxParser::parseProcessingInstruction(const Byte* p, uint32_t length, uint32_t& skipCount) {
  uint32_t i = 2, n = 0;
  const pf::String* interned = nullptr;
  pf::String content;
  if (i >= length || !is(p[i], kNameStart)) return parseError(LWXMLBadProcessingInstruction, p + i);
  bool lasting = false;
  if (!parseName(p + i, length - i, n, interned, lasting, LWXMLBadProcessingInstruction)) return false;
  const pf::String target = *interned;
  i = skipSpace(p, i + n, length);
  const Byte* end = find(p + i, length - i, "?>");
  if (!end) return parseError(LWXMLBadProcessingInstruction, p);
  if (!reportsCommentsAndInstructions_) {
    skipCount = static_cast<uint32_t>(end - p) + 2;
    return true;
  }
  if (!decodeText(p + i, static_cast<uint32_t>(end - (p + i)), content)) return false;
  if (!delegate_->syntaxParserProcessingInstruction(*this, target, content)) return false;
  skipCount = static_cast<uint32_t>(end - p) + 2;
  return true;
}

bool LWXMLSyntaxParser::parseDoctype(const Byte* p, uint32_t length, uint32_t& skipCount) {
  for (uint32_t i = 9; i < length; ++i) {
    if (p[i] == '>') {
      skipCount = i + 1;
      return true;
    }
    if (p[i] == '[') {
      const Byte* close = static_cast<const Byte*>(std::memchr(p + i, ']', length - i));
      if (!close) return parseError(LWXMLUnexpectedEndOfFile, p + length);
      uint32_t after = static_cast<uint32_t>(close - p) + 1;
      if (after >= length) return parseError(LWXMLUnexpectedEndOfFile, p + length);
      if (p[after] != '>') return parseError(LWXMLBadDoctype, p + after);
      skipCount = after + 1;
      return true;
    }
  }
  return parseError(LWXMLUnexpectedEndOfFile, p + length);
}

uint32_t LWXMLSyntaxParser::lineOfOffset(uint32_t offset) const {
  if (!xmlData_) return 1;
  const size_t end = std::min<size_t>(offset, xmlData_->length());
  return 1 + static_cast<uint32_t>(std::count(xmlData_->bytes(), xmlData_->bytes() + end, '\n'));
}

bool LWXMLSyntaxParser::parse() { return delegate_ && run(*delegate_); }

bool LWXMLSyntaxParser::parse(LWXMLParser& elementLayer) { return run(elementLayer); }

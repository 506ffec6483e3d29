#include "foundation/xml/LWXMLSyntaxParser.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first byte at or after i that stops a run of character data ('<', '&', tab, line feed, carriage return), or
// size; eight bytes at a time while none of them can stop it.
inline uint32_t scanText(const Byte* p, uint32_t i, uint32_t size) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  auto hasByte = [](uint64_t word, uint8_t b) {
    const uint64_t x = word ^ (kOnes * b);
    return (x - kOnes) & ~x & kHighs;
  };
  while (size - i >= 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    // The lowest flagged byte is exact (bytes after it may be flagged falsely), so it is the first stop byte.
    const uint64_t stops =
        hasByte(word, '<') | hasByte(word, '&') | hasByte(word, '\t') | hasByte(word, '\n') | hasByte(word, '\r');
    if (stops) {
      if constexpr (std::endian::native == std::endian::little) return i + static_cast<uint32_t>(std::countr_zero(stops) >> 3);
      break;
    }
    i += 8;
  }
  while (i < size && !is(p[i], kTextStop)) ++i;
  return i;
}

inline uint32_t skipSpace(const Byte* p, uint32_t i, uint32_t length) {
  while (i < length && is(p[i], kSpace)) ++i;
  return i;
}

// Appends UTF-8 text as UTF-16; false for anything that is not well-formed UTF-8 (overlong forms, values above
// U+10FFFF, truncated sequences). A surrogate encoded on its own is taken as that UTF-16 unit: the writer writes an
// unpaired surrogate of the text that way, and what it writes must read back.
bool appendUTF8(const Byte* p, uint32_t n, std::u16string& out) {
  size_t start = out.size();
  out.resize(start + n);
  char16_t* o = out.data() + start;
  uint32_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    // Sixteen ASCII bytes at a time, widened in two stores.
    while (n - i >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      if (_mm_movemask_epi8(bytes)) break;
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(bytes, zero));
      o += 16;
      i += 16;
    }
#endif
    // Eight ASCII bytes at a time.
    while (n - i >= 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) o[k] = p[i + k];
      o += 8;
      i += 8;
    }
    if (i >= n) break;
    Byte c = p[i];
    if (c < 0x80) {
      *o++ = c;
      ++i;
      continue;
    }
    // Two-byte sequences (Hebrew, Arabic, most accented Latin) on their own short path.
    if (c >= 0xC2 && c <= 0xDF && n - i >= 2 && (p[i + 1] & 0xC0) == 0x80) {
      *o++ = static_cast<char16_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
      i += 2;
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
      return false;
    }
    if (n - i <= need) return false;
    for (uint32_t k = 1; k <= need; ++k) {
      Byte t = p[i + k];
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if ((need == 2 && cp < 0x800) || (need == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    i += need + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return true;
}

void appendCodePoint(uint32_t cp, std::u16string& out) {
  if (cp > 0x10FFFF) cp = 0xFFFD;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// A cheap hash of a short byte string, for the name and value caches (a miss only costs a comparison).
inline uint32_t quickHash(const Byte* p, uint32_t length) {
  if (length == 0) return 0;
  uint32_t h = length * 0x9E3779B1u;
  h ^= p[0] * 0x85EBCA6Bu;
  h ^= p[length - 1] * 0xC2B2AE35u;
  h ^= p[length / 2] * 0x27D4EB2Fu;
  if (length > 3) h ^= p[length / 4] * 0x165667B1u + p[length - 2];
  return h ^ (h >> 15);
}

// Whether two short byte strings of length n are equal; names and cached values are short, so two overlapping
// word loads (never past either string's end) beat a call.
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

bool LWXMLSyntaxParser::parseError(int32_t code, const Byte* errorLocation) {
  lastOffset_ = static_cast<uint32_t>(errorLocation - base_);
  errorReported_ = true;
  if (delegate_) delegate_->syntaxParserParseErrorOccurred(*this, code, lastOffset_);
  return false;
}

bool LWXMLSyntaxParser::decodeText(const Byte* p, uint32_t length, pf::String& out) {
  if (length == 1 && p[0] < 0x80) {
    out = singleUnitString(p[0]);
    return true;
  }
  // Decoded into the reused scratch buffer, then copied once into the string's own storage.
  decodeBuffer_.clear();
  if (!appendUTF8(p, length, decodeBuffer_)) return parseError(LWXMLInvalidUTF8, p);
  out = pf::String(std::u16string_view(decodeBuffer_));
  return true;
}

const pf::String* LWXMLSyntaxParser::internName(const Byte* p, uint32_t length, bool ascii) {
  NameSlot& slot = nameCache_[quickHash(p, length) & (NameCacheSize - 1)];
  if (slot.length == length && slot.bytes && sameBytes(slot.bytes, p, length)) return &slot.name;
  std::u16string units;
  if (ascii) {
    units.assign(p, p + length);
  } else if (!appendUTF8(p, length, units)) {
    return nullptr;
  }
  setKey(slot, p, length);
  slot.name = pf::String(std::move(units));
  return &slot.name;
}

bool LWXMLSyntaxParser::parse() {
  lastOffset_ = 0;
  errorReported_ = false;
  for (NameSlot& slot : nameCache_) slot = NameSlot();
  for (ValueSlot& slot : valueCache_) slot = ValueSlot();
  for (NameSlot& slot : textCache_) slot = NameSlot();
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
      if (!parseTag(p + i, size - i, skip)) return stopped(i);
      i += skip;
    } else if (c == '&') {
      uint32_t skip = 0;
      scratch_.clear();
      if (!parseEntity(p + i, size - i, skip, scratch_)) return stopped(i);
      bool ok = scratch_.size() == 1 && scratch_[0] < 128
                    ? delegate_->syntaxParserPushCharacters(*this, singleUnitString(scratch_[0]))
                    : delegate_->syntaxParserPushCharacters(*this, pf::String(scratch_));
      if (!ok) return stopped(i);
      i += skip;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else {
      uint32_t start = i;
      i = scanText(p, i, size);
      uint32_t length = i - start;
      if (length <= MaximumCachedTextLength) {
        NameSlot& slot = textCache_[quickHash(p + start, length) & (TextCacheSize - 1)];
        if (!(slot.bytes && slot.length == length && sameBytes(slot.bytes, p + start, length))) {
          pf::String text;
          if (!decodeText(p + start, length, text)) return stopped(start);
          setKey(slot, p + start, length);
          slot.name = std::move(text);
        }
        if (!delegate_->syntaxParserPushCharacters(*this, slot.name)) return stopped(start);
        continue;
      }
      pf::String text;
      if (!decodeText(p + start, length, text)) return stopped(start);
      if (!delegate_->syntaxParserPushCharacters(*this, text)) return stopped(start);
    }
  }
  lastOffset_ = size;
  return true;
}

bool LWXMLSyntaxParser::parseTag(const Byte* p, uint32_t length, uint32_t& skipCount) {
  if (length < 3) return parseError(LWXMLUnexpectedEndOfFile, p + length);
  switch (p[1]) {
    case '!':
      if (length >= 9 && std::memcmp(p + 2, "DOCTYPE", 7) == 0) return parseDoctype(p, length, skipCount);
      if (p[2] == '[') return parseCDATA(p, length, skipCount);
      if (p[2] == '-') return parseComment(p, length, skipCount);
      return parseError(LWXMLUnexpectedCharacterAfterExclaim, p + 2);
    case '/':
      return parseCloseElementTag(p, length, skipCount);
    case '?':
      return parseProcessingInstruction(p, length, skipCount);
    default:
      return parseOpenElementTag(p, length, skipCount);
  }
}

bool LWXMLSyntaxParser::parseName(const Byte* p, uint32_t length, uint32_t& skipCount, const pf::String*& name,
                                  int32_t noNameError) {
  if (length == 0) return parseError(LWXMLUnexpectedEndOfFile, p);
  if (!is(p[0], kNameStart)) return parseError(noNameError, p);
  uint32_t i = 1;
  Byte high = p[0] & 0x80;
  while (i < length && is(p[i], kNameChar)) high |= p[i++] & 0x80;
  name = internName(p, i, high == 0);
  if (!name) return parseError(LWXMLInvalidUTF8, p);
  skipCount = i;
  return true;
}

bool LWXMLSyntaxParser::parseOpenElementTag(const Byte* p, uint32_t length, uint32_t& skipCount) {
  uint32_t i = 1, n = 0;
  const pf::String* interned = nullptr;
  if (!parseName(p + i, length - i, n, interned, LWXMLIllegalCharacterAtNameStart)) return false;
  const uint32_t nameLength = n;
  i += n;
  if (!delegate_->syntaxParserOpenTagWithName(*this, *interned)) return false;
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
      if (!delegate_->syntaxParserCloseCurrentTag(*this)) return false;
      skipCount = i + 2;
      return true;
    }
    const pf::String* attributeName = nullptr;
    const pf::Ref<pf::StringObject>* value = nullptr;
    if (!parseName(p + i, length - i, n, attributeName, LWXMLIllegalCharacterAtNameStart)) return false;
    i = skipSpace(p, i + n, length);
    if (i >= length) return parseError(LWXMLUnexpectedEndOfFile, p + i);
    if (p[i] != '=') return parseError(LWXMLMissingEqualSign, p + i);
    i = skipSpace(p, i + 1, length);
    if (!parseAttributeValue(p + i, length - i, n, value)) return false;
    i = skipSpace(p, i + n, length);
    if (!delegate_->syntaxParserAddAttribute(*this, *attributeName, *value)) return false;
  }
}

bool LWXMLSyntaxParser::parseCloseElementTag(const Byte* p, uint32_t length, uint32_t& skipCount) {
  uint32_t i = 2;
  // The usual case: the name of the innermost open element, followed by '>'.
  if (!openNames_.empty()) {
    const OpenName open = openNames_.back();
    if (length - i > open.length && p[i + open.length] == '>' && sameBytes(p + i, open.bytes, open.length)) {
      openNames_.pop_back();
      if (!delegate_->syntaxParserCloseCurrentTag(*this)) return false;
      skipCount = i + open.length + 1;
      return true;
    }
  }
  uint32_t n = 0;
  const pf::String* name = nullptr;
  if (!parseName(p + i, length - i, n, name, LWXMLIllegalCharacterAtNameStart)) return false;
  i = skipSpace(p, i + n, length);
  if (i >= length || p[i] != '>') return parseError(LWXMLTagNotTerminated, p + i);
  if (!delegate_->syntaxParserCloseTagWithName(*this, *name)) return false;
  if (!openNames_.empty()) openNames_.pop_back();
  skipCount = i + 1;
  return true;
}

bool LWXMLSyntaxParser::parseAttributeValue(const Byte* p, uint32_t length, uint32_t& skipCount,
                                            const pf::Ref<pf::StringObject>*& value) {
  if (length == 0) return parseError(LWXMLUnexpectedEndOfFile, p);
  Byte quote = p[0];
  if (quote != '\'' && quote != '"') return parseError(LWXMLAttributeValueMissingQuote, p);
  const Byte* start = p + 1;
  const Byte* end = p + length;
  // Values are short: one pass finds the closing quote and tells whether a reference stands before it.
  const Byte* close = static_cast<const Byte*>(std::memchr(start, quote, static_cast<size_t>(end - start)));
  if (!close) return parseError(LWXMLUnexpectedEndOfFile, p + length);
  const Byte* amp = static_cast<const Byte*>(std::memchr(start, '&', static_cast<size_t>(close - start)));
  uint32_t valueLength = static_cast<uint32_t>(close - start);
  if (!amp && valueLength <= MaximumCachedValueLength) {
    ValueSlot& slot = valueCache_[quickHash(start, valueLength) & (ValueCacheSize - 1)];
    if (!(slot.bytes && slot.length == valueLength && sameBytes(slot.bytes, start, valueLength))) {
      pf::String text;
      if (!decodeText(start, valueLength, text)) return false;
      setKey(slot, start, valueLength);
      slot.value = pf::make<pf::StringObject>(std::move(text));
    }
    value = &slot.value;
  } else if (!amp) {
    pf::String text;
    if (!decodeText(start, valueLength, text)) return false;
    uncachedValue_ = pf::make<pf::StringObject>(std::move(text));
    value = &uncachedValue_;
  } else {
    // Rebuilt piece by piece with every reference decoded; a reference ends inside the value.
    std::u16string units;
    units.reserve(valueLength);
    const Byte* q = start;
    while (q < close) {
      const Byte* next = static_cast<const Byte*>(std::memchr(q, '&', static_cast<size_t>(close - q)));
      const Byte* runEnd = next ? next : close;
      if (!appendUTF8(q, static_cast<uint32_t>(runEnd - q), units)) return parseError(LWXMLInvalidUTF8, q);
      if (!next) break;
      uint32_t n = 0;
      if (!parseEntity(next, static_cast<uint32_t>(close - next), n, units)) return false;
      q = next + n;
    }
    uncachedValue_ = pf::make<pf::StringObject>(pf::String(std::move(units)));
    value = &uncachedValue_;
  }
  skipCount = valueLength + 2;
  return true;
}

bool LWXMLSyntaxParser::parseEntity(const Byte* p, uint32_t length, uint32_t& skipCount, std::u16string& out) {
  // An ampersand with fewer than two bytes after it cannot hold a reference.
  if (length < 3) return parseError(LWXMLUnexpectedEndOfFile, p + length);
  if (p[1] == '#') {
    const Byte* semicolon = static_cast<const Byte*>(std::memchr(p + 2, ';', length - 2));
    if (!semicolon) return parseError(LWXMLUnexpectedEndOfFile, p + length);
    const Byte* d = p + 2;
    bool hex = *d == 'x';
    if (hex) ++d;
    if (d == semicolon) return parseError(LWXMLBadEntity, p);
    uint32_t cp = 0;
    for (; d < semicolon; ++d) {
      uint32_t digit;
      Byte c = *d;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (hex && c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (hex && c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return parseError(LWXMLBadEntity, p);
      }
      // Saturates: anything above U+10FFFF becomes U+FFFD.
      cp = cp > 0x10FFFF ? cp : cp * (hex ? 16 : 10) + digit;
    }
    appendCodePoint(cp, out);
    skipCount = static_cast<uint32_t>(semicolon - p) + 1;
    return true;
  }
  struct Named {
    const char* text;
    uint32_t length;
    char16_t value;
  };
  static const Named kNamed[] = {
      {"lt;", 3, u'<'}, {"gt;", 3, u'>'}, {"amp;", 4, u'&'}, {"apos;", 5, u'\''}, {"quot;", 5, u'"'}};
  for (const Named& e : kNamed) {
    if (length - 1 >= e.length && std::memcmp(p + 1, e.text, e.length) == 0) {
      out.push_back(e.value);
      skipCount = e.length + 1;
      return true;
    }
  }
  return parseError(LWXMLBadEntity, p);
}

bool LWXMLSyntaxParser::parseComment(const Byte* p, uint32_t length, uint32_t& skipCount) {
  if (length < 4 || p[3] != '-') return parseError(LWXMLBadComment, p);
  const Byte* end = find(p + 4, length - 4, "-->");
  if (!end) return parseError(LWXMLBadComment, p);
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
  if (!parseName(p + i, length - i, n, interned, LWXMLBadProcessingInstruction)) return false;
  const pf::String target = *interned;
  i = skipSpace(p, i + n, length);
  const Byte* end = find(p + i, length - i, "?>");
  if (!end) return parseError(LWXMLBadProcessingInstruction, p);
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

/*
 * Appends PDF tokens to a growing string and prepares the bytes of text and streams. Numbers and
 * references look at the end of the output to decide whether a separating space is needed, so the
 * pieces can be appended one after another; names and strings open with a delimiter of their own
 * and add no space. Text goes through appendTextString, which picks a literal string or UTF-16 in
 * hexadecimal. Apart from the compressors that deflate keeps per thread, no state is held between
 * calls.
 */
#include "platform/graphics/PDFSyntax.h"

#include <libdeflate.h>
#include <unicode/utf8.h>

#include <array>
#include <cmath>
#include <memory>
#include <new>

namespace pf::pdf {

namespace {

// Judges by the last byte alone: after "[" a 5 follows directly, and a 7 after that needs the
// space, giving "[5 7".
bool needsSpace(const std::string& out) {
  if (out.empty()) return false;
  switch (out.back()) {
    case ' ':
    case '\n':
    case '[':
    case ']':
    case '<':
    case '>':
    case '(':
    case ')': return false;
    default: return true;
  }
}

void appendDigits(std::string& out, uint64_t value) {
  // The largest 64-bit value has 20 digits. They come out lowest first and are then appended in
  // reverse; the do loop still writes one digit for zero.
  char digits[20];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value);
  while (n) out += digits[--n];
}

constexpr std::array<double, 7> kPowers = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// std::llround (halves away from zero) without the library call, for |value| below 2^63: the truncation and the
// part it cut off are exact.
long long roundedToInteger(double value) {
  // The cast cuts towards zero, so the part cut off has the sign of the value: -2.5 gives -2 and
  // -0.5, and then -3.
  long long whole = static_cast<long long>(value);
  const double cut = value - static_cast<double>(whole);
  if (cut >= 0.5)
    ++whole;
  else if (cut <= -0.5)
    --whole;
  return whole;
}

}  // namespace

void appendNumber(std::string& out, double value, int places) {
  if (needsSpace(out)) out += ' ';
  // Keeps the index inside kPowers and the fraction within the six digits of the buffer below.
  places = places < 0 ? 0 : places > 6 ? 6 : places;
  const double scale = kPowers[size_t(places)];
  // Beyond what a PDF reader keeps (and an integer holds), numbers are clamped.
  if (!std::isfinite(value)) value = 0;
  // The limit shrinks with the scale so that the scaled value stays within 9e15, where a double
  // still holds every integer exactly.
  const double limit = 9e15 / scale;
  value = value > limit ? limit : value < -limit ? -limit : value;
  const long long scaled = roundedToInteger(value * scale);
  // Checked before the sign is written, so -0.0004 at three places comes out as 0 and not -0.
  if (scaled == 0) {
    out += '0';
    return;
  }
  uint64_t magnitude = scaled < 0 ? uint64_t(-(scaled + 1)) + 1 : uint64_t(scaled);
  if (scaled < 0) out += '-';
  const uint64_t unit = uint64_t(scale);
  uint64_t whole = magnitude / unit, fraction = magnitude % unit;
  appendDigits(out, whole);
  if (fraction == 0) return;
  // Trailing zeros go together with their places: 1.25 at three places has the fraction 250, which
  // becomes 25 with two places shown. The fraction is not zero here, so the loop ends.
  int shown = places;
  while (fraction % 10 == 0) fraction /= 10, --shown;
  out += '.';
  char digits[6];
  // Filling from the right keeps leading zeros: 2.05 leaves the fraction 5 with two places,
  // written as 05.
  for (int i = shown - 1; i >= 0; --i) digits[i] = char('0' + fraction % 10), fraction /= 10;
  out.append(digits, size_t(shown));
}

void appendInteger(std::string& out, int64_t value) {
  if (needsSpace(out)) out += ' ';
  if (value < 0) {
    out += '-';
    // The lowest 64-bit value has no positive counterpart, so one is added before negating and
    // again afterwards, as unsigned.
    appendDigits(out, uint64_t(-(value + 1)) + 1);
  } else {
    appendDigits(out, uint64_t(value));
  }
}

void appendReference(std::string& out, uint32_t object) {
  appendInteger(out, object);
  out += " 0 R";
}

void appendName(std::string& out, std::string_view name) {
  static const char hex[] = "0123456789ABCDEF";
  out += '/';
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    // The # is escaped as well, because it starts an escape itself: "A B" becomes /A#20B and "A#"
    // becomes /A#23.
    const bool regular = c > 0x20 && c < 0x7F && c != '#' && c != '/' && c != '%' && c != '(' && c != ')' &&
                         c != '<' && c != '>' && c != '[' && c != ']' && c != '{' && c != '}';
    if (regular) {
      out += ch;
    } else {
      out += '#';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

void appendLiteralString(std::string& out, std::string_view bytes) {
  out += '(';
  for (char c : bytes) {
    switch (c) {
      case '(':
      case ')':
      case '\\':
        out += '\\';
        out += c;
        break;
      // A PDF reader takes a bare carriage return in a literal string as a line feed, so the byte
      // has to be escaped to survive.
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  out += ')';
}

void appendHexString(std::string& out, std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  out += '<';
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  out += '>';
}

std::string utf16BE(std::string_view utf8) {
  std::string bytes;
  // Enough for any input, as no UTF-8 byte yields more than two bytes here.
  bytes.reserve(utf8.size() * 2);
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = int32_t(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // Moves i past the sequence and gives a negative c for a broken one.
    U8_NEXT(s, i, length, c);
    if (c < 0) c = 0xFFFD;
    auto unit = [&bytes](uint32_t u) {
      bytes += char(u >> 8);
      bytes += char(u & 0xFF);
    };
    // Code points above U+FFFF take a surrogate pair: U+1F600 leaves 0xF600 after the subtraction
    // and becomes D83D DE00.
    if (c >= 0x10000) {
      unit(0xD800 + ((uint32_t(c) - 0x10000) >> 10));
      unit(0xDC00 + ((uint32_t(c) - 0x10000) & 0x3FF));
    } else {
      unit(uint32_t(c));
    }
  }
  return bytes;
}

void appendTextString(std::string& out, std::string_view utf8) {
  bool printable = true;
  // Control characters count as unprintable too, so a text with a tab or line break is written in
  // UTF-16.
  for (char c : utf8)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) printable = false;
  if (printable) {
    appendLiteralString(out, utf8);
    return;
  }
  appendHexString(out, "\xFE\xFF" + utf16BE(utf8));
}

std::string deflate(std::string_view bytes, int level) {
  struct Free {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };
  // A compressor per thread and level: they keep their working memory from one stream to the next.
  thread_local std::array<std::unique_ptr<libdeflate_compressor, Free>, 13> compressors;
  // The levels 1 to 12 index the array directly; slot 0 stays unused.
  level = level < 1 ? 1 : level > 12 ? 12 : level;
  auto& compressor = compressors[size_t(level)];
  if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
  if (!compressor) throw std::bad_alloc();
  // Sized for the worst case, so the compressed data fits; it is cut to the real length
  // afterwards.
  std::string out(libdeflate_zlib_compress_bound(compressor.get(), bytes.size()), '\0');
  const size_t written =
      libdeflate_zlib_compress(compressor.get(), bytes.data(), bytes.size(), out.data(), out.size());
  out.resize(written);
  return out;
}

}  // namespace pf::pdf

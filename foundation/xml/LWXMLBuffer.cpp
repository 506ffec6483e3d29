/*
 * Appends markup and character data to one block, where a single flag tells whether the last start
 * tag still lacks its closing bracket. openElement sets the flag, attributes require it, and
 * character data, a child element or appendXMLBuffer completes the tag and clears it. No stack of
 * open elements is kept, so the caller must close them in reverse order under the right names.
 * Growth can move the block, so pointers into it must not be kept across an append.
 */
#include "foundation/xml/LWXMLBuffer.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
const char* const kWriteError = "LWXMLWriteError";
const char kHexDigits[] = "0123456789ABCDEF";
// Also the floor for growth: detacheData leaves the physical size at 0, which doubling alone would
// never raise.
constexpr uint32_t kInitialSize = 256;
}  // namespace

LWXMLBuffer::LWXMLBuffer(const char* namespacePrefix) {
  buffer_.resize(kInitialSize);
  physicalSize_ = kInitialSize;
  conversionBuffer_.resize(static_cast<size_t>(conversionBufferSize_));
  setNamespacePrefix(namespacePrefix);
}

LWXMLBuffer::~LWXMLBuffer() = default;

// The prefix is put before names exactly as given, separator included. It must stay the same
// between an element's start and end tag, or the two names differ.
void LWXMLBuffer::setNamespacePrefix(const char* prefix) {
  namespacePrefix_ = prefix ? prefix : "";
  namespacePrefixLength_ = static_cast<int32_t>(namespacePrefix_.size());
}

// With 256 bytes allocated, 250 used and 600 to add, 850 are needed, so 512 is tried first and
// 1024 allocated.
void LWXMLBuffer::ensureBufferForAddedSize(uint32_t added) {
  // Added in 64 bits, so that a total past 4 GB is noticed instead of wrapping round to a small
  // number.
  uint64_t needed = uint64_t(logicalSize_) + added;
  if (needed <= physicalSize_) return;
  // One byte stays free for the NUL of asCString.
  if (needed >= std::numeric_limits<uint32_t>::max()) throw pf::Exception(kWriteError, "XML output larger than 4 GB");
  uint64_t grown = std::max<uint64_t>(kInitialSize, uint64_t(physicalSize_) * 2);
  while (grown < needed) grown *= 2;
  // Doubling can reach 2^32, which a uint32_t cannot hold. The cap still covers the request, since
  // needed is below the maximum here.
  if (grown >= std::numeric_limits<uint32_t>::max()) grown = std::numeric_limits<uint32_t>::max() - 1;
  buffer_.resize(static_cast<size_t>(grown));
  physicalSize_ = static_cast<uint32_t>(grown);
}

// The source must lie outside this buffer's own block, which growth may free before the copy.
void LWXMLBuffer::appendRaw(const void* bytes, uint32_t length) {
  // An empty view may carry a null pointer, which memcpy must not be given.
  if (!length) return;
  ensureBufferForAddedSize(length);
  std::memcpy(buffer_.data() + logicalSize_, bytes, length);
  logicalSize_ += length;
}

// logicalSize_ stays as it was, so the next append overwrites the NUL. The pointer holds until the
// block grows or is detached.
const char* LWXMLBuffer::asCString() {
  ensureBufferForAddedSize(1);
  buffer_[logicalSize_] = 0;
  return reinterpret_cast<const char*>(buffer_.data());
}

void LWXMLBuffer::appendXMLBuffer(const LWXMLBuffer& other) {
  ensureDocumentText();
  appendRaw(other.buffer_.data(), other.logicalSize_);
}

bool LWXMLBuffer::writeToFile(const std::filesystem::path& path) const {
  return pf::writeFileAtomically(path, buffer_.data(), logicalSize_);
}

// Shrinks the block to its content first, so that no scratch bytes reach the data object, then
// resets the sizes and the flag so that the buffer can be filled again from empty.
pf::Ref<pf::Data> LWXMLBuffer::detacheData() {
  buffer_.resize(logicalSize_);
  auto data = pf::make<pf::Data>(std::move(buffer_));
  buffer_ = std::vector<uint8_t>();
  logicalSize_ = physicalSize_ = 0;
  insideOpenTag_ = false;
  return data;
}

pf::Ref<pf::Data> LWXMLBuffer::makeDataYesCopy() const { return pf::Data::withBytes(buffer_.data(), logicalSize_); }

void LWXMLBuffer::pushCString(std::string_view bytes) { appendRaw(bytes.data(), static_cast<uint32_t>(bytes.size())); }

void LWXMLBuffer::ensureDocumentText() {
  if (insideOpenTag_) {
    appendByte('>');
    insideOpenTag_ = false;
  }
}

void LWXMLBuffer::addXMLDeclaration() { pushCString("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"); }

void LWXMLBuffer::openElement(std::string_view name) {
  ensureDocumentText();
  appendByte('<');
  pushCString(namespacePrefix_);
  pushCString(name);
  insideOpenTag_ = true;
}

// The number attributes call this before formatting, so that the error names their own kind; the
// second check, in addStringAttribute, then passes.
void LWXMLBuffer::requireOpenTag(const char* what, std::string_view name) {
  if (insideOpenTag_) return;
  if (std::strcmp(what, "integer") == 0)
    pf::Exception::raise(kWriteError, "Added integer attribute while not inside tag (%s)", std::string(name));
  pf::Exception::raise(kWriteError, "Added %s attribute while not inside tag", what);
}

void LWXMLBuffer::addStringAttribute(std::string_view name, std::string_view utf8Value) {
  requireOpenTag("string", name);
  appendByte(' ');
  pushCString(namespacePrefix_);
  pushCString(name);
  appendByte('=');
  pushAttributeStringValue(utf8Value);
}

void LWXMLBuffer::addIntegerAttribute(std::string_view name, int32_t value) {
  requireOpenTag("integer", name);
  addStringAttribute(name, intToString(value));
}

void LWXMLBuffer::addFloatAttribute(std::string_view name, float value) {
  requireOpenTag("float", name);
  addStringAttribute(name, floatToString(value));
}

void LWXMLBuffer::addDoubleAttribute(std::string_view name, double value) {
  requireOpenTag("double", name);
  addStringAttribute(name, doubleToString(value));
}

// An element that got neither text nor children is still inside its start tag and takes the
// self-closing form, which needs no name.
void LWXMLBuffer::closeElement(std::string_view name) {
  if (insideOpenTag_) {
    pushCString("/>");
    insideOpenTag_ = false;
    return;
  }
  pushCString("</");
  pushCString(namespacePrefix_);
  pushCString(name);
  appendByte('>');
}

// Gives a reference of eight bytes with four hexadecimal digits, so 0x0A is written with the
// digits 000A. The array's ninth byte, a NUL, is not copied.
void LWXMLBuffer::pushHexEndcodedUnishortEntity(uint16_t value) {
  char ref[9] = {'&',
                 '#',
                 'x',
                 kHexDigits[(value >> 12) & 15],
                 kHexDigits[(value >> 8) & 15],
                 kHexDigits[(value >> 4) & 15],
                 kHexDigits[value & 15],
                 ';',
                 0};
  appendRaw(ref, 8);
}

void LWXMLBuffer::pushAttributeStringValue(std::string_view value) {
  // Covers the unescaped value and its two quotes; escapes that need more room make the block grow
  // in the appends below.
  ensureBufferForAddedSize(static_cast<uint32_t>(value.size()) + 2);
  appendByte('\'');
  const char* p = value.data();
  const char* end = p + value.size();
  while (p < end) {
    // Copy runs of bytes that need no escaping in one go.
    const char* run = p;
    while (p < end) {
      // Unsigned, because where char is signed the bytes of a multi-byte UTF-8 character would be
      // negative and pass for control characters.
      unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c == '"' || c == '&' || c == '\'' || c == '<' || c == '>') break;
      ++p;
    }
    appendRaw(run, static_cast<uint32_t>(p - run));
    if (p == end) break;
    unsigned char c = static_cast<unsigned char>(*p++);
    switch (c) {
      case '"':
        pushCString("&quot;");
        break;
      case '&':
        pushCString("&amp;");
        break;
      case '\'':
        pushCString("&apos;");
        break;
      case '<':
        pushCString("&lt;");
        break;
      case '>':
        pushCString("&gt;");
        break;
      default:
        // Tabs and line breaks end up here. As references they survive a parser's attribute
        // normalisation, which turns the raw characters into spaces.
        pushHexEndcodedUnishortEntity(c);
        break;
    }
  }
  appendByte('\'');
}

void LWXMLBuffer::pushUnishortBuffer(const char16_t* units, uint32_t length) {
  // Done even for length 0, so pushing an empty string makes closeElement write a separate end
  // tag.
  ensureDocumentText();
  uint32_t i = 0;
  while (i < length) {
    // Room for the worst case of a chunk (every unit a character reference of eight bytes), plus the low half of
    // a pair that straddles the chunk's end.
    uint32_t chunkEnd = length - i > 4096 ? i + 4096 : length;
    // The direct writes below rely on this and do no check of their own; a full chunk reserves
    // 4097 * 8 = 32776 bytes.
    ensureBufferForAddedSize((chunkEnd - i + 1) * 8);
    while (i < chunkEnd) {
      uint32_t c = units[i++];
      if (c >= 0x80) {
        // The low half is looked for up to length, not chunkEnd, so a chunk boundary never splits
        // a pair; i may then end one past chunkEnd.
        if (c >= 0xD800 && c <= 0xDBFF && i < length && units[i] >= 0xDC00 && units[i] <= 0xDFFF) {
          // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
          c = 0x10000 + ((c - 0xD800) << 10) + (units[i++] - 0xDC00);
        }
        uint8_t* out = buffer_.data() + logicalSize_;
        if (c < 0x800) {
          out[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
          out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
          logicalSize_ += 2;
        } else if (c >= 0x10000) {
          out[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
          out[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
          out[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
          out[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
          logicalSize_ += 4;
        } else {
          // Unpaired surrogates are written as their own three-byte sequence.
          out[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
          out[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
          out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
          logicalSize_ += 3;
        }
        continue;
      }
      const char* entity = nullptr;
      switch (c) {
        case '"':
          entity = "&quot;";
          break;
        case '&':
          entity = "&amp;";
          break;
        case '\'':
          entity = "&apos;";
          break;
        case '<':
          entity = "&lt;";
          break;
        case '>':
          entity = "&gt;";
          break;
        default:
          if (c < 0x20) {
            pushHexEndcodedUnishortEntity(static_cast<uint16_t>(c));
          } else {
            buffer_[logicalSize_++] = static_cast<uint8_t>(c);
          }
          continue;
      }
      size_t n = std::strlen(entity);
      std::memcpy(buffer_.data() + logicalSize_, entity, n);
      logicalSize_ += static_cast<uint32_t>(n);
    }
  }
}

void LWXMLBuffer::pushString(const pf::String& s, pf::Range range) {
  // Subtracts instead of adding location and length, whose sum could wrap past the check. An empty
  // range at the very end is accepted.
  if (range.location > s.length() || range.length > s.length() - range.location)
    pf::Exception::raise(pf::RangeException, "LWXMLBuffer pushString: range {%u, %u} out of bounds %u", range.location,
                         range.length, s.length());
  pushUnishortBuffer(s.data() + range.location, range.length);
}

void LWXMLBuffer::pushString(const pf::String& s) { pushUnishortBuffer(s.data(), s.length()); }

void LWXMLBuffer::pushInt(int32_t value) {
  ensureDocumentText();
  pushCString(intToString(value));
}

void LWXMLBuffer::pushFloat(float value) {
  ensureDocumentText();
  pushCString(floatToString(value));
}

void LWXMLBuffer::pushHexByte(uint8_t byte) {
  ensureDocumentText();
  char hex[2] = {kHexDigits[byte >> 4], kHexDigits[byte & 15]};
  appendRaw(hex, 2);
}

// The view points into conversionBuffer_ and holds only until the next number is formatted. The
// longest result, -2147483648, has 11 characters and fits the initial 20, so no failure is checked
// for.
std::string_view LWXMLBuffer::intToString(int32_t value) {
  auto r = std::to_chars(conversionBuffer_.data(), conversionBuffer_.data() + conversionBuffer_.size(), value);
  return std::string_view(conversionBuffer_.data(), static_cast<size_t>(r.ptr - conversionBuffer_.data()));
}

// Widening to double is exact, so 0.1f comes out as 0.10000000149011612 and reads back as the same
// float.
std::string_view LWXMLBuffer::floatToString(float value) { return doubleToString(static_cast<double>(value)); }

std::string_view LWXMLBuffer::doubleToString(double value) {
  // std::to_chars with a precision formats exactly like printf's %.17g in the C locale.
  for (;;) {
    char* begin = conversionBuffer_.data();
    auto r = std::to_chars(begin, begin + conversionBuffer_.size(), value, std::chars_format::general, 17);
    if (r.ec == std::errc()) return std::string_view(begin, static_cast<size_t>(r.ptr - begin));
    // -2.2250738585072014e-308 has 24 characters, so 20 grows to 40; the larger buffer is kept for
    // later numbers.
    conversionBufferSize_ *= 2;
    conversionBuffer_.resize(static_cast<size_t>(conversionBufferSize_));
  }
}

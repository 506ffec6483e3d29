/*
 * Converts bibliography events between fields and the big-endian payloads sent over the link. For
 * sending, payload runs writeToBuffer twice, first to measure and then to fill. For receiving,
 * parseData clears the fields and picks a parser by event identifier, and the parsers read through
 * a bounds-checked PayloadReader. Both directions use the same fields, so parsing into an event
 * discards what had been set for sending.
 */
#include "features/bibliography/LWBibliographyEvent.h"

#include <cstring>

#include "interchange/rtf/LWRTFBuffer.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"

namespace {

// Writes big-endian integers and strings at a running position, or only counts when there is no buffer.
class PayloadWriter {
 public:
  explicit PayloadWriter(uint8_t* buffer) : buffer_(buffer) {}
  void u8(uint8_t v) {
    if (buffer_) buffer_[pos_] = v;
    ++pos_;
  }
  void u16(uint16_t v) {
    u8(uint8_t(v >> 8));
    u8(uint8_t(v));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v >> 16));
    u16(uint16_t(v));
  }
  // writeString returns the same size with or without a buffer, so the counting pass and the
  // writing pass advance alike.
  void string(const pf::String& s) { pos_ += LWBibliographyEvent::writeString(s, buffer_, pos_); }
  uint32_t position() const { return pos_; }

 private:
  uint8_t* buffer_;
  uint32_t pos_ = 0;
};

// Reads a payload without ever passing its end: every read answers false once the bytes run out.
class PayloadReader {
 public:
  PayloadReader(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}
  // pos_ never goes past length_, so this subtraction can't wrap around.
  size_t remaining() const { return length_ - pos_; }
  size_t position() const { return pos_; }
  bool u8(uint8_t& v) {
    if (remaining() < 1) return false;
    v = bytes_[pos_++];
    return true;
  }
  bool u16(uint16_t& v) {
    if (remaining() < 2) return false;
    v = uint16_t(bytes_[pos_] << 8 | bytes_[pos_ + 1]);
    pos_ += 2;
    return true;
  }
  bool u32(uint32_t& v) {
    if (remaining() < 4) return false;
    // Each byte is widened to unsigned before the shift; as a signed int, a first byte of 0x80 or
    // more would overflow when moved up 24 bits.
    v = uint32_t(bytes_[pos_]) << 24 | uint32_t(bytes_[pos_ + 1]) << 16 | uint32_t(bytes_[pos_ + 2]) << 8 |
        uint32_t(bytes_[pos_ + 3]);
    pos_ += 4;
    return true;
  }
  // A NUL-terminated string; false when no NUL comes before the end.
  bool string(pf::String& s) {
    const void* nul = std::memchr(bytes_ + pos_, 0, remaining());
    if (!nul) return false;
    size_t n = static_cast<const uint8_t*>(nul) - (bytes_ + pos_);
    s = pf::String::fromUTF8(std::string_view(reinterpret_cast<const char*>(bytes_ + pos_), n));
    // Steps over the NUL as well: for "ab" and its NUL, n is 2 and the position moves by 3.
    pos_ += n + 1;
    return true;
  }
  // A count of strings: each takes at least its NUL, so a count above the bytes left cannot be honest.
  bool count(uint32_t& n, uint32_t bytesPerItem) {
    // The product is taken in 64 bits. With two bytes per item, a count of 0x80000000 would wrap
    // to 0 in 32 bits and pass. Callers reserve memory by this count, so it has to be checked
    // first.
    return u32(n) && uint64_t(n) * bytesPerItem <= remaining();
  }
  const uint8_t* rest() const { return bytes_ + pos_; }

 private:
  const uint8_t* bytes_;
  size_t length_;
  size_t pos_ = 0;
};

// Expects a count already checked by PayloadReader::count. On failure the strings read so far stay
// in out.
bool readStrings(PayloadReader& reader, uint32_t count, std::vector<pf::String>& out) {
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    pf::String s;
    if (!reader.string(s)) return false;
    out.push_back(std::move(s));
  }
  return true;
}

// The version that starts every result; 0 and 1 are understood.
bool readVersion(PayloadReader& reader, size_t length, const char* unknownMessage, uint16_t& version) {
  // The length test is only a first floor; the reads that follow still check their own bounds,
  // since some results need more than seven bytes.
  if (length < 7 || !reader.u16(version)) return false;
  if (version >= 2) {
    pf::log(unknownMessage);
    return false;
  }
  return true;
}

}  // namespace

LWBibliographyEvent::LWBibliographyEvent(uint32_t eventID) : eventID_(eventID) {}

pf::Ref<LWBibliographyEvent> LWBibliographyEvent::bibliographyEventWithEventID(uint32_t eventID) {
  return pf::make<LWBibliographyEvent>(eventID);
}

// Returns null for a malformed payload, so a half-filled event never gets out. An identifier that
// parseData doesn't know raises an exception instead.
pf::Ref<LWBibliographyEvent> LWBibliographyEvent::bibliographyEventWithData(const pf::Data& data, uint32_t eventID) {
  pf::Ref<LWBibliographyEvent> event = pf::make<LWBibliographyEvent>(eventID);
  return event->parseData(data, eventID) ? event : nullptr;
}

// Returns the bytes taken including the closing NUL, so an empty string counts as 1. The caller
// must have room for that many at position.
uint32_t LWBibliographyEvent::writeString(const pf::String& string, uint8_t* buffer, uint32_t position) {
  std::string utf8 = string.utf8();
  // A NUL inside the text would end the string early at the other end; it stops there here too.
  utf8.resize(std::strlen(utf8.c_str()));
  if (buffer) {
    std::memcpy(buffer + position, utf8.data(), utf8.size());
    buffer[position + utf8.size()] = 0;
  }
  return static_cast<uint32_t>(utf8.size() + 1);
}

// Must take the same path in both passes, so the fields may not change between measuring and
// filling. Identifiers without a case here give 0, and so an empty payload.
uint32_t LWBibliographyEvent::writeToBuffer(uint8_t* buffer) const {
  PayloadWriter w(buffer);
  switch (eventID_) {
    case LWBibliographyEventHandshake:
      w.u32(LWBibliographyHandshakeWord);
      break;
    case LWBibliographyEventShowCitation:
    case LWBibliographyEventFind:
      // Without a citation an empty string is still written, so the payload is a single NUL byte.
      w.string(tempCitations_.empty() ? pf::String("") : tempCitations_.front());
      break;
    case LWBibliographyEventSync:
      w.u16(0);
      w.u32(static_cast<uint32_t>(citationsXML_.size()));
      for (const pf::String& record : citationsXML_) w.string(record);
      break;
    case LWBibliographyEventVerifyRequest:
      w.u16(0);
      w.u32(documentID_);
      w.u32(static_cast<uint32_t>(tempCitations_.size()));
      for (size_t i = 0; i < tempCitations_.size(); ++i) {
        w.string(tempCitations_[i]);
        // tempCitations_ sets the number of pairs. A missing pre-text goes out as an empty string,
        // because leaving it out would shift the strings after it.
        w.string(i < citationPreTexts_.size() ? citationPreTexts_[i] : pf::String(""));
      }
      break;
    case LWBibliographyEventResolveRequest:
      w.u16(0);
      w.u32(documentID_);
      w.u32(static_cast<uint32_t>(tempCitations_.size()));
      for (const pf::String& citation : tempCitations_) w.string(citation);
      break;
    case LWBibliographyEventScanRequest:
    case LWBibliographyEventLiveBibliographyRequest:
      w.u16(0);
      w.u32(documentID_);
      // The flag and the three zero bytes after it take four bytes together, and the format name
      // follows them.
      w.u8(shouldGenerateBibliography_ ? 0xFF : 0x00);
      w.u8(0);
      w.u8(0);
      w.u8(0);
      w.string(formatName_);
      w.u32(static_cast<uint32_t>(tempCitations_.size()));
      for (size_t i = 0; i < tempCitations_.size(); ++i) {
        w.string(tempCitations_[i]);
        // Padded in the same way: with three citations and one record identifier, the second and
        // third pairs end in an empty string.
        w.string(i < recordIDs_.size() ? recordIDs_[i] : pf::String(""));
      }
      break;
    default:
      return 0;
  }
  return w.position();
}

// The first pass gives the exact size. When it is 0, data() may be null, and the second pass then
// merely counts again.
pf::Ref<pf::Data> LWBibliographyEvent::payload() const {
  std::vector<uint8_t> bytes(writeToBuffer(nullptr), 0);
  writeToBuffer(bytes.data());
  return pf::make<pf::Data>(std::move(bytes));
}

int32_t LWBibliographyEvent::sendMode() const {
  return eventID_ == LWBibliographyEventLiveBibliographyRequest ? LWBibliographySendWaitReply
                                                                 : LWBibliographySendNoReply;
}

int32_t LWBibliographyEvent::timeoutInTickes() const {
  return eventID_ == LWBibliographyEventLiveBibliographyRequest ? 3600 : LWBibliographyNoTimeout;
}

// The answer to a live request is laid out as a scan result, so its bytes are to be parsed under
// that identifier. The other events expect no reply and give 0.
uint32_t LWBibliographyEvent::replyEventID() const {
  return eventID_ == LWBibliographyEventLiveBibliographyRequest ? LWBibliographyEventScanResult : 0;
}

// The parsers append to the arrays and may leave fields unset, so without this a reused event
// would mix old and new values. eventID_ is not reset here; parseData sets it next.
void LWBibliographyEvent::clear() {
  statusCode_ = 0;
  documentID_ = 0;
  bracketCharacter_ = 0;
  superscript_ = false;
  isProofreadingScan_ = false;
  shouldGenerateBibliography_ = false;
  formatName_ = pf::String("");
  tempCitations_.clear();
  finalCitations_.clear();
  citationsXML_.clear();
  citationPreTexts_.clear();
  recordIDs_.clear();
  bibliographyRTFData_.clear();
  preferences_ = LWBibliographyPreferences();
}

// False means a malformed payload, after which the fields may be partly filled. Identifiers
// without a parser, including those that are only sent, raise an exception.
bool LWBibliographyEvent::parseData(const uint8_t* bytes, size_t length, uint32_t eventID) {
  clear();
  eventID_ = eventID;
  if (!bytes) length = 0;
  static const uint8_t kEmpty = 0;
  // Gives the reader a real address even for an empty payload, since it does pointer arithmetic
  // and calls memchr on it.
  if (length == 0) bytes = &kEmpty;
  switch (eventID) {
    case LWBibliographyEventPreferences:
      return parsePreferences(bytes, length);
    case LWBibliographyEventVerifyResult:
      return parseVerifyResult(bytes, length);
    case LWBibliographyEventResolveResult:
      return parseResolveResult(bytes, length);
    case LWBibliographyEventScanResult:
      return parseScanResult(bytes, length);
    case LWBibliographyEventInsertCitation:
      return parseInsertCitation(bytes, length);
    default:
      pf::Exception::raise(pf::InternalInconsistencyException, "LWBibliographyEvent unknown event type for parsing %lx",
                           static_cast<unsigned long>(eventID));
  }
}

// Never fails: a payload that is cut short keeps the defaults for the entries it doesn't reach.
bool LWBibliographyEvent::parsePreferences(const uint8_t* bytes, size_t length) {
  PayloadReader reader(bytes, length);
  uint16_t unused = 0, count = 0;
  if (!reader.u16(unused) || !reader.u16(count)) return true;
  // The order follows the entries in the payload. The null slot makes the fourth entry be read and
  // dropped, so the fifth still lands on its own flag.
  bool* flags[] = {&preferences_.fBibAppIsResponsibleForSwitching, &preferences_.fMarkIIProtocol,
                   &preferences_.fPartialEncloseEnabled, nullptr,
                   &preferences_.fTargetApplicationSupportsLiveBibliography};
  // A count of 7 reads five entries and ignores the rest, while a count of 2 leaves the later
  // flags at their defaults.
  for (uint16_t i = 0; i < count && i < 5; ++i) {
    uint16_t entry = 0;
    if (!reader.u16(entry)) break;
    if (flags[i]) *flags[i] = entry != 0;
  }
  return true;
}

bool LWBibliographyEvent::parseVerifyResult(const uint8_t* bytes, size_t length) {
  PayloadReader reader(bytes, length);
  uint16_t version = 0;
  uint32_t count = 0;
  if (!readVersion(reader, length, "Unknown version for citation verification result", version)) return false;
  // Each item holds two strings, so at least two NULs. A count of 3 with 5 bytes left is refused,
  // as it needs at least 6.
  if (!reader.u32(documentID_) || !reader.count(count, 2)) return false;
  tempCitations_.reserve(count);
  citationsXML_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    pf::String citation, record;
    if (!reader.string(citation) || !reader.string(record)) return false;
    // Both strings are read before either is stored, so the two arrays keep equal lengths even if
    // a later item fails.
    tempCitations_.push_back(std::move(citation));
    citationsXML_.push_back(std::move(record));
  }
  return true;
}

bool LWBibliographyEvent::parseResolveResult(const uint8_t* bytes, size_t length) {
  PayloadReader reader(bytes, length);
  uint16_t version = 0;
  uint32_t count = 0;
  uint8_t hint[4] = {};
  if (!readVersion(reader, length, "Unknown version for citation resolution result", version)) return false;
  if (!reader.u32(documentID_)) return false;
  // All four hint bytes are consumed, though the last is not used, because the count starts right
  // after them.
  for (uint8_t& b : hint) {
    if (!reader.u8(b)) return false;
  }
  isProofreadingScan_ = hint[0] != 0;
  bracketCharacter_ = static_cast<char>(hint[1]);
  superscript_ = hint[2] != 0;
  if (!reader.count(count, 1)) return false;
  // A proofreading scan brings new temporary citations and otherwise the strings are final ones,
  // so one of the two arrays stays empty.
  std::vector<pf::String>& target = isProofreadingScan_ ? tempCitations_ : finalCitations_;
  if (!readStrings(reader, count, target)) return false;
  if (!isProofreadingScan_ && version == 0) {
    // Plain-text citations become RTF through the RTF writer's escaping.
    for (pf::String& citation : target) {
      auto rtf = pf::make<LWRTFBuffer>(1);
      rtf->writeUnicodeString(citation);
      citation = pf::String::fromUTF8(rtf->bytes());
    }
  }
  // Whatever follows the last string is taken as the bibliography, without a length or a NUL of
  // its own. For a proofreading scan, trailing bytes are ignored.
  if (!isProofreadingScan_ && reader.remaining() > 0) {
    bibliographyRTFData_.assign(reader.rest(), reader.rest() + reader.remaining());
  }
  return true;
}

bool LWBibliographyEvent::parseScanResult(const uint8_t* bytes, size_t length) {
  PayloadReader reader(bytes, length);
  uint16_t version = 0;
  uint32_t status = 0, count = 0;
  uint8_t hint[4] = {};
  if (!readVersion(reader, length, "Unknown version for scan result", version)) return false;
  if (!reader.u32(documentID_) || !reader.u32(status)) return false;
  // The status travels as unsigned and is read back as signed, so 0xFFFFFFFF becomes -1.
  statusCode_ = static_cast<int32_t>(status);
  for (uint8_t& b : hint) {
    if (!reader.u8(b)) return false;
  }
  // The hint bytes are ordered differently from those of a resolve result: the bracket character
  // is byte 0 here and byte 1 there.
  bracketCharacter_ = static_cast<char>(hint[0]);
  superscript_ = hint[1] != 0;
  shouldGenerateBibliography_ = hint[2] != 0;
  pf::String name;
  if (!reader.string(name)) return false;
  formatName_ = name;
  if (!reader.count(count, 1) || !readStrings(reader, count, finalCitations_)) return false;
  if (reader.remaining() > 0) bibliographyRTFData_.assign(reader.rest(), reader.rest() + reader.remaining());
  return true;
}

// Accepts any payload. "ab", NUL, "cd" gives the citation "ab" and the record "cd"; "ab" alone,
// with or without its NUL, gives no record; an empty payload gives one empty citation.
bool LWBibliographyEvent::parseInsertCitation(const uint8_t* bytes, size_t length) {
  PayloadReader reader(bytes, length);
  // The citation, and an XML record when more bytes follow; a string without its NUL runs to the end.
  auto readLoose = [&](pf::String& s) {
    if (reader.string(s)) return;
    s = pf::String::fromUTF8(std::string_view(reinterpret_cast<const char*>(reader.rest()), reader.remaining()));
    uint8_t skip;
    // Uses up the remaining bytes, so the text just taken isn't read a second time as the XML
    // record.
    while (reader.u8(skip)) {
    }
  };
  pf::String citation;
  readLoose(citation);
  tempCitations_.push_back(citation);
  if (reader.remaining() > 0) {
    pf::String record;
    readLoose(record);
    citationsXML_.push_back(record);
  }
  return true;
}

#pragma once
// The bytes of an RTF document while they are produced, with one operation per RTF construct. It decides when a
// delimiting space follows a control word, how a character is escaped (control symbols and words for the
// characters RTF names, "\'hh" for a character of the buffer's code page, "\uN?" for the rest) and that plain
// numeric parameters are signed 16-bit: a value out of that range is held at its nearest end, never wrapped.
// Lengths, twips of page and table geometry, revision numbers and times are written in full (writeTagLong).
// The buffer holds 7-bit text except inside "\bin" data.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWRTFBuffer final : public pf::Object {
 public:
  explicit LWRTFBuffer(int32_t encoding);

  int32_t encoding() const { return encoding_; }
  uint32_t logicalLength() const { return static_cast<uint32_t>(buffer_.size()); }
  std::string_view bytes() const { return std::string_view(buffer_.data(), buffer_.size()); }
  bool lastWasTag() const { return lastWasTag_; }

  // Appends bytes, first adding the space that ends a control word when the bytes would otherwise run into it.
  void append(const char* bytes, uint32_t length);
  void appendString(std::string_view bytes) { append(bytes.data(), static_cast<uint32_t>(bytes.size())); }
  void openGroup();
  void closeGroup();
  // name without its backslash ("~" gives "\~").
  void writeTag(std::string_view name);
  void writeTag(std::string_view name, int32_t parameter);
  void writeTagLong(std::string_view name, int64_t parameter);
  void writeRTFBuffer(const LWRTFBuffer& other);
  void writeUnicodeCharacter(char16_t unit);
  void writeUnicodeString(const pf::String& string);
  // An empty bookmark: its start and end groups, named name (already a legal bookmark name).
  void writeBookmarkPair(const pf::String& name);
  // Null when the buffer is empty.
  pf::Ref<pf::Data> getNSData() const;
  // A line feed, which readers ignore.
  void insertNonTextLinebreak();
  void writeBinData(const pf::Data& data);
  // A line feed, then lines of 64 bytes as lower-case hexadecimal digits, each ended by a line feed.
  void writeHexData(const uint8_t* bytes, size_t length);

  // The 16-bit form of a parameter: held at the nearest end of -32768..32767.
  static int32_t clampTo16Bit(int64_t value) {
    return value < -32768 ? -32768 : value > 32767 ? 32767 : static_cast<int32_t>(value);
  }

 private:
  void appendRaw(const char* bytes, size_t length) { buffer_.insert(buffer_.end(), bytes, bytes + length); }
  void appendNumber(int64_t value);

  std::vector<char> buffer_;
  bool lastWasTag_ = false;
  int32_t encoding_;
  // The single byte of each unit in the encoding (-1 for none), shared by every buffer of the encoding; null where
  // each character is converted on its own.
  const int16_t* bytesOfUnits_;
};

// The 32-bit date-time word of RTF revision marks (minute, hour, day, month, year - 1900, weekday from the low
// bits up), in the user's time zone; seconds since 1 January 2001 GMT.
uint32_t LWDTTMFromTimeInterval(double interval);
double LWTimeIntervalFromDTTM(uint32_t dttm);

#pragma once
// LWHyphenationException: one exception word, its letters and where it may be hyphenated. Written with hyphen-minus
// signs at the allowed breaks ("ta-ble"); a word written without hyphens may not be hyphenated at all.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// Whether a string can be an exception: 2 to 255 units.
bool VerifyExceptionString(const pf::String& string);
// Splits a string into its letters (zero-terminated) and its break positions (letters before each hyphen).
void copyExceptionString(const pf::String& string, std::vector<char16_t>& letters, std::vector<uint8_t>& breakpoints);

class LWHyphenationException final : public pf::Object {
 public:
  explicit LWHyphenationException(const pf::String& string);

  const char16_t* pattern() const { return pattern_.data(); }
  uint32_t length() const { return static_cast<uint32_t>(pattern_.size() - 1); }
  const uint8_t* breakpoints() const { return breakpoints_.data(); }
  uint32_t breakpointsCount() const { return static_cast<uint32_t>(breakpoints_.size()); }
  int32_t compareWithException(const LWHyphenationException& other) const;
  pf::String patternAsString() const;
  pf::String description() const override;
  // Logs the word with its hyphens put back.
  void logDescription() const;

 private:
  std::vector<char16_t> pattern_;
  std::vector<uint8_t> breakpoints_;
};

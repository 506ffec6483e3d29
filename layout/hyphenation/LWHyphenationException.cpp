/*
 * Splits a hyphen-marked word into bare letters and break positions, and joins them again for
 * logging. Comparison and text output use the letters alone, so words that differ only in their
 * hyphens give the same text.
 */
#include "layout/hyphenation/LWHyphenationException.h"

#include "layout/hyphenation/LWUnicharStateTable.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

bool VerifyExceptionString(const pf::String& string) { return string.length() >= 2 && string.length() <= 255; }

// Positions count letters, not string units: "a-b-c" gives breaks 1 and 2, though its second
// hyphen is unit 3. They fit a byte for strings that pass VerifyExceptionString, which is not
// called here.
void copyExceptionString(const pf::String& string, std::vector<char16_t>& letters, std::vector<uint8_t>& breakpoints) {
  letters.clear();
  breakpoints.clear();
  for (uint32_t i = 0; i < string.length(); i++) {
    char16_t unit = string[i];
    if (unit == u'-')
      breakpoints.push_back(static_cast<uint8_t>(letters.size()));
    else
      letters.push_back(unit);
  }
  // The terminator is added even for an empty string, so length() can subtract 1 from the size
  // without wrapping.
  letters.push_back(0);
}

LWHyphenationException::LWHyphenationException(const pf::String& string) {
  copyExceptionString(string, pattern_, breakpoints_);
}

int32_t LWHyphenationException::compareWithException(const LWHyphenationException& other) const {
  return compareExceptions(pattern(), other.pattern());
}

pf::String LWHyphenationException::patternAsString() const { return pf::String::fromUTF16(pattern(), length()); }

pf::String LWHyphenationException::description() const {
  return pf::String::format("%@:%@", pf::Object::description(), patternAsString());
}

void LWHyphenationException::logDescription() const {
  std::u16string text;
  size_t b = 0;
  // Runs one step past the last letter so that a break after it is written too.
  for (uint32_t i = 0; i <= length(); i++) {
    while (b < breakpoints_.size() && breakpoints_[b] == i) {
      text += u'-';
      b++;
    }
    if (i < length()) text += pattern_[i];
  }
  pf::log(pf::String::fromUTF16(text.data(), text.size()));
}

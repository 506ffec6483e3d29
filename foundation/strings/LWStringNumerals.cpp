/*
 * Writes an integer as a numeral in several scripts. The Roman and Latin functions build ASCII
 * text with a shared helper, then widen it and, for Roman capitals, raise its case; Hebrew and
 * Greek pick letters from tables by decimal place; Arabic-Indic and Persian replace the digits of
 * the ordinary decimal text. Numbers a system cannot write are brought into its range and not
 * refused, while the two decimal forms take any integer.
 */
#include "foundation/strings/LWStringNumerals.h"

#include <algorithm>
#include <string>
#include "platform/foundation/String.h"

namespace {

const char* const kRomanHundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
const char* const kRomanTens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
const char* const kRomanUnits[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};

// Widens byte by byte, which is right only for ASCII input.
std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string roman(int32_t number) {
  if (number < 1) number = 1;
  // Thousands are a row of at most nine m's, which bounds the length: 1994 gives m, cm, xc, iv,
  // while 12345 comes out like 9345.
  std::string out(std::min(number / 1000, 9), 'm');
  int32_t rest = number % 1000;
  out += kRomanHundreds[rest / 100];
  out += kRomanTens[rest / 10 % 10];
  out += kRomanUnits[rest % 10];
  return out;
}

std::string latin(int32_t number, char first) {
  if (number < 1) number = 1;
  std::string out;
  // There is no zero digit, hence the 1 taken off before both the remainder and the division: 26
  // gives z, 27 aa, 28 ab. The last letter is found first, so each new one goes in front.
  for (uint32_t n = static_cast<uint32_t>(number); n > 0; n = (n - 1) / 26) out.insert(out.begin(), char(first + (n - 1) % 26));
  return out;
}

std::u16string decimalWithDigits(int32_t number, char16_t zero) {
  std::string text = std::to_string(number);
  std::u16string out;
  // Digits are offsets from zero, so the script's ten digits must be consecutive code points; a
  // minus sign is copied as it is.
  for (char c : text) out.push_back(c >= '0' && c <= '9' ? char16_t(zero + (c - '0')) : char16_t(c));
  return out;
}

std::u16string upper(std::u16string s) {
  for (auto& c : s) {
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  }
  return s;
}

// Hebrew letters for 1-9, 10-90 and 100-400.
const char16_t kHebrewUnits[] = {0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7, 0x05D8};
// The code points skipped here are the final forms of letters, which are not used in these
// numerals.
const char16_t kHebrewTens[] = {0x05D9, 0x05DB, 0x05DC, 0x05DE, 0x05E0, 0x05E1, 0x05E2, 0x05E4, 0x05E6};
const char16_t kQof = 0x05E7, kResh = 0x05E8, kShin = 0x05E9, kTav = 0x05EA;
// Hundreds above 400 are sums of letters: 500 is 400 + 100, and 900 is 400 + 400 + 100.
const std::u16string kHebrewHundreds[] = {
    u"", {kQof}, {kResh}, {kShin}, {kTav}, {kTav, kQof}, {kTav, kResh}, {kTav, kShin}, {kTav, kTav}, {kTav, kTav, kQof}};

// Greek letters for the digits 1-9 of hundreds, tens and units.
const char16_t kGreekHundreds[] = {0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8, 0x03C9, 0x03E1};
const char16_t kGreekTens[] = {0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03DF};
// The older letters stigma, koppa and sampi stand for 6, 90 and 900 in these three tables.
const char16_t kGreekUnits[] = {0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03DB, 0x03B6, 0x03B7, 0x03B8};
const char16_t kLowerNumeralSign = 0x0375, kUpperNumeralSign = 0x0374;

}  // namespace

pf::String smallCapsRomanNumeralsWithInt(int32_t number) { return pf::String(ascii(roman(number))); }

pf::String capitalRomanNumeralsWithInt(int32_t number) { return pf::String(upper(ascii(roman(number)))); }

pf::String smallCapsLatinNumeralsWithInt(int32_t number) { return pf::String(ascii(latin(number, 'a'))); }

pf::String capitalLatinNumeralsWithInt(int32_t number) { return pf::String(ascii(latin(number, 'A'))); }

pf::String hebrewNumeralsWithInt(int32_t number, bool addGershayim) {
  if (number < 1) number = 1;
  std::u16string out;
  // The thousands are one units letter set apart by a space, so they stop at nine.
  int32_t thousands = std::min(number / 1000, 9);
  if (thousands > 0) {
    out.push_back(kHebrewUnits[thousands - 1]);
    out.push_back(u' ');
  }
  int32_t rest = number % 1000;
  out += kHebrewHundreds[rest / 100];
  int32_t tens = rest % 100 / 10, units = rest % 10;
  if (tens == 1 && (units == 5 || units == 6)) {
    // Fifteen and sixteen are written nine plus six and nine plus seven.
    out.push_back(kHebrewUnits[8]);
    // The index is deliberately not reduced by one: for 15, units is 5 and index 5 holds the
    // letter for 6, making 9 + 6.
    out.push_back(kHebrewUnits[units]);
  } else {
    if (tens > 0) out.push_back(kHebrewTens[tens - 1]);
    if (units > 0) out.push_back(kHebrewUnits[units - 1]);
  }
  // The mark goes before the last character, so 12 has it between its two letters; a lone letter
  // gets none.
  if (addGershayim && out.size() > 1) out.insert(out.size() - 1, 1, u'"');
  return pf::String(std::move(out));
}

pf::String hebrewNumeralsWithInt(int32_t number) { return hebrewNumeralsWithInt(number, true); }

pf::String greekNumeralsWithInt(int32_t number, bool standard) {
  // Six decimal places are written below, so 999999 is the largest value.
  number = std::clamp(number, 1, 999999);
  const char16_t* const letters[] = {kGreekHundreds, kGreekTens, kGreekUnits};
  std::u16string out;
  int32_t divisor = 100000;
  // Goes from hundred thousands down to units, using the same three tables for both groups of
  // three. In standard form 2024 gives the lower sign and beta for 2000, then kappa, delta and the
  // upper sign.
  for (int place = 0; place < 6; ++place, divisor /= 10) {
    int32_t digit = number / divisor % 10;
    if (digit == 0) continue;
    if (standard && place < 3) out.push_back(kLowerNumeralSign);
    out.push_back(letters[place % 3][digit - 1]);
  }
  // The closing sign belongs to the lower three places, so 2000 ends at its letter without one.
  if (standard && number % 1000 != 0) out.push_back(kUpperNumeralSign);
  return pf::String(std::move(out));
}

pf::String arabicIndicNumeralsWithInt(int32_t number) { return pf::String(decimalWithDigits(number, 0x0660)); }

pf::String persianNumeralsWithInt(int32_t number) { return pf::String(decimalWithDigits(number, 0x06F0)); }

pf::String asteriskNumeralsWithInt(int32_t number) {
  return pf::String(std::u16string(static_cast<size_t>(std::clamp(number, 1, 100)), u'*'));
}

pf::String symbolNumeralsWithInt(int32_t number) {
  static const char16_t kCycle[] = {u'*', 0x2020, 0x2021, 0x00A7};
  // Keeps n from going negative, which would give a negative index into the cycle.
  if (number < 2) number = 1;
  int32_t n = number - 1;
  // A symbol is repeated at most 100 times, as a row of asterisks is, so that a huge number cannot exhaust memory.
  int32_t repeats = std::min(n / 4 + 1, 100);
  // The symbol changes with each number and the count grows after every four: 4 gives one section
  // sign, 5 two asterisks, 6 two daggers.
  return pf::String(std::u16string(static_cast<size_t>(repeats), kCycle[n % 4]));
}

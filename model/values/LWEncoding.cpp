/*
 * Supplies the table of plain-text encodings and remembers which one to use when opening plain
 * text. The preference is stored as the encoding's integer value, not its XML value. Reading it
 * turns the number back into the shared instance and falls back to value 1 when that fails, so
 * callers need not handle a bad preference.
 */
#include "model/values/LWEncoding.h"

#include "platform/foundation/Collections.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

// A row's position is not its value: 65535 sits between 20 and 21, so rows must be found by
// search, not by index. "Unicode" must stay first as long as it is to be the fallback for unknown
// XML values. The XML values are matched case-sensitively, so changing a spelling makes documents
// that hold the old one read as "Unicode".
std::vector<LWEnumInstances> LWEncoding::makeRows() {
  return {
      LWEnumInstancesMake(0, "Unicode"),
      LWEnumInstancesMake(1, "Roman-Mac"),
      LWEnumInstancesMake(2, "Roman-ISO"),
      LWEnumInstancesMake(3, "Roman-Windows"),
      LWEnumInstancesMake(4, "Hebrew-Mac"),
      LWEnumInstancesMake(5, "Hebrew-ISO"),
      LWEnumInstancesMake(6, "Hebrew-Windows"),
      LWEnumInstancesMake(7, "Greek-Mac"),
      LWEnumInstancesMake(8, "Greek-ISO"),
      LWEnumInstancesMake(9, "Greek-Windows"),
      LWEnumInstancesMake(10, "Cyrillic-Mac"),
      LWEnumInstancesMake(11, "Cyrillic-ISO"),
      LWEnumInstancesMake(12, "Cyrillic-Windows"),
      LWEnumInstancesMake(13, "Central-European-Mac"),
      LWEnumInstancesMake(14, "Central-European-ISO"),
      LWEnumInstancesMake(15, "Central-European-Windows"),
      LWEnumInstancesMake(16, "Arabic-Mac"),
      LWEnumInstancesMake(17, "Arabic-ISO"),
      LWEnumInstancesMake(18, "Arabic-Windows"),
      LWEnumInstancesMake(19, "Farsi-Mac"),
      LWEnumInstancesMake(20, "UTF8"),
      LWEnumInstancesMake(65535, "Auto-Detect"),
      LWEnumInstancesMake(21, "ASCII"),
      LWEnumInstancesMake(22, "Symbol"),
      LWEnumInstancesMake(23, "Turkish-Mac"),
      LWEnumInstancesMake(24, "Turkish-ISO"),
      LWEnumInstancesMake(25, "Turkish-Windows"),
      LWEnumInstancesMake(26, "Baltic-ISO"),
      LWEnumInstancesMake(27, "Baltic-Windows"),
      LWEnumInstancesMake(28, "Croatian-Mac"),
      LWEnumInstancesMake(29, "Icelandic-Mac"),
      LWEnumInstancesMake(30, "Romanian-Mac"),
      LWEnumInstancesMake(31, "Ukrainian-ISO"),
      LWEnumInstancesMake(32, "Dingbats"),
      LWEnumInstancesMake(33, "Japanese-Mac"),
      LWEnumInstancesMake(34, "Japanese-Windows"),
      LWEnumInstancesMake(35, "Japanese-ShiftJIS"),
      LWEnumInstancesMake(36, "Japanese-EUC"),
      LWEnumInstancesMake(37, "Traditional-Chinese-Mac"),
      LWEnumInstancesMake(38, "Traditional-Chinese-Windows"),
      LWEnumInstancesMake(39, "Simplified-Chinese-Mac"),
      LWEnumInstancesMake(40, "Simplified-Chinese-Windows"),
      LWEnumInstancesMake(41, "Chinese-GB18030"),
      LWEnumInstancesMake(42, "Korean-Mac"),
      LWEnumInstancesMake(43, "Korean-Windows"),
      LWEnumInstancesMake(44, "Korean-ISO2022-KR"),
      LWEnumInstancesMake(45, "Korean-EUC"),
  };
}

namespace {
const char* const kPlainTextEncodingKey = "defaultEncodingForPlainTextOpening";
}  // namespace

// The registered 1 is the same value that defaultForPlainTextOpen falls back to; change both
// together.
void LWEncoding::classSetUp() {
  pf::UserDefaults::standardUserDefaults()->registerDefaults(pf::Dictionary{{kPlainTextEncodingKey, pf::box(1)}});
}

LWEncoding* LWEncoding::defaultForPlainTextOpen() {
  lookupInstance(1);  // the class registers its default when first used
  const int64_t stored = pf::UserDefaults::standardUserDefaults()->integerForKey(kPlainTextEncodingKey);
  LWEncoding* encoding = nullptr;
  // The stored number has 64 bits, so the range is checked before narrowing: 4294967297 would
  // otherwise typically wrap to 1 and pass for "Roman-Mac". A number in range but not in the
  // table, such as 46, is logged by the lookup and gives null.
  if (stored >= INT32_MIN && stored <= INT32_MAX) encoding = encodingWithValue(static_cast<int32_t>(stored));
  return encoding ? encoding : encodingWithValue(1);
}

// Since the integer is what gets stored, renumbering a row would change the meaning of preferences
// already saved.
void LWEncoding::makeDefaultForPlainTextOpen() const {
  pf::UserDefaults::standardUserDefaults()->setInteger(value(), kPlainTextEncodingKey);
}

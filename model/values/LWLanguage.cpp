/*
 * Holds two parallel lists, the language rows and their OpenType tags, joined by the numeric
 * value. A row's value is used directly as the index of its tag, and the tag is packed into a
 * 32-bit code on each call.
 */
#include "model/values/LWLanguage.h"

// Values run from 0 to 58 without gaps. Adding, removing or renumbering a row means changing the
// tag array and the range check in openTypeLanguageWithValue as well.
std::vector<LWEnumInstances> LWLanguage::makeRows() {
  return {
      LWEnumInstancesMake(0, "None"),
      LWEnumInstancesMake(1, "Afrikaans"),
      LWEnumInstancesMake(2, "Amharic"),
      LWEnumInstancesMake(3, "Arabic"),
      LWEnumInstancesMake(4, "Belarussian"),
      LWEnumInstancesMake(5, "Bulgarian"),
      LWEnumInstancesMake(6, "Breton"),
      LWEnumInstancesMake(7, "Catalan"),
      LWEnumInstancesMake(8, "Czech"),
      LWEnumInstancesMake(9, "Danish"),
      LWEnumInstancesMake(10, "German-Standard"),
      LWEnumInstancesMake(11, "Greek"),
      LWEnumInstancesMake(12, "English"),
      LWEnumInstancesMake(13, "Spanish"),
      LWEnumInstancesMake(14, "Estonian"),
      LWEnumInstancesMake(15, "Basque"),
      LWEnumInstancesMake(16, "Farsi"),
      LWEnumInstancesMake(17, "Finnish"),
      LWEnumInstancesMake(18, "Flemish"),
      LWEnumInstancesMake(19, "French-Standard"),
      LWEnumInstancesMake(20, "Galician"),
      LWEnumInstancesMake(21, "Croatian"),
      LWEnumInstancesMake(22, "Hungarian"),
      LWEnumInstancesMake(23, "Armenian"),
      LWEnumInstancesMake(24, "Icelandic"),
      LWEnumInstancesMake(25, "Italian"),
      LWEnumInstancesMake(26, "Hebrew"),
      LWEnumInstancesMake(27, "Yiddish"),
      LWEnumInstancesMake(28, "Japanese"),
      LWEnumInstancesMake(29, "Georgian"),
      LWEnumInstancesMake(30, "Kazakh"),
      LWEnumInstancesMake(31, "Korean"),
      LWEnumInstancesMake(32, "Kurdish"),
      LWEnumInstancesMake(33, "Latin"),
      LWEnumInstancesMake(34, "Lithuanian"),
      LWEnumInstancesMake(35, "Latvian"),
      LWEnumInstancesMake(36, "Macedonian"),
      LWEnumInstancesMake(37, "Moldavian"),
      LWEnumInstancesMake(38, "Dutch"),
      LWEnumInstancesMake(39, "Norwegian"),
      LWEnumInstancesMake(40, "Esperanto"),
      LWEnumInstancesMake(41, "Nynorsk"),
      LWEnumInstancesMake(42, "Polytonic-Greek"),
      LWEnumInstancesMake(43, "Polish"),
      LWEnumInstancesMake(44, "Portuguese"),
      LWEnumInstancesMake(45, "Romanian"),
      LWEnumInstancesMake(46, "Russian"),
      LWEnumInstancesMake(47, "Slovak"),
      LWEnumInstancesMake(48, "Slovenian"),
      LWEnumInstancesMake(49, "Somali"),
      LWEnumInstancesMake(50, "Albanian"),
      LWEnumInstancesMake(51, "Serbian"),
      LWEnumInstancesMake(52, "Swedish"),
      LWEnumInstancesMake(53, "Turkish"),
      LWEnumInstancesMake(54, "Ukrainian"),
      LWEnumInstancesMake(55, "Welsh"),
      LWEnumInstancesMake(56, "Chinese-Phonetic"),
      LWEnumInstancesMake(57, "Chinese-Simplified"),
      LWEnumInstancesMake(58, "Chinese-Traditional"),
  };
}

// Works from the bare value, so it needs no instance and accepts numbers that have no row.
uint32_t LWLanguage::openTypeLanguageWithValue(int32_t value) {
  // Position equals row value: index 12 is "ENG" for "English". Index 0 has no tag and must not be
  // read.
  static const char* const tags[59] = {
      nullptr, "AFK", "AMH", "ARA", "BEL", "BGR", "BRE", "CAT", "CSY", "DAN", "DEU", "ELL", "ENG", "ESP", "ETI",
      "EUQ",   "FAR", "FIN", "FLE", "FRA", "GAL", "HRV", "HUN", "HYE", "ISL", "ITA", "IWR", "JII", "JAN", "KAT",
      "KAZ",   "KOR", "KUR", "LAT", "LTH", "LVI", "MKD", "MOL", "NLD", "NOR", "NTO", "NYN", "PGR", "PLK", "PTG",
      "ROM",   "RUS", "SKY", "SLV", "SML", "SQI", "SRB", "SVE", "TRK", "UKR", "WEL", "ZHP", "ZHS", "ZHT"};
  // Catches 0, whose entry is null, and negative or too large values that would index outside the
  // array.
  if (value < 1 || value > 58) return 0x21212121;
  const char* tag = tags[value];
  // The first letter goes into the highest byte and a space fills the fourth, since the tags here
  // have three letters. "ENG" gives 0x45, 0x4E, 0x47, 0x20, that is 0x454E4720. Going through
  // uint8_t keeps a signed char from spreading its sign bit into the other bytes.
  return (uint32_t(uint8_t(tag[0])) << 24) | (uint32_t(uint8_t(tag[1])) << 16) | (uint32_t(uint8_t(tag[2])) << 8) |
         uint32_t(' ');
}

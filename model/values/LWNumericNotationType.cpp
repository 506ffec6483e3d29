/*
 * Defines the notations for numbers and list labels and turns a number into text in any of them.
 * The rows give the values their strings, while kDisplays holds, under the same values, the text
 * shown to the user and its sample characters. stringDescription() fills the samples into the
 * localized text. stringWithInt() computes a numeral for values 0 to 8 and 24, and answers a fixed
 * symbol, taken from kDisplays through symbolString(), for 9 to 23. A new notation therefore needs
 * a row, a display entry and a branch in stringWithInt().
 */
#include "model/values/LWNumericNotationType.h"

#include "foundation/strings/LWStringNumerals.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// Rows are not in value order: 13, 19 and 23 stand near the end. Code must go by the value, not by
// the row's place.
std::vector<LWEnumInstances> LWNumericNotationType::makeRows() {
  return {
      LWEnumInstancesMake(0, "arabic"),
      LWEnumInstancesMake(1, "roman-caps"),
      LWEnumInstancesMake(2, "roman-small"),
      LWEnumInstancesMake(3, "hebrew"),
      LWEnumInstancesMake(4, "latin-caps"),
      LWEnumInstancesMake(5, "lain-small"),
      LWEnumInstancesMake(6, "arabic-indic"),
      LWEnumInstancesMake(7, "persian"),
      LWEnumInstancesMake(8, "greek"),
      LWEnumInstancesMake(9, "bullet"),
      LWEnumInstancesMake(10, "white-bullet"),
      LWEnumInstancesMake(11, "white-square"),
      LWEnumInstancesMake(12, "white-diamond"),
      LWEnumInstancesMake(14, "black-square"),
      LWEnumInstancesMake(15, "lower-right-shadowed-white-square"),
      LWEnumInstancesMake(16, "black-diamond"),
      LWEnumInstancesMake(17, "black-diamond-white-x"),
      LWEnumInstancesMake(18, "rightwards-three-d-arrow"),
      LWEnumInstancesMake(20, "checkmark"),
      LWEnumInstancesMake(21, "heavy-checkmark"),
      LWEnumInstancesMake(22, "black-star"),
      LWEnumInstancesMake(13, "dash"),
      LWEnumInstancesMake(19, "blank"),
      LWEnumInstancesMake(23, "asterisk"),
      LWEnumInstancesMake(24, "greek-academy"),
  };
}

namespace {

struct NotationDisplay {
  int32_t value;
  // English display text, which is also the localization key and the fallback format.
  const char* key;
  std::u16string_view samples;  // one character per %@ of the key
};

// The number of samples must equal the number of %@ in the key: value 8 has six of each, a letter
// and a sign for each of three numerals. Values 9 to 23, except 19, need exactly one sample,
// because symbolString() uses the whole string as the symbol.
const NotationDisplay kDisplays[] = {
    {0, "Arabic (1, 2, 3, 4)", u""},
    {1, "Roman caps (I, II, III, IV)", u""},
    {2, "Roman (i, ii, iii, iv)", u""},
    {3, "Hebrew (%@, %@, %@)", u"\u05D0\u05D1\u05D2"},
    {4, "Latin caps (A, B, C, D)", u""},
    {5, "Latin (a, b, c, d)", u""},
    {6, "Arabic Indic (%@, %@, %@)", u"\u0666\u0665\u0661"},
    {7, "Persian (%@, %@, %@)", u"\u06F1\u06F5\u06F6"},
    {8, "Greek (%@%@, %@%@, %@%@)", u"\u03B1\u0374\u03B2\u0374\u03B3\u0374"},
    {9, "%@ Bullet", u"\u2022"},
    {10, "%@ Bullet, white", u"\u25E6"},
    {11, "%@ Square, white", u"\u25A1"},
    {12, "%@ Diamond, white", u"\u25C7"},
    {14, "%@ Square", u"\u25A0"},
    {15, "%@ Square, shadowed", u"\u2751"},
    {16, "%@ Diamond", u"\u25C6"},
    {17, "%@ Diamond, cross", u"\u2756"},
    {18, "%@ Arrow, 3D", u"\u27A2"},
    {20, "%@ Checkmark", u"\u2713"},
    {21, "%@ Checkmark, heavy", u"\u2714"},
    {22, "%@ Star", u"\u2605"},
    {13, "%@ Dash", u"\u2013"},
    {19, "Blank", u""},
    {23, "%@ Asterisk", u"*"},
    {24, "Greek (academy) (%@, %@, %@)", u"\u03B1\u03B2\u03B3"},
};

const NotationDisplay* displayOf(int32_t value) {
  for (const NotationDisplay& d : kDisplays) {
    if (d.value == value) return &d;
  }
  return nullptr;
}

// The one character a symbol row (or "blank") stands for, kept for the life of the process.
const pf::String* symbolString(int32_t value) {
  // Built on the first call and not changed afterwards, so pointers to its strings stay valid.
  static const std::vector<std::pair<int32_t, pf::String>> symbols = [] {
    std::vector<std::pair<int32_t, pf::String>> list;
    for (const NotationDisplay& d : kDisplays) {
      if (d.value >= 9 && d.value <= 23 && d.value != 19) list.emplace_back(d.value, pf::String(d.samples));
    }
    // "Blank" has no sample in kDisplays, so its space is added by hand.
    list.emplace_back(19, pf::String(u" "));
    return list;
  }();
  for (const auto& [v, s] : symbols) {
    if (v == value) return &s;
  }
  return nullptr;
}

}  // namespace

LWNumericNotationType* LWNumericNotationType::lookupInstance(int32_t value) {
  // The class name is needed here; without it the function would call itself. An unknown value
  // gives the default instance, so callers get a usable notation where the base lookup answers
  // null.
  LWNumericNotationType* found = LWEnumClass::lookupInstance(value);
  return found ? found : defaultInstance();
}

pf::Ref<pf::Array> LWNumericNotationType::allNumbericInstances() {
  std::vector<pf::Ref<pf::Object>> items;
  // Lists the notations whose text depends on the number, leaving out the symbols 9 to 23. Value
  // 24 follows 8, which puts the two Greek forms side by side.
  for (int32_t v : {0, 1, 2, 3, 4, 5, 6, 7, 8, 24}) items.emplace_back(lookupInstance(v));
  return pf::make<pf::Array>(std::move(items));
}

pf::String LWNumericNotationType::stringDescription() const {
  const NotationDisplay* d = displayOf(value());
  if (!d) return pf::String(u"");
  pf::String key(d->key);
  pf::String format = pf::localizedString(key, pf::String(), pf::String(u""));
  // No samples means no placeholders, so the text is already complete.
  if (d->samples.empty()) return format;
  std::vector<pf::String> samples;
  // One UTF-16 unit becomes one argument, so a sample outside the 16-bit range would be split in
  // two. Value 3 yields three arguments for "Hebrew (%@, %@, %@)".
  for (char16_t c : d->samples) samples.push_back(pf::String::withCharacter(c));
  std::vector<pf::FormatArg> args(samples.begin(), samples.end());
  pf::String text = pf::String::formatArgs(format, args.data(), args.size());
  // A localized format that does not fit the samples falls back to the built-in one.
  return text.isNull() ? pf::String::formatArgs(key, args.data(), args.size()) : text;
}

pf::String LWNumericNotationType::stringWithInt(int32_t number) const {
  switch (value()) {
    case 0: return pf::String::format("%d", number);
    case 1: return capitalRomanNumeralsWithInt(number);
    case 2: return smallCapsRomanNumeralsWithInt(number);
    case 3: return hebrewNumeralsWithInt(number);
    case 4: return capitalLatinNumeralsWithInt(number);
    case 5: return smallCapsLatinNumeralsWithInt(number);
    case 6: return arabicIndicNumeralsWithInt(number);
    case 7: return persianNumeralsWithInt(number);
    // Values 8 and 24 share one function and differ just in this flag.
    case 8: return greekNumeralsWithInt(number, true);
    case 24: return greekNumeralsWithInt(number, false);
    default: {
      // Symbols ignore the number: value 13 gives the same dash for 1 and for 50. A value without
      // a symbol gives the empty string.
      const pf::String* symbol = symbolString(value());
      return symbol ? *symbol : pf::String(u"");
    }
  }
}

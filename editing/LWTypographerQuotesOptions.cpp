/*
 * Turns the placeholder for a typed quote into the opening or closing string held for it, and
 * moves the four strings to and from a dictionary. The strings are set on construction and nothing
 * here changes them later, so equality and hash stay stable. The keys that keyedRepresentation
 * writes are the ones optionsWithKeyedRepresentation reads, so the two must change together.
 */
#include "editing/LWTypographerQuotesOptions.h"

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Values.h"

LWTypographerQuotesOptions::LWTypographerQuotesOptions()
    : LWTypographerQuotesOptions(pf::String(u"'"), pf::String(u"'"), pf::String(u"\""), pf::String(u"\"")) {}

LWTypographerQuotesOptions::LWTypographerQuotesOptions(const pf::String& singleOpening, const pf::String& singleClosing,
                                                       const pf::String& doubleOpening, const pf::String& doubleClosing)
    : singleOpening_(singleOpening),
      singleClosing_(singleClosing),
      doubleOpening_(doubleOpening),
      doubleClosing_(doubleClosing) {}

pf::String LWTypographerQuotesOptions::convertCharacter(char16_t* character, char16_t previous) const {
  const char16_t c = *character;
  if (c != kTypedSingleQuote && c != kTypedDoubleQuote) return pf::String();
  // The caller gets two results: for U+F41F with previous 0, *character becomes 34 and
  // doubleOpening_ is returned.
  const bool isDouble = c == kTypedDoubleQuote;
  *character = isDouble ? 34 : 39;
  // Zero is tested first, so the start of the text opens a quote without asking the character
  // database.
  if (previous != 0 && !LWUDBShouldOpenQuoteAfter(previous)) return isDouble ? doubleClosing_ : singleClosing_;
  return isDouble ? doubleOpening_ : singleOpening_;
}

bool LWTypographerQuotesOptions::isEqualToTypographerQuotesOptions(const LWTypographerQuotesOptions* o) const {
  return o && singleOpening_ == o->singleOpening_ && singleClosing_ == o->singleClosing_ &&
         doubleOpening_ == o->doubleOpening_ && doubleClosing_ == o->doubleClosing_;
}

bool LWTypographerQuotesOptions::isEqual(const pf::Object* other) const {
  // The cast gives null for another class or a null argument, which the typed comparison answers
  // with false.
  return isEqualToTypographerQuotesOptions(dynamic_cast<const LWTypographerQuotesOptions*>(other));
}

size_t LWTypographerQuotesOptions::hash() const {
  // The differing multipliers tie each string to its role; with a bare XOR, equal opening and
  // closing strings would cancel out, as the plain quotes do.
  return singleOpening_.hash() ^ (singleClosing_.hash() * 3) ^ (doubleOpening_.hash() * 5) ^ (doubleClosing_.hash() * 7);
}

pf::Ref<pf::Dictionary> LWTypographerQuotesOptions::keyedRepresentation() const {
  return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {"singleOpeningQuotes", pf::box(singleOpening_)},
      {"singleClosingQuotes", pf::box(singleClosing_)},
      {"doubleOpeningQuotes", pf::box(doubleOpening_)},
      {"doubleClosingQuotes", pf::box(doubleClosing_)}});
}

pf::Ref<LWTypographerQuotesOptions> LWTypographerQuotesOptions::optionsWithKeyedRepresentation(
    const pf::Dictionary* d) {
  // A null dictionary takes the fallback for all four strings, which gives an object equal to a
  // default-constructed one.
  auto get = [d](const char* key, const char16_t* plain) {
    pf::String s = d ? d->stringForKey(key) : pf::String();
    return s.isNull() ? pf::String(plain) : s;
  };
  return pf::make<LWTypographerQuotesOptions>(get("singleOpeningQuotes", u"'"), get("singleClosingQuotes", u"'"),
                                              get("doubleOpeningQuotes", u"\""), get("doubleClosingQuotes", u"\""));
}

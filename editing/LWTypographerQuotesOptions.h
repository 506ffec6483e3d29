#pragma once
// What a typed quote becomes when typographer quotes are on: an opening or a closing quote, chosen by the character
// before the insertion point. The text editor hands a typed single quote over as U+F41E and a double one as U+F41F.

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTypographerQuotesOptions final : public pf::Object {
 public:
  static constexpr char16_t kTypedSingleQuote = 0xF41E;
  static constexpr char16_t kTypedDoubleQuote = 0xF41F;

  // The plain typewriter quotes.
  LWTypographerQuotesOptions();
  LWTypographerQuotesOptions(const pf::String& singleOpening, const pf::String& singleClosing,
                             const pf::String& doubleOpening, const pf::String& doubleClosing);

  const pf::String& singleOpeningQuotes() const { return singleOpening_; }
  const pf::String& singleClosingQuotes() const { return singleClosing_; }
  const pf::String& doubleOpeningQuotes() const { return doubleOpening_; }
  const pf::String& doubleClosingQuotes() const { return doubleClosing_; }

  // The replacement of a typed quote (the null string for any other character), which is itself rewritten to the
  // plain quote (39 or 34). previous is the character before the insertion point, 0 at the start of the text.
  pf::String convertCharacter(char16_t* character, char16_t previous) const;

  bool isEqualToTypographerQuotesOptions(const LWTypographerQuotesOptions* other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;

  // The keyed form kept in the user defaults: the four strings under "singleOpeningQuotes", "singleClosingQuotes",
  // "doubleOpeningQuotes" and "doubleClosingQuotes". Reading takes the plain quote for a missing or non-string entry.
  pf::Ref<pf::Dictionary> keyedRepresentation() const;
  static pf::Ref<LWTypographerQuotesOptions> optionsWithKeyedRepresentation(const pf::Dictionary* dictionary);

 private:
  pf::String singleOpening_, singleClosing_, doubleOpening_, doubleClosing_;
};

/*
 * Translates between the inline types, their placeholder characters and attribute keys, and the
 * digging bits, and builds the character sets that scans search for. The two type switches and the
 * lookup array describe the same four types and must change together. The digging functions
 * instead share one table, so a character's bit and the sets that contain it cannot disagree.
 */
#include "model/text/LWObjectCharacters.h"

#include <array>
#include <vector>

#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// Type none logs because asking for it is a caller's mistake; a value outside the enumeration
// matches no case and reaches the final return silently.
char16_t LWVariableLengthInlineTypeCharacter(int32_t type) {
  switch (type) {
    case kLWVariableLengthInlineAutotitle: return kLWAutotitleCharacter;
    case kLWVariableLengthInlineCitation: return kLWCitationCharacter;
    case kLWVariableLengthInlineHyperlink: return kLWHyperlinkCharacter;
    case kLWVariableLengthInlineReference: return kLWReferenceCharacter;
    case kLWVariableLengthInlineNone: pf::log("LWVariableLengthInlineTypeCharacter, type must not be none"); break;
  }
  return 0;
}

pf::String LWVariableLengthInlineTypeKey(int32_t type) {
  switch (type) {
    case kLWVariableLengthInlineAutotitle: return kInlineAutotitleKey;
    case kLWVariableLengthInlineCitation: return kInlineExternalCitationKey;
    case kLWVariableLengthInlineHyperlink: return kHyperlinkKey;
    case kLWVariableLengthInlineReference: return kInlineReferenceKey;
    case kLWVariableLengthInlineNone: pf::log("LWVariableLengthInlineTypeKey, type must not be none"); break;
  }
  return pf::String();
}

int32_t LWVariableLengthInlineTypeWithCharacter(char32_t character) {
  // Indexed by the character minus U+F6FA (the reference character) up to U+F702 (the hyperlink character).
  static constexpr int32_t kTypes[9] = {kLWVariableLengthInlineReference, 0, 0, kLWVariableLengthInlineAutotitle,
                                        kLWVariableLengthInlineCitation,  0, 0, 0, kLWVariableLengthInlineHyperlink};
  // The test must come before the subtraction, which is unsigned and would wrap to a huge index
  // for a smaller character. U+F6FE gives index 4, a citation; U+F702 gives 8, the last entry;
  // U+F6FB gives 1, which holds 0.
  if (character < kLWReferenceCharacter || character > kLWHyperlinkCharacter) return kLWVariableLengthInlineNone;
  return kTypes[character - kLWReferenceCharacter];
}

namespace {

struct DiggingPlace {
  uint32_t bit;
  char16_t character;
};
// Each bit must be a distinct power of two. An eighth place would need 256 sets and a mask of 255
// in diggingPlacesCharacterSetWithDiggingPlaceType.
constexpr DiggingPlace kDiggingPlaces[] = {
    {kLWDigInTables, kLWTableCharacter},         {kLWDigInNotes, kLWNoteCharacter},
    {kLWDigInAutotitles, kLWAutotitleCharacter}, {kLWDigInCitations, kLWCitationCharacter},
    {kLWDigInHyperlinks, kLWHyperlinkCharacter}, {kLWDigInDates, kLWDateCharacter},
    {kLWDigInReferences, kLWReferenceCharacter},
};

}  // namespace

uint32_t LWDiggingPlaceTypeWithCharacter(char32_t character) {
  for (const DiggingPlace& place : kDiggingPlaces)
    if (place.character == character) return place.bit;
  return 0;
}

// All callers receive the same set object, built on the first call.
pf::Ref<pf::CharacterSet> sectionBreaksCharacterSet() {
  static const pf::Ref<pf::CharacterSet> set =
      pf::make<pf::CharacterSet>(std::vector<char32_t>{kLWPageStyleBreakCharacter, kLWSectionBreakCharacter});
  return set;
}

pf::Ref<pf::CharacterSet> citationScanCharacterSetWithDigInNotes(bool digInNotes, bool digInTables) {
  std::vector<char32_t> characters = {kLWCitationCharacter};
  if (digInNotes) characters.push_back(kLWNoteCharacter);
  if (digInTables) characters.push_back(kLWTableCharacter);
  return pf::make<pf::CharacterSet>(std::move(characters));
}

pf::Ref<pf::CharacterSet> diggingPlacesCharacterSetWithDiggingPlaceType(uint32_t mask) {
  // Every mask's set is made once, on first use, and shared afterwards.
  static const std::array<pf::Ref<pf::CharacterSet>, 128> sets = [] {
    std::array<pf::Ref<pf::CharacterSet>, 128> all;
    // The index is the mask itself: m = 9 is tables (1) plus citations (8) and collects U+F400 and
    // U+F6FE, while m = 0 gives an empty set.
    for (uint32_t m = 0; m < all.size(); ++m) {
      std::vector<char32_t> characters;
      for (const DiggingPlace& place : kDiggingPlaces)
        if (m & place.bit) characters.push_back(place.character);
      all[m] = pf::make<pf::CharacterSet>(std::move(characters));
    }
    return all;
  }();
  // Masking keeps the index inside the 128 entries: 137 becomes 9.
  return sets[mask & 127];
}

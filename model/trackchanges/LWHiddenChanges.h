#pragma once
// Packing and expanding hidden changes. While the display mode hides inserted or deleted text, each hidden run is
// packed into one U+F40E character whose insertion or deletion record (hidden) holds the run as its contents, and,
// when the run ended in a paragraph break before more text, the ranging attributes of the character that followed
// it. Expanding puts the run back and gives the following character those ranging attributes again, so that
// packing and then expanding gives the text back unchanged.

#include <cstdint>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

inline constexpr char16_t kLWPackedChangeCharacter = 0xF40E;

// The key ("characterDeletion", else "characterInsertion") under which attributes hold a hidden record; null when
// neither does.
const pf::String* hiddenInsertionDeletionKey(const pf::Dictionary* attributes);

// Packs range (whose first character carries a record under key, "characterInsertion" or "characterDeletion") into
// one packed character. possibleBreakCharacters (1 paragraphs, 2 sections, 4 page ranges) says which breaks the run
// may hold: the ranging attributes that follow are kept for those levels and repaired after the packed character.
// Answers true; a range outside the text, or one whose first character carries no record, changes nothing and
// answers false.
bool packInsertionDeletionAtRange(pf::MutableAttributedString& text, pf::Range range, const pf::String& key,
                                  uint32_t possibleBreakCharacters);

// Expands the packed character at offset (carrying a hidden record under key) and answers the length of the text
// put back; the expanded characters keep the hidden record. Answers 0 and changes nothing when there is no hidden
// record there.
uint32_t crudlyExpandInsertionDeletionAtOffset(pf::MutableAttributedString& text, uint32_t offset,
                                               const pf::String& key);

// The text with every packed change expanded; the text itself when it holds no hidden change.
pf::Ref<pf::AttributedString> stringByCrudlyExpandingAllInsertionsDeletion(const pf::AttributedString& text);

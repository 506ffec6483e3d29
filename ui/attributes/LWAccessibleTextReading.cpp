/*
 * Turns a model text into the string given to assistive technology and remembers where the two
 * differ, so that offsets translate both ways. build walks the text once and records a Reading for
 * each replaced object. The two mapping methods search those records and answer for the last
 * build, even after markStale.
 */
#include "ui/attributes/LWAccessibleTextReading.h"

#include <algorithm>

#include "model/text/LWObjectCharacters.h"
#include "platform/ui/LWQtStrings.h"

namespace {

bool isObjectCharacter(char16_t c) {
  switch (c) {
    case kLWNoteCharacter:
    case kLWTableCharacter:
    case kLWHyperlinkCharacter:
    case kLWCitationCharacter:
    case kLWAutotitleCharacter:
    case kLWReferenceCharacter:
      return true;
    default:
      return false;
  }
}

// The character as read where it is not an object: breaks as line feeds, the text's own private characters as the
// object replacement character.
char16_t readCharacter(char16_t c) {
  switch (c) {
    case kLWReturnCharacter:
    case kLWPageBreakCharacter:
    case kLWEndOfTextCharacter:
    case kLWPageStyleBreakCharacter:
    case kLWSectionBreakCharacter:
    case kLWColumnBreakCharacter:
      return u'\n';
    case kLWDirectionBreakSpaceCharacter:
      return u' ';
    default:
      return c >= 0xE000 && c <= 0xF8FF ? char16_t(0xFFFC) : c;
  }
}

}  // namespace

void LWAccessibleTextReading::build(std::u16string_view raw, const ObjectReader& readObject) {
  stale_ = false;
  ++generation_;
  text_.clear();
  readings_.clear();
  notes_.clear();
  textLength_ = uint32_t(raw.size());
  text_.reserve(qsizetype(raw.size()));
  for (uint32_t i = 0; i < raw.size();) {
    const char16_t c = raw[i];
    if (isObjectCharacter(c)) {
      uint32_t length = 1;
      const pf::String reading = readObject ? readObject(i, &length) : pf::String();
      // The loop condition leaves at least one character from i on, so the bounds are in order and
      // a length told too long stops at the end of the text.
      length = std::clamp<uint32_t>(length, 1, uint32_t(raw.size()) - i);
      if (c == kLWNoteCharacter) notes_.push_back(i);
      // A null reading ignores the length told and advances by one character.
      if (!reading.isNull()) {
        const QString shown = toQString(reading);
        // Appended with both offsets rising, which the binary searches below rely on.
        readings_.push_back({i, length, int(text_.size()), int(shown.size())});
        text_ += shown;
        i += length;
        continue;
      }
    }
    text_ += QChar(readCharacter(c));
    ++i;
  }
}

// With a text of 3 whose note at 1 reads as "12", offset 1 gives 1 and offset 2 gives 1 + 2 + 0 =
// 3.
int LWAccessibleTextReading::accessibleOffset(uint32_t offset) const {
  offset = std::min(offset, textLength_);
  auto after = std::upper_bound(readings_.begin(), readings_.end(), offset,
                                [](uint32_t o, const Reading& r) { return o < r.textOffset; });
  if (after == readings_.begin()) return int(offset);
  const Reading& r = *(after - 1);
  if (offset < r.textOffset + r.textLength) return r.offset;
  return r.offset + r.length + int(offset - (r.textOffset + r.textLength));
}

// In the same example offsets 1 and 2 both give 1, the note, and 3 gives 1 + 1 + 0 = 2.
uint32_t LWAccessibleTextReading::textOffset(int offset) const {
  offset = std::clamp(offset, 0, int(text_.size()));
  auto after = std::upper_bound(readings_.begin(), readings_.end(), offset,
                                [](int o, const Reading& r) { return o < r.offset; });
  if (after == readings_.begin()) return uint32_t(offset);
  const Reading& r = *(after - 1);
  if (offset < r.offset + r.length) return r.textOffset;
  return r.textOffset + r.textLength + uint32_t(offset - (r.offset + r.length));
}

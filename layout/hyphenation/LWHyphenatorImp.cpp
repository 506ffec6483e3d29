/*
 * Finds hyphenation points in two passes over the text from the line break offset. The first cuts
 * words with the word-scan machine while the line break machine looks for the next break
 * opportunity; the second filters the words by length, asks the dictionary for points and keeps
 * those the minimums allow. Two small text adapters give both passes the same view of a plain
 * string and an inline access string.
 */
#include "layout/hyphenation/LWHyphenatorImp.h"

#include <algorithm>
#include <vector>

#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/text/LWInlineAccessString.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// Columns: Hebrew letter, apostrophes and quotes (9-11), Greek, Cyrillic, Arabic-Indic digit, other letter,
// combining mark, anything else.
constexpr uint8_t kWordScan[6][8] = {
    {2, 1, 3, 4, 1, 5, 1, 1}, {6, 1, 6, 6, 1, 6, 1, 1}, {2, 6, 6, 6, 6, 6, 6, 6},
    {6, 6, 3, 6, 6, 6, 3, 6}, {6, 6, 6, 4, 6, 6, 4, 6}, {6, 6, 6, 6, 6, 5, 5, 6},
};

// Roles without a column of their own, digits among them, share column 7, which ends an open word
// and never starts one.
inline uint32_t wordScanColumn(uint32_t wordClass) {
  switch (wordClass) {
    case LWUDBWordBreakHebrewLetter: return 0;
    case LWUDBWordBreakApostrophe:
    case LWUDBWordBreakQuotationMark:
    case LWUDBWordBreakOtherQuote: return 1;
    case LWUDBWordBreakGreekLetter: return 2;
    case LWUDBWordBreakCyrillicLetter: return 3;
    case LWUDBWordBreakArabicIndicDigit: return 4;
    case LWUDBWordBreakLetter: return 5;
    case LWUDBWordBreakCombiningMark: return 6;
    default: return 7;
  }
}

// Wider than what the scan machine accepts as a word: digits, ampersands and ideographs count too.
// In "table 5" the number therefore keeps "table" from being the last word of its paragraph.
inline bool isWordContent(int32_t wordClass) {
  switch (wordClass) {
    case LWUDBWordBreakDigit:
    case LWUDBWordBreakHebrewLetter:
    case LWUDBWordBreakGreekLetter:
    case LWUDBWordBreakCyrillicLetter:
    case LWUDBWordBreakArabicIndicDigit:
    case LWUDBWordBreakLetter:
    case LWUDBWordBreakAmpersand:
    case LWUDBWordBreakIdeograph: return true;
    default: return false;
  }
}

// Points straight into the string and leaves the buffer unused, so the string must outlive the
// adapter and the returned pointer.
struct StringText {
  const pf::String& s;
  uint32_t length() const { return s.length(); }
  char16_t at(uint32_t i) const { return s[i]; }
  const char16_t* units(pf::Range r, std::vector<char16_t>&) const { return s.data() + r.location; }
};

// Copies the range into the caller's buffer; the pointer holds until the buffer is next resized.
struct InlineText {
  LWInlineAccessString* s;
  uint32_t length() const { return s->length(); }
  char16_t at(uint32_t i) const { return s->characterAtIndex(i); }
  const char16_t* units(pf::Range r, std::vector<char16_t>& buffer) const {
    buffer.resize(r.length);
    s->getCharacters(buffer.data(), r);
    return buffer.data();
  }
};

struct Word {
  uint32_t start, length;
  bool hebrew;
};

}  // namespace

// Example: in state 5 a letter or a combining mark stays in 5, while a Greek letter gives 6. The
// caller then steps again from 0 with the same class and lands in 3, so a change of script starts
// a new word. A state above 5 has no row and is read as 0.
uint32_t HyphenationWordScanStateStep(uint32_t state, uint32_t wordClass) {
  if (state > 5) state = 0;
  return kWordScan[state][wordScanColumn(wordClass)];
}

LWHyphenatorImp::LWHyphenatorImp(pf::Ref<LWHyphenationDictionary> dictionary, int32_t minWordLength,
                                 int32_t minBeforeHyphen, int32_t minAfterHyphen, int32_t minBeforeHyphenParEnd,
                                 int32_t minAfterHyphenParEnd, float zone, uint8_t limit)
    : dictionary_(std::move(dictionary)),
      minWordLength_(minWordLength),
      minBeforeHyphen_(minBeforeHyphen),
      minAfterHyphen_(minAfterHyphen),
      minBeforeHyphenParEnd_(minBeforeHyphenParEnd),
      minAfterHyphenParEnd_(minAfterHyphenParEnd),
      zone_(zone),
      limit_(limit) {}

pf::Ref<LWHyphenationResult> LWHyphenatorImp::newHyphenationWithLineBreakOffset(uint32_t lineBreakOffset,
                                                                               const pf::String& string,
                                                                               GGGlyphBuffer* paragraphGlyphs,
                                                                               uint32_t paragraphOffset, bool mustTry) {
  StringText text{string};
  return hyphenate(lineBreakOffset, text, paragraphGlyphs, paragraphOffset, mustTry);
}

pf::Ref<LWHyphenationResult> LWHyphenatorImp::newHyphenationWithLineBreakOffset(uint32_t lineBreakOffset,
                                                                               LWInlineAccessString* string,
                                                                               GGGlyphBuffer* paragraphGlyphs,
                                                                               uint32_t paragraphOffset, bool mustTry) {
  if (!string) return nullptr;
  InlineText text{string};
  return hyphenate(lineBreakOffset, text, paragraphGlyphs, paragraphOffset, mustTry);
}

template <class Text>
pf::Ref<LWHyphenationResult> LWHyphenatorImp::hyphenate(uint32_t lineBreakOffset, Text& text,
                                                        GGGlyphBuffer* paragraphGlyphs, uint32_t paragraphOffset,
                                                        bool mustTry) {
  if (!dictionary_ || text.length() == 0) return nullptr;
  // The last character, the story's end, is never scanned.
  const uint32_t end = text.length() - 1;
  if (lineBreakOffset >= end) return nullptr;

  // Cut the words from the offset up to the next break opportunity or paragraph break.
  // Rarely more than a few words stand between two break opportunities.
  Word inlineWords[8];
  // Takes the ninth word onwards; wordCount counts both stores, and the second pass uses it to
  // choose between them.
  std::vector<Word> moreWords;
  uint32_t wordCount = 0;
  // The first word starts at the offset itself; letters before it are not joined to it, so the
  // points count from there.
  uint32_t lineState = 0, scanState = 0, wordStart = lineBreakOffset;
  auto record = [&](uint32_t to) {
    // State 1 is a stretch between words, and an empty range arises when the scan stops at its
    // first unit.
    if (scanState == 1 || to <= wordStart) return;
    // A word written with soft hyphens keeps to them.
    bool softBefore = wordStart > 0 && LWUDBGetCharacterWordBreakRole(text.at(wordStart - 1)) ==
                                           LWUDBWordBreakSoftHyphen;
    // Reading the unit at "to" is in range because each call passes a position below end.
    bool softAfter = LWUDBGetCharacterWordBreakRole(text.at(to)) == LWUDBWordBreakSoftHyphen;
    if (softBefore || softAfter) return;
    Word w{wordStart, to - wordStart, scanState == 2};
    if (wordCount < std::size(inlineWords))
      inlineWords[wordCount] = w;
    else
      moreWords.push_back(w);
    wordCount++;
  };
  for (uint32_t position = lineBreakOffset; position < end; position++) {
    const LWUDBCharacterRecord* r = LWUDBGetCharacterRecord(text.at(position));
    lineState = LineBreakeStateStep(lineState, static_cast<uint32_t>(r->lineBreakClass));
    // Tested before the word scan, so the unit at the break belongs to no word and the open word
    // ends just before it.
    if ((r->flags & LWUDBFlagParagraphBreak) || lineState == LWLineBreakAllowed) {
      record(position);
      break;
    }
    uint32_t wordClass = static_cast<uint32_t>(r->wordBreakRole);
    uint32_t next = HyphenationWordScanStateStep(scanState, wordClass);
    // The unit that ends one word may begin the next, so it is stepped again from state 0. Row 0
    // of the table holds no 6, so one extra step is enough. In "12ab" the digits give state 1, "a"
    // gives 6, nothing is recorded for the digits, and a word opens at index 2 in state 5.
    if (next == 6) {
      record(position);
      wordStart = position;
      scanState = HyphenationWordScanStateStep(0, wordClass);
    } else {
      scanState = next;
    }
  }

  pf::Ref<LWHyphenationResult> result;
  std::vector<char16_t> scratch;
  for (uint32_t w = 0; w < wordCount; w++) {
    const Word& word = w < std::size(inlineWords) ? inlineWords[w] : moreWords[w - std::size(inlineWords)];
    // Compared as signed 64-bit values; in unsigned arithmetic a negative minimum would turn huge
    // and reject the word.
    if (static_cast<int64_t>(word.length) < minWordLength_) continue;
    int32_t before = minBeforeHyphen_, after = minAfterHyphen_;
    // The paragraph-end pair applies only when both values are at least 1. When not even one word
    // fitted the line, the ordinary minimums stay in force, so the last word can still be divided.
    if (minBeforeHyphenParEnd_ >= 1 && minAfterHyphenParEnd_ >= 1 && !mustTry) {
      bool last = true;
      // Spaces and punctuation after the word do not count: it is last unless word content follows
      // before the paragraph break.
      for (uint32_t p = word.start + word.length; p < end; p++) {
        char16_t c = text.at(p);
        if (LWUDBCharacterIsParagraphBreak(c)) break;
        if (isWordContent(LWUDBGetCharacterWordBreakRole(c))) {
          last = false;
          break;
        }
      }
      if (last) {
        // No position could satisfy both minimums. With 100 and 100, a last word under 200 units
        // is left whole.
        if (static_cast<int64_t>(word.length) < int64_t(minBeforeHyphenParEnd_) + minAfterHyphenParEnd_) continue;
        before = minBeforeHyphenParEnd_;
        after = minAfterHyphenParEnd_;
      }
    }
    // The array belongs to the dictionary and lasts until its next lookup, so it is used up before
    // the loop goes on.
    const uint8_t* points =
        dictionary_->hyphenationPointsForWord(text.units({word.start, word.length}, scratch), word.length);
    if (!points) continue;
    // Made once the dictionary has points for a word, whose script sets the Hebrew flag. The
    // minimums may still reject them all, so a result can be returned with a count of 0.
    if (!result) result = pf::make<LWHyphenationResult>(paragraphGlyphs, word.hebrew);
    // A hyphen needs at least one letter on each side whatever the minimums say.
    int64_t first = std::max<int64_t>(1, before);
    // Signed, because a large minimum can push this below zero; the loop then does not run.
    int64_t last = int64_t(word.length) - std::max<int64_t>(1, after);
    // Here k is the number of letters before the hyphen. With 6 letters, 2 before and 3 after, k
    // runs from 2 to 3. A word at 40 in a paragraph starting at 30 stores 12 for k = 2.
    for (int64_t k = first; k <= last; k++)
      if (points[k] & 1) result->appendLogicalHyphenationPoint(word.start + static_cast<uint32_t>(k) - paragraphOffset);
  }
  return result;
}

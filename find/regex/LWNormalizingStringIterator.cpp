/*
 * Turns UTF-16 text into code points with case and diacritics removed as asked, and answers
 * position tests on the raw text. nextUnilong() reads a character and hands out its normalised
 * form; a form of several code points waits in a buffer that is used up before more text is read.
 * finishIterating() then tells where the unit ends. These reading methods share one position and
 * one buffer, so one walk at a time can be under way. The position tests leave that state alone
 * and look at the whole string, not just the range.
 */
#include "find/regex/LWNormalizingStringIterator.h"

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/AttributedString.h"

#include <algorithm>

namespace {

inline bool isHigh(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLow(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

// units_ points into the member string_, not the parameter, so string_ must stay declared before
// units_ and length_.
LWNormalizingStringIterator::LWNormalizingStringIterator(const pf::String& string,
                                                         const pf::AttributedString* attributedStringBorrowed,
                                                         pf::Range range, bool foldCase, bool stripMarks)
    : string_(string), attributedStringBorrowed_(attributedStringBorrowed), units_(string_.data()),
      length_(string_.length()), range_(range), foldCase_(foldCase), stripMarks_(stripMarks) {
  LWUDB_Initialize();
  // The range never reaches past the text.
  if (range_.location > length_) range_.location = length_;
  // The location is clamped first, so this subtraction cannot wrap round: with a length of 10, a
  // range of (8, 5) becomes (8, 2) and rangeEnd_ is 10.
  if (range_.length > length_ - range_.location) range_.length = length_ - range_.location;
  rangeEnd_ = range_.location + range_.length;
}

const uint32_t* LWNormalizingStringIterator::getUnilongStringForStringRef(uint32_t ref) {
  if (LWUDBIsPoolIndex(ref)) return LWUDBCharacterPoolGetStringAtOffset(ref);
  tempBuffer_[0] = ref;
  tempBuffer_[1] = 0;
  return tempBuffer_;
}

void LWNormalizingStringIterator::bufferAssign(const uint32_t* codes, uint32_t count) {
  // bufferData() picks the inline buffer whenever buffer_ is empty, so without the clear an
  // earlier long unit would be read again.
  if (count <= kInlineBuffer) {
    buffer_.clear();
    std::copy(codes, codes + count, inlineBuffer_);
  } else {
    buffer_.assign(codes, codes + count);
  }
  bufferLogicalSize_ = count;
  positionInBuffer_ = 0;
}

void LWNormalizingStringIterator::loadUnit(uint32_t c) {
  // The unit is worked on in a local block, which only characters of very long decompositions outgrow.
  uint32_t local[64];
  std::vector<uint32_t> large;
  uint32_t* work = local;
  uint32_t count = 1, capacity = 64;
  work[0] = c;
  // Puts parts[0..n) in place of the code point at i.
  auto replaceAt = [&](uint32_t i, const uint32_t* parts, uint32_t n) {
    if (count - 1 + n > capacity) {
      large.assign(work, work + count);
      capacity = (count + n) * 2;
      large.resize(capacity);
      work = large.data();
    }
    // The tail moves from its last element back because source and target overlap when the unit
    // grows. With count 3, i 1 and n 2, the element at 2 moves to 3, the parts fill 1 and 2, and
    // count becomes 4.
    std::copy_backward(work + i + 1, work + count, work + count - 1 + n);
    std::copy(parts, parts + n, work + i);
    count = count - 1 + n;
  };
  uint32_t parts[64];
  if (stripMarks_) {
    // Decompose again and again at one position, keeping only the non-mark parts.
    uint32_t i = 0;
    // i stays put after a replacement, so the first part is decomposed in turn. If U+1EA5
    // decomposes to U+00E2 U+0301, the mark is dropped, then U+00E2 is looked up and only the
    // letter a remains.
    while (i < count) {
      uint32_t d = LWUDBGetCanonicalDecomposition(work[i]);
      if (d == 0 || d == work[i]) {
        ++i;
        continue;
      }
      uint32_t n = 0;
      for (const uint32_t* p = getUnilongStringForStringRef(d); *p && n < 64; ++p)
        if (!LWUDB_ISNonSpacingMark(*p)) parts[n++] = *p;
      replaceAt(i, parts, n);
    }
  }
  // Folding comes after stripping, so it sees base letters: a precomposed capital E with acute
  // becomes E, then e.
  if (foldCase_) {
    uint32_t i = 0;
    while (i < count) {
      uint32_t f = LWUDBGetCaseFolding(work[i]);
      if (f == 0 || f == work[i]) {
        ++i;
        continue;
      }
      uint32_t n = 0;
      for (const uint32_t* p = getUnilongStringForStringRef(f); *p && n < 64; ++p) parts[n++] = *p;
      replaceAt(i, parts, n);
      i += n;
    }
  }
  bufferAssign(work, count);
}

uint32_t LWNormalizingStringIterator::nextUnilong() {
  if (positionInBuffer_ < bufferLogicalSize_) return bufferData()[positionInBuffer_++];
  while (true) {
    if (characterOffset_ >= rangeEnd_) return 0;
    uint32_t c = readCodePoint(characterOffset_, &characterOffset_);
    if (!stripMarks_) {
      if (!foldCase_) return c;
      // One code point folds to at most a short string; a single one needs no buffer.
      uint32_t f = LWUDBGetCaseFolding(c);
      if (f == 0 || f == c) return c;
      if (!LWUDBIsPoolIndex(f)) return f;
      const uint32_t* p = LWUDBCharacterPoolGetStringAtOffset(f);
      uint32_t n = 0;
      while (p[n]) ++n;
      // A character that folds to nothing cannot be answered as 0, which means the end of the
      // range, so reading goes on.
      if (n == 0) continue;
      bufferAssign(p, n);
      return bufferData()[positionInBuffer_++];
    }
    if (LWUDB_ISNonSpacingMark(c)) continue;
    loadUnit(c);
    if (bufferLogicalSize_ == 0) return 0;
    return bufferData()[positionInBuffer_++];
  }
}

uint32_t LWNormalizingStringIterator::finishIterating(bool* complete) {
  // If a character folds to "ss" and only the first s was read, the unit is incomplete; the offset
  // answered already lies behind the whole character.
  if (positionInBuffer_ < bufferLogicalSize_) {
    if (complete) *complete = false;
    return characterOffset_;
  }
  if (complete) *complete = true;
  // Marks after the last letter belong to its unit. With e at 0 and U+0301 at 1, the offset moves
  // from 1 to 2.
  if (stripMarks_) {
    while (characterOffset_ < rangeEnd_) {
      uint32_t next;
      if (!LWUDB_ISNonSpacingMark(readCodePoint(characterOffset_, &next))) break;
      characterOffset_ = next;
    }
  }
  return characterOffset_;
}

// Restarts the iterator, so a walk with nextUnilong() that is under way loses its place.
uint32_t LWNormalizingStringIterator::quickIterationAtOffset(uint32_t offset, uint32_t* charactersConsumed) {
  startIteratingAtOffset(offset);
  if (!stripMarks_) {
    // One unit is one code point: its first normalised code point without going through the buffer.
    if (offset >= rangeEnd_) {
      if (charactersConsumed) *charactersConsumed = 0;
      return 0;
    }
    uint32_t c = readCodePoint(offset, &characterOffset_);
    if (charactersConsumed) *charactersConsumed = characterOffset_ - offset;
    if (!foldCase_) return c;
    uint32_t f = LWUDBGetCaseFolding(c);
    if (f == 0 || f == c) return c;
    return LWUDBIsPoolIndex(f) ? *LWUDBCharacterPoolGetStringAtOffset(f) : f;
  }
  uint32_t c = nextUnilong();
  bool complete;
  uint32_t end = finishIterating(&complete);
  // The rest of the unit is not read by anyone.
  bufferLogicalSize_ = positionInBuffer_ = 0;
  if (charactersConsumed) *charactersConsumed = end - offset;
  return c;
}

uint32_t LWNormalizingStringIterator::quickCharacterAtOffset(uint32_t offset, uint32_t* charactersConsumed) const {
  if (offset >= length_) {
    if (charactersConsumed) *charactersConsumed = 0;
    return 0;
  }
  uint32_t c = units_[offset];
  // A surrogate without its partner is answered as it is, with length 1. The pair D83D DE00 gives
  // 0x10000 + 0xF400 + 0x200 = 0x1F600.
  if (isHigh(c) && offset + 1 < length_ && isLow(units_[offset + 1])) {
    if (charactersConsumed) *charactersConsumed = 2;
    return 0x10000 + ((c - 0xD800) << 10) + (units_[offset + 1] - 0xDC00);
  }
  if (charactersConsumed) *charactersConsumed = 1;
  return c;
}

uint32_t LWNormalizingStringIterator::quickCharacterBeforeOffset(uint32_t offset,
                                                                 uint32_t* charactersConsumed) const {
  // An offset equal to length_ is valid and reads the last unit. The callers below set the length
  // beforehand, since it is not written here.
  if (offset == 0 || offset > length_) return 0;
  uint32_t c = units_[offset - 1];
  if (isLow(c) && offset >= 2 && isHigh(units_[offset - 2])) {
    if (charactersConsumed) *charactersConsumed = 2;
    return 0x10000 + ((units_[offset - 2] - 0xD800) << 10) + (c - 0xDC00);
  }
  if (charactersConsumed) *charactersConsumed = 1;
  return c;
}

bool LWNormalizingStringIterator::offsetIsOnWordBoundary(uint32_t offset) const {
  if (offset == 0 || offset >= length_) return true;
  uint32_t cLength = 1;
  uint32_t c = quickCharacterAtOffset(offset, &cLength);
  int32_t r = LWUDBGetCharacterWordBreakRole(c);
  uint32_t pLength = 1;
  uint32_t p = quickCharacterBeforeOffset(offset, &pLength);
  int32_t rp = LWUDBGetCharacterWordBreakRole(p);
  // The role of the character before p; -1 when p is the first character of the string.
  auto roleBeforeP = [&]() -> int32_t {
    uint32_t at = offset - pLength;
    if (at == 0) return -1;
    uint32_t unused = 1;
    return LWUDBGetCharacterWordBreakRole(quickCharacterBeforeOffset(at, &unused));
  };
  switch (r) {
    case 0: case 4: case 6: case 7: case 11: case 16: case 17: case 20:
      return true;
    case 1: case 2: case 3: case 12: case 13: case 14:
      // Kana make words of their own role, like digits and spaces.
      return rp != r;
    case 5:
      return false;
    // Roles 9 and 10 are looked through: in the sequence 8 10 8 the last character has rp 10 and
    // rb 8, so there is no boundary. Case 10 answers the same for the middle character, which
    // keeps the three together.
    case 8: {
      if (rp == 5 || rp == 8) return false;
      if (rp == 9 || rp == 10) {
        int32_t rb = roleBeforeP();
        if (rb == -1) return true;
        return !(rb == 5 || rb == 8);
      }
      return true;
    }
    case 9: {
      if (offset + cLength >= length_) return true;
      uint32_t unused = 1;
      int32_t rn = LWUDBGetCharacterWordBreakRole(quickCharacterAtOffset(offset + cLength, &unused));
      if (rn == 15 && (rp == 5 || rp == 15)) return false;
      if (rn == 8 && (rp == 5 || rp == 8)) return false;
      return true;
    }
    case 10: {
      if (offset + cLength >= length_) return true;
      uint32_t unused = 1;
      int32_t rn = LWUDBGetCharacterWordBreakRole(quickCharacterAtOffset(offset + cLength, &unused));
      return !(rn == 8 && (rp == 5 || rp == 8));
    }
    case 15: case 18: {
      if (rp == 15 || rp == 18) return false;
      // A role 5 or 9 in front is looked through in the same way: 15 9 15 has no boundary before
      // the last 15, while 9 15 at the start of the text has one, as rb is -1.
      if (rp == 5 || rp == 9) {
        int32_t rb = roleBeforeP();
        if (rb == 15 || rb == 18) return false;
        return true;
      }
      return true;
    }
    case 19:
      // An inline element is one word: no boundary inside a run of its placeholder.
      return p != c;
    default:
      return false;
  }
}

bool LWNormalizingStringIterator::offsetIsOnParagraphBoundary(uint32_t offset) const {
  if (offset == 0 || offset >= length_) return true;
  return LWUDBCharacterIsParagraphBreak(units_[offset - 1]);
}

bool LWNormalizingStringIterator::offsetIsOnTextEnd(uint32_t offset) const {
  // A unit 0x0003 ends the text even when more units follow.
  return offset >= length_ || units_[offset] == 0x0003;
}

uint32_t LWNormalizingStringIterator::matchBookmarkAtOffset(uint32_t offset) const {
  if (!attributedStringBorrowed_ || offset >= length_ || offset >= attributedStringBorrowed_->length()) return 0;
  if (units_[offset] != kLWBookmarkCharacter) return 0;
  return attributedStringBorrowed_->attributeAtIndex(pf::literal<"inlineBookmarkKey">(), offset) ? 1 : 0;
}

uint32_t LWNormalizingStringIterator::matchVariableLengthInlineOfType(int32_t type, uint32_t offset) const {
  if (!attributedStringBorrowed_ || offset >= length_ || offset >= attributedStringBorrowed_->length()) return 0;
  if (type < kLWVariableLengthInlineAutotitle || type > kLWVariableLengthInlineReference) return 0;
  char16_t placeholder = LWVariableLengthInlineTypeCharacter(type);
  if (units_[offset] != placeholder) return 0;
  pf::String key = LWVariableLengthInlineTypeKey(type);
  pf::Ref<pf::Object> object = attributedStringBorrowed_->attributeAtIndex(key, offset);
  if (!object) return 0;
  // Matches only from the inline's first placeholder: the same object one offset earlier means
  // that offset lies inside the run, while a neighbouring inline has another object. If the range
  // is (4, 3), offset 4 answers 3 and offset 5 answers 0.
  if (offset > 0 && units_[offset - 1] == placeholder &&
      attributedStringBorrowed_->attributeAtIndex(key, offset - 1).get() == object.get())
    return 0;
  pf::Range r = rangeOfVariableLengthInlineOfType(*attributedStringBorrowed_, type, offset);
  uint32_t end = r.location + r.length;
  return end > offset ? end - offset : 0;
}

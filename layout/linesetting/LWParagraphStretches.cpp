/*
 * Decides whether a long paragraph can be shaped in pieces and picks the piece for one line.
 * LWParagraphShapesByStretches scans the units once as the gate; LWStretchForLine then works out
 * start, end and keepEnd with the searches of LWParagraphUnits. Offsets passed in and out count
 * from the start of the text, while units is indexed from the paragraph's start, hence the
 * subtractions of start. Nothing is kept between calls.
 */
#include "layout/linesetting/LWParagraphStretches.h"

#include <algorithm>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/text/LWModelAttributeKeys.h"

namespace {

constexpr char16_t kAutotitleCharacter = 0xF6FD;

bool isExplicitBidiFormat(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

// Right-to-left letters and Arabic numbers (Hebrew to Arabic Extended, the presentation forms); a surrogate counts
// too, since right-to-left scripts lie beyond the basic plane.
bool mayBeRightToLeft(char16_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0xD800 && c <= 0xDFFF) || c == 0x200F;
}

// Every character that may open or close a bracket pair or be mirrored as one.
bool mayBeBracket(char16_t c) {
  switch (c) {
    case u'(': case u')': case u'[': case u']': case u'{': case u'}': case u'<': case u'>':
    case 0x00AB: case 0x00BB: case 0xFF3B: case 0xFF3D: case 0xFF5B: case 0xFF5D:
      return true;
    default: break;
  }
  static constexpr char16_t ranges[][2] = {
      {0x0F3A, 0x0F3D}, {0x169B, 0x169C}, {0x2039, 0x203A}, {0x2045, 0x2046}, {0x207D, 0x207E}, {0x208D, 0x208E},
      {0x2308, 0x230B}, {0x2329, 0x232A}, {0x2768, 0x2775}, {0x27C5, 0x27C6}, {0x27E6, 0x27EF}, {0x2983, 0x2998},
      {0x29D8, 0x29DB}, {0x29FC, 0x29FD}, {0x2E02, 0x2E05}, {0x2E09, 0x2E0A}, {0x2E0C, 0x2E0D}, {0x2E1C, 0x2E1D},
      {0x2E20, 0x2E29}, {0x2E55, 0x2E5C}, {0x3008, 0x3011}, {0x3014, 0x301B}, {0xFE59, 0xFE5E}, {0xFF08, 0xFF09},
      {0xFF5F, 0xFF60}, {0xFF62, 0xFF63}};
  for (const auto& r : ranges)
    if (c >= r[0] && c <= r[1]) return true;
  return false;
}

bool isStrong(int32_t direction) {
  return direction == LWUDBDirectionL || direction == LWUDBDirectionR || direction == LWUDBDirectionAL ||
         direction == LWUDBDirectionRightToLeft;
}

bool inInlineSegment(const pf::AttributedString& text, uint32_t at) {
  return text.borrowedAttributeAtIndex(kInlineReferenceKey, at) ||
         text.borrowedAttributeAtIndex(kInlineAutotitleKey, at) ||
         text.borrowedAttributeAtIndex(kInlineExternalCitationKey, at) ||
         text.borrowedAttributeAtIndex(kHyperlinkKey, at);
}

}  // namespace

bool LWParagraphShapesByStretches(const char16_t* units, uint32_t count) {
  bool rightToLeft = false, brackets = false;
  for (uint32_t i = 0; i < count; i++) {
    const char16_t c = units[i];
    // Units below 0x80 lie outside the ranges of the other tests, so plain Latin text takes this
    // short way.
    if (c < 0x80) {
      brackets |= c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'{' || c == u'}' || c == u'<' || c == u'>';
      continue;
    }
    if (isExplicitBidiFormat(c) || c == kAutotitleCharacter) return false;
    if (mayBeRightToLeft(c))
      rightToLeft = true;
    else if (c >= 0x0F3A && !brackets)
      brackets = mayBeBracket(c);
  }
  // Either property alone still allows stretches: brackets in left-to-right text, or right-to-left
  // text without brackets.
  return !(rightToLeft && brackets);
}

bool LWParagraphUnits::isSafeBreak(uint32_t at) const {
  // The paragraph's own start and end are refused, which also keeps at - 1 - start from wrapping;
  // the searches can still return them as their floor or ceiling.
  if (at <= start || at >= end()) return false;
  const char16_t before = units[at - 1 - start], c = units[at - start];
  if (before != u' ' || (c >= 0xD800 && c <= 0xDFFF)) return false;
  const LWUDBCharacterRecord* record = LWUDBGetCharacterRecord(c);
  if (!isStrong(record->direction) || record->script == LWUDBScriptCommon)
    return false;
  // Both neighbours are looked up, so a break at the edge of a segment is refused as well as one
  // inside it. Without a text there are no attributes to ask and the character tests decide alone.
  return !text || (!inInlineSegment(*text, at - 1) && !inInlineSegment(*text, at));
}

uint32_t LWParagraphUnits::safeBreakAtOrBefore(uint32_t at, uint32_t floor) const {
  for (uint32_t p = std::min(at, end()); p > floor; p--)
    if (isSafeBreak(p)) return p;
  return floor;
}

uint32_t LWParagraphUnits::safeBreakAtOrAfter(uint32_t at, uint32_t ceiling) const {
  for (uint32_t p = std::max(at, start); p < ceiling; p++)
    if (isSafeBreak(p)) return p;
  return ceiling;
}

uint32_t LWParagraphUnits::lastStrongBefore(uint32_t from, uint32_t to) const {
  for (uint32_t p = to; p > from; p--) {
    const char16_t c = units[p - 1 - start];
    // Surrogates are passed over, so the answer may lie before a strong character outside the
    // basic plane; keepEnd then falls earlier, never later.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (isStrong(LWUDBGetCharacterRecord(c)->direction)) return p - 1;
  }
  return from;
}

LWParagraphStretch LWStretchForLine(const LWParagraphUnits& paragraph, uint32_t line, uint32_t length) {
  LWParagraphStretch s;
  const uint32_t start = paragraph.start, end = paragraph.end();
  s.start = line >= start + kLWStretchContext ? paragraph.safeBreakAtOrBefore(line - kLWStretchContext, start) : start;
  const uint64_t reach = uint64_t(line) + std::max(length, 4 * kLWStretchContext);
  s.end = reach >= end ? end : paragraph.safeBreakAtOrAfter(uint32_t(reach), end);
  if (s.end >= end) {
    s.end = s.keepEnd = end;
    return s;
  }
  // Lines kept end before the stretch's last strong character and a context's length before its end.
  s.keepEnd = std::min(s.end - kLWStretchContext, paragraph.lastStrongBefore(line, s.end));
  // With no strong character between line and s.end, lastStrongBefore returns line, so keepEnd
  // can't pass it and no line could be kept.
  if (s.keepEnd <= line) s.end = s.keepEnd = end;  // no room for a line: the rest of the paragraph
  return s;
}

/*
 * Measures a paragraph and breaks it into lines, each with a strike. LWMeasureParagraph turns text
 * into one advance and one bidi level per character; LWSetParagraph checks that these arrays match
 * and runs a Setter over them. The Setter fills lines greedily, each starting where the one before
 * ended, then justifies where asked and groups the characters into words for the strike. Positions
 * count characters of the paragraph, while a line's advances count from the line's start.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/linesetting/LWLineSetter.h"

#include <algorithm>
#include <cmath>

#include "Libraries/LWTavrenLayoutAndRendering/Source/bidi/LWBidiAlgorithm.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/fonts/LWFont.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/hyphenation/LWHyphenationDictionary.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Object.h"

namespace {

constexpr char32_t kSoftHyphen = 0x00AD;

bool isForcedBreak(char32_t c) { return c == 0x2028 || c == U'\n' || c == 0x000B; }
bool isParagraphEnd(char32_t c) { return c == 0x2029 || c == U'\r'; }
// The figure space U+2007 is left out because it does not allow a break; as a result it is not
// stretched either.
bool isSpace(char32_t c) { return c == U' ' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A && c != 0x2007); }
// White space that hangs past the line's end and measures nothing there.
bool hangs(char32_t c) { return isSpace(c) || isParagraphEnd(c) || isForcedBreak(c); }

class Setter {
 public:
  // Both arguments are held by reference and must outlive the Setter.
  Setter(const LWParagraphGlyphs& p, const LWParagraphSettings& s) : p_(p), s_(s), n_(uint32_t(p.text.size())) {}

  std::vector<LWSetLine> run() {
    std::vector<LWSetLine> lines;
    uint32_t start = 0;
    if (n_ == 0) return lines;
    // This loop ends because setLine takes at least one character, however narrow the frame is.
    while (start < n_) {
      LWSetLine line = setLine(start, lines.empty());
      start += line.length;
      lines.push_back(std::move(line));
    }
    // Strikes wait until the lines are complete, since only then is it known which one is last.
    for (size_t k = 0; k < lines.size(); k++) lines[k].strike = makeStrike(lines[k], k == 0, k + 1 == lines.size());
    return lines;
  }

 private:
  float startMarginOf(bool first) const { return first ? s_.firstLineStartMargin : s_.startMargin; }
  // A frame of 400 with margins 20 and 10 leaves 370 for text.
  float availableOf(bool first) const { return s_.frameWidth - startMarginOf(first) - s_.endMargin; }

  // Advance of the tab at i when the pen stands at pen (from the frame's start edge).
  float tabAdvance(uint32_t i, float pen, float lineEnd) const {
    const LWTabStop* stop = nullptr;
    // The first stop beyond the pen wins, so the tabs have to be in ascending order. The small
    // tolerance keeps a pen already standing on a stop from choosing it again.
    for (const LWTabStop& t : s_.tabs) {
      if (t.position > pen + 0.001f) {
        stop = &t;
        break;
      }
    }
    // Declared outside the branch because stop may point to it until the end of the method.
    LWTabStop implicit;
    if (!stop) {
      float interval = s_.defaultTabInterval > 0 ? s_.defaultTabInterval : 36;
      // With interval 36, a pen at 50 goes to 72, and a pen exactly at 36 goes to 72 as well.
      implicit.position = (std::floor(pen / interval) + 1) * interval;
      stop = &implicit;
    }
    // A stop beyond the line's end is not reached; the tab fills what is left of the line.
    if (stop->position > lineEnd) return std::max(0.0f, lineEnd - pen);
    // The text that the tab places: up to the next tab or break.
    float segment = 0, beforeDecimal = 0;
    bool decimalSeen = false;
    for (uint32_t j = i + 1; j < n_; j++) {
      char32_t c = p_.text[j];
      if (c == U'\t' || hangs(c)) break;
      if (c == stop->decimalCharacter) decimalSeen = true;
      segment += p_.advances[j];
      if (!decimalSeen) beforeDecimal += p_.advances[j];
    }
    // For a stop at 100, a pen at 40 and a following segment 30 wide, an end tab advances 30 and a
    // centre tab 45; a decimal tab with 12 before the decimal character advances 48. Text too wide
    // for the gap gives 0, so the pen never moves back.
    float a = stop->position - pen;
    switch (stop->kind) {
      case LWTabEnd: a -= segment; break;
      case LWTabCenter: a -= segment / 2; break;
      case LWTabDecimal: a -= beforeDecimal; break;
      default: break;
    }
    return std::max(0.0f, a);
  }

  // Hyphenation point in the word around i: the last one whose first part and hyphen fit; 0 when none.
  uint32_t hyphenate(uint32_t start, uint32_t i, uint32_t after, const std::vector<float>& advances,
                     float available) const {
    if (!s_.hyphenation) return 0;
    // The search back stops at the line's start, so the rest of a word split on the line before is
    // looked up as a word of its own.
    uint32_t ws = i, we = i;
    while (ws > start && LWUDBIsLetter(p_.text[ws - 1])) ws--;
    while (we < n_ && LWUDBIsLetter(p_.text[we])) we++;
    if (ws < after) return 0;
    uint32_t length = we - ws;
    if (int32_t(length) < std::max(1, s_.hyphenation->minimumWordLength())) return 0;
    std::u16string word;
    for (uint32_t k = ws; k < we; k++) {
      // One UTF-16 unit per character keeps indexes in word and points equal to offsets from ws; a
      // character that needs two units gives up hyphenation.
      if (p_.text[k] > 0xFFFF) return 0;
      word.push_back(char16_t(p_.text[k]));
    }
    const uint8_t* points = s_.hyphenation->hyphenationPointsForWord(word.data(), length);
    if (!points) return 0;
    const uint32_t minBefore = uint32_t(std::max(1, s_.hyphenation->minimumBeforeHyphen()));
    const uint32_t minAfter = uint32_t(std::max(1, s_.hyphenation->minimumAfterHyphen()));
    // For 10 letters with minimums 2 before and 3 after, k runs from 7 down to 2. When minAfter
    // exceeds length the subtraction wraps to a huge value, and the test k < length ends the loop
    // at once.
    for (uint32_t k = length - minAfter; k >= minBefore && k < length; k--) {
      // Points past i are skipped because advances holds nothing from i onwards.
      if (!(points[k] & 1) || ws + k > i) continue;
      float width = p_.hyphenAdvance;
      for (uint32_t j = start; j < ws + k; j++) width += advances[j - start];
      if (width <= available) return ws + k;
    }
    return 0;
  }

  LWSetLine setLine(uint32_t start, bool first) {
    LWSetLine line;
    line.start = start;
    const float margin = startMarginOf(first), available = availableOf(first);
    std::vector<float> advances;
    float x = 0;
    uint32_t lastBreak = 0;  // end of the last break opportunity (0: none)
    bool lastBreakSoft = false;
    uint32_t end = n_;
    uint32_t i = start;
    for (; i < n_; i++) {
      char32_t c = p_.text[i];
      float a = p_.advances[i];
      // Tab stops count from the frame's edge, so the margin is added to both the pen and the
      // line's end.
      if (c == U'\t') a = tabAdvance(i, margin + x, margin + available);
      if (c == kSoftHyphen) a = 0;
      if (isForcedBreak(c)) {
        advances.push_back(a);
        end = i + 1;
        line.forced = true;
        break;
      }
      // White space is never tested against the width: it stays on this line however far it
      // reaches, and the next visible character starts the overflow.
      if (isSpace(c) || isParagraphEnd(c)) {
        advances.push_back(a);
        x += a;
        lastBreak = i + 1;
        lastBreakSoft = false;
        continue;
      }
      // The test i > start lets the first character through even when it is too wide, which
      // guarantees progress.
      if (x + a > available && i > start) {
        // Hyphenation comes before the last break because it fills the line further; failing that,
        // the line ends at the last break, with a hyphen only if that was a soft hyphen.
        if (uint32_t h = hyphenate(start, i, lastBreak, advances, available)) {
          end = h;
          line.hyphenated = true;
        } else if (lastBreak > start) {
          end = lastBreak;
          line.hyphenated = lastBreakSoft;
        } else {
          end = i;  // a word longer than the line: cut it, never inside a cluster
          while (end > start + 1 && p_.advances[end] == 0) end--;
        }
        break;
      }
      advances.push_back(a);
      x += a;
      if (c == kSoftHyphen) {
        lastBreak = i + 1;
        lastBreakSoft = true;
      } else if ((c == U'-' || c == U'\t') && i + 1 < n_ && !hangs(p_.text[i + 1])) {
        // When white space follows the hyphen or tab, no break is noted here, as the white space
        // provides its own.
        lastBreak = i + 1;
        lastBreakSoft = false;
      }
    }
    if (i == n_) end = n_;
    line.length = end - start;
    // Drops the advances of characters that were measured but move to the next line.
    advances.resize(line.length);
    // White space at the end hangs and measures nothing.
    uint32_t textEnd = end;
    while (textEnd > start && hangs(p_.text[textEnd - 1])) advances[--textEnd - start] = 0;
    // The hyphen has no character of its own in the text, so its width goes to the last visible
    // character.
    if (line.hyphenated && textEnd > start) advances[textEnd - start - 1] += p_.hyphenAdvance;
    float width = 0;
    for (float a : advances) width += a;
    // The paragraph's last line and lines ended by a forced break keep their natural width under
    // justified alignment.
    const bool lastOfParagraph = end == n_;
    if (s_.alignment == LWLineAlignJustified && !lastOfParagraph && !line.forced && width < available)
      justify(line, start, textEnd, advances, available - width);
    line.textWidth = 0;
    for (float a : advances) line.textWidth += a;
    line.advances = std::move(advances);
    return line;
  }

  // Spreads the free space over the stretchable joins of Arabic letters, or else over the spaces after the last
  // tab.
  void justify(LWSetLine& line, uint32_t start, uint32_t textEnd, std::vector<float>& advances, float free) const {
    std::vector<uint32_t> kashidas, spaces;
    // Spaces before the last tab are left alone, since widening them would shift text that the tab
    // has placed.
    uint32_t afterTab = start;
    for (uint32_t k = start; k < textEnd; k++)
      if (p_.text[k] == U'\t') afterTab = k + 1;
    for (uint32_t k = afterTab; k < textEnd; k++) {
      // The line's last visible character is excluded, as its join would lead into the next line.
      if (k + 1 < textEnd && LWKashidaAllowedAfter(p_.text, k)) kashidas.push_back(k);
      if (isSpace(p_.text[k])) spaces.push_back(k);
    }
    const std::vector<uint32_t>& places = kashidas.empty() ? spaces : kashidas;
    if (places.empty()) return;
    // Free space of 12 over 4 places adds 3 to each.
    for (uint32_t k : places) advances[k - start] += free / float(places.size());
    line.kashidas = uint32_t(kashidas.size());
  }

  pf::Ref<LWLineStrike> makeStrike(const LWSetLine& line, bool first, bool last) const {
    const int16_t paragraphLevel = s_.rtl ? 1 : 0;
    std::vector<LWLineWord> words;
    uint32_t textEnd = line.start + line.length;
    while (textEnd > line.start && hangs(p_.text[textEnd - 1])) textEnd--;
    for (uint32_t k = line.start; k < line.start + line.length; k++) {
      // Trailing white space takes the paragraph's level.
      int16_t level = k >= textEnd ? paragraphLevel : p_.levels[k];
      // A word here is a run of one bidi level: levels 0 0 1 1 0 give three words at locations 0,
      // 2 and 4.
      if (words.empty() || words.back().level != level) {
        LWLineWord w;
        w.location = k - line.start;
        w.level = level;
        w.ascent = p_.ascent;
        w.descent = p_.descent;
        w.leading = p_.leading;
        w.drawnDescent = p_.descent;
        words.push_back(std::move(w));
      }
      words.back().advances.push_back(line.advances[k - line.start]);
    }
    LWLineParameters lp;
    // Slop is measured against the full frame, margins included: text 300 wide in a frame of 400
    // gives 100 whatever the margins are.
    lp.slop = s_.frameWidth - line.textWidth;
    lp.startMargin = startMarginOf(first);
    lp.endMargin = s_.endMargin;
    lp.nextStartMargin = s_.startMargin;
    lp.location = line.start;
    lp.rtl = s_.rtl;
    lp.alignment = s_.alignment;
    lp.lineFlags = (first ? uint32_t(LWLineFlagFirstOfParagraph) : 0u) | (last ? uint32_t(LWLineFlagLastOfParagraph) : 0u);
    lp.lineSpacingMethod = s_.lineSpacingMethod;
    lp.lineSpacingNumber = s_.lineSpacingNumber;
    // A paragraph of one line is both first and last, so it gets both spaces.
    lp.spaceBefore = first ? s_.spaceBefore : 0;
    lp.spaceAfter = last ? s_.spaceAfter : 0;
    auto strike = pf::make<LWLineStrike>(std::move(words), lp);
    strike->calcAndSetLineHeight(false, 0, 0, false);
    strike->layout();
    return strike;
  }

  const LWParagraphGlyphs& p_;
  const LWParagraphSettings& s_;
  const uint32_t n_;
};

}  // namespace

bool LWKashidaAllowedAfter(const std::u32string& text, uint32_t i) {
  if (i >= text.size()) return false;
  int32_t here = LWUDBGetArabicJoiningClass(text[i]);
  if (here != LWUDBJoiningDual && here != LWUDBJoiningCausing) return false;
  for (size_t j = i + 1; j < text.size(); j++) {
    int32_t next = LWUDBGetArabicJoiningClass(text[j]);
    // Marks do not interrupt a join: for beh, fatha, alef the answer at beh is true, because the
    // fatha is passed over and alef joins to the right.
    if (next == LWUDBJoiningTransparent) continue;
    return next == LWUDBJoiningRight || next == LWUDBJoiningDual || next == LWUDBJoiningCausing;
  }
  return false;
}

std::vector<LWSetLine> LWSetParagraph(const LWParagraphGlyphs& paragraph, const LWParagraphSettings& settings) {
  // The Setter reads the three arrays with one index, so unequal lengths give no lines at all.
  if (paragraph.advances.size() != paragraph.text.size() || paragraph.levels.size() != paragraph.text.size())
    return {};
  LWUDB_Initialize();  // letters and joining classes
  return Setter(paragraph, settings).run();
}

LWParagraphGlyphs LWMeasureParagraph(LWFont& font, float size, const std::u32string& text, bool rtl) {
  LWUDB_Initialize();
  LWParagraphGlyphs p;
  p.text = text;
  std::vector<int32_t> classes;
  classes.reserve(text.size());
  for (char32_t c : text) classes.push_back(LWUDBGetCharacaterDirection(c));
  p.levels.resize(text.size());
  // Levels are resolved over the whole paragraph before any line is broken.
  LWBidiAlgorithm::resolveDirectionsUnicode(rtl ? 1 : 0, classes.data(), p.levels.data(),
                                            static_cast<uint32_t>(text.size()));
  p.advances.reserve(text.size());
  for (char32_t c : text) {
    bool invisible = isParagraphEnd(c) || isForcedBreak(c) || c == kSoftHyphen;
    // Font widths are for size 1: a width of 0.5 at size 12 gives 6. A tab's value here is
    // replaced in setLine, where the pen position is known.
    p.advances.push_back(invisible ? 0 : font.getGlyphWidth(font.getGlyphID(c)) * size);
  }
  LWFontMetrics m = font.metrics();
  p.ascent = m.ascent * size;
  p.descent = m.descent * size;
  p.leading = m.leading * size;
  p.hyphenAdvance = font.getGlyphWidth(font.getGlyphID(U'-')) * size;
  return p;
}

#include "layout/linesetting/LWLineSetter.h"
#include "layout/linesetting/LWGlyphRunWords.h"
#include "layout/linesetting/LWListSymbol.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/fonts/LWFont.h"
#include "layout/hyphenation/LWHyphenationDictionary.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Object.h"

namespace {

constexpr char32_t kSoftHyphen = 0x00AD;
// The longest word the dictionary is asked to hyphenate.
constexpr uint32_t kLongestHyphenatedWord = 128;

bool isForcedBreak(char32_t c) { return c == 0x2028 || c == U'\n' || c == 0x000B; }
bool isParagraphEnd(char32_t c) { return c == 0x2029 || c == U'\r'; }
bool isSpace(char32_t c) { return c == U' ' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A && c != 0x2007); }
// White space that hangs past the line's end and measures nothing there.
bool hangs(char32_t c) { return isSpace(c) || isParagraphEnd(c) || isForcedBreak(c); }

bool isLam(char32_t c) { return c == 0x0644 || (c >= 0x06B5 && c <= 0x06B8); }
bool isAlef(char32_t c) {
  return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627 || (c >= 0x0671 && c <= 0x0673) || c == 0x0675;
}

// White space that may shrink to nothing at a line end (the paragraph's end and forced breaks included).
bool squeezable(char32_t c) { return LWUDBCanSqueezeAtLineEnd(c) || isParagraphEnd(c) || isForcedBreak(c); }

enum : int32_t { kJustifyNone = 0, kJustifySpace = 1, kJustifyAfter = 2, kJustifyKashida = 3, kJustifyJoined = 4 };

int32_t justificationType(char32_t c) {
  if (isParagraphEnd(c) || isForcedBreak(c)) return kJustifySpace;
  return LWUDBGetJustificationType(c);
}

class Setter {
 public:
  Setter(const LWParagraphGlyphs& p, const LWParagraphSettings& s, bool segmented = false)
      : p_(p), s_(s), n_(uint32_t(p.text.size())), segmented_(segmented) {}

  // One line from start (a segment of a line cut by wrapping zones when segmented: it may stay empty).
  LWSetLine oneLine(uint32_t start, bool first, uint32_t hyphenatedInARow) {
    return setLine(start, first, hyphenatedInARow);
  }

  std::vector<LWSetLine> run() {
    std::vector<LWSetLine> lines;
    uint32_t start = 0;
    if (n_ == 0) return lines;
    lines.reserve(n_ / 48 + 1);
    uint32_t hyphenatedInARow = 0;
    while (start < n_) {
      LWSetLine line = setLine(start, lines.empty(), hyphenatedInARow);
      // The first character of a line is always taken (a word wider than the line is cut), so the loop ends.
      PF_DEBUG_ASSERT(line.length > 0);
      hyphenatedInARow = line.hyphenationLimitIndex;
      start += line.length;
      lines.push_back(std::move(line));
    }
    for (size_t k = 0; k < lines.size(); k++) lines[k].strike = makeStrike(lines[k], k == 0, k + 1 == lines.size());
    return lines;
  }

 private:
  // Margins of a line; margins wider than the frame shrink to fill it exactly, in their proportion.
  void marginsOf(bool first, float& start, float& end) const {
    start = first ? s_.firstLineStartMargin : nextStartMargin_;
    end = s_.endMargin;
    if (start + end > s_.frameWidth && start + end > 0) {
      start = float(double(s_.frameWidth) * start / (double(start) + end));
      end = s_.frameWidth - start;
    }
  }

  // The stop after the pen (from the frame's start edge): a set stop, else the next default one.
  LWTabStop stopAfter(float pen) const {
    for (const LWTabStop& t : s_.tabs)
      if (t.position > pen + 0.001f) return t;
    LWTabStop implicit;
    const float interval = s_.defaultTabInterval > 0 ? s_.defaultTabInterval : 36;
    implicit.position = (std::floor(pen / interval) + 1) * interval;
    return implicit;
  }

  // An end, centre or decimal tab waits for the text after it: it is 0 wide until the next tab, a break, the
  // paragraph's end or the line's end, then takes the room that places that text at its stop.
  struct PendingTab {
    bool active = false;
    uint32_t index = 0;  // in the paragraph
    uint8_t kind = LWTabStart;
    float distance = 0;  // from the pen to the stop
    float penAdvance = 0;  // the line's advance when the tab was met
    char32_t decimal = U'.';
  };

  // Ends a pending tab with the text up to `end` (exclusive) on the line; answers the width it takes.
  float terminate(PendingTab& tab, uint32_t lineStart, uint32_t end, std::vector<float>& advances, float x,
                  float room) const {
    if (!tab.active) return 0;
    tab.active = false;
    if (tab.index >= end) return 0;
    const float after = x - tab.penAdvance;
    float width = 0;
    switch (tab.kind) {
      case LWTabEnd: width = tab.distance - after; break;
      case LWTabCenter:
        if (room - x <= 0) return 0;
        width = std::min(room - x, tab.distance - after * 0.5f);
        break;
      case LWTabDecimal: {
        // Up to the decimal character in the paragraph's direction; from it onwards in a run of the other
        // direction (digits in a right-to-left paragraph).
        float before = 0;
        const uint32_t first = tab.index + 1;
        if (first < end) {
          const bool sameDirection = (p_.levels[first] & 1) == (s_.rtl ? 1 : 0);
          bool counting = sameDirection;
          for (uint32_t j = first; j < end; j++) {
            const char32_t c = p_.text[j];
            if (sameDirection) {
              if (c == tab.decimal) break;
            } else {
              if (c == tab.decimal) counting = true;
              if ((p_.levels[j] & 1) == (s_.rtl ? 1 : 0)) break;
            }
            if (counting) before += advances[j - lineStart];
          }
        }
        width = std::min(room - x, tab.distance - before);
        break;
      }
      default: return 0;
    }
    if (width <= 0) return 0;
    advances[tab.index - lineStart] = width;
    return width;
  }

  // The hyphen shown after character i: a maqaf after a Hebrew letter (a soft hyphen after one too).
  float hyphenAfter(uint32_t i) const { return maqafAfter(i) ? p_.hebrewHyphenAdvance : p_.hyphenAdvance; }
  bool maqafAfter(uint32_t i) const {
    while (i > 0 && p_.text[i] == kSoftHyphen) i--;
    const char32_t c = p_.text[i];
    return c >= 0x0590 && c <= 0x05FF && p_.hebrewHyphenAdvance >= 0;
  }

  // Hyphenation point in the word around i: the last one whose first part and hyphen fit; 0 when none.
  uint32_t hyphenate(uint32_t start, uint32_t i, uint32_t after, const std::vector<float>& advances,
                     float available) const {
    if (!s_.hyphenation) return 0;
    // A run of letters longer than any word is not hyphenated (it is cut at a character): the search stops there,
    // so that each line of a long run costs what the line holds.
    uint32_t ws = i, we = i;
    while (ws > start && LWUDBIsLetter(p_.text[ws - 1]) && i - ws <= kLongestHyphenatedWord) ws--;
    while (we < n_ && LWUDBIsLetter(p_.text[we]) && we - ws <= kLongestHyphenatedWord) we++;
    if (we - ws > kLongestHyphenatedWord) return 0;
    if (ws < after) return 0;
    uint32_t length = we - ws;
    const int32_t minimumLength = s_.hyphenationMinimumWordLength >= 0 ? s_.hyphenationMinimumWordLength
                                                                       : s_.hyphenation->minimumWordLength();
    if (int32_t(length) < std::max(1, minimumLength)) return 0;
    std::u16string word;
    for (uint32_t k = ws; k < we; k++) {
      if (p_.text[k] > 0xFFFF) return 0;
      word.push_back(char16_t(p_.text[k]));
    }
    const uint8_t* points = s_.hyphenation->hyphenationPointsForWord(word.data(), length);
    if (!points) return 0;
    const uint32_t minBefore = uint32_t(std::max(
        1, s_.hyphenationMinimumBefore >= 0 ? s_.hyphenationMinimumBefore : s_.hyphenation->minimumBeforeHyphen()));
    const uint32_t minAfter = uint32_t(std::max(
        1, s_.hyphenationMinimumAfter >= 0 ? s_.hyphenationMinimumAfter : s_.hyphenation->minimumAfterHyphen()));
    for (uint32_t k = length - minAfter; k >= minBefore && k < length; k--) {
      if (!(points[k] & 1) || ws + k > i) continue;
      float width = hyphenAfter(ws + k - 1);
      for (uint32_t j = start; j < ws + k; j++) width += advances[j - start];
      if (width <= available) return ws + k;
    }
    return 0;
  }

  LWSetLine setLine(uint32_t start, bool first, uint32_t hyphenatedInARow) {
    LWSetLine line;
    line.start = start;
    float margin = 0, endMargin = 0;
    marginsOf(first, margin, endMargin);
    const float available = s_.frameWidth - margin - endMargin;
    // Room for a line as long as the last one and then some, so that a line's advances grow once at most.
    std::vector<float> advances;
    advances.reserve(std::min<uint32_t>(n_ - start, lastLength_ + lastLength_ / 4 + 16));
    float x = 0;
    uint32_t lastBreak = 0;  // end of the last break opportunity (0: none)
    bool lastBreakSoft = false;
    PendingTab tab;
    uint32_t end = n_;
    uint32_t i = start;
    for (; i < n_; i++) {
      char32_t c = p_.text[i];
      float a = p_.advances[i];
      if (c == kSoftHyphen) a = 0;
      if (c == U'\t') {
        x += terminate(tab, start, i, advances, x, available);
        const float pen = margin + x;
        LWTabStop stop = stopAfter(pen);
        if (stop.position > margin + available) {
          // No stop is left on the line: the tab fills it and ends it.
          advances.push_back(std::max(0.0f, available - x));
          x += advances.back();
          end = i + 1;
          break;
        }
        // A combined stop moves where the paragraph's following lines start.
        if (stop.nextLineStart >= 0) nextStartMargin_ = stop.nextLineStart;
        if (stop.leader >= 0xFFEE && stop.leader <= 0xFFF3) line.leaders.push_back({i - start, stop.leader});
        if (stop.kind == LWTabStart) {
          a = stop.position - pen;
        } else {
          a = 0;
          tab = {true, i, stop.kind, stop.position - pen, x, stop.decimalCharacter};
        }
      }
      if (isForcedBreak(c)) {
        x += terminate(tab, start, i, advances, x, available);
        // The break fills the rest of the line (white space that a centred, end-aligned or justified line
        // squeezes again).
        advances.push_back(std::max(0.0f, available - x));
        x += advances.back();
        end = i + 1;
        line.forced = true;
        break;
      }
      if (isParagraphEnd(c)) x += terminate(tab, start, i, advances, x, available);
      if (isSpace(c) || isParagraphEnd(c)) {
        advances.push_back(a);
        x += a;
        lastBreak = i + 1;
        lastBreakSoft = false;
        continue;
      }
      // A glyph overflows when it adds width to a line that holds something; the first one is always taken, but
      // in a segment of a line cut by wrapping zones, where a word that does not fit moves on to the next segment.
      if (a > 0 && x + a > available && (i > start || segmented_)) {
        if (lastBreakSoft && lastBreak > start) {
          // A soft hyphen inside the word ends the line, and no hyphenation is tried.
          end = lastBreak;
          line.hyphenated = true;
        } else if (lastBreak > start) {
          float before = 0;
          for (uint32_t k = start; k < lastBreak; k++) before += advances[k - start];
          const bool mayHyphenate =
              available - before > s_.hyphenationZone && (s_.hyphenationLimit == 0 || hyphenatedInARow < s_.hyphenationLimit);
          uint32_t h = mayHyphenate ? hyphenate(start, i, lastBreak, advances, available) : 0;
          if (h) {
            end = h;
            line.hyphenated = true;
            line.hyphenationLimitIndex = hyphenatedInARow + 1;
          } else {
            end = lastBreak;
          }
        } else if (segmented_) {
          end = start;
        } else if (uint32_t h = hyphenate(start, i, lastBreak, advances, available)) {
          // The first word alone is wider than the line: hyphenated whatever the limits say.
          end = h;
          line.hyphenated = true;
          line.hyphenationLimitIndex = hyphenatedInARow + 1;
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
        lastBreak = i + 1;
        lastBreakSoft = false;
      }
    }
    if (i == n_) end = n_;
    line.length = end - start;
    advances.resize(line.length);
    // Tabs cut off with the end of the line set their leaders again on the next one.
    while (!line.leaders.empty() && line.leaders.back().offset >= line.length) line.leaders.pop_back();
    x = 0;
    for (float w : advances) x += w;
    x += terminate(tab, start, end, advances, x, available);
    if (line.hyphenated && end > start) {
      line.hyphenAdvance = hyphenAfter(end - 1);
      line.maqaf = maqafAfter(end - 1);
      advances[end - start - 1] += line.hyphenAdvance;
    }
    const bool endsParagraph = end == n_ && isParagraphEnd(p_.text[n_ - 1]);
    treatWhitespace(line, start, end, advances, available, endsParagraph || end == n_);
    line.nextStartMargin = nextStartMargin_;
    line.textWidth = 0;
    for (float w : advances) line.textWidth += w;
    line.advances = std::move(advances);
    lastLength_ = line.length;
    return line;
  }

  // Trailing white space and the free space by alignment: a start-aligned line squeezes its trailing white space
  // only while it overflows (a final tab stays); the others squeeze it all; a justified line (not the paragraph's
  // last) gives the free space to its kashida points, else to its spaces and the places after ideographs, after
  // its last tab only.
  void treatWhitespace(LWSetLine& line, uint32_t start, uint32_t end, std::vector<float>& advances, float room,
                       bool paragraphEnd) const {
    if (end == start) return;
    uint8_t alignment = s_.alignment;
    if (alignment == LWLineAlignJustified && paragraphEnd) alignment = LWLineAlignStart;
    float used = 0;
    for (float w : advances) used += w;
    uint32_t t = end;  // the first squeezed character
    if (alignment == LWLineAlignStart) {
      uint32_t e = end;
      if (used > room && p_.text[end - 1] == U'\t') e--;
      for (uint32_t k = e; k > start && squeezable(p_.text[k - 1]); k--) {
        if (used > room) {
          used -= advances[k - 1 - start];
          advances[k - 1 - start] = 0;
        }
      }
      return;
    }
    while (t > start && squeezable(p_.text[t - 1])) {
      used -= advances[t - 1 - start];
      advances[--t - start] = 0;
    }
    if (alignment != LWLineAlignJustified) return;
    if (t == start) {
      advances[0] = room;  // nothing but white space: its first character takes the line
      return;
    }
    std::vector<uint32_t> stretch, kashidas;
    for (uint32_t k = t; k-- > start;) {
      const char32_t c = p_.text[k];
      const int32_t type = justificationType(c);
      if (c == U'\t') break;  // only the text after the last tab is justified
      if (type == kJustifySpace) {
        stretch.push_back(k);
      } else if (type == kJustifyAfter) {
        if (k + 1 < t) stretch.push_back(k);
      } else if (type == kJustifyKashida) {
        if (k + 1 < t && LWKashidaAllowedAfter(p_.text, k) && !(k < p_.kashidaOff.size() && p_.kashidaOff[k]))
          kashidas.push_back(k);
      } else if (type == kJustifyJoined) {
        // No stretch falls inside a run of joined characters (dashes, ellipses); after an ideograph the run's
        // last character takes one.
        if (k > start + 1 && justificationType(p_.text[k - 1]) == kJustifyJoined) {
          uint32_t r = k;
          while (r > start + 1 && justificationType(p_.text[r - 1]) == kJustifyJoined) r--;
          if (r > start && justificationType(p_.text[r - 1]) == kJustifyAfter) {
            if (k + 1 < t) stretch.push_back(k);
            k = r;  // go on with the ideograph before the run
          }
        }
      }
    }
    const float free = room - used;
    if (free <= 0) return;
    if (!kashidas.empty()) {
      for (uint32_t k : kashidas) advances[k - start] += free / float(kashidas.size());
      line.kashidas = uint32_t(kashidas.size());
    } else if (!stretch.empty()) {
      for (uint32_t k : stretch) advances[k - start] += free / float(stretch.size());
    }
  }

  pf::Ref<LWLineStrike> makeStrike(const LWSetLine& line, bool first, bool last) const {
    std::vector<LWLineWord> words = wordsOf(line);
    LWLineParameters lp;
    lp.slop = s_.frameWidth - line.textWidth;
    marginsOf(first, lp.startMargin, lp.endMargin);
    lp.nextStartMargin = line.nextStartMargin;
    lp.tabLeaders = line.leaders;
    lp.location = line.start;
    lp.rtl = s_.rtl;
    lp.alignment = s_.alignment;
    lp.lineFlags = (first ? uint32_t(LWLineFlagFirstOfParagraph) : 0u) | (last ? uint32_t(LWLineFlagLastOfParagraph) : 0u);
    lp.lineSpacingMethod = s_.lineSpacingMethod;
    lp.lineSpacingNumber = s_.lineSpacingNumber;
    lp.spaceBefore = first ? s_.spaceBefore : 0;
    lp.spaceAfter = last ? s_.spaceAfter : 0;
    lp.spaceBeforeAtTop = s_.spaceBeforeAtTop;
    auto strike = pf::make<LWLineStrike>(std::move(words), lp);
    strike->setKeepOptions(s_.keepOptions);
    if (first && s_.listLevelAttributes) {
      // The symbol moves with a start margin shrunk to fit the frame.
      const float stored = s_.firstLineStartMargin;
      const float position = s_.listSymbolPosition - (stored - lp.startMargin);
      strike->setListSymbol(
          pf::make<LWListSymbol>(position, s_.rtl, s_.listLevelAttributes, s_.listLevel, s_.listStartAt));
    }
    strike->calcAndSetLineHeight(false, 0, 0, false);
    strike->layout();
    return strike;
  }


 public:
  // Runs of one level of a set line, locations relative to the line; trailing white space takes the paragraph's
  // level.
  std::vector<LWLineWord> wordsOf(const LWSetLine& line) const {
    const int16_t paragraphLevel = s_.rtl ? 1 : 0;
    std::vector<LWLineWord> words;
    uint32_t textEnd = line.start + line.length;
    while (textEnd > line.start && squeezable(p_.text[textEnd - 1])) textEnd--;
    // The glyph index of a shaped paragraph, made when words are first asked for.
    if (p_.glyphs && !shaped_) shaped_.emplace(p_);
    if (shaped_ && shaped_->usable() && line.advances.size() == line.length) {
      // A shaped paragraph: words of glyph-run strikes cut from its glyphs.
      const uint32_t last = line.start + line.length - 1;
      const bool hyphen = line.hyphenated && line.length > 0;
      return LWGlyphRunWordsOfLine(p_, *shaped_, line.start, line.advances, paragraphLevel, textEnd,
                                   hyphen ? hyphenAfter(last) : 0, hyphen && maqafAfter(last), line.kashidas > 0,
                                   s_.inlineContainers);
    }
    for (uint32_t k = line.start; k < line.start + line.length; k++) {
      int16_t level = k >= textEnd ? paragraphLevel : p_.levels[k];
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
    return words;
  }

 private:
  const LWParagraphGlyphs& p_;
  const LWParagraphSettings& s_;
  const uint32_t n_;
  const bool segmented_;
  mutable std::optional<LWShapedParagraphIndex> shaped_;
  float nextStartMargin_ = s_.startMargin;
  uint32_t lastLength_ = 64;
};

}  // namespace

bool LWKashidaAllowedAfter(const std::u32string& text, uint32_t i) {
  if (i >= text.size()) return false;
  int32_t here = LWUDBGetArabicJoiningClass(text[i]);
  if (here != LWUDBJoiningDual && here != LWUDBJoiningCausing) return false;
  for (size_t j = i + 1; j < text.size(); j++) {
    int32_t next = LWUDBGetArabicJoiningClass(text[j]);
    if (next == LWUDBJoiningTransparent) continue;
    // A lam and the alef after it make one ligature: nothing stretches between them.
    if (isLam(text[i]) && isAlef(text[j])) return false;
    return next == LWUDBJoiningRight || next == LWUDBJoiningDual || next == LWUDBJoiningCausing;
  }
  return false;
}

std::vector<LWSetLine> LWSetParagraph(const LWParagraphGlyphs& paragraph, const LWParagraphSettings& settings) {
  if (paragraph.advances.size() != paragraph.text.size() || paragraph.levels.size() != paragraph.text.size())
    return {};
  LWUDB_Initialize();  // letters and joining classes
  return Setter(paragraph, settings).run();
}

LWSetLine LWSetSegment(const LWParagraphGlyphs& paragraph, const LWParagraphSettings& settings, uint32_t start,
                       bool first, std::vector<LWLineWord>* words) {
  if (paragraph.advances.size() != paragraph.text.size() || paragraph.levels.size() != paragraph.text.size() ||
      start >= paragraph.text.size()) {
    LWSetLine empty;
    empty.start = start;
    return empty;
  }
  LWUDB_Initialize();
  Setter setter(paragraph, settings, true);
  LWSetLine line = setter.oneLine(start, first, 0);
  if (words) *words = setter.wordsOf(line);
  return line;
}

LWParagraphGlyphs LWMeasureParagraph(LWFont& font, float size, const std::u32string& text, bool rtl) {
  LWUDB_Initialize();
  LWParagraphGlyphs p;
  p.text = text;
  std::vector<int32_t> classes;
  classes.reserve(text.size());
  for (char32_t c : text) classes.push_back(LWUDBGetCharacaterDirection(c));
  p.levels.resize(text.size());
  LWBidiAlgorithm::resolveDirectionsUnicode(rtl ? 1 : 0, classes.data(), p.levels.data(),
                                            static_cast<uint32_t>(text.size()));
  p.advances.reserve(text.size());
  for (char32_t c : text) {
    bool invisible = isParagraphEnd(c) || isForcedBreak(c) || c == kSoftHyphen;
    p.advances.push_back(invisible ? 0 : font.getGlyphWidth(font.getGlyphID(c)) * size);
  }
  LWFontMetrics m = font.metrics();
  p.ascent = m.ascent * size;
  p.descent = m.descent * size;
  p.leading = m.leading * size;
  p.hyphenAdvance = font.getGlyphWidth(font.getGlyphID(U'-')) * size;
  const uint16_t maqaf = font.getGlyphID(0x05BE);
  if (maqaf != LWGlypherNoGlyph && maqaf != 0) p.hebrewHyphenAdvance = font.getGlyphWidth(maqaf) * size;
  return p;
}

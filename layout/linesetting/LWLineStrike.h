#pragma once
// One laid-out line: its runs ("words", logical order), their metrics, the line box in every line-spacing mode,
// the horizontal placement of the runs in visual order, selection rectangles, carets, hit testing and drawing.
// Coordinates are line-local with y growing upward from the bottom of the line box; the baseline lies `baseline`
// above that bottom.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <span>
#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/render/LWRenderableLine.h"
#include "layout/strikes/LWCGStrike.h"
#include "layout/strikes/LWStrike.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsState.h"

namespace pf {
class FontFile;
}
class LWSpellingMarkArray;
class LWListSymbol;

// One run of a line: characters of one level, font and look.
struct LWLineWord {
  uint32_t location = 0;        // first character, relative to the line
  std::vector<float> advances;  // one per character in logical order; 0 for the later characters of a cluster
  int16_t level = 0;            // bidi embedding level; odd runs right to left
  float ascent = 0, descent = 0, leading = 0;
  float baselineShift = 0;  // raised (positive) or lowered run
  float drawnDescent = 0;   // deepest ink below the baseline
  uint32_t glypherFlags = 0;  // 1 inline image, 2 inline text segment, 8 hit-tests itself
  bool adjustLineToFit = false;  // an inline image that makes the line fit it

  // Drawing.
  pf::RGBAComponents color;
  std::optional<pf::RGBAComponents> background;
  // The highlight marker (1 to 8; 0 none): on screen, and in print when markers are printed, drawn behind the text
  // in the marker's colour in place of the background.
  int32_t markerType = 0;
  // The lines drawn with the text: their stroke type (0 none), which lines (bits 1 underline, 2 strike-through,
  // 4 overline, 0x10 doubled; 0 an underline), their thickness and colour (none: the text's), where the underline
  // stands from the baseline (y up) and the x-height the strike-through stands at half of.
  int32_t underlineStroke = 0;
  int32_t lineKinds = 0;
  float underlinePosition = -2, underlineThickness = 1, xHeight = 0;
  std::optional<pf::RGBAComponents> lineColor;
  const pf::FontFile* font = nullptr;  // with glyphs: drawn as a glyph run
  float fontSize = 12;
  // A tracked change (1 insertion, 2 deletion; 0 none) and its author: drawn in the author's colour when the drawing
  // delegate gives one, a deletion struck through.
  int32_t changeType = 0;
  uint32_t changeAuthorID = 0;
  // Tracked changes the display mode hides, each packed into one character: its index in the word and its author.
  // Each shows as a small triangle in the author's colour.
  std::vector<std::pair<uint32_t, uint32_t>> hiddenChanges;
  std::vector<uint16_t> glyphs;     // visual order
  std::vector<float> glyphAdvances;  // visual order
  float glyphStart = 0;              // x of the first glyph from the word's start (room before it: a tab's)
  pf::String text;                   // the characters the glyphs show (kept extractable in PDF output); may be null
  // A word cut from a shaped paragraph: its glyph-run strike (shaped glyphs, drawing parameters, text) draws it in
  // place of the fields above; its width equals the advances'.
  pf::Ref<LWCGStrike> strike;
  pf::Ref<pf::Object> glypherOwner;  // keeps the strike's glypher alive where nothing else does (a container)

  // Placement, set by layout.
  float x = 0, y = 0;

  uint32_t length() const { return static_cast<uint32_t>(advances.size()); }
  float width() const;
  bool rtl() const { return level & 1; }
  // x (word-local) of the leading edge of character i (i = length: the trailing edge of the last one).
  float edgeOf(uint32_t i) const;
  // Takes a glyph-run strike set up from setup: its metrics, drawn descent and glypher flags become the word's.
  void takeStrike(pf::Ref<LWCGStrike> glyphs, const LWCGStrikeSetup& setup);
};

// What the words of one look share: metrics, font and how they are drawn. A line keeps each look once.
struct LWWordLook {
  const pf::FontFile* font = nullptr;
  float ascent = 0, descent = 0, leading = 0, baselineShift = 0, drawnDescent = 0;
  float underlinePosition = -2, underlineThickness = 1, xHeight = 0;
  float fontSize = 12;
  pf::RGBAComponents color;
  std::optional<pf::RGBAComponents> background, lineColor;
  uint32_t glypherFlags = 0;
  int32_t underlineStroke = 0, lineKinds = 0;
  int32_t changeType = 0;
  uint32_t changeAuthorID = 0;
  int32_t markerType = 0;
  bool adjustLineToFit = false;
  bool operator==(const LWWordLook&) const = default;
};

// The one kept copy of a look: lines name looks by it, so that a look every line of a document shows is held once.
// Looks are told apart by their bits (0 and -0 differ, a NaN equals itself). Kept for the life of the process; safe
// from any thread.
const LWWordLook* LWInternWordLook(const LWWordLook& look);
// How many looks are kept.
size_t LWInternedWordLookCount();

// A line's words, kept compactly: one record a word, each look once, and the advances, glyphs and text of all
// words in shared arrays. Where a word shows one glyph a character with the character's own advance, its
// advances are read from its glyphs.
class LWLineWords {
  static constexpr uint32_t kFromGlyphs = 0xFFFFFFFF, kNoExtra = 0xFFFFFFFF;
  // A word's glyphs and text run to where the next word's begin.
  struct Record {
    uint32_t location = 0, length = 0;
    uint32_t advancesAt = 0;  // kFromGlyphs: the glyph advances
    uint32_t glyphsAt = 0, textAt = 0;
    uint32_t extra = kNoExtra;
    float x = 0, y = 0, width = 0;
    uint16_t look = 0;
    int16_t level = 0;
  };
  // What few words have: room before the first glyph, a glyph-run strike, the object that keeps its glypher,
  // hidden tracked changes.
  struct Extra {
    float glyphStart = 0;
    pf::Ref<LWCGStrike> strike;
    pf::Ref<pf::Object> glypherOwner;
    std::vector<std::pair<uint32_t, uint32_t>> hiddenChanges;
  };
  // One block holds it all: this header, the looks (pointers to their kept copies), the records, the advances, the glyph advances, the glyphs and
  // the text.
  struct Header {
    uint32_t records = 0, looks = 0, advances = 0, glyphs = 0, text = 0, extraCount = 0;
    Extra* extras = nullptr;
  };
  struct Arrays {
    const LWWordLook* const* looks;  // the kept copies (LWInternWordLook)
    Record* records;
    float* advances;
    float* glyphAdvances;
    uint16_t* glyphs;
    char16_t* text;
  };

 public:
  LWLineWords() = default;
  explicit LWLineWords(std::vector<LWLineWord> words) : LWLineWords(std::span<LWLineWord>(words)) {}
  // Reads the words, moving out only their strikes, glypher owners and hidden changes: the caller may reuse them.
  explicit LWLineWords(std::span<LWLineWord> words);
  LWLineWords(LWLineWords&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  LWLineWords& operator=(LWLineWords&& other) noexcept {
    if (this != &other) {
      release();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  LWLineWords(const LWLineWords&) = delete;
  LWLineWords& operator=(const LWLineWords&) = delete;
  ~LWLineWords() { release(); }

  // One word as read from the line.
  class Word {
   public:
    uint32_t location() const { return r_->location; }
    uint32_t length() const { return r_->length; }
    int16_t level() const { return r_->level; }
    bool rtl() const { return r_->level & 1; }
    float x() const { return r_->x; }
    float y() const { return r_->y; }
    float width() const { return r_->width; }
    float glyphStart() const { return extra_ ? extra_->glyphStart : 0; }
    // The advance of character i (logical order).
    float advance(uint32_t i) const {
      return r_->advancesAt != kFromGlyphs ? a_.advances[r_->advancesAt + i]
                                           : a_.glyphAdvances[r_->glyphsAt + (rtl() ? r_->length - 1 - i : i)];
    }
    // x (word-local) of the leading edge of character i (i = length: the trailing edge of the last one).
    float edgeOf(uint32_t i) const;
    const LWWordLook& look() const { return *a_.looks[r_->look]; }
    uint32_t glyphCount() const { return glyphCount_; }
    const uint16_t* glyphs() const { return a_.glyphs + r_->glyphsAt; }
    const float* glyphAdvances() const { return a_.glyphAdvances + r_->glyphsAt; }
    uint32_t textLength() const { return textLength_; }
    pf::String text() const;
    LWCGStrike* strike() const { return extra_ ? extra_->strike.get() : nullptr; }
    pf::Object* glypherOwner() const { return extra_ ? extra_->glypherOwner.get() : nullptr; }
    const std::vector<std::pair<uint32_t, uint32_t>>& hiddenChanges() const;
    // The word as a whole record.
    LWLineWord expanded() const;

   private:
    friend class LWLineWords;
    Word(const Arrays& arrays, const Record* record, const Extra* extra, uint32_t glyphCount, uint32_t textLength)
        : a_(arrays), r_(record), extra_(extra), glyphCount_(glyphCount), textLength_(textLength) {}
    Arrays a_;
    const Record* r_;
    const Extra* extra_;
    uint32_t glyphCount_, textLength_;
  };

  size_t size() const { return block_ ? header()->records : 0; }
  bool empty() const { return size() == 0; }
  Word operator[](size_t i) const {
    assert(i < size());
    const Header& h = *header();
    const Arrays a = arrays();
    const Record* r = a.records + i;
    assert(r->extra == kNoExtra || r->extra < h.extraCount);
    const bool last = i + 1 == h.records;
    const uint32_t glyphEnd = last ? h.glyphs : r[1].glyphsAt, textEnd = last ? h.text : r[1].textAt;
    return Word(a, r, r->extra == kNoExtra ? nullptr : &h.extras[r->extra], glyphEnd - r->glyphsAt,
                textEnd - r->textAt);
  }
  void place(size_t i, float x, float y) {
    assert(i < size());
    Record& r = arrays().records[i];
    r.x = x;
    r.y = y;
  }
  std::vector<LWLineWord> expanded() const;
  // Writes glyphs and text of the same counts over those of the word from glyphAt and textAt (a symbol that
  // shows another number of the same width).
  void rewrite(size_t word, uint32_t glyphAt, const std::vector<uint16_t>& glyphs, const std::vector<float>& advances,
               uint32_t textAt, const pf::String& text);

 private:
  Header* header() const { return reinterpret_cast<Header*>(block_); }
  Arrays arrays() const;
  static size_t blockSize(const Header& counts);
  void release();
  std::byte* block_ = nullptr;
};

enum : uint32_t {
  LWLineFlagFirstOfParagraph = 0x1,
  LWLineFlagLastOfParagraph = 0x2,
  LWLineFlagPageBreak = 0x4,
  LWLineFlagPageStyleBreak = 0x8,
  LWLineFlagListSymbol = 0x40,
  LWLineFlagHasNotes = 0x80,
  LWLineFlagTableDidNotFit = 0x4000,
};

enum : uint8_t {
  LWLineAlignStart = 0,
  LWLineAlignCenter = 1,
  LWLineAlignEnd = 2,
  LWLineAlignJustified = 3,
};

enum : int32_t {
  LWLineSpacingProportional = 0,
  LWLineSpacingFixed = 1,
};

// The part of a line cut by wrapping zones that one segment holds: its words and where it stands (from the line's
// left edge).
struct LWLineSegment {
  uint32_t firstWord = 0, wordCount = 0;
  float left = 0, width = 0;
};

// A tab of the line that shows a leader: its character's offset in the line and the leader's pseudo-glyph
// (0xFFEE-0xFFF3, as the font's tab-leader drawing names them).
struct LWTabLeader {
  uint32_t offset = 0;
  uint16_t leader = 0;
  bool operator==(const LWTabLeader&) const = default;
};

// What a line keeps of its parameters besides its cut segments and tab leaders.
struct LWLineSettings {
  float slop = 0;  // free space of the line: frame width - text advance
  float startMargin = 0, endMargin = 0, nextStartMargin = 0;
  uint32_t location = 0;
  bool rtl = false;
  uint8_t alignment = LWLineAlignStart;
  uint32_t lineFlags = 0;
  int32_t lineSpacingMethod = LWLineSpacingProportional;
  float lineSpacingNumber = 1;  // multiplier (proportional) or line height in points (fixed)
  float spaceBefore = 0, spaceAfter = 0;
  bool spaceBeforeAtTop = false;
};

struct LWLineParameters : LWLineSettings {
  std::vector<LWLineSegment> segments;  // none: the line is not cut
  std::vector<LWTabLeader> tabLeaders;   // the tabs that show leaders, in logical order
};

struct LWLineHit {
  uint32_t offset = 0;  // paragraph offset of the caret
  bool leading = true;  // the caret sits at the character's leading edge
  bool operator==(const LWLineHit&) const = default;
};

// A line is a strike of the render tree (its bounds: width and line height; its logical range: location and
// length), a line the layout engine places, a one-line chunk and a line the rendered pages draw.
class LWLineStrike final : public LWStrike, public LWLayoutLine, public LWLineChunk, public LWRenderableLine {
 public:
  LWLineStrike(std::vector<LWLineWord> words, const LWLineParameters& parameters);
  ~LWLineStrike() override;

  // An empty line of the given height that steps over a wrapping zone.
  static pf::Ref<LWLineStrike> buildSkipLine(uint32_t offset, float skipZoneHeight, float columnWidth,
                                             bool wouldHaveBeenTable);

  // The words as whole records (a copy; the line reads them through word()).
  std::vector<LWLineWord> words() const { return words_.expanded(); }
  size_t wordCount() const { return words_.size(); }
  LWLineWords::Word word(size_t i) const { return words_[i]; }
  // The sum of the words' advances, in logical order.
  float wordsWidth() const {
    float sum = 0;
    for (size_t i = 0; i < words_.size(); i++) sum += words_[i].width();
    return sum;
  }
  // Replaces the runs (same characters, new look or split); the line is measured again and must be laid out. A cut
  // line's segments follow their words when firstOfOld is given: the first new word made of each old one, and the
  // new word count last.
  void setWords(std::vector<LWLineWord> words, const std::vector<uint32_t>& firstOfOld = {}) {
    setWords(std::span<LWLineWord>(words), firstOfOld);
  }
  // The same from words the caller keeps (see LWLineWords).
  void setWords(std::span<LWLineWord> words, const std::vector<uint32_t>& firstOfOld);

  // The layout engine's view of the line.
  uint32_t logicalLength() const override { return length_; }
  uint32_t secondaryOffset() const override { return secondaryOffset_; }
  void setSecondaryOffset(uint32_t offset) { secondaryOffset_ = offset; }
  LWLayoutLineKind layoutLineKind() const override { return LWLayoutLineKind::kStrike; }
  uint32_t layoutLineFlags() const override { return parameters_.lineFlags; }
  void addLineFlags(uint32_t flags) { parameters_.lineFlags |= flags; }
  void setLineFlags(uint32_t flags) { parameters_.lineFlags = flags; }
  uint32_t layoutLineKeepOptions() const override { return keepOptions_; }
  void setKeepOptions(uint32_t options) { keepOptions_ = options; }
  uint32_t layoutLineIndexInParagraph() const override { return indexInParagraph_; }
  void setIndexInParagraph(uint32_t index) override { indexInParagraph_ = index; }
  float calcAndSetLineHeight(bool top, float previousSpaceAfter, bool oldStyle) override {
    return calcAndSetLineHeight(top, 0, previousSpaceAfter, oldStyle);
  }
  float spaceAfter() const override { return parameters_.spaceAfter; }
  const LWLineNotes& getLineNotes() const override;
  void setLineNotes(LWLineNotes notes);
  // The images of the line that text wraps around (flag kLWLineWrappableInlines), anchored at their characters.
  LWWrapableInlineList layoutLineWrappableInlines() const override;
  bool layoutLineRTL() const override { return parameters_.rtl; }
  void setWrappableInlines(LWWrapableInlineList inlines);
  void renumberNotes(const LWNoteNumberShifts& shifts) override;
  // The symbols the words show for notes renumbered by the shifts take their new numbers, the line's own note
  // entries left as they are (the lines of a table cell, whose notes the table's band numbers).
  void renumberShownSymbols(const LWNoteNumberShifts& shifts);
  // Where the line's words show the glyphs of a note symbol (a string glypher of the paragraph, given as its
  // owner): the word, its first glyph (visual order) and glyph count, and the first of its characters in the
  // word's text. Renumbering writes the new symbol's glyphs there.
  struct NoteSymbolPlace {
    pf::Ref<pf::Object> symbol;
    uint32_t word = 0, glyphAt = 0, glyphCount = 0, textAt = 0;
  };
  void setNoteSymbolPlaces(std::vector<NoteSymbolPlace> places);
  // Renumbers the line from the offset; answers its length.
  uint32_t setLogicalOffset(uint32_t offset) override;
  void moveToLogicalOffset(uint32_t offset) override {
    if (location() != offset) setLogicalOffset(offset);
  }

  // As a one-line chunk.
  float calcChunkHeight(bool firstInFrame, float previousSpaceAfter) override {
    return calcLineHeight(firstInFrame, previousSpaceAfter, false);
  }
  float calcAndSetChunkHeight(bool firstInFrame, float previousSpaceAfter) override {
    return calcAndSetLineHeight(firstInFrame, 0, previousSpaceAfter, false);
  }
  uint32_t lineChunkFlags() const override { return parameters_.lineFlags & (0x1 | 0x800 | 0x1000 | 0x10000); }
  bool lastChunkOfParagraph() const override { return parameters_.lineFlags & LWLineFlagLastOfParagraph; }
  float lastLineHeight() const override { return height_; }

  // As a line of the rendered pages (hit offsets from the line's first character).
  void drawLine(pf::GraphicsContext& context, pf::Point origin, const LWRenderDrawOptions& options) const override {
    LWDrawingOptions strikeOptions;
    strikeOptions.onScreen = options.onScreen;
    strikeOptions.delegate = options.delegate;
    draw(context, origin, strikeOptions);
  }
  LWLineHit hitTestLine(pf::Point point, bool adjustForClick) const override;
  float lineBaseline() const override { return baseline_; }

  // As a strike (line coordinates moved by the origin).
  std::vector<pf::Rect> getSelectionRegion(pf::Range range, bool leadingEdge, bool unifyHeight) const override;
  pf::Point getCharacterEdgePosition(LWCharacterEdge edge) const override;
  // Always an edge inside the line (a click beside the text lands at its nearer end).
  LWCharacterEdge hitTestStrike(pf::Point point, bool adjustForClick) const override;
  LWStrike* strikeAtOffset(uint32_t) override { return this; }
  LWLineStrike* lineStrikeAtOffset(uint32_t) override { return this; }
  void drawStrikeBackground(pf::GraphicsContext& context, const pf::Rect& dirty,
                            const LWDrawingOptions& options) override;
  void drawStrike(pf::GraphicsContext& context, const pf::Rect& dirty, const LWDrawingOptions& options) override;
  uint32_t location() const { return parameters_.location; }
  // The line was cut into segments around wrapping zones.
  bool isCut() const { return rare_ && !rare_->segments.empty(); }
  // Where the paragraph's next line starts (a combined tab may have moved it).
  float nextStartMargin() const { return parameters_.nextStartMargin; }
  // The line's tabs that show leaders; whoever gives the line its glyphs draws them.
  const std::vector<LWTabLeader>& tabLeaders() const;
  uint32_t length() const { return length_; }
  uint32_t lineFlags() const { return parameters_.lineFlags; }
  bool lineIsRTL() const { return parameters_.rtl; }
  uint8_t alignment() const { return parameters_.alignment; }
  int32_t lineSpacingMethod() const { return parameters_.lineSpacingMethod; }
  float lineSpacingNumber() const { return parameters_.lineSpacingNumber; }
  float width() const { return width_; }
  float lineHeight() const override { return height_; }
  float baseline() const { return baseline_; }
  float lineAscent() const { return lineAscent_; }
  float lineAscentWithoutLeading() const { return lineAscentWithoutLeading_; }
  float lineDescent() const { return lineDescent_; }
  float maxAboveBaseline() const { return maxAboveBaseline_; }
  float maxBelowBaseline() const { return maxBelowBaseline_; }
  float effectiveSpaceBefore() const { return effectiveSpaceBefore_; }
  float dividerHeight() const { return dividerHeight_; }
  bool isLaidOut() const { return laidOut_; }
  bool fitsInlineImages() const { return fitsImages_; }

  // Height of the line box. top: the line is the first of its column or frame; previousSpaceAfter: the space after
  // of the line before; oldStyle: the older rules that never reduce the space before.
  float calcLineHeight(bool top, float previousSpaceAfter, bool oldStyle) const override;
  // Works out and stores height and baseline (plus a divider's height); answers the height. Unchanged values leave
  // the line laid out.
  float calcAndSetLineHeight(bool top, float dividerHeight, float previousSpaceAfter, bool oldStyle);
  void setLineHeight(float height);

  void getLeftSlop(float& left, float& right) const;
  // Places the words in visual order from the left slop, on the baseline.
  void layout() override;

  // Selection of the paragraph range [location, location + length) on this line, in line coordinates, in visual
  // order; whole line box height.
  std::vector<pf::Rect> selectionRects(uint32_t location, uint32_t length) const;
  // x of the caret before the character at offset (its leading edge). Where the offset is at a direction boundary the
  // secondary caret is the trailing edge of the character before it, else it equals the primary one.
  struct Caret {
    float primary = 0, secondary = 0;
  };
  Caret caretForOffset(uint32_t offset) const;
  // The x of both edges of every character of the line in one pass, as getCharacterEdgePosition places them: for
  // character i, the leading edge (location + i, leading) and the trailing edge (location + i + 1, trailing).
  struct CharacterEdgeX {
    float leading = 0, trailing = 0;
  };
  std::vector<CharacterEdgeX> characterEdgePositions() const;
  // The character under a line-local point: nothing when the point is outside every character.
  std::optional<LWLineHit> characterAtPoint(pf::Point point) const;
  // Where a click lands: always an offset inside [location, location + length].
  LWLineHit hitTest(pf::Point point, bool adjustForClick) const;

  // The list symbol of a list paragraph's first line (sets the list-symbol flag), drawn with the line.
  void setListSymbol(pf::Ref<LWListSymbol> symbol);
  LWListSymbol* listSymbol() const override { return rare_ ? rare_->listSymbol.get() : nullptr; }

  // Misspelled stretches, laid out with the line and drawn on screen only.
  void setSpellingMarks(pf::Ref<LWSpellingMarkArray> marks);
  LWSpellingMarkArray* spellingMarks() const { return rare_ ? rare_->spellingMarks.get() : nullptr; }

  // Backgrounds of every word, then the spelling marks (on screen), then each word's glyphs and underline, in
  // logical order.
  void draw(pf::GraphicsContext& context, pf::Point origin, bool onScreen) const;
  void draw(pf::GraphicsContext& context, pf::Point origin, const LWDrawingOptions& options) const;

  // The glyph-run strikes of the words cut from a shaped paragraph, in visual order (left to right), each placed
  // at its word's position on the baseline.
  std::vector<LWCGStrike*> glyphRunsInVisualOrder();

 private:
  void calculateMeasures() override;
  void drawBackgrounds(pf::GraphicsContext& context, const LWDrawingOptions& options) const;
  void drawForeground(pf::GraphicsContext& context, const LWDrawingOptions& options) const;
  void placeStrike(const LWLineWords::Word& word) const;
  void syncStrike();
  void layoutSegments();
  float effectiveSpaceBeforeFor(bool top, float previousSpaceAfter, bool onlyWithPrevious) const;
  void heightAndBaseline(bool top, float spaceBefore, bool oldStyle, float& height, float& baseline) const;
  LWLineHit hitWord(const LWLineWords::Word& word, float x) const;

  LWLineWords words_;
  LWLineSettings parameters_;
  // What few lines have: segments around wrapping zones, tab leaders, spelling marks, a list symbol, notes.
  struct Rare {
    std::vector<LWLineSegment> segments;
    std::vector<LWTabLeader> tabLeaders;
    pf::Ref<LWSpellingMarkArray> spellingMarks;
    pf::Ref<LWListSymbol> listSymbol;
    LWLineNotes notes;
    std::vector<NoteSymbolPlace> symbolPlaces;
    LWWrapableInlineList wrappableInlines;
  };
  Rare& rare();
  std::unique_ptr<Rare> rare_;
  uint32_t length_ = 0;
  float width_ = 0, height_ = 0, baseline_ = 0;
  float lineAscent_ = 0, lineAscentWithoutLeading_ = 0, lineDescent_ = 0;
  float maxAboveBaseline_ = 0, maxBelowBaseline_ = 0;
  float maxImageAscent_ = 0, maxImageDescent_ = 0;
  float effectiveSpaceBefore_ = 0, dividerHeight_ = 0;
  bool fitsImages_ = false;
  bool laidOut_ = false;
  uint32_t secondaryOffset_ = 0, keepOptions_ = 0, indexInParagraph_ = 0;
};

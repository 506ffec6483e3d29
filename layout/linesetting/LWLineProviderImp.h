#pragma once
// The layout engine's source of lines over an attributed text: it loads the paragraph around the offset asked for,
// sets it into line strikes (tables in bands of their own, notes numbered line by line, page-number fields from the
// page-information provider) and answers the line that starts there; inside a skip zone it answers an empty line
// that steps over the zone.

#include <functional>
#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/linesetting/LWLineSetter.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/linesetting/LWParagraphStretches.h"
#include "layout/linesetting/LWWrappingZones.h"
#include "platform/foundation/AttributedString.h"

class LWFont;

// One band of a table as the text holds it under "inlineTablekey": pieces of one table share an identification.
class LWLayoutTablePiece : public virtual pf::Object {
 public:
  virtual uint32_t tableIdentification() const = 0;
  // Height of the band set for the width (first and last band of its table or not).
  virtual float bandHeight(float frameWidth, bool firstOfTable, bool lastOfTable) = 0;
  // Told before each bandHeight where the band stands: the text being set and the band's offset in it.
  virtual void bandPlaced(const pf::AttributedString& /*text*/, uint32_t /*offset*/) {}
};

// What the provider asks of a paragraph besides its text.
struct LWLineProviderParagraph {
  pf::Range range;                          // the paragraph, its break included
  const pf::AttributedString* text = nullptr;
  LWPageInfoProvider* pageInfo = nullptr;   // for page-number fields; may be null
  // A long paragraph shaped by stretches: the stretch of the range asked for (empty: the whole paragraph).
  pf::Range stretch{0, 0};
  pf::Range shaped() const { return stretch.length ? stretch : range; }
};

// The paragraph's glyphs, one record per UTF-16 unit of the paragraph (the low half of a surrogate pair measures
// nothing). This is the one place that turns text into glyphs for the provider; it stands in for paragraph glyph
// generation with the nominal glyphs of one font.
LWParagraphGlyphs LWLineProviderParagraphGlyphs(const LWLineProviderParagraph& paragraph, LWFont& font, float size,
                                                bool rtl);

class LWLineProviderImp final : public LWLineProvider {
 public:
  using SettingsSource = std::function<LWParagraphSettings(const pf::AttributedString& text, uint32_t start)>;

  // The font and size measure every paragraph; settings answers each paragraph's settings (null: `defaults`). The
  // column width replaces the settings' frame width.
  LWLineProviderImp(pf::Ref<pf::AttributedString> text, pf::Ref<LWFont> font, float fontSize,
                    LWParagraphSettings defaults, SettingsSource settings = nullptr);

  // A document's own road in place of the one-font stand-in: `paragraph` fills a paragraph's settings (starting
  // from the defaults) and its glyphs, one record per UTF-16 unit of the range; `note` answers the layout note of
  // the object a note character carries (null: none); `finishLine` (may be null) completes each line set from the
  // paragraph or cut by wrapping zones, before its height is taken (the look of its runs, and the hyphens where the
  // line or one of its segments ends at a hyphenation point). Of a long paragraph (kLWLongParagraphLength
  // units or more) `paragraph` is asked for stretches (`LWLineProviderParagraph::stretch`), one record per unit of
  // the stretch, when the paragraph allows it; `longParagraph` (may be null) is told of each such paragraph when it
  // is loaded, with its units.
  struct ParagraphSource {
    std::function<void(const LWLineProviderParagraph&, LWParagraphSettings&, LWParagraphGlyphs&)> paragraph;
    std::function<void(const pf::AttributedString&, const LWParagraphUnits&)> longParagraph;
    std::function<LWLayoutNote*(pf::Object*)> note;
    // The table piece of the object a table character carries (null: none).
    std::function<LWLayoutTablePiece*(pf::Object*)> table;
    std::function<void(LWLineStrike&, const LWParagraphGlyphs&, uint32_t paragraphStart,
                       const std::vector<LWLineHyphen>& hyphens)>
        finishLine;
  };
  LWLineProviderImp(pf::Ref<pf::AttributedString> text, ParagraphSource source, LWParagraphSettings defaults);

  uint32_t textLength() override { return text_->length(); }
  // Forgets the paragraph it holds: a run over a changed text starts here.
  void lineProviderStart() override;
  void lineProviderEnd() override {}
  void setColumnWidth(float width) override { columnWidth_ = width; }
  pf::Ref<LWLayoutLine> lineForOffset(uint32_t offset, LWNoteState* noteState, LWLayoutLine* lastLine,
                                       LWPageInfoProvider* pageInfo, bool mayBeRandom, uint32_t* lineFlags) override;
  // The same inside the wrapping zones of the line's place (null: none): a skip line in a skip zone, a line cut into
  // the zones' segments otherwise (set anew each time; the paragraph's later lines follow from where it ends).
  pf::Ref<LWLineStrike> lineForOffsetInZones(uint32_t offset, LWNoteState* noteState, LWLayoutLine* lastLine,
                                             const LWLineWrappingZones* zones, LWPageInfoProvider* pageInfo,
                                             bool mayBeRandom, uint32_t* lineFlags);
  void resetSequanceCaches() override { lastParagraphStartValid_ = false; }

  // Whether the text holds a table piece at the offset.
  bool wouldHaveBeenTableAtOffset(uint32_t offset) const;
  // A table's band at the offset of the text: the piece set for the frame width, the band as high as the piece.
  static pf::Ref<LWLineStrike> tableBand(const pf::AttributedString& text, uint32_t offset, LWLayoutTablePiece& piece,
                                         float frameWidth, bool rtl, bool firstOfTable, bool lastOfTable);
  // Paragraph loads so far (each sets the paragraph's lines once), and the lines kept (the current paragraph's).
  uint32_t paragraphLoads() const { return paragraphLoads_; }
  size_t keptLineCount() const { return lines_.size(); }
  // Units shaped so far (a long paragraph counts only its stretches).
  uint64_t unitsShaped() const { return unitsShaped_; }

 private:
  void loadParagraph(uint32_t offset, LWPageInfoProvider* pageInfo, LWLayoutLine* lastLine);
  // Shapes the stretch of a long paragraph for the line at the offset and sets its lines.
  void loadStretch(uint32_t offset, LWPageInfoProvider* pageInfo, LWLayoutLine* lastLine);
  // What a long paragraph's lines take from the paragraph as a whole (the metrics of words without glyph runs, the
  // hyphen's advance): read once per load from the stretch at its start, so every stretch sets alike.
  void takeParagraphFacts(const LWParagraphStretch& stretch, LWPageInfoProvider* pageInfo);
  // The margin the line at the offset starts at when it continues the paragraph after lastLine (below 0: none).
  float continuationMarginAfter(LWLayoutLine* lastLine, uint32_t offset) const;
  // Sets the paragraph's lines from the offset; a continuation starts at continuationMargin (below 0: the
  // paragraph's start margin).
  void setLinesFrom(uint32_t offset, bool paragraphStart, float continuationMargin = -1);
  pf::Ref<LWLineStrike> tableLine(uint32_t offset, LWLayoutTablePiece& piece);
  // A line cut by wrapping zones: each segment takes what fits of the text from the offset.
  pf::Ref<LWLineStrike> segmentedLine(uint32_t offset, const LWLineWrappingZones& zones, LWLayoutLine* lastLine);
  LWLayoutTablePiece* tablePieceAt(uint32_t offset) const;
  // The notes and the wrappable images anchored in the line, given to it each time it is handed out.
  void resolveAnchoredObjects(LWLineStrike& line, LWNoteState* noteState) const;

  pf::Ref<pf::AttributedString> text_;
  pf::Ref<LWFont> font_;
  float fontSize_;
  LWParagraphSettings defaults_;
  SettingsSource settingsSource_;
  ParagraphSource source_;
  float columnWidth_ = 0;

  // The current paragraph: its range, settings, glyphs and lines (by start offset, ascending). The glyphs cover
  // [glyphsStart_, glyphsEnd_): the paragraph, or the stretch of a long one, whose lines are kept up to keepEnd_.
  uint32_t paragraphStart_ = 0, paragraphEnd_ = 0;
  uint32_t glyphsStart_ = 0, glyphsEnd_ = 0, keepEnd_ = 0;
  bool stretched_ = false;
  LWParagraphUnits units_;
  uint32_t stretchLength_ = kLWFirstStretchLength;
  bool factsKnown_ = false;
  float factAscent_ = 0, factDescent_ = 0, factLeading_ = 0, factHyphenAdvance_ = 0;
  uint64_t unitsShaped_ = 0;
  bool loaded_ = false;
  LWParagraphSettings settings_;
  LWParagraphGlyphs glyphs_;
  std::vector<pf::Ref<LWLineStrike>> lines_;
  bool lastParagraphStartValid_ = false;
  uint32_t lastParagraphStart_ = 0;
  uint32_t paragraphLoads_ = 0;
  uint32_t breakFlags_ = 0;
  bool spaceAfterGiven_ = true;
};

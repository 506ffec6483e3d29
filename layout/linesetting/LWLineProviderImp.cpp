/*
 * Hands out the set lines of an attributed text by offset, working on one paragraph at a time and
 * keeping its lines for the requests that follow. lineForOffsetInZones first makes sure that the
 * paragraph, or a stretch of a long one, is loaded; it then builds a skip line, builds a line cut
 * into segments beside wrapped objects, or takes a line from the kept list. loadParagraph and
 * loadStretch fill the settings and glyphs that setLinesFrom turns into that list. The glyph
 * arrays count from glyphsStart_, while lines, tables and attributes use offsets in the text.
 */
#include "layout/linesetting/LWLineProviderImp.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "layout/fonts/LWFont.h"
#include "layout/layout/LWNoteState.h"
#include "layout/layout/LWWrappableInlinesContainer.h"
#include "layout/linesetting/LWListSymbol.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/Log.h"

namespace {

const pf::String& tableKey() {
  static const pf::String key(u"inlineTablekey");
  return key;
}
const pf::String& noteKey() {
  static const pf::String key(u"inlineNotekey");
  return key;
}

float widthOf(LWFont& font, float size, const pf::String& s) {
  float width = 0;
  for (uint32_t i = 0; i < s.length(); i++) width += font.getGlyphWidth(font.getGlyphID(s.characterAtIndex(i))) * size;
  return width;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The least a line without text beside wrapped objects moves the text down.
constexpr float kLWMinimumFreeLineHeight = 1;

}  // namespace

// The result keeps one entry per UTF-16 unit, so entry i belongs to text offset range.location +
// i. Everything is measured as plain text first; the characters that stand for something else then
// get their own widths.
LWParagraphGlyphs LWLineProviderParagraphGlyphs(const LWLineProviderParagraph& paragraph, LWFont& font, float size,
                                                bool rtl) {
  const pf::Range range = paragraph.range;
  std::u16string units(range.length, u'\0');
  if (range.length) paragraph.text->getCharacters(units.data(), range);
  std::u32string text(range.length, U'\0');
  for (uint32_t i = 0; i < range.length; i++) {
    char16_t c = units[i];
    if (isHighSurrogate(c) && i + 1 < range.length && isLowSurrogate(units[i + 1])) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      text[i] = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
      text[i + 1] = units[i + 1];  // measures nothing: the rest of the character
      i++;
      continue;
    }
    text[i] = c;
  }
  // The paragraph's break, whichever character it is, ends the paragraph for the line setter.
  if (!text.empty() && text.back() <= 0xFFFF && LWUDBCharacterIsParagraphBreak(char16_t(text.back())))
    text.back() = 0x2029;
  LWParagraphGlyphs glyphs = LWMeasureParagraph(font, size, text, rtl);
  for (uint32_t i = 0; i < range.length; i++) {
    char32_t c = text[i];
    // The second half of a pair has no width and takes the level of the unit before it, so both
    // halves run in the same direction. Characters above 0xFFFF are tested as 0, which keeps their
    // low 16 bits from being mistaken for such a half.
    if (isLowSurrogate(char16_t(c <= 0xFFFF ? c : 0))) {
      glyphs.advances[i] = 0;
      if (i > 0) glyphs.levels[i] = glyphs.levels[i - 1];
    } else if (c == kLWPageNumberCharacter || c == kLWTotalPageCountCharacter) {
      pf::String number = !paragraph.pageInfo                  ? pf::String(u"0")
                          : c == kLWPageNumberCharacter ? paragraph.pageInfo->getPageNumberString()
                                                        : paragraph.pageInfo->getTotalPageNumberString();
      glyphs.advances[i] = widthOf(font, size, number);
    } else if (c == kLWNoteCharacter) {
      bool hasNote = dynamic_cast<LWLayoutNote*>(
          paragraph.text->attributeAtIndex(noteKey(), range.location + i).get());
      // The note's number is only stepped when the line is handed out, so the width of one digit
      // stands for it here.
      glyphs.advances[i] = widthOf(font, size, hasNote ? pf::String(u"0") : pf::String(u"<missing note>"));
    } else if (c == kLWTableCharacter) {
      // A table is set as a band of its own, so its character takes no room in the text.
      glyphs.advances[i] = 0;
    }
  }
  return glyphs;
}

LWLineProviderImp::LWLineProviderImp(pf::Ref<pf::AttributedString> text, pf::Ref<LWFont> font, float fontSize,
                                     LWParagraphSettings defaults, SettingsSource settings)
    : text_(std::move(text)),
      font_(std::move(font)),
      fontSize_(fontSize),
      defaults_(std::move(defaults)),
      settingsSource_(std::move(settings)),
      columnWidth_(defaults_.frameWidth) {}

// Here font_ stays empty: source_.paragraph supplies both settings and glyphs. Only a provider
// with such a source shapes long paragraphs by stretches.
LWLineProviderImp::LWLineProviderImp(pf::Ref<pf::AttributedString> text, ParagraphSource source,
                                     LWParagraphSettings defaults)
    : text_(std::move(text)),
      fontSize_(0),
      defaults_(std::move(defaults)),
      source_(std::move(source)),
      columnWidth_(defaults_.frameWidth) {}

// With loaded_ cleared, the next request inside the text loads its paragraph whatever the offset,
// and without a remembered start that load searches backwards for the paragraph's beginning.
void LWLineProviderImp::lineProviderStart() {
  loaded_ = false;
  paragraphStart_ = paragraphEnd_ = 0;
  lines_.clear();
  glyphs_ = LWParagraphGlyphs();
  lastParagraphStartValid_ = false;
  lastParagraphStart_ = 0;
}

// A piece stored in the text comes first; failing that, the source may answer an adapter for the
// value. Null means that no table stands at the offset.
LWLayoutTablePiece* LWLineProviderImp::tablePieceAt(uint32_t offset) const {
  // The text keeps the object alive; a source's adapter is kept by the source.
  pf::Ref<pf::Object> value = text_->attributeAtIndex(tableKey(), offset);
  if (auto* piece = dynamic_cast<LWLayoutTablePiece*>(value.get())) return piece;
  return source_.table && value ? source_.table(value.get()) : nullptr;
}

bool LWLineProviderImp::wouldHaveBeenTableAtOffset(uint32_t offset) const {
  if (offset >= text_->length()) return false;
  return tablePieceAt(offset) != nullptr;
}

void LWLineProviderImp::loadParagraph(uint32_t offset, LWPageInfoProvider* pageInfo, LWLayoutLine* lastLine) {
  // When lines are taken in order, the remembered start is the unit after the last paragraph
  // handed out, which spares the search. It counts only if the paragraph beginning there reaches
  // past the offset.
  uint32_t start = offset;
  if (lastParagraphStartValid_ && lastParagraphStart_ <= offset &&
      findParagraphEnd(*text_, lastParagraphStart_) > offset) {
    start = lastParagraphStart_;
  } else {
    // Back to the paragraph's start, a block of units at a time.
    char16_t block[1024];
    bool found = false;
    while (start > 0 && !found) {
      const uint32_t n = std::min<uint32_t>(start, uint32_t(std::size(block)));
      text_->getCharacters(block, pf::Range{start - n, n});
      // Only units before the offset are looked at, so a break standing at the offset still
      // belongs to the paragraph it ends. From 3000 with the nearest break at 2500, the block
      // begins at 1976, i stops at 525 and the start becomes 3000 - (1024 - 525) = 2501.
      uint32_t i = n;
      while (i > 0 && !LWUDBCharacterIsParagraphBreak(block[i - 1])) i--;
      found = i > 0;
      start -= n - i;
    }
  }
  paragraphStart_ = start;
  // The paragraph always covers the offset asked for, even if the end found were not past it; the
  // checks in lineForOffsetInZones rely on this.
  paragraphEnd_ = std::max(findParagraphEnd(*text_, start), std::min(offset + 1, text_->length()));
  LWLineProviderParagraph paragraph{{paragraphStart_, paragraphEnd_ - paragraphStart_}, text_.get(), pageInfo};
  // A long paragraph of the document's road is shaped by stretches when its text allows it.
  stretched_ = false;
  units_ = LWParagraphUnits();
  if (source_.paragraph && paragraphEnd_ - paragraphStart_ >= kLWLongParagraphLength) {
    units_.text = text_.get();
    units_.start = paragraphStart_;
    units_.units.resize(paragraphEnd_ - paragraphStart_);
    text_->getCharacters(units_.units.data(), paragraph.range);
    stretched_ = LWParagraphShapesByStretches(units_.units.data(), uint32_t(units_.units.size()));
    if (stretched_ && source_.longParagraph) source_.longParagraph(*text_, units_);
    if (!stretched_) units_ = LWParagraphUnits();
  }
  // Flags of the paragraph's last line by its break; a page-style or section break takes no space after.
  const char16_t breakCharacter = paragraphEnd_ > paragraphStart_ ? text_->characterAtIndex(paragraphEnd_ - 1) : 0;
  switch (breakCharacter) {
    case kLWPageBreakCharacter: breakFlags_ = kLWLineLastOfParagraph | kLWLinePageBreak; break;
    case kLWPageStyleBreakCharacter:
      breakFlags_ = kLWLineLastOfParagraph | kLWLinePageBreak | kLWLinePageStyleBreak | kLWLineSectionBreak;
      break;
    case kLWSectionBreakCharacter: breakFlags_ = kLWLineLastOfParagraph | kLWLineSectionBreak; break;
    case kLWColumnBreakCharacter: breakFlags_ = kLWLineLastOfParagraph | kLWLineColumnBreak; break;
    default: breakFlags_ = kLWLineLastOfParagraph; break;
  }
  spaceAfterGiven_ = breakCharacter != kLWPageStyleBreakCharacter && breakCharacter != kLWSectionBreakCharacter;
  loaded_ = true;
  paragraphLoads_++;
  if (stretched_) {
    // Each long paragraph begins again with a short stretch, and the metrics taken from the
    // previous paragraph no longer hold.
    stretchLength_ = kLWFirstStretchLength;
    factsKnown_ = false;
    loadStretch(offset, pageInfo, lastLine);
    return;
  }
  if (source_.paragraph) {
    settings_ = defaults_;
    glyphs_ = LWParagraphGlyphs();
    source_.paragraph(paragraph, settings_, glyphs_);
  } else {
    settings_ = settingsSource_ ? settingsSource_(*text_, start) : defaults_;
  }
  // The column's width replaces whatever frame width the source or the defaults gave. The settings
  // must be complete by now, because measuring below needs their direction.
  if (columnWidth_ > 0) settings_.frameWidth = columnWidth_;
  if (!source_.paragraph) glyphs_ = LWLineProviderParagraphGlyphs(paragraph, *font_, fontSize_, settings_.rtl);
  glyphsStart_ = paragraphStart_;
  // The whole paragraph is shaped, so no line can end past keepEnd_ and setLinesFrom drops none.
  glyphsEnd_ = keepEnd_ = paragraphEnd_;
  unitsShaped_ += paragraphEnd_ - paragraphStart_;
  lines_.clear();
  setLinesFrom(paragraphStart_, true);
}

// Shapes a part of the paragraph around the offset and sets lines from the offset on. It returns
// once a line starts at the offset or the stretch reaches the paragraph's end; until then it tries
// longer stretches. The margin is worked out once, as it depends only on the line before.
void LWLineProviderImp::loadStretch(uint32_t offset, LWPageInfoProvider* pageInfo, LWLayoutLine* lastLine) {
  const float margin = continuationMarginAfter(lastLine, offset);
  for (;;) {
    const LWParagraphStretch stretch = LWStretchForLine(units_, offset, stretchLength_);
    // Each next stretch of the run reaches further, so that a paragraph laid out whole takes few stretches.
    stretchLength_ = std::min(stretchLength_ * 2, kLWLongestStretch);
    LWLineProviderParagraph paragraph{{paragraphStart_, paragraphEnd_ - paragraphStart_},
                                      text_.get(),
                                      pageInfo,
                                      {stretch.start, stretch.end - stretch.start}};
    settings_ = defaults_;
    glyphs_ = LWParagraphGlyphs();
    source_.paragraph(paragraph, settings_, glyphs_);
    if (columnWidth_ > 0) settings_.frameWidth = columnWidth_;
    // Must come between shaping and setting: it replaces the stretch's own metrics, which the
    // lines are about to be built with.
    takeParagraphFacts(stretch, pageInfo);
    glyphsStart_ = stretch.start;
    glyphsEnd_ = stretch.end;
    keepEnd_ = stretch.keepEnd;
    unitsShaped_ += stretch.end - stretch.start;
    lines_.clear();
    setLinesFrom(offset, offset == paragraphStart_, margin);
    // A stretch too short for a whole line (a word longer than it) is taken again longer.
    if ((!lines_.empty() && lines_.front()->location() == offset) || stretch.end >= paragraphEnd_) return;
    // If the stretch ended 300 units past the offset, the next one is asked for with a length of
    // at least 600, even where that exceeds the cap above.
    stretchLength_ = std::max(stretchLength_, (stretch.end - offset) * 2);
  }
}

// Ascent, descent, leading and hyphen width come from one fixed stretch at the paragraph's start.
// Taken from each stretch by itself, they could differ with the fonts in it, and a line's height
// would then depend on the order in which lines were asked for.
void LWLineProviderImp::takeParagraphFacts(const LWParagraphStretch& stretch, LWPageInfoProvider* pageInfo) {
  if (!factsKnown_) {
    // Always the same stretch, whichever the layout asks for first.
    const LWParagraphStretch first = LWStretchForLine(units_, paragraphStart_, 4 * kLWStretchContext);
    LWParagraphGlyphs head;
    if (stretch.start == first.start && stretch.end == first.end) {
      head.ascent = glyphs_.ascent, head.descent = glyphs_.descent, head.leading = glyphs_.leading;
      head.hyphenAdvance = glyphs_.hyphenAdvance;
    } else {
      // Shaped into separate settings and glyphs, so that those of the stretch being loaded stay
      // as they are.
      LWParagraphSettings settings = defaults_;
      source_.paragraph({{paragraphStart_, paragraphEnd_ - paragraphStart_},
                         text_.get(),
                         pageInfo,
                         {first.start, first.end - first.start}},
                        settings, head);
      unitsShaped_ += first.end - first.start;
    }
    factAscent_ = head.ascent, factDescent_ = head.descent, factLeading_ = head.leading;
    factHyphenAdvance_ = head.hyphenAdvance;
    factsKnown_ = true;
  }
  glyphs_.ascent = factAscent_, glyphs_.descent = factDescent_, glyphs_.leading = factLeading_;
  glyphs_.hyphenAdvance = factHyphenAdvance_;
}

// Answers the start margin that the line before hands on, or -1 when there is none to follow: no
// line, a line that is not a strike, or one outside this paragraph or not before the offset.
// setLinesFrom ignores a negative margin.
float LWLineProviderImp::continuationMarginAfter(LWLayoutLine* lastLine, uint32_t offset) const {
  auto* previous = lastLine && lastLine->layoutLineKind() == LWLayoutLineKind::kStrike
                       ? static_cast<LWLineStrike*>(lastLine)
                       : nullptr;
  return previous && previous->location() >= paragraphStart_ && previous->location() < offset
             ? previous->nextStartMargin()
             : -1;
}

// Replaces the kept lines from the offset on and leaves the earlier ones. The list stays ordered
// by location, which the binary search in lineForOffsetInZones needs. paragraphStart is false when
// setting resumes inside the paragraph.
void LWLineProviderImp::setLinesFrom(uint32_t offset, bool paragraphStart, float continuationMargin) {
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                              [offset](const pf::Ref<LWLineStrike>& l) { return l->location() >= offset; }),
               lines_.end());
  const uint32_t base = glyphsStart_;
  // Sets the text [a, b) as if it were a paragraph by itself. Only the piece at the true start
  // keeps the first line's margin and the space before, and only the piece at the true end keeps
  // the space after; otherwise a table in the middle would add such space around itself.
  auto setText = [&](uint32_t a, uint32_t b) {
    if (a >= b) return;
    LWParagraphGlyphs piece;
    piece.text = glyphs_.text.substr(a - base, b - a);
    piece.advances.assign(glyphs_.advances.begin() + (a - base), glyphs_.advances.begin() + (b - base));
    piece.levels.assign(glyphs_.levels.begin() + (a - base), glyphs_.levels.begin() + (b - base));
    if (glyphs_.kashidaOff.size() == glyphs_.text.size())
      piece.kashidaOff.assign(glyphs_.kashidaOff.begin() + (a - base), glyphs_.kashidaOff.begin() + (b - base));
    piece.ascent = glyphs_.ascent;
    piece.descent = glyphs_.descent;
    piece.leading = glyphs_.leading;
    piece.hyphenAdvance = glyphs_.hyphenAdvance;
    piece.hebrewHyphenAdvance = glyphs_.hebrewHyphenAdvance;
    const bool first = a == paragraphStart_ && paragraphStart, last = b == paragraphEnd_;
    LWParagraphSettings s = settings_;
    if (!paragraphStart && continuationMargin >= 0) s.startMargin = continuationMargin;
    if (!first) {
      s.firstLineStartMargin = s.startMargin;
      s.spaceBefore = 0;
    }
    if (!last || !spaceAfterGiven_) s.spaceAfter = 0;
    std::vector<LWSetLine> set = LWSetParagraph(piece, s);
    for (size_t k = 0; k < set.size(); k++) {
      LWLineStrike& line = *set[k].strike;
      // Starts are counted from the piece, so a is added to get a text offset. This has to precede
      // the test against keepEnd_, which is a text offset too: with keepEnd_ at 800, a line
      // covering 760 to 820 is dropped along with those after it.
      line.setLogicalOffset(a + set[k].start);
      // A stretch keeps only the lines that end well inside it.
      if (line.location() + line.logicalLength() > keepEnd_) break;
      if (source_.finishLine) {
        std::vector<LWLineHyphen> hyphens;
        // The hyphen hangs on the line's last unit, counted from the line's start: index 11 in a
        // line of 12 units.
        if (set[k].hyphenAdvance > 0 && set[k].length > 0)
          hyphens.push_back({set[k].length - 1, set[k].hyphenAdvance, set[k].maqaf});
        source_.finishLine(line, glyphs_, glyphsStart_, hyphens);
      }
      // The ends of a piece need not be the ends of the paragraph, so both marks are removed and
      // given again by the line's real place.
      uint32_t flags = line.lineFlags() & ~uint32_t(kLWLineFirstOfParagraph | kLWLineLastOfParagraph);
      if (first && k == 0) flags |= kLWLineFirstOfParagraph;
      if (last && k + 1 == set.size()) flags |= kLWLineLastOfParagraph;
      line.setLineFlags(flags);
      lines_.push_back(set[k].strike);
    }
  };
  // Tables stand in bands of their own; the text around them is set as pieces of the paragraph.
  uint32_t pieceStart = offset;
  for (uint32_t i = offset; i < glyphsEnd_; i++) {
    if (glyphs_.text[i - base] != kLWTableCharacter) continue;
    LWLayoutTablePiece* piece = tablePieceAt(i);
    // Without a piece the character stays in the text around it, since pieceStart does not move.
    if (!piece) {
      pf::log("Encountered table character without table data");
      continue;
    }
    setText(pieceStart, i);
    if (i >= keepEnd_) break;
    pf::Ref<LWLineStrike> band = tableLine(i, *piece);
    uint32_t flags = band->lineFlags();
    if (i == paragraphStart_ && paragraphStart) flags |= kLWLineFirstOfParagraph;
    if (i + 1 == paragraphEnd_) flags |= kLWLineLastOfParagraph;
    band->setLineFlags(flags);
    lines_.push_back(band);
    // The text after the band begins past the table's character. For two table characters in a row
    // the next piece is empty, and setText returns at once.
    pieceStart = i + 1;
  }
  if (pieceStart < glyphsEnd_) setText(pieceStart, glyphsEnd_);
  // The paragraph's break decides what its last line asks of layout.
  if (!lines_.empty() && lines_.back()->location() + lines_.back()->logicalLength() == paragraphEnd_) {
    LWLineStrike& last = *lines_.back();
    uint32_t flags = last.lineFlags() | breakFlags_;
    if (spaceAfterGiven_ && settings_.spaceAfter > 0) flags |= kLWLineSpaceAfter;
    last.setLineFlags(flags);
  }
}

// Table characters next to each other with the same identification are bands of one table; the
// first and last of them are marked. Neighbours count only within the glyphs now loaded.
pf::Ref<LWLineStrike> LWLineProviderImp::tableLine(uint32_t offset, LWLayoutTablePiece& piece) {
  const uint32_t base = glyphsStart_;
  auto sameTable = [&](uint32_t i) {
    if (i < glyphsStart_ || i >= glyphsEnd_ || glyphs_.text[i - base] != kLWTableCharacter) return false;
    LWLayoutTablePiece* other = tablePieceAt(i);
    return other && other->tableIdentification() == piece.tableIdentification();
  };
  const bool firstOfTable = offset == 0 || !sameTable(offset - 1);
  const bool lastOfTable = !sameTable(offset + 1);
  return tableBand(*text_, offset, piece, settings_.frameWidth, settings_.rtl, firstOfTable, lastOfTable);
}

pf::Ref<LWLineStrike> LWLineProviderImp::tableBand(const pf::AttributedString& text, uint32_t offset,
                                                   LWLayoutTablePiece& piece, float frameWidth, bool rtl,
                                                   bool firstOfTable, bool lastOfTable) {
  // The band is a line with one word as wide as the frame. Fixed spacing makes the piece's height
  // the line's height, so layout can treat the band like any other line.
  LWLineWord band;
  band.advances = {frameWidth};
  band.level = rtl ? 1 : 0;
  LWLineParameters p;
  p.location = offset;
  p.rtl = rtl;
  p.lineFlags = kLWLineTable | (firstOfTable ? uint32_t(kLWLineFirstOfTable) : 0u) |
                (lastOfTable ? uint32_t(kLWLineLastOfTable) : 0u);
  p.lineSpacingMethod = LWLineSpacingFixed;
  // The piece is told where it stands before its height is asked for.
  piece.bandPlaced(text, offset);
  p.lineSpacingNumber = std::max(0.0f, piece.bandHeight(frameWidth, firstOfTable, lastOfTable));
  auto line = pf::make<LWLineStrike>(std::vector<LWLineWord>{band}, p);
  line->calcAndSetLineHeight(false, 0, 0, false);
  line->layout();
  return line;
}

// Sets one line whose text runs on through the free segments between wrapped objects, in the order
// the zones give them. Unlike the lines of setLinesFrom it is not kept, because it fits these
// zones only.
pf::Ref<LWLineStrike> LWLineProviderImp::segmentedLine(uint32_t offset, const LWLineWrappingZones& zones,
                                                       LWLayoutLine* lastLine) {
  const uint32_t base = glyphsStart_;
  const bool first = offset == paragraphStart_;
  // The text up to the next table: a table never stands beside wrapped objects.
  uint32_t limit = offset;
  while (limit < glyphsEnd_ && glyphs_.text[limit - base] != kLWTableCharacter) limit++;
  // The piece begins at glyphsStart_ rather than at the offset, so LWSetSegment is given positions
  // counted from there.
  LWParagraphGlyphs piece;
  piece.text = glyphs_.text.substr(0, limit - base);
  piece.advances.assign(glyphs_.advances.begin(), glyphs_.advances.begin() + (limit - base));
  piece.levels.assign(glyphs_.levels.begin(), glyphs_.levels.begin() + (limit - base));
  if (glyphs_.kashidaOff.size() == glyphs_.text.size())
    piece.kashidaOff.assign(glyphs_.kashidaOff.begin(), glyphs_.kashidaOff.begin() + (limit - base));
  piece.ascent = glyphs_.ascent;
  piece.descent = glyphs_.descent;
  piece.leading = glyphs_.leading;
  piece.hyphenAdvance = glyphs_.hyphenAdvance;
  piece.hebrewHyphenAdvance = glyphs_.hebrewHyphenAdvance;

  const float width = settings_.frameWidth;
  const bool rtl = settings_.rtl;
  auto* previous = lastLine && lastLine->layoutLineKind() == LWLayoutLineKind::kStrike
                       ? static_cast<LWLineStrike*>(lastLine)
                       : nullptr;
  const float startMargin =
      first ? settings_.firstLineStartMargin
            : previous && previous->location() >= paragraphStart_ && previous->location() < offset
                  ? previous->nextStartMargin()
                  : settings_.startMargin;
  std::vector<LWLineWord> words;
  std::vector<LWLineSegment> segments;
  std::vector<LWLineHyphen> hyphens;
  uint32_t at = offset;
  bool ended = false;
  float used = 0;
  for (uint32_t i = 0; i < zones.segmentCount(); i++) {
    const LWFloatRange range = zones.segmentAtIndex(i, rtl, width);
    // The part of the segment inside the margins, from the start edge, then from the left.
    const float from = std::max(range.location, startMargin);
    const float to = std::min(range.location + range.length, width - settings_.endMargin);
    LWLineSegment segment;
    segment.firstWord = uint32_t(words.size());
    // Segments are measured from the start edge, which is the right one in right-to-left text.
    // With width 400, margins of 20 and 10 and a range from 0 to 150, from is 20 and to is 150;
    // right to left, the segment is 130 wide with its left at 400 - 150 = 250.
    segment.left = rtl ? width - std::max(from, to) : from;
    segment.width = std::max(0.0f, to - from);
    if (!ended && at < limit && segment.width > 0) {
      LWParagraphSettings s = settings_;
      s.frameWidth = segment.width;
      // The margins were already cut from the segment's width, so they must not be taken off a
      // second time.
      s.firstLineStartMargin = s.startMargin = s.endMargin = 0;
      std::vector<LWLineWord> segmentWords;
      LWSetLine set = LWSetSegment(piece, s, at - base, at == paragraphStart_, &segmentWords);
      for (LWLineWord& w : segmentWords) {
        // Word locations come back counted from the segment's text and are moved to count from the
        // line's start.
        w.location += at - offset;
        words.push_back(std::move(w));
      }
      // For a line at 1000 whose second segment starts at 1030 and takes 12 units, the hyphen's
      // index is 30 + 12 - 1 = 41.
      if (set.hyphenAdvance > 0 && set.length > 0)
        hyphens.push_back({at - offset + set.length - 1, set.hyphenAdvance, set.maqaf});
      at += set.length;
      used += set.textWidth;
      // After a forced break, or at the end of the text before a table, the remaining segments
      // stay empty.
      ended = set.forced || at >= limit;
    }
    segment.wordCount = uint32_t(words.size()) - segment.firstWord;
    // Segments without words are added as well, so the line has one entry for each segment of the
    // zones.
    segments.push_back(segment);
  }
  // No segment beside the objects takes the next word: the line stays free of text and moves the text down by a
  // line of the paragraph, so that every line set here advances (below the objects a word wider than the column
  // is cut at a character).
  if (at == offset && offset < limit) {
    const float n = settings_.lineSpacingNumber;
    // With a spacing of 1.2 and metrics of 10, 1 and 3 the line moves the text down by 1.2 * 14 =
    // 16.8. The negated comparison below also replaces a height that is not a number.
    float height = settings_.lineSpacingMethod == LWLineSpacingFixed
                       ? n
                       : n * (glyphs_.ascent + glyphs_.leading + glyphs_.descent);
    if (!(height >= kLWMinimumFreeLineHeight)) height = kLWMinimumFreeLineHeight;
    return LWLineStrike::buildSkipLine(offset, height, width, false);
  }
  LWLineParameters p;
  p.slop = width - used;
  p.startMargin = startMargin;
  p.endMargin = settings_.endMargin;
  // Handed to the line after this one: a first line passes on the ordinary start margin, later
  // lines the margin they were given themselves.
  p.nextStartMargin = first ? settings_.startMargin : startMargin;
  p.location = offset;
  p.rtl = rtl;
  p.alignment = settings_.alignment;
  p.lineSpacingMethod = settings_.lineSpacingMethod;
  p.lineSpacingNumber = settings_.lineSpacingNumber;
  p.spaceBefore = first ? settings_.spaceBefore : 0;
  const bool last = at >= paragraphEnd_;
  p.spaceAfter = last && spaceAfterGiven_ ? settings_.spaceAfter : 0;
  p.lineFlags = (first ? uint32_t(kLWLineFirstOfParagraph) : 0u) | (last ? breakFlags_ : 0u);
  if (last && p.spaceAfter > 0) p.lineFlags |= kLWLineSpaceAfter;
  // Nothing placed where a table starts: the engine steps over the zones with the table.
  if (at == offset && limit == offset && offset < paragraphEnd_) p.lineFlags |= kLWLineTableRejected;
  p.segments = std::move(segments);
  auto line = pf::make<LWLineStrike>(std::move(words), p);
  if (first && settings_.listLevelAttributes)
    line->setListSymbol(pf::make<LWListSymbol>(settings_.listSymbolPosition, rtl, settings_.listLevelAttributes,
                                               settings_.listLevel, settings_.listStartAt));
  line->calcAndSetLineHeight(false, 0, 0, false);
  line->layout();
  if (source_.finishLine) source_.finishLine(*line, glyphs_, glyphsStart_, hyphens);
  return line;
}

// Collects the notes and wrapped images whose characters lie in the line and replaces those it
// held. Only units covered by the loaded glyphs are looked at, so it must run while the line's
// paragraph or stretch is still loaded.
void LWLineProviderImp::resolveAnchoredObjects(LWLineStrike& line, LWNoteState* noteState) const {
  LWLineNotes notes;
  LWWrapableInlineList images;
  const uint32_t start = line.location(), end = start + line.length();
  for (uint32_t k = std::max(start, glyphsStart_); k < end && k < glyphsEnd_; k++) {
    const char16_t c = glyphs_.text[k - glyphsStart_];
    if (c == kLWInlineImageCharacter) {
      // An image with a wrap kind is laid out beside the text, anchored here; each hand-out places it afresh.
      pf::Ref<pf::Object> value = text_->attributeAtIndex(kInlineElementObjectKey, k);
      auto* image = dynamic_cast<LWInlineImage*>(value.get());
      // An image without a wrap kind stays in the text like a glyph and is not collected. The
      // anchor is counted from the line's start.
      if (image && image->wrapAroundType() && image->wrapAroundType()->value() != 0)
        images.push_back(pf::make<LWPlannedWrappableInlineImage>(image, k - start));
      continue;
    }
    if (c != kLWNoteCharacter) continue;
    pf::Ref<pf::Object> value = text_->attributeAtIndex(noteKey(), k);
    auto* note = dynamic_cast<LWLayoutNote*>(value.get());
    if (!note && source_.note && value) note = source_.note(value.get());
    // Numbers come from the note state, so without one the line gets no notes. Notes are stepped
    // in text order, separately for each stream.
    if (!note || !noteState) continue;
    notes.push_back({pf::Ref<LWLayoutNote>(note), noteState->stepNote(note->stream())});
  }
  if (!notes.empty()) line.addLineFlags(kLWLineHasNotes);
  line.setLineNotes(std::move(notes));
  line.setWrappableInlines(std::move(images));
}

pf::Ref<LWLayoutLine> LWLineProviderImp::lineForOffset(uint32_t offset, LWNoteState* noteState,
                                                        LWLayoutLine* lastLine, LWPageInfoProvider* pageInfo,
                                                        bool mayBeRandom, uint32_t* lineFlags) {
  return lineForOffsetInZones(offset, noteState, lastLine, nullptr, pageInfo, mayBeRandom, lineFlags);
}

pf::Ref<LWLineStrike> LWLineProviderImp::lineForOffsetInZones(uint32_t offset, LWNoteState* noteState,
                                                              LWLayoutLine* lastLine,
                                                              const LWLineWrappingZones* zones,
                                                              LWPageInfoProvider* pageInfo, bool mayBeRandom,
                                                              uint32_t* lineFlags) {
  // Lines without length at the same offset are told apart by this number: after an empty line
  // with 0 the next gets 1, and after a line with text it returns to 0.
  const uint32_t secondary =
      lastLine && lastLine->logicalLength() == 0 ? lastLine->secondaryOffset() + 1 : 0;
  pf::Ref<LWLineStrike> line;
  if (offset >= text_->length()) {
    // Past the text: an empty last line.
    LWLineParameters p;
    p.location = text_->length();
    p.slop = columnWidth_;
    p.lineFlags = kLWLineFirstOfParagraph | kLWLineLastOfParagraph;
    line = pf::make<LWLineStrike>(std::vector<LWLineWord>{}, p);
    line->calcAndSetLineHeight(false, 0, 0, false);
  } else {
    // A random request cannot trust the remembered start, so it is dropped and the paragraph's
    // beginning searched for. A stretch starting inside the paragraph serves only offsets at least
    // kLWStretchContext past its start, so that the text before a line is shaped with it.
    if (!loaded_ || offset < paragraphStart_ || offset >= paragraphEnd_) {
      if (mayBeRandom) lastParagraphStartValid_ = false;
      loadParagraph(offset, pageInfo, lastLine);
    } else if (stretched_ && (offset >= keepEnd_ ||
                              (glyphsStart_ > paragraphStart_ && offset < glyphsStart_ + kLWStretchContext))) {
      // A long paragraph's line outside the stretch shaped: the stretch for it.
      loadStretch(offset, pageInfo, lastLine);
    }
    if (zones && zones->isSkipZone()) {
      float height = zones->skipZoneHeight();
      // With fixed spacing the skipped height is rounded up to whole lines, so the text below
      // stays on the same grid: a zone of 50 with a spacing of 20 gives ceil(2.5) * 20 = 60.
      if (settings_.lineSpacingMethod == LWLineSpacingFixed && settings_.lineSpacingNumber > 0)
        height = std::ceil(height / settings_.lineSpacingNumber) * settings_.lineSpacingNumber;
      const bool tableHere = zones->blockWouldHaveBeenTable() ? false : wouldHaveBeenTableAtOffset(offset);
      line = LWLineStrike::buildSkipLine(offset, height, columnWidth_, tableHere);
    } else if (zones && zones->segmentCount() > 0) {
      line = segmentedLine(offset, *zones, lastLine);
      // A cut line reaching past what a long paragraph's stretch keeps is set from the stretch for its offset.
      if (stretched_ && keepEnd_ < paragraphEnd_ && line->location() + line->logicalLength() > keepEnd_) {
        // Loading the stretch changes glyphs_ and glyphsStart_, so the line has to be set again
        // from the new glyphs.
        loadStretch(offset, pageInfo, lastLine);
        line = segmentedLine(offset, *zones, lastLine);
      }
      resolveAnchoredObjects(*line, noteState);
      // As for kept lines below, numbers stepped here must not count until the line is placed.
      if (noteState) noteState->restoreState();
    } else {
      // The kept list itself holds one reference to each line, so a retain count above 1 means
      // that someone else has the line.
      auto byStart = [](const pf::Ref<LWLineStrike>& l, uint32_t o) { return l->location() < o; };
      auto at = std::lower_bound(lines_.begin(), lines_.end(), offset, byStart);
      // Asked for a place no line of this setting starts at, or for a line still held by whoever it was handed
      // to (a line placed in a column is never handed out a second time, since layout sets heights on it): set the
      // rest of the paragraph anew from there.
      if (at == lines_.end() || (*at)->location() != offset || (*at)->retainCount() > 1) {
        // A long paragraph's stretch ends a context's length before its end: the stretch for the offset.
        if (stretched_)
          loadStretch(offset, pageInfo, lastLine);
        else
          setLinesFrom(offset, offset == paragraphStart_, continuationMarginAfter(lastLine, offset));
        // Setting anew has changed the list, so the old iterator can no longer be used.
        at = std::lower_bound(lines_.begin(), lines_.end(), offset, byStart);
      }
      if (at == lines_.end()) {
        pf::log("LWLineProviderImp: no line at %u", offset);
        LWLineParameters p;
        p.location = offset;
        p.slop = columnWidth_;
        // An empty line is handed out so that the caller still gets one. The search ended at the
        // list's end, so inserting there keeps the order.
        at = lines_.insert(at, pf::make<LWLineStrike>(std::vector<LWLineWord>{}, p));
      }
      line = *at;
      resolveAnchoredObjects(*line, noteState);
      // The numbers given out while building are taken back; the engine steps them when it places the line.
      if (noteState) noteState->restoreState();
    }
  }
  line->setSecondaryOffset(secondary);
  const uint32_t flags = line->layoutLineFlags();
  // Once a paragraph's last line is handed out, the unit after it is remembered as the next
  // paragraph's start, which lets loadParagraph skip its search. A last line at 480 of length 20
  // makes it 500.
  if (flags & kLWLineLastOfParagraph) {
    lastParagraphStart_ = offset + line->logicalLength();
    lastParagraphStartValid_ = true;
  }
  // Counting restarts at a paragraph's first line and also when no line before is given, even in
  // the middle of a paragraph.
  line->setIndexInParagraph((flags & kLWLineFirstOfParagraph) || !lastLine ? 0
                                                                           : lastLine->layoutLineIndexInParagraph() + 1);
  if (lineFlags) *lineFlags = flags;
  return line;
}

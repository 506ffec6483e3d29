/*
 * Measures, hit-tests and draws one run of positioned glyphs. The constructor sums the advances
 * into a width, which right-to-left runs later use to flip positions, so a change to the glyphs
 * calls for a new measurement. Caret placement and hit testing both step through the glyphs in
 * text order by way of clusterAt, which keeps a base and its marks together, so they agree on
 * cluster boundaries. Drawing puts the glyphs down first and the lines over them, with colours
 * from the parameters or from the delegate. A debug overlay hangs on a switch and a block count
 * shared by all strikes.
 */
#include "layout/strikes/LWCGStrike.h"

#include <algorithm>
#include <cmath>

#include "layout/fonts/LWFont.h"
#include "layout/glyphs/LWGlypher.h"
#include "layout/inlines/LWInlineImageRendering.h"
#include "layout/strikes/LWStrokeDrawing.h"
#include "model/values/LWMarkerType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/FontFile.h"

namespace {

// The debug switch lives in the user defaults; read once, kept here for drawing.
bool& riveRozoSwitch() {
  // The default is registered before it is read, so an unset preference counts as off. A reference
  // is returned so that setRiveRozoOn can change the kept value without another read of the
  // defaults.
  static bool on = [] {
    pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
    defaults->registerDefaults(pf::Dictionary{{"LWRiveRozoOn", pf::box(false)}});
    return defaults->boolForKey("LWRiveRozoOn");
  }();
  return on;
}
// Blocks may nest; the overlay is drawn only while the count is zero.
int gRiveRozoBlock = 0;

// The lowest glyph ID that stands for a layout character rather than a font glyph.
constexpr uint16_t kFirstLayoutGlyph = 0xFFE3;

// A weight of 0 or below is a share of a reference length in hundredths.
float weightOf(float weight, float reference) { return weight > 0 ? weight : std::fabs(weight) / 100 * reference; }

}  // namespace

bool LWCGStrike::riveRozoOn() { return riveRozoSwitch(); }
void LWCGStrike::setRiveRozoOn(bool on) {
  // Setting the same value again neither writes the defaults nor posts. On a change the switch is
  // updated before the notification, so observers already read the new value.
  if (riveRozoSwitch() == on) return;
  riveRozoSwitch() = on;
  pf::UserDefaults::standardUserDefaults()->setBool(on, "LWRiveRozoOn");
  pf::NotificationCenter::defaultCenter().postNotification("LWRiverozoSettingsChanged");
}
void LWCGStrike::blockRiverozoDrawing() { gRiveRozoBlock++; }
void LWCGStrike::unblockRiverozoDrawing() {
  // An extra unblock leaves the count at zero. A negative count would fail the test for zero in
  // drawStrike and hide the overlay.
  if (gRiveRozoBlock > 0) gRiveRozoBlock--;
}

LWCGStrike::LWCGStrike(std::vector<LWGlyphStrike> glyphs, const LWCGStrikeSetup& setup, pf::Range logicalRange,
                       LWCGStrikeParameters* parameters)
    : LWStrike(logicalRange), glyphs_(std::move(glyphs)), setup_(setup),
      parameters_(LWCGStrikeParametersHeld::retain(parameters)) {
  if (setup_.glypher) glypherFlags_ = setup_.glypher->glypherFlags(nullptr);
  calculateMeasures();
}

LWCGStrike::~LWCGStrike() = default;

void LWCGStrike::setText(pf::String text, std::vector<pf::TextCluster> clusters) {
  text_ = std::move(text);
  clusters_ = std::move(clusters);
}

void LWCGStrike::calculateMeasures() {
  float width = 0;
  // The advance of an attached mark is an offset from its base, not room on the line, so it must
  // stay out of the width.
  for (const LWGlyphStrike& g : glyphs_)
    if (!g.attached) width += g.advance;
  setSize({width, 0});
}

void LWCGStrike::clearSpellingMarksRendering() {
  if (glypherFlags_ & LWGlypherFlagInlineSegment)
    if (auto* self = dynamic_cast<LWSelfDrawingGlypher*>(setup_.glypher)) self->clearSpellingMarksRendering();
}

LWLineStrike* LWCGStrike::lineStrikeAtOffset(uint32_t) {
  pf::log("LWCGStrike: lineStrikeAtOffset: should never get here");
  return nullptr;
}

float LWCGStrike::drawnDescent() const {
  const LWFontMetrics& m = setup_.fontMetrics;
  const int32_t* line = LWCGSP_GetLine(parameters_.get());
  if (!line || !(*line & LWCGLineUnder)) return m.descent;
  const LWCGSPStrokePart* ls = LWCGSP_GetLineStroke(parameters_.get());
  // A weight of -50 gives half the font's underline thickness.
  float t = ls ? weightOf(ls->weight, m.underlineThickness) : m.underlineThickness;
  // A doubled underline spans two strokes and the gap between them, three thicknesses in all. With
  // position 2, thickness 1 and descent 4 the result is 5; a single one would reach 3 and leave
  // the descent at 4.
  return std::max(m.descent, m.underlinePosition + ((*line & LWCGLineDoubled) ? 3 * t : t));
}

// Marks at the front have no base within this run. If every glyph is attached, the answer is the
// glyph count.
uint32_t LWCGStrike::firstBaseGlyph() const {
  uint32_t i = 0;
  while (i < glyphs_.size() && glyphs_[i].attached) i++;
  return i;
}

// The meaning of count depends on group: in a group it is the number of glyphs that together show
// one character, otherwise the number of characters one glyph shows. The index i must be within
// the glyphs.
LWCGStrike::Cluster LWCGStrike::clusterAt(uint32_t i) const {
  const uint32_t n = uint32_t(glyphs_.size());
  const LWGlyphStrike& g = glyphs_[i];
  Cluster c;
  uint32_t j;
  if (g.group) {
    // Taking at least one glyph makes the callers' loops move on even for a count of 0, and the
    // minimum keeps a group within the run.
    j = std::min(n, i + std::max<uint32_t>(1, g.count));
    for (uint32_t k = i; k < j; k++) c.advance += glyphs_[k].advance;
    c.characters = 1;
  } else {
    j = i + 1;
    c.advance = g.advance;
    c.characters = g.count;
  }
  // Marks add their characters but no width. A base 10 wide for one character with a mark for
  // another gives two characters sharing an advance of 10.
  while (j < n && glyphs_[j].attached) {
    if (glyphs_[j].group) {
      c.characters += 1;
      j = std::min(n, j + std::max<uint32_t>(1, glyphs_[j].count));
    } else {
      c.characters += glyphs_[j].count;
      j++;
    }
  }
  // A cluster that reaches the run's end takes its character count from nextClusterSize when that
  // is set, so its advance is divided by that number instead of the characters counted here.
  if (j >= n && setup_.nextClusterSize != 0) c.characters = setup_.nextClusterSize;
  c.next = j;
  return c;
}

// Walks as many characters as the offset lies into the run, adding for each its equal share of the
// cluster's advance. In a ligature 12 wide for three characters, the edge after the second lies at
// 8.
pf::Point LWCGStrike::getCharacterEdgePosition(LWCharacterEdge edge) const {
  const uint32_t length = strikeLogicalLength();
  // Offsets before the run fall on its start and offsets beyond it on its end.
  uint32_t k = edge.fOffset > logicalOffset() ? std::min(edge.fOffset - logicalOffset(), length) : 0;
  const uint32_t n = uint32_t(glyphs_.size());
  float position = 0, step = 0;
  uint32_t left = 0, i = firstBaseGlyph();
  // Here the run starts inside a cluster whose base lies before it, so the walk begins at a
  // negative position. With an advance of 12, size 3 and position 1 it starts at -8 with two
  // characters left, and after both it stands at 0.
  if (setup_.lastClusterSize != 0) {
    const float perCharacter = setup_.lastBaseAdvance / float(setup_.lastClusterSize);
    position = -setup_.lastBaseAdvance + float(setup_.lastClusterPosition) * perCharacter;
    step = perCharacter;
    left = setup_.lastClusterSize > setup_.lastClusterPosition
               ? setup_.lastClusterSize - setup_.lastClusterPosition
               : 0;
  } else {
    // Marks at the run's start stand at its start.
    for (uint32_t g = 0; g < i; g++) {
      // Characters of these leading marks are used up without moving the position.
      uint32_t chars = glyphs_[g].group ? 1 : glyphs_[g].count;
      uint32_t take = std::min(k, chars);
      k -= take;
    }
  }
  while (k > 0) {
    if (left == 0) {
      if (i >= n) break;
      Cluster c = clusterAt(i);
      i = c.next;
      if (c.characters == 0) {
        position += c.advance;  // a glyph for no character (an added hyphen) before the next one
        continue;
      }
      step = c.advance / float(c.characters);
      left = c.characters;
    }
    position += step;
    left--;
    k--;
  }
  // A single last glyph that stands for no character is added once the walk stops just before it,
  // so the run's end edge lies behind an added hyphen.
  if (left == 0 && i + 1 == n && !glyphs_[i].group && glyphs_[i].count == 0) position += glyphs_[i].advance;
  // Positions are measured in reading direction, so a right-to-left run counts them from its right
  // edge.
  const float x = rtl() ? origin().x + bounds().size.width - position : origin().x + position;
  return {x, origin().y};
}

std::vector<pf::Rect> LWCGStrike::getSelectionRegion(pf::Range range, bool leadingEdge, bool unifyHeight) const {
  if (!rangeRelevantToStrike(range, leadingEdge)) return {};
  float left, right;
  if (range.length > 0) {
    left = getCharacterEdgePosition({range.location, true}).x;
    right = getCharacterEdgePosition({range.location + range.length, false}).x;
    // Right to left, the start of the range is its right side; without the swap the width would be
    // negative.
    if (rtl()) std::swap(left, right);
  } else {
    if (strikeLogicalLength() == 0) return {};
    float x = getCharacterEdgePosition({range.location, true}).x;
    // An empty range becomes a bar one point wide on the side toward which the text reads.
    left = rtl() ? x - 1 : x;
    right = rtl() ? x : x + 1;
  }
  float y = origin().y, height = 0;
  if (!unifyHeight) {
    float v = 0;
    if (glypherFlags_ & LWGlypherFlagInlineImage)
      if (auto* image = dynamic_cast<const LWInlineImageRendering*>(setup_.glypher)) v = image->verticalPosition();
    // Whatever v adds to the lower edge is taken from the height, so the upper edge stays at the
    // ascent above the shifted baseline. With unifyHeight the rectangle keeps height 0.
    y = origin().y + setup_.baselineShift + v;
    height = setup_.fontMetrics.ascent - v;
  }
  return {pf::Rect(left, y, right - left, height)};
}

LWCharacterEdge LWCGStrike::hitTestStrike(pf::Point point, bool) const {
  const float width = bounds().size.width;
  float x = point.x - origin().x;
  // After the flip x grows in reading direction, and the rest needs no case for right to left.
  if (rtl()) x = width - x;
  const uint32_t location = logicalOffset(), length = strikeLogicalLength();
  if (x < 0) return {location, true};
  if (x >= width) return {location + length, false};
  const uint32_t n = uint32_t(glyphs_.size());
  uint32_t before = 0, i = firstBaseGlyph();
  for (uint32_t g = 0; g < i; g++) before += glyphs_[g].group ? 1 : glyphs_[g].count;
  float position = 0;
  while (i < n) {
    Cluster c = clusterAt(i);
    // The last cluster takes any point that is left, so rounding in the summed advances cannot let
    // one slip through.
    if ((x >= position && x < position + c.advance) || c.next >= n) {
      // A hit goes to the nearer end of the cluster and never inside it: in a ligature 12 wide for
      // three characters, x of 5 answers the edge before it and 7 the edge after all three.
      if (x < position + c.advance / 2) return {std::min(location + before, location + length), true};
      return {std::min(location + before + c.characters, location + length), false};
    }
    position += c.advance;
    before += c.characters;
    i = c.next;
  }
  pf::log("pixelToChar: Should Never get here");
  return {std::min(location + before, location + length), false};
}

void LWCGStrike::drawStrikeBackground(pf::GraphicsContext& context, const pf::Rect&,
                                      const LWDrawingOptions& options) {
  if (glypherFlags_ & LWGlypherFlagBlank) return;
  LWRGBColor color;
  const int32_t* marker = LWCGSP_GetMarkerType(parameters_.get());
  const LWRGBColor* background = LWCGSP_GetBackgroundColor(parameters_.get());
  // The marker wins over the background on screen, or in print when the lowest option bit is set.
  // Otherwise the background is used even if a marker is present.
  if (marker && (options.onScreen || (options.printOptions & 0x1)))
    color = LWMarkerType::rgbColorWithMarkerTypeValue(*marker);
  else if (background)
    color = *background;
  else
    return;
  const LWFontMetrics& m = setup_.fontMetrics;
  context.setFillColor(color.Red, color.Green, color.Blue, 1);
  // Half a point more on each side makes the backgrounds of adjoining runs overlap instead of
  // leaving a seam.
  context.fillRect(pf::Rect(origin().x - 0.5f, origin().y - m.descent, bounds().size.width + 1, m.ascent + m.descent));
}

void LWCGStrike::drawStrike(pf::GraphicsContext& context, const pf::Rect&, const LWDrawingOptions& options) {
  const uint32_t p = LWCGSP_GetFlags(parameters_.get());
  const LWFontMetrics& m = setup_.fontMetrics;
  const pf::Point adjusted{origin().x, origin().y + setup_.baselineShift};
  pf::RGBAComponents authorColor;
  bool hasAuthor = false;
  // The change flag must imply that an author ID is present, since the pointer is followed without
  // a test of its own.
  if ((p & LWCGSPChange) && options.delegate)
    hasAuthor = options.delegate->getChangesAuthorColor(*LWCGSP_GetInsertionDeletionAuthorID(parameters_.get()), authorColor);
  const bool hasHyperlink = p & LWCGSPHyperlink;
  const pf::RGBAComponents hyperlinkColor =
      !hasHyperlink ? pf::RGBAComponents{} : options.delegate ? options.delegate->getHyperlinkColor()
                                                              : pf::RGBAComponents{0, 0, 0, 1};
  if (riveRozoSwitch() && options.onScreen && (setup_.glyphEffect & 0x04) && gRiveRozoBlock == 0) {
    context.setFillColor(1, 0, 1, 0.2f);
    context.fillRect(pf::Rect(origin().x, origin().y - m.descent, bounds().size.width, m.ascent + m.descent));
  }
  auto* self = dynamic_cast<LWSelfDrawingGlypher*>(setup_.glypher);
  if (self && !(p & (LWCGSPFillColor | LWCGSPStroke)) && !hasAuthor && !hasHyperlink) {
    // A glypher that draws itself (an inline image) needs no fill or stroke of the run.
    self->drawGlyphs(glyphs_.data(), uint32_t(glyphs_.size()), adjusted, context, rtl(), setup_.fontSize, options);
  } else if ((p & (LWCGSPFillColor | LWCGSPStroke)) || hasAuthor || hasHyperlink) {
    // The author's colour outranks the hyperlink's, which outranks the run's own fill. With none
    // of them only the stroke brought the code here, so the text is drawn as an outline.
    bool fills = true;
    if (hasAuthor)
      context.setFillColor(authorColor.red, authorColor.green, authorColor.blue, authorColor.alpha);
    else if (hasHyperlink)
      context.setFillColor(hyperlinkColor.red, hyperlinkColor.green, hyperlinkColor.blue, hyperlinkColor.alpha);
    else if (const LWRGBColor* fill = LWCGSP_GetFillColor(parameters_.get()))
      context.setFillColor(fill->Red, fill->Green, fill->Blue, 1);
    else
      fills = false;
    const LWCGSPStrokePart* stroke = LWCGSP_GetStroke(parameters_.get());
    if (stroke) {
      context.setStrokeColor(stroke->color.Red, stroke->color.Green, stroke->color.Blue, 1);
      // The reference for relative weights is 1/72 of the font size, so at 72 points a weight of
      // -200 gives a stroke of 2 points.
      LWSetStrokeType(context, stroke->type, weightOf(stroke->weight, 0.013888889f * setup_.fontSize));
    }
    context.setTextDrawingMode(!stroke ? pf::TextDrawingMode::Fill
                                       : fills ? pf::TextDrawingMode::FillStroke : pf::TextDrawingMode::Stroke);
    // The font from the setup comes first, then the glypher's own if it is an LWFont. With
    // neither, only a self-drawing glypher draws anything here.
    const pf::FontFile* font = setup_.font;
    if (!font)
      if (auto* f = dynamic_cast<LWFont*>(setup_.glypher)) font = f->getCGFont();
    if (self) {
      self->drawGlyphs(glyphs_.data(), uint32_t(glyphs_.size()), adjusted, context, rtl(), setup_.fontSize, options);
    } else if (font && !glyphs_.empty()) {
      // Pen positions in visual order from the run's left edge; marks hang on their base.
      std::vector<uint16_t> ids;
      std::vector<pf::Point> positions;
      ids.reserve(glyphs_.size());
      positions.reserve(glyphs_.size());
      float pen = 0, base = 0;
      const float width = bounds().size.width;
      bool skipped = false;
      // Text extraction reads glyphs standing side by side by their own widths as one word. Where the word's
      // glyphs are spread apart (justification, kashida) or pulled over one another (kerned joins), where they are
      // a substitute font's, and for every right-to-left word (whose joined letters, ligatures and marks readers
      // take apart in many ways), the word is handed over as one cluster, which the PDF keeps as the word's text
      // over all its glyphs.
      auto* lwFont = dynamic_cast<LWFont*>(setup_.glypher);
      const std::vector<uint16_t>* designWidths = lwFont ? &lwFont->designUnitsWidths() : nullptr;
      // Turns design units into points: at 12 points and 1000 units per em, a width of 500 becomes
      // 6.
      const float unitScale = lwFont ? setup_.fontSize / float(lwFont->getUnitsPerEM()) : 0;
      bool apart = rtl() || (setup_.glyphEffect & 0x06) != 0;
      float lastBaseX = 0, lastBaseWidth = -1;
      for (const LWGlyphStrike& g : glyphs_) {
        float x;
        if (g.attached) {
          x = base + g.advance;
        } else {
          // The first glyph in text order stands rightmost: in a run 20 wide with advances 8 and
          // 12, the glyphs start at 12 and 0.
          base = rtl() ? width - pen - g.advance : pen;
          x = base;
          pen += g.advance;
        }
        // Glyph IDs of layout characters (breaks, tabs, spacers) are not the font's: they take room, nothing more.
        if (g.glyph >= kFirstLayoutGlyph) {
          skipped = true;
          continue;
        }
        ids.push_back(g.glyph);
        positions.push_back({adjusted.x + x, adjusted.y + g.yOffset});
        // Marks and glyphs beyond the width table take no part in the comparison, and once the run
        // counts as apart no more gaps are measured.
        if (!apart && !g.attached && designWidths && g.glyph < designWidths->size()) {
          const float own = float((*designWidths)[g.glyph]) * unitScale;
          if (lastBaseWidth >= 0) {
            // The gap between this glyph and the one before it in text order, on the side they meet.
            const float gap = rtl() ? lastBaseX - (x + own) : x - (lastBaseX + lastBaseWidth);
            // At 10 points, a gap above 0.8 or an overlap deeper than 1.5 marks the run as apart.
            if (gap > 0.08f * setup_.fontSize || gap < -0.15f * setup_.fontSize) apart = true;
          }
          lastBaseX = x;
          lastBaseWidth = own;
        }
      }
      // Right to left, the glyphs are handed over in visual order (their clusters then run backward), so that the
      // page's text reads back word by word in logical order.
      if (rtl()) {
        // Both lists are turned together, so each glyph keeps its position.
        std::reverse(ids.begin(), ids.end());
        std::reverse(positions.begin(), positions.end());
      }
      // Skipped layout glyphs leave the ID list shorter than glyphs_, so the stored clusters go
      // along only when nothing was skipped and the glyphs are not apart; otherwise the list is
      // empty.
      if (!ids.empty())
        context.drawGlyphRun(*font, setup_.fontSize, ids.data(), positions.data(), ids.size(), text_,
                             skipped || apart ? std::vector<pf::TextCluster>{} : clusters_, rtl());
    }
    // Put back to plain fill, so that text drawn later in this context is not stroked by accident.
    context.setTextDrawingMode(pf::TextDrawingMode::Fill);
  }
  // A hyperlink gets its own underline further down, in its own colour, in place of the run's
  // lines.
  if ((p & LWCGSPLine) && !(glypherFlags_ & LWGlypherFlagBlank) && !hasHyperlink)
    drawLines(context, adjusted, options);
  const float width = bounds().size.width, t = m.underlineThickness;
  if (hasAuthor && *LWCGSP_GetInsertionDeletionType(parameters_.get()) == 2) {
    // The deletion line is centred at half the x-height, the same level as a single strikethrough
    // in drawLines.
    const float y = adjusted.y + m.xHeight / 2;
    LWDrawStroke(context, LWStrokeTypeSolid, t, authorColor.red, authorColor.green, authorColor.blue, adjusted.x, y,
                 adjusted.x + width, y, options.onScreen, options.viewOptions, false);
  }
  if (hasHyperlink) {
    const float y = adjusted.y - (m.underlinePosition + t / 2);
    LWDrawStroke(context, LWStrokeTypeSolid, t, hyperlinkColor.red, hyperlinkColor.green, hyperlinkColor.blue,
                 adjusted.x, y, adjusted.x + width, y, options.onScreen, options.viewOptions, false);
  }
}

void LWCGStrike::drawLines(pf::GraphicsContext& context, pf::Point o, const LWDrawingOptions& options) const {
  const LWFontMetrics& m = setup_.fontMetrics;
  // The line kinds are read without a null test, so this may be called only when LWCGSPLine is
  // set, as drawStrike checks.
  const int32_t kinds = *LWCGSP_GetLine(parameters_.get());
  float t = m.underlineThickness;
  LWRGBColor color{0, 0, 0};
  int32_t type = LWStrokeTypeSolid;
  // The colour comes from the line's own stroke, then the text's fill, then the text's stroke, and
  // is black if none is given. Only a line stroke changes the thickness and type.
  if (const LWCGSPStrokePart* ls = LWCGSP_GetLineStroke(parameters_.get())) {
    t = weightOf(ls->weight, m.underlineThickness);
    color = ls->color;
    type = ls->type;
  } else if (const LWRGBColor* fill = LWCGSP_GetFillColor(parameters_.get())) {
    color = *fill;
  } else if (const LWCGSPStrokePart* stroke = LWCGSP_GetStroke(parameters_.get())) {
    color = stroke->color;
  }
  const float x0 = o.x, x1 = o.x + bounds().size.width;
  auto line = [&](float y) {
    LWDrawStroke(context, type, t, color.Red, color.Green, color.Blue, x0, y, x1, y, options.onScreen,
                 options.viewOptions, false);
  };
  const bool doubled = kinds & LWCGLineDoubled;
  if (kinds & LWCGLineUnder) {
    // The stroke is centred on y, so half the thickness is added to put its upper edge at the
    // underline position.
    const float y = o.y - (m.underlinePosition + t / 2);
    line(y);
    // With position 2 and thickness 1 the centres lie 2.5 and 4.5 below the baseline, leaving a
    // gap of 1 and ending at 5, the depth drawnDescent reports.
    if (doubled) line(y - 2 * t);
  }
  if (kinds & LWCGLineThrough) {
    const float y = o.y + m.xHeight / 2;
    if (doubled) {
      // The pair lies evenly about the middle, one thickness to either side, which leaves a gap of
      // one thickness.
      line(y + t);
      line(y - t);
    } else {
      line(y);
    }
  }
  // The upper edge of the overline meets the ascent. Doubling does not apply to it.
  if (kinds & LWCGLineOver) line(o.y + setup_.fontMetrics.ascent - t / 2);
}

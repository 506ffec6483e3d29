#pragma once
// A glyph-run strike: positioned glyphs of one glypher and one set of drawing parameters. It measures itself,
// answers caret positions, selection rectangles and hit tests inside itself (a ligature's characters share its
// advance evenly), and draws its background, its glyphs and its lines (underline, strike-through, overline, the
// deletion line of a tracked change, the hyperlink underline).

#include <cstdint>
#include <vector>

#include "layout/fonts/LWFontMetrics.h"
#include "layout/glyphs/GGGlyph.h"
#include "layout/strikes/LWCGStrikeParameters.h"
#include "layout/strikes/LWStrike.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsBackend.h"

class LWGlypher;
namespace pf {
class FontFile;
}

// One glyph of a run, in logical order.
struct LWGlyphStrike {
  uint16_t glyph = 0;
  uint16_t group : 1 = 0;   // opens a group of `count` glyphs that together stand for one character
  uint16_t count : 15 = 1;  // characters this glyph stands for (0: none, as an added hyphen), or the group's glyphs
  float advance = 0;        // the advance, or for an attached glyph its x offset from its base
  float yOffset = 0;
  uint8_t attached = 0;  // hangs on the preceding base glyph (a mark) and adds no advance
};

// A shaped glyph as a strike entry: its glyph, group, character count, position and attachment.
inline LWGlyphStrike LWGlyphStrikeOfGlyph(const GGGlyph& g) {
  LWGlyphStrike e;
  e.glyph = g.fGlyphGID;
  e.group = g.fGlyphIsPartial;
  e.count = g.fGlyphCharacterCount & 0x7FFF;
  e.advance = g.fGlyphX.fFloat;
  e.yOffset = g.fGlyphY.fFloat;
  e.attached = g.fOffsetInsideCluster != 0;
  return e;
}

// A glypher that draws its glyphs itself (an inline text segment draws its own line).
class LWSelfDrawingGlypher {
 public:
  virtual ~LWSelfDrawingGlypher() = default;
  virtual void drawGlyphs(const LWGlyphStrike* glyphs, uint32_t count, pf::Point at, pf::GraphicsContext& context,
                          bool rtl, float scale, const LWDrawingOptions& options) = 0;
  virtual void clearSpellingMarksRendering() {}
  // For glyphers that hit-test clicks themselves (glypher flag 8): whether the point falls on what the glyphs
  // standing at origin (their baseline point) show at the size.
  virtual bool hitTestPoint(pf::Point /*point*/, pf::Point /*origin*/, float /*scale*/, bool /*rtl*/) const {
    return false;
  }
};

struct LWCGStrikeSetup {
  LWGlypher* glypher = nullptr;           // not owned; outlives the strike
  // Draws the glyphs; none: the glypher's font when it is a font, else no glyphs (a self-drawing glypher draws
  // its own).
  const pf::FontFile* font = nullptr;
  LWFontMetrics fontMetrics{};            // at the run's size
  float fontSize = 12;
  float kashidaExtension = 0;
  float baselineShift = 0;
  int16_t dirLevel = 0;
  uint8_t glyphEffect = 0;
  // A cluster begun in the previous run: its base advance, its characters and how many of them precede this run.
  float lastBaseAdvance = 0;
  uint32_t lastClusterSize = 0, lastClusterPosition = 0;
  uint32_t nextClusterSize = 0;  // characters of the cluster cut at the run's end (0: none)
};

class LWCGStrike final : public LWStrike {
 public:
  // Takes one reference to the parameters (may be null: nothing visible is drawn).
  LWCGStrike(std::vector<LWGlyphStrike> glyphs, const LWCGStrikeSetup& setup, pf::Range logicalRange,
             LWCGStrikeParameters* parameters);
  ~LWCGStrike() override;

  int16_t dirLevel() const { return setup_.dirLevel; }
  bool rtl() const { return setup_.dirLevel & 1; }
  uint32_t glypherFlags() const { return glypherFlags_; }
  uint32_t numberOfGlyphs() const { return uint32_t(glyphs_.size()); }
  float fontSize() const { return setup_.fontSize; }
  float baselineShift() const { return setup_.baselineShift; }
  LWGlypher* glypher() const { return setup_.glypher; }
  const LWFontMetrics& fontMetrics() const { return setup_.fontMetrics; }
  const LWCGStrikeParameters* parameters() const { return parameters_.get(); }
  // The descent, deepened to reach an underline.
  float drawnDescent() const;

  void calculateMeasures() override;
  LWStrike* strikeAtOffset(uint32_t) override { return this; }
  // Forwarded to an inline text segment's glypher.
  void clearSpellingMarksRendering() override;
  LWLineStrike* lineStrikeAtOffset(uint32_t offset) override;
  pf::Point getCharacterEdgePosition(LWCharacterEdge edge) const override;
  std::vector<pf::Rect> getSelectionRegion(pf::Range range, bool leadingEdge, bool unifyHeight) const override;
  LWCharacterEdge hitTestStrike(pf::Point point, bool adjustForClick) const override;
  void drawStrikeBackground(pf::GraphicsContext& context, const pf::Rect& dirty,
                            const LWDrawingOptions& options) override;
  void drawStrike(pf::GraphicsContext& context, const pf::Rect& dirty, const LWDrawingOptions& options) override;

  // The text the glyphs show and how it maps to them (clusters in logical order, UTF-16 units to glyphs), handed
  // to the graphics context with the glyphs so that PDF output keeps the text extractable. Clusters that do not fit
  // fall back to one cluster of the whole run.
  void setText(pf::String text, std::vector<pf::TextCluster> clusters);
  const pf::String& text() const { return text_; }
  const std::vector<pf::TextCluster>& textClusters() const { return clusters_; }
  const std::vector<LWGlyphStrike>& glyphStrikes() const { return glyphs_; }

  // A translucent box behind runs on screen, for looking at how lines were cut; blocked while interface text draws.
  // The switch is the user default "LWRiveRozoOn"; a change is stored and announced as "LWRiverozoSettingsChanged".
  static bool riveRozoOn();
  static void setRiveRozoOn(bool on);
  static void blockRiverozoDrawing();
  static void unblockRiverozoDrawing();

 private:
  struct Cluster {
    float advance = 0;
    uint32_t characters = 0;
    uint32_t next = 0;  // the glyph after the cluster
  };
  Cluster clusterAt(uint32_t i) const;
  uint32_t firstBaseGlyph() const;
  void drawLines(pf::GraphicsContext& context, pf::Point origin, const LWDrawingOptions& options) const;

  std::vector<LWGlyphStrike> glyphs_;
  LWCGStrikeSetup setup_;
  LWCGStrikeParametersHeld parameters_;
  uint32_t glypherFlags_ = 0;
  pf::String text_;
  std::vector<pf::TextCluster> clusters_;
};

#pragma once
// The library's font: one object per PostScript name, shared by every run that uses it (the font manager keeps
// them). It answers the glyph questions of layout (character to glyph, em widths, metrics), owns the character map
// and the font's OpenType layout tables in checked host order, positions runs, and draws runs of glyphs with tab
// leaders, kashida strokes and, on screen, the marks of invisible characters.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "layout/fonts/LWFontMetrics.h"
#include "layout/fonts/LWOTCommon.h"
#include "layout/fonts/LWPlatformFont.h"
#include "layout/fonts/LWUnicodeTable.h"
#include "layout/glyphs/GGGlyph.h"
#include "layout/glyphs/LWGlypher.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

struct LWUnicodeTable;
namespace pf {
class GraphicsContext;
}

// One glyph of a glyph-run strike as the font draws it: a base glyph carries its advance in a, an attached glyph
// (a mark on the preceding base) its x offset from that base.
struct LWGlyphElement {
  uint16_t glyph;
  float a;
  float y;
  bool attached;
};

// Where the glyphs of a run stand, in drawing order (visual order: right-to-left runs are reversed).
struct LWGlyphRunLayout {
  std::vector<uint16_t> glyphs;
  std::vector<pf::Point> positions;
  std::vector<uint32_t> elements;  // the element each drawn glyph came from
};
LWGlyphRunLayout LWLayoutGlyphRun(const LWGlyphElement* elements, uint32_t count, pf::Point point, bool rtl,
                                  float previousBaseWidth);
// The x offsets of the kashida strokes of advance e that fill an extension f, from the pen before the extension.
std::vector<float> LWKashidaOffsets(float e, float f);
// The x offsets of the leader glyphs of a tab: n glyphs of advance a in the tab width, flush with the tab's end left
// to right, from its left edge right to left.
std::vector<float> LWTabLeaderOffsets(float advance, float tabWidth, bool rtl);

class LWFont final : public pf::Object, public LWGlypher {
 public:
  // Null when no platform font has the name.
  static pf::Ref<LWFont> initWithPostscriptName(const pf::String& name);
  static pf::Ref<LWFont> initWithPlatformFont(pf::Ref<LWPlatformFont> platformFont);
  // A font with no glyphs at all: every character is missing, every width 0, nothing is drawn. It stands where no
  // font could be found, so that callers never meet a null font.
  static pf::Ref<LWFont> emptyFont();
  ~LWFont() override;

  const pf::String& postscriptName() const { return postscriptName_; }
  uint16_t numOfGlyphs() const { return numOfGlyphs_; }
  uint16_t getUnitsPerEM() const { return unitsPerEM_; }
  LWPlatformFont* platformFont() const { return platformFont_.get(); }

  LWUnicodeTable* unicodeTable();
  uint16_t getGlyphID(uint32_t codePoint) override;
  uint16_t spaceGlyph();
  const std::vector<float>& widthsTable();
  const std::vector<uint16_t>& designUnitsWidths();
  float getGlyphWidth(uint16_t glyph) override;
  static float getSpecialGlyphWidth(uint16_t glyph);
  LWFontMetrics metrics() override;
  pf::FontFile* getCGFont() const { return platformFont_ ? platformFont_->fontFile() : nullptr; }
  // 4 (shape with OpenType) for a font with layout tables, else 0; stores the font's only script, or 0.
  uint32_t glypherFlags(uint32_t* script) override;
  const LWOTLayoutTable* gdef();
  const LWOTLayoutTable* gsub();
  const LWOTLayoutTable* gpos();
  // Whether no lookup that shaping a run of the script, (resolved) language and optional features applies may read
  // the font's space glyph: then the words of the run, each with the spaces after it, shape alone as they shape in
  // the run (found once for each script, language and features, from the tables).
  bool spaceEndsLookups(uint32_t script, uint32_t language, uint32_t features);

  // Reads everything shaping asks of the font that is read on first use (the character map, the widths, the metrics,
  // the layout tables), so that runs in the font can then be shaped on other threads while this one goes on:
  // called on the thread that owns the layout before its paragraphs are handed out. What shaping still finds on
  // first use after it (the space proofs, the feature lookups of the tables) is kept under a lock.
  void prepareForShaping();

  // Shaping without OpenType: advances from the em widths at each glyph's scale.
  void positionGlyphs(GGGlyph* glyphs, uint32_t count) override;

  // Draws a run of a glyph-run strike at point. glyphEffect bit 2 asks for kashida strokes; view options bits
  // 0x1FF show invisible characters on screen.
  void drawGlyphs(const LWGlyphElement* elements, uint32_t count, pf::Point point, pf::GraphicsContext& context,
                  bool rtl, float scale, float previousBaseWidth, float kashidaExtension, uint32_t glyphEffect,
                  bool onScreen, uint32_t documentViewOptions);
  void drawTabLeader(uint16_t leader, float x, float y, float tabWidth, float scale, bool rtl,
                     pf::GraphicsContext& context);
  // The leader glyph of a leader ID (0xFFEE-0xFFF3) and its em width; glyph 0 and width 1.0 for others.
  void leaderGlyph(uint16_t leader, uint16_t* glyph, float* width);
  uint16_t kashidaGlyph();
  float kashidaAdvance();

  LWFont(pf::Ref<LWPlatformFont> platformFont, pf::String name);

 private:
  void setupLeaderGlyphs();
  void setupKashidaGlyph();
  void initializeOpentypeTables();
  void figureOutDefaultOpenTypeScript();
  void fixWidths(bool designUnits);

  pf::Ref<LWPlatformFont> platformFont_;
  uint16_t numOfGlyphs_ = 0;
  LWUnicodeTableHeld cmap_;
  uint16_t spaceGlyph_ = 0xFFFF;
  std::vector<float> widthsTable_;
  bool gotWidths_ = false;
  std::vector<uint16_t> designUnitsWidths_;
  bool gotDesignWidths_ = false;
  uint16_t unitsPerEM_ = 2048;
  LWFontMetrics metrics_{};
  bool gotMetrics_ = false;
  pf::String postscriptName_;
  bool gotLeaderGlyphs_ = false;
  uint16_t leaderGlyphs_[6] = {};  // dot, dash, star, bullet, underline, ellipsis
  float leaderAdvances_[6] = {};
  uint16_t kashidaGlyph_ = 0xFFFF;
  float kashidaAdvance_ = 0;
  struct SpaceProof {
    uint32_t script, language, features;
    bool ends;
  };
  std::vector<SpaceProof> spaceProofs_;
  std::mutex spaceProofsLock_;
  bool preparedForShaping_ = false;
  bool checkedIsOpentype_ = false;
  bool isOpenType_ = false;
  uint32_t defaultOpentypeScript_ = 0;
  bool initializedOpentypeTables_ = false;
  std::unique_ptr<LWOTLayoutTable> gdef_, gsub_, gpos_;
};

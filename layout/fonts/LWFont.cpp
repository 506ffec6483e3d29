/*
 * Turns characters into glyphs and widths, and draws runs of glyphs with their tab leaders,
 * kashida strokes and invisible-character marks. An LWFont wraps one platform font and reads its
 * character map, widths, metrics and layout tables on first use, each behind its own flag or null
 * check. Widths are kept per em, so drawing multiplies them by the scale to get distances. Glyph
 * IDs at or above the font's glyph count are either special codes or 0xFFFF for a missing
 * character, and the width and drawing code separates them from real glyphs by that one
 * comparison. Drawing first places the run with LWLayoutGlyphRun, then shows the font glyphs, the
 * leaders and the marks from those same positions. The lazy caches have no lock except the space
 * proofs, so prepareForShaping has to run before other threads shape with the font.
 */
#include "layout/fonts/LWFont.h"

#include <cmath>

#include "layout/fonts/LWFontTables.h"
#include "layout/fonts/LWUnicodeTable.h"
#include "layout/opentype/LWOTEngine.h"
#include "layout/opentype/LWOTShaper.h"
#include "layout/shaping/LWInvisibleMarks.h"
#include "foundation/packages/LWBufferPools.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

constexpr uint32_t kGlyphPool = LWTag("glph");
constexpr uint32_t kLeaderPool = LWTag("lead");
constexpr uint32_t kKashidaPool = LWTag("kash");

// The static's initializer runs once even when fonts are first made on several threads, so the
// constructor can call this each time at no cost.
void configurePools() {
  static bool configured = [] {
    bc_configure(kGlyphPool, 1);
    bc_configure(kLeaderPool, 1);
    bc_configure(kKashidaPool, 1);
    return true;
  }();
  (void)configured;
}

// A glyph array from a pool, or from the heap when the pool's buffer is busy.
class GlyphScratch {
 public:
  // The buffer is taken for the lifetime of the object, so two scratches alive together need
  // different pools, or the second goes to the heap. That is why the kashida strokes, built while
  // the glyph array is still held, have a pool of their own.
  GlyphScratch(uint32_t key, size_t count) : key_(key) {
    memory_ = static_cast<uint16_t*>(bc__get(static_cast<uint32_t>(count * sizeof(uint16_t) + 16), key));
    if (!memory_) {
      heap_.resize(count);
      memory_ = heap_.data();
    }
  }
  ~GlyphScratch() {
    // A heap_ with elements shows that the pool gave nothing; only memory that came from the pool
    // goes back to it.
    if (heap_.empty() && memory_) bc_release(memory_, key_);
  }
  uint16_t* data() { return memory_; }

 private:
  uint32_t key_;
  uint16_t* memory_;
  std::vector<uint16_t> heap_;
};

// The invisible-character marks, tried in order.
struct MarkRow {
  uint32_t option;
  uint16_t first, last;  // glyph IDs; first 0 means the font's space glyph
  void (*draw)(pf::GraphicsContext&, float, float, float, float, bool);
};
void softHyphen(pf::GraphicsContext& c, float x, float y, float advance, float size, bool) {
  drawHiddenSoftHyphen(c, x, y, advance, size);
}
// The first row whose option is on and whose range holds the glyph wins. The tab row covers 0xFFEE
// to 0xFFF4 and so includes the six leader IDs: a tab with a leader gets its leader and, when
// asked for, the tab mark too.
constexpr MarkRow kMarkRows[] = {
    {0x1, 0, 0, drawHiddenSpace},
    {0x1, 0xFFF5, 0xFFFB, drawHiddenSpace},
    {0x2, 0xFFEE, 0xFFF4, drawHiddenTab},
    {0x4, 0xFFEC, 0xFFEC, drawHiddenReturn},
    {0x8, 0xFFED, 0xFFED, drawHiddenLineBreak},
    {0x10, 0xFFEB, 0xFFEB, drawHiddenPageBreak},
    {0x100, 0xFFE9, 0xFFE9, drawHiddenPageStyleBreak},
    {0x40, 0xFFE7, 0xFFE7, drawHiddenColumnBreak},
    {0x80, 0xFFE8, 0xFFE8, drawHiddenSectionBreak},
    {0x20, 0xFFEA, 0xFFEA, softHyphen},
    {0x1, 0xFFFC, 0xFFFC, softHyphen},
};

}  // namespace

// ---------------------------------------------------------------------------------------------------- run layout

LWGlyphRunLayout LWLayoutGlyphRun(const LWGlyphElement* elements, uint32_t count, pf::Point point, bool rtl,
                                  float previousBaseWidth) {
  // Positions are first worked out from an origin of 0 in element order, then moved by shift so
  // that the run starts at point, and last written in drawing order. The elements array leads from
  // a drawn glyph back to its element, which callers need for the advance once a right-to-left run
  // has been reversed.
  LWGlyphRunLayout run;
  if (count == 0) return run;
  std::vector<float> x(count);
  float shift = 0;
  if (!rtl) {
    float m = 0, l = 0;
    // A run may open with a mark whose base ended the previous run. That base is taken to stand at
    // minus its width, so point remains the pen after it. With a previous width of 10 and a mark
    // offset of 3, the mark lands at -7 and the next base at -10 + 10 = 0.
    bool openAttached = elements[0].attached && previousBaseWidth > 0;
    if (openAttached) {
      l = previousBaseWidth;
      m = -l;
    }
    for (uint32_t i = 0; i < count; ++i) {
      if (elements[i].attached) {
        x[i] = m + elements[i].a;
      } else {
        x[i] = m + l;
        m = x[i];
        l = elements[i].a;
      }
    }
    // Without a previous base the first glyph itself lands on point, even when it is an attached
    // one with an offset.
    shift = openAttached ? 0 : x[0];
  } else {
    // Right to left, the pen moves down from 0 and each base stands at the left edge of its
    // advance. Advances of 10 and 6 give x of -10 and -16; taking off the shift of -16 puts them
    // at 6 and 0, so the last element is the leftmost and point is the left edge of the run.
    float edge = 0, base = 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (elements[i].attached) {
        x[i] = base + elements[i].a;
      } else {
        edge -= elements[i].a;
        x[i] = edge;
        base = edge;
      }
    }
    shift = edge;
  }
  run.glyphs.resize(count);
  run.positions.resize(count);
  run.elements.resize(count);
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t i = rtl ? count - 1 - k : k;
    run.glyphs[k] = elements[i].glyph;
    run.positions[k] = pf::Point{point.x + x[i] - shift, point.y + elements[i].y};
    run.elements[k] = i;
  }
  return run;
}

std::vector<float> LWKashidaOffsets(float e, float f) {
  std::vector<float> offsets;
  // Written as negated comparisons so that a NaN is turned away along with zero and negative
  // values, before the division and the conversion to an integer.
  if (!(e > 0) || !(f > 0)) return offsets;
  if (e > f) {
    // One stroke wider than the gap is centred over it: advance 10 in an extension of 6 starts at
    // -2 and ends at 8, sticking out by 2 on both sides.
    offsets.push_back(-(e - f) / 2);
    return offsets;
  }
  uint32_t k = static_cast<uint32_t>(std::floor(f / e));
  for (uint32_t i = 0; i < k; ++i) offsets.push_back(i * e);
  // One more stroke is centred on what the whole strokes leave over. For advance 4 and extension
  // 10, k is 2, the strokes start at 0 and 4, the remainder is 2 and the last stroke starts at 8 -
  // (4 - 2) / 2 = 7. It is added even when the remainder is 0: extension 8 gives 0, 4 and 6.
  offsets.push_back(k * e - (e - (f - k * e)) / 2);
  return offsets;
}

std::vector<float> LWTabLeaderOffsets(float advance, float tabWidth, bool rtl) {
  std::vector<float> offsets;
  if (!(advance > 0) || !(tabWidth > 0)) return offsets;
  uint32_t n = static_cast<uint32_t>(std::floor(tabWidth / advance));
  // Advance 4 in a tab of 10 fits twice and leaves 2. Left to right the gap goes in front, giving
  // 2 and 6 with the last glyph ending at 10; right to left the offsets are 0 and 4. A tab
  // narrower than one advance gets no leader glyph.
  float start = rtl ? 0 : tabWidth - n * advance;
  for (uint32_t i = 0; i < n; ++i) offsets.push_back(start + i * advance);
  return offsets;
}

// ---------------------------------------------------------------------------------------------------- making

pf::Ref<LWFont> LWFont::initWithPostscriptName(const pf::String& name) {
  pf::Ref<LWPlatformFont> platform = LWPlatformFont::initWithPostscriptName(name);
  return platform ? pf::make<LWFont>(platform, name) : nullptr;
}

pf::Ref<LWFont> LWFont::initWithPlatformFont(pf::Ref<LWPlatformFont> platformFont) {
  if (!platformFont) return nullptr;
  // The name is read before platformFont is moved from; inside the same call as the move, the
  // order of the two would not be fixed.
  pf::String name = platformFont->postscriptName();
  return pf::make<LWFont>(std::move(platformFont), name);
}

pf::Ref<LWFont> LWFont::emptyFont() {
  // With no platform font the glyph count stays 0, so every glyph ID fails the range checks below,
  // and getCGFont returns null, which the drawing methods test for. All callers share this one
  // object.
  static pf::Ref<LWFont> empty = pf::make<LWFont>(nullptr, pf::String(""));
  return empty;
}

LWFont::LWFont(pf::Ref<LWPlatformFont> platformFont, pf::String name)
    : platformFont_(std::move(platformFont)), postscriptName_(std::move(name)) {
  configurePools();
  LWUDB_Initialize();  // the point widths ask the character database; later calls do nothing
  if (platformFont_) {
    unitsPerEM_ = platformFont_->getUnitesPerEM();
    numOfGlyphs_ = platformFont_->numberOfGlyphs();
  }
}

LWFont::~LWFont() = default;

// ---------------------------------------------------------------------------------------------------- glyphs

LWUnicodeTable* LWFont::unicodeTable() {
  if (!cmap_) {
    if (platformFont_) cmap_.reset(UnicodeTableCreate(platformFont_.get()));
    if (!cmap_ && platformFont_ && platformFont_->useNSFont()) {
      // A font without sfnt tables: its characters as the platform maps them.
      cmap_.reset(new LWUnicodeTable);
      for (const auto& [code, glyph] : platformFont_->fontFile()->unicodeCharacterMap()) {
        // The flat entries hold 16-bit values, so characters above 0xFFFF are left out, as are
        // glyphs beyond the font's count. The table is then sorted, as its type promises to the
        // lookup.
        if (code <= 0xFFFF && glyph < numOfGlyphs_) cmap_->flat.push_back({uint16_t(code), uint16_t(glyph)});
      }
      cmap_->type = LWUnicodeTableFlatSorted;
      UnicodeTableSort(cmap_.get());
    }
    if (!cmap_) cmap_.reset(UTAllocateSingleGIDTable(0xFFFF));
    spaceGlyph_ = UnicodeTableLookupGlyphID(cmap_.get(), 0x20);
  }
  return cmap_.get();
}

uint16_t LWFont::getGlyphID(uint32_t codePoint) { return UnicodeTableLookupGlyphID(unicodeTable(), codePoint); }

uint16_t LWFont::spaceGlyph() {
  unicodeTable();
  return spaceGlyph_;
}

// Works directly on the member table, which must already have numOfGlyphs_ entries. The width of
// qamats (U+05B8) decides for the whole font: if the glyph is missing or already 0 wide, nothing
// is changed. Otherwise only nonspacing marks are cleared, so punctuation in the same range, such
// as the maqaf U+05BE, keeps its advance.
void LWFont::fixWidths(bool designUnits) {
  // Fonts that give Hebrew points an advance: the points are marks and take none.
  uint16_t qamats = getGlyphID(0x05B8);
  if (qamats >= numOfGlyphs_) return;
  bool zero = designUnits ? designUnitsWidths_[qamats] == 0 : widthsTable_[qamats] == 0;
  if (zero) return;
  for (uint32_t c = 0x0591; c <= 0x05C8; ++c) {
    if (!LWUDB_ISNonSpacingMark(c)) continue;
    uint16_t g = getGlyphID(c);
    if (g >= numOfGlyphs_) continue;
    if (designUnits) {
      designUnitsWidths_[g] = 0;
    } else {
      widthsTable_[g] = 0;
    }
  }
}

const std::vector<float>& LWFont::widthsTable() {
  if (!gotWidths_) {
    gotWidths_ = true;
    if (platformFont_) widthsTable_ = platformFont_->getWidthTable();
    // Sizes the table to the glyph count whatever the platform delivered, filling with 0.
    // getGlyphWidth and fixWidths index it after checking only against numOfGlyphs_.
    widthsTable_.resize(numOfGlyphs_, 0.0f);
    if (numOfGlyphs_) fixWidths(false);
  }
  return widthsTable_;
}

const std::vector<uint16_t>& LWFont::designUnitsWidths() {
  if (!gotDesignWidths_) {
    gotDesignWidths_ = true;
    if (platformFont_) designUnitsWidths_ = GetDesignUnitsWidthTable(platformFont_.get());
    designUnitsWidths_.resize(numOfGlyphs_, 0);
    if (numOfGlyphs_) fixWidths(true);
  }
  return designUnitsWidths_;
}

// These are fractions of an em like the real widths: 0.25 at a scale of 12 comes to 3. Codes not
// listed take no width here; a tab's width comes with its element instead.
float LWFont::getSpecialGlyphWidth(uint16_t glyph) {
  switch (glyph) {
    case 0xFFE6: return 0.25f;
    case 0xFFF5: return 0.125f;
    case 0xFFF6: return 0.04166f;
    case 0xFFF7: return 0.125f;
    case 0xFFF8: return 1.0f;
    case 0xFFF9: return 0.5f;
    default: return 0.0f;
  }
}

float LWFont::getGlyphWidth(uint16_t glyph) {
  if (glyph < numOfGlyphs_) return widthsTable()[glyph];
  return getSpecialGlyphWidth(glyph);
}

LWFontMetrics LWFont::metrics() {
  if (!gotMetrics_) {
    gotMetrics_ = true;
    if (platformFont_) metrics_ = platformFont_->fontMetrics();
  }
  return metrics_;
}

// fGlyphX receives the advance of the glyph, not its place in the line: an em width of 0.5 at
// scale 12 gives 6. It is overwritten, while fGlyphYExtra is added to the present y, so a second
// call on the same glyphs would raise them again.
void LWFont::positionGlyphs(GGGlyph* glyphs, uint32_t count) {
  widthsTable();
  for (uint32_t i = 0; i < count; ++i) {
    glyphs[i].fGlyphX.fFloat = getGlyphWidth(glyphs[i].fGlyphGID) * glyphs[i].fGlyphScale;
    glyphs[i].fGlyphY.fFloat = glyphs[i].fGlyphY.fFloat + glyphs[i].fGlyphYExtra;
  }
}

// ---------------------------------------------------------------------------------------------------- OpenType

uint32_t LWFont::glypherFlags(uint32_t* script) {
  if (!checkedIsOpentype_) {
    // Set before the script is worked out, because that path can come back here through
    // initializeOpentypeTables.
    checkedIsOpentype_ = true;
    isOpenType_ = platformFont_ && platformFont_->isOpenTypeFont();
    if (isOpenType_) figureOutDefaultOpenTypeScript();
  }
  if (script) *script = defaultOpentypeScript_;
  return isOpenType_ ? 4 : 0;
}

void LWFont::initializeOpentypeTables() {
  if (initializedOpentypeTables_) return;
  initializedOpentypeTables_ = true;
  glypherFlags(nullptr);
  if (!isOpenType_) return;
  auto load = [this](const char (&tag)[5], LWOTLayoutTable::Kind kind) -> std::unique_ptr<LWOTLayoutTable> {
    // An absent table is passed over in silence, while one that fails its checks is logged. Both
    // leave null, so users of gdef, gsub and gpos have to expect null even for an OpenType font.
    pf::Ref<pf::Data> data = platformFont_->getTableWithTag(LWTag(tag));
    if (!data) return nullptr;
    auto table = LWOTLayoutTable::load(data->bytes(), static_cast<uint32_t>(data->length()), kind);
    if (!table) pf::log("LWFont: refused the %s table of %@", tag, postscriptName_);
    return table;
  };
  gdef_ = load("GDEF", LWOTLayoutTable::GDEF);
  gsub_ = load("GSUB", LWOTLayoutTable::GSUB);
  // Fonts from one old font tool store their chaining backtracks in reading order; they are turned round once here.
  if (gsub_ && LWGSUB_FontHasBuggyType6Table(GetNameTableString(platformFont_.get(), 1, 0, 0, 5))) {
    if (auto fixed = LWGSUB_FixChainingBacktracks(*gsub_)) {
      gsub_ = std::move(fixed);
    } else {
      pf::log("LWFont: the GSUB table of %@ cannot be repaired; it is used as it stands", postscriptName_);
    }
  }
  gpos_ = load("GPOS", LWOTLayoutTable::GPOS);
}

const LWOTLayoutTable* LWFont::gdef() {
  initializeOpentypeTables();
  return gdef_.get();
}
const LWOTLayoutTable* LWFont::gsub() {
  initializeOpentypeTables();
  return gsub_.get();
}
const LWOTLayoutTable* LWFont::gpos() {
  initializeOpentypeTables();
  return gpos_.get();
}

void LWFont::prepareForShaping() {
  if (preparedForShaping_) return;
  unicodeTable();
  widthsTable();
  designUnitsWidths();
  metrics();
  initializeOpentypeTables();
  preparedForShaping_ = true;
}

bool LWFont::spaceEndsLookups(uint32_t script, uint32_t language, uint32_t features) {
  // Found once per script, language and features, by whichever thread shapes such a run first.
  std::lock_guard<std::mutex> lock(spaceProofsLock_);
  for (const SpaceProof& proof : spaceProofs_)
    if (proof.script == script && proof.language == language && proof.features == features) return proof.ends;
  const uint16_t space = spaceGlyph();
  // Starts from the conditions that need no tables: the font has a space glyph and it is not glyph
  // 0. In every doubtful case the answer is false, which means the words may not be shaped apart.
  bool ends = space != 0 && space < numOfGlyphs_;
  if (ends) {
    GGGlyph g{};
    g.fGlyphGID = space;
    // The glyph's GDEF class is needed first, since the lookup checks below take it into account;
    // a space classed as a mark rules the shortcut out at once.
    LWGDEF_ProcessGlyphs(gdef(), &g, 1, false);
    std::vector<uint16_t> substitution, positioning;
    LWOTShapingLookups(this, script, language, features, substitution, positioning);
    ends = !(g.fGlyphDefinition & GGDefinitionMark) &&
           !LWOT_LookupsMayReadGlyph(gsub(), substitution, space, g.fGlyphDefinition) &&
           !LWOT_LookupsMayReadGlyph(gpos(), positioning, space, g.fGlyphDefinition);
  }
  spaceProofs_.push_back({script, language, features, ends});
  return ends;
}

void LWFont::figureOutDefaultOpenTypeScript() {
  initializeOpentypeTables();
  uint32_t b = gsub_ ? gsub_->scriptCount() : 0;
  uint32_t c = gpos_ ? gpos_->scriptCount() : 0;
  defaultOpentypeScript_ = 0;
  // A default is given only when the two tables agree on a single script. More than one in either
  // table, or one in each with different tags, leaves 0.
  if (b > 1 || c > 1) return;
  if (b == 1 && c == 1) {
    if (gsub_->scriptTag(0) == gpos_->scriptTag(0)) defaultOpentypeScript_ = gsub_->scriptTag(0);
  } else if (b == 1) {
    defaultOpentypeScript_ = gsub_->scriptTag(0);
  } else if (c == 1) {
    defaultOpentypeScript_ = gpos_->scriptTag(0);
  }
}

// ---------------------------------------------------------------------------------------------------- leaders

void LWFont::setupLeaderGlyphs() {
  if (gotLeaderGlyphs_) return;
  gotLeaderGlyphs_ = true;
  const uint32_t characters[6] = {0x2E, 0x2D, 0x2A, 0xB7, 0x5F, 0x2026};
  for (int i = 0; i < 6; ++i) {
    uint16_t g = getGlyphID(characters[i]);
    // A missing character is 0xFFFF, which no 16-bit glyph count exceeds, so this one test catches
    // it too. The substitute is glyph 0 with an advance of one em.
    if (g >= numOfGlyphs_) {
      leaderGlyphs_[i] = 0;
      leaderAdvances_[i] = 1.0f;
    } else {
      leaderGlyphs_[i] = g;
      leaderAdvances_[i] = getGlyphWidth(g);
    }
  }
}

void LWFont::leaderGlyph(uint16_t leader, uint16_t* glyph, float* width) {
  setupLeaderGlyphs();
  // The IDs count down while the array counts up: 0xFFF3 takes entry 0, the dot, and 0xFFEE takes
  // entry 5, the ellipsis.
  if (leader >= 0xFFEE && leader <= 0xFFF3) {
    *glyph = leaderGlyphs_[0xFFF3 - leader];
    *width = leaderAdvances_[0xFFF3 - leader];
  } else {
    *glyph = 0;
    *width = 1.0f;
  }
}

void LWFont::setupKashidaGlyph() {
  // 0xFFFF means not yet looked for and 0 means looked for and not found, so a font without a
  // kashida is searched once only. The named glyph is preferred to the one mapped from U+0640.
  if (kashidaGlyph_ != 0xFFFF) return;
  uint16_t g = platformFont_ ? platformFont_->glyphWithName("kashidaautoarabic") : 0xFFFF;
  if (g >= numOfGlyphs_) g = getGlyphID(0x0640);
  if (g >= numOfGlyphs_) {
    kashidaGlyph_ = 0;
    kashidaAdvance_ = 1.0f;
  } else {
    kashidaGlyph_ = g;
    kashidaAdvance_ = getGlyphWidth(g);
  }
}

uint16_t LWFont::kashidaGlyph() {
  setupKashidaGlyph();
  return kashidaGlyph_;
}

float LWFont::kashidaAdvance() {
  setupKashidaGlyph();
  return kashidaAdvance_;
}

void LWFont::drawTabLeader(uint16_t leader, float x, float y, float tabWidth, float scale, bool rtl,
                           pf::GraphicsContext& context) {
  uint16_t glyph = 0;
  float width = 1.0f;
  leaderGlyph(leader, &glyph, &width);
  std::vector<float> offsets = LWTabLeaderOffsets(width * scale, tabWidth, rtl);
  if (offsets.empty() || !getCGFont()) return;
  GlyphScratch glyphs(kLeaderPool, offsets.size());
  std::vector<pf::Point> positions(offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    glyphs.data()[i] = glyph;
    positions[i] = pf::Point{x + offsets[i], y};
  }
  context.showGlyphs(*getCGFont(), scale, glyphs.data(), positions.data(), offsets.size());
}

// ---------------------------------------------------------------------------------------------------- drawing

void LWFont::drawGlyphs(const LWGlyphElement* elements, uint32_t count, pf::Point point,
                        pf::GraphicsContext& context, bool rtl, float scale, float previousBaseWidth,
                        float kashidaExtension, uint32_t glyphEffect, bool onScreen, uint32_t documentViewOptions) {
  if (count == 0) return;
  bool kashidaOn = false;
  float kashidaPoints = 0;
  if (glyphEffect & 2) {
    widthsTable();
    setupKashidaGlyph();
    // Without a stroke glyph the gap is given up as well; otherwise the glyphs would be moved and
    // leave a hole.
    if (kashidaGlyph_ == 0) kashidaExtension = 0;
    kashidaOn = kashidaGlyph_ != 0 && kashidaExtension > 0;
    kashidaPoints = kashidaAdvance_ * scale;
  } else {
    kashidaExtension = 0;
  }
  LWGlyphRunLayout run = LWLayoutGlyphRun(elements, count, point, rtl, rtl ? 0 : previousBaseWidth);

  // Font glyphs in one call; special glyph IDs take their place in the run but are not drawn.
  pf::FontFile* font = getCGFont();
  if (font) {
    GlyphScratch glyphs(kGlyphPool, count);
    std::vector<pf::Point> positions;
    positions.reserve(count);
    size_t n = 0;
    for (uint32_t k = 0; k < count; ++k) {
      if (run.glyphs[k] >= numOfGlyphs_) continue;
      glyphs.data()[n++] = run.glyphs[k];
      // Each glyph moves right by the extension, and the strokes later fill the space this opens
      // in front of it.
      positions.push_back(pf::Point{run.positions[k].x + (kashidaOn ? kashidaExtension : 0), run.positions[k].y});
    }
    context.showGlyphs(*font, scale, glyphs.data(), positions.data(), n);
    if (kashidaOn) {
      std::vector<float> offsets = LWKashidaOffsets(kashidaPoints, kashidaExtension);
      // Strokes are laid for each glyph shown; the extra element keeps the request above zero when
      // the run has only special glyphs.
      GlyphScratch strokes(kKashidaPool, offsets.size() * n + 1);
      std::vector<pf::Point> at;
      for (size_t i = 0; i < n; ++i) {
        for (float offset : offsets) {
          strokes.data()[at.size()] = kashidaGlyph_;
          // The position already includes the extension, so it is taken off again to reach the pen
          // before the gap. With the pen at 100, an extension of 10 and a stroke advance of 4, the
          // glyph stands at 110 and strokes start at 100, 104 and 107.
          at.push_back(pf::Point{positions[i].x - kashidaExtension + offset, positions[i].y});
        }
      }
      context.showGlyphs(*font, scale, strokes.data(), at.data(), at.size());
    }
  }

  for (uint32_t k = 0; k < count; ++k) {
    uint16_t g = run.glyphs[k];
    if (g >= 0xFFEE && g <= 0xFFF3) {
      // For a leader the element's advance is the width of the tab to fill.
      drawTabLeader(g, run.positions[k].x, run.positions[k].y, elements[run.elements[k]].a, scale, rtl, context);
    }
  }

  // 0x1FF is the union of the option bits in kMarkRows, so a row with a new bit needs this mask
  // widened. The colour is set inside a saved state, so it does not leak into later drawing.
  if (onScreen && (documentViewOptions & 0x1FF)) {
    uint16_t space = spaceGlyph();
    context.saveGState();
    context.setFillColor(0, 0.6f, 1, 1);
    for (uint32_t k = 0; k < count; ++k) {
      uint16_t g = run.glyphs[k];
      if (g <= 0xFFE2 && g != space) continue;
      for (const MarkRow& row : kMarkRows) {
        if (!(documentViewOptions & row.option)) continue;
        bool matches = row.first == 0 ? g == space : (g >= row.first && g <= row.last);
        if (!matches) continue;
        row.draw(context, run.positions[k].x, run.positions[k].y, elements[run.elements[k]].a, scale, rtl);
        break;
      }
    }
    context.restoreGState();
  }
}

#include "layout/opentype/GGShapeGlyphs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/fonts/LWFont.h"
#include "layout/linebreak/LWLineBreakMachine.h"
#include "layout/linebreak/LWOTScriptRanges.h"
#include "layout/opentype/LWOTEngine.h"
#include "layout/opentype/LWOTShaper.h"
#include "layout/opentype/LWShapedRunCache.h"
#include "layout/glyphs/LWBookmarkGlypher.h"
#include "layout/glyphs/LWSimpleGlyphers.h"
#include "layout/glyphs/LWStringGlyphGlypher.h"
#include "layout/inlines/LWInlineImageRendering.h"
#include "layout/shaping/LWUnicodeSubstitution.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/AttributedString.h"

namespace {

LWFont* openTypeFont(const GGGlyph& g) {
  LWFont* font = dynamic_cast<LWFont*>(g.fGlyphGlypher);
  return font && (font->glypherFlags(nullptr) & 4) ? font : nullptr;
}

const GRARunAttributes* runOf(const GGGlyphBuffer* b, const GGGlyph& g) {
  return b->runTable && g.fGlyphRunIndex < b->runTable->count ? &b->runTable->records[g.fGlyphRunIndex] : nullptr;
}

// Characters that take the paragraph's direction as their bidi class.
bool takesParagraphDirection(uint32_t c) {
  return c == 0x0009 || c == 0x2028 || c == 0xF41B || c == 0xF500 || c == 0xF701;
}

}  // namespace

bool GG_ClassStaysAtRightToLeftParagraphLevel(int32_t c) {
  switch (c) {
    case LWBidiR: case LWBidiAL: case LWBidiHebrewLetter: case LWBidiNSM: case LWBidiBN: case LWBidiB:
    case LWBidiS: case LWBidiWS: case LWBidiON:
      return true;
    default:
      return false;
  }
}

void GG_ResolveDirectionsAndRemoveMarkers(GGGlyphBuffer* b, int32_t paragraphDirection, bool removeMarkers) {
  if (!removeMarkers) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < b->count; ++i)
      if (!b->glyphs[i].fGlyphIsMarker) b->glyphs[kept++] = b->glyphs[i];
    GG_ShortenToLength(b, kept);
    for (uint32_t i = 0; i < b->count; ++i) b->glyphs[i].fGlyphDirLevel = 0;
    return;
  }
  thread_local std::vector<int32_t> directions;
  thread_local std::vector<int16_t> levels;
  if (directions.size() < b->count) {
    directions.resize(std::max<size_t>(b->capacity, b->count));
    levels.resize(directions.size());
  }
  // A right-to-left paragraph whose characters are right-to-left letters, marks and neutrals only (no numbers,
  // hyphens, brackets, embeddings or left-to-right letters) is at level 1 throughout: every rule of the algorithm
  // resolves such a neutral to the right-to-left letters around it or to the paragraph's direction.
  bool allAtParagraphLevel = paragraphDirection != 0;
  for (uint32_t i = 0; i < b->count; ++i) {
    const GGGlyph& g = b->glyphs[i];
    const int32_t d = takesParagraphDirection(g.fGlyphUnicode) ? paragraphDirection : g.fGlyphDirection;
    directions[i] = d;
    allAtParagraphLevel = allAtParagraphLevel && GG_ClassStaysAtRightToLeftParagraphLevel(d);
  }
  if (allAtParagraphLevel)
    std::fill(levels.begin(), levels.begin() + b->count, int16_t(1));
  else
    LWBidiAlgorithm::resolveDirectionsUnicode(paragraphDirection, directions.data(), levels.data(), b->count);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < b->count; ++i) {
    if (b->glyphs[i].fGlyphIsMarker) continue;
    b->glyphs[kept] = b->glyphs[i];
    b->glyphs[kept].fGlyphDirLevel = levels[i];
    kept++;
  }
  if (kept != b->count) GG_ShortenToLength(b, kept);
}

void GG_ResolveScripts(GGGlyphBuffer* b) {
  if (b->scriptsResolved) return;
  static const std::array<uint32_t, 128> asciiScripts = [] {
    std::array<uint32_t, 128> table{};
    for (uint32_t c = 0; c < 128; ++c) table[c] = GetOTScript(c, nullptr, nullptr);
    return table;
  }();
  b->scriptsResolved = 1;
  uint32_t i = 0;
  while (i < b->count) {
    LWFont* font = openTypeFont(b->glyphs[i]);
    uint32_t end = i + 1;
    while (end < b->count && b->glyphs[end].fGlyphGlypher == b->glyphs[i].fGlyphGlypher) end++;
    if (!font) {
      i = end;
      continue;
    }
    uint32_t fixed = 0;
    font->glypherFlags(&fixed);
    if (fixed) {
      for (uint32_t k = i; k < end; ++k) b->glyphs[k].fGlyphScript = fixed;
      i = end;
      continue;
    }
    // Each character's script from the range table, looked up only when it leaves the last range; neutral
    // characters keep the script before them, and those before the first real script take it (or 'latn').
    // The kept range keeps its own script: an ASCII character between (a space, a digit, an English word) must not
    // lend its script to the later characters of that range.
    uint32_t first = 1, last = 0, rangeScript = 0, script = 0, current = 0;
    uint32_t pendingStart = i;
    bool seenReal = false;
    for (uint32_t k = i; k < end; ++k) {
      uint32_t c = b->glyphs[k].fGlyphUnicode;
      if (c < 0x80) {
        script = asciiScripts[c];  // the kept range stays for the letters after the space or digit
      } else {
        if (c < first || c > last) rangeScript = GetOTScript(c, &first, &last);
        script = rangeScript;
      }
      if (script && script != GGScriptDefault) {
        if (!seenReal) {
          for (uint32_t j = pendingStart; j < k; ++j) b->glyphs[j].fGlyphScript = script;
          seenReal = true;
        }
        current = script;
      }
      b->glyphs[k].fGlyphScript = current;
    }
    if (!seenReal)
      for (uint32_t k = i; k < end; ++k) b->glyphs[k].fGlyphScript = GGTag('l', 'a', 't', 'n');
    i = end;
  }
}

uint32_t GG_FindNextShapingRun(GGGlyphBuffer* b, uint32_t start, bool* isOpenType) {
  if (start >= b->count) {
    *isOpenType = false;
    return start;
  }
  const GGGlyph& s = b->glyphs[start];
  *isOpenType = openTypeFont(s) != nullptr;
  uint32_t end = start + 1;
  if (*isOpenType) {
    const GRARunAttributes* run = runOf(b, s);
    while (end < b->count) {
      const GGGlyph& g = b->glyphs[end];
      if (g.fGlyphGlypher != s.fGlyphGlypher || g.fGlyphScale != s.fGlyphScale || g.fGlyphDirLevel != s.fGlyphDirLevel)
        break;
      const GRARunAttributes* other = runOf(b, g);
      if (run && other && other != run && other->supersubType != run->supersubType) break;
      end++;
    }
  } else {
    while (end < b->count) {
      const GGGlyph& g = b->glyphs[end];
      if (g.fGlyphGlypher != s.fGlyphGlypher && openTypeFont(g)) break;
      end++;
    }
  }
  return end;
}

void GG_MarkClustersOpenType(GGGlyphBuffer* b, uint32_t start, uint32_t end) {
  GGGlyph* g = b->glyphs;
  uint32_t i = start;
  while (i < end) {
    uint32_t base = i;
    g[i].fClusterSize = 1;
    g[i].fOffsetInsideCluster = 0;
    uint32_t characters = g[i].fGlyphCharacterCount ? g[i].fGlyphCharacterCount : 1;
    i++;
    bool joined = false;
    while (i < end && (g[i].fGlyphDefinition & GGDefinitionMark)) {
      g[i].fOffsetInsideCluster = characters;
      characters += g[i].fGlyphCharacterCount ? g[i].fGlyphCharacterCount : 1;
      joined = true;
      i++;
    }
    if (joined)
      for (uint32_t k = base; k < i; ++k) g[k].fClusterSize = characters;
  }
}

uint32_t GG_FindNextColorRun(GGGlyphBuffer* b, uint32_t start, uint32_t end, uint32_t* featureMask) {
  const GRARunAttributes* first = runOf(b, b->glyphs[start]);
  uint32_t mask = first ? first->opentypeFeatures : LWOTFeatureLigatures;
  uint32_t index = b->glyphs[start].fGlyphRunIndex;
  uint32_t k = start + 1;
  for (; k < end; ++k) {
    if (b->glyphs[k].fGlyphRunIndex == index) continue;
    const GRARunAttributes* other = runOf(b, b->glyphs[k]);
    if (!first || !other || other->fillColor.Red != first->fillColor.Red ||
        other->fillColor.Green != first->fillColor.Green || other->fillColor.Blue != first->fillColor.Blue)
      break;
    mask |= other->opentypeFeatures;
    index = b->glyphs[k].fGlyphRunIndex;
  }
  *featureMask = mask;
  return k;
}

namespace {

// Glyphs after a colour run from which its substitution works on a copy of the run: each ligature then moves the
// glyphs of the run, not the rest of a long paragraph, and the run is put back with one move.
constexpr uint32_t kSubstituteApartBefore = 4096;

int32_t substituteColorRun(LWFont* font, GGGlyphBuffer* b, uint32_t from, uint32_t to, uint32_t script,
                           uint32_t language, uint32_t mask) {
  if (b->count - to < kSubstituteApartBefore) return LWOTSubstituteRun(font, b, from, to, script, language, mask);
  GGGlyphBufferHeld held = GG_AllocHeld();
  GGGlyphBuffer* work = held.get();
  GG_SetAttributes(work, b->runTable, false);
  work->paragraphDirection = b->paragraphDirection;
  work->currentDirection = b->currentDirection;
  work->scriptsResolved = b->scriptsResolved;
  work->positionRTL = b->positionRTL;
  const uint32_t n = to - from;
  GG_ReserveGlyphs(work, n);
  std::memcpy(static_cast<void*>(work->glyphs), b->glyphs + from, sizeof(GGGlyph) * n);
  work->count = n;
  const int32_t added = LWOTSubstituteRun(font, work, 0, n, script, language, mask);
  GG_ReplaceGlyphs(b, from, to, work->glyphs, work->count);
  if (work->retainedObjects)
    for (const auto& object : *work->retainedObjects) GG_RetainGlypher(b, object.get());
  return added;
}

}  // namespace

namespace {

// 16,384 advances of at most 65,535 font units each, with room for the positioning features' adjustments.
constexpr uint32_t kLongestPositionedRun = 16384;

int32_t shapeOpenTypeRun(LWFont* font, GGGlyphBuffer* b, uint32_t start, uint32_t end) {
  int32_t total = LWOTNormalizeMarks(font, b, start, end);
  LWGDEF_ProcessGlyphs(font->gdef(), b->glyphs + start, uint32_t(int64_t(end) + total) - start, true);
  uint32_t i = start;
  while (i < uint32_t(int64_t(end) + total)) {
    const GGGlyph& s = b->glyphs[i];
    uint32_t script = s.fGlyphScript;
    const GRARunAttributes* run = runOf(b, s);
    uint32_t requested = run ? run->openTypeLanguage : LWOTDefaultLanguage;
    uint32_t language = LWOTResolveLanguage(font, script, requested);
    uint32_t runEnd = i + 1;
    uint32_t last = uint32_t(int64_t(end) + total);
    uint32_t index = s.fGlyphRunIndex;
    while (runEnd < last && b->glyphs[runEnd].fGlyphScript == script) {
      if (b->glyphs[runEnd].fGlyphRunIndex != index) {
        index = b->glyphs[runEnd].fGlyphRunIndex;
        const GRARunAttributes* other = runOf(b, b->glyphs[runEnd]);
        uint32_t otherLanguage = other ? other->openTypeLanguage : LWOTDefaultLanguage;
        if (otherLanguage != requested && LWOTResolveLanguage(font, script, otherLanguage) != language) break;
      }
      runEnd++;
    }
    // Positions are font units in 32 bits: a word of millions of letters (only an outside file holds one) is
    // positioned in pieces short enough that no position overflows, each cut before a base glyph.
    if (runEnd - i > kLongestPositionedRun) {
      runEnd = i + kLongestPositionedRun;
      while (runEnd < last && (b->glyphs[runEnd].fGlyphDefinition & GGDefinitionMark)) runEnd++;
    }
    // Substitution colour run by colour run, so that no ligature joins glyphs of two colours; positioning over the
    // whole script run.
    int32_t change = 0;
    if (font->gsub()) {
      LWOTAnalyseJoining(b, i, runEnd, script);
      uint32_t c = i;
      while (c < uint32_t(int64_t(runEnd) + change)) {
        uint32_t mask = 0;
        uint32_t colorEnd = GG_FindNextColorRun(b, c, uint32_t(int64_t(runEnd) + change), &mask);
        int32_t added = substituteColorRun(font, b, c, colorEnd, script, language, mask);
        change += added;
        c = uint32_t(int64_t(colorEnd) + added);
      }
    }
    const uint32_t positioned = uint32_t(int64_t(runEnd) + change);
    LWOTPositionRun(font, b, i, positioned, script, language, b->glyphs[i].fGlyphDirLevel & 1);
    const bool rtl = b->glyphs[i].fGlyphDirLevel & 1;
    const float scale = b->glyphs[i].fGlyphScale;
    uint32_t stop = positioned;
    GG_MarkClustersOpenType(b, i, stop);
    // Font units to points: a base glyph's advance is the distance to the next base, a mark's x its offset from
    // the base before it.
    float factor = scale / float(font->getUnitsPerEM());
    int32_t pen = b->penX;
    GGGlyph* g = b->glyphs;
    int64_t previousBase = -1;
    int32_t previousX = 0;
    for (uint32_t k = i; k < stop; ++k) {
      int32_t x = g[k].fGlyphX.fInt, y = g[k].fGlyphY.fInt;
      if (g[k].fGlyphDefinition & GGDefinitionMark) {
        g[k].fGlyphX.fFloat = float(x - previousX) * factor;
      } else if (rtl) {
        // Right to left each base is left of the one before it: its advance is the distance back to it.
        g[k].fGlyphX.fFloat = float(previousX - x) * factor;
        previousX = x;
      } else {
        if (previousBase >= 0) g[previousBase].fGlyphX.fFloat = float(x - previousX) * factor;
        previousBase = k;
        previousX = x;
      }
      g[k].fGlyphY.fFloat = g[k].fGlyphYExtra + float(y) * factor;
    }
    if (!rtl && previousBase >= 0) g[previousBase].fGlyphX.fFloat = float(pen - previousX) * factor;
    total += change;
    i = stop;
  }
  return total;
}

}  // namespace

namespace {

// Where the first word of [start, end) ends with the spaces after it, or end: words end at the font's space glyph
// standing for U+0020.
uint32_t firstWordEnd(const GGGlyphBuffer* b, uint32_t start, uint32_t end, uint16_t space) {
  const GGGlyph* g = b->glyphs;
  uint32_t k = start;
  while (k < end && !(g[k].fGlyphUnicode == 0x20 && g[k].fGlyphGID == space)) k++;
  while (k < end && g[k].fGlyphUnicode == 0x20 && g[k].fGlyphGID == space) k++;
  return k;
}

// Whether the run is shaped word by word: one attribute run without markers (its features and language then hold for
// every word as for the run) with a space before its end, in a font whose space no lookup shaping it may read.
bool splitsIntoWords(const GGGlyphBuffer* b, uint32_t start, uint32_t end, LWFont* font) {
  const GGGlyph* g = b->glyphs;
  const uint32_t runIndex = g[start].fGlyphRunIndex;
  bool spaceInside = false;
  const uint16_t space = font->spaceGlyph();
  // The scripts of the run (a run holds one or two, a space taking the script before it).
  uint32_t scripts[4];
  uint32_t scriptCount = 0;
  for (uint32_t k = start; k < end; ++k) {
    if (g[k].fGlyphRunIndex != runIndex || g[k].fGlyphIsMarker || g[k].fGlyphGlypher != g[start].fGlyphGlypher)
      return false;
    const bool isSpace = g[k].fGlyphUnicode == 0x20 && g[k].fGlyphGID == space;
    // A mark after a space belongs to the space's cluster and is placed from it: such a run is shaped whole.
    if (isSpace && k + 1 < end &&
        (LWUDBGetCharacterWordBreakRole(g[k + 1].fGlyphUnicode) == LWUDBWordBreakCombiningMark ||
         LWUDBGetCharacaterDirection(g[k + 1].fGlyphUnicode) == LWUDBDirectionNSM))
      return false;
    spaceInside = spaceInside || (k + 1 < end && isSpace);
    if (scriptCount && scripts[scriptCount - 1] == g[k].fGlyphScript) continue;
    if (std::find(scripts, scripts + scriptCount, g[k].fGlyphScript) != scripts + scriptCount) continue;
    if (scriptCount == 4) return false;
    scripts[scriptCount++] = g[k].fGlyphScript;
  }
  if (!spaceInside) return false;
  const GRARunAttributes* run = runOf(b, g[start]);
  const uint32_t requested = run ? run->openTypeLanguage : LWOTDefaultLanguage;
  const uint32_t features = run ? run->opentypeFeatures : LWOTFeatureLigatures;
  for (uint32_t k = 0; k < scriptCount; ++k)
    if (!font->spaceEndsLookups(scripts[k], LWOTResolveLanguage(font, scripts[k], requested), features)) return false;
  return true;
}

}  // namespace

int32_t GG_ShapeOpenTypeRun(GGGlyphBuffer* b, uint32_t start, uint32_t end) {
  LWFont* font = openTypeFont(b->glyphs[start]);
  if (!font) return 0;
  // The scripts are resolved over the whole buffer first: a run's records then hold all its shaping reads.
  GG_ResolveScripts(b);
  LWShapedRunCache& cache = LWShapedRunCache::current();
  if (end <= start || end > b->count || !splitsIntoWords(b, start, end, font))
    return cache.shapeRun(b, start, end, font, [&] { return shapeOpenTypeRun(font, b, start, end); });
  // No lookup reads the space: each word with its spaces is shaped (or found in the cache) alone, the same words
  // giving the same glyphs wherever they stand.
  const LWOTLayoutTable* gsub = font->gsub();
  const LWOTLayoutTable* gpos = font->gpos();
  LWOTSharedNestingBudget budget(b->count, (gsub ? gsub->lookupCount() : 0u) + (gpos ? gpos->lookupCount() : 0u));
  const uint16_t space = font->spaceGlyph();
  int32_t total = 0;
  uint32_t wordStart = start;
  uint32_t runEnd = end;
  while (wordStart < runEnd) {
    const uint32_t wordEnd = firstWordEnd(b, wordStart, runEnd, space);
    const int32_t added =
        cache.shapeRun(b, wordStart, wordEnd, font, [&] { return shapeOpenTypeRun(font, b, wordStart, wordEnd); });
    total += added;
    runEnd = uint32_t(int64_t(runEnd) + added);
    wordStart = uint32_t(int64_t(wordEnd) + added);
  }
  return total;
}

bool GG_MarkClustersRegular(GGGlyphBuffer* b, uint32_t start, uint32_t end) {
  GGGlyph* g = b->glyphs;
  bool found = false;
  // A partial group (one character shown by several glyphs) counts as one character; its glyphs share an offset.
  auto groupEnd = [&](uint32_t i) {
    return g[i].fGlyphIsPartial ? std::min<uint32_t>(end, i + std::max<uint32_t>(g[i].fGlyphCharacterCount, 1)) : i + 1;
  };
  auto characters = [&](uint32_t i) { return g[i].fGlyphIsPartial ? 1u : std::max<uint32_t>(g[i].fGlyphCharacterCount, 1); };
  uint32_t i = start;
  while (i < end) {
    const uint32_t base = i;
    uint32_t count = characters(i);
    for (uint32_t k = i, e = groupEnd(i); k < e; ++k) {
      g[k].fClusterSize = 1;
      g[k].fOffsetInsideCluster = 0;
    }
    i = groupEnd(i);
    bool joined = false;
    while (i < end && LWUDB_ISNonSpacingMark(g[i].fGlyphUnicode)) {
      const uint32_t e = groupEnd(i), offset = count;
      count += characters(i);
      for (uint32_t k = i; k < e; ++k) g[k].fOffsetInsideCluster = offset;
      joined = true;
      i = e;
    }
    if (joined) {
      found = true;
      for (uint32_t k = base; k < i; ++k) g[k].fClusterSize = count;
    }
  }
  return found;
}

void GG_PositionMarksRegular(GGGlyphBuffer* b, uint32_t start, uint32_t end) {
  GGGlyph* g = b->glyphs;
  float baseAdvance = 0;
  for (uint32_t k = start; k < end; ++k) {
    if (g[k].fOffsetInsideCluster == 0) {
      baseAdvance = g[k].fGlyphX.fFloat;
    } else if (!(g[k].fGlyphDirLevel & 1) && baseAdvance > 0) {
      g[k].fGlyphX.fFloat = baseAdvance;
    }
  }
}

void GG_PositionRegularRun(GGGlyphBuffer* b, uint32_t start, uint32_t end) {
  const bool marks = GG_MarkClustersRegular(b, start, end);
  uint32_t i = start;
  while (i < end) {
    GGGlyph& first = b->glyphs[i];
    uint32_t e = i + 1;
    while (e < end && b->glyphs[e].fGlyphGlypher == first.fGlyphGlypher &&
           b->glyphs[e].fGlyphRunIndex == first.fGlyphRunIndex)
      e++;
    if (first.fGlyphGlypher) {
      if (dynamic_cast<LWFont*>(first.fGlyphGlypher)) {
        first.fGlyphGlypher->positionGlyphs(&first, e - i);  // also sets the vertical shift
      } else {
        first.fGlyphGlypher->positionGlyphs(&first, e - i);
        for (uint32_t k = i; k < e; ++k) b->glyphs[k].fGlyphY.fFloat = b->glyphs[k].fGlyphYExtra;
      }
    }
    i = e;
  }
  if (marks) GG_PositionMarksRegular(b, start, end);
}

int32_t GG_ShapeRegularRun(GGGlyphBuffer* b, uint32_t start, uint32_t end, uint32_t needs) {
  int32_t change = 0;
  if (needs & GGNeedsArabic) change += LWUSUB_ShapeArabic(b, start, end);
  change += LWUSUB_GenerateLigatures(b, start, uint32_t(int64_t(end) + change));
  GG_PositionRegularRun(b, start, uint32_t(int64_t(end) + change));
  return change;
}

namespace {

// A glyph's glypher becomes an object glypher: its metrics (scaled by the glyph's size when scaleable) go into a run
// of their own, glyph 1, size 1 when not scaleable.
void attachObjectGlypher(GGGlyphBuffer* b, uint32_t i, pf::Object* object, LWGlypher* glypher) {
  GG_RetainGlypher(b, object);
  GGGlyph& g = b->glyphs[i];
  LWFontMetrics m = glypher->metrics();
  if (glypher->isScaleable()) m = ScaleMetrics(m, g.fGlyphScale);
  g.fGlyphRunIndex = GRA_DuplicateAttributesAtIndexWithFontMetrics(b->runTable, g.fGlyphRunIndex, m);
  g.fGlyphGID = GGGIDInlineImage;
  g.fGlyphGlypher = glypher;
  if (!glypher->isScaleable()) g.fGlyphScale = 1.0f;
}

LWFontMetrics glypherMetrics(const GGGlyph& g) { return g.fGlyphGlypher ? g.fGlyphGlypher->metrics() : LWFontMetrics{}; }

void attachStringGlypher(GGGlyphBuffer* b, uint32_t i, const pf::AttributedString& text, const pf::String& string) {
  GGGlyph& g = b->glyphs[i];
  if (g.fGlyphOffset >= text.length()) return;
  pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(g.fGlyphOffset);
  LWEffectiveCharacterAttributes* effective = LWEffectiveCharacterAttributesCache::shared().attributesFor(attributes.get());
  auto glypher = pf::make<LWStringGlyphGlypher>(*effective, string, (g.fGlyphDirLevel & 1) ? 3 : 0, false, false);
  GG_RetainGlypher(b, glypher.get());
  g.fGlyphGlypher = glypher.get();
  g.fGlyphGID = GGGIDSingleGlyph;
  g.fGlyphScale = 1.0f;
}

}  // namespace

void GG_GenerateVariableGlyphs(GGGlyphBuffer* b, const pf::AttributedString& text, LWGlyphGenerationResolver* resolver) {
  for (uint32_t i = 0; i < b->count; ++i) {
    const uint32_t c = b->glyphs[i].fGlyphUnicode;
    if (c >= 0xF7EC && c <= 0xF7FF) {
      if (!resolver) continue;
      pf::String string = resolver->variableString(0xF7FF - c);
      if (!string.isNull()) attachStringGlypher(b, i, text, string);
    } else if (c == 0xF6FC && b->glyphs[i].fGlyphOffset < text.length()) {
      pf::Ref<pf::Object> object = text.attributeAtIndex(kInlineDateKey, b->glyphs[i].fGlyphOffset);
      auto* date = dynamic_cast<LWInlineDate*>(object.get());
      if (!date) continue;
      pf::String string;
      if (date->dateType() == 1 || date->dateType() == 2) {
        pf::Ref<pf::Date> when = resolver ? (date->dateType() == 1 ? resolver->creationDate() : resolver->openingDate())
                                          : nullptr;
        if (!when) continue;
        string = date->getStringForDate(*when);
        if (string.isNull()) continue;
      } else {
        string = pf::String(u"???");
      }
      attachStringGlypher(b, i, text, string);
    } else if (c == 0xF6FB && b->glyphs[i].fGlyphOffset < text.length()) {
      // A bookmark takes no room: a marker glypher with its target's placement.
      pf::Ref<pf::Object> object = text.attributeAtIndex(kInlineBookmarkKey, b->glyphs[i].fGlyphOffset);
      auto* bookmark = dynamic_cast<LWBookmark*>(object.get());
      if (!bookmark) continue;
      GGGlyph& g = b->glyphs[i];
      auto glypher = pf::make<LWBookmarkGlypher>(pf::Ref<LWBookmark>(bookmark), glypherMetrics(g));
      if (resolver) glypher->setPlacement(resolver->placementForTarget(bookmark->xRefTargetID()));
      GG_RetainGlypher(b, glypher.get());
      g.fGlyphGlypher = glypher.get();
      g.fGlyphGID = GGGIDSingleGlyph;
      g.fGlyphX.fFloat = 0;
    }
  }
}

void GG_GenerateHiddenTextGlyphs(GGGlyphBuffer* b) {
  for (uint32_t i = 0; i < b->count; ++i) {
    GGGlyph& g = b->glyphs[i];
    if (g.fGlyphUnicode != 0xF40E) continue;
    const GRARunAttributes* run = runOf(b, g);
    auto glypher = pf::make<LWHiddenTextGlypher>(glypherMetrics(g), run ? run->characterInsertionDeletionAuthorID : 0);
    GG_RetainGlypher(b, glypher.get());
    g.fGlyphGlypher = glypher.get();
    g.fGlyphGID = GGGIDSingleGlyph;
  }
}

void GG_GenerateInlineImageGlyphs(GGGlyphBuffer* b, const pf::AttributedString& text) {
  for (uint32_t i = 0; i < b->count; ++i) {
    GGGlyph& g = b->glyphs[i];
    if (g.fGlyphUnicode != 0xFFFC || g.fGlyphOffset >= text.length()) continue;
    pf::Ref<pf::Object> object = text.attributeAtIndex(kInlineElementObjectKey, g.fGlyphOffset);
    auto* image = dynamic_cast<LWInlineImage*>(object.get());
    if (!image) continue;
    if (image->wrapAroundType() && image->wrapAroundType()->value() != 0) {
      auto glypher = pf::make<LWWrapableInlineImageGlypher>(image, glypherMetrics(g));
      attachObjectGlypher(b, i, glypher.get(), glypher.get());
    } else {
      pf::Ref<LWInlineImageRendering> rendering = LWInlineImageRendering::renderingForInlineImage(*image);
      attachObjectGlypher(b, i, rendering.get(), rendering.get());
    }
  }
}

void GG_ApplySupersub(GGGlyphBuffer* b) {
  constexpr float kScale = 0.58f, kSuperscriptShift = 0.42f, kSubscriptShift = -0.125f;
  for (uint32_t i = 0; i < b->count; ++i) {
    GGGlyph& g = b->glyphs[i];
    const GRARunAttributes* run = runOf(b, g);
    if (!run || (run->supersubType != 1 && run->supersubType != 2)) continue;
    if (g.fGlyphGID == GGGIDInlineContainer || g.fGlyphGID == GGGIDSingleGlyph) continue;
    float scale = g.fGlyphScale;
    g.fGlyphYExtra = (run->supersubType == 1 ? kSuperscriptShift : kSubscriptShift) * scale;
    g.fGlyphScale = scale * kScale;
  }
}

void GG_PerformCaseMappings(GGGlyphBuffer* b) {
  uint32_t i = 0;
  while (i < b->count) {
    uint32_t index = b->glyphs[i].fGlyphRunIndex;
    uint32_t end = i + 1;
    while (end < b->count && b->glyphs[end].fGlyphRunIndex == index) end++;
    const GRARunAttributes* run = runOf(b, b->glyphs[i]);
    if (run && run->caseType != 0) end = uint32_t(int64_t(end) + LWUSUB_ChangeCaseInRun(b, run->caseType, i, end));
    i = end;
  }
}

void GG_ShapeGlyphs(GGGlyphBuffer* b) { GG_ShapeGlyphs(b, nullptr, nullptr); }

uint32_t GG_ScanForShapingNeeds(const GGGlyphBuffer* b) {
  constexpr uint32_t kAll = 0x1FF;
  uint32_t needs = b->paragraphDirection == 3 ? uint32_t(GGNeedsBidi) : 0u;
  uint32_t lastRun = 0xFFFFFFFF;
  for (uint32_t i = 0; i < b->count && needs != kAll; ++i) {
    const GGGlyph& g = b->glyphs[i];
    const int16_t d = g.fGlyphDirection;
    if (d == LWBidiR || d == LWBidiHebrewLetter) needs |= GGNeedsBidi;
    if (d == LWBidiAL) needs |= GGNeedsBidi | GGNeedsArabic;
    if (g.fGlyphIsMarker) needs |= GGNeedsMarkers;
    const uint32_t c = g.fGlyphUnicode;
    if (c == 0x00AD) needs |= GGNeedsBidi;
    if (c >= 0xF40E && c <= 0xFFFC) {
      if ((c >= 0xF7EC && c <= 0xF7FF) || c == 0xF6FB || c == 0xF6FC) needs |= GGNeedsVariables;
      if (c == 0xF701) needs |= GGNeedsCustomInlines;
      if (c == 0xFFFC) needs |= GGNeedsInlineImages;
      if (c == 0xF40E) needs |= GGNeedsHiddenText;
    }
    if (g.fGlyphRunIndex != lastRun) {
      lastRun = g.fGlyphRunIndex;
      if (const GRARunAttributes* run = runOf(b, g)) {
        if (run->caseType != 0) needs |= GGNeedsCaseMapping;
        if (run->supersubType != 0) needs |= GGNeedsSupersub;
      }
    }
  }
  return needs;
}

void GG_ShapeGlyphs(GGGlyphBuffer* b, const pf::AttributedString* text, LWGlyphGenerationResolver* resolver) {
  GG_ShapeRuns(b, GG_PrepareShaping(b, text, resolver));
}

uint32_t GG_PrepareShaping(GGGlyphBuffer* b, const pf::AttributedString* text, LWGlyphGenerationResolver* resolver) {
  const uint32_t needs = GG_ScanForShapingNeeds(b);
  // Arabic-Indic digits and embedding characters typed into the text also take the algorithm in a left-to-right
  // paragraph (their levels are not 0).
  bool numbers = false;
  if (!(needs & (GGNeedsBidi | GGNeedsMarkers)))
    for (uint32_t i = 0; i < b->count && !numbers; ++i) {
      const int16_t d = b->glyphs[i].fGlyphDirection;
      numbers = d == LWBidiAN || d == LWBidiLRE || d == LWBidiLRO || d == LWBidiRLE || d == LWBidiRLO;
    }
  if (needs & GGNeedsMarkers) {
    if (b->currentDirection != 0) GG_PushMarker(b, 0x202C);
    GG_ResolveDirectionsAndRemoveMarkers(b, b->paragraphDirection, true);
  } else if ((needs & GGNeedsBidi) || numbers) {
    GG_ResolveDirectionsAndRemoveMarkers(b, b->paragraphDirection, true);
  }
  if (needs & GGNeedsBidi) LWUSUB_ResolveRTLHyphensAndMirroring(b, 0, b->count);
  if ((needs & GGNeedsVariables) && text) GG_GenerateVariableGlyphs(b, *text, resolver);
  if (needs & GGNeedsHiddenText) GG_GenerateHiddenTextGlyphs(b);
  if ((needs & GGNeedsInlineImages) && text) GG_GenerateInlineImageGlyphs(b, *text);
  if (needs & GGNeedsSupersub) GG_ApplySupersub(b);
  if (needs & GGNeedsCaseMapping) GG_PerformCaseMappings(b);
  return needs;
}

void GG_ShapeRuns(GGGlyphBuffer* b, uint32_t needs) {
  uint32_t start = 0;
  while (start < b->count) {
    bool openType = false;
    uint32_t end = GG_FindNextShapingRun(b, start, &openType);
    int32_t added = openType ? GG_ShapeOpenTypeRun(b, start, end) : GG_ShapeRegularRun(b, start, end, needs);
    start = uint32_t(int64_t(end) + added);
  }
  GG_MarkLineBreaksAndHideInvisibles(b, 0, b->count);
}

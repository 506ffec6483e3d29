#include "layout/opentype/LWOTShaper.h"

#include <algorithm>

#include "layout/fonts/LWFont.h"
#include "layout/opentype/LWOTEngine.h"
#include "layout/shaping/LWUnicodeSubstitution.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

namespace {

constexpr uint32_t kArab = GGTag('a', 'r', 'a', 'b');
constexpr uint32_t kSyrc = GGTag('s', 'y', 'r', 'c');
constexpr uint32_t kHebr = GGTag('h', 'e', 'b', 'r');

constexpr LWOTOptionalFeature kOptionalFeatures[] = {
    {0x80, GGTag('s', 'm', 'c', 'p'), 0},
    {0x100000, GGTag('c', '2', 's', 'c'), 0},
    {0x20, GGTag('t', 'i', 't', 'l'), 0},
    {0x1000, GGTag('l', 'n', 'u', 'm'), GGTag('t', 'n', 'u', 'm')},
    {0x2000, GGTag('l', 'n', 'u', 'm'), GGTag('p', 'n', 'u', 'm')},
    {0x4000, GGTag('o', 'n', 'u', 'm'), GGTag('p', 'n', 'u', 'm')},
    {0x8000, GGTag('o', 'n', 'u', 'm'), GGTag('t', 'n', 'u', 'm')},
    {0x10, GGTag('s', 'w', 's', 'h'), 0},
    {0x100, GGTag('s', 'u', 'p', 's'), 0},
    {0x200, GGTag('s', 'i', 'n', 'f'), GGTag('s', 'u', 'b', 's')},
    {0x8, GGTag('o', 'r', 'd', 'n'), 0},
    {0x4, GGTag('f', 'r', 'a', 'c'), 0},
    {0x400, GGTag('n', 'u', 'm', 'r'), 0},
    {0x800, GGTag('d', 'n', 'o', 'm'), 0},
    {0x40, GGTag('c', 'a', 'l', 't'), 0},
    {0x1, GGTag('l', 'i', 'g', 'a'), GGTag('c', 'l', 'i', 'g')},
    {0x2, GGTag('d', 'l', 'i', 'g'), 0},
    {0x10000, GGTag('s', 'a', 'l', 't'), 0},
    {0x20000, GGTag('j', 'a', 'l', 't'), 0},
    {0x40000, GGTag('h', 'i', 's', 't'), 0},
    {0x80000, GGTag('h', 'l', 'i', 'g'), 0},
};

// The positioning features of a script, in order.
struct PositioningProgram {
  uint32_t script;
  uint32_t features[4];
};
constexpr PositioningProgram kPositioning[] = {
    {kArab, {GGTag('c', 'u', 'r', 's'), GGTag('k', 'e', 'r', 'n'), GGTag('m', 'a', 'r', 'k'), GGTag('m', 'k', 'm', 'k')}},
    {kHebr, {GGTag('k', 'e', 'r', 'n'), GGTag('m', 'a', 'r', 'k'), 0, 0}},
    {0, {GGTag('k', 'e', 'r', 'n'), GGTag('m', 'a', 'r', 'k'), GGTag('m', 'k', 'm', 'k'), 0}},
};

}  // namespace

const LWOTOptionalFeature* LWOTOptionalFeatures(uint32_t* count) {
  *count = sizeof(kOptionalFeatures) / sizeof(kOptionalFeatures[0]);
  return kOptionalFeatures;
}

int32_t LWOTPositionGlyphs(LWFont* font, GGGlyph* glyphs, uint32_t count, bool rtl) {
  const std::vector<uint16_t>& widths = font->designUnitsWidths();
  uint32_t units = font->getUnitsPerEM();
  int32_t pen = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t glyph = glyphs[i].fGlyphGID;
    int32_t width = 0;
    if (glyph < widths.size()) {
      width = widths[glyph];
    } else if (glyph >= 0xFFE6 && glyph <= 0xFFFD) {
      width = int32_t(float(units) * LWFont::getSpecialGlyphWidth(glyph));
    }
    if (rtl) pen -= width;
    glyphs[i].fGlyphX.fInt = pen;
    glyphs[i].fGlyphY.fInt = 0;
    if (!rtl) pen += width;
  }
  return pen;
}

namespace {

// Whether the optional feature bit applies to glyph i: its run's feature bits when the buffer has runs, else the
// run's mask.
bool featureBitAt(const GGGlyphBuffer* buffer, uint32_t i, uint32_t mask, uint32_t featureMask) {
  const GRARunTable* runs = buffer->runTable;
  const uint32_t index = buffer->glyphs[i].fGlyphRunIndex;
  if (runs && index < runs->count) return (runs->records[index].opentypeFeatures & mask) != 0;
  return (featureMask & mask) != 0;
}

// Whether every glyph of [from, to) takes the same optional features.
bool uniformFeatures(const GGGlyphBuffer* buffer, uint32_t from, uint32_t to) {
  const GRARunTable* runs = buffer->runTable;
  if (!runs || from >= to) return true;
  const uint32_t first = buffer->glyphs[from].fGlyphRunIndex;
  const uint32_t bits = first < runs->count ? runs->records[first].opentypeFeatures : 0;
  for (uint32_t i = from + 1; i < to; ++i) {
    const uint32_t index = buffer->glyphs[i].fGlyphRunIndex;
    if (index == first) continue;
    if ((index < runs->count ? runs->records[index].opentypeFeatures : 0) != bits) return false;
  }
  return true;
}

}  // namespace

uint32_t LWOTResolveLanguage(LWFont* font, uint32_t script, uint32_t language) {
  if (language != LWOTDefaultLanguage && !LWGSUB_SupportsLanguage(font->gsub(), script, language))
    return LWOTDefaultLanguage;
  return language;
}

void LWOTAnalyseJoining(GGGlyphBuffer* buffer, uint32_t from, uint32_t to, uint32_t script) {
  if (script == kArab) LWUSUB_AnalyseArabicCursivity(buffer, from, to);
  if (script == kSyrc) LWUSUB_AnalyseSyriacCursivity(buffer, from, to);
}

int32_t LWOTSubstituteRun(LWFont* font, GGGlyphBuffer* buffer, uint32_t from, uint32_t to, uint32_t script,
                          uint32_t language, uint32_t featureMask) {
  LWGSUB gsub{font->gsub(), font->gdef()};
  if (!gsub.table || from >= to) return 0;
  int32_t change = 0;
  auto end = [&] { return uint32_t(int64_t(to) + change); };
  if (script == kArab || script == kSyrc) {
    change += LWGSUB_ApplyFeatureWithRange(gsub, GGTag('c', 'c', 'm', 'p'), script, language, buffer, from, end());
    change += script == kArab ? LWGSUB_ApplyArabicCursiveFeatures(gsub, language, buffer, from, end())
                              : LWGSUB_ApplySyriacCursiveFeatures(gsub, language, buffer, from, end());
    change += LWGSUB_ApplyFeatureWithRange(gsub, GGTag('r', 'l', 'i', 'g'), script, language, buffer, from, end());
    change += LWGSUB_ApplyFeatureWithRange(gsub, GGTag('c', 'a', 'l', 't'), script, language, buffer, from, end());
  } else {
    change += LWGSUB_ApplyFeatureWithRange(gsub, GGTag('c', 'c', 'm', 'p'), script, language, buffer, from, end());
    change += LWGSUB_ApplyFeatureWithRange(gsub, GGTag('l', 'o', 'c', 'l'), script, language, buffer, from, end());
  }
  // Optional features: over the whole run when its glyphs agree on them, else over each stretch of glyphs whose
  // run has the feature's bit.
  const bool uniform = uniformFeatures(buffer, from, end());
  uint32_t left = featureMask;
  for (const LWOTOptionalFeature& row : kOptionalFeatures) {
    if (!left) break;
    if (!(featureMask & row.mask)) continue;
    left &= ~row.mask;
    if (uniform) {
      change += LWGSUB_ApplyFeatureWithRange(gsub, row.feature, script, language, buffer, from, end());
      if (row.secondFeature)
        change += LWGSUB_ApplyFeatureWithRange(gsub, row.secondFeature, script, language, buffer, from, end());
      continue;
    }
    uint32_t i = from;
    while (i < end()) {
      if (!featureBitAt(buffer, i, row.mask, featureMask)) {
        i++;
        continue;
      }
      uint32_t j = i + 1;
      while (j < end() && featureBitAt(buffer, j, row.mask, featureMask)) j++;
      int32_t stretch = LWGSUB_ApplyFeatureWithRange(gsub, row.feature, script, language, buffer, i, j);
      if (row.secondFeature)
        stretch += LWGSUB_ApplyFeatureWithRange(gsub, row.secondFeature, script, language, buffer, i,
                                                uint32_t(int64_t(j) + stretch));
      change += stretch;
      i = uint32_t(int64_t(j) + stretch);
    }
  }
  return change;
}

void LWOTPositionRun(LWFont* font, GGGlyphBuffer* buffer, uint32_t from, uint32_t to, uint32_t script,
                     uint32_t language, bool rtl) {
  LWGPOS gpos{font->gpos(), font->gdef()};
  int32_t pen = LWOTPositionGlyphs(font, buffer->glyphs + from, to - from, rtl);
  GG_SetNextPos(buffer, pen, 0, from, to);
  GG_SetPositionAsRTL(buffer, rtl);
  if (!gpos.table) return;
  const PositioningProgram* program = kPositioning;
  while (program->script && program->script != script) program++;
  if (LWOTEngineVariantsForTesting().positioningFeaturesMerged) {
    std::vector<uint16_t> lookups;
    for (uint32_t feature : program->features) {
      LWFI* info = feature ? LWOT_GetFeatureInfo(gpos.table, script, language, feature) : nullptr;
      if (!info) continue;
      lookups.insert(lookups.end(), info->lookupIndices->values.begin(),
                     info->lookupIndices->values.begin() + info->lookupIndices->count);
      LWFI_Dispose(info);
    }
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    for (uint16_t lookup : lookups) LWGPOS_ApplyLookup(gpos, lookup, buffer, from, to, from, to);
  } else {
    for (uint32_t feature : program->features)
      if (feature) LWGPOS_ApplyFeatureWithRange(gpos, feature, script, language, buffer, from, to);
  }
  GG_AdjustToPosition(buffer, to);
}

int32_t LWOTShapeRun(LWFont* font, GGGlyphBuffer* buffer, uint32_t from, uint32_t to, uint32_t script,
                     uint32_t language, bool rtl, uint32_t featureMask) {
  if (to > buffer->count) to = buffer->count;
  if (from >= to) return 0;
  LWGDEF_ProcessGlyphs(font->gdef(), buffer->glyphs + from, to - from, true);
  language = LWOTResolveLanguage(font, script, language);
  int32_t change = 0;
  if (font->gsub()) {
    LWOTAnalyseJoining(buffer, from, to, script);
    change = LWOTSubstituteRun(font, buffer, from, to, script, language, featureMask);
  }
  LWOTPositionRun(font, buffer, from, uint32_t(int64_t(to) + change), script, language, rtl);
  return change;
}

void LWOTShapeText(LWFont* font, const uint32_t* text, uint32_t count, uint32_t script, uint32_t language, bool rtl,
                   uint32_t featureMask, GGGlyphBuffer* buffer) {
  for (uint32_t i = 0; i < count; ++i) {
    GGGlyph g{};
    g.fGlyphUnicode = text[i];
    g.fGlyphOffset = i;
    g.fGlyphScript = script;
    g.fGlyphGlypher = font;
    g.fGlyphScale = 1.0f;
    g.fGlyphCharacterCount = 1;
    g.fGlyphDirLevel = rtl ? 1 : 0;
    g.fGlyphContextualFormType = GGFormIsolated;
    g.fGlyphJoiningClass = static_cast<int16_t>(LWUDBGetArabicJoiningClass(text[i]));
    g.fGlyphGID = font->getGlyphID(text[i]);
    GG_AppendGlyph(buffer, g);
  }
  LWOTShapeRun(font, buffer, buffer->count - count, buffer->count, script, language, rtl, featureMask);
}

std::vector<uint32_t> LWOTCodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
    uint32_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      i++;
      continue;
    }
    uint32_t c = n == 1 ? b : b & (0x7F >> n);
    bool ok = true;
    for (uint32_t k = 1; k < n; ++k) {
      uint8_t t = uint8_t(s[i + k]);
      if ((t & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (t & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    i += ok ? n : 1;
  }
  return out;
}

#include "layout/opentype/LWOTShaper.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

// The positioning features of a script; their lookups run together, in the font's lookup-list order.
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
  // The pen stops at the largest position rather than overflow (a run of millions of glyphs from outside text).
  int64_t pen = 0;
  constexpr int64_t kLargest = INT32_MAX, kSmallest = -int64_t(INT32_MAX);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t glyph = glyphs[i].fGlyphGID;
    int32_t width = 0;
    if (glyph < widths.size()) {
      width = widths[glyph];
    } else if (glyph >= 0xFFE6 && glyph <= 0xFFFD) {
      width = int32_t(float(units) * LWFont::getSpecialGlyphWidth(glyph));
    }
    if (rtl) pen = std::max(kSmallest, pen - width);
    glyphs[i].fGlyphX.fInt = int32_t(pen);
    glyphs[i].fGlyphY.fInt = 0;
    glyphs[i].fGlyphAttachedToBase = 0;
    if (!rtl) pen = std::min(kLargest, pen + width);
  }
  return int32_t(pen);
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

namespace {

// The order fonts expect of the marks on one base, where it is not the Unicode order of their combining classes:
// the fixed-position classes of the Hebrew points in the order fonts of pointed Hebrew are made for, and shadda
// before the other Arabic vowel marks. Rows of {combining class, order}; other classes order as themselves.
constexpr uint8_t kMarkOrder[][2] = {
    {10, 22} /* sheva */,  {11, 15} /* hataf segol */, {12, 16} /* hataf patah */, {13, 17} /* hataf qamats */,
    {14, 23} /* hiriq */,  {15, 18} /* tsere */,       {16, 19} /* segol */,       {17, 20} /* patah */,
    {18, 21} /* qamats */, {19, 14} /* holam */,       {20, 24} /* qubuts */,      {21, 12} /* dagesh */,
    {22, 25} /* meteg */,  {23, 13} /* rafe */,        {24, 10} /* shin dot */,    {25, 11} /* sin dot */,
    {27, 28} /* fathatan */, {28, 29} /* dammatan */, {29, 30} /* kasratan */, {30, 31} /* fatha */,
    {31, 32} /* damma */,    {32, 33} /* kasra */,    {33, 27} /* shadda */,
};

constexpr std::array<uint8_t, 256> markOrderTable() {
  std::array<uint8_t, 256> order{};
  for (uint32_t c = 0; c < 256; ++c) order[c] = uint8_t(c);
  for (const auto& row : kMarkOrder) order[row[0]] = row[1];
  return order;
}
constexpr std::array<uint8_t, 256> kMarkOrderOfClass = markOrderTable();

// The order of a character among the marks on its base; 0 for starters.
uint32_t markOrder(uint32_t c) {
  if (!LWUDB_ISNonSpacingMark(c)) return 0;
  return kMarkOrderOfClass[LWUDBGetCombiningClass(c) & 0xFF];
}

// The Arabic modifier combining marks (hamza above and below, the small high and low marks that modify a letter
// rather than voice it): each goes first among the marks on its base, before the vowels and shadda, whatever its
// combining class, as fonts of Arabic expect.
bool isModifierCombiningMark(uint32_t c) {
  switch (c) {
    case 0x0654: case 0x0655: case 0x0658: case 0x06DC: case 0x06E3: case 0x06E7: case 0x06E8:
    case 0x08CA: case 0x08CB: case 0x08CD: case 0x08CE: case 0x08CF: case 0x08D3: case 0x08F3:
      return true;
    default:
      return false;
  }
}

// Moves the modifier combining marks of a sorted stretch of marks [first, end) to its start: of the marks of class
// 220 and then of class 230, those that lead their class and are modifier marks, in their order.
void moveModifierMarksFirst(GGGlyph* g, uint32_t first, uint32_t end) {
  uint32_t start = first, i = first;
  for (uint32_t cc : {220u, 230u}) {
    while (i < end && LWUDBGetCombiningClass(g[i].fGlyphUnicode) < cc) i++;
    if (i == end) break;
    if (LWUDBGetCombiningClass(g[i].fGlyphUnicode) != cc) continue;
    uint32_t j = i;
    while (j < end && LWUDBGetCombiningClass(g[j].fGlyphUnicode) == cc && isModifierCombiningMark(g[j].fGlyphUnicode))
      j++;
    if (i == j) continue;
    std::rotate(g + start, g + i, g + j);
    start += j - i;
    i = j;
  }
}

}  // namespace

int32_t LWOTNormalizeMarks(LWFont* font, GGGlyphBuffer* buffer, uint32_t from, uint32_t to) {
  to = std::min(to, buffer->count);
  GGGlyph* g = buffer->glyphs;
  // Marks in order: a stable insertion sort of each stretch of marks by their order. Longer stretches than any
  // writing system puts on one base are left as they stand.
  constexpr uint32_t kMostMarks = 32;
  uint32_t orders[kMostMarks];
  for (uint32_t i = from; i < to;) {
    if (g[i].fGlyphCharacterCount != 1 || !markOrder(g[i].fGlyphUnicode)) {
      i++;
      continue;
    }
    uint32_t j = i;
    while (j < to && g[j].fGlyphCharacterCount == 1 && !g[j].fGlyphIsPartial) {
      uint32_t order = markOrder(g[j].fGlyphUnicode);
      if (!order) break;
      if (j - i < kMostMarks) orders[j - i] = order;
      j++;
    }
    if (j - i > 1 && j - i <= kMostMarks) {
      for (uint32_t k = 1; k < j - i; ++k) {
        const uint32_t order = orders[k];
        if (orders[k - 1] <= order) continue;
        const GGGlyph moved = g[i + k];
        uint32_t m = k;
        for (; m > 0 && orders[m - 1] > order; --m) {
          g[i + m] = g[i + m - 1];
          orders[m] = orders[m - 1];
        }
        g[i + m] = moved;
        orders[m] = order;
      }
      moveModifierMarksFirst(g, i, j);
    }
    i = j;
  }
  // Marks composed with their base where the font has the composed character, unless a mark of the same or a higher
  // class stands between them.
  int32_t change = 0;
  int64_t starter = -1;
  uint32_t lastClass = 0;  // of the last mark kept after the starter; 0: none yet
  for (uint32_t i = from; i < uint32_t(int64_t(to) + change);) {
    const GGGlyph& c = g[i];
    const uint32_t cls = c.fGlyphCharacterCount == 1 && !c.fGlyphIsPartial && LWUDB_ISNonSpacingMark(c.fGlyphUnicode)
                             ? LWUDBGetCombiningClass(c.fGlyphUnicode)
                             : 0;
    if (!cls) {
      starter = c.fGlyphIsPartial ? -1 : int64_t(i);
      lastClass = 0;
      i++;
      continue;
    }
    if (starter >= 0 && (lastClass == 0 || lastClass < cls) && g[starter].fGlyphRunIndex == c.fGlyphRunIndex) {
      const uint32_t composite = LWUDBGetComposition(g[starter].fGlyphUnicode, c.fGlyphUnicode);
      const uint16_t glyph = composite ? font->getGlyphID(composite) : 0;
      if (glyph && glyph != LWGlypherNoGlyph) {
        const uint32_t base = uint32_t(starter);
        change += i == base + 1 ? GG_ManyToOne(buffer, base, 2) : GG_Ligate(buffer, base, i);
        g = buffer->glyphs;
        g[base].fGlyphUnicode = composite;
        g[base].fGlyphGID = glyph;
        continue;  // the glyph after the removed mark now stands at i
      }
    }
    lastClass = cls;
    i++;
  }
  return change;
}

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

void LWOTShapingLookups(LWFont* font, uint32_t script, uint32_t language, uint32_t mask, std::vector<uint16_t>& gsub,
                        std::vector<uint16_t>& gpos) {
  auto add = [&](const LWOTLayoutTable* table, uint32_t s, uint32_t feature, std::vector<uint16_t>& out) {
    if (!table || !feature) return;
    const std::vector<uint16_t>& lookups = table->featureLookups(s, language, feature);
    out.insert(out.end(), lookups.begin(), lookups.end());
    // Greek takes the Latin lookups of a font without Greek ones.
    if (s == GGTag('g', 'r', 'e', 'k')) {
      const std::vector<uint16_t>& latin = table->featureLookups(GGTag('l', 'a', 't', 'n'), language, feature);
      out.insert(out.end(), latin.begin(), latin.end());
    }
  };
  if (const LWOTLayoutTable* table = font->gsub()) {
    add(table, script, GGTag('c', 'c', 'm', 'p'), gsub);
    if (script == kArab || script == kSyrc) {
      for (uint32_t form : {GGTag('i', 's', 'o', 'l'), GGTag('f', 'i', 'n', 'a'), GGTag('f', 'i', 'n', '2'),
                            GGTag('f', 'i', 'n', '3'), GGTag('m', 'e', 'd', 'i'), GGTag('m', 'e', 'd', '2'),
                            GGTag('i', 'n', 'i', 't')})
        add(table, script, form, gsub);
      add(table, script, GGTag('r', 'l', 'i', 'g'), gsub);
      add(table, script, GGTag('c', 'a', 'l', 't'), gsub);
    } else {
      add(table, script, GGTag('l', 'o', 'c', 'l'), gsub);
    }
    for (const LWOTOptionalFeature& row : kOptionalFeatures) {
      if (!(mask & row.mask)) continue;
      add(table, script, row.feature, gsub);
      add(table, script, row.secondFeature, gsub);
    }
  }
  if (const LWOTLayoutTable* table = font->gpos()) {
    const PositioningProgram* program = kPositioning;
    while (program->script && program->script != script) program++;
    for (uint32_t feature : program->features) add(table, script, feature, gpos);
  }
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
  LWGPOS_ApplyFeaturesWithRange(gpos, program->features, 4, script, language, buffer, from, to);
  GG_AdjustToPosition(buffer, to);
}

int32_t LWOTShapeRun(LWFont* font, GGGlyphBuffer* buffer, uint32_t from, uint32_t to, uint32_t script,
                     uint32_t language, bool rtl, uint32_t featureMask) {
  if (to > buffer->count) to = buffer->count;
  if (from >= to) return 0;
  int32_t change = LWOTNormalizeMarks(font, buffer, from, to);
  to = uint32_t(int64_t(to) + change);
  LWGDEF_ProcessGlyphs(font->gdef(), buffer->glyphs + from, to - from, true);
  language = LWOTResolveLanguage(font, script, language);
  if (font->gsub()) {
    LWOTAnalyseJoining(buffer, from, to, script);
    const int32_t substituted = LWOTSubstituteRun(font, buffer, from, to, script, language, featureMask);
    change += substituted;
    to = uint32_t(int64_t(to) + substituted);
  }
  LWOTPositionRun(font, buffer, from, to, script, language, rtl);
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

/*
 * Turns one set line into words ready to draw. The index comes first: it maps glyphs to characters
 * through the text offsets, and the rest relies on it being usable. LWGlyphRunWordsOfLine then
 * walks the line's characters, closes a word where the level or style changes, and has WordBuilder
 * make it, either as one container glyph for an inline segment or as a strike of shaped glyphs.
 * Advances come from the line setter and glyphs from the shaping, so build() takes the difference
 * and spreads it over glyphs, kashidas and an added hyphen.
 */
#include "layout/linesetting/LWGlyphRunWords.h"

#include <algorithm>
#include <cmath>

#include "layout/fonts/LWFont.h"
#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/glyphs/GGInlineContainers.h"
#include "layout/glyphs/LWGlypher.h"
#include "layout/opentype/GGShapeGlyphs.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "layout/strikes/LWCGStrike.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

constexpr uint32_t kNone = UINT32_MAX;
constexpr char32_t kTatweel = 0x0640;

const GRARunAttributes* runOf(const GGGlyphBuffer* buffer, const GGGlyph& g) {
  if (!buffer->runTable || g.fGlyphRunIndex >= buffer->runTable->count) return nullptr;
  return &buffer->runTable->records[g.fGlyphRunIndex];
}

// Glyph IDs that stand for layout characters (tabs, breaks, fixed spaces, hidden glyphs) draw as the font's space.
uint16_t drawableGlyph(const GGGlyph& g) {
  if (g.fGlyphGID < GGGIDSlop) return g.fGlyphGID;
  if (auto* font = dynamic_cast<LWFont*>(g.fGlyphGlypher)) {
    const uint16_t space = font->getGlyphID(U' ');
    if (space != LWGlypherNoGlyph) return space;
  }
  return g.fGlyphGID;
}

// What the character shows in extracted text: breaks and other controls read as a space.
void appendText(std::u16string& out, char32_t c) {
  if (c < 0x20 || c == 0x2028 || c == 0x2029) c = U' ';
  if (c > 0xFFFF) {
    // UTF-16 surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D give 0xD83D
    // and whose lower ten bits 0x200 give 0xDE00.
    c -= 0x10000;
    out.push_back(char16_t(0xD800 + (c >> 10)));
    out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
  } else {
    out.push_back(char16_t(c));
  }
}

uint32_t unitsOf(char32_t c) { return c > 0xFFFF ? 2 : 1; }

// Object characters stand for text of their own (a reference, an autotitle, a note): their glyphs tell what shows.
bool isObjectCharacter(char32_t c) { return (c >= 0xF600 && c <= 0xF8FF) || c == 0xFFFC; }

// The kind of container an inline dictionary asks for, in the order citation, hyperlink, reference, autotitle.
bool containerKindOf(const pf::Dictionary* d, LWInlineContainerKind& kind, uint32_t& character) {
  if (!d) return false;
  static const struct {
    const char* key;
    LWInlineContainerKind kind;
    uint32_t character;
  } kKinds[] = {
      {"citation", LWInlineContainerKind::kCitation, kLWCitationObjectCharacter},
      {"hyperlink", LWInlineContainerKind::kHyperlink, kLWHyperlinkObjectCharacter},
      {"reference", LWInlineContainerKind::kReference, kLWReferenceObjectCharacter},
      {"autotitle", LWInlineContainerKind::kAutotitle, kLWAutotitleObjectCharacter},
  };
  // The first key found wins, so a dictionary with both citation and hyperlink counts as a
  // citation. kind and character are left as they were when none is found.
  for (const auto& row : kKinds)
    if (d->objectForKey(pf::String(row.key))) {
      kind = row.kind;
      character = row.character;
      return true;
    }
  return false;
}

int32_t intForKey(const pf::Dictionary* d, const char* key) {
  auto* n = dynamic_cast<const pf::Number*>(d->objectForKey(pf::String(key)));
  return n ? n->intValue() : 0;
}

}  // namespace

// Each early return leaves usable_ false and the tables empty, so the checks on the input come
// before the first table is filled. Characters, offsets, advances and levels must be parallel
// arrays of one length.
LWShapedParagraphIndex::LWShapedParagraphIndex(const LWParagraphGlyphs& p) {
  const uint32_t n = uint32_t(p.text.size());
  const GGGlyphBuffer* b = p.glyphs.get();
  if (!b || n == 0 || p.offsets.size() != n || p.advances.size() != n || p.levels.size() != n) return;
  const uint32_t base = p.offsets.front();
  // Offsets count UTF-16 units, so the last character adds one or two. The sum is 64-bit to keep
  // it from wrapping near the top of the 32-bit range.
  const uint64_t endUnit = uint64_t(p.offsets.back()) + unitsOf(p.text.back());
  // A character takes at most two units; a larger span for n characters means offsets that do not
  // belong to this text, and the test also bounds the table allocated next.
  if (endUnit <= base || endUnit - base > (uint64_t(n) * 2 + 2)) return;
  std::vector<uint32_t> characterOfUnit(size_t(endUnit - base), kNone);
  for (uint32_t c = 0; c < n; c++) {
    if (p.offsets[c] < base || p.offsets[c] - base >= characterOfUnit.size()) return;
    // Both units of a surrogate pair lead to the same character: characters of 1, 2 and 1 units at
    // offsets 10, 11 and 13 give the table 0, 1, 1, 2.
    for (uint32_t u = 0; u < unitsOf(p.text[c]) && p.offsets[c] - base + u < characterOfUnit.size(); u++)
      characterOfUnit[p.offsets[c] - base + u] = c;
  }
  glyphCharacter_.assign(b->count, kNone);
  styleRun_.assign(b->count, 0);
  firstGlyph_.assign(n + 1, kNone);
  firstGlyph_[n] = b->count;
  for (uint32_t g = 0; g < b->count; g++) {
    const GGGlyph& glyph = b->glyphs[g];
    styleRun_[g] = GG_ShouldBreakStyleBeforeGlyph(b, g) ? g : styleRun_[g - 1];
    if (glyph.fGlyphIsMarker || glyph.fGlyphOffset < base || glyph.fGlyphOffset - base >= characterOfUnit.size())
      continue;
    const uint32_t c = characterOfUnit[glyph.fGlyphOffset - base];
    glyphCharacter_[g] = c;
    if (c != kNone && firstGlyph_[c] == kNone) firstGlyph_[c] = g;
  }
  // Runs backwards so that a gap takes the value already settled after it. With a ligature over
  // characters 0 to 2 as glyph 0 and character 3 as glyph 1, firstGlyph_ becomes 0, 1, 1, 1, 2,
  // the last entry being the glyph count.
  for (uint32_t c = n; c-- > 0;)
    if (firstGlyph_[c] == kNone) firstGlyph_[c] = firstGlyph_[c + 1];
  usable_ = true;
}

uint32_t LWShapedParagraphIndex::styleOfCharacter(uint32_t c) const {
  const uint32_t g = firstGlyph_[c];
  // firstGlyph_ may lead to a later character's glyph, or past the end, so the glyph has to be
  // checked against c.
  if (g >= glyphCharacter_.size() || glyphCharacter_[g] != c) return kNone;
  return styleRun_[g];
}

namespace {

using Tatweel = LWTatweel;

}  // namespace

// Falls back in steps: no glyph and width 0 when the font lacks a tatweel, the nominal glyph at
// its scaled width when the run attributes are not at hand or shaping gives no positive advance,
// otherwise the shaped glyph. font must not be null.
LWTatweel LWShapeTatweel(const GGGlyphBuffer* paragraph, const GGGlyph& letter, LWFont* font) {
  LWTatweel t{font, letter.fGlyphScale};
  const uint16_t nominal = font->getGlyphID(kTatweel);
  if (nominal == LWGlypherNoGlyph || nominal == 0) return t;
  t.glyph = nominal;
  t.width = font->getGlyphWidth(nominal) * letter.fGlyphScale;
  if (!paragraph->runTable || letter.fGlyphRunIndex >= paragraph->runTable->count) return t;
  GGGlyphBufferHeld held = GG_AllocHeld();
  GGGlyphBuffer* buffer = held.get();
  GG_ResetForCharacterPushing(buffer, 3);
  // The copy keeps the letter's font and size and resets what belonged to the letter alone, such
  // as its ID, position, cluster and joining form. The run index is replaced too, as it refers to
  // the paragraph's run table and not to this buffer's.
  GGGlyph g = letter;
  g.fGlyphRunIndex = GG_StartNewRun(buffer, paragraph->runTable->records[letter.fGlyphRunIndex]);
  g.fGlyphUnicode = kTatweel;
  g.fGlyphOffset = 0;
  g.fGlyphGID = nominal;
  g.fGlyphIsPartial = 0;
  g.fGlyphCharacterCount = 1;
  g.fClusterSize = 1;
  g.fOffsetInsideCluster = 0;
  g.fGlyphX.fFloat = 0;
  g.fGlyphY.fFloat = 0;
  g.fGlyphYExtra = 0;
  g.fBaseIndex = 0;
  g.fGlyphDefinition = GGDefinitionUnknown;
  g.fGlyphJoiningClass = int16_t(LWUDBGetArabicJoiningClass(kTatweel));
  g.fGlyphContextualFormType = GGFormIsolated;
  g.fGlyphIsMarker = 0;
  g.fGlyphMarkedForKashida = 0;
  g.fGlyphMarkedForStretch = 0;
  GG_AppendGlyph(buffer, g);
  GG_ShapeGlyphs(buffer);
  for (uint32_t i = 0; i < buffer->count; i++) {
    const GGGlyph& shaped = buffer->glyphs[i];
    // A glyph from another font is passed over, since its ID would mean something else when drawn
    // with this font.
    if (shaped.fGlyphIsMarker || shaped.fGlyphGlypher != font || shaped.fGlyphGID >= GGGIDSlop) continue;
    if (shaped.fGlyphX.fFloat > 0) {
      t.glyph = shaped.fGlyphGID;
      t.width = shaped.fGlyphX.fFloat;
    }
    break;
  }
  return t;
}

namespace {

// Builds the words of one line. build() is const but writes through the references to tatweels and
// scratch, so two words cannot be built at the same time with one builder.
struct WordBuilder {
  const LWParagraphGlyphs& p;
  const LWShapedParagraphIndex& index;
  const GGGlyphBuffer* b;
  uint32_t lineStart, lineEnd;
  const std::vector<float>& advances;
  float hyphenAdvance;
  bool maqaf, kashidas;
  std::vector<Tatweel>& tatweels;  // shaped once per font and size

  LWInlineContainerFactory* containers;
  int16_t paragraphLevel;

  // Working arrays of build(), kept for the line's words so that a word allocates only what it keeps.
  struct Scratch {
    std::vector<float> extra;
    std::vector<uint8_t> consumed;
    std::vector<uint32_t> entryCharacter, starts, glyphCounts;
  };
  Scratch& scratch;

  // The inline segment a character's glyphs belong to, when a container should stand for it.
  pf::Dictionary* segmentOf(uint32_t c) const {
    if (!containers) return nullptr;
    const uint32_t g = index.firstGlyphOf(c);
    if (g >= b->count || index.characterOfGlyph(g) != c || !b->runTable) return nullptr;
    const uint32_t run = b->glyphs[g].fGlyphRunIndex;
    if (run >= b->runTable->count) return nullptr;
    pf::Dictionary* d = b->runTable->records[run].inlineDictionary;
    LWInlineContainerKind kind;
    uint32_t character;
    return containerKindOf(d, kind, character) ? d : nullptr;
  }

  // The line's piece of an inline segment as one container glyph; an empty word when the factory declines.
  bool buildContainer(uint32_t a, uint32_t z, int16_t level, pf::Dictionary* d, LWLineWord& word) const {
    uint32_t first = kNone, last = 0;
    for (uint32_t g = index.firstGlyphOf(a); g < b->count; g++) {
      const uint32_t c = index.characterOfGlyph(g);
      if (c == kNone) continue;
      if (c >= z) break;
      if (c < a) continue;
      if (first == kNone) first = g;
      last = g + 1;
    }
    LWInlineContainerKind kind;
    uint32_t character;
    if (first == kNone || !containerKindOf(d, kind, character)) return false;
    const uint32_t inlineStart = b->runTable->records[b->glyphs[first].fGlyphRunIndex].inlineStartOffset;
    GGGlyphBufferHeld held(GG_PackRangeWithAttributes(b, first, last, true));
    GGGlyphBuffer* packed = held.get();
    if (!packed) return false;
    // Offsets become relative to the start of the segment, also on a later line: with the segment
    // at 40, a glyph at 47 gets 7. The min() stops an offset before the start at 0 instead of
    // letting it wrap. The cache reset must follow, since it concerns the offsets changed here.
    for (uint32_t i = 0; i < packed->count; i++)
      if (!packed->glyphs[i].fGlyphIsMarker) packed->glyphs[i].fGlyphOffset -= std::min(inlineStart, packed->glyphs[i].fGlyphOffset);
    GG_ResetCharacterToGlyphOffsetCache(packed);
    const uint32_t firstOffset = b->glyphs[first].fGlyphOffset;
    LWInlineContainerRequest request{kind, d, packed, firstOffset >= inlineStart ? firstOffset - inlineStart : 0,
                                     paragraphLevel, firstOffset == inlineStart};
    LWGlypher* glypher = nullptr;
    pf::Ref<pf::Object> container = containers->makeInlineContainer(request, &glypher);
    // A container made adopts the packed glyphs.
    if (container) held.release();
    if (!container || !glypher) return false;
    word.location = a - lineStart;
    word.level = level;
    word.advances.assign(advances.begin() + (a - lineStart), advances.begin() + (z - lineStart));
    LWGlyphStrike e;
    e.glyph = GGGIDInlineContainer;
    e.count = (z - a) & 0x7FFF;
    e.advance = word.width();
    const LWFontMetrics metrics = glypher->metrics();
    GRARunAttributes run;
    GRA_FillDefaultAttributes(&run, metrics);
    run.characterInsertionDeletionType = intForKey(d, "insertion-deletion-type");
    run.characterInsertionDeletionAuthorID = uint32_t(intForKey(d, "author-id"));
    LWCGStrikeSetup setup;
    setup.glypher = glypher;
    setup.fontMetrics = metrics;
    setup.fontSize = 1;
    setup.dirLevel = level;
    auto parameters = LWCGStrikeParametersHeld::adopt(LWCGSP_AllocWithGlyphRunAttributes(run));
    word.strike = pf::make<LWCGStrike>(std::vector<LWGlyphStrike>{e}, setup, pf::Range{word.location, z - a}, parameters.get());
    // The setup holds a plain pointer to the glypher, so the word keeps the container it came
    // with.
    word.glypherOwner = std::move(container);
    word.ascent = metrics.ascent;
    word.descent = metrics.descent;
    word.leading = metrics.leading;
    word.drawnDescent = metrics.descent;
    word.glypherFlags = glypher->glypherFlags(nullptr) & (1 | 2 | 8);
    return true;
  }

  // a must be less than z, both being paragraph indexes inside the line; extra.back() below relies
  // on the word not being empty. A segment whose container cannot be made falls through to
  // ordinary glyphs.
  LWLineWord build(uint32_t a, uint32_t z, int16_t level) const {
    if (pf::Dictionary* d = segmentOf(a)) {
      LWLineWord container;
      if (buildContainer(a, z, level, d, container)) return container;
    }
    LWLineWord word;
    word.location = a - lineStart;
    word.level = level;
    word.advances.assign(advances.begin() + (a - lineStart), advances.begin() + (z - lineStart));
    const bool endsHyphenated = hyphenAdvance > 0 && z == lineEnd;
    // What the setter added to (or took from) each character's shaped advance.
    std::vector<float>& extra = scratch.extra;
    extra.resize(z - a);
    for (uint32_t k = a; k < z; k++) extra[k - a] = advances[k - lineStart] - p.advances[k];
    // The last advance includes the hyphen, which becomes a glyph of its own: shaped 6, set 10 and
    // hyphen 4 leave an extra of 0.
    if (endsHyphenated) extra.back() -= hyphenAdvance;
    std::vector<uint8_t>& consumed = scratch.consumed;
    consumed.assign(z - a, 0);

    std::vector<LWGlyphStrike> entries;
    entries.reserve(z - a + 1);
    std::vector<uint32_t>& entryCharacter = scratch.entryCharacter;  // kNone for glyphs added here
    entryCharacter.clear();
    const GGGlyph* first = nullptr;
    LWFont* lastFont = nullptr;
    float lastScale = 0;
    float pendingKashida = 0;
    const GGGlyph* lastLetter = nullptr;
    // Kashida room waits here until the next base glyph or the end of the word, so that the marks
    // on the letter come before its tatweels in the strike.
    auto flushKashida = [&]() {
      if (pendingKashida <= 0) return;
      uint16_t tatweel = LWGlypherNoGlyph;
      float width = 0;
      if (lastFont && lastLetter) {
        auto known = std::find_if(tatweels.begin(), tatweels.end(),
                                  [&](const Tatweel& t) { return t.font == lastFont && t.scale == lastScale; });
        if (known == tatweels.end()) {
          // A tatweel of width 0 is kept in the list as well, so a font without one is tried once
          // per size. The iterator is taken again because push_back can move the elements.
          tatweels.push_back(LWShapeTatweel(b, *lastLetter, lastFont));
          known = tatweels.end() - 1;
        }
        tatweel = known->glyph;
        width = known->width;
      }
      if (width <= 0) {
        // No tatweel in the font: the join keeps its room as a gap.
        for (size_t i = entries.size(); i-- > 0;)
          if (!entries[i].attached) {
            entries[i].advance += pendingKashida;
            break;
          }
      } else {
        // Rounds up and shares the room evenly: 10 with a tatweel width of 4 gives 3 tatweels of
        // 3.33, which overlap rather than leave gaps. The 0.01 lets a tiny excess pass, so 8.02
        // gives 2 of 4.01 and not 3.
        const uint32_t count = std::max<uint32_t>(1, uint32_t(std::ceil(pendingKashida / width - 0.01f)));
        for (uint32_t i = 0; i < count; i++) {
          LWGlyphStrike e;
          e.glyph = tatweel;
          e.count = 0;
          e.advance = pendingKashida / float(count);
          entries.push_back(e);
          entryCharacter.push_back(kNone);
        }
      }
      pendingKashida = 0;
    };
    for (uint32_t g = index.firstGlyphOf(a); g < b->count; g++) {
      const uint32_t c = index.characterOfGlyph(g);
      if (c == kNone) continue;
      if (c >= z) break;
      if (c < a) continue;
      const GGGlyph& glyph = b->glyphs[g];
      if (!first) first = &glyph;
      LWGlyphStrike e = LWGlyphStrikeOfGlyph(glyph);
      e.glyph = drawableGlyph(glyph);
      // Characters of the glyph: code points up to the next glyph's character (a group counts its glyphs).
      if (!glyph.fGlyphIsPartial) {
        // Counts from this glyph's character to that of the next: a ligature at 4 with the next
        // glyph at 7 counts 3. max() handles a next glyph that goes back in the text, z cuts the
        // count at the word's end, and a glyph with character count 0 stays at 0.
        uint32_t next = z;
        for (uint32_t h = g + 1; h < b->count; h++) {
          const uint32_t ch = index.characterOfGlyph(h);
          if (ch == kNone) continue;
          next = std::min(std::max(ch, c), z);
          break;
        }
        e.count = glyph.fGlyphCharacterCount == 0 ? 0 : std::max<uint32_t>(1, next - c) & 0x7FFF;
      }
      if (!e.attached) {
        flushKashida();
        // A character's extra goes in once, to its first base glyph; later glyphs of the same
        // character, and attached marks, keep their shaped advances.
        if (!consumed[c - a]) {
          consumed[c - a] = 1;
          const float more = extra[c - a];
          if (kashidas && more > 0.01f && LWKashidaAllowedAfter(p.text, c))
            pendingKashida = more;
          else
            e.advance += more;
        }
      }
      // Set only after flushKashida() has had its turn, because that needs the font and letter
      // before this glyph.
      lastFont = dynamic_cast<LWFont*>(glyph.fGlyphGlypher);
      if (lastFont) lastScale = glyph.fGlyphScale;
      if (!e.attached) lastLetter = &glyph;
      entries.push_back(e);
      entryCharacter.push_back(c);
    }
    flushKashida();
    // Room given to characters without a glyph of their own goes to the last base glyph.
    float rest = 0;
    for (uint32_t k = a; k < z; k++)
      if (!consumed[k - a]) rest += extra[k - a];
    if (std::fabs(rest) > 1e-4f) {
      size_t i = entries.size();
      while (i > 0 && entries[i - 1].attached) i--;
      if (i > 0) {
        entries[i - 1].advance += rest;
      } else {
        // Without a base glyph to widen, a marker entry that stands for no character carries the
        // room.
        LWGlyphStrike spacer;
        spacer.glyph = GGGIDMarker;
        spacer.count = 0;
        spacer.advance = rest;
        entries.push_back(spacer);
        entryCharacter.push_back(kNone);
      }
    }
    std::u16string text;
    text.reserve(z - a + 2);
    bool objects = false;
    for (uint32_t k = a; k < z; k++) {
      appendText(text, p.text[k]);
      objects |= isObjectCharacter(p.text[k]);
    }
    if (objects) {
      // What the glyphs show stands in for the object characters; one cluster for the run.
      text.clear();
      for (uint32_t g = index.firstGlyphOf(a); g < b->count; g++) {
        const uint32_t c = index.characterOfGlyph(g);
        if (c == kNone) continue;
        if (c >= z) break;
        const GGGlyph& glyph = b->glyphs[g];
        if (c >= a && glyph.fGlyphGID < GGGIDSlop && !isObjectCharacter(glyph.fGlyphUnicode))
          appendText(text, glyph.fGlyphUnicode);
      }
    }
    // Clusters: each base glyph at a later character opens one; added glyphs join the cluster they follow.
    std::vector<pf::TextCluster> clusters;
    std::vector<uint32_t>& starts = scratch.starts;
    std::vector<uint32_t>& glyphCounts = scratch.glyphCounts;
    starts.clear();
    glyphCounts.clear();
    bool fits = true;
    // With a word from 0 to 4, a ligature at 0, a letter at 2 and its mark at 3, starts becomes 0,
    // 2 and glyphCounts 1, 2. At one unit per character that gives a cluster of 2 units and 1
    // glyph, then one of 2 units and 2 glyphs.
    for (size_t i = 0; i < entries.size(); i++) {
      const uint32_t c = entryCharacter[i];
      if (!starts.empty() && (c == kNone || c <= starts.back() || entries[i].attached)) {
        // A glyph of an earlier character than the open cluster's breaks the order clusters depend
        // on, so none are handed on for this word.
        if (c != kNone && c < starts.back()) fits = false;
        glyphCounts.back()++;
        continue;
      }
      starts.push_back(starts.empty() ? a : c);
      glyphCounts.push_back(1);
    }
    if (fits) {
      clusters.reserve(starts.size() + (endsHyphenated ? 1 : 0));
      for (size_t i = 0; i < starts.size(); i++) {
        const uint32_t end = i + 1 < starts.size() ? starts[i + 1] : z;
        uint32_t units = 0;
        for (uint32_t k = starts[i]; k < end; k++) units += unitsOf(p.text[k]);
        clusters.push_back({units, glyphCounts[i]});
      }
    }
    if (endsHyphenated) {
      const char32_t shown = maqaf ? char32_t(0x05BE) : U'-';
      uint16_t glyph = lastFont ? lastFont->getGlyphID(shown) : LWGlypherNoGlyph;
      char32_t used = shown;
      // A font without a maqaf gets a hyphen instead, and used follows so that the extracted text
      // matches what is drawn. Glyph 0 is a font's missing-glyph shape.
      if (lastFont && (glyph == LWGlypherNoGlyph || glyph == 0) && maqaf) {
        glyph = lastFont->getGlyphID(U'-');
        used = U'-';
      }
      LWGlyphStrike e;
      e.glyph = glyph;
      e.count = 0;
      e.advance = hyphenAdvance;
      entries.push_back(e);
      appendText(text, used);
      if (fits) clusters.push_back({1, 1});
    }
    if (!fits || objects) clusters.clear();

    const GRARunAttributes* run = first ? runOf(b, *first) : nullptr;
    LWCGStrikeSetup setup;
    // A word is of one style, so its first glyph speaks for the rest.
    if (first) {
      setup.glypher = first->fGlyphGlypher;
      setup.fontSize = first->fGlyphScale;
      setup.kashidaExtension = first->fGlyphKashidaExtension;
      setup.glyphEffect =
          uint8_t((first->fGlyphMarkedForKashida ? 2 : 0) | (first->fGlyphUsingSubstituteFont ? 4 : 0));
    }
    setup.dirLevel = level;
    if (run) {
      setup.fontMetrics = run->fontMetrics;
      setup.baselineShift = run->baselineShift;
    } else {
      setup.fontMetrics = LWFontMetrics{p.ascent, p.descent, p.leading, 2, 1, p.ascent / 2};
    }
    auto parameters = LWCGStrikeParametersHeld::adopt(run ? LWCGSP_AllocWithGlyphRunAttributes(*run) : nullptr);
    auto strike = pf::make<LWCGStrike>(std::move(entries), setup, pf::Range{word.location, z - a}, parameters.get());
    strike->setText(pf::String(std::move(text)), std::move(clusters));

    if (run) word.color = {run->fillColor.Red, run->fillColor.Green, run->fillColor.Blue, 1};
    word.takeStrike(std::move(strike), setup);
    return word;
  }
};

}  // namespace

std::vector<LWLineWord> LWGlyphRunWordsOfLine(const LWParagraphGlyphs& p, const LWShapedParagraphIndex& index,
                                              uint32_t start, const std::vector<float>& advances,
                                              int16_t paragraphLevel, uint32_t textEnd, float hyphenAdvance,
                                              bool maqaf, bool kashidas, LWInlineContainerFactory* containers) {
  std::vector<LWLineWord> words;
  const uint32_t end = start + uint32_t(advances.size());
  if (!index.usable() || end > p.text.size()) return words;
  std::vector<Tatweel> tatweels;
  WordBuilder::Scratch scratch;
  const WordBuilder builder{p,         index,    p.glyphs.get(), start,      end,           advances, hyphenAdvance,
                            maqaf,     kashidas, tatweels,       containers, paragraphLevel, scratch};
  // style is 64 bits wide so that a segment can be told by its dictionary's address with the top
  // bit set, which no 32-bit glyph index can equal.
  uint64_t wordStart = start, style = kNone;
  int16_t level = 0;
  for (uint32_t k = start; k < end; k++) {
    const int16_t l = k >= textEnd ? paragraphLevel : p.levels[k];
    // A segment that becomes a container is one word whatever styles it holds.
    uint64_t s = index.styleOfCharacter(k);
    if (pf::Dictionary* d = builder.segmentOf(k)) s = uint64_t(reinterpret_cast<uintptr_t>(d)) | (uint64_t(1) << 63);
    // A character without a glyph of its own, such as the second of a ligature, takes the style
    // before it, so a ligature is not cut for its style.
    if (s == kNone) s = style;
    // Levels 0, 0, 1, 1 in one style give the words 0 to 2 and 2 to 4, ends exclusive, left in
    // text order.
    if (k > start && (l != level || s != style)) {
      words.push_back(builder.build(uint32_t(wordStart), k, level));
      wordStart = k;
    }
    level = l;
    style = s;
  }
  if (end > start) words.push_back(builder.build(uint32_t(wordStart), end, level));
  return words;
}

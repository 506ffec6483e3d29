/*
 * Works on a glyph buffer in place, by character code and joining class alone. ShapeArabic folds
 * lam-alef pairs first, then runs the shared joining walk, then swaps characters for their
 * presentation forms; the order matters because a folded pair joins differently from its two
 * letters. Fallback ligatures come from a trie that is built once and searched for the longest
 * match the glypher can show. Bracket mirroring and case change also ask the glypher before they
 * replace anything. Functions that add or remove glyphs move their own range end as they go and
 * return the sum.
 */
#include "layout/shaping/LWUnicodeSubstitution.h"

#include <algorithm>
#include <vector>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/glyphs/LWGlypher.h"
#include "layout/shaping/LWArabicPresentationForms.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Log.h"

namespace {

// A kRight letter joins only to the one before it, kLeft only to the one after, kDual to both.
// kCausing makes its neighbours join but stays isolated itself, and kTransparent is passed over.
// The values are compared directly with fGlyphJoiningClass, so they must match what is stored
// there.
constexpr int32_t kRight = 0, kLeft = 1, kDual = 2, kCausing = 3, kNone = 4, kTransparent = 5;

inline bool joinsForward(int32_t c) { return c == kLeft || c == kDual || c == kCausing; }
inline bool acceptsJoin(int32_t c) { return c == kRight || c == kDual || c == kCausing; }

// A glyph without a glypher answers LWGlypherNoGlyph, so the callers treat it as unable to show
// any substitute.
inline uint16_t glyphFor(const GGGlyph& g, uint32_t character) {
  return g.fGlyphGlypher ? g.fGlyphGlypher->getGlyphID(character) : LWGlypherNoGlyph;
}

// The next glyph after i (up to limit) that is not transparent, or limit.
uint32_t nextJoining(const GGGlyphBuffer* b, uint32_t i, uint32_t limit) {
  for (uint32_t k = i + 1; k < limit; k++)
    if (b->glyphs[k].fGlyphJoiningClass != kTransparent) return k;
  // The limit doubles as the not-found answer, so callers must compare with the limit they passed
  // before they index the buffer.
  return limit;
}

// The shared joining walk. previousClass is the class of what comes before start; nextLimit is how far the search
// for a following joining glyph may run.
void analyse(GGGlyphBuffer* b, uint32_t start, uint32_t end, int32_t previousClass, uint32_t nextLimit,
             bool syriac) {
  end = std::min(end, b->count);
  // The search for a neighbour may run past end, up to the buffer's count, but never stops short
  // of end. The last letter of the range can thus take its form from a glyph outside it.
  nextLimit = std::min(std::max(nextLimit, end), b->count);
  GGGlyph* g = b->glyphs;
  uint32_t i = start;
  bool skippedNonJoining = false;
  // Leading glyphs that take no form are left untouched. Marks among them keep the link to what
  // came before start, but a single non-joining glyph cuts it.
  while (i < end && (g[i].fGlyphJoiningClass == kNone || g[i].fGlyphJoiningClass == kTransparent)) {
    if (g[i].fGlyphJoiningClass == kNone) skippedNonJoining = true;
    i++;
  }
  if (i >= end) return;
  if (skippedNonJoining) previousClass = kNone;
  uint32_t previousCharacter = 0;
  for (; i < end; i++) {
    GGGlyph& glyph = g[i];
    int32_t cls = glyph.fGlyphJoiningClass;
    // A mark gets no form and does not become the previous glyph, so letter, mark, letter joins as
    // if the mark were absent.
    if (cls == kTransparent) continue;
    uint32_t n = nextJoining(b, i, nextLimit);
    int32_t nextClass = n < nextLimit ? g[n].fGlyphJoiningClass : kNone;
    bool previousJoins = joinsForward(previousClass);
    bool nextAccepts = acceptsJoin(nextClass);
    uint16_t form = GGFormIsolated;
    if (syriac && glyph.fGlyphUnicode == 0x0710) {
      // Alaph takes its form from its neighbours' letters as well as their joining.
      bool nextIsSyriac = n < nextLimit && g[n].fGlyphUnicode >= 0x070F && g[n].fGlyphUnicode <= 0x072E;
      // Before another Syriac letter alaph is either joined or isolated. At the end of a word it
      // is final after a joining letter; after dalath, dotless dalath-rish or rish, which do not
      // join forward, it takes the third final form, and otherwise the second.
      if (nextIsSyriac)
        form = previousJoins ? GGFormSecondMedial : GGFormIsolated;
      else if (previousJoins)
        form = GGFormFinal;
      else if (previousCharacter == 0x0715 || previousCharacter == 0x0716 || previousCharacter == 0x072A)
        form = GGFormThirdFinal;
      else
        form = GGFormSecondFinal;
    } else {
      // Three dual letters standing alone come out initial, medial, final. A right-joining letter
      // after a dual one becomes final, and the letter after that starts afresh because kRight
      // does not join forward.
      switch (cls) {
        case kRight: if (previousJoins) form = GGFormFinal; break;
        case kLeft: if (nextAccepts) form = GGFormInitial; break;
        case kDual:
          if (previousJoins && nextAccepts) form = GGFormMedial;
          else if (nextAccepts) form = GGFormInitial;
          else if (previousJoins) form = GGFormFinal;
          break;
        default: break;
      }
    }
    // A non-joining glyph inside the walk is also written as isolated, and its class then breaks
    // the join for the glyph that follows.
    glyph.fGlyphContextualFormType = form;
    previousClass = cls;
    previousCharacter = glyph.fGlyphUnicode;
  }
}

// Answers the isolated form of the ligature for lam with this alef, or 0 if there is none. The
// final form is the next code point, which ShapeArabic relies on.
uint32_t lamAlefLigature(uint32_t alef) {
  switch (alef) {
    case 0x0622: return 0xFEF5;
    case 0x0623: return 0xFEF7;
    case 0x0625: return 0xFEF9;
    case 0x0627: return 0xFEFB;
    default: return 0;
  }
}

// ----- The fallback ligature trie -----

struct LigatureSequence {
  // Shorter sequences leave zeros in the unused places, and the trie builder stops at the first
  // zero.
  uint16_t characters[3];
  uint16_t ligature;
};

// The order of entries is free, since the builder sorts them. Marks may be typed in either order,
// so shin with dagesh and shin dot is listed both ways with the same result, and once more for a
// shin already composed with its dot.
std::vector<LigatureSequence> ligatureSequences() {
  std::vector<LigatureSequence> s = {
      {{'f', 'f'}, 0xFB00}, {{'f', 'f', 'i'}, 0xFB03}, {{'f', 'f', 'l'}, 0xFB04}, {{'f', 'i'}, 0xFB01},
      {{'f', 'l'}, 0xFB02},
      {{0x05D0, 0x05BC}, 0xFB30}, {{0x05D1, 0x05BC}, 0xFB31}, {{0x05D2, 0x05BC}, 0xFB32},
      {{0x05D3, 0x05BC}, 0xFB33}, {{0x05D4, 0x05BC}, 0xFB34}, {{0x05D5, 0x05B9}, 0xFB4B},
      {{0x05D5, 0x05BC}, 0xFB35}, {{0x05D6, 0x05BC}, 0xFB36}, {{0x05D8, 0x05BC}, 0xFB38},
      {{0x05D9, 0x05BC}, 0xFB39}, {{0x05DA, 0x05B0}, 0xE802}, {{0x05DA, 0x05B8}, 0xE803},
      {{0x05DA, 0x05BC}, 0xFB3A}, {{0x05DB, 0x05BC}, 0xFB3B}, {{0x05DC, 0x05B9}, 0xE804},
      {{0x05DC, 0x05B9, 0x05BC}, 0xE805}, {{0x05DC, 0x05BC}, 0xFB3C}, {{0x05DE, 0x05BC}, 0xFB3E},
      {{0x05E0, 0x05BC}, 0xFB40}, {{0x05E1, 0x05BC}, 0xFB41}, {{0x05E3, 0x05BC}, 0xFB43},
      {{0x05E4, 0x05BC}, 0xFB44}, {{0x05E6, 0x05BC}, 0xFB46}, {{0x05E7, 0x05BC}, 0xFB47},
      {{0x05E8, 0x05BC}, 0xFB48}, {{0x05E9, 0x05BC}, 0xFB49}, {{0x05E9, 0x05BC, 0x05C1}, 0xFB2C},
      {{0x05E9, 0x05BC, 0x05C2}, 0xFB2D}, {{0x05E9, 0x05C1}, 0xFB2A}, {{0x05E9, 0x05C1, 0x05BC}, 0xFB2C},
      {{0x05E9, 0x05C2}, 0xFB2B}, {{0x05E9, 0x05C2, 0x05BC}, 0xFB2D}, {{0x05EA, 0x05BC}, 0xFB4A},
      {{0xFB2A, 0x05BC}, 0xFB2C}, {{0xFB2B, 0x05BC}, 0xFB2D},
  };
  // Dalet, qof and resh with each vowel point have private-use ligatures.
  const uint16_t points[] = {0x05B0, 0x05B1, 0x05B2, 0x05B4, 0x05B5, 0x05B6, 0x05B7, 0x05B8, 0x05B9, 0x05BB};
  // The code is the base plus the point's distance from 0x05B0: dalet with 0x05B4 gives 0xE814.
  // The distances reach 0x0B, so bases 0x10 apart do not overlap.
  const struct { uint16_t letter, base; } pointed[] = {{0x05D3, 0xE810}, {0x05E7, 0xE820}, {0x05E8, 0xE830}};
  for (auto p : pointed)
    for (uint16_t point : points) s.push_back({{p.letter, point}, uint16_t(p.base + (point - 0x05B0))});
  return s;
}

// The path from the root spells a sequence. A node can end one ligature and still lead on to a
// longer one, as ff does on the way to ffi.
struct TrieNode {
  uint16_t character = 0;
  uint16_t output = 0;  // 0: no ligature ends here
  std::vector<TrieNode> children;  // sorted by character
};

const TrieNode* findChild(const TrieNode& node, uint32_t character) {
  auto it = std::lower_bound(node.children.begin(), node.children.end(), character,
                             [](const TrieNode& n, uint32_t c) { return n.character < c; });
  return it != node.children.end() && it->character == character ? &*it : nullptr;
}

const TrieNode& ligatureTrie() {
  // Built on the first call and only read afterwards, so pointers to its nodes stay valid.
  static const TrieNode root = [] {
    TrieNode r;
    for (const LigatureSequence& s : ligatureSequences()) {
      TrieNode* node = &r;
      for (uint16_t c : s.characters) {
        if (!c) break;
        auto it = std::lower_bound(node->children.begin(), node->children.end(), c,
                                   [](const TrieNode& n, uint16_t x) { return n.character < x; });
        // Inserting at the lower bound keeps the children sorted, which findChild's binary search
        // needs. Insertion can move the siblings, so the walk goes on from the iterator that
        // insert returns.
        if (it == node->children.end() || it->character != c) {
          TrieNode child;
          child.character = c;
          it = node->children.insert(it, std::move(child));
        }
        node = &*it;
      }
      node->output = s.ligature;
    }
    return r;
  }();
  return root;
}

// Table sequences have at most three characters, so a walk stacks no more than three candidates.
constexpr uint32_t kLigatureStackSize = 256;

}  // namespace

void LWUSUB_AnalyseArabicCursivity(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end) {
  // With kNone before and end as the limit, the range is judged as if nothing stood on either side
  // of it.
  analyse(glyphs, start, end, kNone, end, false);
}

void LWUSUB_AnalyseSyriacCursivity(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end) {
  analyse(glyphs, start, end, kNone, end, true);
}

int32_t LWUSUB_BuildArabicLigatures(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end) {
  end = std::min(end, glyphs->count);
  int32_t delta = 0;
  for (uint32_t i = start; i < end; i++) {
    GGGlyph* g = glyphs->glyphs;
    if (g[i].fGlyphUnicode != 0x0644 || g[i].fGlyphIsPartial) continue;
    uint32_t j = nextJoining(glyphs, i, end);
    if (j >= end) continue;
    uint32_t ligature = lamAlefLigature(g[j].fGlyphUnicode);
    // The glyph before the alef is tested too, because it takes over the alef's character count
    // below.
    if (!ligature || g[j].fGlyphIsPartial || g[j - 1].fGlyphIsPartial) continue;
    GG_SetGlyphUnicode(glyphs, i, ligature);
    // The ligature joins only backward, as its alef did. With lam's class it would make the
    // following letter take a joined form.
    g[i].fGlyphJoiningClass = kRight;
    // The glyph just before the alef (the lam or the last mark between them) covers the alef's characters.
    g[j - 1].fGlyphCharacterCount += g[j].fGlyphCharacterCount;
    GG_RemoveGlyphs(glyphs, j, 1);
    end--;
    delta--;
  }
  return delta;
}

int32_t LWUSUB_ShapeArabic(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end) {
  end = std::min(end, glyphs->count);
  int32_t delta = LWUSUB_BuildArabicLigatures(glyphs, start, end);
  end = uint32_t(int32_t(end) + delta);
  int32_t before = start > 0 ? glyphs->glyphs[start - 1].fGlyphJoiningClass : kNone;
  // Unlike in the two analysis functions, the glyph just before start and those after end count as
  // neighbours here, though only glyphs inside the range receive a form.
  analyse(glyphs, start, end, before, glyphs->count, false);
  for (uint32_t i = start; i < end; i++) {
    GGGlyph& g = glyphs->glyphs[i];
    uint16_t form = g.fGlyphContextualFormType;
    // Isolated letters keep their character. The upper bound also limits the form used as a column
    // index into the table below.
    if (form == GGFormIsolated || form > GGFormFinal) continue;
    uint32_t c = g.fGlyphUnicode;
    if (c >= 0x0600 && c <= 0x06FF) {
      GG_SetGlyphUnicode(glyphs, i, LWArabicPresentationForms[c - 0x0600][form]);
    } else if (form == GGFormFinal && (c == 0xFEF5 || c == 0xFEF7 || c == 0xFEF9 || c == 0xFEFB)) {
      // A ligature after a joining letter moves to its final form, for example 0xFEFB to 0xFEFC.
      GG_SetGlyphUnicode(glyphs, i, c + 1);
    }
  }
  return delta;
}

// Accepts more lams and alefs than lamAlefLigature knows, such as 0x06B5 and 0x0671, so a true
// answer does not mean that BuildArabicLigatures will fold the pair.
bool LWUSUB_IsLamAlef(const GGGlyphBuffer* glyphs, uint32_t i) {
  if (i >= glyphs->count) return false;
  uint32_t c = glyphs->glyphs[i].fGlyphUnicode;
  if (c != 0x0644 && !(c >= 0x06B5 && c <= 0x06B8)) return false;
  uint32_t j = nextJoining(glyphs, i, glyphs->count);
  if (j >= glyphs->count) return false;
  uint32_t a = glyphs->glyphs[j].fGlyphUnicode;
  return a == 0x0622 || a == 0x0623 || a == 0x0625 || a == 0x0627 || (a >= 0x0671 && a <= 0x0673) || a == 0x0675;
}

int32_t LWUSUB_BuildLigatureFrom(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end) {
  end = std::min(end, glyphs->count);
  if (start >= end) return 0;
  const GGGlyph* g = glyphs->glyphs;
  uint32_t first = g[start].fGlyphUnicode;
  // No sequence in the table starts below 0x05D0 except with f, so most Latin text leaves here
  // without a search.
  if (first != 'f' && first < 0x05D0) return 0;
  if (g[start].fGlyphIsPartial) return 0;
  const TrieNode* node = findChild(ligatureTrie(), first);
  if (!node) return 0;

  // Every ligature met on the way, with the last glyph it takes; the longest is tried first.
  struct Candidate {
    uint16_t ligature;
    uint32_t last;
  };
  Candidate stack[kLigatureStackSize];
  uint32_t depth = 0;
  uint32_t k = start;
  for (;;) {
    // For f, f, i the first f ends nothing, the second stacks 0xFB00 and the i stacks 0xFB03.
    if (node->output) {
      if (depth < kLigatureStackSize)
        stack[depth++] = Candidate{node->output, k};
      else
        pf::log("buildLigatureFrom stack overflow");
    }
    uint32_t next = k + 1;
    if (next >= end || g[next].fGlyphIsPartial || !GG_CanLigateGlyph(glyphs, next)) break;
    const TrieNode* child = findChild(*node, g[next].fGlyphUnicode);
    if (!child) break;
    node = child;
    k = next;
  }
  while (depth > 0) {
    Candidate c = stack[--depth];
    // If the glypher lacks 0xFB03, the next candidate turns the first two glyphs into 0xFB00 and
    // leaves the i alone.
    if (glyphFor(g[start], c.ligature) == LWGlypherNoGlyph) continue;
    uint32_t characters = 0;
    // The character counts are summed before the removal, so that the ligature covers all the
    // characters it replaces.
    for (uint32_t m = start; m <= c.last; m++) characters += g[m].fGlyphCharacterCount;
    GG_SetGlyphUnicode(glyphs, start, c.ligature);
    glyphs->glyphs[start].fGlyphCharacterCount = characters;
    GG_RemoveGlyphs(glyphs, start + 1, c.last - start);
    return -int32_t(c.last - start);
  }
  return 0;
}

int32_t LWUSUB_GenerateLigatures(GGGlyphBuffer* glyphs, uint32_t start, uint32_t end) {
  end = std::min(end, glyphs->count);
  if (end < start + 2) return 0;
  int32_t delta = 0;
  uint32_t run = UINT32_MAX;
  bool allowed = false;
  for (uint32_t i = start; i < end; i++) {
    uint32_t r = glyphs->glyphs[i].fGlyphRunIndex;
    // Permission is looked up again only when the run index changes. A missing run table or an
    // index outside it forbids ligatures.
    if (r != run) {
      run = r;
      allowed = glyphs->runTable && r < glyphs->runTable->count && glyphs->runTable->records[r].ligatures;
    }
    if (!allowed) continue;
    int32_t d = LWUSUB_BuildLigatureFrom(glyphs, i, end);
    // The change is zero or negative. The loop then steps past the new ligature, so it is not
    // tried again as the start of another.
    end = uint32_t(int32_t(end) + d);
    delta += d;
  }
  return delta;
}

uint32_t LWUSUB_MirroredCharacter(uint32_t c) {
  switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '<': return '>';
    case '>': return '<';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    case 0x00AB: return 0x00BB;
    case 0x00BB: return 0x00AB;
    case 0x2039: return 0x203A;
    case 0x203A: return 0x2039;
    default: return 0;
  }
}

void LWUSUB_ResolveRTLHyphensAndMirroring(GGGlyphBuffer* glyphs, uint32_t from, uint32_t to) {
  to = std::min(to, glyphs->count);
  for (uint32_t i = from; i < to; i++) {
    GGGlyph& g = glyphs->glyphs[i];
    if (g.fGlyphUnicode == 0x00AD) {
      // Only the character code is replaced here. A soft hyphen at index 0 has no glyph before it
      // to judge by and stays as it is.
      if (i > 0) g.fGlyphUnicode = glyphs->glyphs[i - 1].fGlyphDirection == LWBidiHebrewLetter ? 0xF41D : 0xF41C;
    } else if (g.fGlyphDirLevel & 1) {
      uint32_t partner = LWUSUB_MirroredCharacter(g.fGlyphUnicode);
      if (partner) {
        uint16_t gid = glyphFor(g, partner);
        // Only the glyph ID changes; the character code remains the original bracket.
        if (gid != LWGlypherNoGlyph) g.fGlyphGID = gid;
      }
    }
  }
}

int32_t LWUSUB_ChangeCaseInRun(GGGlyphBuffer* glyphs, int32_t caseType, uint32_t start, uint32_t end) {
  if (caseType == 0) return 0;
  end = std::min(end, glyphs->count);
  int32_t delta = 0;
  for (uint32_t i = start; i < end; i++) {
    GGGlyph* g = glyphs->glyphs;
    if (!g[i].fGlyphGlypher || g[i].fGlyphIsMarker) continue;
    uint32_t c = g[i].fGlyphUnicode;
    uint32_t upper = LWUDBGetUppercase(c);
    // Turkish runs need the dotted capital, so this overrides whatever the database gave for i.
    if (c == 'i' && glyphs->runTable && g[i].fGlyphRunIndex < glyphs->runTable->count &&
        glyphs->runTable->records[g[i].fGlyphRunIndex].openTypeLanguage == GGTag('T', 'R', 'K', ' '))
      upper = 0x0130;
    if (upper == 0) continue;
    const float scale = caseType == 2 ? 0.7f : 1.0f;
    if (!LWUDBIsPoolIndex(upper)) {
      if (glyphFor(g[i], upper) == LWGlypherNoGlyph) continue;
      GG_SetGlyphUnicode(glyphs, i, upper);
      g[i].fGlyphScale *= scale;
      continue;
    }
    const uint32_t* s = LWUDBCharacterPoolGetStringAtOffset(upper);
    uint32_t n = 0;
    bool shown = true;
    while (s[n] && n < 0xFFFF) {
      // One missing capital is enough to leave the whole character unchanged, rather than show
      // part of its upper case.
      if (glyphFor(g[i], s[n]) == LWGlypherNoGlyph) shown = false;
      n++;
    }
    if (n == 0 || !shown || g[i].fGlyphIsPartial) continue;
    if (n > 1) {
      // One character shown by several capitals.
      GG_OneToMany(glyphs, i, uint16_t(n));
      // The insertion changes the glyph array, so the pointer is fetched again before it is used.
      g = glyphs->glyphs;
    }
    for (uint32_t k = 0; k < n; k++) {
      GG_SetGlyphUnicode(glyphs, i + k, s[k]);
      g[i + k].fGlyphScale *= scale;
    }
    // For three capitals the index moves by two and the loop adds one, so the new glyphs are not
    // converted again; end and delta also grow by two.
    i += n - 1;
    end += n - 1;
    delta += int32_t(n) - 1;
  }
  return delta;
}

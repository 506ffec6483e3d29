/*
 * Applies the substitution and positioning lookups of an OpenType font to a range of a glyph
 * buffer. A feature is resolved to its lookups, each lookup walks the range and tries its
 * subtables in order at a glyph until one acts, and contextual subtables match a rule and then
 * re-enter the lookup functions for the rule's records. Substitutions answer how many glyphs were
 * gained or lost, and callers add that to the end of their range before going on. Matching depends
 * on the definitions written by LWGDEF_ProcessGlyphs, so these must be filled in before a lookup
 * runs and are refreshed as glyphs change. Limits on nesting and on nested applications are kept
 * per thread.
 */
#include "layout/opentype/LWOTEngine.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"

// ---------------------------------------------------------------------------------------------- glyph definitions

void LWGDEF_ProcessGlyphs(const LWOTLayoutTable* gdef, GGGlyph* glyphs, uint32_t count, bool setBaseIndex) {
  // An offset of 0 stands for no class definition (or no table at all). The definitions are then
  // cleared, and fBaseIndex keeps whatever it held, even when setBaseIndex is true.
  uint32_t classOffset = gdef ? gdef->glyphClassDefOffset() : 0;
  if (!classOffset) {
    for (uint32_t i = 0; i < count; ++i) glyphs[i].fGlyphDefinition = 0;
    return;
  }
  const uint16_t* classes = gdef->at(classOffset);
  uint32_t markOffset = gdef->markAttachClassDefOffset();
  const uint16_t* markClasses = markOffset ? gdef->at(markOffset) : nullptr;
  // Counts the glyphs that are not marks, so a mark gets the number of the glyph it follows: base,
  // mark, mark, base is numbered 1, 1, 1, 2. Marks before the first base get 0. gposMark compares
  // these numbers to find a mark's ligature component and to keep marks of different bases apart.
  int32_t n = 0;
  for (uint32_t i = 0; i < count; ++i) {
    GGGlyph& g = glyphs[i];
    uint16_t c = gdef->glyphClass(classes, g.fGlyphGID);
    uint16_t definition = 0;
    switch (c) {
      case 1: definition = GGDefinitionBase; break;
      case 2: definition = GGDefinitionLigature; break;
      case 3:
        definition = GGDefinitionMark;
        // The mark attachment class goes into the high byte beside the mark bit, so a mark of
        // class 2 holds GGDefinitionMark + 512. Lookup flags carry the class they want in their
        // own high byte, which is what the skipping test works from.
        if (markClasses) definition = static_cast<uint16_t>(definition + 256 * gdef->glyphClass(markClasses, g.fGlyphGID));
        break;
      case 4: definition = GGDefinitionComponent; break;
      default: break;
    }
    // Glyphs of no class and components advance the number as bases do; only class 3 keeps it.
    if (c != 3) n++;
    g.fGlyphDefinition = definition;
    if (setBaseIndex) g.fBaseIndex = n;
  }
}

// One instance for the whole process. gposMark reads it during its search for a base, so a change
// takes effect from the next mark on, in whichever thread is shaping.
LWOTEngineVariants& LWOTEngineVariantsForTesting() {
  static LWOTEngineVariants variants;
  return variants;
}

namespace {

// ------------------------------------------------------------------------------------------------ shared matching

// What one lookup application needs: the table, the buffer and the lookup's skipping rule.
struct Context {
  const LWOTLayoutTable* table;
  const LWOTLayoutTable* gdef;
  GGGlyphBuffer* buffer;
  // Filled in by setLookup together with markSet; skipped() gives meaningful answers only after
  // that call.
  uint16_t flag;
  const uint16_t* markSet;  // the mark filtering set, or null
  bool gsub;
  // Glyphs of the paragraph outside c.buffer while a lookup writes into a second buffer (a multiple substitution
  // never grows the paragraph past kMaxGlyphs).
  uint32_t outside = 0;
  // Cursive attachment: the glyphs [chainStart, chainEnd] hang together, each attached to the next.
  uint32_t chainStart = 0;
  // -1 equals no position, so the first attachment of a lookup always starts a new chain in
  // gposCursive.
  int64_t chainEnd = -1;
};

// Loads the skipping rule of one lookup into the context. It has to run before anything calls
// skipped(), nextGlyph or previousGlyph, and it clears the mark set so that no filter is carried
// over from another lookup.
void setLookup(Context& c, uint16_t lookupIndex) {
  c.flag = c.table->lookupFlag(lookupIndex);
  c.markSet = nullptr;
  if ((c.flag & 0x10) && c.gdef) {
    const uint16_t* lookup = c.table->lookup(lookupIndex);
    // The filtering set's index follows the subtable offsets: type, flag, count, then count
    // offsets. With two subtables it is lookup[5]. It is present only when flag bit 0x10 is set,
    // hence the test before the read.
    uint16_t setIndex = lookup[3 + lookup[2]];
    // An index beyond the table's sets leaves markSet null, and the lookup then runs without that
    // filter.
    if (setIndex < c.gdef->markGlyphSetCount()) c.markSet = c.gdef->markGlyphSetCoverage(setIndex);
  }
}

// Two rules combine here: the flag test on the glyph's definition, and the filtering set, which
// hides marks it does not cover and never hides a glyph that is not a mark.
inline bool skipped(const Context& c, uint32_t i) {
  const GGGlyph& g = c.buffer->glyphs[i];
  if (LWOTSkipsGlyph(c.flag, g.fGlyphDefinition)) return true;
  return c.markSet && (g.fGlyphDefinition & GGDefinitionMark) &&
         GetCoverageIndex(c.markSet, g.fGlyphGID) == LWOTNotCovered;
}

// The next glyph after i that the lookup does not skip, or end.
inline uint32_t nextGlyph(const Context& c, uint32_t i, uint32_t end) {
  // The search starts after i, so i itself is never answered. Callers test the result against end
  // before they read a glyph there.
  for (uint32_t j = i + 1; j < end; ++j)
    if (!skipped(c, j)) return j;
  return end;
}
// The glyph before i that the lookup does not skip, at or after start; -1 when none.
inline int64_t previousGlyph(const Context& c, uint32_t i, uint32_t start) {
  // Signed, because the loop has to step below start when start is 0.
  for (int64_t j = int64_t(i) - 1; j >= int64_t(start); --j)
    if (!skipped(c, uint32_t(j))) return j;
  return -1;
}

inline uint16_t gid(const Context& c, uint32_t i) { return c.buffer->glyphs[i].fGlyphGID; }
// Offsets in the tables count bytes while the table is held as 16-bit words in host order: an
// offset of 6 is 3 words on.
inline const uint16_t* sub(const uint16_t* table, uint16_t offset) { return table + offset / 2; }
// The coverage offset is relative to the subtable, not to the rule or set in which a caller found
// it.
inline bool covered(const uint16_t* subtable, uint16_t coverageOffset, uint16_t glyph) {
  return GetCoverageIndex(sub(subtable, coverageOffset), glyph) != LWOTNotCovered;
}

// How an input, backtrack or lookahead entry is compared with a glyph.
enum class Match { Glyph, Class, Coverage };
struct Matcher {
  // One matcher serves a whole array of entries; kind decides whether an entry is a glyph id, a
  // class number or the offset of a coverage table.
  Match kind;
  const uint16_t* base;      // the subtable (coverage offsets are relative to it)
  const uint16_t* classDef;  // for classes
  const LWOTLayoutTable* table = nullptr;  // the table the class definition belongs to
  bool test(uint16_t entry, uint16_t glyph) const {
    switch (kind) {
      case Match::Glyph: return entry == glyph;
      // Context and chaining rules pass their table, so the class is asked of the table; with none
      // given, the class definition is read directly.
      case Match::Class: return (table ? table->glyphClass(classDef, glyph) : GetGlyphClass(classDef, glyph)) == entry;
      case Match::Coverage: return covered(base, entry, glyph);
    }
    return false;
  }
};

// Matches entries 1..count-1 of an input sequence after pos; answers the position just after the last input glyph,
// or 0 on failure.
uint32_t matchInput(const Context& c, uint32_t pos, const uint16_t* entries, uint16_t count, const Matcher& m,
                    uint32_t windowEnd) {
  // The first glyph is not tested: callers have already matched it through a coverage or a class,
  // and formats 1 and 2 do not store it, hence entries[k - 1]. With pos 4, count 3 and a skipped
  // mark at 5, the entries are tested at 6 and 7 and the answer is 8. A success is at least pos +
  // 1, so 0 is free to mean failure.
  uint32_t i = pos;
  for (uint16_t k = 1; k < count; ++k) {
    i = nextGlyph(c, i, windowEnd);
    if (i >= windowEnd || !m.test(entries[k - 1], gid(c, i))) return 0;
  }
  return i + 1;
}
bool matchLookahead(const Context& c, uint32_t last, const uint16_t* entries, uint16_t count, const Matcher& m,
                    uint32_t windowEnd) {
  // Starts at the last input glyph and tests all count entries, whereas matchInput leaves out the
  // first. The same skipping rule applies, so marks the lookup ignores do not break the lookahead.
  uint32_t i = last;
  for (uint16_t k = 0; k < count; ++k) {
    i = nextGlyph(c, i, windowEnd);
    if (i >= windowEnd || !m.test(entries[k], gid(c, i))) return false;
  }
  return true;
}
bool matchBacktrack(const Context& c, uint32_t pos, const uint16_t* entries, uint16_t count, const Matcher& m,
                    uint32_t windowStart) {
  // Entries are stored nearest first: entries[0] is compared with the glyph just before pos,
  // entries[1] with the one before that. A font that stores them in reading order would match the
  // wrong glyphs, which is the order LWGSUB_FixChainingBacktracks turns round.
  uint32_t i = pos;
  for (uint16_t k = 0; k < count; ++k) {
    int64_t j = previousGlyph(c, i, windowStart);
    if (j < 0 || !m.test(entries[k], gid(c, uint32_t(j)))) return false;
    i = uint32_t(j);
  }
  return true;
}

// A matched rule: its lookup records and the span of its input.
struct RuleMatch {
  // Points into the font's table, at pairs of (sequence index, lookup index). Nothing is owned, so
  // a match must not outlive the table.
  const uint16_t* records = nullptr;
  uint16_t recordCount = 0;
  uint32_t end = 0;  // just after the last input glyph
};

// Context rule (formats 1 and 2): glyphCount, recordCount, input[glyphCount-1], records.
bool matchContextRule(const Context& c, const uint16_t* rule, uint32_t pos, uint32_t windowEnd, const Matcher& m,
                      RuleMatch& out) {
  uint16_t glyphCount = rule[0];
  // glyphCount includes the first glyph, so 0 makes no rule. Skipped glyphs can only lengthen a
  // match, so too little room for glyphCount glyphs rules it out before any is compared.
  if (glyphCount == 0 || windowEnd - pos < glyphCount) return false;
  uint32_t end = matchInput(c, pos, rule + 2, glyphCount, m, windowEnd);
  if (!end) return false;
  // Only glyphCount - 1 inputs are stored. For a rule of three glyphs the records start at rule +
  // 4, after the two counts and two entries.
  out.records = rule + 2 + (glyphCount - 1);
  out.recordCount = rule[1];
  out.end = end;
  return true;
}

// Chaining rule (formats 1 and 2): backtrack, input, lookahead, records.
bool matchChainingRule(const Context& c, const uint16_t* rule, uint32_t pos, uint32_t windowStart,
                       uint32_t windowEnd, const Matcher& back, const Matcher& in, const Matcher& ahead,
                       RuleMatch& out) {
  // The three arrays have lengths of their own, so each one is found from the end of the one
  // before it and no offset can be read ahead of the counts.
  uint16_t backCount = rule[0];
  const uint16_t* backtrack = rule + 1;
  const uint16_t* input = backtrack + backCount;
  uint16_t inputCount = input[0];
  // The input count includes the first glyph, which is not stored. The test for 0 keeps the
  // pointer from stepping back by one when the count is 0; such a rule is refused just below.
  const uint16_t* lookahead = input + 1 + (inputCount ? inputCount - 1 : 0);
  uint16_t aheadCount = lookahead[0];
  const uint16_t* records = lookahead + 1 + aheadCount;
  if (inputCount == 0) return false;
  // Cheap refusals before any comparison: fewer than backCount glyphs exist before pos, or input
  // and lookahead cannot fit in the window. The sum is taken in 64 bits so that it cannot wrap.
  if (backCount > pos || uint64_t(pos) + inputCount + aheadCount > windowEnd) return false;
  uint32_t end = matchInput(c, pos, input + 1, inputCount, in, windowEnd);
  if (!end) return false;
  // Lookahead starts from the last input glyph (end - 1), which may lie further on than pos +
  // inputCount - 1 when glyphs were skipped.
  if (!matchLookahead(c, end - 1, lookahead + 1, aheadCount, ahead, windowEnd)) return false;
  if (!matchBacktrack(c, pos, backtrack, backCount, back, windowStart)) return false;
  // Written only after input, lookahead and backtrack have all matched, so a failed rule leaves
  // the caller's match as it was for the next one.
  out.records = records + 1;
  out.recordCount = records[0];
  out.end = end;
  return true;
}

// Finds a matching rule of a context or chaining subtable at pos.
bool matchContextSubtable(const Context& c, uint16_t type, const uint16_t* st, uint32_t pos, uint32_t windowStart,
                          uint32_t windowEnd, RuleMatch& out) {
  // type is 1 for context and 2 for chaining, a numbering of its own: substitution calls it from
  // lookup types 5 and 6, positioning from 7 and 8. Formats 1 and 2 pick a rule set by the first
  // glyph and take the first rule that matches, so the order of rules in the font decides between
  // a long and a short one.
  uint16_t glyph = gid(c, pos);
  uint16_t format = st[0];
  if (type == 1) {  // context
    if (format == 1) {
      uint16_t k = GetCoverageIndex(sub(st, st[1]), glyph);
      // The coverage may number more glyphs than there are rule sets; such a glyph has no rules.
      if (k == LWOTNotCovered || k >= st[2]) return false;
      const uint16_t* set = sub(st, st[3 + k]);
      if (st[3 + k] == 0) return false;
      Matcher m{Match::Glyph, st, nullptr};
      for (uint16_t r = 0; r < set[0]; ++r)
        if (matchContextRule(c, sub(set, set[1 + r]), pos, windowEnd, m, out)) return true;
      return false;
    }
    if (format == 2) {
      // Coverage is tested as well as class, since a glyph outside the coverage may still have a
      // class with a rule set.
      if (!covered(st, st[1], glyph)) return false;
      const uint16_t* classDef = sub(st, st[2]);
      uint16_t cls = c.table->glyphClass(classDef, glyph);
      // The class of the first glyph selects the set, and a zero offset means that no rule starts
      // with that class. The rules themselves hold classes from the second glyph on.
      if (cls >= st[3] || st[4 + cls] == 0) return false;
      const uint16_t* set = sub(st, st[4 + cls]);
      Matcher m{Match::Class, st, classDef, c.table};
      for (uint16_t r = 0; r < set[0]; ++r)
        if (matchContextRule(c, sub(set, set[1 + r]), pos, windowEnd, m, out)) return true;
      return false;
    }
    if (format == 3) {
      uint16_t glyphCount = st[1];
      if (glyphCount == 0 || !covered(st, st[3], glyph)) return false;
      Matcher m{Match::Coverage, st, nullptr};
      // Format 3 is a single rule made of coverages. st[3] belongs to the first glyph and was
      // tested above, so matching goes on from st + 4, and the records follow all glyphCount
      // coverages.
      uint32_t end = matchInput(c, pos, st + 4, glyphCount, m, windowEnd);
      if (!end) return false;
      out.records = st + 3 + glyphCount;
      out.recordCount = st[2];
      out.end = end;
      return true;
    }
    return false;
  }
  // chaining
  if (format == 1) {
    // Chaining format 1 keeps its sets where context format 1 does, but each rule carries
    // backtrack and lookahead too. All are glyph ids, so one matcher is passed three times.
    uint16_t k = GetCoverageIndex(sub(st, st[1]), glyph);
    if (k == LWOTNotCovered || k >= st[2] || st[3 + k] == 0) return false;
    const uint16_t* set = sub(st, st[3 + k]);
    Matcher m{Match::Glyph, st, nullptr};
    for (uint16_t r = 0; r < set[0]; ++r)
      if (matchChainingRule(c, sub(set, set[1 + r]), pos, windowStart, windowEnd, m, m, m, out)) return true;
    return false;
  }
  if (format == 2) {
    if (!covered(st, st[1], glyph)) return false;
    const uint16_t* inputDef = sub(st, st[3]);
    uint16_t cls = c.table->glyphClass(inputDef, glyph);
    // The input class count is at st[5] and the sets start at st + 6, because three class
    // definition offsets come first. Only the input definition chooses the set.
    if (cls >= st[5] || st[6 + cls] == 0) return false;
    const uint16_t* set = sub(st, st[6 + cls]);
    // An absent backtrack or lookahead class definition puts every glyph in class 0.
    static const uint16_t kNoClasses[3] = {1, 0, 0};
    Matcher back{Match::Class, st, st[2] ? sub(st, st[2]) : kNoClasses, c.table},
        in{Match::Class, st, inputDef, c.table}, ahead{Match::Class, st, st[4] ? sub(st, st[4]) : kNoClasses, c.table};
    for (uint16_t r = 0; r < set[0]; ++r)
      if (matchChainingRule(c, sub(set, set[1 + r]), pos, windowStart, windowEnd, back, in, ahead, out)) return true;
    return false;
  }
  if (format == 3) {
    // Here the coverage of the first input glyph is stored along with the others, so the lookahead
    // begins at input + 1 + inputCount, without the -1 that chaining rules of formats 1 and 2
    // need. matchInput gets input + 2, the second coverage.
    uint16_t backCount = st[1];
    const uint16_t* backtrack = st + 2;
    const uint16_t* input = backtrack + backCount;
    uint16_t inputCount = input[0];
    const uint16_t* lookahead = input + 1 + inputCount;
    uint16_t aheadCount = lookahead[0];
    const uint16_t* records = lookahead + 1 + aheadCount;
    if (inputCount == 0 || !covered(st, input[1], glyph)) return false;
    Matcher m{Match::Coverage, st, nullptr};
    uint32_t end = matchInput(c, pos, input + 2, inputCount, m, windowEnd);
    if (!end) return false;
    if (!matchLookahead(c, end - 1, lookahead + 1, aheadCount, m, windowEnd)) return false;
    if (!matchBacktrack(c, pos, backtrack, backCount, m, windowStart)) return false;
    out.records = records + 1;
    out.recordCount = records[0];
    out.end = end;
    return true;
  }
  return false;
}

// The glyph at sequence index s of a match starting at pos, counting the glyphs the lookup does not skip.
uint32_t sequenceTarget(const Context& c, uint32_t pos, uint16_t s, uint32_t end) {
  // Steps with the skipping rule of the outer lookup, not that of the lookup about to be applied:
  // index 1 after a base with an ignored mark is the glyph beyond the mark. Answers end when the
  // sequence has become shorter than s.
  uint32_t i = pos;
  for (uint16_t k = 0; k < s; ++k) {
    i = nextGlyph(c, i, end);
    if (i >= end) return end;
  }
  return i;
}

// The records of a rule are applied in lookup-list order (ties by sequence index), found by selection so that
// nothing is allocated and the font's copy stays untouched.
template <typename Apply>
int32_t applyRecords(const Context& c, const RuleMatch& match, uint32_t pos, Apply apply) {
  // The running gain or loss of glyphs. The end of the input and each target are worked out again
  // for every record, because earlier records may have merged or split glyphs. With match.end 5
  // and a first record that ligates two glyphs, the next record sees an end of 4.
  int32_t change = 0;
  // Rules of real fonts have a handful of records; a long list is sorted once (in a buffer kept per thread) instead
  // of being searched once per record.
  if (match.recordCount > 32) {
    thread_local std::vector<uint32_t> keys;
    keys.clear();
    for (uint16_t r = 0; r < match.recordCount; ++r)
      keys.push_back((uint32_t(match.records[2 * r + 1]) << 16) | match.records[2 * r]);
    std::sort(keys.begin(), keys.end());
    for (uint32_t key : keys) {
      uint16_t sequence = uint16_t(key & 0xFFFF), lookupIndex = uint16_t(key >> 16);
      uint32_t end = uint32_t(int64_t(match.end) + change);
      uint32_t target = sequenceTarget(c, pos, sequence, end);
      if (target >= end) continue;
      change += apply(lookupIndex, target, end);
    }
    return change;
  }
  uint32_t previous = 0;
  bool first = true;
  for (uint16_t done = 0; done < match.recordCount; ++done) {
    // Each round picks the smallest key above the previous one, which visits the records in order
    // without sorting them in place.
    uint32_t best = 0xFFFFFFFF;
    for (uint16_t r = 0; r < match.recordCount; ++r) {
      // The lookup index fills the high half and the sequence index the low half, so comparing
      // keys orders by lookup first: lookup 3 at sequence 1 is 0x00030001 and comes before lookup
      // 4 at sequence 0.
      uint32_t key = (uint32_t(match.records[2 * r + 1]) << 16) | match.records[2 * r];
      if ((first || key > previous) && key < best) best = key;
    }
    // No key is left above the previous one, so the remaining rounds have nothing to do.
    if (best == 0xFFFFFFFF) break;
    first = false;
    previous = best;
    uint16_t sequence = uint16_t(best & 0xFFFF), lookupIndex = uint16_t(best >> 16);
    // Records that name the same (lookup, sequence) pair twice are applied once each.
    uint16_t copies = 0;
    // Equal keys would be passed over by the strict comparison with previous, so they are counted
    // here and applied together.
    for (uint16_t r = 0; r < match.recordCount; ++r)
      if (match.records[2 * r] == sequence && match.records[2 * r + 1] == lookupIndex) copies++;
    for (uint16_t k = 0; k < copies; ++k) {
      uint32_t end = uint32_t(int64_t(match.end) + change);
      uint32_t target = sequenceTarget(c, pos, sequence, end);
      // An earlier record may have merged away the glyph this one names; the record is then
      // dropped and the rest still run.
      if (target >= end) continue;
      change += apply(lookupIndex, target, end);
    }
    // The loop counts records, not distinct keys. With three records of which two are equal, the
    // round that applies the pair moves done on by two in all.
    done = static_cast<uint16_t>(done + copies - 1);
  }
  return change;
}

// Contextual lookups may name contextual lookups, themselves included: nested application stops at this depth so
// that no font can make it recurse without end.
// All the nested applications under one outermost lookup application are counted too, against a budget tied to the
// buffer's length, so that rules whose records name their own lookup many times cannot multiply the work.
constexpr int kMaxNesting = 8;
// Depth of the nested applications now running on this thread; 0 means an outermost lookup is
// starting or none runs.
thread_local int gNesting = 0;
// Counts the nested applications begun since the budget was started. Unlike the depth it does not
// go down when one ends, so it bounds the total work and not just the recursion.
thread_local uint32_t gNestedApplications = 0;
thread_local uint32_t gNestedBudget = 0;
// Set while an LWOTSharedNestingBudget lives: the budget it set is not started again by each lookup.
thread_local bool gSharedBudget = false;
// How many nested applications the budget refused on this thread.
thread_local uint64_t gBudgetRefusals = 0;
uint32_t nestingBudgetFor(uint32_t glyphCount) {
  // 64 applications for each glyph, and at least 16384: 100 glyphs get 16384 and 1000 get 64000.
  // Above 0x3FFFFFF glyphs the product would not fit in 32 bits, so the largest value is taken.
  return std::max<uint32_t>(16384, glyphCount > 0x3FFFFFF ? 0xFFFFFFFF : glyphCount * 64);
}
// Lives for as long as one nested application runs. The depth is given back by the destructor, so
// it returns to its former value on every way out.
struct Nested {
  Nested() {
    gNesting++;
    gNestedApplications++;
  }
  ~Nested() { gNesting--; }
  // Asked before a Nested is made. A refusal for depth is not counted; only an exhausted budget
  // adds to gBudgetRefusals.
  static bool allowed() {
    if (gNesting >= kMaxNesting) return false;
    if (gNestedApplications < gNestedBudget) return true;
    gBudgetRefusals++;
    return false;
  }
  // Called as an outermost lookup application starts.
  static void startBudget(uint32_t glyphCount) {
    // Lookup functions are also the way into nested lookups, so without the depth test each nested
    // call would refill the budget it is meant to use up.
    if (gNesting != 0 || gSharedBudget) return;
    gNestedApplications = 0;
    gNestedBudget = nestingBudgetFor(glyphCount);
  }
};

}  // namespace

// The total for the calling thread since it started; it only grows, so compare two readings to
// learn about one run.
uint64_t LWOT_NestingBudgetRefusals() { return gBudgetRefusals; }

// Puts one budget over a series of outermost lookups, which would otherwise get a fresh one each.
// Only the outermost such object takes effect; one made while another lives, or inside a nested
// lookup, changes nothing.
LWOTSharedNestingBudget::LWOTSharedNestingBudget(uint32_t glyphCount, uint32_t lookups)
    : savedApplications_(gNestedApplications), savedBudget_(gNestedBudget),
      owner_(!gSharedBudget && gNesting == 0) {
  if (!owner_) return;
  gSharedBudget = true;
  gNestedApplications = 0;
  // Scales with the lookups expected, 0 counting as 1, and stops at the largest 32-bit value. For
  // 1000 glyphs and 10 lookups it comes to 640000.
  gNestedBudget = uint32_t(std::min<uint64_t>(0xFFFFFFFFu, uint64_t(nestingBudgetFor(glyphCount)) * std::max(lookups, 1u)));
}

LWOTSharedNestingBudget::~LWOTSharedNestingBudget() {
  // A budget made inside another (or inside a lookup) leaves the one it found, and what was spent of it, alone.
  if (!owner_) return;
  // The state belongs to the thread, so the object must end on the thread that made it.
  gSharedBudget = false;
  gNestedApplications = savedApplications_;
  gNestedBudget = savedBudget_;
}

namespace {

void refreshDefinitions(const Context& c, uint32_t i, uint32_t n) {
  // A new glyph id may have another class, and the skipping rules of later lookups read the
  // definition. The base index is deliberately not renumbered (false): counting from i would start
  // at 1 again and lose the numbers that tie marks to their bases and ligature components.
  LWGDEF_ProcessGlyphs(c.gdef, c.buffer->glyphs + i, n, false);
}

// The digest of the glyphs in a range, in the form of a lookup's: a lookup whose digest shares no bit with it in one
// of the masks cannot act on any of the glyphs.
struct RangeDigest {
  // Three masks of 64 bits, each fed by a different slice of the glyph id. Glyph 100 sets bit 36
  // in the first, bit 6 in the second and bit 0 in the third. Glyphs can share bits, so a meeting
  // is only a possibility, but a missing bit is proof that no glyph of the range is meant.
  uint64_t m[3] = {0, 0, 0};
  RangeDigest(const GGGlyphBuffer* b, uint32_t from, uint32_t to) {
    if (to > b->count) to = b->count;
    for (uint32_t i = from; i < to; ++i) {
      uint16_t g = b->glyphs[i].fGlyphGID;
      m[0] |= uint64_t(1) << (g & 63);
      m[1] |= uint64_t(1) << ((g >> 4) & 63);
      m[2] |= uint64_t(1) << ((g >> 9) & 63);
    }
  }
  bool mayMeet(const LWOTLayoutTable* t, uint16_t lookup) const {
    // Lookup indices come from the font's feature lists; one past the lookup list is answered as
    // never meeting.
    if (lookup >= t->lookupCount()) return false;
    const uint64_t* d = t->lookupDigest(lookup);
    // All three masks have to meet. The digest describes the glyphs at the time it was built, so
    // it must be built again once a substitution has changed them.
    return (m[0] & d[0]) && (m[1] & d[1]) && (m[2] & d[2]);
  }
};

// ---------------------------------------------------------------------------------------------------- substitution

constexpr uint64_t kMaxGlyphs = 1u << 20;

struct Applied {
  // Ends the search through the lookup's subtables. It can be true without any glyph having
  // changed, as with a context rule that holds no records.
  bool applied = false;
  // Glyphs to step over, counted in the buffer as it is after the substitution; what a
  // substitution wrote is thereby not read again by the same lookup.
  uint32_t advance = 1;
  // Glyphs gained, negative when some were merged; callers shift the ends of their range and
  // window by it.
  int32_t change = 0;
};

Applied applyGSUBSubtable(const LWGSUB& gsub, Context& c, uint16_t type, const uint16_t* st, uint32_t pos,
                          uint32_t windowStart, uint32_t windowEnd);

Applied gsubSingle(Context& c, const uint16_t* st, uint32_t pos) {
  Applied a;
  uint16_t glyph = gid(c, pos);
  uint16_t k = GetCoverageIndex(sub(st, st[1]), glyph);
  if (k == LWOTNotCovered) return a;
  if (st[0] == 1) {
    // The delta is added modulo 65536, which is how negative ones work: glyph 10 with a stored
    // 0xFFFE becomes 8.
    c.buffer->glyphs[pos].fGlyphGID = static_cast<uint16_t>(glyph + st[2]);
  } else if (st[0] == 2) {
    // Format 2 lists a substitute per covered glyph, in coverage order. An index past the list
    // leaves the glyph alone and lets the next subtable try.
    if (k >= st[2]) return a;
    c.buffer->glyphs[pos].fGlyphGID = st[3 + k];
  } else {
    return a;
  }
  refreshDefinitions(c, pos, 1);
  a.applied = true;
  return a;
}

Applied gsubMultiple(Context& c, const uint16_t* st, uint32_t pos) {
  Applied a;
  uint16_t k = GetCoverageIndex(sub(st, st[1]), gid(c, pos));
  if (k == LWOTNotCovered || k >= st[2]) return a;
  const uint16_t* sequence = sub(st, st[3 + k]);
  uint16_t n = sequence[0];
  // A sequence of none is not applied; nor is one that would grow the buffer past any real paragraph.
  if (n == 0 || uint64_t(c.buffer->count) + c.outside + n > kMaxGlyphs) return a;
  // Room is made before the ids are written; a sequence of one needs none and simply replaces the
  // glyph.
  if (n >= 2) GG_OneToMany(c.buffer, pos, n);
  // The outputs take the place of the glyph from pos on, in the order of the sequence.
  for (uint16_t j = 0; j < n; ++j) c.buffer->glyphs[pos + j].fGlyphGID = sequence[1 + j];
  refreshDefinitions(c, pos, n);
  a.applied = true;
  a.advance = n;
  // One glyph was there already: a sequence of three gains two.
  a.change = n - 1;
  return a;
}

Applied gsubAlternate(Context& c, const uint16_t* st, uint32_t pos) {
  Applied a;
  uint16_t k = GetCoverageIndex(sub(st, st[1]), gid(c, pos));
  if (k == LWOTNotCovered || k >= st[2]) return a;
  const uint16_t* set = sub(st, st[3 + k]);
  if (set[0] == 0) return a;
  // Takes the first alternate of the set; there is no way here to ask for another one.
  c.buffer->glyphs[pos].fGlyphGID = set[1];
  refreshDefinitions(c, pos, 1);
  a.applied = true;
  return a;
}

// The first ligature of the subtable whose components start at pos: the ligature's record and its last component
// (null: none).
const uint16_t* matchLigature(const Context& c, const uint16_t* st, uint32_t pos, uint32_t windowEnd, uint32_t* last) {
  // Only looks, and changes nothing, so applyIntoSecondBuffer can use it to learn how many glyphs
  // a ligature spans before copying them.
  uint16_t k = GetCoverageIndex(sub(st, st[1]), gid(c, pos));
  if (k == LWOTNotCovered || k >= st[2]) return nullptr;
  const uint16_t* set = sub(st, st[3 + k]);
  // The first fit wins, so a font has to list f f i before f i-like shorter sequences that share a
  // beginning for the longer one to be found.
  for (uint16_t l = 0; l < set[0]; ++l) {
    const uint16_t* ligature = sub(set, set[1 + l]);
    uint16_t n = ligature[1];
    // ligature[1] counts the components including the first one, which the coverage stands for and
    // the record does not store.
    if (n == 0 || windowEnd - pos < n) continue;
    uint32_t i = pos;
    bool matched = true;
    for (uint16_t j = 1; j < n && matched; ++j) {
      i = nextGlyph(c, i, windowEnd);
      // Component j, counted from 0, is at ligature[1 + j]; the second one is therefore at
      // ligature[2].
      matched = i < windowEnd && gid(c, i) == ligature[1 + j];
    }
    if (!matched) continue;
    *last = i;
    return ligature;
  }
  return nullptr;
}

Applied gsubLigature(Context& c, const uint16_t* st, uint32_t pos, uint32_t windowEnd) {
  Applied a;
  uint32_t i = 0;
  if (const uint16_t* ligature = matchLigature(c, st, pos, windowEnd, &i)) {
    const uint16_t n = ligature[1];
    // All glyphs from the first component to the last, with the skipped ones between them; it
    // equals n when nothing was skipped.
    uint32_t span = i - pos + 1;
    if (n > 1) {
      // Neighbouring components are merged in one call; with skipped glyphs in between, each
      // component has to be fetched on its own. A ligature of one component needs no merging and
      // only changes the id.
      if (span == n) {
        GG_ManyToOne(c.buffer, pos, n);
      } else {
        // Merge each later component into the first; skipped glyphs between them end up after the ligature.
        for (uint16_t j = 1; j < n; ++j) GG_Ligate(c.buffer, pos, nextGlyph(c, pos, windowEnd - (j - 1)));
      }
    }
    // The id is written after the merge, since the merge works on the component glyphs; the
    // definition follows the new id.
    c.buffer->glyphs[pos].fGlyphGID = ligature[0];
    refreshDefinitions(c, pos, 1);
    a.applied = true;
    a.change = 1 - n;
    // Steps over the ligature and the skipped glyphs that now follow it. For f, mark, i the span
    // is 3 and n is 2: two glyphs remain, so the advance is 2 and the change -1.
    a.advance = span - n + 1;
  }
  return a;
}

Applied gsubReverse(Context& c, const uint16_t* st, uint32_t pos, uint32_t windowStart, uint32_t windowEnd) {
  Applied a;
  uint16_t k = GetCoverageIndex(sub(st, st[1]), gid(c, pos));
  if (k == LWOTNotCovered) return a;
  // Backtrack coverages, lookahead coverages and substitutes follow each other, each with its
  // count in front. There is no input array, since exactly one glyph is replaced.
  uint16_t backCount = st[2];
  const uint16_t* backtrack = st + 3;
  const uint16_t* lookahead = backtrack + backCount;
  uint16_t aheadCount = lookahead[0];
  const uint16_t* substitutes = lookahead + 1 + aheadCount;
  if (k >= substitutes[0]) return a;
  Matcher m{Match::Coverage, st, nullptr};
  // The input is the glyph at pos alone, so both directions are matched from pos.
  if (!matchLookahead(c, pos, lookahead + 1, aheadCount, m, windowEnd)) return a;
  if (!matchBacktrack(c, pos, backtrack, backCount, m, windowStart)) return a;
  c.buffer->glyphs[pos].fGlyphGID = substitutes[1 + k];
  refreshDefinitions(c, pos, 1);
  a.applied = true;
  return a;
}

Applied applyGSUBSubtable(const LWGSUB& gsub, Context& c, uint16_t type, const uint16_t* st, uint32_t pos,
                          uint32_t windowStart, uint32_t windowEnd) {
  // A subtable that fits no case, or whose format is not handled, leaves the switch by break, is
  // logged and counts as not applied, so the lookup goes on with its next subtable.
  switch (type) {
    case 1: return gsubSingle(c, st, pos);
    case 2: if (st[0] == 1) return gsubMultiple(c, st, pos); break;
    case 3: if (st[0] == 1) return gsubAlternate(c, st, pos); break;
    case 4: if (st[0] == 1) return gsubLigature(c, st, pos, windowEnd); break;
    case 5:
    case 6: {
      if (st[0] < 1 || st[0] > 3) break;
      RuleMatch match;
      Applied a;
      if (!matchContextSubtable(c, type == 5 ? 1 : 2, st, pos, windowStart, windowEnd, match)) return a;
      Context saved = c;
      int32_t change = applyRecords(c, match, pos, [&](uint16_t lookupIndex, uint32_t target, uint32_t end) {
        // A refused application counts as no change: the record is passed over while the match
        // itself still stands.
        if (!Nested::allowed()) return 0;
        Nested nested;
        // The nested lookup starts at the target glyph only, and its window is the matched input
        // from pos to end. A nested ligature can thus take in later glyphs of the match but none
        // beyond it.
        return LWGSUB_ApplyLookup(gsub, lookupIndex, c.buffer, target, target + 1, pos, end);
      });
      c = saved;
      // Set even when the records changed nothing. Fonts use rules without records as exceptions,
      // and these work by keeping the later subtables from trying the glyph.
      a.applied = true;
      a.change = change;
      int64_t advance = int64_t(match.end - pos) + change;
      // The walk goes on after the matched input, at its new length: three glyphs matched and one
      // lost in a nested ligature give 2. At least 1, so that the walk always moves.
      a.advance = advance > 0 ? uint32_t(advance) : 1;
      return a;
    }
    case 8: if (st[0] == 1) return gsubReverse(c, st, pos, windowStart, windowEnd); break;
    default: break;
  }
  pf::log("LWGSUB: Unknown lookup type or subtable format");
  return Applied{};
}

// The buffers a lookup writes into instead of its own (one pair per thread, kept: applying a lookup allocates
// nothing once they have grown to the paragraphs shaped).
struct SecondBuffers {
  GGGlyphBufferHeld out = GG_AllocHeld(), scratch = GG_AllocHeld();
};
SecondBuffers& secondBuffers() {
  thread_local SecondBuffers buffers;
  return buffers;
}

void copyGlyphs(GGGlyphBuffer* to, const GGGlyph* glyphs, uint32_t n) {
  // Appends to the end of the buffer. The glyphs are copied as raw bytes, so the source must not
  // overlap the destination.
  GG_ReserveGlyphs(to, n);
  std::memcpy(static_cast<void*>(to->glyphs + to->count), glyphs, sizeof(GGGlyph) * n);
  to->count += n;
}

// A multiple (2) or ligature (4) lookup over [from, to) of the buffer, written glyph by glyph into a second buffer
// that then replaces the range with one move: each substitution works on a scratch copy of its own glyphs, so a
// ligature never moves the glyphs after it and the lookup takes time linear in the range. Both look only forward
// from the glyph they start at, so what is written is never read again. Answers the change in glyphs.
int32_t applyIntoSecondBuffer(Context& c, const LWOTLayoutTable* t, uint16_t lookupIndex, uint16_t type,
                              uint32_t from, uint32_t to) {
  GGGlyphBuffer* buffer = c.buffer;
  SecondBuffers& second = secondBuffers();
  GGGlyphBuffer* out = second.out.get();
  GGGlyphBuffer* scratch = second.scratch.get();
  out->count = scratch->count = 0;
  // The same lookup and skipping rule, aimed at the scratch buffer; c goes on describing the real
  // one, which stays unchanged until the final replacement.
  Context s = c;
  s.buffer = scratch;
  const uint16_t subtables = t->subtableCount(lookupIndex);
  // Glyphs [from, pending) are written; those up to pos wait to be copied unchanged in one piece.
  uint32_t pos = from, pending = from;
  while (pos < to) {
    uint32_t taken = 0;
    if (t->lookupMayApply(lookupIndex, gid(c, pos)) && !skipped(c, pos)) {
      for (uint16_t j = 0; j < subtables && !taken; ++j) {
        if (!t->subtableMayApply(lookupIndex, j, gid(c, pos))) continue;
        const uint16_t* st = t->subtable(lookupIndex, j);
        uint32_t span = 1;
        if (type == 4) {
          // The ligature is matched in the real buffer, up to the end of the range, and only its
          // span is copied. The scratch buffer then holds exactly the glyphs the ligature needs,
          // and gsubLigature finds the same match there.
          uint32_t last = 0;
          if (st[0] != 1 || !matchLigature(c, st, pos, to, &last)) continue;
          span = last - pos + 1;
        } else if (st[0] != 1) {
          continue;
        }
        scratch->count = 0;
        copyGlyphs(scratch, buffer->glyphs + pos, span);
        // Glyphs already written, waiting to be copied, and still to come after this span.
        // gsubMultiple adds them to its own small buffer when it checks the limit, which would
        // otherwise never be reached.
        s.outside = out->count + (pos - pending) + (buffer->count - pos - span);
        const Applied a = type == 4 ? gsubLigature(s, st, 0, span) : gsubMultiple(s, st, 0);
        if (!a.applied) continue;
        // The unchanged glyphs before the substitution go first, then its result, which keeps the
        // order of the text.
        copyGlyphs(out, buffer->glyphs + pending, pos - pending);
        copyGlyphs(out, scratch->glyphs, scratch->count);
        // Not 0 any more, so the search through the subtables ends, and the walk continues after
        // all the glyphs that were read.
        taken = span;
        pending = pos + span;
      }
    }
    pos += taken ? taken : 1;
  }
  // Each substitution moves pending on by at least one glyph, so an unmoved pending means that
  // there is nothing to write back.
  if (pending == from) return 0;  // nothing substituted
  copyGlyphs(out, buffer->glyphs + pending, to - pending);
  const int32_t change = int32_t(int64_t(out->count) - (to - from));
  GG_ReplaceGlyphs(buffer, from, to, out->glyphs, out->count);
  return change;
}

// Whether a glyph of the range is part of a character's group of glyphs: merging and splitting such glyphs looks
// at the group around them, which a scratch copy does not hold.
bool holdsPartialGlyphs(const GGGlyphBuffer* buffer, uint32_t from, uint32_t to) {
  for (uint32_t i = from; i < to; ++i)
    if (buffer->glyphs[i].fGlyphIsPartial) return true;
  return false;
}

}  // namespace

namespace {

// LWGSUB_ApplyLookup; applied is set whenever the glyphs of the range may have changed (a subtable acted on one, or
// the lookup wrote the range through a second buffer); left alone, no glyph changed.
int32_t applyLookup(const LWGSUB& gsub, uint16_t lookupIndex, GGGlyphBuffer* buffer, uint32_t from, uint32_t to,
                    uint32_t windowStart, uint32_t windowEnd, bool& applied) {
  const LWOTLayoutTable* t = gsub.table;
  if (!t || lookupIndex >= t->lookupCount()) return 0;
  // Does nothing inside a nested application or under a shared budget, so it can stand at the
  // start of every lookup.
  Nested::startBudget(buffer->count);
  Context c{t, gsub.gdef, buffer, 0, nullptr, true};
  setLookup(c, lookupIndex);
  uint16_t type = t->lookupType(lookupIndex);
  uint16_t subtables = t->subtableCount(lookupIndex);
  to = std::min(to, buffer->count);
  // Ranges may reach beyond the buffer; they are cut here, and the code below reads glyphs without
  // testing the count again.
  windowEnd = std::min(windowEnd, buffer->count);
  if (type == 8) {
    // Reverse chaining runs from the end to the start, so the lookahead of a glyph sees the
    // substitutes already made while its backtrack still sees the old glyphs. The position is
    // signed because it goes below from when from is 0.
    for (int64_t pos = int64_t(to) - 1; pos >= int64_t(from); --pos) {
      if (!t->lookupMayApply(lookupIndex, gid(c, uint32_t(pos))) || skipped(c, uint32_t(pos))) continue;
      for (uint16_t j = 0; j < subtables; ++j)
        if (t->subtableMayApply(lookupIndex, j, gid(c, uint32_t(pos))) &&
            applyGSUBSubtable(gsub, c, 8, t->subtable(lookupIndex, j), uint32_t(pos), windowStart, windowEnd).applied) {
          applied = true;
          break;
        }
    }
    // Each glyph is replaced by one glyph, so the count cannot change.
    return 0;
  }
  if (type < 1 || type > 6) return 0;
  // A lookup over a whole range (no context outside it) that merges or splits glyphs writes into a second buffer.
  if ((type == 2 || type == 4) && windowStart == from && windowEnd == to && to - std::min(from, to) >= 2 &&
      !holdsPartialGlyphs(buffer, from, to)) {
    // Reported without knowing whether anything was replaced. The cost of a needless true is one
    // digest built again; a wrong false would let later lookups be passed over.
    applied = true;
    return applyIntoSecondBuffer(c, t, lookupIndex, type, from, to);
  }
  int32_t change = 0;
  // The end moves with the glyphs: over 0 to 5, a ligature of three at 0 gives a change of -2 and
  // the walk stops at 3.
  for (uint32_t pos = from; int64_t(pos) < int64_t(to) + change && pos < buffer->count; ++pos) {
    // The lookup's digest is asked before the skipping rule; most glyphs of a run are usually
    // sorted out here without touching a subtable.
    if (!t->lookupMayApply(lookupIndex, gid(c, pos)) || skipped(c, pos)) continue;
    for (uint16_t j = 0; j < subtables; ++j) {
      if (!t->subtableMayApply(lookupIndex, j, gid(c, pos))) continue;
      Applied a = applyGSUBSubtable(gsub, c, type, t->subtable(lookupIndex, j), pos,
                                    windowStart, uint32_t(std::max<int64_t>(0, int64_t(windowEnd) + change)));
      // The first subtable that acts ends the work of this lookup at this glyph; the later ones
      // are alternatives, not further steps.
      if (a.applied) {
        applied = true;
        change += a.change;
        // One less than the advance, because the loop adds one itself.
        pos += a.advance - 1;
        break;
      }
    }
  }
  return change;
}

}  // namespace

int32_t LWGSUB_ApplyLookup(const LWGSUB& gsub, uint16_t lookupIndex, GGGlyphBuffer* buffer, uint32_t from,
                           uint32_t to, uint32_t windowStart, uint32_t windowEnd) {
  // Context rules and cursive features come in here; they need only the change in glyphs, so the
  // flag is dropped.
  bool applied = false;
  return applyLookup(gsub, lookupIndex, buffer, from, to, windowStart, windowEnd, applied);
}

int32_t LWGSUB_ApplyFeatureWithRange(const LWGSUB& gsub, uint32_t feature, uint32_t script, uint32_t language,
                                     GGGlyphBuffer* buffer, uint32_t from, uint32_t to) {
  if (!gsub.table) return 0;
  // A pointer, so that a Greek run whose own script has no lookups for the feature can be sent to
  // those of Latin in the same language.
  const std::vector<uint16_t>* lookups = &gsub.table->featureLookups(script, language, feature);
  if (lookups->empty() && script == GGTag('g', 'r', 'e', 'k'))
    lookups = &gsub.table->featureLookups(GGTag('l', 'a', 't', 'n'), language, feature);
  int32_t change = 0;
  RangeDigest digest(buffer, from, to);
  for (uint16_t lookup : *lookups) {
    // Spares the walk over the range for a lookup that has no glyph in it. The digest has to
    // describe the present glyphs, hence the rebuild after each lookup that acted: a ligature made
    // by one lookup may be the input of the next.
    if (!digest.mayMeet(gsub.table, lookup)) continue;
    uint32_t end = uint32_t(int64_t(to) + change);
    bool applied = false;
    // Window and range are the same here, which is what allows applyLookup to use the second
    // buffer.
    change += applyLookup(gsub, lookup, buffer, from, end, from, end, applied);
    // Glyphs change only where a subtable acted.
    if (applied) digest = RangeDigest(buffer, from, uint32_t(int64_t(to) + change));
  }
  return change;
}

int32_t LWGSUB_ApplyCursiveFeature(const LWGSUB& gsub, uint32_t script, uint32_t language, uint32_t feature,
                                   uint16_t form, GGGlyphBuffer* buffer, uint32_t from, uint32_t to) {
  if (!gsub.table) return 0;
  const std::vector<uint16_t>& lookups = gsub.table->featureLookups(script, language, feature);
  if (lookups.empty()) return 0;
  int32_t change = 0;
  // Works glyph by glyph: all lookups of the feature are tried at one glyph before the next is
  // looked at, whereas LWGSUB_ApplyFeatureWithRange runs each lookup over the whole range.
  for (uint32_t pos = from; int64_t(pos) < int64_t(to) + change && pos < buffer->count; ++pos) {
    const GGGlyph& g = buffer->glyphs[pos];
    // The form must have been worked out before this call. Only glyphs in the form asked for are
    // touched, and those of joining class 5 are passed over.
    if (g.fGlyphContextualFormType != form || g.fGlyphJoiningClass == 5) continue;
    for (uint16_t lookup : lookups) {
      // The glyph id is read again for each lookup, because the one before may have replaced it.
      if (lookup >= gsub.table->lookupCount() || !gsub.table->lookupMayApply(lookup, buffer->glyphs[pos].fGlyphGID))
        continue;
      uint32_t end = uint32_t(int64_t(to) + change);
      // Only this glyph may start a substitution, but the window is the whole run, so contextual
      // lookups still see its neighbours.
      change += LWGSUB_ApplyLookup(gsub, lookup, buffer, pos, pos + 1, from, end);
    }
  }
  return change;
}

namespace {
// Pairs a feature with the contextual form of the glyphs it is applied to.
struct FormFeature {
  uint32_t tag;
  uint16_t form;
};
int32_t applyForms(const LWGSUB& gsub, uint32_t script, uint32_t language, const FormFeature* rows, size_t count,
                   GGGlyphBuffer* buffer, uint32_t from, uint32_t to) {
  // The features run one after another over the same range, whose end follows the glyphs gained or
  // lost by those before.
  int32_t change = 0;
  for (size_t k = 0; k < count; ++k)
    change += LWGSUB_ApplyCursiveFeature(gsub, script, language, rows[k].tag, rows[k].form, buffer, from,
                                         uint32_t(int64_t(to) + change));
  return change;
}
}  // namespace

int32_t LWGSUB_ApplyArabicCursiveFeatures(const LWGSUB& gsub, uint32_t language, GGGlyphBuffer* buffer,
                                          uint32_t from, uint32_t to) {
  // A glyph holds one form, so each is served by one of these rows; the order matters only for
  // lookups that look at neighbours already substituted.
  static constexpr FormFeature rows[] = {{GGTag('i', 's', 'o', 'l'), GGFormIsolated},
                                         {GGTag('f', 'i', 'n', 'a'), GGFormFinal},
                                         {GGTag('m', 'e', 'd', 'i'), GGFormMedial},
                                         {GGTag('i', 'n', 'i', 't'), GGFormInitial}};
  return applyForms(gsub, GGTag('a', 'r', 'a', 'b'), language, rows, 4, buffer, from, to);
}

int32_t LWGSUB_ApplySyriacCursiveFeatures(const LWGSUB& gsub, uint32_t language, GGGlyphBuffer* buffer,
                                          uint32_t from, uint32_t to) {
  // Syriac has further final and medial forms with features of their own. The count passed below
  // must be kept equal to the number of rows.
  static constexpr FormFeature rows[] = {
      {GGTag('i', 's', 'o', 'l'), GGFormIsolated},     {GGTag('f', 'i', 'n', 'a'), GGFormFinal},
      {GGTag('f', 'i', 'n', '2'), GGFormSecondFinal},  {GGTag('f', 'i', 'n', '3'), GGFormThirdFinal},
      {GGTag('m', 'e', 'd', 'i'), GGFormMedial},       {GGTag('m', 'e', 'd', '2'), GGFormSecondMedial},
      {GGTag('i', 'n', 'i', 't'), GGFormInitial}};
  return applyForms(gsub, GGTag('s', 'y', 'r', 'c'), language, rows, 7, buffer, from, to);
}

bool LWGSUB_HasFeature(const LWOTLayoutTable* gsub, uint32_t script, uint32_t language, uint32_t feature) {
  return LWOTHold(LWOT_GetFeatureInfo(gsub, script, language, feature)) != nullptr;
}

bool LWGSUB_SupportsLanguage(const LWOTLayoutTable* gsub, uint32_t script, uint32_t language) {
  // The default language is not an entry of a script's language list, so asking for it is answered
  // with false, as is a missing table.
  if (!gsub || language == LWOTDefaultLanguage) return false;
  LWOTHeld<LWTA> languages = LWOTHold(LWOT_GetLanguageArray(gsub, script));
  return std::find(languages->tags.begin(), languages->tags.end(), language) != languages->tags.end();
}

// ------------------------------------------------------------------------------------------------ chaining repair

namespace {
// Skips white space, then answers whether text at i starts with piece (advancing past it).
bool piece(const std::string& s, size_t& i, const char* p) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) i++;
  // White space is skipped only in front of a piece; the characters of the piece itself, blanks
  // included, must match exactly. On failure i may still have moved past the blanks.
  size_t n = std::char_traits<char>::length(p);
  if (s.compare(i, n, p) != 0) return false;
  i += n;
  return true;
}
// At least one character (or none when allowEmpty) up to the next ';', leaving i at the ';'.
bool upToSemicolon(const std::string& s, size_t& i, bool allowEmpty) {
  // Looks no further than the first semicolon, so a pattern that does not go on there fails
  // without trying a later one.
  size_t j = s.find(';', i);
  if (j == std::string::npos || (!allowEmpty && j == i)) return false;
  i = j;
  return true;
}
// Accepts "OTF", some text, ";PS", some text, and ";Core 1.0." with a number whose first two
// digits lie from 20 to 39. "OTF 1.0;PS 001.000;Core 1.0.29" matches; the same text ending in
// "1.0.3" does not, as two digits are needed.
bool pattern1(const std::string& s) {
  size_t i = 0;
  if (!piece(s, i, "OTF") || !upToSemicolon(s, i, false) || !piece(s, i, ";PS") || !upToSemicolon(s, i, false) ||
      !piece(s, i, ";Core 1.0."))
    return false;
  return i + 1 < s.size() && (s[i] == '2' || s[i] == '3') && s[i + 1] >= '0' && s[i + 1] <= '9';
}
// Accepts "Core", any text or none, and ";makeotf.lib", so "Core;makeotf.lib" is enough. Text
// after that is ignored.
bool pattern2(const std::string& s) {
  size_t i = 0;
  return piece(s, i, "Core") && upToSemicolon(s, i, true) && piece(s, i, ";makeotf.lib");
}
}  // namespace

bool LWGSUB_FontHasBuggyType6Table(const pf::String& version) {
  // Judged by the version string alone; the table itself is not looked at.
  std::string s = version.utf8();
  return pattern1(s) || pattern2(s);
}

std::unique_ptr<LWOTLayoutTable> LWGSUB_FixChainingBacktracks(const LWOTLayoutTable& gsub) {
  // The arrays are found in the checked table, which is only read, and turned round in a big-endian copy of it. The
  // arrays of a crafted table may overlap counts and offsets, so the copy is checked again as any loaded table is.
  const uint16_t* base = gsub.at(0);
  // Starts zeroed and is filled two bytes at a time, high byte first, from the host-order words; a
  // last odd byte stays 0.
  std::vector<uint8_t> bytes(gsub.size());
  for (uint32_t i = 0; i + 1 < gsub.size(); i += 2) {
    bytes[i] = uint8_t(base[i / 2] >> 8);
    bytes[i + 1] = uint8_t(base[i / 2]);
  }
  // Rules and subtables may be shared between rule sets and lookups: each backtrack array is reversed once.
  std::unordered_set<const uint16_t*> reversed;
  auto flipOnce = [&](const uint16_t* array, uint16_t count) {
    // Arrays of one entry read the same both ways. Reversing a shared array a second time would
    // put it back as it was, so its address is remembered.
    if (count < 2 || !reversed.insert(array).second) return;
    // The place is worked out in words from the checked table and doubled to get the byte position
    // in the copy.
    uint8_t* first = bytes.data() + 2 * (array - base);
    for (uint32_t a = 0, b = count - 1u; a < b; ++a, --b) {
      // Both bytes of an entry move together, so the values keep their byte order and only their
      // sequence turns: 5, 6, 7 becomes 7, 6, 5.
      std::swap(first[2 * a], first[2 * b]);
      std::swap(first[2 * a + 1], first[2 * b + 1]);
    }
  };
  for (uint16_t l = 0; l < gsub.lookupCount(); ++l) {
    const uint16_t* lookup = gsub.lookup(l);
    if (lookup[0] != 6) continue;  // the lookup's own type: extension-wrapped chaining is left alone
    for (uint16_t j = 0; j < gsub.subtableCount(l); ++j) {
      const uint16_t* st = gsub.subtable(l, j);
      if (st[0] == 1 || st[0] == 2) {
        // Format 2 has three class definition offsets before the set count, which puts the count
        // at st[5] and the sets at st + 6.
        uint16_t setCount = st[0] == 1 ? st[2] : st[5];
        const uint16_t* sets = st[0] == 1 ? st + 3 : st + 6;
        for (uint16_t k = 0; k < setCount; ++k) {
          if (!sets[k]) continue;
          const uint16_t* set = st + sets[k] / 2;
          for (uint16_t r = 0; r < set[0]; ++r) {
            const uint16_t* rule = set + set[1 + r] / 2;
            // A rule begins with its backtrack count, so the array is right behind it.
            flipOnce(rule + 1, rule[0]);
          }
        }
      } else if (st[0] == 3) {
        // In format 3 the entries are coverage offsets relative to the subtable, not to their own
        // place, so they stay valid when they change places.
        flipOnce(st + 2, st[1]);
      }
    }
  }
  return LWOTLayoutTable::load(bytes.data(), static_cast<uint32_t>(bytes.size()), LWOTLayoutTable::GSUB);
}

// ---------------------------------------------------------------------------------------------------- positioning

namespace {

// Applies a host-order value record to glyph i.
void adjust(GGGlyphBuffer* buffer, uint32_t i, uint16_t valueFormat, const uint16_t* record) {
  // GG_AdjustPositionAndAdvance takes the record as big-endian bytes, while the table is held in
  // host order, so the words are turned back here. A value format has eight possible fields, which
  // makes 16 bytes enough.
  uint8_t bytes[16];
  uint32_t n = ValueRecordSize(valueFormat);
  for (uint32_t k = 0; k < n && k < 8; ++k) {
    bytes[2 * k] = uint8_t(record[k] >> 8);
    bytes[2 * k + 1] = uint8_t(record[k]);
  }
  GG_AdjustPositionAndAdvance(buffer, i, valueFormat, bytes);
}

GGAnchorPoint anchor(const uint16_t* table, uint16_t offset) {
  const uint16_t* a = sub(table, offset);
  // Coordinates are signed: a stored 0xFFFB is -5. Only the format, x and y are read, so what the
  // other anchor formats add is left out.
  return GGAnchorPoint{a[0], int16_t(a[1]), int16_t(a[2])};
}

// Like Applied but without a change, since positioning never alters the number of glyphs.
struct Placed {
  bool applied = false;
  uint32_t advance = 1;
};

Placed applyGPOSSubtable(const LWGPOS& gpos, Context& c, uint16_t type, const uint16_t* st, uint32_t pos,
                         uint32_t windowStart, uint32_t windowEnd);

Placed gposSingle(Context& c, const uint16_t* st, uint32_t pos) {
  Placed p;
  uint16_t k = GetCoverageIndex(sub(st, st[1]), gid(c, pos));
  if (k == LWOTNotCovered) return p;
  uint16_t vf = st[2];
  if (st[0] == 1) {
    // Format 1 holds one record for all covered glyphs.
    adjust(c.buffer, pos, vf, st + 3);
  } else if (st[0] == 2) {
    if (k >= st[3]) return p;
    // Format 2 holds a record per covered glyph, each as long as the value format says: for
    // coverage index 2 and two values the record starts at st + 8.
    adjust(c.buffer, pos, vf, st + 4 + k * ValueRecordSize(vf));
  } else {
    return p;
  }
  p.applied = true;
  return p;
}

Placed applyPair(Context& c, uint32_t pos, uint32_t second, uint16_t vf1, const uint16_t* v1, uint16_t vf2,
                 const uint16_t* v2) {
  Placed p;
  if (ValueRecordSize(vf1)) adjust(c.buffer, pos, vf1, v1);
  // Without values for the second glyph, it stays free to be the first of the next pair. With pos
  // 3 and second 5, the walk goes on at 5. When the second glyph has values it is used up and the
  // walk goes on at 6, or at 4 when the buffer is positioned right to left.
  if (vf2) {
    adjust(c.buffer, second, vf2, v2);
    p.advance = c.buffer->positionRTL ? 1 : second - pos + 1;
  } else {
    p.advance = second - pos;
  }
  p.applied = true;
  return p;
}

Placed gposPair(Context& c, const uint16_t* st, uint32_t pos, uint32_t windowEnd) {
  Placed p;
  uint16_t k = GetCoverageIndex(sub(st, st[1]), gid(c, pos));
  if (k == LWOTNotCovered || pos + 1 >= windowEnd) return p;
  // The partner is the next glyph the lookup does not skip, so a pair can be kerned across a mark.
  uint32_t second = nextGlyph(c, pos, windowEnd);
  if (second >= windowEnd) return p;
  uint16_t vf1 = st[2], vf2 = st[3];
  uint32_t size1 = ValueRecordSize(vf1), size2 = ValueRecordSize(vf2);
  uint16_t glyph2 = gid(c, second);
  if (st[0] == 1) {
    if (k >= st[4]) return p;
    const uint16_t* set = sub(st, st[5 + k]);
    // In words: the second glyph's id, then the two value records, whose lengths depend on the
    // formats.
    uint32_t recordSize = 1 + size1 + size2;
    uint32_t lo = 0, hi = set[0];
    // Binary search, which relies on the records being sorted by second glyph, as OpenType
    // requires.
    while (lo < hi) {
      uint32_t mid = (lo + hi) / 2;
      const uint16_t* record = set + 1 + mid * recordSize;
      if (record[0] < glyph2) {
        lo = mid + 1;
      } else if (record[0] > glyph2) {
        hi = mid;
      } else {
        return applyPair(c, pos, second, vf1, record + 1, vf2, record + 1 + size1);
      }
    }
    return p;
  }
  if (st[0] == 2) {
    uint16_t class1 = c.table->glyphClass(sub(st, st[4]), gid(c, pos));
    uint16_t class2 = c.table->glyphClass(sub(st, st[5]), glyph2);
    // Classes are used as indices into the matrix, so those beyond its declared size are refused.
    if (class1 >= st[6] || class2 >= st[7]) return p;
    // A matrix with class1 choosing the row and class2 the column. With four second classes and
    // one value per pair, classes 2 and 1 give entry 9, at st + 17. A pair found here counts as
    // applied even when its values are 0, so later subtables do not get to it.
    const uint16_t* record = st + 8 + (uint32_t(class1) * st[7] + class2) * (size1 + size2);
    return applyPair(c, pos, second, vf1, record, vf2, record + size1);
  }
  return p;
}

Placed gposCursive(Context& c, const uint16_t* st, uint32_t pos, uint32_t windowEnd) {
  Placed p;
  const uint16_t* coverage = sub(st, st[1]);
  uint16_t k = GetCoverageIndex(coverage, gid(c, pos));
  if (k == LWOTNotCovered || k >= st[2]) return p;
  uint32_t next = nextGlyph(c, pos, windowEnd);
  if (next >= windowEnd) return p;
  uint16_t k2 = GetCoverageIndex(coverage, gid(c, next));
  if (k2 == LWOTNotCovered || k2 >= st[2]) return p;
  // Each covered glyph has an entry offset followed by an exit offset. The exit of this glyph is
  // joined to the entry of the next.
  uint16_t exitOffset = st[3 + 2 * k + 1], entryOffset = st[3 + 2 * k2];
  // Either may be absent, for example on a glyph that joins on one side only; nothing is attached
  // then.
  if (!exitOffset || !entryOffset) return p;
  GGGlyph* g = c.buffer->glyphs;
  GGAnchorPoint exitAnchor = anchor(st, exitOffset), entryAnchor = anchor(st, entryOffset);
  // Has to come before the code below, which reads fGlyphX and fGlyphY straight from the glyphs.
  GG_FlushPositionsThrough(c.buffer, next);
  // An attachment that starts where the last one ended extends the chain. After 2 to 3 and 3 to 4
  // the chain still starts at 2; a later one from 6 starts anew.
  if (c.chainEnd != int64_t(pos)) c.chainStart = pos;
  c.chainEnd = next;
  // The next glyph's entry meets this glyph's exit across: the rest of the run follows it, as after an advance.
  const int32_t dx = g[pos].fGlyphX.fInt + exitAnchor.x - entryAnchor.x - g[next].fGlyphX.fInt;
  GG_MoveGlyphAndFollowing(c.buffer, next, dx);
  // Up and down, the later glyph hangs on the earlier one; under the right-to-left flag the earlier one hangs on the
  // later, and so does the chain already hanging on it. A glyph's marks move with it.
  auto lift = [&](uint32_t first, uint32_t last, int32_t dy) {
    if (!dy) return;
    for (uint32_t k = first; k <= last; ++k) g[k].fGlyphY.fInt += dy;
    // Marks right behind the last lifted glyph are moved too. The search stops at the first glyph
    // that is not a mark or at the end of the glyphs being positioned.
    for (uint32_t k = last + 1; k < c.buffer->positionEnd && (g[k].fGlyphDefinition & GGDefinitionMark); ++k)
      g[k].fGlyphY.fInt += dy;
  };
  // Bit 1 is the right-to-left flag, under which the last glyph of a chain stays on the baseline.
  // With both glyphs at 0, an entry at 20 and an exit at 5, the chain up to pos is lifted by 15.
  if (c.flag & 1) {
    lift(c.chainStart, pos, g[next].fGlyphY.fInt + entryAnchor.y - exitAnchor.y - g[pos].fGlyphY.fInt);
  } else {
    lift(next, next, g[pos].fGlyphY.fInt + exitAnchor.y - entryAnchor.y - g[next].fGlyphY.fInt);
  }
  p.applied = true;
  // Goes on at the next glyph and not after it, so that its own exit can be joined to the glyph
  // that follows.
  p.advance = next - pos;
  return p;
}

// Mark to base (4), ligature (5) or mark (6).
Placed gposMark(Context& c, uint16_t type, const uint16_t* st, uint32_t pos, uint32_t windowStart) {
  Placed p;
  uint16_t m = GetCoverageIndex(sub(st, st[1]), gid(c, pos));
  // A mark at the start of the window has nothing before it to hang on.
  if (m == LWOTNotCovered || pos <= windowStart) return p;
  const uint16_t* markArray = sub(st, st[4]);
  if (m >= markArray[0]) return p;
  // The mark array holds a class and an anchor offset for each mark. The class selects which of
  // the target's anchors is used.
  uint16_t markClass = markArray[1 + 2 * m];
  uint16_t classCount = st[3];
  if (markClass >= classCount) return p;
  GGAnchorPoint markAnchor = anchor(markArray, markArray[2 + 2 * m]);
  GGGlyph* g = c.buffer->glyphs;
  int64_t target = -1;
  if (type == 6) {
    // A mark attaches to the nearest glyph before it that the lookup does not skip; whether that
    // is a mark of the same base is tested further down.
    target = previousGlyph(c, pos, windowStart);
  } else {
    for (int64_t j = int64_t(pos) - 1; j >= int64_t(windowStart); --j) {
      // Bases and ligatures are looked for beyond the marks in between, whether or not the
      // lookup's flag ignores marks, so a second mark still finds its base.
      if (skipped(c, uint32_t(j)) || (g[j].fGlyphDefinition & GGDefinitionMark)) continue;
      // With the variant on, a glyph that shares its text offset with the one before it is passed
      // over, so the mark attaches to the first glyph of such a sequence and not to its last.
      if (type == 4 && LWOTEngineVariantsForTesting().markToBaseSkipsSequenceTails && j > 0 &&
          g[j - 1].fGlyphOffset == g[j].fGlyphOffset && !(g[j - 1].fGlyphDefinition & GGDefinitionMark))
        continue;
      target = j;
      break;
    }
  }
  if (target < 0) return p;
  uint16_t b = GetCoverageIndex(sub(st, st[2]), g[target].fGlyphGID);
  // Only the nearest candidate is considered: when it is not covered, the search does not go on to
  // glyphs further back.
  if (b == LWOTNotCovered) return p;
  const uint16_t* array = sub(st, st[5]);
  if (b >= array[0]) return p;
  uint16_t baseAnchorOffset;
  const uint16_t* anchorBase;
  if (type == 5) {
    const uint16_t* attach = sub(array, array[1 + b]);
    uint16_t components = attach[0];
    if (components == 0) return p;
    // How many bases the mark's number lies beyond the ligature's: a ligature numbered 4 and a
    // mark numbered 5 give component 1. This works because substitution leaves the base indices
    // alone. The result is then kept within the ligature's components.
    int64_t component = int64_t(g[pos].fBaseIndex) - g[target].fBaseIndex;
    if (component < 0) component = 0;
    if (component >= components) component = components - 1;
    // One row of anchors per component, one column per mark class: with two classes, component 1
    // and class 0 are at attach[3]. These offsets are relative to the ligature's own table, hence
    // anchorBase.
    baseAnchorOffset = attach[1 + component * classCount + markClass];
    anchorBase = attach;
    // Not applied, unlike a null anchor on a base or mark below, so a later subtable may still
    // place the mark.
    if (!baseAnchorOffset) return p;
  } else {
    // The base numbers must agree; otherwise a mark at the start of one cluster could be stacked
    // on the last mark of the one before.
    if (type == 6 && (!(g[target].fGlyphDefinition & GGDefinitionMark) || g[target].fBaseIndex != g[pos].fBaseIndex))
      return p;
    baseAnchorOffset = array[1 + b * classCount + markClass];
    anchorBase = array;
    if (!baseAnchorOffset) {
      p.applied = true;  // a null anchor leaves the mark where it is
      return p;
    }
  }
  // The base and mark anchors come from different tables, so each is read relative to the one that
  // holds its offset.
  GG_AlignAnchorPoints(c.buffer, uint32_t(target), pos, anchor(anchorBase, baseAnchorOffset), markAnchor);
  p.applied = true;
  return p;
}

Placed applyGPOSSubtable(const LWGPOS& gpos, Context& c, uint16_t type, const uint16_t* st, uint32_t pos,
                         uint32_t windowStart, uint32_t windowEnd) {
  switch (type) {
    case 1: return gposSingle(c, st, pos);
    case 2: return gposPair(c, st, pos, windowEnd);
    case 3: if (st[0] == 1) return gposCursive(c, st, pos, windowEnd); break;
    case 4:
    case 5:
    case 6: if (st[0] == 1) return gposMark(c, type, st, pos, windowStart); break;
    case 7:
    case 8: {
      if (st[0] < 1 || st[0] > 3) break;
      RuleMatch match;
      Placed p;
      if (!matchContextSubtable(c, type == 7 ? 1 : 2, st, pos, windowStart, windowEnd, match)) return p;
      Context saved = c;
      applyRecords(c, match, pos, [&](uint16_t lookupIndex, uint32_t target, uint32_t) {
        if (!Nested::allowed()) return 0;
        Nested nested;
        // The window handed on is that of the outer lookup, not just the matched input as in
        // substitution, so a nested mark lookup can find a base that stands before the match.
        LWGPOS_ApplyLookup(gpos, lookupIndex, c.buffer, target, target + 1, windowStart, windowEnd);
        return 0;
      });
      c = saved;
      p.applied = true;
      // Counted to the end of the input, skipped glyphs included; lookahead glyphs are not part of
      // it and are visited next.
      p.advance = match.end - pos;
      return p;
    }
    default: break;
  }
  pf::log("LWGPOS: Unknown lookup type or subtable format");
  return Placed{};
}

}  // namespace

void LWGPOS_ApplyLookup(const LWGPOS& gpos, uint16_t lookupIndex, GGGlyphBuffer* buffer, uint32_t from, uint32_t to,
                        uint32_t windowStart, uint32_t windowEnd) {
  const LWOTLayoutTable* t = gpos.table;
  if (!t || lookupIndex >= t->lookupCount()) return;
  Nested::startBudget(buffer->count);
  // One context serves the whole walk, which is how a chain of cursive attachments is remembered
  // from one glyph to the next.
  Context c{t, gpos.gdef, buffer, 0, nullptr, false};
  setLookup(c, lookupIndex);
  uint16_t type = t->lookupType(lookupIndex);
  uint16_t subtables = t->subtableCount(lookupIndex);
  to = std::min(to, buffer->count);
  windowEnd = std::min(windowEnd, buffer->count);
  for (uint32_t pos = from; pos < to; ++pos) {
    if (!t->lookupMayApply(lookupIndex, gid(c, pos)) || skipped(c, pos)) continue;
    for (uint16_t j = 0; j < subtables; ++j) {
      if (!t->subtableMayApply(lookupIndex, j, gid(c, pos))) continue;
      Placed p = applyGPOSSubtable(gpos, c, type, t->subtable(lookupIndex, j), pos, windowStart, windowEnd);
      if (p.applied) {
        // An advance of 0 is taken as 1, so that the walk cannot step back.
        pos += (p.advance ? p.advance : 1) - 1;
        break;
      }
    }
  }
}

namespace {

const std::vector<uint16_t>& positioningLookups(const LWGPOS& gpos, uint32_t feature, uint32_t script,
                                                uint32_t language) {
  // Needs a table: both callers test for one first. Greek falls back to the lookups of Latin, as
  // it does for substitution.
  const std::vector<uint16_t>* lookups = &gpos.table->featureLookups(script, language, feature);
  if (lookups->empty() && script == GGTag('g', 'r', 'e', 'k'))
    lookups = &gpos.table->featureLookups(GGTag('l', 'a', 't', 'n'), language, feature);
  return *lookups;
}

}  // namespace

void LWGPOS_ApplyFeatureWithRange(const LWGPOS& gpos, uint32_t feature, uint32_t script, uint32_t language,
                                  GGGlyphBuffer* buffer, uint32_t from, uint32_t to) {
  if (!gpos.table) return;
  const std::vector<uint16_t>& lookups = positioningLookups(gpos, feature, script, language);
  // Built once for all lookups, since positioning leaves the glyph ids as they are.
  RangeDigest digest(buffer, from, to);
  for (uint16_t lookup : lookups)
    if (digest.mayMeet(gpos.table, lookup)) LWGPOS_ApplyLookup(gpos, lookup, buffer, from, to, from, to);
}

void LWGPOS_ApplyFeaturesWithRange(const LWGPOS& gpos, const uint32_t* features, uint32_t featureCount,
                                   uint32_t script, uint32_t language, GGGlyphBuffer* buffer, uint32_t from,
                                   uint32_t to) {
  if (!gpos.table) return;
  // The features' lookups merged in lookup-list order (kept between calls: this runs for every run of text).
  static thread_local std::vector<uint16_t> merged;
  merged.clear();
  for (uint32_t f = 0; f < featureCount; ++f) {
    // A tag of 0 is an unused place in the caller's list.
    if (!features[f]) continue;
    const std::vector<uint16_t>& lookups = positioningLookups(gpos, features[f], script, language);
    merged.insert(merged.end(), lookups.begin(), lookups.end());
  }
  std::sort(merged.begin(), merged.end());
  // A lookup named by two features must run once, or its adjustments would be added twice. Lists
  // of 4, 7 and 7, 2 become 2, 4, 7.
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  RangeDigest digest(buffer, from, to);
  for (uint16_t lookup : merged)
    if (digest.mayMeet(gpos.table, lookup)) LWGPOS_ApplyLookup(gpos, lookup, buffer, from, to, from, to);
}

// ------------------------------------------------------------------------------------------------ reading a glyph

namespace {

bool listHolds(const uint16_t* entries, uint32_t count, uint16_t value) {
  for (uint32_t k = 0; k < count; ++k)
    if (entries[k] == value) return true;
  return false;
}

bool coveragesHold(const uint16_t* base, const uint16_t* offsets, uint32_t count, uint16_t glyph) {
  // The offsets are relative to base, the subtable, wherever the array itself lies.
  for (uint32_t k = 0; k < count; ++k)
    if (covered(base, offsets[k], glyph)) return true;
  return false;
}

// Whether a context (type 1) or chaining (type 2) subtable compares the glyph with an entry that it can match: the
// glyph itself, its class, or a coverage holding it.
bool contextMayMatch(const LWOTLayoutTable* t, uint16_t type, const uint16_t* st, uint16_t glyph) {
  // A test of possibility that looks at single entries and not at whole rules, so true does not
  // promise a match. Unknown formats answer true, the cautious side.
  const uint16_t format = st[0];
  if (type == 1) {
    if (format == 1) {
      // The first glyph of a rule is found through the coverage and is not stored in the rule, so
      // it is tested apart from the entries.
      if (covered(st, st[1], glyph)) return true;
      for (uint16_t k = 0; k < st[2]; ++k) {
        if (!st[3 + k]) continue;
        const uint16_t* set = sub(st, st[3 + k]);
        for (uint16_t r = 0; r < set[0]; ++r) {
          const uint16_t* rule = sub(set, set[1 + r]);
          if (rule[0] > 1 && listHolds(rule + 2, rule[0] - 1u, glyph)) return true;
        }
      }
      return false;
    }
    if (format == 2) {
      if (covered(st, st[1], glyph)) return true;
      // Rules of format 2 hold classes, so the glyph's class is looked for. Class 0 counts like
      // any other, since a rule may ask for it.
      const uint16_t cls = t->glyphClass(sub(st, st[2]), glyph);
      for (uint16_t k = 0; k < st[3]; ++k) {
        if (!st[4 + k]) continue;
        const uint16_t* set = sub(st, st[4 + k]);
        for (uint16_t r = 0; r < set[0]; ++r) {
          const uint16_t* rule = sub(set, set[1 + r]);
          if (rule[0] > 1 && listHolds(rule + 2, rule[0] - 1u, cls)) return true;
        }
      }
      return false;
    }
    if (format == 3) return coveragesHold(st, st + 3, st[1], glyph);
    return true;
  }
  if (format == 1 || format == 2) {
    if (covered(st, st[1], glyph)) return true;
    static const uint16_t kNoClasses[3] = {1, 0, 0};
    // What to look for in each of the three arrays. In format 1 that is the glyph id for all of
    // them; format 2 replaces each with the class from that array's own definition.
    uint16_t back = glyph, in = glyph, ahead = glyph;
    if (format == 2) {
      back = t->glyphClass(st[2] ? sub(st, st[2]) : kNoClasses, glyph);
      in = t->glyphClass(sub(st, st[3]), glyph);
      ahead = t->glyphClass(st[4] ? sub(st, st[4]) : kNoClasses, glyph);
    }
    const uint16_t setCount = format == 1 ? st[2] : st[5];
    const uint16_t* sets = format == 1 ? st + 3 : st + 6;
    for (uint16_t k = 0; k < setCount; ++k) {
      if (!sets[k]) continue;
      const uint16_t* set = sub(st, sets[k]);
      for (uint16_t r = 0; r < set[0]; ++r) {
        const uint16_t* rule = sub(set, set[1 + r]);
        const uint16_t backCount = rule[0];
        const uint16_t* input = rule + 1 + backCount;
        const uint16_t inputCount = input[0];
        const uint16_t* lookahead = input + 1 + (inputCount ? inputCount - 1 : 0);
        // The input is searched from its second glyph on, the backtrack and lookahead in full.
        if (listHolds(rule + 1, backCount, back) || (inputCount > 1 && listHolds(input + 1, inputCount - 1u, in)) ||
            listHolds(lookahead + 1, lookahead[0], ahead))
          return true;
      }
    }
    return false;
  }
  if (format == 3) {
    const uint16_t backCount = st[1];
    const uint16_t* input = st + 2 + backCount;
    const uint16_t* lookahead = input + 1 + input[0];
    return coveragesHold(st, st + 2, backCount, glyph) || coveragesHold(st, input + 1, input[0], glyph) ||
           coveragesHold(st, lookahead + 1, lookahead[0], glyph);
  }
  return true;
}

bool valuesAreZero(const uint16_t* values, uint32_t words) {
  for (uint32_t k = 0; k < words; ++k)
    if (values[k]) return false;
  return true;
}

bool gsubSubtableMayRead(const LWOTLayoutTable* t, uint16_t type, const uint16_t* st, uint16_t glyph) {
  switch (type) {
    case 1: case 2: case 3:
      return covered(st, st[1], glyph);
    case 4: {
      // The coverage holds only first components; the later ones are found by going through the
      // ligatures themselves.
      if (covered(st, st[1], glyph)) return true;
      for (uint16_t k = 0; k < st[2]; ++k) {
        const uint16_t* set = sub(st, st[3 + k]);
        for (uint16_t l = 0; l < set[0]; ++l) {
          const uint16_t* ligature = sub(set, set[1 + l]);
          if (ligature[1] > 1 && listHolds(ligature + 2, ligature[1] - 1u, glyph)) return true;
        }
      }
      return false;
    }
    case 5: case 6:
      return contextMayMatch(t, type == 5 ? 1 : 2, st, glyph);
    case 8: {
      const uint16_t backCount = st[2];
      const uint16_t* lookahead = st + 3 + backCount;
      // A glyph used only as context counts as well, because it decides whether its neighbour is
      // replaced.
      return covered(st, st[1], glyph) || coveragesHold(st, st + 3, backCount, glyph) ||
             coveragesHold(st, lookahead + 1, lookahead[0], glyph);
    }
    default:
      // Types not known here are taken to read the glyph.
      return true;
  }
}

bool gposSubtableMayRead(const LWOTLayoutTable* t, uint16_t type, const uint16_t* st, uint16_t glyph) {
  switch (type) {
    case 1: case 3:
      return covered(st, st[1], glyph);
    case 2: {
      if (covered(st, st[1], glyph)) return true;
      const uint32_t size1 = ValueRecordSize(st[2]), size2 = ValueRecordSize(st[3]);
      if (st[0] == 1) {
        const uint32_t recordSize = 1 + size1 + size2;
        for (uint16_t k = 0; k < st[4]; ++k) {
          const uint16_t* set = sub(st, st[5 + k]);
          // The glyph is the second of a pair when it stands at the head of a record; its values
          // are not looked at in this format.
          for (uint32_t r = 0; r < set[0]; ++r)
            if (set[1 + r * recordSize] == glyph) return true;
        }
        return false;
      }
      if (st[0] == 2) {
        // As the second glyph of a pair the glyph takes its class's values: read only when some are not zero.
        const uint16_t class2 = t->glyphClass(sub(st, st[5]), glyph);
        if (class2 >= st[7]) return false;
        for (uint32_t class1 = 0; class1 < st[6]; ++class1)
          if (!valuesAreZero(st + 8 + (class1 * st[7] + class2) * (size1 + size2), size1 + size2)) return true;
        return false;
      }
      return true;
    }
    case 4: case 5: case 6:
      // The glyph matters as the mark that is moved (first coverage) or as the base, ligature or
      // mark it hangs on (second coverage).
      return covered(st, st[1], glyph) || covered(st, st[2], glyph);
    case 7: case 8:
      return contextMayMatch(t, type == 7 ? 1 : 2, st, glyph);
    default:
      return true;
  }
}

// The lookups a context or chaining subtable names in its records.
void nestedLookups(uint16_t type, const uint16_t* st, std::vector<uint16_t>& out) {
  // A record is a sequence index followed by a lookup index; the second is collected. Duplicates
  // are kept, and the caller sorts them out.
  auto records = [&](const uint16_t* r, uint16_t count) {
    for (uint16_t k = 0; k < count; ++k) out.push_back(r[2 * k + 1]);
  };
  const uint16_t format = st[0];
  if (format == 1 || format == 2) {
    // Where the set count and the sets are depends on both type and format, since each class
    // definition offset pushes them one word further.
    const uint16_t setCount = type == 1 ? (format == 1 ? st[2] : st[3]) : (format == 1 ? st[2] : st[5]);
    const uint16_t* sets = type == 1 ? (format == 1 ? st + 3 : st + 4) : (format == 1 ? st + 3 : st + 6);
    for (uint16_t k = 0; k < setCount; ++k) {
      if (!sets[k]) continue;
      const uint16_t* set = sub(st, sets[k]);
      for (uint16_t r = 0; r < set[0]; ++r) {
        const uint16_t* rule = sub(set, set[1 + r]);
        if (type == 1) {
          // A rule of no glyphs is passed over, as the records would be looked for one word too
          // early.
          if (rule[0]) records(rule + 2 + (rule[0] - 1), rule[1]);
          continue;
        }
        const uint16_t* input = rule + 1 + rule[0];
        const uint16_t* lookahead = input + 1 + (input[0] ? input[0] - 1 : 0);
        const uint16_t* tail = lookahead + 1 + lookahead[0];
        records(tail + 1, tail[0]);
      }
    }
    return;
  }
  if (format != 3) return;
  if (type == 1) {
    records(st + 3 + st[1], st[2]);
    return;
  }
  const uint16_t* input = st + 2 + st[1];
  const uint16_t* lookahead = input + 1 + input[0];
  const uint16_t* tail = lookahead + 1 + lookahead[0];
  records(tail + 1, tail[0]);
}

}  // namespace

bool LWOT_LookupsMayReadGlyph(const LWOTLayoutTable* table, const std::vector<uint16_t>& lookups, uint16_t glyph,
                              uint16_t definition) {
  // Without a table there is no lookup to read anything.
  if (!table) return false;
  const bool gsub = table->kind() == LWOTLayoutTable::GSUB;
  // The lookups given and every lookup a contextual one among them may apply, each looked at once.
  std::vector<uint8_t> seen(table->lookupCount(), 0);
  std::vector<uint16_t> pending;
  // Indices beyond the lookup list are dropped, here and for nested lookups. Marking a lookup when
  // it is queued, and not when it is looked at, keeps it from being queued twice and makes lookups
  // that name each other come to an end.
  for (uint16_t lookup : lookups)
    if (lookup < seen.size() && !seen[lookup]) {
      seen[lookup] = 1;
      pending.push_back(lookup);
    }
  std::vector<uint16_t> nested;
  while (!pending.empty()) {
    const uint16_t lookup = pending.back();
    pending.pop_back();
    const uint16_t flag = table->lookupFlag(lookup);
    // A lookup that skips the glyph looks past it to its neighbours, so it may match across it and
    // the answer is true. With a mark filtering set the set is not consulted: any mark is taken as
    // possibly skipped.
    if (LWOTSkipsGlyph(flag, definition) || ((flag & 0x10) && (definition & GGDefinitionMark))) return true;
    const uint16_t type = table->lookupType(lookup);
    // The numbers mean different things in the two tables: 5 is context in substitution but mark
    // to ligature in positioning, so the kind of table has to decide.
    const bool contextual = gsub ? (type == 5 || type == 6) : (type == 7 || type == 8);
    for (uint16_t j = 0; j < table->subtableCount(lookup); ++j) {
      const uint16_t* st = table->subtable(lookup, j);
      if (gsub ? gsubSubtableMayRead(table, type, st, glyph) : gposSubtableMayRead(table, type, st, glyph))
        return true;
      // Only contextual subtables hold records; reading those of another type as such would take
      // unrelated words for lookup indices.
      if (!contextual) continue;
      nested.clear();
      nestedLookups(type == 5 || type == 7 ? 1 : 2, st, nested);
      for (uint16_t n : nested)
        if (n < seen.size() && !seen[n]) {
          seen[n] = 1;
          pending.push_back(n);
        }
    }
  }
  return false;
}

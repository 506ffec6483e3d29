#pragma once
// The OpenType substitution ('GSUB') and positioning ('GPOS') engines and the glyph-definition pass ('GDEF'). They
// work on a glyph buffer's records over the checked host-order copies of the font's layout tables (LWOTCommon.h), so
// they read without checks and allocate nothing while a lookup runs. Substitutions answer the net change of the glyph
// count so that callers can move the ends of their ranges. Positions are font units in the fInt members of fGlyphX
// (the pen position of the glyph) and fGlyphY while positioning runs.

#include <cstdint>
#include <vector>

#include "layout/fonts/LWOTCommon.h"
#include "layout/glyphs/GGGlyphBuffer.h"
#include "platform/foundation/String.h"

// ---- Glyph definitions.
// Classifies count consecutive records: fGlyphDefinition from the glyph class (2 base, 4 ligature, 8 + 256 × the
// mark-attachment class for a mark, 16 component, 0 otherwise); with setBaseIndex, fBaseIndex numbers the non-mark
// glyphs so that every mark carries the number of the non-mark glyph before it.
void LWGDEF_ProcessGlyphs(const LWOTLayoutTable* gdef, GGGlyph* glyphs, uint32_t count, bool setBaseIndex);

// ---- Substitution.
struct LWGSUB {
  const LWOTLayoutTable* table;  // GSUB
  const LWOTLayoutTable* gdef;   // may be null
};
int32_t LWGSUB_ApplyLookup(const LWGSUB& gsub, uint16_t lookupIndex, GGGlyphBuffer* buffer, uint32_t from,
                           uint32_t to, uint32_t windowStart, uint32_t windowEnd);
int32_t LWGSUB_ApplyFeatureWithRange(const LWGSUB& gsub, uint32_t feature, uint32_t script, uint32_t language,
                                     GGGlyphBuffer* buffer, uint32_t from, uint32_t to);
int32_t LWGSUB_ApplyCursiveFeature(const LWGSUB& gsub, uint32_t script, uint32_t language, uint32_t feature,
                                   uint16_t form, GGGlyphBuffer* buffer, uint32_t from, uint32_t to);
int32_t LWGSUB_ApplyArabicCursiveFeatures(const LWGSUB& gsub, uint32_t language, GGGlyphBuffer* buffer,
                                          uint32_t from, uint32_t to);
int32_t LWGSUB_ApplySyriacCursiveFeatures(const LWGSUB& gsub, uint32_t language, GGGlyphBuffer* buffer,
                                          uint32_t from, uint32_t to);
bool LWGSUB_HasFeature(const LWOTLayoutTable* gsub, uint32_t script, uint32_t language, uint32_t feature);
bool LWGSUB_SupportsLanguage(const LWOTLayoutTable* gsub, uint32_t script, uint32_t language);

// Fonts made by one old font tool store the backtrack sequences of chaining rules in reading order instead of
// nearest-first. version: the font's version string (name ID 5).
bool LWGSUB_FontHasBuggyType6Table(const pf::String& version);
// A checked copy of the table with every backtrack array of its chaining lookups (not those behind extension
// lookups) reversed; null when the turned-round copy no longer passes the checks. The table itself is never written.
std::unique_ptr<LWOTLayoutTable> LWGSUB_FixChainingBacktracks(const LWOTLayoutTable& gsub);

// ---- Positioning.
struct LWGPOS {
  const LWOTLayoutTable* table;  // GPOS
  const LWOTLayoutTable* gdef;
};
void LWGPOS_ApplyLookup(const LWGPOS& gpos, uint16_t lookupIndex, GGGlyphBuffer* buffer, uint32_t from, uint32_t to,
                        uint32_t windowStart, uint32_t windowEnd);
void LWGPOS_ApplyFeatureWithRange(const LWGPOS& gpos, uint32_t feature, uint32_t script, uint32_t language,
                                  GGGlyphBuffer* buffer, uint32_t from, uint32_t to);
// Applies the lookups of several features (0 entries are passed over) together, each once, in lookup-list order:
// the order the font was made for, whichever feature a lookup belongs to.
void LWGPOS_ApplyFeaturesWithRange(const LWGPOS& gpos, const uint32_t* features, uint32_t featureCount,
                                   uint32_t script, uint32_t language, GGGlyphBuffer* buffer, uint32_t from,
                                   uint32_t to);

// ---- Words shaped apart.
// Whether one of the lookups, or a lookup that a contextual one among them applies, may read the glyph (of the
// glyph-definition bits): compare it with an entry that matches it, act on it, or pass over it to the glyphs beyond.
// When none of the lookups that shaping a run applies may read the font's space, the words of the run, each with
// the spaces after it, shape alone as they shape in the run.
bool LWOT_LookupsMayReadGlyph(const LWOTLayoutTable* table, const std::vector<uint16_t>& lookups, uint16_t glyph,
                              uint16_t definition);

// While one lives, the nested lookup applications of everything shaped on the thread count against one budget, as
// they would while shaping the run in one piece (glyphCount: the buffer's glyphs, lookups: the font's lookups), so
// that shaping a run word by word cannot do more work than shaping it whole may. One made while another lives (or
// inside a lookup) changes nothing.
class LWOTSharedNestingBudget {
 public:
  LWOTSharedNestingBudget(uint32_t glyphCount, uint32_t lookups);
  ~LWOTSharedNestingBudget();
  LWOTSharedNestingBudget(const LWOTSharedNestingBudget&) = delete;
  LWOTSharedNestingBudget& operator=(const LWOTSharedNestingBudget&) = delete;

 private:
  uint32_t savedApplications_, savedBudget_;
  bool owner_;
};

// How many nested lookup applications the budget has refused on the calling thread since it started: a run shaped
// while the count moved came out as the budget left it, not as the same glyphs shape elsewhere.
uint64_t LWOT_NestingBudgetRefusals();

// Switches that make one rule of the positioning engine behave as other engines do. They exist so that tests can
// name the rule behind each difference from a reference shaper; the program never changes them.
struct LWOTEngineVariants {
  // Mark to base passes over the later glyphs of a multiple substitution when it looks for the base.
  bool markToBaseSkipsSequenceTails = false;
};
LWOTEngineVariants& LWOTEngineVariantsForTesting();

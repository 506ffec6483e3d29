#pragma once
// The OpenType layout plumbing the substitution and positioning engines and the glyph definitions share: the private
// host-order copy of a layout table ('GSUB', 'GPOS', 'GDEF'), checked once when it is made, and the common formats
// read from it without further checks: coverage, class definitions, value records, and the way from a script,
// language and feature tag to a feature's lookups. Results travel in four small growable arrays (LWIA, LWTA, LWFI,
// LWFIL).
//
// A layout table is refused (no table) unless every offset and count of its header, script list, language systems,
// feature list, lookup list, lookups (extension subtables resolved) and every lookup subtable (coverages, class
// definitions, rule sets and rules, nested lookup records, value records, anchors, mark and base arrays), and for
// 'GDEF' its class definitions, attachment lists and mark-set coverages, lies inside the table; arrays indexed by
// coverage index or class hold every index the coverage or class definition gives, and nested lookup records name
// existing lookups. In class-based context rules a class at or above the rule-set count has no rules (fonts leave
// out trailing empty sets), which the engines compare before indexing. Glyphs out of order in a coverage or class table are accepted (a search then misses them, as in
// other engines). The work of a check is bounded by the table's size.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// The language tag that stands for a script's default language system.
inline constexpr uint32_t LWOTDefaultLanguage = 0x21212121;  // "!!!!"
inline constexpr uint16_t LWOTNotCovered = 0xFFFF;

// ---- The checker that layout-table readers use on every offset they will follow.
class LWOTValidator {
 public:
  LWOTValidator(const uint16_t* words, uint32_t size);
  // Whether bytes at offset lie inside the table (offset even); charges the work.
  bool fits(uint64_t offset, uint64_t bytes);
  uint16_t word(uint32_t offset) const { return words_[offset / 2]; }
  uint32_t size() const { return size_; }
  bool coverage(uint32_t offset);
  bool classDef(uint32_t offset);
  // A value record of the format at offset.
  bool valueRecord(uint32_t offset, uint16_t valueFormat);
  // The checked range-format class definitions long enough (8 ranges or more) to be worth a direct glyph-to-class array.
  const std::vector<uint32_t>& largeClassDefs() const { return largeClassDefs_; }

 private:
  std::vector<uint32_t> largeClassDefs_;
  const uint16_t* words_;
  uint32_t size_;
  uint64_t budget_;
};

uint16_t GetGlyphClass(const uint16_t* classDef, uint16_t glyph);

// ---- A layout table in host order.
class LWOTLayoutTable {
 public:
  enum Kind { GSUB, GPOS, GDEF };
  // A checked host-order copy of the big-endian table, or null when it is refused.
  static std::unique_ptr<LWOTLayoutTable> load(const uint8_t* bytes, uint32_t size, Kind kind);

  Kind kind() const { return kind_; }
  uint32_t size() const { return size_; }
  // The 16-bit field at a byte offset.
  const uint16_t* at(uint32_t offset) const { return words_.data() + offset / 2; }
  uint32_t version() const { return (uint32_t(words_[0]) << 16) | words_[1]; }

  // GSUB and GPOS: the script, feature and lookup lists (each may be empty).
  uint16_t scriptCount() const { return scriptList_ ? *at(scriptList_) : 0; }
  uint32_t scriptTag(uint16_t i) const { return tagAt(scriptList_ + 2 + 6u * i); }
  const uint16_t* script(uint16_t i) const { return at(scriptList_ + *at(scriptList_ + 6 + 6u * i)); }
  uint16_t featureCount() const { return featureList_ ? *at(featureList_) : 0; }
  uint32_t featureTag(uint16_t i) const { return tagAt(featureList_ + 2 + 6u * i); }
  const uint16_t* feature(uint16_t i) const { return at(featureList_ + *at(featureList_ + 6 + 6u * i)); }
  uint16_t lookupCount() const { return static_cast<uint16_t>(lookups_.size()); }
  const uint16_t* lookup(uint16_t i) const { return at(lookups_[i].offset); }
  // The type of a lookup's subtables, an extension lookup answering the type of the subtables it wraps.
  uint16_t lookupType(uint16_t i) const { return lookups_[i].type; }
  uint16_t lookupFlag(uint16_t i) const { return *at(lookups_[i].offset + 2); }
  uint16_t subtableCount(uint16_t i) const { return lookups_[i].count; }
  // A subtable of a lookup, extension subtables resolved to the subtable they wrap.
  const uint16_t* subtable(uint16_t lookupIndex, uint16_t j) const {
    return at(subtables_[lookups_[lookupIndex].first + j]);
  }
  uint32_t subtableOffset(uint16_t lookupIndex, uint16_t j) const {
    return subtables_[lookups_[lookupIndex].first + j];
  }

  // Whether a lookup may act on a glyph at all: false means no subtable's first coverage holds it (a digest of three
  // 64-bit masks per lookup, made when the table loads, so the engines pass over most glyphs without a search).
  bool lookupMayApply(uint16_t lookupIndex, uint16_t glyph) const {
    const uint64_t* d = digests_.data() + 3u * lookupIndex;
    return ((d[0] >> (glyph & 63)) & (d[1] >> ((glyph >> 4) & 63)) & (d[2] >> ((glyph >> 9) & 63)) & 1) != 0;
  }

  // The lookups of a feature under a script and language (ascending, empty when the feature is absent), found once
  // and kept for the table's life. Threads shaping at once read them without a lock from an open-addressed index
  // whose cells are only ever filled: a feature found is added to it under the lock, and when the index is half full
  // a twice as large one is published in its place (the old one kept for readers still probing it). A lookup costs a
  // hash and a short probe; adding a feature costs what it adds (the script's languages are indexed once).
  const std::vector<uint16_t>& featureLookups(uint32_t script, uint32_t language, uint32_t feature) const;
  size_t featureLookupsKept() const {
    std::lock_guard<std::mutex> lock(featureLock_);
    return featureEntries_.size();
  }

  // The three masks of a lookup's digest (bit g & 63, (g >> 4) & 63, (g >> 9) & 63 of each glyph it may act on).
  const uint64_t* lookupDigest(uint16_t lookupIndex) const { return digests_.data() + 3u * lookupIndex; }
  // The same for one subtable of a lookup.
  bool subtableMayApply(uint16_t lookupIndex, uint16_t j, uint16_t glyph) const {
    const uint64_t* d = subtableDigests_.data() + 3u * (lookups_[lookupIndex].first + j);
    return ((d[0] >> (glyph & 63)) & (d[1] >> ((glyph >> 4) & 63)) & (d[2] >> ((glyph >> 9) & 63)) & 1) != 0;
  }

  // The class of a glyph in a class definition of this table: a direct array for the long range-format definitions
  // (made when the table loads, answering what the search over the ranges answers), else the search.
  uint16_t glyphClass(const uint16_t* classDef, uint16_t glyph) const {
    for (const DenseClassDef& d : dense_)
      if (d.classDef == classDef) {
        const uint32_t i = uint32_t(glyph) - d.first;
        return i < d.classes.size() ? d.classes[i] : 0;
      }
    return GetGlyphClass(classDef, glyph);
  }
  size_t denseClassDefCount() const { return dense_.size(); }

  // GDEF: class definitions and the mark glyph sets (offsets 0 when absent).
  uint32_t glyphClassDefOffset() const { return glyphClassDef_; }
  uint32_t markAttachClassDefOffset() const { return markAttachClassDef_; }
  uint16_t markGlyphSetCount() const { return static_cast<uint16_t>(markSets_.size()); }
  const uint16_t* markGlyphSetCoverage(uint16_t i) const { return at(markSets_[i]); }

  LWOTLayoutTable(std::vector<uint16_t> words, uint32_t size, Kind kind)
      : words_(std::move(words)), size_(size), kind_(kind) {}

 private:
  struct Lookup {
    uint32_t offset;
    uint32_t first;
    uint16_t count;
    uint16_t type;
  };
  uint32_t tagAt(uint32_t offset) const { return (uint32_t(*at(offset)) << 16) | *at(offset + 2); }
  bool validateLayout(LWOTValidator& v);
  bool validateDefinitions(LWOTValidator& v);
  void makeDigests();
  void makeDenseClassDefs(const std::vector<uint32_t>& offsets);

  struct DenseClassDef {
    const uint16_t* classDef;
    uint32_t first;
    std::vector<uint16_t> classes;
  };
  std::vector<DenseClassDef> dense_;
  std::vector<uint16_t> words_;
  uint32_t size_;
  Kind kind_;
  uint32_t scriptList_ = 0, featureList_ = 0, lookupList_ = 0;
  std::vector<Lookup> lookups_;
  std::vector<uint32_t> subtables_;
  uint32_t glyphClassDef_ = 0, markAttachClassDef_ = 0;
  std::vector<uint32_t> markSets_;
  std::vector<uint64_t> digests_;
  std::vector<uint64_t> subtableDigests_;
  struct FeatureKey {
    uint32_t script, language, feature;
    bool operator==(const FeatureKey& o) const {
      return script == o.script && language == o.language && feature == o.feature;
    }
    size_t hash() const {
      uint64_t h = (uint64_t(script) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(language) * 0xC2B2AE3D27D4EB4Full) ^
                   (uint64_t(feature) * 0x165667B19E3779F9ull);
      return size_t(h ^ (h >> 29));
    }
  };
  struct FeatureEntry {
    FeatureKey key;
    std::vector<uint16_t> lookups;
  };
  // Cells (a power of two of them) hold entries or null; a filled cell never changes.
  struct FeatureIndex {
    explicit FeatureIndex(size_t capacity)
        : mask(capacity - 1), cells(std::make_unique<std::atomic<const FeatureEntry*>[]>(capacity)) {}
    const FeatureEntry* find(const FeatureKey& key) const;
    void insert(const FeatureEntry* entry);
    size_t mask;
    std::unique_ptr<std::atomic<const FeatureEntry*>[]> cells;
  };
  // A script's table and its language systems by tag (the first record of a tag wins, as in the walk).
  struct ScriptLanguages {
    const uint16_t* script = nullptr;
    bool indexed = false;
    std::unordered_map<uint32_t, const uint16_t*> languages;
  };
  const uint16_t* languageSystem(uint32_t script, uint32_t language) const;

  mutable std::mutex featureLock_;
  // Every entry found (the index points at them) and every index made, the one published last.
  mutable std::vector<std::unique_ptr<FeatureEntry>> featureEntries_;
  mutable std::vector<std::unique_ptr<FeatureIndex>> featureIndexes_;
  mutable std::atomic<const FeatureIndex*> publishedFeatures_{nullptr};
  mutable std::unordered_map<uint32_t, ScriptLanguages> scriptLanguages_;
  mutable bool scriptsIndexed_ = false;
};

// ---- Coverage, classes and value records (tables in host order, already checked).
uint16_t GetCoverageIndex(const uint16_t* coverage, uint16_t glyph);
uint16_t GetGlyphClass(const uint16_t* classDef, uint16_t glyph);
typedef uint16_t (*LWClassDefProc)(const uint16_t* table, uint16_t glyph);
uint16_t ClassDefFormat1LookupGlyphClass(const uint16_t* table, uint16_t glyph);
uint16_t ClassDefFormat2LookupGlyphClass(const uint16_t* table, uint16_t glyph);
uint16_t GenericClassDefProc(const uint16_t* table, uint16_t glyph);
struct LWClassDefLookup {
  LWClassDefProc proc;
  const uint16_t* table;
};
LWClassDefLookup GetClassDefTable(const uint16_t* classDef);
uint32_t ValueRecordSize(uint16_t valueFormat);
struct LWValueRecord {
  int16_t xPlacement, yPlacement, xAdvance, yAdvance;
};
LWValueRecord ResolveValueRecord(uint16_t valueFormat, const uint16_t* record);
void LogCovarageTable(const uint16_t* coverage);
// Whether a lookup with the flag passes over a glyph of the definition bits (class bits in the low byte, the mark
// attachment class in the high byte).
inline bool LWOTSkipsGlyph(uint16_t lookupFlag, uint16_t definition) {
  if (lookupFlag & definition & 0xFF) return true;
  return lookupFlag >= 0x100 && (definition & 8) && (definition >> 8) != (lookupFlag >> 8);
}

// ---- The growable arrays.
struct LWIA;
struct LWTA;
struct LWFI;
struct LWFIL;
void LWIA_Dispose(LWIA* array);
// Holds an array (or feature info, list, table) from one of the allocating functions below and disposes of it.
struct LWOTDisposer {
  void operator()(LWIA* a) const;
  void operator()(LWTA* a) const;
  void operator()(LWFI* a) const;
  void operator()(LWFIL* a) const;
};
template <class T>
using LWOTHeld = std::unique_ptr<T, LWOTDisposer>;
template <class T>
LWOTHeld<T> LWOTHold(T* allocated) {
  return LWOTHeld<T>(allocated);
}

struct LWIA {
  uint32_t count = 0;
  uint32_t capacity = 0;
  std::vector<uint16_t> values;
  uint32_t sorted = 0;
};
struct LWTA {
  uint32_t count = 0;
  uint32_t capacity = 0;
  std::vector<uint32_t> tags;
};
struct LWFI {
  uint32_t featureTag;
  uint32_t featureIndex;
  LWOTHeld<LWIA> lookupIndices;
};
struct LWFIL {
  uint32_t count = 0;
  uint32_t capacity = 0;
  std::vector<LWOTHeld<LWFI>> items;
};
LWIA* LWIA_Allocate(bool sorted);
void LWIA_InsertIndice(LWIA* array, uint16_t value, uint32_t index);
void LWIA_AddIndice(LWIA* array, uint16_t value);
LWTA* LWTA_Allocate();
void LWTA_Dispose(LWTA* array);
void LWTA_InsertTag(LWTA* array, uint32_t tag, uint32_t index);
void LWTA_AppendTag(LWTA* array, uint32_t tag);
void LWTA_RemoveTagAtIndex(LWTA* array, uint32_t index);
void LWTA_RemoveTag(LWTA* array, uint32_t tag);
void LWTA_AddTagIfNotPresent(LWTA* array, uint32_t tag);
LWFI* LWFI_Allocate(uint32_t tag, uint32_t featureIndex);
void LWFI_Dispose(LWFI* info);
LWFIL* LWFIL_Allocate();
void LWFIL_AddFeatureInfo(LWFIL* list, LWFI* info);
void LWFIL_Dispose(LWFIL* list);

// ---- Navigation, the same on the substitution and the positioning table.
LWFI* LWOT_GetFeatureInfo(const LWOTLayoutTable* table, uint32_t script, uint32_t language, uint32_t feature);
LWTA* LWOT_GetScriptArray(const LWOTLayoutTable* table);
LWTA* LWOT_GetLanguageArray(const LWOTLayoutTable* table, uint32_t script);
LWTA* LWOT_GetFeatureArray(const LWOTLayoutTable* table, uint32_t script, uint32_t language);
LWIA* LWOT_GetLookupArray(const LWOTLayoutTable* table, uint32_t script, uint32_t language, uint32_t feature);
LWIA* LWOT_GetLookupAndSubtableTypes(const LWOTLayoutTable* table, uint16_t lookupIndex);
uint16_t lookupIndexToFeatureIndex(const LWOTLayoutTable* gsub, uint16_t lookupIndex, uint32_t* tag);
void FindLookup(const LWOTLayoutTable* gsub, uint16_t lookupType, uint16_t format);

#define LWOT_NAVIGATION_TWIN(PREFIX)                                                                             \
  inline LWFI* PREFIX##_GetFeatureInfo(const LWOTLayoutTable* t, uint32_t s, uint32_t l, uint32_t f) {          \
    return LWOT_GetFeatureInfo(t, s, l, f);                                                                      \
  }                                                                                                              \
  inline LWTA* PREFIX##_GetScriptArray(const LWOTLayoutTable* t) { return LWOT_GetScriptArray(t); }              \
  inline LWTA* PREFIX##_GetLanguageArray(const LWOTLayoutTable* t, uint32_t s) {                                 \
    return LWOT_GetLanguageArray(t, s);                                                                          \
  }                                                                                                              \
  inline LWTA* PREFIX##_GetFeatureArray(const LWOTLayoutTable* t, uint32_t s, uint32_t l) {                      \
    return LWOT_GetFeatureArray(t, s, l);                                                                        \
  }                                                                                                              \
  inline LWIA* PREFIX##_GetLookupArray(const LWOTLayoutTable* t, uint32_t s, uint32_t l, uint32_t f) {           \
    return LWOT_GetLookupArray(t, s, l, f);                                                                      \
  }                                                                                                              \
  inline LWIA* PREFIX##_GetLookupAndSubtableTypes(const LWOTLayoutTable* t, uint16_t i) {                        \
    return LWOT_GetLookupAndSubtableTypes(t, i);                                                                 \
  }
LWOT_NAVIGATION_TWIN(LWGSUB)
LWOT_NAVIGATION_TWIN(LWGPOS)
#undef LWOT_NAVIGATION_TWIN

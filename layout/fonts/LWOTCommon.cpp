/*
 * Checks an OpenType GSUB, GPOS or GDEF table once, at load, so that later readers can follow its
 * offsets without bounds tests. Loading swaps the bytes into 16-bit words, validates the
 * structures and then builds two accelerators from them: digests of the glyphs a lookup may act
 * on, and flat arrays for long class definitions. A table that fails gives null. The readers find
 * coverage indices, classes and value records; the navigation functions go from script to language
 * system to feature to lookup indices. featureLookups caches that last path for concurrent
 * readers, with additions made under a lock.
 */
#include "layout/fonts/LWOTCommon.h"

#include <algorithm>

#include "platform/foundation/Log.h"

// ---------------------------------------------------------------------------------------------------- checking

LWOTValidator::LWOTValidator(const uint16_t* words, uint32_t size)
    : words_(words), size_(size), budget_(uint64_t(size) * 16 + 4096) {}

// Accepts only an even offset whose bytes all lie inside the table, since the table is read as
// 16-bit words. The 64-bit arguments keep a count times a record size from wrapping. A place must
// pass here before word() reads it.
bool LWOTValidator::fits(uint64_t offset, uint64_t bytes) {
  if (offset & 1) return false;
  if (offset + bytes > size_) return false;
  // Many offsets may point at the same data, so a small table could ask for a huge amount of
  // checking. The budget bounds that: a 1000-byte table may spend 1000 * 16 + 4096 = 20096 units,
  // and checking an array of 200 bytes costs 101. Running out fails the table.
  uint64_t cost = bytes / 2 + 1;
  if (cost > budget_) return false;
  budget_ -= cost;
  return true;
}

bool LWOTValidator::coverage(uint32_t offset) {
  // Glyphs and ranges out of order (some shipping fonts have them) make a binary search miss, never read outside:
  // only the bounds are required.
  if (offset == 0 || !fits(offset, 4)) return false;
  uint16_t format = word(offset);
  uint16_t count = word(offset + 2);
  // Format 1 lists glyphs of 2 bytes each; format 2 lists ranges of 6 bytes: first glyph, last
  // glyph and the coverage index of the first.
  if (format == 1) return fits(offset + 4, uint64_t(count) * 2);
  if (format == 2) return fits(offset + 4, uint64_t(count) * 6);
  return false;
}

bool LWOTValidator::classDef(uint32_t offset) {
  if (offset == 0 || !fits(offset, 2)) return false;
  uint16_t format = word(offset);
  // Format 1 has a 6-byte header (format, first glyph, count) and then one class per glyph.
  if (format == 1) return fits(offset, 6) && fits(offset + 6, uint64_t(word(offset + 4)) * 2);
  if (format == 2) {
    if (!(fits(offset, 4) && fits(offset + 4, uint64_t(word(offset + 2)) * 6))) return false;
    // Definitions of 8 or more ranges are noted for makeDenseClassDefs. One that several subtables
    // share is noted each time it is checked, so the list may hold duplicates.
    if (word(offset + 2) >= 8) largeClassDefs_.push_back(offset);
    return true;
  }
  return false;
}

bool LWOTValidator::valueRecord(uint32_t offset, uint16_t valueFormat) {
  // ValueRecordSize counts 16-bit words, hence the doubling to bytes.
  return fits(offset, uint64_t(ValueRecordSize(valueFormat)) * 2);
}

namespace {

uint32_t read32(const LWOTValidator& v, uint32_t offset) { return (uint32_t(v.word(offset)) << 16) | v.word(offset + 2); }

// The number of coverage indices of a checked coverage table.
uint32_t coverageCount(const LWOTValidator& v, uint32_t offset) {
  uint16_t count = v.word(offset + 2);
  if (v.word(offset) == 1) return count;
  // Ranges carry their own start index, so the number of indices is the highest one any range can
  // give, plus one. A range of glyphs 10 to 14 that starts at index 3 gives indices 3 to 7, so it
  // needs 8 entries.
  uint32_t most = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t r = offset + 4 + 6 * i;
    if (v.word(r) > v.word(r + 2)) continue;  // a range that holds no glyph
    most = std::max<uint32_t>(most, uint32_t(v.word(r + 4)) + v.word(r + 2) - v.word(r) + 1);
  }
  return most;
}

// The highest class a checked class definition gives.
uint32_t maxClass(const LWOTValidator& v, uint32_t offset) {
  // Starts at 0 because glyphs that the definition does not list have class 0.
  uint32_t most = 0;
  if (v.word(offset) == 1) {
    for (uint32_t i = 0; i < v.word(offset + 4); ++i) most = std::max<uint32_t>(most, v.word(offset + 6 + 2 * i));
  } else {
    for (uint32_t i = 0; i < v.word(offset + 2); ++i) most = std::max<uint32_t>(most, v.word(offset + 8 + 6 * i));
  }
  return most;
}

// Checks one subtable of a (resolved) lookup type: every offset, count and index the substitution and positioning
// engines follow, so that they read without checks. Arrays indexed by coverage index hold at least as many entries
// as the coverage has indices; arrays indexed by class hold every class the class definitions give; nested lookup
// records name existing lookups.
class SubtableChecker {
 public:
  SubtableChecker(LWOTValidator& v, uint16_t lookupCount) : v_(v), lookupCount_(lookupCount) {}

  // Expects the type that an extension lookup wraps; the extension types themselves reach the
  // default case and fail. It also sets format_ and sub_, which the helpers below read, so they
  // work only from within a check.
  bool check(LWOTLayoutTable::Kind kind, uint16_t type, uint32_t sub) {
    if (!v_.fits(sub, 4)) return false;
    format_ = v_.word(sub);
    sub_ = sub;
    if (kind == LWOTLayoutTable::GSUB) {
      switch (type) {
        // Single substitution: format 1 adds one delta to the glyph, while format 2 has a
        // substitute for each coverage index.
        case 1: return format_ == 1 ? cov(2) && v_.fits(sub, 6) : format_ == 2 && cov(2) && glyphArray(4, true);
        case 2:
        case 3: return format_ == 1 && cov(2) && offsetArray(4, true, [&](uint32_t at) { return glyphList(at); });
        case 4:
          // A ligature's component count includes the first glyph, which the coverage already
          // names, so only count - 1 glyphs are stored. A count of 0 would make that subtraction
          // wrap.
          return format_ == 1 && cov(2) && offsetArray(4, true, [&](uint32_t set) {
                   return listAt(set, [&](uint32_t lig) {
                     return v_.fits(lig, 4) && v_.word(lig + 2) >= 1 &&
                            v_.fits(lig + 4, uint64_t(v_.word(lig + 2) - 1) * 2);
                   });
                 });
        case 5: return context();
        case 6: return chained();
        case 8: {
          if (format_ != 1 || !cov(2)) return false;
          uint32_t at = sub + 4;
          // Walks the backtrack and then the lookahead coverages, leaving at on the substitute
          // count. With 1 backtrack and 2 lookahead coverages it moves from sub + 4 to sub + 8 to
          // sub + 14.
          for (int part = 0; part < 2; ++part) {
            if (!v_.fits(at, 2) || !coverages(at + 2, v_.word(at))) return false;
            at += 2 + 2u * v_.word(at);
          }
          return v_.fits(at, 2) && v_.word(at) >= coverageCount(v_, sub + v_.word(sub + 2)) &&
                 v_.fits(at + 2, uint64_t(v_.word(at)) * 2);
        }
        default: return false;
      }
    }
    switch (type) {
      case 1:
        if (!cov(2) || !v_.fits(sub, 6)) return false;
        // Format 1 applies one value record to all covered glyphs; format 2 stores one per
        // coverage index.
        if (format_ == 1) return v_.valueRecord(sub + 6, v_.word(sub + 4));
        return format_ == 2 && v_.fits(sub, 8) && v_.word(sub + 6) >= covered() &&
               v_.fits(sub + 8, uint64_t(v_.word(sub + 6)) * 2 * ValueRecordSize(v_.word(sub + 4)));
      case 2: {
        if (!cov(2) || !v_.fits(sub, 8)) return false;
        // Bytes that the two value records of a pair take together. With formats 0x0004 and 0 that
        // is 2, so a format 1 record, which begins with the second glyph, takes 4.
        uint32_t pair = 2 * (ValueRecordSize(v_.word(sub + 4)) + ValueRecordSize(v_.word(sub + 6)));
        if (format_ == 1) {
          return offsetArray(8, true, [&](uint32_t set) {
            return v_.fits(set, 2) && v_.fits(set + 2, uint64_t(v_.word(set)) * (2 + pair));
          });
        }
        if (format_ != 2 || !v_.fits(sub, 16)) return false;
        uint32_t class1 = sub + v_.word(sub + 8), class2 = sub + v_.word(sub + 10);
        uint32_t count1 = v_.word(sub + 12), count2 = v_.word(sub + 14);
        if (!v_.classDef(class1) || !v_.classDef(class2)) return false;
        // Classes index the matrix directly, so each count must be above the highest class. A
        // count of 0 fails too, since class 0 is possible in any definition.
        if (maxClass(v_, class1) >= count1 || maxClass(v_, class2) >= count2) return false;
        // The matrix has a row for each first class and a column for each second class: 10 by 20
        // classes at 2 bytes a pair take 400 bytes.
        return v_.fits(sub + 16, uint64_t(count1) * count2 * pair);
      }
      case 3:
        // Each covered glyph has two anchor offsets, entry and exit, which gives 4 bytes a glyph
        // and twice the count of anchors.
        return format_ == 1 && cov(2) && v_.fits(sub, 6) && v_.word(sub + 4) >= covered() &&
               v_.fits(sub + 6, uint64_t(v_.word(sub + 4)) * 4) && anchors(sub + 6, uint32_t(v_.word(sub + 4)) * 2, sub);
      case 4:
      case 6:
        return format_ == 1 && markAttachment(false);
      case 5:
        return format_ == 1 && markAttachment(true);
      case 7: return context();
      case 8: return chained();
      default: return false;
    }
  }

 private:
  bool cov(uint32_t field) { return v_.fits(sub_ + field, 2) && v_.coverage(sub_ + v_.word(sub_ + field)); }
  // Reads the coverage without tests, so cov(2) must have passed first.
  uint32_t covered() { return coverageCount(v_, sub_ + v_.word(sub_ + 2)); }
  bool coverages(uint32_t at, uint32_t count) {
    if (!v_.fits(at, uint64_t(count) * 2)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      // These coverage offsets count from the start of the subtable, not from the array that holds
      // them.
      if (!v_.coverage(sub_ + v_.word(at + 2 * i))) return false;
    }
    return true;
  }
  // A count at sub + field, then that many glyphs; at least one per coverage index when asked.
  bool glyphArray(uint32_t field, bool perCoverage) {
    if (!v_.fits(sub_ + field, 2)) return false;
    uint16_t count = v_.word(sub_ + field);
    // A coverage index selects the entry directly, so a shorter array would be read past its end.
    if (perCoverage && count < covered()) return false;
    return v_.fits(sub_ + field + 2, uint64_t(count) * 2);
  }
  bool glyphList(uint32_t at) { return v_.fits(at, 2) && v_.fits(at + 2, uint64_t(v_.word(at)) * 2); }
  // A count at sub + field, then offsets from the subtable, each checked (0 allowed where absent sets are).
  template <class F>
  bool offsetArray(uint32_t field, bool perCoverage, F each, bool zeroAllowed = false) {
    if (!v_.fits(sub_ + field, 2)) return false;
    uint16_t count = v_.word(sub_ + field);
    if (perCoverage && count < covered()) return false;
    if (!v_.fits(sub_ + field + 2, uint64_t(count) * 2)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t offset = v_.word(sub_ + field + 2 + 2 * i);
      // A missing set is skipped here; without zeroAllowed an offset of 0 fails the subtable.
      if (offset == 0 && zeroAllowed) continue;
      if (offset == 0 || !each(sub_ + offset)) return false;
    }
    return true;
  }
  // A count at base, then offsets from base, each checked.
  template <class F>
  bool listAt(uint32_t base, F each) {
    if (!v_.fits(base, 2)) return false;
    uint16_t count = v_.word(base);
    if (!v_.fits(base + 2, uint64_t(count) * 2)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      if (!each(base + v_.word(base + 2 + 2 * i))) return false;
    }
    return true;
  }
  // count records {sequence index, lookup index} at at.
  bool lookupRecords(uint32_t at, uint32_t count, uint32_t inputLength) {
    if (!v_.fits(at, uint64_t(count) * 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      // The sequence index must name a glyph of the matched input, and the lookup index a lookup
      // of this table.
      if (v_.word(at + 4 * i) >= inputLength || v_.word(at + 4 * i + 2) >= lookupCount_) return false;
    }
    return true;
  }
  // Rules of glyphs or classes: glyphCount (>= 1), records count, input, records.
  bool rule(uint32_t at) {
    if (!v_.fits(at, 4)) return false;
    uint16_t glyphs = v_.word(at), records = v_.word(at + 2);
    // The first glyph comes from the coverage or class set and is not stored. For 3 glyphs, 2
    // follow at at + 4 and the lookup records start at at + 8.
    if (glyphs == 0 || !v_.fits(at + 4, uint64_t(glyphs - 1) * 2)) return false;
    return lookupRecords(at + 4 + 2u * (glyphs - 1), records, glyphs);
  }
  bool chainRule(uint32_t at) {
    if (!v_.fits(at, 2)) return false;
    at += 2 + 2u * v_.word(at);  // backtrack
    // The skipped backtrack glyphs need no test of their own: they lie before this offset, so they
    // are inside the table when it is. The same holds for the lookahead glyphs below.
    if (!v_.fits(at, 2)) return false;
    uint16_t input = v_.word(at);
    // As in rule, the first input glyph is left out, and a count of 0 would make input - 1 wrap.
    if (input == 0 || !v_.fits(at + 2, uint64_t(input - 1) * 2)) return false;
    at += 2 + 2u * (input - 1);
    if (!v_.fits(at, 2)) return false;
    at += 2 + 2u * v_.word(at);  // lookahead
    return v_.fits(at, 2) && lookupRecords(at + 2, v_.word(at), input);
  }
  bool context() {
    // Format 1 picks a rule set by coverage index, so there must be one for each index.
    if (format_ == 1) return cov(2) && offsetArray(4, true, [&](uint32_t set) { return listAt(set, [&](uint32_t r) { return rule(r); }); });
    if (format_ == 2) {
      // Fonts leave out trailing empty class sets: a class at or above the set count has no rules.
      if (!cov(2) || !v_.fits(sub_, 8) || !v_.classDef(sub_ + v_.word(sub_ + 4))) return false;
      return offsetArray(6, false, [&](uint32_t set) { return listAt(set, [&](uint32_t r) { return rule(r); }); }, true);
    }
    if (format_ != 3 || !v_.fits(sub_, 6)) return false;
    uint16_t glyphs = v_.word(sub_ + 2);
    // Format 3 is a single rule with a coverage for each position; its lookup records follow the
    // last coverage offset.
    return glyphs >= 1 && coverages(sub_ + 6, glyphs) && lookupRecords(sub_ + 6 + 2u * glyphs, v_.word(sub_ + 4), glyphs);
  }
  bool chained() {
    if (format_ == 1) {
      return cov(2) && offsetArray(4, true, [&](uint32_t set) { return listAt(set, [&](uint32_t r) { return chainRule(r); }); });
    }
    if (format_ == 2) {
      if (!cov(2) || !v_.fits(sub_, 12)) return false;
      for (uint32_t field : {4u, 6u, 8u}) {
        uint16_t offset = v_.word(sub_ + field);
        // Backtrack and lookahead classes may be left out with an offset of 0.
        if (offset && !v_.classDef(sub_ + offset)) return false;
      }
      if (v_.word(sub_ + 6) == 0) return false;  // the input classes are required; a class past the sets has no rules
      return offsetArray(10, false, [&](uint32_t set) { return listAt(set, [&](uint32_t r) { return chainRule(r); }); }, true);
    }
    if (format_ != 3) return false;
    uint32_t at = sub_ + 2;
    uint16_t input = 0;
    for (int part = 0; part < 3; ++part) {
      if (!v_.fits(at, 2)) return false;
      uint16_t count = v_.word(at);
      // The three parts are backtrack, input and lookahead. The input length is kept because the
      // records' sequence indices are checked against it after the loop.
      if (part == 1) input = count;
      if (!coverages(at + 2, count)) return false;
      at += 2 + 2u * count;
    }
    return input >= 1 && v_.fits(at, 2) && lookupRecords(at + 2, v_.word(at), input);
  }
  bool anchor(uint32_t at) {
    if (!v_.fits(at, 2)) return false;
    uint16_t format = v_.word(at);
    // Format 1 has two coordinates (6 bytes with the format), format 2 adds a contour point, and
    // format 3 adds two device table offsets.
    return format >= 1 && format <= 3 && v_.fits(at, format == 1 ? 6 : format == 2 ? 8 : 10);
  }
  // count anchor offsets at at, from base; 0 means no anchor.
  bool anchors(uint32_t at, uint32_t count, uint32_t base) {
    // The caller must have checked that the offsets themselves fit; only the anchors they lead to
    // are tested here.
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t offset = v_.word(at + 2 * i);
      if (offset && !anchor(base + offset)) return false;
    }
    return true;
  }
  // Checks mark-to-base, mark-to-mark and mark-to-ligature subtables, which share one header: two
  // coverages, the number of mark classes, the mark array and the array of what the marks attach
  // to.
  bool markAttachment(bool ligatures) {
    if (!cov(2) || !cov(4) || !v_.fits(sub_, 12)) return false;
    uint16_t classes = v_.word(sub_ + 6);
    uint32_t marks = sub_ + v_.word(sub_ + 8), bases = sub_ + v_.word(sub_ + 10);
    if (!v_.fits(marks, 2)) return false;
    uint16_t markCount = v_.word(marks);
    if (markCount < coverageCount(v_, sub_ + v_.word(sub_ + 2)) || !v_.fits(marks + 2, uint64_t(markCount) * 4)) return false;
    for (uint32_t i = 0; i < markCount; ++i) {
      // A mark record is a class and an anchor offset. The class picks a column in the anchor rows
      // below, so it must be under the class count.
      if (v_.word(marks + 2 + 4 * i) >= classes || !anchor(marks + v_.word(marks + 4 + 4 * i))) return false;
    }
    if (!v_.fits(bases, 2)) return false;
    uint16_t baseCount = v_.word(bases);
    if (baseCount < coverageCount(v_, sub_ + v_.word(sub_ + 4))) return false;
    if (!ligatures) {
      // Each base has a row of one anchor offset per mark class: with 3 classes, base 2 and class
      // 1 use offset 2 * 3 + 1 = 7.
      return v_.fits(bases + 2, uint64_t(baseCount) * classes * 2) && anchors(bases + 2, uint32_t(baseCount) * classes, bases);
    }
    if (!v_.fits(bases + 2, uint64_t(baseCount) * 2)) return false;
    for (uint32_t i = 0; i < baseCount; ++i) {
      uint32_t attach = bases + v_.word(bases + 2 + 2 * i);
      if (!v_.fits(attach, 2)) return false;
      // Each ligature has its own component count, and its rows are per component instead of per
      // base.
      uint16_t components = v_.word(attach);
      if (!v_.fits(attach + 2, uint64_t(components) * classes * 2) ||
          !anchors(attach + 2, uint32_t(components) * classes, attach))
        return false;
    }
    return true;
  }

  LWOTValidator& v_;
  uint16_t lookupCount_;
  uint32_t sub_ = 0;
  uint16_t format_ = 0;
};

}  // namespace

bool LWOTLayoutTable::validateLayout(LWOTValidator& v) {
  // The header is a version, 1.0 or 1.1, and three list offsets, 10 bytes in all. A list offset of
  // 0 leaves that list's count at 0, so an index into it fails below.
  if (!v.fits(0, 10) || words_[0] != 1 || words_[1] > 1) return false;
  scriptList_ = v.word(4);
  featureList_ = v.word(6);
  lookupList_ = v.word(8);
  // The feature list first: the language systems' feature indices are checked against its count.
  uint16_t features = 0;
  if (featureList_) {
    if (!v.fits(featureList_, 2)) return false;
    features = v.word(featureList_);
    if (!v.fits(featureList_ + 2, uint64_t(features) * 6)) return false;
  }
  uint16_t lookupCount = 0;
  if (lookupList_) {
    if (!v.fits(lookupList_, 2)) return false;
    lookupCount = v.word(lookupList_);
    if (!v.fits(lookupList_ + 2, uint64_t(lookupCount) * 2)) return false;
  }
  for (uint32_t i = 0; i < features; ++i) {
    // A record is a 4-byte tag and a 2-byte offset after the list's count, so the offset of record
    // i stands at 6 + 6 * i: byte 18 for record 2.
    uint32_t feature = featureList_ + v.word(featureList_ + 6 + 6 * i);
    if (!v.fits(feature, 4)) return false;
    uint16_t count = v.word(feature + 2);
    if (!v.fits(feature + 4, uint64_t(count) * 2)) return false;
    for (uint32_t k = 0; k < count; ++k) {
      if (v.word(feature + 4 + 2 * k) >= lookupCount) return false;
    }
  }
  if (scriptList_) {
    if (!v.fits(scriptList_, 2)) return false;
    uint16_t scripts = v.word(scriptList_);
    if (!v.fits(scriptList_ + 2, uint64_t(scripts) * 6)) return false;
    auto langSys = [&](uint32_t at) {
      if (!v.fits(at, 6)) return false;
      uint16_t required = v.word(at + 2);
      // 0xFFFF means that the language system has no required feature.
      if (required != 0xFFFF && required >= features) return false;
      uint16_t count = v.word(at + 4);
      if (!v.fits(at + 6, uint64_t(count) * 2)) return false;
      for (uint32_t k = 0; k < count; ++k) {
        if (v.word(at + 6 + 2 * k) >= features) return false;
      }
      return true;
    };
    for (uint32_t i = 0; i < scripts; ++i) {
      uint32_t script = scriptList_ + v.word(scriptList_ + 6 + 6 * i);
      if (!v.fits(script, 4)) return false;
      // An offset of 0 means that the script has no default language system.
      if (v.word(script) && !langSys(script + v.word(script))) return false;
      uint16_t count = v.word(script + 2);
      if (!v.fits(script + 4, uint64_t(count) * 6)) return false;
      for (uint32_t k = 0; k < count; ++k) {
        // Language records are laid out like feature records but follow a 4-byte header, hence 8 +
        // 6 * k.
        if (!langSys(script + v.word(script + 8 + 6 * k))) return false;
      }
    }
  }
  // Extension lookups, type 7 in GSUB and 9 in GPOS, only wrap another type so that its subtables
  // can lie beyond the reach of a 16-bit offset.
  const uint16_t extensionType = kind_ == GSUB ? 7 : 9;
  const uint16_t maxType = kind_ == GSUB ? 8 : 9;
  lookups_.reserve(lookupCount);
  for (uint32_t i = 0; i < lookupCount; ++i) {
    uint32_t lookup = lookupList_ + v.word(lookupList_ + 2 + 2 * i);
    if (!v.fits(lookup, 6)) return false;
    uint16_t type = v.word(lookup);
    uint16_t flag = v.word(lookup + 2);
    uint16_t count = v.word(lookup + 4);
    if (type == 0 || type > maxType) return false;
    // Flag 0x10 adds one more word after the subtable offsets, the index of a mark filtering set.
    if (!v.fits(lookup + 6, uint64_t(count) * 2 + ((flag & 0x10) ? 2 : 0))) return false;
    // subtables_ holds the subtable offsets of all lookups in one row. The record keeps where this
    // lookup's run begins, so it must be made before any of its subtables is pushed.
    Lookup record{lookup, static_cast<uint32_t>(subtables_.size()), count, type};
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t sub = lookup + v.word(lookup + 6 + 2 * k);
      uint16_t subType = type;
      if (type == extensionType) {
        if (!v.fits(sub, 8) || v.word(sub) != 1) return false;
        subType = v.word(sub + 2);
        // The wrapped subtable is reached by a 32-bit offset from the extension subtable. The sum
        // is made in 64 bits and tested below before it is narrowed.
        uint64_t target = uint64_t(sub) + read32(v, sub + 4);
        if (subType == extensionType || subType == 0 || subType > maxType || target > 0xFFFFFFFFu) return false;
        // Every subtable of one extension lookup wraps the same type.
        if (k > 0 && subType != record.type) return false;
        record.type = subType;
        // From here on the wrapper is gone: the type and offset that are checked and stored are
        // those of the wrapped subtable.
        sub = static_cast<uint32_t>(target);
      }
      if (!SubtableChecker(v, lookupCount).check(kind_, subType, sub)) return false;
      subtables_.push_back(sub);
    }
    lookups_.push_back(record);
  }
  return true;
}

bool LWOTLayoutTable::validateDefinitions(LWOTValidator& v) {
  // The 1.0 header has four offsets after the version, 12 bytes in all; each may be 0 for absent.
  if (!v.fits(0, 12) || words_[0] != 1) return false;
  uint16_t minor = words_[1];
  glyphClassDef_ = v.word(4);
  uint32_t attachList = v.word(6);
  uint32_t ligCaretList = v.word(8);
  markAttachClassDef_ = v.word(10);
  if (glyphClassDef_ && !v.classDef(glyphClassDef_)) return false;
  if (markAttachClassDef_ && !v.classDef(markAttachClassDef_)) return false;
  // Both lists open alike, with a coverage offset, a count and entry offsets, so one loop checks
  // them.
  for (uint32_t list : {attachList, ligCaretList}) {
    if (!list) continue;
    if (!v.fits(list, 4) || !v.coverage(list + v.word(list))) return false;
    uint16_t count = v.word(list + 2);
    if (!v.fits(list + 4, uint64_t(count) * 2)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t entry = list + v.word(list + 4 + 2 * i);
      if (!v.fits(entry, 2)) return false;
      // An attach point lists point indices; a ligature glyph lists caret offsets.
      if (!v.fits(entry + 2, uint64_t(v.word(entry)) * 2)) return false;
      if (list == ligCaretList) {
        for (uint32_t k = 0; k < v.word(entry); ++k) {
          // Caret offsets count from the ligature's own entry, not from the list.
          if (!v.fits(entry + v.word(entry + 2 + 2 * k), 4)) return false;
        }
      }
    }
  }
  // Version 1.2 adds a word to the header, the offset of the mark glyph sets, so the header is
  // checked again at 14 bytes.
  if (minor >= 2) {
    if (!v.fits(0, 14)) return false;
    uint32_t sets = v.word(12);
    if (sets) {
      if (!v.fits(sets, 4) || v.word(sets) != 1) return false;
      uint16_t count = v.word(sets + 2);
      if (!v.fits(sets + 4, uint64_t(count) * 4)) return false;
      for (uint32_t i = 0; i < count; ++i) {
        // Each set is a coverage table behind a 32-bit offset. markSets_ keeps the final offsets
        // in the font's order, so a set's index is its place there.
        uint64_t at = uint64_t(sets) + read32(v, sets + 4 + 4 * i);
        if (at > 0xFFFFFFFFu || !v.coverage(static_cast<uint32_t>(at))) return false;
        markSets_.push_back(static_cast<uint32_t>(at));
      }
    }
  }
  return true;
}

std::unique_ptr<LWOTLayoutTable> LWOTLayoutTable::load(const uint8_t* bytes, uint32_t size, Kind kind) {
  if (!bytes || size < 4) return nullptr;
  // One word swap of the whole table; every 16-bit field is then a plain load.
  std::vector<uint16_t> words(size / 2 + 1, 0);
  for (uint32_t i = 0; i + 1 < size; i += 2) words[i / 2] = static_cast<uint16_t>((bytes[i] << 8) | bytes[i + 1]);
  // An odd last byte is dropped: 7 bytes give 3 words and a size of 6, with the spare zero word
  // left outside the checked size.
  auto table = std::make_unique<LWOTLayoutTable>(std::move(words), size & ~1u, kind);
  // The validator points into the words the table now owns, so it is made after they have moved
  // there.
  LWOTValidator v(table->words_.data(), table->size_);
  bool ok = kind == GDEF ? table->validateDefinitions(v) : table->validateLayout(v);
  // Digests and dense definitions follow offsets without tests of their own, so they are built
  // only once the table has passed.
  if (ok && kind != GDEF) table->makeDigests();
  if (ok) table->makeDenseClassDefs(v.largeClassDefs());
  return ok ? std::move(table) : nullptr;
}

void LWOTLayoutTable::makeDenseClassDefs(const std::vector<uint32_t>& offsets) {
  // The longest definitions first, at most 32 of them, and entries in all bounded by the table's size (a short
  // definition may claim every glyph) and by 2^20.
  std::vector<uint32_t> unique(offsets);
  // Sorting by offset brings duplicates together for removal. The stable sort then puts the
  // definitions with the most ranges first and keeps equal ones in offset order.
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  std::stable_sort(unique.begin(), unique.end(), [this](uint32_t a, uint32_t b) { return at(a)[1] > at(b)[1]; });
  size_t total = 0;
  for (uint32_t offset : unique) {
    if (dense_.size() == 32) break;
    const uint16_t* classDef = at(offset);
    const uint16_t count = classDef[1];
    uint32_t first = 0xFFFF, last = 0;
    for (uint16_t k = 0; k < count; ++k) {
      const uint16_t* r = classDef + 2 + 3 * k;
      // A range whose first glyph is above its last holds nothing; counting it would stretch the
      // span.
      if (r[0] > r[1]) continue;
      first = std::min<uint32_t>(first, r[0]);
      last = std::max<uint32_t>(last, r[1]);
    }
    // The limit in entries, over all definitions together, is 16 times the table's bytes, but at
    // least 65536 and at most 2^20: 65536 for a 2000-byte table, 160000 for 10000 bytes and
    // 1048576 for 100000.
    const size_t budget = std::min<size_t>(size_t(1) << 20, std::max<size_t>(size_t(1) << 16, size_t(size_) * 16));
    // first stays above last when no range holds a glyph. A definition too wide for the budget is
    // passed over, and shorter ones after it may still fit.
    if (first > last || total + (last - first + 1) > budget) continue;
    DenseClassDef d{classDef, first, std::vector<uint16_t>(last - first + 1)};
    // Filled through the ordinary lookup, so the array gives the same class as the search does,
    // even where ranges are out of order.
    for (uint32_t g = first; g <= last; ++g) d.classes[g - first] = ClassDefFormat2LookupGlyphClass(classDef, uint16_t(g));
    total += d.classes.size();
    dense_.push_back(std::move(d));
  }
}

namespace {
// Adds glyphs first..last to a lookup's three masks.
void addToDigest(uint64_t* d, uint32_t first, uint32_t last) {
  // Each mask files a glyph under (glyph >> shift) & 63, and a glyph can be present only if its
  // bit is set in all three. Glyphs 100 to 300 fill the first mask, set bits 6 to 18 of the second
  // and bit 0 of the third. The answer may be a false yes, but not a false no.
  static constexpr int kShifts[3] = {0, 4, 9};
  for (int m = 0; m < 3; ++m) {
    uint32_t a = first >> kShifts[m], b = last >> kShifts[m];
    // 64 or more neighbouring values touch every bit, so the loop is skipped.
    if (b - a >= 63) {
      d[m] = ~uint64_t(0);
      continue;
    }
    for (uint32_t v = a; v <= b; ++v) d[m] |= uint64_t(1) << (v & 63);
  }
}
void addCoverageToDigest(uint64_t* d, const uint16_t* coverage) {
  uint16_t count = coverage[1];
  if (coverage[0] == 1) {
    for (uint16_t k = 0; k < count; ++k) addToDigest(d, coverage[2 + k], coverage[2 + k]);
  } else if (coverage[0] == 2) {
    for (uint16_t k = 0; k < count; ++k)
      if (coverage[2 + 3 * k] <= coverage[3 + 3 * k]) addToDigest(d, coverage[2 + 3 * k], coverage[3 + 3 * k]);
  }
}
}  // namespace

void LWOTLayoutTable::makeDigests() {
  // Three masks for each lookup and three for each subtable, the latter in the order of
  // subtables_. A lookup's masks are the union of its subtables' masks.
  digests_.assign(3u * lookups_.size(), 0);
  subtableDigests_.assign(3u * subtables_.size(), 0);
  for (uint16_t l = 0; l < lookupCount(); ++l) {
    uint64_t* lookupMasks = digests_.data() + 3u * l;
    uint16_t type = lookupType(l);
    bool contextual = kind_ == GSUB ? (type == 5 || type == 6) : (type == 7 || type == 8);
    for (uint16_t j = 0; j < subtableCount(l); ++j) {
      uint64_t* d = subtableDigests_.data() + 3u * (lookups_[l].first + j);
      uint32_t base = subtableOffset(l, j);
      const uint16_t* st = at(base);
      uint32_t coverage = 0;
      uint16_t format = st[0];
      // Formats whose coverage place is known. In these the second word is the coverage offset,
      // except in contextual format 3, which has a coverage for each position.
      bool known = contextual ? (format >= 1 && format <= 3)
                              : format == 1 || (format == 2 && (type == 1 || (kind_ == GPOS && type == 2)));
      if (known && contextual && format == 3) {
        if (kind_ == GSUB ? type == 5 : type == 7) {
          // Here st[1] is the glyph count, st[2] the record count and st[3] the coverage of the
          // first glyph.
          coverage = st[1] ? st[3] : 0;
        } else {
          // Skips the backtrack count and its coverages: with 2 of them, the input count is at st
          // + 4 and the first input coverage right after it.
          const uint16_t* input = st + 2 + st[1];
          coverage = input[0] ? input[1] : 0;
        }
      } else if (known) {
        coverage = st[1];
      }
      if (coverage) {
        addCoverageToDigest(d, at(base + coverage));
      } else {
        d[0] = d[1] = d[2] = ~uint64_t(0);  // unknown: never pass over a glyph
      }
      for (int m = 0; m < 3; ++m) lookupMasks[m] |= d[m];
    }
  }
}

// ---------------------------------------------------------------------------------------------------- reading

uint16_t GetCoverageIndex(const uint16_t* coverage, uint16_t glyph) {
  uint16_t count = coverage[1];
  if (coverage[0] == 1) {
    const uint16_t* glyphs = coverage + 2;
    // Passing this test means that the last glyph is not below the one sought, so the search ends
    // with lo below count and glyphs[lo] can be read.
    if (count == 0 || glyph < glyphs[0] || glyph > glyphs[count - 1]) return LWOTNotCovered;
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
      uint32_t mid = (lo + hi) / 2;
      if (glyphs[mid] < glyph) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return glyphs[lo] == glyph ? static_cast<uint16_t>(lo) : LWOTNotCovered;
  }
  if (coverage[0] == 2) {
    const uint16_t* ranges = coverage + 2;
    // Uses the first range's start and the last range's end. Passing also means that the range
    // found below starts at or before the glyph, so the subtraction from r[0] cannot go negative.
    if (count == 0 || glyph < ranges[0] || glyph > ranges[3 * (count - 1) + 1]) return LWOTNotCovered;
    uint32_t lo = 0, hi = count;
    while (hi - lo > 1) {  // the last range starting at or below the glyph
      uint32_t mid = (lo + hi) / 2;
      if (ranges[3 * mid] <= glyph) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    const uint16_t* r = ranges + 3 * lo;
    if (glyph > r[1]) return LWOTNotCovered;
    // In a range of glyphs 10 to 14 that starts at index 3, glyph 12 has index 3 + 12 - 10 = 5.
    return static_cast<uint16_t>(r[2] + glyph - r[0]);
  }
  pf::log("Unknown coverage format");
  return LWOTNotCovered;
}

uint16_t ClassDefFormat1LookupGlyphClass(const uint16_t* table, uint16_t glyph) {
  uint16_t start = table[1];
  uint16_t count = table[2];
  // Glyphs outside the listed run have class 0. The end may pass 65535, so it is compared in 32
  // bits.
  if (glyph < start || uint32_t(glyph) >= uint32_t(start) + count) return 0;
  return table[3 + glyph - start];
}

uint16_t ClassDefFormat2LookupGlyphClass(const uint16_t* table, uint16_t glyph) {
  uint16_t count = table[1];
  const uint16_t* ranges = table + 2;
  // Besides being quick, this makes sure that the range the search ends on starts at or before the
  // glyph, so only its end needs testing below.
  if (count == 0 || glyph < ranges[0]) return 0;
  // The probes of a plain binary search (so that tables with ranges out of order answer as before), written so that
  // the compiler picks without branching.
  uint32_t lo = 0, hi = count;
  while (hi - lo > 1) {
    const uint32_t mid = (lo + hi) / 2;
    const bool atOrBefore = ranges[3 * mid] <= glyph;
    lo = atOrBefore ? mid : lo;
    hi = atOrBefore ? hi : mid;
  }
  const uint16_t* r = ranges + 3 * lo;
  return glyph <= r[1] ? r[2] : 0;
}

// Stands in for definitions of an unknown format and puts every glyph in class 0.
uint16_t GenericClassDefProc(const uint16_t*, uint16_t) { return 0; }

// Pairs the function for the format with the table, so that a caller with many glyphs chooses the
// format once. GetGlyphClass chooses it on each call.
LWClassDefLookup GetClassDefTable(const uint16_t* classDef) {
  if (classDef[0] == 1) return {ClassDefFormat1LookupGlyphClass, classDef};
  if (classDef[0] == 2) return {ClassDefFormat2LookupGlyphClass, classDef};
  pf::log("Unknown class def table fomrat %d", int(classDef[0]));
  return {GenericClassDefProc, classDef};
}

uint16_t GetGlyphClass(const uint16_t* classDef, uint16_t glyph) {
  if (classDef[0] == 1) return ClassDefFormat1LookupGlyphClass(classDef, glyph);
  if (classDef[0] == 2) return ClassDefFormat2LookupGlyphClass(classDef, glyph);
  pf::log("Unknown class def table fomrat %d", int(classDef[0]));
  return 0;
}

uint32_t ValueRecordSize(uint16_t valueFormat) {
  // Bits set in each half of the low byte (a table: the builtin is a library call on the baseline instruction set).
  static constexpr uint8_t kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  // The size is in 16-bit words, one for each bit set in the low byte; the high byte is ignored.
  // Format 0x0045 has bits 0, 2 and 6, so its records take 3 words.
  return uint32_t(kBits[valueFormat & 0xF]) + kBits[(valueFormat >> 4) & 0xF];
}

LWValueRecord ResolveValueRecord(uint16_t valueFormat, const uint16_t* record) {
  LWValueRecord r{0, 0, 0, 0};
  int16_t* fields[4] = {&r.xPlacement, &r.yPlacement, &r.xAdvance, &r.yAdvance};
  // Fields are stored only when their bit is set, in bit order, so record advances only then. For
  // format 0x0005 the first word is xPlacement and the second xAdvance; the others stay 0. Words
  // for bits 4 to 7 count in the record's size but are not read here.
  for (int bit = 0; bit < 4; ++bit) {
    if (valueFormat & (1 << bit)) *fields[bit] = static_cast<int16_t>(*record++);
  }
  return r;
}

void LogCovarageTable(const uint16_t* coverage) {
  if (coverage[0] == 1) {
    for (uint32_t i = 0; i < coverage[1]; ++i) pf::log("%d", int(coverage[2 + i]));
  } else if (coverage[0] == 2) {
    for (uint32_t i = 0; i < coverage[1]; ++i) pf::log("%d - %d", int(coverage[2 + 3 * i]), int(coverage[3 + 3 * i]));
  }
}

// ---------------------------------------------------------------------------------------------------- arrays

LWIA* LWIA_Allocate(bool sorted) {
  LWIA* a = new LWIA;
  // The vector manages its own storage; capacity is a separate number that grows in steps of 4
  // along with count.
  a->capacity = 4;
  a->values.reserve(4);
  a->sorted = sorted ? 1 : 0;
  return a;
}
void LWIA_Dispose(LWIA* array) { delete array; }
void LWIA_InsertIndice(LWIA* array, uint16_t value, uint32_t index) {
  // An index past the end appends. The position is taken as given even in a sorted array, so
  // callers of a sorted one should go through LWIA_AddIndice.
  index = std::min(index, array->count);
  array->values.insert(array->values.begin() + index, value);
  array->count++;
  // One value is added at a time, so a single step is enough: the fifth value takes capacity from
  // 4 to 8.
  if (array->count > array->capacity) array->capacity += 4;
}
void LWIA_AddIndice(LWIA* array, uint16_t value) {
  if (!array->sorted) {
    LWIA_InsertIndice(array, value, array->count);
    return;
  }
  // Goes after any equal values, so duplicates are kept and the array stays ascending.
  auto at = std::upper_bound(array->values.begin(), array->values.end(), value);
  LWIA_InsertIndice(array, value, static_cast<uint32_t>(at - array->values.begin()));
}

LWTA* LWTA_Allocate() {
  LWTA* a = new LWTA;
  a->capacity = 4;
  a->tags.reserve(4);
  return a;
}
void LWTA_Dispose(LWTA* array) { delete array; }
void LWTA_InsertTag(LWTA* array, uint32_t tag, uint32_t index) {
  index = std::min(index, array->count);
  array->tags.insert(array->tags.begin() + index, tag);
  array->count++;
  if (array->count > array->capacity) array->capacity += 4;
}
void LWTA_AppendTag(LWTA* array, uint32_t tag) { LWTA_InsertTag(array, tag, array->count); }
void LWTA_RemoveTagAtIndex(LWTA* array, uint32_t index) {
  // An index past the end is ignored. capacity does not shrink on removal.
  if (index >= array->count) return;
  array->tags.erase(array->tags.begin() + index);
  array->count--;
}
void LWTA_RemoveTag(LWTA* array, uint32_t tag) {
  // Only the first occurrence goes; later duplicates stay.
  auto it = std::find(array->tags.begin(), array->tags.end(), tag);
  if (it != array->tags.end()) LWTA_RemoveTagAtIndex(array, static_cast<uint32_t>(it - array->tags.begin()));
}
void LWTA_AddTagIfNotPresent(LWTA* array, uint32_t tag) {
  if (std::find(array->tags.begin(), array->tags.end(), tag) == array->tags.end()) LWTA_AppendTag(array, tag);
}

LWFI* LWFI_Allocate(uint32_t tag, uint32_t featureIndex) {
  // The lookup array is a sorted one, so indices come out ascending in whatever order the font
  // lists them.
  return new LWFI{tag, featureIndex, LWOTHold(LWIA_Allocate(true))};
}
void LWFI_Dispose(LWFI* info) { delete info; }
LWFIL* LWFIL_Allocate() {
  LWFIL* l = new LWFIL;
  l->capacity = 4;
  return l;
}
void LWFIL_AddFeatureInfo(LWFIL* list, LWFI* info) {
  // The list takes ownership of info, so the caller must not dispose of it afterwards.
  list->items.push_back(LWOTHold(info));
  list->count++;
  if (list->count > list->capacity) list->capacity += 4;
}
void LWFIL_Dispose(LWFIL* list) { delete list; }

// Held pointers are freed through the same Dispose functions that are called by hand.
void LWOTDisposer::operator()(LWIA* a) const { LWIA_Dispose(a); }
void LWOTDisposer::operator()(LWTA* a) const { LWTA_Dispose(a); }
void LWOTDisposer::operator()(LWFI* a) const { LWFI_Dispose(a); }
void LWOTDisposer::operator()(LWFIL* a) const { LWFIL_Dispose(a); }

// ---------------------------------------------------------------------------------------------------- navigation

namespace {

// The script table of a tag, or null.
const uint16_t* findScript(const LWOTLayoutTable* table, uint32_t script) {
  for (uint16_t i = 0; i < table->scriptCount(); ++i) {
    // The first record with the tag wins when a font repeats one.
    if (table->scriptTag(i) == script) return table->script(i);
  }
  return nullptr;
}

// The language system of a script: the record of the language, else the default one; null when neither.
const uint16_t* findLangSys(const uint16_t* script, uint32_t language) {
  uint16_t count = script[1];
  for (uint16_t k = 0; k < count; ++k) {
    const uint16_t* record = script + 2 + 3 * k;
    // The tag is stored as two words, high half first. Offsets are in bytes and the table is
    // addressed in words, hence the halving.
    if (((uint32_t(record[0]) << 16) | record[1]) == language) return script + record[2] / 2;
  }
  return script[0] ? script + script[0] / 2 : nullptr;
}

}  // namespace

// Gives the first feature of the language system that has this tag, with its lookups, or null when
// any step finds nothing. The caller owns the result. The required feature, in langSys[1], is not
// looked at.
LWFI* LWOT_GetFeatureInfo(const LWOTLayoutTable* table, uint32_t script, uint32_t language, uint32_t feature) {
  if (!table) return nullptr;
  const uint16_t* s = findScript(table, script);
  if (!s) return nullptr;
  const uint16_t* langSys = findLangSys(s, language);
  if (!langSys) return nullptr;
  for (uint16_t k = 0; k < langSys[2]; ++k) {
    uint16_t index = langSys[3 + k];
    if (table->featureTag(index) != feature) continue;
    LWFI* info = LWFI_Allocate(feature, index);
    const uint16_t* f = table->feature(index);
    for (uint16_t j = 0; j < f[1]; ++j) LWIA_AddIndice(info->lookupIndices.get(), f[2 + j]);
    return info;
  }
  return nullptr;
}

const LWOTLayoutTable::FeatureEntry* LWOTLayoutTable::FeatureIndex::find(const FeatureKey& key) const {
  // Open addressing: probing starts at the hash and steps to the next cell, wrapping through mask,
  // so the number of cells must be a power of two. An empty cell means absent and ends the loop,
  // so an index must never be full.
  for (size_t i = key.hash() & mask;; i = (i + 1) & mask) {
    // Pairs with the release store in insert: a reader that sees the pointer also sees the
    // finished entry.
    const FeatureEntry* entry = cells[i].load(std::memory_order_acquire);
    if (!entry || entry->key == key) return entry;
  }
}

void LWOTLayoutTable::FeatureIndex::insert(const FeatureEntry* entry) {
  // featureLookups, the caller here, holds the lock, so there is one writer at a time and relaxed
  // loads are enough to find the empty cell. The key must not be present already, since no
  // comparison is made.
  size_t i = entry->key.hash() & mask;
  while (cells[i].load(std::memory_order_relaxed)) i = (i + 1) & mask;
  cells[i].store(entry, std::memory_order_release);
}

// Called under the feature lock.
const uint16_t* LWOTLayoutTable::languageSystem(uint32_t script, uint32_t language) const {
  // Gives the same answer as findScript and findLangSys, but from maps filled at first need.
  // try_emplace keeps the first record of a repeated tag, as the linear searches do.
  if (!scriptsIndexed_) {
    scriptsIndexed_ = true;
    for (uint16_t i = 0; i < scriptCount(); ++i) {
      auto [it, fresh] = scriptLanguages_.try_emplace(scriptTag(i));
      if (fresh) it->second.script = this->script(i);
    }
  }
  auto found = scriptLanguages_.find(script);
  if (found == scriptLanguages_.end()) return nullptr;
  ScriptLanguages& s = found->second;
  const uint16_t* table = s.script;
  // A script's languages are indexed only once that script is asked for.
  if (!s.indexed) {
    s.indexed = true;
    for (uint16_t k = 0; k < table[1]; ++k) {
      const uint16_t* record = table + 2 + 3 * k;
      s.languages.try_emplace((uint32_t(record[0]) << 16) | record[1], table + record[2] / 2);
    }
  }
  auto system = s.languages.find(language);
  if (system != s.languages.end()) return system->second;
  // A language without a record gets the script's default system, or null when there is none.
  return table[0] ? table + table[0] / 2 : nullptr;
}

const std::vector<uint16_t>& LWOTLayoutTable::featureLookups(uint32_t script, uint32_t language,
                                                             uint32_t feature) const {
  const FeatureKey key{script, language, feature};
  // The usual path takes no lock. A miss may only mean that another thread is adding the entry, so
  // the search is repeated under the lock.
  if (const FeatureIndex* index = publishedFeatures_.load(std::memory_order_acquire))
    if (const FeatureEntry* entry = index->find(key)) return entry->lookups;
  std::lock_guard<std::mutex> lock(featureLock_);
  const FeatureIndex* published = publishedFeatures_.load(std::memory_order_relaxed);
  if (published)
    if (const FeatureEntry* entry = published->find(key)) return entry->lookups;
  // A combination that the font lacks is stored too, with no lookups, so the font is not searched
  // for it again.
  auto entry = std::make_unique<FeatureEntry>();
  entry->key = key;
  if (const uint16_t* langSys = languageSystem(script, language)) {
    for (uint16_t k = 0; k < langSys[2]; ++k) {
      const uint16_t index = langSys[3 + k];
      if (featureTag(index) != feature) continue;
      const uint16_t* f = this->feature(index);
      // Copied in the font's order and then sorted, with duplicates kept. The break takes only the
      // first feature with the tag, as LWOT_GetFeatureInfo does.
      entry->lookups.assign(f + 2, f + 2 + f[1]);
      std::sort(entry->lookups.begin(), entry->lookups.end());
      break;
    }
  }
  // Entries are held by pointer, so growth of this vector does not move them and the references
  // returned earlier stay valid.
  featureEntries_.push_back(std::move(entry));
  const FeatureEntry* added = featureEntries_.back().get();
  // At most half the cells are filled, so a probe ends at an empty cell soon; a full index is replaced by one
  // twice its size holding every entry (readers still in the old one find what they found before).
  if (!published || 2 * featureEntries_.size() > published->mask + 1) {
    auto bigger = std::make_unique<FeatureIndex>(published ? 2 * (published->mask + 1) : 16);
    for (const auto& e : featureEntries_) bigger->insert(e.get());
    // Published only after all entries, the new one included, are in place. The old index stays in
    // featureIndexes_ because readers may still be probing it.
    publishedFeatures_.store(bigger.get(), std::memory_order_release);
    featureIndexes_.push_back(std::move(bigger));
  } else {
    // The last index in the list is the published one, so readers see the entry as soon as its
    // cell is stored.
    featureIndexes_.back()->insert(added);
  }
  return added->lookups;
}

// The result is never null, even for a null table, and the caller must dispose of it. The same
// goes for the language and feature arrays below.
LWTA* LWOT_GetScriptArray(const LWOTLayoutTable* table) {
  LWTA* tags = LWTA_Allocate();
  if (table) {
    for (uint16_t i = 0; i < table->scriptCount(); ++i) LWTA_AppendTag(tags, table->scriptTag(i));
  }
  return tags;
}

LWTA* LWOT_GetLanguageArray(const LWOTLayoutTable* table, uint32_t script) {
  LWTA* tags = LWTA_Allocate();
  const uint16_t* s = table ? findScript(table, script) : nullptr;
  if (!s) return tags;
  if (s[0]) LWTA_AppendTag(tags, LWOTDefaultLanguage);
  for (uint16_t k = 0; k < s[1]; ++k) {
    const uint16_t* record = s + 2 + 3 * k;
    LWTA_AppendTag(tags, (uint32_t(record[0]) << 16) | record[1]);
  }
  return tags;
}

LWTA* LWOT_GetFeatureArray(const LWOTLayoutTable* table, uint32_t script, uint32_t language) {
  LWTA* tags = LWTA_Allocate();
  const uint16_t* s = table ? findScript(table, script) : nullptr;
  // An unlisted language gives the features of the script's default system, and an unknown script
  // gives an empty array.
  const uint16_t* langSys = s ? findLangSys(s, language) : nullptr;
  if (!langSys) return tags;
  for (uint16_t k = 0; k < langSys[2]; ++k) LWTA_AppendTag(tags, table->featureTag(langSys[3 + k]));
  return tags;
}

LWIA* LWOT_GetLookupArray(const LWOTLayoutTable* table, uint32_t script, uint32_t language, uint32_t feature) {
  LWOTHeld<LWFI> info = LWOTHold(LWOT_GetFeatureInfo(table, script, language, feature));
  if (!info) return LWIA_Allocate(true);
  // Takes the array out of info, which is then freed without it; the caller now owns the array.
  return info->lookupIndices.release();
}

LWIA* LWOT_GetLookupAndSubtableTypes(const LWOTLayoutTable* table, uint16_t lookupIndex) {
  // Unsorted, because position carries the meaning: the lookup type comes first, then the first
  // word of each subtable, its format.
  LWIA* types = LWIA_Allocate(false);
  if (!table || lookupIndex >= table->lookupCount()) return types;
  const uint16_t* lookup = table->lookup(lookupIndex);
  LWIA_AddIndice(types, lookup[0]);
  for (uint16_t j = 0; j < lookup[2]; ++j) LWIA_AddIndice(types, lookup[lookup[3 + j] / 2]);
  return types;
}

// Searches backwards from a lookup to a feature by going through the features in order. Several
// features may share a lookup; the first one is returned. When none uses it the result is 0xFFFF
// and tag is left as it was.
uint16_t lookupIndexToFeatureIndex(const LWOTLayoutTable* gsub, uint16_t lookupIndex, uint32_t* tag) {
  if (!gsub) return 0xFFFF;
  for (uint16_t i = 0; i < gsub->featureCount(); ++i) {
    const uint16_t* f = gsub->feature(i);
    for (uint16_t j = 0; j < f[1]; ++j) {
      if (f[2 + j] == lookupIndex) {
        if (tag) *tag = gsub->featureTag(i);
        return i;
      }
    }
  }
  return 0xFFFF;
}

void FindLookup(const LWOTLayoutTable* gsub, uint16_t lookupType, uint16_t format) {
  if (!gsub) return;
  for (uint16_t i = 0; i < gsub->lookupCount(); ++i) {
    if (gsub->lookupType(i) != lookupType) continue;
    for (uint16_t j = 0; j < gsub->subtableCount(i); ++j) {
      if (gsub->subtable(i, j)[0] != format) continue;
      // Reset for each match, because the call below leaves it alone when no feature uses the
      // lookup; the log then shows feature 65535 and zeros.
      uint32_t tag = 0;
      uint16_t feature = lookupIndexToFeatureIndex(gsub, i, &tag);
      // The tag's bytes are printed as decimal numbers, not letters: 'liga' appears as
      // 10810510397.
      pf::log("Found one for feature index: %d Tag:%lu%lu%lu%lu", int(feature), (unsigned long)(tag >> 24),
              (unsigned long)((tag >> 16) & 0xFF), (unsigned long)((tag >> 8) & 0xFF), (unsigned long)(tag & 0xFF));
    }
  }
}

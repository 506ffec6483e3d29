// The host-order layout tables: their load-time checks, coverage, classes, value records, lookup flags and the way
// from script, language and feature to lookups.

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "layout/fonts/LWFontTableSource.h"
#include "layout/fonts/LWOTCommon.h"

namespace {

struct Writer {
  std::vector<uint8_t> b;
  size_t pos() const { return b.size(); }
  void u16(uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  }
  void tag(const char (&t)[5]) {
    u16(uint16_t(LWTag(t) >> 16));
    u16(uint16_t(LWTag(t)));
  }
  void patch(size_t at, size_t value) {
    b[at] = uint8_t(value >> 8);
    b[at + 1] = uint8_t(value);
  }
};

// A substitution table: scripts 'hebr' (a default language system with liga and ccmp, and 'IWR ' with ccmp) and
// 'latn' (only 'TRK ' with liga); liga lists lookups 7, 2, 7; eight single-substitution lookups share one subtable.
std::vector<uint8_t> sampleGSUB() {
  Writer w;
  w.u16(1), w.u16(0);
  size_t header = w.pos();
  w.u16(0), w.u16(0), w.u16(0);
  // Script list.
  size_t scriptList = w.pos();
  w.patch(header, scriptList);
  w.u16(2);
  w.tag("hebr");
  size_t hebrOffset = w.pos();
  w.u16(0);
  w.tag("latn");
  size_t latnOffset = w.pos();
  w.u16(0);
  size_t hebr = w.pos();
  w.patch(hebrOffset, hebr - scriptList);
  w.u16(0);  // default language system, patched below
  w.u16(1);
  w.tag("IWR ");
  size_t iwrOffset = w.pos();
  w.u16(0);
  w.patch(hebr, w.pos() - hebr);
  w.u16(0), w.u16(0xFFFF), w.u16(2), w.u16(0), w.u16(1);
  w.patch(iwrOffset, w.pos() - hebr);
  w.u16(0), w.u16(0xFFFF), w.u16(1), w.u16(1);
  size_t latn = w.pos();
  w.patch(latnOffset, latn - scriptList);
  w.u16(0), w.u16(1);
  w.tag("TRK ");
  size_t trkOffset = w.pos();
  w.u16(0);
  w.patch(trkOffset, w.pos() - latn);
  w.u16(0), w.u16(0xFFFF), w.u16(1), w.u16(0);
  // Feature list.
  size_t featureList = w.pos();
  w.patch(header + 2, featureList);
  w.u16(2);
  w.tag("liga");
  size_t ligaOffset = w.pos();
  w.u16(0);
  w.tag("ccmp");
  size_t ccmpOffset = w.pos();
  w.u16(0);
  w.patch(ligaOffset, w.pos() - featureList);
  w.u16(0), w.u16(3), w.u16(7), w.u16(2), w.u16(7);
  w.patch(ccmpOffset, w.pos() - featureList);
  w.u16(0), w.u16(1), w.u16(1);
  // Lookup list.
  size_t lookupList = w.pos();
  w.patch(header + 4, lookupList);
  w.u16(8);
  std::vector<size_t> lookupOffsets;
  for (int i = 0; i < 8; ++i) {
    lookupOffsets.push_back(w.pos());
    w.u16(0);
  }
  std::vector<size_t> lookups;
  for (int i = 0; i < 8; ++i) {
    lookups.push_back(w.pos());
    w.patch(lookupOffsets[i], w.pos() - lookupList);
    w.u16(1), w.u16(0), w.u16(1), w.u16(0);
  }
  size_t subtable = w.pos();
  for (int i = 0; i < 8; ++i) w.patch(lookups[i] + 6, subtable - lookups[i]);
  w.u16(1), w.u16(6), w.u16(1);  // format 1, coverage at 6, delta 1
  w.u16(1), w.u16(1), w.u16(5);  // coverage: glyph 5
  return w.b;
}

std::unique_ptr<LWOTLayoutTable> loadGSUB(const std::vector<uint8_t>& bytes) {
  return LWOTLayoutTable::load(bytes.data(), uint32_t(bytes.size()), LWOTLayoutTable::GSUB);
}

std::vector<uint16_t> values(const LWIA* a) { return std::vector<uint16_t>(a->values.begin(), a->values.end()); }

TEST(OpenTypeCommon, FeatureNavigation) {
  auto gsub = loadGSUB(sampleGSUB());
  ASSERT_TRUE(gsub);
  LWFI* liga = LWGSUB_GetFeatureInfo(gsub.get(), LWTag("hebr"), LWOTDefaultLanguage, LWTag("liga"));
  ASSERT_NE(liga, nullptr);
  EXPECT_EQ(liga->featureIndex, 0u);
  EXPECT_EQ(values(liga->lookupIndices.get()), (std::vector<uint16_t>{2, 7, 7}));  // lookup-list order
  LWFI_Dispose(liga);

  // A missing language uses the default language system; a script without one has no feature for it.
  LWFI* fallback = LWGSUB_GetFeatureInfo(gsub.get(), LWTag("hebr"), LWTag("XXX "), LWTag("liga"));
  EXPECT_NE(fallback, nullptr);
  LWFI_Dispose(fallback);
  EXPECT_EQ(LWGSUB_GetFeatureInfo(gsub.get(), LWTag("latn"), LWTag("XXX "), LWTag("liga")), nullptr);
  EXPECT_EQ(LWGSUB_GetFeatureInfo(gsub.get(), LWTag("hebr"), LWTag("IWR "), LWTag("liga")), nullptr);
  EXPECT_EQ(LWGSUB_GetFeatureInfo(gsub.get(), LWTag("arab"), LWOTDefaultLanguage, LWTag("liga")), nullptr);

  LWTA* scripts = LWGSUB_GetScriptArray(gsub.get());
  EXPECT_EQ(scripts->tags, (std::vector<uint32_t>{LWTag("hebr"), LWTag("latn")}));
  LWTA* languages = LWGSUB_GetLanguageArray(gsub.get(), LWTag("hebr"));
  EXPECT_EQ(languages->tags, (std::vector<uint32_t>{LWOTDefaultLanguage, LWTag("IWR ")}));
  LWTA* latn = LWGSUB_GetLanguageArray(gsub.get(), LWTag("latn"));
  EXPECT_EQ(latn->tags, (std::vector<uint32_t>{LWTag("TRK ")}));
  LWTA* features = LWGSUB_GetFeatureArray(gsub.get(), LWTag("hebr"), LWOTDefaultLanguage);
  EXPECT_EQ(features->tags, (std::vector<uint32_t>{LWTag("liga"), LWTag("ccmp")}));
  LWIA* lookups = LWGPOS_GetLookupArray(gsub.get(), LWTag("latn"), LWTag("TRK "), LWTag("liga"));
  EXPECT_EQ(values(lookups), (std::vector<uint16_t>{2, 7, 7}));
  LWIA* types = LWGSUB_GetLookupAndSubtableTypes(gsub.get(), 3);
  EXPECT_EQ(values(types), (std::vector<uint16_t>{1, 1}));
  for (LWTA* a : {scripts, languages, latn, features}) LWTA_Dispose(a);
  LWIA_Dispose(lookups);
  LWIA_Dispose(types);

  uint32_t tag = 0;
  EXPECT_EQ(lookupIndexToFeatureIndex(gsub.get(), 2, &tag), 0);
  EXPECT_EQ(tag, LWTag("liga"));
  EXPECT_EQ(lookupIndexToFeatureIndex(gsub.get(), 1, &tag), 1);
  EXPECT_EQ(lookupIndexToFeatureIndex(gsub.get(), 3, &tag), 0xFFFF);

  EXPECT_EQ(gsub->lookupCount(), 8);
  EXPECT_EQ(gsub->lookupType(0), 1);
  EXPECT_EQ(GetCoverageIndex(gsub->subtable(0, 0) + 3, 5), 0);
}

// One script ('latn', a default language system and `languages` more, the last repeating the first's tag) whose
// language systems each list six of 512 features (tags in turn, so a system may list a tag twice); feature i names
// lookup i % 32.
std::vector<uint8_t> manyLanguagesGSUB(uint32_t languages, std::vector<uint32_t>& tags) {
  auto languageTag = [](uint32_t i) {
    return (uint32_t('L') << 24) | (uint32_t('A' + i / 676 % 26) << 16) | (uint32_t('A' + i / 26 % 26) << 8) |
           uint32_t('A' + i % 26);
  };
  const uint32_t featureTags[] = {LWTag("ccmp"), LWTag("locl"), LWTag("liga"), LWTag("calt"), LWTag("rlig")};
  tags.clear();
  Writer w;
  w.u16(1), w.u16(0);
  const size_t header = w.pos();
  w.u16(0), w.u16(0), w.u16(0);
  const size_t scriptList = w.pos();
  w.patch(header, scriptList);
  w.u16(1), w.tag("latn"), w.u16(8);
  const size_t script = w.pos();
  w.u16(0), w.u16(uint16_t(languages));
  std::vector<size_t> records;
  for (uint32_t i = 0; i < languages; ++i) {
    tags.push_back(languageTag(i + 1 == languages ? 0 : i));
    w.u16(uint16_t(tags.back() >> 16)), w.u16(uint16_t(tags.back()));
    records.push_back(w.pos());
    w.u16(0);
  }
  for (uint32_t i = 0; i <= languages; ++i) {
    w.patch(i == 0 ? script : records[i - 1], w.pos() - script);
    w.u16(0), w.u16(0xFFFF), w.u16(6);
    for (uint32_t j = 0; j < 6; ++j) w.u16(uint16_t((i * 7 + j * 131) % 512));
  }
  const size_t featureList = w.pos();
  w.patch(header + 2, featureList);
  w.u16(512);
  for (uint32_t i = 0; i < 512; ++i)
    w.u16(uint16_t(featureTags[i % 5] >> 16)), w.u16(uint16_t(featureTags[i % 5])), w.u16(2 + 6 * 512 + 6 * i);
  for (uint32_t i = 0; i < 512; ++i) w.u16(0), w.u16(1), w.u16(uint16_t(i % 32));
  const size_t lookupList = w.pos();
  w.patch(header + 4, lookupList);
  w.u16(32);
  for (uint32_t i = 0; i < 32; ++i) w.u16(uint16_t(2 + 64 + 8 * i));
  for (uint32_t i = 0; i < 32; ++i) w.u16(1), w.u16(0), w.u16(1), w.u16(uint16_t(8 * (32 - i)));
  w.u16(1), w.u16(6), w.u16(1);
  w.u16(1), w.u16(1), w.u16(5);
  return w.b;
}

// Threads asking the feature lookups of a table with many language systems at once, each in its own order, while
// the kept features' index grows: each question has one answer (the same vector for every thread), equal to a fresh
// walk of the lists (a repeated language tag answers its first system, an unknown one the default system, an
// unknown script nothing).
TEST(OpenTypeFeatureLookups, ManyLanguagesAskedFromSeveralThreadsAnswerAsTheWalk) {
  std::vector<uint32_t> languages;
  auto gsub = loadGSUB(manyLanguagesGSUB(700, languages));
  ASSERT_TRUE(gsub);
  languages.push_back(LWOTDefaultLanguage);
  languages.push_back(LWTag("ZZZZ"));
  const uint32_t features[] = {LWTag("ccmp"), LWTag("locl"), LWTag("liga"), LWTag("calt"), LWTag("rlig"),
                               LWTag("kern")};
  const uint32_t scripts[] = {LWTag("latn"), LWTag("arab")};
  struct Question {
    uint32_t script, language, feature;
  };
  std::vector<Question> questions;
  for (uint32_t s : scripts)
    for (uint32_t l : languages)
      for (uint32_t f : features) questions.push_back({s, l, f});
  ASSERT_EQ(questions.size(), 8424u);  // 2^3 3^4 13
  constexpr size_t kThreads = 4;
  const size_t steps[kThreads] = {1, 5, 7, 11};  // each prime to the number of questions: every one asked
  std::vector<std::vector<const std::vector<uint16_t>*>> answers(kThreads,
                                                                 std::vector<const std::vector<uint16_t>*>(questions.size()));
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (size_t k = 0; k < 2 * questions.size(); ++k) {
        const size_t i = (t * questions.size() / kThreads + k * steps[t]) % questions.size();
        const Question& q = questions[i];
        answers[t][i] = &gsub->featureLookups(q.script, q.language, q.feature);
      }
    });
  for (std::thread& t : threads) t.join();
  std::set<uint32_t> distinctLanguages(languages.begin(), languages.end());
  EXPECT_EQ(gsub->featureLookupsKept(), 2 * distinctLanguages.size() * std::size(features));
  size_t found = 0;
  for (size_t i = 0; i < questions.size(); ++i) {
    const Question& q = questions[i];
    LWIA* fresh = LWOT_GetLookupArray(gsub.get(), q.script, q.language, q.feature);
    const std::vector<uint16_t> walk(fresh->values.begin(), fresh->values.begin() + fresh->count);
    LWIA_Dispose(fresh);
    for (size_t t = 0; t < kThreads; ++t) {
      ASSERT_NE(answers[t][i], nullptr);
      EXPECT_EQ(answers[t][i], answers[0][i]);
    }
    EXPECT_EQ(*answers[0][i], walk) << i;
    found += !walk.empty();
  }
  EXPECT_GT(found, questions.size() / 4);  // most of the latn questions name a listed feature
}

// Broken offsets and counts anywhere in the lists refuse the whole table; so does any truncation.
TEST(OpenTypeCommon, BrokenTablesAreRefused) {
  const std::vector<uint8_t> good = sampleGSUB();
  ASSERT_TRUE(loadGSUB(good));
  for (size_t length = 0; length < good.size(); ++length) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + length);
    EXPECT_FALSE(loadGSUB(cut)) << "length " << length;
  }
  // Every single word set to a large value either still holds together or is refused; none may be read outside.
  for (size_t at = 0; at + 1 < good.size(); at += 2) {
    for (uint16_t value : {uint16_t(0xFFFF), uint16_t(0x7FFF), uint16_t(1), uint16_t(0)}) {
      std::vector<uint8_t> bad = good;
      bad[at] = uint8_t(value >> 8);
      bad[at + 1] = uint8_t(value);
      auto table = loadGSUB(bad);
      if (!table) continue;
      LWFI* info = LWGSUB_GetFeatureInfo(table.get(), LWTag("hebr"), LWOTDefaultLanguage, LWTag("liga"));
      LWFI_Dispose(info);
      LWIA_Dispose(LWGSUB_GetLookupAndSubtableTypes(table.get(), 0));
    }
  }
  struct Row {
    size_t at;
    uint16_t value;
    const char* what;
  };
  const Row rows[] = {
      {4, 1, "odd script list offset"},
      {4, 0x4000, "script list beyond the table"},
  };
  for (const Row& row : rows) {
    std::vector<uint8_t> bad = good;
    bad[row.at] = uint8_t(row.value >> 8);
    bad[row.at + 1] = uint8_t(row.value);
    EXPECT_FALSE(loadGSUB(bad)) << row.what;
  }
}

TEST(OpenTypeCommon, CoverageAndClasses) {
  const uint16_t format1[] = {1, 3, 10, 20, 30};
  EXPECT_EQ(GetCoverageIndex(format1, 10), 0);
  EXPECT_EQ(GetCoverageIndex(format1, 30), 2);
  EXPECT_EQ(GetCoverageIndex(format1, 20), 1);
  EXPECT_EQ(GetCoverageIndex(format1, 15), 0xFFFF);
  EXPECT_EQ(GetCoverageIndex(format1, 9), 0xFFFF);
  EXPECT_EQ(GetCoverageIndex(format1, 31), 0xFFFF);
  const uint16_t format2[] = {2, 2, 10, 12, 0, 20, 20, 3};
  EXPECT_EQ(GetCoverageIndex(format2, 11), 1);
  EXPECT_EQ(GetCoverageIndex(format2, 20), 3);
  EXPECT_EQ(GetCoverageIndex(format2, 15), 0xFFFF);
  EXPECT_EQ(GetCoverageIndex(format2, 21), 0xFFFF);

  const uint16_t class1[] = {1, 100, 3, 7, 8, 9};
  EXPECT_EQ(GetGlyphClass(class1, 99), 0);
  EXPECT_EQ(GetGlyphClass(class1, 100), 7);
  EXPECT_EQ(GetGlyphClass(class1, 102), 9);
  EXPECT_EQ(GetGlyphClass(class1, 103), 0);
  const uint16_t class2[] = {2, 2, 5, 9, 1, 20, 25, 2};
  LWClassDefLookup lookup = GetClassDefTable(class2);
  EXPECT_EQ(lookup.proc(lookup.table, 7), 1);
  EXPECT_EQ(lookup.proc(lookup.table, 25), 2);
  EXPECT_EQ(lookup.proc(lookup.table, 12), 0);
  EXPECT_EQ(lookup.proc(lookup.table, 4), 0);

  EXPECT_EQ(ValueRecordSize(0x0005), 2u);
  EXPECT_EQ(ValueRecordSize(0x00FF), 8u);
  const uint16_t record[] = {uint16_t(-3), 40};
  LWValueRecord r = ResolveValueRecord(0x0005, record);  // x placement, x advance
  EXPECT_EQ(r.xPlacement, -3);
  EXPECT_EQ(r.xAdvance, 40);
  EXPECT_EQ(r.yPlacement, 0);
  EXPECT_EQ(r.yAdvance, 0);
}

// Long range-format class definitions get a direct array when the table loads; it answers what the search over the
// ranges answers for every glyph, also when the ranges are out of order or overlap.
TEST(OpenTypeCommon, DirectClassArraysAnswerAsTheSearch) {
  Writer w;
  w.u16(1);
  w.u16(0);   // version 1.0
  w.u16(12);  // glyph class definition
  w.u16(0);
  w.u16(0);
  w.u16(0);
  w.u16(2);
  w.u16(20);
  for (uint16_t k = 0; k < 20; ++k) {
    uint16_t start = uint16_t(k == 7 ? 900 : k == 12 ? 5 : 40 * k + 10);  // two ranges out of order
    w.u16(start);
    w.u16(uint16_t(start + (k == 3 ? 60 : 20)));  // one overlapping its neighbour
    w.u16(uint16_t(1 + k % 4));
  }
  auto table = LWOTLayoutTable::load(w.b.data(), uint32_t(w.b.size()), LWOTLayoutTable::GDEF);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->denseClassDefCount(), 1u);
  const uint16_t* classes = table->at(table->glyphClassDefOffset());
  int nonZero = 0;
  for (uint32_t g = 0; g <= 0xFFFF; ++g) {
    ASSERT_EQ(table->glyphClass(classes, uint16_t(g)), GetGlyphClass(classes, uint16_t(g))) << g;
    nonZero += GetGlyphClass(classes, uint16_t(g)) != 0;
  }
  EXPECT_GT(nonZero, 300);
}

TEST(OpenTypeCommon, CoverageChecks) {
  struct Row {
    std::vector<uint16_t> words;
    bool valid;
  };
  const Row rows[] = {
      {{1, 3, 10, 20, 30}, true},
      {{1, 3, 10, 30, 20}, true},       // out of order: searches may miss, reads stay inside
      {{1, 4, 10, 20, 30}, false},      // count beyond the table
      {{2, 2, 10, 12, 0, 20, 20, 3}, true},
      {{2, 2, 10, 12, 0, 12, 20, 3}, true},   // overlapping ranges
      {{2, 1, 12, 10, 0}, true},        // a range that holds nothing
      {{2, 2, 10, 12, 0, 20}, false},   // the second range cut short
      {{3, 0}, false},
  };
  for (const Row& row : rows) {
    // Offset 0 means "no table": the coverage stands after one word.
    std::vector<uint16_t> words = {0};
    words.insert(words.end(), row.words.begin(), row.words.end());
    LWOTValidator v(words.data(), uint32_t(words.size() * 2));
    EXPECT_EQ(v.coverage(2), row.valid) << row.words[0] << "/" << row.words[1];
    if (row.valid) {
      for (uint16_t g : {0, 10, 11, 12, 20, 30, 65535}) (void)GetCoverageIndex(words.data() + 1, g);
    }
  }
}

TEST(OpenTypeCommon, LookupFlagSkipsGlyphs) {
  const uint16_t base = 2, ligature = 4, mark3 = 8 | (3 << 8), mark5 = 8 | (5 << 8);
  EXPECT_TRUE(LWOTSkipsGlyph(0x0308, mark3));
  EXPECT_TRUE(LWOTSkipsGlyph(0x0308, mark5));
  EXPECT_FALSE(LWOTSkipsGlyph(0x0308, base));
  EXPECT_FALSE(LWOTSkipsGlyph(0x0300, mark3));
  EXPECT_TRUE(LWOTSkipsGlyph(0x0300, mark5));
  EXPECT_FALSE(LWOTSkipsGlyph(0x0300, base));
  EXPECT_FALSE(LWOTSkipsGlyph(0x0300, ligature));
  EXPECT_FALSE(LWOTSkipsGlyph(0x0001, base));
  EXPECT_TRUE(LWOTSkipsGlyph(0x0010, 16));
}

TEST(OpenTypeCommon, Arrays) {
  LWIA* sorted = LWIA_Allocate(true);
  for (uint16_t v : {7, 2, 7, 1}) LWIA_AddIndice(sorted, v);
  EXPECT_EQ(values(sorted), (std::vector<uint16_t>{1, 2, 7, 7}));
  EXPECT_EQ(sorted->capacity, 4u);
  LWIA_AddIndice(sorted, 3);
  EXPECT_EQ(sorted->capacity, 8u);
  LWIA_Dispose(sorted);
  LWTA* tags = LWTA_Allocate();
  LWTA_AppendTag(tags, 1);
  LWTA_AddTagIfNotPresent(tags, 1);
  LWTA_AddTagIfNotPresent(tags, 2);
  LWTA_InsertTag(tags, 3, 0);
  LWTA_RemoveTagAtIndex(tags, 9);
  LWTA_RemoveTag(tags, 1);
  EXPECT_EQ(tags->tags, (std::vector<uint32_t>{3, 2}));
  EXPECT_EQ(tags->count, 2u);
  LWTA_Dispose(tags);
}

}  // namespace

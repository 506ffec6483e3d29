// Effective character attributes: resolution from overrides and the character style, font metrics, the choice of
// the drawing font, the records they fill, and their cache.
#include <gtest/gtest.h>

#include "layout/fonts/LWCharacterFontConcrete.h"
#include "layout/fonts/LWFont.h"
#include "layout/text/LWEffectiveCharacterAttributes.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWScript.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

// Each test gets a fresh style at 12 points and builds run dictionaries that refer to it. Because
// the dictionaries share the style object, a later change to the style shows through a dictionary
// made earlier; the cache tests depend on this.
class EffectiveCharacterAttributes : public ::testing::Test {
 protected:
  // The concrete font class is registered for each test and cleared again in TearDown, so one
  // test's registration doesn't carry over into the next.
  void SetUp() override {
    LWUDB_Initialize();
    LWCharacterFontConcrete::registerConcreteSubclass();
    style = LWCharacterStyle::styleWithMainFontFamily("DejaVu Sans", "Book", 12, nullptr);
  }
  void TearDown() override { LWCharacterFont::clearConcreteSubclass(); }

  // Answers a new dictionary on each call, holding only the style. Tests add override keys to
  // their own copy, so two untouched results are equal in content but are different objects.
  pf::Ref<pf::MutableDictionary> run() {
    auto d = pf::make<pf::MutableDictionary>();
    d->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
    return d;
  }

  pf::Ref<LWCharacterStyle> style;
};

// One dictionary is read twice: first with the style alone, then with a style variation and run
// overrides added.
TEST_F(EffectiveCharacterAttributes, StyleValuesOverridesAndConversions) {
  style->setAttribute(LWBool::boolWithValue(true), LWCharacterStyle::kLigatures, 0);
  style->setAttribute(LWOpenTypeFeatures::featuresWithValue(0).get(), LWCharacterStyle::kOpentype, 0);
  // The last argument picks the style variation. The supersub value 2 is stored under variation 3
  // only, so the plain run still reads 0 and sees 2 once variation 3 is selected.
  style->setAttribute(LWSupersubType::supersubWithValue(2), LWCharacterStyle::kSupersub, 3);
  auto d = run();
  auto plain = pf::make<LWEffectiveCharacterAttributes>(d.get(), 1.0f);
  EXPECT_EQ(plain->mainFont->postscriptName(), pf::String("DejaVuSans"));
  EXPECT_FLOAT_EQ(plain->mainFontSize, 12);
  EXPECT_EQ(plain->supersubType, 0);
  // Ligatures on with no optional feature give the ligature bit; no language anywhere gives the default tag.
  EXPECT_EQ(plain->opentypeFeatures, 1u);
  EXPECT_EQ(plain->openTypeLanguage, 0x21212121u);
  EXPECT_FALSE(plain->spellingMark);
  EXPECT_EQ(plain->characterInsertionDeletionType, 0);
  // The font's own metrics are per unit of size; the effective metrics are already multiplied by
  // the 12 points of the run.
  EXPECT_FLOAT_EQ(plain->fontMetrics.ascent, plain->mainFont->metrics().ascent * 12);

  // A variation of the style, overrides of the run, the marks that have no style value.
  d->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(3)),
               kCharacterStyleVariationKey);
  d->setObject(pf::Ref<pf::Object>(LWCharacterDirection::characterDirectionWithValue(2)), kCharacterDirectionKey);
  d->setObject(pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(1)), kMarkerKey);
  d->setObject(pf::box(true), kCharacterSpellingKey);
  d->setObject(LWTextLanguage::languageWithName("Hebrew", "he", GGTag('I', 'W', 'R', ' '), "he", ""), kTextLanguageKey);
  // The 7 given to the author is the number that must come back as the author ID, first in the
  // attributes and then in the glyph run record.
  auto author = pf::make<LWChangeAuthor>("A", 1, 7, true);
  d->setObject(pf::make<LWCharacterInsertionDeletion>(1, false, author, 0.0), kCharacterInsertionKey);
  auto marked = pf::make<LWEffectiveCharacterAttributes>(d.get(), 1.0f);
  EXPECT_EQ(marked->supersubType, 2);
  EXPECT_EQ(marked->direction, 2);
  EXPECT_EQ(marked->markerType, 1);
  EXPECT_TRUE(marked->spellingMark);
  EXPECT_EQ(marked->openTypeLanguage, GGTag('I', 'W', 'R', ' '));
  EXPECT_EQ(marked->characterInsertionDeletionType, 1);
  EXPECT_EQ(marked->characterInsertionDeletionAuthorID, 7u);

  GRARunAttributes record;
  marked->fillGlyphRunAttributes(&record);
  EXPECT_EQ(record.direction, 2);
  EXPECT_EQ(record.supersubType, 2);
  EXPECT_EQ(record.characterInsertionDeletionAuthorID, 7u);
  EXPECT_EQ(record.openTypeLanguage, GGTag('I', 'W', 'R', ' '));
  // The dictionary holds no inline object, so the record points to no inline dictionary.
  EXPECT_EQ(record.inlineDictionary, nullptr);
  EXPECT_FLOAT_EQ(record.fontMetrics.ascent, marked->fontMetrics.ascent);
}

// The order matters: 0.05 is raised to 1 and then scaled, giving 1 × 2 = 2. Scaling first would
// give 0.1, and raising that to 1 would lose the scale.
TEST_F(EffectiveCharacterAttributes, TinySizesBecomeOneBeforeTheScale) {
  style->setMainFontSize(0.05f, 0);
  auto d = run();
  EXPECT_FLOAT_EQ(pf::make<LWEffectiveCharacterAttributes>(d.get(), 1.0f)->mainFontSize, 1.0f);
  EXPECT_FLOAT_EQ(pf::make<LWEffectiveCharacterAttributes>(d.get(), 2.0f)->mainFontSize, 2.0f);
}

// A secondary font takes effect through three run keys: the font, the script it serves and its
// scale.
TEST_F(EffectiveCharacterAttributes, SecondaryScriptFontAndMetrics) {
  auto d = run();
  d->setObject(LWCharacterFont::characterFontWithFamily("Amiri", "Regular"), kCharacterSecondaryFontKey);
  d->setObject(pf::Ref<pf::Object>(LWScript::scriptWithValue(LWUDBScriptArabic)), kCharacterSecondaryFontScriptKey);
  // The scale is a percentage of the main size: 12 × 150 / 100 = 18, the size expected for
  // secondary glyphs below.
  d->setObject(pf::box(150.0f), kCharacterSecondaryFontScaleKey);
  auto a = pf::make<LWEffectiveCharacterAttributes>(d.get(), 1.0f);
  ASSERT_TRUE(a->secondaryFont);
  // The run's ascent is the larger of the two even though no Arabic character is in sight.
  float secondAscent = a->secondaryFont->metrics().ascent * 18;
  float mainAscent = a->mainFont->metrics().ascent * 12;
  EXPECT_FLOAT_EQ(a->fontMetrics.ascent, std::max(mainAscent, secondAscent));

  // Each row names the font and size that must draw a character of a given script. The font
  // pointers are borrowed from the attributes object, which outlives the loop.
  struct Row {
    uint32_t character;
    int32_t script;
    LWFont* font;
    float size;
  } rows[] = {
      {0x0628, LWUDBScriptArabic, a->secondaryFont.get(), 18},  // the secondary script in its font
      {'0', LWUDBScriptArabic, a->secondaryFont.get(), 18},     // Amiri has digits
      {'b', LWUDBScriptLatin, a->mainFont.get(), 12},           // other scripts in the main font
  };
  for (const Row& row : rows) {
    GGGlyph g;
    // The 5 and the last 2 are the text offset and the run index, checked below as they come back
    // in the glyph record.
    a->fillGlyph(row.character, row.script, 5, 1, &g, 2);
    EXPECT_EQ(g.fGlyphGlypher, row.font) << row.character;
    EXPECT_FLOAT_EQ(g.fGlyphScale, row.size) << row.character;
    EXPECT_EQ(g.fGlyphGID, row.font->getGlyphID(row.character));
    EXPECT_EQ(g.fGlyphOffset, 5u);
    EXPECT_EQ(g.fGlyphRunIndex, 2u);
    // The script passed in steers the choice of font but isn't written to the glyph, whose script
    // stays at the default.
    EXPECT_EQ(g.fGlyphScript, GGScriptDefault);
    EXPECT_EQ(g.fGlyphContextualFormType, GGFormIsolated);
    // Drawing with the secondary font isn't a substitution: the flag is kept for fonts the run
    // never asked for.
    EXPECT_FALSE(g.fGlyphUsingSubstituteFont);
  }
}

// Covers the two outcomes for a character the run's font lacks. The first half needs a font with
// Syriac letters on the machine that runs the test.
TEST_F(EffectiveCharacterAttributes, MissingCharactersGoToASubstituteOrGlyphZero) {
  auto d = run();
  auto a = pf::make<LWEffectiveCharacterAttributes>(d.get(), 1.0f);
  // A Syriac letter is not in DejaVu Sans: an installed Syriac font draws it.
  GGGlyph g;
  a->fillGlyph(0x0710, 7, 0, 1, &g, 0);
  EXPECT_TRUE(g.fGlyphUsingSubstituteFont);
  EXPECT_NE(g.fGlyphGlypher, a->mainFont.get());
  // A nonzero glyph ID shows that the substitute really has the character, since glyph 0 stands
  // for a missing one.
  EXPECT_NE(g.fGlyphGID, 0);
  // An unassigned code point is in no font: glyph 0 of the main font, not substituted.
  a->fillGlyph(0x0378, 0, 0, 1, &g, 0);
  // The record still holds the Syriac result from the call before, so this also checks that
  // filling it again resets the flag instead of leaving it set.
  EXPECT_FALSE(g.fGlyphUsingSubstituteFont);
  EXPECT_EQ(g.fGlyphGlypher, a->mainFont.get());
  EXPECT_EQ(g.fGlyphGID, 0);
}

// The same dictionary object is passed throughout, so a cache that went by its address alone would
// answer stale sizes.
TEST_F(EffectiveCharacterAttributes, CacheSeesStyleAndDictionaryChanges) {
  LWEffectiveCharacterAttributesCache cache;
  auto d = run();
  EXPECT_FLOAT_EQ(cache.attributesFor(d.get())->mainFontSize, 12);
  // Only the style changes here; the dictionary isn't touched, yet the cached 12 must give way to
  // 20.
  style->setMainFontSize(20, 0);
  EXPECT_FLOAT_EQ(cache.attributesFor(d.get())->mainFontSize, 20);
  d->setObject(pf::box(9.0f), kCharacterMainSizeKey);
  EXPECT_FLOAT_EQ(cache.attributesFor(d.get())->mainFontSize, 9);
  // The scale counts as part of the request: the override 9 at scale 2 gives 18 and must not be
  // answered with the entry made at scale 1.
  EXPECT_FLOAT_EQ(cache.attributesFor(d.get(), 2.0f)->mainFontSize, 18);
}

TEST_F(EffectiveCharacterAttributes, CacheKeepsOneObjectPerDistinctRun) {
  LWEffectiveCharacterAttributesCache cache;
  LWEffectiveCharacterAttributes* first = nullptr;
  // Each dictionary is released at the end of its pass, so getting the same pointer back 50 times
  // shows that entries are matched by content.
  for (int i = 0; i < 50; ++i) {
    auto d = run();  // equal dictionaries, a new object each time
    LWEffectiveCharacterAttributes* a = cache.attributesFor(d.get());
    if (!first) first = a;
    EXPECT_EQ(a, first);
  }
  auto bigger = run();
  bigger->setObject(pf::box(30.0f), kCharacterMainSizeKey);
  cache.attributesFor(bigger.get());
  cache.attributesFor(bigger.get(), 0.5f);
  // Three entries: the plain run, the run at size 30, and the same run at scale 0.5.
  EXPECT_EQ(cache.count(), 3u);
  // A style change replaces the entry instead of adding one.
  style->setMainFontSize(13, 0);
  cache.attributesFor(run().get());
  EXPECT_EQ(cache.count(), 3u);
  for (int i = 0; i < int(LWEffectiveCharacterAttributesCache::kLimit) + 10; ++i) {
    auto d = run();
    // Sizes start at 100 and rise by one, so each pass asks for a run not seen before, and
    // together they exceed the limit by 10.
    d->setObject(pf::box(float(i + 100)), kCharacterMainSizeKey);
    cache.attributesFor(d.get());
  }
  // Only the upper bound is fixed; the test leaves open which entries are dropped and how many at
  // a time.
  EXPECT_LE(cache.count(), LWEffectiveCharacterAttributesCache::kLimit);
}

}  // namespace

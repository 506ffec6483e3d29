/*
 * Builds one style set that uses every style kind, writes it as XML, reads it back and compares
 * the result with the source. fullStyleSet supplies the data, and the tests depend on the order in
 * which it adds styles. The tests read the archive with and without a style environment: without
 * one the styles are new objects, under one they must be the very objects the environment already
 * holds. The last two tests leave the round trip: one rebinds a style reference directly on a
 * paragraph style, the other reads hand-written XML with misplaced references.
 */
#include <gtest/gtest.h>

#include "model/styles/LWArrayBasedStyleEnvironment.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWStyleSetLockingState.h"
#include "model/values/LWTabGroup.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace styles_test;

namespace {

// A set with every kind that exists and every variation in use.
pf::Ref<LWStyleSet> fullStyleSet() {
  // The styles refer to each other on purpose: heading, notes and numbers point at emphasis, and
  // body is nested in the note symbol attributes and in a list level. A reader that copied a
  // referred style instead of resolving it to the shared one would show up in the identity checks.
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Full");
  set->setLockingState(LWStyleSetLockingState::lockingStateWithValue(1));
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  body->setShortcut("F1");
  // Starts at 1, so variation 0 gets no size of its own here. Each further variation gets a
  // different one, 11 for variation 1 and 12 for variation 2, so that values stored under the
  // wrong variation break the comparison.
  for (int32_t v = 1; v < LWCharacterStyle::kVariationCount; ++v) body->setMainFontSize(10.0f + v, v);
  body->setAttribute(font("Lucida Grande", "Bold").get(), kCharacterMainFontKey, 1);
  body->setAttribute(LWLineType::lookupInstance(17), kCharacterLineTypeKey, 3);
  body->setAttribute(LWXMLColor::colorWithCalibratedRed(0.5f, 0.25f, 0, 1).get(), kCharacterColorKey, 4);
  pf::Ref<LWCharacterStyle> emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  pf::Ref<LWParagraphStyle> heading = LWParagraphStyle::styleWithParagraphStyleName("Heading");
  heading->setCharacterStyle(emphasis);
  heading->setNextStyleName("Body");
  heading->setKeepLinesTogether(LWBool::yes());
  heading->setKeepLinesType(LWKeepLinesType::keepLinesTypeWithValue(1));
  heading->setKeepWithNumber(2);
  heading->setTabs(LWParagraphStyle::systemParagraphStyle()->tabs());
  heading->setHyphenDictionaryName("en_US");
  pf::Ref<LWParagraphStyle> plain = LWParagraphStyle::styleWithParagraphStyleName("Plain");
  pf::Ref<LWSectionStyle> columns = LWSectionStyle::styleWithSectionStyleName("Columns");
  columns->setAttributeAtIndex(LWSectionStyle::kColumnCount, pf::box(2).get());
  columns->setAttributeAtIndex(LWSectionStyle::kBackgroundColor,
                               LWBackgroundColor::backgroundColorWithColor(LWXMLColor::colorWithCalibratedWhite(0.9f, 1)).get());
  pf::Ref<LWNoteStyle> notes = LWNoteStyle::styleWithNoteStyleName("Notes", emphasis, heading);
  // The style sits inside a plain dictionary here, next to a variation value, so this covers
  // references that are not direct attributes of a style.
  notes->setAttributeAtIndex(LWNoteStyle::kReferenceSymbolAttributes,
                             pf::make<LWNoteSymbolAttributes>(
                                 pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                                     {kCharacterStyleKey, body},
                                     {kCharacterStyleVariationKey, LWCharacterStyleVariation::characterStyleVariationWithValue(2)}}).get(),
                                 nullptr, nullptr).get());
  pf::Ref<LWListStyle> numbers = LWListStyle::styleWithListStyleName("Numbers", emphasis);
  numbers->setListLevelAttributes(pf::make<LWListLevelAttributes>(20, 10, 5, 3, 4, body.get(), 3).get(), 2);
  // Header and footer texts stay empty: their coding comes with the document storage code.
  pf::Ref<LWPageStyle> pages = LWPageStyle::styleWithPageStyleName("Pages", LWParagraphStyle::defaultParagraphStyle(),
                                                                   LWCharacterStyle::defaultCharacterStyle());
  pages->setAttribute(LWBool::yes(), kFirstPageFooterVisibleOverride);
  pages->setAttribute(LWFloat::floatWithNumber(30).get(), kEvenHeaderHeightOverride);
  pages->setDifferentFirstPage(LWBool::yes());
  // Order matters within a kind: body becomes character style 0 and emphasis 1, heading becomes
  // paragraph style 0 and plain 1. The round trip test fetches heading and emphasis by these
  // positions.
  for (const pf::Ref<LWStyle>& style :
       std::initializer_list<pf::Ref<LWStyle>>{body, emphasis, heading, plain, columns, notes, numbers, pages})
    set->addStyle(style);
  // Both defaults are also members of the set. The paragraph default is plain, the second
  // paragraph style, so it differs from the first one in the list.
  set->setDefaultStyle(LWStyleKind::character, body);
  set->setDefaultStyle(LWStyleKind::paragraph, plain);
  return set;
}

TEST(LWStyleSetArchive, FullSetRoundTripsDeeplyEqual) {
  // Declared first so that it is destroyed last: the font class stays registered until the sets
  // and their fonts are released.
  FontRegistration fonts;
  pf::Ref<LWStyleSet> set = fullStyleSet();
  pf::Ref<LWStyleSet> read = roundTripSet(set);
  // The XML after the assertion is produced only when the assertion fails, so the extra archive
  // pass costs nothing on success.
  ASSERT_NE(read, nullptr) << mainXML(*archive(set));
  EXPECT_TRUE(read->isDeeplyEqual(set, false));
  // With false there is no fallback to the first character style. That matters because body is
  // also the first one, and a lost default would go unnoticed with true.
  EXPECT_EQ(read->getDefaultCharacterStyle(false)->name(), pf::String("Body"));
  // Styles referred to inside styles are the styles of the lists: the pool holds each once.
  auto* heading = static_cast<LWParagraphStyle*>(read->styles(LWStyleKind::paragraph)->objectAtIndex(0));
  // Compares pointers, not content: heading must hold the same emphasis object that stands at
  // index 1 of the character list.
  EXPECT_EQ(heading->characterStyle(), read->styles(LWStyleKind::character)->objectAtIndex(1));
  // Writing again gives the same text.
  EXPECT_EQ(mainXML(*archive(read)), mainXML(*archive(set)));
}

TEST(LWStyleSetArchive, UnderAnEnvironmentEqualStylesBecomeTheKnownObjects) {
  FontRegistration fonts;
  pf::Ref<LWStyleSet> set = fullStyleSet();
  pf::Ref<pf::MutableArray> known = pf::make<pf::MutableArray>();
  // Collects the original style objects themselves, not copies, so that the identity checks below
  // can tell a known object from a freshly decoded equal one.
  for (int k = 0; k < LWStyleKindCount; ++k) known->addObjectsFromArray(*set->styles(static_cast<LWStyleKind>(k)));
  pf::Ref<LWArrayBasedStyleEnvironment> environment = pf::make<LWArrayBasedStyleEnvironment>(known.get());
  pf::Ref<LWStyleSet> read = roundTripSet(set, environment.get());
  ASSERT_NE(read, nullptr);
  for (int k = 0; k < LWStyleKindCount; ++k) {
    const pf::Array& original = *set->styles(static_cast<LWStyleKind>(k));
    const pf::Array& unified = *read->styles(static_cast<LWStyleKind>(k));
    // Must stop the test on a mismatch, because the loop below indexes both arrays up to the
    // original count.
    ASSERT_EQ(unified.count(), original.count());
    for (uint32_t i = 0; i < original.count(); ++i) EXPECT_EQ(unified.objectAtIndex(i), original.objectAtIndex(i));
  }
  EXPECT_EQ(environment->styleArray()->count(), known->count());
  // The style contexts are global per kind. One left installed after the read would take part in
  // later decodes, so each kind is checked to be empty again.
  for (int k = 0; k < LWStyleKindCount; ++k) EXPECT_EQ(LWStyleContextOverride(static_cast<LWStyleKind>(k)), nullptr);
}

// Re-binding: a paragraph style's character style becomes the environment's equal style.
TEST(LWStyleSetArchive, ReloadingRebindsReferredStyles) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> target = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  pf::Ref<LWParagraphStyle> heading = LWParagraphStyle::styleWithParagraphStyleName("Heading");
  // The heading starts with an equal copy that is a separate object. Only the reload can make its
  // character style the same pointer as target.
  heading->setCharacterStyle(pf::cast<LWCharacterStyle>(target->copyStyle(false)).get());
  pf::Ref<LWArrayBasedStyleEnvironment> environment =
      pf::make<LWArrayBasedStyleEnvironment>(pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{target}).get());
  heading->reloadInternalsWithEnvironment(environment);
  EXPECT_EQ(heading->characterStyle(), target.get());
}

// Hostile stored sets: lists naming styles of another kind, unknown pools and values of the wrong class.
TEST(LWStyleSetArchive, HostileSetsReadSafely) {
  FontRegistration fonts;
  // Two references in this pool point at the wrong kind: ps-1 names the paragraph style ps-0 as
  // its character style, and cs-0 names ps-0 as its language. The well-formed values beside them
  // must still be read.
  const std::string pools =
      "<pooled-objects><paragraph-style ref='ps-0'><name>P</name><keep-first-lines-count value='-7'/>"
      "</paragraph-style><paragraph-style ref='ps-1'><name>Q</name>"
      "<associated-character-style>ps-0</associated-character-style></paragraph-style>"
      "<character-style ref='cs-0'><name>A</name><variations><variation>"
      "<main-font-size value='9'/><lang>ps-0</lang></variation></variations></character-style></pooled-objects>";
  // Each list mixes in a style of the other kind, and cs-0 is listed twice among the character
  // styles.
  const std::string xml = "<archive writer-version='17' compatibility-version='10'>" + pools +
                          "<root><value><character-styles><style>ps-0</style><style>cs-0</style><style>cs-0</style>"
                          "</character-styles><paragraph-styles><style>cs-0</style><style>ps-1</style>"
                          "</paragraph-styles></value></root></archive>";
  pf::Ref<LWStyleSet> read = pf::cast<LWStyleSet>(readArchive(xml, LWStyleSet::xmlBuilder()));
  ASSERT_NE(read, nullptr);
  // Three entries leave one style: ps-0 is dropped for its kind and the second cs-0 adds nothing.
  // In the paragraph list cs-0 is dropped in the same way and ps-1 remains.
  ASSERT_EQ(read->styles(LWStyleKind::character)->count(), 1u);
  ASSERT_EQ(read->styles(LWStyleKind::paragraph)->count(), 1u);
  auto* a = static_cast<LWCharacterStyle*>(read->styles(LWStyleKind::character)->objectAtIndex(0));
  // The size stands in the same variation as the misplaced language, so dropping one value must
  // not lose its neighbour.
  EXPECT_EQ(a->mainFontSizeInVariation(0)->intValue(), 9);
  EXPECT_EQ(a->textLanguageInVariation(0), LWTextLanguage::noneLanguage());  // the wrong class was dropped
  auto* p = static_cast<LWParagraphStyle*>(read->styles(LWStyleKind::paragraph)->objectAtIndex(0));
  // The wrongly typed reference becomes null while the rest of the style, such as its name,
  // survives.
  EXPECT_EQ(p->characterStyle(), nullptr);
  EXPECT_EQ(p->name(), pf::String("Q"));
  // Counts out of range are kept as stored; the keep options limit them.
  pf::Ref<LWParagraphStyle> stored = pf::cast<LWParagraphStyle>(readArchive(
      xml.substr(0, xml.find("<root>")) + "<root><value>ps-0</value></root></archive>", LWParagraphStyle::xmlBuilder()));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->keepFirstCount(), -7);
  // The XML carries no locking state, and a set read without one answers 0.
  EXPECT_EQ(read->lockingState()->value(), 0);
  EXPECT_EQ(read->name(), pf::String(u""));
  // A reference to an id that is absent from the pool is treated differently from one of the wrong
  // kind: it is not skipped but fails the whole read, giving a null result and a nonzero error.
  int32_t error = 0;
  EXPECT_EQ(readArchive("<archive writer-version='17' compatibility-version='10'><pooled-objects/><root><value>"
                        "<character-styles><style>cs-4</style></character-styles></value></root></archive>",
                        LWStyleSet::xmlBuilder(), nullptr, &error),
            nullptr);
  EXPECT_NE(error, 0);
}

}  // namespace

/*
 * Builds a bibliography setup from a style set holding one paragraph and one character style,
 * checks the mapping lists it fills in by itself, then sends an edited setup through an archive
 * and back. The edited setup borrows both styles from the first, so the comparison between them
 * turns on the mappings and the active flag. A last read from a bare value element shows that the
 * same defaults stand in when an archive has no lists.
 */
#include <gtest/gtest.h>

#include "model/citations/LWBibliographySetup.h"
#include "model/styles/LWStyleSet.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

using namespace styles_test;

TEST(LWBibliographySetup, DefaultsFromTheStyleSetAndRoundTrip) {
  FontRegistration fonts;
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Set");
  set->addStyle(LWParagraphStyle::styleWithParagraphStyleName("Body").get());
  set->addStyle(LWCharacterStyle::styleWithCharacterStyleName("Text").get());
  auto setup = LWBibliographySetup::setupWithStyleSet(*set);
  ASSERT_TRUE(setup->bibliographyParagraphStyle());
  EXPECT_EQ(setup->bibliographyCharacterStyleMappings()->count(), 8u);
  // Indexes 7 and 9 are the ends of lists with eight and ten entries. The last bibliography entry
  // maps to nothing, while the last citation entry still names a variation, the one with value 0.
  EXPECT_TRUE(static_cast<pf::Dictionary*>(setup->bibliographyCharacterStyleMappings()->objectAtIndex(7))->isEmpty());
  ASSERT_EQ(setup->citationStyleMappings()->count(), 10u);
  EXPECT_EQ(static_cast<pf::Dictionary*>(setup->citationStyleMappings()->objectAtIndex(9))->objectForKey(kCharacterStyleVariationKey),
            LWCharacterStyleVariation::characterStyleVariationWithValue(0));

  auto bold = pf::make<pf::MutableDictionary>();
  bold->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(1)), kCharacterStyleVariationKey);
  auto mappings = pf::make<pf::MutableArray>();
  mappings->addObject(bold);
  // One mapping instead of eight makes this setup differ from the default one, and the flag is set
  // so that losing it in the archive would show.
  auto edited = pf::make<LWBibliographySetup>(pf::Ref<LWParagraphStyle>(setup->bibliographyParagraphStyle()),
                                              pf::Ref<LWCharacterStyle>(setup->bibliographyCharacterStyle()), mappings.get(),
                                              true, nullptr);
  EXPECT_FALSE(edited->isDeeplyEqual(setup.get(), false));
  auto back = pf::cast<LWBibliographySetup>(unarchive(archive(edited.get()), LWBibliographySetup::xmlBuilder()));
  ASSERT_TRUE(back) << mainXML(*archive(edited.get()));
  EXPECT_TRUE(back->citationStyleMappingActive());
  EXPECT_TRUE(back->isDeeplyEqual(edited.get(), false)) << mainXML(*archive(edited.get()));

  // Read without mapping lists: the defaults.
  auto bare = pf::cast<LWBibliographySetup>(readArchive(
      "<archive writer-version='17' compatibility-version='10'><pooled-objects/><root><value/></root></archive>",
      LWBibliographySetup::xmlBuilder()));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->bibliographyCharacterStyleMappings()->count(), 8u);
  EXPECT_EQ(bare->citationStyleMappings()->count(), 10u);
  EXPECT_FALSE(bare->citationStyleMappingActive());
}

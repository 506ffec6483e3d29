/*
 * Checks the helpers that read and change the attribute dictionary of a text run. A value is
 * looked up in the run first as an override and otherwise in its character style, taking the style
 * variation into account. The changing helpers compare their result with what the style gives and
 * store an override just where the two differ. The tests therefore look at which keys are present
 * as well as at the resolved values.
 */
#include <gtest/gtest.h>

#include "editing/LWEditDictionaryAdditions.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Values.h"

namespace {

// A font whose face names its traits: "Bold", "Italic", "Bold Italic" or "Regular".
class FaceFont final : public LWCharacterFont {
 public:
  // The face name is derived from the two flags, so a test can read the result of a conversion
  // from face().
  FaceFont(const char* family, bool bold, bool italic)
      : LWCharacterFont(pf::String(family), pf::String(bold ? (italic ? "Bold Italic" : "Bold")
                                                            : (italic ? "Italic" : "Regular"))),
        bold_(bold), italic_(italic) {}
  // Returns the same object when nothing changes, so that an unneeded conversion can be recognized
  // by identity.
  pf::Ref<LWCharacterFont> convertMakeBold(bool bold) override {
    return bold == bold_ ? pf::Ref<LWCharacterFont>(this) : pf::make<FaceFont>("F", bold, italic_);
  }
  pf::Ref<LWCharacterFont> convertMakeItalic(bool italic) override {
    return italic == italic_ ? pf::Ref<LWCharacterFont>(this) : pf::make<FaceFont>("F", bold_, italic);
  }

 private:
  bool bold_, italic_;
};

pf::Ref<pf::MutableDictionary> runWithStyle(LWCharacterStyle* style, int32_t variation = 0) {
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
  // Variation 0 is expressed by leaving the key out.
  if (variation)
    d->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(variation)),
                 kCharacterStyleVariationKey);
  return d;
}

TEST(EditDictionaryAdditions, EmptyTextAttributesWithAndWithoutPagesAndSections) {
  auto set = LWStyleSet::styleSetWithName("s");
  auto chars = LWCharacterStyle::styleWithCharacterStyleName("Plain");
  auto para = LWParagraphStyle::styleWithParagraphStyleName("Body");
  set->addStyle(chars.get());
  set->addStyle(para.get());
  auto language = LWTextLanguage::noneLanguage();
  // The set has one style of each kind, so the helper has to pick exactly these two; the checks
  // compare objects, not names.
  auto plain = tavrenStringAttributesWithStyleSet(*set, LWParagraphDirection::rightToLeft(), language, false);
  EXPECT_EQ(plain->count(), 4u);
  EXPECT_EQ(plain->objectForKey(kParagraphStyleKey), para.get());
  EXPECT_EQ(plain->objectForKey(kCharacterStyleKey), chars.get());
  auto full = tavrenStringAttributesWithStyleSet(*set, LWParagraphDirection::rightToLeft(), language, true);
  EXPECT_TRUE(full->containsKey(kColumnOrderKey));
  // With the last argument true the dictionary also has a column order, which is 1 for this
  // right-to-left direction.
  EXPECT_EQ(pf::cast<LWEnum>(pf::Ref<pf::Object>(full->objectForKey(kColumnOrderKey)))->value(), 1);
}

TEST(EditDictionaryAdditions, ResolvedValuesAndOverrideQueries) {
  auto style = LWCharacterStyle::styleWithCharacterStyleName("Plain");
  auto regular = pf::make<FaceFont>("F", false, false);
  auto boldInStyle = pf::make<FaceFont>("F", true, false);
  style->startModification();
  style->setAttribute(regular.get(), LWCharacterStyle::kMainFont, 0);
  // Variation 2 has its own main font. A run in that variation must resolve to this bold font and
  // not to the regular one of variation 0.
  style->setAttribute(boldInStyle.get(), LWCharacterStyle::kMainFont, 2);
  // A secondary font that is bold and italic already: only the main font changes below, whatever font class the
  // program registered.
  style->setAttribute(pf::make<FaceFont>("F", true, true).get(), LWCharacterStyle::kSecondaryFont, 2);
  style->endModification();

  auto run = runWithStyle(style.get(), 2);
  EXPECT_EQ(resolveMainFont(*run), boldInStyle.get());
  EXPECT_EQ(resolveTextLanguage(*run), LWTextLanguage::noneLanguage());  // never null
  // The run has a style and a variation but no value of its own; a variation does not count as an
  // override.
  EXPECT_FALSE(hasCharacterStyleOverrides(*run));

  // Making bold what is already bold stores no override.
  convertFontFaceToBold(*run, true);
  EXPECT_FALSE(run->containsKey(kCharacterMainFontKey));
  convertFontFaceToItalic(*run, true);
  auto* italic = run->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey);
  ASSERT_TRUE(italic);
  // The conversion starts from the resolved bold font of variation 2, so the override is bold and
  // italic, not italic alone.
  EXPECT_EQ(italic->face(), pf::String("Bold Italic"));
  // One override, the main font: the secondary font is italic already and adds none.
  EXPECT_EQ(countCharacterStyleOverrides(*run), 1u);
  // Starts with the opposite of the expected answer, so the check proves that the call wrote it.
  bool overridden = false;
  EXPECT_EQ(getCharacterStyle(*run, &overridden), style.get());
  EXPECT_TRUE(overridden);
}

TEST(EditDictionaryAdditions, ListStyleNeedsALevelAndKeysClassify) {
  auto list = LWListStyle::styleWithListStyleName("L", nullptr);
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(list, kListStyleKey);
  // An override for level 1 is present from the start, but without a current level the list style
  // is not reported and the flag is cleared. Once the level is 1, the same entry counts as an
  // override.
  d->setObject(pf::box(1), LWListLevelOverrideKey(1));
  bool overridden = true;
  EXPECT_EQ(getListStyle(*d, &overridden), nullptr);
  EXPECT_FALSE(overridden);
  d->setObject(pf::box(1), kListLevelKey);
  EXPECT_EQ(getListStyle(*d, &overridden), list.get());
  EXPECT_TRUE(overridden);

  EXPECT_TRUE(isParagraphAttributeKey(kPOK_Alignment));
  EXPECT_FALSE(isParagraphAttributeKey(kCharacterStyleKey));
  EXPECT_TRUE(isCharacterAttributeKey(kCharacterStyleKey));
  EXPECT_FALSE(isCharacterAttributeKey(pf::String("noSuchKey")));
}

TEST(EditDictionaryAdditions, OpenTypeBitsStoreOnlyChanges) {
  auto style = LWCharacterStyle::styleWithCharacterStyleName("Plain");
  style->startModification();
  style->setAttribute(LWOpenTypeFeatures::featuresWithValue(0x5).get(), LWCharacterStyle::kOpentype, 0);
  style->endModification();
  auto run = runWithStyle(style.get());
  // The style has 0x5, so bit 0x1 is on already and nothing is stored.
  applyOpentypeFeatureBits(*run, 0x1, 0x1);
  EXPECT_FALSE(run->containsKey(kCharacterOpenTypeFeatureKey));
  applyOpentypeFeatureBits(*run, 0x2, 0x3);
  ASSERT_TRUE(run->objectForKeyOfClass<LWOpenTypeFeatures>(kCharacterOpenTypeFeatureKey));
  // The second argument is the value and the third the mask of bits to change: 0x5 without 0x3
  // leaves 0x4, and 0x2 added gives 0x6. The override holds the complete value, including the 0x4
  // that comes from the style.
  EXPECT_EQ(run->objectForKeyOfClass<LWOpenTypeFeatures>(kCharacterOpenTypeFeatureKey)->value(), 0x6u);
}

}  // namespace

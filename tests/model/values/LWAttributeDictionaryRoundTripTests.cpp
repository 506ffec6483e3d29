/*
 * Sends dictionaries of paragraph, section, page and table-cell attributes through the XML archive
 * and expects deeply equal dictionaries back. A small holder object plays the owner and writes the
 * attributes into a nested element, and a helper takes that nesting apart again after reading.
 * Keys are renamed on the way out by one mapping and on the way in by another, so the two must be
 * inverses of each other for the comparison to hold. A test font class stays registered for the
 * whole test, because fonts can be neither built nor read without one.
 */
#include <gtest/gtest.h>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWMutableTabGroup.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace values_test;

namespace {

// Writes an attribute dictionary under the document's XML names, as styles and overrides do.
class AttributeHolder : public pf::Object, public LWXMLCoding {
 public:
  // The attributes are held by reference but the mapping is a bare pointer, so the mapping has to
  // outlive the holder. A null mapping is accepted, and the table-cell case passes one.
  AttributeHolder(pf::Ref<pf::Dictionary> attributes, pf::Dictionary* mapping)
      : attributes_(std::move(attributes)), mapping_(mapping) {}
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    coder.encodeDictionary(attributes_, "attributes", mapping_);
  }

 private:
  pf::Ref<pf::Dictionary> attributes_;
  pf::Dictionary* mapping_;
};

// Two builders mirror the two levels of XML: the inner one knows the attribute elements and
// renames their keys, the outer one knows the single entry "attributes". The result is null when
// the outer element does not come back as a dictionary, so callers assert it before use.
pf::Ref<pf::Dictionary> roundTripAttributes(pf::Ref<pf::Dictionary> attributes, pf::Dictionary* internalToXML,
                                            pf::Dictionary* xmlToInternal, const LWXMLBuilderTable& builders) {
  auto holder = pf::make<AttributeHolder>(attributes, internalToXML);
  auto attributesBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders(builders, pf::Ref<pf::Dictionary>(xmlToInternal));
  // The holder writes <value><attributes>...</attributes></value>; read the inner dictionary.
  auto valueBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({{"attributes", attributesBuilder}});
  auto value = pf::cast<pf::Dictionary>(unarchive(archive(holder.get()), valueBuilder));
  return value ? pf::Ref<pf::Dictionary>(value->objectForKeyOfClass<pf::Dictionary>("attributes")) : nullptr;
}

TEST(AttributeDictionaries, ValuesRoundTripThroughTheDocumentVocabularyDeeplyEqual) {
  // Has to come before the first font and stay in scope until the last read:
  // characterFontWithFamily answers null while no concrete class is registered.
  TestFontRegistration registration;
  // Languages in use are registered (the language manager does it at start-up).
  auto language = LWTextLanguage::languageWithName("Arabic", "test-dictionary-arabic", 0x41524120, "ar", pf::String());
  // Reading must find this very object again, which is checked by pointer further down, so
  // registration has to precede the round trip.
  LWTextLanguage::matchAndRegisterInContext(language.get());
  auto tabs = pf::make<LWMutableTabGroup>();
  tabs->addTab(*LWTab::tabWithType(LWTabType::marginTab(), 36, u'.', nullptr, 0));
  tabs->addTab(*LWTab::tabWithType(LWTabType::indentTab(), 72, u'.', nullptr, 0));
  // Unlike the two tabs above, this one has a leader and a comma, so both a null and a set leader
  // go through the archive.
  tabs->addTab(*LWTab::tabWithType(LWTabType::decimalTab(), 200, u',', LWTabLeaderType::tabLeaderTypeWithValue(2), 0));

  auto paragraph = pf::make<pf::MutableDictionary>();
  paragraph->setObject(LWCharacterFont::characterFontWithFamily("Times", "Bold"), kCharacterMainFontKey);
  // A font with a face but no family: the null half has to survive and not come back as some
  // default name.
  paragraph->setObject(LWCharacterFont::characterFontWithFamily(pf::String(), "Italic"), kCharacterSecondaryFontKey);
  paragraph->setObject(language, kTextLanguageKey);
  paragraph->setObject(LWOpenTypeFeatures::featuresWithValue(0x2045), kCharacterOpenTypeFeatureKey);
  paragraph->setObject(LWParagraphMargins::marginsWithStart(18, 4, -9), kPOK_Margins);
  // The dictionary gets what immutableTabGroup answers, not the mutable group that was being
  // filled.
  paragraph->setObject(tabs->immutableTabGroup(), kPOK_Tabs);
  paragraph->setObject(pf::make<LWLineSpacing>(1, 14), kPOK_LineSpacing);
  auto readParagraph = roundTripAttributes(paragraph, par_char_internalToXMLMapping(), par_char_xmlToInternalMapping(),
                                           par_char_attributeXMLBuilders());
  ASSERT_TRUE(readParagraph);
  // Comparing the counts first makes a lost or added key show up as two plain numbers, before the
  // deep comparison reports a bare false.
  EXPECT_EQ(readParagraph->count(), paragraph->count());
  EXPECT_TRUE(LWIsDeeplyEqual(readParagraph.get(), paragraph.get(), false)) << readParagraph->description().utf8();
  EXPECT_EQ(readParagraph->objectForKey(kTextLanguageKey), language.get());

  auto section = pf::make<pf::MutableDictionary>();
  section->setObject(LWLineNumbering::lineNumberingWithAttributes(
                         LWLineNumberingAttributes::defaultLineNumberingAttributes()
                             ->lineNumberingAttributesBySettingDisplayEvery(pf::Number::withInt(5))),
                     kLineNumberingKey);
  // 0.2, 0.4 and 0.6 have no exact binary form, so this colour also exercises the number text in
  // the XML, which a value such as 0.75 would not.
  section->setObject(LWBackgroundColor::backgroundColorWithColor(LWXMLColor::colorWithCalibratedRed(0.2f, 0.4f, 0.6f, 1)),
                     kColumnBackColorOverride);
  auto readSection = roundTripAttributes(section, section_internalToXMLMapping(), section_xmlToInternalMapping(),
                                         section_attributeXMLBuilders());
  ASSERT_TRUE(readSection);
  EXPECT_TRUE(LWIsDeeplyEqual(readSection.get(), section.get(), false));

  auto page = pf::make<pf::MutableDictionary>();
  page->setObject(LWPageMarginsAndOrientation::defaultMarginsAndOrientation()
                      ->marginsAndOrierntationBySettingLandscapeOrientation(true),
                  kMarginsAndOrientationOverride);
  page->setObject(LWXMLColor::colorWithCalibratedWhite(0.75f, 1), kFirstPageBackgroundColorKey);
  auto readPage = roundTripAttributes(page, page_internalToXMLMapping(), page_xmlToInternalMapping(),
                                      page_attributeXMLBuilders());
  ASSERT_TRUE(readPage);
  EXPECT_TRUE(LWIsDeeplyEqual(readPage.get(), page.get(), false));

  // Table-cell attributes are stored under their XML names; the group's builders read fills and borders.
  auto cell = pf::make<pf::MutableDictionary>();
  cell->setObject(LWBackgroundColor::backgroundColorWithColor(LWXMLColor::colorWithCalibratedWhite(0.9f, 1)),
                  "background-color");
  cell->setObject(LWCellBorder::cellBorderWithBorderType(1, 2, LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1)),
                  "top-border");
  cell->setObject(LWCellBorder::cellBorderWithBorderType(2, 0.5f, LWXMLColor::blackColor()), "descending-diagonal");
  // Both mappings are null because the keys already are XML names: "top-border" is written and
  // read back as itself.
  auto readCell = roundTripAttributes(cell, nullptr, nullptr, table_cell_attributeXMLBuilders());
  ASSERT_TRUE(readCell);
  EXPECT_TRUE(LWIsDeeplyEqual(readCell.get(), cell.get(), false)) << readCell->description().utf8();
}

}  // namespace

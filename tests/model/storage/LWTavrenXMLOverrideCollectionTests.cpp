/*
 * Checks the collections that pick the overrides of one level, such as character, paragraph, page
 * or table cell, out of a run's attribute dictionary. One test looks at what gets picked and when
 * two collections are equal; the other writes collections through the XML archive, where equal
 * ones share a pooled element, and reads an element back as a plain dictionary. The Runs class
 * stands in for a rich text, so the pool can be tested without one.
 */
#include <gtest/gtest.h>

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/storage/LWTavrenXMLOverrideCollection.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageStyleType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace styles_test;

namespace {

// Writes the collections of a list of runs as the rich text does: one pool reference per non-empty collection.
class Runs final : public pf::Object, public LWXMLCoding {
 public:
  explicit Runs(std::vector<pf::Ref<LWTavrenXMLOverrideCollection>> c) : collections(std::move(c)) {}
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override {
    for (const auto& c : collections) {
      // An empty collection writes nothing at all, so it uses up no pool id.
      if (!c->isEmpty()) coder.encodeObject(c.get(), "over");
    }
  }
  std::vector<pf::Ref<LWTavrenXMLOverrideCollection>> collections;
};

TEST(LWTavrenXMLOverrideCollection, PicksTheLevelsOverridesAndComparesByLevel) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Body");
  const pf::Ref<pf::Dictionary> run = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, style},
                     {kTextLanguageKey, pf::Ref<pf::Object>(LWTextLanguage::noneLanguage())},
                     {kCharacterColorKey, LWXMLColor::blackColor()}});
  auto character = pf::make<LWTavrenXMLCharacterOverrideCollection>(run.get());
  ASSERT_FALSE(character->isEmpty());
  // Three attributes go in and one is kept. The character style is not an override, and the none
  // language is left out as well, so just the color remains.
  EXPECT_EQ(character->dict()->count(), 1u);
  EXPECT_TRUE(character->dict()->containsKey(kCharacterColorKey));

  const pf::Ref<pf::Dictionary> styleOnly = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, style}});
  auto empty = pf::make<LWTavrenXMLCharacterOverrideCollection>(styleOnly.get());
  EXPECT_TRUE(empty->isEmpty());
  // A dictionary with nothing to pick and no dictionary at all give the same empty collection.
  // Equal objects must also have equal hashes, or a lookup by hash would miss the match.
  EXPECT_TRUE(empty->isEqual(pf::make<LWTavrenXMLCharacterOverrideCollection>(nullptr).get()));
  EXPECT_EQ(empty->hash(), pf::make<LWTavrenXMLCharacterOverrideCollection>(nullptr)->hash());

  const pf::Ref<pf::Dictionary> spaces = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kPOK_SpaceBefore, LWFloat::floatWithNumber(3)}});
  auto paragraph = pf::make<LWTavrenXMLParagraphOverrideCollection>(spaces.get());
  const pf::Ref<pf::Dictionary> cell = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kPOK_SpaceBefore, LWFloat::floatWithNumber(3)}});
  // Key and value are the same on both sides, so the level alone makes the difference. If levels
  // were mixed up, a paragraph and a cell could end up sharing one pooled element.
  EXPECT_FALSE(paragraph->isEqual(pf::make<LWTavrenXMLTableCellAttributeCollection>(cell.get()).get()));
  EXPECT_TRUE(paragraph->isEqual(pf::make<LWTavrenXMLParagraphOverrideCollection>(cell.get()).get()));

  const pf::Ref<pf::Dictionary> page = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kPageStyleTypeOverride_deprecated, LWPageStyleType::pageStyleTypeWithValue(1)},
                      {kOddHeaderVisibleOverride, LWBool::yes()}});
  auto pageCollection = pf::make<LWTavrenXMLPageOverrideCollection>(page.get());
  // The deprecated style type is dropped and the header visibility stays, which leaves one entry.
  EXPECT_EQ(pageCollection->dict()->count(), 1u);
}

TEST(LWTavrenXMLOverrideCollection, EqualCollectionsShareOnePooledElementAndReadBackAsDictionaries) {
  FontRegistration fonts;
  const pf::Ref<pf::Dictionary> red = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterColorKey, LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1)},
                     {kCharacterKashidaKey, LWBool::no()}});
  const pf::Ref<pf::Dictionary> cell = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"vertical-alignment", pf::box(1)}});
  // Two equal character collections, two equal cell collections and an empty one: five go in, four
  // references and two pool ids should come out.
  auto runs = pf::make<Runs>(std::vector<pf::Ref<LWTavrenXMLOverrideCollection>>{
      pf::make<LWTavrenXMLCharacterOverrideCollection>(red.get()), pf::make<LWTavrenXMLCharacterOverrideCollection>(red.get()),
      pf::make<LWTavrenXMLTableCellAttributeCollection>(cell.get()), pf::make<LWTavrenXMLTableCellAttributeCollection>(cell.get()),
      pf::make<LWTavrenXMLCharacterOverrideCollection>(nullptr)});
  const std::string xml = mainXML(*archive(runs));
  // A second character id would mean that the two equal collections had been pooled separately.
  EXPECT_EQ(xml.find("co-1"), std::string::npos) << xml;
  // The closing tag directly after the fourth reference also proves that the empty fifth
  // collection left no trace.
  EXPECT_NE(xml.find("<over>co-0</over><over>co-0</over><over>ca-0</over><over>ca-0</over></value>"),
            std::string::npos)
      << xml;
  // Keeps the written text up to the root, pool included, and puts a root behind it that refers
  // straight to co-0. What comes back is then the pooled element by itself.
  pf::Ref<pf::Object> read = readArchive(xml.substr(0, xml.find("<root>")) + "<root><value>co-0</value></root></archive>",
                                         pf::make<LWXMLPooledObjectReferenceBuilder>());
  ASSERT_NE(read, nullptr) << xml;
  EXPECT_TRUE(read->isEqual(red.get())) << read->description().utf8();
}

}  // namespace

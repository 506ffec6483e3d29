/*
 * Checks the tables that translate attribute keys of the model into XML names and back, along with
 * the builders that read the values. The first test compares each group's derived tables with the
 * row list they come from, the next ones pin single names, the handling of unmapped keys and two
 * parsing helpers. The last test joins it all: attributes are translated to XML names, archived,
 * read with the group's builders and inverse table, and compared with the attributes it began
 * with.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLParserError.h"
#include "model/storage/LWXMLHelper.h"
#include "model/storage/LWXMLMappings.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/EnumsTestSupport.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLanguage.h"
#include "model/values/LWLineType.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWNoteSeperatorPlacement.h"
#include "model/values/LWPageStyleType.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

using enumstest::archiveXML;
using enumstest::unarchiveRoot;

// The tables are held as functions, not as results, so that a test can call one twice and compare
// the addresses. The two dictionary functions are null for a group that has no such dictionaries,
// as with table_cell.
struct Group {
  const char* name;
  const std::vector<LWXMLMapping>& (*rows)();
  pf::Dictionary* (*toXML)();
  pf::Dictionary* (*toInternal)();
  const LWXMLBuilderTable& (*builders)();
};

// Marks a group without a builder table. It is recognised by its address and not by being empty,
// so it has to be one static object.
const LWXMLBuilderTable& noBuilders() {
  static const LWXMLBuilderTable none;
  return none;
}

// Every derived table agrees with the group's rows: keys and names both ways, and a builder exactly for the rows
// that have one.
TEST(LWXMLMappings, DerivedTablesFollowTheRows) {
  const Group groups[] = {
      {"character", character_xmlMappings, character_internalToXMLMapping, character_xmlToInternalMapping,
       character_attributeXMLBuilders},
      {"paragraph", paragraph_xmlMappings, paragraph_internalToXMLMapping, paragraph_xmlToInternalMapping,
       paragraph_attributeXMLBuilders},
      {"par_char", par_char_xmlMappings, par_char_internalToXMLMapping, par_char_xmlToInternalMapping,
       par_char_attributeXMLBuilders},
      {"note", note_xmlMappings, note_internalToXMLMapping, note_xmlToInternalMapping, note_attributeXMLBuilders},
      {"section", section_xmlMappings, section_internalToXMLMapping, section_xmlToInternalMapping,
       section_attributeXMLBuilders},
      {"page", page_xmlMappings, page_internalToXMLMapping, page_xmlToInternalMapping, page_attributeXMLBuilders},
      {"list", list_xmlMappings, list_internalToXMLMapping, list_xmlToInternalMapping, list_attributeXMLBuilders},
      {"list_startAt", list_startAt_xmlMappings, list_startAt_internalToXMLMapping, list_startAt_xmlToInternalMapping,
       noBuilders},
      {"table_cell", table_cell_xmlMappings, nullptr, nullptr, table_cell_attributeXMLBuilders},
      {"document_setup", document_setup_xmlMappings, document_setup_internalToXMLMaping,
       document_setup_xmlToInternalMapping, document_setup_attributeXMLBuilders},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    const std::vector<LWXMLMapping>& rows = g.rows();
    // With no rows the loop below would check nothing and pass.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(&rows, &g.rows());  // built once and kept
    std::set<pf::String> keys, names;
    uint32_t withBuilders = 0;
    for (const LWXMLMapping& row : rows) {
      // insert reports false in second for a key already seen. Keys and names both have to be
      // unique within a group, since two rows with one name would leave the inverse dictionary
      // room for just one of their keys.
      EXPECT_TRUE(keys.insert(row.key).second) << row.key.utf8();
      EXPECT_TRUE(names.insert(row.xmlName).second) << row.xmlName.utf8();
      if (g.toXML) {
        // Each row is looked up in both directions, so a pair entered in one dictionary alone is
        // noticed.
        EXPECT_EQ(g.toXML()->stringForKey(row.key), row.xmlName);
        EXPECT_EQ(g.toInternal()->stringForKey(row.xmlName), row.key);
      }
      // The remaining checks of the row concern the builder table, which this group does not have.
      if (&g.builders() == &noBuilders()) continue;
      // The builder table is keyed by XML name, not by model key, because the name is what a
      // reader meets in the document.
      EXPECT_EQ(g.builders().count(row.xmlName), row.builder ? 1u : 0u) << row.xmlName.utf8();
      if (row.builder) ++withBuilders;
    }
    if (g.toXML) {
      EXPECT_EQ(g.toXML(), g.toXML());
      // The loop has found every row in the dictionaries; equal counts then rule out entries that
      // belong to no row.
      EXPECT_EQ(g.toXML()->count(), rows.size());
      EXPECT_EQ(g.toInternal()->count(), rows.size());
    }
    if (&g.builders() != &noBuilders()) {
      // In the same way the size shows builders whose name is in no row, which the lookups by row
      // cannot see.
      EXPECT_EQ(g.builders().size(), withBuilders);
    }
  }
  // The joined group is exactly the sum of its two parts. As its keys and names were found unique
  // above, the character and paragraph groups share neither.
  EXPECT_EQ(par_char_xmlMappings().size(), character_xmlMappings().size() + paragraph_xmlMappings().size());
  EXPECT_EQ(list_startAt_xmlMappings().size(), 9u);
}

TEST(LWXMLMappings, NamesThatNeedCare) {
  // The text language is "lang"; "language" belongs to the older language key. Both are read.
  EXPECT_EQ(character_internalToXMLMapping()->stringForKey(kTextLanguageKey), "lang");
  // Reading the older name needs both an entry here and a builder, or values stored under it would
  // be lost.
  EXPECT_EQ(character_xmlToInternalMapping()->stringForKey("language"), kCharacterLanguageKey_deprecated);
  EXPECT_EQ(character_attributeXMLBuilders().count("language"), 1u);
  // "background-color" is a colour for characters and a background value elsewhere: the group decides.
  EXPECT_EQ(character_xmlToInternalMapping()->stringForKey("background-color"), kCharacterBackgroundColorKey);
  // One XML name leads to two model keys, so translating with the table of another group would
  // give a valid but wrong key without any log line.
  EXPECT_EQ(section_xmlToInternalMapping()->stringForKey("background-color"), kColumnBackColorOverride);
  // Misspellings of the stored format stay.
  EXPECT_EQ(page_internalToXMLMapping()->stringForKey(kDifferentOddAndEvenPagesOverride), "different-odd-and_even");
  // These names are part of stored documents. Tidying the spelling in the table would leave the
  // names in existing documents without a mapping.
  EXPECT_EQ(page_internalToXMLMapping()->stringForKey(kFirstPageAutoHeaderHeightOverride),
            "first-auto-page-header-height");
  EXPECT_EQ(note_internalToXMLMapping()->stringForKey("seperatorPlacmentOverride"), "separator-placment");
  EXPECT_EQ(list_internalToXMLMapping()->stringForKey("ListAttributeOverride_9"), "level-9-override");
  EXPECT_EQ(list_startAt_internalToXMLMapping()->stringForKey("ListStartAt_3"), "level-3-start");
  // The model says left and the document says inner, so the XML name cannot be derived from the
  // key.
  EXPECT_EQ(document_setup_internalToXMLMaping()->stringForKey("dsLeftMargin"), "inner-margin");
  // Builders exist for the values that exist, including the paragraph ones in the joined table.
  EXPECT_EQ(par_char_attributeXMLBuilders().count("alignment"), 1u);
  // Both names belong to the joined table although one comes from the paragraph rows and the other
  // from the character rows.
  EXPECT_EQ(par_char_attributeXMLBuilders().count("line-type"), 1u);
  EXPECT_EQ(table_cell_attributeXMLBuilders().count("vertical-alignment"), 1u);
}

TEST(LWXMLMappings, TranslatingKeepsUnmappedKeysAndLogsThem) {
  // One key has a row in the character group and the other has none, which gives one translated
  // entry and one passed through.
  auto attributes = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {kCharacterLineTypeKey, LWLineType::lineTypeWithValue(1)}, {"somethingElse", pf::box(3)}});
  pf::LogCapture log;
  pf::Ref<pf::Dictionary> translated = translatedDictionaryWithMapping(*attributes, *character_internalToXMLMapping());
  // An unmapped entry keeps its key instead of being dropped, so the count does not shrink.
  EXPECT_EQ(translated->count(), 2u);
  EXPECT_EQ(translated->objectForKey("line-type"), LWLineType::lineTypeWithValue(1));
  EXPECT_TRUE(translated->objectForKey("somethingElse")->isEqual(pf::box(3).get()));
  // A single line for two entries: the mapped key is translated silently.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "translatedDictionaryWithMapping: no mapping for: \"somethingElse\"");
  // Values become keys, so {"b": "y"} turns into {"y": "b"}. This works only for values that are
  // strings and differ from each other.
  pf::Ref<pf::Dictionary> reversed = reversedDictionary(*pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{"a", pf::box("x")}, {"b", pf::box("y")}}));
  EXPECT_EQ(reversed->stringForKey("y"), "b");
}

TEST(LWXMLHelper, BooleansAndFourCharacterCodes) {
  for (const char* yes : {"yes", "YES", "Yes"}) EXPECT_TRUE(lwxml_boolValue(yes)) << yes;
  // Only spellings of yes count as true: "true" is false, and so is "yess", which merely begins
  // with yes.
  for (const char* no : {"no", "true", "", "yess"}) EXPECT_FALSE(lwxml_boolValue(no)) << no;
  EXPECT_FALSE(lwxml_boolValue(pf::String()));
  // The first character goes into the highest byte: a is 0x61, so "abcd" gives 0x61626364.
  EXPECT_EQ(lwxml_FourCharCodeValue("abcd"), 0x61626364u);
  pf::LogCapture log;
  // One character too few and one too many end alike: four question marks as the value and one log
  // line for each call.
  EXPECT_EQ(lwxml_FourCharCodeValue("abc"), 0x3F3F3F3Fu);
  EXPECT_EQ(lwxml_FourCharCodeValue("abcde"), 0x3F3F3F3Fu);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], "illegal four char code: abc");
}

// Attribute dictionaries of every value kind that exists go through the document archive under their XML names and
// come back under their model keys, deeply equal.
TEST(LWXMLMappings, AttributeDictionariesRoundTripThroughTheDocumentArchive) {
  // Attributes are owned by the case, while the tables are plain pointers: the mapping functions
  // build them once and keep them, as the first test checks.
  struct Case {
    const char* name;
    pf::Ref<pf::Dictionary> attributes;
    pf::Dictionary* toXML;
    pf::Dictionary* toInternal;
    const LWXMLBuilderTable* builders;
  };
  // The character case also holds paragraph keys and therefore needs the joined tables; with the
  // character tables alone those keys would have no mapping.
  const Case cases[] = {
      {"character",
       pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
           {kMarkerKey, LWMarkerType::markerTypeWithValue(3)},
           {kCharacterMainSizeKey, pf::box(12.5f)},
           {kCharacterColorKey, LWXMLColor::colorWithCalibratedRed(0.25f, 0.5f, 1.0f, 1.0f)},
           {kCharacterStrokeWeightKey, LWAbsorelativeFloat::absorelativeFloatWithValue(150.0f, false)},
           {kCharacterLineTypeKey, LWLineType::lineTypeWithValue(17)},
           {kCharacterBaselineShiftKey, LWFloat::floatWithNumber(-2.5f)},
           {kCharacterKashidaKey, LWBool::yes()},
           {kCharacterLanguageKey_deprecated, LWLanguage::instanceWithXMLValue("Hebrew")},
           {kPOK_Alignment, LWParagraphAlignment::alignmentWithValue(3)},
           {kParagraphDirectionKey, LWParagraphDirection::rightToLeft()},
           {kPOK_SpaceBefore, LWFloat::floatWithNumber(6.0f)},
       }),
       par_char_internalToXMLMapping(), par_char_xmlToInternalMapping(), &par_char_attributeXMLBuilders()},
      {"note",
       pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
           {kSeperatorPlacmentOverride, LWNoteSeperatorPlacement::center()},
           {kSeperatorLineTypeOverride, LWStrokeType::strokeTypeWithValue(5)},
           {kMaySeperateOverride, LWBool::no()},
           {kNoteTextAttributesOverride,
            pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                {kCharacterLigaturesKey, LWBool::yes()},
                {kPOK_Alignment, LWParagraphAlignment::alignmentWithValue(1)}})},
       }),
       note_internalToXMLMapping(), note_xmlToInternalMapping(), &note_attributeXMLBuilders()},
      {"list",
       pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
           {kListLevelKey, LWListLevel::listLevelWithValue(4)},
           {LWListStartAtKey(2), pf::box(5)},
       }),
       list_internalToXMLMapping(), list_xmlToInternalMapping(), &list_attributeXMLBuilders()},
      {"page",
       pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
           {kPageStyleTypeOverride_deprecated, LWPageStyleType::pageStyleTypeWithValue(1)},
           {kOddHeaderHeightOverride, LWFloat::floatWithNumber(36.0f)},
           {kEvenBackgroundColorKey, LWXMLColor::colorWithCalibratedWhite(0.5f, 1.0f)},
       }),
       page_internalToXMLMapping(), page_xmlToInternalMapping(), &page_attributeXMLBuilders()},
      {"document setup",
       pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
           {kDSLeftMarginKey, pf::box(72.5f)},
           {kDSFacingPagesKey, LWBool::yes()},
           {kDSBindingDirectionKey, LWParagraphDirection::rightToLeft()},
       }),
       document_setup_internalToXMLMaping(), document_setup_xmlToInternalMapping(),
       &document_setup_attributeXMLBuilders()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The nested note text attributes are written under their XML names too.
    pf::Ref<pf::MutableDictionary> written = translatedDictionaryWithMapping(*c.attributes, *c.toXML)->mutableCopy();
    // Translation covers the top level only, so the inner dictionary is translated apart and put
    // over the untranslated one under the XML name. It takes the joined table because it mixes
    // character and paragraph keys. Cases without this key skip the step.
    if (pf::Dictionary* nested = c.attributes->objectForKeyOfClass<pf::Dictionary>(kNoteTextAttributesOverride)) {
      written->setObject(translatedDictionaryWithMapping(*nested, *par_char_internalToXMLMapping()),
                         "note-text-attributes");
    }
    const std::string xml = archiveXML(written.get(), "attributes");
    // The outer table knows the one element "attributes". Its builder reads the children with the
    // group's builders and gives them back their model keys through the inverse dictionary.
    LWXMLBuilderTable root;
    root.emplace("attributes", LWXMLDictionaryBuilder::builderWithElementBuilders(*c.builders, pf::Ref<pf::Dictionary>(c.toInternal)));
    // Starting from -1 makes the 0 expected below a result of the reading and not of the initial
    // value.
    int32_t error = -1;
    pf::Ref<pf::Object> read = unarchiveRoot(xml, LWXMLDictionaryBuilder::builderWithElementBuilders(root), &error);
    EXPECT_EQ(error, 0);
    // The cast gives null for a missing root as well as for one of another type, so one check
    // covers both.
    pf::Dictionary* dictionary = dynamic_cast<pf::Dictionary*>(read.get());
    ASSERT_NE(dictionary, nullptr) << xml;
    // The comparison goes to the original attributes and not to the translated copy, so a key that
    // did not find its way back counts as a difference.
    EXPECT_TRUE(LWIsDeeplyEqual(c.attributes.get(), dictionary->objectForKey("attributes"), false)) << xml;
  }
}

}  // namespace

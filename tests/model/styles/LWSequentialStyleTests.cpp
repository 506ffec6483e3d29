/*
 * Puts the kinds of style in a style set, list levels and the set itself through the sequential
 * archive format. sequentialStyleSet() builds one graph of styles that refer to one another; the
 * round trip tests archive its members one by one and then the set as a whole. Old layouts and
 * wrong classes are produced by copying the standard registry and replacing writers, while reading
 * goes through the standard registry. Because the archive is read by position, the order of the
 * encode calls in each replaced writer is what defines the layout under test.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWSequentialStyleClasses.h"
#include "model/styles/LWStyleSet.h"
#include "model/styles/StylesTestSupport.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFloat.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWStyleSetLockingState.h"
#include "model/values/LWTabGroup.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace styles_test;
using pf::SequentialArchiver;

namespace {

// The default for writing and the fixed choice for reading; tests that need other layouts change a
// copy.
const pf::SequentialClassRegistry& styles() { return LWSequentialStyleClasses::registry(); }

// Records a failed write without ending the test, since ASSERT cannot be used in a function that
// returns a value. The data returned is then null.
pf::Ref<pf::Data> archived(const pf::Object* root, const pf::SequentialClassRegistry& classes = styles()) {
  std::string reason;
  pf::Ref<pf::Data> data = SequentialArchiver::archivedDataWithRootObject(root, classes, &reason);
  EXPECT_NE(data, nullptr) << reason;
  return data;
}

// Takes no registry, so that bytes from an altered writer are met by the same reader as all
// others.
pf::Ref<pf::Object> unarchived(const pf::Data& data, std::string* reason = nullptr) {
  return pf::SequentialUnarchiver::unarchiveObjectWithData(data, styles(), reason);
}

// A style set with every kind and a list level override among the list levels.
pf::Ref<LWStyleSet> sequentialStyleSet() {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Old");
  set->setLockingState(LWStyleSetLockingState::lockingStateWithValue(1));
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  body->setShortcut("F2");
  // Variation v gets 10 + v points, so 11 for variation 1 and 12 for variation 2. With a different
  // size in each, swapped or shifted variations show up in a deep comparison.
  for (int32_t v = 1; v < LWCharacterStyle::kVariationCount; ++v) body->setMainFontSize(10.0f + v, v);
  // The font is set on one variation and the colour on another, so the archive has to keep which
  // attributes each variation holds, not only their values.
  body->setAttribute(font("Lucida Grande", "Bold").get(), kCharacterMainFontKey, 1);
  body->setAttribute(LWXMLColor::colorWithCalibratedRed(0.5f, 0.25f, 0, 1).get(), kCharacterColorKey, 4);
  pf::Ref<LWCharacterStyle> emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  pf::Ref<LWParagraphStyle> heading = LWParagraphStyle::styleWithParagraphStyleName("Heading");
  // A reference to a style that is also a member of the set. The set test later checks that this
  // link and the set's list lead to one object after reading.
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
  // Refers to emphasis and heading, and through its reference symbol below to body, so several
  // styles are reached by more than one path. That gives the archive real sharing to preserve.
  pf::Ref<LWNoteStyle> notes = LWNoteStyle::styleWithNoteStyleName("Notes", emphasis, heading);
  // The symbol type and format are passed as null, which brings empty object slots into the round
  // trip too.
  notes->setAttributeAtIndex(LWNoteStyle::kReferenceSymbolAttributes,
                             pf::make<LWNoteSymbolAttributes>(
                                 pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                                     {kCharacterStyleKey, body},
                                     {kCharacterStyleVariationKey, LWCharacterStyleVariation::characterStyleVariationWithValue(2)}}).get(),
                                 nullptr, nullptr).get());
  pf::Ref<LWListStyle> numbers = LWListStyle::styleWithListStyleName("Numbers", emphasis);
  numbers->setListLevelAttributes(pf::make<LWListLevelAttributes>(20, 10, 5, 3, 4, body.get(), 3).get(), 2);
  // An object of the derived class next to plain levels, so the reader has to restore the class of
  // each level and not assume one class for the whole list.
  numbers->setListLevelAttributes(pf::make<LWListLevelAttributesOverride>(7, 8, 9, 1, 2, body.get(), 1, 0x55u).get(), 4);
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", plain.get(), body.get());
  // Styles of one kind are listed in the order they are added here: emphasis becomes character
  // style 1 and heading paragraph style 0. The set test fetches them by those indices, so a new
  // style should go after them.
  for (const pf::Ref<LWStyle>& style :
       std::initializer_list<pf::Ref<LWStyle>>{body, emphasis, heading, plain, columns, notes, numbers, page})
    set->addStyle(style);
  set->setDefaultStyle(LWStyleKind::character, body);
  set->setDefaultStyle(LWStyleKind::paragraph, plain);
  set->setDefaultStyle(LWStyleKind::section, columns);
  return set;
}

TEST(LWSequentialStyles, EveryKindRoundTripsDeeplyEqual) {
  FontRegistration fonts;
  pf::Ref<LWStyleSet> set = sequentialStyleSet();
  int kinds = 0;
  // Each style is archived as a root of its own, so its archive must also carry the styles it
  // refers to; no surrounding set supplies them.
  for (int k = 0; k < LWStyleKindCount; ++k) {
    const pf::Array& list = *set->styles(static_cast<LWStyleKind>(k));
    for (uint32_t i = 0; i < list.count(); ++i) {
      auto* style = static_cast<LWStyle*>(list.objectAtIndex(i));
      pf::Ref<pf::Data> data = archived(style);
      ASSERT_NE(data, nullptr);
      std::string reason;
      pf::Ref<pf::Object> read = unarchived(*data, &reason);
      ASSERT_NE(read, nullptr) << style->name().utf8() << ": " << reason;
      EXPECT_TRUE(style->isDeeplyEqual(read.get(), false)) << style->name().utf8();
      // Counts a kind at its first style only. An empty list would skip the inner loop without
      // failing, and the total of 6 is what catches a kind missing from the helper's set.
      if (i == 0) ++kinds;
    }
  }
  EXPECT_EQ(kinds, 6);
}

TEST(LWSequentialStyles, ListLevelOverrideKeepsItsActiveBits) {
  FontRegistration fonts;
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  // The mask 0x55 has bits 0, 2, 4 and 6 set. Read in reverse order or shifted by one, the eight
  // bits would give 0xAA, so the exact comparison below catches a wrong bit order.
  auto level = pf::make<LWListLevelAttributesOverride>(7, 8, 9, 1, 2, body.get(), 1, 0x55u);
  pf::Ref<pf::Data> data = archived(level.get());
  ASSERT_NE(data, nullptr);
  auto read = pf::cast<LWListLevelAttributesOverride>(unarchived(*data));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->activeOverrides(), 0x55u);
  EXPECT_EQ(read->marginPosition(), 7.0f);
  EXPECT_EQ(read->symbolFormat(), 2);
  // Compares content and not pointers, because reading creates a new style object.
  EXPECT_TRUE(read->symbolCharacterStyle()->isDeeplyEqual(body.get(), false));
}

TEST(LWSequentialStyles, StyleSetRoundTripsDeeplyEqualAndSharesItsStyles) {
  FontRegistration fonts;
  pf::Ref<LWStyleSet> set = sequentialStyleSet();
  pf::Ref<pf::Data> data = archived(set.get());
  ASSERT_NE(data, nullptr);
  std::string reason;
  auto read = pf::cast<LWStyleSet>(unarchived(*data, &reason));
  ASSERT_NE(read, nullptr) << reason;
  // The strict form of the comparison, so the set and its styles have to agree with the originals
  // without any allowance.
  EXPECT_TRUE(read->isDeeplyEqual(set.get(), false));
  EXPECT_EQ(read->lockingState()->value(), 1);
  // The set keeps its default as an ID, which survives unchanged and can be compared directly even
  // though the styles on both sides are different objects.
  EXPECT_EQ(read->defaultStyleID(LWStyleKind::section), set->defaultStyleID(LWStyleKind::section));
  // An object written once is read once: the heading refers to the set's own emphasis style.
  auto* heading = static_cast<LWParagraphStyle*>(read->styles(LWStyleKind::paragraph)->objectAtIndex(0));
  // A pointer comparison: an equal copy of emphasis made for the heading would fail here.
  EXPECT_EQ(heading->characterStyle(), read->styles(LWStyleKind::character)->objectAtIndex(1));
  // Writing what was read gives the same bytes.
  pf::Ref<pf::Data> again = archived(read.get());
  ASSERT_NE(again, nullptr);
  // Goes further than the deep comparison. Had the reader split a shared style into two objects,
  // the second archive would hold both and its bytes would differ.
  EXPECT_TRUE(again->isEqual(data.get()));
}

// Older layouts, written by a registry whose writers lay the classes out as old versions did.
TEST(LWSequentialStyles, OlderVersionsReadWithTheirDefaults) {
  FontRegistration fonts;
  pf::SequentialClassRegistry old(styles());
  // This layout ends after the margins. Everything else in a paragraph style, such as the shortcut
  // and the space at the top, has to be supplied by the reader.
  old.addEncodable(typeid(LWParagraphStyle), pf::sequentialChain("LWParagraphStyle", 0),
                   [](const pf::Object& o, SequentialArchiver& coder) {
                     const auto& style = static_cast<const LWParagraphStyle&>(o);
                     coder.encodeObject(pf::box(style.name()).get());
                     coder.encodeObject(pf::box(style.styleID()).get());
                     coder.encodeObject(style.fields().alignment.get());
                     coder.encodeObject(style.fields().margins.get());
                   });
  old.addEncodable(typeid(LWSectionStyle), pf::sequentialChain("LWSectionStyle", 0),
                   [](const pf::Object& o, SequentialArchiver& coder) {
                     const auto& style = static_cast<const LWSectionStyle&>(o);
                     coder.encodeObject(pf::box(style.name()).get());
                     coder.encodeObject(pf::box(style.styleID()).get());
                     // Name, ID and the first eight attributes in table order make ten objects,
                     // which puts the colour after the loop in eleventh place.
                     for (size_t i = 0; i < 8; ++i) coder.encodeObject(style.attributeAtIndex(i));
                     coder.encodeObject(style.backgroundColor());  // the ignored eleventh object
                   });
  // The chain is written out because the two classes carry different versions: 1 for the override
  // class and 0 for its base. It runs from the derived class to the root, while the body starts
  // with the fields of the base.
  old.addEncodable(typeid(LWListLevelAttributesOverride),
                   {{"LWListLevelAttributesOverride", 1}, {"LWListLevelAttributes", 0}, {"NSObject", 0}},
                   [](const pf::Object& o, SequentialArchiver& coder) {
                     const auto& l = static_cast<const LWListLevelAttributesOverride&>(o);
                     coder.encodeFloat(l.marginPosition());
                     coder.encodeFloat(l.indentPosition());
                     coder.encodeFloat(l.symbolPosition());
                     coder.encodeInt(l.symbolType());
                     coder.encodeInt(l.symbolFormat());
                     coder.encodeObject(nullptr);
                     coder.encodeInt(l.symbolCharacterStyleVariation());
                     // The reader has to step over this integer, or the flags after it would be
                     // read from the wrong position.
                     coder.encodeInt(99);  // the extra integer of version 0
                     // The first and the last of the eight flags are true, which would be 0x81 if
                     // all of them counted. The mask expected below is 1, so the last one is read
                     // but has no effect for this layout.
                     for (int bit = 0; bit < 8; ++bit) coder.encodeBool(bit == 0 || bit == 7);
                   });

  pf::Ref<LWParagraphStyle> paragraph = LWParagraphStyle::styleWithParagraphStyleName("Old");
  // Set only so that its absence after reading can be seen, as the layout above has no slot for
  // it.
  paragraph->setShortcut("F9");
  auto readParagraph = pf::cast<LWParagraphStyle>(unarchived(*archived(paragraph.get(), old)));
  ASSERT_NE(readParagraph, nullptr);
  EXPECT_EQ(readParagraph->name(), pf::String("Old"));
  EXPECT_EQ(readParagraph->shortcut(), pf::String(""));
  EXPECT_EQ(readParagraph->fields().spaceBeforeAtTop.get(), LWBool::yes());

  pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName("Old");
  // A grey unlike the default. The layout writes it as its last object, and the comparison with a
  // new style's colour below shows that the reader took it and did not use it.
  section->setAttributeAtIndex(LWSectionStyle::kBackgroundColor,
                               LWBackgroundColor::backgroundColorWithColor(LWXMLColor::colorWithCalibratedWhite(0.5f, 1)).get());
  section->setAttributeAtIndex(LWSectionStyle::kColumnCount, pf::box(3).get());
  auto readSection = pf::cast<LWSectionStyle>(unarchived(*archived(section.get(), old)));
  ASSERT_NE(readSection, nullptr);
  // The count travels among the eight attributes, so it is kept, in contrast to the background
  // colour.
  EXPECT_EQ(readSection->columnCount()->intValue(), 3);
  EXPECT_TRUE(readSection->backgroundColor()->isEqual(
      LWSectionStyle::styleWithSectionStyleName("x")->backgroundColor()));

  // Built with an empty mask, so the bit found after reading comes from the flags the old writer
  // puts out, not from this object.
  auto level = pf::make<LWListLevelAttributesOverride>(7, 8, 9, 1, 2, nullptr, 1, 0u);
  auto readLevel = pf::cast<LWListLevelAttributesOverride>(unarchived(*archived(level.get(), old)));
  ASSERT_NE(readLevel, nullptr);
  EXPECT_EQ(readLevel->activeOverrides(), 1u);
  // The variation stands directly before the extra integer, so reading 1 and not 99 confirms that
  // the two were told apart.
  EXPECT_EQ(readLevel->symbolCharacterStyleVariation(), 1);
}

TEST(LWSequentialStyles, HostileArchivesFailCleanly) {
  FontRegistration fonts;
  // A stroke type where a section style keeps its column count; a colour where a paragraph keeps its alignment.
  pf::SequentialClassRegistry bad(styles());
  bad.addEncodable(typeid(LWSectionStyle), pf::sequentialChain("LWSectionStyle", 1),
                   [](const pf::Object& o, SequentialArchiver& coder) {
                     const auto& style = static_cast<const LWSectionStyle&>(o);
                     coder.encodeObject(pf::box(style.name()).get());
                     coder.encodeObject(pf::box(style.styleID()).get());
                     // Takes the place of attribute 0, the column count. The loop therefore starts
                     // at 1, and the layout keeps its ten attribute slots with one wrong class
                     // among them.
                     coder.encodeObject(style.gutterLineType());
                     for (size_t i = 1; i < 10; ++i) coder.encodeObject(style.attributeAtIndex(i));
                   });
  bad.addEncodable(typeid(LWParagraphStyle), pf::sequentialChain("LWParagraphStyle", 0),
                   [](const pf::Object& o, SequentialArchiver& coder) {
                     const auto& style = static_cast<const LWParagraphStyle&>(o);
                     coder.encodeObject(pf::box(style.name()).get());
                     coder.encodeObject(pf::box(style.styleID()).get());
                     // Name and ID come first as usual, so the reader is well into a valid
                     // paragraph style before it meets the wrong class.
                     coder.encodeObject(LWXMLColor::colorWithCalibratedWhite(0, 1).get());
                     coder.encodeObject(style.fields().margins.get());
                   });
  // A set whose character style list holds paragraph styles.
  bad.addEncodable(typeid(LWStyleSet), pf::sequentialChain("LWStyleSet", 3),
                   [](const pf::Object& o, SequentialArchiver& coder) {
                     const auto& set = static_cast<const LWStyleSet&>(o);
                     coder.encodeObject(pf::box(set.name()).get());
                     coder.encodeObject(pf::box(set.stylesetID()).get());
                     coder.encodeInt(0);
                     // The slot receives an array, as the layout requires, but one of paragraph
                     // styles. The mismatch lies one level down, so checking the class of the list
                     // alone would not find it.
                     coder.encodeObject(set.styles(LWStyleKind::paragraph));
                     for (int k = 1; k < LWStyleKindCount; ++k) coder.encodeObject(set.styles(static_cast<LWStyleKind>(k)));
                     coder.encodeDouble(0);
                     for (int k = 0; k < LWStyleKindCount; ++k) coder.encodeObject(pf::box("").get());
                   });
  std::string reason;
  // The altered writers share one registry, so archiving the set also runs the paragraph and
  // section writers above for its members. The section style and the paragraph style archived
  // alone below each use their own writer.
  EXPECT_EQ(unarchived(*archived(sequentialStyleSet().get(), bad), &reason), nullptr);
  EXPECT_NE(reason.find("unexpected class"), std::string::npos) << reason;
  // Emptied so that the next check cannot pass on a message left by the previous reading.
  reason.clear();
  EXPECT_EQ(unarchived(*archived(LWSectionStyle::styleWithSectionStyleName("S").get(), bad), &reason), nullptr);
  EXPECT_NE(reason.find("unexpected class"), std::string::npos) << reason;
  reason.clear();
  EXPECT_EQ(unarchived(*archived(LWParagraphStyle::styleWithParagraphStyleName("P").get(), bad), &reason), nullptr);
  EXPECT_FALSE(reason.empty());

  // Every cut of a full set's archive (counts and lengths running past the bytes) fails without a crash.
  pf::Ref<pf::Data> data = archived(sequentialStyleSet().get());
  ASSERT_NE(data, nullptr);
  // Tries lengths 0, 7, 14 and so on, which lets cuts fall inside numbers, strings and object
  // headers alike. The complete archive is excluded because it reads successfully.
  for (size_t length = 0; length < data->length(); length += 7) {
    pf::Ref<pf::Data> cut = pf::Data::withBytes(data->bytes(), length);
    EXPECT_EQ(unarchived(*cut), nullptr) << length;
  }
}

}  // namespace

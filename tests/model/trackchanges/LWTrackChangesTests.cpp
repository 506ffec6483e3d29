/*
 * Tests change records and the two ways they are used on text and in files. Packing replaces a
 * tracked run with the single character U+F40E, whose record holds the removed text; expanding
 * puts that text back, either at one offset in place or for a whole text in a new string. The XML
 * tests write records that share an author and read them back with the author still shared.
 * Attribute changes are checked for keeping only the attributes of their own level.
 */
#include <gtest/gtest.h>

#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/ModelTextTestSupport.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/trackchanges/LWHiddenChanges.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using namespace model_test;

namespace {

// Prepares the character database before each test and supplies one author. Records compare their
// authors by object, so records meant to be equal must be built from this same member.
class LWTrackChanges : public ::testing::Test {
 protected:
  void SetUp() override { initializeCharacterDatabase(); }
  pf::Ref<LWChangeAuthor> author = pf::make<LWChangeAuthor>("Ann", 5, 1, true);
  // Each call makes a new record with the same author, type and time, so two results are equal in
  // content but are not the same object.
  pf::Ref<LWCharacterInsertionDeletion> deletion(bool hidden) {
    return pf::make<LWCharacterInsertionDeletion>(kLWDeletion, false, author, 1000.5, hidden);
  }
};

}  // namespace

TEST_F(LWTrackChanges, RecordsCompareByAuthorObjectAndContentsButNotRangingAttributes) {
  auto contents = text({{u"ab", {}}});
  auto a = deletion(false)->copyBySettingContents(contents.get(), dict({{kParagraphStyleKey, value("P1")}}).get());
  auto b = deletion(false)->copyBySettingContents(contents.get(), nullptr);
  // Setting contents turns the copy hidden, although deletion(false) starts out visible.
  EXPECT_TRUE(a->isHidden());
  // One record has ranging attributes with P1 and the other has none, yet they are equal.
  EXPECT_TRUE(a->isEqual(b.get()));
  // Taking the contents out also undoes the hiding, otherwise the result would not equal a fresh
  // visible record.
  EXPECT_TRUE(a->copyByRemovingContents()->isEqual(deletion(false).get()));
  // This author equals the fixture's by value but is another object. That is enough to make the
  // record built from it unequal.
  auto sameAuthorElsewhere = pf::make<LWChangeAuthor>("Ann", 5, 1, true);
  EXPECT_TRUE(sameAuthorElsewhere->isEqual(author.get()));
  auto other = pf::make<LWCharacterInsertionDeletion>(kLWDeletion, false, sameAuthorElsewhere, 1000.5);
  EXPECT_FALSE(other->isEqual(deletion(false).get()));

  EXPECT_EQ(LWCharacterInsertionDeletion::characterInsertionDeletionTypeFromString("deletion"), 2);
  // Unknown text reads as 0, while the opposite direction throws for a number that has no name.
  EXPECT_EQ(LWCharacterInsertionDeletion::characterInsertionDeletionTypeFromString("moved"), 0);
  EXPECT_THROW(LWCharacterInsertionDeletion::characterInsertionDeletionTypeToString(3), pf::Exception);
  EXPECT_TRUE(LWTrackChangesModeHidesDeletions(3));
  EXPECT_FALSE(LWTrackChangesModeHidesInsertions(1));
  EXPECT_EQ(LWAuthorColorValueForXMLValue("mauve"), 0);
  // The components of this lookup are already on the 0 to 255 scale: 214 * 0.75 = 160.5.
  EXPECT_DOUBLE_EQ(LWAuthorColorComponentsForValue(5).canonical[0] * 0.75, 160.5);
}

TEST_F(LWTrackChanges, PackingAMiddleRunAndExpandingItAgain) {
  auto record = deletion(false);
  auto source = text({{u"x", {}}, {u"ab", {{kCharacterDeletionKey, record}}}, {u"x", {}}});
  auto packed = source->mutableCopy();
  // The range is a start and a length, so {1, 2} covers "ab". Two units become one and the text
  // shrinks from 4 to 3.
  ASSERT_TRUE(packInsertionDeletionAtRange(*packed, pf::Range{1, 2}, kCharacterDeletionKey, 0));
  ASSERT_EQ(packed->string(), pf::String(u"x\uF40Ex"));
  auto hidden = pf::cast<LWCharacterInsertionDeletion>(packed->attributeAtIndex(kCharacterDeletionKey, 1));
  ASSERT_TRUE(hidden && hidden->isHidden());
  EXPECT_EQ(hidden->contents()->string(), pf::String("ab"));
  // The contents are stored without the deletion key; otherwise the record would hold text marked
  // as deleted by a record again.
  EXPECT_FALSE(hidden->contents()->attributeAtIndex(kCharacterDeletionKey, 0));
  // With no paragraph break packed, there are no following attributes to remember.
  EXPECT_FALSE(hidden->nextRangingAttributes());

  // The return value is the number of units put back, here the two of "ab".
  EXPECT_EQ(crudlyExpandInsertionDeletionAtOffset(*packed, 1, kCharacterDeletionKey), 2u);
  EXPECT_TRUE(LWIsDeeplyEqual(packed.get(), source.get(), false));
  pf::Range run;
  // The expanded characters carry the very record object that stood on the replacement character,
  // and it covers exactly the old range.
  EXPECT_EQ(packed->attributeAtIndex(kCharacterDeletionKey, 1, &run).get(), hidden.get());
  EXPECT_EQ(run, (pf::Range{1, 2}));

  // No record at the offset, or a range outside the text: nothing happens.
  EXPECT_EQ(crudlyExpandInsertionDeletionAtOffset(*packed, 0, kCharacterDeletionKey), 0u);
  // The range {3, 4} would end at 7 in a text of 4 units, and the call refuses it.
  EXPECT_FALSE(packInsertionDeletionAtRange(*packed, pf::Range{3, 4}, kCharacterDeletionKey, 0));
}

TEST_F(LWTrackChanges, ExpandingRestoresTheFollowingParagraphOverItsWholeLength) {
  auto record = deletion(true);
  // Offsets: "one\r" is 0 to 3, "del\r" 4 to 7 and "two\r" 8 to 11. Each paragraph has its own
  // style, so a style that ends up on the wrong paragraph is visible.
  auto source = text({{u"one\r", {{kParagraphStyleKey, value("P1")}}},
                      {u"del\r", {{kParagraphStyleKey, value("P2")}, {kCharacterDeletionKey, record}}},
                      {u"two\r", {{kParagraphStyleKey, value("P3")}}}});
  auto packed = source->mutableCopy();
  // Packing swallows the \r at 7, which leaves the replacement character and "two\r" in one
  // paragraph. With the paragraph-break flag the record saves P3, the style of what followed, so
  // that expanding can restore it.
  ASSERT_TRUE(packInsertionDeletionAtRange(*packed, pf::Range{4, 4}, kCharacterDeletionKey, kLWPossibleParagraphBreak));
  auto hidden = pf::cast<LWCharacterInsertionDeletion>(packed->attributeAtIndex(kCharacterDeletionKey, 4));
  ASSERT_TRUE(hidden->nextRangingAttributes());
  EXPECT_TRUE(LWIsDeeplyEqual(hidden->nextRangingAttributes()->objectForKey(kParagraphStyleKey), value("P3").get(), false));

  auto expanded = stringByCrudlyExpandingAllInsertionsDeletion(*packed);
  ASSERT_NE(expanded.get(), packed.get());
  // 12 units less the 4 packed, plus the one replacement character, make 9.
  EXPECT_EQ(packed->length(), 9u);  // the packed text is left as it was
  EXPECT_TRUE(LWIsDeeplyEqual(expanded.get(), source.get(), false));
  // Looks at every unit of the last paragraph, since restoring only the first one at 8 would leave
  // the paragraph with mixed styles.
  for (uint32_t i = 8; i < 12; ++i)
    EXPECT_TRUE(LWIsDeeplyEqual(expanded->attributeAtIndex(kParagraphStyleKey, i).get(), value("P3").get(), false)) << i;

  // A run that ends the text keeps no following ranging attributes.
  auto atEnd = source->mutableCopy();
  // The range runs from 4 to 12, the very end, so no character follows whose attributes could be
  // saved.
  ASSERT_TRUE(packInsertionDeletionAtRange(*atEnd, pf::Range{4, 8}, kCharacterDeletionKey, 0));
  EXPECT_FALSE(pf::cast<LWCharacterInsertionDeletion>(atEnd->attributeAtIndex(kCharacterDeletionKey, 4))
                   ->nextRangingAttributes());
}

TEST_F(LWTrackChanges, ExpandingAWholeText) {
  auto plain = text({{u"abc", {}}});
  // With nothing to expand the same object comes back and no copy is made, so a caller can compare
  // pointers to see whether anything changed.
  EXPECT_EQ(stringByCrudlyExpandingAllInsertionsDeletion(*plain).get(), plain.get());

  auto insertion = pf::make<LWCharacterInsertionDeletion>(kLWInsertion, false, author, 5.0);
  auto source = text({{u"a", {}},
                      {u"bc", {{kCharacterDeletionKey, deletion(true)}, {kCharacterInsertionKey, insertion}}},
                      {u"d", {}},
                      {u"ef", {{kCharacterDeletionKey, deletion(true)}}}});
  auto packed = source->mutableCopy();
  // The later run is packed first. Packing {1, 2} shortens the text by one, which would move "ef"
  // from 4 to 3 and make this range wrong.
  ASSERT_TRUE(packInsertionDeletionAtRange(*packed, pf::Range{4, 2}, kCharacterDeletionKey, 0));
  ASSERT_TRUE(packInsertionDeletionAtRange(*packed, pf::Range{1, 2}, kCharacterDeletionKey, 0));
  ASSERT_EQ(packed->string(), pf::String(u"a\uF40Ed\uF40E"));
  auto expanded = stringByCrudlyExpandingAllInsertionsDeletion(*packed);
  // Both replacement characters are expanded in one call, although the first one shifts the
  // position of the second.
  EXPECT_EQ(expanded->string(), pf::String("abcdef"));
  EXPECT_EQ(packed->string(), pf::String(u"a\uF40Ed\uF40E"));
  // The visible insertion stays on the characters that were packed under the deletion key.
  EXPECT_EQ(expanded->attributeAtIndex(kCharacterInsertionKey, 2).get(), insertion.get());
}

TEST_F(LWTrackChanges, RecordsRoundTripThroughTheAuthorPool) {
  auto first = deletion(false);
  // Differs from the first record in type, replace flag, hidden flag and a negative fractional
  // time, and shares only the author, so a mix-up between the two would be seen.
  auto second = pf::make<LWCharacterInsertionDeletion>(kLWInsertion, true, author, -3.25, true);
  auto pair = pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{first, second});
  auto root = pf::make<pf::MutableDictionary>();
  root->setObject(pair, "value");
  auto wrapper = LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());
  std::string xml = values_test::mainXML(*wrapper);
  // The second search starts one past the first match and must find nothing.
  EXPECT_EQ(xml.find("<change-author", xml.find("<change-author") + 1), std::string::npos) << xml;  // written once
  auto back = pf::cast<pf::Array>(values_test::unarchive(
      wrapper, LWXMLNSArrayBuilder::builderWithElementBuilder(LWCharacterInsertionDeletion::xmlBuilder())));
  ASSERT_TRUE(back && back->count() == 2) << xml;
  auto* a = pf::cast<LWCharacterInsertionDeletion>(back->objectAtIndex(0));
  auto* b = pf::cast<LWCharacterInsertionDeletion>(back->objectAtIndex(1));
  ASSERT_TRUE(a && b);
  // Both records must point to one author object after reading. Two equal copies would make
  // records by the same person unequal, because authors are compared by object.
  EXPECT_EQ(a->author(), b->author());
  EXPECT_TRUE(a->author()->isEqual(author.get()));
  EXPECT_EQ(a->type(), kLWDeletion);
  EXPECT_EQ(a->timeStamp(), 1000.5);
  EXPECT_TRUE(b->isReplace());
  EXPECT_TRUE(b->isHidden());
  EXPECT_EQ(b->timeStamp(), -3.25);

  // A strange colour reads as blue; "YES" in capitals sets the flag; an unknown type is none.
  auto read = pf::cast<LWCharacterInsertionDeletion>(values_test::readValueXML(
      "cid-0", LWCharacterInsertionDeletion::xmlBuilder(),
      "<change-author ref='cnga-0' markup-visible='YES' author-id='3' color='mauve'><name>Bo</name></change-author>"
      "<insertion-deletion ref='cid-0' type='moved' author='cnga-0' time-stamp='7'/>"));
  // The record names its author only by reference, so the author checks below also show that the
  // reference was resolved.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type(), kLWNoChange);
  EXPECT_EQ(read->author()->color(), 0);
  EXPECT_TRUE(read->author()->markupVisible());
  EXPECT_EQ(read->author()->name(), pf::String("Bo"));
  EXPECT_EQ(read->author()->authorID(), 3u);
}

TEST_F(LWTrackChanges, AttributeChangesKeepTheirLevelAndRoundTrip) {
  // Four keys of which a paragraph-level change keeps two: the paragraph style and the list level.
  // The list style and the character style are filtered out.
  auto full = dict({{kParagraphStyleKey, value("P")},
                    {kListLevelKey, pf::box("level")},
                    {kListStyleKey, value("L")},
                    {kCharacterStyleKey, value("C")}});
  auto change = LWParagraphAttributesChange::withOriginalFullAttributes(author, 12, *full);
  EXPECT_TRUE(change->originalAttributes()->objectForKey(kParagraphStyleKey));
  EXPECT_TRUE(change->originalAttributes()->objectForKey(kListLevelKey));
  EXPECT_FALSE(change->originalAttributes()->objectForKey(kListStyleKey));
  EXPECT_FALSE(change->originalAttributes()->objectForKey(kCharacterStyleKey));
  auto other = pf::make<LWChangeAuthor>("Bo", 2, 2, false);
  // The copy keeps its class and its original attributes; only the author and the time are
  // replaced, which is enough to make it unequal to the first.
  auto moved = change->copyBySettingAuthor(other, 99);
  ASSERT_TRUE(pf::cast<LWParagraphAttributesChange>(moved));
  EXPECT_EQ(moved->author().get(), other.get());
  EXPECT_TRUE(moved->originalAttributes()->isEqual(change->originalAttributes()));
  EXPECT_FALSE(moved->isEqual(change.get()));
  // Records of two levels with equal contents are not equal.
  auto character = pf::make<LWCharacterAttributesChange>(author, 12, change->originalAttributes());
  EXPECT_FALSE(character->isEqual(change.get()));

  // Written and read: the list level is "list-level"; a section change with no attributes reads back empty.
  auto empty = pf::make<LWSectionAttributesChange>(author, 5, nullptr);
  auto pair = pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{
      pf::make<LWParagraphAttributesChange>(author, 12, dict({{kListLevelKey, pf::Number::withInt(3)}}).get()), empty});
  auto root = pf::make<pf::MutableDictionary>();
  root->setObject(pair, "value");
  auto wrapper = LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());
  std::string xml = values_test::mainXML(*wrapper);
  EXPECT_NE(xml.find("<list-level"), std::string::npos) << xml;
  // One builder reads both elements, though it is taken from the paragraph class. The section
  // change still comes back as its own class.
  auto back = pf::cast<pf::Array>(values_test::unarchive(
      wrapper, LWXMLNSArrayBuilder::builderWithElementBuilder(LWParagraphAttributesChange::xmlBuilder())));
  ASSERT_TRUE(back && back->count() == 2) << xml;
  auto* paragraph = pf::cast<LWParagraphAttributesChange>(back->objectAtIndex(0));
  auto* section = pf::cast<LWSectionAttributesChange>(back->objectAtIndex(1));
  ASSERT_TRUE(paragraph && section) << xml;
  EXPECT_TRUE(paragraph->originalAttributes()->objectForKey(kListLevelKey)) << xml;
  EXPECT_EQ(paragraph->timeStamp(), 12);
  // The change was made with null attributes, yet the accessor gives an empty dictionary after
  // reading, so it can be asked directly.
  EXPECT_TRUE(section->originalAttributes()->isEmpty());
  EXPECT_TRUE(paragraph->author()->isEqual(author.get()));
}

/*
 * Exercises the citation value that holds a temporary text, a final text and an XML record, with
 * groups in the temporary text separated by semicolons. Calls that change the text return a
 * citation to work with, so the tests compare receiver and result; adapting to surrounding
 * attributes is the exception and alters the object itself. The cases follow a citation from group
 * counting and drop positions through rendering, verification against its record and merging, to
 * both archive forms. The helpers at the top supply texts, records and unstyled citations for most
 * of them.
 */
#include <gtest/gtest.h>

#include "model/citations/LWExternalCitation.h"
#include "model/objects/LWInlineDate.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/ModelTextTestSupport.h"
#include "model/values/LWSequentialValueClasses.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

pf::Ref<pf::AttributedString> text(const char* s, pf::Ref<pf::Dictionary> attributes = nullptr) {
  return pf::make<pf::AttributedString>(pf::String(s), attributes);
}

// The space and line breaks between elements give the parser text nodes beside the records, which
// the number extraction has to step over. Numbers 12 and 34 are read back as "12;34".
std::string records(std::initializer_list<const char*> numbers) {
  std::string xml = "<xml>\n <records>";
  for (const char* n : numbers) xml += std::string("<record><rec-number>") + n + "</rec-number><title>T</title></record>\n";
  return xml + "</records></xml>";
}

// The final text is empty and the one flag set is the one dontEnclose reports, so these citations
// start out showing their temporary text.
pf::Ref<LWExternalCitation> citation(const char* temp, const std::string& record) {
  return pf::make<LWExternalCitation>(text(temp), text(""), pf::String::fromUTF8(record), false, false, true, false, 0);
}

}  // namespace

TEST(LWExternalCitation, GroupsAndDropPositions) {
  struct {
    const char* temp;
    uint32_t groups;
  } cases[] = {{"", 1}, {"{Smith}", 1}, {"{A};{B}", 2}, {"{A};{B};{C}", 3}, {";", 2}};
  // The count is the number of semicolons plus one, whatever stands around them: the empty text
  // still gives 1 and a lone ";" gives 2.
  for (const auto& c : cases) EXPECT_EQ(citation(c.temp, "")->groupCount(), c.groups) << c.temp;

  auto three = citation("{A};{B};{C}", "");  // groups start at 0, 4, 8; the end is 11
  EXPECT_EQ(three->closestComponentIndexForOffset(1), 0u);
  EXPECT_EQ(three->closestComponentIndexForOffset(2), 0u);  // a tie keeps the earlier start
  // Offset 6 is two away from both 4 and 8, so the tie rule gives group 1. Offset 10 is two away
  // from 8 but one from the end at 11, which yields 3, one past the last group and therefore the
  // place to append.
  EXPECT_EQ(three->closestComponentIndexForOffset(6), 1u);
  EXPECT_EQ(three->closestComponentIndexForOffset(10), 3u);
  EXPECT_EQ(three->characterOffsetForComponantIndex(3), 11u);
  EXPECT_EQ(three->characterOffsetForComponantIndex(2), 8u);
  // Offset 10 snaps to the end, which is reported as a trailing edge; offset 5 snaps back to the
  // group start at 4, a leading edge.
  EXPECT_FALSE(three->quantizeDropLocationCharacterEdge(10).fLeadingEdge);
  EXPECT_TRUE(three->quantizeDropLocationCharacterEdge(5).fLeadingEdge);
}

TEST(LWExternalCitation, RenderingAndTheRunInTheText) {
  auto empty = citation("", "");
  // A citation with nothing to show still takes up one character in both forms, so the text keeps
  // a place for it. The two forms use different private-use characters.
  EXPECT_EQ(empty->renderedString()->string(), pf::String(u"\uF41A"));
  EXPECT_EQ(empty->modelString(nullptr)->string(), pf::String(u"\uF6FE"));
  // Passing true switches the display to the final text, and the rendered string then ends in a
  // closing marker, U+F41B.
  auto shown = citation("{A}", "")->citationBySettingNewFinalCitation(*text("[1]"), true);
  EXPECT_EQ(shown->renderedString()->string(), pf::String(u"[1]\uF41B"));
  EXPECT_TRUE(shown->dontEnclose());
  auto run = shown->modelString(nullptr);
  EXPECT_EQ(run->length(), 4u);
  // Index 3 is the last of the four characters, after the three of "[1]". The attribute there must
  // lead back to this very object, not to an equal copy.
  EXPECT_EQ(run->attributeAtIndex(kInlineExternalCitationKey, 3).get(), shown.get());
  // Identifications are handed out in sequence, so the citation built here gets the number right
  // after the one shown has. Rendering and making the model string in between must not use one up.
  EXPECT_EQ(shown->identification(), citation("{A}", "")->identification() - 1);
}

TEST(LWExternalCitation, VerificationAndEditingTheShownText) {
  const std::string two = records({"12", "34"});
  auto verified = citation("{A};{B}", two);
  // Verification needs a record number for every group: two numbers match "{A};{B}", but the same
  // record fails for the single group "{A}", and so does an empty record.
  EXPECT_EQ(verified->recordIDs(), pf::String("12;34"));
  EXPECT_TRUE(verified->isVerified());
  EXPECT_FALSE(citation("{A};{B}", "")->isVerified());
  EXPECT_FALSE(citation("{A}", two)->isVerified());

  auto bold = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"bold", pf::box("yes")}});
  // The trailing x takes the place of the closing marker, and the setter drops that last character
  // whatever it is. What remains equals the old temporary text, so a change of attributes alone
  // keeps the record and the identification.
  auto restyled = verified->citationBySettingNewRenderedString(*text("{A};{B}x", bold));
  EXPECT_EQ(restyled->xmlRecord(), verified->xmlRecord());
  EXPECT_EQ(restyled->identification(), verified->identification());
  // Once the temporary text itself differs, the old record no longer describes it and is
  // discarded, which also ends verification.
  auto changed = verified->citationBySettingNewRenderedString(*text("{A};{C}x"));
  EXPECT_TRUE(changed->xmlRecord().isNull());
  EXPECT_FALSE(changed->isVerified());

  auto final = verified->citationBySettingNewFinalCitation(*text("[1, 2]"), true);
  // While the final text is displayed, an edit goes to that text alone. The temporary text and its
  // record stay as they were, so the citation remains verified.
  auto editedFinal = final->citationBySettingNewRenderedString(*text("[1-2]x"));
  EXPECT_EQ(editedFinal->finalCitation()->string(), pf::String("[1-2]"));
  EXPECT_EQ(editedFinal->tempCitation()->string(), pf::String("{A};{B}"));
  EXPECT_TRUE(editedFinal->isVerified());
}

TEST(LWExternalCitation, GroupsMergeWithTheirRecords) {
  auto receiver = citation("{A};{B}", records({"12", "34"}));
  auto other = citation("{C}", records({"56"}));
  // Index 1 is a position between groups, here after "{A}". Text and records have to be spliced at
  // the same position, or the numbers would no longer line up with their groups.
  auto merged = receiver->citationByInsertingCitation(*other, 1);
  EXPECT_EQ(merged->tempCitation()->string(), pf::String("{A};{C};{B}"));
  EXPECT_EQ(merged->recordIDs(), pf::String("12;56;34"));
  EXPECT_TRUE(merged->isVerified());
  EXPECT_EQ(merged->identification(), receiver->identification());
  EXPECT_FALSE(merged->renderAsFinal());

  EXPECT_EQ(receiver->citationByInsertingCitation(*other, 0)->recordIDs(), pf::String("56;12;34"));
  // An index equal to the group count appends. One beyond it, 3 for two groups, is refused by
  // returning the receiver itself, which is why the next check compares pointers.
  EXPECT_EQ(receiver->citationByInsertingCitation(*other, 2)->tempCitation()->string(), pf::String("{A};{B};{C}"));
  EXPECT_EQ(receiver->citationByInsertingCitation(*other, 3).get(), receiver.get());
  // An unverified side gives the empty record.
  auto unverified = citation("{C}", "");
  // Keeping just the receiver's numbers would leave a record that covers two of three groups.
  EXPECT_EQ(receiver->citationByInsertingCitation(*unverified, 1)->xmlRecord(), pf::String(""));
}

TEST(LWExternalCitation, MalformedRecordsAreDroppedNotWalked) {
  struct {
    const char* record;
    const char* ids;
  } cases[] = {
      {"<xml><records>junk<record><rec-number>7</rec-number></record></records></xml>", "7"},
      {"<xml><records><record><rec-number><b>7</b></rec-number></record><record><rec-number>8</rec-number></record>"
       "</records></xml>",
       "8"},
      {"<xml><records><record><title>no number</title></record></records></xml>", ""},
      {"<xml>text only</xml>", ""},
      {"<xml/>", ""},
      {"not xml at all <<", ""},
      {"<xml><records><record><rec-number/></record></records></xml>", ""},
  };
  // Stray text before a record is skipped, and a number wrapped in a further element counts as
  // missing without stopping the search, so the 8 in the following record is still found. Input
  // that does not parse gives the same empty result as a document without records.
  for (const auto& c : cases)
    EXPECT_EQ(LWExternalCitation::extractRecordIDsFromXMLRecord(c.record), pf::String(c.ids)) << c.record;
}

TEST(LWExternalCitation, XMLRoundTripWithTheRecordAsASideFile) {
  auto original = pf::make<LWExternalCitation>(text("{A};{B}"), text("[1, 2]"), pf::String::fromUTF8(records({"12", "34"})),
                                               true, true, false, true, 0);
  auto package = values_test::archive(original.get());
  ASSERT_TRUE(package->isDirectory());
  // The record is stored in a file of its own beside the value's XML, which turns the package into
  // a directory.
  ASSERT_TRUE(package->fileWrapperForKey("Bibliographic References"));
  auto back = pf::cast<LWExternalCitation>(values_test::unarchive(package, LWExternalCitation::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(original.get(), false)) << values_test::valueXML(original.get());
  // Reading hands out a fresh identification, so deep equality has to leave that number out of the
  // comparison.
  EXPECT_NE(back->identification(), original->identification());
  EXPECT_TRUE(back->isVerified());

  auto bare = pf::cast<LWExternalCitation>(values_test::readValueXML("", LWExternalCitation::xmlBuilder()));
  ASSERT_TRUE(bare);
  // An element without content still gives a usable citation, with a visible placeholder as its
  // temporary text.
  EXPECT_EQ(bare->tempCitation()->string(), pf::String("???"));
  EXPECT_FALSE(bare->renderAsFinal());
  EXPECT_EQ(bare->xmlRecord(), pf::String(""));
}

TEST(LWExternalCitation, RelatedStylesOfBothTexts) {
  auto temp = model_test::text({{u"{A}", {{kCharacterStyleKey, model_test::value("T")}}}});
  auto final = model_test::text({{u"[1]", {{kCharacterStyleKey, model_test::value("F")}}}});
  auto cited = pf::make<LWExternalCitation>(temp, final, "", true, false, false, false, 0);
  auto set = pf::make<model_test::TestStyleSet>();
  // The search starts from the run in the text and goes through the attached citation into both of
  // its texts. The final text is the one on display, yet the style of the hidden temporary text
  // must be collected as well, and it comes first.
  addRelatedStylesToStyleSet(*cited->modelString(nullptr), set.get(), false);
  ASSERT_EQ(set->added.size(), 2u);
  EXPECT_EQ(set->added[0]->description(), pf::String("T"));
  EXPECT_EQ(set->added[1]->description(), pf::String("F"));
}

TEST(LWExternalCitation, CachesFollowTheOneInPlaceChange) {
  auto cited = citation("{A};{B}", records({"12", "34"}));
  // This raw pointer is used just up to the adaptation below, which replaces the cached string it
  // points to.
  pf::AttributedString* first = cited->renderedString();
  EXPECT_EQ(cited->renderedString(), first);
  // Comparing addresses shows that the second call returns the stored string instead of extracting
  // the numbers again.
  EXPECT_EQ(&cited->recordIDs(), &cited->recordIDs());
  EXPECT_FALSE(first->attributeAtIndex(kCharacterStyleKey, 0));
  // Stored without styles, the citation takes the attributes around it; its rendered string follows.
  auto around = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, pf::box("Body")}});
  cited->adaptToSurroundingAttributesIfNeeded(around.get());
  // The cached string was built before the change, so finding the style here proves that it was
  // rebuilt. The shown text itself stays the same.
  EXPECT_TRUE(cited->renderedString()->attributeAtIndex(kCharacterStyleKey, 0));
  EXPECT_EQ(cited->renderedString()->string(), pf::String(u"{A};{B}\uF41B"));
  // Once styled, it is left alone.
  auto other = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kCharacterStyleKey, pf::box("Other")}});
  pf::AttributedString* styled = cited->renderedString();
  cited->adaptToSurroundingAttributesIfNeeded(other.get());
  // The same pointer means that nothing was rebuilt, so the second set of attributes was not taken
  // over.
  EXPECT_EQ(cited->renderedString(), styled);
  EXPECT_EQ(cited->recordIDs(), pf::String("12;34"));
}

TEST(LWExternalCitation, OldSequentialForm) {
  // The final text, the record and the flag for showing the final text are all set here, because
  // the old form does not carry them and they must come back empty or off. The other three flags
  // survive.
  auto cited = pf::make<LWExternalCitation>(text("{Old}"), text("[9]"), "record", true, true, false, true, 0);
  std::string reason;
  auto data = pf::SequentialArchiver::archivedDataWithRootObject(cited.get(), LWSequentialValueClasses::registry(), &reason);
  ASSERT_TRUE(data) << reason;
  auto back = pf::cast<LWExternalCitation>(
      pf::SequentialUnarchiver::unarchiveObjectWithData(*data, LWSequentialValueClasses::registry(), &reason));
  ASSERT_TRUE(back) << reason;
  EXPECT_EQ(back->tempCitation()->string(), pf::String("{Old}"));
  EXPECT_TRUE(back->selfRemove());
  EXPECT_FALSE(back->dontEnclose());
  EXPECT_TRUE(back->suppressSuperscript());
  EXPECT_FALSE(back->renderAsFinal());
  EXPECT_EQ(back->finalCitation()->length(), 0u);
  EXPECT_EQ(back->xmlRecord(), pf::String(""));

  // The inline date goes through the same registry, which maps its class for writing and for
  // reading.
  auto date = pf::make<LWInlineDate>(kLWDateTypeDocumentOpening, "d.M.y");
  auto dateData = pf::SequentialArchiver::archivedDataWithRootObject(date.get(), LWSequentialValueClasses::registry(), &reason);
  ASSERT_TRUE(dateData) << reason;
  auto dateBack = pf::cast<LWInlineDate>(
      pf::SequentialUnarchiver::unarchiveObjectWithData(*dateData, LWSequentialValueClasses::registry(), &reason));
  ASSERT_TRUE(dateBack) << reason;
  EXPECT_TRUE(dateBack->isDeeplyEqual(date.get(), false));
}

// Every text model object of one document archive, written together and read back deeply equal.

#include <gtest/gtest.h>


#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/notes/LWNote.h"
#include "model/notes/ModelObjectsTestSupport.h"
#include "model/references/LWReference.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// Builds a set of linked objects, stores them under separate keys in one dictionary, archives that
// dictionary as XML and reads it back with a builder for each key. The keys in the root, in the
// builder list and in the comparisons have to agree, so a new object needs an entry in each. Most
// values are compared directly, while the table comes back as an array of pieces and is checked
// separately. The last check looks at identity instead of equality, to show that sharing between
// objects survives.
TEST(LWTextObjectsArchive, EveryObjectInOneArchiveRoundTrips) {
  styles_test::FontRegistration fonts;
  auto style = LWNoteStyle::styleWithNoteStyleName("Notes", LWCharacterStyle::styleWithCharacterStyleName("N").get(),
                                                   LWParagraphStyle::styleWithParagraphStyleName("P").get());
  auto streamAttributes = pf::make<pf::Dictionary>(
      std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, pf::Ref<pf::Object>(style)}});
  // This single instance goes into both the container and the note. Giving each its own equal
  // stream would defeat the pointer comparison at the end.
  auto stream = pf::make<LWNoteStream>("Footnotes", "NS-1", streamAttributes.get(), "", 1);
  auto notes = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream},
                                               LWFloat::floatWithNumber(100), LWBool::no(), LWBool::yes(), nullptr,
                                               nullptr);
  auto note = pf::make<LWNote>(pf::AttributedString(pf::String(u"A note\u0003")), stream);
  auto cell = pf::make<LWTableCell>(LWGridRectMake(0, 0, 2, 1), pf::AttributedString(pf::String(u"cell\u0003")),
                                    LWCellVerticalAlignment::middle(), 1.0f, LWBackgroundColor::clearColor(), nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr);
  // The cell's extent of 2 by 1 matches the grid, which has two entries in its first list and one
  // in its second. The same cell is also stored under its own key, so it is reached both directly
  // and through the table.
  auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell}, LWTableGrid({50, 60}, {12}, 0, true), 1.0f,
                                 1.0f, 9);
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, pf::AttributedString(pf::String("Intro")),
                                         pf::String("at-9"), 0, 8);
  auto format = pf::make<LWReferenceFormat>(
      std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String("Page"));
  // The reference uses the same string, at-9, as the autotitle above, and its format object is
  // also stored separately in the root.
  auto reference = pf::make<LWReference>("at-9", format, "xr-1", 2);

  auto root = pf::make<pf::MutableDictionary>();
  root->setObject(notes, "notes");
  root->setObject(note, "note");
  root->setObject(table, "table");
  root->setObject(cell, "cell");
  root->setObject(setup, "setup");
  // This flow already belongs to the setup, so the archive meets it twice: once inside the setup
  // and once as a value of the root.
  root->setObject(setup->levels()[0][0], "flow");
  root->setObject(autotitle, "autotitle");
  root->setObject(reference, "reference");
  root->setObject(format, "format");
  auto wrapper = LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());

  // Each key is paired with the builder for the class stored under it, because the builders decide
  // what the elements are read as.
  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({
      {"notes", LWNoteStreamContainer::xmlBuilder()},
      {"note", LWNote::xmlBuilder()},
      {"table", LWTable::xmlBuilder()},
      {"cell", LWTableCell::xmlBuilder()},
      {"setup", LWAutotitleSetup::xmlBuilder()},
      {"flow", LWAutotitleFlow::xmlBuilder()},
      {"autotitle", LWAutotitle::xmlBuilder()},
      {"reference", LWReference::xmlBuilder()},
      {"format", LWReferenceFormat::xmlBuilder()},
  });
  auto back = pf::cast<pf::Dictionary>(
      LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(wrapper, rootBuilder, nullptr));
  ASSERT_TRUE(back);
  // The table is missing from this list because its value is read as an array, which would not
  // compare equal to the table that was written.
  for (const char* key : {"notes", "note", "cell", "setup", "flow", "autotitle", "reference", "format"})
    EXPECT_TRUE(LWIsDeeplyEqual(back->objectForKey(key), root->objectForKey(key), false)) << key;
  // This table is expected to come back as exactly one piece. The count is asserted before the
  // piece is taken out and compared with the original.
  auto pieces = back->objectForKeyOfClass<pf::Array>("table");
  ASSERT_TRUE(pieces && pieces->count() == 1);
  EXPECT_TRUE(table->isDeeplyEqual(pieces->objectAtIndex(0), false));
  // The note and the container share one stream, as they did when written.
  EXPECT_EQ(back->objectForKeyOfClass<LWNote>("note")->stream(),
            back->objectForKeyOfClass<LWNoteStreamContainer>("notes")->streams()[0].get());
}

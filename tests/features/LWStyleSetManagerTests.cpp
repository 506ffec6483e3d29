// The application-wide style sets: the folder round trip, older and newer file forms, the file name winning, files
// that are skipped and kept, set names that become file names, the bracket and its notifications, the factory set,
// lookups and the front client's menu flags.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "features/styles/LWMappingStyleContext.h"
#include "features/styles/LWStyleSetManager.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/StylesTestSupport.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The path is asked for at each call and not kept, because SetUp and TearDown remove the folder
// between tests.
fs::path folder() {
  return pf::pathFromString(LWApplicationSupportResourceManager::sharedManager()->composeReasourceFolderPathWhileCreatingFolders(
      LWStyleSetManager::Folder));
}

// fileOf("Report") is Report.sset directly inside folder(). The name is joined as it stands, so
// callers pass names that are already fit to be file names.
fs::path fileOf(const char* name) { return folder() / (std::string(name) + ".sset"); }

// A valid set: one style of each kind, the paragraph style over the character style.
pf::Ref<LWStyleSet> validSet(const char* name, const char* paragraphName = "Normal") {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String(name));
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto normal = LWParagraphStyle::styleWithParagraphStyleName(pf::String(paragraphName));
  // The same body object goes to the paragraph, list, page and note styles, so every style
  // referred to is itself a member of the set. The round trip below depends on this sharing.
  normal->setCharacterStyle(body.get());
  set->addStyle(body.get());
  set->addStyle(normal.get());
  set->addStyle(LWListStyle::styleWithListStyleName("List", body.get()).get());
  set->addStyle(LWSectionStyle::styleWithSectionStyleName("Section").get());
  set->addStyle(LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get()).get());
  set->addStyle(LWNoteStyle::styleWithNoteStyleName("Note", body.get(), normal.get()).get());
  return set;
}

// Callers check the result for null before they look up keys, so an unreadable file fails the test
// instead of ending the program.
pf::Ref<pf::Dictionary> fileDictionary(const fs::path& path) {
  return pf::cast<pf::Dictionary>(pf::PropertyList::readFromFile(path));
}

// Writes a set file by hand, past the manager, so that a test chooses exactly which keys the file
// has.
void writeDictionary(const fs::path& path, std::initializer_list<std::pair<const char*, pf::Ref<pf::Object>>> entries) {
  auto dictionary = pf::make<pf::MutableDictionary>();
  for (const auto& [key, value] : entries) dictionary->setObject(value, pf::String(key));
  fs::create_directories(path.parent_path());
  // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void. A
  // failure is recorded, but the calling test goes on.
  ASSERT_TRUE(pf::PropertyList::writeToFile(dictionary.get(), path, pf::PropertyList::Format::XML));
}

// Keeps list order, so one comparison with a vector checks names, order and count together. The
// cast relies on the list holding nothing but style sets.
std::vector<pf::String> namesOf(const LWStyleSetManager& manager) {
  std::vector<pf::String> names;
  for (const pf::Ref<pf::Object>& object : *manager.styleSets()) names.push_back(static_cast<LWStyleSet*>(object.get())->name());
  return names;
}

// Each test starts without the folder and leaves none behind, so files stored by one test can't be
// loaded by the next. As a member, the font registration is made before SetUp runs and ends after
// TearDown.
class LWStyleSetManagerTest : public testing::Test {
 protected:
  void SetUp() override { pf::removeItem(folder()); }
  void TearDown() override { pf::removeItem(folder()); }
  styles_test::FontRegistration fonts;
};

// One manager stores two sets, a second one that has only the files to go by loads them, and then
// a rename and a shorter array are applied to the loaded list.
TEST_F(LWStyleSetManagerTest, FolderRoundTripKeepsSetsAndDeletesOnlyWhatWasRemoved) {
  pf::Ref<LWStyleSet> original = validSet("Report");
  {
    LWStyleSetManager manager;
    manager.loadStyleSets();  // empty folder: an empty list
    EXPECT_TRUE(manager.styleSets()->isEmpty());
    // No storeStyleSets call follows, yet the copy of Report.sset below needs the file on disk:
    // adding a set must be enough to have it written.
    manager.addGlobalStyleSet(original.get());
    manager.addGlobalStyleSet(validSet("Letter").get());
  }
  // A file in a subfolder is neither read nor deleted.
  fs::create_directories(folder() / "Old");
  fs::copy_file(fileOf("Report"), folder() / "Old" / "Kept.sset");

  LWStyleSetManager manager;
  manager.loadStyleSets();
  // The sets were added as Report, Letter and come back as Letter, Report: the loaded list is in
  // order of name, not of adding.
  EXPECT_EQ(namesOf(manager), (std::vector<pf::String>{"Letter", "Report"}));
  LWStyleSet* report = manager.styleSetNamed("Report");
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->isDeeplyEqual(original.get(), false));
  // Inside one file the paragraph style and the page style share the one character style.
  auto* normal = static_cast<LWParagraphStyle*>(report->styles(LWStyleKind::paragraph)->objectAtIndex(0));
  EXPECT_EQ(normal->characterStyle(), report->styles(LWStyleKind::character)->objectAtIndex(0));
  // Styles of two files are never shared.
  EXPECT_NE(manager.styleSetNamed("Letter")->styles(LWStyleKind::character)->objectAtIndex(0),
            report->styles(LWStyleKind::character)->objectAtIndex(0));

  // Renaming removes the old file and writes the new one; removing a set removes its file.
  EXPECT_EQ(manager.renameGlobalStyleSet(report, "Thesis"), "Thesis");
  // No store is asked for between the rename and these checks, so the rename itself has to bring
  // the folder up to date.
  EXPECT_FALSE(fs::exists(fileOf("Report")));
  EXPECT_TRUE(fs::exists(fileOf("Thesis")));
  // Letter is removed by being left out of the new array. The reference made here keeps report
  // alive while the manager's old list is replaced.
  manager.setStyleSetArray(pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{pf::Ref<pf::Object>(report)}).get());
  manager.storeStyleSets();
  EXPECT_FALSE(fs::exists(fileOf("Letter")));
  EXPECT_TRUE(fs::exists(folder() / "Old" / "Kept.sset"));
}

// The file is called Outside, the set archived in it Inside, and only the older key StyleSet:2 is
// present. After load, change and store the file must carry both keys, so a program that knows
// only the older one still finds it.
TEST_F(LWStyleSetManagerTest, OlderFormGainsTheCurrentKeyAndFileNameWins) {
  pf::Ref<LWStyleSet> stored = validSet("Inside");
  writeDictionary(fileOf("Outside"),
                  {{"StyleSet:2", LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(stored.get())}});
  LWStyleSetManager manager;
  manager.loadStyleSets();
  ASSERT_EQ(namesOf(manager), (std::vector<pf::String>{"Outside"}));
  // The new name tells the two forms apart: if the older key kept its first content and were read
  // before the current one, the last check would see Body instead of Changed.
  static_cast<LWCharacterStyle*>(manager.styleSetNamed("Outside")->styles(LWStyleKind::character)->objectAtIndex(0))
      ->setName("Changed");
  manager.storeStyleSets();
  pf::Ref<pf::Dictionary> file = fileDictionary(fileOf("Outside"));
  ASSERT_NE(file, nullptr);
  EXPECT_NE(file->objectForKey("StyleSet:2"), nullptr);
  EXPECT_NE(file->objectForKey("StyleSet:4"), nullptr);
  LWStyleSetManager again;
  again.loadStyleSets();  // the current key is read first
  EXPECT_EQ(static_cast<LWStyle*>(again.styleSetNamed("Outside")->styles(LWStyleKind::character)->objectAtIndex(0))
                ->name(),
            "Changed");
}

// Three ways for a file to give no set: a StyleSet:4 value that is no archive of a set, a
// dictionary with only a later key, and text that is no property list. A store must neither
// rewrite nor delete them, although none is in the list.
TEST_F(LWStyleSetManagerTest, SkippedFilesAreKeptAndTheirNamesTaken) {
  const std::string garbage = "<plist version='1.0'><dict><key>StyleSet:4</key><data>AAECAw==</data></dict></plist>";
  tavren_test::writeFile(fileOf("Damaged"), garbage);
  // The file has StyleSet:5 and neither StyleSet:2 nor StyleSet:4, the two keys a set is loaded
  // from in the test above.
  writeDictionary(fileOf("Newer"), {{"StyleSet:5", pf::Data::withBytes("x", 1)}});
  tavren_test::writeFile(fileOf("NotAList"), "not a property list");
  LWStyleSetManager manager;
  manager.loadStyleSets();
  EXPECT_TRUE(manager.styleSets()->isEmpty());
  // Skipped files are remembered apart from the list of sets, which stays empty. Their names still
  // count when a new set needs a file name.
  EXPECT_EQ(manager.skippedFileNames().size(), 3u);
  manager.addGlobalStyleSet(validSet("Newer").get());  // a skipped file's name is taken
  // The list held no set called Newer, but taking the plain name would have put the new set into
  // the skipped file.
  EXPECT_EQ(namesOf(manager), (std::vector<pf::String>{"Newer 2"}));
  manager.storeStyleSets();
  // Compared as raw text, because a file that was parsed and written back could differ even with
  // the same keys.
  EXPECT_EQ(tavren_test::readFile(fileOf("Damaged")), garbage);
  pf::Ref<pf::Dictionary> newer = fileDictionary(fileOf("Newer"));
  ASSERT_NE(newer, nullptr);
  // Still one key. Adding StyleSet:4 here, as the store does for a file of the older form, would
  // make it 2.
  EXPECT_EQ(newer->count(), 1u);
  EXPECT_TRUE(fs::exists(fileOf("NotAList")));
}

// Naming is checked from two sides: first the acceptance test and the name generator by
// themselves, then add and rename, whose result must show both in the set's name and in the
// folder.
TEST_F(LWStyleSetManagerTest, SetNamesBecomeSafeUniqueFileNames) {
  struct Row {
    const char16_t* name;
    bool acceptable;
  };
  // The refused rows are the empty name, a path separator, the parent folder entry, a leading dot,
  // and three control characters: a tab, U+007F and U+0085. Hebrew letters and a space are
  // accepted.
  for (const Row& row : {Row{u"Report", true}, Row{u"דוח שנתי", true}, Row{u"", false}, Row{u"a/b", false},
                         Row{u"..", false}, Row{u".hidden", false}, Row{u"tab\there", false}, Row{u"bell\x7f", false},
                         Row{u"c1\x85", false}}) {
    EXPECT_EQ(LWStyleSetManager::isAcceptableSetName(pf::String(row.name)), row.acceptable) << pf::String(row.name).utf8();
  }
  // 260 ASCII letters are 260 bytes in UTF-8, more than the 255 that the length check further down
  // allows for.
  EXPECT_FALSE(LWStyleSetManager::isAcceptableSetName(pf::String::fromUTF8(std::string(260, 'x'))));

  LWStyleSetManager manager;
  // Both names are taken before the generator is asked, so the requests for them below must come
  // back with a number.
  manager.addGlobalStyleSet(validSet("untitled style set").get());
  manager.addGlobalStyleSet(validSet("Report copy").get());
  // The plain name counts as the first, so numbering starts at 2.
  EXPECT_EQ(manager.generateUniqueSetName("untitled style set"), "untitled style set 2");
  EXPECT_EQ(manager.generateUniqueSetName("Report copy"), "Report copy 2");
  // An empty request falls back to the untitled name and, as that is taken, gets its number too.
  EXPECT_EQ(manager.generateUniqueSetName(""), "untitled style set 2");
  // Each slash becomes a hyphen, which gives "..-..-etc-passwd", and the leading dots are dropped.
  // The dots in the middle stay, since without separators they no longer name a folder.
  EXPECT_EQ(manager.generateUniqueSetName("../../etc/passwd"), "-..-etc-passwd");
  // The length is measured in UTF-8 bytes, and ten more must still fit into 255, so a result of up
  // to 245 bytes passes.
  EXPECT_EQ(manager.generateUniqueSetName(pf::String::fromUTF8(std::string(400, 'y'))).utf8().size() + 10 <= 255u, true);

  // A document's set made global under a hostile or taken name stays inside the folder, in a file of its own.
  pf::Ref<LWStyleSet> hostile = validSet("../Escape");
  // Adding changes the name of the very object passed in, so the caller reads the chosen name from
  // its own reference.
  manager.addGlobalStyleSet(hostile.get());
  EXPECT_EQ(hostile->name(), "-Escape");
  pf::Ref<LWStyleSet> twin = validSet("Report copy");
  manager.addGlobalStyleSet(twin.get());
  EXPECT_EQ(twin->name(), "Report copy 2");
  // The return value is the name really given, which can differ from the one asked for. The next
  // rename must also give up this one: the listing at the end has no "untitled style set 2.sset".
  EXPECT_EQ(manager.renameGlobalStyleSet(twin.get(), "untitled style set"), "untitled style set 2");
  EXPECT_EQ(manager.renameGlobalStyleSet(twin.get(), "a/b"), "a-b");
  // This is where the name "../Escape" would have led if joined to the folder unchanged.
  EXPECT_FALSE(fs::exists(folder().parent_path() / "Escape.sset"));
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder())) files.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no specified order. Strings sort by byte, so the
  // hyphen comes first, then the capital R, then the small letters.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"-Escape.sset", "Report copy.sset", "a-b.sset", "untitled style set.sset"}));
}

// Records the manager's notifications, in order.
struct Recorder {
  // Adds one observer per style kind, and they all append to the same vector, which keeps the
  // posting order across kinds. The callbacks hold this, so a Recorder must not be copied or
  // moved.
  Recorder() {
    for (int k = 0; k < LWStyleKindCount; ++k) {
      tokens.push_back(pf::NotificationCenter::defaultCenter().addObserver(
          nullptr, LWStyleSetManager::containmentNotificationName(static_cast<LWStyleKind>(k)), nullptr,
          [this](const pf::Notification& n) { names.push_back(n.name()); }));
    }
  }
  // Runs before the vectors are destroyed, so no callback can reach a names that is gone. It also
  // keeps each Recorder to its own stretch of the test.
  ~Recorder() {
    for (auto token : tokens) pf::NotificationCenter::defaultCenter().removeObserverToken(token);
  }
  std::vector<pf::String> names;
  std::vector<pf::NotificationCenter::Token> tokens;
};

// The bracket is opened on the set, not on the manager. With no manager bracket open, each call
// counts as one store; within one it counts as none until that closes.
void addParagraphStyle(LWStyleSet& set, const char* name) {
  set.startModification();
  set.addStyle(LWParagraphStyle::styleWithParagraphStyleName(pf::String(name)).get());
  set.endModification();
}

// Brackets are closed in three situations: inside an outer one, without one, and after a surplus
// close. Stores and notifications are checked side by side, since each must happen once per
// outermost bracket.
TEST_F(LWStyleSetManagerTest, OneStoreAndOneNotificationPerKindPerOuterBracket) {
  LWStyleSetManager manager;
  pf::Ref<LWStyleSet> sets[] = {validSet("A"), validSet("B"), validSet("C")};
  // The sets are added before the Recorder exists and before storeCount is read, so whatever
  // adding stores or posts stays out of the figures.
  for (auto& set : sets) manager.addGlobalStyleSet(set.get());
  {
    Recorder recorder;
    const uint64_t stores = manager.storeCount();
    {
      // The bracket is bound to the scope and closes at the brace below, after the checks that
      // nothing has been posted or stored yet.
      const LWStyleSetManager::Modification outer(manager);
      for (auto& set : sets) addParagraphStyle(*set, "Extra");
      // Lists before characters inside the bracket: the posting order is fixed all the same.
      sets[0]->startModification();
      sets[0]->addStyle(LWListStyle::styleWithListStyleName("More", nullptr).get());
      sets[0]->addStyle(LWCharacterStyle::styleWithCharacterStyleName("More").get());
      sets[0]->endModification();
      // Four inner brackets have been closed by now, three of them in addParagraphStyle, and the
      // outer one still holds everything back.
      EXPECT_TRUE(recorder.names.empty());
      EXPECT_EQ(manager.storeCount(), stores);
    }
    EXPECT_EQ(manager.storeCount(), stores + 1);
    // Three paragraph styles were added to three sets, yet the paragraph notification comes once:
    // changes are gathered by kind, not by style or set.
    EXPECT_EQ(recorder.names, (std::vector<pf::String>{"LWStyleSetManagerChangedCharacterStyleContainment",
                                                       "LWStyleSetManagerChangedParagraphStyleContainment",
                                                       "LWStyleSetManagerChangedListStyleContainment"}));
  }
  {
    Recorder recorder;
    const uint64_t stores = manager.storeCount();
    for (auto& set : sets) addParagraphStyle(*set, "Another");
    // Without an outer bracket each set's own bracket is the outermost, so three calls give three
    // stores and the same notification three times.
    EXPECT_EQ(manager.storeCount(), stores + 3);
    EXPECT_EQ(recorder.names.size(), 3u);
  }
  // An unbalanced close is logged and leaves later brackets working.
  manager.endModification();
  Recorder recorder;
  addParagraphStyle(*sets[1], "After");
  EXPECT_EQ(recorder.names, (std::vector<pf::String>{"LWStyleSetManagerChangedParagraphStyleContainment"}));
  // The stored file holds the styles added.
  LWStyleSetManager reread;
  reread.loadStyleSets();
  EXPECT_NE(reread.styleSetNamed("B")->matchStyleWithName(LWStyleKind::paragraph, "After"), nullptr);
}

// Two reads of one resource must give sets that are equal in content but have identifiers of their
// own, so that a lookup by identifier can't take one for the other.
TEST_F(LWStyleSetManagerTest, FactorySetIsReadWithFreshIdentifiersAndKept) {
  const fs::path factory = pf::resourcesDirectory() / LWStyleSetManager::FactoryResource;
  pf::Ref<LWStyleSet> first = LWStyleSetManager::readFactoryStyleSet(factory);
  pf::Ref<LWStyleSet> second = LWStyleSetManager::readFactoryStyleSet(factory);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->isValidStyleSet());
  EXPECT_NE(first->stylesetID(), second->stylesetID());
  // The last argument, true, leaves identifiers out of the comparison: the styles count as equal
  // here, although the loop below finds their identifiers different.
  for (LWStyleKind kind : {LWStyleKind::character, LWStyleKind::paragraph})
    EXPECT_TRUE(LWIsDeeplyEqual(first->styles(kind), second->styles(kind), true));
  for (const char* name : {"Heading 1", "Heading 2", "Heading 3", "Quotation", "Caption", "Footnote", "Normal"}) {
    LWStyle* a = first->matchStyleWithName(LWStyleKind::paragraph, pf::String(name));
    LWStyle* b = second->matchStyleWithName(LWStyleKind::paragraph, pf::String(name));
    // Stops the test when the resource lacks the name, because the next line asks the style for
    // its identifier.
    ASSERT_NE(a, nullptr) << name;
    EXPECT_NE(a->styleID(), b->styleID()) << name;
  }
  auto* heading = static_cast<LWParagraphStyle*>(first->matchStyleWithName(LWStyleKind::paragraph, "Heading 1"));
  EXPECT_EQ(heading->characterStyle()->mainFontInVariation(0)->family(), "Noto Sans");
  // The paragraph and the character style have the same name but are of different kinds. Comparing
  // pointers shows that the paragraph style refers to the set's own member and not to a copy.
  EXPECT_EQ(heading->characterStyle(), first->matchStyleWithName(LWStyleKind::character, "Heading 1"));

  LWStyleSetManager manager;
  // Both calls must give the same object. Reading the resource anew each time would give two, as
  // first and second above are.
  EXPECT_EQ(manager.getDefaultStyleSet(), manager.getDefaultStyleSet());
  EXPECT_EQ(manager.styleSetWithName("Nowhere", false), nullptr);
  // The flag decides what a failed lookup gives: null with false, the default set with true.
  EXPECT_EQ(manager.styleSetWithName("Nowhere", true), manager.getDefaultStyleSet());
  // The default set stays outside the list even after it has been handed out.
  EXPECT_FALSE(manager.containsStyleSet(manager.getDefaultStyleSet()));
}

TEST_F(LWStyleSetManagerTest, LookupsAndTheFrontClientsMenuFlags) {
  LWStyleSetManager manager;
  pf::Ref<LWStyleSet> invalid = LWStyleSet::styleSetWithName("Empty");
  pf::Ref<LWStyleSet> one = validSet("One");
  pf::Ref<LWStyleSet> two = validSet("Two");
  // Gives two sets one identifier on purpose, so that the lookup by identifier has to choose
  // between them.
  two->setStylesetID(one->stylesetID());
  manager.setStyleSetArray(pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{invalid, one, two}).get());
  // The set without styles stands first in the array and is passed over as not valid.
  EXPECT_EQ(manager.firstValidSet(), one.get());
  EXPECT_EQ(manager.styleSetWithID(one->stylesetID()), one.get());  // the first in list order
  EXPECT_TRUE(manager.containsStyleSet(two.get()));

  // The least a client can be. Object a is the one registered; b is a client that is not in front.
  struct Client final : LWStyleSetManagerClient {
    void setStyleSet(LWStyleSet*) override {}
    LWStyleSet* getSelectedStyleSet() override { return nullptr; }
    bool editingEnabled() override { return true; }
  } a, b;
  // Starts from clear flags, whatever setting the array has done to them.
  manager.clearMenuFlags();
  manager.registerFrontClient(&a);
  EXPECT_TRUE(manager.needToRebuildMenu());
  manager.clearMenuFlags();
  // Registering the client that is already in front, and resigning or adjusting for one that
  // isn't, must leave both flags clear.
  manager.registerFrontClient(&a);
  manager.resignFrontClient(&b);
  manager.adjustForClient(&b);
  EXPECT_FALSE(manager.needToRebuildMenu() || manager.needToAdjustMenu());
  // For the front client this asks only for an adjustment of the menu, not for a rebuild.
  manager.adjustForClient(&a);
  EXPECT_TRUE(manager.needToAdjustMenu() && !manager.needToRebuildMenu());
  manager.resignFrontClient(&a);
  EXPECT_EQ(manager.frontClient(), nullptr);
  EXPECT_TRUE(manager.needToRebuildMenu());
}

// A null answer means that the context has taken the style itself; otherwise the answer is the
// style to use in its place. When duplicating, even the first style is answered with a copy.
TEST(LWMappingStyleContext, UnifiesEqualStylesAndDuplicatesWithFreshIdentifiers) {
  // This test doesn't use the fixture, so it registers the fonts itself.
  styles_test::FontRegistration fonts;
  auto a = LWCharacterStyle::styleWithCharacterStyleName("Body");
  // The flag decides about the identifier: false keeps that of a, true gives a new one. So one
  // copy equals a in everything and the other in content alone.
  auto sameContent = LWCharacterStyle::styleWithCharacterStyle(a.get(), false);
  auto otherID = LWCharacterStyle::styleWithCharacterStyle(a.get(), true);
  LWMappingStyleContext context;
  EXPECT_EQ(context.matchStyleAndRegisterInContext(a.get()), nullptr);
  EXPECT_EQ(context.matchStyleAndRegisterInContext(sameContent.get()).get(), a.get());
  EXPECT_EQ(context.matchStyleAndRegisterInContext(otherID.get()), nullptr);  // another identifier: kept
  // Three styles were offered and two kept: a and otherID.
  EXPECT_EQ(context.styleList()->count(), 2u);

  LWMappingStyleContext duplicating;
  duplicating.setIsDuplicating(true);
  pf::Ref<LWStyle> copy = duplicating.matchStyleAndRegisterInContext(a.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->styleID(), a->styleID());
  // otherID, which the first context kept as a style of its own, gets the copy already made for a.
  EXPECT_EQ(duplicating.matchStyleAndRegisterInContext(otherID.get()), copy);  // equal apart from the identifier
  EXPECT_EQ(duplicating.recentStyles()->count(), 1u);
}

}  // namespace

// Saved find actions, find sets and find expressions: their files, their names, and a saved action run over a
// document file by the command-line tool.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "editing/LWEditableTextModel.h"
#include "editing/LWString.h"
#include "find/actions/LWFindAction.h"
#include "find/actions/LWFindActionManager.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexXML.h"
#include "find/replace/LWRegexReplaceAll.h"
#include "find/replace/LWRegexReplacement.h"
#include "find/search/LWDocumentSearch.h"
#include "foundation/geometry/LWGridGeometry.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWBool.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "storage/StorageTestSupport.h"
#include "support/TestEnvironment.h"

namespace {

using Elements = std::vector<pf::Ref<LWRegex>>;

// Checks saved find actions on three levels: archives and the folders the managers keep them in,
// matching and replacing on strings in memory, and the command-line tool run as a process. The
// tool tests share one path: a fixture document is written to in.tavren, an action is archived
// beside it, the tool runs over both, and its printed ranges, its exit status and the document it
// writes are compared. Tests on the FindFiles fixture begin with the settings folder deleted, so
// they can state exactly which files exist. The tool tests are compiled only when the build
// defines the tool's path.
pf::Ref<LWRegexGroup> root(Elements e) {
  return LWRegexGroup::groupWithElements(std::move(e), "", false, true, false, 1, 1, true);
}

// "(\w+), (\w+)" replaced by "\2 \1".
pf::Ref<LWFindAction> swapNamesAction(uint16_t location = LWMatchLocationDocumentText | LWMatchLocationSelection) {
  // A maximum of 0 means no upper limit, so 1, 0 is the "+" of the pattern. Each call makes a new
  // group; the two groups are numbered 1 and 2 in the order they stand, which the backreferences
  // rely on.
  auto word = [] { return LWRegexGroup::groupWithElements({pf::make<LWRegexAlphanumeric>(false, 1, 0, true)}); };
  auto find = root({word(), LWRegexLiteral::literalWithString(", "), word()});
  // For "Smith, John" group 1 is "Smith" and group 2 is "John", so the result is "John Smith". The
  // comma lies outside both groups and disappears.
  auto replace = root({LWRegexBackreference::backreferenceWithIndex(2), LWRegexLiteral::literalWithString(" "),
                       LWRegexBackreference::backreferenceWithIndex(1)});
  return pf::make<LWFindAction>(find, nullptr, "", "Default", replace, nullptr, "Emphasis", "Default", location,
                                LWRegexIgnoreCase | LWRegexWholeWords);
}

// SetUp removes the folder itself and not just its files, so a test that saves something also
// shows that the folder is made again when needed.
struct FindFiles : ::testing::Test {
  void SetUp() override {
    LWTavrenLayoutStartup();
    // Each test starts with empty settings folders.
    std::filesystem::remove_all(pf::applicationSupportDirectory());
  }
};

TEST_F(FindFiles, FindActionsRoundTripThroughTheirFiles) {
  auto& manager = LWFindActionManager::findActions();
  int posted = 0;
  // The first argument is the key under which the observer is removed again at the end of the
  // test.
  pf::NotificationCenter::defaultCenter().addObserver(
      this, "LWFindActionNotificationFindActionAddedOrChanged", nullptr, [&](const pf::Notification&) { ++posted; });
  auto action = swapNamesAction();
  ASSERT_TRUE(manager.saveFindAction(action.get(), "Swap names"));
  // One save posts exactly one notification.
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(manager.existsWithName("Swap names"));
  EXPECT_EQ(manager.nameList(), std::vector<pf::String>{"Swap names"});
  auto back = manager.loadFindActionWithName("Swap names");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(action.get()));
  // Equal actions must have equal hashes, also when one of them was rebuilt from a file.
  EXPECT_EQ(back->hash(), action->hash());
  EXPECT_EQ(back->matchLocation(), LWMatchLocationDocumentText | LWMatchLocationSelection);
  EXPECT_EQ(back->replaceCharacterStyleName(), "Emphasis");
  EXPECT_FALSE(manager.loadFindActionWithName("Missing"));
  pf::NotificationCenter::defaultCenter().removeObserver(this);
}

// The same archives as bytes, as a file holds them or the pattern field's clipboard: an action with formatting, a
// set and an expression come back equal; bytes that are not an archive read as nothing.
TEST_F(FindFiles, ArchivesReadBackFromTheirBytes) {
  // The same dictionary serves as the formatting to find and the formatting to apply, so both
  // sides of the archive are exercised with a value that is not a plain string.
  auto overrides = pf::make<pf::MutableDictionary>();
  overrides->setObject(pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(2)), kMarkerKey);
  // The Hebrew literal takes text outside ASCII through the XML, and the digit has a bounded
  // repetition of one to three.
  auto find = root({LWRegexLiteral::literalWithString(u"שלום"), pf::make<LWRegexDigit>(false, 1, 3, false)});
  auto action = pf::make<LWFindAction>(find, overrides, "", "Default", root({}), overrides, "Emphasis", "Default",
                                       LWMatchLocationNotes, LWRegexIgnoreCase);
  auto set = pf::make<LWFindSet>(std::vector<pf::String>{"Swap names", "Tidy"});
  // A file of a find expression holds a root group around the named expression.
  auto expression = LWRegexGroup::groupWithElements({pf::Ref<LWRegex>(LWRegexGroup::groupWithElements(
      {pf::make<LWRegexDigit>(false, 4, 4, true)}, "Year", true, true, false, 1, 1, true))});
  struct Row {
    const char* seed;  // the fuzz seed of the archive reader: its kind's byte, then the archive
    const pf::Object* object;
    pf::Ref<LWXMLObjectBuilding> builder;
  } rows[] = {{"action.xml", action.get(), LWFindAction::xmlBuilder()},
              {"set.xml", set.get(), LWFindSet::xmlBuilder()},
              {"expression.xml", expression.get(), pf::make<LWRegexGroupXMLBuilder>()}};
  // Becomes the first byte of a seed file: 0 for the action, 1 for the set, 2 for the expression.
  // It follows the order of the rows, so moving a row changes the meaning of that byte.
  char kind = 0;
  for (const Row& row : rows) {
    pf::Ref<pf::Data> data = LWFindActionManager::archivedData(row.object);
    ASSERT_TRUE(data) << row.seed;
    // Seeds are written only when the variable names a folder; an ordinary run skips this. The
    // counter below advances in either case.
    if (const char* seeds = std::getenv("TAVREN_WRITE_FIND_ARCHIVE_SEEDS"))
      tavren_test::writeFile(std::filesystem::path(seeds) / row.seed,
                             std::string(1, kind) + std::string(reinterpret_cast<const char*>(data->bytes()), data->length()));
    kind++;
    // The builder decides which kind of object is read, so each row has to carry the one that
    // belongs to its object.
    pf::Ref<pf::Object> back = LWFindActionManager::unarchive(data, row.builder);
    ASSERT_TRUE(back) << row.seed;
    // Only the action is compared as a whole here. The set is compared by its names and the
    // expression by its inner element after the loop.
    if (row.object == action.get()) {
      EXPECT_TRUE(back->isEqual(action.get()));
    }
  }
  auto setBack = pf::cast<LWFindSet>(LWFindActionManager::unarchive(LWFindActionManager::archivedData(set.get()),
                                                                    LWFindSet::xmlBuilder()));
  ASSERT_TRUE(setBack);
  EXPECT_EQ(setBack->findActionNames(), set->findActionNames());
  // The root group's own settings are not kept; the expression inside it is.
  auto groupBack = pf::cast<LWRegexGroup>(LWFindActionManager::unarchive(
      LWFindActionManager::archivedData(expression.get()), pf::make<LWRegexGroupXMLBuilder>()));
  ASSERT_TRUE(groupBack);
  ASSERT_EQ(groupBack->elements().size(), 1u);
  EXPECT_TRUE(groupBack->elements().front()->isEqual(expression->elements().front().get()));
  // The 15 bytes are the whole literal, two elements opened and never closed. Broken XML and a
  // null data object both give a null result and not an exception.
  EXPECT_FALSE(LWFindActionManager::unarchive(pf::Data::withBytes("<archive><root>", 15), LWFindAction::xmlBuilder()));
  EXPECT_FALSE(LWFindActionManager::unarchive(nullptr, LWFindAction::xmlBuilder()));
}

TEST_F(FindFiles, NamesNeverLeaveTheirFolder) {
  auto& manager = LWFindActionManager::findActions();
  auto action = swapNamesAction();
  // The names cover a step to the parent folder, a separator inside the name, the two dot entries,
  // the empty name and a hidden file. A refused name shows as an empty path, and saving under it
  // returns false.
  for (const char* name : {"../escape", "a/b", "..", ".", "", ".hidden"}) {
    EXPECT_TRUE(manager.pathForName(name).empty()) << name;
    EXPECT_FALSE(manager.saveFindAction(action.get(), name)) << name;
  }
  // This is where "../escape" would end up from a folder directly below the application support
  // folder.
  EXPECT_FALSE(std::filesystem::exists(pf::applicationSupportDirectory() / "escape.findact"));
}

TEST_F(FindFiles, FindSetsAndExpressions) {
  // A set holds names and not the actions themselves: no action called "Swap names" or "Tidy"
  // exists in the emptied folder, and the set still saves and loads.
  auto set = pf::make<LWFindSet>(std::vector<pf::String>{"Swap names", "Tidy"});
  ASSERT_TRUE(LWFindActionManager::findSets().save(set.get(), "Cleanup"));
  auto setBack = LWFindActionManager::findSets().loadFindSetWithName("Cleanup");
  ASSERT_TRUE(setBack);
  EXPECT_EQ(setBack->findActionNames(), set->findActionNames());

  auto expression = LWRegexGroup::groupWithElements({pf::make<LWRegexDigit>(false, 4, 4, true)}, "Year", true, true,
                                                    false, 1, 1, true);
  auto& expressions = LWFindActionManager::findExpressions();
  // No file name is passed, because the expression is stored under its own name, "Year"; the
  // rename below depends on that.
  ASSERT_TRUE(expressions.saveFindExpression(expression.get()));
  // A file renamed on disk is offered under its new name.
  std::filesystem::rename(expressions.pathForName("Year"), expressions.pathForName("Four digits"));
  auto loaded = expressions.loadFindExpressionWithName("Four digits");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->name(), "Four digits");
  EXPECT_TRUE(loaded->displayAsName());
  // Only the inner element is compared, since the group around it now carries another name than
  // the one that was saved.
  EXPECT_TRUE(loaded->elements()[0]->isEqual(expression->elements()[0].get()));
}

TEST_F(FindFiles, FactoryExpressionsFillAnEmptyFolderOnce) {
  auto& expressions = LWFindActionManager::findExpressions();
  const std::filesystem::path factory = pf::resourcesDirectory() / "Factory Find Expressions";
  expressions.seedFromFactoryFolder(factory);
  auto items = expressions.items();
  std::vector<std::string> names;
  // The slash marks folders, so one comparison checks names, kinds and order. The order matters
  // further down: items[0] is the "Dates" folder and items[3] is "Word".
  for (const auto& item : items) names.push_back(item.name.utf8() + (item.isFolder ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"Dates/", "Email Address", "Number", "Word"}));
  ASSERT_EQ(items[0].contents.size(), 1u);
  // An expression in a subfolder loads from its path, under the name it is offered with.
  auto year = expressions.loadFindExpressionWithName("Year", items[0].contents[0].fullPath);
  ASSERT_TRUE(year);
  // The text form proves that the pattern itself was read from the subfolder, not merely an entry
  // with the right name.
  EXPECT_EQ(year->plainTextRepresentation(false).utf8(), "(\\d{4})");
  auto word = expressions.loadFindExpressionWithName("Word");
  ASSERT_TRUE(word);
  EXPECT_EQ(word->name(), "Word");
  // A path outside the folder is never read.
  EXPECT_FALSE(expressions.loadFindExpressionWithName("Word", factory / "Word.findex"));
  // Deleted factory expressions stay deleted while the folder holds any; an emptied folder is filled again.
  std::filesystem::remove(items[3].fullPath);
  // "Word" is gone but the other entries are still there, so this second call must copy nothing.
  expressions.seedFromFactoryFolder(factory);
  EXPECT_FALSE(expressions.existsWithName("Word"));
  // The whole folder is deleted here; a missing folder counts as an empty one, and the next call
  // fills it.
  std::filesystem::remove_all(pf::applicationSupportDirectory() / "Find Expressions");
  expressions.seedFromFactoryFolder(factory);
  EXPECT_TRUE(expressions.existsWithName("Word"));
}

TEST(LWRegexFindNext, FormattingAloneAndFormattingOfMatches) {
  // Offsets used below: the first "bold" is at 2 to 5, "word" at 7 to 10, the second "bold" at 13
  // to 16, "again" at 18 to 22, and the end-of-text character at 23.
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"a bold word, bold again\u0003"));
  auto bold = pf::make<pf::StringObject>("bold");
  text->addAttribute("weight", bold, pf::Range{2, 4});
  // The run covers 13 to 23 and so takes in the end-of-text character; the search is expected to
  // report one character less, 13 to 22.
  text->addAttribute("weight", bold, pf::Range{13, 11});
  auto searched = pf::make<pf::MutableDictionary>();
  searched->setObject(bold, "weight");
  // A Null value leaves its attribute open: the text has no "color" at all, and the runs are found
  // all the same.
  searched->setObject(pf::Ref<pf::Object>(pf::Null::shared()), "color");
  // With nothing but "anything" as the expression the formatting alone decides, and a match is a
  // whole run of it.
  auto anything = root({LWRegexAnything::anything()});
  // The first range is the entire match, with those of the groups after it. An empty result means
  // that nothing was found and is turned into a range that can be compared.
  auto at = [](const std::vector<pf::Range>& r) { return r.empty() ? pf::Range{pf::NotFound, 0} : r[0]; };
  EXPECT_EQ(at(LWRegexFindNext(*text, anything.get(), searched.get(), 0, 0, false)), (pf::Range{2, 4}));
  // The run that reaches the end stops before the end-of-text character.
  EXPECT_EQ(at(LWRegexFindNext(*text, anything.get(), searched.get(), 0, 7, false)), (pf::Range{13, 10}));
  // Backwards from the end the second run comes first; from 12, which lies between the runs, only
  // the first is left.
  EXPECT_EQ(at(LWRegexFindNext(*text, anything.get(), searched.get(), 0, text->length(), true)), (pf::Range{13, 10}));
  EXPECT_EQ(at(LWRegexFindNext(*text, anything.get(), searched.get(), 0, 12, true)), (pf::Range{2, 4}));
  // A text match without the searched formatting is passed over, forwards and backwards.
  auto boldWord = root({LWRegexLiteral::literalWithString("bold")});
  // The search starts at 3, inside the first "bold", so that one can no longer match and the next
  // is at 13.
  EXPECT_EQ(at(LWRegexFindNext(*text, boldWord.get(), searched.get(), 0, 3, false)), (pf::Range{13, 4}));
  auto word = root({LWRegexLiteral::literalWithString("word")});
  // "word" is in the text at 7 but is not bold, so the result is empty and not the plain match.
  EXPECT_EQ(at(LWRegexFindNext(*text, word.get(), searched.get(), 0, 0, false)), (pf::Range{pf::NotFound, 0}));
  auto a = root({LWRegexLiteral::literalWithString("a")});
  // The last "a" is the second one in "again", at 18 + 2 = 20.
  EXPECT_EQ(at(LWRegexFindNext(*text, a.get(), searched.get(), 0, text->length(), true)), (pf::Range{20, 1}));
}

TEST(LWRegexReplacement, CompilesPiecesWithTheirFormatting) {
  auto bold = pf::make<pf::MutableDictionary>();
  bold->setObject(pf::make<pf::StringObject>("bold"), "weight");
  auto original = pf::make<pf::MutableAttributedString>(pf::String("Smith, John"));
  // Only "John", at 7 to 10, is bold; "Smith" and the separator are plain, so each piece of the
  // result shows where its formatting came from.
  original->addAttribute("weight", pf::make<pf::StringObject>("bold"), pf::Range{7, 4});
  auto action = swapNamesAction();
  auto match = action->findExpression()->matchInString(original->string(), original.get(), 0,
                                                       pf::Range{0, original->length()}, 0, false);
  ASSERT_FALSE(match.empty());
  auto replacement = LWRegexCompileReplacement(action->replaceExpression(), *original, match);
  EXPECT_EQ(replacement->string(), "John Smith");
  // The space takes the formatting at the end of "John".
  EXPECT_TRUE(replacement->attributeAtIndex("weight", 4));
  // In "John Smith" index 4 is the space and index 5 the "S", which brings the plain formatting of
  // its own group with it.
  EXPECT_FALSE(replacement->attributeAtIndex("weight", 5));
  EXPECT_FALSE(LWRegexIsReplaceFoundAlone(action->replaceExpression()));
  EXPECT_TRUE(LWRegexIsReplaceFoundAlone(root({LWRegexFoundExpression::foundExpression()}).get()));
  // An empty replacement is valid and gives an empty string, which is how a match is deleted.
  EXPECT_EQ(LWRegexCompileReplacement(root({}).get(), *original, match)->length(), 0u);
  // A digit class matches many texts and names none, so it cannot be turned into replacement text,
  // and compiling it throws.
  EXPECT_THROW(LWRegexCompileReplacement(root({LWRegexDigit::digit()}).get(), *original, match), pf::Exception);
}

TEST(LWFindAction, FormattingIsEverythingOpenButTheStyleAndTheOverrides) {
  LWTavrenLayoutStartup();
  storage_test::DocumentFixture fixture;
  LWStyleSet* styles = fixture.model()->styleSet();
  ASSERT_TRUE(styles);
  ASSERT_TRUE(styles->getDefaultCharacterStyle(true));
  const pf::String styleName = styles->getDefaultCharacterStyle(true)->name();
  ASSERT_FALSE(styleName.isEmpty());
  auto overrides = pf::make<pf::MutableDictionary>();
  overrides->setObject(pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(2)), kMarkerKey);
  // The style is given by name and looked up in the style set, so the result holds the set's own
  // style object.
  auto resolved = LWFindAction::resolvedAttributesWithUnresolvedAttributes(overrides.get(), styleName, styles);
  EXPECT_EQ(resolved->objectForKey(kCharacterStyleKey), styles->matchCharacterStyleWithName(styleName));
  EXPECT_EQ(resolved->objectForKey(kMarkerKey), LWMarkerType::markerTypeWithValue(2));
  // An open main font is a font object that answers isNullFont(), not pf::Null, so code that reads
  // these attributes has to know both forms.
  EXPECT_TRUE(resolved->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey)->isNullFont());
  // Keys that the search cannot handle are missing from the dictionary altogether, which differs
  // from being present with a Null value.
  for (const pf::String& key : allCharacterOverridesUnsupportedByRegex()) EXPECT_FALSE(resolved->objectForKey(key));
  // An unknown style leaves the style open.
  auto open = LWFindAction::resolvedAttributesWithUnresolvedAttributes(nullptr, "No such style", styles);
  // Null overrides are accepted, and an open style is the shared Null object.
  EXPECT_EQ(open->objectForKey(kCharacterStyleKey), pf::Null::shared());
}

TEST(LWFindAction, ActionsThatDifferOnlyInTheirExpressionsHashApart) {
  // Each call builds a new action, so equal hashes can only come from equal contents and not from
  // a shared object.
  auto action = [](const char* literal) {
    return pf::make<LWFindAction>(root({LWRegexLiteral::literalWithString(literal)}), nullptr, "", "Default",
                                  root({}), nullptr, "", "Default", LWMatchLocationDocumentText, 0);
  };
  EXPECT_EQ(action("cat")->hash(), action("cat")->hash());
  // Everything but the literal is the same in these two actions, so the hash has to take in the
  // find expression to tell them apart.
  EXPECT_NE(action("cat")->hash(), action("dog")->hash());
}

TEST(LWDocumentSearch, PartsInOrderBothWays) {
  LWTavrenLayoutStartup();
  storage_test::DocumentFixture fixture;
  // The part is not changed in place: spreadPartWithFields gives back a part with the new fields,
  // which is then set on the page style. The word "own" now stands in the header as well as in the
  // fixture's note, and not in the main text.
  fixture.page->setOddAttributes(fixture.page->oddAttributes()
                                     ->spreadPartWithFields({{LWSpreadPartAttributes::kHasHeader, LWBool::yes()},
                                                             {LWSpreadPartAttributes::kHeaderText,
                                                              fixture.nested(u"own head")}})
                                     .get());
  auto model = fixture.model();
  const uint32_t length = model->text()->length();
  auto own = LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("own")}, "", false, true, false, 1, 1,
                                             true);
  const uint16_t everywhere = LWMatchLocationDocumentText | LWMatchLocationNotes | LWMatchLocationHeadersAndFooters;
  // The state is taken by value, so each walk starts from the position given to it. The parts are
  // listed in the order in which their matches turn up.
  auto walk = [&](uint16_t where, bool backwards, LWDocumentSearchState state) {
    std::vector<int32_t> parts;
    LWDocumentSearchFound found;
    // The limit of ten ends the loop if the search should keep returning the same match.
    while (parts.size() < 10 && LWDocumentSearchRun(*model, own.get(), nullptr, 0, where, backwards, state, &found)) {
      parts.push_back(found.part);
      // Forwards the search goes on behind the match, backwards from its start; without this move
      // the next run would find the same match again.
      state.location = backwards ? LWTextLocationAdaptToBackwards(found.range.location)
                                 : LWTextLocationStepCharacters(found.range.location, int32_t(found.range.length));
    }
    return parts;
  };
  using F = LWDocumentSearchFound;
  EXPECT_EQ(walk(everywhere, false, LWDocumentSearchTopState(false, length)), (std::vector<int32_t>{F::kNote, F::kHeader}));
  EXPECT_EQ(walk(everywhere, true, LWDocumentSearchTopState(true, length)), (std::vector<int32_t>{F::kHeader, F::kNote}));
  // Headers alone skip the main text and the notes; backwards from the main text nothing else is visited.
  EXPECT_EQ(walk(LWMatchLocationHeadersAndFooters, false, LWDocumentSearchTopState(false, length)),
            (std::vector<int32_t>{F::kHeader}));
  // This state begins at the end of the main text, not at the outermost position that
  // LWDocumentSearchTopState gives for a backward search, so the header and the note lie behind
  // it.
  LWDocumentSearchState fromMain;
  fromMain.location = LWTextLocationMakePlain(length);
  EXPECT_TRUE(walk(everywhere, true, fromMain).empty());
  // A pattern that matches only empty stretches is never found.
  auto empty = LWRegexGroup::groupWithElements({LWRegexWordBoundary::wordBoundary()}, "", false, true, false, 1, 1,
                                               true);
  // The text is full of word boundaries, each of length 0. Stepping over such a match would not
  // move the location, so a caller looping as above would stay in place.
  LWDocumentSearchState state = LWDocumentSearchTopState(false, length);
  EXPECT_FALSE(LWDocumentSearchRun(*model, empty.get(), nullptr, 0, everywhere, false, state, nullptr));
}

#ifdef TAVREN_FIND_TOOL_PATH
TEST_F(FindFiles, TheToolRunsASavedActionOverADocumentFile) {
  tavren_test::TempDir dir;
  // A document with three names to swap before "Hello world, a selection", written as a zipped package.
  storage_test::DocumentFixture fixture;
  auto document = pf::make<LWTavrenDocumentStorage>(fixture.model());
  LWString* text = document->textModel()->textWrapper();
  // The new text is 33 characters long and goes in front of the fixture's own, so "Hello" starts
  // at 33.
  text->insertAttributedCharacters(pf::AttributedString(pf::String("Smith, John\rDoe, Jane; Roe, Rick\r"), fixture.base()),
                                   0, true, false);
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(document->writeToPath(dir / "in.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  // The archive goes straight to a path in the temporary folder and not through a manager's
  // folder, because the tool is given the file itself.
  ASSERT_TRUE(LWFindActionManager::saveArchive(swapNamesAction().get(), dir / "swap.findact"));

  std::string tool = std::string(TAVREN_FIND_TOOL_PATH);
  int status = -1;
  std::string found = tavren_test::commandOutput(tool + " --find " + tavren_test::shellQuoted(dir / "swap.findact") +
                                                     " " + tavren_test::shellQuoted(dir / "in.tavren"),
                                                 &status);
  EXPECT_EQ(status, 0) << found;
  // Each line is a start and a length. The fourth match is in the fixture's own sentence: "Hello "
  // covers 33 to 38, so "world, a" begins at 39 and is 8 long.
  EXPECT_EQ(found, "0 11\n12 9\n23 9\n39 8\n");
  std::string replaced = tavren_test::commandOutput(
      tool + " --replace-all " + tavren_test::shellQuoted(dir / "swap.findact") + " " +
          tavren_test::shellQuoted(dir / "in.tavren") + " " + tavren_test::shellQuoted(dir / "out.tavren"),
      &status);
  EXPECT_EQ(status, 0) << replaced;
  EXPECT_EQ(replaced, "4 replaced\n");
  auto result = pf::make<LWTavrenDocumentStorage>(nullptr);
  ASSERT_TRUE(result->readFromPath(dir / "out.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  std::string out = result->textModel()->text()->string().utf8();
  // The first 60 characters are exactly the three changed paragraphs with their returns. "world,
  // a" has become "a world" because the pattern matches there too.
  EXPECT_EQ(out.substr(0, 60), "John Smith\rJane Doe; Rick Roe\rHello a world selection here.\r");
  // A bad action file is refused without touching the output.
  tavren_test::writeFile(dir / "bad.findact", "<archive><root><nothing/>");
  tavren_test::commandOutput(tool + " --replace-all " + tavren_test::shellQuoted(dir / "bad.findact") + " " +
                                 tavren_test::shellQuoted(dir / "in.tavren") + " " +
                                 tavren_test::shellQuoted(dir / "never.tavren"),
                             &status);
  // A nonzero status is enough here; what counts is that no output file was created.
  EXPECT_NE(status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "never.tavren"));
}

TEST_F(FindFiles, TheToolReachesTableCells) {
  tavren_test::TempDir dir;
  storage_test::DocumentFixture fixture;
  auto document = pf::make<LWTavrenDocumentStorage>(fixture.model());
  LWString* text = document->textModel()->textWrapper();
  // "Smith, John", then a table whose one cell holds "Poe, Ed".
  auto cell = pf::make<LWTableCell>(LWGridRectMake(0, 0, 1, 1), pf::AttributedString(pf::String("Poe, Ed\u0003"), fixture.base()),
                                    LWCellVerticalAlignment::top(), 2.0f, LWBackgroundColor::clearColor(), nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr);
  auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell}, *LWTableGrid::gridWithTotalWidth(300, 1, false),
                                 0.0f, 0.0f, 3u);
  auto tableAttributes = fixture.base()->mutableCopy();
  // A table is an attribute on a single placeholder character, so one character carries the whole
  // table, and its offset in the text is the table's offset.
  tableAttributes->setObject(table, kInlineTableKey);
  auto content = pf::make<pf::MutableAttributedString>(pf::String("Smith, John\r"), fixture.base());
  content->appendAttributedString(pf::AttributedString(pf::String(u"\uF400"), tableAttributes));
  content->appendAttributedString(pf::AttributedString(pf::String("\r"), fixture.base()));
  text->insertAttributedCharacters(*content, 0, true, false);
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(document->writeToPath(dir / "in.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  ASSERT_TRUE(LWFindActionManager::saveArchive(swapNamesAction().get(), dir / "swap.findact"));

  std::string tool = std::string(TAVREN_FIND_TOOL_PATH);
  int status = -1;
  std::string found = tavren_test::commandOutput(tool + " --find " + tavren_test::shellQuoted(dir / "swap.findact") +
                                                     " " + tavren_test::shellQuoted(dir / "in.tavren"),
                                                 &status);
  EXPECT_EQ(status, 0) << found;
  // "Smith, John" and its return take 12 characters, so the table stands at 12, and the match in
  // its cell counts from the start of the cell: 0, length 7. Only the beginning is compared, since
  // the fixture's own sentence adds a further match.
  EXPECT_EQ(found.substr(0, 48), "0 11\n0 7 (Table offset: 12, cell: 0, offset insi");
  std::string replaced = tavren_test::commandOutput(
      tool + " --replace-all " + tavren_test::shellQuoted(dir / "swap.findact") + " " +
          tavren_test::shellQuoted(dir / "in.tavren") + " " + tavren_test::shellQuoted(dir / "out.tavren"),
      &status);
  EXPECT_EQ(status, 0) << replaced;
  auto result = pf::make<LWTavrenDocumentStorage>(nullptr);
  ASSERT_TRUE(result->readFromPath(dir / "out.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  const pf::AttributedString& out = *result->textModel()->text();
  EXPECT_EQ(out.string().utf8().substr(0, 11), "John Smith\r");
  // The swap drops the comma, so the first paragraph is one character shorter and the table has
  // moved from 12 to 11.
  auto* saved = pf::cast<LWTable>(out.borrowedAttributeAtIndex(kInlineTableKey, 11));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->cells()[0]->contents()->string().utf8().substr(0, 6), "Ed Poe");
}

// Ordinary patterns over long paragraphs find every match; a pathological one stops and says where, and then
// replaces nothing.
TEST_F(FindFiles, TheToolFindsEveryMatchOrSaysWhereTheSearchStopped) {
  // Each step adds 5 characters, so the filler is exactly 600 long. It contains no "tion", "x",
  // "y", "a" or digit, so it offers a long way to search and no match of its own.
  const std::u16string filler = [] {
    std::u16string s;
    while (s.size() < 600) s += u"word ";
    return s;
  }();
  // As elsewhere a maximum of 0 means no limit: 1, 0 is "+" and 0, 0 is "*".
  auto any = [](uint32_t min, uint32_t max, bool greedy) { return pf::make<LWRegexAnyCharacter>(min, max, greedy); };
  auto lit = [](const char* s) { return LWRegexLiteral::literalWithString(s); };
  // Both alternatives match the same letter, so n letters can be matched in 2 to the power n ways.
  // With 21 letters that is already 2097152, above the limit of 2000000 set below, and the row has
  // 40.
  auto aOrA = LWRegexGroup::groupWithElements({lit("a"), LWRegexOr::regexor(), lit("a")}, "", false, true, false, 0, 0,
                                              true);
  // In the first row the match is 600 + 6 = 606 long. Its return is at 606, the second filler runs
  // from 607 to 1206 with its return at 1207, and "station" follows at 1208. No match crosses a
  // return, so the filler paragraph gives none. In the second row "x", the filler and "y" make 1 +
  // 600 + 1 = 602.
  struct Row {
    const char* name;
    pf::Ref<LWRegexGroup> find;
    std::u16string text;
    std::vector<std::string> matches;  // "start length"; none listed for a search that stops
    bool stops;
  } rows[] = {
      // A lazy repetition then a literal: 600 characters without it, then one, then 600 without it at all.
      {".+?tion", root({any(1, 0, false), lit("tion")}), filler + u"a tion\r" + filler + u"\rstation\r",
       {"0 606", "1208 7"}, false},
      // Two greedy repetitions, one pair in a long paragraph, none in the next.
      {".*x.*y", root({any(0, 0, true), lit("x"), any(0, 0, true), lit("y")}), u"x" + filler + u"y\r" + filler + u"\r",
       {"0 602"}, false},
      // Each "a" matched two ways before a digit that never comes: the work doubles with every "a".
      {"(a|a)*\\d", root({aOrA, pf::make<LWRegexDigit>()}), std::u16string(40, u'a') + u"\r", {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    tavren_test::TempDir dir;
    storage_test::DocumentFixture fixture;
    // The document is built from the row's text alone, with its own end-of-text character, so
    // offsets count from 0 and the fixture's sentences cannot add matches.
    auto text = pf::make<pf::MutableAttributedString>(pf::String(row.text + u"\u0003"), fixture.base());
    auto model = LWEditableTextModel::modelWithStyleSet(text.get(), fixture.notes,
                                                        LWAutotitleSetup::setupWithStyleSet(fixture.set.get()),
                                                        fixture.set, LWBibliographySetup::setupWithStyleSet(*fixture.set), 6);
    auto document = pf::make<LWTavrenDocumentStorage>(model);
    pf::Ref<pf::Error> error;
    ASSERT_TRUE(document->writeToPath(dir / "in.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
    auto action = pf::make<LWFindAction>(row.find, nullptr, "", "Default", root({lit("#")}), nullptr, "", "Default",
                                         LWMatchLocationDocumentText, 0);
    ASSERT_TRUE(LWFindActionManager::saveArchive(action.get(), dir / "row.findact"));
    const std::string tool = std::string(TAVREN_FIND_TOOL_PATH) + " --work-limit 2000000 ";
    const std::string args = tavren_test::shellQuoted(dir / "row.findact") + " " + tavren_test::shellQuoted(dir / "in.tavren");
    int findStatus = -1, status = -1;
    // Both output streams are captured together, so a message is seen whichever stream it goes to,
    // and an ordinary run must print nothing beyond its matches.
    const std::string found = tavren_test::commandOutput(tool + "--find " + args + " 2>&1", &findStatus);
    const std::string replaced = tavren_test::commandOutput(
        tool + "--replace-all " + args + " " + tavren_test::shellQuoted(dir / "out.tavren") + " 2>&1", &status);
    if (row.stops) {
      // A stopped search has a status of its own, 3, so that a script can tell it from a finished
      // search without matches.
      EXPECT_EQ(findStatus, 3);
      EXPECT_NE(found.find("tavren-find: the search stopped at offset 0 when it reached its work limit"),
                std::string::npos)
          << found;
      EXPECT_NE(replaced.find("tavren-find: the search stopped at offset 0 when it reached its work limit (2000000 "
                              "steps); nothing was replaced"),
                std::string::npos)
          << replaced;
      EXPECT_EQ(status, 3);
      // All or nothing: a search that could not finish must not leave a partly replaced document.
      EXPECT_FALSE(std::filesystem::exists(dir / "out.tavren"));
      continue;
    }
    std::string listed;
    for (const std::string& m : row.matches) listed += m + "\n";
    EXPECT_EQ(found, listed);
    EXPECT_EQ(findStatus, 0);
    EXPECT_EQ(status, 0) << replaced;
    // "1 replaced" with its newline is 11 characters, so only the end of the output is compared.
    // The minimum keeps the subtraction from wrapping around when the output is shorter.
    EXPECT_EQ(replaced.substr(replaced.size() - std::min<size_t>(replaced.size(), 11)),
              std::to_string(row.matches.size()) + " replaced\n");
  }
}

TEST_F(FindFiles, TheToolSearchesNotesHeadersAndFootersInOrder) {
  tavren_test::TempDir dir;
  storage_test::DocumentFixture fixture;
  // The header text starts with "The ", which puts "own" at offset 4 of the header.
  fixture.page->setOddAttributes(fixture.page->oddAttributes()
                                     ->spreadPartWithFields({{LWSpreadPartAttributes::kHasHeader, LWBool::yes()},
                                                             {LWSpreadPartAttributes::kHeaderText,
                                                              fixture.nested(u"The own running head")}})
                                     .get());
  auto document = pf::make<LWTavrenDocumentStorage>(fixture.model());
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(document->writeToPath(dir / "in.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  // "own" stands in the note's text and in the odd pages' header; "cell" in the two table cells.
  auto find = [](const char* word) {
    return LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString(word)}, "", false, true, false, 1, 1,
                                           true);
  };
  const uint16_t everywhere = LWMatchLocationDocumentText | LWMatchLocationNotes | LWMatchLocationHeadersAndFooters;
  auto action = [&](const char* word, const char* replacement) {
    // The replacement is built like the pattern, as a group around one literal. "very own"
    // contains the searched word again, so a replacement that was itself searched would raise the
    // count above two.
    return pf::make<LWFindAction>(find(word), nullptr, "", "Default", find(replacement), nullptr, "", "Default",
                                  everywhere, 0);
  };
  ASSERT_TRUE(LWFindActionManager::saveArchive(action("own", "very own").get(), dir / "own.findact"));
  ASSERT_TRUE(LWFindActionManager::saveArchive(action("cell", "box").get(), dir / "cell.findact"));
  const std::string tool = std::string(TAVREN_FIND_TOOL_PATH);
  const std::string in = tavren_test::shellQuoted(dir / "in.tavren");
  int status = -1;
  std::string own = tavren_test::commandOutput(tool + " --find " + tavren_test::shellQuoted(dir / "own.findact") + " " + in, &status);
  EXPECT_EQ(status, 0) << own;
  const std::string noteAt = "Offset: " + std::to_string(fixture.noteOffset);
  // Offsets count inside the part that holds the match and not in the main text: "The note's " is
  // 11 characters long, so "own" starts at 11 in the note. The part is named in parentheses, with
  // the note before the header.
  EXPECT_EQ(own, "11 3 (note at " + noteAt + "; Offset: 11)\n4 3 (header of the page range at 0, page type 0; Offset: 4)\n");
  std::string cells = tavren_test::commandOutput(tool + " --find " + tavren_test::shellQuoted(dir / "cell.findact") + " " + in, &status);
  EXPECT_EQ(cells, "6 4 (Table offset: " + std::to_string(fixture.tableOffset) +
                       ", cell: 0, offset inside cell: 6)\n7 4 (Table offset: " + std::to_string(fixture.tableOffset) +
                       ", cell: 1, offset inside cell: 7)\n");
  // Replacing reaches the note and the running head (the document's replace all), each once.
  std::string replaced = tavren_test::commandOutput(tool + " --replace-all " + tavren_test::shellQuoted(dir / "own.findact") +
                                                        " " + in + " " + tavren_test::shellQuoted(dir / "out.tavren"),
                                                    &status);
  // The length is checked first because substr would otherwise get a start position far beyond the
  // end.
  EXPECT_TRUE(replaced.size() >= 11 && replaced.substr(replaced.size() - 11) == "2 replaced\n") << replaced;
  auto result = pf::make<LWTavrenDocumentStorage>(nullptr);
  ASSERT_TRUE(result->readFromPath(dir / "out.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  // The note is still at its old offset, since the replacements changed the note's text and the
  // header but nothing in the main text.
  auto* note = pf::cast<LWNote>(result->textModel()->text()->borrowedAttributeAtIndex(kInlineNoteKey, fixture.noteOffset));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text()->string().utf8().substr(0, 24), "The note's very own text");
}
#endif

}  // namespace

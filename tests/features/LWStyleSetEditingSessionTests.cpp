// A session of the style sets window over a manager of real set files and fake documents: the rows and the
// selection a session starts with, naming, the delete rules, style operations (shortcuts, next-style names,
// locking), drops between sets, drag data read with the bounded reader, confirming and cancelling.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "features/styles/LWStyleSetEditingSession.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/StylesTestSupport.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SequentialArchiver.h"

namespace {

namespace fs = std::filesystem;

// The path comes from the resource manager that the style sets use, so the tests look at the real
// set files and must remove them again.
fs::path folder() {
  return pf::pathFromString(LWApplicationSupportResourceManager::sharedManager()->composeReasourceFolderPathWhileCreatingFolders(
      LWStyleSetManager::Folder));
}

// Maps each file name to its complete bytes. The map orders by name, so two snapshots compare
// equal whatever order the directory lists its entries in.
std::map<std::string, std::string> folderBytes() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder())) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

// Builds a set with at least one style of every kind, which is what makes it valid for the delete
// rules. The tests rely on the order of adding: Body is character style 0, Normal is paragraph
// style 0 and Heading is paragraph style 1.
pf::Ref<LWStyleSet> validSet(const char* name) {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String(name));
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  normal->setCharacterStyle(body.get());
  auto heading = LWParagraphStyle::styleWithParagraphStyleName("Heading");
  // The next style is held by name and not by reference, so renaming Normal has to update this
  // text as well.
  heading->setNextStyleName(pf::String("Normal"));
  set->addStyle(body.get());
  set->addStyle(normal.get());
  set->addStyle(heading.get());
  set->addStyle(LWListStyle::styleWithListStyleName("List", body.get()).get());
  set->addStyle(LWSectionStyle::styleWithSectionStyleName("Section").get());
  set->addStyle(LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get()).get());
  set->addStyle(LWNoteStyle::styleWithNoteStyleName("Note", body.get(), normal.get()).get());
  return set;
}

class FakeDocument final : public pf::Object {
 public:
  pf::Ref<LWStyleSet> set;
};

// Gives the session its access to documents. The casts are unchecked, so every document registered
// in these tests must be a FakeDocument.
class FakeDocuments final : public LWStyleSetSessionDocuments {
 public:
  LWStyleSet* styleSetOfDocument(pf::Object* document) override {
    return static_cast<FakeDocument*>(document)->set.get();
  }
  void giveDocumentStyleSet(pf::Object* document, LWStyleSet* styleSet) override {
    static_cast<FakeDocument*>(document)->set = pf::Ref<LWStyleSet>(styleSet);
  }
};

// Names are read from the editable sets of the session, so renames show here before anything is
// confirmed.
std::vector<pf::String> rowNames(const LWStyleSetEditingSession& session) {
  std::vector<pf::String> names;
  for (int32_t row = 0; row < session.rowCount(); ++row) names.push_back(session.setAtRow(row)->editableSet()->name());
  return names;
}

// Each test starts with two global sets, Report and Letter, and two documents: one with a set of
// its own, Thesis, and one that uses the global Letter.
class LWStyleSetEditingSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    // Removes files an interrupted run may have left, which would otherwise upset the checks on
    // the folder's contents.
    pf::removeItem(folder());
    report = validSet("Report");
    letter = validSet("Letter");
    manager = pf::make<LWStyleSetManager>(
        pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{report, letter}).get());
    // Writes both sets to files, so the tests for cancelling and confirming have something to
    // compare with.
    manager->storeStyleSets();
    own = pf::make<FakeDocument>();
    own->set = validSet("Thesis");
    shared = pf::make<FakeDocument>();
    // This is the same object as the global set and not a copy. That is why the document adds no
    // fourth row and why starting from it selects row 1.
    shared->set = letter;
    manager->registerDocument(own.get());
    manager->registerDocument(shared.get());
    session = pf::make<LWStyleSetEditingSession>(*manager, documents);
  }
  void TearDown() override {
    // The session was built on the manager, so it goes first. The documents are registered by
    // plain pointer and are taken off the manager while they are still alive.
    session = nullptr;
    manager->unregisterDocument(own.get());
    manager->unregisterDocument(shared.get());
    manager = nullptr;
    pf::removeItem(folder());
  }

  styles_test::FontRegistration fonts;
  // Declared before the session, which is built with it, so it is also destroyed later.
  FakeDocuments documents;
  pf::Ref<LWStyleSet> report, letter;
  pf::Ref<LWStyleSetManager> manager;
  pf::Ref<FakeDocument> own, shared;
  pf::Ref<LWStyleSetEditingSession> session;
};

TEST_F(LWStyleSetEditingSessionTest, StartSelectsTheDocumentsSetAmongGlobalThenDocumentRows) {
  session->start(shared.get());
  EXPECT_EQ(rowNames(*session), (std::vector<pf::String>{"Report", "Letter", "Thesis"}));
  EXPECT_EQ(session->globalCount(), 2);
  EXPECT_EQ(session->currentRow(), 1);
  EXPECT_FALSE(session->canMakeCurrentSetGlobal());
  // A session has to be stopped before it can start for another document, since starting an open
  // one does nothing.
  session->stop(false);

  session->start(own.get());
  EXPECT_EQ(session->currentRow(), 2);
  EXPECT_EQ(session->currentSet()->containerDocument(), own.get());
  EXPECT_TRUE(session->canMakeCurrentSetGlobal());
  EXPECT_FALSE(session->canDeleteCurrentSet());  // document sets are never deleted here
  // A second start while the session is open changes nothing.
  session->start(shared.get());
  EXPECT_EQ(session->currentRow(), 2);
  session->stop(false);
  EXPECT_EQ(session->rowCount(), 0);
}

TEST_F(LWStyleSetEditingSessionTest, NewAndDuplicatedSetsAndRenamesGetFreeSafeNames) {
  session->start(nullptr);
  // New global sets go after the existing global ones and become the current row: the two calls
  // give rows 2 and 3, and Thesis moves down to row 4.
  ASSERT_TRUE(session->addStyleSet());
  ASSERT_TRUE(session->addStyleSet());
  EXPECT_EQ(session->currentRow(), 3);
  EXPECT_EQ(session->message(),
            pf::String("A style set must have at least one style in every category.\nThis style set will not be "
                       "displayed in the Style set menu."));
  // Row 0 is selected before each duplication, so both copies are made from Report whatever row
  // the previous call left selected.
  session->selectRow(0);
  ASSERT_TRUE(session->duplicateStyleSet());
  session->selectRow(0);
  ASSERT_TRUE(session->duplicateStyleSet());
  // The second copy finds "Report copy" taken and gets the number 2. Four new global sets have
  // pushed Thesis to row 6, the row renamed as a document's set below.
  EXPECT_EQ(rowNames(*session), (std::vector<pf::String>{"Report", "Letter", "untitled style set",
                                                         "untitled style set 2", "Report copy", "Report copy 2",
                                                         "Thesis"}));
  // Names of global sets are file names: unsafe characters go, a taken name is numbered, empty keeps the old.
  const struct {
    const char* name;
    const char* given;
  } renames[] = {{"../Escape", "-Escape"}, {"Letter", "Letter 2"}, {"", "Letter 2"}, {"a\nb", "a-b"},
                 {".hidden", "hidden"}};
  // The rows run in order on the same set, and the empty name depends on it: it expects "Letter 2"
  // from the row before. In "../Escape" the slash becomes a dash and the leading dots go, which
  // leaves "-Escape".
  for (const auto& row : renames) EXPECT_EQ(session->renameSet(2, pf::String(row.name)), pf::String(row.given)) << row.name;
  // A document's own set is no file: its name is kept as typed.
  EXPECT_EQ(session->renameSet(6, pf::String("Letter")), pf::String("Letter"));
  session->stop(false);
}

TEST_F(LWStyleSetEditingSessionTest, DeleteRulesAndTheSelectionAfterwards) {
  session->start(nullptr);
  session->addStyleSet();  // an invalid third global set
  session->selectRow(1);
  // Letter is valid, but Report is valid too and remains, so the deletion is allowed. At least one
  // valid global set has to stay.
  ASSERT_TRUE(session->deleteStyleSet());
  EXPECT_EQ(rowNames(*session), (std::vector<pf::String>{"Report", "untitled style set", "Thesis"}));
  EXPECT_EQ(session->currentRow(), 1);  // the set that moved into its place
  // Only Report is valid: it cannot go, the invalid one can, and then the last global row is selected.
  session->selectRow(0);
  EXPECT_FALSE(session->deleteStyleSet());
  session->selectRow(1);
  ASSERT_TRUE(session->deleteStyleSet());
  // Row 1 would now be Thesis, a document's set, so the selection steps back to Report instead of
  // staying at the same index.
  EXPECT_EQ(session->currentRow(), 0);
  EXPECT_FALSE(session->canDeleteCurrentSet());
  session->stop(false);
}

TEST_F(LWStyleSetEditingSessionTest, StyleOperationsOfTheCurrentSet) {
  session->start(nullptr);
  session->selectRow(0);
  const auto character = LWStyleKind::character, paragraph = LWStyleKind::paragraph;
  // Add and duplicate name their styles; a duplicate has a fresh identifier and no shortcut.
  EXPECT_EQ(session->addStyle(character), 1);
  EXPECT_EQ(session->styleAt(character, 1)->name(), pf::String("untitled style"));
  ASSERT_TRUE(session->setShortcut(character, 0, pf::String("5")));
  // The copy goes to the end, at index 2 after Body and the untitled style, and not next to its
  // original.
  EXPECT_EQ(session->duplicateStyle(character, 0), 2);
  EXPECT_EQ(session->styleAt(character, 2)->name(), pf::String("Body copy"));
  EXPECT_NE(session->styleAt(character, 2)->styleID(), session->styleAt(character, 0)->styleID());
  EXPECT_EQ(static_cast<LWCharacterStyle*>(session->styleAt(character, 2))->shortcut(), pf::String(u""));
  // A shortcut moves from the style that had it; one the column does not offer is refused.
  bool lost = false;
  // The third argument reports that another style lost the shortcut, here Body, which was given 5
  // above.
  ASSERT_TRUE(session->setShortcut(character, 1, pf::String("5"), &lost));
  EXPECT_TRUE(lost);
  EXPECT_EQ(static_cast<LWCharacterStyle*>(session->styleAt(character, 0))->shortcut(), pf::String(u""));
  // The offered shortcuts depend on the kind of style: 5 is accepted for a character style, while
  // 8 is refused for a paragraph style.
  EXPECT_FALSE(session->setShortcut(paragraph, 0, pf::String("8")));
  EXPECT_FALSE(session->setShortcut(character, 0, pf::String("x")));
  // Renaming a paragraph style carries the new name into the next-style names.
  ASSERT_TRUE(session->renameStyle(paragraph, 0, pf::String("Body Text")));
  // Heading had Normal as its next style. Without this update it would name a style that no longer
  // exists in the set.
  EXPECT_EQ(static_cast<LWParagraphStyle*>(session->styleAt(paragraph, 1))->nextStyleName(), pf::String("Body Text"));
  // Delete keeps one style of each kind and selects the same index or the one before.
  EXPECT_EQ(session->deleteStyle(character, 2), 1);
  EXPECT_EQ(session->deleteStyle(character, 0), 0);
  EXPECT_EQ(session->deleteStyle(character, 0), -1);
  // Returns the new index of the moved style. The set has two paragraph styles, so index 5 in the
  // next call is out of range and gives -1.
  EXPECT_EQ(session->moveStyle(paragraph, 1, 0), 0);
  EXPECT_EQ(session->moveStyle(paragraph, 5, 0), -1);
  // A list style added to a set without character and paragraph styles brings both first.
  session->addStyleSet();
  EXPECT_EQ(session->addStyle(LWStyleKind::list), 0);
  EXPECT_EQ(session->styleCount(character), 1);
  EXPECT_EQ(session->styleCount(paragraph), 1);
  // A locked set takes no style operation.
  session->selectRow(0);
  // The lock is set by row, but the style operations work on the current set, so row 0 is also
  // selected first. Refusals come back as -1 where an index is returned and as false elsewhere.
  session->setSetLocked(0, true);
  EXPECT_FALSE(session->styleButtonsEnabled());
  EXPECT_EQ(session->message(), pf::String("This style set is locked, you cannot modify a locked set"));
  EXPECT_EQ(session->addStyle(character), -1);
  EXPECT_FALSE(session->renameStyle(paragraph, 0, pf::String("X")));
  EXPECT_FALSE(session->setShortcut(character, 0, pf::String("1")));
  EXPECT_EQ(session->moveStyle(paragraph, 1, 0), -1);
  session->stop(false);
}

TEST_F(LWStyleSetEditingSessionTest, DropsCopyStylesToOtherGlobalSetsOnly) {
  session->start(nullptr);
  session->selectRow(0);
  const auto paragraph = LWStyleKind::paragraph;
  // Letter also has a Heading, so the dragged style gets a name that Letter lacks and can be
  // recognised there after the drop.
  session->renameStyle(paragraph, 1, pf::String("Title"));
  EXPECT_FALSE(session->canDropOnRow(0));  // its own row
  EXPECT_FALSE(session->canDropOnRow(2));  // a document's set
  ASSERT_TRUE(session->canDropOnRow(1));
  ASSERT_TRUE(session->dropStyleOnRow(paragraph, 1, 1));
  EXPECT_EQ(session->styleCount(paragraph), 2);  // the dragged set is unchanged
  LWStyleSet* target = session->setAtRow(1)->editableSet();
  // Letter had two paragraph styles, and the dropped copy is added after them as the third.
  ASSERT_EQ(target->styles(paragraph)->count(), 3u);
  EXPECT_EQ(static_cast<LWStyle*>(target->styles(paragraph)->lastObject())->name(), pf::String("Title"));
  session->setSetLocked(1, true);
  EXPECT_FALSE(session->dropStyleOnRow(paragraph, 1, 1));
  session->stop(false);
}

TEST_F(LWStyleSetEditingSessionTest, DragDataIsReadBoundedAndItsIndexChecked) {
  pf::Ref<pf::Data> data = LWStyleSetEditingSession::dragDataForIndex(2);
  ASSERT_TRUE(data);
  // The second argument is the number of rows, and the index must lie below it: 2 is accepted with
  // 3 rows and refused with 2. A negative index can be written but is refused on reading.
  EXPECT_EQ(LWStyleSetEditingSession::draggedIndex(data.get(), 3), 2);
  EXPECT_EQ(LWStyleSetEditingSession::draggedIndex(data.get(), 2), -1);
  EXPECT_EQ(LWStyleSetEditingSession::draggedIndex(LWStyleSetEditingSession::dragDataForIndex(-1).get(), 3), -1);
  const std::string garbage = "streamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84";
  EXPECT_EQ(LWStyleSetEditingSession::draggedIndex(pf::Data::withBytes(garbage.data(), garbage.size()).get(), 3), -1);
  // Keeps the first half of valid data, so reading begins normally and then runs out of bytes. The
  // result must be -1, as for any other refused data.
  std::vector<uint8_t> cut(data->vector().begin(), data->vector().begin() + static_cast<long>(data->length() / 2));
  EXPECT_EQ(LWStyleSetEditingSession::draggedIndex(pf::make<pf::Data>(cut).get(), 3), -1);
  // Another object than a number is refused.
  pf::Ref<pf::Data> string = pf::SequentialArchiver::archivedDataWithRootObject(pf::make<pf::StringObject>(pf::String("1")).get());
  EXPECT_EQ(LWStyleSetEditingSession::draggedIndex(string.get(), 3), -1);
}

TEST_F(LWStyleSetEditingSessionTest, CancelLeavesEverySetAndFileAsItWas) {
  const auto before = folderBytes();
  // Makes sure that the comparison at the end is not between two empty folders.
  ASSERT_EQ(before.size(), 2u);
  // Report itself is the object that must stay unchanged, so it cannot serve as its own reference.
  // The reference is the editable set made from it, held here beyond the temporary object that
  // created it.
  pf::Ref<LWStyleSet> reportBefore(LWEditableStyleSet::withExistingStyleSet(report.get(), nullptr)->editableSet());
  session->start(own.get());
  // The session started from the document that owns Thesis, so this acts on Thesis. The steps
  // after it rename, add and delete sets and styles, so that cancelling has changes of each sort
  // to drop.
  session->makeGlobal();
  session->selectRow(0);
  session->renameSet(0, pf::String("Renamed"));
  session->renameStyle(LWStyleKind::character, 0, pf::String("Changed"));
  session->addStyle(LWStyleKind::paragraph);
  session->selectRow(1);
  session->deleteStyleSet();
  session->addStyleSet();
  session->stop(false);
  EXPECT_EQ(folderBytes(), before);
  EXPECT_TRUE(report->isDeeplyEqual(reportBefore.get(), false));
  EXPECT_EQ(manager->styleSets()->count(), 2u);
  EXPECT_EQ(own->set->name(), pf::String("Thesis"));
  // Thesis was made global only inside the session. After cancelling, the document still has its
  // set and the manager does not list it.
  EXPECT_FALSE(manager->containsStyleSet(own->set.get()));
}

TEST_F(LWStyleSetEditingSessionTest, ConfirmWritesBackStoresOnceAndGivesGlobalizedDocumentsTheirSet) {
  int modified = 0;
  auto token = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("LWStylesHasBeenModifiedNotification"), nullptr, [&](const pf::Notification&) { ++modified; });
  // Taken before the session starts, to show later that confirming writes into the existing style
  // and does not replace it, so pointers held elsewhere stay valid.
  LWStyle* body = static_cast<LWStyle*>(report->styles(LWStyleKind::character)->firstObject());
  session->start(own.get());
  ASSERT_TRUE(session->makeGlobal());
  // Thesis was already the last row, so making it global leaves the names in the same order. Only
  // the global count changes, from 2 to 3.
  EXPECT_EQ(rowNames(*session), (std::vector<pf::String>{"Report", "Letter", "Thesis"}));
  EXPECT_EQ(session->globalCount(), 3);
  session->selectRow(0);
  session->renameStyle(LWStyleKind::character, 0, pf::String("Text"));
  session->renameSet(0, pf::String("Report 2026"));
  session->selectRow(1);
  ASSERT_TRUE(session->deleteStyleSet());
  session->stop(true);
  pf::NotificationCenter::defaultCenter().removeObserverToken(token);

  // Two renames, a deletion and a set made global give a single notification, sent for the
  // confirmation as a whole and not for each edit.
  EXPECT_EQ(modified, 1);
  ASSERT_EQ(manager->styleSets()->count(), 2u);
  // The renamed set is still the same object in the same place, which matters to documents that
  // hold a reference to it.
  EXPECT_EQ(manager->styleSets()->objectAtIndex(0), report.get());
  EXPECT_EQ(report->name(), pf::String("Report 2026"));
  EXPECT_EQ(body->name(), pf::String("Text"));  // the same object, renamed
  // After confirming, the set the document holds is one the manager lists, so document and manager
  // share it from then on.
  EXPECT_TRUE(manager->containsStyleSet(own->set.get()));
  EXPECT_EQ(own->set->name(), pf::String("Thesis"));
  const auto files = folderBytes();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  // The files of the deleted Letter and of Report under its old name are gone, so storing also
  // removes files that no longer belong to a set.
  EXPECT_EQ(names, (std::vector<std::string>{"Report 2026.sset", "Thesis.sset"}));
}

}  // namespace

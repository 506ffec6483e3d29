// The list attribute editor over a text editor: level changes on whole paragraphs (joining the list around them,
// taking the style set's default list style alone, leaving plain paragraphs alone when lowered, taking start numbers
// away on reset), overrides and start numbers for the selection's level over the whole list, a drag's changes one
// undo step, a list style joining the lists around the selection, copying without start numbers, pasting outside a
// list, the blocker, and the palette it registers with.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editing/LWDocumentStyleEnvironment.h"
#include "editing/LWEditDictionaryAdditions.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editors/text/LWListEditorImp.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/Values.h"

using namespace edtest;

namespace {

// The comma expression runs the layout startup while this file's namespace-scope constants are
// initialised, so it has happened before the first test body starts. The constant's value is not
// read; it exists to give the call an initialiser.
const bool kLayoutStarted = (LWTavrenLayoutStartup(), true);

// Stands in for the list palette: it logs each kind of call as a string, so tests can check both
// what happened and in what order. The front client is kept as a plain pointer and does not keep
// an editor alive, so an editor that goes away has to resign first.
struct RecordingPalette final : pf::Object, LWListAttributesUI {
  LWListAttributesUIClient* front = nullptr;
  std::vector<std::string> calls;
  // Null is an accepted client. It is logged apart as "register nil" and leaves the palette with
  // no front client, which is how the blocker shows itself.
  void registerFrontClient(LWListAttributesUIClient* client) override {
    calls.push_back(client ? "register" : "register nil");
    front = client;
  }
  // The comma joins both actions under the one condition: a resignation counts when it comes from
  // the current front client. One from an editor that has already been replaced neither clears the
  // newer client nor appears in the log.
  void resignFrontClient(LWListAttributesUIClient* client) override {
    if (client == front) front = nullptr, calls.push_back("resign");
  }
  void adjustForClient(LWListAttributesUIClient* client) override {
    if (client == front) calls.push_back("adjust");
  }
};

// Installs itself as the global delegate for one scope. The initialiser list saves the earlier
// delegate before the constructor body replaces it, and the palette already exists by then.
// Declare it before any fixture whose editor registers with the palette: locals are destroyed in
// reverse, so the editor can still reach the palette to resign.
struct PaletteDelegate final : LWEditGlobalDelegate {
  PaletteDelegate() : previous(LWEditGlobalDelegateManager::delegateIfSet()) { LWEditGlobalDelegateManager::setDelegate(this); }
  ~PaletteDelegate() override { LWEditGlobalDelegateManager::setDelegate(previous); }
  std::filesystem::path learnedWordListFilePath() override { return "/nonexistent/learned"; }
  pf::Object* attributesUI(UI which) override { return which == UI::listAttributes ? palette.get() : nullptr; }
  LWEditGlobalDelegate* previous;
  pf::Ref<RecordingPalette> palette = pf::make<RecordingPalette>();
};

pf::Ref<LWListStyle> listStyle(const char* name) { return LWListStyle::styleWithListStyleName(pf::String(name), nullptr); }

// One paragraph: its text (the paragraph break added unless last), its list level (0 for none) and list style.
struct Paragraph {
  const char16_t* text;
  int32_t level = 0;
  LWListStyle* style = nullptr;
  // Stored under the start-number key of level 2, whatever the paragraph's own level is. Zero
  // means no attribute, so a start number of zero cannot be asked for here.
  int32_t startAt2 = 0;
};

// Appends one attributed run per row. A row takes up its text length plus one for the ending
// character, which is how the tests get their offsets: "one", "two", "three" start at 0, 4 and 8.
pf::Ref<pf::MutableAttributedString> paragraphs(std::initializer_list<Paragraph> rows) {
  // Static, so the paragraphs of all texts built here share one style object.
  static pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  auto t = pf::make<pf::MutableAttributedString>();
  size_t i = 0;
  for (const Paragraph& row : rows) {
    auto a = pf::make<pf::MutableDictionary>();
    a->setObject(normal, kParagraphStyleKey);
    a->setObject(pf::Ref<pf::Object>(LWParagraphDirection::leftToRight()), kParagraphDirectionKey);
    if (row.level > 0) {
      // Level and list style are written together; a row with a level above zero therefore has to
      // name a style as well.
      a->setObject(pf::Ref<pf::Object>(LWListLevel::listLevelWithValue(row.level)), kListLevelKey);
      a->setObject(pf::Ref<pf::Object>(row.style), kListStyleKey);
    }
    if (row.startAt2) a->setObject(pf::box(row.startAt2), LWListStartAtKey(2));
    // The counter is raised before the comparison, so with three rows it reads 1, 2, 3 and the
    // third row gets the end-of-text character instead of a paragraph break.
    const std::u16string end = ++i == rows.size() ? u"\u0003" : u"\r";
    t->appendAttributedString(pf::AttributedString(pf::String(std::u16string(row.text) + end), a));
  }
  return t;
}

// Puts a list editor on top of a text editor whose owner hands out a style environment with one
// list style in it. Members are built in declaration order before the constructor body runs, so
// the body can already use the text editor, the style set and the default list.
struct ListFixture {
  explicit ListFixture(pf::Ref<pf::MutableAttributedString> text) : fixture(u"", std::move(text)) {
    set->addStyle(defaultList.get());
    environment = LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(set);
    fixture.owner.environment = environment.get();
    editor = LWListEditorImp::editorWithOwner(fixture.editor.get());
    // Registered under the list attributes key, so that looking up that key in the text editor
    // leads back to this same editor.
    fixture.editor->setAttributeEditor(editor, pf::String(LWListAttributesEditorKey));
  }
  ~ListFixture() { editor = nullptr; }
  LWTextEditor& text() { return *fixture.editor; }
  pf::Ref<pf::Dictionary> at(uint32_t offset) { return fixture.model->attributesAtIndex(offset); }
  // Answers 0 when the paragraph has no level attribute, so "not in a list" can be compared as a
  // number.
  int32_t levelAt(uint32_t offset) {
    auto* level = at(offset)->objectForKeyOfClass<LWListLevel>(kListLevelKey);
    return level ? level->value() : 0;
  }
  // Returns a borrowed pointer. The dictionary reference from at() ends with this call, so the
  // style has to be held elsewhere, for instance by the text or by the test's own reference.
  pf::Object* styleAt(uint32_t offset) { return getListStyle(*at(offset)); }
  pf::Object* startAt2(uint32_t offset) { return at(offset)->objectForKey(LWListStartAtKey(2)); }

  EditorFixture fixture;
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String("set"));
  pf::Ref<LWListStyle> defaultList = listStyle("Numbers");
  pf::Ref<LWDocumentStyleEnvironment> environment;
  pf::Ref<LWListEditorImp> editor;
};

}  // namespace

// Follows one text through raising and lowering, then tries two texts with no list in them, where
// the style has to come from the style set.
TEST(ListEditor, LevelChangesGoToWholeParagraphs) {
  pf::Ref<LWListStyle> bullets = listStyle("Bullets");
  // "one" (0-3) is an item; "two" (4-7) and "three" (8-13) are plain.
  ListFixture f(paragraphs({{u"one", 1, bullets.get()}, {u"two"}, {u"three"}}));
  // Raising a plain paragraph right after a list makes it an item of that list at the lowest level.
  f.text().setSelectedRange({5, 0});
  f.editor->incrementListLevel();
  EXPECT_EQ(f.levelAt(4), 1);
  EXPECT_EQ(f.styleAt(4), bullets.get());
  // Lowering a plain paragraph changes nothing.
  f.text().setSelectedRange({9, 0});
  f.editor->decrementListLevel();
  EXPECT_EQ(f.levelAt(8), 0);
  // Deeper, over a range: every paragraph it touches.
  f.text().setSelectedRange({2, 3});
  // The range covers offsets 2 to 4: the end of "one" and just the first character of "two". Both
  // paragraphs still go from level 1 to 2 as wholes, while "three" stays plain.
  f.editor->incrementListLevel();
  EXPECT_EQ(f.levelAt(0), 2);
  EXPECT_EQ(f.levelAt(6), 2);
  EXPECT_EQ(f.levelAt(8), 0);
  f.editor->decrementListLevel();
  EXPECT_EQ(f.levelAt(0), 1);

  // A paragraph with no list around it takes the style set's default list style.
  ListFixture alone(paragraphs({{u"alone"}}));
  alone.text().setSelectedRange({0, 0});
  alone.editor->incrementListLevel();
  EXPECT_EQ(alone.levelAt(0), 1);
  EXPECT_EQ(alone.styleAt(0), alone.defaultList.get());
  // No start number is stored in this new list, and the editor then reports 1.
  EXPECT_EQ(alone.editor->getStartAtIndex(), 1);

  // A style set without list styles gains a numbered list, which the new items take and the palette shows.
  ListFixture bare(paragraphs({{u"bare"}}));
  // Removes the list style the fixture added, so the set has none left when the level is raised.
  bare.set->deleteStyleAtIndex(LWStyleKind::list, 0);
  bare.text().setSelectedRange({0, 0});
  bare.editor->incrementListLevel();
  auto* made = dynamic_cast<LWListStyle*>(bare.set->defaultStyle(LWStyleKind::list, true));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->styleName(), pf::String("Numbered List"));
  // Compared by identity: the new item must use the very style that was added to the set, not a
  // second one of the same name.
  EXPECT_EQ(bare.styleAt(0), made);
  // Both output arguments are optional; null is passed when just the returned attributes matter.
  EXPECT_TRUE(bare.editor->getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr));
}

// The selection covers offsets 0 to 5, so it ends inside "two". Both paragraphs carry a start
// number for level 2, though "two" is at level 1, so the reset has to clear numbers of levels
// other than the paragraph's own.
TEST(ListEditor, ResetTakesParagraphsOutOfTheirListWithStartNumbers) {
  pf::Ref<LWListStyle> bullets = listStyle("Bullets");
  ListFixture f(paragraphs({{u"one", 2, bullets.get(), 5}, {u"two", 1, bullets.get(), 5}}));
  f.text().setSelectedRange({0, 6});
  f.editor->resetListLevelToLevelZero();
  for (uint32_t offset : {0u, 4u}) {
    EXPECT_EQ(f.levelAt(offset), 0);
    EXPECT_EQ(f.startAt2(offset), nullptr);
    EXPECT_EQ(f.at(offset)->objectForKey(kListStyleKey), nullptr);
  }
  // Outside a list the start number is reported as -1, which differs from the 1 of a list with no
  // stored number.
  EXPECT_EQ(f.editor->getStartAtIndex(), -1);
  EXPECT_FALSE(f.editor->getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr));
}

// The caret at 5 is in "two", the one item at level 2. Changes are stored under the key of that
// level on all items, so "one" and "three", at level 1, receive them too.
TEST(ListEditor, StartNumbersAndOverridesCoverTheWholeListForTheSelectionsLevel) {
  pf::Ref<LWListStyle> bullets = listStyle("Bullets");
  // A list of three (0-13), then a plain paragraph (14-19).
  ListFixture f(paragraphs({{u"one", 1, bullets.get()}, {u"two", 2, bullets.get()}, {u"three", 1, bullets.get()},
                            {u"plain"}}));
  f.text().setSelectedRange({5, 0});
  EXPECT_EQ(f.editor->getStartAtIndex(), 1);
  f.editor->setCurrentListStartAtIndex(4);
  for (uint32_t offset : {0u, 4u, 8u}) {
    auto* start = dynamic_cast<pf::Number*>(f.startAt2(offset));
    ASSERT_TRUE(start) << offset;
    EXPECT_EQ(start->intValue(), 4);
  }
  // Offset 15 lies in the plain paragraph, which begins at 14 and marks where the list ends.
  EXPECT_EQ(f.startAt2(15), nullptr);
  EXPECT_EQ(f.editor->getStartAtIndex(), 4);

  // An indent override: only the indent changes, the other positions stay the style's.
  pf::Ref<LWListLevelAttributes> before = f.editor->getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr);
  ASSERT_TRUE(before);
  f.editor->setCurrentListLevelOverride(
      LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingIndentPosition(30).get());
  pf::Ref<LWListLevelAttributes> after = f.editor->getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr);
  ASSERT_TRUE(after);
  EXPECT_FLOAT_EQ(after->indentPosition(), 30);
  EXPECT_FLOAT_EQ(after->marginPosition(), before->marginPosition());
  EXPECT_FLOAT_EQ(after->symbolPosition(), before->symbolPosition());
  EXPECT_TRUE(f.at(0)->objectForKey(LWListLevelOverrideKey(2)));
  EXPECT_FALSE(f.at(15)->objectForKey(LWListLevelOverrideKey(2)));

  // Outside a list neither changes anything.
  f.text().setSelectedRange({16, 0});
  // The caret now has no level to act on, so neither call may write anything, not even under the
  // key of level 1.
  f.editor->setCurrentListStartAtIndex(9);
  f.editor->setCurrentListLevelOverride(
      LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingIndentPosition(5).get());
  EXPECT_EQ(f.at(15)->objectForKey(LWListStartAtKey(1)), nullptr);
  EXPECT_EQ(f.levelAt(15), 0);
}

// The start and finish calls bracket the drag. Between them the margin goes through 50, 60 and 70
// with a beat after each change, and yet a single undo must pass all three and bring back the
// original margin.
TEST(ListEditor, ADragsOverridesAreOneUndoStep) {
  pf::Ref<LWListStyle> bullets = listStyle("Bullets");
  ListFixture f(paragraphs({{u"one", 1, bullets.get()}, {u"two", 1, bullets.get()}}));
  f.text().setSelectedRange({1, 0});
  const float original = f.editor->getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr)->marginPosition();
  f.editor->startContinuesChanges();
  for (float margin : {50.f, 60.f, 70.f}) {
    f.editor->setCurrentListLevelOverride(
        LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingMarginPosition(margin).get());
    f.fixture.beat();
  }
  f.editor->finishContinuesChanges();
  EXPECT_FLOAT_EQ(f.editor->getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr)->marginPosition(), 70);
  f.fixture.undoOnce();
  EXPECT_FLOAT_EQ(f.editor->getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr)->marginPosition(), original);
  // A level change is its own step, outside any drag.
  f.editor->incrementListLevel();
  f.fixture.beat();
  EXPECT_EQ(f.levelAt(0), 2);
  f.fixture.undoOnce();
  EXPECT_EQ(f.levelAt(0), 1);
}

// The caret is in plain "two", between a list in style A and one in style B. Setting style C turns
// "two" into a level 1 item and restyles both neighbours, making one list of three. "four", from
// offset 14, was plain and outside the selection, so it stays plain.
TEST(ListEditor, AListStyleJoinsTheListsAroundTheSelection) {
  pf::Ref<LWListStyle> a = listStyle("A"), b = listStyle("B"), c = listStyle("C");
  ListFixture f(paragraphs({{u"one", 1, a.get()}, {u"two"}, {u"three", 1, b.get()}, {u"four"}}));
  f.text().setSelectedRange({5, 0});
  f.editor->setCurrentListStyle(c.get());
  for (uint32_t offset : {0u, 4u, 8u}) EXPECT_EQ(f.styleAt(offset), c.get()) << offset;
  EXPECT_EQ(f.levelAt(4), 1);
  EXPECT_EQ(f.styleAt(14), nullptr);
  pf::Ref<pf::Array> overridden;
  pf::Ref<pf::Array> selected = f.editor->getSelectedListStyles(&overridden);
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->count(), 1u);
  EXPECT_EQ(selected->objectAtIndex(0), c.get());
}

// The paragraphs start at 0, 4 and 10. The copied item is at level 2 with start number 7, the
// receiving one at level 1 with none, so a level or number carried over would show.
TEST(ListEditor, CopyingLeavesStartNumbersAndPastingOutsideAListChangesNothing) {
  pf::Ref<LWListStyle> bullets = listStyle("Bullets"), numbers = listStyle("Numbered");
  ListFixture f(paragraphs({{u"one", 2, bullets.get(), 7}, {u"plain"}, {u"two", 1, numbers.get()}}));
  pf::MemoryPasteboard pasteboard;
  const pf::String key(LWListAttributesEditorKey);
  f.text().setSelectedRange({1, 0});
  ASSERT_TRUE(f.editor->canCopyRelevantAttributes(key));
  f.editor->copyRelevantAttributesToPasteboard(pasteboard, key);
  // Outside a list: nothing to copy, nothing pasted, and the paste says so.
  f.text().setSelectedRange({5, 0});
  EXPECT_FALSE(f.editor->canCopyRelevantAttributes(key));
  EXPECT_FALSE(f.editor->tryToPasteRelevantAttributesFromPasteboard(pasteboard, key));
  EXPECT_EQ(f.levelAt(4), 0);
  // Into the other list: the style, not the level nor the copied list's start number.
  f.text().setSelectedRange({11, 0});
  EXPECT_TRUE(f.editor->tryToPasteRelevantAttributesFromPasteboard(pasteboard, key));
  EXPECT_EQ(f.levelAt(10), 1);
  ASSERT_TRUE(f.styleAt(10));
  // Compared by name, so the pasted style need not be the same object as the copied one.
  EXPECT_EQ(static_cast<LWListStyle*>(f.styleAt(10))->styleName(), pf::String("Bullets"));
  EXPECT_EQ(f.startAt2(10), nullptr);
}

// The blocker is an editor with no text behind it. Its queries give the same answers as outside a
// list, and raising the level has to be harmless; that last call has no check beyond returning.
TEST(ListEditor, TheBlockerAnswersNothingAndTheEditorRegistersWithThePalette) {
  PaletteDelegate delegate;
  pf::Ref<LWListEditorImp> blocker = LWListEditorImp::blockerEditor();
  blocker->registerWithManagers(pf::String(LWListAttributesEditorKey));
  EXPECT_EQ(delegate.palette->calls, std::vector<std::string>{"register nil"});
  EXPECT_FALSE(blocker->getCurrentListLevelAttributesAndStartAtIndex(nullptr, nullptr));
  EXPECT_EQ(blocker->getStartAtIndex(), -1);
  EXPECT_FALSE(blocker->styleSet());
  blocker->incrementListLevel();

  pf::Ref<LWListStyle> bullets = listStyle("Bullets");
  // Drops the blocker's entry, so the first call in the log below belongs to the real editor.
  delegate.palette->calls.clear();
  {
    ListFixture f(paragraphs({{u"one", 1, bullets.get()}}));
    LWListAttributesUIClient* client = LWListAttributesClientOf(f.text().attributesEditorForKey(pf::String(LWListAttributesEditorKey)));
    // The cast matters: the client interface is a base of the editor, and comparing through it
    // makes both sides the same pointer type.
    EXPECT_EQ(client, static_cast<LWListAttributesUIClient*>(f.editor.get()));
    f.editor->registerWithManagers(pf::String(LWListAttributesEditorKey));
    EXPECT_EQ(delegate.palette->front, client);
    f.text().setSelectedRange({1, 0});
    client->incrementListLevel();
    EXPECT_EQ(f.levelAt(0), 2);
    EXPECT_EQ(delegate.palette->calls.front(), "register");
  }
  // Gone: resigned.
  EXPECT_EQ(delegate.palette->front, nullptr);
  // The resignation is also the last entry, so the palette heard nothing more from the editor
  // while the fixture was being torn down.
  EXPECT_EQ(delegate.palette->calls.back(), "resign");
}

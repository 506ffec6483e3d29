// The working copy of a style set: confirming writes the edits into the original style objects (identities kept,
// even of two equal styles), cancelling is dropping the copy, dropped styles come with what they refer to, and a
// duplicate has fresh identifiers.

#include <gtest/gtest.h>

#include "features/styles/LWEditableStyleSet.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/StylesTestSupport.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

struct Fixture {
  pf::Ref<LWStyleSet> set;
  pf::Ref<LWCharacterStyle> body;
  pf::Ref<LWCharacterStyle> emphasis;
  pf::Ref<LWParagraphStyle> normal;
  pf::Ref<LWParagraphStyle> heading;
};

// One style of each kind plus a second character and paragraph style; the paragraph styles use the body style.
Fixture makeSet(const char* name = "Report") {
  Fixture f;
  f.set = LWStyleSet::styleSetWithName(pf::String(name));
  f.body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  f.emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  f.emphasis->setShortcut(pf::String("3"));
  f.normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  f.normal->setCharacterStyle(f.body.get());
  f.heading = LWParagraphStyle::styleWithParagraphStyleName("Heading");
  f.heading->setCharacterStyle(f.body.get());
  f.heading->setNextStyleName(pf::String("Normal"));
  f.set->addStyle(f.body.get());
  f.set->addStyle(f.emphasis.get());
  f.set->addStyle(f.normal.get());
  f.set->addStyle(f.heading.get());
  f.set->addStyle(LWListStyle::styleWithListStyleName("List", f.body.get()).get());
  f.set->addStyle(LWSectionStyle::styleWithSectionStyleName("Section").get());
  f.set->addStyle(LWPageStyle::styleWithPageStyleName("Page", f.normal.get(), f.body.get()).get());
  f.set->addStyle(LWNoteStyle::styleWithNoteStyleName("Note", f.body.get(), f.normal.get()).get());
  f.set->setDefaultStyle(LWStyleKind::paragraph, f.normal.get());
  return f;
}

LWStyle* at(const LWStyleSet& set, LWStyleKind kind, uint32_t index) {
  return static_cast<LWStyle*>(set.styles(kind)->objectAtIndex(index));
}

std::vector<pf::String> namesOf(const LWStyleSet& set, LWStyleKind kind) {
  std::vector<pf::String> names;
  for (const pf::Ref<pf::Object>& object : *set.styles(kind)) names.push_back(static_cast<LWStyle*>(object.get())->name());
  return names;
}

// Counts the containment notifications of one set.
struct Posts {
  explicit Posts(LWStyleSet* set) {
    for (int k = 0; k < LWStyleKindCount; ++k) {
      tokens.push_back(pf::NotificationCenter::defaultCenter().addObserver(
          this, LWStyleSet::containmentNotificationName(static_cast<LWStyleKind>(k)), set,
          [this](const pf::Notification&) { ++count; }));
    }
  }
  ~Posts() {
    for (auto token : tokens) pf::NotificationCenter::defaultCenter().removeObserverToken(token);
  }
  int count = 0;
  std::vector<pf::NotificationCenter::Token> tokens;
};

class LWEditableStyleSetTest : public testing::Test {
 protected:
  styles_test::FontRegistration fonts;
};

TEST_F(LWEditableStyleSetTest, WorkingCopyIsDeepAndConfirmingItUnchangedChangesNothing) {
  Fixture f = makeSet();
  auto editable = LWEditableStyleSet::withExistingStyleSet(f.set.get(), nullptr);
  ASSERT_TRUE(editable);
  LWStyleSet* copy = editable->editableSet();
  EXPECT_NE(copy, f.set.get());
  EXPECT_TRUE(copy->isDeeplyEqual(f.set.get(), false));
  auto* normalCopy = static_cast<LWParagraphStyle*>(at(*copy, LWStyleKind::paragraph, 0));
  EXPECT_NE(normalCopy, f.normal.get());
  EXPECT_EQ(editable->originalOfStyle(normalCopy), f.normal.get());
  // The copies refer to copies.
  EXPECT_EQ(normalCopy->characterStyle(), at(*copy, LWStyleKind::character, 0));

  Posts posts(f.set.get());
  EXPECT_FALSE(editable->applyChangesOnOriginal());
  EXPECT_EQ(posts.count, 0);
  EXPECT_EQ(at(*f.set, LWStyleKind::paragraph, 0), f.normal.get());
  EXPECT_EQ(f.normal->characterStyle(), f.body.get());
  EXPECT_EQ(f.set->name(), pf::String("Report"));
}

TEST_F(LWEditableStyleSetTest, ConfirmingWritesEditsIntoTheOriginalObjects) {
  Fixture f = makeSet();
  const pf::String bodyID = f.body->styleID();
  auto editable = LWEditableStyleSet::withExistingStyleSet(f.set.get(), nullptr);
  LWStyleSet* copy = editable->editableSet();
  // Rename and resize the body style, delete Emphasis, move Heading first, add a style, rename the set.
  auto* bodyCopy = static_cast<LWCharacterStyle*>(at(*copy, LWStyleKind::character, 0));
  bodyCopy->setName(pf::String("Text"));
  bodyCopy->setMainFontSize(15, 0);
  editable->deleteStyleAtIndex(LWStyleKind::character, 1);
  EXPECT_EQ(editable->moveStyle(LWStyleKind::paragraph, 1, 0), 0);
  auto quote = LWParagraphStyle::styleWithParagraphStyleName("Quote");
  quote->setCharacterStyle(bodyCopy);
  editable->addStyle(quote.get(), false);
  copy->setName(pf::String("Report 2026"));
  // Nothing reaches the original before confirming.
  EXPECT_EQ(f.body->name(), pf::String("Body"));
  EXPECT_EQ(f.set->styles(LWStyleKind::character)->count(), 2u);

  Posts posts(f.set.get());
  EXPECT_TRUE(editable->applyChangesOnOriginal());
  EXPECT_EQ(posts.count, 2);  // character and paragraph lists changed, each announced once
  EXPECT_EQ(f.set->name(), pf::String("Report 2026"));
  ASSERT_EQ(f.set->styles(LWStyleKind::character)->count(), 1u);
  EXPECT_EQ(at(*f.set, LWStyleKind::character, 0), f.body.get());
  EXPECT_EQ(f.body->name(), pf::String("Text"));
  EXPECT_EQ(f.body->styleID(), bodyID);
  EXPECT_FLOAT_EQ(f.body->mainFontSizeInVariation(0)->floatValue(), 15);
  // The deleted style is left as it was.
  EXPECT_EQ(f.emphasis->name(), pf::String("Emphasis"));
  EXPECT_EQ(namesOf(*f.set, LWStyleKind::paragraph), (std::vector<pf::String>{"Heading", "Normal", "Quote"}));
  EXPECT_EQ(at(*f.set, LWStyleKind::paragraph, 0), f.heading.get());
  // The style made in the session joins as itself, and its reference to a copy now points at the original.
  EXPECT_EQ(at(*f.set, LWStyleKind::paragraph, 2), quote.get());
  EXPECT_EQ(quote->characterStyle(), f.body.get());
  EXPECT_EQ(f.normal->characterStyle(), f.body.get());
  EXPECT_EQ(f.heading->characterStyle(), f.body.get());
}

TEST_F(LWEditableStyleSetTest, TwoEqualStylesKeepTheirIdentitiesOnWriteBack) {
  Fixture f = makeSet();
  // A second object equal in name, identifier and contents to the body style.
  auto twin = LWCharacterStyle::styleWithCharacterStyle(f.body.get(), false);
  f.set->addStyle(twin.get());
  ASSERT_EQ(f.set->styles(LWStyleKind::character)->count(), 3u);
  auto editable = LWEditableStyleSet::withExistingStyleSet(f.set.get(), nullptr);
  ASSERT_TRUE(editable);
  ASSERT_EQ(editable->editableSet()->styles(LWStyleKind::character)->count(), 3u);
  static_cast<LWCharacterStyle*>(at(*editable->editableSet(), LWStyleKind::character, 2))->setName(pf::String("Twin"));
  EXPECT_TRUE(editable->applyChangesOnOriginal());
  ASSERT_EQ(f.set->styles(LWStyleKind::character)->count(), 3u);
  EXPECT_EQ(at(*f.set, LWStyleKind::character, 0), f.body.get());
  EXPECT_EQ(at(*f.set, LWStyleKind::character, 2), twin.get());
  EXPECT_EQ(f.body->name(), pf::String("Body"));
  EXPECT_EQ(twin->name(), pf::String("Twin"));
}

TEST_F(LWEditableStyleSetTest, DroppedStylesComeWithWhatTheyReferToAndGiveUpATakenShortcut) {
  Fixture target = makeSet("Target");
  Fixture source = makeSet("Source");
  auto editable = LWEditableStyleSet::withExistingStyleSet(target.set.get(), nullptr);
  LWStyleSet* copy = editable->editableSet();

  // A paragraph style over a character style equal to the target's body style: only the paragraph style is added,
  // and it refers to the target's own body style.
  auto letter = LWParagraphStyle::styleWithParagraphStyleName("Letter");
  letter->setCharacterStyle(source.body.get());
  source.set->addStyle(letter.get());
  LWStyle* added = editable->addStyle(letter.get(), true);
  ASSERT_TRUE(added);
  EXPECT_NE(added, letter.get());
  EXPECT_NE(added->styleID(), letter->styleID());
  EXPECT_EQ(namesOf(*copy, LWStyleKind::character), (std::vector<pf::String>{"Body", "Emphasis"}));
  EXPECT_EQ(static_cast<LWParagraphStyle*>(added)->characterStyle(), at(*copy, LWStyleKind::character, 0));

  // A paragraph style over a character style the target lacks brings that style along as a member.
  auto caption = LWCharacterStyle::styleWithCharacterStyleName("Caption");
  auto captionParagraph = LWParagraphStyle::styleWithParagraphStyleName("Caption");
  captionParagraph->setCharacterStyle(caption.get());
  added = editable->addStyle(captionParagraph.get(), true);
  ASSERT_TRUE(added);
  EXPECT_EQ(namesOf(*copy, LWStyleKind::character), (std::vector<pf::String>{"Body", "Emphasis", "Caption"}));
  EXPECT_EQ(static_cast<LWParagraphStyle*>(added)->characterStyle(), at(*copy, LWStyleKind::character, 2));
  EXPECT_NE(at(*copy, LWStyleKind::character, 2), caption.get());

  // A character style whose shortcut "3" is taken joins without one; the source keeps its own.
  auto strong = LWCharacterStyle::styleWithCharacterStyleName("Strong");
  strong->setShortcut(pf::String("3"));
  added = editable->addStyle(strong.get(), true);
  ASSERT_TRUE(added);
  EXPECT_EQ(static_cast<LWCharacterStyle*>(added)->shortcut(), pf::String(u""));
  EXPECT_EQ(strong->shortcut(), pf::String("3"));
  EXPECT_EQ(target.emphasis->shortcut(), pf::String("3"));

  // Dropping an equal style again adds nothing.
  EXPECT_EQ(editable->addStyle(letter.get(), true), at(*copy, LWStyleKind::paragraph, 2));
  EXPECT_EQ(copy->styles(LWStyleKind::paragraph)->count(), 4u);

  // Confirmed, the copies made for the drops join the original as themselves, over its own styles.
  EXPECT_FALSE(editable->applyChangesOnOriginal());
  EXPECT_EQ(namesOf(*target.set, LWStyleKind::paragraph),
            (std::vector<pf::String>{"Normal", "Heading", "Letter", "Caption"}));
  EXPECT_EQ(static_cast<LWParagraphStyle*>(at(*target.set, LWStyleKind::paragraph, 2))->characterStyle(),
            target.body.get());
  EXPECT_EQ(static_cast<LWParagraphStyle*>(at(*target.set, LWStyleKind::paragraph, 3))->characterStyle(),
            at(*target.set, LWStyleKind::character, 2));
}

TEST_F(LWEditableStyleSetTest, DuplicateHasFreshIdentifiersAndNoOriginal) {
  Fixture f = makeSet();
  // Two styles that differ only in their identifier become one in the duplicate.
  f.set->addStyle(LWCharacterStyle::styleWithCharacterStyle(f.body.get(), true).get());
  auto duplicate = LWEditableStyleSet::byDuplicatingSet(f.set.get());
  ASSERT_TRUE(duplicate);
  LWStyleSet* copy = duplicate->editableSet();
  EXPECT_EQ(duplicate->originalSet(), nullptr);
  EXPECT_NE(copy->stylesetID(), f.set->stylesetID());
  EXPECT_EQ(namesOf(*copy, LWStyleKind::character), (std::vector<pf::String>{"Body", "Emphasis"}));
  for (int k = 0; k < LWStyleKindCount; ++k) {
    const auto kind = static_cast<LWStyleKind>(k);
    ASSERT_FALSE(copy->styles(kind)->isEmpty());
    for (const pf::Ref<pf::Object>& object : *copy->styles(kind)) {
      auto* style = static_cast<LWStyle*>(object.get());
      EXPECT_FALSE(f.set->matchStyleWithID(kind, style->styleID())) << style->name().utf8();
    }
  }
  EXPECT_FALSE(copy->isDeeplyEqual(f.set.get(), true));  // one character style fewer
  EXPECT_FALSE(duplicate->applyChangesOnOriginal());

  auto fresh = LWEditableStyleSet::withNewStyleSet(LWStyleSet::styleSetWithName("untitled style set").get());
  EXPECT_EQ(fresh->originalSet(), nullptr);
  EXPECT_FALSE(fresh->editableSet()->isValidStyleSet());
  EXPECT_FALSE(fresh->applyChangesOnOriginal());
}

TEST_F(LWEditableStyleSetTest, LockingStateAndDefaultsAreWrittenBack) {
  Fixture f = makeSet();
  auto editable = LWEditableStyleSet::withExistingStyleSet(f.set.get(), nullptr);
  EXPECT_FALSE(editable->isLocked());
  editable->editableSet()->setLockingState(LWStyleSetLockingState::lockingStateWithValue(1));
  editable->editableSet()->setDefaultStyle(LWStyleKind::paragraph, at(*editable->editableSet(), LWStyleKind::paragraph, 1));
  EXPECT_TRUE(editable->isLocked());
  EXPECT_FALSE(f.set->isLocked());
  EXPECT_FALSE(editable->applyChangesOnOriginal());
  EXPECT_TRUE(f.set->isLocked());
  EXPECT_EQ(f.set->getDefaultParagraphStyle(false), f.heading.get());
}

}  // namespace

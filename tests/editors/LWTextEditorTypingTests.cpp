// Typing and deletion through the text editor: conversion of typed characters, breaks, one undo step per run of
// typing, deletion by unit and smart delete, input-method compositions, and a read-only text.
#include <gtest/gtest.h>

#include "editing/LWTypographerQuotesOptions.h"
#include "editing/LWDocumentStyleEnvironment.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/editors/EditorTestSupport.h"

using namespace edtest;

namespace {

// The typographer-quote defaults for one test; put back after it.
struct QuotesDefaults {
  QuotesDefaults(bool enabled, const LWTypographerQuotesOptions* options) {
    LWTextEditor::setTypographerQuotesEnabled(enabled);
    if (options) LWTextEditor::setDefaultTypographeQuotesOptions(*options);
  }
  ~QuotesDefaults() {
    LWTextEditor::setTypographerQuotesEnabled(false);
    LWTextEditor::setDefaultTypographeQuotesOptions(LWTypographerQuotesOptions());
  }
};

}  // namespace

TEST(TextEditorTyping, ReturnBetweenBurstsIsAParagraphBreak) {
  EditorFixture f;
  f.type(u"ab");
  f.editor->insertParagraphBreak();
  f.type(u"cd");
  EXPECT_EQ(f.text(), u"ab\rcd");
  EXPECT_TRUE(f.editor->selection().isCaretAt(5));
  // A typed line feed is a paragraph break too; the end-of-text character can never be typed.
  f.type(u"\n\u0003");
  EXPECT_EQ(f.text(), u"ab\rcd\r?");
}

TEST(TextEditorTyping, TypedQuotes) {
  struct Case {
    bool enabled;
    bool curly;
    const char16_t* typed;
    const char16_t* expected;
  };
  const Case cases[] = {
      {false, false, u"\uF41Ea\uF41F", u"'a\""},
      {true, false, u"\uF41Ea\uF41F", u"'a\""},               // the default options are the straight quotes
      {true, true, u"\uF41Fa\uF41F b \uF41F", u"\u201Ca\u201D b \u201C"},  // opening at the start and after a space
      {true, true, u"it\uF41Es", u"it\u2019s"},
  };
  const LWTypographerQuotesOptions curly(u"\u2018", u"\u2019", u"\u201C", u"\u201D");
  for (const Case& c : cases) {
    QuotesDefaults defaults(c.enabled, c.curly ? &curly : nullptr);
    EditorFixture f;
    f.type(c.typed);
    EXPECT_EQ(f.text(), c.expected) << c.enabled << c.curly;
  }
  // The editor keeps the options it read until the defaults change.
  EditorFixture f;
  f.type(u"\uF41F ");
  {
    QuotesDefaults defaults(true, &curly);
    f.type(u"\uF41F ");
  }
  f.type(u"\uF41F");
  EXPECT_EQ(f.text(), u"\" \u201C \"");
}

TEST(TextEditorTyping, ARunOfTypingIsOneUndoStepAndAClickSplitsIt) {
  EditorFixture f;
  f.type(u"ab");
  f.beat();
  f.type(u"cd");  // at the caret where the first burst ended
  f.beat();
  f.undoOnce();
  EXPECT_EQ(f.text(), u"");

  EditorFixture g;
  g.type(u"ab");
  g.beat();
  g.editor->userClicked(2, true, 1, false, 0);  // back at the same place
  g.editor->userReleasedMouseButton();
  g.beat();
  g.type(u"cd");
  g.beat();
  g.undoOnce();
  EXPECT_EQ(g.text(), u"ab");
  g.undoOnce();
  EXPECT_EQ(g.text(), u"");
}

TEST(TextEditorTyping, DeleteInsideARunIsAppliedAndJoinsIt) {
  EditorFixture f;
  f.type(u"abc");
  f.beat();
  f.editor->deleteBackward();
  f.beat();
  f.type(u"d");
  EXPECT_EQ(f.text(), u"abd");
  f.beat();
  f.undoOnce();
  EXPECT_EQ(f.text(), u"");

  // Auto-repeated deletes in one call: one step, and the count's answer.
  EditorFixture g(u"abcdefgh");
  g.editor->setSelectedRange({8, 0});
  EXPECT_EQ(g.editor->deleteTextAtSelection(false, false, false, 5), pf::NotFoundRange);
  EXPECT_EQ(g.text(), u"abc");
  g.beat();
  g.undoOnce();
  EXPECT_EQ(g.text(), u"abcdefgh");
}

TEST(TextEditorTyping, DeletionByUnit) {
  struct Case {
    const char16_t* text;
    pf::Range selection;
    bool forward;
    const char16_t* expected;
    uint32_t caret;
  };
  const Case cases[] = {
      {u"abc", {1, 0}, false, u"bc", 0},
      {u"abc", {0, 0}, false, u"abc", 0},         // nothing before the start
      {u"abc", {3, 0}, true, u"abc", 3},          // nor the end-of-text character
      {u"a\U0001F600b", {1, 0}, true, u"ab", 1},  // a surrogate pair goes whole
      {u"a\U0001F600b", {3, 0}, false, u"ab", 1},
      {u"abcdef", {1, 3}, true, u"aef", 1},       // a range, either way
  };
  for (const Case& c : cases) {
    EditorFixture f(c.text);
    f.editor->setSelectedRange(c.selection);
    f.editor->deleteTextAtSelection(c.forward, false, false, 1);
    EXPECT_EQ(f.text(), c.expected) << int(c.selection.location) << c.forward;
    EXPECT_TRUE(f.editor->selection().isCaretAt(c.caret)) << f.editor->selection().anchore();
  }
}

TEST(TextEditorTyping, SmartDeleteOfADoubleClickedWordTakesOneSpace) {
  EditorFixture f(u"one two three");
  f.editor->userClicked(5, true, 2, false, 0);
  f.editor->userReleasedMouseButton();
  f.editor->deleteBackward();
  EXPECT_EQ(f.text(), u"one three");
  // Without the smart flag (a drag selection) only the selection goes.
  EditorFixture g(u"one two three");
  g.editor->setSelectedRange({4, 3});
  g.editor->deleteBackward();
  EXPECT_EQ(g.text(), u"one  three");
}

TEST(TextEditorTyping, BreaksWhereParagraphsAreNotAllowed) {
  EditorFixture f(u"title");
  f.editor->setStringModelProvider(f.model.get(), true, false, false, false, false, false);
  f.editor->setSelectedRange({5, 0});
  f.editor->insertParagraphBreak();
  EXPECT_EQ(f.text(), u"title");
  f.editor->insertLineBreak();
  EXPECT_EQ(f.text(), u"title\u2028");
}

TEST(TextEditorTyping, APageBreakTakesThePlaceOfAPlainParagraphBreak) {
  EditorFixture f(u"ab\rcd");
  f.editor->setSelectedRange({3, 0});
  f.editor->insertPageBreak();
  EXPECT_EQ(f.text(), u"ab\fcd");
}

TEST(TextEditorTyping, AThreeStepCompositionIsOneUndoStep) {
  RecordingInputManager input;
  EditorFixture f(u"x");
  f.editor->setSelectedRange({1, 0});
  f.mark(u"k");
  f.beat();
  f.mark(u"ka");
  f.beat();
  f.mark(u"kan");
  f.beat();
  EXPECT_EQ(f.text(), u"xkan");
  EXPECT_EQ(f.editor->markedRange(), (pf::Range{1, 3}));
  EXPECT_TRUE(f.editor->selection().isCaretAt(4));
  f.editor->unmarkText();  // committed as it stands
  EXPECT_FALSE(f.editor->hasMarkedText());
  EXPECT_EQ(f.text(), u"xkan");
  f.undoOnce();
  EXPECT_EQ(f.text(), u"x");
}

TEST(TextEditorTyping, CompositionEndsByTypingAbortOrAClickOutside) {
  RecordingInputManager input;
  {
    EditorFixture f(u"ab");
    f.editor->setSelectedRange({1, 0});
    f.mark(u"xy");
    f.type(u"z");  // replaces the marked text and ends the composition
    EXPECT_EQ(f.text(), u"azb");
    EXPECT_FALSE(f.editor->hasMarkedText());
  }
  {
    EditorFixture f(u"ab");
    f.editor->setSelectedRange({1, 0});
    f.mark(u"xy");
    f.editor->abortMarkedText();
    EXPECT_EQ(f.text(), u"ab");
    EXPECT_TRUE(f.editor->selection().isCaretAt(1));
  }
  {
    EditorFixture f(u"ab");
    f.editor->setSelectedRange({1, 0});
    f.mark(u"xyz");
    f.editor->userClicked(2, true, 1, false, 0);  // inside: kept, the selection reported relative to it
    f.editor->userReleasedMouseButton();
    EXPECT_TRUE(f.editor->hasMarkedText());
    ASSERT_FALSE(input.changes.empty());
    EXPECT_EQ(input.changes.back(), (pf::Range{1, 0}));
    f.editor->userClicked(0, true, 1, false, 0);  // outside: committed and abandoned
    f.editor->userReleasedMouseButton();
    EXPECT_FALSE(f.editor->hasMarkedText());
    EXPECT_EQ(input.abandoned, 1);
    EXPECT_EQ(f.text(), u"axyzb");
  }
  {
    // A composition over a selected word replaces it; an empty marked string ends the composition.
    EditorFixture f(u"one two");
    f.editor->setSelectedRange({4, 3});
    f.mark(u"x");
    EXPECT_EQ(f.text(), u"one x");
    f.mark(u"");
    EXPECT_EQ(f.text(), u"one ");
    EXPECT_FALSE(f.editor->hasMarkedText());
  }
}

TEST(TextEditorTyping, AReadOnlyTextTakesNoKeystroke) {
  int beeps = 0;
  auto previous = pf::setBeepHandler([&] { ++beeps; });
  EditorFixture f(u"abc");
  f.owner.editable = false;
  f.editor->setSelectedRange({1, 0});
  f.type(u"x");
  f.editor->insertParagraphBreak();
  f.editor->deleteBackward();
  f.editor->deleteForward();
  f.editor->insertStringAtSelection(pf::String(u"y"));
  f.mark(u"z");
  f.editor->typeString(pf::String(u"w"), {0, 1}, nullptr);
  EXPECT_EQ(f.text(), u"abc");
  EXPECT_FALSE(f.editor->hasMarkedText());
  EXPECT_GE(beeps, 3);
  pf::setBeepHandler(previous);
}

// Return at the end of a paragraph whose style names a next style gives the new paragraph that style, in the same
// undo step; Return inside the paragraph keeps the style.
TEST(TextEditorTyping, ReturnAtTheEndOfAParagraphTakesTheNextStyle) {
  auto set = LWStyleSet::styleSetWithName("Styles");
  auto heading = LWParagraphStyle::styleWithParagraphStyleName("Heading");
  auto body = LWParagraphStyle::styleWithParagraphStyleName("Body");
  heading->setNextStyleName("Body");
  set->addStyle(heading.get());
  set->addStyle(body.get());
  auto environment = LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(set);
  auto styledText = [&] {
    auto t = pf::make<pf::MutableAttributedString>();
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(heading, kParagraphStyleKey);
    t->appendAttributedString(pf::AttributedString(pf::String(u"Title\u0003"), attributes));
    return t;
  };
  auto styleAt = [](EditorFixture& f, uint32_t offset) {
    return dynamic_cast<LWParagraphStyle*>(
        f.string->skankyGetMutableAttributedString()->borrowedAttributeAtIndex(kParagraphStyleKey, offset));
  };

  EditorFixture f(u"", styledText());
  f.owner.environment = environment.get();
  f.editor->setSelectedRange({5, 0});
  f.editor->insertParagraphBreak();
  EXPECT_EQ(f.text(), u"Title\r");
  EXPECT_EQ(styleAt(f, 0), heading.get());
  EXPECT_EQ(styleAt(f, 6), body.get());
  f.beat();
  f.undoOnce();  // the break and the style change together
  EXPECT_EQ(f.text(), u"Title");
  EXPECT_EQ(styleAt(f, 5), heading.get());

  EditorFixture g(u"", styledText());
  g.owner.environment = environment.get();
  g.editor->setSelectedRange({2, 0});
  g.editor->insertParagraphBreak();
  EXPECT_EQ(g.text(), u"Ti\rtle");
  EXPECT_EQ(styleAt(g, 3), heading.get());
}

// Under tracked changes a composition over a selected word keeps the word, struck, and puts the composed text after
// it; its later steps replace only the composed text.
TEST(TextEditorTyping, ACompositionOverAWordUnderTrackedChanges) {
  struct Tracking : LWTrackChangesInfoProvider {
    pf::Ref<LWChangeAuthor> author = pf::make<LWChangeAuthor>("Ann", 0, 1, true);
    LWChangeAuthor* changeAuthor() const override { return author.get(); }
  } tracking;
  EditorFixture f(u"one two");
  f.owner.trackChanges = &tracking;
  f.editor->setSelectedRange({4, 3});
  f.mark(u"x");
  f.mark(u"xy");
  EXPECT_EQ(f.text(), u"one twoxy");
  EXPECT_EQ(f.editor->markedRange(), (pf::Range{7, 2}));
  const pf::AttributedString& text = *f.string->skankyGetMutableAttributedString();
  EXPECT_TRUE(text.attributeAtIndex(kCharacterDeletionKey, 5));
  EXPECT_FALSE(text.attributeAtIndex(kCharacterDeletionKey, 7));
  // Deleting back over a tracked text leaves it struck and the caret before it.
  f.editor->unmarkText();
  f.editor->setSelectedRange({3, 0});
  f.editor->deleteBackward();
  EXPECT_EQ(f.text(), u"one twoxy");
  EXPECT_TRUE(text.attributeAtIndex(kCharacterDeletionKey, 2));
  EXPECT_TRUE(f.editor->selection().isCaretAt(2));
}

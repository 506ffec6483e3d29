// Spell-as-you-type through the system's dictionaries: a word is marked when the space after it is typed, in
// English and in Hebrew; a correct word and a word of digits are not; typing into a marked word unmarks it.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWSpellingMarks.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWTextLanguage.h"
#include "platform/spelling/SpellChecker.h"
#include "support/TestEnvironment.h"

using namespace edtest;

namespace {

// Counts how often the string's changes are passed on without undo (a table cell writes its text back each time).
struct FlushCounter final : LWStringClient {
  uint32_t flushes = 0;
  void lwStringClientStringChanged(LWString*, const LWDemageRecord&) override {}
  void lwStringClientflushChangesWithoutUndo(LWString*) override { ++flushes; }
};

bool markedAt(const EditorFixture& f, uint32_t offset) {
  return f.string->skankyGetMutableAttributedString()->borrowedAttributeAtIndex(kCharacterSpellingKey, offset) !=
         nullptr;
}

}  // namespace

TEST(TextEditorSpelling, AWordIsMarkedWhenTheSpaceAfterItIsTyped) {
  SpellingSetup spelling;
  const int32_t oldMode = LWTextEditor::defaultSpellAsYouTypeMode();
  LWTextEditor::setDefaultSpellAsYouTypeMode(1);
  struct Case {
    const char* spelling;
    const char16_t* typed;
    bool marked;
  } cases[] = {
      {"en_US", u"wrold", true},
      {"en_US", u"world", false},
      {"en_US", u"12345", false},
      {"he", u"\u05E9\u05DC\u05D5\u05DD", false},             // shalom
      {"he", u"\u05E9\u05DC\u05D5\u05DD\u05E7\u05E7", true},  // not a word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pf::String(c.typed).utf8());
    auto language = LWTextLanguage::languageWithName("Test", pf::String(c.spelling) + "-spelling-test", 0,
                                                     c.spelling, pf::String());
    auto text = pf::make<pf::MutableAttributedString>();
    text->appendAttributedString(pf::AttributedString(
        pf::String(u"\u0003"), pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                                   {kTextLanguageKey, pf::Ref<pf::Object>(language)}})));
    EditorFixture f(u"", text);
    f.editor->userDefaultsChanged();
    f.type(c.typed);
    EXPECT_FALSE(markedAt(f, 0));  // not while the word is being typed
    f.type(u" ");
    EXPECT_EQ(markedAt(f, 0), c.marked);
    if (c.marked) {
      // Typing into the word again (one of its own letters) unmarks it.
      f.editor->setSelectedRange({2, 0});
      const char16_t letter[] = {c.typed[0], 0};
      f.type(letter);
      EXPECT_FALSE(markedAt(f, 0));
      // The caret leaving the word marks it again.
      f.editor->setSelectedRange({0, 0});
      f.editor->updateSpellingMarksForMoveFrom(3, 0);
      EXPECT_FALSE(markedAt(f, 0));  // back inside the same word: unchanged
      f.editor->setSpellingMarksForOffset(3);
      EXPECT_TRUE(markedAt(f, 0));
      f.editor->setSelectedRange({0, 3});
      EXPECT_FALSE(f.editor->selectionIsSingleMissplelledWord());  // part of the word only
      // Learned, the word is no longer misspelt, and its mark goes.
      f.editor->setSelectedRange(f.editor->getWordRelevantToOffset(1));
      EXPECT_TRUE(f.editor->selectionIsSingleMissplelledWord());
      f.editor->tavrenLearnSpelling();
      EXPECT_FALSE(f.editor->selectionIsSingleMissplelledWord());
      EXPECT_FALSE(markedAt(f, 0));
    }
  }
  LWTextEditor::setDefaultSpellAsYouTypeMode(oldMode);
}

TEST(TextEditorSpelling, AParagraphsMisspelledWordsArePassedOnOnceWhenItEnds) {
  SpellingSetup spelling;
  const int32_t oldMode = LWTextEditor::defaultSpellAsYouTypeMode();
  LWTextEditor::setDefaultSpellAsYouTypeMode(2);
  auto language = LWTextLanguage::languageWithName("Test", "en_US-spelling-test", 0, "en_US", pf::String());
  // Return typed after a paragraph: the flushes of typing it, then of its misspelled words.
  auto flushesOfReturnAfter = [&](const char16_t* paragraph, std::vector<bool>* marks) {
    auto text = pf::make<pf::MutableAttributedString>();
    text->appendAttributedString(pf::AttributedString(
        pf::String(paragraph) + u"\u0003", pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                                               {kTextLanguageKey, pf::Ref<pf::Object>(language)}})));
    EditorFixture f(u"", text);
    f.editor->userDefaultsChanged();
    f.editor->setSelectedRange({pf::String(paragraph).length(), 0});
    FlushCounter counter;
    f.string->registerClient(&counter);
    f.type(u"\r");
    f.string->unregisterClient(&counter);
    for (uint32_t at : {0u, 6u, 12u, 15u}) marks->push_back(markedAt(f, at));
    return counter.flushes;
  };
  std::vector<bool> correct, misspelled;
  const uint32_t base = flushesOfReturnAfter(u"world fears is fable", &correct);
  const uint32_t flushes = flushesOfReturnAfter(u"wrold zzxqv is qqwvb", &misspelled);
  EXPECT_EQ(correct, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(misspelled, (std::vector<bool>{true, true, false, true}));
  // Three words marked, passed on once.
  EXPECT_EQ(flushes, base + 1);
  LWTextEditor::setDefaultSpellAsYouTypeMode(oldMode);
}

// Focus: leaving the editor checks the word the caret is in (mode 1) or its whole paragraph (mode 2), and the words
// at both ends of a selection; coming back unmarks the word at the caret again.
TEST(TextEditorSpelling, LeavingTheEditorMarksTheWordsAtTheSelectionAndComingBackUnmarksThem) {
  SpellingSetup spelling;
  const int32_t oldMode = LWTextEditor::defaultSpellAsYouTypeMode();
  auto language = LWTextLanguage::languageWithName("Test", "en_US-spelling-test", 0, "en_US", pf::String());
  struct Case {
    int32_t mode;
    pf::Range selection;
    std::vector<bool> marked;  // at "wrold", "zzxqv", "fable", "qqwvb" after leaving
  } cases[] = {
      {1, {2, 0}, {true, false, false, false}},     // the caret in the first word
      {1, {2, 7}, {true, true, false, false}},      // a selection from the first word into the second
      {2, {2, 0}, {true, true, false, true}},       // the whole paragraph
      {0, {2, 0}, {false, false, false, false}},    // spelling not checked as one types
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    LWTextEditor::setDefaultSpellAsYouTypeMode(c.mode);
    auto text = pf::make<pf::MutableAttributedString>();
    text->appendAttributedString(pf::AttributedString(
        pf::String(u"wrold zzxqv is fable qqwvb\u0003"),
        pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
            {kTextLanguageKey, pf::Ref<pf::Object>(language)}})));
    EditorFixture f(u"", text);
    f.editor->userDefaultsChanged();
    f.editor->setSelectedRange(c.selection);
    f.editor->setIsFocused(false);
    std::vector<bool> marks;
    for (uint32_t at : {0u, 6u, 15u, 21u}) marks.push_back(markedAt(f, at));
    EXPECT_EQ(marks, c.marked);
    f.editor->setIsFocused(true);
    EXPECT_FALSE(markedAt(f, c.selection.location));
    if (c.selection.length) {
      EXPECT_FALSE(markedAt(f, c.selection.max()));
    }
  }
  LWTextEditor::setDefaultSpellAsYouTypeMode(oldMode);
}

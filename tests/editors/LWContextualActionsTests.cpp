// The text editor's contextual actions, compared as data, and the validation of its menu actions.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editors/text/LWContextualActions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWTextLanguage.h"
#include "platform/spelling/SpellChecker.h"
#include "support/TestEnvironment.h"

using namespace edtest;

namespace {

// Ends the text with the U+0003 end-of-text character and puts the language attribute on the whole
// of it, so that the words to be checked carry an English language with the locale en_US.
pf::Ref<pf::MutableAttributedString> englishText(const std::u16string& units) {
  auto language = LWTextLanguage::languageWithName("English", "en-contextual-test", 0, "en_US", pf::String());
  auto text = pf::make<pf::MutableAttributedString>();
  text->appendAttributedString(pf::AttributedString(
      pf::String(units + u"\u0003"), pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                                         {kTextLanguageKey, pf::Ref<pf::Object>(language)}})));
  return text;
}

pf::Ref<pf::Array> array(std::initializer_list<pf::Ref<pf::Object>> items) { return pf::make<pf::Array>(items); }

// Both items are shared by several expected arrays. That works because the arrays are compared
// with isEqual, by content and not by identity.
const pf::Ref<pf::Object> kLookUp = LWContextualActionItem("Look Up in Dictionary", "lookupInDictionary:");
const pf::Ref<pf::Object> kSeparator = LWContextualActionSeparator();

}  // namespace

// Building the array also moves the selection, so each case checks both the range left behind and
// the items returned. Each block has a fixture of its own, so no selection carries over.
TEST(ContextualActions, ArraysFitWhatTheClickSelects) {
  // Declared before the fixtures, so it is in place when each of them is built and is destroyed
  // after the last one.
  SpellingSetup spelling;

  // A correct word: the click selects it, and only the dictionary look-up is offered.
  {
    EditorFixture f(u"", englishText(u"hello world"));
    // Edge 8 is the "r" of "world", which starts at 6 and has 5 characters, hence the selected
    // range {6, 5}.
    pf::Ref<pf::Array> actions = f.editor->buildContextualActionArrayAtCharacterEdge({8, true});
    EXPECT_EQ(f.editor->selectedRange(), (pf::Range{6, 5}));
    EXPECT_TRUE(actions->isEqual(array({kLookUp, kSeparator}).get())) << actions->description().utf8();
  }
  // A misspelt word: its guesses in the checker's order, ignore and learn, then the look-up. A click inside the
  // selected word keeps the selection.
  {
    EditorFixture f(u"", englishText(u"hello wrold"));
    f.editor->setSelectedRange({6, 5});
    pf::Ref<pf::Array> actions = f.editor->buildContextualActionArrayAtCharacterEdge({8, true});
    EXPECT_EQ(f.editor->selectedRange(), (pf::Range{6, 5}));
    // Asks the same shared checker the editor is expected to use, so the test does not depend on
    // particular guesses. The assertion that there is at least one keeps the case from passing
    // without any correction item.
    pf::Ref<pf::Array> guesses = pf::SpellChecker::sharedSpellChecker()->guessesForWord(pf::String(u"wrold"));
    ASSERT_GT(guesses->count(), 0u);
    std::vector<pf::Ref<pf::Object>> expected;
    // Each guess serves twice, as the item's title and as the object that goes with the action.
    for (pf::Object* guess : *guesses)
      expected.push_back(LWContextualActionItemWithTitle(static_cast<pf::StringObject*>(guess)->value(),
                                                         "tavrenCorrectSpelling:", nullptr, pf::Ref<pf::Object>(guess)));
    for (pf::Ref<pf::Object> item :
         {kSeparator, pf::Ref<pf::Object>(LWContextualActionItem("Ignore spelling", "tavrenIgnoreSpelling:")),
          pf::Ref<pf::Object>(LWContextualActionItem("Learn spelling", "tavrenLearnSpelling:")), kSeparator, kLookUp,
          kSeparator})
      expected.push_back(item);
    EXPECT_TRUE(actions->isEqual(pf::make<pf::Array>(expected).get())) << actions->description().utf8();
  }
  // A click at the caret on a note anchor selects the anchor: "Edit Note", and no look-up.
  {
    auto text = englishText(u"a  b");
    auto anchor = pf::make<pf::MutableDictionary>();
    // A plain string is enough as the note, because the case only builds the menu and never runs
    // editSelectedNote:.
    anchor->setObject(pf::make<pf::StringObject>(pf::String(u"note")), kInlineNoteKey);
    // Goes between the two spaces, so the anchor at 2 touches neither "a" nor "b" and the click
    // cannot pick up a word instead.
    text->insertAttributedString(pf::AttributedString(pf::String(std::u16string(1, kLWNoteCharacter)), anchor), 2);
    EditorFixture f(u"", text);
    f.editor->setSelectedRange({2, 0});
    pf::Ref<pf::Array> actions = f.editor->buildContextualActionArrayAtCharacterEdge({2, true});
    EXPECT_EQ(f.editor->selectedRange(), (pf::Range{2, 1}));
    // The "Edit Note" item names the editor itself as its target, unlike the items above, so the
    // expected item has to hold this same editor.
    pf::Ref<pf::Object> self(f.editor.get());
    EXPECT_TRUE(actions->isEqual(
        array({LWContextualActionItem("Edit Note", "editSelectedNote:", self), kSeparator}).get()))
        << actions->description().utf8();
  }
}

TEST(ContextualActions, ValidationOfTheEditorsOwnActions) {
  EditorFixture f(u"abc");
  // Each row lists the answers for four states: a caret, a range, the same range when the owner is
  // not editable, and a caret when the provider is set without paragraph support. Copying needs a
  // range, cutting needs a range and an editable owner, and pasting needs only the editable owner.
  // The two paragraph-level pastes are refused in the last state, while plain paste is still
  // allowed there.
  struct Case {
    const char* action;
    bool caret, range, rangeNotEditable, caretWithoutParagraphs;
  } cases[] = {
      // The text of a document that cannot be edited is copied all the same.
      {"copy:", false, true, true, false},
      {"cut:", false, true, false, false},
      {"tavrenCopyPlainText:", false, true, true, false},
      {"tavrenCopyCharacterAttributes:", false, false, false, false},
      {"tavrenPastePlainText:", true, true, false, true},
      {"tavrenPasteParagraphAttributes:", true, true, false, false},
      {"tavrenPasteListAttributes:", true, true, false, false},
      {"paste:", true, true, false, true},
  };
  for (const Case& c : cases) {
    // Names the action in any failure, since all the rows share the same four expectations.
    SCOPED_TRACE(c.action);
    f.owner.editable = true;
    // Has to be set again for each row, because the row before ended with the restricted provider.
    f.editor->setStringModelProvider(f.model.get(), true, true, false, true, true, true);
    f.editor->setSelectedRange({1, 0});
    EXPECT_EQ(f.editor->validateAction(pf::String(c.action)), c.caret);
    f.editor->setSelectedRange({0, 2});
    EXPECT_EQ(f.editor->validateAction(pf::String(c.action)), c.range);
    // Nothing but the owner's flag changes here. The range {0, 2} stays selected, so a different
    // answer can only come from editability.
    f.owner.editable = false;
    EXPECT_EQ(f.editor->validateAction(pf::String(c.action)), c.rangeNotEditable);
    f.owner.editable = true;
    // Differs from the call above in the fifth and sixth arguments, which are now false. The owner
    // is editable again, so a refusal that follows is not due to that.
    f.editor->setStringModelProvider(f.model.get(), true, true, false, false, false, true);
    f.editor->setSelectedRange({1, 0});
    EXPECT_EQ(f.editor->validateAction(pf::String(c.action)), c.caretWithoutParagraphs);
  }
}

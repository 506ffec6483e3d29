// Long random sequences of what a person does in a text (typing, breaks, deletes by unit and word selection, clicks
// and drags, compositions, selections handed in from outside, undo) never break the editor's invariants: the
// selection and the marked text stay inside the text, the end-of-text character stays last, and the trigger
// bracket is closed after every operation.
#include <gtest/gtest.h>

#include <random>

#include "tests/editors/EditorTestSupport.h"

using namespace edtest;

TEST(TextEditorSequences, RandomEditingKeepsSelectionAndTextWhole) {
  RecordingInputManager input;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    auto pick = [&](uint32_t n) { return uint32_t(random() % n); };
    EditorFixture f(u"one two\rthree \U0001F600 four");
    const char16_t* bursts[] = {u"a", u"bc ", u"\n", u"\uF41E", u"\u05D0\u05D1", u"\U0001F601", u"\u0003"};
    for (int step = 0; step < 300; ++step) {
      const uint32_t length = f.string->length();
      const uint32_t at = pick(length + 3);  // now and then past the end
      const uint32_t operation = pick(11);
      switch (operation) {
        case 0: case 1: f.type(bursts[pick(7)]); break;
        case 2: f.editor->deleteTextAtSelection(pick(2), pick(2), pick(2), 1 + pick(3)); break;
        case 3: f.editor->userClicked(at, pick(2), 1 + int32_t(pick(3)), false, pick(2) ? LWSelection::kShiftKeyMask : 0);
                f.editor->userDragged(pick(length + 3), pick(2));
                f.editor->userReleasedMouseButton();
                break;
        case 4: f.editor->setSelectedRange({at, pick(10)}); break;
        case 5: f.mark(bursts[pick(3)]); break;
        case 6: f.editor->unmarkText(); break;
        case 7: f.editor->insertBreak(pf::String::withCharacter(pick(2) ? u'\f' : u'\u2028')); break;
        case 8: f.editor->setSelection(*LWSelection::selectionWithSpec({at, pick(length + 40), bool(pick(2))})); break;
        // Undo changes the text behind the editor's back; its owner tells it, as the document does.
        case 9: f.beat(); f.undoOnce(); f.editor->adpatToNewStringLength(); break;
        default: f.editor->typeString(pf::String(u"xy"), {at, pick(4)}, nullptr); break;
      }
      const uint32_t n = f.string->length();
      ASSERT_GT(n, 0u);
      ASSERT_EQ(f.string->characterAtIndex(n - 1), u'\u0003') << "seed " << seed << " step " << step;
      const LWSelection& s = f.editor->selection();
      ASSERT_LE(s.higherOffset(), n - 1) << "seed " << seed << " step " << step << " operation " << operation << " at " << at;
      if (f.editor->hasMarkedText()) {
        ASSERT_LE(f.editor->markedRange().max(), n - 1) << "seed " << seed << " step " << step << " operation "
                                                        << operation;
      }
      ASSERT_EQ(f.editor->triggerNestingLevel(), 0);
    }
  }
}

// A text that shrank without the editor being told: the next edit still lands inside it.
TEST(TextEditorSequences, AnEditAfterTheTextShrankBehindTheEditorsBack) {
  EditorFixture f(u"0123456789");
  f.editor->setSelectedRange({8, 2});
  f.mark(u"ab");
  f.string->removeCharactersInRange({0, 9}, true, false);
  f.type(u"x");
  EXPECT_EQ(f.text(), u"bx");  // the composition and the selection were past the end
  EditorFixture g(u"0123456789");
  g.editor->setSelectedRange({9, 0});
  g.string->removeCharactersInRange({0, 8}, true, false);
  g.editor->deleteBackward();
  EXPECT_EQ(g.text(), u"8");
}

// A drag after the paragraph of a triple click was typed over: the first paragraph no longer exists, and the drag
// still stays inside the text.
TEST(TextEditorSequences, ADragAfterTheClickedParagraphWasReplaced) {
  EditorFixture f(u"first paragraph\rsecond one");
  f.editor->userClicked(20, true, 3, false, 0);
  f.type(u"x");
  f.editor->userDragged(2, true);
  f.editor->userReleasedMouseButton();
  EXPECT_LE(f.editor->selection().higherOffset(), f.string->length() - 1);
}

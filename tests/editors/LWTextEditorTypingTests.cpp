#include <gtest/gtest.h>

#include "tests/editors/EditorTestSupport.h"

using namespace edtest;

// Return types a paragraph break (U+000D) between the bursts around it.
TEST(TextEditorTyping, ReturnBetweenBurstsIsAParagraphBreak) {
  EditorFixture f;
  f.type(u"ab");
  f.editor->insertParagraphBreak();
  f.type(u"cd");
  EXPECT_EQ(f.text(), u"ab\rcd");
  EXPECT_TRUE(f.editor->selection().isCaretAt(5));
}

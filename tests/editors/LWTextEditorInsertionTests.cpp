// Objects, tables and sections inserted at the selection.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"

using namespace edtest;

namespace {

const std::u16string kTableBand(1, u'\uF400');

LWTable* tableAt(const EditorFixture& f, uint32_t offset) {
  return dynamic_cast<LWTable*>(
      f.string->skankyGetMutableAttributedString()->borrowedAttributeAtIndex(kInlineTableKey, offset));
}

}  // namespace

TEST(TextEditorInsertion, TablesGoBetweenParagraphBreaks) {
  struct Case {
    const char* name;
    std::u16string text;
    uint32_t caret;
    uint32_t first;
    std::u16string expected;
  } cases[] = {
      {"in the middle of a paragraph", u"abcd", 2, 3, u"ab\r" + kTableBand + kTableBand + kTableBand + u"\rcd"},
      {"at a paragraph's start", u"ab\rcd", 3, 3, u"ab\r" + kTableBand + kTableBand + kTableBand + u"\rcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f(c.text);
    f.editor->setSelectedRange({c.caret, 0});
    EXPECT_EQ(f.editor->insertTableAtSelection(3, 2, false), c.first);
    EXPECT_EQ(f.text(), c.expected);
    LWTable* table = tableAt(f, c.first);
    ASSERT_NE(table, nullptr);
    // The bands of one table share its identification.
    ASSERT_NE(tableAt(f, c.first + 2), nullptr);
    EXPECT_EQ(table->identification(), tableAt(f, c.first + 2)->identification());
    // The cells' edges are drawn in black, the diagonals not at all.
    const LWTableCell& cell = *table->cells()[0];
    EXPECT_EQ(cell.line(LWTableCell::kTop)->type(), 1);
    EXPECT_EQ(cell.line(LWTableCell::kTop)->cacheColor().Red, 0.0f);
    EXPECT_EQ(cell.line(LWTableCell::kTrailing)->cacheColor().Green, 0.0f);
    EXPECT_EQ(cell.line(LWTableCell::kAscendingDiagonal)->type(), 0);
  }
  // Where paragraphs may not stand there is no table.
  EditorFixture g(u"ab");
  g.editor->setStringModelProvider(g.model.get(), true, true, false, false, false, true);
  EXPECT_EQ(g.editor->insertTableAtSelection(1, 1, false), pf::NotFound);
  EXPECT_EQ(g.text(), u"ab");
}

TEST(TextEditorInsertion, ATableMadeOfTheSelectedParagraphs) {
  EditorFixture f(u"a\tb\rc");
  f.editor->setSelectedRange({0, 5});
  f.editor->makeTableFromSelection();
  EXPECT_EQ(f.text(), kTableBand + kTableBand + u"\r");
  ASSERT_NE(tableAt(f, 0), nullptr);
  EXPECT_EQ(tableAt(f, 0)->cells().size(), 2u);  // two columns
}

TEST(TextEditorInsertion, ASectionOfTheSelection) {
  // A whole paragraph between plain breaks: both breaks become section breaks, the length stays.
  EditorFixture f(u"ab\rcd\ref");
  f.editor->setSelectedRange({3, 3});
  f.editor->makeSectionFromSelection();
  EXPECT_EQ(f.text(), u"ab\uF502cd\uF502ef");
  EXPECT_EQ(f.editor->selectedRange(), (pf::Range{3, 3}));
  f.undoOnce();
  EXPECT_EQ(f.text(), u"ab\rcd\ref");
  // Words inside a paragraph: two section breaks go in.
  EditorFixture g(u"one two three");
  g.editor->setSelectedRange({4, 3});
  g.editor->makeSectionFromSelection();
  EXPECT_EQ(g.text(), u"one \uF502two\uF502 three");
  EXPECT_EQ(g.editor->selectedRange(), (pf::Range{5, 4}));
}

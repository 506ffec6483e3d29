// Drops on the text and the selection dragged within it.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "StyledTextFixture.h"
#include "editors/text/LWTextEditorClipboard.h"

using namespace edtest;

// Each case starts from a fresh "one two three" (13 characters), so the single undo at its end has
// only that drag to take back.
TEST(TextEditorDrop, ADraggedSelectionMovesAsOneUndoStep) {
  struct Case {
    const char* name;
    pf::Range selection;
    // Counted in the text before the drag, with the selection still in place: moving {0, 4} to
    // edge 8 takes out four characters ahead of it, so "one " lands at 4.
    uint32_t edge;
    bool move;
    std::u16string expected;
    // Covers the dragged text at its new place, in offsets of the resulting text.
    pf::Range selectedAfter;
  } cases[] = {
      {"moved forward", {0, 4}, 8, true, u"two one three", {4, 4}},
      {"moved backward", {8, 5}, 0, true, u"threeone two ", {0, 5}},
      {"copied", {0, 3}, 13, false, u"one two threeone", {13, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyledText styled;
    EditorFixture f(u"", styled(u"one two three"));
    f.editor->setSelectedRange(c.selection);
    pf::MemoryPasteboard drag;
    EXPECT_TRUE(f.editor->userDraggedSelectionToCharacterEdge(drag, {c.edge, true}, c.move));
    EXPECT_EQ(f.text(), c.expected);
    EXPECT_EQ(f.editor->selectedRange(), c.selectedAfter);
    // A move both removes and inserts; if these were two undo steps, one undo would leave the text
    // half restored.
    f.undoOnce();
    EXPECT_EQ(f.text(), u"one two three");
  }
}

TEST(TextEditorDrop, ARefusedDropLeavesTheTextWhereItWas) {
  StyledText styled;
  EditorFixture f(u"", styled(u"one two"));
  f.editor->setSelectedRange({0, 3});
  pf::MemoryPasteboard drag;
  // Onto itself, and past the end of the text.
  EXPECT_FALSE(f.editor->userDraggedSelectionToCharacterEdge(drag, {1, true}, true));
  EXPECT_FALSE(f.editor->userDraggedSelectionToCharacterEdge(drag, {99, true}, true));
  // Where editing is not allowed.
  f.owner.editable = false;
  // Edge 7 is the end of the text and outside the selection, so only the owner's refusal to edit
  // can stop this move.
  EXPECT_FALSE(f.editor->userDraggedSelectionToCharacterEdge(drag, {7, true}, true));
  f.owner.editable = true;
  // Checked once for the three refusals above, as any of them removing "one" before failing would
  // show here.
  EXPECT_EQ(f.text(), u"one two");
  EXPECT_EQ(f.editor->selectedRange(), (pf::Range{0, 3}));
  // A pasteboard with nothing usable dropped: nothing changes, the selection stays.
  pf::MemoryPasteboard empty;
  empty.declareTypes({pf::String("application/x-nothing")});
  EXPECT_FALSE(f.editor->userDroppedPasteboard(&empty, {5, true}, false, 0));
  EXPECT_EQ(f.text(), u"one two");
  EXPECT_EQ(f.editor->selectedRange(), (pf::Range{0, 3}));
  // A plain string dropped is selected afterwards.
  pf::MemoryPasteboard text;
  text.declareTypes({pf::String(pf::PasteboardTypeString)});
  text.setString(pf::String(u"new "), pf::String(pf::PasteboardTypeString));
  // The string goes in at the edge, before "two"; the selected "one" is not replaced.
  EXPECT_TRUE(f.editor->userDroppedPasteboard(&text, {4, true}, false, 0));
  EXPECT_EQ(f.text(), u"one new two");
  EXPECT_EQ(f.editor->selectedRange(), (pf::Range{4, 4}));
}

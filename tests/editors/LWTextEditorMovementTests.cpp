// The text editor's movement commands over the lines of a laid-out document: logical moves by word, line,
// paragraph and to the text's ends as tables of cases, extending with the anchor kept, a range collapsing onto its
// end, moves leaving the text offered to the owner, indivisible runs crossed whole, deleting by words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/CharacterEdgePrinting.h"
#include "editors/EditorTestSupport.h"
#include "editors/text/LWTextEditor.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedFlachta.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWStrikeBox.h"
#include "plugins/preview/PreviewTestSupport.h"

namespace {

// An owner that counts the moves offered to it and takes them over when told to.
struct MovingOwner : edtest::FakeOwner {
  std::vector<int32_t> stepOuts;
  bool takeStepOut = false;
  bool stepOutOfTextEditor(LWTextEditor*, int32_t direction, bool, bool) override {
    stepOuts.push_back(direction);
    return takeStepOut;
  }
};

// The lines of a laid-out page's main text in one strike box, as the editor's container.
struct PageProvider final : LWStrikeContainerProvider {
  pf::Ref<LWStrikeBox> box;
  const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t offset) override {
    return box && offset < box->logicalEnd() ? box.get() : nullptr;
  }
  bool isRelevantContainer(const LWStrikeBox& container) override { return &container == box.get(); }
};

// A one-page document laid out through the product's layout, edited by a text editor over the same text.
struct MovingEditor {
  preview_test::Document document;
  pf::Ref<LWTextModel> model;
  pf::Ref<LWTextModelLayout> layout;
  pf::Ref<LWRenderedPage> page;
  pf::ManualRunLoop loop;
  std::unique_ptr<pf::ScopedCurrentRunLoop> loopInstallation;
  pf::Ref<LWUndoManager> undo;
  pf::Ref<LWString> string;
  pf::Ref<LWDocumentStringModel> strings;
  MovingOwner owner;
  PageProvider provider;
  pf::Ref<LWTextEditor> editor;

  void layOut() {
    model = document.model();
    layout = LWLayOutTextModel(model, pf::Size{595, 842});
    page = LWRenderTextModelPage(*layout, 0);
    std::vector<pf::Ref<LWLayoutLine>> lines;
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns())
        for (const auto& line : column->mainFrame()->lines()) lines.push_back(line);
    provider.box = pf::make<LWStrikeBox>(pf::Rect{0, 0, 451, 700}, std::move(lines), 0);
    loopInstallation = std::make_unique<pf::ScopedCurrentRunLoop>(&loop);
    undo = pf::make<LWUndoManager>(nullptr, false);
    string = pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(model->text()), undo.get(), true, false);
    strings = pf::make<LWDocumentStringModel>(string, nullptr);
    owner.undo = undo.get();
    owner.provider = &provider;
    editor = pf::make<LWTextEditor>(&owner);
    editor->setStringModelProvider(strings.get(), true, true, false, true, true, true);
    editor->startWorking();
    editor->setIsFocused(true);
  }
  ~MovingEditor() { editor = nullptr; }

  uint32_t length() const { return strings->length(); }
  uint32_t offsetOf(const std::u16string& s) const {
    return uint32_t(std::u16string(strings->getString().view()).find(s));
  }
  std::u16string text() const {
    std::u16string s(strings->getString().view());
    s.pop_back();
    return s;
  }
  void caretAt(uint32_t offset, bool leading = true) { editor->setSelectionCharacterEdge({offset, leading}); }
  void select(uint32_t anchor, uint32_t end) {
    editor->rawSetSelection(LWAnchoredSelectionSpec{anchor, end, true});
  }
  uint32_t caret() const { return editor->selection().anchore(); }
};

// The commands by their names, as the view's key bindings call them.
using Command = void (LWTextEditor::*)();

TEST(TextEditorMovement, LogicalMovesLandWhereTheirUnitEnds) {
  MovingEditor e;
  e.document.addParagraph(u"Alpha beta, gamma delta.");                     // 0..24, break at 24
  e.document.addParagraph(u"Second paragraph here");                        // 25..46, break at 46
  e.document.addParagraph(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true);  // 47..56, end of text 56
  e.layOut();
  ASSERT_EQ(e.length(), 57u);
  struct Case {
    const char* name;
    Command command;
    uint32_t from;
    uint32_t to;
  };
  const Case cases[] = {
      {"word right to the end of the word", &LWTextEditor::moveWordRight, 0, 5},
      {"word right over the comma", &LWTextEditor::moveWordRight, 5, 10},
      {"word right from inside a word", &LWTextEditor::moveWordRight, 13, 17},
      {"word left to the word's start", &LWTextEditor::moveWordLeft, 17, 12},
      {"word left over the comma", &LWTextEditor::moveWordLeft, 12, 6},
      {"word forward is word right", &LWTextEditor::moveWordForward, 6, 10},
      {"end of paragraph stops before its break", &LWTextEditor::moveToEndOfParagraph, 3, 24},
      {"end of paragraph again: the next one's", &LWTextEditor::moveToEndOfParagraph, 24, 46},
      {"beginning of paragraph", &LWTextEditor::moveToBeginningOfParagraph, 30, 25},
      {"beginning again: the previous one's", &LWTextEditor::moveToBeginningOfParagraph, 25, 0},
      {"end of the last paragraph: the end of the text", &LWTextEditor::moveToEndOfParagraph, 50, 56},
      {"beginning of line", &LWTextEditor::moveToBeginningOfLine, 30, 25},
      {"end of line: before the break that ends it", &LWTextEditor::moveToEndOfLine, 30, 46},
      {"beginning of a right-to-left line: its left end, the end of the text", &LWTextEditor::moveToBeginningOfLine,
       50, 56},
      {"end of a right-to-left line: its right end, its start", &LWTextEditor::moveToEndOfLine, 50, 47},
      {"beginning of document", &LWTextEditor::moveToBeginningOfDocument, 40, 0},
      {"end of document: before the end of the text", &LWTextEditor::moveToEndOfDocument, 3, 56},
      {"forward does nothing", &LWTextEditor::moveForward, 7, 7},
  };
  for (const Case& c : cases) {
    e.caretAt(c.from);
    (e.editor.get()->*c.command)();
    EXPECT_TRUE(e.editor->selection().isCaret()) << c.name;
    EXPECT_EQ(e.caret(), c.to) << c.name;
  }
}

TEST(TextEditorMovement, ExtendingKeepsTheAnchorAndMovesTheOtherEnd) {
  MovingEditor e;
  e.document.addParagraph(u"Alpha beta, gamma delta.");
  e.document.addParagraph(u"Second paragraph here");
  e.layOut();
  e.caretAt(6);
  e.editor->moveRightAndModifySelection();
  e.editor->moveRightAndModifySelection();
  e.editor->moveForwardAndModifySelection();
  EXPECT_EQ(e.editor->selection().anchore(), 6u);
  EXPECT_EQ(e.editor->selection().end(), 9u);
  e.editor->moveLeftAndModifySelection();
  EXPECT_EQ(e.editor->selection().anchore(), 6u);
  EXPECT_EQ(e.editor->selection().end(), 8u);
  // Back over the anchor: the range turns round it.
  for (int i = 0; i < 4; i++) e.editor->moveBackwardAndModifySelection();
  EXPECT_EQ(e.editor->selection().anchore(), 6u);
  EXPECT_EQ(e.editor->selection().end(), 4u);
  // By words, by paragraph and to the document's end, the anchor stays.
  e.caretAt(6);
  e.editor->moveWordRightAndModifySelection();
  e.editor->moveWordRightAndModifySelection();
  EXPECT_EQ(e.editor->selection().asNSRange(), (pf::Range{6, 11}));  // "beta, gamma"
  e.editor->moveParagraphForwardAndModifySelection();
  EXPECT_EQ(e.editor->selection().asNSRange(), (pf::Range{6, 18}));
  e.editor->moveToEndOfDocumentAndModifySelection();
  EXPECT_EQ(e.editor->selection().anchore(), 6u);
  EXPECT_EQ(e.editor->selection().end(), e.length() - 1);
  // To the beginning: the lower end becomes the moving one, so the whole text is selected.
  e.editor->moveToBeginningOfDocumentAndModifySelection();
  EXPECT_EQ(e.editor->selection().anchore(), e.length() - 1);
  EXPECT_EQ(e.editor->selection().end(), 0u);
  // To the line's end: the left end stays where it is, whichever end moved last.
  e.select(10, 3);
  e.editor->moveToEndOfLineAndModifySelection();
  EXPECT_EQ(e.editor->selection().anchore(), 3u);
  EXPECT_EQ(e.editor->selection().end(), e.offsetOf(u"Second"));
}

TEST(TextEditorMovement, ARangeCollapsesOntoItsEndAndMovesLeavingTheTextGoToTheOwner) {
  MovingEditor e;
  e.document.addParagraph(u"Alpha beta, gamma delta.");
  e.document.addParagraph(u"Last line");
  e.layOut();
  // A range without extend: onto its right (left) end, no further.
  e.select(3, 9);
  e.editor->moveRight();
  EXPECT_TRUE(e.editor->selection().isCaretAt(9));
  e.select(9, 3);
  e.editor->moveLeft();
  EXPECT_TRUE(e.editor->selection().isCaretAt(3));
  // In a right-to-left paragraph (as its paragraph attributes editor tells) the lower offset is the right end.
  struct RightToLeft final : LWAttributesEditor {
    bool currentParagraphIsRightToLeft() const override { return true; }
  };
  e.editor->setAttributeEditor(pf::make<RightToLeft>(), pf::String(LWParagraphAttributesEditorKey));
  e.select(3, 9);
  e.editor->moveRight();
  EXPECT_TRUE(e.editor->selection().isCaretAt(3));
  e.select(3, 9);
  e.editor->moveLeft();
  EXPECT_TRUE(e.editor->selection().isCaretAt(9));
  e.editor->setAttributeEditor(nullptr, pf::String(LWParagraphAttributesEditorKey));
  // Up from the first line: offered to the owner, which declines; the caret goes to the start.
  e.caretAt(4);
  e.editor->moveUp();
  EXPECT_EQ(e.owner.stepOuts, (std::vector<int32_t>{3}));
  EXPECT_TRUE(e.editor->selection().isCaretAt(0));
  // Down from the last line: offered; declined, the caret stands before the end of the text.
  e.caretAt(e.offsetOf(u"line"));
  e.editor->moveDown();
  EXPECT_EQ(e.owner.stepOuts.back(), 4);
  EXPECT_TRUE(e.editor->selection().isCaretAt(e.length() - 1));
  // Taken over by the owner: the selection is left as it was.
  e.owner.takeStepOut = true;
  e.caretAt(2);
  e.editor->moveUp();
  EXPECT_TRUE(e.editor->selection().isCaretAt(2));
  // To the start of the first paragraph at its start: offered too.
  e.caretAt(0);
  const size_t offered = e.owner.stepOuts.size();
  e.editor->moveToBeginningOfParagraph();
  EXPECT_EQ(e.owner.stepOuts.size(), offered + 1);
  // One step right moves one character in a left-to-right line.
  e.owner.takeStepOut = false;
  e.caretAt(2);
  e.editor->moveRight();
  EXPECT_TRUE(e.editor->selection().isCaretAt(3));
}

TEST(TextEditorMovement, MovesCrossAnAutotitleWholeAndStayBeforeTheEndOfText) {
  MovingEditor e;
  e.document.addParagraph(u"See ");
  e.document.addAutotitle(u"Heron", "t-heron");
  e.document.addText(u" here");
  e.layOut();
  const uint32_t title = e.offsetOf(u"\uF6FD");
  const pf::Range run = e.strings->quantizeCharacterOffsetToRange(title + 1);
  ASSERT_GT(run.length, 1u);
  // Into the run from before it: its end; from after it: its start.
  EXPECT_EQ(e.editor->quantizeCharacterEdge({title + 2, true}, {title, true}),
            (LWCharacterEdge{run.location + run.length, false}));
  EXPECT_EQ(e.editor->quantizeCharacterEdge({title + 2, true}, {run.location + run.length, true}),
            (LWCharacterEdge{run.location, true}));
  EXPECT_EQ(e.editor->quantizeCharacterEdge({e.length() + 3, false}, {0, true}), (LWCharacterEdge{e.length() - 1, true}));
  EXPECT_EQ(e.editor->quantizeCharacterEdge({2, false}, {1, true}), (LWCharacterEdge{2, false}));
}

TEST(TextEditorMovement, RandomMovesKeepTheSelectionOnPlacesACaretMayStand) {
  MovingEditor e;
  e.document.addParagraph(u"Alpha beta \U0001F600 gamma, delta and some more words to wrap the line over the page");
  e.document.addParagraph(u"\u05E9\u05DC\u05D5\u05DD hello \u05E2\u05D5\u05DC\u05DD 123 \u05D6\u05D4 world", true);
  e.document.addParagraph(u"See ");
  e.document.addAutotitle(u"Heron", "t-heron");
  e.document.addText(u" and the end.");
  e.layOut();
  const Command commands[] = {
      &LWTextEditor::moveRight, &LWTextEditor::moveLeft, &LWTextEditor::moveUp, &LWTextEditor::moveDown,
      &LWTextEditor::moveRightAndModifySelection, &LWTextEditor::moveLeftAndModifySelection,
      &LWTextEditor::moveUpAndModifySelection, &LWTextEditor::moveDownAndModifySelection,
      &LWTextEditor::moveWordRight, &LWTextEditor::moveWordLeft, &LWTextEditor::moveWordRightAndModifySelection,
      &LWTextEditor::moveWordLeftAndModifySelection, &LWTextEditor::moveToBeginningOfParagraph,
      &LWTextEditor::moveToEndOfParagraph, &LWTextEditor::moveParagraphBackwardAndModifySelection,
      &LWTextEditor::moveParagraphForwardAndModifySelection, &LWTextEditor::moveToBeginningOfLine,
      &LWTextEditor::moveToEndOfLine, &LWTextEditor::moveToBeginningOfLineAndModifySelection,
      &LWTextEditor::moveToEndOfLineAndModifySelection, &LWTextEditor::moveToBeginningOfDocument,
      &LWTextEditor::moveToEndOfDocument, &LWTextEditor::moveToBeginningOfDocumentAndModifySelection,
      &LWTextEditor::moveToEndOfDocumentAndModifySelection};
  // A caret may stand before the end-of-text character, never inside an object run or a surrogate pair.
  auto mayStand = [&](uint32_t offset) {
    if (offset >= e.length()) return false;
    const pf::Range unit = e.strings->quantizeCharacterOffsetToRange(offset);
    if (unit.length && unit.location != offset) return false;
    const char16_t c = e.strings->getCharacterAtIndex(offset);
    return !(offset > 0 && c >= 0xDC00 && c < 0xE000);
  };
  uint32_t seed = 12345;
  for (int i = 0; i < 3000; i++) {
    seed = seed * 1103515245u + 12345u;
    const size_t pick = (seed >> 16) % std::size(commands);
    (e.editor.get()->*commands[pick])();
    const LWSelection& s = e.editor->selection();
    ASSERT_TRUE(mayStand(s.anchore())) << "anchor " << s.anchore() << " after command " << pick << " at " << i;
    ASSERT_TRUE(mayStand(s.end())) << "end " << s.end() << " after command " << pick << " at " << i;
    ASSERT_EQ(e.editor->triggerNestingLevel(), 0);
  }
}

TEST(TextEditorMovement, WordDeletionTakesTheWordWithWhatFollowsIt) {
  struct Case {
    const char16_t* text;
    uint32_t caret;
    bool forward;
    const char16_t* after;
  };
  const Case cases[] = {
      {u"one word, two", 10, false, u"one two"},   // the space, the comma and the word go together
      {u"one word", 8, false, u"one "},
      {u"one word", 4, false, u"word"},
      {u"one word", 0, false, u"one word"},        // nothing before the caret
      {u"a b", 0, true, u" b"},                    // only the one-letter word
      {u"one, two", 3, true, u"one"},              // over the comma and space to the next word's end
      {u"one ...", 3, true, u"one ..."},           // no word before the end
      {u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 5, true, u"\u05E9\u05DC\u05D5\u05DD "},
  };
  for (const Case& c : cases) {
    edtest::EditorFixture f(c.text);
    f.editor->setSelectedRange(pf::Range{c.caret, 0});
    c.forward ? f.editor->deleteWordForward() : f.editor->deleteWordBackward();
    EXPECT_EQ(f.text(), std::u16string(c.after)) << std::string(pf::String(c.text).utf8()) << " at " << c.caret;
  }
  // A range is deleted as it stands.
  edtest::EditorFixture f(u"one two three");
  f.editor->setSelectedRange(pf::Range{4, 3});
  f.editor->deleteWordBackward();
  EXPECT_EQ(f.text().substr(0, 4), u"one ");
  EXPECT_EQ(f.text().find(u"two"), std::u16string::npos);
  // A read-only document keeps its words.
  edtest::EditorFixture locked(u"one two");
  locked.owner.editable = false;
  locked.editor->setSelectedRange(pf::Range{7, 0});
  locked.editor->deleteWordBackward();
  EXPECT_EQ(locked.text(), u"one two");
  EXPECT_TRUE(locked.editor->selection().isCaretAt(7));
}

}  // namespace

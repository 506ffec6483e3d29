// The selection: clicks and drags by character, word and paragraph, smart delete, the setters that keep it in the
// text, its saved forms, the caret blink on the run loop, and drawing into a strike box.
#include <gtest/gtest.h>

#include "editors/text/LWSelection.h"
#include "layout/render/LWStrikeBox.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "storage/LWSavedSelection.h"
#include "tests/editors/EditorTestSupport.h"

using namespace edtest;

namespace {

// A selection over a text of its own, with the owner's calls counted.
struct Owned : LWSelectionOwner {
  explicit Owned(const std::u16string& content)
      : undo(pf::make<LWUndoManager>(nullptr, false)),
        string(pf::make<LWString>(plainText(content + u"\u0003"), undo.get(), true, false)),
        model(pf::make<LWDocumentStringModel>(string, nullptr)),
        selection(pf::make<LWSelection>(this)) {}
  ~Owned() override { selection->setOwner(nullptr); }
  LWPlainStringModel* stringModelForSelection(LWSelection*) override { return model.get(); }
  void selectionOwnerSelectionRangeChanged() override { ++changes; }
  void selectionOwnerRefreshRendering() override { ++refreshes; }

  pf::Ref<LWUndoManager> undo;
  pf::Ref<LWString> string;
  pf::Ref<LWDocumentStringModel> model;
  pf::Ref<LWSelection> selection;
  int changes = 0;
  int refreshes = 0;
};

pf::Range rangeOf(const LWSelection& s) { return s.asNSRange(); }

}  // namespace

TEST(Selection, ClicksByCharacterWordAndParagraph) {
  Owned o(u"one two three\rfour");
  LWSelection& s = *o.selection;
  EXPECT_TRUE(s.isCaretAt(0));
  EXPECT_TRUE(s.leadingEdge());

  s.mouseClick(5, true, 2, 0);  // inside "two"
  EXPECT_EQ(rangeOf(s), (pf::Range{4, 3}));
  EXPECT_TRUE(s.isSmart());
  s.mouseReleased();

  s.mouseClick(5, true, 3, 0);  // the paragraph, its break included, not smart
  EXPECT_EQ(rangeOf(s), (pf::Range{0, 14}));
  EXPECT_FALSE(s.isSmart());
  s.mouseReleased();

  s.mouseClick(3, true, 2, 0);  // on the space: no word there, a caret as a single click
  EXPECT_TRUE(s.isCaretAt(3) || s.length() == 1);
  s.mouseReleased();

  s.mouseClick(2, true, 1, 0);
  s.mouseReleased();
  s.mouseClick(9, true, 1, LWSelection::kShiftKeyMask);  // Shift extends from the anchor
  EXPECT_EQ(s.anchore(), 2u);
  EXPECT_EQ(s.end(), 9u);
  s.mouseReleased();

  // Clicks without a position change nothing.
  const int before = o.changes;
  s.mouseClick(LWSelection::kNoPosition, true, 1, 0);
  s.mouseDragged(LWSelection::kNoPosition, true);
  EXPECT_EQ(o.changes, before);
}

TEST(Selection, WordDragNeverShrinksBelowTheFirstWord) {
  Owned o(u"one two three");
  LWSelection& s = *o.selection;
  s.mouseClick(5, true, 2, 0);
  s.mouseDragged(1, true);  // backwards into "one"
  EXPECT_EQ(rangeOf(s), (pf::Range{0, 7}));
  EXPECT_EQ(s.anchore(), 0u);  // the anchor is the lower end
  s.mouseDragged(10, true);  // forwards into "three"
  EXPECT_EQ(rangeOf(s), (pf::Range{4, 9}));
  s.mouseDragged(5, true);  // back onto the first word
  EXPECT_EQ(rangeOf(s), (pf::Range{4, 3}));
  s.mouseReleased();
  EXPECT_EQ(s.clickState(), 0);
}

TEST(Selection, SmartDeleteRange) {
  struct Case {
    pf::Range selected;
    pf::Range expected;
  };
  const Case cases[] = {
      {{4, 3}, {3, 4}},  // "two": the space before
      {{0, 3}, {0, 4}},  // "one": the space after
      {{3, 4}, {3, 4}},  // " two": stays
      {{8, 5}, {7, 6}},  // "three" at the end: the space before
  };
  for (const Case& c : cases) {
    Owned o(u"one two three");
    o.selection->adaptToRangePosition(c.selected, true);
    EXPECT_EQ(o.selection->rangeForSmartDelete(), c.expected) << c.selected.location;
  }
  // Only one space, and only U+0020.
  Owned tabs(u"one\ttwo  x");
  tabs.selection->adaptToRangePosition({4, 3}, true);
  EXPECT_EQ(tabs.selection->rangeForSmartDelete(), (pf::Range{4, 4}));
}

TEST(Selection, SettersKeepItInTheText) {
  Owned o(u"0123456789abcdefghij");  // 20 characters and the end-of-text character
  LWSelection& s = *o.selection;
  s.selectAll();
  EXPECT_EQ(rangeOf(s), (pf::Range{0, 20}));

  s.setCaret(5, true);
  s.adaptToBackDelete();
  EXPECT_TRUE(s.isCaretAt(4));
  s.adaptToRangePosition({6, 4}, false);
  s.adaptToBackDelete();
  EXPECT_TRUE(s.isCaretAt(6));

  s.adaptToRangePosition({12, 6}, false);
  o.string->removeCharactersInRange({0, 10}, false, false);  // now 10 characters
  s.adpatToNewStringLength();
  EXPECT_EQ(s.anchore(), 10u);
  EXPECT_EQ(s.end(), 10u);
  EXPECT_TRUE(s.leadingEdge());

  // A word range that reaches the end-of-text character is logged and applied up to the character before it.
  pf::LogCapture log;
  s.adaptToRangePosition({5, 6}, true);
  EXPECT_TRUE(log.contains("adaptToRangePosition:Illegal word boundery"));
  EXPECT_EQ(rangeOf(s), (pf::Range{5, 5}));
}

TEST(Selection, SnapshotKeepsTheSmartFlagSavedFormsDoNot) {
  Owned o(u"one two three");
  o.selection->adaptToRangePosition({4, 3}, true);
  pf::Ref<pf::Dictionary> snapshot = o.selection->snapshotDictionary();
  Owned other(u"one two three");
  other.selection->setSnapshotDictionary(*snapshot);
  EXPECT_EQ(rangeOf(*other.selection), (pf::Range{4, 3}));
  EXPECT_TRUE(other.selection->isSmart());

  // Sequential form: the string "0", anchor, end, leading edge.
  pf::SequentialClassRegistry classes = pf::SequentialClassRegistry::platformClasses();
  LWSavedSelection::addSequentialClass(classes);
  LWSavedSelection saved(o.selection->anchoredSelectionSpec());
  pf::Ref<pf::Data> data = pf::SequentialArchiver::archivedDataWithRootObject(&saved, classes);
  std::string reason;
  auto back = pf::cast<LWSavedSelection>(pf::SequentialUnarchiver::unarchiveObjectWithData(*data, classes, &reason));
  ASSERT_TRUE(back) << reason;
  pf::Ref<LWSelection> restored = LWSelection::selectionWithSpec(back->spec());
  EXPECT_EQ(rangeOf(*restored), (pf::Range{4, 3}));
  EXPECT_FALSE(restored->isSmart());
  EXPECT_FALSE(restored->leadingEdge());
}

TEST(Selection, CaretBlinksOnTheRunLoopAndStopsWhileTracking) {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop installed(&loop);
  Owned o(u"abc");
  LWSelection& s = *o.selection;
  s.setIsWorking(true);
  EXPECT_FALSE(s.hasBlinker());  // not focused yet
  s.setIsFocused(true);
  ASSERT_TRUE(s.hasBlinker());
  EXPECT_TRUE(s.caretDrawn());
  loop.runFor(0.5);
  EXPECT_FALSE(s.caretDrawn());
  loop.runFor(0.5);
  EXPECT_TRUE(s.caretDrawn());  // a period of one second

  s.startTracking();  // mouse down: shown, not blinking
  EXPECT_FALSE(s.hasBlinker());
  EXPECT_TRUE(s.caretDrawn());
  loop.runFor(2);
  EXPECT_TRUE(s.caretDrawn());
  s.stopTracking();
  EXPECT_TRUE(s.hasBlinker());

  s.adaptToRangePosition({0, 2}, false);  // a range does not blink
  EXPECT_FALSE(s.hasBlinker());
  s.setCaret(1, true);
  EXPECT_TRUE(s.hasBlinker());

  pf::LogCapture log;
  s.stopTracking();
  EXPECT_TRUE(log.contains("Stop tracking called while not isTracking"));
  s.enableRendering();
  EXPECT_TRUE(log.contains("LWSelection: illegal nesting level"));

  s.setIsWorking(false);  // stops, collapses to 0
  EXPECT_FALSE(s.hasBlinker());
  EXPECT_TRUE(s.isCaretAt(0));
}

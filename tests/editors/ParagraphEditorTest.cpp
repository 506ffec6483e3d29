// The paragraph attribute editor over a text editor: changes reach whole paragraphs (the caret's one at a caret),
// a drag's changes are one undo step, the ignored style hides values and lets only the direction change, the
// blocker's answers, copying and pasting paragraph attributes, the palette it registers with, and the editors that
// carry it in a document.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "MultipartTestDocument.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editors/text/LWParagraphEditorImp.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "platform/foundation/Pasteboard.h"

using namespace edtest;

namespace {

const bool kLayoutStarted = (LWTavrenLayoutStartup(), true);

// A palette that records its traffic; the global delegate hands it out while a test runs.
struct RecordingPalette final : pf::Object, LWParagraphAttributesUI {
  LWParagraphAttributesUIClient* front = nullptr;
  std::vector<std::string> calls;
  void registerFrontClient(LWParagraphAttributesUIClient* client) override {
    calls.push_back(client ? "register" : "register nil");
    front = client;
  }
  void resignFrontClient(LWParagraphAttributesUIClient* client) override {
    if (client == front) front = nullptr, calls.push_back("resign");
  }
  void adjustForClient(LWParagraphAttributesUIClient* client) override {
    if (client == front) calls.push_back("adjust");
  }
};

struct PaletteDelegate final : LWEditGlobalDelegate {
  PaletteDelegate() : previous(LWEditGlobalDelegateManager::delegateIfSet()) { LWEditGlobalDelegateManager::setDelegate(this); }
  ~PaletteDelegate() override { LWEditGlobalDelegateManager::setDelegate(previous); }
  std::filesystem::path learnedWordListFilePath() override { return "/nonexistent/learned"; }
  pf::Object* attributesUI(UI which) override { return which == UI::paragraphAttributes ? palette.get() : nullptr; }
  LWEditGlobalDelegate* previous;
  pf::Ref<RecordingPalette> palette = pf::make<RecordingPalette>();
};

pf::Ref<LWParagraphStyle> normalStyle() {
  static pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  return style;
}

// Paragraphs in one paragraph style, left to right.
pf::Ref<pf::MutableAttributedString> paragraphs(const std::u16string& units) {
  auto a = pf::make<pf::MutableDictionary>();
  a->setObject(normalStyle(), kParagraphStyleKey);
  a->setObject(pf::Ref<pf::Object>(LWParagraphDirection::leftToRight()), kParagraphDirectionKey);
  auto t = pf::make<pf::MutableAttributedString>();
  t->appendAttributedString(pf::AttributedString(pf::String(units + u"\u0003"), a));
  return t;
}

struct ParagraphFixture {
  explicit ParagraphFixture(const std::u16string& text) : fixture(u"", paragraphs(text)) {
    editor = LWParagraphEditorImp::editorWithOwner(fixture.editor.get());
    fixture.editor->setAttributeEditor(editor, pf::String(LWParagraphAttributesEditorKey));
  }
  ~ParagraphFixture() { editor = nullptr; }
  LWTextEditor& text() { return *fixture.editor; }
  int32_t alignmentAt(uint32_t offset) {
    auto* a = dynamic_cast<LWParagraphAlignment*>(fixture.model->attributesAtIndex(offset)->objectForKey(kPOK_Alignment));
    return a ? a->value() : -1;
  }
  float indentAt(uint32_t offset) {
    auto* m = dynamic_cast<LWParagraphMargins*>(fixture.model->attributesAtIndex(offset)->objectForKey(kPOK_Margins));
    return m ? m->indent() : -1;
  }
  void align(int32_t value) {
    editor->setCurrentParagraphAttribute(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(value)));
  }
  void indent(float value) { editor->setCurrentParagraphAttribute(kPOK_Margins, LWParagraphMargins::marginsWithStart(0, 0, value)); }

  EditorFixture fixture;
  pf::Ref<LWParagraphEditorImp> editor;
};

}  // namespace

TEST(ParagraphEditor, AChangeReachesWholeParagraphs) {
  ParagraphFixture f(u"one\rtwo\rthree");
  // At a caret: the caret's paragraph, also at the end of the text (with the end-of-text character).
  f.text().setSelectedRange({5, 0});
  f.align(1);
  EXPECT_EQ(f.alignmentAt(0), -1);
  EXPECT_EQ(f.alignmentAt(4), 1);
  EXPECT_EQ(f.alignmentAt(7), 1);
  EXPECT_EQ(f.alignmentAt(8), -1);
  f.text().setSelectedRange({13, 0});
  f.align(2);
  EXPECT_EQ(f.alignmentAt(8), 2);
  EXPECT_EQ(f.alignmentAt(13), 2);
  // Over a range: every paragraph it touches, whole.
  f.text().setSelectedRange({2, 4});
  f.align(3);
  EXPECT_EQ(f.alignmentAt(0), 3);
  EXPECT_EQ(f.alignmentAt(7), 3);
  EXPECT_EQ(f.alignmentAt(8), 2);
  // The palette reads what was set.
  pf::Ref<LWEffectiveParagraphAttributes> shown = f.editor->getCurrentParagraphAttributes();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->alignment, 3);

  // An empty text's only paragraph is its end-of-text character.
  ParagraphFixture empty(u"");
  empty.text().setSelectedRange({0, 0});
  empty.align(1);
  EXPECT_EQ(empty.alignmentAt(0), 1);
}

TEST(ParagraphEditor, ADragsChangesAreOneUndoStep) {
  ParagraphFixture f(u"one\rtwo");
  f.text().setSelectedRange({1, 0});
  f.editor->startContinuesChanges();
  for (float value : {10.0f, 20.0f, 30.0f}) {
    f.indent(value);
    f.fixture.beat();
  }
  f.editor->finishContinuesChanges();
  EXPECT_FLOAT_EQ(f.indentAt(0), 30);
  f.fixture.undoOnce();
  EXPECT_FLOAT_EQ(f.indentAt(0), -1);

  // The same three changes outside a drag are three steps.
  for (float value : {10.0f, 20.0f, 30.0f}) {
    f.indent(value);
    f.fixture.beat();
  }
  f.fixture.undoOnce();
  EXPECT_FLOAT_EQ(f.indentAt(0), 20);
  f.fixture.undoOnce();
  EXPECT_FLOAT_EQ(f.indentAt(0), 10);
  EXPECT_FLOAT_EQ(f.indentAt(4), -1);

  // Right after a save (which makes the next change start a step of its own) a drag is still one step.
  f.fixture.undo->setIgnoreNextLeaveOpen(true);
  f.editor->startContinuesChanges();
  for (float value : {40.0f, 50.0f, 60.0f}) {
    f.indent(value);
    f.fixture.beat();
  }
  f.editor->finishContinuesChanges();
  f.fixture.undoOnce();
  EXPECT_FLOAT_EQ(f.indentAt(0), 10);
}

TEST(ParagraphEditor, TheIgnoredStyleShowsNothingAndOnlyTheDirectionChanges) {
  ParagraphFixture f(u"one");
  f.editor->setIgnoredStyle(normalStyle().get(), pf::String("None"));
  f.text().setSelectedRange({1, 0});
  EXPECT_TRUE(f.editor->isUsingIgnoredStyle());
  EXPECT_FALSE(f.editor->getCurrentParagraphAttributes());
  f.align(1);
  EXPECT_EQ(f.alignmentAt(0), -1);
  f.editor->setCurrentParagraphAttribute(kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::rightToLeft()));
  EXPECT_TRUE(f.editor->currentParagraphIsRightToLeft());
  // The style lists carry the null object in the ignored style's place.
  pf::Ref<pf::Array> overridden;
  pf::Ref<pf::Array> styles = f.editor->getSelectedParagraphStyles(&overridden);
  ASSERT_TRUE(styles && styles->count() == 1);
  EXPECT_EQ(styles->objectAtIndex(0), pf::Null::shared());
  EXPECT_EQ(f.editor->nullParagraphStyleName(), pf::String("None"));
}

TEST(ParagraphEditor, TheBlockerAnswersDefaultsAndChangesNothing) {
  PaletteDelegate delegate;
  pf::Ref<LWParagraphEditorImp> blocker = LWParagraphEditorImp::blockerEditor();
  EXPECT_FLOAT_EQ(blocker->getViewZoomPercent(), 100);
  EXPECT_FLOAT_EQ(blocker->getAverageTextHeight(), 12);
  EXPECT_FALSE(blocker->getCurrentParagraphAttributes());
  EXPECT_FALSE(blocker->getParagraphContainer());
  blocker->setSelectedTab(3);
  EXPECT_EQ(blocker->getSelectedTab(), 0u);
  EXPECT_FALSE(blocker->canCopyRelevantAttributes(pf::String(LWParagraphAttributesEditorKey)));
  // It leaves the palette without a target.
  blocker->registerWithManagers(pf::String(LWParagraphAttributesEditorKey));
  EXPECT_EQ(delegate.palette->calls, std::vector<std::string>{"register nil"});
  EXPECT_EQ(delegate.palette->front, nullptr);
}

TEST(ParagraphEditor, RegistersSelectsTabsAndResignsWhenGone) {
  PaletteDelegate delegate;
  {
    ParagraphFixture f(u"one\rtwo");
    f.editor->registerWithManagers(pf::String(LWParagraphAttributesEditorKey));
    EXPECT_EQ(delegate.palette->front, f.editor.get());
    f.editor->setSelectedTab(2);
    EXPECT_EQ(f.editor->getSelectedTab(), 2u);
    // A new selection drops the ruler's selected tab.
    f.text().setSelectedRange({5, 0});
    EXPECT_EQ(f.editor->getSelectedTab(), 0u);
    delegate.palette->calls.clear();
    f.align(1);
    EXPECT_EQ(std::count(delegate.palette->calls.begin(), delegate.palette->calls.end(), "adjust"), 1);
  }
  EXPECT_EQ(delegate.palette->front, nullptr);
}

TEST(ParagraphEditor, ParagraphAttributesAreCopiedAndPasted) {
  ParagraphFixture f(u"one\rtwo");
  f.text().setSelectedRange({1, 0});
  f.align(1);
  f.indent(24);
  pf::MemoryPasteboard pasteboard;
  f.editor->copyRelevantAttributesToPasteboard(pasteboard, pf::String(LWParagraphAttributesEditorKey));
  EXPECT_EQ(pasteboard.types(), std::vector<pf::String>{pf::String(LWTavrenParagraphAttributesPasteboardType)});
  f.text().setSelectedRange({5, 0});
  EXPECT_TRUE(f.editor->tryToPasteRelevantAttributesFromPasteboard(pasteboard, pf::String(LWParagraphAttributesEditorKey)));
  EXPECT_EQ(f.alignmentAt(4), 1);
  EXPECT_FLOAT_EQ(f.indentAt(7), 24);

  // Data of the type that cannot be read pastes nothing, and says it handled the paste.
  pf::MemoryPasteboard broken;
  const pf::String type(LWTavrenParagraphAttributesPasteboardType);
  broken.declareTypes({type});
  broken.setData(pf::Data("<not an archive", 15), type);
  ParagraphFixture g(u"one");
  g.text().setSelectedRange({0, 0});
  EXPECT_TRUE(g.editor->tryToPasteRelevantAttributesFromPasteboard(broken, pf::String(LWParagraphAttributesEditorKey)));
  EXPECT_EQ(g.alignmentAt(0), -1);
  // Another family's pasteboard is not for this editor.
  pf::MemoryPasteboard other;
  EXPECT_FALSE(g.editor->tryToPasteRelevantAttributesFromPasteboard(other, pf::String(LWParagraphAttributesEditorKey)));
}

TEST(ParagraphEditor, EveryTextOfADocumentHasOne) {
  editors_test::TestDocument document;
  EXPECT_TRUE(dynamic_cast<LWParagraphEditorImp*>(
      document.editor->mainFlowEditor()->attributesEditorForKey(pf::String(LWParagraphAttributesEditorKey))));
}

// The text editor's structure: the deferred triggers and their order, the typing attributes, selections handed in
// from outside, and the length-change reference.
#include <gtest/gtest.h>

#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Values.h"
#include "tests/editors/EditorTestSupport.h"

using namespace edtest;

namespace {

// Records the order in which the palettes and status were told.
struct RecordingAttributesEditor : LWAttributesEditor {
  std::vector<std::string>* log = nullptr;
  void registerWithManagers(const pf::String&) override { log->push_back("palettes"); }
  void statusAdjust(const pf::String&) override { log->push_back("status"); }
};

struct RecordingView : LWTextEditorView {
  std::vector<std::string>* log = nullptr;
  pf::Rect visible{0, 0, 400, 300};
  pf::Rect visibleRect() const override { return visible; }
  void scrollPoint(pf::Point) override { log->push_back("scroll"); }
  void scrollRectToVisible(const pf::Rect&) override { log->push_back("edge"); }
};

}  // namespace

TEST(TextEditor, DeferredTriggersRunOnceInOrderAtTheOutermostEnable) {
  EditorFixture f(u"abc");
  std::vector<std::string> log;
  auto palettes = pf::make<RecordingAttributesEditor>();
  palettes->log = &log;
  f.editor->setAttributeEditor(palettes, LWCharacterAttributesEditorKey);
  RecordingView view;
  view.log = &log;
  OneBoxProvider provider(4);
  provider.view = &view;
  f.owner.provider = &provider;

  f.editor->disableEditorTriggers();
  f.editor->disableEditorTriggers();
  f.editor->triggerSpellingMarksUpdate();
  f.editor->triggerStatusAdjust();
  f.editor->triggerPaletteRegistration();
  f.editor->triggerScrollToShowCharacterEdge({1, true});
  f.editor->triggerScrollToSelection(false, false);
  f.editor->triggerScrollToSelection(true, false);  // the later flags win: must scroll
  f.editor->triggerPaletteRegistration();
  f.editor->enableEditorTriggers();
  EXPECT_TRUE(log.empty());
  f.editor->enableEditorTriggers();
  EXPECT_EQ(log, (std::vector<std::string>{"scroll", "edge", "palettes", "status"}));

  // At level 0 a trigger runs at once.
  log.clear();
  f.editor->triggerStatusAdjust();
  EXPECT_EQ(log, (std::vector<std::string>{"status"}));
}

TEST(TextEditor, UnbalancedEnableIsLoggedAndClamped) {
  EditorFixture f(u"abc");
  pf::LogCapture log;
  const int before = f.owner.statusAdjusts;
  f.editor->enableEditorTriggers();
  EXPECT_TRUE(log.contains("Illigal disabling level"));
  EXPECT_EQ(f.editor->triggerNestingLevel(), 0);
  // Triggers still run, and a later bracket still defers and then runs.
  f.editor->triggerStatusAdjust();
  EXPECT_EQ(f.owner.statusAdjusts, before + 1);
  f.editor->disableEditorTriggers();
  f.editor->triggerStatusAdjust();
  EXPECT_EQ(f.owner.statusAdjusts, before + 1);
  f.editor->enableEditorTriggers();
  EXPECT_EQ(f.owner.statusAdjusts, before + 2);
  // The selection's own rendering nesting was not thrown off.
  EXPECT_FALSE(log.contains("LWSelection: illegal nesting level"));
}

TEST(TextEditor, TypingAttributesComeFromTheCharacterBeforeTheCaret) {
  auto text = pf::make<pf::MutableAttributedString>();
  auto run = [&](const char16_t* s, double size) {
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(pf::Number::withDouble(size), kCharacterMainSizeKey);
    attributes->setObject(pf::Number::withInt(1), kPOK_Alignment);
    text->appendAttributedString(pf::AttributedString(pf::String(s), attributes));
  };
  run(u"abcd", 10);
  run(u"efgh\u0003", 20);
  EditorFixture f(u"", text);
  auto sizeOfNullStyle = [&] {
    auto* n = dynamic_cast<pf::Number*>(f.editor->nullStyle().objectForKey(kCharacterMainSizeKey));
    return n ? n->doubleValue() : 0;
  };
  struct Case {
    uint32_t offset;
    bool leading;
    double size;
  };
  for (const Case& c : {Case{0, true, 10}, Case{5, false, 20}, Case{4, false, 10}, Case{4, true, 20}}) {
    f.editor->selection().setCaret(c.offset, c.leading);
    f.editor->pickNullStyleFromCaret();
    EXPECT_EQ(sizeOfNullStyle(), c.size) << c.offset << c.leading;
    EXPECT_FALSE(f.editor->nullStyle().containsKey(kPOK_Alignment));  // never a paragraph attribute
  }
  // The typed text takes them: a click after "d" on its trailing edge types in its attributes.
  f.editor->userClicked(4, false, 1, false, 0);
  f.editor->userReleasedMouseButton();
  f.type(u"x");
  EXPECT_EQ(dynamic_cast<pf::Number*>(text->attributeAtIndex(kCharacterMainSizeKey, 4).get())->doubleValue(), 10);
}

TEST(TextEditor, ASelectionFromOutsideIsKeptInTheText) {
  EditorFixture f(u"short");
  f.editor->setSelection(*LWSelection::selectionWithSpec({40, 90, false}));
  EXPECT_EQ(f.editor->selectedRange(), (pf::Range{5, 0}));
  f.editor->setSelectedRange({3, 100});
  EXPECT_EQ(f.editor->selectedRange(), (pf::Range{3, 2}));
  f.type(u"!");  // and typing there works
  EXPECT_EQ(f.text(), u"sho!");
}

TEST(TextEditor, FocusNeedsWorking) {
  EditorFixture f(u"abc");
  f.editor->stopWorking();
  f.editor->setIsFocused(true);
  EXPECT_FALSE(f.editor->isFocused());
  EXPECT_FALSE(f.editor->selection().hasBlinker());
  f.editor->startWorking();
  f.editor->setIsFocused(true);
  EXPECT_TRUE(f.editor->selection().hasBlinker());
}

TEST(TextEditor, LengthChangeReferenceFollowsAGrowingElementBefore) {
  EditorFixture f(u"0123456789");
  f.editor->setSelectedRange({6, 2});
  pf::Ref<LWDocumentTextRange> reference = f.editor->getLengthChangeReferencePointRange();
  EXPECT_EQ(reference->range().length, 2u);
  f.editor->setLengthChangeReferencePointRange(*reference);  // its own range: nothing changes
  EXPECT_EQ(f.editor->selectedRange(), (pf::Range{6, 2}));

  f.string->insertAttributedCharacters(pf::AttributedString(pf::String(u"xyz")), 1, false, false);
  f.editor->elementLengthChangedAtTextLocationRange(*LWDocumentTextRange::plainRange({1, 1}), 3);
  EXPECT_EQ(f.editor->selectedRange(), (pf::Range{9, 2}));

  // A caret comes back as a caret on the leading edge.
  f.editor->setSelectedRange({4, 0});
  pf::Ref<LWDocumentTextRange> caret = f.editor->getLengthChangeReferencePointRange();
  EXPECT_EQ(caret->range().length, 0u);
  EXPECT_EQ(LWTextLocationGetFineOffset(caret->range().location), 4u);

  // Another document part is refused and the selection stays.
  auto other = pf::make<LWDocumentTextRange>(LWDocumentPart::documentPartWithHeader(0, 0, 0),
                                                  LWTextLocationRangeMake(LWTextLocationMakePlain(2), 0));
  EXPECT_THROW(f.editor->setLengthChangeReferencePointRange(*other), pf::Exception);
  EXPECT_EQ(f.editor->selectedRange(), (pf::Range{4, 0}));
}

// An attribute editor that changes the typing attributes through its owner changes what typing uses.
TEST(TextEditor, AttributeEditorsShareTheTypingAttributes) {
  EditorFixture f(u"abc");
  LWAttributesEditorOwner& services = *f.editor;
  EXPECT_EQ(services.nullStyleDictionaryForAttributesEditor(nullptr),
            services.nullStyleMutableDictionaryForAttributesEditor(nullptr));
  f.editor->setSelectedRange({3, 0});
  services.nullStyleMutableDictionaryForAttributesEditor(nullptr)->setObject(pf::Number::withDouble(33),
                                                                           kCharacterMainSizeKey);
  f.type(u"x");
  auto* size = dynamic_cast<pf::Number*>(
      f.string->skankyGetMutableAttributedString()->borrowedAttributeAtIndex(kCharacterMainSizeKey, 3));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->doubleValue(), 33);
  // Asking for the model to edit tells the owner first.
  const int edits = f.owner.edits;
  EXPECT_EQ(services.stringModelForAttributesEditor(true, nullptr), f.model.get());
  EXPECT_EQ(f.owner.edits, edits + 1);
}

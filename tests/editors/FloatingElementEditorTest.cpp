#include <gtest/gtest.h>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWFloatingElementEditing.h"
#include "editors/elements/LWObjectAttributesUI.h"
#include "foundation/xml/LWXMLColor.h"
#include "layout/render/LWRenderedPage.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWWrapAroundType.h"
#include "MultipartTestDocument.h"

namespace {

using editors_test::TestDocument;

pf::Ref<LWFloatingElement> makeElement(const char* identification, uint32_t page, pf::Point origin) {
  auto image = pf::make<LWInlineImage>(
      nullptr, 0, LWImageFittingType::imageFittingTypeWithValue(0), pf::Size{40, 30}, pf::Size{1, 1},
      pf::Point{0, 0}, LWFrameType::frameTypeWithValue(0), 0.0f, LWXMLColor::colorWithDeviceWhite(0, 1),
      LWFillType::fillTypeWithValue(0), LWXMLColor::colorWithDeviceWhite(1, 1), true, true, 0, pf::String(),
      pf::String(u"picture"), LWWrapAroundType::wrapAroundTypeWithValue(0), 0, 1);
  return pf::make<LWFloatingElement>(0, pf::String(identification), page, origin, image);
}

// Two page ranges: [0, 4) on document page 0, and from 4 on pages 1 and 2 (its pages 0 and 1). Page range 0 holds
// "FE-a" on its page 0; page range 4 holds another "FE-a" on its page 0.
struct FloatingDocument : TestDocument {
  FloatingDocument() : TestDocument(pf::String(u"One\uF501Two\r\u0003")) {
    for (int i = 0; i < 3; ++i)
      pages.push_back(pf::make<LWRenderedPage>(pf::Rect{0, 0, 600, 800}, pf::Rect{50, 50, 500, 700}, LWRGBColor{},
                                               nullptr, i, i == 0 ? 0 : i - 1, i == 0 ? 0 : 4, 0, nullptr, nullptr,
                                               std::vector<pf::Ref<LWRenderedFlachta>>{},
                                               std::vector<pf::Ref<LWFloatingElementRendering>>{}));
    LWAddFloatingElement(*model, makeElement("FE-a", 0, {10, 10}), 0);
    LWAddFloatingElement(*model, makeElement("FE-a", 0, {20, 20}), 4);
    undo->reset();
  }
  LWRenderedPage* pageRenderingForFloatingElementID(const pf::String&, uint32_t start, LWMultipartEditor*) override {
    return start == 0 ? pages[0].get() : pages[1].get();
  }
  LWRenderedPage* pageRenderingForPageIndex(int32_t index, LWMultipartEditor*) override {
    return index >= 0 && index < 3 ? pages[size_t(index)].get() : nullptr;
  }
  bool selectElement() {
    return editor->selectTextLocationRange(
        LWTextLocationRangeMake(LWTextLocationMakeNotFound(), 0),
        LWDocumentPart::documentPartWithFloatingElement(0, pf::String(u"FE-a")), 0);
  }
  size_t elementsIn(uint32_t start) const {
    LWFloatingElementsContainer* container = LWFloatingElementContainerForPageRangeStart(*model, start);
    size_t n = 0;
    if (container)
      for (const auto& page : container->pageContainers()) n += page->elements().size();
    return n;
  }
  std::vector<pf::Ref<LWRenderedPage>> pages;
};

TEST(FloatingElementEditor, ADragIsStoredOnceAsOneUndoStep) {
  FloatingDocument d;
  ASSERT_TRUE(d.selectElement());
  LWFloatingElementEditor& editor = *d.editor->floatingElementEditor();
  EXPECT_TRUE(d.editor->isEditingImage());
  const int32_t reflowsBefore = d.reflows;
  editor.beginDirectManipulationSession();
  ASSERT_NE(d.model->getFloatingElementOverride(), nullptr);
  for (int move = 1; move <= 50; ++move) editor.dragElementToPageIndex(0, pf::Point{10.0f + move, 10.0f});
  EXPECT_EQ(editor.floatingElement()->origin(), (pf::Point{10, 10}));  // only the override moved
  EXPECT_FALSE(d.undo->undoManager()->canUndo());
  editor.endDirectManipulationSession();
  EXPECT_EQ(d.model->getFloatingElementOverride(), nullptr);
  EXPECT_EQ(editor.floatingElement()->origin(), (pf::Point{60, 10}));
  EXPECT_GT(d.reflows, reflowsBefore);
  d.undoLast();
  EXPECT_EQ(editor.floatingElement()->origin(), (pf::Point{10, 10}));
  EXPECT_FALSE(d.undo->undoManager()->canUndo());
  EXPECT_TRUE(d.editor->isEditingImage());
}

TEST(FloatingElementEditor, ADragIntoAnotherPageRangeMovesItThereUnderAUniqueIdentifier) {
  FloatingDocument d;
  ASSERT_TRUE(d.selectElement());
  LWFloatingElementEditor& editor = *d.editor->floatingElementEditor();
  editor.beginDirectManipulationSession();
  editor.dragElementToPageIndex(2, pf::Point{30, 40});  // document page 2: page 1 of the range at 4
  editor.endDirectManipulationSession();

  EXPECT_EQ(d.elementsIn(0), 0u);
  EXPECT_EQ(d.elementsIn(4), 2u);
  EXPECT_EQ(editor.pageRangeStart(), 4u);
  EXPECT_FALSE(editor.floatingElementID() == pf::String(u"FE-a"));
  LWFloatingElement* moved = editor.floatingElement();
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->indexInPageRange(), 1u);
  EXPECT_EQ(moved->origin(), (pf::Point{30, 40}));
  // The multipart editor names the element where it is now.
  EXPECT_EQ(d.editor->currentDocumentPart()->pageRangeStart(), 4u);
  EXPECT_TRUE(d.editor->currentDocumentPart()->floatingElementID() == editor.floatingElementID());

  // Out of one range and into the other is one undo step.
  d.undoLast();
  EXPECT_EQ(d.elementsIn(0), 1u);
  EXPECT_EQ(d.elementsIn(4), 1u);
  EXPECT_FALSE(d.undo->undoManager()->canUndo());
}

TEST(FloatingElementEditor, AClickWithoutMotionChangesNothing) {
  FloatingDocument d;
  ASSERT_TRUE(d.selectElement());
  LWFloatingElementEditor& editor = *d.editor->floatingElementEditor();
  editor.beginDirectManipulationSession();
  editor.dragElementToPageIndex(0, pf::Point{10, 10});  // where it already is
  editor.endDirectManipulationSession();
  EXPECT_EQ(d.model->getFloatingElementOverride(), nullptr);
  EXPECT_FALSE(d.undo->undoManager()->canUndo());

  // A drag that ends on a page that is not laid out leaves the element where it was.
  editor.beginDirectManipulationSession();
  editor.dragElementToPageIndex(7, pf::Point{1, 1});
  editor.endDirectManipulationSession();
  EXPECT_EQ(editor.floatingElement()->origin(), (pf::Point{10, 10}));
  EXPECT_EQ(d.model->getFloatingElementOverride(), nullptr);
}

TEST(FloatingElementEditor, StackingCommandsFollowThePlaceOnThePage) {
  FloatingDocument d;
  LWAddFloatingElement(*d.model, makeElement("FE-b", 0, {5, 5}), 0);
  ASSERT_TRUE(d.selectElement());
  LWFloatingElementEditor& editor = *d.editor->floatingElementEditor();
  // "FE-a" is below "FE-b": it may go up only.
  EXPECT_TRUE(editor.validateStackingCommand(1));
  EXPECT_TRUE(editor.validateStackingCommand(2));
  EXPECT_FALSE(editor.validateStackingCommand(3));
  EXPECT_FALSE(editor.validateStackingCommand(4));
  editor.bringToFront();
  EXPECT_FALSE(editor.validateStackingCommand(2));
  EXPECT_TRUE(editor.validateStackingCommand(4));
  // Alone on its page nothing is available.
  editor.setPageRangeStart(4, pf::String(u"FE-a"));
  for (int32_t option = 1; option <= 4; ++option) EXPECT_FALSE(editor.validateStackingCommand(option));
}

// An object palette that records its front client, handed out by the application while the test runs.
struct RecordingObjectUI final : pf::Object, LWObjectAttributesUI, LWEditGlobalDelegate {
  RecordingObjectUI() { LWEditGlobalDelegateManager::setDelegate(this); }
  ~RecordingObjectUI() override { LWEditGlobalDelegateManager::setDelegate(nullptr); }
  void registerFrontClient(LWObjectAttributesUIClient* c) override { client = c; }
  void resignFrontClient(LWObjectAttributesUIClient* c) override {
    if (c == client) client = nullptr;
  }
  void adjustForClient(LWObjectAttributesUIClient*) override {}
  pf::Object* attributesUI(UI which) override { return which == UI::objectAttributes ? this : nullptr; }
  LWObjectAttributesUIClient* client = nullptr;
};

// The selected floating image is the object palette's client: each value it is sent changes the element as one
// undo step, and leaving the element resigns it.
TEST(FloatingElementEditor, TheObjectPaletteEditsTheSelectedElement) {
  RecordingObjectUI ui;
  // The document view has the focus.
  struct FocusedDocument : FloatingDocument {
    bool shouldFocusEditorAfterSwitchForMultipartEditor(LWMultipartEditor*) override { return true; }
  } d;
  ASSERT_TRUE(d.selectElement());
  LWFloatingElementEditor& editor = *d.editor->floatingElementEditor();
  ASSERT_EQ(ui.client, static_cast<LWObjectAttributesUIClient*>(&editor));
  LWObjectAttributesUIClient& client = *ui.client;
  EXPECT_TRUE(client.objectIsFloating());
  EXPECT_EQ(client.objectAlpha(), 1.0f);
  EXPECT_EQ(client.objectFrameType(), LWFrameType::frameTypeWithValue(0));

  client.setObjectAlpha(0.35f);
  client.setObjectWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(4));
  client.setObjectWrapAroundExtraSpace(12);
  client.setObjectFrameType(LWFrameType::frameTypeWithValue(1));
  client.setObjectFrameLineWidth(2);
  client.setObjectFillType(LWFillType::fillTypeWithValue(1));
  d.undo->closeAllOpenGroups();  // each control's change is an event of its own
  client.setObjectFillColor(LWXMLColor::colorWithDeviceRed(1, 0, 0, 1));
  LWInlineImage* image = editor.floatingElement()->image();
  EXPECT_EQ(image->alpha(), 0.35f);
  EXPECT_EQ(client.objectWrapAroundType()->value(), 4);
  EXPECT_EQ(client.objectWrapAroundExtraSpace(), 12.0f);
  EXPECT_EQ(image->frameType()->value(), 1);
  EXPECT_EQ(client.objectFrameLineWidth(), 2.0f);
  EXPECT_EQ(image->fillType()->value(), 1);
  EXPECT_TRUE(pf::objectsEqual(client.objectFillColor(), LWXMLColor::colorWithDeviceRed(1, 0, 0, 1).get()));
  // Undo takes back the last change only.
  d.undoLast();
  EXPECT_TRUE(pf::objectsEqual(client.objectFillColor(), LWXMLColor::colorWithDeviceWhite(1, 1).get()));
  EXPECT_EQ(client.objectAlpha(), 0.35f);

  // Back in the text the element resigns.
  ASSERT_TRUE(d.editor->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                                LWDocumentPart::mainColumnPart(), 0));
  EXPECT_EQ(ui.client, nullptr);
}

}  // namespace

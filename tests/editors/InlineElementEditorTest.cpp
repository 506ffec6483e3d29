/*
 * Tests the editing of an image that sits in the main text as a single character. ImageDocument
 * inserts the image, and selectImage puts the selection on it, which makes an inline element
 * editor the multipart editor's current one. The tests then call that editor's setters and read
 * the result back through image(), which looks the image up in the model anew on each call. Which
 * of the two inline editors is current depends on the image's wrap-around type, so code that
 * changes the type has to fetch the editor again.
 */
#include <gtest/gtest.h>

#include "editing/LWStringEditing.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWWrapAroundType.h"
#include "MultipartTestDocument.h"

namespace {

using editors_test::TestDocument;

// A document whose main text holds one image at offset 4, framed with a line of width 2.
struct ImageDocument : TestDocument {
  explicit ImageDocument(const pf::String& targetID = pf::String()) : TestDocument(pf::String(u"See \r\u0003")) {
    auto image = pf::make<LWInlineImage>(
        nullptr, 0, LWImageFittingType::imageFittingTypeWithValue(0), pf::Size{40, 30}, pf::Size{1, 1},
        pf::Point{0, 0}, LWFrameType::frameTypeWithValue(1), 2.0f, LWXMLColor::colorWithDeviceWhite(0, 1),
        LWFillType::fillTypeWithValue(0), LWXMLColor::colorWithDeviceWhite(1, 1), true, true, 0, targetID,
        pf::String(u"picture"), LWWrapAroundType::wrapAroundTypeWithValue(0), 0, 1);
    LWString& main = *model->textWrapper();
    // The image character takes over the attributes of the space before it, with the image added.
    // They go into a mutable copy, so the space itself does not end up carrying the image.
    auto attributes = main.skankyGetMutableAttributedString()->attributesAtIndex(3)->mutableCopy();
    attributes->setObject(image, kInlineElementObjectKey);
    main.startModification();
    // The zero-length range replaces nothing. The character goes in at 4, between the space and
    // the paragraph break, giving "See ", the image, "\r" and the end-of-text character.
    LWStringRawInsertAttributedCharacters(
        main, pf::AttributedString(pf::String(std::u16string(1, kLWInlineImageCharacter)), attributes),
        pf::Range{4, 0});
    main.endModification();
    // Forgets the undo steps of the setup. The tests below rely on this when they expect canUndo
    // to be false once their own changes are undone.
    undo->reset();
  }
  LWInlineImage* image() const {
    return model->text()->attributesAtIndex(4)->objectForKeyOfClass<LWInlineImage>(kInlineElementObjectKey);
  }
  // Builds a location nested in the character at offset 4, as opposed to a plain caret at 4, which
  // would select a place in the text. The result says whether the selection was taken, and the
  // tests assert it before they use the inline editor.
  bool selectImage(int32_t type = kLWInlineLocationInlineElement) {
    return editor->selectTextLocationRange(
        LWTextLocationRangeMake(LWTextLocationMakeByMakingInline(LWTextLocationMakePlain(4), type, 0), 0),
        LWDocumentPart::mainColumnPart(), 0);
  }
};

TEST(InlineElementEditor, SelectingAnImageMakesItsEditorCurrent) {
  ImageDocument d;
  ASSERT_TRUE(d.selectImage());
  LWMultipartEditor& e = *d.editor;
  EXPECT_EQ(e.currentElementEditor(), e.inlineEditor());
  EXPECT_EQ(e.currentEventResponderEditor(), nullptr);
  EXPECT_TRUE(e.isEditingImage());
  EXPECT_TRUE(e.inlineEditor()->isWorking());
  EXPECT_EQ(e.inlineEditor()->elementModel(), d.image());
  EXPECT_FALSE(e.canInsertBreak(pf::String(u"\u2028")));
  EXPECT_TRUE(e.canInsertImage());
  EXPECT_FALSE(e.canInsertNote());
  const LWTextLocationRange range = e.currentTextLocationRange();
  EXPECT_EQ(range.location.inlineLocationType, kLWInlineLocationInlineElement);
  EXPECT_EQ(LWTextLocationRootOffset(range.location), 4u);
  // Seen from the main text, the selected image is an empty range at its offset, {4, 0}, and not
  // the one character it occupies.
  EXPECT_EQ(e.currentMainDocumentRange(), (pf::Range{4, 0}));
  // From the caret in the text just before it, too.
  e.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(4), 0), LWDocumentPart::mainColumnPart(),
                            0);
  e.switchToSelectedInlineForTextEditor(e.mainFlowEditor());
  EXPECT_EQ(e.currentElementEditor(), e.inlineEditor());
}

TEST(InlineElementEditor, AKnobDragOfFiftyMovesIsOneUndoStep) {
  ImageDocument d;
  ASSERT_TRUE(d.selectImage());
  LWInlineElementEditor& editor = *d.editor->inlineEditor();
  // The session holds all the moves together as one undo step. Without it, the idle beat after
  // each move could close the group and leave a step for every mouse event.
  editor.beginDirectManipulationSession();
  for (int move = 1; move <= 50; ++move) {
    editor.setElementFrameSize(pf::Size{42.0f + move, 32.0f + move});
    d.undo->idleBeat();  // the run loop passes between mouse events
  }
  editor.endDirectManipulationSession();
  d.undo->idleBeat();
  d.undo->idleBeat();
  // The bleed (the frame line) is taken off the size the knob gives.
  EXPECT_EQ(d.image()->frameSize(), (pf::Size{90, 80}));
  ASSERT_TRUE(d.undo->undoManager()->canUndo());
  d.undoLast();
  EXPECT_EQ(d.image()->frameSize(), (pf::Size{40, 30}));
  EXPECT_FALSE(d.undo->undoManager()->canUndo());
  // Undo came back to the image's editor.
  EXPECT_EQ(d.editor->currentElementEditor(), d.editor->inlineEditor());
}

TEST(InlineElementEditor, PaletteChangesAreStepsOfTheirOwnAndSameValuesWriteNothing) {
  ImageDocument d;
  ASSERT_TRUE(d.selectImage());
  LWInlineElementEditor& editor = *d.editor->inlineEditor();
  editor.setObjectAlpha(0.5f);
  d.closeGroups();
  editor.setObjectFrameLineWidth(4);
  d.closeGroups();
  // The colour is a new object with an equal value, so the setter has to compare values and not
  // pointers. Had either of these calls registered a step, the first undoLast would have taken
  // that one back and left the line width at 4.
  editor.setObjectFrameLineColor(LWXMLColor::colorWithDeviceWhite(0, 1));  // equal to the current colour
  editor.setObjectFrameType(LWFrameType::frameTypeWithValue(1));           // the same shared value
  d.closeGroups();
  EXPECT_EQ(d.image()->alpha(), 0.5f);
  EXPECT_EQ(d.image()->frameLineWidth(), 4.0f);
  d.undoLast();
  EXPECT_EQ(d.image()->frameLineWidth(), 2.0f);
  EXPECT_EQ(d.image()->alpha(), 0.5f);
  d.undoLast();
  EXPECT_EQ(d.image()->alpha(), 1.0f);
  EXPECT_FALSE(d.undo->undoManager()->canUndo());

  // A frame smaller than the frame line is 1 x 1.
  editor.setElementFrameSize(pf::Size{1, 0.5f});
  EXPECT_EQ(d.image()->frameSize(), (pf::Size{1, 1}));
  // A scaled image keeps its proportions (only a cropped one resizes freely).
  EXPECT_TRUE(editor.shouldConstrainProportions());
}

TEST(InlineElementEditor, WrapAroundTypeMovesTheSelectionBetweenTheTwoEditors) {
  ImageDocument d;
  ASSERT_TRUE(d.selectImage());
  LWMultipartEditor& e = *d.editor;
  e.inlineEditor()->setObjectWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(1));
  EXPECT_EQ(d.image()->wrapAroundType()->value(), 1);
  EXPECT_EQ(e.currentElementEditor(), e.wrappableInlineEditor());
  EXPECT_FALSE(e.inlineEditor()->isWorking());
  // This call has to go through the wrappable editor, because the inline editor stopped working
  // when the type became 1. Type 0 hands the selection back.
  e.wrappableInlineEditor()->setObjectWrapAroundType(LWWrapAroundType::wrapAroundTypeWithValue(0));
  EXPECT_EQ(e.currentElementEditor(), e.inlineEditor());
}

TEST(InlineElementEditor, ContextualActionsAndDeletion) {
  {
    ImageDocument d;
    ASSERT_TRUE(d.selectImage());
    pf::Ref<pf::Array> actions = d.editor->inlineEditor()->buildContextualActionArray();
    ASSERT_EQ(actions->count(), 3u);
    // Without a target ID the list ends with this empty dictionary. The image with target "fig1"
    // below gets two more entries, and the first of them, at index 3, carries the ID as its
    // represented object.
    EXPECT_EQ(pf::cast<pf::Dictionary>(actions->objectAtIndex(2))->count(), 0u);
  }
  ImageDocument d(pf::String(u"fig1"));
  ASSERT_TRUE(d.selectImage());
  pf::Ref<pf::Array> actions = d.editor->inlineEditor()->buildContextualActionArray();
  ASSERT_EQ(actions->count(), 5u);
  auto* jump = pf::cast<pf::Dictionary>(actions->objectAtIndex(3));
  EXPECT_EQ(pf::cast<pf::StringObject>(jump->objectForKey(pf::String("title")))->value(),
            pf::String(u"Jump to Reference"));
  EXPECT_EQ(pf::cast<pf::StringObject>(jump->objectForKey(pf::String("represented-object")))->value(),
            pf::String(u"fig1"));

  // Deleting the image leaves the caret where it was, in the main text.
  const pf::Range left = d.editor->inlineEditor()->clear();
  EXPECT_EQ(d.model->text()->string(), pf::String(u"See \r\u0003"));
  EXPECT_TRUE(d.editor->isEditingMainFlow());
  EXPECT_EQ(d.editor->mainFlowEditor()->selectedRange(), (pf::Range{4, 0}));
  // The returned range is the one the image character occupied before it was deleted, so its
  // length is 1 although the selection is now an empty caret.
  EXPECT_EQ(left, (pf::Range{4, 1}));
}

}  // namespace

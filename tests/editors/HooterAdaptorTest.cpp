/*
 * Drives an LWHooterAdaptor, which keeps its own copy of a header's or footer's text and height
 * and writes it back into the attributes of the document's main text. The tests edit the copy
 * through its text wrapper or the height setters, call applyChanges, then read the document again
 * to see what arrived. In immediate mode that call is not needed. Where undo matters, closeGroups
 * comes between the steps, so that an edit of the copy and its write-back are undone separately.
 */
#include <gtest/gtest.h>

#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWStringEditing.h"
#include "editors/multipart/LWHooterAdaptor.h"
#include "MultipartTestDocument.h"

namespace {

using editors_test::TestDocument;

// Resolves the footer from the document's attributes at position 0, not from the adaptor's copy,
// so it shows what has really been written. A footer that does not resolve gives an empty string,
// which makes a comparison fail without dereferencing null.
pf::String footerText(const TestDocument& d, int32_t pageType, float* height = nullptr, bool* automatic = nullptr) {
  pf::Ref<pf::AttributedString> text = resolveHooterStringForHooterDocumentPart(
      *d.model->text(), *LWDocumentPart::documentPartWithFooter(1, pageType, 0), height, automatic);
  return text ? text->string() : pf::String();
}

TEST(HooterAdaptor, ApplyChangesWritesTheCopyBackOnceAcrossThePageStyleRange) {
  TestDocument d(pf::String(u"One\rTwo\r\u0003"));
  // Position 4 is the start of "Two", since "One\r" fills 0 to 3. footerText reads at 0, so a
  // match there shows that the write also reached the paragraph before the adaptor's own.
  auto adaptor = pf::make<LWHooterAdaptor>(pf::Ref<LWString>(d.model->textWrapper()),
                                           LWDocumentPart::documentPartWithFooter(1, 1, 4), d.undo.get(), nullptr);
  EXPECT_EQ(adaptor->textWrapper()->skankyGetMutableAttributedString()->string(), pf::String(u"Odd foot\u0003"));
  EXPECT_FALSE(adaptor->isDirty());
  EXPECT_FALSE(adaptor->applyChanges());

  LWStringInsertCharacters(*adaptor->textWrapper(), pf::String(u"X"), 0);
  EXPECT_EQ(adaptor->textChangeCount(), 1);
  EXPECT_TRUE(adaptor->isDirty());
  EXPECT_EQ(footerText(d, 1), pf::String(u"Odd foot\u0003"));  // nothing written yet

  // Ends the undo group that holds the typed X. Otherwise the undo further down would take X out
  // of the copy together with the written footer.
  d.closeGroups();
  EXPECT_TRUE(adaptor->applyChanges());
  EXPECT_FALSE(adaptor->applyChanges());
  EXPECT_EQ(footerText(d, 1), pf::String(u"XOdd foot\u0003"));
  // The whole page-style range takes it, from its first paragraph on; the even-page footer is not touched.
  pf::Ref<pf::AttributedString> first = resolveHooterStringForHooterDocumentPart(
      *d.model->text(), *LWDocumentPart::documentPartWithFooter(1, 1, 0), nullptr, nullptr);
  EXPECT_EQ(first->string(), pf::String(u"XOdd foot\u0003"));
  EXPECT_EQ(d.model->text()->attributesAtIndex(0)->objectForKey(hooterTextOverrideKeyForPageType(2, false)), nullptr);

  // One undo step puts the old footer back; the copy still holds the edit, which is pending again, so writing back
  // (on leaving or saving) writes it once more.
  d.closeGroups();
  d.undo->undo();
  EXPECT_EQ(footerText(d, 1), pf::String(u"Odd foot\u0003"));
  EXPECT_TRUE(adaptor->isDirty());
  EXPECT_TRUE(adaptor->applyChanges());
  EXPECT_EQ(footerText(d, 1), pf::String(u"XOdd foot\u0003"));
}

// An edit of the copy that was taken back again leaves nothing to write: no change, no undo step.
TEST(HooterAdaptor, ACopyBackToWhatIsWrittenWritesNothing) {
  TestDocument d(pf::String(u"One\rTwo\r\u0003"));
  auto adaptor = pf::make<LWHooterAdaptor>(pf::Ref<LWString>(d.model->textWrapper()),
                                           LWDocumentPart::documentPartWithFooter(1, 1, 4), d.undo.get(), nullptr);
  LWStringInsertCharacters(*adaptor->textWrapper(), pf::String(u"X"), 0);
  d.closeGroups();
  // Takes X out of the copy again, but the adaptor stays dirty: the flag follows changes, not a
  // comparison of the text. applyChanges then finds nothing different, returns false and clears
  // the flag.
  d.undo->undo();
  ASSERT_TRUE(adaptor->isDirty());
  const size_t steps = d.undo->undoManager()->undoCount();
  EXPECT_FALSE(adaptor->applyChanges());
  EXPECT_FALSE(adaptor->isDirty());
  d.closeGroups();
  EXPECT_EQ(d.undo->undoManager()->undoCount(), steps);
  // Registering a new undo step would normally discard the redo steps, so a redo still on offer is
  // a second sign that nothing was registered.
  EXPECT_TRUE(d.undo->undoManager()->canRedo());
}

TEST(HooterAdaptor, HeightChangeAloneLeavesTheTextOverride) {
  TestDocument d;
  auto part = LWDocumentPart::documentPartWithHeader(0, 0, 0);
  auto adaptor = pf::make<LWHooterAdaptor>(pf::Ref<LWString>(d.model->textWrapper()), part, d.undo.get(), nullptr);
  EXPECT_EQ(adaptor->hooterHeight(), 30.0f);
  EXPECT_FALSE(adaptor->autoHeight());
  // Kept as a pointer, so the later comparison asks for the very same object. Rewriting the
  // override with equal text would fail it.
  pf::Object* textBefore = d.model->text()->attributesAtIndex(0)->objectForKey(kFirstPageHeaderTextOverride);

  adaptor->setHooterHeight(44, true);
  EXPECT_TRUE(adaptor->applyChanges());
  pf::Ref<pf::Dictionary> after = d.model->text()->attributesAtIndex(0);
  EXPECT_EQ(after->objectForKey(kFirstPageHeaderTextOverride), textBefore);
  auto* height = after->objectForKeyOfClass<LWFloat>(kFirstPageHeaderHeightOverride);
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(height->floatValue(), 44.0f);
  EXPECT_EQ(after->objectForKey(kFirstPageAutoHeaderHeightOverride), LWBool::yes());
}

TEST(HooterAdaptor, ProposedAutomaticHeightsOnlyGrowAFixedHeight) {
  TestDocument d;
  auto adaptor = pf::make<LWHooterAdaptor>(pf::Ref<LWString>(d.model->textWrapper()),
                                           LWDocumentPart::documentPartWithHeader(0, 0, 0), nullptr, nullptr);
  // One adaptor runs through the cases in order, each starting from the height the last one left:
  // 20 is refused against a fixed 30, but 25 is taken after 40 because the height is automatic by
  // then. Two proposals are taken, hence the change count of 2.
  struct Case {
    float proposed;
    bool taken;
    float height;
    bool automatic;
  } cases[] = {
      {30, false, 30, false},  // the same height
      {20, false, 30, false},  // a fixed height never shrinks
      {40, true, 40, true},    // grows, and follows the text from now on
      {25, true, 25, true},    // an automatic height shrinks
  };
  for (const Case& c : cases) {
    EXPECT_EQ(adaptor->setAutoHooterHeight(c.proposed), c.taken) << c.proposed;
    EXPECT_EQ(adaptor->hooterHeight(), c.height);
    EXPECT_EQ(adaptor->autoHeight(), c.automatic);
  }
  EXPECT_EQ(adaptor->heightChangeCount(), 2);
}

TEST(HooterAdaptor, ImmediateModeWritesEveryChange) {
  TestDocument d;
  auto adaptor = pf::make<LWHooterAdaptor>(pf::Ref<LWString>(d.model->textWrapper()),
                                           LWDocumentPart::documentPartWithFooter(1, 1, 0), nullptr, nullptr);
  // From here an edit of the copy goes straight to the document: Y inserted at 3, after "Odd", is
  // in the footer without applyChanges, and the adaptor is not left dirty.
  adaptor->setImmediateMode(true);
  LWStringInsertCharacters(*adaptor->textWrapper(), pf::String(u"Y"), 3);
  EXPECT_FALSE(adaptor->isDirty());
  EXPECT_EQ(footerText(d, 1), pf::String(u"OddY foot\u0003"));
}

}  // namespace

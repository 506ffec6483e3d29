/*
 * Swaps a document's style set and checks that the swap asks for one reflow and is taken back by
 * one undo, which restores the set, the autotitle setup, the note container and the text. The
 * second set equals the fixture's in content but not in identity, so replaced styles show up as
 * changed pointers. Open undo groups are closed before an undo, which otherwise could take in
 * neighbouring changes. A separate table test pins the numbers of the matching methods.
 */
#include <gtest/gtest.h>

#include "editing/LWEditableTextModel.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "storage/StorageTestSupport.h"

using namespace storage_test;

namespace {

// A set whose styles have the names and contents of the fixture's, as objects of their own.
pf::Ref<LWStyleSet> lookalikeSet() {
  // The fixture ends with this function; the returned reference keeps its set alive.
  DocumentFixture other;
  other.set->setName("Lookalike");
  other.set->setStylesetID("SS-OTHER");
  return other.set;
}

}  // namespace

TEST(DocumentLevelChanges, AStyleSetChangeIsOneUndoStepAndOneReflow) {
  richtext_test::RichTextSetup setup;
  DocumentFixture f;
  auto document = pf::make<LWTavrenDocumentStorage>(f.model());
  LWEditableTextModel* model = document->textModel();
  LWUndoManager* undo = document->lwUndoManager();
  // Held by reference, so the old objects outlive the swap and no new object can take their
  // address and pass the pointer checks after the undo.
  pf::Ref<LWStyleSet> before(model->styleSet());
  pf::Ref<LWAutotitleSetup> setupBefore(model->autotitleSetup());
  pf::Ref<LWNoteStreamContainer> notesBefore(model->noteStreamContainer());
  const pf::String textBefore = model->text()->string();
  auto other = lookalikeSet();
  LWStyle* otherBody = other->matchCharacterStyleWithName("Body");
  ASSERT_NE(otherBody, nullptr);

  undo->closeAllOpenGroups();
  const uint32_t reflows = document->reflowRequests();
  model->setStyleSet(other, 0);
  EXPECT_EQ(document->reflowRequests(), reflows + 1);
  EXPECT_EQ(model->styleSet(), other.get());
  EXPECT_EQ(model->text()->string(), textBefore);
  // Equal styles of the new set replace the old ones in the text.
  EXPECT_EQ(model->text()->attributeAtIndex(kCharacterStyleKey, 0).get(), otherBody);

  undo->closeAllOpenGroups();
  undo->undo();
  EXPECT_EQ(model->styleSet(), before.get());
  EXPECT_EQ(model->autotitleSetup(), setupBefore.get());
  EXPECT_EQ(model->noteStreamContainer(), notesBefore.get());
  EXPECT_EQ(model->text()->string(), textBefore);
  EXPECT_EQ(model->text()->attributeAtIndex(kCharacterStyleKey, 0).get(), f.body.get());

  // Starting afresh with the current set does nothing; with another it empties the text, again in one step.
  const uint32_t quiet = document->reflowRequests();
  model->setStyleSet(before, 3);
  EXPECT_EQ(document->reflowRequests(), quiet);
  model->setStyleSet(other, 3);
  // The one character left is the end of the text, which already carries the new set's style.
  EXPECT_EQ(model->text()->length(), 1u);
  EXPECT_EQ(model->text()->attributeAtIndex(kCharacterStyleKey, 0).get(), otherBody);
  undo->closeAllOpenGroups();
  undo->undo();
  EXPECT_EQ(model->text()->string(), textBefore);
  EXPECT_EQ(model->styleSet(), before.get());
  EXPECT_EQ(model->noteStreamContainer(), notesBefore.get());
}

TEST(DocumentLevelChanges, MatchingMethodTable) {
  // Columns are the method, the result with true and the result with false: 1 gives 4 or 5. The
  // values 4 and -1 give 2 whatever the flag.
  const int32_t rows[][3] = {{0, 2, 3}, {1, 4, 5}, {2, 6, 7}, {4, 2, 2}, {-1, 2, 2}};
  for (const auto& row : rows) {
    EXPECT_EQ(LWEditableTextModel::environmentMatchingMethod(row[0], true), row[1]) << row[0];
    EXPECT_EQ(LWEditableTextModel::environmentMatchingMethod(row[0], false), row[2]) << row[0];
  }
}

/*
 * Checks editing of text nested inside a main text run: an autotitle, a citation, and the walk
 * over the strike boxes an element run occupies. The first two tests build a document, put an
 * object's run into the main text by raw insertion, and select inside it through the multipart
 * editor. They then compare the nested editor's small string with the main text's attributes and
 * offsets. The last test needs no document and drives the container provider with a stub master.
 */
#include <gtest/gtest.h>

#include "editing/LWStringEditing.h"
#include "editors/elements/LWAutotitleInlineEditorAdapter.h"
#include "editors/elements/LWElementRunContainerProvider.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/citations/LWExternalCitation.h"
#include "model/text/LWModelStringAdditions.h"
#include "MultipartTestDocument.h"

namespace {

using editors_test::TestDocument;

// A main text "Title: " followed by an autotitle run and a paragraph end.
struct AutotitleDocument : TestDocument {
  // The label fills offsets 0 to 6, so the paragraph end sits at 7 and the autotitle run goes in
  // just before it.
  AutotitleDocument() : TestDocument(pf::String(u"Title: \r\u0003")) {
    autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, pf::AttributedString(pf::String(u"Intro")),
                                      pf::String(), 0, 6);
    LWString& main = *model->textWrapper();
    main.startModification();
    // The run takes its surrounding attributes from the character at 7, so it carries the same
    // paragraph and page attributes as the text around it.
    LWStringRawInsertAttributedCharacters(
        main, *autotitle->modelString(main.skankyGetMutableAttributedString()->attributesAtIndex(7).get()),
        pf::Range{7, 0});
    main.endModification();
    // Forgets the setup's own undo actions, so that an undo in the test takes back only the test's
    // edit.
    undo->reset();
  }
  LWAutotitle* stored() const {
    // Reads whatever object the main text holds now; after a write-back that differs from the
    // autotitle field, which keeps the original alive for comparison.
    return model->text()->attributesAtIndex(7)->objectForKeyOfClass<LWAutotitle>(kInlineAutotitleKey);
  }
  pf::Ref<LWAutotitle> autotitle;
};

TEST(NestedText, TypingIntoAnAutotitleReplacesItsWholeRun) {
  AutotitleDocument d;
  LWMultipartEditor& e = *d.editor;
  // Offset 7 is the run's start in the main text and 5 is the position after "Intro" in the nested
  // title.
  ASSERT_TRUE(e.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeAutotitle(7, 5), 0),
                                        LWDocumentPart::mainColumnPart(), 0));
  ASSERT_EQ(e.currentEventResponderEditor(), e.autotitleEditor());
  LWStringModel* model = e.autotitleEditor()->stringModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->getString(), pf::String(u"Intro\u0003"));
  EXPECT_EQ(e.currentMainDocumentRange(), (pf::Range{7, 0}));

  LWString* small = dynamic_cast<LWDocumentStringModel*>(model)->string();
  LWStringInsertCharacters(*small, pf::String(u"duction to everything that follows"), 5);
  LWAutotitle* rewritten = d.stored();
  ASSERT_NE(rewritten, nullptr);
  // The edit stores a new object with the same identification and leaves the old one untouched.
  EXPECT_NE(rewritten, d.autotitle.get());
  EXPECT_EQ(rewritten->identification(), d.autotitle->identification());
  EXPECT_EQ(rewritten->attributedTitle()->string(), pf::String(u"Introduction to everything that follows"));
  const pf::Range run = getAutotitleRangeAtOffset(*d.model->text(), 7);
  EXPECT_EQ(run, (pf::Range{7, rewritten->modelStringLength()}));
  // The paragraph end directly after the new run shows that nothing of the old, shorter run was
  // left behind.
  EXPECT_EQ(d.model->text()->characterAtIndex(run.location + run.length), u'\r');
  // The small string survives its own write-back.
  EXPECT_EQ(e.autotitleEditor()->stringModel(), model);

  // An undo of the main text drops it; the next request copies the restored title out.
  d.undoLast();
  // The selection is still inside the autotitle after the undo. The string is requested afresh
  // because the earlier pointers are not valid to use past this point.
  ASSERT_EQ(e.currentEventResponderEditor(), e.autotitleEditor());
  EXPECT_EQ(e.autotitleEditor()->stringModel()->getString(), pf::String(u"Intro\u0003"));
}

TEST(NestedText, LengthChangesBeforeAnEditedObjectMoveItsAdapter) {
  TestDocument d(pf::String(u"See \r\u0003"));
  LWString& main = *d.model->textWrapper();
  editors_test::insertCitation(d, 4);
  LWMultipartEditor& e = *d.editor;
  ASSERT_TRUE(e.selectTextLocationRange(editors_test::insideCitation(4), LWDocumentPart::mainColumnPart(), 0));
  pf::Ref<LWDocumentTextRange> before = e.getLengthChangeReferencePointRange();
  EXPECT_EQ(LWTextLocationRootOffset(before->range().location), 4u);

  // Three characters grew before the citation (a renumbered reference, say): the citation now starts at 7.
  main.startModification();
  LWStringInsertCharacters(main, pf::String(u"abc"), 0);
  main.endModification();
  // Reports a growth of 3 at offset 0, ahead of the citation at 4, so the selection's root offset
  // becomes 4 + 3 = 7.
  e.elementLengthChangedAtTextLocationRange(
      *pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                     LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0)),
      3);
  EXPECT_EQ(LWTextLocationRootOffset(e.currentTextLocationRange().location), 7u);
  EXPECT_EQ(e.currentMainDocumentRange(), (pf::Range{7, 0}));
  ASSERT_NE(e.citationEditor()->stringModel(), nullptr);

  // The same range again changes nothing and records nothing.
  d.closeGroups();
  // Read before the reset, which empties the undo manager; any action found afterwards can only
  // come from setting the same range.
  const bool couldUndo = d.undo->undoManager()->canUndo();
  d.undo->reset();
  e.setLengthChangeReferencePointRange(*e.getLengthChangeReferencePointRange());
  EXPECT_FALSE(d.undo->undoManager()->canUndo());
  EXPECT_TRUE(couldUndo);
}

// A strike box with no strikes: the run's place is not laid out.
class EmptyMaster final : public LWStrikeContainerProvider {
 public:
  // Answers the same box for every offset, so a walk that waited for a null box would never end;
  // the count exposes repeated requests.
  const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t) override {
    ++asked;
    return box.get();
  }
  bool isRelevantContainer(const LWStrikeBox&) override { return false; }
  pf::Ref<LWStrikeBox> box = pf::make<LWStrikeBox>(pf::Rect{0, 0, 100, 20}, std::vector<pf::Ref<LWLayoutLine>>{}, 0);
  int asked = 0;
};

TEST(NestedText, TheWalkOverAnElementRunEndsWhereNothingIsLaidOut) {
  EmptyMaster master;
  LWElementRunContainerProvider provider(&master, pf::Range{10, 50}, 1, nullptr);
  EXPECT_EQ(provider.strikeContainerProviderGetContainerForOffset(3), nullptr);
  EXPECT_TRUE(provider.allContainers().empty());
  EXPECT_FALSE(provider.isRelevantContainer(*master.box));
  EXPECT_EQ(provider.strikeContainerProviderGetContainerForWrappableInline(0), nullptr);
  EXPECT_EQ(master.asked, 3);  // one look each, no loop
  // With no master to ask, the lookup has to answer null.
  LWElementRunContainerProvider orphan(nullptr, pf::Range{10, 50}, 1, nullptr);
  EXPECT_EQ(orphan.strikeContainerProviderGetContainerForOffset(0), nullptr);
}

}  // namespace

/*
 * Checks that the container providers answer with the frame of their own header, footer or note,
 * and that the note editor keeps up when the note object under it is replaced. The first test asks
 * the providers directly, with a small fake page container behind them. The other two go through
 * the multipart editor: they enter a note, put a second note object in its place and expect the
 * editor to be on the new object. Notes and frames are compared by address, so an equal text in
 * another object does not count as a match.
 */
#include <gtest/gtest.h>

#include "editing/LWNoteEditing.h"
#include "editing/LWStringEditing.h"
#include "model/text/LWObjectCharacters.h"
#include "editors/multipart/LWPartContainerProviders.h"
#include "MultipartTestDocument.h"

namespace {

// Two pages, each with a header and a footer frame; one frame for each of two notes.
class Pages final : public LWRenderedPageContainer {
 public:
  // The second index is 0 for the header and 1 for the footer. A page outside 0 and 1 gives null,
  // which stands for a page with no frame.
  const LWStrikeBox* hooterContainerOfPage(int32_t page, bool isFooter) override {
    return page >= 0 && page < 2 ? frames[page][isFooter ? 1 : 0].get() : nullptr;
  }
  // The offset is ignored, since a note has one frame here. Until first and second are set no note
  // matches and the answer is null.
  const LWStrikeBox* strikeContainerForNote(const LWNote& note, uint32_t) override {
    return &note == first ? noteFrames[0].get() : &note == second ? noteFrames[1].get() : nullptr;
  }
  // An unknown note looks up to null, which never equals the address of a box, so the answer is
  // false.
  bool isNoteFrameOfNote(const LWStrikeBox& box, const LWNote& note) override {
    return strikeContainerForNote(note, 0) == &box;
  }
  // Each call makes a separate object; the boxes share one rectangle, and only their addresses
  // tell the frames apart.
  pf::Ref<LWStrikeBox> box() {
    return pf::make<LWStrikeBox>(pf::Rect{0, 0, 10, 10}, std::vector<pf::Ref<LWLayoutLine>>{}, 0);
  }
  pf::Ref<LWStrikeBox> frames[2][2] = {{box(), box()}, {box(), box()}};
  pf::Ref<LWStrikeBox> noteFrames[2] = {box(), box()};
  // Borrowed pointers: the test holds the notes through its own references.
  const LWNote* first = nullptr;
  const LWNote* second = nullptr;
};

TEST(PartContainerProviders, AHeaderOrNoteProviderKnowsOnlyItsOwnFrames) {
  Pages pages;
  LWHooterContainerProvider header(&pages, 1, false);
  // The large offset shows that the offset does not choose the frame: page 1 and no footer lead to
  // frames[1][0] for 99 as for 0.
  EXPECT_EQ(header.strikeContainerProviderGetContainerForOffset(99), pages.frames[1][0].get());
  EXPECT_EQ(header.strikeContainerProviderGetContainerForWrappableInline(0), pages.frames[1][0].get());
  EXPECT_TRUE(header.isRelevantContainer(*pages.frames[1][0]));
  EXPECT_FALSE(header.isRelevantContainer(*pages.frames[1][1]));  // the footer of the same page
  EXPECT_FALSE(header.isRelevantContainer(*pages.frames[0][0]));  // the header of another page
  // The container has no page 5 and returns null, which the provider must pass on.
  LWHooterContainerProvider unrendered(&pages, 5, true);
  EXPECT_EQ(unrendered.strikeContainerProviderGetContainerForOffset(0), nullptr);

  editors_test::TestDocument d;
  auto stream = d.model->noteStreamContainer()->streams()[0];
  auto one = pf::make<LWNote>(pf::AttributedString(pf::String(u"one\u0003")), stream);
  auto two = pf::make<LWNote>(pf::AttributedString(pf::String(u"two\u0003")), stream);
  // The container has to know both notes before the provider asks it, or each lookup would end in
  // null.
  pages.first = one.get();
  pages.second = two.get();
  LWNoteContainerProvider notes(&pages, one);
  EXPECT_TRUE(notes.isRelevantContainer(*pages.noteFrames[0]));
  EXPECT_FALSE(notes.isRelevantContainer(*pages.noteFrames[1]));
  // The same provider is pointed at the other note and must look its frame up afresh instead of
  // keeping the first one.
  notes.setNoteObject(two);
  EXPECT_EQ(notes.strikeContainerProviderGetContainerForOffset(0), pages.noteFrames[1].get());
}

TEST(PartContainerProviders, AReplacedNoteObjectIsFollowedByTheNoteEditor) {
  editors_test::TestDocument d;
  LWMultipartEditor& e = *d.editor;
  auto stream = d.model->noteStreamContainer()->streams()[0];
  auto note = pf::make<LWNote>(pf::AttributedString(pf::String(u"old text\u0003")), stream);
  ASSERT_TRUE(e.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(3), 0),
                                        LWDocumentPart::documentPartWithNote(note), 0));
  // An undo of a note edit put another note object in its place.
  auto replacement = pf::make<LWNote>(pf::AttributedString(pf::String(u"new text\u0003")), stream);
  // Taken for its range alone: the caret at 3 is carried over and paired with the document part of
  // the replacement.
  pf::Ref<LWDocumentTextRange> before = e.getLengthChangeReferencePointRange();
  e.setLengthChangeReferencePointRange(*pf::make<LWDocumentTextRange>(LWDocumentPart::documentPartWithNote(replacement),
                                                                      before->range()));
  // The note, the editor's string, the current part and the provider are checked separately, since
  // each could still refer to the old note.
  EXPECT_EQ(e.currentNote(), replacement.get());
  EXPECT_EQ(e.noteEditor()->stringModel()->getString(), pf::String(u"new text\u0003"));
  EXPECT_EQ(e.currentDocumentPartWrapper(), lwStringWrapper(*replacement));
  // The cast gives null if another kind of provider is current, and the assertion then ends the
  // test before the pointer is used.
  auto* provider = dynamic_cast<LWNoteContainerProvider*>(e.currentEditorStrikeContainerProvider());
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->note(), replacement.get());
}

}  // namespace

namespace {

// Puts a note character carrying the note at an offset of the main text.
void placeNote(editors_test::TestDocument& d, const pf::Ref<LWNote>& note, uint32_t offset, pf::Range replaced) {
  LWString& main = *d.model->textWrapper();
  // The attributes come from the character now at the offset, so the note character keeps the
  // styles around it. When a note is replaced, that character is the old note's, and the new
  // object takes its place under the same key.
  auto attributes = main.skankyGetMutableAttributedString()->attributesAtIndex(offset)->mutableCopy();
  attributes->setObject(note, kInlineNoteKey);
  main.startModification();
  // A replaced range of length 0 inserts the character, as with {16, 0}; {16, 1} overwrites the
  // one already there and leaves the text length as it was.
  LWStringRawInsertAttributedCharacters(
      main, pf::AttributedString(pf::String(std::u16string(1, kLWNoteCharacter)), attributes), replaced);
  main.endModification();
}

TEST(PartContainerProviders, ANoteRebuiltUnderTheEditorKeepsItOnTheSameNoteAndPlace) {
  editors_test::TestDocument d(pf::String(u"Text with a note.\r\u0003"));
  auto stream = d.model->noteStreamContainer()->streams()[0];
  auto note = pf::make<LWNote>(pf::AttributedString(pf::String(u"the note text\u0003")), stream);
  // Offset 16 lies between "note" and the full stop of the main text.
  placeNote(d, note, 16, pf::Range{16, 0});
  LWMultipartEditor& e = *d.editor;
  ASSERT_TRUE(e.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(4), 3),
                                        LWDocumentPart::documentPartWithNote(note), 0));
  // Taken before the notes are swapped. The second entry gives the note's place in the main text,
  // offset 16, which stays valid whichever note object stands there.
  std::vector<pf::Ref<LWDocumentTextRange>> proxy = e.getLengthChangeProxy();
  ASSERT_EQ(proxy.size(), 2u);
  EXPECT_EQ(LWTextLocationRootOffset(proxy[1]->range().location), 16u);

  // The change puts a new note object in the old one's place (as a display-mode change rebuilding the notes does).
  auto rebuilt = pf::make<LWNote>(pf::AttributedString(pf::String(u"the note text\u0003")), stream);
  placeNote(d, rebuilt, 16, pf::Range{16, 1});
  e.applyLengthChangeProxy(proxy);
  EXPECT_EQ(e.currentNote(), rebuilt.get());
  EXPECT_EQ(e.currentEventResponderEditor(), e.noteEditor());
  // Both notes have the same text, so the range still covers the "not" of "note".
  EXPECT_EQ(e.noteEditor()->selectedRange(), (pf::Range{4, 3}));
  EXPECT_EQ(e.currentDocumentPartWrapper(), lwStringWrapper(*rebuilt));
}

}  // namespace

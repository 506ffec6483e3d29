#include <gtest/gtest.h>

#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/trackchanges/LWHiddenChanges.h"
#include "tests/editing/EditingTestSupport.h"

using namespace edtest;
using pf::Range;

namespace {

struct Fixture {
  explicit Fixture(pf::Ref<pf::MutableAttributedString> t, bool pagesAndSections = true)
      : text(std::move(t)), um(pf::make<LWUndoManager>(nullptr, false)),
        string(pf::make<LWString>(text, um.get(), pagesAndSections, false)) {}
  pf::Ref<pf::MutableAttributedString> text;
  pf::Ref<LWUndoManager> um;
  pf::Ref<LWString> string;
};

LWCharacterInsertionDeletion* insertionAt(const pf::AttributedString& t, uint32_t i) {
  return at<LWCharacterInsertionDeletion>(t, kCharacterInsertionKey, i);
}
LWCharacterInsertionDeletion* deletionAt(const pf::AttributedString& t, uint32_t i) {
  return at<LWCharacterInsertionDeletion>(t, kCharacterDeletionKey, i);
}

}  // namespace

TEST(TrackedEditing, OneAuthorsAdjacentTypingSharesOneRecord) {
  Fixture f(plain(u"Hello world\u0003"));
  auto ann = author("Ann", 1), bob = author("Bob", 2);
  LWStringInsertAttributedCharacters(*f.string, *plain(u"ab"), 5, false, ann.get(), false);
  LWStringInsertAttributedCharacters(*f.string, *plain(u"c"), 7, false, ann.get(), false);
  LWStringInsertAttributedCharacters(*f.string, *plain(u"d"), 4, false, ann.get(), false);  // not adjacent
  LWStringInsertAttributedCharacters(*f.string, *plain(u"X"), 9, false, bob.get(), false);
  EXPECT_EQ(chars(*f.text), u"HelldoabcX world\u0003");
  auto* typed = insertionAt(*f.text, 6);
  ASSERT_TRUE(typed);
  EXPECT_EQ(insertionAt(*f.text, 7), typed);
  EXPECT_EQ(insertionAt(*f.text, 8), typed) << "typing after one's own insertion extends it";
  EXPECT_NE(insertionAt(*f.text, 4), typed) << "a separate insertion keeps its own record";
  ASSERT_TRUE(insertionAt(*f.text, 9));
  EXPECT_NE(insertionAt(*f.text, 9), typed) << "another author starts a new revision";
  EXPECT_EQ(insertionAt(*f.text, 9)->author(), bob.get());
  EXPECT_FALSE(insertionAt(*f.text, 10));
}

TEST(TrackedEditing, RemovalWithAnAuthor) {
  auto ann = author("Ann", 1), bob = author("Bob", 2);
  {
    // One's own insertion really disappears; the rest is marked and the result covers the marked text only.
    Fixture f(plain(u"Hello world\u0003"));
    LWStringInsertAttributedCharacters(*f.string, *plain(u"XYZ"), 5, false, ann.get(), false);
    Range r = LWStringRemoveCharactersInRange(*f.string, Range{3, 6}, ann.get(), false, false);
    EXPECT_EQ(chars(*f.text), u"Hello world\u0003");
    EXPECT_EQ(r.location, 3u);
    EXPECT_EQ(r.length, 3u);
    ASSERT_TRUE(deletionAt(*f.text, 3));
    EXPECT_EQ(deletionAt(*f.text, 3), deletionAt(*f.text, 5));
    EXPECT_FALSE(deletionAt(*f.text, 6));
  }
  {
    // Another author's deletion is left as it is; the text around it is marked by the new author.
    Fixture f(plain(u"abcdef\u0003"));
    LWStringRemoveCharactersInRange(*f.string, Range{2, 2}, bob.get(), false, false);
    auto* bobs = deletionAt(*f.text, 2);
    LWStringRemoveCharactersInRange(*f.string, Range{1, 4}, ann.get(), false, false);
    EXPECT_EQ(chars(*f.text), u"abcdef\u0003");
    EXPECT_EQ(deletionAt(*f.text, 2), bobs);
    EXPECT_EQ(deletionAt(*f.text, 1)->author(), ann.get());
    EXPECT_EQ(deletionAt(*f.text, 4)->author(), ann.get());
  }
  {
    // Another author's insertion gets a deletion on top of its insertion record.
    Fixture f(plain(u"abc\u0003"));
    LWStringInsertAttributedCharacters(*f.string, *plain(u"XY"), 1, false, bob.get(), false);
    LWStringRemoveCharactersInRange(*f.string, Range{1, 2}, ann.get(), false, false);
    EXPECT_EQ(chars(*f.text), u"aXYbc\u0003");
    EXPECT_TRUE(insertionAt(*f.text, 1));
    EXPECT_TRUE(deletionAt(*f.text, 1));
  }
}

TEST(TrackedEditing, HiddenDeletionsPackAndMerge) {
  auto ann = author("Ann", 1);
  const pf::String& align = kPOK_Alignment;
  Fixture f(runs({{u"one\r", {{align, num(1)}}}, {u"two\r", {{align, num(2)}}}, {u"three four\u0003", {{align, num(3)}}}}));
  Range r = LWStringRemoveCharactersInRange(*f.string, Range{0, 8}, ann.get(), true, false);
  f.um->closeAllOpenGroups();
  EXPECT_EQ(chars(*f.text), u"\uF40Ethree four\u0003");
  EXPECT_EQ(r.location, 0u);
  EXPECT_EQ(r.length, 1u);
  auto* packed = deletionAt(*f.text, 0);
  ASSERT_TRUE(packed && packed->isHidden());
  EXPECT_EQ(chars(*packed->contents()), u"one\rtwo\r");
  ASSERT_TRUE(packed->nextRangingAttributes());
  EXPECT_TRUE(packed->nextRangingAttributes()->objectForKey(align)->isEqual(num(3).get()))
      << "the paragraph after the deletion keeps its attributes in the record";

  // Deleting the next word right after one's own hidden deletion leaves one packed character, contents in order.
  r = LWStringRemoveCharactersInRange(*f.string, Range{1, 6}, ann.get(), true, false);
  f.um->closeAllOpenGroups();
  EXPECT_EQ(chars(*f.text), u"\uF40Efour\u0003");
  EXPECT_EQ(r.location, 0u);
  EXPECT_EQ(r.length, 1u);
  EXPECT_EQ(chars(*deletionAt(*f.text, 0)->contents()), u"one\rtwo\rthree ");

  // Removing a range that holds one's own hidden deletion unpacks it and marks all of it with the new record.
  r = LWStringRemoveCharactersInRange(*f.string, Range{0, 2}, ann.get(), false, false);
  EXPECT_EQ(chars(*f.text), u"one\rtwo\rthree four\u0003");
  EXPECT_EQ(deletionAt(*f.text, 0), deletionAt(*f.text, 14));
  EXPECT_FALSE(deletionAt(*f.text, 0)->isHidden());
  EXPECT_EQ(r.length, 15u);

  // One undo step takes back one removal.
  f.um->undo();
  EXPECT_EQ(chars(*f.text), u"\uF40Efour\u0003");
  EXPECT_EQ(chars(*deletionAt(*f.text, 0)->contents()), u"one\rtwo\rthree ");
}

TEST(TrackedEditing, UntrackedRemovalOfEverythingKeepsTheFirstCharactersFormatting) {
  Fixture f(runs({{u"ab", {{kCharacterMainSizeKey, num(14)}, {kInlineBookmarkKey, str("bm")}}}, {u"c\u0003", {}}}));
  Range r = LWStringRemoveCharactersInRange(*f.string, Range{0, 3}, nullptr, false, false);
  EXPECT_EQ(r.location, 0u);
  EXPECT_EQ(r.length, 0u);
  EXPECT_EQ(chars(*f.text), u"\u0003");
  auto a = f.text->attributesAtIndex(0);
  EXPECT_TRUE(a->objectForKey(kCharacterMainSizeKey));
  EXPECT_FALSE(a->objectForKey(kInlineBookmarkKey)) << "inline attributes are not kept";
}

TEST(TrackedEditing, InsertionTakesRangingAttributesOfItsPlace) {
  const pf::String& align = kPOK_Alignment;
  // No break: everything takes the paragraph's attributes.
  Fixture f(runs({{u"abc\rdef\u0003", {{align, num(1)}}}}));
  LWStringInsertAttributedCharacters(*f.string, *runs({{u"XY", {{align, num(9)}}}}), 1, true, nullptr, false);
  EXPECT_TRUE(f.text->attributeAtIndex(align, 1)->isEqual(num(1).get()));
  // Whole paragraphs at a paragraph start keep their own attributes.
  LWStringInsertAttributedCharacters(*f.string, *runs({{u"new\r", {{align, num(9)}}}}), 6, true, nullptr, false);
  EXPECT_EQ(chars(*f.text), u"aXYbc\rnew\rdef\u0003");
  EXPECT_TRUE(f.text->attributeAtIndex(align, 6)->isEqual(num(9).get()));
  EXPECT_TRUE(f.text->attributeAtIndex(align, 10)->isEqual(num(1).get()));
  // In the middle of a paragraph the first inserted paragraph takes that paragraph's attributes, and the rest of
  // that paragraph takes the last inserted paragraph's.
  LWStringInsertAttributedCharacters(*f.string, *runs({{u"P\r", {{align, num(5)}}}, {u"Q", {{align, num(7)}}}}), 1,
                                     true, nullptr, false);
  EXPECT_EQ(chars(*f.text), u"aP\rQXYbc\rnew\rdef\u0003");
  EXPECT_TRUE(f.text->attributeAtIndex(align, 0)->isEqual(num(1).get()));
  EXPECT_TRUE(f.text->attributeAtIndex(align, 3)->isEqual(num(7).get()));
  EXPECT_TRUE(f.text->attributeAtIndex(align, 6)->isEqual(num(7).get()));
}

TEST(TrackChangesRecording, RecordsKeepTheFirstChangesOriginal) {
  auto ann = author("Ann", 1), bob = author("Bob", 2);
  auto t = runs({{u"abc", {{kCharacterMainSizeKey, num(10)}}}, {u"def", {{kCharacterDeletionKey, pf::make<LWCharacterInsertionDeletion>(kLWDeletion, false, ann, 1.0)}}}});
  EXPECT_TRUE(doCharacterTrackChangesInRange(*t, Range{0, 3}, *t->attributesAtIndex(0), nullptr, 5));
  EXPECT_FALSE(t->attributeAtIndex(kCharacterAttributesChangeKey, 0)) << "without an author nothing is recorded";
  EXPECT_TRUE(doCharacterTrackChangesInRange(*t, Range{0, 3}, *t->attributesAtIndex(0), ann.get(), 5));
  EXPECT_TRUE(doCharacterTrackChangesInRange(*t, Range{0, 3}, *t->attributesAtIndex(0), bob.get(), 9));
  auto* record = at<LWAttributesChange>(*t, kCharacterAttributesChangeKey, 0);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->author().get(), bob.get());
  EXPECT_EQ(record->timeStamp(), 5) << "restamping keeps the first change's time";
  EXPECT_TRUE(record->originalAttributes()->objectForKey(kCharacterMainSizeKey)->isEqual(num(10).get()));
  EXPECT_FALSE(doCharacterTrackChangesInRange(*t, Range{3, 3}, *t->attributesAtIndex(3), ann.get(), 5))
      << "deleted text takes no attribute changes";
  // A paragraph change is refused only when the deletion covers the whole range.
  EXPECT_FALSE(doParagraphTrackChangesInRange(*t, Range{3, 3}, *t->attributesAtIndex(3), ann.get(), 5));
  EXPECT_TRUE(doParagraphTrackChangesInRange(*t, Range{2, 4}, *t->attributesAtIndex(3), ann.get(), 5));
}

TEST(TrackChangesRecording, ToggleAndReplaceOffset) {
  auto ann = author("Ann", 1);
  auto ins = pf::make<LWCharacterInsertionDeletion>(kLWInsertion, false, ann, 1.0);
  auto del = pf::make<LWCharacterInsertionDeletion>(kLWDeletion, true, ann, 1.0);
  auto t = runs({{u"ab", {}}, {u"12345", {{kCharacterInsertionKey, ins}}}, {u"cd\u0003", {}}});
  int32_t delta = 0;
  EXPECT_EQ(handleInsertionDeletionAtOffset(*t, 2, kCharacterInsertionKey, 7, &delta), 5u);
  EXPECT_EQ(delta, -4);
  EXPECT_EQ(chars(*t), u"ab\uF40Ecd\u0003");
  EXPECT_EQ(handleInsertionDeletionAtOffset(*t, 2, kCharacterInsertionKey, 7, &delta), 1u);
  EXPECT_EQ(delta, 4);
  EXPECT_EQ(chars(*t), u"ab12345cd\u0003");
  EXPECT_FALSE(insertionAt(*t, 2)->isHidden());
  EXPECT_EQ(insertionAt(*t, 2), insertionAt(*t, 6));

  auto r = runs({{u"xyz", {{kCharacterDeletionKey, del}}}, {u"new", {{kCharacterInsertionKey, ins}}}, {u"\u0003", {}}});
  EXPECT_EQ(getInsertOffsetForReplaceInRange(*r, Range{0, 6}), 3u);
  EXPECT_EQ(getInsertOffsetForReplaceInRange(*r, Range{3, 3}), 6u);
}

TEST(TrackedEditing, OneBibliographySectionPerDocument) {
  auto bib = str("bibliography");
  Fixture f(runs({{u"refs\uF502", {{kSectionTagKey, bib}}}, {u"body\u0003", {}}}));
  LWStringInsertAttributedCharacters(*f.string, *runs({{u"copy\uF502", {{kSectionTagKey, bib}}}}), 5, true, nullptr,
                                     false);
  EXPECT_EQ(chars(*f.text), u"refs\uF502copy\uF502body\u0003");
  EXPECT_TRUE(f.text->attributeAtIndex(kSectionTagKey, 0));
  EXPECT_FALSE(f.text->attributeAtIndex(kSectionTagKey, 5)) << "the inserted section loses its bibliography tag";
}

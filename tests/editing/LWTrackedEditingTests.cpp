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

namespace {

class DemageLog : public LWStringClient {
 public:
  void lwStringClientStringChanged(LWString*, const LWDemageRecord& d) override { records.push_back(d); }
  std::vector<LWDemageRecord> take() { return std::exchange(records, {}); }
  std::vector<LWDemageRecord> records;
};

std::string describe(const std::vector<LWDemageRecord>& records) {
  std::string s;
  // Appended piece by piece (GCC's -Wrestrict misreads the chained operator+).
  for (const LWDemageRecord& d : records) {
    s += '{';
    s += std::to_string(d.start);
    s += ',';
    s += std::to_string(d.end);
    s += ',';
    s += std::to_string(d.delta);
    s += d.isCosmetic ? ",true}" : ",false}";
  }
  return s;
}

// The insertion record run by run: each run of one record as (first offset, length, author id, replace flag), and
// whether a record object shows up in two runs.
std::string insertionRuns(const pf::AttributedString& t) {
  std::string s;
  std::vector<const LWCharacterInsertionDeletion*> seen;
  for (uint32_t i = 0; i < t.length();) {
    pf::Range run;
    t.attributeAtIndexLongestEffectiveRange(kCharacterInsertionKey, i, &run, Range{i, t.length() - i});
    // Equal records are still two revisions when they are two objects: split the run where the object changes.
    auto* r = insertionAt(t, i);
    uint32_t end = i + 1;
    while (end < run.max() && insertionAt(t, end) == r) ++end;
    if (r) {
      s += '[';
      s += std::to_string(i);
      s += '+';
      s += std::to_string(end - i);
      s += ' ';
      s += std::to_string(r->author()->authorID());
      s += r->isReplace() ? "r]" : "]";
      for (auto* o : seen) EXPECT_NE(o, r) << "one record object in two runs at " << i;
      seen.push_back(r);
    }
    i = end;
  }
  return s;
}

}  // namespace

// Typing key by key with track changes on: after every key the author's adjacent insertion is one run that shares
// the newest record (the one the key made), a replace insertion lends its record to the key instead, another
// author's insertion never merges; the damage each key reports and each undo step are fixed, and undoing every key
// restores the text exactly.
TEST(TrackedEditing, TypingKeyByKeyJoinsTheAuthorsInsertion) {
  Fixture f(runs({{u"One para.\r", {{kPOK_Alignment, num(1)}}},
                  {u"Two para.\r", {{kPOK_Alignment, num(2)}}},
                  {u"\u0003", {{kPOK_Alignment, num(2)}}}}));
  auto ann = author("Ann", 1), bob = author("Bob", 2);
  DemageLog log;
  f.string->registerClient(&log);
  auto original = f.text->attributedSubstring(Range{0, f.text->length()});
  std::vector<pf::Ref<pf::AttributedString>> states{original};

  struct Key {
    const char16_t* typed;
    uint32_t offset;
    LWChangeAuthor* author;
    bool isReplace;
    uint32_t shares;      // an offset in the run that must carry the key's record
    bool fresh;           // the key's record is a new one
    const char* runs;     // the insertion runs after the key
    const char* demage;   // what the string's client heard
  };
  const Key keys[] = {
      // Ann's insertion of two paragraphs' worth, then keys at its end: the run keeps growing, one record.
      {u"ab\rcd", 3, ann.get(), false, 3, true, "[3+5 1]", "{0,10,5,false}"},
      {u"e", 8, ann.get(), false, 3, true, "[3+6 1]", "{0,15,1,false}"},
      {u"\r", 9, ann.get(), false, 3, true, "[3+7 1]", "{0,16,1,false}"},
      {u"f", 10, ann.get(), false, 3, true, "[3+8 1]", "{0,17,1,false}"},
      {u"g", 11, ann.get(), false, 3, true, "[3+9 1]", "{0,18,1,false}"},
      // A key in front of the insertion: the insertion after it takes the key's record.
      {u"h", 3, ann.get(), false, 12, true, "[3+10 1]", "{0,19,1,false}"},
      // Bob's key ends Ann's run; Ann's key after Bob's is a revision of its own.
      {u"X", 13, bob.get(), false, 13, true, "[3+10 1][13+1 2]", "{11,20,1,false}"},
      {u"i", 14, ann.get(), false, 14, true, "[3+10 1][13+1 2][14+1 1]", "{11,21,1,false}"},
      // Ann's replace insertion further on lends its record to her next key.
      {u"RR", 20, ann.get(), true, 21, true, "[3+10 1][13+1 2][14+1 1][20+2 1r]", "{11,22,2,false}"},
      {u"j", 22, ann.get(), false, 20, false, "[3+10 1][13+1 2][14+1 1][20+3 1r]", "{11,24,1,false}"},
  };
  std::vector<std::string> undoDemage;
  double newest = 0;
  for (const Key& k : keys) {
    SCOPED_TRACE(std::string(k.runs));
    LWStringInsertAttributedCharacters(*f.string, *plain(k.typed), k.offset, false, k.author, k.isReplace);
    f.um->closeAllOpenGroups();
    EXPECT_EQ(insertionRuns(*f.text), k.runs);
    // The run the key joined shares the key's record; a fresh one is no older than any before it.
    auto* made = insertionAt(*f.text, k.offset);
    ASSERT_TRUE(made);
    EXPECT_EQ(insertionAt(*f.text, k.shares), made);
    if (k.fresh) {
      EXPECT_GE(made->timeStamp(), newest);
      newest = made->timeStamp();
    }
    EXPECT_EQ(describe(log.take()), k.demage);
    states.push_back(f.text->attributedSubstring(Range{0, f.text->length()}));
  }
  EXPECT_EQ(chars(*f.text), u"Onehab\rcde\rfgXi paraRRj.\rTwo para.\r\u0003");

  // Undo key by key, then redo everything.
  // Undoing a joined key also puts the older record back over the run: its damage covers the run's paragraphs.
  const char* undoDemages[] = {
      "{11,25,-1,false}{11,24,1,false}{11,25,-1,false}",
      "{11,24,-2,false}",
      "{11,22,-1,false}",
      "{11,21,-1,false}",
      "{0,20,-9,false}{0,11,9,false}{0,7,-1,false}",
      "{0,19,-8,false}{0,11,8,false}{10,19,-1,false}",
      "{0,10,-7,false}{0,11,7,false}{10,18,-1,false}",
      "{0,10,-6,false}{0,4,6,false}{6,11,-1,false}",
      "{0,16,-5,false}{0,11,5,false}{6,16,-1,false}",
      "{0,15,-5,false}",
  };
  for (size_t i = std::size(keys); i-- > 0;) {
    f.um->undo();
    EXPECT_TRUE(f.text->isEqualToAttributedString(*states[i])) << "undo of key " << i;
    undoDemage.push_back(describe(log.take()));
  }
  EXPECT_TRUE(f.text->isEqualToAttributedString(*original));
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(undoDemage[i], undoDemages[i]) << "undo step " << i;
    f.um->redo();
    EXPECT_TRUE(f.text->isEqualToAttributedString(*states[i + 1])) << "redo of key " << i;
  }
  f.string->unregisterClient(&log);
}

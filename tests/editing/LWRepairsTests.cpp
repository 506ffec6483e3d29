/*
 * Checks the repairs that keep attributes consistent after an edit: one alignment through a
 * paragraph, a section tag on one section, and an end-of-text character that matches what stands
 * before it. Most tests wrap a text in an LWString, call the edit or repair on the wrapper and
 * then read the text itself, which both share. Others follow shallow attribute changes through
 * undo and redo, and the last test calls the free repair functions directly on a text.
 */
#include <gtest/gtest.h>

#include <string>

#include "editing/LWMutableAttributedStringAdditions.h"
#include "editing/LWString.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Values.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"

namespace {

// The comma expression is there for its side effect: the character database is set up along with
// the file's globals, before the tests here run.
const bool kDatabaseReady = (LWUDB_Initialize(), true);

// Builds text from pieces of (characters, alignment, section tag or 0, character mark or 0).
struct Piece {
  const char16_t* text;
  int alignment;
  int sectionTag;
  int mark;
};

// A zero leaves the attribute out instead of storing 0, and intAt answers 0 for a missing
// attribute, so both sides of a test write "none" the same way.
pf::Ref<pf::MutableAttributedString> build(std::initializer_list<Piece> pieces) {
  auto t = pf::make<pf::MutableAttributedString>();
  for (const Piece& p : pieces) {
    auto d = pf::make<pf::MutableDictionary>();
    if (p.alignment) d->setObject(pf::box(p.alignment), kPOK_Alignment);
    if (p.sectionTag) d->setObject(pf::box(p.sectionTag), kSectionTagKey);
    if (p.mark) d->setObject(pf::box(p.mark), kCharacterMainSizeKey);
    t->appendAttributedString(pf::AttributedString(pf::String(p.text), pf::Ref<pf::Dictionary>(d)));
  }
  return t;
}

// Also 0 when the value is not a number, so the tests use nonzero values for attributes that must
// be present.
int intAt(const pf::AttributedString& t, const pf::String& key, uint32_t i) {
  pf::Ref<pf::Object> o = t.attributeAtIndex(key, i);
  auto* n = dynamic_cast<pf::Number*>(o.get());
  return n ? n->intValue() : 0;
}

std::u16string chars(const pf::AttributedString& t) { return std::u16string(t.string().view()); }

class Client : public LWStringClient {
 public:
  // Keeps a copy of each record, so that a test can look at them after the modification has ended.
  void lwStringClientStringChanged(LWString*, const LWDemageRecord& d) override { records.push_back(d); }
  std::vector<LWDemageRecord> records;
};

TEST(Repairs, JoinedParagraphTakesTheFirstAlignmentAndDamagesTheRest) {
  // "ab" (alignment 1) CR "cd" (alignment 2) CR EOT: the first CR is deleted.
  auto text = build({{u"ab\r", 1, 0, 0}, {u"cd\r", 2, 0, 0}, {u"\u0003", 3, 0, 0}});
  auto s = pf::make<LWString>(text, nullptr, false, false);
  Client client;
  s->registerClient(&client);
  // The removal and the repair stand between one start and one end, so the client hears of them in
  // a single record.
  s->startModification();
  s->removeCharactersInRange(pf::Range{2, 1}, true, true);
  // Must follow the removal: only now is index 2 the "c" that has joined the first paragraph,
  // whose alignment 1 then replaces the 2 up to the paragraph break at index 4.
  s->patchRangingAttributesStartingFrom(2);
  s->endModification();
  EXPECT_EQ(chars(*text), u"abcd\r\u0003");
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(intAt(*text, kPOK_Alignment, i), 1) << i;
  EXPECT_EQ(intAt(*text, kPOK_Alignment, 5), 3);  // the end-of-text character is not part of the repair
  ASSERT_EQ(client.records.size(), 1u);
  // The damage goes back to the start of the joined paragraph, not just to the deleted character
  // at 2; the delta of -1 is that one character.
  EXPECT_EQ(client.records[0].start, 0u);
  EXPECT_EQ(client.records[0].delta, -1);

  // Nothing happens at 0 or right before the end-of-text character.
  auto before = text->attributedSubstring(pf::Range{0, text->length()});
  // After the removal the text has six characters, so the second call starts at index 5, the
  // end-of-text character itself.
  s->patchRangingAttributesStartingFrom(0);
  s->patchRangingAttributesStartingFrom(text->length() - 1);
  EXPECT_TRUE(text->isEqualToAttributedString(*before));
}

TEST(Repairs, SectionTagAfterASectionBreakBelongsToOneSection) {
  auto text = build({{u"a\uF502", 0, 5, 0}, {u"b\r\u0003", 0, 5, 0}});
  auto s = pf::make<LWString>(text, nullptr, true, false);
  // Index 2 is the first character after the break at 1. The same tag on both sides would claim
  // two sections, so the part before the break keeps it and the part after loses it.
  s->patchRangingAttributesStartingFrom(2);
  EXPECT_EQ(intAt(*text, kSectionTagKey, 0), 5);
  EXPECT_EQ(intAt(*text, kSectionTagKey, 2), 0);
  EXPECT_EQ(intAt(*text, kSectionTagKey, 3), 0);
}

TEST(Repairs, EndOfTextFollowsTheLastCharacterAndParagraph) {
  // The last paragraph is "xy": the end-of-text character takes its alignment and the last character's mark.
  auto text = build({{u"xy", 4, 0, 9}, {u"\u0003", 1, 0, 2}});
  auto s = pf::make<LWString>(text, nullptr, false, false);
  // The end-of-text character at 2 shares its paragraph with "xy", so it takes over both alignment
  // 4 and mark 9.
  s->synchronizeEOT(false, false);
  EXPECT_EQ(intAt(*text, kPOK_Alignment, 2), 4);
  EXPECT_EQ(intAt(*text, kCharacterMainSizeKey, 2), 9);

  // Alone after a paragraph break it keeps its own paragraph but takes the character attributes.
  auto alone = build({{u"xy\r", 4, 0, 9}, {u"\u0003", 1, 0, 2}});
  auto t = pf::make<LWString>(alone, nullptr, false, false);
  t->synchronizeEOT(false, false);
  // The paragraph break at 2 closes the paragraph before, so alignment 4 does not pass on to index
  // 3, while the mark 9 does.
  EXPECT_EQ(intAt(*alone, kPOK_Alignment, 3), 1);
  EXPECT_EQ(intAt(*alone, kCharacterMainSizeKey, 3), 9);
}

TEST(Repairs, ShallowAttributeIsUndoableAndTypingExtendsOwnInsertion) {
  auto undo = pf::make<LWUndoManager>(nullptr, false);
  auto text = build({{u"abcd\u0003", 0, 0, 0}});
  auto s = pf::make<LWString>(text, undo.get(), false, false);
  auto me = pf::make<LWChangeAuthor>("me", 0, 1u, true);
  auto first = pf::make<LWCharacterInsertionDeletion>(1, false, me, 1.0);
  auto second = pf::make<LWCharacterInsertionDeletion>(1, false, me, 2.0);
  // Two records of the same author with different times stand side by side, on 0 to 1 and on 2.
  // That is what typing a further character after one's own insertion looks like.
  s->applyAttributeShallow(kCharacterInsertionKey, first, pf::Range{0, 2});
  s->applyAttributeShallow(kCharacterInsertionKey, second, pf::Range{2, 1});
  // Joins the new run with the insertion next to it. The range it returns still starts at 2, where
  // the new character is.
  pf::Range r = s->patchCharacterInsertionDeletionAroundRange(pf::Range{2, 1}, kCharacterInsertionKey);
  EXPECT_EQ(r.location, 2u);
  pf::Ref<pf::Object> a = text->attributeAtIndex(kCharacterInsertionKey, 0);
  pf::Ref<pf::Object> c = text->attributeAtIndex(kCharacterInsertionKey, 2);
  EXPECT_EQ(a.get(), c.get());  // one revision now
  // A single undo takes back both applied attributes and the joining, and leaves the characters as
  // they were.
  undo->undo();
  EXPECT_FALSE(text->attributeAtIndex(kCharacterInsertionKey, 0));
  EXPECT_EQ(chars(*text), u"abcd\u0003");
}

TEST(Repairs, ShallowAttributeUndoPutsBackTheVeryObjects) {
  // Two equal records that are two objects (two revisions), then none: the change covers all three spans.
  auto undo = pf::make<LWUndoManager>(nullptr, false);
  auto text = build({{u"ab\rcd\u0003", 0, 0, 0}});
  auto s = pf::make<LWString>(text, undo.get(), false, false);
  auto me = pf::make<LWChangeAuthor>("me", 0, 1u, true);
  auto one = pf::make<LWCharacterInsertionDeletion>(1, false, me, 1.0);
  auto two = pf::make<LWCharacterInsertionDeletion>(1, false, me, 1.0);
  // Another size keeps the second record's run apart from the first (equal runs would merge into one).
  text->addAttribute(kCharacterMainSizeKey, pf::box(7), pf::Range{1, 3});
  // The size must already be set when the records go in, because the two compare equal and would
  // otherwise merge at once.
  text->addAttribute(kCharacterInsertionKey, one, pf::Range{0, 1});
  text->addAttribute(kCharacterInsertionKey, two, pf::Range{1, 2});
  // Guards the setup: if the runs had merged, index 1 would give the first object and the checks
  // after undo would prove nothing.
  ASSERT_EQ(text->borrowedAttributeAtIndex(kCharacterInsertionKey, 1), two.get());
  // Returns the bare pointer so that the checks compare identity; an equality check could not tell
  // the first two records apart.
  auto record = [&](uint32_t i) { return text->borrowedAttributeAtIndex(kCharacterInsertionKey, i); };
  auto third = pf::make<LWCharacterInsertionDeletion>(1, false, me, 3.0);
  // Covers 0 to 4 and with it three spans: the first record on 0, the second on 1 and 2, and none
  // on 3 and 4. Undo has to put back each span separately.
  s->applyAttributeShallow(kCharacterInsertionKey, third, pf::Range{0, 5});
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(record(i), third.get()) << i;
  EXPECT_FALSE(record(5)) << "the end-of-text character is left alone";
  EXPECT_EQ(chars(*text), u"ab\rcd\u0003");
  // Closes the group that collected the change, so that the undo below works on a finished one.
  undo->closeAllOpenGroups();
  undo->undo();
  EXPECT_EQ(record(0), one.get());
  EXPECT_EQ(record(1), two.get());
  EXPECT_EQ(record(2), two.get());
  EXPECT_FALSE(record(3));
  // The size on index 3 belongs to another key and must come through the undo untouched.
  EXPECT_EQ(intAt(*text, kCharacterMainSizeKey, 3), 7);
  undo->redo();
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(record(i), third.get()) << i;

  // A range that takes in the end-of-text character stops before it, and one of only that character changes nothing.
  s->applyAttributeShallow(kCharacterMainSizeKey, pf::box(9), pf::Range{3, 3});
  EXPECT_EQ(chars(*text), u"ab\rcd\u0003");
  // The range 3 to 5 is cut to 3 and 4, so index 4 gets the size and the end-of-text character at
  // 5 does not.
  EXPECT_EQ(intAt(*text, kCharacterMainSizeKey, 4), 9);
  EXPECT_EQ(intAt(*text, kCharacterMainSizeKey, 5), 0);
  s->applyAttributeShallow(kCharacterMainSizeKey, pf::box(9), pf::Range{5, 1});
  EXPECT_EQ(chars(*text), u"ab\rcd\u0003");
  EXPECT_EQ(intAt(*text, kCharacterMainSizeKey, 5), 0);
}

TEST(RangingRepair, InsertedTextTakesTheParagraphItLandsIn) {
  struct Case {
    const char* name;
    pf::Range range;
    bool doPagesAndSections;
    // The characters are a b X Y c, a paragraph break at 5, and d at 6. Range {2, 2} gives X and Y
    // the 1 that stands before them. At {6, 0} a new paragraph begins, so nothing changes and the
    // 9s stay. From {3, 0} the 9 runs on to the break at 5, while 0 to 2 in front of it and the
    // next paragraph are left alone.
    int expected[7];  // alignment per character of "ab" "XY" "c\r" "d"
  };
  const Case cases[] = {
      {"middle of a paragraph", {2, 2}, false, {1, 1, 1, 1, 1, 1, 7}},
      {"after a paragraph break", {6, 0}, false, {1, 1, 9, 9, 1, 1, 7}},
      {"empty range repairs from its location", {3, 0}, false, {1, 1, 9, 9, 9, 9, 7}},
  };
  for (const Case& c : cases) {
    auto text = build({{u"ab", 1, 0, 0}, {u"XY", 9, 0, 0}, {u"c\r", 1, 0, 0}, {u"d", 7, 0, 0}});
    fixRangingAttributesInRange(*text, c.range, c.doPagesAndSections);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(intAt(*text, kPOK_Alignment, i), c.expected[i]) << c.name << " at " << i;
  }
  // replaceAttributesFromGroup: the dictionary's value wins over the group.
  auto text = build({{u"abc", 1, 0, 0}});
  auto d = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kPOK_Alignment, pf::box(5)}});
  // The range covers 0 and 1, so these get the dictionary's 5 and index 2 keeps its 1.
  replaceAttributesFromGroup(*text, {kPOK_Alignment}, *d, pf::Range{0, 2});
  EXPECT_EQ(intAt(*text, kPOK_Alignment, 1), 5);
  EXPECT_EQ(intAt(*text, kPOK_Alignment, 2), 1);
}

}  // namespace

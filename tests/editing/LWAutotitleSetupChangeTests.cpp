/*
 * Checks how the change from one autotitle scheme to another is described, carried into text and
 * undone. A change record gets the original scheme, then the new one, optionally with a map from
 * old flows to new ones; after that it is asked by old level and index. The text pass reads the
 * record to remove, renumber or resize the titles in a string and reports length changes to a
 * client. The last test sends such a record through the editable model, where scheme and text must
 * go back together. Flows are compared by object, so both schemes share the references of kept
 * flows.
 */
#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/LWAutotitleSetupChange.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/Log.h"

using namespace edtest;

namespace {

pf::Ref<LWAutotitleFlow> flow(const char* name) { return LWAutotitleFlow::flowWithName(name, nullptr); }

}  // namespace

TEST(AutotitleSetupChange, FlowsKeptChangedMovedDeletedAndRestored) {
  auto a = flow("A"), b = flow("B"), c = flow("C"), d = flow("D");
  // Specs are {level, index}, both counted from zero: A is {0, 0}, B {0, 1}, C {1, 0} and D {2,
  // 0}.
  auto old = pf::make<LWAutotitleSetup>(std::vector<LWAutotitleSetup::Level>{{a, b}, {c}, {d}}, "old");
  // B is gone; C moved to {2, 1}; D gave way to an edited flow at its place (changed in place).
  auto edited = flow("D edited");
  edited->insertionPrefixType = LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(3);
  auto now = pf::make<LWAutotitleSetup>(std::vector<LWAutotitleSetup::Level>{{a}, {flow("new")}, {edited, c}}, "new");
  auto change = pf::make<LWAutotitleSetupChange>();
  change->setOriginalScheme(*old);
  // Without a map the flow objects themselves link the schemes. C turns up again at {2, 1} and
  // counts as moved, although another flow now holds {1, 0}. D does not turn up, but {2, 0} is
  // occupied, so it counts as changed. B does not turn up and level 0 has one flow left, so {0, 1}
  // counts as deleted.
  change->setNewScheme(*now, nullptr);

  EXPECT_EQ(change->changeDescriptionForStreamSpec({0, 0}).type, LWAutotitleSetupChange::kUnchanged);
  auto moved = change->changeDescriptionForStreamSpec({1, 0});
  EXPECT_EQ(moved.type, LWAutotitleSetupChange::kMoved);
  EXPECT_EQ(moved.newSpec.level, 2);
  EXPECT_EQ(moved.newSpec.index, 1);
  EXPECT_EQ(moved.newStream, c.get());
  EXPECT_EQ(change->changeDescriptionForStreamSpec({2, 0}).type, LWAutotitleSetupChange::kChanged);
  EXPECT_TRUE(change->isDeletedStreamSpec({0, 1}));
  EXPECT_TRUE(change->hasDeletedStreams());
  // The lookup by flow answers with the old place: level 1, not the level 2 that C has now.
  EXPECT_EQ(change->specForOriginalStream(c.get()).level, 1);

  // Specs read from files may be anything: they never reach the table.
  pf::LogCapture log;
  // The cases are a level past the end, an index past the end of an existing level, a negative
  // level, and the extreme int values, with which arithmetic on level and index could overflow.
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
  for (LWAutotitleStreamSpec spec : {LWAutotitleStreamSpec{10, 0}, LWAutotitleStreamSpec{0, 10},
                                     LWAutotitleStreamSpec{-1, 3}, LWAutotitleStreamSpec{2147483647, -2147483647 - 1}}) {
    EXPECT_FALSE(change->isDeletedStreamSpec(spec));
    auto entry = change->changeDescriptionForStreamSpec(spec);
    // An illegal spec still gets an entry: unchanged, with -1 as the new level. A caller that sees
    // kUnchanged therefore cannot conclude that the spec exists.
    EXPECT_EQ(entry.type, LWAutotitleSetupChange::kUnchanged);
    EXPECT_EQ(entry.newSpec.level, -1);
  }
  EXPECT_TRUE(log.contains("changeDescriptionForStreamSpec: ilegal autotitle flow spec"));

  // Restoring writes into the new scheme itself. Level 0 of it held A alone; B comes back at its
  // old place {0, 1}, and the record stops counting it as deleted.
  change->restoreDeletedStreamsWithNewScheme(*now);
  EXPECT_FALSE(change->hasDeletedStreams());
  EXPECT_EQ(now->autotitleFlowForSpec({0, 1}), b.get());
}

TEST(AutotitleSetupChange, UsedAutotitlesAndTitleAdjustment) {
  auto title = plain(u"Intro");
  auto first = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *title, pf::String("at-1"), 0, 2);
  auto second = pf::make<LWAutotitle>(LWAutotitleStreamSpec{1, 0}, *title, pf::String(""), 0, 1);
  // The marker U+F6FD stands at offsets 0 and 1 with the first title, at 2 with the second, and at
  // 4 with no title at all.
  auto t = runs({{u"\uF6FD\uF6FD", {{kInlineAutotitleKey, first}}}, {u"\uF6FD", {{kInlineAutotitleKey, second}}},
                 {u"x\uF6FD\u0003", {}}});
  pf::LogCapture log;
  auto used = LWAutotitleStringAdditions::collectUsedAutotitles(*t);
  // A title that covers several markers is collected once, at its first offset, so the entries are
  // 0 and 2. The bare marker at 4 is logged and left out.
  ASSERT_EQ(used.size(), 2u);
  EXPECT_EQ(used[0].first, 0u);
  EXPECT_EQ(used[0].second.get(), first.get());
  EXPECT_EQ(used[1].first, 2u);
  EXPECT_TRUE(log.contains("collectUsedAutotitles: no attribute for character"));

  // Old style b, new style a: runs in b's variation take the new attributes; others only the new style.
  auto a = str("StyleA"), b = str("StyleB"), other = str("Other");
  auto v0 = pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(0));
  auto v1 = pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(1));
  // Offsets 0-1 have the old style without a variation, 2-3 the old style with variation 1, and
  // 4-5 an unrelated style.
  auto text = runs({{u"ab", {{kCharacterStyleKey, b}}}, {u"cd", {{kCharacterStyleKey, b}, {kCharacterStyleVariationKey, v1}}},
                    {u"ef", {{kCharacterStyleKey, other}}}});
  auto newAttributes = dict({{kCharacterStyleKey, a}, {kCharacterMainSizeKey, num(14)}});
  auto oldAttributes = dict({{kCharacterStyleKey, b}});
  ASSERT_TRUE(LWAutotitleStringAdditions::adjustAutotitleTitleToNewAttributes(*text, newAttributes.get(),
                                                                             oldAttributes.get(), nullptr));
  // This run agrees with the old attributes in style and variation, so it ends up with exactly the
  // new dictionary, size 14 included.
  EXPECT_TRUE(text->attributesAtIndex(0)->isEqual(newAttributes.get()));
  EXPECT_EQ(text->attributeAtIndex(kCharacterStyleKey, 2).get(), a.get());
  // Here the variation differs from the old attributes: the style is exchanged, variation 1
  // survives, and the size of 14 is not copied.
  EXPECT_EQ(text->attributeAtIndex(kCharacterStyleVariationKey, 2).get(), v1.get());
  EXPECT_EQ(text->attributeAtIndex(kCharacterMainSizeKey, 2).get(), nullptr);
  EXPECT_EQ(text->attributeAtIndex(kCharacterStyleKey, 4).get(), other.get());
  // Neither old nor new style: nothing.
  EXPECT_FALSE(LWAutotitleStringAdditions::adjustAutotitleTitleToNewAttributes(*text, nullptr, nullptr, nullptr));
}

#include "editing/LWEditableTextModel.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "foundation/runtime/LWUndoManager.h"

namespace {

// Keeps the reports in order of arrival, so a test can check how many came and which was last. The
// delta is signed: removing four characters arrives as -4.
struct LengthRecorder final : LWElementLengthChangeNotificationClient {
  std::vector<std::pair<uint32_t, int32_t>> changes;  // old root offset, delta
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) override {
    changes.push_back({LWTextLocationRootOffset(changed.range().location), delta});
  }
};

// Builds the text of one title for the flow at the given place. The length of 4 passed here is
// what the title occupies in the texts below until a pass resizes it.
pf::Ref<pf::AttributedString> titled(int32_t level, int32_t index, const char* target) {
  return pf::make<LWAutotitle>(LWAutotitleStreamSpec{level, index}, *plain(u"T"), pf::String(target), 0, 4)
      ->modelString(nullptr);
}

// Old: {A}, {B (after a paragraph break)}, {C}, {D, E}. New: A kept, B' without prefix in B's place, C moved to
// {1, 1}, E deleted, D replaced by another flow.
struct Schemes {
  pf::Ref<LWAutotitleFlow> a = flow("A"), b = flow("B"), c = flow("C"), d = flow("D"), e = flow("E");
  pf::Ref<LWAutotitleFlow> b2 = flow("B2"), x = flow("X"), fresh = flow("fresh");
  pf::Ref<LWAutotitleSetup> old, now;
  pf::Ref<LWAutotitleSetupChange> change = pf::make<LWAutotitleSetupChange>();
  Schemes() {
    // The prefix types of B and B2 must differ: going from 1 to 0 is what makes the pass remove
    // the paragraph break in front of a title.
    b->insertionPrefixType = LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(1);
    b2->insertionPrefixType = LWAutotitleInsertionPrefixType::autotitleInsertionPrefixTypeWithValue(0);
    old = pf::make<LWAutotitleSetup>(std::vector<LWAutotitleSetup::Level>{{a}, {b}, {c}, {d, e}}, "old");
    now = pf::make<LWAutotitleSetup>(std::vector<LWAutotitleSetup::Level>{{a}, {b2, c}, {fresh}, {x}}, "new");
    // The map names the successor of an old flow: B2 follows B in the same place, while C stays
    // the same object and goes from {2, 0} to {1, 1}. E has no entry, and the new level 3 has no
    // index 1, so {3, 1} is deleted.
    auto map = pf::make<LWObjectMap>();
    map->addSource(a.get(), a.get());
    map->addSource(b.get(), b2.get());
    map->addSource(c.get(), c.get());
    change->setOriginalScheme(*old);
    change->setNewScheme(*now, map.get());
  }
};

}  // namespace

TEST(AutotitleSetupChange, ThePassDeletesMovesRenumbersAndChangesPrefixes) {
  Schemes s;
  ASSERT_EQ(s.change->changeDescriptionForStreamSpec({1, 0}).type, LWAutotitleSetupChange::kChanged);
  ASSERT_EQ(s.change->changeDescriptionForStreamSpec({2, 0}).type, LWAutotitleSetupChange::kMoved);
  ASSERT_EQ(s.change->changeDescriptionForStreamSpec({3, 1}).type, LWAutotitleSetupChange::kDeleted);
  // "x" A "\r" B "\f" B "y" C "z" E U+0003
  auto text = plain(u"x");
  text->appendAttributedString(*titled(0, 0, "t-a"));
  text->appendAttributedString(*plain(u"\r"));
  text->appendAttributedString(*titled(1, 0, ""));
  text->appendAttributedString(*plain(u"\u000C"));
  text->appendAttributedString(*titled(1, 0, ""));
  text->appendAttributedString(*plain(u"y"));
  text->appendAttributedString(*titled(2, 0, "t-c"));
  text->appendAttributedString(*plain(u"z"));
  text->appendAttributedString(*titled(3, 1, ""));
  text->appendAttributedString(*plain(u"\u0003"));

  // Without a change record nothing changes; the targets are collected.
  auto targets = pf::make<pf::MutableDictionary>();
  auto info = [](const LWAutotitle& t) -> pf::Ref<pf::Object> { return pf::box(t.xRefTargetID()); };
  const pf::String before = text->string();
  EXPECT_FALSE(LWAutotitleStringAdditions::applyAutotitleChanges(*text, nullptr, false, false, false, nullptr,
                                                                 targets.get(), info));
  EXPECT_EQ(text->string(), before);
  EXPECT_EQ(targets->count(), 2u);

  // The hooks are shared state. The saved set goes back right after the call, before an ASSERT can
  // leave the test early.
  LWEffectiveAttributesHooks saved = LWGetEffectiveAttributesHooks(), hooks = saved;
  // A constant 6 makes a rebuilt title grow from 4 to 6 characters, which sets it apart from an
  // untouched one such as A.
  hooks.autotitleModelLength = [](const pf::AttributedString*, const LWAutotitleFormat*) { return 6u; };
  LWSetEffectiveAttributesHooks(hooks);
  LengthRecorder client;
  EXPECT_TRUE(LWAutotitleStringAdditions::applyAutotitleChanges(*text, s.change.get(), false, false, false, &client,
                                                                targets.get(), info));
  LWSetEffectiveAttributesHooks(saved);
  // "x" A(4) B(6, its "\r" prefix gone) "\f" B(6, the page break is not its prefix: kept) "y" C(6, moved) "z"
  const std::u16string now(text->string().view());
  // The text goes from 26 to 27 characters: both B titles and C gain 2 each, one prefix goes, and
  // E takes its 4 along, so 26 + 6 - 1 - 4 = 27.
  EXPECT_EQ(now.size(), 1u + 4 + 6 + 1 + 6 + 1 + 6 + 1 + 1);
  EXPECT_EQ(now.find(u'\r'), std::u16string::npos);
  // Offset 11 follows "x" at 0, A at 1-4 and the first B at 5-10.
  EXPECT_EQ(now[11], u'\u000C');
  // The second B fills 12-17 and "y" is at 18, so C starts at 19. The moved title must carry the
  // new place in its own spec and keep its target ID.
  auto* moved = at<LWAutotitle>(*text, kInlineAutotitleKey, 19);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->streamSpec().level, 1);
  EXPECT_EQ(moved->streamSpec().index, 1);
  EXPECT_EQ(moved->modelStringLength(), 6u);
  EXPECT_EQ(moved->xRefTargetID(), pf::String("t-c"));
  EXPECT_EQ(now[now.size() - 2], u'z');
  // The client heard every change with its old place: B grew, its prefix went, the other B grew, C grew, E went.
  ASSERT_GE(client.changes.size(), 5u);
  // E is the last title in the text and its removal the last report, with its full length of 4.
  EXPECT_EQ(client.changes.back().second, -4);
}

// The text holds a title of E, which the new scheme drops, so this one step has to change both the
// scheme and the text.
TEST(AutotitleSetupChange, ANewSchemeIsOneUndoStep) {
  Schemes s;
  auto set = LWStyleSet::styleSetWithName("set");
  auto text = plain(u"x");
  text->appendAttributedString(*titled(3, 1, ""));
  text->appendAttributedString(*plain(u"\u0003"));
  auto model = LWEditableTextModel::modelWithStyleSet(text.get(), nullptr, s.old, set, nullptr, 6);
  auto undo = pf::make<LWUndoManager>(nullptr, false);
  model->setController(nullptr, undo.get());
  // Read from the model rather than from the string passed in, so the comparison holds whatever
  // the model does to its text on creation.
  const pf::String before = model->text()->string();
  // Closing the open groups here lets the scheme change start a group of its own, and closing them
  // again below ends it before undo(). Otherwise the step could be joined with other work and a
  // single undo would not measure this change alone.
  undo->closeAllOpenGroups();
  model->setAutotitleSetup(s.now, s.change.get(), nullptr);
  EXPECT_EQ(model->autotitleSetup(), s.now.get());
  EXPECT_EQ(model->text()->string(), pf::String(u"x\u0003"));
  undo->closeAllOpenGroups();
  undo->undo();
  EXPECT_EQ(model->autotitleSetup(), s.old.get());
  EXPECT_EQ(model->text()->string(), before);
}

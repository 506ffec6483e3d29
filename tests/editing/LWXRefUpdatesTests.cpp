/*
 * Runs the length, target and level updates of LWXRefUpdates on small hand-built texts and checks
 * the resulting attribute runs, return counts, client notices and undo. Every reference and
 * heading is a run of characters sharing one attribute, so a new length shifts everything behind
 * it, and the expected offsets are those of the text after earlier changes. Lengths come from
 * lambdas with fixed results instead of a real layout. Both tests keep the string as it was before
 * the update, undo until nothing is left, and compare.
 */
#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/LWString.h"
#include "editing/LWXRefUpdates.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/references/LWReference.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"

using namespace edtest;

namespace {

// Keeps the notices in the order they arrive. The two vectors grow together, so index i in both
// describes the same notice: range and delta in one, the type of the document part in the other.
struct Recorder final : LWElementLengthChangeNotificationClient {
  std::vector<std::pair<LWTextLocationRange, int32_t>> changes;
  std::vector<int32_t> partTypes;
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) override {
    changes.push_back({changed.range(), delta});
    partTypes.push_back(changed.documentPart()->type());
  }
};

// Builds the text of one page-number reference, length characters long. target is the identifier
// it points to, while id is the reference's own; updates select by target, so several references
// can share "h1" and still differ in id.
pf::Ref<pf::AttributedString> reference(const char* target, const char* id, uint32_t length) {
  auto format = pf::make<LWReferenceFormat>(
      std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String("pg"));
  return pf::make<LWReference>(pf::String(target), format, pf::String(id), length)->modelString(nullptr);
}

// Measures a reference by the effective range of its attribute around offset, so the offset may
// lie anywhere inside the run, not just at its start.
uint32_t runLength(const pf::AttributedString& text, uint32_t offset) {
  pf::Range run;
  text.attributeAtIndex(kInlineReferenceKey, offset, &run);
  return run.length;
}

}  // namespace

// Three references point to "h1", one each in the main text, a table cell and a note; a fourth
// points to "other" and serves as the control.
TEST(XRefUpdates, ReferencesGrowToTheNewLengthEverywhereAndClientsHearTheNewLength) {
  // "a" ref(3) "b" ref(3) [table: ref(3) in its cell] [note: "n" ref(3)] "z"
  auto cell = runs({{u"c", {}}});
  cell->appendAttributedString(*reference("h1", "xr-3", 3));
  cell->appendAttributedString(*plain(u"\u0003"));
  auto noteText = plain(u"n");
  noteText->appendAttributedString(*reference("h1", "xr-4", 3));
  noteText->appendAttributedString(*plain(u"\u0003"));
  auto n = note(*noteText);
  auto text = plain(u"a");
  text->appendAttributedString(*reference("h1", "xr-1", 3));
  text->appendAttributedString(*plain(u"b"));
  text->appendAttributedString(*reference("other", "xr-2", 3));
  text->appendAttributedString(*runs({{u"\uF400", {{kInlineTableKey, table({cell})}}}}));
  text->appendAttributedString(*runs({{u"\uF600", {{kInlineNoteKey, n}}}}));
  text->appendAttributedString(*plain(u"z\u0003"));
  auto undo = pf::make<LWUndoManager>(nullptr, false);
  auto string = pf::make<LWString>(text, undo.get(), false, false);
  const pf::String before = text->string();

  auto targets = pf::make<pf::MutableDictionary>();
  // Only the key selects references here: "h1" is present and "other" is not. The boxed value is
  // merely handed to the length callback, which ignores it.
  targets->setObject(pf::box("placed"), "h1");
  Recorder client;
  const uint32_t rebuilt = LWXRefUpdates::updateXRefLengthsForTargets(
      *string, *targets, [](const LWReference&, const pf::Object&) { return 5u; }, &client);
  // Counts references across the main text, cell and note together, leaving out the one to
  // "other".
  EXPECT_EQ(rebuilt, 3u);
  EXPECT_EQ(runLength(*text, 1), 5u);
  // The reference to another target kept its length and moved by two.
  EXPECT_EQ(text->characterAtIndex(6), u'b');
  EXPECT_EQ(runLength(*text, 7), 3u);
  // The table character stood at 8 (one, three, one and three characters before it) and moves to
  // 10 with the first reference's growth. The table is read from the text again, not through a
  // pointer kept from before.
  auto* tab = at<LWTable>(*text, kInlineTableKey, 10);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(runLength(*tab->cells()[0]->contents(), 1), 5u);
  // Read through the note object made before the update, so this also requires the note's text to
  // have changed in place.
  EXPECT_EQ(runLength(*n->text(), 1), 5u);
  ASSERT_EQ(client.changes.size(), 3u);
  // Each with its range before the change and the delta of the run it really got.
  EXPECT_EQ(LWTextLocationRootOffset(client.changes[0].first.location), 1u);
  EXPECT_EQ(client.changes[0].first.length, 3u);
  // The delta is new length minus old, 5 - 3 = 2.
  EXPECT_EQ(client.changes[0].second, 2);
  EXPECT_TRUE(LWTextLocationInTable(client.changes[1].first.location));
  // The table's root offset is already the shifted one, 10 and not 8, because the main text's
  // change was made before this notice.
  EXPECT_EQ(LWTextLocationRootOffset(client.changes[1].first.location), 10u);
  // The note's notice comes last, after those for the main text and the cell.
  EXPECT_EQ(client.partTypes[2], LWDocumentPart::kDPNote);

  // One more time changes nothing: the lengths already fit.
  EXPECT_EQ(LWXRefUpdates::updateXRefLengthsForTargets(
                *string, *targets, [](const LWReference&, const pf::Object&) { return 5u; }, nullptr),
            0u);

  // Pointing references elsewhere keeps their lengths; an empty identifier changes nothing.
  EXPECT_EQ(LWXRefUpdates::changeXRefTargetIDs(*string, "h1", ""), 0u);
  EXPECT_EQ(LWXRefUpdates::changeXRefTargetIDs(*string, "h1", "h2"), 3u);
  EXPECT_EQ(at<LWReference>(*text, kInlineReferenceKey, 1)->xRefTargetID(), pf::String("h2"));
  EXPECT_EQ(runLength(*text, 1), 5u);

  // The main text's changes undo.
  undo->closeAllOpenGroups();
  while (undo->undoManager()->canUndo()) undo->undo();
  EXPECT_EQ(text->string(), before);
}

#include "editing/LWEffectiveAttributesAccess.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"

namespace {

// A heading whose model string is four characters long; level and index form its stream spec, and
// an empty target means that no reference points to it.
pf::Ref<pf::AttributedString> heading(int32_t level, int32_t index, const char* target) {
  return pf::make<LWAutotitle>(LWAutotitleStreamSpec{level, index}, *plain(u"Title"), pf::String(target), 0, 4)
      ->modelString(nullptr);
}

LWAutotitle* headingAt(const pf::AttributedString& text, uint32_t offset) {
  return at<LWAutotitle>(text, kInlineAutotitleKey, offset);
}

}  // namespace

TEST(XRefUpdates, PromoteAndDemoteMoveFirstFlowHeadingsAndTheirReferences) {
  // The layout's length: four characters plus the level.
  LWEffectiveAttributesHooks saved = LWGetEffectiveAttributesHooks();
  // The hooks are global, so a full copy is saved and only the length hook is replaced in the
  // working copy.
  LWEffectiveAttributesHooks hooks = saved;
  hooks.autotitleModelLength = nullptr;
  LWSetEffectiveAttributesHooks(hooks);
  auto setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
  // A{1,0} "\r" B{0,0} "\r" C{3,1} "\r" D{9,0} "\r" ref(A) U+0003
  auto text = plain(u"");
  text->appendAttributedString(*heading(1, 0, "h-a"));
  text->appendAttributedString(*plain(u"\r"));
  text->appendAttributedString(*heading(0, 0, ""));
  text->appendAttributedString(*plain(u"\r"));
  text->appendAttributedString(*heading(3, 1, ""));
  text->appendAttributedString(*plain(u"\r"));
  text->appendAttributedString(*heading(9, 0, ""));
  text->appendAttributedString(*plain(u"\r"));
  text->appendAttributedString(*reference("h-a", "xr-1", 3));
  text->appendAttributedString(*plain(u"\u0003"));
  auto undo = pf::make<LWUndoManager>(nullptr, false);
  auto string = pf::make<LWString>(text, undo.get(), false, false);
  const pf::String before = text->string();

  // Both moved headings get the constant length 6, so each grows from 4 by 2.
  hooks.autotitleModelLength = [](const pf::AttributedString*, const LWAutotitleFormat*) { return 6u; };
  LWSetEffectiveAttributesHooks(hooks);
  Recorder client;
  // The range ends right after B: A grows by two, and B is still reached.
  const uint32_t moved = LWXRefUpdates::promoteOrDemoteAutonumbersInRange(
      *string, pf::Range{0, 10}, *setup, &client, false,
      [](const LWAutotitle&) -> pf::Ref<pf::Object> { return pf::box("placed"); },
      [](const LWReference&, const pf::Object&) { return 7u; });
  // Restored before the first ASSERT, since a failing ASSERT leaves the test at once and would let
  // the fake length leak into later tests.
  LWSetEffectiveAttributesHooks(saved);
  // Counts the headings only; the reference rebuilt along with A is not included.
  EXPECT_EQ(moved, 2u);
  ASSERT_NE(headingAt(*text, 0), nullptr);
  // Passing false demotes, which raises the level number: A goes from 1 to 2 and B from 0 to 1.
  EXPECT_EQ(headingAt(*text, 0)->streamSpec().level, 2);
  EXPECT_EQ(headingAt(*text, 0)->modelStringLength(), 6u);
  EXPECT_EQ(headingAt(*text, 7)->streamSpec().level, 1);
  // Client: A's old range {0, 4} grew by 2, B's {5, 4} (in the text after A's change: 7) by 2.
  ASSERT_GE(client.changes.size(), 2u);
  EXPECT_EQ(client.changes[0].first.length, 4u);
  EXPECT_EQ(client.changes[0].second, 2);
  EXPECT_EQ(LWTextLocationRootOffset(client.changes[1].first.location), 7u);
  // The second flow and level 9 stay.
  EXPECT_EQ(headingAt(*text, 14)->streamSpec().level, 3);
  EXPECT_EQ(headingAt(*text, 14)->streamSpec().index, 1);
  // The reference to A was rebuilt to its target's new length.
  uint32_t refAt = static_cast<uint32_t>(text->string().view().find(u'\uF6FA'));
  // The 7 comes from the reference callback and is independent of the headings' 6.
  EXPECT_EQ(runLength(*text, refAt), 7u);

  // Promoting a level-0 heading does nothing.
  auto top = plain(u"");
  top->appendAttributedString(*heading(0, 0, ""));
  top->appendAttributedString(*plain(u"\u0003"));
  auto topString = pf::make<LWString>(top, undo.get(), false, false);
  EXPECT_EQ(LWXRefUpdates::promoteOrDemoteAutonumbersInRange(*topString, pf::Range{0, 4}, *setup, nullptr, true), 0u);

  // The last group must be closed before undoing. The comparison below covers characters, not
  // attributes.
  undo->closeAllOpenGroups();
  while (undo->undoManager()->canUndo()) undo->undo();
  EXPECT_EQ(text->string(), before);
}

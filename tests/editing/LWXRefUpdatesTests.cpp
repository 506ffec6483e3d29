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

struct Recorder final : LWElementLengthChangeNotificationClient {
  std::vector<std::pair<LWTextLocationRange, int32_t>> changes;
  std::vector<int32_t> partTypes;
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) override {
    changes.push_back({changed.range(), delta});
    partTypes.push_back(changed.documentPart()->type());
  }
};

pf::Ref<pf::AttributedString> reference(const char* target, const char* id, uint32_t length) {
  auto format = pf::make<LWReferenceFormat>(
      std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String("pg"));
  return pf::make<LWReference>(pf::String(target), format, pf::String(id), length)->modelString(nullptr);
}

uint32_t runLength(const pf::AttributedString& text, uint32_t offset) {
  pf::Range run;
  text.attributeAtIndex(kInlineReferenceKey, offset, &run);
  return run.length;
}

}  // namespace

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
  targets->setObject(pf::box("placed"), "h1");
  Recorder client;
  const uint32_t rebuilt = LWXRefUpdates::updateXRefLengthsForTargets(
      *string, *targets, [](const LWReference&, const pf::Object&) { return 5u; }, &client);
  EXPECT_EQ(rebuilt, 3u);
  EXPECT_EQ(runLength(*text, 1), 5u);
  // The reference to another target kept its length and moved by two.
  EXPECT_EQ(text->characterAtIndex(6), u'b');
  EXPECT_EQ(runLength(*text, 7), 3u);
  auto* tab = at<LWTable>(*text, kInlineTableKey, 10);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(runLength(*tab->cells()[0]->contents(), 1), 5u);
  EXPECT_EQ(runLength(*n->text(), 1), 5u);
  ASSERT_EQ(client.changes.size(), 3u);
  // Each with its range before the change and the delta of the run it really got.
  EXPECT_EQ(LWTextLocationRootOffset(client.changes[0].first.location), 1u);
  EXPECT_EQ(client.changes[0].first.length, 3u);
  EXPECT_EQ(client.changes[0].second, 2);
  EXPECT_TRUE(LWTextLocationInTable(client.changes[1].first.location));
  EXPECT_EQ(LWTextLocationRootOffset(client.changes[1].first.location), 10u);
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

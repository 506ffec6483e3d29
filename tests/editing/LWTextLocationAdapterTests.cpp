/*
 * Checks that a text location leads to the right editable string, also inside a table cell or a
 * link, and that selections do not end up in hidden text. Editing nested content puts a changed
 * copy of the table or link into the outer text, so the tests compare object pointers to tell copy
 * from original. A cache shared between lookups limits the copying, and undo brings the original
 * objects back.
 */
#include <gtest/gtest.h>

#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "editing/LWTextLocationAdapter.h"
#include "foundation/runtime/LWUndoManager.h"
#include "model/objects/LWHyperlink.h"
#include "model/text/LWModelAttributeKeys.h"
#include "tests/editing/EditingTestSupport.h"

using namespace edtest;
using pf::Range;

TEST(TextLocationAdapter, PlainCellAndInlineLocations) {
  auto um = pf::make<LWUndoManager>(nullptr, false);
  auto t = table({plain(u"one\u0003"), plain(u"two\u0003")});
  auto link = pf::make<LWHyperlink>(plain(u"site").get(), "https://example.org", true, 5);
  // The offsets used below follow from this layout: "a" at 0, the table's character at 1, the link
  // from 2 on, then the closing U+0003.
  auto text = runs({{u"a", {}}, {u"\uF400", {{kInlineTableKey, t}}}});
  text->appendAttributedString(*link->modelString(dict({}).get()));
  text->appendAttributedString(*plain(u"\u0003"));
  auto part = pf::make<LWString>(text, um.get(), true, false);

  auto plainAdapter = pf::make<LWTextLocationAdapter>(part, LWTextLocationMakePlain(0));
  EXPECT_EQ(plainAdapter->textWrapper(), part.get()) << "a plain location edits the part string itself";

  {
    auto adapter = pf::make<LWTextLocationAdapter>(part, LWTextLocationMakeTable(1, 1, 0));
    LWStringInsertCharacters(*adapter->textWrapper(), "X", 0);
  }
  auto* now = at<LWTable>(*text, kInlineTableKey, 1);
  ASSERT_NE(now, t.get());
  EXPECT_EQ(chars(*now->cells()[1]->contents()), u"Xtwo\u0003");
  EXPECT_EQ(chars(*t->cells()[1]->contents()), u"two\u0003") << "the table before is never changed";

  {
    // Offset 2 in the outer text finds the link, and the inner 0 is a position in its display
    // text, so "my " lands before "site".
    LWTextLocation inLink = LWTextLocationMakeByMakingInline(LWTextLocationMakePlain(2), kLWInlineLocationHyperlink, 0);
    auto adapter = pf::make<LWTextLocationAdapter>(part, inLink);
    LWStringInsertCharacters(*adapter->textWrapper(), "my ", 0);
  }
  auto* rebuilt = at<LWHyperlink>(*text, kHyperlinkKey, 2);
  ASSERT_NE(rebuilt, link.get());
  EXPECT_EQ(chars(*rebuilt->displayText()), u"my site");
  EXPECT_EQ(rebuilt->urlString(), pf::String("https://example.org"));

  um->closeAllOpenGroups();
  // One undo takes back both edits, and it restores the original link and table objects instead of
  // building equal ones.
  um->undo();
  EXPECT_EQ(at<LWHyperlink>(*text, kHyperlinkKey, 2), link.get());
  EXPECT_EQ(at<LWTable>(*text, kInlineTableKey, 1), t.get());
}

TEST(TextLocationAdapter, LookupsCopyATableOncePerCache) {
  auto t = table({plain(u"one\u0003"), plain(u"two\u0003")});
  auto text = runs({{u"\uF400", {{kInlineTableKey, t}}}, {u"\u0003", {}}});
  LWTextLocationAccessCache cache;
  auto* first = mutableAttributedStringEnclosingTextLocation(*text, LWTextLocationMakeTable(0, 0, 0), &cache);
  auto* copy = at<LWTable>(*text, kInlineTableKey, 0);
  // Same table, other cell: the cache remembers the copy made for cell 0, so no second copy
  // replaces it and the first pointer still leads into the table in the text.
  auto* second = mutableAttributedStringEnclosingTextLocation(*text, LWTextLocationMakeTable(0, 1, 0), &cache);
  EXPECT_NE(copy, t.get());
  EXPECT_EQ(at<LWTable>(*text, kInlineTableKey, 0), copy) << "one copy for two cells of one table";
  EXPECT_EQ(first, copy->cells()[0]->contents());
  EXPECT_EQ(second, copy->cells()[1]->contents());
  // As an argument the clear runs before the lookup, which therefore starts with an empty cache.
  mutableAttributedStringEnclosingTextLocation(*text, LWTextLocationMakeTable(0, 1, 0),
                                               LWTextLocationAccessCacheClear(&cache));
  EXPECT_NE(at<LWTable>(*text, kInlineTableKey, 0), copy) << "a cleared cache copies again";
  EXPECT_EQ(mutableAttributedStringEnclosingTextLocation(*text, LWTextLocationMakePlain(0), &cache), text.get());
}

TEST(TextLocationAdapter, SelectionsLeaveHiddenRuns) {
  auto ann = author("Ann", 1);
  auto ins = pf::make<LWCharacterInsertionDeletion>(kLWInsertion, false, ann, 1.0);
  auto text = runs({{u"ab", {}}, {u"HIDE", {{kCharacterInsertionKey, ins}}}, {u"cd\u0003", {}}});  // hidden run [2, 6)
  struct Row {
    const char* name;
    uint32_t location, length;
    bool checkStart;
    uint32_t expectedLocation, expectedLength;
  };
  // Start 1 with length 3 ends at 4, inside the hidden run, and shrinks to a caret at 1. Start 3
  // with length 4 ends at 7 in visible text, but its hidden start moves the caret back to 2.
  const Row rows[] = {
      {"a caret strictly inside moves to the run's start", 4, 0, true, 2, 0},
      {"a caret just before stays", 2, 0, true, 2, 0},
      {"a caret just after stays", 6, 0, true, 6, 0},
      {"visible start, hidden end: a caret at the start", 1, 3, true, 1, 0},
      {"hidden start: a caret at the run's start", 3, 4, true, 2, 0},
      {"exactly the run, checking the start: a caret", 2, 4, true, 2, 0},
      {"exactly the run, not checking: unchanged", 2, 4, false, 2, 4},
      {"all visible: unchanged", 0, 2, true, 0, 2},
  };
  for (const Row& r : rows) {
    auto result = LWTextLocationRangeExtendToChangeRun(
        LWTextLocationRangeMake(LWTextLocationMakePlain(r.location), r.length), *text, true, r.checkStart);
    EXPECT_EQ(result.location.rootOffset, r.expectedLocation) << r.name;
    EXPECT_EQ(result.length, r.expectedLength) << r.name;
  }
}

// Sorting the selection by each kind of item, and the items that end without a delimiter.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "features/sorting/LWSortingOptions.h"

using namespace edtest;

namespace {

// The type picks the delimiter, as the cases below use it: 0 words, 1 paragraphs, 3 tabs, 4
// commas, 7 the custom string.
pf::Ref<LWSortingOptions> options(int32_t type, const char16_t* custom = u"") {
  return pf::make<LWSortingOptions>(true, type, pf::String(custom), 0, false, pf::String(u"\t"), false, nullptr,
                                    nullptr, false, pf::String("en"));
}

}  // namespace

// In "pear, fig,apple" the bare "apple" moves to the front and takes the ", " that "pear" gives up
// on becoming last, while "fig" keeps its own comma.
TEST(TextEditorSorting, ItemsOfEachKindSortAndNeverRunTogether) {
  struct Case {
    const char* name;
    std::u16string text;
    // Location and length: {2, 8} in "x pear fig y" covers just "pear fig", so the outer letters
    // must stay put.
    pf::Range selection;
    int32_t type;
    std::u16string expected;
  } cases[] = {
      {"whole paragraphs keep their breaks", u"pear\rapple\rfig\r", {0, 15}, 1, u"apple\rfig\rpear\r"},
      // The last item ends without its break: it takes the break of the item now written last.
      {"a last paragraph without its break", u"pear\rfig", {0, 8}, 1, u"fig\rpear"},
      {"commas, a bare one and none", u"pear, fig,apple", {0, 15}, 4, u"apple, fig,pear"},
      {"words", u"pear fig apple", {0, 14}, 0, u"apple fig pear"},
      {"words after two spaces", u"  pear apple", {0, 12}, 0, u"  apple pear"},
      {"tabs", u"pear\tfig\tapple", {0, 14}, 3, u"apple\tfig\tpear"},
      {"no tab: one item, nothing moves", u"pear fig", {0, 8}, 3, u"pear fig"},
      {"a custom delimiter", u"pear;;fig;;apple", {0, 16}, 7, u"apple;;fig;;pear"},
      {"inside the text", u"x pear fig y", {2, 8}, 0, u"x fig pear y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f(c.text);
    f.editor->setSelectedRange(c.selection);
    // This holds even for the tab case with a single item, since canSort is asked before any
    // delimiter is chosen.
    ASSERT_TRUE(f.editor->canSort());
    f.editor->sortSelectionWithOptions(*options(c.type, c.type == 7 ? u";;" : u""));
    EXPECT_EQ(f.text(), c.expected);
  }
}

TEST(TextEditorSorting, ACaretSortsNothingAndEditorsWithoutParagraphsPreferWords) {
  EditorFixture f(u"b a");
  f.editor->setSelectedRange({1, 0});
  EXPECT_FALSE(f.editor->canSort());
  // A caret yields an empty list, not null: the result is dereferenced here.
  EXPECT_EQ(f.editor->fetchSelectedSortItemsWithOptions(*options(0))->count(), 0u);
  EXPECT_EQ(f.editor->preferredSortItemDelimiter(), 1);
  // The same model is set again with different flags, and these alone move the preference from
  // paragraphs (1) to words (0).
  f.editor->setStringModelProvider(f.model.get(), true, true, false, false, false, true);
  EXPECT_EQ(f.editor->preferredSortItemDelimiter(), 0);
}

#include <gtest/gtest.h>

#include <map>

#include "EditingTestSupport.h"
#include "editing/LWXRefAdditions.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/text/LWModelAttributeKeys.h"

using namespace edtest;
using namespace LWXRefAdditions;

namespace {

class Registry final : public LWXRefIdentifierRegistry {
 public:
  std::map<pf::String, int> counts;
  bool xRefItemIDIsUnique(const pf::String& id) const override {
    auto it = counts.find(id);
    return it == counts.end() || it->second <= 1;
  }
  bool hasXRefItemForKey(const pf::String& id) const override { return counts.count(id) != 0; }
};

pf::Ref<pf::MutableAttributedString> bookmark(const char* id) {
  return runs({{u"\uF6FB", {{kInlineBookmarkKey, LWBookmark::bookmarkWithTargetID(id)}}}});
}

std::vector<pf::String> ids(const pf::AttributedString& text) {
  auto collected = pf::make<pf::MutableArray>();
  scanForXRefElementsIDsInRange(text, pf::Range{0, text.length()}, *collected);
  std::vector<pf::String> out;
  for (const auto& id : *collected) out.push_back(pf::stringValue(id.get()));
  return out;
}

// Text: bookmark "bm-1", a reference, a note holding "bm-1" and an empty bookmark, a table cell with "bm-1 copy 1".
struct Pasted {
  pf::Ref<LWNote> note = edtest::note(*[] {
    auto t = bookmark("bm-1");
    t->appendAttributedString(*bookmark(""));
    t->appendAttributedString(*plain(u"\u0003"));
    return t;
  }());
  pf::Ref<pf::MutableAttributedString> text = [this] {
    auto t = bookmark("bm-1");
    auto format = pf::make<LWReferenceFormat>(
        std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String("pg"));
    t->appendAttributedString(*pf::make<LWReference>(pf::String("bm-1"), format, pf::String("xr-1"), 3)->modelString(nullptr));
    t->appendAttributedString(*runs({{u"\uF600", {{kInlineNoteKey, note}}}}));
    auto cell = bookmark("bm-1 copy 1");
    cell->appendAttributedString(*plain(u"\u0003"));
    t->appendAttributedString(*runs({{u"\uF400", {{kInlineTableKey, table({cell})}}}}));
    t->appendAttributedString(*plain(u"\u0003"));
    return t;
  }();
};

}  // namespace

TEST(XRefAdditions, ItemsInDocumentOrderThroughNotesAndCells) {
  Pasted p;
  EXPECT_EQ(ids(*p.text), (std::vector<pf::String>{"bm-1", "xr-1", "bm-1", "bm-1 copy 1"}));
  auto references = collectXRefItems(*p.text, pf::Range{0, p.text->length()}, false);
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(references[0].identifier, pf::String("xr-1"));
  auto items = collectXRefItems(*p.text, pf::Range{0, p.text->length()}, true);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].note, p.note.get());
  EXPECT_TRUE(LWTextLocationInTable(items[3].range.location));
  // A range that ends before the note leaves it out.
  EXPECT_EQ(collectXRefItems(*p.text, pf::Range{0, 1}, true).size(), 1u);
}

TEST(XRefAdditions, PastedItemsGetFreeIdentifiers) {
  Pasted p;
  Registry registry;
  // The document already holds "bm-1" and "xr-1" twice over (the pasted copies are counted in the map too).
  registry.counts = {{"bm-1", 2}, {"xr-1", 2}, {"bm-1 copy 1", 1}};
  const pf::String noteTextBefore = p.note->text()->string();
  auto noteBefore = p.note;
  ensureUniquenessInRange(*p.text, pf::Range{0, p.text->length()}, registry, {});
  const std::vector<pf::String> after = ids(*p.text);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0], pf::String("bm-1 copy 2"));
  EXPECT_TRUE(after[1].hasPrefix("xr-"));
  EXPECT_NE(after[1], pf::String("xr-1"));
  EXPECT_EQ(after[2], pf::String("bm-1 copy 3"));
  // Unique in the map and not given out yet: kept.
  EXPECT_EQ(after[3], pf::String("bm-1 copy 1"));
  // The note's item changed in a new note; the old note is untouched.
  // The note character stands after the bookmark and the three characters of the reference.
  auto* noteAfter = at<LWNote>(*p.text, kInlineNoteKey, 4);
  ASSERT_NE(noteAfter, nullptr);
  EXPECT_NE(noteAfter, noteBefore.get());
  EXPECT_EQ(noteBefore->text()->string(), noteTextBefore);
  EXPECT_EQ(ids(*runs({{u"\uF600", {{kInlineNoteKey, pf::Ref<pf::Object>(noteBefore)}}}}))[0], pf::String("bm-1"));

  // Allowed identifiers stay whatever the map says.
  Pasted q;
  ensureUniquenessInRange(*q.text, pf::Range{0, q.text->length()}, registry, {"bm-1", "xr-1"});
  EXPECT_EQ(ids(*q.text), (std::vector<pf::String>{"bm-1", "xr-1", "bm-1", "bm-1 copy 1"}));
}

TEST(XRefAdditions, LegalWordBookmarkNames) {
  const std::pair<const char16_t*, const char*> rows[] = {
      {u"Intro_2", "Intro_2"},
      {u"2nd", "A2nd"},
      {u"a b", "a_b"},
      {u"a.b", "a2Eb"},
      {u"\u05E9\u05DC", "A5E95DC"},
      {u"abcdefghijabcdefghijabcdefghijabcdefghijXYZ", "abcdefghijabcdefghijabcdefghijabcdefghij"},
  };
  for (const auto& [in, out] : rows)
    EXPECT_EQ(stringByConveringToLegalWordBookmarkName(pf::String(in)), pf::String(out)) << out;
}

// The images a cross-reference may point at, in document order: main text, table cells, notes (at their note
// character, in their own order inside the note) and floating elements of the page ranges.

#include <gtest/gtest.h>

#include "features/references/LWDocumentImageMap.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWFloatingElements.h"
#include "model/text/LWModelAttributeKeys.h"

namespace {

pf::Ref<pf::Dictionary> with(const pf::String& key, pf::Ref<pf::Object> value) {
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(std::move(value), key);
  return d;
}

void append(pf::MutableAttributedString& text, const char16_t* s, pf::Ref<pf::Dictionary> attributes = nullptr) {
  text.appendAttributedString(pf::AttributedString(pf::String(s), attributes));
}

TEST(LWDocumentImageMap, ListsImagesInDocumentOrder) {
  // Offsets inside the note: "n" is 0, the images are 1 and 2, and the end character is 3.
  auto noteText = pf::make<pf::MutableAttributedString>();
  append(*noteText, u"n");
  append(*noteText, u"\uFFFC", with(kInlineElementObjectKey, pf::box("note image 1")));
  append(*noteText, u"\uFFFC", with(kInlineElementObjectKey, pf::box("note image 2")));
  append(*noteText, u"\u0003");
  auto note = pf::make<LWNote>(*noteText, nullptr);

  // The element holds a boxed string that does not count as an image. It still takes an entry in
  // the map, with no image to return.
  auto floating = pf::make<LWFloatingElement>(1, pf::String("FE-1"), 0, pf::Point{10, 10}, pf::box("not an image"));
  auto container = LWFloatingElementsContainer::floatingElementsContainerWithElement(floating);

  // Offsets in the main text: "a" 0, "first" 1, the character without an object 2, "b" 3, the note
  // character 4, "c" 5, "last" 6.
  auto text = pf::make<pf::MutableAttributedString>();
  append(*text, u"a", with(kFloatingElementsKey, container));
  append(*text, u"\uFFFC", with(kInlineElementObjectKey, pf::box("first")));
  append(*text, u"\uFFFC");  // no object: stepped over
  append(*text, u"b");
  append(*text, u"\uF600", with(kInlineNoteKey, note));
  append(*text, u"c");
  append(*text, u"\uFFFC", with(kInlineElementObjectKey, pf::box("last")));
  append(*text, u"\u0003");

  LWDocumentImageMap map(*text);
  // One floating element, two images in the main text and two in the note make five; the character
  // without an object adds none.
  ASSERT_EQ(map.count(), 5u);
  auto name = [&](uint32_t i) { return map.imageAtIndex(i) ? pf::stringValue(map.imageAtIndex(i)).utf8() : "(none)"; };
  EXPECT_EQ(name(0), "(none)");  // the floating element at the range start, not an image
  EXPECT_EQ(map.xrefItemTypeOfImageAtIndex(0), 7);
  EXPECT_EQ(name(1), "first");
  EXPECT_EQ(name(2), "note image 1");
  EXPECT_EQ(name(3), "note image 2");
  EXPECT_EQ(name(4), "last");
  EXPECT_EQ(map.xrefItemTypeOfImageAtIndex(1), 5);
  EXPECT_EQ(map.documentPartOfImageAtIndex(2)->note(), note.get());
  // The hint gives the place of the note character in the main text, offset 4.
  EXPECT_EQ(LWTextLocationRootOffset(map.documentPartOfImageAtIndex(2)->noteTextLocationHint()), 4u);
  // The location counts within the note's own text, not the main text: the second note image
  // stands at 2, after "n" and the first image.
  EXPECT_EQ(LWTextLocationRootOffset(map.textLocationOfImageAtIndex(3)), 2u);
  EXPECT_TRUE(map.documentPartOfImageAtIndex(4)->isMainColumn());

  // Text without inline objects, notes or floating elements gives an empty map.
  pf::AttributedString plain(pf::String(u"no images\u0003"));
  EXPECT_EQ(LWDocumentImageMap(plain).count(), 0u);
}

}  // namespace

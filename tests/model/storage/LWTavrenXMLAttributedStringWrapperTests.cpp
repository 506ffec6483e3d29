// The clipboard form of text.

#include <gtest/gtest.h>

#include "foundation/xml/LWXMLSequentialClasses.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/storage/LWTavrenXMLAttributedStringWrapper.h"
#include "model/storage/RichTextTestSupport.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWAttributedStringDeepComparator.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/graphics/ImageFixtures.h"

using namespace richtext_test;

namespace {

// Holds the styles and builds the attributes for clipboard texts. Members are constructed in the
// order they are declared, so setup must stay first, and normal and body must stand above page,
// which is made from them.
struct Clip {
  RichTextSetup setup;
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName("Section");
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get());

  // With structure off, the dictionary holds just the character style and its variation, which is
  // what a span needs. With it on, the paragraph, section and page styles join in, together with
  // direction and column order.
  pf::Ref<pf::Dictionary> attributes(bool structure) const {
    auto a = pf::make<pf::MutableDictionary>();
    a->setObject(body, kCharacterStyleKey);
    a->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0)), kCharacterStyleVariationKey);
    if (structure) {
      a->setObject(normal, kParagraphStyleKey);
      a->setObject(pf::Ref<pf::Object>(LWParagraphDirection::defaultInstance()), kParagraphDirectionKey);
      a->setObject(section, kSectionStyleKey);
      a->setObject(pf::Ref<pf::Object>(LWColumnOrder::defaultInstance()), kColumnOrderKey);
      a->setObject(page, kPageStyleKey);
    }
    return a;
  }

  pf::Ref<pf::MutableAttributedString> text(const std::u16string& units, bool structure = true) const {
    auto t = pf::make<pf::MutableAttributedString>();
    add(*t, units, attributes(structure));
    return t;
  }
};

// Returns null when the write gave no data, so a single null check in the caller covers a failed
// write and a failed read. The two flags go to the writer alone; the reader has to find the
// structure in the data itself.
pf::Ref<pf::AttributedString> roundTrip(const pf::AttributedString& text, bool pages, bool paragraphs) {
  pf::Ref<pf::Data> data = LWTavrenXMLAttributedStringWrapper::dataWithString(text, pages, paragraphs);
  return data ? LWTavrenXMLAttributedStringWrapper::stringWithData(*data, nullptr) : nullptr;
}

}  // namespace

TEST(ClipboardText, ParagraphEndsAndStructureFlagsComeBack) {
  Clip c;
  struct Case {
    std::u16string text;
    bool pages, paragraphs;
  } cases[] = {
      {u"one\rtwo", true, true},       // ends inside a paragraph: no break added
      {u"one\rtwo\r", true, true},     // ends with a break: the break and nothing after it
      {u"one\rtwo", false, true},
      {u"\u05E9\u05DC\u05D5\u05DD \U0001F600", true, true},
  };
  // The last row joins right-to-left letters with a character outside the basic plane, which takes
  // two UTF-16 units, so units and characters do not match in number.
  for (const Case& k : cases) {
    auto text = c.text(k.text);
    pf::Ref<pf::AttributedString> back = roundTrip(*text, k.pages, k.paragraphs);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->string(), text->string()) << pf::String(text->string()).utf8();
    // The comparison gets the same pages flag as the write, so the row written without pages is
    // compared with that flag off.
    EXPECT_TRUE(LWAttributedStringDeepComparator::deeplyCompareAttributedString(*back, *text, k.pages, false))
        << back->description().utf8();
  }
  // Spans only: the text comes back as spans, without paragraph attributes.
  auto spans = c.text(u"plain words", false);
  pf::Ref<pf::AttributedString> back = roundTrip(*spans, false, false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->string(), spans->string());
  // No paragraph style may turn up here: text pasted as spans should not bring paragraph
  // formatting of its own.
  EXPECT_EQ(back->attributesAtIndex(0)->objectForKey(kParagraphStyleKey), nullptr);

  // An empty text, and data that is no clipboard archive.
  auto empty = roundTrip(*c.text(u""), true, true);
  // An empty text is a valid result of length 0. Null is what unreadable data gives, so a caller
  // can tell the two apart.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->length(), 0u);
  // The length is passed by hand: "not an archive" has 14 bytes without its closing zero.
  auto garbage = pf::Data::withBytes("not an archive", 14);
  EXPECT_EQ(LWTavrenXMLAttributedStringWrapper::stringWithData(*garbage, nullptr), nullptr);
}

TEST(ClipboardText, ImagesTravelAsSideFiles) {
  Clip c;
  using namespace imagefixtures;
  auto data = LWImageData::imageDataWithData(toData(makePNG(solid(8, 6, {5, 6, 7, 255}))), "png", "Photo");
  auto image = LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{16, 12}, 0);
  // "see " fills units 0 to 3, so the placeholder U+FFFC stands at index 4. The range below and
  // the last check both rely on that position.
  auto text = c.text(u"see \uFFFC here");
  text->addAttribute(kInlineElementObjectKey, image, pf::Range{4, 1});

  pf::Ref<pf::Data> clip = LWTavrenXMLAttributedStringWrapper::dataWithString(*text, true, true);
  ASSERT_NE(clip, nullptr);
  // The package inside the data holds the picture under "Images".
  pf::Ref<pf::FileWrapper> package = pf::cast<pf::FileWrapper>(
      pf::SequentialUnarchiver::unarchiveObjectWithData(*clip, LWXMLSequentialClasses::registry()));
  // The clipboard data is itself a sequential archive whose root is a file wrapper, so it can be
  // opened here without the text reader.
  ASSERT_NE(package, nullptr);
  ASSERT_NE(package->fileWrapperForKey("Images"), nullptr);
  // One image in the text must leave exactly one side file.
  EXPECT_EQ(package->fileWrapperForKey("Images")->fileWrappers()->count(), 1u);

  pf::Ref<pf::AttributedString> back = LWTavrenXMLAttributedStringWrapper::stringWithData(*clip, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_NE(pf::cast<LWInlineImage>(back->attributesAtIndex(4)->objectForKey(kInlineElementObjectKey)), nullptr);
}

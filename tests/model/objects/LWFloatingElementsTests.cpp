/*
 * Exercises a container that groups floating elements by page, where a change hands back a
 * container instead of altering the one it is called on. The helpers build image elements and turn
 * a container into a short text, so page order and stacking order are compared as one string. The
 * tests cover editing, the sums between an element's outer frame and its bordered image, and the
 * XML form. Results are assigned back to c to carry a change forward; an unassigned result is only
 * inspected.
 */
#include <gtest/gtest.h>

#include "model/objects/LWFloatingElements.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageFixtures.h"

using namespace imagefixtures;

namespace {

// A positive lineWidth also sets frame type 1, because the line width alone adds nothing to the
// outer size. With the default 0 the image keeps its 40 x 20 frame without a border.
pf::Ref<LWInlineImage> image(float lineWidth = 0) {
  auto data = LWImageData::imageDataWithData(toData(makePNG(solid(10, 10, {1, 2, 3, 255}))), "png", "Pic");
  auto im = LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{40, 20}, 0);
  if (lineWidth > 0) {
    im->setFrameType(LWFrameType::frameTypeWithValue(1));
    im->setFrameLineWidth(lineWidth);
  }
  return im;
}

// The default argument is evaluated at each call, so elements made without an explicit image do
// not share one.
pf::Ref<LWFloatingElement> element(const char* id, uint32_t page, pf::Ref<LWInlineImage> im = image()) {
  return pf::make<LWFloatingElement>(kLWFloatingElementImage, id, page, pf::Point{10, 20}, im);
}

// "page:id" of every element in order.
std::string layout(const LWFloatingElementsContainer& c) {
  // The page number appears once per page container and the ids run together: b and d on page 5
  // give "5:bd ". Expected strings therefore end in a space.
  std::string s;
  for (const auto& page : c.pageContainers()) {
    s += std::to_string(page->indexInPageRange()) + ":";
    for (const auto& e : page->elements()) s += e->identification().utf8();
    s += " ";
  }
  return s;
}

}  // namespace

TEST(LWFloatingElements, AppendingRemovingAndFindingByPage) {
  auto c = LWFloatingElementsContainer::floatingElementsContainerWithElement(element("a", 1))
               ->floatingElementsContainerByAppendingElement(element("b", 5));
  // Page 3 is appended last but lands between 1 and 5, so the container orders its pages by
  // number.
  c = c->floatingElementsContainerByAppendingElement(element("c", 3));
  EXPECT_EQ(layout(*c), "1:a 3:c 5:b ");
  c = c->floatingElementsContainerByAppendingElement(element("d", 5))->floatingElementsContainerByAppendingElement(element("e", 7));
  EXPECT_EQ(layout(*c), "1:a 3:c 5:bd 7:e ");
  EXPECT_EQ(c->count(), 5u);
  EXPECT_FALSE(c->floatingElementsForPageIndexInPageRange(4));
  ASSERT_TRUE(c->floatingElementsForPageIndexInPageRange(5));
  EXPECT_EQ(c->floatingElementsForPageIndexInPageRange(5)->size(), 2u);
  EXPECT_EQ(c->floatingElementWithIdentification("d")->indexInPageRange(), 5u);

  // Removing the sole element of page 3 drops its page container too. The result is not assigned,
  // so the next check still starts from all five elements.
  EXPECT_EQ(layout(*c->floatingElementsContainerByRemovingElementWithIdentification("c")), "1:a 5:bd 7:e ");
  EXPECT_EQ(c->floatingElementsContainerByRemovingElementWithIdentification("zz").get(), c.get());
}

TEST(LWFloatingElements, ReplacingAndRearranging) {
  auto c = LWFloatingElementsContainer::floatingElementsContainerWithElement(element("a", 1));
  for (const char* id : {"b", "c", "d"}) c = c->floatingElementsContainerByAppendingElement(element(id, 1));
  c = c->floatingElementsContainerByAppendingElement(element("x", 4));
  // All five replacements start from the same c. On an unchanged page the element keeps its place;
  // with a new page it goes to the end of that page, so b moved to page 4 gives "acd" and "xb".
  EXPECT_EQ(layout(*c->floatingElementsContainerByReplacingElement(element("b", 1))), "1:abcd 4:x ");
  EXPECT_EQ(layout(*c->floatingElementsContainerByReplacingElement(element("b", 4))), "1:acd 4:xb ");
  EXPECT_EQ(layout(*c->floatingElementsContainerByReplacingElement(element("x", 2))), "1:abcd 2:x ");
  EXPECT_EQ(layout(*c->floatingElementsContainerByReplacingElement(element("x", 0))), "0:x 1:abcd ");
  EXPECT_EQ(layout(*c->floatingElementsContainerByReplacingElement(element("new", 9))), "1:abcd 4:x 9:new ");

  // top is a plain pointer to an element held by c, so c must stay alive while it is used. d is
  // last and a first on page 1, where values 1 and 3 change nothing and return the same container.
  auto* top = c->floatingElementWithIdentification("d");
  EXPECT_EQ(c->floatingElementsContainerByRearrangingElement(*top, 1).get(), c.get());
  EXPECT_EQ(c->floatingElementsContainerByRearrangingElement(*c->floatingElementWithIdentification("a"), 3).get(), c.get());
  // Value 4 takes c past both b and a to the start, not just one step, and value 2 takes a all the
  // way to the end.
  EXPECT_EQ(layout(*c->floatingElementsContainerByRearrangingElement(*c->floatingElementWithIdentification("c"), 4)),
            "1:cabd 4:x ");
  EXPECT_EQ(layout(*c->floatingElementsContainerByRearrangingElement(*c->floatingElementWithIdentification("a"), 2)),
            "1:bcda 4:x ");
  EXPECT_EQ(layout(*c->floatingElementsContainerByRearrangingElement(*c->floatingElementWithIdentification("x"), 1)),
            "1:abcd 4:x ");
}

TEST(LWFloatingElements, ElementGeometry) {
  auto plain = element("a", 0);
  auto bordered = plain->floatingElementByReplacingElement(image(4));
  // Half of the 4-wide line lies outside each edge: the origin moves from 10, 20 to 8, 18 and the
  // frame grows from 40 x 20 to 44 x 24. Setting an outer frame of 104 x 54 leaves 100 x 50 for
  // the image.
  EXPECT_EQ(bordered->origin(), (pf::Point{8, 18}));
  EXPECT_EQ(bordered->frame().size, (pf::Size{44, 24}));
  auto moved = bordered->floatingElementByChangingFrame(pf::Rect(0, 0, 104, 54));
  EXPECT_EQ(moved->image()->frameSize(), (pf::Size{100, 50}));
  auto offset = bordered->floatingElementBySettingOffsetFromOrigin(pf::Point{5, 5});
  // The image stores the offset less half the line, 5 - 2 = 3, and the element adds the 2 back
  // when asked.
  EXPECT_EQ(offset->image()->offsetFromOrigin(), (pf::Point{3, 3}));
  EXPECT_EQ(offset->offsetFromOrigin(), (pf::Point{5, 5}));
  EXPECT_EQ(bordered->floatingElementByChangingAlpha(0.5f)->image()->alpha(), 0.5f);
  EXPECT_EQ(bordered->image()->alpha(), 1.0f);

  auto other = pf::make<LWFloatingElement>(3, "o", 0, pf::Point{}, pf::make<pf::StringObject>("thing"));
  EXPECT_EQ(other->floatingElementByChangingAlpha(0.5f).get(), other.get());
  EXPECT_EQ(other->frame().size, (pf::Size{0, 0}));
  EXPECT_TRUE(LWFloatingElement::generateUniqueElementID().hasPrefix("FE-"));
  EXPECT_EQ(LWFloatingElement::generateUniqueElementID().length(), 39u);
}

TEST(LWFloatingElements, XMLGroupsConsecutiveElementsOfAPage) {
  auto c = LWFloatingElementsContainer::floatingElementsContainerWithElement(element("a", 1))
               ->floatingElementsContainerByAppendingElement(element("b", 1))
               ->floatingElementsContainerByAppendingElement(element("c", 2));
  std::string xml = values_test::valueXML(c.get());
  auto back = pf::cast<LWFloatingElementsContainer>(values_test::readValueXML(xml, LWFloatingElementsContainer::xmlBuilder()));
  ASSERT_TRUE(back) << xml;
  EXPECT_EQ(layout(*back), "1:ab 2:c ");
  EXPECT_EQ(back->floatingElementWithIdentification("c")->origin(), (pf::Point{10, 20}));

  // Page 2 between two elements of page 1, and an unknown type read as an image.
  const std::string imageXML = xml.substr(xml.find("<image>"), xml.find("</image>") + 8 - xml.find("<image>"));
  std::string mixed;
  for (auto [id, page] : {std::pair{"p", "1"}, {"q", "2"}, {"r", "1"}})
    mixed += std::string("<element type='shape' identification='") + id + "' index-in-page-range='" + page +
             "' origin-x='1' origin-y='2'>" + imageXML + "</element>";
  auto grouped = pf::cast<LWFloatingElementsContainer>(values_test::readValueXML(mixed, LWFloatingElementsContainer::xmlBuilder()));
  ASSERT_TRUE(grouped);
  // Reading joins only neighbouring elements of a page and does not sort, so page 1 appears twice
  // here, whereas appending adds to the group the page already has.
  EXPECT_EQ(layout(*grouped), "1:p 2:q 1:r ");
  EXPECT_EQ(grouped->allElements()[0]->type(), kLWFloatingElementImage);
}

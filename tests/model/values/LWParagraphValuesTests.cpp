/*
 * Checks three paragraph and page value classes: margins, line spacing, and page margins with
 * orientation. For each one the tests cover equality and the XML form, including what a reader
 * supplies for absent parts; the page value also goes through a chain of calls that return changed
 * values and leave the receiver as it was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/values/LWLineSpacing.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using namespace values_test;

namespace {

// Answers the same three numbers as margins, but is another class.
class LookAlikeMargins : public pf::Object {
 public:
  float start() const { return 1; }
};

TEST(LWParagraphMargins, EqualityAndXML) {
  auto margins = LWParagraphMargins::marginsWithStart(18, 9.5f, -12);
  EXPECT_TRUE(margins->isEqual(LWParagraphMargins::marginsWithStart(18, 9.5f, -12).get()));
  EXPECT_FALSE(margins->isEqual(LWParagraphMargins::marginsWithStart(18, 9.5f, 12).get()));
  EXPECT_FALSE(margins->isEqual(pf::make<LookAlikeMargins>().get()));
  // Two separate objects holding NaN are unequal, since the numbers are compared as floats.
  EXPECT_FALSE(
      LWParagraphMargins::marginsWithStart(NAN, 0, 0)->isEqual(LWParagraphMargins::marginsWithStart(NAN, 0, 0).get()));

  // The setter works on the copy; the margins it was made from must keep their indent of -12, as
  // they are used further down.
  auto copy = pf::make<LWParagraphMargins>(*margins);
  copy->setIndent(4);
  EXPECT_EQ(margins->indent(), -12);

  EXPECT_EQ(valueXML(margins), "");  // attributes only
  // The numbers are attributes of the value element itself, so the inner XML is empty and the
  // whole main XML has to be searched.
  EXPECT_NE(mainXML(*archive(margins)).find("<value start='18' end='9.5' indent='-12'/>"), std::string::npos);
  EXPECT_TRUE(margins->isDeeplyEqual(roundTrip(margins.get(), LWParagraphMargins::xmlBuilder()).get(), false));
  // Absent attributes read as 0, so end='5' alone gives start 0, end 5, indent 0.
  auto partial = pf::cast<LWParagraphMargins>(readValueAttributes("end='5'", LWParagraphMargins::xmlBuilder()));
  ASSERT_TRUE(partial);
  EXPECT_TRUE(partial->isEqual(LWParagraphMargins::marginsWithStart(0, 5, 0).get()))
      << partial->start() << " " << partial->end();

  EXPECT_EQ(LWParagraphMargins::marginsWithStart(18, 0, -9)->stringDescription(),
            pf::String("Start: 18 pt, End: 0 pt, Indent: -9 pt"));
}

pf::Ref<LWLineSpacing> readSpacing(const std::string& attributes) {
  return pf::cast<LWLineSpacing>(readValueAttributes(attributes, LWLineSpacing::xmlBuilder()));
}

TEST(LWLineSpacing, XMLFormAndDescription) {
  EXPECT_NE(mainXML(*archive(pf::make<LWLineSpacing>(1, 14).get())).find("<value type='fixed' value='14'/>"),
            std::string::npos);
  EXPECT_NE(mainXML(*archive(LWLineSpacing::defaultLineSpacing().get())).find("<value type='auto' value='1'/>"),
            std::string::npos);
  // Any method other than automatic is stored as fixed.
  auto method2 = pf::cast<LWLineSpacing>(roundTrip(pf::make<LWLineSpacing>(2, 3).get(), LWLineSpacing::xmlBuilder()));
  ASSERT_TRUE(method2);
  // Method 2 is written as type='fixed', which reads back as 1, so this value does not survive a
  // round trip unchanged.
  EXPECT_EQ(method2->method(), 1);

  // Rows pair attributes with the expected method and number. The type is case-sensitive: 'Fixed'
  // falls back to 0, as a missing type does. A missing value gives 0.
  struct Case {
    const char* attributes;
    int32_t method;
    float number;
  } cases[] = {{"type='fixed' value='14'", 1, 14},
               {"type='Fixed' value='14'", 0, 14},
               {"type='auto' value='1.5'", 0, 1.5f},
               {"value='2'", 0, 2},
               {"type='fixed'", 1, 0}};
  for (const Case& c : cases) {
    auto spacing = readSpacing(c.attributes);
    ASSERT_TRUE(spacing) << c.attributes;
    EXPECT_EQ(spacing->method(), c.method) << c.attributes;
    EXPECT_EQ(spacing->number(), c.number) << c.attributes;
  }
  // Method 0 is described in lines and method 1 in points, both with one decimal.
  EXPECT_EQ(LWLineSpacing::defaultLineSpacing()->stringDescription(), pf::String("1.0 lines"));
  EXPECT_EQ(pf::make<LWLineSpacing>(1, 14)->stringDescription(), pf::String("14.0 points"));
  EXPECT_FALSE(LWLineSpacing::defaultLineSpacing()->isEqual(pf::make<LWLineSpacing>(1, 1).get()));
}

TEST(LWPageMarginsAndOrientation, DefaultsRecordsAndCopies) {
  auto defaults = LWPageMarginsAndOrientation::defaultMarginsAndOrientation();
  LWPageMargins record = defaults->pageMargins();
  // The record takes facing pages, then top, inner, bottom and outer, as the checks on 10, 20, 30
  // and 40 below show. The defaults are thus 90 at top and bottom and 72 at both sides.
  EXPECT_TRUE(LWPageMarginsEqual(record, LWPageMarginsMake(false, 90, 72, 90, 72)));
  EXPECT_TRUE(defaults->marginsAndOrierntationBySettingPageMargins(record)->isEqual(defaults));

  auto landscape = defaults->marginsAndOrierntationBySettingLandscapeOrientation(true);
  auto changed = landscape->marginsAndOrierntationBySettingPageMargins(LWPageMarginsMake(true, 10, 20, 30, 40));
  // The record has no orientation, so setting it must carry over the landscape flag of the
  // receiver.
  EXPECT_TRUE(changed->landscapeOrientation());
  EXPECT_TRUE(changed->facingPages());
  EXPECT_EQ(changed->topMargin(), 10);
  EXPECT_EQ(changed->innerMargin(), 20);
  EXPECT_EQ(changed->bottomMargin(), 30);
  EXPECT_EQ(changed->outerMargin(), 40);
  EXPECT_FALSE(landscape->isEqual(defaults));
  EXPECT_EQ(defaults->marginsAndOrierntationBySettingOuterMargin(5)->innerMargin(), 72);
}

TEST(LWPageMarginsAndOrientation, XMLForm) {
  auto value = LWPageMarginsAndOrientation::defaultMarginsAndOrientation()
                   ->marginsAndOrierntationBySettingFacingPages(true)
                   ->marginsAndOrierntationBySettingInnerMargin(54.5f);
  // The elements are written as top, bottom, outer, inner, which is not the order of the record's
  // arguments.
  EXPECT_EQ(valueXML(value),
            "<facing-pages value='yes'/><landscape-orientation value='no'/><top-margin value='90'/>"
            "<bottom-margin value='90'/><outer-margin value='72'/><inner-margin value='54.5'/>");
  EXPECT_TRUE(value->isDeeplyEqual(roundTrip(value.get(), LWPageMarginsAndOrientation::xmlBuilder()).get(), false));
  auto partial = pf::cast<LWPageMarginsAndOrientation>(readValueXML(
      "<landscape-orientation value='yes'/><bottom-margin value='80'/>", LWPageMarginsAndOrientation::xmlBuilder()));
  ASSERT_TRUE(partial);
  // Absent elements read as no or 0 and not as the default margins of 90 and 72.
  EXPECT_TRUE(partial->isEqual(pf::make<LWPageMarginsAndOrientation>(false, true, 0, 80, 0, 0).get()));
}

}  // namespace

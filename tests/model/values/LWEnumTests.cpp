/*
 * Tests enumeration classes whose values are shared instances kept in tables of rows, a row
 * joining an integer, an XML value, a display name and an instance. One test runs the same checks
 * over a list of classes through function objects; the others fix details that this walk cannot
 * show. An unknown integer logs and gives null, whereas an unknown XML value silently gives row 0.
 * Archives of older documents decode integers by a route of their own. Because instances are
 * shared, results are mostly compared by pointer, and a round trip must end at the object it
 * started from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "foundation/xml/LWXMLParser.h"
#include "model/values/EnumsTestSupport.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "model/values/LWBool.h"
#include "model/values/LWCaseType.h"
#include "model/values/LWCellBorderType.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWEncoding.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWLanguage.h"
#include "model/values/LWLineNumberingAlignment.h"
#include "model/values/LWLineNumberingChannel.h"
#include "model/values/LWLineNumberingPosition.h"
#include "model/values/LWLineNumberingRestartMode.h"
#include "model/values/LWLineNumberingWhat.h"
#include "model/values/LWLineType.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWNoteSeperatorPlacement.h"
#include "model/values/LWNoteSplittingPermission.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWPageNumberType.h"
#include "model/values/LWPageRangeStartOn.h"
#include "model/values/LWPageStyleType.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWScript.h"
#include "model/values/LWSectionStartOn.h"
#include "model/values/LWSpreadMode.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWStyleSetLockingState.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "model/values/LWWrapAroundType.h"
#include "model/values/LWZoomMode.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

using enumstest::archiveXML;
using enumstest::roundTrip;
using enumstest::unarchiveXML;

// One enumeration class seen through its class operations.
struct EnumCase {
  // Labels the failures of this class, since the checks for all classes share the same source
  // lines.
  pf::String name;
  // Answers the first row and stores the number of rows through the pointer; the rows are to be
  // indexed below that number.
  std::function<const LWEnumInstances*(uint32_t*)> rows;
  std::function<LWEnum*(int32_t)> lookup;
  // Has no failing answer: a text that matches no row gives the instance of row 0.
  std::function<LWEnum*(const pf::String&)> withXML;
  std::function<pf::Ref<pf::Array>()> all;
  std::function<pf::Ref<LWXMLObjectBuilding>()> builder;
};

// Static operations cannot be called through a base pointer, so the template makes one set of
// functions per class and widens their results to LWEnum. T has to offer kClassName and the five
// static operations used here, or the instantiation does not compile.
template <class T>
EnumCase caseOf() {
  return EnumCase{T::kClassName,
                  [](uint32_t* n) { return T::getInstances(n); },
                  [](int32_t v) -> LWEnum* { return T::lookupInstance(v); },
                  [](const pf::String& x) -> LWEnum* { return T::instanceWithXMLValue(x); },
                  [] { return T::allInstances(); },
                  [] { return T::xmlBuilder(); }};
}

// The walk covers just the classes named here, so a new enumeration has to be added by hand to be
// tested. The order affects nothing but the order in which failures appear.
std::vector<EnumCase> allEnumerations() {
  return {
    caseOf<LWBool>(),
    caseOf<LWCharacterStyleVariation>(),
    caseOf<LWCharacterDirection>(),
    caseOf<LWLineType>(),
    caseOf<LWScript>(),
    caseOf<LWSupersubType>(),
    caseOf<LWCaseType>(),
    caseOf<LWMarkerType>(),
    caseOf<LWFillType>(),
    caseOf<LWStrokeType>(),
    caseOf<LWParagraphDirection>(),
    caseOf<LWParagraphAlignment>(),
    caseOf<LWKeepLinesType>(),
    caseOf<LWTabType>(),
    caseOf<LWTabLeaderType>(),
    caseOf<LWListLevel>(),
    caseOf<LWListSymbolFormatType>(),
    caseOf<LWNumericNotationType>(),
    caseOf<LWSectionStartOn>(),
    caseOf<LWColumnOrder>(),
    caseOf<LWPageStyleType>(),
    caseOf<LWPageRangeStartOn>(),
    caseOf<LWPageNumberType>(),
    caseOf<LWBackgroundImagePositioning>(),
    caseOf<LWLineNumberingRestartMode>(),
    caseOf<LWLineNumberingWhat>(),
    caseOf<LWLineNumberingPosition>(),
    caseOf<LWLineNumberingAlignment>(),
    caseOf<LWLineNumberingChannel>(),
    caseOf<LWNotePosition>(),
    caseOf<LWNoteSplittingPermission>(),
    caseOf<LWNoteSymbolType>(),
    caseOf<LWNoteSymbolFormat>(),
    caseOf<LWNoteSeperatorPlacement>(),
    caseOf<LWNoteIndexingType>(),
    caseOf<LWFrameType>(),
    caseOf<LWImageFittingType>(),
    caseOf<LWWrapAroundType>(),
    caseOf<LWCellVerticalAlignment>(),
    caseOf<LWCellBorderType>(),
    caseOf<LWStyleSetLockingState>(),
    caseOf<LWZoomMode>(),
    caseOf<LWSpreadMode>(),
    caseOf<LWMeasureUnit>(),
    caseOf<LWLanguage>(),
    caseOf<LWEncoding>(),
  };
}

// Every class: each row's instance answers its lookups by integer and XML value, lists in row order, and comes
// back from the document archive as the same shared instance; unknown XML values read as row 0.
TEST(LWEnum, EveryEnumerationLooksUpAndRoundTripsItsRows) {
  const std::vector<EnumCase> cases = allEnumerations();
  for (const EnumCase& c : cases) {
    SCOPED_TRACE(c.name.utf8());
    uint32_t count = 0;
    const LWEnumInstances* rows = c.rows(&count);
    // Row 0 is read after the loop, so an empty table must stop here. An ASSERT leaves the whole
    // test, which means the classes after this one are then not checked.
    ASSERT_GT(count, 0u);
    pf::Ref<pf::Array> all = c.all();
    // Also guards objectAtIndex below, which uses the row number as its index.
    ASSERT_EQ(all->count(), count);
    // Both sets start afresh for each class, since integers and XML values need to be unique
    // within one class but may recur in another. A failed insert reveals a duplicate, which would
    // leave one of the two rows out of reach of lookup.
    std::set<int32_t> values;
    std::set<std::u16string> xmlValues;
    for (uint32_t i = 0; i < count; ++i) {
      LWEnum* instance = rows[i].instance;
      ASSERT_NE(instance, nullptr);
      EXPECT_EQ(instance->value(), rows[i].value);
      EXPECT_TRUE(values.insert(rows[i].value).second) << "duplicate value " << rows[i].value;
      EXPECT_EQ(all->objectAtIndex(i), instance);
      EXPECT_EQ(c.lookup(rows[i].value), instance);
      if (rows[i].displayName) {  // a named row answers its name; a class without names answers its own
        const pf::String name(rows[i].displayName);
        // The expected name passes through the same localization as the row asks for, so the check
        // does not depend on the language in use.
        EXPECT_EQ(instance->stringDescription(), rows[i].localizesDisplayName ? pf::localizedString(name) : name);
      }
      // Skips the XML checks alone; the integer, list and name checks above have already run for
      // this row.
      if (rows[i].xmlValue.isNull()) continue;  // the older cell border type has no XML values
      EXPECT_TRUE(xmlValues.insert(std::u16string(rows[i].xmlValue.view())).second);
      EXPECT_EQ(c.withXML(rows[i].xmlValue), instance);
      EXPECT_EQ(instance->lwxmlValue(), rows[i].xmlValue);
      // Compares pointers: decoding has to find the instance in the table and not make a new
      // object with the same value.
      EXPECT_EQ(roundTrip(instance, c.builder()).get(), instance) << rows[i].xmlValue.utf8();
    }
    EXPECT_EQ(c.withXML("no such value"), rows[0].instance);
    EXPECT_EQ(c.withXML(pf::String()), rows[0].instance);
  }
}

TEST(LWEnum, UnknownIntegerLogsAndAnswersNull) {
  // The capture must exist before the lookups, or their messages would be missed. Three failing
  // lookups then give exactly three lines.
  pf::LogCapture log;
  EXPECT_EQ(LWLineType::lineTypeWithValue(3), nullptr);
  EXPECT_EQ(LWPageNumberType::pageNumberTypeWithValue(99), nullptr);
  EXPECT_EQ(LWMarkerType::markerTypeWithValue(9), nullptr);
  ASSERT_EQ(log.lines().size(), 3u);
  for (const pf::String& line : log.lines()) EXPECT_EQ(line, "LWEnum:lookupInstance:Can't find instance");

  // Emptied first, so that the last check speaks for the successful lookup alone. Values have
  // gaps: 3 is unknown to the line types, but 17 is a row.
  log.clear();
  EXPECT_EQ(LWLineType::lineTypeWithValue(17), LWLineType::instanceWithXMLValue("under double"));
  EXPECT_TRUE(log.lines().empty());
}

TEST(LWEnum, InstancesAreSharedAndCompareByIdentity) {
  LWParagraphAlignment* justify = LWParagraphAlignment::alignmentWithValue(3);
  ASSERT_NE(justify, nullptr);
  EXPECT_EQ(LWParagraphAlignment::alignmentWithValue(3), justify);
  LWParagraphAlignment* fromXML = LWParagraphAlignment::instanceWithXMLValue("justify");
  EXPECT_TRUE(justify->isEqual(fromXML));
  EXPECT_TRUE(justify->isDeeplyEqual(fromXML, true));
  EXPECT_FALSE(justify->isEqual(LWParagraphAlignment::alignmentWithValue(0)));
  // Equal integers of different classes are different values.
  EXPECT_FALSE(LWColumnOrder::rightToLeft()->isEqual(LWParagraphDirection::rightToLeft()));
  // A copy is the instance itself, which keeps comparison by identity valid for copied values.
  EXPECT_EQ(justify->copy().get(), justify);
}

TEST(LWEnum, XMLValuesAreCaseSensitiveAndFallBackToRowZeroSilently) {
  pf::LogCapture log;
  LWParagraphAlignment* start = LWParagraphAlignment::alignmentWithValue(0);
  EXPECT_EQ(LWParagraphAlignment::defaultInstance(), start);
  for (const char* text : {"Justify", "", "JUSTIFY"}) {
    EXPECT_EQ(LWParagraphAlignment::instanceWithXMLValue(text), start);
  }
  // The fallback goes by position in the table and not by the integer 0: the first marker row
  // holds 65535.
  EXPECT_EQ(LWMarkerType::instanceWithXMLValue("9")->value(), 65535);
  // The spelling is matched letter by letter: "lain-small" is the table's text for 5, while
  // "latin-small" matches no row and gives row 0, whose value here is 0.
  EXPECT_EQ(LWNumericNotationType::instanceWithXMLValue("lain-small")->value(), 5);
  EXPECT_EQ(LWNumericNotationType::instanceWithXMLValue("latin-small")->value(), 0);
  EXPECT_TRUE(log.lines().empty());
}

TEST(LWEnum, RowOrderIsTheListedOrder) {
  // Collects the integers in list order, so a failure prints both sequences. The cast is
  // dereferenced directly, which requires all elements to be LWEnum objects.
  auto values = [](pf::Ref<pf::Array> all) {
    std::vector<int32_t> v;
    for (const pf::Ref<pf::Object>& o : *all) v.push_back(dynamic_cast<LWEnum*>(o.get())->value());
    return v;
  };
  // An index in the list is not the value: here index 2 holds 3 and index 3 holds 2. Sorting the
  // rows by integer would break this order.
  EXPECT_EQ(values(LWNoteIndexingType::allInstances()), (std::vector<int32_t>{0, 1, 3, 2}));
  EXPECT_EQ(values(LWLineType::allInstances()), (std::vector<int32_t>{0, 1, 2, 4, 17, 18, 5}));
  EXPECT_EQ(values(LWPageNumberType::allInstances()), (std::vector<int32_t>{0, 1, 2, 4, 5, 3, 6, 7, 8, 9}));
  EXPECT_EQ(LWMarkerType::defaultInstance()->value(), 65535);
  EXPECT_EQ(LWLanguage::allInstances()->count(), 59u);
  pf::Ref<pf::Array> encodings = LWEncoding::allInstances();
  // Asserted because the indexes 21 and 22 are used next. They fix "Auto-Detect", with value
  // 65535, in the middle of the list and directly before "ASCII".
  ASSERT_EQ(encodings->count(), 47u);
  EXPECT_EQ(dynamic_cast<LWEncoding*>(encodings->objectAtIndex(21))->lwxmlValue(), "Auto-Detect");
  EXPECT_EQ(dynamic_cast<LWEncoding*>(encodings->objectAtIndex(21))->value(), 65535);
  EXPECT_EQ(dynamic_cast<LWEncoding*>(encodings->objectAtIndex(22))->lwxmlValue(), "ASCII");
}

TEST(LWEnum, TagsAndDescriptions) {
  EXPECT_EQ(LWParagraphAlignment::lwxmlTag(), "paragraph-alignment");
  // The tag does not follow from the class name, as this one shows, so renaming a class must not
  // be taken to rename its tag.
  EXPECT_EQ(LWPageStyleType::lwxmlTag(), "page-type");
  EXPECT_EQ(LWCellBorderType::lwxmlTag(), "enum-classname-LWCellBorderType");
  pf::String description = LWLineType::lineTypeWithValue(17)->description();
  // Only the end of the description is fixed; what stands before it is printed on failure.
  EXPECT_TRUE(description.hasSuffix(" value: 17")) << description.utf8();
  pf::LogCapture log;
  // Preset to 99 so that the 0 below proves that the call wrote to it. The base class has no rows
  // of its own: it logs, answers null and reports none.
  uint32_t count = 99;
  EXPECT_EQ(LWEnum::getInstances(&count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(log.contains("LWEnum:getInstances:Should never get here!"));
}

// An alignment written into an element of its owner is that element with the single attribute value; reading it
// back skips whatever the element holds.
TEST(LWEnum, ElementFormAndSkippedContent) {
  const std::string xml = archiveXML(LWParagraphAlignment::alignmentWithValue(3), "alignment");
  const std::string element = "<alignment value='justify'/>";
  // Asserted because the position is used for replacing below, and std::string::replace throws
  // when given npos.
  ASSERT_NE(xml.find(element), std::string::npos) << xml;

  std::string withContent = xml;
  // The nested element carries a value attribute of its own, "start". If inner attributes reached
  // the outer element, the result would no longer be justify. Text and a comment are skipped in
  // the same way.
  withContent.replace(withContent.find(element), element.size(),
                      "<alignment value='justify'><p>text<b value='start'/></p><!-- note --></alignment>");
  // Set to -1 so that the 0 expected below shows that reading has reported success and not merely
  // left the variable alone.
  int32_t error = -1;
  pf::Ref<pf::Object> read = unarchiveXML(withContent, LWParagraphAlignment::xmlBuilder(), &error, "alignment");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(read.get(), LWParagraphAlignment::alignmentWithValue(3));

  // Starts again from the untouched text. An element without the attribute reads like one with an
  // unknown value and gives row 0, not null.
  std::string noValue = xml;
  noValue.replace(noValue.find(element), element.size(), "<alignment/>");
  EXPECT_EQ(unarchiveXML(noValue, LWParagraphAlignment::xmlBuilder(), nullptr, "alignment").get(),
            LWParagraphAlignment::alignmentWithValue(0));
}

TEST(LWEnum, OlderArchivesDecodeIntegersToSharedInstances) {
  pf::LogCapture log;
  EXPECT_EQ(LWParagraphAlignment::instanceWithSequentialValue(2), LWParagraphAlignment::alignmentWithValue(2));
  // An unknown integer in an older archive gives null and a log line, unlike an unknown XML value,
  // which falls back to row 0.
  EXPECT_EQ(LWParagraphAlignment::instanceWithSequentialValue(7), nullptr);
  // Numeric notation answers "arabic" for unknown values by lookup, but not when decoding.
  EXPECT_EQ(LWNumericNotationType::instanceWithSequentialValue(99), nullptr);
  // One line each for 7 and 99; decoding the valid 2 logged nothing. Counted here, before the
  // calls further down could add to it.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(LWParagraphAlignment::alignmentWithValue(3)->sequentialValue(), 3);
  // Cell border types of older documents become stroke types.
  EXPECT_EQ(LWCellBorderType::instanceWithSequentialValue(1), LWStrokeType::strokeTypeWithValue(1));
  EXPECT_EQ(LWCellBorderType::instanceWithSequentialValue(0), LWStrokeType::strokeTypeWithValue(0));
  // 2 is turned into stroke type 0, the same answer as for 0, so these two older values cannot be
  // told apart once read.
  EXPECT_EQ(LWCellBorderType::instanceWithSequentialValue(2), LWStrokeType::strokeTypeWithValue(0));
}

}  // namespace

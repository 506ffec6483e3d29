/*
 * Sends model values through the sequential archiver and back, and checks that archives written
 * with other class chains or field layouts are either read with fallback values or refused.
 * Reading goes through the shared registry; the writing side varies, through a copy of that
 * registry in which the encoder of one type is replaced. Enumerations are compared by pointer,
 * because they read back as shared instances, while other values are compared by type and deep
 * equality or field by field. A refused archive gives a null object and a reason, and the tests
 * search that reason for a phrase to be sure the refusal has the expected cause.
 */
#include <gtest/gtest.h>

#include "ValuesTestSupport.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWDeepEquality.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "model/values/LWBool.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellBorderType.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFloat.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWLanguage.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWMutableTabGroup.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWSequentialValueClasses.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWWrapAroundType.h"
#include "model/values/LWZoomMode.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using pf::Ref;

namespace {

const pf::SequentialClassRegistry& classes() { return LWSequentialValueClasses::registry(); }

// Writes with `writeWith` but reads with classes(), so a caller can imitate another writer while
// the reader stays the same. A failed write is a test failure and returns before `failure` is
// touched. A failed read is not reported here: it only returns null, which lets callers assert
// that an archive is refused.
Ref<pf::Object> roundTrip(const pf::Object* value, const pf::SequentialClassRegistry& writeWith = classes(),
                          std::string* failure = nullptr) {
  std::string reason;
  Ref<pf::Data> data = pf::SequentialArchiver::archivedDataWithRootObject(value, writeWith, &reason);
  EXPECT_TRUE(data) << reason;
  if (!data) return nullptr;
  Ref<pf::Object> back = pf::SequentialUnarchiver::unarchiveObjectWithData(*data, classes(), &reason);
  // Copied after a successful read too. An empty reason beside a null result therefore means that
  // the value itself read as nil, not that the archive was refused.
  if (failure) *failure = reason;
  return back;
}

// Type and leader are given as sequential values and resolved to instances before the tab is
// built.
Ref<LWTab> tab(int32_t type, float position, char16_t alignment, int32_t leader, uint32_t identification) {
  return LWTab::tabWithType(LWTabType::instanceWithSequentialValue(type), position, alignment,
                            LWTabLeaderType::instanceWithSequentialValue(leader), identification);
}

// The numbers are distinct where a mix-up is likely, such as 2.5 for the line width and -2.5 for
// the vertical position, so fields read in the wrong order show up. They are also exact as floats
// (80.5, 0.25), which lets the tests compare them with EXPECT_EQ.
Ref<LWInlineImage> inlineImage() {
  Ref<LWImageData> data = LWImageData::imageDataWithData(pf::Data::withBytes("\x89PNG....", 8), "png");
  return pf::make<LWInlineImage>(data, 0, LWImageFittingType::instanceWithSequentialValue(1), pf::Size{120, 80.5f},
                                 pf::Size{0.5f, 0.25f}, pf::Point{-3, 4}, LWFrameType::instanceWithSequentialValue(1),
                                 2.5f, LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1),
                                 LWFillType::instanceWithSequentialValue(1), LWXMLColor::colorWithCalibratedWhite(1, 1),
                                 true, false, -2.5f, pf::String(), pf::String(),
                                 LWWrapAroundType::instanceWithSequentialValue(0), 1, 1);
}

// Writes objects of type T under another chain and encoder, as older writers did.
template <class T>
pf::SequentialClassRegistry writerWith(std::vector<pf::SequentialClassVersion> chain,
                                       pf::SequentialClassRegistry::Encoder encoder) {
  // Works on a copy, so the shared registry that reads the data back keeps its own entry for T.
  // Objects nested in the value, such as the type of a tab, still use the encoders copied from the
  // shared registry.
  pf::SequentialClassRegistry registry(classes());
  registry.addEncodable(typeid(T), std::move(chain), std::move(encoder));
  return registry;
}

template <class T>
void expectEveryInstanceRoundTrips() {
  Ref<pf::Array> instances = T::allInstances();
  for (const Ref<pf::Object>& instance : *instances) {
    Ref<pf::Object> back = roundTrip(instance.get());
    // Compares pointers instead of calling isEqual: a reader that built an equal but separate
    // object would fail here.
    EXPECT_EQ(back.get(), instance.get()) << T::kClassName;
  }
}

}  // namespace

TEST(LWSequentialValueClasses, EnumerationsReadBackAsTheirSharedInstances) {
  expectEveryInstanceRoundTrips<LWBool>();
  expectEveryInstanceRoundTrips<LWParagraphAlignment>();
  expectEveryInstanceRoundTrips<LWMarkerType>();
  expectEveryInstanceRoundTrips<LWLanguage>();
  expectEveryInstanceRoundTrips<LWBackgroundImagePositioning>();
  expectEveryInstanceRoundTrips<LWZoomMode>();
  expectEveryInstanceRoundTrips<LWStrokeType>();

  // An older cell border type reads as a stroke type; an unknown value reads as nil (and is logged).
  auto asCellBorderType = writerWith<LWStrokeType>(
      {{"LWCellBorderType", 0}, {"LWEnum", 0}, {"NSObject", 0}},
      [](const pf::Object& o, pf::SequentialArchiver& coder) { coder.encodeInt(static_cast<const LWEnum&>(o).value()); });
  // The number is translated by class name and not simply passed on: under the older name a
  // written 1 reads as stroke type 1, but a written 2 reads as stroke type 0.
  EXPECT_EQ(roundTrip(LWStrokeType::strokeTypeWithValue(1), asCellBorderType).get(),
            LWStrokeType::strokeTypeWithValue(1));
  EXPECT_EQ(roundTrip(LWStrokeType::strokeTypeWithValue(2), asCellBorderType).get(),
            LWStrokeType::strokeTypeWithValue(0));
  // This encoder ignores its object and writes 77. The alignment passed to the round trip below
  // only selects the encoder by its type.
  auto outOfTable = writerWith<LWParagraphAlignment>(
      {{"LWParagraphAlignment", 0}, {"LWEnum", 0}, {"NSObject", 0}},
      [](const pf::Object&, pf::SequentialArchiver& coder) { coder.encodeInt(77); });
  // Has to exist before the round trip, since the message is logged while the value is being read.
  pf::LogCapture log;
  std::string reason;
  EXPECT_FALSE(roundTrip(LWParagraphAlignment::alignmentWithValue(0), outOfTable, &reason));
  // An unknown enumeration number is not a decoding error: the result is null, the reason stays
  // empty and the log alone tells what happened.
  EXPECT_TRUE(reason.empty());
  EXPECT_TRUE(log.contains("LWEnum:lookupInstance:Can't find instance"));
}

TEST(LWSequentialValueClasses, ValuesRoundTrip) {
  // Kept in scope for the whole test, because the font checked at the end has to come back as a
  // TestFont.
  values_test::TestFontRegistration fonts;
  auto tabs = pf::make<pf::MutableArray>();
  tabs->addObject(tab(2, 36, u'.', 0, 1));
  tabs->addObject(tab(6, 72.5f, u',', 1, 2));
  // Ordinary values stand beside edge cases: the same tabs in an immutable and a mutable group, a
  // font with a default-constructed family, and image data built from a null pointer. The font
  // check below picks entry 10 by index, so an entry inserted before it would shift that index.
  const Ref<pf::Object> values[] = {
      LWFloat::floatWithNumber(12.75f),
      LWOpenTypeFeatures::featuresWithValue(0x1041),
      tab(6, 72.5f, u',', 4, 7),
      LWTabGroup::groupWithTabs(tabs.get()),
      pf::make<LWMutableTabGroup>(tabs.get()),
      LWParagraphMargins::marginsWithStart(10, -20.5f, 3),
      pf::make<LWLineSpacing>(1, 14),
      pf::make<LWBackgroundColor>(LWXMLColor::colorWithCalibratedRed(0.5f, 0.25f, 1, 1), true),
      LWBackgroundColor::clearColor(),
      LWCellBorder::cellBorderWithBorderType(1, 2.5f, LWXMLColor::colorWithDeviceCyan(0.1f, 0.2f, 0.3f, 0.4f, 1)),
      LWCharacterFont::characterFontWithFamily("Ezra SIL", "Bold"),
      LWCharacterFont::characterFontWithFamily(pf::String(), "Italic"),
      LWImageData::imageDataWithData(pf::Data::withBytes("GIF89a", 6), "gif"),
      LWImageData::imageDataWithData(nullptr, "missing"),
  };
  for (const Ref<pf::Object>& value : values) {
    std::string reason;
    Ref<pf::Object> back = roundTrip(value.get(), classes(), &reason);
    // Stops the test on null, because the result is dereferenced right after.
    ASSERT_TRUE(back) << value->description().utf8() << ": " << reason;
    // Applied to a reference to a polymorphic class, typeid gives the type of the object itself. A
    // mutable tab group that came back as an immutable one would fail here even with the same
    // tabs.
    const pf::Object& backObject = *back;
    const pf::Object& valueObject = *value;
    EXPECT_EQ(typeid(backObject), typeid(valueObject)) << value->description().utf8();
    EXPECT_TRUE(LWIsDeeplyEqual(back.get(), value.get(), false)) << value->description().utf8();
  }
  // Small capitals from an older archive also set small capitals from capitals.
  auto features = pf::cast<LWOpenTypeFeatures>(roundTrip(LWOpenTypeFeatures::featuresWithValue(0x80).get()));
  ASSERT_TRUE(features);
  // The written bit 0x80 stays and 0x100000 is added to it. The 0x1041 in the list above does not
  // contain 0x80, so that value comes back unchanged.
  EXPECT_EQ(features->value(), 0x100080u);
  // A font stays a font of the registered class, the substitution asked for.
  auto font = pf::cast<values_test::TestFont>(roundTrip(values[10].get()));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->family(), pf::String("Ezra SIL"));
}

TEST(LWSequentialValueClasses, InlineImagesByVersion) {
  Ref<LWInlineImage> image = inlineImage();
  auto back = pf::cast<LWInlineImage>(roundTrip(image.get()));
  ASSERT_TRUE(back);
  // The image that is read gets an identification of its own, so the remaining checks go field by
  // field instead of comparing whole images.
  EXPECT_NE(back->iiIdentification(), image->iiIdentification());
  EXPECT_TRUE(LWIsDeeplyEqual(back->imageData(), image->imageData(), false));
  EXPECT_EQ(back->fittingType(), image->fittingType());
  EXPECT_EQ(back->frameSize(), image->frameSize());
  EXPECT_EQ(back->scaling(), image->scaling());
  EXPECT_EQ(back->offsetFromOrigin(), image->offsetFromOrigin());
  EXPECT_EQ(back->frameType(), image->frameType());
  EXPECT_EQ(back->frameLineWidth(), 2.5f);
  EXPECT_TRUE(back->frameLineColor()->isEqual(image->frameLineColor()));
  EXPECT_TRUE(back->fillColor()->isEqual(image->fillColor()));
  EXPECT_TRUE(back->constrainProportions());
  EXPECT_FALSE(back->adjustLineToFit());
  EXPECT_EQ(back->verticalPosition(), -2.5f);
  EXPECT_EQ(back->alpha(), 1.0f);

  // Versions 2 and 3 lack the later fields; versions below 2 held a platform image.
  struct Case {
    int32_t version;
    bool readable;
    bool adjustLineToFit;
  };
  // Version 3 ends with a second flag, written as false, and adjustLineToFit reads as false.
  // Version 2 stops one flag earlier and the field falls back to true. Version 1 is refused,
  // although the same encoder writes its fields.
  for (Case c : {Case{3, true, false}, Case{2, true, true}, Case{1, false, false}}) {
    auto writer = writerWith<LWInlineImage>(
        {{"LWInlineImage", c.version}, {"NSObject", 0}}, [c](const pf::Object& o, pf::SequentialArchiver& coder) {
          auto& i = static_cast<const LWInlineImage&>(o);
          coder.encodeObject(i.imageData());
          coder.encodeInt(i.fittingType()->value());
          // Only the frame size comes from the image. The fixed 1, 1, 0, 0 replace its own
          // numbers, so the frame size is the one part of this run compared after reading.
          for (float v : {i.frameSize().width, i.frameSize().height, 1.0f, 1.0f, 0.0f, 0.0f}) coder.encodeFloat(v);
          coder.encodeInt(i.frameType()->value());
          coder.encodeFloat(i.frameLineWidth());
          coder.encodeObject(i.frameLineColor());
          coder.encodeObject(i.fillColor());
          // This flag is not adjustLineToFit: a version 2 archive ends here with false, yet that
          // field then reads as true.
          coder.encodeBool(false);
          if (c.version >= 3) coder.encodeBool(false);
        });
    std::string reason;
    auto old = pf::cast<LWInlineImage>(roundTrip(image.get(), writer, &reason));
    EXPECT_EQ(bool(old), c.readable) << c.version << ": " << reason;
    if (!old) {
      // Makes sure that the refusal comes from the class version and not from some other mismatch
      // in the data.
      EXPECT_NE(reason.find("holds a platform image"), std::string::npos);
      continue;
    }
    EXPECT_EQ(old->adjustLineToFit(), c.adjustLineToFit);
    // Neither version carries a vertical position, so it reads as 0 although the source image has
    // -2.5.
    EXPECT_EQ(old->verticalPosition(), 0.0f);
    EXPECT_EQ(old->frameSize(), image->frameSize());
  }
}

TEST(LWSequentialValueClasses, OlderTabsAndWrongContents) {
  // A tab of class version 0 has no alignment character: it reads as ".".
  auto version0 = writerWith<LWTab>({{"LWTab", 0}, {"NSObject", 0}}, [](const pf::Object& o, pf::SequentialArchiver& coder) {
    // Writes the fields of a tab in order but leaves out the alignment character.
    auto& t = static_cast<const LWTab&>(o);
    coder.encodeObject(t.type());
    coder.encodeFloat(t.position());
    coder.encodeObject(t.leaderType());
    coder.encodeUnsignedInt(t.identification());
  });
  // The source tab has ',' as its alignment character. The encoder drops it, so the '.' expected
  // below can only come from the reader.
  auto old = pf::cast<LWTab>(roundTrip(tab(6, 20, u',', 2, 5).get(), version0));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->alignmentCharacter(), u'.');
  // The identification is written last, so getting 5 back shows that the reader stayed in step
  // despite the absent field.
  EXPECT_EQ(old->identification(), 5u);

  // A tab group whose array holds a string, and a cell border without a colour, are refused.
  auto strings = pf::make<pf::MutableArray>();
  strings->addObject(pf::box("not a tab"));
  // The empty group merely selects the encoder by its type. What gets written is the array with
  // the string in it.
  auto group = LWTabGroup::groupWithTabs(pf::make<pf::MutableArray>().get());
  auto stringGroup = writerWith<LWTabGroup>(
      {{"LWTabGroup", 0}, {"NSObject", 0}},
      [strings](const pf::Object&, pf::SequentialArchiver& coder) { coder.encodeObject(strings.get()); });
  std::string reason;
  EXPECT_FALSE(roundTrip(group.get(), stringGroup, &reason));
  EXPECT_NE(reason.find("tab array holds something else"), std::string::npos) << reason;
  // The border passed in does have a colour, but this encoder ignores it and writes 1, 1 and a
  // null object, so that the colour is the one thing lacking.
  auto noColour = writerWith<LWCellBorder>(
      {{"LWCellBorder", 0}, {"NSObject", 0}}, [](const pf::Object&, pf::SequentialArchiver& coder) {
        coder.encodeInt(1);
        coder.encodeFloat(1);
        coder.encodeObject(nullptr);
      });
  EXPECT_FALSE(roundTrip(LWCellBorder::cellBorderWithBorderType(1, 1, LWXMLColor::blackColor()).get(), noColour,
                         &reason));
  // The round trip has overwritten the reason left by the tab group, so this search sees the
  // second refusal.
  EXPECT_NE(reason.find("colour missing"), std::string::npos) << reason;
}

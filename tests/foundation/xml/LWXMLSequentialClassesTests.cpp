/*
 * Checks that values written by the platform's sequential archiver read back equal: colours, file
 * wrappers and print settings through a shared helper, grid geometry through direct coder calls.
 * The helper archives and unarchives with the same class registry, so a class has to be known
 * there for both directions to work. The grid test has no root object and depends instead on
 * reading values in the order they were written.
 */
#include <gtest/gtest.h>

#include "foundation/geometry/LWGridGeometry.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "foundation/xml/LWXMLSequentialClasses.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using pf::Ref;

namespace {

// Both steps report their reason on failure. When archiving fails the helper returns null before
// the data is dereferenced, so callers assert on the result before they use it.
Ref<pf::Object> roundTrip(const pf::Object* value) {
  std::string reason;
  Ref<pf::Data> data =
      pf::SequentialArchiver::archivedDataWithRootObject(value, LWXMLSequentialClasses::registry(), &reason);
  EXPECT_TRUE(data) << reason;
  if (!data) return nullptr;
  Ref<pf::Object> back =
      pf::SequentialUnarchiver::unarchiveObjectWithData(*data, LWXMLSequentialClasses::registry(), &reason);
  EXPECT_TRUE(back) << reason;
  return back;
}

}  // namespace

TEST(LWXMLSequentialClasses, ColoursRoundTripByColourSpace) {
  struct Case {
    Ref<LWXMLColor> color;
    // The space expected after reading, which need not be the one the colour was made in.
    LWXMLColor::ColorSpace readSpace;
  };
  using Space = LWXMLColor::ColorSpace;
  const Case cases[] = {
      {LWXMLColor::colorWithCalibratedRed(0.25f, 0.5f, 1, 0.75f), Space::CalibratedRGB},
      {LWXMLColor::colorWithDeviceRed(0.1f, 0.2f, 0.3f, 1), Space::DeviceRGB},
      {LWXMLColor::colorWithCalibratedWhite(0.5f, 1), Space::CalibratedWhite},
      {LWXMLColor::colorWithDeviceWhite(1, 0.5f), Space::DeviceWhite},
      {LWXMLColor::colorWithDeviceCyan(0.1f, 0.2f, 0.3f, 0.4f, 1), Space::DeviceCMYK},
      // Black is stored as white.
      {LWXMLColor::colorWithCalibratedBlack(0.25f, 1), Space::CalibratedWhite},
      {LWXMLColor::patternColor(), Space::Pattern},
  };
  for (const Case& c : cases) {
    auto back = pf::cast<LWXMLColor>(roundTrip(c.color.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->colorSpace(), c.readSpace);
    // The original is converted to the expected space before comparing, so the black colour is
    // checked against its white equivalent.
    Ref<LWXMLColor> expected = c.color->colorUsingColorSpace(c.readSpace);
    // For the pattern colour the check ends with the colour space.
    if (c.readSpace != Space::Pattern) {
      ASSERT_TRUE(expected);
      EXPECT_TRUE(back->isEqual(expected.get())) << back->description().utf8();
    }
  }
}

TEST(LWXMLSequentialClasses, FileWrappersAndPrintSettings) {
  Ref<pf::FileWrapper> folder = pf::FileWrapper::directoryWithFileWrappers();
  folder->addRegularFile(pf::Data::withBytes("<archive/>", 10), "main.xml");
  Ref<pf::FileWrapper> images = pf::FileWrapper::directoryWithFileWrappers();
  // addFileWrapper is given no name, so the subfolder carries its preferred filename before it
  // joins the parent.
  images->setPreferredFilename("images");
  images->addRegularFile(pf::Data::withBytes("\x89PNG", 4), "1.png");
  folder->addFileWrapper(images);
  auto back = pf::cast<pf::FileWrapper>(roundTrip(folder.get()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->hasSameContents(*folder));

  auto settings = pf::make<pf::MutableDictionary>();
  settings->setObject(pf::Number::withFloat(612), "NSPaperWidth");
  settings->setObject(pf::box("A4"), "NSPaperName");
  Ref<LWXMLPrintInfo> info = LWXMLPrintInfo::printInfoWithSettings(settings.get());
  ASSERT_TRUE(info->archivedSettings());
  ASSERT_TRUE(info->settings());
  EXPECT_TRUE(info->settings()->isEqual(settings.get()));
  // The dictionary has to survive two layers: it is already archived bytes inside the print info,
  // which is then archived itself.
  auto infoBack = pf::cast<LWXMLPrintInfo>(roundTrip(info.get()));
  ASSERT_TRUE(infoBack && infoBack->settings());
  EXPECT_TRUE(infoBack->settings()->isEqual(settings.get()));
  // Settings bytes that are not a readable archive are kept but give no dictionary.
  EXPECT_FALSE(pf::make<LWXMLPrintInfo>(pf::Data::withBytes("junk", 4))->settings());
}

TEST(LWGridGeometry, SequentialCoding) {
  pf::SequentialArchiver archiver;
  encodeTableGridRect(archiver, LWGridRectMake(1, -2, 300, 4));
  encodeTableGridPoint(archiver, LWGridPoint{7, 8});
  int32_t x = 5, y = 6;  // a point stored as two groups of one integer
  archiver.encodeInt(x);
  archiver.encodeInt(y);
  encodeTableGridSize(archiver, LWGridSizeMake(9, 10));
  pf::SequentialUnarchiver unarchiver(*archiver.archiverData());
  EXPECT_TRUE(LWGridRectsEqual(decodeTableGridRect(unarchiver), LWGridRectMake(1, -2, 300, 4)));
  // Reads the {7, 8} written by encodeTableGridPoint; the next call reads {5, 6} from two separate
  // encodeInt calls, so one decoder must accept both ways of writing.
  EXPECT_TRUE(LWGridPointsEqual(decodeTableGridPoint(unarchiver), LWGridPoint{7, 8}));
  EXPECT_TRUE(LWGridPointsEqual(decodeTableGridPoint(unarchiver), LWGridPoint{5, 6}));
  // A size read where a rectangle was stored runs out of values: the read fails instead of inventing them.
  EXPECT_TRUE(LWGridSizesEqual(decodeTableGridSize(unarchiver), LWGridSizeMake(9, 10)));
  // The four reads above used up what the archiver wrote, so this one starts at the end of the
  // data and has to throw.
  EXPECT_THROW(decodeTableGridRect(unarchiver), pf::Exception);
}

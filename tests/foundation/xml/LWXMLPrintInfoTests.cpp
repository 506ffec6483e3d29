/*
 * Reads paper size, margins and orientation out of a print info's stored settings and checks that
 * a missing or unusable value gives way to its default, field by field. Setting the page yields a
 * new print info and leaves the receiver as it was, unless the stored settings already match. The
 * settings also travel through the sequential archiver, including a paper size boxed as two
 * doubles. The default paper depends on the locale in the environment, so tests either ask for it
 * at run time or set LC_ALL themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/xml/LWXMLPrintInfo.h"
#include "foundation/xml/LWXMLSequentialClasses.h"
#include "foundation/xml/LWXMLSizeValue.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

using pf::Ref;
using pf::Size;
using Margins = LWXMLPrintInfo::Margins;

namespace {

// A null argument leaves its key out of the settings, so a case can test a missing field. The
// paper name is stored each time and serves as the unrelated setting that must outlive a page
// change.
Ref<LWXMLPrintInfo> withPaper(Ref<pf::Object> paper, Ref<pf::Object> left = nullptr,
                              Ref<pf::Object> orientation = nullptr) {
  auto settings = pf::make<pf::MutableDictionary>();
  settings->setObject(pf::box("A4"), "NSPaperName");
  if (paper) settings->setObject(paper, "NSPaperSize");
  if (left) settings->setObject(left, "NSLeftMargin");
  if (orientation) settings->setObject(orientation, "NSOrientation");
  return LWXMLPrintInfo::printInfoWithSettings(settings.get());
}

Ref<pf::Object> size(float w, float h) { return pf::make<LWXMLSizeValue>(Size{w, h}); }

// A size as a 64-bit writer boxes it: "{CGSize=dd}".
class WideSize final : public pf::Object {};

}  // namespace

TEST(LWXMLPrintInfo, PageFieldsComeFromTheStoredSettingsOrTheDefaults) {
  // Asked for at run time because the answer depends on the machine's locale; the assertion below
  // limits it to the two known sizes.
  const Size paper = LWXMLPrintInfo::defaultPaperSize();
  ASSERT_TRUE(paper == LWXMLPrintInfo::A4PaperSize || paper == LWXMLPrintInfo::LetterPaperSize);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Paper is accepted or refused as a whole: 595 by 0 gives the full default, not a repaired side.
  // A margin of 0 is kept, while -5 and NaN become 72. One bad field does not spoil the others:
  // orientation 7 reads as 0, yet its 500 by 700 paper stays.
  struct Case {
    const char* what;
    Ref<LWXMLPrintInfo> info;
    Size paper;
    float left;
    int32_t orientation;
  } cases[] = {
      {"no settings", pf::make<LWXMLPrintInfo>(), paper, 72, 0},
      {"unreadable settings", pf::make<LWXMLPrintInfo>(pf::Data::withBytes("junk", 4)), paper, 72, 0},
      {"stored", withPaper(size(612, 1008), pf::Number::withFloat(36), pf::Number::withInt(1)), {612, 1008}, 36, 1},
      {"missing paper", withPaper(nullptr, pf::Number::withDouble(0)), paper, 0, 0},
      {"zero paper", withPaper(size(0, 0)), paper, 72, 0},
      {"one zero side", withPaper(size(595, 0)), paper, 72, 0},
      {"negative", withPaper(size(-595, 842), pf::Number::withFloat(-5)), paper, 72, 0},
      {"not finite", withPaper(size(nan, inf), pf::Number::withFloat(nan)), paper, 72, 0},
      {"outsized", withPaper(size(1e9f, 842)), paper, 72, 0},
      {"paper of another kind", withPaper(pf::box("A4")), paper, 72, 0},
      {"odd orientation", withPaper(size(500, 700), nullptr, pf::Number::withInt(7)), {500, 700}, 72, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.info->paperSize(), c.paper);
    EXPECT_EQ(c.info->margins().left, c.left);
    // No case stores a top margin, so each one must show the default of 90.
    EXPECT_EQ(c.info->margins().top, 90);
    EXPECT_EQ(c.info->orientation(), c.orientation);
  }
}

TEST(LWXMLPrintInfo, SettingThePageKeepsTheOtherSettingsAndSurvivesArchiving) {
  Ref<LWXMLPrintInfo> info = withPaper(nullptr);
  Ref<LWXMLPrintInfo> set = info->printInfoBySettingPage(Size{500, 700}, Margins{0, 0, 0, 0}, 0);
  EXPECT_EQ(set->paperSize(), (Size{500, 700}));
  EXPECT_EQ(set->margins(), (Margins{0, 0, 0, 0}));
  EXPECT_EQ(set->settings()->stringForKey("NSPaperName"), "A4");
  EXPECT_EQ(info->paperSize(), LWXMLPrintInfo::defaultPaperSize());  // the receiver is unchanged
  // Already holding them: the same object.
  EXPECT_EQ(set->printInfoBySettingPage(Size{500, 700}, Margins{0, 0, 0, 0}, 0).get(), set.get());
  // Defaults that were never stored get stored.
  Ref<LWXMLPrintInfo> blank = pf::make<LWXMLPrintInfo>();
  // The values passed in are the ones blank already reports. The shortcut that returns the same
  // object therefore has to compare with what is stored, not with what the getters answer.
  Ref<LWXMLPrintInfo> stored = blank->printInfoBySettingPage(blank->paperSize(), blank->margins(), 0);
  EXPECT_NE(stored.get(), blank.get());
  EXPECT_TRUE(stored->settings()->objectForKey("NSPaperSize"));

  // Through the platform's sequential form (a print info inside an archive) and back.
  const pf::SequentialClassRegistry& classes = LWXMLSequentialClasses::registry();
  // Writing and reading use the same registry, since the archive names its classes and the reader
  // has to find them again.
  Ref<pf::Data> data = pf::SequentialArchiver::archivedDataWithRootObject(set.get(), classes);
  ASSERT_TRUE(data);
  auto back = pf::cast<LWXMLPrintInfo>(pf::SequentialUnarchiver::unarchiveObjectWithData(*data, classes));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->paperSize(), (Size{500, 700}));
  EXPECT_EQ(back->margins(), (Margins{0, 0, 0, 0}));
  // Unreadable stored bytes are replaced by the page fields alone.
  Ref<LWXMLPrintInfo> junk = pf::make<LWXMLPrintInfo>(pf::Data::withBytes("junk", 4));
  // The paper comes back as 400 by 600 although orientation is 1: the sides are returned as set,
  // not swapped.
  EXPECT_EQ(junk->printInfoBySettingPage(Size{400, 600}, LWXMLPrintInfo::DefaultMargins, 1)->paperSize(),
            (Size{400, 600}));
}

TEST(LWXMLPrintInfo, ReadsThePaperSizeOfSixtyFourBitWriters) {
  // A copy, so that registering WideSize does not change the registry the other tests use.
  pf::SequentialClassRegistry classes(LWXMLSequentialClasses::registry());
  // WideSize is written under the class names NSValue and NSObject, so its own name stays out of
  // the archive.
  classes.addEncodable(typeid(WideSize), {{"NSValue", 0}, {"NSObject", 0}},
                       [](const pf::Object&, pf::SequentialArchiver& coder) {
                         // The struct's layout has to match the type string, two doubles in a row,
                         // because the archiver gets only an untyped pointer. The type string goes
                         // first, as the description of the value that follows.
                         struct { double w, h; } v{612, 792};
                         coder.encodeCString("{CGSize=dd}");
                         coder.encodeValueOfObjCType("{CGSize=dd}", &v);
                       });
  auto settings = pf::make<pf::MutableDictionary>();
  settings->setObject(pf::make<WideSize>(), "NSPaperSize");
  Ref<pf::Data> data = pf::SequentialArchiver::archivedDataWithRootObject(settings.get(), classes);
  ASSERT_TRUE(data);
  // The print info is handed nothing but the bytes. The local registry helped to write them and
  // plays no part in reading them.
  EXPECT_EQ(pf::make<LWXMLPrintInfo>(data)->paperSize(), LWXMLPrintInfo::LetterPaperSize);
}

TEST(LWXMLPrintInfo, DefaultPaperFollowsTheLocaleRegion) {
  // The region after the underscore decides, without any encoding or modifier: "de_DE@euro" counts
  // as DE and gets A4. US and CA get Letter; a locale with no region, such as "en" or "C", or with
  // an unknown one gets A4.
  struct Case {
    const char* locale;
    Size paper;
  } cases[] = {
      {"en_US.UTF-8", LWXMLPrintInfo::LetterPaperSize}, {"fr_CA", LWXMLPrintInfo::LetterPaperSize},
      {"he_IL.UTF-8", LWXMLPrintInfo::A4PaperSize},     {"de_DE@euro", LWXMLPrintInfo::A4PaperSize},
      {"en_GB", LWXMLPrintInfo::A4PaperSize},           {"C", LWXMLPrintInfo::A4PaperSize},
      {"POSIX", LWXMLPrintInfo::A4PaperSize},           {"en", LWXMLPrintInfo::A4PaperSize},
      {"", LWXMLPrintInfo::A4PaperSize},                {"xx_ZZZZ", LWXMLPrintInfo::A4PaperSize},
  };
  for (const Case& c : cases) EXPECT_EQ(LWXMLPrintInfo::defaultPaperSizeForLocale(c.locale), c.paper) << c.locale;

  const char* old = std::getenv("LC_ALL");
  // Copied before the first setenv, which may invalidate the pointer that getenv returned.
  std::string kept = old ? old : "";
  setenv("LC_ALL", "en_US.UTF-8", 1);
  // Two print infos made under different locales must differ within one process, so the default
  // can't be worked out once and then kept.
  EXPECT_EQ(pf::make<LWXMLPrintInfo>()->paperSize(), LWXMLPrintInfo::LetterPaperSize);
  setenv("LC_ALL", "he_IL.UTF-8", 1);
  EXPECT_EQ(pf::make<LWXMLPrintInfo>()->paperSize(), LWXMLPrintInfo::A4PaperSize);
  // Later tests in this process need the old environment back. A variable that was not set is
  // removed, not left empty. The checks above are EXPECTs, so a failure still reaches this line.
  if (old) setenv("LC_ALL", kept.c_str(), 1); else unsetenv("LC_ALL");
}

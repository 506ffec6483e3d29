/*
 * Checks two dictionary-backed document values, the page setup and the document information, by
 * writing them out, reading them back and reading older or incomplete forms. Reading also repairs:
 * a missing background colour is supplied, and a variable list of the wrong length is brought to
 * twenty entries. The document information additionally counts its changes and keeps template data
 * in side files, so its tests inspect the written package too. XML and the older sequential
 * archive are both covered.
 */
#include <gtest/gtest.h>

#include "model/document/LWTavrenDocumentSetup.h"
#include "model/storage/LWXMLMappings.h"
#include "model/values/LWBool.h"
#include "model/values/LWSequentialValueClasses.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/ImageFixtures.h"

using namespace imagefixtures;

namespace {

// The package is handed out on request so that a test can look at the side files as well as at the
// value read back from them.
pf::Ref<pf::Object> roundTrip(const pf::Object* value, pf::Ref<LWXMLObjectBuilding> builder,
                              pf::Ref<pf::FileWrapper>* package = nullptr) {
  auto wrapper = values_test::archive(value);
  if (package) *package = wrapper;
  return values_test::unarchive(wrapper, std::move(builder));
}

}  // namespace

TEST(LWTavrenDocumentSetup, RoundTripRepairAndOldMargins) {
  auto setup = LWTavrenDocumentSetup::defaultDocumentSetup();
  setup->setBindingDirection(LWParagraphDirection::paragraphDirectionWithIsRTL(true));
  setup->setBackgroundColorOn(true);
  setup->setBackgroundColor(LWXMLColor::colorWithCalibratedRed(0.5f, 0.25f, 0, 1));
  auto back = pf::cast<LWTavrenDocumentSetup>(roundTrip(setup.get(), LWTavrenDocumentSetup::xmlBuilder()));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(setup.get(), false)) << values_test::valueXML(setup.get());
  EXPECT_TRUE(back->backgroundColorOn());

  // An old dictionary: margins, a background flag stored as a number, no colour.
  auto read = pf::cast<LWTavrenDocumentSetup>(values_test::readValueXML(
      "<dictionary><inner-margin value='72'/><outer-margin value='54'/><top-margin value='36'/>"
      "<bottom-margin value='36'/><facing-pages value='yes'/></dictionary>",
      LWTavrenDocumentSetup::xmlBuilder()));
  ASSERT_TRUE(read);
  // The colour is filled in even though the background is off and the input names none, so callers
  // can read it without a null check.
  EXPECT_FALSE(read->backgroundColorOn());
  ASSERT_TRUE(read->backgroundColor());
  auto margins = read->producePost29MarginsAndOrientation();
  // The old inner and outer margins become the last two values, outer 54 before inner 72, while
  // top and bottom keep their 36.
  EXPECT_TRUE(margins->isEqual(pf::make<LWPageMarginsAndOrientation>(true, false, 36, 36, 54, 72).get()))
      << margins->description().utf8();
  // A copy does not carry the old margins over.
  EXPECT_FALSE(LWTavrenDocumentSetup::initWithDocumentSetup(*read)->dictionary()->objectForKey(kDSLeftMarginKey));
}

TEST(LWTavrenDocumentInfo, DefaultsVariablesAndTheChangeCounter) {
  auto info = pf::make<LWTavrenDocumentInfo>();
  ASSERT_EQ(info->variablesArray()->count(), 20u);
  EXPECT_EQ(info->variableWithIndex(0), pf::String("<title>"));
  // The numbering in the placeholder names starts at 1, so the last index, 19, is called 20. An
  // index past the end reads as an empty string.
  EXPECT_EQ(info->variableWithIndex(19), pf::String("<variable#20>"));
  EXPECT_EQ(info->variableWithIndex(20), pf::String(""));
  const int32_t count = info->changeCount();
  // Index 20 is one past the end, so the write is dropped and must not count as a change either.
  info->setVariable("x", 20);
  EXPECT_EQ(info->changeCount(), count);
  info->setVariable("Report", 0);
  EXPECT_EQ(info->changeCount(), count + 1);
  EXPECT_EQ(info->variableWithIndex(0), pf::String("Report"));
  // Template data is left out of the counter, so setting it does not mark the document information
  // as changed.
  info->setTemplateDescription("not counted");
  EXPECT_EQ(info->changeCount(), count + 1);

  auto old = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"diTitle", pf::box("Old title")}});
  auto fromOld = pf::make<LWTavrenDocumentInfo>(old.get());
  // The old title key is moved into variable 0 and removed from the dictionary, which leaves one
  // place where the title is kept.
  EXPECT_EQ(fromOld->variableWithIndex(0), pf::String("Old title"));
  EXPECT_FALSE(fromOld->dictionary()->objectForKey("diTitle"));

  auto copy = info->infoCopy();
  // The copy needs a variable list of its own. With a shared list, this write would appear in the
  // original too.
  copy->setVariable("Changed", 1);
  EXPECT_EQ(info->variableWithIndex(1), pf::String("<subject>"));
}

TEST(LWTavrenDocumentInfo, RoundTripWithTemplateSideFiles) {
  auto info = pf::make<LWTavrenDocumentInfo>();
  info->setVariable("Title", 0);
  info->setKeywords("k1, k2");
  // The accented letter checks that the description's text file is written and read with the same
  // encoding.
  info->setTemplateDescription(u"A template \u00E9");
  info->setTemplateImage(pf::Image::withData(toData(makePNG(solid(8, 4, {1, 2, 3, 255}))), "png"));
  pf::Ref<pf::FileWrapper> package;
  auto back = pf::cast<LWTavrenDocumentInfo>(roundTrip(info.get(), LWTavrenDocumentInfo::xmlBuilder(), &package));
  ASSERT_TRUE(back);
  ASSERT_TRUE(package->isDirectory());
  auto* folder = package->fileWrapperForKey("Template info");
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->fileWrapperForKey("template-image.png"));
  EXPECT_TRUE(folder->fileWrapperForKey("template-description.txt"));
  EXPECT_TRUE(back->isDeeplyEqual(info.get(), false));
  EXPECT_EQ(back->templateDescription(), pf::String(u"A template \u00E9"));
  ASSERT_TRUE(back->templateImage());
  // The size is taken from the image read back, so it shows that the PNG side file holds a picture
  // that can be decoded.
  EXPECT_EQ(back->templateImage()->size(), (pf::Size{8, 4}));

  // A PDF preview keeps its own bytes as "pdf".
  info->setTemplateImage(pf::Image::withData(toData(makePDF(100, 50)), "pdf"));
  pf::String type;
  // The type comes back through the out parameter and names the format of the bytes returned.
  ASSERT_TRUE(info->getBestImageData(&type));
  EXPECT_EQ(type, pf::String("pdf"));

  // Without template information no side files are written.
  info->clearTemplateInfo();
  auto plainPackage = values_test::archive(info.get());
  // A package without side files need not be a directory, so the folder is looked up just when it
  // is one.
  EXPECT_FALSE(plainPackage->isDirectory() && plainPackage->fileWrapperForKey("Template info"));
}

TEST(LWTavrenDocumentInfo, ShortOrForeignVariableListsAreCompleted) {
  auto read = pf::cast<LWTavrenDocumentInfo>(values_test::readValueXML(
      "<variables><variable>One</variable><variable>Two</variable></variables><keywords>kw</keywords>",
      LWTavrenDocumentInfo::xmlBuilder()));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->variablesArray()->count(), 20u);
  EXPECT_EQ(read->variableWithIndex(1), pf::String("Two"));
  // The two stored values keep their places and the defaults fill in from index 2, so the third
  // entry is the default for that position and not the first default again. The missing category
  // gets its default in the same way.
  EXPECT_EQ(read->variableWithIndex(2), pf::String("<author>"));
  EXPECT_EQ(read->variableWithIndex(19), pf::String("<variable#20>"));
  EXPECT_EQ(read->keywords(), pf::String("kw"));
  EXPECT_EQ(read->category(), pf::String("<category>"));
  // Twenty-five variables are cut to twenty.
  std::string many = "<variables>";
  // Five entries more than the list holds, to reach the branch that shortens it.
  for (int i = 0; i < 25; ++i) many += "<variable>v</variable>";
  auto cut = pf::cast<LWTavrenDocumentInfo>(values_test::readValueXML(many + "</variables>", LWTavrenDocumentInfo::xmlBuilder()));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->variablesArray()->count(), 20u);
}

TEST(LWTavrenDocumentInfo, OldSequentialFormsAreRepaired) {
  // An old info whose stored variable list is short, and an old setup without a background colour.
  auto variables = pf::make<pf::MutableArray>();
  variables->addObject(pf::box("Kept"));
  auto stored = pf::make<pf::MutableDictionary>();
  stored->setObject(variables, "diDocumentVariables");
  // This one keeps its default variables and checks the plain sequential round trip; the short
  // list is used further down.
  auto info = pf::make<LWTavrenDocumentInfo>();
  std::string reason;
  auto data = pf::SequentialArchiver::archivedDataWithRootObject(info.get(), LWSequentialValueClasses::registry(), &reason);
  ASSERT_TRUE(data) << reason;
  auto back = pf::cast<LWTavrenDocumentInfo>(
      pf::SequentialUnarchiver::unarchiveObjectWithData(*data, LWSequentialValueClasses::registry(), &reason));
  ASSERT_TRUE(back) << reason;
  EXPECT_TRUE(back->isDeeplyEqual(info.get(), false));

  // The constructor completes the list without an archive being involved. Index 5 already gets a
  // numbered placeholder, since the named ones, such as title and author, come before it.
  auto shortInfo = pf::make<LWTavrenDocumentInfo>(stored.get());
  EXPECT_EQ(shortInfo->variableWithIndex(0), pf::String("Kept"));
  EXPECT_EQ(shortInfo->variableWithIndex(5), pf::String("<variable#6>"));

  auto setupDictionary = pf::make<pf::MutableDictionary>();
  // The flag is a plain number here, as in old dictionaries, and no colour is stored with it.
  // After the trip it must read as a boolean and a colour must be present.
  setupDictionary->setObject(pf::Number::withInt(1), kDSBackgroundColorOnKey);
  auto setup = LWTavrenDocumentSetup::setupWithStoredDictionary(setupDictionary.get());
  auto setupData = pf::SequentialArchiver::archivedDataWithRootObject(setup.get(), LWSequentialValueClasses::registry(), &reason);
  ASSERT_TRUE(setupData) << reason;
  auto setupBack = pf::cast<LWTavrenDocumentSetup>(
      pf::SequentialUnarchiver::unarchiveObjectWithData(*setupData, LWSequentialValueClasses::registry(), &reason));
  ASSERT_TRUE(setupBack) << reason;
  EXPECT_TRUE(setupBack->backgroundColorOn());
  EXPECT_TRUE(setupBack->backgroundColor());
}

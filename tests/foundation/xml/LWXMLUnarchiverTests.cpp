/*
 * Drives the XML unarchiver from archive to finished object and checks the result, the error code
 * and the version delta. Most tests build a small XML text or package in memory, pick a root
 * builder and go through the helpers below, which set up an unarchiver, run it once and collect
 * its outcome; others use the static entry points for wrappers, packaged data and legacy data.
 * Builders are nested in tables or wrapped in array and dictionary builders to reach the one under
 * test. Some tests reuse one builder over many elements or documents, because builders remember
 * earlier lookups and a stale memory would show only then. The last test builds the serialised
 * package format byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "XMLTestModel.h"
#include "foundation/xml/LWEXMParserDelegate.h"
#include "foundation/xml/LWNSDataZip.h"
#include "foundation/xml/LWXMLDummyTagBuilder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSDataBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "foundation/xml/LWXMLNSSetBuilder.h"
#include "foundation/xml/LWXMLParser.h"
#include "foundation/xml/LWXMLSequentialClasses.h"
#include "foundation/xml/LWXMLSerializedFileWrapper.h"
#include "foundation/xml/LWXMLTagAttributesRetainer.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using namespace xmltest;
using pf::String;

namespace {

// The view carries the length, so contents with zero bytes, such as gzip output held in a
// std::string, are passed on whole.
Ref<pf::Data> bytes(std::string_view s) { return pf::Data::withBytes(s.data(), s.size()); }
// Null gives the empty string, so a missing object turns up as a failed comparison instead of a
// crash. It also means that missing and empty data look alike here.
std::string str(const pf::Data* d) {
  return d ? std::string(reinterpret_cast<const char*>(d->bytes()), d->length()) : "";
}

Ref<pf::FileWrapper> singleFile(std::string_view xml) { return pf::FileWrapper::regularFileWithContents(bytes(xml)); }

// Counts the start and end of unarchivings.
class Environment : public LWXMLUnarchiverEnvironment {
 public:
  // Kept as counts, not flags, so that a start or end reported twice is noticed as well as one
  // left out.
  int starts = 0, ends = 0;
  void unarchiveWrapperStart() override { ++starts; }
  void unarchiveWrapperEnd() override { ++ends; }
};

// The numbers start at -1 because 0 stands for success, or for no version difference, and must
// come from the unarchiver itself.
struct Result {
  Ref<pf::Object> root;
  int32_t error = -1;
  int32_t delta = -1;
};

// The version and the root builder have to be set before unarchiveRootObject, which does the whole
// reading; the error and the delta are read only afterwards. Despite its name, writerVersion here
// is the version the reading side takes as its own, while the archive's version stands in the XML.
Result read(Ref<pf::FileWrapper> wrapper, Ref<LWXMLObjectBuilding> rootBuilder, int32_t writerVersion = 17) {
  auto unarchiver = pf::make<TUnarchiver>(std::move(wrapper));
  unarchiver->writerVersionValue = writerVersion;
  unarchiver->setRootBuilder(std::move(rootBuilder));
  Result r;
  r.root = unarchiver->unarchiveRootObject();
  r.error = unarchiver->error();
  r.delta = unarchiver->formatVersionDelta();
  return r;
}

// The default string builder suits tests that only need to see which text was read or whether
// reading worked.
Result readXML(std::string_view xml, Ref<LWXMLObjectBuilding> rootBuilder = LWXMLNSStringBuilder::builder(),
               int32_t writerVersion = 17) {
  return read(singleFile(xml), std::move(rootBuilder), writerVersion);
}

// Put in front of the archives in the versions test; many other tests leave it out, so the reader
// has to accept both.
const char* const kDocument = "<?xml version='1.0' encoding='UTF-8' ?>\n";

TEST(LWXMLUnarchiver, DocumentRoundTripSharesPooledObjects) {
  Ref<TDoc> original = pf::make<TDoc>();
  // One font object serves two styles, while the second run gets a separate but equal font.
  // Sharing after reading therefore has to come from equality, not from the identity of the
  // objects written.
  auto serif = pf::make<TFont>("Serif");
  original->title = String(u"A\tB \u05D0");
  original->runs = {pf::make<TRun>("one", pf::make<TStyle>("Body", 12, serif)),
                    pf::make<TRun>("two", pf::make<TStyle>("Body", 12, pf::make<TFont>("Serif"))),
                    pf::make<TRun>("three", pf::make<TStyle>("Note", 9.5f, serif))};
  original->images = {{pf::Data::withBytes("P1", 2), "png"}, {pf::Data::withBytes("J1", 2), "jpg"}};
  original->draft = true;
  original->count = 1234567;
  original->color = LWXMLColor::colorWithDeviceWhite(0.5f, 0.75f);
  // The value is a float on purpose: together with its key it shows below what the XML form does
  // not preserve.
  original->props =
      pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"pointSize", pf::box(9.0f)}});

  Environment environment;
  int32_t delta = -1, error = -1;
  // This entry point takes the environment, the delta and the error as separate pointers, in that
  // order. Delta and error start at -1, so the zeros expected below prove that both were written.
  Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<TUnarchiver>(
      LWXMLArchiver::archivedFileWrapperWithRootObject<TArchiver>(original.get()), TDoc::xmlBuilder(), &environment,
      &delta, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(delta, 0);
  EXPECT_EQ(environment.starts, 1);
  EXPECT_EQ(environment.ends, 1);
  auto doc = pf::cast<TDoc>(root);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->title, original->title);
  ASSERT_EQ(doc->runs.size(), 3u);
  EXPECT_EQ(doc->runs[2]->text, String("three"));
  // Equal styles were written once, so they come back as one object; both styles share one font.
  EXPECT_EQ(doc->runs[0]->style.get(), doc->runs[1]->style.get());
  // Runs 0 and 2 have different styles, Body and Note, so a shared font here shows pooling one
  // level below the styles.
  EXPECT_EQ(doc->runs[0]->style->font.get(), doc->runs[2]->style->font.get());
  EXPECT_EQ(doc->runs[2]->style->size, 9.5f);
  EXPECT_EQ(doc->runs[2]->style->font->family, String("Serif"));
  ASSERT_TRUE(doc->imageRecords);
  ASSERT_EQ(doc->imageRecords->count(), 2u);
  // Image records come back as dictionaries with the bytes under "object" and the file extension
  // under "extension", not in the form the original document held them.
  auto second = dynamic_cast<pf::Dictionary*>(doc->imageRecords->objectAtIndex(1));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->stringForKey("extension"), String("jpg"));
  EXPECT_EQ(str(second->objectForKeyOfClass<pf::Data>("object")), "J1");
  EXPECT_TRUE(doc->draft);
  EXPECT_EQ(doc->count, 1234567);
  // A device colour comes back as its calibrated form.
  EXPECT_TRUE(doc->color->isEqual(LWXMLColor::colorWithCalibratedWhite(0.5f, 0.75f).get()));
  // The key was written as "pointSize" but is looked up as "point-size": the hyphenated tag name
  // is what stays in the dictionary after reading.
  auto size = dynamic_cast<pf::Number*>(doc->props->objectForKey("point-size"));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->kind(), pf::Number::Kind::Int) << "9 is written without a decimal point";
}

TEST(LWXMLUnarchiver, PackagesFromDiskAndSerialisedPackagesReadBack) {
  Ref<TDoc> original = pf::make<TDoc>();
  original->title = "On disk";
  original->images = {{pf::Data::withBytes("P1", 2), "png"}};
  tavren_test::TempDir dir;
  ASSERT_TRUE(LWXMLArchiver::archivedFileWrapperWithRootObject<TArchiver>(original.get())
                  ->writeToPath(dir / "doc", true, false));
  // Unlike the test above, the wrapper is rebuilt from the disk, so the side files have to be
  // found again by their names in the folder.
  Result fromDisk = read(pf::FileWrapper::withPath(dir / "doc"), TDoc::xmlBuilder());
  ASSERT_EQ(fromDisk.error, 0);
  auto doc = pf::cast<TDoc>(fromDisk.root);
  ASSERT_TRUE(doc && doc->imageRecords && doc->imageRecords->count() == 1);
  EXPECT_EQ(doc->title, String("On disk"));

  Ref<pf::Data> serialised = LWXMLArchiver::archivedFileWrapperDataWithRootObject<TArchiver>(original.get());
  int32_t error = -1;
  auto again = pf::cast<TDoc>(LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData<TUnarchiver>(
      *serialised, TDoc::xmlBuilder(), nullptr, &error));
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->title, String("On disk"));
  // The record is checked for null before the cast result is used, and str turns missing data into
  // "", which then fails against "P1".
  EXPECT_EQ(
      str(again->imageRecords->objectAtIndex(0) ? dynamic_cast<pf::Dictionary*>(again->imageRecords->objectAtIndex(0))
                                                      ->objectForKeyOfClass<pf::Data>("object")
                                                : nullptr),
      "P1");
  // The entry point that also accepts legacy data has to take the same bytes.
  EXPECT_TRUE(LWXMLUnarchiver::unarchivedRootObjectWithLegacyOrFileWrapperData<TUnarchiver>(
      *serialised, TDoc::xmlBuilder(), nullptr));

  // Data in neither form, and damaged serialised data, are refused; neither crashes.
  pf::LogCapture quiet;
  // Reset to 0 so that the structure error expected below can only have been set by this call.
  error = 0;
  EXPECT_FALSE(LWXMLUnarchiver::unarchivedRootObjectWithLegacyOrFileWrapperData(*bytes("bplist00\x01\x02"),
                                                                                TDoc::xmlBuilder(), nullptr, &error));
  EXPECT_EQ(error, LWXMLBadDocumentStructure);
  std::string damaged = str(serialised.get());
  // The cuts fall near the front, in the middle and one byte before the end. The last one shows
  // that even a nearly whole archive is refused instead of giving a partial document.
  for (size_t cut : {size_t(5), size_t(9), damaged.size() / 2, damaged.size() - 1}) {
    EXPECT_FALSE(LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData(*bytes(damaged.substr(0, cut)),
                                                                          TDoc::xmlBuilder(), nullptr));
  }
}

TEST(LWXMLUnarchiver, LegacySequentialArchives) {
  Ref<TDoc> original = pf::make<TDoc>();
  original->title = "Legacy";
  Ref<pf::FileWrapper> package = LWXMLArchiver::archivedFileWrapperWithRootObject<TArchiver>(original.get());
  // A package in the sequential form, written by the platform's archiver, and in the older serialised form.
  Ref<pf::Data> sequential =
      pf::SequentialArchiver::archivedDataWithRootObject(package.get(), LWXMLSequentialClasses::registry());
  ASSERT_TRUE(sequential && pf::SequentialUnarchiver::hasSequentialForm(*sequential));
  // Compares byte for byte: packaging a document through the XML archiver gives the same data as
  // archiving its wrapper with the sequential archiver. A change to either side that alters the
  // bytes fails here.
  EXPECT_EQ(str(LWXMLArchiver::archivedFileWrapperDataWithRootObject<TArchiver>(original.get()).get()),
            str(sequential.get()));
  // Both forms go through one call without a hint about which is which, so the entry point has to
  // tell them apart from the data.
  for (const Ref<pf::Data>& data : {sequential, LWXMLSerializedFileWrapper::dataWithFileWrapper(*package)}) {
    int32_t error = -1;
    auto doc = pf::cast<TDoc>(LWXMLUnarchiver::unarchivedRootObjectWithLegacyOrFileWrapperData<TUnarchiver>(
        *data, TDoc::xmlBuilder(), nullptr, &error));
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(doc->title, String("Legacy"));
  }

  // Any other object archived directly is the answer itself.
  auto settings = pf::make<pf::MutableDictionary>();
  settings->setObject(pf::box("value"), "key");
  // The root is a plain dictionary and not a file wrapper, so there is no package to open and no
  // XML to parse.
  Ref<pf::Data> direct = pf::SequentialArchiver::archivedDataWithRootObject(settings.get());
  Environment environment;
  Ref<pf::Object> object = LWXMLUnarchiver::unarchivedRootObjectWithLegacyOrFileWrapperData<TUnarchiver>(
      *direct, TDoc::xmlBuilder(), &environment);
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->isEqual(settings.get()));
  // Because no XML was unarchived, the environment must not be told of a start, and the document
  // builder passed in plays no part.
  EXPECT_EQ(environment.starts, 0);

  // A class the caller does not allow, and damaged data, fail with the structure error and a log line.
  pf::LogCapture log;
  // Used just as constructed, with nothing registered here. What the test needs is that
  // NSMutableDictionary is not allowed by it.
  pf::SequentialClassRegistry onlyStrings;
  int32_t error = 0;
  EXPECT_FALSE(LWXMLUnarchiver::unarchivedRootObjectWithLegacyOrFileWrapperData<TUnarchiver>(
      *direct, TDoc::xmlBuilder(), nullptr, &error, &onlyStrings));
  EXPECT_EQ(error, LWXMLBadDocumentStructure);
  // The expected text includes the byte position, so a change in how the archive is laid out
  // before the class name also changes this line.
  EXPECT_TRUE(log.contains("LWXMLUnarchiver: data in the sequential archive form cannot be read: class not allowed "
                           "in this archive: NSMutableDictionary (at byte 72)"));
  std::string damaged = str(sequential.get());
  for (size_t cut : {size_t(14), size_t(40), damaged.size() / 2, damaged.size() - 1}) {
    // Cleared for each cut, or the error left by the previous round would satisfy the check.
    error = 0;
    EXPECT_FALSE(LWXMLUnarchiver::unarchivedRootObjectWithLegacyOrFileWrapperData<TUnarchiver>(
        *bytes(damaged.substr(0, cut)), TDoc::xmlBuilder(), nullptr, &error));
    EXPECT_EQ(error, LWXMLBadDocumentStructure);
    // The entry point for file wrapper data alone has to refuse the same damaged bytes.
    EXPECT_FALSE(LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData<TUnarchiver>(
        *bytes(damaged.substr(0, cut)), TDoc::xmlBuilder(), nullptr));
  }
}

TEST(LWXMLUnarchiver, VersionsAndStructure) {
  struct Case {
    const char* archive;
    // The reader's own version. An archive whose compatibility-version is above it is refused: 18
    // against 17 gives error 27, while writer-version 20 with compatibility-version 10 is
    // readable.
    int32_t writerVersion;
    int32_t error;
    // The archive's writer-version minus the reader's version: 20 - 17 = 3, and a missing version
    // read by 17 gives 0 - 17 = -17. For the largest writer-version the reader is -17, so the
    // difference would pass INT32_MAX and stays there.
    int32_t delta;
  } cases[] = {
      {"<archive writer-version='17' compatibility-version='17'><pooled-objects/><root>x</root></archive>", 17, 0, 0},
      {"<archive writer-version='18' compatibility-version='18'><pooled-objects/><root>x</root></archive>", 17, 27, 0},
      {"<archive writer-version='20' compatibility-version='10'><pooled-objects/><root>x</root></archive>", 17, 0, 3},
      // Versions at the ends of the range: the difference saturates instead of overflowing.
      {"<archive writer-version='-2147483648'><pooled-objects/><root>x</root></archive>", 17, 0, INT32_MIN},
      {"<archive writer-version='2147483647' compatibility-version='-100'><pooled-objects/><root>x</root></archive>", -17, 0, INT32_MAX},
      {"<archive><pooled-objects/><root>x</root></archive>", 0, 0, 0},  // missing versions read as 0
      {"<archive writer-version='1'><root>x</root><pooled-objects/></archive>", 17, 23, 0},
      {"<archive writer-version='1'><root>x</root></archive>", 17, 23, 0},
      {"<archive><archive/><pooled-objects/><root>x</root></archive>", 17, 23, 0},
      {"<archive><pooled-objects><pooled-objects/></pooled-objects><root/></archive>", 17, 23, 0},
      {"<other><pooled-objects/><root>x</root></other>", 17, 23, 0},  // no archive at all
      {"", 17, 23, 0},
      {"<archive><pooled-objects/><root>x</root>", 17, 5, 0},  // ends inside the archive
      {"<archive><pooled-objects><style name='n'/></pooled-objects><root/></archive>", 17, 25, 0},
      // An unregistered pooled tag builds nothing, so a reference to it fails.
      {"<archive><pooled-objects><mystery ref='m-0'><x/></mystery></pooled-objects><root/></archive>", 17, 0, -17},
      {"<archive><pooled-objects><font ref='f-0'>Serif</font></pooled-objects><root/></archive>", 17, 0, -17},
  };
  for (const Case& c : cases) {
    // With the prolog in front, the row with the empty string is a document that has no element at
    // all.
    Result r = readXML(std::string(kDocument) + c.archive, LWXMLNSStringBuilder::builder(), c.writerVersion);
    EXPECT_EQ(r.error, c.error) << c.archive;
    // A delta is compared only after success; in the failing rows the column is just a filler.
    if (c.error == 0) {
      EXPECT_EQ(r.delta, c.delta) << c.archive;
    }
    // Root and error must agree in both directions. This covers the rows with an empty <root/>
    // too, where the string builder still has to give an object and not null.
    EXPECT_EQ(r.root != nullptr, c.error == 0) << c.archive;
  }

  // Asks for "m-0" whatever the element holds. The table above has an archive with the same
  // unregistered tag that succeeds, because nothing refers to it there; here the lookup itself
  // turns the gap into an error.
  auto font = pf::make<LWXMLObjectBuilder>(
      [](LWXMLDecoder& coder, const pf::Dictionary*) { return coder.decodePooledObjectForReference("m-0"); },
      LWXMLBuilderTable{});
  Result missing = readXML(
      "<archive><pooled-objects><mystery ref='m-0'>x</mystery></pooled-objects><root><y/></root></archive>", font);
  EXPECT_EQ(missing.error, LWXMLPooledObjectNotFound);

  // Made without the read helper, because that one sets a root builder and the point is to have
  // none.
  auto noRootBuilder = pf::make<TUnarchiver>(singleFile("<archive><pooled-objects/><root/></archive>"));
  EXPECT_FALSE(noRootBuilder->unarchiveRootObject());
  EXPECT_EQ(noRootBuilder->error(), LWXMLNoBuilderForRoot);
}

TEST(LWXMLUnarchiver, FindsMainXMLOrItsGzipForm) {
  // The two texts differ, so the string that comes back tells which of the two files was read.
  const std::string xml = "<archive><pooled-objects/><root>plain</root></archive>";
  const std::string zippedXML = "<archive><pooled-objects/><root>zipped</root></archive>";
  Ref<pf::Data> gz = gzip_compress(*bytes(zippedXML));

  auto onlyGz = pf::FileWrapper::directoryWithFileWrappers();
  onlyGz->addRegularFile(gz, "main.xml.gz");
  EXPECT_EQ(pf::stringValue(read(onlyGz, LWXMLNSStringBuilder::builder()).root.get()), String("zipped"));

  // The zipped form is added first, yet the plain file must win, so the choice goes by name and
  // not by order.
  auto both = pf::FileWrapper::directoryWithFileWrappers();
  both->addRegularFile(gz, "main.xml.gz");
  both->addRegularFile(bytes(xml), "main.xml");
  EXPECT_EQ(pf::stringValue(read(both, LWXMLNSStringBuilder::builder()).root.get()), String("plain"));

  auto damaged = pf::FileWrapper::directoryWithFileWrappers();
  // A gzip stream ends with eight bytes of checksum and length. Dropping three leaves the
  // compressed data whole and only that trailer short, and the file must still be refused.
  damaged->addRegularFile(bytes(str(gz.get()).substr(0, gz->length() - 3)), "main.xml.gz");
  Result r = read(damaged, LWXMLNSStringBuilder::builder());
  EXPECT_FALSE(r.root);
  EXPECT_EQ(r.error, LWXMLBadDocumentStructure);
  // A folder with neither file gives no root.
  EXPECT_FALSE(read(pf::FileWrapper::directoryWithFileWrappers(), LWXMLNSStringBuilder::builder()).root);

  // What other tools write: gzip output padded with zeros, XML with a byte-order mark.
  auto padded = pf::FileWrapper::directoryWithFileWrappers();
  // The 512 zeros follow a complete gzip stream, so the reader has to stop at its end and not take
  // the padding for damage.
  padded->addRegularFile(bytes(str(gz.get()) + std::string(512, '\0')), "main.xml.gz");
  EXPECT_EQ(pf::stringValue(read(padded, LWXMLNSStringBuilder::builder()).root.get()), String("zipped"));
  auto marked = pf::FileWrapper::directoryWithFileWrappers();
  // The three bytes are the UTF-8 byte-order mark and stand before the XML declaration, which is
  // otherwise allowed only at the very start.
  marked->addRegularFile(bytes("\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\n" + xml), "main.xml");
  EXPECT_EQ(pf::stringValue(read(marked, LWXMLNSStringBuilder::builder()).root.get()), String("plain"));
}

TEST(LWXMLUnarchiver, SideFilesKeepTheLastOfOneBaseName) {
  auto package = pf::FileWrapper::directoryWithFileWrappers();
  package->addRegularFile(bytes("<archive><pooled-objects/><root>img-0</root></archive>"), "main.xml");
  auto images = pf::FileWrapper::directoryWithFileWrappers();
  // The folder needs its name before it is added to the package, since addFileWrapper is given
  // none.
  images->setPreferredFilename("Images");
  images->addRegularFile(bytes("JPEG"), "img-0.jpg");
  // Both files have the base name "img-0", which is what the root text refers to. The png comes
  // after the jpg both in order of adding and by name, and it is the one that must be found.
  images->addRegularFile(bytes("PNG"), "img-0.png");
  package->addFileWrapper(images);
  Result r = read(package, LWXMLBinaryObjectReferenceBuilder::builder());
  auto record = pf::cast<pf::Dictionary>(r.root);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->stringForKey("extension"), String("png"));
  EXPECT_EQ(str(record->objectForKeyOfClass<pf::Data>("object")), "PNG");
  // A reference without a side file is simply nothing.
  Result none =
      read(package, pf::make<LWXMLObjectBuilder>(
                        [](LWXMLDecoder& c, const pf::Dictionary*) {
                          // The lookup answers null for an unknown reference without setting an
                          // error, so the builder can go on and choose its own answer.
                          return c.decodeBinaryObjectForReference("img-9") ? pf::box("found") : pf::box("none");
                        },
                        LWXMLBuilderTable{}));
  EXPECT_EQ(none.error, 0);
  EXPECT_EQ(pf::stringValue(none.root.get()), String("none"));
}

// Surrounding blanks are ignored. Yes and no in either case give a Bool, a value with a point a
// Float, and the rest an Int made of the leading digits, so "12abc" gives 12 and text without
// digits, or no attribute, gives 0.
TEST(LWXMLUnarchiver, NumberBuilderRules) {
  struct Case {
    const char* value;  // null: no attribute
    pf::Number::Kind kind;
    // Compared exactly, without tolerance. In the last row 0.1f widened to double is the very
    // number in the text, which shows that the value is held as a float.
    double number;
  } cases[] = {
      {"YES", pf::Number::Kind::Bool, 1},    {"No", pf::Number::Kind::Bool, 0},
      {" yes\t", pf::Number::Kind::Bool, 1}, {"1.5", pf::Number::Kind::Float, 1.5},
      {" 12 ", pf::Number::Kind::Int, 12},   {"x", pf::Number::Kind::Int, 0},
      {"", pf::Number::Kind::Int, 0},        {nullptr, pf::Number::Kind::Int, 0},
      {"7", pf::Number::Kind::Int, 7},       {"-3", pf::Number::Kind::Int, -3},
      {"12abc", pf::Number::Kind::Int, 12},  {"0.10000000149011612", pf::Number::Kind::Float, 0.1f},
  };
  for (const Case& c : cases) {
    std::string xml = "<archive><pooled-objects/><root><n";
    // A null value leaves the attribute out altogether, which is a different case from the empty
    // attribute.
    if (c.value) xml += std::string(" value='") + c.value + "'";
    xml += "/></root></archive>";
    // The number is read as a child under its own tag name, so it is fetched from the dictionary
    // with the key "n".
    Result r = readXML(xml, LWXMLDictionaryBuilder::builderWithSingleBuilder(LWXMLNSNumberBuilder::builder()));
    auto dict = pf::cast<pf::Dictionary>(r.root);
    ASSERT_TRUE(dict) << xml;
    auto n = dynamic_cast<pf::Number*>(dict->objectForKey("n"));
    ASSERT_TRUE(n) << xml;
    EXPECT_EQ(n->kind(), c.kind) << xml;
    EXPECT_EQ(n->doubleValue(), c.number) << xml;
  }
}

TEST(LWXMLUnarchiver, NumberBuilderReadsPlainDecimalsAsTheGeneralReadingDoes) {
  // Plain digits take a short road; everything else, and numbers with too many digits, the general one. Both must
  // give the same kind and the same bits.
  const char* values[] = {"12.5",   "-0.5",  "+.5",        "5.",     "0.1",   "3.14159265358979", "-0.0",
                          "0.3",    "1e3",   "1..2",       "-",      "+",     "123456789012345.6", "99999.99999",
                          "7",      "+7",    "-999999999", "1234567890", "00012", "0.000000000000001",
                          "-2147483648", "2147483648"};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    const String text(v);
    pf::Ref<pf::Number> n = LWXMLNSNumberBuilder::numberWithValue(text);
    // The point alone decides the kind: "1..2" must be a Float, whereas "1e3" has no point and is
    // compared as an integer.
    if (text.contains(".")) {
      ASSERT_EQ(n->kind(), pf::Number::Kind::Float);
      const float expected = text.floatValue();
      const float actual = n->floatValue();
      // Compares bits because == takes -0.0 and 0.0 for equal, and the "-0.0" in the list would
      // then not be tested for its sign.
      EXPECT_EQ(std::memcmp(&expected, &actual, sizeof actual), 0) << actual << " " << expected;
    } else {
      // The last two values lie at and just past the 32-bit limits. What they should give is not
      // spelled out here: the builder only has to agree with String.
      EXPECT_EQ(n->intValue(), text.intValue());
    }
  }
}

TEST(LWXMLUnarchiver, NumberBuilderSharesTheNumbersOfRepeatedValues) {
  auto numbers = pf::make<LWXMLNSNumberBuilder>();
  std::string xml = "<archive><pooled-objects/><root>";
  // Values that repeat, each followed by another value, then more distinct values than the builder remembers.
  for (int i = 0; i < 40; ++i) xml += i % 2 ? "<n value='13.5'/>" : "<n value='12.5'/>";
  // Gives 1000, 1003 and so on up to 1297, a hundred values that occur once and push against the
  // limit of what is remembered.
  for (int i = 0; i < 100; ++i) xml += "<n value='" + std::to_string(i * 3 + 1000) + "'/>";
  xml += "<n value='12.5'/></root></archive>";
  Result r = readXML(xml, LWXMLNSArrayBuilder::builderWithElementBuilder(numbers, "n"));
  ASSERT_EQ(r.error, 0);
  auto a = pf::cast<pf::Array>(r.root);
  ASSERT_TRUE(a);
  ASSERT_EQ(a->count(), 141u);
  // Holds addresses, not values. The array keeps its elements alive, so two equal addresses really
  // are one shared object.
  std::set<const pf::Object*> distinct;
  for (uint32_t i = 0; i < 40; ++i) {
    auto* n = dynamic_cast<pf::Number*>(a->objectAtIndex(i));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->floatValue(), i % 2 ? 13.5f : 12.5f) << i;
    distinct.insert(n);
  }
  EXPECT_EQ(distinct.size(), 2u);
  for (uint32_t i = 0; i < 100; ++i)
    EXPECT_EQ(dynamic_cast<pf::Number*>(a->objectAtIndex(40 + i))->intValue(), int(i * 3 + 1000));
  // Index 140 is the final 12.5, read after the hundred others. Only its value is checked, since
  // it may be a new object by then.
  EXPECT_EQ(dynamic_cast<pf::Number*>(a->objectAtIndex(140))->floatValue(), 12.5f);
  // 102 different values were read, so the memory has to be bounded and cannot simply grow with
  // the document.
  EXPECT_LE(numbers->rememberedCount(), 16u);
}

TEST(LWXMLUnarchiver, ReferencesFindThePooledObjectOfTheMomentAmongMany) {
  // A font id defined again after a style used it (the later one wins from then on), then more ids than the
  // reader remembers found, each by a style and again from the root.
  std::string xml = "<archive><pooled-objects><font ref='f1'>Serif</font><style ref='s1' name='a'><font>f1</font></style>"
                    "<font ref='f1'>Sans</font><style ref='s2' name='b'><font>f1</font></style>";
  // Adds 40 fonts and 40 styles, 10 to 49, with each style directly after the font it refers to,
  // because a reference is resolved while the pool is still being read.
  for (int i = 10; i < 50; ++i) {
    const std::string n = std::to_string(i);
    xml += "<font ref='f" + n + "'>F" + n + "</font><style ref='s" + n + "' name='" + n + "'><font>f" + n + "</font></style>";
  }
  xml += "</pooled-objects><root><r>s1</r><r>s2</r>";
  // Asks for the 40 styles twice in the same order, so a style comes up again only after 39
  // others. With s1 and s2 that makes 82 elements.
  for (int round = 0; round < 2; ++round)
    for (int i = 10; i < 50; ++i) xml += "<r>s" + std::to_string(i) + "</r>";
  xml += "</root></archive>";
  Result r = readXML(xml, LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLPooledObjectReferenceBuilder::builder(), "r"));
  ASSERT_EQ(r.error, 0);
  auto a = pf::cast<pf::Array>(r.root);
  ASSERT_TRUE(a);
  ASSERT_EQ(a->count(), 82u);
  auto family = [&](uint32_t i) { return dynamic_cast<TStyle*>(a->objectAtIndex(i))->font->family; };
  // Style s1 was built while f1 still meant Serif and must keep that font; s2 came after the
  // second definition. A remembered lookup that outlived the new definition would give Serif for
  // both.
  EXPECT_EQ(family(0), String("Serif"));
  EXPECT_EQ(family(1), String("Sans"));
  for (uint32_t i = 0; i < 80; ++i) {
    // For i = 45 this is element 47, in the second round, and the family is F15, because 45 % 40 =
    // 5.
    EXPECT_EQ(family(2 + i), String::format("F%d", 10 + i % 40)) << i;
    // Compares addresses between the rounds: i = 0 pairs elements 2 and 42, and i = 45 pairs 47
    // and 7. Both references must give the same pooled object, not an equal copy.
    EXPECT_EQ(a->objectAtIndex(2 + i), a->objectAtIndex(2 + (i + 40) % 80)) << i;
  }
}

TEST(LWXMLUnarchiver, ObjectBuilderAnswersEachElementsChildrenWhateverStringsAskForThem) {
  // More tags than the builder remembers keys for, asked for by the same strings element after element and by new
  // strings of the same text; the elements have different children.
  static std::vector<String> keys;
  keys.clear();
  LWXMLBuilderTable table;
  for (int t = 0; t < 40; ++t) {
    keys.push_back(String::format("k%d", t));
    // The table gets its own strings, separate from those in keys, so a lookup has to work by text
    // and not by string identity.
    table.emplace(String::format("k%d", t), LWXMLNSStringBuilder::builder());
  }
  auto element = pf::make<LWXMLObjectBuilder>(
      [](LWXMLDecoder& c, const pf::Dictionary*) {
        auto a = pf::make<pf::MutableArray>();
        for (int t = 0; t < 40; ++t) {
          pf::Object* kept = c.decodeObjectForKey(keys[t]);
          // The same key asked with a freshly made string must give the identical object. The
          // strings made here are gone after the statement, so their storage may be reused for a
          // different key in the next round.
          EXPECT_EQ(kept, c.decodeObjectForKey(String::format("k%d", t))) << t;
          a->addObject(kept ? pf::Ref<pf::Object>(kept) : pf::Ref<pf::Object>(pf::box("-")));
        }
        // Neither a name outside the table nor the null string may match a child, whatever was
        // looked up before.
        EXPECT_EQ(c.decodeObjectForKey(String("k40")), nullptr);
        EXPECT_EQ(c.decodeObjectForKey(String()), nullptr);
        return pf::Ref<pf::Object>(a);
      },
      std::move(table));
  std::string xml = "<archive><pooled-objects/><root>";
  for (int e = 0; e < 3; ++e) {
    xml += "<e>";
    // The first element has children 0, 1, 2 and so on, the second 1, 3, 5, the third 2, 5, 8. A
    // key found in one element is thus often missing in the next, where an old answer must not be
    // repeated.
    for (int t = e; t < 40; t += e + 1)
      xml += "<k" + std::to_string(t) + ">" + std::to_string(e * 100 + t) + "</k" + std::to_string(t) + ">";
    xml += "</e>";
  }
  xml += "</root></archive>";
  Result r = readXML(xml, LWXMLNSArrayBuilder::builderWithElementBuilder(element, "e"));
  ASSERT_EQ(r.error, 0);
  auto elements = pf::cast<pf::Array>(r.root);
  ASSERT_TRUE(elements);
  ASSERT_EQ(elements->count(), 3u);
  for (uint32_t e = 0; e < 3; ++e) {
    auto values = dynamic_cast<pf::Array*>(elements->objectAtIndex(e));
    ASSERT_TRUE(values);
    for (uint32_t t = 0; t < 40; ++t) {
      // Repeats the rule of the writing loop: for e = 2, t = 5 is present because (5 - 2) % 3 = 0
      // and reads "205", while t = 4 is absent and reads "-".
      const bool present = t >= e && (t - e) % (e + 1) == 0;
      EXPECT_EQ(pf::stringValue(values->objectAtIndex(t)), present ? String::format("%u", e * 100 + t) : String("-"))
          << e << " " << t;
    }
  }
}

TEST(LWXMLUnarchiver, BuilderKinds) {
  // Text inside an unknown child counts as the object's own text; known children are read by their builders.
  auto contents = pf::make<LWXMLObjectBuilder>(
      [](LWXMLDecoder& c, const pf::Dictionary* attributes) {
        auto d = pf::make<pf::MutableDictionary>();
        d->setObject(pf::box(c.contentsString()), "text");
        // The attributes pointer may be null, so it is tested before use.
        d->setObject(pf::box(attributes ? attributes->stringForKey("k") : String("-")), "k");
        // The dummy builder is there so that the presence of the tag can be asked for; <flag/>
        // itself carries no value.
        d->setObject(pf::box(c.containsValueForKey("flag")), "flag");
        // The default is a temporary that ends with this statement. Wrapping the answer in a Ref
        // within the same statement keeps it alive for the dictionary.
        d->setObject(pf::Ref<pf::Object>(c.decodeObjectForKey("missing", pf::box("default").get())), "missing");
        d->setObject(pf::Ref<pf::Object>(c.decodeObjectForKey("set")), "set");
        d->setObject(pf::Ref<pf::Object>(c.decodeObjectForKey("attrs")), "attrs");
        d->setObject(pf::Ref<pf::Object>(c.decodeObjectForKey("data")), "data");
        d->setObject(pf::Ref<pf::Object>(c.decodeObjectForKey("map")), "map");
        return pf::Ref<pf::Object>(d);
      },
      LWXMLBuilderTable{
          {"flag", LWXMLDummyTagBuilder::builder()},
          {"set", LWXMLNSSetBuilder::builderWithElementBuilder(LWXMLNSStringBuilder::builder())},
          {"attrs", LWXMLTagAttributesRetainer::builder()},
          {"data", pf::make<LWXMLNSDataBuilder>()},
          {"map", LWXMLDictionaryBuilder::builderWithElementBuilders(
                      {{"a", LWXMLNSStringBuilder::builder()}},
                      pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"a", pf::box("alpha")}}))},
      });
  Result r = readXML(
      "<archive><pooled-objects/><root k='v'>one<unknown>two<deeper>three</deeper></unknown>four<flag/>"
      "<set><element>x</element><element>y</element><element>x</element><other>z</other></set>"
      "<attrs p='1' q='2'/><data>00aBFf</data><map><a>1</a><b>2</b></map></root></archive>",
      contents);
  ASSERT_EQ(r.error, 0);
  auto d = pf::cast<pf::Dictionary>(r.root);
  ASSERT_TRUE(d);
  // The pieces come from the element, an unknown child, that child's own child and the element
  // again, joined in document order. Text of the known children, such as the hexadecimal data,
  // stays out.
  EXPECT_EQ(d->stringForKey("text"), String("onetwothreefour"));
  EXPECT_EQ(d->stringForKey("k"), String("v"));
  EXPECT_TRUE(d->objectForKeyOfClass<pf::Number>("flag")->boolValue());
  EXPECT_EQ(d->stringForKey("missing"), String("default"));
  // The second "x" is dropped and the order of first appearance kept. <other> is not an element of
  // the set and leaves no trace, and the result compares equal to an array.
  EXPECT_TRUE(d->objectForKey("set")->isEqual(
      pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{pf::box("x"), pf::box("y")}).get()));
  EXPECT_EQ(d->objectForKeyOfClass<pf::Dictionary>("attrs")->stringForKey("q"), String("2"));
  // The length is given because the data starts with a zero byte, which would otherwise end the
  // string at once. Hexadecimal digits are accepted in either case.
  EXPECT_EQ(str(d->objectForKeyOfClass<pf::Data>("data")), std::string("\x00\xAB\xFF", 3));
  // The second argument of the map's builder renames the tag "a" to the key "alpha"; the tag "b"
  // has no builder and is left out.
  EXPECT_EQ(d->objectForKeyOfClass<pf::Dictionary>("map")->stringForKey("alpha"), String("1"));
  EXPECT_FALSE(d->objectForKeyOfClass<pf::Dictionary>("map")->containsKey("b"));

  // Hexadecimal text of odd length fails the parse.
  Result odd = readXML("<archive><pooled-objects/><root><data>ABC</data></root></archive>", contents);
  EXPECT_EQ(odd.error, LWXMLDelegateAborted);
}

TEST(LWXMLUnarchiver, ObjectBuilderFindsEachSubBuilderAmongManyTags) {
  // More tags than the builder remembers, in turns with unknown ones, each read by its own builder every time: a
  // remembered lookup never hands one tag's builder to another.
  LWXMLBuilderTable table;
  // Even tags get the number builder and odd ones the string builder, so neighbouring tags never
  // share one and a mixed-up lookup changes the kind of the result.
  for (int t = 0; t < 20; ++t)
    table.emplace(String::format("t%d", t), t % 2 ? pf::Ref<LWXMLObjectBuilding>(LWXMLNSStringBuilder::builder())
                                                  : pf::Ref<LWXMLObjectBuilding>(LWXMLNSNumberBuilder::builder()));
  auto builder = pf::make<LWXMLObjectBuilder>(
      [](LWXMLDecoder& c, const pf::Dictionary*) {
        auto a = pf::make<pf::MutableArray>();
        for (int t = 0; t < 20; ++t) {
          pf::Object* o = c.decodeObjectForKey(String::format("t%d", t));
          a->addObject(o ? pf::Ref<pf::Object>(o) : pf::Ref<pf::Object>(pf::box("none")));
        }
        return pf::Ref<pf::Object>(a);
      },
      std::move(table));
  std::string xml = "<archive><pooled-objects/><root>";
  // Round 0 writes tags 19 down to 0, round 1 the tags 19, 17, 15 and so on, round 2 the tags 19,
  // 16, 13. The text is t * 10 + round, which tells the rounds apart, and an unknown tag follows
  // each known one.
  for (int round = 0; round < 3; ++round)
    for (int t = 19; t >= 0; t -= (round + 1))
      xml += "<t" + std::to_string(t) + " value='" + std::to_string(t) + "'>" + std::to_string(t * 10 + round) +
             "</t" + std::to_string(t) + "><u" + std::to_string(t) + ">x</u" + std::to_string(t) + ">";
  xml += "</root></archive>";
  // The second pass reads the same document with the same builder, which now starts out with
  // lookups remembered from the first.
  for (int pass = 0; pass < 2; ++pass) {
    Result r = readXML(xml, builder);
    ASSERT_EQ(r.error, 0);
    auto a = pf::cast<pf::Array>(r.root);
    ASSERT_TRUE(a);
    for (int t = 0; t < 20; ++t) {
      SCOPED_TRACE(t);
      // The last round that wrote a tag wins; numbers read their value attribute, strings their text.
      int last = (19 - t) % 3 == 0 ? 2 : (19 - t) % 2 == 0 ? 1 : 0;
      // For t = 17 the distance 2 is not a multiple of 3 but is even, so round 1 was the last and
      // the text is "171"; for t = 13 the distance 6 makes it round 2 and "132".
      if (t % 2) {
        EXPECT_EQ(pf::stringValue(a->objectAtIndex(t)), String::format("%d", t * 10 + last));
      } else {
        auto n = pf::cast<pf::Number>(pf::Ref<pf::Object>(a->objectAtIndex(t)));
        ASSERT_TRUE(n);
        EXPECT_EQ(n->intValue(), t);
      }
    }
  }
}

TEST(LWXMLUnarchiver, AModelThatRaisesFailsTheUnarchiving) {
  // The return type is spelled out because the body only raises and has no return statement to
  // deduce it from.
  auto raising = pf::make<LWXMLObjectBuilder>(
      [](LWXMLDecoder&, const pf::Dictionary*) -> pf::Ref<pf::Object> {
        pf::Exception::raise(pf::RangeException, "index %d out of bounds", 3);
      },
      LWXMLBuilderTable{});
  pf::LogCapture quiet;
  Result r = readXML("<archive><pooled-objects/><root/></archive>", raising);
  EXPECT_FALSE(r.root);
  EXPECT_EQ(r.error, LWXMLDelegateAborted);

  // Running out of memory, or any other exception, fails it the same way instead of escaping.
  const std::function<void()> throwers[] = {
      [] { throw std::bad_alloc(); },
      [] { throw std::length_error("vector"); },
      [] { throw 7; },
  };
  for (size_t i = 0; i < std::size(throwers); ++i) {
    // The lambda captures i and throwers by reference, which works because the builder is used up
    // within this round of the loop.
    auto failing = pf::make<LWXMLObjectBuilder>(
        [&](LWXMLDecoder&, const pf::Dictionary*) -> pf::Ref<pf::Object> {
          throwers[i]();
          return nullptr;
        },
        LWXMLBuilderTable{});
    Result failed = readXML("<archive><pooled-objects/><root/></archive>", failing);
    EXPECT_FALSE(failed.root) << i;
    EXPECT_EQ(failed.error, LWXMLDelegateAborted) << i;
  }
}

}  // namespace

namespace {

TEST(LWXMLUnarchiver, TextWithUnpairedSurrogatesReadsBack) {
  // Text cut inside a pair is written with the lone half encoded on its own; reading it must not fail.
  const String text(
      std::u16string_view(u"a\xD834"
                          "b\xDD1E\U0001D11E\t",
                          7));
  // The writer encodes the text under the tag "t" while archiving, so the captured string has to
  // live until the wrapper has been made.
  TWriter writer([&](LWXMLEncoder& c) { c.encodeString(text, "t"); });
  Ref<pf::FileWrapper> file = LWXMLArchiver::archivedSingleFileFileWrapperWithRootObject(&writer);
  auto builder = LWXMLDictionaryBuilder::builderWithSingleBuilder(LWXMLNSStringBuilder::builder());
  Result r = read(file, builder);
  ASSERT_EQ(r.error, 0);
  auto d = pf::cast<pf::Dictionary>(r.root);
  ASSERT_TRUE(d);
  // Compared in UTF-16 units, since that is the form in which a lone half can be told from a
  // replacement character.
  EXPECT_EQ(d->stringForKey("t").u16(), text.u16());
}

TEST(LWXMLUnarchiver, TextInAnyPiecesReadsBackWhole) {
  // Long runs reach builders as units, short runs and references as strings: every mix gives the whole text, to a
  // string builder, to an object builder's contents and to a delegate that takes strings only.
  const std::string longRun = "a run of text longer than the short texts the parser shares, \xD7\xA2\xD7\x91";
  const std::string longRun2 = "and a second run, just as long as the first one was, or longer";
  // The first string is markup put into the document and the second the plain text expected from
  // it, both in UTF-8.
  struct Case {
    std::string xml, text;
  } cases[] = {
      {longRun, longRun},
      {"short", "short"},
      {"", ""},
      {longRun + "&amp;" + longRun2, longRun + "&" + longRun2},
      {"s&lt;" + longRun, "s<" + longRun},
      {longRun + "&#x9;x", longRun + "\tx"},
      {"x<i>" + longRun + "</i>y<i/>" + longRun2, "x" + longRun + "y" + longRun2},
  };
  // A delegate that keeps the pieces of its element's text as strings.
  class Pieces : public LWXMLObjectBuilding, public LWEXMParserDelegate {
   public:
    std::u16string text;
    void attachToParser(LWXMLParser& parser, pf::Dictionary*) override {
      // The same object serves one case after another, so the text of the previous one has to go
      // before new pieces arrive.
      text.clear();
      parser.setDelegate(this);
    }
    bool parserFoundCharacters(LWXMLParser&, const String& characters) override {
      // Only this string form is overridden here, so long runs that others receive as units must
      // reach this delegate as strings too. Text inside the nested <i> is expected to arrive here
      // as well.
      text.append(characters.view());
      return true;
    }
    pf::Ref<pf::Object> makeObject(LWXMLParserContext*) override { return pf::box(String(std::u16string_view(text))); }
  };
  auto contents = pf::make<LWXMLObjectBuilder>(
      [](LWXMLDecoder& c, const pf::Dictionary*) { return pf::Ref<pf::Object>(pf::box(c.contentsString())); },
      LWXMLBuilderTable{});
  auto builders = LWXMLDictionaryBuilder::builderWithElementBuilders(
      {{"s", LWXMLNSStringBuilder::builder()}, {"o", contents}, {"p", pf::make<Pieces>()}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // Puts the same markup under three tags, so that the three ways of receiving text are compared
    // on one input.
    Result r = readXML("<archive><pooled-objects/><root><s>" + c.xml + "</s><o>" + c.xml + "</o><p>" + c.xml +
                           "</p></root></archive>",
                       builders);
    ASSERT_EQ(r.error, 0);
    auto d = pf::cast<pf::Dictionary>(r.root);
    ASSERT_TRUE(d);
    const String expected = String::fromUTF8(c.text);
    EXPECT_EQ(d->stringForKey("s"), expected);
    // An object builder without text answers the null string.
    EXPECT_EQ(d->stringForKey("o"), c.text.empty() ? String() : expected);
    EXPECT_EQ(d->stringForKey("p"), expected);
  }
}

TEST(LWXMLUnarchiver, NumberBuilderFindsTheValueAmongOtherAttributesInEveryDocument) {
  // The value's name is remembered from one element (and one document) to the next; other attributes around it,
  // or none named "value", must still be read right.
  auto numbers = pf::make<LWXMLNSNumberBuilder>();
  const std::string xml =
      "<archive><pooled-objects/><root><n value='5'/><n a='1' value='6'/><n value='7' b='2'/><n a='8'/>"
      "<n a='1' b='2' c='3' d='4' value='9'/><n valu='3'/><n value='10'/></root></archive>";
  for (int pass = 0; pass < 2; ++pass) {
    Result r = readXML(xml, LWXMLNSArrayBuilder::builderWithElementBuilder(numbers, "n"));
    ASSERT_EQ(r.error, 0);
    auto a = pf::cast<pf::Array>(r.root);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->count(), 7u);
    // The fourth element has only another attribute and the sixth only "valu", which must not pass
    // for "value", so both read as 0. The elements after them must find their values again.
    const int expected[] = {5, 6, 7, 0, 9, 0, 10};
    for (uint32_t i = 0; i < 7; ++i)
      EXPECT_EQ(dynamic_cast<pf::Number*>(a->objectAtIndex(i))->intValue(), expected[i]) << pass << " " << i;
  }
}

}  // namespace

namespace {

// A serialised package folder holding one empty file under each name.
std::string serialisedFolder(const std::vector<std::string>& names) {
  // Writes the lowest n bytes of v with the least significant first, so le(3, 4) gives 03 00 00
  // 00.
  auto le = [](uint64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
  };
  std::string out = "LWFW\x01";
  // The folder record is the letter D, the length of its name in four bytes, the name and the
  // number of entries. The D is added apart from the header because directly after \x01 it would
  // be read as part of that escape.
  out += "D" + le(3, 4) + "pkg" + le(names.size(), 4);
  // A file record is the letter F, the length of the name, the name and an eight-byte content
  // length, here 0, so no content bytes follow.
  for (const std::string& name : names) out += "F" + le(name.size(), 4) + name + le(0, 8);
  return out;
}

TEST(LWXMLSerializedFileWrapper, NamesStoredTwiceAreRefused) {
  // Runs from a single character up to the largest length that fits in one byte, so the check for
  // repeated names is tried on short and long ones.
  for (size_t length : {size_t(1), size_t(200), size_t(254), size_t(255)}) {
    const std::string name(length, 'n');
    // The control case: the same name stored once is accepted, so the refusal below comes from the
    // repetition and not from the length.
    EXPECT_TRUE(LWXMLSerializedFileWrapper::fileWrapperWithData(*bytes(serialisedFolder({name, "other"})))) << length;
    // Another name stands between the two equal ones, so comparing only neighbouring entries would
    // not find the repetition.
    EXPECT_FALSE(LWXMLSerializedFileWrapper::fileWrapperWithData(*bytes(serialisedFolder({name, "other", name}))))
        << length;
  }
}

}  // namespace

/*
 * Encodes small object graphs with the XML archiver and checks the XML text, the side files and
 * the errors raised. A root object writes itself through an LWXMLEncoder during encodeRootObject;
 * makeFileWrapper then yields a package with main.xml and one folder per group of stored binaries,
 * while makeMainBuffer followed by detachMainBuffer yields the XML alone. Whole archives are
 * compared with golden files and passed to xmllint, and short fragments are compared inline. Equal
 * pooled objects and equal binaries must share one identifier or file, which several expected
 * counts rest on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "XMLTestModel.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using namespace xmltest;
using pf::String;

namespace {

std::string str(const pf::Data* d) {
  return d ? std::string(reinterpret_cast<const char*>(d->bytes()), d->length()) : "";
}

// The document of the round trips: two runs share equal (but distinct) styles, a third uses another style with the
// same font; three image references hold two distinct images.
Ref<TDoc> sampleDocument() {
  auto serif = pf::make<TFont>("Serif");
  auto body = pf::make<TStyle>("Body", 12.0f, serif);
  // Style and font are built anew here, so this style matches body by value and not by pointer.
  // Reusing body would no longer test that the pool compares contents.
  auto bodyAgain = pf::make<TStyle>("Body", 12.0f, pf::make<TFont>("Serif"));
  auto heading = pf::make<TStyle>("Heading \"1\"", 18.5f, pf::make<TFont>("Sans"));
  auto doc = pf::make<TDoc>();
  // The tab, ampersand, angle brackets and Hebrew letters put both escaping and multi-byte UTF-8
  // into the golden text, as the quotes in the heading style's name do for attributes or text
  // written from it.
  doc->title = String(u"Tab\there & <there> \u05E9\u05DC\u05D5\u05DD");
  doc->runs = {pf::make<TRun>("First", body), pf::make<TRun>("Second", heading), pf::make<TRun>("Third", bodyAgain)};
  // The first and third image hold the same 8 bytes in separate Data objects, so sharing one side
  // file depends on comparing contents.
  auto png = pf::Data::withBytes("\x89PNG-one", 8);
  doc->images = {{png, "png"}, {pf::Data::withBytes("JFIF", 4), "jpg"}, {pf::Data::withBytes("\x89PNG-one", 8), "png"}};
  doc->draft = true;
  doc->count = -3;
  // The fractions used here and in props (0.5, 0.25, 11.5) are exact in binary, so they have a
  // short decimal form; a value such as 0.1f would print as 0.10000000149011612.
  doc->color = LWXMLColor::colorWithCalibratedRed(1, 0.5f, 0.25f, 1);
  doc->props = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {"pointSize", pf::box(11.5f)}, {"columns", pf::box(int32_t(2))}, {"justified", pf::box(false)}});
  return doc;
}

// The comparison is byte for byte, so a change in quoting, spacing, attribute order or identifier
// numbering fails until the golden file changes with it.
void expectGolden(const std::string& actual, const std::string& name) {
  std::string expected = tavren_test::readFile(tavren_test::fixturesDir() / "xml" / name);
  EXPECT_EQ(actual, expected) << "golden file " << name;
  // For comparing by hand: the bytes written go next to the build.
  if (actual != expected && std::getenv("TAVREN_BINARY_DIR"))
    tavren_test::writeFile(std::filesystem::path(std::getenv("TAVREN_BINARY_DIR")) / ("actual-" + name), actual);
}

// xmllint accepts the file as well-formed XML.
void expectWellFormed(const std::filesystem::path& file) {
  // A failed ASSERT leaves this helper only, and the calling test goes on with its next statement.
  ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0) << "xmllint (libxml2-utils) must be installed";
  std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << file;
}

TEST(LWXMLArchiver, PackageGoldenBytesAndSideFolders) {
  Ref<pf::FileWrapper> package = LWXMLArchiver::archivedFileWrapperWithRootObject<TArchiver>(sampleDocument().get());
  ASSERT_TRUE(package && package->isDirectory());
  expectGolden(str(package->fileWrapperForKey("main.xml")->regularFileContents()), "archive-package.xml");

  // Two distinct images in a folder named after the type, numbered from 0; no folder for the unused type.
  pf::FileWrapper* images = package->fileWrapperForKey("Images");
  ASSERT_TRUE(images && images->isDirectory());
  // Three references lead to two files because the first and third image are equal. One counter
  // runs across extensions, giving img-0.png and img-1.jpg rather than two files numbered 0.
  ASSERT_EQ(images->children().size(), 2u);
  EXPECT_EQ(str(images->fileWrapperForKey("img-0.png")->regularFileContents()), std::string("\x89PNG-one", 8));
  EXPECT_EQ(str(images->fileWrapperForKey("img-1.jpg")->regularFileContents()), "JFIF");
  EXPECT_EQ(package->fileWrapperForKey("Unused"), nullptr);
  EXPECT_EQ(package->children().size(), 2u);

  tavren_test::TempDir dir;
  // xmllint reads from disk, so the package has to be written out before it can be checked.
  ASSERT_TRUE(package->writeToPath(dir / "doc.tvr", true, false));
  expectWellFormed(dir / "doc.tvr" / "main.xml");
}

// The document is built afresh for each archive, so the two texts can match only if the output
// depends on the contents and not on which objects were used.
TEST(LWXMLArchiver, SingleFileWrapperHoldsTheSameXMLAndNoSideFiles) {
  Ref<pf::FileWrapper> package = LWXMLArchiver::archivedFileWrapperWithRootObject<TArchiver>(sampleDocument().get());
  Ref<pf::FileWrapper> single =
      LWXMLArchiver::archivedSingleFileFileWrapperWithRootObject<TArchiver>(sampleDocument().get());
  ASSERT_TRUE(single && single->isRegularFile());
  EXPECT_EQ(str(single->regularFileContents()), str(package->fileWrapperForKey("main.xml")->regularFileContents()));
}

TEST(LWXMLArchiver, PooledSectionForms) {
  // No pooled type: a self-closing pooled section. Types without objects: a start and an end tag. An empty root.
  TWriter nothing([](LWXMLEncoder&) {});
  auto plain = pf::make<LWXMLArchiver>();
  // encodeRootObject has to come first, since it produces the content that makeMainBuffer then
  // assembles. Detaching comes last and hands over the finished bytes.
  plain->encodeRootObject(&nothing);
  plain->makeMainBuffer();
  std::string noPools = str(plain->detachMainBuffer().get());
  expectGolden(noPools, "archive-no-pools.xml");

  auto withTypes = pf::make<TArchiver>();
  withTypes->encodeRootObject(&nothing);
  Ref<pf::FileWrapper> wrapper = withTypes->makeFileWrapper(false);
  std::string emptyPools = str(wrapper->fileWrapperForKey("main.xml")->regularFileContents());
  expectGolden(emptyPools, "archive-empty-pools.xml");
  // The single child is main.xml: a binary type that received no data adds no folder to the
  // package.
  EXPECT_EQ(wrapper->children().size(), 1u);

  tavren_test::TempDir dir;
  tavren_test::writeFile(dir / "a.xml", noPools);
  tavren_test::writeFile(dir / "b.xml", emptyPools);
  expectWellFormed(dir / "a.xml");
  expectWellFormed(dir / "b.xml");
}

// Each case lists the calls made while the root is open and the exact XML they leave inside it.
// The character code 0x54455854 is written as its four bytes, high byte first: 54 45 58 54 gives
// TEXT. The float 0.1f is written with the digits of its widened double value, whereas 2.5 and
// 3.0f are exact and come out as 2.5 and 3. An empty array, a null object and an empty string
// passed to encodeString all end up as self-closing elements.
TEST(LWXMLArchiver, EncoderOperations) {
  struct Case {
    std::function<void(LWXMLEncoder&)> write;
    const char* xml;
  } cases[] = {
      {[](LWXMLEncoder& c) {
         c.startChild("a");
         c.addAttributeFourCharCodeValue("code", 0x54455854);
         c.addAttributeFloatValue("f", 0.1f);
         c.addAttributeDoubleValue("d", 2.5);
         c.addAttributeBoolValue("y", true);
         c.addAttributeBoolValue("n", false);
         c.addAttributeIntValue("i", 42);
         c.endChild();
       },
       "<a code='TEXT' f='0.10000000149011612' d='2.5' y='yes' n='no' i='42'/>"},
      {[](LWXMLEncoder& c) { c.encodeArray(pf::make<pf::Array>().get(), "list", "element"); }, "<list/>"},
      {[](LWXMLEncoder& c) {
         c.encodeObject(nullptr, "o");
         c.encodeString(String(), "s");
       },
       "<o/><s/>"},
      {[](LWXMLEncoder& c) {
         c.standAloneTag("t");
         c.standAloneTagAttributeStringValue("u", "v", "it's");
         c.standAloneTagAttributeFloatValue("w", "x", 1.5f);
         c.standAloneTagAttributeIntValue("y", "z", -1);
       },
       "<t/><u v='it&apos;s'/><w x='1.5'/><y z='-1'/>"},
      {[](LWXMLEncoder& c) {
         const uint8_t bytes[] = {0x00, 0xAB, 0x7F};
         c.encodeHexBytes(bytes, 3, "hex");
         c.encodeBool(false, "b");
         c.encodeFloat(3.0f, "f");
         c.encodeInteger(9, "i");
         c.pushString(u"\u00E9\t");
       },
       "<hex>00AB7F</hex><b value='no'/><f value='3'/><i value='9'/>\xC3\xA9&#x0009;"},
  };
  for (const Case& c : cases) EXPECT_EQ(rootXML(c.write), c.xml);
}

TEST(LWXMLArchiver, MisuseRaises) {
  // Returns "name: reason" for a raised pf::Exception and "" when nothing was raised, so a missing
  // error fails the comparison. Exceptions of other types pass through and fail the test.
  auto reason = [](std::function<void(LWXMLEncoder&)> f) -> std::string {
    try {
      rootXML(std::move(f));
    } catch (const pf::Exception& e) {
      return e.name().utf8() + ": " + e.reason().utf8();
    }
    return "";
  };
  // The root element belongs to the archiver, so a writer that has opened no child has nothing it
  // may close.
  EXPECT_EQ(reason([](LWXMLEncoder& c) { c.endChild(); }), "LWXMLArchiverError: endChild without matching startChild");
  EXPECT_EQ(reason([](LWXMLEncoder& c) { c.getPooledObjectReference(pf::box("x").get(), "nope"); }),
            "LWXMLArchiverError: unknown pooled type");
  EXPECT_EQ(reason([](LWXMLEncoder& c) { c.getBinaryObjectReference(pf::make<pf::Data>().get(), "nope", "png"); }),
            "LWXMLArchiverError: unknown binary type");
  // The root object writes straight into "root", which takes no attributes.
  EXPECT_EQ(reason([](LWXMLEncoder& c) { c.addAttributeStringValue("a", "b"); }),
            "LWXMLWriteError: Added string attribute while not inside tag");
}

TEST(LWXMLArchiver, NamedBinariesReplaceByName) {
  auto archiver = pf::make<LWXMLArchiver>();
  // The folder and the name together identify a named binary. The second preview.png takes the
  // place of the first, while thumb.png is added beside it, which leaves two children and the
  // content "new".
  TWriter writer([](LWXMLEncoder& c) {
    c.encodeNamedBinary(pf::Data::withBytes("old", 3).get(), "preview.png", "QuickLook");
    c.encodeNamedBinary(pf::Data::withBytes("new", 3).get(), "preview.png", "QuickLook");
    c.encodeNamedBinary(pf::Data::withBytes("t", 1).get(), "thumb.png", "QuickLook");
  });
  archiver->encodeRootObject(&writer);
  Ref<pf::FileWrapper> package = archiver->makeFileWrapper(false);
  pf::FileWrapper* folder = package->fileWrapperForKey("QuickLook");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->children().size(), 2u);
  EXPECT_EQ(str(folder->fileWrapperForKey("preview.png")->regularFileContents()), "new");
}

TEST(LWXMLArchiver, ASideFileThatCannotBeStoredFailsTheSave) {
  tavren_test::TempDir dir;
  const std::filesystem::path path = dir / "doc.tvr";
  // Puts a plain file at the target path first, to stand for an earlier save whose content must
  // survive.
  ASSERT_TRUE(pf::FileWrapper::regularFileWithContents(pf::Data::withBytes("old", 3))->writeToPath(path, true, false));
  struct Case {
    const char* name;
    const char* folder;
  };
  // Names the package folder refuses, or that are taken by main.xml.
  const Case cases[] = {{"../escape.png", "QuickLook"}, {"a/b.png", "QuickLook"}, {"", "QuickLook"},
                        {"..", "QuickLook"},            {"x.png", ".."},        {"x.png", "main.xml"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.folder << "/" << k.name);
    auto archiver = pf::make<LWXMLArchiver>();
    auto writer = pf::make<TWriter>([&](LWXMLEncoder& c) {
      // A valid side file comes first in each case, so one storable file must not hide the failure
      // of the next.
      c.encodeNamedBinary(pf::Data::withBytes("ok", 2).get(), "fine.png", "Previews");
      c.encodeNamedBinary(pf::Data::withBytes("x", 1).get(), k.name, k.folder);
    });
    // Encoding runs outside the try block: a bad name or folder is accepted at this point, and the
    // error is expected from makeFileWrapper.
    archiver->encodeRootObject(writer.get());
    // A save makes the wrapper and then writes it; the wrapper is refused, so the old file stays.
    Ref<pf::FileWrapper> package;
    try {
      package = archiver->makeFileWrapper(false);
      ADD_FAILURE() << "the archive was made without the file";
    } catch (const pf::Exception& e) {
      EXPECT_EQ(e.name().utf8(), "LWXMLArchiverError");
    }
    EXPECT_EQ(tavren_test::readFile(path), "old");
  }
}

}  // namespace

TEST(LWXMLArchiver, PoolFindsEqualDictionariesWhateverTheirOrderOrNumberKinds) {
  // Equal dictionaries (keys in another order, numbers of another kind, a mutable form) share one identifier;
  // dictionaries with the same keys and other values each get their own.
  auto archiver = pf::make<TArchiver>();
  // Filled by the writer while encodeRootObject runs, so it is empty until that call returns and
  // must outlive it.
  std::vector<String> references;
  auto writer = pf::make<TWriter>([&](LWXMLEncoder& c) {
    using Entries = std::initializer_list<pf::Dictionary::Entry>;
    references.push_back(c.getPooledObjectReference(
        pf::make<pf::Dictionary>(Entries{{"size", pf::box(12)}, {"font", pf::box("Serif")}}).get(), "style"));
    references.push_back(c.getPooledObjectReference(
        pf::make<pf::Dictionary>(Entries{{"font", pf::box("Serif")}, {"size", pf::box(12.0)}}).get(), "style"));
    references.push_back(c.getPooledObjectReference(
        pf::make<pf::Dictionary>(Entries{{"font", pf::box("Serif")}, {"size", pf::box(12.0f)}})->mutableCopy().get(),
        "style"));
    // The sizes run from 13 to 512, so none equals the 12 used above and each dictionary needs an
    // identifier of its own.
    for (int i = 0; i < 500; ++i)
      references.push_back(c.getPooledObjectReference(
          pf::make<pf::Dictionary>(Entries{{"font", pf::box("Serif")}, {"size", pf::box(13 + i)}}).get(), "style"));
  });
  archiver->encodeRootObject(writer.get());
  ASSERT_EQ(references.size(), 503u);
  EXPECT_EQ(references[0], String("s-0"));
  EXPECT_EQ(references[1], references[0]);
  EXPECT_EQ(references[2], references[0]);
  std::set<String> distinct(references.begin(), references.end());
  // The 503 calls give 1 shared identifier plus 500 others, 501 in all. Numbers go to distinct
  // entries and not to calls, so they run from s-0 to s-500.
  EXPECT_EQ(distinct.size(), 501u);
  EXPECT_EQ(references.back(), String("s-500"));
}

/*
 * Checks how image bytes are taken in, decoded, written to a document package and offered to the
 * clipboard. Bytes enter with an extension, which steers special treatment such as the PICT
 * header, while the decoded image is made on request and then reused. When decoding fails, a
 * shared placeholder stands in, so callers get an image rather than null. In an archive the bytes
 * go to side files under "Images" and the XML keeps a reference and an extension hint, which is
 * why the round trips go through a whole file wrapper.
 */
#include <gtest/gtest.h>

#include "model/objects/LWImageData.h"
#include "model/objects/LWImageDataDataExtension.h"
#include "model/objects/LWImageUtilities.h"
#include "model/objects/LWMissingImage.h"
#include "model/values/ValuesTestSupport.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/ImageFixtures.h"
#include "support/TestEnvironment.h"

using namespace imagefixtures;

namespace {

// Takes the whole package instead of the XML text, since the XML holds just a reference to the
// side file with the bytes.
pf::Ref<LWImageData> readImageData(const pf::Ref<pf::FileWrapper>& wrapper) {
  return pf::cast<LWImageData>(values_test::unarchive(wrapper, LWImageData::xmlBuilder()));
}

// Null data becomes "(none)" so that a failed comparison tells it from empty data. The length is
// passed on explicitly, which keeps zero bytes inside the string.
std::string bytesOf(const pf::Data* data) {
  return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string("(none)");
}

}  // namespace

TEST(LWImageData, PICTBytesAlwaysCarryTheFileHeader) {
  const std::string zeros(512, '\0');
  // A header counts as present only when 512 zero bytes are followed by something. 1000 bytes
  // starting with the zeros stay at 1000, 1000 bytes without them grow to 1512, and exactly 512
  // zero bytes are taken for content and grow to 1024.
  struct Case {
    const char* name;
    std::string bytes;
    std::string kept;
  } cases[] = {
      {"short picture", std::string(100, 'p'), zeros + std::string(100, 'p')},
      {"header already there", zeros + std::string(488, 'p'), zeros + std::string(488, 'p')},
      {"no header in front", std::string(1000, 'p'), zeros + std::string(1000, 'p')},
      {"exactly 512 zero bytes", zeros, zeros + zeros},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto data = LWImageData::imageDataWithData(toData(c.bytes), "pict");
    EXPECT_EQ(bytesOf(data->originalData()), c.kept);
    // The clipboard takes PICT without the file header.
    pf::String type;
    EXPECT_EQ(bytesOf(data->bestDataForClipboard(&type).get()), c.kept.substr(512));
    EXPECT_EQ(type, pf::String(LWImagePasteboardTypePICT));
  }
  // Other kinds are kept as they are.
  auto png = LWImageData::imageDataWithData(toData("abc"), "png");
  EXPECT_EQ(bytesOf(png->originalData()), "abc");
}

TEST(LWImageData, BaselineShiftOfPICTData) {
  // The length 6 is given because the marker ends in zero bytes, at which a plain C string would
  // stop. The two-byte values below need theirs for the same reason.
  const std::string marker("\xB7\x78\x70\x72\x00\x00", 6);
  auto at = [&](size_t length, size_t position, const std::string& value) {
    std::string bytes(length, '\x01');
    // Marker and value are 6 + 2 = 8 bytes and replace 8, so the data keeps the requested length,
    // which the position limits depend on.
    bytes.replace(position, 8, marker + value);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    float shift;
  } cases[] = {
      {"marker and 5", at(40, 3, std::string("\x00\x05", 2)), -5},
      {"negative value", at(40, 0, std::string("\xFF\xFB", 2)), 5},
      {"last start position", at(20, 11, std::string("\x00\x07", 2)), -7},
      {"one past the last start position", at(20, 12, std::string("\x00\x07", 2)), 0},
      {"no marker", std::string(40, '\0'), 0},
      {"14 bytes", std::string(14, '\0'), 0},
  };
  // The two bytes after the marker are a signed number, high byte first, and the shift is its
  // negative: 00 05 gives -5 and FF FB, which is -5, gives 5. In 20 bytes a marker at 11 is found
  // but one at 12 is not, although its value would end exactly at the last byte.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extractBaselineDataFromPICTData(toData(c.bytes).get()), c.shift);
  }
  // This data does hold a marker and a 5, so the result 0 shows that 14 bytes are too short to be
  // searched at all. The "14 bytes" case above has no marker and could not show that.
  auto exactly14 = marker + std::string("\x00\x05", 2) + std::string(6, '\0');
  EXPECT_EQ(extractBaselineDataFromPICTData(toData(exactly14).get()), 0);
  EXPECT_EQ(extractBaselineDataFromPICTData(nullptr), 0);
}

TEST(LWImageData, ImageKindAndSizeOfRealFiles) {
  const Pixels p = solid(30, 20, {9, 8, 7, 255});
  struct Case {
    const char* extension;
    std::string bytes;
    pf::ImageKind kind;
    pf::Size size;
  } cases[] = {
      {"png", makePNG(p, 144), pf::ImageKind::PNG, {15, 10}},
      {"jpg", makeJPEG(p), pf::ImageKind::JPEG, {30, 20}},
      {"tiff", makeTIFF(p, 36), pf::ImageKind::TIFF, {60, 40}},
      {"gif", makeGIF(p), pf::ImageKind::GIF, {30, 20}},
      {"pdf", makePDF(144, 72), pf::ImageKind::PDF, {144, 72}},
      {"eps", makeEPS(50, 40), pf::ImageKind::EPS, {50, 40}},
      // A picture without its file header gets one, so its frame is found.
      {"pict", makePICT(64, 48).substr(512), pf::ImageKind::PICT, {64, 48}},
  };
  // Sizes are in points, 72 to the inch, so the resolution counts: 30 pixels at 144 give 30 * 72 /
  // 144 = 15, and at 36 they give 60. Files made without a resolution keep their pixel size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    auto data = LWImageData::imageDataWithData(toData(c.bytes), c.extension, "name");
    pf::Image* image = data->image();
    ASSERT_NE(image, nullptr);
    // The check for null is not enough, because undecodable bytes yield the placeholder, which is
    // an image too.
    EXPECT_EQ(dynamic_cast<LWMissingImage*>(image), nullptr);
    EXPECT_EQ(image->kind(), c.kind);
    EXPECT_EQ(image->size(), c.size);
    EXPECT_EQ(image->name(), pf::String("name"));
    EXPECT_EQ(data->image(), image) << "made once";
  }
}

TEST(LWImageData, UnreadableOrMissingBytesShowThePlaceholder) {
  // The extension "missing" wins over the bytes: a valid PNG is passed in, yet no data is kept.
  auto missing = LWImageData::imageDataWithData(toData(makePNG(quad(false))), "missing");
  EXPECT_EQ(missing->originalData(), nullptr);
  EXPECT_EQ(missing->fileExtension(), pf::String("missing"));
  // Starts with a value so that the check below shows the call resetting it to null when there is
  // nothing to offer.
  pf::String type = "unset";
  EXPECT_FALSE(missing->bestDataForClipboard(&type));
  EXPECT_TRUE(type.isNull());

  const std::string png = makePNG(solid(8, 8, {1, 1, 1, 255}));
  // The first 20 bytes of a PNG still carry its 8-byte signature but break off inside the first
  // chunk, so recognising the format does not suffice to get an image.
  const std::string unreadable[] = {"not an image", png.substr(0, 20), std::string()};
  for (const std::string& bytes : unreadable) {
    auto data = LWImageData::imageDataWithData(toData(bytes), "png");
    EXPECT_EQ(data->image(), LWMissingImage::missingImage());
  }
  EXPECT_EQ(missing->image(), LWMissingImage::missingImage());
  LWMissingImage* placeholder = LWMissingImage::missingImage();
  EXPECT_EQ(placeholder->name(), pf::String("missing_image"));
  EXPECT_GT(placeholder->size().width, 0);
}

TEST(LWImageData, ArchivedBytesBecomeOneSideFilePerDistinctImage) {
  const std::string png = makePNG(quad(true));
  auto first = LWImageData::imageDataWithData(toData(png), "png", "First");
  auto same = LWImageData::imageDataWithData(toData(png), "png", "Second");
  auto other = LWImageData::imageDataWithData(toData(makeGIF(quad(true))), "gif");
  auto list = pf::make<pf::MutableArray>();
  list->addObject(first);
  list->addObject(same);
  list->addObject(other);
  pf::Ref<pf::FileWrapper> wrapper = values_test::archive(list.get());
  pf::FileWrapper* images = wrapper->fileWrapperForKey("Images");
  ASSERT_NE(images, nullptr);
  // Three objects give two files: the first two have equal bytes and share one, although their
  // names differ.
  ASSERT_EQ(images->children().size(), 2u);
  pf::FileWrapper* pngFile = nullptr;
  // The file is picked by its suffix, so nothing here relies on the order or the generated names
  // of the children. The wrapper keeps ownership of it.
  for (const auto& [name, file] : images->children()) {
    if (name.hasSuffix(".png")) pngFile = file.get();
  }
  ASSERT_NE(pngFile, nullptr);
  EXPECT_EQ(bytesOf(pngFile->regularFileContents()), png);
  const std::string xml = values_test::mainXML(*wrapper);
  EXPECT_NE(xml.find("<extension-hint>png</extension-hint>"), std::string::npos) << xml;

  pf::Ref<pf::FileWrapper> single = values_test::archive(first.get());
  auto back = readImageData(single);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isDeeplyEqual(first.get(), false));
  EXPECT_EQ(back->fileExtension(), pf::String("png"));
  EXPECT_TRUE(back->originalFileName().isNull()) << "the name is not stored";
  EXPECT_EQ(back->image()->kind(), pf::ImageKind::PNG);
}

TEST(LWImageData, MissingDataRoundTripsAsMissing) {
  auto missing = LWImageData::imageDataWithData(nullptr, "missing");
  pf::Ref<pf::FileWrapper> wrapper = values_test::archive(missing.get());
  EXPECT_NE(values_test::mainXML(*wrapper).find("<extension-hint>missing</extension-hint>"), std::string::npos);
  auto back = readImageData(wrapper);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fileExtension(), pf::String("missing"));
  EXPECT_EQ(back->originalData(), nullptr);
  EXPECT_TRUE(back->isDeeplyEqual(missing.get(), false));

  // A reference to a side file that is not in the package, or no reference at all, reads as missing too.
  const char* elements[] = {"<image-ref>IMG-7</image-ref><extension-hint>png</extension-hint>",
                            "<extension-hint>png</extension-hint>", ""};
  for (const char* inner : elements) {
    SCOPED_TRACE(inner);
    auto read = pf::cast<LWImageData>(values_test::readValueXML(inner, LWImageData::xmlBuilder()));
    ASSERT_TRUE(read);
    // The "png" hint is not kept when the bytes cannot be found; the extension itself turns into
    // "missing".
    EXPECT_EQ(read->fileExtension(), pf::String("missing"));
    EXPECT_EQ(read->image(), LWMissingImage::missingImage());
  }
}

TEST(LWImageData, DeepEqualityComparesExtensionAndBytesOnly) {
  auto a = LWImageData::imageDataWithData(toData("bytes"), "png", "a", 1);
  // Name and fourth argument differ and are ignored. The extension is compared with its case, so
  // "PNG" and "png" are unequal even with the same bytes.
  EXPECT_TRUE(a->isDeeplyEqual(LWImageData::imageDataWithData(toData("bytes"), "png", "b", 2).get(), false));
  EXPECT_FALSE(a->isDeeplyEqual(LWImageData::imageDataWithData(toData("bytes"), "PNG").get(), false));
  EXPECT_FALSE(a->isDeeplyEqual(LWImageData::imageDataWithData(toData("other"), "png").get(), false));
  EXPECT_FALSE(a->isDeeplyEqual(nullptr, false));
}

TEST(LWImageData, FromFilesAndPlatformImages) {
  tavren_test::TempDir dir;
  tavren_test::writeFile(dir / "Holiday.JPG", makeJPEG(solid(8, 4, {1, 2, 3, 255})));
  auto fromFile = LWImageData::initWithFilePath(pf::String::fromUTF8((dir / "Holiday.JPG").string()));
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->fileExtension(), pf::String("JPG")) << "the extension keeps its case";
  EXPECT_EQ(fromFile->originalFileName(), pf::String("Holiday"));
  EXPECT_EQ(fromFile->image()->kind(), pf::ImageKind::JPEG);
  EXPECT_FALSE(LWImageData::initWithFilePath(pf::String::fromUTF8((dir / "absent.png").string())));

  struct Case {
    std::string bytes;
    const char* extension;
  } cases[] = {{makePDF(20, 10), "pdf"}, {makeEPS(5, 5), "eps"}, {makePNG(quad(false)), "tiff"},
               {makeTIFF(quad(false)), "tiff"}, {makePICT(4, 4), "pict"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    // The hint is "pict" for every case, yet the PDF still comes out as "pdf", so the kind follows
    // from the bytes and not from the hint.
    auto image = pf::Image::withData(toData(c.bytes), "pict");
    ASSERT_TRUE(image);
    image->setName("Picture");
    auto data = LWImageData::initWithNSImage(image.get());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->fileExtension(), pf::String(c.extension));
    EXPECT_EQ(data->originalFileName(), pf::String("Picture"));
    EXPECT_EQ(data->image()->size(), image->size());
    // A PNG image is stored as TIFF, so its bytes change; the other four kinds must come through
    // byte for byte.
    if (image->kind() != pf::ImageKind::PNG) {
      EXPECT_EQ(bytesOf(data->originalData()), c.bytes);
    }
  }
}

TEST(LWImageData, ClipboardFormsByExtension) {
  const std::string png = makePNG(quad(false));
  struct Case {
    const char* extension;
    std::string bytes;
    const char* type;
    bool sameBytes;
  } cases[] = {
      {"tiff", "tiff bytes", LWImagePasteboardTypeTIFF, true},
      {"tif", "tiff bytes", LWImagePasteboardTypeTIFF, true},
      {"pdf", "pdf bytes", LWImagePasteboardTypePDF, true},
      {"png", png, LWImagePasteboardTypeTIFF, false},
      // The extension is compared as it stands: "TIFF" is not "tiff", so the image's TIFF form is made.
      {"TIFF", makeTIFF(quad(false)), LWImagePasteboardTypeTIFF, true},
  };
  // "tiff bytes" and "pdf bytes" are no real images, so getting them back proves that these
  // extensions pass their data on without decoding. "TIFF" takes the decoding path and needs a
  // real file, whose bytes then come back unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    auto data = LWImageData::imageDataWithData(toData(c.bytes), c.extension);
    pf::String type;
    pf::Ref<pf::Data> clip = data->bestDataForClipboard(&type);
    ASSERT_TRUE(clip);
    EXPECT_EQ(type, pf::String(c.type));
    if (c.sameBytes) {
      EXPECT_EQ(bytesOf(clip.get()), c.bytes);
    } else {
      EXPECT_EQ(pf::Image::withData(clip)->kind(), pf::ImageKind::TIFF);
    }
  }
}

TEST(LWImageData, SupportedExtensions) {
  auto extensions = tavrenSupportedImageExtensions();
  ASSERT_EQ(extensions->count(), 8u);
  EXPECT_EQ(pf::stringValue(extensions->objectAtIndex(0)), pf::String("tiff"));
  EXPECT_EQ(pf::stringValue(extensions->objectAtIndex(7)), pf::String("jpg"));
  // Capitals are accepted here, unlike in the comparisons of extensions above. GIF is refused
  // although LWImageData can decode it.
  EXPECT_TRUE(isTavrenSupportedImageExtension("JPEG"));
  EXPECT_FALSE(isTavrenSupportedImageExtension("gif"));
}

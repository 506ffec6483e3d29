/*
 * Tests pf::Image from recognising the bytes to decoding them. Most tests build a file in memory,
 * open it through imageOf or withData, and then look at its properties or at single pixels of its
 * cairo surface. Opening and decoding are tested as separate stages: bad or oversized headers must
 * fail on opening, while damage behind an intact header must show up only when surface() is
 * called. Damaged files are made by patching or cutting good ones at fixed byte offsets, so those
 * tests depend on the exact layout the fixtures write.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageFixtures.h"
#include "support/TestEnvironment.h"

using namespace imagefixtures;

namespace {

// s must be a cairo image surface with 4 bytes a pixel, and x and y must lie inside it. Rows are
// found by the stride, which may exceed 4 * width. The result is a native-endian number with alpha
// in the top byte, so opaque red is 0xFFFF0000 on every machine.
uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  uint32_t v;
  std::memcpy(&v, row + 4 * x, 4);
  return v;
}

// Each channel of a decoded pixel within tolerance of the expected premultiplied ARGB.
void expectPixel(cairo_surface_t* s, int x, int y, uint32_t expected, int tolerance = 0) {
  const uint32_t actual = pixelAt(s, x, y);
  for (int shift = 0; shift < 32; shift += 8) {
    // Channels are compared one by one, since a difference of the whole numbers would mix them:
    // 0xFFFE0100 is within 1 of 0xFFFF0000 in each channel, yet far from it as a number.
    const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    EXPECT_LE(std::abs(a - e), tolerance) << "pixel " << x << "," << y << std::hex << " is " << actual
                                          << " expected " << expected;
  }
}

// A failure is recorded with the error's text but does not stop the test, so the result may be
// null and callers that go on to use it check it first with ASSERT_TRUE where a failure should end
// the test.
pf::Ref<pf::Image> imageOf(const std::string& bytes, const pf::String& hint = pf::String()) {
  pf::Ref<pf::Error> error;
  auto image = pf::Image::withData(toData(bytes), hint, &error);
  EXPECT_TRUE(image) << (error ? error->localizedDescription().utf8() : "");
  return image;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit from the low end.
uint32_t crc32Of(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    // 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Builds one PNG chunk: big-endian length, type, body, checksum. type must have at least 4
// characters.
std::string chunk(const char* type, const std::string& body) {
  std::string out;
  // The length counts the body alone, while the checksum covers type and body. An empty IEND
  // therefore has length 0 but still a checksum over its four letters.
  const uint32_t n = static_cast<uint32_t>(body.size());
  out += {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  std::string typed = std::string(type, 4) + body;
  out += typed;
  const uint32_t crc = crc32Of(typed);
  out += {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
  return out;
}

// A PNG that claims the given dimensions and holds no pixels.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
  // The 13 header bytes: width and height with the high byte first, then 8 bits a channel, colour
  // type 6 (RGBA), and 0 for compression, filter and interlacing. A width of 40000 becomes 00 00
  // 9C 40. The checksums are right, so a reader can object only to the dimensions or the empty
  // pixel data.
  std::string ihdr = {char(width >> 24), char(width >> 16), char(width >> 8), char(width),
                      char(height >> 24), char(height >> 16), char(height >> 8), char(height),
                      8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", "") + chunk("IEND", "");
}

}  // namespace

TEST(Image, KindSizeAndResolutionOfEveryFormat) {
  const Pixels p = solid(40, 20, {10, 20, 30, 255});
  // width and height are in points, pixels * 72 / resolution: 40 pixels at 144 dpi are 20 points.
  // A resolution of 0 means the file states none, and a pixel then counts as one point. Densities
  // per centimetre are expected in dots per inch, so 100 becomes 254. The page formats have no
  // pixels, hence their zeros.
  struct Case {
    const char* name;
    std::string bytes;
    pf::ImageKind kind;
    uint32_t pixelsWide, pixelsHigh;
    double resolution;
    float width, height;
  } cases[] = {
      {"png without pHYs", makePNG(p), pf::ImageKind::PNG, 40, 20, 0, 40, 20},
      {"png at 144 dpi", makePNG(p, 144), pf::ImageKind::PNG, 40, 20, 144, 20, 10},
      {"jpeg without density", makeJPEG(p), pf::ImageKind::JPEG, 40, 20, 0, 40, 20},
      {"jpeg at 288 dpi", makeJPEG(p, 1, 288), pf::ImageKind::JPEG, 40, 20, 288, 10, 5},
      {"jpeg in dots per cm", makeJPEG(p, 2, 100), pf::ImageKind::JPEG, 40, 20, 254, 40 * 72 / 254.0f,
       20 * 72 / 254.0f},
      {"tiff without resolution", makeTIFF(p), pf::ImageKind::TIFF, 40, 20, 0, 40, 20},
      {"tiff at 36 dpi", makeTIFF(p, 36), pf::ImageKind::TIFF, 40, 20, 36, 80, 40},
      {"tiff in cm", makeTIFF(p, 10, RESUNIT_CENTIMETER), pf::ImageKind::TIFF, 40, 20, 25.4, 40 * 72 / 25.4f,
       20 * 72 / 25.4f},
      {"tiff with unitless resolution", makeTIFF(p, 300, RESUNIT_NONE), pf::ImageKind::TIFF, 40, 20, 0, 40, 20},
      {"gif", makeGIF(p), pf::ImageKind::GIF, 40, 20, 0, 40, 20},
      {"pdf", makePDF(200, 100.5), pf::ImageKind::PDF, 0, 0, 0, 200, 100.5f},
      {"eps", makeEPS(30, 15), pf::ImageKind::EPS, 0, 0, 0, 30, 15},
      {"pict", makePICT(64, 48), pf::ImageKind::PICT, 0, 0, 0, 64, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PICT data has no signature to recognise, so only this case passes a hint.
    auto image = imageOf(c.bytes, c.kind == pf::ImageKind::PICT ? "PICT" : "");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->kind(), c.kind);
    EXPECT_EQ(image->pixelsWide(), c.pixelsWide);
    EXPECT_EQ(image->pixelsHigh(), c.pixelsHigh);
    // The tolerance absorbs rounding in the file: 144 dpi in a PNG reads back as about 143.99.
    EXPECT_NEAR(image->xResolution(), c.resolution, 0.05);
    EXPECT_NEAR(image->size().width, c.width, 0.01);
    EXPECT_NEAR(image->size().height, c.height, 0.01);
    // A pixelsWide of 0 in the table marks the formats that are not bitmaps.
    EXPECT_EQ(image->isBitmap(), c.pixelsWide != 0);
    EXPECT_EQ(image->pdfPage() != nullptr, c.kind == pf::ImageKind::PDF);
    EXPECT_EQ(image->isPlaceholder(), c.kind == pf::ImageKind::EPS || c.kind == pf::ImageKind::PICT);
    if (!image->isBitmap()) {
      EXPECT_EQ(image->surface(), nullptr);
    }
  }
}

TEST(Image, KindComesFromTheBytesAndPICTOnlyFromTheHint) {
  EXPECT_EQ(pf::Image::kindOfData(nullptr, 0), pf::ImageKind::Unknown);
  const std::string png = makePNG(quad(false));
  // A misleading extension does not change the kind of recognisable bytes.
  EXPECT_EQ(imageOf(png, "jpg")->kind(), pf::ImageKind::PNG);
  const std::string pict = makePICT(10, 10);
  EXPECT_EQ(pf::Image::kindOfData(reinterpret_cast<const uint8_t*>(pict.data()), pict.size()),
            pf::ImageKind::Unknown);
  EXPECT_EQ(pf::Image::kindOfData(reinterpret_cast<const uint8_t*>(pict.data()), pict.size(), "pct"),
            pf::ImageKind::PICT);
  // The PDF header is found even when it does not start at the first byte.
  const std::string pdfAfterJunk = "junk\n" + makePDF(50, 60);
  EXPECT_EQ(imageOf(pdfAfterJunk)->size().width, 50);
}

TEST(Image, DecodesPixelsToPremultipliedARGB) {
  const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF;
  // tolerance is used for the JPEG cases alone; the other formats are lossless and must match
  // exactly.
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t fourth;
    int tolerance;
  } cases[] = {
      {"png", makePNG(quad(true)), 0, 0},
      {"interlaced png", makePNG(quad(true), 0, true), 0, 0},
      {"tiff with unassociated alpha", makeTIFF(quad(true)), 0, 0},
      {"gif with a transparent index", makeGIF(quad(true)), 0, 0},
      {"interlaced gif", makeGIF(quad(true), true), 0, 0},
      // JPEG is lossy and subsamples colour; a solid block keeps colours close.
      {"jpeg", makeJPEG(solid(16, 16, {255, 0, 0, 255})), red, 8},
      {"cmyk jpeg", makeJPEG(solid(16, 16, {255, 0, 0, 255}), 0, 72, true), red, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = imageOf(c.bytes);
    ASSERT_TRUE(image);
    pf::Ref<pf::Error> error;
    cairo_surface_t* s = image->surface(&error);
    ASSERT_NE(s, nullptr) << (error ? error->localizedDescription().utf8() : "");
    EXPECT_EQ(cairo_image_surface_get_format(s), CAIRO_FORMAT_ARGB32);
    // The same pointer must come back, so repeated calls do not decode again.
    EXPECT_EQ(image->surface(), s) << "the decoded surface is kept";
    // The JPEG cases are solid 16 by 16 blocks rather than the quad, so two opposite corners are
    // checked and the quad checks are skipped.
    if (image->kind() == pf::ImageKind::JPEG) {
      expectPixel(s, 0, 0, red, c.tolerance);
      expectPixel(s, 15, 15, red, c.tolerance);
      continue;
    }
    expectPixel(s, 0, 0, red);
    expectPixel(s, 1, 0, green);
    expectPixel(s, 0, 1, blue);
    expectPixel(s, 1, 1, c.fourth);
  }
  // Half-transparent white is stored premultiplied.
  auto translucent = imageOf(makePNG(solid(1, 1, {255, 255, 255, 128})));
  // Each colour becomes 255 * 128 / 255 = 128, or 0x80, the same as the alpha.
  expectPixel(translucent->surface(), 0, 0, 0x80808080);
  (void)white;
}

TEST(Image, GIFFramesSmallerThanTheScreenLeaveTheRestTransparent) {
  // Screen 4 x 3, one 2 x 1 red frame at 1,1.
  std::string out;
  int error = 0;
  GifColorType colours[2] = {{0, 0, 0}, {255, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  GifFileType* g = EGifOpen(&out, [](GifFileType* f, const GifByteType* b, int n) {
    static_cast<std::string*>(f->UserData)->append(reinterpret_cast<const char*>(b), n);
    return n;
  }, &error);
  EGifPutScreenDesc(g, 4, 3, 1, 0, map);
  EGifPutImageDesc(g, 1, 1, 2, 1, false, nullptr);
  // Index 1 is red in the table above.
  GifPixelType line[2] = {1, 1};
  EGifPutLine(g, line, 2);
  EGifCloseFile(g, &error);
  GifFreeMapObject(map);

  auto image = imageOf(out);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelsWide(), 4u);
  cairo_surface_t* s = image->surface();
  ASSERT_NE(s, nullptr);
  // Outside the frame the pixel must be fully transparent, not the opaque black 0xFF000000 that
  // colour 0 of the table would give.
  expectPixel(s, 0, 0, 0);
  expectPixel(s, 1, 1, 0xFFFF0000);
  expectPixel(s, 2, 1, 0xFFFF0000);
  // The frame covers columns 1 and 2 only, so column 3 is outside again.
  expectPixel(s, 3, 1, 0);
}

TEST(Image, GIFFramesFarLargerThanTheScreenDecodeOnlyWhatIsShown) {
  // Screen 4 x 3; a frame of 3 red rows whose descriptor claims 30,000 rows, so the data runs out long before the
  // frame would end: what is shown decodes, and the rest is never read.
  std::string out;
  int error = 0;
  GifColorType colours[2] = {{0, 0, 0}, {255, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  GifFileType* g = EGifOpen(&out, [](GifFileType* f, const GifByteType* b, int n) {
    static_cast<std::string*>(f->UserData)->append(reinterpret_cast<const char*>(b), n);
    return n;
  }, &error);
  // The 13-byte header plus 2 colours of 3 bytes puts the image descriptor at byte 19. With no
  // extension before it, the height falls on bytes 26 and 27.
  EGifPutScreenDesc(g, 4, 3, 1, 0, map);
  EGifPutImageDesc(g, 0, 0, 4, 3, false, nullptr);
  GifPixelType line[4] = {1, 1, 1, 1};
  for (int y = 0; y < 3; ++y) EGifPutLine(g, line, 4);
  EGifCloseFile(g, &error);
  GifFreeMapObject(map);
  // The image descriptor follows the 13-byte header and the 2-colour table; its height is at offset 7.
  ASSERT_EQ(out[19], ',');
  // GIF numbers are little-endian: 30000 is 0x7530, so 0x30 goes first and 0x75 second.
  out[26] = static_cast<char>(30000 & 0xFF);
  out[27] = static_cast<char>(30000 >> 8);

  auto image = imageOf(out);
  ASSERT_TRUE(image);
  cairo_surface_t* s = image->surface();
  ASSERT_NE(s, nullptr);
  expectPixel(s, 0, 0, 0xFFFF0000);
  expectPixel(s, 2, 1, 0xFFFF0000);
  expectPixel(s, 3, 2, 0xFFFF0000);
}

TEST(Image, RefusesUnknownCorruptAndOversizedData) {
  const std::string png = makePNG(solid(64, 64, {1, 2, 3, 255}));
  const std::string jpeg = makeJPEG(solid(64, 64, {1, 2, 3, 255}));
  const std::string gif = makeGIF(solid(64, 64, {1, 2, 3, 255}));
  std::string hugeGIF = gif;
  // Bytes 6 to 9 of a GIF hold the screen width and height, two bytes each.
  hugeGIF[6] = hugeGIF[7] = hugeGIF[8] = hugeGIF[9] = '\xFF';  // 65535 x 65535 screen
  std::string hugeJPEG = jpeg;
  // FF C0 marks the baseline frame header. After the 2-byte marker come a 2-byte length and 1 byte
  // of precision, so height and width occupy offsets 5 to 8.
  const size_t sof = hugeJPEG.find("\xFF\xC0", 0, 2);
  ASSERT_NE(sof, std::string::npos);
  // 32639 is within the limit of 32767 a side, so this file must be refused for its count of about
  // 1065 million pixels.
  hugeJPEG[sof + 5] = hugeJPEG[sof + 6] = hugeJPEG[sof + 7] = hugeJPEG[sof + 8] = '\x7F';  // 32639 x 32639
  // Little-endian TIFF with one directory: width and length 20000 (400 megapixels), one strip of one byte.
  std::string hugeTIFF("II*\0\x08\0\0\0\x04\0", 10);
  // Each entry is 12 bytes: tag, type 4 (a 32-bit number), count 1 and the value, here 0x4E20 =
  // 20000. Lengths are given explicitly because the literals contain zero bytes, which would
  // otherwise end them.
  hugeTIFF += std::string("\x00\x01\x04\x00\x01\0\0\0\x20\x4E\0\0", 12);
  hugeTIFF += std::string("\x01\x01\x04\x00\x01\0\0\0\x20\x4E\0\0", 12);
  hugeTIFF += std::string("\x11\x01\x04\x00\x01\0\0\0\x08\0\0\0", 12);
  hugeTIFF += std::string("\x17\x01\x04\x00\x01\0\0\0\x01\0\0\0", 12);
  // A next-directory offset of 0 ends the list.
  hugeTIFF += std::string("\0\0\0\0", 4);
  // The offsets in the cases follow the formats. A PNG's header checksum starts at 8 + 4 + 4 + 13
  // = 29, so replacing bytes 29 to 32 spoils only that. The two oversized PNGs test separate
  // limits: 40000 by 1 has few pixels but too long a side, while 20000 by 20000 has allowed sides
  // but 400 million pixels.
  struct Case {
    const char* name;
    std::string bytes;
    int64_t code;
  } cases[] = {
      {"empty", "", pf::ImageErrorUnknownFormat},
      {"text", "hello, world", pf::ImageErrorUnknownFormat},
      {"png signature only", png.substr(0, 8), pf::ImageErrorCorrupt},
      {"png with a broken header checksum", png.substr(0, 29) + "xxxx" + png.substr(33), pf::ImageErrorCorrupt},
      {"png 40000 wide", pngHeaderOnly(40000, 1), pf::ImageErrorTooLarge},
      {"png over 100 megapixels", pngHeaderOnly(20000, 20000), pf::ImageErrorTooLarge},
      {"jpeg start only", jpeg.substr(0, 4), pf::ImageErrorCorrupt},
      {"jpeg over the limits", hugeJPEG, pf::ImageErrorTooLarge},
      {"tiff header only", std::string("II*\0", 4), pf::ImageErrorCorrupt},
      {"tiff directory outside the data", std::string("II*\0\xF0\xFF\xFF\x7F", 8), pf::ImageErrorCorrupt},
      {"tiff over the limits", hugeTIFF, pf::ImageErrorTooLarge},
      {"gif signature only", gif.substr(0, 6), pf::ImageErrorCorrupt},
      {"gif over the limits", hugeGIF, pf::ImageErrorTooLarge},
      {"pdf header only", "%PDF-1.4\n", pf::ImageErrorCorrupt},
      {"eps without a bounding box", "%!PS-Adobe-3.0 EPSF-3.0\nshowpage\n", pf::ImageErrorCorrupt},
      {"binary eps section outside the data", std::string("\xC5\xD0\xD3\xC6\x20\0\0\0\xFF\xFF\0\0", 12),
       pf::ImageErrorCorrupt},
      {"pict shorter than its header", std::string(100, '\0'), pf::ImageErrorCorrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pf::Ref<pf::Error> error;
    // Only the case whose name starts with "pi" gets the PICT hint; without it those zero bytes
    // would count as an unknown format, not as a corrupt PICT.
    EXPECT_FALSE(pf::Image::withData(toData(c.bytes), c.name[0] == 'p' && c.name[1] == 'i' ? "pict" : "", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), pf::String(pf::ImageErrorDomain));
    EXPECT_EQ(error->code(), c.code);
    // An image too large says its size and the limits.
    if (c.code == pf::ImageErrorTooLarge) {
      const std::string reason = error->localizedDescription().utf8();
      // rfind with position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(reason.rfind("the image is too large: ", 0), 0u) << reason;
      EXPECT_NE(reason.find(" pixels, more than the 100 million pixels (32767 a side) an image may have"),
                std::string::npos)
          << reason;
    }
  }
  pf::Ref<pf::Error> error;
  EXPECT_FALSE(pf::Image::withData(toData(pngHeaderOnly(20000, 20000)), "", &error));
  EXPECT_EQ(error->localizedDescription().utf8().rfind("the image is too large: 20000 \u00D7 20000 pixels", 0), 0u);
}

// A little-endian TIFF whose one strip is said to lie far beyond the end of the data.
std::string tiffWithStripOutsideTheData(std::string bytes) {
  // Reads n bytes from the highest down, so the bytes 08 00 00 00 give 8. n must be at most 4.
  auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  // Bytes 4 to 7 of the header hold the directory's offset; the directory starts with a 2-byte
  // entry count, followed by entries of 12 bytes.
  const uint32_t ifd = le(4, 4);
  const uint32_t count = le(ifd, 2);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    // The value field starts 8 bytes into the entry and holds the offset itself, because makeTIFF
    // writes a single strip. Replacing 4 bytes with 4 keeps everything else in place; the new
    // offset is 0x7FFFFF00.
    if (le(entry, 2) == TIFFTAG_STRIPOFFSETS) bytes.replace(entry + 8, 4, std::string("\x00\xFF\xFF\x7F", 4));
  }
  return bytes;
}

TEST(Image, DataCutAfterTheHeaderFailsToDecodeWithAnError) {
  const Pixels p = solid(64, 64, {200, 100, 50, 255});
  const std::string png = makePNG(p), gif = makeGIF(p);
  const std::string files[] = {png.substr(0, png.size() / 2), tiffWithStripOutsideTheData(makeTIFF(p)),
                               gif.substr(0, gif.size() / 2)};
  for (const std::string& bytes : files) {
    auto image = imageOf(bytes);
    ASSERT_TRUE(image) << "the header is intact";
    pf::Ref<pf::Error> error;
    // Opening succeeded on the header alone, so the damage must surface here, as a null surface
    // with an error.
    EXPECT_EQ(image->surface(&error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), pf::ImageErrorCorrupt);
    // The failure is remembered rather than retried.
    pf::Ref<pf::Error> again;
    EXPECT_EQ(image->surface(&again), nullptr);
    // Comparing pointers shows that the very same error object is handed out again.
    EXPECT_EQ(again.get(), error.get());
  }
  // A JPEG cut short in its scan data is shown as far as it goes, as viewers do.
  Pixels gradient = p;
  // Varied pixels compress poorly, so the scan data makes up most of the file and half of it ends
  // inside the scan, not in the headers. The casts wrap at 256: pixel 100 becomes 188, 33, 20.
  for (uint32_t i = 0; i < gradient.rgba.size(); ++i)
    gradient.rgba[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i / 3), static_cast<uint8_t>(i * 13), 255};
  const std::string jpeg = makeJPEG(gradient);
  auto image = imageOf(jpeg.substr(0, jpeg.size() / 2));
  ASSERT_TRUE(image);
  EXPECT_NE(image->surface(), nullptr);
}

TEST(Image, ReadsFromMemoryWithoutTemporaryFiles) {
  // TMPDIR must be set, and nothing else may add or remove files there while the test runs, or the
  // counts differ.
  const char* tmp = std::getenv("TMPDIR");
  ASSERT_TRUE(tmp);
  auto count = [&] {
    size_t n = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(tmp); it != std::filesystem::end(it); ++it) ++n;
    return n;
  };
  const size_t before = count();
  const Pixels p = quad(false);
  for (const std::string& bytes : {makePNG(p), makeJPEG(p), makeTIFF(p), makeGIF(p), makePDF(10, 10)}) {
    auto image = imageOf(bytes);
    ASSERT_TRUE(image);
    // Decoding is forced here because opening an image does not read its pixels. For the PDF the
    // result is null, which does not matter.
    image->surface();
  }
  EXPECT_EQ(count(), before);
}

TEST(Image, FromFileTakesItsNameAndExtension) {
  tavren_test::TempDir dir;
  // The file's extension serves as the hint, without which these bytes would not be recognised as
  // PICT.
  tavren_test::writeFile(dir / "Picture One.pict", makePICT(20, 10));
  auto image = pf::Image::withContentsOfFile(pf::String::fromUTF8((dir / "Picture One.pict").string()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->kind(), pf::ImageKind::PICT);
  // The name drops the folder and the extension but keeps the space.
  EXPECT_EQ(image->name(), pf::String("Picture One"));
  pf::Ref<pf::Error> error;
  EXPECT_FALSE(pf::Image::withContentsOfFile(pf::String::fromUTF8((dir / "absent.png").string()), &error));
  EXPECT_TRUE(error);
}

TEST(Image, TIFFRepresentationReadsBackAsTheSamePixels) {
  // At 144 dpi the 2 by 2 pixels measure 1 by 1 point. The sizes below can match only if the
  // resolution is carried into the TIFF; without it the size would be 2 by 2.
  auto png = imageOf(makePNG(quad(true), 144));
  pf::Ref<pf::Data> tiff = png->TIFFRepresentation();
  ASSERT_TRUE(tiff);
  pf::Ref<pf::Error> error;
  auto back = pf::Image::withData(tiff, "", &error);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind(), pf::ImageKind::TIFF);
  EXPECT_EQ(back->size(), png->size());
  cairo_surface_t* s = back->surface();
  ASSERT_NE(s, nullptr);
  expectPixel(s, 0, 0, 0xFFFF0000);
  // The transparent pixel must survive the round trip as 0.
  expectPixel(s, 1, 1, 0);

  auto tiffImage = imageOf(makeTIFF(quad(false)));
  EXPECT_EQ(tiffImage->TIFFRepresentation().get(), tiffImage->data()) << "a TIFF keeps its own bytes";
  auto pdf = imageOf(makePDF(30, 20));
  auto page = pf::Image::withData(pdf->TIFFRepresentation());
  ASSERT_TRUE(page);
  // A PDF page is drawn at one pixel a point, so 30 by 20 points give 30 by 20 pixels.
  EXPECT_EQ(page->pixelsWide(), 30u);
  EXPECT_EQ(page->pixelsHigh(), 20u);
  // An EPS is only a placeholder with nothing to draw, so it yields no TIFF.
  EXPECT_FALSE(imageOf(makeEPS(10, 10))->TIFFRepresentation());
}

/*
 * Turns a small grid of pixels, or just a width and height for the page formats, into the complete
 * bytes of an encoded file held in a std::string. The library writers share one pattern: an output
 * callback or memory buffer collects the bytes, and the string is returned only after the library
 * has finished, since the last parts are written then. EPS and PICT are put together by hand.
 * Passing the string through toData gives the object that the image readers take. Nothing is kept
 * between calls.
 */
#pragma once
// Real image files made in memory by the format libraries themselves, for tests of the image readers and of the
// model values that hold images.

// jpeglib.h needs FILE declared before it.
#include <cstdio>

#include <cairo-pdf.h>
#include <cairo.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace imagefixtures {

// Alpha is not multiplied into the colours. The four bytes lie in the order libpng and libtiff
// take for 8-bit RGBA, so makePNG and makeTIFF pass whole rows by casting a pointer; reordering or
// widening the fields would break both.
struct RGBA {
  uint8_t r, g, b, a;
};

// rgba must hold width * height entries, because the writers index it without checking.
struct Pixels {
  uint32_t width;
  uint32_t height;
  std::vector<RGBA> rgba;  // rows top to bottom
  // In quad, at(0, 1) reads entry 1 * 2 + 0 = 2, the blue pixel.
  const RGBA& at(uint32_t x, uint32_t y) const { return rgba[y * width + x]; }
};

inline Pixels solid(uint32_t width, uint32_t height, RGBA colour) {
  // Widening before the multiplication keeps the product from wrapping at 32 bits.
  return Pixels{width, height, std::vector<RGBA>(static_cast<size_t>(width) * height, colour)};
}

// A 2 by 2 image: red, green / blue, and a transparent fourth pixel when withTransparency, else white.
inline Pixels quad(bool withTransparency) {
  RGBA fourth = withTransparency ? RGBA{0, 0, 0, 0} : RGBA{255, 255, 255, 255};
  return Pixels{2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, fourth}};
}

// The length is passed explicitly because image data contains zero bytes.
inline pf::Ref<pf::Data> toData(const std::string& bytes) { return pf::Data::withBytes(bytes.data(), bytes.size()); }

// A dotsPerInch of 0 leaves out the pHYs chunk, so the file states no resolution.
inline std::string makePNG(const Pixels& p, double dotsPerInch = 0, bool interlaced = false) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png write failed");
  }
  png_set_write_fn(
      png, &out,
      [](png_structp s, png_bytep data, size_t n) {
        static_cast<std::string*>(png_get_io_ptr(s))->append(reinterpret_cast<const char*>(data), n);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, p.width, p.height, 8, PNG_COLOR_TYPE_RGBA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (dotsPerInch > 0) {
    // pHYs counts whole pixels per metre: 144 / 0.0254 + 0.5 = 5669.79 is cut to 5669, which reads
    // back as about 143.99 dots per inch. Tests must compare with a tolerance.
    auto ppm = static_cast<png_uint_32>(dotsPerInch / 0.0254 + 0.5);
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  }
  std::vector<png_bytep> rows(p.height);
  for (uint32_t y = 0; y < p.height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(const_cast<RGBA*>(&p.rgba[static_cast<size_t>(y) * p.width]));
  // libpng gets pointers into p, not copies, so rows and p must outlive png_write_png.
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// densityUnit: 0 none, 1 dots per inch, 2 dots per centimetre.
inline std::string makeJPEG(const Pixels& p, int densityUnit = 0, int density = 72, bool cmyk = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  // Starting from null makes libjpeg allocate the buffer itself. Pointer and size are final only
  // after jpeg_finish_compress, and the caller frees the memory.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = p.width;
  c.image_height = p.height;
  c.input_components = cmyk ? 4 : 3;
  c.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also reset the density and
  // the JFIF flag, so those are set afterwards.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  c.density_unit = static_cast<UINT8>(densityUnit);
  c.X_density = c.Y_density = static_cast<UINT16>(density);
  // The density is stored in the JFIF header, which the defaults leave off for CMYK.
  c.write_JFIF_header = TRUE;
  jpeg_start_compress(&c, TRUE);
  // Four bytes a pixel is enough for both layouts; RGB uses the first three quarters.
  std::vector<unsigned char> row(static_cast<size_t>(p.width) * 4);
  while (c.next_scanline < c.image_height) {
    for (uint32_t x = 0; x < p.width; ++x) {
      const RGBA& px = p.at(x, c.next_scanline);
      if (cmyk) {
        // libjpeg marks CMYK as Adobe's inverted form, in which 255 is no ink: no black, C = R and so on.
        row[4 * x] = px.r;
        row[4 * x + 1] = px.g;
        row[4 * x + 2] = px.b;
        row[4 * x + 3] = 255;
      } else {
        row[3 * x] = px.r;
        row[3 * x + 1] = px.g;
        row[3 * x + 2] = px.b;
      }
    }
    JSAMPROW r = row.data();
    // This call advances next_scanline, which ends the loop.
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

// position may lie past the end: a read there yields nothing, and a write fills the gap with
// zeros.
struct MemoryFile {
  std::string bytes;
  size_t position = 0;
};

// resolutionUnit: RESUNIT_NONE, RESUNIT_INCH or RESUNIT_CENTIMETER; resolution 0 writes none.
inline std::string makeTIFF(const Pixels& p, float resolution = 0, uint16_t resolutionUnit = RESUNIT_INCH) {
  MemoryFile file;
  // The mapping callback returns 0, meaning the file cannot be mapped, so libtiff works through
  // the read, write and seek callbacks.
  TIFF* t = TIFFClientOpen(
      "memory", "w", &file,
      [](thandle_t h, void* buf, tmsize_t n) -> tmsize_t {
        auto* f = static_cast<MemoryFile*>(h);
        // With 10 bytes, position 8 and n = 4, this gives min(4, 10 - 8) = 2.
        size_t count = std::min<size_t>(n, f->bytes.size() - std::min(f->position, f->bytes.size()));
        std::memcpy(buf, f->bytes.data() + f->position, count);
        f->position += count;
        return static_cast<tmsize_t>(count);
      },
      [](thandle_t h, void* buf, tmsize_t n) -> tmsize_t {
        auto* f = static_cast<MemoryFile*>(h);
        // The string only grows: libtiff also seeks back to overwrite earlier bytes, such as the
        // directory offset in the header.
        if (f->bytes.size() < f->position + n) f->bytes.resize(f->position + n);
        std::memcpy(f->bytes.data() + f->position, buf, n);
        f->position += n;
        return n;
      },
      [](thandle_t h, toff_t off, int whence) -> toff_t {
        auto* f = static_cast<MemoryFile*>(h);
        if (whence == SEEK_SET) f->position = off;
        else if (whence == SEEK_CUR) f->position += off;
        else f->position = f->bytes.size() + off;
        return f->position;
      },
      [](thandle_t) { return 0; }, [](thandle_t h) -> toff_t { return static_cast<MemoryFile*>(h)->bytes.size(); },
      [](thandle_t, void**, toff_t*) { return 0; }, [](thandle_t, void*, toff_t) {});
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
  uint16_t extra = EXTRASAMPLE_UNASSALPHA;
  TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // The whole image is one strip, so the strip offset sits inside its directory entry, where
  // tiffWithStripOutsideTheData overwrites it.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, p.height);
  if (resolution > 0) {
    TIFFSetField(t, TIFFTAG_XRESOLUTION, resolution);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, resolution);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, resolutionUnit);
  }
  for (uint32_t y = 0; y < p.height; ++y)
    TIFFWriteScanline(t, const_cast<RGBA*>(&p.rgba[static_cast<size_t>(y) * p.width]), y, 0);
  // Closing writes the directory, so the bytes are complete only after this.
  TIFFClose(t);
  return file.bytes;
}

// Pixels with alpha 0 become the transparent colour; the others must be at most 255 distinct colours.
inline std::string makeGIF(const Pixels& p, bool interlaced = false) {
  std::vector<GifColorType> colours{{0, 0, 0}};  // index 0 is transparent
  std::map<uint32_t, int> indexOf;
  // Entries start at 0, so the transparent pixels skipped below already have the transparent
  // index.
  std::vector<GifPixelType> indices(p.rgba.size());
  for (size_t i = 0; i < p.rgba.size(); ++i) {
    const RGBA& c = p.rgba[i];
    if (c.a == 0) continue;
    // Red becomes 0xFF0000. Opaque black has key 0 and still gets an entry of its own, apart from
    // the transparent index 0.
    uint32_t key = (c.r << 16) | (c.g << 8) | c.b;
    auto it = indexOf.find(key);
    if (it == indexOf.end()) {
      it = indexOf.emplace(key, static_cast<int>(colours.size())).first;
      colours.push_back({c.r, c.g, c.b});
    }
    indices[i] = static_cast<GifPixelType>(it->second);
  }
  // A GIF colour table has a power of two entries: the 4 colours of quad(true) fit in 4, the 5 of
  // quad(false) need 8.
  int size = 2;
  while (size < static_cast<int>(colours.size())) size *= 2;
  colours.resize(size, GifColorType{0, 0, 0});
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  std::string out;
  int error = 0;
  GifFileType* g = EGifOpen(&out, [](GifFileType* f, const GifByteType* b, int n) {
    static_cast<std::string*>(f->UserData)->append(reinterpret_cast<const char*>(b), n);
    return n;
  }, &error);
  // The graphics control extension that carries the transparent index belongs to GIF 89a.
  EGifSetGifVersion(g, true);
  EGifPutScreenDesc(g, p.width, p.height, 8, 0, map);
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, 0};
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  EGifPutImageDesc(g, 0, 0, p.width, p.height, interlaced, nullptr);
  std::vector<int> order;
  if (interlaced) {
    // Interlaced rows are stored in four passes; a height of 8 gives 0, 4, 2, 6, 1, 3, 5, 7.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = starts[pass]; y < static_cast<int>(p.height); y += steps[pass]) order.push_back(y);
  } else {
    for (uint32_t y = 0; y < p.height; ++y) order.push_back(static_cast<int>(y));
  }
  for (int y : order) EGifPutLine(g, &indices[static_cast<size_t>(y) * p.width], p.width);
  EGifCloseFile(g, &error);
  GifFreeMapObject(map);
  return out;
}

inline std::string makePDF(double widthInPoints, double heightInPoints) {
  std::string out;
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(
      [](void* closure, const unsigned char* data, unsigned int n) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &out, widthInPoints, heightInPoints);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
  cairo_rectangle(cr, 10, 10, widthInPoints / 2, heightInPoints / 2);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Finishing sends the rest of the document to the callback, so it must come before out is
  // returned.
  cairo_surface_finish(s);
  cairo_surface_destroy(s);
  return out;
}

// The box starts at 10, 20 rather than the origin, so a reader must subtract: 30 by 15 is written
// as 10 20 40 35.
inline std::string makeEPS(int width, int height) {
  return "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: test\n%%BoundingBox: 10 20 " + std::to_string(10 + width) + " " +
         std::to_string(20 + height) + "\n%%EndComments\nnewpath 10 20 moveto showpage\n%%EOF\n";
}

// A version 2 picture with the 512-byte file header: size, frame, version opcode, end opcode.
inline std::string makePICT(int width, int height) {
  std::string out(512, '\0');
  auto be16 = [&](int v) {
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
  };
  be16(0);  // picture size, unused in version 2
  be16(0);
  // The frame is stored as top, left, bottom, right, so height comes before width.
  be16(0);
  be16(height);
  be16(width);
  be16(0x0011);
  be16(0x02FF);
  be16(0x00FF);
  return out;
}

}  // namespace imagefixtures

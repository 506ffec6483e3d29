/*
 * Turns PNG, JPEG, TIFF and GIF bytes into premultiplied ARGB32 Cairo surfaces, writes such
 * surfaces as TIFF, and takes the sizes of EPS and PICT data from their headers. For PNG, JPEG and
 * TIFF one reader serves both uses: without a surfaceOut it stops after the header, else it goes
 * on to the pixels. The PNG, TIFF and GIF libraries read through callbacks on a small source
 * struct, which must outlive the library's handle. Failures come back as a message, and the image
 * limits are checked before a surface is allocated.
 */
#include "platform/graphics/ImageDecoders.h"

// jpeglib.h needs FILE declared before it.
#include <cstdio>

#include <cairo.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/graphics/Image.h"

namespace pf::imagedecoders {

namespace {

constexpr double MetersPerInch = 0.0254;
constexpr double CentimetersPerInch = 2.54;
// A progressive JPEG may hold any number of scans, each a full pass over the coefficients; real files have a few
// dozen at most.
constexpr int MaxJPEGScans = 1000;
// The largest single allocation libtiff may make for one image.
constexpr tmsize_t MaxTIFFAllocation = 512 * 1024 * 1024;

// Copies as much of text as fits, always terminated.
void copyMessage(char* buffer, size_t capacity, const char* text) {
  // Stops one short of the capacity to leave room for the terminator, so 200 bytes hold at most
  // 199 characters. The capacity must be at least 1; a null text gives an empty string.
  size_t n = 0;
  if (text) {
    while (n + 1 < capacity && text[n]) {
      buffer[n] = text[n];
      ++n;
    }
  }
  buffer[n] = 0;
}

// An ARGB32 surface of the given size with its pixels cleared, or null when it cannot be allocated.
cairo_surface_t* newSurface(uint32_t width, uint32_t height) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  // Cairo reports failure through an error surface rather than null, and that surface has to be
  // destroyed as well. The callers have already checked the size, so the casts to int cannot
  // overflow.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

// Adding 127 before dividing rounds to the nearest value: red 200 at alpha 128 gives (25600 + 127)
// / 255 = 100. A channel never comes out above the alpha, as premultiplied ARGB32 requires, and
// alpha 0 clears the colour.
inline uint32_t premultipliedPixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a != 255) {
    r = (r * a + 127) / 255;
    g = (g * a + 127) / 255;
    b = (b * a + 127) / 255;
  }
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Turns rows of straight RGBA bytes, written in place into the surface, into premultiplied native ARGB32.
void convertRGBARows(cairo_surface_t* surface, uint32_t width, uint32_t height) {
  unsigned char* base = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (uint32_t y = 0; y < height; ++y) {
    unsigned char* row = base + static_cast<size_t>(y) * stride;
    for (uint32_t x = 0; x < width; ++x) {
      unsigned char* p = row + 4 * x;
      // The four bytes are read into the arguments before the same four bytes are overwritten,
      // which is what makes the conversion in place work.
      uint32_t pixel = premultipliedPixel(p[0], p[1], p[2], p[3]);
      std::memcpy(p, &pixel, 4);
    }
  }
}

// ----- PNG -----

// Dots per inch from dots per metre. Whole-number resolutions do not survive the metric form exactly (72 dpi is
// stored as 2835, read back as 72.009), so a result within 0.05 of a whole number is taken as that number.
double inchResolutionOfMetric(uint32_t dotsPerMeter) {
  // 11811 dots per metre give 299.9994 and become 300, while 1000 give 25.4 and stay, being 0.4
  // from a whole number.
  const double dpi = dotsPerMeter * MetersPerInch;
  const double whole = std::round(dpi);
  return std::fabs(dpi - whole) < 0.05 ? whole : dpi;
}

// The position never passes the length, so the subtraction in pngRead cannot wrap. The struct
// serves both as read source and as error pointer; the message is what survives the jump back into
// readPNG.
struct PNGSource {
  const uint8_t* bytes;
  size_t length;
  size_t position;
  char message[200];
};

void pngRead(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PNGSource*>(png_get_io_ptr(png));
  // png_error does not return, so a short read never reaches the copy.
  if (count > source->length - source->position) png_error(png, "the data end inside the image");
  std::memcpy(out, source->bytes + source->position, count);
  source->position += count;
}

// libpng does not allow its error function to return. This one saves the text and jumps to the
// setjmp in readPNG, and the reader's own png_error calls take the same way out.
void pngError(png_structp png, png_const_charp text) {
  auto* source = static_cast<PNGSource*>(png_get_error_ptr(png));
  copyMessage(source->message, sizeof source->message, text);
  png_longjmp(png, 1);
}

// Takes the place of libpng's default, which prints to standard error; a warning does not stop the
// decoding.
void pngWarning(png_structp, png_const_charp) {}

// Reads the header and, when surfaceOut is given, the pixels. Holds no object with a destructor, since libpng
// leaves through longjmp.
bool readPNG(const uint8_t* bytes, size_t length, BitmapHeader& header, cairo_surface_t** surfaceOut,
             std::string& message) {
  PNGSource source{bytes, length, 0, {0}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngError, pngWarning);
  if (!png) {
    message = "cannot start the PNG reader";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Both pointers change after setjmp and are read after a jump back to it, so they must be
  // volatile to have a defined value there.
  cairo_surface_t* volatile surface = nullptr;
  png_bytep* volatile rows = nullptr;
  // The single failure path: errors raised further down land here with whatever had been allocated
  // by then. The info test comes first so that setjmp is used only once both structs exist.
  if (!info || setjmp(png_jmpbuf(png))) {
    if (surface) cairo_surface_destroy(surface);
    std::free(rows);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    message = source.message[0] ? source.message : "cannot read the PNG data";
    return false;
  }
  png_set_read_fn(png, &source, pngRead);
  // The image limits are checked below; libpng's own would report them as corruption.
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (!dimensionsAllowed(width, height)) {
    // The refusal is written straight into the message and the jump skips pngError, so the wording
    // that sets the error code arrives unchanged.
    describeRefusedDimensions(width, height, source.message, sizeof source.message);
    png_longjmp(png, 1);
  }
  header.width = width;
  header.height = height;
  png_uint_32 xppu = 0, yppu = 0;
  int unit = 0;
  // Without the metre unit the two numbers state only the shape of a pixel, so the header's
  // resolution is then left alone.
  if (png_get_pHYs(png, info, &xppu, &yppu, &unit) && unit == PNG_RESOLUTION_METER && xppu > 0 && yppu > 0) {
    header.xResolution = inchResolutionOfMetric(xppu);
    header.yResolution = inchResolutionOfMetric(yppu);
  }
  if (!surfaceOut) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }

  // Everything to 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Adds an opaque byte after the colour only where the image has no alpha of its own. With the
  // expansion, the cut to 8 bits and the grey conversion, a pixel is then four bytes: R, G, B, A.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Lets png_read_image merge the passes of an interlaced file into full rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The rows are written directly into the surface, so any other row length would spoil the layout
  // or run past the end of a row.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");

  surface = newSurface(width, height);
  if (!surface) png_error(png, "cannot allocate the pixel buffer");
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!rows) png_error(png, "cannot allocate the row table");
  unsigned char* base = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Cairo chooses the stride, so each row's address is worked out from it and not from the width.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = base + static_cast<size_t>(y) * stride;
  png_read_image(png, rows);
  // Reads on to the end of the file's chunks, so data cut off after the pixels are still refused.
  png_read_end(png, nullptr);
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);

  // Runs after the PNG structs are gone, so no libpng error can jump out of it.
  convertRGBARows(surface, width, height);
  // Cairo must be told that the pixels were changed behind its back.
  cairo_surface_mark_dirty(surface);
  *surfaceOut = surface;
  return true;
}

// ----- JPEG -----

struct JPEGErrorManager {
  // Must stay the first member: libjpeg hands back a pointer to this manager, and the callbacks
  // cast it to the whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg's default would end the process. This keeps the formatted text and jumps to the setjmp
// in readJPEG.
void jpegErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<JPEGErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Silences messages that libjpeg would print to standard error.
void jpegOutputMessage(j_common_ptr) {}

void jpegProgress(j_common_ptr info) {
  if (info->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    // The count is of the scan being read, so the 1001st scan ends the decoding. The progress
    // callback is the place for this because libjpeg calls it while still absorbing a file of many
    // scans.
    if (d->input_scan_number > MaxJPEGScans) {
      auto* errors = reinterpret_cast<JPEGErrorManager*>(info->err);
      copyMessage(errors->message, sizeof errors->message, "the JPEG data hold too many scans");
      std::longjmp(errors->jump, 1);
    }
  }
}

// Like readPNG: the header and, when surfaceOut is given, the pixels; libjpeg leaves through longjmp.
bool readJPEG(const uint8_t* bytes, size_t length, BitmapHeader& header, cairo_surface_t** surfaceOut,
              std::string& message) {
  jpeg_decompress_struct info;
  JPEGErrorManager errors;
  jpeg_progress_mgr progress;
  // The failure path may run before jpeg_create_decompress has finished; with the struct zeroed,
  // jpeg_destroy_decompress then finds nothing to free.
  std::memset(&info, 0, sizeof info);
  errors.message[0] = 0;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpegErrorExit;
  errors.manager.output_message = jpegOutputMessage;
  // Volatile for the same reason as in readPNG: it is set after setjmp and read after the jump.
  cairo_surface_t* volatile surface = nullptr;
  if (setjmp(errors.jump)) {
    if (surface) cairo_surface_destroy(surface);
    jpeg_destroy_decompress(&info);
    message = errors.message[0] ? errors.message : "cannot read the JPEG data";
    return false;
  }
  jpeg_create_decompress(&info);
  // Has to follow jpeg_create_decompress, which clears the struct and would wipe an earlier
  // progress pointer.
  progress.progress_monitor = jpegProgress;
  info.progress = &progress;
  jpeg_mem_src(&info, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(length));
  jpeg_read_header(&info, TRUE);
  if (!dimensionsAllowed(info.image_width, info.image_height)) {
    describeRefusedDimensions(info.image_width, info.image_height, errors.message, sizeof errors.message);
    std::longjmp(errors.jump, 1);
  }
  header.width = info.image_width;
  header.height = info.image_height;
  if (info.X_density > 0 && info.Y_density > 0) {
    // Unit 1 is dots per inch and unit 2 dots per centimetre, so 100 per centimetre become 254 per
    // inch. Any other unit gives only a ratio and leaves the header's resolution alone.
    if (info.density_unit == 1) {
      header.xResolution = info.X_density;
      header.yResolution = info.Y_density;
    } else if (info.density_unit == 2) {
      header.xResolution = info.X_density * CentimetersPerInch;
      header.yResolution = info.Y_density * CentimetersPerInch;
    }
  }
  if (!surfaceOut) {
    jpeg_destroy_decompress(&info);
    return true;
  }

  // libjpeg turns YCCK into CMYK but neither of them into RGB, so both are taken as CMYK here and
  // converted after decoding.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (cmyk) {
    info.out_color_space = JCS_CMYK;
  } else {
    // Native-endian ARGB32 is B, G, R, A in memory on little-endian machines and A, R, G, B on big-endian ones.
    const uint32_t probe = 1;
    uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    // Asking for the surface's own byte order lets the rows go in without another pass. The alpha
    // byte comes out opaque, so nothing needs premultiplying.
    info.out_color_space = first == 1 ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  }
  jpeg_start_decompress(&info);
  // The scanlines land directly in the surface, so the size and the four bytes a pixel must match
  // before the first one is read.
  if (info.output_components != 4 || info.output_width != header.width || info.output_height != header.height) {
    copyMessage(errors.message, sizeof errors.message, "unexpected JPEG output layout");
    std::longjmp(errors.jump, 1);
  }
  surface = newSurface(header.width, header.height);
  if (!surface) {
    copyMessage(errors.message, sizeof errors.message, "cannot allocate the pixel buffer");
    std::longjmp(errors.jump, 1);
  }
  unsigned char* base = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and picks the
  // next row.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = base + static_cast<size_t>(info.output_scanline) * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  // Whatever follows the last scanline is of no interest; a truncated file has already been filled with grey.
  jpeg_abort_decompress(&info);
  // Files with the Adobe marker store CMYK inverted, 255 meaning no ink.
  const bool invertedCMYK = info.saw_Adobe_marker;
  jpeg_destroy_decompress(&info);

  if (cmyk) {
    for (uint32_t y = 0; y < header.height; ++y) {
      unsigned char* row = base + static_cast<size_t>(y) * stride;
      for (uint32_t x = 0; x < header.width; ++x) {
        unsigned char* p = row + 4 * x;
        uint32_t c = p[0], m = p[1], ye = p[2], k = p[3];
        // Brings plain CMYK to the inverted form, so that one formula below serves both.
        if (!invertedCMYK) {
          c = 255 - c;
          m = 255 - m;
          ye = 255 - ye;
          k = 255 - k;
        }
        // With inverted inks each colour is the ink's remainder times that of black. Pure cyan
        // without the marker, 255, 0, 0, 0, is turned into 0, 255, 255, 255 and gives red 0, green
        // 255, blue 255.
        uint32_t pixel = premultipliedPixel(c * k / 255, m * k / 255, ye * k / 255, 255);
        std::memcpy(p, &pixel, 4);
      }
    }
  }
  cairo_surface_mark_dirty(surface);
  *surfaceOut = surface;
  return true;
}

// ----- TIFF -----

struct TIFFSource {
  const uint8_t* bytes;
  uint64_t length;
  uint64_t position;
  char message[200];
};

tmsize_t tiffRead(thandle_t handle, void* out, tmsize_t count) {
  auto* source = static_cast<TIFFSource*>(handle);
  // tiffSeek may leave the position past the end; the test comes before the subtraction so that it
  // cannot wrap, and such a read gives 0 bytes.
  if (count <= 0 || source->position >= source->length) return 0;
  const uint64_t available = source->length - source->position;
  const uint64_t n = std::min<uint64_t>(available, static_cast<uint64_t>(count));
  std::memcpy(out, source->bytes + source->position, n);
  source->position += n;
  return static_cast<tmsize_t>(n);
}

// The reader's data are never changed, so a write reports that nothing was written.
tmsize_t tiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<TIFFSource*>(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = source->position;
  else if (whence == SEEK_END) base = source->length;
  else if (whence != SEEK_SET) return static_cast<toff_t>(-1);
  // A sum that would wrap around 64 bits is refused and the position stays where it was. Moving
  // past the end is allowed, and tiffRead deals with it.
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  source->position = base + offset;
  return source->position;
}

// There is nothing to close, since the memory belongs to the caller. encodeTIFF uses it as well,
// for its sink.
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t handle) { return static_cast<TIFFSource*>(handle)->length; }
// Returning 0 says that no mapping is available, so libtiff fetches its data through the read
// callback.
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
void tiffUnmap(thandle_t, void*, toff_t) {}

int tiffErrorHandler(TIFF*, void* userData, const char* module, const char* format, va_list args) {
  auto* source = static_cast<TIFFSource*>(userData);
  // Keeps the first error only; later ones do not replace it. The text is cut to 159 characters,
  // and the module name goes in front.
  if (source->message[0] == 0) {
    char text[160];
    std::vsnprintf(text, sizeof text, format, args);
    std::snprintf(source->message, sizeof source->message, "%s: %s", module ? module : "TIFF", text);
  }
  // A nonzero result marks the error as handled, so libtiff does not pass it on to its global
  // handler.
  return 1;
}

int tiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A TIFF reader over the bytes, with errors collected into the source and allocations bounded.
TIFF* openTIFF(TIFFSource& source) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxTIFFAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiffErrorHandler, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiffWarningHandler, &source);
  // The m in the mode turns off memory mapping. libtiff keeps the address of the source as its
  // handle, so the source must stay in place until TIFFClose.
  TIFF* tiff = TIFFClientOpenExt("memory", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                 tiffMap, tiffUnmap, options);
  // The options are needed only for the call that opens the file and are freed whether or not it
  // succeeded.
  TIFFOpenOptionsFree(options);
  return tiff;
}

bool readTIFF(const uint8_t* bytes, size_t length, BitmapHeader& header, cairo_surface_t** surfaceOut,
              std::string& message) {
  TIFFSource source{bytes, length, 0, {0}};
  TIFF* tiff = openTIFF(source);
  // Closes the file and returns false, so each failure below is one return statement. A message
  // collected from libtiff takes precedence over the fallback.
  auto fail = [&](const char* fallback) {
    if (tiff) TIFFClose(tiff);
    message = source.message[0] ? source.message : fallback;
    return false;
  };
  if (!tiff) return fail("cannot read the TIFF data");
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
    return fail("the TIFF data have no dimensions");
  if (!dimensionsAllowed(width, height)) {
    char refusal[200];
    describeRefusedDimensions(width, height, refusal, sizeof refusal);
    // Clears any earlier libtiff message, which fail would otherwise prefer to the refusal; the
    // error code depends on the refusal's wording.
    source.message[0] = 0;
    return fail(refusal);
  }
  header.width = width;
  header.height = height;
  float xres = 0, yres = 0;
  uint16_t unit = RESUNIT_INCH;
  // A file that does not name a unit gets the standard's default, inches.
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  // The comparisons also turn away NaN and infinity. A unit other than inch or centimetre leaves
  // the header's resolution alone; 100 dots per centimetre become 254 per inch.
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres) &&
      xres > 0 && yres > 0 && xres < 1e6f && yres < 1e6f) {
    if (unit == RESUNIT_INCH) {
      header.xResolution = xres;
      header.yResolution = yres;
    } else if (unit == RESUNIT_CENTIMETER) {
      header.xResolution = xres * CentimetersPerInch;
      header.yResolution = yres * CentimetersPerInch;
    }
  }
  if (!surfaceOut) {
    TIFFClose(tiff);
    return true;
  }

  // libtiff writes its explanation here and expects a buffer of 1024 bytes.
  char reason[1024] = {0};
  if (!TIFFRGBAImageOK(tiff, reason)) {
    if (!source.message[0]) copyMessage(source.message, sizeof source.message, reason);
    return fail("the TIFF data cannot be converted to RGBA");
  }
  cairo_surface_t* surface = newSurface(width, height);
  if (!surface) return fail("cannot allocate the pixel buffer");
  // An ARGB32 row of any width is exactly width * 4 bytes, so the raster can be the surface's own pixels.
  auto* raster = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  // The last argument makes libtiff stop at the first error, so a damaged file gives a failure and
  // not a partial picture. The top-left orientation puts the first row at the top, as Cairo
  // expects.
  if (cairo_image_surface_get_stride(surface) != static_cast<int>(width * 4) ||
      !TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_TOPLEFT, 1)) {
    cairo_surface_destroy(surface);
    return fail("cannot decode the TIFF pixels");
  }
  TIFFClose(tiff);
  // libtiff gives premultiplied R, G, B, A from the low byte up.
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = raster[i];
    // Swaps red and blue and keeps the premultiplied values: opaque red comes as 0xFF0000FF and is
    // stored as 0xFFFF0000.
    raster[i] = (TIFFGetA(v) << 24) | (TIFFGetR(v) << 16) | (TIFFGetG(v) << 8) | TIFFGetB(v);
  }
  cairo_surface_mark_dirty(surface);
  *surfaceOut = surface;
  return true;
}

// ----- GIF -----

struct GIFSource {
  const uint8_t* bytes;
  size_t length;
  size_t position;
};

int gifRead(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<GIFSource*>(gif->UserData);
  if (count <= 0) return 0;
  // The position never passes the length, so the subtraction cannot wrap. At the end of the data
  // giflib gets fewer bytes than it asked for, which it treats as a read error.
  const size_t n = std::min(source->length - source->position, static_cast<size_t>(count));
  std::memcpy(out, source->bytes + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

// Closes the file on each way out of a function, so the many early returns in decodeGIF need no
// cleanup. It must be declared after the source, so that it is destroyed first.
struct GIFCloser {
  GifFileType* gif;
  ~GIFCloser() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

GifFileType* openGIF(GIFSource& source, std::string& message) {
  int error = 0;
  // Opening already reads the signature and the screen descriptor, so the screen size is known
  // without reading any record.
  GifFileType* gif = DGifOpen(&source, gifRead, &error);
  if (!gif) {
    // giflib has no text for some codes and then gives null.
    const char* text = GifErrorString(error);
    message = text ? text : "cannot read the GIF data";
  }
  return gif;
}

}  // namespace

// The words "the image is too large" at the start are what Image.cpp looks for when it picks the
// error code. An image without pixels gets another message and so counts as corrupt.
void describeRefusedDimensions(uint64_t width, uint64_t height, char* buffer, size_t capacity) {
  if (width == 0 || height == 0) {
    copyMessage(buffer, capacity, "the image has no pixels");
    return;
  }
  std::snprintf(buffer, capacity,
                "the image is too large: %llu \u00D7 %llu pixels, more than the %llu million pixels (%u a side) an "
                "image may have",
                static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                static_cast<unsigned long long>(Image::MaxPixels / 1000000), static_cast<unsigned>(Image::MaxSide));
}

// The sides are tested first, which keeps the product below 2 to the 30th and free of overflow.
// 10000 by 10000 is just allowed; 20000 by 6000 is refused for its 120 million pixels although
// both sides fit.
bool dimensionsAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= Image::MaxSide && height <= Image::MaxSide &&
         width * height <= Image::MaxPixels;
}

bool readPNGHeader(const uint8_t* bytes, size_t length, BitmapHeader& header, std::string& message) {
  return readPNG(bytes, length, header, nullptr, message);
}

cairo_surface_t* decodePNG(const uint8_t* bytes, size_t length, std::string& message) {
  BitmapHeader header;
  cairo_surface_t* surface = nullptr;
  // On success the surface passes to the caller, who must destroy it; on failure readPNG has
  // already freed its own.
  return readPNG(bytes, length, header, &surface, message) ? surface : nullptr;
}

bool readJPEGHeader(const uint8_t* bytes, size_t length, BitmapHeader& header, std::string& message) {
  return readJPEG(bytes, length, header, nullptr, message);
}

cairo_surface_t* decodeJPEG(const uint8_t* bytes, size_t length, std::string& message) {
  BitmapHeader header;
  cairo_surface_t* surface = nullptr;
  return readJPEG(bytes, length, header, &surface, message) ? surface : nullptr;
}

bool readTIFFHeader(const uint8_t* bytes, size_t length, BitmapHeader& header, std::string& message) {
  return readTIFF(bytes, length, header, nullptr, message);
}

cairo_surface_t* decodeTIFF(const uint8_t* bytes, size_t length, std::string& message) {
  BitmapHeader header;
  cairo_surface_t* surface = nullptr;
  return readTIFF(bytes, length, header, &surface, message) ? surface : nullptr;
}

bool readGIFHeader(const uint8_t* bytes, size_t length, BitmapHeader& header, std::string& message) {
  GIFSource source{bytes, length, 0};
  GIFCloser gif{openGIF(source, message)};
  if (!gif.gif) return false;
  // The size is that of the screen, not of the first frame. Negative values are raised to 0 first,
  // since as unsigned numbers they would become huge and be refused for the wrong reason.
  if (!dimensionsAllowed(static_cast<uint64_t>(std::max(gif.gif->SWidth, 0)),
                         static_cast<uint64_t>(std::max(gif.gif->SHeight, 0)))) {
    char refusal[200];
    describeRefusedDimensions(static_cast<uint64_t>(std::max(gif.gif->SWidth, 0)),
                              static_cast<uint64_t>(std::max(gif.gif->SHeight, 0)), refusal, sizeof refusal);
    message = gif.gif->SWidth <= 0 || gif.gif->SHeight <= 0 ? "the GIF screen is empty" : refusal;
    return false;
  }
  header.width = static_cast<uint32_t>(gif.gif->SWidth);
  header.height = static_cast<uint32_t>(gif.gif->SHeight);
  return true;
}

cairo_surface_t* decodeGIF(const uint8_t* bytes, size_t length, std::string& message) {
  BitmapHeader header;
  // Checks the screen size with a reader of its own. The decoding below then starts again from the
  // first byte with a fresh source.
  if (!readGIFHeader(bytes, length, header, message)) return nullptr;
  GIFSource source{bytes, length, 0};
  GIFCloser gif{openGIF(source, message)};
  if (!gif.gif) return nullptr;
  GifFileType* g = gif.gif;

  int transparentIndex = -1;
  // Walks the records up to the first image and leaves the loop there, so later frames of an
  // animation are not read.
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(g, &record) == GIF_ERROR) {
      message = "cannot read the GIF records";
      return nullptr;
    }
    if (record == TERMINATE_RECORD_TYPE) {
      message = "the GIF data hold no image";
      return nullptr;
    }
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(g, &code, &block) == GIF_ERROR) {
        message = "cannot read a GIF extension";
        return nullptr;
      }
      // The first byte of a block is its length and the data follow it. The last graphics control
      // before the image decides the transparent index, which is -1 when it names none.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparentIndex = control.TransparentColor;
      }
      // An extension's remaining blocks have to be read before the next record can be, and a null
      // block marks their end.
      while (block) {
        if (DGifGetExtensionNext(g, &block) == GIF_ERROR) {
          message = "cannot read a GIF extension";
          return nullptr;
        }
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) {
      message = "unexpected GIF record";
      return nullptr;
    }
    if (DGifGetImageDesc(g) == GIF_ERROR) {
      message = "cannot read the GIF image descriptor";
      return nullptr;
    }
    break;
  }

  const GifImageDesc& frame = g->Image;
  // The frame's own colour table goes before the one shared by the whole file.
  const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : g->SColorMap;
  if (!colors || !colors->Colors || colors->ColorCount <= 0) {
    message = "the GIF image has no colour table";
    return nullptr;
  }
  if (frame.Width <= 0 || frame.Height <= 0 || frame.Width > static_cast<int>(Image::MaxSide) ||
      frame.Height > static_cast<int>(Image::MaxSide) || frame.Left < 0 || frame.Top < 0) {
    message = "the GIF frame has impossible dimensions";
    return nullptr;
  }
  // Only the rows on the screen are shown, so decoding stops after the last of them in the order the frame stores
  // its rows: a frame far larger than its screen costs no more than what it shows (and at most as much as the
  // largest image allowed).
  static const int starts[] = {0, 4, 2, 1};
  // Interlaced rows are stored in four passes: 0, 8, 16 and on; then 4, 12; then 2, 6, 10; then
  // the odd rows.
  static const int steps[] = {8, 8, 4, 2};
  // A frame 20 rows high at Top 4 on a screen 10 rows high shows 10 - 4 = 6 rows; one that begins
  // below the screen shows none.
  const int shownRows = static_cast<int>(
      std::clamp<int64_t>(static_cast<int64_t>(header.height) - frame.Top, 0, static_cast<int64_t>(frame.Height)));
  uint64_t rowsToDecode = static_cast<uint64_t>(shownRows);
  if (frame.Interlace) {
    // The position, in stored order, of the last shown row.
    uint64_t position = 0;
    rowsToDecode = 0;
    // With a frame of 16 rows and 6 shown, the passes hold 2, 2, 4 and 8 rows. Row 5, the last one
    // needed, is the third of the last pass, so 2 + 2 + 4 + 3 = 11 rows must be decoded.
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = starts[pass]; y < frame.Height; y += steps[pass], ++position) {
        if (y < shownRows) rowsToDecode = position + 1;
        if (y >= shownRows) {
          // The rest of this pass is off the screen; skip ahead in one step.
          position += static_cast<uint64_t>((frame.Height - 1 - y) / steps[pass]) + 1;
          // Leaving the loop skips its own increment of position, which is why the step above
          // counts row y as well.
          break;
        }
      }
    }
  }
  // A frame wholly to the right of the screen shows nothing, so no row is decoded and the surface
  // stays transparent.
  if (frame.Left >= static_cast<int64_t>(header.width)) rowsToDecode = 0;
  // The frame may be larger than the screen that was checked, so the work is bounded here as well.
  // The message starts with the words that mark an image as too large.
  if (static_cast<uint64_t>(frame.Width) * rowsToDecode > Image::MaxPixels) {
    message = "the image is too large";
    return nullptr;
  }
  cairo_surface_t* surface = newSurface(header.width, header.height);
  if (!surface) {
    message = "cannot allocate the pixel buffer";
    return nullptr;
  }
  unsigned char* base = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);

  // One frame row wide, not one screen row, because giflib delivers whole frame rows even where
  // they hang over the edge.
  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  auto putLine = [&](int frameRow) {
    const int64_t y = static_cast<int64_t>(frame.Top) + frameRow;
    // In an interlaced frame, rows below the screen come between the shown ones; they are decoded
    // but not drawn.
    if (y >= header.height) return;
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * stride);
    for (int x = 0; x < frame.Width; ++x) {
      const int64_t px = static_cast<int64_t>(frame.Left) + x;
      if (px >= header.width) break;
      const int index = line[static_cast<size_t>(x)];
      // Transparent pixels, and indices past the end of the colour table, keep the cleared pixel
      // of the new surface.
      if (index == transparentIndex || index >= colors->ColorCount) continue;
      const GifColorType& c = colors->Colors[index];
      row[px] = premultipliedPixel(c.Red, c.Green, c.Blue, 255);
    }
  };
  bool ok = true;
  uint64_t decoded = 0;
  // Returns false both when enough rows are read and when a row fails; only the failure clears ok.
  // Rows must be read in stored order, since the compressed data can only be followed from the
  // start.
  auto decodeRow = [&](int y) {
    if (decoded++ >= rowsToDecode) return false;
    if (DGifGetLine(g, line.data(), frame.Width) == GIF_ERROR) {
      ok = false;
      return false;
    }
    putLine(y);
    return true;
  };
  if (frame.Interlace) {
    // Once a pass has used up the rows to decode, the count ends this loop too.
    for (int pass = 0; pass < 4 && ok && decoded < rowsToDecode; ++pass) {
      for (int y = starts[pass]; y < frame.Height; y += steps[pass]) {
        if (!decodeRow(y)) break;
      }
    }
  } else {
    for (int y = 0; y < frame.Height; ++y) {
      if (!decodeRow(y)) break;
    }
  }
  if (!ok) {
    // A frame that breaks off is refused whole, so the rows already drawn are thrown away.
    cairo_surface_destroy(surface);
    message = "cannot decode the GIF pixels";
    return nullptr;
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

namespace {

// A file in memory that grows as libtiff writes it. The position is kept apart from the size
// because libtiff goes back to fill in offsets.
struct TIFFSink {
  std::string bytes;
  uint64_t position = 0;
};

tmsize_t sinkRead(thandle_t handle, void* out, tmsize_t count) {
  auto* sink = static_cast<TIFFSink*>(handle);
  // Reading at or past the end gives 0 bytes, and testing this first keeps the subtraction below
  // from wrapping.
  if (count <= 0 || sink->position >= sink->bytes.size()) return 0;
  const uint64_t n = std::min<uint64_t>(sink->bytes.size() - sink->position, static_cast<uint64_t>(count));
  std::memcpy(out, sink->bytes.data() + sink->position, n);
  sink->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t sinkWrite(thandle_t handle, void* in, tmsize_t count) {
  auto* sink = static_cast<TIFFSink*>(handle);
  if (count <= 0) return 0;
  const uint64_t end = sink->position + static_cast<uint64_t>(count);
  // Grows only when the write passes the present end, so a write in the middle replaces bytes. If
  // the position lay past the end, the gap is filled with zeros.
  if (end > sink->bytes.size()) sink->bytes.resize(end);
  std::memcpy(sink->bytes.data() + sink->position, in, static_cast<size_t>(count));
  sink->position = end;
  return count;
}

toff_t sinkSeek(thandle_t handle, toff_t offset, int whence) {
  auto* sink = static_cast<TIFFSink*>(handle);
  uint64_t base = whence == SEEK_CUR ? sink->position : whence == SEEK_END ? sink->bytes.size() : 0;
  // The size is not changed here, even when the position goes past the end; sinkWrite makes the
  // room when something is written.
  sink->position = base + offset;
  return sink->position;
}

toff_t sinkSize(thandle_t handle) { return static_cast<TIFFSink*>(handle)->bytes.size(); }

}  // namespace

// Gives an empty string on failure, with no message. The resolutions are in dots per inch, and 0
// means unknown.
std::string encodeTIFF(cairo_surface_t* surface, double xResolution, double yResolution) {
  if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return std::string();
  // Drawing that Cairo still holds back must reach the memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* base = cairo_image_surface_get_data(surface);
  if (width <= 0 || height <= 0 || !base) return std::string();

  TIFFSink sink;
  // Stands in only as a place for the handlers to put messages, with no bytes to read. It must
  // live until TIFFClose, as the sink must.
  TIFFSource messages{nullptr, 0, 0, {0}};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return std::string();
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiffErrorHandler, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiffWarningHandler, &messages);
  TIFF* tiff = TIFFClientOpenExt("memory", "w", &sink, sinkRead, sinkWrite, sinkSeek, tiffClose, sinkSize, tiffMap,
                                 tiffUnmap, options);
  TIFFOpenOptionsFree(options);
  if (!tiff) return std::string();
  // Declares the alpha as premultiplied, which is how Cairo stores the colours, so they can be
  // written without dividing the alpha out.
  const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // libtiff derives the strip size from the length of a row, so the width, the bits and the
  // samples must be set before this line.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  // Unless both are known no resolution is written, and a reader then has to choose its own scale.
  if (xResolution > 0 && yResolution > 0) {
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(xResolution));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(yResolution));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    const unsigned char* source = base + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, source + 4 * x, 4);
      // Shifting the native pixel gives the file's R, G, B, A order on either kind of machine:
      // 0x80402010 is written as 40, 20, 10, 80 in hexadecimal.
      row[4 * x] = static_cast<uint8_t>(pixel >> 16);
      row[4 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      row[4 * x + 2] = static_cast<uint8_t>(pixel);
      row[4 * x + 3] = static_cast<uint8_t>(pixel >> 24);
    }
    ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
  }
  // Writes out the directory and what is still buffered, so the sink's bytes may be taken only
  // after it.
  TIFFClose(tiff);
  return ok ? std::move(sink.bytes) : std::string();
}

bool readEPSBoundingBox(const uint8_t* bytes, size_t length, double& width, double& height, std::string& message) {
  // A binary EPS starts with C5 D0 D3 C6 and the offset and length of its PostScript section, little-endian.
  size_t start = 0, end = length;
  if (length >= 12 && bytes[0] == 0xC5 && bytes[1] == 0xD0 && bytes[2] == 0xD3 && bytes[3] == 0xC6) {
    auto le32 = [&](size_t at) {
      return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
             (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    const uint64_t offset = le32(4), size = le32(8);
    // The offset is tested first so that the subtraction cannot wrap. With 1000 bytes, offset 30
    // and size 980, only 970 bytes are left and the section is refused.
    if (offset > length || size > length - offset) {
      message = "the EPS section lies outside the data";
      return false;
    }
    start = static_cast<size_t>(offset);
    end = static_cast<size_t>(offset + size);
  }
  static const char key[] = "%%BoundingBox:";
  const size_t keyLength = sizeof key - 1;
  // The first box with four numbers wins; "(atend)" defers to a later one.
  for (size_t i = start; i + keyLength <= end; ++i) {
    if (bytes[i] != '%' || std::memcmp(bytes + i, key, keyLength) != 0) continue;
    // The key counts only at the start of a line, where a line may end in a line feed or a
    // carriage return, or at the start of the section.
    if (i != start && bytes[i - 1] != '\n' && bytes[i - 1] != '\r') continue;
    char text[128] = {0};
    // Copies the rest of the line, at most 127 characters; the zeroed buffer keeps the text
    // terminated for sscanf, which the raw data would not be.
    size_t n = 0;
    for (size_t j = i + keyLength; j < end && n + 1 < sizeof text && bytes[j] != '\n' && bytes[j] != '\r'; ++j)
      text[n++] = static_cast<char>(bytes[j]);
    double llx = 0, lly = 0, urx = 0, ury = 0;
    if (std::sscanf(text, "%lf %lf %lf %lf", &llx, &lly, &urx, &ury) == 4) {
      // The box gives lower left and upper right corners: 10 20 210 120 is 200 wide and 100 high.
      width = urx - llx;
      height = ury - lly;
      // A box that is empty, not a number or beyond the limit ends the search with an error, even
      // if a later line holds a usable one.
      if (width > 0 && height > 0 && width < 1e7 && height < 1e7) return true;
      message = "the EPS bounding box is empty";
      return false;
    }
  }
  message = "the EPS data have no bounding box";
  return false;
}

bool readPICTFrame(const uint8_t* bytes, size_t length, double& width, double& height, std::string& message) {
  // After the 512-byte file header: the 16-bit picture size, then the frame as top, left, bottom, right.
  constexpr size_t FrameOffset = 512 + 2;
  // The frame's four 16-bit numbers end at byte 522, so shorter data are refused before be16 reads
  // them.
  if (length < FrameOffset + 8) {
    message = "the PICT data are too short";
    return false;
  }
  // Big-endian and signed, since a frame may begin left of or above the origin: FF F6 is -10.
  auto be16 = [&](size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]));
  };
  const int top = be16(FrameOffset), left = be16(FrameOffset + 2);
  const int bottom = be16(FrameOffset + 4), right = be16(FrameOffset + 6);
  // A frame with top -10, left 0, bottom 90 and right 200 is 200 wide and 100 high.
  width = static_cast<double>(right) - left;
  height = static_cast<double>(bottom) - top;
  if (width <= 0 || height <= 0) {
    message = "the PICT frame is empty";
    return false;
  }
  return true;
}

}  // namespace pf::imagedecoders

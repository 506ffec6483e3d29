#pragma once
// The readers behind pf::Image, one pair per bitmap format: a header reader (dimensions and resolution) and a
// decoder into a premultiplied ARGB32 Cairo surface. All of them read from memory, check every size against the
// image limits and report failure with a message instead of crashing. Also the size readers of the kinds that are
// kept as bytes only (EPS bounding box, PICT frame), and the TIFF writer that turns decoded pixels into a file.

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace pf::imagedecoders {

struct BitmapHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  double xResolution = 0;  // dots per inch, 0 when not stated
  double yResolution = 0;
};

// Whether the dimensions are within the limits of pf::Image.
bool dimensionsAllowed(uint64_t width, uint64_t height);
// Why dimensions that are not allowed are refused, as a reader reports it: "the image is too large: 40000 × 40000
// pixels, more than ...", or that it has no pixels.
void describeRefusedDimensions(uint64_t width, uint64_t height, char* buffer, size_t capacity);

bool readPNGHeader(const uint8_t* bytes, size_t length, BitmapHeader& header, std::string& message);
cairo_surface_t* decodePNG(const uint8_t* bytes, size_t length, std::string& message);

bool readJPEGHeader(const uint8_t* bytes, size_t length, BitmapHeader& header, std::string& message);
cairo_surface_t* decodeJPEG(const uint8_t* bytes, size_t length, std::string& message);

bool readTIFFHeader(const uint8_t* bytes, size_t length, BitmapHeader& header, std::string& message);
cairo_surface_t* decodeTIFF(const uint8_t* bytes, size_t length, std::string& message);

bool readGIFHeader(const uint8_t* bytes, size_t length, BitmapHeader& header, std::string& message);
// The first frame drawn on the logical screen; the rest of the screen is transparent.
cairo_surface_t* decodeGIF(const uint8_t* bytes, size_t length, std::string& message);

// The pixels of an ARGB32 surface as a TIFF file (8-bit RGBA with premultiplied alpha, LZW), with the resolution
// when it is not 0; empty when the surface cannot be written.
std::string encodeTIFF(cairo_surface_t* surface, double xResolution, double yResolution);

// The "%%BoundingBox:" of an EPS (plain or with the binary preview header), in points.
bool readEPSBoundingBox(const uint8_t* bytes, size_t length, double& width, double& height, std::string& message);
// The picture frame of PICT data that carries the 512-byte file header, in points.
bool readPICTFrame(const uint8_t* bytes, size_t length, double& width, double& height, std::string& message);

}  // namespace pf::imagedecoders

/*
 * Recognises image bytes by signature, reads only their header at first, and decodes bitmap pixels
 * when they are first asked for. withData picks the kind, makes the object and lets readHeader
 * fill in the size, through the readers in imagedecoders or through Poppler for a PDF. surface
 * later decodes the same kept bytes and remembers either the surface or the error, and
 * TIFFRepresentation builds on that surface or on the PDF page. The bytes must outlive the Poppler
 * document that reads them in place, which a retain on the Data object sees to.
 */
#include "platform/graphics/Image.h"

#include <cairo.h>
#include <poppler.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/ImageDecoders.h"

namespace pf {

namespace {

Ref<Error> imageError(ImageErrorCode code, const std::string& message) {
  return Error::make(ImageErrorDomain, code, String::fromUTF8(message));
}

// A caller that wants no error passes null, and then no Error object is made.
void setError(Ref<Error>* out, ImageErrorCode code, const std::string& message) {
  if (out) *out = imageError(code, message);
}

bool startsWith(const uint8_t* bytes, size_t length, const char* signature, size_t signatureLength) {
  // The length is tested first so that memcmp stays inside short data. The signature's length is
  // passed in because some signatures contain zero bytes.
  return length >= signatureLength && std::memcmp(bytes, signature, signatureLength) == 0;
}

// Readers tell a file that is too large apart from a corrupt one only by their message.
ImageErrorCode codeForMessage(const std::string& message) {
  // Only the start of the message is compared, so a refusal for size must begin with exactly these
  // words; worded otherwise it would be reported as corrupt data.
  return message.rfind("the image is too large", 0) == 0 ? ImageErrorTooLarge : ImageErrorCorrupt;
}

}  // namespace

String imageKindExtension(ImageKind kind) {
  switch (kind) {
    case ImageKind::PNG: return "png";
    case ImageKind::JPEG: return "jpeg";
    case ImageKind::TIFF: return "tiff";
    case ImageKind::GIF: return "gif";
    case ImageKind::PDF: return "pdf";
    case ImageKind::EPS: return "eps";
    case ImageKind::PICT: return "pict";
    case ImageKind::Unknown: break;
  }
  return String();
}

ImageKind Image::kindOfData(const uint8_t* bytes, size_t length, const String& extensionHint) {
  // Null bytes match no signature, yet the extension hint below can still make them PICT.
  if (!bytes) length = 0;
  if (startsWith(bytes, length, "\x89PNG\r\n\x1a\n", 8)) return ImageKind::PNG;
  if (startsWith(bytes, length, "\xFF\xD8\xFF", 3)) return ImageKind::JPEG;
  // Both byte orders, each in the classic and the BigTIFF form.
  if (startsWith(bytes, length, "II*\0", 4) || startsWith(bytes, length, "MM\0*", 4) ||
      startsWith(bytes, length, "II+\0", 4) || startsWith(bytes, length, "MM\0+", 4))
    return ImageKind::TIFF;
  if (startsWith(bytes, length, "GIF87a", 6) || startsWith(bytes, length, "GIF89a", 6)) return ImageKind::GIF;
  if (startsWith(bytes, length, "%!PS", 4) || startsWith(bytes, length, "\xC5\xD0\xD3\xC6", 4)) return ImageKind::EPS;
  // A PDF header may follow some leading bytes.
  const size_t pdfWindow = length < 1024 ? length : 1024;
  // The whole marker must lie inside the window: with 1024 bytes or more, the last start tried is
  // 1019.
  for (size_t i = 0; i + 5 <= pdfWindow; ++i) {
    if (bytes[i] == '%' && std::memcmp(bytes + i, "%PDF-", 5) == 0) return ImageKind::PDF;
  }
  const String hint = extensionHint.lowercase();
  if (hint == "pict" || hint == "pct" || hint == "pic") return ImageKind::PICT;
  return ImageKind::Unknown;
}

Image::Image(Ref<Data> data, ImageKind kind) : data_(std::move(data)), kind_(kind) {}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
  // The page goes before the document it belongs to.
  if (pdfPage_) g_object_unref(pdfPage_);
  if (pdfDocument_) g_object_unref(pdfDocument_);
}

Ref<Image> Image::withData(const Ref<Data>& data, const String& extensionHint, Ref<Error>* error) {
  if (!data) {
    setError(error, ImageErrorUnknownFormat, "no image data");
    return nullptr;
  }
  const ImageKind kind = kindOfData(data->bytes(), data->length(), extensionHint);
  if (kind == ImageKind::Unknown) {
    setError(error, ImageErrorUnknownFormat, "the data are of no known image kind");
    return nullptr;
  }
  auto image = Ref<Image>::adopt(new Image(data, kind));
  // On failure the Ref drops the half-made image, and its destructor frees whichever Poppler
  // objects readHeader had already stored.
  if (!image->readHeader(error)) return nullptr;
  return image;
}

Ref<Image> Image::withContentsOfFile(const String& path, Ref<Error>* error) {
  const std::filesystem::path file(path.utf8());
  Ref<Data> data = readFile(file, error);
  if (!data) return nullptr;
  std::string extension = file.extension().string();
  // The path's extension comes with its dot, while kindOfData compares bare words: ".PIC" is
  // passed on as "PIC".
  if (!extension.empty()) extension.erase(0, 1);
  Ref<Image> image = withData(data, String::fromUTF8(extension), error);
  if (image) image->setName(String::fromUTF8(file.stem().string()));
  return image;
}

bool Image::readHeader(Ref<Error>* error) {
  namespace d = imagedecoders;
  const uint8_t* bytes = data_->bytes();
  const size_t length = data_->length();
  std::string message;
  d::BitmapHeader header;
  bool ok = false;
  switch (kind_) {
    case ImageKind::PNG: ok = d::readPNGHeader(bytes, length, header, message); break;
    case ImageKind::JPEG: ok = d::readJPEGHeader(bytes, length, header, message); break;
    case ImageKind::TIFF: ok = d::readTIFFHeader(bytes, length, header, message); break;
    case ImageKind::GIF: ok = d::readGIFHeader(bytes, length, header, message); break;
    case ImageKind::PDF: {
      // The document reads the bytes in place; the Data object stays alive as long as the GBytes does.
      data_->retain();
      GBytes* gbytes = g_bytes_new_with_free_func(
          bytes, length, [](gpointer p) { static_cast<Data*>(p)->release(); }, data_.get());
      GError* gerror = nullptr;
      pdfDocument_ = poppler_document_new_from_bytes(gbytes, nullptr, &gerror);
      // Drops only this method's reference. The retain above is undone by the free function once
      // the last reference to the GBytes is gone.
      g_bytes_unref(gbytes);
      if (!pdfDocument_) {
        message = gerror && gerror->message ? gerror->message : "cannot read the PDF data";
        if (gerror) g_error_free(gerror);
        setError(error, ImageErrorCorrupt, message);
        return false;
      }
      if (poppler_document_get_n_pages(pdfDocument_) < 1 ||
          !(pdfPage_ = poppler_document_get_page(pdfDocument_, 0))) {
        setError(error, ImageErrorCorrupt, "the PDF has no page");
        return false;
      }
      double width = 0, height = 0;
      poppler_page_get_size(pdfPage_, &width, &height);
      // Written as a negated whole so that a NaN size is refused too.
      if (!(width > 0 && height > 0 && width < 1e7 && height < 1e7)) {
        setError(error, ImageErrorCorrupt, "the PDF page has no size");
        return false;
      }
      size_ = Size{static_cast<float>(width), static_cast<float>(height)};
      return true;
    }
    case ImageKind::EPS:
    case ImageKind::PICT: {
      double width = 0, height = 0;
      // EPS and PICT fill in size_ alone and return from here, leaving the pixel counts and
      // resolutions at 0.
      ok = kind_ == ImageKind::EPS ? d::readEPSBoundingBox(bytes, length, width, height, message)
                                   : d::readPICTFrame(bytes, length, width, height, message);
      if (!ok) {
        setError(error, ImageErrorCorrupt, message);
        return false;
      }
      size_ = Size{static_cast<float>(width), static_cast<float>(height)};
      return true;
    }
    case ImageKind::Unknown:
      setError(error, ImageErrorUnknownFormat, "the data are of no known image kind");
      return false;
  }
  if (!ok) {
    // Only bitmaps get this far, and only they can fail for being too large, so the message
    // decides the code.
    setError(error, codeForMessage(message), message);
    return false;
  }
  pixelsWide_ = header.width;
  pixelsHigh_ = header.height;
  xResolution_ = header.xResolution;
  yResolution_ = header.yResolution;
  // Scales pixels to points: 600 pixels at 300 dots per inch are 600 * 72 / 300 = 144 points.
  // Without a resolution a pixel counts as a point.
  const double xScale = xResolution_ > 0 ? 72.0 / xResolution_ : 1.0;
  const double yScale = yResolution_ > 0 ? 72.0 / yResolution_ : 1.0;
  size_ = Size{static_cast<float>(pixelsWide_ * xScale), static_cast<float>(pixelsHigh_ * yScale)};
  return true;
}

bool Image::isBitmap() const {
  return kind_ == ImageKind::PNG || kind_ == ImageKind::JPEG || kind_ == ImageKind::TIFF || kind_ == ImageKind::GIF;
}

cairo_surface_t* Image::surface(Ref<Error>* error) const {
  // A surface decoded earlier is returned again and stays owned by the image, so a caller must not
  // destroy it. Kinds without pixels give null here and leave *error untouched.
  if (surface_ || !isBitmap()) return surface_;
  // After one failed decode the stored error skips all this work.
  if (!decodeError_) {
    namespace d = imagedecoders;
    const uint8_t* bytes = data_->bytes();
    const size_t length = data_->length();
    std::string message;
    cairo_surface_t* decoded = nullptr;
    switch (kind_) {
      case ImageKind::PNG: decoded = d::decodePNG(bytes, length, message); break;
      case ImageKind::JPEG: decoded = d::decodeJPEG(bytes, length, message); break;
      case ImageKind::TIFF: decoded = d::decodeTIFF(bytes, length, message); break;
      case ImageKind::GIF: decoded = d::decodeGIF(bytes, length, message); break;
      default: break;
    }
    if (decoded) {
      // Pictures of the same bytes are one picture to a PDF, however many images show them.
      const std::string identity = "tavren-image-" + std::to_string(std::hash<std::string_view>()(
                                                         std::string_view(reinterpret_cast<const char*>(bytes), length))) +
                                   "-" + std::to_string(length);
      // Cairo keeps the pointer beyond this call, so the identity goes into a block of its own
      // that Cairo frees with the surface. If Cairo refuses it, the block is freed here; the
      // surface is usable without the identity.
      unsigned char* copy = static_cast<unsigned char*>(std::malloc(identity.size()));
      if (copy) {
        std::memcpy(copy, identity.data(), identity.size());
        if (cairo_surface_set_mime_data(decoded, CAIRO_MIME_TYPE_UNIQUE_ID, copy, identity.size(), std::free, copy) !=
            CAIRO_STATUS_SUCCESS)
          std::free(copy);
      }
      surface_ = decoded;
      return surface_;
    }
    decodeError_ = imageError(codeForMessage(message), message.empty() ? "cannot decode the image" : message);
  }
  if (error) *error = decodeError_;
  return nullptr;
}

Ref<Data> Image::TIFFRepresentation() const {
  if (kind_ == ImageKind::TIFF) return data_;
  std::string bytes;
  if (isBitmap()) {
    // A failed decode gives a null surface, which encodeTIFF answers with an empty string and this
    // method then with null.
    bytes = imagedecoders::encodeTIFF(surface(), xResolution_, yResolution_);
  } else if (pdfPage_) {
    // Rounding up keeps a fractional edge: 612.5 by 792 points become 613 by 792 pixels. The
    // limits are checked before the casts to int and the allocation.
    const double width = std::ceil(size_.width), height = std::ceil(size_.height);
    if (!imagedecoders::dimensionsAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) return nullptr;
    cairo_surface_t* page =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(page) == CAIRO_STATUS_SUCCESS) {
      cairo_t* cr = cairo_create(page);
      poppler_page_render(pdfPage_, cr);
      cairo_destroy(cr);
      // Resolution 0 writes no resolution tags, so readHeader will later take a pixel as a point,
      // the scale the page was drawn at.
      bytes = imagedecoders::encodeTIFF(page, 0, 0);
    }
    cairo_surface_destroy(page);
  }
  if (bytes.empty()) return nullptr;
  return Data::withBytes(bytes.data(), bytes.size());
}

String Image::description() const {
  // The casts drop fractions, so a width of 612.5 is shown as 612.
  return String::format("<Image %@ %d x %d>", imageKindExtension(kind_), static_cast<int>(size_.width),
                        static_cast<int>(size_.height));
}

}  // namespace pf

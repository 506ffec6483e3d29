#pragma once
// An image made from the bytes of an image file held in memory.
//
// PNG, JPEG, TIFF and GIF are bitmaps: their header gives the kind, the pixel size and the resolution when made, and
// the pixels are decoded into a Cairo image surface on first request. A PDF is a vector image: its first page is
// kept open for drawing and gives the size in points. EPS and PICT are recognised and kept as bytes only: no
// PostScript is run and no picture opcode is interpreted; their size comes from their headers and they are drawn as
// a placeholder.
//
// The bytes come from documents, the pasteboard and files, so every reader checks sizes and refuses absurd
// dimensions and corrupt data with an error (domain ImageErrorDomain), never with a crash.

#include <cstdint>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _PopplerDocument PopplerDocument;
typedef struct _PopplerPage PopplerPage;

namespace pf {

enum class ImageKind : uint8_t { Unknown, PNG, JPEG, TIFF, GIF, PDF, EPS, PICT };

// The usual file extension of a kind ("png", "jpeg", "tiff", "gif", "pdf", "eps", "pict"); null for Unknown.
String imageKindExtension(ImageKind kind);

inline const char* const ImageErrorDomain = "PFImageErrorDomain";
enum ImageErrorCode : int64_t {
  ImageErrorUnknownFormat = 1,  // the bytes are of no kind that can be read
  ImageErrorCorrupt = 2,        // the bytes claim a kind but cannot be read as it
  ImageErrorTooLarge = 3,       // the dimensions pass the limits below
};

class Image : public Object {
 public:
  // Limits on bitmaps: a side may not pass MaxSide pixels, nor the whole MaxPixels pixels.
  static constexpr uint32_t MaxSide = 32767;
  static constexpr uint64_t MaxPixels = 100'000'000;

  // The kind of the bytes, recognised by their content. PICT has no reliable signature: bytes of no other kind are
  // taken as PICT when the extension hint (compared without case) is "pict", "pct" or "pic".
  static ImageKind kindOfData(const uint8_t* bytes, size_t length, const String& extensionHint = String());

  // An image of the bytes, or null with *error set when the kind is unknown or the header cannot be read. PICT
  // bytes are expected with the 512-byte file header in front.
  static Ref<Image> withData(const Ref<Data>& data, const String& extensionHint = String(),
                             Ref<Error>* error = nullptr);
  // An image of a file's bytes; null when the file cannot be read or is no image.
  static Ref<Image> withContentsOfFile(const String& path, Ref<Error>* error = nullptr);

  ~Image() override;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  ImageKind kind() const { return kind_; }
  Data* data() const { return data_.get(); }
  // The size in points: pixels at the stated resolution (72 dots per inch when none is stated), the page size of a
  // PDF, the bounding box of an EPS, the frame of a PICT.
  Size size() const { return size_; }
  // Pixel dimensions of a bitmap; 0 for the other kinds.
  uint32_t pixelsWide() const { return pixelsWide_; }
  uint32_t pixelsHigh() const { return pixelsHigh_; }
  // Dots per inch stated in the file; 0 when it states none.
  double xResolution() const { return xResolution_; }
  double yResolution() const { return yResolution_; }

  bool isBitmap() const;
  bool isVector() const { return kind_ == ImageKind::PDF; }
  // EPS and PICT: shown as a placeholder.
  bool isPlaceholder() const { return kind_ == ImageKind::EPS || kind_ == ImageKind::PICT; }

  // The pixels of a bitmap as a premultiplied ARGB32 Cairo surface, decoded on first request and kept; null for the
  // other kinds and when decoding fails (the error is set then, and a later call answers the same).
  cairo_surface_t* surface(Ref<Error>* error = nullptr) const;
  // The image as a TIFF file: a TIFF's own bytes, the pixels of the other bitmaps, a PDF's first page drawn at 72
  // dots per inch; null for EPS and PICT and when the pixels cannot be had.
  Ref<Data> TIFFRepresentation() const;

  // The first page of a PDF, for drawing; null for the other kinds.
  PopplerPage* pdfPage() const { return pdfPage_; }

  // A name for the image: the file it came from, or one given by its owner.
  const String& name() const { return name_; }
  void setName(const String& name) { name_ = name; }

  String description() const override;

 protected:
  // Subclasses make their image with this constructor and then readHeader(), as withData() does.
  Image(Ref<Data> data, ImageKind kind);
  bool readHeader(Ref<Error>* error);

 private:

  Ref<Data> data_;
  ImageKind kind_;
  Size size_{};
  uint32_t pixelsWide_ = 0;
  uint32_t pixelsHigh_ = 0;
  double xResolution_ = 0;
  double yResolution_ = 0;
  String name_;
  PopplerDocument* pdfDocument_ = nullptr;
  PopplerPage* pdfPage_ = nullptr;
  mutable cairo_surface_t* surface_ = nullptr;
  mutable Ref<Error> decodeError_;
};

}  // namespace pf
